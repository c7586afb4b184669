// Momentum fractions of the partons of wounded nucleons and the chain pairs built from them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dpm/partons.hpp"
#include "parton_support.hpp"
#include "records/dtprta.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

using test::ks_bound;
using test::ks_distance;

class DpmXSampling : public ::testing::Test {
protected:
  void SetUp() override { test::reset_partons(); }

  // Projectile (ip, ijproj, baryon number ib) on target it with the given collisions, sea
  // flavours drawn, then the x sampling at ecm.
  static void run(int ip, int it, int ijproj, int ib, const std::vector<std::pair<int, int>>& coll,
                  double ecm) {
    dtprta.ip = ip;
    dtprta.it = it;
    dtprta.ijproj = ijproj;
    dtprta.ibproj = ib;
    test::set_collisions(coll);
    dtevt1.nhkk = ip + it;
    dt_splfla(static_cast<int>(coll.size()), 1);
    dt_xksamp(static_cast<int>(coll.size()), ecm);
  }

  // Sum of the x of every wounded nucleon's partons, per side.
  static void expect_unit_sums() {
    const auto& d = dtdpmi;
    const auto& x = dtdpmx;
    const auto& o = dtdpm0;
    std::vector<double> sp(dtprta.ip + 1, 0.0), st(dtprta.it + 1, 0.0);
    for (int k = 1; k <= d.ixpv; ++k) sp[o.ifrovp(k)] += x.xpvq(k) + x.xpvd(k);
    for (int k = 1; k <= d.ixps; ++k) sp[o.ifrosp(k)] += x.xpsq(k) + x.xpsaq(k);
    for (int k = 1; k <= d.ixtv; ++k) st[o.ifrovt(k)] += x.xtvq(k) + x.xtvd(k);
    for (int k = 1; k <= d.ixts; ++k) st[o.ifrost(k)] += x.xtsq(k) + x.xtsaq(k);
    for (int n = 1; n <= dtprta.ip; ++n)
      if (dtglif.jssh(n) > 0) EXPECT_NEAR(sp[n], 1.0, 1e-12) << "projectile nucleon " << n;
    for (int n = 1; n <= dtprta.it; ++n)
      if (dtglif.jtsh(n) > 0) EXPECT_NEAR(st[n], 1.0, 1e-12) << "target nucleon " << n;
    for (int k = 1; k <= d.ixps; ++k) EXPECT_GE(std::min(x.xpsq(k), x.xpsaq(k)), 0.0);
    for (int k = 1; k <= d.ixts; ++k) EXPECT_GE(std::min(x.xtsq(k), x.xtsaq(k)), 0.0);
    for (int k = 1; k <= d.ixpv; ++k) EXPECT_GT(std::min(x.xpvq(k), x.xpvd(k)), 0.0);
    for (int k = 1; k <= d.ixtv; ++k) EXPECT_GT(std::min(x.xtvq(k), x.xtvd(k)), 0.0);
  }
};

// ---- Samplers ---------------------------------------------------------------------------------

TEST_F(DpmXSampling, PowerAndMassShiftSamplersFollowTheirDensities) {
  struct Case {
    const char* name;
    double lo, hi, b;
    bool shifted; // 1/sqrt(x^2 + b^2) instead of x^-b
  };
  const Case cases[] = {{"x^-0.5", 0.001, 0.4, 0.5, false},
                        {"x^-1", 0.002, 0.6, 1.0, false},
                        {"x^-1.5", 0.05, 1.0, 1.5, false},
                        {"strange sea", 0.04, 0.5, 0.035, true}};
  constexpr int n = 20000;
  for (const Case& c : cases) {
    std::vector<double> xs;
    for (int i = 0; i < n; ++i) {
      const double x = c.shifted ? dt_sampxb(c.lo, c.hi, c.b) : dt_samplw(c.lo, c.hi, c.b);
      ASSERT_GE(x, c.lo * (1 - 1e-12)) << c.name;
      ASSERT_LE(x, c.hi * (1 + 1e-12)) << c.name;
      xs.push_back(x);
    }
    auto cdf = [&](double x) {
      if (c.shifted)
        return (std::asinh(x / c.b) - std::asinh(c.lo / c.b)) /
               (std::asinh(c.hi / c.b) - std::asinh(c.lo / c.b));
      if (c.b == 1.0) return std::log(x / c.lo) / std::log(c.hi / c.lo);
      const double e = 1.0 - c.b;
      return (std::pow(x, e) - std::pow(c.lo, e)) / (std::pow(c.hi, e) - std::pow(c.lo, e));
    };
    EXPECT_LT(ks_distance(xs, cdf), ks_bound(n)) << c.name;
  }
}

