// Materials whose names name no medium of the library, or a medium of another element or isotope,
// take the medium of their composition; a LOW-MAT card still chooses; what has no medium of its
// element is said with its cure; and the listing's material table marks every row of an element the
// library does not hold whole.
#include "lowneutron/library_media.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "lowneutron/lowneutron_fixture.hpp"
#include "lowneutron/lowneutron_setup.hpp"

namespace voran {
namespace {

using test::FixtureLibrary;

// What START says of a material's medium: nothing (its name names it, or a LOW-MAT card does),
// that its name names no medium, or that its name names a medium of another element or isotope.
enum class Said { kNothing, kNoMedium, kOtherNucleus };

// One material of the run: its name, atomic and mass numbers, the LOW-MAT card that ties it
// (medium name and identifiers, empty for none), and what it must get: the library medium (""
// for none) with its identifiers, what START says of it, and whether its row in the material
// table is marked as an element the library lacks isotopes of.
struct Case {
  const char* name;
  int z, a;
  const char* lowmat;
  int lz, la, lt;
  const char* medium;
  int id1, id2;
  Said said;
  bool marked;
};

constexpr Said kNothing = Said::kNothing, kNoMedium = Said::kNoMedium, kOther = Said::kOtherNucleus;

// Material 3 first: the mark must not skip the first material of the table.
const std::vector<Case> kCases = {
    {"NI", 28, 0, "", 0, 0, 0, "NICKEL", 28, -2, kNoMedium, true},
    {"FE", 26, 0, "", 0, 0, 0, "IRON", 26, -2, kNoMedium, false},
    {"STEEL", 26, 0, "", 0, 0, 0, "IRON", 26, -2, kNoMedium, false},
    {"IRON2", 26, 0, "", 0, 0, 0, "IRON", 26, -2, kNoMedium, false},
    {"Fe", 26, 0, "", 0, 0, 0, "IRON", 26, -2, kNoMedium, false},
    {"FE56X", 26, 56, "", 0, 0, 0, "FE-56", 26, 56, kNoMedium, false},
    {"IRON", 26, 0, "", 0, 0, 0, "IRON", 26, -2, kNothing, false},
    {"MYCARBON", 6, 0, "", 0, 0, 0, "CARBON", 6, -2, kNoMedium, false}, // not the bound GRAPHITE
    {"NICKEL", 28, 0, "", 0, 0, 0, "NICKEL", 28, -2, kNothing, true},
    {"TC", 43, 0, "", 0, 0, 0, "", 0, 0, kNothing, false},      // --neutrons-all has the element
    {"RU", 44, 0, "", 0, 0, 0, "", 0, 0, kNothing, false},      // nothing shipped has it
    {"FE99", 26, 99, "", 0, 0, 0, "", 0, 0, kNothing, false},   // no such nuclide of iron
    {"TC99", 43, 99, "", 0, 0, 0, "", 0, 0, kNothing, false},   // --neutrons-all may hold it
    {"RU101", 44, 101, "", 0, 0, 0, "", 0, 0, kNothing, false}, // nothing shipped has it
    {"FE3", 26, 0, "FE-56", 26, 56, 296, "FE-56", 26, 56, kNothing, false},
    {"FE4", 26, 0, "NOSUCH", 0, 0, 0, "", 0, 0, kNothing, false}, // LOW-MAT is not overridden
    // Named as a medium of the library: one of the material's Z (and A, for one isotope) is
    // taken, one of another nucleus is not.
    {"FE-54", 26, 0, "", 0, 0, 0, "IRON", 26, -2, kOther, false},    // natural, not one isotope
    {"CARBON", 6, 12, "", 0, 0, 0, "C-12", 6, 12, kOther, false},    // natural for one isotope
    {"GRAPHITE", 26, 0, "", 0, 0, 0, "IRON", 26, -2, kOther, false}, // another element
    {"FE-56", 26, 54, "", 0, 0, 0, "FE-54", 26, 54, kOther, false},  // another isotope
    {"C-12", 28, 62, "", 0, 0, 0, "", 0, 0, kOther, false},          // no Ni-62: none taken
};

class LibraryMedia : public test::LowNeutronTest {
protected:
  void SetUp() override {
    LowNeutronTest::SetUp();
    const int n = static_cast<int>(kCases.size());
    qvzmat.nregs = 2 + n;
    qvzmat.nmat = 2 + n;
    for (int ir = 1; ir <= 2; ++ir) qvzmat.medqvz(ir, 1) = qvzmat.medqvz(ir, 2) = ir;
    for (int k = 0; k < n; ++k) {
      const Case& c = kCases[static_cast<std::size_t>(k)];
      const int im = 3 + k;
      qvzmat.medqvz(im, 1) = qvzmat.medqvz(im, 2) = im;
      chqvzm.matnam(im) = c.name;
      qvzmat.ztar(im) = c.z;
      qvzmat.amss(im) = c.a > 0 ? c.a : 2.0 * c.z;
      qvzmat.mssnum(im) = c.a;
      qvzmat.icomp(im) = 0;
      qvzmat.aocmbm(im) = 0.08;
      if (*c.lowmat) {
        request(im, c.lowmat, c.lz, c.la, c.lt);
        lowneu.atolow(lowneu.neumed(im)) = 0; // from the material, as LOW-MAT WHAT(6) 0 leaves it
      }
    }
    FixtureLibrary lib = test::library_with(260, 42,
                                            {{"GRAPHITE", 6, -2, 296, 5.0},
                                             {"CARBON", 6, -2, 296, 5.0},
                                             {"C-12", 6, 12, 296, 5.0},
                                             {"IRON", 26, -2, 296, 10.0},
                                             {"FE-56", 26, 56, 296, 10.0},
                                             {"FE-54", 26, 54, 296, 10.0},
                                             {"NICKEL", 28, -2, 296, 15.0}});
    lib.write("neuxsc.bin");
    std::ofstream m("neuxsc.manifest");
    m << "elements of data/sources (every one in the library of --neutrons-all): 6 26 28 43\n"
         "media (name, Z, A or -2, T):\n"
         "  GRAPHITE    6    -2  296  natural, 12:98.94% 13:1.06% (bound in crystalline "
         "graphite)\n"
         "  CARBON      6    -2  296  natural, 12:98.94% 13:1.06%\n"
         "  C-12        6    12  296  nuclide\n"
         "  IRON       26    -2  296  natural, 54:5.845% 56:91.754% 57:2.119% 58:0.282%\n"
         "  FE-56      26    56  296  nuclide\n"
         "  FE-54      26    54  296  nuclide\n"
         "  NICKEL     28    -2  296  natural, 61:1.1399% 62:3.6345% 64:0.9256%; left out: "
         "58:68.0769% 60:26.2231%\n"
         "isotopes without data (...): 1\n"
         "  missing: NICKEL 28 58 NI-58 68.0769 left-out | neutrons pass its atoms\n";
  }
};

TEST_F(LibraryMedia, MaterialsTakeTheMediumOfTheirCompositionWhereTheirNamesNameNone) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(stop_of([] { lowset(); }), "");
  rt::close_all_units();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string list = listing();
  std::vector<std::string> lines;
  {
    std::istringstream in(list);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  EXPECT_TRUE(has(out, " *** START: materials whose names name no medium of the low-energy "
                       "neutron library neuxsc.bin take the medium of their composition (a "
                       "LOW-MAT card chooses another):\n"))
      << out;
  for (std::size_t k = 0; k < kCases.size(); ++k) {
    const Case& c = kCases[k];
    SCOPED_TRACE(c.name);
    const int im = 3 + static_cast<int>(k);
    const int jmed = lowneu.neumed(im);
    const std::string head = "     " + std::string(c.name) + " (Z = " + std::to_string(c.z) +
                             (c.a > 0 ? ", A = " + std::to_string(c.a) : std::string()) + "): ";
    const std::string unnamed = head + "no library medium of that name, takes ";
    const std::string other = head + "the library medium " + c.name + " is of ";
    EXPECT_EQ(has(out, unnamed), c.said == kNoMedium) << out;
    EXPECT_EQ(has(list, unnamed), c.said == kNoMedium);
    EXPECT_EQ(has(out, other), c.said == kOther) << out;
    EXPECT_EQ(has(list, other), c.said == kOther);
    // The table's row of the material, and the line after its empty one.
    std::size_t row = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].size() > 26 &&
          lines[i].substr(4, 6) == (im < 10 ? "     " : "    ") + std::to_string(im) &&
          lines[i].substr(18, 8).find(c.name) == 0)
        row = i;
    if (!*c.medium) {
      EXPECT_EQ(jmed, 0);
      EXPECT_EQ(row, 0u);
      continue;
    }
    ASSERT_GT(jmed, 0);
    EXPECT_GT(lowneu.imd2nr(jmed), 0) << "not loaded";
    EXPECT_EQ(std::string(chlwnt.titlow(jmed).trimmed()), c.medium);
    EXPECT_EQ(lowneu.id1med(jmed), c.id1);
    EXPECT_EQ(lowneu.id2med(jmed), c.id2);
    EXPECT_EQ(lowneu.id3med(jmed), 296);
    ASSERT_GT(row, 0u) << "no row in the material table";
    ASSERT_LT(row + 1, lines.size());
    EXPECT_EQ(lines[row + 1], "");
    const std::string after = row + 2 < lines.size() ? lines[row + 2] : "";
    EXPECT_EQ(after.starts_with("            ^^^ NICKEL is not the natural element: NI-58 "
                                "68.0769 % left out"),
              c.marked)
        << after;
  }
  EXPECT_TRUE(has(out, "     FE (Z = 26): no library medium of that name, takes IRON at 296 K "
                       "(natural, 54:5.845% 56:91.754% 57:2.119% 58:0.282%)\n"));
  EXPECT_TRUE(has(out, "     FE56X (Z = 26, A = 56): no library medium of that name, takes FE-56 "
                       "at 296 K (nuclide)\n"));
  // A name of another nucleus's medium: the medium named, and the one taken or none.
  EXPECT_TRUE(has(out, " *** START: materials named as a medium of the low-energy neutron library "
                       "neuxsc.bin of another element or isotope (a natural element named as "
                       "one of its nuclides included) take the medium of their own composition "
                       "instead (a LOW-MAT card of the material takes the named medium on "
                       "purpose):\n"))
      << out;
  for (const char* line : {
           "     CARBON (Z = 6, A = 12): the library medium CARBON is of Z = 6; takes C-12 at 296 "
           "K (nuclide)\n",
           "     GRAPHITE (Z = 26): the library medium GRAPHITE is of Z = 6; takes IRON at 296 K "
           "(natural, 54:5.845% 56:91.754% 57:2.119% 58:0.282%)\n",
           "     FE-56 (Z = 26, A = 54): the library medium FE-56 is of Z = 26, A = 56; takes "
           "FE-54 at 296 K (nuclide)\n",
           "     FE-54 (Z = 26): the library medium FE-54 is of Z = 26, A = 54; takes IRON at 296 "
           "K (natural, 54:5.845% 56:91.754% 57:2.119% 58:0.282%)\n",
           "     C-12 (Z = 28, A = 62): the library medium C-12 is of Z = 6, A = 12; the library "
           "has no medium of Z = 28, A = 62: none is taken\n",
       }) {
    EXPECT_TRUE(has(out, line)) << line << out;
    EXPECT_TRUE(has(list, line)) << line;
  }
  // What no medium of its composition holds is said with its cure; --neutrons-all only where it
  // adds the element, LOW-MAT with the library's media where the library has the element.
  for (const char* line : {
           "     TC (Z = 43), in TC\n",
           "     RU (Z = 44), in RU\n",
           "     FE99 (Z = 26, A = 99), in FE99\n",
           "     NOSUCH (Z = 26), in FE4\n",
           "     C-12 (Z = 28, A = 62), in C-12\n",
           " *** C-12: the library's media of Z = 28 are NICKEL (natural); a LOW-MAT card of the "
           "material with one of these names chooses it.\n",
           " *** FE99: the library's media of Z = 26 are IRON (natural), FE-56 (A = 56), FE-54 "
           "(A = 54); a "
           "LOW-MAT card of the material with one of these names chooses it.\n",
           " *** NOSUCH: the library's media of Z = 26 are IRON (natural), FE-56 (A = 56), "
           "FE-54 (A = 54); a "
           "LOW-MAT card of the material with one of these names chooses it.\n",
           " *** TC: add them with 'scripts/make_data --neutrons-all .' (in the source tree), "
           "then run again.\n",
           " *** RU, RU101: data/sources holds no evaluation of the element; no library of the "
           "installation supplies it.\n",
           " *** TC99: 'scripts/make_data --neutrons-all .' (in the source tree) adds every "
           "nuclide data/sources holds, at 296 K; neuxsc.manifest lists what the library has.\n",
           " *** The library has no medium of their elements; a LOW-MAT card of a material ties "
           "it to another medium of the library by its name.\n",
       })
    EXPECT_TRUE(has(out, line)) << line << out;
  std::size_t count = 0;
  for (std::size_t p = out.find("--neutrons-all"); p != std::string::npos;
       p = out.find("--neutrons-all", p + 1))
    ++count;
  EXPECT_EQ(count, 2u) << out; // TC and TC99
}

