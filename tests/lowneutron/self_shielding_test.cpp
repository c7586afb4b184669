// The background cross sections of a mixture's resonant nuclides and the interpolation of the
// Bondarenko factors in ln(sigma0); the self-shielded copies START makes of the installed
// library's media (build data directory), each copy's groups against the dilute ones and the
// installed factors.  A material of W-183 alone has no background cross section besides itself,
// so the factors of the smallest sigma0 apply in each of its groups; natural tungsten, where a
// single isotope has factors in a group, has the background of the rest of the element there;
// Nb-93 diluted by hydrogen has the hydrogen's total as its background.
#include "lowneutron/self_shielding.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "lowneutron/group_services.hpp"
#include "lowneutron/lowneutron_fixture.hpp"
#include "lowneutron/xsread.hpp"
#include "numerics/environment.hpp"
#include "numerics/sha256.hpp"
#include "records/blnkcm.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "records/qvzmat.hpp"

namespace voran {
namespace {

const std::vector<double> kGrid = {1e10, 100, 1};

// The factor of a table of kGrid written out by hand: linear in ln(sigma0) between the points.
double by_hand(const std::vector<double>& f, double s0) {
  if (s0 >= 1e10) return f[0];
  if (s0 <= 1) return f[2];
  if (s0 >= 100) return f[0] + (f[1] - f[0]) * std::log(s0 / 1e10) / std::log(100 / 1e10);
  return f[1] + (f[2] - f[1]) * std::log(s0 / 100) / std::log(1 / 100.0);
}

TEST(SelfShielding, FactorInterpolatesInLogSigma0AndKeepsItsEnds) {
  const std::vector<double> f = {1.0, 0.5, 0.2};
  for (double s0 : {1e12, 1e10, 3e7, 100.0, 20.0, 1.0, 0.01})
    EXPECT_NEAR(shield_factor(kGrid, f, s0), by_hand(f, s0), 1e-12) << s0;
  // A table of another length than the grid is no table: infinite dilution.
  EXPECT_EQ(shield_factor(kGrid, {0.5, 0.5}, 10), 1);
}

// Two resonant nuclides A and B and a background: the fixed point of
// sigma0_A = (N_B sigma_B f_B(sigma0_B) + bg) / N_A, sigma0_B = (N_A sigma_A f_A(sigma0_A) + bg) /
// N_B, found by bisection on sigma0_A.
struct Mixture {
  double na, nb, sa, sb, bg;
  std::vector<double> fa, fb;
};

TEST(SelfShielding, Sigma0IterationFindsTheMixturesFixedPoint) {
  const std::vector<Mixture> cases = {
      // B unshielded: sigma0_A = N_B sigma_B / N_A = 20 b at once.
      {0.01, 0.02, 50, 10, 0, {1, 0.5, 0.2}, {1, 1, 1}},
      // both shielded, no background
      {0.01, 0.02, 50, 10, 0, {1, 0.5, 0.2}, {1, 0.8, 0.6}},
      // a dilute trace of A in a background (1 % of A in water: sigma0_A of thousands of barns)
      {0.0003, 0.0001, 20, 5, 0.1, {1, 0.7, 0.3}, {1, 0.9, 0.8}},
      // a dense absorber: sigma0 below the table's last point takes the last factor
      {0.05, 1e-4, 500, 10, 0, {1, 0.3, 0.1}, {1, 0.9, 0.5}},
  };
  for (const Mixture& m : cases) {
    auto sb_of = [&](double s0a) { return (m.na * m.sa * by_hand(m.fa, s0a) + m.bg) / m.nb; };
    auto residual = [&](double s0a) {
      return s0a - (m.nb * m.sb * by_hand(m.fb, sb_of(s0a)) + m.bg) / m.na;
    };
    double lo = 1e-6, hi = 1e12;
    for (int i = 0; i < 200; ++i) {
      const double mid = std::sqrt(lo * hi);
      (residual(mid) > 0 ? hi : lo) = mid;
    }
    const double want_a = std::sqrt(lo * hi), want_b = sb_of(want_a);
    const std::vector<double> dens = {m.na, m.nb}, sig = {m.sa, m.sb};
    const std::vector<const std::vector<double>*> ft = {&m.fa, &m.fb};
    std::vector<double> s0(2, 0.0);
    const int it = sigma0_iteration(kGrid, dens, sig, ft, m.bg, s0);
    ASSERT_GT(it, 0);
    EXPECT_NEAR(s0[0] / want_a, 1, 1e-5) << m.na << " " << m.nb;
    EXPECT_NEAR(s0[1] / want_b, 1, 1e-5) << m.na << " " << m.nb;
  }
}

TEST(SelfShielding, Sigma0IterationThatDoesNotSettleSaysSo) {
  const std::vector<double> fa = {1, 0.5, 0.2}, fb = {1, 0.8, 0.6};
  const std::vector<double> dens = {0.01, 0.02}, sig = {50, 10};
  const std::vector<const std::vector<double>*> ft = {&fa, &fb};
  std::vector<double> s0(2, 0.0);
  EXPECT_EQ(sigma0_iteration(kGrid, dens, sig, ft, 0, s0, 1), -1);
  EXPECT_GT(sigma0_iteration(kGrid, dens, sig, ft, 0, s0), 1);
}

namespace fs = std::filesystem;

// What the installed factor file gives of one nuclide in one group.
struct FileGroup {
  double dil[6] = {};
  std::map<std::string, std::vector<double>> f;
  int gam_first = 0;
  std::vector<double> gam;
  double k_el = 0, k_ab = 0; // the total of the partial kermas (the first of the 19)
  std::map<std::pair<int, int>, double> res;
};
struct FileData {
  std::vector<double> grid;
  std::map<std::string, std::map<int, FileGroup>> nuclides;
  std::map<std::string, std::vector<std::pair<std::string, double>>> media;
};

FileData read_factors(const std::string& path) {
  FileData d;
  std::ifstream in(path);
  std::string line, nuc;
  FileGroup* g = nullptr;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string key;
    if (!(w >> key) || key[0] == '#') continue;
    if (key == "sigma0") {
      int n = 0;
      w >> n;
      d.grid.resize(static_cast<std::size_t>(n));
      for (double& v : d.grid) w >> v;
    } else if (key == "medium") {
      std::string name;
      int z = 0, a = 0, n = 0;
      w >> name >> z >> a >> n;
      auto& parts = d.media[name + " " + std::to_string(z) + " " + std::to_string(a)];
      for (int k = 0; k < n; ++k) {
        std::string nn;
        double s = 0;
        w >> nn >> s;
        parts.emplace_back(nn, s);
      }
    } else if (key == "nuclide") {
      w >> nuc;
      g = nullptr;
    } else if (key == "g") {
      int grp = 0;
      w >> grp;
      g = &d.nuclides[nuc][grp];
      for (double& v : g->dil) w >> v;
    } else if (g && key == "f") {
      std::string c;
      w >> c;
      auto& v = g->f[c];
      v.resize(d.grid.size());
      for (double& x : v) w >> x;
    } else if (g && key == "p") {
      int n = 0;
      w >> g->gam_first >> n;
      g->gam.resize(static_cast<std::size_t>(n));
      for (double& x : g->gam) w >> x;
    } else if (g && key == "k") {
      std::string c;
      w >> c;
      (c == "el" ? g->k_el : g->k_ab) = [&] {
        double v = 0;
        w >> v;
        return v;
      }();
    } else if (g && key == "x") {
      int n = 0;
      w >> n;
      for (int i = 0; i < n; ++i) {
        int a = 0, z = 0;
        double s = 0;
        w >> a >> z >> s;
        g->res[{a, z}] = s;
      }
    }
  }
  return d;
}

// The installed library, its factor file and the file's digest, linked into the case's folder.
void link_installed_factors() {
  const fs::path data{std::string(default_install_dir())};
  for (const char* f : {"neuxsc.bin", "selfshield.dat", "selfshield.sha256"})
    fs::create_symlink(data / f, f);
}

constexpr int kW183 = 3, kMix = 4, kNbInMix = 5, kHInMix = 6, kTungsten = 7;

class ShieldedCopies : public test::LowNeutronTest {
protected:
  void SetUp() override {
    LowNeutronTest::SetUp();
    link_installed_factors();
    file = read_factors("selfshield.dat");
    // Regions 3-5: W-183 alone, Nb-93 with hydrogen (a compound whose first slot is the
    // niobium), natural tungsten.
    qvzmat.nregs = 5;
    qvzmat.nmat = kTungsten;
    for (int r = 1; r <= 5; ++r) {
      const int m = r <= 2 ? r : r == 3 ? kW183 : r == 4 ? kMix : kTungsten;
      qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = m;
    }
    chqvzm.matnam(kW183) = "W183";
    chqvzm.matnam(kMix) = "WHMIX";
    chqvzm.matnam(kNbInMix) = "NB93";
    chqvzm.matnam(kHInMix) = "HYDROG";
    chqvzm.matnam(kTungsten) = "TUNGSTEN";
    lowneu.iclmed = 0;
    jw = request(kW183, "W-183", 74, 183, 296);
    jnb = request(kNbInMix, "NB-93", 41, 93, 296);
    jh = request(kHInMix, "HYDROG-1", 1, 31, 296);
    jnat = request(kTungsten, "TUNGSTEN", 74, -2, 296);
    outer_media();
    lowneu.atolow(jw) = 0.0632;
    lowneu.atolow(jnat) = 0.0632;
    qvzmat.icomp(kMix) = 1;
    qvzcmp.icompl(kMix) = 2;
    lowneu.lcompn(kMix) = true;
    qvzcmp.matnum(1) = kNbInMix;
    qvzcmp.matnum(2) = kHInMix;
    qvzcmp.aocmbc(1) = kNnb;
    qvzcmp.aocmbc(2) = kNh;
    xsread(9);
    if (shield_at_setup) shield();
  }
  static void shield() {
    bool used[kTungsten + 1];
    std::fill(std::begin(used), std::end(used), true);
    self_shield(neutron_library_path(), used);
  }
  bool shield_at_setup = true;

