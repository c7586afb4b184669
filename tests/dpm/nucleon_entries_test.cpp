// Nucleon entries of projectile and target with their Fermi momenta.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "dpm/partons.hpp"
#include "parton_support.hpp"
#include "records/dtltra.hpp"
#include "records/dtpart.hpp"

namespace voran {
namespace {

class DpmNucleonEntries : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_partons(8642);
    auto& np = dtnpot;
    np.pfermp(1) = np.pfermn(1) = 0.25;
    np.pfermp(2) = 0.27;
    np.pfermn(2) = 0.29;
  }
  std::vector<double> coord = std::vector<double>(3 * 260, 0.0);
  std::vector<int> js = std::vector<int>(260, 0);
};

TEST_F(DpmNucleonEntries, NucleiGetTheirExactChargeAndRestAsAWhole) {
  struct Case {
    int a, z, mode;
  };
  const Case cases[] = {{12, 6, 1}, {208, 82, 2}, {16, 16, 1}, {4, 0, 2}, {2, 1, 2}, {40, 20, 3}};
  for (const Case& c : cases) {
    for (int rep = 0; rep < 20; ++rep) {
      dtevt1.nhkk = 3;
      for (int i = 0; i < c.a; ++i) {
        js[i] = i % 3 == 0 ? 1 + i % 2 : 0;
        for (int k = 0; k < 3; ++k) coord[3 * i + k] = 0.1 * (i + 1) * (k + 1);
      }
      dtglcp.bimpac = 2.5;
      dt_ininuc(1, c.a, c.z, coord.data(), js.data(), c.mode);
      ASSERT_EQ(dtevt1.nhkk, 3 + c.a);
      const int side = c.mode >= 2 ? 2 : 1;
      int protons = 0, low_wounded = 0, first_wounded = 0;
      for (int i = c.a; i >= 1; --i)
        if (js[i - 1] > 0) first_wounded = i;
      double p[3] = {0, 0, 0};
      for (int i = 1; i <= c.a; ++i) {
        const int e = 3 + i;
        const int idx = dtevt2.idbam(e);
        ASSERT_TRUE(idx == 1 || idx == 8);
        EXPECT_EQ(dtevt1.idhkk(e), idx == 1 ? 2212 : 2112);
        protons += idx == 1;
        const bool wounded = js[i - 1] > 0;
        if (c.mode == 3) {
          // Below the threshold only the first wounded nucleon stays wounded.
          low_wounded += dtevt1.isthkk(e) == 12;
          EXPECT_EQ(dtevt1.isthkk(e), i == first_wounded ? 12 : 14);
          if (i == first_wounded) EXPECT_EQ(hnthre.idxta, e);
        } else {
          EXPECT_EQ(dtevt1.isthkk(e), (wounded ? 10 : 12) + side);
        }
        double p2 = 0;
        for (int k = 1; k <= 3; ++k) {
          p[k - 1] += dtevt1.phkk(k, e);
          p2 += dtevt1.phkk(k, e) * dtevt1.phkk(k, e);
        }
        const double m = dtpart.aam(idx);
        EXPECT_EQ(dtevt1.phkk(5, e), m);
        EXPECT_NEAR(dtevt1.phkk(4, e), std::sqrt(p2 + m * m), 1e-14);
        // Positions in mm; the target sits at the impact parameter along x.
        const double shift = side == 2 ? 2.5e-12 : 0.0;
        EXPECT_NEAR(dtevt1.vhkk(1, e), 0.1 * i * 1e-12 + shift, 1e-24);
        EXPECT_NEAR(dtevt1.whkk(3, e), 0.3 * i * 1e-12, 1e-24);
        EXPECT_EQ(dtevt1.vhkk(4, e), 0.0);
        EXPECT_EQ(side == 1 ? dtchsy.iposp(i) : dtchsy.ipost(i), e);
        EXPECT_EQ(side == 1 ? dtdpmf.kkproj(i) : dtdpmf.kktarg(i), idx);
        EXPECT_EQ(dtevt1.jmohkk(1, e), 0);
      }
      EXPECT_EQ(protons, c.z) << c.a;
      for (double s : p) EXPECT_NEAR(s, 0.0, 1e-14) << c.a;
      if (c.mode == 3) EXPECT_EQ(low_wounded, 1);
    }
  }
}

