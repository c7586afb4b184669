#include "input/particle_cards.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "input/checks_support.hpp"
#include "records/beamcm.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/thrscm.hpp"

namespace voran {
namespace {

using test::abort_lines;
using test::drain;
using test::run;

constexpr double proton_mass = 0.93827208816;

class ParticleCards : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Distinct masses, so that a threshold computed with the wrong code's mass shows.
    for (int k = -6; k <= 64; ++k) {
      paprop.am(k) = 0.05 * (k + 8);
      paprop.ichrge(k) = 0;
      thrscm.ethrij(k) = 0;
      thrscm.pthrij(k) = 0;
    }
    paprop.am(1) = proton_mass;
    for (int k : {-6, -3, 1, 3, 10, 64}) paprop.ichrge(k) = k == 3 ? -1 : 1;
  }
  // Codes whose thresholds a card set (marked beforehand with -1 in both tables).
  static std::set<int> changed() {
    std::set<int> s;
    for (int k = -6; k <= 64; ++k)
      if (thrscm.ethrij(k) != -1 || thrscm.pthrij(k) != -1) s.insert(k);
    return s;
  }
  static void mark_all() {
    for (int k = -6; k <= 64; ++k) thrscm.ethrij(k) = thrscm.pthrij(k) = -1;
  }
  test::Saved<Paprop> s1_{paprop};
  test::Saved<Thrscm> s2_{thrscm};
  test::Saved<Parevt> s3_{parevt};
  test::Saved<Beamcm> s4_{beamcm};
};

// The threshold value read as momentum, kinetic energy, momentum over mass or Lorentz factor.
TEST_F(ParticleCards, ThresholdKinds) {
  struct Case {
    double w1, w5;
    int code;
    double ekin, mom; // expected, with m the code's mass
  };
  const double m = proton_mass;
  const double m5 = paprop.am(5);
  const std::vector<Case> cases = {
      {0, 0, 1, 0, 0},                                           // zero kinetic energy
      {1, 0, 1, std::sqrt(m * m + 1) - m, 1},                    // momentum 1 GeV/c
      {-0.2, 0, 1, 0.2, std::sqrt(0.2 * (0.2 + 2 * m))},         // kinetic energy
      {2, 1, 1, std::sqrt(5.0) * m - m, 2 * m},                  // p/m = 2
      {-3, 1, 5, 2 * m5, std::sqrt(2 * m5 * (2 * m5 + 2 * m5))}, // gamma 3
      {-3, 2.4, 5, 2 * m5, std::sqrt(8.0) * m5},                 // any non-zero WHAT(5)
      {2, 0.4, 5, std::sqrt(m5 * m5 + 4) - m5, 2},               // WHAT(5) rounding to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "w1=" << c.w1 << " w5=" << c.w5 << " code=" << c.code);
    const double what[6] = {c.w1, static_cast<double>(c.code), 0, 0, c.w5, 0};
    pthcrd(what, "");
    EXPECT_NEAR(thrscm.ethrij(c.code), c.ekin, 1e-14);
    EXPECT_NEAR(thrscm.pthrij(c.code), c.mom, 1e-14);
  }
}

// A Lorentz factor of 1 or less becomes 1.000000000000001: a threshold of about 1e-15 m, not 0
// or a negative energy, and a momentum that is a real number.
TEST_F(ParticleCards, LorentzFactorAtOrBelowOne) {
  for (double w1 : {-0.5, -1.0, 0.0}) {
    SCOPED_TRACE(w1);
    const double what[6] = {w1, 1, 0, 0, 1, 0};
    pthcrd(what, "");
    const double t = thrscm.ethrij(1);
    EXPECT_GT(t, 0);
    EXPECT_NEAR(t / proton_mass, 1e-15, 0.2e-15);
    EXPECT_NEAR(thrscm.pthrij(1), std::sqrt(t * (t + 2 * proton_mass)), 1e-20);
    EXPECT_FALSE(std::isnan(thrscm.pthrij(1)));
  }
}

// The range of codes with its defaults, negative steps and the charged-only option.
TEST_F(ParticleCards, CodeRanges) {
  struct Case {
    double w2, w3, w4, w6;
    std::set<int> expect;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 0, {1}},                      // first defaults to 1, last to first
      {-10, 0, 0, 0, {-6}},                   // raised to "4-HELIUM"
      {-10, -4, 0, 0, {-6, -5, -4}},          //
      {7, 13, 3, 0, {7, 10, 13}},             // step
      {7, 12, 3, 0, {7, 10}},                 // last not reached exactly
      {10, 4, -3, 0, {10, 7, 4}},             // counting down
      {10, 5, 0, 0, {}},                      // empty range
      {5, 8, -1, 0, {}},                      // empty counting down
      {-6, 64, 0, 1, {-6, -3, 1, 3, 10, 64}}, // only charged codes
      {-6, 64, 0, 0.4,
       [] { // WHAT(6) rounding to 0: every code
         std::set<int> s;
         for (int k = -6; k <= 64; ++k) s.insert(k);
         return s;
       }()},
      {62.6, 0, 0, 0, {63}}, // rounding of codes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w2 << ' ' << c.w3 << ' ' << c.w4 << ' ' << c.w6);
    mark_all();
    const double what[6] = {1, c.w2, c.w3, c.w4, 0, c.w6};
    pthcrd(what, "");
    EXPECT_EQ(changed(), c.expect);
    for (int k : c.expect) EXPECT_EQ(thrscm.pthrij(k), 1);
  }
}

