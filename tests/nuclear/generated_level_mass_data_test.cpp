// The generated built-in data of the level estimates and of the droplet mass formula, checked
// through the routines that read them against their sources: the RIPL-3 level schemes and the
// measured NUBASE2020 mass excesses; the level blocks of "nuclear.bin" against the RIPL-3 level
// schemes they come from.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/discrete_levels.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/cmshpr.hpp"
#include "records/cmshpr_sets.hpp"
#include "records/evaflg.hpp"
#include "records/frbkcm.hpp"
#include "records/isotop.hpp"
#include "records/rsnclv.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

class GeneratedLevelMassData : public ::testing::Test {
protected:
  void SetUp() override {
    test::load_nuclear_data();
    evaflg.jmssfr = 6;
  }
  test::Saved<Evaflg> ef_{evaflg};
};

TEST_F(GeneratedLevelMassData, BuiltInLevelsGivenAndDerived) {
  struct Row {
    int a, z;
    double e1, e2, ec;
  };
  // Rows the program gives (kept exactly), and derived rows: RIPL-3 (2020) levels 2 and 3,
  // eexcon = eex2nd, 0 for odd-odd.
  const Row rows[] = {
      {12, 6, 0.0044391, 0.007654, 0.007654},           // given
      {208, 82, 0.0026146, 0.0031977, 0.0026146},       // given
      {228, 90, 0.000057759, 0.000186823, 0.000328003}, // given
      {58, 28, 0.00145421, 0.00245921, 0.00245921},     // RIPL-3: 1.45421, 2.45921 MeV
      {58, 27, 0.00002495, 0.00005315, 0.0},            // RIPL-3: 0.02495, 0.05315 MeV, odd-odd
      {28, 14, 0.00177903, 0.00461786, 0.00461786},     // RIPL-3: 1.77903, 4.61786 MeV
      {74, 32, 0.00059585, 0.001204205, 0.001204205},   // RIPL-3: 0.59585, 1.204205 MeV
  };
  for (const Row& r : rows) {
    double e1 = 0, e2 = 0, ec = 0;
    eexlvl(r.a, r.z, e1, e2, ec);
    EXPECT_EQ(e1, r.e1) << r.a << " " << r.z;
    EXPECT_EQ(e2, r.e2) << r.a << " " << r.z;
    EXPECT_EQ(ec, r.ec) << r.a << " " << r.z;
  }
  // A derived row carries the one-hole configuration of its nucleus: 28-Si.
  double e1 = 0, e2 = 0, ef = 0, ec = 0, w1 = 0, w2 = 0, w3 = 0;
  eexlvh(28, 14, e1, e2, ef, ec, w1, w2, w3, 1, 2);
  EXPECT_EQ(ef, 0.0046178);
  EXPECT_EQ(e1, 0.00177903);
  EXPECT_EQ(e2, 0.0062765);
  EXPECT_EQ(ec, 0.0062765);
  // Nuclei of the list with fewer than three known levels keep the systematics: 228-U.
  eexlvl(228, 92, e1, e2, ec);
  EXPECT_EQ(e1, 0.012 / std::sqrt(228.0));
}

// Every derived row is found for its own nucleus, whatever its place in the list (the rows are
// looked up by nucleus, not searched), and a neighbour without a row keeps the systematics.
TEST_F(GeneratedLevelMassData, EveryDerivedRowIsFoundForItsNucleus) {
  for (const cmshpr_sets::EexlvlRow& r : cmshpr_sets::eexlvl_derived) {
    double e1 = 0, e2 = 0, ec = 0;
    eexlvl(r.a, r.z, e1, e2, ec);
    EXPECT_EQ(e1, r.e1) << r.a << " " << r.z;
    EXPECT_EQ(e2, r.e2) << r.a << " " << r.z;
    EXPECT_EQ(ec, r.ec) << r.a << " " << r.z;
  }
  // Even-even nuclei beyond every row: 0.012 / sqrt(A) as first level, also for A and Z beyond
  // the range the rows span.
  for (const auto& [a, z] : {std::pair{250, 98}, std::pair{300, 120}}) {
    double e1 = 0, e2 = 0, ec = 0;
    eexlvl(a, z, e1, e2, ec);
    EXPECT_EQ(e1, 0.012 / std::sqrt(double(a))) << a << " " << z;
  }
}

