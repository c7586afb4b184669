// Set-up of the cosmic-ray source from small spectrum files written here: element ranges, the
// cut-off constant, the window checks, the biasing spectrum, and the normalisation of the
// estimators to the atmospheric shells.
#include "source/gcrspe.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "records/beamcm.hpp"
#include "records/csmcry.hpp"
#include "records/sourcm.hpp"
#include "records/usrbx.hpp"
#include "records/usrsnc.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "source/cosmic_setup.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr double kFourPi = 12.566370614359172;

class CosmicSource : public test::TempDirTest {
protected:
  static void SetUpTestSuite() { test::load_nuclear_data(); }
  void SetUp() override {
    TempDirTest::SetUp();
    csmcry = Csmcry{};
    atnucm = Atnucm{};
    atnuch = Atnuch{};
    crsour = Crsour{};
    sourcm = Sourcm{};
    usrbx.nusrbx = 0;
    usryl.nusryl = 0;
    usrtc.nusrtc = 0;
    usrsnc.nursnc = 0;
    // Element files Z = 1..28: power laws E^-2.75 scaled by Z^-2 on the mode-3 grid.
    for (int iz = 1; iz <= 28; ++iz) {
      std::string s;
      for (int i = 1; i <= 50; ++i) {
        const double e = std::pow(10.0, (i - 1) / 7.0 - 4.0);
        char buf[80];
        std::snprintf(buf, sizeof buf, "%.15e %.15e\n", e, 1e4 / (iz * iz) * std::pow(e, -2.75));
        s += buf;
      }
      char name[16];
      std::snprintf(name, sizeof name, "%02d0000000.spc", iz);
      spit(name, s);
    }
  }
  // An ion run: element word, energy limits 0.1 to 100 GeV per nucleon, emission radius 1e9.
  void ion_card(double what1, double cutoff = 0, double rigidity = 0) {
    chsocm.sdusou = "GCR-IONF";
    const double w[12] = {what1, 1e9, 0.1, 100, 2.0, 1.0, cutoff, rigidity, 0, 0, 0, 0};
    for (int i = 1; i <= 12; ++i) sourcm.whasou(i) = w[i - 1];
  }
  void setup() {
    testing::internal::CaptureStdout();
    try {
      gcrspe_setup();
    } catch (const rt::Stop& st) {
      stdout_ = testing::internal::GetCapturedStdout();
      ADD_FAILURE() << "the set-up stopped: " << st.message << stdout_;
      throw;
    }
    stdout_ = testing::internal::GetCapturedStdout();
  }
  std::string stdout_;
  test::Saved<Csmcry> s1_{csmcry};
  test::Saved<Atnucm> s2_{atnucm};
  test::Saved<Atnuch> s3_{atnuch};
  test::Saved<Crsour> s4_{crsour};
  test::Saved<Sourcm> s5_{sourcm};
  test::Saved<Chsocm> s6_{chsocm};
  test::Saved<Beamcm> s7_{beamcm};
  test::Saved<Usrbx> s8_{usrbx};
  test::Saved<Usryl> s9_{usryl};
  test::Saved<Usrtc> s10_{usrtc};
  test::Saved<Usrsnc> s11_{usrsnc};
  test::Saved<Usrsch> s12_{usrsch};
};