  static double sigt(int j, int g) { return blnkcm.fget(lownpt.jxffst(j) + lownpt.jxstlc(j) + g); }
  static double pnabs(int j, int g) { return blnkcm.fget(lownpt.jxffst(j) + lownpt.jnvctg(j) + g); }
  static double gamgen(int j, int g) {
    return blnkcm.fget(lownpt.jxffst(j) + lownpt.jgvctg(j) + g);
  }
  static double n2g(int j, int g, int gg) {
    return blnkcm.fget(lownpt.jxffst(j) + lownpt.jtpn2g(j) +
                       static_cast<long>(g - 1) * lownpt.ngrpg + gg);
  }
  static double partial(int j, int g, int k) {
    const long n = lowneu.imd2nr(j);
    return blnkcm.fget(lowneu.ipxbgn + ((n - 1) * lowneu.nmgp + g - 1) * lowneu.npxsec + k);
  }
  static double kerma(int j, int g) {
    return blnkcm.fget(lowneu.ikrbgn + static_cast<long>(lowneu.imd2nr(j) - 1) * lowneu.nmgp + g);
  }
  // The in-group entry of the transfer row.
  static double self_scatter(int j, int g) {
    const int start = blnkcm.iget(lownpt.jsdwv(j) + g);
    return blnkcm.fget(lownpt.jxffst(j) + lownpt.jpdwpm(j) + start + lownpt.nupsc + 1);
  }
  // Absorption (no neutron out, fission apart), barn.
  static double absorption(int j, int g) {
    return (partial(j, g, 1) - partial(j, g, 2) - partial(j, g, 3)) * sigt(j, g);
  }
  // The cross sections of the residual nuclei (A, Z) of group g, barn.
  static std::map<std::pair<int, int>, double> residues(int j, int g) {
    std::map<std::pair<int, int>, double> out;
    const long kr = lowneu.klnrnc(j);
    if (kr <= 0) return out;
    auto word = [&](long w) { return blnkcm.iget(kr + w); };
    const int ns = word(2);
    const long g0 = 2 + 2L * ns, nmgp = lowneu.nmgp;
    const long from = g0 + nmgp + (g > 1 ? word(g0 + g - 1) : 0) + 1, to = g0 + nmgp + word(g0 + g);
    double base = (partial(j, g, 1) - partial(j, g, 3)) * sigt(j, g);
    double prev = 0;
    for (long w = from; w + 1 <= to; w += 2) {
      const int sp = word(w);
      if (sp == -1 && w == from) base *= blnkcm.fget(kr + w + 1); // the group's weight entry
      if (sp <= 0) continue;
      const double v = blnkcm.fget(kr + w + 1);
      out[{word(2 + 2 * sp - 1), word(2 + 2 * sp)}] += (v - prev) * base;
      prev = v;
    }
    return out;
  }

