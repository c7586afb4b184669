#include "emshower/photon_xsect.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "emshower/fluorescence.hpp"
#include "input/checks_support.hpp"
#include "lowneutron/data_helpers.hpp"
#include "records/blnkcm.hpp"
#include "records/eleinp.hpp"
#include "records/fluoxr.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/wydmat.hpp"
#include "support/record_file.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::RecordFile;

// The file's table of one reaction (or subshell) of an element: (eV, barns) pairs.
struct Table {
  std::vector<std::pair<float, float>> pts;
};

// Element blocks of the generated file, by Z: the six reactions by MT and the subshells.
struct Element {
  std::vector<std::pair<int, Table>> reactions;
  std::vector<Table> subshells;
};

std::vector<Element> parse(RecordFile& f) {
  std::vector<Element> out;
  int r = 1;
  auto table = [&](int rec) {
    Table t;
    for (std::size_t i = 0; i + 1 < f.rec(rec).size() / 4; i += 2)
      t.pts.emplace_back(f.get<float>(rec, i), f.get<float>(rec, i + 1));
    return t;
  };
  for (int z = 1; z <= 100; ++z) {
    Element e;
    ++r; // Z
    for (int k = 0; k < 6; ++k) {
      e.reactions.emplace_back(f.get<int>(r, 0), table(r + 1));
      r += 2;
    }
    const int n = f.get<int>(r, 0);
    r += 2;
    for (int id = 0; id < n; ++id) {
      e.subshells.push_back(table(r + 1));
      r += 2;
    }
    out.push_back(e);
  }
  return out;
}

class PhotonXsect : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::drain(iounit::lunout);
    ASSERT_FALSE(test::run([] { fluoin(); }).stopped);
    global.lvoran = true;
    fluoxr.lnwpex = true; // as the shower defaults leave it
    // One medium holding every element: every subshell table is built.
    wydmat.nmdwyd = 1;
    wydcmp.ic0wyd(1) = 0;
    wydcmp.iclwyd(1) = 100;
    for (int z = 1; z <= 100; ++z) {
      wydcmp.zetwyd(z) = z;
      wydcmp.aocmbe(z) = 1;
    }
  }
  void TearDown() override {
    test::drain(iounit::lunout);
    TempDirTest::TearDown();
  }
  // Makes medium 1 the pure element z for the lookups.
  static void only(int z) {
    wydcmp.ic0wyd(1) = z - 1;
    wydcmp.iclwyd(1) = 1;
    cmpwyd.mdpmf = 1;
  }
  test::Saved<Fluoxr> flu_{fluoxr};
  test::Saved<Chfluo> chf_{chfluo};
  test::Saved<Addrcm> adr_{addrcm};
  test::Saved<Global> glo_{global};
  test::Saved<Wydmat> mat_{wydmat};
  test::Saved<Wydcmp> cmp_{wydcmp};
  test::Saved<Cmpwyd> cmw_{cmpwyd};
  test::Saved<Pmftmp> pmf_{pmftmp};
};

