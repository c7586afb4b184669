// Initialisation of the dual-parton-model generator from its control cards: the numbers and
// names the cards set, the collision the run is set up for, the cards that end the reading
// and the cards refused before they corrupt a table.
#include <gtest/gtest.h>

#include <cmath>

#include "dpm/dpm_init.hpp"
#include "dpm_cards.hpp"
#include "records/dtchai.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglgp.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/dtrand.hpp"
#include "records/pydat3.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

using test::card;
using test::has_line;
using test::run_init;

// The cards run with the model of the generator's own chains, so that "START" does not set up
// the photon/hadron generator (its set-up has tests of its own).
const std::string kOwnModel = card("MODEL", {}, "DROMEL");

class DpmCards : public ::testing::Test {
protected:
  void SetUp() override { test::reset_dpm_cards(); }
  void TearDown() override { test::reset_dpm_cards(); }
};

TEST_F(DpmCards, StartGivesTheEventCountTheGlauberOptionAndTheCollisionSystem) {
  struct Case {
    double w1, w2;
    int ncases, iglau;
  };
  for (const Case c : {Case{0, 4, 100, 0}, Case{-5, 2, 100, 2}, Case{37.9, 3, 37, 3}}) {
    test::reset_dpm_cards();
    const auto r = run_init({kOwnModel, card("PROJPAR", {12, 6}), card("TARPAR", {208, 82}),
                             card("MOMENTUM", {100}), card("START", {c.w1, c.w2})});
    ASSERT_FALSE(r.stopped) << r.message;
    EXPECT_EQ(r.ncases, c.ncases) << c.w1;
    EXPECT_EQ(r.iglau, c.iglau) << c.w2;
    EXPECT_EQ(r.npmass, 12);
    EXPECT_EQ(r.npchar, 6);
    EXPECT_EQ(r.ntmass, 208);
    EXPECT_EQ(r.ntchar, 82);
    EXPECT_EQ(r.idp, 1);
    // 100 GeV/c per nucleon of a nucleon: the energy per nucleon on its mass shell.
    const double m = dtpart.aam(1);
    EXPECT_NEAR(r.epn, std::sqrt(100.0 * 100.0 + m * m), 1e-9);
    EXPECT_NEAR(dtltra.pproj, 100.0, 1e-9);
  }
  // A nucleus projectile has no Cronin multiple scattering.
  EXPECT_EQ(dtchai.mkcron, 0);
}

TEST_F(DpmCards, WithoutCardsANucleonCollisionAtTheCallersMomentum) {
  dtflg1.itrspt = 1;
  const auto r = run_init({}, -1, 30.0, 208, 82);
  ASSERT_FALSE(r.stopped) << r.message;
  EXPECT_EQ(r.ncases, 1);
  EXPECT_EQ(r.iglau, 0);
  EXPECT_EQ(r.idp, 1);
  EXPECT_EQ(r.npmass, 208);
  EXPECT_EQ(r.ntmass, 1);
  EXPECT_EQ(r.ntchar, 1);
  EXPECT_NEAR(dtltra.pproj, 30.0, 1e-12);
  const double m = dtpart.aam(1);
  EXPECT_NEAR(r.epn, std::sqrt(900.0 + m * m), 1e-9);
  EXPECT_EQ(dtchai.mkcron, 0);
  EXPECT_EQ(dtglgp.ioglb, 100); // inside the transport
  // The banner went out first.
  EXPECT_TRUE(has_line(r.printed, "KANLIX version 3.0-4 "));
  EXPECT_TRUE(has_line(r.printed, "(Last change: 29 Jul 2002)"));
}

