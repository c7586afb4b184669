// Hand-over of the hadrons of a fragmented QMD string to the QMD arrays: fixture strings are
// fragmented by the string package as the string decay does it (two jets, no decays, formation
// points behind the hadrons, everything boosted into the QMD frame) and the hand-over must keep
// four-momentum, charge and baryon number, give every hadron a decay time, fill clusters and
// serial numbers by its slot rules, place formed hadrons inside the light cone of the decay
// point and leave the other strings' jet systems alone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "oldstring/oldstring.hpp"
#include "oldstring/oldstring_support.hpp"
#include "qmd/jetdec_state.hpp"
#include "qmd/qmd_support.hpp"
#include "records/kstorbk.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/luopt1.hpp"
#include "records/lupobk.hpp"
#include "records/potblk.hpp"
#include "records/qmdcoll.hpp"
#include "records/rm64cm.hpp"

namespace voran::test {
namespace {

constexpr int kNsave = 2; // lines of another string's jet system below the products
constexpr int kOther = 7; // that string's serial number

// Charge times 3 and baryon number times 3 of a flavour code (quark, diquark, signed).
int quark_q3(int f) {
  const int a = std::abs(f);
  auto one = [](int q) { return q % 2 == 1 ? 2 : -1; };
  const int v = a > 10 ? one(a / 10) + one(a % 10) : one(a);
  return f < 0 ? -v : v;
}
int quark_b3(int f) { return (std::abs(f) > 10 ? 2 : 1) * (f < 0 ? -1 : 1); }
int hadron_b3(int kf) {
  int a, b, c, ksp;
  luiflv(kf, a, b, c, ksp);
  return c == 0 ? 0 : (c > 0 ? 3 : -3);
}

struct StringCase {
  const char* name;
  int ltyp; // the string's hadron code (40: sea string)
  int ifla; // end of the last jet line (npart1)
  int iflb; // end of the first jet line (npart2)
  float emjs;
};

class HandoverTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    fresh();
  }
  // The package set-up writes shared tables (widths of the switched-off decays): leave them
  // as the next test expects them.
  void TearDown() override {
    reset_oldstring();
    reset_qmd_records();
    QmdTest::TearDown();
  }
  // Records as at the start of a run (the generator goes on with its sequence).
  void fresh(float da4 = 1.0f) {
    reset_qmd_records();
    parmbl.da(4) = da4; // scale of the formation length
    reset_oldstring();
    zero_record(kstorbk);
    iounits.iou = kQmdOut;
    iounits.ioflag = true;
    parmbl.ida(43) = 0; // failures ask for a new attempt, so that they can be seen
    ldinit();
    ludat1.mst(19) = 0;
    jetdec_state = JetdecState();
  }

