// Particle decays through the channel table: four-momentum and charge closed for every class
// (at rest and boosted), single-product channels, channel shares against their ratios,
// antiparticles, parton pairs left for strings, the multiplicity model's limits, and a class
// whose channels are all closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "oldstring_support.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

using DecaysTest = test::OldstringTest;

// Puts code kf with momentum pz (along a skewed axis) on line 1 and decays it.
void decay_one(int kf, float p, float mass = -1.0f) {
  lujets = Lujets();
  lujets.nlund = 1;
  lujets.k(1, 2) = kf;
  const float m = mass > 0 ? mass : ulmass(0, kf);
  lujets.plund(1, 1) = 0.3f * p;
  lujets.plund(1, 2) = -0.4f * p;
  lujets.plund(1, 3) = 0.866f * p;
  lujets.plund(1, 4) = std::sqrt(p * p * (0.09f + 0.16f + 0.75f) + m * m);
  lujets.plund(1, 5) = m;
  ludecy(1);
}

TEST_F(DecaysTest, EveryClassClosesFourMomentumAndCharge) {
  // One code per class with channels: the codes up to 100 and one hadron of each heavy block.
  std::vector<int> codes;
  for (int kc = 1; kc <= 100; ++kc)
    if (ludta3.idb(kc) > 0) codes.push_back(kc);
  for (int kf : {101, 102, 103, 106, 111, 116, 123, 145, 241, 293}) codes.push_back(kf);
  ASSERT_EQ(codes.size(), 81u);
  for (int kf : codes) {
    for (float p : {0.0f, 3.0f, 400.0f}) { // the last one decays in the rest frame and is boosted
      for (int rep = 0; rep < 20; ++rep) {
        for (int sign : {1, -1}) {
          decay_one(sign * kf, p,
                    kf == 15 ? 15.0f : -1.0f); // the pseudo-particle has no mass entry
          ASSERT_EQ(ludat1.mst(24), 0) << kf;
          ASSERT_GE(lujets.k(1, 1), 20000) << kf;
          ASSERT_GE(lujets.nlund, 2) << kf;
          ASSERT_LE(lujets.nlund, 11) << kf;
          double s[4] = {};
          int q = 0;
          for (int i = 2; i <= lujets.nlund; ++i) {
            ASSERT_EQ(lujets.k(i, 1) % 10000, 1) << kf;
            for (int j = 0; j < 4; ++j) s[j] += lujets.plund(i, j + 1);
            q += luchge(lujets.k(i, 2));
          }
          const double scale = 1e-5 * (1.0 + lujets.plund(1, 4));
          for (int j = 0; j < 4; ++j)
            ASSERT_NEAR(s[j], lujets.plund(1, j + 1), 3 * scale) << kf << " p " << p;
          ASSERT_EQ(q, luchge(sign * kf)) << kf;
        }
      }
    }
  }
}

TEST_F(DecaysTest, NeutralKaonBecomesShortOrLongWithItsMomentum) {
  int shorts = 0;
  const int n = 10000;
  for (int i = 0; i < n; ++i) {
    decay_one(19, 2.0f);
    ASSERT_EQ(lujets.nlund, 2);
    const int kf = lujets.k(2, 2);
    ASSERT_TRUE(kf == 37 || kf == 38);
    shorts += kf == 37;
    for (int j = 1; j <= 4; ++j) ASSERT_EQ(lujets.plund(2, j), lujets.plund(1, j));
    ASSERT_EQ(lujets.k(2, 1), 1);
    ASSERT_EQ(lujets.k(1, 1), 20000);
  }
  EXPECT_LT(test::chi2({double(shorts), double(n - shorts)}, {1, 1}), 10.8);
}

TEST_F(DecaysTest, ChannelSharesFollowTheirRatios) {
  struct Case {
    int kf;
    std::vector<std::vector<int>> channels; // sorted product codes
    std::vector<double> ratios;
  };
  const Case cases[] = {
      {57, {{-17, 41}, {23, 42}}, {0.642, 0.358}},
      {-57, {{-41, 17}, {-42, 23}}, {0.642, 0.358}},
      {-29, {{-18, 17}, {-19, 23}}, {0.667, 0.333}},
      {37, {{-17, 17}, {23, 23}}, {0.686, 0.314}},
      {34, {{-17, 17, 23}, {1, 23}, {-17, 17}}, {0.899, 0.087, 0.014}},
  };
  const int n = 20000;
  for (const Case& c : cases) {
    std::vector<double> counts(c.channels.size(), 0.0);
    for (int i = 0; i < n; ++i) {
      decay_one(c.kf, 1.0f);
      std::vector<int> got;
      for (int l = 2; l <= lujets.nlund; ++l) got.push_back(lujets.k(l, 2));
      std::sort(got.begin(), got.end());
      bool found = false;
      for (std::size_t ch = 0; ch < c.channels.size(); ++ch)
        if (got == c.channels[ch]) {
          counts[ch] += 1;
          found = true;
        }
      ASSERT_TRUE(found) << c.kf;
    }
    EXPECT_LT(test::chi2(counts, c.ratios), 13.8) << c.kf;
  }
}

