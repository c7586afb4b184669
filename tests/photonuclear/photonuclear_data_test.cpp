// The photoabsorption data of the nuclear data file against the ENDF/B-VIII.1 photonuclear
// evaluations they come from (the copy kept in the repository): the giant-dipole curves read
// back through the photonuclear cross section, the dissociation tables of the storage pool, and
// the electromagnetic dissociation of lead by lead that they give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "numerics/polynomials.hpp"
#include "particles/particles.hpp"
#include "photonuclear/em_dissociation.hpp"
#include "photonuclear/giant_dipole.hpp"
#include "photonuclear/photonuclear_xsec.hpp"
#include "photonuclear/pphcho.hpp"
#include "records/blnkcm.hpp"
#include "records/cmelds.hpp"
#include "records/gdrdcm.hpp"
#include "records/isotop.hpp"
#include "records/paprop.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "runtime/io.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

double endf_value(const std::string& f) {
  std::string s;
  for (char c : f)
    if (c != ' ') s += c;
  if (s.empty()) return 0.0;
  const auto i = s.find_last_of("+-");
  if (i != std::string::npos && i > 0 && s[i - 1] != 'e' && s[i - 1] != 'E') s.insert(i, "e");
  return std::stod(s);
}

// Photoabsorption of one evaluation: energies (MeV) and cross sections (mb), linear-linear.
struct Table {
  std::vector<double> e, s;
  // The value at x by the table's law; at a repeated energy the value above it.
  double at(double x) const {
    if (x < e.front() || x > e.back()) return 0.0;
    const auto it = std::upper_bound(e.begin(), e.end(), x);
    if (it == e.end()) return s.back();
    const std::size_t hi = static_cast<std::size_t>(it - e.begin()), lo = hi - 1;
    if (e[hi] == e[lo]) return s[hi];
    return s[lo] + (s[hi] - s[lo]) * (x - e[lo]) / (e[hi] - e[lo]);
  }
  // Integral over [a, b], mb MeV: linear between the table's points.
  double integral(double a, double b) const {
    std::vector<double> x{a};
    for (const double v : e)
      if (v > a && v < b) x.push_back(v);
    x.push_back(b);
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
      if (x[i + 1] > x[i]) sum += (x[i + 1] - x[i]) * at(0.5 * (x[i] + x[i + 1]));
    return sum;
  }
  double peak() const { return *std::max_element(s.begin(), s.end()); }
  // The value at an energy read back in single precision: clamped to the table's range.
  double near(double x) const { return at(std::clamp(x, e.front(), e.back())); }
};

// MF3/MT3 (all photonuclear channels) of one ENDF file, or MT5 when the file has no MT3.
Table parse_evaluation(std::FILE* p) {
  std::vector<std::string> mt3, mt5;
  char buf[256];
  while (p && std::fgets(buf, sizeof buf, p)) {
    const std::string s(buf);
    if (s.size() < 75 || s.substr(70, 2) != " 3") continue;
    if (s.substr(72, 3) == "  3") mt3.push_back(s.substr(0, 66));
    if (s.substr(72, 3) == "  5") mt5.push_back(s.substr(0, 66));
  }
  const std::vector<std::string>& l = mt3.empty() ? mt5 : mt3;
  Table t;
  if (l.size() < 3) return t;
  const int nr = static_cast<int>(endf_value(l[1].substr(44, 11)));
  const int np = static_cast<int>(endf_value(l[1].substr(55, 11)));
  std::vector<double> v;
  for (std::size_t i = 2 + (2 * nr + 5) / 6; i < l.size(); ++i)
    for (int k = 0; k < 6; ++k) v.push_back(endf_value(l[i].substr(11 * k, 11)));
  for (int i = 0; i < np; ++i) {
    t.e.push_back(1e-6 * v.at(2 * i));
    t.s.push_back(1e3 * v.at(2 * i + 1));
  }
  return t;
}

// The evaluations the tests compare with.  Reading a member decompresses the whole archive, so
// all of them are extracted in one pass, on the first request, and kept for the process.
constexpr const char* kMembers[] = {"g-082_Pb_208.endf", "g-026_Fe_056.endf", "g-008_O_016.endf"};