  // The string in slot 1 of a cluster of `size` slots, fragmented along z in its rest frame and
  // boosted with velocity bz; the products and their formation points as the string decay
  // leaves them.  False when the package did not fragment the string.
  bool make_string(const StringCase& c, float bz, int size = 400) {
    JetdecState& s = jetdec_state;
    Bl1& b = bl1;
    Bl4& r = bl4;
    b.kclst = 1;
    b.nrclst = 1;
    b.iofset = 0;
    b.iclusz(1) = size;
    const bool baryon = hadron_b3(c.ltyp) != 0 && c.ltyp != 40;
    b.nrbar(1) = baryon ? 1 : 0;
    b.nrmes(1) = baryon ? 0 : 1;
    b.lmax = size;
    b.nprtcl = 10;
    b.kdt = nlist2.ndt + 1; // past the last time step: the products are not propagated
    const int ind = 1;
    b.issn(ind) = 10;
    b.ityp(ind) = 98;
    b.lastcl(ind) = 3;
    const float gam = 1.0f / std::sqrt(1.0f - bz * bz);
    s.ind = ind;
    s.ident = 10;
    s.ltyp = c.ltyp;
    s.ltypa = std::abs(c.ltyp);
    s.kl40 = s.ltypa == 40 ? 1 : 0;
    s.rtsea = 0.7f;
    s.emjs = s.emind = c.emjs;
    s.ptot(0) = gam * c.emjs;
    s.ptot(3) = gam * bz * c.emjs;
    s.gamind = gam;
    s.bznew = bz;
    const float xo[4] = {10.0f, 1.0f, -2.0f, 3.0f};
    for (int m = 0; m <= 3; ++m) {
      s.xold(m) = xo[m];
      r.x(m, ind) = xo[m];
      r.p(m, ind) = s.ptot(m);
    }
    r.em(ind) = c.emjs;
    // Massless end partons along the string axis, in the QMD frame.
    const float h = 0.5f * c.emjs;
    s.pq(0) = gam * h * (1 + bz);
    s.pq(3) = gam * h * (1 + bz);
    s.pqbar(0) = gam * h * (1 - bz);
    s.pqbar(3) = -gam * h * (1 - bz);
    if (s.kl40 == 0) {
      int f1, f2, f3, ksp;
      luiflv(c.ltyp, f1, f2, f3, ksp);
      s.ldbar = f3 == 0 ? 0 : (f3 > 0 ? 1 : -1);
    }
    s.iflold(1) = c.ifla;
    s.iflold(2) = c.iflb;
    s.ifla = c.ifla;
    s.iflb = c.iflb;

    // The other string's jet system.
    Lujets& J = lujets;
    J.k(1, 1) = 400000 + kOther;
    J.k(1, 2) = 2;
    J.k(2, 1) = 400000;
    J.k(2, 2) = 0;
    for (int m = 1; m <= 5; ++m) {
      J.plund(1, m) = 0.5f * m;
      J.plund(2, m) = -0.25f * m;
    }
    J.nlund = kNsave;
    s.nsave = kNsave;
    s.kt = 2;
    s.npart2 = kNsave + 1;
    s.npart1 = kNsave + 2;
    ludat1.mst(7) = 0;
    lu2jet(kNsave + 1, c.iflb, c.ifla, c.emjs);
    luexec();
    ludat1.mst(7) = 1;
    if (resampling.lresamp || ludat1.mst(24) != 0) return false;
    const int nlu = J.nlund;
    const int nh = nlu - kNsave - s.kt;
    if (nh < 2 || nh > 100) return false;
    for (int l = 1; l <= nh; ++l) {
      J.k(nlu + l, 1) = 0;
      J.k(nlu + l, 2) = 0;
      for (int m = 1; m <= 3; ++m) J.plund(nlu + l, m) = lupobk.xpos(m, l);
      J.plund(nlu + l, 4) = lupobk.xpos(0, l);
      J.plund(nlu + l, 5) = 0;
    }
    J.nlund = 2 * nlu - kNsave - s.kt;
    ludat1.mst(1) = kNsave + 1;
    lurobo(0, 0, 0, 0, bz);
    ludat1.mst(1) = 0;
    J.nlund = nlu;
    nlu_ = nlu;
    return true;
  }

  // Slots of the stored hadrons (the final pass leaves them in the product lines).
  std::vector<int> hadron_slots() const {
    std::vector<int> v;
    for (int e = kNsave + jetdec_state.kt + 1; e <= nlu_; ++e) v.push_back(lujets.k(e, 1));
    return v;
  }

  int nlu_ = 0;
};

const StringCase kStrings[] = {
    {"u ubar", 23, 1, -1, 3.0f},
    {"u ubar", 23, 1, -1, 10.0f},
    {"u (u d)", 41, 1, 21, 3.0f},
    {"u (u d)", 41, 1, 21, 7.0f},
    {"(u d)(ubar dbar)", 40, 21, -21, 4.0f},
    {"(u d)(ubar dbar)", 40, 21, -21, 10.0f},
};

