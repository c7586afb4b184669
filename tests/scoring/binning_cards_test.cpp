// The binning cards: USRBIN and EVENTBIN define binnings over two cards, TCQUENCH and ROTPRBIN
// qualify ranges of them.
#include <cmath>
#include <set>

#include "scoring/binning_support.hpp"

namespace voran {
namespace {

using test::BinningTest;
using test::drain;

class BinningCards : public BinningTest {};

TEST_F(BinningCards, FirstCardSetsTypeQuantityUnitAndLimits) {
  const struct {
    double what1;
    bool event;
    int type;
    bool nonzero;
  } cases[] = {{9, false, 1, false},    {19, false, 1, false},   {25, false, 0, false},
               {-10, false, 10, false}, {-10, true, 10, true},   {10, true, 10, false},
               {2.6, false, 3, false},  {-5e-16, true, 0, false}};
  int n = 0;
  for (const auto& c : cases) {
    const test::Card w = c.event ? test::BinningTest::evt({c.what1, 201, 0, 1, 2, 3}, "B")
                                 : test::BinningTest::usr({c.what1, 201, 0, 1, 2, 3}, "B");
    ++n;
    EXPECT_EQ(usrbn.itusbn(n), c.type) << c.what1;
    EXPECT_EQ(usrbn.lntzer(n), c.nonzero) << c.what1;
    EXPECT_EQ(usrbn.levtbn(n), c.event);
    EXPECT_EQ(w[0], std::fabs(c.what1)) << "WHAT(1) is rewritten as its absolute value";
  }
  EXPECT_EQ(usrbn.nusrbn, n);
  EXPECT_TRUE(usrbn.lusbin);
  EXPECT_TRUE(usrbn.lusevt);

  usrbn = Usrbn{};
  usr({0, 0, 0, 4, 5, 6}, "Energy map");
  usr({0, 201, -21, 0, 0, 0}, "");
  EXPECT_EQ(usrbn.idusbn(1), 208) << "quantity 0 scores ENERGY";
  EXPECT_EQ(usrbn.ipusbn(1), 11) << "unit 0 writes on unit 11";
  EXPECT_EQ(usrbn.ipusbn(2), -21);
  EXPECT_EQ(usrch.titusb(1), "Energy map");
  EXPECT_EQ(usrbn.xhigh(1), 4);
  EXPECT_EQ(usrbn.yhigh(1), 5);
  EXPECT_EQ(usrbn.zhigh(1), 6);
  EXPECT_FALSE(usrbn.lusevt);
}

TEST_F(BinningCards, TrackLengthFollowsTypeAndQuantity) {
  const struct {
    int type, q;
    bool track;
  } cases[] = {{10, 201, true},  {0, 201, false},  {10, 208, false},
               {11, 211, false}, {12, 228, false}, {10, 240, true},
               {10, 231, false}, {19, 201, false}, {15, 8, true}};
  int n = 0;
  for (const auto& c : cases) {
    usr({double(c.type), double(c.q), 0, 1, 1, 1});
    EXPECT_EQ(usrbn.ltrkbn(++n), c.track) << c.type << " " << c.q;
  }
  EXPECT_TRUE(usrbn.lustkb);
  EXPECT_TRUE(usrbn.lmombn(7));
  EXPECT_TRUE(flgsco.lumomb);
  EXPECT_TRUE(usrbn.lusmxb);
  EXPECT_FALSE(usrbn.lusmyb || usrbn.lusmzb);
}

TEST_F(BinningCards, QuantitiesSetTheirSwitches) {
  usr({0, 219, 0, 1, 1, 1});
  EXPECT_TRUE(paprop.lsclwf);
  EXPECT_FALSE(paprop.lscnbl);
  usr({0, 222, 0, 1, 1, 1});
  EXPECT_TRUE(paprop.lscnbl);
  for (int q : {234, 242, 243}) usr({0, double(q), 0, 1, 1, 1});
  EXPECT_TRUE(usrbn.lusact && usrbn.luschr && usrbn.lusqlt);
  EXPECT_FALSE(flgsco.lniels);
  usr({0, 239, 0, 1, 1, 1});
  EXPECT_TRUE(flgsco.lniels && flgsco.lredpa && flgsco.luniel);
  EXPECT_FALSE(flgsco.lrniel);
  flgsco = Flgsco{};
  usr({0, 244, 0, 1, 1, 1});
  EXPECT_TRUE(flgsco.lniels && flgsco.lrniel && flgsco.luniel);
  EXPECT_FALSE(flgsco.lredpa);
  flgsco = Flgsco{};
  usr({0, 238, 0, 1, 1, 1});
  EXPECT_TRUE(flgsco.lniels && flgsco.luniel);
}

TEST_F(BinningCards, RefusesQuantitiesThatCannotBeScoredSo) {
  const struct {
    int type, q;
    const char* line;
  } stops[] = {
      {0, 240, " *** Si 1 MeV n eq. or hadrons > 20 MeV binnings must be track-length!!!\n"},
      {0, 236, " *** Si 1 MeV n eq. or hadrons > 20 MeV binnings must be track-length!!!\n"},
      {10, 234, " *** Activity/fission/neutron balance binnings cannot be track-length!!!\n"},
      {10, 221, " *** Activity/fission/neutron balance binnings cannot be track-length!!!\n"},
  };
  for (const auto& c : stops) {
    for (bool event : {false, true}) {
      const test::Card w{double(c.type), double(c.q), 0, 1, 1, 1};
      const test::Outcome o = test::run([&] { event ? evt(w) : usr(w); });
      EXPECT_TRUE(o.stopped) << c.q;
      EXPECT_NE(o.status, 0);
      EXPECT_EQ(o.message, "");
      EXPECT_EQ(drain(11), c.line) << c.q;
      EXPECT_EQ(drain(15), c.line) << c.q;
    }
  }
  for (int q : {246, 247}) {
    const test::Outcome o = test::run([&] { usr({0, double(q), 0, 1, 1, 1}); });
    EXPECT_TRUE(o.stopped);
    const std::string why = "GEN. PART. " + std::to_string(q) + " NOT ALLOWED";
    EXPECT_EQ(drain(11), test::abort_lines("USRBIN", why));
  }
  usr({10, 240, 0, 1, 1, 1});
  usr({10, 246, 0, 1, 1, 1});
  EXPECT_TRUE(usrbn.ltrkbn(usrbn.nusrbn - 1));
}

TEST_F(BinningCards, TakesExactlyOneContinuationCard) {
  usr({0, 201, 0, 5, 6, 7}, "A");
  usr({-1, -2, -3, 10.4, 20.6, -2}, "   x&");
  EXPECT_EQ(usrbn.xlow(1), -1);
  EXPECT_EQ(usrbn.ylow(1), -2);
  EXPECT_EQ(usrbn.zlow(1), -3);
  EXPECT_EQ(usrbn.nxbin(1), 10);
  EXPECT_EQ(usrbn.nybin(1), 21);
  EXPECT_EQ(usrbn.nzbin(1), -2);
  EXPECT_EQ(drain(11), "");
  const std::string refused = " *** No user defined binning card to be continued or previous "
                              "binning incompatible, card ignored!!!\n";
  usr({4, 4, 4, 4, 4, 4}, "&");
  EXPECT_EQ(drain(11), refused) << "a second continuation card";
  EXPECT_EQ(usrbn.xlow(1), -1);
  // A continuation must follow a first card of the same kind.
  usr({0, 201, 0, 5, 6, 7}, "B");
  evt({4, 4, 4, 4, 4, 4}, "&");
  EXPECT_EQ(drain(11), refused);
  usr({4, 4, 4, 4, 4, 4}, "&");
  EXPECT_EQ(drain(11), refused) << "the refused card closed the binning";
  EXPECT_EQ(usrbn.nxbin(2), 0);
  // Other cards in between leave the binning open.
  evt({0, 201, 0, 5, 6, 7}, "C");
  tcq({1e-6, 0, 0, 3, 0, 0});
  usr({0, 0, 0, 0, 0, 0}, "INI-ONLY");
  evt({1, 2, 3, 4, 5, 6}, "&");
  EXPECT_EQ(usrbn.nzbin(3), 6);
  EXPECT_EQ(drain(11), "");
}

TEST_F(BinningCards, InitialisesOnceAndKeepsWhatOtherCardsSet) {
  usr({0, 0, 0, 0, 0, 0}, "INI-ONLY");
  EXPECT_EQ(usrbn.nusrbn, 0);
  EXPECT_FALSE(usrbn.lusbin);
  EXPECT_EQ(usrbn.tcusbn(400), 1e30);
  EXPECT_EQ(usrbn.clusbn(1), 1.0);
  // Values set for binnings not yet defined survive their cards.
  usrbn.jdusbn(2) = 8;
  usrch.dequsb(2) = "EAP74";
  tcq({2e-7, 0, 0, 2, 0, 0});
  rot({5001, 3, 0, 2, 0, 0});
  mesh(201, 3);
  mesh(201, 3);
  evt({0, 0, 0, 0, 0, 0}, "INI-ONLY");
  EXPECT_EQ(usrbn.nusrbn, 2);
  EXPECT_EQ(usrbn.jdusbn(2), 8);
  EXPECT_EQ(usrch.dequsb(2), "EAP74");
  EXPECT_EQ(usrbn.tcusbn(2), 2e-7);
  EXPECT_EQ(usrbn.krtnbn(2), 3);
  EXPECT_TRUE(usrbn.lsngbn(2) && usrbn.lrmabn(2));
}

TEST_F(BinningCards, IgnoresTheFourHundredAndFirstBinning) {
  for (int n = 1; n <= 400; ++n) mesh(201, 2);
  EXPECT_EQ(drain(11), "");
  usr({0, 201, 0, 1, 1, 1}, "EXTRA");
  usr({0, 0, 0, 2, 2, 2}, "&");
  EXPECT_EQ(usrbn.nusrbn, 400);
  EXPECT_EQ(drain(11), " *** The maximum number of binnings is  400, card ignored!!!\n"
                       " *** No user defined binning card to be continued or previous binning "
                       "incompatible, card ignored!!!\n");
}

TEST_F(BinningCards, QualifyingCardsActOnARangeOfBinnings) {
  const struct {
    double k1, k2, s;
    std::set<int> acted;
    test::Card written;
  } cases[] = {
      {0, 0, 0, {1}, {5e-9, 0, 0, 1, 1, 1}},
      {3, 9, 3, {3, 6, 9}, {5e-9, 0, 0, 3, 9, 3}},
      {9, 3, 1, {}, {5e-9, 0, 0, 9, 3, 1}},
      {9, 3, -3, {9, 6, 3}, {5e-9, 0, 0, 9, 3, -3}},
      {7, -1, 2, {7}, {5e-9, 0, 0, 7, 7, 2}},
      {398, 400, 1, {398, 399, 400}, {5e-9, 0, 0, 398, 400, 1}},
  };
  for (const auto& c : cases) {
    usrbn.tcusbn.fill(1e30);
    const test::Card w = tcq({5e-9, 0, 0, c.k1, c.k2, c.s});
    std::set<int> acted;
    for (int nb = 1; nb <= 400; ++nb)
      if (usrbn.tcusbn(nb) == 5e-9) acted.insert(nb);
    EXPECT_EQ(acted, c.acted) << c.k1 << " " << c.k2 << " " << c.s;
    EXPECT_EQ(w, c.written);
  }
  EXPECT_EQ(drain(11), "");
  // A range that reaches beyond the 400 binnings is refused whole.
  usrbn.tcusbn.fill(1e30);
  tcq({5e-9, 0, 0, 395, 405, 5});
  rot({100, 0, 0, 401, 0, 0});
  for (int nb = 1; nb <= 400; ++nb) ASSERT_EQ(usrbn.tcusbn(nb), 1e30);
  EXPECT_FALSE(usrbn.lrmabn(400));
  EXPECT_EQ(drain(11),
            " *** TCQUENCH card: binnings 395 to 405 in step of 5 reach outside 1..400, card "
            "ignored!!!\n"
            " *** ROTPRBIN card: binnings 401 to 401 in step of 1 reach outside 1..400, card "
            "ignored!!!\n");
}

TEST_F(BinningCards, TimeCutQuenchingAndCalibration) {
  usr({0, 0, 0, 0, 0, 0}, "INI-ONLY");
  tcq({2e-8, 0.0126, 2e-6, 1, 0, 0});
  EXPECT_EQ(usrbn.tcusbn(1), 2e-8);
  EXPECT_DOUBLE_EQ(usrbn.bkusbn(1), 12.6) << "g/(MeV cm2) stored per GeV";
  EXPECT_DOUBLE_EQ(usrbn.b2usbn(1), 2.0);
  tcq({0, 0, 5e-6, 1, 0, 0});
  EXPECT_EQ(usrbn.tcusbn(1), 2e-8) << "0 keeps the cut";
  EXPECT_DOUBLE_EQ(usrbn.b2usbn(1), 2.0) << "WHAT(3) alone changes nothing";
  tcq({-1, -1, 0, 1, 0, 0});
  EXPECT_EQ(usrbn.tcusbn(1), 1e30);
  EXPECT_EQ(usrbn.bkusbn(1), 0);
  EXPECT_EQ(usrbn.b2usbn(1), 0);
  tcq({3.5, 0, 0, 1, 0, 0}, "CALIBRAT");
  EXPECT_EQ(usrbn.clusbn(1), 3.5);
  EXPECT_EQ(usrbn.tcusbn(1), 1e30);
  tcq({-2, 0, 0, 1, 0, 0}, "CALIBRAT");
  EXPECT_EQ(usrbn.clusbn(1), 1.0);
}

TEST_F(BinningCards, StoragePrecisionReducedMemoryAndTransformation) {
  usr({0, 0, 0, 0, 0, 0}, "INI-ONLY");
  const struct {
    double p;
    bool single, reduced;
    int narmbn;
  } cases[] = {
      {5001, true, true, 50}, {100, false, true, 1}, {1, true, false, 0}, {200, false, true, 2}};
  for (const auto& c : cases) {
    usrbn.lsngbn(1) = usrbn.lrmabn(1) = usrbn.lntzer(1) = false;
    usrbn.narmbn(1) = 0;
    rot({c.p, 0, 0, 1, 0, 0});
    EXPECT_EQ(usrbn.lsngbn(1), c.single) << c.p;
    EXPECT_EQ(usrbn.lrmabn(1), c.reduced) << c.p;
    EXPECT_EQ(usrbn.lntzer(1), c.reduced) << c.p;
    EXPECT_EQ(usrbn.narmbn(1), c.narmbn) << c.p;
  }
  rot({5001, 0, 0, 1, 0, 0});
  rot({-1, 0, 0, 1, 0, 0});
  EXPECT_FALSE(usrbn.lsngbn(1) || usrbn.lrmabn(1));
  EXPECT_TRUE(usrbn.lntzer(1)) << "full storage leaves the zero suppression alone";
  EXPECT_EQ(usrbn.narmbn(1), 50);
  rot({0, 4, 0, 1, 0, 0});
  EXPECT_EQ(usrbn.krtnbn(1), 4);
  rot({0, 0, 0, 1, 0, 0});
  EXPECT_EQ(usrbn.krtnbn(1), 4);
  rot({0, -1, 0, 1, 0, 0});
  EXPECT_EQ(usrbn.krtnbn(1), 0);
}

} // namespace
} // namespace voran
