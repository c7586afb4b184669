#include "neutrino/resonance.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "neutrino/kinematics.hpp"
#include "neutrino_fixture.hpp"
#include "records/part.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

using NuResonance = test::NeutrinoTest;

// Sampled (W, Q^2) against dsigma/dW dQ^2 integrated over each cell inside the kinematic limits
// at each W.
TEST_F(NuResonance, SamplingFollowsTheCrossSection) {
  struct Case {
    int kproj, ktarg, icc;
    double e;
  };
  const Case cases[] = {{27, 1, 1, 2.0}, {28, 8, 1, 1.2}, {5, 8, 0, 5.0}, {134, 1, 1, 20.0}};
  constexpr int nw = 8, nq = 6, kEvents = 20000, kSub = 24;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kproj << " " << c.ktarg << " " << c.icc << " " << c.e);
    bool lbl = true;
    niknst(c.kproj, c.ktarg, c.icc, 2, c.e, true, lbl);
    ASSERT_FALSE(lbl);
    const Nikncm k = nikncm;
    const double wlo = std::sqrt(k.w2mnnk), whi = std::min(k.umnikn - k.amlnik, k.swrsds);
    const double qlo = k.q2mnnk, qhi = std::min(k.q2mxnk, 3.0);
    // Expected weights on a fine midpoint grid, zero outside the limits at each W.
    std::vector<double> expect(nw * nq + 1), counts(nw * nq + 1);
    const double ml = k.amlnik;
    constexpr int kSubQ = 200; // Q^2 points per cell
    const double dq = (qhi - qlo) / (nq * kSubQ);
    for (int i = 0; i < nw * kSub; ++i) {
      const double w = wlo + (whi - wlo) * (i + 0.5) / (nw * kSub);
      const double el = (k.umnksq - w * w + ml * ml) / (2 * k.umnikn);
      const double pl = std::sqrt(std::max(0.0, el * el - ml * ml));
      const double q0 = 2 * k.pcmink * (el - pl) - ml * ml, q1 = 2 * k.pcmink * (el + pl) - ml * ml;
      const auto value = [&](double q) {
        double v = 0;
        if (q >= q0 && q <= q1) nudlds(c.e, w, q, v);
        return v;
      };
      for (int j = 0; j < nq * kSubQ; ++j)
        expect[(i / kSub) * nq + j / kSubQ] += value(qlo + dq * (j + 0.5)) * dq;
      // Above the last cell: a coarser sum up to the upper limit.
      if (q1 > qhi) {
        const int nrest = 400;
        const double dr = (q1 - qhi) / nrest;
        for (int j = 0; j < nrest; ++j) expect[nw * nq] += value(qhi + dr * (j + 0.5)) * dr;
      }
    }
    for (int n = 0; n < kEvents; ++n) {
      double w = 0, q = 0;
      int irej = 0;
      ressam(c.e, w, q, irej);
      ASSERT_GE(w, wlo);
      ASSERT_LE(w, whi);
      ASSERT_LE(w, 2.0);
      const int iw = std::min(nw - 1, static_cast<int>((w - wlo) / (whi - wlo) * nw));
      const int jb = q < qhi ? static_cast<int>((q - qlo) / (qhi - qlo) * nq) : -1;
      counts[jb < 0 ? nw * nq : iw * nq + jb] += 1;
    }
    // Cells expected to hold fewer than five events are merged into one.
    double total = 0;
    for (double e : expect) total += e;
    std::vector<double> cs, es;
    double rest_c = 0, rest_e = 0;
    for (std::size_t i = 0; i < expect.size(); ++i) {
      if (expect[i] / total * kEvents >= 5) {
        cs.push_back(counts[i]);
        es.push_back(expect[i]);
      } else {
        rest_c += counts[i];
        rest_e += expect[i];
      }
    }
    if (rest_e > 0) {
      cs.push_back(rest_c);
      es.push_back(rest_e);
    }
    const double dof = static_cast<double>(cs.size()) - 1;
    EXPECT_LT(test::chi2(cs, es), dof + 4 * std::sqrt(2 * dof)) << cs.size() << " cells";
  }
}

// The transition weight: none, sharp and linear, on both sides.
TEST_F(NuResonance, TransitionWeight) {
  bool lbl = true;
  niknst(27, 8, 1, 2, 10.0, true, lbl); // nuevin: linear from 1.4 to 2.0 GeV
  const double w1 = 1.4 * 1.4, w2 = 2.0 * 2.0, wmin = nikncm.w2mnnk;
  EXPECT_DOUBLE_EQ(fw2thr(1.2 * 1.2, 2), 1.0);
  EXPECT_NEAR(fw2thr(1.7 * 1.7, 2), 1 - (1.7 * 1.7 - w1) / (w2 - w1), 1e-14);
  EXPECT_NEAR(fw2thr(1.999 * 1.999, 2), 1 - (1.999 * 1.999 - w1) / (w2 - w1), 1e-14);
  EXPECT_NEAR(fw2thr(1.2 * 1.2, 1), 1 - (w1 - 1.2 * 1.2) / (w1 - wmin), 1e-14);
  EXPECT_DOUBLE_EQ(fw2thr(wmin, 1), 0.0);
  EXPECT_DOUBLE_EQ(fw2thr(3.0, 1), 1.0);
  EXPECT_DOUBLE_EQ(fw2thr(3.0, 3), 1.0);
  nikncm.iwrsds = 1;
  EXPECT_DOUBLE_EQ(fw2thr(1.9, 1), 0.0);
  EXPECT_DOUBLE_EQ(fw2thr(2.0, 1), 1.0);
  EXPECT_DOUBLE_EQ(fw2thr(1.9, 2), 1.0);
  EXPECT_DOUBLE_EQ(fw2thr(2.0, 2), 0.0);
  nikncm.iwrsds = 0;
  EXPECT_DOUBLE_EQ(fw2thr(2.0, 2), 1.0);
}

// Below the pion threshold the cross section vanishes; the isospin factor 3 of neutrinos on
// protons against neutrons; the envelope constants of resini.
TEST_F(NuResonance, CrossSectionAndConstants) {
  bool lbl = true;
  niknst(27, 1, 1, 2, 3.0, true, lbl);
  double v = 1;
  nudlds(3.0, part.am(13) + part.am(8) - 1e-6, 0.3, v);
  EXPECT_EQ(v, 0.0);
  double vp = 0, vn = 0;
  nudlds(3.0, 1.232, 0.3, vp);
  niknst(27, 8, 1, 2, 3.0, true, lbl);
  nudlds(3.0, 1.232, 0.3, vn);
  EXPECT_NEAR(vp / vn, 3.0 * part.am(1) * part.am(1) / (part.am(8) * part.am(8)), 0.05);
  EXPECT_GT(vn, 0.0);
  const Nurscm& r = nurscm;
  EXPECT_DOUBLE_EQ(r.fsmnrs, 1.3);
  for (int k = 1; k <= 2; ++k)
    for (int ic = 1; ic <= 2; ++ic) {
      EXPECT_GT(r.smxnrs(1, k, ic), 0.0);
      EXPECT_GT(r.qcnurs(k, ic), 0.0);
      EXPECT_NEAR(r.benurs(k, ic), 1.4 / 3 * std::pow(1 + r.qcnurs(k, ic) / 1.4, 4), 1e-12);
    }
}

} // namespace
} // namespace voran