TEST_F(DpmCards, ParticleNamesSelectProjectileAndTargetIndices) {
  auto r = run_init({kOwnModel, card("PROJPAR", {}, "NEUTRIM"), card("TARPAR", {}, "NEUTRIM"),
                     card("ENERGY", {50}), card("START", {})});
  ASSERT_FALSE(r.stopped) << r.message;
  EXPECT_EQ(dtprta.ijproj, 135);
  EXPECT_EQ(dtprta.ijtarg, 26);
  EXPECT_EQ(dtprta.ibproj, 0);
  EXPECT_EQ(r.idp, 135);
  EXPECT_EQ(r.npmass, 1);
  // An antiproton carries baryon number -1, a photon its virtuality from W1 (0 keeps it).
  test::reset_dpm_cards();
  r = run_init({card("PROJPAR", {}, "APROTON"), card("TARPAR", {}, "LAMBDA"),
                card("PROJPAR", {0.5}, "PHOTON"), card("PROJPAR", {0}, "PHOTON"), card("STOP")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dtprta.ijproj, 7);
  EXPECT_EQ(dtgpro.virt, 0.5);
  EXPECT_EQ(dtprta.ibtarg, 1);
  test::reset_dpm_cards();
  r = run_init({card("PROJPAR", {}, "APROTON"), card("STOP")});
  EXPECT_EQ(dtprta.ibproj, -1);
  // A name outside the table ends the run.
  test::reset_dpm_cards();
  r = run_init({card("PROJPAR", {}, "GLUON"), card("ENERGY", {50}), card("START", {})});
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(has_line(r.printed, "invalid PROJPAR card !"));
  EXPECT_TRUE(has_line(r.printed, "---> unexpected end of input !"));
}

TEST_F(DpmCards, NumbersOfTheCardsReachTheirRecords) {
  const auto r =
      run_init({kOwnModel, card("CENTRAL", {-1, 2}), card("NOFRAGME", {-3, 3, -10}),
                card("HISTOGRAM", {105, -210, 100, 200}), card("FRAME", {3}),
                card("EMULSION", {14, 7, 1.0, 16, 8, 1.0}), card("EMULSION", {0, 0, 0, 12, 6, 2.0}),
                card("XCUTS", {0.4, 3, 0.2, 1.5, 2}), card("RESONANC", {-1, 0, -1}),
                card("DIFFRACT", {2, 3, 0.4}), card("FERMI", {-1, 0.6}),
                card("SEADISTR", {0.05, 0, 3}), card("LUND-PARJ", {-21, 0.4, 0, 9, 5, 0.2}),
                card("RNDMINIT", {0, 200, 5, 5}), card("ENERGY", {100, 50}), card("START", {})});
  ASSERT_FALSE(r.stopped) << r.message;
  // Two numbers on the card: W3 is zero.
  EXPECT_EQ(dtimpa.icentr, -1);
  EXPECT_EQ(dtimpa.bimin, 2.0);
  EXPECT_EQ(dtimpa.bimax, 0.0);
  for (int k = 0; k <= 9; ++k) EXPECT_EQ(dtflg1.lhadro(k), k != 0 && k != 3) << k;
  EXPECT_EQ(dthis3.ihispp(5), 1);
  EXPECT_EQ(dthis3.ihisxs(10), 1);
  EXPECT_EQ(dthis3.ixstbl, 1);
  int set = 0;
  for (int k = 1; k <= 50; ++k) set += dthis3.ihispp(k) + dthis3.ihisxs(k);
  EXPECT_EQ(set, 2);
  EXPECT_EQ(dtflg1.iframe, 1);
  // Three components, the first card's two with the emulsion flag; fractions normalised.
  ASSERT_EQ(dtcomp.ncompo, 3);
  EXPECT_EQ(dtcomp.iemul, 1);
  EXPECT_EQ(dtcomp.iemuma(3), 12);
  EXPECT_DOUBLE_EQ(dtcomp.emufra(1), 0.25);
  EXPECT_DOUBLE_EQ(dtcomp.emufra(3), 0.5);
  EXPECT_EQ(dtxcut.cvq, 1.0); // below 0.5: kept
  EXPECT_EQ(dtxcut.cdq, 3.0);
  EXPECT_EQ(dtxcut.ssmimq, 2.25);
  EXPECT_EQ(dtxcut.vvmthr, 2.0); // not above 2: kept
  EXPECT_EQ(dtflg1.iresco, 0);
  EXPECT_EQ(dtflg1.imshl, 1);
  EXPECT_EQ(dtflg1.iresrj, 1);
  EXPECT_EQ(dtflg3.isingd, 2);
  EXPECT_EQ(dtflg3.idoubd, 0); // both above 1: reset
  EXPECT_TRUE(has_line(r.printed, "INIT:   inconsistent DIFFRACT - input !"));
  EXPECT_EQ(dtdiha.dibeta, 0.4);
  EXPECT_FALSE(dtnpot.lfermi);
  EXPECT_EQ(dtnpot.fermod, 0.6);
  EXPECT_DOUBLE_EQ(dtxcut.xseacu, 1.0);
  EXPECT_EQ(dtxcut.unon, 2.0);
  EXPECT_EQ(dtxcut.unom, 3.0);
  // Overrides with a nonzero first member, negative numbers allowed.
  ASSERT_EQ(dtfrpa.nparj, 2);
  EXPECT_EQ(dtfrpa.iparj(1), -21);
  EXPECT_EQ(dtfrpa.parjx(2), 0.2);
  // Seeds outside 1..168 take their defaults.
  const Dtrand got = dtrand;
  dt_rndmst(22, 54, 5, 5);
  for (int k = 1; k <= 97; ++k) ASSERT_EQ(got.u(k), dtrand.u(k)) << k;
  // "ENERGY" 100 50: one energy, no range.
  EXPECT_EQ(dtvare.varehi, 0.0);
  EXPECT_NEAR(r.epn, 100.0, 1e-9);
}

TEST_F(DpmCards, AnEnergyRangeStoresTheCmEnergiesOfBothEnds) {
  const auto r = run_init({kOwnModel, card("ENERGY", {100, 1000}), card("START", {})});
  ASSERT_FALSE(r.stopped) << r.message;
  EXPECT_EQ(dtvare.varelo, 100.0);
  EXPECT_EQ(dtvare.varehi, 1000.0);
  EXPECT_NEAR(r.epn, 1000.0, 1e-9);
  const double m = dtpart.aam(1);
  EXPECT_NEAR(dtvare.varclo, std::sqrt(2 * m * m + 2 * m * 100.0), 1e-9);
  EXPECT_NEAR(dtvare.varchi, std::sqrt(2 * m * m + 2 * m * 1000.0), 1e-9);
  EXPECT_NEAR(dtltra.umo, dtvare.varchi, 1e-9);
}

TEST_F(DpmCards, PopcornSeaProbabilitiesBecomeDiquarkBreakingWeights) {
  auto r = run_init(
      {kOwnModel, card("POPCORN", {0.1, 0.5, 0.2}), card("ENERGY", {50}), card("START", {})});
  ASSERT_FALSE(r.stopped) << r.message;
  EXPECT_EQ(dtfrpa.pdb, 0.1);
  for (int i = 1; i <= 8; ++i) {
    EXPECT_DOUBLE_EQ(dtdiqb.dbrka(1, i), 5.0); // 5 * 0.5 / 0.5
    EXPECT_DOUBLE_EQ(dtdiqb.dbrka(3, i), 2.5); // 10 * 0.2 / 0.8
  }
  // A probability of 1 has no odds: refused at the card.
  test::reset_dpm_cards();
  r = run_init({kOwnModel, card("POPCORN", {0.1, 1.0}), card("ENERGY", {50}), card("START", {})});
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.status, 0);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(dtdiqb.dbrka(1, i), 0.0);
}

