#include "nuclear/isotope_data.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <utility>

#include "nuclear/nuclear_data.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/isotop.hpp"
#include "records/nucdat.hpp"
#include "run/heavy_ions.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

namespace id = isotope_data;

// Mass excess from the table through the service that every caller uses.
double excess(int a, int z) {
  int izz0 = 0;
  const double d = exmsaz(a, z, false, izz0);
  EXPECT_GT(izz0, 0) << "A=" << a << " Z=" << z;
  return d;
}

TEST(IsotopeTable, ReproducesNubaseMassExcesses) {
  // Ground-state atomic mass excesses of NUBASE2020 (keV, here in MeV).
  const struct {
    int a, z;
    double mev;
  } cases[] = {
      {1, 0, 8.0713181},    // free neutron
      {1, 1, 7.288971064},  // hydrogen
      {2, 1, 13.135722895}, // deuterium
      {12, 6, 0.0},         // the mass unit's own nuclide
      {16, 8, -4.7370021},  //
      {56, 26, -60.60716},  //
      {180, 73, -48.9336},  // the ground state, not the natural isomer
      {208, 82, -21.7485},  //
      {238, 92, 47.3077},   //
      {99, 43, -87.3279},   // no natural isotope, still in the mass table
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(excess(c.a, c.z), c.mev) << c.a << " " << c.z;
}

// Ground-state half-lives through the isotope lookup: NUBASE2020 times in seconds, stable
// nuclides 1e38; the lookup gives the 1-based table index for a ground state and 0 for an isomer.
TEST(IsotopeTable, HalfLivesThroughTheLookup) {
  const struct {
    int a, z;
    double seconds;
  } cases[] = {
      {1, 0, 609.8},                 // free neutron (NUBASE2020 value)
      {3, 1, 12.32 * 31556926.0},    // tritium, 12.32 y
      {60, 27, 5.2714 * 31556926.0}, // 60-Co, 5.2714 y
      {208, 82, 1e38},               // stable
  };
  for (const auto& c : cases) {
    int k = 0, js = 0, jp = 0;
    double t12 = 0, exm = 0;
    ismrch(c.a, c.z, 0, k, t12, exm, js, jp);
    EXPECT_GE(k, 1);
    EXPECT_NEAR(t12, c.seconds, 1e-4 * c.seconds) << c.a << " " << c.z;
    ismrch(c.a, c.z, 1, k, t12, exm, js, jp);
    EXPECT_EQ(k, 0);
  }
}

TEST(IsotopeTable, NaturalAbundancesAsNubaseGivesThem) {
  // (Z, A, percent) of a few elements whose NUBASE abundances add up to 100 %.
  const std::map<int, std::vector<std::pair<int, double>>> elements = {
      {17, {{35, 75.8}, {37, 24.2}}},
      {26, {{54, 5.845}, {56, 91.754}, {57, 2.119}, {58, 0.282}}},
      {73, {{180, 0.01201}, {181, 99.98799}}},
      {92, {{234, 0.0054}, {235, 0.7204}, {238, 99.2742}}},
  };
  for (const auto& [z, isotopes] : elements) {
    const auto& row = id::element[z];
    ASSERT_EQ(row.nat_last - row.nat_first + 1, static_cast<int>(isotopes.size())) << z;
    double percent = 0, fraction = 0;
    for (std::size_t i = 0; i < isotopes.size(); ++i) {
      const auto& n = id::natural[row.nat_first - 1 + i];
      EXPECT_EQ(n.z, z);
      EXPECT_EQ(n.a, isotopes[i].first);
      EXPECT_DOUBLE_EQ(n.percent, isotopes[i].second);
      EXPECT_NEAR(n.abundance, isotopes[i].second / 100, 1e-15);
      percent += n.percent;
      fraction += n.abundance;
    }
    EXPECT_NEAR(percent, 100.0, 1e-9) << z;
    EXPECT_NEAR(fraction, 1.0, 1e-15) << z;
  }
}

TEST(IsotopeTable, EveryElementIsConsistent) {
  int next = 1; // natural isotopes follow each other without gaps, in order of Z and A
  for (int z = 1; z <= id::kZmax; ++z) {
    const auto& row = id::element[z];
    EXPECT_EQ(row.first,
              id::element[z - 1].first + id::element[z - 1].amax - id::element[z - 1].amin + 1)
        << z;
    EXPECT_EQ(row.nat_first, next) << z;
    double fraction = 0, weight = 0;
    for (int s = row.nat_first; s <= row.nat_last; ++s) {
      const auto& n = id::natural[s - 1];
      EXPECT_EQ(n.z, z);
      if (s > row.nat_first) { EXPECT_GT(n.a, id::natural[s - 2].a); }
      EXPECT_GE(n.a, row.amin);
      EXPECT_LE(n.a, row.amax);
      fraction += n.abundance;
      weight += n.abundance * (n.a + excess(n.a, z) / 931.49432);
    }
    next = row.nat_last + 1;
    if (row.nat_last >= row.nat_first) {
      EXPECT_NEAR(fraction, 1.0, 1e-14) << z;
      EXPECT_NEAR(row.amssst, weight, 1e-9) << z;
    }
    EXPECT_EQ(row.metal, row.nconduct > 0) << z;
  }
  EXPECT_EQ(next - 1, id::kNatural);
  EXPECT_EQ(id::element[id::kZmax].first + id::element[id::kZmax].amax -
                id::element[id::kZmax].amin + 1,
            id::kNuclides);
  // The elements without a natural isotope: technetium, promethium, polonium to actinium and
  // everything beyond uranium.
  for (int z : {43, 61, 84, 85, 86, 87, 88, 89, 93, 100})
    EXPECT_EQ(id::element[z].nat_first, id::element[z].nat_last + 1) << z;
  // ... which take the mass of their longest-lived isotope as atomic weight.
  EXPECT_NEAR(id::element[43].amssst, 97 + excess(97, 43) / 931.49432, 1e-9);
  EXPECT_NEAR(id::element[61].amssst, 145 + excess(145, 61) / 931.49432, 1e-9);
}

// Every abundance and every ground-state mass excess of the source file is in the table.
TEST(IsotopeTable, AgreesWithTheWholeSourceFile) {
  const std::filesystem::path nubase = std::filesystem::path(VORAN_SOURCE_DIR) / ".." / "shared" /
                                       "data" / "nubase" / "nubase_4.mas20.txt";
  if (!std::filesystem::exists(nubase)) GTEST_SKIP() << "NUBASE source not present";
  std::ifstream f(nubase);
  std::string line;
  std::map<std::pair<int, int>, double> abundance;
  int ground = 0;
  const std::regex is(R"(IS=([0-9.]+))");
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#' || line.size() < 32) continue;
    const int a = std::stoi(line.substr(0, 3));
    const int z = std::stoi(line.substr(4, 3));
    if (z > 100 || (z == 0 && a != 1)) continue;
    std::smatch m;
    const std::string br = line.size() > 119 ? line.substr(119) : "";
    if (std::regex_search(br, m, is)) abundance[{z, a}] = std::stod(m[1]);
    if (line[7] != '0') continue;
    std::string kev = line.substr(18, 13);
    std::erase(kev, '#');
    EXPECT_NEAR(excess(a, z), std::stod(kev) / 1000, 1e-12) << line.substr(0, 17);
    ++ground;
  }
  EXPECT_EQ(ground, id::kNuclides);
  ASSERT_EQ(static_cast<int>(abundance.size()), id::kNatural);
  for (const auto& n : id::natural)
    EXPECT_DOUBLE_EQ(n.percent, (abundance[{n.z, n.a}])) << n.z << " " << n.a;
}

