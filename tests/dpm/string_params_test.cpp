// String-package parameters per kind of chain and the decay switches fixed on the first call:
// long-lived hadrons stable, and inside the transport the hadrons it carries left to it.
#include <gtest/gtest.h>

#include "dpm/dpm_init.hpp"
#include "dpm_cards.hpp"
#include "particles/particles.hpp"
#include "photohadron/photohadron_support.hpp"
#include "records/dtchai.hpp"
#include "records/dtflg1.hpp"
#include "records/part.hpp"
#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

class DpmStringParameters : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_cards();
    test::reset_photohadron();
    dt_initjs_reset();
  }
  void TearDown() override {
    test::reset_dpm_cards();
    test::reset_photohadron();
    dt_initjs_reset();
  }
  static int decays(int kf) { return pydat3.mdcy(pycomp(kf), 1); }
};

TEST_F(DpmStringParameters, ModeZeroPutsBackTheValuesBeforeTheFirstCall) {
  const double parj5 = pydat1.parj(5), parj1 = pydat1.parj(1);
  const int mstj12 = pydat1.mstj(12);
  dtfrpa.pdb = 0.3;
  dtfrpa.nmstj = 1;
  dtfrpa.imstj(1) = 12;
  dtfrpa.mstjx(1) = 2;
  dt_initjs(0);
  // The popcorn setting and the override of mstj(12) are undone by the mode itself.
  EXPECT_EQ(pydat1.parj(5), parj5);
  EXPECT_EQ(pydat1.mstj(12), mstj12);
  EXPECT_EQ(pydat1.mstu(4), 4000);
  EXPECT_EQ(pydat1.mstu(22), 50000);
  dt_initjs(1);
  EXPECT_EQ(pydat1.parj(1), 0.085);
  EXPECT_EQ(pydat1.parj(42), 0.86);
  dt_initjs(0);
  EXPECT_EQ(pydat1.parj(1), parj1);
  EXPECT_EQ(pydat1.parj(5), parj5);
}

TEST_F(DpmStringParameters, OverridesFollowTheSignOfTheirParameterNumber) {
  Dtfrpa& f = dtfrpa;
  f.nparj = 3;
  f.iparj(1) = 21;
  f.parjx(1) = 0.5; // mode 1 only
  f.iparj(2) = -42;
  f.parjx(2) = 0.7; // mode 2 with ifrag(2) = 1 only
  f.iparj(3) = 0;
  f.parjx(3) = 9.0; // ignored
  dt_initjs(1);
  EXPECT_EQ(pydat1.parj(21), 0.5);
  EXPECT_EQ(pydat1.parj(42), 0.86);
  dtflg1.ifrag(2) = 1;
  dt_initjs(2);
  EXPECT_EQ(pydat1.parj(21), 0.3);
  EXPECT_EQ(pydat1.parj(42), 0.7);
  dtflg1.ifrag(2) = 2;
  dt_initjs(2);
  EXPECT_EQ(pydat1.parj(42), 1.3);
  EXPECT_EQ(pydat1.parj(6), 0.35);
  for (int k = 1; k <= 200; ++k) EXPECT_NE(pydat1.parj(k), 9.0) << k;
}

// The parameters a mode sets are the same whatever the calls before it: after every other mode
// and a fused-chain hand-over (which sets parj(41) and parj(42) itself) as on a first call.  A
// fragmentation in one history then does not depend on the events of earlier histories.
TEST_F(DpmStringParameters, AModeSetsTheSameParametersWhateverCameBefore) {
  struct Case {
    int mode, ifrag2;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {2, 2}, {2, 3}};
  for (const Case& c : cases) {
    test::reset_photohadron();
    dt_initjs_reset();
    dtflg1.ifrag(2) = c.ifrag2;
    dt_initjs(c.mode);
    const auto first = pydat1.parj;
    test::reset_photohadron();
    dt_initjs_reset();
    for (const Case& o : cases) {
      dtflg1.ifrag(2) = o.ifrag2;
      dt_initjs(o.mode);
      pydat1.parj(41) = 0.15;
      pydat1.parj(42) = 1.3;
    }
    dtflg1.ifrag(2) = c.ifrag2;
    dt_initjs(c.mode);
    for (int k = 1; k <= 200; ++k)
      EXPECT_EQ(pydat1.parj(k), first(k))
          << "mode " << c.mode << ", ifrag(2) " << c.ifrag2 << ", parj(" << k << ")";
  }
}

