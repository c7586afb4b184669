// Single diffraction of hadron-nucleon collisions: the parametrised cross sections, the channel
// choice of the diffraction switches, the mass and momentum-transfer samplers against their
// densities, and the entries each kind of diffractive state writes, with the four-momentum of
// the collision kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "dpm/chains.hpp"
#include "dpm/diffraction.hpp"
#include "dpm/dpm_setup.hpp"
#include "dpm/event_record.hpp"
#include "dpm/glauber.hpp"
#include "dpm/partons.hpp"
#include "parton_support.hpp"
#include "records/dtdiki.hpp"
#include "records/dtevt.hpp"
#include "records/dtpart.hpp"
#include "records/dtrejc.hpp"
#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pydat4.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

struct DpmDiffraction : ::testing::Test {
  void SetUp() override {
    test::reset_partons();
    pydat1 = Pydat1();
    pydat2 = Pydat2();
    pydat3 = Pydat3();
    pydat4 = Pydat4();
    dt_ddatar();
    dtrejc = Dtrejc();
    dtevno.nevent = 2;
  }
  // c.m. energy of projectile index k on a proton at laboratory momentum plab.
  static double ecm_of(int k, double plab) {
    const double mp = dtpart.aam(k), mt = dtpart.aam(1);
    const double e = std::sqrt(plab * plab + mp * mp);
    return std::sqrt(mp * mp + mt * mt + 2.0 * mt * e);
  }
  // A proton-proton collision at c.m. energy ecm: entries 1 (projectile) and 2 (target), their
  // four-momenta in pp, pt.
  double pp[4], pt[4];
  void collision(double ecm) {
    dt_evtini();
    const double m = dtpart.aam(1);
    const double e = ecm / 2.0, p = std::sqrt(e * e - m * m);
    dt_evtput(11, 2212, 0, 0, 0, 0, p, e, 0, 0, 0);
    dt_evtput(12, 2212, 0, 0, 0, 0, -p, e, 0, 0, 0);
    const double a[4] = {0, 0, p, e}, b[4] = {0, 0, -p, e};
    std::copy(a, a + 4, pp);
    std::copy(b, b + 4, pt);
  }
  // Sum of the final particles and of the chains (low mass) or chain ends (high mass) written
  // after entry 2.
  static std::array<double, 4> written() {
    std::array<double, 4> s{};
    for (int i = 3; i <= dtevt1.nhkk; ++i) {
      const int st = dtevt1.isthkk(i);
      if (st == 1 || st == 281 || st == -21 || st == -41)
        for (int c = 0; c < 4; ++c) s[c] += dtevt1.phkk(c + 1, i);
    }
    return s;
  }
};

TEST_F(DpmDiffraction, CrossSectionsAtHundredGeV) {
  double sd = 0, sh = 0;
  dt_shndif(ecm_of(1, 100.0), 1, 1, sd, sh);
  EXPECT_NEAR(sd, 7.1288, 5e-5);
  EXPECT_NEAR(sh, 2.8025, 5e-5);
  // A kaon: the antiproton-proton value 6.0918 mb scaled by the total cross sections.
  const double ecm = ecm_of(15, 100.0);
  dt_shndif(ecm, 15, 1, sd, sh);
  double sk = 0, sapp = 0, sel = 0;
  dt_xshn(15, 1, 0.0, ecm, sk, sel);
  dt_xshn(2, 1, 0.0, ecm, sapp, sel);
  EXPECT_NEAR(sd / (sk / sapp), 6.0918, 5e-5);
  EXPECT_NEAR(sh / sd, 0.3931, 5e-5);
  // Leptons and photons are not diffracted.
  dt_shndif(ecm_of(7, 100.0), 7, 1, sd, sh);
  EXPECT_EQ(sd, 1e-10);
  EXPECT_EQ(sh, 1e-10);
}

