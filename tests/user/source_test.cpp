// The linked user source: beamlets read from "../sobp.dat" and sampled one per history.
#include "user/source.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "nuclear/heavy_ions.hpp"
#include "particles/particles.hpp"
#include "records/beamcm.hpp"
#include "records/beamlt.hpp"
#include "records/paprop.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/sourcm.hpp"
#include "records/sumcou.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// Runs in a subdirectory "run" of the temporary directory, so that "../sobp.dat" is a file of
// the test's own.
class BeamletSource : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::filesystem::create_directory(dir_ / "run");
    std::filesystem::current_path(dir_ / "run");
    reset_particle_tables();
    derive_particle_properties();
    beamlt.lfirst = true;
    beamlt.nweight = 0;
    qvzstk.npqvza = 0;
    qvzstk.nparma = 0;
    sourcm.tkesum = 0;
    sumcou.weipri = 0;
    beamcm.ijbeam = 1;
    beamcm.dpbeam = 0;
    beamcm.zbeam = -5;
  }
  void TearDown() override {
    beamlt.lfirst = true;
    reset_particle_tables();
    TempDirTest::TearDown();
  }
  static void beamlets(const std::string& text) { spit("../sobp.dat", text); }
  // The message of the error stop of the first call, empty when it returns.
  static std::string stop_message() {
    testing::internal::CaptureStdout();
    std::string msg;
    try {
      int nomore = 5;
      source(nomore);
    } catch (const rt::Stop& s) {
      EXPECT_NE(s.status, rt::kExitOk);
      msg = s.message.empty() ? "(empty)" : s.message;
    }
    testing::internal::GetCapturedStdout();
    return msg;
  }
  test::Saved<Beamcm> b_{beamcm};
  test::Saved<Qvzstk> q_{qvzstk};
  test::Saved<Sourcm> s_{sourcm};
  test::Saved<Sumcou> u_{sumcou};
};

TEST_F(BeamletSource, OneBeamletGivesEveryPrimaryItsSpotEnergyAndWeight) {
  // Energy 0.0125 (x 12 = 0.15 GeV), centre (1.5, -2), FWHM 0, 2500 particles.
  beamlets("    0.0125    1.5000   -2.0000    0.00002.5000E+03\n");
  const double mp = paprop.am(1);
  double tkesum = 0;
  for (int h = 1; h <= 3; ++h) {
    int nomore = 5;
    source(nomore);
    EXPECT_EQ(nomore, 0);
    ASSERT_EQ(qvzstk.npqvza, h);
    EXPECT_EQ(qvzstk.iloqvz(h), 1);
    EXPECT_EQ(qvzstk.wtqvz(h), 2500.0);
    EXPECT_EQ(qvzstk.xqvz(h), 1.5);
    EXPECT_EQ(qvzstk.yqvz(h), -2.0);
    EXPECT_EQ(qvzstk.zqvz(h), -5.0);
    EXPECT_EQ(qvzstk.tzqvz(h), 1.0);
    EXPECT_NEAR(qvzstk.tkeqvz(h), 0.15, 1e-12);
    EXPECT_NEAR(qvzstk.pmoqvz(h), std::sqrt(0.15 * (0.15 + 2 * mp)), 1e-12);
    EXPECT_EQ(qvzstk.ispark(11, h), h);
    EXPECT_EQ(qvzstk.numpar(h), h);
    tkesum += (qvzstk.tkeqvz(h) + paprop.amdisc(1)) * 2500;
  }
  EXPECT_EQ(beamlt.nweight, 1);
  EXPECT_EQ(sumcou.weipri, 7500.0);
  EXPECT_NEAR(sourcm.tkesum, tkesum, 1e-9);
  EXPECT_TRUE(sourcm.lussrc);
  EXPECT_EQ((std::array{beamcm.xbeam, beamcm.ybeam, beamcm.xspot}), (std::array{1.5, -2.0, 0.0}));

  // The first-call messages, once and in order.
  rt::close_all_units();
  const std::string listing = slurp("fort.11");
  std::size_t at = 0;
  for (const char* m :
       {"QT SOURCE_SAM4 INVOKED", "QT SOURCE ZPOS fixed to", "QT SOURCE beamlets found:",
        "QT SOURCE Particle sum (float) :", "QT SOURCE TODO: particle sum is not exact.",
        "QT SOURCE GAUSSIAN: FALSE"}) {
    const std::size_t p = listing.find(m, at);
    ASSERT_NE(p, std::string::npos) << m << "\n" << listing;
    at = p;
  }
  EXPECT_EQ(listing.find("QT SOURCE_SAM4 INVOKED", listing.find("QT SOURCE_SAM4 INVOKED") + 1),
            std::string::npos);
}

