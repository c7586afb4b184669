// Sampled ionisation losses of hadrons and ions over a sub-step: what comes back unchanged,
// the low-velocity branch of whole ionisation potentials, the path taken (all-discrete or
// cumulants), the mean of many samples against the mean passed in, the charge-state
// fluctuation of ions, and the explicit points of a material that asks for them.
#include "dedx/ionisation_fluctuations.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <vector>

#include "dedx/mott.hpp"
#include "dedx/stopping_support.hpp"
#include "numerics/random.hpp"
#include "numerics/variates.hpp"
#include "records/alldlt.hpp"
#include "records/eleinp.hpp"
#include "records/mttbjk.hpp"
#include "records/rm64cm.hpp"
#include "records/rtflgs.hpp"
#include "records/wydmat.hpp"
#include "records/wydthr.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

constexpr double kMe = 0.00051099906;

class FluctuationTest : public test::StoppingTest {
protected:
  static constexpr int kArgon = 35;
  test::Saved<Alldlt> s20{alldlt};
  test::Saved<Rtflgs> s21{rtflgs};

  test::Saved<Qvzcmp> s22{qvzcmp};

  void SetUp() override {
    StoppingTest::SetUp();
    element(kArgon, 18, 39.948, 1.662e-3);
    dpdxcm.avionp(kArgon) = 188.0;
    dpdxcm.gaspfl(kArgon) = 1;
    for (int m : {kAl, kArgon}) {
      dpdxcm.t0dpdx(m) = 1e30;
      dpdxcm.maltmt(m) = 0;
      dpdxcm.msdpdx(m) = 0;
      qvzcmp.jchvru(m) = 0;
    }
    alldlt = Alldlt{};
    dedxfl_reset();
    fl64in(4711, 0, 0, 0);
  }
  // Kinetic energy and the mean restricted loss (Bethe, no density effect) of code ij over dx.
  static double bethe(int ij, double t, int m, double dx) {
    const double am = paprop.am(ij), e = am + t, p2 = (2 * am + t) * t;
    const double b2 = p2 / (e * e), g2 = e * e / (am * am);
    const double tmax = 2 * p2 / (am * am / kMe + 2 * e + kMe);
    const double z = paprop.ichrge(ij);
    const double ip = 1e-9 * dpdxcm.avionp(m);
    const double d0 = dpdxcm.d0dpdx(m) * qvzmat.rho(m) * z * z / b2;
    return d0 * (std::log(2 * kMe * b2 * g2 * tmax / (ip * ip)) - 2 * b2) * dx;
  }
  static long drawn() { return rm64cm.ntot + 1000000000L * rm64cm.ntot2; }
};

// The Moller cross section of an electron of kinetic energy T transferring t = eps T to an
// atomic electron is proportional to 1/eps^2 [1 + (eps/(1 - eps))^2 + ((gamma - 1)/gamma)^2 eps^2
// - (2 gamma - 1)/gamma^2 eps/(1 - eps)]; the sampler's shape factor, written in t, is the bracket
// to the roundings, from soft transfers up to the largest, T/2, at energies from 10 keV to 1 GeV.
TEST(MollerShape, FollowsTheMollerCrossSection) {
  const double me = 0.51099906; // MeV
  for (double tkin : {0.01, 0.1, 0.3, 1.0, 10.0, 1000.0}) {
    const double gamma = 1 + tkin / me, etot = tkin + me;
    const double g1 = (2 * gamma - 1) / (gamma * gamma), g2 = (1 - 1 / gamma) * (1 - 1 / gamma);
    for (double eps : {1e-6, 1e-3, 0.05, 0.2, 0.37, 0.5}) {
      const double r = eps / (1 - eps);
      const double want = 1 + r * r + g2 * eps * eps - g1 * r;
      EXPECT_NEAR(moller_shape(eps * tkin, tkin, etot, g1), want, 1e-13 * want)
          << "T = " << tkin << " MeV, eps = " << eps;
    }
  }
}

