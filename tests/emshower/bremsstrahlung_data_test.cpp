#include "emshower/bremsstrahlung_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "emshower/zerwyd.hpp"
#include "input/checks_support.hpp"
#include "lowneutron/data_helpers.hpp"
#include "records/atffac.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/rslbrm.hpp"
#include "support/record_file.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::RecordFile;

// Records: 1 header, 2 photon grid, then per element 3 + 3 (n - 1) its header, +1 electrons,
// +2 positrons.
int element_record(int n) { return 3 + 3 * (n - 1); }

class BremsData : public test::TempDirTest {
protected:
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
  constexpr double alpha = 0.00729735307917286, re2 = 79.40787799, m = 0.51099906;
  for (int z = 1; z <= 100; ++z) {
    SCOPED_TRACE(z);
    EXPECT_EQ(r.indchi(z), z);
    const int rec = element_record(z);
    EXPECT_EQ(f.get<int>(rec, 1), z);
    double worst_jump = 0;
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
        if (t <= 1e5 * (1 + 1e-9)) continue;
        // Beyond the evaluation: complete screening with the program's radiation logarithms.
        const double y = r.bktild(k) * t / (t + m);
        const double lf = atffac.alradz(z) - atffac.fclmbz(z);
        const double bh = 4 * alpha * re2 *
                          ((4.0 / 3 - 4.0 / 3 * y + y * y) * (lf + atffac.xsielz(z) * lf / z) +
                           (1 - y) * (1 + 1.0 / z) / 9) *
                          beta2;
        EXPECT_NEAR(e, bh, 6e-6 * bh) << t << " " << k;
        // The evaluated spectrum at 100 GeV joins it within 7 % up to kappa = 0.97 (6.5 % at
        // worst, neon); nearer the tip the evaluation falls off.
        if (t < 1.3e5 && k <= 14)
          worst_jump = std::max(worst_jump, std::abs(r.chitab(k, i - 1, 1, z) / e - 1));
      }
    }
    EXPECT_LT(worst_jump, 0.07);
  }
  // Positrons of 1 keV in lead: strongly suppressed by the nuclear repulsion.
  EXPECT_LT(rslbrm.chitab(9, 1, 2, 82), 0.1 * rslbrm.chitab(9, 1, 1, 82));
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
