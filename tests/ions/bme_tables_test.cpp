// The master-equation model's tables, cross sections, multiplicities and spectra files: the
// radius table lookup, the fusion cross section and its inverse, the break-up weight, the fitted
// and generic multiplicities, the step count of the emission sequence, the reference-system
// choice of the spectra, the energy lines read, and the installed data files against the rule
// that produced them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ions/bme.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/environment.hpp"
#include "numerics/random.hpp"
#include "numerics/root_finders.hpp"
#include "records/bme.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/bme_records_kept.hpp"
#include "support/chi2.hpp"
#include "support/deexcitation_records.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class BmeTables : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::reset_deexcitation_records();
    fl64in(54217, 137, 0, 0);
    ionpbm = Ionpbm{};
    outmer = Outmer{};
    prepar = Prepar{};
    anensa = Anensa{};
  }
  test::BmeRecordsKept kept_;
  // The light and heavy partners of a collision system.
  static void system(int al, int zl, int ah, int zh, double elabpn) {
    Ionpbm& p = ionpbm;
    p.ialigh = al, p.izligh = zl, p.iaheav = ah, p.izheav = zh;
    p.elabpn = elabpn;
  }
  // Runs f, which must stop the run, and returns the error unit's text.
  template <typename F>
  std::string stops(F f) {
    bool stopped = false;
    try {
      f();
    } catch (const rt::Stop& s) { stopped = s.status != 0; }
    EXPECT_TRUE(stopped);
    rt::flush_all_units();
    return slurp("fort.15") + slurp("fort.11");
  }
  // The installed data file's lines of numbers (the source text after them left out).
  static std::vector<std::vector<double>> file_lines(const std::string& rel) {
    std::ifstream f(std::string(default_install_dir()) + rel);
    std::vector<std::vector<double>> out;
    std::string line;
    while (std::getline(f, line)) {
      std::istringstream is(line);
      std::vector<double> v;
      double x;
      while (is >> x) v.push_back(x);
      if (v.size() != 89) break;
      out.push_back(v);
    }
    return out;
  }
};

TEST_F(BmeTables, RadiusTableInterpolatesAndRejectsOutsideRange) {
  struct Case {
    int a;
    double r0, ratio, rho, t;
  } cases[] = {{4, 0.7, 2.75, 0.3838, 1.4},
               {7, 0.8805, 1.75, 0.17, 2.4},
               {240, 1.097, 1.306, 0.17, 2.4},
               {100, 1.0795, 1.45883333333, 0.17, 2.4}};
  for (const Case& c : cases) {
    double r0, ratio, rho, t;
    readr0(c.a, r0, ratio, rho, t);
    EXPECT_NEAR(r0, c.r0, 1e-12) << c.a;
    EXPECT_NEAR(ratio, c.ratio, 1e-9) << c.a;
    EXPECT_NEAR(rho, c.rho, 1e-12) << c.a;
    EXPECT_NEAR(t, c.t, 1e-12) << c.a;
  }
  for (int a : {3, 241}) {
    double r0, ratio, rho, t;
    const std::string text = stops([&] { readr0(a, r0, ratio, rho, t); });
    EXPECT_NE(text.find("BME/READR0"), std::string::npos) << a;
    EXPECT_NE(text.find("A out of range for proj/target"), std::string::npos) << a;
  }
}

TEST_F(BmeTables, BreakUpWeightsAndFusionCrossSectionInverse) {
  double w = 0;
  ontpro(5, w);
  EXPECT_EQ(w, 100);
  ontpro(12, w);
  EXPECT_NEAR(w, 1 + 0.1 * std::exp(-64.0 / 9800), 1e-12);
  EXPECT_NEAR(w, 1.099, 5e-4);
  ionpbm.aapbme = 16, ionpbm.aatbme = 40, ionpbm.elabpn = 30;
  for (double l : {0.0, 7.5, 31.0}) {
    double ll = l, s = 0, back = -1;
    sigmcf(0, ll, s);
    EXPECT_GT(s, 0);
    sigmcf(1, back, s);
    EXPECT_NEAR(back, l, 1e-10) << l;
  }
}

