#include "input/physics_card.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "records/beamcm.hpp"
#include "records/brprhv.hpp"
#include "records/clsccm.hpp"
#include "records/cmelds.hpp"
#include "records/cmshpr.hpp"
#include "records/dpdxcm.hpp"
#include "records/evaflg.hpp"
#include "records/frbkcm.hpp"
#include "records/genthr.hpp"
#include "records/iounit.hpp"
#include "records/knwncm.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"

namespace voran {
namespace {

using test::drain;
using test::run;
using test::Saved;

struct Card {
  std::string sdum;
  std::array<double, 6> what{};
};

// Every setting the card may touch, by name, read as a number (switches as 0/1).
const std::map<std::string, std::function<double()>>& settings() {
  static const std::map<std::string, std::function<double()>> m = {
      {"qornct", [] { return genthr.qornct; }},
      {"qorpit", [] { return genthr.qorpit; }},
      {"qorkat", [] { return genthr.qorkat; }},
      {"qorkbt", [] { return genthr.qorkbt; }},
      {"qorant", [] { return genthr.qorant; }},
      {"qorhyt", [] { return genthr.qorhyt; }},
      {"qoraht", [] { return genthr.qoraht; }},
      {"phaswt", [] { return genthr.phaswt; }},
      {"phasmr", [] { return genthr.phasmr; }},
      {"phnsmr", [] { return genthr.phnsmr; }},
      {"knxhdt", [] { return genthr.knxhdt; }},
      {"knxiot", [] { return genthr.knxiot; }},
      {"qmdiot", [] { return genthr.qmdiot; }},
      {"qmmiot", [] { return genthr.qmmiot; }},
      {"bmeiot", [] { return genthr.bmeiot; }},
      {"dpqmsm", [] { return genthr.dpqmsm; }},
      {"rqmdmy", [] { return genthr.rqmdmy; }},
      {"qmybme", [] { return genthr.qmybme; }},
      {"rqmbme", [] { return genthr.rqmbme; }},
      {"fldpsm", [] { return genthr.fldpsm; }},
      {"qvziom", [] { return genthr.qvziom; }},
      {"emnspi", [] { return genthr.emnspi; }},
      {"emxspi", [] { return genthr.emxspi; }},
      {"ppcmsx", [] { return genthr.ppcmsx; }},
      {"iqmdfc", [] { return genthr.iqmdfc; }},
      {"iqmdpr", [] { return genthr.iqmdpr; }},
      {"laasmr", [] { return genthr.laasmr; }},
      {"lqqsmr", [] { return genthr.lqqsmr; }},
      {"lqbsmr", [] { return genthr.lqbsmr; }},
      {"lfdsmr", [] { return genthr.lfdsmr; }},
      {"lhasmr", [] { return genthr.lhasmr; }},
      {"lhnsmr", [] { return genthr.lhnsmr; }},
      {"lionsp", [] { return genthr.lionsp; }},
      {"lknxhp", [] { return genthr.lknxhp; }},
      {"loldev", [] { return evaflg.loldev; }},
      {"lhvevp", [] { return evaflg.lhvevp; }},
      {"mxzhev", [] { return evaflg.mxzhev; }},
      {"mxahev", [] { return evaflg.mxahev; }},
      {"ievfss", [] { return evaflg.ievfss; }},
      {"ifsbcr", [] { return evaflg.ifsbcr; }},
      {"fdscst", [] { return evaflg.fdscst; }},
      {"imssfr", [] { return evaflg.imssfr; }},
      {"jmssfr", [] { return evaflg.jmssfr; }},
      {"ilvmod", [] { return evaflg.ilvmod; }},
      {"jlvmod", [] { return evaflg.jlvmod; }},
      {"mpmode", [] { return evaflg.mpmode; }},
      {"msmode", [] { return evaflg.msmode; }},
      {"mumode", [] { return evaflg.mumode; }},
      {"mfmode", [] { return evaflg.mfmode; }},
      {"mrmode", [] { return evaflg.mrmode; }},
      {"ifssbr", [] { return evaflg.ifssbr; }},
      {"gamfss", [] { return cmshpr.gamfss; }},
      {"leldss", [] { return cmelds.leldss; }},
      {"lpelds", [] { return cmelds.lpelds; }},
      {"ltelds", [] { return cmelds.ltelds; }},
      {"lclscn", [] { return clsccm.lclscn; }},
      {"laclsc", [] { return clsccm.laclsc; }},
      {"ndclsc", [] { return clsccm.ndclsc; }},
      {"lchdcy", [] { return parevt.lchdcy; }},
      {"lncddx", [] { return dpdxcm.lncddx; }},
      {"lzl1bk", [] { return dpdxcm.lzl1bk; }},
      {"lz2l2b", [] { return dpdxcm.lz2l2b; }},
      {"lhmott", [] { return dpdxcm.lhmott; }},
      {"lhvnff", [] { return dpdxcm.lhvnff; }},
      {"lknwcm", [] { return knwncm.lknwcm; }},
      {"lhvipr", [] { return brprhv.lhvipr; }},
      {"lhvibr", [] { return brprhv.lhvibr; }},
      {"nucdbm", [] { return beamcm.nucdbm; }},
      {"lnufin", [] { return beamcm.lnufin; }},
      {"idcflg",
       [] {
         double s = 0;
         for (int k = -6; k <= 64; ++k) s += part.idcflg(k) * (k + 10);
         return s;
       }},
  };
  return m;
}

std::map<std::string, double> snapshot() {
  std::map<std::string, double> s;
  for (const auto& [name, get] : settings()) s[name] = get();
  return s;
}

// The records as they stand when the first card of a deck is read.
class PhysicsCard : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    reset_records();
  }
  static void reset_records() {
    genthr = Genthr{};
    evaflg = Evaflg{};
    cmelds = Cmelds{};
    clsccm = Clsccm{};
    cmshpr = Cmshpr{};
    parevt.lchdcy = true;
    dpdxcm.lncddx = dpdxcm.lzl1bk = dpdxcm.lz2l2b = dpdxcm.lhmott = dpdxcm.lhvnff = true;
    knwncm.lknwcm = true;
    brprhv.lhvipr = brprhv.lhvibr = true;
    beamcm.nucdbm = 3333;
    beamcm.lnufin = true;
    frbkcm.lfrmbk = true;
    for (int k = -6; k <= 64; ++k) part.idcflg(k) = 9; // a mark no card stores
  }
  void TearDown() override {
    frbkcm.lfrmbk = lfrmbk_;
    TempDirTest::TearDown();
  }
  static void read(const std::vector<Card>& cards) {
    for (const Card& c : cards) phycrd(c.what.data(), c.sdum);
  }

private:
  Saved<Genthr> g_{genthr};
  Saved<Evaflg> e_{evaflg};
  Saved<Cmelds> c_{cmelds};
  Saved<Clsccm> l_{clsccm};
  Saved<Cmshpr> s_{cmshpr};
  Saved<Parevt> p_{parevt};
  Saved<Dpdxcm> d_{dpdxcm};
  Saved<Knwncm> k_{knwncm};
  Saved<Brprhv> b_{brprhv};
  Saved<Beamcm> m_{beamcm};
  Saved<Part> t_{part};
  bool lfrmbk_ = frbkcm.lfrmbk;
};

