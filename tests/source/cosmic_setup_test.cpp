// The GCR-SPE card: field option and shells from WHAT(1), the shifted Earth radius, the
// normalisation words, the shell file and its faults.
#include "source/cosmic_setup.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "records/csmcry.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr double kFourPi = 12.566370614359172;

class CosmicCard : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    csmcry = Csmcry{};
    atnucm = Atnucm{};
    atnuch = Atnuch{};
  }
  // Runs the card and returns the message of the stop it causes ("" when it does not stop).
  static std::string stop_of(const double* what, std::string_view sdum) {
    try {
      gcrcrd(what, sdum);
    } catch (const rt::Stop& s) { return s.message.empty() ? "stopped" : s.message; }
    return "";
  }
  // A shell file with the eleven window lines and `nshell` shell lines numbered from 1 (line
  // `wrong` carries shell number 99).
  static std::string shell_file(int nshell, int wrong = 0) {
    const double head[11] = {10, 20, 1.5, 30, 40, 50, 2.5, 5, 60, -70, 80};
    std::string s;
    for (double v : head) s += "LABEL    " + std::to_string(v) + "\n";
    for (int i = 1; i <= nshell; ++i)
      s +=
          "SHELL    " + std::to_string(i == wrong ? 99 : i) + " " + std::to_string(1000 + i) + "\n";
    return s;
  }
  test::Saved<Csmcry> s1_{csmcry};
  test::Saved<Atnucm> s2_{atnucm};
  test::Saved<Atnuch> s3_{atnuch};
};

TEST_F(CosmicCard, ShellsAndFieldOptionFromTheFirstWhat) {
  struct Case {
    double what1;
    int natmsh, imgflg;
    bool lgmfld;
    double first_radius; // 0: unit shells
  } cases[] = {
      {51000, 51, 0, true, 644513136},   {101000, 101, 0, true, 644969163},
      {201001, 201, 1, true, 648221325}, {2, 101, 2, false, 644969163},
      {3, 101, 3, true, 644969163},      {10000000, 10000, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what1);
    const double what[6] = {c.what1, 0, 0, 0, 0, 0};
    gcrcrd(what, "");
    EXPECT_EQ(atnucm.natmsh, c.natmsh);
    EXPECT_EQ(atnucm.imgflg, c.imgflg);
    EXPECT_EQ(csmcry.lgmfld, c.lgmfld);
    EXPECT_TRUE(csmcry.lgcrin);
    EXPECT_EQ(atnuch.fldate, "0000000");
    const int nsurf = std::min(c.natmsh, 201);
    if (c.first_radius > 0) {
      EXPECT_EQ(csmcry.ratmsp, c.first_radius);
      EXPECT_DOUBLE_EQ(csmcry.srscrn(1), kFourPi * c.first_radius * c.first_radius);
      // The last surface is the Earth's, the radii decrease strictly.
      EXPECT_DOUBLE_EQ(csmcry.srscrn(nsurf), kFourPi * 637814000.0 * 637814000.0);
      for (int i = 2; i <= nsurf; ++i) ASSERT_LT(csmcry.srscrn(i), csmcry.srscrn(i - 1)) << i;
      if (nsurf < 201) EXPECT_EQ(csmcry.srscrn(nsurf + 1), 0.0);
    } else {
      EXPECT_EQ(csmcry.ratmsp, 1e30);
      for (int i = 1; i <= nsurf; ++i) ASSERT_DOUBLE_EQ(csmcry.srscrn(i), 1.0) << i;
    }
  }
  rt::close_all_units();
  const std::string listing = slurp("fort.11");
  EXPECT_NE(listing.find(" *** Gcrini initialization terminated ***\n"), std::string::npos);
}

TEST_F(CosmicCard, SecondAndThirdBuiltInRadii) {
  EXPECT_EQ(builtin_shell_radius(51, 2), 644163653);
  EXPECT_EQ(builtin_shell_radius(51, 3), 643830813);
  EXPECT_EQ(builtin_shell_radius(101, 2), 644817107);
  EXPECT_EQ(builtin_shell_radius(101, 3), 644667740);
  EXPECT_EQ(builtin_shell_radius(201, 2), 648125147);
  EXPECT_EQ(builtin_shell_radius(201, 3), 648029638);
  // The bottom layer is t thick.
  EXPECT_EQ(builtin_shell_radius(51, 50) - builtin_shell_radius(51, 51), 32000);
  EXPECT_EQ(builtin_shell_radius(201, 200) - builtin_shell_radius(201, 201), 24000);
}

TEST_F(CosmicCard, UnknownShellNumberStops) {
  const double what[6] = {75000, 0, 0, 0, 0, 0};
  EXPECT_NE(stop_of(what, ""), "");
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find(
                " Abort called from  GCRINI reason  UNKNOWN ATM. SHELL NUMBER Run stopped!"),
            std::string::npos);
}

