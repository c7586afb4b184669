// The services of the low-energy resonance model: resonance masses, decays at rest, two-body
// final states with their momentum-transfer laws, the channel cross sections of the reaction
// tables and the nucleon-nucleon inelastic channels.
#include "hadronic/resonance_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "hadronic/hadron_nucleon.hpp"
#include "nuclear/pion_potential.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/cmpisg.hpp"
#include "records/part.hpp"
#include "records/resonance_model.hpp"
#include "records/rm64cm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/chi2.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// Expected bin weights of a density on [lo, hi] by Simpson's rule in each bin.
std::vector<double> bin_weights(const std::function<double(double)>& f, double lo, double hi,
                                int nbin) {
  std::vector<double> w(static_cast<std::size_t>(nbin));
  const int sub = 200;
  const double h = (hi - lo) / nbin / sub;
  for (int b = 0; b < nbin; ++b) {
    const double x0 = lo + (hi - lo) * b / nbin;
    double s = 0;
    for (int k = 0; k < sub; ++k) {
      const double a = x0 + k * h;
      s += (f(a) + 4 * f(a + h / 2) + f(a + h)) * h / 6;
    }
    w[static_cast<std::size_t>(b)] = s;
  }
  return w;
}

std::vector<double> histogram(const std::vector<double>& x, double lo, double hi, int nbin) {
  std::vector<double> c(static_cast<std::size_t>(nbin), 0.0);
  for (double v : x) {
    const int b = std::clamp(static_cast<int>((v - lo) / (hi - lo) * nbin), 0, nbin - 1);
    c[static_cast<std::size_t>(b)] += 1;
  }
  return c;
}

// 99.9% point of chi-square with 19 degrees of freedom.
constexpr double kChi2Limit19 = 43.8;

class ResonanceModel : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    // The model's particle table is the hadron table for -6..94, as its set-up copies it.
    for (int k = -6; k <= 94; ++k) {
      abltis.am(k) = part.am(k);
      abltis.ga(k) = part.ga(k);
      abltis.ich(k) = part.ich(k);
      abltis.ibar(k) = part.ibar(k);
    }
    fl64in(11, 0, 0, 0);
  }
  void TearDown() override {
    reset_particle_tables();
    test::TempDirTest::TearDown();
  }
  template <typename F>
  int stop_status(F f) {
    int status = -1;
    try {
      f();
    } catch (const rt::Stop& s) { status = s.status; }
    rt::close_all_units();
    return status;
  }
  test::Saved<Abltis> saved_ab_{abltis};
  test::Saved<Spltcm> saved_sp_{spltcm};
  test::Saved<Reac> saved_re_{reac};
  test::Saved<Redver> saved_rv_{redver};
  test::Saved<Cmpisg> saved_pi_{cmpisg};
};

// ---- Masses -------------------------------------------------------------------------------------

TEST_F(ResonanceModel, GaussianSmearingBins) {
  EXPECT_EQ(amga(0.0, 0.1), 0.0);
  EXPECT_EQ(amga(0.77, 0.0), 0.77);
  // 13 bins of width 2 * 2.8224 / 13 in units of sigma = ga / 2.352, shares 0.01 .. 0.17.
  const double am = 1.0, ga = 0.2, half = 2.8224 * ga / 2.352;
  const std::vector<double> share = {0.01,  0.015, 0.04,  0.075, 0.12,  0.155, 0.17,
                                     0.155, 0.12,  0.075, 0.04,  0.015, 0.01};
  std::vector<double> counts(13, 0.0);
  for (int k = 0; k < 50000; ++k) {
    const double m = amga(am, ga);
    ASSERT_GE(m, am - half - 1e-15);
    ASSERT_LE(m, am + half + 1e-15);
    counts[static_cast<std::size_t>(
        std::min(12, static_cast<int>((m - am + half) / (2 * half) * 13)))] += 1;
  }
  // 99.9% point of chi-square with 12 degrees of freedom is 32.9.
  EXPECT_LT(test::chi2(counts, share), 32.9);
}

TEST_F(ResonanceModel, TruncatedBreitWigner) {
  // m^2 = am^2 + am ga z with z Cauchy in [-iopt/2, min(iopt/2, (ammax^2/am - am)/ga)].
  const double am = 0.77, ga = 0.05;
  for (double ammax : {2.0, 0.7}) {
    SCOPED_TRACE(ammax);
    const double zh = std::min(10.0, (ammax * ammax / am - am) / ga);
    std::vector<double> z;
    for (int k = 0; k < 20000; ++k) {
      const double m = amganw(am, ga, 20, ammax);
      ASSERT_LE(m, std::min(ammax, std::sqrt(am * am + 10 * am * ga)) * (1 + 1e-14));
      z.push_back((m * m - am * am) / (am * ga));
    }
    EXPECT_LT(test::chi2(histogram(z, -10, zh, 20),
                         bin_weights([](double x) { return 1 / (1 + x * x); }, -10, zh, 20)),
              kChi2Limit19);
  }
  EXPECT_EQ(amganw(0.9, 0.0, 20, 0.5), 0.9);
}