  static constexpr double kNnb = 0.002, kNh = 0.06; // atoms/(barn cm) in the compound
  FileData file;
  int jw = 0, jnb = 0, jh = 0, jnat = 0;
};

// Every copy is tied to its material or compound slot, and each of its groups is a closed set
// of probabilities: the transfer row sums to 1 (the scattering production, sigst = pnabs sigt,
// is its cross section), the partials lie in [0, 1], and where the dilute group makes no extra
// neutrons (non-absorption at most 1) the shielded one does not either.
TEST_F(ShieldedCopies, EveryCopyIsTiedAndEachRowSumsToItsCrossSection) {
  const struct {
    const char* what;
    int copy, orig;
  } cases[] = {{"W-183 alone", lowneu.jshmat(kW183), jw},
               {"Nb-93 in the compound's first slot", lowneu.jshcmp(1), jnb},
               {"natural tungsten", lowneu.jshmat(kTungsten), jnat}};
  EXPECT_EQ(lowneu.jshcmp(2), 0) << "hydrogen has no resonances to shield";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GT(c.copy, 0);
    ASSERT_NE(c.copy, c.orig);
    int changed = 0;
    for (int g = 1; g <= lowneu.nmgp; ++g) {
      SCOPED_TRACE(g);
      const double st = sigt(c.copy, g), pa = pnabs(c.copy, g);
      changed += st != sigt(c.orig, g);
      ASSERT_GT(st, 0);
      if (pnabs(c.orig, g) <= 1) EXPECT_LE(pa, 1 + 1e-5);
      EXPECT_NEAR(blnkcm.fget(lownpt.jxffst(c.copy) + lownpt.jxsslc(c.copy) + g), pa * st,
                  1e-5 * st);
      const int len = blnkcm.iget(lownpt.jndwg(c.copy) + g);
      const int start = blnkcm.iget(lownpt.jsdwv(c.copy) + g);
      double sum = 0;
      for (int t = 1; t <= len; ++t) {
        const double r = blnkcm.fget(lownpt.jxffst(c.copy) + lownpt.jpdwpm(c.copy) + start + t);
        EXPECT_GE(r, 0);
        sum += r;
      }
      EXPECT_NEAR(sum, 1, 1e-5);
      for (int k = 1; k <= 6; ++k) {
        EXPECT_GE(partial(c.copy, g, k), 0);
        EXPECT_LE(partial(c.copy, g, k), 1 + 1e-6);
      }
    }
    EXPECT_GT(changed, 10);
  }
}

