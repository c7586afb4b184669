// Compton scattering on free electrons, electron-pair and muon-pair production by shower
// photons: conservation, samplers against their densities, rejections and stack limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "emshower/compton_free.hpp"
#include "emshower/electron_services.hpp"
#include "emshower/pair_production.hpp"
#include "emshower/shower_services.hpp"
#include "emshower/zerwyd.hpp"
#include "input/checks_support.hpp"
#include "numerics/random.hpp"
#include "records/atffac.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/resnuc.hpp"
#include "records/wydmat.hpp"
#include "records/wydstk.hpp"
#include "support/chi2.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

constexpr double kMe = 0.51099906;

// Medium 1: lead; medium 2: water (H2O by atoms per molecule and atomic densities).
class PhotonInteractions : public ::testing::Test {
protected:
  // zerwyd clears the metal flags of the elements' nuclear data.
  test::Saved<Isotop> isotop_{isotop};
  void SetUp() override {
    zerwyd();
    Wydcmp& c = wydcmp;
    c.ic0wyd(1) = 0;
    c.iclwyd(1) = 1;
    c.zetwyd(1) = 82;
    c.pzwyd(1) = 1;
    c.aocmbe(1) = 0.033;
    c.ic0wyd(2) = 1;
    c.iclwyd(2) = 2;
    c.zetwyd(2) = 1;
    c.pzwyd(2) = 2;
    c.aocmbe(2) = 0.0669;
    c.zetwyd(3) = 8;
    c.pzwyd(3) = 1;
    c.aocmbe(3) = 0.0334;
    cmpwyd.lmigdp = false;
    wydstk.npwyd = 0;
  }
  void TearDown() override {
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
  }
  // A photon of energy e (MeV) along (u, v, w) on top of n - 1 other entries; polarised along
  // pol when given.
  static void push(double e, double u, double v, double w, int n = 1, const double* pol = nullptr) {
    Wydstk& s = wydstk;
    s.npwyd = n;
    s.etwyd(n) = s.pmwyd(n) = e;
    const double norm = std::sqrt(u * u + v * v + w * w);
    s.uwyd(n) = u / norm;
    s.vwyd(n) = v / norm;
    s.wwyd(n) = w / norm;
    s.upol(n) = pol ? pol[0] : -2;
    s.vpol(n) = pol ? pol[1] : 0;
    s.wpol(n) = pol ? pol[2] : 0;
    s.ichwyd(n) = 0;
    s.wtwyd(n) = 1;
    s.llowyd(n) = 3;
    s.cmpwyd(n) = 7;
    s.xwyd(n) = 1;
    s.ywyd(n) = 2;
    s.zwyd(n) = 3;
  }
  test::Saved<Atffac> s1_{atffac};
  test::Saved<Wydcmp> s2_{wydcmp};
  test::Saved<Wydstk> s3_{wydstk};
  test::Saved<Resnuc> s4_{resnuc};
  test::Saved<Cmpwyd> s5_{cmpwyd};
  test::Saved<Wydmat> s6_{wydmat};
};

using test::chi2;

// Klein-Nishina dsigma/dcos(theta) at photon energy k (electron masses).
double klein_nishina_density(double k, double c) {
  const double r = 1.0 / (1.0 + k * (1.0 - c));
  return r * r * (r + 1.0 / r - (1.0 - c * c));
}