TEST_F(BmeTables, ReactionCrossSectionAndCoulombBarrier) {
  // 16O + 16O: partial cross sections grow towards the total; below the barrier none.
  auto setup = [](double tlanmu) {
    Ionpbm& p = ionpbm;
    p.aapbme = p.aatbme = 16, p.zzpbme = p.zztbme = 8;
    p.tlanmu = tlanmu;
    int izz = 0;
    const double ex = exmsaz(16, 8, true, izz);
    p.elabpn = (1 + 0.001 * ex / (16 * 0.9312389069362119)) * tlanmu * 1000;
    double r0, ratio, rho, t;
    readr0(16, r0, ratio, rho, t);
    p.r0proj = p.r0targ = r0;
    denove.sstpro = denove.ssttar = t;
    denove.rho0pr = denove.rho0tg = rho;
    const double g = 1 + tlanmu / 0.9312389069362119;
    p.betala = std::sqrt(1 - 1 / (g * g));
    sgpbme();
  };
  setup(0.03);
  const double total = sigmrn(0, 0, 0);
  EXPECT_GT(total, 500); // some 1.4 b for 16O + 16O at 30 MeV/n
  EXPECT_LT(total, 3000);
  double last = 0;
  for (double b : {1.0, 3.0, 5.0, 7.0, 9.0}) {
    const double s = sigmrn(1, 0, b);
    EXPECT_GT(s, last);
    EXPECT_LT(s, total * 1.0001);
    last = s;
  }
  EXPECT_NEAR(sigmrn(1, 4, 4), 0, 1e-9 * total);
  setup(0.0005); // 0.5 MeV/n, far below the 10 MeV c.m. barrier
  EXPECT_EQ(sigmrn(0, 0, 0), 0);
  double d = -1;
  dsirdb(3, d);
  EXPECT_EQ(d, 0);
}

TEST_F(BmeTables, TotalMultiplicitiesOfTheFittedSystems) {
  struct Case {
    int al, zl, ah, zh;
    double e, tomu;
  } cases[] = {{16, 8, 16, 8, 12, 1.978675},
               {16, 8, 16, 8, 100, 11.128},
               {12, 6, 40, 20, 12, 1.670876},
               {12, 6, 40, 20, 11.999, 0},
               {16, 8, 16, 8, 11.999, 0}};
  for (const Case& c : cases) {
    system(c.al, c.zl, c.ah, c.zh, c.e);
    double tomu = -1;
    totmul(tomu);
    EXPECT_NEAR(tomu, c.tomu, 1e-6) << c.al << "+" << c.ah << " at " << c.e;
    EXPECT_EQ(prepar.seneut, 0);
  }
  system(8, 3, 12, 6, 50);
  EXPECT_NEAR(parpro(2), -17.8096 + 18.0219 * std::exp(0.0000137623 * 50), 1e-12);
  EXPECT_NEAR(parpro(2), 0.2247, 5e-5);
  EXPECT_EQ(parpro(7), 0.0);
}

TEST_F(BmeTables, GenericMultiplicityUsesNodesAndSeparationEnergies) {
  // 14N + 20Ne is not a fitted system: the generic parameterisation, node 1 at 12 MeV/n
  // exactly, the interpolation just above, node 5 from 100 MeV/n on.
  system(14, 7, 20, 10, 12);
  double t12 = 0, t12p = 0, t100 = 0, t150 = 0;
  totmul(t12);
  EXPECT_GT(prepar.seneut, 0);
  EXPECT_GT(prepar.seprot, 0);
  const double redmas = 14.0 * 20 / 34;
  const Mulpro& m = mulpro;
  const double node1 =
      m.aaaatm[0] + m.bbbbtm[0] * redmas + 0.5 * (prepar.seneut + prepar.seprot) * m.cccctm[0] * 17;
  EXPECT_NEAR(t12, std::max(node1, 0.0), 1e-12);
  ionpbm.elabpn = 12.0001;
  totmul(t12p);
  EXPECT_NEAR(t12p, t12, 1e-3 * std::abs(t12) + 1e-9);
  ionpbm.elabpn = 100;
  totmul(t100);
  ionpbm.elabpn = 150;
  totmul(t150);
  EXPECT_EQ(t100, t150);
  EXPECT_GT(t100, t12);
  // A reduced mass below the generic range: no pre-equilibrium emission.
  system(6, 3, 7, 3, 50);
  double t = -1;
  totmul(t);
  EXPECT_EQ(t, 0);
}

