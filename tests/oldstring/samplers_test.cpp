// Samplers of a string break: hadron codes and flavour shares from the new-flavour sampler,
// the popcorn step, the light-cone fraction against the densities it samples, and the
// transverse momentum with its selectors.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "oldstring_support.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

using SamplersTest = test::OldstringTest;

// Counts of the codes kf that luifld(ifl1, ifl2, ifl3, ...) returns in n calls.
std::map<int, int> codes_of(int ifl1, int ifl2, int ifl3, int n) {
  std::map<int, int> c;
  for (int i = 0; i < n; ++i) {
    int ifl4, kf;
    luifld(ifl1, ifl2, ifl3, ifl4, kf);
    ++c[kf];
  }
  return c;
}

TEST_F(SamplersTest, FlavourDiagonalMesonsMixInTheirShares) {
  struct Case {
    int q;
    float vector; // par(8): 0 pseudoscalars only, 1 vectors only
    std::map<int, double> shares;
  };
  const Case cases[] = {
      {1, 0.0f, {{23, 0.5}, {24, 0.25}, {25, 0.25}}},
      {1, 1.0f, {{33, 0.5}, {34, 0.5}}},
      {3, 0.0f, {{24, 0.5}, {25, 0.5}}},
      {3, 1.0f, {{35, 1.0}}},
  };
  const int n = 20000;
  for (const Case& c : cases) {
    ludat1.par(8) = c.vector;
    ludat1.par(9) = c.vector;
    const auto got = codes_of(c.q, 0, -c.q, n);
    std::vector<double> counts, w;
    int seen = 0;
    for (auto [kf, share] : c.shares) {
      const auto it = got.find(kf);
      counts.push_back(it == got.end() ? 0 : it->second);
      w.push_back(share);
      seen += int(counts.back());
    }
    EXPECT_EQ(seen, n) << "a code outside the expected set for flavour " << c.q;
    if (counts.size() > 1) {
      EXPECT_LT(test::chi2(counts, w), 13.8) << c.q; // 0.1 %, 2 dof
    }
  }
  ludat1.par(10) = 0.0f;
  EXPECT_EQ(codes_of(4, 0, -4, 100)[26], 100);
  EXPECT_EQ(codes_of(5, 0, -5, 100)[83], 100);
  ludat1.par(10) = 1.0f;
  EXPECT_EQ(codes_of(4, 0, -4, 100)[36], 100);
  EXPECT_EQ(codes_of(5, 0, -5, 100)[87], 100);
}

TEST_F(SamplersTest, GivenPartnerMakesTheMesonOfBothFlavoursWithTheVectorShare) {
  // u with a given d-bar: pi+ or rho+, the vector with probability par(8).
  const int n = 20000;
  auto got = codes_of(1, 0, -2, n);
  EXPECT_EQ(got[17] + got[27], n);
  EXPECT_LT(test::chi2({double(got[17]), double(got[27])}, {0.5, 0.5}), 10.8);
  int ifl4 = 7, kf;
  luifld(1, 0, -2, ifl4, kf);
  EXPECT_EQ(ifl4, 0);
  // The antiparticle and the other order of a charge-carrying pair.
  ludat1.par(8) = ludat1.par(9) = ludat1.par(10) = 0.0f;
  luifld(-1, 0, 2, ifl4, kf);
  EXPECT_EQ(kf, -17);
  luifld(3, 0, -1, ifl4, kf);
  EXPECT_EQ(kf, -18); // s u-bar is the K-
  luifld(-3, 0, 1, ifl4, kf);
  EXPECT_EQ(kf, 18);
  luifld(4, 0, -1, ifl4, kf);
  EXPECT_EQ(kf, 20); // c u-bar is the D0
}

TEST_F(SamplersTest, QuarkEndWithoutBaryonsDrawsUDSInTheirRatio) {
  ludat1.par(1) = 0.0f;
  const int n = 30000;
  std::vector<double> counts(3, 0.0);
  for (int i = 0; i < n; ++i) {
    int ifl4, kf;
    luifld(1, 0, 0, ifl4, kf);
    ASSERT_TRUE(ifl4 >= -3 && ifl4 <= -1) << ifl4;
    ASSERT_NE(kf, 0);
    ASSERT_EQ(luchge(kf), ifl4 == -1 ? 0 : 3) << kf; // u with the antiquark of |ifl4|
    counts[-ifl4 - 1] += 1;
  }
  EXPECT_LT(test::chi2(counts, {1.0, 1.0, 0.3}), 13.8);
}

