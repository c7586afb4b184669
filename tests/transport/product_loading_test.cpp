// Loading the products of an event onto the main stack: the stack limit, repairs of negative
// energies and unknown codes, multiplicity biasing, radioactive-decay radiation, numbering of new
// and continuing particles, discarded types and the run tallies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/crytrn.hpp"
#include "records/dimpar.hpp"
#include "records/evtflg.hpp"
#include "records/genstk.hpp"
#include "records/ltclcm.hpp"
#include "records/mgddcm.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/prvsdc.hpp"
#include "records/qvzstk.hpp"
#include "records/rrcoun.hpp"
#include "records/sgtbcm.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"
#include "transport/kaskad_blocks.hpp"
#include "transport/kaskad_state.hpp"

namespace voran {
namespace {

using test::Saved;

class ProductLoading : public test::TempDirTest {
protected:
  static constexpr long kPoolBase = 3000; // double base of the test's roulette factors

  void SetUp() override {
    TempDirTest::SetUp();
    derive_particle_properties();
    kst = KaskadState{};
    qvzstk.npqvza = 0;
    qvzstk.nparma = 0;
    qvzstk.nstmax = 0;
    genstk.np = genstk.np0 = 0;
    sumcou = Sumcou{};
    evtflg = Evtflg{};
    rrcoun = Rrcoun{};
    trackr = Trackr{};
    trackr.iprodc = 1;
    mgddcm = Mgddcm{};
    crytrn = Crytrn{};
    sgtbcm = Sgtbcm{};
    // The particle that produced the products.
    kst.ij = 1;
    kst.mreg = 2;
    kst.llo = 1;
    kst.xx = 1.5;
    kst.yy = -2.5;
    kst.zz = 7.0;
    kst.dunear = 3.0;
    kst.ageevt = 1e-9;
  }
  void TearDown() override {
    blnkcm.dset(kPoolBase + kst.mreg, 0.0);
    TempDirTest::TearDown();
  }

  // Appends a product of code k with kinetic energy tki and weight w to genstk.
  static int add(int k, double tki, double w, double agesec = -1.0) {
    Genstk& g = genstk;
    const int i = ++g.np;
    g.kpart(i) = k;
    g.tki(i) = tki;
    const double m = k >= -6 && k <= 64 ? paprop.am(k) : part.am(k);
    g.plr(i) = tki > 0 ? std::sqrt(tki * (tki + 2 * m)) : 0.0;
    g.wei(i) = w;
    g.cxr(i) = 0.6;
    g.cyr(i) = 0.0;
    g.czr(i) = 0.8;
    g.cxrpol(i) = -2;
    g.cyrpol(i) = g.czrpol(i) = 0;
    g.agesec(i) = agesec;
    return i;
  }
  static void pending() { kst.npsecn = genstk.np; }