// Without a media table in the manifest, the library is matched by name alone.
TEST_F(LibraryMedia, WithoutTheManifestsTableNamesAloneMatch) {
  std::ofstream("neuxsc.manifest") << "elements of data/sources (every one in the library of "
                                      "--neutrons-all): 6 26 28 43\n";
  std::vector<LibraryMedium> media;
  EXPECT_FALSE(library_media("neuxsc.bin", media));
  testing::internal::CaptureStdout();
  EXPECT_EQ(stop_of([] { lowset(); }), "");
  rt::close_all_units();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(has(out, "take the medium of their composition")) << out;
  EXPECT_EQ(lowneu.neumed(4), 0);  // FE
  EXPECT_GT(lowneu.neumed(9), 0);  // IRON
  EXPECT_GT(lowneu.neumed(17), 0); // FE3, by LOW-MAT
}

// START names how the thermal neutrons of each hydrogen medium of the run scatter, bound in
// water or free, with the materials that hold it (a compound through its constituent) and the
// LOW-MAT card of the other form; deuterium and the other media get no such line.
class HydrogenBinding : public test::LowNeutronTest {};

TEST_F(HydrogenBinding, StartNamesTheBindingOfEveryHydrogenMedium) {
  struct Material {
    const char* name;
    int z, a;
    const char* lowmat; // the LOW-MAT medium, "" for none
    int la;
  };
  const Material mats[] = {{"H", 1, 0, "", 0},
                           {"HFREE", 1, 0, "HYDROG-1", 31},
                           {"DEUTERIU", 1, 2, "", 0},
                           {"IRON", 26, 0, "", 0},
                           {"H1", 1, 1, "HYDROG-1", 1}};
  const int n = static_cast<int>(std::size(mats));
  qvzmat.nmat = 2 + n + 1; // and a compound of H and IRON, in no region of its own
  qvzmat.nregs = 2 + n + 1;
  for (int ir = 1; ir <= 2; ++ir) qvzmat.medqvz(ir, 1) = qvzmat.medqvz(ir, 2) = ir;
  for (int k = 0; k < n; ++k) {
    const Material& m = mats[k];
    const int im = 3 + k;
    qvzmat.medqvz(im, 1) = qvzmat.medqvz(im, 2) = im;
    chqvzm.matnam(im) = m.name;
    qvzmat.ztar(im) = m.z;
    qvzmat.amss(im) = m.z == 1 ? 1.008 : 55.8;
    qvzmat.mssnum(im) = m.a;
    qvzmat.icomp(im) = 0;
    qvzmat.aocmbm(im) = 0.08;
    if (*m.lowmat) {
      request(im, m.lowmat, 1, m.la, 296);
      lowneu.atolow(lowneu.neumed(im)) = 0;
    }
  }
  const int ic = 3 + n; // STEELWAT: H and IRON
  qvzmat.medqvz(ic, 1) = qvzmat.medqvz(ic, 2) = ic;
  chqvzm.matnam(ic) = "STEELWAT";
  qvzmat.icomp(ic) = 1;
  qvzcmp.icompl(ic) = 2;
  qvzcmp.matnum(1) = 3;
  qvzcmp.matnum(2) = 6;
  qvzcmp.aocmbc(1) = qvzcmp.aocmbc(2) = 0.5;
  test::FixtureLibrary lib = test::library_with(260, 42,
                                                {{"HYDROGEN", 1, -2, 296, 20.0},
                                                 {"HYDROG-1", 1, 1, 296, 20.0},
                                                 {"HYDROG-1", 1, 31, 296, 20.0},
                                                 {"DEUTERIU", 1, 2, 296, 4.0},
                                                 {"IRON", 26, -2, 296, 10.0}});
  lib.write("neuxsc.bin");
  std::ofstream("neuxsc.manifest")
      << "media (name, Z, A or -2, T):\n"
         "  HYDROGEN    1    -2  296  natural, 1:99.9855% 2:0.0145% (bound in water)\n"
         "  HYDROG-1    1     1  296  H-1 bound in water\n"
         "  HYDROG-1    1    31  296  H-1 free gas\n"
         "  DEUTERIU    1     2  296  nuclide\n"
         "  IRON       26    -2  296  natural, 54:5.845% 56:91.754% 57:2.119% 58:0.282%\n"
         "isotopes without data (...): 0\n";
  testing::internal::CaptureStdout();
  EXPECT_EQ(stop_of([] { lowset(); }), "");
  rt::close_all_units();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string list = listing();
  const std::string lines[] = {
      " *** START: the hydrogen of H, STEELWAT takes the library medium HYDROGEN (natural, "
      "1:99.9855% 2:0.0145% (bound in water)): its thermal neutrons scatter on hydrogen bound in "
      "water, in a plastic or a gas too; a LOW-MAT card of H with 1, 31, 296 and SDUM HYDROG-1 "
      "takes H-1 free gas\n",
      " *** START: the hydrogen of HFREE takes the library medium HYDROG-1 (H-1 free gas): its "
      "thermal neutrons scatter on free hydrogen, as in a gas, not as in water; a LOW-MAT card of "
      "HFREE with 1, 1, 296 and SDUM HYDROG-1 takes H-1 bound in water\n",
      " *** START: the hydrogen of H1 takes the library medium HYDROG-1 (H-1 bound in water): its "
      "thermal neutrons scatter on hydrogen bound in water, in a plastic or a gas too; a LOW-MAT "
      "card of H1 with 1, 31, 296 and SDUM HYDROG-1 takes H-1 free gas\n"};
  for (const std::string& line : lines) {
    EXPECT_TRUE(has(out, line)) << line << out;
    EXPECT_TRUE(has(list, line)) << line;
  }
  std::size_t count = 0;
  for (std::size_t p = out.find("the hydrogen of"); p != std::string::npos;
       p = out.find("the hydrogen of", p + 1))
    ++count;
  EXPECT_EQ(count, 3u) << out; // none for DEUTERIU and IRON
}

} // namespace
} // namespace voran