TEST_F(PhotonXsect, GeneratedFileAgreesWithItsSource) {
  const test::Outcome o = test::run([] { rdgmxs(); });
  ASSERT_FALSE(o.stopped) << test::drain(iounit::lunout);
  RecordFile f(RecordFile::build_file("gxsect.bin"));
  const std::vector<Element> el = parse(f);
  // Photoelectric tables of one lin-lin range: zero outside on both sides.
  EXPECT_EQ(pmftmp.mgphtm(82), 1);
  EXPECT_EQ(pmftmp.igphtm(1, 82), 10102);
  for (int z : {1, 6, 8, 13, 26, 29, 50, 74, 82, 92, 100}) {
    SCOPED_TRACE(z);
    only(z);
    const Element& e = el[static_cast<std::size_t>(z - 1)];
    const double lowest = [&] {
      const double q = fluoxr.ziedge(fluoxr.nflndx(3, z));
      return q * q * fluoxr.ehydro;
    }();
    for (const auto& [mt, t] : e.reactions) {
      double (*lookup)(double) = mt == 502   ? xsrayl
                                 : mt == 515 ? xsprel
                                 : mt == 517 ? xsprnc
                                 : mt == 522 ? xsphel
                                             : nullptr;
      if (lookup == nullptr) continue;
      double worst = 0;
      for (std::size_t i = 0; i < t.pts.size(); ++i) {
        // At a repeated energy (an edge) the lookup gives the value above the edge.
        // Energies that coincide after rounding to six digits count as repeated.
        if (i + 1 < t.pts.size() && wrea8(t.pts[i + 1].first) == wrea8(t.pts[i].first)) continue;
        // The end points belong to the zero outside the table where the code says so.
        if (i == 0 || i + 1 == t.pts.size()) continue;
        const double emev = wrea8(t.pts[i].first) * (1e-9 * 1000); // as the reader converts
        const double ref = wrea8(t.pts[i].second);
        EXPECT_NEAR(lookup(emev), ref, 1e-12 * ref) << mt << " " << emev;
        if (mt != 522 || emev < 1.001 * lowest || emev > fluoxr.emxedg) continue;
        // The subshell model against the total photoelectric cross section, away from edges.
        bool near_edge = false;
        for (const Table& s : e.subshells)
          near_edge =
              near_edge || std::abs(t.pts[i].first - s.pts[0].first) < 3e-3 * s.pts[0].first;
        if (near_edge) continue;
        const double err = std::abs(sigpho(emev, z) - ref) / ref;
        worst = std::max(worst, err);
      }
      // The subshell tables (lin-lin source points, interpolated log-log on their own grid,
      // both thinned to 1e-3) reproduce the total within 0.85 % for these elements.
      if (mt == 522) EXPECT_LT(worst, 0.01) << "subshell sum against the total";
    }
  }
  // Two components with densities 2 and 1.
  wydcmp.ic0wyd(1) = 0;
  wydcmp.iclwyd(1) = 2;
  wydcmp.zetwyd(1) = 82;
  wydcmp.aocmbe(1) = 2;
  wydcmp.zetwyd(2) = 8;
  wydcmp.aocmbe(2) = 1;
  const double two = xsphel(0.1);
  only(82);
  const double pb = xsphel(0.1);
  only(8);
  EXPECT_NEAR(two, 2 * pb + xsphel(0.1), 1e-12 * two);
}

TEST_F(PhotonXsect, ChecksWithoutTheRunDriver) {
  // Without the driver every element is tabulated, the subshell model is compared with the file
  // on the standard output and the edge summary "fluodt-new.dat" is written.
  global.lvoran = false;
  fluoxr.lnwpex = false;
  testing::internal::CaptureStdout();
  const test::Outcome o = test::run([] { rdgmxs(); });
  rt::flush_unit(iounit::lunstd);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_FALSE(o.stopped) << test::drain(iounit::lunout);
  EXPECT_TRUE(fluoxr.lnwpex);
  EXPECT_EQ(out.find("\n\n   <<< Z : "), 0U) << out.substr(0, 300);
  EXPECT_NE(out.find(" PhotoElectric test, Z: "), std::string::npos);
  // The sum of the subshell tables follows the total table of every element within 2 % above
  // 12 eV; nickel and silver deviate further just above their outermost edge, where the
  // evaluation's total holds the photoionisation of a subshell that the ground-state
  // occupations leave empty.
  int z = 0;
  for (std::size_t pos = 0; (pos = out.find(" Tot. Max. Err. ", pos)) != std::string::npos;) {
    ++z;
    pos += 16;
    const double err = std::stod(out.substr(pos, 6));
    const double e = std::stod(out.substr(pos + 14, 10));
    if (std::abs(err) >= 2) { EXPECT_LT(e, 1.2e-5) << z; }
  }
  EXPECT_EQ(z, 100);
  // The edge summary: per element Z, the subshell count, the principal shells and their running
  // total, then the edges in eV as the fluorescence data give them.
  std::ifstream f("fluodt-new.dat");
  std::string line;
  int nedgtt = 0, nedgmx = 0, nmnedg = 0;
  for (int iz = 1; iz <= 100; ++iz) {
    SCOPED_TRACE(iz);
    ASSERT_TRUE(std::getline(f, line));
    int jz = 0, n = 0, k = 0, tot = 0;
    ASSERT_EQ(rt::read_internal(line, "(4I5)", jz, n, k, tot), 0);
    EXPECT_EQ(jz, iz);
    EXPECT_EQ(n, fluoxr.nflndx(1, iz) - fluoxr.nflndx(1, iz - 1));
    const int kshell = n <= 1    ? 1
                       : n <= 4  ? 2
                       : n <= 9  ? 3
                       : n <= 16 ? 4
                       : n <= 21 ? 5
                       : n <= 27 ? 6
                                 : 7;
    EXPECT_EQ(k, kshell);
    nedgtt += n;
    nmnedg += k;
    nedgmx = std::max(nedgmx, n);
    EXPECT_EQ(tot, nmnedg);
    for (int id = 1; id <= n; id += 2) {
      ASSERT_TRUE(std::getline(f, line));
      ASSERT_GE(line.size(), 29U);
      const int i1 = std::stoi(line.substr(0, 4));
      const double e1 = std::stod(line.substr(4, 25));
      EXPECT_EQ(i1, id);
      const double q = fluoxr.ziedge(fluoxr.nflndx(3, iz - 1) + id);
      EXPECT_NEAR(e1, q * q * fluoxr.ehydro * 1e6, 2e-15 * e1);
    }
  }
  ASSERT_TRUE(std::getline(f, line));
  EXPECT_NE(line.find(" NEDGTT, NEDGMX, NMNEDG"), std::string::npos);
  EXPECT_NE(line.find(" " + std::to_string(nedgtt) + " "), std::string::npos);
  EXPECT_NE(line.find(" " + std::to_string(nmnedg)), std::string::npos);
}