struct OptionCase {
  const char* what_it_shows;
  std::vector<Card> cards;
  std::map<std::string, double> expected; // every other setting keeps its value
  bool fermi_breakup = true;
};

const std::vector<OptionCase>& option_cases() {
  static const std::vector<OptionCase> cases = {
      // Charmed-hadron decays.
      {"CHARMDEC 1 leaves charm undecayed", {{"CHARMDEC", {1}}}, {{"lchdcy", 0}}},
      {"CHARMDEC 0 keeps the last setting",
       {{"CHARMDEC", {1}}, {"CHARMDEC", {0}}},
       {{"lchdcy", 0}}},
      {"CHARMDEC 2 decays on the spot", {{"CHARMDEC", {1}}, {"CHARMDEC", {2}}}, {}},
      {"CHARMDEC negative decays on the spot", {{"CHARMDEC", {1}}, {"CHARMDEC", {-1}}}, {}},
      // Coalescence.
      {"COALESCE on", {{"COALESCE", {1}}}, {{"lclscn", 1}, {"laclsc", 1}, {"ndclsc", 1}}},
      {"COALESCE off keeps the storage mode",
       {{"COALESCE", {1}}, {"COALESCE", {-1}}},
       {{"lclscn", 0}, {"laclsc", 1}, {"ndclsc", 1}}},
      {"COALESCE 0 is a no-op", {{"COALESCE", {0}}}, {}},
      {"COALESCE 0 after 1 keeps it on",
       {{"COALESCE", {1}}, {"COALESCE", {0.0}}},
       {{"lclscn", 1}, {"laclsc", 1}, {"ndclsc", 1}}},
      // Stopping-power corrections and ion radiation.
      {"DEDX-SET all off",
       {{"DEDX-SET", {-1, -1, -1, -1, -1}}},
       {{"lncddx", 0}, {"lknwcm", 0}, {"lzl1bk", 0}, {"lz2l2b", 0}, {"lhmott", 0}}},
      {"DEDX-SET field order", {{"DEDX-SET", {0, -1, 0, 1, -2}}}, {{"lknwcm", 0}, {"lhmott", 0}}},
      {"IONBRPAI off", {{"IONBRPAI", {-1, -1, -1}}}, {{"lhvipr", 0}, {"lhvibr", 0}, {"lhvnff", 0}}},
      // Model thresholds.
      {"DPMTHRES smearing capped by the new knxiot",
       {{"DPMTHRES", {0, 3, 0, 2.5}}},
       {{"knxiot", 3}, {"dpqmsm", 1.5}}},
      {"DPMTHRES smearing capped at 2", {{"DPMTHRES", {0, 0, 0, 5}}}, {{"dpqmsm", 2}}},
      {"DPMTHRES smearing reset", {{"DPMTHRES", {0, 0, 0, -1}}}, {{"dpqmsm", 0}, {"laasmr", 0}}},
      {"DPMTHRES tiny values are neither given nor reset",
       {{"DPMTHRES", {1e-16, 0, 0, -1e-16, 4e-16}}},
       {}},
      {"DPMTHRES hadron smearing capped by the new knxhdt",
       {{"DPMTHRES", {10, 0, 4, 0, 8, 1}}},
       {{"knxhdt", 10}, {"qmdiot", 4}, {"fldpsm", 5}, {"lknxhp", 1}}},
      {"DPMTHRES hadron smearing reset",
       {{"DPMTHRES", {0, 0, 0, 0, -1, -1}}},
       {{"fldpsm", 0}, {"lfdsmr", 0}}},
      {"IONSPLIT window",
       {{"IONSPLIT", {1, 0.2, 3}}},
       {{"lionsp", 1}, {"emnspi", 0.2}, {"emxspi", 3}}},
      {"LIMITS given", {{"LIMITS", {10}}}, {{"ppcmsx", 10}}},
      {"LIMITS reset", {{"LIMITS", {10}}, {"LIMITS", {-1}}}, {}},
      {"LIMITS padded to eight characters", {{"LIMITS  ", {7}}}, {{"ppcmsx", 7}}},
      {"QORTHRES only raises the cascade limits",
       {{"QORTHRES", {2.0, 7.0, 0, 0.5, 6.0, 0.5}}},
       {{"qorpit", 7}, {"qorant", 6}, {"qorhyt", 0.5}, {"qoraht", 0.5}}},
      {"QMDTHRES light-ion cut capped", {{"QMDTHRES", {0, 0, 0, 0, 0.1}}}, {{"qvziom", 0.05}}},
      {"QMDTHRES BME smearing reset without qmybme",
       {{"QMDTHRES", {0, 0, 0, 0, 0, -1}}},
       {{"rqmbme", 0}, {"lqbsmr", 0}}},
      {"QMDTHRES BME smearing reset keeps the switch of qmybme",
       {{"QMDTHRES", {0, 0, 0, 0.1}}, {"QMDTHRES", {0, 0, 0, 0, -1, -1}}},
       {{"qmybme", 0.1}, {"rqmbme", 0}}},
      {"QMDTHRES myQMD/BME smearing capped by the new qmmiot",
       {{"QMDTHRES", {0.2, 0.3, 0, 0.5, 0, 0.01}}},
       {{"qmmiot", 0.2}, {"bmeiot", 0.3}, {"qmybme", 0.1}, {"rqmbme", 0.01}}},
      {"QMDTHRES dEVO/myQMD smearing capped by qmdiot of an earlier card",
       {{"DPMTHRES", {0, 0, 0.2}}, {"QMDTHRES", {0, 0, 0.5}}},
       {{"qmdiot", 0.2}, {"rqmdmy", 0.1}, {"lqqsmr", 1}}},
      {"QMDTHRES dEVO/myQMD smearing capped at 0.2",
       {{"QMDTHRES", {0, 0, 0.5}}},
       {{"rqmdmy", 0.2}, {"lqqsmr", 1}}},
      {"RESTODPM smearing capped by the new momentum",
       {{"RESTODPM", {1, 1, -1}}},
       {{"phaswt", 1}, {"phasmr", 0.25}, {"phnsmr", 0}, {"lhnsmr", 0}}},
      {"RESTODPM reset restores the momentum only",
       {{"RESTODPM", {8, 0.1}}, {"RESTODPM", {-1}}},
       {{"phasmr", 0.1}}},
      {"RQMDFLAG signs",
       {{"RQMDFLAG", {2, -1}}, {"RQMDFLAG", {0, 0}}},
       {{"iqmdfc", 1}, {"iqmdpr", -1}}},
      // Evaporation.
      {"EVAPORAT heavy fragments with charge and mass limits",
       {{"EVAPORAT", {50703}}},
       {{"lhvevp", 1}, {"mxzhev", 7}, {"mxahev", 7}}},
      {"EVAPORAT heavy fragments, charge limit at least 4",
       {{"EVAPORAT", {103}}},
       {{"lhvevp", 1}, {"mxzhev", 4}}},
      {"EVAPORAT large limits",
       {{"EVAPORAT", {2501203}}},
       {{"lhvevp", 1}, {"mxzhev", 12}, {"mxahev", 250}}},
      {"EVAPORAT heavy fragments without Fermi break-up change nothing",
       {{"EVAPORAT", {50703}}},
       {},
       false},
      {"EVAPORAT negative keeps the heavy fragments",
       {{"EVAPORAT", {103}}, {"EVAPORAT", {-1}}},
       {{"lhvevp", 1}, {"mxzhev", 4}}},
      {"EVAPORAT 2 is the new model without heavy fragments",
       {{"EVAPORAT", {103}}, {"EVAPORAT", {2}}},
       {{"mxzhev", 4}}},
      {"EVAPORAT 0 is a no-op", {{"EVAPORAT", {0}}}, {}},
      // Neutrino processes.
      {"NEUTRINO digit capped and cleared", {{"NEUTRINO", {7, -1}}}, {{"nucdbm", 3303}}},
      {"NEUTRINO neutral current only", {{"NEUTRINO", {1}}}, {{"nucdbm", 3331}}},
      {"NEUTRINO upper digits and forced interaction off",
       {{"NEUTRINO", {0, 0, 2, -5, 9, -1}}},
       {{"nucdbm", 233}, {"lnufin", 0}}},
      // Electromagnetic dissociation.
      {"EM-DISSO 1 all off", {{"EM-DISSO", {2}}, {"EM-DISSO", {1}}}, {}},
      {"EM-DISSO 2 projectile and target",
       {{"EM-DISSO", {2}}},
       {{"leldss", 1}, {"lpelds", 1}, {"ltelds", 1}}},
      {"EM-DISSO 3 projectile only", {{"EM-DISSO", {3}}}, {{"leldss", 1}, {"lpelds", 1}}},
      {"EM-DISSO 4 target only", {{"EM-DISSO", {4}}}, {{"leldss", 1}, {"ltelds", 1}}},
      {"EM-DISSO 5 or more", {{"EM-DISSO", {2}}, {"EM-DISSO", {6}}}, {{"leldss", 1}}},
      {"EM-DISSO negative all off", {{"EM-DISSO", {2}}, {"EM-DISSO", {-1}}}, {}},
      {"EM-DISSO 0 keeps", {{"EM-DISSO", {3}}, {"EM-DISSO", {0}}}, {{"leldss", 1}, {"lpelds", 1}}},
      // Option words that are not keywords change nothing, silently.
      {"word DECAY", {{"DECAY", {1, 0, 0, 1, 64, 1}}}, {}},
      {"blank word", {{"", {1, 1, 1, 1, 1, 1}}, {"        ", {-1, -1, -1, -1, -1, -1}}}, {}},
      {"lower-case word", {{"limits", {10}}}, {}},
      {"keyword with a trailing character", {{"LIMITSX", {10}}}, {}},
  };
  return cases;
}

