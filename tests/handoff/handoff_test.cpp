// What the transport loop hands to scoring and to the user dump, seen through recording doubles
// of both: whole histories on the slab geometry (vacuum, iron, carbon, vacuum, black hole) with
// every estimator kind and every dump switch on. Each event must reach them exactly once, in
// the order and with the codes and amounts of the hand-off table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "handoff/dump_recorder.hpp"
#include "records/parevt.hpp"
#include "records/qvzstk.hpp"
#include "records/wydswt.hpp"
#include "support/cascade_nuclei.hpp"
#include "support/scoring_recorder.hpp"
#include "support/source_entry.hpp"
#include "transport/kaskad.hpp"
#include "transport/stepping_support.hpp"

namespace voran {
namespace {

using test::DumpCall;
using test::ScoringCall;

// One hand-off of the merged log: the routine and its caller or dump code.
struct Step {
  std::string what;
  int code;
  const ScoringCall* sc = nullptr;
  const DumpCall* dc = nullptr;
};

class Handoffs : public test::SteppingTest {
protected:
  void SetUp() override {
    SteppingTest::SetUp();
    test::start_nuclear_models(); // the cascade events need the nuclear-model start-up
    qvzstk.npqvza = 0;
    qvzstk.nstmax = 0;
    wydswt.lwydon = false;
    flgsco.ltrflx = flgsco.lbxflx = flgsco.lclflx = flgsco.lumomb = flgsco.lntchr = true;
    mgddcm.lddraw = mgddcm.ledraw = mgddcm.ludraw = true;
    for (int k = -6; k <= 64; ++k) paprop.ijdisc(k) = 0;
    test::clear_scoring_calls();
    test::dump_calls().clear();
  }

  // Pushes particle c with kinetic energy ekin at (0, 0, z) going along +z in region reg.
  static void push(int c, double ekin, double z, int reg, double age = 0) {
    test::push_source({c, ekin, 2.0, reg, 0, 0, z, 0, 0, 1, age});
  }

  static void run() {
    int ierr = -1;
    kaskad(ierr);
    ASSERT_EQ(ierr, 0);
    ASSERT_EQ(qvzstk.npqvza, 0);
  }

  // The scoring and dump calls in the order they were made.
  static std::vector<Step> merged() {
    std::vector<Step> out;
    const auto& sc = test::scoring_calls();
    const auto& dc = test::dump_calls();
    std::size_t d = 0;
    for (std::size_t i = 0; i <= sc.size(); ++i) {
      while (d < dc.size() && dc[d].after == i) {
        out.push_back({std::string(dc[d].entry), dc[d].icode, nullptr, &dc[d]});
        ++d;
      }
      if (i < sc.size()) out.push_back({std::string(sc[i].entry), sc[i].icall, &sc[i], nullptr});
    }
    return out;
  }
  static std::string signature(const std::vector<Step>& steps) {
    std::string s;
    for (const Step& st : steps) s += st.what + ":" + std::to_string(st.code) + " ";
    return s;
  }

