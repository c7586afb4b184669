// Execution of a collision of the QMD generator: the Pauli test of the products, the
// formation-time check, the state update of an accepted collision, and whole collisions from the
// list entry to the accepted or restored state.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd_support.hpp"
#include "records/lujets.hpp"
#include "records/qmdcoll.hpp"

namespace voran::test {
namespace {

constexpr float kMn = 0.938f;

class QmdCollTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    iounits.iou = kQmdOut;
    zero_record(lujets);
    seabk = Seabk();
    prpsto = Prpsto();
    ioutbk = Ioutbk();
    routbk = Routbk();
    nlist3.dt = 1.0f;
    timbl.time = 0;
    timbl.tlstev = 0;
    timbl.timmax = 1.0f;
    timbl.dtprop = 0;
    bl1.kclst = 1;
    bl1.iofset = 0;
    bl1.nrclst = 1;
    bl1.nt = 2;
    bl3.n1old = 1;
    bl3.n2old = 1;
    nlist2.n1 = 1;
    nlist2.n2 = 1;
    nlist2.iz1 = 1;
    countb.ncollt = 5; // not the first collision of the event
    for (int k = 1; k <= 121; ++k) cbk.seacut(k) = 3.0f;
  }
  // Nucleon (type 2 proton, 1 neutron) in row i, serial number id, at the point x at the end of
  // the step with momentum p (GeV/c), moving freely.
  static void nucleon(int i, int id, int type, const float x[3], const float p[3]) {
    Bl4& r = bl4;
    bl1.ityp(i) = type;
    bl1.npidec(i) = 0;
    bl1.issn(i) = id;
    r.em(i) = kMn;
    const float e = std::sqrt(kMn * kMn + p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    r.p(0, i) = e;
    r.x(0, i) = 1.0f;
    r.qdot(0, i) = 1.0f;
    for (int k = 1; k <= 3; ++k) {
      r.p(k, i) = p[k - 1];
      r.x(k, i) = x[k - 1];
      r.qdot(k, i) = p[k - 1] / e;
    }
    r.decay(i) = 1e35f;
  }
  // Two nucleons meeting at the origin at the end of the step with c.m. momentum pr along z,
  // and nrest more nucleons at rest there; the list holds the pair as entry 1.
  static void pair_at_origin(float pr, int nrest = 0) {
    const float x0[3] = {0, 0, 0};
    const float p1[3] = {0, 0, pr}, p2[3] = {0, 0, -pr}, p0[3] = {0, 0, 0};
    nucleon(1, 1, 2, x0, p1);
    nucleon(2, 2, 2, x0, p2);
    for (int k = 0; k < nrest; ++k) nucleon(3 + k, 3 + k, 1 + k % 2, x0, p0);
    bl1.kclst = 1;
    bl1.iofset = 0;
    bl1.nrclst = 1;
    bl1.nt = 2;
    bl1.nrbar(1) = 2 + nrest;
    bl1.nrmes(1) = 0;
    bl1.iclusz(1) = 2 + nrest + 10;
    bl1.ntclst = 2 + nrest;
    bl1.nprtcl = 2 + nrest;
    cbk.nument = 1;
    cbk.i1c(1) = 1;
    cbk.i2c(1) = 2;
    cbk.ctime(1) = 1.0f;
    cbk.csig(1) = 1.0f;
    bl1.idud(1, 1) = bl1.idud(1, 2) = 1;
  }
  // Energy, momentum, charge and baryon number of rows 1..n.
  static void totals(int n, double p[4], int& charge, int& baryons) {
    for (int mu = 0; mu <= 3; ++mu) p[mu] = 0;
    charge = baryons = 0;
    for (int i = 1; i <= n; ++i) {
      if (bl1.ityp(i) == -9999) continue;
      for (int mu = 0; mu <= 3; ++mu) p[mu] += bl4.p(mu, i);
      charge += bl1.ityp(i) == 2 ? 1 : 0;
      baryons += bl1.ityp(i) <= 2 ? 1 : 0;
    }
  }
  // A random number drawn now, after reseeding to the fixture's seeds.
  static float next_after_reseed() {
    fl64in(4711, 12345, 0, 0);
    return ranf(0);
  }
};

// ---- Pauli test --------------------------------------------------------------------------------

TEST_F(QmdCollTest, MesonsAndLoneNucleonsAreNeverBlockedAndDrawNothing) {
  pair_at_origin(0.2f);
  bl1.ityp(2) = 8; // a pion beside the nucleon
  bl4.em(2) = 0.138f;
  for (int row : {1, 2}) {
    fl64in(4711, 12345, 0, 0);
    int ntag = 0;
    paulin(row, ntag);
    EXPECT_EQ(ntag, 0) << row;
    const float after = ranf(0);
    EXPECT_EQ(after, next_after_reseed()) << row;
  }
}

TEST_F(QmdCollTest, NucleonInOccupiedPhaseSpaceIsAlwaysBlocked) {
  pair_at_origin(0.15f, 30);
  for (int k = 0; k < 20; ++k) {
    int ntag = 0;
    paulin(1, ntag);
    ASSERT_EQ(ntag, -1);
  }
  // Neighbours far away in momentum leave it free, without a draw.
  for (int i = 3; i <= 32; ++i) {
    bl4.p(3, i) = 3.0f;
    bl4.p(0, i) = std::sqrt(kMn * kMn + 9.0f);
  }
  fl64in(4711, 12345, 0, 0);
  int ntag = 0;
  paulin(1, ntag);
  EXPECT_EQ(ntag, 0);
  const float after = ranf(0);
  EXPECT_EQ(after, next_after_reseed());
}

// A product nucleon among nucleons of its cluster: the Pauli test reads only the nucleons of the
// cluster other than the product, and of those only the ones inside its phase-space spheres.
// Each layout places the product, its near nucleons (in their order) and rows the test must
// leave aside -- mesons and resonances, removed rows, antinucleons and nucleons far away --
// across several passes of the neighbour selection; the blocking decisions of a run of tests
// from the same seed are those of the product among its near nucleons alone.
TEST_F(QmdCollTest, PauliTestReadsOnlyTheNearNucleonsOfTheCluster) {
  struct Row {
    int ityp;
    float x[3], p[3];
    bool rate; // moves with a time rate, else its time rate is zero
  };
  std::vector<Row> near;
  unsigned seed = 12345u;
  auto u = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) & 0xffff) / 65536.0f - 0.5f;
  };
  // A cold sea at rest, a quarter of it beside the product in momentum.
  for (int i = 0; i < 40; ++i) {
    const float pz = i % 8 == 0 ? 0.5f : 0.0f, dp = i % 8 == 0 ? 0.1f : 0.12f;
    near.push_back(
        {1 + i % 2, {7 * u(), 7 * u(), 7 * u()}, {dp * u(), dp * u(), pz + dp * u()}, i % 3 != 0});
  }
  const Row product{2, {0, 0, 0}, {0, 0, 0.5f}, true};
  // Rows left aside, all in the product's momentum: a pion, a delta, an antidelta and a removed
  // nucleon beside it, and a nucleon and an antinucleon far away.
  const Row aside[] = {
      {8, {0.1f, 0, 0}, {0, 0, 0.5f}, true},   {3, {0, 0.2f, 0}, {0, 0, 0.5f}, true},
      {-3, {0, 0, 0.3f}, {0, 0, 0.5f}, false}, {-9999, {0, 0, 0}, {0, 0, 0.5f}, true},
      {1, {15, -15, 9}, {0, 0, 0.5f}, true},   {-2, {-12, 8, -14}, {0, 0, 0.5f}, false}};
  auto place = [](int i, const Row& r) {
    bl1.ityp(i) = r.ityp;
    bl1.npidec(i) = 0;
    bl1.issn(i) = i;
    bl4.em(i) = kMn;
    bl4.p(0, i) = std::sqrt(kMn * kMn + r.p[0] * r.p[0] + r.p[1] * r.p[1] + r.p[2] * r.p[2]);
    bl4.x(0, i) = 1.0f;
    bl4.qdot(0, i) = r.rate ? 1.0f : 0.0f;
    for (int k = 1; k <= 3; ++k) {
      bl4.p(k, i) = r.p[k - 1];
      bl4.x(k, i) = r.x[k - 1];
      bl4.qdot(k, i) = r.rate ? r.p[k - 1] / bl4.p(0, i) : 0.0f;
    }
  };
  // Layout: the product's place among the near nucleons, and after how many near nucleons
  // each group of aside rows comes (a group holds aside[0..5] `repeat` times).
  struct Layout {
    const char* name;
    int product_at;
    std::vector<int> aside_after;
    int repeat;
  };
  auto decisions = [&](const Layout& l, bool sw23, const Row* extra) {
    zero_record(bl1);
    zero_record(bl4);
    int row = 0, ind = 0;
    std::size_t g = 0;
    for (int i = 0; i <= static_cast<int>(near.size()); ++i) {
      for (; g < l.aside_after.size() && l.aside_after[g] == i; ++g)
        for (int r = 0; r < l.repeat; ++r)
          for (const Row& a : aside) place(++row, a);
      if (i == l.product_at) {
        ind = ++row;
        place(ind, product);
        if (extra) place(++row, *extra);
      }
      if (i < static_cast<int>(near.size())) place(++row, near[i]);
    }
    bl1.kclst = 1;
    bl1.iofset = 0;
    bl1.nrbar(1) = row;
    bl1.nt = row;
    nlist2.switch_(23) = sw23;
    timbl.dtprop = 0.5f;
    fl64in(4711, 12345, 0, 0);
    std::string d;
    for (int k = 0; k < 64; ++k) {
      int ntag = 0;
      paulin(ind, ntag);
      d += ntag < 0 ? 'b' : '-';
    }
    return d;
  };
  const Layout alone{"near nucleons only", 0, {}, 0};
  const Layout layouts[] = {
      {"product in the middle", 17, {}, 0},
      {"product last", 40, {}, 0},
      {"aside rows first", 0, {0}, 3},
      {"aside rows between", 5, {1, 7, 9, 20, 33, 40}, 1},
      {"many aside rows across passes", 23, {0, 3, 11, 12, 29, 39}, 5},
  };
  for (bool sw23 : {true, false}) {
    const std::string ref = decisions(alone, sw23, nullptr);
    ASSERT_NE(ref.find('b'), std::string::npos) << sw23;
    ASSERT_NE(ref.find('-'), std::string::npos) << sw23;
    for (const Layout& l : layouts)
      EXPECT_EQ(decisions(l, sw23, nullptr), ref) << l.name << " " << sw23;
    // One more nucleon in the product's state blocks it more often, wherever it stands.
    const Row twin{1, {0.2f, 0, 0}, {0, 0, 0.5f}, true};
    for (const Layout& l : layouts)
      EXPECT_NE(decisions(l, sw23, &twin), ref) << l.name << " " << sw23;
  }
}

