#include "photonuclear/photonuclear_xsec.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "input/photonuclear_notice.hpp"
#include "nuclear/reaction_thresholds.hpp"
#include "particles/particles.hpp"
#include "photonuclear/em_dissociation.hpp"
#include "photonuclear/em_interactions.hpp"
#include "photonuclear/giant_dipole.hpp"
#include "photonuclear/photoabsorption.hpp"
#include "photonuclear/pphcho.hpp"
#include "records/blnkcm.hpp"
#include "records/cmelds.hpp"
#include "records/cmphnu.hpp"
#include "records/gdrdcm.hpp"
#include "records/isotop.hpp"
#include "records/paprop.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr int kCarbon = 6, kWater = 26, kC12 = 27; // material numbers of the fixtures
constexpr long kSection = 40000000;                // word before the pool fixtures
constexpr double kAvogmb = 0.00060221367;

class Photonuclear : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    test::load_nuclear_data();
    cmpnth();
    phnccm.wquade = phnccm.wgdrtt = phnccm.wgdelt = phnccm.wgamhg = 1.0;
    // Water of natural hydrogen and oxygen; a carbon-12 material.
    const double mol = 2 * qvzmat.amss(3) + qvzmat.amss(8);
    qvzmat.nmat = kC12;
    qvzmat.rho(kWater) = 1.0;
    qvzmat.icomp(kWater) = 1;
    qvzcmp.icompl(kWater) = 2;
    qvzcmp.matnum(1) = 3;
    qvzcmp.matnum(2) = 8;
    qvzcmp.contnt(1) = 2 * qvzmat.amss(3) / mol;
    qvzcmp.contnt(2) = qvzmat.amss(8) / mol;
    qvzmat.amss(kWater) = mol / 3;
    qvzmat.rho(kC12) = 2.0;
    qvzmat.amss(kC12) = 12.0;
    qvzmat.ztar(kC12) = 6.0;
    qvzmat.mssnum(kC12) = 12;
    qvzmat.msindx(kC12) = slot(12, 6);
    qvzmat.icomp(kC12) = 0;
  }
  void TearDown() override {
    if (next_ > kSection) blnkcm.zero_words(kSection + 1, next_);
    reset_particle_tables();
    test::TempDirTest::TearDown();
  }
  // Natural-isotope slot of (A, Z).
  static int slot(int a, int z) {
    for (int js = isotop.isondx(1, z); js <= isotop.isondx(2, z); ++js)
      if (isotop.isomnm(js) == a) return js;
    return 0;
  }
  template <typename F>
  std::string stop_message(F f) {
    int status = 0;
    try {
      f();
    } catch (const rt::Stop& st) { status = st.status; }
    rt::close_all_units();
    EXPECT_NE(status, 0);
    return slurp("fort.11");
  }
  // A (gamma,x) table for (A, grid column): first energy, then per interval a flat Bezier
  // curve of the given value, a bound and the upper energy.
  void gx_table(int a, int col, float e0, const std::vector<std::pair<float, float>>& bins) {
    isotop.ngxbzr(a, col) = static_cast<int>(bins.size());
    isotop.kgxbzr(a, col) = static_cast<int>(next_);
    blnkcm.fset(++next_, e0);
    for (const auto& [value, upper] : bins) {
      for (int v = 0; v < 4; ++v) blnkcm.fset(++next_, value);
      blnkcm.fset(++next_, 1000.0f);
      blnkcm.fset(++next_, upper);
    }
  }

  Saved<Qvzmat> mat_{qvzmat};
  Saved<Qvzcmp> cmp_{qvzcmp};
  Saved<Isotop> iso_{isotop};
  Saved<Gdrdcm> gdr_{gdrdcm};
  Saved<Phnccm> phn_{phnccm};
  Saved<Cmphnu> cph_{cmphnu};
  Saved<Cmelds> eld_{cmelds};
  long next_ = kSection;
};

