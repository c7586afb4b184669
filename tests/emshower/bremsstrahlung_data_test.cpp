#include "emshower/bremsstrahlung_data.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "emshower/bremsstrahlung.hpp"
#include "emshower/zerwyd.hpp"
#include "input/checks_support.hpp"
#include "lowneutron/data_helpers.hpp"
#include "records/atffac.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/rslbrm.hpp"
#include "support/record_file.hpp"
#include "support/saved.hpp"
#include "support/shower_records_kept.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::RecordFile;

constexpr double kMe = 0.51099906;

// The scaled cross sections chi(kappa, T) of the source tables kept in the repository, for
// electrons in the field of elements 1..100; empty when the file cannot be read.
struct SourceTables {
  std::vector<double> t, kappa, chi;
  // chi of element z at kappa point k and energy point j (0-based).
  [[nodiscard]] double at(int z, std::size_t k, std::size_t j) const {
    return chi[((static_cast<std::size_t>(z) - 1) * kappa.size() + k) * t.size() + j];
  }
};

const SourceTables& source_tables() {
  static const SourceTables tables = [] {
    SourceTables s;
    const std::string cmd = std::string("xz -dc '") + VORAN_SOURCE_DIR +
                            "/data/sources/brems/seltzer_berger_breme.dat.xz'";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return s;
    std::string text;
    char buf[65536];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    pclose(p);
    std::istringstream in(text);
    std::string line, marker;
    std::size_t ne = 0, nk = 0;
    std::getline(in, line); // title
    in >> ne >> nk;
    s.t.resize(ne);
    s.kappa.resize(nk);
    for (double& v : s.t) in >> v;
    for (double& v : s.kappa) in >> v;
    in >> marker;
    s.chi.resize(100 * ne * nk);
    for (double& v : s.chi) in >> v;
    if (!in || marker != "BREMX.DAT") s.chi.clear();
    return s;
  }();
  return tables;
}

// Integral over kappa of one row of the source: each interval carries the linear blend across it
// of the parabolas through its ends and the point before and through its ends and the point after
// (one parabola in the end intervals), a cubic through the tabulated points, integrated exactly by
// three-point Gauss.
double source_integral(const std::vector<double>& x, const std::vector<double>& y) {
  const std::size_t n = x.size();
  auto parabola = [&](std::size_t a, double u) {
    double v = 0;
    for (std::size_t p = a; p < a + 3; ++p) {
      double l = y[p];
      for (std::size_t q = a; q < a + 3; ++q)
        if (q != p) l *= (u - x[q]) / (x[p] - x[q]);
      v += l;
    }
    return v;
  };
  const double g = std::sqrt(0.6);
  const std::pair<double, double> gauss[] = {{-g, 5.0 / 9}, {0.0, 8.0 / 9}, {g, 5.0 / 9}};
  double sum = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double h = x[i + 1] - x[i];
    for (const auto& [u, w] : gauss) {
      const double xx = x[i] + 0.5 * h * (1 + u);
      double v = 0;
      if (i == 0) {
        v = parabola(0, xx);
      } else if (i + 2 == n) {
        v = parabola(n - 3, xx);
      } else {
        const double b = (xx - x[i]) / h;
        v = (1 - b) * parabola(i - 1, xx) + b * parabola(i, xx);
      }
      sum += 0.5 * h * w * v;
    }
  }
  return sum;
}

// Records: 1 header, 2 photon grid, then per element 3 + 3 (n - 1) its header, +1 electrons,
// +2 positrons.
int element_record(int n) { return 3 + 3 * (n - 1); }

class BremsData : public test::TempDirTest {
protected:
  test::ShowerRecordsKept kept_; // zerwyd sets them
  void SetUp() override {
    TempDirTest::SetUp();
    cmpwyd.lbrslf = true;
    cmpwyd.lpored = true;
    test::drain(iounit::lunout);
  }
  void TearDown() override {
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
    TempDirTest::TearDown();
  }
  // Runs bersel on the generated file after an edit, written into the working directory.
  static test::Outcome run_edited(void (*edit)(RecordFile&)) {
    RecordFile f(RecordFile::build_file("brems_fin.bin"));
    edit(f);
    f.write("brems_fin.bin");
    const test::Outcome o = test::run([] { bersel(); });
    rt::close_unit(1);
    return o;
  }
  test::Saved<Cmpwyd> cmp_{cmpwyd};
};

