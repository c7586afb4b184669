// The silicon-damage loader on small data files written by the tests: the isotope average of
// the neutron tables and its consistency check, the group averages, the other tables, a load
// deferred until the neutron groups exist, and files that are missing or short.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "input/checks_support.hpp"
#include "records/blnkcm.hpp"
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
  static void table_file(const std::string& name, int headers, int per_line, int lines,
                         double base) {
    std::ofstream f(name);
    for (int h = 0; h < headers; ++h) f << "header\n";
    for (int i = 1; i <= lines; ++i) {
      if (per_line == 2) f << 0.01 * i << " ";
      f << base + i << "\n";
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

TEST_F(SiliconDamage, NoGroupStructureDefersTheLoad) {
  lowneu.idxsec = 0;
  sidain();
  EXPECT_TRUE(sidmcm.lclsdi);
  EXPECT_FALSE(sidmcm.lsidmi);
  EXPECT_EQ(sidmne.nsidmn, 0);
  // The lookup cannot weight without the tables.
  const auto out = test::run([] { fsidmw(8, 0.5, 0); });
  EXPECT_TRUE(out.stopped);
  test::drain(11);
  test::drain(15);
}

} // namespace
} // namespace voran
