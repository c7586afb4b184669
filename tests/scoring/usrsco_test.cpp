// The entry checks of the scoring body: amounts that score nothing, and the report of negative
// deposits.
#include <gtest/gtest.h>

#include <string>

#include "input/checks_support.hpp"
#include "records/iounit.hpp"
#include "records/rdcycm.hpp"
#include "records/scohlp.hpp"
#include "records/uscsav.hpp"
#include "scoring/scoring_entries.hpp"

namespace voran {
namespace {

class ScoringEntries : public test::TempDirTest {
protected:
  test::Saved<Uscsav> u_{uscsav};
  test::Saved<Scohlp> h_{scohlp};
  test::Saved<Rdcycm> r_{rdcycm};
};

TEST_F(ScoringEntries, NegativeAmountsAreReportedAndZeroesDroppedSilently) {
  usrstb(1, 0, 0, 0, 2, 0.0, 121, 1, 0.1);
  usrsco(208, 0, 0, 0, 2, 0.0, 131, 1, 0.1);
  EXPECT_EQ(test::drain(iounit::lunout), "");
  usrstb(1, 0, 0, 0, 2, -2.0, 121, 1, 0.1);
  usrsco(208, 0, 0, 0, 2, -0.5, 131, 1, 0.1);
  usrsco(208, 0, 0, 0, 2, -0.5, 1004, 1, 0.1); // kerma: scored, not reported
  const std::string want = "  *** Usrsco: neg. en. dep. -2.0  icall # 121  ***\n"
                           "  *** Usrsco: neg. en. dep. -0.5  icall # 131  ***\n";
  EXPECT_EQ(test::drain(iounit::lunout), want);
  EXPECT_EQ(test::drain(iounit::lunerr), want);
}

TEST_F(ScoringEntries, EachEntrySelectsItsModeAndResetsItsCaches) {
  uscsav.w1meve = uscsav.hehdeq = uscsav.thneeq = uscsav.doseqc = uscsav.doseql = 5.0;
  uscsav.dsqcsd = "AMB74";
  usrstb(1, 0, 0, 0, 2, 0.3, 121, 1, 0.1);
  EXPECT_TRUE(uscsav.ltrksc);
  for (double c : {uscsav.w1meve, uscsav.hehdeq, uscsav.thneeq, uscsav.doseqc, uscsav.doseql})
    EXPECT_EQ(c, -1e30);
  EXPECT_EQ(uscsav.dsqcsd, "");
  uscsav.doseql = 5.0;
  usrsco(208, 0, 0, 0, 2, 0.3, 131, 1, 0.1);
  EXPECT_FALSE(uscsav.ltrksc || uscsav.lmomsc || uscsav.lactsc || uscsav.lchrsc);
  EXPECT_EQ(uscsav.doseql, -1e30);
  usrsmb(231, 0, 0, 0, 2, -0.3, 131, 1, -0.3);
  EXPECT_TRUE(uscsav.lmomsc && !uscsav.ltrksc);
  rdcycm.lrddcy = true;
  rdcycm.lardcy = true;
  usract(1, 0, 0, 0, 2, 1.0, 1100, 1, 0.1);
  EXPECT_TRUE(uscsav.lactsc && !uscsav.lmomsc);
  usrchr(1, 0, 0, 0, 2, -1.0, 4030, 1, 0.1);
  EXPECT_TRUE(uscsav.lchrsc && !uscsav.lactsc);
  EXPECT_EQ(scohlp.iscrng + scohlp.jscrng, 0);
  EXPECT_EQ(test::drain(iounit::lunout), "") << "negative momenta and charges are not reported";
}

} // namespace
} // namespace voran
