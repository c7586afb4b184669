// The distribution of the sampled sub-threshold losses of protons, alpha particles, electrons
// and positrons, for a table of (material, particle, energy, step) cases, against the reference
// sampler: the sampler as it was before its variates were made cheaper (normal numbers by
// Box-Muller pairs, every Poisson number by the full inversion or the normal approximation from
// Box-Muller numbers).  Its figures, from 400,000 losses per case at seed 90210, are in
// fluctuation_reference.inc; the test draws 100,000 losses per case at another seed with the
// present sampler and asks for the same distribution: the mean and the second, third and fourth
// central moments within four standard errors of their difference, and the two-sample
// Kolmogorov-Smirnov distance at the reference's 5 % quantiles below its 0.1 % critical value.
//
// Setting VORAN_FLUCTUATION_REFERENCE=1 writes the reference rows of the table from the sampler
// at hand (400,000 losses per case at seed 90210) instead of comparing: run so on the reference
// sampler when the table of cases changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dedx/ionisation_fluctuations.hpp"
#include "dedx/stopping_support.hpp"
#include "emshower/positron_fluctuations.hpp"
#include "numerics/random.hpp"
#include "records/alldlt.hpp"
#include "records/eleinp.hpp"
#include "records/rtflgs.hpp"
#include "records/wydmat.hpp"
#include "records/wydthr.hpp"

namespace voran {
namespace {

constexpr double kMe = 0.00051099906;
constexpr int kQuantiles = 19; // the reference's quantiles at 5 %, 10 %, ..., 95 %

enum class Kind { hadron, electron, positron };

struct Case {
  const char* name;
  Kind kind;
  int ij;      // particle code (hadrons and ions)
  int target;  // material (hadrons) or shower medium (electrons and positrons)
  double t;    // kinetic energy: GeV for hadrons, MeV for electrons and positrons
  double dx;   // step (cm)
  double mean; // mean loss (MeV) of electrons and positrons; hadrons: Bethe's restricted mean
  int nkedge;  // inner shells on when >= 1
};

// The figures of a sample of losses: the mean, the central moments 2 to 4 with their standard
// errors, and at the reference's quantile points x the fraction of losses <= x.
struct Figures {
  double mean, m2, m3, m4;
  double se_mean, se2, se3, se4;
  std::array<double, kQuantiles> x, cdf;
};

class FluctuationDistribution : public test::StoppingTest {
protected:
  static constexpr int kArgon = 35;
  test::Saved<Alldlt> s20{alldlt};
  test::Saved<Rtflgs> s21{rtflgs};
  test::Saved<Wydmat> s30{wydmat};
  test::Saved<Wydthr> s31{wydthr};
  test::Saved<Wydcmp> s32{wydcmp};
  test::Saved<Eleinp> s33{eleinp};

  void TearDown() override {
    ededxf_tables_clear();
    pdedxf_tables_clear();
    StoppingTest::TearDown();
  }