// A range that leaves the threshold tables stops the run before any code is changed.
TEST_F(ParticleCards, RangeBeyondTablesStops) {
  struct Case {
    double w2, w3, w4;
    int bad;
  };
  const std::vector<Case> cases = {
      {60, 70, 0, 70},  // past the last code
      {60, 66, 5, 65},  // the last code reached, not the one asked for
      {70, 60, -1, 70}, // counting down from beyond the tables
      {-3, -9, -1, -9}, // counting down below "4-HELIUM"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w2 << ' ' << c.w3 << ' ' << c.w4);
    mark_all();
    const double what[6] = {1, c.w2, c.w3, c.w4, 0, 0};
    const test::Outcome o = run([&] { pthcrd(what, ""); });
    EXPECT_TRUE(o.stopped);
    EXPECT_NE(o.status, 0);
    EXPECT_TRUE(changed().empty());
    const std::string listing = drain(11);
    EXPECT_NE(listing.find("PART-THR card: particle code " + std::to_string(c.bad)),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find(abort_lines("PTHCRD", "PARTICLE CODE OUTSIDE -6..64")),
              std::string::npos)
        << listing;
    drain(15);
  }
}

TEST_F(ParticleCards, IonTransportSwitches) {
  struct State {
    bool lheavy, lhvtrn, liontr;
    int khvtrn;
    bool operator==(const State&) const = default;
  };
  const auto current = [] {
    return State{parevt.lheavy, thrscm.lhvtrn, thrscm.liontr, thrscm.khvtrn};
  };
  struct Case {
    double w1;
    State before, after;
  };
  const State off{false, false, false, 0};
  const State on{true, true, true, 6};
  const std::vector<Case> cases = {
      {-2, off, on},                       // all ions
      {-4, off, {true, true, false, 4}},   // deuterons and tritons, heavy ions untouched
      {-4, on, {true, true, true, 4}},     //
      {-6, off, {true, true, false, 6}},   //
      {-3.4, off, {true, true, false, 3}}, // rounded
      {-1, on, {true, false, false, 0}},   // no ions, residual nuclei still transported
      {1, on, off},                        // nothing
      {13, on, off},                       //
      {0, on, on},                         // no change
      {-7, off, off},                      //
      {-7, on, on},                        //
      {0.4, off, off},                     // rounds to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w1);
    parevt.lheavy = c.before.lheavy;
    thrscm.lhvtrn = c.before.lhvtrn;
    thrscm.liontr = c.before.liontr;
    thrscm.khvtrn = c.before.khvtrn;
    const double what[6] = {c.w1, 0, 0, 0, 0, 0};
    iotcrd(what, "");
    EXPECT_TRUE(current() == c.after);
  }
}

TEST_F(ParticleCards, PolarisationDirection) {
  struct Case {
    double u, v, w;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {1, 0, 0, true},       {1, 0, 0.005, true}, // squared norm 1.000025: renormalised
      {1, 0, 0.1, false},                         // squared norm 1.01
      {0.6, 0.8, 0, true},                        //
      {0, 0, 0.99995, true},                      // squared norm just inside 1 - 1e-4
      {0, 0, 0.9999, false},                      // just outside
      {0, 0, 0, false},                           // no direction
      {-2, 0, 0, false},                          // the unpolarised marker itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.u << ' ' << c.v << ' ' << c.w);
    beamcm.ubmpol = 0.3;
    beamcm.vbmpol = 0.4;
    beamcm.wbmpol = 0.5;
    beamcm.polfra = 0.25;
    const double what[6] = {c.u, c.v, c.w, 0, 0.5, 0};
    polcrd(what, "");
    if (c.accepted) {
      const double n = std::hypot(c.u, c.v, c.w);
      EXPECT_NEAR(beamcm.ubmpol, c.u / n, 1e-11);
      EXPECT_NEAR(beamcm.vbmpol, c.v / n, 1e-11);
      EXPECT_NEAR(beamcm.wbmpol, c.w / n, 1e-11);
      EXPECT_NEAR(std::hypot(beamcm.ubmpol, beamcm.vbmpol, beamcm.wbmpol), 1, 1e-11);
      EXPECT_EQ(beamcm.polfra, 0.5);
    } else {
      EXPECT_EQ(beamcm.ubmpol, -2);
      EXPECT_EQ(beamcm.vbmpol, 0);
      EXPECT_EQ(beamcm.wbmpol, 0);
      EXPECT_EQ(beamcm.polfra, 0.25); // kept
    }
  }
}

// The fraction is kept only strictly between 0 and 1; the two switches follow every card, even
// one whose direction is refused.
TEST_F(ParticleCards, PolarisedFractionAndSwitches) {
  struct Case {
    double u, w4, w5, w6;
    double polfra;
    bool lpperp, lpfrac;
  };
  const std::vector<Case> cases = {
      {1, 0, 1, 0, 1, false, false},    {1, 0, 0, 0, 1, false, false},
      {1, 0, -0.3, 0, 1, false, false}, {1, 0, 1.5, 0, 1, false, false},
      {1, 1, 0.7, 0, 0.7, true, false}, {1, 0.4, 0.7, 2, 0.7, false, true},
      {5, 1, 0.7, 1, 0.1, true, true}, // refused direction: fraction kept, switches set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.u << ' ' << c.w4 << ' ' << c.w5 << ' ' << c.w6);
    beamcm.polfra = 0.1;
    beamcm.lpperp = !c.lpperp;
    beamcm.lpfrac = !c.lpfrac;
    const double what[6] = {c.u, 0, 0, c.w4, c.w5, c.w6};
    polcrd(what, "");
    EXPECT_EQ(beamcm.polfra, c.polfra);
    EXPECT_EQ(beamcm.lpperp, c.lpperp);
    EXPECT_EQ(beamcm.lpfrac, c.lpfrac);
  }
}

} // namespace
} // namespace voran
