#include "input/material_data.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "input/reader_support.hpp"
#include "nuclear/nuclear_data.hpp"
#include "records/atffac.hpp"
#include "records/isotop.hpp"
#include "records/qvzmat.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

constexpr double amu = 931.49432; // MeV

// The material records as a run has them at START, restored after each test.
class MaterialData : public test::MaterialRecordsTest {
protected:
  // An element material in slot m.
  static void element(int m, double z, double a, double rho, int mssnum = 0) {
    qvzmat.ztar(m) = z;
    qvzmat.amss(m) = a;
    qvzmat.rho(m) = rho;
    qvzmat.icomp(m) = 0;
    qvzmat.mssnum(m) = mssnum;
    qvzcmp.icompl(m) = 1;
    qvzmat.nmat = std::max(qvzmat.nmat, m);
  }

  // Compound m of density rho from (element material, atoms per molecule) pairs in the slots
  // from `first` on, resolved as the compound set-up does it: relative masses scaled to the
  // density, cumulative atom fractions ending at 1, atom and electron densities per slot.
  static void compound(int m, double rho, const std::vector<std::pair<int, double>>& atoms,
                       int first = 1) {
    qvzmat.rho(m) = rho;
    qvzmat.ztar(m) = 0;
    qvzmat.amss(m) = 0;
    qvzmat.icomp(m) = first;
    qvzcmp.icompl(m) = static_cast<int>(atoms.size());
    qvzmat.nmat = std::max(qvzmat.nmat, m);
    double totrho = 0;
    for (const auto& [e, n] : atoms) totrho += n * qvzmat.amss(e);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      const int k = first + static_cast<int>(i);
      const int e = atoms[i].first;
      qvzcmp.matnum(k) = e;
      qvzcmp.contnt(k) = atoms[i].second * qvzmat.amss(e) * rho / totrho;
      qvzcmp.sumacn(k) = qvzcmp.contnt(k) / qvzmat.amss(e) + (i > 0 ? qvzcmp.sumacn(k - 1) : 0);
      qvzcmp.aocmbc(k) = 6.0221367e23 * qvzcmp.contnt(k) / qvzmat.amss(e) * 1e-24;
      qvzcmp.eocmbc(k) = qvzcmp.aocmbc(k) * qvzmat.ztar(e);
    }
    const int last = first + static_cast<int>(atoms.size()) - 1;
    const double norm = qvzcmp.sumacn(last);
    for (int k = first; k <= last; ++k) qvzcmp.sumacn(k) /= norm;
  }

  // Runs f, which must stop the run; returns the reason the abort routine printed.
  template <class F>
  std::string stop_reason(F f) {
    testing::internal::CaptureStdout();
    int status = 0;
    try {
      f();
    } catch (const rt::Stop& s) { status = s.status; }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(status, 0) << "the run did not stop";
    return out;
  }
};

TEST_F(MaterialData, ScreeningConstantsOfLightAndHeavyElements) {
  // Hydrogen to beryllium take tabulated radiation logarithms; boron is the first element
  // computed from the Thomas-Fermi model.
  const double lrad[] = {5.31, 4.79, 4.74, 4.71};
  const double lradp[] = {6.144, 5.621, 5.805, 5.924};
  for (int z = 1; z <= 4; ++z) {
    EXPECT_EQ(atffac.alradz(z), lrad[z - 1]);
    EXPECT_NEAR(atffac.xsielz(z) * (lrad[z - 1] - atffac.fclmbz(z)), lradp[z - 1], 1e-14);
  }
  EXPECT_DOUBLE_EQ(atffac.alradz(5), std::log(184.15 / std::cbrt(5.0)));
  // Coulomb correction: about (alpha Z)^2 * 1.2 for light atoms, 0.33 for lead.
  EXPECT_NEAR(atffac.fclmbz(1) / std::pow(0.00729735307917286, 2), 1.20205, 1e-4);
  EXPECT_NEAR(atffac.fclmbz(82), 0.3318, 5e-4);
}

