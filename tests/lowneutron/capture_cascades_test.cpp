// Capture-gamma cascades of cadmium-113 and xenon: the built-in level schemes against the values
// they must keep and against the level data they come from; the cascades: four-momentum balance,
// the first transition of 135Xe, the primary share and continuum spectrum of 114Cd, the
// first-call line, and the faults (unknown isotope, full secondaries record).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "lowneutron/capture_cascade_tables.hpp"
#include "lowneutron/capture_cascades.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/dimpar.hpp"
#include "records/genstk.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/chi2.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

namespace cct = capture_cascade_tables;

constexpr double kAmntrn = 0.93956563;
constexpr double kAmu = 0.9312389069362119;

double mass(int a, int z) {
  int izz0 = 0;
  return a * kAmu + 0.001 * exmsaz(a, z, true, izz0);
}

// One scheme of the tables, seen through its arrays.
struct View {
  const char* name;
  int z, a, n, m;
  const double* e;
  const int* first;
  const cct::Line* lines;
  double capture, level2; // the given capture-state and first-excited-level energies, keV
  std::vector<cct::Line> row(int level) const {
    return {lines + first[level - 1], lines + first[level]};
  }
};
const std::vector<View>& views() {
  static const std::vector<View> v{
      {"114Cd", 48, 114, cct::ncd114, cct::mcd114, cct::ecd114, cct::fcd114, cct::lcd114, 9042.7,
       558.46},
      {"125Xe", 54, 125, cct::nxe125, cct::mxe125, cct::exe125, cct::fxe125, cct::lxe125, 7603.33,
       111.78},
      {"127Xe", 54, 127, cct::nxe127, cct::mxe127, cct::exe127, cct::fxe127, cct::lxe127, 7223.01,
       124.75},
      {"129Xe", 54, 129, cct::nxe129, cct::mxe129, cct::exe129, cct::fxe129, cct::lxe129, 6907.79,
       39.58},
      {"130Xe", 54, 130, cct::nxe130, cct::mxe130, cct::exe130, cct::fxe130, cct::lxe130, 9255.8,
       536.09},
      {"131Xe", 54, 131, cct::nxe131, cct::mxe131, cct::exe131, cct::fxe131, cct::lxe131, 6605.15,
       80.19},
      {"132Xe", 54, 132, cct::nxe132, cct::mxe132, cct::exe132, cct::fxe132, cct::lxe132, 8935.18,
       667.72},
      {"133Xe", 54, 133, cct::nxe133, cct::mxe133, cct::exe133, cct::fxe133, cct::lxe133, 6440.08,
       262.7},
      {"135Xe", 54, 135, cct::nxe135, cct::mxe135, cct::exe135, cct::fxe135, cct::lxe135, 6382.52,
       288.45},
      {"137Xe", 54, 137, cct::nxe137, cct::mxe137, cct::exe137, cct::fxe137, cct::lxe137, 4025.47,
       601.05},
  };
  return v;
}