  void SetUp() override {
    static_assert(StoppingTest::kWater == 30 && StoppingTest::kAl == 33 &&
                  StoppingTest::kHeavy == 34);
    StoppingTest::SetUp();
    element(kArgon, 18, 39.948, 1.662e-3);
    dpdxcm.avionp(kArgon) = 188.0;
    dpdxcm.gaspfl(kArgon) = 1;
    for (int m : {kWater, kAl, kHeavy, kArgon}) {
      dpdxcm.t0dpdx(m) = 1e30;
      dpdxcm.maltmt(m) = 0;
      dpdxcm.msdpdx(m) = 0;
      dpdxcm.liopos(m) = false;
      qvzcmp.jchvru(m) = 0;
    }
    // Inner-shell data of aluminium and argon: a K shell and the outer level, for the
    // hadrons (GeV) and for the shower media 1 (aluminium) and 2 (argon) (MeV).
    for (int m : {kAl, kArgon}) {
      const int j0 = m == kAl ? 0 : 2, md = m == kAl ? 1 : 2;
      const double ek = m == kAl ? 1.56e-6 : 3.2e-6, z = qvzmat.ztar(m);
      const double plasma = m == kAl ? 32.86e-9 : 0.79e-9;
      const double outer = 0.8e-9 * dpdxcm.avionp(m);
      qvzcmp.jc0vru(m) = j0;
      wydcmp.jc0wyd(md) = j0;
      qvzcmp.ehovru(j0 + 1) = ek;
      qvzcmp.ehovru(j0 + 2) = outer;
      wydcmp.ehowyd(j0 + 1) = 1e3 * ek;
      wydcmp.ehowyd(j0 + 2) = 1e3 * outer;
      for (int j = j0 + 1; j <= j0 + 2; ++j) {
        qvzcmp.elnhfl(j) = std::log(qvzcmp.ehovru(j));
        wydcmp.elnhem(j) = std::log(wydcmp.ehowyd(j));
        qvzcmp.fosvru(j) = wydcmp.foswyd(j) = j == j0 + 1 ? 2 / z : 1 - 2 / z;
        qvzcmp.elivru(j) = wydcmp.eliwyd(j) = 1e-2;
      }
      qvzcmp.plivru(m) = plasma;
      wydcmp.pliwyd(md) = 1e3 * plasma;
    }
    // Shower media 1 and 2: thresholds of 100 keV kinetic energy, shower units (MeV).
    const int mats[3] = {0, kAl, kArgon};
    for (int md = 1; md <= 2; ++md) {
      const int m = mats[md];
      wydmat.malwyd(md) = 0;
      wydmat.metofl(md) = m;
      wydthr.eepmin(md) = 1e3 * kMe + 0.1;
      wydmat.d0dwyd(md) = 1000 * dpdxcm.d0dpdx(m);
      wydmat.rhowyd(md) = qvzmat.rho(m);
      wydmat.aipwyd(md) = dpdxcm.avionp(m);
      wydcmp.jchwyd(md) = 0;
    }
    alldlt = Alldlt{};
    dedxfl_reset();
  }

  // Bethe's mean restricted loss (no density effect) of code ij at kinetic energy t over dx.
  static double bethe(int ij, double t, int m, double dx) {
    const double am = paprop.am(ij), e = am + t, p2 = (2 * am + t) * t;
    const double b2 = p2 / (e * e), g2 = e * e / (am * am);
    const double tmax = 2 * p2 / (am * am / kMe + 2 * e + kMe);
    const double z = paprop.ichrge(ij);
    const double ip = 1e-9 * dpdxcm.avionp(m);
    const double d0 = dpdxcm.d0dpdx(m) * qvzmat.rho(m) * z * z / b2;
    return d0 * (std::log(2 * kMe * b2 * g2 * tmax / (ip * ip)) - 2 * b2) * dx;
  }

  // The samplers' tables of electrons and positrons for shower media 1 and 2 on a logarithmic
  // grid of ratio 1.03 from 50 keV to 200 MeV, as the shower set-up makes them, with the
  // options of the cases (up to 2 distant levels, shells as the case asks); none with `tables`
  // false.
  static void make_tables(const Case& c, bool tables) {
    ededxf_tables_clear();
    pdedxf_tables_clear();
    if (!tables || c.kind == Kind::hadron) return;
    const double r = 1.03, t0 = 0.05;
    wydmat.nmdwyd = 2;
    wydmat.nerwyd = 2;
    wydmat.nkdgem = c.nkedge;
    for (int md = 1; md <= 2; ++md) {
      wydmat.lwydla(md) = true;
      wydmat.mxtbek(md) = static_cast<int>(std::log(200 / t0) / std::log(r)) + 1;
      eleinp.eke1(md) = 1 / std::log(r);
      eleinp.eke0(md) = -std::log(t0) / std::log(r);
    }
    ededxf_tables();
    pdedxf_tables();
  }

  // n losses of case c from seed `seed`, sorted unless `sorted` is false; with the samplers'
  // tables when `tables`.
  static std::vector<double> losses(const Case& c, int n, int seed, bool tables = false,
                                    bool sorted = true) {
    if (c.kind == Kind::hadron)
      qvzcmp.jchvru(c.target) = c.nkedge >= 1 ? 2 : 0;
    else
      wydcmp.jchwyd(c.target) = c.nkedge >= 1 ? 2 : 0;
    make_tables(c, tables);
    fl64in(seed, 0, 0, 0);
    dedxfl_reset();
    const double mean = c.kind == Kind::hadron ? bethe(c.ij, c.t, c.target, c.dx) : c.mean;
    std::vector<double> v(n);
    for (double& de : v) {
      de = mean;
      bool ldextr = false;
      alldlt.nalldl = 0;
      switch (c.kind) {
      case Kind::hadron:
        dedxfl(c.ij, paprop.ichrge(c.ij), c.t, de, c.dx, c.target, 2, 2, c.nkedge, ldextr);
        break;
      case Kind::electron: ededxf(c.t, de, c.dx, c.target, 2, 2, c.nkedge, ldextr); break;
      case Kind::positron: pdedxf(c.t, de, c.dx, c.target, 2, 2, c.nkedge, ldextr); break;
      }
      EXPECT_TRUE(std::isfinite(de) && de >= 0) << c.name;
    }
    if (sorted) std::sort(v.begin(), v.end());
    return v;
  }

