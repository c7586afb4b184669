// Diquark breaking through sea pairs: the sea-pair and momentum-fraction samplers against the
// densities they sample, the four breaking routines on small chain fixtures (layout, diquark
// codes, four-momentum of the new chains), and the driver's pairing, acceptance bookkeeping and
// copy into the event record.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "dpm/chains.hpp"
#include "dpm/diquark_breaking.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "parton_support.hpp"
#include "records/caslim.hpp"
#include "records/dtevt.hpp"
#include "records/dtixch.hpp"
#include "records/dtrejc.hpp"
#include "records/hkktmp.hpp"
#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pydat4.hpp"
#include "records/pyint4.hpp"
#include "records/pyjets.hpp"
#include "records/pypars.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

// ---- Samplers ---------------------------------------------------------------------------------

struct DpmSeaPairs : ::testing::Test {
  void SetUp() override { test::reset_partons(); }
};

TEST_F(DpmSeaPairs, GluonFractionRangeAtTenAndHundredGeV) {
  double xq = 1, xaq = 1;
  int iflv = 0, irej = 0;
  dtltra.umo = 10.0;
  const long long before = test::host_draws();
  dt_cqpair(0.015, 0.015, xq, xaq, iflv, irej); // xgmin 0.04 lies above xgmax 0.03
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(test::host_draws() - before, 1); // the flavour only
  EXPECT_EQ(xq, 0.0);
  EXPECT_EQ(xaq, 0.0);
  // At 100 GeV the lower limit is 0.54/100^1.5 = 0.00054: a range just above it is open.
  dtltra.umo = 100.0;
  dt_cqpair(0.0003, 0.00025, xq, xaq, iflv, irej);
  EXPECT_EQ(irej, 1);
  double lo = 1;
  for (int i = 0; i < 2000; ++i) {
    dt_cqpair(0.0004, 0.0004, xq, xaq, iflv, irej);
    if (irej == 0) lo = std::min(lo, xq + xaq);
  }
  EXPECT_GE(lo, 0.00054 * (1 - 1e-12));
  EXPECT_LT(lo, 0.00056);
}

// Without a limit in the way the gluon fraction has density 1/sqrt(x) on [xgmin, 0.3] and the
// flavours come as 0.4 : 0.4 : 0.2.
TEST_F(DpmSeaPairs, GluonFractionAndFlavourShares) {
  dtltra.umo = 100.0;
  std::vector<double> xs;
  int nfl[4] = {0, 0, 0, 0};
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    double xq = 0, xaq = 0;
    int iflv = 0, irej = 0;
    dt_cqpair(1.0, 1.0, xq, xaq, iflv, irej);
    ASSERT_EQ(irej, 0);
    ASSERT_GE(iflv, 1);
    ASSERT_LE(iflv, 3);
    ++nfl[iflv];
    xs.push_back(xq + xaq);
  }
  const double a = 0.00054, b = 0.3;
  auto cdf = [&](double x) {
    return (std::sqrt(x) - std::sqrt(a)) / (std::sqrt(b) - std::sqrt(a));
  };
  EXPECT_LT(test::ks_distance(xs, cdf), test::ks_bound(xs.size()));
  const double p[4] = {0, 0.4, 0.4, 0.2};
  double chi2 = 0;
  for (int k = 1; k <= 3; ++k) chi2 += std::pow(nfl[k] - n * p[k], 2) / (n * p[k]);
  EXPECT_LT(chi2, 13.8); // two degrees of freedom, 0.1 %
}

