// Fixed-target and collider drivers, the c.m. kinematics of a given energy, and the
// beam-configuration cards that start the drivers.
#include <cmath>
#include <fstream>

#include "drivers_support.hpp"

namespace voran::test {
namespace {

using FixedBeamTest = DriverTest;

const std::string kBar(57, '=');

TEST_F(FixedBeamTest, CollidingBeamsAreTiltedByHalfTheCrossingAngleTowardsOneSide) {
  struct Case {
    double e1, e2, theta, phi;
  };
  const Case cases[] = {{50, 50, 0, 0}, {100, 30, 2000, 0}, {7000, 7000, 285, 90}};
  for (const Case& c : cases) {
    scripted = ScriptedEvents{};
    wkt_setpar(1, 2212, 0, 0.0);
    wkt_setpar(2, 2212, 0, 0.0);
    wkt_fixcol(c.e1, c.e2, c.theta, c.phi, 0);
    ASSERT_EQ(scripted.calls.size(), 1u);
    const auto& k = scripted.calls[0];
    EXPECT_EQ(k.nev, -1);
    const double m = pogcms.pmass(1);
    EXPECT_EQ(k.p1[3], c.e1);
    EXPECT_EQ(k.p2[3], c.e2);
    auto mass = [](const std::array<double, 4>& p) {
      return std::sqrt(p[3] * p[3] - p[0] * p[0] - p[1] * p[1] - p[2] * p[2]);
    };
    EXPECT_NEAR(mass(k.p1), m, 1e-9 * c.e1);
    EXPECT_NEAR(mass(k.p2), m, 1e-9 * c.e2);
    const double a1 = std::hypot(k.p1[0], k.p1[1], k.p1[2]);
    const double a2 = std::hypot(k.p2[0], k.p2[1], k.p2[2]);
    // Angle between beam 1 and the reversed beam 2 is the full crossing angle.
    const double cosang = -(k.p1[0] * k.p2[0] + k.p1[1] * k.p2[1] + k.p1[2] * k.p2[2]) / (a1 * a2);
    const double ang = std::acos(std::min(1.0, cosang));
    EXPECT_NEAR(ang, std::sin(c.theta * 1e-6), 1e-7 + 1e-3 * c.theta * 1e-6);
    // Both transverse momenta point the same way, in the plane of azimuth phi.
    EXPECT_GE(k.p1[0] * k.p2[0] + k.p1[1] * k.p2[1], 0.0);
    if (c.theta == 0) {
      EXPECT_EQ(k.p1[0], 0.0);
      EXPECT_EQ(k.p1[1], 0.0);
      EXPECT_EQ(k.p2[1], 0.0);
      EXPECT_LT(k.p2[2], 0.0);
    } else {
      EXPECT_NEAR(std::atan2(k.p1[1], k.p1[0]), c.phi * M_PI / 180, 1e-9);
      EXPECT_NEAR(std::hypot(k.p1[0], k.p1[1]) / a1, std::sin(c.theta * 0.5e-6), 1e-12);
    }
  }
}

TEST_F(FixedBeamTest, RunCrossSectionIsTheAcceptedFractionOfTheMaximum) {
  poinou.lpri = 5;
  wkt_setpar(1, 2212, 0, 0.0);
  wkt_setpar(2, 2212, 0, 0.0);
  // 10 events need 25 calls: every call but each third... accept calls 3, 5, 8, 10, ...
  const std::vector<int> accept = {3, 5, 8, 10, 13, 15, 18, 20, 23, 25};
  scripted.reject = [accept](int n) {
    return std::find(accept.begin(), accept.end(), n) == accept.end() ? 1 : 0;
  };
  scripted.sigmax = 40.0;
  scripted.sigcur = 31.5;
  auto out = printed([] { wkt_fixcol(100, 100, 0, 0, 10); });
  EXPECT_EQ(scripted.event_calls, 25);
  EXPECT_EQ(scripted.count(1), 25);
  ASSERT_EQ(scripted.calls.back().nev, -2);
  EXPECT_EQ(scripted.calls.back().fac, 31.5); // the event routine scales with the last energy's
  const auto box = std::find(out.begin(), out.end(), " " + kBar);
  ASSERT_NE(box, out.end());
  ASSERT_LT(box + 2, out.end());
  EXPECT_EQ(*(box + 1), "  *****   simulated cross section:    1.600E+01 mb  *****");
  EXPECT_EQ(*(box + 2), " " + kBar);
  // Histogram hook: initialised with the maximum, 10 fills, written with the run's value.
  ASSERT_EQ(phist_calls.size(), 12u);
  EXPECT_EQ(phist_calls.front(), std::make_pair(-1, 40.0));
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(phist_calls[i].first, 1);
  EXPECT_EQ(phist_calls.back(), std::make_pair(-2, 16.0));
}

TEST_F(FixedBeamTest, EventModeComesOnceFromTheModelParameter) {
  wkt_setpar(1, 2212, 0, 0.0);
  wkt_setpar(2, 2212, 0, 0.0);
  struct Case {
    int ipamdl13, mode;
  };
  for (const Case c : {Case{2, 2}, Case{0, 1}, Case{-3, 1}}) {
    scripted = ScriptedEvents{};
    pomdls.ipamdl(13) = c.ipamdl13;
    wkt_fixcol(50, 50, 0, 0, 3);
    EXPECT_EQ(scripted.count(c.mode), 3) << c.ipamdl13;
    EXPECT_EQ(pomdls.ipamdl(13), c.ipamdl13 > 0 ? 0 : c.ipamdl13);
  }
}

TEST_F(FixedBeamTest, NoEventsMeansNoSummaryAndNoHistogramOutput) {
  poinou.lpri = 5;
  wkt_setpar(1, 2212, 0, 0.0);
  wkt_setpar(2, 2212, 0, 0.0);
  auto out = printed([] { wkt_fixcol(50, 50, 0, 0, 0); });
  EXPECT_EQ(count_containing(out, "POFCOL: no events simulated    0"), 1);
  EXPECT_EQ(count_containing(out, "simulated cross section"), 0);
  EXPECT_EQ(scripted.count(-2), 0);
  ASSERT_EQ(phist_calls.size(), 1u);
  out = printed([] { wkt_fixlab(100, -2); });
  EXPECT_EQ(count_containing(out, "WKT_FIXLAB: no events simulated   -2"), 1);
  EXPECT_EQ(scripted.count(-2), 0);
}

TEST_F(FixedBeamTest, RemnantSidesStandForTheirHadronOnlyWhileTheRunInitialises) {
  wkt_setpar(1, 2212, -1, 0.0);
  wkt_setpar(2, 211, 0, 0.0);
  ASSERT_EQ(pogcms.ifpap(1), 81);
  wkt_fixcol(100, 100, 0, 0, 2);
  ASSERT_EQ(scripted.calls.size(), 4u);
  EXPECT_EQ(scripted.calls[0].ifpap1, 2212);
  EXPECT_EQ(scripted.calls[0].ifpap2, 211);
  EXPECT_EQ(scripted.calls[1].ifpap1, 81);
  EXPECT_EQ(pogcms.ifpap(1), 81);
  EXPECT_EQ(pogcms.ifpab(1), 23);
}

TEST_F(FixedBeamTest, BeamsBelowTheirMassOrTargetsThatCannotRestAreRefused) {
  poinou.lpri = 5;
  wkt_setpar(1, 2212, 0, 0.0);
  wkt_setpar(2, 2212, 0, 0.0);
  auto out = printed([] { wkt_fixcol(0.5, 50, 0, 0, 5); });
  EXPECT_TRUE(scripted.calls.empty());
  EXPECT_EQ(count_containing(out, "WKT_FIXCOL:ERROR: beam energy below the particle mass"), 1);

  wkt_setpar(2, 22, 0, 0.0);
  out = printed([] { wkt_fixlab(100, 5); });
  EXPECT_TRUE(scripted.calls.empty());
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), " WKT_FIXLAB:ERROR: no LAB system possible    147     31");
  EXPECT_EQ(pogcms.ifpap(2), 22);
}

