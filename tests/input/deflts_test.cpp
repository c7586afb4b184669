#include "input/deflts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <tuple>

#include "input/option_cards.hpp"
#include "records/blntmp.hpp"
#include "records/brprhv.hpp"
#include "records/cmphnu.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/frbkcm.hpp"
#include "records/genflg.hpp"
#include "records/lowneu.hpp"
#include "records/lwnpwx.hpp"
#include "records/mulhd.hpp"
#include "records/nucflg.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "records/wydrgn.hpp"
#include "records/wydswt.hpp"
#include "runtime/stop.hpp"
#include "runtime/stop_report.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kProton = 0.93827231, kNeutron = 0.93956563, kElectron = 0.00051099906;
constexpr double kMuon = 0.105658389;
// A value no defaults set writes, to tell "unchanged" from "written".
constexpr double kPoison = 777.0;
constexpr int kPoisonInt = 777;

class Deflts : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Masses of the particles the thresholds depend on.
    for (int j = -6; j <= 64; ++j) paprop.am(j) = 0.5;
    for (int j : {5, 6, 7, 27, 28, 43, 44}) paprop.am(j) = 0;
    paprop.am(1) = paprop.am(2) = kProton;
    paprop.am(3) = paprop.am(4) = kElectron;
    paprop.am(8) = paprop.am(9) = kNeutron;
    paprop.am(10) = paprop.am(11) = kMuon;
    blntmp.nxxrgn = 50;
    poison();
    // The reader explains how the noted card was read: no card noted by an earlier test.
    rt::set_report_units(-1, -1);
  }
  void TearDown() override { TempDirTest::TearDown(); }

  // Every setting a defaults set may write gets a value that no set writes.
  static void poison() {
    wydswt.lwydon = false;
    wydswt.wydoff = "";
    thrscm.llownt = false;
    thrscm.glbthr = kPoison;
    thrscm.ethrij.fill(kPoison);
    thrscm.pthrij.fill(kPoison);
    thrscm.ethrin = thrscm.ethrel = kPoison;
    thrscm.ennmax = thrscm.pthneu = kPoison;
    lowneu.nmgp = lowneu.nmtg = lowneu.kprlow = lowneu.ngnaof = kPoisonInt;
    lowneu.igrthn = 31;
    lowneu.fnadef = kPoison;
    mulhd.thmspr = mulhd.thmssc = kPoison;
    mulhd.estepf.fill(kPoison);
    dpdxcm.t0dpdx.fill(kPoison);
    dpdxcm.nbdpdx.fill(kPoisonInt);
    dpdxcm.p1dpdx.fill(kPoison);
    brprhv.t0pair.fill(kPoison);
    brprhv.t0brem.fill(kPoison);
    cmphnu.jflphn.fill(kPoisonInt);
    wydrgn.iraylr.fill(kPoisonInt);
    qvzmat.mulflg.fill(4194432);
    nucflg.lpreeq = true;
    frbkcm.lfrmbk = true;
  }

  Saved<Paprop> s1_{paprop};
  Saved<Thrscm> s2_{thrscm};
  Saved<Lowneu> s3_{lowneu};
  Saved<Mulhd> s4_{mulhd};
  Saved<Dpdxcm> s5_{dpdxcm};
  Saved<Enlssf> s6_{enlssf};
  Saved<Brprhv> s7_{brprhv};
  Saved<Cmphnu> s8_{cmphnu};
  Saved<Parevt> s9_{parevt};
  Saved<Genflg> s10_{genflg};
  Saved<Nucflg> s11_{nucflg};
  Saved<Frbkcm> s12_{frbkcm};
  Saved<Wydswt> s13_{wydswt};
  Saved<Wydrgn> s14_{wydrgn};
  Saved<Qvzmat> s15_{qvzmat};
  Saved<Blntmp> s16_{blntmp};
  Saved<Lwnpwx> s17_{lwnpwx};
};

const double kWhat[6] = {};

int stop_status(std::string_view sdum, std::string& message) {
  try {
    deflts(kWhat, sdum);
  } catch (const rt::Stop& s) {
    message = s.message;
    return s.status;
  }
  return 0;
}

