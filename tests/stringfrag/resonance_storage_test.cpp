// Storage of resonance products: two bodies back to back, flat three-body phase space over the
// Dalitz plot, and Breit-Wigner masses of a product pair within their limits.
#include <algorithm>
#include <cmath>
#include <vector>

#include "records/pyint1.hpp"
#include "records/pypars.hpp"
#include "records/pysubs.hpp"
#include "records/rm64cm.hpp"
#include "stringfrag_support.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

using test::contains_line;
using test::printed;

double chi2_bound(int ndf) { return ndf + 7 * std::sqrt(2.0 * ndf) + 10; }

struct StorageTest : test::StringfragTest {
  void SetUp() override {
    test::StringfragTest::SetUp();
    pyint1 = Pyint1();
    pysubs = Pysubs();
  }
};

// Two bodies of given masses placed in rows IP, IP+1 and stored with the masses taken from
// the record.
void store_two(int ip, int kf1, int kf2, double m1, double m2, double ecm) {
  pyjets.p(ip, 5) = m1;
  pyjets.p(ip + 1, 5) = m2;
  pydat1.mstu(10) = 1;
  pydat1.mstu(19) = 1;
  py2ent(ip, kf1, kf2, ecm);
}

TEST_F(StorageTest, TwoBodiesBackToBackWithStatusByColour) {
  struct Case {
    int kf1, kf2;
    double m1, m2, ecm;
    int status1;
  };
  const Case cases[] = {
      {2, -2, 0.33, 0.33, 10, 2}, // quark and antiquark: one string
      {21, 21, 0, 0, 50, 2},      // two gluons: one string
      {11, -11, 0.00051, 0.00051, 91.187, 1},
      {24, 1, 80.33, 0.0099, 175, 1}, // a W and a quark: no common string
  };
  for (const Case& c : cases) {
    pyjets = Pyjets();
    store_two(1, c.kf1, c.kf2, c.m1, c.m2, c.ecm);
    const auto& p = pyjets.p;
    EXPECT_EQ(pyjets.n, 2);
    EXPECT_EQ(pyjets.k(1, 1), c.status1) << c.kf1;
    EXPECT_EQ(pyjets.k(2, 1), 1);
    EXPECT_EQ(pyjets.k(1, 2), c.kf1);
    EXPECT_EQ(pyjets.k(2, 2), c.kf2);
    for (int i = 1; i <= 2; ++i)
      for (int j = 3; j <= 5; ++j) EXPECT_EQ(pyjets.k(i, j), 0);
    EXPECT_EQ(pydat1.mstu(19), 0);
    // Momentum from the two-body formula in the rest frame, first body along +z.
    const double s = c.ecm * c.ecm;
    const double pa =
        std::sqrt((s - std::pow(c.m1 + c.m2, 2)) * (s - std::pow(c.m1 - c.m2, 2))) / (2 * c.ecm);
    EXPECT_NEAR(p(1, 3), pa, 1e-12 * c.ecm);
    EXPECT_NEAR(p(2, 3), -pa, 1e-12 * c.ecm);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(p(i, 1), 0);
      EXPECT_EQ(p(i, 2), 0);
    }
    EXPECT_DOUBLE_EQ(p(1, 5), c.m1);
    EXPECT_DOUBLE_EQ(p(2, 5), c.m2);
    EXPECT_NEAR(p(1, 4) + p(2, 4), c.ecm, 1e-12 * c.ecm);
  }
}