TEST_F(PhysicsCard, OptionGroupsChangeOnlyWhatTheyName) {
  const auto initial = snapshot();
  for (const OptionCase& c : option_cases()) {
    SCOPED_TRACE(c.what_it_shows);
    reset_records();
    frbkcm.lfrmbk = c.fermi_breakup;
    read(c.cards);
    const auto now = snapshot();
    for (const auto& [name, value] : now) {
      const auto e = c.expected.find(name);
      const double want = e != c.expected.end() ? e->second : initial.at(name);
      EXPECT_DOUBLE_EQ(value, want) << name;
    }
    for (const auto& [name, value] : c.expected) EXPECT_TRUE(now.count(name)) << name;
  }
  // Nothing is printed, whatever the option word.
  EXPECT_EQ(drain(iounit::lunout), "");
  EXPECT_EQ(drain(iounit::lunerr), "");
}

// WHAT(1) = 1 (the old evaporation model, no longer in the program) stops the reading naming
// the card, the field and the values that work, before anything is stored; the values around it
// that round elsewhere are taken.
TEST_F(PhysicsCard, EvaporatOldModelIsRefusedAtTheCard) {
  struct Case {
    double what1;
    bool stops;
  };
  for (const Case c : {Case{1, true}, Case{1.4, true}, Case{0.6, true}, Case{0.4, false},
                       Case{1.6, false}, Case{3, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.what1);
    reset_records();
    evaflg.lhvevp = true; // a setting of an earlier card, kept when the card is refused
    const std::array<double, 6> w{c.what1, 0, 0, 0, 0, 0};
    const auto out = run([&] { phycrd(w.data(), "EVAPORAT"); });
    const std::string err = drain(iounit::lunerr);
    drain(iounit::lunout);
    EXPECT_EQ(out.stopped, c.stops);
    EXPECT_FALSE(evaflg.loldev);
    if (c.stops) {
      EXPECT_NE(out.status, 0);
      EXPECT_NE(err.find("PHYSICS EVAPORAT card: WHAT(1) = 1"), std::string::npos) << err;
      EXPECT_NE(err.find("give 2 (or a negative value)"), std::string::npos) << err;
      EXPECT_TRUE(evaflg.lhvevp);
      EXPECT_EQ(evaflg.ievfss, Evaflg{}.ievfss);
    }
  }
}

struct DecaysCase {
  const char* what_it_shows;
  std::array<double, 6> what;
  std::vector<int> codes; // codes that receive the flag
  int flag;
};

TEST_F(PhysicsCard, DecaysFlagsTheParticleRange) {
  const std::vector<DecaysCase> cases = {
      {"no range gives code 1 only", {2, 0, 0, 0, 0, 0}, {1}, 2},
      {"negative flag stores 1", {-3, 0, 0, 5, 7, 0}, {5, 6, 7}, 1},
      {"step", {5, 0, 0, 3, 8, 2}, {3, 5, 7}, 5},
      {"downward step", {101, 0, 0, 10, 4, -2}, {10, 8, 6, 4}, 101},
      {"highest below lowest with upward step is empty", {5, 0, 0, 8, 3, 1}, {}, 0},
      {"flag 0 changes nothing", {0, 0, 0, 1, 64, 1}, {}, 0},
      {"whole table", {202, 0, 0, 1, 64, 0}, {}, 202},
  };
  for (const DecaysCase& c : cases) {
    SCOPED_TRACE(c.what_it_shows);
    reset_records();
    phycrd(c.what.data(), "DECAYS");
    for (int k = -6; k <= 64; ++k) {
      const bool in = c.codes.empty() ? (c.flag != 0 && k >= 1)
                                      : std::count(c.codes.begin(), c.codes.end(), k) > 0;
      EXPECT_EQ(part.idcflg(k), in ? c.flag : 9) << "code " << k;
    }
  }
}

TEST_F(PhysicsCard, DecaysRangeBeyondTheTableStopsBeforeWriting) {
  for (const std::array<double, 6>& w :
       {std::array<double, 6>{1, 0, 0, 60, 70, 1}, std::array<double, 6>{1, 0, 0, 70, 0, 0},
        std::array<double, 6>{1, 0, 0, 80, 60, -1}}) {
    reset_records();
    const auto out = run([&] { phycrd(w.data(), "DECAYS"); });
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.status, 0);
    EXPECT_NE(drain(iounit::lunerr).find("decay-flag table idcflg"), std::string::npos);
    drain(iounit::lunout);
    for (int k = -6; k <= 64; ++k) EXPECT_EQ(part.idcflg(k), 9) << "code " << k;
  }
  // The same range under another option word is not used and does not stop.
  const std::array<double, 6> w{1, 0, 0, 60, 70, 1};
  EXPECT_FALSE(run([&] { phycrd(w.data(), "LIMITS"); }).stopped);
}