TEST_F(Deflts, UnknownNameStopsWithMessageOnListingAndErrorUnit) {
  // Only the first eight characters count, compared blank-padded and case-sensitive.
  for (std::string_view name : {"FOO", "TELMOSXX", "telmos", "", "OLD-DEF"}) {
    SCOPED_TRACE(std::string(name));
    std::string message;
    EXPECT_NE(stop_status(name, message), 0);
    EXPECT_EQ(message, " NO/UNKNOWN DEFAULT");
  }
  rt::flush_all_units();
  // The fixed line, then the name as read with the nearest set when one is near, and the sets.
  const std::string line = "\n\n **** No/unknown default specified, run stopped ****\n";
  const std::string sets = " *** the sets: TELMOS, EM-CASCA, CALORIME, PRECISIO, HADROTHE, "
                           "NEW-DEFA, SHIELDIN, NEUTRONS, EET-TRAN, EET/TRAN, OLD-DEFA ***\n";
  const char* why[] = {
      " *** FOO is no set of defaults; correct SDUM ***\n",
      " *** TELMOSXX is no set of defaults: the nearest is TELMOS; correct SDUM ***\n",
      " *** telmos is no set of defaults: the nearest is TELMOS; correct SDUM ***\n",
      " *** SDUM (columns 71-80 in fixed format, the 8th field in free format) is blank: it names "
      "the set of defaults ***\n",
      " *** OLD-DEF is no set of defaults: the nearest is OLD-DEFA; correct SDUM ***\n",
  };
  std::string expect;
  for (const char* w : why) expect += line + w + sets;
  EXPECT_EQ(slurp("fort.11"), expect);
  EXPECT_EQ(slurp("fort.15"), expect);
  // Nothing was written.
  EXPECT_EQ(thrscm.glbthr, kPoison);
  EXPECT_FALSE(wydswt.lwydon);
  EXPECT_EQ(wydrgn.iraylr(1), kPoisonInt);
}

TEST_F(Deflts, OldDefaKeepsEveryValue) {
  deflts(kWhat, "OLD-DEFA");
  EXPECT_EQ(wydswt.wydoff.trimmed(), "OLD-DEFA"); // the shower stays off, by this set
  EXPECT_EQ(thrscm.glbthr, kPoison);
  EXPECT_EQ(thrscm.ethrij(1), kPoison);
  EXPECT_FALSE(thrscm.llownt);
  EXPECT_FALSE(wydswt.lwydon);
  EXPECT_EQ(mulhd.estepf(3), kPoison);
  EXPECT_EQ(qvzmat.mulflg(3), 4194432);
  EXPECT_EQ(wydrgn.iraylr(1), kPoisonInt);
  EXPECT_EQ(cmphnu.jflphn(3), kPoisonInt);
}

// The shower switched off by a WYD card stays named so through a set that does not touch it;
// a set that switches it on clears the cause.
TEST_F(Deflts, ShowerSwitchedOffByTheWydCard) {
  wydswt.wydoff = "WYD-OFF";
  deflts(kWhat, "SHIELDIN");
  EXPECT_FALSE(wydswt.lwydon);
  EXPECT_EQ(wydswt.wydoff.trimmed(), "WYD-OFF");
  deflts(kWhat, "NEW-DEFA");
  EXPECT_TRUE(wydswt.lwydon);
  EXPECT_EQ(wydswt.wydoff.trimmed(), "");
}

TEST_F(Deflts, AcceptedSpellings) {
  // Blank padding and a ten-character word whose first eight characters are a name.
  deflts(kWhat, "TELMOS  ");
  EXPECT_EQ(thrscm.glbthr, 1.0e-4);
  deflts(kWhat, "NEW-DEFAUL");
  EXPECT_EQ(thrscm.glbthr, 0.01);
}