// The values the photoabsorption components must give at their characteristic points.
TEST_F(Photonuclear, ComponentValuesAtCharacteristicPoints) {
  const double shadow2 = shadow(2, 200000);
  const double s2_45 = 147 - 17 * std::log(45.0) + 2.2 * std::pow(std::log(45.0), 2);
  const double s_75 = 0.93827231 * 0.93827231 + 2 * 0.93827231 * 75;
  const double h_75 = 0.00308 * (35450 + 308 * std::pow(std::log(s_75 / 28.9444), 2)) +
                      32 * std::pow(1 / s_75, 0.458);
  // sggmpn at 3.5 GeV (between grid points 81 and 82) is the plain table interpolation.
  const double x35 = (std::log(3.5) - std::log(0.155)) / std::log(1.039);
  const double f35 = x35 - 81;
  const double tab35 = (1 - f35) * 131.52 + f35 * 130.88;
  // The systematic Lorentzian of lead-208 at its peak energy gives its peak cross section.
  const double n208 = 126;
  const double e208 = 31.2 * std::pow(208.0, -1.0 / 3) + 20.6 * std::pow(208.0, -1.0 / 6);
  const double x208 =
      (1 + 2.8 * std::exp(-0.693 * n208 / 6.5)) *
      std::exp(std::log(492.0) * (1 - std::exp(-0.030701135 * n208)) *
               std::exp(-0.007716352 * n208) / (0.92 * std::exp(-0.693 * n208 / 100)));
  struct Case {
    const char* what;
    std::function<double()> f;
    double expected;
    double tol;
  };
  const std::vector<Case> cases = {
      {"sggmpn at the pion threshold", [] { return sggmpn(0.155, 1); }, 0.0, 0.0},
      {"sggmpn just above it", [] { return sggmpn(0.155 * (1 + 1e-12), 1); }, 7.4246, 1e-6},
      {"sggmpn at 3.5 GeV: the table", [] { return sggmpn(3.5, 1); }, tab35, 1e-6},
      {"sggmpn at 45 GeV: intermediate fit", [] { return sggmpn(45, 1); }, s2_45, 1e-9},
      {"sggmpn at 75 GeV: high-energy fit", [] { return sggmpn(75, 1); }, h_75, 1e-9},
      {"sggmpn neutron reduction only for ip 2", [] { return sggmpn(10, 2) - sggmpn(10, 3); },
       -(31.9 / std::sqrt(10.0) - 4.7), 1e-9},
      {"sganuc without shadowing", [] { return sganuc(1.0, 12, 6, false); },
       6 * sggmpn(1.0, 1) + 6 * sggmpn(1.0, 2), 1e-9},
      {"gdelta at 465 MeV for A = 12", [] { return gdelta(465, 12, 6); }, 12 * 0.2515, 1e-12},
      {"gdelta above 720 MeV", [] { return gdelta(720.5, 12, 6); }, 0.0, 0.0},
      {"gamhig proton at 200000 MeV", [=] { return gamhig(200000, 2, 2) / (2 * shadow2); }, 0.1173,
       1e-12},
      {"gamhig neutron at 200000 MeV", [=] { return gamhig(200000, 2, 0) / (2 * shadow2); },
       0.9364 * 0.1173, 1e-12},
      {"gamhig free proton at 1000 MeV", [] { return gamhig(1000, 1, 1); }, 0.001 * sggmpn(1.0, 1),
       1e-15},
      {"gamhig below 465 MeV", [] { return gamhig(400, 12, 6); }, 0.0, 0.0},
      {"quadeu deuteron at 10 MeV", [] { return quadeu(10, 2, 1); },
       62.4 * std::pow(7.7741, 1.5) / 1000, 1e-12},
      {"quadeu free proton", [] { return quadeu(100, 1, 1); }, 0.0, 0.0},
      {"quadeu A = Z", [] { return quadeu(100, 3, 3); }, 0.0, 0.0},
      {"quadeu deuteron at its binding energy", [] { return quadeu(2.2259, 2, 1); }, 0.0, 0.0},
      {"gdrtld natural lead at 13.48 MeV", [] { return gdrtld(13.48, 0, 82); }, 602.0, 1e-9},
      {"gdrtld lead-208: no isotope Lorentzian, systematics at its peak",
       [=] { return gdrtld(e208, 208, 82); }, x208, 1e-12},
  };
  for (const Case& c : cases) {
    const double v = c.f();
    if (c.tol == 0)
      EXPECT_EQ(v, c.expected) << c.what;
    else
      EXPECT_NEAR(v, c.expected, c.tol * std::max(1.0, std::abs(c.expected))) << c.what;
  }
  // The blends join their neighbours: 4.5 GeV and 75 GeV from below.
  EXPECT_NEAR(sggmpn(4.5 - 1e-9, 2), sggmpn(4.5, 2), 1e-6);
  EXPECT_NEAR(sggmpn(75 - 1e-9, 1), sggmpn(75, 1), 1e-6);
  // The high-energy extrapolation joins the tables at 200000 MeV for both nucleons.
  EXPECT_NEAR(gamhig(200000 - 1e-6, 2, 2), gamhig(200000, 2, 2), 1e-9);
  EXPECT_NEAR(gamhig(200000 - 1e-6, 2, 0), gamhig(200000, 2, 0), 1e-6);
  // Shadowing reduces the nuclear cross section towards fr2phn of it, and the unshadowed value
  // is left behind.
  const double s = sganuc(10.0, 208, 82, true);
  EXPECT_EQ(cmphnu.sgphub, sganuc(10.0, 208, 82, false));
  EXPECT_LT(s, cmphnu.sgphub);
  EXPECT_GT(s, 0.25 * cmphnu.sgphub);
}