TEST_F(HandoverTest, LeadingHadronsWithoutATagDecayAfterTheirTime) {
  // With every hadron immediate (iopt(5) = 1) and no tag end read, the hadrons after the first
  // leave the hand-over with their tags cleared: their next event is an ordinary decay time
  // at or after their own time (or never), not a tag end at time 0, and they keep their whole
  // momentum.
  int cleared = 0;
  for (const auto& c : kStrings) {
    if (c.ltyp == 40) continue; // sea strings never make all their hadrons immediate
    for (int rep = 0; rep < 4; ++rep) {
      fresh();
      parmbl.ida(7) = 1;
      luopt1.iopt(5) = 0;
      ASSERT_TRUE(make_string(c, 0.6f)) << c.name;
      // The end flavours of such a try put the constituent at the iflb end.
      luopt1.iopt(5) = 1;
      luopt1.iprbcq = 2;
      jetdec_state.icqend = c.iflb;
      jetdec_state.idfhad = 0;
      jetdec_handover(jetdec_state);
      rt::flush_unit(lunqer);
      ASSERT_FALSE(resampling.lresamp) << c.name << " " << c.emjs << slurp("fort.77");
      for (int l : hadron_slots()) {
        const int n = bl1.issn(l);
        if (bl1.itdth(2, n) == 0) ++cleared;
        // Without a tag nothing will give back a momentum held apart: a hadron outside the
        // reserved block (whose words hold the block's bookkeeping) owes nothing.
        if (bl1.itdth(2, n) == 0 && bl1.itdth(1, n) == 0)
          for (int m = 0; m <= 3; ++m) EXPECT_EQ(bl4.frfp(m, n), 0.0f) << c.name << " slot " << l;
        EXPECT_TRUE(bl4.decay(l) == 1.0e35f || bl4.decay(l) >= bl4.x(0, l) - 1e-3f)
            << c.name << " slot " << l << " x0 " << bl4.x(0, l) << " decay " << bl4.decay(l);
      }
    }
  }
  EXPECT_GT(cleared, 0) << "no hadron left the hand-over with its tag cleared";
}

TEST_F(HandoverTest, KeepsFourMomentumChargeAndBaryonNumber) {
  for (int ida7 : {1, 0}) {
    for (const auto& c : kStrings) {
      for (int rep = 0; rep < 4; ++rep) {
        fresh();
        parmbl.ida(7) = ida7;
        luopt1.iopt(5) = 0;
        ASSERT_TRUE(make_string(c, 0.6f)) << c.name;
        const float psyst0[4] = {bl2.psyst(0), bl2.psyst(1), bl2.psyst(2), bl2.psyst(3)};
        jetdec_handover(jetdec_state);
        ASSERT_FALSE(resampling.lresamp) << c.name << " " << c.emjs;
        const auto slots = hadron_slots();
        double sum[4] = {0, 0, 0, 0};
        int q3 = 0, b3 = 0;
        for (int l : slots) {
          ASSERT_GE(l, 1);
          for (int m = 0; m <= 3; ++m) sum[m] += bl4.p(m, l);
          int kmult = 0, kf = 0;
          oldnew(1, bl1.ityp(l), bl1.npidec(l), bl4.em(l), kmult, kf);
          q3 += luchge(kf);
          b3 += hadron_b3(kf);
          // A decay time at or after the hadron's time, or never.
          EXPECT_TRUE(bl4.decay(l) == 1.0e35f || bl4.decay(l) >= bl4.x(0, l) - 1e-3f)
              << c.name << " slot " << l << " decay " << bl4.decay(l);
          EXPECT_GT(bl4.decay(l), 0.0f);
        }
        // The owed momenta moved out of the particles are held in psyst: the leading hadrons'
        // momenta across the string axis.
        float owed2 = 0;
        for (int m = 1; m <= 3; ++m) owed2 += std::pow(psyst0[m] - bl2.psyst(m), 2.0f);
        if (ida7 == 1 && c.ltyp != 40) { EXPECT_GT(owed2, 0.0f) << c.name; }
        for (int m = 0; m <= 3; ++m) {
          const float owed = psyst0[m] - bl2.psyst(m);
          if (ida7 == 0) { EXPECT_EQ(owed, 0.0f); }
          EXPECT_NEAR(sum[m] + owed, jetdec_state.ptot(m), ludat1.par(74) * jetdec_state.ptot(0))
              << c.name << " " << c.emjs << " component " << m;
        }
        EXPECT_EQ(q3, quark_q3(c.ifla) + quark_q3(c.iflb)) << c.name;
        EXPECT_EQ(b3, quark_b3(c.ifla) + quark_b3(c.iflb)) << c.name;
        // Only the other string's jet system is left, unchanged.
        EXPECT_EQ(lujets.nlund, kNsave);
        EXPECT_EQ(lujets.k(1, 1), 400000 + kOther);
        EXPECT_EQ(lujets.k(2, 1), 400000);
        for (int m = 1; m <= 5; ++m) {
          EXPECT_EQ(lujets.plund(1, m), 0.5f * m);
          EXPECT_EQ(lujets.plund(2, m), -0.25f * m);
        }
        // Each new hadron has a serial number of its own.
        for (size_t i = 0; i < slots.size(); ++i)
          for (size_t j = i + 1; j < slots.size(); ++j) {
            EXPECT_NE(slots[i], slots[j]);
            EXPECT_NE(bl1.issn(slots[i]), bl1.issn(slots[j]));
          }
      }
    }
  }
}