TEST_F(DpmSeaPairs, FractionSamplersFollowTheirDensities) {
  EXPECT_DOUBLE_EQ(dt_sampex(0.2, 0.2), 0.2);
  EXPECT_DOUBLE_EQ(dt_samsqx(0.2, 0.2), 0.2);
  std::vector<double> ex, sq;
  for (int i = 0; i < 10000; ++i) {
    ex.push_back(dt_sampex(0.001, 0.5));
    sq.push_back(dt_samsqx(0.001, 0.5));
    const double r = dt_sampex(0.5, 0.001); // reversed bounds stay between them
    ASSERT_GE(r, 0.001 * (1 - 1e-12));
    ASSERT_LE(r, 0.5 * (1 + 1e-12));
  }
  auto cdf_ex = [](double x) { return std::log(x / 0.001) / std::log(500.0); };
  auto cdf_sq = [](double x) {
    return (std::sqrt(x) - std::sqrt(0.001)) / (std::sqrt(0.5) - std::sqrt(0.001));
  };
  EXPECT_LT(test::ks_distance(ex, cdf_ex), test::ks_bound(ex.size()));
  EXPECT_LT(test::ks_distance(sq, cdf_sq), test::ks_bound(sq.size()));
}

// ---- DpmBreaking routines and driver
// -------------------------------------------------------------

// A parton: status, identity, mother, energy (GeV), direction along z (+1 projectile side).
struct Parton {
  int st, id, mo;
  double e;
  int dir;
};

struct DpmBreaking : ::testing::Test {
  // Entries 1, 2: projectile nucleons; 3, 4: target nucleons.
  static constexpr int kP1 = 1, kP2 = 2, kT1 = 3, kT2 = 4;
  void SetUp() override {
    test::reset_partons();
    dtevno.nevent = 2; // later events clear only the rows in use
    dtltra.umo = 20.0;
    fresh_event();
  }
  static void fresh_event() {
    dt_evtini();
    dtixch = Dtixch();
    dt_evtput(11, 2212, 0, 0, 0, 0, 10, 10.04, 0, 0, 0);
    dt_evtput(11, 2112, 0, 0, 0, 0, 10, 10.04, 0, 0, 0);
    dt_evtput(12, 2212, 0, 0, 0, 0, -10, 10.04, 0, 0, 0);
    dt_evtput(12, 2112, 0, 0, 0, 0, -10, 10.04, 0, 0, 0);
    dtevt2.npoint(3) = 5;
  }
  // Massless partons with a little transverse momentum, then their chain entry.
  static int chain(const std::vector<Parton>& ps) {
    const int first = dtevt1.nhkk + 1;
    double s[4] = {0, 0, 0, 0};
    double sign = 1.0;
    for (const Parton& p : ps) {
      const double px = 0.05 * sign * p.e;
      sign = -sign;
      const double pz = p.dir * std::sqrt(p.e * p.e - px * px);
      dt_evtput(p.st, p.id, p.mo, 0, px, 0.0, pz, p.e, 0, 0, 0);
      s[0] += px;
      s[2] += pz;
      s[3] += p.e;
    }
    dt_evtput(181, 88888, first, dtevt1.nhkk, s[0], s[1], s[2], s[3], 0, 0, 0);
    return dtevt1.nhkk;
  }
  static std::array<double, 4> four(int e) {
    return {dtevt1.phkk(1, e), dtevt1.phkk(2, e), dtevt1.phkk(3, e), dtevt1.phkk(4, e)};
  }
  // Four-momentum of the scratch chain entries (identity 88888) after a breaking.
  static std::array<double, 4> scratch_chains(int igcoun) {
    std::array<double, 4> s{};
    for (int k = 1; k <= igcoun; ++k)
      if (hkktmp.idhkt(k) == 88888)
        for (int c = 0; c < 4; ++c) s[c] += hkktmp.phkt(c + 1, k);
    return s;
  }
  static void expect_close(const std::array<double, 4>& a, const std::array<double, 4>& b) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a[c], b[c], 1e-9 * std::abs(b[3])) << c;
  }
};

int spin1(int f1, int f2) {
  const int hi = std::max(std::abs(f1), std::abs(f2)), lo = std::min(std::abs(f1), std::abs(f2));
  const int c = 1000 * hi + 100 * lo + 3;
  return f1 < 0 ? -c : c;
}

