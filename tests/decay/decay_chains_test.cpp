#include "decay/decay_chains.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "decay/tim1o2.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/blnkcm.hpp"
#include "records/cmdaug.hpp"
#include "records/global.hpp"
#include "records/isotop.hpp"
#include "records/rdcycm.hpp"
#include "records/rddgtr.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr double ln2 = 0.6931471805599453;

// A nuclide of a hand-made decay scheme: half-life and up to two branches (mode code, branching).
struct Scheme {
  int a, z;
  double t12;
  int m1 = 0;
  double b1 = 0;
  int m2 = 0;
  double b2 = 0;
};

// Chain of the reference solution: nuclide j has decay constant lam and feeds the listed
// daughters with their branchings.
struct Node {
  int a, z;
  double lam;
  std::vector<std::pair<int, double>> to;
};

// Activity of node j at time tobs from production of node 0 at unit rate during [t0, t1] only,
// by fourth-order Runge-Kutta integration of the rate equations.
double reference_activity(const std::vector<Node>& nodes, int j, double t0, double t1,
                          double tobs) {
  if (tobs <= t0) return 0;
  const size_t n = nodes.size();
  std::vector<double> y(n, 0.0);
  auto deriv = [&](const std::vector<double>& v, bool source) {
    std::vector<double> d(n, 0.0);
    if (source) d[0] += 1;
    for (size_t i = 0; i < n; ++i) {
      d[i] -= nodes[i].lam * v[i];
      for (const auto& [k, b] : nodes[i].to) d[k] += b * nodes[i].lam * v[i];
    }
    return d;
  };
  auto advance = [&](double len, bool source) {
    if (len <= 0) return;
    const int steps = static_cast<int>(std::ceil(len / 0.01));
    const double h = len / steps;
    for (int s = 0; s < steps; ++s) {
      auto k1 = deriv(y, source);
      std::vector<double> t(n);
      for (size_t i = 0; i < n; ++i) t[i] = y[i] + 0.5 * h * k1[i];
      auto k2 = deriv(t, source);
      for (size_t i = 0; i < n; ++i) t[i] = y[i] + 0.5 * h * k2[i];
      auto k3 = deriv(t, source);
      for (size_t i = 0; i < n; ++i) t[i] = y[i] + h * k3[i];
      auto k4 = deriv(t, source);
      for (size_t i = 0; i < n; ++i) y[i] += h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
    }
  };
  const double tend = std::min(t1, tobs);
  advance(tend - t0, true);
  advance(tobs - tend, false);
  return nodes[j].lam * y[j];
}

class DecayChains : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
    global.lvoran = false;
    for (int m = 1; m <= 28; ++m) {
      if (isotop.idcyda(m) == 0 && isotop.idcydz(m) == 1 && beta_minus == 0) beta_minus = m;
      if (isotop.idcyda(m) == 0 && isotop.idcydz(m) == -1 && capture == 0) capture = m;
      if (isotop.idcyda(m) == -4 && isotop.idcydz(m) == -2 && alpha == 0) alpha = m;
    }
    ASSERT_GT(beta_minus, 0);
    ASSERT_GT(capture, 0);
    ASSERT_GT(alpha, 0);
  }

  static int slot(int a, int z) {
    int s = 0;
    exmsaz(a, z, false, s);
    EXPECT_GT(s, 0) << a << " " << z;
    return s;
  }
  // Writes the scheme into the nuclide tables; a nuclide without branches is stable.
  static void define(const std::vector<Scheme>& scheme) {
    for (const Scheme& n : scheme) {
      const int s = slot(n.a, n.z);
      isotop.t12nuc(n.a, s) = n.m1 > 0 ? n.t12 : 1e31;
      for (int i = 1; i <= 4; ++i) isotop.idcnuc(i, n.a, s) = 0;
      for (int i = 1; i <= 3; ++i) isotop.brdecy(i, n.a, s) = 0;
      isotop.idcnuc(1, n.a, s) = n.m1;
      isotop.brdecy(1, n.a, s) = n.b1;
      isotop.idcnuc(2, n.a, s) = n.m2;
      isotop.brdecy(2, n.a, s) = n.b2;
    }
  }
  static void profile(const std::vector<double>& ends, const std::vector<double>& rates,
                      const std::vector<double>& cooling) {
    Rdcycm& r = rdcycm;
    r.nirrdt = static_cast<int>(ends.size());
    r.tirrdt(0) = 0;
    r.cirrdt(0) = 0;
    for (int i = 1; i <= r.nirrdt; ++i) {
      r.tirrdt(i) = ends[i - 1];
      r.birrdt(i) = rates[i - 1];
      r.cirrdt(i) = r.cirrdt(i - 1) + (r.tirrdt(i) - r.tirrdt(i - 1)) * r.birrdt(i);
    }
    r.ntrdcy = static_cast<int>(cooling.size());
    for (int i = 1; i <= r.ntrdcy; ++i) r.tirdcy(i) = cooling[i - 1];
  }

  // Result of one chain evaluation.
  struct Chain {
    int ndaugh = -7;
    std::vector<int> iad, izd, isd;
    std::vector<double> activ, brctot;
    int nir = 1, ntd = 1;
    double act(int it, int itd, int m) const {
      return activ[(it - 1) + nir * ((itd - 1) + ntd * (m - 1))];
    }
    int member(int a, int z, int is = 0) const {
      for (int m = 1; m <= ndaugh; ++m)
        if (iad[m - 1] == a && izd[m - 1] == z && isd[m - 1] == is) return m;
      return 0;
    }
  };
  static Chain evaluate(int a, int z, int mxmem = 110, int isomer = 0) {
    Chain c;
    c.nir = std::max(1, rdcycm.nirrdt);
    c.ntd = std::max(1, rdcycm.ntrdcy);
    c.iad.assign(110, 99);
    c.izd.assign(110, 99);
    c.isd.assign(110, 99);
    c.brctot.assign(110, -5);
    c.activ.assign(static_cast<size_t>(c.nir) * c.ntd * mxmem, -5);
    fllact(a, z, isomer, c.ndaugh, c.iad.data(), c.izd.data(), c.isd.data(), c.activ.data(),
           c.brctot.data(), c.nir, c.ntd, mxmem, 110);
    return c;
  }
  // Runs f and returns the abort line of the listing ("" when it did not stop).
  template <typename F>
  std::string stop_line(F f) {
    bool stopped = false;
    try {
      f();
    } catch (const rt::Stop&) { stopped = true; }
    rt::close_all_units();
    if (!stopped) return "";
    const std::string s = slurp("fort.11");
    const auto p = s.find(" Abort called from");
    return p == std::string::npos ? "?" : s.substr(p, s.find('\n', p) - p);
  }

  int beta_minus = 0, capture = 0, alpha = 0;
  test::Saved<Isotop> is_{isotop};
  test::Saved<Rdcycm> rc_{rdcycm};
  test::Saved<Rddgtr> rd_{rddgtr};
  test::Saved<Rddgxb> rx_{rddgxb};
  test::Saved<Global> gl_{global};
};