TEST_F(MaterialData, AtomicWeightOfSingleIsotopes) {
  // (A + mass excess / u) with the NUBASE2020 atomic mass excesses (MeV); deuterium with the
  // excess of the program's deuteron mass (1.87561339 GeV), as the nuclear data file holds it.
  const struct {
    double z;
    int a;
    double excess;
  } cases[] = {{6, 12, 0.0}, {1, 2, 13.13573546}, {92, 235, 40.9188}, {26, 56, -60.60716}};
  for (const auto& c : cases) {
    element(30, c.z, 0, 1.0, c.a);
    EXPECT_NEAR(dfatwg(30), c.a + c.excess / amu, 1e-12 * c.a) << c.z << " " << c.a;
  }
}

TEST_F(MaterialData, AtomicWeightOfNaturalElements) {
  // Chlorine from its two isotopes (IUPAC's representative composition, NUBASE2020 mass
  // excesses), and lithium at 7.59 % 6Li: 6.940, not the 6.967 of NUBASE's 4.85 %.
  element(30, 17, 0, 1.0);
  EXPECT_NEAR(dfatwg(30), 0.7578 * (35 + -29.01353 / amu) + 0.2422 * (37 + -31.76155 / amu),
              1e-12 * 35.45);
  element(30, 3, 0, 1.0);
  EXPECT_NEAR(dfatwg(30), 0.0759 * (6 + 14.0868804 / amu) + 0.9241 * (7 + 14.907105 / amu),
              1e-12 * 6.94);
  EXPECT_NEAR(dfatwg(30), 6.940, 0.0005);
  // The 23 pre-defined elements: the computed weight agrees with the tabulated one far inside
  // the 1 % that would raise the warning at START.
  for (int m = 3; m <= matini::npredf; ++m) {
    const double tabulated = matini::predefined[m - 1].a;
    EXPECT_NEAR(dfatwg(m), tabulated, 2e-4 * tabulated) << chqvzm.matnam(m).str();
  }
  // Technetium has no natural isotopes.
  element(30, 43, 0, 11.5);
  EXPECT_EQ(dfatwg(30), 0.0);
}

TEST_F(MaterialData, AtomicWeightOfBlackHoleVacuumAndCompounds) {
  qvzmat.icomp(1) = 5; // not even looked at
  qvzmat.ztar(2) = 300;
  EXPECT_EQ(dfatwg(1), 0.0);
  EXPECT_EQ(dfatwg(2), 0.0);
  compound(26, 1.0, {{3, 2}, {8, 1}});
  EXPECT_NE(stop_reason([] { dfatwg(26); }).find(" STOP COMPOUND IN DFATWG"), std::string::npos);
  element(30, 101, 0, 1.0);
  EXPECT_NE(stop_reason([] { dfatwg(30); }).find("ATOMIC NUMBER OUT OF RANGE"), std::string::npos);
  isotop = Isotop{}; // the nuclear data were never read
  EXPECT_NE(stop_reason([] { dfatwg(11); }).find("NUCLEAR DATA NOT LOADED"), std::string::npos);
}

TEST_F(MaterialData, RadiationLengthsOfElements) {
  // Radiation lengths in g/cm2 of the Review of Particle Physics, which uses the same complete
  // screening formula; the small differences come from the atomic weights.
  const struct {
    int m;
    double x0;
  } cases[] = {{3, 63.04}, {4, 94.32},  {5, 65.19},  {6, 42.70},  {7, 37.99},
               {8, 34.24}, {10, 24.01}, {14, 21.82}, {11, 13.84}, {12, 12.86},
               {23, 6.76}, {17, 6.37},  {18, 6.82},  {15, 6.46}};
  for (const auto& c : cases) {
    const double x0 = flrdln(c.m, false);
    EXPECT_NEAR(x0 * qvzmat.rho(c.m), c.x0, 2e-3 * c.x0) << chqvzm.matnam(c.m).str();
    // With atomic weight 1 the length shrinks by the atomic weight.
    EXPECT_NEAR(flrdln(c.m, true) * qvzmat.amss(c.m), x0, 1e-14 * x0);
  }
  // Without density a medium does not radiate.
  element(30, 26, 55.845, 0.0);
  EXPECT_EQ(flrdln(30, false), 1e30);
}