TEST_F(GeneratedLevelMassData, DropletShellTermsFollowTheMeasuredMasses) {
  // Over the measured ground states with Z, N >= 8 the fitted shell terms bring the droplet
  // formula within about 0.8 MeV rms of the measured excesses (2.5 MeV without them).
  double s2 = 0, s2flat = 0;
  int n = 0;
  const Isotop& t = isotop;
  const Cmshpr saved = cmshpr;
  for (int a = 16; a <= 300; ++a) {
    for (int k = 1; k <= isotopdim::nzgvax; ++k) {
      const int z = t.inwaps(a) + k - 1;
      if (z < 8 || a - z < 8 || std::abs(t.waps(a, k)) < 1e-30) continue;
      const double d = enrgms(a, z) - t.waps(a, k);
      s2 += d * d;
      ++n;
    }
  }
  ASSERT_GT(n, 2000);
  for (int z = 1; z <= 130; ++z) cmshpr.szmysw(z) = 0;
  for (int nn = 1; nn <= 200; ++nn) cmshpr.snmysw(nn) = 0;
  for (int a = 16; a <= 300; ++a) {
    for (int k = 1; k <= isotopdim::nzgvax; ++k) {
      const int z = t.inwaps(a) + k - 1;
      if (z < 8 || a - z < 8 || std::abs(t.waps(a, k)) < 1e-30) continue;
      const double d = enrgms(a, z) - t.waps(a, k);
      s2flat += d * d;
    }
  }
  cmshpr = saved;
  EXPECT_LT(std::sqrt(s2 / n), 1.0);
  EXPECT_GT(std::sqrt(s2flat / n), 2.0);
  // Closed shells are more bound: negative terms at Z = 50, 82 and N = 82, 126; numbers without
  // a fitted nucleus stay 0.
  for (int z : {50, 82}) EXPECT_LT(cmshpr.szmysw(z), -1.0) << z;
  for (int nn : {82, 126}) EXPECT_LT(cmshpr.snmysw(nn), -1.0) << nn;
  EXPECT_EQ(cmshpr.szmysw(3), 0.0);
  EXPECT_EQ(cmshpr.szmysw(130), 0.0);
  EXPECT_EQ(cmshpr.snmysw(200), 0.0);
}

