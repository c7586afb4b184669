// The fluence-to-dose conversion coefficients: every value that defines a set comes out of
// deq99c, the ICRP 74 tables agree with their source files, and the interval search, particle
// families, set-name rules and the coded query form behave as a scoring estimator needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "records/paprop.hpp"
#include "records/scohlp.hpp"
#include "records/usrbn.hpp"
#include "records/usrbx.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "scoring/dose_coefficients.hpp"
#include "scoring/dose_coefficients_data.hpp"

namespace voran {
namespace {

namespace dd = dosedata;

constexpr int kNeutron = 8, kProton = 1, kPionPlus = 13, kPionMinus = 14, kMuon = 10, kPhoton = 7,
              kElectron = 3, kPositron = 4;

class DoseCoefficients : public ::testing::Test {
protected:
  void SetUp() override {
    deqsav = Deqsav{};
    scohlp.iscrng = 2;
    scohlp.jscrng = 7;
  }
  void TearDown() override { test::drain(11), test::drain(15); }
  // The coefficient of particle ip at kinetic energy e (GeV) under set `set`, through a binning.
  static double at(std::string_view set, int ip, double e) {
    usrch.dequsb(7) = set;
    int llo = -99;
    return deq99c(ip, -e, llo);
  }

  test::Saved<Scohlp> s1_{scohlp};
  test::Saved<Usrch> s2_{usrch};
  test::Saved<Usxch> s3_{usxch};
  test::Saved<Ustch> s4_{ustch};
  test::Saved<Usych> s5_{usych};
  test::Saved<Deqsav> s6_{deqsav};
};

void expect_rel(double got, double want, const std::string& what) {
  if (want == 0) {
    EXPECT_EQ(got, 0.0) << what;
  } else {
    EXPECT_NEAR(got, want, 1e-12 * std::fabs(want)) << what;
  }
}

// Every value given in the definition of the sets: first, last and below-grid values of every
// table, the further checking values, and the GRS bins and muon table.
TEST_F(DoseCoefficients, GivesEveryStatedValue) {
  struct Case {
    const char* set;
    int ip;
    double e;
    double want;
  };
  std::vector<Case> cases;
  auto row = [&](const char* set, int ip, double e0, double first, double e1, double last,
                 double below) {
    cases.push_back({set, ip, e0, first});
    cases.push_back({set, ip, e1, last});
    cases.push_back({set, ip, 2 * e1, last});
    cases.push_back({set, ip, 0.9 * e0, below});
  };
  const double en0 = 1e-12, ep0 = 0.005, ei0 = 0.001, eg0 = 1e-6, ee0 = 0.005, eb0 = 0.002;
  row("EAP74", kNeutron, en0, 5.2, 1e4, 11500, 5.2);
  row("ERT74", kNeutron, en0, 2.99, 1e4, 23900, 2.99);
  row("EWT74", kNeutron, en0, 5.2, 1e4, 33100, 5.2);
  row("EAPMP", kNeutron, en0, 5.2, 1e4, 4600, 5.2);
  row("ERTMP", kNeutron, en0, 2.99, 1e4, 9550, 2.99);
  row("EWTMP", kNeutron, en0, 5.2, 1e4, 13240, 5.2);
  row("AMB74", kNeutron, en0, 6.6, 1e4, 1160, 6.6);
  row("EAP74", kProton, ep0, 57.5, 1e4, 13500, 0);
  row("ERT74", kProton, ep0, 48.2, 1e4, 25025, 0);
  row("EWT74", kProton, ep0, 59.2, 1e4, 34200, 0);
  row("EAPMP", kProton, ep0, 23, 1e4, 5400, 0);
  row("ERTMP", kProton, ep0, 19.3, 1e4, 10010, 0);
  row("EWTMP", kProton, ep0, 23.7, 1e4, 13680, 0);
  row("AMB74", kProton, 0.04, 4289.5, 1e4, 1111.1, 5e-16);
  cases.back() = {"AMB74", kProton, 0.009, 0}; // below its first point, 0.01 GeV
  for (int ip : {kPionPlus, kPionMinus}) {
    const bool plus = ip == kPionPlus;
    row("EAP74", ip, ei0, plus ? 71.3 : 349, 1e4, 3425, 0);
    row("ERT74", ip, ei0, plus ? 37 : 194.8, 1e4, 5685, 0);
    row("EWT74", ip, ei0, plus ? 71.3 : 349, 1e4, 7470, 0);
    row("EAPMP", ip, ei0, plus ? 71.3 : 471.6, 1e4, 4024, 0);
    row("ERTMP", ip, ei0, plus ? 37 : 263.2, 1e4, 6686, 0);
    row("EWTMP", ip, ei0, plus ? 71.3 : 471.6, 1e4, 8787, 0);
    row("AMB74", ip, ei0, plus ? 224 : 1130, 1e4, 896, 0);
  }
  row("EAPMP", kMuon, ei0, 177, 1e4, 357.7, 0);
  row("ERTMP", kMuon, ei0, 94, 1e4, 354.9, 0);
  row("EWTMP", kMuon, ei0, 177, 1e4, 354, 0);
  row("AMB74", kMuon, ei0, 394, 1e4, 326.5, 0);
  row("EAP74", kPhoton, eg0, 545.59, 100, 146, 545.59);
  row("ERT74", kPhoton, eg0, 545.59, 100, 254.5, 545.59);
  row("EWT74", kPhoton, eg0, 545.59, 100, 426, 545.59);
  row("AMB74", kPhoton, eg0, 2.9512e-9, 100, 12.19, 2.9512e-9);
  row("EAP74", kElectron, ee0, 117, 100, 507, 0);
  row("ERT74", kElectron, ee0, 46, 100, 718.75, 0);
  row("EWT74", kElectron, ee0, 117, 100, 1080, 0);
  row("AMB74", kElectron, eb0, 1e-12, 100, 328.1, 1e-12);
  // Further values of the neutron tables.
  cases.push_back({"EAP74", kNeutron, 2.53e-11, 7.6});
  cases.push_back({"EAP74", kNeutron, 1e-3, 282});
  cases.push_back({"EAP74", kNeutron, 0.02, 480});
  cases.push_back({"AMB74", kNeutron, 1e-3, 416});
  // The GRS set: bins of a tenth of a decade from 1e-11 GeV.
  auto bin = [](int k) { return std::pow(10.0, -11 + (k - 0.5) / 10); };
  cases.push_back({"AMBGS", kNeutron, 1.2e-11, 7.62});
  cases.push_back({"AMBGS", kNeutron, bin(150), 27000});
  for (int ip : {kProton, kPionPlus, kPionMinus}) {
    for (int k : {1, 50, 95}) cases.push_back({"AMBGS", ip, bin(k), 0});
    cases.push_back({"AMBGS", ip, bin(96), ip == kProton ? 3130.0 : 1640.0});
    cases.push_back({"AMBGS", ip, bin(150), 27500});
  }
  const double h10mu[] = {2600, 2600, 2600, 2600, 350, 330, 350, 360,
                          380,  390,  410,  430,  450, 480, 560, 680};
  const double eambm[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1,   2,
                          5,    10,   20,   50,  100, 200, 500, 1000};
  for (int i = 0; i < 16; ++i) cases.push_back({"AMBGS", kMuon, eambm[i], h10mu[i]});
  cases.push_back({"AMBGS", kMuon, 0.005, 2600});
  cases.push_back({"AMBGS", kMuon, 5000, 680});
  // Lower-case names select the same sets.
  cases.push_back({"eap74", kNeutron, 1e-3, 282});
  cases.push_back({"ambgs", kNeutron, 1.2e-11, 7.62});

  for (const Case& c : cases)
    expect_rel(at(c.set, c.ip, c.e), c.want,
               std::string(c.set) + " particle " + std::to_string(c.ip) + " at " +
                   std::to_string(c.e));

  // The six zero coefficients of the ambient proton table are held as 5e-16.
  for (int i = 0; i < 6; ++i) {
    const double v = at("AMB74", kProton, dd::eambp[i]);
    EXPECT_GT(v, 0.0);
    EXPECT_LT(v, 1e-15) << i;
  }
  // Between 0.03 and 0.04 GeV the proton interpolates log-log from 5e-16 to 4289.5.
  const double f = (std::log10(0.035) - std::log10(0.03)) / (std::log10(0.04) - std::log10(0.03));
  const double want = std::pow(10.0, -15.30103 + f * (std::log10(4289.5) + 15.30103));
  EXPECT_NEAR(at("AMB74", kProton, 0.035), want, 1e-9 * want);
}

// Reads one of the ICRP 74 source files kept in the repository: rows of the energy in GeV and
// the six geometries AP, PA, LLAT, RLAT, ROT, ISO.
std::vector<std::vector<double>> icrp74(const std::string& name) {
  const std::string path = std::string(VORAN_SOURCE_DIR) + "/data/sources/icrp74/" + name;
  std::vector<std::vector<double>> rows;
  FILE* p = popen(("xz -dc '" + path + "'").c_str(), "r");
  if (p == nullptr) return rows;
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  pclose(p);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream ls(line);
    std::vector<double> v;
    double x;
    while (ls >> x) v.push_back(x);
    if (v.size() == 7 && ls.eof()) {
      v[0] *= 1e-3; // MeV to GeV
      rows.push_back(v);
    }
  }
  return rows;
}

double largest(const std::vector<double>& row) {
  double m = 0;
  for (int g = 1; g <= 6; ++g) m = std::max(m, row[g]);
  return m;
}

TEST_F(DoseCoefficients, IcrpTablesAgreeWithTheirSources) {
  const auto neutrons = icrp74("neutrons.txt.xz");
  ASSERT_EQ(neutrons.size(), 47u) << "the neutron source file could not be read";
  for (std::size_t i = 0; i < neutrons.size(); ++i) {
    const double e = dd::ebinn[i]; // the file's energies are the grid's points 1-47
    EXPECT_NEAR(e / neutrons[i][0], 1.0, 0.02);
    const std::string where = "neutron point " + std::to_string(i + 1);
    // The sets' own first value holds: 5.2 where the file has 5.24.
    expect_rel(at("EAP74", kNeutron, e), i == 0 ? 5.2 : neutrons[i][1], where);
    expect_rel(at("ERT74", kNeutron, e), neutrons[i][5], where);
    expect_rel(at("EWT74", kNeutron, e), i == 0 ? 5.2 : largest(neutrons[i]), where);
  }
  // The MP neutron tables equal the 74 ones up to 0.075 GeV, and differ from 0.1 GeV on.
  for (int i = 0; i < 50; ++i)
    for (auto [mp, s74] : {std::pair{"EAPMP", "EAP74"}, {"ERTMP", "ERT74"}, {"EWTMP", "EWT74"}})
      EXPECT_EQ(at(mp, kNeutron, dd::ebinn[i]), at(s74, kNeutron, dd::ebinn[i])) << mp << i;
  EXPECT_LT(at("EAPMP", kNeutron, 0.1), at("EAP74", kNeutron, 0.1));

  const auto photons = icrp74("photons.txt.xz");
  ASSERT_EQ(photons.size(), 23u) << "the photon source file could not be read";
  for (const auto& r : photons) {
    const double e = r[0];
    const bool shared = std::fabs(std::log10(e) - std::round(std::log10(e))) < 1e-9;
    // At the energies of the grid the file's values; between them the log-log interpolation of
    // two grid points stays close to the file.
    const double tol = shared ? 1e-12 : 0.03;
    const std::string where = "photon " + std::to_string(e) + " GeV";
    EXPECT_NEAR(at("EAP74", kPhoton, e), r[1], tol * r[1]) << where;
    EXPECT_NEAR(at("ERT74", kPhoton, e), r[5], tol * r[5]) << where;
    EXPECT_NEAR(at("EWT74", kPhoton, e), largest(r), tol * largest(r)) << where;
  }
}

// Reads one of the two-column ambient-dose source files: rows of the energy in GeV and the
// ambient dose equivalent per fluence in pSv cm2.
std::vector<std::pair<double, double>> ambient_source(const std::string& name) {
  const std::string path =
      std::string(VORAN_SOURCE_DIR) + "/data/sources/dose-coefficients/" + name;
  std::vector<std::pair<double, double>> rows;
  FILE* p = popen(("xz -dc '" + path + "'").c_str(), "r");
  if (p == nullptr) return rows;
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  pclose(p);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    double e, v;
    if (ls >> e >> v) rows.emplace_back(e * 1e-3, v);
  }
  return rows;
}

