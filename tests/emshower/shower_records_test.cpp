#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "emshower/shower_memory.hpp"
#include "emshower/zerwyd.hpp"
#include "input/checks_support.hpp"
#include "records/atffac.hpp"
#include "records/blnkcm.hpp"
#include "records/eleinp.hpp"
#include "records/fluoxr.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/wydbcm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

class ShowerRecords : public ::testing::Test {
protected:
  test::Saved<Isotop> iso_{isotop}; // zerwyd clears the metal flags of the elements
  test::Saved<Wydstk> stk_{wydstk};
  test::Saved<Wydrgn> rgn_{wydrgn};
  test::Saved<Wydbcm> bcm_{wydbcm};
  test::Saved<Wydmat> mat_{wydmat};
  test::Saved<Atffac> atf_{atffac};
  test::Saved<Eleinp> ele_{eleinp};
  test::Saved<Fluoxr> flu_{fluoxr};
};

TEST_F(ShowerRecords, DefaultsOfRegionsMaterialsAndStack) {
  wydbcm.nlbwyd(3, 2) = 7;
  wydbcm.pthlpb(20000) = 4;
  wydstk.upol(100) = 0.5;
  eleinp.ipannt(702) = 99;
  wydmat.ltmin(5) = false;
  wydmat.nmdwyd = 0;
  zerwyd();
  for (int ir : {1, 20000}) {
    EXPECT_EQ(wydbcm.pthlpb(ir), 1e27);
    EXPECT_EQ(wydbcm.ethlpb(ir), 1e27);
    EXPECT_EQ(wydbcm.lpbwyd(ir), 0);
  }
  for (int m : {1, 3, 710}) {
    EXPECT_EQ(wydbcm.nlbwyd(m, 1), 1);
    EXPECT_EQ(wydbcm.nlbwyd(m, 2), 1);
  }
  EXPECT_EQ(wydstk.upol(100), -2);
  EXPECT_EQ(eleinp.ipannt(702), 0);
  EXPECT_TRUE(wydmat.ltmin(5));
  EXPECT_EQ(wydmat.nmdwyd, 1); // although no medium exists yet
  EXPECT_TRUE(fluoxr.lnwpex);
}

TEST_F(ShowerRecords, PerElementConstants) {
  zerwyd();
  EXPECT_EQ(atffac.gmoliz(1), 1.0 / 121.0);
  EXPECT_EQ(atffac.alradz(1), 5.31);
  EXPECT_DOUBLE_EQ(atffac.alradz(5), std::log(184.15 / std::cbrt(5.0)));
  const double sqrte = 1.6487212707001282;
  for (int iz : {5, 26, 100}) {
    EXPECT_NEAR(atffac.ph10o4(iz), std::log(111.7 * sqrte), 1e-13) << iz;
    EXPECT_NEAR(atffac.ps10o4(iz), std::log(724.2 * sqrte), 1e-13) << iz;
    const double z = std::cbrt(static_cast<double>(iz));
    EXPECT_NEAR(atffac.aagelz(iz), std::pow(111.7 / (0.51099906 * z), 2),
                1e-12 * atffac.aagelz(iz));
  }
  // Tsai's screening constant of hydrogen, squared.
  EXPECT_NEAR(atffac.apginz(1), std::pow(282.4 / 0.51099906, 2), 1e-9);
}

class ShowerMemory : public ::testing::Test {
protected:
  test::Saved<Addrcm> adr_{addrcm};
};

TEST_F(ShowerMemory, BothEndsOfAnEmptyPool) {
  addrcm.kblnkl = 0;
  addrcm.ktmbgn = 90000000;
  EXPECT_EQ(maletb(10), 1);
  EXPECT_EQ(addrcm.kblnkl, 22);
  EXPECT_EQ(malett(10), 44999990);
  EXPECT_EQ(addrcm.ktmbgn, 89999981);
  // A second temporary table lies directly below on whole double words.
  EXPECT_EQ(malett(1), 44999989);
  EXPECT_EQ(addrcm.ktmbgn, 89999979);
}

TEST_F(ShowerMemory, DoubleWordAlignmentAtTheLowEnd) {
  struct Case {
    long kblnkl;
    int ip;
    long after;
  };
  for (const Case c : {Case{5, 4, 8}, Case{4, 3, 6}}) {
    addrcm.kblnkl = c.kblnkl;
    addrcm.ktmbgn = 90000000;
    EXPECT_EQ(maletb(0), c.ip);
    EXPECT_EQ(addrcm.kblnkl, c.after);
  }
}

TEST_F(ShowerMemory, SingleWordTableIsListed) {
  addrcm.kblnkl = 41;
  addrcm.ktmbgn = 90000000;
  test::drain(iounit::lunout);
  EXPECT_EQ(malets(0), 42);
  EXPECT_EQ(addrcm.kblnkl, 42);
  EXPECT_EQ(test::drain(iounit::lunout),
            "\n *** Blank common cells from         42 to         42 allocated for an WYD R*4 "
            "tab. array\n");
}

TEST_F(ShowerMemory, TablesThatDoNotFitStop) {
  struct Case {
    const char* what;
    long kblnkl, ktmbgn;
    int (*call)(int);
    int n;
    std::string listed;
  };
  const Case cases[] = {
      {"low end exactly full", 0, 90000000, maletb, 44999999, ""},
      {"single word onto a high-end table", 10, 21, malets, 10,
       " *** Program stopped in Malets: because of lack of at least          1 I*4 memory cells"},
      {"double words one past the top", 0, 21, maletb, 10,
       " *** Program stopped in Maletb: because of lack of at least          2 I*4 memory cells"},
      {"high end onto the last low word", 11, 31, malett, 10,
       " *** Program stopped in Malett: because of lack of at least          1 I*4 memory cells"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    addrcm.kblnkl = c.kblnkl;
    addrcm.ktmbgn = c.ktmbgn;
    test::drain(iounit::lunout);
    const test::Outcome o = test::run([&] { c.call(c.n); });
    const std::string out = test::drain(iounit::lunout);
    if (c.listed.empty()) {
      EXPECT_FALSE(o.stopped);
      EXPECT_EQ(addrcm.kblnkl, 90000000);
    } else {
      EXPECT_TRUE(o.stopped);
      EXPECT_NE(o.status, 0);
      EXPECT_NE(out.find(c.listed), std::string::npos) << out;
    }
  }
}

} // namespace
} // namespace voran
