#include "optical/optical_properties.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "input/checks_support.hpp"
#include "optical/optical_constants.hpp"
#include "records/iounit.hpp"
#include "records/opphcm.hpp"
#include "records/qvzmat.hpp"

namespace voran {
namespace {

using optc::kClight;
using optc::kTwoPiC;

constexpr int kMat = 5; // the material the tests give optical properties

double omega(double wv) { return kTwoPiC / wv; }

class OpticalProperties : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    reset_optical_defaults();
    qvzmat.nmat = 6;
  }
  // The start-up values of the optical record, as the defaults set them.
  static void reset_optical_defaults() {
    Opphcm& o = opphcm;
    o = Opphcm{};
    o.lwvopp.fill(true);
    o.wvmnop.fill(2.5e-5);
    o.wvcnop.fill(5.89e-5);
    o.wvmxop.fill(6e-5);
    o.ommnop.fill(3139419278848088.5);
    o.omcnop.fill(3198050199166134.5);
    o.ommxop.fill(7534606269235412.0);
    o.emncer.fill(2.0664040668644147e-9);
    o.emxcer.fill(4.9593697604745835e-9);
    o.rmxcer.fill(-1);
    o.escint.fill(-1);
    o.sscint.fill(-1);
    for (int m = 1; m <= dimpar::mxxmdf; ++m) o.opphpr(1, m) = 1;
    o.wvmnsn = 2.5e-6;
    o.wvcnsn = 5.89e-5;
    o.wvmxsn = 0.0006000000000000001;
    o.ommnsn = 313941927884808.8;
    o.omcnsn = 3198050199166134.5;
    o.ommxsn = 7.534606269235411e16;
    o.opsnmx = 1;
    o.opsnpr(1) = 1;
    o.lwvops = true;
  }
  // Gives material kMat the properties: index n0 with derivatives, absorption, diffusion.
  static void give(double n0, double absorption, double diffusion, bool wavelength = true) {
    Opphcm& o = opphcm;
    o.lopprp(kMat) = true;
    o.lwvopp(kMat) = wavelength;
    o.opphpr(1, kMat) = n0;
    o.opphpr(2, kMat) = absorption;
    o.opphpr(3, kMat) = diffusion;
  }
  test::Saved<Opphcm> opphcm_{opphcm};
  test::Saved<Qvzmat> qvzmat_{qvzmat};
};

struct Props {
  double sigmab, sigmdf, rfindx, vgroup;
};
Props props(double wv, int m) {
  Props p{};
  cmoppr(omega(wv), wv, m, p.sigmab, p.sigmdf, p.rfindx, p.vgroup);
  return p;
}

TEST_F(OpticalProperties, BlackMaterialsAbsorbWithinAFewWavelengths) {
  give(1.5, 0.1, 0.2);
  const double wv = 4e-5;
  // Black hole, a material without optical data, and wavelengths outside the window.
  for (const auto& [m, w] :
       {std::pair{1, wv}, std::pair{kMat + 1, wv}, std::pair{kMat, 2e-5}, std::pair{kMat, 7e-5}}) {
    const Props p = props(w, m);
    EXPECT_DOUBLE_EQ(p.sigmab, 0.5 / w) << m << ' ' << w;
    EXPECT_EQ(p.sigmdf, 0.0);
    EXPECT_EQ(p.rfindx, 1.0);
    EXPECT_EQ(p.vgroup, kClight);
  }
  const Props vac = props(wv, 2);
  EXPECT_EQ(vac.sigmab, 0.0);
  EXPECT_EQ(vac.sigmdf, 0.0);
  EXPECT_EQ(vac.rfindx, 1.0);
  // Inside the window the material's own values; a constant index gives the phase velocity.
  const Props in = props(opphcm.wvcnop(kMat), kMat);
  EXPECT_DOUBLE_EQ(in.rfindx, 1.5);
  EXPECT_DOUBLE_EQ(in.sigmab, 0.1);
  EXPECT_DOUBLE_EQ(in.vgroup, kClight / 1.5);
}