TEST_F(StorageTest, LastRowsOfTheRecordAndBeyond) {
  // Rows 3999 and 4000 are the last two of the record.
  store_two(3999, 1, -1, 0.0099, 0.0099, 10);
  EXPECT_EQ(pyjets.n, 4000);
  EXPECT_EQ(pyjets.k(4000, 2), -1);
  bool stopped = false;
  const auto out = printed([] { py2ent(4000, 1, -1, 10); }, &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(contains_line(out, "     (PY2ENT:) writing outside PYJETS memory"));
}

TEST_F(StorageTest, EnergyAtThresholdStoresBothAtRest) {
  const auto out = printed([] { store_two(5, 24, -24, 80.33, 80.33, 160.66); });
  EXPECT_TRUE(contains_line(out, "     (PY2ENT:) energy smaller than sum of masses"));
  EXPECT_EQ(pydat1.mstu(24), 3);
  EXPECT_EQ(pyjets.n, 6);
  for (int i = 5; i <= 6; ++i) {
    EXPECT_EQ(pyjets.p(i, 3), 0);
    EXPECT_DOUBLE_EQ(pyjets.p(i, 4), 80.33);
  }
}

TEST_F(StorageTest, UnknownCodeStoresNothing) {
  pyjets.n = 3;
  pyjets.k(4, 2) = 77;
  const auto out = printed([] { py2ent(4, 1, 999999, 10); });
  EXPECT_TRUE(contains_line(out, "     (PY2ENT:) unknown flavour code"));
  EXPECT_EQ(pydat1.mstu(24), 2);
  EXPECT_EQ(pyjets.n, 3);
  EXPECT_EQ(pyjets.k(4, 2), 77);
}

// Dalitz boundary in s23 at a given s12 from the energies of products 2 and 3 in the rest
// frame of the (1, 2) pair.
void dalitz_limits(double s12, const double m[4], double mm, double& lo, double& hi) {
  const double r = std::sqrt(s12);
  const double e2 = (s12 - m[1] * m[1] + m[2] * m[2]) / (2 * r);
  const double e3 = (mm * mm - s12 - m[3] * m[3]) / (2 * r);
  const double q2 = std::sqrt(std::max(0.0, e2 * e2 - m[2] * m[2]));
  const double q3 = std::sqrt(std::max(0.0, e3 * e3 - m[3] * m[3]));
  lo = (e2 + e3) * (e2 + e3) - (q2 + q3) * (q2 + q3);
  hi = (e2 + e3) * (e2 + e3) - (q2 - q3) * (q2 - q3);
}

double msq(const double a[5], const double b[5]) {
  const double e = a[4] + b[4];
  return e * e - std::pow(a[1] + b[1], 2) - std::pow(a[2] + b[2], 2) - std::pow(a[3] + b[3], 2);
}

TEST_F(StorageTest, ThreeBodyPointsFillTheDalitzPlotUniformly) {
  struct Case {
    double m1, m2, m3, mm;
  };
  const Case cases[] = {{0, 0, 0, 100}, {10, 20, 5, 100}, {0.5, 4.8, 80.3, 175}};
  constexpr int nbin = 10, ndraw = 100000;
  for (const Case& c : cases) {
    const double m[4] = {0, c.m1, c.m2, c.m3};
    const double xm[5] = {c.m1, c.m2, c.m3, 0, c.mm};
    const double s12lo = std::pow(c.m1 + c.m2, 2), s12hi = std::pow(c.mm - c.m3, 2);
    double s23lo = 1e300, s23hi = 0;
    for (int t = 0; t <= 2000; ++t) {
      double lo, hi;
      dalitz_limits(s12lo + (s12hi - s12lo) * (t + 0.5) / 2001, m, c.mm, lo, hi);
      s23lo = std::min(s23lo, lo);
      s23hi = std::max(s23hi, hi);
    }
    // Expected share of each cell: its area inside the plot, on a fine grid.
    std::vector<double> area(nbin * nbin, 0.0), count(nbin * nbin, 0.0);
    constexpr int fine = 400;
    for (int a = 0; a < nbin * fine; ++a) {
      const double s12 = s12lo + (s12hi - s12lo) * (a + 0.5) / (nbin * fine);
      double lo, hi;
      dalitz_limits(s12, m, c.mm, lo, hi);
      for (int b = 0; b < nbin * fine; ++b) {
        const double s23 = s23lo + (s23hi - s23lo) * (b + 0.5) / (nbin * fine);
        if (s23 >= lo && s23 <= hi) area[(a / fine) * nbin + b / fine] += 1;
      }
    }
    double cos1[nbin] = {};
    double worst = 0;
    int outside = 0;
    for (int t = 0; t < ndraw; ++t) {
      pyjets.n = 10;
      pytbdy(xm);
      double q[4][5] = {};
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j) q[i][j] = pyjets.p(10 + i, j);
      for (int j = 1; j <= 3; ++j)
        worst = std::max(worst, std::abs(q[1][j] + q[2][j] + q[3][j]) / c.mm);
      worst = std::max(worst, std::abs(q[1][4] + q[2][4] + q[3][4] - c.mm) / c.mm);
      for (int i = 1; i <= 3; ++i) {
        const double m2 =
            q[i][4] * q[i][4] - q[i][1] * q[i][1] - q[i][2] * q[i][2] - q[i][3] * q[i][3];
        ASSERT_NEAR(m2, m[i] * m[i], 1e-9 * c.mm * c.mm);
      }
      const double s12 = msq(q[1], q[2]), s23 = msq(q[2], q[3]);
      // Every point inside the plot, against its exact boundary at this s12.
      double lo, hi;
      dalitz_limits(s12, m, c.mm, lo, hi);
      if (s23 < lo - 1e-9 * c.mm * c.mm || s23 > hi + 1e-9 * c.mm * c.mm) ++outside;
      const int a =
          std::clamp(static_cast<int>((s12 - s12lo) / (s12hi - s12lo) * nbin), 0, nbin - 1);
      const int b =
          std::clamp(static_cast<int>((s23 - s23lo) / (s23hi - s23lo) * nbin), 0, nbin - 1);
      count[a * nbin + b] += 1;
      const double p1 = std::sqrt(q[1][1] * q[1][1] + q[1][2] * q[1][2] + q[1][3] * q[1][3]);
      if (p1 > 0) cos1[std::min(nbin - 1, static_cast<int>((q[1][3] / p1 + 1) / 2 * nbin))] += 1;
    }
    EXPECT_LT(worst, 1e-12) << c.mm;
    EXPECT_EQ(outside, 0) << c.m1 << " " << c.m2 << " " << c.m3;
    // A cell the fine grid finds empty holds at most a sliver of the plot along its boundary
    // (the points there are inside, as checked above): it has no expected count to compare.
    std::vector<double> obs, exp;
    for (int cell = 0; cell < nbin * nbin; ++cell) {
      if (area[cell] == 0) continue;
      obs.push_back(count[cell]);
      exp.push_back(area[cell]);
    }
    const int ndf = static_cast<int>(obs.size()) - 1;
    EXPECT_LT(test::chi2(obs, exp), chi2_bound(ndf)) << c.m1 << " " << c.m2 << " " << c.m3;
    EXPECT_LT(test::chi2(std::vector<double>(cos1, cos1 + nbin), std::vector<double>(nbin, 1.0)),
              chi2_bound(nbin - 1));
  }
}

