#include "nuclear/isotope_tables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <utility>

#include "nuclear/nuclear_masses.hpp"
#include "records/isotop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class IsotopeTables : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
  }
  test::Saved<Isotop> iso_{isotop};
};

// The elements whose standard atomic weight is an interval: their natural compositions are
// IUPAC's representative isotopic compositions, not NUBASE's middles of the intervals.
constexpr int kIntervalElements[] = {1, 3, 5, 6, 7, 8, 12, 14, 16, 17, 35, 81};

bool interval_element(int z) {
  for (int e : kIntervalElements)
    if (e == z) return true;
  return false;
}

// IUPAC's representative isotopic compositions of the in-repository table (percent) by (Z, A)
// of the elements of interval atomic weights.
std::map<std::pair<int, int>, double> representative_compositions() {
  std::map<std::pair<int, int>, double> out;
  const std::string cmd = std::string("xz -dc '") + VORAN_SOURCE_DIR +
                          "/data/sources/iupac/isotopic_compositions_1997.csv.xz'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  const std::regex row(R"(^(\d+),[A-Za-z]+,(\d+),([0-9.]+),)");
  while (std::fgets(buf, sizeof buf, p)) {
    const std::string l(buf);
    std::smatch m;
    if (std::regex_search(l, m, row) && interval_element(std::stoi(m[1])))
      out[{std::stoi(m[1]), std::stoi(m[2])}] = std::stod(m[3]);
  }
  pclose(p);
  return out;
}

// Natural abundances of the in-repository NUBASE2020 source ("IS=", percent) by (Z, A), those of
// the elements of interval atomic weights replaced by IUPAC's representative compositions; the
// test fails when a source cannot be read.
std::map<std::pair<int, int>, double> source_abundances() {
  std::map<std::pair<int, int>, double> out;
  const std::string cmd = std::string("xz -dc '") + VORAN_SOURCE_DIR +
                          "/data/sources/nubase2020/nubase_4.mas20.txt.xz'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  const std::regex is(R"(IS=([0-9.]+))");
  while (std::fgets(buf, sizeof buf, p)) {
    const std::string l(buf);
    if (l.empty() || l[0] == '#' || l.size() < 120) continue;
    std::smatch m;
    const std::string br = l.substr(119);
    if (std::regex_search(br, m, is))
      out[{std::stoi(l.substr(4, 3)), std::stoi(l.substr(0, 3))}] = std::stod(m[1]);
  }
  pclose(p);
  const auto iupac = representative_compositions();
  if (iupac.size() != 29u) return {}; // the 29 isotopes of the twelve elements
  std::erase_if(out, [](const auto& kv) { return interval_element(kv.first.first); });
  out.insert(iupac.begin(), iupac.end());
  return out;
}

// Every natural isotope of the sources, in order of Z and A, with its abundance normalised per
// element (the sources' percentages add up to 100 within 0.007): lithium 7.59 % 6Li.
TEST_F(IsotopeTables, NaturalIsotopesAgreeWithTheWholeSourceFile) {
  const auto src = source_abundances();
  ASSERT_GT(src.size(), 280u) << "the NUBASE2020 source or the IUPAC table could not be read";
  EXPECT_EQ(src.at({3, 6}), 7.59);
  std::map<int, double> total;
  for (const auto& [za, p] : src) total[za.first] += p;
  int n = 0, next = 1;
  for (int z = 1; z <= 100; ++z) {
    ASSERT_EQ(isotop.isondx(1, z), next) << z;
    for (int i = isotop.isondx(1, z); i <= isotop.isondx(2, z); ++i) {
      const int a = isotop.isomnm(i);
      ASSERT_TRUE(src.count({z, a})) << z << " " << a;
      EXPECT_NEAR(isotop.abuiso(i), src.at({z, a}) / total[z], 1e-15) << z << " " << a;
      EXPECT_EQ(isotop.isoznm(i), z);
      if (i > isotop.isondx(1, z)) { EXPECT_GT(a, isotop.isomnm(i - 1)); }
      ++n;
    }
    next = isotop.isondx(2, z) + 1;
    if (total.count(z)) { EXPECT_NEAR(total[z], 100.0, 0.007) << z; }
  }
  EXPECT_EQ(n, static_cast<int>(src.size()));
  // Elements without natural isotopes: technetium, promethium, polonium to actinium, and
  // everything beyond uranium.
  for (int z : {43, 61, 84, 85, 86, 87, 88, 89, 93, 100})
    EXPECT_EQ(isotop.isondx(1, z), isotop.isondx(2, z) + 1) << z;
}