TEST_F(DpmXSampling, BetaRejectionFollowsTheTruncatedBetaDensity) {
  struct Case {
    double gam, eta, lo, hi;
  };
  const Case cases[] = {{0.5, 2.0, 0.1, 0.8}, {0.5, 1.5, 0.3, 0.95}, {0.05, 5.0, 0.06, 0.7}};
  constexpr int n = 20000;
  for (const Case& c : cases) {
    std::vector<double> xs;
    for (int i = 0; i < n; ++i) xs.push_back(dt_betrej(c.gam, c.eta, c.lo, c.hi));
    const test::NumericCdf cdf(
        [&](double x) { return std::pow(x, c.gam - 1) * std::pow(1 - x, c.eta - 1); }, c.lo, c.hi);
    EXPECT_LT(ks_distance(xs, cdf), ks_bound(n)) << c.gam << " " << c.eta;
    EXPECT_GE(*std::min_element(xs.begin(), xs.end()), c.lo);
    EXPECT_LE(*std::max_element(xs.begin(), xs.end()), c.hi);
  }
}

TEST_F(DpmXSampling, BetaRejectionOnAnEmptyRangeStopsTheRun) {
  bool stopped = false;
  const auto lines = test::dpm_printed([] { dt_betrej(0.5, 2.0, 0.4, 0.4); }, &stopped);
  EXPECT_TRUE(stopped);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " DT_BETREJ:  XMIN<XMAX execution stopped    0.40000   0.40000");
}

// ---- Cut-offs ---------------------------------------------------------------------------------

TEST_F(DpmXSampling, CutOffsFollowTheCollisionEnergyAndTheSizeOfTheNuclei) {
  struct Case {
    int ip, it;
    double ecm, frcdiq, xsthr;
  };
  const Case cases[] = {
      {1, 1, 4.0, 0.4, (1 + 8.0 / 5) * 0.1 / 4.0},
      {1, 1, 4.5, 0.4, (1 + 7.5 / 5) * 0.1 / 4.5},
      {1, 1, 6.0, 0.55, (1 + 6.0 / 5) * 0.1 / 6.0},
      {1, 1, 7.5, 0.7, (1 + 4.5 / 5) * 0.1 / 7.5},
      {1, 1, 9.999999, 0.7, (1 + 2.000001 / 5) * 0.1 / 9.999999},
      {1, 1, 10.0, 0.7, 0.1 / 100},
      {150, 150, 20.0, 0.7, 2.5 / std::pow(20.0, 1.5)},
      {149, 150, 20.0, 0.7, 0.1 / 400},
      {150, 149, 20.0, 0.7, 0.1 / 400},
      {150, 150, 9.0, 0.7, (1 + 3.0 / 5) * 0.1 / 9.0},
  };
  for (const Case& c : cases) {
    run(c.ip, c.it, 1, 1, {{1, 1}}, c.ecm);
    const auto& k = dt_xksamp_cuts();
    EXPECT_NEAR(k.frcdiq, c.frcdiq, 1e-12) << c.ecm;
    EXPECT_NEAR(k.xsthr, c.xsthr, 1e-12 * c.xsthr) << c.ip << " " << c.it << " " << c.ecm;
    EXPECT_DOUBLE_EQ(k.xvthr, 1.0 / c.ecm);
    EXPECT_DOUBLE_EQ(k.xdthr, 2.0 / c.ecm);
  }
  // Very low energy: the valence cut-offs are capped, leaving a sea range 0.02 wide.
  run(1, 1, 1, 1, {{1, 1}}, 2.5);
  const auto& k = dt_xksamp_cuts();
  EXPECT_DOUBLE_EQ(k.xvcut, 0.98);
  EXPECT_DOUBLE_EQ(k.xvthr, 0.98 / 3);
  EXPECT_DOUBLE_EQ(k.xdthr, 2 * 0.98 / 3);
  EXPECT_NEAR(k.xxseam, 0.02, 1e-15);
  EXPECT_GE(dtdpmx.xpvq(1), 0.98 / 3);
  EXPECT_GE(dtdpmx.xpvd(1), 2 * 0.98 / 3);
}