// A stable parent answers ndaugh = 0 and writes nothing; a parent decaying to a stable daughter
// is the only member, with (1 - exp(-lambda T)) exp(-lambda t) at every cooling time.
TEST_F(DecayChains, StableParentAndParentToStableDaughter) {
  define({{100, 42, 0}});
  profile({30}, {1}, {0, 10, 1000});
  Chain c = evaluate(100, 42);
  EXPECT_EQ(c.ndaugh, 0);
  EXPECT_EQ(c.iad[0], 99);
  EXPECT_EQ(c.activ[0], -5);

  define({{100, 41, 12, beta_minus, 1}, {100, 42, 0}});
  c = evaluate(100, 41);
  ASSERT_EQ(c.ndaugh, 1);
  EXPECT_EQ(c.iad[0], 100);
  EXPECT_EQ(c.izd[0], 41);
  EXPECT_EQ(c.isd[0], 0);
  EXPECT_EQ(c.brctot[0], 1.0);
  const double lam = ln2 / 12;
  for (int itd = 1; itd <= 3; ++itd) {
    const double t = rdcycm.tirdcy(itd);
    EXPECT_NEAR(c.act(1, itd, 1), -std::expm1(-lam * 30) * std::exp(-lam * t), 1e-14) << t;
  }
}

// Chains against the rate equations integrated numerically, over two intervals and cooling
// times before (during the irradiation), at and after its end.
TEST_F(DecayChains, ActivitiesFollowTheRateEquations) {
  struct Case {
    const char* name;
    std::vector<Scheme> scheme;
    std::vector<Node> nodes; // node 0 the parent; a = 0 marks a node that is not a member
  };
  const int bm = beta_minus, al = alpha;
  const double l10 = ln2 / 10, l25 = ln2 / 25, l40 = ln2 / 40, l20 = ln2 / 20, l7 = ln2 / 7;
  const std::vector<Case> cases = {
      {"three members",
       {{100, 40, 10, bm, 1}, {100, 41, 25, bm, 1}, {100, 42, 40, bm, 1}, {100, 43, 0}},
       {{100, 40, l10, {{1, 1}}}, {100, 41, l25, {{2, 1}}}, {100, 42, l40, {}}}},
      {"two paths to one nuclide",
       {{100, 40, 10, bm, 0.6, al, 0.4},
        {100, 41, 25, al, 1},
        {96, 38, 7, bm, 1},
        {96, 39, 40, bm, 1},
        {96, 40, 0}},
       {{100, 40, l10, {{1, 0.6}, {2, 0.4}}},
        {100, 41, l25, {{3, 1}}},
        {96, 38, l7, {{3, 1}}},
        {96, 39, l40, {}}}},
      {"equal half-lives",
       {{100, 40, 20, bm, 1}, {100, 41, 20, bm, 1}, {100, 42, 0}},
       {{100, 40, l20, {{1, 1}}}, {100, 41, l20, {}}}},
  };
  profile({30, 50}, {1, 3}, {-35, -10, 0, 20, 100});
  for (const Case& k : cases) {
    define(k.scheme);
    const Chain c = evaluate(100, 40);
    ASSERT_EQ(c.ndaugh, static_cast<int>(k.nodes.size())) << k.name;
    for (size_t j = 0; j < k.nodes.size(); ++j) {
      const int m = c.member(k.nodes[j].a, k.nodes[j].z);
      ASSERT_GT(m, 0) << k.name << " node " << j;
      if (j == 0) { EXPECT_EQ(m, 1); }
      for (int it = 1; it <= 2; ++it) {
        for (int itd = 1; itd <= 5; ++itd) {
          const double tobs = 50 + rdcycm.tirdcy(itd);
          const double ref = reference_activity(k.nodes, static_cast<int>(j), rdcycm.tirrdt(it - 1),
                                                rdcycm.tirrdt(it), tobs);
          EXPECT_NEAR(c.act(it, itd, m), ref, 1e-6 * (1 + std::fabs(ref)))
              << k.name << " node " << j << " interval " << it << " cooling " << itd;
        }
      }
    }
  }
  // Branchings: the two paths into 96-Y add up, each single path keeps its own.
  define(cases[1].scheme);
  const Chain c = evaluate(100, 40);
  EXPECT_NEAR(c.brctot[c.member(96, 39) - 1], 1.0, 1e-15);
  EXPECT_NEAR(c.brctot[c.member(100, 41) - 1], 0.6, 1e-15);
  EXPECT_NEAR(c.brctot[c.member(96, 38) - 1], 0.4, 1e-15);
}