TEST_F(Photonuclear, QuasiDeuteronDampingAndNaturalElements) {
  // The damping is continuous where its forms change (20 and 140 MeV).
  for (const double e : {20.0, 140.0})
    EXPECT_NEAR(quadeu(e * (1 - 1e-12), 16, 8), quadeu(e, 16, 8), 1e-9 * quadeu(e, 16, 8)) << e;
  // Oxygen-16 opens above its neutron-separation threshold raised by the pairing energy of
  // the even-Z residual (15.7 + 11/sqrt(15) MeV), with a damping that starts from 0.
  EXPECT_EQ(quadeu(18.4, 16, 8), 0.0);
  EXPECT_GT(quadeu(18.7, 16, 8), 0.0);
  EXPECT_LT(quadeu(18.7, 16, 8), quadeu(19.5, 16, 8));
  // A natural element is the abundance-weighted sum over its isotopes, the deuteron included.
  double sum = 0;
  for (int js = isotop.isondx(1, 8); js <= isotop.isondx(2, 8); ++js)
    sum += isotop.abuiso(js) * quadeu(50, isotop.isomnm(js), 8);
  EXPECT_NEAR(quadeu(50, 0, 8), sum, 1e-12);
  EXPECT_GT(sum, 0.0);
  EXPECT_NEAR(quadeu(10, 0, 1), isotop.abuiso(2) * quadeu(10, 2, 1), 1e-15);
}

