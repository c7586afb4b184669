// One low-energy hadron-nucleon collision in the caller's frame: elastic collisions close
// charge, baryon number and four-momentum with a moving target nucleon, substitutes and
// rejections behave as the model states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dpm/dpm_setup.hpp"
#include "dpm/lowenergy.hpp"
#include "dpm_support.hpp"
#include "records/dtcapa.hpp"
#include "records/dtflg1.hpp"
#include "records/dtpart.hpp"
#include "records/hn_tables.hpp"

namespace voran {
namespace {

class LowEnergyCollision : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup();
    dt_dhadde_reset();
    dt_dhadde();
    dt_dchant();
    dt_dchanh();
    dt_toskun_reset();
  }
  // Projectile of momentum p along z on nucleon it moving with momentum (0.1, -0.15, 0.05).
  static void pair(int ip, double p, int it, double* ppr, double* pta) {
    const double mp = dtpart.aam(ip), mt = dtpart.aam(it);
    ppr[0] = ppr[1] = 0.0;
    ppr[2] = p;
    ppr[3] = std::sqrt(p * p + mp * mp);
    ppr[4] = mp;
    pta[0] = 0.1;
    pta[1] = -0.15;
    pta[2] = 0.05;
    pta[3] = std::sqrt(0.035 + mt * mt);
    pta[4] = mt;
  }
};

TEST_F(LowEnergyCollision, ElasticCollisionsCloseEveryConservedQuantity) {
  struct Case {
    int ip, it;
    double p;
  };
  const Case cases[] = {{14, 1, 1.0}, {13, 1, 2.0}, {15, 1, 2.0}, {16, 1, 4.0},
                        {1, 1, 1.0},  {1, 8, 2.0},  {2, 1, 4.0},  {8, 8, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ip) + " on " + std::to_string(c.it));
    for (int k = 0; k < 1000; ++k) {
      double ppr[5], pta[5];
      pair(c.ip, c.p, c.it, ppr, pta);
      int irej = -1;
      dt_toskun(c.ip, ppr, c.it, pta, 2, irej);
      ASSERT_EQ(irej, 0);
      ASSERT_EQ(dtcapa.nfsp, 2);
      double sum[4] = {0, 0, 0, 0};
      int q = 0, b = 0;
      for (int i = 1; i <= 2; ++i) {
        for (int j = 0; j < 4; ++j) sum[j] += dtcapa.pfsp(j + 1, i);
        q += dtpart.iich(dtcapa.idfsp(i));
        b += dtpart.iibar(dtcapa.idfsp(i));
        ASSERT_NEAR(dtcapa.pfsp(5, i), dtpart.aam(dtcapa.idfsp(i)), 1e-6);
      }
      ASSERT_EQ(q, dtpart.iich(c.ip) + dtpart.iich(c.it));
      ASSERT_EQ(b, dtpart.iibar(c.ip) + dtpart.iibar(c.it));
      for (int j = 0; j < 4; ++j) ASSERT_NEAR(sum[j], ppr[j] + pta[j], 1e-9) << j;
    }
  }
}

TEST_F(LowEnergyCollision, ModesAndSubstitutes) {
  double ppr[5], pta[5];
  int irej = 0;
  pair(14, 1.0, 1, ppr, pta);
  const auto lines = test::dpm_printed([&] { dt_toskun(14, ppr, 1, pta, 3, irej); });
  EXPECT_EQ(irej, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " TOSKUN:   warning! inconsistent interaction mode   3 (INTHAD =   0)");
  // K0L is not a projectile of the model: no interaction
  pair(12, 1.0, 1, ppr, pta);
  dt_toskun(12, ppr, 1, pta, 1, irej);
  EXPECT_EQ(irej, 2);
  EXPECT_EQ(dtcapa.nfsp, 0);
  // a J/psi (index 130) acts as a proton put on the proton's mass shell
  pair(130, 3.0, 8, ppr, pta);
  const double total[4] = {ppr[0] + pta[0], ppr[1] + pta[1], ppr[2] + pta[2], ppr[3] + pta[3]};
  dt_toskun(130, ppr, 8, pta, 2, irej);
  EXPECT_EQ(irej, 0);
  EXPECT_NEAR(ppr[4], dtpart.aam(1), 1e-9);
  EXPECT_EQ(dtcapa.idfsp(1), 1);
  for (int j = 0; j < 4; ++j)
    EXPECT_NEAR(dtcapa.pfsp(j + 1, 1) + dtcapa.pfsp(j + 1, 2), total[j], 1e-9);
}

