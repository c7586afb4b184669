// The generator driven as a user drives it: cards read by the set-up, initialisation, events and
// the run summary, for real photons colliding at 10 GeV through the direct process
// photon photon -> quark antiquark alone, and for protons at 200 GeV with one hard scattering.
#include <cmath>
#include <fstream>
#include <utility>

#include "../support/chi2.hpp"
#include "cross_section_support.hpp"
#include "photohadron/events.hpp"

namespace voran::test {
namespace {

struct EventDriverTest : CrossSectionTest {
  void SetUp() override {
    CrossSectionTest::SetUp();
    wkt_check_forget(); // failed checks of earlier tests do not count against this run
  }
  // Writes the cards to a file and runs the generator's set-up on it at print level `print`.
  void read_cards(const std::vector<std::string>& cards, int print) {
    const std::string path = scratch_path("driver_cards");
    {
      std::ofstream o(path);
      for (const auto& c : cards) o << c << "\n";
    }
    constexpr int lin = 79;
    rt::OpenSpec how;
    how.file = path;
    how.status = rt::Status::Old;
    ASSERT_EQ(rt::open_unit(lin, how), 0);
    int irej = print;
    printed([&] { wkt_init(lin, kScratchUnit, irej); });
    rt::close_unit(lin);
    std::filesystem::remove(path);
    poinou.lpri = print;
  }
  // Real photons at 10 GeV with the direct photon-pair process alone; the generator initialised.
  double pa[4] = {0, 0, 5, 5}, pb[4] = {0, 0, -5, 5};
  void photon_pairs() {
    read_cards({"PARTICLE1 22 0.0", "PARTICLE2 22 0.0", "PROCESS   0 0 0 0 0 0 0 1",
                "SUBPROCESS10 1 0", "SUBPROCESS11 1 0", "SUBPROCESS12 1 0", "SUBPROCESS13 1 0",
                "SETMODEL  2 0", "ENDINPUT"},
               0);
  }
};

bool quark(int id) { return id != 0 && std::abs(id) <= 6; }

TEST_F(EventDriverTest, PhotonPairsGiveQuarkPairsInTheShareOfTheFourthPowerOfTheCharge) {
  photon_pairs();
  double fac = 0;
  int irej = -1;
  bool fatal = false;
  printed([&] { wkt_event(-1, pa, pb, &fac, irej); }, &fatal);
  ASSERT_FALSE(fatal);
  ASSERT_GT(fac, 0.0);
  const double sigmax = fac;

  double up = 0, down = 0;
  int accepted = 0;
  for (int n = 0; n < 1000; ++n) {
    printed([&] { wkt_event(1, pa, pb, &fac, irej); }, &fatal);
    ASSERT_FALSE(fatal) << n;
    if (irej == 1) continue; // rejected by the ratio of the current to the largest cross section
    ASSERT_EQ(irej, 0) << n;
    ++accepted;
    const auto& e = poevt1;
    const auto& e2 = poevt2;
    // The partons of the hard scattering, the daughters of the two photons (not the
    // documentation entries of the scattering, nor the copies made by string formation): one
    // quark and its antiquark, colour and anticolour.
    int iq = 0, iqb = 0, npart = 0;
    for (int i = 1; i <= e.nhep; ++i) {
      if ((e.isthep(i) != -1 && e.isthep(i) != 2) || !quark(e.idhep(i))) continue;
      if (e.jmohep(1, i) != 1 && e.jmohep(1, i) != 2) continue;
      ++npart;
      (e.idhep(i) > 0 ? iq : iqb) = i;
    }
    ASSERT_EQ(npart, 2) << n;
    ASSERT_GT(iq, 0) << n;
    ASSERT_GT(iqb, 0) << n;
    EXPECT_EQ(e.idhep(iq), -e.idhep(iqb)) << n;
    EXPECT_GT(e2.icolor(1, iq), 0) << n;
    EXPECT_EQ(e2.icolor(1, iqb), -e2.icolor(1, iq)) << n;
    EXPECT_EQ(e2.icolor(2, iq), 0) << n;
    EXPECT_EQ(e2.icolor(2, iqb), 0) << n;
    // The pair carries the energy and momentum of the two photons.
    for (int c = 1; c <= 4; ++c)
      EXPECT_NEAR(e.phep(c, iq) + e.phep(c, iqb), pa[c - 1] + pb[c - 1], 1e-6) << n << " " << c;
    // The check of the whole record: energy, momentum, charge and baryon number.
    int idev = 1;
    printed([&] { wkt_check(-1, idev); });
    EXPECT_EQ(idev, 0) << n;
    const int q = e.idhep(iq);
    (q == 2 || q == 4 || q == 6 ? up : down) += 1;
  }
  EXPECT_GT(accepted, 500);
  // A call is kept with the ratio of the current cross section (the same for every call at one
  // energy) to the largest one of the run.
  const double keep = fac / sigmax;
  EXPECT_LE(keep, 1.0);
  EXPECT_NEAR(accepted, 1000 * keep, 4.0 * std::sqrt(1000 * keep * (1 - keep)) + 1.0);
  EXPECT_EQ(podebg.kaccep, accepted);
  EXPECT_EQ(podebg.kevent, 1000);
  EXPECT_LE(podebg.kaccep, podebg.kevent);
  // The photons couple to the fourth power of the quark charge: up-type quarks 16 times as often
  // as down-type ones.
  EXPECT_LT(chi2({up, down}, {16.0, 1.0}), 15.1) << up << " " << down; // 1 dof, p = 1e-4

  poinou.lpri = 5;
  fac = sigmax;
  auto out = printed([&] { wkt_event(-2, pa, pb, &fac, irej); }, &fatal);
  EXPECT_FALSE(fatal);
  int rows = 0;
  for (const auto& l : out) {
    const std::string counts = " called,generated,accepted events:";
    if (l.rfind(counts, 0) == 0) {
      const int called = std::stoi(l.substr(counts.size(), 12));
      const int generated = std::stoi(l.substr(counts.size() + 12, 12));
      const int acc = std::stoi(l.substr(counts.size() + 24, 12));
      EXPECT_EQ(called, 1000);
      EXPECT_GE(called, generated);
      EXPECT_GE(generated, acc);
      EXPECT_EQ(acc, accepted);
    }
    if (l.rfind("   dir X dir", 0) != 0) continue;
    ++rows;
    EXPECT_EQ(std::stoi(l.substr(24, 12)), accepted) << l;
    EXPECT_GE(std::stoi(l.substr(12, 12)), accepted) << l; // sampled attempts
  }
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(count_containing(out, "   ------- end of event generation summary --------"), 1);
}

TEST_F(EventDriverTest, CurrentCrossSectionAboveTheLargestWeightsEveryEvent) {
  photon_pairs();
  double fac = 0;
  int irej = -1;
  bool fatal = false;
  printed([&] { wkt_event(-1, pa, pb, &fac, irej); }, &fatal);
  ASSERT_FALSE(fatal);
  // The current cross section comes back from an event call.
  printed([&] { wkt_event(2, pa, pb, &fac, irej); }, &fatal);
  ASSERT_EQ(irej, 0);
  // A largest cross section half the current one: no call is rejected and each event carries
  // the weight 2 in its cross section.
  powght.siggen(4) = 0.5 * fac;
  for (int n = 0; n < 50; ++n) {
    double current = 0;
    printed([&] { wkt_event(1, pa, pb, &current, irej); }, &fatal);
    ASSERT_FALSE(fatal);
    ASSERT_EQ(irej, 0) << n;
    EXPECT_DOUBLE_EQ(current, fac);
    EXPECT_DOUBLE_EQ(powght.hswght(0), 2.0);
    EXPECT_DOUBLE_EQ(powght.siggen(3), 2.0 * fac);
  }
  EXPECT_EQ(podebg.kaccep, 51);
}

TEST_F(EventDriverTest, SubCollisionModeHoldsForItsEventOnly) {
  photon_pairs();
  double fac = 0;
  int irej = -1;
  bool fatal = false;
  printed([&] { wkt_event(-1, pa, pb, &fac, irej); }, &fatal);
  ASSERT_FALSE(fatal);
  // The sub-collision takes the whole momenta of both photons: its events pass the check of
  // the sub-collision's mass.
  for (int n = 0; n < 40; ++n) {
    const int nev = n % 2 == 0 ? 3 : 2;
    printed([&] { wkt_event(nev, pa, pb, &fac, irej); }, &fatal);
    ASSERT_FALSE(fatal) << n;
    EXPECT_EQ(irej, 0) << n;
    EXPECT_EQ(pomdls.ipamdl(13), nev == 3 ? 1 : 0) << n;
  }
  EXPECT_EQ(podebg.kaccep, 40);
}

TEST_F(EventDriverTest, EventsThatNeverPassTheUncountedCheckStop) {
  photon_pairs();
  double fac = 0;
  int irej = -1;
  bool fatal = false;
  printed([&] { wkt_event(-1, pa, pb, &fac, irej); }, &fatal);
  ASSERT_FALSE(fatal);
  // A negative tolerance fails every check; at a negative debug level the check does not count
  // its failures towards the run's limit, and the parton level does not check at all.
  pomdls.parmdl(75) = -1.0;
  podebg.ideb(20) = -1;
  podebg.ideb(3) = -1;
  poinou.lpri = 5;
  int status = 0;
  auto out = printed([&] { wkt_event(2, pa, pb, &fac, irej); }, &fatal, &status);
  EXPECT_TRUE(fatal);
  EXPECT_NE(status, 0);
  EXPECT_EQ(count_containing(out, " WKT_EVENT:ERROR: conservation check failed on every attempt"),
            1);
  // In sub-collision mode the parton level's own check does not count either.
  podebg.ideb(3) = 0;
  out = printed([&] { wkt_event(3, pa, pb, &fac, irej); }, &fatal, &status);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, " WKT_PARTON:ERROR: conservation check failed on every attempt"),
            1);
}

