// Formation points of string hadrons: the two-hadron string placed symmetrically around its
// break, the midpoint and crossing rules, the end-2 first hadron, a share above what is left,
// every rule keeping a consistent string inside its light-cone diamond, and the overflow and
// baryon-string failures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "oldstring_support.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"

namespace voran {
namespace {

struct FormationTest : test::OldstringTest {
  void SetUp() override {
    test::OldstringTest::SetUp();
    iounits = Iounits();
    resampling = Resampling();
    parmbl = Parmbl();  // an error exit stops, as at the start of a run
    luspbk.pall(4) = 0; // set per string
  }
};

// Hadron of light-cone momenta (pplus, pminus) and no transverse momentum on line i.
void hadron(int i, double pplus, double pminus) {
  lujets.k(i, 2) = 17;
  lujets.plund(i, 1) = lujets.plund(i, 2) = 0;
  lujets.plund(i, 3) = float((pplus - pminus) / 2);
  lujets.plund(i, 4) = float((pplus + pminus) / 2);
  lujets.plund(i, 5) = float(std::sqrt(pplus * pminus));
}

void start_string(float w) {
  luspbk.pall(1) = luspbk.pall(2) = luspbk.pall(3) = 0;
  luspbk.pall(4) = w;
  luspbk.ifirst = luspbk.ibegin = luspbk.istart = luspbk.istfl = 0;
  luspbk.iqqsp = 0;
}

TEST_F(FormationTest, TwoHadronStringFormsSymmetricallyAroundItsBreak) {
  for (int rule : {0, 1, 2, 3}) {
    luopt1.iopt(2) = rule; // the midpoint rule holds for a two-hadron string whatever the rule
    start_string(2.0f);
    const double p = std::sqrt(1.0 - 0.25);
    hadron(1, 1 + p, 1 - p);
    hadron(2, 1 - p, 1 + p);
    float zact, emht, z = 0;
    int jt = 3;
    lupos(z, zact, emht, 1, jt, 0, 1, 1);
    EXPECT_NEAR(zact, (1 + p) / 2, 1e-5);
    EXPECT_NEAR(emht, 0.5f, 1e-5f);
    jt = 4;
    lupos(z, zact, emht, 2, jt, 0, 1, 1);
    EXPECT_NEAR(zact, 1.0f, 1e-5f);
    ASSERT_EQ(lupobk.ilund, 2);
    // The break at x+ = x- = 2 - (1 + p): both hadrons at t = 0.5 + x/2, z = +-0.5.
    const double xb = 1 - p;
    EXPECT_NEAR(lupobk.xpos(0, 1), 0.5 + xb / 2, 1e-5) << rule;
    EXPECT_NEAR(lupobk.xpos(3, 1), 0.5, 1e-5) << rule;
    EXPECT_NEAR(lupobk.xpos(0, 2), 0.5 + xb / 2, 1e-5) << rule;
    EXPECT_NEAR(lupobk.xpos(3, 2), -0.5, 1e-5) << rule;
    EXPECT_EQ(luspbk.ifirst, 0); // ready for the next string
  }
}

TEST_F(FormationTest, FirstOfTheFinalPairAtEndTwo) {
  start_string(2.0f);
  const double p = std::sqrt(0.75);
  hadron(1, 1 - p, 1 + p); // moving backwards
  hadron(2, 1 + p, 1 - p);
  float zact, emht;
  int jt = -3;
  lupos(0, zact, emht, 1, jt, 0, 1, 1);
  EXPECT_EQ(jt, 3);
  jt = 4;
  lupos(0, zact, emht, 2, jt, 0, 1, 1);
  EXPECT_NEAR(lupobk.xpos(3, 1), -0.5, 1e-5);
  EXPECT_NEAR(lupobk.xpos(3, 2), 0.5, 1e-5);
}

// A consistent string of mass w at rest: n hadrons of transverse mass mt taken from end 1 with
// share zeta, then the final pair; returns the light-cone momenta of each hadron.
std::vector<std::pair<double, double>> one_sided_string(double w, int n, double zeta, double mt) {
  std::vector<std::pair<double, double>> h;
  double a = w, b = w;
  for (int i = 0; i < n; ++i) {
    const double pp = zeta * a, pm = mt * mt / pp;
    h.push_back({pp, pm});
    a -= pp;
    b -= pm;
  }
  const double m2 = mt * mt;
  const double u = (a * b + std::sqrt(a * a * b * b - 4 * a * b * m2)) / (2 * b);
  h.push_back({u, m2 / u});
  h.push_back({a - u, b - m2 / u});
  return h;
}

TEST_F(FormationTest, EveryRuleKeepsAConsistentStringInsideItsDiamond) {
  const double w = 20, mt = 0.5;
  const auto h = one_sided_string(w, 4, 0.3, mt);
  for (int rule : {0, 1, 2, 3}) {
    for (int jt8 : {0, 1}) {
      luopt1 = Luopt1();
      luopt1.iopt(2) = rule;
      luopt1.iopt(8) = jt8;
      luopt1.iprbcq = 0;
      start_string(float(w));
      iounits.ioflag = true;
      const auto out = test::printed_on(iounits.iou = 41, [&] {
        for (std::size_t i = 0; i < h.size(); ++i) {
          hadron(int(i) + 1, h[i].first, h[i].second);
          int jt = i + 2 < h.size() ? 1 : (i + 2 == h.size() ? 3 : 4);
          float zact, emht;
          lupos(0, zact, emht, int(i) + 1, jt, 0, 2, 1);
          if (i + 2 < h.size()) EXPECT_NEAR(zact, 0.3f, 1e-4f) << i;
          EXPECT_NEAR(emht, mt, 1e-4) << i;
        }
      });
      EXPECT_TRUE(out.empty()) << "rule " << rule << ": " << (out.empty() ? "" : out[0]);
      ASSERT_EQ(lupobk.ilund, int(h.size()));
      for (int il = 1; il <= lupobk.ilund; ++il) {
        const float t = lupobk.xpos(0, il), z = lupobk.xpos(3, il);
        EXPECT_GE(t + 1e-4f, std::fabs(z)) << "rule " << rule << " hadron " << il;
        EXPECT_LE(t + z, w + 1e-3) << rule;
        EXPECT_LE(t - z, w + 1e-3) << rule;
      }
      // End-1 hadrons form later the deeper they sit in the string (smaller x+ break).
      if (rule <= 1) {
        for (int il = 2; il <= 4; ++il) EXPECT_LT(lupobk.xpos(3, il), lupobk.xpos(3, il - 1));
      }
    }
  }
}

TEST_F(FormationTest, MidpointRuleForTheFirstHadronOfEndOne) {
  luopt1.iopt(2) = 0;
  start_string(10.0f);
  hadron(1, 4.0, 0.0625);
  float zact, emht;
  int jt = 1;
  lupos(0, zact, emht, 1, jt, 0, 1, 1);
  EXPECT_NEAR(zact, 0.4f, 1e-6f);
  // Break at x+ = 10 - 4 = 6, x- = 0.0625; the hadron midway from (10, 0).
  const double xp = (10 + 6) / 2.0, xm = 0.0625 / 2;
  EXPECT_NEAR(lupobk.xpos(0, 1), (xp + xm) / 2, 1e-5);
  EXPECT_NEAR(lupobk.xpos(3, 1), (xp - xm) / 2, 1e-5);
  // The crossing rule puts the next one at its own x+ break and the previous x-.
  luopt1.iopt(2) = 1;
  start_string(10.0f);
  hadron(1, 4.0, 0.0625);
  hadron(2, 3.0, 0.25);
  jt = 1;
  lupos(0, zact, emht, 1, jt, 0, 1, 1);
  jt = 1;
  lupos(0, zact, emht, 2, jt, 0, 1, 1);
  EXPECT_NEAR(zact, 0.5f, 1e-6f);
  EXPECT_NEAR(lupobk.xpos(0, 2), (3.0 + 0.0625) / 2, 1e-5);
  EXPECT_NEAR(lupobk.xpos(3, 2), (3.0 - 0.0625) / 2, 1e-5);
}

TEST_F(FormationTest, ShareAboveWhatIsLeftTakesItAll) {
  start_string(2.0f);
  hadron(1, 2.5, 0.1);
  float zact, emht;
  int jt = 1;
  lupos(0, zact, emht, 1, jt, 0, 1, 1);
  EXPECT_EQ(zact, 1.0f);
}

TEST_F(FormationTest, HundredAndFirstHadronIsRefused) {
  luopt1.iopt(2) = 0;
  start_string(1000.0f);
  for (int i = 1; i <= 101; ++i) hadron(i, 0.5, 0.5);
  bool stopped = false;
  test::printed_on(
      15,
      [] {
        for (int i = 1; i <= 101; ++i) {
          int jt = 1 + (i % 2);
          float zact, emht;
          lupos(0, zact, emht, i, jt, 0, 1, 1);
        }
      },
      &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(lupobk.ilund, 100);
}

TEST_F(FormationTest, BaryonStringWithoutItsBaryonEndsInTheErrorExit) {
  start_string(2.0f);
  luspbk.istfl = 1;
  luspbk.iqqsp = 1; // a spectator end: the first end-1 hadron does not count as the baryon
  const double p = std::sqrt(0.75);
  hadron(1, 1 + p, 1 - p);
  hadron(2, 1 - p, 1 + p);
  bool stopped = false;
  const auto out = test::printed_on(
      15,
      [] {
        float zact, emht;
        int jt = 3;
        lupos(0, zact, emht, 1, jt, 0, 1, 1);
        jt = 4;
        lupos(0, zact, emht, 2, jt, 0, 1, 1);
      },
      &stopped);
  EXPECT_TRUE(stopped);
  bool named = false;
  for (const auto& l : out)
    named |= l.find("inconsistent baryon fragmentation") != std::string::npos;
  EXPECT_TRUE(named);
}

} // namespace
} // namespace voran