// A number without a decimal point is taken as written, as on the geometry's cards: no
// decimals are implied ("2" is 2 cm, not 0.0002).
TEST_F(BeamletSource, NumbersWithoutPointsAreTakenAsWritten) {
  beamlets("         1         2        -3         0       100\n");
  int nomore = 5;
  source(nomore);
  ASSERT_EQ(qvzstk.npqvza, 1);
  EXPECT_EQ(qvzstk.xqvz(1), 2.0);
  EXPECT_EQ(qvzstk.yqvz(1), -3.0);
  EXPECT_EQ(qvzstk.wtqvz(1), 100.0);
  EXPECT_NEAR(qvzstk.tkeqvz(1), 12.0, 1e-12);
  EXPECT_EQ(beamlt.wsum, 100.0);
}

TEST_F(BeamletSource, SpotWidthIsAGaussianOfTheFwhm) {
  beamlets("    0.0100    0.0000    0.0000    2.35481.0000E+00\n"
           "    0.0100    0.0000    0.0000    2.35483.0000E+00\n");
  double sx = 0, sxx = 0;
  const int n = 4000;
  for (int h = 0; h < n; ++h) {
    int nomore;
    source(nomore);
    const double x = qvzstk.xqvz(qvzstk.npqvza);
    sx += x;
    sxx += x * x;
    qvzstk.npqvza = 0;
  }
  EXPECT_NEAR(sx / n, 0.0, 0.06);
  EXPECT_NEAR(std::sqrt(sxx / n), 1.0, 0.05);
  // Beamlets are drawn with equal probability: the mean weight is wsum / nweight.
  EXPECT_NEAR(sumcou.weipri / n, 2.0, 0.1);
}

TEST_F(BeamletSource, BadBeamletFilesStopWithAClearMessage) {
  struct Case {
    const char* what;
    const char* text; // nullptr: no file
    const char* message;
  };
  const Case cases[] = {
      {"missing file", nullptr, "cannot be opened"},
      {"empty file", "", "no beamlet line"},
      {"unreadable line", "    0.0100    0.0000    abc       1.00001.0000E+00\n",
       "line 1 cannot be read"},
      {"negative energy", "   -0.0100    0.0000    0.0000    1.00001.0000E+00\n",
       "negative energy"},
      // A NaN or an infinity is refused before a range test compares it (which would trap).
      {"NaN energy", "       nan    0.0000    0.0000    1.00001.0000E+00\n",
       "line 1 holds a number that is not finite"},
      {"NaN weight", "    0.0100    0.0000    0.0000    1.0000       nan\n",
       "line 1 holds a number that is not finite"},
      {"infinite position", "    0.0100      -inf    0.0000    1.00001.0000E+00\n",
       "line 1 holds a number that is not finite"},
      {"NaN width", "    0.0100    0.0000    0.0000       NaN1.0000E+00\n",
       "line 1 holds a number that is not finite"},
      // Fields read with their blanks dropped: two numbers in one field, or one across an edge.
      {"two numbers in a field", "    0.0100    0.0000  0.0  5.0    1.00001.0000E+00\n",
       "line 1: field 3 (columns 21-30) holds two words, \"0.0  5.0\""},
      {"number across an edge", "    0.0100    0.0000       0.00   1.00001.0000E+00\n",
       "line 1: a number runs from column 30 into column 31, across the edge of field 3"},
      // A sixth field would be lost: the line must end within its five fields of 10 columns.
      {"line beyond 50 columns",
       "    0.0100    0.0000    0.0000    1.00001.0000E+00\n"
       "    0.0100    0.0000    0.0000    1.00001.0000E+00    2.0000\n",
       "line 2 holds characters up to column 60; a beamlet is read in its first 50 columns"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("../sobp.dat");
    if (c.text) beamlets(c.text);
    beamlt.lfirst = true;
    qvzstk.npqvza = 0;
    const std::string msg = stop_message();
    EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg;
    EXPECT_NE(msg.find("../sobp.dat"), std::string::npos) << c.what << ": " << msg;
    EXPECT_EQ(qvzstk.npqvza, 0) << c.what;
    rt::close_all_units();
  }
}

TEST_F(BeamletSource, TableHoldsAtMostItsLimitOfBeamlets) {
  std::string line = "    0.0100    0.0000    0.0000    1.00001.0000E+00\n";
  std::string text;
  for (int i = 0; i < Beamlt::mxbeam; ++i) text += line;
  beamlets(text);
  EXPECT_EQ(stop_message(), "");
  EXPECT_EQ(beamlt.nweight, Beamlt::mxbeam);

  rt::close_all_units();
  beamlets(text + line);
  beamlt.lfirst = true;
  const std::string msg = stop_message();
  EXPECT_NE(msg.find("65000"), std::string::npos) << msg;
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find("QT SOURCE ERROR: too many beamlets"), std::string::npos);
}

