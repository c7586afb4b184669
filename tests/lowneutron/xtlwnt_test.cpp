#include "lowneutron/xtlwnt.hpp"

#include <gtest/gtest.h>

#include "lowneutron/lowneutron_fixture.hpp"
#include "records/lownpt.hpp"
#include "records/lwnpwx.hpp"

namespace voran {
namespace {

class Xtlwnt : public test::LowNeutronTest {
protected:
  void SetUp() override {
    LowNeutronTest::SetUp();
    // Medium 4: totals at words 2001.., non-absorption probabilities at 2101.., offset 50.
    lownpt.jxffst(4) = 50;
    lownpt.jxstlc(4) = 1950;
    lownpt.jnvctg(4) = 2050;
    for (int ig = 1; ig <= 3; ++ig) {
      blnkcm.fset(2000 + ig, 10.0f * ig);
      blnkcm.fset(2100 + ig, 0.25f * ig);
    }
    addrcm.kblnkl = 2200;
    lwnpwx.nmpwxs = 1;
    lwnpwx.emnpwx(1) = 1e-11;
    lwnpwx.emxpwx(1) = 2e-11;
  }
};

TEST_F(Xtlwnt, GroupValuesUnlessThePointWiseDataCover) {
  struct Case {
    int icnmed, ig;
    double ekneu;
    bool lcnene, lcnmed;
  };
  const Case cases[] = {
      {0, 2, 1e-11, true, false},      // a group-wise medium
      {1001, 3, 1.5e-11, false, true}, // a point-wise medium at its group energy
      {1001, 1, 5e-12, true, true},    // below the point-wise range
      {1006, 2, 3e-11, true, true},    // above it
  };
  for (const Case& c : cases) {
    lowneu.icnmed(4) = c.icnmed;
    double xs = -1, pn = -1;
    bool pw = !c.lcnmed;
    xtlwnt(c.ig, c.ekneu, c.lcnene, 4, xs, pn, pw);
    EXPECT_EQ(pw, c.lcnmed);
    EXPECT_EQ(xs, 10.0 * c.ig);
    EXPECT_EQ(pn, 0.25 * c.ig);
  }
}

TEST_F(Xtlwnt, PointWiseMediumWithoutItsDataSetStops) {
  for (int icnmed : {1, 2001}) { // data set 0, or beyond the sets loaded
    lowneu.icnmed(4) = icnmed;
    double xs = 0, pn = 0;
    bool pw = false;
    EXPECT_NE(stop_of([&] { xtlwnt(1, 1.5e-11, true, 4, xs, pn, pw); }), "");
    EXPECT_TRUE(has(listing(), " Abort called from XTLWNT reason "
                               "POINT-XSEC-NOT-IMPLEMENTED-FOR-THIS-MEDIUM Run stopped!"));
    std::remove("fort.11");
  }
}

} // namespace
} // namespace voran
