// The silicon-damage loader on small data files written by the tests: the isotope average of
// the neutron tables and its consistency check, the group averages, the other tables, a load
// deferred until the neutron groups exist, and files that are missing or short.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "input/checks_support.hpp"
#include "records/blnkcm.hpp"
#include "records/chcmpt.hpp"
#include "records/lowneu.hpp"
#include "records/sidmcm.hpp"
#include "scoring/auxiliary_weights.hpp"
#include "scoring/estimator_setup.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr int kPoints = 1376;

// Energy of point k (1 = highest) of the neutron blocks, MeV: 1e-11 .. 2e4 MeV, decreasing.
double energy(int k) { return 2e4 * std::pow(1e-15 / 2, double(k - 1) / (kPoints - 1)); }

class SiliconDamage : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    sidmcm = Sidmcm{};
    sidmne = Sidmne{};
    // Three groups: 20-10 MeV and 10 MeV-1 eV fast, 1 eV-1 meV thermal.
    lowneu.idxsec = 100;
    lowneu.nmgp = 3;
    lowneu.igrthn = 3;
    const double bounds[4] = {2e-2, 1e-2, 1e-9, 1e-12};
    for (int g = 0; g < 4; ++g) blnkcm.dset(lowneu.idxsec + 1 + g, bounds[g]);
  }
  // The neutron file: three blocks of damage d; block b's energies scaled by factor(b).
  static void neutron_file(double d, const std::function<double(int, int)>& e = {}) {
    std::ofstream f("sidan.dat");
    f.precision(17);
    for (int b = 1; b <= 3; ++b) {
      for (int h = 0; h < 6; ++h) f << "header of block " << b << "\n";
      for (int k = 1; k <= kPoints; ++k) f << (e ? e(b, k) : energy(k)) << " " << d << " x\n";
    }
  }
  // Energy (MeV) of line i of a table file: the grid the loader uses the table on.
  static double grid_energy(const std::string& name, int i) {
    if (name == "sidapi.dat") return 1e3 * (0.015 + 0.01 * (i - 1));
    return 1e3 * std::pow(10.0, (name == "sidap.dat" ? -2.98 : -3.98) + 0.04 * (i - 1));
  }
  // A table file: per_line 2 writes the energy before the damage base + i (the pion file),
  // per_line 1 the damage before the energy (the proton and electron files).
  static void table_file(const std::string& name, int headers, int per_line, int lines,
                         double base) {
    std::ofstream f(name);
    f.precision(10);
    for (int h = 0; h < headers; ++h) f << "header\n";
    for (int i = 1; i <= lines; ++i) {
      if (per_line == 2)
        f << grid_energy(name, i) << " " << base + i << "\n";
      else
        f << base + i << " " << grid_energy(name, i) << "\n";
    }
  }
  static void other_files() {
    table_file("sidap.dat", 4, 1, 100, 1000);
    table_file("sidae.dat", 4, 1, 100, 2000);
    table_file("sidapi.dat", 1, 2, 100, 3000);
  }
  test::Saved<Lowneu> s1_{lowneu};
  test::Saved<Sidmcm> s2_{sidmcm};
  test::Saved<Sidmne> s3_{sidmne};
};