// An isotope beam: every primary is the nucleus of HI-PROPE at rest at the sampled spot, in the
// form the transport loop decays (identifier, table index as -igroup, minus the half-life, mass
// excess in GeV), whatever the beamlet energy; it brings no kinetic energy into the run, and
// with event-by-event decays its age comes from the irradiation profile.
TEST_F(BeamletSource, IsotopeBeamStartsTheNucleusAtRest) {
  test::Saved<Ioiocm> io{ioiocm};
  test::Saved<Rdcycm> rd{rdcycm};
  test::load_nuclear_data();
  beamlets("    0.0125    1.5000   -2.0000    0.00002.5000E+03\n");
  beamcm.ijbeam = -2;
  beamcm.lrdbea = true;
  ioiocm.iproa = 60;
  ioiocm.iproz = 27;
  ioiocm.iprom = 0;
  int index = 0, jspin = 0, jpar = 0;
  double t12 = 0, excess = 0;
  int ia = 60, iz = 27, is = 0;
  ismrch(ia, iz, is, index, t12, excess, jspin, jpar);
  ASSERT_GE(index, 1);
  // 5.2714 years, and the mass excess of 60-Co, -61.6504 MeV.
  ASSERT_NEAR(t12, 5.2714 * 3.15576e7, 2e4);
  ASSERT_DOUBLE_EQ(excess, -61.6504);

  struct Case {
    bool lardcy;
    double age_hi;
  };
  for (const Case c : {Case{false, 0}, Case{true, 100}}) {
    rdcycm = Rdcycm{};
    rdcycm.lardcy = c.lardcy;
    rdcycm.nirrdt = 1;
    rdcycm.tirrdt(1) = 100;
    rdcycm.cirrdt(1) = 100;
    qvzstk.npqvza = 0;
    sourcm.tkesum = 0;
    double agemax = 0;
    for (int h = 1; h <= 50; ++h) {
      qvzstk.agestk(h) = 7; // left over from an earlier history
      qvzstk.igroup(h) = 3;
      int nomore = 5;
      source(nomore);
      EXPECT_EQ(nomore, 0);
      ASSERT_EQ(qvzstk.npqvza, h);
      EXPECT_TRUE(qvzstk.lraddc(h));
      EXPECT_EQ(qvzstk.iloqvz(h), 6000 + 2700000);
      EXPECT_EQ(qvzstk.igroup(h), -index);
      EXPECT_EQ(qvzstk.tkeqvz(h), -t12);
      EXPECT_DOUBLE_EQ(qvzstk.pmoqvz(h), -0.0616504);
      EXPECT_GE(qvzstk.agestk(h), 0.0);
      EXPECT_LE(qvzstk.agestk(h), c.age_hi);
      agemax = std::max(agemax, qvzstk.agestk(h));
      EXPECT_EQ(qvzstk.wtqvz(h), 2500.0);
      EXPECT_EQ((std::array{qvzstk.xqvz(h), qvzstk.yqvz(h), qvzstk.zqvz(h)}),
                (std::array{1.5, -2.0, -5.0}));
    }
    EXPECT_EQ(beamcm.ijhion, 2700000 + 6000 + 30);
    EXPECT_EQ(sourcm.tkesum, 0.0) << "a nucleus at rest brings no kinetic energy";
    if (c.lardcy) {
      EXPECT_GT(agemax, 50); // the ages spread over the interval
    }
  }
}

} // namespace
} // namespace voran