TEST_F(SamplersTest, BaryonsOfGivenFlavours) {
  struct Case {
    int ifl1, ifl3; // end quark and given diquark
    std::vector<int> allowed;
  };
  const Case cases[] = {
      {2, 11, {41, 62}},     // u u d: proton or Delta+
      {1, 22, {42, 63}},     // u d d: neutron or Delta0
      {1, 11, {61}},         // u u u: only the Delta++
      {3, 21, {44, 57, 66}}, // u d s: Sigma0, Lambda or Sigma*0
      {3, 33, {70}},         // s s s: the Omega
  };
  for (const Case& c : cases) {
    auto got = codes_of(c.ifl1, 0, c.ifl3, 2000);
    int inside = 0;
    for (int kf : c.allowed) inside += got[kf];
    EXPECT_EQ(inside, 2000) << c.ifl1 << " " << c.ifl3;
  }
  // The Lambda-like class for u d s made of s and a spin-0 u d pair is always the Lambda.
  ludat1.par(11) = 0.0f;
  auto lam = codes_of(3, 0, 12, 500);
  EXPECT_EQ(lam[57], 500);
  auto anti = codes_of(-2, 0, -11, 200);
  EXPECT_EQ(anti[-41] + anti[-62], 200);
}

TEST_F(SamplersTest, AskedForBaryonIsRejectedInTheShareOfItsWeight) {
  // u end with the quark d given (ifl2 != 0) and no partner: a baryon or kf = 0.
  int zero = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    int ifl4, kf;
    luifld(1, 2, 0, ifl4, kf);
    if (kf == 0) {
      ++zero;
      continue;
    }
    int a, b, c, ksp;
    luiflv(kf, a, b, c, ksp);
    ASSERT_GE(ksp, 2) << kf;
  }
  EXPECT_GT(zero, n / 20);
  EXPECT_LT(zero, n);
}

TEST_F(SamplersTest, PopcornDiquarkGivesAMesonWithOneOfItsQuarks) {
  ludat1.par(5) = 0.9f;
  const int n = 5000;
  for (int i = 0; i < n; ++i) {
    int ifl4, kf;
    luifld(121, 0, 0, ifl4, kf); // popcorn u d
    int a, b, c, ksp;
    luiflv(kf, a, b, c, ksp);
    ASSERT_TRUE(ksp == 0 || ksp == 1) << kf;
    // The meson holds one of u, d as a quark and the antiquark of the new flavour mst(33).
    const int q = ludat1.mst(33);
    ASSERT_GE(q, 1);
    ASSERT_LE(q, 3);
    // The new diquark: the other quark of u d with the new quark, signed opposite to the end.
    ASSERT_LT(ifl4, 0) << ifl4;
    const int dq = -ifl4;
    ASSERT_GE(dq, 11);
    ASSERT_LE(dq, 33);
    const int d1 = dq / 10, d2 = dq % 10;
    ASSERT_TRUE(d1 == q || d2 == q) << dq << " " << q;
    // Charge: u d (+1/3) = meson + new diquark.
    const int qdq = luchge(500 + dq);
    ASSERT_EQ(luchge(kf) + qdq, 1) << kf << " " << dq;
  }
}

TEST_F(SamplersTest, TwoParameterFractionFollowsItsDensity) {
  // par(51) = par(52) = 1: density 6 z (1 - z), whatever the transverse mass.
  const int nb = 10, n = 40000;
  std::vector<double> counts(nb, 0.0), w(nb);
  for (int b = 0; b < nb; ++b) {
    const double lo = double(b) / nb, hi = double(b + 1) / nb;
    w[b] = (3 * hi * hi - 2 * hi * hi * hi) - (3 * lo * lo - 2 * lo * lo * lo);
  }
  for (int i = 0; i < n; ++i) {
    float z;
    luzdis(0, 1, float(i % 7) + 0.1f, z);
    ASSERT_GE(z, 0.0f);
    ASSERT_LE(z, 1.0f);
    counts[std::min(nb - 1, int(z * nb))] += 1;
  }
  EXPECT_LT(test::chi2(counts, w), 27.9);
  // a = 0, b = 1 (pair 2): density 2 (1 - z), mirrored from the larger exponent.
  std::vector<double> c2(nb, 0.0), w2(nb);
  for (int b = 0; b < nb; ++b) {
    const double lo = double(b) / nb, hi = double(b + 1) / nb;
    w2[b] = (2 * hi - hi * hi) - (2 * lo - lo * lo);
  }
  for (int i = 0; i < n; ++i) {
    float z;
    luzdis(0, 2, 1.0f, z);
    c2[std::min(nb - 1, int(z * nb))] += 1;
  }
  EXPECT_LT(test::chi2(c2, w2), 27.9);
}

