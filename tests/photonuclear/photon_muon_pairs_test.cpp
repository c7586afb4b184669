// Muon pairs from photons: the kinematic limits, the cross section per nucleus with its
// sampling table, and the event with its biasing, energy sharing and charges.
#include "photonuclear/photon_muon_pairs.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "records/phmpcm.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/resnuc.hpp"
#include "records/trackr.hpp"
#include "records/wydswt.hpp"
#include "support/nuclear_data.hpp"
#include "support/radiation_media.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kMmu = 0.105658389;
constexpr int kRegion = 3;

class PhotonMuonPairs : public test::TempDirTest {
protected:
  test::RadiationMediaKept media_;
  Saved<Qvzmat> q_{qvzmat};
  Saved<Phmpcm> ph_{phmpcm};
  Saved<Qvzstk> st_{qvzstk};
  Saved<Resnuc> r_{resnuc};
  Saved<Trackr> t_{trackr};

  void SetUp() override {
    test::TempDirTest::SetUp();
    test::radiation_media();
    test::load_nuclear_data();
    trackr.iprodc = 1;
    qvzmat.medqvz(kRegion, 1) = test::kLead;
    phmpcm.biphmp(test::kLead) = 0;
    phmpcm.lprbmp = false;
  }
  // One event of a photon of energy k along (0.6, 0, 0.8) of weight w and generation llo on a
  // freshly emptied stack.
  static bool event(double k, double& w, int llo = 1) {
    qvzstk.npqvza = 0;
    double spare[11] = {};
    int ispare[11] = {};
    int hist = 0;
    bool surv = false;
    pmupev(k, 0.6, 0, 0.8, -2, 0, 0, 1, 2, 3, kRegion, 0, w, 0.5, 1e-9, llo, 0, spare, ispare, hist,
           1.0, surv);
    return surv;
  }
};

TEST_F(PhotonMuonPairs, KinematicLimits) {
  double egamin, cthmax, pmin, pmax;
  int irej = 0;
  // Free-nucleon threshold: k0 = ((M + 2 m)^2 - M^2) / (2 M).
  const double m = 0.93827231, k0 = ((m + 2 * kMmu) * (m + 2 * kMmu) - m * m) / (2 * m);
  klphmu(egamin, cthmax, pmin, pmax, 0.999 * k0, 0.5, 1, m, m, -1111, irej);
  EXPECT_EQ(irej, 1);
  klphmu(egamin, cthmax, pmin, pmax, 1.001 * k0, 0.5, 1, m, m, -1000, irej);
  EXPECT_EQ(irej, 0);
  // Momentum limits of a 10 GeV photon on lead: the muon takes almost all or almost nothing.
  const double mpb = 207.2 * 0.9312389069362119;
  klphmu(egamin, cthmax, pmin, pmax, 10, 1, 1, mpb, mpb, 1, irej);
  EXPECT_EQ(irej, 0);
  EXPECT_GT(pmax, 9.99 * 0.98);
  EXPECT_LT(pmax, 10.0);
  EXPECT_LT(pmin, 0.01);
  // Small-angle momentum transfer above 10 TeV.
  double tmin, tmax, uu;
  tbphmu(tmin, tmax, uu, 2e4, 0.5, 1, mpb, mpb, irej);
  const double expect = kMmu * kMmu / (2 * 2e4 * 0.25);
  EXPECT_NEAR(tmin, expect * expect, 1e-9 * expect * expect);
}

// The cross section vanishes below threshold, grows with the energy to the coherent value of
// about Z^2 times 0.1 microbarn, and its table is non-decreasing.
TEST_F(PhotonMuonPairs, CrossSectionAndTable) {
  double x = 1;
  sigpmu(0.2, 82, 208, x);
  EXPECT_EQ(x, 0.0);
  double last = 0;
  for (double k : {1.0, 10.0, 100.0, 1000.0}) {
    sigpmu(k, 82, 208, x);
    EXPECT_GT(x, last) << k;
    last = x;
    for (int c = 1; c <= 10000; ++c) ASSERT_GE(phmpcm.cmphmp(c), phmpcm.cmphmp(c - 1));
    EXPECT_EQ(phmpcm.cmphmp(10000), x);
    for (int i = 1; i <= 200; ++i) ASSERT_LE(phmpcm.delsql(i) * 50, 7.0 + 1e-12);
  }
  EXPECT_GT(last, 0.3);
  EXPECT_LT(last, 2.0);
  EXPECT_EQ(resnuc.ibtar, 208);
  EXPECT_EQ(resnuc.ichtar, 82);
}