// mgsqbs1 without gluons: nine entries, the three chains carry what chains 1 and 2 carried,
// every rebuilt diquark is spin 1 with the larger flavour first, and a light chain A whose
// antiparton cancels a flavour dissolves into chain B.
TEST_F(DpmBreaking, ProjectileDiquarkAgainstDiquarkPartner) {
  const int c1 = chain({{-21, 2101, kP1, 5, 1}, {-22, 2, kT1, 3, -1}});
  const int c2 = chain({{-31, 1, kP1, 1, 1}, {-22, 2203, kT2, 6, -1}});
  std::array<double, 4> want = four(c1);
  for (int c = 0; c < 4; ++c) want[c] += four(c2)[c];
  int nok = 0, ndiss = 0;
  for (int n = 0; n < 400; ++n) {
    int irej = 0, isq = 0, igcoun = 0;
    mgsqbs1(c1, c1 - 2, c1 - 1, c2, c2 - 2, c2 - 1, irej, 2, 1, 2, 1, 2, 2, 1, isq, igcoun);
    ASSERT_TRUE(isq >= 1 && isq <= 3);
    if (irej != 0) {
      EXPECT_EQ(irej, isq == 3 ? 3 : 1);
      EXPECT_EQ(igcoun, 0);
      continue;
    }
    ++nok;
    ASSERT_EQ(igcoun, 9);
    const Hkktmp& h = hkktmp;
    EXPECT_EQ(h.idhkt(7), spin1(1, isq)); // partner sea quark 1 with the sea quark
    EXPECT_EQ(h.idhkt(5), -isq);
    EXPECT_EQ(h.idhkt(4), 1);
    EXPECT_EQ(h.idhkt(8), 2);
    EXPECT_EQ(h.jmohkt(1, 3), 1);
    EXPECT_EQ(h.jmohkt(2, 3), 2);
    EXPECT_EQ(h.jmohkt(1, 9), 7);
    EXPECT_EQ(h.jmohkt(2, 9), 8);
    EXPECT_EQ(h.jdahkt(1, 7), 9);
    for (int k : {1, 4, 7}) EXPECT_EQ(h.isthkt(k), 921);
    for (int k : {2, 5, 8}) EXPECT_EQ(h.isthkt(k), 922);
    for (int k : {3, 9}) EXPECT_EQ(h.isthkt(k), 93);
    EXPECT_EQ(h.jmohkt(1, 7), c2 - 2);
    if (h.idhkt(6) == 33888) {
      ++ndiss;
      // A light chain A dissolves when its antiquark cancels a flavour: d-bar with the
      // split-off d itself, or u-bar with the u that stays, which the d then replaces.
      EXPECT_TRUE(isq == 1 || isq == 2);
    } else {
      EXPECT_EQ(h.idhkt(6), 88888);
      EXPECT_EQ(h.idhkt(2), 2203);
      EXPECT_EQ(h.idhkt(1), 2);
    }
    expect_close(scratch_chains(igcoun), want);
    EXPECT_LT(h.phkt(4, 7), dtevt1.phkk(4, c1 - 2)); // the new diquark is softer
    EXPECT_GE(h.phkt(5, 3), 0.7);
    EXPECT_GE(h.phkt(5, 9), 0.7);
  }
  EXPECT_GT(nok, 100);
}

TEST_F(DpmBreaking, GluonsStayOnTheirChains) {
  const int c1 = chain({{-21, 2101, kP1, 5, 1}, {-21, 21, kP1, 1.5, 1}, {-22, 2, kT1, 3, -1}});
  const int c2 = chain(
      {{-31, 1, kP1, 1, 1}, {-22, 21, kT2, 1, -1}, {-22, 21, kT2, 1, -1}, {-22, 2203, kT2, 6, -1}});
  std::array<double, 4> want = four(c1);
  for (int c = 0; c < 4; ++c) want[c] += four(c2)[c];
  int irej = 1, isq = 0, igcoun = 0;
  for (int n = 0; n < 100 && irej != 0; ++n)
    mgsqbs1(c1, c1 - 3, c1 - 1, c2, c2 - 4, c2 - 1, irej, 2, 1, 2, 1, 2, 2, 1, isq, igcoun);
  ASSERT_EQ(irej, 0);
  ASSERT_EQ(igcoun, 1 + 2 + 9);
  const Hkktmp& h = hkktmp;
  EXPECT_EQ(h.idhkt(2), 21);
  EXPECT_EQ(h.jmohkt(1, 2), c1 - 2);
  EXPECT_EQ(h.phkt(4, 2), dtevt1.phkk(4, c1 - 2));
  EXPECT_EQ(h.idhkt(4), 88888); // chain B: entries 1..3
  for (int k : {9, 10}) {
    EXPECT_EQ(h.idhkt(k), 21);
    EXPECT_EQ(h.jdahkt(1, k), 12);
  }
  EXPECT_EQ(h.idhkt(12), 88888);
  expect_close(scratch_chains(igcoun), want);
}

