// The beam definition and source selection cards: the fields each WHAT sets, what a field left
// at zero keeps, the particle names, the dimension checks and the exact warnings and stops.
#include "source/beam_cards.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "records/beamcm.hpp"
#include "records/paprop.hpp"
#include "records/sourcm.hpp"
#include "source/source_selection.hpp"

namespace voran {
namespace {

using test::abort_lines;
using test::drain;
using test::run;
using Card = std::array<double, 6>;

constexpr double kProtonMass = 0.93827231;
constexpr double kNeutronMass = 0.93956563;

class BeamCards : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    beamcm = Beamcm{};
    ioiocm = Ioiocm{};
    sourcm = Sourcm{};
    chsocm = Chsocm{};
    paprop.am(1) = kProtonMass;
    paprop.am(8) = kNeutronMass;
  }
  test::Saved<Beamcm> s1_{beamcm};
  test::Saved<Ioiocm> s2_{ioiocm};
  test::Saved<Sourcm> s3_{sourcm};
  test::Saved<Chsocm> s4_{chsocm};
  test::Saved<Paprop> s5_{paprop};
};

// ---------------------------------------------------------------------------------------------
// BEAM

TEST_F(BeamCards, BeamWhatFields) {
  // Each case starts from the initial record, applies an optional earlier card, then the card.
  struct Beam {
    double pbeam, dpbeam, divbm, xspot, yspot;
    bool ldpgss, ldvgss, ldxgss, ldygss, lbeamc;
  };
  struct Case {
    const char* what;
    std::vector<Card> cards;
    Beam expect;
  };
  const std::vector<Case> cases = {
      {"nothing given", {{0, 0, 0, 0, 0, 0}}, {200, 0, 0, 0, 0, false, false, false, false, false}},
      {"flat spreads, y copies x",
       {{10, 0.2, 1.5, 0.4, 0, 0}},
       {10, 0.2, 0.0015, 0.4, 0.4, false, false, false, false, false}},
      {"Gaussian spreads, y copies x",
       {{10, -0.2, -1.5, -2, 0, 0}},
       {10, 0.2, 0.0015, 2, 2, true, true, true, true, false}},
      {"own y spot",
       {{0, 0, 0, -2, 0.7, 0}},
       {200, 0, 0, 2, 0.7, false, false, true, false, false}},
      {"zero fields keep an earlier card",
       {{10, -0.2, -1.5, 0.4, 0.3, 0}, {0, 0, 0, 0, 0.3, 0}},
       {10, 0.2, 0.0015, 0.4, 0.3, true, true, false, false, false}},
      {"WHAT(6) < 0 keeps the earlier y spot",
       {{0, 0, 0, -1, 0.5, 0}, {0, 0, 0, -2, 0, -1}},
       {200, 0, 0, 2, 0.5, false, false, true, false, false}},
      {"annulus 1..3", {{0, 0, 0, 3, 1, -1}}, {200, 0, 0, 3, 1, false, false, false, false, true}},
      {"annulus inner radius cut",
       {{0, 0, 0, 3, 5, -1}},
       {200, 0, 0, 3, 0.999999999999999 * 3, false, false, false, false, true}},
      {"no annulus for a Gaussian spot",
       {{0, 0, 0, -3, 1, -1}},
       {200, 0, 0, 3, 1, false, false, true, false, false}},
      {"no annulus without x spot",
       {{0, 0, 0, 0, 1, -1}},
       {200, 0, 0, 0, 1, false, false, false, false, false}},
      {"a later card without WHAT(6) < 0 ends the annulus",
       {{0, 0, 0, 3, 1, -1}, {0, 0, 0, 0, 0, 0}},
       {200, 0, 0, 3, 3, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    beamcm = Beamcm{};
    for (const Card& w : c.cards) beacrd(w.data(), "PROTON");
    EXPECT_DOUBLE_EQ(beamcm.pbeam, c.expect.pbeam);
    EXPECT_DOUBLE_EQ(beamcm.dpbeam, c.expect.dpbeam);
    EXPECT_DOUBLE_EQ(beamcm.divbm, c.expect.divbm);
    EXPECT_DOUBLE_EQ(beamcm.xspot, c.expect.xspot);
    EXPECT_DOUBLE_EQ(beamcm.yspot, c.expect.yspot);
    EXPECT_EQ(beamcm.ldpgss, c.expect.ldpgss);
    EXPECT_EQ(beamcm.ldvgss, c.expect.ldvgss);
    EXPECT_EQ(beamcm.ldxgss, c.expect.ldxgss);
    EXPECT_EQ(beamcm.ldygss, c.expect.ldygss);
    EXPECT_EQ(beamcm.lbeamc, c.expect.lbeamc);
    EXPECT_EQ(beamcm.beawei, 1.0);
  }
  EXPECT_EQ(drain(11), "");
  EXPECT_EQ(drain(15), "");
}

TEST_F(BeamCards, BeamWeightIsForcedToOne) {
  struct Case {
    double what6;
    std::string shown; // F10.4 of |WHAT(6)|; empty: no warning
  };
  const std::vector<Case> cases = {
      {0.5, "    0.5000"}, {-2, "    2.0000"}, {1, ""}, {-1, ""}, {0, ""}, {1 + 1e-16, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what6);
    beamcm.beawei = 7;
    beacrd(Card{0, 0, 0, 0, 0, c.what6}.data(), "PROTON");
    EXPECT_EQ(beamcm.beawei, 1.0);
    const std::string expected =
        c.shown.empty() ? ""
                        : "\n  !!! The requested beam weight " + c.shown +
                              " would make normalizations nonsense. Force to be 1 !!!\n";
    EXPECT_EQ(drain(11), expected);
    EXPECT_EQ(drain(15), expected);
  }
}

TEST_F(BeamCards, BeamParticleAndKineticEnergy) {
  struct Case {
    const char* sdum;
    double what1;
    int ijbeam;
    double pbeam;
  };
  const std::vector<Case> cases = {
      {"PROTON", -1, 1, std::sqrt(1 * (1 + 2 * kProtonMass))},
      {"NEUTRON", -0.5, 8, std::sqrt(0.5 * (0.5 + 2 * kNeutronMass))},
      {"NEUTRON", 3, 8, 3},
      {"HEAVYION", -1, -2, -1}, // per nucleon, converted once the ion is known
      {"        ", 5, 1, 5},
      {"RESERVED", 5, 26, 5}, // the first of the equal names
      {"4-HELIUM", 5, -6, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdum);
    beamcm = Beamcm{};
    beacrd(Card{c.what1, 0, 0, 0, 0, 0}.data(), c.sdum);
    EXPECT_EQ(beamcm.ijbeam, c.ijbeam);
    EXPECT_DOUBLE_EQ(beamcm.pbeam, c.pbeam);
    EXPECT_FALSE(beamcm.lrdbea);
  }
  // A kinetic energy left by a heavy-ion card is converted by the next card's particle.
  beamcm = Beamcm{};
  beacrd(Card{-1, 0, 0, 0, 0, 0}.data(), "HEAVYION");
  beacrd(Card{0, 0, 0, 0, 0, 0}.data(), "PROTON");
  EXPECT_DOUBLE_EQ(beamcm.pbeam, std::sqrt(1 * (1 + 2 * kProtonMass)));
}

// A BEAM card without momentum or energy says on the standard output which beam the run has:
// an energy typed in WHAT(2) would otherwise leave the default beam unnoticed.
TEST_F(BeamCards, BeamWithoutEnergySaysWhichBeamIsUsed) {
  struct Case {
    const char* what;
    std::vector<std::pair<Card, const char*>> cards;
    std::string said; // on the standard output, "" nothing
  } cases[] = {
      {"nothing given",
       {{{0, 0, 0, 0, 0, 0}, "        "}},
       "the beam is PROTON with a momentum of 2.00000E+02 GeV/c"},
      {"the energy typed in WHAT(2)",
       {{{0, -0.15, 0, 0, 0, 0}, "PROTON"}},
       "the beam is PROTON with a momentum of 2.00000E+02 GeV/c"},
      {"an earlier card's momentum",
       {{{10, 0, 0, 0, 0, 0}, "PROTON"}, {{0, 0, 0, 0, 0, 0}, "NEUTRON"}},
       "the beam is NEUTRON with a momentum of 1.00000E+01 GeV/c"},
      {"an earlier card's kinetic energy per nucleon",
       {{{-1, 0, 0, 0, 0, 0}, "HEAVYION"}, {{0, 0, 0, 0, 0, 0}, "PROTON"}},
       "the beam is PROTON with a kinetic energy of 1.00000E+00 GeV"},
      {"a kinetic energy", {{{-0.15, 0, 0, 0, 0, 0}, "PROTON"}}, ""},
      {"a momentum", {{{3, 0, 0, 0, 0, 0}, "NEUTRON"}}, ""},
      {"an isotope at rest needs none", {{{0, 0, 0, 0, 0, 0}, "ISOTOPE"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    beamcm = Beamcm{};
    testing::internal::CaptureStdout();
    for (const auto& [what, sdum] : c.cards) beacrd(what.data(), sdum);
    rt::flush_unit(6);
    const std::string out = testing::internal::GetCapturedStdout();
    drain(11), drain(15);
    if (c.said.empty())
      EXPECT_EQ(out, "");
    else
      EXPECT_NE(
          out.find(" *** BEAM card without momentum or energy (WHAT(1) = 0): " + c.said + " ***\n"),
          std::string::npos)
          << out;
  }
}

TEST_F(BeamCards, IsotopeBeam) {
  beacrd(Card{2, 0.1, 0, 0, 0, 0}.data(), "ISOTOPE");
  EXPECT_EQ(beamcm.ijbeam, -2);
  EXPECT_TRUE(beamcm.lrdbea);
  EXPECT_EQ(beamcm.pbeam, 0.0);
  EXPECT_EQ(beamcm.dpbeam, 0.0);
  EXPECT_EQ(drain(11), "\n  !!! An energy/momentum different from zero makes no sense for a "
                       "(radioactive) isotope \"beam\"\n\n");
  EXPECT_EQ(drain(15), "");

  beacrd(Card{0, 0, 0, 0, 0, 0}.data(), "ISOTOPE");
  EXPECT_EQ(drain(11), "");
  EXPECT_TRUE(beamcm.lrdbea);

  // A second card with a particle turns the isotope beam off.
  beacrd(Card{5, 0, 0, 0, 0, 0}.data(), "PROTON");
  EXPECT_FALSE(beamcm.lrdbea);
  EXPECT_EQ(beamcm.ijbeam, 1);
}

TEST_F(BeamCards, BeamUnknownWordAborts) {
  const std::string reason =
      " UNKNOWN PROJECTILE OR \"OLD\" HEAVY ION OPTION (NO LONGER SUPPORTED)";
  ASSERT_EQ(reason.size(), 67u);
  // The fixed reason, then what was read and the nearest particle name when one is near.
  struct Case {
    const char* sdum;
    const char* explanation;
  } cases[] = {
      {"CARBON", " *** BEAM card: SDUM \"CARBON\" is no particle name; write the particle name in "
                 "SDUM (columns 71-80 in fixed format, the 8th field in free format) ***\n"},
      {"PROTN", " *** BEAM card: SDUM \"PROTN\" is no particle name: the nearest particle name is "
                "PROTON; write the particle name in SDUM (columns 71-80 in fixed format, the 8th "
                "field in free format) ***\n"},
      {"NEUTRN", " *** BEAM card: SDUM \"NEUTRN\" is no particle name: the nearest particle name "
                 "is NEUTRON; write the particle name in SDUM (columns 71-80 in fixed format, the "
                 "8th field in free format) ***\n"},
      {"ISOTOP", " *** BEAM card: SDUM \"ISOTOP\" is no particle name: the nearest particle name "
                 "is ISOTOPE; write the particle name in SDUM (columns 71-80 in fixed format, the "
                 "8th field in free format) ***\n"},
  };
  for (const Case& c : cases) {
    const auto out = run([&] { beacrd(Card{5, 0, 0, 0, 0, 0}.data(), c.sdum); });
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.status, 0);
    EXPECT_EQ(drain(11), abort_lines("VORANM", reason) + c.explanation) << c.sdum;
  }
}

// ---------------------------------------------------------------------------------------------
// BEAMPOS

TEST_F(BeamCards, BeamposPointAndDirection) {
  const std::string warning =
      "\n\n   Inconsistent beam direction cosines have been re-normalized\n\n";
  struct Case {
    Card what;
    const char* sdum;
    double u, v, w;
    bool warned;
  };
  const double r = 1 / std::sqrt(2.0);
  const std::vector<Case> cases = {
      {{1, 2, 3, 0, 0, 0}, "        ", 0, 0, 1, false},
      {{1, 2, 3, 0.6, 0, 0}, "        ", 0.6, 0, 0.8, false},
      {{1, 2, 3, 0, -0.6, 0}, "NEGATIVE", 0, -0.6, -0.8, false},
      {{1, 2, 3, 0.8, 0.8, 0}, "        ", r, r, 0, true},
      {{1, 2, 3, 0.8, 0.8, 0}, "NEGATIVE", r, r, 0, true},
      {{1, 2, 3, -1.5, 0, 0}, "        ", -1, 0, 0, true},
      {{1, 2, 3, 0, 0, 0.4}, "        ", 0, 0, 1, false}, // WHAT(6) rounds to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sdum << " " << c.what[3] << "," << c.what[4]);
    beamcm = Beamcm{};
    beamcm.lvlsph = true;
    testing::internal::CaptureStdout();
    bmpcrd(c.what.data(), c.sdum);
    rt::flush_unit(6);
    const std::string out = testing::internal::GetCapturedStdout();
    // The standard output gives the cosines as read and as used.
    if (c.warned) {
      char read[80], used[120];
      std::snprintf(read, sizeof read, "WHAT(4) =%12.5E and WHAT(5) =%12.5E", c.what[3], c.what[4]);
      std::snprintf(used, sizeof used, "the beam flies along u =%12.5E, v =%12.5E, w =%12.5E", c.u,
                    c.v, c.w);
      EXPECT_NE(out.find(read), std::string::npos) << out;
      EXPECT_NE(out.find(used), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, "");
    }
    EXPECT_EQ(beamcm.xbeam, 1.0);
    EXPECT_EQ(beamcm.ybeam, 2.0);
    EXPECT_EQ(beamcm.zbeam, 3.0);
    EXPECT_NEAR(beamcm.ubeam, c.u, 1e-15);
    EXPECT_NEAR(beamcm.vbeam, c.v, 1e-15);
    EXPECT_NEAR(beamcm.wbeam, c.w, 1e-15);
    EXPECT_TRUE(beamcm.lvlsph); // the source shape is not touched
    EXPECT_EQ(drain(11), c.warned ? warning : "");
    EXPECT_EQ(drain(15), c.warned ? warning : "");
  }
}

TEST_F(BeamCards, BeamposOldInteractionForcingStops) {
  const auto out = run([] { bmpcrd(Card{0, 0, 0, 0, 0, 1}.data(), "        "); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  const std::string stars = " " + std::string(40, '*') + "\n";
  const std::string text = "\n" + stars +
                           " *** The old style interaction forcing is obsolete, use LAM-BIAS "
                           "instead ***\n" +
                           stars;
  EXPECT_EQ(drain(11), text);
  EXPECT_EQ(drain(15), text);
}

TEST_F(BeamCards, BeamposFloodAndVolumeShapes) {
  struct Case {
    Card what;
    const char* sdum;
    bool flood, car, cyl, sph;
    double rflood, rmin, rmax, xmin, xmax, ymin, ymax, zmin, zmax;
  };
  const double f = 0.5641895835477563;
  // Cases run in sequence on one record: a zero outer value keeps what the previous case set.
  const std::vector<Case> cases = {
      {{2, 0, 0, 0, 0, 0}, "FLOOD", true, false, false, false, 2, 0, 1, 0, 1, 0, 1, 0, 1},
      {{0, 0, 0, 0, 0, 0}, "FLOOD", true, false, false, false, 2, 0, 1, 0, 1, 0, 1, 0, 1},
      {{-1, 0, 0, 0, 0, 0}, "FLOOD", true, false, false, false, f, 0, 1, 0, 1, 0, 1, 0, 1},
      {{1, 3, 0.5, 4, 2, 6}, "CART-VOL", false, true, false, false, f, 0, 1, 1, 3, 0.5, 4, 2, 6},
      {{0.5, 0, -2, -5, 0, 0}, "CART-VOL", false, true, false, false, f, 0, 1, 0.5, 3, 0, 1, 0, 6},
      {{2, 2, 0, 0, 0, 0}, "CART-VOL", false, true, false, false, f, 0, 1, 2, 2, 0, 1, 0, 6},
      {{1, 5, 3, 4, 0, 0}, "CYLI-VOL", false, false, true, false, f, 1, 5, 2, 2, 0, 1, 3, 4},
      {{-1, 0, 0, 0, 0, 0}, "SPHE-VOL", false, false, false, true, f, 0, 5, 2, 2, 0, 1, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sdum << " " << c.what[0] << "," << c.what[1]);
    bmpcrd(c.what.data(), c.sdum);
    EXPECT_EQ(beamcm.lflood, c.flood);
    EXPECT_EQ(beamcm.lvlcar, c.car);
    EXPECT_EQ(beamcm.lvlcyl, c.cyl);
    EXPECT_EQ(beamcm.lvlsph, c.sph);
    EXPECT_EQ(beamcm.rflood, c.rflood);
    EXPECT_EQ(beamcm.rvlmin, c.rmin);
    EXPECT_EQ(beamcm.rvlmax, c.rmax);
    EXPECT_EQ(beamcm.dxvlmn, c.xmin);
    EXPECT_EQ(beamcm.dxvlmx, c.xmax);
    EXPECT_EQ(beamcm.dyvlmn, c.ymin);
    EXPECT_EQ(beamcm.dyvlmx, c.ymax);
    EXPECT_EQ(beamcm.dzvlmn, c.zmin);
    EXPECT_EQ(beamcm.dzvlmx, c.zmax);
  }
}

TEST_F(BeamCards, BeamposBadDimensionsAbort) {
  struct Case {
    Card what;
    const char* sdum;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {{3, 2, 0, 0, 0, 0}, "CART-VOL", "INVALID X_MIN/X_MAX IN BEAMPOS"},
      {{0, 0, 2, -1, 0, 0}, "CART-VOL", "INVALID Y_MIN/Y_MAX IN BEAMPOS"},
      {{0, 0, 0, 0, 1.5, 0}, "CART-VOL", "INVALID Z_MIN/Z_MAX IN BEAMPOS"},
      {{2, 1, 0, 0, 0, 0}, "CYLI-VOL", "INVALID R_MIN/R_MAX IN BEAMPOS"},
      {{0, 1, 3, 2, 0, 0}, "CYLI-VOL", "INVALID Z_MIN/Z_MAX IN BEAMPOS"},
      {{1.5, 0, 0, 0, 0, 0}, "SPHE-VOL", "INVALID R_MIN/R_MAX IN BEAMPOS"},
      {{0, 0, 0, 0, 0, 0}, "SPHERE", "UNKNOWN BEAMPOS OPTION"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    beamcm = Beamcm{};
    const auto out = run([&] { bmpcrd(c.what.data(), c.sdum); });
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.status, 0);
    EXPECT_EQ(drain(11), abort_lines("BEACRD", c.reason));
  }
}

// ---------------------------------------------------------------------------------------------
// BEAMAXES

TEST_F(BeamCards, BeamaxesFrame) {
  const std::string zreset = "\n\n   Inconsistent beam frame z-axis has been reset to 0,0,1\n\n";
  const std::string xreset = "\n\n   Inconsistent beam frame x-axis has been reset to 1,0,0\n\n";
  struct Case {
    Card what;
    std::array<double, 3> x, z;
    std::string warning;
  };
  const double r = 1 / std::sqrt(2.0);
  const std::vector<Case> cases = {
      {{1, 1, 0, 0, 0, 2}, {r, r, 0}, {0, 0, 1}, ""},
      {{1, 0, 1, 0, 0, 3}, {1, 0, 0}, {0, 0, 1}, ""},     // x made orthogonal to z
      {{0, 2, 0, 0, 0, 0}, {0, 1, 0}, {0, 0, 1}, zreset}, // no z axis
      {{0, 0, 5, 0, 0, 1}, {1, 0, 0}, {0, 0, 1}, xreset}, // x along z
      {{0, 1, 1, 0, 1, 1}, {1, 0, 0}, {0, r, r}, xreset}, // x along z, tilted
      {{0, 0, 0, 0, r, r}, {1, 0, 0}, {0, r, r}, xreset}, // no x axis
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what[0] << "," << c.what[1] << "," << c.what[2] << " / "
                                    << c.what[3] << "," << c.what[4] << "," << c.what[5]);
    beamcm = Beamcm{};
    bmacrd(c.what.data(), "        ");
    EXPECT_TRUE(beamcm.lbaxis);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(beamcm.bmaxis(i, 1), c.x[i - 1], 1e-15);
      EXPECT_NEAR(beamcm.bmaxis(i, 3), c.z[i - 1], 1e-15);
    }
    // Orthonormal and right-handed: the columns form a rotation.
    const auto& m = beamcm.bmaxis;
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 3; ++b) {
        double dot = 0;
        for (int i = 1; i <= 3; ++i) dot += m(i, a) * m(i, b);
        EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-15);
      }
    const double det = m(1, 1) * (m(2, 2) * m(3, 3) - m(3, 2) * m(2, 3)) -
                       m(1, 2) * (m(2, 1) * m(3, 3) - m(3, 1) * m(2, 3)) +
                       m(1, 3) * (m(2, 1) * m(3, 2) - m(3, 1) * m(2, 2));
    EXPECT_NEAR(det, 1.0, 1e-15);
    EXPECT_EQ(drain(11), c.warning);
    EXPECT_EQ(drain(15), c.warning);
  }
}

TEST_F(BeamCards, BeamaxesWithoutUsableXAxisAborts) {
  // z along the geometry x axis and x along z: the reset x axis vanishes too.
  const auto out = run([] { bmacrd(Card{3, 0, 0, -1, 0, 0}.data(), "        "); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_NE(drain(11).find(abort_lines("BMACRD", "DEGENERATE BEAMAXES FRAME")), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// HI-PROPE

TEST_F(BeamCards, HiPropeNucleus) {
  struct Case {
    Card what;
    int z, a, m, ijhion;
    double eexion;
  };
  // In sequence on one record: the isomer and the excitation energy stay until changed.
  const std::vector<Case> cases = {
      {{0, 0, 0, 0, 0, 0}, 6, 12, 0, 6012, 0},
      {{3, 6, 0, 0, 0, 0}, 3, 6, 0, 3006, 0},
      {{26, 56, -1, 0, 0, 0}, 26, 56, 1, 126056, 0},
      {{26.4, 55.6, 0.5, 0, 0, 0}, 26, 56, 1, 126056, 0.5},
      {{1, 5, -2.4, 0, 0, 0}, 1, 5, 2, 201005, 0.5},
      {{99, 240, 0, 0, 0, 0}, 99, 240, 2, 299240, 0.5}, // the heaviest ion beam
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what[0] << "," << c.what[1] << "," << c.what[2]);
    hipcrd(c.what.data(), "        ");
    EXPECT_EQ(ioiocm.iproz, c.z);
    EXPECT_EQ(ioiocm.iproa, c.a);
    EXPECT_EQ(ioiocm.iprom, c.m);
    EXPECT_EQ(beamcm.ijhion, c.ijhion);
    EXPECT_EQ(ioiocm.eexion, c.eexion);
  }
  // A radioactive isotope at rest (BEAM ISOTOPE before) may be heavier than any ion beam.
  beamcm.lrdbea = true;
  ioiocm.iprom = 0;
  hipcrd(Card{98, 252, 0, 0, 0, 0}.data(), "        ");
  EXPECT_EQ(ioiocm.iproa, 252);
  EXPECT_EQ(beamcm.ijhion, 98252);
  EXPECT_EQ(drain(11), "");
}

TEST_F(BeamCards, HiPropeLightNucleusStops) {
  const auto out = run([] { hipcrd(Card{2, 4, 0, 0, 0, 0}.data(), "        "); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  const std::string text = "\n *** Improperly defined heavy ion beam: use p/n/d/t/3-He/alpha "
                           "explicitly instead! ***\n *** execution terminated ***\n";
  EXPECT_EQ(drain(11), text);
  EXPECT_EQ(drain(15), text);
  EXPECT_EQ(beamcm.ijhion, 6012);
}

// A positive WHAT(3) is an excitation energy, which a nucleus at rest cannot take: with BEAM
// ISOTOPE it is an isomer number written without its minus sign, refused at the second of the
// two cards whichever comes first.  An ion beam keeps it; the isomer number with its sign
// passes.
TEST_F(BeamCards, HiPropeExcitationEnergyOfAnIsotopeAtRestStops) {
  const std::string line =
      "\n *** HI-PROPE card: WHAT(3) = 1.0000E+00 is an excitation energy (GeV), which a BEAM "
      "ISOTOPE source, a nucleus at rest, cannot take: give minus the isomer number (-1 for the "
      "first isomer) or 0 for the ground state ***\n";
  const std::string reason = "HI-PROPE EXCITATION ENERGY FOR AN ISOTOPE AT REST";
  struct Case {
    const char* order;
    bool beam_first;
    double what3;
    const char* routine; // "" when the cards are accepted
  };
  const std::vector<Case> cases = {
      {"BEAM ISOTOPE, then HI-PROPE", true, 1, "HIPCRD"},
      {"HI-PROPE, then BEAM ISOTOPE", false, 1, "BEACRD"},
      {"the isomer number with its sign", true, -1, ""},
      {"the isomer number with its sign, BEAM after", false, -1, ""},
  };
  const Card hi_prope = {27, 60, 0, 0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    beamcm = Beamcm{};
    ioiocm = Ioiocm{};
    Card h = hi_prope;
    h[2] = c.what3;
    const auto out = run([&] {
      if (c.beam_first) beacrd(Card{0, 0, 0, 0, 0, 0}.data(), "ISOTOPE ");
      hipcrd(h.data(), "        ");
      if (!c.beam_first) beacrd(Card{0, 0, 0, 0, 0, 0}.data(), "ISOTOPE ");
    });
    if (*c.routine == 0) {
      EXPECT_FALSE(out.stopped);
      EXPECT_EQ(ioiocm.iprom, 1);
      EXPECT_TRUE(beamcm.lrdbea);
      EXPECT_EQ(drain(11), "");
      continue;
    }
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.status, 0);
    EXPECT_EQ(drain(11), line + abort_lines(c.routine, reason));
    EXPECT_EQ(drain(15), line + abort_lines(c.routine, reason));
  }
  // An ion beam takes the excitation energy.
  beamcm = Beamcm{};
  ioiocm = Ioiocm{};
  beacrd(Card{-0.1, 0, 0, 0, 0, 0}.data(), "HEAVYION");
  hipcrd(Card{27, 60, 1, 0, 0, 0}.data(), "        ");
  EXPECT_EQ(ioiocm.eexion, 1.0);
  EXPECT_EQ(drain(11), "");
}

// ---------------------------------------------------------------------------------------------
// Values far beyond any beam: refused where the card is read, naming the card and the field, or
// (direction cosines, which only give a direction) scaled before they are squared.

TEST_F(BeamCards, ValuesBeyondAnyBeamStop) {
  struct Case {
    const char* what_for;
    void (*reader)(const double*, std::string_view);
    Card what;
    const char* sdum;
    std::string line, routine, reason;
  };
  const std::vector<Case> cases = {
      {"kinetic energy",
       beacrd,
       {-1e308, 0, 0, 0, 0, 0},
       "PROTON  ",
       " *** BEAM card: WHAT(1) =-1.0000+308 lies beyond 1.0E+30 in magnitude ***",
       "BEACRD",
       "BEAM WHAT(1) OUT OF RANGE"},
      {"spot width",
       beacrd,
       {10, 0, 0, 2e30, 0, 0},
       "PROTON  ",
       " *** BEAM card: WHAT(4) = 2.0000E+30 lies beyond 1.0E+30 in magnitude ***",
       "BEACRD",
       "BEAM WHAT(4) OUT OF RANGE"},
      {"starting point",
       bmpcrd,
       {0, 0, -1e31, 0, 0, 0},
       "        ",
       " *** BEAMPOS card: WHAT(3) =-1.0000E+31 lies beyond 1.0E+30 in magnitude ***",
       "BEACRD",
       "BEAMPOS WHAT(3) OUT OF RANGE"},
      {"volume source",
       bmpcrd,
       {0, 0, 0, 0, 0, 1e300},
       "CART-VOL",
       " *** BEAMPOS card: WHAT(6) = 1.0000+300 lies beyond 1.0E+30 in magnitude ***",
       "BEACRD",
       "BEAMPOS WHAT(6) OUT OF RANGE"},
      {"atomic number",
       hipcrd,
       {2.5e9, 0, 0, 0, 0, 0},
       "        ",
       " *** HI-PROPE card: atomic number 2147483647 lies outside 1..99 ***",
       "HIPCRD",
       "HI-PROPE ATOMIC NUMBER OUT OF RANGE"},
      // Z = 100 would make the identifier A + 1000 Z read as the first isomer of a nucleus
      // without charge.
      {"atomic number of three digits",
       hipcrd,
       {100, 300, 0, 0, 0, 0},
       "        ",
       " *** HI-PROPE card: atomic number 100 lies outside 1..99 ***",
       "HIPCRD",
       "HI-PROPE ATOMIC NUMBER OUT OF RANGE"},
      // A blank atomic number is carbon's: one nucleon cannot hold six protons.
      {"mass number below the atomic number",
       hipcrd,
       {0, 1, 0, 0, 0, 0},
       "        ",
       " *** HI-PROPE card: mass number 1 lies below the atomic number 6 ***",
       "HIPCRD",
       "HI-PROPE MASS NUMBER BELOW THE ATOMIC NUMBER"},
      // Every ion beam slows down into the low-energy model, whose radius table ends at A = 240.
      {"mass number beyond the ion models",
       hipcrd,
       {95, 241, 0, 0, 0, 0},
       "        ",
       " *** HI-PROPE card: mass number 241 lies outside 1..240 (the nuclear radius table of the "
       "low-energy nucleus-nucleus model ends at A = 240) ***",
       "HIPCRD",
       "HI-PROPE MASS NUMBER OUT OF RANGE"},
      {"mass number",
       hipcrd,
       {6, 1000, 0, 0, 0, 0},
       "        ",
       " *** HI-PROPE card: mass number 1000 lies outside 1..240 (the nuclear radius table of the "
       "low-energy nucleus-nucleus model ends at A = 240) ***",
       "HIPCRD",
       "HI-PROPE MASS NUMBER OUT OF RANGE"},
      // Negative numbers name no nucleus: they are not taken for the blank (carbon) default.
      {"negative atomic number",
       hipcrd,
       {-3, 12, 0, 0, 0, 0},
       "        ",
       " *** HI-PROPE card: atomic number -3 lies outside 1..99 ***",
       "HIPCRD",
       "HI-PROPE ATOMIC NUMBER OUT OF RANGE"},
      {"negative mass number",
       hipcrd,
       {6, -12, 0, 0, 0, 0},
       "        ",
       " *** HI-PROPE card: mass number -12 lies outside 1..240 (the nuclear radius table of the "
       "low-energy nucleus-nucleus model ends at A = 240) ***",
       "HIPCRD",
       "HI-PROPE MASS NUMBER OUT OF RANGE"},
      {"isomer",
       hipcrd,
       {6, 12, -1e308, 0, 0, 0},
       "        ",
       " *** HI-PROPE card: isomer 2147483647 lies outside 0..9 ***",
       "HIPCRD",
       "HI-PROPE ISOMER OUT OF RANGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what_for);
    beamcm = Beamcm{};
    ioiocm = Ioiocm{};
    const Beamcm before = beamcm;
    const auto out = run([&] { c.reader(c.what.data(), c.sdum); });
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.status, 0);
    EXPECT_EQ(drain(11), "\n" + c.line + "\n" + abort_lines(c.routine, c.reason));
    EXPECT_EQ(drain(15), "\n" + c.line + "\n" + abort_lines(c.routine, c.reason));
    EXPECT_EQ(beamcm.pbeam, before.pbeam);
    EXPECT_EQ(beamcm.zbeam, before.zbeam);
    EXPECT_EQ(beamcm.ijhion, before.ijhion);
  }
}

TEST_F(BeamCards, HugeCosinesAndAxesGiveTheirDirection) {
  const double r = 1 / std::sqrt(2.0);
  bmpcrd(Card{0, 0, 0, 1e308, -1e308, 0}.data(), "        ");
  EXPECT_NEAR(beamcm.ubeam, r, 1e-15);
  EXPECT_NEAR(beamcm.vbeam, -r, 1e-15);
  EXPECT_EQ(beamcm.wbeam, 0.0);
  bmacrd(Card{1e308, 1e308, 0, 0, 0, -1e300}.data(), "        ");
  EXPECT_NEAR(beamcm.bmaxis(1, 1), r, 1e-15);
  EXPECT_NEAR(beamcm.bmaxis(2, 1), r, 1e-15);
  EXPECT_NEAR(beamcm.bmaxis(3, 3), -1.0, 1e-15);
}

// ---------------------------------------------------------------------------------------------
// SOURCE and SPECSOUR

TEST_F(BeamCards, SourceWithContinuation) {
  srccrd(Card{1, 2, 3, 4, 5, 6}.data(), "MYSOURCE");
  srccrd(Card{7, 8, 9, 10, 11, 12}.data(), "&       ");
  EXPECT_TRUE(beamcm.lsourc);
  EXPECT_EQ(beamcm.isourc, 0);
  EXPECT_EQ(chsocm.sdusou, "MYSOURCE");
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(sourcm.whasou(i), i);
  for (int i = 13; i <= 18; ++i) EXPECT_EQ(sourcm.whasou(i), 0);

  // A new main card replaces 1..6 and the word and leaves the continuation entries.
  srccrd(Card{-1, -2, -3, -4, -5, -6}.data(), "OTHER");
  EXPECT_EQ(chsocm.sdusou, "OTHER");
  EXPECT_EQ(sourcm.whasou(1), -1);
  EXPECT_EQ(sourcm.whasou(7), 7);
}

TEST_F(BeamCards, SpecsourWithContinuationThenSourceContinuationStops) {
  spscrd(Card{1, 2, 3, 4, 5, 6}.data(), "PPSOURCE");
  spscrd(Card{13, 14, 15, 16, 17, 18}.data(), "&&      ");
  EXPECT_TRUE(beamcm.lsourc);
  EXPECT_EQ(beamcm.isourc, 1);
  EXPECT_EQ(chsocm.sdusou, "PPSOURCE");
  for (int i = 13; i <= 18; ++i) EXPECT_EQ(sourcm.whasou(i), i);
  for (int i = 7; i <= 12; ++i) EXPECT_EQ(sourcm.whasou(i), 0);

  const auto out = run([] { srccrd(Card{0, 0, 0, 0, 0, 0}.data(), "&       "); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  const std::string text =
      "\n *** Inconsistent SOURCE/SPECSOUR continuation card execution terminated ***\n";
  EXPECT_EQ(drain(11), text);
  EXPECT_EQ(drain(15), text);
}

TEST_F(BeamCards, SpecsourWords) {
  struct Case {
    const char* sdum;
    int isourc;         // when accepted
    const char* reason; // abort reason; nullptr: accepted; "": continuation stop
  };
  const std::vector<Case> cases = {
      {"CROSSASY", 1, nullptr},
      {"CROSSSYM", 1, nullptr},
      {"ppsource", 1, nullptr},
      {"GCR-SPEC", 2, nullptr},
      {"GCR-MGTS", 2, nullptr},
      {"SPE-2003", 2, nullptr},
      {"GCR-XXXX", 0, "Galactic Cosmic Rays: invalid SDUM"},
      {"SPE-1999", 0, "Solar Particle Event: invalid SDUM"},
      {"Ppsource", 0, "UNKNOWN SPECIAL SOURCE"},
      {"&       ", 0, ""}, // no SPECSOUR card before it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdum);
    beamcm = Beamcm{};
    const auto out = run([&] { spscrd(Card{1, 0, 0, 0, 0, 0}.data(), c.sdum); });
    EXPECT_EQ(out.stopped, c.reason != nullptr);
    const std::string listing = drain(11);
    if (c.reason == nullptr) {
      EXPECT_EQ(beamcm.isourc, c.isourc);
      EXPECT_TRUE(beamcm.lsourc);
      EXPECT_EQ(listing, "");
    } else if (*c.reason == '\0') {
      EXPECT_NE(out.status, 0);
      EXPECT_NE(listing.find("Inconsistent SOURCE/SPECSOUR continuation"), std::string::npos);
    } else {
      EXPECT_NE(out.status, 0);
      EXPECT_EQ(listing, abort_lines("BEACRD", c.reason));
    }
  }
}

} // namespace
} // namespace voran
