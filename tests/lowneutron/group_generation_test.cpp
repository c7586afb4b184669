// Group-wise photons and neutrons for the point-wise events, from a fixture library read into
// the pool: the gamma groups of the photons, the transfer groups of the neutrons, the
// continuous energy of a neutron entering the thermal groups and the neutron balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "lowneutron/lowneutron_fixture.hpp"
#include "lowneutron/pointwise.hpp"
#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/xsread.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/li6pwx.hpp"
#include "records/resnuc.hpp"
#include "support/nuclear_data.hpp"

namespace voran {
namespace {

class GroupGeneration : public test::LowNeutronTest {
protected:
  void SetUp() override {
    LowNeutronTest::SetUp();
    lowneu.nmgp = 5;
    lowneu.nmtg = 7;
    lib = test::library_with(5, 2, {{"MEDIUM", 1, 1, 296, 3.0}});
    lib.write("neuxsc.bin");
    request(3, "MEDIUM", 1, 1, 296);
    outer_media();
    xsread(9);
    lowneu.igtmrt.fill(5); // group 5 is thermal for every material
    genstk.np = 0;
    fl64in(31, 41, 0, 0);
  }
  double bound(long k) const { return blnkcm.dget(lowneu.idxsec + k); }
  test::FixtureLibrary lib;
  std::vector<int> igsec = std::vector<int>(dimpar::mxp + 1, 0);
  test::Saved<Genstk> s_g_{genstk};
};

TEST_F(GroupGeneration, PhotonsLieInTheGammaGroups) {
  const int ngrpn = lownpt.ngrpn;
  const double top = bound(ngrpn + 2), low = bound(ngrpn + 2 + lownpt.ngrpg);
  for (int ig = 1; ig <= 5; ++ig) {
    genstk.np = 2;
    grggen(ig, 0.7, 1, 3, igsec.data(), 3, 0);
    ASSERT_EQ(genstk.np, 5);
    for (int k = 3; k <= 5; ++k) {
      EXPECT_EQ(genstk.kpart(k), 7);
      EXPECT_EQ(genstk.wei(k), 0.7);
      EXPECT_EQ(genstk.tki(k), genstk.plr(k));
      EXPECT_LE(genstk.tki(k), top);
      EXPECT_GE(genstk.tki(k), low);
      EXPECT_EQ(igsec[k], 0);
    }
  }
  genstk.np = 0;
  grggen(1, 1, 1, 3, igsec.data(), 0, 0); // no count: nothing
  EXPECT_EQ(genstk.np, 0);
}

TEST_F(GroupGeneration, NeutronsFollowTheTransferRows) {
  int thermal = 0, stayed = 0;
  for (int i = 0; i < 400; ++i) {
    genstk.np = 0;
    int ig = 4;
    double u = 0, v = 0.6, w = 0.8, ek = 1e-9, p = 1e-5, wninou = -1.5;
    bool lcnene = true;
    grngen(ig, u, v, w, ek, p, 1.5, wninou, 1, 3, igsec.data(), 2, lcnene);
    // Group 4: one upscatter entry (to 3), the in-group entry and one downscatter entry (5).
    ASSERT_GE(ig, 3);
    ASSERT_LE(ig, 5);
    EXPECT_DOUBLE_EQ(wninou, 1.5);
    EXPECT_NEAR(u * u + v * v + w * w, 1, 1e-14);
    if (ig == 5) {
      ++thermal;
      EXPECT_TRUE(lcnene);
      EXPECT_GE(ek, bound(6));
      EXPECT_LE(ek, bound(5));
      EXPECT_NEAR(p * p, ek * (ek + 2 * paprop.am(8)), 1e-12 * p * p);
    } else {
      ++stayed;
      EXPECT_FALSE(lcnene);
      EXPECT_EQ(ek, blnkcm.dget(lowneu.isenav + ig));
      EXPECT_EQ(p, blnkcm.dget(lowneu.ispnav + ig));
    }
    ASSERT_EQ(genstk.np, 1);
    EXPECT_EQ(genstk.kpart(1), 8);
    EXPECT_EQ(genstk.wei(1), 1.5);
    EXPECT_GE(igsec[1], 3);
    EXPECT_LE(igsec[1], 5);
  }
  EXPECT_GT(thermal, 0);
  EXPECT_GT(stayed, 0);
  // A neutron without weight is killed.
  int ig = 2;
  double u = 0, v = 0, w = 1, ek = 1e-3, p = 0.04, wninou = 0;
  bool lcnene = true;
  grngen(ig, u, v, w, ek, p, 0, wninou, 1, 3, igsec.data(), 1, lcnene);
  EXPECT_EQ(ig, -1);
  EXPECT_EQ(ek, 0);
  EXPECT_FALSE(lcnene);
}

// The directions of the neutrons of a point-wise collision follow their transfer entry's law:
// an entry marked uniform (first cumulative probability negative) is sampled uniformly in the
// cosine, never at its stored cosines (0, that is 90 degrees); an entry with discrete cosines
// gives exactly those, each with its probability.  The continuing neutron and an additional one
// alike (every entry of group 4 carries the same law).
TEST_F(GroupGeneration, NeutronDirectionsFollowTheAngularTables) {
  const int nansct = lownpt.nansct;
  ASSERT_EQ(nansct, 2);
  const int ndsk = blnkcm.iget(lownpt.jndwg(1) + 4);
  const long ndwsum = blnkcm.iget(lownpt.jsdwv(1) + 4);
  const long jx = lownpt.jxffst(1);
  struct Case {
    const char* what;
    std::array<float, 2> cum, c;
  };
  const Case cases[] = {
      {"uniform", {-1, -1}, {0, 0}},
      {"two cosines", {0.3f, 1.0f}, {-0.4f, 0.7f}},
  };
  constexpr int kN = 20000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k = 1; k <= ndsk; ++k)
      for (int j = 0; j < nansct; ++j) {
        const long base = static_cast<long>(nansct) * (ndwsum + k - 1) + j + 1;
        blnkcm.fset(jx + lownpt.jangpr(1) + base, c.cum[static_cast<std::size_t>(j)]);
        blnkcm.fset(jx + lownpt.janmtx(1) + base, c.c[static_cast<std::size_t>(j)]);
      }
    const bool uniform = c.cum[0] < 0;
    std::array<std::array<int, 10>, 2> bins{};
    std::array<std::array<int, 2>, 2> hits{};
    const double u0 = 0.36, v0 = 0.48, w0 = 0.8;
    for (int n = 0; n < kN; ++n) {
      genstk.np = 0;
      int ig = 4;
      double u = u0, v = v0, w = w0, ek = 1e-9, p = 1e-5, wninou = 0;
      bool lcnene = false;
      grngen(ig, u, v, w, ek, p, 1.0, wninou, 1, 3, igsec.data(), 2, lcnene);
      ASSERT_EQ(genstk.np, 1);
      const double mus[2] = {u * u0 + v * v0 + w * w0,
                             genstk.cxr(1) * u0 + genstk.cyr(1) * v0 + genstk.czr(1) * w0};
      for (int t = 0; t < 2; ++t) {
        const double mu = mus[t];
        bins[static_cast<std::size_t>(t)]
            [static_cast<std::size_t>(std::clamp(static_cast<int>((mu + 1) * 5), 0, 9))]++;
        if (!uniform) {
          int j = 0;
          while (j < 2 && std::fabs(mu - c.c[static_cast<std::size_t>(j)]) > 1e-6) ++j;
          ASSERT_LT(j, 2) << "a cosine outside the entry's table: " << mu;
          hits[static_cast<std::size_t>(t)][static_cast<std::size_t>(j)]++;
        }
      }
    }
    for (int t = 0; t < 2; ++t) {
      SCOPED_TRACE(t == 0 ? "continuing neutron" : "additional neutron");
      if (uniform) {
        // every tenth of [-1, 1] holds its tenth (chi-square of 9 degrees of freedom, 1e-5 level)
        double chi2 = 0;
        for (const int b : bins[static_cast<std::size_t>(t)])
          chi2 += (b - kN / 10.0) * (b - kN / 10.0) / (kN / 10.0);
        EXPECT_LT(chi2, 40.0);
      } else {
        // the first cosine with probability 0.3: 6000 of 20000, sigma 65
        EXPECT_NEAR(hits[static_cast<std::size_t>(t)][0], 0.3 * kN, 5 * std::sqrt(0.21 * kN));
        EXPECT_EQ(hits[static_cast<std::size_t>(t)][0] + hits[static_cast<std::size_t>(t)][1], kN);
      }
    }
  }
}