// ---- Nucleons -----------------------------------------------------------------------------------

// One collision: the valence quark's x follows x^-1/2 (1-x)^(u-1) between its cut-off and 1 -
// the diquark cut-off, weighted by the diquark's acceptance (1-x)^1.5; at 20 GeV the valence
// quark is drawn by repetition of a Beta number, at 10 GeV by rejection. Pions use their own
// exponent.
TEST_F(DpmXSampling, ValenceQuarkOfASingleCollisionFollowsItsDensity) {
  struct Case {
    int ijproj, ib;
    double ecm, u;
  };
  const Case cases[] = {{1, 1, 20.0, 2.0}, {1, 1, 10.0, 2.0}, {13, 0, 20.0, 1.5}};
  constexpr int n = 8000;
  for (const Case& c : cases) {
    std::vector<double> xp, xt;
    for (int i = 0; i < n; ++i) {
      run(1, 1, c.ijproj, c.ib, {{1, 1}}, c.ecm);
      ASSERT_EQ(dtdpmi.ixps + dtdpmi.ixts, 0);
      ASSERT_EQ(dtdpmi.nvv, 1);
      EXPECT_NEAR(dtdpmx.xpvq(1) + dtdpmx.xpvd(1), 1.0, 1e-15);
      xp.push_back(dtdpmx.xpvq(1));
      xt.push_back(dtdpmx.xtvq(1));
    }
    const double lo = 1.0 / c.ecm, hi = 1.0 - 2.0 / c.ecm;
    auto dens = [](double u) {
      return [u](double x) { return std::pow(x, -0.5) * std::pow(1 - x, u - 1 + 1.5); };
    };
    EXPECT_LT(ks_distance(xp, test::NumericCdf(dens(c.u), lo, hi)), ks_bound(n)) << c.ijproj;
    // The target nucleon always has the nucleon exponent.
    EXPECT_LT(ks_distance(xt, test::NumericCdf(dens(2.0), lo, hi)), ks_bound(n)) << c.ijproj;
  }
}

// The valence quark of a nucleon whose sea took xsea: Beta(0.5, 2) inside [xvthr, 1 - xsea -
// xdthr], whatever the width of that window. At 460 GeV (gold at 113 TeV per nucleon) the
// cut-offs are low, and a sea that comes within 1e-10 of its largest total leaves a window that
// a free Beta draw hits once in 10^9 draws.
TEST_F(DpmXSampling, ValenceQuarkFollowsItsDensityInWideAndNarrowWindows) {
  run(1, 1, 1, 1, {{1, 1}}, 460.0);
  const XksampCuts& c = dt_xksamp_cuts();
  ASSERT_LT(c.xvthr, 0.05);
  // Beta(0.5, 2): density x^-0.5 (1 - x), integral 2 x^0.5 - 2/3 x^1.5.
  const auto prim = [](double x) { return 2 * std::sqrt(x) - 2.0 / 3.0 * x * std::sqrt(x); };
  struct Case {
    const char* name;
    double window; // 1 - xsea - xdthr - xvthr
    int n;
  };
  const Case cases[] = {{"wide", 0.6, 20000}, {"narrow", 0.03, 20000}, {"1e-10", 1e-10, 200}};
  for (const Case& k : cases) {
    const double xsea = 1.0 - c.xdthr - c.xvthr - k.window;
    const double lo = c.xvthr, hi = 1.0 - xsea - c.xdthr;
    std::vector<double> xs;
    try {
      for (int i = 0; i < k.n; ++i) {
        double xv = -1;
        ASSERT_TRUE(dt_xksamp_valence(2.0, xsea, xv)) << k.name;
        ASSERT_GE(xv, lo) << k.name;
        ASSERT_GE(1.0 - xv - xsea, c.xdthr * (1 - 1e-12)) << k.name;
        xs.push_back(xv);
      }
    } catch (const rt::Stop& st) { FAIL() << k.name << ": " << st.message; }
    if (k.window < 1e-6) continue; // too narrow for a shape
    const auto cdf = [&](double x) { return (prim(x) - prim(lo)) / (prim(hi) - prim(lo)); };
    EXPECT_LT(ks_distance(xs, cdf), ks_bound(xs.size())) << k.name;
  }
}

