#include "lowneutron/xsread.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "lowneutron/data_helpers.hpp"
#include "lowneutron/lowneutron_fixture.hpp"
#include "lowneutron/xtlwnt.hpp"
#include "numerics/environment.hpp"
#include "records/chcmpt.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "support/record_file.hpp"

namespace voran {
namespace {

using test::FixtureLibrary;
using test::FixtureMedium;

class Xsread : public test::LowNeutronTest {
protected:
  void SetUp() override {
    LowNeutronTest::SetUp();
    lowneu.nmgp = 5;
    lowneu.nmtg = 7;
    lib = test::library_with(5, 2,
                             {{"ALPHA", 13, 27, 296, 3.0},
                              {"BRAVO", 26, -2, 296, 5.0, true, true},
                              {"CHARLIE", 82, -2, 296, 7.0, false}});
    lib.write("neuxsc.bin");
  }
  FixtureLibrary lib;
  static constexpr int kGroups = 5;
};

float word(long k) { return blnkcm.fget(k); }

TEST_F(Xsread, StoresGroupTablesAndMediaWhereTheLayoutSays) {
  for (long start : {1001L, 1002L}) { // the area begins on a double word
    SCOPED_TRACE(start);
    addrcm.kblnkl = start;
    lowneu.iclmed = 0;
    const int jb = request(3, "BRAVO");
    const int jc = request(4, "CHARLIE");
    outer_media();
    xsread(9);
    EXPECT_EQ(lowneu.i0xsec, start % 2 == 0 ? start : start + 1);
    EXPECT_EQ(lowneu.idxsec * 2, lowneu.i0xsec);
    const std::vector<double> lim = lib.neutron_limits();
    for (int ig = 1; ig <= kGroups + 1; ++ig)
      EXPECT_EQ(blnkcm.dget(lowneu.idxsec + ig), wrea8(static_cast<float>(lim[ig - 1])));
    EXPECT_EQ(blnkcm.dget(lowneu.idxsec + 1), 0.02);
    // Gamma limits follow, then the mean energies, speeds and momenta.
    EXPECT_EQ(blnkcm.dget(lowneu.idxsec + kGroups + 2), 0.02);
    EXPECT_EQ(lowneu.isenav, lowneu.idxsec + lowneu.nmtg + 2);
    EXPECT_EQ(lowneu.isveln, lowneu.isenav + kGroups);
    EXPECT_EQ(lowneu.ispnav, lowneu.isveln + kGroups);
    for (int ig = 1; ig <= kGroups; ++ig) {
      const double e = blnkcm.dget(lowneu.isenav + ig);
      EXPECT_NEAR(e, std::sqrt(lim[ig - 1] * lim[ig]), 1e-5 * e);
      EXPECT_DOUBLE_EQ(blnkcm.dget(lowneu.ispnav + ig), std::sqrt((2 * 0.93956563 + e) * e));
    }
    EXPECT_EQ(lowneu.ikrbgn, lowneu.i0xsec + 2 * lowneu.nmtg + 6 * kGroups + 4);
    EXPECT_EQ(lowneu.ipxbgn, lowneu.ikrbgn + kGroups * 2);
    EXPECT_EQ(lowneu.ikpbgn, lowneu.ipxbgn + 6 * kGroups * 2);
    // Load positions in the order of the file, names and identifiers from the library.
    EXPECT_EQ(lowneu.imd2nr(jb), 1);
    EXPECT_EQ(lowneu.imd2nr(jc), 2);
    EXPECT_EQ(lowneu.imd2nr(lowneu.neumed(1)), 0);
    EXPECT_EQ(lowneu.imd2nr(lowneu.neumed(2)), 1000);
    EXPECT_EQ(chlwnt.titlow(jc).view(), "CHARLIE   ");
    EXPECT_EQ(lowneu.id1med(jb), 26);
    EXPECT_EQ(lowneu.id2med(jb), -2);
    EXPECT_EQ(lowneu.id3med(jc), 296);
    // Group values through the lookup and the summary rows (the file's media 2 and 3).
    for (int ig = 1; ig <= kGroups; ++ig) {
      double xs = 0, pn = 0;
      bool pw = true;
      xtlwnt(ig, 1e-3, true, jc, xs, pn, pw);
      EXPECT_FALSE(pw);
      EXPECT_EQ(xs, static_cast<float>(7.0 * (1 + 0.1 * ig)));
      EXPECT_EQ(pn, static_cast<float>(0.9 - 0.001 * ig));
      EXPECT_EQ(word(lowneu.ikrbgn + kGroups + ig), static_cast<float>(1e-6 * ig + 3e-4));
      EXPECT_EQ(word(lowneu.ipxbgn + (kGroups + ig - 1) * 6 + 3),
                static_cast<float>(0.3 + 0.001 * ig));
      EXPECT_EQ(word(lowneu.ikpbgn + (ig - 1) * 19 + 2),
                static_cast<float>(1e-7 * ((ig - 1) * 19 + 1)));
      // Transfer rows: lengths, starts and first entries.
      EXPECT_EQ(blnkcm.iget(lownpt.jndwg(jb) + ig), lib.row_length(ig));
      const long first =
          lownpt.jpdwpm(jb) + lownpt.jxffst(jb) + blnkcm.iget(lownpt.jsdwv(jb) + ig) + 1;
      EXPECT_EQ(word(first), static_cast<float>(0.1 + 0.001 * ig));
    }
    // Residual nuclei of BRAVO, none for CHARLIE; fission data of BRAVO only.
    ASSERT_GT(lowneu.klnrnc(jb), 0);
    EXPECT_EQ(blnkcm.iget(lowneu.klnrnc(jb) + 2), 2);
    EXPECT_EQ(blnkcm.iget(lowneu.klnrnc(jb) + 3), 27);
    EXPECT_EQ(blnkcm.iget(lowneu.klnrnc(jb) + 6), 13);
    EXPECT_EQ(lowneu.klnrnc(jc), -1);
    EXPECT_EQ(word(lownpt.jnnuch(jb) + 1), 2.5f);
    EXPECT_EQ(lownpt.jnnuch(jc), -1000000000);
    // The residual block follows the table of its medium; the next medium follows the block.
    EXPECT_EQ(lowneu.klnrnc(jb), lownpt.jxstlc(jb) + lownpt.jxffst(jb) + lownpt.jstrsz(jb) + 1);
    EXPECT_EQ(lownpt.jndwg(jc), lownpt.jnnuch(jb) + 5 * kGroups);
    EXPECT_EQ(addrcm.kxslst, addrcm.kblnkl);
    EXPECT_EQ(addrcm.kpwbgn, addrcm.kblnkl);
    EXPECT_EQ(lownpt.nxsmed, 2);
    blnkcm.zero_words(kFirstWord, addrcm.kblnkl + 2);
    TearDown();
    SetUp();
  }
}

TEST_F(Xsread, MatchesRequestsByNameAndIdentifiers) {
  struct Case {
    const char* name;
    int id1, id2, id3;
    const char* expect; // library title matched
  };
  const Case cases[] = {
      {"", 0, 0, 0, "ALPHA"},         // a blank name and zero identifiers take the first
      {"", 82, 0, 0, "CHARLIE"},      // the atomic number alone
      {"BRAVO", 0, -2, 296, "BRAVO"}, // name and two identifiers
      {"", 0, -2, 0, "BRAVO"},        // the first medium whose identifiers agree
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lowneu.iclmed = 0;
    const int j = request(3, c.name, c.id1, c.id2, c.id3);
    outer_media();
    xsread(9);
    EXPECT_EQ(chlwnt.titlow(j).view().substr(0, 8),
              std::string(c.expect).append(8 - std::string(c.expect).size(), ' '));
    EXPECT_EQ(lowneu.imd2nr(j), 1);
    blnkcm.zero_words(kFirstWord, addrcm.kblnkl + 2);
    addrcm.kblnkl = kFirstWord;
    rt::close_all_units();
  }
}

TEST_F(Xsread, TwoRequestsOfOneLibraryMediumShareItsData) {
  const int j1 = request(3, "BRAVO");
  const int j2 = request(4, "", 26);
  outer_media();
  xsread(9);
  EXPECT_EQ(lowneu.imd2nr(j1), 1);
  EXPECT_EQ(lowneu.imd2nr(j2), 2);
  EXPECT_EQ(lownpt.jxffst(j1), lownpt.jxffst(j2));
  EXPECT_EQ(lownpt.jndwg(j1), lownpt.jndwg(j2));
  EXPECT_EQ(lowneu.klnrnc(j1), lowneu.klnrnc(j2));
  EXPECT_EQ(lownpt.jnnuch(j1), lownpt.jnnuch(j2));
  // Each has its own summary rows.
  for (int ig = 1; ig <= kGroups; ++ig)
    EXPECT_EQ(word(lowneu.ikrbgn + kGroups + ig), word(lowneu.ikrbgn + ig));
  // The shared data end where the one medium's end.
  EXPECT_EQ(addrcm.kblnkl, lownpt.jnnuch(j1) + 5 * kGroups);
}

TEST_F(Xsread, ListsStructureAndSummaryAsThePrintLevelAsks) {
  for (int kprlow : {0, 1}) {
    SCOPED_TRACE(kprlow);
    lowneu.kprlow = kprlow;
    lowneu.iclmed = 0;
    request(3, "CHARLIE");
    outer_media();
    xsread(9);
    const std::string out = listing();
    EXPECT_EQ(
        has(out,
            " ***** Neutron Xsec: group limits, average energies, velocities and momenta *****"),
        true);
    EXPECT_EQ(
        has(out, " **** Group limits, average energies, velocities and momenta start at location"),
        kprlow == 0);
    EXPECT_EQ(has(out, "     Neutron group n.:    1  upper limit 2.0000E-02 GeV,  average energy "),
              kprlow > 0);
    EXPECT_EQ(has(out, "     Gamma   group n.:    2  upper limit 2.0000E-04 GeV"), kprlow > 0);
    EXPECT_TRUE(has(out, " Fixture library for the group reader"));
    EXPECT_TRUE(has(out, " Number of primary groups             5\n"));
    EXPECT_TRUE(has(out, " Number of media read                 3\n"));
    EXPECT_TRUE(has(out, " Number of discrete angles            2\n"));
    EXPECT_TRUE(has(out, " Loc. of within group (g->g) xsec     4\n"));
    blnkcm.zero_words(kFirstWord, addrcm.kblnkl + 2);
    addrcm.kblnkl = kFirstWord;
    std::remove("fort.11");
  }
}

TEST_F(Xsread, SpecialReactionsFollowTheMaterialsOfAMedium) {
  lib = test::library_with(5, 2, {{"HYDROGEN", 1, -2, 296, 20.0}, {"NITROGEN", 7, 14, 296, 10.0}});
  lib.write("neuxsc.bin");
  lowneu.lpwxsc = true;
  const int jh = request(3, "HYDROGEN");
  const int jn = request(7, "NITROGEN");
  outer_media();
  xsread(9);
  EXPECT_TRUE(lowneu.lrecpr(lowneu.imd2nr(jh)));
  EXPECT_EQ(lowneu.ichcpt(lowneu.imd2nr(jn)), 1);
  EXPECT_EQ(lowneu.ichcpt(lowneu.imd2nr(jh)), 0);
  // Bound hydrogen gets the built-in point-wise set 1 (special index 1) and lists its range.
  EXPECT_EQ(lowneu.icnmed(jh), 1001);
  const std::string out = listing();
  EXPECT_TRUE(has(out, " *** Pointwise cross sections activated for Xsec mat. #    1 HYDROGEN   "
                       "***\n *** from  3.05902E-09 GeV to  2.00000E-02 GeV ***"));
  EXPECT_TRUE(has(out, " *** Recoil proton production activated for Xsec mat. #    1 ***"));
  EXPECT_TRUE(has(out, " *** (n,p)  proton production activated for Xsec mat. #    2 ***"));
}

TEST_F(Xsread, HeavyHydrogenMaterialGetsNoRecoilProtons) {
  lib = test::library_with(5, 2, {{"HYDROGEN", 1, 1, 296, 20.0}});
  lib.write("neuxsc.bin");
  chqvzm.matnam(26) = "HYDROGE2";
  qvzmat.amss(26) = 2.014;
  qvzmat.nmat = 26;
  const int j = request(26, "HYDROGEN");
  outer_media();
  xsread(9);
  EXPECT_FALSE(lowneu.lrecpr(lowneu.imd2nr(j)));
}

// The recoil protons of hydrogen and the (n,p) protons of nitrogen-14 follow the medium a
// material takes and its atomic weight, not its name: hydrogen named "H" is HYDROGEN's hydrogen;
// a name that holds "HYDR" or "NITR" switches nothing on another medium.
TEST_F(Xsread, SpecialReactionsFollowTheMediumTakenNotTheMaterialsName) {
  struct Case {
    const char* material;
    double amss;
    const char* medium;
    bool recoils, np;
  };
  const Case cases[] = {
      {"H", 1.008, "HYDROGEN", true, false},       {"LH2", 1.00794, "HYDROG-1", true, false},
      {"HEAVY", 2.014, "HYDROGEN", false, false},  {"HYDRODEU", 2.014, "DEUTERIU", false, false},
      {"HYDROXY", 1.008, "OXYGEN", false, false},  {"N", 14.0067, "NITROGEN", false, true},
      {"N14", 14.003, "NITRO-14", false, true},    {"NITR15", 15.0001, "NITRO-15", false, false},
      {"NITROX", 14.0067, "OXYGEN", false, false},
  };
  lib = test::library_with(5, 2,
                           {{"HYDROGEN", 1, -2, 296, 20.0},
                            {"HYDROG-1", 1, 1, 296, 20.0},
                            {"DEUTERIU", 1, 2, 296, 4.0},
                            {"NITROGEN", 7, -2, 296, 10.0},
                            {"NITRO-14", 7, 14, 296, 10.0},
                            {"NITRO-15", 7, 15, 296, 5.0},
                            {"OXYGEN", 8, -2, 296, 4.0}});
  lib.write("neuxsc.bin");
  lowneu.lpwxsc = false;
  int jmed[std::size(cases)] = {};
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const int im = 30 + static_cast<int>(k);
    chqvzm.matnam(im) = cases[k].material;
    qvzmat.amss(im) = cases[k].amss;
    jmed[k] = request(im, cases[k].medium);
  }
  qvzmat.nmat = 30 + static_cast<int>(std::size(cases)) - 1;
  outer_media();
  xsread(9);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].material);
    const int n = lowneu.imd2nr(jmed[k]);
    ASSERT_GT(n, 0) << "not loaded";
    EXPECT_EQ(lowneu.lrecpr(n), cases[k].recoils);
    EXPECT_EQ(lowneu.ichcpt(n), cases[k].np ? 1 : 0);
  }
}

