// Colour ropes of the QMD generator: the pair-creation table of the rope field, the flavour and
// identity helpers, the break-point list and light-cone sharing, the neighbour test, the single
// meson of a light string, the hand-over of rope hadrons and the rope formation of a string run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_ropes.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd_support.hpp"
#include "records/kstorbk.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/ropes.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

class RopeTest : public test::QmdTest {
protected:
  void SetUp() override {
    test::QmdTest::SetUp();
    iounits.iou = test::kQmdOut;
    iounits.ioflag = true;
    parmbl.ida(43) = 0; // failures return so that tests can see them
    rop1bk = Rop1bk();
    rop2bk = Rop2bk();
    rop3bk = Rop3bk();
    dropbk = Dropbk();
    ptubeb = Ptubeb();
    bplibk.libpmx = 0;
    ludat1 = Ludat1();
    ludat1.par(12) = 0.4f;
    lujets.nlund = 0;
    tube_keep = TubeKeep();
    tube_keep.ttvers = false;
    dropbk.xsprta = 30.0f;
  }
  // The last lines the generator printed, for failure messages.
  std::string tail(int n = 30) {
    const auto lines = out();
    std::string t;
    for (int i = std::max(0, static_cast<int>(lines.size()) - n);
         i < static_cast<int>(lines.size()); ++i)
      t += lines[i] + "\n";
    return t;
  }
};

// --- Pair-creation table ---

TEST_F(RopeTest, TableKeepsTheMeasuredRowsAndItsStructure) {
  const auto& t = ptubeb.prbrop;
  const float r1[14] = {0.139f, 0.041f, 0, 0, 0.016f, 0.00014f, 0, 0, 0, 0, 0.126f, -1, 0.269f, 0};
  const float r152[14] = {39.385f, 36.09f, 39.385f, 36.09f, 0,      0,      0,
                          0,       0,      0,       0,      0.579f, 0.579f, 81.794f};
  for (int c = 1; c <= 14; ++c) EXPECT_EQ(t(c, 1), r1[c - 1]) << c;
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(t(c, 152), r152[c - 1]) << c;
  EXPECT_EQ(t(11, 152), 0.579f);
  EXPECT_EQ(t(13, 152), 81.794f);
  EXPECT_EQ(t(6, 3), 0.01476f);
  EXPECT_EQ(t(5, 4), 0.008f);
  EXPECT_EQ(t(13, 5), 2.149f);
  for (int p = 1; p <= 16; ++p)
    for (int q = 0; q <= p; ++q) {
      const int e = q + p * (p + 1) / 2;
      for (int c : {7, 8, 9, 10, 14}) EXPECT_EQ(t(c, e), 0) << e;
      if (e != 1 && e != 3 && e != 4) { EXPECT_EQ(t(5, e), 0) << e; }
      EXPECT_GT(t(1, e), 0) << e;
      EXPECT_GT(rope_break_weight(p, q), 0) << e;
      if (q == 0) {
        EXPECT_EQ(t(3, e), 0) << e;
        EXPECT_EQ(t(4, e), 0) << e;
        EXPECT_EQ(t(12, e), -1) << e;
      }
      if (q == p) {
        EXPECT_EQ(t(3, e), t(1, e)) << e;
        EXPECT_EQ(t(4, e), t(2, e)) << e;
        EXPECT_EQ(t(12, e), t(11, e)) << e;
      }
      // Side 2 of (p, q) is side 1 of the multiplet with the same field step, (q, p) read
      // with p >= q: the row of the kappa 0.5q + 0.25p + 0.5.
      if (q >= 1) {
        const float kq = 0.5f * q + 0.25f * p + 0.5f;
        for (int pp = 1; pp <= 16; ++pp)
          for (int qq = 0; qq <= pp; ++qq)
            if (0.5f * pp + 0.25f * qq + 0.5f == kq) {
              const int f = qq + pp * (pp + 1) / 2;
              EXPECT_EQ(t(3, e), t(1, f)) << e << " " << f;
              EXPECT_EQ(t(12, e), t(11, f)) << e << " " << f;
            }
      }
    }
  // Pair weights rise with the field strength along the side-1 kappa.
  EXPECT_LT(t(1, 10), t(1, 15));
  EXPECT_LT(t(1, 136), t(1, 152));
}

// --- Flavour and identity helpers ---

TEST_F(RopeTest, ChargesAndColourClassesOfFlavourCodes) {
  struct Case {
    int ifl, charge3, colour;
  };
  const Case cases[] = {{2, -1, 10}, {-1, -2, 1}, {21, 1, 1}, {-33, 2, 10},
                        {41, 4, 1},  {3, -1, 10}, {-3, 1, 1}, {-21, -1, 10}};
  for (const Case& c : cases) {
    EXPECT_EQ(lchar(c.ifl), c.charge3) << c.ifl;
    EXPECT_EQ(itrip(c.ifl), c.colour) << c.ifl;
  }
  EXPECT_FALSE(resampling.lresamp);
  EXPECT_EQ(itrip(0), 0);
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_EQ(test::count_with(out(), "itrip:unknown ifl as input"), 1);
  resampling.lresamp = false;
  EXPECT_EQ(lchar(5), -999);
  EXPECT_TRUE(resampling.lresamp);
}

TEST_F(RopeTest, BaryonWeightsAndComplementaryFlavours) {
  EXPECT_FLOAT_EQ(barwgh(0.15f, 21, 3), 1.0f);
  EXPECT_NEAR(barwgh(0.15f, 21, 1), 0.83333f * 1.3f / 1.15f, 1e-6);
  EXPECT_NEAR(barwgh(0.15f, 21, 1), 0.9420f, 1e-4);
  EXPECT_FLOAT_EQ(barwgh(0.15f, 1, 21), barwgh(0.15f, 21, 1));
  EXPECT_FLOAT_EQ(barwgh(0.15f, 11, 1), 0.3f);
  EXPECT_FLOAT_EQ(barwgh(0.15f, 33, 3), 0.6f);
  EXPECT_FLOAT_EQ(barwgh(0.15f, 2, -1), 1.0f);
  struct Case {
    int kl, iqtun, ifle, istat;
  };
  const Case cases[] = {{17, 1, -2, 0}, {23, 2, -2, 0}, {17, 3, 0, -1}, {-17, -1, 2, 0}};
  for (const Case& c : cases) {
    int f = 0, s = 9;
    fndq(c.kl, f, c.iqtun, s);
    EXPECT_EQ(s, c.istat) << c.kl << " " << c.iqtun;
    if (c.istat == 0) { EXPECT_EQ(f, c.ifle) << c.kl << " " << c.iqtun; }
  }
  // A proton holds a u quark with a (u d) diquark: found after a few random splits.
  int f = 0, s = 9;
  fndq(41, f, 1, s);
  EXPECT_EQ(s, 0);
  EXPECT_TRUE(f == 12 || f == 21) << f;
}

TEST_F(RopeTest, DiquarkSpinOfTwoQuarksIsOneInThreeOfFour) {
  const int n = 8000;
  int n21 = 0, n12 = 0;
  for (int i = 0; i < n; ++i) {
    const int k = kqqret(2, 1);
    n21 += k == 21;
    n12 += k == 12;
  }
  EXPECT_EQ(n21 + n12, n);
  EXPECT_NEAR(n21, 0.75 * n, 4 * std::sqrt(n * 0.75 * 0.25));
  EXPECT_EQ(kqqret(-3, 3), -33);
}