TEST_F(BmeTables, EmissionStepsOfATotalMultiplicity) {
  struct Case {
    double tomu;
    int ntot;
    double rmulti;
  } cases[] = {{1.0, 5, 0.2}, {1.05, 6, 0.05}, {0.1, 1, 0.1}, {0.6, 3, 0.2}, {0, 0, 0.2}};
  for (const Case& c : cases) {
    int n = -1;
    double r = -1;
    bme_steps(c.tomu, 0.2, n, r);
    EXPECT_EQ(n, c.ntot) << c.tomu;
    EXPECT_NEAR(r, c.rmulti, 1e-12) << c.tomu;
    if (n > 0) EXPECT_NEAR((n - 1) * 0.2 + r, c.tomu, 1e-12) << c.tomu;
  }
}

TEST_F(BmeTables, LocateFindsTheIntervalOfAscendingAndDescendingTables) {
  const double asc[] = {0, 0, 0.0666667, 0.0857143, 0.2};
  int j = -1;
  locate(asc, 5, 0.05, j);
  EXPECT_EQ(j, 2);
  locate(asc, 5, 0, j);
  EXPECT_EQ(j, 0);
  locate(asc, 5, 0.3, j);
  EXPECT_EQ(j, 5);
  locate(asc, 5, 0.0857143, j);
  EXPECT_EQ(j, 3);
  const double desc[] = {5, 4, 3, 2, 1};
  locate(desc, 5, 3.5, j);
  EXPECT_EQ(j, 2);
  locate(asc, 0, 1, j);
  EXPECT_EQ(j, 0);
}

TEST_F(BmeTables, ReferenceSystemsByAsymmetry) {
  // Exact 16O + 16O; asymmetry 0.2 shares MgO, B8C, Li8C a third each; 0.17 is CO; 0.9 OAu.
  struct Case {
    int al, zl, ah, zh;
    std::map<std::string, double> share;
  } cases[] = {{16, 8, 16, 8, {{"OO", 1.0}}},
               {12, 6, 18, 8, {{"MgO", 1.0 / 3}, {"B8C", 1.0 / 3}, {"Li8C", 1.0 / 3}}},
               {22, 10, 31, 15, {{"CO", 1.0}}},
               {10, 5, 190, 76, {{"OAu", 1.0}}},
               {14, 7, 14, 7, {{"OO", 0.5}, {"CC", 0.5}}}};
  const int n = 3000;
  for (const Case& c : cases) {
    system(c.al, c.zl, c.ah, c.zh, 30);
    std::map<std::string, int> seen;
    for (int k = 0; k < n; ++k) {
      anensa.lsysid = true;
      angdis(1);
      ++seen[std::string(aesch2.chosys, anensa.isyste)];
    }
    double chi2 = 0;
    for (const auto& [name, p] : c.share) {
      const double expct = n * p;
      chi2 += (seen[name] - expct) * (seen[name] - expct) / expct;
      seen.erase(name);
    }
    EXPECT_TRUE(seen.empty()) << c.al << "+" << c.ah << ": " << seen.begin()->first;
    EXPECT_LT(chi2, 13.8) << c.al << "+" << c.ah; // 99.9 % for two degrees of freedom
  }
}

TEST_F(BmeTables, EnergyLinesOfTheAngularFiles) {
  // 16O + 16O neutrons: at 12 MeV/n always line 0; at 13 MeV/n lines 0 and 1 half each.
  const auto lines = file_lines("Fad/F_neu_OO.dat");
  ASSERT_EQ(lines.size(), 45u);
  system(16, 8, 16, 8, 12);
  for (int k = 0; k < 20; ++k) {
    anensa.lsysid = true;
    angdis(1);
    EXPECT_EQ(std::string(aesch2.chosys, 2), "OO");
    for (int j = 1; j <= 89; ++j) ASSERT_NEAR(anensa.fthfth(j), lines[0][j - 1], 1e-15);
  }
  ionpbm.elabpn = 13;
  int n0 = 0, n1 = 0;
  const int n = 4000;
  for (int k = 0; k < n; ++k) {
    angdis(1);
    if (anensa.fthfth(45) == lines[0][44]) ++n0;
    if (anensa.fthfth(45) == lines[1][44]) ++n1;
  }
  EXPECT_EQ(n0 + n1, n);
  EXPECT_NEAR(n0, n / 2, 4 * std::sqrt(n / 4.0));
  // Up to 101 MeV/n the last line; above the run stops.
  ionpbm.elabpn = 100.5;
  angdis(1);
  for (int j = 1; j <= 89; ++j) ASSERT_EQ(anensa.fthfth(j), lines[44][j - 1]);
  ionpbm.elabpn = 103;
  testing::internal::CaptureStdout();
  stops([] { angdis(1); });
  EXPECT_NE(testing::internal::GetCapturedStdout().find(" ANGDIS routine: elabpn too high"),
            std::string::npos);
}