const Table& evaluation(const std::string& member) {
  static std::map<std::string, Table> cache;
  if (const auto it = cache.find(member); it != cache.end()) return it->second;
  const std::string dir = test::make_scratch_dir("voran_photonuclear_");
  if (dir.empty()) return cache[member];
  std::string cmd = std::string("tar -xJf '") + VORAN_SOURCE_DIR +
                    "/data/sources/endfb81/photonuclear-subset.tar.xz' -C '" + dir + "'";
  for (const char* m : kMembers) cmd += std::string(" 'photonuclear/") + m + "'";
  if (std::find(std::begin(kMembers), std::end(kMembers), member) == std::end(kMembers))
    cmd += " 'photonuclear/" + member + "'";
  if (std::system(cmd.c_str()) == 0) {
    for (const auto& f : std::filesystem::directory_iterator(std::string(dir) + "/photonuclear")) {
      std::FILE* p = std::fopen(f.path().c_str(), "r");
      cache[f.path().filename().string()] = parse_evaluation(p);
      if (p) std::fclose(p);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return cache[member];
}

class PhotonuclearData : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    test::load_nuclear_data();
    phnccm.wquade = phnccm.wgdrtt = phnccm.wgdelt = phnccm.wgamhg = 1.0;
  }
  void TearDown() override {
    reset_particle_tables();
    test::TempDirTest::TearDown();
  }
  static int slot(int a, int z) {
    for (int js = isotop.isondx(1, z); js <= isotop.isondx(2, z); ++js)
      if (isotop.isomnm(js) == a) return js;
    return 0;
  }
  Saved<Qvzmat> mat_{qvzmat};
  Saved<Qvzcmp> cmp_{qvzcmp};
  Saved<Phnccm> phn_{phnccm};
  Saved<Cmelds> eld_{cmelds};
  Saved<Gdrdcm> gdr_{gdrdcm};
};

// The nuclides and how closely the 0.2 MeV grid of the curve follows the evaluation between
// its grid points (fraction of the peak): lead and iron vary smoothly over their 0.5 MeV
// steps; oxygen-16 has structure 0.25 MeV wide, which no 0.2 MeV grid can carry (there only
// the bracket of the neighbouring grid values is checked).
struct Nuclide {
  int a, z;
  const char* member;
  double between;
};
constexpr Nuclide kNuclides[] = {{208, 82, "g-082_Pb_208.endf", 0.01},
                                 {56, 26, "g-026_Fe_056.endf", 0.01},
                                 {16, 8, "g-008_O_016.endf", 0.0}};

// Below 60 MeV the photonuclear cross section is the quasi-deuteron part plus the giant dipole:
// with a tabulated curve this is the evaluation's photoabsorption by its own linear law at every
// point of the curve's 0.2 MeV grid, at the evaluation's own points where they lie on that grid,
// within the evaluation's range over the grid interval where they lie between (and within the
// nuclide's tolerance), and its integral over the giant-dipole region to 0.5 %.
TEST_F(PhotonuclearData, PhotoabsorptionIsTheEvaluation) {
  EXPECT_TRUE(gdrdcm.ltgdrt);
  for (const Nuclide& n : kNuclides) {
    SCOPED_TRACE(n.member);
    const Table& ev = evaluation(n.member);
    ASSERT_GT(ev.e.size(), 10u);
    const int js = slot(n.a, n.z);
    ASSERT_GT(js, 0);
    const int np = gdrdcm.ngdrpn(js);
    ASSERT_GE(np, 2);
    const double e0 = gdrdcm.egdrth(js), emax = e0 + 0.2 * (np - 1);
    // The curve begins on a point of the evaluation and runs to its end.
    EXPECT_NE(std::find(ev.e.begin(), ev.e.end(), e0), ev.e.end());
    EXPECT_LE(emax, ev.e.back() + 1e-9);
    EXPECT_GT(emax, ev.e.back() - 0.2);
    const auto absorption = [&](double e) {
      xtgnuc(0.001 * e, n.a, n.z);
      EXPECT_EQ(gdrdcm.igdrmt, js) << e;
      return phnccm.squade + phnccm.sgdrtt;
    };
    const double peak = ev.peak(), top = std::min(emax, 60.0);
    for (int k = 0; e0 + 0.2 * k < top; ++k) {
      const double e = e0 + 0.2 * k;
      EXPECT_NEAR(absorption(e), ev.at(e), 1e-6 * peak) << e;
    }
    int on_grid = 0, between = 0;
    for (const double e : ev.e) {
      if (e < e0 || e >= top) continue;
      const double x = (e - e0) / 0.2;
      const double want = ev.at(e), got = absorption(e);
      if (std::fabs(x - std::round(x)) < 1e-6) {
        EXPECT_NEAR(got, want, 1e-6 * peak) << e;
        ++on_grid;
        continue;
      }
      ++between;
      const double g0 = e0 + 0.2 * std::floor(x), g1 = g0 + 0.2;
      double lo = std::min(ev.at(g0), ev.at(g1)), hi = std::max(ev.at(g0), ev.at(g1));
      for (const double v : ev.e)
        if (v > g0 && v < g1) {
          lo = std::min(lo, ev.at(v));
          hi = std::max(hi, ev.at(v));
        }
      EXPECT_GE(got, lo - 1e-6 * peak) << e;
      EXPECT_LE(got, hi + 1e-6 * peak) << e;
      if (n.between > 0) { EXPECT_NEAR(got, want, n.between * peak) << e; }
    }
    EXPECT_GT(on_grid, 5);
    EXPECT_GT(between + on_grid, 20);
    // Giant-dipole region: from the curve's start to 40 MeV.
    const double hi = 40.0;
    const int steps = static_cast<int>(std::lround((hi - e0) / 0.002));
    const double h = (hi - e0) / steps;
    double sum = 0.5 * (absorption(e0) + absorption(hi));
    for (int k = 1; k < steps; ++k) sum += absorption(e0 + k * h);
    EXPECT_NEAR(sum * h / ev.integral(e0, hi), 1.0, 0.005);
    // Outside the curve no giant-dipole part is taken from elsewhere.
    EXPECT_EQ(gdrtot(emax, n.a, n.z), 0.0);
    EXPECT_EQ(gdrdcm.igdrmt, js + 100000);
  }
  // A nucleus without an evaluation keeps its Lorentzians: lead-204.
  const int j204 = slot(204, 82);
  ASSERT_GT(j204, 0);
  EXPECT_LT(std::abs(gdrdcm.ngdrpn(j204)), 2);
  gdrtot(13.5, 204, 82);
  EXPECT_LE(gdrdcm.igdrmt, 0);
}