TEST_F(HandoverTest, SeaStringGivesUpItsSlotAndLeadingHadronsCarryTags) {
  for (const auto& c : kStrings) {
    fresh();
    ASSERT_TRUE(make_string(c, 0.3f));
    jetdec_handover(jetdec_state);
    ASSERT_FALSE(resampling.lresamp) << c.name;
    const auto slots = hadron_slots();
    int tagged = 0;
    for (int l : slots) tagged += bl1.itdth(2, bl1.issn(l)) != 0;
    if (c.ltyp == 40) {
      EXPECT_EQ(bl1.ityp(1), -9999);
      EXPECT_EQ(bl4.decay(1), 1.0e35f);
      for (int l : slots) EXPECT_NE(l, 1);
      EXPECT_EQ(tagged, 0) << "a sea string has no leading hadrons";
    } else {
      // Both ends' constituents went into hadrons.
      EXPECT_EQ(jetdec_state.izcq, 0) << c.name;
      EXPECT_EQ(tagged, 2) << c.name;
      EXPECT_NE(bl1.ityp(1), -9999) << "a hadron took the string's slot";
    }
  }
}

TEST_F(HandoverTest, HadronsFormedLaterShareTheReservedBlock) {
  int blocks = 0;
  for (const auto& c : kStrings) {
    for (int rep = 0; rep < 3; ++rep) {
      fresh();
      ASSERT_TRUE(make_string(c, 0.5f));
      const int nh = lujets.nlund - kNsave - 2;
      jetdec_handover(jetdec_state);
      ASSERT_FALSE(resampling.lresamp);
      const JetdecState& s = jetdec_state;
      EXPECT_EQ(s.nstpur, nh - (c.ltyp == 40 ? 0 : 2)) << c.name;
      if (s.lstart == 0 || s.nstpur < 2) continue;
      ++blocks;
      // The block proper: consecutive slots of the cluster, all formed at their decay time,
      // all pointing to the block's first hadron, that one carrying the string's origin.
      const int bp = s.lstart + s.izcqst;
      EXPECT_EQ(s.nidbeg, bl1.issn(bp));
      for (int j = 0; j < s.nstpur; ++j) {
        const int l = bp + j;
        const int m = bl1.issn(l);
        EXPECT_NE(bl1.ityp(l), 0) << c.name << " slot " << l;
        EXPECT_NE(bl1.ityp(l), -9999) << c.name << " slot " << l;
        EXPECT_EQ(bl1.itdth(1, m), s.nidbeg);
        EXPECT_EQ(bl4.decay(l), bl4.x(0, l));
        EXPECT_GT(bl1.nclcnt(m), 0) << "break flavour word";
      }
      if (s.nstpur > 1) {
        for (int mu = 0; mu <= 3; ++mu) EXPECT_EQ(bl4.frfp(mu, bl1.issn(bp)), s.xold(mu));
      }
      EXPECT_GE(s.zplsum, 0.0f);
      EXPECT_LE(s.zplsum, 1.0f);
      EXPECT_EQ(bl1.nrbar(1) + bl1.nrmes(1), 1 + nh - (bl1.ityp(1) == -9999 ? 0 : 1))
          << c.name << ": every hadron outside the string's slot counted in its cluster";
    }
  }
  EXPECT_GT(blocks, 4);
}