TEST_F(LowEnergyCollision, InconsistentInputMassesWarnOnce) {
  double ppr[5], pta[5];
  int irej = 0;
  const int saved = dtflg1.ioulev(3);
  dtflg1.ioulev(3) = 1;
  auto off = [&] {
    pair(14, 1.0, 1, ppr, pta);
    ppr[3] = std::sqrt(ppr[3] * ppr[3] + 2e-5); // m^2 off by 2e-5 GeV^2
    dt_toskun(14, ppr, 1, pta, 2, irej);
  };
  const auto first = test::dpm_printed(off);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], " TOSKUN:   warning! inconsistent projectile/target mass");
  EXPECT_EQ(irej, 0);
  EXPECT_NEAR(ppr[4], dtpart.aam(14), 1e-9); // put on the shell
  EXPECT_TRUE(test::dpm_printed(off).empty());
  dtflg1.ioulev(3) = saved;
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// Inelastic neutron-neutron collisions: only stable hadrons leave, and charge, baryon number
// and four-momentum are those of the incoming pair.
TEST_F(LowEnergyCollision, InelasticCollisionsCloseEveryConservedQuantity) {
  int made = 0;
  for (int k = 0; k < 2000; ++k) {
    double ppr[5], pta[5];
    pair(8, 1.5, 8, ppr, pta);
    int irej = -1;
    dt_toskun(8, ppr, 8, pta, 1, irej);
    ASSERT_NE(irej, 1);
    if (irej == 2) continue;
    ++made;
    double sum[4] = {0, 0, 0, 0};
    int q = 0, b = 0;
    for (int i = 1; i <= dtcapa.nfsp; ++i) {
      ASSERT_GE(dtcapa.idfsp(i), 1);
      ASSERT_LE(dtcapa.idfsp(i), 23);
      for (int j = 0; j < 4; ++j) sum[j] += dtcapa.pfsp(j + 1, i);
      q += dtpart.iich(dtcapa.idfsp(i));
      b += dtpart.iibar(dtcapa.idfsp(i));
    }
    ASSERT_GE(dtcapa.nfsp, 3);
    ASSERT_EQ(q, 0);
    ASSERT_EQ(b, 2);
    for (int j = 0; j < 4; ++j) ASSERT_NEAR(sum[j], ppr[j] + pta[j], 0.01) << j;
  }
  EXPECT_GT(made, 100);
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// Meson-nucleon elastic scattering: t follows exp(b t) on [-4 p*^2, 0] with the slope
// 0.1 + 1.9 (p - 0.01)/8.99 GeV^-2 of a meson; the pair keeps its energy.
TEST_F(LowEnergyCollision, ElasticMomentumTransferFollowsItsSlope) {
  const double mp = dtpart.aam(14), mt = dtpart.aam(1), p = 1.0;
  const double elab = std::sqrt(p * p + mp * mp);
  const double s = mp * mp + mt * mt + 2 * elab * mt;
  const double es = 0.5 * std::sqrt(s) + (mp * mp - mt * mt) / (2 * std::sqrt(s));
  const double tlo = -4 * (es - mp) * (es + mp), b = 0.1 + 1.9 * (p - 0.01) / 8.99;
  constexpr int n = 10000;
  std::vector<double> u;
  for (int k = 0; k < n; ++k) {
    int irej = -1;
    dt_elhain(14, p, elab, 0, 0, 1, 1, irej);
    ASSERT_EQ(irej, 0);
    ASSERT_NEAR(hnfspa.elrh(1) + hnfspa.elrh(2), elab + mt, 1e-12);
    const double t = 2 * mt * mt - 2 * mt * hnfspa.elrh(2);
    ASSERT_LE(t, 1e-12);
    ASSERT_GE(t, tlo - 1e-9);
    u.push_back((std::exp(b * t) - std::exp(b * tlo)) / (1 - std::exp(b * tlo)));
  }
  std::sort(u.begin(), u.end());
  double d = 0;
  for (int k = 0; k < n; ++k)
    d = std::max({d, std::abs(u[k] - k / double(n)), std::abs(u[k] - (k + 1) / double(n))});
  EXPECT_LT(d * std::sqrt(double(n)), 1.95);
}

TEST_F(LowEnergyCollision, InelasticGeneratorReturnsTheProjectileWhenNothingHappens) {
  struct Case {
    int n, itta;
    double plab;
  };
  // K0L, a target that is no nucleon, pi0 p below its lowest inelastic threshold
  const Case cases[] = {{12, 1, 1.0}, {13, 9, 1.0}, {23, 1, 0.01}};
  for (const Case& c : cases) {
    int n = c.n;
    const double e = std::sqrt(c.plab * c.plab + 0.25);
    dt_dtosku(n, c.plab, e, 0.6, 0.0, 0.8, c.itta);
    ASSERT_EQ(hnfspa.irh, 1) << c.n;
    EXPECT_EQ(hnfspa.itrh(1), c.n);
    EXPECT_EQ(hnfspa.plrh(1), c.plab);
    EXPECT_EQ(hnfspa.elrh(1), e);
    EXPECT_EQ(hnfspa.cxrh(1), 0.6);
  }
  int n = 200; // outside the model: taken as a proton in the caller's variable
  dt_dtosku(n, 0.01, 0.94, 0, 0, 1, 1);
  EXPECT_EQ(n, 1);
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// 10^4 inelastic collisions each of pi+ p, pi- p, K+ p, K- p, p p and pbar p at 1, 2 and
// 4 GeV/c on a moving proton, through the decay table of the generator's particles: only
// stable hadrons leave, charge and baryon number are those of the pair in every collision,
// the four-momentum within 0.01 GeV, and most collisions produce more than two particles.
TEST_F(LowEnergyCollision, InelasticCollisionsOfEveryProjectileConserve) {
  constexpr int kCollisions = 10000;
  const int projectiles[] = {13, 14, 15, 16, 1, 2};
  const double momenta[] = {1.0, 2.0, 4.0};
  for (int ip : projectiles)
    for (double p : momenta) {
      SCOPED_TRACE(std::to_string(ip) + " at " + std::to_string(p));
      int made = 0, many = 0;
      const int q0 = dtpart.iich(ip) + 1, b0 = dtpart.iibar(ip) + 1;
      for (int k = 0; k < kCollisions; ++k) {
        double ppr[5], pta[5];
        pair(ip, p, 1, ppr, pta);
        int irej = -1;
        dt_toskun(ip, ppr, 1, pta, 1, irej);
        ASSERT_NE(irej, 1);
        if (irej == 2) continue;
        ++made;
        many += dtcapa.nfsp > 2;
        double sum[4] = {0, 0, 0, 0};
        int q = 0, b = 0;
        for (int i = 1; i <= dtcapa.nfsp; ++i) {
          const int id = dtcapa.idfsp(i);
          ASSERT_GE(id, 1);
          ASSERT_LE(id, 23);
          for (int j = 0; j < 4; ++j) sum[j] += dtcapa.pfsp(j + 1, i);
          q += dtpart.iich(id);
          b += dtpart.iibar(id);
        }
        ASSERT_EQ(q, q0) << k;
        ASSERT_EQ(b, b0) << k;
        for (int j = 0; j < 4; ++j) ASSERT_NEAR(sum[j], ppr[j] + pta[j], 0.01) << j << " " << k;
      }
      EXPECT_GT(made, kCollisions * 9 / 10);
      EXPECT_GT(many, made / 2);
    }
}

} // namespace
} // namespace voran