// The dissociation table of each nuclide: joined Bezier segments from the evaluation's start
// (or the nucleus's emission threshold) to its end, each with a valid envelope of sigma/omega,
// holding the evaluation's integral to 0.5 %.
TEST_F(PhotonuclearData, DissociationTablesFollowTheEvaluation) {
  for (const Nuclide& n : kNuclides) {
    SCOPED_TRACE(n.member);
    const Table& ev = evaluation(n.member);
    const int col = isotop.is2zwa(slot(n.a, n.z));
    const int nb = isotop.ngxbzr(n.a, col);
    ASSERT_GE(nb, 1);
    ASSERT_LE(nb, 49); // room for the closing interval of the pair tables
    long k = isotop.kgxbzr(n.a, col) + 1;
    const double first = blnkcm.fget(k);
    EXPECT_GE(first, 0.001 * ev.e.front() * (1 - 1e-6));
    double lo = first, sum = 0.0, prev = -1.0;
    for (int b = 1; b <= nb; ++b) {
      double p[5];
      for (int v = 0; v < 5; ++v) p[v] = blnkcm.fget(k + 1 + v);
      const double hi = blnkcm.fget(k + 6);
      k += 6;
      ASSERT_GT(hi, lo) << b;
      // The end values are the evaluation at the joints, so the segments join.
      EXPECT_NEAR(p[0], ev.near(1000 * lo), 1e-5 * ev.peak()) << b;
      EXPECT_NEAR(p[3], ev.near(1000 * hi), 1e-5 * ev.peak()) << b;
      if (prev >= 0) { EXPECT_EQ(p[0], prev) << b; }
      prev = p[3];
      for (int v = 0; v < 4; ++v) EXPECT_GE(p[v], 0.0);
      for (int i = 0; i <= 20; ++i) {
        const double x = i / 20.0, w = lo + x * (hi - lo);
        EXPECT_LE(fbezie(x, p) / w, p[4]) << b << " " << x;
      }
      sum += (hi - lo) * (p[0] + p[1] + p[2] + p[3]) / 4.0;
      lo = hi;
    }
    EXPECT_NEAR(lo, 0.001 * ev.e.back(), 1e-6 * lo);
    EXPECT_NEAR(1000 * sum / ev.integral(1000 * first, ev.e.back()), 1.0, 0.005);
  }
}