TEST_F(RopeTest, TransverseWidthOfTheRopeField) {
  EXPECT_FLOAT_EQ(sigptr(1, 0, 1), 0.4f);
  EXPECT_FLOAT_EQ(sigptr(0, 1, 2), 0.4f);
  EXPECT_FLOAT_EQ(sigptr(1, 0, 7), 0.4f);
  const float g = 4 / 3.141593f;
  EXPECT_NEAR(sigptr(1, 1, 1), std::sqrt(0.16f - g * 0.126f * 0.126f + g * 0.153f * 0.153f), 1e-6);
  EXPECT_NEAR(sigptr(1, 1, 1), 0.4118f, 1e-4);
  EXPECT_FALSE(resampling.lresamp);
  EXPECT_EQ(sigptr(2, 1, 3), 0.0f);
  EXPECT_TRUE(resampling.lresamp);
}

TEST_F(RopeTest, PairFlavoursOfASingleStringFieldFollowItsWeights) {
  ludat1.par(4) = 0.05f;
  std::map<int, int> count;
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    int f = 0;
    flavor(1, 0, f);
    ++count[f];
  }
  // Classes: u or d antiquark, s antiquark, diquark of column 5 (first digit u or d), of
  // column 6 (first or second digit s with the other u or d, or ss).
  double cls[4] = {0, 0, 0, 0};
  for (const auto& [f, c] : count) {
    ASSERT_TRUE(f == -1 || f == -2 || f == -3 || f > 10) << f;
    if (f == -1 || f == -2) cls[0] += c;
    if (f == -3) cls[1] += c;
    if (f > 10) {
      const int a = f / 10, b = f % 10;
      // Column 6 always holds an s with the partner u, d or s; column 5 holds u or d with u, d
      // or s, so a diquark with one s is either: count by the column-5 excess below.
      (a == 3 && b == 3 ? cls[3] : cls[2]) += c;
    }
  }
  const double w = 0.35114;
  // ss comes only from column 6 with partner s: 0.00014 x (c2 / ps1) of the draws.
  const double ps1 = (0.278 + 0.041) / w;
  const double pss = 0.00014 / w * (0.041 / w / ps1);
  const std::vector<double> weights = {0.278 / w, 0.041 / w, 1 - 0.278 / w - 0.041 / w - pss, pss};
  const std::vector<double> counts = {cls[0], cls[1], cls[2], cls[3]};
  EXPECT_LT(test::chi2(counts, weights), 16.3); // 3 degrees of freedom, p = 0.001
  EXPECT_NEAR(count[-1], count[-2], 4 * std::sqrt(count[-1] + count[-2]));
  // The conjugate field gives the same codes with the opposite sign.
  for (int i = 0; i < 2000; ++i) {
    int f = 0;
    flavor(0, 1, f);
    ASSERT_TRUE(f == 1 || f == 2 || f == 3 || f < -10) << f;
  }
}

TEST_F(RopeTest, BreakPointsOfTheLargestMultipletSurvive) {
  ptubeb.tnsmax = 2.25f;
  bplist(2, 1, 5.0f, 10.0f, 1.3f);
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(reject(2, 1, 1.3f));
  // A single string's field keeps the share of its break weight.
  const double share = rope_break_weight(1, 0) / rope_break_weight(2, 1);
  int kept = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) kept += !reject(1, 0, 1.3f);
  EXPECT_NEAR(kept, share * n, 4 * std::sqrt(n * share * (1 - share)));
}

// --- Break points and light-cone sharing ---

TEST_F(RopeTest, BreakPointListIsRankedByProperTimeInsideTheDiamond) {
  ptubeb.tnsmax = 1.0f;
  bplist(1, 0, 20.0f, 40.0f, 1.0f);
  EXPECT_NEAR(ptubeb.dndx4m, 0.35114f, 1e-6);
  EXPECT_EQ(ptubeb.atrmax, 1.0f);
  const int n = bplibk.libpmx;
  ASSERT_GT(n, 5);
  EXPECT_LE(n, std::lround(0.25 * 40 / 0.35 + 5));
  const float period = 20.0f;
  float last = -1;
  for (int r = 1; r <= n; ++r) {
    const int i = ropblk.lord(1, r);
    ASSERT_GE(i, 1);
    EXPECT_EQ(ropblk.lord(2, i), r);
    EXPECT_GE(ropblk.equark(2, i), last) << r;
    last = ropblk.equark(2, i);
    const float tp = bplibk.bpli(1, r), tm = bplibk.bpli(2, r);
    const float t = 0.5f * (tp + tm), z = 0.5f * (tp - tm);
    EXPECT_GE(t, 0);
    EXPECT_LE(t, period + 1e-4f);
    EXPECT_LE(std::abs(z), std::min(t, period - t) + 1e-3f) << r;
  }
  EXPECT_EQ(ropblk.lord(1, 1) >= 1, true);
}

