// Consistency check of the event record on hand-built records: the event as a whole and every
// decay must conserve energy, momentum, charge and baryon number within the tolerances; a
// sub-collision is judged by its invariant mass; too many failed checks end the run.
#include <cmath>
#include <string>
#include <vector>

#include "photohadron/events.hpp"
#include "photohadron_support.hpp"

namespace voran::test {
namespace {

struct CheckTest : PhotohadronTest {
  void SetUp() override {
    lpri = 5;
    PhotohadronTest::SetUp();
    wkt_check_forget();
    pydat1.mstu(11) = kScratchUnit; // the fragmentation listing of a failure goes with the rest
    pogcms.ecm = 100.0;
    poevt1.nhep = 0;
  }
  // Appends an entry with status, PDG code, mothers, daughters and four-momentum.
  static int entry(int isth, int pdg, int m1, int m2, int d1, int d2, double px, double py,
                   double pz, double e) {
    auto& ev = poevt1;
    const int i = ++ev.nhep;
    ev.isthep(i) = isth;
    ev.idhep(i) = pdg;
    ev.jmohep(1, i) = m1;
    ev.jmohep(2, i) = m2;
    ev.jdahep(1, i) = d1;
    ev.jdahep(2, i) = d2;
    ev.phep(1, i) = px;
    ev.phep(2, i) = py;
    ev.phep(3, i) = pz;
    ev.phep(4, i) = e;
    poevt2.impart(i) = iwkt_pdg2id(pdg);
    return i;
  }
  // Two photons of energy eb each colliding along z.
  static void photon_beams(double eb) {
    entry(1, 22, 0, 0, 0, 0, 0, 0, eb, eb);
    entry(1, 22, 0, 0, 0, 0, 0, 0, -eb, eb);
  }
  static int check(int md, std::vector<std::string>* out = nullptr) {
    int idev = -1;
    auto lines = printed([&] { wkt_check(md, idev); });
    if (out) *out = lines;
    return idev;
  }
};

TEST_F(CheckTest, RecordOfTheBeamsAloneViolatesEnergyChargeAndBaryonNumber) {
  const double pz = std::sqrt(50.0 * 50.0 - 0.938272 * 0.938272);
  entry(1, 2212, 0, 0, 0, 0, 0, 0, pz, 50);
  entry(1, 2212, 0, 0, 0, 0, 0, 0, -pz, 50);
  std::vector<std::string> out;
  EXPECT_EQ(check(-1, &out), 1);
  EXPECT_EQ(count_containing(out, "WKT_CHECK: energy conservation violated"), 1);
  EXPECT_EQ(count_containing(out, "WKT_CHECK: charge conservation violated"), 1);
  EXPECT_EQ(count_containing(out, "WKT_CHECK: baryonic charge conservation violated"), 1);
  EXPECT_EQ(count_containing(out, "momentum conservation violated"), 0);
  EXPECT_EQ(count_containing(out, "WKT_CHECK: increasing precision of tests to"), 1);
}

TEST_F(CheckTest, DecayIsJudgedWithinTheRelativeTolerance) {
  // A 100 GeV neutral entry decaying into two back-to-back photons that lose a share of its
  // energy: tolerance 1 GeV, halved to 0.5 GeV after a failed overall test.
  struct Case {
    double loss;
    int md;
    double beam; // energy of each beam; 50 conserves the event as a whole within 1 GeV
    int idev;
    bool decay_reported;
  };
  const Case cases[] = {
      {0.004, 1, 50, 0, false}, {0.004, -1, 50, 0, false}, {0.004, -1, 60, 1, false},
      {0.007, 1, 50, 0, false}, {0.007, -1, 60, 1, true},  {0.02, 1, 50, 1, true},
      {0.02, -1, 50, 1, true},  {0.02, -1, 60, 1, true},
  };
  for (const auto& c : cases) {
    poevt1.nhep = 0;
    photon_beams(c.beam);
    const double e = 50 * (1 - c.loss);
    entry(2, 111, 1, 2, 4, 5, 0, 0, 0, 100);
    entry(1, 22, 3, 3, 0, 0, 0, 0, e, e);
    entry(1, 22, 3, 3, 0, 0, 0, 0, -e, e);
    std::vector<std::string> out;
    EXPECT_EQ(check(c.md, &out), c.idev) << c.loss << " md " << c.md << " beam " << c.beam;
    EXPECT_EQ(count_containing(out, "WKT_CHECK: energy conservation violated for"),
              c.decay_reported ? 1 : 0)
        << c.loss << " md " << c.md << " beam " << c.beam;
    EXPECT_EQ(count_containing(out, "momentum conservation violated"), 0);
  }
}

TEST_F(CheckTest, MothersAndDaughtersAreSummedAsLinked) {
  // Entries 3 and 4 (40 and 60 GeV, at rest) decay together into 5 and 6; the mother links of
  // the first daughter tell how the mothers are summed.
  struct Case {
    const char* what;
    int m1, m2;    // mothers of the first daughter
    int isth4;     // status of entry 4
    double e5, e6; // daughter energies
    int idev;
  };
  const Case cases[] = {
      {"two mothers", 3, 4, 2, 45, 55, 0},
      {"two mothers, daughters short", 3, 4, 2, 20, 20, 1},
      {"a repeated mother counts once", 3, 3, 2, 20, 20, 0},
      {"range of mothers", 3, -4, 2, 45, 55, 0},
      {"range of mothers, daughters short", 3, -4, 2, 20, 20, 1},
      {"range member beyond status 2 is left out", 3, -4, 25, 20, 20, 0},
  };
  for (const auto& c : cases) {
    poevt1.nhep = 0;
    photon_beams(50);
    entry(2, 22, 1, 2, 5, 6, 0, 0, 0, 40);
    entry(c.isth4, 22, 1, 2, 5, 6, 0, 0, 0, 60);
    entry(1, 22, c.m1, c.m2, 0, 0, 0, 0, 0, c.e5);
    entry(1, 22, c.m1, c.m2, 0, 0, 0, 0, 0, c.e6);
    std::vector<std::string> out;
    EXPECT_EQ(check(1, &out), c.idev) << c.what;
    EXPECT_EQ(count_containing(out, "energy conservation violated for") > 0, c.idev == 1) << c.what;
    EXPECT_EQ(count_containing(out, "inconsistent mother/daughter relation"), 0) << c.what;
  }
}

TEST_F(CheckTest, DecayFaultsAreFoundWhenTheEventAsAWholeConserves) {
  // A neutral pion whose recorded momentum disagrees with its photons (pz 30 against 20),
  // while the event as a whole conserves everything.
  photon_beams(50);
  entry(2, 111, 1, 2, 5, 6, 0, 0, 30, 50);
  entry(1, 111, 1, 2, 0, 0, 0, 0, -20, 50);
  entry(1, 22, 3, 0, 0, 0, 0, 0, 20, 25);
  entry(1, 22, 3, 0, 0, 0, 0, 0, 0, 25);
  std::vector<std::string> out;
  EXPECT_EQ(check(-1, &out), 0); // the overall test passes and ends the call
  EXPECT_EQ(check(1, &out), 1);
  EXPECT_EQ(count_containing(out, "WKT_CHECK: z-momentum conservation violated for"), 1);
  EXPECT_EQ(count_containing(out, "energy conservation violated"), 0);

  // A charged pion turning into the two photons loses its charge.
  poevt1.phep(3, 3) = 20;
  poevt2.impart(3) = iwkt_pdg2id(211);
  EXPECT_EQ(check(1, &out), 1);
  EXPECT_EQ(count_containing(out, "WKT_CHECK: charge conservation violated for"), 1);
  EXPECT_EQ(count_containing(out, "conservation violated for"), 1);
  poevt2.impart(3) = iwkt_pdg2id(111);

  // A decayed entry without daughters is reported only.
  poevt1.jdahep(1, 3) = poevt1.jdahep(2, 3) = 0;
  EXPECT_EQ(check(1, &out), 0);
  EXPECT_EQ(count_containing(out, "entry marked as decayed but no dauther given:"), 1);

  // Daughters all beyond status 2 carry nothing: the massive mother fails.
  poevt1.jdahep(1, 3) = 5;
  poevt1.jdahep(2, 3) = 6;
  poevt1.isthep(5) = poevt1.isthep(6) = 30;
  EXPECT_EQ(check(1, &out), 1);
  EXPECT_EQ(count_containing(out, "WKT_CHECK: energy conservation violated for"), 1);

  // Links outside the record are a broken record, not a crash.
  poevt1.isthep(5) = poevt1.isthep(6) = 1;
  poevt1.jdahep(1, 3) = 7;
  poevt1.jdahep(2, 3) = 9;
  EXPECT_EQ(check(1, &out), 1);
  EXPECT_EQ(count_containing(out, "inconsistent mother/daughter relation found"), 1);
}

TEST_F(CheckTest, SubCollisionIsJudgedByItsInvariantMass) {
  // Fractions 0.25 and 0.36 of a 100 GeV collision: the sub-collision has 30 GeV; its final
  // state moves (total pz 20 GeV) and has another charge than the beams.
  pomdls.ipamdl(13) = 1;
  pohdfl.xpsub = 0.25;
  pohdfl.xtsub = 0.36;
  for (double mass : {30.0, 30.5, 32.0}) {
    poevt1.nhep = 0;
    const double pz = std::sqrt(50.0 * 50.0 - 0.938272 * 0.938272);
    entry(1, 2212, 0, 0, 0, 0, 0, 0, pz, 50);
    entry(1, 2212, 0, 0, 0, 0, 0, 0, -pz, 50);
    const double e = std::sqrt(mass * mass + 400) / 2, px = std::sqrt(e * e - 100);
    entry(1, 22, 1, 2, 0, 0, px, 0, 10, e);
    entry(1, 22, 1, 2, 0, 0, -px, 0, 10, e);
    const bool bad = mass > 31;
    for (int md : {-1, 1}) {
      std::vector<std::string> out;
      EXPECT_EQ(check(md, &out), bad ? 1 : 0) << mass << " md " << md;
      EXPECT_EQ(count_containing(out, "WKT_CHECK: c.m. energy conservation violated"), bad ? 1 : 0)
          << mass;
      EXPECT_EQ(count_containing(out, "charge conservation violated"), 0) << mass;
    }
  }
}

TEST_F(CheckTest, SwitchesAndDebugLevelsDecideWhatIsDoneAndCounted) {
  photon_beams(50); // nothing in the final state: every call with the overall test fails
  pomdls.ipamdl(15) = 0;
  EXPECT_EQ(check(-1), 0);
  pomdls.ipamdl(15) = 1;
  podebg.ideb(20) = -10;
  EXPECT_EQ(check(-1), 0);
  // Between -9 and -1: the failure is returned, neither listed nor counted against the limit.
  podebg.ideb(20) = -5;
  for (int i = 0; i < 25; ++i) {
    std::vector<std::string> out;
    ASSERT_EQ(check(-1, &out), 1);
    ASSERT_EQ(count_containing(out, "WKT_PREVNT"), 0);
    ASSERT_EQ(count_containing(out, "increasing precision"), 0);
  }
  podebg.ideb(20) = 0;
  std::vector<std::string> out;
  EXPECT_EQ(check(-1, &out), 1);
  EXPECT_GE(count_containing(out, "WKT_PREVNT"), 1); // the failure listing
}

TEST_F(CheckTest, TwentyFirstFailedCheckEndsTheRun) {
  photon_beams(50);
  for (int i = 1; i <= 20; ++i) ASSERT_EQ(check(-1), 1) << i;
  bool fatal = false;
  int status = 0;
  int idev = 0;
  const auto out = printed([&] { wkt_check(-1, idev); }, &fatal, &status);
  EXPECT_TRUE(fatal);
  EXPECT_NE(status, 0);
  int hits = 0;
  for (const auto& l : out)
    if (l.find("WKT_CHECK:ERROR:too many inconsistencies found, program terminated") !=
        std::string::npos) {
      ++hits;
      EXPECT_NE(l.find(" 21"), std::string::npos) << l;
    }
  EXPECT_EQ(hits, 1);
  // The stop names its reason for the run's report on standard output.
  try {
    wkt_check(-1, idev);
    ADD_FAILURE() << "the run limit did not stop";
  } catch (const rt::Stop& s) {
    EXPECT_NE(s.message.find("WKT_CHECK: too many events failed"), std::string::npos) << s.message;
  }
}

} // namespace
} // namespace voran::test