TEST_F(BremsData, GeneratedFileThroughTheReader) {
  ASSERT_FALSE(test::run([] { bersel(); }).stopped) << test::drain(iounit::lunout);
  const Rslbrm& r = rslbrm;
  // imrb0 = 1, imrbe = -3, imrbr = 10.
  EXPECT_DOUBLE_EQ(r.emrb0, 0.001);
  EXPECT_EQ(r.emrbrt, std::pow(10.0, 0.1));
  EXPECT_EQ(r.almrb0, std::log(0.001));
  EXPECT_EQ(r.amrbrt, std::log(std::pow(10.0, 0.1)));
  EXPECT_EQ(r.bktild(dimpar::nktl), 1.0);
  for (int k = 2; k <= dimpar::nktl; ++k) EXPECT_LT(r.bktild(k - 1), r.bktild(k));
  RecordFile f(RecordFile::build_file("brems_fin.bin"));
  ASSERT_EQ(f.size(), 302U);
  zerwyd(); // the radiation logarithms and Coulomb corrections of the program
  constexpr double alpha = 0.00729735307917286, re2 = 79.40787799, m = kMe;
  for (int z = 1; z <= 100; ++z) {
    SCOPED_TRACE(z);
    EXPECT_EQ(r.indchi(z), z);
    const int rec = element_record(z);
    EXPECT_EQ(f.get<int>(rec, 1), z);
    for (int i = 1; i <= Rslbrm::nebin; ++i) {
      const double t = r.emrb0 * std::pow(r.emrbrt, i - 1);
      const double g = (t + m) / m;
      const double beta2 = 1 - 1 / (g * g);
      for (int k = 1; k <= dimpar::nktl; ++k) {
        const auto idx = static_cast<std::size_t>((i - 1) * dimpar::nktl + k - 1);
        const double e = r.chitab(k, i, 1, z), p = r.chitab(k, i, 2, z);
        EXPECT_EQ(e, wrea8(f.get<float>(rec + 1, idx)));
        EXPECT_EQ(p, wrea8(f.get<float>(rec + 2, idx)));
        EXPECT_GE(e, 0.0);
        // Positrons radiate less than electrons, as much at high energy.
        EXPECT_LE(p, e * (1 + 2e-6));
        if (t > 1e3 * z * z) { EXPECT_NEAR(p, e, 2e-6 * e); }
        if (t < 1e5 * (1 - 1e-9)) continue;
        // From 100 GeV on: complete screening with the program's radiation logarithms.
        const double y = r.bktild(k) * t / (t + m);
        const double lf = atffac.alradz(z) - atffac.fclmbz(z);
        const double bh = 4 * alpha * re2 *
                          ((4.0 / 3 - 4.0 / 3 * y + y * y) * (lf + atffac.xsielz(z) * lf / z) +
                           (1 - y) * (1 + 1.0 / z) / 9) *
                          beta2;
        EXPECT_NEAR(e, bh, 6e-6 * bh) << t << " " << k;
      }
    }
  }
  // Positrons of 1 keV in lead: strongly suppressed by the nuclear repulsion.
  EXPECT_LT(rslbrm.chitab(9, 1, 2, 82), 0.1 * rslbrm.chitab(9, 1, 1, 82));
}

// The file's points that are points of the source tables (the decades from 1 keV to 10 GeV, and
// all 17 reduced photon energies) hold the source values as the program reads them: to six
// significant digits, for every element.
TEST_F(BremsData, SourceValuesAtTheSharedGridPoints) {
  const SourceTables& s = source_tables();
  ASSERT_EQ(s.t.size(), 57U);
  ASSERT_EQ(s.kappa.size(), 30U);
  ASSERT_FALSE(s.chi.empty()) << "the source tables could not be read";
  ASSERT_FALSE(test::run([] { bersel(); }).stopped) << test::drain(iounit::lunout);
  const Rslbrm& r = rslbrm;
  std::vector<std::pair<int, std::size_t>> energies, kappas; // file point, source point
  for (int i = 1; i <= Rslbrm::nebin; ++i)
    for (std::size_t j = 0; j < s.t.size(); ++j)
      if (std::abs(r.emrb0 * std::pow(r.emrbrt, i - 1) / s.t[j] - 1) < 1e-9)
        energies.emplace_back(i, j);
  for (int k = 1; k <= dimpar::nktl; ++k)
    for (std::size_t m = 0; m < s.kappa.size(); ++m)
      if (std::abs(r.bktild(k) - s.kappa[m]) < 1e-9) kappas.emplace_back(k, m);
  ASSERT_EQ(energies.size(), 8U);
  ASSERT_EQ(kappas.size(), 17U);
  for (int z = 1; z <= 100; ++z)
    for (const auto& [i, j] : energies)
      for (const auto& [k, m] : kappas) {
        const double want = s.at(z, m, j);
        const double half_digit = 0.5 * std::pow(10.0, std::floor(std::log10(want)) - 5);
        ASSERT_NEAR(r.chitab(k, i, 1, z), want, half_digit * (1 + 1e-9))
            << "Z " << z << " T " << s.t[j] << " kappa " << s.kappa[m];
      }
}

