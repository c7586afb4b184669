// Chain joiners, chain fusion in the transverse plane and the recombination of quark-antiquark
// chains: flavours of the fused ends, four-momentum kept, refusals that leave the record as it
// was, the fusion radius, the grid cells and the pass rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "chain_fusion_support.hpp"
#include "dpm/chain_fusion.hpp"
#include "records/dtchai.hpp"
#include "records/dtflg1.hpp"
#include "records/dtltra.hpp"
#include "records/zazake.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

using test::add_chain;
using test::simple_chain;

class DpmChainFusion : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_cards();
    dtevno = Dtevno();
    dtevt1.nhkk = 0;
    dt_evtini();
    dtsta1 = Dtsta1();
    dt_density_reset();
    zazake = Zazake();
  }
  void TearDown() override { test::reset_dpm_cards(); }
  // Sum of four-momentum over the entries in [from, to] with the given identities excluded.
  static void sum_ends(int a, int b, double* s) {
    for (int k = 0; k < 4; ++k) s[k] = dtevt1.phkk(k + 1, a) + dtevt1.phkk(k + 1, b);
  }
};

TEST_F(DpmChainFusion, JoinTwoQuarkAntiquarkChainsIntoDiquarkChainKeepingMomentum) {
  const int a = simple_chain(2, -2, 1.0, 0.0);
  const int b = simple_chain(1, -1, 1.2, 0.4, 0.5);
  double first[4], second[4];
  sum_ends(a - 2, b - 2, first);
  sum_ends(a - 1, b - 1, second);
  const int n0 = dtevt1.nhkk;
  int irej = -7;
  dt_join(a, b, irej);
  ASSERT_EQ(irej, 0);
  const int c = dtevt1.nhkk;
  EXPECT_EQ(c, n0 + 3);
  EXPECT_EQ(dtevt1.idhkk(c), 66666);
  EXPECT_EQ(dtevt1.isthkk(c), 191);
  EXPECT_EQ(dtevt2.idch(c), 9);
  EXPECT_EQ(dtevt1.jmohkk(1, c), c - 2);
  EXPECT_EQ(dtevt1.jmohkk(2, c), c - 1);
  EXPECT_EQ(dtevt1.idhkk(c - 2), 2103); // u and d: the spin-1 ud diquark
  EXPECT_EQ(dtevt1.idhkk(c - 1), -2103);
  EXPECT_EQ(dtevt1.isthkk(c - 2), -21); // statuses of chain 1's ends
  EXPECT_EQ(dtevt1.isthkk(c - 1), -22);
  EXPECT_EQ(dtevt1.idhkk(a), 22222);
  EXPECT_EQ(dtevt1.idhkk(b), 22222);
  // Each new end carries the sum of the ends it replaces, on the mass shell of its diquark.
  for (int k = 1; k <= 4; ++k) {
    EXPECT_NEAR(dtevt1.phkk(k, c - 2) + dtevt1.phkk(k, c - 1), first[k - 1] + second[k - 1], 1e-9);
  }
  EXPECT_NEAR(dtevt1.phkk(5, c - 2), pymass(2103), 1e-6);
  EXPECT_EQ(dtsta1.icchai(2, 9), 1);
  // Unweighted mean position of the joined chains.
  EXPECT_NEAR(dtevt1.vhkk(1, c) * 1e12, 1.1, 1e-9);
  EXPECT_NEAR(dtevt1.vhkk(2, c) * 1e12, 0.2, 1e-9);
  // The fused chain is laid out like any chain and can be joined again.
  const int k = simple_chain(2, -1, 1.0, 0.0);
  const int l = simple_chain(-2, 1, 1.0, 0.0);
  int irej2 = 0;
  dt_join3(k, l, c, irej2);
  EXPECT_EQ(irej2, 0);
  EXPECT_EQ(dtevt1.idhkk(dtevt1.nhkk - 2), 2103);
}