TEST_F(Photonuclear, GiantDipoleSourcesAndRecords) {
  // The built-in parametrisation alone: the tabulated curves of the data file set aside.
  gdrdcm.ngdrpn.fill(0);
  // The two isotope slots with their own Lorentzians sit where the isotope order puts
  // vanadium-50 and manganese-55.
  EXPECT_EQ(isotop.isomnm(54), 50);
  EXPECT_EQ(isotop.isoznm(54), 23);
  EXPECT_EQ(isotop.isomnm(60), 55);
  EXPECT_EQ(isotop.isoznm(60), 25);
  EXPECT_EQ(gdr::nislor(60), 2);
  EXPECT_EQ(gdr::iislor(60), gdr::iellor(25));
  EXPECT_EQ(gdr::entry(1).elor, 17.895);
  EXPECT_EQ(gdr::entry(141).xlor, 384.0);

  // Manganese-55: its slot's two Lorentzians, recorded, the quasi-deuteron part subtracted.
  const double e = 17.0;
  const double l1 = 51.4 / (1 + std::pow(e * e - 16.82 * 16.82, 2) / std::pow(e * 4.33, 2));
  const double l2 = 45.2 / (1 + std::pow(e * e - 20.09 * 20.09, 2) / std::pow(e * 4.09, 2));
  EXPECT_NEAR(gdrtot(e, 55, 25), l1 + l2 - quadeu(e, 55, 25), 1e-9);
  EXPECT_EQ(gdrdcm.igdrmt, -2);
  EXPECT_EQ(gdrdcm.fgdrpk(2), 20.09);
  EXPECT_EQ(gdrdcm.fgdrgm(1), 4.33);
  EXPECT_NEAR(gdrtld(e, 55, 25), l1 + l2, 1e-9);
  // Natural manganese: all its abundance carries Lorentzians, so the isotope sum is taken.
  EXPECT_NEAR(gdrtot(e, 0, 25), l1 + l2 - quadeu(e, 55, 25), 1e-9);
  // Natural lead: the element Lorentzian less the element's quasi-deuteron part.
  EXPECT_NEAR(gdrtot(13.48, 0, 82), 602.0 - quadeu(13.48, 0, 82), 1e-9);
  EXPECT_EQ(gdrdcm.igdrmt, -1);
  EXPECT_EQ(gdrdcm.fgdrxp(1), 602.0);
  // Carbon-12: no Lorentzian anywhere, the systematics are recorded with igdrmt 0.
  const double c12 = gdrtot(23.0, 12, 6);
  EXPECT_EQ(gdrdcm.igdrmt, 0);
  EXPECT_GT(gdrdcm.fgdrxp(1), 0.0);
  EXPECT_GT(c12, 0.0);
  // A mass number that is no isotope of the element falls back on the element Lorentzian.
  EXPECT_NEAR(gdrtot(13.48, 190, 82), std::max(0.0, 602.0 - quadeu(13.48, 190, 82)), 1e-9);
  // A photon of no energy and a nucleus without neutrons absorb nothing.
  EXPECT_EQ(gdrtld(0.0, 0, 82), 0.0);
  EXPECT_EQ(gdrtld(10.0, 3, 3), 0.0);
}

// A tabulated curve of 5 points (0.2 MeV apart from 12 MeV) for carbon-12, linear in the
// energy between points, with and without the quasi-deuteron subtraction, and a slot using the
// curve of another.
TEST_F(Photonuclear, GiantDipoleCurveFromThePool) {
  const int js = slot(12, 6), jr = slot(13, 6);
  const float pts[5] = {1.0f, 3.0f, 7.0f, 5.0f, 2.0f};
  gdrdcm.ngdrpn(js) = 5;
  gdrdcm.egdrth(js) = 12.0;
  gdrdcm.igdrpn(js) = static_cast<int>(kSection + 1);
  for (const float p : pts) blnkcm.fset(++next_, p);
  gdrdcm.ngdrpn(jr) = -js;
  const auto curve = [&](double e) {
    const double x = (e - 12.0) / 0.2;
    const int i = static_cast<int>(x);
    return pts[i] + (x - i) * (pts[i + 1] - pts[i]);
  };
  struct Case {
    double e;
    int a;
    bool ltgdrt;
    double expected;
    int igdrmt;
  };
  const Case cases[] = {
      {12.0, 12, false, 1.0, js},           // first point
      {12.3, 12, false, curve(12.3), js},   // between points 2 and 3
      {12.79, 12, false, curve(12.79), js}, // just below the last point
      {12.8, 12, false, 0.0, js + 100000},  // the last point itself
      {11.9, 12, false, 0.0, js + 100000},  // below the curve
      {12.5, 13, false, curve(12.5), js},   // carbon-13 reads carbon-12's curve
      {12.5, 13, true, std::max(0.0, curve(12.5) - quadeu(12.5, 13, 6)), js},
  };
  for (const Case& c : cases) {
    gdrdcm.ltgdrt = c.ltgdrt;
    EXPECT_NEAR(gdrtot(c.e, c.a, 6), c.expected, 1e-6) << c.e << " " << c.a;
    EXPECT_EQ(gdrdcm.igdrmt, c.igdrmt) << c.e << " " << c.a;
  }
  EXPECT_GT(quadeu(12.5, 13, 6), 0.0);
  // The older data never read the curves and record nothing.
  gdrdcm.igdrmt = 12345;
  EXPECT_NE(gdrtld(12.3, 12, 6), curve(12.3));
  EXPECT_EQ(gdrdcm.igdrmt, 12345);
}