// The density of the resonance mass m: Breit-Wigner of the actual width times the momentum of
// the two-body state it belongs to, in m^2.
double mass_density(double m, double bigm, double gam, double ecm, double amoth) {
  const double eo = ((ecm - m) * (ecm + m) + amoth * amoth) / (2 * ecm);
  const double ps = eo > amoth ? std::sqrt(eo * eo - amoth * amoth) : 0.0;
  const double d = m * m - bigm * bigm;
  return 2 * m * gam * bigm / ((gam * bigm) * (gam * bigm) + d * d) * ps;
}

TEST_F(ResonanceModel, DeltaMassFollowsItsWidthLaw) {
  const double amn = part.am(8), ampi = part.am(13), thr = amn + ampi;
  const double ecm = 2.4, amoth = part.am(1), mmax = ecm - amoth, bigm = 1.232;
  std::vector<double> ms;
  double gam = -7.0;
  for (int k = 0; k < 40000; ++k) {
    const double m = amdlta(1, bigm, mmax, ecm, amoth, gam);
    ASSERT_GE(m, thr);
    ASSERT_LE(m, mmax);
    ms.push_back(m);
  }
  EXPECT_LT(test::chi2(histogram(ms, thr, mmax, 20),
                       bin_weights(
                           [&](double m) {
                             const double t = (m - thr) * (m + thr) / (2 * amn);
                             const double q =
                                 amn * std::sqrt(std::max(0.0, (2 * ampi + t) * t)) / m;
                             return mass_density(m, bigm, fgamgn(q), ecm, amoth);
                           },
                           thr, mmax, 20)),
            kChi2Limit19);
  // At or below the threshold: the threshold, and the width untouched.
  gam = -7.0;
  EXPECT_EQ(amdlta(0, bigm, part.am(1) + part.am(14), ecm, amoth, gam), part.am(1) + part.am(14));
  EXPECT_EQ(gam, -7.0);
  // An unknown charge stops the run.
  EXPECT_NE(stop_status([&] { amdlta(3, bigm, mmax, ecm, amoth, gam); }), 0);
  EXPECT_NE(slurp("fort.11").find(" STOP:AMDLTA-UNKNOWN-DELTA"), std::string::npos);
}

TEST_F(ResonanceModel, OtherResonancesStayInTheirRange) {
  struct Case {
    const char* what;
    int ich, ibar, js;
    double m, g, thr;
  };
  const double mn = part.am(8), mp = part.am(1), mpi = part.am(13), mpi0 = part.am(23);
  const Case cases[] = {
      {"N(1520)+ above 1.3: N pi pi0 threshold", 1, 1, 3, 1.52, 0.115, mn + mpi + mpi0},
      {"N(1440)0", 0, 1, 1, 1.44, 0.35, mp + part.am(14) + mpi0},
      {"anti-Delta--", -2, -1, 3, 1.232, 0.117, part.am(2) + part.am(14)},
      {"rho+", 1, 0, 1, 0.775, 0.149, mpi + mpi0},
      {"omega", 0, 0, 1, 0.783, 0.0085, mpi + part.am(14)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (double ecm : {c.thr + 0.99, 2.5, 4.0}) {
      const double mmax = ecm - 0.93827231;
      for (int k = 0; k < 2000; ++k) {
        double gam = -1;
        const double m = amrsnc(c.ich, c.ibar, 0, c.js, c.m, c.g, mmax, ecm, 0.93827231, gam);
        ASSERT_GE(m, c.thr * (1 - 1e-15));
        ASSERT_LE(m, mmax * (1 + 1e-15));
        ASSERT_GT(gam, 0);
      }
    }
  }
  // The rho+ between threshold and limit: Breit-Wigner with the p-wave width
  // Gamma0 (q/q0)^3 (M/m) (q0^2 + 0.3)/(q^2 + 0.3), times the momentum of its two-body state.
  {
    const double bigm = 0.775, g0 = 0.149, ecm = 2.2, amoth = 0.93827231, mmax = ecm - amoth;
    const double thr = mpi + mpi0;
    auto q = [&](double m) {
      const double t = (m - thr) * (m + thr) / (2 * mpi);
      return mpi * std::sqrt(std::max(0.0, (2 * mpi0 + t) * t)) / m;
    };
    const double q0 = q(bigm);
    std::vector<double> ms;
    for (int k = 0; k < 30000; ++k) {
      double gam = 0;
      ms.push_back(amrsnc(1, 0, 1, 1, bigm, g0, mmax, ecm, amoth, gam));
    }
    auto dens = [&](double m) {
      const double r = q(m) / q0;
      const double g = g0 * r * r * r * (bigm / m) * (q0 * q0 + 0.3) / (q(m) * q(m) + 0.3);
      return mass_density(m, bigm, g, ecm, amoth);
    };
    EXPECT_LT(test::chi2(histogram(ms, thr, mmax, 20), bin_weights(dens, thr, mmax, 20)),
              kChi2Limit19);
  }
  // No width: the nominal mass and width 0; no room above the threshold: the threshold.
  double gam = 3;
  EXPECT_EQ(amrsnc(1, 1, 0, 3, 1.52, 0.0, 2.0, 3.0, 1.0, gam), 1.52);
  EXPECT_EQ(gam, 0.0);
  gam = 3;
  EXPECT_EQ(amrsnc(1, 0, 0, 1, 0.775, 0.149, 0.2, 1.2, 1.0, gam), mpi + mpi0);
  EXPECT_EQ(gam, 3.0);
  // A charge its baryon number cannot have.
  for (auto [ib, text] : {std::pair{1, " STOP:AMRSNC-UNKNOWN-BAR-RSNC"},
                          {-1, " STOP:AMRSNC-UNKNOWN-ABAR-RSNC"},
                          {0, " STOP:AMRSNC-UNKNOWN-MES-RSNC"}}) {
    EXPECT_NE(stop_status([&, ib = ib] { amrsnc(3, ib, 0, 1, 1.5, 0.1, 2.0, 3.0, 1.0, gam); }), 0);
    EXPECT_NE(slurp("fort.11").find(text), std::string::npos);
  }
}

TEST_F(ResonanceModel, DecayPairsSetTheThresholds) {
  // With no room above the threshold the samplers return it: the masses of the decay pair by
  // baryon number and charge (a nominal mass below 1.3 adds no neutral pion).
  struct Case {
    int ibar, ich, nucleon, pion;
  };
  const Case cases[] = {{1, 2, 1, 13},   {1, 1, 8, 13},   {1, 0, 1, 14},  {1, -1, 8, 14},
                        {-1, -2, 2, 14}, {-1, -1, 9, 14}, {-1, 0, 2, 13}, {-1, 1, 9, 13},
                        {0, 1, 13, 23},  {0, -1, 14, 23}, {0, 0, 13, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ibar) + " " + std::to_string(c.ich));
    const double thr = part.am(c.nucleon) + part.am(c.pion);
    double gam = 0;
    EXPECT_EQ(amrsnc(c.ich, c.ibar, 0, 1, 1.2, 0.1, 0.0, 3.0, 1.0, gam), thr);
    if (c.ibar == 1) { EXPECT_EQ(amdlta(c.ich, 1.232, 0.0, 3.0, 1.0, gam), thr); }
  }
}