// ---- formation-time check ----------------------------------------------------------------------

TEST_F(QmdCollTest, PendingCollisionInsideTheFormationTimeBlocks) {
  pair_at_origin(0.5f, 1);
  bl3.n1old = 1;
  bl3.n2old = 2;
  // After pad entries of other pairs, outgoing particle 1 (a projectile nucleon) meets target
  // nucleon 3 soon after: the entry is found wherever it lies in the list.
  for (const int pad : {0, 7, 9, 21}) {
    SCOPED_TRACE(pad);
    for (int k = 2; k <= pad + 1; ++k) {
      cbk.i1c(k) = 5;
      cbk.i2c(k) = 6;
      cbk.ctime(k) = 1.2f;
      cbk.csig(k) = 1.0f;
    }
    const int e = pad + 2;
    cbk.nument = e;
    cbk.i1c(e) = 1;
    cbk.i2c(e) = 3;
    cbk.ctime(e) = 1.1f;
    cbk.csig(e) = 1e-3f;
    sveifo(1, 1);
    sveifo(2, 2);
    struct Case {
      const char* name;
      int ida57, nop, iqsq;
      float dtau1;
      int ichanl;
    } cases[] = {{"blocked", 1, 2, 0, 5.0f, -2},
                 {"check off", 0, 2, 0, 5.0f, 2},
                 {"three bodies", 1, 3, 0, 5.0f, 2},
                 {"flagged pair", 1, 2, 1, 5.0f, 2},
                 {"formed at once", 1, 2, 0, 0.0f, 2},
                 {"formed before the next collision", 1, 2, 0, 0.05f, 2}};
    for (const auto& c : cases) {
      parmbl.ida(57) = c.ida57;
      int ichanl = 2;
      coltim(ichanl, 1, 1, 2, 1, 2, c.iqsq, 0, 0, c.nop, 0, 0, c.dtau1, 0, 1, 1);
      EXPECT_EQ(ichanl, c.ichanl) << c.name;
    }
  }
}

