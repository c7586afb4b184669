// Scoring into binnings: which binnings take an event (quantity, particle, time cut, decay
// mode) and what they add (calibration, density, damage, equivalence weights, residual-nucleus
// weight), and the storage kinds of the cells.
#include <cmath>
#include <vector>

#include "records/paprop.hpp"
#include "records/rtdfcm.hpp"
#include "runtime/io.hpp"
#include "scoring/auxiliary_weights.hpp"
#include "scoring/binning_scoring_support.hpp"
#include "scoring/dose_coefficients.hpp"

namespace voran {
namespace {

using test::drain;
using test::MeshScoringTest;

class BinningSelection : public MeshScoringTest {
protected:
  // A point binning of quantity q over 0..3 x 0..1 x 0..1 with 3 x 1 x 1 cells.
  static void box(int q, int type = 0, const std::string& name = "BOX") {
    usr({double(type), double(q), 11, 3, 1, 1}, name);
    usr({0, 0, 0, 3, 1, 1}, "&");
  }
};

TEST_F(BinningSelection, ElectromagneticAndOtherDepositsReachTheirQuantities) {
  box(211, 0, "EM");    // 1 EM-ENRGY
  box(241, 0, "DOSEM"); // 2 DOSE-EM
  box(208, 0, "EN");    // 3 ENERGY
  box(228, 0, "DOSE");  // 4 DOSE
  box(201, 0, "ALL");   // 5 a particle quantity: never a deposit
  layout();
  deposit(211, {0.5, 0.5, 0.5}, 1.0);
  EXPECT_EQ(cell(1, 0), 1.0);
  EXPECT_EQ(cell(2, 0), 0.5) << "per gram: density 2";
  EXPECT_EQ(cell(3, 0), 1.0);
  EXPECT_EQ(cell(4, 0), 0.5);
  deposit(208, {1.5, 0.5, 0.5}, 4.0);
  EXPECT_EQ(cell(1, 1), 0.0);
  EXPECT_EQ(cell(2, 1), 0.0);
  EXPECT_EQ(cell(3, 1), 4.0);
  EXPECT_EQ(cell(4, 1), 2.0);
  EXPECT_EQ(total(5), 0.0);
  EXPECT_EQ(scohlp.iscrng + scohlp.jscrng, 0);
}

// The binnings a deposit reaches are found again after each change of the binnings: a
// quantity switched before the set-up of the next run, and a binning added by its card.
TEST_F(BinningSelection, DepositsFollowTheBinningsOfTheRun) {
  // An electromagnetic and a general energy deposit in the cell of x.
  const auto both = [](double x) {
    deposit(211, {x, 0.5, 0.5}, 2.0);
    deposit(208, {x, 0.5, 0.5}, 3.0);
  };
  box(201, 0, "ALL");
  layout();
  both(0.5);
  EXPECT_EQ(total(1), 0.0) << "a particle quantity takes no deposit";
  usrbn.idusbn(1) = 211;
  layout();
  both(0.5);
  EXPECT_EQ(cell(1, 0), 2.0) << "switched to EM-ENRGY: the electromagnetic deposit only";
  box(208, 0, "EN");
  layout();
  both(1.5);
  EXPECT_EQ(cell(1, 1), 2.0);
  EXPECT_EQ(cell(2, 1), 5.0) << "the added ENERGY binning takes both";
  usrbn.idusbn(2) = 241;
  layout();
  both(2.5);
  EXPECT_EQ(cell(2, 2), 1.0) << "switched to DOSE-EM: the electromagnetic deposit per gram";
}

TEST_F(BinningSelection, DoseInARegionWithoutDensityAddsZero) {
  box(228);
  layout();
  deposit(208, {0.5, 0.5, 0.5}, 1.0, 25);
  EXPECT_EQ(cell(1, 0), 0.0);
}

TEST_F(BinningSelection, CalibrationScalesEnergyButNotDamageQuantities) {
  box(208, 0, "EN");
  box(238, 0, "NIEL");
  tcq({2, 0, 0, 1, 2, 1}, "CALIBRAT");
  layout();
  trackr.wscrng = 0.5;
  trackr.tkniel = 0.3;
  deposit(208, {0.5, 0.5, 0.5}, 1.0);
  EXPECT_EQ(cell(1, 0), 2.0);
  EXPECT_DOUBLE_EQ(cell(2, 0), 0.15) << "weight x non-ionising loss, not calibrated";
  trackr.tkniel = 0.0;
  deposit(208, {0.5, 0.5, 0.5}, 1.0);
  EXPECT_DOUBLE_EQ(cell(2, 0), 0.15) << "no non-ionising loss: skipped";
}

TEST_F(BinningSelection, TheTimeCutExcludesAnAgeEqualToIt) {
  box(208);
  tcq({1e-9, 0, 0, 1, 0, 0});
  layout();
  trackr.atrack = 1e-9;
  deposit(208, {0.5, 0.5, 0.5}, 1.0);
  EXPECT_EQ(cell(1, 0), 0.0);
  trackr.atrack = std::nextafter(1e-9, 0.0);
  deposit(208, {0.5, 0.5, 0.5}, 1.0);
  EXPECT_EQ(cell(1, 0), 1.0);
}

TEST_F(BinningSelection, TrackLengthsReachParticlesAndGeneralisedParticles) {
  const int quantities[] = {-2, 201, 202, 203, 8, 237, 210};
  for (int q : quantities) box(q, 10);
  layout();
  track({{0.5, 0.5, 0.5}, {1.0, 0.5, 0.5}}); // 0.5 cm in cell 0
  struct Case {
    int ij;
    double ekin;
    int llo;
    std::vector<bool> scored; // in the order of `quantities`
  };
  const Case cases[] = {
      {-7, 0.1, 2, {true, true, true, false, false, true, false}},   // heavy ion
      {8, 0.019, 2, {false, true, false, true, true, false, false}}, // slow neutron
      {8, 0.021, 2, {false, true, false, true, true, true, false}},
      {13, 0.019, 1, {false, true, true, false, false, true, true}}, // pion, a primary
  };
  for (const Case& c : cases) {
    for (int nb = 1; nb <= 7; ++nb) blnkcm.dset(usrbn.kbusbn(nb), 0.0);
    segment(c.ij, c.ekin, c.llo);
    for (int nb = 1; nb <= 7; ++nb)
      EXPECT_EQ(cell(nb, 0), c.scored[nb - 1] ? 0.5 : 0.0)
          << "particle " << c.ij << " energy " << c.ekin << " quantity " << quantities[nb - 1];
  }
}

TEST_F(BinningSelection, TrackLengthBinningsTakeNoDepositsAndDepositBinningsNoTracks) {
  box(208, 10, "EN10"); // energy, spread along the track
  box(201, 10, "TRK");  // track length
  layout();
  track({{0.5, 0.5, 0.5}, {1.5, 0.5, 0.5}}, {0.8});
  usrsco(208, 1.0, 0.5, 0.5, 3, 0.8, 131, 2, 0.8);
  EXPECT_DOUBLE_EQ(total(1), 0.8);
  EXPECT_EQ(total(2), 0.0);
  segment(1);
  EXPECT_DOUBLE_EQ(total(1), 0.8);
  EXPECT_DOUBLE_EQ(total(2), 1.0);
}

TEST_F(BinningSelection, DoseEquivalentUsesTheCoefficientOfEachBinningsSet) {
  box(240, 10, "DEQ1");
  box(240, 10, "DEQ2");
  layout();
  usrch.dequsb(1) = "AMB74";
  usrch.dequsb(2) = "EAP74";
  track({{0.5, 0.5, 0.5}, {1.0, 0.5, 0.5}});
  segment(8, 0.5);
  double want[2];
  for (int nb = 1; nb <= 2; ++nb) {
    scohlp.iscrng = 2;
    scohlp.jscrng = nb;
    int llo = 2;
    want[nb - 1] = 0.5 * deq99c(8, -0.5, llo);
  }
  scohlp = Scohlp{};
  ASSERT_GT(want[0], 0);
  ASSERT_NE(want[0], want[1]);
  EXPECT_DOUBLE_EQ(cell(1, 0), want[0]);
  EXPECT_DOUBLE_EQ(cell(2, 0), want[1]);
  EXPECT_EQ(uscsav.dsqcsd, "EAP74") << "the last set evaluated is remembered";
}

TEST_F(BinningSelection, ActivityTakesTheWeightOfTheStoredNucleus) {
  box(234);
  layout();
  usrbn.kdcyub(1) = 1;
  rdcycm.lrddcy = true;
  rdcycm.werdcy(1) = 0.5;
  rsnccm.nprsdl = 1;
  rsnccm.wersdl(1) = 3.0;
  usract(1, 0.5, 0.5, 0.5, 3, 2.0, 999999, 2, 0.0);
  EXPECT_DOUBLE_EQ(cell(1, 0), 3.0 * 0.5) << "nucleus weight x decay-time weight";
  EXPECT_EQ(rsnccm.iprsdl, 1);
  rsnccm.nprsdl = 2;
  const auto o = test::run([] { usract(1, 0.5, 0.5, 0.5, 3, 2.0, 999999, 2, 0.0); });
  EXPECT_TRUE(o.stopped && o.status != 0);
  EXPECT_EQ(drain(11), test::abort_lines("USRACT", "LRDDCY && NPRSDL > 1"));
}

TEST_F(BinningSelection, DisplacementsPerAtomAndActivityPerMass) {
  box(239, 0, "DPA");
  box(235, 0, "ACTOMASS");
  layout();
  qvzmat.dmgene(kDense) = 4e-8;
  qvzmat.aocmbm(kDense) = 0.08;
  trackr.wscrng = 2;
  trackr.tkedpa = 1e-3;
  deposit(208, {0.5, 0.5, 0.5}, 1.0);
  EXPECT_DOUBLE_EQ(cell(1, 0), 1e-3 * 2 * 0.8 * 0.5 / 4e-8 / 0.08e24);
  usrbn.kdcyub(2) = 1;
  rdcycm.lrddcy = true;
  rdcycm.werdcy(1) = 1;
  rsnccm.nprsdl = 1;
  rsnccm.wersdl(1) = 3.0;
  usract(1, 0.5, 0.5, 0.5, 3, 3.0, 999999, 2, 0.0);
  EXPECT_DOUBLE_EQ(cell(2, 0), 1.5) << "per gram of a material of density 2";
}

TEST_F(BinningSelection, NetChargeBinningsTakeOnlyCharges) {
  box(242, 0, "CHRG");
  box(208, 0, "EN");
  layout();
  usrchr(1, 0.5, 0.5, 0.5, 3, -1.0, 4030, 2, 0.1);
  EXPECT_EQ(cell(1, 0), -1.0);
  EXPECT_EQ(total(2), 0.0);
}

TEST_F(BinningSelection, PointIndicesAtTheUpperLimitUseTheLastBin) {
  box(208);
  usr({0, 208, 11, 1, 1, 1}, "UNIT");
  usr({0, 0, 0, 3, 1, 1}, "&");
  layout();
  deposit(208, {0.0, 0.5, 0.5}, 1.0);
  EXPECT_EQ(cell(1, 0), 1.0) << "x = xlow is in the first bin";
  deposit(208, {3.0, 0.5, 0.5}, 1.0);
  EXPECT_EQ(total(1), 1.0) << "x = xhigh is outside";
  // Rounding puts the largest x below 1 one bin beyond the last of 0..1 in thirds.
  deposit(208, {std::nextafter(1.0, 0.0), 0.5, 0.5}, 1.0);
  EXPECT_EQ(cell(2, 2), 1.0);
  EXPECT_EQ(drain(15), "  Usrsco: ix, nx, x 3 3 0.9999999999999999\n");
}

// Birks quenching: a point deposit with the stopping power its caller code implies, a step
// shared by length with one factor from its mean stopping power, a step shared by deposit with
// a factor per piece. Region 3 is of density 2; kB = 10 g/(GeV cm2).
TEST_F(BinningSelection, QuenchedDepositsAtPointsAndAlongTheTrack) {
  box(208, 0, "POINT");
  box(208, 10, "ALONG");
  tcq({0, 0.01, 0, 1, 2, 1});
  layout();
  ASSERT_EQ(usrbn.bkusbn(1), 10.0);
  usrsco(208, 0.5, 0.5, 0.5, 3, 1.0, 403, 2, 1.0); // fixed stopping power 100 GeV cm2/g
  EXPECT_DOUBLE_EQ(cell(1, 0), 1.0 / 1001);
  EXPECT_DOUBLE_EQ(cell(2, 0), 1.0 / 1001) << "no track: scored at the point";
  // 2 GeV over 2 cm: 1 GeV/cm, 0.5 GeV cm2/g.
  track({{0.5, 0.5, 0.5}, {1.5, 0.5, 0.5}, {2.5, 0.5, 0.5}}, {2.0});
  usrsco(208, 1.5, 0.5, 0.5, 3, 2.0, 131, 2, 2.0);
  EXPECT_DOUBLE_EQ(total(2) - 1.0 / 1001, 2.0 / 6);
  // Pieces of 1 cm with 0.5 and 1.5 GeV: 0.25 and 0.75 GeV cm2/g.
  const double before = total(2);
  track({{0.5, 0.5, 0.5}, {1.5, 0.5, 0.5}, {2.5, 0.5, 0.5}}, {0.5, 1.5});
  usrsco(208, 1.5, 0.5, 0.5, 3, 2.0, 131, 2, 2.0);
  EXPECT_DOUBLE_EQ(total(2) - before, 0.5 / 3.5 + 1.5 / 8.5);
}

TEST_F(BinningSelection, TheBinningsTransformationMovesPointsAndTracks) {
  test::Saved<Rtdfcm> saved{rtdfcm};
  test::fresh(rtdfcm); // transformation 7 is the translation alone
  for (int i = 1; i <= 3; ++i) rtdfcm.rtmtrx(i, i, 7) = 1;
  rtdfcm.rtofst(1, 7) = 10;
  rtdfcm.jaxrtn(7) = 3;
  box(208, 0, "POINT");
  box(201, 10, "TRACK");
  rot({0, 7, 0, 1, 2, 1});
  layout();
  deposit(208, {-9.5, 0.5, 0.5}, 1.0);
  EXPECT_EQ(cell(1, 0), 1.0);
  track({{-9.5, 0.5, 0.5}, {-7.5, 0.5, 0.5}});
  segment(8);
  EXPECT_EQ(cell(2, 0), 0.5);
  EXPECT_EQ(cell(2, 1), 1.0);
  EXPECT_EQ(cell(2, 2), 0.5);
}

// A deposit whose list holds one binning takes a path of its own: the binning alone gets what
// it gets when the list holds it with a copy of itself, at a point and along a track, with a
// time cut, quenching or a radioactive-decay run.
TEST_F(BinningSelection, ABinningAloneTakesWhatItTakesBesideAnother) {
  struct Case {
    const char* what;
    int type;     // 0 point mesh, 10 step mesh, 1 and 11 cylindrical, 2 region list
    bool along;   // the deposit spread over a track
    double tcut;  // time cut of the binnings (0: none)
    double birks; // Birks parameter of the binnings (0: none)
    double age;   // age of the particle
    bool decay;   // a radioactive-decay run
  };
  const Case cases[] = {
      {"point", 0, false, 0, 0, 0, false},
      {"point of a step mesh", 10, false, 0, 0, 0, false},
      {"along the track", 10, true, 0, 0, 0, false},
      {"along the track, quenched", 10, true, 0, 0.01, 0, false},
      {"point, quenched", 0, false, 0, 0.01, 0, false},
      {"before the time cut", 10, true, 1e-9, 0, 5e-10, false},
      {"at the time cut", 10, true, 1e-9, 0, 1e-9, false},
      {"decay run, no decay-time index", 10, true, 0, 0, 0, true},
      {"mirrored step mesh", 13, true, 0, 0, 0, false},
      {"cylinder point", 1, false, 0, 0, 0, false},
      {"along the track in a cylinder", 11, true, 0, 0, 0, false},
      {"quenched in a cylinder", 11, true, 0, 0.01, 0, false},
  };
  for (const Case& c : cases) {
    std::vector<double> alone;
    for (int copies = 1; copies <= 2; ++copies) {
      fresh_binnings();
      for (int k = 1; k <= copies; ++k) {
        usr({double(c.type), 208, 11, 3, 1, 1}, k == 1 ? "ONE" : "TWO");
        usr({0, 0, 0, 6, 1, 1}, "&");
      }
      if (c.tcut > 0) tcq({c.tcut, 0, 0, 1, double(copies), 1});
      if (c.birks > 0) tcq({0, c.birks, 0, 1, double(copies), 1});
      layout();
      blnkcm.zero_words(addrcm.kubbgn, addrcm.kublst);
      trackr.atrack = c.age;
      rdcycm.lrddcy = c.decay;
      if (c.along) {
        track({{0.2, 0.5, 0.5}, {1.3, 0.5, 0.5}, {2.9, 0.5, 0.5}}, {0.5, 1.5});
        usrsco(208, 1.3, 0.5, 0.5, 3, 2.0, 131, 2, 2.0);
      } else {
        deposit(208, {1.3, 0.5, 0.5}, 2.0);
      }
      rdcycm.lrddcy = false;
      for (int ix = 0; ix < 6; ++ix) {
        if (copies == 1) {
          alone.push_back(cell(1, ix));
        } else {
          EXPECT_EQ(cell(1, ix), alone[ix]) << c.what << ", cell " << ix;
          EXPECT_EQ(cell(2, ix), alone[ix]) << c.what << ", cell " << ix;
        }
      }
    }
    double sum = 0;
    for (double v : alone) sum += v;
    const bool excluded = c.age >= c.tcut && c.tcut > 0;
    EXPECT_EQ(sum > 0, !excluded && !c.decay) << c.what;
    EXPECT_EQ(scohlp.iscrng + scohlp.jscrng, 0) << c.what;
  }
}

// The same contributions in double-precision, single-precision and reduced-memory cells.
TEST_F(BinningSelection, CellsAreAddedInEveryStorageKind) {
  for (int k = 0; k < 3; ++k) {
    usr({10, 201, 11, 3, 1, 1}, "TRK");
    usr({0, 0, 0, 30, 1, 1}, "&");
  }
  rot({1, 0, 0, 2, 0, 0});
  rot({100000, 0, 0, 3, 0, 0}); // a list with room for every cell
  layout();
  track({{0.05, 0.5, 0.5}, {2.15, 0.5, 0.5}});
  for (int h = 0; h < 3; ++h) segment(8);
  for (int ix = 0; ix < 30; ++ix) EXPECT_NEAR(cell(2, ix), cell(1, ix), 1e-6) << ix;
  ASSERT_EQ(usrbn.nusdbn(3), 22);
  for (int i = 1; i <= usrbn.nusdbn(3); ++i) {
    const int c = blnkcm.iget(usrbn.kausbn(3) + i - 1);
    EXPECT_NEAR(blnkcm.dget(usrbn.kbusbn(3) + i - 1), cell(1, c - 1), 1e-15) << c;
  }
}

} // namespace
} // namespace voran