TEST_F(MaterialData, RadiationLengthsOfCompounds) {
  // Water: 36.08 g/cm2, and the mass-fraction rule 1/X0 = sum w/X0_i over the elements.
  compound(26, 1.0, {{3, 2}, {8, 1}});
  const double x0w = flrdln(26, false);
  EXPECT_NEAR(x0w, 36.08, 2e-3 * 36.08);
  const double wh = qvzcmp.contnt(1), wo = qvzcmp.contnt(2);
  const double rule =
      1 / (wh / (flrdln(3, false) * qvzmat.rho(3)) + wo / (flrdln(8, false) * qvzmat.rho(8)));
  EXPECT_NEAR(x0w, rule, 1e-13 * rule);
  // With atomic weight 1 the compound is an element of its own (here zero) atomic number.
  qvzmat.ztar(26) = 10.0 / 3.0;
  EXPECT_GT(flrdln(26, true), 0.0);
  // A compound of lead alone is lead.
  compound(27, qvzmat.rho(17), {{17, 1}}, 3);
  EXPECT_NEAR(flrdln(27, false), flrdln(17, false), 1e-14 * flrdln(17, false));
}

TEST_F(MaterialData, CompoundChecksToleratePartialDensityRounding) {
  // Eighty element materials Z = 1..80, mixed at random in 2 to 80 components, partial
  // densities scaled to the density as the compound set-up scales them.
  for (int z = 1; z <= 80; ++z) element(100 + z, z, 2.37 * z, 1.0);
  std::mt19937 gen(20240611);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int trial = 0; trial < 400; ++trial) {
    const int n = 2 + static_cast<int>(u(gen) * 79);
    std::vector<std::pair<int, double>> atoms;
    for (int i = 0; i < n; ++i) atoms.push_back({101 + i, std::pow(u(gen), 4) * 100 + 1e-3});
    compound(300, 0.1 + 20 * u(gen), atoms);
    EXPECT_GT(flrdln(300, false), 0.0);
  }
  // Summing 80 partial densities can be off by up to 79 rounding units of the sum, about
  // 1.8e-14 of the density: far more than 2e-15, and still accepted.
  std::vector<std::pair<int, double>> atoms;
  for (int i = 0; i < 80; ++i) atoms.push_back({101 + i, 1.0 + i % 7});
  compound(300, 7.5, atoms);
  qvzmat.rho(300) *= 1 + 79 * 2.220446049250313e-16;
  EXPECT_GT(flrdln(300, false), 0.0);
}

TEST_F(MaterialData, CompoundChecksStopOnWrongCompositions) {
  compound(26, 1.0, {{3, 2}, {8, 1}});
  qvzcmp.contnt(2) *= 1 + 1e-9;
  EXPECT_NE(stop_reason([] { flrdln(26, false); }).find(" STOP RRHO != RHO(MEDIU)"),
            std::string::npos);
  compound(26, 1.0, {{3, 2}, {8, 1}});
  qvzcmp.sumacn(2) = 0.999;
  EXPECT_NE(stop_reason([] { flrdln(26, false); }).find(" STOP PZ0  != 1"), std::string::npos);
  qvzmat.icomp(26) = -100; // still waiting for its composition
  EXPECT_NE(stop_reason([] { flrdln(26, false); }).find("COMPOUND NOT SET UP"), std::string::npos);
}

} // namespace
} // namespace voran
