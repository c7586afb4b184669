// Colour-singlet preparation, string fragmentation and the fragmentation driver: record layout
// of a fragmented string, conservation of four-momentum, charge and baryon number over many
// events of each kind of system, and the driver's treatment of special records.
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "numerics/random.hpp"
#include "records/pydat3.hpp"
#include "stringfrag_support.hpp"

namespace voran {
namespace {

using test::contains_line;
using test::printed;
using test::StringfragTest;
constexpr double kPi = std::numbers::pi;

void put(int i, int status, int kf, double px, double py, double pz, double m) {
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  k(i, 1) = status;
  k(i, 2) = kf;
  for (int j = 3; j <= 5; ++j) k(i, j) = 0;
  p(i, 1) = px;
  p(i, 2) = py;
  p(i, 3) = pz;
  p(i, 5) = m;
  p(i, 4) = std::sqrt(px * px + py * py + pz * pz + m * m);
  for (int j = 1; j <= 5; ++j) pyjets.v(i, j) = 0;
  pyjets.n = std::max(pyjets.n, i);
}

// Parton of energy E (massless gluon, else the table mass) in the direction (THE, PHI).
void parton(int i, int status, int kf, double e, double the, double phi) {
  const double m = kf == 21 ? 0.0 : pymass(kf);
  const double pa = std::sqrt(e * e - m * m);
  put(i, status, kf, pa * std::sin(the) * std::cos(phi), pa * std::sin(the) * std::sin(phi),
      pa * std::cos(the), m);
}

// Three times the baryon number of a code (quarks 1, diquarks 2, baryons 3).
int baryon3(int kf) {
  const int a = std::abs(kf);
  int b = 0;
  if (a >= 1 && a <= 8) b = 1;
  if (a > 1000 && a < 10000 && (a / 10) % 10 == 0) b = 2;
  if (a > 1000 && a < 10000 && (a / 10) % 10 != 0) b = 3;
  return kf >= 0 ? b : -b;
}

struct Totals {
  double p[5] = {0, 0, 0, 0, 0};
  int charge3 = 0, baryon3 = 0;
};
Totals totals() {
  Totals t;
  for (int i = 1; i <= pyjets.n; ++i) {
    if (pyjets.k(i, 1) <= 0 || pyjets.k(i, 1) > 10) continue;
    for (int j = 1; j <= 4; ++j) t.p[j] += pyjets.p(i, j);
    t.charge3 += pychge(pyjets.k(i, 2));
    t.baryon3 += baryon3(pyjets.k(i, 2));
  }
  return t;
}

// The kinds of systems fragmented in the conservation tests.
enum class Kind {
  UUbar,
  UGUbar,
  GluonLoop,
  UDiquark,
  DiquarkPair,
  Junction,
  JunctionLast,
  TwoStrings
};

void fill_system(Kind kind) {
  pyjets.n = 0;
  switch (kind) {
  case Kind::UUbar:
    parton(1, 2, 2, 10, 0, 0);
    parton(2, 1, -2, 10, kPi, 0);
    break;
  case Kind::UGUbar:
    parton(1, 2, 2, 10, 0, 0);
    parton(2, 2, 21, 10, 2 * kPi / 3, 0);
    parton(3, 1, -2, 10, 4 * kPi / 3, 0);
    break;
  case Kind::GluonLoop:
    parton(1, 2, 21, 10, 0, 0);
    parton(2, 2, 21, 10, 2 * kPi / 3, 0);
    parton(3, 1, 21, 10, 4 * kPi / 3, 0);
    break;
  case Kind::UDiquark:
    parton(1, 2, 2, 15, 0, 0);
    parton(2, 1, 2101, 15, kPi, 0);
    break;
  case Kind::DiquarkPair:
    parton(1, 2, 2101, 15, 0, 0);
    parton(2, 1, -2101, 15, kPi, 0);
    break;
  case Kind::Junction:
    parton(1, 2, 2, 10, 0, 0);
    parton(2, 2, 1, 10, 2 * kPi / 3, 0);
    put(3, 41, 2101, 0, 0, 0, 0);
    parton(4, 1, 2, 10, 4 * kPi / 3, 0);
    break;
  case Kind::JunctionLast: // the junction next to the far end: its legs run downwards
    parton(1, 2, 2, 10, 0, 0);
    put(2, 41, 2101, 0, 0, 0, 0);
    parton(3, 2, 1, 10, 2 * kPi / 3, 0);
    parton(4, 1, 2, 10, 4 * kPi / 3, 0);
    break;
  case Kind::TwoStrings:
    parton(1, 2, 1, 8, 0.3, 0);
    parton(2, 1, -1, 8, kPi - 0.3, 0);
    parton(3, 2, 3, 12, kPi / 2, 1.0);
    parton(4, 1, -2, 12, kPi / 2, 1.0 + kPi);
    break;
  }
}

TEST_F(StringfragTest, BackToBackUUbarBecomesOneStringOfHadronsInRankOrder) {
  pydat1.mstj(21) = 0;
  for (const int mstu16 : {1, 2}) {
    pydat1.mstu(16) = mstu16;
    py1ent(-1, 2, 10.0, 0, 0);
    py1ent(2, -2, 10.0, kPi, 0);
    const auto out = printed([] { pyexec(); });
    EXPECT_TRUE(out.empty()) << out.front();
    const auto& k = pyjets.k;
    const int n = pyjets.n;
    ASSERT_GE(n, 5);
    EXPECT_EQ(k(1, 1), 12);
    EXPECT_EQ(k(2, 1), 11);
    EXPECT_EQ(k(3, 1), 11);
    EXPECT_EQ(k(3, 2), 92);
    EXPECT_EQ(k(3, 3), 1);
    EXPECT_EQ(k(3, 4), 4);
    EXPECT_EQ(k(3, 5), n);
    if (mstu16 != 2) {
      EXPECT_EQ(k(1, 4), 3);
      EXPECT_EQ(k(1, 5), 3);
    } else {
      EXPECT_EQ(k(1, 4), 4);
      EXPECT_EQ(k(1, 5), n);
    }
    // Rank order: the hadrons of end 1 first, then those of end 2 back from the far end.
    bool seen_end2 = false;
    for (int i = 4; i <= n; ++i) {
      EXPECT_EQ(k(i, 1), 1);
      if (mstu16 != 2) {
        EXPECT_EQ(k(i, 3), 3);
      } else {
        ASSERT_TRUE(k(i, 3) == 1 || k(i, 3) == 2);
        if (k(i, 3) == 2) seen_end2 = true;
        if (seen_end2) { EXPECT_EQ(k(i, 3), 2) << "row " << i; }
      }
      const double m2 = pyjets.p(i, 4) * pyjets.p(i, 4) - pyjets.p(i, 1) * pyjets.p(i, 1) -
                        pyjets.p(i, 2) * pyjets.p(i, 2) - pyjets.p(i, 3) * pyjets.p(i, 3);
      EXPECT_NEAR(m2, pyjets.p(i, 5) * pyjets.p(i, 5), 1e-8);
    }
    EXPECT_NEAR(pyp(0, 1), 0, 2e-9);
    EXPECT_NEAR(pyp(0, 2), 0, 2e-9);
    EXPECT_NEAR(pyp(0, 3), 0, 2e-9);
    EXPECT_NEAR(pyp(0, 4), 20, 2e-9);
    EXPECT_EQ(pyk(0, 6), 0);
    EXPECT_EQ(pydat1.mstu(24), 0);
  }
}

class Conservation : public StringfragTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(Conservation, ChargeBaryonNumberAndFourMomentumCloseInEveryEvent) {
  const Kind kind = GetParam();
  pydat1.mstj(21) = 2; // decays on
  double worst = 0;
  for (int ev = 0; ev < 10000; ++ev) {
    fill_system(kind);
    const Totals before = totals();
    int before_b = before.baryon3;
    if (kind == Kind::Junction || kind == Kind::JunctionLast)
      before_b = 3; // the junction row carries no baryon number
    const auto out = printed([] { pyexec(); });
    for (const auto& l : out) {
      ASSERT_EQ(l.find("(PYEXEC:)"), std::string::npos) << l;
      ASSERT_EQ(l.find("(PYSTRF:)"), std::string::npos) << l;
    }
    ASSERT_EQ(pydat1.mstu(24), 0) << "event " << ev;
    const Totals after = totals();
    ASSERT_EQ(after.charge3, before.charge3) << "event " << ev;
    ASSERT_EQ(after.baryon3, before_b) << "event " << ev;
    for (int j = 1; j <= 4; ++j) {
      const double dev = std::abs(after.p[j] - before.p[j]) / before.p[4];
      worst = std::max(worst, dev);
    }
    // Everything left is a hadron or lepton: no parton remains unfragmented.
    for (int i = 1; i <= pyjets.n; ++i) {
      if (pyjets.k(i, 1) < 1 || pyjets.k(i, 1) > 10) continue;
      const int kc = pycomp(pyjets.k(i, 2));
      ASSERT_NE(kc, 0);
      ASSERT_EQ(pydat2.kchg(kc, 2), 0) << "row " << i << " event " << ev;
    }
  }
  EXPECT_LT(worst, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Systems, Conservation,
                         ::testing::Values(Kind::UUbar, Kind::UGUbar, Kind::GluonLoop,
                                           Kind::UDiquark, Kind::DiquarkPair, Kind::Junction,
                                           Kind::JunctionLast, Kind::TwoStrings));

TEST_F(StringfragTest, RerunFromTheSameSeedIsIdentical) {
  std::vector<double> first;
  for (int pass = 0; pass < 2; ++pass) {
    fl64in(4711, 815, 0, 0);
    std::vector<double> got;
    for (int ev = 0; ev < 50; ++ev) {
      fill_system(Kind::UGUbar);
      pyexec();
      for (int i = 1; i <= pyjets.n; ++i) {
        got.push_back(pyjets.k(i, 2));
        got.push_back(pyjets.p(i, 3));
      }
    }
    if (pass == 0)
      first = got;
    else
      EXPECT_EQ(got, first);
  }
}

TEST_F(StringfragTest, FastSystemIsRescaledAlongTheAxisAndKeepsItsFourMomentum) {
  pydat1.mstj(21) = 0;
  for (int ev = 0; ev < 200; ++ev) {
    pyjets.n = 0;
    parton(1, 2, 2, 200, 0.001, 0);
    parton(2, 1, -2, 100, 0.002, kPi);
    const Totals before = totals();
    pystrf(1);
    ASSERT_EQ(pyjets.k(3, 2), 92);
    double s[5] = {0, 0, 0, 0, 0};
    for (int i = 4; i <= pyjets.n; ++i)
      for (int j = 1; j <= 4; ++j) s[j] += pyjets.p(i, j);
    for (int j = 1; j <= 4; ++j) ASSERT_NEAR(s[j], before.p[j], 1e-9 * before.p[4]);
  }
}

TEST_F(StringfragTest, JunctionWithPopcornAcceptanceOptionIsFatal) {
  pydat1.mstj(12) = 4;
  fill_system(Kind::Junction);
  bool stopped = false;
  const auto out = printed([] { pystrf(1); }, &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(contains_line(out, "     Fatal error type 9 has occured after"));
  EXPECT_TRUE(contains_line(
      out, "     (PYSTRF:) sorry, junction strings not handled by MSTJ(12)>3 options"));
}

TEST_F(StringfragTest, HeavyFlavourRecordPointsToCharmHadronsAfterTheRankOrdering) {
  pydat1.mstj(21) = 0;
  for (int ev = 0; ev < 300; ++ev) {
    pyjets.n = 0;
    parton(1, 2, 4, 20, 0, 0);
    parton(2, 1, -4, 20, kPi, 0);
    parton(3, 2, 4, 20, kPi / 2, 0);
    parton(4, 1, -4, 20, kPi / 2, kPi);
    pyexec();
    const int nz = pydat1.mstu(90);
    ASSERT_GE(nz, 2); // each string has two charm ends
    ASSERT_LE(nz, 8);
    for (int iz = 1; iz <= nz; ++iz) {
      const int row = pydat1.mstu(90 + iz);
      ASSERT_GT(row, 4);
      ASSERT_LE(row, pyjets.n);
      const int a = std::abs(pyjets.k(row, 2));
      const bool charm = (a / 10) % 10 == 4 || (a / 100) % 10 == 4 || (a / 1000) % 10 == 4;
      EXPECT_TRUE(charm) << "row " << row << " code " << pyjets.k(row, 2);
      EXPECT_GT(pydat1.paru(90 + iz), 0);
      EXPECT_LT(pydat1.paru(90 + iz), 1);
    }
  }
}

TEST_F(StringfragTest, StringErrorsLeaveTheRecordUnchanged) {
  pydat1.mstu(21) = 1;
  struct Case {
    const char* text;
    int code;
    void (*fill)();
  };
  const Case cases[] = {
      // A system without its closing row.
      {"     (PYSTRF:) failed to reconstruct jet system", 12,
       [] {
         parton(1, 2, 2, 0.15, 0, 0);
         parton(2, 2, -2, 0.15, kPi, 0);
       }},
      // A system too light ever to make two hadrons: the retry budget runs out.
      {"     (PYSTRF:) caught in infinite loop", 14,
       [] {
         parton(1, 2, 2, 0.15, 0, 0);
         parton(2, 1, -2, 0.15, kPi, 0);
       }},
      // A junction whose diquark does not hold the flavours of its two legs.
      {"     (PYSTRF:) unphysical flavour combination", 12,
       [] {
         parton(1, 2, 2, 10, 0, 0);
         parton(2, 2, 1, 10, 2 * kPi / 3, 0);
         put(3, 41, 2203, 0, 0, 0, 0);
         parton(4, 1, 1, 10, 4 * kPi / 3, 0);
       }},
  };
  for (const Case& c : cases) {
    pyjets = Pyjets();
    pydat1.mstu(24) = 0;
    c.fill();
    const Pyjets before = pyjets;
    const auto out = printed([] { pystrf(1); });
    EXPECT_TRUE(contains_line(out, c.text)) << c.text;
    EXPECT_EQ(pydat1.mstu(24), c.code - 10);
    EXPECT_EQ(pyjets.n, before.n);
    for (int i = 1; i <= before.n; ++i)
      for (int j = 1; j <= 5; ++j) {
        EXPECT_EQ(pyjets.k(i, j), before.k(i, j));
        EXPECT_EQ(pyjets.p(i, j), before.p(i, j));
      }
  }
}

TEST_F(StringfragTest, GluonLoopIsCutInPiecesInProportionToTheirSquaredMasses) {
  // Three gluons at rest in the x-z plane at azimuths 0, 90 and 225 degrees: the pieces 1-2,
  // 2-3 and 3-1 have squared masses in the ratio 50 : 120.7 : 120.7 and fill disjoint
  // sectors of the plane.  The two first-rank hadrons are made at the cut, so the direction
  // of their sum tells the cut piece (up to hadrons that reach into a neighbouring sector,
  // a few per cent).
  const double w[4] = {0, 50, 50 * (1 + std::sqrt(0.5)) * std::sqrt(2.0),
                       50 * (1 + std::sqrt(0.5)) * std::sqrt(2.0)};
  int counts[4] = {0, 0, 0, 0};
  const int events = 20000;
  for (int ev = 0; ev < events; ++ev) {
    pyjets.n = 0;
    put(1, 2, 21, 0, 0, 10, 0);
    put(2, 2, 21, 10, 0, 0, 0);
    put(3, 1, 21, -10, 0, -10, 0);
    pystrf(1);
    const auto& p = pyjets.p;
    const int n = pyjets.n;
    double phi = std::atan2(p(5, 1) + p(n, 1), p(5, 3) + p(n, 3)) * 180 / kPi;
    if (phi < 0) phi += 360;
    ++counts[phi < 90 ? 1 : (phi < 225 ? 2 : 3)];
  }
  const double wsum = w[1] + w[2] + w[3];
  for (int is = 1; is <= 3; ++is)
    EXPECT_NEAR(static_cast<double>(counts[is]) / events, w[is] / wsum, 0.04) << "piece " << is;
}

TEST_F(StringfragTest, PreparationTracesColourFlowWordsIntoSystems) {
  const int m = pydat1.mstu(5);
  // A quark-antiquark pair naming each other.
  parton(1, 3, 2, 10, 0, 0);
  parton(2, 3, -2, 10, kPi, 0);
  pyjets.k(1, 4) = m * 2;
  pyjets.k(2, 5) = m * 1;
  pyprep(0);
  ASSERT_EQ(pyjets.n, 4);
  EXPECT_EQ(pyjets.k(3, 1), 2);
  EXPECT_EQ(pyjets.k(3, 2), 2);
  EXPECT_EQ(pyjets.k(3, 3), 1);
  EXPECT_EQ(pyjets.k(4, 1), 1);
  EXPECT_EQ(pyjets.k(4, 2), -2);
  EXPECT_EQ(pyjets.k(1, 1), 13);
  EXPECT_EQ(pyjets.k(2, 1), 13);
  EXPECT_GE(pyjets.k(1, 4), m * m); // traced flags set
  EXPECT_GE(pyjets.k(2, 5), m * m);

  // Three gluons in a closed loop, copied in the second pass as 2, 2, 1.
  pyjets = Pyjets();
  parton(1, 3, 21, 10, 0, 0);
  parton(2, 3, 21, 10, 2 * kPi / 3, 0);
  parton(3, 3, 21, 10, 4 * kPi / 3, 0);
  pyjoin(3, std::vector<int>{1, 2, 3});
  for (int i = 1; i <= 3; ++i) pyjets.k(i, 1) = 3;
  pyprep(0);
  ASSERT_EQ(pyjets.n, 6);
  EXPECT_EQ(pyjets.k(4, 1), 2);
  EXPECT_EQ(pyjets.k(5, 1), 2);
  EXPECT_EQ(pyjets.k(6, 1), 1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(pyjets.k(i, 1), 13);

  // A link beyond N.
  pyjets = Pyjets();
  pydat1.mstu(21) = 1;
  parton(1, 3, 2, 10, 0, 0);
  parton(2, 3, -2, 10, kPi, 0);
  pyjets.k(1, 4) = m * 7;
  pyjets.k(2, 5) = m * 1;
  const auto out = printed([] { pyprep(0); });
  EXPECT_TRUE(contains_line(out, "     (PYPREP:) colour rearrangement failed"));
  EXPECT_EQ(pyjets.n, 2);
}

TEST_F(StringfragTest, PreparationCollapsesLightSystems) {
  pydat1.mstu(21) = 1;
  // MSTJ(14) = 0: no collapse, but the small-mass warning.
  pydat1.mstj(14) = 0;
  parton(1, 2, 2, 0.35, 0, 0);
  parton(2, 1, -2, 0.35, kPi, 0);
  auto out = printed([] { pyprep(0); });
  EXPECT_EQ(pyjets.n, 2);
  bool warned = false;
  for (const auto& l : out)
    if (l.find("(PYPREP:) too small mass in jet system") != std::string::npos) warned = true;
  EXPECT_TRUE(warned);

  // The only object of the event, with no room for two hadrons (a mass margin above the
  // system's mass): not collapsed into one, since nothing else could take the recoil.
  pydat1.mstj(14) = 1;
  const double margin = pydat1.parj(64);
  pydat1.parj(64) = 1.0;
  pyjets = Pyjets();
  parton(1, 2, 2, 0.35, 0, 0);
  parton(2, 1, -2, 0.35, kPi, 0);
  out = printed([] { pyprep(0); });
  EXPECT_EQ(pyjets.n, 2);
  EXPECT_EQ(pyjets.k(1, 1), 2);
  pydat1.parj(64) = margin;

  // A light system next to a string: one or two hadrons, four-momentum kept.
  int one = 0, two = 0;
  for (int ev = 0; ev < 500; ++ev) {
    pyjets = Pyjets();
    parton(1, 2, 1, 0.5, 0.4, 0);
    parton(2, 1, -2, 0.5, kPi - 0.2, 0.5);
    parton(3, 2, 2, 10, 1.0, 2.0);
    parton(4, 1, -2, 10, kPi - 1.0, 2.0 + kPi);
    const Totals before = totals();
    pyprep(0);
    ASSERT_TRUE(pyjets.n == 6 || pyjets.n == 7);
    ++(pyjets.n == 6 ? one : two);
    // The recoiling entry stays on its mass shell.
    for (int i = 3; i <= 4; ++i) {
      const auto& p = pyjets.p;
      const double m2 =
          p(i, 4) * p(i, 4) - p(i, 1) * p(i, 1) - p(i, 2) * p(i, 2) - p(i, 3) * p(i, 3);
      EXPECT_NEAR(m2, p(i, 5) * p(i, 5), 1e-9);
    }
    EXPECT_EQ(pyjets.k(1, 1), 12);
    EXPECT_EQ(pyjets.k(2, 1), 11);
    EXPECT_EQ(pyjets.k(5, 2), 91);
    const Totals after = totals();
    for (int j = 1; j <= 4; ++j) ASSERT_NEAR(after.p[j], before.p[j], 1e-12 * 21);
    EXPECT_EQ(after.charge3, before.charge3);
    for (int i = 6; i <= pyjets.n; ++i) {
      const auto& p = pyjets.p;
      const double m2 =
          p(i, 4) * p(i, 4) - p(i, 1) * p(i, 1) - p(i, 2) * p(i, 2) - p(i, 3) * p(i, 3);
      EXPECT_NEAR(m2, p(i, 5) * p(i, 5), 1e-9);
    }
  }
  EXPECT_GT(one, 0);
  EXPECT_GT(two, 0);
}

TEST_F(StringfragTest, PreparationLeavesSomeLightSystemsUncollapsed) {
  pydat1.mstu(21) = 1;
  struct Case {
    const char* what;
    int kf1, kf2;
    double e;
  };
  const Case cases[] = {{"diquark-antidiquark", 2101, -2101, 0.75},
                        {"gluon first, quark last", 21, -2, 0.4}};
  for (const Case& c : cases) {
    pyjets = Pyjets();
    parton(1, 2, c.kf1, c.e, 0.2, 0);
    parton(2, 1, c.kf2, c.e, kPi - 0.2, 0);
    parton(3, 2, 2, 10, 1.0, 2.0);
    parton(4, 1, -2, 10, kPi - 1.0, 2.0 + kPi);
    printed([] { pyprep(0); });
    EXPECT_EQ(pyjets.n, 4) << c.what;
    EXPECT_EQ(pyjets.k(1, 1), 2) << c.what;
  }
  // Two systems with the same excess: the earlier one is collapsed first.
  pyjets = Pyjets();
  parton(1, 2, 2, 0.4, 0.3, 0);
  parton(2, 1, -2, 0.4, kPi - 0.3, 0);
  parton(3, 2, 2, 0.4, 0.3, 0);
  parton(4, 1, -2, 0.4, kPi - 0.3, 0);
  parton(5, 2, 2, 10, 1.0, 2.0);
  parton(6, 1, -2, 10, kPi - 1.0, 2.0 + kPi);
  pyprep(0);
  ASSERT_GT(pyjets.n, 6);
  EXPECT_EQ(pyjets.k(7, 2), 91);
  EXPECT_EQ(pyjets.k(7, 3), 1);
}

TEST_F(StringfragTest, DriverTreatsSpecialRecords) {
  // Empty record.
  pydat1.paru(21) = 5;
  auto out = printed([] { pyexec(); });
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(pydat1.paru(21), 0);
  EXPECT_EQ(pyjets.n, 0);

  // Stable particles only: unchanged.
  put(1, 1, 211, 1, 0, 0, pymass(211));
  put(2, 1, -211, -1, 0, 0, pymass(211));
  const Pyjets saved = pyjets;
  out = printed([] { pyexec(); });
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(pyjets.n, 2);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(pyjets.k(i, j), saved.k(i, j));

  // MSTJ(1) = 0: partons stay and are still checked.
  pyjets = Pyjets();
  pydat1.mstj(1) = 0;
  fill_system(Kind::UUbar);
  out = printed([] { pyexec(); });
  EXPECT_EQ(pyjets.n, 2);
  EXPECT_EQ(pyjets.k(1, 1), 2);
  EXPECT_EQ(pydat1.mstu(24), 0);
  pydat1.mstj(1) = 1;

  // A lone quark of status 1 goes to independent fragmentation.
  pyjets = Pyjets();
  parton(1, 1, 2, 10, 0, 0);
  pyexec();
  EXPECT_EQ(pyjets.k(2, 2), 93);

  // A K0 decays in the first pass although Bose-Einstein shifts are on.
  pyjets = Pyjets();
  pydat1.mstj(51) = 2;
  put(1, 1, 311, 0, 0, 1, pymass(311));
  pyexec();
  EXPECT_EQ(pyjets.k(1, 1), 11);
  pydat1.mstj(51) = 0;

  // A failed call, then a clean one.
  pyjets = Pyjets();
  pydat1.mstu(21) = 1;
  parton(1, 2, 2, 10, 0, 0);
  parton(2, 1, 2, 10, kPi, 0); // two quarks: no colour singlet
  out = printed([] { pyexec(); });
  EXPECT_NE(pydat1.mstu(24), 0);
  fill_system(Kind::UUbar);
  out = printed([] { pyexec(); });
  EXPECT_EQ(pydat1.mstu(24), 0);

  // A full record.
  pyjets = Pyjets();
  for (int i = 1; i <= pydat1.mstu(4) - pydat1.mstu(32) - 15; ++i) put(i, 1, 22, 0, 0, 1, 0);
  parton(pyjets.n + 1, 2, 2, 10, 0, 0);
  parton(pyjets.n + 1, 1, -2, 10, kPi, 0);
  out = printed([] { pyexec(); });
  bool full = false;
  for (const auto& l : out)
    if (l.find("(PYEXEC:) no more memory left in PYJETS") != std::string::npos) full = true;
  EXPECT_TRUE(full);
}

} // namespace
} // namespace voran
