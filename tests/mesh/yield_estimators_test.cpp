// The yield estimators: the variable codes of the USRYIELD card and their conversion to
// radians, the reference collision, the scoring of crossings and interaction products in the
// two variables, the Jacobian of the invariant cross section, and the result files with their
// widths in solid angle.
#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "records/cexpck.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "scoring/estimator_support.hpp"
#include "scoring/result_records.hpp"
#include "scoring/scoring_dispatch.hpp"
#include "scoring/yield_estimators.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using test::drain;
using ::testing::HasSubstr;
constexpr double kPi = std::numbers::pi;

class YieldEstimators : public test::EstimatorTest {
protected:
  void SetUp() override {
    test::load_nuclear_data();
    EstimatorTest::SetUp();
    usryl = Usryl{};
    usych = Usych{};
    uylsav = Uylsav{};
    beamcm.ijbeam = 1;
    beamcm.ubeam = 0;
    beamcm.vbeam = 0;
    beamcm.wbeam = 1;
    paprop.am(1) = 0.93827208816;
    paprop.am(24) = 0.497611;
  }
  static void yld(test::Card w, const std::string& sdum = "") { card(usryld, w, sdum); }
  static double cell(int n, int b) { return blnkcm.dget(usryl.kbusyl(n) + b); }
  // A particle crossing from region 1 into region 2 along (u, v, w).
  static void cross(int ij, double e, double u, double v, double w, double weight = 1) {
    const double m = paprop.am(ij);
    usrscy(ij, 0, 0, 0, u, v, w, 1, 2, weight, 20, 2, e, std::sqrt(e * (e + 2 * m)));
  }
  test::Saved<Usryl> y1_{usryl};
  test::Saved<Usych> y2_{usych};
  test::Saved<Uylsav> y3_{uylsav};
  test::Saved<Paprop> y4_{paprop};
};

TEST_F(YieldEstimators, VariableCodesAndDefaults) {
  yld({2524, 0, 0, 1, 2, 0}, "Degrees");
  yld({90, 0, 0, 180, 45, 2}, "&");
  yld({}, "Products");
  yld({}, "&");
  yld({95, 0, 0, 1, 2, 0}, "Pseudo");
  yld({5, -5, 10, 0, 0, 0}, "&");
  yld({}, "BEAMDEF");
  usyset();
  const Usryl& y = usryl;
  EXPECT_EQ(y.itusyl(1), 1514);
  EXPECT_EQ(y.ieusyl(1), 14);
  EXPECT_EQ(y.iausyl(1), 15);
  EXPECT_DOUBLE_EQ(y.eylhgh(1), kPi / 2) << "first range in radians";
  EXPECT_DOUBLE_EQ(y.aylhgh(1), kPi) << "second range in radians";
  EXPECT_DOUBLE_EQ(y.ayllow(1), kPi / 4);
  EXPECT_EQ(y.neylbn(1), 50);
  EXPECT_EQ(y.nr1uyl(2), -1);
  EXPECT_EQ(y.nr2uyl(2), -2);
  EXPECT_TRUE(y.lscuyl) << "an estimator without regions counts interaction products";
  EXPECT_EQ(y.ieusyl(2), 1);
  EXPECT_DOUBLE_EQ(y.eylhgh(2), 10) << "from 0 to the beam momentum";
  EXPECT_EQ(y.ieusyl(3), 5) << "pseudorapidity is binned linearly";
  EXPECT_EQ(y.jtusyl, 1);
  EXPECT_EQ(y.ijusyl, 1);
  EXPECT_DOUBLE_EQ(y.pusryl, 10);
  const double mp = paprop.am(1);
  EXPECT_NEAR(y.sqsuyl, std::sqrt(2 * mp * mp + 2 * mp * std::sqrt(100 + mp * mp)), 1e-12);
  EXPECT_NEAR(y.pcmuyl, std::sqrt(y.sqsuyl * y.sqsuyl / 4 - mp * mp), 1e-9);
  EXPECT_NEAR(y.wcmuyl, 1, 1e-12);
  EXPECT_EQ(y.kbusyl(2), y.kbusyl(1) + 50);

  int status = 0;
  stop_of([] { yld({3805, 0, 0, 0, 0, 0}, "Bad"); }, status);
  EXPECT_NE(status, 0);
  EXPECT_THAT(drain(15), HasSubstr("variable code     38 is not one of 1 to 37"));

  // A pseudorapidity without limits has bins of no width.
  usryl = Usryl{};
  yld({5, 0, 0, 1, 2, 0}, "NoRange");
  yld({}, "&");
  stop_of([] { usyset(); }, status);
  EXPECT_NE(status, 0);
  EXPECT_THAT(drain(15), HasSubstr("USRYIELD estimator n.    1 \"NoRange   \": equal "
                                   "first-variable limits"));
}