// The theoretical mass excesses and microscopic (shell-plus-pairing) energies of "nuclear.bin"
// as read, against the finite-range droplet model file of RIPL-3 they come from (Mth and Emic
// of its rows, MeV); the model against the measured masses and its shell energies at the
// closed shells; the masses the mass routine then gives to nuclides without a measured one.
TEST_F(GeneratedLevelMassData, TheoreticalMassesAndShellEnergiesFromFrdm) {
  struct Row {
    int a, z;
    double mth, emic;
  };
  const Row rows[] = {
      {16, 8, -4.840, 2.140},    {40, 20, -35.440, 2.270},    {56, 26, -60.720, 0.050},
      {78, 28, -36.040, -4.760}, {100, 50, -57.870, -10.020}, {132, 50, -76.410, -11.550},
      {142, 62, -78.660, 0.0},   {208, 82, -21.150, -12.840}, {220, 92, 22.500, -1.610},
      {238, 92, 47.770, -1.270}, {252, 98, 76.000, -3.230},   {280, 110, 147.650, -4.760},
  };
  const Isotop& t = isotop;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.a) + " " + std::to_string(r.z));
    const int k = r.z - t.inwaps(r.a) + 1;
    ASSERT_TRUE(k >= 1 && k <= isotopdim::nzgvax);
    EXPECT_NEAR(t.tfexms(r.a, k), r.mth, 1e-12);
    EXPECT_NEAR(t.shllmn(r.a, k), r.emic, 1e-12);
    // Tabulated, the printed 0.000 of 142-Sm included, and inside the row's theoretical range.
    EXPECT_GE(std::abs(t.shllmn(r.a, k)), 1e-30);
    EXPECT_LE(t.inwadm(1, r.a), r.z);
    EXPECT_GE(t.inwadm(2, r.a), r.z);
  }
  // The model gives nothing below oxygen: 12-C and 4-He have neither value.
  for (const auto& [a, z] : {std::pair{12, 6}, {4, 2}}) {
    const int k = z - t.inwaps(a) + 1;
    EXPECT_EQ(t.tfexms(a, k), 0.0);
    EXPECT_EQ(t.shllmn(a, k), 0.0);
    EXPECT_GT(t.inwadm(1, a), t.inwadm(2, a));
  }
  // Over the grid: every tabulated theoretical mass lies in its row's range, the model misses
  // the measured masses by 0.7 MeV rms, and the deepest shell energy is doubly magic 208-Pb's.
  int n = 0, nmeas = 0;
  double s2 = 0, deepest = 0;
  int deepest_a = 0;
  for (int a = 1; a <= isotopdim::namsmx; ++a) {
    for (int k = 1; k <= isotopdim::nzgvax; ++k) {
      if (std::abs(t.tfexms(a, k)) < 1e-30 && std::abs(t.shllmn(a, k)) < 1e-30) continue;
      const int z = t.inwaps(a) + k - 1;
      ++n;
      EXPECT_TRUE(z >= t.inwadm(1, a) && z <= t.inwadm(2, a)) << a << " " << z;
      EXPECT_GE(std::abs(t.shllmn(a, k)), 1e-30) << a << " " << z;
      if (std::abs(t.waps(a, k)) >= 1e-30) {
        const double d = t.waps(a, k) - t.tfexms(a, k);
        s2 += d * d;
        ++nmeas;
      }
      if (t.shllmn(a, k) < deepest) {
        deepest = t.shllmn(a, k);
        deepest_a = 1000 * z + a;
      }
    }
  }
  EXPECT_GT(n, 4500);
  EXPECT_GT(nmeas, 2000);
  EXPECT_NEAR(std::sqrt(s2 / nmeas), 0.7, 0.15);
  EXPECT_EQ(deepest_a, 82208);
  // A nuclide without a measured mass takes the model's (78-Ni and 280-Ds, whose NUBASE values
  // come from systematics); a measured one keeps its own.
  int izz0 = 0;
  EXPECT_NEAR(exmsaz(78, 28, false, izz0), -36.040, 1e-12);
  EXPECT_NEAR(exmsaz(280, 110, false, izz0), 147.650, 1e-12);
  const int k = 82 - t.inwaps(208) + 1;
  EXPECT_EQ(exmsaz(208, 82, false, izz0), t.waps(208, k));
}