// W-183 alone takes, in every group with factors, those of the smallest sigma0: its total is
// the current-weighted one, its absorption, photons, kerma and residues are the dilute ones with
// each class's share times that class's factor (elastic and absorption as the file lists them,
// the rest by the inelastic factor).
TEST_F(ShieldedCopies, AloneTheGroupsAreTheDiluteOnesTimesTheFactors) {
  const int j = lowneu.jshmat(kW183), o = jw;
  ASSERT_GT(j, 0);
  const auto& groups = file.nuclides.at("W-183");
  ASSERT_GT(groups.size(), 20u);
  int kerma_seen = 0, photons_seen = 0, residues_seen = 0, current = 0;
  for (const auto& [g, fg] : groups) {
    SCOPED_TRACE(g);
    auto F = [&](const char* c) { return fg.f.count(c) ? fg.f.at(c).back() : 1.0; };
    const double st = sigt(o, g), sj = sigt(j, g);
    // The current-weighted total, unless the self-scattering entry that takes its difference to
    // the flux-weighted one ran out (then the total stays above it).
    const double self = self_scatter(j, g);
    if (self > 1e-6)
      EXPECT_NEAR(sj, st + (F("c") - 1) * fg.dil[5], 1e-4 * st);
    else
      EXPECT_GT(sj, st + (F("c") - 1) * fg.dil[5]);
    current += self > 1e-6 && F("c") < F("t") - 0.01;
    EXPECT_NEAR(absorption(j, g), F("ab") * absorption(o, g), 1e-4 * st);
    // Kerma (barn GeV).
    const double kd = kerma(o, g) * st, kj = kerma(j, g) * sj;
    const double rest = kd - fg.k_el - fg.k_ab;
    const double want = F("el") * fg.k_el + F("ab") * fg.k_ab + F("in") * rest;
    EXPECT_NEAR(kj, want, 1e-4 * std::fabs(kd) + 1e-30);
    kerma_seen += std::fabs((F("el") - F("ab")) * (fg.k_ab - fg.k_el)) > 1e-2 * kd;
    // Photons (barn per gamma group).
    double pd_sum = 0;
    for (int gg = 1; gg <= lownpt.ngrpg; ++gg) pd_sum += gamgen(o, g) * st * n2g(o, g, gg);
    for (int gg = 1; gg <= lownpt.ngrpg; ++gg) {
      const double pd = gamgen(o, g) * st * n2g(o, g, gg);
      const int k = gg - fg.gam_first;
      const double ab = k >= 0 && k < static_cast<int>(fg.gam.size()) ? fg.gam[k] : 0;
      const double want_p = F("ab") * ab + F("in") * std::max(pd - ab, 0.0);
      EXPECT_NEAR(gamgen(j, g) * sj * n2g(j, g, gg), want_p, 1e-4 * pd_sum + 1e-30) << gg;
      photons_seen += ab > 1e-3 * pd_sum && std::fabs(F("ab") - F("el")) > 0.05;
    }
    // Residual nuclei of the absorption class.
    const auto rd = residues(o, g), rj = residues(j, g);
    for (const auto& [an, s] : fg.res) {
      const double d = rd.count(an) ? rd.at(an) : 0;
      const double got = rj.count(an) ? rj.at(an) : 0;
      EXPECT_NEAR(got, d + (F("ab") - 1) * s, 1e-4 * st) << an.first << " " << an.second;
      residues_seen += s > 1e-3 * st && std::fabs(F("ab") - F("t")) > 0.05;
    }
  }
  // The groups that tell the classes' factors apart are there.
  EXPECT_GT(kerma_seen, 3);
  EXPECT_GT(photons_seen, 3);
  EXPECT_GT(residues_seen, 3);
  EXPECT_GT(current, 3);
}