// The radiative stopping power the shower set-up takes from the file (its interpolation in energy
// and in kappa and its integration over the photon energy) against the integral of the source
// table, at every energy of the source, within 0.5 %.
TEST_F(BremsData, RadiativeStoppingPowerAgreesWithTheSourceTables) {
  const SourceTables& s = source_tables();
  ASSERT_FALSE(s.chi.empty()) << "the source tables could not be read";
  ASSERT_FALSE(test::run([] { bersel(); }).stopped) << test::drain(iounit::lunout);
  cmpwyd.lmigd1 = cmpwyd.lmigd2 = false;
  cmpwyd.lposit = false;
  cmpwyd.mdpmf = 1;
  Rslbrm& r = rslbrm;
  std::vector<double> row(s.kappa.size());
  for (int z : {1, 6, 8, 13, 29, 74, 82}) {
    // The element alone as the medium's unsuppressed table, in the element's own units.
    for (int l = 1; l <= 2; ++l)
      for (int i = 1; i <= Rslbrm::nebin; ++i)
        for (int k = 1; k <= dimpar::nktl; ++k) r.chiusu(k, i, l) = r.chitab(k, i, l, z);
    for (std::size_t j = 0; j < s.t.size(); ++j) {
      for (std::size_t m = 0; m < s.kappa.size(); ++m) row[m] = s.at(z, m, j);
      const double t = s.t[j], e = t + kMe;
      const double beta2 = (1 - kMe / e) * (1 + kMe / e);
      // brmsrm integrates chi / beta^2 over k = kappa T.
      const double ratio = brmsrm(e, 0.0, t) * beta2 / t / source_integral(s.kappa, row);
      EXPECT_NEAR(ratio, 1.0, 0.005) << "Z " << z << " T " << t;
    }
  }
}

// Above 10 GeV the file joins the complete-screening form without a step: from the last point of
// the tables on, the radiative loss and chi up to kappa = 0.97 change by less than 1 % from one
// energy point to the next (the analytic loss lies 0.7-3.2 % above the tables at 10 GeV and chi
// up to 5 %, so a plain switch shows).
TEST_F(BremsData, TablesJoinTheAnalyticFormContinuously) {
  ASSERT_FALSE(test::run([] { bersel(); }).stopped) << test::drain(iounit::lunout);
  const Rslbrm& r = rslbrm;
  auto loss = [&r](int i, int z) {
    double sum = 0;
    for (int k = 1; k < dimpar::nktl; ++k)
      sum +=
          0.5 * (r.bktild(k + 1) - r.bktild(k)) * (r.chitab(k, i, 1, z) + r.chitab(k + 1, i, 1, z));
    return sum;
  };
  const int join = 71; // 10 GeV
  ASSERT_NEAR(r.emrb0 * std::pow(r.emrbrt, join - 1), 1e4, 1e-6);
  for (int z = 1; z <= 100; ++z)
    for (int i = join; i <= join + 12; ++i) {
      EXPECT_NEAR(loss(i + 1, z) / loss(i, z), 1.0, 0.01) << "Z " << z << " point " << i;
      for (int k = 1; k <= 14; ++k)
        EXPECT_NEAR(r.chitab(k, i + 1, 1, z) / r.chitab(k, i, 1, z), 1.0, 0.01)
            << "Z " << z << " point " << i << " kappa " << r.bktild(k);
    }
}

TEST_F(BremsData, ElementOrderDoesNotMatter) {
  ASSERT_FALSE(test::run([] { bersel(); }).stopped);
  const Rslbrm ascending = rslbrm;
  const test::Outcome o = run_edited([](RecordFile& f) {
    // Elements in descending order.
    RecordFile g = f;
    for (int n = 1; n <= 100; ++n)
      for (int j = 0; j < 3; ++j) f.rec(element_record(n) + j) = g.rec(element_record(101 - n) + j);
  });
  ASSERT_FALSE(o.stopped);
  for (int z : {1, 26, 100}) {
    EXPECT_EQ(rslbrm.indchi(z), z);
    for (int i : {1, 70, 140})
      for (int k : {1, 9, 17}) {
        EXPECT_EQ(rslbrm.chitab(k, i, 1, z), ascending.chitab(k, i, 1, z));
        EXPECT_EQ(rslbrm.chitab(k, i, 2, z), ascending.chitab(k, i, 2, z));
      }
  }
}