TEST_F(DecaysTest, PartonPairsStandAsStrings) {
  // Z0 quark channels leave a quark line with status 1 followed by its antiquark; the eta_b's
  // two gluons keep the code +500.
  int quarkPairs = 0;
  for (int i = 0; i < 2000; ++i) {
    decay_one(2, 0.0f);
    if (std::abs(lujets.k(2, 2)) < 500) continue;
    ++quarkPairs;
    ASSERT_EQ(lujets.nlund, 3);
    ASSERT_EQ(lujets.k(2, 1), 10001);
    ASSERT_EQ(lujets.k(3, 1), 1);
    ASSERT_EQ(lujets.k(2, 2), -lujets.k(3, 2));
    ASSERT_EQ(lujets.k(1, 1), 20000);
  }
  EXPECT_GT(quarkPairs, 2000 * 0.6);
  decay_one(-83, 0.0f);
  ASSERT_EQ(lujets.nlund, 3);
  EXPECT_EQ(lujets.k(2, 2), 500);
  EXPECT_EQ(lujets.k(3, 2), 500);
  EXPECT_EQ(lujets.k(2, 1), 10001);
}

TEST_F(DecaysTest, MultiplicityModelStaysWithinItsLimits) {
  // eta_c and J/psi into a random quark pair (mmat 8), D0 partonic channels (mmat 7: never two
  // hadrons), the phase-space pseudo-particle of mass 15 (mmat 6).
  struct Case {
    int kf;
    int minHadrons;
  };
  const Case cases[] = {{26, 2}, {36, 2}, {20, 2}, {15, 2}};
  for (const Case& c : cases) {
    std::map<int, int> mult;
    for (int i = 0; i < 3000; ++i) {
      decay_one(c.kf, 0.0f, c.kf == 15 ? 15.0f : -1.0f);
      ASSERT_EQ(ludat1.mst(24), 0);
      const int nd = lujets.nlund - 1;
      bool allHadrons = true;
      for (int l = 2; l <= lujets.nlund; ++l) allHadrons &= std::abs(lujets.k(l, 2)) < 500;
      ASSERT_LE(nd, 10) << c.kf;
      ASSERT_GE(nd, 1) << c.kf;
      if (allHadrons) ++mult[nd];
    }
    if (c.kf == 20) {
      // The partonic D0 channels never give exactly two hadrons; two-body channels of the
      // table do, so count only decays with three or more products against the total.
      EXPECT_GT(mult[3] + mult[4] + mult[5] + mult[6], 0);
    } else {
      EXPECT_EQ(mult.count(1), 0u) << c.kf;
      int total = 0;
      for (auto [m, k] : mult) total += k;
      EXPECT_GT(total, 0) << c.kf;
    }
  }
  // mmat 7 alone: the D0 channel 7501 -502 503 -501 forced by the table.
  for (int idc = 39; idc <= 63; ++idc) ludta3.cbr(idc) = 0.0f;
  for (int i = 0; i < 2000; ++i) {
    decay_one(20, 0.0f);
    ASSERT_NE(lujets.nlund - 1, 2);
    for (int l = 2; l <= lujets.nlund; ++l) ASSERT_LT(std::abs(lujets.k(l, 2)), 500);
  }
}