TEST_F(PhotonXsect, DefectiveFilesStop) {
  struct Case {
    const char* what;
    void (*edit)(RecordFile&);
    std::string listed;
  };
  // Records of element 1: 1 Z, 2-13 reactions, 14 subshell count, 15 pairs, 16-17 K shell.
  const Case cases[] = {
      {"edge differing by 1e-14", [](RecordFile&) { fluoxr.ziedge(1) *= 1 + 5e-15; },
       test::abort_lines("RDGMXS",
                         "DATA FILE gxsect.bin RECORD 17: ELEMENT 1: SUBSHELL EDGE "
                         "ENERGY DIFFERS FROM THE FLUORESCENCE DATA (ECURR != EPOINT(1))")},
      {"table far from its edge", [](RecordFile& f) { f.set<float>(17, 0, 13.0f); },
       test::abort_lines("RDGMXS", "DATA FILE gxsect.bin RECORD 17: ELEMENT 1: SUBSHELL TABLE "
                                   "DOES NOT START AT ITS EDGE ENERGY (XPOINT!=EEDGXS)")},
      {"element out of order", [](RecordFile& f) { f.set<int>(1, 0, 2); },
       test::abort_lines("RDGMXS",
                         "DATA FILE gxsect.bin RECORD 1: ELEMENT 1: ELEMENT NUMBER 2 IN ITS PLACE "
                         "(JZ!=IZ)")},
      {"unexpected MT", [](RecordFile& f) { f.set<int>(2, 0, 503); },
       test::abort_lines("RDGMXS",
                         "DATA FILE gxsect.bin RECORD 2: ELEMENT 1: UNEXPECTED REACTION NUMBER 503 "
                         "(UNEXPECTED MT)")},
      {"points cut short", [](RecordFile& f) { f.rec(3).resize(f.rec(3).size() - 8); },
       "DATA FILE gxsect.bin RECORD 3: ELEMENT 1: RECORD SHORTER THAN ITS COUNTS"},
      // Values that cannot be physical, found before any value is converted.
      {"NaN cross section", [](RecordFile& f) { f.set<float>(3, 3, std::nanf("")); },
       "DATA FILE gxsect.bin RECORD 3: CROSS SECTION VALUE 2 OF "},
      {"negative photon energy", [](RecordFile& f) { f.set<float>(5, 0, -1.0f); },
       "DATA FILE gxsect.bin RECORD 5: PHOTON ENERGY VALUE 1 OF "},
      {"photon energies going back", [](RecordFile& f) { f.set<float>(5, 4, 1.0f); },
       "DATA FILE gxsect.bin RECORD 5: ELEMENT 1: PHOTON ENERGIES DECREASING AT POINT 3"},
      {"subshell cross section 0, whose logarithm is taken",
       [](RecordFile& f) { f.set<float>(17, 3, 0.0f); },
       "DATA FILE gxsect.bin RECORD 17: CROSS SECTION VALUE 2 OF "},
      {"infinite subshell edge", [](RecordFile& f) { f.set<float>(15, 1, HUGE_VALF); },
       "DATA FILE gxsect.bin RECORD 15: SUBSHELL EDGE ENERGY IS +INFINITY"},
  };
  const Addrcm start = addrcm;
  const Fluoxr loaded = fluoxr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fluoxr = loaded;
    RecordFile f(RecordFile::build_file("gxsect.bin"));
    c.edit(f);
    f.write("gxsect.bin");
    addrcm = start;
    test::drain(iounit::lunout);
    const test::Outcome o = test::run([] { rdgmxs(); });
    EXPECT_TRUE(o.stopped);
    EXPECT_NE(o.status, 0);
    EXPECT_NE(test::drain(iounit::lunout).find(c.listed), std::string::npos);
    test::drain(iounit::lunerr);
    rt::close_unit(1);
  }
}

} // namespace
} // namespace voran