TEST_F(FixedBeamTest, FixedTargetRunHasTheTargetAtRestAndFillsInTheLaboratoryFrame) {
  wkt_setpar(1, 211, 0, 0.0);
  wkt_setpar(2, 2212, 0, 0.0);
  wkt_fixlab(200, 3);
  ASSERT_EQ(scripted.calls.size(), 5u);
  const auto& k = scripted.calls[0];
  const double m1 = wkt_pmass(pogcms.ifpab(1), 0), m2 = wkt_pmass(pogcms.ifpab(2), 0);
  EXPECT_EQ(k.p1[2], 200.0);
  EXPECT_NEAR(k.p1[3], std::sqrt(200.0 * 200.0 + m1 * m1), 1e-12);
  EXPECT_EQ(k.p2[2], 0.0);
  EXPECT_NEAR(k.p2[3], m2, 1e-12);
  EXPECT_EQ(pohdfl.spcm, 200.0);
  ASSERT_EQ(phist_calls.size(), 5u);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(phist_calls[i].first, 10);
  EXPECT_EQ(phist_calls.back().first, -2);
}

TEST_F(FixedBeamTest, CmsKinematicsShareTheEnergyByTheMasses) {
  struct Case {
    double m1, m2, ecm, e1;
  };
  const double mp = 0.938272, mpi = 0.13957;
  const double ecm = 10.0;
  const Case cases[] = {{mp, mp, 100.0, 50.0},
                        {mpi, mp, ecm, (ecm * ecm + mpi * mpi - mp * mp) / (2 * ecm)},
                        {-std::sqrt(2.0), mp, ecm, (ecm * ecm - 2.0 - mp * mp) / (2 * ecm)}};
  for (const Case& c : cases) {
    double pp = 0, e1 = 0, e2 = 0;
    wkt_pecms(1, c.m1, c.m2, c.ecm, pp, e1);
    wkt_pecms(2, c.m1, c.m2, c.ecm, pp, e2);
    EXPECT_NEAR(e1, c.e1, 1e-12 * c.ecm);
    EXPECT_NEAR(e1 + e2, c.ecm, 1e-12 * c.ecm);
    EXPECT_NEAR(e1 * e1 - pp * pp, std::copysign(c.m1 * c.m1, c.m1), 1e-9 * c.ecm * c.ecm);
  }
  poinou.lpri = 5;
  double pp = 0, ee = 0;
  auto out = printed([&] { wkt_pecms(3, mp, mp, 10.0, pp, ee); });
  EXPECT_EQ(ee, pp);
  EXPECT_EQ(count_containing(out, "WKT_PECMS:ERROR: invalid ID number:  3"), 1);
  out = printed([&] { wkt_pecms(1, mp, mp, 1.5, pp, ee); });
  EXPECT_EQ(ee, -1.0);
  EXPECT_EQ(count_containing(out, "WKT_PECMS:ERROR: c.m. energy below threshold"), 1);
}