TEST_F(DecaysTest, OmegaIntoThreePionsFollowsItsMatrixElement) {
  // omega -> pi+ pi- pi0 (mmat 1): the Dalitz density is |p+ x p-|^2 in the omega's rest frame.
  // Reference: points uniform in the Dalitz plot (phase space), weighted by that density and
  // binned in its value; the decays are binned alike (chi-square).
  ludta3.cbr(112) = 1.0f; // only the three-pion channel
  const double big = 0.783, m = 0.138;
  auto cross2 = [&](double s12, double s23) {
    // Energies and momenta of pi+ (1), pi- (2), pi0 (3) from the pair masses.
    const double s13 = big * big + 3 * m * m - s12 - s23;
    const double e1 = (big * big + m * m - s23) / (2 * big),
                 e2 = (big * big + m * m - s13) / (2 * big),
                 e3 = (big * big + m * m - s12) / (2 * big);
    const double q1 = e1 * e1 - m * m, q2 = e2 * e2 - m * m, q3 = e3 * e3 - m * m;
    if (q1 < 0 || q2 < 0 || q3 < 0) return -1.0;
    const double dot = (q3 - q1 - q2) / 2;
    const double c = q1 * q2 - dot * dot;
    return c >= 0 ? c : -1.0;
  };
  // Reference sample in the box of the pair masses.
  std::vector<double> refw;
  double wmax = 0;
  const double lo = 4 * m * m, hi = (big - m) * (big - m);
  std::srand(7);
  while (refw.size() < 200000) {
    const double s12 = lo + (hi - lo) * (std::rand() / (RAND_MAX + 1.0));
    const double s23 = lo + (hi - lo) * (std::rand() / (RAND_MAX + 1.0));
    const double w = cross2(s12, s23);
    if (w < 0) continue;
    refw.push_back(w);
    wmax = std::max(wmax, w);
  }
  const int nb = 10;
  std::vector<double> expect(nb, 0.0), counts(nb, 0.0);
  for (double w : refw) expect[std::min(nb - 1, int(w / wmax * nb))] += w;
  for (int i = 0; i < 20000; ++i) {
    decay_one(34, 0.0f);
    ASSERT_EQ(lujets.nlund, 4);
    int ip = 0, im = 0;
    for (int l = 2; l <= 4; ++l) {
      if (lujets.k(l, 2) == 17) ip = l;
      if (lujets.k(l, 2) == -17) im = l;
    }
    ASSERT_TRUE(ip && im);
    const double a[3] = {lujets.plund(ip, 1), lujets.plund(ip, 2), lujets.plund(ip, 3)};
    const double b[3] = {lujets.plund(im, 1), lujets.plund(im, 2), lujets.plund(im, 3)};
    const double cx = a[1] * b[2] - a[2] * b[1], cy = a[2] * b[0] - a[0] * b[2],
                 cz = a[0] * b[1] - a[1] * b[0];
    const double w = cx * cx + cy * cy + cz * cz;
    counts[std::min(nb - 1, int(w / wmax * nb))] += 1;
  }
  EXPECT_LT(test::chi2(counts, expect), 27.9);
}

TEST_F(DecaysTest, ClosedClassGivesUpAfterAThousandTries) {
  // A Lambda below p pi- and n pi0: every channel is closed.
  const auto before = ludat1.mst(24);
  decay_one(57, 0.0f, 1.0f);
  EXPECT_EQ(ludat1.mst(24), before + 1);
  EXPECT_EQ(ludat1.mst(25), 5);
  EXPECT_EQ(lujets.nlund, 1);
  EXPECT_EQ(lujets.k(1, 1), 0);
}

TEST_F(DecaysTest, VectorFromPseudoscalarMotherFollowsCosineSquared) {
  // D0 -> K*- pi+ (mmat 0 for the D0, mmat 3 for the K*): the K*'s pion against the mother's
  // direction in the K* rest frame has density (3/2) cos^2.
  const int nb = 10, n = 20000;
  std::vector<double> counts(nb, 0.0), w(nb);
  for (int b = 0; b < nb; ++b) {
    const double lo = -1 + 2.0 * b / nb, hi = -1 + 2.0 * (b + 1) / nb;
    w[b] = hi * hi * hi - lo * lo * lo;
  }
  // Channel 45 of the D0 (-28 17): every other D0 channel closed.
  for (int idc = 39; idc <= 64; ++idc) ludta3.cbr(idc) = idc >= 45 ? 1.0f : 0.0f;
  int got = 0;
  while (got < n) {
    decay_one(20, 0.0f);
    // Mother on line 1, K*- on line 2 (decayed below), pi+ on line 3.
    ASSERT_EQ(lujets.k(2, 2), -28);
    ludecy(2);
    // Boost the K*'s first product and the mother into the K* rest frame.
    const int i1 = 4;
    auto boosted = [&](int i) {
      const double bx = lujets.plund(2, 1) / lujets.plund(2, 4),
                   by = lujets.plund(2, 2) / lujets.plund(2, 4),
                   bz = lujets.plund(2, 3) / lujets.plund(2, 4);
      const double b2 = bx * bx + by * by + bz * bz, g = 1 / std::sqrt(1 - b2);
      const double bp = bx * lujets.plund(i, 1) + by * lujets.plund(i, 2) + bz * lujets.plund(i, 3);
      const double f = (g - 1) * bp / b2 - g * lujets.plund(i, 4);
      return std::array<double, 3>{lujets.plund(i, 1) + f * bx, lujets.plund(i, 2) + f * by,
                                   lujets.plund(i, 3) + f * bz};
    };
    const auto a = boosted(i1);
    const auto m = boosted(1);
    const double c = (a[0] * m[0] + a[1] * m[1] + a[2] * m[2]) /
                     std::sqrt((a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) *
                               (m[0] * m[0] + m[1] * m[1] + m[2] * m[2]));
    counts[std::min(nb - 1, int((c + 1) / 2 * nb))] += 1;
    ++got;
  }
  EXPECT_LT(test::chi2(counts, w), 27.9);
}

} // namespace
} // namespace voran