TEST_F(DpmChainFusion, JoinTreatsCharmAsStrangeness) {
  int codes[2][2];
  for (int q : {4, 3}) {
    dt_evtini();
    dtevt1.nhkk = 0;
    const int a = simple_chain(q, -2, 0, 0), b = simple_chain(2, -2, 0, 0);
    int irej = 1;
    dt_join(a, b, irej);
    ASSERT_EQ(irej, 0) << q;
    codes[q - 3][0] = dtevt1.idhkk(dtevt1.nhkk - 2);
    codes[q - 3][1] = dtevt1.idhkk(dtevt1.nhkk - 1);
  }
  EXPECT_EQ(codes[1][0], codes[0][0]);
  EXPECT_EQ(codes[0][0] / 1000, 3);
  EXPECT_EQ(codes[1][1], -2203);
}

TEST_F(DpmChainFusion, JoinersFormTheEndsOfTheirChainKinds) {
  struct Case {
    const char* what;
    int k1, k2, l1, l2, m1, m2; // m1 = 0: a two-chain joiner
    int which;
    int if1, if2;
  } cases[] = {
      {"join2 u+u", 2, 2101, 2, -1, 0, 0, 2, 2203, 2},
      {"join2 d+u", 1, 2203, 2, -2, 0, 0, 2, 2103, 2},
      {"join3 keeps chain 3", 2, -1, -2, 1, 3, -3, 3, 3, -3},
      {"join33", 2, -3, -1, 1, 1, 3201, 33, 2, 2103},
      {"join333", -3, 2, 1, -1, 3201, 1, 333, 2103, 2},
      {"join34", 2, -1, -2, 3, 2101, -3, 34, 2101, -1},
      {"join344", -1, 2, 3, -2, -3, 2101, 344, -1, 2101},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    dt_evtini();
    dtevt1.nhkk = 0;
    const int k = simple_chain(cs.k1, cs.k2, 0.0, 0.0);
    const int l = simple_chain(cs.l1, cs.l2, 0.0, 0.0);
    const int m = cs.m1 != 0 ? simple_chain(cs.m1, cs.m2, 0.0, 0.0) : 0;
    int irej = -1;
    switch (cs.which) {
    case 1: dt_join(k, l, irej); break;
    case 2: dt_join2(k, l, irej); break;
    case 3: dt_join3(k, l, m, irej); break;
    case 33: dt_join33(k, l, m, irej); break;
    case 333: dt_join333(k, l, m, irej); break;
    case 34: dt_join34(k, l, m, irej); break;
    case 344: dt_join344(k, l, m, irej); break;
    }
    ASSERT_EQ(irej, 0);
    EXPECT_EQ(dtevt1.idhkk(dtevt1.nhkk - 2), cs.if1);
    EXPECT_EQ(dtevt1.idhkk(dtevt1.nhkk - 1), cs.if2);
    if (m != 0) {
      EXPECT_EQ(dtevt1.idhkk(m), 22222);
      EXPECT_EQ(dtevt1.isthkk(dtevt1.nhkk - 2), dtevt1.isthkk(m - 2));
    }
  }
}