// The derived masses: abundance-weighted atomic masses of the elements in atomic mass units,
// and the nuclear and atomic masses of each isotope with its table column.
TEST_F(IsotopeTables, ElementAndIsotopeMasses) {
  EXPECT_NEAR(isotop.amssst(26), 55.845, 0.001);
  EXPECT_NEAR(isotop.amssst(1), 1.00794, 0.0001);
  EXPECT_EQ(isotop.amssst(43), 0.0); // no natural isotope
  const int fe56 = isotop.isondx(1, 26) + 1;
  ASSERT_EQ(isotop.isomnm(fe56), 56);
  int izz0 = 0;
  EXPECT_NEAR(isotop.ammsti(fe56), 56 * 0.93149432 + 0.001 * exmsaz(56, 26, false, izz0), 1e-14);
  EXPECT_NEAR(isotop.amnsti(fe56), 56 * 0.9312389069362119 + 0.001 * exmsaz(56, 26, true, izz0),
              1e-14);
  EXPECT_EQ(isotop.is2zwa(fe56), 26 - isotop.inwaps(56) + 1);
  // Quasi-stable isotopes follow the natural ones at 304 + q: 99-Tc among them.
  bool tc99 = false;
  for (int q = isotop.isqndx(1, 43); q <= isotop.isqndx(2, 43); ++q) {
    EXPECT_EQ(isotop.isqznm(q), 43);
    if (isotop.isqmnm(q) != 99) continue;
    tc99 = true;
    EXPECT_NEAR(isotop.ammsti(304 + q), 99 * 0.93149432 + 0.001 * exmsaz(99, 43, false, izz0),
                1e-14);
  }
  EXPECT_TRUE(tc99);
}

// The stability line on the real tables: one-isotope elements and mass numbers get the floors,
// mass numbers between and beyond the natural ones are interpolated and extrapolated.
TEST_F(IsotopeTables, StabilityLine) {
  EXPECT_EQ(isotop.astlin(2, 9), 0.5); // fluorine: one isotope
  EXPECT_DOUBLE_EQ(isotop.astlin(1, 9), 19.0);
  EXPECT_DOUBLE_EQ(isotop.zstlin(1, 19), 9.0);
  EXPECT_EQ(isotop.zstlin(2, 19), 0.3); // above 0.5 * 9 / 19
  // 5 and 8 have no natural isotope: between 4 and 6, and 7 and 9.
  EXPECT_DOUBLE_EQ(isotop.zstlin(1, 5),
                   isotop.zstlin(1, 4) + (isotop.zstlin(1, 6) - isotop.zstlin(1, 4)) / 2);
  // Beyond uranium-238 a straight line through 237 and 238.
  const double slope = isotop.zstlin(1, 238) - isotop.zstlin(1, 237);
  EXPECT_NEAR(isotop.zstlin(1, 250), isotop.zstlin(1, 238) + 12 * slope, 1e-9);
}