// Lithium-6 below 1.7515 MeV without its explicit channels: the group data make the collision
// elastic, the recoil estimated from the neutron's momentum, the lithium's charge kept local.
TEST_F(GroupGeneration, LithiumFallsBackOnTheGroupData) {
  test::load_nuclear_data();
  reset_particle_tables();
  derive_particle_properties();
  test::Saved<Li6pwx> s6{li6pwx};
  test::Saved<Resnuc> sr{resnuc};
  test::Saved<Fheavy> sf{fheavy};
  for (int i = 1; i <= 201; ++i) li6pwx.sab6li(i) = li6pwx.str6li(i) = -50;
  lowneu.icnmed(1) = 1006;
  lwnpwx.nmpwxs = 1;
  lwnpwx.emnpwx(1) = 1e-14;
  lwnpwx.emxpwx(1) = 0.02;
  lowneu.tmnmln(3) = 293;
  lowneu.lexkrp = false;
  int izz0 = 0;
  const double amnli6 = 6 * 0.9312389069362119 + exmsaz(6, 3, true, izz0) / 1000;
  for (int i = 0; i < 50; ++i) {
    int ig = 2;
    double ek = 1e-3, p = std::sqrt(ek * (ek + 2 * 0.93956563)), u = 0, v = 0, w = 1, wate = 2;
    double wratio = 1, weiref = 2e15, wninou = 0, wcinou = 0, wfiss = 0, wrsnc = 0;
    double tk1 = 0, tk2 = 0, tk3 = 0;
    bool lfsslw = false, lrsncs = true, lexplc = true, lcnene = true, lcnint = true;
    resnuc.ichbln = 0;
    evepwn(ig, ek, p, u, v, w, wate, 1, 3, 1, igsec.data(), wratio, weiref, wninou, wcinou, wfiss,
           wrsnc, tk1, tk2, tk3, lfsslw, lrsncs, lexplc, lcnene, lcnint);
    ASSERT_TRUE(lcnint);
    EXPECT_FALSE(lexplc);
    EXPECT_FALSE(lrsncs);
    EXPECT_EQ(genstk.np, 0);
    EXPECT_EQ(resnuc.ibres, 0);
    EXPECT_EQ(wcinou, 0);
    EXPECT_DOUBLE_EQ(wninou, 0);
    const double p0 = std::sqrt(1e-3 * (1e-3 + 2 * 0.93956563));
    const double pcms = p0 * amnli6 / (0.93956563 + amnli6);
    EXPECT_NEAR(genstk.tv, pcms * pcms / amnli6, 1e-15);
    EXPECT_GE(ig, 1);
    EXPECT_EQ(wate, 2);
  }
}

} // namespace
} // namespace voran