TEST_F(FluctuationTest, LargeOrSlowLossesComeBackUnchanged) {
  // A mean loss above a third of the kinetic energy: unchanged, no random number drawn.
  bool ldextr = true;
  double de = 0.35;
  const long n0 = drawn();
  dedxfl(1, 1.0, 1.0, de, 1.0, kAl, 1, 2, 2, ldextr);
  EXPECT_EQ(de, 0.35);
  EXPECT_FALSE(ldextr);
  EXPECT_EQ(drawn(), n0);
  // Below five ionisation potentials (and no close collisions): unchanged.
  const double ip = 166e-9;
  de = 0.5 * ip;
  dedxfl(1, 1.0, 4 * ip, de, 1e-6, kAl, 1, 2, 2, ldextr);
  EXPECT_EQ(de, 0.5 * ip);
  // Between 5 and 20 I: a whole number of ionisation potentials; a loss that reaches the
  // kinetic energy returns exactly the kinetic energy and stops the particle.
  int stops = 0;
  for (int i = 0; i < 3000; ++i) {
    de = 2 * ip;
    dedxfl(1, 1.0, 6 * ip, de, 1e-6, kAl, 1, 2, 2, ldextr);
    const double n = de / ip;
    if (ldextr) {
      ++stops;
      EXPECT_EQ(de, 6 * ip);
    } else {
      EXPECT_NEAR(n, std::round(n), 1e-9);
      EXPECT_LT(de, 6 * ip);
    }
  }
  EXPECT_GT(stops, 0);
}

TEST_F(FluctuationTest, MeanOfTheSampledLossesIsTheMeanPassedIn) {
  // A 1 GeV proton in 1 cm of argon gas (all collisions sampled one by one) and in 1 cm of
  // aluminium (soft collisions through their cumulants), with and without inner shells.
  struct Case {
    int m;
    double dx;
    int nkedge;
    bool cumulant;
  };
  const Case cases[] = {{kArgon, 1.0, 0, false},
                        {kAl, 1.0, 0, true},
                        {kAl, 0.1, 0, true},
                        {kArgon, 1.0, 2, false},
                        {kAl, 1.0, 2, true}};
  // Shells: a K shell (1.56 keV for aluminium, 3.2 keV for argon) and the outer level.
  for (int m : {kAl, kArgon}) {
    const int j0 = m == kAl ? 0 : 2;
    const double ek = m == kAl ? 1.56e-6 : 3.2e-6, z = qvzmat.ztar(m);
    qvzcmp.jc0vru(m) = j0;
    qvzcmp.jchvru(m) = 2;
    qvzcmp.ehovru(j0 + 1) = ek;
    qvzcmp.elnhfl(j0 + 1) = std::log(ek);
    qvzcmp.fosvru(j0 + 1) = 2 / z;
    qvzcmp.elivru(j0 + 1) = 1e-2;
    qvzcmp.ehovru(j0 + 2) = 0.8e-9 * dpdxcm.avionp(m);
    qvzcmp.elnhfl(j0 + 2) = std::log(qvzcmp.ehovru(j0 + 2));
    qvzcmp.fosvru(j0 + 2) = 1 - 2 / z;
    qvzcmp.elivru(j0 + 2) = 1e-2;
    qvzcmp.plivru(m) = m == kAl ? 32.86e-9 : 0.79e-9;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m << " " << c.dx);
    const double mean = bethe(1, 1.0, c.m, c.dx);
    constexpr int n = 100000;
    double s = 0, s2 = 0;
    for (int i = 0; i < n; ++i) {
      double de = mean;
      bool ldextr = false;
      dedxfl(1, 1.0, 1.0, de, c.dx, c.m, 2, 2, c.nkedge, ldextr);
      ASSERT_EQ(rtflgs.lrtcml, c.cumulant);
      ASSERT_FALSE(ldextr);
      s += de;
      s2 += de * de;
    }
    const double avg = s / n, var = s2 / n - avg * avg;
    EXPECT_NEAR(avg, mean, 3 * std::sqrt(var / n));
    EXPECT_GT(var, 0.0);
  }
}