TEST_F(SiliconDamage, IdenticalNeutronBlocksAverageToTheirDamage) {
  const double d = 190000; // twice the damage of 1 MeV neutrons
  neutron_file(d);
  other_files();
  sidain();
  EXPECT_TRUE(sidmcm.lsidmi);
  EXPECT_FALSE(sidmcm.lclsdi);
  ASSERT_EQ(sidmne.nsidmn, kPoints);
  for (int i : {1, 700, kPoints}) EXPECT_NEAR(sidmne.snsdmh(i), std::log(d / 95000), 1e-12);
  EXPECT_NEAR(sidmne.ensidm(1), std::log(1e-3 * energy(kPoints)), 1e-12);
  EXPECT_NEAR(sidmne.ensidm(kPoints), std::log(20.0), 1e-12);
  // Every derived neutron value is the relative damage 2.
  EXPECT_NEAR(sidmcm.sidmgn(1), 2.0, 1e-9);
  EXPECT_NEAR(sidmcm.sidmgn(100), 2.0, 1e-9);
  for (int g = 1; g <= 3; ++g) EXPECT_NEAR(sidmcm.sngsdm(g), 2.0, 1e-4) << "group " << g;
  EXPECT_EQ(sidmcm.sidmgp(1), 1001);
  EXPECT_EQ(sidmcm.sidmge(100), 2100);
  EXPECT_EQ(sidmcm.sidmpi(50), 3050);
  EXPECT_DOUBLE_EQ(sidmcm.emnsdp, -2.98);
  EXPECT_DOUBLE_EQ(sidmcm.emxdpi, 1.005);
  const std::string listing = test::drain(11);
  EXPECT_NE(listing.find(" Loading Si-Damage weighting functions"), std::string::npos);
  EXPECT_NE(listing.find("       0.01500      2.00000\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("     3      2.00000\n"), std::string::npos) << listing;
  // The weight lookup uses the tables.
  EXPECT_NEAR(fsidmw(8, 0.5, 0), 2.0, 1e-9);
  EXPECT_NEAR(fsidmw(8, 1e-9, 2), 2.0, 1e-6);
}

TEST_F(SiliconDamage, BlocksWithOtherEnergiesStopTheRun) {
  // Block 2 differs in the eleventh significant digit at one point.
  neutron_file(
      95000, [](int b, int k) { return b == 2 && k == 10 ? energy(k) * (1 + 3e-10) : energy(k); });
  other_files();
  const auto out = test::run([] { sidain(); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_EQ(out.message, " STOP:SIDAIN:INCONSISTENT-SI-DAMAGE-ENERGIES");
  test::drain(11);
}

TEST_F(SiliconDamage, MissingOrShortFilesStopNamingTheFile) {
  struct Case {
    const char* file;
    std::function<void()> write;
  };
  const Case cases[] = {
      {"sidan.dat", [] {}},
      {"sidan.dat", [] { std::ofstream("sidan.dat") << "h\nh\nh\nh\nh\nh\n1.0 2.0\n"; }},
      {"sidap.dat", [] { neutron_file(95000); }},
      {"sidae.dat",
       [] {
         neutron_file(95000);
         table_file("sidap.dat", 4, 1, 100, 0);
         table_file("sidae.dat", 4, 1, 99, 0);
       }},
      {"sidapi.dat",
       [] {
         neutron_file(95000);
         table_file("sidap.dat", 4, 1, 100, 0);
         table_file("sidae.dat", 4, 1, 100, 0);
         std::ofstream("sidapi.dat") << "h\n0.01 abc\n";
       }},
  };
  // An installation directory without the files, so that the build's own are not found.
  test::Saved<Chcmpt> keep1{chcmpt};
  test::Saved<Comput> keep2{comput};
  chcmpt.hfldir = "/nonexistent/";
  comput.kfldir = 13;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (const char* f : {"sidan.dat", "sidap.dat", "sidae.dat", "sidapi.dat"}) std::remove(f);
    sidmcm = Sidmcm{};
    c.write();
    const auto out = test::run([] { sidain(); });
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.status, 0);
    EXPECT_NE(out.message.find(std::string("\"") + c.file + "\""), std::string::npos)
        << out.message;
    test::drain(11);
  }
}

// Without a neutron group structure sidain only records that the load is due; a weight asked
// for (and the end of the set-ups) loads every table then, the group table only when the groups
// exist: a run without low-energy neutrons weights every particle all the same.
TEST_F(SiliconDamage, TablesAreLoadedWhenAWeightIsAskedWithOrWithoutGroups) {
  struct Case {
    const char* what;
    bool groups;           // the neutron group structure exists
    void (*load)();        // the call that is made
    bool loaded, deferred; // then lsidmi and lclsdi
  } cases[] = {
      {"sidain, no groups", false, [] { sidain(); }, false, true},
      {"sidain, groups", true, [] { sidain(); }, true, false},
      {"final load, no groups", false, [] { sidain_final(); }, true, false},
      {"final load, groups", true, [] { sidain_final(); }, true, false},
      {"weight asked, no groups", false, [] { fsidmw(8, 0.5, 0); }, true, false},
      {"weight asked after a deferred load", false,
       [] {
         sidain();
         fsidmw(3, std::pow(10.0, -3.98), 0);
       },
       true, false},
  };
  neutron_file(190000); // twice the damage of 1 MeV neutrons
  other_files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sidmcm = Sidmcm{};
    sidmne = Sidmne{};
    lowneu.idxsec = c.groups ? 100 : 0;
    const auto out = test::run(c.load);
    const std::string listing = test::drain(11);
    test::drain(15);
    ASSERT_FALSE(out.stopped) << out.message;
    EXPECT_EQ(sidmcm.lsidmi, c.loaded);
    EXPECT_EQ(sidmcm.lclsdi, c.deferred);
    if (!c.loaded) {
      EXPECT_EQ(sidmne.nsidmn, 0);
      continue;
    }
    // Every table but the groups' is there whatever the groups.
    EXPECT_NEAR(fsidmw(8, 0.5, 0), 2.0, 1e-9);
    EXPECT_NEAR(fsidmw(3, std::pow(10.0, -3.98), 0), 2001, 1e-6);
    EXPECT_EQ(sidmcm.sidmpi(50), 3050);
    EXPECT_EQ(sidmcm.sngsdm(1) != 0, c.groups);
    EXPECT_EQ(listing.find("no low-energy neutron groups in this run") != std::string::npos,
              !c.groups)
        << listing;
  }
}

// A file line replaced (line numbers from 1, header lines counted).
void replace_line(const std::string& name, int number, const std::string& text) {
  std::ifstream in(name);
  std::stringstream out;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) out << (n == number ? text : line) << "\n";
  in.close();
  std::ofstream(name) << out.str();
}