TEST_F(Deflts, CalorimetryThresholdsScaleWithTheMass) {
  deflts(kWhat, "CALORIME");
  EXPECT_NEAR(thrscm.ethrij(1), 0.001, 1e-18);           // proton: 1 MeV
  EXPECT_DOUBLE_EQ(thrscm.ethrij(3), 1.02199812e-4);     // electron: floor
  EXPECT_DOUBLE_EQ(thrscm.ethrij(4), 1.02199812e-4);     // positron: floor
  EXPECT_DOUBLE_EQ(thrscm.ethrij(7), 1.02199812e-4 / 3); // photon: a third of the floor
  EXPECT_DOUBLE_EQ(thrscm.ethrij(10), kMuon * 0.001 / kProton);
  EXPECT_EQ(thrscm.ethrij(5), 0); // neutrino
  EXPECT_EQ(thrscm.pthrij(27), 0);
  EXPECT_EQ(thrscm.ethrij(8), 1.0e-14); // neutron: its own row
  EXPECT_EQ(thrscm.ethrij(9), 1.0e-5);  // antineutron with pre-equilibrium
  // Momentum thresholds match the kinetic ones for the particle's mass.
  for (int j : {1, 3, 7, 9, 10}) {
    const double e = thrscm.ethrij(j), m = paprop.am(j);
    EXPECT_DOUBLE_EQ(thrscm.pthrij(j) * thrscm.pthrij(j), e * (e + 2 * m)) << j;
  }
}

TEST_F(Deflts, GlobalThresholdRuleAndAntineutronFollowsPreequilibrium) {
  for (bool lpreeq : {true, false}) {
    nucflg.lpreeq = lpreeq;
    deflts(kWhat, "PRECISIO");
    EXPECT_EQ(thrscm.ethrij(1), 1.0e-4);
    EXPECT_EQ(thrscm.ethrij(-6), 1.0e-4);
    EXPECT_DOUBLE_EQ(thrscm.ethrij(7), 1.0e-4 / 3);
    EXPECT_EQ(thrscm.ethrij(43), 0);
    EXPECT_EQ(thrscm.ethrij(9), lpreeq ? 1.0e-5 : 0.05);
    const double e9 = thrscm.ethrij(9);
    EXPECT_DOUBLE_EQ(thrscm.pthrij(9), std::sqrt(e9 * (e9 + 2 * kNeutron)));
  }
}

TEST_F(Deflts, ElectromagneticCascadeTouchesOnlyShowerParticles) {
  deflts(kWhat, "EM-CASCA");
  EXPECT_EQ(thrscm.ethrij(3), 1.0e-4);
  EXPECT_EQ(thrscm.ethrij(4), 1.0e-4);
  EXPECT_DOUBLE_EQ(thrscm.pthrij(3), std::sqrt(1.0e-4 * (1.0e-4 + 2 * kElectron)));
  EXPECT_EQ(thrscm.ethrij(7), 1.0e-5);
  EXPECT_EQ(thrscm.pthrij(7), 1.0e-5);
  for (int j : {1, 8, 9, 10}) EXPECT_EQ(thrscm.ethrij(j), kPoison) << j;
  EXPECT_EQ(thrscm.glbthr, kPoison);
  EXPECT_FALSE(thrscm.llownt);
  EXPECT_EQ(thrscm.ethrin, 1e30);
  EXPECT_EQ(thrscm.ethrel, 1e30);
  EXPECT_FALSE(nucflg.lpreeq);
  EXPECT_FALSE(frbkcm.lfrmbk);
  EXPECT_FALSE(parevt.lheavy);
}

TEST_F(Deflts, NeutronsChangesOnlyTheNeutronThreshold) {
  deflts(kWhat, "NEUTRONS");
  EXPECT_EQ(thrscm.glbthr, kPoison);
  for (int j = -6; j <= 64; ++j) {
    if (j != 8) { EXPECT_EQ(thrscm.ethrij(j), kPoison) << j; }
  }
  EXPECT_EQ(thrscm.ethrij(8), 1.0e-14);
  EXPECT_DOUBLE_EQ(thrscm.pthrij(8), std::sqrt((2 * kNeutron + 1.0e-14) * 1.0e-14));
  EXPECT_DOUBLE_EQ(thrscm.pthneu, std::sqrt((2 * kNeutron + 0.02) * 0.02));
  EXPECT_TRUE(thrscm.llownt);
  EXPECT_EQ(thrscm.ennmax, 0.02);
  EXPECT_EQ(lowneu.nmgp, 260);
  EXPECT_EQ(lowneu.nmtg, 302);
  EXPECT_EQ(lowneu.kprlow, 0);
}