TEST_F(HandoverTest, TaggedEndDecidesWhichHadronLeads) {
  // Tag end 0: both ends' first hadrons lead; tag end 1 (the ifla end) or 2 (the iflb end):
  // only that end's first hadron, which carries the end's flavour and its own serial number.
  // With end resonances (iopt(7) = 1) and no tag end the constituents are dropped: no hadron
  // leads, and none carries a tag without a flavour (such a tag, read back when the hadron
  // decays as a string, put a tag end on no flavour and stopped the run).
  struct Case {
    int iprbcq, leaders, flavour, iopt7;
  } cases[] = {{0, 2, 0, 0}, {1, 1, 1, 0}, {2, 1, -2, 0}, {0, 0, 0, 1}};
  for (const auto& t : cases) {
    for (int rep = 0; rep < 3; ++rep) {
      fresh();
      const StringCase c{"u dbar", 17, 1, -2, 5.0f};
      ASSERT_TRUE(make_string(c, 0.5f));
      luopt1.iprbcq = t.iprbcq;
      luopt1.iopt(7) = t.iopt7;
      jetdec_state.ltdt3 = 77;
      jetdec_handover(jetdec_state);
      ASSERT_FALSE(resampling.lresamp);
      int leaders = 0;
      for (int l : hadron_slots()) {
        const int n = bl1.issn(l);
        const int tag = bl1.itdth(2, n);
        if (tag == 0) continue;
        ++leaders;
        EXPECT_NE(tag % 100, 0) << "a tag without a flavour";
        EXPECT_EQ(std::abs(tag) / 100, 2) << "the default formation rule keeps end 2";
        if (t.flavour != 0) {
          EXPECT_EQ(tag, (t.flavour < 0 ? -200 : 200) + t.flavour);
          EXPECT_EQ(bl1.itdth(3, n), n);
        }
        EXPECT_EQ(bl4.decay(l), bl4.tdtg(n)) << "a leading hadron decays at its tag time";
      }
      EXPECT_EQ(leaders, t.leaders) << "iprbcq " << t.iprbcq;
    }
  }
}

TEST_F(HandoverTest, TagsOffLeaveNoHadronWithAConstituentTag) {
  for (const auto& c : kStrings) {
    fresh();
    parmbl.ida(10) = 1;
    ASSERT_TRUE(make_string(c, 0.5f));
    jetdec_handover(jetdec_state);
    ASSERT_FALSE(resampling.lresamp);
    for (int l : hadron_slots()) {
      const int n = bl1.issn(l);
      EXPECT_EQ(bl1.itdth(2, n), 0) << c.name;
      EXPECT_EQ(bl1.itdth(3, n), 0) << c.name;
      EXPECT_EQ(bl4.tdtg(n), 0.0f) << c.name;
    }
  }
}