// Level blocks of "nuclear.bin" read back through the level routines, against the RIPL-3 (2020)
// level files: counts (at most 100 levels stored; Nmax and Nc bounded by them), energies, 2J and
// parities, half-lives and the emission probabilities Pe of the transitions.
TEST_F(GeneratedLevelMassData, LevelSchemesFromRipl) {
  const auto slot = [](int a, int z) { return z - isotop.inwaps(a) + 1; };
  const struct {
    int a, z, stored, nmax, nc;
  } counts[] = {
      {238, 92, 100, 41, 10},  // RIPL: 285 levels, Nmax 41, Nc 10
      {56, 26, 100, 79, 6},    // 297 levels, Nmax 79, Nc 6
      {208, 82, 100, 100, 13}, // 611 levels, Nmax 187, Nc 13
      {12, 6, 62, 37, 6},      // 62 levels, Nmax 37, Nc 6
  };
  for (const auto& c : counts) {
    EXPECT_EQ(isotop.nexlev(c.a, slot(c.a, c.z)), c.stored) << c.a;
    EXPECT_EQ(isotop.nmxslv(c.a, slot(c.a, c.z)), c.nmax) << c.a;
    EXPECT_EQ(isotop.nmxclv(c.a, slot(c.a, c.z)), c.nc) << c.a;
  }
  // Energies (MeV in RIPL, GeV here), 2J (-1 unknown), parities (0 unknown), half-lives.
  const struct {
    int a, z, k;
    double e, t12;
    int twoj, parity;
  } levels[] = {
      {238, 92, 2, 0.044916, 2.060e-10, 4, 1},  {238, 92, 6, 0.680110, 3.5e-14, 2, -1},
      {56, 26, 2, 0.846778, 6.070e-12, 4, 1},   {56, 26, 82, 5.488240, 3.0e-15, -1, 0},
      {208, 82, 2, 2.614522, 1.670e-11, 6, -1}, {208, 82, 4, 3.475078, 4.0e-12, 8, -1},
      {12, 6, 3, 7.654070, 4.906e-17, 0, 1},    {12, 6, 1, 0.0, 0.0, 0, 1},
  };
  for (const auto& l : levels) {
    double e[100];
    int js[200], ip[100], n = 0, ncm = 0;
    gtexlv(l.a, l.z, n, e, js, ip, 100, ncm, 0);
    ASSERT_GE(n, l.k) << l.a;
    EXPECT_NEAR(e[l.k - 1], l.e / 1000, 1e-7 * l.e / 1000) << l.a << " " << l.k;
    EXPECT_EQ(js[2 * l.k - 2], l.twoj) << l.a << " " << l.k;
    EXPECT_EQ(js[2 * l.k - 1], l.twoj) << l.a << " " << l.k;
    EXPECT_EQ(ip[l.k - 1], l.parity) << l.a << " " << l.k;
    gtrnls(l.a, l.z);
    const double width = l.t12 > 0 ? 4.562379298919951e-25 / l.t12 : 0.0;
    EXPECT_NEAR(std::abs(rsnclv.wrnclv(l.k)), width, 1e-6 * width) << l.a << " " << l.k;
    EXPECT_EQ(rsnclv.jsrnlv(1, l.k), l.twoj) << l.a << " " << l.k;
  }
  // The completeness options: Nc levels of 56-Fe when the gamma branchings must be complete.
  {
    double e[100];
    int js[200], ip[100], n = 0, ncm = 0;
    gtexlv(56, 26, n, e, js, ip, 100, ncm, 2);
    EXPECT_EQ(n, 6);
    gtexlv(56, 26, n, e, js, ip, 100, ncm, 1);
    EXPECT_EQ(n, 79);
  }
  // Transitions: final levels and cumulative Pe; a transition with Pe = 0 (56-Fe level 5 to the
  // ground state) is not returned.
  const struct {
    int a, z, k;
    std::vector<int> finals;
    std::vector<double> cumulative;
  } gammas[] = {
      {238, 92, 6, {2, 1}, {0.5587, 0.5587 + 0.4413}},
      {56, 26, 4, {2, 1}, {0.9699, 0.9699 + 0.03008}},
      {56, 26, 5, {2}, {1.0}},
      {56, 26, 82, {28, 24, 11, 3}, {0.1736, 0.3623, 0.6227, 1.0001}},
      {208, 82, 4, {3, 2}, {0.4314, 1.0}},
      {12, 6, 3, {2}, {4.160e-4}}, // the Hoyle state: mostly three alphas, Pe 4.16e-4
  };
  for (const auto& g : gammas) {
    double ecr = 0;
    int nfin = 0;
    rt::FArray<double, rt::Dim{1, 50}> efin, brgm;
    rt::FArray<int, rt::Dim{1, 50}> ifin;
    gtlvgm(g.a, g.z, g.k, ecr, nfin, efin, brgm, ifin);
    ASSERT_EQ(nfin, static_cast<int>(g.finals.size())) << g.a << " " << g.k;
    for (int j = 1; j <= nfin; ++j) {
      EXPECT_EQ(ifin(j), g.finals[j - 1]) << g.a << " " << g.k;
      EXPECT_NEAR(brgm(j), g.cumulative[j - 1], 1e-6) << g.a << " " << g.k;
    }
    EXPECT_EQ(ifin(nfin + 1), -1);
  }
}