// The dual-parton-model generator takes ions from 1 GeV/n on: an ion threshold below that stops
// the reading naming the limit and leaves the threshold as it was; the limit itself, anything
// above it, and a field left empty are taken.
TEST_F(PhysicsCard, DpmthresIonThresholdBelowTheGeneratorsLowestEnergyStops) {
  struct Case {
    double what2;
    bool stops;
    double knxiot; // the threshold afterwards
  };
  const double start = Genthr{}.knxiot;
  for (const Case c : {Case{0.16, true, start}, Case{0.5, true, start}, Case{0.999, true, start},
                       Case{1.0, false, 1.0}, Case{1.001, false, 1.001}, Case{5.0, false, 5.0},
                       Case{0.0, false, start}}) {
    SCOPED_TRACE(c.what2);
    reset_records();
    const std::array<double, 6> w{0, c.what2, 0, 0, 0, 0};
    const auto out = run([&] { phycrd(w.data(), "DPMTHRES"); });
    const std::string err = drain(iounit::lunerr);
    drain(iounit::lunout);
    EXPECT_EQ(out.stopped, c.stops);
    if (c.stops) {
      EXPECT_NE(out.status, 0);
      EXPECT_NE(err.find("GeV/n is below 1.0 GeV/n"), std::string::npos) << err;
    }
    EXPECT_EQ(genthr.knxiot, c.knxiot);
  }
}

} // namespace
} // namespace voran