// Activity at time t after the end of a production at unit rate during [0, tirr] of the last
// member of a chain of distinct decay constants lam, each member feeding the next with the
// branching b: the Bateman solution integrated over the production time.
double bateman(const std::vector<double>& lam, const std::vector<double>& b, double tirr,
               double t) {
  const size_t n = lam.size();
  double feed = lam[n - 1];
  for (size_t i = 0; i + 1 < n; ++i) feed *= b[i] * lam[i];
  double sum = 0;
  for (size_t j = 0; j < n; ++j) {
    double den = lam[j];
    for (size_t k = 0; k < n; ++k)
      if (k != j) den *= lam[k] - lam[j];
    sum += std::exp(-lam[j] * t) * -std::expm1(-lam[j] * tirr) / den;
  }
  return feed * sum;
}

// The same activity by the power series of the Bateman kernel about 0, summed in long double:
// lam_d P sum_m (-1)^m h_m(lam) ((td + tirr)^(m+d+1) - td^(m+d+1)) / (m+d+1)!, P the product
// of the feeding rates lam_i b_i and h_m the complete homogeneous symmetric polynomial of degree
// m in the d + 1 constants.  Equal constants need no care, and while lam (td + tirr) stays below
// about 2 its terms cost no digit: a reference independent of the sum of exponentials.
long double series_activity(const std::vector<double>& lam, const std::vector<double>& b,
                            double tirr, double td) {
  const int n = static_cast<int>(lam.size()), d = n - 1, mmax = 60;
  long double feed = lam[static_cast<size_t>(d)];
  for (int i = 0; i < d; ++i) feed *= static_cast<long double>(b[i]) * lam[i];
  // h[m] over the constants taken so far.
  std::vector<long double> h(mmax + 1, 0.0L);
  h[0] = 1;
  for (int r = 0; r < n; ++r)
    for (int m = 1; m <= mmax; ++m) h[m] += lam[r] * h[m - 1];
  // a1 = u1^k / k!, a0 = u0^k / k! for k = m + d + 1.
  const long double u1 = static_cast<long double>(td) + tirr, u0 = td;
  long double a1 = 1, a0 = 1;
  for (int k = 1; k <= d + 1; ++k) {
    a1 *= u1 / k;
    a0 *= u0 / k;
  }
  long double sum = 0;
  for (int m = 0; m <= mmax; ++m) {
    const long double term = (m % 2 ? -1 : 1) * h[m] * (a1 - a0);
    sum += term;
    if (m > 10 && std::fabs(term) < 1e-24L * std::fabs(sum)) break;
    a1 *= u1 / (m + d + 2);
    a0 *= u0 / (m + d + 2);
  }
  return feed * sum;
}

// The shipped nuclide tables: decays that end in the daughter's isomer.  99Mo feeds 99mTc with
// 87.89 % of its decays (the rest goes to the 99Tc ground state, which 99mTc reaches by internal
// transition); 52Fe decays to 52mMn only, of which 1.78 % reach the 52Mn ground state; the
// control 52mMn alone.  Activities after one second of production at 1 nucleus per second, at
// 1 h, 6 h, 1 d and 3 d, against the Bateman solution with the NUBASE2020 half-lives.
TEST_F(DecayChains, DecaysFeedIsomers) {
  const double h = 3600, d = 86400, y = 365.2422 * d;
  const double mo99 = ln2 / (65.932 * h), tc99m = ln2 / (6.0066 * h), tc99 = ln2 / (211.1e3 * y);
  const double fe52 = ln2 / (8.275 * h), mn52m = ln2 / (21.1 * 60), mn52 = ln2 / (5.591 * d);
  const double to_tc99m = 0.8788641, tc99m_it = 0.999963, mn52m_it = 0.0178;
  struct Case {
    const char* what;
    int a, z, is;    // parent
    int ma, mz, mis; // member
    std::function<double(double)> ref;
  };
  const std::vector<Case> cases = {
      {"99Mo itself", 99, 42, 0, 99, 42, 0, [=](double t) { return bateman({mo99}, {}, 1, t); }},
      {"99mTc from 99Mo", 99, 42, 0, 99, 43, 1,
       [=](double t) {
         return bateman({mo99, tc99m}, {to_tc99m}, 1, t);
       }},
      {"99Tc from 99Mo, directly and through 99mTc", 99, 42, 0, 99, 43, 0,
       [=](double t) {
         return bateman({mo99, tc99}, {1 - to_tc99m}, 1, t) +
                bateman({mo99, tc99m, tc99}, {to_tc99m, tc99m_it}, 1, t);
       }},
      {"52mMn from 52Fe", 52, 26, 0, 52, 25, 1,
       [=](double t) {
         return bateman({fe52, mn52m}, {1}, 1, t);
       }},
      {"52Mn from 52Fe through 52mMn", 52, 26, 0, 52, 25, 0,
       [=](double t) {
         return bateman({fe52, mn52m, mn52}, {1, mn52m_it}, 1, t);
       }},
      {"52mMn itself", 52, 25, 1, 52, 25, 1, [=](double t) { return bateman({mn52m}, {}, 1, t); }},
      {"52Mn from 52mMn", 52, 25, 1, 52, 25, 0,
       [=](double t) {
         return bateman({mn52m, mn52}, {mn52m_it}, 1, t);
       }},
  };
  profile({1}, {1}, {h, 6 * h, d, 3 * d});
  for (const Case& k : cases) {
    const Chain c = evaluate(k.a, k.z, 110, k.is);
    const int m = c.member(k.ma, k.mz, k.mis);
    ASSERT_GT(m, 0) << k.what;
    for (int itd = 1; itd <= 4; ++itd) {
      const double t = rdcycm.tirdcy(itd), ref = k.ref(t);
      EXPECT_NEAR(c.act(1, itd, m), ref, 1e-3 * ref) << k.what << " at " << t << " s";
    }
  }
  // The 52Fe chain holds no 52Mn ground state fed directly: its only path runs through 52mMn.
  const Chain c = evaluate(52, 26);
  EXPECT_NEAR(c.brctot[c.member(52, 25, 1) - 1], 1.0, 1e-12);
  EXPECT_NEAR(c.brctot[c.member(52, 25) - 1], mn52m_it, 1e-12);
}