TEST_F(BremsData, DefectiveFilesStop) {
  struct Case {
    const char* what;
    void (*edit)(RecordFile&);
    std::string message;
  };
  const Case cases[] = {
      {"16 photon-energy points", [](RecordFile& f) { f.set<int>(1, 2, 16); }, "NKTL"},
      {"139 electron energies", [](RecordFile& f) { f.set<int>(1, 3, 139); }, "NEBIN"},
      {"made for the other electron tables", [](RecordFile& f) { f.set<int>(1, 0, 0); }, "LBRSLF"},
      {"made without positron tables", [](RecordFile& f) { f.set<int>(1, 1, 0); }, "LPORED"},
      {"element 26 twice, 27 missing", [](RecordFile& f) { f.set<int>(element_record(27), 1, 26); },
       "DATA FILE brems_fin.bin RECORD 302: NOT ALL 100 ELEMENTS IN THE FILE"},
      {"ends after element 50", [](RecordFile& f) { f.write("brems_fin.bin", element_record(51)); },
       "DATA FILE brems_fin.bin RECORD 153: END OF FILE (TRUNCATED FILE)"},
      {"positron table cut short", [](RecordFile& f) { f.rec(element_record(3) + 2).resize(400); },
       "DATA FILE brems_fin.bin RECORD 11: RECORD CUT OFF, OF THE WRONG LENGTH OR UNREADABLE "
       "(DAMAGED FILE)"},
      {"element 0", [](RecordFile& f) { f.set<int>(element_record(5), 1, 0); },
       "DATA FILE brems_fin.bin RECORD 15: ELEMENT NUMBER IS 0, OUTSIDE [1, 100]"},
      // Values that cannot be physical, found before any value is converted.
      {"NaN in the electron table of element 2",
       [](RecordFile& f) { f.set<float>(element_record(2) + 1, 30, std::nanf("")); },
       "DATA FILE brems_fin.bin RECORD 7: REDUCED CROSS SECTION VALUE 31 OF 2380 IS NaN"},
      {"negative cross section in the positron table of element 100",
       [](RecordFile& f) { f.set<float>(element_record(100) + 2, 0, -0.5f); },
       "DATA FILE brems_fin.bin RECORD 302: REDUCED CROSS SECTION VALUE 1 OF 2380 IS -0.5, "
       "OUTSIDE [0, 10000]"},
      {"infinite cross section",
       [](RecordFile& f) { f.set<float>(element_record(9) + 1, 7, HUGE_VALF); },
       "DATA FILE brems_fin.bin RECORD 28: REDUCED CROSS SECTION VALUE 8 OF 2380 IS +INFINITY"},
      {"photon energies not increasing", [](RecordFile& f) { f.set<float>(2, 5, 0.1f); },
       "DATA FILE brems_fin.bin RECORD 2: REDUCED PHOTON ENERGIES NOT INCREASING AT VALUE 6"},
      {"photon energy above the electron's", [](RecordFile& f) { f.set<float>(2, 16, 1.5f); },
       "DATA FILE brems_fin.bin RECORD 2: REDUCED PHOTON ENERGY VALUE 17 OF 17 IS 1.5, "
       "OUTSIDE [0, 1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int z = 1; z <= 100; ++z) rslbrm.indchi(z) = -1;
    RecordFile f(RecordFile::build_file("brems_fin.bin"));
    f.write("brems_fin.bin");
    c.edit(f);
    if (std::string(c.what) != "ends after element 50") f.write("brems_fin.bin");
    const test::Outcome o = test::run([] { bersel(); });
    rt::close_unit(1);
    EXPECT_TRUE(o.stopped);
    EXPECT_NE(o.status, 0);
    const std::string listing = test::drain(iounit::lunout);
    EXPECT_TRUE(o.message.find(c.message) != std::string::npos ||
                listing.find(c.message) != std::string::npos)
        << o.message << "\n"
        << listing;
    // The header checks stop before any table is read.
    if (c.message.size() <= 6) { EXPECT_EQ(rslbrm.indchi(1), 0); }
  }
  // The duplicate block of 26 was skipped: 27 stays unloaded.
  RecordFile f(RecordFile::build_file("brems_fin.bin"));
  f.set<int>(element_record(27), 1, 26);
  f.write("brems_fin.bin");
  test::run([] { bersel(); });
  rt::close_unit(1);
  EXPECT_EQ(rslbrm.indchi(26), 26);
  EXPECT_EQ(rslbrm.indchi(27), 0);
  EXPECT_EQ(rslbrm.indchi(28), 28);
  // The flags choose the file: the analytic tables are not installed.
  std::remove("brems_fin.bin");
  cmpwyd.lbrslf = false;
  cmpwyd.lpored = false;
  const test::Outcome o = test::run([] { bersel(); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(test::drain(iounit::lunout).find(test::abort_lines("BERSEL", "BREMSS FILE NOT FOUND")),
            std::string::npos);
}

} // namespace
} // namespace voran
