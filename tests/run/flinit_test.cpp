#include "run/flinit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "records/flgsco.hpp"
#include "records/genflg.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/sidmcm.hpp"
#include "records/usrbn.hpp"
#include "records/usrbx.hpp"
#include "records/usrsnc.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "records/wydswt.hpp"

namespace voran {
namespace {

std::vector<std::string> calls;

// Records the set-ups of the chain without running them.
bool record(std::string_view setup) {
  calls.emplace_back(setup);
  return false;
}

class Flinit : public ::testing::Test {
protected:
  void SetUp() override {
    calls.clear();
    set_flinit_observer(record);
    flgsco = Flgsco{};
    usrbx.lusbdx = usryl.lusryl = usrtc.lustrk = usrtc.luscll = false;
    usrbn.lustkb = usrbn.lusact = false;
    rdcycm.ldordc = usrsnc.lursnc = false;
    genflg.levpgn = wydswt.lwydon = false;
    sidmcm = Sidmcm{};
    global.lgbias = global.lgbana = false;
  }
  void TearDown() override {
    set_flinit_observer(nullptr);
    test::drain(iounit::lunout);
  }
  test::Saved<Flgsco> flgsco_{flgsco};
  test::Saved<Usrbx> usrbx_{usrbx};
  test::Saved<Usryl> usryl_{usryl};
  test::Saved<Usrtc> usrtc_{usrtc};
  test::Saved<Usrbn> usrbn_{usrbn};
  test::Saved<Rdcycm> rdcycm_{rdcycm};
  test::Saved<Usrsnc> usrsnc_{usrsnc};
  test::Saved<Genflg> genflg_{genflg};
  test::Saved<Wydswt> wydswt_{wydswt};
  test::Saved<Sidmcm> sidmcm_{sidmcm};
  test::Saved<Global> global_{global};
  test::Saved<Qvzmat> qvzmat_{qvzmat};
};

TEST_F(Flinit, SetUpsRunInTheirOrderUnderTheirConditions) {
  const std::vector<std::string> always = {"cnschk",
                                           "thrini",
                                           "mtprin",
                                           "wydmnb",
                                           "mulini",
                                           "rddcyi",
                                           "blnset",
                                           "lowset",
                                           "fuflin",
                                           "usbset",
                                           "usxset",
                                           "utcset",
                                           "usyset",
                                           "rsnset",
                                           "detset",
                                           "photonuclear_notice",
                                           "shower_off_notice",
                                           "report_dose_sets",
                                           "fiprou",
                                           "nthset"};
  struct Case {
    bool levpgn, lwydon, lclsdi, lsidmi;
    std::vector<std::string> expected;
  };
  auto with = [&](std::vector<std::pair<std::string, std::string>> inserts) {
    // Each pair: insert the first name right after the second.
    std::vector<std::string> v = always;
    for (const auto& [name, after] : inserts) {
      auto it = std::find(v.begin(), v.end(), after);
      v.insert(it + 1, name);
    }
    return v;
  };
  const Case cases[] = {
      {false, false, false, false, always},
      {true, false, false, false, with({{"setitb", "mulini"}})},
      {false, true, false, false, with({{"wydini", "fuflin"}})},
      // A damage-table load deferred before the neutron groups existed is made at the end.
      {false, false, true, false, with({{"sidain", "nthset"}})},
      {false, false, false, true, always},
      {true, true, true, true,
       with({{"setitb", "mulini"}, {"wydini", "fuflin"}, {"sidain", "nthset"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.levpgn << c.lwydon << c.lclsdi << c.lsidmi);
    calls.clear();
    genflg.levpgn = c.levpgn;
    wydswt.lwydon = c.lwydon;
    sidmcm.lclsdi = c.lclsdi;
    sidmcm.lsidmi = c.lsidmi;
    flinit(false);
    EXPECT_EQ(calls, c.expected);
  }
}

TEST_F(Flinit, ScoringSwitchesFollowTheEstimatorsDefined) {
  struct Case {
    const char* name;
    bool* flag;
    bool lbnflx, ltrflx, lclflx, lfluxs, lrnstp;
  };
  const Case cases[] = {
      {"USRBDX", &usrbx.lusbdx, true, false, false, true, false},
      {"USRYIELD", &usryl.lusryl, true, false, false, true, false},
      {"USRTRACK", &usrtc.lustrk, false, true, false, true, false},
      {"track-length mesh", &usrbn.lustkb, false, true, false, true, false},
      {"USRCOLL", &usrtc.luscll, false, false, true, true, false},
      {"RADDECAY", &rdcycm.ldordc, false, false, false, false, true},
      {"RESNUCLE", &usrsnc.lursnc, false, false, false, false, true},
      {"activity mesh", &usrbn.lusact, false, false, false, false, true},
      {"damage", &flgsco.lniels, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *c.flag = true;
    flinit(false);
    EXPECT_EQ(flgsco.lbnflx, c.lbnflx);
    EXPECT_EQ(flgsco.lbxflx, c.lbnflx);
    EXPECT_EQ(flgsco.ltrflx, c.ltrflx);
    EXPECT_EQ(flgsco.lclflx, c.lclflx);
    EXPECT_EQ(flgsco.lfluxs, c.lfluxs);
    EXPECT_EQ(flgsco.lrnstp, c.lrnstp);
    *c.flag = false;
  }
}

TEST_F(Flinit, AnalogueOrBiasedBanner) {
  const std::string marks(77, '!');
  const std::string open = "1\n " + marks + "\n";
  const std::string close = " " + marks + "\n";
  const std::string l28(28, '!'), l26(26, '!');
  const std::string analogue = open + " " + l28 + " FULLY ANALOGUE RUN " + l28 + "\n" + close;
  const std::string biased = open + " " + l28 + " FULLY BIASED   RUN " + l28 + "\n" + close;
  const std::string forced = open + " " + l26 + " ANALOGUE FLAG FORCED BY " + l26 + "\n " + l26 +
                             " THE USER.   DO YOU KNOW " + l26 + "\n " + l26 +
                             " WHAT ARE YOU DOING????? " + l26 + "\n" + close;
  struct Case {
    bool lgbare, lgbias, lgbana;
    std::string banner;
    bool lgbias_after, lgbana_after;
  };
  const Case cases[] = {
      {false, true, false, biased, true, false},   {false, true, true, biased, true, false},
      {false, false, true, analogue, false, true}, {false, false, false, "", false, false},
      {true, true, false, forced, false, true}, // biasing cards but analogue forced
      {true, false, true, analogue, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lgbare << c.lgbias << c.lgbana);
    global.lgbias = c.lgbias;
    global.lgbana = c.lgbana;
    flinit(c.lgbare);
    EXPECT_EQ(test::drain(iounit::lunout), c.banner);
    EXPECT_EQ(global.lgbias, c.lgbias_after);
    EXPECT_EQ(global.lgbana, c.lgbana_after);
  }
}

TEST_F(Flinit, RegionsOfTheRunAreThoseOfTheGeometry) {
  qvzmat.nregs = 7;
  qvzmat.nregcg = 5;
  flinit(false);
  EXPECT_EQ(qvzmat.nregs, 5);
}

} // namespace
} // namespace voran