// Natural tungsten, in the groups where one isotope alone has factors: its background is the
// rest of the element, sigma0 = (sigma_t - s sigma_k) / s with s its share, and the copy's total
// moves by s (f_c(sigma0) - 1) sigma_k.
TEST_F(ShieldedCopies, AnIsotopesBackgroundIsTheRestOfItsElement) {
  const int j = lowneu.jshmat(kTungsten), o = jnat;
  ASSERT_GT(j, 0);
  const auto& shares = file.media.at("TUNGSTEN 74 -2");
  int seen = 0;
  for (int g = 1; g <= lowneu.nmgp; ++g) {
    const FileGroup* only = nullptr;
    double s = 0;
    int n = 0;
    for (const auto& [nuc, share] : shares) {
      auto it = file.nuclides.find(nuc);
      if (it == file.nuclides.end() || !it->second.count(g)) continue;
      ++n;
      only = &it->second.at(g);
      s = share;
    }
    if (n != 1) continue;
    SCOPED_TRACE(g);
    const double st = sigt(o, g);
    const double s0 = (st - s * only->dil[5]) / s;
    const double fc = shield_factor(file.grid, only->f.at("c"), s0);
    const double want = st + s * (fc - 1) * only->dil[5];
    if (self_scatter(j, g) > 1e-6)
      EXPECT_NEAR(sigt(j, g), want, 1e-4 * st);
    else
      EXPECT_GT(sigt(j, g), want);
    seen += self_scatter(j, g) > 1e-6 &&
            std::fabs(shield_factor(file.grid, only->f.at("c"), s0 * (1 - s)) - fc) > 1e-3;
  }
  EXPECT_GT(seen, 3);
}

// Nb-93 in hydrogen: its sigma0 is the hydrogen's macroscopic total per niobium atom, as the
// listing's material line says at 1 MeV and at 1 keV.
TEST_F(ShieldedCopies, TheListingNamesTheBackgroundAtItsEnergies) {
  const std::string note = self_shield_note(kMix);
  auto at = [&](double e) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3g", kNh * sigt(jh, igsttn_library(e)) / kNnb);
    return std::string(b) + " b";
  };
  EXPECT_NE(note.find("NB-93 (" + at(1e-3) + " at 1 MeV, " + at(1e-6) + " at 1 keV)"),
            std::string::npos)
      << note;
  // Alone it has no background: the listing says which factors apply.
  EXPECT_NE(self_shield_note(kW183).find("W-183 (alone in the material, no background cross "
                                         "section: the factors of the smallest sigma0, 0.01 b, "
                                         "apply)"),
            std::string::npos)
      << self_shield_note(kW183);
}

// A group whose residues carry a weight entry (values per collision making residues, the
// entry their weight per non-elastic collision): the shielded copy's residue cross sections are
// still the dilute ones plus the absorption class's change, species by species.
class WeightedResidues : public ShieldedCopies {
protected:
  void SetUp() override {
    shield_at_setup = false;
    ShieldedCopies::SetUp();
  }
};

