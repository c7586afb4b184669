// Resonance self-shielding of the group constants at START.
//
// The file "selfshield.dat" beside the library gives, per nuclide and per group where resonance
// structure makes them depart from 1, the Bondarenko factors of the reaction classes at a grid
// of background cross sections sigma0 (made from the resonances Doppler-broadened to the library's
// 296 K), and the nuclide's infinitely dilute class data there.  For
// each material the sigma0 of every nuclide and group follows from the material's composition by
// the usual iteration; each of its media then gets a shielded copy in the pool: the total (the
// current-weighted one, for the flights), the partial probabilities, the non-absorption
// probability, the transfer row (the elastic part per nuclide, the rest by its own factor, the
// difference between the current- and the flux-weighted total in the self-scattering entry, so
// that absorption and out-scattering keep their shielded rates), the photon production, the
// kermas and the residual nuclei, each group in its energy balance.  A material at infinite
// dilution (a nuclide at 1 % in water) has factors of 1 to within the table's first step.
#include "lowneutron/self_shielding.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "lowneutron/group_services.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/forward_shapes.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "records/lwnpwx.hpp"
#include "records/pwxelm.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

const ShieldGroup* ShieldNuclide::at(int g) const {
  auto it = std::lower_bound(groups.begin(), groups.end(), g,
                             [](const ShieldGroup& s, int v) { return s.group < v; });
  return it != groups.end() && it->group == g ? &*it : nullptr;
}

double shield_factor(const std::vector<double>& sigma0, const std::vector<double>& f, double s0) {
  const std::size_t n = sigma0.size();
  if (f.size() != n || n == 0) return 1;
  if (!(s0 < sigma0[0])) return f[0];
  if (!(s0 > sigma0[n - 1])) return f[n - 1];
  std::size_t k = 1;
  while (k < n - 1 && s0 < sigma0[k]) ++k;
  const double x0 = std::log(sigma0[k - 1]), x1 = std::log(sigma0[k]);
  const double t = (std::log(s0) - x0) / (x1 - x0);
  return f[k - 1] + t * (f[k] - f[k - 1]);
}

int sigma0_iteration(const std::vector<double>& grid, std::span<const double> dens,
                     std::span<const double> sigt, std::span<const std::vector<double>* const> ft,
                     double background, std::span<double> sigma0, int maxit) {
  const std::size_t n = dens.size();
  std::vector<double> f(n, 1.0);
  for (int it = 1; it <= maxit; ++it) {
    double macro = background;
    for (std::size_t k = 0; k < n; ++k) macro += dens[k] * sigt[k] * f[k];
    double change = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const double own = dens[k] * sigt[k] * f[k];
      sigma0[k] = dens[k] > 0 ? std::max(macro - own, 0.0) / dens[k] : 1e30;
      const double fn = shield_factor(grid, *ft[k], sigma0[k]);
      change = std::max(change, std::fabs(fn - f[k]));
      f[k] = fn;
    }
    if (change < 1e-7) return it;
  }
  return -1;
}

