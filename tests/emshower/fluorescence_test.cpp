#include "emshower/fluorescence.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "input/checks_support.hpp"
#include "records/blnkcm.hpp"
#include "records/chcmpt.hpp"
#include "records/fluoxr.hpp"
#include "records/iounit.hpp"
#include "support/record_file.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::RecordFile;

class Fluorescence : public test::TempDirTest {
protected:
  static RecordFile built() { return RecordFile(RecordFile::build_file("fluodt.dat")); }
  test::Outcome load() {
    test::drain(iounit::lunout);
    return test::run([] { fluoin(); });
  }
  test::Saved<Fluoxr> flu_{fluoxr};
  test::Saved<Chfluo> chf_{chfluo};
  test::Saved<Addrcm> adr_{addrcm};
};

TEST_F(Fluorescence, GeneratedFileLoadsAndHoldsConsistentData) {
  const test::Outcome o = load();
  ASSERT_FALSE(o.stopped) << o.message;
  // The listing names the file read, by its absolute path, before the loader's report.
  const std::string listed = test::drain(iounit::lunout);
  const std::string head = " *** Fluorescence data file: ";
  const std::string tail =
      "\n  **** Fluorescence data successfully  retrieved from unit 13  ****\n";
  ASSERT_GT(listed.size(), head.size() + tail.size()) << listed;
  EXPECT_EQ(listed.substr(0, head.size()), head);
  EXPECT_EQ(listed.substr(listed.size() - tail.size()), tail);
  const std::string path = listed.substr(head.size(), listed.size() - head.size() - tail.size());
  EXPECT_TRUE(std::filesystem::path(path).is_absolute()) << path;
  EXPECT_EQ(std::filesystem::path(path).filename(), "fluodt.dat");
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  const auto& f = fluoxr;
  EXPECT_EQ(f.nflndx(1, 0), 0);
  EXPECT_EQ(f.nflndx(1, 100), 1612);
  EXPECT_EQ(f.nflndx(3, 100), 1612);
  EXPECT_LE(f.nflndx(2, 100), 455);
  EXPECT_EQ(f.ktbedg(1612), -2140000000);
  EXPECT_EQ(f.emxedg, 1e5);
  EXPECT_GT(f.flyldk(100), 5e-16); // marks the data as loaded
  // Edges (ENDF binding energies rounded to six digits) come back from their charges.
  struct Edge {
    int iz, id;
    double mev;
  };
  for (const Edge e : {Edge{1, 1, 13.6e-6}, Edge{26, 1, 7117e-6}, Edge{82, 1, 88011e-6},
                       Edge{82, 2, 15867e-6}, Edge{92, 1, 115610e-6}}) {
    const double z = f.ziedge(f.nflndx(3, e.iz - 1) + e.id);
    EXPECT_NEAR(z * z * f.ehydro, e.mev, 2e-15 * e.mev) << e.iz << " " << e.id;
  }
  for (int iz = 1; iz <= 100; ++iz) {
    SCOPED_TRACE(iz);
    // Subshell edges fall from K outwards within each principal shell's first subshell.
    const int k = f.nflndx(3, iz - 1) + 1;
    for (int id = 2; id <= f.nflndx(1, iz) - f.nflndx(1, iz - 1); ++id)
      EXPECT_LT(f.ziedge(k + id - 1), f.ziedge(k)) << id;
    EXPECT_GE(f.flyldk(iz), 0);
    EXPECT_LE(f.flyldk(iz), 1);
    if (f.flyldk(iz) > 0) {
      for (int i = 2; i <= 8; ++i) { EXPECT_GE(f.brrkxl(i, iz), f.brrkxl(i - 1, iz)); }
      EXPECT_EQ(f.brrkxl(8, iz), 1.0);
    }
    for (int l = 1; l <= 3; ++l) {
      EXPECT_LE(f.flyldl(l, iz), 1);
      if (f.flyldl(l, iz) > 0) { EXPECT_EQ(f.brrlxl(4, l, iz), 1.0); }
    }
  }
  // Iron: K fluorescence yield of about a third, Kalpha lines K-L2, K-L3 about 88 % of it.
  EXPECT_NEAR(f.flyldk(26), 0.35, 0.03);
  EXPECT_NEAR(f.brrkxl(2, 26), 0.88, 0.03);
  EXPECT_EQ(f.ktoxtr(2), 4); // K-L3: the vacancy moves to L3
  EXPECT_EQ(chfluo.chkxln(2), "K-L3");
  EXPECT_EQ(f.ishell(16), 4);
  EXPECT_EQ(f.nshell(7), 31);
  // The running numbers of the occupied subshells of a heavy element.
  EXPECT_EQ(f.ielshl(1, 82), 1);
  EXPECT_EQ(f.ielshl(26, 82), 24); // P3, with O6 and O7 empty
  EXPECT_EQ(f.ielshl(22, 82), 0);
}