TEST_F(ResonanceModel, InitialTables) {
  // Reaction numbers, offsets and the slope tables as the model starts with them.
  EXPECT_EQ(reac.nure(13, 1), 1);
  EXPECT_EQ(reac.nure(25, 1), 16);
  EXPECT_EQ(reac.nure(24, 2), 15);
  EXPECT_EQ(reac.nure(9, 2), 12);
  EXPECT_EQ(reac.nure(30, 1), 0);
  EXPECT_EQ(redver.ikii(17), 268);
  EXPECT_EQ(redver.ieii(17), 296);
  EXPECT_EQ(redver.ieii(9), 160);
  for (int k = 1; k <= 25; ++k) {
    EXPECT_NEAR(slhdcm.smashd(k), 0.75 + 0.05 * k, 1e-15);
    if (k > 1) {
      EXPECT_LE(slhdcm.bbmhad(k), slhdcm.bbmhad(k - 1));
      EXPECT_LE(slhdcm.bbbhad(k), slhdcm.bbbhad(k - 1));
    }
  }
  EXPECT_EQ(slhdcm.bbmhad(8), 10.85);
  EXPECT_EQ(slhdcm.bbbhad(7), 15.0);
  EXPECT_EQ(slhdcm.bbbhad(8), 14.2);
  EXPECT_EQ(slhdcm.bbbhad(20), 4.5);
  EXPECT_EQ(slhdcm.bbbhad(21), 4.0);
}

TEST_F(ResonanceModel, SpinAndIsospinTable) {
  struct Case {
    int idx, js, it;
  };
  const Case cases[] = {{1, 1, 1},   {8, 1, 1},   {23, 0, 1},    {31, 0, 0},    {33, 1, 1},
                        {35, 1, 0},  {53, 3, 3},  {60, 3, 3},    {61, 1, 1},    {64, 3, 1},
                        {66, 3, 1},  {67, 3, 3},  {74, 3, 3},    {75, 3, 1},    {77, -1, -1},
                        {79, 0, 1},  {104, 1, 1}, {106, -1, -1}, {107, -1, -1}, {110, 1, 1},
                        {112, 0, 0}, {0, -1, -1}, {2, -1, -1}};
  for (const Case& c : cases) {
    int js = 99, it = 99;
    rsprpr(c.idx, js, it);
    EXPECT_EQ(js, c.js) << c.idx;
    EXPECT_EQ(it, c.it) << c.idx;
  }
}

// ---- Decays at rest -----------------------------------------------------------------------------