TEST_F(DpmXSampling, SeaPartonsStayAboveTheirCutOffAndEveryNucleonCarriesItsMomentum) {
  // A proton with 6 collisions on a heavy nucleus at 20 GeV, and a light-ion event with a
  // collision list that repeats nucleons on both sides.
  const std::vector<std::pair<int, int>> pa = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}};
  const std::vector<std::pair<int, int>> aa = {{1, 1}, {1, 2}, {2, 2}, {3, 2}, {3, 3},
                                               {4, 1}, {2, 4}, {1, 4}, {4, 4}, {2, 1}};
  dtflg1.lseadi = false;
  dtchai.irecom = 0;
  for (int ev = 0; ev < 300; ++ev) {
    run(1, 208, 1, 1, pa, 20.0);
    expect_unit_sums();
    // Five sea pairs are wanted; passes whose sea x exceed the room drop one pair after 12.
    ASSERT_GE(dtdpmi.ixps, 1);
    ASSERT_LE(dtdpmi.ixps, 5);
    const double xsthr = dt_xksamp_cuts().xsthr;
    for (int k = 1; k <= dtdpmi.ixps; ++k) {
      // SV chains lift or re-draw the sea partons, never below the cut-off.
      EXPECT_GE(dtdpmx.xpsq(k), xsthr * (1 - 1e-12));
      EXPECT_GE(dtdpmx.xpsaq(k), xsthr * (1 - 1e-12));
    }
    run(4, 4, 1, 1, aa, 20.0);
    expect_unit_sums();
  }
}

TEST_F(DpmXSampling, EveryCollisionGetsAtMostOnePairAndEveryPartonAtMostOneChain) {
  const std::vector<std::pair<int, int>> aa = {{1, 1}, {1, 2}, {2, 2}, {3, 2}, {3, 3}, {4, 1},
                                               {2, 4}, {1, 4}, {4, 4}, {2, 1}, {3, 1}, {4, 3}};
  for (bool lseadi : {false, true}) {
    for (int irecom : {0, 1}) {
      int seen_dq = 0;
      for (int ev = 0; ev < 200; ++ev) {
        test::reset_partons(100 + ev);
        dtflg1.lseadi = lseadi;
        dtchai.irecom = irecom;
        run(4, 4, 1, 1, aa, 200.0);
        expect_unit_sums();
        const auto& d = dtdpmi;
        std::vector<int> usedpv(d.ixpv + 1), usedps(d.ixps + 1), usedtv(d.ixtv + 1),
            usedts(d.ixts + 1);
        int live = 0;
        auto use = [&](int code, int count, bool psea, bool tsea, auto& l1, auto& l2) {
          for (int i = 1; i <= count; ++i) {
            if (dtchsy.iskpch(code, i) == 99) continue;
            ++live;
            ++(psea ? usedps : usedpv)[l1(i)];
            ++(tsea ? usedts : usedtv)[l2(i)];
          }
        };
        use(8, d.nvv, false, false, d.intvv1, d.intvv2);
        use(4, d.nsv, true, false, d.intsv1, d.intsv2);
        use(6, d.nvs, false, true, d.intvs1, d.intvs2);
        use(1, d.nss, true, true, d.intss1, d.intss2);
        use(5, d.ndv, true, false, d.intdv1, d.intdv2);
        use(7, d.nvd, false, true, d.intvd1, d.intvd2);
        use(2, d.nds, true, true, d.intds1, d.intds2);
        use(3, d.nsd, true, true, d.intsd1, d.intsd2);
        EXPECT_LE(live, static_cast<int>(aa.size()));
        for (auto* u : {&usedpv, &usedps, &usedtv, &usedts})
          for (int v : *u) EXPECT_LE(v, 1);
        // A sea slot in no chain has given its momentum back to its valence quark.
        for (int k = 1; k <= d.ixps; ++k)
          if (usedps[k] == 0) EXPECT_EQ(dtdpmx.xpsq(k) + dtdpmx.xpsaq(k), 0.0);
        seen_dq += d.ndv + d.nvd + d.nds + d.nsd;
      }
      if (lseadi)
        EXPECT_GT(seen_dq, 0);
      else
        EXPECT_EQ(seen_dq, 0);
    }
  }
}