TEST_F(CosmicSource, ElementRangesAndTheSetUpListing) {
  struct Case {
    double what1;
    int izmin, izmax;
  } cases[] = {{2628, 26, 28}, {128, 1, 28}, {30, 1, 28}, {2, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what1);
    csmcry = Csmcry{};
    crsour = Crsour{};
    ion_card(c.what1);
    setup();
    EXPECT_EQ(crsour.izmin, c.izmin);
    EXPECT_EQ(crsour.izmax, c.izmax);
    // Without a GCR-SPE card: unit shells and the centred dipole.
    EXPECT_EQ(atnucm.natmsh, 10000);
    EXPECT_TRUE(csmcry.lgmfld);
    double sum = 0, flux = 0;
    for (int iz = c.izmin; iz <= c.izmax; ++iz) {
      sum += crsour.wzpnsk(iz);
      flux += csmcry.fpinst(iz);
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_NEAR(crsour.fpnskt, flux, 1e-12 * flux);
    // An emission sphere beyond 1 km: the Earth shadows half the directions.
    EXPECT_TRUE(crsour.leshdw);
    EXPECT_NEAR(crsour.fluxst, kFourPi / 2 * flux, 1e-9 * crsour.fluxst);
    EXPECT_DOUBLE_EQ(crsour.fluxpr, 2 / (kFourPi * 1e18));
    // Every self-check prints 1.
    for (std::size_t p = stdout_.find(" SPCHCK:"); p != std::string::npos;
         p = stdout_.find(" SPCHCK:", p + 1))
      EXPECT_NEAR(std::stod(stdout_.substr(p + 8)), 1.0, 1e-6) << stdout_;
    EXPECT_NE(stdout_.find("SPCHCK"), std::string::npos);
  }
  rt::close_all_units();
  const std::string listing = slurp("fort.11");
  for (const char* line : {" *** NASA - O'Neill (Pinsky) flux ***", " *** Z: 26: Flux: ",
                           " *** Fluxst:", " *** for full earth shadowing ***",
                           " *** P: R_Earth=R_Stormer :", " *** Sampling longit.  +/-:"})
    EXPECT_NE(listing.find(line), std::string::npos) << line;
}

TEST_F(CosmicSource, CutOffRigidityFromTheCard) {
  ion_card(2, 2, 14.9);
  setup();
  EXPECT_TRUE(csmcry.lgmgco);
  EXPECT_DOUBLE_EQ(crsour.pcover, 14.9);
  EXPECT_DOUBLE_EQ(csmcry.pearth, 59.6);
  // The dipole gives back the rigidity: pearth = 0.00299792458 eardip / rplant^2.
  EXPECT_NEAR(0.00299792458 * atnucm.eardip / std::pow(csmcry.rplant, 2), 59.6, 1e-9);
  // Without the cut-off the vertical rigidity is 0 and pearth comes from the field.
  csmcry = Csmcry{};
  crsour = Crsour{};
  ion_card(2);
  setup();
  EXPECT_EQ(crsour.pcover, 0);
  EXPECT_NEAR(csmcry.pearth, 0.00299792458 * 3.12e-5 * 637814000, 1e-9);
  EXPECT_NEAR(csmcry.tmxsmp, std::acos(-1.0), 1e-15); // windows are now in radians
}

TEST_F(CosmicSource, WindowThatDisagreesWithItsSolidAngleStops) {
  std::string s;
  const double head[11] = {0, 0, kFourPi, 30, 360, 90, kFourPi, 0, 180, -180, 180};
  for (double v : head) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "LABEL    %.17g\n", v);
    s += buf;
  }
  for (int i = 1; i <= 101; ++i) s += "SHELL    " + std::to_string(i) + " 1.0\n";
  spit("WINDOWS.sur", s);
  // The element files take the date of the card.
  std::filesystem::copy_file("010000000.spc", "01WINDOWS.spc");
  std::filesystem::copy_file("020000000.spc", "02WINDOWS.spc");
  const double what[6] = {101000, 0, 0, 0, 0, 0};
  gcrcrd(what, "WINDOWS");
  ion_card(2);
  std::string message;
  testing::internal::CaptureStdout();
  try {
    gcrspe_setup();
  } catch (const rt::Stop& st) {
    message = st.message;
    EXPECT_NE(st.status, 0);
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(message, " STOP:GCRSPE-DOSCRN-DOCHCK");
}

TEST_F(CosmicSource, BiasingSpectrumParts) {
  struct Case {
    double gammas, eknsam;
    double asint1;
  } cases[] = {{0, 10, 0}, {2, 1000, 1}, {2, 0.05, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gammas);
    csmcry = Csmcry{};
    crsour = Crsour{};
    ion_card(1);
    sourcm.whasou(5) = c.gammas;
    sourcm.whasou(6) = c.eknsam;
    setup();
    EXPECT_EQ(crsour.asint1, c.asint1);
    EXPECT_EQ(crsour.asint1 + crsour.asint2, 1.0);
  }
  // Mixed: the two parts add up to 1 and the densities meet at the transition.
  ion_card(1);
  sourcm.whasou(6) = 3.0;
  csmcry = Csmcry{};
  crsour = Crsour{};
  setup();
  EXPECT_NEAR(crsour.asint1 + crsour.asint2, 1.0, 1e-14);
  EXPECT_NEAR(crsour.asnorm * std::pow(3.0, -2.0), crsour.bsnorm / 3.0, 1e-14);
}