// ---- state update ------------------------------------------------------------------------------

TEST_F(QmdCollTest, AncestryIsSwappedOnlyByInelasticChannels) {
  for (int ichanl : {1, 2}) {
    pair_at_origin(0.5f);
    bl1.itdth(3, 1) = 0;
    bl1.itdth(3, 2) = 7 + 100000 * 3;
    ioutbk.i1 = 1;
    ioutbk.i2 = 2;
    ioutbk.nop = 2;
    ioutbk.ichanl = ichanl;
    bl4.ylast(1) = 42.0f;
    bl4.p(0, 1) = 0.005f; // too little energy for a rapidity
    xtupdt();
    EXPECT_EQ(bl4.ylast(1), 42.0f);
    EXPECT_EQ(bl1.nclcnt(1), 1);
    if (ichanl == 1) {
      EXPECT_EQ(bl1.itdth(3, 1), 0);
      EXPECT_EQ(bl1.itdth(3, 2), 300007);
    } else {
      EXPECT_EQ(bl1.itdth(3, 1), 100000 * 7 + 1);
      EXPECT_EQ(bl1.itdth(3, 2), 100000 * 1 + 7);
    }
    zero_record(bl1);
    zero_record(bl4);
  }
}

TEST_F(QmdCollTest, AncestryBeyondTheIntegerRangeStopsTheUpdate) {
  parmbl.ida(43) = 0;
  pair_at_origin(0.5f);
  bl1.issn(1) = 30000;
  bl1.issn(2) = 30001;
  ioutbk.i1 = 1;
  ioutbk.i2 = 2;
  ioutbk.nop = 2;
  ioutbk.ichanl = 2;
  xtupdt();
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_EQ(bl1.itdth(3, 30000), 0);
}