double loglog(double e, double e1, double v1, double e2, double v2) {
  return std::exp(std::log(v1) + (std::log(e) - std::log(e1)) / (std::log(e2) - std::log(e1)) *
                                     (std::log(v2) - std::log(v1)));
}

// The published value at e by log-log interpolation of the source rows (e inside them).
double published_at(const std::vector<std::pair<double, double>>& rows, double e) {
  for (std::size_t k = 0; k + 1 < rows.size(); ++k)
    if (rows[k].first <= e * (1 + 1e-12) && e <= rows[k + 1].first * (1 + 1e-12))
      return loglog(e, rows[k].first, rows[k].second, rows[k + 1].first, rows[k + 1].second);
  return -1;
}

// The ambient set's neutron and photon tables against the published ICRP 74 H*(10)/Phi: at the
// source's own energies, and at every grid point inside the source's range.
TEST_F(DoseCoefficients, AmbientTablesAgreeWithThePublishedTables) {
  auto neutrons = ambient_source("icrp74_hstar10_neutron.txt.xz");
  const auto high = ambient_source("icrp74_hstar10_neutron_above_20MeV.txt.xz");
  const auto photons = ambient_source("icrp74_hstar10_photon.txt.xz");
  ASSERT_EQ(neutrons.size(), 47u);
  ASSERT_EQ(high.size(), 8u);
  ASSERT_EQ(photons.size(), 25u);
  // Up to 20 MeV the neutron grid has the source's energies.
  for (std::size_t i = 0; i < neutrons.size(); ++i) {
    EXPECT_NEAR(dd::ebinn[i], neutrons[i].first, 1e-12 * dd::ebinn[i]) << "neutron point " << i + 1;
    expect_rel(at("AMB74", kNeutron, neutrons[i].first), neutrons[i].second,
               "neutron point " + std::to_string(i + 1));
  }
  // Above it the high-energy rows, but the one whose energy the transcriptions dispute
  // (125 or 130 MeV), which the table leaves out.
  for (const auto& [e, v] : high) {
    if (std::fabs(e - 0.125) < 1e-9) continue;
    const bool on_grid = std::any_of(dd::ebinn.begin(), dd::ebinn.end(),
                                     [e = e](double g) { return std::fabs(g / e - 1) < 1e-12; });
    // Off the grid (175 and 201 MeV) the run interpolates between 0.15 and 0.2 GeV, or holds
    // the interpolation beyond 0.2 GeV: close, not equal.
    EXPECT_NEAR(at("AMB74", kNeutron, e), v, (on_grid ? 1e-12 : 0.02) * v) << e << " GeV";
  }
  neutrons.insert(neutrons.end(), high.begin(), high.end());
  neutrons.erase(std::remove_if(neutrons.begin(), neutrons.end(),
                                [](const auto& r) { return std::fabs(r.first - 0.125) < 1e-9; }),
                 neutrons.end());
  int inside = 0;
  for (std::size_t i = 0; i < dd::ebinn.size() && dd::ebinn[i] <= 0.201; ++i, ++inside)
    EXPECT_NEAR(dd::ambn[i], published_at(neutrons, dd::ebinn[i]), 1e-5 * dd::ambn[i])
        << "neutron point " << i + 1;
  EXPECT_EQ(inside, 53); // to 0.2 GeV
  // Photons: the grid has ten points a decade; it shares the decades with the source.
  inside = 0;
  for (std::size_t i = 0; i < dd::e74g.size(); ++i) {
    const double e = dd::e74g[i];
    if (e < 1e-5 * (1 - 1e-9) || e > 1e-2 * (1 + 1e-9)) continue;
    ++inside;
    EXPECT_NEAR(dd::ambg[i], published_at(photons, std::clamp(e, 1e-5, 1e-2)), 1e-5 * dd::ambg[i])
        << "photon point " << i + 1;
  }
  EXPECT_EQ(inside, 31);
  for (const auto& [e, v] : photons) {
    const bool decade = std::fabs(std::log10(e) - std::round(std::log10(e))) < 1e-9;
    // Between grid points the run's interpolation stays within 3 % of the source, except at
    // 15 keV: the coefficient rises 14-fold from 10 to 15 keV, more than two grid intervals
    // of a tenth of a decade can follow (0.656 against 0.83).
    const double tol = decade ? 1e-12 : std::fabs(e - 1.5e-5) < 1e-12 ? 0.25 : 0.03;
    EXPECT_NEAR(at("AMB74", kPhoton, e), v, tol * v) << "photon " << e << " GeV";
  }
}

