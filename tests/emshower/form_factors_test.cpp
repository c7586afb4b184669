#include "emshower/form_factors.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "emshower/shower_services.hpp"
#include "emshower/zerwyd.hpp"
#include "input/checks_support.hpp"
#include "lowneutron/data_helpers.hpp"
#include "records/atffac.hpp"
#include "records/blnkcm.hpp"
#include "records/chcmpt.hpp"
#include "records/eleinp.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/resnuc.hpp"
#include "records/wydstk.hpp"
#include "support/record_file.hpp"
#include "support/saved.hpp"
#include "support/shower_records_kept.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::RecordFile;

// One table of the file: header and (x, value) pairs with x as the reader widens it.
struct Table {
  int mt = 0;
  std::vector<std::pair<int, int>> ranges;
  std::vector<std::pair<double, double>> pts;
};

// The three tables of each element, by Z - 1; records of element Z start at 7 (Z - 1) + 1.
std::vector<std::vector<Table>> parse(RecordFile& f) {
  std::vector<std::vector<Table>> out;
  int r = 1;
  for (int z = 1; z <= 100; ++z) {
    EXPECT_EQ(f.get<int>(r, 0), z);
    ++r;
    std::vector<Table> el;
    for (int k = 0; k < 3; ++k) {
      Table t;
      t.mt = f.get<int>(r, 0);
      const int np = f.get<int>(r, 1), nr = f.get<int>(r, 2);
      for (int j = 0; j < nr; ++j)
        t.ranges.emplace_back(f.get<int>(r, static_cast<std::size_t>(3 + 2 * j)),
                              f.get<int>(r, static_cast<std::size_t>(4 + 2 * j)));
      EXPECT_EQ(f.rec(r + 1).size(), static_cast<std::size_t>(12 * np));
      for (int i = 0; i < np; ++i) {
        float x;
        double v;
        std::memcpy(&x, f.rec(r + 1).data() + 12 * i, 4);
        std::memcpy(&v, f.rec(r + 1).data() + 12 * i + 4, 8);
        t.pts.emplace_back(wrea8(x), v);
      }
      el.push_back(t);
      r += 2;
    }
    out.push_back(el);
  }
  return out;
}

class FormFactors : public test::TempDirTest {
protected:
  test::ShowerRecordsKept kept_; // zerwyd sets them
  void SetUp() override {
    TempDirTest::SetUp();
    global.lvoran = true;
    addrcm.kblnkl = 1001;
    test::drain(iounit::lunout);
  }
  void TearDown() override {
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
    TempDirTest::TearDown();
  }
  test::Saved<Addrcm> adr_{addrcm};
  test::Saved<Global> glo_{global};
  test::Saved<Atffac> atf_{atffac};
};