// Energy, charge and momentum: the products plus the recoil of the atom make the incoming photon,
// for free Compton scattering (unpolarised and polarised) and pair production in the nuclear and
// the electron field, along z, along -z and oblique.
TEST_F(PhotonInteractions, ConserveEnergyChargeAndMomentum) {
  struct Case {
    const char* what;
    double e, u, v, w;
    bool polarised;
    int iprflg; // 0: Compton
  };
  const Case cases[] = {
      {"compton 0.1 MeV along z", 0.1, 0, 0, 1, false, 0},
      {"compton 3 MeV oblique", 3.0, 0.3, -0.4, -0.5, false, 0},
      {"compton 1 MeV polarised", 1.0, 0.2, 0.1, 0.9, true, 0},
      {"compton 300 MeV polarised", 300.0, 0, 0, -1, true, 0},
      {"pair 1.2 MeV nucleus", 1.2, 0, 0, 1, false, 1},
      {"pair 10 MeV electrons", 10.0, 0.5, 0.5, -0.3, false, 2},
      {"pair 1 GeV nucleus", 1000.0, 0, 0, -1, false, 1},
      {"pair 100 GeV nucleus oblique", 1e5, -0.2, 0.7, 0.1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 2000; ++i) {
      double pol[3] = {0, 0, 0};
      if (c.polarised) {
        // A unit vector orthogonal to the direction.
        const double n = std::sqrt(c.u * c.u + c.v * c.v + c.w * c.w);
        const double d[3] = {c.u / n, c.v / n, c.w / n};
        const double a[3] = {1, 0, 0};
        const double dot = a[0] * d[0];
        double p[3] = {a[0] - dot * d[0], a[1] - dot * d[1], a[2] - dot * d[2]};
        const double pn = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (int j = 0; j < 3; ++j) pol[j] = p[j] / pn;
      }
      push(c.e, c.u, c.v, c.w, 5, c.polarised ? pol : nullptr);
      const double p0[3] = {c.e * wydstk.uwyd(5), c.e * wydstk.vwyd(5), c.e * wydstk.wwyd(5)};
      bool lrejec = true;
      if (c.iprflg == 0) {
        comptn(0, lrejec, 1);
      } else {
        pair(1, c.iprflg, lrejec);
      }
      ASSERT_FALSE(lrejec);
      const Wydstk& s = wydstk;
      ASSERT_EQ(s.npwyd, 6);
      double p[3] = {resnuc.pxres, resnuc.pyres, resnuc.pzres};
      double energy = 0;
      int charge = 0;
      for (int k = 5; k <= 6; ++k) {
        const double len = s.uwyd(k) * s.uwyd(k) + s.vwyd(k) * s.vwyd(k) + s.wwyd(k) * s.wwyd(k);
        ASSERT_NEAR(len, 1.0, 1e-12);
        p[0] += s.uwyd(k) * s.pmwyd(k);
        p[1] += s.vwyd(k) * s.pmwyd(k);
        p[2] += s.wwyd(k) * s.pmwyd(k);
        energy += s.etwyd(k) - (s.ichwyd(k) < 0 ? kMe : 0) + (s.ichwyd(k) > 0 ? kMe : 0);
        charge += s.ichwyd(k);
        ASSERT_EQ(s.llowyd(k), 4);
        ASSERT_EQ(s.xwyd(k), 1);
        if (s.ichwyd(k) != 0) {
          ASSERT_EQ(s.upol(k), -2);
        } else if (c.polarised) {
          // A unit polarisation orthogonal to the new direction.
          const double pp = s.upol(k) * s.upol(k) + s.vpol(k) * s.vpol(k) + s.wpol(k) * s.wpol(k);
          ASSERT_NEAR(pp, 1.0, 1e-12);
          ASSERT_NEAR(s.upol(k) * s.uwyd(k) + s.vpol(k) * s.vwyd(k) + s.wpol(k) * s.wwyd(k), 0,
                      1e-12);
        } else {
          ASSERT_EQ(s.upol(k), -2);
        }
      }
      ASSERT_EQ(charge, c.iprflg == 0 ? -1 : 0); // Compton leaves the atom ionised
      ASSERT_NEAR(energy, c.e, 1e-12 * c.e);
      for (int j = 0; j < 3; ++j) ASSERT_NEAR(p[j], p0[j], 1e-9 * c.e) << j;
      // The more energetic product stays in the photon's slot.
      if (c.iprflg == 0) {
        const int ph = s.ichwyd(6) == 0 ? 6 : 5; // the photon's entry
        const double ep = s.etwyd(ph), te = s.etwyd(11 - ph) - kMe;
        ASSERT_EQ(ph == 6, ep < te);  // on top only when the electron takes more
        ASSERT_EQ(s.cmpwyd(ph), 7.0); // the photon keeps its path
        ASSERT_EQ(s.cmpwyd(11 - ph), 0.0);
      } else {
        ASSERT_GE(s.etwyd(5), s.etwyd(6));
        ASSERT_EQ(s.cmpwyd(5), 0.0);
      }
    }
  }
}