TEST_F(FluctuationTest, OnlyIonsFarFromTheirBareChargeDrawChargeStates) {
  // Slow enough for the sampling to end after the charge step: only the charge draws numbers.
  const double ip = 166e-9;
  struct Case {
    int ij;
    double zeff;
    bool draws;
  };
  const Case cases[] = {{1, 1.0, false}, {-6, 1.999, false}, {-6, 1.2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ij << " " << c.zeff);
    double de = 0.2 * ip;
    bool ldextr = false;
    const long n0 = drawn();
    dedxfl(c.ij, c.zeff, 4 * ip, de, 1e-6, kAl, 1, 2, 2, ldextr);
    EXPECT_EQ(drawn() > n0, c.draws);
    EXPECT_EQ(de, 0.2 * ip);
  }
}

TEST_F(FluctuationTest, IonsWithMottCorrectionAndChargeStates) {
  // Carbon ions in the generic ion entry, from 2 MeV to 2 GeV per nucleon through 10 um to 1 cm
  // of aluminium, under the floating-point traps of a run: Mott corrections on, the charge
  // fluctuating where the effective charge is below the bare one. Every loss is finite and not
  // negative; a bare ion keeps the mean passed in. The spectrum ends at the largest transfer or
  // at a delta-ray threshold of 100 keV, below it from 50 MeV per nucleon up; the long sub-steps
  // have no hard collisions (the soft band ends at the top of the spectrum), the short ones have.
  paprop.am(-2) = 11.1749;
  paprop.ichrge(-2) = 6;
  paprop.ibarch(-2) = 12;
  paprop.jspinp(-2) = 0;
  dpdxcm.lhmott = true;
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  for (double tdelta : {1e30, 1e-4}) {
    for (double tu : {0.002, 0.02, 0.2, 2.0}) {
      dpdxcm.t0dpdx(kAl) = tdelta;
      for (double dx : {1e-3, 0.1, 1.0}) {
        for (double zeff : {6.0, 5.2}) {
          const double t = 12 * tu;
          double mean = bethe(-2, t, kAl, dx) * zeff * zeff / 36;
          if (!(mean < t / 3)) continue;
          double s = 0, s2 = 0;
          constexpr int n = 4000;
          for (int i = 0; i < n; ++i) {
            double de = mean;
            bool ldextr = false;
            dedxfl(-2, zeff, t, de, dx, kAl, 2, 2, 0, ldextr);
            ASSERT_TRUE(std::isfinite(de) && de >= 0) << tu << " " << dx << " " << zeff;
            s += de;
            s2 += de * de;
          }
          if (zeff == 6.0) {
            const double avg = s / n, sd = std::sqrt(std::max(s2 / n - avg * avg, 0.0));
            EXPECT_NEAR(avg, mean, 4 * sd / std::sqrt(n) + 1e-9 * mean)
                << tu << " " << dx << " " << tdelta;
          }
        }
      }
    }
  }
  fedisableexcept(FE_ALL_EXCEPT);
}

TEST_F(FluctuationTest, HardCollisionsBecomePointsBeyondTheLastSlotToo) {
  // Aluminium asking for explicit points without clusters: every hard collision above the
  // lowest continuous energy is a point with its whole energy, more than 5000 of them; the
  // loss is their sum plus a whole number of ionisation potentials (one discrete level).
  dpdxcm.msdpdx(kAl) = 1;
  dpdxcm.anpicm(kAl) = 0;
  alldlt.nalldl = 0;
  double de = bethe(1, 1.0, kAl, 2.0);
  bool ldextr = false;
  dedxfl(1, 1.0, 1.0, de, 2.0, kAl, 1, 1, 0, ldextr);
  EXPECT_TRUE(alldlt.lalldl);
  EXPECT_FALSE(rtflgs.lrtcml);
  ASSERT_GT(alldlt.nalldl, Alldlt::mxalld);
  double sum = 0;
  for (int i = 1; i <= Alldlt::mxalld; ++i) {
    ASSERT_GT(alldlt.talldl(i), 0.0);
    sum += alldlt.talldl(i);
  }
  const double ip = 166e-9;
  const double rest = (de - sum) / ip;
  EXPECT_NEAR(rest, std::round(rest), 1e-4);
  EXPECT_EQ(alldlt.tallmn, ip / 1.781072417990198); // no clusters: the lowest energy
}

