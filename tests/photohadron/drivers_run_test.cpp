// Stand-alone runs of the generator from its cards through the event entry and the collider
// driver: p p elastic scattering at 200 GeV and quasi-elastic vector-meson production in
// gamma p at 50 GeV, every event closing energy, momentum, charge and baryon number.
#include <cmath>
#include <fstream>

#include "drivers_support.hpp"

namespace voran::test {
namespace {

struct Balance {
  double ecm = 0;
  int ch3 = 0, ba3 = 0, events = 0, bad = 0;
};
inline Balance balance;

void check_event(int& imode, double) {
  if (imode != 1) return;
  ++balance.events;
  double p[4] = {};
  int ch3 = 0, ba3 = 0;
  const auto& e = poevt1;
  for (int i = 1; i <= e.nhep; ++i) {
    if (e.isthep(i) != 1) continue;
    for (int k = 0; k < 4; ++k) p[k] += e.phep(k + 1, i);
    ch3 += iwkt_chr3(e.idhep(i), 1);
    ba3 += iwkt_bar3(e.idhep(i), 1);
  }
  const double tol = 1e-6 * balance.ecm;
  const bool ok = std::abs(p[0]) < tol && std::abs(p[1]) < tol && std::abs(p[2]) < tol &&
                  std::abs(p[3] - balance.ecm) < tol && ch3 == balance.ch3 && ba3 == balance.ba3;
  balance.bad += !ok;
}

TEST_F(PhotohadronTest, RunsFromCardsCloseEveryEventAndPrintTheirCrossSection) {
  struct Case {
    int id1;
    std::string process, label;
    double ecm, sigmin, sigmax;
  };
  // Elastic p p near 8 mb at 200 GeV; gamma p -> V p near 10 microbarn at 50 GeV.
  const Case cases[] = {{2212, "PROCESS   0 1 0 0 0 0 0 0", "elas sca.", 200.0, 5.0, 12.0},
                        {22, "PROCESS   0 0 1 0 0 0 0 0", "qela sca.", 50.0, 5e-3, 3e-2}};
  for (const Case& c : cases) {
    const std::string path = scratch_path("run_cards");
    {
      std::ofstream o(path);
      o << "PARTICLE1 " << c.id1 << " 0.\nPARTICLE2 2212 0.\n"
        << c.process << "\nEVENT-CMS " << c.ecm << " 100\nENDINPUT\n";
    }
    constexpr int lin = 79;
    rt::OpenSpec how;
    how.file = path;
    how.status = rt::Status::Old;
    ASSERT_EQ(rt::open_unit(lin, how), 0);
    balance = Balance{};
    balance.ecm = c.ecm;
    balance.ch3 = c.id1 == 2212 ? 6 : 3;
    balance.ba3 = c.id1 == 2212 ? 6 : 3;
    wkt_phist_hook = check_event;
    bool fatal = true;
    const auto out = printed(
        [] {
          int irej = 5;
          wkt_init(lin, kScratchUnit, irej);
        },
        &fatal);
    wkt_phist_hook = nullptr;
    rt::close_unit(lin);
    std::filesystem::remove(path);
    EXPECT_FALSE(fatal) << c.label;
    EXPECT_EQ(count_containing(out, "WINTOR version 1.12"), 1);
    const auto box = std::find(out.begin(), out.end(), " " + std::string(57, '='));
    ASSERT_NE(box, out.end()) << c.label;
    ASSERT_LT(box + 2, out.end());
    ASSERT_EQ((box + 1)->rfind("  *****   simulated cross section: ", 0), 0u);
    const double sigma = std::stod((box + 1)->substr(35, 12));
    EXPECT_GT(sigma, c.sigmin) << c.label;
    EXPECT_LT(sigma, c.sigmax) << c.label;
    // The event routine's summary: 100 events of the one process sampled and accepted.
    const auto n = numbers_after(out, c.label);
    ASSERT_GE(n.size(), 2u) << c.label;
    EXPECT_EQ(n[1], 100.0) << c.label;
    EXPECT_EQ(balance.events, 100) << c.label;
    EXPECT_EQ(balance.bad, 0) << c.label;
    EXPECT_EQ(podebg.kevent, 0);
  }
}

// A card is read in its first 79 columns: a number beyond them stops the run at the card instead
// of being lost; a card that fills the 79 columns is read.
TEST_F(PhotohadronTest, CardsBeyondTheirColumnsStopAtTheCard) {
  struct Case {
    std::string card;
    bool stops;
  };
  const std::string first = "PARTICLE1 2212 0.";
  const Case cases[] = {{first + std::string(79 - first.size() - 1, ' ') + "0", false},
                        {first + std::string(79 - first.size(), ' ') + "7", true}};
  for (const Case& c : cases) {
    const std::string path = scratch_path("wide_card");
    {
      std::ofstream o(path);
      o << c.card << "\nPARTICLE2 2212 0.\nENDINPUT\n";
    }
    constexpr int lin = 79;
    rt::OpenSpec how;
    how.file = path;
    how.status = rt::Status::Old;
    ASSERT_EQ(rt::open_unit(lin, how), 0);
    bool fatal = false;
    int status = -1;
    printed(
        [] {
          int irej = 5;
          wkt_init(lin, kScratchUnit, irej);
        },
        &fatal, &status);
    rt::close_unit(lin);
    std::filesystem::remove(path);
    EXPECT_EQ(status != -1 || fatal, c.stops) << c.card.size() << " columns, status " << status;
  }
}

} // namespace
} // namespace voran::test