TEST_F(RopeTest, BreakPointListCutsTheFieldAndItsLength) {
  ptubeb.tnsmax = 1.0f;
  bplist(17, 2, 200.0f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(ptubeb.dndx4m, rope_break_weight(16, 2));
  EXPECT_EQ(bplibk.libpmx, 5); // 0.25 x 19 x 0 / 0.35 + 5 points at most, a long period
  const auto lines = out();
  EXPECT_EQ(test::count_with(lines, "too large field strength in bplist"), 1);
  EXPECT_EQ(test::count_with(lines, "17"), 1);
  // A first time step beyond a tiny period leaves no point but sets the rope's values.
  bplibk.libpmx = 9;
  bplist(1, 0, 1e-6f, 10.0f, 0.5f);
  EXPECT_EQ(bplibk.libpmx, 0);
  EXPECT_EQ(ptubeb.atrmax, 0.5f);
  EXPECT_NEAR(ptubeb.dndx4m, 0.35114f, 1e-6);
}

TEST_F(RopeTest, TwoHadronsShareLightConeMomentaOnTheirShells) {
  float a, b, c, d;
  newlcp(4.0f, 4.0f, 0.5f, 0.5f, a, b, c, d, 1);
  EXPECT_NEAR(a, d, 1e-5);
  EXPECT_NEAR(b, c, 1e-5);
  EXPECT_GT(a, b);
  EXPECT_NEAR(a * b, 0.25f, 1e-5);
  EXPECT_NEAR(a + c, 4.0f, 1e-5);
  float a2, b2, c2, d2;
  newlcp(4.0f, 4.0f, 0.5f, 0.5f, a2, b2, c2, d2, 2);
  EXPECT_NEAR(a2, c, 1e-5);
  EXPECT_NEAR(b2, d, 1e-5);
  newlcp(6.0f, 2.0f, 0.3f, 1.1f, a, b, c, d, 1);
  EXPECT_NEAR(a * b, 0.09f, 1e-5);
  EXPECT_NEAR(c * d, 1.21f, 1e-4);
  EXPECT_NEAR(b + d, 2.0f, 1e-5);
  EXPECT_NEAR(a + c, 6.0f, 1e-4);
  EXPECT_FALSE(resampling.lresamp);
}

// --- Neighbour test ---

void set_string(int iro, const float xo[4], const float pu[4], const float pb[4]) {
  for (int i = 0; i <= 3; ++i) {
    rop2bk.xori(i, iro) = xo[i];
    rop2bk.pqu(i, iro) = pu[i];
    rop2bk.pqb(i, iro) = pb[i];
  }
}

TEST_F(RopeTest, NeighboursByTransverseDistanceAndLightCone) {
  const float o[4] = {0, 0, 0, 0}, up[4] = {1, 0, 0, 1}, dn[4] = {1, 0, 0, -1};
  set_string(1, o, up, dn);
  rop1bk.iroin = 1;
  lujets.nlund = 3;
  struct Case {
    float xo[4], pu[4], pb[4];
    bool result;
    float distnk;
  };
  const float r = 1 / std::sqrt(2.0f);
  const Case cases[] = {
      {{0, 0.5f, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, -1}, true, 0.5f},            // parallel, inside
      {{0, 0.8f, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, -1}, true, 0.8f},            // at the radius
      {{0, 0.9f, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, -1}, false, 0.9f},           // outside
      {{0, 2, 0, 0}, {1, -0.5f, 0, 0.8660254f}, {1, 0, 0, -1}, false, 1.5f}, // nearest at B
      {{0, 2, 0, 0}, {3, -3, 0, 0}, {1, 0, 0, -1}, true, 0.0f},              // crosses the axis
      {{0, 0, 0.5f, 0}, {1, 1, 0, 0}, {1, -1, 0, 0}, true, 0.5f},            // across at distance
      {{0, 0, 0.5f, 0}, {1, r, r, 0}, {1, -r, -r, 0}, true, 0.5f * r},       // oblique
      {{1.0f, 0.3f, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, -1}, true, 0.3f},         // in the forward cone
      {{1.5f, 0.3f, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, -1}, false, 0.3f},        // beyond the yo-yo
  };
  for (const Case& c : cases) {
    set_string(2, c.xo, c.pu, c.pb);
    EXPECT_EQ(nghbor(1, 2, 2), c.result) << c.xo[0] << " " << c.xo[1] << " " << c.pu[1];
    EXPECT_NEAR(dropbk.distnk, c.distnk, 2e-5) << c.xo[1] << " " << c.pu[1];
    EXPECT_EQ(lujets.nlund, 3);
  }
  // Equal masses with jsingl 0: string 1 is the reference, as with any other value.
  const float o2[4] = {0, 2, 0, 0}, tilt[4] = {1, -0.5f, 0, 0.8660254f};
  set_string(2, o2, tilt, dn);
  nghbor(1, 2, 0);
  const float d0 = dropbk.distnk;
  nghbor(1, 2, 2);
  EXPECT_EQ(dropbk.distnk, d0);
  nghbor(1, 2, 1);
  EXPECT_NE(dropbk.distnk, d0);
  // Index checks go to the failure exit.
  EXPECT_FALSE(nghbor(1, 3, 0));
  EXPECT_TRUE(resampling.lresamp);
  resampling.lresamp = false;
  EXPECT_FALSE(nghbor(0, 1, 0));
  EXPECT_TRUE(resampling.lresamp);
  // No room for the scratch lines: no rope.
  resampling.lresamp = false;
  set_string(2, o, up, dn);
  lujets.nlund = 1997;
  EXPECT_FALSE(nghbor(1, 2, 0));
  EXPECT_EQ(lujets.nlund, 1997);
  EXPECT_FALSE(resampling.lresamp);
}

TEST_F(RopeTest, StringsOfACommonParentJoinWithTheGeometricShare) {
  const float o[4] = {0, 0, 0, 0}, up[4] = {1, 0, 0, 1}, dn[4] = {1, 0, 0, -1};
  const float far[4] = {0, 5, 0, 0};
  set_string(1, o, up, dn);
  set_string(2, far, up, dn);
  rop1bk.iroin = 1;
  dropbk.kprta = 1;
  const double share = 10 * 3.1415927 * 0.64 / 30.0;
  const int n = 10000;
  int yes = 0;
  for (int i = 0; i < n; ++i) yes += nghbor(1, 2, 0);
  EXPECT_NEAR(yes, share * n, 4 * std::sqrt(n * share * (1 - share)));
  // Outside the light-cone region the random test cannot accept them.
  const float late[4] = {3, 5, 0, 0};
  set_string(2, late, up, dn);
  for (int i = 0; i < 200; ++i) ASSERT_FALSE(nghbor(1, 2, 0));
}

// --- Single meson of a light string ---

void put_particle(int l, float e, float px, float pz, const float x[4], const float qd[4],
                  float decay) {
  bl4.p(0, l) = e;
  bl4.p(1, l) = px;
  bl4.p(2, l) = 0;
  bl4.p(3, l) = pz;
  for (int i = 0; i <= 3; ++i) {
    bl4.x(i, l) = x[i];
    bl4.qdot(i, l) = qd[i];
  }
  bl4.decay(l) = decay;
}

TEST_F(RopeTest, LightTwoParticleStringBecomesOneMeson) {
  const float x1[4] = {2, 1, 1, 1}, q0[4] = {0, 0, 0, 0};
  const float x2[4] = {1, 0, 0, 0}, qv[4] = {2, 1, 0, 0};
  rop1bk.lstar(1) = 1;
  rop1bk.lende(1) = 2;
  struct Case {
    float e2;
    bool made;
  };
  const Case cases[] = {{0.5f, true}, {0.5001f, false}};
  for (const Case& c : cases) {
    rop3bk.manip(1) = false;
    lujets.nlund = 4;
    put_particle(1, 0.5f, 0, 0, x1, q0, 2.0f);
    put_particle(2, c.e2, 0, 0, x2, qv, 3.0f);
    sigkan();
    EXPECT_EQ(lujets.nlund, c.made ? 6 : 4) << c.e2;
    EXPECT_EQ(rop3bk.manip(1), c.made);
    if (!c.made) continue;
    EXPECT_EQ(lujets.k(5, 2), 124);
    EXPECT_FLOAT_EQ(lujets.plund(5, 5), 1.0f);
    EXPECT_FLOAT_EQ(lujets.plund(5, 4), 1.0f);
    // Particle 1 (qdot 0, decay = x0) stays where it is; particle 2 moves to t = 3.
    EXPECT_FLOAT_EQ(lujets.plund(6, 4), 0.5f * (2 + 3));
    EXPECT_FLOAT_EQ(lujets.plund(6, 1), 0.5f * (1 + 1));
    EXPECT_FLOAT_EQ(lujets.plund(6, 2), 0.5f);
  }
  EXPECT_FALSE(resampling.lresamp);
  bl4.decay(1) = 2.5f; // at rest but its decay is not now
  sigkan();
  EXPECT_TRUE(resampling.lresamp);
}

// --- Hadrons into the QMD arrays ---

class IntfacTest : public RopeTest {
protected:
  void SetUp() override {
    RopeTest::SetUp();
    rope();
  }
  void rope() {
    Bl1& b = bl1;
    b.kclst = 1;
    b.iofset = 0;
    b.nrbar(1) = 0;
    b.nrmes(1) = 6;
    b.iclusz(1) = 20;
    b.nprtcl = 6;
    for (int l = 1; l <= 6; ++l) {
      b.issn(l) = l;
      b.ityp(l) = 7; // pions
      b.npidec(l) = 1;
      bl4.em(l) = 0.138f;
      bl4.p(0, l) = 1.0f;
      bl4.qdot(0, l) = 1.0f;
      bl4.decay(l) = 1.0f;
    }
    // Rope: string 1 = indices 1-2, string 2 = 3-4 (used up), string 3 = 5-6 (not used).
    const int ls[3] = {1, 3, 5};
    for (int i = 1; i <= 3; ++i) {
      rop1bk.lstar(i) = ls[i - 1];
      rop1bk.lende(i) = ls[i - 1] + 1;
    }
    rop1bk.iroin = rop1bk.iroout = 3;
    rop3bk = Rop3bk();
    rop3bk.manip(1) = rop3bk.manip(2) = true;
    parmbl.ida(38) = 3;
  }
  // n hadrons (pi+ of energy 1 + i/10) with formation points (t = 2 + i, x = i).
  void hadrons(int n) {
    lujets.nlund = 0;
    for (int i = 1; i <= n; ++i) {
      lujets.k(i, 2) = 17;
      lujets.plund(i, 1) = 0.1f * i;
      lujets.plund(i, 2) = 0;
      lujets.plund(i, 3) = 0.2f;
      lujets.plund(i, 5) = 0.138f;
      lujets.plund(i, 4) = std::sqrt(0.138f * 0.138f + 0.04f + 0.01f * i * i);
      lujets.plund(n + i, 1) = static_cast<float>(i);
      lujets.plund(n + i, 2) = 0;
      lujets.plund(n + i, 3) = 0.5f;
      lujets.plund(n + i, 4) = 2.0f + i;
    }
    lujets.nlund = 2 * n;
  }
};

TEST_F(IntfacTest, HadronsFillUsedUpStringsThenAppend) {
  struct Case {
    int n, dead, appended;
  };
  const Case cases[] = {{4, 0, 0}, {3, 1, 0}, {6, 0, 2}, {1, 3, 0}};
  for (const Case& c : cases) {
    rope();
    hadrons(c.n);
    intfac(0);
    ASSERT_FALSE(resampling.lresamp) << c.n;
    int dead = 0;
    for (int l = 1; l <= 4; ++l) dead += bl1.ityp(l) == -9999;
    EXPECT_EQ(dead, c.dead) << c.n;
    EXPECT_EQ(bl1.ityp(5), 7) << c.n; // the string not used up keeps its particles
    EXPECT_EQ(rop1bk.lstar(3), 0) << c.n;
    EXPECT_EQ(bl1.nrmes(1), 6 + c.appended) << c.n;
    EXPECT_EQ(bl1.nprtcl, 6 + c.appended) << c.n;
    EXPECT_EQ(rop1bk.iroout, 3 + (c.appended > 0)) << c.n;
    if (c.appended > 0) {
      EXPECT_EQ(rop1bk.lstar(4), 7);
      EXPECT_EQ(rop1bk.lende(4), 6 + c.appended);
      EXPECT_TRUE(rop3bk.manip(4));
      EXPECT_EQ(bl1.issn(7), 7);
    }
    // Hadron i sits at the i-th reused index (1, 2, 3, 4, then 7, 8), formed at its point.
    const int at[6] = {1, 2, 3, 4, 7, 8};
    for (int i = 1; i <= c.n; ++i) {
      const int l = at[i - 1];
      EXPECT_FLOAT_EQ(bl4.p(1, l), 0.1f * i) << c.n << " " << i;
      EXPECT_FLOAT_EQ(bl4.x(0, l), 2.0f + i);
      EXPECT_FLOAT_EQ(bl4.decay(l), 2.0f + i);
      EXPECT_FLOAT_EQ(bl4.x(1, l), static_cast<float>(i));
      EXPECT_EQ(bl4.qdot(0, l), 0);
      EXPECT_EQ(kstorbk.kstor(bl1.issn(l), 1), c.n == 1 ? 1 : 4);
      EXPECT_FLOAT_EQ(bl4.zlast(bl1.issn(l)), 0.5f);
      int it = 0, np = 0, km = 0, lt = 17;
      oldnew(0, it, np, 0.138f, km, lt);
      EXPECT_EQ(bl1.ityp(l), it);
    }
  }
  // An odd count is refused.
  rope();
  hadrons(2);
  lujets.nlund = 3;
  intfac(0);
  EXPECT_TRUE(resampling.lresamp);
}

TEST_F(IntfacTest, NoHadronsOnlyTidiesTheRanges) {
  rop3bk.manip(2) = false;
  rop3bk.manip(1) = false;
  lujets.nlund = 5;
  intfac(5);
  EXPECT_EQ(rop1bk.lstar(1), 1);
  EXPECT_EQ(rop1bk.lstar(2), 0);
  EXPECT_EQ(rop1bk.lstar(3), 0);
  EXPECT_EQ(bl1.ityp(3), 7);
  EXPECT_EQ(bl3.ievntn, 0);
}

// --- Rope formation of a string run ---

class TubeTest : public IntfacTest {
protected:
  // n two-particle strings along z at transverse offsets x(s), all in cluster 1.
  void strings(const std::vector<float>& xs) {
    const int n = static_cast<int>(xs.size());
    Bl1& b = bl1;
    b.nrmes(1) = 2 * n;
    b.iclusz(1) = 2 * n + 10;
    b.nprtcl = 2 * n;
    bl3.n1old = 40;
    bl3.n2old = 40;
    for (int s = 1; s <= n; ++s) {
      const int l1 = 2 * s - 1, l2 = 2 * s;
      for (int l : {l1, l2}) {
        b.issn(l) = l;
        b.ityp(l) = 7;
        b.npidec(l) = 1;
        b.itdth(1, l) = s;
        b.itdth(2, l) = 0;
        b.itdth(3, l) = 100 + s + 100000 * (200 + s); // parents not among the nucleons
        bl4.em(l) = 0.138f;
        for (int i = 0; i <= 3; ++i) bl4.qdot(i, l) = 0;
        bl4.x(0, l) = 0;
        bl4.decay(l) = 0;
        bl4.x(1, l) = xs[s - 1];
        bl4.zlast(l) = 0;
      }
      const float e = std::sqrt(1 + 0.138f * 0.138f);
      bl4.p(0, l1) = e;
      bl4.p(3, l1) = 1;
      bl4.p(0, l2) = e;
      bl4.p(3, l2) = -1;
      bl4.p(1, l1) = bl4.p(1, l2) = bl4.p(2, l1) = bl4.p(2, l2) = 0;
      const float org[4] = {0, xs[s - 1], 0, 0}, pq[4] = {1, 0, 0, 1};
      for (int i = 0; i <= 3; ++i) {
        bl4.frfp(i, l1) = org[i];
        bl4.frfp(i, l2) = pq[i];
      }
    }
    rop1bk = Rop1bk();
    rop3bk = Rop3bk();
    rop1bk.lstar(1) = 1;
    rop1bk.lende(1) = 2;
    rop1bk.iroin = rop1bk.iroout = 1;
  }
};

TEST_F(TubeTest, FirstCallReportsOnceAndAnEmptyRopeDoesNothingElse) {
  tube_keep.ttvers = true;
  strings({0.0f, 0.3f});
  rop1bk.iroin = 0;
  lujets.nlund = 2;
  tube();
  tube();
  const auto lines = out();
  EXPECT_EQ(test::count_with(lines, "module: t u b e"), 1);
  EXPECT_EQ(test::count_with(lines, "version  devo 2.4 -- 30-jan-98"), 1);
  EXPECT_EQ(test::count_with(lines, "version number report"), 1);
  EXPECT_EQ(rop1bk.iroin, 0);
  EXPECT_EQ(rop2bk.pqu(0, 1), 0);
  EXPECT_EQ(lujets.nlund, 2);
  EXPECT_NEAR(dropbk.xsprta, 40 - 0.03952847 * std::pow(40.0, 1.5), 1e-3);
}

TEST_F(TubeTest, EndMomentaAreMasslessAndBackToBack) {
  strings({0.0f});
  lujets.nlund = 3;
  tube();
  EXPECT_EQ(lujets.nlund, 3);
  EXPECT_FLOAT_EQ(rop2bk.pqu(3, 1), 1.0f);
  EXPECT_NEAR(rop2bk.pqb(3, 1), -1.0f, 1e-6);
  EXPECT_NEAR(rop2bk.pqb(0, 1), 1.0f, 1e-6);
  EXPECT_EQ(rop2bk.kparnt(1, 1), 101);
  EXPECT_EQ(rop2bk.kparnt(2, 1), 201);
  // A one-particle string at its own origin gets its quark end along +z of its rest frame.
  strings({0.0f});
  bl1.itdth(1, 1) = -1;
  rop1bk.lende(1) = 1;
  bl4.p(3, 1) = 0;
  bl4.p(0, 1) = 0.77f;
  bl4.tlast(1) = 0;
  tube();
  EXPECT_NEAR(rop2bk.pqu(0, 1), 0.385f, 1e-6);
  EXPECT_NEAR(rop2bk.pqu(3, 1), 0.385f, 1e-6);
  EXPECT_NEAR(rop2bk.pqb(3, 1), -0.385f, 1e-6);
}

TEST_F(TubeTest, NeighboursJoinTheRopeOnlyWhenRopesAreOn) {
  struct Case {
    int ida47;
    std::vector<float> xs;
    int iroin;
  };
  const Case cases[] = {{0, {0, 0.3f, 0.5f}, 1},
                        {1, {0, 0.3f, 0.5f}, 3},
                        {1, {0, 2.0f, 0.5f}, 2},
                        {1, {0, 2.0f, 3.0f}, 1}};
  for (const Case& c : cases) {
    parmbl.ida(47) = c.ida47;
    strings(c.xs);
    lujets.nlund = 0;
    tube();
    EXPECT_EQ(rop1bk.iroin, c.iroin) << c.ida47 << " " << c.xs[1];
    EXPECT_EQ(rop1bk.lstar(1), 1);
    EXPECT_EQ(lujets.nlund, 0);
    // Unbroken neighbours are left to themselves by the decay step.
    for (int i = 2; i <= c.iroin; ++i) EXPECT_EQ(rop1bk.lstar(i), 0);
  }
  // The accepted one keeps its place in the search order and its parents.
  parmbl.ida(47) = 1;
  strings({0, 2.0f, 0.5f});
  tube();
  EXPECT_EQ(rop1bk.lende(2), 6);
  EXPECT_EQ(rop2bk.kparnt(1, 2), 103);
  EXPECT_EQ(rop2bk.kparnt(2, 2), 203);
}

TEST_F(TubeTest, RopeHoldsAtMostTwoHundredStrings) {
  parmbl.ida(47) = 1;
  strings(std::vector<float>(202, 0.1f));
  tube();
  EXPECT_EQ(rop1bk.iroin, 200);
  EXPECT_EQ(test::count_with(out(), "-8- tube56:irok>mxs"), 2);
}

TEST_F(TubeTest, SizeRatioOneAcceptsWithoutARandomNumber) {
  // The rope breaking draws the same numbers in both cases (its strings fail the end-flavour
  // check alike), so a ratio of 1.5 consumes exactly one number more than a ratio of 1.
  parmbl.ida(47) = 1;
  float next[2][2];
  const float zl[2] = {0.8f, 1.2f}; // xtrtst = 1 and 1.5
  for (int c = 0; c < 2; ++c) {
    strings({0, 0.3f});
    bl4.zlast(1) = zl[c];
    bl4.p(0, 1) = bl4.p(0, 2) = 3.0f; // heavy: no single meson
    bl4.p(3, 1) = std::sqrt(9 - 0.138f * 0.138f);
    bl4.p(3, 2) = -bl4.p(3, 1);
    bl4.frfp(0, 2) = bl4.frfp(3, 2) = 3.0f;
    fl64in(4711, 12345, 0, 0);
    tube();
    EXPECT_EQ(rop1bk.iroin, 2) << zl[c];
    EXPECT_EQ(rop2bk.kparnt(3, 1), 40);
    EXPECT_FALSE(resampling.lresamp);
    next[c][0] = ranf(0);
    next[c][1] = ranf(0);
  }
  EXPECT_EQ(next[1][0], next[0][1]);
  EXPECT_NE(next[1][0], next[0][0]);
}

TEST_F(TubeTest, LightStringOfTwoParticlesBecomesOneMesonInItsPlace) {
  strings({0.0f});
  bl4.zlast(1) = 0.8f;
  // Two particles of total mass below 1 GeV: pions of energy 0.45 back to back.
  const float pz = std::sqrt(0.45f * 0.45f - 0.138f * 0.138f);
  bl4.p(0, 1) = bl4.p(0, 2) = 0.45f;
  bl4.p(3, 1) = pz;
  bl4.p(3, 2) = -pz;
  bl4.frfp(0, 2) = bl4.frfp(3, 2) = 0.45f;
  for (int l : {1, 2}) bl4.decay(l) = 0;
  parmbl.ida(38) = 3;
  tube();
  EXPECT_EQ(lujets.nlund, 0);
  EXPECT_TRUE(rop3bk.manip(1));
  EXPECT_EQ(bl1.ityp(2), -9999);
  EXPECT_NEAR(bl4.em(1), 0.9f, 1e-5);
  EXPECT_EQ(kstorbk.kstor(1, 1), 1);
  int it = 0, np = 0, km = 1, lt = 24;
  oldnew(0, it, np, 0.9f, km, lt);
  EXPECT_EQ(bl1.ityp(1), it);
  EXPECT_EQ(bl1.npidec(1), np);
  // With the single-meson attempt forbidden the string stays as it is.
  strings({0.0f});
  bl4.zlast(1) = 0.8f;
  bl4.p(0, 1) = bl4.p(0, 2) = 0.45f;
  bl4.p(3, 1) = pz;
  bl4.p(3, 2) = -pz;
  bl4.frfp(0, 2) = bl4.frfp(3, 2) = 0.45f;
  parmbl.ida(15) = 1;
  tube();
  EXPECT_FALSE(rop3bk.manip(1));
  EXPECT_EQ(bl1.ityp(2), 7);
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// --- Rope breaking ---

class StristTest : public RopeTest {
protected:
  void SetUp() override {
    RopeTest::SetUp();
    ldinit();
    ludat1.par(12) = 0.4f;
  }
  // n strings of a pi- and a pi+ (a string of d and d-bar ends) along z with masses above 2 e0,
  // origins spread over a disc of the rope radius, parents a projectile nucleon s and a target
  // nucleon 40 + s of a calcium-calcium collision.
  void rope(int n, float e0, float tilt = 0) {
    Bl1& b = bl1;
    b.kclst = 1;
    b.iofset = 0;
    b.nrbar(1) = 0;
    b.nrmes(1) = 2 * n;
    b.iclusz(1) = 2 * n + 40;
    b.nprtcl = 2 * n;
    bl3.n1old = bl3.n2old = 40;
    rop1bk = Rop1bk();
    rop3bk = Rop3bk();
    for (int s = 1; s <= n; ++s) {
      const int l1 = 2 * s - 1, l2 = 2 * s;
      const float e = e0 * (1 + 0.137f * s + 0.0291f * s * s); // no equal sums of ends
      const float ox = 0.3f * std::cos(1.7f * s), oy = 0.3f * std::sin(1.7f * s);
      const float px = tilt * std::cos(2.3f * s), py = tilt * std::sin(2.3f * s);
      const int types[2] = {7, 9}, words[2] = {101, 102};
      const float sz[2] = {1, -1};
      for (int k = 0; k < 2; ++k) {
        const int l = k == 0 ? l1 : l2;
        b.issn(l) = l;
        b.ityp(l) = types[k];
        b.npidec(l) = 0;
        b.nclcnt(l) = words[k];
        b.itdth(1, l) = s;
        b.itdth(2, l) = 0;
        b.itdth(3, l) = s + 100000 * (40 + s);
        bl4.em(l) = 0.138f;
        const float pz = std::sqrt(e * e - 0.138f * 0.138f - px * px - py * py);
        bl4.p(0, l) = e;
        bl4.p(1, l) = sz[k] * px;
        bl4.p(2, l) = sz[k] * py;
        bl4.p(3, l) = sz[k] * pz;
        for (int i = 0; i <= 3; ++i) bl4.qdot(i, l) = 0;
        bl4.x(0, l) = 0;
        bl4.x(1, l) = ox;
        bl4.x(2, l) = oy;
        bl4.x(3, l) = 0;
        bl4.decay(l) = 0;
        bl4.zlast(l) = 0;
      }
      const float org[4] = {0, ox, oy, 0};
      for (int i = 0; i <= 3; ++i) {
        rop2bk.xori(i, s) = org[i];
        bl4.frfp(i, l1) = org[i];
      }
      const float q[4] = {e, 0, 0, e}, qb[4] = {e, 0, 0, -e};
      for (int i = 0; i <= 3; ++i) {
        rop2bk.pqu(i, s) = q[i] + (i == 1 ? px : i == 2 ? py : 0);
        rop2bk.pqb(i, s) = qb[i] - (i == 1 ? px : i == 2 ? py : 0);
      }
      rop2bk.pqu(0, s) = std::sqrt(e * e + px * px + py * py);
      rop2bk.pqb(0, s) = 2 * e - rop2bk.pqu(0, s);
      for (int i = 0; i <= 3; ++i) bl4.frfp(i, l2) = rop2bk.pqu(i, s);
      rop2bk.kparnt(1, s) = s;
      rop2bk.kparnt(2, s) = 40 + s;
      rop2bk.kparnt(3, s) = 0;
      rop1bk.lstar(s) = l1;
      rop1bk.lende(s) = l2;
    }
    rop1bk.iroin = rop1bk.iroout = n;
  }
};

int charge3(int code) { return luchge(code < 0 ? -(-code % 100) : code % 100); }

TEST_F(StristTest, SmallRopesAreLeftAlone) {
  rope(1, 3.0f);
  lujets.nlund = 4;
  strist();
  EXPECT_EQ(lujets.nlund, 4);
  EXPECT_FALSE(rop3bk.manip(1));
  rop1bk.iroin = 0;
  strist();
  EXPECT_EQ(lujets.nlund, 4);
  rope(2, 3.0f);
  rop1bk.iroin = 201;
  strist();
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_EQ(test::count_with(out(), "iroin>mxs in strist, abort"), 1);
  EXPECT_EQ(lujets.nlund, 4);
}

TEST_F(StristTest, RopesBreakIntoHadronsThatKeepTheQuantumNumbers) {
  int tried_total = 0, made_total = 0;
  for (int n : {2, 3, 4, 6, 10}) {
    for (int ev = 0; ev < 8; ++ev) {
      rope(n, 2.0f + ev % 5, 0.1f * (ev % 7));
      resampling.lresamp = false;
      lujets.nlund = 0;
      strist();
      ASSERT_FALSE(resampling.lresamp) << n << " " << ev << "\n" << tail();
      const int made = lujets.nlund;
      ++tried_total;
      if (made == 0) continue; // given up: the strings decay on their own
      ++made_total;
      ASSERT_EQ(made % 2, 0);
      const int h = made / 2;
      int q = 0, bsum = 0;
      float p[4] = {0, 0, 0, 0}, x0[4] = {0, 0, 0, 0};
      for (int s = 1; s <= n; ++s)
        for (int i = 0; i <= 3; ++i) x0[i] += rop2bk.xori(i, s) / static_cast<float>(n);
      for (int i = 1; i <= h; ++i) {
        const int k = lujets.k(i, 2);
        q += charge3(k);
        const int a = std::abs(k) % 100;
        if (a > 0 && parmbl.kspin(a) > 1) bsum += k > 0 ? 1 : -1;
        p[0] += lujets.plund(i, 4);
        for (int c = 1; c <= 3; ++c) p[c] += lujets.plund(i, c);
        const int f = h + i;
        const float t = lujets.plund(f, 4) - x0[0];
        const float r2 = std::pow(lujets.plund(f, 1) - x0[1], 2.0f) +
                         std::pow(lujets.plund(f, 2) - x0[2], 2.0f) +
                         std::pow(lujets.plund(f, 3) - x0[3], 2.0f);
        EXPECT_GE(t * t - r2, -1e-3f) << n << " " << i;
        EXPECT_GT(t, 0) << n << " " << i;
      }
      EXPECT_EQ(q, 0) << n;
      EXPECT_EQ(bsum, 0) << n;
      float ps[4] = {0, 0, 0, 0};
      for (int l = 1; l <= 2 * n; ++l)
        for (int i = 0; i <= 3; ++i) ps[i] += bl4.p(i, l);
      for (int i = 0; i <= 3; ++i) EXPECT_NEAR(p[i], ps[i], 0.006f) << n << " " << i;
      for (int s = 1; s <= n; ++s) EXPECT_TRUE(rop3bk.manip(s)) << n;
    }
  }
  // Most ropes break; the rest are given up and decay as ordinary strings.
  EXPECT_GE(test::count_with(out(), "-8- strist run successfully finished"), tried_total * 4 / 5);
  EXPECT_EQ(made_total, test::count_with(out(), "-8- strist run successfully finished"));
}

TEST_F(StristTest, SameSeedSameHadrons) {
  std::vector<float> first;
  for (int run = 0; run < 2; ++run) {
    fl64in(4711, 777, 0, 0);
    rope(4, 4.0f, 0.2f);
    lujets.nlund = 0;
    strist();
    std::vector<float> v;
    for (int i = 1; i <= lujets.nlund; ++i) {
      v.push_back(static_cast<float>(lujets.k(i, 2)));
      for (int c = 1; c <= 5; ++c) v.push_back(lujets.plund(i, c));
    }
    if (run == 0)
      first = v;
    else
      EXPECT_EQ(v, first);
  }
  EXPECT_FALSE(first.empty());
}

} // namespace
} // namespace voran