// ---- whole collisions --------------------------------------------------------------------------

TEST_F(QmdCollTest, ElasticCollisionConservesTheFourMomentumAndCharges) {
  int executed = 0;
  for (int k = 0; k < 50; ++k) {
    pair_at_origin(0.3f);
    double before[4], after[4];
    int q0 = 0, b0 = 0, q1 = 0, b1 = 0;
    totals(2, before, q0, b0);
    int iforb = 0;
    coll(1, iforb);
    ASSERT_FALSE(resampling.lresamp);
    totals(2, after, q1, b1);
    EXPECT_EQ(q1, q0);
    EXPECT_EQ(b1, b0);
    EXPECT_NEAR(after[0], before[0], 0.01 * before[0]);
    for (int mu = 1; mu <= 3; ++mu) EXPECT_NEAR(after[mu], before[mu], 1e-4);
    if (ioutbk.ichanl == 1) {
      ++executed;
      EXPECT_EQ(bl1.nclcnt(1), 1);
      EXPECT_NE(bl4.p(3, 1), 0.3f);
    }
    zero_record(bl1);
    zero_record(bl4);
    zero_record(cbk);
    for (int c = 1; c <= 121; ++c) cbk.seacut(c) = 3.0f;
    timbl.tlstev = 0;
  }
  EXPECT_GT(executed, 40);
}

TEST_F(QmdCollTest, PauliBlockedCollisionRestoresBothPartnersBitForBit) {
  pair_at_origin(0.15f, 30);
  // Identity, four-momentum, point, rate, mass and decay time of a row as raw bytes.
  auto snap = [](int i, unsigned char* buf) {
    float v[16];
    for (int mu = 0; mu <= 3; ++mu) {
      v[mu] = bl4.p(mu, i);
      v[4 + mu] = bl4.x(mu, i);
      v[8 + mu] = bl4.qdot(mu, i);
    }
    v[12] = bl4.em(i);
    v[13] = bl4.decay(i);
    v[14] = static_cast<float>(bl1.ityp(i));
    v[15] = static_cast<float>(bl1.npidec(i));
    std::memcpy(buf, v, sizeof v);
  };
  unsigned char a1[64], a2[64], b1[64], b2[64];
  snap(1, a1);
  snap(2, a2);
  const Countb c0 = countb;
  int iforb = 0;
  coll(1, iforb);
  snap(1, b1);
  snap(2, b2);
  EXPECT_EQ(ioutbk.ichanl, 0);
  EXPECT_EQ(countb.ncoll, c0.ncoll + 1);
  EXPECT_EQ(countb.xblock, c0.xblock + 1);
  EXPECT_EQ(countb.npaubl, c0.npaubl + 1);
  EXPECT_EQ(std::memcmp(a1, b1, 64), 0);
  EXPECT_EQ(std::memcmp(a2, b2, 64), 0);
  EXPECT_EQ(cbk.i1c(1), 0);
  EXPECT_EQ(bl1.nclcnt(1), 0);
}