TEST_F(HandoverTest, FullClusterOpensOneSlotClusters) {
  const StringCase c{"u ubar", 23, 1, -1, 6.0f};
  ASSERT_TRUE(make_string(c, 0.2f, 1));
  jetdec_handover(jetdec_state);
  ASSERT_FALSE(resampling.lresamp);
  const auto slots = hadron_slots();
  int fresh = 0;
  for (int l : slots) {
    if (l == 1) continue;
    ++fresh;
    // Slot 1 + k belongs to the k-th new cluster, of one meson.
    const int cl = l;
    EXPECT_EQ(bl1.iclusz(cl), 1);
    EXPECT_EQ(bl1.nrbar(cl), 0);
    EXPECT_EQ(bl1.nrmes(cl), 1);
  }
  EXPECT_EQ(fresh, static_cast<int>(slots.size()) - 1) << "one hadron takes the string's slot";
  EXPECT_EQ(bl1.nrclst, 1 + fresh);
  EXPECT_EQ(bl1.lmax, 1 + fresh);
  EXPECT_EQ(bl1.nprtcl, 10 + fresh);
  EXPECT_EQ(bl1.nrmes(1), 1);
}

TEST_F(HandoverTest, FixedFormationTimeAddsOneFmPerDelayedHadron) {
  for (const auto& c : kStrings) {
    fresh();
    parmbl.ida(29) = 0;
    ASSERT_EQ(prtpar.tprd, 1.0f);
    ASSERT_TRUE(make_string(c, 0.4f));
    const int nh = lujets.nlund - kNsave - 2;
    jetdec_handover(jetdec_state);
    ASSERT_FALSE(resampling.lresamp);
    EXPECT_EQ(tprdbl.nfrmhd + tprdbl.nfrmcq, nh) << c.name;
    EXPECT_EQ(tprdbl.nfrmcq, c.ltyp == 40 ? 0 : 2) << c.name;
    EXPECT_NEAR(tprdbl.tfrmhd, 1.0f * tprdbl.nfrmhd, 1e-4f * tprdbl.nfrmhd) << c.name;
  }
}

TEST_F(HandoverTest, FormationPointsAndTimesScaleWithTheFormationLength) {
  // The string package gives formation points in units of the formation length: with that
  // length doubled (and the same fragmentation) every hadron formed at a package point lies
  // twice as far from the string's decay point in space and time, and the formation times
  // booked for the delayed hadrons double.  Each booked time is the hadron's time to formation
  // in its longitudinal rest frame, (m_T / E) (t - t_decay): their sum follows from the
  // hadrons' momenta and formation times alone (hadrons formed at the decay point add 0).  A
  // yo-yo time constant tpar2 adds tprd tpar2 m_T^2 / m to the time booked for each hadron
  // formed away from the decay point.
  constexpr float kTpar2 = 0.5f;
  for (const auto& c : kStrings) {
    std::vector<std::array<float, 4>> d[3];
    float booked[3] = {0, 0, 0};
    double expected = 0, yoyo = 0;
    const Rm64cm rng = rm64cm;
    for (int run = 0; run < 3; ++run) {
      fresh(run == 1 ? 2.0f : 1.0f);
      ASSERT_EQ(prtpar.tprd, run == 1 ? 2.0f : 1.0f);
      if (run == 2) prtpar.tpar2 = kTpar2;
      rm64cm = rng;
      ASSERT_TRUE(make_string(c, 0.4f)) << c.name;
      jetdec_handover(jetdec_state);
      ASSERT_FALSE(resampling.lresamp) << c.name;
      for (int l : hadron_slots()) {
        std::array<float, 4> x;
        for (int m = 0; m <= 3; ++m) x[m] = bl4.x(m, l) - jetdec_state.xold(m);
        d[run].push_back(x);
        const double mt = std::sqrt(bl4.em(l) * bl4.em(l) + bl4.p(1, l) * bl4.p(1, l) +
                                    bl4.p(2, l) * bl4.p(2, l));
        if (run == 0) expected += mt / bl4.p(0, l) * x[0];
        if (run == 0 && std::abs(x[0]) >= 0.05f) yoyo += kTpar2 * mt * mt / bl4.em(l);
      }
      booked[run] = tprdbl.tfrmhd;
    }
    ASSERT_EQ(d[0].size(), d[1].size()) << c.name;
    int scaled = 0;
    for (std::size_t h = 0; h < d[0].size(); ++h) {
      if (std::abs(d[0][h][0]) < 0.05f) continue; // formed at the decay point
      ++scaled;
      for (int m = 0; m <= 3; ++m)
        EXPECT_NEAR(d[1][h][m], 2 * d[0][h][m], 1e-3f * (1 + std::abs(d[0][h][0])))
            << c.name << " hadron " << h << " component " << m;
    }
    EXPECT_GT(scaled, 0) << c.name;
    EXPECT_GT(booked[0], 0) << c.name;
    EXPECT_NEAR(booked[1], 2 * booked[0], 1e-4f * booked[0]) << c.name;
    EXPECT_NEAR(booked[0], expected, 1e-3 * expected) << c.name;
    EXPECT_NEAR(booked[2] - booked[0], yoyo, 1e-3 * yoyo) << c.name;
  }
}