// The card driver on a deck of cards (output kept).
struct DriverCardTest : DriverTest {
  std::vector<std::string> run(const std::vector<std::string>& cards, bool* fatal = nullptr) {
    const std::string path = scratch_path("driver_cards");
    {
      std::ofstream o(path);
      for (const auto& c : cards) o << c << "\n";
    }
    constexpr int lin = 79;
    rt::OpenSpec how;
    how.file = path;
    how.status = rt::Status::Old;
    EXPECT_EQ(rt::open_unit(lin, how), 0);
    auto out = printed(
        [&] {
          int irej = 5;
          wkt_init(lin, kScratchUnit, irej);
        },
        fatal);
    rt::close_unit(lin);
    std::filesystem::remove(path);
    return out;
  }
};

TEST_F(DriverCardTest, EventCmsCardSharesTheEnergyAndRunsTheColliderDriver) {
  podebg.kevent = 0;
  auto out = run({"PARTICLE1 2212 0.", "PARTICLE2 2212 0.", "EVENT-CMS 100. 4", "ENDINPUT"});
  ASSERT_EQ(scripted.calls.size(), 6u);
  EXPECT_NEAR(scripted.calls[0].p1[3], 50.0, 1e-12);
  EXPECT_NEAR(scripted.calls[0].p2[3], 50.0, 1e-12);
  EXPECT_NEAR(pogcms.pcm, std::sqrt(2500.0 - std::pow(pogcms.pmass(1), 2)), 1e-9);
  EXPECT_EQ(pogcms.ecm, 100.0);
  EXPECT_EQ(podebg.kevent, 0); // the next run counts its events from the start
  EXPECT_EQ(count_containing(out, "simulated cross section"), 1);

  // Below threshold the card is refused and reading goes on.
  scripted = ScriptedEvents{};
  bool fatal = true;
  out = run({"PARTICLE1 2212 0.", "PARTICLE2 2212 0.", "EVENT-CMS 1. 2",
             "PTCUT     3.0 3.0 3.0 3.0", "ENDINPUT"},
            &fatal);
  EXPECT_FALSE(fatal);
  EXPECT_TRUE(scripted.calls.empty());
  EXPECT_EQ(count_containing(out, "WKT_PECMS:ERROR:"), 1);
  EXPECT_EQ(count_containing(out, "PTCUT"), 1);
}