TEST_F(WeightedResidues, ShieldedCopyKeepsTheResiduesOfAGroupWithAWeightEntry) {
  const auto& groups = file.nuclides.at("W-183");
  const long kr = lowneu.klnrnc(jw);
  ASSERT_GT(kr, 0);
  auto word = [&](long w) { return blnkcm.iget(kr + w); };
  const int ns = word(2);
  const long g0 = 2 + 2L * ns, nmgp = lowneu.nmgp;
  int chosen = 0;
  for (const auto& [g, fg] : groups) {
    auto F = [&](const char* c) { return fg.f.count(c) ? fg.f.at(c).back() : 1.0; };
    const long from = g0 + nmgp + (g > 1 ? word(g0 + g - 1) : 0) + 1, to = g0 + nmgp + word(g0 + g);
    int pairs = 0;
    for (long w = from; w + 1 <= to; w += 2) pairs += word(w) > 0;
    if (pairs >= 3 && word(from) > 0 && std::fabs(F("ab") - 1) > 0.1 && !fg.res.empty()) {
      chosen = g;
      // the group's first pair becomes its weight entry: 1.5 collisions making residues per
      // non-elastic collision
      blnkcm.iset(kr + from, -1);
      blnkcm.fset(kr + from + 1, 1.5f);
      break;
    }
  }
  ASSERT_GT(chosen, 0) << "no W-183 group with residues and a strong absorption factor";
  SCOPED_TRACE(chosen);
  const auto rd = residues(jw, chosen);
  shield();
  const int j = lowneu.jshmat(kW183);
  ASSERT_GT(j, 0);
  const auto rj = residues(j, chosen);
  const FileGroup& fg = groups.at(chosen);
  const double fab = fg.f.count("ab") ? fg.f.at("ab").back() : 1.0;
  const double st = sigt(jw, chosen);
  int seen = 0;
  for (const auto& [an, d] : rd) {
    const double s = fg.res.count(an) ? fg.res.at(an) : 0;
    const double got = rj.count(an) ? rj.at(an) : 0;
    EXPECT_NEAR(got, d + (fab - 1) * s, 1e-4 * st) << an.first << " " << an.second;
    seen += s > 1e-3 * st;
  }
  EXPECT_GT(seen, 0);
}