TEST_F(CosmicSource, CardFaultsStop) {
  struct Case {
    const char* name;
    const char* sdum;
    int field;
    double value;
  } cases[] = {
      {"unknown word", "GCR-SPEC", 0, 0},
      {"empty element range", "GCR-IONF", 1, 2705},
      {"non-positive minimum energy", "GCR-IONF", 3, 0},
      {"maximum below minimum", "GCR-IONF", 4, 0.05},
      {"single energy in a solar mode", "SPE-2003", 4, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    csmcry = Csmcry{};
    crsour = Crsour{};
    ion_card(2);
    chsocm.sdusou = c.sdum;
    if (c.field > 0) sourcm.whasou(c.field) = c.value;
    testing::internal::CaptureStdout();
    EXPECT_THROW(gcrspe_setup(), rt::Stop);
    testing::internal::GetCapturedStdout();
  }
}

TEST_F(CosmicSource, EstimatorsFollowTheShells) {
  struct Case {
    const char* name;
    double what1; // GCR-SPE WHAT(1)
  } cases[] = {{"10000 unit shells", 10000000}, {"101 built-in shells", 101000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    csmcry = Csmcry{};
    crsour = Crsour{};
    const double what[6] = {c.what1, 0, 0, 0, 0, 0};
    gcrcrd(what, "");
    usrbx.nusrbx = 1;
    usrbx.ausbdx(1) = 2;
    usrbx.nr2usx(1) = 5;
    usryl.nusryl = 1;
    usryl.usnryl(1) = 1;
    usryl.nr2uyl(1) = 0;
    usrtc.nusrtc = 2;
    usrtc.vusrtc(1) = 1;
    usrtc.nrustc(1) = 101;
    usrtc.vusrtc(2) = 1;
    usrtc.nrustc(2) = 7;
    usrsnc.nursnc = 2;
    usrsnc.vursnc(1) = 3;
    usrsnc.nrursn(1) = 7;
    usrsch.tiursn(1) = "AllAtmo";
    usrsnc.vursnc(2) = 3;
    usrsnc.nrursn(2) = 7;
    usrsch.tiursn(2) = "Layer7";
    ion_card(2);
    setup();
    const double f = crsour.fluxpr / crsour.fluxst;
    EXPECT_DOUBLE_EQ(csmcry.crbnnr, f);
    EXPECT_DOUBLE_EQ(usryl.usnryl(1), f);      // region 0 is no shell
    EXPECT_DOUBLE_EQ(usrtc.vusrtc(1), f);      // shell 101 has no layer below it
    EXPECT_DOUBLE_EQ(usrsnc.vursnc(1), 3 * f); // the whole atmosphere keeps its volume
    if (atnucm.natmsh > 201) {
      EXPECT_DOUBLE_EQ(usrbx.ausbdx(1), 2 * f);
      EXPECT_DOUBLE_EQ(usrtc.vusrtc(2), f);
      EXPECT_DOUBLE_EQ(usrsnc.vursnc(2), 3 * f);
    } else {
      EXPECT_DOUBLE_EQ(usrbx.ausbdx(1), 2 * f * csmcry.srscrn(5));
      const double r7 = builtin_shell_radius(101, 7), r8 = builtin_shell_radius(101, 8);
      const double layer = kFourPi * (r7 * r7 * r7 - r8 * r8 * r8) / 3;
      EXPECT_NEAR(usrtc.vusrtc(2) / (f * layer), 1.0, 1e-12);
      EXPECT_NEAR(usrsnc.vursnc(2) / (3 * f * layer), 1.0, 1e-12);
    }
  }
  // NO-NORM leaves every estimator as it was.
  csmcry = Csmcry{};
  crsour = Crsour{};
  const double what[6] = {101000, 0, 0, 0, 0, 0};
  gcrcrd(what, "NO-NORM");
  std::filesystem::copy_file("010000000.spc", "01NO-NORM.spc");
  std::filesystem::copy_file("020000000.spc", "02NO-NORM.spc");
  usrbx.ausbdx(1) = 2;
  ion_card(2);
  setup();
  EXPECT_EQ(usrbx.ausbdx(1), 2);
  EXPECT_EQ(csmcry.crbnnr, 1);
}

} // namespace
} // namespace voran