// A deep member at a short cooling time: the sum of exponentials of its paths cancels to far
// below its terms (eight long-lived members after 1 s of production, at 1 to 60 s: the terms
// are some 1e30 times the result), and the activity must still keep its digits, never turning
// negative.  Against the power series of the kernel, for a chain of distinct half-lives, one
// with equal ones, and one with a short-lived member in it (a constant near 1/t among small ones).
TEST_F(DecayChains, DeepMembersAtShortTimesKeepTheirDigits) {
  struct Case {
    const char* name;
    std::vector<double> t12; // half-lives of 100Sr .. 100Pd, each decaying by beta- to the next
    double tol;              // equal constants are pulled 1e-9 apart by the chain evaluation
  };
  const std::vector<Case> cases = {
      {"distinct", {2.1e4, 3.4e4, 5.6e4, 7.5e4, 9.2e4, 1.3e5, 1.7e5, 2.6e5}, 1e-10},
      {"equal", {5e4, 5e4, 5e4, 8e4, 8e4, 8e4, 1e5, 1e5}, 1e-7},
      {"one short", {3e4, 4e4, 20, 6e4, 7e4, 2e5, 3e5, 4e5}, 1e-10},
  };
  const std::vector<double> cooling = {1, 15.2, 60};
  profile({1}, {0}, cooling); // no beam: no member is marked negligible
  for (const Case& k : cases) {
    std::vector<Scheme> scheme;
    std::vector<double> lam, br;
    for (size_t i = 0; i < k.t12.size(); ++i) {
      scheme.push_back({100, 38 + static_cast<int>(i), k.t12[i], beta_minus, 1});
      lam.push_back(ln2 / k.t12[i]);
    }
    scheme.push_back({100, 46, 0}); // 100Pd stable
    define(scheme);
    const Chain c = evaluate(100, 38);
    ASSERT_EQ(c.ndaugh, static_cast<int>(k.t12.size())) << k.name;
    for (size_t j = 0; j < k.t12.size(); ++j) {
      const int m = c.member(100, 38 + static_cast<int>(j));
      ASSERT_GT(m, 0) << k.name << " member " << j;
      const std::vector<double> path(lam.begin(), lam.begin() + static_cast<long>(j) + 1);
      br.assign(j, 1.0);
      for (int itd = 1; itd <= 3; ++itd) {
        const double ref = static_cast<double>(series_activity(path, br, 1, cooling[itd - 1]));
        const double a = c.act(1, itd, m);
        ASSERT_GT(ref, 0) << k.name;
        EXPECT_GT(a, 0) << k.name << " member " << j << " at " << cooling[itd - 1] << " s";
        EXPECT_NEAR(a, ref, k.tol * ref)
            << k.name << " member " << j << " at " << cooling[itd - 1] << " s";
      }
    }
  }
}