// The forcing switches: isingd 4 always diffracts the target side, 3 the projectile side;
// idoubd 2 with isingd 0 makes every collision single-diffractive; the low-mass projectile
// state is two partons and a chain followed by the recoiling target.
TEST_F(DpmDiffraction, SwitchesChooseSideAndEntries) {
  struct Case {
    int isingd, idoubd;
    bool proj_side, targ_side;
  };
  const Case cases[] = {{4, 0, false, true}, {3, 0, true, false}, {0, 2, true, true}};
  for (const Case& k : cases) {
    dtflg3 = Dtflg3();
    dtflg3.isingd = k.isingd;
    dtflg3.idoubd = k.idoubd;
    int nproj = 0, ntarg = 0, naccepted = 0;
    for (int n = 0; n < 200; ++n) {
      collision(20.0);
      int jdiff = 9, ncsy = 0, irej = 0;
      dt_difevt(2, 2101, pp, 1, 2, 2101, pt, 2, jdiff, ncsy, irej);
      if (irej != 0) {
        EXPECT_EQ(jdiff, 0);
        EXPECT_EQ(dtflg3.iflagd, 0);
        continue;
      }
      ++naccepted;
      ASSERT_TRUE(jdiff == 1 || jdiff == 2) << jdiff;
      EXPECT_EQ(dtflg3.iflagd, jdiff);
      EXPECT_EQ(ncsy, jdiff == 2 ? 1 : 0);
      const Dtevt1& r = dtevt1;
      const bool proj = r.isthkk(r.nhkk) == 1; // the target recoils last
      (proj ? nproj : ntarg)++;
      if (proj) {
        EXPECT_EQ(r.jmohkk(1, r.nhkk), 2);
        if (jdiff == 1) {
          ASSERT_EQ(r.nhkk, 2 + 4);
          EXPECT_EQ(r.isthkk(3), 21);
          EXPECT_EQ(r.isthkk(4), 21);
          EXPECT_EQ(r.isthkk(5), 281);
          EXPECT_EQ(r.idhkk(5), 88888);
          EXPECT_EQ(r.jmohkk(1, 5), 3);
          EXPECT_EQ(r.jmohkk(2, 5), 4);
          EXPECT_EQ(dtevt2.idch(5), 8);
        } else {
          ASSERT_EQ(r.nhkk, 2 + 5);
          EXPECT_EQ(r.isthkk(3), -21);
          EXPECT_EQ(r.isthkk(4), -41);
          EXPECT_EQ(r.jmohkk(1, 4), 2); // the pomeron comes from the other side
        }
      } else {
        EXPECT_EQ(r.isthkk(3), 1);
        EXPECT_EQ(r.idhkk(3), 2212);
        EXPECT_EQ(r.jmohkk(1, 3), 1);
      }
      const std::array<double, 4> s = written();
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(s[c], pp[c] + pt[c], 1e-6) << c;
    }
    EXPECT_GT(naccepted, 150);
    EXPECT_EQ(nproj > 0, k.proj_side);
    EXPECT_EQ(ntarg > 0, k.targ_side);
  }
}

// With isingd 4 the target side is taken without a draw for the side: the collision is the
// diffractive kinematics of the class that the third number chooses.
TEST_F(DpmDiffraction, TargetSideTakesThreeNumbers) {
  dtflg3.isingd = 4;
  double sd = 0, sh = 0;
  dt_shndif(20.0, 1, 1, sd, sh);
  for (int seed : {11, 12, 13, 14}) {
    collision(20.0);
    fl64in(seed, 12345, 0, 0);
    int jdiff = 0, ncsy = 0, irej = 0;
    dt_difevt(2, 2101, pp, 1, 2, 2101, pt, 2, jdiff, ncsy, irej);
    const auto kept = std::make_unique<Dtevt1>(dtevt1);
    const Dtevt1& first = *kept;
    collision(20.0);
    fl64in(seed, 12345, 0, 0);
    dt_rndm(0.0);
    dt_rndm(0.0);
    const int cls = dt_rndm(0.0) <= sh / sd ? 2 : 1;
    int ncsy2 = 0, irej2 = 0;
    dt_diffki(2, 2101, pp, 1, 0, 2, 2101, pt, 2, cls, ncsy2, irej2);
    EXPECT_EQ(irej2, irej);
    EXPECT_GT(first.nhkk, irej == 0 ? 2 : 0);
    ASSERT_EQ(dtevt1.nhkk, first.nhkk);
    for (int i = 3; i <= first.nhkk; ++i) {
      EXPECT_EQ(dtevt1.idhkk(i), first.idhkk(i));
      for (int c = 1; c <= 4; ++c) EXPECT_EQ(dtevt1.phkk(c, i), first.phkk(c, i));
    }
  }
}