// The three other routines and the antidiquark versions: layout, codes and four-momentum.
TEST_F(DpmBreaking, EveryRoutineAndBothChargesConserveFourMomentum) {
  struct Case {
    int mode;
    std::vector<Parton> ch1, ch2;
    int status_p, status_t, status_c;
    int dq_entry, near; // entry of the new diquark and the partner flavour in it
  };
  const std::vector<Case> cases = {
      {2,
       {{-21, 2, kP1, 3, 1}, {-22, 2101, kT1, 5, -1}},
       {{-21, 2203, kP2, 6, 1}, {-32, 1, kT1, 1, -1}},
       961,
       962,
       96,
       8,
       1},
      {3,
       {{-21, 2101, kP1, 5, 1}, {-22, 2, kT1, 3, -1}},
       {{-31, 1, kP1, 1, 1}, {-32, -2, kT2, 2, -1}},
       931,
       932,
       94,
       7,
       1},
      {4,
       {{-21, 2, kP1, 3, 1}, {-22, 2101, kT1, 5, -1}},
       {{-31, -1, kP2, 2, 1}, {-32, 1, kT1, 1, -1}},
       951,
       952,
       95,
       8,
       1},
      {5,
       {{-21, -2101, kP1, 5, 1}, {-22, -2, kT1, 3, -1}},
       {{-31, -1, kP1, 1, 1}, {-22, -2203, kT2, 6, -1}},
       921,
       922,
       93,
       7,
       -1},
      {6,
       {{-21, -2, kP1, 3, 1}, {-22, -2101, kT1, 5, -1}},
       {{-21, -2203, kP2, 6, 1}, {-32, -1, kT1, 1, -1}},
       961,
       962,
       96,
       8,
       -1},
      {7,
       {{-21, -2101, kP1, 5, 1}, {-22, -2, kT1, 3, -1}},
       {{-31, -1, kP1, 1, 1}, {-32, 2, kT2, 2, -1}},
       931,
       932,
       94,
       7,
       -1},
      {8,
       {{-21, -2, kP1, 3, 1}, {-22, -2101, kT1, 5, -1}},
       {{-31, 1, kP2, 2, 1}, {-32, -1, kT1, 1, -1}},
       951,
       952,
       95,
       8,
       -1},
  };
  for (const Case& k : cases) {
    fresh_event();
    const int c1 = chain(k.ch1), c2 = chain(k.ch2);
    std::array<double, 4> want = four(c1);
    for (int c = 0; c < 4; ++c) want[c] += four(c2)[c];
    const int ip1 = k.ch1[0].id, ip2 = k.ch1[1].id, it1 = k.ch2[0].id, it2 = k.ch2[1].id;
    const int ipip = k.mode <= 4 ? 1 : 2;
    int nok = 0;
    for (int n = 0; n < 200; ++n) {
      int irej = 0, isq = 0, igcoun = 0;
      const int a = c1, ap = c1 - 2, at = c1 - 1, b = c2, bp = c2 - 2, bt = c2 - 1;
      switch (k.mode) {
      case 2:
      case 6:
        mgsqbs2(a, ap, at, b, bp, bt, irej, ip1, ip2 / 1000, ip2 % 1000 / 100, it1 / 1000,
                it1 % 1000 / 100, it2, ipip, isq, igcoun);
        break;
      case 3:
      case 7:
        musqbs1(a, ap, at, b, bp, bt, irej, ip1 / 1000, ip1 % 1000 / 100, ip2, it1, it2, ipip, isq,
                igcoun);
        break;
      case 4:
      case 8:
        musqbs2(a, ap, at, b, bp, bt, irej, ip1, ip2 / 1000, ip2 % 1000 / 100, it1, it2, ipip, isq,
                igcoun);
        break;
      default:
        mgsqbs1(a, ap, at, b, bp, bt, irej, ip1 / 1000, ip1 % 1000 / 100, ip2, it1, it2 / 1000,
                it2 % 1000 / 100, ipip, isq, igcoun);
        break;
      }
      if (irej != 0) continue;
      ++nok;
      ASSERT_EQ(igcoun, 9) << k.mode;
      const Hkktmp& h = hkktmp;
      EXPECT_EQ(h.idhkt(k.dq_entry), spin1(k.near, ipip == 1 ? isq : -isq)) << k.mode;
      EXPECT_EQ(h.isthkt(1), k.status_p) << k.mode;
      EXPECT_EQ(h.isthkt(2), k.status_t) << k.mode;
      EXPECT_EQ(h.isthkt(9), k.status_c) << k.mode;
      for (int e = 1; e <= 9; ++e) EXPECT_GE(h.phkt(5, e), 0.0);
      expect_close(scratch_chains(igcoun), want);
    }
    EXPECT_GT(nok, 20) << k.mode;
  }
}

