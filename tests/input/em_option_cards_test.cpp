#include "input/em_option_cards.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "records/brprhv.hpp"
#include "records/cmphnu.hpp"
#include "records/gdrdcm.hpp"
#include "records/phmpcm.hpp"
#include "records/phnccm.hpp"

namespace voran {
namespace {

using test::abort_lines;
using test::drain;
using test::run;
using Card = std::array<double, 6>;

class EmOptionCards : public test::TempDirTest {
protected:
  test::Saved<Brprhv> s1_{brprhv};
  test::Saved<Cmphnu> s2_{cmphnu};
  test::Saved<Phnccm> s3_{phnccm};
  test::Saved<Phmpcm> s4_{phmpcm};
  test::Saved<Gdrdcm> s5_{gdrdcm};
};

// Materials among 1..12 whose value differs from `before`.
template <typename A, typename T>
std::set<int> changed(const A& table, T before) {
  std::set<int> s;
  for (int m = 1; m <= 12; ++m)
    if (table(m) != before) s.insert(m);
  return s;
}

TEST_F(EmOptionCards, PairBremSwitchesThresholdsAndRange) {
  struct Case {
    Card what;
    Card written;          // the card after the reader's defaults and clamps
    std::set<int> touched; // materials whose thresholds were rewritten
    bool pair, brem;       // switches of the touched materials
    double t0pair, t0brem; // thresholds of the touched materials
  };
  // Before each card: pair production on, bremsstrahlung off, sentinel thresholds.
  const std::vector<Case> cases = {
      {{7, 0.1, 0, 0, 0, 0}, {3, 0.1, 0, 3, 3, 1}, {3}, true, true, 0.1, 9},
      {{-7, 0, 0, 4, 0, 0}, {-3, 0, 0, 4, 4, 1}, {4}, false, false, 0, 9},
      {{1, 0, 0, 4, 0, 0}, {1, 0, 0, 4, 4, 1}, {4}, true, false, 0, 9},
      {{2, -2, 0, 4, 0, 0}, {2, -2, 0, 4, 4, 1}, {4}, true, true, -1, 9},
      {{-1, 0, -1, 4, 0, 0}, {-1, 0, -1, 4, 4, 1}, {4}, false, false, 0, 0},
      {{0, 0.5, 2.5, 4, 0, 0}, {0, 0.5, 2.5, 4, 4, 1}, {4}, true, false, 0.5, 2.5},
      {{3, 0, 0, 1, 5, 0}, {3, 0, 0, 1, 5, 1}, {3, 4, 5}, true, true, 0, 9},
      {{3, 0, 0, 2, 10, 4}, {3, 0, 0, 2, 10, 4}, {6, 10}, true, true, 0, 9},
      {{3, 0, 0, 6, 4, 1}, {3, 0, 0, 6, 4, 1}, {}, true, false, -5, 9},
  };
  for (const Case& c : cases) {
    for (int m = 1; m <= 710; ++m) {
      brprhv.lhpair(m) = true;
      brprhv.lhbrem(m) = false;
      brprhv.t0pair(m) = -5;
      brprhv.t0brem(m) = 9;
    }
    Card w = c.what;
    pbrcrd(w.data(), "        ");
    SCOPED_TRACE(testing::Message() << "WHAT(1) " << c.what[0] << " range " << c.what[3] << ","
                                    << c.what[4] << "," << c.what[5]);
    EXPECT_EQ(w, c.written);
    EXPECT_EQ(changed(brprhv.t0pair, -5.0), c.touched);
    for (int m : c.touched) {
      EXPECT_EQ(brprhv.lhpair(m), c.pair);
      EXPECT_EQ(brprhv.lhbrem(m), c.brem);
      EXPECT_EQ(brprhv.t0pair(m), c.t0pair);
      EXPECT_EQ(brprhv.t0brem(m), c.t0brem);
    }
  }
}

TEST_F(EmOptionCards, PairBremFormFactorModelAndBadRange) {
  struct Case {
    const char* sdum;
    int form, coulomb;
  };
  const std::vector<Case> cases = {{"KENOFC  ", 4, 0}, {"SAKUMOTO", 1, 1}, {"PETRUKHI", 2, 1},
                                   {"RONOFC  ", 3, 0}, {"ROZENTAL", 3, 1}, {"UNKNOWN ", 2, 0}};
  for (const Case& c : cases) {
    brprhv.iofnbr = 2;
    brprhv.iofcbr = 0;
    pbrcrd(Card{}.data(), c.sdum);
    EXPECT_EQ(brprhv.iofnbr, c.form) << c.sdum;
    EXPECT_EQ(brprhv.iofcbr, c.coulomb) << c.sdum;
  }
  // A range beyond the material tables stops before anything is stored.
  brprhv.t0pair(700) = -5;
  Card w{1, 0.2, 0, 700, 720, 5};
  const auto out = run([&] { pbrcrd(w.data(), "        "); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_EQ(brprhv.t0pair(700), -5);
  EXPECT_EQ(drain(11), "\n *** PAIRBREM card: material 720 lies outside 1..710 ***\n" +
                           abort_lines("PBRCRD", "MATERIAL INDEX OUT OF RANGE"));
}

TEST_F(EmOptionCards, MuonPhotonuclearOptionsAndFactors) {
  struct Case {
    Card what;
    Card written;
    std::set<int> touched; // materials whose option changed from 5
    int option;
    double fr1;
  };
  const std::vector<Case> cases = {
      {{2, 0, 0, 10, 6, -2}, {2, 0, 0, 10, 6, -2}, {6, 8, 10}, 2, 0.75},
      {{1, 0, 0, 0, 0, 0}, {1, 0, 0, 3, 3, 1}, {3}, 1, 0.75},
      {{-1, 0, 0.3, 4, 0, 0}, {-1, 0, 0.3, 4, 4, 1}, {4}, 0, 0.3},
      {{0, 0, 1.5, 4, 0, 0}, {0, 0, 1.5, 4, 4, 1}, {}, 0, 1},
      {{3, 0, 0, 5, -2, 0}, {3, 0, 0, 5, -2, 1}, {}, 0, 0.75}, // runs the wrong way
      {{3, 0, 0, 4, 6, -1}, {3, 0, 0, 4, 6, -1}, {}, 0, 0.75},
  };
  for (const Case& c : cases) {
    cmphnu.jflphn.fill(5);
    cmphnu.fr1phn = 0.75;
    cmphnu.fr2phn = 0.25;
    Card w = c.what;
    muphcd(w.data(), "        ");
    SCOPED_TRACE(testing::Message() << "WHAT(1) " << c.what[0] << " range " << c.what[3] << ","
                                    << c.what[4] << "," << c.what[5]);
    EXPECT_EQ(w, c.written);
    EXPECT_EQ(changed(cmphnu.jflphn, 5), c.touched);
    for (int m : c.touched) EXPECT_EQ(cmphnu.jflphn(m), c.option);
    EXPECT_DOUBLE_EQ(cmphnu.fr1phn, c.fr1);
    EXPECT_DOUBLE_EQ(cmphnu.fr1phn + cmphnu.fr2phn, 1);
  }
  cmphnu.xlnphn = 0.25;
  muphcd(Card{0, 0.4, 0, 0, 0, 0}.data(), "        ");
  EXPECT_EQ(cmphnu.xlnphn, 0.4);
  muphcd(Card{0, -0.4, 0, 0, 0, 0}.data(), "        ");
  EXPECT_EQ(cmphnu.xlnphn, 0.4);

  // Factors: clamped into 0..1, not a number giving 1; no material range.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  muphcd(Card{0.5, -0.3, 2, nan, 0, 0}.data(), "CONTFACT");
  EXPECT_EQ(cmphnu.phnord, 0.5);
  EXPECT_EQ(cmphnu.phnexo, 0);
  EXPECT_EQ(cmphnu.phnstr, 1);
  EXPECT_EQ(cmphnu.phnexs, 1);
  muphcd(Card{0.2, 1.5, -1, 0.7, 0, 0}.data(), "SIGIFACT");
  EXPECT_EQ(cmphnu.yess1t, 0.2);
  EXPECT_EQ(cmphnu.yess2t, 1);
  EXPECT_EQ(cmphnu.yess1l, 0);
  EXPECT_EQ(cmphnu.yess2l, 0.7);

  // A descending range that passes below material 1 stops.
  Card w{1, 0, 0, 3, -1, -2};
  const auto out = run([&] { muphcd(w.data(), "        "); });
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(drain(11), "\n *** MUPHOTON card: material -1 lies outside 1..710 ***\n" +
                           abort_lines("MUPHCD", "MATERIAL INDEX OUT OF RANGE"));
}

TEST_F(EmOptionCards, PhotonuclearFlagsAndGdrData) {
  struct Case {
    Card what;
    const char* sdum;
    Card written;
    std::set<int> touched; // materials whose flags changed from 7
    int flags;
    bool old_gdr;
  };
  const std::vector<Case> cases = {
      {{1, 0, 0, 0, 0, 0}, "        ", {1111, 0, 0, 3, 3, 1}, {3}, 1111, false},
      {{2, 0, 0, 4, 0, 0}, "        ", {1, 0, 0, 4, 4, 1}, {4}, 1, false},
      {{3, 0, 0, 4, 0, 0}, "        ", {10, 0, 0, 4, 4, 1}, {4}, 10, false},
      {{5, 0, 0, 4, 0, 0}, "        ", {1000, 0, 0, 4, 4, 1}, {4}, 1000, false},
      {{1010, 0, 0, 4, 0, 0}, "        ", {1010, 0, 0, 4, 4, 1}, {4}, 1010, false},
      {{-1, 0, 0, 4, 5, 0}, "        ", {-1, 0, 0, 4, 5, 1}, {4, 5}, 0, false},
      {{0, 0, 0, 4, 0, 0}, "OLD-GDR ", {0, 0, 0, 4, 4, 1}, {}, 0, true},
      {{1, 0, 0, 4, 0, 0}, "X-OLD-GD", {1111, 0, 0, 4, 4, 1}, {4}, 1111, false},
      {{6, 0, 0, 8, 4, -2}, " OLD-GDR", {6, 0, 0, 8, 4, -2}, {4, 6, 8}, 6, true},
      {{6, 0, 0, 8, 4, 2}, "        ", {6, 0, 0, 8, 4, 2}, {}, 0, false},
  };
  for (const Case& c : cases) {
    phnccm.ifphnc.fill(7);
    gdrdcm.lgdrld = true;
    Card w = c.what;
    phncrd(w.data(), c.sdum);
    SCOPED_TRACE(testing::Message() << "WHAT(1) " << c.what[0] << " SDUM " << c.sdum);
    EXPECT_EQ(w, c.written);
    EXPECT_EQ(changed(phnccm.ifphnc, 7), c.touched);
    for (int m : c.touched) EXPECT_EQ(phnccm.ifphnc(m), c.flags);
    EXPECT_EQ(gdrdcm.lgdrld, c.old_gdr);
  }
}

TEST_F(EmOptionCards, PhotonMuonPairSwitchAndBiasing) {
  struct Case {
    Card what;
    const char* sdum;
    int before; // switch of material 4 before the card
    double written1;
    int after;
    double bias; // biasing factor of material 4 after the card (0.5 before)
    bool primaries;
  };
  const std::vector<Case> cases = {
      {{5, 0.3, 0, 4, 0, 0}, "MUMUPAIR", 0, 1, 1, 0.3, false},
      {{1, -0.3, 0, 4, 0, 0}, "MUMUPAIR", 0, 1, 1, -0.3, false},
      {{1, 2, 0, 4, 0, 0}, "MUMUPAIR", 0, 1, 1, 0, false},
      {{-4, 1e-17, 0, 4, 0, 0}, "MUMUPAIR", 1, -1, 0, 0.5, false},
      {{0, 0, 0, 4, 0, 0}, "MUMUPRIM", 1, 0, 1, 0.5, true},
      {{0, 0.2, 0, 4, 0, 0}, "MUMUPRIM", 0, 0, 0, 0.2, true},
  };
  for (const Case& c : cases) {
    phmpcm.ifphmp.fill(c.before);
    phmpcm.biphmp.fill(0.5);
    phmpcm.lprbmp = !c.primaries;
    phnccm.ifphnc.fill(7);
    Card w = c.what;
    phncrd(w.data(), c.sdum);
    SCOPED_TRACE(testing::Message() << "WHAT(1) " << c.what[0] << " WHAT(2) " << c.what[1]);
    EXPECT_EQ(w[0], c.written1);
    EXPECT_EQ(phmpcm.ifphmp(4), c.after);
    EXPECT_EQ(phmpcm.biphmp(4), c.bias);
    EXPECT_EQ(phmpcm.ifphmp(5), c.before);
    EXPECT_EQ(phmpcm.biphmp(5), 0.5);
    EXPECT_EQ(phmpcm.lprbmp, c.primaries);
    EXPECT_EQ(changed(phnccm.ifphnc, 7), std::set<int>{}); // the photonuclear flags stay
  }
}

} // namespace
} // namespace voran
