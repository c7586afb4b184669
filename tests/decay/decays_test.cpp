#include "decay/decays.hpp"
#include "decay/radioactive_decay.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "decay/decay_fixture.hpp"
#include "input/checks_support.hpp"
#include "records/iounit.hpp"
#include "records/rdcycm.hpp"
#include "records/rddgtr.hpp"

namespace voran {
namespace {

using test::drain;

class Decays : public test::DecayTest {
protected:
  // Decays code ij of momentum p along (u, v, w), weight we, unpolarised, no biasing.
  static void decay(int ij, double p, double u, double v, double w, double we) {
    const double m = paprop.am(ij);
    const double ek = p > 0 ? std::sqrt(p * p + m * m) - m : 0.0;
    genstk.np0 = genstk.np = 0;
    double b = 0;
    dcayev(ij, p, ek, u, v, w, -2.0, 0.0, 0.0, we, b);
  }

  test::Saved<Rddgtr> saved_rd_{rddgtr};
  test::Saved<Rdcycm> saved_rc_{rdcycm};
};

// Every channel of every decaying code conserves energy and momentum, at rest and in flight,
// with the phase-space, matrix-element and polarised treatments of the decay flag.
TEST_F(Decays, EveryChannelConservesEnergyAndMomentum) {
  struct Case {
    int ij;   // particle code
    double p; // momentum, GeV/c
    double u, v, w;
  };
  const double s = std::sqrt(0.5);
  std::vector<Case> cases;
  for (int ij : {8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                 31, 32, 33, 34, 35, 36, 37, 38, 39, 41, 42, 45, 47, 49, 51, 54}) {
    cases.push_back({ij, 0.0, 0, 0, 1});
    cases.push_back({ij, 3.0, s, 0, s});
    cases.push_back({ij, 1e3, 0, -s, s});
  }
  for (int flag : {0, 1, 2, 3, 101, 201}) {
    for (int k = -6; k <= 64; ++k) part.idcflg(k) = flag;
    for (const Case& c : cases) {
      const double m = paprop.am(c.ij);
      const double e0 = std::sqrt(c.p * c.p + m * m);
      std::set<int> seen;
      for (int n = 0; n < 400; ++n) {
        decay(c.ij, c.p, c.u, c.v, c.w, 0.75);
        ASSERT_GE(genstk.np, 2) << "code " << c.ij;
        ASSERT_EQ(genstk.np0, 0);
        for (int i = 1; i <= genstk.np; ++i) {
          const int k = genstk.kpart(i);
          ASSERT_TRUE(k >= -6 && k <= 64 && k != 0) << "product code " << k << " of " << c.ij;
          ASSERT_GE(genstk.tki(i), 0.0);
          ASSERT_EQ(genstk.agesec(i), 0.0);
          seen.insert(k);
        }
        const auto t = sum_products(1, genstk.np);
        const double tol = 1e-11 * e0;
        ASSERT_NEAR(t.e, e0, tol) << "code " << c.ij << " flag " << flag;
        ASSERT_NEAR(t.px, c.p * c.u, tol) << "code " << c.ij << " flag " << flag;
        ASSERT_NEAR(t.py, c.p * c.v, tol) << "code " << c.ij << " flag " << flag;
        ASSERT_NEAR(t.pz, c.p * c.w, tol) << "code " << c.ij << " flag " << flag;
      }
      // More than one product code, except for the pi0: 98.8 % of its decays give two photons,
      // so that 400 decays hold no Dalitz pair one time in 120.
      EXPECT_GE(seen.size(), c.ij == 23 ? 1u : 2u) << "code " << c.ij << " flag " << flag;
    }
  }
}

// The weight split of the decay biasing: survivor in entry 1, products from entry 2.
TEST_F(Decays, BiasingSplitsTheWeight) {
  // Positive factor: survivor of weight (1 - b) we.
  double b = 0.3;
  dcayev(13, 0.0, 0.0, 0, 0, 1, -2, 0, 0, 1.0, b);
  ASSERT_EQ(genstk.np0, 1);
  EXPECT_EQ(genstk.kpart(1), 13);
  EXPECT_DOUBLE_EQ(genstk.wei(1), 0.7);
  ASSERT_EQ(genstk.np, 3);
  for (int i = 2; i <= 3; ++i) EXPECT_DOUBLE_EQ(genstk.wei(i), 0.3);

  // Negative factor: Russian roulette of the survivor, products of weight |b| we.
  constexpr int n = 20000;
  int survivors = 0;
  for (int k = 0; k < n; ++k) {
    b = -0.3;
    genstk.np0 = genstk.np = 0;
    dcayev(41, 5.0, 4.0, 0, 1, 0, -2, 0, 0, 1.0, b);
    EXPECT_EQ(b, 0.3);
    if (genstk.np0 == 1) {
      ++survivors;
      ASSERT_EQ(genstk.wei(1), 1.0);
      ASSERT_EQ(genstk.kpart(1), 41);
    }
    for (int i = genstk.np0 + 1; i <= genstk.np; ++i) ASSERT_DOUBLE_EQ(genstk.wei(i), 0.3);
  }
  EXPECT_NEAR(survivors / double(n), 0.7, 5 * std::sqrt(0.21 / n));

  // Inside +-5e-16: no survivor, full weight.
  b = 1e-16;
  dcayev(13, 0.0, 0.0, 0, 0, 1, -2, 0, 0, 0.5, b);
  EXPECT_EQ(genstk.np0, 0);
  EXPECT_EQ(genstk.wei(1), 0.5);

  // A charmed hadron keeps its survivor in entry 1 and its products from entry 2 on.
  b = 0.25;
  dcayev(47, 2.0, 1.0, 0, 0, 1, -2, 0, 0, 1.0, b);
  ASSERT_EQ(genstk.np0, 1);
  EXPECT_EQ(genstk.kpart(1), 47);
  EXPECT_GE(genstk.np, 3);
  for (int i = 2; i <= genstk.np; ++i) EXPECT_DOUBLE_EQ(genstk.wei(i), 0.25);
}

TEST_F(Decays, NeutralKaonIsRelabelledWithAMessage) {
  double b = 0.3;
  dcayev(24, 1.0, 0.6, 0, 0, 1, -2, 0, 0, 1.0, b);
  ASSERT_EQ(genstk.np0, 1);
  EXPECT_EQ(genstk.kpart(1), 24);
  EXPECT_DOUBLE_EQ(genstk.wei(1), 0.7);
  ASSERT_EQ(genstk.np, 2);
  EXPECT_TRUE(genstk.kpart(2) == 19 || genstk.kpart(2) == 12);
  EXPECT_DOUBLE_EQ(genstk.wei(2), 0.3);
  EXPECT_EQ(genstk.tki(2), 0.6);
  EXPECT_EQ(genstk.plr(2), 1.0);
  const std::string out = drain(iounit::lunout), err = drain(iounit::lunerr);
  EXPECT_EQ(out.find(" *** K0/K0bar in dcayev!!"), 1u) << out;
  EXPECT_EQ(out, err);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);