TEST_F(Photonuclear, TotalByEnergyRegionWithWeights) {
  phnccm.wquade = 0.5;
  phnccm.wgdelt = 0.25;
  struct Case {
    double egamma; // GeV
    int a, z;
    double qd, gd, de, hi; // unweighted components
  };
  const double e1 = 30, e2 = 500, e3 = 650, e4 = 800;
  const Case cases[] = {
      {0.03, 12, 6, quadeu(e1, 12, 6), gdrtot(e1, 12, 6), 0, 0},
      {0.3, 12, 6, quadeu(300, 12, 6), gdrtot(300, 12, 6), gdelta(300, 12, 6), 0},
      {0.5, 12, 6, quadeu(e2, 12, 6), gdrtot(e2, 12, 6), gdelta(e2, 12, 6), gamhig(e2, 12, 6)},
      {0.65, 0, 6, 0, 0, gdelta(e3, 0, 6), gamhig(e3, 0, 6)},
      {0.8, 12, 6, 0, 0, 0, gamhig(e4, 12, 6)},
      {0.05, 1, 0, 0, 0, 0, 0},
      {0.1, 1, 0, 0, 0, 0, gamhig(100, 1, 0)},
      {0.1, 1, 1, 0, 0, 0, gamhig(100, 1, 1)},
      {0.1, 2, 1,
       62.4 * std::pow(100 - 2.2259, 1.5) / 1e6 +
           0.053 * std::exp(-0.5 * std::pow(150 / 81.37044, 2)),
       0, 0, gamhig(100, 1, 1) + gamhig(100, 1, 0)},
      {0.7, 0, 1, 0, 0, 0,
       gamhig(700, 1, 1) * isotop.abuiso(1) +
           (gamhig(700, 1, 1) + gamhig(700, 1, 0)) * isotop.abuiso(2)},
  };
  for (const Case& c : cases) {
    const double s = xtgnuc(c.egamma, c.a, c.z);
    const double want = 0.5 * c.qd + c.gd + 0.25 * c.de + c.hi;
    EXPECT_NEAR(s, want, 1e-12 * std::max(1.0, want)) << c.egamma << " " << c.a << " " << c.z;
    EXPECT_NEAR(phnccm.squade, 0.5 * c.qd, 1e-12) << c.egamma;
    EXPECT_NEAR(phnccm.sgdelt, 0.25 * c.de, 1e-12) << c.egamma;
    EXPECT_EQ(phnccm.sgamtt, s);
  }
  // The older giant-dipole data when selected.
  gdrdcm.lgdrld = true;
  xtgnuc(0.0135, 0, 82);
  EXPECT_EQ(phnccm.sgdrtt, gdrtld(1000 * 0.0135, 0, 82));
  // A neutron nucleus of more than one nucleon is refused.
  EXPECT_NE(stop_message([] { xtgnuc(0.1, 2, 0); }).find("reason Z=0,A!=1"), std::string::npos);
}

TEST_F(Photonuclear, ThresholdIsWhereTheCrossSectionBeginsOverEveryChannel) {
  // The lowest threshold of a one-isotope material is where its photonuclear cross section
  // begins: nothing 1 keV below it (with the 20 keV margin), a cross section 1 keV above; the
  // START notice names that threshold and its channel (C-12's alphas, Li-6's deuteron, Be-9's
  // and W-183's neutron, Cu-63's proton).
  struct Case {
    int a, z, particle;
    const char* reaction;
    double lo, hi; // MeV, the threshold between
  };
  const Case cases[] = {{12, 6, 6, "(g,a)", 7.3, 7.4},
                        {6, 3, 3, "(g,d)", 1.4, 1.5},
                        {9, 4, 1, "(g,n)", 1.6, 1.7},
                        {183, 74, 1, "(g,n)", 6.1, 6.3},
                        {63, 29, 2, "(g,p)", 6.0, 6.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.z));
    qvzmat.amss(kC12) = c.a;
    qvzmat.ztar(kC12) = c.z;
    qvzmat.mssnum(kC12) = c.a;
    qvzmat.msindx(kC12) = slot(c.a, c.z);
    int particle = 0;
    const double thr = photonuclear_threshold(c.a, c.z, particle);
    EXPECT_EQ(particle, c.particle);
    EXPECT_GT(thr, 1e-3 * c.lo);
    EXPECT_LT(thr, 1e-3 * c.hi);
    double s = 0;
    pphcho(thr + 2e-5 - 1e-6, kC12, s, false);
    EXPECT_EQ(s, 0.0);
    pphcho(thr + 2e-5 + 1e-6, kC12, s, false);
    EXPECT_GT(s, 0.0);
    const Threshold t = material_photonuclear_threshold(kC12);
    EXPECT_EQ(t.a, c.a);
    EXPECT_NEAR(t.mev, 1000 * thr, 1e-9);
    EXPECT_STREQ(t.reaction, c.reaction);
  }
}