// A nuclide whose mass the mass table leaves to the formula still has its half-life and decay
// modes in the decay tables, at its place on the nuclide grid.  As a parent it decays with its
// own half-life; as a daughter it decays by its own modes (here an alpha decay, where the
// estimated decay from Q-values would choose another), to a daughter that is a member in turn.
TEST_F(DecayChains, NuclideWithAnEstimatedMassDecaysByItsTables) {
  const Isotop& t = isotop;
  auto grid = [&](int a, int z) {
    const int s = a >= 1 && a <= isotopdim::namsmx ? z - t.inwaps(a) + 1 : 0;
    return s >= 1 && s <= isotopdim::nzgvax ? s : 0;
  };
  auto estimated = [&](int a, int z) {
    int s = 0;
    exmsaz(a, z, false, s);
    return s <= 0 && grid(a, z) > 0;
  };
  // The estimated nuclide D = (a, z), its beta- parent (a, z - 1), its alpha daughter (a - 4,
  // z - 2) and that one's beta- daughter (a - 4, z - 1), all on the grid.
  int a = 0, z = 0;
  for (int aa = 20; aa <= isotopdim::namsmx && a == 0; ++aa)
    for (int zz = 4; zz < aa - 4 && a == 0; ++zz)
      if (estimated(aa, zz) && grid(aa, zz - 1) > 0 && grid(aa - 4, zz - 2) > 0 &&
          grid(aa - 4, zz - 1) > 0) {
        a = aa;
        z = zz;
      }
  ASSERT_GT(a, 0) << "no nuclide with an estimated mass on the grid";
  auto set = [&](int na, int nz, double t12, int mode) {
    const int s = grid(na, nz);
    isotop.t12nuc(na, s) = mode > 0 ? t12 : 1e31;
    for (int i = 1; i <= 4; ++i) isotop.idcnuc(i, na, s) = 0;
    for (int i = 1; i <= 3; ++i) isotop.brdecy(i, na, s) = 0;
    isotop.idcnuc(1, na, s) = mode;
    isotop.brdecy(1, na, s) = mode > 0 ? 1 : 0;
  };
  set(a, z - 1, 10, beta_minus);
  set(a, z, 50, alpha);
  set(a - 4, z - 2, 100, beta_minus);
  set(a - 4, z - 1, 0, 0);
  const double lp = ln2 / 10, ld = ln2 / 50, la = ln2 / 100;
  profile({1}, {1}, {10, 100});
  const std::string name = std::to_string(a) + " " + std::to_string(z);

  Chain c = evaluate(a, z);
  ASSERT_EQ(c.ndaugh, 2) << name;
  for (int itd = 1; itd <= 2; ++itd) {
    const double td = rdcycm.tirdcy(itd);
    const double own = bateman({ld}, {}, 1, td), alpha_daughter = bateman({ld, la}, {1}, 1, td);
    EXPECT_NEAR(c.act(1, itd, 1), own, 1e-12) << name << " at " << td << " s";
    const int m = c.member(a - 4, z - 2);
    ASSERT_GT(m, 0) << name;
    EXPECT_NEAR(c.act(1, itd, m), alpha_daughter, 1e-12) << name << " at " << td << " s";
  }
  c = evaluate(a, z - 1);
  ASSERT_EQ(c.ndaugh, 3) << name;
  const int md = c.member(a, z), ma = c.member(a - 4, z - 2);
  ASSERT_GT(md, 0);
  ASSERT_GT(ma, 0);
  for (int itd = 1; itd <= 2; ++itd) {
    const double td = rdcycm.tirdcy(itd);
    EXPECT_NEAR(c.act(1, itd, md), bateman({lp, ld}, {1}, 1, td), 1e-12) << name;
    EXPECT_NEAR(c.act(1, itd, ma), bateman({lp, ld, la}, {1, 1}, 1, td), 1e-12) << name;
  }
}

// Members whose activity per mean production rate stays at or below 2e-15 are marked -1 but
// keep their place and results; without cooling times every member is negligible; without an
// irradiation nothing is marked.
TEST_F(DecayChains, NegligibleMembers) {
  define({{100, 40, 10, beta_minus, 1}, {100, 41, 1e20, beta_minus, 1}, {100, 42, 0}});
  struct Case {
    std::vector<double> ends, cooling;
    bool parent_marked, daughter_marked;
  };
  const std::vector<Case> cases = {
      {{30}, {0, 10}, false, true},
      {{30}, {}, true, true},
      {{}, {0, 10}, false, false},
  };
  for (const Case& k : cases) {
    profile(k.ends, std::vector<double>(k.ends.size(), 2.0), k.cooling);
    const Chain c = evaluate(100, 40);
    ASSERT_EQ(c.ndaugh, 2);
    EXPECT_EQ(c.iad[0] == -1 && c.izd[0] == -1 && c.isd[0] == -1, k.parent_marked);
    EXPECT_EQ(c.iad[1] == -1 && c.izd[1] == -1 && c.isd[1] == -1, k.daughter_marked);
    EXPECT_NEAR(c.brctot[1], 1.0, 1e-15);
  }
}

