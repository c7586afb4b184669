// The time-like parton shower: calls that must not shower leave the record bit-identical, the
// cascade of a pair, a single parton and three gluons keeps four-momentum, charge and flavour
// with the record layout and colour flow the string preparation reads, heavy quarks keep their
// entry mass, gluon splittings respect the quark thresholds, the QED modes, and the failures.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "records/pyint1.hpp"
#include "records/rm64cm.hpp"
#include "stringfrag_support.hpp"
#include "support/scripted_pyr.hpp"

namespace voran {
namespace {

using test::contains_line;
using test::printed;
using test::StringfragTest;
constexpr double kPi = std::numbers::pi;

// Entry i: status, code, momentum along (the, phi) with energy e and mass m.
void put(int i, int status, int kf, double e, double m, double the, double phi) {
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  const double pa = std::sqrt(std::max(0.0, e * e - m * m));
  k(i, 1) = status;
  k(i, 2) = kf;
  for (int j = 3; j <= 5; ++j) k(i, j) = 0;
  p(i, 1) = pa * std::sin(the) * std::cos(phi);
  p(i, 2) = pa * std::sin(the) * std::sin(phi);
  p(i, 3) = pa * std::cos(the);
  p(i, 4) = e;
  p(i, 5) = m;
  for (int j = 1; j <= 5; ++j) pyjets.v(i, j) = 0.1 * j;
  pyjets.n = std::max(pyjets.n, i);
}

// A pair of codes kf1, kf2 with masses from the table, back to back with mass ecm along an
// oblique axis, behind `lead` unrelated rows.
void pair(int kf1, int kf2, double ecm, int lead = 0) {
  pyjets.n = 0;
  for (int i = 1; i <= lead; ++i) put(i, 1, 211, 2.0, 0.13957, 0.3 * i, 0.2 * i);
  const double m1 = std::abs(kf1) == 21 ? 0 : pymass(kf1);
  const double m2 = std::abs(kf2) == 21 ? 0 : pymass(kf2);
  const double e1 = 0.5 * (ecm * ecm + m1 * m1 - m2 * m2) / ecm;
  put(lead + 1, 2, kf1, e1, m1, 0.7, 0.4);
  put(lead + 2, 1, kf2, ecm - e1, m2, kPi - 0.7, 0.4 + kPi);
  // Coloured partons joined into one string, as a decay or a hard process leaves them.
  const int kc1 = pycomp(kf1), kc2 = pycomp(kf2);
  if (kc1 != 0 && kc2 != 0 && pydat2.kchg(kc1, 2) != 0 && pydat2.kchg(kc2, 2) != 0) {
    const int ij[2] = {lead + 1, lead + 2};
    pyjoin(2, ij);
  }
}

struct Snapshot {
  int n = 0;
  std::vector<int> k;
  std::vector<double> p, v;
};
Snapshot snap() {
  Snapshot s;
  s.n = pyjets.n;
  for (int i = 1; i <= s.n; ++i)
    for (int j = 1; j <= 5; ++j) {
      s.k.push_back(pyjets.k(i, j));
      s.p.push_back(pyjets.p(i, j));
      s.v.push_back(pyjets.v(i, j));
    }
  return s;
}
bool identical(const Snapshot& a, const Snapshot& b) {
  if (a.n != b.n) return false;
  const auto bytes = [](const std::vector<double>& x) { return x.size() * sizeof(double); };
  return a.k == b.k && std::memcmp(a.p.data(), b.p.data(), bytes(a.p)) == 0 &&
         std::memcmp(a.v.data(), b.v.data(), bytes(a.v)) == 0;
}

// Sums over the final entries (status 1..10) from row `from` on.
struct Sums {
  double p[5] = {0, 0, 0, 0, 0};
  int q3 = 0;
  int flav[9] = {}; // net quark number per flavour
};
Sums sums(int from, int to, bool final_only = true) {
  Sums s;
  for (int i = from; i <= to; ++i) {
    if (final_only && (pyjets.k(i, 1) < 1 || pyjets.k(i, 1) > 10)) continue;
    for (int j = 1; j <= 4; ++j) s.p[j] += pyjets.p(i, j);
    const int kf = pyjets.k(i, 2);
    s.q3 += pychge(kf);
    if (std::abs(kf) >= 1 && std::abs(kf) <= 8) s.flav[std::abs(kf)] += kf > 0 ? 1 : -1;
  }
  return s;
}
double momentum_gap(const Sums& a, const Sums& b) {
  double d = 0;
  for (int j = 1; j <= 4; ++j) d = std::max(d, std::abs(a.p[j] - b.p[j]));
  return d / a.p[4];
}

bool said(const std::vector<std::string>& out, const std::string& text) {
  for (const auto& l : out)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

using ShowerTest = StringfragTest;

TEST_F(ShowerTest, CallsThatMustNotShowerLeaveTheRecordBitIdentical) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    int ip2;
    double qmax;
    bool before_tables; // returns before the threshold table (whose masses may be drawn)
  };
  const double nan = std::nan("");
  const std::vector<Case> cases = {
      {"showers off", [] { pydat1.mstj(41) = 0; }, 2, 91.2, true},
      {"qmax below both cut-offs", [] {}, 2, 0.9, true},
      {"QCD only, qmax at its cut-off", [] { pydat1.mstj(41) = 1; }, 2, 1.0, true},
      {"QCD cut-off not a number, qmax at the QED one", [nan] { pydat1.parj(82) = nan; }, 2, 1.0,
       true},
      {"pair below its thresholds", [] { pair(2, -2, 3.0); }, 2, 3.0, false},
      {"two codes above 40", [] { pair(211, -211, 20.0); }, 2, 20.0, false},
      {"electron pair with QCD only",
       [] {
         pydat1.mstj(41) = 1;
         pair(11, -11, 91.2);
       },
       2, 91.2, false},
      // The lightest mass a branching charm quark can have, sqrt(m_c^2 + Q0^2/4) plus that of
      // a gluon, is above 2 GeV; a light quark's is just above the cut-off, 1.0 GeV, and a lone
      // light quark at 1.05 GeV still branches in about 1.5 % of the random states.
      {"lone parton below its threshold", [] { pair(4, -4, 91.2); }, 0, 1.5, false},
  };
  for (const auto& c : cases) {
    test::reset_stringfrag();
    pydat1.mstu(12) = 0;
    pair(2, -2, 91.2);
    c.setup();
    const Snapshot before = snap();
    test::scripted_pyr.reset();
    const auto out = printed([&] { pyshow(1, c.ip2, c.qmax); });
    EXPECT_TRUE(out.empty()) << c.what;
    EXPECT_TRUE(identical(before, snap())) << c.what;
    if (c.before_tables) EXPECT_EQ(test::scripted_pyr.calls, 0) << c.what;
  }
}

TEST_F(ShowerTest, CallsOfNoAcceptedFormAreErrorTwelve) {
  struct Case {
    int ip1, ip2;
  };
  for (const Case c : {Case{0, 0}, Case{3, 0}, Case{1, -4}, Case{1, 3}, Case{2, -2}, Case{-1, 2}}) {
    pair(2, -2, 91.2);
    const Snapshot before = snap();
    const auto out = printed([&] { pyshow(c.ip1, c.ip2, 91.2); });
    EXPECT_TRUE(said(out, "(PYSHOW:) failed to reconstruct showering system"))
        << c.ip1 << " " << c.ip2;
    EXPECT_EQ(pydat1.mstu(24), 2);
    EXPECT_TRUE(identical(before, snap())) << c.ip1 << " " << c.ip2;
  }
}

// From the same random state, a second argument of -1 showers the lone parton as 0 does.  A
// lone quark of 45.6 GeV ends without a branching in under 2 % of the random states, so the
// comparison runs from twenty successive states, most of which branch.
TEST_F(ShowerTest, MinusOneAsSecondArgumentShowersOneParton) {
  int showered = 0;
  for (int state = 0; state < 20; ++state) {
    std::vector<Snapshot> results;
    const Rm64cm start = rm64cm;
    for (const int ip2 : {0, -1}) {
      rm64cm = start;
      pair(2, -2, 91.2);
      pyshow(1, ip2, 45.6);
      results.push_back(snap());
    }
    showered += results[0].n > 3;
    EXPECT_TRUE(identical(results[0], results[1])) << state;
  }
  EXPECT_GE(showered, 15);
}

// The cascade of a u ubar pair of 91.2 GeV: layout, colour flow, conservation.
TEST_F(ShowerTest, QuarkPairCascadeKeepsFourMomentumChargeAndFlavourWithItsLayout) {
  const int lead = 3;
  int showered = 0, photons = 0, gluon_splits = 0;
  double worst = 0;
  for (int ev = 0; ev < 10000; ++ev) {
    pydat1.mstu(16) = ev % 2 == 0 ? 1 : 2;
    pair(2, -2, 91.2, lead);
    const int ip1 = lead + 1, ip2 = lead + 2, ns = pyjets.n;
    const Sums before = sums(ip1, ip2, false);
    int words[3][2];
    for (int i = 1; i <= 2; ++i)
      for (int j = 0; j < 2; ++j) words[i][j] = pyjets.k(lead + i, 4 + j);
    pyshow(ip1, ip2, 91.2);
    ASSERT_EQ(pydat1.mstu(24), 0);
    const int n = pyjets.n;
    if (n == ns) continue;
    ++showered;
    const auto& k = pyjets.k;
    int splits = 0;
    for (int i = 1; i <= 2; ++i) {
      const int ia = lead + i;
      ASSERT_EQ(k(ia, 1), 14);
      ASSERT_EQ(k(ia, 4), words[i][0] + ns + 1 + i);
      ASSERT_EQ(k(ia, 5), words[i][1] + ns + 1 + i);
      const int ic = ns + 1 + i;
      ASSERT_EQ(k(ic, 2), k(ia, 2));
      ASSERT_EQ(k(ic, 3), pydat1.mstu(16) == 2 ? ia : ns + 1);
      ASSERT_EQ(k(ic, 4) / pydat1.mstu(5) % pydat1.mstu(5) == ia ||
                    k(ic, 5) / pydat1.mstu(5) % pydat1.mstu(5) == ia,
                true);
    }
    ASSERT_EQ(k(ns + 1, 1), 11);
    ASSERT_EQ(k(ns + 1, 2), 94);
    ASSERT_EQ(k(ns + 1, 3), ip1);
    ASSERT_EQ(k(ns + 1, 4), ns + 2);
    ASSERT_EQ(k(ns + 1, 5), ns + 3);
    for (int i = ns + 2; i <= n; ++i) {
      const int a = std::abs(k(i, 2));
      ASSERT_TRUE(a == 21 || a == 22 || (a >= 1 && a <= 5)) << a;
      if (k(i, 1) == 14) {
        const int d = std::min(k(i, 4) % pydat1.mstu(5), k(i, 5) % pydat1.mstu(5));
        ASSERT_GT(d, i);
        ASSERT_EQ(k(d, 3), i);
        ASSERT_EQ(k(d + 1, 3), i);
        if (a == 21 && std::abs(k(d, 2)) <= 8) ++splits;
      } else if (a == 22) {
        ++photons;
        ASSERT_EQ(k(i, 1), 1);
        ASSERT_EQ(k(i, 4), 0);
        ASSERT_EQ(k(i, 5), 0);
      } else {
        ASSERT_EQ(k(i, 1), 3);
        ASSERT_EQ(k(i, 4) % pydat1.mstu(5), 0);
      }
      ASSERT_EQ(pyjets.v(i, 4), pyjets.v(ip1, 4));
    }
    const Sums after = sums(ns + 1, n);
    worst = std::max(worst, momentum_gap(before, after));
    ASSERT_EQ(after.q3, before.q3);
    for (int f = 1; f <= 8; ++f) ASSERT_EQ(after.flav[f], before.flav[f]);
    gluon_splits += splits;
    // Every hundredth cascade: the string preparation copies each final parton once into
    // strings, one string and one more for each gluon split into a quark pair (a light string
    // collapsed into hadrons ends on status 11 instead of 1).
    if (ev % 100 == 0) {
      const int nprep = pyjets.n;
      const int errors = pydat1.mstu(23);
      pyprep(ns + 1);
      ASSERT_EQ(pydat1.mstu(23), errors);
      int ends = 0;
      std::vector<int> copies(nprep + 1, 0);
      for (int i = nprep + 1; i <= pyjets.n; ++i) {
        const int from = k(i, 3);
        if (from <= ns + 1 || from > nprep) continue;
        ++copies[from];
        ends += k(i, 1) == 1 || k(i, 1) == 11;
      }
      for (int i = ns + 2; i <= nprep; ++i) {
        const bool final_parton = k(i, 1) == 13 && std::abs(k(i, 2)) != 22;
        ASSERT_EQ(copies[i], final_parton ? 1 : 0) << i;
      }
      ASSERT_EQ(ends, 1 + splits);
    }
  }
  EXPECT_LT(worst, 1e-10);
  EXPECT_GT(showered, 9900);
  EXPECT_GT(photons, 0);
  EXPECT_GT(gluon_splits, 0);
}

TEST_F(ShowerTest, LowMassPairEitherShowersOrReturnsToItsEntryRecord) {
  int returned = 0, showered = 0;
  for (int ev = 0; ev < 2000; ++ev) {
    pair(2, -2, 4.0);
    const Snapshot before = snap();
    pyshow(1, 2, 4.0);
    if (pyjets.n == before.n) {
      ++returned;
      ASSERT_TRUE(identical(before, snap()));
    } else {
      ++showered;
      ASSERT_GE(pyjets.n, before.n + 5);
    }
  }
  EXPECT_GT(returned, 0);
  EXPECT_GT(showered, 0);
}

TEST_F(ShowerTest, SingleQuarkCascadeKeepsItsEnergyAndDirection) {
  const double the = 1.1, phi = -2.0, e = 40.0;
  double worst_e = 0, worst_dir = 0;
  int showered = 0;
  for (int ev = 0; ev < 2000; ++ev) {
    pyjets.n = 0;
    put(1, 1, 211, 1.0, 0.13957, 0, 0);
    put(2, 1, 1, e, pymass(1), the, phi);
    pyshow(2, 0, e);
    if (pyjets.n == 2) continue;
    ++showered;
    const auto& k = pyjets.k;
    ASSERT_EQ(k(2, 1), 14);
    ASSERT_EQ(k(2, 4), 3);
    ASSERT_EQ(k(2, 5), 3);
    ASSERT_EQ(k(3, 3), 2);
    ASSERT_EQ(k(3, 2), 1);
    const Sums s = sums(3, pyjets.n);
    worst_e = std::max(worst_e, std::abs(s.p[4] - e) / e);
    const double pa = std::sqrt(s.p[1] * s.p[1] + s.p[2] * s.p[2] + s.p[3] * s.p[3]);
    const double u[3] = {std::sin(the) * std::cos(phi), std::sin(the) * std::sin(phi),
                         std::cos(the)};
    const double cosang = (s.p[1] * u[0] + s.p[2] * u[1] + s.p[3] * u[2]) / pa;
    worst_dir = std::max(worst_dir, 1 - cosang);
    ASSERT_EQ(s.q3, pychge(1));
    ASSERT_EQ(s.flav[1], 1);
  }
  EXPECT_GT(showered, 1000);
  EXPECT_LT(worst_e, 1e-12);
  EXPECT_LT(worst_dir, 1e-12);
}

TEST_F(ShowerTest, TopQuarksUseTheirEntryMassesInTheirOwnSlots) {
  const double mt = 171.0, mtbar = 176.0;
  ASSERT_NE(pymass(6), mt);
  int seen = 0;
  for (int ev = 0; ev < 300; ++ev) {
    pyjets.n = 0;
    const double ecm = 3000.0;
    const double e1 = 0.5 * (ecm * ecm + mt * mt - mtbar * mtbar) / ecm;
    put(1, 2, 6, e1, mt, 0.5, 0.1);
    put(2, 1, -6, ecm - e1, mtbar, kPi - 0.5, 0.1 + kPi);
    const Sums before = sums(1, 2, false);
    pyshow(1, 2, ecm);
    if (pyjets.n == 2) continue;
    for (int i = 3; i <= pyjets.n; ++i) {
      if (pyjets.k(i, 1) != 3) continue;
      if (pyjets.k(i, 2) == 6) {
        ASSERT_DOUBLE_EQ(pyjets.p(i, 5), mt);
        ++seen;
      }
      if (pyjets.k(i, 2) == -6) { ASSERT_DOUBLE_EQ(pyjets.p(i, 5), mtbar); }
    }
    ASSERT_LT(momentum_gap(before, sums(3, pyjets.n)), 1e-10);
  }
  EXPECT_GT(seen, 100);
}

TEST_F(ShowerTest, GluonSplittingsNeverMakeAPairBelowItsThreshold) {
  pydat1.mstj(45) = 5;
  int heavy = 0;
  for (int ev = 0; ev < 3000; ++ev) {
    pair(21, 21, 91.2);
    pyshow(1, 2, 91.2);
    const auto& k = pyjets.k;
    for (int i = 4; i <= pyjets.n; ++i) {
      if (k(i, 2) != 21 || k(i, 1) != 14) continue;
      const int d = std::min(k(i, 4) % pydat1.mstu(5), k(i, 5) % pydat1.mstu(5));
      const int kq = std::abs(k(d, 2));
      if (kq > 8) continue;
      ASSERT_LE(kq, 5);
      ASSERT_EQ(k(d + 1, 2), -k(d, 2));
      const double mq = pymass(kq);
      ASSERT_GT(pyjets.p(i, 5) * pyjets.p(i, 5),
                4 * (mq * mq + 0.25 * pydat1.parj(82) * pydat1.parj(82)));
      heavy += kq >= 4;
    }
  }
  EXPECT_GT(heavy, 0);
}

TEST_F(ShowerTest, ThreeGluonsFromADecayKeepTheirFourMomentum) {
  double worst = 0;
  int showered = 0;
  for (int ev = 0; ev < 2000; ++ev) {
    pyjets.n = 0;
    put(1, 1, 443, 0, 0, 0, 0); // the decayed particle
    // Three massless gluons closing in momentum in a plane, then the system given a boost.
    const double e1 = 4.5, e2 = 3.5, e3 = 2.0;
    const double ca = (e3 * e3 - e1 * e1 - e2 * e2) / (2 * e1 * e2);
    put(2, 2, 21, e1, 0, 0, 0);
    put(3, 2, 21, e2, 0, std::acos(ca), 0);
    const double px = -pyjets.p(3, 1), pz = -(pyjets.p(2, 3) + pyjets.p(3, 3));
    put(4, 1, 21, e3, 0, pyangl(pz, px), 0);
    pyrobo(2, 4, 0.3, 0.2, 0.1, -0.3, 0.5);
    const Sums before = sums(2, 4, false);
    pyshow(2, -3, 10.0);
    if (pyjets.n == 4) continue;
    ++showered;
    ASSERT_EQ(pyjets.k(5, 2), 94);
    ASSERT_EQ(pyjets.k(5, 5), 8);
    for (int i = 2; i <= 4; ++i) ASSERT_EQ(pyjets.k(i, 1), 14);
    worst = std::max(worst, momentum_gap(before, sums(5, pyjets.n)));
  }
  EXPECT_GT(showered, 1000);
  EXPECT_LT(worst, 1e-10);
}

TEST_F(ShowerTest, ElectronPairRadiatesPhotonsOnlyAndEndsColourless) {
  int photons = 0;
  double worst = 0;
  for (int ev = 0; ev < 2000; ++ev) {
    pair(11, -11, 91.2);
    const Sums before = sums(1, 2, false);
    pyshow(1, 2, 91.2);
    for (int i = 4; i <= pyjets.n; ++i) {
      const int kf = pyjets.k(i, 2);
      ASSERT_TRUE(kf == 22 || std::abs(kf) == 11) << kf;
      if (pyjets.k(i, 1) >= 11) continue;
      ASSERT_EQ(pyjets.k(i, 1), 1);
      ASSERT_EQ(pyjets.k(i, 4), 0);
      ASSERT_EQ(pyjets.k(i, 5), 0);
      photons += kf == 22;
    }
    if (pyjets.n > 2) worst = std::max(worst, momentum_gap(before, sums(4, pyjets.n)));
  }
  EXPECT_GT(photons, 100);
  EXPECT_LT(worst, 1e-10);
}

TEST_F(ShowerTest, RecordFullAtEntryOrDuringTheCascadeLeavesTheEntryRecord) {
  struct Case {
    const char* what;
    int lead;
    int mstu4;
  };
  for (const Case c : {Case{"no room at entry", 3995, 4000}, Case{"room runs out", 0, 12}}) {
    test::reset_stringfrag();
    pydat1.mstu(12) = 0;
    pydat1.mstu(4) = c.mstu4;
    pair(2, -2, 91.2, c.lead);
    const Snapshot before = snap();
    bool full = false;
    for (int ev = 0; ev < 50 && !full; ++ev) {
      pydat1.mstu(23) = 0;
      const auto out = printed([&] { pyshow(c.lead + 1, c.lead + 2, 91.2); });
      full = !out.empty();
      if (full) {
        EXPECT_TRUE(said(out, "(PYSHOW:) no more memory left in PYJETS")) << c.what;
        EXPECT_EQ(pydat1.mstu(24), 1) << c.what;
      }
      EXPECT_TRUE(identical(before, snap())) << c.what;
    }
    EXPECT_TRUE(full) << c.what;
  }
}

TEST_F(ShowerTest, DaughtersThatCannotBeSettledAreAnInfiniteLoop) {
  // Three collinear gluons put on shell at every try never get a transverse momentum.
  pyjets.n = 0;
  put(1, 1, 443, 8, 8, 0, 0);
  put(2, 2, 21, 4, 0, 0, 0);
  put(3, 2, 21, 2, 0, kPi, 0);
  put(4, 1, 21, 2, 0, kPi, 0);
  const Snapshot before = snap();
  for (const int mstu21 : {2, 0}) {
    pydat1.mstu(21) = mstu21;
    test::PyrScript script([] { return 1e-10; });
    const auto out = printed([] { pyshow(2, -3, 8.0); });
    // Printed while errors are printed at all (MSTU(21) >= 1), counted always.
    EXPECT_EQ(said(out, "(PYSHOW:) caught in infinite loop"), mstu21 >= 1);
    EXPECT_EQ(pydat1.mstu(24), 4);
    EXPECT_TRUE(identical(before, snap()));
    pydat1.mstu(23) = 0;
  }
}

} // namespace
} // namespace voran
