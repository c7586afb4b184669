// The per-region score table: which SCORE slots take which deposits, stars and charges.
#include "scoring/gensco.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/scexfl.hpp"
#include "records/trackr.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// Three regions; region 2 is of a material of density 2, region 3 of one without density.
// The table lies at a pool word of its own, with room for all twelve slots.
class ScoreTable : public test::TempDirTest {
protected:
  static constexpr long kBase = 400000;
  static constexpr int kRegions = 3;
  void SetUp() override {
    TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    qvzmat.nregs = kRegions;
    qvzmat.medqvz(2, 1) = 5;
    qvzmat.rho(5) = 2.0;
    qvzmat.medqvz(3, 1) = 6;
    qvzmat.rho(6) = 0.0;
    scexfl.icmbgn = kBase;
    trackr = Trackr{};
    trackr.iprodc = 1;
    trackr.wscrng = 0.5;
    for (int s = 1; s <= 12; ++s) paprop.iscore(s) = 0;
    clear();
  }
  void TearDown() override {
    clear();
    reset_particle_tables();
    TempDirTest::TearDown();
  }
  static void clear() {
    for (long k = 1; k <= 12L * kRegions; ++k) blnkcm.dset(kBase + k, 0);
  }
  static double value(int slot, int mreg) {
    return blnkcm.dget(kBase + (slot - 1L) * kRegions + mreg);
  }
  static void slots(std::initializer_list<int> codes) {
    int s = 1;
    for (int c : codes) paprop.iscore(s++) = c;
  }
  test::Saved<Paprop> p_{paprop};
  test::Saved<Qvzmat> q_{qvzmat};
  test::Saved<Scexfl> x_{scexfl};
  test::Saved<Trackr> t_{trackr};
  test::Saved<Rdcycm> r_{rdcycm};
};

TEST_F(ScoreTable, DepositsReachTheEnergySlotsTheirCodeBelongsTo) {
  slots({208, 211, 229, 228});
  gensco(211, 0.3, true, 2, 0, 3); // electromagnetic: every energy slot
  gensco(208, 0.1, true, 2, 0, 3); // not to EM-ENRGY
  gensco(231, 5.0, true, 2, 0, 3); // a momentum component: nowhere
  EXPECT_DOUBLE_EQ(value(1, 2), 0.4);
  EXPECT_DOUBLE_EQ(value(2, 2), 0.3);
  EXPECT_DOUBLE_EQ(value(3, 2), 0.8); // divided by the particle weight 0.5
  EXPECT_DOUBLE_EQ(value(4, 2), 0.2); // divided by the density 2
  // Without density the dose slot takes the deposit undivided.
  gensco(208, 0.1, true, 3, 0, 3);
  EXPECT_DOUBLE_EQ(value(4, 3), 0.1);
  EXPECT_DOUBLE_EQ(value(1, 1) + value(2, 1) + value(3, 1) + value(4, 1), 0.0);
}

