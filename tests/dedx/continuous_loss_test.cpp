// Energy loss over a step: the mean loss integrated along the step (one trapezoid or equal
// sub-steps), the stop at 0.9 times the momentum threshold, the kinetic energy from the final
// momentum in its three regimes, and the fluctuating case with its sub-steps.
#include "dedx/continuous_loss.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dedx/dedx.hpp"
#include "dedx/ionisation_fluctuations.hpp"
#include "dedx/range_tables.hpp"
#include "dedx/stopping_support.hpp"
#include "nuclear/heavy_ions.hpp"
#include "numerics/random.hpp"
#include "records/alldlt.hpp"
#include "records/fheavy.hpp"
#include "records/flgsco.hpp"
#include "records/mulhd.hpp"
#include "records/rm64cm.hpp"

namespace voran {
namespace {

class ContinuousLossTest : public test::TablesTest {
protected:
  test::Saved<Mulhd> s30{mulhd};
  test::Saved<Alldlt> s31{alldlt};

  void SetUp() override {
    TablesTest::SetUp();
    beamcm.pbeam = 2000; // tables up to muons of 10^4 times their mass
    tables();
    for (int m : {kWater, kAl}) enlssf.landfl(m) = false;
    thrscm.pthrij(1) = thrscm.pthrij(10) = 0;
    dedxfl_reset();
    fl64in(1234, 0, 0, 0);
  }
  static double rate(int ij, double p, int m) {
    double a, b, c;
    return dedx(ij, p, m, false, false, false, a, b, c);
  }
  static double mom(int ij, double t) { return std::sqrt(t * (t + 2 * paprop.am(ij))); }
};

TEST_F(ContinuousLossTest, NeutralParticlesLoseNothing) {
  double pla = 1.0, step = 2.0, deke = -1, a = -1, b = -1, c = -1;
  enion(8, 0.0, pla, 0.5, step, kWater, deke, a, b, c);
  EXPECT_EQ(pla, 1.0);
  EXPECT_EQ(step, 2.0);
  EXPECT_EQ(deke + a + b + c, 0.0);
}

TEST_F(ContinuousLossTest, MeanLossAlongTheStep) {
  for (int m : {kWater, kAl}) {
    for (double eke : {0.02, 0.2, 0.8}) {
      SCOPED_TRACE(testing::Message() << m << " " << eke);
      const double am = paprop.am(1);
      const double p0 = mom(1, eke);
      const double range = rangex(m, am, p0);
      // A hundredth of the range loses the loss rate times the step.
      double pla = p0, step = 0.01 * range, deke = -1, a, b, c;
      enion(1, 1.0, pla, eke, step, m, deke, a, b, c);
      EXPECT_EQ(step, 0.01 * range);
      EXPECT_NEAR(deke, -rate(1, p0, m) * p0 / std::hypot(p0, am) * step, 0.01 * deke);
      EXPECT_NEAR(std::hypot(pla, am) - am, eke - deke, 1e-12);
      // Half the range away, the residual range is half the range.
      pla = p0;
      step = 0.5 * range;
      enion(1, 1.0, pla, eke, step, m, deke, a, b, c);
      EXPECT_NEAR(rangex(m, am, pla), 0.5 * range, 0.02 * range);
    }
  }
}

TEST_F(ContinuousLossTest, OneTrapezoidOrEqualSubSteps) {
  const double p0 = mom(1, 0.05), step = 0.5;
  const double r0 = rate(1, p0, kWater), r1 = rate(1, p0 + r0 * step, kWater);
  const double g = std::abs(r1 - r0) / std::abs(r0);
  double pla, st, deke, a, b, c;
  // The rate changes by less than the allowed fraction: one trapezoid.
  mulhd.estepf(kWater) = 1.01 * g;
  pla = p0;
  st = step;
  enion(1, 1.0, pla, 0.05, st, kWater, deke, a, b, c);
  EXPECT_DOUBLE_EQ(pla, p0 + 0.5 * (r0 + r1) * step);
  // A change of 2.4 times the allowed fraction: nint(2.4) + 3 = 5 Euler sub-steps.
  mulhd.estepf(kWater) = g / 2.4;
  const auto euler = [&](int k) {
    const double h = step / k;
    double pk = p0 + r0 * h;
    for (int i = 2; i <= k; ++i) pk += rate(1, pk, kWater) * h;
    return pk;
  };
  pla = p0;
  st = step;
  enion(1, 1.0, pla, 0.05, st, kWater, deke, a, b, c);
  EXPECT_DOUBLE_EQ(pla, euler(5));
  EXPECT_NE(pla, euler(4));
  EXPECT_NE(pla, euler(6));
  EXPECT_EQ(st, step);
}

TEST_F(ContinuousLossTest, StepEndsAtTheThreshold) {
  mulhd.estepf(kWater) = 1e9; // one trapezoid
  const double p0 = mom(1, 0.1), step = 1.0;
  const double r0 = rate(1, p0, kWater);
  // The threshold half-way: the step ends there, shortened.
  const double pthr = p0 + 0.5 * r0 * step;
  thrscm.pthrij(1) = pthr / 0.9;
  double pla = p0, st = step, deke, a, b, c;
  enion(1, 1.0, pla, 0.1, st, kWater, deke, a, b, c);
  EXPECT_EQ(pla, 0.9 * thrscm.pthrij(1));
  EXPECT_LT(st, 0.6 * step);
  EXPECT_GT(st, 0.4 * step);
  // Reached within 1e-6 of the whole step: the step is kept.
  const double r1 = rate(1, p0 + r0 * step, kWater);
  thrscm.pthrij(1) = (p0 + 0.5 * (r0 + r1) * step * (1 - 5e-7)) / 0.9;
  pla = p0;
  st = step;
  enion(1, 1.0, pla, 0.1, st, kWater, deke, a, b, c);
  EXPECT_EQ(pla, 0.9 * thrscm.pthrij(1));
  EXPECT_EQ(st, step);
  // With sub-steps, the threshold inside the third one.
  mulhd.estepf(kWater) = 1e-3;
  thrscm.pthrij(1) = (p0 + 0.4 * r0 * step) / 0.9;
  pla = p0;
  st = step;
  enion(1, 1.0, pla, 0.1, st, kWater, deke, a, b, c);
  EXPECT_EQ(pla, 0.9 * thrscm.pthrij(1));
  EXPECT_NEAR(st, 0.4 * step, 0.02 * step);
}

TEST_F(ContinuousLossTest, KineticEnergyFromTheFinalMomentumJoinsItsRegimes) {
  // A muon ending just above and just below 10^4 times its mass: the high-momentum form and
  // the exact difference of total energies both give the exact loss, so the loss is continuous
  // across the join. (The tables of slow particles end far above 10^-3 times their mass, so
  // the lower join is not reached through the tables.)
  mulhd.estepf(kAl) = 1e9;
  const int ij = 10;
  const double am = paprop.am(ij), p0 = 1.0002e4 * am, eke = std::hypot(p0, am) - am;
  double dk[2], ex[2];
  for (int side = 0; side < 2; ++side) {
    const double pend = 1e4 * am * (side == 0 ? 1 + 1e-9 : 1 - 1e-9);
    thrscm.pthrij(ij) = pend / 0.9;
    double pla = p0, st = 1e6, deke, a, b, c;
    enion(ij, 1.0, pla, eke, st, kAl, deke, a, b, c);
    ASSERT_EQ(pla, 0.9 * thrscm.pthrij(ij));
    EXPECT_LT(st, 1e6);
    ex[side] = eke - pend * pend / (std::hypot(pend, am) + am);
    EXPECT_NEAR(deke, ex[side], 1e-13 * eke);
    dk[side] = deke;
  }
  EXPECT_NEAR(dk[1] - dk[0], ex[1] - ex[0], 1e-13 * eke);
}

TEST_F(ContinuousLossTest, FluctuatingStepIsCutIntoSubSteps) {
  // A mean ionisation potential of 5.5 MeV makes every sub-step of a 100 MeV proton lose a
  // Poisson number of potentials drawn from one random number (while its energy stays above
  // 5 potentials): the numbers drawn count the sub-steps. A momentum loss of three times the
  // allowed fraction gives nint(3.6) + 1 = 5.
  enlssf.landfl(kAl) = true;
  dpdxcm.avionp(kAl) = 5.5e6;
  mulhd.estepf(kAl) = 0.5;
  const double am = paprop.am(1), t0 = 0.1, p0 = mom(1, t0);
  const double phi = 0.07 * (am + t0) * t0 / (p0 * p0);
  const double step = 3 * phi * p0 / -rate(1, p0, kAl);
  for (int i = 0; i < 20; ++i) {
    const int n0 = rm64cm.ntot;
    double pla = p0, st = step, deke, a, b, c;
    enion(1, 1.0, pla, t0, st, kAl, deke, a, b, c);
    EXPECT_EQ(rm64cm.ntot - n0, 5);
    EXPECT_EQ(st, step);
    const double ip = 5.5e-3;
    EXPECT_NEAR(deke / ip, std::round(deke / ip), 1e-9);
    EXPECT_NEAR(t0 - deke, pla * pla / (std::hypot(pla, am) + am), 1e-12);
  }
  // A loss that reaches the kinetic energy stops the particle: all of it is lost.
  dpdxcm.avionp(kAl) = 0.9e7;
  const double t1 = 0.06, p1 = mom(1, t1);
  bool stopped = false;
  for (int i = 0; i < 2000 && !stopped; ++i) {
    double pla = p1, st = 5.0, deke, a, b, c;
    enion(1, 1.0, pla, t1, st, kAl, deke, a, b, c);
    if (pla == 0) {
      stopped = true;
      EXPECT_EQ(deke, t1);
    }
  }
  EXPECT_TRUE(stopped);
}

TEST_F(ContinuousLossTest, SampledLossesAverageToTheMeanLoss) {
  // 100 MeV protons over 1 mm of aluminium: the mean of the sampled losses is the mean loss.
  enlssf.landfl(kAl) = true;
  mulhd.estepf(kAl) = 0.1;
  const double t0 = 0.1, p0 = mom(1, t0);
  double pla = p0, st = 0.1, mean, a, b, c;
  enlssf.landfl(kAl) = false;
  enion(1, 1.0, pla, t0, st, kAl, mean, a, b, c);
  enlssf.landfl(kAl) = true;
  constexpr int n = 20000;
  double s = 0, s2 = 0;
  for (int i = 0; i < n; ++i) {
    double deke;
    pla = p0;
    st = 0.1;
    enion(1, 1.0, pla, t0, st, kAl, deke, a, b, c);
    s += deke;
    s2 += deke * deke;
  }
  const double avg = s / n, sd = std::sqrt(s2 / n - avg * avg);
  EXPECT_NEAR(avg, mean, 3 * sd / std::sqrt(n) + 1e-4 * mean);
  EXPECT_GT(sd, 0.01 * mean);
}

TEST_F(ContinuousLossTest, TakesTheCallersRatesAtTheirMomenta) {
  // The rates at the start and at the end estimate of a 100 MeV proton's step in aluminium, as
  // the step planning has them: the loss with them is the loss without, to the last bit, with
  // the mean loss and with the sampled one (from the same random numbers); a different rate
  // handed at the start momentum is the one taken.
  mulhd.estepf(kAl) = 0.1;
  const Flgsco& g = flgsco;
  const double t0 = 0.1, p0 = mom(1, t0), step = 0.05;
  KnownRates known;
  known.p0 = p0;
  known.r0 = dedx(1, p0, kAl, g.luniel, g.lrniel, g.lredpa, known.n0, known.rn0, known.d0);
  known.p1 = p0 + known.r0 * step;
  known.r1 = dedx(1, known.p1, kAl, g.luniel, g.lrniel, g.lredpa, known.n1, known.rn1, known.d1);
  KnownRates other = known;
  other.r0 *= 2;
  for (bool sampled : {false, true}) {
    SCOPED_TRACE(sampled ? "sampled" : "mean");
    enlssf.landfl(kAl) = sampled;
    struct Loss {
      double pla, step, deke;
    };
    auto loss = [&](const KnownRates* rates) {
      fl64in(1234, 0, 0, 0);
      dedxfl_reset();
      Loss l{p0, step, 0};
      double a, b, c;
      enion(1, 1.0, l.pla, t0, l.step, kAl, l.deke, a, b, c, rates);
      return l;
    };
    const Loss asked = loss(nullptr), given = loss(&known);
    EXPECT_EQ(given.pla, asked.pla);
    EXPECT_EQ(given.step, asked.step);
    EXPECT_EQ(given.deke, asked.deke);
    EXPECT_NE(loss(&other).deke, asked.deke);
  }
}

// The same with the light ions transported, so that their tables are made.
class ContinuousLossIonTest : public ContinuousLossTest {
protected:
  test::Saved<Fheavy> s32{fheavy};
  void SetUp() override {
    TablesTest::SetUp();
    beamcm.pbeam = 2000;
    thrscm.lhvtrn = true;
    thrscm.khvtrn = 6;
    thrscm.liontr = true; // the generic heavy ion is carbon-12
    ioiocm.iproa = 12;
    ioiocm.iproz = 6;
    thrini();
    tables();
    for (int m : {kWater, kAl}) enlssf.landfl(m) = false;
    for (int ij = -6; ij <= -2; ++ij) thrscm.pthrij(ij) = 0;
    dedxfl_reset();
    fl64in(1234, 0, 0, 0);
  }
};

// Sub-steps that lose less than three ionisation potentials are sampled with explicit
// ionisation clusters. For a slow, multiply charged ion the clusters must still be ionisations
// (eV-scale energies, so their count stays of the order of the loss over tens of eV), and the
// loss over a layer crossed in such thin steps must have the mean and the width of the loss
// over the same layer taken in one step.
TEST_F(ContinuousLossIonTest, ThinSubStepsOfSlowIonsKeepTheLossDistribution) {
  enlssf.landfl(kWater) = true;
  mulhd.estepf(kWater) = 0.1;
  struct Case {
    int ij;
    double t0; // GeV
  };
  for (const Case c :
       {Case{-6, 0.008}, Case{-6, 0.03}, Case{-3, 0.004}, Case{-2, 0.048}, Case{-2, 0.12}}) {
    SCOPED_TRACE(testing::Message() << c.ij << " " << c.t0);
    if (c.ij == -2) {
      int ion = 30 + 100 * 12 + 100000 * 6; // carbon-12 in the generic heavy-ion slot
      dcdion(ion);
      setion(ion);
    }
    const double p0 = mom(c.ij, c.t0);
    const double z = paprop.ichrge(c.ij);
    // A step whose mean loss is half an ionisation potential.
    double thin = 1e-7, mean0, a0, b0, c0;
    {
      double pla = p0, st = thin;
      enlssf.landfl(kWater) = false;
      enion(c.ij, z, pla, c.t0, st, kWater, mean0, a0, b0, c0);
      enlssf.landfl(kWater) = true;
      thin *= 0.5e-9 * dpdxcm.avionp(kWater) / mean0;
    }
    constexpr int kThin = 40, n = 4000;
    double s1 = 0, q1 = 0, sn = 0, qn = 0, points = 0, thinloss = 0;
    std::vector<double> l1, ln;
    for (int i = 0; i < n; ++i) {
      double pla = p0, st = kThin * thin, deke, a, b, cc;
      enion(c.ij, z, pla, c.t0, st, kWater, deke, a, b, cc);
      s1 += deke;
      q1 += deke * deke;
      l1.push_back(deke);
      double t = c.t0, sum = 0;
      pla = p0;
      for (int j = 0; j < kThin; ++j) {
        st = thin;
        enion(c.ij, z, pla, t, st, kWater, deke, a, b, cc);
        t -= deke;
        sum += deke;
        thinloss += deke;
        points += alldlt.nalldl;
      }
      sn += sum;
      qn += sum * sum;
      ln.push_back(sum);
    }
    const double m1 = s1 / n, sd1 = std::sqrt(q1 / n - m1 * m1);
    const double mn = sn / n, sdn = std::sqrt(qn / n - mn * mn);
    EXPECT_NEAR(mn, m1, 4 * std::hypot(sd1, sdn) / std::sqrt(n));
    // The width by the quartiles: the variance of these thin layers is carried by the rare
    // collisions near the kinematic limit and is itself too wide to compare.
    std::sort(l1.begin(), l1.end());
    std::sort(ln.begin(), ln.end());
    const double w1 = l1[3 * n / 4] - l1[n / 4], wn = ln[3 * n / 4] - ln[n / 4];
    EXPECT_NEAR(wn / w1, 1.0, 0.1);
    EXPECT_NEAR(ln[n / 2] / l1[n / 2], 1.0, 0.05);
    // Every ionisation costs more than 10 eV (the mean energy per ion pair is above 20 eV in
    // any material): at most one point per 10 eV lost.
    EXPECT_LT(points, thinloss / 1e-8);
    EXPECT_GT(points, 0);
  }
}

} // namespace
} // namespace voran