// The log-log interpolation of the stored tables, found by a plain scan, at energies all over
// every grid: the index estimate and the bisection always find the bracketing interval.
TEST_F(DoseCoefficients, InterpolatesBetweenTheBracketingPoints) {
  struct Sweep {
    const char* set;
    int ip;
    const double* grid;
    const double* coef;
    int n;
  };
  const Sweep sweeps[] = {
      {"EAP74", kNeutron, dd::ebinn.data(), dd::ap74n.data(), 81},
      {"AMB74", kNeutron, dd::ebinn.data(), dd::ambn.data(), 81},
      {"ERT74", kProton, dd::e74p.data(), dd::rt74p.data(), 64},
      {"AMB74", kProton, dd::eambp.data(), dd::ambp.data(), 61},
      {"EWTMP", kPionMinus, dd::ebini.data(), dd::wtplj.data(), 71},
      {"ERTMP", kMuon, dd::ebinm.data(), dd::rtplm.data(), 71},
      {"AMBGS", kMuon, dd::eambm.data(), dd::h10mu.data(), 16},
      {"EWT74", kPhoton, dd::e74g.data(), dd::wt74g.data(), 81},
      {"ERT74", kElectron, dd::e74e.data(), dd::rt74e.data(), 41},
      {"AMB74", kPositron, dd::eambe.data(), dd::ambe.data(), 81},
      // Every other table of every family and set.
      {"ERT74", kNeutron, dd::ebinn.data(), dd::rt74n.data(), 81},
      {"EWT74", kNeutron, dd::ebinn.data(), dd::wt74n.data(), 81},
      {"EAPMP", kNeutron, dd::ebinn.data(), dd::appln.data(), 81},
      {"ERTMP", kNeutron, dd::ebinn.data(), dd::rtpln.data(), 81},
      {"EWTMP", kNeutron, dd::ebinn.data(), dd::wtpln.data(), 81},
      {"EAP74", kProton, dd::e74p.data(), dd::ap74p.data(), 64},
      {"EWT74", kProton, dd::e74p.data(), dd::wt74p.data(), 64},
      {"EAPMP", kProton, dd::eplp.data(), dd::applp.data(), 64},
      {"ERTMP", kProton, dd::eplp.data(), dd::rtplp.data(), 64},
      {"EWTMP", kProton, dd::eplp.data(), dd::wtplp.data(), 64},
      {"EAP74", kPionPlus, dd::ebini.data(), dd::ap74i.data(), 71},
      {"ERT74", kPionPlus, dd::ebini.data(), dd::rt74i.data(), 71},
      {"EWT74", kPionPlus, dd::ebini.data(), dd::wt74i.data(), 71},
      {"EAPMP", kPionPlus, dd::ebini.data(), dd::appli.data(), 71},
      {"ERTMP", kPionPlus, dd::ebini.data(), dd::rtpli.data(), 71},
      {"EWTMP", kPionPlus, dd::ebini.data(), dd::wtpli.data(), 71},
      {"AMB74", kPionPlus, dd::ebini.data(), dd::ambi.data(), 71},
      {"EAP74", kPionMinus, dd::ebini.data(), dd::ap74j.data(), 71},
      {"ERT74", kPionMinus, dd::ebini.data(), dd::rt74j.data(), 71},
      {"EWT74", kPionMinus, dd::ebini.data(), dd::wt74j.data(), 71},
      {"EAPMP", kPionMinus, dd::ebini.data(), dd::applj.data(), 71},
      {"ERTMP", kPionMinus, dd::ebini.data(), dd::rtplj.data(), 71},
      {"AMB74", kPionMinus, dd::ebini.data(), dd::ambj.data(), 71},
      {"EAPMP", kMuon, dd::ebinm.data(), dd::applm.data(), 71},
      {"EWTMP", kMuon, dd::ebinm.data(), dd::wtplm.data(), 71},
      {"AMB74", kMuon, dd::ebinm.data(), dd::ambm.data(), 71},
      {"EAP74", kPhoton, dd::e74g.data(), dd::ap74g.data(), 81},
      {"ERT74", kPhoton, dd::e74g.data(), dd::rt74g.data(), 81},
      {"AMB74", kPhoton, dd::e74g.data(), dd::ambg.data(), 81},
      {"EAP74", kElectron, dd::e74e.data(), dd::ap74e.data(), 41},
      {"EWT74", kPositron, dd::e74e.data(), dd::wt74e.data(), 41},
  };
  auto lg = [](double v) { return v > 0 ? std::log10(v) : -15.30103; };
  for (const Sweep& s : sweeps) {
    const double l0 = std::log10(s.grid[0]), l1 = std::log10(s.grid[s.n - 1]);
    for (int k = 0; k <= 3000; ++k) {
      const double x = l0 + (l1 - l0) * k / 3000.0;
      const double e = std::pow(10.0, x);
      const double xe = std::log10(e);
      int i = 0;
      while (i < s.n - 2 && xe > std::log10(s.grid[i + 1])) ++i;
      const double g0 = std::log10(s.grid[i]), g1 = std::log10(s.grid[i + 1]);
      const double y = lg(s.coef[i]) + (xe - g0) / (g1 - g0) * (lg(s.coef[i + 1]) - lg(s.coef[i]));
      const double want = xe >= l1 ? s.coef[s.n - 1] : std::pow(10.0, y);
      ASSERT_NEAR(at(s.set, s.ip, e), want, 1e-9 * want) << s.set << " " << s.ip << " " << e;
    }
  }
}