TEST_F(Deflts, BothSpellingsOfTheTransmutationSetAgree) {
  deflts(kWhat, "EET-TRAN");
  const Thrscm t1 = thrscm;
  const int ng1 = lowneu.ngnaof;
  const double t0b = brprhv.t0brem(7), thm = mulhd.thmspr;
  poison();
  deflts(kWhat, "EET/TRAN");
  for (int j = -6; j <= 64; ++j) EXPECT_EQ(thrscm.ethrij(j), t1.ethrij(j)) << j;
  EXPECT_EQ(thrscm.glbthr, t1.glbthr);
  EXPECT_EQ(thrscm.glbthr, 0.001);
  EXPECT_EQ(lowneu.ngnaof, ng1);
  EXPECT_EQ(brprhv.t0brem(7), t0b);
  EXPECT_EQ(mulhd.thmspr, thm);
}

// The distinguishing values of every set; nullopt means "left unchanged".
struct SetCase {
  std::string_view name;
  std::optional<double> glbthr, thmspr, thmssc, estepf, t0dpdx, t0brem, p1dpdx, fnadef;
  std::optional<int> iraylr, jflphn, nbdpdx, ngnaof;
  bool lwydon, fluorescence;
  std::optional<bool> lpwxsc, ldelta, lhpair;
};
constexpr auto no = std::nullopt;

