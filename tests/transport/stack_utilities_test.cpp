// Stack and track-record utilities: event-flag reset, stack-entry reset and copy, track points,
// radioactive-decay products onto the stack, heavy fragments into the secondaries record, and
// the user data of a particle that continues after an interaction.
#include "transport/stack_utilities.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "records/dimpar.hpp"
#include "records/evtflg.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/mulbou.hpp"
#include "records/paprop.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/rdpstk.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"
#include "transport/field_tracking.hpp"

namespace voran {
namespace {

using test::Saved;

// Puts record r back to its start-up state; the blank copy lives on the heap because some
// records are too large for the stack.
template <typename R>
void reset(R& r) {
  static const std::unique_ptr<const R> blank = std::make_unique<const R>();
  r = *blank;
}

class StackUtilitiesTest : public test::TempDirTest {
protected:
  Saved<Qvzstk> s1{qvzstk};
  Saved<Trackr> s2{trackr};
  Saved<Evtflg> s3{evtflg};
  Saved<Fheavy> s4{fheavy};
  Saved<Genstk> s5{genstk};
  Saved<Rdpstk> s6{rdpstk};
  Saved<Rdcycm> s7{rdcycm};
  Saved<Thrscm> s8{thrscm};
  Saved<Mulbou> s9{mulbou};
  Saved<Paprop> s10{paprop};

