// The developer cards KORVET and DPM-PARA and the defaults they apply at START.
#include "hadronic/generator_cards.hpp"

#include <gtest/gtest.h>

#include <string>

#include "records/global.hpp"
#include "records/korvcm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class GeneratorCards : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    inpdat = Inpdat();
    chncmm = Chncmm();
    difsct = Difsct();
    hrsccm = Hrsccm();
  }
  template <typename F>
  int stop_status(F f) {
    int status = -1;
    try {
      f();
    } catch (const rt::Stop& s) { status = s.status; }
    rt::close_all_units();
    return status;
  }
  test::Saved<Inpdat> saved_in_{inpdat};
  test::Saved<Chncmm> saved_ch_{chncmm};
  test::Saved<Difsct> saved_df_{difsct};
  test::Saved<Hrsccm> saved_hr_{hrsccm};
  test::Saved<Korvcm> saved_kv_{korvcm};
  test::Saved<Pmrncm> saved_pm_{pmrncm};
  test::Saved<Valita> saved_va_{valita};
};

TEST_F(GeneratorCards, DefaultsWithoutCards) {
  korvcm.rpx(3, 1) = 2.0;
  heegdf();
  hdrini();
  chnini();
  EXPECT_EQ(chncmm.unobar, 2.5);
  EXPECT_EQ(chncmm.ilwmjv, 500);
  EXPECT_EQ(difsct.iflgdf, 5112);
  EXPECT_EQ(inpdat.imps(3, 3), 31);
  EXPECT_EQ(inpdat.ib08(1, 2), 1);
  EXPECT_EQ(inpdat.p1korv, 0.5);
  EXPECT_EQ(inpdat.qrkmss(3), 0.35);
  EXPECT_EQ(inpdat.iptkxv, 2053);
  EXPECT_EQ(hrsccm.pjhrsc, 1.3);
  EXPECT_EQ(hrsccm.ifhrsc, 1);
  EXPECT_EQ(korvcm.rpx(3, 1), 0.0);
  // the diffraction slopes resolved from the pomeron parameters
  EXPECT_EQ(difsct.b0podf, 4.2);
  EXPECT_EQ(difsct.aprdff, 0.24);
  EXPECT_EQ(difsct.epsdff, 0.0);
  EXPECT_EQ(difsct.crvesc, 7.0);
  // a second call applies nothing again
  chncmm.unobar = 3.0;
  heegdf();
  EXPECT_EQ(chncmm.unobar, 3.0);
}

TEST_F(GeneratorCards, CardsWithTheCodeWordOnlyReapplyTheDefaults) {
  const double what[6] = {9, 9, 9, 9, 9, 9};
  inpdat.b1korv = 1.0;
  hdrinp(what, globch.crvrfl.view());
  chninp(what, globch.crvrfl.view());
  EXPECT_EQ(inpdat.b1korv, 7.0);
  EXPECT_EQ(chncmm.unobar, 2.5);
  EXPECT_TRUE(inpdat.lhdinc);
  EXPECT_TRUE(chncmm.lchinc);
}

TEST_F(GeneratorCards, WrongCodeWordStopsTheRun) {
  const double what[6] = {};
  struct Case {
    bool korvet;
    const char* line;
  };
  for (const Case& c :
       {Case{true, " Abort called from HDRINI reason OPTION RESERVED FOR DEVELOPERS Run stopped!"},
        Case{false,
             " Abort called from CHNINI reason OPTION RESERVED FOR DEVELOPMENT Run stopped!"}}) {
    const int status = stop_status([&] {
      if (c.korvet)
        hdrinp(what, "WRONGSDU");
      else
        chninp(what, "WRONGSDU");
    });
    EXPECT_NE(status, 0);
    EXPECT_NE(slurp("fort.11").find(c.line), std::string::npos) << slurp("fort.11");
    std::remove("fort.11");
  }
}

} // namespace
} // namespace voran