// The interval work table holds (paths + 1) x (cooling times during irradiation + 1) x intervals
// up to 35000 words; the limits of the path table and of the member list stop the run naming
// the table.
TEST_F(DecayChains, TableLimitsStopTheRun) {
  struct Size {
    int ndcsav, ntrdng, nirrdt;
    bool stops;
  };
  for (const Size& s : std::vector<Size>{
           {1, 6, 2500, false}, {0, 0, 35000, false}, {0, 0, 35001, true}, {34, 0, 1000, false}})
    EXPECT_EQ(stop_line([&] { fllact_check_work_table(s.ndcsav, s.ntrdng, s.nirrdt); }).empty(),
              !s.stops)
        << s.ndcsav << " " << s.ntrdng << " " << s.nirrdt;
  EXPECT_EQ(stop_line([] { fllact_check_work_table(0, 0, 35001); }),
            " Abort called from FLLACT reason ANIRR TOO SMALL Run stopped!");

  // One path (parent to stable daughter): 2 x 7 x 2500 = 35000 is evaluated, 2 x 8 x 2500 not.
  define({{100, 41, 12, beta_minus, 1}, {100, 42, 0}});
  std::vector<double> ends(2500), rates(2500, 1.0);
  for (int i = 0; i < 2500; ++i) ends[i] = i + 1.0;
  std::vector<double> cooling = {-1, -2, -3, -4, -5, -6, 10};
  profile(ends, rates, cooling);
  EXPECT_EQ(stop_line([] { evaluate(100, 41); }), "");
  cooling[6] = -7;
  profile(ends, rates, cooling);
  EXPECT_EQ(stop_line([] { evaluate(100, 41); }),
            " Abort called from FLLACT reason ANIRR TOO SMALL Run stopped!");

  struct Limit {
    const char* name;
    std::vector<Scheme> scheme;
    int mxmem;
    const char* line;
  };
  const int bm = beta_minus, ec = capture;
  std::vector<Scheme> ring; // every nuclide of the ring decays both ways: the tree doubles
  for (int z = 37; z <= 45; ++z) ring.push_back({100, z, 5, bm, 0.5, ec, 0.5});
  const std::vector<Limit> limits = {
      {"loop",
       {{100, 41, 5, bm, 1}, {100, 42, 5, ec, 1}},
       110,
       " Abort called from FLLDAU reason DECAY PATH DEEPER THAN CMDAUG HOLDS Run stopped!"},
      {"ring", ring, 110,
       " Abort called from FLLDAU reason MORE THAN 7000 DECAY PATHS FOR CMDAUG Run stopped!"},
      {"members",
       {{100, 41, 5, bm, 1}, {100, 42, 5, bm, 1}, {100, 43, 5, bm, 1}, {100, 44, 0}},
       2,
       " Abort called from FLLACT reason MORE CHAIN MEMBERS THAN RDDGTR HOLDS Run stopped!"},
  };
  profile({30}, {1}, {0});
  for (const Limit& l : limits) {
    define(l.scheme);
    EXPECT_EQ(stop_line([&] { evaluate(100, 41, l.mxmem); }), l.line) << l.name;
  }
}

// The path table: equal daughters merged into one path, and the reset call's prompt constant.
TEST_F(DecayChains, PathTable) {
  const int bm = beta_minus;
  define({{100, 41, 5, bm, 0.25, bm, 0.75}, {100, 42, 0}});
  int ndcsav = 0;
  double t12 = 0, alidcy = 0;
  flldau(1.0, t12, alidcy, 100, 41, 0, 0, ndcsav, 0);
  EXPECT_EQ(t12, 5.0);
  EXPECT_EQ(alidcy, ln2 / 5);
  ASSERT_EQ(ndcsav, 1);
  EXPECT_EQ(cmdaug.kasav(1), 100);
  EXPECT_EQ(cmdaug.kzsav(1), 42);
  EXPECT_EQ(cmdaug.brdsav(1), 1.0);
  EXPECT_EQ(cmdaug.alisav(1, 1), 0.0); // stable daughter
  EXPECT_EQ(cmdaug.kasav(2), -1);
  EXPECT_EQ(cmdaug.alisav(0, 7000), ln2 / 5);

  // A branch of no share is not followed: 100Mo's capture branch of 0 back to 100Nb makes no path
  // (following it would run round the loop until the path table is full).
  define({{100, 41, 5, bm, 1}, {100, 42, 7, capture, 0, bm, 1}, {100, 43, 0}});
  Chain c;
  profile({30}, {1}, {0});
  EXPECT_EQ(stop_line([&] { c = evaluate(100, 41); }), "");
  ASSERT_EQ(c.ndaugh, 2);
  EXPECT_EQ(c.member(100, 42), 2);
  flldau(1.0, t12, alidcy, 100, 42, 0, 0, ndcsav = 0, 0);
  ASSERT_EQ(ndcsav, 1);
  EXPECT_EQ(cmdaug.kzsav(1), 43);

  isotop.t12nuc(8, slot(8, 4)) = 2e-16;
  flldau(1.0, t12, alidcy, 8, 4, 0, 0, ndcsav = 0, 0);
  EXPECT_DOUBLE_EQ(alidcy, (1 + 0.02 + 0.00008) * 693147180559945.2);
  EXPECT_EQ(cmdaug.alisav(0, 7000), alidcy);
  EXPECT_EQ(cmdaug.idasav(7000), 1);
}

