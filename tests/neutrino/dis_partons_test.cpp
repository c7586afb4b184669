#include "neutrino/dis_partons.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "neutrino/kinematics.hpp"
#include "neutrino_fixture.hpp"
#include "records/part.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

using NuPartonChoice = test::NeutrinoTest;

double threshold(double h) {
  const Nikncm& k = nikncm;
  return ((h + k.amlnik) * (h + k.amlnik) - k.amtnik * k.amtnik) / (2 * k.amtnik);
}

// Primordial transverse momentum against p_T exp(-p_T^2/0.36) on [0, 2).
TEST_F(NuPartonChoice, PrimordialTransverseMomentum) {
  constexpr int kBins = 20, kEvents = 40000;
  std::vector<double> counts(kBins), expect(kBins);
  for (int b = 0; b < kBins; ++b) {
    const double p0 = 0.1 * b, p1 = 0.1 * (b + 1);
    expect[b] = std::exp(-p0 * p0 / 0.36) - std::exp(-p1 * p1 / 0.36);
  }
  for (int n = 0; n < kEvents; ++n) {
    nunptm(0);
    ASSERT_GE(nikncm.trpmnk, 0.0);
    ASSERT_LT(nikncm.trpmnk, 2.0);
    counts[static_cast<int>(nikncm.trpmnk / 0.1)] += 1;
  }
  EXPECT_LT(test::chi2(counts, expect), 45.0);
}

// Open flavours around their thresholds; the charm break of neutrinos on neutrons.
TEST_F(NuPartonChoice, FlavourThresholds) {
  const auto& am = part.am;
  bool lbl = true;
  // Neutral current on the proton: the strange sea opens at T(Lambda + K+ + 0.02).
  niknst(27, 1, 0, 3, 10.0, true, lbl);
  const double ts = threshold(am(17) + am(15) + 0.02);
  for (double e : {0.999 * ts, 1.001 * ts}) {
    niknst(27, 1, 0, 3, e, true, lbl);
    nunpck(0);
    EXPECT_EQ(nuncom.mfiprt(3), e > ts ? 1 : 0);
    EXPECT_EQ(nuncom.mfiprt(6), e > ts ? 1 : 0);
    EXPECT_EQ(nuncom.mfiprt(1) + nuncom.mfiprt(2) + nuncom.mfiprt(4) + nuncom.mfiprt(5), 4);
    EXPECT_NEAR(nuncom.enetpf, ts, 1e-12);
  }
  // Charged-current charm of neutrinos on neutrons below T(Lambda_c + pi0 + 0.06): nothing open.
  niknst(27, 8, 1, 4, 10.0, true, lbl);
  const double tc = threshold(am(137) + am(23) + 0.06);
  niknst(27, 8, 1, 4, 0.99 * tc, true, lbl);
  nunpck(0);
  EXPECT_EQ(nuncom.ibreak, 1);
  int open = 0;
  for (int i = 1; i <= 26; ++i) open += nuncom.mfiprt(i);
  EXPECT_EQ(open, 0);
  niknst(27, 8, 1, 4, 1.01 * tc, true, lbl);
  nunpck(0);
  EXPECT_EQ(nuncom.ibreak, 0);
  EXPECT_EQ(nuncom.mfiprt(1), 1);
  EXPECT_EQ(nuncom.mfiprt(17), 1);
}

// The struck parton follows the open densities; below the strange threshold a struck u turns
// into d without the Cabibbo draw; the lowest hadronic mass of light and strange final states.
TEST_F(NuPartonChoice, StruckAndOutgoingQuark) {
  bool lbl = true;
  niknst(28, 1, 1, 3, 20.0, true, lbl); // antineutrino on a proton: u, dbar, sbar
  nunpck(0);
  auto& p = nuncom.pdfval;
  p.fill(0.0);
  p(1) = 0.5, p(5) = 0.2, p(6) = 0.1, p(23) = 0.4;
  int n_u = 0, n_db = 0, n_sb = 0, valence = 0;
  constexpr int kEvents = 20000;
  for (int i = 0; i < kEvents; ++i) {
    nunpfi(0);
    n_u += nikncm.npfink == 1;
    n_db += nikncm.npfink == 8;
    n_sb += nikncm.npfink == 9;
    if (nikncm.npfink == 1) {
      nunvck(0);
      valence += nikncm.lvcknk;
    }
  }
  EXPECT_EQ(n_u + n_db + n_sb, kEvents);
  EXPECT_LT(test::chi2({double(n_u), double(n_db), double(n_sb)}, {0.5, 0.2, 0.1}), 13.8);
  EXPECT_NEAR(valence / double(n_u), 0.8, 0.02);
  // Below the strange threshold of antineutrinos on protons: u -> d always.
  const double ts = threshold(part.am(17) + part.am(23) + 0.02);
  niknst(28, 1, 1, 3, 0.99 * ts, true, lbl);
  nunpck(0);
  nikncm.npfink = 1;
  for (int i = 0; i < 200; ++i) {
    nunpfo(0);
    ASSERT_EQ(nikncm.npfonk, 2);
  }
  nunhqk(0);
  EXPECT_EQ(nuncom.w2mnhq, nikncm.w2mnnk);
  // Neutral current, strange quark on a proton: (Lambda + K+ + 0.02)^2.
  niknst(27, 1, 0, 3, 20.0, true, lbl);
  nikncm.npfink = nikncm.npfonk = 3;
  nunhqk(0);
  const double v = part.am(17) + part.am(15) + 0.02;
  EXPECT_NEAR(nuncom.w2mnhq, v * v, 1e-14);
  // Neutral-current charm with densities without charm: nothing is struck.
  niknst(27, 1, 0, 4, 50.0, true, lbl);
  nunpck(0);
  p.fill(0.0);
  p(1) = 1;
  nunpfi(0);
  EXPECT_EQ(nikncm.npfink, 0);
}

} // namespace
} // namespace voran
