// Event set-up, straight steps and boundary crossings of the transport loop: which block comes
// next and what the particle and the run tallies look like afterwards, in a geometry of two
// slabs in vacuum inside a black hole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "records/geodeb.hpp"
#include "records/parem.hpp"
#include "transport/stepping_support.hpp"

namespace voran {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class NeutralStep : public test::SteppingTest {};

// A step shorter than the distance to the nearest boundary is taken without asking the
// geometry; a longer one is cut at the boundary the geometry finds.
TEST_F(NeutralStep, GeometryIsAskedOnlyWhenTheStepCanReachABoundary) {
  struct Case {
    double rcm, dnear;
    bool asks;
    double zend;
    int newreg;
    Kstep next;
  };
  const Case cases[] = {
      {10, 20, false, 30, kTarget, Kstep::neutral_next},
      {30, 20, true, 40, kTarget2, Kstep::boundary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("rcm " + std::to_string(c.rcm));
    particle(8, 0.1, 0, 0, 20);
    ASSERT_EQ(kst.mreg, kTarget);
    kst.rcm = c.rcm;
    kst.amfprs = 1e30;
    kst.sigmct = 0.01;
    cmmdnr.ddnear = c.dnear;
    geodeb.nfromm = -7;
    // Flags left over from an earlier (charged, scattered) step must not carry into this one.
    kst.lmcsmg = true;
    mulbou.llda = true;
    const double b = beta();
    const Kstep next = kaskad_neutral_step();
    EXPECT_EQ(next, c.next);
    EXPECT_FALSE(kst.lmcsmg);
    EXPECT_FALSE(mulbou.llda);
    EXPECT_EQ(geodeb.nfromm != -7, c.asks);
    EXPECT_NEAR(kst.zz, c.zend, 1e-9);
    EXPECT_NEAR(kst.rcm, c.zend - 20, 1e-9);
    EXPECT_EQ(kst.newreg, c.newreg);
    EXPECT_EQ(kst.mreg, kTarget); // the crossing itself is the next block's work
    // The flight time of the step at the particle's velocity, and the path it adds.
    EXPECT_NEAR(trackr.atrack, (c.zend - 20) / (b * kClight), 1e-12 * trackr.atrack);
    EXPECT_NEAR(trackr.cmtrck, c.zend - 20, 1e-9);
    if (!c.asks) { EXPECT_NEAR(cmmdnr.ddnear, c.dnear - c.rcm, 1e-9); }
  }
}

// A step that comes back with no length restarts the event set-up: at a boundary (a particle
// placed on the boundary of the slab it is said to be in) silently, in the region beyond; a
// negative one with the report on the error unit, where it started.
TEST_F(NeutralStep, StepWithoutLengthRestartsTheEventSetUp) {
  struct Case {
    double z0, rcm, dnear;
    int region;
    bool report;
  };
  const Case cases[] = {
      {40, 5, 0, kTarget2, false},
      {20, -0.01, 20, kTarget, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("z0 " + std::to_string(c.z0));
    particle(8, 0.1, 0, 0, c.z0, kTarget);
    kst.rcm = c.rcm;
    kst.amfprs = 1e30;
    kst.sigmct = 0.01;
    cmmdnr.ddnear = c.dnear;
    const std::string before = text_of(15);
    EXPECT_EQ(kaskad_neutral_step(), Kstep::event_setup);
    EXPECT_EQ(kst.mreg, c.region);
    EXPECT_EQ(kst.mmat, qvzmat.medqvz(c.region, 1));
    EXPECT_DOUBLE_EQ(kst.zz, c.z0);
    EXPECT_DOUBLE_EQ(kst.tzz, 1.0);
    EXPECT_EQ(cmmdnr.ddnear, 0.0);
    const std::string added = text_of(15).substr(before.size());
    if (c.report) {
      EXPECT_THAT(added, HasSubstr(" Negative rcm="));
      EXPECT_THAT(added, HasSubstr(" Kaskad: negative rcm!!: IJ,MREG=    8    3E="));
      EXPECT_THAT(added, HasSubstr("     Position = "));
    } else {
      // (The geometry may say how it placed the particle; the transport adds nothing.)
      EXPECT_THAT(added, Not(HasSubstr("Negative")));
      EXPECT_THAT(added, Not(HasSubstr("Kaskad")));
    }
  }
}

// The K-short amplitude of a neutral kaon decays with proper time; past about 138 K-short
// lives it is set to zero and the mixture is tagged K0 or anti-K0 with equal odds.
TEST_F(NeutralStep, KaonShortAmplitudeVanishesPastItsLimit) {
  const double tauS = paprop.tmnlf(19), tauL = paprop.tmnlf(12);
  ASSERT_GT(tauS, 0);
  ASSERT_GT(tauL, tauS);
  struct Case {
    double x; // exponent of the amplitude over the time since the last update
    bool vanishes;
  };
  for (const Case c : {Case{-69.2, true}, Case{-68.9, false}}) {
    SCOPED_TRACE("x " + std::to_string(c.x));
    int k0 = 0;
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
      particle(24, 0.5, 0, 0, 20);
      sgtbcm.lkaon0 = true;
      trackr.akshrt = trackr.aklong = 0.7071067811865475;
      const double t = 2 * c.x / (1 / tauL - 1 / tauS);
      const double am = paprop.am(24);
      trackr.atrack = 1.0;
      kst.ageka0 = trackr.atrack - t * (am + kst.ekin) / am;
      kst.rcm = 1e-3; // its flight time is negligible against t
      kst.amfprs = 1e30;
      kst.sigmct = 0.01;
      cmmdnr.ddnear = 10;
      ASSERT_EQ(kaskad_neutral_step(), Kstep::neutral_next);
      ASSERT_EQ(trackr.akshrt == 0.0, c.vanishes);
      ASSERT_NEAR(trackr.akshrt * trackr.akshrt + trackr.aklong * trackr.aklong, 1.0, 1e-12);
      EXPECT_EQ(kst.ageka0, trackr.atrack);
      ASSERT_TRUE(kst.ij == 24 || kst.ij == 25);
      EXPECT_EQ(trackr.jtrack, kst.ij);
      if (kst.ij == 24) ++k0;
    }
    if (c.vanishes) { EXPECT_NEAR(k0 / double(n), 0.5, 5 * std::sqrt(0.25 / n)); }
  }
}

// The event of a particle flying through vacuum can only be a decay; a stable-looking neutral
// (codes up to 9) announces it on the listing and the error unit.
TEST_F(NeutralStep, EventInVacuumIsADecay) {
  struct Case {
    int ij;
    bool announced;
  };
  for (const Case c : {Case{8, true}, Case{12, false}}) {
    SCOPED_TRACE("ij " + std::to_string(c.ij));
    particle(c.ij, 0.5, 0, 0, -50);
    ASSERT_EQ(kst.mmat, 2);
    kst.rcm = 1;
    kst.amfprs = 1e-20;
    kst.sigmct = 1e-3;
    cmmdnr.ddnear = 10;
    const std::string out0 = text_of(11), err0 = text_of(15);
    EXPECT_EQ(kaskad_neutral_step(), Kstep::decay_biased);
    const std::string out = text_of(11).substr(out0.size());
    const std::string err = text_of(15).substr(err0.size());
    if (c.announced) {
      EXPECT_THAT(out, HasSubstr(" ^^^^^^ IJ,2000_DECAY"));
      EXPECT_THAT(err, HasSubstr(" ^^^^^^ IJ,2000_DECAY"));
      EXPECT_THAT(out, HasSubstr(std::to_string(c.ij)));
    } else {
      EXPECT_THAT(out + err, Not(HasSubstr("2000_DECAY")));
    }
  }
}

// Below the per-nucleon inelastic threshold a neutral hadron never interacts inelastically:
// its event is elastic, a decay, or nothing.
TEST_F(NeutralStep, NoInelasticEventBelowTheInelasticThreshold) {
  struct Case {
    double ethrin;
    bool inelastic_possible;
  };
  for (const Case c : {Case{0.2, false}, Case{0.0, true}}) {
    SCOPED_TRACE("ethrin " + std::to_string(c.ethrin));
    thrscm.ethrin = c.ethrin;
    int inelastic = 0, elastic = 0, nothing = 0;
    for (int i = 0; i < 400; ++i) {
      particle(8, 0.1, 0, 0, 20);
      ASSERT_EQ(kaskad_event_setup(), Kstep::neutral_step);
      ASSERT_GT(kst.sigmct, 0);
      kst.amfprs = 1e-20;
      kst.rcm = 1e-3;
      cmmdnr.ddnear = 10;
      switch (kaskad_neutral_step()) {
      case Kstep::inelastic: ++inelastic; break;
      case Kstep::elastic: ++elastic; break;
      case Kstep::neutral_next:
        ++nothing;
        EXPECT_GT(kst.amfprs, 0); // new mean free paths for the next try
        break;
      default: ADD_FAILURE() << "unexpected block";
      }
    }
    EXPECT_GT(elastic, 0);
    if (c.inelastic_possible) {
      EXPECT_GT(inelastic, 0);
    } else {
      EXPECT_EQ(inelastic, 0);
      EXPECT_GT(nothing, 0);
    }
  }
}

// Where the set-up of the next event sends the particle.
TEST_F(NeutralStep, EventSetUpRoutesByRegionEnergyAndCharge) {
  struct Case {
    const char* what;
    int ij;
    double ekin, z;
    double age; // age against a time limit of 1 s
    Kstep next;
  };
  const Case cases[] = {
      {"neutron in the black hole", 8, 0.1, 500, 0, Kstep::finished},
      {"neutron past its time limit", 8, 0.1, 20, 2, Kstep::time_kill},
      {"neutron at its threshold", 8, 1e-4, 20, 0, Kstep::below_threshold},
      {"proton in iron", 1, 0.1, 20, 0, Kstep::charged_setup},
      {"neutron in iron", 8, 0.1, 20, 0, Kstep::neutral_step},
      {"neutrino in vacuum", 27, 0.1, -50, 0, Kstep::neutral_step},
      {"pion in vacuum", 13, 0.1, -50, 0, Kstep::neutral_step},
      {"neutron without momentum in vacuum", 8, 0.0, -50, 0, Kstep::below_threshold},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    particle(c.ij, c.ekin, 0, 0, c.z, c.z > 100 ? kBlack : 0, 2.0);
    cmtime.tcutof = 1.0;
    trackr.atrack = c.age;
    max_step(kVacuum, 5.0);
    const double lost0 = sumcou.edpsco(5, 1);
    EXPECT_EQ(kaskad_event_setup(), c.next);
    if (c.next == Kstep::finished) {
      EXPECT_DOUBLE_EQ(sumcou.edpsco(5, 1) - lost0, (paprop.amdisc(c.ij) + c.ekin) * 2.0);
    }
    if (c.ij == 8 && c.next == Kstep::neutral_step) {
      // The distance is the sampled number of mean free paths.
      EXPECT_GT(kst.amfprs, 0);
      EXPECT_NEAR(kst.cijmfp * kst.sigmct * kst.sfrhot, 1.0, 1e-12);
      EXPECT_NEAR(kst.rcm, kst.amfprs * kst.cijmfp, 1e-12 * kst.rcm);
    }
    if (c.ij == 27) {
      EXPECT_EQ(kst.amfprs, 1e30);
      EXPECT_EQ(kst.rcm, 1e8);
    }
    if (c.ij == 13) {
      EXPECT_LE(kst.rcm, 5.0);
      EXPECT_EQ(kst.sigmct, kst.sigmcd);
      EXPECT_GT(kst.sigmcd, 0);
    }
  }
}

// A charged particle in matter without multiple scattering asks for a transport mode that is
// no longer offered: the run stops, naming the field when there is one.
TEST_F(NeutralStep, ChargedTransportWithoutMultipleScatteringStops) {
  for (const bool field : {false, true}) {
    SCOPED_TRACE(field ? "field" : "no field");
    particle(1, 0.1, 0, 0, 20);
    mulhd.lmcspr = false;
    kst.lemagn = field;
    const std::string out = stop_of([] { kaskad_event_setup(); });
    EXPECT_THAT(out, HasSubstr("obsolete and somewhat faulty"));
    EXPECT_THAT(out, HasSubstr(field ? "KASKAD-OBSOLETE-MAG-FIELD-TRANSPORT-REQUESTED"
                                     : "KASKAD-OBSOLETE-IONIZATION-TRANSPORT-REQUESTED"));
  }
}

// A boundary crossing hands the particle over to the region beyond by its kind and energy.
TEST_F(NeutralStep, BoundaryCrossingRoutesIntoTheNewRegion) {
  struct Case {
    const char* what;
    int ij;
    double ekin;
    int from, to, idisc;
    Kstep next;
    int region; // region of the particle afterwards
  };
  const Case cases[] = {
      {"photon into iron", 7, 0.1, kVacuum, kTarget, 0, Kstep::em_handoff, kTarget},
      {"photon into vacuum", 7, 0.1, kTarget, kVacuum, 0, Kstep::event_setup, kVacuum},
      {"neutron into carbon", 8, 0.1, kTarget, kTarget2, 0, Kstep::event_setup, kTarget2},
      {"slow proton into carbon", 1, 1e-5, kTarget, kTarget2, 0, Kstep::below_threshold, kTarget2},
      {"slow proton into vacuum", 1, 1e-5, kTarget, kVacuum, 0, Kstep::event_setup, kVacuum},
      {"neutron put back in the black hole", 8, 0.1, kTarget, kBlack, -1, Kstep::finished, kTarget},
      {"neutron through a boundary into the black hole", 8, 0.1, kVacuum, -1, 0, Kstep::event_setup,
       kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    particle(c.ij, c.ekin, 0, 0, 20, c.from, 3.0);
    kst.newreg = c.to;
    kst.idisc = c.idisc;
    parem.irnext = kBlack;
    const double lost0 = sumcou.edpsco(5, 1);
    EXPECT_EQ(kaskad_boundary(), c.next);
    EXPECT_EQ(kst.mreg, c.region);
    if (c.next != Kstep::finished) {
      EXPECT_EQ(kst.mmat, qvzmat.medqvz(c.region, 1));
      EXPECT_EQ(mulbou.nrgbef, c.region);
      EXPECT_FALSE(mulbou.lbndrx);
    } else {
      EXPECT_DOUBLE_EQ(sumcou.edpsco(5, 1) - lost0, (paprop.amdisc(c.ij) + c.ekin) * 3.0);
    }
    if (c.to == -1) {
      // The particle that went into the black hole is deposited as lost at its next set-up.
      EXPECT_EQ(kaskad_event_setup(), Kstep::finished);
      EXPECT_DOUBLE_EQ(sumcou.edpsco(5, 1) - lost0, (paprop.amdisc(c.ij) + c.ekin) * 3.0);
    }
  }
}

// The next step of a particle that has not reached its event spends the mean free paths left,
// capped by the region's maximum step for a charged particle in vacuum.
TEST_F(NeutralStep, NextStepSpendsTheMeanFreePathsLeft) {
  struct Case {
    int ij;
    double z, sigmct, maxstep, rcm;
  };
  const Case cases[] = {
      {8, 20, 0.5, 1e5, 3.0 / 0.5}, // neutron in iron: amfprs / sigmct
      {13, -50, 0.5, 2.0, 2.0},     // pion in vacuum: capped
      {8, 20, 0.0, 1e5, 1e8},       // no cross section: never
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ij " + std::to_string(c.ij) + " sigmct " + std::to_string(c.sigmct));
    particle(c.ij, 0.1, 0, 0, c.z);
    max_step(kst.mreg, c.maxstep);
    kst.amfprs = 3;
    kst.sigmct = c.sigmct;
    EXPECT_EQ(kaskad_neutral_next(), Kstep::neutral_step);
    EXPECT_DOUBLE_EQ(kst.rcm, c.rcm);
  }
}

// The crossing loop runs a neutrino from the vacuum through both slabs and the vacuum beyond into
// the black hole, one straight step per region, and hands a step back undone when it would pass
// the step limit (the dispatcher stops the particle there).
TEST_F(NeutralStep, CrossingLoopRunsToTheBlackHoleOrHandsBackAtTheStepLimit) {
  struct Case {
    long limit;
    Kstep next;
    long steps;
    double zend;
  };
  const Case cases[] = {
      {1000, Kstep::finished, 4, 100},  // vacuum, iron, carbon, vacuum: lost at the world box
      {2, Kstep::neutral_step, 2, 40},  // handed back in the carbon slab, its step not taken
      {0, Kstep::neutral_step, 0, -50}, // only the event set-up of the first region
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit));
    particle(5, 1.0, 0, 0, -50);
    ASSERT_EQ(kst.mreg, kVacuum);
    long steps = 0;
    EXPECT_EQ(kaskad_neutral_cycle(Kstep::event_setup, steps, c.limit), c.next);
    EXPECT_EQ(steps, c.steps);
    EXPECT_NEAR(kst.zz, c.zend, 1e-9);
    if (c.next == Kstep::neutral_step) {
      EXPECT_EQ(kst.mreg, c.zend < 0 ? kVacuum : kTarget2);
      EXPECT_EQ(kst.mmat, qvzmat.medqvz(kst.mreg, 1));
    }
  }
  // Any other block is handed back at once.
  long steps = 7;
  EXPECT_EQ(kaskad_neutral_cycle(Kstep::charged_setup, steps, 1000), Kstep::charged_setup);
  EXPECT_EQ(steps, 7);
}

} // namespace
} // namespace voran