TEST_F(FluctuationTest, PrimaryIonisationClustersInAGas) {
  // Argon with 25 primary ionisations per cm and a first ionisation potential of 15.76 eV,
  // each mode of the cluster model: clusters and hard collisions become points, their stored
  // energies are not negative, and for mode 1 the reference energy ends at 0.
  for (int mode = 1; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    dpdxcm.msdpdx(kArgon) = mode;
    dpdxcm.anpicm(kArgon) = 25;
    dpdxcm.frstip(kArgon) = 15.76e-9;
    dpdxcm.liopos(kArgon) = true;
    double total = 0, points = 0;
    for (int i = 0; i < 200; ++i) {
      alldlt.nalldl = 0;
      double de = bethe(1, 1.0, kArgon, 1.0);
      bool ldextr = false;
      dedxfl(1, 1.0, 1.0, de, 1.0, kArgon, 1, 2, 0, ldextr);
      ASSERT_TRUE(alldlt.lalldl);
      for (int k = 1; k <= alldlt.nalldl; ++k) ASSERT_GE(alldlt.talldl(k), 0.0);
      points += alldlt.nalldl;
      total += de;
      if (mode == 1) { EXPECT_EQ(alldlt.tallmn, 0.0); }
    }
    EXPECT_GT(points / 200, 5.0);
    EXPECT_GT(total, 0.0);
  }
  // Mode 5 is unknown: the run stops when clusters are to be sampled.
  dpdxcm.msdpdx(kArgon) = 5;
  const auto run = [this] {
    double de = bethe(1, 1.0, kArgon, 1.0);
    bool ldextr = false;
    dedxfl(1, 1.0, 1.0, de, 1.0, kArgon, 1, 2, 0, ldextr);
  };
  EXPECT_THROW(run(), rt::Stop);
}

TEST_F(FluctuationTest, MomentsOfTheSoftSpectrum) {
  // 1/eps^2 over [1, x]: near x = 1 every moment tends to 1; the first is x ln x/(x - 1).
  std::array<double, 6> c{};
  dflrin(4, 1.0, 0.5, 1.0 + 1e-7, std::log1p(1e-7), 100, c, 1, false, false, false);
  for (double v : c) EXPECT_NEAR(v, 1.0, 1e-6);
  const double x = 50;
  dflrin(4, 3.0, 0.5, x, std::log(x), 100, c, 1, false, false, false);
  EXPECT_NEAR(c[0], 3 * x * std::log(x) / (x - 1), 1e-12);
  EXPECT_NEAR(c[5], 3 * x * (std::pow(x, 5) - 1) / (x - 1) / 5, 1e-6 * c[5]);
  // With the spin term, against a numerical integral of eps^r (1 - b eps/emax)/eps^2.
  const double b = 0.8, emax = 60;
  dflrin(4, 1.0, b, x, std::log(x), emax, c, 1, true, false, false);
  for (int r = 1; r <= 6; ++r) {
    double num = 0, den = 0;
    constexpr int n = 200000;
    for (int i = 0; i < n; ++i) {
      const double e = 1 + (x - 1) * (i + 0.5) / n;
      const double w = (1 - b * e / emax) / (e * e);
      num += std::pow(e, r) * w;
      den += w;
    }
    EXPECT_NEAR(c[r - 1], num / den, 1e-6 * num / den) << r;
  }
}

TEST_F(FluctuationTest, MottMomentsAgainstTheIntegralsOfTheirSpectrum) {
  // A Mott factor R(s) = 1 + a1 s + .. + a4 s^4 in s = sqrt(2 eps/emax), the same at every
  // velocity: moment r >= 2 is the integral of eps^(r-2) R over [1, x] over that of R/eps^2,
  // for every count of orders.
  test::Saved<Mttbjk> saved{mttbjk};
  mttini();
  constexpr int kZ = 8;
  const double a[5] = {1, 0.05, -0.3, 0.02, -0.01};
  for (int j = 0; j <= 4; ++j)
    for (int k = 1; k <= 6; ++k) mttbjk.bjkmtt(j, k, kZ) = k == 1 ? a[j] : 0.0;
  const double x = 37, emax = 90;
  const auto factor = [&](double e) {
    const double t = std::sqrt(2 * e / emax);
    return a[0] + t * (a[1] + t * (a[2] + t * (a[3] + t * a[4])));
  };
  for (int ilvl : {1, 2, 4}) {
    SCOPED_TRACE(ilvl);
    std::array<double, 6> c{};
    dflrin(ilvl, 1.0, 0.64, x, std::log(x), emax, c, kZ, false, true, true);
    for (int r = 2; r <= ilvl + 2; ++r) {
      double num = 0, den = 0;
      constexpr int n = 200000;
      for (int i = 0; i < n; ++i) {
        const double e = 1 + (x - 1) * (i + 0.5) / n;
        num += std::pow(e, r - 2) * factor(e);
        den += factor(e) / (e * e);
      }
      EXPECT_NEAR(c[r - 1], num / den, 1e-6 * num / den) << r;
    }
  }
}