  test::Saved<Qvzstk> qvzstk_{qvzstk};
  test::Saved<Wydswt> wydswt_{wydswt};
  test::Saved<Parevt> parevt_{parevt};
};

// A neutrino (no interaction, no threshold) crosses vacuum, iron, carbon and vacuum into the
// black hole: at each step the trajectory dump and then the track length (180) at the end
// point, at each crossing the boundary dump (19) and the boundary estimators (201), and at the
// end the local deposit in the black hole (701, dump code 14, icntr 1) without a charge.
TEST_F(Handoffs, NeutralParticleAcrossTheSlabs) {
  constexpr int kNeutrino = 5;
  push(kNeutrino, 0.2, -50, kVacuum);
  run();
  const std::vector<Step> m = merged();
  const std::string want = "mgdraw:1 geotrk:180 bxdraw:19 geobdx:201 " // vacuum -> iron
                           "mgdraw:1 geotrk:180 bxdraw:19 geobdx:201 " // iron -> carbon
                           "mgdraw:1 geotrk:180 bxdraw:19 geobdx:201 " // carbon -> vacuum
                           "mgdraw:1 geotrk:180 bxdraw:19 geobdx:201 " // vacuum -> black hole
                           "geoden:701 endraw:14 geomom:701 geomom:701 geomom:701 eedraw:0 ";
  EXPECT_EQ(signature(m), want);
  // Weight times the step lengths, at the step end points, and the regions crossed.
  const double len[4] = {50, 40, 20, 40};
  const int from[4] = {kVacuum, kTarget, kTarget2, kVacuum};
  const int into[4] = {kTarget, kTarget2, kVacuum, kBlack};
  int k = 0, b = 0;
  for (const Step& st : m) {
    if (st.what == "geotrk") {
      EXPECT_EQ(st.sc->ij, kNeutrino);
      EXPECT_NEAR(st.sc->amount, 2.0 * len[k], 1e-9);
      EXPECT_EQ(st.sc->mreg, from[k]);
      ++k;
    } else if (st.what == "geobdx") {
      EXPECT_EQ(st.sc->mreg, from[b]);
      EXPECT_EQ(st.sc->reg2, into[b]);
      EXPECT_NEAR(st.sc->amount, 2.0, 1e-15);
      ++b;
    } else if (st.what == "geoden") {
      EXPECT_EQ(st.sc->icntr, 1);
      EXPECT_EQ(st.sc->ij, kEnergyCode);
      EXPECT_NEAR(st.sc->amount, (paprop.amdisc(kNeutrino) + 0.2) * 2.0, 1e-12);
      EXPECT_NEAR(st.sc->z, 100, 1e-9);
    } else if (st.what == "geomom") {
      EXPECT_EQ(st.sc->icntr, 1);
    }
  }
  EXPECT_DOUBLE_EQ(sumcou.edpsco(5, 1), (paprop.amdisc(kNeutrino) + 0.2) * 2.0);
}

// A slow positive muon in iron: its charged steps hand over track length (121), ionisation
// energy (131) and momentum transfer at each step's midpoint, with the trajectory dump between;
// below its threshold it ranges out with 607 and 606; at rest it decays (dump code 102) and the
// positron it makes is deposited with the shower transport off. The energy handed over as
// ionisation equals the energy lost.
TEST_F(Handoffs, ChargedParticleStepsRangesOutAndDecays) {
  constexpr int kMuPlus = 10;
  thrscm.ethrij(kMuPlus) = 0.01;
  max_step(kTarget, 0.5); // several charged steps, then ranging out over about 0.6 cm
  push(kMuPlus, 0.05, 10, kTarget);
  run();
  const std::vector<Step> m = merged();
  std::size_t i = 0;
  int charged = 0, rangeout = 0;
  double eion = 0;
  // The charged steps, then the ranging-out sub-steps, each as one fixed group.
  for (; i + 6 <= m.size() && m[i].what == "geotrk"; i += 6) {
    const int trk = m[i].code;
    const int den = trk == 121 ? 131 : 606;
    ASSERT_TRUE(trk == 121 || trk == 607) << signature(m);
    EXPECT_EQ(m[i + 1].what + ":" + std::to_string(m[i + 1].code), "geoden:" + std::to_string(den));
    EXPECT_EQ(m[i + 1].sc->ij, kEnergyCode);
    EXPECT_EQ(m[i + 1].sc->icntr, 0);
    EXPECT_EQ(m[i + 2].what + ":" + std::to_string(m[i + 2].code), "mgdraw:1");
    for (int k = 3; k < 6; ++k) {
      EXPECT_EQ(m[i + k].what, "geomom");
      EXPECT_EQ(m[i + k].sc->ij, kMomentCode + k - 3);
      EXPECT_EQ(m[i + k].code, den);
    }
    // Geoden at the midpoint of the step that geotrk scored.
    EXPECT_DOUBLE_EQ(m[i].sc->z, m[i + 1].sc->z);
    EXPECT_EQ(m[i + 1].sc->mreg, kTarget);
    eion += m[i + 1].sc->amount;
    if (trk == 121) {
      EXPECT_EQ(rangeout, 0) << "a charged step after ranging out began";
      ++charged;
    } else {
      ++rangeout;
    }
  }
  EXPECT_GE(charged, 1);
  EXPECT_GE(rangeout, 1) << signature(m);
  EXPECT_NEAR(eion, 0.05 * 2.0, 1e-12);
  EXPECT_NEAR(sumcou.edpsco(1, 1), eion, 1e-12);
  // At rest: the decay dump, then what the products hand over, then the end of the history.
  ASSERT_LT(i, m.size());
  EXPECT_EQ(m[i].what + ":" + std::to_string(m[i].code), "usdraw:102") << signature(m);
  EXPECT_EQ(m.back().what, "eedraw");
  bool positron = false;
  for (std::size_t k = i; k < m.size(); ++k)
    if (m[k].what == "geoden" && m[k].sc->ij == kEmEnergyCode) {
      positron = true;
      EXPECT_TRUE(m[k].code == 502 || m[k].code == 504);
    }
  EXPECT_TRUE(positron) << signature(m);
}

// A particle past its time limit: only the energy-deposit dump (15) sees it.
TEST_F(Handoffs, TimeLimitKillReachesOnlyTheDepositDump) {
  cmtime.tctffp(8) = 1e-9;
  push(8, 0.5, 10, kTarget, 2e-9);
  run();
  EXPECT_EQ(signature(merged()), "endraw:15 eedraw:0 ");
  EXPECT_NEAR(test::dump_calls()[0].energy, (paprop.amdisc(8) + 0.5) * 2.0, 1e-12);
  EXPECT_DOUBLE_EQ(sumcou.edpsco(9, 1), (paprop.amdisc(8) + 0.5) * 2.0);
  EXPECT_DOUBLE_EQ(sumcou.wekill(8, 1), 2.0);
}

// Electrons and photons with the shower transport off are deposited on the spot under
// "EM-ENRGY" (211), with 504 below 0.2 GeV (rest energy counted) and 502 above; only the
// charged electron makes a charge hand-off.
TEST_F(Handoffs, ElectromagneticParticlesWithShowersOff) {
  struct Case {
    int ij;
    double ekin;
    int icall;
    std::string sig;
  };
  const Case cases[] = {
      {7, 0.1, 504, "geoden:504 endraw:12 geomom:504 geomom:504 geomom:504 eedraw:0 "},
      {7, 0.3, 502, "geoden:502 endraw:12 geomom:502 geomom:502 geomom:502 eedraw:0 "},
      {3, 0.1, 504, "geoden:504 endraw:12 geomom:504 geomom:504 geomom:504 geochr:504 eedraw:0 "},
  };
  for (const Case& c : cases) {
    test::clear_scoring_calls();
    test::dump_calls().clear();
    push(c.ij, c.ekin, 10, kTarget);
    run();
    const std::vector<Step> m = merged();
    EXPECT_EQ(signature(m), c.sig) << c.ij << " " << c.ekin;
    EXPECT_EQ(m[0].sc->ij, kEmEnergyCode);
    EXPECT_NEAR(m[0].sc->amount, (paprop.amdisc(c.ij) + c.ekin) * 2.0, 1e-12);
    if (c.ij == 3) { EXPECT_DOUBLE_EQ(m[5].sc->amount, -2.0); }
  }
}

// Hadronic events of a neutron in iron: a collision hand-off before each event (301 elastic,
// 401 inelastic) with the weight over the total macroscopic cross section, the event dump (100,
// 101), and for the inelastic event the star (402), the deposit dump (11) and, when the event
// leaves energy on the spot, that energy under "ENERGY" with the models' tallies (4030).
TEST_F(Handoffs, ElasticAndInelasticEvents) {
  constexpr int kNeutron = 8;
  parevt.levprt = true;
  thrscm.ethstr = 0;
  int inelastic = 0, elastic = 0;
  for (int h = 0; h < 40 && (inelastic == 0 || elastic == 0); ++h) {
    test::clear_scoring_calls();
    test::dump_calls().clear();
    push(kNeutron, 2.0, 1, kTarget);
    run();
    const std::vector<Step> m = merged();
    for (std::size_t i = 0; i < m.size(); ++i) {
      if (m[i].what != "geocll") continue;
      ASSERT_GT(m[i].sc->amount, 0);
      EXPECT_TRUE(m[i].sc->mreg == kTarget || m[i].sc->mreg == kTarget2);
      if (m[i].code == 301) {
        ++elastic;
        EXPECT_EQ(m[i + 1].what + ":" + std::to_string(m[i + 1].code), "usdraw:100");
      } else {
        ASSERT_EQ(m[i].code, 401);
        ++inelastic;
        std::string s;
        for (std::size_t k = i; k < std::min(m.size(), i + 6); ++k)
          s += m[k].what + ":" + std::to_string(m[k].code) + " ";
        ASSERT_GT(m.size(), i + 5);
        if (m[i + 4].what == "geoden") {
          // Energy left on the spot (recoil and models' tallies): the deposit dump and the
          // energy hand-off carry the same amount.
          EXPECT_EQ(s, "geocll:401 geostr:402 usdraw:101 endraw:11 geoden:4030 geomom:4030 ")
              << signature(m);
          EXPECT_EQ(m[i + 4].sc->ij, kEnergyCode);
          EXPECT_GT(m[i + 4].sc->amount, 0);
          EXPECT_NEAR(m[i + 4].sc->amount, m[i + 3].dc->energy, 1e-15);
        } else {
          // Every product carried away (the residual nucleus leaves as a fragment of its
          // own): no energy hand-off, and the deposit dump reports nothing left.
          EXPECT_EQ(s, "geocll:401 geostr:402 usdraw:101 endraw:11 geomom:4030 geomom:4030 ")
              << signature(m);
          EXPECT_LE(m[i + 3].dc->energy, 1e-30);
        }
      }
    }
  }
  EXPECT_GT(inelastic, 0);
  EXPECT_GT(elastic, 0);
}

} // namespace
} // namespace voran