TEST_F(QmdCollTest, PairOutsideItsCrossSectionDoesNotCollide) {
  pair_at_origin(0.3f);
  bl4.x(1, 1) = 2.0f; // 2 fm apart across the beam: 10 pi 4 fm^2 = 126 mb > sig
  bl4.x(1, 2) = -0.0f;
  const int ievntn = bl3.ievntn;
  int iforb = 0;
  coll(1, iforb);
  EXPECT_EQ(ioutbk.ichanl, 0);
  EXPECT_EQ(bl3.ievntn, ievntn);
  EXPECT_EQ(bl1.lastcl(1), 0);
  EXPECT_EQ(bl1.lastcl(2), 0);
  EXPECT_EQ(bl1.nclcnt(1), 0);
}

TEST_F(QmdCollTest, FirstCollisionOfOneNucleonOnOneNucleonIsInelastic) {
  // Above the pion threshold; inelastic channels have no final state yet, so nothing happens.
  for (int first : {1, 0}) {
    int elastic = 0;
    for (int k = 0; k < 30; ++k) {
      pair_at_origin(0.8f);
      countb.ncollt = first ? 0 : 5;
      countb.ncoll = 0;
      timbl.tlstev = 0;
      int iforb = 0;
      coll(1, iforb);
      ASSERT_FALSE(resampling.lresamp);
      elastic += ioutbk.ichanl == 1;
      zero_record(bl1);
      zero_record(bl4);
    }
    if (first)
      EXPECT_EQ(elastic, 0);
    else
      EXPECT_GT(elastic, 0);
  }
}

TEST_F(QmdCollTest, UncollidedNucleonsOfOneNucleusNeverCollide) {
  nlist2.switch_(8) = true;
  bl3.n1old = 2;
  bl3.n2old = 2;
  pair_at_origin(0.3f);
  const float pz = bl4.p(3, 1);
  for (int k = 1; k <= 3; ++k) {
    cbk.i1c(1) = 1;
    timbl.tlstev = 0;
    int iforb = 0;
    coll(1, iforb);
    EXPECT_EQ(cbk.i1c(1), -1);
    EXPECT_EQ(countb.xfirst, static_cast<float>(k));
  }
  EXPECT_EQ(bl4.p(3, 1), pz);
  EXPECT_EQ(bl1.nclcnt(1), 0);
}

TEST_F(QmdCollTest, EntriesOutOfTimeOrOfForbiddenPairsAreRemovedUnchanged) {
  struct Case {
    const char* name;
    float tlstev, ctime;
    int iforb;
  } cases[] = {{"before the last event", 0.8f, 0.5f, 0},
               {"after the step", 0.0f, 1.5f, 0},
               {"forbidden pair", 0.0f, 1.0f, 1}};
  for (const auto& c : cases) {
    pair_at_origin(0.3f);
    timbl.tlstev = c.tlstev;
    cbk.ctime(1) = c.ctime;
    const float pz = bl4.p(3, 1);
    int iforb = c.iforb;
    coll(1, iforb);
    EXPECT_EQ(cbk.i1c(1), -1) << c.name;
    EXPECT_EQ(bl4.p(3, 1), pz) << c.name;
    EXPECT_EQ(bl1.nclcnt(1), 0) << c.name;
  }
}