namespace {

using iounit::lunout;
using iounit::lunstd;

constexpr int kEl = 0, kIn = 1, kAb = 2, kFi = 3, kMu = 4, kTf = 5, kTc = 6;

struct ShieldMedium {
  std::string name;
  int z = 0, a = 0;
  std::vector<std::pair<std::string, double>> parts;
};

struct ShieldFile {
  std::vector<double> sigma0;
  std::vector<ShieldMedium> media;
  std::map<std::string, ShieldNuclide> nuclides;
  std::string path;
};

// Reads the file, keeping the nuclides in wanted alone; with none wanted it stops at the first
// nuclide (the header and the media come first).
bool read_file(const std::string& path, ShieldFile& sf, const std::vector<std::string>& wanted) {
  std::ifstream in(path);
  if (!in) return false;
  sf.path = path;
  std::string line;
  ShieldNuclide* cur = nullptr;
  ShieldGroup* grp = nullptr;
  bool take = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream w(line);
    std::string key;
    w >> key;
    if (key == "sigma0") {
      int n = 0;
      w >> n;
      if (n < 1 || n > 100) return false;
      sf.sigma0.resize(static_cast<std::size_t>(n));
      for (double& v : sf.sigma0) w >> v;
      // positive and falling: the factors are interpolated in their logarithm
      for (std::size_t k = 0; k < sf.sigma0.size(); ++k)
        if (!(sf.sigma0[k] > 0) || (k > 0 && !(sf.sigma0[k] < sf.sigma0[k - 1]))) return false;
    } else if (key == "medium") {
      ShieldMedium m;
      int n = 0;
      w >> m.name >> m.z >> m.a >> n;
      if (n < 0 || n > 50) return false;
      for (int k = 0; k < n; ++k) {
        std::string nn;
        double f = 0;
        if (w >> nn >> f) m.parts.emplace_back(nn, f);
      }
      if (!m.parts.empty()) sf.media.push_back(m);
    } else if (key == "nuclide") {
      if (wanted.empty()) break;
      std::string name;
      int z = 0, a = 0;
      w >> name >> z >> a;
      take = std::find(wanted.begin(), wanted.end(), name) != wanted.end();
      grp = nullptr;
      cur = nullptr;
      if (take) {
        cur = &sf.nuclides[name];
        cur->name = name;
        cur->z = z;
        cur->a = a;
      }
    } else if (!take || cur == nullptr) {
      continue;
    } else if (key == "unresolved") {
      // "unresolved lo hi [ladders|dilute error LSSF]"
      ShieldUnresolved u;
      std::string method;
      w >> u.lo >> u.hi;
      if (w >> method) {
        if (method != "ladders" && method != "dilute") return false;
        u.ladders = method == "ladders";
        w >> u.error;
      }
      if (!(u.hi > u.lo) || !(u.error >= 0 && u.error < 1)) return false;
      cur->unresolved.push_back(u);
    } else if (key == "g") {
      cur->groups.emplace_back();
      grp = &cur->groups.back();
      w >> grp->group;
      for (double& v : grp->dil) w >> v;
      w >> grp->prod_in >> grp->prod_mu;
      if (grp->group < 1 || grp->group > lowneu.nmgp) return false;
    } else if (grp == nullptr) {
      return false;
    } else if (key == "f") {
      std::string c;
      w >> c;
      static const char* names[7] = {"el", "in", "ab", "fi", "mu", "t", "c"};
      for (int k = 0; k < 7; ++k)
        if (c == names[k]) {
          auto& v = grp->f[k];
          v.resize(sf.sigma0.size());
          for (double& x : v) w >> x;
        }
    } else if (key == "r" || key == "p") {
      int first = 0, n = 0;
      w >> first >> n;
      if (n < 0 || n > 1000) return false;
      auto& v = key == "r" ? grp->row : grp->gam;
      (key == "r" ? grp->row_first : grp->gam_first) = first;
      v.resize(static_cast<std::size_t>(n));
      for (double& x : v) w >> x;
    } else if (key == "k") {
      std::string c;
      w >> c;
      double* k = c == "el" ? grp->k_el : grp->k_ab;
      for (int i = 0; i < 19; ++i) w >> k[i];
    } else if (key == "x") {
      int n = 0;
      w >> n;
      if (n < 0 || n > 100) return false;
      for (int i = 0; i < n; ++i) {
        int a = 0, z = 0;
        double s = 0;
        w >> a >> z >> s;
        grp->res_a.push_back(a);
        grp->res_z.push_back(z);
        grp->res_sig.push_back(s);
      }
    } else if (key == "l") {
      for (double& v : grp->light) w >> v;
    }
    if (w.fail() && key != "end") return false;
  }
  return !sf.sigma0.empty();
}

// One constituent of a material: a library medium at an atom density.
struct Part {
  int jmed = 0;    // the library medium
  int slot = 0;    // compound slot, 0 for a simple material
  double dens = 0; // atoms/(barn cm)
  const ShieldMedium* comp = nullptr;
};

std::map<int, std::string> g_notes;

double pf(long k) { return blnkcm.fget(k); }

// A group of a medium's data as doubles: what the copy rewrites.
struct MediumGroup {
  double sigt, sigst, pnup, pnabs, gamgen, nufis;
  std::vector<double> row; // probabilities of the transfer row, as stored
  std::vector<double> n2g;
  double kerma;
  double part[6];
  std::vector<double> pk;
};

// The shielded copy of one medium, in memory until the pool takes it.
struct Copy {
  int orig = 0;
  int material = 0, slot = 0;
  std::vector<float> sigt, sigst, pnup, pnabs, gamgen, nufis, rows, n2g, kerma, partials, pkerma;
  std::vector<std::int32_t> resid; // the residue block with new values (raw words)
};

std::int32_t as_word(float v) {
  std::int32_t w;
  std::memcpy(&w, &v, 4);
  return w;
}
float as_float(std::int32_t w) {
  float v;
  std::memcpy(&v, &w, 4);
  return v;
}

std::string fmt_g(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3g", v);
  return b;
}

// What START says of the shielding: the materials' lines and what the treatment leaves out.
void say(const std::vector<std::string>& said, const std::string& path) {
  for (int unit : {lunstd, lunout}) {
    rt::write(unit, "(/,A)",
              " *** START: resonance self-shielding of the low-energy neutron groups (" +
                  path.substr(path.rfind('/') + 1) +
                  " beside the library; Bondarenko factors, narrow-resonance flux; LOW-MAT "
                  "WHAT(5) = -1 asks for infinite dilution):");
    for (const std::string& s : said) rt::write(unit, "(A)", s);
    rt::write(unit, "(A)",
              " *** It takes each region's material as homogeneous: a lump of it smaller than a "
              "neutron's mean free path is shielded less (ask for infinite dilution there); the "
              "factors are those of the library's temperature, 296 K (resonances Doppler-broadened "
              "to it), for a material at any temperature.");
  }
  fflush();
}

} // namespace

std::string self_shield_note(int im) {
  auto it = g_notes.find(im);
  return it == g_notes.end() ? std::string() : it->second;
}