// musqbs1 with a strange antiquark at the partner's target end: chain B (u with s-bar) needs
// at least cham3, so a smaller mass fails; with cham3 lowered the same chains break.
TEST_F(DpmBreaking, StrangeEndRaisesTheMesonChainMinimum) {
  const int c1 = chain({{-21, 2101, kP1, 5, 1}, {-22, 2, kT1, 3, -1}});
  const int c2 = chain({{-31, 1, kP1, 1, 1}, {-32, -3, kT2, 1.0, -1}});
  auto tries = [&] {
    int nok = 0;
    for (int n = 0; n < 200; ++n) {
      int irej = 0, isq = 0, igcoun = 0;
      musqbs1(c1, c1 - 2, c1 - 1, c2, c2 - 2, c2 - 1, irej, 2, 1, 2, 1, -3, 1, isq, igcoun);
      if (irej == 0) {
        ++nok;
        EXPECT_GE(hkktmp.phkt(5, 3), dtdiqb.cham3);
      }
    }
    return nok;
  };
  dtdiqb.cham3 = 50.0; // no chain B of these partons is that heavy
  EXPECT_EQ(tries(), 0);
  dtdiqb.cham3 = 0.5;
  EXPECT_GT(tries(), 0);
}

// A diquark too soft to give up a sea quark cannot be broken.
TEST_F(DpmBreaking, TooSoftDiquarkFails) {
  dtltra.umo = 10.0;
  const int c1 = chain({{-21, 2101, kP1, 0.004, 1}, {-22, 2, kT1, 3, -1}});
  const int c2 = chain({{-31, 1, kP1, 1, 1}, {-22, 2203, kT2, 4, -1}});
  int irej = 0, isq = 0, igcoun = 7;
  mgsqbs1(c1, c1 - 2, c1 - 1, c2, c2 - 2, c2 - 1, irej, 2, 1, 2, 1, 2, 2, 1, isq, igcoun);
  EXPECT_GE(irej, 1);
  EXPECT_EQ(igcoun, 0);
}

// ---- Driver ----------------------------------------------------------------------------------