// Slots that take deposits whole, in any position, and the same table after its slots were
// changed between two deposits: each deposit reaches the slots of the SCORE codes of its call.
TEST_F(ScoreTable, DepositsFollowTheSlotsOfEachCall) {
  struct Case {
    std::initializer_list<int> codes;
    double em[4], hadronic[4]; // slots 1..4 of region 1 after 0.3 of EM and 0.1 of energy
  };
  const Case cases[] = {
      {{208, 0, 0, 0}, {0.4, 0, 0, 0}, {0.1, 0, 0, 0}},
      {{0, 211, 0, 208}, {0, 0.3, 0, 0.4}, {0, 0, 0, 0.1}},
      {{1, 211, 211, 8}, {0, 0.3, 0.3, 0}, {0, 0, 0, 0}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {{208, 229, 0, 211}, {0.4, 0.8, 0, 0.3}, {0.1, 0.2, 0, 0}},
  };
  for (const Case& c : cases) {
    clear();
    slots(c.codes);
    gensco(211, 0.3, true, 1, 0, 3);
    gensco(208, 0.1, true, 1, 0, 3);
    for (int s = 1; s <= 4; ++s) EXPECT_DOUBLE_EQ(value(s, 1), c.em[s - 1]) << "slot " << s;
    clear();
    gensco(208, 0.1, true, 1, 0, 3);
    for (int s = 1; s <= 4; ++s)
      EXPECT_DOUBLE_EQ(value(s, 1), c.hadronic[s - 1]) << "slot " << s << " of 208 alone";
    EXPECT_EQ(value(1, 2) + value(2, 2) + value(3, 2) + value(4, 2), 0.0);
  }
}

TEST_F(ScoreTable, OnlyTheFirstFourSlotsAccumulate) {
  slots({0, 211, 0, 0, 208});
  gensco(208, 1.0, true, 1, 0, 1);
  gensco(1, 1.0, false, 1, 0, 1);
  for (int s = 1; s <= 12; ++s) EXPECT_EQ(value(s, 1), 0.0) << "slot " << s;
}

TEST_F(ScoreTable, StarsOfLowEnergyNeutronsCountOnlyAsFissionsAndNeutronBalance) {
  slots({201, 210, 219, 222});
  trackr.wninou = -0.25;
  // A primary proton star that is not a fission.
  gensco(1, 2.0, false, 1, 0, 1);
  EXPECT_EQ(value(1, 1), 2.0);
  EXPECT_EQ(value(2, 1), 2.0);
  EXPECT_EQ(value(3, 1), 0.0);
  EXPECT_EQ(value(4, 1), -0.25);
  // A secondary: not a beam particle.
  gensco(1, 2.0, false, 2, 0, 2);
  EXPECT_EQ(value(1, 2), 2.0);
  EXPECT_EQ(value(2, 2), 0.0);
  // A fission of a group neutron: not a star of ALL-PART.
  trackr.ktrack = 40;
  trackr.lfsssc = true;
  gensco(8, 3.0, false, 3, 0, 1);
  EXPECT_EQ(value(1, 3), 0.0);
  EXPECT_EQ(value(2, 3), 0.0);
  EXPECT_EQ(value(3, 3), 3.0);
  EXPECT_EQ(value(4, 3), -0.25);
}

TEST_F(ScoreTable, StarSlotsByParticleFamily) {
  struct Case {
    int ksc, ij;
    bool counted;
  };
  const Case cases[] = {
      {13, 13, true},   {13, 14, false},  {-6, -6, false},  {202, 14, true},  {202, 8, false},
      {203, 8, true},   {204, 14, true},  {204, 13, false}, {205, 1, true},   {206, 8, true},
      {207, 14, true},  {207, 15, false}, {209, 13, true},  {212, 11, true},  {213, 4, true},
      {214, 9, true},   {215, 12, true},  {215, 15, true},  {215, 17, false}, {216, 17, true},
      {216, 13, false}, {217, 16, true},  {218, 14, true},  {218, 8, false},  {223, 8, true},
      {223, 14, false}, {224, 25, true},  {224, 15, false}, {220, 1, false},  {221, 1, false},
  };
  for (const Case& c : cases) {
    clear();
    slots({c.ksc});
    gensco(c.ij, 1.0, false, 1, 0, 2);
    EXPECT_EQ(value(1, 1), c.counted ? 1.0 : 0.0) << c.ksc << " star of " << c.ij;
  }
  // The high- and low-energy fission slots split fissions by the kind of the neutron.
  trackr.lfsssc = true;
  slots({220, 221});
  gensco(8, 1.0, false, 1, 0, 2);
  trackr.ktrack = 7;
  gensco(8, 1.0, false, 2, 0, 2);
  EXPECT_EQ((std::vector{value(1, 1), value(2, 1), value(1, 2), value(2, 2)}),
            (std::vector{1.0, 0.0, 0.0, 1.0}));
}

TEST_F(ScoreTable, NetChargeTakesOnlyChargeDeposits) {
  slots({242, 208});
  gensco(14, -1.5, false, 2, -5, 1);
  gensco(14, 1.0, false, 2, 0, 1); // a star
  gensco(208, 1.0, true, 2, 0, 1); // a deposit
  EXPECT_EQ(value(1, 2), -1.5);
  EXPECT_EQ(value(2, 2), 1.0);
}

// The table holds the prompt radiation: the deposits, stars and charges of radioactive-decay
// radiation stay out of every slot, as they stay out of a mesh without a cooling time.
TEST_F(ScoreTable, DecayRadiationStaysOutOfTheTable) {
  slots({208, 211, 201, 242});
  for (const bool decay : {true, false}) {
    rdcycm.lrddcy = decay;
    gensco(211, 0.25, true, 2, 0, 2);  // a deposit of the shower
    gensco(208, 0.5, true, 2, 0, 2);   // of a charged hadron
    gensco(14, 1.0, false, 2, 0, 2);   // a star
    gensco(14, -1.0, false, 2, -5, 2); // a charge
  }
  EXPECT_EQ((std::vector{value(1, 2), value(2, 2), value(3, 2), value(4, 2)}),
            (std::vector{0.75, 0.25, 1.0, -1.0}));
}

TEST_F(ScoreTable, CharmSlotsReportEveryStarAndScoreNothing) {
  slots({227, 225});
  gensco(1, 1.0, false, 1, 0, 1);
  gensco(1, 1.0, false, 1, 0, 1);
  EXPECT_EQ(value(1, 1) + value(2, 1), 0.0);
  const std::string out = test::drain(iounit::lunout), err = test::drain(iounit::lunerr);
  // List-directed lines: a leading blank before the text's own.
  const std::string pair = "  *** Unknown scoring type  227  ***\n"
                           "  *** Unknown scoring type  225  ***\n";
  EXPECT_EQ(out, pair + pair);
  EXPECT_EQ(err, pair + pair);
}

} // namespace
} // namespace voran