TEST_F(FormFactors, GeneratedFileAgreesWithItsSource) {
  const test::Outcome o = test::run([] { rdatff(); });
  ASSERT_FALSE(o.stopped) << test::drain(iounit::lunout);
  // Element 1's table on the even word after 1001: entry 1 is single words 1003 and 1004.
  EXPECT_EQ(addrcm.kffbgn, 1002);
  EXPECT_EQ(atffac.kfqfzt(1), 501);
  EXPECT_EQ(addrcm.kfflst, addrcm.kblnkl);
  const std::string listing = test::drain(iounit::lunout);
  EXPECT_NE(listing.find(
                "\n ***** Form Fact. tabulations in blank common start at location    1002 "
                "*****\n ***** end at location" +
                rt::format("(I8)", static_cast<int>(addrcm.kfflst)) + " (I*4 addresses) *****\n"),
            std::string::npos)
      << listing;
  RecordFile f(RecordFile::build_file("cohff.bin"));
  ASSERT_EQ(f.size(), 700U);
  const auto el = parse(f);
  double worst = 0;
  for (int z = 1; z <= 100; ++z) {
    SCOPED_TRACE(z);
    const Table& ff = el[static_cast<std::size_t>(z - 1)][0];
    const Table& sq = el[static_cast<std::size_t>(z - 1)][1];
    const Table& zero = el[static_cast<std::size_t>(z - 1)][2];
    // Table 1: F(x) from F(0) = Z, a constant first range, at most two ranges and 700 points.
    EXPECT_EQ(ff.mt, 502);
    ASSERT_LE(ff.pts.size(), 700U);
    ASSERT_GE(ff.ranges.size(), 1U);
    ASSERT_LE(ff.ranges.size(), 2U);
    EXPECT_EQ(ff.pts[0], std::make_pair(0.0, static_cast<double>(z)));
    const int nconst = ff.ranges[0].first;
    for (int i = 1; i < nconst; ++i)
      EXPECT_LE(std::abs(ff.pts[static_cast<std::size_t>(i)].second - z), 2e-6 * z);
    EXPECT_DOUBLE_EQ(std::exp(atffac.x0fqzt(z)),
                     ff.pts[static_cast<std::size_t>(nconst - 1)].first);
    // Table 2: S(x) rising from 0 to Z; table 3 zero.
    EXPECT_EQ(sq.mt, 504);
    EXPECT_EQ(sq.pts.front().second, 0.0);
    EXPECT_NEAR(sq.pts.back().second, z, 1e-6 * z);
    for (const auto& p : zero.pts) EXPECT_EQ(p.second, 0.0);
    // The lookup: exactly Z at 0, the constant value up to x0, zero beyond the last point, and
    // the file's values at its points within the interpolation error of the 1.055 grid.
    EXPECT_EQ(atelff(0.0, z), z);
    EXPECT_DOUBLE_EQ(atelff(0.5 * kXx2qq * ff.pts[1].first, z), z);
    EXPECT_EQ(atelff(1.0001 * kXx2qq * ff.pts.back().first, z), 0.0);
    for (std::size_t i = 1; i < ff.pts.size(); ++i) {
      const double ref = ff.pts[i].second;
      const double err = std::abs(atelff(kXx2qq * ff.pts[i].first, z) - ref) / ref;
      worst = std::max(worst, err);
    }
  }
  // Log-log interpolation on the 1.055 grid reproduces every file point (and so every ENDF point,
  // which the file keeps within 2e-5) within 1 % (0.84 % at worst, fluorine at x = 8.2 per A).
  EXPECT_LT(worst, 1e-2);
  EXPECT_GT(worst, 0.0);
}

TEST_F(FormFactors, EnvelopesBoundTheSquaredFormFactor) {
  ASSERT_FALSE(test::run([] { rdatff(); }).stopped);
  for (int z = 1; z <= 100; ++z) {
    SCOPED_TRACE(z);
    const double cz2 = 1.06 * z * z;
    const double a0 = atffac.a0fqzt(z), a1 = atffac.a1fqzt(z);
    // Dense in ln q over the whole table, between and on the grid points.
    const double lo = atffac.x0fqzt(z) - 1, hi = atffac.xifqzt(5, z);
    double tightest = 1e30;
    for (int k = 0; k <= 20000; ++k) {
      const double qq = kXx2qq * std::exp(lo + (hi - lo) * k / 20000);
      const double f2 = atelff(qq, z) * atelff(qq, z);
      const double s = qq * qq;
      EXPECT_LE(f2, cz2 / (1 + a0 * s)) << qq;
      EXPECT_LE(f2, cz2 / (1 + (a1 * s) * (a1 * s))) << qq;
      if (f2 > 0) tightest = std::min(tightest, cz2 / (1 + a0 * s) / f2);
    }
    // The fitted coefficients are the largest that bound: the envelope touches F^2.
    if (z != 1 && z != 6 && z != 26 && z != 82 && z != 100) { EXPECT_LT(tightest, 1.0001); }
  }
}

