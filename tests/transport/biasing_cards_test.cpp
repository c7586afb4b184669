#include "transport/biasing_cards.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "transport/biasing_support.hpp"

namespace voran {
namespace {

using test::drain;
using test::run;

class BiasingCards : public test::BiasingTest {
protected:
  static std::vector<int> kinds() {
    std::vector<int> v;
    for (int k = 1; k <= blnsav.ntmpls; ++k) v.push_back(blnsav.itmpls(k));
    return v;
  }
  static int hadron(int ir) { return blnkcm.iget(blntmp.kihbtm + ir); }
  static double roulette(int ir) { return blnkcm.dget(blnsav.krr0 + ir); }
};

TEST_F(BiasingCards, PreparationPlacesDensityFactorsOnAnEvenBase) {
  addrcm.kblnkl = 301;
  card(kBlniniPrepare, {});
  // 301 rounds up to the even base 302; ten regions take two doubles each (40 words).
  EXPECT_EQ(addrcm.krfbgn, 302);
  EXPECT_EQ(addrcm.krflst, 342);
  EXPECT_EQ(addrcm.kblnkl, 342);
  for (long d = 152; d <= 171; ++d) EXPECT_EQ(blnkcm.dget(d), 1.0) << d;
  EXPECT_EQ(blnkcm.dget(151), 0.0);
  EXPECT_EQ(blnkcm.dget(172), 0.0);
  EXPECT_EQ(drain(11), "\n **** Density scaling factors start at location      303 and end at "
                       "     342 (I*4 addr.) ****\n");
}

TEST_F(BiasingCards, HadronImportanceAndRouletteOfOneRegion) {
  // BIASING 1.0 0.5 2.0 3.0 3.0 0.0
  card(1, {1.0, 0.5, 2.0, 3.0, 3.0, 0.0});
  EXPECT_TRUE(rrcoun.limprh);
  EXPECT_TRUE(rrcoun.lrroul);
  EXPECT_FALSE(rrcoun.limprt);
  EXPECT_FALSE(wydswt.limpre);
  EXPECT_EQ(kinds(), (std::vector<int>{1, 4}));
  // Integer area of ten words just below the top, then an even-based double area below it.
  EXPECT_EQ(blntmp.kihbtm, kTop - 10);
  EXPECT_EQ(blntmp.krrbtm, kTop - 30);
  EXPECT_EQ(addrcm.ktmbgn, kTop - 30);
  for (int ir = 1; ir <= 10; ++ir) {
    EXPECT_EQ(hadron(ir), ir == 3 ? 20000 : 0) << ir;
    EXPECT_EQ(roulette(ir), ir == 3 ? 0.5 : 0.0) << ir;
  }
}

TEST_F(BiasingCards, AllFamiliesAtOnceAndNoRouletteForOtherFamilies) {
  card(2, {2, 0.5, 3.0, 4, 0, 0}); // electromagnetic only: the factor is not carried
  EXPECT_EQ(kinds(), (std::vector<int>{2}));
  EXPECT_FALSE(rrcoun.lrroul);
  EXPECT_EQ(blntmp.krrbtm, 0);
  card(0, {0, 0, 4.0, 5, 6, 0});
  EXPECT_TRUE(rrcoun.limprt);
  EXPECT_EQ(kinds(), (std::vector<int>{2, 1, 3}));
  for (int ir : {5, 6}) {
    EXPECT_EQ(blnkcm.iget(blntmp.kihbtm + ir), 40000);
    EXPECT_EQ(blnkcm.iget(blntmp.kiebtm + ir), 40000);
    EXPECT_EQ(blnkcm.iget(blntmp.kinbtm + ir), 40000);
  }
  EXPECT_EQ(blnkcm.iget(blntmp.kiebtm + 4), 30000);
}

TEST_F(BiasingCards, ImportanceValuesAndRegionRanges) {
  struct Case {
    double w3, w4, w5, w6;
    std::vector<int> expected; // regions 1..10
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int big = 1000000000;
  const Case cases[] = {
      {2e5, 1, 1, 0, {big, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // above the largest importance
      {nan, 1, 1, 0, {big, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // not a number
      {0.5, 0, 0, 0, {0, 5000, 0, 0, 0, 0, 0, 0, 0, 0}}, // no region given: region 2
      {3, 2, 10, 4, {0, 30000, 0, 0, 0, 30000, 0, 0, 0, 30000}},
      {3, 9, 3, -3, {0, 0, 30000, 0, 0, 30000, 0, 0, 30000, 0}}, // downwards
      {3, 9, 3, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},              // empty range
  };
  for (const Case& c : cases) {
    reset();
    card(1, {1, 0, 1.0, 1, 10, 0}); // every region 1 first, then cleared
    for (int ir = 1; ir <= 10; ++ir) blnkcm.iset(blntmp.kihbtm + ir, 0);
    card(1, {1, 0, c.w3, c.w4, c.w5, c.w6});
    std::vector<int> got;
    for (int ir = 1; ir <= 10; ++ir) got.push_back(hadron(ir));
    EXPECT_EQ(got, c.expected) << c.w3 << " " << c.w4 << " " << c.w5 << " " << c.w6;
  }
}

TEST_F(BiasingCards, CardWithoutValuesResetsExistingAreas) {
  card(1, {1, 0.5, 2.0, 3, 4, 0});
  card(1, {1, 0, 0, 4, 4, 0});
  EXPECT_EQ(hadron(3), 20000);
  EXPECT_EQ(hadron(4), 0); // back to the default at START
  EXPECT_EQ(roulette(3), 0.5);
  EXPECT_EQ(roulette(4), 0.0);
}

TEST_F(BiasingCards, WordsSwitchOptions) {
  card(1, {1, 0, 2, 3, 0, 0}, "PRINT");
  EXPECT_TRUE(rrcoun.limpco);
  card(1, {1, 0, 2, 3, 0, 0}, "USER");
  EXPECT_TRUE(rrcoun.limpru);
  card(1, {1, 0, 2, 3, 0, 0}, "RRPRONLY");
  EXPECT_TRUE(rrcoun.lrrprm);
  card(1, {1, 0, 2, 3, 0, 0}, "NOPRINT");
  card(1, {1, 0, 2, 3, 0, 0}, "NOUSER");
  EXPECT_FALSE(rrcoun.limpco);
  EXPECT_FALSE(rrcoun.limpru);
}

TEST_F(BiasingCards, ParticleModifiers) {
  card(-1, {-1, 0, 8, 9, 0, 0}, "NOPRIMAR");
  EXPECT_EQ(rrcoun.extimp(8), 0.0);
  EXPECT_EQ(rrcoun.extimp(9), 0.0);
  EXPECT_EQ(rrcoun.extimp(10), 1.0);
  EXPECT_FALSE(rrcoun.limppr);
  card(-1, {-1, -1, 8, 0, 0, 0}, "PRIMARY");
  EXPECT_EQ(rrcoun.extimp(8), 1.0);
  EXPECT_TRUE(rrcoun.limppr);
  // First code 0: every particle from 1 to 64.
  card(-1, {-1, 0.3, 0, 0, 0, 0});
  EXPECT_EQ(rrcoun.extimp(1), 0.3);
  EXPECT_EQ(rrcoun.extimp(64), 0.3);
  EXPECT_EQ(rrcoun.extimp(-1), 1.0);
  EXPECT_EQ(blnsav.ntmpls, 0);
}

TEST_F(BiasingCards, RegionBeyondTheLimitStops) {
  const auto out = run([] { card(1, {1, 0, 2, 3, 11, 0}); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_EQ(drain(11), "\n **** Voran stopped in Blnini: meaningless region number          3"
                       "        11         1 ****\n");
}

TEST_F(BiasingCards, PoolTooSmallStops) {
  addrcm.ktmbgn = kBottom + 11; // one word short of room for ten regions
  const auto out = run([] { card(1, {1, 0, 2, 3, 0, 0}); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_EQ(drain(11), "\n **** Voran stopped in Blnini: insufficient blank common dimension "
                       "!!! ****\n ***** Increase the Nblnmx parameter in the Blnkcm include "
                       "module ****\n");
}

TEST_F(BiasingCards, LowEnergyBiasAndDownscattering) {
  card(4, {20, 30, 1.7, 2, 3, 0});
  EXPECT_TRUE(lowneu.lbiasn);
  EXPECT_EQ(blntmp.kgcbtm, kTop - 10);
  EXPECT_EQ(blntmp.kglbtm, kTop - 20);
  EXPECT_EQ(blntmp.knabtm, kTop - 40);
  EXPECT_EQ(blnkcm.iget(blntmp.kgcbtm + 3), 20);
  EXPECT_EQ(blnkcm.iget(blntmp.kglbtm + 2), 30);
  EXPECT_EQ(blnkcm.dget(blnsav.kna0 + 3), 1.0); // limited to 1
  EXPECT_EQ(blnkcm.dget(blnsav.kna0 + 4), 0.0);
  card(4, {0, 0, -2, 2, 0, 0}); // nothing given: region 2 back to the defaults
  EXPECT_EQ(blnkcm.iget(blntmp.kgcbtm + 2), 0);
  EXPECT_EQ(blnkcm.dget(blnsav.kna0 + 2), 0.0);
  card(5, {0, 0, 0, 2, 0, 0}); // nothing given, no area: nothing stored
  EXPECT_FALSE(lowneu.ldownn);
  card(5, {7, std::numeric_limits<double>::quiet_NaN(), 0, 2, 0, 0});
  EXPECT_TRUE(lowneu.ldownn);
  EXPECT_EQ(blnkcm.iget(blntmp.kgdwtm + 2), 7);
  EXPECT_EQ(blnkcm.dget(blnsav.kdw0 + 2), 3.0);
}

TEST_F(BiasingCards, WeightWindowFactors) {
  struct Case {
    double w1, w2, w3;
    const char* sdum;
    double lower, upper, factor;
    int profile;
  };
  const Case cases[] = {
      {1, 1.5, 0, "", 1, 1e30, 1, 1}, // upper not above 1.7 x lower: no upper limit
      {1, 2, 4, "3", 1, 2, 4, 3},
      {-1, 0, -1, "9", -1, 1e30, 1, 5}, // profile at most 5
      {0, 0, 0, "ABC", 0, 0, 0, 0},     // nothing given: no area
  };
  for (const Case& c : cases) {
    reset();
    card(6, {c.w1, c.w2, c.w3, 4, 0, 0}, c.sdum);
    if (c.profile == 0) {
      EXPECT_FALSE(blnsav.lwwtmp);
      EXPECT_EQ(blntmp.kwlotm, 0);
    } else {
      ASSERT_TRUE(blnsav.lwwtmp);
      EXPECT_EQ(blnkcm.dget(blntmp.kwlotm / 2 + 4), c.lower) << c.w1;
      EXPECT_EQ(blnkcm.dget(blntmp.kwhitm / 2 + 4), c.upper) << c.w2;
      EXPECT_EQ(blnkcm.dget(blntmp.kwmutm / 2 + 4), c.factor) << c.w3;
      EXPECT_EQ(blnkcm.iget(blntmp.kwshtm + 4), c.profile) << c.sdum;
      // Other regions keep the defaults.
      EXPECT_EQ(blnkcm.dget(blntmp.kwlotm / 2 + 5), -1.0);
      EXPECT_EQ(blnkcm.dget(blntmp.kwhitm / 2 + 5), 1e30);
      EXPECT_EQ(blnkcm.dget(blntmp.kwmutm / 2 + 5), 1.0);
      EXPECT_EQ(blnkcm.iget(blntmp.kwshtm + 5), 1);
      EXPECT_EQ(kinds(), (std::vector<int>{6}));
      EXPECT_EQ(addrcm.ktmbgn, blntmp.kwshtm);
    }
  }
}

TEST_F(BiasingCards, WeightWindowThresholds) {
  card(8, {2, 3, 5, 1, 64, 0}, "NOPRIMAR");
  EXPECT_EQ(wwindw.ethww1(8), 2.0);
  EXPECT_EQ(wwindw.ethww2(8), 2.0); // not below the upper threshold
  EXPECT_EQ(wwindw.wwexwd(8), 5.0);
  EXPECT_EQ(lowneu.iwwlwb, 100000000); // the range only passed over 40
  EXPECT_FALSE(wwindw.lwwprm);
  card(8, {2, 1, -0.5, 8, 0, 0});
  EXPECT_EQ(wwindw.ethww2(8), 1.0);
  EXPECT_EQ(wwindw.extwwn(8), 0.5);
  card(8, {5, 3, 0, 40, 40, 0});
  EXPECT_EQ(lowneu.iwwlwb, 5);
  EXPECT_EQ(lowneu.iwwlwt, 5);
  EXPECT_TRUE(lowneu.llowww);
  card(8, {-1, 0, 0, 40, 40, 0});
  EXPECT_EQ(lowneu.iwwlwb, 0);
  EXPECT_FALSE(lowneu.llowww);
}

TEST_F(BiasingCards, ExponentialTransformAndProfiles) {
  card(7, {-2, 3, 4, 0, 0, 0});
  EXPECT_EQ(rrcoun.extext(3), 0.0);
  EXPECT_EQ(rrcoun.extext(4), 0.0);
  card(7, {-0.4, 40, 0, 0, 5, 6});
  EXPECT_EQ(lowneu.extetl(5), 0.4);
  EXPECT_EQ(lowneu.extetl(6), 0.4);
  EXPECT_EQ(lowneu.extetl(7), 1.0);
  EXPECT_TRUE(lowneu.llowet);
  // Region-wise: nothing is stored, and the listing and standard output say so with the
  // regions of the card, after the selector line of the listing.
  const double kept = rrcoun.extext(2);
  testing::internal::CaptureStdout();
  card(7, {0.5, 2, 0, 3, 0, 0});
  card(7, {0, 0.3, 0, 4, 10, 3});
  rt::flush_unit(6);
  const std::string shown = testing::internal::GetCapturedStdout();
  EXPECT_EQ(rrcoun.extext(2), kept);
  EXPECT_EQ(rrcoun.extext(3), 0.0);
  card(12, {});
  const std::string ignored = " the region-wise exponential transform is not available ****\n"
                              " **** the card is ignored and the run goes on without it ****\n";
  const std::string one = "\n **** EXPTRANS for region 3:" + ignored;
  const std::string range = "\n **** EXPTRANS for regions 4 to 10 in steps of 3:" + ignored;
  const std::string selector = "\n **** Blnini: IARG out of range !!!       7 ****\n";
  EXPECT_EQ(shown, one + range);
  EXPECT_EQ(drain(11), selector + one + selector + range +
                           "\n **** Blnini: IARG out of range !!!      12 ****\n");
  card(9, {0.25, 3, 10, 11, 0, 2});
  EXPECT_EQ(lowneu.wshpln(10, 2), 0.25);
  EXPECT_EQ(lowneu.wshpln(11, 2), 0.25);
  EXPECT_EQ(lowneu.wshpln(12, 2), 1.0);
  EXPECT_EQ(lowneu.shpimp(11), 3.0);
}

} // namespace
} // namespace voran