// The muons share the photon's energy, and the first is a positive muon in half the events.
TEST_F(PhotonMuonPairs, EventSharesEnergyAndCharge) {
  const double k = 20;
  double x = 0;
  sigpmu(k, 82, 208, x);
  ASSERT_GT(x, 0);
  constexpr int n = 4000;
  int plus_first = 0;
  for (int i = 0; i < n; ++i) {
    double w = 1;
    ASSERT_FALSE(event(k, w));
    const Qvzstk& q = qvzstk;
    ASSERT_EQ(q.npqvza, 2);
    EXPECT_EQ(q.iloqvz(1) + q.iloqvz(2), 21);
    plus_first += q.iloqvz(1) == 10;
    EXPECT_NEAR(q.tkeqvz(1) + q.tkeqvz(2) + 2 * kMmu, k, 1e-10 * k);
    for (int s = 1; s <= 2; ++s) {
      EXPECT_NEAR(q.pmoqvz(s), std::sqrt(q.tkeqvz(s) * (q.tkeqvz(s) + 2 * kMmu)), 1e-9);
      EXPECT_NEAR(q.txqvz(s) * q.txqvz(s) + q.tyqvz(s) * q.tyqvz(s) + q.tzqvz(s) * q.tzqvz(s), 1,
                  1e-12);
      EXPECT_EQ(q.loqvz(s), 2);
      EXPECT_EQ(q.wtqvz(s), 1.0);
      EXPECT_EQ(q.nrgqvz(s), kRegion);
    }
    // The nucleus takes the momentum balance (in MeV/c), small against the photon's.
    const double pr = std::hypot(resnuc.pxres, resnuc.pyres, resnuc.pzres) * wydswt.wyd2gv;
    EXPECT_LT(pr, 0.05 * k);
  }
  EXPECT_NEAR(plus_first, n / 2, 4 * std::sqrt(n / 4.0));
}

// Biasing: splitting for b > 0 (muons b w, photon (1 - b) w), Russian roulette of the photon for
// b < 0, and with "MUMUPRIM" the full weight but a fraction |b| of interactions for photons of
// later generations.
TEST_F(PhotonMuonPairs, Biasing) {
  double x = 0;
  sigpmu(5, 82, 208, x);
  ASSERT_GT(x, 0);
  phmpcm.biphmp(test::kLead) = 0.1;
  double w = 2;
  EXPECT_TRUE(event(5, w));
  EXPECT_DOUBLE_EQ(w, 1.8);
  EXPECT_DOUBLE_EQ(qvzstk.wtqvz(1), 0.2);
  EXPECT_DOUBLE_EQ(qvzstk.wtqvz(2), 0.2);
  phmpcm.biphmp(test::kLead) = -0.1;
  constexpr int n = 4000;
  int survived = 0;
  for (int i = 0; i < n; ++i) {
    w = 2;
    survived += event(5, w);
    EXPECT_EQ(w, 2.0);
    EXPECT_DOUBLE_EQ(qvzstk.wtqvz(1), 0.2);
  }
  EXPECT_NEAR(survived, 0.9 * n, 4 * std::sqrt(n * 0.09));
  phmpcm.lprbmp = true;
  int made = 0;
  for (int i = 0; i < n; ++i) {
    w = 2;
    const bool surv = event(5, w, 2);
    EXPECT_EQ(w, 2.0);
    if (!surv) {
      ++made;
      EXPECT_EQ(qvzstk.npqvza, 2);
      EXPECT_EQ(qvzstk.wtqvz(1), 2.0);
    } else {
      EXPECT_EQ(qvzstk.npqvza, 0);
    }
  }
  EXPECT_NEAR(made, 0.1 * n, 4 * std::sqrt(n * 0.09));
}

} // namespace
} // namespace voran