// The tables are built at the first call of a run, in a process whose floating-point traps are
// on: building them, and a lookup in every set, raises no invalid operation, division by zero
// or overflow (the GRS muon table, searched by bisection over all its points, once divided 0
// by 0 there and killed every run that scored a dose equivalent).
TEST_F(DoseCoefficients, BuildsItsTablesWithoutFloatingPointFaults) {
  std::feclearexcept(FE_ALL_EXCEPT);
  for (const char* set : {"EAP74", "ERT74", "EWT74", "EAPMP", "ERTMP", "EWTMP", "AMB74", "AMBGS"})
    for (int ip : {kNeutron, kProton, kPionPlus, kPionMinus, kMuon, kPhoton, kElectron})
      for (double e : {1e-13, 2.53e-11, 0.0035, 0.15, 7.5, 2e4}) {
        const double v = at(set, ip, e);
        EXPECT_TRUE(std::isfinite(v) && v >= 0) << set << " " << ip << " " << e;
      }
  EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
}

TEST_F(DoseCoefficients, ChoosesTheSetByParticleFamily) {
  // Muons take the MP sets, photons and electrons the 74 sets, whatever the estimator names.
  for (double e : {0.003, 0.7, 45.0}) {
    EXPECT_EQ(at("ERT74", kMuon, e), at("ERTMP", kMuon, e));
    EXPECT_EQ(at("ewt74", 11, e), at("EWTMP", kMuon, e));
    EXPECT_EQ(at("EAPMP", kPhoton, e), at("EAP74", kPhoton, e));
    EXPECT_EQ(at("ertmp", kPositron, e), at("ERT74", kElectron, e));
  }
  // No GRS data for photons and electrons.
  EXPECT_EQ(at("AMBGS", kPhoton, 1.0), 0.0);
  EXPECT_EQ(at("ambgs", kPositron, 1.0), 0.0);
  // Antiparticles and hyperons share the tables of their family.
  EXPECT_EQ(at("EAP74", 9, 0.3), at("EAP74", kNeutron, 0.3));
  EXPECT_EQ(at("EAP74", 17, 0.3), at("EAP74", kNeutron, 0.3));
  EXPECT_EQ(at("EAP74", 2, 0.3), at("EAP74", kProton, 0.3));
  EXPECT_EQ(at("ERT74", 15, 0.3), at("ERT74", kPionPlus, 0.3));
  EXPECT_EQ(at("ERT74", 21, 0.3), at("ERT74", kPionPlus, 0.3));
  EXPECT_EQ(at("ERT74", 16, 0.3), at("ERT74", kPionMinus, 0.3));
  EXPECT_EQ(at("AMBGS", 20, 0.3), at("AMBGS", kPionPlus, 0.3));
  // Particles without coefficients: PIZERO, NEUTRIE, KAONLONG, KAONSHRT, XSIZERO, 4-HELIUM, the
  // heavy ion, the optical photon, the ray, and codes beyond 40.
  for (int ip : {23, 5, 12, 19, 40, -6, -2, -1, 0, 41, 64})
    EXPECT_EQ(at("EAP74", ip, 0.1), 0.0) << ip;
  // The GRS bins: truncation towards zero puts 10^-11.05 GeV in bin 1; 10^-11.1 GeV and below
  // and 1e4 GeV and above give nothing.
  EXPECT_DOUBLE_EQ(at("AMBGS", kNeutron, std::pow(10.0, -11.05)), 7.62);
  EXPECT_EQ(at("AMBGS", kNeutron, 7e-12), 0.0);
  EXPECT_EQ(at("AMBGS", kNeutron, 1e4), 0.0);
  EXPECT_EQ(at("AMBGS", kNeutron, 3e5), 0.0);
}