void self_shield(const std::string& library, std::span<const bool> used) {
  g_notes.clear();
  const int nmat = qvzmat.nmat;
  const int nmgp = lowneu.nmgp, ngrpg = lownpt.ngrpg, nupsc = lownpt.nupsc;
  // The materials and their parts.
  std::vector<std::vector<Part>> mats(static_cast<std::size_t>(nmat + 1));
  // Materials that a region holds (a constituent of a compound alone is not one).
  std::vector<bool> direct(static_cast<std::size_t>(nmat + 1), false);
  for (int ir = 1; ir <= qvzmat.nregs; ++ir)
    for (int col = 1; col <= 2; ++col) {
      const int m = qvzmat.medqvz(ir, col);
      if (m >= 3 && m <= nmat) direct[static_cast<std::size_t>(m)] = true;
    }
  bool any = false;
  for (int im = 3; im <= nmat; ++im) {
    if (im >= static_cast<int>(used.size()) || !used[static_cast<std::size_t>(im)]) continue;
    if (!direct[static_cast<std::size_t>(im)]) continue;
    if (lowneu.ldilut(im)) continue;
    auto& parts = mats[static_cast<std::size_t>(im)];
    if (qvzmat.icomp(im) > 0 && lowneu.lcompn(im)) {
      const int first = qvzmat.icomp(im), n = qvzcmp.icompl(im);
      for (int j = 0; j < n; ++j) {
        const int i = first + j, mc = qvzcmp.matnum(i);
        if (lowneu.neumed(mc) <= 0 || lowneu.imd2nr(lowneu.neumed(mc)) <= 0) continue;
        if (lowneu.ldilut(mc)) continue;
        parts.push_back(Part{lowneu.neumed(mc), i, qvzcmp.aocmbc(i), nullptr});
      }
    } else if (lowneu.neumed(im) > 0 && lowneu.imd2nr(lowneu.neumed(im)) > 0) {
      parts.push_back(Part{lowneu.neumed(im), 0, lowneu.atolow(lowneu.neumed(im)), nullptr});
    }
    any = any || !parts.empty();
  }
  if (!any) return;
  const std::size_t slash = library.rfind('/');
  const std::string path =
      (slash == std::string::npos ? std::string() : library.substr(0, slash + 1)) +
      "selfshield.dat";
  const auto all_dilute = [](const std::string& why) {
    for (int unit : {lunstd, lunout})
      rt::write(unit, "(/,A)",
                " *** START: " + why + ": every material's group constants are infinitely dilute");
    fflush();
  };
  ShieldFile sf;
  if (!read_file(path, sf, {})) {
    all_dilute("no resonance self-shielding factors (" + path + " missing or unreadable)");
    return;
  }
  // The compositions of the run's media, and the nuclides to read.
  std::vector<std::string> wanted;
  for (auto& parts : mats)
    for (Part& p : parts) {
      const std::string name(rt::trim_right(chlwnt.titlow(p.jmed).view().substr(0, 8)));
      for (const ShieldMedium& m : sf.media)
        if (m.name == name && m.z == lowneu.id1med(p.jmed) && m.a == lowneu.id2med(p.jmed))
          p.comp = &m;
      if (p.comp)
        for (const auto& [n, f] : p.comp->parts)
          if (std::find(wanted.begin(), wanted.end(), n) == wanted.end()) wanted.push_back(n);
    }
  {
    // A second reader of its own: sf.media, which the parts point into, stays as it is.
    ShieldFile full;
    if (!read_file(path, full, wanted)) {
      all_dilute("the resonance self-shielding factors of " + path + " could not be read");
      return;
    }
    sf.nuclides = std::move(full.nuclides);
  }
  const std::vector<double>& grid = sf.sigma0;
  std::vector<Copy> copies;
  const int g1mev = igsttn_library(0.001), g1kev = igsttn_library(1e-6);
  std::vector<std::string> said;
  for (int im = 3; im <= nmat; ++im) {
    auto& parts = mats[static_cast<std::size_t>(im)];
    if (parts.empty()) continue;
    // A medium the factors' media table does not know keeps its dilute groups, and says so.
    for (const Part& q : parts)
      if (!q.comp)
        said.push_back(" *** START: " + std::string(rt::trim_right(chqvzm.matnam(im).view())) +
                       ": medium " + std::string(rt::trim_right(chlwnt.titlow(q.jmed).view())) +
                       " is not in the media table of the self-shielding factors: it stays "
                       "infinitely dilute");
    // Per part, per group: sigma0 of each of its nuclides with factors.
    struct Nk {
      std::size_t part;
      const ShieldNuclide* nuc;
      double frac;
    };
    std::vector<Nk> nks;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      if (!parts[p].comp) continue;
      if (const int code = lowneu.icnmed(parts[p].jmed); code > 0) {
        // Point-wise data follow the resonances themselves; the shielded groups serve above
        // their range and the neutrons that come into the medium at a group energy.
        const int k = code / 1000;
        const double top = code % 1000 == Pwxelm::kElement
                               ? (k >= 1 && k <= pwxelm.nelem ? pwxelm.emax[k - 1] : 0)
                               : (k >= 1 && k <= lwnpwx.nmpwxs ? lwnpwx.emxpwx(k) : 0);
        const bool whole = top >= thrscm.ennmax * (1 - 1e-6);
        said.push_back(" *** START: " + std::string(rt::trim_right(chqvzm.matnam(im).view())) +
                       ": medium " + parts[p].comp->name +
                       " takes point-wise data, continuous in energy, up to " + fmt_g(top * 1000) +
                       (whole ? " MeV; its self-shielded groups serve the neutrons that come "
                                "into it at a group energy"
                              : " MeV; its self-shielded groups serve above it and the neutrons "
                                "that come into it at a group energy") +
                       "; the photons of its point-wise reactions come from its level tables "
                       "(after a continuum reaction the excitation above the highest level goes "
                       "to one photon, not by the evaluation's continuum photon spectra)");
      }
      for (const auto& [n, f] : parts[p].comp->parts) {
        auto it = sf.nuclides.find(n);
        if (it == sf.nuclides.end())
          said.push_back(" *** START: " + std::string(rt::trim_right(chqvzm.matnam(im).view())) +
                         ": nuclide " + n + " of medium " + parts[p].comp->name +
                         " has no self-shielding factors: it stays infinitely dilute");
        else if (!it->second.groups.empty() && f > 0)
          nks.push_back(Nk{p, &it->second, f});
      }
    }
    if (nks.empty()) continue;
    // s0[k][g]
    std::vector<std::vector<double>> s0(nks.size(), std::vector<double>(nmgp + 1, 1e30));
    bool unsettled = false;
    std::string unsettled_what;
    for (int g = 1; g <= nmgp; ++g) {
      std::vector<double> dens, sigt, sig0;
      std::vector<const std::vector<double>*> ft;
      std::vector<std::size_t> idx;
      double background = 0;
      std::vector<double> listed(parts.size(), 0.0);
      for (std::size_t k = 0; k < nks.size(); ++k) {
        const ShieldGroup* sg = nks[k].nuc->at(g);
        if (!sg || sg->f[kTf].empty()) continue;
        idx.push_back(k);
        dens.push_back(parts[nks[k].part].dens * nks[k].frac);
        sigt.push_back(sg->dil[5]);
        ft.push_back(&sg->f[kTf]);
        listed[nks[k].part] += nks[k].frac * sg->dil[5];
      }
      if (idx.empty()) continue;
      for (std::size_t p = 0; p < parts.size(); ++p) {
        const Part& q = parts[p];
        const double st = pf(lownpt.jxffst(q.jmed) + lownpt.jxstlc(q.jmed) + g);
        background += q.dens * std::max(st - listed[p], 0.0);
      }
      sig0.assign(idx.size(), 1e30);
      const int it = sigma0_iteration(grid, dens, sigt, ft, background, sig0);
      if (it < 0) {
        unsettled = true;
        unsettled_what = nks[idx[0]].nuc->name + " (group " + std::to_string(g) + ")";
        continue;
      }
      for (std::size_t j = 0; j < idx.size(); ++j)
        s0[idx[j]][static_cast<std::size_t>(g)] = sig0[j];
    }
    if (unsettled)
      for (int unit : {lunstd, lunout})
        rt::write(unit, "(A)",
                  " *** START: material " + std::string(rt::trim_right(chqvzm.matnam(im).view())) +
                      ": the background cross section of " + unsettled_what +
                      " does not settle; that group keeps infinite dilution");
    // The shielded copies of the parts.
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const Part& q = parts[p];
      const int jmed = q.jmed;
      const long jx = lownpt.jxffst(jmed);
      const int n = lowneu.imd2nr(jmed);
      Copy c;
      c.orig = jmed;
      c.material = im;
      c.slot = q.slot;
      bool changed = false;
      // Residue block copy.
      const long kr = lowneu.klnrnc(jmed);
      if (kr > 0) {
        const int nus = blnkcm.iget(kr + 1);
        for (int w = 1; w <= nus; ++w) c.resid.push_back(blnkcm.iget(kr + w));
      }
      for (int g = 1; g <= nmgp; ++g) {
        double sigt = pf(jx + lownpt.jxstlc(jmed) + g);
        const double pnabs = pf(jx + lownpt.jnvctg(jmed) + g);
        const double gamgen = ngrpg > 0 ? pf(jx + lownpt.jgvctg(jmed) + g) : 0;
        const double nufis = pf(jx + lownpt.jfsspg(jmed) + g);
        const int len = blnkcm.iget(lownpt.jndwg(jmed) + g);
        const int start = blnkcm.iget(lownpt.jsdwv(jmed) + g);
        // the copy keeps the original's row starts: rows one after another in group order
        if (start != static_cast<int>(c.rows.size())) {
          changed = false;
          said.push_back(" *** START: " + std::string(rt::trim_right(chqvzm.matnam(im).view())) +
                         ": the transfer rows of medium " +
                         std::string(rt::trim_right(chlwnt.titlow(jmed).view())) +
                         " are not stored in group order: it stays infinitely dilute");
          break;
        }
        std::vector<double> row(static_cast<std::size_t>(len));
        for (int t = 1; t <= len; ++t) row[t - 1] = pf(jx + lownpt.jpdwpm(jmed) + start + t);
        std::vector<double> n2g(static_cast<std::size_t>(ngrpg));
        for (int gg = 1; gg <= ngrpg; ++gg)
          n2g[gg - 1] = pf(jx + lownpt.jtpn2g(jmed) + static_cast<long>(g - 1) * ngrpg + gg);
        const long kk = lowneu.ikrbgn + static_cast<long>(n - 1) * nmgp + g;
        double kerma = pf(kk);
        const long kp = lowneu.ipxbgn + (static_cast<long>(n - 1) * nmgp + g - 1) * lowneu.npxsec;
        double part[6] = {};
        for (int k = 0; k < std::min(6, lowneu.npxsec); ++k) part[k] = pf(kp + k + 1);
        std::vector<double> pk(static_cast<std::size_t>(std::max(lowneu.npkerm, 0)));
        const long kpk = lowneu.ikpbgn + (static_cast<long>(n - 1) * nmgp + g - 1) * lowneu.npkerm;
        if (lowneu.lexkrp)
          for (int k = 0; k < lowneu.npkerm; ++k) pk[k] = pf(kpk + k + 1);
        // The factors of the part's nuclides in this group.
        double d[5] = {}, dtc = 0, dprod_in = 0, el_listed = 0, ab_listed = 0;
        std::vector<double> drow(row.size(), 0.0), elrow(row.size(), 0.0);
        std::vector<double> dgam(n2g.size(), 0.0), abgam(n2g.size(), 0.0);
        double dk[19] = {}, klisted[19] = {};
        std::map<std::pair<int, int>, double> dres;
        double dlight[5] = {};
        bool here = false;
        for (std::size_t k = 0; k < nks.size(); ++k) {
          if (nks[k].part != p) continue;
          const ShieldGroup* sg = nks[k].nuc->at(g);
          const double s = s0[k][static_cast<std::size_t>(g)];
          if (!sg || !(s < 1e29)) continue;
          here = true;
          const double a = nks[k].frac;
          double f[7];
          for (int x = 0; x < 7; ++x)
            f[x] = sg->f[x].empty() ? 1 : shield_factor(grid, sg->f[x], s);
          for (int x = 0; x < 5; ++x) d[x] += a * (f[x] - 1) * sg->dil[x];
          dtc += a * (f[kTc] - 1) * sg->dil[5];
          dprod_in += a * ((f[kIn] - 1) * sg->prod_in + (f[kMu] - 1) * sg->prod_mu);
          el_listed += a * sg->dil[kEl];
          ab_listed += a * sg->dil[kAb];
          for (std::size_t j = 0; j < sg->row.size(); ++j) {
            const int to = sg->row_first + static_cast<int>(j);
            const int t = to - g + nupsc; // entry index (0-based) of the outgoing group
            if (t < 0 || t >= len) continue;
            drow[t] += a * (f[kEl] - 1) * sg->row[j];
            elrow[t] += a * sg->row[j];
          }
          for (std::size_t j = 0; j < sg->gam.size(); ++j) {
            const int gg = sg->gam_first + static_cast<int>(j) - 1;
            if (gg < 0 || gg >= ngrpg) continue;
            dgam[gg] += a * (f[kAb] - 1) * sg->gam[j];
            abgam[gg] += a * sg->gam[j];
          }
          for (int i = 0; i < 19; ++i) {
            dk[i] += a * ((f[kEl] - 1) * sg->k_el[i] + (f[kAb] - 1) * sg->k_ab[i]);
            klisted[i] += a * (sg->k_el[i] + sg->k_ab[i]);
          }
          for (std::size_t j = 0; j < sg->res_sig.size(); ++j)
            dres[{sg->res_a[j], sg->res_z[j]}] += a * (f[kAb] - 1) * sg->res_sig[j];
          for (int i = 0; i < 5; ++i) dlight[i] += a * (f[kAb] - 1) * sg->light[i];
        }
        auto put = [&](double st, double sst, double pnup, double pnab, double gg, double nf) {
          c.sigt.push_back(static_cast<float>(st));
          c.sigst.push_back(static_cast<float>(sst));
          c.pnup.push_back(static_cast<float>(pnup));
          c.pnabs.push_back(static_cast<float>(pnab));
          c.gamgen.push_back(static_cast<float>(gg));
          c.nufis.push_back(static_cast<float>(nf));
        };
        if (!here || !(sigt > 0)) {
          put(sigt, pf(jx + lownpt.jxsslc(jmed) + g), pf(jx + lownpt.jnusct(jmed) + g), pnabs,
              gamgen, nufis);
          for (double v : row) c.rows.push_back(static_cast<float>(v));
          for (double v : n2g) c.n2g.push_back(static_cast<float>(v));
          c.kerma.push_back(static_cast<float>(kerma));
          for (int k = 0; k < lowneu.npxsec; ++k)
            c.partials.push_back(static_cast<float>(pf(kp + k + 1)));
          for (double v : pk) c.pkerma.push_back(static_cast<float>(v));
          continue;
        }
        changed = true;
        // Cross sections (barn) of the medium in this group, dilute.
        const double prod = pnabs * sigt;
        const double nonel = part[0] * sigt, pxn = part[1] * sigt, pfis = part[2] * sigt;
        const double ab_med = std::max(nonel - pxn - pfis, 0.0);
        const double scat = std::max(sigt - nonel, 0.0);
        const double in_med = std::max(scat - el_listed, 0.0);
        const double fab = ab_med > 0 ? std::max(1 + d[kAb] / ab_med, 0.0) : 1;
        const double fin = in_med > 1e-12 * sigt ? std::max(1 + d[kIn] / in_med, 0.0) : 1;
        const double ffi = pfis > 0 ? std::max(1 + d[kFi] / pfis, 0.0) : 1;
        const double fmu = pxn > 0 ? std::max(1 + d[kMu] / pxn, 0.0) : 1;
        const double sigt_flux = sigt + d[kEl] + d[kIn] + d[kAb] + d[kFi] + d[kMu];
        double sigt_new = sigt + dtc;
        // Transfer row in barn; the elastic part per nuclide, the remainder by its own factor.
        double rsum = 0, elsum = 0;
        for (std::size_t t = 0; t < row.size(); ++t) {
          row[t] *= prod;
          rsum += row[t];
          elsum += elrow[t];
        }
        const double rem = rsum - elsum;
        const double frem = rem > 1e-9 * rsum ? 1 + dprod_in / rem : 1;
        double newsum = 0;
        for (std::size_t t = 0; t < row.size(); ++t) {
          const double r_el = std::min(elrow[t], row[t]);
          row[t] = std::max(row[t] + drow[t] + (frem - 1) * (row[t] - r_el), 0.0);
          newsum += row[t];
        }
        // The flights' total: the difference to the flux-weighted one goes to the self-scattering
        // entry, which stays non-negative.
        const std::size_t self = static_cast<std::size_t>(nupsc);
        double dself = sigt_new - sigt_flux;
        if (self < row.size() && row[self] + dself < 0) dself = -row[self];
        if (self >= row.size()) dself = 0;
        sigt_new = sigt_flux + dself;
        if (!(sigt_new > 0)) {
          sigt_new = sigt;
          dself = sigt - sigt_flux;
        }
        if (self < row.size()) row[self] += dself;
        newsum += dself;
        const double prod_new = std::max(newsum, 0.0);
        double pnup_new = 0;
        for (std::size_t t = 0; t < row.size(); ++t) {
          row[t] = newsum > 0 ? row[t] / newsum : 0;
          if (static_cast<int>(t) < nupsc) pnup_new += row[t];
        }
        if (newsum <= 0 && self < row.size()) row[self] = 1;
        // Photons.
        double gsum = gamgen * sigt, gnew = 0;
        for (std::size_t gg = 0; gg < n2g.size(); ++gg) {
          const double v = n2g[gg] * gsum;
          const double restg = std::max(v - abgam[gg], 0.0);
          n2g[gg] = std::max(v + dgam[gg] + (fin - 1) * restg, 0.0);
          gnew += n2g[gg];
        }
        for (double& v : n2g) v = gnew > 0 ? v / gnew : 0;
        // Kermas (barn GeV): the listed classes per nuclide, the rest by the inelastic factor,
        // fission by its own.
        double kb[19];
        for (int i = 0; i < 19; ++i) {
          const double kv = (lowneu.lexkrp ? pk[i] : (i == 0 ? kerma : 0)) * sigt;
          const double restk = kv - klisted[i];
          double fr = fin;
          if (i == 5) fr = ffi;
          kb[i] = kv + dk[i] + (fr - 1) * restk;
          if (i == 0 || i == 2) {
            const double kf = (lowneu.lexkrp ? pk[5] : 0) * sigt;
            kb[i] += (ffi - fin) * kf;
          }
        }
        // Partial probabilities.
        const double nonel_new = std::max(nonel + d[kAb] + d[kFi] + d[kMu], 0.0);
        double pn[6] = {
            nonel_new,           pxn * fmu, pfis * ffi, part[3] * sigt * fab, part[4] * sigt * fab,
            part[5] * sigt * fab};
        double s26 = 0;
        for (int k = 1; k < 6; ++k) s26 += pn[k];
        if (s26 > pn[0] && s26 > 0)
          for (int k = 1; k < 6; ++k) pn[k] *= pn[0] / s26;
        put(sigt_new, prod_new, pnup_new, prod_new / sigt_new, gnew / sigt_new,
            nufis * sigt * ffi / sigt_new);
        for (double v : row) c.rows.push_back(static_cast<float>(v));
        for (double v : n2g) c.n2g.push_back(static_cast<float>(v));
        c.kerma.push_back(static_cast<float>(kb[0] / sigt_new));
        for (int k = 0; k < lowneu.npxsec; ++k)
          c.partials.push_back(
              static_cast<float>(k < 6 ? std::min(pn[k] / sigt_new, 1.0) : pf(kp + k + 1)));
        if (lowneu.lexkrp)
          for (int k = 0; k < lowneu.npkerm; ++k)
            c.pkerma.push_back(static_cast<float>((k < 19 ? kb[k] : pk[k] * sigt) / sigt_new));
        // Residual nuclei: the absorption-class species per nuclide, cumulative again.
        if (kr > 0 && !c.resid.empty()) {
          const int ns = c.resid[1];
          const long g0 = 2 + 2L * ns; // word index (1-based) of the cumulative counts base
          auto word = [&](long w) -> std::int32_t& {
            return c.resid[static_cast<std::size_t>(w - 1)];
          };
          const long from = g0 + nmgp + (g > 1 ? word(g0 + g - 1) : 0) + 1;
          const long to = g0 + nmgp + word(g0 + g);
          const double base = nonel - pfis, base_new = nonel_new - pfis * ffi;
          double prev = 0, run = 0;
          if (base > 0 && base_new > 0) {
            for (long w = from; w + 1 <= to; w += 2) {
              const int sp = word(w);
              const double v = as_float(word(w + 1));
              if (sp > 0) {
                double sig = (v - prev) * base;
                prev = v;
                auto itr = dres.find({word(2 + 2 * sp - 1), word(2 + 2 * sp)});
                if (itr != dres.end()) sig += itr->second;
                run += std::max(sig, 0.0);
                word(w + 1) = as_word(static_cast<float>(std::min(run / base_new, 1.0)));
              } else if (sp <= -2 && sp >= -6) {
                const double l = v * base + dlight[-sp - 2];
                word(w + 1) = as_word(static_cast<float>(std::max(l, 0.0) / base_new));
              }
            }
          }
        }
      }
      if (changed) copies.push_back(std::move(c));
    }
    // What START says of the material.
    std::string text;
    bool below = false;
    for (std::size_t k = 0; k < nks.size(); ++k) {
      const auto& v = s0[k];
      // A nuclide counts as shielded where its total departs from infinite dilution by more
      // than 0.1 % in some group.
      double dev = 0;
      for (int g = 1; g <= nmgp; ++g) {
        const ShieldGroup* sg = nks[k].nuc->at(g);
        const double x = v[static_cast<std::size_t>(g)];
        if (sg && x < 1e29 && !sg->f[kTf].empty())
          dev = std::max(dev, std::fabs(shield_factor(grid, sg->f[kTf], x) - 1));
      }
      if (dev <= 1e-3) continue;
      auto at = [&](int g) {
        const double x = g >= 1 && g <= nmgp ? v[static_cast<std::size_t>(g)] : 1e30;
        return x < 1e29 ? fmt_g(x) + " b" : std::string("none");
      };
      for (double x : v) below = below || x < grid.back();
      if (!text.empty()) text += ", ";
      text += nks[k].nuc->name + " (" + at(g1mev) + " at 1 MeV, " + at(g1kev) + " at 1 keV)";
    }
    if (text.empty()) continue;
    g_notes[im] = "self-shielded, sigma0: " + text;
    said.push_back(
        " *** START: " + std::string(rt::trim_right(chqvzm.matnam(im).view())) +
        ": resonance self-shielding, background cross sections " + text +
        (below ? " (below " + fmt_g(grid.back()) + " b the factors of " + fmt_g(grid.back()) + " b)"
               : std::string()));
    std::string unres, laddered;
    double err = 0;
    for (const Nk& k : nks)
      for (const ShieldUnresolved& u : k.nuc->unresolved) {
        std::string& to = u.ladders ? laddered : unres;
        to += (to.empty() ? "" : ", ") + k.nuc->name + " " + fmt_g(u.lo * 1e-3) + "-" +
              fmt_g(u.hi * 1e-3) + " keV";
        if (u.ladders) err = std::max(err, u.error);
      }
    if (!laddered.empty())
      said.push_back("     unresolved resonance ranges shielded from resonance ladders sampled "
                     "from their average parameters (statistical error of the factors up to " +
                     fmt_g(100 * err) + " %): " + laddered);
    if (!unres.empty())
      said.push_back("     unresolved resonance ranges kept infinitely dilute: " + unres);
    if (std::fabs(lowneu.tmrtln(im) - 1) > 1e-6)
      said.push_back("     the factors are those of the library's temperature (296 K), not of the "
                     "material's (MAT-PROP LOWNTEMP)");
  }
  if (copies.empty()) {
    if (!said.empty()) say(said, sf.path);
    return;
  }
  // Room: the new media and a new block of the per-load-position tables holding the old rows
  // and those of the copies.
  int free_med = lowneu.iclmed + 3;
  const int nx = lownpt.nxsmed;
  int nload = 0;
  for (int j = 1; j <= dimpar::mxxmdf; ++j) nload = std::max(nload, lowneu.imd2nr(j) % 1000);
  const long ncopy = static_cast<long>(copies.size());
  const long rows_old = std::max(nload, nx);
  if (free_med + ncopy - 1 > dimpar::mxxmdf || rows_old + ncopy > dimpar::mxxmdf) {
    g_notes.clear();
    for (int unit : {lunstd, lunout})
      rt::write(unit, "(A)",
                " *** START: no room for the self-shielded copies of the media (at most 710 "
                "media): every material's group constants stay infinitely dilute");
    return;
  }
  long words = 0;
  for (const Copy& c : copies)
    words += static_cast<long>(c.sigt.size() * 6 + c.rows.size() + c.n2g.size() + c.resid.size());
  const long nrow = rows_old + ncopy;
  words += nrow * nmgp * (1 + lowneu.npxsec + (lowneu.lexkrp ? lowneu.npkerm : 0));
  long at = addrcm.kblnkl;
  if (at + words + 8 >= addrcm.mblnmx) {
    g_notes.clear();
    for (int unit : {lunstd, lunout})
      rt::write(unit, "(A)",
                " *** START: the storage pool has no room for the self-shielded copies of the "
                "media: every material's group constants stay infinitely dilute");
    return;
  }
  auto put_floats = [&](const std::vector<float>& v) {
    const long first = at;
    for (std::size_t i = 0; i < v.size(); ++i) blnkcm.fset(at + 1 + static_cast<long>(i), v[i]);
    at += static_cast<long>(v.size());
    return first; // the word before the first value
  };
  // The per-load-position tables, moved.
  const long kr_new = at, px_new = kr_new + nrow * nmgp,
             pk_new = px_new + nrow * nmgp * lowneu.npxsec;
  const long end2 = pk_new + (lowneu.lexkrp ? nrow * nmgp * lowneu.npkerm : 0);
  for (long w = 1; w <= rows_old * nmgp; ++w) blnkcm.fset(kr_new + w, pf(lowneu.ikrbgn + w));
  for (long w = 1; w <= rows_old * nmgp * lowneu.npxsec; ++w)
    blnkcm.fset(px_new + w, pf(lowneu.ipxbgn + w));
  if (lowneu.lexkrp)
    for (long w = 1; w <= rows_old * nmgp * lowneu.npkerm; ++w)
      blnkcm.fset(pk_new + w, pf(lowneu.ikpbgn + w));
  lowneu.ikrbgn = static_cast<int>(kr_new);
  lowneu.ipxbgn = static_cast<int>(px_new);
  if (lowneu.lexkrp) lowneu.ikpbgn = static_cast<int>(pk_new);
  at = end2;
  long n = rows_old;
  for (Copy& c : copies) {
    const int o = c.orig, j = free_med++;
    ++n;
    for (int g = 1; g <= nmgp; ++g) {
      blnkcm.fset(lowneu.ikrbgn + (n - 1) * nmgp + g, c.kerma[g - 1]);
      for (int k = 1; k <= lowneu.npxsec; ++k)
        blnkcm.fset(lowneu.ipxbgn + ((n - 1) * nmgp + g - 1) * lowneu.npxsec + k,
                    c.partials[(g - 1) * lowneu.npxsec + k - 1]);
      if (lowneu.lexkrp)
        for (int k = 1; k <= lowneu.npkerm; ++k)
          blnkcm.fset(lowneu.ikpbgn + ((n - 1) * nmgp + g - 1) * lowneu.npkerm + k,
                      c.pkerma[(g - 1) * lowneu.npkerm + k - 1]);
    }
    const long jx = lownpt.jxffst(o);
    lownpt.jxffst(j) = static_cast<int>(jx);
    lownpt.jndwg(j) = lownpt.jndwg(o);
    lownpt.jsdwv(j) = lownpt.jsdwv(o);
    lownpt.janmtx(j) = lownpt.janmtx(o);
    lownpt.jangpr(j) = lownpt.jangpr(o);
    fwdshp.libmed(j) = fwdshp.libmed(o); // the same entries: the same forward shapes
    lownpt.jstrsz(j) = lownpt.jstrsz(o);
    lownpt.jnnuch(j) = lownpt.jnnuch(o);
    lownpt.jxstlc(j) = static_cast<int>(put_floats(c.sigt) - jx);
    lownpt.jxsslc(j) = static_cast<int>(put_floats(c.sigst) - jx);
    lownpt.jnusct(j) = static_cast<int>(put_floats(c.pnup) - jx);
    lownpt.jnvctg(j) = static_cast<int>(put_floats(c.pnabs) - jx);
    lownpt.jgvctg(j) = static_cast<int>(put_floats(c.gamgen) - jx);
    lownpt.jfsspg(j) = static_cast<int>(put_floats(c.nufis) - jx);
    // The rows in the original's layout (row starts and lengths shared).
    lownpt.jpdwpm(j) = static_cast<int>(put_floats(c.rows) - jx);
    lownpt.jtpn2g(j) = static_cast<int>(put_floats(c.n2g) - jx);
    if (!c.resid.empty()) {
      lowneu.klnrnc(j) = static_cast<int>(at);
      for (std::size_t i = 0; i < c.resid.size(); ++i)
        blnkcm.iset(at + 1 + static_cast<long>(i), c.resid[i]);
      at += static_cast<long>(c.resid.size());
    } else {
      lowneu.klnrnc(j) = lowneu.klnrnc(o);
    }
    lowneu.atolow(j) = lowneu.atolow(o);
    lowneu.id1med(j) = lowneu.id1med(o);
    lowneu.id2med(j) = lowneu.id2med(o);
    lowneu.id3med(j) = lowneu.id3med(o);
    lowneu.icnmed(j) = lowneu.icnmed(o);
    lowneu.ipwsgc(j) = lowneu.ipwsgc(o);
    chlwnt.titlow(j) = chlwnt.titlow(o);
    lowneu.imd2nr(j) = static_cast<int>(n);
    const int no = lowneu.imd2nr(o);
    lowneu.lrecpr(static_cast<int>(n)) = lowneu.lrecpr(no);
    lowneu.ichcpt(static_cast<int>(n)) = lowneu.ichcpt(no);
    if (c.slot > 0)
      lowneu.jshcmp(c.slot) = j;
    else
      lowneu.jshmat(c.material) = j;
  }
  addrcm.kblnkl = at;
  say(said, sf.path);
}

} // namespace voran