// The Klein-Nishina sampler against its density (20 bins of cos theta) on both sides of
// k = 1 + sqrt(3): Kahn's rejection method draws at least two numbers per sample up to and
// including 1 + sqrt(3), Koblinger's direct method exactly one above.
TEST(KleinNishina, FollowsItsDensityOnBothSidesOfTheSwitch) {
  const double kswitch = 1.0 + std::sqrt(3.0);
  struct Case {
    double k;
    bool kahn;
  };
  for (const Case c : {Case{0.2, true}, Case{kswitch, true},
                       Case{std::nextafter(2.7320508075689, 3.0), false}, Case{20.0, false}}) {
    SCOPED_TRACE(c.k);
    constexpr int kBins = 20;
    const int n = 40000;
    std::vector<double> counts(kBins, 0.0), expect(kBins, 0.0);
    const long before = static_cast<long>(rm64cm.ntot2) * rm64::kblock + rm64cm.ntot;
    for (int i = 0; i < n; ++i) {
      double x = 0, ct = 0;
      klein_nishina(c.k, x, ct, "COMPTN");
      ASSERT_GE(x, 1.0);
      ASSERT_LE(x, 1.0 + 2.0 * c.k + 1e-12);
      ASSERT_NEAR(ct, 1.0 - (x - 1.0) / c.k, 1e-12);
      const int b = std::min(kBins - 1, static_cast<int>((1.0 - ct) / 2.0 * kBins));
      counts[static_cast<std::size_t>(std::max(0, b))] += 1;
    }
    const long draws = static_cast<long>(rm64cm.ntot2) * rm64::kblock + rm64cm.ntot - before;
    if (c.kahn) {
      EXPECT_GE(draws, 2L * n);
    } else {
      EXPECT_EQ(draws, n);
    }
    for (int b = 0; b < kBins; ++b)
      for (int j = 0; j < 200; ++j)
        expect[static_cast<std::size_t>(b)] +=
            klein_nishina_density(c.k, 1.0 - 2.0 * (b + (j + 0.5) / 200) / kBins);
    EXPECT_LT(chi2(counts, expect), 50.0); // 19 degrees of freedom
  }
}

// S(q)/Z of the program's nine fixed rows (A, B, C, D, E in q) through comptn on the named
// element: the share of kept events at 20 keV is the Klein-Nishina mean of S(q)/Z. Carbon
// (mmat = -6) keeps nothing at q = 0, and a rejection leaves the stack as it was.
TEST_F(PhotonInteractions, ScatteringFunctionRowsThroughComptn) {
  struct Row {
    int z;
    double a, b, c, d, e;
  };
  const Row rows[] = {
      {1, 2100.25, 2.46876, 203.693, 1.5553, 0.355839},
      {6, 294.698, 2.28529, 23.6584, 0.196262, 0.0272837},
      {8, 193.853, 2.30985, 16.4418, 0.125246, 0.013691},
      {13, 1095.5, 3.21576, 41.8743, 0.741375, 0.31861},
      {26, 1295.32, 1.71343, 49.7875, 0.994067, 0.622054},
      {82, 122.673, 1.2826, 10.494, 0.365419, 0.160102},
      {92, 276.945, 1.20702, 12.6713, 0.536995, 0.284434},
      {99, 228.452, 1.17576, 12.7178, 0.535685, 0.28962},
      {100, 228.452, 1.17576, 12.7178, 0.535685, 0.28962},
  };
  const double e = 0.02, k = e / kMe;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.z);
    auto s_of_q = [&](double q) {
      const double aq = std::pow(r.a * q, r.b), cq = r.c * q;
      return std::pow(cq, r.d) * aq / (1 + aq) / std::pow(1 + std::pow(cq, r.d / r.e), r.e);
    };
    EXPECT_NEAR(fsqzhf(0.01 * 0.01, r.z), s_of_q(0.01), 1e-12);
    double num = 0, den = 0;
    for (int j = 0; j < 4000; ++j) {
      const double c = -1 + 2.0 * (j + 0.5) / 4000;
      const double ep = e / (1 + k * (1 - c));
      const double f = klein_nishina_density(k, c);
      num += f * s_of_q(std::sqrt(2 * e * ep * (1 - c)));
      den += f;
    }
    const double want = num / den;
    const int n = 20000;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
      push(e, 0, 0, 1);
      bool lrejec = false;
      comptn(1, lrejec, -r.z);
      if (!lrejec) {
        ++kept;
        ASSERT_EQ(resnuc.ichbln, 1);
      } else {
        ASSERT_EQ(resnuc.ichbln, 0);
        ASSERT_EQ(wydstk.npwyd, 1);
        ASSERT_EQ(wydstk.wwyd(1), 1.0);
        ASSERT_EQ(wydstk.etwyd(1), e);
        ASSERT_EQ(wydstk.llowyd(1), 3);
      }
    }
    EXPECT_LT(std::abs(static_cast<double>(kept) / n - want), 5 * std::sqrt(want * (1 - want) / n))
        << kept << " kept, expected share " << want;
  }
  // Carbon at q = 0 and at a vanishing photon energy: always rejected.
  EXPECT_EQ(fsqzhf(0.0, 6), 0.0);
  for (int i = 0; i < 1000; ++i) {
    push(1e-9, 0, 0, 1);
    bool lrejec = false;
    comptn(1, lrejec, -6);
    ASSERT_TRUE(lrejec);
  }
  // A medium picks its element by electrons: water is oxygen 8 times in 10.
  int kept_free = 0;
  for (int i = 0; i < 1000; ++i) {
    push(10.0, 0, 0, 1);
    bool lrejec = true;
    comptn(0, lrejec, 2); // without S(q) never rejected, the medium not read
    kept_free += lrejec ? 0 : 1;
  }
  EXPECT_EQ(kept_free, 1000);
}

