// Record editing: single entries, string joining, rotation and boost.
#include <cmath>

#include "stringfrag_support.hpp"

namespace voran {
namespace {

using test::printed;
using test::StringfragTest;

void parton(int i, int kf, int status = 2) {
  pyjets.k(i, 1) = status;
  pyjets.k(i, 2) = kf;
}

TEST_F(StringfragTest, SingleEntries) {
  py1ent(-3, 2, 10.0, 0.5, 1.0);
  EXPECT_EQ(pyjets.n, 3);
  EXPECT_EQ(pyjets.k(3, 1), 2);
  EXPECT_EQ(pyjets.k(3, 2), 2);
  const double m = pydat2.pmas(2, 1);
  const double pa = std::sqrt(100 - m * m);
  EXPECT_DOUBLE_EQ(pyjets.p(3, 5), m);
  EXPECT_NEAR(pyjets.p(3, 1), pa * std::sin(0.5) * std::cos(1.0), 1e-12);
  EXPECT_NEAR(pyjets.p(3, 3), pa * std::cos(0.5), 1e-12);
  // Energy below the mass: at rest.
  py1ent(1, 2212, 0.5, 1.0, 1.0);
  EXPECT_EQ(pyjets.n, 1);
  EXPECT_EQ(pyjets.p(1, 4), 0.93827);
  EXPECT_EQ(pyjets.p(1, 3), 0);
  // Unknown code: error counted, entry written; IP = 0 fragments at once.
  const auto out = printed([] { py1ent(0, 7777777, 5.0, 0, 0); });
  EXPECT_EQ(out[2], "     (PY1ENT:) unknown flavour code");
  EXPECT_EQ(pyjets.k(1, 2), 7777777);
  EXPECT_EQ(pydat1.mstu(31), 1);
  EXPECT_EQ(pydat1.mstu(24), 0); // the driver clears the error of its call
  EXPECT_EQ(pydat1.paru(21), 5.0);
}

TEST_F(StringfragTest, JoinQuarkGluonsAntiquark) {
  pyjets.n = 4;
  parton(1, 2);
  parton(2, 21);
  parton(3, 21);
  parton(4, -2, 1);
  const int rows[] = {1, 2, 3, 4};
  pyjoin(4, rows);
  const int m = 10000;
  const int want[4][3] = {{3, m * 2, 0}, {3, m * 3, m * 1}, {3, m * 4, m * 2}, {3, 0, m * 3}};
  for (int i = 1; i <= 4; ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(pyjets.k(i, c == 0 ? 1 : 3 + c), want[i - 1][c]) << i << c;
  // An antiquark first: the forward words are on the anticolour side.
  pyjets = Pyjets();
  pyjets.n = 2;
  parton(1, -1);
  parton(2, 1, 1);
  const int two[] = {1, 2};
  pyjoin(2, two);
  EXPECT_EQ(pyjets.k(1, 5), m * 2);
  EXPECT_EQ(pyjets.k(1, 4), 0);
  EXPECT_EQ(pyjets.k(2, 4), m * 1);
}

TEST_F(StringfragTest, JoinThreeGluonsClosesTheLoop) {
  pyjets.n = 3;
  for (int i = 1; i <= 3; ++i) parton(i, 21);
  const int rows[] = {1, 2, 3};
  pyjoin(3, rows);
  const int m = 10000;
  const int kcs = pyjets.k(1, 4) == m * 2 ? 4 : 5;
  EXPECT_EQ(pyjets.k(1, kcs), m * 2);
  EXPECT_EQ(pyjets.k(1, 9 - kcs), m * 3);
  EXPECT_EQ(pyjets.k(3, kcs), m * 1);
  EXPECT_EQ(pyjets.k(3, 9 - kcs), m * 2);
}

TEST_F(StringfragTest, JoinRefusals) {
  struct Case {
    std::vector<int> codes, status;
  };
  const Case cases[] = {{{21, 21, 2}, {2, 2, 1}},   // gluon at one end, quark at the other
                        {{2, 1, -2}, {2, 2, 1}},    // quark in the middle
                        {{2, 21, -2}, {2, 11, 1}},  // row of status 11
                        {{2}, {1}},                 // one row only
                        {{2, 21, 2}, {2, 2, 1}},    // two quark-like ends
                        {{22, 21, 21}, {2, 2, 1}}}; // uncoloured row
  for (const Case& c : cases) {
    test::reset_stringfrag();
    pydat1.mstu(12) = 0;
    const int n = static_cast<int>(c.codes.size());
    pyjets.n = n;
    std::vector<int> rows;
    for (int i = 1; i <= n; ++i) {
      parton(i, c.codes[i - 1], c.status[i - 1]);
      rows.push_back(i);
    }
    const Pyjets before = pyjets;
    const auto out = printed([&] { pyjoin(n, rows); });
    EXPECT_EQ(pydat1.mstu(23), 1);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= 5; ++j) EXPECT_EQ(pyjets.k(i, j), before.k(i, j));
  }
}

double mass2(int i) {
  const auto& p = pyjets.p;
  return p(i, 4) * p(i, 4) - p(i, 1) * p(i, 1) - p(i, 2) * p(i, 2) - p(i, 3) * p(i, 3);
}

TEST_F(StringfragTest, RotationAndBoostKeepFourMomentum) {
  pyjets.n = 4;
  const double mom[4][4] = {
      {1, 2, 3, 0.14}, {-0.5, 0.2, 7, 0.94}, {0, 0, -4, 0.49}, {3, -1, 0.1, 0}};
  for (int i = 1; i <= 4; ++i) {
    pyjets.k(i, 1) = i == 4 ? 11 : 1;
    pyjets.k(i, 2) = 211;
    for (int j = 1; j <= 3; ++j) pyjets.p(i, j) = mom[i - 1][j - 1];
    const double m = mom[i - 1][3];
    pyjets.p(i, 5) = m;
    pyjets.p(i, 4) = std::sqrt(m * m + mom[i - 1][0] * mom[i - 1][0] +
                               mom[i - 1][1] * mom[i - 1][1] + mom[i - 1][2] * mom[i - 1][2]);
    pyjets.v(i, 1) = 0.1 * i;
    pyjets.v(i, 4) = 1.0;
  }
  double tot[4] = {0, 0, 0, 0};
  for (int i = 1; i <= 4; ++i)
    for (int j = 0; j < 4; ++j) tot[j] += pyjets.p(i, j + 1);
  const double s = tot[3] * tot[3] - tot[0] * tot[0] - tot[1] * tot[1] - tot[2] * tot[2];
  pyrobo(0, 0, 0.7, -2.1, 0.3, -0.2, 0.6);
  double after[4] = {0, 0, 0, 0};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_NEAR(mass2(i), pyjets.p(i, 5) * pyjets.p(i, 5), 1e-9) << i;
    for (int j = 0; j < 4; ++j) after[j] += pyjets.p(i, j + 1);
  }
  EXPECT_NEAR(after[3] * after[3] - after[0] * after[0] - after[1] * after[1] - after[2] * after[2],
              s, 1e-8);
  // A pure rotation keeps the energies and turns the z axis into (THE, PHI).
  pyjets.n = 1;
  pyjets.p(1, 1) = 0;
  pyjets.p(1, 2) = 0;
  pyjets.p(1, 3) = 2;
  pyjets.p(1, 4) = 3;
  pyrobo(1, 1, 0.4, 1.3, 0, 0, 0);
  EXPECT_NEAR(pyjets.p(1, 1), 2 * std::sin(0.4) * std::cos(1.3), 1e-12);
  EXPECT_NEAR(pyjets.p(1, 2), 2 * std::sin(0.4) * std::sin(1.3), 1e-12);
  EXPECT_NEAR(pyjets.p(1, 3), 2 * std::cos(0.4), 1e-12);
  EXPECT_EQ(pyjets.p(1, 4), 3);
}

TEST_F(StringfragTest, RowsWithoutStatusUntouchedAndVertexClearing) {
  pyjets.n = 2;
  pyjets.k(1, 1) = 0;
  pyjets.p(1, 3) = 5;
  pyjets.k(2, 1) = 1;
  pyjets.p(2, 3) = 5;
  pyjets.p(2, 4) = 6;
  pyjets.v(1, 1) = 1;
  pyjets.v(2, 1) = 1;
  pyrobo(0, 0, 1.0, 0.0, 0, 0, 0);
  EXPECT_EQ(pyjets.p(1, 3), 5);
  EXPECT_NE(pyjets.p(2, 3), 5);
  pydat1.mstu(33) = 1;
  pyrobo(0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(pyjets.v(1, 1), 0);
  EXPECT_EQ(pyjets.v(2, 1), 0);
  EXPECT_EQ(pydat1.mstu(33), 0);
  // Range outside the record: error, nothing changed, MSTU(33) kept.
  pydat1.mstu(33) = 1;
  pyjets.v(2, 1) = 1;
  printed([] { pyrobo(1, 4001, 0, 0, 0, 0, 0); });
  EXPECT_EQ(pydat1.mstu(24), 1);
  EXPECT_EQ(pyjets.v(2, 1), 1);
  EXPECT_EQ(pydat1.mstu(33), 1);
}

TEST_F(StringfragTest, VelocityOneIsScaledDown) {
  pyjets.n = 1;
  pyjets.k(1, 1) = 1;
  pyjets.p(1, 5) = 0.938;
  pyjets.p(1, 4) = 0.938;
  const auto out = printed([] { pyrobo(0, 0, 0, 0, 0, 0, 1.0); });
  EXPECT_EQ(out[2], "     (PYROBO:) boost vector too large");
  const double b = 1 - 1e-12, g = 1 / std::sqrt(1 - b * b);
  EXPECT_TRUE(std::isfinite(pyjets.p(1, 4)));
  EXPECT_NEAR(pyjets.p(1, 4) / (0.938 * g), 1.0, 1e-6);
  EXPECT_NEAR(pyjets.p(1, 3) / (0.938 * g * b), 1.0, 1e-6);
}

} // namespace
} // namespace voran