TEST_F(DriverCardTest, CardsOfBeamsWithoutTheirTaggerOrRangeRunNothing) {
  struct Case {
    std::vector<std::string> cards;
    std::string message;
  };
  const Case cases[] = {
      {{"BEAMST    250. 0. 5e-4 5e-6 0.3 1e10 5"}, " WKT_INIT:ERROR:ELECTRON TAGGER 1 NOT SET"},
      {{"E-TAG1    1. 0.01 0.9 0. 1. 0. 3.2", "GG-EPEM   50. 50. 5"},
       " WKT_INIT:ERROR:ELECTRON TAGGERS NOT SET"},
      {{"GP-HERA   820. 27.5 5"}, " WKT_INIT:ERROR:ELECTRON TAGGER NOT SET"},
      {{"E-TAG2    1. 0.01 0.9 0. 1. 0. 3.2", "GG-HION-F 2750. 208 82 5"},
       " WKT_INIT:ERROR:Y RANGE FOR PHOTONS NOT SET"},
      {{"HG-HIAS-F 2750. 2750. 208 82 5"}, " WKT_INIT:ERROR:Y RANGE FOR PHOTONS NOT SET"}};
  for (const Case& c : cases) {
    scripted = ScriptedEvents{};
    auto cards = c.cards;
    cards.push_back("ENDINPUT");
    bool fatal = true;
    const auto out = run(cards, &fatal);
    EXPECT_FALSE(fatal) << c.message;
    EXPECT_TRUE(scripted.calls.empty()) << c.message;
    EXPECT_EQ(std::count(out.begin(), out.end(), c.message), 1) << c.message;
  }
}

TEST_F(DriverCardTest, WeizsaeckerWilliamsKeywordsRunTheSameDriversAsTheirTwins) {
  const std::string tag2 = "E-TAG2    1. 0.01 0.5 0. 1. 0. 3.2";
  const std::string tag1 = "E-TAG1    1. 0.01 0.5 0. 1. 0. 3.2";
  struct Pair {
    std::string a, b, echo;
  };
  for (const Pair& p : {Pair{"GP-HERA   820. 27.5 3", "WW-HERA   820. 27.5 3", "GP-HERA"},
                        Pair{"GG-EPEM   50. 50. 3", "WW-EPEM   50. 50. 3", "GG-EPEM"}}) {
    std::vector<std::array<double, 4>> first;
    for (const auto& card : {p.a, p.b}) {
      scripted = ScriptedEvents{};
      const auto out = run({tag1, tag2, card, "ENDINPUT"});
      ASSERT_FALSE(scripted.calls.empty()) << card;
      EXPECT_EQ(scripted.calls[0].nev, -1);
      EXPECT_EQ(scripted.count(1), 3) << card;
      EXPECT_EQ(scripted.calls.back().nev, -2);
      if (first.empty())
        first = {scripted.calls[0].p1, scripted.calls[0].p2};
      else
        EXPECT_EQ(first,
                  (std::vector<std::array<double, 4>>{scripted.calls[0].p1, scripted.calls[0].p2}));
      EXPECT_EQ(count_containing(out, " " + p.echo), 1) << card;
      EXPECT_EQ(count_containing(out, "WW-"), 0) << card;
    }
  }
}

} // namespace
} // namespace voran::test