TEST_F(ResonanceModel, TwoBodyDecays) {
  const double am1 = part.am(1), am2 = part.am(13);
  double e1, e2, p1 = -1, p2 = -1, c1, f1, s1, c2, f2, s2;
  bool fail = true;
  // exactly at threshold: zero momenta, no failure
  cms2dc(am1 + am2, e1, e2, p1, p2, c1, f1, s1, c2, f2, s2, am1, am2, fail);
  EXPECT_FALSE(fail);
  EXPECT_EQ(p1, 0.0);
  EXPECT_EQ(p2, 0.0);
  EXPECT_NEAR(e1, am1, 1e-15);
  // below: failure, the momenta untouched
  p1 = -1;
  cms2dc(am1 + am2 - 1e-6, e1, e2, p1, p2, c1, f1, s1, c2, f2, s2, am1, am2, fail);
  EXPECT_TRUE(fail);
  EXPECT_EQ(p1, -1.0);
  // above: back to back, energies adding up, isotropic cosine
  std::vector<double> cs;
  for (int k = 0; k < 20000; ++k) {
    cms2dc(1.5, e1, e2, p1, p2, c1, f1, s1, c2, f2, s2, am1, am2, fail);
    ASSERT_FALSE(fail);
    ASSERT_NEAR(e1 + e2, 1.5, 1e-15);
    ASSERT_NEAR(std::sqrt(e1 * e1 - am1 * am1), p1, 1e-14);
    ASSERT_EQ(c2, -c1);
    ASSERT_EQ(f2, -f1);
    ASSERT_EQ(s2, -s1);
    ASSERT_NEAR(f1 * f1 + s1 * s1, 1.0, 1e-14);
    cs.push_back(c1);
  }
  EXPECT_LT(test::chi2(histogram(cs, -1, 1, 20), std::vector<double>(20, 1.0)), kChi2Limit19);
  // The Delta decay: the same kinematics, two deviates after the azimuth whatever the masses;
  // below threshold the momentum comes from the magnitude of its square.
  for (double umo : {1.5, am1 + am2 - 0.01}) {
    fl64in(3, 0, 0, 0);
    double sf, cf;
    sfecfe(sf, cf);
    const int after_azimuth = rm64cm.ntot;
    fl64in(3, 0, 0, 0);
    deldcy(umo, e1, e2, p1, p2, c1, f1, s1, c2, f2, s2, am1, am2, 0.3, fail);
    EXPECT_EQ(rm64cm.ntot, after_azimuth + 2);
    EXPECT_EQ(fail, umo < am1 + am2);
    EXPECT_NEAR(p1 * p1, std::abs((e1 - am1) * (e1 + am1)), 1e-14);
    EXPECT_EQ(s1, sf);
    EXPECT_EQ(f1, cf);
  }
}

TEST_F(ResonanceModel, ThreeBodyDecay) {
  const double m1 = part.am(1), m2 = part.am(13), m3 = part.am(23);
  double e[3], p[3], cd[3], sd[3], cf[3], sf[3];
  bool fail = false;
  p[0] = -5;
  cms3dc(m1 + m2 + m3, e[0], e[1], e[2], p[0], p[1], p[2], cd[0], sd[0], cf[0], sf[0], cd[1], sd[1],
         cf[1], sf[1], cd[2], sd[2], cf[2], sf[2], m1, m2, m3, fail);
  EXPECT_TRUE(fail);
  EXPECT_EQ(p[0], -5.0);
  for (int k = 0; k < 2000; ++k) {
    cms3dc(1.6, e[0], e[1], e[2], p[0], p[1], p[2], cd[0], sd[0], cf[0], sf[0], cd[1], sd[1], cf[1],
           sf[1], cd[2], sd[2], cf[2], sf[2], m1, m2, m3, fail);
    ASSERT_FALSE(fail);
    ASSERT_NEAR(e[0] + e[1] + e[2], 1.6, 1e-13);
    double px = 0, py = 0, pz = 0;
    for (int j = 0; j < 3; ++j) {
      ASSERT_NEAR(cd[j] * cd[j] + sd[j] * sd[j], 1.0, 1e-12);
      px += p[j] * sd[j] * cf[j];
      py += p[j] * sd[j] * sf[j];
      pz += p[j] * cd[j];
    }
    ASSERT_NEAR(px, 0, 1e-12);
    ASSERT_NEAR(py, 0, 1e-12);
    ASSERT_NEAR(pz, 0, 1e-12);
  }
}

// ---- Momentum transfer --------------------------------------------------------------------------

struct Kin {
  double pn, en, p1, e1, tmax, tmin;
};

// Centre-of-mass kinematics of n + target -> (m1) + (m2) at energy w.
Kin kinematics(double w, double ma, double mt, double m1, double m2) {
  Kin k;
  k.en = (w * w + ma * ma - mt * mt) / (2 * w);
  k.pn = std::sqrt(k.en * k.en - ma * ma);
  k.e1 = (w * w + m1 * m1 - m2 * m2) / (2 * w);
  k.p1 = std::sqrt(k.e1 * k.e1 - m1 * m1);
  k.tmax = ma * ma + m1 * m1 - 2 * (k.en * k.e1 - k.pn * k.p1);
  k.tmin = ma * ma + m1 * m1 - 2 * (k.en * k.e1 + k.pn * k.p1);
  return k;
}