  // The figures of the sorted sample v at the quantile points x (the sample's own 5 % quantiles
  // when x is null).
  static Figures figures(const std::vector<double>& v, const double* x) {
    const double n = static_cast<double>(v.size());
    double mean = 0;
    for (double e : v) mean += e;
    mean /= n;
    double m[9] = {};
    for (double e : v) {
      const double d = e - mean;
      double p = d * d;
      for (int r = 2; r <= 8; ++r, p *= d) m[r] += p;
    }
    for (double& mr : m) mr /= n;
    // Large-sample variances of the sample's central moments.
    const auto se = [n](double var) { return std::sqrt(std::max(var, 0.0) / n); };
    Figures f{mean,
              m[2],
              m[3],
              m[4],
              se(m[2]),
              se(m[4] - m[2] * m[2]),
              se(m[6] - m[3] * m[3] - 6 * m[4] * m[2] + 9 * m[2] * m[2] * m[2]),
              se(m[8] - m[4] * m[4] - 8 * m[5] * m[3] + 16 * m[2] * m[3] * m[3]),
              {},
              {}};
    for (int k = 0; k < kQuantiles; ++k) {
      f.x[k] = x ? x[k] : v[static_cast<std::size_t>((k + 1) * 0.05 * n)];
      const auto above = std::upper_bound(v.begin(), v.end(), f.x[k]);
      f.cdf[k] = static_cast<double>(above - v.begin()) / n;
    }
    return f;
  }
};

constexpr int kRefN = 400000, kRefSeed = 90210, kN = 100000, kSeed = 4711;
constexpr int kProton = 1, kAlpha = -6;
// The materials of the fixture (test::StoppingTest's water, aluminium and heavy element).
constexpr int kWater = 30, kAl = 33, kHeavy = 34, kArgon = 35;

// Cumulant and one-by-one sampling, thick and thin steps, a heavy element, a gas and inner
// shells, for each kind of particle.
const Case kCases[] = {
    {"p 1 GeV Al 1 mm", Kind::hadron, kProton, kAl, 1.0, 0.1, 0, 0},
    {"p 1 GeV Al 1 cm shells", Kind::hadron, kProton, kAl, 1.0, 1.0, 0, 2},
    {"p 1 GeV Ar gas 1 cm", Kind::hadron, kProton, kArgon, 1.0, 1.0, 0, 0},
    {"p 1 GeV Ar gas 1 cm shells", Kind::hadron, kProton, kArgon, 1.0, 1.0, 0, 2},
    {"p 100 MeV water 100 um", Kind::hadron, kProton, kWater, 0.1, 0.01, 0, 0},
    {"p 200 MeV Z=92 10 um", Kind::hadron, kProton, kHeavy, 0.2, 1e-3, 0, 0},
    {"alpha 800 MeV Al 100 um", Kind::hadron, kAlpha, kAl, 0.8, 0.01, 0, 0},
    {"e- 10 MeV Al 1 mm", Kind::electron, 0, 1, 10.0, 0.1, 0.405, 0},
    {"e- 10 MeV Al 1 mm shells", Kind::electron, 0, 1, 10.0, 0.1, 0.405, 1},
    {"e- 10 MeV Ar gas 1 cm", Kind::electron, 0, 2, 10.0, 1.0, 2.5e-3, 0},
    {"e- 1 MeV Al 100 um", Kind::electron, 0, 1, 1.0, 0.01, 0.035, 0},
    {"e+ 10 MeV Al 1 mm", Kind::positron, 0, 1, 10.0, 0.1, 0.405, 0},
    {"e+ 10 MeV Ar gas 1 cm shells", Kind::positron, 0, 2, 10.0, 1.0, 2.5e-3, 1},
    {"e+ 1 MeV Al 100 um", Kind::positron, 0, 1, 1.0, 0.01, 0.035, 0},
    // Thin electron sub-steps whose hard collisions reach down to the lowest continuous energy:
    // no soft close collisions, every distant collision counted.
    {"e- 1 MeV Al 10 um", Kind::electron, 0, 1, 1.0, 1e-3, 3.5e-3, 0},
    {"e- 10 MeV Al 10 um shells", Kind::electron, 0, 1, 10.0, 1e-3, 3.0e-3, 1},
};

// The reference sampler's figures, one row per case in the order of kCases.
const Figures kReference[] = {
#include "fluctuation_reference.inc"
};

// The checks of a sample's figures f against the reference's r.
void expect_same_distribution(const Figures& f, const Figures& r) {
  const double dcrit = 1.95 * std::sqrt((kN + kRefN) / (static_cast<double>(kN) * kRefN));
  ASSERT_GT(r.m2, 0.0);
  const auto within = [](double a, double sa, double b, double sb) {
    return std::abs(a - b) <= 4 * std::hypot(sa, sb);
  };
  EXPECT_PRED4(within, f.mean, f.se_mean, r.mean, r.se_mean);
  EXPECT_PRED4(within, f.m2, f.se2, r.m2, r.se2);
  EXPECT_PRED4(within, f.m3, f.se3, r.m3, r.se3);
  EXPECT_PRED4(within, f.m4, f.se4, r.m4, r.se4);
  double d = 0;
  for (int k = 0; k < kQuantiles; ++k) d = std::max(d, std::abs(f.cdf[k] - r.cdf[k]));
  EXPECT_LT(d, dcrit);
}

TEST_F(FluctuationDistribution, SameDistributionAsTheReferenceSampler) {
  if (std::getenv("VORAN_FLUCTUATION_REFERENCE")) {
    for (const Case& c : kCases) {
      const Figures f = figures(losses(c, kRefN, kRefSeed), nullptr);
      std::printf("    // %s\n    {%.17g, %.17g, %.17g, %.17g,\n     %.17g, %.17g, %.17g, %.17g,\n",
                  c.name, f.mean, f.m2, f.m3, f.m4, f.se_mean, f.se2, f.se3, f.se4);
      for (const auto* a : {&f.x, &f.cdf}) {
        std::printf("     {");
        for (int k = 0; k < kQuantiles; ++k) std::printf("%s%.17g", k ? ", " : "", (*a)[k]);
        std::printf("},\n");
      }
      std::printf("    },\n");
    }
    GTEST_SKIP() << "reference rows written";
  }
  static_assert(std::size(kCases) == std::size(kReference));
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    const Figures& r = kReference[i];
    SCOPED_TRACE(c.name);
    expect_same_distribution(figures(losses(c, kN, kSeed), r.x.data()), r);
  }
}

TEST_F(FluctuationDistribution, TablesOnTheEnergyGridKeepTheDistribution) {
  // The electron and positron samplers with their tables on the shower grid: the same
  // distribution as the reference sampler, and loss by loss, from the same random numbers, the
  // losses of the sampler computing every term anew, to the interpolation's precision (a count
  // may flip where a uniform number falls within that precision of a partial sum).  Some losses
  // of the cases with a continuous part differ in their last digits: the tables were used (the
  // losses of a gas, sums of counts times level energies, stay the same to the last digit).
  int checked = 0, bitwise = 0;
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    if (c.kind == Kind::hadron) continue;
    SCOPED_TRACE(c.name);
    ++checked;
    expect_same_distribution(figures(losses(c, kN, kSeed, true), kReference[i].x.data()),
                             kReference[i]);
    constexpr int n = 20000;
    const std::vector<double> anew = losses(c, n, 77, false, false);
    const std::vector<double> tabled = losses(c, n, 77, true, false);
    int apart = 0;
    for (int k = 0; k < n; ++k) {
      const double a = anew[static_cast<std::size_t>(k)], b = tabled[static_cast<std::size_t>(k)];
      if (a != b) ++bitwise;
      if (std::abs(a - b) > 1e-4 * std::abs(a) + 1e-12) ++apart;
    }
    EXPECT_LE(apart, n / 1000);
  }
  EXPECT_EQ(checked, 9);
  EXPECT_GT(bitwise, 1000);
}