// Electrons in two shower media: 1 is aluminium (its material), 2 argon; thresholds of
// 100 keV kinetic energy; shower units (MeV).
class ElectronFluctuationTest : public FluctuationTest {
protected:
  test::Saved<Wydmat> s30{wydmat};
  test::Saved<Wydthr> s31{wydthr};
  test::Saved<Wydcmp> s32{wydcmp};

  void SetUp() override {
    FluctuationTest::SetUp();
    const int mats[3] = {0, kAl, kArgon};
    for (int md = 1; md <= 2; ++md) {
      const int m = mats[md];
      wydmat.malwyd(md) = 0;
      wydmat.metofl(md) = m;
      wydthr.eepmin(md) = 0.51099906 + 0.1;
      wydmat.d0dwyd(md) = 1000 * dpdxcm.d0dpdx(m);
      wydmat.rhowyd(md) = qvzmat.rho(m);
      wydmat.aipwyd(md) = dpdxcm.avionp(m);
      wydcmp.jchwyd(md) = 0;
    }
  }
  // Both media on one energy grid, 0.05 to 200 MeV in steps of 3 %, with loss tables, for the
  // samplers' set-up.
  static void energy_grids() {
    const double r = 1.03, t0 = 0.05;
    wydmat.nmdwyd = 2;
    wydmat.nerwyd = 2;
    wydmat.nkdgem = 0;
    for (int md = 1; md <= 2; ++md) {
      wydmat.lwydla(md) = true;
      wydmat.mxtbek(md) = static_cast<int>(std::log(200 / t0) / std::log(r)) + 1;
      eleinp.eke1(md) = 1 / std::log(r);
      eleinp.eke0(md) = -std::log(t0) / std::log(r);
    }
  }
};

TEST_F(ElectronFluctuationTest, MeanOfTheSampledLossesIsTheMeanPassedIn) {
  // 10 MeV electrons: 1 mm of aluminium (cumulants) and 1 cm of argon (all discrete).
  struct Case {
    int medium;
    double dx, mean;
    bool cumulant;
  };
  const Case cases[] = {{1, 0.1, 0.405, true}, {2, 1.0, 2.5e-3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.medium);
    constexpr int n = 100000;
    double s = 0, s2 = 0;
    for (int i = 0; i < n; ++i) {
      double de = c.mean;
      bool ldextr = false;
      ededxf(10.0, de, c.dx, c.medium, 2, 2, 0, ldextr);
      ASSERT_EQ(rtflgs.lrtcml, c.cumulant);
      s += de;
      s2 += de * de;
    }
    const double avg = s / n, var = s2 / n - avg * avg;
    EXPECT_NEAR(avg, c.mean, 3 * std::sqrt(var / n));
    EXPECT_GT(var, 0.0);
  }
  // Slow electrons whose largest transfer is below the lowest continuous energy: unchanged.
  double de = 1e-5;
  bool ldextr = false;
  ededxf(1.5e-4, de, 1e-4, 1, 2, 2, 0, ldextr);
  EXPECT_EQ(de, 1e-5);
  // A loss above a third of the energy: unchanged.
  de = 4.0;
  ededxf(10.0, de, 1.0, 1, 2, 2, 0, ldextr);
  EXPECT_EQ(de, 4.0);
}