TEST_F(YieldEstimators, CrossingsInTheFirstVariableWithinTheSecond) {
  yld({1, 0, 0, 1, 2, 0}, "Energy");
  yld({4, 0, 4, 2, 0, 1}, "&"); // E in 0..4 GeV, 4 bins; E between 0 and 2
  yld({-1, 0, 0, 1, 2, 0}, "Log");
  yld({10, 0.001, 4, 100, 0, 1}, "&");
  yld({101, 12, 0, 1, 2, 0}, "KaonLong");
  yld({4, 0, 4, 100, 0, 1}, "&");
  yld({1, 0, 0, 1, 2, 0}, "Surface");
  yld({4, 0, 4, 100, 0, 6}, "&");
  usyset();
  // The boundary normal of the external geometry: against a motion along +z.
  global.lflgeo = false;
  normal.un(1) = 0;
  normal.un(2) = 0;
  normal.un(3) = -1;
  cross(1, 1.5, 0, 0, 1, 2.0);
  EXPECT_EQ(cell(1, 2), 2.0) << "bin 2 of 0..4 holds 1.5 GeV";
  EXPECT_EQ(cell(2, 4), 2.0) << "log10 1.5 lies in the fourth bin";
  EXPECT_EQ(cell(4, 2), 2.0) << "at normal incidence the surface kind weighs 1";
  cross(1, 2.0, 0, 0, 1);
  EXPECT_EQ(cell(1, 3), 0.0) << "the second variable at its upper limit is outside";
  EXPECT_EQ(cell(2, 4), 3.0);
  cross(1, 20.0, 0, 0, 1);
  EXPECT_EQ(cell(2, 4), 3.0) << "20 GeV lies above the logarithmic range";
  cross(24, 0.5, 0, 0, 1);
  EXPECT_EQ(cell(3, 1), 0.5) << "a KAONLONG row takes KAONZERO at half weight";
  EXPECT_EQ(cell(4, 1), 1.0);
  normal.un(3) = 1;
  usrscy(1, 0, 0, 0, 0, 0, -1, 2, 1, 1.0, 20, 2, 1.5, 2.0);
  EXPECT_EQ(cell(1, 2), 2.0) << "the reverse crossing counts only for surface kinds";
  EXPECT_EQ(cell(4, 2), 3.0);
  normal.un(3) = -1;
  usrscy(1, 0, 0, 0, 0, 0, -1, 2, 1, 1.0, 20, 2, 1.5, 2.0);
  EXPECT_THAT(drain(15), HasSubstr(" **** Usrscy:costhe,mreg,nreg,txx,tyy,tzz,xa,ya,za"));
  EXPECT_EQ(cell(4, 2), 3.0) << "a normal along the motion drops the crossing";
}

TEST_F(YieldEstimators, InvariantCrossSectionNeedsAJacobian) {
  yld({314, 0, 0, 1, 2, 0}, "Invariant");
  yld({kPi, 0, 4, 100, -100, 2}, "&");
  usyset();
  int status = 0;
  stop_of([] { cross(1, 1.0, 0, 0, 1); }, status);
  EXPECT_NE(status, 0);
  const std::string text = drain(11);
  EXPECT_THAT(text, HasSubstr(" *** Jacobian not available for"));
  EXPECT_THAT(drain(15), HasSubstr("USRSCO-YIELD-JACOBIAN"));
}

