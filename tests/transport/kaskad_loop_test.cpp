// The main loop of the transport: whole histories through the pop, dispatch and routing,
// entries dropped unscored, the stack limit while products are loaded, ions dispatched to the
// generic heavy ion or to the heavy-fragment loop, and radioactive nuclei decayed at rest.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/region_tracer.hpp"
#include "nuclear/heavy_ions.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/cmtime.hpp"
#include "records/cmwydl.hpp"
#include "records/evtflg.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/global.hpp"
#include "records/ltclcm.hpp"
#include "records/mgddcm.hpp"
#include "records/mulbou.hpp"
#include "records/opphst.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/rdpstk.hpp"
#include "records/resnuc.hpp"
#include "records/sgtbcm.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "records/wwindw.hpp"
#include "records/wydswt.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/source_entry.hpp"
#include "support/tempdir.hpp"
#include "transport/kaskad.hpp"
#include "transport/kaskad_blocks.hpp"
#include "transport/kaskad_state.hpp"

namespace voran {
namespace {

using test::Saved;

class KaskadLoop : public test::TempDirTest {
protected:
  static constexpr int kDens = 3150; // double base of the test's density factors

  void SetUp() override {
    TempDirTest::SetUp();
    derive_particle_properties();
    global.lflgeo = true;
    kst = KaskadState{};
    qvzstk.npqvza = 0;
    qvzstk.nstmax = 0;
    genstk.np = genstk.np0 = 0;
    trackr = Trackr{};
    sumcou = Sumcou{};
    evtflg = Evtflg{};
    sgtbcm = Sgtbcm{};
    wydswt = Wydswt{};
    cmtime = Cmtime{};
    mgddcm = Mgddcm{};
    opphst.lstopp = 0;
    rdpstk.nprdpr = 0;
    rdcycm.ldordc = rdcycm.lardcy = rdcycm.lrddcy = false;
    wwindw.iwlbgn = 0; // no window laid out
    for (int r = 1; r <= 4; ++r) {
      cmwydl.lmgfon(r, 1) = cmwydl.lelfon(r, 1) = false;
      cmwydl.lmgfon(r, 2) = cmwydl.lelfon(r, 2) = false;
    }
    for (int r = 1; r <= 3; ++r) qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = r;
    qvzmat.medqvz(4, 1) = qvzmat.medqvz(4, 2) = 11; // iron
    addrcm.krfbgn = 2L * kDens;
    for (int d = 1; d <= 8; ++d) blnkcm.dset(kDens + d, 1.0);
    thrscm.ethrij.fill(0.0);
  }
  void TearDown() override {
    for (int d = 1; d <= 8; ++d) blnkcm.dset(kDens + d, 0.0);
    TempDirTest::TearDown();
  }

  // Pushes a source-like entry of code c on the main stack.
  static int push(int c, double ekin, double w, int reg) {
    return test::push_source({c, ekin, w, reg, 0, 0, 1});
  }
  static double edpsco_sum() {
    double s = 0;
    for (int r = 1; r <= 11; ++r)
      for (int k = 1; k <= 2; ++k) s += std::fabs(sumcou.edpsco(r, k));
    return s;
  }