// The flavour weights that the string breaks use are derived from the parameters of the mode in
// force, whatever mode fragmented first in the run: after breaks in every other mode they are
// those derived on a first call.  A run continued from a seed file, whose first fragmentation
// can be of another mode than the whole run's, then draws the same breaks.
TEST_F(DpmStringParameters, TheFlavourWeightsAreThoseOfTheModeInForce) {
  struct Case {
    int mode, ifrag2;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {2, 2}};
  const auto string_break = [] {
    int kfl3 = 0, kf = 0;
    pykfdi(2, 0, kfl3, kf); // builds the weights when they are due
  };
  for (const Case& c : cases) {
    test::reset_photohadron();
    dt_initjs_reset();
    dtflg1.ifrag(2) = c.ifrag2;
    dt_initjs(c.mode);
    ASSERT_GE(pydat1.mstj(12), 1); // the weights are in use
    string_break();
    const auto first = pydat2.parf;
    test::reset_photohadron();
    dt_initjs_reset();
    for (const Case& o : cases) {
      dtflg1.ifrag(2) = o.ifrag2;
      dt_initjs(o.mode);
      string_break();
    }
    dtflg1.ifrag(2) = c.ifrag2;
    dt_initjs(c.mode);
    string_break();
    // 131..187: diquark, popcorn-quark and SU(6) weights (the popcorn pair in progress, 193
    // and 194, is the break's own).
    for (int k = 131; k <= 187; ++k)
      EXPECT_EQ(pydat2.parf(k), first(k))
          << "mode " << c.mode << ", ifrag(2) " << c.ifrag2 << ", parf(" << k << ")";
  }
}

TEST_F(DpmStringParameters, FirstModeOneAndModeTwoCallsAnnounceTheirSetOnce) {
  const auto lines = test::dpm_printed([] {
    dt_initjs(1);
    dt_initjs(1);
    dtflg1.ifrag(2) = 2;
    dt_initjs(2); // the second set: no message
    dtflg1.ifrag(2) = 1;
    dt_initjs(2);
    dt_initjs(2);
  });
  int wintor = 0, dromel = 0;
  for (const auto& l : lines) {
    wintor += l == " DT_INITJS: KELSET-parameter for WINTOR";
    dromel += l == " DT_INITJS: KELSET-parameter for DROMEL";
  }
  EXPECT_EQ(wintor, 1);
  EXPECT_EQ(dromel, 1);
}

TEST_F(DpmStringParameters, TheNeutralSigmaIsStableUnlessAskedToDecay) {
  for (int isig0 : {0, 1}) {
    test::reset_photohadron();
    dt_initjs_reset();
    const int before = decays(3212);
    dtfrpa.isig0 = isig0;
    dt_initjs(0);
    EXPECT_EQ(decays(3212), isig0 == 0 ? 0 : before) << isig0;
    EXPECT_EQ(decays(-3212), isig0 == 0 ? 0 : decays(-3212)) << isig0;
    for (int kf : {310, 111, 3122, -3312, 3334, 411, -431, 4122, -4132})
      EXPECT_EQ(decays(kf), 0) << kf;
  }
}

TEST_F(DpmStringParameters, InsideTheTransportItsHadronsAreLeftToIt) {
  derive_particle_properties();
  dtflg1.itrspt = 1;
  // Resonances the transport does not carry, held stable before: they decay afterwards.
  for (int kf : {113, 2224, 313}) pydat3.mdcy(pycomp(kf), 1) = 0;
  dt_initjs(0);
  int carried = 0;
  for (int i = 1; i <= 450; ++i) {
    if (part.kptoip(i) == 0) continue;
    const int kc = pycomp(mpdgha(i));
    if (kc <= 0) continue;
    ++carried;
    EXPECT_EQ(pydat3.mdcy(kc, 1), 0) << mpdgha(i);
  }
  EXPECT_GT(carried, 20); // nucleons, pions, kaons, hyperons at least
  for (int kf : {113, 2224, 313}) EXPECT_EQ(decays(kf), 1) << kf;
}

TEST_F(DpmStringParameters, OutsideTheTransportOnlyTheStableListApplies) {
  const int pion = decays(211);
  dtflg1.itrspt = 0;
  dt_initjs(0);
  EXPECT_EQ(decays(211), pion);
  EXPECT_EQ(decays(111), 0);
}

} // namespace
} // namespace voran