TEST_F(Photonuclear, HighEnergyPartAlone) {
  // PHOTONUC WHAT(1) = 2 stores 1: the high-energy part alone, nothing in the giant resonance,
  // quasi-deuteron or Delta region, and at 5 GeV the high-energy part of all four.
  double all = 0, s = 0;
  phnccm.ifphnc(kC12) = 1111;
  pphcho(5.0, kC12, all, false);
  const double high = phnccm.sgamhg;
  EXPECT_GT(high, 0.0);
  phnccm.ifphnc(kC12) = 1;
  pphcho(5.0, kC12, s, false);
  EXPECT_NEAR(s, kAvogmb * 2.0 / 12.0 * high, 1e-12 * s);
  for (const double e : {0.02, 0.1, 0.3}) {
    phnccm.ifphnc(kC12) = 1111;
    pphcho(e, kC12, all, false);
    EXPECT_GT(all, 0.0) << e;
    phnccm.ifphnc(kC12) = 1;
    pphcho(e, kC12, s, false);
    EXPECT_EQ(s, 0.0) << e;
  }
}

TEST_F(Photonuclear, MaterialCrossSectionAboveThresholds) {
  double s = 0;
  // Carbon-12 at 30 MeV: density over atomic weight times the nuclear cross section.
  pphcho(0.03, kC12, s, false);
  EXPECT_NEAR(s, kAvogmb * 2.0 / 12.0 * xtgnuc(0.03, 12, 6), 1e-15);
  EXPECT_GT(s, 0.0);
  // Below its lowest particle-emission threshold (about 7.4 MeV) nothing.
  pphcho(0.005, kC12, s, false);
  EXPECT_EQ(s, 0.0);
  // Option 11: Delta and high energy only, so 30 MeV gives nothing and 300 MeV the Delta.
  phnccm.ifphnc(kC12) = 11;
  pphcho(0.03, kC12, s, false);
  EXPECT_EQ(s, 0.0);
  pphcho(0.3, kC12, s, false);
  EXPECT_NEAR(s, kAvogmb * 2.0 / 12.0 * gdelta(300, 12, 6), 1e-15);
  // Water: the components' partial densities and the natural isotopes of each element.
  phnccm.ifphnc(kWater) = 0;
  pphcho(0.05, kWater, s, false);
  double want = 0;
  for (int c = 1; c <= 2; ++c) {
    const int m = qvzcmp.matnum(c), z = c == 1 ? 1 : 8;
    for (int js = isotop.isondx(1, z); js <= isotop.isondx(2, z); ++js)
      want += qvzcmp.contnt(c) / qvzmat.amss(m) * isotop.abuiso(js) *
              (isotop.isomnm(js) == 1 ? 0.0 : xtgnuc(0.05, isotop.isomnm(js), z));
  }
  EXPECT_NEAR(s, kAvogmb * want, 1e-12 * kAvogmb * want);
  EXPECT_GT(s, 0.0);
  // The black hole and vacuum hold no nuclei.
  for (const int m : {1, 2}) {
    pphcho(1.0, m, s, false);
    EXPECT_EQ(s, 0.0) << m;
  }
}