TEST_F(ElectronFluctuationTest, MeanOfTheSampledLossesIsTheMeanPassedInBetweenTableNodes) {
  // With the samplers' tables, so that the sub-steps between two nodes of one key take the
  // electron samplers' own path (hard and soft close collisions, the distant levels and the
  // lowest level that takes the rest of the mean): aluminium at 10 and 2 MeV, argon at 10 MeV.
  test::Saved<Eleinp> s33{eleinp};
  energy_grids();
  ededxf_tables();
  struct Case {
    int medium;
    double t, dx, mean;
  };
  const Case cases[] = {{1, 10.0, 0.1, 0.405}, {1, 2.0, 0.002, 0.0092}, {2, 10.0, 1.0, 2.5e-3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    constexpr int n = 100000;
    double s = 0, s2 = 0;
    for (int i = 0; i < n; ++i) {
      double de = c.mean;
      bool ldextr = false;
      ededxf(c.t, de, c.dx, c.medium, 2, 2, 0, ldextr);
      s += de;
      s2 += de * de;
    }
    const double avg = s / n, var = s2 / n - avg * avg;
    EXPECT_NEAR(avg, c.mean, 3 * std::sqrt(var / n));
    EXPECT_GT(var, 0.0);
  }
  ededxf_tables_clear();
}

TEST_F(ElectronFluctuationTest, ExplicitPointsAreInGeV) {
  dpdxcm.msdpdx(kArgon) = 1;
  dpdxcm.anpicm(kArgon) = 25;
  dpdxcm.frstip(kArgon) = 15.76e-9;
  double sum = 0, loss = 0;
  for (int i = 0; i < 200; ++i) {
    alldlt.nalldl = 0;
    double de = 2.5e-3;
    bool ldextr = false;
    ededxf(10.0, de, 1.0, 2, 1, 2, 0, ldextr);
    ASSERT_TRUE(alldlt.lalldl);
    for (int k = 1; k <= std::min(alldlt.nalldl, Alldlt::mxalld); ++k) {
      ASSERT_GE(alldlt.talldl(k), 0.0);
      sum += alldlt.talldl(k);
    }
    loss += de;
    EXPECT_EQ(alldlt.tallmn, 0.0);
  }
  // The points carry the loss in GeV while the loss itself stays in MeV.
  EXPECT_GT(sum, 0.2e-3 * loss);
  EXPECT_LT(sum, 1.0e-3 * loss);
}

TEST_F(ElectronFluctuationTest, KeptSetUpFollowsTheFluctuationModelOfTheMaterial) {
  // With the samplers' tables the set-up of argon is kept from call to call; the material's
  // fluctuation-model word changes in between (as a sub-step of a tiny loss switches the
  // primary ionisations on and off): each call takes the explicit points exactly when the
  // word's last digit asks for them.
  test::Saved<Eleinp> s33{eleinp};
  energy_grids();
  ededxf_tables();
  dpdxcm.anpicm(kArgon) = 25;
  dpdxcm.frstip(kArgon) = 15.76e-9;
  for (int word : {0, 1, 1, 10, 11, 0, 21, 30, 1, 0}) {
    SCOPED_TRACE(word);
    dpdxcm.msdpdx(kArgon) = word;
    alldlt.nalldl = 0;
    double de = 2.5e-3;
    bool ldextr = false;
    ededxf(10.0, de, 1.0, 2, 1, 2, 0, ldextr);
    EXPECT_EQ(alldlt.lalldl, word % 10 > 0);
    EXPECT_EQ(alldlt.nalldl > 0, word % 10 > 0);
  }
  ededxf_tables_clear();
}

TEST_F(ElectronFluctuationTest, HardCollisionCountOfMeanTwoIsTheInversionOfItsUniform) {
  // The count of the electron sub-steps' hard collisions against the inversion itself: uniforms
  // on a fine grid, on both sides of every step of the distribution (where a cell of the unit
  // interval holds two counts) and at the ends of the cells.
  test::Saved<Eleinp> s33{eleinp};
  energy_grids();
  ededxf_tables();
  std::vector<double> us;
  for (int i = 0; i < 100000; ++i) us.push_back((i + 0.37) / 100000);
  double term = std::exp(-2.0), cdf = 0;
  for (int k = 0; k < 14; ++k) {
    cdf += term;
    term *= 2.0 / (k + 1);
    for (double d : {-1e-6, -1e-9, -1e-14, 0.0, 1e-14, 1e-9, 1e-6}) us.push_back(cdf * (1 + d));
    us.push_back(std::nextafter(cdf, 0.0));
    us.push_back(std::nextafter(cdf, 1.0));
  }
  for (int i = 0; i < 4096; ++i) {
    us.push_back(i / 4096.0);
    us.push_back(std::nextafter((i + 1) / 4096.0, 0.0));
  }
  for (double u : us) {
    if (!(u >= 0 && u < 1)) continue;
    ASSERT_EQ(ededxf_two_collisions(u), poisson_scaled_inversion(2.0, u)) << u;
  }
  ededxf_tables_clear();
}

TEST_F(ElectronFluctuationTest, SetUpDroppedByAHadronComesBackForItsOwnMediumAndOptions) {
  // Electron calls in turn for both media and several options, each after a proton's call
  // (which drops the electron set-up) or right after another electron call: every loss is bit
  // for bit the one the same call samples, with the same random numbers, right after a fresh
  // set-up of the tables.
  test::Saved<Eleinp> s33{eleinp};
  energy_grids();
  struct Call {
    int medium, ilvl, nermil;
    double dx, de;
    bool hadron_before;
  };
  const Call calls[] = {
      {1, 2, 2, 0.1, 0.405, true},  {1, 2, 2, 0.1, 0.405, true},  {2, 2, 2, 1.0, 2.5e-3, true},
      {1, 2, 2, 0.1, 0.405, true},  {1, 1, 2, 0.1, 0.405, true},  {1, 1, 2, 0.1, 0.405, false},
      {1, 2, 1, 0.1, 0.405, true},  {1, 2, 2, 0.1, 0.405, true},  {2, 4, 2, 1.0, 2.5e-3, true},
      {2, 2, 2, 1.0, 2.5e-3, true}, {2, 2, 2, 1.0, 2.5e-3, false}};
  const auto electron = [](const Call& c, int seed) {
    fl64in(seed, 0, 0, 0);
    double de = c.de;
    bool ldextr = false;
    ededxf(10.0, de, c.dx, c.medium, c.ilvl, c.nermil, 0, ldextr);
    return de;
  };
  std::vector<double> fresh;
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    ededxf_tables();
    fresh.push_back(electron(calls[i], 100 + static_cast<int>(i)));
  }
  // The first media's losses differ from each other's: the medium and the options show.
  EXPECT_NE(fresh[0], fresh[2]);
  EXPECT_NE(fresh[0], fresh[4]);
  ededxf_tables();
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    SCOPED_TRACE(i);
    if (calls[i].hadron_before) {
      const int m = i % 2 ? kAl : kArgon;
      double de = bethe(1, 1.0, m, 0.1);
      bool ldextr = false;
      dedxfl(1, 1.0, 1.0, de, 0.1, m, 3, 2, 2, ldextr);
    }
    EXPECT_EQ(electron(calls[i], 100 + static_cast<int>(i)), fresh[i]);
  }
  ededxf_tables_clear();
}