TEST_F(DpmCards, CardsThatEndTheReading) {
  struct Case {
    std::vector<std::string> cards;
    int status;
    const char* message; // part of the stop message ("" none expected)
  };
  const Case cases[] = {
      // STOP ends the run in order.
      {{card("STOP")}, 0, ""},
      // A card without its keyword, the end of the input, no collision energy, an unknown or a
      // LEPTO model.
      {{kOwnModel, card("", {12, 6})},
       1,
       " DT_INIT: a card of the high-energy ion generator at line 2 of file "},
      {{card("", {12, 6})}, 1, " has no keyword in columns 1-10: \"           12 6\"; write the"},
      {{card("ENERGY", {50})}, 1, "unexpected end of input"},
      {{kOwnModel, card("START")}, 1, "collision energy not defined"},
      {{card("MODEL", {}, "NONE"), card("ENERGY", {50}), card("START")}, 1, "Unknown model"},
      {{card("MODEL", {}, "LEPTO"), card("ENERGY", {50}), card("START")},
       1,
       "This version does not contain LEPTO !"},
      {{card("PROJPAR", {}, "PHOTON"), card("MODEL", {}, "LEPTO"), card("ENERGY", {50}),
        card("START")},
       1,
       "This version does not contain LEPTO !"},
      // A number field with text.
      {{card("ENERGY", {}).replace(12, 3, "abc"), card("START")}, 1, "no number"},
  };
  for (const Case& c : cases) {
    test::reset_dpm_cards();
    const auto r = run_init(c.cards);
    EXPECT_TRUE(r.stopped) << c.cards[0];
    EXPECT_EQ(r.status, c.status) << c.cards[0];
    EXPECT_NE(r.message.find(c.message), std::string::npos) << c.cards[0] << ": " << r.message;
  }
}

