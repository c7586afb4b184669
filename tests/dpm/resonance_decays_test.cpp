// Decays of unstable hadrons through the decay table, on a small table of channels set up in
// the test: stable hadrons pass unchanged, channels are drawn by their branching weights,
// decay chains end in stable hadrons, four-momentum and charge are kept, and the event-record
// pass marks decayed hadrons and appends their products.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "dpm/chains.hpp"
#include "dpm/event_record.hpp"
#include "dpm/kinematics.hpp"
#include "parton_support.hpp"
#include "records/dtevt.hpp"
#include "records/dtpart.hpp"
#include "records/hn_tables.hpp"

namespace voran {
namespace {

constexpr int kPip = 13, kPim = 14, kKp = 15, kPi0 = 23, kK0 = 24;
constexpr int kRho0 = 33, kOmega = 35, kKstp = 36, kKst0 = 37, kK1p = 40, kNoChannel = 41,
              kHeavy = 44;

struct DpmResonanceDecays : ::testing::Test {
  Dtpart saved_part = dtpart;
  Hndech saved_dech = hndech;
  void SetUp() override {
    test::reset_partons();
    dtevno.nevent = 2;
    Hndech& h = hndech;
    int k = 0;
    auto channel = [&](int id, std::initializer_list<std::pair<double, std::array<int, 3>>> ch) {
      dtpart.k1(id) = k + 1;
      for (const auto& [w, prod] : ch) {
        ++k;
        h.wt(k) = w;
        for (int j = 0; j < 3; ++j) h.nzk(k, j + 1) = prod[j];
      }
      dtpart.k2(id) = k;
    };
    channel(kRho0, {{1.0, {kPip, kPim, 0}}});
    channel(kKstp, {{0.3, {kK0, kPip, 0}}, {1.0, {kKp, kPi0, 0}}});
    channel(kK1p, {{1.0, {kKst0, kPip, 0}}});
    channel(kKst0, {{1.0, {kKp, kPim, 0}}});
    channel(kOmega, {{1.0, {kPip, kPim, kPi0}}});
    channel(kNoChannel, {{1.0, {kKst0, 0, 0}}});
    channel(kHeavy, {{1.0, {kNoChannel, kPi0, 0}}});
    dtpart.aam(kHeavy) = 1.6;
  }
  void TearDown() override {
    dtpart = saved_part;
    hndech = saved_dech;
  }
  DecayMomenta pout{};
  DecayIndices idx{};
  int nsec = 0, irej = 0;
  // A hadron of index id and mass m moving with momentum (px, py, pz).
  static std::array<double, 4> moving(int id, double px, double py, double pz) {
    const double m = dtpart.aam(id);
    return {px, py, pz, std::sqrt(m * m + px * px + py * py + pz * pz)};
  }
  void expect_balance(const std::array<double, 4>& pin) {
    for (int c = 1; c <= 4; ++c) {
      double s = 0;
      for (int n = 1; n <= nsec; ++n) s += pout(n, c);
      EXPECT_NEAR(s, pin[c - 1], 1e-9 * pin[3]) << c;
    }
    for (int n = 1; n <= nsec; ++n) {
      const double m = dtpart.aam(idx(n));
      const double m2 = pout(n, 4) * pout(n, 4) - pout(n, 1) * pout(n, 1) -
                        pout(n, 2) * pout(n, 2) - pout(n, 3) * pout(n, 3);
      EXPECT_NEAR(m2, m * m, 1e-8 * pout(n, 4) * pout(n, 4)) << idx(n);
    }
  }
  int charge() const {
    int q = 0;
    for (int n = 1; n <= nsec; ++n) q += dtpart.iich(idx(n));
    return q;
  }
};

TEST_F(DpmResonanceDecays, StableHadronComesBackUnchanged) {
  const auto pin = moving(kPip, 0.1, 0.2, 3.0);
  dt_decays(pin.data(), kPip, pout, idx, nsec, irej);
  EXPECT_EQ(irej, 0);
  ASSERT_EQ(nsec, 1);
  EXPECT_EQ(idx(1), kPip);
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(pout(1, c), pin[c - 1]);
}

// Two- and three-body decays and a chain of two generations keep four-momentum and charge and
// end in stable hadrons, in flight and at rest.
TEST_F(DpmResonanceDecays, DecaysKeepFourMomentumAndCharge) {
  dtflg1.lemcck = true;
  struct Case {
    int id, n, q;
    std::array<double, 3> p;
  };
  const Case cases[] = {{kRho0, 2, 0, {0.3, -0.2, 12.0}},
                        {kOmega, 3, 0, {1.0, 0.5, -4.0}},
                        {kK1p, 3, 1, {0.0, 0.0, 50.0}},
                        {kRho0, 2, 0, {0.0, 0.0, 0.0}},
                        {kK1p, 3, 1, {0.0, 0.0, 0.0}}};
  for (const Case& k : cases) {
    const auto pin = moving(k.id, k.p[0], k.p[1], k.p[2]);
    dt_decays(pin.data(), k.id, pout, idx, nsec, irej);
    EXPECT_EQ(irej, 0) << k.id;
    ASSERT_EQ(nsec, k.n) << k.id;
    EXPECT_EQ(charge(), k.q) << k.id;
    for (int n = 1; n <= nsec; ++n) EXPECT_TRUE(idx(n) >= 1 && idx(n) <= 30) << idx(n);
    expect_balance(pin);
  }
}

TEST_F(DpmResonanceDecays, ChannelSharesFollowTheBranchingWeights) {
  const int n = 5000;
  int nk0 = 0;
  const auto pin = moving(kKstp, 0.0, 0.0, 2.0);
  for (int i = 0; i < n; ++i) {
    dt_decays(pin.data(), kKstp, pout, idx, nsec, irej);
    ASSERT_EQ(nsec, 2);
    if (idx(1) == kK0 || idx(2) == kK0) ++nk0;
  }
  EXPECT_NEAR(nk0, 0.3 * n, 4.0 * std::sqrt(n * 0.3 * 0.7));
}

TEST_F(DpmResonanceDecays, ChannelWithoutProductsFails) {
  const auto pin = moving(kNoChannel, 0.0, 0.0, 1.0);
  dt_decays(pin.data(), kNoChannel, pout, idx, nsec, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(nsec, 0);
  // A daughter without a channel leaves the output incomplete.
  const auto ph = moving(kHeavy, 0.0, 0.0, 1.0);
  dt_decays(ph.data(), kHeavy, pout, idx, nsec, irej);
  EXPECT_EQ(irej, 1);
}

// The pass over the event record: final unstable hadrons decay and are marked, their products
// follow with the hadron as mother; stable ones, non-final ones and incomplete decays stay.
TEST_F(DpmResonanceDecays, EventRecordPass) {
  dt_evtini();
  auto put = [](int ist, int id, double pz) {
    const double m = dtpart.aam(id);
    dt_evtput(ist, idt_ipdgha(id), 0, 0, 0.1, 0.0, pz, std::sqrt(m * m + 0.01 + pz * pz), 0, 0, 0);
  };
  put(1, kPip, 2.0);
  put(1, kRho0, 5.0);
  put(2, kOmega, 1.0);
  put(1, kHeavy, 1.0);
  put(-1, kKst0, 3.0);
  dtevt2.npoint(4) = 1;
  dt_decay1();
  const Dtevt1& r = dtevt1;
  ASSERT_EQ(r.nhkk, 5 + 2 + 2);
  EXPECT_EQ(r.isthkk(1), 1);
  EXPECT_EQ(r.isthkk(2), 2);
  EXPECT_EQ(r.isthkk(3), 2);
  EXPECT_EQ(r.isthkk(4), 1);
  EXPECT_EQ(r.isthkk(5), 2);
  for (int i = 6; i <= 9; ++i) {
    EXPECT_EQ(r.isthkk(i), 1);
    EXPECT_EQ(r.jmohkk(1, i), i <= 7 ? 2 : 5);
  }
  EXPECT_EQ(r.jdahkk(1, 2), 6);
  EXPECT_EQ(r.jdahkk(2, 2), 7);
  for (int c = 1; c <= 4; ++c) {
    EXPECT_NEAR(r.phkk(c, 6) + r.phkk(c, 7), r.phkk(c, 2), 1e-9);
    EXPECT_NEAR(r.phkk(c, 8) + r.phkk(c, 9), r.phkk(c, 5), 1e-9);
  }
}

} // namespace
} // namespace voran