TEST(AtomicConstants, FixedRowsAndTheDefaultsTransform) {
  const test::ShowerRecordsKept kept; // zerwyd sets them
  struct Row {
    int z;
    double a, b, c, d, e;
  };
  const Row rows[] = {
      {1, 2100.25, 2.46876, 203.693, 1.5553, 0.355839},
      {6, 294.698, 2.28529, 23.6584, 0.196262, 0.0272837},
      {8, 193.853, 2.30985, 16.4418, 0.125246, 0.013691},
      {13, 1095.5, 3.21576, 41.8743, 0.741375, 0.31861},
      {26, 1295.32, 1.71343, 49.7875, 0.994067, 0.622054},
      {82, 122.673, 1.2826, 10.494, 0.365419, 0.160102},
      {92, 276.945, 1.20702, 12.6713, 0.536995, 0.284434},
      {99, 228.452, 1.17576, 12.7178, 0.535685, 0.28962},
      {100, 228.452, 1.17576, 12.7178, 0.535685, 0.28962},
  };
  struct Env {
    int z;
    double a0, a1;
  };
  const Env envs[] = {{1, 96324.2, 71112.7},
                      {6, 48088.3, 6591.55},
                      {26, 22505.5, 1293.74},
                      {82, 11281.7, 311.015},
                      {100, 9605.36, 189.27}};
  test::Saved<Atffac> saved(atffac);
  const Atffac fresh;
  for (const Env& e : envs) {
    EXPECT_EQ(fresh.a0fqzt(e.z), e.a0);
    EXPECT_EQ(fresh.a1fqzt(e.z), e.a1);
  }
  for (const Row& r : rows) {
    SCOPED_TRACE(r.z);
    EXPECT_EQ(fresh.asqzft(r.z), r.a);
    EXPECT_EQ(fresh.bsqzft(r.z), r.b);
    EXPECT_EQ(fresh.csqzft(r.z), r.c);
    EXPECT_EQ(fresh.dsqzft(r.z), r.d);
    EXPECT_EQ(fresh.esqzft(r.z), r.e);
  }
  // The defaults turn the coefficients into those of q^2, also when they run twice.
  for (int pass = 0; pass < 2; ++pass) {
    zerwyd();
    for (const Row& r : rows) {
      EXPECT_EQ(atffac.asqzft(r.z), r.a * r.a);
      EXPECT_EQ(atffac.bsqzft(r.z), r.b / 2);
      EXPECT_EQ(atffac.csqzft(r.z), r.c * r.c);
      EXPECT_EQ(atffac.dsqzft(r.z), r.d / 2);
      EXPECT_EQ(atffac.esqzft(r.z), r.e);
    }
  }
}

TEST_F(FormFactors, FittedScatteringFunctionsFollowTheFile) {
  // Every row, fixed or fitted, against S(x)/Z of the file for x = 0.001..100 per angstrom.
  zerwyd();
  RecordFile f(RecordFile::build_file("cohff.bin"));
  const auto el = parse(f);
  for (int z = 1; z <= 100; ++z) {
    SCOPED_TRACE(z);
    const Table& sq = el[static_cast<std::size_t>(z - 1)][1];
    double worst = 0;
    for (const auto& [x, s] : sq.pts) {
      if (x < 1e-3 || x > 100) continue;
      const double q2 = (kXx2qq * x) * (kXx2qq * x);
      const double a = std::pow(atffac.asqzft(z) * q2, atffac.bsqzft(z));
      const double b = atffac.csqzft(z) * q2;
      const double fit =
          std::pow(b, atffac.dsqzft(z)) * a / (1 + a) /
          std::pow(1 + std::pow(b, atffac.dsqzft(z) / atffac.esqzft(z)), atffac.esqzft(z));
      worst = std::max(worst, std::abs(fit - s / z));
    }
    // The program's own rows deviate by up to 0.033 (carbon); the fits stay within 0.02.
    EXPECT_LT(worst, z == 6 ? 0.035 : 0.021);
  }
}