TEST(CaptureCascadeTables, KeepTheGivenValues) {
  const std::map<std::string, std::array<int, 2>> counts{
      {"114Cd", {67, 32}}, {"125Xe", {80, 25}}, {"127Xe", {46, 13}}, {"129Xe", {28, 10}},
      {"130Xe", {72, 46}}, {"131Xe", {19, 7}},  {"132Xe", {30, 19}}, {"133Xe", {13, 6}},
      {"135Xe", {15, 8}},  {"137Xe", {32, 29}}};
  for (const View& v : views()) {
    EXPECT_EQ(v.n, counts.at(v.name)[0]) << v.name;
    EXPECT_EQ(v.m, counts.at(v.name)[1]) << v.name;
    EXPECT_EQ(v.e[0], 0.0);
    EXPECT_EQ(v.e[1], v.level2) << v.name;
    EXPECT_EQ(v.e[v.n - 1], v.capture) << v.name;
    // Level 2 goes to the ground state; every level below the capture state decays to lower
    // levels, its cumulative probabilities rising to exactly 1, within m transitions.
    ASSERT_EQ(v.row(2).size(), 1u);
    EXPECT_EQ(v.row(2)[0].level, 1);
    EXPECT_EQ(v.row(2)[0].cumulative, 1.0);
    EXPECT_TRUE(v.row(1).empty());
    for (int l = 2; l <= v.n; ++l) {
      const auto r = v.row(l);
      ASSERT_FALSE(r.empty());
      EXPECT_LE(static_cast<int>(r.size()), v.m);
      double c = 0;
      for (const cct::Line& t : r) {
        EXPECT_GE(t.level, 1);
        EXPECT_LT(t.level, l);
        EXPECT_LT(v.e[t.level - 1], v.e[l - 1]);
        EXPECT_GT(t.cumulative, c);
        c = t.cumulative;
      }
      if (l < v.n || v.z == 54) { EXPECT_EQ(c, 1.0) << v.name << " level " << l; }
    }
  }
  // The capture states of 131Xe and 135Xe.
  const auto x131 = views()[5].row(19), x135 = views()[8].row(15);
  const std::vector<std::pair<int, double>> r131{{18, 0.1555}, {17, 0.2642}, {16, 0.4226},
                                                 {13, 0.8168}, {12, 0.9781}, {11, 1.0}};
  const std::vector<std::pair<int, double>> r135{{14, 0.2459}, {13, 0.3665}, {12, 1.0}};
  ASSERT_EQ(x131.size(), r131.size());
  ASSERT_EQ(x135.size(), r135.size());
  for (std::size_t k = 0; k < r131.size(); ++k) {
    EXPECT_EQ(x131[k].level, r131[k].first);
    EXPECT_EQ(x131[k].cumulative, r131[k].second);
  }
  for (std::size_t k = 0; k < r135.size(); ++k) {
    EXPECT_EQ(x135[k].level, r135[k].first);
    EXPECT_EQ(x135[k].cumulative, r135[k].second);
  }
  // The other xenon capture states decay to the ground state.
  for (const View& v : views())
    if (v.z == 54 && v.a != 131 && v.a != 135) {
      ASSERT_EQ(v.row(v.n).size(), 1u) << v.name;
      EXPECT_EQ(v.row(v.n)[0].level, 1);
    }
  // 114Cd: 31 primaries of equal share, 0.1126 in all, to levels 32 .. 2; the continuum weights
  // at the given points and linear between levels 2 and 65.
  const auto cd = views()[0].row(67);
  ASSERT_EQ(cd.size(), 31u);
  for (int k = 0; k < 31; ++k) {
    EXPECT_EQ(cd[k].level, 32 - k);
    EXPECT_NEAR(cd[k].cumulative, 0.1126 * (k + 1) / 31, 1e-15);
  }
  EXPECT_EQ(cd[30].cumulative, 0.1126);
  EXPECT_EQ(cct::xcd114[0], 0.017311);
  EXPECT_EQ(cct::xcd114[1], 0.18135);
  for (int a = 65; a <= 67; ++a) EXPECT_EQ(cct::xcd114[a - 1], 0.8874);
  for (int a = 3; a <= 64; ++a)
    EXPECT_NEAR(cct::xcd114[a - 1], 0.18135 + (0.8874 - 0.18135) * (a - 2) / 63, 1e-15);
}

// The RIPL-3 levels of one nucleus: energy (keV) and transitions (final level, probability Pe).
struct RiplLevel {
  double e;
  std::vector<std::pair<int, double>> g;
};
std::map<int, std::vector<RiplLevel>> ripl(int z) {
  char cmd[256];
  std::snprintf(cmd, sizeof cmd, "xz -dc '%s/data/sources/ripl3/z%03d.dat.xz'", VORAN_SOURCE_DIR,
                z);
  FILE* p = popen(cmd, "r");
  std::map<int, std::vector<RiplLevel>> out;
  char buf[512];
  std::vector<RiplLevel>* cur = nullptr;
  while (p && std::fgets(buf, sizeof buf, p)) {
    const std::string s(buf);
    // A nucleus header has the element symbol in its first five columns.
    if (s.size() > 5 && std::any_of(s.begin(), s.begin() + 5, [](char ch) {
          return std::isalpha(static_cast<unsigned char>(ch)) != 0;
        })) {
      cur = &out[std::stoi(s.substr(5, 5))];
    } else if (cur && !cur->empty() && s.size() > 76 &&
               s.substr(0, 39).find_first_not_of(' ') == std::string::npos) {
      cur->back().g.push_back({std::stoi(s.substr(39, 4)), std::stod(s.substr(66, 10))});
    } else if (cur && s.size() > 14) {
      cur->push_back({std::stod(s.substr(4, 10)) * 1000, {}});
    }
  }
  if (p) pclose(p);
  return out;
}