// One target nucleus (index 1, carbon-12) broken up in the field of the projectile (index 0,
// charge 6): a table of two flat intervals, 10 mb over 0.01-0.02 GeV and 20 mb over
// 0.02-0.04 GeV.
class Dissociation : public Photonuclear {
protected:
  void SetUp() override {
    Photonuclear::SetUp();
    col_ = isotop.is2zwa(slot(12, 6));
    gx_table(12, col_, 0.01f, {{10.0f, 0.02f}, {20.0f, 0.04f}});
    Cmelds& c = cmelds;
    c.leldss = true;
    c.crreld = 1.0;
    c.izelds(0) = 6;
    c.iaelds(1) = 12;
    c.izelds(1) = 6;
    c.izweld(1) = col_;
    c.omedmn(1) = static_cast<double>(0.01f);
  }
  // Integral of sigma ln(wmax/w)/w from w0 to w1 for a flat sigma.
  static double flat(double sigma, double w0, double w1, double wmax) {
    const double l0 = std::log(wmax / w0), l1 = std::log(wmax / w1);
    return sigma * 0.5 * (l0 * l0 - l1 * l1);
  }
  static double k() { return 36 * 0.0145947061583457 / std::numbers::pi; }
  int col_ = 0;
};

TEST_F(Dissociation, PairCrossSectionOverTheTableAndBeyond) {
  const double w0 = 0.01f, w1 = 0.02f, w2 = 0.04f;
  Cmelds& c = cmelds;
  double et = 0;
  // The table reaches wmax: no closing interval, the photonuclear cross section not called.
  c.omedmx(0) = 0.03;
  phnccm.sgamtt = -7;
  const double top = 0.03 * 0.999999999999999;
  double s = xedbzr(1, 0, et);
  EXPECT_NEAR(s, k() * (flat(10, w0, w1, 0.03) + flat(20, w1, top, 0.03)), 1e-12 * s);
  EXPECT_EQ(c.nbzeld(1), 2);
  EXPECT_EQ(c.ebzeld(0, 1), w0);
  EXPECT_EQ(c.ebzeld(2, 1), w2);
  EXPECT_EQ(c.pbzeld(4, 2, 1), k() * 1000);
  EXPECT_EQ(phnccm.sgamtt, -7);
  EXPECT_GT(et, 0.0);
  EXPECT_LT(et, 0.03 * s);

  // Beyond the table: a flat closing interval at the full photonuclear cross section, taken
  // with every component weight 1 and the weights restored afterwards.
  phnccm.wquade = 0;
  phnccm.wgdrtt = 0.5;
  phnccm.wgdelt = 0;
  phnccm.wgamhg = 0.25;
  c.omedmx(0) = 0.1;
  s = xedbzr(1, 0, et);
  const double w3 = 0.1 * 0.999999999999999;
  EXPECT_EQ(c.nbzeld(1), 3);
  EXPECT_EQ(c.ebzeld(3, 1), w3);
  EXPECT_EQ(phnccm.wquade, 0.0);
  EXPECT_EQ(phnccm.wgdrtt, 0.5);
  EXPECT_EQ(phnccm.wgamhg, 0.25);
  phnccm.wquade = phnccm.wgdrtt = phnccm.wgdelt = phnccm.wgamhg = 1;
  const double sig = xtgnuc(w3, 12, 6);
  for (int v = 0; v <= 3; ++v) EXPECT_NEAR(c.pbzeld(v, 3, 1), k() * sig, 1e-12 * k() * sig);
  EXPECT_NEAR(c.pbzeld(4, 3, 1), k() * sig / w2, 1e-12 * k() * sig / w2);
  const double closing = k() * flat(sig, w2, w3, 0.1);
  EXPECT_NEAR(c.xselbz(3, 1), closing, 1e-10 * closing);
  EXPECT_NEAR(s, k() * (flat(10, w0, w1, 0.1) + flat(20, w1, w2, 0.1)) + closing, 1e-10 * s);

  // A lowest energy of interest inside the first interval cuts it there; one within 2e-5 GeV
  // of its start does not.
  c.omedmx(0) = 0.03;
  c.omedmn(1) = 0.015;
  xedbzr(1, 0, et);
  EXPECT_NEAR(c.xselbz(1, 1), k() * flat(10, 0.015, w1, 0.03), 1e-10);
  c.omedmn(1) = w0 + 1e-5;
  xedbzr(1, 0, et);
  EXPECT_NEAR(c.xselbz(1, 1), k() * flat(10, w0, w1, 0.03), 1e-10);
  // Intervals wholly below it are kept with a zero share.
  c.omedmn(1) = 0.025;
  xedbzr(1, 0, et);
  EXPECT_EQ(c.xselbz(1, 1), 0.0);
  EXPECT_EQ(c.ebzeld(1, 1), w1);
  // An empty window returns 0 and leaves the tables as they were.
  c.omedmn(1) = 0.03;
  c.nbzeld(1) = 77;
  EXPECT_EQ(xedbzr(1, 0, et), 0.0);
  EXPECT_EQ(et, 0.0);
  EXPECT_EQ(c.nbzeld(1), 77);
  // The projectile's tables are indexed by its emitter: 1 - i.
  c.iaelds(0) = 12;
  c.izweld(0) = col_;
  c.omedmn(0) = w0;
  c.izelds(3) = 6;
  c.omedmx(3) = 0.03;
  xedbzr(0, 3, et);
  EXPECT_EQ(c.nbzeld(-2), 2);
}