TEST_F(ResonanceModel, GenericSlopesByResonanceMass) {
  // K+ p -> resonance + partner: isotropic with probability 0.2, else exp(b (t - tmax)) in
  // [tmin, tmax] with b from the table by the resonance's mass bin (below 0.80 bin 1, above
  // 2.00 bin 25) and its baryon number.
  struct Case {
    const char* what;
    int i, ii;
    double am1, b;
  };
  const Case cases[] = {
      {"meson below 0.80", 33, 1, 0.70, 15.6}, {"baryon below 0.80", 54, 15, 0.70, 15.0},
      {"meson above 2.00", 33, 1, 2.10, 5.1},  {"baryon above 2.00", 54, 15, 2.10, 4.0},
      {"meson in bin 9", 33, 1, 1.2001, 10.0}, {"baryon second, heavier", 15, 54, 0.4, 15.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double am2 = c.i == 15 ? 1.12 : abltis.am(c.ii);
    const double am1 = c.i == 15 ? abltis.am(15) : c.am1;
    const double w = am1 + am2 + 0.4;
    const Kin k = kinematics(w, abltis.am(15), abltis.am(1), am1, am2);
    std::vector<double> ts;
    for (int n = 0; n < 30000; ++n) {
      double t = 0, c1 = 0;
      tsampl(t, c1, k.pn, k.p1, k.en, k.e1, c.i, c.ii, 15, 1, am1, am2, false);
      ASSERT_LE(t, k.tmax + 1e-12);
      ASSERT_GE(t, k.tmin - 1e-12);
      ASSERT_NEAR(t, k.tmax - 2 * k.pn * k.p1 * (1 - c1), 1e-12);
      ts.push_back(t);
    }
    const double b = c.b, tmax = k.tmax, tmin = k.tmin;
    const double norm = (1 - std::exp(-b * (tmax - tmin))) / b;
    auto dens = [&](double t) {
      return 0.2 / (tmax - tmin) + 0.8 * std::exp(b * (t - tmax)) / norm;
    };
    EXPECT_LT(test::chi2(histogram(ts, tmin, tmax, 20), bin_weights(dens, tmin, tmax, 20)),
              kChi2Limit19);
  }
}

TEST_F(ResonanceModel, NucleonDeltaSlopeAndSymmetrisation) {
  // p p -> n Delta++: always exponential, slope from the lab momentum.
  const double mp = abltis.am(1), mn = abltis.am(8), md = 1.232, w = 2.6;
  const Kin k = kinematics(w, mp, mp, mn, md);
  const double plab =
      (std::sqrt(mn * mn + k.p1 * k.p1) + std::sqrt(md * md + k.p1 * k.p1)) * k.pn / mp;
  const double b = plab < 1.4 ? 5.287 / (1 + std::exp(1.3 - plab)) : 4.567 + 0.706 * (plab - 1.4);
  for (bool sym : {false, true}) {
    SCOPED_TRACE(sym);
    std::vector<double> cs;
    for (int n = 0; n < 30000; ++n) {
      double t = 0, c1 = 0;
      tsampl(t, c1, k.pn, k.p1, k.en, k.e1, 8, 53, 1, 1, mn, md, sym);
      ASSERT_NEAR(t, k.tmax - 2 * k.pn * k.p1 * (1 - c1), 1e-11);
      cs.push_back(c1);
    }
    const double a = 2 * k.pn * k.p1 * b;
    auto dens = [&](double c) {
      const double f = std::exp(a * (c - 1));
      return sym ? 0.5 * (f + std::exp(a * (-c - 1))) : f;
    };
    EXPECT_LT(test::chi2(histogram(cs, -1, 1, 20), bin_weights(dens, -1, 1, 20)), kChi2Limit19);
  }
}

TEST_F(ResonanceModel, NucleonNucleonToOtherResonances) {
  // p p -> p N(1440)+: with probability 1/2 the Legendre series 1/2 + rho P2 (rho = 0.4/0.46
  // above a nucleon-Delta energy of 2.4 GeV), otherwise exp(b (t - tmax)) with the slope of
  // the nucleon-Delta energy, capped at 15.
  const double mp = abltis.am(1), m2 = 1.44, w = 3.2;
  const Kin k = kinematics(w, mp, mp, mp, m2);
  const double sq = std::sqrt(mp * mp + k.p1 * k.p1) + std::sqrt(1.232 * 1.232 + k.p1 * k.p1);
  ASSERT_GT(sq, 2.4);
  const double s = sq * sq, rho = 0.4 / 0.46;
  const double h = std::pow(3.65 * (sq - mp - abltis.am(53)), 6);
  const double wgt = std::exp(-(s - 4) * (s - 4) * 0.08);
  const double sl = std::log(s * s / 100 + 1) * (14.74230509872966 * wgt + 0.35) +
                    9.611809565095832 * std::pow(1 - wgt, 1.5);
  const double b = std::min(15.0, h * sl / (h + 1) * k.p1 / k.pn);
  std::vector<double> cs;
  for (int n = 0; n < 40000; ++n) {
    double t = 0, c1 = 0;
    tsampl(t, c1, k.pn, k.p1, k.en, k.e1, 1, 61, 1, 1, mp, m2, false);
    ASSERT_NEAR(t, k.tmax - 2 * k.pn * k.p1 * (1 - c1), 1e-11);
    cs.push_back(c1);
  }
  const double a = 2 * k.pn * k.p1 * b;
  auto dens = [&](double c) {
    const double leg = 0.5 + rho * (1.5 * c * c - 0.5);
    return 0.5 * leg + 0.5 * a * std::exp(a * (c - 1)) / (1 - std::exp(-2 * a));
  };
  EXPECT_LT(test::chi2(histogram(cs, -1, 1, 20), bin_weights(dens, -1, 1, 20)), kChi2Limit19);
}

TEST_F(ResonanceModel, IdenticalNucleonsLeaveProductOneForward) {
  // p p -> p p: product 1 always forward, -t and u of the returned assignment as sampled.
  const double mp = abltis.am(1), w = 2.5;
  const Kin k = kinematics(w, mp, mp, mp, mp);
  for (int n = 0; n < 5000; ++n) {
    int it1 = 1, it2 = 1;
    double am1 = mp, am2 = mp;
    double e1, e2, p1, p2, c1, c2, f1, f2, s1, s2, qq, uu;
    twopar(e1, e2, p1, p2, c1, c2, f1, f2, s1, s2, qq, uu, it1, it2, w, k.en, k.pn, 1, 1, am1, am2,
           false);
    ASSERT_GE(c1, 0.0);
    ASSERT_EQ(c2, -c1);
    ASSERT_NEAR(e1 + e2, w, 1e-14);
    ASSERT_NEAR(-qq + uu + w * w, 4 * mp * mp, 1e-12);
    ASSERT_NEAR(qq, -(k.tmax - 2 * k.pn * p1 * (1 - c1)), 1e-11);
  }
  // p p -> n Delta++: a backward neutron is exchanged with the Delta, which then moves
  // forward; its mass travels with it.  p n -> n Delta+ is never exchanged.
  const double md = 1.232;
  for (int itta : {1, 8}) {
    SCOPED_TRACE(itta);
    const Kin kk = kinematics(w, mp, abltis.am(itta), abltis.am(8), md);
    int exchanged = 0, backward = 0;
    for (int n = 0; n < 5000; ++n) {
      int it1 = 8, it2 = itta == 1 ? 53 : 54;
      double am1 = abltis.am(8), am2 = md;
      double e1, e2, p1, p2, c1, c2, f1, f2, s1, s2, qq, uu;
      twopar(e1, e2, p1, p2, c1, c2, f1, f2, s1, s2, qq, uu, it1, it2, w, kk.en, kk.pn, 1, itta,
             am1, am2, true);
      if (c1 < 0) ++backward;
      if (it1 != 8) {
        ++exchanged;
        ASSERT_EQ(am1, md);
        ASSERT_EQ(it2, 8);
        ASSERT_GE(c1, 0.0);
        ASSERT_NEAR(e1, (w * w + md * md - am2 * am2) / (2 * w), 1e-12);
      }
    }
    if (itta == 1) {
      EXPECT_GT(exchanged, 1000);
      EXPECT_EQ(backward, 0);
    } else {
      EXPECT_EQ(exchanged, 0);
      EXPECT_GT(backward, 1000);
    }
  }
  // At threshold: products at rest with their masses, no transfer written.
  int it1 = 1, it2 = 13;
  double am1 = 1.2, am2 = 0.3, qq = 7, uu = 8;
  double e1, e2, p1, p2, c1, c2, f1, f2, s1, s2;
  twopar(e1, e2, p1, p2, c1, c2, f1, f2, s1, s2, qq, uu, it1, it2, 1.5, 1.0, 0.1, 1, 1, am1, am2,
         false);
  EXPECT_EQ(p1, 0.0);
  EXPECT_EQ(e1, 1.2);
  EXPECT_EQ(e2, 0.3);
  EXPECT_EQ(qq, 7.0);
  EXPECT_EQ(uu, 8.0);
  EXPECT_EQ(c2, -c1);
}

TEST_F(ResonanceModel, PionNucleonUsesThePionTables) {
  shxini(1);
  pisgrd();
  // pi- p -> pi0 n is charge exchange: the angle pinccs gives for target -1.
  const double mpi = abltis.am(14), mp = abltis.am(1), w = 1.4;
  const Kin k = kinematics(w, mpi, mp, abltis.am(23), abltis.am(8));
  const double et = std::sqrt(mp * mp + k.pn * k.pn), pla = (et + k.en) * k.pn / mp;
  ASSERT_LT(pla, 1.3 * cmpisg.pmxpis);
  for (auto [i, ii, ktarg] : {std::array{23, 8, -1}, {14, 1, 1}}) {
    SCOPED_TRACE(ktarg);
    const Kin kk = kinematics(w, mpi, mp, abltis.am(i), abltis.am(ii));
    fl64in(5, 0, 0, 0);
    double t = 0, c1 = 0;
    tsampl(t, c1, kk.pn, kk.p1, kk.en, kk.e1, i, ii, 14, 1, abltis.am(i), abltis.am(ii), false);
    fl64in(5, 0, 0, 0);
    flrndm(); // the deviate every call draws first
    cmpisg.prrsdl = -1;
    double omc = 0;
    const double c = pinccs(14, ktarg, pla, std::log(pla), omc);
    EXPECT_EQ(c1, c);
    EXPECT_EQ(cmpisg.prrsdl, -1.0);
  }
}

TEST_F(ResonanceModel, NucleonNucleonStops) {
  double t, c;
  EXPECT_NE(stop_status([&] { tsampl(t, c, 1, 1, 2, 2, 8, 8, 1, 1, 0.94, 0.94, false); }), 0);
  EXPECT_NE(slurp("fort.11").find(" STOP:TSAMPL-NN-ELA-N.NE.I.AND.N.NE.II"), std::string::npos);
  // n p -> d pi0 through the absorption law; a non-pion product stops in it.
  const double mp = abltis.am(1), md = abltis.am(-3);
  const Kin k = kinematics(2.3, abltis.am(8), mp, abltis.am(23), md);
  tsampl(t, c, k.pn, k.p1, k.en, k.e1, 23, -3, 8, 1, abltis.am(23), md, false);
  EXPECT_NEAR(t, k.tmax - 2 * k.pn * k.p1 * (1 - c), 1e-12);
  EXPECT_NE(stop_status([&] { cstabs(15, 8, 1, 1, 2.5, md); }), 0);
  EXPECT_NE(slurp("fort.11").find("STOP:CSTABS-UNKNOWN-PARTICLE"), std::string::npos);
}

// ---- Channel cross sections -----------------------------------------------------------------

TEST_F(ResonanceModel, ReactionGridAndInterpolation) {
  // Reaction 1 (pi+ p): 21 grid points from rest, an elastic channel and a formation channel
  // of the Delta++ decaying into p pi+.
  Reac& rc = reac;
  Redver& rv = redver;
  ASSERT_EQ(rc.nure(13, 1), 1);
  ASSERT_EQ(rv.ieii(2), 21);
  for (int ie = 1; ie <= 21; ++ie) {
    rc.plabf(ie) = 0.1 * (ie - 1);
    rc.siin(ie) = ie <= 3 ? 0.0 : 10.0 + ie;
  }
  rc.nrk(1, 1) = 13, rc.nrk(2, 1) = 1;
  rc.nrk(1, 2) = 53, rc.nrk(2, 2) = 0;
  rc.nrk(1, 3) = 58, rc.nrk(2, 3) = 0; // no decay channel
  abltis.k1(53) = 5, abltis.k2(53) = 5;
  spltcm.nzk(5, 1) = 1, spltcm.nzk(5, 2) = 13, spltcm.nzk(5, 3) = 0;
  abltis.k1(58) = 1, abltis.k2(58) = 0;
  const double mpi = abltis.am(13), mp = abltis.am(1);
  rv.thresh(1) = mpi + mp;
  calumv(13, 1);
  EXPECT_NEAR(rc.umo(1), mpi + mp, 1e-15);
  EXPECT_NEAR(rc.umo(11), std::sqrt(mpi * mpi + mp * mp + 2 * mp * std::sqrt(mpi * mpi + 1.0)),
              1e-14);
  EXPECT_EQ(rv.thresh(2), std::max(mp + mpi, abltis.am(53) - 5 * abltis.ga(53)));
  EXPECT_EQ(rv.thresh(3), std::max(5.0, abltis.am(58) - 5 * abltis.ga(58)));
  EXPECT_EQ(iefun(0.0, 1), 2);
  EXPECT_EQ(iefun(0.25, 1), 4);
  EXPECT_EQ(iefun(99.0, 1), 21);
  EXPECT_EQ(iefun(-rc.umo(7), 1), 7);
  int ie = 0;
  double amt, amn, sq, si;
  // inside the grid: linear in the centre-of-mass energy
  sigint(1, 0.55, 13, ie, amt, amn, sq, si, 1);
  EXPECT_EQ(ie, 7);
  EXPECT_EQ(amt, mp);
  EXPECT_NEAR(si,
              rc.siin(7) - (rc.siin(7) - rc.siin(6)) * (rc.umo(7) - sq) / (rc.umo(7) - rc.umo(6)),
              1e-12);
  EXPECT_GT(si, rc.siin(6));
  EXPECT_LT(si, rc.siin(7));
  // beyond the last point: the last value
  sigint(1, 5.0, 13, ie, amt, amn, sq, si, 1);
  EXPECT_EQ(si, rc.siin(21));
  // elastic threshold above the energy: 5e-16, the outputs still set
  rv.thresh(1) = 1.5;
  sigint(1, 0.15, 13, ie, amt, amn, sq, si, 1);
  EXPECT_EQ(si, 5e-16);
  EXPECT_GT(sq, mp + mpi);
  EXPECT_EQ(amn, mpi);
  // never below 5e-16 next to the threshold
  rv.thresh(1) = mpi + mp;
  sigint(1, 0.01, 13, ie, amt, amn, sq, si, 1);
  EXPECT_EQ(si, 5e-16);
}

TEST_F(ResonanceModel, AntiprotonAtRestHasEnergyAboveTheMasses) {
  Reac& rc = reac;
  const int ire = rc.nure(2, 1);
  ASSERT_EQ(ire, 12);
  for (int ie = redver.ieii(ire) + 1; ie <= redver.ieii(ire + 1); ++ie) {
    rc.plabf(ie) = 0.2 * (ie - redver.ieii(ire) - 1);
    rc.siin(ie) = 100.0;
  }
  redver.thresh(redver.ikii(ire) + 1) = 0.0;
  calumv(2, 1);
  int ie;
  double amt, amn, sq, si;
  sigint(ire, 0.0, 2, ie, amt, amn, sq, si, 1);
  EXPECT_GT(sq, amt + amn);
  EXPECT_EQ(ie, redver.ieii(ire) + 2);
}

TEST_F(ResonanceModel, NucleonNucleonChannels) {
  // p p -> d pi+ closed at 0.28 (fit threshold 0.287371), open just above.
  EXPECT_EQ(fnnine(0.28, 1, 1, 3, false), 0.0);
  EXPECT_GT(fnnine(0.2875, 1, 1, 3, false), 0.0);
  // n n -> d pi- through isospin symmetry opens near 0.2818: the proton-proton equivalent
  // energy of a neutron pair exceeds its own.
  const double mp = 0.93827231, mn = 0.93956563;
  const double e0 = (2 * mp * 0.287371 - 4 * mn * mn + 4 * mp * mp) / (2 * mn);
  EXPECT_NEAR(e0, 0.2818, 2e-4);
  EXPECT_EQ(fnnine(e0 - 1e-6, 2, 2, 3, false), 0.0);
  EXPECT_GT(fnnine(e0 + 1e-4, 2, 2, 3, false), 0.0);
  // p p -> p Lambda K+ is 0 up to 2 GeV.
  EXPECT_EQ(fnnine(1.9, 1, 1, 12, false), 0.0);
  EXPECT_GT(fnnine(2.5, 1, 1, 12, false), 0.0);
  // p p -> d pi+ pi+ pi-: x e^(-x/2) (a0 + a1 (3 - x)), squared, x = ln(E / 0.9284).
  for (double e : {1.2, 2.0, 5.0}) {
    const double x = std::log(e / 0.9284);
    const double f = x * std::exp(-x / 2) * (-0.42278 + 0.4163 * (3 - x));
    EXPECT_NEAR(fnnine(e, 1, 1, 6, false), f * f, 1e-12 * (1 + f * f)) << e;
  }
  // n p -> d pi0, scale 10: the same for either nucleon as projectile.
  EXPECT_EQ(fnnine(0.6, 2, 1, 10, false), fnnine(0.6, 1, 2, 10, false));
  // n p -> n p pi0 reduced by the difference of the two np tabulations.
  EXPECT_NEAR(fnnine(1.0, 2, 1, 1, true), fnnine(1.0, 2, 1, 1, false) - snpidf(1.0), 1e-12);
  // Every channel is closed at its fit threshold and open just above it.
  struct Chan {
    int ip, it, ir;
    double eth;
  };
  const Chan chans[] = {
      {1, 1, 1, 0.27963}, {1, 1, 2, 0.29231},  {1, 1, 3, 0.287371}, {1, 1, 4, 0.5998},
      {1, 1, 5, 0.75},    {1, 1, 6, 0.9284},   {1, 1, 7, 0.91958},  {1, 1, 8, 0.93402},
      {1, 1, 9, 0.9},     {1, 1, 10, 0.60578}, {1, 1, 11, 0.8},     {1, 1, 12, 2.0},
      {2, 1, 1, 0.2798},  {2, 1, 2, 0.2869},   {2, 1, 3, 0.6002},   {2, 1, 4, 0.5866},
      {2, 1, 5, 0.5949},  {2, 1, 6, 0.2869},   {2, 1, 7, 1.2834},   {2, 1, 8, 0.9202},
      {2, 1, 9, 0.9282},  {2, 1, 10, 0.275073}};
  for (const Chan& c : chans) {
    SCOPED_TRACE(std::to_string(c.ip) + " " + std::to_string(c.ir));
    EXPECT_EQ(fnnine(c.eth, c.ip, c.it, c.ir, false), 0.0);
    EXPECT_GT(fnnine(c.eth * 1.01, c.ip, c.it, c.ir, false), 0.0);
  }
  // Invalid channels stop the run.
  for (auto [ip, it, ir] : {std::array{2, 1, 11}, {1, 1, 13}, {1, 1, 0}}) {
    EXPECT_NE(stop_status([&, ip = ip, it = it, ir = ir] { fnnine(1.0, ip, it, ir, false); }), 0);
    EXPECT_NE(slurp("fort.11").find(" STOP:FNNINE-INVALID-IR"), std::string::npos);
  }
}

} // namespace
} // namespace voran