TEST(CaptureCascadeTables, FollowTheLevelData) {
  const auto cd = ripl(48), xe = ripl(54);
  for (const View& v : views()) {
    const auto& levels = (v.z == 48 ? cd : xe).at(v.a);
    // 133Xe leaves out its isomer at 233.2 keV, below the given first excited level.
    const int skip = v.a == 133 ? 1 : 0;
    for (int l = 3; l < v.n; ++l) {
      const RiplLevel& r = levels.at(static_cast<std::size_t>(l - 1 + skip));
      EXPECT_NEAR(v.e[l - 1], r.e, 1e-9) << v.name << " level " << l;
      // Where every transition has a probability and reaches a level of the table, the
      // branching is the source's, normalised.
      double total = 0;
      bool direct = !r.g.empty();
      for (const auto& [f, pe] : r.g) {
        total += pe;
        direct = direct && pe > 0 && (skip == 0 || f > 2);
      }
      if (!direct) continue;
      const auto row = v.row(l);
      ASSERT_EQ(row.size(), r.g.size()) << v.name << " level " << l;
      double c = 0;
      for (std::size_t k = 0; k < row.size(); ++k) {
        c += r.g[k].second / total;
        EXPECT_EQ(row[k].level, r.g[k].first - (r.g[k].first > 1 ? skip : 0));
        EXPECT_NEAR(row[k].cumulative, c, 1e-12) << v.name << " level " << l;
      }
    }
  }
}

class CaptureCascadeTest : public test::TempDirTest {
protected:
  static void SetUpTestSuite() { test::load_nuclear_data(); }
  void SetUp() override {
    TempDirTest::SetUp();
    capture_cascades_reset();
    genstk.np = 0;
  }
  void TearDown() override {
    capture_cascades_reset();
    TempDirTest::TearDown();
  }
  template <typename F>
  static std::string stop_of(F f) {
    rt::close_all_units();
    std::remove("fort.11");
    try {
      f();
    } catch (const rt::Stop& s) {
      EXPECT_NE(s.status, 0);
      rt::close_all_units();
      return s.message + "\n" + slurp("fort.11");
    }
    ADD_FAILURE() << "no stop";
    return "";
  }
  std::array<int, dimpar::mxp + 1> igsec_{};
  test::Saved<Genstk> saved_{genstk};
};

// Runs one cascade and checks its photons and the balance: the nucleus left over from neutron
// plus target after the photons has the compound's ground-state mass.
void check_cascade(double ekn, double ux, double uy, double uz, int a, int z, bool cadmium,
                   std::array<int, dimpar::mxp + 1>& igsec) {
  const double pln = std::sqrt(ekn * (ekn + 2 * kAmntrn));
  Genstk& g = genstk;
  g.np = 3;
  igsec.fill(7);
  if (cadmium)
    cd113a(ekn, pln, ux, uy, uz, 0.25, igsec.data());
  else
    xengam(ekn, pln, ux, uy, uz, 0.25, igsec.data(), a - 1);
  ASSERT_GT(g.np, 3);
  double e = kAmntrn + mass(a - 1, z) + ekn, px = pln * ux, py = pln * uy, pz = pln * uz;
  for (int k = 4; k <= g.np; ++k) {
    EXPECT_EQ(g.kpart(k), 7);
    EXPECT_EQ(g.tki(k), g.plr(k));
    EXPECT_GT(g.tki(k), 0);
    EXPECT_NEAR(g.cxr(k) * g.cxr(k) + g.cyr(k) * g.cyr(k) + g.czr(k) * g.czr(k), 1, 1e-14);
    EXPECT_EQ(g.wei(k), 0.25);
    EXPECT_EQ(g.cxrpol(k), -2);
    EXPECT_EQ(g.agesec(k), 0);
    EXPECT_EQ(igsec[static_cast<std::size_t>(k)], 0);
    e -= g.tki(k);
    px -= g.plr(k) * g.cxr(k);
    py -= g.plr(k) * g.cyr(k);
    pz -= g.plr(k) * g.czr(k);
  }
  EXPECT_EQ(igsec[3], 7);
  const double m = std::sqrt((e - pz) * (e + pz) - px * px - py * py);
  EXPECT_NEAR(m, mass(a, z), 2e-12) << a;
}

TEST_F(CaptureCascadeTest, EveryCascadeConservesFourMomentum) {
  struct Neutron {
    double ekn, ux, uy, uz;
  };
  const std::vector<Neutron> neutrons{
      {0, 0, 0, 1}, {2.53e-11, 0, 0, 1}, {1e-3, 0.6, 0, 0.8}, {1.9e-2, -0.48, 0.6, -0.64}};
  for (const View& v : views())
    for (const Neutron& n : neutrons)
      for (int i = 0; i < 20; ++i)
        check_cascade(n.ekn, n.ux, n.uy, n.uz, v.a, v.z, v.z == 48, igsec_);
}

