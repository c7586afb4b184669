#include "emshower/shower_transport.hpp"

#include <gtest/gtest.h>

#include "input/checks_support.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/cmtime.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/scoring_recorder.hpp"

namespace voran {
namespace {

class ShowerTransport : public ::testing::Test {
protected:
  void SetUp() override {
    reset_particle_tables();
    derive_particle_properties();
    sumcou = Sumcou{};
    test::clear_scoring_calls();
    // Density factors 1 of every region; photons, electrons and positrons are ended by the time
    // limit before a step.
    addrcm.krfbgn = 2 * 4100000L;
    for (int k = 1; k <= 20; ++k) blnkcm.dset(4100000L + k, 1.0);
    cmtime.tcutof = 0;
  }
  void TearDown() override { reset_particle_tables(); }
  test::Saved<Sumcou> saved_sc_{sumcou};
  test::Saved<Trackr> saved_tr_{trackr};
  test::Saved<Rdcycm> saved_rd_{rdcycm};
  test::Saved<Qvzstk> saved_q_{qvzstk};
  test::Saved<Wydstk> saved_w_{wydstk};
  test::Saved<Wydswt> saved_ws_{wydswt};
  test::Saved<KaswydState> saved_k_{kaswyd_state};
  test::Saved<Addrcm> saved_a_{addrcm};
  test::Saved<Cmtime> saved_c_{cmtime};
};

// Electrons and positrons popped at or beyond the time limit end before any step: their kinetic
// energy (a positron's with the annihilation energy) goes to the out-of-time row of the balance
// and nothing is deposited.
TEST_F(ShowerTransport, ChargedParticlesPastTheTimeLimitEndBeforeAnyStep) {
  struct Case {
    int ij;
    double ekin, wee, age;
    int mreg, iprodc;
  };
  const Case cases[] = {
      {3, 1.5, 0.5, 0, -5, 1},    // electron at the limit, region passed negated
      {4, 0.05, 2.0, 1e-9, 7, 1}, // slow positron beyond it: its annihilation energy counts
      {3, 10.0, 1e-3, 0, 3, 2},   // electron of decay radiation
      {4, 0.0, 1.0, 0, 2, 2},     // positron at rest
  };
  double total[3] = {0, 0, 0};
  for (const Case& c : cases) {
    rdcycm.lrddcy = c.iprodc == 2; // the radiation kind comes with the particle
    const double m = paprop.am(c.ij);
    kaswyd(c.ij, c.ekin + m, c.ekin, 1.0, 2.0, 3.0, 0, 0, 1, c.wee, c.age, c.mreg, 0, 2);
    const double amount = (c.ekin + paprop.amdisc(c.ij)) * c.wee;
    total[c.iprodc] += amount;
    EXPECT_NEAR(sumcou.edpsco(9, 1), total[1], 1e-15) << c.ij;
    EXPECT_NEAR(sumcou.edpsco(9, 2), total[2], 1e-15) << c.ij;
    EXPECT_EQ(wydstk.npwyd, 0);
    EXPECT_TRUE(test::scoring_calls().empty()) << c.ij;
  }
  // A positron at rest still gives its annihilation energy.
  EXPECT_GT(paprop.amdisc(4), 0.0);
  // Nothing else of the balance moves.
  for (int row = 1; row <= 11; ++row) {
    if (row == 9) continue;
    EXPECT_EQ(sumcou.edpsco(row, 1) + sumcou.edpsco(row, 2), 0.0) << row;
  }
}

// The shower yields to the main loop while the main stack is nearly full: below 33,310 entries it
// runs at once, above that it waits until 50 entries with 3,333 free main entries, or 66.
TEST_F(ShowerTransport, ParksWhileTheMainStackIsNearlyFull) {
  struct Case {
    int npqvza; // main-stack level
    int parked; // shower entries already parked
    bool runs;  // the shower is transported by this call
  };
  const Case cases[] = {
      {33309, 0, true},   {33310, 0, false},  {36667, 49, true},
      {36667, 48, false}, {36668, 49, false}, {36668, 65, true},
  };
  for (const Case& c : cases) {
    qvzstk.npqvza = c.npqvza;
    wydstk.npwyd = c.parked;
    for (int k = 1; k <= c.parked; ++k) {
      wydstk.ichwyd(k) = 0;
      wydstk.etwyd(k) = 1;
      wydstk.wtwyd(k) = 1;
      wydstk.lrdwyd(k) = false;
      wydstk.irwyd(k) = 1;
    }
    kaswyd_state = {c.parked > 0, c.parked};
    rdcycm.lrddcy = false;
    kaswyd(7, 0.01, 0.01, 0, 0, 0, 0, 0, 1, 1.0, 0.0, 1, 0, 1);
    EXPECT_EQ(wydstk.npwyd, c.runs ? 0 : c.parked + 1) << c.npqvza << " " << c.parked;
    EXPECT_EQ(kaswyd_state.lwydst, !c.runs);
    EXPECT_EQ(kaswyd_state.npelst, wydstk.npwyd);
  }
}

// A parked entry goes back to the empty main stack as an ordinary particle, and re-enters the
// shower through kaswyd with the stack one entry lower than at the last return.
TEST_F(ShowerTransport, ParkedEntryReturnsThroughTheMainStack) {
  wydswt.lwydon = true;
  for (int ij : {3, 4, 7}) {
    qvzstk.npqvza = 33310;
    wydstk.npwyd = 0;
    kaswyd_state = {};
    const double m = paprop.am(ij);
    trackr.ispusr(3) = 17;
    kaswyd(ij, 0.25 + m, 0.2, 1, 2, 3, 0.6, 0, 0.8, 0.7, 1e-9, 4, 0, 5);
    ASSERT_EQ(wydstk.npwyd, 1);
    ASSERT_TRUE(kaswyd_state.lwydst);
    qvzstk.npqvza = 0;
    em2fls();
    ASSERT_EQ(qvzstk.npqvza, 1);
    EXPECT_EQ(wydstk.npwyd, 0);
    EXPECT_EQ(qvzstk.iloqvz(1), ij);
    EXPECT_NEAR(qvzstk.tkeqvz(1), 0.25, 1e-12);
    EXPECT_EQ(qvzstk.aknshr(1), -2.0);
    EXPECT_EQ(qvzstk.nrgqvz(1), 4);
    EXPECT_EQ(qvzstk.wtqvz(1), 0.7);
    EXPECT_EQ(qvzstk.txqvz(1), 0.6);
    EXPECT_EQ(qvzstk.agestk(1), 1e-9);
    EXPECT_EQ(qvzstk.ispark(3, 1), 17);
    EXPECT_EQ(qvzstk.loqvz(1), 5);
    // Back in: the consistency check accepts the lowered stack and the shower runs.
    qvzstk.npqvza = 0;
    kaswyd(ij, 0.25 + m, 0.2, 1, 2, 3, 0.6, 0, 0.8, 0.7, 1e-9, 4, 0, 5);
    EXPECT_EQ(wydstk.npwyd, 0);
    EXPECT_FALSE(kaswyd_state.lwydst);
  }
  // Nothing to move: empty shower stack, or the shower package off.
  qvzstk.npqvza = 0;
  em2fls();
  EXPECT_EQ(qvzstk.npqvza, 0);
  wydstk.npwyd = 1;
  wydswt.lwydon = false;
  em2fls();
  EXPECT_EQ(qvzstk.npqvza, 0);
  EXPECT_EQ(wydstk.npwyd, 1);
}

// Discarded types are not transported: their energy (kinetic, or total plus one electron mass for
// a positron) goes to the tally of discarded particles of their radiation kind.
TEST_F(ShowerTransport, DiscardedTypesGoToTheDiscardTally) {
  paprop.ijdisc(4) = 1;
  paprop.ijdisc(7) = 1;
  rdcycm.lrddcy = true;
  kaswyd(7, 0.3, 0.3, 0, 0, 0, 0, 0, 1, 2.0, 0.0, 1, 0, 1);
  EXPECT_NEAR(sumcou.edpsco(6, 2), 0.6, 1e-15);
  rdcycm.lrddcy = false;
  kaswyd(4, 0.3, 0.3, 0, 0, 0, 0, 0, 1, 1.0, 0.0, 1, 0, 1);
  EXPECT_NEAR(sumcou.edpsco(6, 1), 0.3 + 0.00051099906, 1e-15);
  EXPECT_EQ(wydstk.npwyd, 0);
  EXPECT_EQ(sumcou.edpsco(2, 1) + sumcou.edpsco(2, 2), 0.0);
}

// Wrong particle codes and a stack changed behind the shower's back stop the run.
TEST_F(ShowerTransport, InconsistentCallsStop) {
  auto status = [](auto&& call) {
    try {
      call();
    } catch (const rt::Stop& s) { return s.status; }
    return -1;
  };
  EXPECT_EQ(status([] { kaswyd(8, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1); }), rt::kExitError);
  EXPECT_NE(test::drain(iounit::lunout).find("Stopped in Kaswyd with IJ =  8"), std::string::npos);
  wydstk.npwyd = 3;
  kaswyd_state = {false, 0};
  EXPECT_EQ(status([] { kaswyd(7, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1); }), rt::kExitError);
  // A full shower stack is not overrun.
  wydstk.npwyd = 100;
  kaswyd_state = {false, 100};
  EXPECT_EQ(status([] { kaswyd(7, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1); }), rt::kExitError);
  EXPECT_EQ(wydstk.npwyd, 100);
}

} // namespace
} // namespace voran