namespace voran::test {
namespace {

// A diffractive photon-proton event for the heavy-ion photon-hadron cards.
void one_diffractive_entry() {
  auto& e = poevt1;
  e.nhep = 1;
  e.isthep(1) = 30;
  e.idhep(1) = 0;
  e.phep(1, 1) = 5.0;
}

TEST_F(DriverCardTest, EveryBeamCardStartsItsDriverWithItsValues) {
  // Lepton and photon beams take fractions from 0.1, heavy ions (coherent photons) from 1e-5.
  const std::string tags[] = {"E-TAG1    1. 0.1 0.9 0. 1e-3 0. 3.2",
                              "E-TAG2    1. 0.1 0.9 0. 1e-3 0. 3.2", "TAG-METHOD 3 3"};
  const std::string ion_tags[] = {"E-TAG1    1. 1e-5 0.9 0. 0. 0. 3.2",
                                  "E-TAG2    1. 1e-5 0.9 0. 0. 0. 3.2"};
  struct Case {
    std::string card;
    int id1, id2;
    double e1, e2; // energies of the initialisation (0: not checked)
  };
  const Case cases[] = {
      {"EVENT-COLL 100. 50. 0. 0. 2", 2212, 2212, 100, 50},
      {"EVENT-LAB 200. 2", 2212, 2212, std::sqrt(200.0 * 200 + 0.938272 * 0.938272), 0.938272},
      {"BLASER    250. 250. 0. 0. 4.8 4.8 0. 1. 2", 22, 22, 250 * 4.8 / 5.8, 250 * 4.8 / 5.8},
      {"BEAMST    250. 1. 5e-4 5e-6 0.3 1e10 2", 22, 22, 225, 225},
      {"GG-EPEM   50. 50. 2", 22, 22, 45, 45},
      {"GP-HERA   820. 27.5 2", 2212, 22, 820, 27.5 * 0.9},
      {"GG-HION-F 2750. 208 82 2", 22, 22, 0, 0},
      {"GG-HION-G 2750. 208 82 2", 22, 22, 0, 0},
      {"GH-HION-F 2750. 208 82 2", 22, 2212, 0, 2750},
      {"HG-HIAS-F 2750. 2750. 208 82 2", 2212, 22, 2750, 0}};
  for (const Case& c : cases) {
    scripted = ScriptedEvents{};
    scripted.fill = one_diffractive_entry;
    podebg.kevent = 0;
    bool fatal = true;
    const bool ion = c.card.find("-HI") != std::string::npos;
    run({"PARTICLE1 2212 0.", "PARTICLE2 2212 0.", ion ? ion_tags[0] : tags[0],
         ion ? ion_tags[1] : tags[1], tags[2], c.card, "ENDINPUT"},
        &fatal);
    EXPECT_FALSE(fatal) << c.card;
    ASSERT_GE(scripted.calls.size(), 4u) << c.card;
    const auto& k = scripted.calls.front();
    EXPECT_EQ(k.nev, -1) << c.card;
    EXPECT_EQ(k.ifpap1, c.id1) << c.card;
    EXPECT_EQ(k.ifpap2, c.id2) << c.card;
    if (c.e1 > 0) { EXPECT_NEAR(k.p1[3], c.e1, 1e-4 * c.e1) << c.card; }
    if (c.e2 > 0) { EXPECT_NEAR(k.p2[3], c.e2, 1e-4 * c.e2) << c.card; }
    EXPECT_EQ(scripted.event_calls, 2) << c.card;
    EXPECT_EQ(scripted.calls.back().nev, -2) << c.card;
    EXPECT_EQ(podebg.kevent, 0) << c.card;
  }
}

TEST_F(FixedBeamTest, CutsThatNothingPassesStopTheRunNamingTheDriver) {
  auto& f = pofcut;
  f.ymin1 = f.ymin2 = 1e-3;
  f.ymax1 = f.ymax2 = 0.9;
  f.q2max1 = f.q2max2 = 1e-3;
  f.itag1 = f.itag2 = 3;
  f.ecmin = 10.0;
  f.ecmax = 5.0;
  poinou.lpri = 5;
  bool fatal = false;
  int status = 0;
  double e1 = 50, e2 = 50;
  auto out = printed(
      [&] {
        wkt_ggepem(-1, e1, e2);
        wkt_ggepem(1, e1, e2);
      },
      &fatal, &status);
  EXPECT_TRUE(fatal);
  EXPECT_NE(status, 0);
  EXPECT_EQ(out.back(),
            " WKT_GGEPEM: no configuration or event accepted in 1000000 consecutive tries");
  EXPECT_EQ(scripted.event_calls, 0);
}

TEST_F(FixedBeamTest, EpemPhasesOutOfOrderDoNothing) {
  poinou.lpri = 5;
  double a = 50, b = 50;
  // An initialisation refused (no c.m. cut, fractions from 0) leaves nothing to generate from.
  pofcut.ecmin = 0;
  pofcut.ymax1 = pofcut.ymax2 = 0.9;
  auto out = printed([&] {
    wkt_ggepem(-1, a, b);
    wkt_ggepem(3, a, b);
  });
  EXPECT_EQ(count_containing(out, "WKT_GGEPEM:ERROR: invalid Y ranges"), 1);
  EXPECT_TRUE(scripted.calls.empty());
  EXPECT_EQ(count_containing(out, "WKT_GGEPEM: not initialized"), 1);
  // Initialised, but no event generated: no cross section to give.
  auto& f = pofcut;
  f.ecmin = 5;
  f.ymin1 = f.ymin2 = 1e-3;
  f.q2max1 = f.q2max2 = 1e-3;
  printed([&] { wkt_ggepem(-1, a, b); });
  double s1 = 7, s2 = 7;
  out = printed([&] { wkt_ggepem(-2, s1, s2); });
  EXPECT_EQ(s1, 0.0);
  EXPECT_EQ(s2, 0.0);
  EXPECT_EQ(count_containing(out, "simulated cross section"), 0);
  EXPECT_EQ(scripted.count(-2), 0);
}

} // namespace
} // namespace voran::test