// Elements without natural isotopes reached by the interpolation keep the width (no division by
// their zero mean mass number); isoznm is rewritten from the element ranges.
TEST_F(IsotopeTables, ElementWithoutNaturalIsotopesKeepsTheWidth) {
  Isotop& t = isotop;
  for (int z = 1; z <= 100; ++z) {
    t.isondx(1, z) = 1;
    t.isondx(2, z) = 0;
    t.isqndx(1, z) = 1;
    t.isqndx(2, z) = 0;
  }
  // Hydrogen-1 and lithium-5 (Z = 3) only: mass numbers 2..4 lie on charge 2, which has none.
  t.isondx(1, 1) = 1;
  t.isondx(2, 1) = 1;
  t.isondx(1, 3) = 2;
  t.isondx(2, 3) = 2;
  t.isomnm(1) = 1;
  t.isomnm(2) = 6;
  t.isoznm(1) = t.isoznm(2) = 77;
  t.abuiso(1) = t.abuiso(2) = 1.0;
  stalin();
  EXPECT_EQ(t.isoznm(1), 1);
  EXPECT_EQ(t.isoznm(2), 3);
  for (int a = 1; a <= 260; ++a) {
    ASSERT_TRUE(std::isfinite(t.zstlin(2, a))) << a;
    ASSERT_TRUE(std::isfinite(t.zstlin(1, a))) << a;
  }
  // A = 3 between (1, 1) and (6, 3): charge 1.8, nearest element 2; its width interpolated
  // between 0.5 (A = 1, final) and 0.3 (A = 6, before its own floor), not widened by element 2.
  EXPECT_DOUBLE_EQ(t.zstlin(1, 3), 1.8);
  EXPECT_DOUBLE_EQ(t.zstlin(2, 3), 0.42);
  EXPECT_EQ(t.zstlin(2, 1), 0.5); // widened by hydrogen: 0.5 * 1 / 1
}

// What the nuclear data file holds besides the masses: half-lives, decay modes, spins.
TEST_F(IsotopeTables, DecayDataOfTheFile) {
  const Isotop& t = isotop;
  auto col = [&](int a, int z) { return z - t.inwaps(a) + 1; };
  EXPECT_NEAR(t.t12nuc(60, col(60, 27)), 5.2714 * 31556926.0, 1.0); // 60-Co
  EXPECT_EQ(t.idcnuc(1, 60, col(60, 27)), 1);                       // beta minus
  EXPECT_EQ(t.brdecy(1, 60, col(60, 27)), 1.0);
  EXPECT_EQ(t.t12nuc(1, col(1, 0)), 609.8);                      // free neutron
  EXPECT_NEAR(t.t12nuc(3, col(3, 1)), 12.32 * 31556926.0, 1e-3); // tritium
  EXPECT_EQ(t.t12nuc(208, col(208, 82)), 1e30);                  // stable
  EXPECT_EQ(t.idcnuc(1, 208, col(208, 82)), 0);
  EXPECT_EQ(t.jspnuc(1, col(1, 1)), 1); // proton 1/2+
  EXPECT_EQ(t.jptnuc(1, col(1, 1)), 1);
  EXPECT_EQ(t.jspnuc(60, col(60, 27)), 10); // 5+
  // 8-Be breaks into two alphas.
  EXPECT_EQ(t.idcnuc(1, 8, col(8, 4)), 4);
  EXPECT_EQ(t.idcydz(4), -2);
  EXPECT_EQ(t.idcyda(4), -4);
  // Beta-delayed neutrons come out of the beta branch: 17-N.
  const int c17 = col(17, 7);
  EXPECT_NEAR(t.brdecy(1, 17, c17) + t.brdecy(2, 17, c17) + t.brdecy(3, 17, c17), 1.0, 1e-12);
  EXPECT_EQ(t.idcnuc(1, 17, c17), 12); // B-N, 95 %
  EXPECT_EQ(t.idcnuc(2, 17, c17), 1);
}

// Metal flags and free-electron valences of typical metals, and a few non-metals.
TEST_F(IsotopeTables, MetalsAndConductionElectrons) {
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
  for (int z = 1; z <= 100; ++z) EXPECT_EQ(isotop.lzmetl(z), isotop.izmetl(z) > 0) << z;
}

} // namespace
} // namespace voran
