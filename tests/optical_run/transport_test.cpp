// The optical-photon transport on the real slab geometry: fates and their totals, the black
// hole, the time cut-off, the wavelength shifter and the save and restore of the charged
// particle's records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/checks_support.hpp"
#include "optical_run/optical_slab.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"

namespace voran {
namespace {

using test::optical_hooks;
using test::scoring_calls_of;

class OpticalTransport : public test::OpticalSlabTest {
protected:
  static double fate(int i) { return sumcou.wophsc(i, 1); }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
};

TEST_F(OpticalTransport, FresnelSplitsAStrongAbsorberFromTheEscapes) {
  // Photons from vacuum onto a strongly absorbing slab of index 1.5: those transmitted are
  // absorbed at once, those reflected escape to the black hole. Nothing is lost.
  optical(kSlab, 1.5, 100.0);
  constexpr int kN = 20000;
  for (int i = 0; i < kN; ++i) {
    push(1, 2, -5, 0, 0, 1, kEnergy, -2, 0, 0, 0, 0.5);
    kasoph(false);
  }
  EXPECT_EQ(opphst.lstopp, 0);
  EXPECT_NEAR(fate(1) + fate(3), 0.5 * kN, 1e-9);
  EXPECT_NEAR(fate(1) / (0.5 * kN), 0.96, 4.5 * std::sqrt(0.96 * 0.04 / kN));
  EXPECT_EQ(fate(2), 0.0);
  EXPECT_EQ(fate(4), 0.0);
  // Deposits and escapes carry energy times weight, absorptions in the slab.
  EXPECT_NEAR(sumcou.edpsco(2, 1), fate(1) * kEnergy, 1e-12 * fate(1) * kEnergy);
  EXPECT_NEAR(sumcou.edpsco(5, 1), fate(3) * kEnergy, 1e-12 * fate(3) * kEnergy);
  const auto absorbed = scoring_calls_of("geoden", 20131);
  ASSERT_FALSE(absorbed.empty());
  EXPECT_EQ(absorbed[0].ij, 211);
  EXPECT_EQ(absorbed[0].mreg, kSlab);
  EXPECT_DOUBLE_EQ(absorbed[0].amount, 0.5 * kEnergy);
  EXPECT_EQ(scoring_calls_of("geoden", 20701).size() + absorbed.size(), std::size_t(kN));
  // Every crossing is handed to the boundary estimators, every step to the track estimators,
  // as particle -1 with its energy; the step's end point is the position given.
  const auto bdx = scoring_calls_of("geobdx", 20201);
  ASSERT_FALSE(bdx.empty());
  EXPECT_EQ(bdx[0].ij, -1);
  EXPECT_DOUBLE_EQ(bdx[0].energy, kEnergy);
  const auto trk = scoring_calls_of("geotrk", 20120);
  ASSERT_FALSE(trk.empty());
  EXPECT_EQ(trk[0].ij, -1);
  EXPECT_DOUBLE_EQ(trk[0].z, 0.0);
  EXPECT_DOUBLE_EQ(trk[0].amount, 5 * 0.5);
}

TEST_F(OpticalTransport, DiffusionAndAbsorptionShareTheInteractions) {
  // A slab that diffuses as much as it absorbs (at its central wavelength), lit from inside.
  optical(kSlab, 1.0, 0.5, 0.5);
  const double om = opphcm.omcnop(kSlab), e = om / optc::kGevomg;
  constexpr int kN = 4000;
  for (int i = 0; i < kN; ++i) {
    push(0, 0, 5, 0, 0, 1, e);
    kasoph(false);
  }
  EXPECT_NEAR(fate(1) + fate(3) + fate(4), kN, 1e-9);
  EXPECT_GT(fate(2), 0.0);
  // Each interaction inside the slab is a diffusion or an absorption with equal chance.
  EXPECT_NEAR(fate(2) / (fate(2) + fate(1)), 0.5, 0.03);
}

TEST_F(OpticalTransport, BlackHolePhotonsEscapeWithTenMessages) {
  for (int i = 0; i < 12; ++i) push(0, 0, 500, 0, 0, 1);
  kasoph(false);
  EXPECT_EQ(fate(3), 12.0);
  const std::string out = test::drain(iounit::lunout);
  EXPECT_EQ(count(out, " **** Optical photon in the black hole!!"), 10);
  EXPECT_NE(out.find("     Position"), std::string::npos);
}

TEST_F(OpticalTransport, OldPhotonsAreKilledBeforeTheirNextStep) {
  cmtime.tctffp(7) = 2e-9;
  cmtime.tdelap(7) = 1e-9;
  cmtime.tstart = 1e-9;
  // Just past the cut: killed without a step. Just before it: it moves.
  push(0, 0, -5, 0, 0, 1, kEnergy, -2, 0, 0, 4.0000001e-9, 2.0);
  kasoph(false);
  EXPECT_EQ(fate(4), 2.0);
  EXPECT_EQ(sumcou.wekill(-1, 1), 2.0);
  EXPECT_DOUBLE_EQ(sumcou.edpsco(9, 1), 2 * kEnergy);
  EXPECT_TRUE(scoring_calls_of("geotrk").empty());
  push(0, 0, -5, 0, 0, 1, kEnergy, -2, 0, 0, 3.9e-9);
  kasoph(false);
  EXPECT_EQ(fate(4), 3.0);
  EXPECT_FALSE(scoring_calls_of("geotrk").empty());
}

TEST_F(OpticalTransport, WavelengthShifterReemitsTheNextGeneration) {
  optical(kSlab, 1.5, 1e4); // absorbed within microns
  // One photon of 2e-9 GeV after 5 ns, then one given as a wavelength of 600 nm.
  optical_hooks.reemit = {{2e-9, 5e-9}};
  push(0, 0, 5, 0, 0, 1, kEnergy, -2, 0, 0, 1e-9);
  kasoph(false);
  ASSERT_EQ(optical_hooks.absorbed.size(), 2u);
  const auto& first = optical_hooks.absorbed[0];
  const auto& second = optical_hooks.absorbed[1];
  EXPECT_EQ(first.ipropp, 10);
  EXPECT_EQ(second.ipropp, -1);
  EXPECT_EQ(second.ltrack, first.ltrack + 1);
  EXPECT_DOUBLE_EQ(second.ekin, 2e-9);
  EXPECT_NEAR(second.atrack, first.atrack + 5e-9, 1e-13);
  EXPECT_EQ(sumcou.numoph, 1);
  EXPECT_EQ(fate(1), 2.0);
  // What the shifter kept is deposited, then the re-emitted photon's energy.
  const auto dep = scoring_calls_of("geoden", 20131);
  ASSERT_EQ(dep.size(), 2u);
  EXPECT_NEAR(dep[0].amount, 1e-9, 1e-24);
  EXPECT_NEAR(dep[1].amount, 2e-9, 1e-24);
  // A negative entry is a wavelength in cm.
  optical_hooks.absorbed.clear();
  optical_hooks.reemit = {{-6e-5, 0.0}};
  push(0, 0, 5, 0, 0, 1);
  kasoph(false);
  ASSERT_EQ(optical_hooks.absorbed.size(), 2u);
  EXPECT_NEAR(optical_hooks.absorbed[1].ekin, optc::kTwoPiC / 6e-5 / optc::kGevomg, 1e-24);
}

TEST_F(OpticalTransport, ShifterStopsOnImpossibleEntries) {
  optical(kSlab, 1.5, 1e4);
  struct Case {
    double entry;
    const char* reason;
  };
  for (const Case c : {Case{2e-9, "SECONDARY E > INITIAL E"}, Case{0.0, "WVSHPH ENTRY IS ZERO"}}) {
    optical_hooks.reemit = {{c.entry, 0.0}, {c.entry, 0.0}};
    push(0, 0, 5, 0, 0, 1);
    const test::Outcome out = test::run([] { kasoph(false); });
    EXPECT_TRUE(out.stopped) << c.reason;
    EXPECT_NE(out.status, 0);
    EXPECT_NE(test::drain(iounit::lunout).find(std::string("reason ") + c.reason),
              std::string::npos);
    opphst.lstopp = 0;
  }
}

TEST_F(OpticalTransport, ChargedParticleRecordsSurviveAMidStepCall) {
  optical(kSlab, 1.5, 1.0);
  // A charged step of three segments in the slab, its lattice crossings, normal and flags.
  Trackr& t = trackr;
  t.jtrack = 10;
  t.ltrack = 3;
  t.etrack = 10.1;
  t.ptrack = 10.0;
  t.atrack = 7e-10;
  t.cmtrck = 12.5;
  t.wtrack = t.wscrng = 0.25;
  t.llouse = 4;
  t.spausr(3) = 1.5;
  t.ispusr(2) = 9;
  t.ctrack = 0.9;
  t.cxtrck = 0.6;
  t.cztrck = 0.8;
  t.cxtrpl = -2;
  t.ntrack = 3;
  t.mtrack = 3;
  for (int i = 0; i <= 3; ++i) {
    t.xtrack(i) = 0.1 * i;
    t.ztrack(i) = 1 + 0.2 * i;
    if (i > 0) {
      t.ttrack(i) = 0.3;
      t.dtrack(i) = 1e-4 * i;
    }
  }
  t.lt1trk = t.lt2trk = 0;
  Mulbou& mb = mulbou;
  mb.nulttc = 1;
  mb.tslttc(0) = 0.4;
  mb.tslttc(1) = 0.9;
  mb.multtc(1) = 0;
  mb.lnorml = true;
  mb.unorml = 0.0;
  mb.wnorml = -1.0;
  mb.nrgbef = kSlab;
  mb.nrgaft = kSlab2;
  mb.lbndrx = true;
  mb.llda = mb.lagain = true;
  cmmdnr.ddnear = 0.125;
  sgtbcm.lkaon0 = true;
  cmtime.tcutof = 5e-9; // the muon's own time cut-off
  mb.uold = 0.6;        // its direction at the step's start
  mb.wold = 0.8;
  ltclcm.mlatld = 0;
  const Trackr before = t;
  const Mulbou mbefore = mb;
  for (int i = 0; i < 50; ++i) push(0, 0, 5, 0, 0.6, 0.8);
  kasoph(true);
  EXPECT_EQ(fate(1) + fate(3), 50.0);
  EXPECT_EQ(opphst.lstopp, 0);
  EXPECT_EQ(t.jtrack, before.jtrack);
  EXPECT_EQ(t.ltrack, before.ltrack);
  EXPECT_EQ(t.etrack, before.etrack);
  EXPECT_EQ(t.ptrack, before.ptrack);
  EXPECT_EQ(t.atrack, before.atrack);
  EXPECT_EQ(t.cmtrck, before.cmtrck);
  EXPECT_EQ(t.wtrack, before.wtrack);
  EXPECT_EQ(t.llouse, before.llouse);
  EXPECT_EQ(t.spausr(3), 1.5);
  EXPECT_EQ(t.ispusr(2), 9);
  EXPECT_EQ(t.ctrack, before.ctrack);
  EXPECT_EQ(t.cxtrck, before.cxtrck);
  EXPECT_EQ(t.cxtrpl, before.cxtrpl);
  ASSERT_EQ(t.ntrack, 3);
  ASSERT_EQ(t.mtrack, 3);
  for (int i = 0; i <= 3; ++i) {
    EXPECT_EQ(t.xtrack(i), before.xtrack(i));
    EXPECT_EQ(t.ztrack(i), before.ztrack(i));
    if (i > 0) {
      EXPECT_EQ(t.ttrack(i), before.ttrack(i));
      EXPECT_EQ(t.dtrack(i), before.dtrack(i));
    }
  }
  EXPECT_EQ(mb.nulttc, 1);
  EXPECT_EQ(mb.tslttc(0), 0.4);
  EXPECT_EQ(mb.tslttc(1), 0.9);
  EXPECT_TRUE(mb.lnorml);
  EXPECT_EQ(mb.wnorml, mbefore.wnorml);
  EXPECT_EQ(mb.nrgbef, kSlab);
  EXPECT_EQ(mb.nrgaft, kSlab2);
  EXPECT_TRUE(mb.lbndrx);
  EXPECT_TRUE(mb.llda);
  EXPECT_TRUE(mb.lagain);
  EXPECT_EQ(cmmdnr.ddnear, 0.125);
  EXPECT_TRUE(sgtbcm.lkaon0);
  EXPECT_EQ(cmtime.tcutof, 5e-9);
  EXPECT_EQ(mb.uold, 0.6);
  EXPECT_EQ(mb.vold, 0.0);
  EXPECT_EQ(mb.wold, 0.8);
  EXPECT_FALSE(evtflg.loppsc);
  // Without the track points only the particle itself comes back.
  push(0, 0, 5, 0, 0.6, 0.8);
  kasoph(false);
  EXPECT_EQ(t.etrack, before.etrack);
  EXPECT_EQ(t.ntrack, 0);
}

} // namespace
} // namespace voran