// Every value is checked as it is read: a damaged line stops the load with the file, the line
// and the fault, before a logarithm or an interpolation takes the value.
TEST_F(SiliconDamage, DamagedValuesStopNamingFileAndLine) {
  struct Case {
    const char* what;
    const char* file;
    int line;
    std::string text;
    const char* message;
  };
  // Line 41 of the pion file is its 40th value (405 MeV); line 6 of the proton and electron
  // files their 2nd value; line 7 of the neutron file the first value of block 1 (20 GeV).
  const Case cases[] = {
      {"pion damage of an overflowed integer", "sidapi.dat", 41, "405 2147483647",
       "DATA FILE sidapi.dat RECORD 41: DAMAGE / (95 MEV MB) IS 2.14748e+09, OUTSIDE"},
      {"pion damage zero", "sidapi.dat", 2, "15 0", "RECORD 2: DAMAGE / (95 MEV MB) IS 0, OUTSIDE"},
      {"proton energy negated", "sidap.dat", 6, "1002 -1.148153621",
       "DATA FILE sidap.dat RECORD 6: ENERGY (MEV) IS -1.14815, OUTSIDE"},
      {"proton energy of another line", "sidap.dat", 6, "1002 1.258925412",
       "DATA FILE sidap.dat RECORD 6: ENERGY (MEV) 1.258925 IS NOT 1.148154, THE GRID ENERGY"},
      {"proton damage NaN", "sidap.dat", 6, "nan 1.148153621",
       "DATA FILE sidap.dat RECORD 6: DAMAGE / (95 MEV MB) IS NaN"},
      {"proton energy NaN", "sidap.dat", 6, "1002 nan",
       "DATA FILE sidap.dat RECORD 6: ENERGY (MEV) IS NaN"},
      {"electron damage infinite", "sidae.dat", 30, "inf 1.0",
       "sidae.dat RECORD 30: DAMAGE / (95 "
       "MEV MB) IS +INFINITY"},
      {"neutron damage negative", "sidan.dat", 7, "20000 -95000",
       "DATA FILE sidan.dat RECORD 7: DAMAGE (KEV MB) IS -95000, OUTSIDE"},
      {"neutron energies not decreasing", "sidan.dat", 9, "30000 95000",
       "DATA FILE sidan.dat RECORD 9: ENERGY (MEV) DOES NOT DECREASE FROM THE LINE BEFORE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sidmcm = Sidmcm{};
    neutron_file(95000);
    other_files();
    replace_line(c.file, c.line, c.text);
    const auto out = test::run([] { sidain(); });
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.status, 0);
    const std::string listing = test::drain(11);
    EXPECT_NE(listing.find(c.message), std::string::npos)
        << listing.substr(listing.size() > 600 ? listing.size() - 600 : 0);
    test::drain(15);
  }
  // A line cut to one number is unreadable.
  sidmcm = Sidmcm{};
  neutron_file(95000);
  other_files();
  replace_line("sidap.dat", 15, "1011");
  const auto out = test::run([] { sidain(); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.message.find("\"sidap.dat\" has an unreadable data line 15"), std::string::npos)
      << out.message;
  test::drain(11);
  test::drain(15);
}

// The installation's damage files (the working directory holds none): the neutron table is the
// compilation's D/(95 MeV mb) at its own energies, held above its last one; the other tables are
// those of the compilation on their fixed grids; the listing prints every table in full.
TEST_F(SiliconDamage, ShippedFilesGiveTheCompilationRelativeToOneMevNeutrons) {
  sidain();
  ASSERT_TRUE(sidmcm.lsidmi);
  ASSERT_EQ(sidmne.nsidmn, kPoints);
  // 1.025e-10 to 5525 MeV, increasing.
  EXPECT_NEAR(sidmne.ensidm(1), std::log(1.025e-13), 1e-9);
  EXPECT_NEAR(sidmne.ensidm(kPoints), std::log(5.525), 1e-9);
  for (int i = 2; i <= kPoints; ++i) ASSERT_GT(sidmne.ensidm(i), sidmne.ensidm(i - 1)) << i;
  struct Point {
    double mev, ratio; // compilation energy and D/(95 MeV mb)
  } neutrons[] = {{1.025e-10, 1.575e-2}, {0.98, 1.174},  {1.05, 0.802},  {19.95, 1.975},
                  {20.0, 2.071},         {1005, 0.5784}, {5525, 0.4798}, {8000, 0.4798}};
  for (const Point& p : neutrons)
    EXPECT_NEAR(1e-5 * fsidmn(std::log(1e-3 * p.mev)) / p.ratio, 1.0, 1e-6) << p.mev;
  // Near 1 MeV the damage of a neutron is that of the 1 MeV reference within the resonance
  // structure of silicon (0.80 to 1.17 between 0.94 and 1.05 MeV).
  const double at1 = 1e-5 * fsidmn(std::log(1e-3));
  EXPECT_GT(at1, 0.8);
  EXPECT_LT(at1, 1.17);
  EXPECT_NEAR(sidmcm.sidmgn(1), 1e-5 * fsidmn(std::log(0.015)), 1e-12);
  EXPECT_NEAR(sidmcm.sidmgn(100), 0.5784, 1e-6);
  // Protons at 1.05 MeV (grid point 1) lie between the compilation's 1 and 1.1 MeV values, the
  // last point (9.55 GeV) holds the value of 9005 MeV; pions are the compilation's rows.
  EXPECT_LT(sidmcm.sidmgp(1), 31.33);
  EXPECT_GT(sidmcm.sidmgp(1), 25.0);
  EXPECT_NEAR(sidmcm.sidmgp(100), 0.5084, 1e-9);
  EXPECT_NEAR(sidmcm.sidmpi(1), 0.5589, 1e-9);
  EXPECT_NEAR(sidmcm.sidmpi(100), 0.5232, 1e-9);
  // Electron damage grows with energy from the compilation's 0.3 MeV value to its 200 MeV value.
  EXPECT_NEAR(sidmcm.sidmge(1), 3.182e-3, 1e-12);
  EXPECT_NEAR(sidmcm.sidmge(100), 8.106e-2, 1e-12);
  for (int i = 2; i <= 100; ++i) EXPECT_GE(sidmcm.sidmge(i), sidmcm.sidmge(i - 1)) << i;
  // Every table on the listing: the five titles, each followed by all of its lines.
  const std::string listing = test::drain(11);
  struct Table {
    const char* title;
    int lines;
  } tables[] = {{" *** Neutron (High Energy) Damage function ***", 100},
                {" *** Neutron (Groups) Damage function ***", 3},
                {" *** Proton Damage function ***", 100},
                {" *** Electron Damage function ***", 100},
                {" *** Pions Damage function ***", 100}};
  for (const Table& t : tables) {
    const auto at = listing.find(t.title);
    ASSERT_NE(at, std::string::npos) << t.title;
    std::istringstream rest(listing.substr(listing.find('\n', at) + 1));
    std::string line;
    int n = 0;
    while (std::getline(rest, line) && line.rfind("  ", 0) == 0) ++n;
    EXPECT_EQ(n, t.lines) << t.title;
  }
}

} // namespace
} // namespace voran