TEST_F(FluctuationDistribution, InterpolatedTablesAgainstTheUntabulatedSampler) {
  // Sub-steps whose mid-step energy lies halfway between two nodes of the tables (1.0045 MeV is
  // node 101.5 of the grid), with inner shells below the onset of the density effect in
  // aluminium (beta gamma below 5), where the shells' rates come from ln I - ln I_s rather than
  // from the table: thin electron sub-steps counted level by level, electron and positron
  // sub-steps with soft collisions one by one and, thicker, through their cumulants. The
  // samplers with their tables against the samplers computing every term anew: the same
  // distribution (the untabulated sample, 400,000 losses, as the reference), and from the same
  // random numbers the same losses to the interpolation's precision (the losses of the
  // cumulant cases differ in their last digits: the tables were used).
  const Case cases[] = {
      {"e- 1.0045 MeV Al 10 um shells", Kind::electron, 0, 1, 1.0045, 1e-3, 3.5e-3, 1},
      {"e- 1.0045 MeV Al 100 um shells", Kind::electron, 0, 1, 1.0045, 0.01, 0.035, 1},
      {"e+ 1.0045 MeV Al 100 um shells", Kind::positron, 0, 1, 1.0045, 0.01, 0.035, 1},
      {"e- 1.0045 MeV Al 300 um shells", Kind::electron, 0, 1, 1.0045, 0.03, 0.105, 1},
      {"e+ 1.0045 MeV Al 300 um shells", Kind::positron, 0, 1, 1.0045, 0.03, 0.105, 1},
  };
  int bitwise = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Figures anew = figures(losses(c, kRefN, kRefSeed, false), nullptr);
    expect_same_distribution(figures(losses(c, kN, kSeed, true), anew.x.data()), anew);
    constexpr int n = 20000;
    const std::vector<double> a = losses(c, n, 77, false, false);
    const std::vector<double> b = losses(c, n, 77, true, false);
    int apart = 0;
    for (int k = 0; k < n; ++k) {
      const double x = a[static_cast<std::size_t>(k)], y = b[static_cast<std::size_t>(k)];
      if (x != y) ++bitwise;
      if (std::abs(x - y) > 1e-4 * std::abs(x) + 1e-12) ++apart;
    }
    EXPECT_LE(apart, n / 1000);
  }
  EXPECT_GT(bitwise, 1000);
}