TEST_F(OpticalProperties, MetalReportsItsMarkerIndex) {
  give(1.0, 0.0, 0.7);
  opphcm.lopmtl(kMat) = true;
  const double wv = opphcm.wvcnop(kMat);
  const Props p = props(wv, kMat);
  EXPECT_EQ(p.rfindx, -2e15);
  EXPECT_DOUBLE_EQ(p.sigmab, 0.5 / wv);
  EXPECT_DOUBLE_EQ(p.sigmdf, 0.7); // the probability of entering, without the omega^4 factor
  EXPECT_EQ(p.vgroup, kClight);
  // Outside the window a metal lets nothing in.
  EXPECT_EQ(foptpr(3, 5.9e-5 * 1.0001, omega(5.9e-5 * 1.0001), kMat), 0.7);
  opphcm.wvmxop(kMat) = 5.9e-5;
  EXPECT_EQ(foptpr(3, 5.95e-5, omega(5.95e-5), kMat), 0.0);
}

TEST_F(OpticalProperties, RayleighDiffusionGrowsAsOmegaToTheFourth) {
  // A frequency parametrisation with a linear term: at omega = 2 omega_c the Taylor value
  // is multiplied by 16.
  give(1.3, 0.0, 0.02, false);
  opphcm.opphpr(6, kMat) = 0.01; // first derivative of the diffusion coefficient
  opphcm.ommxop(kMat) = 3 * opphcm.omcnop(kMat);
  const double om = 2 * opphcm.omcnop(kMat);
  const double taylor = 0.02 + 0.01 * 1.0; // x = 1
  EXPECT_NEAR(foptpr(3, kTwoPiC / om, om, kMat), 16 * taylor, 1e-15);
  // The same in a wavelength parametrisation, at half the central wavelength (x = -0.5).
  give(1.3, 0.0, 0.02, true);
  opphcm.wvmnop(kMat) = 0.25 * opphcm.wvcnop(kMat);
  const double wv = 0.5 * opphcm.wvcnop(kMat);
  EXPECT_NEAR(foptpr(3, wv, omega(wv), kMat), 16 * (0.02 - 0.005), 1e-14);
}

TEST_F(OpticalProperties, GroupVelocityFollowsTheDispersion) {
  // n(x) = 1.5 + 0.1 x in wavelength: omega dn/domega = -(1 + x) dn/dx.
  give(1.5, 0.0, 0.0, true);
  opphcm.opphpr(4, kMat) = 0.1;
  opphcm.wvmxop(kMat) = 1.5 * opphcm.wvcnop(kMat);
  const double wv = 1.2 * opphcm.wvcnop(kMat);
  const double x = 0.2, n = 1.5 + 0.1 * x, f = -(1 + x) * 0.1;
  EXPECT_NEAR(foptvg(wv, omega(wv), kMat), kClight / (n + f), 1e-4);
  // In frequency the sign of the correction turns.
  give(1.5, 0.0, 0.0, false);
  opphcm.opphpr(4, kMat) = 0.1;
  const double om = 1.2 * opphcm.omcnop(kMat);
  EXPECT_NEAR(foptvg(kTwoPiC / om, om, kMat), kClight / (n + (1 + x) * 0.1), 1e-4);
  // Outside the window: c.
  EXPECT_EQ(foptvg(kTwoPiC / (3 * om), 3 * om, kMat), kClight);
}

TEST_F(OpticalProperties, SensitivityWindowAndPolynomial) {
  Opphcm& o = opphcm;
  EXPECT_EQ(foptsn(1e-6, omega(1e-6)), 0.0);         // below the window
  EXPECT_EQ(foptsn(o.wvcnsn, omega(o.wvcnsn)), 1.0); // the centre
  o.opsnpr(2) = 0.5;                                 // linear in wavelength
  const double wv = 1.5 * o.wvcnsn;
  EXPECT_NEAR(foptsn(wv, omega(wv)), 1.25, 1e-14);
  // The user's efficiency (default: opsnmx inside the window).
  o.opsnpr(1) = -100;
  o.opsnmx = 0.3;
  EXPECT_EQ(foptsn(wv, omega(wv)), 0.3);
}