TEST_F(HandoverTest, SmearedStartPointsEndInsideTheLightCone) {
  // Without formation points from the package, a leading hadron outside the string's slot
  // starts at a random point around the decay point, a space-like displacement that is pushed
  // along the string's momentum to q^2 = 0.01 fm^2.
  int seen = 0;
  for (const auto& c : kStrings) {
    if (c.ltyp == 40) continue;
    for (int rep = 0; rep < 5; ++rep) {
      fresh();
      parmbl.ida(29) = 1;
      parmbl.ida(7) = 0;
      ASSERT_TRUE(make_string(c, 0.7f));
      jetdec_handover(jetdec_state);
      ASSERT_FALSE(resampling.lresamp);
      for (int l : hadron_slots()) {
        const int n = bl1.issn(l);
        float q[4];
        for (int m = 0; m <= 3; ++m) q[m] = bl4.x(m, l) - jetdec_state.xold(m);
        const float q2 = q[0] * q[0] - q[1] * q[1] - q[2] * q[2] - q[3] * q[3];
        if (l == 1) continue;
        EXPECT_GT(q[0], 0.0f) << c.name;
        EXPECT_GT(q2, 0.0f) << c.name << " slot " << l;
        if (bl1.itdth(2, n) != 0) {
          // The push ends at 0.01 fm^2, followed by one step of 0.01 fm/c along the hadron.
          EXPECT_NEAR(q2, 0.01f, 0.015f) << c.name;
          ++seen;
        }
      }
    }
  }
  EXPECT_GT(seen, 5);
}

TEST_F(HandoverTest, StringSlotNoHadronMayTakeEndsDead) {
  for (const auto& c : kStrings) {
    if (c.ltyp == 40) continue;
    fresh();
    ASSERT_TRUE(make_string(c, 0.5f));
    jetdec_state.mbcqno = 1;
    const int nh = lujets.nlund - kNsave - 2;
    jetdec_handover(jetdec_state);
    ASSERT_FALSE(resampling.lresamp) << c.name;
    EXPECT_EQ(bl1.ityp(1), -9999) << c.name;
    EXPECT_EQ(bl4.decay(1), 1.0e35f);
    for (int l : hadron_slots()) EXPECT_GT(l, 1);
    EXPECT_EQ(bl1.nprtcl, 10 + nh) << "every hadron has a new serial number";
  }
}

TEST_F(HandoverTest, SlotLimitStopsTheHandOverAtOnce) {
  const StringCase c{"u ubar", 23, 1, -1, 6.0f};
  ASSERT_TRUE(make_string(c, 0.2f, 1));
  bl1.nspect = ntotma - 1; // the spectator region starts right behind slot 1
  jetdec_handover(jetdec_state);
  EXPECT_TRUE(resampling.lresamp);
  rt::flush_unit(lunqer);
  const auto lines = read_lines("fort.77");
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("particle number too large,abend in string"), std::string::npos);
  EXPECT_EQ(bl1.nrclst, 1) << "no cluster opened past the limit";
  EXPECT_EQ(bl1.iclusz(2), 0);
  EXPECT_EQ(lujets.nlund, kNsave);
}