// Without a switch above 1 a collision is diffractive at the rate sigma_sd / sigma_in.
TEST_F(DpmDiffraction, RateFollowsTheCrossSections) {
  dtflg3.isingd = 1;
  const double ecm = 20.0;
  int ndiff = 0, n = 0;
  for (; n < 3000; ++n) {
    collision(ecm);
    int jdiff = 0, ncsy = 0, irej = 0;
    dt_difevt(2, 2101, pp, 1, 2, 2101, pt, 2, jdiff, ncsy, irej);
    if (jdiff != 0 || irej != 0) ++ndiff;
  }
  double sd = 0, sh = 0, st = 0, se = 0;
  dt_shndif(ecm, 1, 1, sd, sh);
  dt_xshn(1, 1, 0.0, ecm, st, se);
  const double f = sd / (st - se);
  EXPECT_NEAR(ndiff, n * f, 4.0 * std::sqrt(n * f * (1 - f)));
}

TEST_F(DpmDiffraction, RejectedCollisionLeavesNoCode) {
  dtflg3.isingd = 4;
  // Just above threshold most target states cannot be made.
  int nrej = 0;
  for (int n = 0; n < 50; ++n) {
    collision(1.9);
    int jdiff = 5, ncsy = 0, irej = 0;
    dt_difevt(2, 2101, pp, 1, 2, 2101, pt, 2, jdiff, ncsy, irej);
    if (irej == 0) {
      EXPECT_TRUE(jdiff == 1 || jdiff == 2);
      continue;
    }
    ++nrej;
    EXPECT_EQ(jdiff, 0);
    EXPECT_EQ(dtflg3.iflagd, 0);
  }
  EXPECT_GT(nrej, 10);
  EXPECT_EQ(dtrejc.irdiff(1), nrej);
}

// Momentum transfer of single diffraction: |t| exponential with slope 3.7 - 0.48 ln(M1^2/s),
// 5.9105 GeV^-2 at M1^2 = 0.01 s.
TEST_F(DpmDiffraction, MomentumTransferSlope) {
  const double ecm = 50.0, m1 = 0.1 * ecm;
  const double slope = 3.7 + 0.48 * std::log(100.0);
  EXPECT_NEAR(slope, 5.9105, 5e-5);
  std::vector<double> ts;
  for (int i = 0; i < 10000; ++i) {
    int irej = 0;
    const double t = dt_tdiff(ecm, 0.0, m1, 1, 0.938, 0, irej);
    ASSERT_EQ(irej, 0);
    ASSERT_LT(t, 0.0);
    ts.push_back(-t);
  }
  auto cdf = [&](double x) { return 1.0 - std::exp(-slope * x); };
  EXPECT_LT(test::ks_distance(ts, cdf), test::ks_bound(ts.size()));
  // A lower bound beyond every draw is reported as a failure.
  int irej = 0;
  EXPECT_EQ(dt_tdiff(ecm, -1e6, m1, 1, 0.938, 0, irej), 0.0);
  EXPECT_EQ(irej, 1);
}

// Masses of diffractive states: low mass log-uniform between 2 and 12.66 GeV at ecm 40; high
// mass on a meson side at ecm 10 reaches sqrt(0.7497) * 10 = 8.658 GeV.
TEST_F(DpmDiffraction, DiffractiveMasses) {
  std::vector<double> lm;
  for (int i = 0; i < 10000; ++i) lm.push_back(dt_xmlmd(40.0));
  const double sam = 1.0 - std::exp(-std::pow(40.0 / 200.0, 4));
  const double amu = (1.0 - sam) * std::sqrt(0.1 * 40.0 * 40.0) + 20.0 * sam; // 12.66
  EXPECT_LE(*std::max_element(lm.begin(), lm.end()), 12.67);
  auto cdf = [&](double m) { return std::log(m / 2.0) / std::log(amu / 2.0); };
  EXPECT_LT(test::ks_distance(lm, cdf), test::ks_bound(lm.size()));
  dtdiki.xph(2) = 0.6;
  double hi = 0;
  for (int i = 0; i < 20000; ++i) hi = std::max(hi, dt_xmhmd(10.0, 0, 1));
  EXPECT_LE(hi, 10.0 * std::sqrt(0.15 * (1 + 4 * std::exp(-std::pow(10.0 / 420.0, 2)))) + 1e-12);
  EXPECT_GT(hi, 8.6);
  EXPECT_NEAR(0.15 * (1 + 4 * std::exp(-std::pow(10.0 / 420.0, 2))), 0.7497, 5e-5);
}

} // namespace
} // namespace voran