TEST_F(Deflts, TableOfDistinguishingValues) {
  // ngnaof = 1 - igrthn (31) is -30.
  const SetCase cases[] = {
      {"TELMOS", 1e-4, 0.0, 0.0, 0.05, 1e-4, 3e-4, 1.04, no, 2, 1, 80, 1, true, true, true, true,
       true},
      {"EM-CASCA", no, no, no, no, no, 0.0, no, no, 2, 0, no, no, true, true, no, false, false},
      {"CALORIME", 1e-4, 0.0, 0.0, 0.08, 1e-4, 3e-4, no, no, 2, 1, 80, 1, true, true, true, true,
       true},
      {"PRECISIO", 1e-4, 0.0, 0.0, 0.05, 1e-4, 3e-4, 1.04, no, 2, 1, 80, 1, true, true, true, true,
       true},
      {"HADROTHE", 1e-4, 0.0, 0.0, 0.02, 1e-4, no, 1.03, 0.95, 2, no, no, -30, true, true, false,
       true, no},
      {"NEW-DEFA", 0.01, no, 0.02, no, 0.001, 0.001, no, 0.95, -1, 1, no, -30, true, false, false,
       true, true},
      {"SHIELDIN", 0.01, no, 0.02, no, no, 0.0, no, 0.95, no, 0, no, -30, false, false, true, no,
       false},
      {"NEUTRONS", no, no, no, no, no, 0.0, no, no, no, 0, no, 1, false, false, true, no, false},
      {"EET-TRAN", 0.001, 0.01, 0.02, no, no, 0.0, no, 0.95, no, 0, no, -30, false, false, false,
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    poison();
    dpdxcm.ldelta.fill(true);
    brprhv.lhpair.fill(true);
    lowneu.lpwxsc = true;
    deflts(kWhat, c.name);
    EXPECT_EQ(thrscm.glbthr, c.glbthr.value_or(kPoison));
    EXPECT_EQ(mulhd.thmspr, c.thmspr.value_or(kPoison));
    EXPECT_EQ(mulhd.thmssc, c.thmssc.value_or(kPoison));
    EXPECT_EQ(lowneu.fnadef, c.fnadef.value_or(kPoison));
    EXPECT_EQ(lowneu.ngnaof, c.ngnaof.value_or(kPoisonInt));
    EXPECT_EQ(lowneu.lpwxsc, c.lpwxsc.value_or(true));
    EXPECT_EQ(wydswt.lwydon, c.lwydon);
    // A set that leaves the shower off is kept as the cause named by the later warnings.
    EXPECT_EQ(wydswt.wydoff.trimmed(), c.lwydon ? "" : c.name);
    // Per-material settings reach materials 3..710 and leave the black hole and vacuum alone.
    for (int k : {3, 710}) {
      EXPECT_EQ(mulhd.estepf(k), c.estepf.value_or(kPoison)) << k;
      EXPECT_EQ(dpdxcm.t0dpdx(k), c.t0dpdx.value_or(kPoison)) << k;
      EXPECT_EQ(dpdxcm.p1dpdx(1, k), c.p1dpdx.value_or(kPoison)) << k;
      EXPECT_EQ(dpdxcm.nbdpdx(k), c.nbdpdx.value_or(kPoisonInt)) << k;
      EXPECT_EQ(brprhv.t0brem(k), c.t0brem.value_or(kPoison)) << k;
      EXPECT_EQ(cmphnu.jflphn(k), c.jflphn.value_or(kPoisonInt)) << k;
      EXPECT_EQ(dpdxcm.ldelta(k), c.ldelta.value_or(true)) << k;
      EXPECT_EQ(brprhv.lhpair(k), c.lhpair.value_or(true)) << k;
      EXPECT_EQ(qvzmat.mulflg(k), c.fluorescence ? 4194432 + (1 << 30) : 4194432) << k;
    }
    for (int k : {1, 2}) {
      EXPECT_EQ(mulhd.estepf(k), kPoison);
      EXPECT_EQ(brprhv.t0brem(k), kPoison);
      EXPECT_EQ(qvzmat.mulflg(k), 4194432);
    }
    // Region settings reach regions 1..nxxrgn only.
    EXPECT_EQ(wydrgn.iraylr(1), c.iraylr.value_or(kPoisonInt));
    EXPECT_EQ(wydrgn.iraylr(50), c.iraylr.value_or(kPoisonInt));
    EXPECT_EQ(wydrgn.iraylr(51), kPoisonInt);
  }
}

// Shielding takes point-wise data wherever they are installed: the set writes the switch, a
// LOW-NEUT card after it with WHAT(6) blank or 0 leaves it on, one with WHAT(6) < 0 keeps the
// groups for all media; the sets that keep the groups still do.
TEST_F(Deflts, ShieldingTakesPointwiseDataUnlessLowNeutKeepsTheGroups) {
  struct Case {
    std::string_view set;
    std::optional<double> what6; // a LOW-NEUT card after DEFAULTS, its WHAT(6); none: no card
    bool lpwxsc;
  };
  const Case cases[] = {
      {"SHIELDIN", no, true},    {"SHIELDIN", 0.0, true},   {"SHIELDIN", 10.0, true},
      {"SHIELDIN", -1.0, false}, {"SHIELDIN", -4.0, false}, {"NEW-DEFA", no, false},
      {"HADROTHE", no, false},   {"EET-TRAN", no, false},   {"NEW-DEFA", 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.set) + (c.what6 ? " " + std::to_string(*c.what6) : ""));
    poison();
    lowneu.lpwxsc = !c.lpwxsc; // a set or card that leaves the switch alone shows
    lwnpwx.emnsab = lwnpwx.emnfrg = kPoison;
    deflts(kWhat, c.set);
    if (c.what6) {
      const double what[6] = {0, 0, 0, 0, 0, *c.what6};
      lwncrd(what, "");
    }
    EXPECT_EQ(lowneu.lpwxsc, c.lpwxsc);
    // With no card the limits of the thermal and free-gas treatment keep their values.
    if (!c.what6) EXPECT_EQ(lwnpwx.emnsab, kPoison);
  }
}

TEST_F(Deflts, FluorescenceBitIsSetOnce) {
  qvzmat.mulflg(3) = 4194432 + (1 << 30);
  qvzmat.mulflg(4) = 129;
  deflts(kWhat, "TELMOS");
  EXPECT_EQ(qvzmat.mulflg(3), 4194432 + (1 << 30));
  EXPECT_EQ(qvzmat.mulflg(4), 129 + (1 << 30));
}

} // namespace
} // namespace voran