// Rayleigh scattering of unpolarised 100 keV photons in lead: cos(theta) follows
// F(q)^2 (1 + cos^2 theta)/2 (chi-square over 20 bins), the energy is kept and the atom takes
// a recoil of magnitude q.
TEST_F(FormFactors, RayleighAnglesInLead) {
  ASSERT_FALSE(test::run([] { rdatff(); }).stopped);
  test::Saved<Wydcmp> cmp{wydcmp};
  test::Saved<Wydstk> stk{wydstk};
  wydcmp.ic0wyd(1) = 0;
  wydcmp.iclwyd(1) = 1;
  wydcmp.zetwyd(1) = 82;
  wydcmp.aocmbe(1) = 0.033;
  const double e = 0.1;
  constexpr int kBins = 20;
  const int n = 20000;
  std::vector<double> counts(kBins, 0.0);
  Wydstk& w = wydstk;
  w.npwyd = 1;
  for (int i = 0; i < n; ++i) {
    w.etwyd(1) = w.pmwyd(1) = e;
    w.uwyd(1) = w.vwyd(1) = 0;
    w.wwyd(1) = 1;
    w.upol(1) = -2;
    w.vpol(1) = w.wpol(1) = 0;
    raylgh(1);
    const double c = w.wwyd(1);
    ASSERT_EQ(w.etwyd(1), e);
    const double q = e * std::sqrt(2 * (1 - c));
    const double pr = std::sqrt(resnuc.pxres * resnuc.pxres + resnuc.pyres * resnuc.pyres +
                                resnuc.pzres * resnuc.pzres);
    ASSERT_NEAR(pr, q, 1e-9);
    counts[std::min(kBins - 1, static_cast<int>((1 - c) / 2 * kBins))] += 1;
  }
  std::vector<double> expect(kBins, 0.0);
  double total = 0;
  for (int b = 0; b < kBins; ++b) {
    for (int k = 0; k < 400; ++k) {
      const double c = 1 - 2.0 * (b + (k + 0.5) / 400) / kBins;
      const double f = atelff(e * std::sqrt(2 * (1 - c)), 82);
      expect[b] += f * f * (1 + c * c) / 2;
    }
    total += expect[b];
  }
  double chi2 = 0;
  for (int b = 0; b < kBins; ++b) {
    const double m = expect[b] / total * n;
    chi2 += (counts[b] - m) * (counts[b] - m) / m;
  }
  EXPECT_LT(chi2, 50.0); // 19 degrees of freedom
}