TEST_F(OpticalProperties, LargestIndexOfConstantIndicesSwitchesCherenkov) {
  struct Case {
    double n;
    bool on;
  };
  for (const Case c : {Case{1.0, false}, Case{1.000000000000002, true}, Case{1.33, true}}) {
    give(c.n, 0, 0);
    opphcm.lcrnkv(kMat) = true;
    EXPECT_EQ(rfndmx(kMat), c.n);
    EXPECT_EQ(opphcm.lcrnkv(kMat), c.on) << c.n;
  }
}

TEST_F(OpticalProperties, LargestIndexWidensTheWindowAndFindsTheMaximum) {
  Opphcm& o = opphcm;
  // A quadratic index with its vertex inside the Cherenkov range (x from -0.58 to 0.02):
  // n = 1.5 - 0.1 x - 0.5 x^2 / 2, vertex x = -0.2.
  give(1.5, 0, 0);
  o.lcrnkv(kMat) = true;
  o.opphpr(4, kMat) = -0.1;
  o.opphpr(7, kMat) = -0.5;
  o.wvmnop(kMat) = 5e-5;
  o.wvmxop(kMat) = 5.5e-5;
  const double n = rfndmx(kMat);
  EXPECT_NEAR(n, 1.5 + 0.1 * 0.2 - 0.25 * 0.04, 1e-15);
  EXPECT_TRUE(o.lcrnkv(kMat));
  // The window now holds the Cherenkov range.
  EXPECT_NEAR(o.wvmnop(kMat), kTwoPiC / (o.emxcer(kMat) * optc::kGevomg), 1e-18);
  EXPECT_NEAR(o.wvmxop(kMat), kTwoPiC / (o.emncer(kMat) * optc::kGevomg), 1e-18);
  // A cubic index: the largest of the ends and the interior maximum.
  give(1.5, 0, 0);
  o.opphpr(4, kMat) = 0.0;
  o.opphpr(7, kMat) = 0.0;
  o.opphpr(10, kMat) = 0.6; // n = 1.5 + 0.1 x^3: largest at the upper end
  const double x2 = (o.wvmxop(kMat) - o.wvcnop(kMat)) / o.wvcnop(kMat);
  EXPECT_NEAR(rfndmx(kMat), 1.5 + 0.1 * x2 * x2 * x2, 1e-14);
}

TEST_F(OpticalProperties, ScintillationFractionsAtStart) {
  Opphcm& o = opphcm;
  struct Case {
    double f1, f2, f3;
    bool stops;
  };
  for (const Case c : {Case{0.5, 0.25, 0.25, true}, Case{0.5, 0.25, 0.2, false}}) {
    for (int j = 1; j <= 3; ++j) o.escint(j, kMat) = 3e-9;
    o.fscint(1, kMat) = c.f1;
    o.fscint(2, kMat) = c.f2;
    o.fscint(3, kMat) = c.f3;
    const test::Outcome out = test::run([] { stopph(); });
    EXPECT_EQ(out.stopped, c.stops) << c.f3;
    if (c.stops) {
      EXPECT_NE(out.status, 0);
      EXPECT_NE(slurp("fort.11").find(" Abort called from STOPPH reason FSCTOT>1 Run stopped!"),
                std::string::npos);
    }
  }
  // A fraction of a line without energy is cleared before the sum.
  o.fscint(3, kMat) = 0.6;
  o.escint(3, kMat) = 0;
  o.lscntl(kMat) = true;
  EXPECT_FALSE(test::run([] { stopph(); }).stopped);
  EXPECT_EQ(o.fscint(3, kMat), 0.0);
  EXPECT_TRUE(o.lopphp(kMat));
  EXPECT_FALSE(o.lopphp(kMat + 1));
}

} // namespace
} // namespace voran