TEST_F(CosmicCard, LargerEarthShiftsEveryRadiusAndTheDipole) {
  const double what[6] = {51000, 0, 0, 637914000, 0, 0};
  gcrcrd(what, "");
  EXPECT_EQ(csmcry.rplant, 637914000);
  EXPECT_EQ(csmcry.rplnts, 637814000);
  EXPECT_EQ(csmcry.ratmsp, 644513136 + 100000);
  for (int i = 1; i <= 51; ++i) {
    const double r = builtin_shell_radius(51, i) + 100000;
    ASSERT_DOUBLE_EQ(csmcry.srscrn(i), kFourPi * r * r) << i;
  }
  EXPECT_DOUBLE_EQ(atnucm.eardip, 3.12e-5 * std::pow(637914000.0, 3));
  const double field[6] = {0, 0, 0, 0, 4e-5, 0};
  gcrcrd(field, "");
  EXPECT_EQ(csmcry.ratmsp, 644969163);
  EXPECT_DOUBLE_EQ(atnucm.eardip, 4e-5 * std::pow(637814000.0, 3));
}

TEST_F(CosmicCard, DipoleDirectionAndKeptOptions) {
  const double centred[6] = {0, 0, 12345, 0, 0, 0};
  gcrcrd(centred, "");
  EXPECT_EQ(atnucm.udipol, 0);
  EXPECT_EQ(atnucm.wdipol, -1);
  EXPECT_EQ(atnucm.iflams, 12);
  EXPECT_EQ(atnucm.iflosc, 345);
  const double tilted[6] = {3, 30, 0, 0, 0, 0};
  gcrcrd(tilted, "");
  EXPECT_EQ(atnucm.iflg3d, 30);
  EXPECT_DOUBLE_EQ(atnucm.blattd, std::acos(-1.0) / 6);
  EXPECT_DOUBLE_EQ(atnucm.udipol, std::sqrt(3.0) / 2);
  EXPECT_DOUBLE_EQ(atnucm.wdipol, 0.5);
  // The reference field leaves the direction as it was.
  const double igrf[6] = {1, 0, 0, 0, 0, 0};
  gcrcrd(igrf, "");
  EXPECT_DOUBLE_EQ(atnucm.wdipol, 0.5);
}

TEST_F(CosmicCard, NormalisationWordsAndShellFile) {
  const double what[6] = {101000, 0, 0, 0, 0, 0};
  // NO-NORM clears the flag and names a shell file that does not exist: built-in shells stay.
  gcrcrd(what, "NO-NORM");
  EXPECT_FALSE(csmcry.lgcrnr);
  EXPECT_EQ(atnuch.fldate, "NO-NORM");
  EXPECT_EQ(csmcry.doscrn, kFourPi);
  gcrcrd(what, "OTHER");
  EXPECT_FALSE(csmcry.lgcrnr);
  spit("NORMALI.sur", shell_file(101));
  gcrcrd(what, "NORMALIZ");
  EXPECT_TRUE(csmcry.lgcrnr);
  EXPECT_EQ(csmcry.almgmg, 10);
  EXPECT_EQ(csmcry.doscrn, 1.5);
  EXPECT_EQ(csmcry.dosmpl, 2.5);
  EXPECT_EQ(csmcry.pmnsmp, -70);
  EXPECT_EQ(csmcry.pmxsmp, 80);
  EXPECT_EQ(csmcry.srscrn(1), 1001);
  EXPECT_EQ(csmcry.srscrn(101), 1101);
  EXPECT_EQ(csmcry.ratmsp, 644969163); // radii are not read from the file
  EXPECT_FALSE(rt::unit_opened(1));
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find(" *** Impossible to open file ***\n NO-NORM.sur"),
            std::string::npos);
}

TEST_F(CosmicCard, UnitShellsReadAtMostTheTable) {
  spit("UNITSHL.sur", shell_file(201)); // no line beyond the 201 the table holds
  const double what[6] = {10000000, 0, 0, 0, 0, 0};
  gcrcrd(what, "UNITSHL");
  EXPECT_EQ(csmcry.srscrn(201), 1201);
  EXPECT_EQ(csmcry.ratmsp, 1e30);
}

TEST_F(CosmicCard, ShellFileFaults) {
  struct Case {
    const char* name;
    std::string text;
    const char* listing; // "" : the file is skipped and the set-up goes on
  } cases[] = {
      {"empty file", "", ""},
      {"unreadable first line", "LABEL    xyz\n" + shell_file(101).substr(16), ""},
      {"shell out of sequence", shell_file(101, 7), "GCRINI-J-NOT-I"},
      {"too few shells", shell_file(100), "TOO FEW SHELLS IN SHELL FILE BADFILE.sur"},
      {"short header", shell_file(0).substr(0, shell_file(0).find("LABEL", 40)),
       "SHORT HEADER IN SHELL FILE BADFILE.sur"},
  };
  const double what[6] = {101000, 0, 0, 0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::close_all_units();
    std::filesystem::remove("fort.11");
    spit("BADFILE.sur", c.text);
    const std::string stop = stop_of(what, "BADFILE");
    rt::close_all_units();
    if (*c.listing == 0) {
      EXPECT_EQ(stop, "");
      EXPECT_EQ(csmcry.doscrn, kFourPi);
      EXPECT_EQ(csmcry.srscrn(5), kFourPi * std::pow(builtin_shell_radius(101, 5), 2));
    } else {
      EXPECT_NE(stop, "");
      EXPECT_NE(slurp("fort.11").find(c.listing), std::string::npos) << slurp("fort.11");
    }
  }
}

} // namespace
} // namespace voran