TEST_F(DpmXSampling, ProtonWithThreeCollisionsGetsOneValencePairAndTwoSeaValencePairs) {
  dtflg1.lseadi = false;
  for (int ev = 0; ev < 50; ++ev) {
    run(1, 12, 1, 1, {{1, 3}, {1, 7}, {1, 9}}, 20.0);
    const auto& d = dtdpmi;
    EXPECT_EQ(d.nvv, 1);
    EXPECT_EQ(d.nsv, 2);
    EXPECT_EQ(d.nvs + d.nss + d.ndv + d.nvd + d.nds + d.nsd, 0);
    EXPECT_EQ(dtdpm0.ifrovt(d.intvv2(1)), 3);
    EXPECT_EQ(dtdpm0.ifrovt(d.intsv2(1)), 7);
    EXPECT_EQ(dtdpm0.ifrovt(d.intsv2(2)), 9);
    // The chains of each sea pair with its target's valence pair reach their minimum masses:
    // 2.6 GeV^2 with the valence diquark, 0.5 (0.8 for strange sea) with the valence quark
    // (the proton's valence diquark has room for the lifts at 20 GeV).
    for (int k = 1; k <= 2; ++k) {
      const int j = d.intsv1(k), t = d.intsv2(k);
      EXPECT_GE(dtdpmx.xpsq(j) * dtdpmx.xtvd(t) * 400.0, 2.6 * (1 - 1e-12));
      const double b = dtdpmf.ipsq(j) == 3 ? 0.8 : 0.5;
      EXPECT_GE(dtdpmx.xpsaq(j) * dtdpmx.xtvq(t) * 400.0, b * (1 - 1e-12));
    }
    expect_unit_sums();
  }
}

// Collisions (1,1) and (2,2) take both valence pairs of each side; (1,2) is left with a sea
// pair of each nucleon. Such a sea-sea pair is recombined with the valence-valence pair of
// projectile nucleon 1 into an SV and a VS pair with probability 1 - nvv/(ixps + nvv + ixts)
// = 1 - 2/4 when recombination is on, never when it is off.
TEST_F(DpmXSampling, SeaSeaPairsRecombineWithValencePairsInTheirShare) {
  dtflg1.lseadi = false;
  for (int irecom : {0, 1}) {
    dtchai.irecom = irecom;
    int events = 0, recombined = 0;
    for (int ev = 0; ev < 3000; ++ev) {
      run(2, 2, 1, 1, {{1, 1}, {2, 2}, {1, 2}}, 20.0);
      const auto& d = dtdpmi;
      if (d.ixps != 1 || d.ixts != 1) continue;
      ++events;
      ASSERT_EQ(d.nvv, 2);
      // Without recombination the sea-sea pair stays (withdrawn when too light to redraw).
      ASSERT_LE(d.nss, 1);
      const bool r = d.nss == 1 && dtchsy.iskpch(1, 1) == 99;
      if (r) {
        ++recombined;
        EXPECT_EQ(dtchsy.iskpch(8, 1), 99);
        EXPECT_EQ(dtchsy.iskpch(8, 2), 0);
        ASSERT_EQ(d.nsv, 1);
        ASSERT_EQ(d.nvs, 1);
        EXPECT_EQ(d.intsv2(1), d.intvv2(1)); // the sea quark pair meets target valence set 1
        EXPECT_EQ(d.intvs1(1), d.intvv1(1));
      } else {
        EXPECT_EQ(d.nsv + d.nvs, 0);
      }
      expect_unit_sums();
    }
    ASSERT_GT(events, 2500);
    const double share = static_cast<double>(recombined) / events;
    EXPECT_NEAR(share, irecom == 1 ? 0.5 : 0.0, 4 * std::sqrt(0.25 / events)) << irecom;
  }
}