TEST_F(HandoverTest, PropagatedProductsKeepTheirMomentaAndRecords) {
  // Within the time steps the new hadrons are propagated and enter the collision search.
  for (const auto& c : kStrings) {
    fresh();
    ASSERT_TRUE(make_string(c, 0.5f));
    bl1.kdt = 1;
    timbl.time = jetdec_state.xold(0);
    jetdec_handover(jetdec_state);
    ASSERT_FALSE(resampling.lresamp) << c.name;
    double e = 0;
    for (int l : hadron_slots()) {
      e += bl4.p(0, l);
      EXPECT_EQ(kstorbk.kstor(bl1.issn(l), 1), 2) << "formation point recorded";
    }
    // psyst holds minus the momenta the leading hadrons owe.
    EXPECT_NEAR(e, jetdec_state.ptot(0) + bl2.psyst(0), ludat1.par(74) * jetdec_state.ptot(0))
        << c.name;
  }
}

TEST_F(HandoverTest, ProductOfAnotherJetIsAnError) {
  const StringCase c{"u ubar", 23, 1, -1, 5.0f};
  ASSERT_TRUE(make_string(c, 0.0f));
  lujets.k(kNsave + 4, 1) = kNsave + 7; // a parent that is neither end parton
  jetdec_handover(jetdec_state);
  EXPECT_TRUE(resampling.lresamp);
  rt::flush_unit(lunqer);
  const auto lines = read_lines("fort.77");
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("unclear parent quark in string decay"), std::string::npos);
  EXPECT_EQ(lujets.nlund, kNsave) << "the other strings' jet systems remain";
  EXPECT_EQ(lujets.k(1, 1), 400000 + kOther);
}

TEST_F(HandoverTest, MakjetGivesExcitedBaryonsAJetSystem) {
  struct Case {
    int ityp, npidec;
    float em;
    bool string;
  } cases[] = {{86, 43, 2.1f, true}, {1, 0, 0.938f, false}, {90, 45, 2.5f, true}};
  for (const auto& c : cases) {
    fresh();
    lujets.nlund = kNsave;
    lujets.k(1, 1) = 400000 + kOther;
    lujets.k(2, 1) = 400000;
    const int l = 5;
    bl1.ityp(l) = c.ityp;
    bl1.npidec(l) = c.npidec;
    bl1.issn(l) = 44;
    bl4.em(l) = c.em;
    bl4.p(0, l) = std::sqrt(c.em * c.em + 1.0f);
    bl4.p(3, l) = 1.0f;
    seabk.isoan = 5;
    makjet(l);
    ASSERT_FALSE(resampling.lresamp);
    if (!c.string) {
      EXPECT_EQ(lujets.nlund, kNsave);
      EXPECT_EQ(seabk.isoan, 5) << "nothing is touched for a ground-state hadron";
      continue;
    }
    ASSERT_EQ(lujets.nlund, kNsave + 2);
    EXPECT_EQ(lujets.k(kNsave + 1, 1), 400000 + 44);
    EXPECT_EQ(lujets.k(kNsave + 2, 1), 400000);
    EXPECT_EQ(lujets.k(1, 1), 400000 + kOther);
    // The two ends make a system of the particle's mass (their momentum is refitted to the
    // particle's when it decays).
    float sum[5] = {0, 0, 0, 0, 0};
    for (int m = 1; m <= 4; ++m) sum[m] = lujets.plund(kNsave + 1, m) + lujets.plund(kNsave + 2, m);
    const float m2 = sum[4] * sum[4] - sum[1] * sum[1] - sum[2] * sum[2] - sum[3] * sum[3];
    EXPECT_NEAR(std::sqrt(m2), c.em, 2e-3f * c.em);
  }
}

} // namespace
} // namespace voran::test