// Look-up in the decay-matrix cache: the least used slot on a miss (ties to the first), the
// chain loaded on a hit with negligible members decoded as -1.
TEST_F(DecayChains, CacheLookUp) {
  Rddgxb& x = rddgxb;
  rdcycm.ntrdcy = 2;
  const long kmem = 220L * (rdcycm.ntrdcy + 1) + 110;
  for (int ix = 1; ix <= 5; ++ix) {
    x.kactxb(ix) = static_cast<int>(1000 + (ix - 1) * kmem);
    x.iiactx(ix) = 100 + 1000 * ix;
    x.ndactx(ix) = 0;
  }
  struct Case {
    int nactxb;
    std::vector<double> weights;
    int key;
    bool miss;
    int iactmn;
    double wactmn;
  };
  const std::vector<Case> cases = {
      {0, {}, 1100, true, 0, 1e30},
      {4, {3, 2, 2, 5}, 9999, true, 2, 2},
      {4, {3, 2, 2 - 1e-16, 5}, 9999, true, 2, 2},
      {4, {3, 2, 1.5, 5}, 9999, true, 3, 1.5},
      {5, {4, 6, 1, 0.5, 0.5}, 3100, false, 1, 4}, // slots after the hit are not examined
      {5, {4, 6, 1, 0.5, 0.5}, 3100 + 1000000, true, 4, 0.5},
  };
  for (const Case& c : cases) {
    x.nactxb = c.nactxb;
    for (size_t i = 0; i < c.weights.size(); ++i) x.wactxb(static_cast<int>(i + 1)) = c.weights[i];
    EXPECT_EQ(ldcmtx(c.key % 1000, (c.key % 1000000) / 1000, c.key / 1000000), c.miss) << c.key;
    EXPECT_EQ(x.iactmn, c.iactmn) << c.key;
    EXPECT_EQ(x.wactmn, c.wactmn) << c.key;
    if (!c.miss) { EXPECT_EQ(x.wactxb(3), c.weights[2] + 1); }
  }

  // A stored chain of three members, the second negligible, comes back whole.
  x.nactxb = 5;
  x.ndactx(3) = 3;
  const long k = x.kactxb(3), b = k / 2, n = 2;
  const int ids[3] = {100 + 41000, -1001001, 1000000 + 100 + 42000};
  for (int m = 1; m <= 3; ++m) {
    blnkcm.iset(k + 220 * (n + 1) + m, ids[m - 1]);
    blnkcm.dset(b + 110 * n + m, 0.1 * m);
    for (int t = 1; t <= n; ++t) blnkcm.dset(b + (m - 1) * n + t, 10.0 * m + t);
  }
  EXPECT_FALSE(ldcmtx(100, 3, 0));
  const Rddgtr& d = rddgtr;
  EXPECT_EQ(d.iacact, 100);
  EXPECT_EQ(d.izcact, 3);
  EXPECT_EQ(d.iscact, 0);
  ASSERT_EQ(d.ndcact, 3);
  const int want[3][3] = {{100, 41, 0}, {-1, -1, -1}, {100, 42, 1}};
  for (int m = 1; m <= 3; ++m) {
    EXPECT_EQ(d.iadgtr(m), want[m - 1][0]);
    EXPECT_EQ(d.izdgtr(m), want[m - 1][1]);
    EXPECT_EQ(d.isdgtr(m), want[m - 1][2]);
    EXPECT_EQ(d.brctot(m), 0.1 * m);
    for (int t = 1; t <= 2; ++t) EXPECT_EQ(d.actxbm(t, m), 10.0 * m + t);
  }
}

// Every ground state and isomer of the shipped table builds its decay chain within the path
// table, along branches above 0, and the chain keeps its nuclei: each nucleus of the parent ends
// as a stable nucleus or in a decay without a daughter nucleus (fission), so that the members'
// shares of decays to such ends add up to 1.  The activities over an hour of production and a
// day of cooling are finite.  The one exception: a chain that leaves the tables (a daughter the
// tables do not hold, whose decay is estimated from Q-values, one mode a step down to lead) may
// run deeper than the path table; the tables reach such daughters from superheavy nuclides only.
// Whether (A, Z, isomer) is a state of the decay tables: every kept isomer, and the ground
// states with a decay entry.
bool tabulated(int a, int z, int is) {
  const Isotop& t = isotop;
  if (is > 0) return true;
  const int s = a >= 1 && a <= isotopdim::namsmx ? z - t.inwaps(a) + 1 : 0;
  return s >= 1 && s <= isotopdim::nzgvax && t.idcnuc(1, a, s) >= 0;
}

// Every state of the decay tables, ground states and isomers, as (A, Z, isomer number).
std::vector<std::array<int, 3>> table_states() {
  const Isotop& t = isotop;
  std::vector<std::array<int, 3>> states;
  for (int a = 1; a <= isotopdim::namsmx; ++a) {
    for (int z = t.inwaps(a); z <= std::min(a, t.inwaps(a) + isotopdim::nzgvax - 1); ++z)
      if (z >= 0 && tabulated(a, z, 0)) states.push_back({a, z, 0});
    int rank = 0, zlast = -1;
    for (int m = t.inwism(a - 1) + 1; m <= t.inwism(a); ++m) {
      rank = t.izwism(m) == zlast ? rank + 1 : 1;
      zlast = t.izwism(m);
      states.push_back({a, zlast, rank});
    }
  }
  return states;
}