TEST_F(DoseCoefficients, TakesMomentumOrKineticEnergy) {
  usrch.dequsb(7) = "ERT74";
  int llo = 0;
  EXPECT_EQ(deq99c(kNeutron, 0.0, llo), 0.0);
  // A momentum is turned into kinetic energy with the particle's mass.
  const double p = 0.5, m = paprop.am(kProton);
  EXPECT_NEAR(deq99c(kProton, p, llo), at("ERT74", kProton, std::sqrt(p * p + m * m) - m), 1e-9);
  // pla = -0.5 is 0.5 GeV of kinetic energy for every particle.
  EXPECT_EQ(deq99c(kPhoton, -0.5, llo), at("ERT74", kPhoton, 0.5));
  EXPECT_EQ(llo, 0) << "the ordinary form leaves llo alone";
}

TEST_F(DoseCoefficients, FindsTheSetOfEachEstimatorKind) {
  usxch.dequsx(1100) = "EAP74";
  usrch.dequsb(400) = "ERT74";
  ustch.dequtc(3) = "EWT74";
  usych.dequyl(1000) = "AMB74";
  const struct {
    int kind, index;
    const char* set;
  } kinds[] = {
      {1, 1100, "EAP74"}, {2, 400, "ERT74"}, {3, 3, "EWT74"}, {4, 3, "EWT74"}, {5, 1000, "AMB74"}};
  for (const auto& k : kinds) {
    scohlp.iscrng = k.kind;
    scohlp.jscrng = k.index;
    scohlp.lsczer = true;
    int llo = 0;
    const double v = deq99c(kNeutron, -0.05, llo);
    EXPECT_FALSE(scohlp.lsczer);
    scohlp.iscrng = 2;
    scohlp.jscrng = 7;
    EXPECT_EQ(v, at(k.set, kNeutron, 0.05)) << k.kind;
  }
  // Outside an estimator the factor is 1, whatever the particle.
  for (int kind : {0, 6, -1}) {
    scohlp.iscrng = kind;
    scohlp.lsczer = true;
    int llo = 0;
    EXPECT_EQ(deq99c(-6, -1.0, llo), 1.0);
    EXPECT_FALSE(scohlp.lsczer);
  }
}