// Comments and the deck's directives (the cards stand in a section the program's own reader
// skips) are passed over; a card that is not understood stops the run, naming its line and the
// nearest keyword: passed over, it would leave the generator at the defaults it meant to change.
TEST_F(DpmCards, CommentsAndDirectivesAreSkippedUnknownCardsStop) {
  // Blank lines too, as among the deck's cards: a blank line stopped the run naming no line.
  const auto r = run_init({"* a comment", "#if GENERATOR_CARDS", kOwnModel, "",
                           card("CMENERGY", {20}), "     ", "#endif", card(""), card("START", {})});
  ASSERT_FALSE(r.stopped) << r.message;
  EXPECT_TRUE(has_line(r.printed, "* a comment"));
  EXPECT_NEAR(dtltra.umo, 20.0, 1e-9);

  struct Case {
    std::vector<std::string> cards;
    const char* message;
  };
  const Case cases[] = {
      {{"* a comment", kOwnModel, card("PROJPRR", {12, 6})},
       " DT_INIT: unknown control card PROJPRR at line 3 of file "},
      {{card("PROJPRR", {12, 6})},
       "; the nearest keyword is PROJPAR: correct the keyword in "
       "columns 1-10"},
      {{card("GLAUBPAR", {200, 49})}, "the nearest keyword is GLAUB-PAR"},
      {{card("XYZZY", {1})}, "XYZZY at line 1 of file "},
      {{card("XYZZY", {1})}, "; no keyword is close to it: the keyword fills columns 1-10"},
  };
  for (const Case& c : cases) {
    test::reset_dpm_cards();
    std::vector<std::string> cards = c.cards;
    cards.push_back(card("ENERGY", {50}));
    cards.push_back(card("START"));
    const auto r = run_init(cards);
    EXPECT_TRUE(r.stopped) << c.message;
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
  }
  // The old message stays on the generator's unit at its print level.
  test::reset_dpm_cards();
  const auto u = run_init({card("NOSUCHCARD", {1})});
  EXPECT_TRUE(has_line(u.printed, "---> NOSUCHCARD: invalid control-card !"));
}