  void SetUp() override {
    TempDirTest::SetUp();
    reset(qvzstk);
    reset(trackr);
    reset(evtflg);
    reset(fheavy);
    reset(genstk);
    reset(rdpstk);
    reset(rdcycm);
    reset(thrscm);
    reset(mulbou);
  }
  std::string listing() {
    rt::close_all_units();
    return slurp("fort.11");
  }
};

// ---- rsevfl -----------------------------------------------------------------------------------

TEST_F(StackUtilitiesTest, RsevflClearsEveryFlagAndKeepsTheTrackNumber) {
  bool* flags[] = {&evtflg.lelevt, &evtflg.linevt, &evtflg.ldecay, &evtflg.ldltry, &evtflg.lpairp,
                   &evtflg.lbrmsp, &evtflg.lannrs, &evtflg.lannfl, &evtflg.lphoel, &evtflg.lcmptn,
                   &evtflg.lcohsc, &evtflg.llensc, &evtflg.loppsc, &evtflg.leldis, &evtflg.lrdcay};
  for (bool* f : flags) *f = true;
  evtflg.ntrcks = -1999999999;
  rsevfl();
  for (bool* f : flags) EXPECT_FALSE(*f) << "flag " << (f - flags[0]);
  EXPECT_EQ(evtflg.ntrcks, -1999999999);
}

// ---- rsfstk -----------------------------------------------------------------------------------

TEST_F(StackUtilitiesTest, RsfstkResetsOnlyTheBookkeepingOfTheTopEntry) {
  for (int n : {6, 7}) {
    qvzstk.lfrphn(n) = qvzstk.lraddc(n) = qvzstk.lchqvz(n) = true;
    qvzstk.igroup(n) = 5;
    qvzstk.dchqvz(n) = 0.5;
    qvzstk.aknshr(n) = 0.3;
    qvzstk.txpol(n) = 0.6;
    qvzstk.typol(n) = 0.8;
    qvzstk.wtqvz(n) = 2.5;
  }
  qvzstk.npqvza = 7;
  rsfstk();
  EXPECT_EQ(qvzstk.npqvza, 7);
  EXPECT_FALSE(qvzstk.lfrphn(7) || qvzstk.lraddc(7) || qvzstk.lchqvz(7));
  EXPECT_EQ(qvzstk.igroup(7), 0);
  EXPECT_EQ(qvzstk.dchqvz(7), 0.0);
  EXPECT_EQ(qvzstk.aknshr(7), -2.0);
  EXPECT_EQ(qvzstk.txpol(7), -2.0);
  // The physics of the entry and the entry below are untouched.
  EXPECT_EQ(qvzstk.typol(7), 0.8);
  EXPECT_EQ(qvzstk.wtqvz(7), 2.5);
  EXPECT_TRUE(qvzstk.lfrphn(6) && qvzstk.lraddc(6) && qvzstk.lchqvz(6));
  EXPECT_EQ(qvzstk.igroup(6), 5);
  EXPECT_EQ(qvzstk.aknshr(6), 0.3);
}

// ---- dplstk -----------------------------------------------------------------------------------

// Gives entry n values that differ from member to member and from entry to entry.
void fill_entry(int n, int code) {
  Qvzstk& s = qvzstk;
  double v = 1.0 + n * 0.001;
  auto next = [&v] { return v += 1.25; };
  s.xqvz(n) = next(), s.yqvz(n) = next(), s.zqvz(n) = next();
  s.txqvz(n) = next(), s.tyqvz(n) = next(), s.tzqvz(n) = next();
  s.txpol(n) = next(), s.typol(n) = next(), s.tzpol(n) = next();
  s.txnor(n) = next(), s.tynor(n) = next(), s.tznor(n) = next();
  s.wtqvz(n) = next(), s.pmoqvz(n) = next(), s.tkeqvz(n) = next(), s.dfnear(n) = next();
  s.agestk(n) = next(), s.aknshr(n) = next(), s.raddly(n) = next(), s.cmpath(n) = next();
  s.frcphn(n) = next(), s.dchqvz(n) = next();
  for (int k = 1; k <= 11; ++k) {
    s.sparek(k, n) = next();
    s.ispark(k, n) = 100 * n + k;
  }
  s.iloqvz(n) = code;
  s.igroup(n) = 11 + n, s.loqvz(n) = 12 + n, s.louse(n) = 13 + n, s.nrgqvz(n) = -(14 + n);
  s.nlattc(n) = 15 + n, s.nhspnt(n) = 16 + n, s.nevent(n) = 17 + n, s.numpar(n) = 18 + n;
  s.lraddc(n) = true, s.lfrphn(n) = false, s.lchqvz(n) = true;
}

void expect_same_entry(int a, int b, bool same_code) {
  const Qvzstk& s = qvzstk;
  const double* da[] = {&s.xqvz(a),   &s.yqvz(a),   &s.zqvz(a),   &s.txqvz(a),  &s.tyqvz(a),
                        &s.tzqvz(a),  &s.txpol(a),  &s.typol(a),  &s.tzpol(a),  &s.txnor(a),
                        &s.tynor(a),  &s.tznor(a),  &s.wtqvz(a),  &s.pmoqvz(a), &s.tkeqvz(a),
                        &s.dfnear(a), &s.agestk(a), &s.aknshr(a), &s.raddly(a), &s.cmpath(a),
                        &s.frcphn(a), &s.dchqvz(a)};
  const double* db[] = {&s.xqvz(b),   &s.yqvz(b),   &s.zqvz(b),   &s.txqvz(b),  &s.tyqvz(b),
                        &s.tzqvz(b),  &s.txpol(b),  &s.typol(b),  &s.tzpol(b),  &s.txnor(b),
                        &s.tynor(b),  &s.tznor(b),  &s.wtqvz(b),  &s.pmoqvz(b), &s.tkeqvz(b),
                        &s.dfnear(b), &s.agestk(b), &s.aknshr(b), &s.raddly(b), &s.cmpath(b),
                        &s.frcphn(b), &s.dchqvz(b)};
  for (int i = 0; i < 22; ++i) EXPECT_EQ(*da[i], *db[i]) << "double member " << i;
  for (int k = 1; k <= 11; ++k) {
    EXPECT_EQ(s.sparek(k, a), s.sparek(k, b)) << "sparek " << k;
    EXPECT_EQ(s.ispark(k, a), s.ispark(k, b)) << "ispark " << k;
  }
  if (same_code) { EXPECT_EQ(s.iloqvz(a), s.iloqvz(b)); }
  EXPECT_EQ(s.igroup(a), s.igroup(b));
  EXPECT_EQ(s.loqvz(a), s.loqvz(b));
  EXPECT_EQ(s.louse(a), s.louse(b));
  EXPECT_EQ(s.nrgqvz(a), s.nrgqvz(b));
  EXPECT_EQ(s.nlattc(a), s.nlattc(b));
  EXPECT_EQ(s.nhspnt(a), s.nhspnt(b));
  EXPECT_EQ(s.nevent(a), s.nevent(b));
  EXPECT_EQ(s.numpar(a), s.numpar(b));
  EXPECT_EQ(s.lraddc(a), s.lraddc(b));
  EXPECT_EQ(s.lfrphn(a), s.lfrphn(b));
  EXPECT_EQ(s.lchqvz(a), s.lchqvz(b));
}

TEST_F(StackUtilitiesTest, DplstkCopiesEveryMemberOfTheEntry) {
  // Loading the top entry into the working slot 0, and splitting an entry into a new top one.
  struct Case {
    int from, to;
  } cases[] = {{5, 0}, {5, 6}, {1, 40000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    fill_entry(c.from, 8);
    fill_entry(c.to, 14);
    dplstk(c.from, c.to);
    expect_same_entry(c.from, c.to, true);
  }
}

TEST_F(StackUtilitiesTest, DplstkGivesACopiedGenericHeavyIonItsIdentity) {
  const int code = -(7 + 100 * 12 + 100000 * 6);
  paprop.iparid(-2) = code;
  fill_entry(3, -2);
  dplstk(3, 4);
  EXPECT_EQ(qvzstk.iloqvz(4), code);
  EXPECT_EQ(qvzstk.iloqvz(3), -2);
  expect_same_entry(3, 4, false);
  // A light ion keeps its own code.
  fill_entry(3, -6);
  dplstk(3, 0);
  EXPECT_EQ(qvzstk.iloqvz(0), -6);
}

// ---- prtstp -----------------------------------------------------------------------------------

TEST_F(StackUtilitiesTest, PrtstpMovesThePointAndKeepsTheTrackRecord) {
  // A step of three moves: two appended points, then the last one moved further; the step
  // lengths are counted only when asked.
  struct Move {
    double dx, dy, dz, dist;
    bool lctrck, lstbck;
    int ntrack;
    double ttrack_last, ctrack, cmtrck;
  } moves[] = {
      {1.0, 0.0, 0.0, 2.0, true, false, 1, 2.0, 2.0, 12.0},
      {0.0, 0.6, 0.8, 5.0, true, false, 2, 5.0, 7.0, 17.0},
      {0.0, 0.0, -1.0, 1.5, false, true, 2, 6.5, 7.0, 17.0},
      {0.0, 0.0, -1.0, 0.5, true, true, 2, 7.0, 7.5, 17.5},
  };
  trackr.ctrack = 99.0; // left over from the previous step: the first point restarts it
  trackr.cmtrck = 10.0;
  trackr.xtrack(0) = 1.0, trackr.ytrack(0) = 2.0, trackr.ztrack(0) = 3.0;
  double x = 1.0, y = 2.0, z = 3.0;
  double ex = x, ey = y, ez = z;
  for (const Move& m : moves) {
    mulbou.lnorml = true;
    prtstp(x, y, z, m.dx, m.dy, m.dz, m.dist, m.lctrck, m.lstbck);
    ex += m.dx * m.dist, ey += m.dy * m.dist, ez += m.dz * m.dist;
    EXPECT_FALSE(mulbou.lnorml);
    EXPECT_DOUBLE_EQ(x, ex);
    EXPECT_DOUBLE_EQ(y, ey);
    EXPECT_DOUBLE_EQ(z, ez);
    ASSERT_EQ(trackr.ntrack, m.ntrack);
    EXPECT_DOUBLE_EQ(trackr.ttrack(m.ntrack), m.ttrack_last);
    EXPECT_EQ(trackr.xtrack(m.ntrack), x);
    EXPECT_EQ(trackr.ytrack(m.ntrack), y);
    EXPECT_EQ(trackr.ztrack(m.ntrack), z);
    EXPECT_DOUBLE_EQ(trackr.ctrack, m.ctrack);
    EXPECT_DOUBLE_EQ(trackr.cmtrck, m.cmtrck);
  }
  // The first appended point is where the first move ended.
  EXPECT_DOUBLE_EQ(trackr.xtrack(1), 3.0);
  EXPECT_DOUBLE_EQ(trackr.ttrack(1), 2.0);
  EXPECT_EQ(trackr.xtrack(0), 1.0);
  EXPECT_EQ(listing().find("Trackr"), std::string::npos);
}

TEST_F(StackUtilitiesTest, PrtstpOnAFullTrackRecordWarnsAndLengthensTheLastSegment) {
  const int full = dimpar::mxtrck;
  trackr.ntrack = full - 1;
  trackr.ttrack(full - 1) = 1.0;
  double x = 0.0, y = 0.0, z = 0.0;
  prtstp(x, y, z, 1.0, 0.0, 0.0, 0.25, false, false); // the last free point
  EXPECT_EQ(trackr.ntrack, full);
  EXPECT_EQ(trackr.ttrack(full), 0.25);
  EXPECT_EQ(listing().find("Trackr"), std::string::npos);
  prtstp(x, y, z, 1.0, 0.0, 0.0, 0.5, false, false); // no room: warned, merged
  prtstp(x, y, z, 0.0, 1.0, 0.0, 2.0, false, false);
  EXPECT_EQ(trackr.ntrack, full);
  EXPECT_DOUBLE_EQ(trackr.ttrack(full), 2.75);
  EXPECT_DOUBLE_EQ(trackr.xtrack(full), 0.75);
  EXPECT_DOUBLE_EQ(trackr.ytrack(full), 2.0);
  EXPECT_EQ(trackr.ttrack(full - 1), 1.0);
  // Lengthening the last segment on purpose is not a warning.
  prtstp(x, y, z, 0.0, 1.0, 0.0, 1.0, false, true);
  EXPECT_DOUBLE_EQ(trackr.ttrack(full), 3.75);
  const std::string line =
      "  Trackr common is full!! Increase the Mxtrck parameter in the include module Trackr\n";
  EXPECT_EQ(listing(), line + line);
}

// ---- gtrdpr -----------------------------------------------------------------------------------

void fill_rdpstk(int n) {
  Rdpstk& r = rdpstk;
  r.nprdpr = n;
  for (int i = 1; i <= n; ++i) {
    r.t12rdp(i) = 100.0 * i;
    r.exmrdp(i) = -0.05 * i;
    r.xrdprd(i) = 1.0 * i, r.yrdprd(i) = 2.0 * i, r.zrdprd(i) = 3.0 * i;
    r.wtrdpr(i) = 0.5 * i;
    r.dnrdpr(i) = 0.1 * i;
    r.agrdpr(i) = 1e-9 * i;
    for (int k = 1; k <= 11; ++k) {
      r.sprdpr(k, i) = k + 0.5 * i;
      r.isprdp(k, i) = 10 * k + i;
    }
    r.iardpr(i) = 60 + i, r.izrdpr(i) = 27, r.imrdpr(i) = i % 2;
    r.kgrdpr(i) = 3, r.lordpr(i) = 2 + i, r.lourdp(i) = 7 * i, r.nrgrdp(i) = 4 + i;
    r.nltrdp(i) = i, r.nhsrdp(i) = 9 * i, r.nevrdp(i) = 40 + i, r.numrdp(i) = 50 + i;
    r.indrdp(i) = 200 + i;
  }
}

TEST_F(StackUtilitiesTest, GtrdprPutsTheWaitingNucleiOnTheStack) {
  rdcycm.ldordc = true;
  fill_rdpstk(2);
  qvzstk.npqvza = 3;
  qvzstk.nstmax = 4;
  qvzstk.nparma = 17;
  gtrdpr();
  EXPECT_EQ(rdpstk.nprdpr, 0);
  ASSERT_EQ(qvzstk.npqvza, 5);
  EXPECT_EQ(qvzstk.nstmax, 5);
  EXPECT_EQ(qvzstk.nparma, 17);
  const Qvzstk& s = qvzstk;
  for (int i = 1; i <= 2; ++i) {
    const int n = 3 + i;
    SCOPED_TRACE(i);
    // A = 60 + i, Z = 27, isomer i % 2.
    EXPECT_EQ(s.iloqvz(n), (60 + i) * 100 + 27 * 100000 + (i % 2) * 10000000);
    EXPECT_EQ(s.pmoqvz(n), -0.05 * i);
    EXPECT_EQ(s.tkeqvz(n), -100.0 * i);
    EXPECT_EQ(s.xqvz(n), 1.0 * i);
    EXPECT_EQ(s.zqvz(n), 3.0 * i);
    EXPECT_EQ(s.wtqvz(n), 0.5 * i);
    EXPECT_EQ(s.dfnear(n), 0.1 * i);
    EXPECT_EQ(s.agestk(n), 1e-9 * i);
    EXPECT_EQ(s.txqvz(n), 1.0);
    EXPECT_EQ(s.tyqvz(n), 0.0);
    EXPECT_EQ(s.txpol(n), -2.0);
    EXPECT_EQ(s.txnor(n), -2.0);
    EXPECT_TRUE(s.lraddc(n));
    EXPECT_FALSE(s.lfrphn(n));
    EXPECT_EQ(s.igroup(n), -3000000 - (200 + i));
    EXPECT_EQ(s.nrgqvz(n), 4 + i);
    EXPECT_EQ(s.nlattc(n), i);
    EXPECT_EQ(s.nhspnt(n), 9 * i);
    EXPECT_EQ(s.nevent(n), 40 + i);
    EXPECT_EQ(s.numpar(n), 50 + i);
    EXPECT_EQ(s.loqvz(n), 2 + i);
    EXPECT_EQ(s.louse(n), 7 * i);
    EXPECT_EQ(s.sparek(11, n), 11 + 0.5 * i);
    EXPECT_EQ(s.ispark(3, n), 30 + i);
  }
}

TEST_F(StackUtilitiesTest, GtrdprWithoutRadioactiveDecayOnlyEmptiesTheWaitingList) {
  fill_rdpstk(3);
  qvzstk.npqvza = 2;
  gtrdpr();
  EXPECT_EQ(rdpstk.nprdpr, 0);
  EXPECT_EQ(qvzstk.npqvza, 2);
  EXPECT_EQ(qvzstk.iloqvz(3), 0);
}

TEST_F(StackUtilitiesTest, GtrdprStopsWhenTheStackIsFull) {
  rdcycm.ldordc = true;
  fill_rdpstk(2);
  qvzstk.npqvza = dimpar::mfstck - 1; // room for one of the two
  EXPECT_THROW(gtrdpr(), rt::Stop);
  const std::string out = listing();
  EXPECT_NE(out.find("\n\n *** Voran stack exceeded in Gtrdpr. Execution terminated ***\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Abort called from  GTRDPR reason VORAN STACK EXCEEDED"), std::string::npos);
}

// ---- estprf -----------------------------------------------------------------------------------

TEST_F(StackUtilitiesTest, EstprfRefreshesTheUserDataThroughTheStackHook) {
  trackr.llouse = 4;
  for (int k = 1; k <= 11; ++k) {
    trackr.ispusr(k) = k * 3;
    trackr.spausr(k) = k * 0.5;
  }
  qvzstk.npqvza = 12;
  qvzstk.louse(12) = 77;
  evtflg.ntrcks = 41;
  estprf(1, 3, 0.0, 0.0, 0.0);
  // The default hook hands the parent's data on unchanged and numbers no new track.
  EXPECT_EQ(qvzstk.npqvza, 12);
  EXPECT_EQ(qvzstk.louse(12), 77);
  EXPECT_EQ(trackr.llouse, 4);
  for (int k = 1; k <= 11; ++k) {
    EXPECT_EQ(trackr.ispusr(k), k * 3);
    EXPECT_EQ(trackr.spausr(k), k * 0.5);
  }
  EXPECT_EQ(evtflg.ntrcks, 41);
  // The scratch slot is the last stack entry.
  EXPECT_EQ(qvzstk.louse(dimpar::mfstck), 4);
  EXPECT_EQ(qvzstk.ispark(5, dimpar::mfstck), 15);
}

TEST_F(StackUtilitiesTest, EstprfStopsOnAFullStack) {
  qvzstk.npqvza = dimpar::mfstck;
  EXPECT_THROW(estprf(1, 3, 0.0, 0.0, 0.0), rt::Stop);
  EXPECT_NE(listing().find("Abort called from ESTRPF reason STACK EXCEEDED"), std::string::npos);
}

// ---- hv2stk -----------------------------------------------------------------------------------

struct Fragment {
  int kind;
  double tk;
};

// Fills fheavy with the fragments in list order, each with its own direction, weight and age.
void fill_fheavy(const std::vector<Fragment>& list) {
  fheavy.npheav = static_cast<int>(list.size());
  for (int a = 1; a <= fheavy.npheav; ++a) {
    fheavy.kheavy(a) = list[a - 1].kind;
    fheavy.tkheav(a) = list[a - 1].tk;
    fheavy.pheavy(a) = 2.0 * list[a - 1].tk;
    fheavy.cxheav(a) = 0.1 * a, fheavy.cyheav(a) = 0.2 * a, fheavy.czheav(a) = 0.3 * a;
    fheavy.wheavy(a) = 1.0 + a;
    fheavy.agheav(a) = 1e-10 * a;
    fheavy.infhea(a) = 1000 + a;
  }
}

void set_kind(int k, int a, int z, int m, int h) {
  fheavy.ibheav(k) = a, fheavy.icheav(k) = z, fheavy.imheav(k) = m, fheavy.ihheav(k) = h;
}

TEST_F(StackUtilitiesTest, Hv2stkMovesEveryFragmentWhenNotKeepingTheHeavyOnes) {
  set_kind(7, 12, 6, 0, 0);
  set_kind(8, 16, 8, 1, 0);
  fill_fheavy({{3, 0.01}, {7, 0.02}, {6, 0.03}, {8, 0.04}});
  genstk.np = 2;
  int npsecn = 0;
  hv2stk(npsecn, false);
  EXPECT_EQ(fheavy.npheav, 0);
  ASSERT_EQ(genstk.np, 6);
  EXPECT_EQ(npsecn, 6);
  // Taken from the end of the list: 8, 6, 7, 3.
  const int codes[] = {-(8 + 1600 + 800000 + 10000000), -6, -(7 + 1200 + 600000), -3};
  for (int i = 0; i < 4; ++i) {
    const int n = 3 + i;
    const int a = 4 - i;
    SCOPED_TRACE(n);
    EXPECT_EQ(genstk.kpart(n), codes[i]);
    EXPECT_EQ(genstk.tki(n), 0.01 * a);
    EXPECT_EQ(genstk.plr(n), 0.02 * a);
    EXPECT_EQ(genstk.cyr(n), 0.2 * a);
    EXPECT_EQ(genstk.wei(n), 1.0 + a);
    EXPECT_EQ(genstk.agesec(n), 1e-10 * a);
    EXPECT_EQ(genstk.infext(n), 1000 + a);
    EXPECT_EQ(genstk.cxrpol(n), -2.0);
    EXPECT_EQ(fheavy.agheav(a), 0.0);
    EXPECT_EQ(fheavy.infhea(a), 0);
  }
  // The kinds used by heavier fragments are released; the fixed kinds keep their identity.
  EXPECT_EQ(fheavy.ibheav(7), 0);
  EXPECT_EQ(fheavy.icheav(8), 0);
  EXPECT_EQ(fheavy.imheav(8), 0);
  EXPECT_EQ(fheavy.ibheav(6), 4);
  EXPECT_EQ(fheavy.icheav(3), 1);
}

TEST_F(StackUtilitiesTest, Hv2stkKeepsTheFragmentsTheHeavyIonLoopTransports) {
  set_kind(7, 12, 6, 0, 0);
  set_kind(9, 7, 3, 0, 0);
  // Deuteron, carbon, 4-He, lithium, carbon again, triton.
  fill_fheavy({{3, 0.1}, {7, 0.2}, {6, 0.3}, {9, 0.4}, {7, 0.5}, {4, 0.6}});
  int npsecn = 0;
  hv2stk(npsecn, true);
  ASSERT_EQ(genstk.np, 3);
  EXPECT_EQ(npsecn, 3);
  EXPECT_EQ(genstk.kpart(1), -4);
  EXPECT_EQ(genstk.kpart(2), -6);
  EXPECT_EQ(genstk.kpart(3), -3);
  EXPECT_EQ(genstk.tki(2), 0.3);
  // The heavier ones stay, in their order, with all their data.
  ASSERT_EQ(fheavy.npheav, 3);
  const int kinds[] = {7, 9, 7};
  const int from[] = {2, 4, 5};
  for (int a = 1; a <= 3; ++a) {
    SCOPED_TRACE(a);
    const int b = from[a - 1];
    EXPECT_EQ(fheavy.kheavy(a), kinds[a - 1]);
    EXPECT_DOUBLE_EQ(fheavy.tkheav(a), 0.1 * b);
    EXPECT_DOUBLE_EQ(fheavy.cxheav(a), 0.1 * b);
    EXPECT_EQ(fheavy.wheavy(a), 1.0 + b);
    EXPECT_EQ(fheavy.infhea(a), 1000 + b);
  }
  EXPECT_EQ(fheavy.infhea(4), 0);
  EXPECT_EQ(fheavy.ibheav(7), 12);
  EXPECT_EQ(fheavy.icheav(9), 3);
}

TEST_F(StackUtilitiesTest, Hv2stkKeepsAKindInUseByAnotherFragment) {
  // Kinds up to 8 go to the ordinary transport: the moved kind is released, the kind of the
  // fragment that stays keeps its identity.
  thrscm.khvtrn = 8;
  set_kind(9, 7, 3, 0, 0);
  set_kind(8, 6, 3, 0, 0);
  fill_fheavy({{8, 0.1}, {9, 0.2}});
  int npsecn = 0;
  hv2stk(npsecn, true);
  EXPECT_EQ(genstk.kpart(1), -8);
  EXPECT_EQ(fheavy.npheav, 1);
  EXPECT_EQ(fheavy.kheavy(1), 9);
  EXPECT_EQ(fheavy.ibheav(9), 7);
  EXPECT_EQ(fheavy.ibheav(8), 0);

  // Two fragments of one kind moved in the same call both get the full identity: the slot is
  // released only with the last fragment that uses it.
  fill_fheavy({{9, 0.1}, {9, 0.2}});
  genstk.np = 0;
  hv2stk(npsecn, false);
  ASSERT_EQ(genstk.np, 2);
  EXPECT_EQ(genstk.kpart(1), -(9 + 700 + 300000));
  EXPECT_EQ(genstk.kpart(2), -(9 + 700 + 300000));
  EXPECT_EQ(fheavy.ibheav(9), 0);
}

TEST_F(StackUtilitiesTest, Hv2stkWithoutLightIonTransport) {
  fill_fheavy({{3, 0.1}, {5, 0.2}});
  thrscm.lhvtrn = false;
  genstk.np = 4;
  int npsecn = 0;
  hv2stk(npsecn, true);
  EXPECT_EQ(npsecn, 4);
  EXPECT_EQ(fheavy.npheav, 2);
  hv2stk(npsecn, false);
  EXPECT_EQ(npsecn, 6);
  EXPECT_EQ(fheavy.npheav, 0);
}

TEST_F(StackUtilitiesTest, Hv2stkStopsWhenTheSecondariesRecordIsFull) {
  fill_fheavy({{3, 0.1}});
  genstk.np = dimpar::mxp;
  int npsecn = 0;
  EXPECT_THROW(hv2stk(npsecn, false), rt::Stop);
  EXPECT_NE(listing().find("Abort called from HV2STK reason GENSTK STACK EXCEEDED"),
            std::string::npos);
}

TEST_F(StackUtilitiesTest, MgcsnrRenormalisesAndReportsLargeDeviations) {
  struct Case {
    double u, v, w;
    bool reported;
    double tolerance; // second-order renormalisation: exact to the cube of the deviation
  };
  // Off by 1e-14 (silent), by 1e-3 (reported); a zero vector stays zero.
  for (const Case c :
       {Case{0.6, 0.8 * (1 + 1.25e-14), 0, false, 4e-16}, Case{0.6006, 0.8008, 0, true, 1e-8}}) {
    double u = c.u, v = c.v, w = c.w;
    mgcsnr(u, v, w, "  KASOPH", "_TXX");
    EXPECT_NEAR(u * u + v * v + w * w, 1.0, c.tolerance);
    EXPECT_NEAR(u / v, c.u / c.v, 1e-15);
    rt::close_unit(15);
    const std::string err = slurp("fort.15");
    EXPECT_EQ(err.find("  KASOPH_TXX") != std::string::npos, c.reported) << err;
    std::filesystem::remove("fort.15");
  }
  double u = 0, v = 0, w = 0;
  mgcsnr(u, v, w, "  KASOPH", "_POL");
  EXPECT_EQ(u * u + v * v + w * w, 0.0);
}

} // namespace
} // namespace voran