// A lead-208 ion with gamma 4 in lead-208: the two nuclei break each other up alike, and each
// direction is the equivalent photons of the other, 2 alpha Z^2/pi ln(wmax/w)/w times the
// normalisation of the spectrum, folded with the evaluated photoabsorption (wmax lies inside
// the table here, so no closing interval enters).  Natural lead dissociates too.
TEST_F(PhotonuclearData, LeadIonsDissociateInLead) {
  constexpr int kPb208 = 20, kLead = 17;
  const int js = slot(208, 82);
  qvzmat.ztar(kPb208) = 82;
  qvzmat.amss(kPb208) = 208;
  qvzmat.mssnum(kPb208) = 208;
  qvzmat.msindx(kPb208) = js;
  qvzmat.rho(kPb208) = 11.35;
  qvzmat.icomp(kPb208) = 0;
  qvzmat.ztar(kLead) = 82;
  qvzmat.mssnum(kLead) = 0;
  qvzmat.rho(kLead) = 11.35;
  qvzmat.icomp(kLead) = 0;
  paprop.ichrge(-2) = 82;
  paprop.ibarch(-2) = 208;
  paprop.am(-2) = isotop.amnsti(js);
  cmelds.leldss = cmelds.lpelds = cmelds.ltelds = true;
  cmelds.refeld.valid = false;
  const double m = paprop.am(-2), gamma = 4.0, p = m * std::sqrt(gamma * gamma - 1.0);
  double sg = 0.0;
  const double per_atom = xeldis(-2, p, kPb208, sg);
  ASSERT_GT(per_atom, 0.0);
  EXPECT_NEAR(cmelds.xselds(0, 1), cmelds.xselds(1, 0), 1e-9 * cmelds.xselds(0, 1));
  const Table& ev = evaluation("g-082_Pb_208.endf");
  const double wmin = cmelds.omedmn(1), wmax = cmelds.omedmx(0);
  ASSERT_LT(wmax, 0.001 * ev.e.back());
  ASSERT_LT(wmin, wmax);
  // Midpoint rule in ln(w).
  const int steps = 20000;
  const double du = std::log(wmax / wmin) / steps;
  double sum = 0.0;
  for (int i = 0; i < steps; ++i) {
    const double w = wmin * std::exp((i + 0.5) * du);
    sum += ev.at(1000 * w) * std::log(wmax / w) * du;
  }
  const double want = 2.0 / 137.035999 * 82 * 82 / std::numbers::pi * cmelds.crreld * sum;
  EXPECT_NEAR(cmelds.xselds(0, 1) / cmelds.anelds(1) / want, 1.0, 0.005);
  EXPECT_NEAR(per_atom, 2.0 * want, 0.01 * want);
  // Natural lead: the isotopes with an evaluation break up, lead-204 (none) does not.
  cmelds.refeld.valid = false;
  double sgn = 0.0;
  EXPECT_GT(xeldis(-2, p, kLead, sgn), 0.0);
  bool pb204 = false;
  for (int i = 1; i <= cmelds.ntelds; ++i)
    if (cmelds.iaelds(i) == 204) {
      pb204 = true;
      EXPECT_EQ(cmelds.xselds(i, 0), 0.0);
    } else {
      EXPECT_GT(cmelds.xselds(i, 0), 0.0) << cmelds.iaelds(i);
    }
  EXPECT_TRUE(pb204);
}

// The listing names each nucleus's giant-dipole source: natural lead takes the evaluated curves
// of lead-206, -207 and -208 over their ranges and the built-in parametrisation for lead-204;
// with the older data selected every isotope takes the built-in one; the deuteron of natural
// hydrogen has its own photodisintegration and the proton no giant dipole.
TEST_F(PhotonuclearData, ListingNamesTheGiantDipoleSource) {
  constexpr int kLead = 17, kHydrogen = 3;
  for (const int m : {kLead, kHydrogen}) {
    qvzmat.mssnum(m) = 0;
    qvzmat.icomp(m) = 0;
    qvzmat.rho(m) = 1.0;
    qvzmat.amss(m) = m == kLead ? 207.2 : 1.008;
    qvzmat.ztar(m) = m == kLead ? 82 : 1;
  }
  const auto listing = [](int m) {
    const std::string name = "listing.txt";
    rt::close_unit(31);
    rt::open_unit(31, {.file = name, .status = rt::Status::Replace});
    list_giant_dipole_sources(m, 31);
    rt::close_unit(31);
    return slurp(name);
  };
  std::string want;
  for (const int a : {204, 206, 207, 208}) {
    const int js = slot(a, 82);
    char line[160];
    if (a == 204)
      std::snprintf(line, sizeof line,
                    "      Giant dipole of Z =  82, A = %d: built-in systematics\n", a);
    else
      std::snprintf(line, sizeof line,
                    "      Giant dipole of Z =  82, A = %d: tabulated photoabsorption curve from "
                    "the nuclear data, %8.3f to %8.3f MeV\n",
                    a, gdrdcm.egdrth(js), gdrdcm.egdrth(js) + 0.2 * (gdrdcm.ngdrpn(js) - 1));
    want += line;
  }
  EXPECT_EQ(listing(kLead), want);
  EXPECT_EQ(listing(kHydrogen), "      Giant dipole of Z =   1, A =   2: none, built-in "
                                "photodisintegration of the deuteron\n");
  gdrdcm.lgdrld = true;
  const std::string old = listing(kLead);
  for (const int a : {204, 206, 207, 208})
    EXPECT_NE(old.find("A = " + std::to_string(a) + ": built-in systematics (older data)"),
              std::string::npos)
        << old;
}

} // namespace
} // namespace voran