// A TAB in a card hides its columns: after the keyword it made the card unknown and passed over
// (a carbon projectile became a nucleon).  It stops the run, as on the deck's cards, naming the
// line and the column; in a comment it is only text.
TEST_F(DpmCards, ATabInACardStopsTheRun) {
  struct Case {
    std::string line;
    bool stops;
  };
  const Case cases[] = {
      {"PROJPAR\t  12 6", true},
      {"PROJPAR   12\t6", true},
      {"* a comment\twith a TAB", false},
  };
  for (const Case& c : cases) {
    test::reset_dpm_cards();
    testing::internal::CaptureStdout();
    const auto r =
        run_init({kOwnModel, c.line, card("TARPAR", {12, 6}), card("ENERGY", {50}), card("START")});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.stopped, c.stops) << c.line << ": " << r.message;
    if (!c.stops) continue;
    EXPECT_NE(out.find(" *** There is a TAB inside the following input line, please remove it "
                       "!!! ***"),
              std::string::npos)
        << out;
    const std::string where = ", a card of the high-energy ion generator, holds a TAB in column " +
                              std::to_string(c.line.find('\t') + 1) + ":";
    EXPECT_NE(out.find(" Line 2 of file "), std::string::npos) << out;
    EXPECT_NE(out.find(where), std::string::npos) << out;
  }
}

TEST_F(DpmCards, TablesOfFixedSizeRefuseEntriesBeyondTheirEnds) {
  std::vector<std::string> many = {kOwnModel};
  for (int k = 0; k < 7; ++k) many.push_back(card("LUND-MSTU", {1, 2, 3, 4, 5, 6}));
  const std::vector<std::vector<std::string>> decks = {
      many,
      {card("LUND-MSTJ", {0.5, 1})},                 // parameter number 0
      {card("LUND-PARJ", {201, 0.3})},               // beyond the string package's list
      {card("LEPTO-LST", {41, 1})},                  // a list of 40
      {card("LEPTO-CUT", {15, 1})},                  // a list of 14
      {card("GLAUB-PAR", {1, 49})},                  // one configuration
      {card("GLAUB-PAR", {100, 1})},                 // one bin
      {card("GLAUB-PAR", {100, 49, 0, -1}, "../x")}, // a cache outside the working directory
      {card("PROJPAR", {300, 100})},                 // more nucleons than a nucleus holds
      {card("TARPAR", {12, 13})},                    // more protons than nucleons
      {card("LUND-MDCY", {999999})},                 // no such particle
  };
  for (const auto& d : decks) {
    test::reset_dpm_cards();
    std::vector<std::string> cards = d;
    cards.push_back(card("ENERGY", {50}));
    cards.push_back(card("START"));
    const auto r = run_init(cards);
    EXPECT_TRUE(r.stopped) << d.back();
    EXPECT_NE(r.status, 0) << d.back();
  }
  // 20 overrides fit.
  test::reset_dpm_cards();
  std::vector<std::string> fit = {kOwnModel};
  for (int k = 0; k < 6; ++k) fit.push_back(card("LUND-MSTU", {1, 2, 3, 4, 5, 6}));
  fit.push_back(card("LUND-MSTU", {7, 8, 9, 10}));
  fit.push_back(card("ENERGY", {50}));
  fit.push_back(card("START"));
  const auto r = run_init(fit);
  EXPECT_FALSE(r.stopped) << r.message;
  EXPECT_EQ(dtfrpa.nmstu, 20);
  EXPECT_EQ(dtfrpa.imstu(20), 9);
  EXPECT_EQ(dtfrpa.mstux(20), 10);
}

TEST_F(DpmCards, GlauberCardSetsStatisticsBinsAndTheCacheName) {
  const auto r = run_init({kOwnModel, card("GLAUB-PAR", {200, 50, 1, -1}, "cc12"),
                           card("LUND-MDCY", {310}), card("ENERGY", {50}), card("START")});
  ASSERT_FALSE(r.stopped) << r.message;
  EXPECT_EQ(dtglgp.jstatb, 200);
  EXPECT_EQ(dtglgp.jbinsb, 50);
  EXPECT_FALSE(dtglgp.lprod);
  EXPECT_EQ(dtglgp.ioglb, -1);
  EXPECT_EQ(dtglgp.cglb, "cc12");
  EXPECT_EQ(pydat3.mdcy(pycomp(310), 1), 0);
}