struct DpmBreakingDriver : DpmBreaking {
  void SetUp() override {
    DpmBreaking::SetUp();
    dtdiqb = Dtdiqb();
    dtfrpa = Dtfrpa();
    dt_dbreak_new_run();
  }
  // Always accepted: no accepted breakings so far and a high wanted probability.
  static void accept_all() {
    for (int k = 1; k <= 3; ++k) dtfrpa.pdbsea(k) = 0.9;
    for (int k = 1; k <= 3; ++k)
      for (int m = 1; m <= 8; ++m) dtdiqb.dbrka(k, m) = 0.0;
  }
  static double sum(const Dtdiqb::Tab& t, int mode) { return t(1, mode) + t(2, mode) + t(3, mode); }
};

TEST_F(DpmBreakingDriver, AcceptedBreakingReplacesTheTwoChains) {
  accept_all();
  dtflg1.lemcck = true;
  int tries = 0;
  bool done = false;
  while (!done && tries++ < 50) {
    fresh_event();
    const int c1 = chain({{-21, 2101, kP1, 5, 1}, {-22, 2, kT1, 3, -1}});
    const int c2 = chain({{-31, 1, kP1, 1, 1}, {-22, 2203, kT2, 6, -1}});
    const int c3 = chain({{-31, 2, kP1, 1, 1}, {-22, 2101, kT1, 4, -1}}); // a second partner
    dt_chasta(0);
    ASSERT_EQ(dtixch.nchain, 3);
    std::array<double, 4> before = four(c1);
    const int nh = dtevt1.nhkk;
    const double acc0 = sum(dtdiqb.dbrka, 1);
    const auto lines = test::dpm_printed([] { dt_dbreak(1); });
    if (sum(dtdiqb.dbrka, 1) == acc0) {
      EXPECT_EQ(dtevt1.nhkk, nh); // failed or discarded: nothing written
      continue;
    }
    done = true;
    EXPECT_TRUE(lines.empty()); // the conservation check passed
    EXPECT_EQ(dtevt1.nhkk, nh + 9);
    EXPECT_EQ(dtevt1.idhkk(c1), 99888);
    EXPECT_EQ(dtixch.idxchn(2, 1), -1);
    // Exactly one partner was used and marked.
    const bool used2 = dtevt1.idhkk(c2) == 99888, used3 = dtevt1.idhkk(c3) == 99888;
    EXPECT_NE(used2, used3);
    EXPECT_EQ(dtixch.idxchn(2, used2 ? 2 : 3), -1);
    EXPECT_EQ(dtixch.idxchn(2, used2 ? 3 : 2), 3);
    const std::array<double, 4> partner = four(used2 ? c2 : c3);
    for (int c = 0; c < 4; ++c) before[c] += partner[c];
    std::array<double, 4> after{};
    for (int e = nh + 1; e <= dtevt1.nhkk; ++e) {
      // A dissolved short chain keeps the links to its own two partons.
      if (dtevt1.idhkk(e) == 33888) {
        EXPECT_EQ(dtevt1.jmohkk(1, e), e - 2);
        EXPECT_EQ(dtevt1.jmohkk(2, e), e - 1);
      }
      if (dtevt1.idhkk(e) != 88888) continue;
      // Chain mothers were turned into record entries among the new ones.
      EXPECT_GT(dtevt1.jmohkk(1, e), nh);
      EXPECT_LT(dtevt1.jmohkk(2, e), e);
      for (int c = 0; c < 4; ++c) after[c] += dtevt1.phkk(c + 1, e);
    }
    expect_close(after, before);
    // The old partons keep their entries and statuses.
    EXPECT_EQ(dtevt1.isthkk(c1 - 2), -21);
    // A broken chain is not offered again in a later mode.
    const long long d0 = test::host_draws();
    dt_dbreak(3);
    dt_dbreak(1);
    EXPECT_EQ(test::host_draws(), d0);
    EXPECT_EQ(dtevt1.nhkk, nh + 9);
  }
  EXPECT_TRUE(done);
}