namespace voran {
namespace {

TEST_F(StristTest, OppositeStringsAnnihilateIntoTwoSingletHadrons) {
  int singlet_ropes = 0;
  for (int ev = 0; ev < 120; ++ev) {
    rope(2, 3.0f);
    // String 2 turned round: its quark end runs towards -z.
    rop2bk.pqu(3, 2) = -rop2bk.pqu(3, 2);
    rop2bk.pqb(3, 2) = -rop2bk.pqb(3, 2);
    const int before = test::count_with(out(), "-8- singlets involved in decay");
    lujets.nlund = 0;
    resampling.lresamp = false;
    strist();
    ASSERT_FALSE(resampling.lresamp) << tail();
    const bool singlet = test::count_with(out(), "-8- singlets involved in decay") > before;
    if (!singlet || lujets.nlund == 0) continue;
    ++singlet_ropes;
    ASSERT_EQ(lujets.nlund, 4); // two hadrons and their two formation points
    EXPECT_EQ(charge3(lujets.k(1, 2)) + charge3(lujets.k(2, 2)), 0);
    // Both are mesons of the d and d-bar ends: neutral.
    EXPECT_EQ(charge3(lujets.k(1, 2)), 0);
  }
  EXPECT_GE(singlet_ropes, 2);
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// Charge (times 3) of the live particles of the cluster's first n indices and beyond.
int cluster_charge3() {
  int q = 0;
  for (int l = 1; l <= bl1.nrmes(1); ++l) {
    if (bl1.ityp(l) == -9999) continue;
    int it = bl1.ityp(l), np = bl1.npidec(l), kf = 0;
    transl(-1, it, np, kf);
    q += charge3(kf);
  }
  return q;
}

TEST_F(StristTest, DecayingStringTakesItsNeighboursIntoARopeAndLeavesItsHadrons) {
  parmbl.ida(47) = 1;
  parmbl.ida(38) = 3;
  int broken = 0;
  for (int ev = 0; ev < 10; ++ev) {
    rope(4, 2.5f + 0.3f * ev, 0.05f * ev);
    rop1bk = Rop1bk();
    rop1bk.lstar(1) = 1;
    rop1bk.lende(1) = 2;
    rop1bk.iroin = rop1bk.iroout = 1;
    lujets.nlund = 3;
    const int q0 = cluster_charge3();
    const int before = test::count_with(out(), "-8- strist run successfully finished");
    tube();
    ASSERT_FALSE(resampling.lresamp) << tail();
    EXPECT_EQ(lujets.nlund, 3);
    EXPECT_EQ(rop1bk.iroin, 4);
    EXPECT_EQ(cluster_charge3(), q0);
    if (test::count_with(out(), "-8- strist run successfully finished") == before) continue;
    ++broken;
    // The used-up strings' ranges hold the hadrons, formed in the future of the rope origin.
    for (int iro = 1; iro <= rop1bk.iroout; ++iro) {
      if (!rop3bk.manip(iro)) continue;
      ASSERT_GT(rop1bk.lstar(iro), 0);
      for (int l = rop1bk.lstar(iro); l <= rop1bk.lende(iro); ++l) {
        if (bl1.ityp(l) == -9999) continue;
        EXPECT_EQ(bl4.decay(l), bl4.x(0, l));
        EXPECT_GT(bl4.x(0, l), 0);
        EXPECT_EQ(kstorbk.kstor(bl1.issn(l), 1), 4);
      }
    }
  }
  EXPECT_GE(broken, 5);
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// One QMD entry after a rope: type, charge state, momentum and position; plus the random number
// drawn next, which shows that the rope drew as many numbers as before.
struct RopeEntry {
  int ityp, npidec;
  float p[4], x[4];
};

// Fixed-seed ropes of four strings through tube: the hadrons written into the QMD arrays are
// recorded from a reference run and must come out bit for bit, as must the next random number.
TEST_F(StristTest, FixedSeedRopesGiveTheRecordedHadrons) {
  parmbl.ida(47) = 1;
  parmbl.ida(38) = 0;
  iounits.ioflag = false;
  std::vector<RopeEntry> got;
  std::vector<float> next;
  for (int ev = 0; ev < 3; ++ev) {
    fl64in(4711 + ev, 777, 0, 0);
    rope(4, 2.5f + 0.7f * ev, 0.05f * ev);
    rop1bk = Rop1bk();
    rop1bk.lstar(1) = 1;
    rop1bk.lende(1) = 2;
    rop1bk.iroin = rop1bk.iroout = 1;
    lujets.nlund = 0;
    tube();
    ASSERT_FALSE(resampling.lresamp);
    for (int l = 1; l <= bl1.nrmes(1); ++l) {
      RopeEntry r{bl1.ityp(l), bl1.npidec(l), {}, {}};
      for (int i = 0; i <= 3; ++i) {
        r.p[i] = bl4.p(i, l);
        r.x[i] = bl4.x(i, l);
      }
      got.push_back(r);
    }
    next.push_back(ranf(0));
  }
  const std::vector<RopeEntry> want = {
      {8,
       0,
       {0x1.d99c32p+1, 0x1.b7b7fp-8, 0x1.fb33c8p-2, -0x1.d5039ap+1},
       {0x1.8f4bfcp+0, -0x1.051d94p-4, 0x1.ff490cp-3, -0x1.84dba4p+0}},
      {8,
       2,
       {0x1.af1efp+1, 0x1.7d7db8p-4, -0x1.3203bcp-1, -0x1.9ec224p+1},
       {0x1.9b095ep+1, -0x1.6df49p-4, -0x1.aab5e2p-2, -0x1.936ab2p+1}},
      {99,
       -57,
       {0x1.ba2cf2p+1, -0x1.4b658cp-1, -0x1.034c4cp-1, -0x1.95071ap+1},
       {0x1.5c0b3ap+1, 0x1.02a9f8p-2, 0x1.366938p-1, -0x1.421f92p+1}},
      {2,
       0,
       {0x1.b9f9e2p+2, -0x1.822cd8p-3, -0x1.78b19p-2, 0x1.b5148ap+2},
       {0x1.ac4ff2p+1, 0x1.74ac8cp-3, 0x1.91e67cp-4, 0x1.aa4072p+1}},
      {12,
       2,
       {0x1.b5cec8p-1, -0x1.6914ep-3, -0x1.42d4c8p-1, -0x1.715fp-8},
       {0x1.d3ad88p+0, -0x1.0458a2p-1, -0x1.0528dp-2, 0x1.f5be8p-1}},
      {85,
       24,
       {0x1.8ca16p+0, -0x1.437518p-2, -0x1.d999ep-10, -0x1.36bfb4p-2},
       {0x1.98df74p+0, 0x1.0a0066p-2, -0x1.c276b8p-6, -0x1.e2b7ep-1}},
      {8,
       2,
       {0x1.24b33ep+0, 0x1.f5364p-6, 0x1.096a96p-1, 0x1.24f2cp-1},
       {0x1.b91e5p-2, 0x1.c35018p-5, -0x1.eb738cp-4, 0x1.4c75a4p-4}},
      {99,
       -28,
       {0x1.9c0d78p+1, -0x1.75607cp-2, -0x1.dffc7ep-4, 0x1.891be4p+1},
       {0x1.cbd764p-1, -0x1.d5a114p-3, 0x1.a3a4a6p-3, 0x1.821074p-1}},
      {7,
       2,
       {0x1.0efa1p+1, -0x1.1befd8p-5, 0x1.696fb8p-2, -0x1.ef2a16p+0},
       {0x1.1c5d08p+0, 0x1.71219cp-3, -0x1.8baa18p-4, -0x1.0a4a28p+0}},
      {12,
       2,
       {0x1.96a9ap+0, 0x1.db41ecp-3, 0x1.bcd524p-2, 0x1.6812f8p+0},
       {0x1.0855acp+1, 0x1.2e5538p-1, -0x1.a504b8p-6, 0x1.ecb91p+0}},
      {9,
       0,
       {0x1.c2aec2p+0, 0x1.9c471p-1, 0x1.6c74fcp-2, 0x1.84adf6p+0},
       {0x1.4a3dfcp+0, 0x1.4a8f6cp-4, -0x1.7868fcp-2, 0x1.30bdb8p+0}},
      {99,
       25,
       {0x1.8daf02p+0, 0x1.1e7f5ep-1, 0x1.084474p-4, -0x1.15df26p+0},
       {0x1.47ea14p+0, 0x1.afbdap-2, 0x1.a9357ep-5, 0x1.33b778p-3}},
      {7,
       2,
       {0x1.315638p+0, -0x1.f040f8p-2, -0x1.9682f4p-2, 0x1.849ccap-2},
       {0x1.409e08p+1, -0x1.effbc4p-7, 0x1.a1342ep-2, -0x1.37f49cp+0}},
      {99,
       -29,
       {0x1.135812p+3, 0x1.c277bp-3, 0x1.486facp-2, -0x1.118722p+3},
       {0x1.2724e2p+0, 0x1.8af7dap-2, 0x1.2dc57ep-3, -0x1.101c76p+0}},
      {99,
       -66,
       {0x1.12aca2p+3, 0x1.89b324p-5, -0x1.a9a864p-1, -0x1.0dc04ap+3},
       {0x1.37182cp+2, 0x1.79c8a6p-1, -0x1.72d3eap-3, -0x1.259b9ep+2}},
      {7,
       2,
       {0x1.1107a6p+3, 0x1.dad726p-2, -0x1.2b0644p-3, 0x1.0f836p+3},
       {0x1.88eb42p+0, -0x1.4a0626p-4, -0x1.8241f2p-5, 0x1.839cf6p+0}},
      {99,
       25,
       {0x1.828144p+2, 0x1.1def9cp-2, -0x1.2372acp-1, 0x1.7b728ap+2},
       {0x1.398f08p+0, 0x1.a177dcp-5, -0x1.80bfcp-3, 0x1.0bb32p+0}},
      {14,
       2,
       {0x1.5329ccp-1, -0x1.3ff766p-2, 0x1.31baacp-2, -0x1.6e56cep-4},
       {0x1.84404cp-3, 0x1.137f38p-4, 0x1.cc74c4p-4, -0x1.431524p-4}},
      {8,
       2,
       {0x1.d49c8ep-1, -0x1.07aafap-4, -0x1.28131ap-1, 0x1.157bfcp-2},
       {0x1.d0db04p-1, -0x1.1ff98ep-5, 0x1.815e84p-2, -0x1.b6a2fcp-4}},
      {99,
       -29,
       {0x1.8af5b4p+0, 0x1.2391f6p-3, 0x1.360ff2p+0, 0x1.1a55bep-2},
       {0x1.c51ae8p-1, -0x1.024de4p-1, 0x1.ad307cp-3, -0x1.2f0a12p-1}},
      {9,
       0,
       {0x1.608794p-1, -0x1.6f1bd2p-3, 0x1.00705ep-1, -0x1.a8bd44p-2},
       {0x1.c81d2p-1, -0x1.58aac2p-4, -0x1.5871a4p-2, 0x1.359226p-1}},
      {99,
       34,
       {0x1.00fb2ep+1, 0x1.2fbce4p-2, 0x1.3b08d4p-1, 0x1.b7c61ap+0},
       {0x1.0c1088p+1, 0x1.0d200ep-4, 0x1.7e6cdep-6, 0x1.4cd188p+0}},
      {1,
       0,
       {0x1.2fb6ccp+0, -0x1.a30dd8p-2, -0x1.b2fa1ap-2, 0x1.b224d8p-2},
       {0x1.881c62p+2, 0x1.61a2eap-2, 0x1.2db2ccp-1, 0x1.5e746p+2}},
      {99,
       -57,
       {0x1.72246cp+1, -0x1.6bce6cp-3, -0x1.19459ep-1, -0x1.4d5fb4p+1},
       {0x1.e8a08p+1, 0x1.9f2eb4p-1, -0x1.0f1a86p-3, -0x1.c9f56p+1}},
      {85,
       24,
       {0x1.230154p+1, 0x1.30f38ep-3, 0x1.bc16f2p-2, 0x1.e2742ap+0},
       {0x1.b67034p+1, 0x1.18a64ep-2, 0x1.812768p-1, 0x1.a82fb6p+1}},
      {7,
       0,
       {0x1.4e705cp-3, -0x1.e026p-5, -0x1.75906p-5, -0x1.78223cp-5},
       {0x1.6d64b8p-1, -0x1.27fe8cp-4, -0x1.09d7ep-1, -0x1.4fafe8p-5}},
      {9,
       2,
       {0x1.33c7d2p+0, 0x1.83a0b6p-2, 0x1.15b9dcp-1, -0x1.0f01b8p-2},
       {0x1.1b6adp+0, -0x1.866096p-2, -0x1.4c811ep-5, 0x1.1e146ep-1}},
      {2,
       0,
       {0x1.b13a38p+0, 0x1.3c8a68p-1, 0x1.a84e38p-6, -0x1.43ee42p+0},
       {0x1.5e3382p+0, 0x1.bd5c78p-3, 0x1.afd01ep-2, -0x1.1545ecp+0}},
      {99,
       34,
       {0x1.4f9f18p+1, -0x1.d1a1aep-1, -0x1.a0d24cp-2, 0x1.25dd82p+1},
       {0x1.669306p+0, -0x1.17104p-1, 0x1.306fccp-2, 0x1.13824ep+0}},
      {99,
       -41,
       {0x1.2eb998p+4, -0x1.470f94p-3, 0x1.46ffc8p-3, -0x1.2e54c4p+4},
       {0x1.2ede1p+4, 0x1.9ec6fep-5, -0x1.1b3af4p-5, -0x1.2ebc5p+4}},
      {13,
       0,
       {0x1.2ee128p+4, 0x1.470f94p-3, -0x1.46ffc8p-3, 0x1.2e54c4p+4},
       {0x1.2ede1p+4, 0x1.6ce8a4p-3, 0x1.7cd0fp-3, 0x1.2ebe94p+4}},
  };
  const std::vector<float> want_next = {0x1.856d8ep-1, 0x1.28e624p-1, 0x1.a621bep-2};
  std::string table;
  char buf[400];
  for (const auto& r : got) {
    std::snprintf(buf, sizeof buf, "{%d, %d, {%a, %a, %a, %a}, {%a, %a, %a, %a}},\n", r.ityp,
                  r.npidec, r.p[0], r.p[1], r.p[2], r.p[3], r.x[0], r.x[1], r.x[2], r.x[3]);
    table += buf;
  }
  for (float d : next) {
    std::snprintf(buf, sizeof buf, "%a, ", d);
    table += buf;
  }
  ASSERT_EQ(got.size(), want.size()) << table;
  for (std::size_t j = 0; j < got.size(); ++j) {
    EXPECT_EQ(got[j].ityp, want[j].ityp) << j;
    EXPECT_EQ(got[j].npidec, want[j].npidec) << j;
    for (int i = 0; i <= 3; ++i) {
      EXPECT_EQ(got[j].p[i], want[j].p[i]) << j << " " << i;
      EXPECT_EQ(got[j].x[i], want[j].x[i]) << j << " " << i;
    }
  }
  EXPECT_EQ(next, want_next);
}

// Many fixed-seed ropes of 2 to 10 strings, tilted and not: a hash of every hadron line (code,
// momentum, mass and formation point, bit for bit) and the next random number, as recorded from
// a reference run.
TEST_F(StristTest, FixedSeedRopeSeriesGivesTheRecordedHash) {
  iounits.ioflag = false;
  fl64in(90210, 31, 0, 0);
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::uint32_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  int lines = 0;
  for (int ev = 0; ev < 240; ++ev) {
    const int n = 2 + ev % 9;
    rope(n, 2.0f + 0.37f * static_cast<float>(ev % 11), 0.04f * static_cast<float>(ev % 6));
    resampling.lresamp = false;
    lujets.nlund = 0;
    strist();
    mix(static_cast<std::uint32_t>(lujets.nlund));
    for (int i = 1; i <= lujets.nlund; ++i) {
      mix(static_cast<std::uint32_t>(lujets.k(i, 2)));
      for (int c = 1; c <= 5; ++c) {
        std::uint32_t b = 0;
        const float v = lujets.plund(i, c);
        std::memcpy(&b, &v, sizeof b);
        mix(b);
      }
    }
    lines += lujets.nlund;
  }
  const float next = ranf(0);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%llx %a", static_cast<unsigned long long>(h), next);
  EXPECT_GT(lines, 1000);
  EXPECT_EQ(std::string(buf), "ca4923bb03044b82 0x1.fcccb4p-7");
}

} // namespace
} // namespace voran
