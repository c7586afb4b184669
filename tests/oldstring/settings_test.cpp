// String-package settings of the QMD generator: changed defaults and their report, decays that
// the generator follows itself, the formation-time constant, the rope and formation switches,
// the mixing angles and the refused mixing option, and the saved copies.
#include <gtest/gtest.h>

#include <string>

#include "oldstring_support.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"

namespace voran {
namespace {

struct SettingsTest : test::OldstringTest {
  void SetUp() override {
    test::OldstringTest::SetUp();
    parmbl = Parmbl();
    prtpar = Prtpar();
    cvalbk = Cvalbk();
    nlist2 = Nlist2();
    iounits = Iounits();
    tprdbl = Tprdbl();
    resampling = Resampling();
  }
  std::vector<std::string> run_talking() {
    iounits.ioflag = true;
    iounits.iou = 42;
    return test::printed_on(42, [] { ldinit(); });
  }
};

bool has(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

TEST_F(SettingsTest, GeneratorDefaultsAndTheirReport) {
  lujets.nlund = 7;
  tprdbl.nfrmhd = 3;
  const auto out = run_talking();
  EXPECT_EQ(lujets.nlund, 0);
  EXPECT_EQ(tprdbl.nfrmhd, 0);
  EXPECT_EQ(ludat1.mst(8), 1);
  EXPECT_EQ(ludat1.mst(10), 0);
  EXPECT_EQ(ludat1.mst(11), 1);
  EXPECT_FLOAT_EQ(ludat1.par(5), 0.9f);
  EXPECT_FLOAT_EQ(ludat1.par(15), ludat1.par(12));
  EXPECT_FLOAT_EQ(ludat1.par(78), 0.4f);
  EXPECT_FLOAT_EQ(ludat1.par(80), 0.25f);
  EXPECT_TRUE(has(out, "-8- devo version including  string decay"));
  EXPECT_TRUE(has(out, "-8- modifications of kelset default parameters"));
  EXPECT_TRUE(has(out, "-8- opposite pt for quarks in splitting qq, par(15)=par(12)"));
  // The saved copies hold the values at the end of the set-up.
  EXPECT_EQ(ldsave.mst11, 1);
  EXPECT_FLOAT_EQ(ldsave.par5, 0.9f);
  EXPECT_FLOAT_EQ(ldsave.par15, 0.4f);
}

TEST_F(SettingsTest, KeptDefaultsWithSwitch15) {
  nlist2.switch_(15) = true;
  const auto out = run_talking();
  EXPECT_EQ(ludat1.mst(8), 0);
  EXPECT_EQ(ludat1.mst(11), 0);
  EXPECT_FLOAT_EQ(ludat1.par(1), 0.1f);
  EXPECT_FLOAT_EQ(ludat1.par(5), 0.5f);
  EXPECT_FALSE(has(out, "modifications of kelset"));
  EXPECT_EQ(ldsave.mst11, 0);
  EXPECT_FLOAT_EQ(ldsave.par5, 0.5f);
}

TEST_F(SettingsTest, SilentWithoutThePrintFlagButEverySettingMade) {
  iounits.ioflag = false;
  iounits.iou = 43;
  const auto out = test::printed_on(43, [] { ldinit(); });
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(ludat1.mst(8), 1);
}

TEST_F(SettingsTest, DecaysTheGeneratorFollowsItself) {
  const Ludta3 load;
  parmbl.ida(41) = 0;
  ldinit();
  for (int kf : {19, 43, 44, 45, 46, 47, 57, 70}) EXPECT_EQ(ludta3.idb(kf), -load.idb(kf)) << kf;
  for (int kf : {28, 29, 34, 35, 65}) EXPECT_EQ(ludta3.idb(kf), load.idb(kf)) << kf;
  EXPECT_GT(aludat.prtgam(35), 0.0f);
  // The phi on request; K*, omega and Sigma(1385) when the generator decays them.
  test::reset_oldstring();
  parmbl.ida(41) = 1;
  nlist2.switch_(9) = true;
  ldinit();
  for (int kf : {28, 29, 34, 35, 65, 66, 67}) {
    EXPECT_LT(ludta3.idb(kf), 0) << kf;
    EXPECT_EQ(aludat.prtgam(kf), -1.0f) << kf;
  }
  // switch(9) alone negates the phi too but keeps its width.
  test::reset_oldstring();
  parmbl = Parmbl();
  parmbl.ida(41) = 0;
  nlist2.switch_(9) = true;
  ldinit();
  EXPECT_LT(ludta3.idb(35), 0);
  EXPECT_GT(aludat.prtgam(35), 0.0f);
}

TEST_F(SettingsTest, FormationConstantAndTimeScale) {
  ldinit();
  EXPECT_NEAR(ldsave.gprd, 1.2398f / 6.283185f, 1e-5f);
  EXPECT_NEAR(ldsave.gprd, 0.1973f, 1e-4f);
  test::reset_oldstring();
  prtpar = Prtpar();
  parmbl.da(4) = 2.0f;
  const auto out = run_talking();
  EXPECT_FLOAT_EQ(prtpar.tprd, 2.0f);
  EXPECT_NEAR(ldsave.gprd, 0.1973f / 2, 1e-4f);
  EXPECT_TRUE(has(out, "-8- warning: da(4).ne.1. do you know what you do?"));
}

TEST_F(SettingsTest, FormationRuleAndRopeSwitches) {
  parmbl.ida(16) = 2;
  parmbl.ida(29) = 1;
  parmbl.ida(47) = 1;
  parmbl.ida(45) = 1;
  prtpar.tpar2 = 0.0f;
  const auto out = run_talking();
  EXPECT_EQ(luopt1.iopt(2), 2);
  EXPECT_EQ(parmbl.ida(29), 3);
  EXPECT_EQ(parmbl.ida(47), 0); // ida(29) was not 3 when the rope switches were tested
  EXPECT_EQ(parmbl.ida(45), 0);
  EXPECT_TRUE(has(out, "-8- hadron formation=arithmetic mean of string break points"));
  // With ida(29) = 3 the rope search stays on when ida(45) asks for it and ida(10) is 0.
  test::reset_oldstring();
  parmbl = Parmbl();
  parmbl.ida(29) = 3;
  parmbl.ida(45) = 1;
  parmbl.ida(47) = 1;
  parmbl.ida(10) = 0;
  prtpar = Prtpar();
  ldinit();
  EXPECT_EQ(parmbl.ida(47), 1);
  EXPECT_EQ(parmbl.ida(21), 1);
  EXPECT_LT(prtpar.gmprop, 0.0f);
  // ida(21) = 0 clears ida(18).
  test::reset_oldstring();
  parmbl = Parmbl();
  parmbl.ida(29) = 1;
  parmbl.ida(16) = 1;
  parmbl.ida(21) = 0;
  parmbl.ida(18) = 2;
  ldinit();
  EXPECT_EQ(parmbl.ida(18), 0);
  // iopt(8) needs ida(49) = 1 and an even ida(16).
  EXPECT_EQ(luopt1.iopt(8), 0);
}

TEST_F(SettingsTest, MixingAngles) {
  struct Case {
    int ida51;
    float angmxv, angeff;
  };
  const float deg = 6.283185f / 360.0f;
  const Case cases[] = {
      {0, 35.3f * deg, 35.3f * deg}, {1, 41.0f * deg, 41.0f * deg}, {2, 41.0f * deg, 35.3f * deg}};
  for (const Case& c : cases) {
    test::reset_oldstring();
    parmbl = Parmbl();
    parmbl.ida(51) = c.ida51;
    ldinit();
    EXPECT_NEAR(su3mix.angmxv, c.angmxv, 1e-6f) << c.ida51;
    EXPECT_NEAR(su3mix.angeff, c.angeff, 1e-6f) << c.ida51;
    EXPECT_EQ(ldsave.angsto, su3mix.angeff);
  }
  EXPECT_NEAR(35.3f * deg, 0.6161f, 1e-4f);
  EXPECT_FLOAT_EQ(zdisbk.paraq, 3.0f);
}

TEST_F(SettingsTest, RefusedMixingOptionGoesToTheErrorExit) {
  parmbl.ida(51) = 3;
  su3mix.angeff = 0.25f;
  bool stopped = false;
  const auto out = test::printed_on(
      15, [] { ldinit(); }, &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(has(out, "input  value  for ida(51) not  allowed"));
  EXPECT_EQ(su3mix.angeff, 0.25f);
}

} // namespace
} // namespace voran