// The copy turns scratch links into record links: chain mothers (a dissolved short chain's
// too) and first daughters of partons move by the offset, record links stay.
TEST_F(DpmBreakingDriver, CopyShiftsScratchLinks) {
  Hkktmp& h = hkktmp;
  for (int k = 1; k <= 3; ++k) {
    h.isthkt(k) = 921;
    h.jmohkt(1, k) = 7; // a record entry
    h.jmohkt(2, k) = 0;
    h.jdahkt(1, k) = 3;
    h.jdahkt(2, k) = 0;
    for (int c = 1; c <= 5; ++c) h.phkt(c, k) = k + 0.1 * c;
  }
  h.idhkt(1) = 2;
  h.idhkt(2) = -2;
  h.idhkt(3) = 33888;
  h.jmohkt(1, 3) = 1;
  h.jmohkt(2, 3) = 2;
  h.jdahkt(1, 3) = 0;
  const int base = dtevt1.nhkk;
  for (int k = 1; k <= 3; ++k) hkkhkt(base + k, k);
  EXPECT_EQ(dtevt1.jmohkk(1, base + 1), 7);
  EXPECT_EQ(dtevt1.jdahkk(1, base + 1), base + 3);
  EXPECT_EQ(dtevt1.jmohkk(1, base + 3), base + 1);
  EXPECT_EQ(dtevt1.jmohkk(2, base + 3), base + 2);
  EXPECT_EQ(dtevt1.jdahkk(1, base + 3), 0);
  EXPECT_EQ(dtevt1.idhkk(base + 3), 33888);
  EXPECT_EQ(dtevt1.phkk(5, base + 2), 2.5);
}

// Chains whose ends come from different projectile nucleons never pair, nor a partner whose
// projectile sea parton is a charm quark: the breaking routine is not even called.
TEST_F(DpmBreakingDriver, PairsNeedOneOriginAndNoCharmSea) {
  accept_all();
  chain({{-21, 2101, kP1, 5, 1}, {-22, 2, kT1, 3, -1}});
  chain({{-31, 1, kP2, 1, 1}, {-22, 2203, kT2, 6, -1}}); // other projectile nucleon
  chain({{-31, 4, kP1, 1, 1}, {-22, 2203, kT2, 6, -1}}); // charm sea quark
  dt_chasta(0);
  ASSERT_EQ(dtixch.nchain, 3);
  const Dtdiqb d0 = dtdiqb;
  const long long n0 = test::host_draws();
  const int nh = dtevt1.nhkk;
  dt_dbreak(1);
  EXPECT_EQ(test::host_draws(), n0);
  EXPECT_EQ(dtevt1.nhkk, nh);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(dtdiqb.dbrkr(k, 1), d0.dbrkr(k, 1));
  // An event without chains is left as it is.
  dtixch.nchain = 0;
  dt_diqbrk();
  EXPECT_EQ(dtevt1.nhkk, nh);
}

// With pdbsea(3) = 0 the first strange breaking of a mode is still accepted (accepted fraction
// 0 is not above 0), every later one is discarded; light breakings go on at their rate.
TEST_F(DpmBreakingDriver, StrangeBreakingsWithZeroProbability) {
  dtfrpa.pdbsea(1) = dtfrpa.pdbsea(2) = 0.5;
  dtfrpa.pdbsea(3) = 0.0;
  for (int m = 1; m <= 8; ++m) {
    for (int k = 1; k <= 3; ++k)
      dtdiqb.dbrka(k, m) = dtdiqb.dbrkr(k, m) * dtfrpa.pdbsea(k) / (1.0 - dtfrpa.pdbsea(k));
  }
  for (int ev = 0; ev < 300; ++ev) {
    fresh_event();
    chain({{-21, 2101, kP1, 5, 1}, {-22, 2, kT1, 3, -1}});
    chain({{-31, 1, kP1, 1, 1}, {-22, 2203, kT2, 6, -1}});
    dt_chasta(0);
    dt_dbreak(1);
  }
  EXPECT_EQ(dtdiqb.dbrka(3, 1), 1.0);
  EXPECT_GT(dtdiqb.dbrkr(3, 1), 15.0);
  const double acc = dtdiqb.dbrka(1, 1) + dtdiqb.dbrka(2, 1);
  const double rej = dtdiqb.dbrkr(1, 1) + dtdiqb.dbrkr(2, 1);
  EXPECT_GT(acc, 30.0);
  EXPECT_NEAR(acc / (acc + rej), 0.5, 0.02); // held at the wanted probability
}

