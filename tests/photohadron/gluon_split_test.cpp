// Gluon splitting into a quark pair: the share follows the g -> q qbar splitting function, the
// pair carries the gluon's four-momentum, each new parton closes the colour line of its
// neighbour, and collinear neighbours refuse the split when the mass limits are on.
#include "partons_support.hpp"
#include "records/rm64cm.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran::test {
namespace {

using GluonSplitTest = PartonsTest;

TEST_F(GluonSplitTest, NoShareIsLeftAboveOneHalfAndNoNumberIsDrawn) {
  for (double zmin : {0.5, 0.7}) {
    const Rm64cm saved = rm64cm;
    const double next = dt_rndm(0);
    rm64cm = saved;
    EXPECT_EQ(wkt_gluspl(zmin), 0.0);
    EXPECT_EQ(dt_rndm(0), next) << zmin;
  }
}

TEST_F(GluonSplitTest, ShareFollowsTheSplittingFunctionWithinItsLimits) {
  // Density z^2 + (1-z)^2 on [zl, 1-zl]; a limit of 0 or below means 1e-10.
  for (double zmin : {0.0, -0.3, 0.1, 0.3}) {
    const double zl = zmin > 0 ? zmin : 1e-10, zu = 1 - zl;
    const auto prim = [](double z) { return (z * z * z - (1 - z) * (1 - z) * (1 - z)) / 3; };
    const int n = 40000, nb = 20;
    std::vector<long> bins(nb, 0);
    std::vector<double> shares(nb);
    for (int b = 0; b < nb; ++b)
      shares[b] = prim(zl + (b + 1) * (zu - zl) / nb) - prim(zl + b * (zu - zl) / nb);
    for (int i = 0; i < n; ++i) {
      const double z = wkt_gluspl(zmin);
      ASSERT_GE(z, zl * (1 - 1e-9)) << zmin;
      ASSERT_LE(z, zu + 1e-9) << zmin;
      bins[std::clamp(static_cast<int>((z - zl) / (zu - zl) * nb), 0, nb - 1)] += 1;
    }
    EXPECT_LT(chi_square(bins, shares), 43.8) << zmin; // 19 d.o.f., 0.1 %
  }
}

// Registers a parton with colour labels (c1, c2), status -1.
int parton(int code, double px, double py, double pz, double e, int c1, int c2) {
  int isth = -1, idbam = 0, jm1 = 0, jm2 = 0, h1 = 7, h2 = 3, ipos = 0;
  wkt_regpar(isth, code, idbam, jm1, jm2, px, py, pz, e, h1, h2, c1, c2, ipos, 1);
  return ipos;
}

TEST_F(GluonSplitTest, PairKeepsTheGluonMomentumAndClosesBothColourLines) {
  // Colour triplets (quarks, antidiquarks) carry positive labels, anti-triplets negative ones;
  // the gluon's two labels have opposite signs, so its neighbours are a triplet and an
  // anti-triplet.
  struct Case {
    int left, right; // neighbour codes next to the gluon's first and second label
  };
  const Case cases[] = {{2, -1}, {-2, 1}, {2101, 3}, {-2203, -1}, {3, 2101}, {-1, -2101}};
  const auto label_sign = [](int code) {
    const bool quarklike = std::abs(code) <= 6;
    return (code > 0) == quarklike ? 1 : -1;
  };
  for (int mode : {1, 2}) {
    pomdls.iswmdl(9) = mode;
    for (const Case& c : cases) {
      poevt1.nhep = 0;
      const int l1 = 5 * label_sign(c.left), l2 = 6 * label_sign(c.right);
      const int iq1 = parton(c.left, 0.3, 0.1, 8.0, std::sqrt(0.09 + 0.01 + 64 + 0.09), l1, 0);
      const int ig = parton(21, 0.5, -0.4, 1.0, std::sqrt(0.25 + 0.16 + 1.0), -l1, -l2);
      const int iq2 = parton(c.right, -0.8, 0.3, -9.0, std::sqrt(0.64 + 0.09 + 81 + 0.09), l2, 0);
      int irej = -1;
      wkt_glu2qu(ig, iq1, iq2, irej);
      ASSERT_EQ(irej, 0) << c.left << " " << c.right;
      ASSERT_EQ(poevt1.nhep, 5);
      const int a = 4, b = 5;
      EXPECT_EQ(poevt1.isthep(ig), 2);
      EXPECT_EQ(poevt1.jdahep(1, ig), a);
      EXPECT_EQ(poevt1.jdahep(2, ig), b);
      for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(poevt1.phep(k, a) + poevt1.phep(k, b), poevt1.phep(k, ig), 1e-14);
      EXPECT_EQ(poevt1.idhep(a), -poevt1.idhep(b));
      EXPECT_LE(std::abs(poevt1.idhep(a)), 4);
      // The parton next to each neighbour closes that neighbour's colour line.
      EXPECT_EQ(poevt2.icolor(1, a), -poevt2.icolor(1, iq1)) << c.left;
      EXPECT_EQ(poevt2.icolor(1, b), -poevt2.icolor(1, iq2)) << c.right;
      EXPECT_EQ(label_sign(poevt1.idhep(a)), -label_sign(c.left)) << c.left;
      for (int e : {a, b}) {
        EXPECT_EQ(poevt1.isthep(e), -1);
        EXPECT_EQ(poevt1.jmohep(1, e), ig);
        EXPECT_EQ(poevt2.iphist(1, e), 7);
        EXPECT_EQ(poevt2.iphist(2, e), 0);
        EXPECT_EQ(poevt2.icolor(2, e), 0);
      }
    }
  }
}

TEST_F(GluonSplitTest, CollinearOrTooLightNeighboursRefuseTheSplitWithLimits) {
  pomdls.iswmdl(9) = 1;
  struct Case {
    double q1[4], q2[4];
  };
  // A neighbour almost collinear with the gluon (2 pg.p below 0.02 GeV^2) on either side, and a
  // pair whose limits reach 0.45 on one side.
  const Case cases[] = {
      {{0, 0, 5.0, 5.0}, {0, 0, -5, 5}},
      {{0, 0, -5, 5}, {0, 0, 5.0, 5.0}},
      {{std::sqrt(1 - 0.985 * 0.985), 0, 0.985, 1.0}, {0, 0, -5, 5}},
  };
  for (const Case& c : cases) {
    poevt1.nhep = 0;
    poloop.ifail(33) = 0;
    const int iq1 = parton(2, c.q1[0], c.q1[1], c.q1[2], c.q1[3], 1, 0);
    const int ig = parton(21, 0, 0, 1.0, 1.0, -1, 2);
    const int iq2 = parton(-2, c.q2[0], c.q2[1], c.q2[2], c.q2[3], -2, 0);
    const Rm64cm saved = rm64cm;
    const double next = dt_rndm(0);
    rm64cm = saved;
    int irej = 0;
    wkt_glu2qu(ig, iq1, iq2, irej);
    EXPECT_EQ(irej, 1);
    EXPECT_EQ(poloop.ifail(33), 1);
    EXPECT_EQ(poevt1.nhep, 3);
    EXPECT_EQ(poevt1.isthep(ig), -1);
    EXPECT_EQ(dt_rndm(0), next);
  }
}

} // namespace
} // namespace voran::test
