#include "neutrino/qe_sampling.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "neutrino/kinematics.hpp"
#include "neutrino/qe_xsec.hpp"
#include "neutrino_fixture.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

using NuQeSampling = test::NeutrinoTest;

// Sampled Q^2 against dsigma/dQ^2 integrated over each bin; every sample inside the limits and
// 1 - cos(theta*) in [0, 2].
TEST_F(NuQeSampling, QSquaredFollowsTheCrossSection) {
  struct Case {
    int kproj, ktarg, icc;
    double e;
  };
  const Case cases[] = {{27, 8, 1, 1.0}, {27, 8, 1, 5.0},  {133, 8, 1, 10.0},
                        {28, 1, 1, 2.0}, {134, 1, 1, 8.0}, {28, 1, 0, 1.5}};
  constexpr int kBins = 20, kEvents = 20000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kproj << " " << c.ktarg << " " << c.icc << " " << c.e);
    bool lbl = true;
    niknst(c.kproj, c.ktarg, c.icc, 1, c.e, true, lbl);
    ASSERT_FALSE(lbl);
    const double lo = nikncm.q2mnnk, hi = nikncm.q2mxnk;
    std::vector<double> counts(kBins), expect(kBins);
    for (int b = 0; b < kBins; ++b) {
      const double q0 = lo + (hi - lo) * b / kBins, q1 = lo + (hi - lo) * (b + 1) / kBins;
      expect[b] = c.icc == 1 ? qeccin(q0, q1) : qencin(q0, q1);
    }
    long trials = 0;
    for (int n = 0; n < kEvents; ++n) {
      int ismpln = 0;
      doqenc(ismpln);
      ASSERT_GE(ismpln, 1);
      trials += ismpln;
      const double q2 = nikncm.q2nikn;
      ASSERT_GE(q2, lo);
      ASSERT_LE(q2, hi);
      ASSERT_GE(nikncm.omcsnk, 0.0);
      ASSERT_LE(nikncm.omcsnk, 2.0 + 1e-12);
      const int b = std::min(kBins - 1, static_cast<int>((q2 - lo) / (hi - lo) * kBins));
      counts[b] += 1;
    }
    EXPECT_LT(test::chi2(counts, expect), 45.0); // 19 degrees of freedom, 0.1 % level
    EXPECT_LT(static_cast<double>(trials) / kEvents, 3.0);
  }
}

// The envelope covers the cross section everywhere (with its safety factor), is flat with the
// flat factor when the cross section falls less than fivefold, and its factors grow with the
// axial mass away from 1.03.
TEST_F(NuQeSampling, Envelope) {
  bool lbl = true;
  niknst(27, 8, 1, 1, 0.4, true, lbl); // low energy: a flat envelope
  double qm = 0, fmax = 0, n = 0, b = 0, qf = 0, safety = 0;
  bool flat = false;
  apqenc(qm, fmax, flat, n, b, qf, safety);
  EXPECT_TRUE(flat);
  EXPECT_DOUBLE_EQ(safety, 1.1);
  EXPECT_EQ(qf, 0.0);
  for (double e : {1.0, 5.0, 50.0}) {
    niknst(27, 8, 1, 1, e, true, lbl);
    apqenc(qm, fmax, flat, n, b, qf, safety);
    EXPECT_FALSE(flat);
    EXPECT_DOUBLE_EQ(safety, 1.3);
    EXPECT_NEAR(n / ((1 + b * qm) * (1 + b * qm)), fmax, 1e-9 * fmax); // tail meets the top
    const double lo = nikncm.q2mnnk, hi = nikncm.q2mxnk;
    for (int i = 0; i <= 400; ++i) {
      const double q = lo + (hi - lo) * i / 400.0;
      const double env = q <= qm ? fmax : n / ((1 + b * q) * (1 + b * q));
      EXPECT_LE(1e11 * qeccds(q), safety * env) << "E " << e << " Q2 " << q;
    }
  }
  niknst(27, 8, 1, 1, 5.0, true, lbl);
  nikncm.axlmss = 1.2;
  apqenc(qm, fmax, flat, n, b, qf, safety);
  EXPECT_NEAR(safety, 1.3 * std::sqrt(1.2 / 1.03), 1e-14);
  nikncm.idnikn = 2;
  EXPECT_EQ(stop_message([&] { apqenc(qm, fmax, flat, n, b, qf, safety); }),
            " STOP:APQENC-IDNIKN-NE-1");
}

} // namespace
} // namespace voran