TEST(DpmFluctuations, TheTableIsTheQuantileFunctionOfTheFluctuationDensity) {
  dtqvza.lpri = 0;
  dt_fluini();
  const auto& f = dtxsfl.fluixx;
  EXPECT_EQ(f(1), 0.003);
  EXPECT_EQ(f(1000), 3.0);
  for (int j = 2; j <= 1000; ++j) EXPECT_GE(f(j), f(j - 1)) << j;
  // The density (x/B) exp(-((x - B)/(OM B))^6) / (x/B + A), integrated independently on a
  // fine grid: the fraction below each decile of the table is that decile.
  const double a = 0.1, b = 0.893, omb = 1.1 * 0.893;
  auto dens = [&](double x) {
    const double g = std::pow((x - b) / omb, 6);
    return g > 20.0 ? 0.0 : (x / b) * std::exp(-g) / (x / b + a);
  };
  double total = 0;
  const double h = 1e-4;
  for (double x = h / 2; x < 3.0; x += h) total += dens(x) * h;
  for (int d = 1; d <= 9; ++d) {
    const double q = f(100 * d);
    double below = 0;
    for (double x = h / 2; x < q; x += h) below += dens(x) * h;
    EXPECT_NEAR(below / total, 0.1 * d, 0.004) << d;
  }
}

} // namespace
} // namespace voran

namespace voran {
namespace {

using test::card;
using test::has_line;
using test::run_init;

class DpmCardRuns : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_cards();
    test::reset_photohadron();
    dt_wktini_reset();
  }
  void TearDown() override {
    test::reset_dpm_cards();
    test::reset_photohadron();
    dt_wktini_reset();
  }
};

TEST_F(DpmCardRuns, TwoTablesAtOneEnergyThenStartEndsTheRunInOrder) {
  test::ScratchCwd cwd("xstable");
  const auto r = run_init({card("PROJPAR", {}, "PROTON"), card("TARPAR", {12, 6}),
                           card("GLAUB-PAR", {20, 10}), card("XS-TABLE", {-20, -20, 1}),
                           card("XS-TABLE", {-20, -20, 1}), card("START", {5})});
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 0);
  int tables = 0, setups = 0;
  for (const auto& l : r.printed) {
    tables += l.rfind(" XSTABL:", 0) == 0;
    setups += l.rfind(" E_cm = ", 0) == 0;
  }
  EXPECT_EQ(tables, 2);
  EXPECT_EQ(setups, 1);
  // The start-up makes the decay ratios of the low-energy model's tables cumulative once: every
  // particle's running sum ends at one.
  EXPECT_FALSE(has_line(r.printed, "ERROR IN HWT"));
}

TEST_F(DpmCardRuns, TheGlauberScanRecordsThePointInWorkBeforeItsCalculation) {
  test::ScratchCwd cwd("glauberi");
  std::filesystem::create_directories("outdata0");
  // The Glauber driver of the scan stops the run here, after the first point was recorded.
  const auto r = run_init({card("GLAUBERI"), card("START")});
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(std::filesystem::exists("outdata0/trv.out"));
  const auto sta = test::file_lines("outdata0/trv.sta");
  ASSERT_EQ(sta.size(), 1u);
  EXPECT_EQ(sta[0], "     1   30      0.100E+02");
}

TEST_F(DpmCardRuns, TitleFusionAndPrintedSettings) {
  const auto r = run_init({card("TITLE"), "Carbon on lead", card("FUSION", {-1}),
                           card("MODEL", {}, "DROMEL"), card("ENERGY", {50}), card("START")});
  ASSERT_FALSE(r.stopped) << r.message;
  EXPECT_TRUE(has_line(r.printed, "     Carbon on lead"));
  EXPECT_TRUE(has_line(r.printed, " DT_INIT : IFUSION = "));
  EXPECT_EQ(dtflg1.ifusion, 1);
  // Each card is echoed with its numbers.
  EXPECT_TRUE(has_line(r.printed, "ENERGY      50.0    "));
}

} // namespace
} // namespace voran