// Every way the library can be refused, with the reason the run stops with.
TEST_F(Xsread, RefusesDefectiveLibraries) {
  struct Case {
    const char* what;
    std::function<void(FixtureLibrary&)> change;
    std::function<void()> damage; // applied to the written file
    const char* line;             // expected on the listing
  };
  auto cut = [](int records, int size) {
    return [records, size] {
      test::RecordFile f("neuxsc.bin");
      if (size >= 0)
        f.rec(records).resize(static_cast<std::size_t>(size));
      else
        f.write("neuxsc.bin", records);
      if (size >= 0) f.write("neuxsc.bin");
    };
  };
  auto none = [](FixtureLibrary&) {};
  auto with_residuals = [](FixtureLibrary& l) { l.media[2].residual = true; };
  // One value of the written file replaced (record from 1, word from 0).
  auto put = [](int record, std::size_t word, auto value) {
    return [=] {
      test::RecordFile f("neuxsc.bin");
      f.set(record, word, value);
      f.write("neuxsc.bin");
    };
  };
  // Records 8 to 18 are the first medium's block, 30 to 40 the requested third's (CHARLIE):
  // 30 header, 31 transfer-matrix vectors, 33 cross-section table, 34 kerma, 35 partial
  // probabilities, 37 residual nuclei.
  const float nan = std::nanf("");
  const Case cases[] = {
      {"no Indep", [](FixtureLibrary& l) { l.ident = "pKermas nuInfo"; }, nullptr,
       "RECORD 7: !LNWFMT || !LINFMT Run stopped!"},
      {"short identification", none, cut(1, 40),
       "RECORD 1: UNRECOGNIZED N XSEC FORMAT Run stopped!"},
      {"kermas missing", [](FixtureLibrary& l) { l.header_npkerm = 0; }, nullptr,
       "RECORD 8 (LIBRARY MEDIUM 1): LEXKRP != NPKERM > 0 Run stopped!"},
      {"fission values missing", [](FixtureLibrary& l) { l.header_nnuchi = 0; }, nullptr,
       "RECORD 8 (LIBRARY MEDIUM 1): LEXNNU != NNUCHI > 0 Run stopped!"},
      {"18 kermas", [](FixtureLibrary& l) { l.header_npkerm = 18; }, nullptr,
       "RECORD 8 (LIBRARY MEDIUM 1): LEXKRP && NPKERM != MPKERM Run stopped!"},
      {"4 fission values", [](FixtureLibrary& l) { l.header_nnuchi = 4; }, nullptr,
       "RECORD 8 (LIBRARY MEDIUM 1): LEXNNU && NNUCHI != 5 Run stopped!"},
      {"medium groups", [](FixtureLibrary& l) { l.header_groups = 4; }, nullptr,
       "RECORD 8 (LIBRARY MEDIUM 1): NMGP != NGRPN Run stopped!"},
      {"file ends in a medium", none, cut(14, -1),
       "RECORD 14 (LIBRARY MEDIUM 1 ALPHA): XSEC FILE ENDS EARLY OR RECORD TOO SHORT Run stopped!"},
      {"no media", [](FixtureLibrary& l) { l.media.clear(); }, nullptr,
       "RECORD 8 (LIBRARY MEDIUM 1): XSEC FILE ENDS EARLY OR RECORD TOO SHORT Run stopped!"},
      {"negative table length", none, put(8, 6, std::int32_t{-5}),
       "RECORD 8 (LIBRARY MEDIUM 1): INVALID COUNT IN MEDIUM HEADER Run stopped!"},
      {"pointer outside the table", none, put(8, 23, std::int32_t{1000000}),
       "RECORD 8 (LIBRARY MEDIUM 1): ITEM POINTER OUTSIDE THE CROSS-SECTION TABLE Run stopped!"},
      // The NU*FIS pointer 128 lies in the table (words 15..129) but its 5 words would not.
      {"vector running past the table", none, put(30, 2, std::int32_t{128}),
       "RECORD 30 (LIBRARY MEDIUM 3): ITEM POINTER OUTSIDE THE CROSS-SECTION TABLE Run stopped!"},
      {"group limits rising", none, put(3, 2, 0.5f),
       "RECORD 3: NEUTRON GROUP LIMITS DO NOT DECREASE AT VALUE 3 Run stopped!"},
      {"row start", none, put(31, 7, std::int32_t{99}),
       "RECORD 31 (LIBRARY MEDIUM 3): TRANSFER ROW 3 START 99 IS NOT THE 7 ENTRIES OF THE ROWS "
       "BEFORE IT Run stopped!"},
      {"NaN cross section", none, put(33, 1, nan),
       "RECORD 33 (LIBRARY MEDIUM 3 CHARLIE): TOTAL CROSS SECTION SIGT (BARN) VALUE 2 OF 5 IS NaN"},
      {"signalling NaN probability", none, put(35, 0, std::uint32_t{0x7f800001}),
       "RECORD 35 (LIBRARY MEDIUM 3 CHARLIE): PARTIAL PROBABILITY VALUE 1 OF 30 IS NaN"},
      {"infinite kerma", none, put(34, 4, INFINITY),
       "RECORD 34 (LIBRARY MEDIUM 3 CHARLIE): KERMA (GEV PER COLLISION) VALUE 5 OF 5 IS +INFINITY"},
      {"residual species index", with_residuals, put(37, 11, std::int32_t{3}),
       "RECORD 37 (LIBRARY MEDIUM 3 CHARLIE): RESIDUAL SPECIES INDEX 3 OF GROUP 1 OUTSIDE -6..-2, "
       "0, 1..2"},
      {"residual Z above A", with_residuals, put(37, 3, std::int32_t{40}),
       "RECORD 37 (LIBRARY MEDIUM 3 CHARLIE): RESIDUAL SPECIES 1 HAS A = 27, Z = 40"},
      // The weight entry (-1) is a group's first pair only, and its weight positive.
      {"residue weight entry not first", with_residuals, put(37, 13, std::int32_t{-1}),
       "RECORD 37 (LIBRARY MEDIUM 3 CHARLIE): RESIDUAL SPECIES INDEX -1 OF GROUP 1 OUTSIDE "
       "-6..-2, 0, 1..2 (-1 FIRST)"},
      {"residue weight 0", with_residuals,
       [=] {
         put(37, 11, std::int32_t{-1})();
         put(37, 12, 0.0f)();
       },
       "RECORD 37 (LIBRARY MEDIUM 3 CHARLIE): RESIDUE WEIGHT PER NON-ELASTIC COLLISION IS 0, "
       "OUTSIDE [1e-30, 1e+30]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureLibrary l = lib;
    c.change(l);
    l.write("neuxsc.bin");
    if (c.damage) c.damage();
    lowneu = Lowneu{};
    lowneu.nmgp = 5;
    lowneu.nmtg = 7;
    lowneu.klnrnc.fill(-1);
    request(3, "CHARLIE");
    outer_media();
    addrcm.kblnkl = kFirstWord;
    EXPECT_NE(stop_of([] { xsread(9); }), "");
    const std::string out = listing();
    EXPECT_TRUE(has(out, std::string("reason DATA FILE neuxsc.bin ") + c.line))
        << out.substr(out.size() > 600 ? out.size() - 600 : 0);
    std::remove("fort.11");
    std::remove("fort.15");
  }
}

// Media the library does not hold are named; their materials are left without a low-energy
// medium (the run goes on), the others keep theirs.
TEST_F(Xsread, MissingMediaAreNamedAndTheirMaterialsUnlinked) {
  request(3, "CHARLIE");
  request(4, "DELTA");
  lowneu.neumed(5) = lowneu.neumed(4); // a second material sharing the missing medium
  outer_media();
  qvzmat.nmat = 5;
  EXPECT_EQ(stop_of([] { xsread(9); }), "");
  const std::string out = listing();
  EXPECT_TRUE(
      has(out, "**** Low energy neutron xsec not found  for some media  1 2  ****\n DELTA   \n"))
      << out;
  EXPECT_TRUE(has(out, "have no low-energy neutron data")) << out;
  // what the run loses in them, at the library's top energy
  std::ostringstream top;
  top << blnkcm.dget(lowneu.idxsec + 1) * 1e3;
  EXPECT_TRUE(has(out, "       every neutron below " + top.str() +
                           " MeV born in HELIUM or BERYLLIU ends where it is born or enters: a "
                           "converter or "
                           "shield of it emits none"))
      << out;
  EXPECT_GT(lowneu.neumed(3), 0);
  EXPECT_EQ(lowneu.imd2nr(lowneu.neumed(3)), 1);
  EXPECT_EQ(lowneu.neumed(4), 0);
  EXPECT_EQ(lowneu.neumed(5), 0);
}

// The manifest's isotopes without data of the run's natural elements are named at START, under
// their element and the materials that hold it, clause by clause; those of elements the run does
// not use, of a nuclide medium or of another atomic number under the name, are not; a line that
// does not read is said; the material table's note of a medium lists its stood-in and left-out
// isotopes.
TEST_F(Xsread, IsotopesWithoutDataOfTheRunsElementsAreNamed) {
  {
    std::ofstream m("neuxsc.manifest");
    m << "media (name, Z, A or -2, T):\n"
         "  BRAVO      26    -2  296  natural, 56:91.754%; left out: 54:5.845%\n"
         "isotopes without data (...): 6\n"
         "  missing: BRAVO 26 54 FE-54 5.845 left-out | neutrons pass its atoms; not produced: "
         "55Fe from 54Fe(n,g); why: no second isotope\n"
         "  missing: BRAVO 26 57 FE-57 2.119 FE-56 | its share reacts as FE-56\n"
         "  missing: CHARLIE 82 206 PB-206 24.1 left-out | not in this run\n"
         "  missing: ALPHA 13 26 AL-26 1 left-out | a nuclide medium, not the element\n"
         "  missing: BRAVO 27 59 CO-59 100 left-out | another element under the name\n"
         "  missing: BRAVO 26 58 FE-58 0.282\n";
  }
  const int jb = request(3, "BRAVO");
  chqvzm.matnam(3) = "IRONMAT";
  request(4, "ALPHA");
  chqvzm.matnam(4) = "ALUMAT";
  outer_media();
  qvzmat.nmat = 4;
  EXPECT_EQ(stop_of([] { xsread(9); }), "");
  EXPECT_EQ(element_gap_note(jb),
            "BRAVO is not the natural element: FE-54 5.845 % left out, FE-57 2.119 % as FE-56");
  EXPECT_EQ(element_gap_note(lowneu.neumed(4)), "");
  const std::string out = listing();
  EXPECT_TRUE(has(out, " *** START: natural elements of the run that the low-energy neutron "
                       "library neuxsc.bin does not hold whole (its neuxsc.manifest):\n"
                       "     BRAVO (Z = 26), in IRONMAT:\n"
                       "       FE-54, 5.845 % of the element: left out: the medium lacks "
                       "these 5.845 % of the element's atoms, which neither scatter, capture nor "
                       "react\n"
                       "         neutrons pass its atoms\n"
                       "         not produced: 55Fe from 54Fe(n,g)\n"
                       "         why: no second isotope\n"
                       "       FE-57, 2.119 % of the element: stood in by FE-56\n"
                       "         its share reacts as FE-56\n"))
      << out;
  EXPECT_TRUE(has(out, "a line of the isotopes without data not read (line 9:   missing: BRAVO 26 "
                       "58 FE-58 0.282)"))
      << out;
  for (const char* other : {"PB-206", "AL-26", "CO-59"}) EXPECT_FALSE(has(out, other)) << out;
}

// The manifest's nuclides from a model calculation are named at START for the run's media only:
// in a natural element those of its natural isotopes (share above 0), in a nuclide medium that
// nuclide; clause by clause; the material table's note names them; a line that does not read is
// said.
TEST_F(Xsread, ModelCalculationsOfTheRunsMediaAreNamed) {
  {
    std::ofstream m("neuxsc.manifest");
    m << "model calculations (isotope, Z, A, natural share %, code | what it means): 5\n"
         "  model: FE-58 26 58 0.282 TALYS-2.2 | a model calculation; fast cross sections "
         "within about 5-10 % of an evaluation\n"
         "  model: FE-60 26 60 0 TALYS-2.2 | not a natural isotope\n"
         "  model: AL-27 13 27 100 TALYS-2.2 | the nuclide medium itself\n"
         "  model: PB-206 82 206 24.1 TALYS-2.2 | not in this run\n"
         "  model: FE-57 26 57 TALYS-2.2 | no share\n";
  }
  const int jb = request(3, "BRAVO");
  chqvzm.matnam(3) = "IRONMAT";
  const int ja = request(4, "ALPHA");
  chqvzm.matnam(4) = "ALUMAT";
  outer_media();
  qvzmat.nmat = 4;
  EXPECT_EQ(stop_of([] { xsread(9); }), "");
  EXPECT_EQ(model_isotope_note(jb),
            "model calculation, not an evaluation: FE-58 0.282 % (TALYS-2.2)");
  EXPECT_EQ(model_isotope_note(ja), "model calculation, not an evaluation: AL-27 (TALYS-2.2)");
  const std::string out = listing();
  EXPECT_TRUE(has(out, " *** START: nuclides of the run whose low-energy neutron data in "
                       "neuxsc.bin are a model calculation, not an evaluation (its "
                       "neuxsc.manifest):\n"
                       "     BRAVO (Z = 26), in IRONMAT:\n"
                       "       FE-58, 0.282 % of the element: TALYS-2.2 model calculation\n"
                       "         a model calculation\n"
                       "         fast cross sections within about 5-10 % of an evaluation\n"
                       "     ALPHA (Z = 13), in ALUMAT:\n"
                       "       AL-27: TALYS-2.2 model calculation\n"
                       "         the nuclide medium itself\n"))
      << out;
  EXPECT_TRUE(has(out, "a line of the model calculations not read (line 6:   model: FE-57 26 57 "
                       "TALYS-2.2 | no share)"))
      << out;
  for (const char* other : {"FE-60", "PB-206", "not a natural isotope"})
    EXPECT_FALSE(has(out, other)) << out;
}

TEST_F(Xsread, GroupStructureOfTheFileMustBeTheRuns) {
  // A 72/94-group file under the name of the 260-group library, with the defaults.
  FixtureLibrary l = test::library_with(72, 22, {{"ALPHA", 13, 27, 296}});
  l.write("neuxsc.bin");
  lowneu.nmgp = 260;
  lowneu.nmtg = 302;
  request(3, "ALPHA");
  outer_media();
  EXPECT_NE(stop_of([] { xsread(9); }), "");
  const std::string want =
      "\n *** Voran stopped in Xsread: group number disagreement between input and xsec file ****\n"
      " *** Nmgp =     72, Nmgp0 =    260, Nmtg =     94, Nmtg0 =    302 ***\n";
  EXPECT_TRUE(has(listing(), want));
  EXPECT_TRUE(has(slurp("fort.15"), want));
}

TEST_F(Xsread, SeventyTwoGroupsReadTheirOwnFile) {
  FixtureLibrary l = test::library_with(72, 22, {{"ALPHA", 13, 27, 296}});
  l.write("neuxsc-ind_72.bin");
  lowneu.nmgp = 72;
  lowneu.nmtg = 94;
  const int j = request(3, "ALPHA");
  outer_media();
  xsread(9);
  EXPECT_EQ(lowneu.imd2nr(j), 1);
  EXPECT_EQ(lownpt.ngrpn, 72);
  EXPECT_EQ(lownpt.ngrpg, 22);
}

TEST_F(Xsread, MissingFileStopsTheRun) {
  // No 72-group library exists here, nor in the installation directory.
  lowneu.nmgp = 72;
  lowneu.nmtg = 94;
  request(3, "ALPHA");
  outer_media();
  EXPECT_NE(stop_of([] { xsread(9); }), "");
  // The stop names the file and the installation directory it belongs to.
  const std::string inst(comput.kfldir >= 1 ? chcmpt.hfldir.sub(1, comput.kfldir)
                                            : default_install_dir());
  const std::string text = listing();
  EXPECT_TRUE(has(text, " *** Low-energy neutron library neuxsc-ind_72.bin not found in the "
                        "working, the installation (" +
                            inst + ") or the home directory ***"))
      << text;
  EXPECT_TRUE(has(text, "reason ERROR OPENING XSEC FILE neuxsc-ind_72.bin (INSTALLATION "
                        "DIRECTORY " +
                            inst + ") Run stopped!"))
      << text;
}

} // namespace
} // namespace voran
