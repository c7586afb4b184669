// Independent fragmentation of lone partons and parton systems, and the Bose-Einstein shifts
// of identical mesons.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "stringfrag_support.hpp"

namespace voran {
namespace {

using test::StringfragTest;

void put_parton(int i, int status, int kf, double px, double py, double pz) {
  const double m = pymass(kf);
  pyjets.k(i, 1) = status;
  pyjets.k(i, 2) = kf;
  for (int j = 3; j <= 5; ++j) pyjets.k(i, j) = 0;
  pyjets.p(i, 1) = px;
  pyjets.p(i, 2) = py;
  pyjets.p(i, 3) = pz;
  pyjets.p(i, 5) = m;
  pyjets.p(i, 4) = std::sqrt(px * px + py * py + pz * pz + m * m);
}

int baryon3(int kf) {
  const int a = std::abs(kf);
  const int b = a % 10000 >= 1000 && a < 1000000 ? 3 : 0;
  return kf >= 0 ? b : -b;
}

int strangeness(int kf) {
  const int a = std::abs(kf);
  int s = 0;
  const int d3 = (a / 1000) % 10, d2 = (a / 100) % 10, d1 = (a / 10) % 10;
  if (d3 == 0) { // meson: (-1)^d2 convention
    const int sg = d2 % 2 == 0 ? 1 : -1;
    if (d2 == 3) s -= sg;
    if (d1 == 3) s += sg;
  } else {
    for (int d : {d3, d2, d1})
      if (d == 3) s -= 1;
  }
  return kf >= 0 ? s : -s;
}

TEST_F(StringfragTest, LoneQuarkFragmentsAlongItsDirection) {
  for (int t = 0; t < 200; ++t) {
    pyjets = Pyjets();
    pyjets.n = 1;
    put_parton(1, 1, 2, -15.0, 0, 0);
    pyjets.v(1, 1) = 7;
    pyindf(1);
    EXPECT_EQ(pyjets.k(1, 1), 11);
    EXPECT_EQ(pyjets.k(2, 1), 11);
    EXPECT_EQ(pyjets.k(2, 2), 93);
    EXPECT_EQ(pyjets.k(2, 3), 1);
    EXPECT_EQ(pyjets.k(2, 4), 3);
    EXPECT_EQ(pyjets.k(2, 5), pyjets.n);
    for (int j = 1; j <= 4; ++j) { EXPECT_DOUBLE_EQ(pyjets.p(2, j), pyjets.p(1, j)); }
    EXPECT_NEAR(pyjets.p(2, 5), pyjets.p(1, 5), 1e-6);
    ASSERT_GE(pyjets.n, 3);
    double lightcone = 0;
    for (int i = 3; i <= pyjets.n; ++i) {
      EXPECT_EQ(pyjets.k(i, 3), 2);
      EXPECT_LE(pyjets.p(i, 1), 1e-12); // no hadron backwards: the quark was not boosted
      EXPECT_EQ(pyjets.v(i, 1), 7.0);
      lightcone += pyjets.p(i, 4) - pyjets.p(i, 1);
    }
    // The hadrons share the light-cone energy E + |p| of the quark, with some left over.
    EXPECT_LT(lightcone, pyjets.p(1, 4) + 15.0);
    EXPECT_GT(lightcone, 0.5 * (pyjets.p(1, 4) + 15.0));
  }
}

TEST_F(StringfragTest, LoneGluonMakesTwoStrings) {
  // Backward hadrons kept and a gluon below the light-cone energy where chains stop: every
  // string makes exactly its one hadron, so one string gives one hadron and two give two.
  pydat1.mstj(3) = -1;
  for (int mode : {1, 3}) {
    pydat1.mstj(2) = mode;
    for (int t = 0; t < 100; ++t) {
      pyjets = Pyjets();
      pyjets.n = 1;
      put_parton(1, 1, 21, 0, 0, 0.04);
      pyindf(1);
      ASSERT_EQ(pyjets.n, mode == 1 ? 3 : 4) << mode;
      EXPECT_EQ(pyjets.k(1, 1), 11);
    }
  }
  // A fast gluon: its hadrons go its way.
  pydat1.mstj(3) = 0;
  for (int t = 0; t < 100; ++t) {
    pyjets = Pyjets();
    pyjets.n = 1;
    put_parton(1, 1, 21, 0, 0, 20.0);
    pyindf(1);
    ASSERT_GE(pyjets.n, 3);
    for (int i = 3; i <= pyjets.n; ++i) { EXPECT_GE(pyjets.p(i, 3), 0.0); }
  }
}

TEST_F(StringfragTest, IndependentSystemsConserveFlavourAndMomentum) {
  // Systems at rest: u g ubar; d ubar (a d and a ubar left to carry, charge -1); d and a ud
  // diquark (three light quarks to carry in one baryon, baryon number 1).
  struct System {
    std::vector<int> kf;
    int q3, b3;
  } systems[] = {{{2, 21, -2}, 0, 0}, {{1, -2}, -3, 0}, {{1, 2101}, 0, 3}};
  const double dir[3][3] = {{0, 0, 10.0}, {0, 6.0, -5.0}, {0, -6.0, -5.0}};
  for (const auto& sys : systems) {
    for (int scheme : {1, 2, 3, 4}) {
      test::reset_stringfrag();
      pydat1.mstu(12) = 0;
      pydat1.mstj(3) = scheme;
      const int np = static_cast<int>(sys.kf.size());
      for (int t = 0; t < 200; ++t) {
        pyjets = Pyjets();
        pyjets.n = np;
        for (int i = 1; i <= np; ++i) {
          const double* d = np == 3 ? dir[i - 1] : (i == 1 ? dir[0] : nullptr);
          const double back[3] = {0, 0, -10.0};
          if (d == nullptr) d = back;
          put_parton(i, i < np ? 2 : 1, sys.kf[i - 1], d[0], d[1], d[2]);
        }
        double pecm = 0, pz0 = 0;
        for (int i = 1; i <= np; ++i) {
          pecm += pyjets.p(i, 4);
          pz0 += pyjets.p(i, 3);
        }
        pyindf(1);
        ASSERT_EQ(pyjets.k(np + 1, 2), 93) << scheme;
        double sum[5] = {0, 0, 0, 0, 0};
        int q = 0, b = 0, s = 0;
        for (int i = np + 2; i <= pyjets.n; ++i) {
          ASSERT_EQ(pyjets.k(i, 1), 1);
          for (int j = 1; j <= 4; ++j) sum[j] += pyjets.p(i, j);
          q += pychge(pyjets.k(i, 2));
          b += baryon3(pyjets.k(i, 2));
          s += strangeness(pyjets.k(i, 2));
        }
        ASSERT_EQ(q, sys.q3) << scheme << " " << sys.kf[0];
        ASSERT_EQ(b, sys.b3) << scheme << " " << sys.kf[0];
        ASSERT_EQ(s, 0) << scheme << " " << sys.kf[0];
        EXPECT_NEAR(sum[1], 0, 1e-9 * pecm);
        EXPECT_NEAR(sum[2], 0, 1e-9 * pecm);
        EXPECT_NEAR(sum[3], pz0, 1e-9 * pecm);
        EXPECT_NEAR(sum[4], pecm, 2e-6 * pecm) << scheme;
        for (int i = 1; i <= np; ++i) { EXPECT_GT(pyjets.k(i, 1), 10); }
      }
    }
  }
}

TEST_F(StringfragTest, IndependentFragmentationErrors) {
  // Colour triplets that do not cancel.
  pyjets.n = 2;
  put_parton(1, 2, 2, 0, 0, 5);
  put_parton(2, 1, 2, 0, 0, -5);
  pydat1.mstu(21) = 1;
  auto lines = test::printed([] { pyindf(1); });
  EXPECT_TRUE(test::contains_line(lines, "     (PYINDF:) unphysical flavour combination"));
  EXPECT_EQ(pyjets.n, 2);
  EXPECT_EQ(pyjets.k(1, 1), 2);
  // A system that runs past the record.
  pyjets.n = 1;
  put_parton(1, 2, 2, 0, 0, 5);
  lines = test::printed([] { pyindf(1); });
  EXPECT_TRUE(test::contains_line(lines, "     (PYINDF:) failed to reconstruct jet system"));
  EXPECT_EQ(pyjets.n, 1);
  // A range that holds no parton at all.
  put_parton(1, 1, 211, 0, 0, 5);
  lines = test::printed([] { pyindf(1); });
  EXPECT_TRUE(test::contains_line(lines, "     (PYINDF:) failed to reconstruct jet system"));
  EXPECT_EQ(pyjets.n, 1);
  EXPECT_EQ(pyjets.k(1, 1), 1);
}

// An event of pions at rest in total: pairs of pi+ close in momentum, and pi-.
void pion_event() {
  pyjets = Pyjets();
  const double pz[] = {0.30, 0.32, 0.35, -0.31, -0.33, -0.36, 0.05, -0.05};
  const int kf[] = {211, 211, 211, 211, 211, 211, -211, -211};
  pyjets.n = 8;
  for (int i = 1; i <= 8; ++i) put_parton(i, 1, kf[i - 1], 0.01 * i, -0.02 * (i % 3), pz[i - 1]);
  double sx = 0, sy = 0, sz = 0;
  for (int i = 1; i <= 8; ++i) {
    sx += pyjets.p(i, 1);
    sy += pyjets.p(i, 2);
    sz += pyjets.p(i, 3);
  }
  // Balance the total momentum with the last pi-.
  put_parton(8, 1, -211, pyjets.p(8, 1) - sx, pyjets.p(8, 2) - sy, pyjets.p(8, 3) - sz);
}

TEST_F(StringfragTest, BoseEinsteinShifts) {
  // Switched off: nothing changes.
  pion_event();
  const Pyjets before = pyjets;
  pyboei(0);
  for (int i = 1; i <= 8; ++i)
    for (int j = 1; j <= 5; ++j) { ASSERT_EQ(pyjets.p(i, j), before.p(i, j)); }
  // Switched on: four-momentum kept, identical pions pulled together.
  for (int form : {1, 2}) {
    pion_event();
    pydat1.mstj(51) = form;
    double e0 = 0, q0 = 0;
    for (int i = 1; i <= 8; ++i) e0 += pyjets.p(i, 4);
    auto mean_q = [] {
      double s = 0;
      int c = 0;
      for (int i = 1; i <= 6; ++i)
        for (int j = i + 1; j <= 6; ++j) {
          double q2 = std::pow(pyjets.p(i, 4) + pyjets.p(j, 4), 2) -
                      std::pow(2 * pydat2.pmas(pycomp(211), 1), 2);
          for (int c3 = 1; c3 <= 3; ++c3) q2 -= std::pow(pyjets.p(i, c3) + pyjets.p(j, c3), 2);
          s += std::sqrt(std::max(0.0, q2));
          ++c;
        }
      return s / c;
    };
    q0 = mean_q();
    pyboei(0);
    double sum[5] = {0, 0, 0, 0, 0};
    for (int i = 1; i <= 8; ++i) {
      EXPECT_EQ(pyjets.k(i, 1), 1);
      for (int j = 1; j <= 4; ++j) sum[j] += pyjets.p(i, j);
    }
    EXPECT_NEAR(sum[4], e0, 1e-10 * e0) << form;
    for (int j = 1; j <= 3; ++j) { EXPECT_NEAR(sum[j], 0, 1e-10 * e0) << form; }
    EXPECT_LT(mean_q(), q0) << form;
  }
  // One species only: the pi- are only rescaled, all in the same proportion.
  pion_event();
  const Pyjets start = pyjets;
  pydat1.mstj(51) = 1;
  pydat1.mstj(52) = 1;
  pyboei(0);
  const double r = pyjets.p(7, 3) / start.p(7, 3);
  EXPECT_NE(r, 1.0);
  for (int i : {7, 8})
    for (int j = 1; j <= 3; ++j)
      if (start.p(i, j) != 0) { EXPECT_NEAR(pyjets.p(i, j) / start.p(i, j), r, 1e-9); }
  // A lepton from a lepton decay keeps its momentum and gets its status back.
  pion_event();
  pyjets.n = 10;
  put_parton(9, 11, 13, 0, 0, 0);
  put_parton(10, 1, 11, 0.1, 0.2, 0.3);
  pyjets.k(10, 3) = 9;
  const Pyjets lep = pyjets;
  pydat1.mstj(52) = 3;
  pyboei(0);
  EXPECT_EQ(pyjets.k(10, 1), 1);
  for (int j = 1; j <= 4; ++j) { EXPECT_NEAR(pyjets.p(10, j), lep.p(10, j), 1e-12); }
}

} // namespace
} // namespace voran