TEST_F(DoseCoefficients, ReportsTheFirstUseOfEachSetOnce) {
  test::drain(11);
  at("EAP74", kNeutron, 1.0);
  at("eap74", kProton, 1.0);
  at("AMBGS", kNeutron, 1.0);
  at("AMBGS", kPhoton, 1.0); // no data: no use of the set
  at("EWTMP", kPhoton, 1.0); // taken as EWT74
  EXPECT_EQ(test::drain(11),
            " DEQ99C:  direct conversion of fluence to effective dose requested with\n"
            "            - ICRP radiation weighting factors Wr\n"
            "            - anterior-posterior irradiation\n"
            " DEQ99C:  direct conversion of fluence to ambient dose eq. requested with\n"
            "            - GRS conversion factors\n"
            " DEQ99C:  direct conversion of fluence to effective dose requested with\n"
            "            - ICRP radiation weighting factors Wr\n"
            "            - worst possible geometry for the irradiation\n");
  at("ERTMP", kMuon, 1.0);
  at("amb74", kMuon, 1.0);
  EXPECT_EQ(test::drain(11),
            " DEQ99C:  direct conversion of fluence to effective dose requested with\n"
            "            - Pelliccioni radiation weighting factors Wr\n"
            "            - rotational irradiation geometry\n"
            " DEQ99C:  direct conversion of fluence to ambient dose eq. requested with\n"
            "            - ICRP74 and Pelliccioni conversion factors\n");
}