TEST_F(Dissociation, RefusedCalls) {
  cmelds.omedmx(0) = 0.03;
  cmelds.leldss = false;
  double et = 0;
  EXPECT_NE(stop_message([&] { xedbzr(1, 0, et); }).find("reason .NOT.LELDSS"), std::string::npos);
  // Fifty tabulated intervals ending below the highest energy leave no room for the closing
  // one.
  cmelds.leldss = true;
  std::vector<std::pair<float, float>> bins;
  for (int i = 1; i <= 50; ++i) bins.push_back({1.0f, 0.01f + 0.0005f * i});
  gx_table(12, col_, 0.01f, bins);
  cmelds.omedmx(0) = 0.1;
  EXPECT_NE(stop_message([&] { xedbzr(1, 0, et); }).find("MORE THAN 50 INTERVALS FOR PBZELD"),
            std::string::npos);
}

// The material cross section: target dissociation of natural carbon by a proton; only
// carbon-12 has a photoabsorption table (the data file's table of carbon-13 is taken away).
TEST_F(Dissociation, MaterialCrossSectionOfAProton) {
  isotop.ngxbzr(13, isotop.is2zwa(slot(13, 6))) = 0;
  Cmelds& c = cmelds;
  c.lpelds = c.ltelds = true;
  const double m = paprop.am(1);
  double sg = 0;
  xeldis(1, 1.02 * m, kCarbon, sg);
  EXPECT_NEAR(c.crreld, 5.0 / 3.0, 1e-12);
  ASSERT_EQ(c.ntelds, 2);
  EXPECT_EQ(c.iaelds(1), 12);
  EXPECT_EQ(c.omedmn(0), 1e30);
  EXPECT_EQ(c.omedmn(2), 1e30);
  const double n = kAvogmb * qvzmat.rho(kCarbon) / qvzmat.amss(kCarbon);
  EXPECT_NEAR(c.anelds(1), n * isotop.abuiso(slot(12, 6)), 1e-18);
  const double gamma = std::sqrt(1 + 1.02 * 1.02);
  EXPECT_NEAR(c.omedmx(0), std::min((gamma - 1) * m, 0.197327053 * gamma / 0.875), 1e-12);
  double pair = 0;
  for (int w = 1; w <= c.nbzeld(1); ++w) pair += c.xselbz(w, 1);
  EXPECT_EQ(c.nbzeld(1), 3);
  EXPECT_GT(pair, 0.0);
  EXPECT_NEAR(sg, c.anelds(1) * pair, 1e-12 * sg);
  // Without target dissociation, or for a neutral projectile, nothing.
  c.ltelds = false;
  xeldis(1, 1.02 * m, kCarbon, sg);
  EXPECT_EQ(sg, 0.0);
  c.ltelds = true;
  xeldis(8, 1.02 * m, kCarbon, sg);
  EXPECT_EQ(sg, 0.0);
  // Vacuum holds no nuclei.
  xeldis(1, 1.02 * m, 2, sg);
  EXPECT_EQ(sg, 0.0);
  EXPECT_EQ(c.ntelds, 0);
  // The spectrum normalisation at small beta*gamma.
  xeldis(1, 0.1 * m, kCarbon, sg);
  EXPECT_NEAR(c.crreld, 0.4688, 1e-4);
}

} // namespace
} // namespace voran
