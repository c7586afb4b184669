#include "transport/biasing_setup.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "runtime/intrinsics.hpp"
#include "transport/biasing_printout.hpp"
#include "transport/biasing_support.hpp"

namespace voran {

// The tests replace the user biasing hook: by default it behaves like the library's version
// (the importances come back unchanged); a test may install its own action.
using HookAction = void (*)(int ir, int& imphad);
HookAction hook_action = nullptr;
int hook_calls = 0;

void ubsset(const int& ir, double& /*rrhadr*/, int& imphad, int& implow, int& impwyd,
            int& /*igcuto*/, int& /*ignona*/, double& /*pnonan*/, int& /*igdwsc*/,
            double& /*fdowsc*/, int& /*jwshpp*/, double& /*wwlow*/, double& /*wwhig*/,
            double& /*wwmul*/, double& /*exptr*/, double& /*elecut*/, double& /*gamcut*/,
            int& /*lpwyd*/, double& /*elpwyd*/, double& /*plpwyd*/) {
  ++hook_calls;
  imphad = rt::nint(1e4 * (imphad * 1e-4));
  implow = rt::nint(1e4 * (implow * 1e-4));
  impwyd = rt::nint(1e4 * (impwyd * 1e-4));
  if (hook_action != nullptr) hook_action(ir, imphad);
}

namespace {

using test::drain;
using test::run;

// A pool line of the listing: an empty line, then the text with the first and last word.
std::string pool_line(const std::string& head, long first, long last) {
  char text[160];
  std::snprintf(text, sizeof text, "\n%s%8ld and end at %8ld (I*4 addr.) ****\n", head.c_str(),
                first, last);
  return text;
}
const std::string kHadronHead = " **** Voran  particle importances start at location ";
const std::string kRouletteHead = " **** Russian Roulette    factors start at location ";
const std::string kLowerHead = " **** Lower Weight Window  limits start at location ";

const std::string kImportanceHeader =
    "1\n"
    "  Region        Particle   importances         RR factor   Cut off  N.A. abs.   N.A. abs. "
    " Bias. Dow.  Bias. Dow.\n"
    "  number  Voran part.   EM part.  Low en. n.                group     group      factor   "
    "    group      factor\n"
    "\n";

class BiasingSetup : public test::BiasingTest {
protected:
  void SetUp() override {
    BiasingTest::SetUp();
    qvzmat.nregs = 4;
    thrscm.llownt = false;
    wydswt.lwydon = false;
    global.lgbana = true;
    hook_action = nullptr;
    hook_calls = 0;
  }
  void TearDown() override {
    hook_action = nullptr;
    BiasingTest::TearDown();
  }
  static int stored_hadron(int ir) { return blnkcm.iget(addrcm.kihbgn + ir); }
  static double stored_roulette(int ir) { return blnkcm.dget(rrcoun.irrbgn + ir); }
};

// BIASING 1.0 0.5 2.0 3.0 3.0 0.0 in a geometry of four regions without low-energy neutrons.
TEST_F(BiasingSetup, HadronImportanceAndRouletteOfRegionThree) {
  card(1, {1.0, 0.5, 2.0, 3.0, 3.0, 0.0});
  drain(11);
  blnset();
  // Bottom ends at 5000: importances at base 5001 (words 5002..5005), roulette factors at the
  // even base 5006 (5007..5014), lower window limits at the even base 5016 (5017..5024).
  EXPECT_EQ(addrcm.kihbgn, 5001);
  EXPECT_EQ(addrcm.krrbgn, 5006);
  EXPECT_EQ(rrcoun.irrbgn, 2503);
  EXPECT_EQ(addrcm.kwlbgn, 5016);
  EXPECT_EQ(wwindw.iwlbgn, 2508);
  EXPECT_EQ(addrcm.kblnkl, 5024);
  EXPECT_EQ(drain(11), pool_line(kHadronHead, 5002, 5005) + pool_line(kRouletteHead, 5007, 5014) +
                           pool_line(kLowerHead, 5017, 5024));
  for (int ir = 1; ir <= 4; ++ir) {
    EXPECT_EQ(stored_hadron(ir), ir == 3 ? 20000 : 10000) << ir;
    EXPECT_EQ(stored_roulette(ir), ir == 3 ? 0.5 : 1.0) << ir;
    EXPECT_EQ(blnkcm.dget(wwindw.iwlbgn + ir), -1.0) << ir;
  }
  EXPECT_FALSE(wwindw.lwwndw);
  EXPECT_EQ(wwindw.iwhbgn, 0);

  blnpro();
  std::string rows;
  for (int ir = 1; ir <= 4; ++ir)
    rows += ir == 3 ? "\n       3      2.0000     1.0000                5.000E-01\n"
                    : "\n       " + std::to_string(ir) + "      1.0000     1.0000" +
                          "                1.000E+00\n";
  EXPECT_EQ(drain(11), kImportanceHeader + rows);
  EXPECT_FALSE(global.lgbana);
  EXPECT_EQ(hook_calls, 4); // once per region for the hadron family
}

TEST_F(BiasingSetup, NoCardsGiveOnlyTheLowerWindowLimits) {
  blnset();
  EXPECT_EQ(drain(11), pool_line(kLowerHead, 5003, 5010));
  for (int ir = 1; ir <= 4; ++ir) EXPECT_EQ(blnkcm.dget(wwindw.iwlbgn + ir), -1.0);
  blnpro();
  EXPECT_EQ(drain(11), "");
  EXPECT_TRUE(global.lgbana);
  EXPECT_EQ(hook_calls, 0);
}

TEST_F(BiasingSetup, ImportanceCardWithoutValueGivesTheDefault) {
  card(1, {1, 0, 3.0, 2, 0, 0});
  card(1, {1, 0, 0.0, 2, 0, 0});
  card(1, {1, 0, 2.0, 4, 0, 0});
  blnset();
  EXPECT_EQ(stored_hadron(2), 10000);
  EXPECT_EQ(stored_hadron(4), 20000);
  EXPECT_EQ(stored_hadron(1), 10000);
}

TEST_F(BiasingSetup, CountersFollowTheImportances) {
  card(1, {1, 0, 2.0, 2, 0, 0}, "PRINT");
  blnkcm.dset(2504, 7.0); // stale value where the counters go
  blnset();
  // Importances end at word 5005; counters start after double 2503 (ceil of 5005/2).
  EXPECT_EQ(rrcoun.ichbgn, 2503);
  EXPECT_EQ(addrcm.kihlst, 2 * (2503 + 24));
  EXPECT_EQ(blnkcm.dget(2504), 0.0);
  EXPECT_NE(drain(11).find(pool_line(kHadronHead, 5002, 2 * (2503 + 24))), std::string::npos);
}

TEST_F(BiasingSetup, WindowWithoutLimitsIsReleased) {
  card(6, {0, 0, 2, 2, 0, 0});
  blnset();
  EXPECT_FALSE(wwindw.lwwndw);
  EXPECT_EQ(wwindw.iwhbgn, 0);
  EXPECT_EQ(wwindw.iwmbgn, 0);
  EXPECT_EQ(addrcm.kwsbgn, 0);
  EXPECT_EQ(addrcm.kblnkl, addrcm.kwllst);
  for (long w = addrcm.kwllst + 1; w <= addrcm.kwllst + 20; ++w) EXPECT_EQ(blnkcm.iget(w), 0);
  for (int ir = 1; ir <= 4; ++ir) EXPECT_EQ(blnkcm.dget(wwindw.iwlbgn + ir), -1.0);
  drain(11);
  // The card made a temporary area, so the importance header is written, but no row and no
  // window table follow.
  blnpro();
  EXPECT_EQ(drain(11), kImportanceHeader);
  EXPECT_TRUE(global.lgbana);
  EXPECT_EQ(hook_calls, 0);
}

TEST_F(BiasingSetup, WindowTableWithoutLowEnergyNeutrons) {
  card(6, {0.5, 20, 3, 2, 0, 0});
  blnset();
  EXPECT_TRUE(wwindw.lwwndw);
  EXPECT_EQ(blnkcm.dget(wwindw.iwlbgn + 2), 0.5);
  EXPECT_EQ(blnkcm.dget(wwindw.iwhbgn + 2), 20.0);
  EXPECT_EQ(blnkcm.dget(wwindw.iwmbgn + 2), 3.0);
  EXPECT_EQ(blnkcm.dget(wwindw.iwhbgn + 1), 1e30);
  drain(11);
  blnpro();
  const std::string text = drain(11);
  EXPECT_EQ(text.substr(0, text.find("\n\n") + 1),
            "1\n  Region       Weight Window          Threshold mult.  \n"
            "  number    lower limit   upper limit     factor\n");
  EXPECT_NE(text.find("\n       2     5.000E-01     2.000E+01      3.000E+00\n"),
            std::string::npos);
  EXPECT_FALSE(global.lgbana);
}

TEST_F(BiasingSetup, WindowTableWithLowEnergyNeutronProfiles) {
  thrscm.llownt = true;
  lowneu.nmgp = 12;
  lowneu.ngnaof = 1;
  lowneu.wshpln(11, 2) = 0.5;
  card(6, {0.5, 20, 3, 2, 0, 0}, "2");
  blnset();
  EXPECT_EQ(blnkcm.iget(addrcm.kwsbgn + 2), 2);
  EXPECT_EQ(blnkcm.iget(addrcm.kwsbgn + 1), 1);
  drain(11);
  blnpro();
  const std::string text = drain(11);
  const std::string header =
      "1\n  Region       Weight Window          Threshold mult.  Group prof.\n"
      "  number    lower limit   upper limit     factor         index\n";
  const auto table = text.find(header);
  ASSERT_NE(table, std::string::npos);
  EXPECT_NE(text.find("\n       2     5.000E-01     2.000E+01      3.000E+00         2\n", table),
            std::string::npos);
  // Both profiles up to the largest index listed, the twelve groups in blocks of ten.
  const auto profiles = text.find("\n1\n", table + 1);
  ASSERT_NE(profiles, std::string::npos);
  EXPECT_NE(text.find("   Weight Profile for Low Energy Neutrons Groups #  1\n", profiles),
            std::string::npos);
  const auto second =
      text.find("   Weight Profile for Low Energy Neutrons Groups #  2\n", profiles);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(text.find("Groups #  3"), std::string::npos);
  EXPECT_NE(text.find("\n   Group      11        12\n", second), std::string::npos);
  EXPECT_NE(text.find("\n         5.000E-01 1.000E+00", second), std::string::npos);
  EXPECT_FALSE(global.lgbana);
}

TEST_F(BiasingSetup, LowEnergyNeutronDefaults) {
  thrscm.llownt = true;
  lowneu.nmgp = 260;
  lowneu.ngnaof = 1;
  lowneu.fnadef = 0.85;
  card(5, {300, 2, 0, 3, 0, 0}); // a group above nmgp becomes 0
  blnset();
  for (int ir = 1; ir <= 4; ++ir) {
    EXPECT_EQ(blnkcm.dget(lowneu.inabgn + ir), 0.85);
    EXPECT_EQ(blnkcm.iget(addrcm.kglbgn + ir), 261);
    EXPECT_EQ(blnkcm.iget(addrcm.kgcbgn + ir), 261);
    EXPECT_EQ(blnkcm.dget(lowneu.idwbgn + ir), ir == 3 ? 2.0 : 1.5);
    EXPECT_EQ(blnkcm.iget(addrcm.kgdbgn + ir), 0);
  }
  drain(11);
  blnpro();
  const std::string text = drain(11);
  EXPECT_EQ(text.substr(0, kImportanceHeader.size()), kImportanceHeader);
  EXPECT_NE(text.find("\n       1      1.0000     1.0000     1.0000                   261"
                      "       261       8.500E-01       0       1.500E+00\n"),
            std::string::npos);
  EXPECT_TRUE(global.lgbana); // the default group limit 261 is above the 260 groups
}

TEST_F(BiasingSetup, AnalogueFlagFollowsTheImportances) {
  struct Case {
    double importance;
    bool analogue;
  };
  for (const Case c : {Case{1.0005, true}, Case{1.002, false}}) {
    reset();
    qvzmat.nregs = 4;
    global.lgbana = true;
    card(1, {1, 0, c.importance, 2, 0, 0});
    blnset();
    blnpro();
    drain(11);
    EXPECT_EQ(global.lgbana, c.analogue) << c.importance;
  }
}

TEST_F(BiasingSetup, UserHookValuesAreStored) {
  card(1, {1, 0, 1.0, 2, 0, 0});
  blnset();
  hook_action = [](int ir, int& imphad) {
    if (ir == 4) imphad = 20000;
  };
  blnpro();
  drain(11);
  EXPECT_EQ(stored_hadron(4), 20000);
  EXPECT_EQ(stored_hadron(3), 10000);
  EXPECT_FALSE(global.lgbana);
}

// Importances of a family that is not transported are skipped with a warning; for the shower
// family a second line says that they are those of electrons, positrons and photons, and which
// setting left the shower transport off.
TEST_F(BiasingSetup, SkippedFamiliesWarn) {
  struct Case {
    const char* wydoff;
    const char* why;
  };
  const Case cases[] = {
      {"SHIELDIN", " (DEFAULTS SHIELDIN)"},
      {"NEUTRONS", " (DEFAULTS NEUTRONS)"},
      {"WYD-OFF", " (WYD card with WYD-OFF)"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wydoff);
    reset();
    qvzmat.nregs = 4;
    wydswt.lwydon = false;
    wydswt.wydoff = c.wydoff;
    card(2, {2, 0, 2.0, 2, 0, 0});
    card(3, {3, 0, 2.0, 2, 0, 0});
    blnset();
    EXPECT_FALSE(wydswt.limpre);
    EXPECT_FALSE(lowneu.limprn);
    EXPECT_EQ(addrcm.kiebgn, 0);
    EXPECT_EQ(drain(11),
              "\n **** Warning: WYD neutron importances input, but no WYD option ****\n"
              " **** the BIASING importances of electrons, positrons and photons are ignored: "
              "the electromagnetic shower transport is off" +
                  std::string(c.why) +
                  " ****\n"
                  "\n **** Warning: low energy neutron importances input, but no low energy "
                  "neutron option ****\n" +
                  pool_line(kLowerHead, 5003, 5010));
  }
}

TEST_F(BiasingSetup, RegionLimitAndPoolStops) {
  qvzmat.nregs = 10; // as many as the cards may address: accepted
  EXPECT_FALSE(run([] { blnset(); }).stopped);
  drain(11);
  reset();
  qvzmat.nregs = 11;
  auto out = run([] { blnset(); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_EQ(drain(11), "\n **** Voran stopped in Blnset: insufficient allocated regions !!! "
                       "****\n ***** Increase the Nxxrgn variable in the Blntmp include module "
                       "****\n");
  reset();
  qvzmat.nregs = 4;
  addrcm.ktmbgn = kBottom + 2;
  out = run([] { blnset(); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(drain(11).find("Blnset: insufficient blank common dimension !!!"), std::string::npos);
}

} // namespace
} // namespace voran