TEST_F(DoseCoefficients, InvalidSetNamesStopTheRun) {
  // A valid beginning with an unknown ending gives 0 without a message.
  EXPECT_EQ(at("EAPXX", kNeutron, 1.0), 0.0);
  EXPECT_EQ(at("ambzz", kNeutron, 1.0), 0.0);
  EXPECT_EQ(test::drain(11), "");
  // Mixed case, another beginning or a blank name end the run, even for a particle without
  // coefficients.
  for (const char* name : {"Eap74", "eAP74", "XYZ74", "", "DOSE"}) {
    for (int ip : {kNeutron, 5}) {
      const test::Outcome o = test::run([&] { at(name, ip, 1.0); });
      ASSERT_TRUE(o.stopped) << name;
      EXPECT_NE(o.status, 0);
      const std::string lines = "\n *** Invalid fluence-to-dose conversion set" +
                                rt::FixedString<10>(name).str() + " ***\n *** Run stopped *** \n" +
                                test::abort_lines("DEQ99C", "INVALID CONV. COEFF.");
      EXPECT_EQ(test::drain(11), lines) << name;
      EXPECT_EQ(test::drain(15), lines) << name;
    }
  }
}

TEST_F(DoseCoefficients, AnswersCodedQueries) {
  scohlp.iscrng = 0; // the coded form does not look at the estimator
  const struct {
    int n, k;
    int llo;
    const char* set; // the set whose value it gives (nullptr: 0)
    int ip;
  } cases[] = {
      {1, kNeutron, 8, "EAP74", kNeutron},
      {7, 9, 8, "AMB74", kNeutron},
      {2, 11, 10, "ERTMP", kMuon},
      {6, kMuon, 10, "EWTMP", kMuon},
      {5, kPhoton, 7, "ERT74", kPhoton},
      {8, kPhoton, 7, nullptr, 0},
      {9, kElectron, 3, nullptr, 0},
      {8, 2, 1, "AMBGS", kProton},
      {3, 16, 14, "EWT74", kPionMinus},
      {9, kNeutron, 8, nullptr, 0},
      {8, kMuon, 10, "AMBGS", kMuon},
      {1, 23, 0, nullptr, 0},
      {1, 41, 0, nullptr, 0},
      {2, 9999, 0, nullptr, 0},
  };
  for (const auto& c : cases) {
    int llo = -1;
    scohlp.iscrng = 0;
    const double v = deq99c(-(c.n * 10000 + c.k), -0.2, llo);
    EXPECT_EQ(llo, c.llo) << c.n << " " << c.k;
    scohlp.iscrng = 2;
    EXPECT_EQ(v, c.set ? at(c.set, c.ip, 0.2) : 0.0) << c.n << " " << c.k;
  }
  deqsav = Deqsav{};
  test::drain(11);
  int llo = 0;
  deq99c(-(1 * 10000 + kNeutron), -0.2, llo);
  EXPECT_EQ(test::drain(11), "") << "no first-use message for coded queries";
}

} // namespace
} // namespace voran