TEST_F(BmeTables, SpectrumParametersInterpolateTheAngleBetweenTheTwoDegreeColumns) {
  // 16O + 16O neutrons at 12 MeV/n (energy line 0): the spectrum parameters of an angle come
  // from the column at the 2-degree node below or above it, the upper one with the fractional
  // part of angle/2 as its probability; both parameters come from the same column.
  const auto p0 = file_lines("DDS/OO_neu_P0.dat"), p2 = file_lines("DDS/OO_neu_P2.dat");
  ASSERT_EQ(p0.size(), 45u);
  ASSERT_EQ(p2.size(), 45u);
  system(16, 8, 16, 8, 12);
  anensa.lsysid = true;
  angdis(1);
  ASSERT_EQ(std::string(aesch2.chosys, 2), "OO");
  struct Case {
    double angle;
    int low;        // column of the lower node (1: 2 degrees)
    double p_upper; // probability of the next column
  };
  const Case table[] = {{1.0, 1, 0.0}, {179.5, 89, 0.0}, {5.0, 2, 0.5}, {90.6, 45, 0.3}};
  for (const Case& c : table) {
    const int n = 4000;
    int upper = 0;
    for (int k = 0; k < n; ++k) {
      ddspec(c.angle);
      int col = 0;
      for (int j = 1; j <= 89 && col == 0; ++j)
        if (anensa.p0p0p0 == p0[0][j - 1] && anensa.p2p2p2 == p2[0][j - 1]) col = j;
      ASSERT_TRUE(col == c.low || (c.p_upper > 0 && col == c.low + 1))
          << c.angle << " column " << col;
      upper += col == c.low + 1;
    }
    const double sd = std::sqrt(n * c.p_upper * (1 - c.p_upper)) + 1e-9;
    EXPECT_NEAR(upper, n * c.p_upper, 4 * sd + 0.5) << c.angle;
  }
}

TEST_F(BmeTables, PreEquilibriumSpectrumPeaksWhereItsSamplingRangeIsMeasured) {
  // The emission spectrum x^p0 exp(-p2 x) (x in MeV): its value by hand at one energy, its
  // maximum at p0/p2 (the envelope of the rejection that draws the energy), and the end of the
  // energy range drawn, ratio times the larger of that peak and the floor thrmax, with ratio the
  // root of fddshl, where the spectrum has fallen to 1e-6 of its value at the larger one.
  struct Case {
    double p0, p2, x, f; // f = x^p0 exp(-p2 x) by hand
  };
  const Case table[] = {{2.0, 0.5, 4.0, 2.1653645317858032},
                        {0.7, 0.25, 10.0, 0.41139953382610284},
                        {0.1, 0.5, 3.0, 0.2490407425675589}}; // peak 0.2 below the 0.5 floor
  for (const Case& c : table) {
    anensa.p0p0p0 = c.p0, anensa.p2p2p2 = c.p2;
    anensa.thrmax = 0.5;
    double x = c.x;
    EXPECT_NEAR(fddspe(x), c.f, 1e-13 * c.f) << c.p0;
    double peak = c.p0 / c.p2, below = 0.99 * peak, above = 1.01 * peak;
    const double fpeak = fddspe(peak);
    EXPECT_GT(fpeak, fddspe(below)) << c.p0;
    EXPECT_GT(fpeak, fddspe(above)) << c.p0;
    double ratio = 0, resid = 0;
    dzerop(1, 1000, ratio, resid, 1e-10, 10000, fddshl);
    double from = std::max(peak, anensa.thrmax), emax = ratio * from;
    EXPECT_NEAR(fddspe(emax) / fddspe(from), 1e-6, 1e-9) << c.p0;
  }
}