// Charge, baryon number and strangeness of the hadrons that associated production makes (types
// and sub-codes of the generator; type 99 carries a code of the older string package).
struct Quanta {
  int q, b, s;
  bool known;
};
Quanta quanta(int type, int npid) {
  if (type == 1) return {0, 1, 0, true};
  if (type == 2) return {1, 1, 0, true};
  if (type >= 3 && type <= 6) return {type - 4, 1, 0, true};
  if (type == 13) return {0, 1, -1, true};
  if (type == 15) return {npid, 1, -1, npid >= -1 && npid <= 1};
  if (type == 14) return {npid == 2 ? 1 : npid == -2 ? -1 : 0, 0, npid > 0 ? 1 : -1, true};
  if (type == 99 && npid >= 65 && npid <= 67) return {66 - npid, 1, -1, true}; // Sigma(1385)
  if (type == 99 && (npid == 28 || npid == 29)) return {npid == 28 ? 1 : 0, 0, 1, true}; // K*
  return {0, 0, 0, false};
}

// Two protons, or a proton and a neutron, above the strangeness thresholds: a collision that
// takes an associated-production channel (3.2 GeV: N Lambda K, N Sigma K and their excited
// partners) ends with three hadrons, one hyperon and one kaon among them; one that takes a
// kaon-pair channel (3.9 GeV, where the pair strength is open) ends with two baryons, a kaon
// and an antikaon. Either keeps the pair's charge, baryon number and strangeness, and shares
// its four-momentum among hadrons on their mass shells.
TEST_F(QmdCollTest, StrangenessProductionKeepsChargeBaryonsStrangenessAndFourMomentum) {
  struct Case {
    float srt;
    int nop;
  } cases[] = {{3.2f, 3}, {3.9f, 4}};
  for (const Case& c : cases) {
    const float pr = std::sqrt(c.srt * c.srt / 4 - kMn * kMn);
    for (int second : {2, 1}) {
      int seen = 0;
      for (int k = 0; k < 60000 && seen < 10; ++k) {
        pair_at_origin(pr);
        bl1.ityp(2) = second;
        ioutbk = Ioutbk();
        countb.ncoll = 0;
        timbl.tlstev = 0;
        int iforb = 0;
        coll(1, iforb);
        ASSERT_FALSE(resampling.lresamp) << "the collision stopped with an error at " << c.srt;
        if (ioutbk.nop == c.nop && ioutbk.ichanl > 0) {
          ++seen;
          const int rows[4] = {ioutbk.i1, ioutbk.i2, ioutbk.i3, ioutbk.i4};
          int q = 0, b = 0, st = 0, hyperons = 0, kaons = 0, antikaons = 0;
          double tot[4] = {0, 0, 0, 0};
          for (int j = 0; j < c.nop; ++j) {
            const int i = rows[j];
            const Quanta h = quanta(bl1.ityp(i), bl1.npidec(i));
            ASSERT_TRUE(h.known) << bl1.ityp(i) << " " << bl1.npidec(i);
            q += h.q, b += h.b, st += h.s;
            hyperons += h.b == 1 && h.s == -1;
            kaons += h.b == 0 && h.s == 1;
            antikaons += h.b == 0 && h.s == -1;
            for (int mu = 0; mu <= 3; ++mu) tot[mu] += bl4.p(mu, i);
            const double m2 = bl4.p(0, i) * bl4.p(0, i) - bl4.p(1, i) * bl4.p(1, i) -
                              bl4.p(2, i) * bl4.p(2, i) - bl4.p(3, i) * bl4.p(3, i);
            EXPECT_NEAR(std::sqrt(std::max(0.0, m2)), bl4.em(i), 2e-3) << i;
          }
          EXPECT_EQ(q, second == 2 ? 2 : 1);
          EXPECT_EQ(b, 2);
          EXPECT_EQ(st, 0);
          EXPECT_EQ(hyperons, c.nop == 3 ? 1 : 0);
          EXPECT_EQ(kaons, 1);
          EXPECT_EQ(antikaons, c.nop == 3 ? 0 : 1);
          EXPECT_NEAR(tot[0], c.srt, 1e-3);
          for (int mu = 1; mu <= 3; ++mu) EXPECT_NEAR(tot[mu], 0.0, 1e-3);
        }
        resampling.lresamp = false;
        zero_record(bl1);
        zero_record(bl4);
        zero_record(cbk);
        for (int m = 1; m <= 121; ++m) cbk.seacut(m) = 3.0f;
      }
      EXPECT_GT(seen, 0) << "no collision with " << c.nop << " hadrons at " << c.srt
                         << " GeV for type " << second;
    }
  }
}

} // namespace
} // namespace voran::test