// Counts of one row of the run summary: sampled and accepted.
std::pair<int, int> summary_row(const std::vector<std::string>& out, const std::string& label) {
  for (const auto& l : out)
    if (l.rfind("   " + label, 0) == 0)
      return {std::stoi(l.substr(12, 12)), std::stoi(l.substr(24, 12))};
  return {-1, -1};
}

TEST_F(EventDriverTest, ProtonPairsWithOneHardScatteringConserveEveryEvent) {
  read_cards({"PARTICLE1 2212 0.0", "PARTICLE2 2212 0.0", "SETMODEL  2 0", "ENDINPUT"}, 0);
  const double m = 0.938272, e = 100.0, pz = std::sqrt(e * e - m * m);
  double pa[4] = {0, 0, pz, e}, pb[4] = {0, 0, -pz, e};
  double fac = 0;
  int irej = -1;
  bool fatal = false;
  printed([&] { wkt_event(-1, pa, pb, &fac, irej); }, &fatal);
  ASSERT_FALSE(fatal);
  const double sigmax = fac;
  int accepted = 0;
  for (int n = 0; n < 200; ++n) {
    printed([&] { wkt_event(2, pa, pb, &fac, irej); }, &fatal);
    ASSERT_FALSE(fatal) << n;
    if (irej != 0) continue;
    ++accepted;
    EXPECT_EQ(podebg.khpom, 1) << n;
    EXPECT_EQ(podebg.kspom + podebg.ksreg, 0) << n;
    EXPECT_EQ(powght.hswght(1), 1.0) << n;
    int idev = 1;
    printed([&] { wkt_check(-1, idev); });
    EXPECT_EQ(idev, 0) << n;
  }
  EXPECT_GT(accepted, 150);
  poinou.lpri = 5;
  fac = sigmax;
  auto out = printed([&] { wkt_event(-2, pa, pb, &fac, irej); }, &fatal);
  EXPECT_FALSE(fatal);
  EXPECT_EQ(summary_row(out, "non.diff.").second, accepted);
  EXPECT_EQ(summary_row(out, "hard pom.").second, accepted);
  EXPECT_EQ(summary_row(out, "soft pom.").second, 0);
  EXPECT_EQ(summary_row(out, "dir all  ").first, 0); // direct processes are off for hadrons
}

} // namespace
} // namespace voran::test