TEST_F(Fluorescence, DefectiveFilesStop) {
  struct Case {
    const char* what;
    void (*edit)(RecordFile&);
    int cut;
    std::string listed;
  };
  const Case cases[] = {
      {"26 subshells for Z = 100", [](RecordFile& f) { f.set<int>(14, 300, 1611); }, 0,
       test::abort_lines("FLUOIN", "DATA FILE fluodt.dat RECORD 14: SUBSHELL COUNT OF Z = 100 "
                                   "DIFFERS FROM THE GROUND-STATE OCCUPATIONS (ISASH!=KNSHLL)")},
      {"end of file before record 12", [](RecordFile&) {}, 12,
       test::abort_lines("FLUOIN", "DATA FILE fluodt.dat RECORD 12: END OF FILE (TRUNCATED FILE)")},
      {"record 4 one value short", [](RecordFile& f) { f.rec(4).resize(f.rec(4).size() - 8); }, 0,
       "DATA FILE fluodt.dat RECORD 4: RECORD SIZE DIFFERS FROM THE LAYOUT"},
      // Values that cannot be physical.
      {"NaN K fluorescence yield", [](RecordFile& f) { f.set<double>(10, 25, std::nan("")); }, 0,
       "DATA FILE fluodt.dat RECORD 10: K FLUORESCENCE YIELD VALUE 26 OF 100 IS NaN"},
      {"K-line branching 1.5", [](RecordFile& f) { f.set<double>(9, 200, 1.5); }, 0,
       "DATA FILE fluodt.dat RECORD 9: K-LINE BRANCHING VALUE 201 OF 800 IS "},
      {"infinite edge charge",
       [](RecordFile& f) { f.set<double>(4, 7, -std::numeric_limits<double>::infinity()); }, 0,
       "DATA FILE fluodt.dat RECORD 4: EDGE CHARGE VALUE 8 OF 1612 IS -INFINITY"},
      {"edge counter decreasing", [](RecordFile& f) { f.set<int>(14, 3 * 40, 0); }, 0,
       "DATA FILE fluodt.dat RECORD 14: CUMULATIVE EDGE COUNTER 1 DECREASING AT Z = 40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordFile f = built();
    c.edit(f);
    f.write("fluodt.dat", c.cut);
    const test::Outcome o = load();
    EXPECT_TRUE(o.stopped);
    EXPECT_NE(o.status, 0);
    const std::string out = test::drain(iounit::lunout);
    EXPECT_NE(out.find(c.listed), std::string::npos) << out;
    test::drain(iounit::lunerr);
    rt::close_unit(13);
  }
  // 27 subshells for Z = 100 is the consistent count.
  RecordFile f = built();
  EXPECT_EQ(f.get<int>(14, 300) - f.get<int>(14, 297), 27);
}

TEST_F(Fluorescence, MissingFileStopsNamingIt) {
  const test::Saved<Chcmpt> saved_names{chcmpt};
  const test::Saved<Comput> saved_lengths{comput};
  // No file here, and installation and home directories without it.
  chcmpt.hfldir = dir_.string() + "/";
  comput.kfldir = static_cast<int>(dir_.string().size()) + 1;
  comput.kpwdir = comput.khmdir = 0;
  const test::Outcome o = load();
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(o.status, 0);
  EXPECT_NE(
      test::drain(iounit::lunout).find(" *** Fluorescence data file fluodt.dat cannot be opened"),
      std::string::npos);
  test::drain(iounit::lunerr);
}

// Photoelectric cross sections from subshell tables laid out in the pool: every table of lead
// holds ln sigma = ln(id) at both of its points (so a subshell gives id barns below the end of
// its table and id (E/emxedg)^-2 beyond).
class Photoelectric : public Fluorescence {
protected:
  void SetUp() override {
    Fluorescence::SetUp();
    ASSERT_FALSE(load().stopped);
    test::drain(iounit::lunout);
    const int n = nsub();
    for (int id = 1; id <= n; ++id) {
      const int s = fluoxr.nflndx(3, 81) + id;
      const long b = 1001 + 2L * id;
      fluoxr.ktbedg(s) = static_cast<int>(b);
      fluoxr.ntbedg(s) = 1;
      fluoxr.axmlmx(s) = std::log(1 + std::cbrt(std::log(fluoxr.emxedg / edge(id))));
      fluoxr.asypow(s) = -2;
      blnkcm.fset(b, static_cast<float>(std::log(id)));
      blnkcm.fset(b + 1, static_cast<float>(std::log(id)));
    }
  }
  static int nsub() { return fluoxr.nflndx(1, 82) - fluoxr.nflndx(1, 81); }
  static double edge(int id) {
    const double z = fluoxr.ziedge(fluoxr.nflndx(3, 81) + id);
    return z * z * fluoxr.ehydro;
  }
  static double sgphpa(int id) { return fluoxr.sgphpa(fluoxr.nflndx(1, 81) + id); }
};

TEST_F(Photoelectric, SubshellsOpenAboveTheirEdges) {
  const int n = nsub();
  ASSERT_EQ(n, 24);
  const double all = n * (n + 1) / 2.0;
  // Between the L1 and K edges: every subshell but K.
  EXPECT_NEAR(sigpho(0.05, 82), all - 1, 1e-5 * all);
  EXPECT_EQ(sgphpa(1), 0);
  EXPECT_EQ(fluoxr.idmin(82), 1);
  // Exactly at the K edge the K shell is closed.
  sigpho(edge(1), 82);
  EXPECT_EQ(sgphpa(1), 0);
  // Above the K edge, all of them.
  EXPECT_NEAR(sigpho(0.1, 82), all, 1e-5 * all);
  EXPECT_NEAR(sgphpa(1), 1, 1e-6);
  // Beyond the tables, the power law.
  EXPECT_NEAR(sigpho(2 * fluoxr.emxedg, 82), all / 4, 1e-5 * all);
}

TEST_F(Photoelectric, FiveClosedSubshellsEndTheSum) {
  // Below the five outermost edges of lead (P3 7.42 eV is the lowest; 1 eV lies below all):
  // the sum stops after the fifth closed subshell.
  fluoxr.sgphpa(fluoxr.nflndx(1, 81) + 1) = 99;
  EXPECT_EQ(sigpho(1e-6, 82), 0);
  EXPECT_EQ(fluoxr.idmin(82), nsub() - 4 + 1);
  EXPECT_EQ(sgphpa(1), 99); // inner subshells are not visited
  // Hydrogen below its edge: the loop reaches its only subshell.
  EXPECT_EQ(sigpho(1e-6, 1), 0);
  EXPECT_EQ(fluoxr.idmin(1), 1);
}

} // namespace
} // namespace voran