// The Fermi break-up state list of "nuclear.bin" as read, against its sources: the six light
// particles first, then per nucleus the ground state followed by its RIPL-3 (2020) levels up to
// Nmax, within the limits of the list; excitation energies, 2J, parities, widths hbar ln2 / T1/2
// and level numbers of RIPL-3, stability codes from the particle thresholds of NUBASE2020.
TEST_F(GeneratedLevelMassData, BreakUpStatesFromRipl) {
  const Frbkcm& f = test::NuclearRecordsOf<Frbkcm>();
  EXPECT_EQ(f.iposst, 691);
  EXPECT_EQ(f.ifbstf, 1);
  const int nz[6][2] = {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}, {2, 2}};
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(f.ifrbkn(i), nz[i - 1][0]);
    EXPECT_EQ(f.ifrbkz(i), nz[i - 1][1]);
    EXPECT_EQ(f.eexfbk(i), 0.0);
    EXPECT_EQ(f.ifbkst(i), 0);
  }
  for (int i = 1; i <= f.iposst; ++i) {
    const int n = f.ifrbkn(i), z = f.ifrbkz(i);
    ASSERT_TRUE(n <= 12 && z <= 10 && n + z <= 16) << i;
    EXPECT_EQ(f.weifbk(i), 1.0);
    if (i > 1 && (n != f.ifrbkn(i - 1) || z != f.ifrbkz(i - 1))) {
      EXPECT_EQ(f.eexfbk(i), 0.0) << i; // a new nucleus starts with its ground state
      EXPECT_LE(f.ifrbkn(i - 1) + f.ifrbkz(i - 1), n + z) << i;
    } else if (i > 1) {
      EXPECT_GT(f.eexfbk(i), f.eexfbk(i - 1)) << i;
      EXPECT_EQ(f.ifbklv(i), f.ifbklv(i - 1) + 1) << i;
    }
  }
  const auto ground = [&f](int n, int z) {
    for (int i = 1; i <= f.iposst; ++i)
      if (f.ifrbkn(i) == n && f.ifrbkz(i) == z) return i;
    return 0;
  };
  const auto count = [&f](int n, int z) {
    int c = 0;
    for (int i = 1; i <= f.iposst; ++i) c += f.ifrbkn(i) == n && f.ifrbkz(i) == z;
    return c;
  };
  EXPECT_EQ(count(6, 6), 37);                              // 12-C: RIPL-3 Nmax 37 of 62 levels
  EXPECT_EQ(count(8, 8), 31);                              // 16-O: Nmax 31 of 134
  EXPECT_EQ(count(7, 7), 64);                              // 14-N: Nmax 64 of 120
  EXPECT_EQ(count(3, 3), 1);                               // 6-Li: Nmax 1
  const double hbar_ln2 = 6.582119569e-22 * std::log(2.0); // MeV s
  const struct {
    int n, z, k;
    double e, t12;
    int twoj, parity, code;
  } levels[] = {
      {6, 6, 2, 4.439820, 4.224e-14, 4, 1, 0},    // below the 4-He threshold at 7.367 MeV
      {6, 6, 3, 7.654070, 4.906e-17, 0, 1, 6},    // the Hoyle state: narrow, alpha decay
      {6, 6, 5, 9.870000, 5.368e-22, 4, 1, -6},   // 0.85 MeV wide: listed, no fragment
      {6, 6, 10, 12.400000, 0.0, 10, 1, 6},       // no half-life: counts as narrow
      {8, 8, 3, 6.129890, 1.840e-11, 6, -1, 0},   // 16-O 3-, below 7.162 MeV
      {7, 5, 48, 11.337000, 5.069e-21, 16, 1, 1}, // 12-B 8+, 0.09 MeV wide, neutron decay
  };
  for (const auto& l : levels) {
    const int g = ground(l.n, l.z);
    ASSERT_GT(g, 0) << l.n << " " << l.z;
    const int i = g + l.k - 1;
    EXPECT_EQ(f.ifbklv(g), 1);
    EXPECT_EQ(f.ifbklv(i), l.k) << i;
    EXPECT_DOUBLE_EQ(f.eexfbk(i), l.e) << i;
    EXPECT_EQ(f.ifbksp(i), l.twoj) << i;
    EXPECT_EQ(f.ifbkpr(i), l.parity) << i;
    EXPECT_EQ(f.ifbkst(i), l.code) << i;
    const double width = l.t12 > 0 ? hbar_ln2 / l.t12 : 0.0;
    EXPECT_NEAR(f.gamfbk(i), width, 1e-9 * width) << i;
  }
  // Ground states: NUBASE decay modes; a nucleus without a RIPL-3 scheme links to no level.
  EXPECT_EQ(f.ifbkst(ground(4, 4)), 6); // 8-Be: two alphas
  EXPECT_EQ(f.ifbkst(ground(3, 2)), 1); // 5-He: n + alpha
  EXPECT_EQ(f.ifbkst(ground(4, 5)), 2); // 9-B: p + 8-Be
  EXPECT_EQ(f.ifbklv(1), 0);            // the neutron
}

} // namespace
} // namespace voran