TEST_F(FluctuationDistribution, KeptSetUpFollowsMediumOptionsAndOtherCallers) {
  // The electron sampler keeps the set-up of a medium and its options from one call to the
  // next. Calls on two media, with two orders of the cumulant expansion and a proton's loss in
  // between, drawn once so and once from the same random numbers with the set-up dropped
  // before every call (rebuilding the tables drops it): the same losses to the last digit.
  wydcmp.jchwyd(1) = wydcmp.jchwyd(2) = 2;
  make_tables(kCases[8], true); // electrons with inner shells, both media
  struct Call {
    int medium; // 0: the proton in aluminium
    double t, dx, mean;
    int ilvl;
  };
  const Call calls[] = {{1, 10.0, 0.1, 0.405, 2}, {1, 10.0, 0.1, 0.405, 2},
                        {1, 10.0, 0.1, 0.405, 4}, {2, 10.0, 1.0, 2.5e-3, 2},
                        {0, 1.0, 0.1, 0, 2},      {2, 10.0, 1.0, 2.5e-3, 2},
                        {1, 1.0, 0.01, 0.035, 2}, {1, 1.0, 0.01, 0.035, 2}};
  const auto run = [&](bool drop) {
    fl64in(4242, 0, 0, 0);
    dedxfl_reset();
    std::vector<double> out;
    for (int rep = 0; rep < 100; ++rep) {
      for (const Call& c : calls) {
        if (drop) ededxf_tables();
        bool ldextr = false;
        alldlt.nalldl = 0;
        double de = c.mean;
        if (c.medium == 0) {
          de = bethe(kProton, c.t, kAl, c.dx);
          dedxfl(kProton, 1, c.t, de, c.dx, kAl, c.ilvl, 2, 0, ldextr);
        } else {
          ededxf(c.t, de, c.dx, c.medium, c.ilvl, 2, 1, ldextr);
        }
        out.push_back(de);
      }
    }
    return out;
  };
  const std::vector<double> kept = run(false), fresh = run(true);
  ASSERT_EQ(kept.size(), fresh.size());
  int differ = 0, fluctuated = 0;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    if (kept[k] != fresh[k]) ++differ;
    if (kept[k] != calls[k % std::size(calls)].mean) ++fluctuated;
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(fluctuated, static_cast<int>(kept.size()) / 2);
}

} // namespace
} // namespace voran