TEST_F(BmeTables, FragmentMomentumFluctuatesAsATruncatedNormal) {
  // A fragment momentum around its most probable value pf0 with width sl below and sr above it,
  // within 0 (0.001 pf0 in the lower-bound variant) .. pis: the momenta drawn against the
  // truncated normal density, bins of momentum mapped to g = (p - pf0)/s on either side, for
  // intervals shorter than two widths (drawn uniformly and accepted with the normal density) and
  // longer ones (normal numbers kept inside).
  struct Case {
    double pf0, pis, sl, sr;
    bool v001;
  };
  const Case table[] = {{100, 150, 100, 60, false}, // -1 .. 0.83 widths
                        {100, 150, 100, 60, true},  // -0.999 .. 0.83
                        {50, 60, 80, 40, false},    // -0.625 .. 0.25
                        {100, 160, 25, 30, false}}; // -4 .. 2
  const auto phi = [](double g) { return 0.5 * std::erfc(-g / std::sqrt(2.0)); };
  for (const Case& c : table) {
    const double pmin = c.v001 ? 0.001 * c.pf0 : 0.0;
    const auto g_of = [&](double p) { return p < c.pf0 ? (p - c.pf0) / c.sl : (p - c.pf0) / c.sr; };
    constexpr int kBins = 20;
    const double w = (c.pis - pmin) / kBins;
    std::vector<double> counts(kBins, 0), weights(kBins);
    for (int b = 0; b < kBins; ++b)
      weights[b] = phi(g_of(pmin + (b + 1) * w)) - phi(g_of(pmin + b * w));
    for (int k = 0; k < 40000; ++k) {
      const double p = bme_fluctuate(c.pf0, c.pis, c.sl, c.sr, c.v001);
      ASSERT_TRUE(p >= pmin && p <= c.pis) << p;
      counts[std::min(kBins - 1, int((p - pmin) / w))] += 1;
    }
    EXPECT_LT(test::chi2(counts, weights), 43.8)
        << c.pf0 << " " << c.sl << " " << c.v001; // 19 dof, p = 0.001
  }
  // Without a width the most probable momentum comes back.
  EXPECT_EQ(bme_fluctuate(100, 150, 0, 60, false), 100.0);
}

TEST_F(BmeTables, EmittedAngularMomentumCouplesToTheResidueSpin) {
  // The emitted orbital angular momentum l: from a residue of spin 0 the new spin is l itself.
  // Neutron (table index 1, A = 1) of 9 MeV from a residue of A = 64, hbar c = 197.327 MeV fm
  // over sqrt(2 m_u c^2) gives clambd = 4.5546 fm sqrt(MeV):
  //  - the classical grazing law l = 2/3 R p / hbar, R = 1.3 A^(1/3);
  //  - the inverse cross section sigma = pi R^2 (0.76 + 2.2/r + (2.12/r^2 - 0.05)/E), with
  //    l = (sqrt(sigma/pi)/lambda-bar - 1)/sqrt(2).
  Prepar& t = prepar;
  t.clambd = 4.5546;
  t.iapart(1) = 1;
  t.nzpart(1, 1) = 0, t.nzpart(1, 2) = 0;
  t.roxins(1) = 1.5;
  const double e = 9.0, a = 64.0, mu = a / (a + 1), r = 4.0;
  const double lam = t.clambd / std::sqrt(e * mu);
  const double l_classical = 2.0 / 3.0 * 1.3 * r / lam;
  const double sig = M_PI * 1.5 * 1.5 * r * r * (0.76 + 2.2 / r + (2.12 / (r * r) - 0.05) / e);
  const double l_sigma = (std::sqrt(sig / M_PI) / lam - 1) / std::sqrt(2.0);
  ASSERT_GT(l_sigma, 1.0);
  for (const auto& [opt, l] : {std::pair{0, l_classical}, std::pair{1, l_sigma}}) {
    t.iopzam = opt;
    predee.ajsajs = 0;
    momout(1, e, a, 0.0);
    EXPECT_NEAR(predee.ajsajs, l, 1e-9 * l) << opt;
  }
  // From spin J the new spin lies in [|J - l|, J + l] with density 2J' + 1: its mean is
  // (2/3 (hi^3 - lo^3) + (hi^2 - lo^2)/2) / (hi^2 - lo^2 + hi - lo).
  t.iopzam = 0;
  const double j = 5.0, lo = std::abs(j - l_classical), hi = j + l_classical;
  const double mean = (2.0 / 3.0 * (hi * hi * hi - lo * lo * lo) + 0.5 * (hi * hi - lo * lo)) /
                      (hi * hi - lo * lo + hi - lo);
  const int n = 20000;
  double sum = 0, sum2 = 0;
  for (int k = 0; k < n; ++k) {
    predee.ajsajs = j;
    momout(1, e, a, 0.0);
    ASSERT_GE(predee.ajsajs, lo - 1e-12);
    ASSERT_LE(predee.ajsajs, hi + 1e-12);
    sum += predee.ajsajs;
    sum2 += predee.ajsajs * predee.ajsajs;
  }
  const double m = sum / n, sd = std::sqrt(sum2 / n - m * m);
  EXPECT_NEAR(m, mean, 4 * sd / std::sqrt(n)) << lo << " " << hi;
}