TEST_F(ElectronFluctuationTest, HadronShellsReadOnceFollowEachSetUp) {
  // The set-up of the samplers' tables reads the inner shells of the hadron materials once.
  // The shell records change from one set-up to the next: after each set-up the losses of
  // protons (1 and 20 GeV, without and with the density effect; cumulants in aluminium, single
  // collisions in argon) are bit for bit those sampled from the records themselves with the same
  // random numbers, and they differ from those before the change.
  wydmat.nmdwyd = 0;
  const auto shells = [] {
    for (int m : {kAl, kArgon}) {
      const int j0 = m == kAl ? 0 : 2;
      const double ek = m == kAl ? 1.56e-6 : 3.2e-6, z = qvzmat.ztar(m);
      dpdxcm.avionp(m) = m == kAl ? 166.0 : 188.0;
      qvzcmp.jc0vru(m) = j0;
      qvzcmp.jchvru(m) = 2;
      qvzcmp.ehovru(j0 + 1) = ek;
      qvzcmp.elnhfl(j0 + 1) = std::log(ek);
      qvzcmp.fosvru(j0 + 1) = 2 / z;
      qvzcmp.elivru(j0 + 1) = 1e-2;
      qvzcmp.ehovru(j0 + 2) = 0.8e-9 * dpdxcm.avionp(m);
      qvzcmp.elnhfl(j0 + 2) = std::log(qvzcmp.ehovru(j0 + 2));
      qvzcmp.fosvru(j0 + 2) = 1 - 2 / z;
      qvzcmp.elivru(j0 + 2) = 1e-2;
      qvzcmp.plivru(m) = m == kAl ? 32.86e-9 : 0.79e-9;
    }
  };
  const auto losses = [] {
    std::vector<double> v;
    fl64in(4711, 0, 0, 0);
    for (int m : {kAl, kArgon}) {
      const double dx = m == kAl ? 0.1 : 1.0;
      for (double t : {1.0, 20.0}) {
        for (int i = 0; i < 20; ++i) {
          double de = bethe(1, t, m, dx);
          bool ldextr = false;
          dedxfl(1, 1.0, t, de, dx, m, 2, 2, 2, ldextr);
          v.push_back(de);
        }
      }
    }
    return v;
  };
  struct Change {
    const char* what;
    void (*apply)();
  };
  const Change changes[] = {
      {"none", [] {}},
      {"edge", [] { qvzcmp.ehovru(1) = 1.7e-6; }},
      {"share", [] { qvzcmp.fosvru(3) *= 1.5; }},
      {"level", [] { qvzcmp.elivru(1) = 3e-2; }},
      {"ln edge", [] { qvzcmp.elnhfl(1) += 0.2; }},
      {"outer level", [] { qvzcmp.ehovru(4) *= 0.7; }},
      {"plasma energy", [] { qvzcmp.plivru(kAl) = 28e-9; }},
      {"excitation energy", [] { dpdxcm.avionp(kAl) = 150.0; }},
  };
  // The losses from the records alone, change after change; each change shows in them.
  ededxf_tables_clear();
  shells();
  std::vector<std::vector<double>> read;
  for (const Change& c : changes) {
    c.apply();
    read.push_back(losses());
    if (read.size() > 1) { EXPECT_NE(read.back(), read[read.size() - 2]) << c.what; }
  }
  // The same changes, each followed by a set-up of the tables.
  shells();
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(changes[i].what);
    changes[i].apply();
    ededxf_tables();
    EXPECT_EQ(losses(), read[i]);
  }
  ededxf_tables_clear();
}