// The counters that hold the accepted fraction count the breakings of the current history: a
// new history starts from the counters the run started with, whatever the histories before it.
TEST_F(DpmBreakingDriver, EachHistoryStartsFromTheCountersOfTheRunStart) {
  accept_all();
  const Caslim kept = caslim;
  const Dtdiqb d0 = dtdiqb;
  auto tried = [](const Dtdiqb& d) { return sum(d.dbrka, 1) + sum(d.dbrkr, 1); };
  auto one_event = [] {
    fresh_event();
    chain({{-21, 2101, kP1, 5, 1}, {-22, 2, kT1, 3, -1}});
    chain({{-31, 1, kP1, 1, 1}, {-22, 2203, kT2, 6, -1}});
    dt_chasta(0);
    dt_dbreak(1);
  };
  caslim.ncase = 1;
  for (int ev = 0; ev < 20; ++ev) one_event();
  ASSERT_EQ(tried(dtdiqb), tried(d0) + 20); // one pair tried per event
  caslim.ncase = 2;
  one_event();
  EXPECT_EQ(tried(dtdiqb), tried(d0) + 1);
  for (int k = 1; k <= 3; ++k)
    EXPECT_GE(dtdiqb.dbrka(k, 1) + dtdiqb.dbrkr(k, 1), d0.dbrka(k, 1) + d0.dbrkr(k, 1)) << k;
  caslim = kept;
}

// The chains of an accepted breaking fragment like any others: the hadrons of the three new
// chains carry the four-momentum, charge and baryon number of the two chains they replace.
TEST_F(DpmBreakingDriver, BrokenChainsFragmentWithTheirQuantumNumbers) {
  pydat1 = Pydat1();
  pydat2 = Pydat2();
  pydat3 = Pydat3();
  pydat4 = Pydat4();
  pyint4 = Pyint4();
  pypars = Pypars();
  pyjets = Pyjets();
  pydat1.mstu(12) = 0;
  dtrejc = Dtrejc();
  dt_evtfrg_reset();
  accept_all();
  int ndone = 0;
  for (int ev = 0; ev < 40 && ndone < 10; ++ev) {
    fresh_event();
    const int c1 = chain({{-21, 2101, kP1, 5, 1}, {-22, 2, kT1, 3, -1}});
    const int c2 = chain({{-31, 1, kP1, 1, 1}, {-22, 2203, kT2, 6, -1}});
    dt_chasta(0);
    const int nh = dtevt1.nhkk;
    dt_dbreak(1);
    if (dtevt1.nhkk == nh) continue;
    ++ndone;
    std::array<double, 4> want = four(c1);
    for (int c = 0; c < 4; ++c) want[c] += four(c2)[c];
    dtevt2.npoint(4) = 0;
    int nfrg = 100, npymem = 0, irej = 0;
    dt_evtfrg(2, nfrg, npymem, irej);
    ASSERT_EQ(irej, 0);
    std::array<double, 4> got{};
    int q3 = 0, b3 = 0;
    for (int i = dtevt2.npoint(4); i <= dtevt1.nhkk; ++i) {
      if (dtevt1.isthkk(i) != 1) continue;
      for (int c = 0; c < 4; ++c) got[c] += dtevt1.phkk(c + 1, i);
      q3 += pychge(dtevt1.idhkk(i));
      const int k = std::abs(dtevt1.idhkk(i));
      if (k > 1000 && k < 10000) b3 += dtevt1.idhkk(i) > 0 ? 3 : -3;
    }
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], 1e-6) << c;
    EXPECT_EQ(q3, 3 * (1 + 1)); // ud with u, then d with uu
    EXPECT_EQ(b3, 3 * 2);
  }
  EXPECT_GE(ndone, 5);
}

} // namespace
} // namespace voran