long drawn() { return static_cast<long>(rm64cm.ntot2) * 1000000000L + rm64cm.ntot; }

TEST_F(StorageTest, ThreeBodyJustAboveThreshold) {
  const double xm[5] = {1, 2, 3, 0, 6 + 1e-6};
  for (int t = 0; t < 1000; ++t) {
    pyjets.n = 0;
    const long before = drawn();
    pytbdy(xm);
    // At most 101 points of three numbers (the last one without its test), then the angles.
    EXPECT_LE(drawn() - before, 100 * 3 + 2 + 3);
    double e = 0;
    for (int i = 1; i <= 3; ++i) {
      e += pyjets.p(i, 4);
      EXPECT_GE(pyjets.p(i, 4), xm[i - 1]);
      for (int j = 1; j <= 3; ++j) EXPECT_LT(std::abs(pyjets.p(i, j)), 1e-2);
    }
    EXPECT_NEAR(e, xm[4], 1e-12);
  }
}

TEST_F(StorageTest, OffShellMassesNeedABreitWignerProduct) {
  double r1 = -1, r2 = -2;
  const auto out = printed([&] { pyofsh(2, 23, 1, -1, 91.187, r1, r2); });
  EXPECT_TRUE(contains_line(out, "     (PYOFSH:) no allowed decay product masses"));
  EXPECT_EQ(pyint1.mint(51), 1);
  EXPECT_EQ(r1, -1);
  EXPECT_EQ(r2, -2);
  // A range emptied by the limits fails the same way: a W heavier than the top less the b.
  pysubs.ckin(45) = 171;
  const auto out2 = printed([&] { pyofsh(2, 6, 24, 5, 175, r1, r2); });
  EXPECT_TRUE(contains_line(out2, "     (PYOFSH:) no allowed decay product masses"));
  EXPECT_EQ(pyint1.mint(51), 1);
}