// A damaged factor file stops START naming file, line and fault: each value is checked (a
// factor outside its range, not finite, a word, a value missing, a dilute total of 0, classes
// that do not sum to the total, a group outside the library), the file must end in order, and
// its hash must be the one installed beside it.
class DamagedFactors : public ShieldedCopies {
protected:
  void SetUp() override {
    shield_at_setup = false;
    ShieldedCopies::SetUp();
    std::ifstream in("selfshield.dat");
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  // The line number (1-based) and the line of nuclide W-183's first line beginning with key.
  std::pair<int, std::string> first_line(const std::string& key) const {
    std::istringstream in(text);
    std::string line;
    bool w183 = false;
    for (int n = 1; std::getline(in, line); ++n) {
      if (line.rfind("nuclide ", 0) == 0) w183 = line.rfind("nuclide W-183 ", 0) == 0;
      if (w183 && line.rfind(key, 0) == 0) return {n, line};
    }
    return {0, ""};
  }
  void write(const std::string& t, bool hash) {
    fs::remove("selfshield.dat");
    std::ofstream("selfshield.dat", std::ios::binary) << t;
    if (!hash) return;
    fs::remove("selfshield.sha256");
    std::ofstream("selfshield.sha256") << sha256_hex(t) << "  selfshield.dat\n";
  }
  // The reason of the stop START must end with, as the listing says it.
  static std::string stop_reason() {
    if (stop_of([] { shield(); }).empty()) return "";
    const std::string lst = listing();
    fs::remove("fort.11");
    const std::string key = "Abort called from SELF_SHIELD reason ";
    const std::size_t at = lst.rfind(key);
    return at == std::string::npos ? "stopped" : lst.substr(at + key.size());
  }
  std::string text;
};

TEST_F(DamagedFactors, StopsNamingFileLineAndFault) {
  // The word of the first line of W-183 beginning with key that a case replaces.
  const struct {
    const char* key;
    int word; // 0-based
    const char* value;
    const char* fault;
  } cases[] = {
      {"f el ", 2, "-0.5", "factor -0.5 is outside [0, "},
      {"f el ", 5, "1e30", "factor 1e30 is outside [0, "},
      {"f t ", 4, "1.5", "factor 1.5 is outside [0, 1]"},
      {"f ab ", 3, "nan", "factor nan is not a finite number"},
      {"f ab ", 3, "1e999", "factor 1e999 is not a finite number"},
      {"f c ", 6, "abc", "factor \"abc\" is no number"},
      {"g ", 7, "0", "dilute total 0 is outside"},
      {"g ", 1, "999", "group 999 is outside [1, 260]"},
      {"g ", 2, "1e6", "the dilute classes sum to "},
      {"f c ", 2, "0.5", "the factor of class c at the largest sigma0 is 0.5, not 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + c.value);
    const auto [n, line] = first_line(c.key);
    ASSERT_GT(n, 0);
    std::istringstream w(line);
    std::vector<std::string> words;
    for (std::string x; w >> x;) words.push_back(x);
    ASSERT_LT(static_cast<std::size_t>(c.word), words.size());
    words[static_cast<std::size_t>(c.word)] = c.value;
    std::string bad;
    for (const std::string& x : words) bad += (bad.empty() ? "" : " ") + x;
    std::string t = text;
    t.replace(t.find(line), line.size(), bad);
    write(t, true);
    const std::string why = stop_reason();
    EXPECT_NE(why.find("DATA FILE selfshield.dat RECORD "), std::string::npos) << why;
    EXPECT_NE(why.find(c.fault), std::string::npos) << why;
    // the line named is the damaged one, or (for the group as a whole) one of its group's
    const int named = std::atoi(why.c_str() + why.find("RECORD ") + 7);
    EXPECT_GE(named, n) << why;
    EXPECT_LT(named, n + 30) << why;
  }
  // A value missing, a file cut short, and another file's bytes.
  {
    const auto [n, line] = first_line("f el ");
    std::string t = text;
    t.replace(t.find(line), line.size(), line.substr(0, line.rfind(' ')));
    write(t, true);
    const std::string why = stop_reason();
    EXPECT_NE(why.find("RECORD " + std::to_string(n) + ": nuclide W-183 group "), std::string::npos)
        << why;
    EXPECT_NE(why.find("factor missing"), std::string::npos) << why;
  }
  write(text + "g 1 1 0 0 0 0 1 0 0\n", true);
  EXPECT_NE(stop_reason().find("more lines after the \"end\" line"), std::string::npos);
  write(text.substr(0, text.rfind("end")), true);
  EXPECT_NE(stop_reason().find("the file ends without its \"end\" line"), std::string::npos);
  {
    std::ifstream in("neuxsc.bin", std::ios::binary);
    std::string other(4096, '\0');
    in.read(other.data(), 4096);
    write(other, true);
    EXPECT_NE(stop_reason().find("DATA FILE selfshield.dat RECORD 1: "), std::string::npos);
  }
}

// Factors made from other data than the library's: a nuclide alone in its medium must have
// just the medium's dilute total in every group, below it as well as above it (a mixture's
// nuclides may only hold less than the medium has).
TEST_F(DamagedFactors, ANuclideAlonePairsWithTheLibrarysOwnTotal) {
  const auto [n, line] = first_line("g ");
  ASSERT_GT(n, 0);
  std::istringstream w(line);
  std::vector<std::string> words;
  for (std::string x; w >> x;) words.push_back(x);
  ASSERT_GE(words.size(), 8u);
  const struct {
    double scale;
    const char* what;
  } cases[] = {{0.9, "below"}, {1.1, "above"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // every dilute class of W-183's first group scaled alike: the classes still sum to the total
    std::string bad = words[0] + " " + words[1];
    for (std::size_t k = 2; k < 8; ++k) {
      char b[40];
      std::snprintf(b, sizeof b, " %.9g", std::stod(words[k]) * c.scale);
      bad += b;
    }
    for (std::size_t k = 8; k < words.size(); ++k) bad += " " + words[k];
    std::string t = text;
    t.replace(t.find(line), line.size(), bad);
    write(t, true);
    const std::string why = stop_reason();
    EXPECT_NE(why.find("MATERIAL W183, MEDIUM W-183, NUCLIDE W-183, GROUP " + words[1] +
                       ": the dilute total in selfshield.dat is "),
              std::string::npos)
        << why;
  }
}

TEST_F(DamagedFactors, StopsAtAHashThatIsNotTheFilesOrIsMissing) {
  std::string t = text;
  const auto [n, line] = first_line("f el ");
  t[t.find(line) + line.size() - 1] = t[t.find(line) + line.size() - 1] == '1' ? '2' : '1';
  write(t, false); // the installed hash of the intact file
  std::string why = stop_reason();
  EXPECT_NE(why.find("DATA FILE selfshield.dat RECORD (whole file): its SHA-256 " + sha256_hex(t) +
                     " is not the one of selfshield.sha256, " + sha256_hex(text)),
            std::string::npos)
      << why;
  fs::remove("selfshield.sha256");
  why = stop_reason();
  EXPECT_NE(why.find("its hash file selfshield.sha256 is missing"), std::string::npos) << why;
  // The intact file with its hash is taken.
  write(text, true);
  EXPECT_EQ(stop_reason(), "");
  EXPECT_GT(lowneu.jshmat(kW183), 0);
}

TEST(Sha256, DigestsOfKnownTexts) {
  // FIPS 180-4 examples, and lengths around the block's padding edge (55, 56, 64 bytes).
  const struct {
    std::string text, digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const auto& c : cases) EXPECT_EQ(sha256_hex(c.text), c.digest) << c.text.size();
}

// Every medium of the factors' media table, shielded at a background swept over the factors'
// grid (alone: none besides itself; then diluted by free hydrogen at N_H / N = sigma0 / 20 b):
// each shielded copy is a closed set of probabilities in every group (non-absorption at most 1
// where the dilute group makes no extra neutrons, every partial in [0, 1], each transfer row
// summing to 1 with sigst = pnabs sigt).  START would stop at a medium whose factors are not
// those of its groups.
class AllMediaShielded : public test::LowNeutronTest, public ::testing::WithParamInterface<double> {
protected:
  void SetUp() override {
    LowNeutronTest::SetUp();
    link_installed_factors();
  }
};

TEST_P(AllMediaShielded, EveryCopyIsAClosedSetOfProbabilities) {
  const double s0 = GetParam();
  const FileData file = read_factors("selfshield.dat");
  lowneu.iclmed = 0;
  const int hmat = 3;
  chqvzm.matnam(hmat) = "HYDROG";
  request(hmat, "HYDROG-1", 1, 31, 296);
  std::vector<std::pair<int, int>> mats; // (material, medium)
  int m = hmat, slot = 0;
  for (const auto& [key, parts] : file.media) {
    std::istringstream k(key);
    std::string name;
    int z = 0, a = 0;
    k >> name >> z >> a;
    if (name == "HYDROG-1" && a == 31) continue;
    const int mat = ++m, con = ++m;
    chqvzm.matnam(mat) = "M" + std::to_string(mat);
    chqvzm.matnam(con) = "C" + std::to_string(con);
    const int j = request(s0 > 0 ? con : mat, name, z, a, 296);
    if (s0 > 0) {
      qvzmat.icomp(mat) = slot + 1;
      qvzcmp.icompl(mat) = 2;
      lowneu.lcompn(mat) = true;
      qvzcmp.matnum(slot + 1) = con;
      qvzcmp.matnum(slot + 2) = hmat;
      qvzcmp.aocmbc(slot + 1) = 0.001;
      qvzcmp.aocmbc(slot + 2) = 0.001 * s0 / 20;
      slot += 2;
    } else {
      lowneu.atolow(j) = 0.05;
    }
    mats.emplace_back(mat, j);
  }
  qvzmat.nmat = m;
  qvzmat.nregs = 2 + static_cast<int>(mats.size());
  for (int r = 1; r <= 2; ++r) qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = r;
  for (std::size_t i = 0; i < mats.size(); ++i)
    qvzmat.medqvz(static_cast<int>(i) + 3, 1) = qvzmat.medqvz(static_cast<int>(i) + 3, 2) =
        mats[i].first;
  outer_media();
  xsread(9);
  const std::unique_ptr<bool[]> used(new bool[static_cast<std::size_t>(m + 1)]);
  std::fill(used.get(), used.get() + m + 1, true);
  self_shield(neutron_library_path(), std::span<const bool>(used.get(), m + 1));
  int copies = 0;
  for (std::size_t i = 0; i < mats.size(); ++i) {
    const auto [mat, orig] = mats[i];
    const int c = s0 > 0 ? lowneu.jshcmp(qvzmat.icomp(mat)) : lowneu.jshmat(mat);
    if (c <= 0) continue;
    ++copies;
    SCOPED_TRACE(chlwnt.titlow(orig).view());
    for (int g = 1; g <= lowneu.nmgp; ++g) {
      const long jx = lownpt.jxffst(c);
      const double st = blnkcm.fget(jx + lownpt.jxstlc(c) + g);
      const double pa = blnkcm.fget(jx + lownpt.jnvctg(c) + g);
      const double pd = blnkcm.fget(lownpt.jxffst(orig) + lownpt.jnvctg(orig) + g);
      ASSERT_GT(st, 0) << g;
      if (pd <= 1) ASSERT_LE(pa, 1 + 1e-5) << g;
      ASSERT_NEAR(blnkcm.fget(jx + lownpt.jxsslc(c) + g), pa * st, 1e-5 * st) << g;
      const int len = blnkcm.iget(lownpt.jndwg(c) + g);
      const int start = blnkcm.iget(lownpt.jsdwv(c) + g);
      double sum = 0;
      for (int t = 1; t <= len; ++t) {
        const double r = blnkcm.fget(jx + lownpt.jpdwpm(c) + start + t);
        ASSERT_GE(r, 0) << g;
        sum += r;
      }
      ASSERT_NEAR(sum, 1, 1e-5) << g;
      const long n = lowneu.imd2nr(c);
      for (int k = 1; k <= 6; ++k) {
        const double p = blnkcm.fget(lowneu.ipxbgn + ((n - 1) * lowneu.nmgp + g - 1) * 6 + k);
        ASSERT_GE(p, 0) << g;
        ASSERT_LE(p, 1 + 1e-6) << g;
      }
    }
  }
  EXPECT_GT(copies, 80);
}

INSTANTIATE_TEST_SUITE_P(Sigma0, AllMediaShielded, ::testing::Values(0.0, 1.0, 30.0, 1e3, 1e5));

} // namespace
} // namespace voran
