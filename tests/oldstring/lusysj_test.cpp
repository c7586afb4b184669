// String-system fragmentation of the older string package: flavour, charge, baryon number,
// energy and momentum closed in every event for q-qbar, q-diquark, q-g-qbar, moving and closed-loop
// systems under the QMD generator's settings and its first-rank options; every hadron on its mass
// shell; the first hadron's light-cone fraction against the density it is drawn from; the order
// of the hadrons along the string; the errors of systems that cannot be fragmented; the spin order
// of end diquarks; the isospin coefficients of the two-hadron test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "numerics/random.hpp"
#include "oldstring/lusysj_work.hpp"
#include "oldstring/oldstring.hpp"
#include "oldstring_support.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/resonance_services.hpp"
#include "records/aludat.hpp"
#include "records/ludat1.hpp"
#include "records/ludta3.hpp"
#include "records/lujets.hpp"
#include "records/luopt1.hpp"
#include "records/lupobk.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"

namespace voran {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Records at their load values, the QMD generator's package settings, a fixed seed and
// floating-point traps on.
struct LusysjTest : ::testing::Test {
  void SetUp() override {
    lujets = Lujets();
    ludat1 = Ludat1();
    luopt1 = Luopt1();
    lupobk = Lupobk();
    luspbk = Luspbk();
    lupos_reset();
    resampling = Resampling();
    lusysj_work::st = lusysj_work::State();
    auto& mst = ludat1.mst;
    auto& par = ludat1.par;
    mst(8) = 1;
    mst(10) = 0;
    mst(11) = 1;
    par(5) = 0.9f;
    par(1) = 0.1f;
    par(77) = 1.0f;
    par(78) = 0.4f;
    par(79) = 1.0f;
    par(80) = 0.25f;
    par(15) = par(12);
    zdisbk.paraqq = 1.0f;
    zdisbk.paraq = 3.0f;
    zdisbk.paraqs = 1.0f;
    fl64in(4711, 815, 0, 0);
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  void TearDown() override {
    fedisableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    // The package's records (decay widths and switches among them) as a process starts with
    // them, for the generators that read them after this test.
    test::reset_oldstring();
    resampling = Resampling();
  }
};

struct Parton {
  int kf;     // old Lund parton code (500 gluon, 500 + flavour quark or diquark)
  double e;   // energy (GeV)
  double the; // polar angle
  double phi; // azimuth
};

// Stores the partons from line 1 on as one colour system (status 10000 but the last).
void store(const std::vector<Parton>& ps) {
  const int n = int(ps.size());
  for (int j = 0; j < n; ++j) {
    const int i = j + 1;
    const Parton& q = ps[j];
    const double m = q.kf % 500 == 0 ? 0.0 : ulmass(2, q.kf);
    const double pa = std::sqrt(std::max(0.0, q.e * q.e - m * m));
    lujets.k(i, 1) = j + 1 < n ? 10000 : 0;
    lujets.k(i, 2) = q.kf;
    lujets.plund(i, 1) = float(pa * std::sin(q.the) * std::cos(q.phi));
    lujets.plund(i, 2) = float(pa * std::sin(q.the) * std::sin(q.phi));
    lujets.plund(i, 3) = float(pa * std::cos(q.the));
    lujets.plund(i, 4) = float(q.e);
    lujets.plund(i, 5) = float(m);
  }
  lujets.nlund = n;
}

// Two partons back to back along z sharing the mass w.
void store_pair(int kf1, int kf2, double w) {
  const double m1 = ulmass(2, kf1), m2 = ulmass(2, kf2);
  const double p =
      std::sqrt((w * w - (m1 + m2) * (m1 + m2)) * (w * w - (m1 - m2) * (m1 - m2))) / (2.0 * w);
  store({{kf1, std::sqrt(p * p + m1 * m1), 0.0, 0.0}, {kf2, std::sqrt(p * p + m2 * m2), kPi, 0.0}});
}

// Three times the baryon number of a code: quarks 1, diquarks 2, baryons 3.
int baryon3(int kf) {
  const int a = std::abs(kf);
  int b = 0;
  if (a >= 501 && a <= 508) b = 1;
  if (a >= 511 && a <= 588) b = 2;
  if (a < 500) {
    int fa, fb, fc, ksp;
    luiflv(a == 37 || a == 38 ? 17 : a, fa, fb, fc, ksp); // K0S/K0L: a meson, no draw
    if (ksp >= 2) b = 3;
  }
  return kf < 0 ? -b : b;
}

struct Sums {
  double p[5] = {};
  int q3 = 0, b3 = 0;
};
Sums sums(int from, int to) {
  Sums s;
  for (int i = from; i <= to; ++i) {
    for (int j = 1; j <= 4; ++j) s.p[j] += lujets.plund(i, j);
    s.q3 += luchge(lujets.k(i, 2));
    s.b3 += baryon3(lujets.k(i, 2));
  }
  return s;
}

// One system fragmented: every hadron real and on its mass shell, made at one of the two ends,
// the partons marked fragmented, and everything conserved.
void fragment_and_check(const std::string& name, int nev, const std::function<void()>& make,
                        int* nhadrons = nullptr, bool* fragmented = nullptr, double shell = 0.0) {
  int total = 0;
  for (int ev = 0; ev < nev; ++ev) {
    lujets = Lujets();
    make();
    const int n0 = lujets.nlund;
    std::vector<int> status0(n0 + 1);
    for (int i = 1; i <= n0; ++i) status0[i] = lujets.k(i, 1);
    const Sums before = sums(1, n0);
    const int err0 = ludat1.mst(24);
    lusysj(1);
    if (fragmented) {
      // An error is allowed: the record must then be as before.
      *fragmented = ludat1.mst(24) == err0;
      if (!*fragmented) {
        ASSERT_EQ(lujets.nlund, n0) << name;
        for (int i = 1; i <= n0; ++i) ASSERT_EQ(lujets.k(i, 1), status0[i]) << name;
        continue;
      }
    }
    ASSERT_EQ(ludat1.mst(24), err0) << name << " event " << ev << ": error type " << ludat1.mst(25);
    ASSERT_GT(lujets.nlund, n0 + 1) << name;
    const Sums after = sums(n0 + 1, lujets.nlund);
    double dp = 0;
    for (int j = 1; j <= 4; ++j) dp += std::fabs(after.p[j] - before.p[j]);
    ASSERT_LT(dp, 2e-4 * before.p[4] + 1e-3) << name << " event " << ev;
    ASSERT_EQ(after.q3, before.q3) << name << " event " << ev;
    ASSERT_EQ(after.b3, before.b3) << name << " event " << ev;
    for (int i = 1; i <= n0; ++i) ASSERT_EQ(lujets.k(i, 1), status0[i] + 20000) << name;
    for (int i = n0 + 1; i <= lujets.nlund; ++i) {
      const int kf = lujets.k(i, 2);
      ASSERT_NE(kf, 0) << name;
      ASSERT_LT(std::abs(kf), 500) << name;
      ASSERT_TRUE(lujets.k(i, 1) == 1 || lujets.k(i, 1) == n0) << name;
      const double m = lujets.plund(i, 5);
      ASSERT_GT(m, 0.0) << name << " code " << kf;
      const double e = lujets.plund(i, 4);
      ASSERT_GT(e, 0.0) << name;
      const double p2 = double(lujets.plund(i, 1)) * lujets.plund(i, 1) +
                        double(lujets.plund(i, 2)) * lujets.plund(i, 2) +
                        double(lujets.plund(i, 3)) * lujets.plund(i, 3);
      ASSERT_NEAR(e * e - p2, m * m, 2e-4 * e * e + 1e-4 + shell) << name << " code " << kf;
    }
    total += lujets.nlund - n0;
  }
  if (nhadrons) *nhadrons = total;
}

struct SystemCase {
  const char* name;
  std::function<void()> options; // switches of the case, set before the first event
  std::function<void()> make;    // the system of one event
};

TEST_F(LusysjTest, SystemsCloseFlavourChargeEnergyAndMomentum) {
  const SystemCase cases[] = {
      {"u ubar 10 GeV", [] {}, [] { store_pair(501, -501, 10.0); }},
      {"u ubar 4 GeV", [] {}, [] { store_pair(501, -501, 4.0); }},
      {"u ud 10 GeV", [] {}, [] { store_pair(501, 521, 10.0); }},
      {"d uu 10 GeV", [] {}, [] { store_pair(502, 511, 10.0); }},
      {"anti-ud ubar 10 GeV", [] {}, [] { store_pair(-512, -501, 10.0); }},
      {"s sbar 10 GeV", [] {}, [] { store_pair(503, -503, 10.0); }},
      {"c cbar 12 GeV", [] {}, [] { store_pair(504, -504, 12.0); }},
      {"u g ubar", [] {},
       [] {
         store({{501, 4.0, 0.3, 0.0}, {500, 3.0, 2.0, 0.4}, {-501, 4.0, 2.2, 3.6}});
       }},
      {"u g g ud", [] {},
       [] {
         store({{501, 3.0, 0.2, 0.0},
                {500, 3.0, 1.5, 1.0},
                {500, 2.0, 2.5, 4.0},
                {521, 4.0, 2.8, 3.3}});
       }},
      {"closed loop g g g", [] {},
       [] {
         store({{500, 4.0, kPi / 2, 0.0},
                {500, 4.0, kPi / 2, 2 * kPi / 3},
                {500, 4.0, kPi / 2, 4 * kPi / 3}});
       }},
      {"fast u ubar (rest-frame boost)", [] {},
       [] {
         store({{501, 9.0, 0.1, 0.0}, {-501, 7.0, 0.5, 0.2}});
       }},
      {"u ud with spectator quark (mst(10) = 1)", [] { ludat1.mst(10) = 1; },
       [] { store_pair(501, 521, 10.0); }},
      {"u ud, leading diquark (iopt(4) = 1)",
       [] {
         ludat1.mst(10) = 1;
         luopt1.iopt(4) = 1;
       },
       [] {
         luopt1.iopt(4) = 1;
         store_pair(501, 521, 10.0);
       }},
      {"u ud, first rank at the diquark (iopt(3) = 1)", [] {},
       [] {
         luopt1.iopt(3) = 1;
         store_pair(501, 521, 10.0);
       }},
      {"pi+ string, leading hadron (iopt(5) = 1)", [] { luopt1.kfstr = 17; },
       [] {
         luopt1.iopt(5) = 1;
         store_pair(501, -502, 8.0);
       }},
      {"u ud, mixing and end resonances (iopt(9), iopt(14))",
       [] {
         luopt1.iopt(9) = 1;
         luopt1.iopt(14) = 1;
         su3mix.angmxv = 0.6161f;
       },
       [] { store_pair(501, 521, 10.0); }},
      {"u ud, low-mass end broken into a baryon and a meson (iopt(7) = 1, isospin 1/2)",
       [] { ludat1.mst(11) = 0; },
       [] {
         luopt1.iopt(7) = 1;
         luopt1.iopt(10) = 2;
         luopt1.isot = -1;
         store_pair(501, 521, 6.0);
       }},
      {"u ud, quark tag in the diquark (icqq = 1)", [] { luopt1.icqq = 1; },
       [] { store_pair(501, 521, 10.0); }},
      {"u ud, diquark tag split (icqq = 2)", [] { luopt1.icqq = 2; },
       [] { store_pair(501, 521, 10.0); }},
      {"u ubar, tagged quark at end 1 (iprbcq = 1)", [] { luopt1.iprbcq = 1; },
       [] { store_pair(501, -501, 10.0); }},
      {"u ubar ordered along the string (mst(22) = 1)", [] { ludat1.mst(22) = 1; },
       [] { store_pair(501, -501, 10.0); }},
  };
  for (const auto& c : cases) {
    SetUp();
    c.options();
    fragment_and_check(c.name, 400, c.make);
    if (HasFatalFailure()) return;
  }
}

TEST_F(LusysjTest, RandomGluonSystemsCloseOrCountTheirError) {
  // Open strings with up to five gluons and closed loops of three to six gluons in random
  // directions and energies, some of them fast: each is either fragmented with everything
  // closed and every hadron on its mass shell, or counted as an error with the record unchanged.
  const int ends[][2] = {{501, -501}, {502, 521}, {-512, -501}, {503, -503}};
  // A final pair solved in a region far from the rest of a long loop has large components that
  // cancel: the 4-byte record then holds its masses to about 0.01 GeV^2.
  constexpr double kShell = 0.02;
  int done = 0, failed = 0;
  for (int ev = 0; ev < 1500; ++ev) {
    std::vector<Parton> ps;
    const bool loop = ev % 3 == 0;
    const int ng = loop ? 3 + ev % 4 : ev % 6;
    const auto& e = ends[ev % 4];
    if (!loop) ps.push_back({e[0], 1.0 + 6.0 * ranf(0.0f), kPi * ranf(0.0f), 2 * kPi * ranf(0.0f)});
    for (int g = 0; g < ng; ++g) {
      ps.push_back({500, 0.2 + 5.0 * ranf(0.0f), kPi * ranf(0.0f), 2 * kPi * ranf(0.0f)});
    }
    if (!loop) ps.push_back({e[1], 1.0 + 6.0 * ranf(0.0f), kPi * ranf(0.0f), 2 * kPi * ranf(0.0f)});
    const int err0 = ludat1.mst(24);
    bool ok = true;
    fragment_and_check(
        "random system", 1,
        [&] {
          store(ps);
          // Errors are let through to the check below.
        },
        nullptr, &ok, kShell);
    if (HasFatalFailure()) return;
    if (ok) {
      ++done;
    } else {
      ++failed;
      ASSERT_EQ(ludat1.mst(24), err0 + 1);
      ASSERT_EQ(ludat1.mst(25), 3);
    }
  }
  EXPECT_GT(done, 1400);
  (void)failed;
}

TEST_F(LusysjTest, TenThousandUUbarStringsCountNoError) {
  int nh = 0;
  fragment_and_check(
      "u ubar 10 GeV", 10000, [] { store_pair(501, -501, 10.0); }, &nh);
  // A 10 GeV string gives several hadrons on average.
  EXPECT_GT(nh, 5 * 10000);
}

// Lund symmetric density of the light-cone fraction for squared transverse mass pr, truncated
// below at the sampler's lower limit, integrated from that limit to z and normalised.
double lund_cdf(double z, double pr) {
  const double a = ludat1.par(31), b = ludat1.par(32) * pr;
  const double zlo = b / (50.0 + b);
  if (z <= zlo) return 0.0;
  const auto f = [&](double x) { return std::pow(1.0 - x, a) * std::exp(-b / x) / x; };
  const auto simpson = [&](double lo, double hi) {
    const int n = 2000;
    const double h = (hi - lo) / n;
    double s = f(lo) + f(hi);
    for (int k = 1; k < n; ++k) s += (k % 2 ? 4.0 : 2.0) * f(lo + k * h);
    return s * h / 3.0;
  };
  return simpson(zlo, std::min(z, 1.0)) / simpson(zlo, 1.0);
}

// Kolmogorov distance of a sample from the uniform distribution on (0, 1).
double ks_uniform(std::vector<double>& u) {
  std::sort(u.begin(), u.end());
  double d = 0;
  const double n = double(u.size());
  for (std::size_t k = 0; k < u.size(); ++k) {
    d = std::max({d, std::fabs((k + 1) / n - u[k]), std::fabs(k / n - u[k])});
  }
  return d;
}

TEST_F(LusysjTest, LightConeFractionsFollowTheLundDensity) {
  // In a q-qbar string along z at rest, each hadron of a step takes the share z of the
  // light-cone momentum still left at its end (p+ = E + pz at end 1, p- = E - pz at end 2),
  // drawn for its own mT^2; what is left is the string's W minus what the hadrons before it took.
  // The first three ranks are tested one by one: the acceptance of the final pair, which decides
  // whether a try is kept, bends the shares of the hadrons just before it.
  const double w = 10.0;
  constexpr int kRanks = 3;
  std::vector<double> u[kRanks];
  for (int ev = 0; ev < 4000; ++ev) {
    lujets = Lujets();
    store_pair(501, -501, w);
    lusysj(1);
    ASSERT_EQ(ludat1.mst(24), 0);
    double left[3] = {0.0, w, w};
    // The last two hadrons share the rest exactly, without a drawn z.
    for (int i = 3; i <= std::min(lujets.nlund - 2, 2 + kRanks); ++i) {
      const double e = lujets.plund(i, 4), pz = lujets.plund(i, 3), m = lujets.plund(i, 5);
      const double pt2 = double(lujets.plund(i, 1)) * lujets.plund(i, 1) +
                         double(lujets.plund(i, 2)) * lujets.plund(i, 2);
      const int side = lujets.k(i, 1) == 1 ? 1 : 2;
      const double take = side == 1 ? e + pz : e - pz;
      u[i - 3].push_back(lund_cdf(take / left[side], m * m + pt2));
      left[1] -= e + pz;
      left[2] -= e - pz;
    }
  }
  for (int r = 0; r < kRanks; ++r) {
    ASSERT_GT(u[r].size(), 3000u) << "rank " << r + 1;
    // Kolmogorov bound of the 1e-3 tail.
    EXPECT_LT(ks_uniform(u[r]), 1.95 / std::sqrt(double(u[r].size()))) << "rank " << r + 1;
  }
}

std::vector<std::tuple<int, int, float, float, float, float>> hadron_list(int from) {
  std::vector<std::tuple<int, int, float, float, float, float>> v;
  for (int i = from; i <= lujets.nlund; ++i) {
    v.emplace_back(lujets.k(i, 1), lujets.k(i, 2), lujets.plund(i, 1), lujets.plund(i, 2),
                   lujets.plund(i, 3), lujets.plund(i, 4));
  }
  return v;
}

TEST_F(LusysjTest, OrderingPutsEndOneFirstAndRerunIsIdentical) {
  int falling = 0;
  const int nev = 200;
  for (int ev = 0; ev < nev; ++ev) {
    const int seed = 1000 + ev;
    lujets = Lujets();
    fl64in(seed, 7, 0, 0);
    store_pair(501, -501, 10.0);
    ludat1.mst(22) = 0;
    lusysj(1);
    auto plain = hadron_list(3);
    // The same seed again gives the same hadrons in the same order.
    lujets = Lujets();
    fl64in(seed, 7, 0, 0);
    store_pair(501, -501, 10.0);
    lusysj(1);
    ASSERT_EQ(hadron_list(3), plain);
    // Ordered: the same hadrons, end 1's first in production order, then end 2's reversed.
    lujets = Lujets();
    fl64in(seed, 7, 0, 0);
    store_pair(501, -501, 10.0);
    ludat1.mst(22) = 1;
    lusysj(1);
    auto ordered = hadron_list(3);
    ASSERT_EQ(ordered.size(), plain.size());
    std::vector<std::tuple<int, int, float, float, float, float>> expect;
    for (const auto& h : plain) {
      if (std::get<0>(h) == 1) expect.push_back(h);
    }
    for (auto it = plain.rbegin(); it != plain.rend(); ++it) {
      if (std::get<0>(*it) != 1) expect.push_back(*it);
    }
    ASSERT_EQ(ordered, expect);
    // Along the string from end 1 (+z) to end 2 the rapidity falls: the first hadron stands
    // near end 1, the last near end 2 (apart from rare overlaps of few-hadron strings).
    const auto y = [](const auto& h) {
      return 0.5 * std::log((std::get<5>(h) + std::get<4>(h)) / (std::get<5>(h) - std::get<4>(h)));
    };
    if (y(ordered.front()) > y(ordered.back())) ++falling;
  }
  EXPECT_GT(falling, 0.95 * nev);
}

TEST_F(LusysjTest, LoopOpenedByABaryonPairPutsItsFirstHadronLast) {
  // A closed gluon loop whose first break made a diquark: with mst(22) = 2 the hadrons stand as
  // with mst(22) = 1, but the first of them moves behind the others.
  int rotated = 0;
  for (int ev = 0; ev < 400; ++ev) {
    const auto make = [] {
      lujets = Lujets();
      store({{500, 4.0, kPi / 2, 0.0},
             {500, 4.0, kPi / 2, 2 * kPi / 3},
             {500, 4.0, kPi / 2, 4 * kPi / 3}});
    };
    fl64in(500 + ev, 9, 0, 0);
    make();
    ludat1.mst(22) = 1;
    lusysj(1);
    const auto one = hadron_list(4);
    const bool diquark_first = lusysj_work::st.iflstr == 1;
    fl64in(500 + ev, 9, 0, 0);
    make();
    ludat1.mst(22) = 2;
    lusysj(1);
    auto two = hadron_list(4);
    if (diquark_first) {
      auto expect = one;
      std::rotate(expect.begin(), expect.begin() + 1, expect.end());
      ASSERT_EQ(two, expect) << "event " << ev;
      ++rotated;
    } else {
      ASSERT_EQ(two, one) << "event " << ev;
    }
  }
  // A first break makes a diquark in a few per cent of the loops.
  EXPECT_GT(rotated, 0);
}

TEST_F(LusysjTest, EveryHadronGetsItsFormationPoint) {
  // One formation point per hadron in the order of production, with the hadron's transverse
  // mass; with the midpoint and the crossing rule every point lies in the space-time diamond of
  // the string (light-cone coordinates 0 <= t +- z <= W in the string's momentum units).
  const double w = 10.0;
  for (int rule : {0, 1, 2}) {
    SetUp();
    luopt1.iopt(2) = rule;
    for (int ev = 0; ev < 300; ++ev) {
      lujets = Lujets();
      store_pair(501, -501, w);
      lusysj(1);
      ASSERT_EQ(ludat1.mst(24), 0);
      const int nh = lujets.nlund - 2;
      ASSERT_EQ(lupobk.ilund, nh) << "rule " << rule;
      for (int il = 1; il <= nh; ++il) {
        const int i = 2 + il;
        const double mt = std::sqrt(double(lujets.plund(i, 5)) * lujets.plund(i, 5) +
                                    double(lujets.plund(i, 1)) * lujets.plund(i, 1) +
                                    double(lujets.plund(i, 2)) * lujets.plund(i, 2));
        ASSERT_NEAR(lupobk.xpos(4, il), mt, 1e-4 * mt) << "rule " << rule;
        if (rule == 2) continue;
        const double t = lupobk.xpos(0, il), z = lupobk.xpos(3, il);
        ASSERT_GE(t + z, -1e-3) << "rule " << rule << " hadron " << il;
        ASSERT_GE(t - z, -1e-3) << "rule " << rule << " hadron " << il;
        ASSERT_LE(t + z, w + 1e-3) << "rule " << rule << " hadron " << il;
        ASSERT_LE(t - z, w + 1e-3) << "rule " << rule << " hadron " << il;
      }
    }
  }
}

TEST_F(LusysjTest, SpectatorQuarkEndsInTheHadronTheInformationLineNames) {
  // A u-(ud) string whose diquark end carries the generator's information line fixing the
  // spectator as the d quark: the line gets the spectator's light-cone position and the line of
  // the hadron that took it, and that hadron is a baryon with a d quark.
  ludat1.mst(10) = 1;
  int baryons = 0;
  for (int ev = 0; ev < 500; ++ev) {
    lujets = Lujets();
    // The generator hands every string over with fresh options (the call leaves the imposed
    // spectator of the next string in icqbar).
    luopt1 = Luopt1();
    store_pair(501, 521, 10.0);
    lujets.k(3, 1) = 60000;
    lujets.k(3, 2) = 620;
    lujets.nlund = 3;
    lusysj(1);
    ASSERT_EQ(ludat1.mst(24), 0) << "event " << ev;
    const float zj = lujets.plund(3, 1);
    ASSERT_GE(zj, 0.0f);
    ASSERT_LE(zj, 1.0f);
    const int line = int(lujets.plund(3, 2));
    ASSERT_GT(line, 3) << "event " << ev;
    ASSERT_LE(line, lujets.nlund) << "event " << ev;
    int fa, fb, fc, ksp;
    const int kf = lujets.k(line, 2);
    luiflv(std::abs(kf), fa, fb, fc, ksp);
    ASSERT_GE(ksp, 2) << "code " << kf;
    ASSERT_TRUE(fa == 2 || fb == 2 || fc == 2) << "code " << kf;
    ASSERT_EQ(lujets.k(line, 1), 2) << "made at the diquark end";
    lujets.plund(3, 1) = lujets.plund(3, 2) = 0.0f;
    ++baryons;
  }
  EXPECT_EQ(baryons, 500);
}

TEST_F(LusysjTest, StringsKeepTheirGParityAndIsospin) {
  // A pi+ string (G = -1): the hadrons' G-parities multiply to the string's, unless one of them
  // has none.
  luopt1.kfstr = 17;
  luopt1.isot = -1;
  for (int ev = 0; ev < 500; ++ev) {
    lujets = Lujets();
    store_pair(501, -502, 6.0);
    lusysj(1);
    ASSERT_EQ(ludat1.mst(24), 0);
    int g = 1;
    for (int i = 3; i <= lujets.nlund; ++i) {
      const int a = std::abs(lujets.k(i, 2));
      g *= a <= 120 ? aludat.mgpar(a) : 0;
    }
    ASSERT_TRUE(g == 0 || g == aludat.mgpar(17)) << "event " << ev;
  }
  // A light u dbar string (charge +1, isospin projection +1) of isospin class 0 never ends in
  // two hadrons: no pair with projection +1 couples to isospin 0.  Without the class it often
  // does.
  luopt1.kfstr = 0;
  int two[2] = {0, 0};
  for (int iso : {0, -1}) {
    luopt1.isot = iso;
    for (int ev = 0; ev < 1000; ++ev) {
      lujets = Lujets();
      store_pair(501, -502, 1.6);
      lusysj(1);
      if (lujets.nlund == 4) ++two[iso == 0 ? 0 : 1];
    }
  }
  EXPECT_EQ(two[0], 0);
  EXPECT_GT(two[1], 100);
}

TEST_F(LusysjTest, DriverFragmentsStringsWithTheGeneratorSettings) {
  // Strings stored by the two-parton set-up and fragmented through the driver, with the package
  // set up for the QMD generator and its decays off (the generator decays the hadrons itself):
  // no error counted, and the final state keeps the string's four-momentum and charge.
  ludta3 = Ludta3();
  parmbl = Parmbl();
  ldinit();
  ludat1.mst(7) = 0;
  ludat1.mst(19) = 0; // no banner
  struct Ends {
    int ifl1, ifl2, q3;
  };
  for (const Ends& e : {Ends{1, -1, 0}, Ends{1, 21, 3}, Ends{3, -2, 0}}) {
    for (int ev = 0; ev < 2000; ++ev) {
      lujets.nlund = 0;
      lu2jet(0, e.ifl1, e.ifl2, 10.0f);
      ASSERT_EQ(ludat1.mst(24), 0) << e.ifl1 << " " << e.ifl2 << " event " << ev;
      double p[5] = {};
      int q3 = 0, hadrons = 0;
      for (int i = 1; i <= lujets.nlund; ++i) {
        if (lujets.k(i, 1) >= 20000) continue;
        ASSERT_LT(std::abs(lujets.k(i, 2)), 500);
        for (int j = 1; j <= 4; ++j) p[j] += lujets.plund(i, j);
        q3 += luchge(lujets.k(i, 2));
        ++hadrons;
      }
      ASSERT_GE(hadrons, 2);
      ASSERT_EQ(q3, e.q3);
      ASSERT_NEAR(p[4], 10.0, 1e-3);
      for (int j = 1; j <= 3; ++j) ASSERT_NEAR(p[j], 0.0, 1e-3);
    }
  }
}

TEST_F(LusysjTest, SystemsThatCannotBeFragmentedCountTheirError) {
  struct Bad {
    const char* name;
    std::function<void()> make;
    int type;
    bool stops_without_handling; // the call also ends when errors are only counted
  };
  const Bad bad[] = {
      // The last parton says its system goes on, but the event ends.
      {"system runs past the event",
       [] {
         store_pair(501, -501, 10.0);
         lujets.k(2, 1) = 10000;
       },
       2, true},
      // Two quarks do not form a colour singlet.
      {"u u ends", [] { store_pair(501, 501, 10.0); }, 2, false},
      // Below two pion masses no pair of hadrons fits.
      {"u ubar at 0.2 GeV",
       [] {
         store_pair(501, -501, 10.0);
         for (int i = 1; i <= 2; ++i) {
           lujets.plund(i, 3) = i == 1 ? 0.1f : -0.1f;
           lujets.plund(i, 4) = 0.1f;
           lujets.plund(i, 5) = 0.0f;
         }
       },
       3, true},
      // The event fills the record: no room for the working copies.
      {"record full",
       [] {
         store_pair(501, -501, 10.0);
         lujets.nlund = 1995;
       },
       1, true},
  };
  for (const auto& b : bad) {
    for (int handling : {1, 0}) {
      if (handling == 0 && !b.stops_without_handling) continue;
      SetUp();
      ludat1.mst(23) = handling;
      b.make();
      const int n0 = lujets.nlund;
      const int k1 = lujets.k(1, 1), k2 = lujets.k(2, 1);
      lusysj(1);
      EXPECT_EQ(ludat1.mst(24), 1) << b.name << " mst(23) = " << handling;
      EXPECT_EQ(ludat1.mst(25), b.type) << b.name;
      EXPECT_EQ(lujets.nlund, n0) << b.name;
      EXPECT_EQ(lujets.k(1, 1), k1) << b.name;
      EXPECT_EQ(lujets.k(2, 1), k2) << b.name;
    }
  }
}

TEST_F(LusysjTest, EndDiquarkSpinOrder) {
  // Quarks and diquarks of two equal flavours keep their code and draw nothing.
  for (int code : {2, -1, 11, -33}) {
    int s1, s2, c1a, c1b, c2a, c2b;
    flrnoc(s1, s2, c1a, c1b);
    EXPECT_EQ(iqqrnd(code), code);
    flrnoc(s1, s2, c2a, c2b);
    EXPECT_EQ(c2a, c1a) << code;
  }
  // A diquark of two flavours draws one number and comes out as spin 1 (larger flavour in the
  // tens place) in three cases of four, spin 0 otherwise, with its sign and flavours kept.
  for (int code : {21, -12, 31, -23}) {
    int spin1 = 0;
    const int n = 20000;
    const int hi = std::max(std::abs(code) / 10, std::abs(code) % 10);
    const int lo = std::min(std::abs(code) / 10, std::abs(code) % 10);
    for (int t = 0; t < n; ++t) {
      int s1, s2, c1a, c1b, c2a, c2b;
      flrnoc(s1, s2, c1a, c1b);
      const int r = iqqrnd(code);
      flrnoc(s1, s2, c2a, c2b);
      ASSERT_EQ(c2a, c1a + 1);
      ASSERT_EQ(r < 0, code < 0);
      const int a = std::abs(r);
      ASSERT_TRUE(a == 10 * hi + lo || a == 10 * lo + hi) << r;
      if (a == 10 * hi + lo) ++spin1;
    }
    const double share = double(spin1) / n;
    EXPECT_NEAR(share, 0.75, 5 * std::sqrt(0.75 * 0.25 / n)) << code;
  }
}

TEST_F(LusysjTest, IsospinCoefficientsAreCompleteAndOrthonormal) {
  // Known couplings (all arguments doubled): 1 x 1 -> 0 with m = +-1, 1/2 x 1/2 -> 0, 1 x 1/2;
  // the table holds the squares rounded to five decimals.
  EXPECT_NEAR(cgks(2, 2, 0, 2, -2), 1.0 / 3.0, 5e-6);
  EXPECT_NEAR(cgks(1, 1, 0, 1, -1), 0.5, 5e-6);
  EXPECT_NEAR(cgks(2, 1, 3, 0, 1), 2.0 / 3.0, 5e-6);
  EXPECT_NEAR(cgks(2, 2, 4, 2, -2), 1.0 / 6.0, 5e-6);
  EXPECT_FLOAT_EQ(cgks(0, 3, 3, 0, 1), 1.0f);
  // Forbidden: triangle, parity, projection.
  EXPECT_EQ(cgks(2, 2, 6, 2, 2), 0.0f);
  EXPECT_EQ(cgks(2, 2, 1, 0, 0), 0.0f);
  EXPECT_EQ(cgks(2, 2, 2, 2, 2), 0.0f);
  // Completeness: for given (j1, m1), (j2, m2) the couplings to every j sum to 1; and for given
  // j, m the states (m1, m - m1) carry the whole of it (isospins up to 3/2, as the QMD
  // hadrons carry).
  for (int j1 = 0; j1 <= 3; ++j1) {
    for (int j2 = 0; j2 <= 3; ++j2) {
      for (int m1 = -j1; m1 <= j1; m1 += 2) {
        for (int m2 = -j2; m2 <= j2; m2 += 2) {
          double s = 0;
          for (int j = 0; j <= j1 + j2; ++j) s += cgks(j1, j2, j, m1, m2);
          EXPECT_NEAR(s, 1.0, 4e-5) << j1 << " " << j2 << " " << m1 << " " << m2;
        }
      }
      for (int j = std::abs(j1 - j2); j <= j1 + j2; j += 2) {
        for (int m = -j; m <= j; m += 2) {
          double s = 0;
          for (int m1 = -j1; m1 <= j1; m1 += 2) s += cgks(j1, j2, j, m1, m - m1);
          EXPECT_NEAR(s, 1.0, 4e-5) << j1 << " " << j2 << " " << j << " " << m;
        }
      }
    }
  }
}

} // namespace
} // namespace voran