TEST_F(StorageTest, IdenticalProductsShareTheLighterRoleEvenly) {
  constexpr int ncall = 20000;
  int first_lighter = 0;
  for (int t = 0; t < ncall; ++t) {
    double r1 = 0, r2 = 0;
    pyofsh(2, 35, 23, 23, 150, r1, r2);
    ASSERT_EQ(pyint1.mint(51), 0);
    EXPECT_GE(std::min(r1, r2), 12.0);
    EXPECT_LE(std::min(r1, r2), 75.0);
    EXPECT_LE(r1 + r2 + pydat1.parj(64), 150.0);
    if (r1 < r2) ++first_lighter;
  }
  EXPECT_NEAR(first_lighter, ncall / 2, 5 * std::sqrt(ncall / 4.0));
}

// Density of the W mass in a top decay: Breit-Wigner in m^2 times the two-body phase space.
double w_density(double m) {
  const double mw = pydat2.pmas(24, 1), gw = pydat2.pmas(24, 2), mt = 175, mb = pydat2.pmas(5, 1);
  const double r1 = m * m / (mt * mt), r2 = mb * mb / (mt * mt);
  const double lam = std::sqrt(std::max(0.0, (1 - r1 - r2) * (1 - r1 - r2) - 4 * r1 * r2));
  return 2 * m / (std::pow(m * m - mw * mw, 2) + mw * mw * gw * gw) * lam;
}

TEST_F(StorageTest, BreitWignerMassesWithinTheModeLimits) {
  struct Case {
    int mode;
    double lower; // lowest mass allowed to the W
  };
  const Case cases[] = {{2, 12.0}, {5, 2.0}};
  const double upper = 175 - pydat2.pmas(5, 1);
  const std::vector<double> edges = {2, 12, 60, 70, 75, 78, 79.5, 80.5, 82, 85, 90, upper};
  for (const Case& c : cases) {
    pysubs = Pysubs();
    std::vector<double> obs(edges.size() - 1, 0.0), exp(edges.size() - 1, 0.0);
    double lowest = 1e9;
    for (int t = 0; t < 100000; ++t) {
      double r1 = 0, r2 = 0;
      pyofsh(c.mode, 6, 24, 5, 175, r1, r2);
      ASSERT_EQ(pyint1.mint(51), 0);
      EXPECT_EQ(r2, pydat2.pmas(5, 1));
      lowest = std::min(lowest, r1);
      for (std::size_t b = 0; b + 1 < edges.size(); ++b)
        if (r1 >= edges[b] && r1 < edges[b + 1]) obs[b] += 1;
    }
    EXPECT_GE(lowest, c.lower) << c.mode;
    for (std::size_t b = 0; b + 1 < edges.size(); ++b) {
      const double lo = std::max(edges[b], c.lower), hi = edges[b + 1];
      for (int s = 0; s < 2000 && hi > lo; ++s)
        exp[b] += w_density(lo + (hi - lo) * (s + 0.5) / 2000) * (hi - lo) / 2000;
    }
    // Bins the mode leaves empty are dropped from the comparison.
    std::vector<double> o, e;
    for (std::size_t b = 0; b < obs.size(); ++b)
      if (exp[b] > 0) {
        o.push_back(obs[b]);
        e.push_back(exp[b]);
      } else {
        EXPECT_EQ(obs[b], 0);
      }
    EXPECT_LT(test::chi2(o, e), chi2_bound(static_cast<int>(o.size()) - 1)) << c.mode;
  }
}

