// The boundary-crossing estimators: the type code of the USRBDX card, the defaults the set-up
// completes, the bins given up to the low-energy-neutron groups, the listing, the scoring of a
// crossing (direction, particle, angle and energy bins, fluence weighting) and the result files.
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "scoring/estimator_support.hpp"
#include "scoring/result_records.hpp"

namespace voran {
namespace {

using test::drain;
using ::testing::HasSubstr;
constexpr double kPi = std::numbers::pi;

class BoundaryEstimators : public test::EstimatorTest {
protected:
  // One crossing of particle ij with kinetic energy e from region kreg into jreg, moving along
  // (u, v, w) at the origin.
  static void cross(int ij, double e, int kreg, int jreg, double u = 0, double v = 0, double w = 1,
                    double weight = 1, int llo = 2) {
    usrscx(ij, 0, 0, 0, u, v, w, kreg, jreg, weight, 20, llo, e);
  }
  static double cell(int n, int k) { return blnkcm.dget(usrbx.kbusbx(n) + k); }
  // The boundary normal that the external-geometry normal routine leaves: (0, 0, -1), against
  // the motion of a particle going along +z.
  static void normal_along_minus_z() {
    global.lflgeo = false;
    normal.un(1) = 0;
    normal.un(2) = 0;
    normal.un(3) = -1;
  }
};

TEST_F(BoundaryEstimators, TypeCodeGivesFluenceTwoWayAndBinning) {
  const struct {
    double what1;
    bool fluence, two_way;
    int type;
  } cases[] = {{109, true, true, -1},   {99, true, false, -1}, {7, false, true, -2},
               {80, true, true, 1},     {0, false, false, 1},  {12, false, true, 2},
               {-102, true, false, -2}, {111, true, true, 1},  {-1, false, false, -1}};
  int n = 0;
  for (const auto& c : cases) {
    bdx({c.what1, 0, 0, 0, 0, 0});
    ++n;
    EXPECT_EQ(usrbx.lfusbx(n), c.fluence) << c.what1;
    EXPECT_EQ(usrbx.lwusbx(n), c.two_way) << c.what1;
    EXPECT_EQ(usrbx.itusbx(n), c.type) << c.what1;
  }
}

TEST_F(BoundaryEstimators, EmptyCardsGiveTheDefaults) {
  bdx({0, 0, 0, 0, 0, 0}, "Empty");
  bdx({0, 0, 0, 0, 0, 0}, "&");
  bdx({-1, 0, 0, 0, 0, 0}, "Log");
  bdx({}, "&");
  bdx({12, 0, 0, 0, 0, 0}, "TwoLog");
  bdx({}, "&");
  usxset();
  const Usrbx& x = usrbx;
  EXPECT_EQ(x.idusbx(1), 201);
  EXPECT_EQ(x.nr1usx(1), 1);
  EXPECT_EQ(x.nr2usx(1), 2);
  EXPECT_EQ(x.ausbdx(1), 1.0);
  EXPECT_EQ(x.ipusbx(1), 11);
  EXPECT_EQ(x.nebxbn(1), 10);
  EXPECT_DOUBLE_EQ(x.debxbn(1), 1.0) << "10 bins from 0 to the beam momentum 10";
  EXPECT_EQ(x.nabxbn(1), 1);
  EXPECT_DOUBLE_EQ(x.abxhgh(1), 1.0) << "one bin of 2 pi sr, in units of 2 pi";
  EXPECT_DOUBLE_EQ(x.ebxlow(2), -3.0) << "logarithmic binning from 0.001 GeV";
  EXPECT_DOUBLE_EQ(x.ebxhgh(2), 1.0) << "to the beam momentum";
  EXPECT_EQ(x.nabxbn(3), 3) << "logarithmic angles: 3 bins by default";
  EXPECT_DOUBLE_EQ(x.abxhgh(3), std::log10(2.0)) << "two-way: 4 pi sr";
  EXPECT_NEAR(x.dabxbn(3), 0.5 * std::log10(4 * kPi / 0.001), 1e-12);
  EXPECT_EQ(x.kbusbx(1), (addrcm.kuxbgn + 1) / 2 + 1);
  EXPECT_EQ(x.kbusbx(2), x.kbusbx(1) + 10);
  EXPECT_EQ(blnkcm.iget(addrcm.kuxbgn), 3);
  EXPECT_THAT(drain(11), HasSubstr("Starting location in blank common of bdrx data:"));
}

TEST_F(BoundaryEstimators, ListingOfATwoWayFluence) {
  bdx({109, 0, -47, 3, 4, 2.5}, "Both");
  bdx({1, 0.001, 3, 0, 0, 2}, "&");
  bdx({7, 8, 0, 0, 0, 0}, "Current");
  bdx({}, "&");
  usxset();
  drain(11);
  usxpro();
  const std::string text = drain(11);
  EXPECT_THAT(text, HasSubstr(" ******* \"USRBDX\" option:"));
  EXPECT_THAT(text, HasSubstr("   Bdrx n.   1  \"Both      \" , generalized particle n.  201, "
                              "from region n.     3 to region n.     4\n"
                              "      detector area:  2.5000E+00 cm**2\n"
                              "      this is a two ways estimator\n"
                              "      this is a fluence like estimator\n"
                              "      logar. energy binning from  1.0000E-03 to  1.0000E+00 GeV, "
                              "    3 bins (ratio : 1.0000E+01)\n"
                              "      linear angular binning from  0.0000E+00 to  1.2566E+01 sr , "
                              "    2 bins ( 6.2832E+00 sr wide )\n"
                              "      data will be printed on unit  -47 (unformatted if < 0)\n"));
  EXPECT_EQ(usrbx.itusbx(2), -2);
  EXPECT_THAT(text, HasSubstr("this is a current like estimator"));
}

TEST_F(BoundaryEstimators, CardsThatAreRefused) {
  bdx({1, 1, 1, 1, 1, 1}, "&");
  EXPECT_THAT(drain(11), HasSubstr("*** No user defined bdrx card to be continued, card "
                                   "ignored!!!"));
  while (usrbx.nusrbx < Usrbx::mxusbx) bdx({});
  bdx({}, "Extra");
  EXPECT_THAT(drain(11), HasSubstr("*** The maximum number of user-bdrx is 1100, card "
                                   "ignored!!!"));
  bdx({}, "&");
  EXPECT_THAT(drain(11), HasSubstr("No user defined bdrx card to be continued"));
  EXPECT_EQ(usrbx.nusrbx, Usrbx::mxusbx);

  usrbx = Usrbx{};
  int status = 0;
  stop_of([] { bdx({1, 228, 0, 0, 0, 0}); }, status);
  EXPECT_NE(status, 0);
  const std::string m2 = " *** Activity/fission/momentum/neutron balance/Dose/Net charge/Dose "
                         "with Q(L) scoring ***\n *** cannot be boundary crossing "
                         "estimators!!! ***\n";
  EXPECT_EQ(drain(11), m2);
  EXPECT_EQ(drain(15), m2);
}

TEST_F(BoundaryEstimators, EqualLimitsStopAtSetUp) {
  bdx({0, 0, 0, 0, 0, 0}, "Flat");
  bdx({0.5, 0.5, 4, 0, 0, 0}, "&");
  int status = 0;
  stop_of([] { usxset(); }, status);
  EXPECT_NE(status, 0);
  EXPECT_THAT(drain(15), HasSubstr("USRBDX estimator n.    1 \"Flat      \": equal energy "
                                   "limits"));
}

TEST_F(BoundaryEstimators, LowEnergyNeutronsTakeTheBinsBelowTheGroupTransport) {
  three_groups();
  bdx({0, 8, 0, 0, 0, 0}, "N");
  bdx({0.1, 0, 10, 0, 0, 0}, "&");
  bdx({0, 8, 0, 0, 0, 0}, "N10");
  bdx({10, 0, 10, 0, 0, 0}, "&");
  bdx({0, 201, 0, 0, 0, 0}, "All");
  bdx({0.1, 0.005, 10, 0, 0, 0}, "&");
  bdx({0, 7, 0, 0, 0, 0}, "Photons");
  bdx({0.1, 0, 10, 0, 0, 0}, "&");
  usxset();
  const Usrbx& x = usrbx;
  EXPECT_EQ(x.nebxbn(1), 8);
  EXPECT_DOUBLE_EQ(x.ebxlow(1), 0.02);
  EXPECT_DOUBLE_EQ(x.debxbn(1), 0.01);
  EXPECT_EQ(x.igmusx(1), 3);
  EXPECT_TRUE(x.llnusx(1));
  EXPECT_EQ(x.nebxbn(2), 10) << "the first bin reaches above the group transport";
  EXPECT_EQ(x.igmusx(2), 3);
  EXPECT_EQ(x.nebxbn(3), 10) << "only neutron estimators give bins up";
  EXPECT_EQ(x.igmusx(3), 1) << "the lower limit 0.005 GeV lies in group 1";
  EXPECT_FALSE(x.llnusx(4));
  EXPECT_EQ(x.kbusbx(2), x.kbusbx(1) + 8 + 3);
}

TEST_F(BoundaryEstimators, CrossingsByDirectionParticleAndGroup) {
  three_groups();
  bdx({11, 201, 0, 3, 4, 0}, "TwoWay");
  bdx({1, 0, 2, 0, 0, 2}, "&"); // 2 energy bins 0..1 GeV, 2 angular bins of 2 pi sr
  bdx({1, -2, 0, 3, 4, 0}, "Heavy");
  bdx({}, "&");
  bdx({1, 1, 0, 3, 4, 0}, "Proton");
  bdx({}, "&");
  bdx({1, 208, 0, 3, 4, 0}, "Energy");
  bdx({}, "&");
  usxset();
  normal_along_minus_z();
  cross(8, 0.25, 3, 4);
  EXPECT_EQ(cell(1, 0), 1.0) << "forward: first energy and angular bin";
  normal.un(3) = 1; // the normal against a motion along -z
  cross(8, 0.75, 4, 3, 0, 0, -1);
  EXPECT_EQ(cell(1, 3), 1.0) << "reverse: second energy bin, second angular bin";
  normal.un(3) = -1;
  cross(8, 0.75, 5, 3);
  EXPECT_EQ(cell(1, 1) + cell(1, 2), 0.0) << "another region pair";
  cross(-10, 0.5, 3, 4, 0, 0, 1, 2.0);
  EXPECT_EQ(cell(2, 0), 2.0) << "a fragment is a heavy ion";
  EXPECT_EQ(cell(3, 0), 0.0) << "and not a proton";
  EXPECT_EQ(cell(1, 1), 2.0) << "ALL-PART takes it";
  cross(1, 1.0, 3, 4, 0, 0, 1, 0.5);
  EXPECT_EQ(cell(1, 1), 2.5) << "an energy at the upper limit goes into the last bin";
  EXPECT_EQ(cell(3, 1), 0.5);
  EXPECT_EQ(cell(4, 1), 0.5) << "ENERGY adds weight x energy";
  trackr.ktrack = 2;
  cross(8, 1e-4, 3, 4);
  EXPECT_EQ(cell(1, 4 + 1), 1.0) << "group 2 of the first angular bin";
  trackr.ktrack = 0;
  normal.un(3) = 1;
  const double before = cell(4, 0);
  cross(3, 0.5, 4, 3, 0, 0, -1);
  EXPECT_EQ(cell(4, 0), before) << "one-way estimators ignore the reverse crossing";
  EXPECT_EQ(cell(1, 3), 2.0);
}

TEST_F(BoundaryEstimators, FluenceWeightsByTheCosineWithTheNormal) {
  bdx({101, 0, 0, 1, 2, 0}, "Fluence");
  bdx({}, "&");
  usxset();
  normal_along_minus_z();
  cross(1, 5.0, 1, 2);
  EXPECT_DOUBLE_EQ(cell(1, 5), 1.0) << "normal incidence";
  const double c = 1e-7;
  cross(1, 5.0, 1, 2, std::sqrt(1 - c * c), 0, c);
  EXPECT_NEAR(cell(1, 5), 1.0 + 1e6, 1e-3) << "a grazing crossing weighs 1 / cos";
  cross(1, 5.0, 1, 2, 0, 0, -1);
  EXPECT_THAT(drain(15), HasSubstr(" **** Usrsco:costhe,mreg,nreg,txx,tyy,tzz,xa,ya,za"));
  EXPECT_NEAR(cell(1, 5), 1.0 + 1e6, 1e-3) << "a normal along the motion drops the crossing";
}

TEST_F(BoundaryEstimators, ResultFilesAreNormalised) {
  drain(47), drain(48);
  sumcou.weipri = 2;
  bdx({-1, 201, -47, 1, 2, 4}, "Binary");
  bdx({1, 0.001, 3, 0, 0, 0}, "&");
  bdx({-1, 201, 47, 1, 2, 4}, "Text");
  bdx({1, 0.001, 3, 0, 0, 0}, "&");
  usxset();
  cross(1, 0.5, 1, 2);
  drain(11);
  usxend();
  const auto recs = test::binary_records("fort.47");
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[1].size(), 78u);
  EXPECT_EQ(test::field<int>(recs[1], 0), 1);
  EXPECT_EQ(recs[1].substr(4, 10), "Binary    ");
  EXPECT_EQ(test::field<int>(recs[1], 14), -1);
  EXPECT_EQ(test::field<float>(recs[1], 30), 4.0f);
  EXPECT_FLOAT_EQ(test::field<float>(recs[1], 46), 0.001f);
  EXPECT_FLOAT_EQ(test::field<float>(recs[1], 58), 10.0f) << "the ratio of the edges";
  EXPECT_FLOAT_EQ(test::field<float>(recs[1], 66), 2 * kPi);
  ASSERT_EQ(recs[2].size(), 12u);
  // Third bin 0.1 .. 1 GeV, 0.9 GeV wide; area 4, weight 2, 2 pi sr.
  EXPECT_FLOAT_EQ(test::field<float>(recs[2], 8), 1.0 / (0.9 * 4 * 2 * 2 * kPi));
  EXPECT_EQ(test::field<float>(recs[2], 0), 0.0f);
  const std::string text = drain(11);
  EXPECT_THAT(text, HasSubstr("I/O unit   47 cannot be opened"));
  const std::string printed = drain(48);
  EXPECT_THAT(printed, HasSubstr("Data follow in a matrix A(ie,ia), format "
                                 "(1(5x,1p,10(1x,e11.4)))"));
  EXPECT_THAT(printed, HasSubstr("      0.0000E+00  0.0000E+00  2.2105E-02"));
  drain(47);
}

TEST_F(BoundaryEstimators, GroupRecordFollowsTheEstimatorRecord) {
  drain(49);
  three_groups();
  bdx({1, 8, -49, 1, 2, 0}, "Groups");
  bdx({1, 0, 2, 0, 0, 0}, "&");
  usxset();
  trackr.ktrack = 2;
  cross(8, 1e-4, 1, 2, 0, 0, 1, 3.0);
  trackr.ktrack = 0;
  usxend();
  const auto recs = test::binary_records("fort.49");
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(test::field<int>(recs[1], 42), 1) << "groups are scored";
  ASSERT_EQ(recs[2].size(), 4u + 4 * 4);
  EXPECT_EQ(test::field<int>(recs[2], 0), 3);
  EXPECT_FLOAT_EQ(test::field<float>(recs[2], 4), 0.02f);
  EXPECT_FLOAT_EQ(test::field<float>(recs[2], 16), 1e-11f);
  ASSERT_EQ(recs[3].size(), 4u * (2 + 3));
  // Group 2 is 1e-3 - 1e-6 GeV wide; one angular bin of 2 pi sr, area 1, weight 1.
  EXPECT_FLOAT_EQ(test::field<float>(recs[3], 4 * 3), 3.0 / ((1e-3 - 1e-6) * 2 * kPi));
  drain(49);
}

} // namespace
} // namespace voran
