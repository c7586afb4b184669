// Step-length control and single Coulomb scattering of charged hadrons and muons.
#include "transport/step_control.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "dedx/mulini.hpp"
#include "dedx/stopping_support.hpp"
#include "numerics/random.hpp"
#include "records/eleinp.hpp"
#include "records/mulbou.hpp"
#include "records/mulhd.hpp"
#include "records/multmp.hpp"
#include "records/rm64cm.hpp"
#include "records/usplc.hpp"
#include "records/wydmat.hpp"
#include "runtime/stop.hpp"
#include "transport/single_scattering.hpp"

namespace voran {
namespace {

class StepControlTest : public test::StoppingTest {
protected:
  test::Saved<Mulhd> s1{mulhd};
  test::Saved<Usplc> s2{usplc};
  test::Saved<Wydmat> s3{wydmat};
  test::Saved<Eleinp> s4{eleinp};
  test::Saved<Thrscm> s5{thrscm};
  test::Saved<Mulbou> s6{mulbou};
  test::Saved<Multmp> s7{multmp};
  test::Saved<Wydcmp> s8{wydcmp};
  test::Saved<Chqvzm> s9{chqvzm};

  test::Saved<Fluoxr> s10{fluoxr};

  void SetUp() override {
    StoppingTest::SetUp();
    fluoxr.lnwpex = true;
    qvzcmp.sumacn(300) = 2.0 / 3.0;
    qvzcmp.sumacn(301) = 1.0;
    wydmat.nmdwyd = 2;
    wydmat.metofl(1) = kWater;
    wydmat.metofl(2) = kAl;
    thrscm.lhvtrn = false;
    for (int m : {kWater, kAl}) {
      qvzmat.mulflg(m) = 4194432;
      mulhd.elmcsf(m, 1) = 0;
      mulhd.elmcsf(m, 2) = 1;
      mulhd.lhfano(m) = true;
      mulhd.ltopt(m) = false;
      mulhd.estepf(m) = 0.1;
      mulhd.heesli(m) = 0.012;
      mulhd.parnsr(m) = 1.2247448713915887;
      dpdxcm.maltmt(m) = 0;
      dpdxcm.t0dpdx(m) = 0.001;
      mulmix(m);
    }
    thrscm.pthrij(1) = 0;
    thrscm.ethrij(1) = 0;
    mulbou.lsnsct = false;
    fl64in(4242, 0, 0, 0);
  }
};

TEST_F(StepControlTest, FractionalLossFallsWithMomentum) {
  // Below the multiple-scattering cut the step is the momentum loss allowed: estep x p per
  // unit dp/dx.
  mulhd.ecutm(kAl, 1, 1) = 1e10;
  struct Case {
    double p, estep;
  };
  for (const Case c : {Case{1.0, 0.073073}, Case{100.0, 0.012128}, Case{0.05, 0.1}}) {
    double tmxs, tmxsef, tmxssn = -7, sigmlr = -7, rhalf = 1;
    bool lrhalf = false;
    const double ekin = std::hypot(c.p, paprop.am(1)) - paprop.am(1);
    const double s = stepop(1, 1.0, kAl, 1, c.p, ekin, 1.0, 1e30, 1.0, tmxs, tmxsef, tmxssn, sigmlr,
                            rhalf, lrhalf);
    EXPECT_NEAR(s / c.p, c.estep, 5e-7) << c.p;
    EXPECT_EQ(tmxssn, -7); // left as they were below the cut
    EXPECT_EQ(sigmlr, -7);
  }
  // No stopping power: the run stops.
  double a, b, c, d, rhalf = 1;
  bool lrhalf = false;
  EXPECT_THROW(stepop(1, 1.0, kAl, 1, 1.0, 0.4, 0.0, 1e30, 1.0, a, b, c, d, rhalf, lrhalf),
               rt::Stop);
}

TEST_F(StepControlTest, BoundaryReductionRelaxesStepByStep) {
  const double p = 1.0, ekin = std::hypot(p, paprop.am(1)) - paprop.am(1);
  double rhalf = 0.05;
  bool lrhalf = false;
  for (double frac : {0.125, 0.25, 0.5, 1.0}) {
    double tmxs, tmxsef, tmxssn, sigmlr;
    const double s = stepop(1, 1.0, kAl, 1, p, ekin, 0.006, 1e30, 1.0, tmxs, tmxsef, tmxssn, sigmlr,
                            rhalf, lrhalf);
    EXPECT_NEAR(tmxsef, frac * tmxs, 1e-15 * tmxs) << frac;
    EXPECT_LE(s, tmxsef);
    EXPECT_LE(tmxs, 0.1 * p / 0.006);
    EXPECT_EQ(tmxssn, 1e30);
    EXPECT_EQ(sigmlr, 1e-30);
  }
  EXPECT_EQ(rhalf, 1.0);
}

TEST_F(StepControlTest, OmegahBetweenAFloorAndOne) {
  const double p = 1.0, ekin = std::hypot(p, paprop.am(1)) - paprop.am(1);
  multmp.lmltmp = false;
  // A step with few collisions is not reduced.
  EXPECT_EQ(omegah(1, 1.0, ekin, p, 1e-6, 0.006, kAl, 1.0), 1.0);
  multmp.lmltmp = false;
  double last = 1.0;
  for (double t : {0.01, 0.1, 1.0, 10.0, 1e3, 1e6}) {
    multmp.lmltmp = false;
    const double r = omegah(1, 1.0, ekin, p, t, 1e-9, kAl, 1.0);
    EXPECT_LE(r, last);
    EXPECT_GE(r, 1.0 / 96);
    last = r;
  }
  EXPECT_DOUBLE_EQ(last, 0.010416666666666666);
}

TEST_F(StepControlTest, SingleScatteringBoundAndCollisions) {
  const double p = 0.3, am = paprop.am(1), e = std::hypot(p, am), b2 = (p / e) * (p / e);
  // Too slow: no collision and no random number drawn.
  const Rm64cm before = rm64cm;
  double u = 0.6, v = 0, w = 0.8, cossct = 0;
  bool lok = true;
  hmsnsc(1, 1.0, kAl, am * (1 + 1e-9), 1e-8, 1.0, u, v, w, cossct, lok);
  EXPECT_EQ(cossct, 1.0);
  EXPECT_FALSE(lok);
  EXPECT_EQ(rm64cm.ntot, before.ntot);
  EXPECT_EQ(u, 0.6);
  // With the upper bound of smlhad at least a fifth of the sampled collisions are fictitious.
  double bound = 0, exact = 0;
  smlhad(1, 1.0, kAl, e, b2, bound, true);
  smlhad(1, 1.0, kAl, e, b2, exact, false);
  EXPECT_GT(bound, exact / 0.8);
  const int n = 20000;
  int real = 0;
  const double nsngl = mulhd.hmsngl;
  for (int i = 0; i < n; ++i) {
    u = 0, v = 0, w = 1;
    hmsnsc(1, 1.0, kAl, e, b2, bound, u, v, w, cossct, lok);
    if (lok) {
      ++real;
      // Along z the special form applies: w' = w cos(theta).
      EXPECT_NEAR(w, cossct, 1e-14);
      EXPECT_NEAR(u * u + v * v + w * w, 1.0, 1e-12);
    } else {
      EXPECT_EQ(cossct, 1.0);
    }
  }
  EXPECT_LE(real, 0.8 * n + 4 * std::sqrt(0.16 * n)); // acceptance at most 0.8, within 4 sigma
  EXPECT_GT(real, 0.5 * n);
  EXPECT_EQ(mulhd.hmsngl - nsngl, real);
  // Near a boundary: the distance to the next real collision is about 1 / sigma.
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    double d = 0;
    u = 0.6, v = 0, w = 0.8;
    hmsnbk(1, 1.0, kAl, e, b2, d, u, v, w, false);
    EXPECT_EQ(u, 0.6);
    sum += d;
  }
  EXPECT_NEAR(sum / n * exact, 1.0, 0.05);
}

TEST_F(StepControlTest, FormFactorTargetsAndRandomNumbers) {
  const double e = 10.0, b2 = 1 - std::pow(paprop.am(1) / e, 2);
  // A single element draws no random number; the weight falls with the momentum transfer.
  const Rm64cm before = rm64cm;
  const double f1 = formfh(1, kAl, e, b2, 1e-3), f2 = formfh(1, kAl, e, b2, 1e-2);
  EXPECT_EQ(rm64cm.ntot, before.ntot);
  EXPECT_LT(f2, f1);
  EXPECT_LE(f1, 1.0);
  EXPECT_GT(f1, 0.0);
  // A compound draws one per call.
  formfh(1, kWater, e, b2, 1e-3);
  EXPECT_EQ(rm64cm.ntot, before.ntot + 1);
}

// The limits that stepop judges from a bound before it evaluates them: a bound that says "beyond"
// for a limit that could be the shortest would lengthen the step.  Just above each limit the
// bound must say no; far below it (by more than the looseness of the bound) it must say yes, or
// the saving is lost.
TEST(StepLimitBounds, NeverClearAShorterLimit) {
  // Nuclear size: beta2 e^b / (efblcc b) / sfrhot with b = max(2 ln y, 4.5), y >= x (y is
  // x with asin(anubar) for anubar, at most pi/2 larger).
  const auto nuclear = [](double y, double beta2, double efblcc, double sfrhot) {
    double b = 2 * std::log(y), eb;
    if (!(b >= 4.5)) {
      b = 4.5;
      eb = std::exp(4.5);
    } else {
      eb = std::exp(std::min(b, 700.0));
    }
    return beta2 * eb / (efblcc * b) / sfrhot;
  };
  for (double x : {0.0, 1e-3, 0.5, 1.0, 2.7, 9.4, 9.6, 11.0, 30.0, 100.0, 1e3, 1e6, 1e12, 1e40})
    for (double stretch : {1.0, 1.01, 1.5707963267948966})
      for (double beta2 : {0.3, 0.99})
        for (double efblcc : {1e3, 1e7})
          for (double sfrhot : {0.5, 1.0}) {
            const double limit = nuclear(x * stretch, beta2, efblcc, sfrhot);
            EXPECT_FALSE(nuclear_limit_beyond(limit * (1 + 1e-12), x, beta2, efblcc, sfrhot))
                << x << " " << stretch << " " << beta2;
            EXPECT_TRUE(nuclear_limit_beyond(1e-20 * limit, x, beta2, efblcc, sfrhot)) << x;
          }
  EXPECT_FALSE(nuclear_limit_beyond(1e-30, -1.0, 0.5, 1e3, 1.0)); // no bound for a negative x
  EXPECT_FALSE(nuclear_limit_beyond(1e-30, 10.0, 0.5, 0.0, 1.0)); // nor without constants

  // Moliere upper limit c / ln z (z > 1).
  for (double z : {1.00001, 1.001, 2.0, 2.718281828459045, 10.0, 1e3, 1e6, 1e12, 1e200})
    for (double c : {1e-3, 1.0, 1e4}) {
      const double limit = c / std::log(z);
      EXPECT_FALSE(moliere_limit_beyond(limit * (1 + 1e-12), z, c)) << z << " " << c;
      EXPECT_TRUE(moliere_limit_beyond(1e-100 * limit, z, c)) << z;
    }
  EXPECT_FALSE(moliere_limit_beyond(0.0, 1.0, 1.0)); // ln z = 0: the limit is tmin
  EXPECT_FALSE(moliere_limit_beyond(0.0, 0.5, 1.0));
}

} // namespace
} // namespace voran