TEST_F(DecayChains, EveryStateOfTheTableBuildsItsChain) {
  global.lvoran = true; // an isomer missing from the tables stops the run, as in a run
  const std::vector<std::array<int, 3>> states = table_states();
  ASSERT_GT(states.size(), 3000u);
  // Whether the decays of a state reach a nuclide the tables do not hold.
  auto leaves_tables = [&](int a0, int z0, int is0) {
    std::vector<std::array<int, 3>> todo = {{a0, z0, is0}}, seen;
    for (size_t k = 0; k < todo.size() && k < 10000; ++k) {
      auto [a, z, is] = todo[k];
      if (!tabulated(a, z, is)) return true;
      int ka[4], kz[4], ism = is;
      double t12d[4], br[4];
      tim1o2(a, z, ka, kz, t12d, br, ism);
      for (int i = 0; i < 4; ++i) {
        if (ka[i] <= 0 || !(t12d[i] < 1e30)) continue;
        const std::array<int, 3> d = {ka[i] % 1000, kz[i], ka[i] / 1000};
        if (std::find(seen.begin(), seen.end(), d) != seen.end()) continue;
        seen.push_back(d);
        todo.push_back(d);
      }
    }
    return false;
  };
  int chains = 0, deep = 0;
  for (const auto& [a, z, is] : states) {
    const std::string name =
        std::to_string(a) + " " + std::to_string(z) + (is ? " isomer " + std::to_string(is) : "");
    Chain c;
    profile({}, {}, {}); // no irradiation: no member is marked negligible
    const std::string stop = stop_line([&] { c = evaluate(a, z, 110, is); });
    if (stop == " Abort called from FLLDAU reason DECAY PATH DEEPER THAN CMDAUG HOLDS Run "
                "stopped!" &&
        a > 260 && leaves_tables(a, z, is)) {
      ++deep;
      continue;
    }
    ASSERT_EQ(stop, "") << name;
    if (c.ndaugh == 0) continue;
    ++chains;
    double ends = 0;
    for (int m = 1; m <= c.ndaugh; ++m) {
      int ka[4], kz[4], ism = c.isd[m - 1];
      double t12d[4], br[4];
      tim1o2(c.iad[m - 1], c.izd[m - 1], ka, kz, t12d, br, ism);
      double out = 0;
      for (int i = 0; i < 4; ++i) {
        EXPECT_GE(br[i], 0.0) << name << " member " << m << " branch " << i + 1;
        if (ka[i] > 0) { EXPECT_GT(br[i], 0.0) << name << " member " << m << " branch " << i + 1; }
        if (ka[i] <= 0 || !(t12d[i] < 1e30)) out += br[i];
      }
      ends += c.brctot[m - 1] * out;
    }
    EXPECT_NEAR(ends, 1.0, 1e-9) << name;
    profile({3600}, {1}, {3600, 86400});
    ASSERT_EQ(stop_line([&] { c = evaluate(a, z, 110, is); }), "") << name;
    for (int m = 1; m <= c.ndaugh; ++m)
      for (int itd = 1; itd <= 2; ++itd)
        EXPECT_TRUE(std::isfinite(c.act(1, itd, m))) << name << " member " << m;
  }
  EXPECT_GT(chains, 3000);
  EXPECT_LE(deep, 1) << "chains that leave the tables and run deeper than the path table";
}

// Every state of the tables as the parent of a chain, produced for 1 s and seen 1, 15.2 and 60
// s after: no activity is negative or not finite, and each member whose paths the power series
// reaches (their decay constants times 61 s at most 2) has the series' activity, summed over
// its paths as the path table gives them.  Short times are where the sums of exponentials of
// deep members cancel.
TEST_F(DecayChains, EveryStateAtShortCoolingTimes) {
  global.lvoran = true;
  const Cmdaug& cd = cmdaug;
  const std::vector<double> cooling = {1, 15.2, 60};
  int compared = 0, members = 0;
  for (const auto& [a, z, is] : table_states()) {
    const std::string name =
        std::to_string(a) + " " + std::to_string(z) + (is ? " isomer " + std::to_string(is) : "");
    Chain c;
    profile({1}, {0}, cooling); // no beam: no member is marked negligible
    if (!stop_line([&] { c = evaluate(a, z, 110, is); }).empty()) continue; // see above
    // The series sum of every member, and whether all of its paths are within the series' reach.
    std::vector<std::array<long double, 3>> ref(static_cast<size_t>(c.ndaugh) + 1);
    std::vector<bool> reach(static_cast<size_t>(c.ndaugh) + 1, true);
    for (int p = 0; p <= Cmdaug::mxisav && c.ndaugh > 0; ++p) {
      int m = 1, d = 0;
      if (p > 0) {
        if (cd.kasav(p) <= 0) break; // the paths of this chain end here
        if (!(cd.t12sav(p) < 1e30)) continue;
        d = cd.idasav(p);
        m = 0;
        for (int j = 1; j <= c.ndaugh && m == 0; ++j)
          if (c.iad[j - 1] == cd.kasav(p) && c.izd[j - 1] == cd.kzsav(p) &&
              c.isd[j - 1] == cd.ismsav(p))
            m = j;
      }
      ASSERT_GT(m, 0) << name << " path " << p;
      std::vector<double> lam, br;
      for (int i = 0; i <= d; ++i) lam.push_back(cd.alisav(i, p));
      for (int i = 0; i < d; ++i) br.push_back(cd.bbrsav(i, p));
      if (*std::max_element(lam.begin(), lam.end()) * 61 > 2) {
        reach[static_cast<size_t>(m)] = false;
        continue;
      }
      for (int itd = 1; itd <= 3; ++itd)
        ref[static_cast<size_t>(m)][static_cast<size_t>(itd - 1)] +=
            series_activity(lam, br, 1, cooling[static_cast<size_t>(itd - 1)]);
    }
    for (int m = 1; m <= c.ndaugh; ++m) {
      ++members;
      for (int itd = 1; itd <= 3; ++itd) {
        const double v = c.act(1, itd, m);
        ASSERT_TRUE(std::isfinite(v)) << name << " member " << m;
        EXPECT_GE(v, 0.0) << name << " member " << m << " at " << cooling[itd - 1] << " s";
        if (!reach[static_cast<size_t>(m)]) continue;
        const double r = static_cast<double>(ref[static_cast<size_t>(m)][itd - 1]);
        EXPECT_NEAR(v, r, 1e-7 * r)
            << name << " member " << m << " at " << cooling[itd - 1] << " s";
        ++compared;
      }
    }
  }
  EXPECT_GT(members, 10000);
  EXPECT_GT(compared, 10000);
}

} // namespace
} // namespace voran