  Saved<KaskadState> s0_{kst};
  Saved<Qvzstk> s1_{qvzstk};
  Saved<Genstk> s2_{genstk};
  Saved<Sumcou> s3_{sumcou};
  Saved<Evtflg> s4_{evtflg};
  Saved<Rrcoun> s5_{rrcoun};
  Saved<Trackr> s6_{trackr};
  Saved<Paprop> s7_{paprop};
  Saved<Mgddcm> s8_{mgddcm};
  Saved<Crytrn> s9_{crytrn};
  Saved<Sgtbcm> s10_{sgtbcm};
  Saved<Prvsdc> s11_{prvsdc};
  Saved<Ltclcm> s12_{ltclcm};
  Saved<Part> s13_{part};
};

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// The push that would take the stack beyond its last entry ends the history with result 4;
// the products before it are on the stack, the ones after it are abandoned.
TEST_F(ProductLoading, StackLimitEndsHistory) {
  struct Case {
    int entries, products, pushed, ierr;
    Kstep next;
  };
  const Case cases[] = {
      {39999, 2, 1, 4, Kstep::end_history},
      {39998, 2, 2, 0, Kstep::main_loop},
      {40000, 1, 0, 4, Kstep::end_history},
      {39990, 3, 3, 0, Kstep::main_loop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    kst.ierr = 0;
    genstk.np = 0;
    qvzstk.npqvza = c.entries;
    for (int i = 1; i <= c.products; ++i) add(12 + i, 0.5, 1.0);
    pending();
    EXPECT_EQ(kaskad_load_products(), c.next);
    EXPECT_EQ(kst.ierr, c.ierr);
    EXPECT_EQ(qvzstk.npqvza, c.entries + c.pushed);
    EXPECT_LE(qvzstk.npqvza, dimpar::mfstck);
    // The products are pushed in their order: the first product is the lowest new entry.
    for (int k = 1; k <= c.pushed; ++k) EXPECT_EQ(qvzstk.iloqvz(c.entries + k), 12 + k);
  }
}

// A slightly negative kinetic energy is set to zero after the message; a clearly negative one
// drops the product.
TEST_F(ProductLoading, NegativeKineticEnergy) {
  struct Case {
    double tki;
    bool pushed;
  };
  const Case cases[] = {{-0.01, true}, {-0.1, false}, {-0.05, false}, {-0.0499, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tki);
    qvzstk.npqvza = 0;
    genstk.np = 0;
    const int i = add(8, 0.0, 1.0);
    genstk.tki(i) = c.tki;
    genstk.plr(i) = 0.3;
    pending();
    EXPECT_EQ(kaskad_load_products(), Kstep::main_loop);
    ASSERT_EQ(qvzstk.npqvza, c.pushed ? 1 : 0);
    if (c.pushed) {
      EXPECT_EQ(qvzstk.tkeqvz(1), 0.0);
      EXPECT_EQ(qvzstk.pmoqvz(1), 0.0);
    }
  }
  rt::close_all_units();
  const std::string msg = " Kaskad: negative kinetic energy!!!";
  EXPECT_EQ(count_of(slurp("fort.11"), msg), 4);
  EXPECT_EQ(count_of(slurp("fort.15"), msg), 4);
}

// A code of the hadron table above the transport list becomes the transport particle of the
// same baryon number and charge, with the total energy kept.
TEST_F(ProductLoading, UnknownHadronTableCodesReplaced) {
  ASSERT_EQ(part.ibar(135), 0);
  ASSERT_EQ(part.ich(135), 0);
  paprop.ijdisc.fill(0); // neutrinos are discarded by default: keep every replacement
  // The first hadron-table state above the transport list in each class of the replacement.
  auto first = [](auto pred) {
    for (int k = 65; k <= dimpar::idmaxp; ++k)
      if (part.am(k) > 0 && pred(part.ibar(k), part.ich(k), k)) return k;
    return 0;
  };
  struct Case {
    int index, code;
  };
  const std::vector<Case> cases = {
      {first([](int b, int q, int) { return b < 0 && q != 0; }), 2},
      {first([](int b, int q, int) { return b < 0 && q == 0; }), 18},
      {first([](int b, int q, int) { return b > 0 && q > 0; }), 21},
      {first([](int b, int q, int) { return b > 0 && q == 0; }), 17},
      {first([](int b, int q, int) { return b > 0 && q < 0; }), 20},
      {first([](int b, int q, int) { return b == 0 && q > 0; }), 4},
      {first([](int b, int q, int) { return b == 0 && q < 0; }), 3},
      {135, 27},
      {133, 27},
      {first([](int b, int q, int k) { return b == 0 && q == 0 && k != 133 && k != 135; }), 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ASSERT_GT(c.index, 64);
    qvzstk.npqvza = 0;
    genstk.np = 0;
    const int i = add(c.index, 0.0, 1.0);
    const double p = 3.0;
    genstk.plr(i) = p;
    genstk.tki(i) = std::sqrt(p * p + part.am(c.index) * part.am(c.index)) - part.am(c.index);
    const double etot = std::sqrt(p * p + part.am(c.index) * part.am(c.index));
    pending();
    EXPECT_EQ(kaskad_load_products(), Kstep::main_loop);
    ASSERT_EQ(qvzstk.npqvza, 1);
    EXPECT_EQ(qvzstk.iloqvz(1), c.code);
    const double m = paprop.am(c.code);
    EXPECT_NEAR(qvzstk.tkeqvz(1) + m, etot, 1e-12 * etot);
    EXPECT_NEAR(qvzstk.pmoqvz(1) * qvzstk.pmoqvz(1) + m * m, etot * etot, 1e-12 * etot * etot);
  }
  rt::close_all_units();
  EXPECT_EQ(count_of(slurp("fort.11"), " *** Kaskad: particle n."), 10);
  EXPECT_EQ(count_of(slurp("fort.15"), " *** Kaskad: particle n."), 10);
}

// The reserved code 26 is pushed as a neutral pion after a message.
TEST_F(ProductLoading, ReservedCodeBecomesNeutralPion) {
  add(8, 0.2, 1.0);
  add(26, 0.4, 1.0);
  pending();
  EXPECT_EQ(kaskad_load_products(), Kstep::main_loop);
  ASSERT_EQ(qvzstk.npqvza, 2);
  EXPECT_EQ(qvzstk.iloqvz(1), 8);
  EXPECT_EQ(qvzstk.iloqvz(2), 23);
  rt::close_all_units();
  EXPECT_EQ(count_of(slurp("fort.11"), " *** Kaskad: Kpart,Npsecn,Nmxsec,Npprmr"), 1);
  EXPECT_EQ(count_of(slurp("fort.15"), " *** Kaskad: Kpart,Npsecn,Nmxsec,Npprmr"), 1);
}

// The region's multiplicity factor splits or rouletts the products of inelastic events only;
// a factor of 1 (within rounding) leaves them alone.
TEST_F(ProductLoading, MultiplicityBiasing) {
  struct Case {
    double redctn;
    bool linevt, lrrprm;
    int llo;
    int factor; // products pushed per product offered
  };
  const Case cases[] = {
      {1.0, true, false, 1, 1},  {1.0 + 4e-16, true, false, 1, 1}, {2.0, true, false, 1, 2},
      {2.0, false, false, 1, 1}, {2.0, true, true, 2, 1},          {2.0, true, true, 1, 2},
      {3.0, true, false, 3, 3},
  };
  rrcoun.irrbgn = kPoolBase;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redctn);
    SCOPED_TRACE(c.llo);
    rrcoun.lrroul = true;
    rrcoun.lrrprm = c.lrrprm;
    evtflg.linevt = c.linevt;
    kst.llo = c.llo;
    blnkcm.dset(kPoolBase + kst.mreg, c.redctn);
    qvzstk.npqvza = 0;
    genstk.np = genstk.np0 = 0;
    for (int i = 0; i < 4; ++i) add(13, 0.5 + i, 1.0);
    pending();
    EXPECT_EQ(kaskad_load_products(), Kstep::main_loop);
    ASSERT_EQ(qvzstk.npqvza, 4 * c.factor);
    double sum = 0;
    for (int n = 1; n <= qvzstk.npqvza; ++n) {
      EXPECT_DOUBLE_EQ(qvzstk.wtqvz(n), 1.0 / c.factor);
      sum += qvzstk.wtqvz(n);
    }
    EXPECT_DOUBLE_EQ(sum, 4.0);
  }
}

// Products from nrdcys on are radiation of a radioactive decay: they carry the flag and their
// own delay, and are counted in the decay column of the product tally.
TEST_F(ProductLoading, RadioactiveDecayProductsCarryFlagAndDelay) {
  evtflg.lrdcay = true;
  kst.nrdcys = 2;
  const double ages[] = {5.0, 7.0, 9.0};
  add(8, 0.1, 0.5, ages[0]);
  add(7, 0.2, 0.25, ages[1]);
  add(3, 0.3, 0.125, ages[2]);
  pending();
  EXPECT_EQ(kaskad_load_products(), Kstep::main_loop);
  ASSERT_EQ(qvzstk.npqvza, 3);
  EXPECT_FALSE(qvzstk.lraddc(1));
  EXPECT_EQ(qvzstk.raddly(1), 0.0);
  for (int n = 2; n <= 3; ++n) {
    EXPECT_TRUE(qvzstk.lraddc(n));
    EXPECT_EQ(qvzstk.raddly(n), ages[n - 1]);
  }
  for (int n = 1; n <= 3; ++n) EXPECT_DOUBLE_EQ(qvzstk.agestk(n), kst.ageevt + ages[n - 1]);
  EXPECT_EQ(sumcou.weprdc(8, 1), 0.5);
  EXPECT_EQ(sumcou.weprdc(8, 2), 0.0);
  EXPECT_EQ(sumcou.weprdc(7, 2), 0.25);
  EXPECT_EQ(sumcou.weprdc(3, 2), 0.125);
  EXPECT_EQ(sumcou.weprdc(7, 1), 0.0);
}

// The leading products continue the interacting particle (same generation, number, path and
// carried state); the others are new particles of the next generation.
TEST_F(ProductLoading, ContinuingAndNewParticles) {
  kst.npprmr = 1;
  kst.llo = 3;
  qvzstk.nparma = 5;
  trackr.cmtrck = 12.5;
  crytrn.lchnnl = true;
  crytrn.dechnl = 0.3;
  sgtbcm.lkaon0 = true;
  trackr.akshrt = 0.6;
  ltclcm.mlattc = 4;
  add(24, 1.0, 1.0);
  add(13, 0.5, 1.0);
  add(14, 0.5, 1.0);
  pending();
  EXPECT_EQ(kaskad_load_products(), Kstep::main_loop);
  ASSERT_EQ(qvzstk.npqvza, 3);
  const Qvzstk& q = qvzstk;
  EXPECT_EQ(q.loqvz(1), 3);
  EXPECT_EQ(q.numpar(1), 5);
  EXPECT_EQ(q.cmpath(1), 12.5);
  EXPECT_TRUE(q.lchqvz(1));
  EXPECT_EQ(q.dchqvz(1), 0.3);
  EXPECT_EQ(q.aknshr(1), 0.6);
  for (int n = 2; n <= 3; ++n) {
    EXPECT_EQ(q.loqvz(n), 4);
    EXPECT_EQ(q.numpar(n), 4 + n);
    EXPECT_EQ(q.cmpath(n), 0.0);
    EXPECT_FALSE(q.lchqvz(n));
  }
  EXPECT_EQ(q.nparma, 7);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(q.xqvz(n), kst.xx);
    EXPECT_EQ(q.zqvz(n), kst.zz);
    EXPECT_EQ(q.nrgqvz(n), kst.mreg);
    EXPECT_EQ(q.nlattc(n), 4);
    EXPECT_EQ(q.igroup(n), 0);
    EXPECT_EQ(q.txqvz(n), 0.6);
    EXPECT_EQ(q.tzqvz(n), 0.8);
    EXPECT_DOUBLE_EQ(q.agestk(n), kst.ageevt); // no delay given
  }
  EXPECT_EQ(q.nstmax, 3);
}

// The distance to the nearest boundary goes with the products; an unknown one is stored as 0.
TEST_F(ProductLoading, NearestBoundaryDistance) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double cases[][2] = {{3.0, 3.0}, {-1.0, 0.0}, {nan, 0.0}, {0.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    qvzstk.npqvza = 0;
    genstk.np = 0;
    kst.dunear = c[0];
    add(8, 0.1, 1.0);
    pending();
    kaskad_load_products();
    ASSERT_EQ(qvzstk.npqvza, 1);
    EXPECT_EQ(qvzstk.dfnear(1), c[1]);
  }
}

// Discarded types and dead products are not pushed; a discarded one adds its energy to the
// energy balance and, after an inelastic event, its weight to the product tally.
TEST_F(ProductLoading, DiscardedAndDeadProducts) {
  paprop.ijdisc(13) = 1;
  evtflg.linevt = true;
  genstk.np0 = 1;
  add(8, 0.4, 1.0);    // stands for the interacting particle
  add(13, 0.7, 0.5);   // discarded
  add(14, 0.3, 1e-16); // dead
  add(7, 0.2, 2.0);
  pending();
  EXPECT_EQ(kaskad_load_products(), Kstep::main_loop);
  ASSERT_EQ(qvzstk.npqvza, 2);
  EXPECT_EQ(qvzstk.iloqvz(1), 8);
  EXPECT_EQ(qvzstk.iloqvz(2), 7);
  EXPECT_DOUBLE_EQ(sumcou.edpsco(6, 1), (0.7 + paprop.amdisc(13)) * 0.5);
  EXPECT_EQ(sumcou.weprdc(13, 1), 0.5);
  EXPECT_EQ(sumcou.weprdc(14, 1), 0.0);
  EXPECT_EQ(sumcou.weprdc(8, 1), 0.0); // product 1 is not new
  EXPECT_EQ(sumcou.weprdc(7, 1), 2.0);
  // Every product is cleared after loading.
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(genstk.cxrpol(i), -2.0);
    EXPECT_EQ(genstk.agesec(i), 0.0);
  }
}

} // namespace
} // namespace voran