TEST_F(FormFactors, CoherentCrossSection) {
  ASSERT_FALSE(test::run([] { rdatff(); }).stopped);
  const double e = 0.1;
  EXPECT_DOUBLE_EQ(sgcoin(e, 82), M_PI);
  const double qqsqmx = 4 * e * e;
  EXPECT_DOUBLE_EQ(sgcohq(0.0), 82.0 * 82.0 * 997.8692292122014 / qqsqmx);
  EXPECT_DOUBLE_EQ(sgcohq(-1e-31), sgcohq(0.0));
  // Backward scattering: the angular bracket is 1 again.
  const double f = atelff(std::sqrt(qqsqmx), 82);
  EXPECT_DOUBLE_EQ(sgcohq(qqsqmx), f * f * 997.8692292122014 / qqsqmx);
  const test::Outcome o = test::run([] { sgcohq(-1e-29); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(o.status, 0);
  EXPECT_NE(test::drain(iounit::lunout).find(test::abort_lines("SGCOHQ", "QQSQ<0")),
            std::string::npos);
}

// The evaluated coherent cross section (barns) of element z at 100 keV, from "gxsect.bin":
// per element a record Z, six reactions of two records (the first coherent), the subshell count,
// the subshell pairs and two records per subshell.
double evaluated_coherent(int z) {
  RecordFile g(RecordFile::build_file("gxsect.bin"));
  int r = 1;
  for (int jz = 1; jz < z; ++jz) r += 15 + 2 * g.get<int>(r + 13, 0);
  const int pts = r + 2;
  for (std::size_t i = 0; i + 3 < g.rec(pts).size() / 4; i += 2) {
    const double e1 = wrea8(g.get<float>(pts, i)), e2 = wrea8(g.get<float>(pts, i + 2));
    if (e1 <= 1e5 && 1e5 <= e2) {
      const double s1 = wrea8(g.get<float>(pts, i + 1)), s2 = wrea8(g.get<float>(pts, i + 3));
      return s1 + (s2 - s1) * (1e5 - e1) / (e2 - e1);
    }
  }
  return 0;
}

TEST_F(FormFactors, ChecksWithoutTheRunDriver) {
  // Without the driver the reader lists each table, compares its tabulation with the file
  // (no line: within 1 %) and prints the coherent cross section at 100 keV.
  global.lvoran = false;
  testing::internal::CaptureStdout();
  const test::Outcome o = test::run([] { rdatff(); });
  rt::flush_unit(iounit::lunstd);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_FALSE(o.stopped);
  EXPECT_EQ(out.find("QQ,XX,FFNW,FFLD"), std::string::npos);
  EXPECT_EQ(out.find("  Z:  1\n  MTFF,NPFF,NRFF,IFF "), 0U) << out.substr(0, 400);
  EXPECT_NE(out.find(" MTFF,NPFF,NRFF,IFF "), std::string::npos);
  EXPECT_NE(out.find("  s0  665.2461528081343 mb\n"), std::string::npos);
  std::vector<double> sigma;
  for (std::size_t pos = 0; (pos = out.find(" sigma_coh @ 100 keV ", pos)) != std::string::npos;) {
    pos += 21;
    sigma.push_back(std::stod(out.substr(pos)));
  }
  ASSERT_EQ(sigma.size(), 100U);
  // The integral of F^2 reproduces the evaluated coherent cross section of the light elements,
  // where the anomalous scattering that the evaluation adds is negligible (within 0.6 %).
  for (int z : {1, 2, 6, 8}) {
    const double ref = 1000 * evaluated_coherent(z);
    EXPECT_NEAR(sigma[static_cast<std::size_t>(z - 1)], ref, 0.01 * ref) << z;
  }
}

// Overwrites the bytes at `at` of record n with v.
template <typename T>
void set_bytes(RecordFile& f, int n, std::size_t at, T v) {
  std::memcpy(f.rec(n).data() + at, &v, sizeof v);
}

TEST_F(FormFactors, DefectiveFilesStop) {
  // Records of element 1: 1 Z, 2-3 form factor, 4-5 S(x), 6-7 zero table.
  struct Case {
    const char* what;
    void (*edit)(RecordFile&);
    std::string listed;
  };
  const Case cases[] = {
      {"first range not constant",
       [](RecordFile& f) {
         const double w = 1.0 * (1 + 3e-6);
         std::memcpy(f.rec(3).data() + 16, &w, 8);
       },
       test::abort_lines("RDATFF", "DATA FILE cohff.bin RECORD 3: ELEMENT 1: FORM FACTOR WITHOUT "
                                   "ITS INITIAL CONSTANT RANGE (NO INI.CONST.RANGE)")},
      {"first range of law 3", [](RecordFile& f) { f.set<int>(2, 4, 3); },
       test::abort_lines("RDATFF", "DATA FILE cohff.bin RECORD 3: ELEMENT 1: INITIAL RANGE OF "
                                   "THE FORM FACTOR NOT CONSTANT (NO INI.CONST.LAW)")},
      {"three ranges",
       [](RecordFile& f) {
         auto& h = f.rec(2);
         const int n = f.get<int>(2, 1);
         f.set<int>(2, 2, 3);
         for (int v : {n, 5}) {
           unsigned char b[4];
           std::memcpy(b, &v, 4);
           h.insert(h.end(), b, b + 4);
         }
       },
       test::abort_lines("RDATFF", "DATA FILE cohff.bin RECORD 3: ELEMENT 1: FORM FACTOR OF "
                                   "MORE THAN 2 RANGES (NRFF>2)")},
      {"element out of order", [](RecordFile& f) { f.set<int>(8, 0, 3); },
       test::abort_lines("RDATFF", "DATA FILE cohff.bin RECORD 8: ELEMENT 2: ELEMENT NUMBER 3 "
                                   "IN ITS PLACE (JZ!=IZ)")},
      {"too many points", [](RecordFile& f) { f.set<int>(2, 1, 701); },
       test::abort_lines("RDATFF", "DATA FILE cohff.bin RECORD 2: ELEMENT 1: POINT COUNT "
                                   "OUTSIDE 1..700")},
      // Values that cannot be physical: F of hydrogen at point 5 (bytes 52..59 of record 3)
      // not a number or above Z; a momentum transfer (point 3) negative or going back.
      {"NaN form factor", [](RecordFile& f) { set_bytes(f, 3, 52, std::nan("")); },
       "DATA FILE cohff.bin RECORD 3: ELEMENT 1: POINT 5: TABULATED FUNCTION IS NaN"},
      {"form factor 2 for hydrogen", [](RecordFile& f) { set_bytes(f, 3, 52, 2.0); },
       "DATA FILE cohff.bin RECORD 3: ELEMENT 1: POINT 5: TABULATED FUNCTION IS "},
      {"negative momentum transfer", [](RecordFile& f) { set_bytes(f, 3, 24, -1.0f); },
       "DATA FILE cohff.bin RECORD 3: ELEMENT 1: POINT 3: MOMENTUM TRANSFER IS "},
      {"momentum transfers going back", [](RecordFile& f) { set_bytes(f, 5, 24, 0.0f); },
       "DATA FILE cohff.bin RECORD 5: ELEMENT 1: MOMENTUM TRANSFERS DECREASING AT POINT 3"},
      {"scattering function cut short",
       [](RecordFile& f) { f.rec(5).resize(f.rec(5).size() - 12); },
       "DATA FILE cohff.bin RECORD 5: ELEMENT 1: POINT RECORD OF WRONG SIZE"},
  };
  const Addrcm start = addrcm;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordFile f(RecordFile::build_file("cohff.bin"));
    c.edit(f);
    f.write("cohff.bin");
    addrcm = start;
    test::drain(iounit::lunout);
    const test::Outcome o = test::run([] { rdatff(); });
    EXPECT_TRUE(o.stopped);
    EXPECT_NE(o.status, 0);
    EXPECT_NE(test::drain(iounit::lunout).find(c.listed), std::string::npos);
    rt::close_unit(1);
  }
  // A first range constant to 1e-6 is accepted.
  {
    RecordFile f(RecordFile::build_file("cohff.bin"));
    const double w = 1.0 * (1 + 1e-6);
    std::memcpy(f.rec(3).data() + 16, &w, 8);
    f.write("cohff.bin");
    addrcm = start;
    EXPECT_FALSE(test::run([] { rdatff(); }).stopped);
    rt::close_unit(1);
  }
  // No file here, and installation and home directories without it.
  {
    const test::Saved<Chcmpt> saved_names{chcmpt};
    const test::Saved<Comput> saved_lengths{comput};
    std::remove("cohff.bin");
    chcmpt.hfldir = dir_.string() + "/";
    comput.kfldir = static_cast<int>(dir_.string().size()) + 1;
    comput.kpwdir = comput.khmdir = 0;
    addrcm = start;
    const test::Outcome o = test::run([] { rdatff(); });
    EXPECT_TRUE(o.stopped);
    EXPECT_NE(o.status, 0);
    EXPECT_NE(test::drain(iounit::lunout).find(test::abort_lines("RDATFF", "NO COHFF FILE")),
              std::string::npos);
  }
  // No room left in the pool.
  addrcm = start;
  addrcm.ktmbgn = addrcm.kblnkl + 100;
  const test::Outcome o = test::run([] { rdatff(); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(o.status, 0);
  EXPECT_NE(test::drain(iounit::lunout).find("***** Voran stopped in Rdatff for Z:   1 *****"),
            std::string::npos);
}

} // namespace
} // namespace voran