class NuclearData : public ::testing::Test {
protected:
  void SetUp() override { saved_ = isotop; }
  void TearDown() override { isotop = saved_; }
  Isotop saved_;
};

TEST_F(NuclearData, FillsTheIsotopeRecord) {
  isotop = Isotop{};
  ncdtrd();
  // Iron: four natural isotopes, metal with two conduction electrons, weight 55.845.
  const int first = isotop.isondx(1, 26), last = isotop.isondx(2, 26);
  ASSERT_EQ(last - first, 3);
  EXPECT_EQ(isotop.isomnm(first), 54);
  EXPECT_EQ(isotop.isomnm(last), 58);
  EXPECT_NEAR(isotop.abuiso(first + 2), 0.02119, 1e-15);
  EXPECT_NEAR(isotop.amssst(26), 55.845, 0.001);
  // Metal flags and free-electron valences of typical metals, and a few non-metals.
  const struct {
    int z;
    bool metal;
    int nconduct;
  } cases[] = {{3, true, 1},   {11, true, 1},  {12, true, 2}, {13, true, 3}, {26, true, 2},
               {29, true, 1},  {47, true, 1},  {50, true, 4}, {79, true, 1}, {82, true, 4},
               {92, true, 2},  {1, false, 0},  {6, false, 0}, {8, false, 0}, {14, false, 0},
               {32, false, 0}, {54, false, 0}, {46, true, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(isotop.lzmetl(c.z), c.metal) << c.z;
    EXPECT_EQ(isotop.izmetl(c.z), c.nconduct) << c.z;
  }
  // An element without natural isotopes has its first entry after its last.
  EXPECT_EQ(isotop.isondx(1, 43), isotop.isondx(2, 43) + 1);
}

class MassExcess : public test::TempDirTest {};

TEST_F(MassExcess, StopsForWhatTheTableCannotGive) {
  int izz0 = -1;
  testing::internal::CaptureStdout();
  EXPECT_THROW(exmsaz(300, 26, false, izz0), rt::Stop);
  EXPECT_EQ(izz0, 0);
  EXPECT_THROW(exmsaz(3, 5, false, izz0), rt::Stop); // fewer nucleons than protons
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("NUCLIDE NOT IN THE MASS TABLE"), std::string::npos);
}

TEST_F(MassExcess, NuclearScaleLacksTheElectrons) {
  // With the electron binding of the nuclear-model set-up, 12-C has no excess on the nuclear
  // scale either (the unit is its nuclear mass / 12), and 56-Fe's excess moves by the electrons.
  test::Saved<Nucdat> nd(nucdat);
  for (int z = 2; z <= 130; ++z) nucdat.elbnde(z) = 1.433e-8 * std::pow(z, 2.39);
  int izz0 = 0;
  EXPECT_NEAR(exmsaz(12, 6, true, izz0), 0.0, 1e-12);
  EXPECT_GT(izz0, 0);
  const double atomic = exmsaz(56, 26, false, izz0);
  EXPECT_NEAR(exmsaz(56, 26, true, izz0),
              atomic + 56 * 0.2554130637881215 - 26 * 0.51099906 + 1000 * nucdat.elbnde(26), 1e-12);
  // Nucleons of one kind alone: their free excesses, without binding.
  EXPECT_EQ(exmsaz(4, 4, false, izz0), 4 * exmsaz(1, 1, false, izz0));
  EXPECT_EQ(exmsaz(3, 0, true, izz0), 3 * exmsaz(1, 0, true, izz0));
}

} // namespace
} // namespace voran