TEST_F(SamplersTest, AlternativeFractionShapes) {
  // mst(4) = 2 takes the alternative function for every flavour: fc = 2 gives 2 (1 - z), fc = -2
  // gives 2 z, fc = 0 a flat z, fc = 0.5 the mixture (1 - fc) + fc 3 (1 - z)^2.
  ludat1.mst(4) = 2;
  struct Case {
    float fc;
    int shape; // 0 flat, 1 falling 2(1-z), 2 rising 2z, 3 the mixture
  };
  const Case cases[] = {{2.0f, 1}, {-2.0f, 2}, {0.0f, 0}, {0.5f, 3}};
  const int nb = 10, n = 30000;
  for (const Case& c : cases) {
    ludat1.par(41) = c.fc;
    std::vector<double> counts(nb, 0.0), w(nb);
    for (int b = 0; b < nb; ++b) {
      const double lo = double(b) / nb, hi = double(b + 1) / nb;
      w[b] = c.shape == 0   ? hi - lo
             : c.shape == 1 ? (2 * hi - hi * hi) - (2 * lo - lo * lo)
             : c.shape == 2
                 ? hi * hi - lo * lo
                 : (1 - c.fc) * (hi - lo) + c.fc * (std::pow(1 - lo, 3) - std::pow(1 - hi, 3));
    }
    for (int i = 0; i < n; ++i) {
      float z;
      luzdis(1, 0, 1.0f, z);
      counts[std::min(nb - 1, int(z * nb))] += 1;
    }
    EXPECT_LT(test::chi2(counts, w), 27.9) << c.fc;
  }
  // mst(4) = 3: a c end uses par(44) (load value 0: flat), a u end the Lund function.
  ludat1.mst(4) = 3;
  std::vector<double> counts(nb, 0.0), flat(nb, 1.0);
  for (int i = 0; i < n; ++i) {
    float z;
    luzdis(4, 0, 1.0f, z);
    counts[std::min(nb - 1, int(z * nb))] += 1;
  }
  EXPECT_LT(test::chi2(counts, flat), 27.9);
}

TEST_F(SamplersTest, LundSymmetricFractionFollowsItsDensity) {
  // f(z) ~ (1/z) (1 - z)^a exp(-b mT^2 / z) with a = 1, b = 0.7, mT^2 = 0.5: the sampled z
  // against the binned integral of the density.
  const double a = 1.0, bm = 0.7 * 0.5;
  auto f = [&](double z) { return (1 / z) * std::pow(1 - z, a) * std::exp(-bm / z); };
  const int nb = 20, n = 60000;
  std::vector<double> counts(nb, 0.0), w(nb, 0.0);
  for (int b = 0; b < nb; ++b)
    for (int s = 0; s < 200; ++s) w[b] += f((b + (s + 0.5) / 200.0) / nb);
  for (int i = 0; i < n; ++i) {
    float z;
    luzdis(1, 0, 0.5f, z);
    ASSERT_GT(z, 0.0f);
    ASSERT_LT(z, 1.0f);
    counts[std::min(nb - 1, int(z * nb))] += 1;
  }
  // Bins with a tiny expectation are pooled away by the chi-square weights.
  EXPECT_LT(test::chi2(counts, w), 43.8); // 19 dof, 0.1 %
}

TEST_F(SamplersTest, TransverseMomentum) {
  // R below 1e-10 is floored: pt = 4.798526 par(12) at most; pt^2 exponential of mean par(12)^2.
  const int n = 40000;
  double sum2 = 0, maxpt = 0;
  for (int i = 0; i < n; ++i) {
    float px, py;
    luptdi(1, px, py);
    const double pt2 = double(px) * px + double(py) * py;
    sum2 += pt2;
    maxpt = std::max(maxpt, std::sqrt(pt2));
  }
  EXPECT_NEAR(sum2 / n, 0.16, 0.16 * 4 / std::sqrt(double(n)));
  EXPECT_LE(maxpt, 4.798526 * 0.4 + 1e-5);
  // Selector 93 without end-point momenta: zero, but both numbers are still drawn.
  float px = 1, py = 1;
  EXPECT_EQ(test::draws_of([&] { luptdi(93, px, py); }), 2);
  EXPECT_EQ(px, 0.0f);
  EXPECT_EQ(py, 0.0f);
  // Selector 94 has the width par(15); a c quark is scaled by sqrt(par(16)) only when it
  // differs from 1 by more than 0.1.
  struct Case {
    int ifl;
    float par15, par16, scale;
  };
  const Case cases[] = {{94, 0.2f, 1.0f, 0.5f}, {4, 0.0f, 1.05f, 1.0f}, {4, 0.0f, 2.0f, 1.41421f}};
  for (const Case& c : cases) {
    ludat1.par(15) = c.par15;
    ludat1.par(16) = c.par16;
    double s = 0;
    for (int i = 0; i < n; ++i) {
      luptdi(c.ifl, px, py);
      s += double(px) * px + double(py) * py;
    }
    const double want = 0.16 * c.scale * c.scale;
    EXPECT_NEAR(s / n, want, want * 4 / std::sqrt(double(n))) << c.ifl << " " << c.par16;
  }
}

} // namespace
} // namespace voran