TEST_F(BmeTables, InstalledSpectraFilesHoldTheRule) {
  const char* words[] = {"neu", "pro", "deu", "alf", "he3", "tri"};
  for (const char* sys : aesach.system) {
    for (const char* w : words) {
      const std::string s(sys);
      const auto fad = file_lines("Fad/F_" + std::string(w) + "_" + s + ".dat");
      const auto p0 = file_lines("DDS/" + s + "_" + w + "_P0.dat");
      const auto p2 = file_lines("DDS/" + s + "_" + w + "_P2.dat");
      ASSERT_EQ(fad.size(), 45u) << s << " " << w;
      ASSERT_EQ(p0.size(), 45u) << s << " " << w;
      ASSERT_EQ(p2.size(), 45u) << s << " " << w;
      for (int k = 0; k < 45; ++k) {
        ASSERT_GT(fad[k][0], 0);
        for (int j = 1; j < 89; ++j) ASSERT_GT(fad[k][j], fad[k][j - 1]) << s << w << k << j;
        ASSERT_LT(fad[k][88], 1);
        for (int j = 0; j < 89; ++j) {
          ASSERT_GE(p0[k][j], 0) << s << w << k << j;
          ASSERT_GT(p2[k][j], 0) << s << w << k << j;
        }
      }
    }
  }
  // The rule at a few lines and angles, computed here by a plain trapezoidal sum over the
  // energy (the generator integrates by Gauss-Laguerre).
  struct Case {
    const char* sys;
    const char* word;
    int al, zl, ah, zh, ab, zb;
    double mb;
    int line, angle_index;
  } cases[] = {{"OO", "neu", 16, 8, 16, 8, 1, 0, 0.5, 0, 44},
               {"OO", "alf", 16, 8, 16, 8, 4, 2, 2.0, 20, 10},
               {"OAu", "pro", 16, 8, 197, 79, 1, 1, 1.0, 44, 80}};
  const double u = 0.9312389069362119;
  for (const Case& c : cases) {
    auto ex = [](int a, int z) {
      int izz = 0;
      return exmsaz(a, z, true, izz);
    };
    const int ac = c.al + c.ah, zc = c.zl + c.zh;
    const double epn = 12 + 2.0 * c.line;
    const double ml = c.al * u + 0.001 * ex(c.al, c.zl), mh = c.ah * u + 0.001 * ex(c.ah, c.zh);
    const double m0 = ac * u + 0.001 * ex(ac, zc);
    const double tl = epn * c.al * 0.001, et = tl + ml + mh, p = std::sqrt((2 * ml + tl) * tl);
    const double estar = (std::sqrt((et + p) * (et - p)) - m0) * 1000;
    const double temp = std::sqrt(estar / (ac / 8.0));
    const double sn = ex(1, 0) + ex(ac - 1, zc) - ex(ac, zc);
    const double sp = ex(1, 1) + ex(ac - 1, zc - 1) - ex(ac, zc);
    const double sb = ex(c.ab, c.zb) + ex(ac - c.ab, zc - c.zb) - ex(ac, zc);
    const double ea = epn + 0.5 * (sn + sp);
    auto ak = [&](double e) {
      const double eb = e + sb;
      const double x1 = eb * std::min(ea, 130.0) / ea, x3 = eb * std::min(ea, 41.0) / ea;
      return 0.04 * x1 + 1.8e-6 * x1 * x1 * x1 + 6.7e-7 * c.mb * std::pow(x3, 4);
    };
    const double cth = std::cos((2.0 * (c.angle_index + 1)) * M_PI / 180);
    double num = 0, den = 0, s0 = 0, s1 = 0, s2 = 0;
    const int nstep = 200000;
    const double h = 60 * temp / nstep;
    for (int i = 1; i <= nstep; ++i) {
      const double e = i * h, w = e * std::exp(-e / temp) * (i == nstep ? 0.5 : 1.0);
      const double a = ak(e);
      // (e^a - e^(a cos th))/sinh a and (a/sinh a) e^(a cos th), written without overflow
      const double q = 1 - std::exp(-2 * a);
      num += w * 2 * (1 - std::exp(a * (cth - 1))) / q;
      den += w * 2;
      const double f = w * 2 * a * std::exp(a * (cth - 1)) / q;
      s0 += f, s1 += f * e, s2 += f * e * e;
    }
    const double mean = s1 / s0, var = s2 / s0 - mean * mean;
    const std::string s(c.sys);
    const auto fad = file_lines("Fad/F_" + std::string(c.word) + "_" + s + ".dat");
    const auto p0 = file_lines("DDS/" + s + "_" + c.word + "_P0.dat");
    const auto p2 = file_lines("DDS/" + s + "_" + c.word + "_P2.dat");
    EXPECT_NEAR(fad[c.line][c.angle_index], num / den, 2e-4) << s << c.word;
    EXPECT_NEAR(p2[c.line][c.angle_index], mean / var, 2e-3 * mean / var) << s << c.word;
    EXPECT_NEAR(p0[c.line][c.angle_index], mean * mean / var - 1, 5e-3) << s << c.word;
  }
}