// A binary yield file has the same records whether the run made the file of the unit's default
// name or an OPEN card named it: the header, the projectile record, the estimator record and
// the values.
TEST_F(YieldEstimators, AnOpenCardFileHasTheRecordsOfADefaultFile) {
  const test::Saved<Cexpck> saved{cexpck};
  struct Case {
    const char* what;
    bool open_card;
    std::string file;
  } cases[] = {{"default file", false, "fort.47"}, {"OPEN card", true, "yields.bin"}};
  std::vector<std::size_t> sizes[2];
  for (int k = 0; k < 2; ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.what);
    usryl = Usryl{};
    usych = Usych{};
    uylsav = Uylsav{};
    cexpck = Cexpck{};
    std::filesystem::remove(c.file);
    if (c.open_card) {
      ASSERT_EQ(rt::open_unit(
                    47, {.file = c.file, .status = rt::Status::New, .form = rt::Form::Unformatted}),
                0);
      cexpck.iopout = 1;
      cexpck.ioutun(1) = 47;
    }
    yld({114, 0, -47, 1, 2, 3}, "Angles");
    yld({kPi, 0, 4, 100, 0, 3}, "&");
    usyset();
    drain(11);
    usyend();
    drain(11);
    for (const std::string& r : test::binary_records(c.file)) sizes[k].push_back(r.size());
    std::filesystem::remove(c.file);
    ASSERT_GE(sizes[k].size(), 2u);
    EXPECT_EQ(sizes[k][1], 4u * 2 + 4 * 5) << "the projectile record";
  }
  EXPECT_EQ(sizes[0], sizes[1]);
}

TEST_F(YieldEstimators, ResultsPerSolidAngle) {
  drain(47), drain(48);
  sumcou.weipri = 2;
  yld({114, 0, -47, 1, 2, 3}, "Angles");
  yld({kPi, 0, 4, 100, 0, 3}, "&"); // kind 3: no cross section
  yld({-1, 0, 47, 1, 2, 1}, "Log");
  yld({1, 0.001, 3, 100, 0, 3}, "&");
  usyset();
  cross(1, 0.5, std::sin(0.3), 0, std::cos(0.3));
  cross(1, 0.5, std::sin(2.0), 0, std::cos(2.0));
  drain(11);
  usyend();
  const auto recs = test::binary_records("fort.47");
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[1].size(), 4u * 2 + 4 * 5) << "the projectile record";
  EXPECT_EQ(test::field<int>(recs[1], 0), 1);
  EXPECT_EQ(test::field<int>(recs[1], 4), 1);
  EXPECT_EQ(recs[2].substr(4, 10), "Angles    ");
  ASSERT_EQ(recs[3].size(), 16u);
  const double w = 100 * 2 * 3; // window 0..100 of the kinetic energy, weight 2, normalisation 3
  EXPECT_FLOAT_EQ(test::field<float>(recs[3], 0), 1 / (2 * kPi * (1 - std::cos(kPi / 4)) * w));
  EXPECT_FLOAT_EQ(test::field<float>(recs[3], 8),
                  1 / (2 * kPi * (std::cos(kPi / 2) - std::cos(3 * kPi / 4)) * w));
  const std::string printed = drain(48);
  EXPECT_THAT(printed, HasSubstr("   Yield n.   2  \"Log       \""));
  EXPECT_THAT(printed, HasSubstr("logar. 1st variable binning from  1.0000E-03 to  1.0000E+00 "
                                 "    3 bins (ratio : 1.0000E+01)"));
  EXPECT_THAT(printed, HasSubstr("      0.0000E+00  0.0000E+00  1.1111E-02\n"));
  drain(47);
}

} // namespace
} // namespace voran