// The positron's energy share follows the energy-sharing distribution prdsdu (chi-square over
// 20 bins) in lead at 10 MeV and 1 GeV.
TEST_F(PhotonInteractions, PairEnergySharingFollowsItsDistribution) {
  for (const double e : {10.0, 1000.0}) {
    SCOPED_TRACE(e);
    constexpr int kBins = 20;
    const double umin = 1.000000000000001 * kMe / e, umax = 1 - umin;
    std::vector<double> counts(kBins, 0.0), expect(kBins, 0.0);
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
      push(e, 0, 0, 1);
      bool lrejec = true;
      pair(1, 1, lrejec);
      const int ipos = wydstk.ichwyd(1) > 0 ? 1 : 2;
      const double u = wydstk.etwyd(ipos) / e;
      const int b = static_cast<int>((u - umin) / (umax - umin) * kBins);
      counts[static_cast<std::size_t>(std::clamp(b, 0, kBins - 1))] += 1;
    }
    for (int b = 0; b < kBins; ++b)
      for (int j = 0; j < 200; ++j) {
        const double u = umin + (umax - umin) * (b + (j + 0.5) / 200) / kBins;
        expect[static_cast<std::size_t>(b)] += prdsdu(e, u, 0, 82, true, 1);
      }
    EXPECT_LT(chi2(counts, expect), 50.0);
  }
  // Below 60 MeV the majorant is taken at u = 0.5, from 60 MeV on at u = 0.1.
  EXPECT_GT(prdsdu(60.0, 0.1, 0, 82, true, 1), 0.0);
  // Both fields together are the nuclear term with its correction plus the atomic-electron term,
  // which has none.
  for (const double u : {0.2, 0.5, 0.9}) {
    const double both = prdsdu(3.0, u, 0, 82, true, 0);
    EXPECT_NEAR(both, prdsdu(3.0, u, 0, 82, true, 1) + prdsdu(3.0, u, 0, 82, true, 2),
                1e-12 * both);
  }
  EXPECT_EQ(prdsdu(1.0, 0.5, 0, 82, true, 1), 0.0); // each lepton at or below m
}

// The near-threshold correction keeps its factor of photon energy and element from the last
// call: whatever was asked before, each value is the one computed right after a different
// request.
TEST_F(PhotonInteractions, PairThresholdCorrectionIsTheSameWhateverCameBefore) {
  struct Ask {
    double e, u;
    int iz;
  };
  // One after the other they change the energy only, the element only, or the share only.
  const Ask asks[] = {{3.0, 0.5, 82}, {3.0, 0.3, 82}, {3.0, 0.5, 26}, {4.5, 0.5, 26},
                      {4.5, 0.7, 82}, {3.0, 0.7, 82}, {3.0, 0.3, 26}, {4.5, 0.5, 26}};
  std::vector<double> alone;
  for (const Ask& a : asks) {
    (void)prsuex(50.0, 0.5, 1); // another photon energy and element first
    alone.push_back(prsuex(a.e, a.u, a.iz));
    EXPECT_GT(alone.back(), 0.0);
  }
  for (std::size_t i = 0; i < std::size(asks); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(prsuex(asks[i].e, asks[i].u, asks[i].iz), alone[i]);
  }
}