TEST_F(DpmXSampling, CollisionsWithoutFreePartonsGetNoPairAndUnusedValenceSetsMarkSpectators) {
  // Two collisions of the same two nucleons at 2.5 GeV, where the sea range (0.02 wide) holds
  // no sea pair: the second collision finds no free parton.
  dtflg1.lseadi = false;
  run(1, 2, 1, 1, {{1, 1}, {1, 1}}, 2.5);
  EXPECT_EQ(dtdpmi.nvv, 1);
  EXPECT_EQ(dtdpmi.ixps + dtdpmi.ixts, 0);
  EXPECT_EQ(dtdpmi.nsv + dtdpmi.nvs + dtdpmi.nss, 0);
  // No collision at all: every valence set stays free and its nucleon becomes a spectator.
  test::reset_partons();
  dtprta.ip = 2;
  dtprta.it = 3;
  dtglif.jssh(2) = 1;
  dtglif.jtsh(1) = dtglif.jtsh(3) = 1;
  dtevt1.nhkk = 5;
  for (int e = 1; e <= 5; ++e) dtevt1.isthkk(e) = e <= 2 ? 11 : 12;
  dt_xksamp(0, 20.0);
  EXPECT_EQ(dtdpmi.ixpv, 1);
  EXPECT_EQ(dtdpmi.ixtv, 2);
  const int expect[] = {11, 13, 14, 12, 14};
  for (int e = 1; e <= 5; ++e) EXPECT_EQ(dtevt1.isthkk(e), expect[e - 1]) << e;
}

TEST_F(DpmXSampling, TooManyCollisionsStopNamingTheTable) {
  dtprta.ip = dtprta.it = 1;
  bool stopped = false;
  test::dpm_printed([] { dt_xksamp(5461, 20.0); }, &stopped);
  EXPECT_TRUE(stopped);
}

// ---- Sea diquarks -------------------------------------------------------------------------------

class DpmSeaDiquark : public DpmXSampling {
protected:
  // Target valence set 1 (nucleon 1) with sea slot 1, projectile valence set 1 and sea slot 1,
  // at 10 GeV (diquark cut-off 0.2).
  void SetUp() override {
    DpmXSampling::SetUp();
    fill();
  }
  static void fill() {
    dtdpmi = Dtdpmi();
    dtdpmf = Dtdpmf();
    dtchsy.iskpch.fill(-1);
    auto& x = dtdpmx;
    auto& o = dtdpm0;
    o.ifrovt(1) = o.ifrovp(1) = 1;
    o.itovt(1) = o.itovp(1) = 1;
    o.ifrost(1) = o.ifrosp(1) = 1;
    x.xtvq(1) = x.xpvq(1) = 0.5;
    x.xtvd(1) = x.xpvd(1) = 0.3;
    x.xtsq(1) = x.xpsq(1) = 0.1;
    x.xtsaq(1) = x.xpsaq(1) = 0.1;
    dtdpmf.itsq(1) = dtdpmf.ipsq(1) = 1;
    dtdpmf.itsaq(1) = dtdpmf.ipsaq(1) = -1;
  }
};