  // Short and long states equally often.
  constexpr int n = 400;
  int ks = 0;
  for (int k = 0; k < n; ++k) {
    decay(25, 1.0, 0, 0, 1, 1.0);
    ASSERT_EQ(genstk.np, 1);
    ks += genstk.kpart(1) == 19;
  }
  EXPECT_NEAR(ks / double(n), 0.5, 5 * std::sqrt(0.25 / n));
}

TEST_F(Decays, StableParticleComesBackWithAMessage) {
  for (int ij : {1, 7, 43}) {
    double b = 0;
    genstk.np0 = genstk.np = 0;
    dcayev(ij, 2.0, 1.5, 0.6, 0.8, 0, 0.0, 0.0, 1.0, 0.4, b);
    ASSERT_EQ(genstk.np, 1) << ij;
    EXPECT_EQ(genstk.kpart(1), ij);
    EXPECT_EQ(genstk.tki(1), 1.5);
    EXPECT_EQ(genstk.plr(1), 2.0);
    EXPECT_EQ(genstk.cxr(1), 0.6);
    EXPECT_EQ(genstk.wei(1), 0.4);
    EXPECT_EQ(genstk.czrpol(1), 1.0);
    const std::string out = drain(iounit::lunout), err = drain(iounit::lunerr);
    EXPECT_EQ(out.find(" *** Dcayev: stable particle asked for decay "), 1u) << out;
    EXPECT_EQ(out, err);
  }
}

// Channel fractions sampled against the built-in tables (5 standard deviations).
TEST_F(Decays, ChannelsFollowTheBuiltInBranchingFractions) {
  struct Channel {
    int ij, flag;
    std::multiset<int> products;
    double fraction;
  };
  const Channel channels[] = {
      {15, 3, {10, 27}, 0.6343 / 1.0019155},     // K+ -> mu+ nu
      {15, 3, {13, 23}, 0.2113 / 1.0019155},     // K+ -> pi+ pi0
      {15, 3, {13, 13, 14}, 0.0576 / 1.0019155}, // K+ -> pi+ pi+ pi-
      {15, 0, {23, 4, 5}, (1.0019155 - 0.9532155) / 1.0019155},
      {16, 1, {11, 28}, 0.6343 / 1.0019155},
      {12, 0, {23, 23, 23}, 0.2105 / 0.9964},
      {12, 0, {13, 11, 28}, 0.2719 / 2 / 0.9964},
      {12, 0, {14, 4, 5}, 0.3881 / 2 / 0.9964},
      {19, 0, {13, 14}, 0.6895 / 1.002931},
      {19, 0, {13, 14, 7}, 1.79e-3 / 1.002931},
      {17, 0, {1, 14}, 0.639 / 0.997},
      {18, 0, {9, 23}, (0.997 - 0.639) / 0.997},
      {21, 0, {1, 23}, 0.5157 / 0.9988},
      {23, 0, {7, 3, 4}, 1 - 0.98798},
      {38, 0, {17, 16}, 0.678 / 1.0056},
      {39, 0, {35, 4, 5}, 0.0056 / 1.0056},
      {13, 0, {4, 5}, 1.23e-4},
      {42, 0, {3, 43, 6}, 0.1783},
      {42, 0, {11, 43, 28}, 0.1735},
  };
  constexpr int n = 60000;
  for (const Channel& c : channels) {
    part.idcflg(c.ij) = c.flag;
    int hits = 0;
    for (int k = 0; k < n; ++k) {
      decay(c.ij, 1.0, 0, 0, 1, 1.0);
      std::multiset<int> got;
      for (int i = 1; i <= genstk.np; ++i) got.insert(genstk.kpart(i));
      hits += got == c.products;
    }
    const double f = c.fraction;
    EXPECT_NEAR(hits / double(n), f, 5 * std::sqrt(f * (1 - f) / n) + 1.0 / n)
        << "code " << c.ij << " flag " << c.flag;
  }
}

// The tau's flag restricts it to leptonic (1xx) or hadronic (2xx) channels.
TEST_F(Decays, TauFlagRestrictsTheChannels) {
  const auto leptonic = [] {
    for (int i = 1; i <= genstk.np; ++i) {
      const int k = genstk.kpart(i);
      if (k == 3 || k == 4 || k == 10 || k == 11) return true;
    }
    return false;
  };
  int lept = 0, had = 0;
  for (int k = 0; k < 3000; ++k) {
    part.idcflg(42) = 101;
    decay(42, 2.0, 0, 0, 1, 1.0);
    lept += leptonic();
    part.idcflg(42) = 201;
    decay(42, 2.0, 0, 0, 1, 1.0);
    had += !leptonic();
  }
  EXPECT_EQ(lept, 3000);
  EXPECT_EQ(had, 3000);
}

TEST_F(Decays, MuonWithoutMatrixElementDecaysByPhaseSpace) {
  part.idcflg(11) = 0;
  std::multiset<int> want{3, 6, 27};
  std::set<int> first;
  for (int k = 0; k < 600; ++k) {
    decay(11, 0.0, 0, 0, 1, 1.0);
    std::multiset<int> got;
    for (int i = 1; i <= genstk.np; ++i) got.insert(genstk.kpart(i));
    ASSERT_EQ(got, want);
    first.insert(genstk.kpart(1));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(genstk.cxrpol(i), -2.0);
  }
  EXPECT_EQ(first.size(), 3u); // a random order
}

TEST_F(Decays, PhaseSpaceProductsFitTheirMasses) {
  const double am[3] = {0.0, paprop.am(3), paprop.am(4)};
  double ek[3], pt[3], cx[3], cy[3], cz[3];
  for (double ekin : {0.0, 0.5}) {
    for (int k = 0; k < 200; ++k) {
      gnbdcy(paprop.am(23), 123.0, ekin, 0, 0, 1, 3, am, ek, pt, cx, cy, cz, k % 2 == 0);
      EXPECT_EQ(pt[0], ek[0]); // massless: momentum equals kinetic energy exactly
      for (int i = 1; i < 3; ++i)
        EXPECT_NEAR(pt[i] * pt[i], ek[i] * (ek[i] + 2 * am[i]), 1e-13 * (pt[i] * pt[i] + 1e-20));
      EXPECT_NEAR(cx[1] * cx[1] + cy[1] * cy[1] + cz[1] * cz[1], 1.0, 1e-14);
    }
  }
  // Two bodies at rest: equal momenta, opposite directions.
  const double m2[2] = {paprop.am(13), paprop.am(14)};
  gnbdcy(paprop.am(19), 0.0, 0.0, 0, 0, 1, 2, m2, ek, pt, cx, cy, cz, false);
  EXPECT_NEAR(pt[0], pt[1], 1e-15);
  EXPECT_NEAR(cz[0], -cz[1], 1e-15);
  EXPECT_NEAR(ek[0] + ek[1] + m2[0] + m2[1], paprop.am(19), 1e-15);
}

// The pi0 Dalitz form factor favours large pair masses by (1 + 0.032 x) / 1.032.
TEST_F(Decays, DalitzFormFactorFavoursLargePairMasses) {
  const double mpi = paprop.am(23);
  const double am[3] = {0.0, paprop.am(3), paprop.am(4)};
  double ek[3], pt[3], cx[3], cy[3], cz[3];
  constexpr int n = 2000000;
  double sum[2] = {0, 0}, sum2 = 0;
  for (int f = 0; f < 2; ++f) {
    for (int k = 0; k < n; ++k) {
      gnbdcy(mpi, 0.0, 0.0, 0, 0, 1, 3, am, ek, pt, cx, cy, cz, f == 1);
      // Pair mass squared over the pi0 mass squared = 1 - 2 E_gamma / m.
      const double x = 1 - 2 * ek[0] / mpi;
      sum[f] += x;
      if (f == 0) sum2 += x * x;
    }
  }
  // The weight shifts the mean of x by 0.032 var(x) / (1 + 0.032 <x>) > 0; the two means are
  // independent samples, the difference known within sqrt(2 var(x) / n).
  const double mean = sum[0] / n, var = sum2 / n - mean * mean;
  const double shift = sum[1] / n - mean;
  EXPECT_NEAR(shift, 0.032 * var / (1 + 0.032 * mean), 5 * std::sqrt(2 * var / n));
  EXPECT_GT(shift, 0.0);
}

// After a thousand anomaly messages the anomalies are still handled, silently.
TEST_F(Decays, AnomalyMessagesStopAfterAThousand) {
  for (int k = 0; k < 1000; ++k) decay(24, 1.0, 0, 0, 1, 1.0);
  drain(iounit::lunout);
  drain(iounit::lunerr);
  decay(1, 1.0, 0, 0, 1, 1.0);
  EXPECT_EQ(genstk.kpart(1), 1);
  EXPECT_EQ(drain(iounit::lunout), "");
  EXPECT_EQ(drain(iounit::lunerr), "");
}

TEST_F(Decays, RadioactiveDecayLeavesNothing) {
  genstk.np = 4;
  rddgtr.ndaugh = 3;
  rdcyev(60, 28, 0, 1e30, 0.0, 1, 1.0, true, false); // a stable nucleus
  EXPECT_EQ(genstk.np, 0);
  EXPECT_EQ(rddgtr.ndaugh, 0);
}

TEST_F(Decays, ChainMemberWeightsAreSelectedOnce) {
  rdcycm.ntrdcy = 3;
  rddgtr.idausv = 0;
  const double act[2][3] = {{0.2, 0.1, 0.05}, {0.0, 0.3, 0.6}};
  for (int d = 1; d <= 2; ++d) {
    rddgtr.brctot(d) = 0.5 * d;
    for (int k = 1; k <= 3; ++k) rddgtr.actxbm(k, d) = act[d - 1][k - 1];
  }
  rddgtr.brctot(3) = 0.0; // a member never reached
  rdcycm.werdcy(4) = 7.0; // beyond the cooling times: untouched

  stdcyw(2, 0);
  EXPECT_EQ(rddgtr.idausv, 2);
  EXPECT_EQ(rdcycm.wbrdcy, 1.0);
  for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(rdcycm.werdcy(k), act[1][k - 1] / 1.0);

  // Selecting the same member again changes nothing, even when the chain data moved on.
  rddgtr.actxbm(2, 2) = 9.0;
  stdcyw(2, 1);
  EXPECT_DOUBLE_EQ(rdcycm.werdcy(2), 0.3);

  stdcyw(1, 0);
  EXPECT_EQ(rdcycm.wbrdcy, 0.5);
  for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(rdcycm.werdcy(k), act[0][k - 1] / 0.5);
  EXPECT_EQ(rdcycm.werdcy(4), 7.0);

  stdcyw(3, 0);
  EXPECT_EQ(rdcycm.wbrdcy, 0.0);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(rdcycm.werdcy(k), 0.0);
}

} // namespace
} // namespace voran