// paitsq samples tan^2(theta/2) from 1/(1 - beta cos theta)^2 (chi-square over 20 bins of
// cos theta), and cuts tan(theta/2) at tmsthe / gamma.
TEST(PairAngles, PaitsqFollowsItsDensity) {
  for (const double gamma : {1.5, 20.0}) {
    SCOPED_TRACE(gamma);
    const double beta = std::sqrt(1 - 1 / (gamma * gamma));
    constexpr int kBins = 20;
    std::vector<double> counts(kBins, 0.0), expect(kBins, 0.0);
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
      const double t = paitsq(gamma, 1 + beta, 1 - beta, 1e-30, 1, 1e30);
      const double c = (1 - t) / (1 + t);
      counts[static_cast<std::size_t>(
          std::clamp(static_cast<int>((1 - c) / 2 * kBins), 0, kBins - 1))] += 1;
    }
    // Integral of 1/(1 - beta c)^2 is 1/(beta (1 - beta c)).
    auto prim = [&](double c) { return 1 / (beta * (1 - beta * c)); };
    for (int b = 0; b < kBins; ++b)
      expect[static_cast<std::size_t>(b)] =
          prim(1 - 2.0 * b / kBins) - prim(1 - 2.0 * (b + 1) / kBins);
    EXPECT_LT(chi2(counts, expect), 50.0);
    for (int i = 0; i < 1000; ++i)
      ASSERT_LE(paitsq(gamma, 1 + beta, 1 - beta, 1e-30, 1, 0.5), 0.25 / (gamma * gamma));
  }
}

// With Migdal suppression strong (a medium of small Migdal energy, photons of 10 TeV), some
// pairs are rejected: a rejection leaves the whole stack untouched; the others are made.
TEST_F(PhotonInteractions, MigdalRejectionLeavesTheStackUntouched) {
  cmpwyd.lmigdp = true;
  wydmat.e0lpm(1) = 1e6;
  wydmat.es1lpm(1) = 1e-4;
  wydmat.as1lpm(1) = std::log(1e-4);
  wydmat.zinvrt(1) = 0.1;
  int rejected = 0, made = 0;
  for (int i = 0; i < 2000; ++i) {
    push(1e7, 0.1, 0.2, 0.9, 3);
    wydstk.etwyd(4) = 123.0; // the entry above the photon is not written by a rejection
    const Wydstk before = wydstk;
    bool lrejec = false;
    pair(1, 1, lrejec);
    if (lrejec) {
      ++rejected;
      const Wydstk& s = wydstk;
      ASSERT_EQ(s.npwyd, 3);
      for (int k = 3; k <= 4; ++k) {
        ASSERT_EQ(s.etwyd(k), before.etwyd(k));
        ASSERT_EQ(s.pmwyd(k), before.pmwyd(k));
        ASSERT_EQ(s.uwyd(k), before.uwyd(k));
        ASSERT_EQ(s.wwyd(k), before.wwyd(k));
        ASSERT_EQ(s.ichwyd(k), before.ichwyd(k));
        ASSERT_EQ(s.llowyd(k), before.llowyd(k));
        ASSERT_EQ(s.upol(k), before.upol(k));
      }
    } else {
      ++made;
      ASSERT_EQ(wydstk.npwyd, 4);
    }
  }
  EXPECT_GT(rejected, 100);
  EXPECT_GT(made, 100);
  EXPECT_GE(fcmigp(5e6, 1e7), 0.0);
  EXPECT_LE(fcmigp(5e6, 1e7), 1.0);
  cmpwyd.lmigdp = false;
  EXPECT_EQ(fcmigp(5e6, 1e7), 1.0);
}

// A full shower stack stops Compton scattering and pair production with the message naming the
// routine; muon pairs are not produced (no cross section yet): the stack stays as it was.
TEST_F(PhotonInteractions, FullStackStopsAndNoMuonPairs) {
  struct Case {
    const char* message;
    bool compton;
  };
  for (const Case c : {Case{" WYD stack too small! Stop in Compton", true},
                       Case{" WYD stack too small! Stop in Pair", false}}) {
    push(10.0, 0, 0, 1, 100);
    bool lrejec = false;
    const auto o = test::run([&] {
      if (c.compton) {
        comptn(0, lrejec, 1);
      } else {
        pair(1, 1, lrejec);
      }
    });
    EXPECT_TRUE(o.stopped);
    EXPECT_NE(o.status, 0);
    EXPECT_NE(test::drain(iounit::lunout).find(c.message), std::string::npos);
  }
  push(1e5, 0, 0, 1, 2);
  bool lrejec = true;
  pairmu(1, -1, lrejec);
  EXPECT_FALSE(lrejec);
  EXPECT_EQ(wydstk.npwyd, 2);
  EXPECT_EQ(wydstk.etwyd(2), 1e5);
}

} // namespace
} // namespace voran
