// Colour reconnection between two decayed W: switch values that do nothing, the draws and the
// restored record of the flux-tube model, the crosswise joining and reshowering of the
// rejoin models, the event fraction, the choices of the length and crossing models on
// fixtures whose answer follows from the geometry, and four-momentum kept by every model.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "records/pyint1.hpp"
#include "stringfrag_support.hpp"
#include "support/scripted_pyr.hpp"

namespace voran {
namespace {

using test::StringfragTest;
constexpr double kPi = std::numbers::pi;
constexpr double kMw = 80.33;

void put(int i, int status, int kf, int mother, const double q[4], double m) {
  auto& k = pyjets.k;
  k(i, 1) = status;
  k(i, 2) = kf;
  k(i, 3) = mother;
  k(i, 4) = k(i, 5) = 0;
  for (int j = 1; j <= 4; ++j) pyjets.p(i, j) = q[j - 1];
  pyjets.p(i, 5) = m;
  for (int j = 1; j <= 5; ++j) pyjets.v(i, j) = 0;
  pyjets.n = std::max(pyjets.n, i);
}

// A resonance of mass kMw moving with momentum pw along (thw, 0) in row iw, decaying into two
// massless-direction partons kf1, kf2 (table masses) back to back along (the, phi) in its rest
// frame, stored at rows i1, i1+1.
void w_decay(int iw, int kfw, double pw, double thw, int i1, int kf1, int kf2, double the,
             double phi) {
  const double ew = std::sqrt(pw * pw + kMw * kMw);
  const double qw[4] = {pw * std::sin(thw), 0, pw * std::cos(thw), ew};
  put(iw, 11, kfw, 0, qw, kMw);
  const double m1 = pymass(kf1), m2 = pymass(kf2);
  const double e1 = 0.5 * (kMw * kMw + m1 * m1 - m2 * m2) / kMw;
  const double pa = std::sqrt(e1 * e1 - m1 * m1);
  const double u[3] = {std::sin(the) * std::cos(phi), std::sin(the) * std::sin(phi), std::cos(the)};
  const double q1[4] = {pa * u[0], pa * u[1], pa * u[2], e1};
  const double q2[4] = {-pa * u[0], -pa * u[1], -pa * u[2], kMw - e1};
  put(i1, 1, kf1, iw, q1, m1);
  put(i1 + 1, 1, kf2, iw, q2, m2);
  const double b[3] = {qw[0] / ew, qw[1] / ew, qw[2] / ew};
  pyrobo(i1, i1 + 1, 0, 0, b[0], b[1], b[2]);
  const int kc = pycomp(kf1);
  if (kc != 0 && pydat2.kchg(kc, 2) != 0) {
    const int ij[2] = {i1, i1 + 1};
    pyjoin(2, ij);
  }
}

// W+ -> u dbar at rows 3, 4 and W- -> d ubar (or e- nubar) at rows 5, 6; with `shower` each
// pair showered, as the resonance decays leave them.  Returns naft1.
struct Fixture {
  double pw = 0;     // W momenta, W+ along +x and W- along -x
  double the2 = 1.2; // decay axis of the W-
  bool leptonic = false;
  bool shower = false;
};
int make(const Fixture& f) {
  pyjets.n = 0;
  w_decay(1, 24, f.pw, kPi / 2, 3, 2, -1, 0.3, 0.1);
  w_decay(2, -24, f.pw, -kPi / 2, 5, f.leptonic ? 11 : 1, f.leptonic ? -12 : -2, f.the2, 2.0);
  pyjets.n = 6;
  int naft1 = 6;
  if (f.shower) {
    pyshow(3, 4, kMw);
    naft1 = pyjets.n;
    if (!f.leptonic) pyshow(5, 6, kMw);
  }
  return naft1;
}

struct Snapshot {
  int n = 0;
  std::vector<int> k;
  std::vector<double> p;
};
Snapshot snap() {
  Snapshot s;
  s.n = pyjets.n;
  for (int i = 1; i <= s.n; ++i)
    for (int j = 1; j <= 5; ++j) {
      s.k.push_back(pyjets.k(i, j));
      s.p.push_back(pyjets.p(i, j));
    }
  return s;
}
// Same rows and words; momenta within tol relative to the largest energy (0: bit for bit).
bool same(const Snapshot& a, const Snapshot& b, double tol) {
  if (a.n != b.n || a.k != b.k) return false;
  if (tol == 0) return std::memcmp(a.p.data(), b.p.data(), a.p.size() * sizeof(double)) == 0;
  for (std::size_t i = 0; i < a.p.size(); ++i)
    if (std::abs(a.p[i] - b.p[i]) > tol * 200) return false;
  return true;
}

// Four-momentum of the final entries (status 1..10) against that of the two W.
double momentum_gap() {
  double s[5] = {0, 0, 0, 0, 0}, w[5] = {0, 0, 0, 0, 0};
  for (int i = 1; i <= pyjets.n; ++i) {
    for (int j = 1; j <= 4; ++j) {
      if (i <= 2)
        w[j] += pyjets.p(i, j);
      else if (pyjets.k(i, 1) >= 1 && pyjets.k(i, 1) <= 10)
        s[j] += pyjets.p(i, j);
    }
  }
  double d = 0;
  for (int j = 1; j <= 4; ++j) d = std::max(d, std::abs(s[j] - w[j]));
  return d / w[4];
}

// Strings of two partons joined after row `from` (a quark whose colour word names its
// antiquark): for each, which W systems its ends came from (bit 1: the W+ pair at rows 3, 4;
// bit 2: the W- pair), following the copies' mothers back.
std::vector<int> chain_origins(int from) {
  const auto& k = pyjets.k;
  const int m5 = pydat1.mstu(5);
  auto system = [&](int i) {
    int o = k(i, 3);
    for (int guard = 0; o > 6 && guard < 4000; ++guard) o = k(o, 3);
    return (o == 1 || o == 3 || o == 4) ? 1 : 2;
  };
  std::vector<int> out;
  for (int i = from + 1; i <= pyjets.n; ++i) {
    if (k(i, 1) != 3 || k(i, 2) <= 0) continue;
    const int j = (k(i, 4) / m5) % m5;
    if (j <= from || j > pyjets.n || k(j, 2) >= 0) continue;
    out.push_back(system(i) | system(j));
  }
  return out;
}

using ReconnectionTest = StringfragTest;

TEST_F(ReconnectionTest, SwitchValuesWithoutAModelChangeNothingAndDrawNothing) {
  for (const int model : {0, 4, 6, 10, 13, -1}) {
    for (const bool shower : {false, true}) {
      pypars.mstp(115) = model;
      const int naft1 = make({.pw = 30, .shower = shower});
      pyint1.mint(32) = 7;
      const Snapshot before = snap();
      test::scripted_pyr.reset();
      pyreco(1, 2, 2, naft1);
      EXPECT_EQ(test::scripted_pyr.calls, 0) << model;
      EXPECT_TRUE(same(before, snap(), 0)) << model;
      EXPECT_EQ(pyint1.mint(32), 7) << model;
    }
  }
}

TEST_F(ReconnectionTest, OverlapModelDrawsItsSamplePointsAndRestoresTheRecordWithoutReconnection) {
  struct Case {
    const char* what;
    Fixture f;
    double fact;
  };
  const Case cases[] = {
      {"no strength", {.pw = 30, .shower = true}, 0.0},
      {"no strength, unshowered", {.pw = 30}, 0.0},
      {"a system without string pieces", {.pw = 0, .leptonic = true, .shower = true}, 1e6},
  };
  for (const Case& c : cases) {
    pypars.mstp(115) = 1;
    pypars.parp(117) = c.fact;
    const int naft1 = make(c.f);
    pyint1.mint(32) = 0;
    const Snapshot before = snap();
    test::scripted_pyr.reset();
    pyreco(1, 2, 2, naft1);
    EXPECT_EQ(test::scripted_pyr.calls, 2 + 401) << c.what;
    EXPECT_EQ(pyint1.mint(32), 0) << c.what;
    EXPECT_TRUE(same(before, snap(), 1e-13)) << c.what;
  }
}

TEST_F(ReconnectionTest, OverlapModelReconnectsOverlappingStringsCrosswise) {
  pypars.mstp(115) = 1;
  pypars.parp(117) = 1e6;
  const int naft1 = make({.pw = 0});
  test::scripted_pyr.reset();
  pyreco(1, 2, 2, naft1);
  EXPECT_EQ(test::scripted_pyr.calls, 2 + 401 + 1);
  EXPECT_EQ(pyint1.mint(32), 1);
  const auto chains = chain_origins(6);
  ASSERT_EQ(chains.size(), 2u);
  for (const int bits : chains) EXPECT_EQ(bits, 3); // each string joins both systems
  EXPECT_LT(momentum_gap(), 1e-10);
}

TEST_F(ReconnectionTest, RejoinModelsJoinThePrimaryQuarksCrosswiseAndReshowerWhenShowersAreOn) {
  for (const int model : {11, 12}) {
    for (const int mstp71 : {0, 1}) {
      pypars.mstp(115) = model;
      pypars.mstp(71) = mstp71;
      pydat1.mstj(50) = 3;
      const int naft1 = make({.pw = 30, .shower = true});
      pyint1.mint(32) = 0;
      pyreco(1, 2, 2, naft1);
      EXPECT_EQ(pyint1.mint(32), 1);
      EXPECT_EQ(pydat1.mstj(50), 3);
      const int m5 = pydat1.mstu(5);
      const auto& k = pyjets.k;
      // iq1 = 3 (u) with iq4 = 6 (ubar), iq3 = 5 (d) with iq2 = 4 (dbar).
      auto partner = [&](int i) { return ((k(i, 4) + k(i, 5)) / m5) % m5; };
      if (mstp71 == 0) {
        EXPECT_EQ(pyjets.n, 6);
        for (int i = 3; i <= 6; ++i) EXPECT_EQ(k(i, 1), 3);
        EXPECT_EQ(partner(3), 6);
        EXPECT_EQ(partner(6), 3);
        EXPECT_EQ(partner(5), 4);
        EXPECT_EQ(partner(4), 5);
      } else {
        EXPECT_GT(pyjets.n, 6);
        for (int i = 3; i <= 6; ++i) EXPECT_EQ(k(i, 1), 14);
      }
      EXPECT_LT(momentum_gap(), 1e-10) << model << " " << mstp71;
    }
  }
}

TEST_F(ReconnectionTest, ModelsOfAnEventFractionDrawOnceAndNeverActWithoutAFraction) {
  for (const int model : {5, 11, 12}) {
    pypars.mstp(115) = model;
    pypars.parp(120) = 0;
    const int naft1 = make({.pw = 0, .shower = true});
    const Snapshot before = snap();
    test::scripted_pyr.reset();
    pyreco(1, 2, 2, naft1);
    EXPECT_EQ(test::scripted_pyr.calls, 1) << model;
    EXPECT_TRUE(same(before, snap(), 0)) << model;
  }
}

// Length model: at rest the four-product measure of the decay strings is the largest there is,
// so any exchange shortens them; W flying apart make the exchanged strings the longer ones.
// Crossing models: two strings from one point at rest never cross at one definite time.
TEST_F(ReconnectionTest, LengthAndCrossingModelsPickThePiecesTheGeometryGives) {
  struct Case {
    int model;
    Fixture f;
    bool reconnect;
    long draws;
  };
  const Case cases[] = {
      {5, {.pw = 0}, true, 1 + 2},
      {5, {.pw = 300}, false, 1 + 2},
      {2, {.pw = 0}, false, 2},
      {3, {.pw = 0}, false, 2},
  };
  for (const Case& c : cases) {
    pypars.mstp(115) = c.model;
    const int naft1 = make(c.f);
    pyint1.mint(32) = 0;
    const Snapshot before = snap();
    test::scripted_pyr.reset();
    pyreco(1, 2, 2, naft1);
    EXPECT_EQ(test::scripted_pyr.calls, c.draws) << c.model << " " << c.f.pw;
    EXPECT_EQ(pyint1.mint(32), c.reconnect ? 1 : 0) << c.model << " " << c.f.pw;
    if (c.reconnect) {
      const auto chains = chain_origins(6);
      ASSERT_EQ(chains.size(), 2u);
      for (const int bits : chains) EXPECT_EQ(bits, 3);
    } else {
      EXPECT_TRUE(same(before, snap(), 1e-13));
    }
    EXPECT_LT(momentum_gap(), 1e-10);
  }
}

TEST_F(ReconnectionTest, EveryModelKeepsTheEventsFourMomentum) {
  for (const int model : {1, 2, 3, 5, 11, 12}) {
    pypars.mstp(115) = model;
    pypars.parp(117) = 50;
    for (int ev = 0; ev < 50; ++ev) {
      const int naft1 = make({.pw = 10.0 * (ev % 5), .the2 = 0.1 * ev, .shower = true});
      pyreco(1, 2, 2, naft1);
      ASSERT_LT(momentum_gap(), 1e-10) << model << " " << ev;
    }
  }
}

TEST_F(ReconnectionTest, ShoweredStringsFromTheDecayPointsCrossAndJoinCrosswise) {
  // Showered W pairs: the string pieces fan out from the two decay points and sweep through
  // each other, so with fragmentation held off (a very long formation time) the crossing
  // models find a crossing and join the strings crosswise in about half the events (a wrong
  // crossing time finds a crossing in a few per cent only).
  pypars.parp(115) = 1e6;
  for (const int model : {2, 3}) {
    pypars.mstp(115) = model;
    for (const double pw : {0.0, 20.0}) {
      int joined = 0;
      constexpr int kEvents = 200;
      for (int ev = 0; ev < kEvents; ++ev) {
        const int naft1 = make({.pw = pw, .the2 = 0.1 + 0.015 * ev, .shower = true});
        pyint1.mint(32) = 0;
        pyreco(1, 2, 2, naft1);
        ASSERT_LT(momentum_gap(), 1e-10);
        if (pyint1.mint(32) != 1) continue;
        ++joined;
      }
      std::printf(" model %d pw %.0f joined %d of %d\n", model, pw, joined, kEvents);
      EXPECT_GT(joined, kEvents / 4) << model << " " << pw;
    }
  }
}
// The reconnection decision of an event whose record is restored before every call, with
// scripted numbers: the two decay-time draws, then (overlap model) 400 sample-point draws from
// a fixed sequence, and `v` for every later draw that decides.  Returns whether it reconnected.
struct Decision {
  Pyjets record;
  int naft1 = 0;
  bool operator()(double v) const {
    pyjets = record;
    pyint1.mint(32) = 0;
    const bool overlap = pypars.mstp(115) == 1;
    std::uint32_t lcg = 12345;
    test::PyrScript script([&] {
      const long c = test::scripted_pyr.calls;
      if (c == 1) return 0.3;
      if (c == 2) return 0.6;
      if (overlap && c <= 402) {
        lcg = lcg * 1664525u + 1013904223u;
        return (lcg >> 8) * (1.0 / 16777216.0) + 1e-9;
      }
      return v;
    });
    pyreco(1, 2, 2, naft1);
    return pyint1.mint(32) == 1;
  }
  // The largest decisive number that still reconnects: the reconnection probability of the
  // event (model 1), or that of its most probable crossing (models 2, 3).
  double probability() const {
    double lo = 0, hi = 1;
    for (int it = 0; it < 50; ++it) {
      const double mid = 0.5 * (lo + hi);
      ((*this)(mid) ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  }
};
// The event of fixture f, its showers drawn from a fixed sequence so that every run of the
// test sees the same events.
Decision decision(const Fixture& f) {
  std::uint32_t lcg = 2718281u;
  test::PyrScript script([&] {
    lcg = lcg * 1664525u + 1013904223u;
    return (lcg >> 8) * (1.0 / 16777216.0) + 1e-9;
  });
  Decision d;
  d.naft1 = make(f);
  d.record = pyjets;
  return d;
}
Fixture event(int ev) { return {.pw = 10.0 * (ev % 3), .the2 = 0.1 + 0.05 * ev, .shower = true}; }

TEST_F(ReconnectionTest, ReconnectionProbabilitiesDoNotDependOnTheUnitOfLength) {
  // The flux-tube densities, the sampling density and the probability that neither string has
  // fragmented are functions of lengths over lengths: doubling the decay lengths (through hbar
  // c), the formation time and the string radius leaves the reconnection probability of every
  // event unchanged.
  pypars.parp(117) = 0.5;
  for (const int model : {1, 2, 3}) {
    pypars.mstp(115) = model;
    int decided = 0;
    for (int ev = 0; ev < 12; ++ev) {
      const Decision d = decision(event(ev));
      double prob[2] = {0, 0};
      for (int scale = 1; scale <= 2; ++scale) {
        pydat1.paru(3) = 0.197327 * scale;
        pypars.parp(115) = 1.5 * scale;
        pypars.parp(116) = 0.5 * scale;
        prob[scale - 1] = d.probability();
      }
      EXPECT_NEAR(prob[1], prob[0], 1e-9 + 1e-9 * prob[0]) << model << " " << ev;
      if (prob[0] > 1e-3 && prob[0] < 0.999) ++decided;
    }
    EXPECT_GE(decided, 3) << model; // events whose probability lies between the extremes
  }
}

TEST_F(ReconnectionTest, CrossingSurvivesWithTheGaussianLawOfTheFormationTime) {
  // A crossing is taken when neither string has fragmented by then: with proper times tau+
  // and tau- of the two strings at the crossing that probability is exp(-(tau+^2 + tau-^2) /
  // tfrag^2), so between formation times 3 and 6 fm its logarithm shrinks fourfold, for every
  // event that has a crossing.
  pypars.mstp(115) = 2;
  int events = 0;
  for (int ev = 0; ev < 30; ++ev) {
    pypars.parp(115) = 3;
    const Decision d = decision(event(ev));
    const double p3 = d.probability();
    if (p3 < 1e-4 || p3 > 0.999) continue; // no crossing, or one at the decay point
    pypars.parp(115) = 6;
    const double p6 = d.probability();
    ++events;
    EXPECT_NEAR(std::log(p3) / std::log(p6), 4.0, 1e-6) << ev << " " << p3 << " " << p6;
  }
  EXPECT_GE(events, 5);
}
} // namespace
} // namespace voran