// The valence diquark and the sea pair hold 0.5 < 3 x 0.2: no re-sharing, so the masses are
// those of the old fractions: chain 1 = xpvq 0.1 100, chain 2 = xpvd 0.1 100.
TEST_F(DpmSeaDiquark, ThresholdsOfTheNewChainMassesDependOnTheStrangeQuarks) {
  struct Case {
    double xpvq, xpvd;
    int first;                                // flavour of the sea quark
    bool accept_nonstrange2, accept_strange2; // by the second flavour: u/d, s
  };
  // chain 1 minimum 5.0 / 5.8 / 6.6 and chain 2 13.4 / 14.6 / 18.0 by 0, 1, 2 strange quarks.
  const Case cases[] = {
      {0.49, 1.5, 1, false, false}, // chain 1 below 5.0: reject
      {0.51, 1.35, 1, true, false}, // 5.1, 13.5: pass without strangeness, fails 14.6 with s
      {0.59, 1.47, 3, true, false}, // one s: 5.9 > 5.8, 14.7 > 14.6; two s need 6.6, 18
      {0.67, 1.81, 3, true, true},  // passes all
  };
  for (const Case& c : cases) {
    int seen[2] = {0, 0};
    for (int k = 0; k < 200; ++k) {
      fill();
      dtdpmx.xpvq(1) = c.xpvq;
      dtdpmx.xpvd(1) = c.xpvd;
      dtdpmf.itsq(1) = c.first;
      dtdpmf.itsaq(1) = -c.first;
      int irej = -1;
      dt_samsdq(10.0, 1, 1, 1, irej);
      const int f2 = dtdpmf.itsq2(1);
      ASSERT_GE(f2, 1);
      ASSERT_LE(f2, 3);
      EXPECT_EQ(dtdpmf.itsaq2(1), -f2);
      const bool strange2 = f2 == 3;
      ++seen[strange2];
      const bool accept = strange2 ? c.accept_strange2 : c.accept_nonstrange2;
      EXPECT_EQ(irej, accept ? 0 : 1) << c.xpvq << " " << c.first << " " << f2;
      if (accept) {
        EXPECT_EQ(dtdpmi.nvd, 1);
        EXPECT_EQ(dtdpmi.intvd1(1), 1);
        EXPECT_EQ(dtdpmi.intvd2(1), 1);
        EXPECT_EQ(dtchsy.iskpch(7, 1), 0);
      } else {
        EXPECT_EQ(dtdpmi.nvd, 0);
      }
      // No re-sharing below 3 diquark cut-offs.
      EXPECT_EQ(dtdpmx.xtvd(1), 0.3);
      EXPECT_EQ(dtdpmx.xtsq(1), 0.1);
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
  }
}

TEST_F(DpmSeaDiquark, ReSharingKeepsTheSumAndTheCutOffsAndModesListTheirPairs) {
  struct Case {
    int mode, list, row;
    bool target_diquark;
  };
  const Case cases[] = {
      {1, 7, 7, true}, {2, 5, 5, false}, {3, 3, 3, true}, {4, 2, 2, false}, {9, 7, 7, true}};
  for (const Case& c : cases) {
    int accepted = 0;
    for (int k = 0; k < 100; ++k) {
      fill();
      // 100 GeV: cut-off 0.02, plenty of room for re-sharing and heavy chains.
      auto& x = dtdpmx;
      const double before = c.target_diquark ? x.xtvd(1) + x.xtsq(1) + x.xtsaq(1)
                                             : x.xpvd(1) + x.xpsq(1) + x.xpsaq(1);
      int irej = -1;
      dt_samsdq(100.0, 1, 1, c.mode, irej);
      const double vd = c.target_diquark ? x.xtvd(1) : x.xpvd(1);
      const double sq = c.target_diquark ? x.xtsq(1) : x.xpsq(1);
      const double sa = c.target_diquark ? x.xtsaq(1) : x.xpsaq(1);
      if (irej != 0) {
        EXPECT_EQ(vd, 0.3);
        continue;
      }
      ++accepted;
      EXPECT_NEAR(vd + sq + sa, before, 1e-15);
      EXPECT_GE(std::min({vd, sq, sa}), 0.02);
      const auto& d = dtdpmi;
      const int n[] = {0, 0, d.nds, d.nsd, 0, d.ndv, 0, d.nvd};
      EXPECT_EQ(n[c.list], 1) << c.mode;
      EXPECT_EQ(d.nvd + d.ndv + d.nds + d.nsd, 1) << c.mode;
      EXPECT_EQ(dtchsy.iskpch(c.row, 1), 0);
      // The flavours were written on the diquark side only.
      EXPECT_NE(c.target_diquark ? dtdpmf.itsq2(1) : dtdpmf.ipsq2(1), 0);
      EXPECT_EQ(c.target_diquark ? dtdpmf.ipsq2(1) : dtdpmf.itsq2(1), 0);
    }
    EXPECT_GT(accepted, 0) << c.mode;
  }
}

} // namespace
} // namespace voran