// Rest-frame photon energy of a transition from mass w to mass mf.
double line(double w, double mf) { return (w - mf) * (w + mf) / (2 * w); }

TEST_F(CaptureCascadeTest, Xenon134StartsWithTheGivenPrimaries) {
  const View& v = views()[8];
  const double w = kAmntrn + mass(134, 54), mc = mass(135, 54);
  std::map<int, int> count;
  constexpr int n = 20000;
  for (int i = 0; i < n; ++i) {
    genstk.np = 0;
    xengam(0, 0, 0, 0, 1, 1, igsec_.data(), 134);
    int hit = 0;
    for (int l : {14, 13, 12})
      if (std::fabs(genstk.tki(1) - line(w, mc + v.e[l - 1] * 1e-6)) < 1e-12) hit = l;
    ASSERT_NE(hit, 0) << genstk.tki(1);
    ++count[hit];
  }
  EXPECT_NEAR(count[14], 0.2459 * n, 5 * std::sqrt(n * 0.25));
  EXPECT_NEAR(count[13], (0.3665 - 0.2459) * n, 5 * std::sqrt(n * 0.25));
  EXPECT_NEAR(count[12], (1 - 0.3665) * n, 5 * std::sqrt(n * 0.25));
}

TEST_F(CaptureCascadeTest, CadmiumPrimariesAndContinuumPairs) {
  const View& v = views()[0];
  const double w = kAmntrn + mass(113, 48), mc = mass(114, 48);
  std::vector<double> primary;
  for (int l = 2; l <= 32; ++l) primary.push_back(line(w, mc + v.e[l - 1] * 1e-6));
  constexpr int n = 40000;
  constexpr int nbin = 10;
  int primaries = 0;
  std::vector<double> bins(nbin, 0.0);
  for (int i = 0; i < n; ++i) {
    genstk.np = 0;
    cd113a(0, 0, 0, 0, 1, 1, igsec_.data());
    const double e1 = genstk.tki(1);
    if (std::any_of(primary.begin(), primary.end(),
                    [&](double q) { return std::fabs(e1 - q) < 1e-12; })) {
      ++primaries;
      continue;
    }
    // A continuum pair: the first photon's share of the two.
    ASSERT_GE(genstk.np, 2);
    const double share = e1 / (e1 + genstk.tki(2));
    bins[static_cast<std::size_t>(std::min(nbin - 1, static_cast<int>(share * nbin)))] += 1;
  }
  EXPECT_NEAR(primaries, 0.1126 * n, 5 * std::sqrt(n * 0.1126 * 0.8874));
  // Expected bin weights of the density 140 w^3 (1 - w)^3.
  auto cdf = [](double x) {
    return 140 *
           (std::pow(x, 4) / 4 - 3 * std::pow(x, 5) / 5 + std::pow(x, 6) / 2 - std::pow(x, 7) / 7);
  };
  std::vector<double> weights;
  for (int b = 0; b < nbin; ++b) weights.push_back(cdf((b + 1.0) / nbin) - cdf(b * 1.0 / nbin));
  EXPECT_LT(test::chi2(bins, weights), 35.0); // 9 degrees of freedom

  // The capture-state line of the first call, once.
  rt::close_all_units();
  const std::string l = slurp("fort.11");
  const auto at = l.find(" *** XCD114 (NCD114) ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(l.find(" *** XCD114 (NCD114) ", at + 1), std::string::npos);
  EXPECT_NE(l.find("1.0", at), std::string::npos); // the primaries and the continuum add up to 1
}

TEST_F(CaptureCascadeTest, UnknownIsotopesAndAFullRecordStop) {
  for (int iisot : {125, 127, 133, 135, 123, 137, 0}) {
    const std::string s = stop_of([&] { xengam(0, 0, 0, 0, 1, 1, igsec_.data(), iisot); });
    EXPECT_NE(s.find("XENGAM-INVALID-XE-ISOTOPE"), std::string::npos) << iisot;
  }
  genstk.np = dimpar::mxp;
  std::string s = stop_of([&] { xengam(0, 0, 0, 0, 1, 1, igsec_.data(), 130); });
  EXPECT_NE(s.find(" **** XENGAM: overflow of Genstk common"), std::string::npos) << s;
  EXPECT_NE(s.find(" during gamma generation !!! **** "), std::string::npos) << s;
  genstk.np = dimpar::mxp;
  s = stop_of([&] { cd113a(0, 0, 0, 0, 1, 1, igsec_.data()); });
  EXPECT_NE(s.find(" **** Cd113a: overflow of Genstk common"), std::string::npos) << s;
}

} // namespace
} // namespace voran