TEST_F(BmeTables, MechanismHelpersAndTheirStops) {
  // feloss with a code other than 0, 1, 2 keeps the previous total parameter.
  const double a1 = feloss(16, 12, 40, 0, 1);
  EXPECT_EQ(feloss(16, 12, 40, 0, 7), a1);
  EXPECT_NE(feloss(16, 12, 40, 0, 2), a1);
  EXPECT_EQ(feloss(16, 12, 40, 0, 9), feloss(16, 12, 40, 0, 2));
  // A fragment equal to its parent has no momentum width; an unknown width option stops.
  EXPECT_EQ(fsigma(16, 16, 12, 40, -1), 0.0);
  EXPECT_GT(fsigma(16, 8, 12, 40, 1), 0.0);
  EXPECT_NE(stops([] { fsigma(16, 8, 12, 40, 3); }).find("BME/FSIGMA"), std::string::npos);
  excsha.iicase = 4;
  double x = 0;
  EXPECT_NE(stops([&] { enecon(x); }).find("IICASE value not supported"), std::string::npos);
  // The slope whose mean polar angle of sin(t) exp(-k t) on 0..pi is the prescribed one.
  mecman.themea = 0.6;
  double k = 0, resid = 0;
  dzerof(0, 35, k, resid, 1e-10, 10000, pangcm);
  double num = 0, den = 0;
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    const double t = (i + 0.5) * M_PI / n, w = std::sin(t) * std::exp(-k * t);
    num += t * w, den += w;
  }
  EXPECT_NEAR(num / den, 0.6, 1e-6);
}

TEST_F(BmeTables, OverlapOfTheNuclearSpheres) {
  // 16O on 197Au with the table's radii: no overlap at the sum of the sphere radii, the
  // projectile wholly inside at zero impact parameter (count 1000), and in between counts that
  // grow as the impact parameter shrinks.
  auto geometry = [](int a, double& hdr, double& ger, double& t, double& rho) {
    double r0, ratio;
    readr0(a, r0, ratio, rho, t);
    hdr = r0 * std::cbrt(a);
    ger = hdr * ratio;
  };
  Denove& d = denove;
  geometry(16, d.hdrpro, d.gerpro, d.sstpro, d.rho0pr);
  geometry(197, d.hdrtar, d.gertar, d.ssttar, d.rho0tg);
  d.bimpar = d.gerpro + d.gertar;
  midsou();
  EXPECT_EQ(d.daproj, -1);
  EXPECT_EQ(d.datarg, -1);
  d.bimpar = d.gertar - d.gerpro; // touching the inside of the big sphere
  midsou();
  EXPECT_EQ(d.ibigge, 2);
  EXPECT_EQ(d.daproj, 1000);
  EXPECT_GT(d.datarg, 0);
  double last_p = -1, last_t = -1;
  for (double b : {11.8, 10.5, 9.0}) {
    d.bimpar = b;
    midsou();
    ASSERT_EQ(d.ibigge, 0) << b;
    EXPECT_GT(d.daproj, last_p) << b;
    EXPECT_GT(d.datarg, last_t) << b;
    EXPECT_LT(d.daproj, 16) << b;
    last_p = d.daproj, last_t = d.datarg;
  }
}

} // namespace
} // namespace voran
