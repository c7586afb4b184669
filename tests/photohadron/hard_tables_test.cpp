// Hard-scattering tables over energy and their interpolation: the logarithmic grid, the sums of
// the processes switched on, the soft and hard factors of each combination, the power-law
// interpolation with the raised weight maxima, the threshold and the cut-off-only mode.
#include <cfenv>
#include <cmath>

#include "photohadron/hard.hpp"
#include "photohadron_support.hpp"
#include "records/pockin.hpp"
#include "records/podgl1.hpp"
#include "records/pogcms.hpp"
#include "records/pohtab.hpp"
#include "records/point3.hpp"
#include "records/popcms.hpp"
#include "records/potabl.hpp"
#include "records/powght.hpp"

namespace voran::test {
namespace {

struct HardTablesTest : PhotohadronTest {
  void SetUp() override {
    PhotohadronTest::SetUp();
    popreg.akfac = 1.0;
    pohtab = Pohtab();
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  void TearDown() override { fedisableexcept(FE_ALL_EXCEPT); }
  void beams(int a, int b) {
    pogcms.ifpap(1) = a;
    pogcms.ifpap(2) = b;
    pogcms.pvirt(1) = pogcms.pvirt(2) = 0.0;
  }
  void build(int ip, double emax, int points) {
    pohtab.ih_ecm_up(ip < 0 ? 0 : ip) = points;
    wkt_harmci(ip, emax);
  }
};

TEST_F(HardTablesTest, GridRunsLogarithmicallyFromTheThresholdToTheTopEnergy) {
  beams(2212, 2212);
  pohrcs.mh_pro_on(5, 1) = 0;
  build(1, 200.0, 15);
  const auto& t = pohtab;
  EXPECT_NEAR(t.hecm_tab(1, 1), 5.125, 1e-12);
  EXPECT_NEAR(t.hecm_tab(15, 1), 200.0, 1e-10);
  for (int k = 1; k < 15; ++k)
    EXPECT_NEAR(t.hecm_tab(k + 1, 1) / t.hecm_tab(k, 1), 1.29917, 1e-5) << k;
  EXPECT_EQ(t.ih_q2a_up(1), 1);
  EXPECT_EQ(t.ih_q2b_up(1), 1);
  for (int k : {1, 8, 15}) {
    double s9 = 0.0, d9 = 0.0;
    for (int m = 1; m <= 8; ++m) {
      s9 += t.hsig_tab(m, k, 1, 1, 1);
      d9 += t.hdpt_tab(m, k, 1, 1, 1);
    }
    // A process switched off keeps its normalisation and maximum but has no cross section.
    EXPECT_EQ(t.hsig_tab(5, k, 1, 1, 1), 0.0);
    EXPECT_EQ(t.hdpt_tab(5, k, 1, 1, 1), 0.0);
    EXPECT_GT(t.hfac_tab(5, k, 1, 1, 1), 0.0);
    EXPECT_GT(t.hwgx_tab(5, k, 1, 1, 1), 0.0);
    EXPECT_GT(s9, 0.0);
    EXPECT_NEAR(t.hsig_tab(9, k, 1, 1, 1), s9, 1e-13 * s9);
    EXPECT_NEAR(t.hdpt_tab(9, k, 1, 1, 1), d9, 1e-13 * d9);
    EXPECT_EQ(t.hsig_tab(15, k, 1, 1, 1), 0.0);
    EXPECT_EQ(t.hsig_tab(0, k, 1, 1, 1), t.hsig_tab(9, k, 1, 1, 1));
    EXPECT_EQ(t.hsig_tab(-1, k, 1, 1, 1), 0.0);
  }
  // The cross sections grow with energy above the cut-off.
  for (int k = 1; k < 15; ++k)
    EXPECT_GT(t.hsig_tab(9, k + 1, 1, 1, 1), t.hsig_tab(9, k, 1, 1, 1)) << k;
}

TEST_F(HardTablesTest, CombinationsTakeTheFactorsOfTheirPairClass) {
  beams(2212, 22);
  const double fps[5] = {0, 4.0, 4.0, 6.0, 6.0}, fph[5] = {0, 2.0, 2.0, 4.0, 4.0};
  for (int ip = 4; ip >= 1; --ip) build(ip, 20.0, 2);
  for (int ip = 1; ip <= 4; ++ip) {
    EXPECT_EQ(pocut1.fps(ip), fps[ip]) << ip;
    EXPECT_EQ(pocut1.fph(ip), fph[ip]) << ip;
  }
  // The last combination built was the two beams.
  EXPECT_EQ(popcms.idpdg1, 2212);
  EXPECT_EQ(popcms.idpdg2, 22);
  EXPECT_GT(pohtab.hsig_tab(15, 2, 1, 1, 1), 0.0);
}

TEST_F(HardTablesTest, InterpolationIsAPowerLawAndRaisesTheMaxima) {
  beams(2212, 2212);
  build(1, 200.0, 15);
  const auto& t = pohtab;
  auto& r = pohrcs;
  // At a table energy its point is reproduced (up to the offset of 1e-15 that keeps zeros
  // finite); between two, the geometric mean.
  for (int k : {2, 9, 15}) {
    wkt_harint(1, t.hecm_tab(k, 1), 0.0, 0.0, -1, 16, 3, 4, 1);
    for (int m : {1, 3, 9, 0}) {
      EXPECT_NEAR(r.hsig(m), t.hsig_tab(m, k, 1, 1, 1), 1e-12 * r.hsig(m) + 2e-15) << k << " " << m;
      EXPECT_NEAR(r.hfac(m), t.hfac_tab(m, k, 1, 1, 1), 1e-12 * r.hfac(m) + 2e-15) << k;
      EXPECT_NEAR(r.hwgx(m), 1.2 * t.hwgx_tab(m, k, 1, 1, 1), 1e-12 * r.hwgx(m) + 3e-15) << k;
    }
    // Zero at both points stays exactly zero.
    EXPECT_EQ(r.hsig(15), 0.0);
  }
  const double mid = std::sqrt(t.hecm_tab(4, 1) * t.hecm_tab(5, 1));
  wkt_harint(1, mid, 0.0, 0.0, 9, 9, 3, 4, 1);
  EXPECT_NEAR(r.hsig(9), std::sqrt(t.hsig_tab(9, 4, 1, 1, 1) * t.hsig_tab(9, 5, 1, 1, 1)),
              1e-10 * r.hsig(9));
  // The threshold 2.1 x 2.5 GeV: at it interpolated, just below zero.
  wkt_harint(1, 5.25, 0.0, 0.0, -1, 16, 3, 4, 1);
  EXPECT_GT(r.hsig(9), 0.0);
  EXPECT_GT(r.hwgx(1), 0.0);
  wkt_harint(1, 5.2499, 0.0, 0.0, -1, 16, 3, 4, 1);
  for (int m = -1; m <= 16; ++m) {
    EXPECT_EQ(r.hsig(m), 0.0) << m;
    EXPECT_EQ(r.hwgx(m), 0.0) << m;
  }
}

TEST_F(HardTablesTest, CutOffModeSetsOnlyCutOffsAndScales) {
  beams(2212, 2212);
  build(1, 200.0, 3);
  pohrcs.hsig(9) = 12345.0;
  pomdls.parmdl(126) = 4.0;
  pomdls.parmdl(130) = 2.0;
  wkt_harint(1, 500.0, 7.0, 1.0, 0, -2, 0, 0, 1);
  EXPECT_NEAR(pocut1.ptcut(1), 2.62, 1e-12);
  EXPECT_EQ(pockin.ptwant, pocut1.ptcut(1));
  EXPECT_EQ(pocut1.ptano(1), 2.0);
  EXPECT_EQ(podgl1.q2misr(1), 7.0);
  EXPECT_EQ(podgl1.q2misr(2), 4.0);
  EXPECT_EQ(pohrcs.hsig(9), 12345.0);
  // A negative combination takes the fixed cut-off and the settings of its combination.
  powght.hswcut(5) = 3.3;
  wkt_harint(-1, 500.0, 0.0, 0.0, 0, -2, 0, 0, 1);
  EXPECT_EQ(pocut1.ptcut(1), 3.3);
}

TEST_F(HardTablesTest, MatchingTakesTheHardPartAndTheSoftTableWhenAsked) {
  beams(2212, 2212);
  build(1, 200.0, 3);
  pocut1.fps(1) = 2.0;
  pocut1.fph(1) = 3.0;
  // Soft tables of combination 1 at 10, 100 and 1000 GeV: pomeron and reggeon parts.
  auto& st = potabl;
  st.isimax = 3;
  const double e[4] = {0, 10.0, 100.0, 1000.0}, pom[4] = {0, 20.0, 30.0, 45.0},
               reg[4] = {0, 6.0, 2.0, 1.0};
  for (int k = 1; k <= 3; ++k) {
    st.sigecm(1, k) = e[k];
    st.sigtab(1, 56, k) = pom[k];
    st.sigtab(1, 57, k) = reg[k];
  }
  const auto soft = [&](int k) { return pom[k] + reg[k]; };
  point3 = Point3();
  wkt_harint(1, 100.0, 0.0, 0.0, -1, 16, 3, 4, 1);
  EXPECT_EQ(point3.sigh, 0.0); // the cross-section callers leave the matching alone
  EXPECT_EQ(point3.sigs, 0.0);
  struct Case {
    double ecm, sigs;
    bool too_high;
  };
  const Case cases[] = {
      {5.0, soft(1), false},                                 // held below the first energy
      {10.0, soft(1), false},                                // at it
      {std::sqrt(1000.0), 0.5 * (soft(1) + soft(2)), false}, // linear in ln E
      {100.0, soft(2), false},                               // a table energy is its column
      {1000.0, soft(3), true},                               // the last energy counts as too high
      {10000.0, 2.0 * soft(3) - soft(2), true},              // extrapolated a decade further
  };
  poinou.lpri = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ecm);
    point3 = Point3();
    popcms.ecmp = c.ecm; // the soft sampler's slopes follow the sub-collision energy
    auto out = printed([&] { wkt_harint(1, c.ecm, 0.0, 0.0, -1, 16, 1, 4, 1); });
    EXPECT_NEAR(point3.sigs, c.sigs, 1e-12 * c.sigs);
    EXPECT_EQ(count_containing(out, "WKT_HARINT: energy too high (IP,Ecm,Emax)"),
              c.too_high ? 1 : 0);
    EXPECT_EQ(point3.sigh, pohrcs.hsig(9));
    EXPECT_EQ(point3.dsighp, pohrcs.hdpt(9));
    EXPECT_EQ(point3.fs, 2.0);
    EXPECT_EQ(point3.fh, 3.0);
    if (c.ecm >= 10.0) { EXPECT_GT(point3.sigh, 0.0); }
  }
  // A process range without the sum 9 is reported and takes what hsig(9) holds.
  pohrcs.hsig(9) = 0.25;
  auto out = printed([] { wkt_harint(1, 100.0, 0.0, 0.0, 1, 8, 1, 4, 1); });
  EXPECT_EQ(count_containing(out, "WKT_HARINT: hard cross section not calculated "), 1);
  EXPECT_EQ(point3.sigh, 0.25);
  // Matching without soft tables stops the run naming them.
  st = Potabl();
  bool fatal = false;
  out = printed([] { wkt_harint(1, 100.0, 0.0, 0.0, -1, 16, 1, 4, 1); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_HARINT:ERROR: soft tables not built for IP  1"), 1);
}

TEST_F(HardTablesTest, NothingIsBuiltBelowHalfAGeVOrWithoutRoom) {
  beams(2212, 2212);
  poinou.lpri = 5;
  podebg.ideb(8) = 5;
  powght.hswcut(5) = 0.4;
  pohtab.ih_ecm_up(0) = 5;
  auto out = printed([&] { wkt_harmci(-1, 200.0); });
  EXPECT_EQ(pohtab.hecm_tab(1, 0), 0.0);
  EXPECT_EQ(count_containing(out, "WKT_HARMCI: weights, maxima (ID1/2,IP,PTC)"), 1);
  EXPECT_EQ(count_containing(out, "WKT_HARMCI: ECM Hfac, HWgx, HSig, Hdpt for MSTR,ID1,ID2"), 15);
  // Top energy below 2.05 x 2.5 GeV.
  pohtab.ih_q2a_up(1) = 7;
  podebg.ideb(8) = 0;
  build(1, 5.0, 5);
  EXPECT_EQ(pohtab.hecm_tab(1, 1), 0.0);
  EXPECT_EQ(pohtab.ih_q2a_up(1), 1);
  // Interpolating from a slot never built stops the run.
  bool fatal = false;
  out = printed([&] { wkt_harint(2, 100.0, 0.0, 0.0, -1, 16, 3, 4, 1); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_HARINT:ERROR: hard tables not built for slot  2"), 1);
}

} // namespace
} // namespace voran::test