TEST_F(ElectronFluctuationTest, MollerMoments) {
  // Against a numerical integral of eps^(r-2) f(eps) over a band, f the Moller shape factor.
  const double gam = 5.0, g1 = (2 * gam - 1) / (gam * gam), g2 = std::pow((gam - 1) / gam, 2);
  const auto shape = [&](double e) {
    const double r = e / (1 - e);
    return 1 + r * r + g2 * e * e - g1 * r;
  };
  for (auto [x1, x2] : {std::pair{1e-4, 0.5}, std::pair{0.01, 0.0100001}, std::pair{0.2, 0.45}}) {
    SCOPED_TRACE(x1);
    constexpr int n = 400000;
    double mom[8] = {};
    for (int i = 0; i < n; ++i) {
      // Midpoints in ln(eps) for the wide band.
      const double l = std::log(x1) + (std::log(x2) - std::log(x1)) * (i + 0.5) / n;
      const double e = std::exp(l), w = e * (std::log(x2) - std::log(x1)) / n;
      for (int r = 0; r <= 6; ++r) mom[r] += std::pow(e, r - 2) * shape(e) * w;
    }
    const double s = 3.0; // T/eta
    std::array<double, 6> c{};
    edflin(4, 2.0, g2, g1, 0, x1, x2, 0, 0, 0, 0, 0, 0, mom[0], mom[1], s, c);
    for (int r = 1; r <= 6; ++r)
      EXPECT_NEAR(c[r - 1], 2.0 * std::pow(s, r) * mom[r] / mom[0], 1e-7 * c[r - 1]) << r;
  }
}

} // namespace
} // namespace voran