// Breit-Wigner density in the mass of a product of compressed code KC (in m^2, as 2m dm).
double breit_wigner(int kc, double m) {
  const double m0 = pydat2.pmas(kc, 1), g = pydat2.pmas(kc, 2);
  return 2 * m / (std::pow(m * m - m0 * m0, 2) + m0 * m0 * g * g);
}

TEST_F(StorageTest, PairMassesFollowBreitWignersTimesTheDecayWeight) {
  // The pair density: the products' Breit-Wigners times the acceptance min(1, W) of the
  // phase space and matrix element of the mother-product combination, r = (m / M)^2.
  struct Case {
    int kfmo, kfd1, kfd2;
    double pmmo;
    double (*weight)(double r1, double r2, double lam);
  };
  const Case cases[] = {
      // Higgs into two Z0
      {35, 23, 23, 150,
       [](double r1, double r2, double lam) {
         return lam * ((1 - r1 - r2) * (1 - r1 - r2) + 8 * r1 * r2);
       }},
      // Z'0 into two W
      {32, 24, 24, 250,
       [](double r1, double r2, double lam) {
         return lam * lam * lam * (1 + 10 * r1 + 10 * r2 + r1 * r1 + r2 * r2 + 10 * r1 * r2);
       }},
      // Z'0 into a Z0 and a (narrow) h0
      {32, 23, 25, 200, [](double r1, double, double lam) { return lam * (r1 + lam * lam / 12); }},
  };
  const std::vector<double> edges = {12, 60, 80, 86, 89, 90.5, 91.5, 93, 96, 110, 150};
  for (const Case& c : cases) {
    pysubs = Pysubs();
    const int kc1 = pycomp(c.kfd1), kc2 = pycomp(c.kfd2);
    const bool narrow2 = pydat2.pmas(kc2, 2) < pypars.parp(41);
    const double lo = 12, margin = pydat1.parj(64);
    std::vector<double> obs(edges.size() - 1, 0.0), exp(edges.size() - 1, 0.0);
    for (int t = 0; t < 200000; ++t) {
      double r1 = 0, r2 = 0;
      pyofsh(2, c.kfmo, c.kfd1, c.kfd2, c.pmmo, r1, r2);
      ASSERT_EQ(pyint1.mint(51), 0);
      for (std::size_t b = 0; b + 1 < edges.size(); ++b)
        if (r1 >= edges[b] && r1 < edges[b + 1]) obs[b] += 1;
    }
    // Expected share of each bin of the first mass on a fine grid of the allowed region.
    constexpr int fine = 3000, per_bin = 300;
    const double hi = c.pmmo - lo;
    for (std::size_t bin = 0; bin + 1 < edges.size(); ++bin)
      for (int a = 0; a < per_bin; ++a) {
        const double m1 = edges[bin] + (edges[bin + 1] - edges[bin]) * (a + 0.5) / per_bin;
        const int nb = narrow2 ? 1 : fine;
        double column = 0;
        for (int b = 0; b < nb; ++b) {
          const double m2 = narrow2 ? pydat2.pmas(kc2, 1) : lo + (hi - lo) * (b + 0.5) / fine;
          if (m1 + m2 + margin > c.pmmo) continue;
          const double q1 = m1 * m1 / (c.pmmo * c.pmmo), q2 = m2 * m2 / (c.pmmo * c.pmmo);
          const double lam = std::sqrt(std::max(0.0, (1 - q1 - q2) * (1 - q1 - q2) - 4 * q1 * q2));
          column += (narrow2 ? 1.0 : breit_wigner(kc2, m2)) * std::min(1.0, c.weight(q1, q2, lam));
        }
        exp[bin] += breit_wigner(kc1, m1) * column * (edges[bin + 1] - edges[bin]) / per_bin;
      }
    std::vector<double> o, e;
    for (std::size_t b = 0; b < obs.size(); ++b)
      if (exp[b] > 0) {
        o.push_back(obs[b]);
        e.push_back(exp[b]);
      }
    EXPECT_LT(test::chi2(o, e), chi2_bound(static_cast<int>(o.size()) - 1)) << c.kfmo;
  }
}

} // namespace
} // namespace voran