  Saved<KaskadState> s0_{kst};
  Saved<Qvzstk> s1_{qvzstk};
  Saved<Genstk> s2_{genstk};
  Saved<Trackr> s3_{trackr};
  Saved<Sumcou> s4_{sumcou};
  Saved<Evtflg> s5_{evtflg};
  Saved<Sgtbcm> s6_{sgtbcm};
  Saved<Wydswt> s7_{wydswt};
  Saved<Cmtime> s8_{cmtime};
  Saved<Mgddcm> s9_{mgddcm};
  Saved<Opphst> s10_{opphst};
  Saved<Rdpstk> s11_{rdpstk};
  Saved<Rdcycm> s12_{rdcycm};
  Saved<Wwindw> s13_{wwindw};
  Saved<Cmwydl> s14_{cmwydl};
  Saved<Qvzmat> s15_{qvzmat};
  Saved<Addrcm> s16_{addrcm};
  Saved<Thrscm> s17_{thrscm};
  Saved<Paprop> s18_{paprop};
  Saved<Part> s19_{part};
  Saved<Global> s20_{global};
  Saved<Mulbou> s21_{mulbou};
  Saved<Ltclcm> s22_{ltclcm};
  Saved<G1State> s23_{g1state};
  Saved<Fheavy> s24_{fheavy};
  Saved<Parevt> s25_{parevt};
  Saved<Resnuc> s26_{resnuc};
};

// A whole history: every entry is popped and sent on, the history ends when the stacks are
// empty, and each fate lands in its own row of the energy balance.
TEST_F(KaskadLoop, HistoryRunsUntilTheStacksAreEmpty) {
  paprop.ijdisc(13) = 1;
  push(1, 0.3, 1.0, 1);   // proton in the black hole
  push(13, 0.2, 0.5, 4);  // discarded type
  push(8, 5.0, 1e-31, 4); // dead: dropped unscored
  push(3, 0.05, 2.0, 4);  // electron in iron, shower off
  int ierr = -1;
  kaskad(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(qvzstk.npqvza, 0);
  EXPECT_DOUBLE_EQ(sumcou.edpsco(2, 1), (paprop.amdisc(3) + 0.05) * 2.0);
  EXPECT_DOUBLE_EQ(sumcou.edpsco(6, 1), (paprop.amdisc(13) + 0.2) * 0.5);
  EXPECT_DOUBLE_EQ(sumcou.edpsco(5, 1), (paprop.amdisc(1) + 0.3) * 1.0);
  EXPECT_DOUBLE_EQ(edpsco_sum(), sumcou.edpsco(2, 1) + sumcou.edpsco(6, 1) + sumcou.edpsco(5, 1));
}

// Entries that are not transported leave no trace in the tallies.
TEST_F(KaskadLoop, EntriesDroppedUnscored) {
  struct Case {
    const char* what;
    int code;
    double w;
    bool lraddc, ldordc;
    int igroup;
  };
  const int cobalt60 = 60 * 100 + 27 * 100000;
  const Case cases[] = {
      {"weight below 1e-30", 1, 9e-31, false, false, 0},
      {"decay radiation without radioactive decay", 1, 1.0, true, false, 0},
      {"radioactive nucleus without radioactive decay", cobalt60, 1.0, true, false, -1},
      {"dead radioactive nucleus", cobalt60, 1e-31, true, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sumcou = Sumcou{};
    rdcycm.ldordc = c.ldordc;
    const int t = push(c.code, 1.0, c.w, 4);
    qvzstk.lraddc(t) = c.lraddc;
    qvzstk.igroup(t) = c.igroup;
    EXPECT_EQ(kaskad_main_loop(), Kstep::end_history);
    EXPECT_EQ(qvzstk.npqvza, 0);
    EXPECT_EQ(edpsco_sum(), 0.0);
    EXPECT_EQ(kst.ierr, 0);
  }
}

// Products waiting when the stack is nearly full: the first fits, the second ends the history.
TEST_F(KaskadLoop, StackOverflowWhileLoadingEndsHistory) {
  qvzstk.npqvza = 39999;
  kst.npsecn = 2;
  genstk.np = 2;
  for (int i = 1; i <= 2; ++i) {
    genstk.kpart(i) = 13 + i;
    genstk.tki(i) = 0.1;
    genstk.plr(i) = 0.2;
    genstk.wei(i) = 1.0;
    genstk.cxrpol(i) = -2;
  }
  EXPECT_EQ(kaskad_main_loop(), Kstep::end_history);
  EXPECT_EQ(kst.ierr, 4);
  EXPECT_EQ(qvzstk.npqvza, 40000);
  EXPECT_EQ(qvzstk.iloqvz(40000), 14);
}

// A popped electron goes straight to its track set-up as an electromagnetic particle; a hadron
// passes the pop-time work first. Both arrive at the routing with the entry taken off the stack.
TEST_F(KaskadLoop, DispatchByFamily) {
  struct Case {
    int code;
    int lephad;
  };
  const Case cases[] = {{3, 2}, {7, 2}, {8, 1}, {24, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    qvzstk.npqvza = 0;
    const int t = push(c.code, 0.7, 1.0, 4);
    qvzstk.nrgqvz(t) = -4; // no step reduction
    qvzstk.loqvz(t) = 3;
    EXPECT_EQ(kaskad_main_loop(), Kstep::route);
    EXPECT_EQ(kst.ij, c.code);
    EXPECT_EQ(kst.lephad, c.lephad);
    EXPECT_EQ(kst.mreg, 4);
    EXPECT_FALSE(kst.lrhalf);
    EXPECT_EQ(kst.llo, 3);
    EXPECT_EQ(kst.ekin, 0.7);
    EXPECT_EQ(kst.mmat, 11);
    EXPECT_EQ(qvzstk.npqvza, 0);
    EXPECT_EQ(sgtbcm.lkaon0, c.code == 24);
  }
}

// An ion of the fragment table above the momentum limit is stepped as the generic heavy ion;
// below it the heavy-fragment loop takes it, which needs heavy fragments to be retained.
TEST_F(KaskadLoop, FragmentTableIons) {
  int c = 12 * 100 + 6 * 100000; // carbon-12
  dcdion(c);
  ASSERT_LT(c, -6);
  thrscm.liontr = true;
  thrscm.lhvtrn = true;
  thrscm.pthrij(-6) = 0.2;
  const double plimit = fheavy.amnhea(-c) / paprop.am(-6) * thrscm.pthrij(-6);
  ASSERT_GT(plimit, 0.0);

  // Above the limit.
  int t = push(c, 1.0, 1.0, 4);
  qvzstk.pmoqvz(t) = 1.5 * plimit;
  EXPECT_EQ(kaskad_main_loop(), Kstep::route);
  EXPECT_EQ(kst.ij, -2);
  EXPECT_EQ(kst.amuprj, std::abs(paprop.ibarch(-2)));
  EXPECT_EQ(paprop.ibarch(-2), 12);

  // Below the limit, heavy fragments retained: handed to the heavy-fragment loop.
  parevt.lheavy = true;
  qvzstk.npqvza = 0;
  t = push(c, 0.01, 0.25, 4);
  qvzstk.pmoqvz(t) = 0.5 * plimit;
  EXPECT_EQ(kaskad_main_loop(), Kstep::main_loop);
  EXPECT_EQ(qvzstk.npqvza, 0);
  EXPECT_EQ(kst.npsecn, genstk.np);
  EXPECT_EQ(kst.lephad, 1);

  // Below the limit without heavy fragments: the run stops.
  parevt.lheavy = false;
  qvzstk.npqvza = 0;
  t = push(c, 0.01, 0.25, 4);
  qvzstk.pmoqvz(t) = 0.5 * plimit;
  EXPECT_THROW(kaskad_main_loop(), rt::Stop);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find("STOP:KASKAD-ILOQVZ-LHEAVY"), std::string::npos);
  EXPECT_NE(slurp("fort.11").find(" *** \"Heavy\" on stack but no transport activated ***"),
            std::string::npos);
}

// With a light-ion limit below 4He (IONTRANS -3..-5) the light ions up to the limit are stepped
// here, and those beyond it slow down in the heavy-fragment loop like heavier ions: no stop.
TEST_F(KaskadLoop, LightIonsBeyondTheTransportedLimit) {
  thrscm.lhvtrn = true;
  thrscm.liontr = false;
  parevt.lheavy = true;
  for (int limit : {3, 4, 5, 6}) {
    thrscm.khvtrn = limit;
    for (int code = -6; code <= -3; ++code) {
      SCOPED_TRACE(testing::Message() << "limit " << limit << " code " << code);
      qvzstk.npqvza = 0;
      genstk.np = 0;
      push(code, 0.05, 1.0, 4);
      if (-code <= limit) {
        EXPECT_EQ(kaskad_main_loop(), Kstep::route);
        EXPECT_EQ(kst.ij, code);
      } else {
        EXPECT_EQ(kaskad_main_loop(), Kstep::main_loop);
        EXPECT_EQ(kst.ij, code);
        EXPECT_EQ(kst.npsecn, genstk.np);
      }
      EXPECT_EQ(qvzstk.npqvza, 0);
    }
  }
}

// A radioactive nucleus is decayed where it sits: the decay is booked as such, every product
// counts as decay radiation, and the entry leaves the stack.
TEST_F(KaskadLoop, RadioactiveNucleusDecaysAtRest) {
  rdcycm.ldordc = true;
  rdcycm.nxidau = 110; // chain members the start-up leaves room for
  rdcycm.nrpdcy = 3;
  const int cobalt60 = 60 * 100 + 27 * 100000;
  const int t = push(cobalt60, 0.0, 0.5, 4);
  qvzstk.lraddc(t) = true;
  qvzstk.igroup(t) = -(3 * 1000000 + 17);
  qvzstk.tkeqvz(t) = -1.66e8; // minus the half-life
  qvzstk.agestk(t) = 4.0;
  EXPECT_EQ(kaskad_main_loop(), Kstep::main_loop);
  EXPECT_EQ(qvzstk.npqvza, 0);
  EXPECT_EQ(rdcycm.iardcy, 60);
  EXPECT_EQ(rdcycm.izrdcy, 27);
  EXPECT_EQ(rdcycm.mrrdcy, 4);
  EXPECT_TRUE(evtflg.lrdcay);
  EXPECT_FALSE(rdcycm.lrddcy);
  EXPECT_EQ(trackr.ktrack, 0);
  EXPECT_EQ(trackr.iprodc, 2);
  EXPECT_EQ(kst.nrdcys, 0);
  EXPECT_EQ(kst.ageevt, 4.0);
  EXPECT_EQ(kst.npsecn, genstk.np);
  EXPECT_EQ(trackr.wscrng, 0.5);
  EXPECT_EQ(cmtime.tcutof, 1e30);
}

} // namespace
} // namespace voran