TEST_F(DpmChainFusion, RefusalsLeaveTheRecordAsItWas) {
  // A hard end: px^2 + py^2 of exactly 402.0 GeV^2 is accepted, above it the fusion is refused.
  double at_limit = std::sqrt(402.0);
  while (at_limit * at_limit > 402.0) at_limit = std::nextafter(at_limit, 0.0);
  for (const double px : {at_limit, std::sqrt(402.001)}) {
    const double pt2 = px * px;
    dt_evtini();
    dtevt1.nhkk = 0;
    const int a = add_chain({2, px, 0.0, 200.0}, {-2, 0.0, 0.0, -200.0}, 0, 0);
    const int b = add_chain({2, -px, 0.0, 200.0}, {-2, 0.0, 0.0, -200.0}, 0, 0);
    int irej = -1;
    dt_join(a, b, irej);
    EXPECT_EQ(irej, pt2 > 402.0 ? 1 : 0) << pt2;
    EXPECT_EQ(dtevt1.nhkk, pt2 > 402.0 ? 6 : 9);
  }
  // A diquark holding no quark that cancels the antiquark.
  dt_evtini();
  dtevt1.nhkk = 0;
  int a = simple_chain(2, 3303, 0, 0), b = simple_chain(2, -1, 0, 0);
  int irej = 0;
  dt_join2(a, b, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(dtevt1.nhkk, 6);
  EXPECT_EQ(dtevt1.idhkk(a), 88888);
  // A chain whose ends are not just before it.
  dt_evtini();
  dtevt1.nhkk = 0;
  a = simple_chain(2, -2, 0, 0);
  b = simple_chain(1, -1, 0, 0);
  dtevt1.jmohkk(1, b) = 1;
  dt_join(a, b, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(dtevt1.nhkk, 6);
  // The low-mass test: a fused chain of 2 GeV is too light for a diquark-antidiquark chain; its
  // two ends are discarded and the old partons lose the daughter links to them.
  dt_evtini();
  dtevt1.nhkk = 0;
  a = add_chain({2, 0.0, 0.0, 0.5}, {-2, 0.0, 0.0, -0.5}, 0, 0);
  b = add_chain({1, 0.0, 0.0, 0.5}, {-1, 0.0, 0.0, -0.5}, 0, 0);
  const int da1 = dtevt1.jdahkk(1, a - 2), da2 = dtevt1.jdahkk(2, a - 2);
  const int fused = dtsta1.icchai(2, 9);
  dt_join(a, b, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(dtevt1.nhkk, 6);
  EXPECT_EQ(dtevt1.jdahkk(1, a - 2), da1);
  EXPECT_EQ(dtevt1.jdahkk(2, a - 2), da2);
  EXPECT_EQ(dtsta1.icchai(2, 9), fused);
  // Without the low-mass test the same light chain fuses.
  dtflg1.iresco = 0;
  dtflg1.ifrag(1) = 2;
  dt_join(a, b, irej);
  EXPECT_EQ(irej, 0);
}

TEST_F(DpmChainFusion, FusionRadiusFollowsTheCollisionEnergy) {
  dtqvza.lpri = 5;
  struct Case {
    double umo, shown, radius;
  } cases[] = {{60.0, 0.225, 0.265}, {20.0, 0.0, 0.0}, {100.0, 0.45, 0.53}, {150.0, 0.45, 0.53}};
  for (const auto& c : cases) {
    dtltra.umo = c.umo;
    const auto out = test::stdout_lines([] { dt_density(); });
    EXPECT_NEAR(dt_density_radius(), c.radius, 1e-12) << c.umo;
    if (c.umo == 60.0) { // the first call of the run prints the two radius lines
      ASSERT_GE(out.size(), 2u);
      for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(out[i].find_first_not_of(' '), out[i].find("UMO,AABBFUS =")) << out[i];
        const double shown = std::strtod(
            out[i].substr(out[i].find_last_of(' ', out[i].find_last_not_of(' '))).c_str(), nullptr);
        EXPECT_NEAR(shown, i == 0 ? c.shown : c.radius, 1e-9) << out[i];
      }
    }
  }
}

TEST_F(DpmChainFusion, ListingsAppearInTheFirstCallsOnly) {
  dtqvza.lpri = 5;
  dtltra.umo = 60.0;
  auto count = [](const std::vector<std::string>& l, const std::string& s) {
    return test::count_containing(l, s);
  };
  const int radius[] = {2, 2, 0, 0, 0}, grids[] = {7, 6, 6, 6, 0}, profile[] = {1, 0, 0, 0, 0};
  for (int call = 0; call < 5; ++call) {
    const auto out = test::stdout_lines([] { dt_density(); });
    EXPECT_EQ(count(out, "UMO,AABBFUS"), radius[call]) << call;
    EXPECT_EQ(count(out, " JJJ"), grids[call]) << call;
    EXPECT_EQ(count(out, "ZAKEIN"), profile[call]) << call;
  }
}

TEST_F(DpmChainFusion, RadialProfileCountsUnfusedChains) {
  simple_chain(2, -2, 0.1, 0.0);  // r = 0.1 fm: zakein(2..100)
  simple_chain(2, -2, 19.9, 0.0); // beyond the profile
  simple_chain(2, -2, 0.0, 1.1);  // r = 1.1: trunc(7.5) -> zakein(7..100)
  dtltra.umo = 10.0;
  dt_density();
  EXPECT_EQ(zazake.zakein(1), 0.0);
  EXPECT_EQ(zazake.zakein(2), 1.0);
  EXPECT_EQ(zazake.zakein(6), 1.0);
  EXPECT_EQ(zazake.zakein(7), 2.0);
  EXPECT_EQ(zazake.zakein(100), 2.0);
}

TEST_F(DpmChainFusion, LastPassFusesChainsWithinFourTenthsOfAFermi) {
  dtltra.umo = 10.0; // fusion radius 0: only the fixed limit of the last pass can fuse
  const int a = simple_chain(2, -2, 0.5, 0.5);
  const int b = simple_chain(1, -1, 0.5, 0.85); // 0.35 fm
  const int c = simple_chain(1, -2, 0.5, 1.35); // 0.5 fm from b
  dt_density();
  EXPECT_EQ(dtevt1.idhkk(a), 22222);
  EXPECT_EQ(dtevt1.idhkk(b), 22222);
  EXPECT_EQ(dtevt1.idhkk(c), 88888);
  EXPECT_EQ(dtevt1.idhkk(dtevt1.nhkk), 66666);
  EXPECT_EQ(dtsta1.icchai(2, 9), 1);
}

TEST_F(DpmChainFusion, CellsSeparateNearbyChainsUntilTheShiftedGrid) {
  // Chains 0.1 fm apart on both sides of the cell boundary at x = 0: the unshifted grid puts them
  // into cells 14 and 15, the half-cell shift of passes 5 and 6 into one cell. A quark-diquark
  // chain with a quark-antiquark chain whose antiquark cancels one of its quarks fuses there.
  dtltra.umo = 150.0; // radius 0.53 fm
  const int k = simple_chain(2, 2101, -0.05, 0.0);
  const int l = simple_chain(2, -1, 0.05, 0.0);
  dt_density();
  EXPECT_EQ(dtevt1.idhkk(k), 22222);
  EXPECT_EQ(dtevt1.idhkk(l), 22222);
  const int c = dtevt1.nhkk;
  EXPECT_EQ(dtevt1.idhkk(c - 2), 2203);
  EXPECT_EQ(dtevt1.idhkk(c - 1), 2);
}

TEST_F(DpmChainFusion, ConjugateChainsTakeAThirdChainOfTheCell) {
  dtltra.umo = 150.0;
  const int k = simple_chain(2, -3, 1.0, 1.0);
  const int l = simple_chain(-2, 3, 1.3, 1.0);
  const int m = simple_chain(1, -1, 1.75, 1.0);            // within the limit of l, not of k
  const int far = simple_chain(1, -1, 30.0, 0.0);          // cell 29, never searched
  const int very_far = simple_chain(-2, 3, 1.0e9, -1.0e9); // a far corner cell, no overflow
  dt_density();
  EXPECT_EQ(dtevt1.idhkk(k), 22222);
  EXPECT_EQ(dtevt1.idhkk(l), 22222);
  EXPECT_EQ(dtevt1.idhkk(m), 22222);
  EXPECT_EQ(dtevt1.idhkk(far), 88888);
  EXPECT_EQ(dtevt1.idhkk(very_far), 88888);
  const int c = dtevt1.nhkk;
  EXPECT_EQ(dtevt1.idhkk(c - 2), 1); // the third chain's ends
  EXPECT_EQ(dtevt1.idhkk(c - 1), -1);
}

TEST_F(DpmChainFusion, EventWithoutChainsCallsNoJoiner) {
  dtltra.umo = 150.0;
  dt_evtput(1, 211, 0, 0, 0, 0, 1, 1.1, 0, 0, 0);
  dt_density();
  EXPECT_EQ(dtevt1.nhkk, 1);
  EXPECT_EQ(dtsta1.icchai(2, 9), 0);
  for (int j = 1; j <= 100; ++j) EXPECT_EQ(zazake.zakein(j), 0.0);
}

// Recombination: quark-antiquark chains grouped by the entry their ends were made from.
class DpmChainRecombination : public DpmChainFusion {
protected:
  // A chain whose ends were made from entries mp (projectile side) and mt (target side).
  static int chain_from(int mp, int mt, int q1, int q2) {
    dt_evtput(-21, q1, mp, 0, 0.3, 0, 40.0, std::hypot(0.3, 40.0), 0, 0, 0);
    dt_evtput(-22, q2, mt, 0, -0.3, 0, -40.0, std::hypot(0.3, 40.0), 0, 0, 0);
    dt_evtput(171, 88888, -2, -1, 0, 0, 0, 2 * std::hypot(0.3, 40.0), 0, 0, 8);
    return dtevt1.nhkk;
  }
};

TEST_F(DpmChainRecombination, ChainsWithACommonMotherFusePairwise) {
  dtchai.cutof = 0.0; // no chain left unfused
  dt_evtput(11, 2212, 0, 0, 0, 0, 0, 0.938, 0, 0, 0);
  dt_evtput(12, 2212, 0, 0, 0, 0, 0, 0.938, 0, 0, 0);
  dt_evtput(12, 2112, 0, 0, 0, 0, 0, 0.938, 0, 0, 0);
  dtevt2.npoint(3) = dtevt1.nhkk + 1;
  const int a = chain_from(1, 2, 2, -2);
  const int b = chain_from(1, 3, 1, -1);
  const int c = chain_from(1, 2, 2, -1);
  const int d = chain_from(2, 3, -2, 2);   // antiquark first: a list of its own, alone
  const int e = chain_from(1, 2, 2, 2103); // a diquark end: never considered
  dt_com2cr();
  EXPECT_EQ(dtsta1.icchai(1, 9), 1);
  // Three chains with the projectile-side mother 1: one fusion, one chain left.
  EXPECT_EQ(dtevt1.idhkk(a), 22222);
  EXPECT_EQ(dtevt1.idhkk(b), 22222);
  EXPECT_EQ(dtevt1.idhkk(c), 88888);
  EXPECT_EQ(dtevt1.idhkk(d), 88888);
  EXPECT_EQ(dtevt1.idhkk(e), 88888);
  EXPECT_EQ(dtsta1.icchai(2, 9), 1);
}

TEST_F(DpmChainRecombination, GroupsNoLargerThanTheUnfusedShareStayAlone) {
  int idx[5] = {0, 0, 0, 0, 0};
  dt_evtput(11, 2212, 0, 0, 0, 0, 0, 0.938, 0, 0, 0);
  for (int i = 0; i < 5; ++i) idx[i] = chain_from(1, 1, 2, -2);
  int list3[3] = {idx[0], idx[1], idx[2]};
  dt_scn4cr(3, list3, 2, 1); // 3 is not above nchmin + 1
  for (int v : list3) EXPECT_GT(v, 0);
  dt_scn4cr(5, idx, 2, 1); // five give truncate(1.5) = 1 fusion
  int zeros = 0;
  for (int v : idx) zeros += v == 0;
  EXPECT_EQ(zeros, 2);
  EXPECT_EQ(idx[0], 0);
  EXPECT_EQ(idx[1], 0);
}

// Sorting with a parallel index list.
TEST(DpmSort, SectionSortsWithItsIndexList) {
  struct Case {
    int mode, i0, i1;
    double a[4];
    int idx[4];
    double ea[4];
    int eidx[4];
  } cases[] = {
      {1, 1, 3, {3, 1, 2, 9}, {10, 20, 30, 40}, {1, 2, 3, 9}, {20, 30, 10, 40}},
      {2, 1, 3, {3, 1, 2, 9}, {10, 20, 30, 40}, {3, 2, 1, 9}, {10, 30, 20, 40}},
      {1, 2, 4, {5, 3, 1, 2}, {1, 2, 3, 4}, {5, 1, 2, 3}, {1, 3, 4, 2}}, // outside untouched
      {1, 1, 4, {2, 1, 2, 1}, {1, 2, 3, 4}, {1, 1, 2, 2}, {2, 4, 1, 3}}, // equal keep order
      {1, 3, 3, {3, 2, 1, 0}, {1, 2, 3, 4}, {3, 2, 1, 0}, {1, 2, 3, 4}}, // i0 >= i1
  };
  for (auto& c : cases) {
    dt_sort1(c.a, c.idx, 4, c.i0, c.i1, c.mode);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(c.a[i], c.ea[i]) << i;
      EXPECT_EQ(c.idx[i], c.eidx[i]) << i;
    }
  }
}

} // namespace
} // namespace voran