TEST_F(DpmNucleonEntries, SingleHadronsAndVirtualPhotons) {
  struct Case {
    int id, mode;
    double virt, mass;
  };
  const Case cases[] = {{13, 1, 0.0, 0.0}, {1, 2, 0.0, 0.0}, {7, 1, 4.0, -2.0}, {7, 1, 0.0, 0.0}};
  for (const Case& c : cases) {
    dtevt1.nhkk = 0;
    dtgpro.virt = c.virt;
    js[0] = 1;
    dt_ininuc(c.id, 1, 1, coord.data(), js.data(), c.mode);
    ASSERT_EQ(dtevt1.nhkk, 1);
    EXPECT_EQ(dtevt1.isthkk(1), 10 + c.mode);
    EXPECT_EQ(dtevt2.idbam(1), c.id);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(dtevt1.phkk(k, 1), 0.0);
    const double m = dtpart.aam(c.id);
    EXPECT_EQ(dtevt1.phkk(4, 1), m);
    EXPECT_EQ(dtevt1.phkk(5, 1), c.id == 7 ? c.mass : m);
  }
}

TEST_F(DpmNucleonEntries, FermiMomentaFillASphereIsotropically) {
  constexpr int n = 20000;
  std::vector<double> frac, cosine, phi;
  const double pf = 0.27;
  double e_max = 0;
  for (int i = 0; i < n; ++i) {
    double px, py, pz, e;
    dt_fer4m(pf, 0.0, px, py, pz, e, 8);
    const double p = std::sqrt(px * px + py * py + pz * pz);
    frac.push_back(p / pf);
    cosine.push_back(pz / p);
    phi.push_back(std::atan2(py, px));
    // On the mass shell up to the 1e-10 that keeps the polar sine real.
    EXPECT_NEAR(e, std::sqrt(p * p + dtpart.aam(8) * dtpart.aam(8)), 1e-10);
    e_max = std::max(e_max, p);
  }
  EXPECT_LE(e_max, pf * (1 + 1e-10));
  EXPECT_LT(test::ks_distance(frac, [](double x) { return x * x * x; }), test::ks_bound(n));
  EXPECT_LT(test::ks_distance(cosine, [](double x) { return 0.5 * (x + 1); }), test::ks_bound(n));
  EXPECT_LT(test::ks_distance(
                phi, [](double x) { return (x + std::numbers::pi) / (2 * std::numbers::pi); }),
            test::ks_bound(n));
}

TEST_F(DpmNucleonEntries, WithoutFermiMotionNucleonsRestAndNothingIsPrinted) {
  dtnpot.lfermi = false;
  const auto lines = test::dpm_printed([&] {
    dtevt1.nhkk = 0;
    js[0] = 1;
    dt_ininuc(1, 56, 26, coord.data(), js.data(), 2);
  });
  EXPECT_TRUE(lines.empty());
  for (int e = 1; e <= 56; ++e) {
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(dtevt1.phkk(k, e), 0.0);
    EXPECT_EQ(dtevt1.phkk(4, e), dtevt1.phkk(5, e));
  }
}

TEST_F(DpmNucleonEntries, TooManyNucleonsStopBeforeWriting) {
  bool stopped = false;
  test::dpm_printed([&] { dt_ininuc(1, 261, 100, coord.data(), js.data(), 1); }, &stopped);
  EXPECT_TRUE(stopped);
  dtevt1.nhkk = nmxhkk - 10;
  test::dpm_printed([&] { dt_ininuc(1, 12, 6, coord.data(), js.data(), 1); }, &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(dtevt1.nhkk, nmxhkk - 10);
}

} // namespace
} // namespace voran
