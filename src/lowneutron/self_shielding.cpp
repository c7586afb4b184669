// Resonance self-shielding of the group constants at START.
//
// The file "selfshield.dat" beside the library gives, per nuclide and per group where resonance
// structure makes them depart from 1, the Bondarenko factors of the reaction classes at a grid
// of background cross sections sigma0 (made from the very point-wise sections the library's groups
// are made of), and the nuclide's infinitely dilute class data there, which START checks against
// the medium's own groups; the factors apply as ratios to the medium's classes.  For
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
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "lowneutron/group_services.hpp"
#include "lowneutron/pointwise_elements.hpp"
#include "numerics/data_checks.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/sha256.hpp"
#include "records/blnkcm.hpp"
#include "records/forward_shapes.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "records/lwnpwx.hpp"
#include "records/pwxelm.hpp"
#include "records/pwxgam.hpp"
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

// The nuclides of the point-wise data of a medium (its icnmed code: one set, or an element's
// isotopes) whose sets hold no photon tables of the evaluation, by name ("O-18"); nsets the
// medium's sets.
std::vector<std::string> sets_without_photon_tables(int code, int& nsets) {
  const int k = code / 1000;
  std::vector<std::string> without;
  nsets = 0;
  auto look = [&without, &nsets](int s) {
    ++nsets;
    bool has = false;
    if (s >= 1 && s < Pwxgam::kSets) {
      const auto& n = pwxgam.nrow[static_cast<std::size_t>(s)];
      has = std::any_of(n.begin(), n.end(), [](int v) { return v > 0; });
    }
    if (has) return;
    const int za = s >= 1 && s <= lwnpwx.nmpwxs ? lwnpwx.iazpwx(s) : 0;
    without.push_back(nuclide_name(za / 10000, (za % 10000) / 10));
  };
  if (code % 1000 != Pwxelm::kElement) {
    look(k);
  } else if (k >= 1 && k <= pwxelm.nelem) {
    const auto e = static_cast<std::size_t>(k - 1);
    for (int i = 0; i < pwxelm.niso[e]; ++i) look(pwxelm.kset[e][static_cast<std::size_t>(i)]);
  }
  return without;
}

// START's words on the photons of a point-wise medium's reactions.
std::string pointwise_photons_said(int code) {
  int nsets = 0;
  const std::vector<std::string> without = sets_without_photon_tables(code, nsets);
  const std::string levels = "come from its level tables (after a continuum reaction the "
                             "excitation above the highest level goes to one photon, not by the "
                             "evaluation's continuum photon spectra)";
  if (nsets > 0 && without.size() == static_cast<std::size_t>(nsets))
    return "; the photons of its point-wise reactions " + levels;
  std::string said = "; the photons of its point-wise reactions are those of the evaluation's "
                     "photon production (lines and continua, a line at the angle of the "
                     "evaluation's law where it gives one, else isotropic), of its level tables "
                     "for the channels the listing names";
  if (!without.empty()) {
    std::string names;
    for (const std::string& n : without) names += (names.empty() ? "" : ", ") + n;
    said += "; those of " + names + ", whose evaluation gives none, " + levels;
  }
  return said;
}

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

std::string fmt_g(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3g", v);
  return b;
}

// A line of the file split into words, read one after another with their checks: a word that
// is missing, no number, not finite or out of its range stops the run naming file, line and
// fault (before any arithmetic on it, so a NaN is said rather than trapped).
class Words {
public:
  Words(const std::string& path, int line, std::string_view text) : path_(path), line_(line) {
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
      std::size_t j = i;
      while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\r') ++j;
      if (j > i) words_.push_back(text.substr(i, j - i));
      i = j;
    }
  }
  [[noreturn]] void fault(const std::string& what) const {
    // the words of a file that is not text are said as '?'
    std::string m = where_ + what;
    for (char& ch : m)
      if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) ch = '?';
    data_file_fault("SELF_SHIELD", path_, line_, m.substr(0, 300));
  }
  // What the messages of the line name besides it (the nuclide and group).
  void at(const std::string& where) { where_ = where + ": "; }
  bool more() const { return next_ < words_.size(); }
  std::string word(const char* what) {
    if (!more()) fault(std::string(what) + " missing");
    return std::string(words_[next_++]);
  }
  double real(const char* what, double lo, double hi) {
    const std::string w = word(what);
    double v = 0;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (r.ec == std::errc::result_out_of_range || (r.ec == std::errc() && !std::isfinite(v)))
      fault(std::string(what) + " " + w + " is not a finite number");
    if (r.ec != std::errc() || r.ptr != w.data() + w.size())
      fault(std::string(what) + " \"" + w + "\" is no number");
    if (!(v >= lo && v <= hi))
      fault(std::string(what) + " " + w + " is outside [" + fmt_g(lo) + ", " + fmt_g(hi) + "]");
    return v;
  }
  int integer(const char* what, int lo, int hi) {
    const std::string w = word(what);
    int v = 0;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (r.ec != std::errc() || r.ptr != w.data() + w.size())
      fault(std::string(what) + " \"" + w + "\" is no integer");
    if (v < lo || v > hi)
      fault(std::string(what) + " " + w + " is outside [" + std::to_string(lo) + ", " +
            std::to_string(hi) + "]");
    return v;
  }
  void end() const {
    if (more()) fault("more values than the line holds (\"" + std::string(words_[next_]) + "\")");
  }

private:
  const std::string& path_;
  int line_;
  std::string where_;
  std::vector<std::string_view> words_;
  std::size_t next_ = 0;
};

constexpr double kBig = 1e10; // a bound of the dilute data (barn, barn GeV) that no nuclide nears
const char* const kClassNames[7] = {"el", "in", "ab", "fi", "mu", "t", "c"};

// The checks of one group's data as a whole, once its lines are read: the classes sum to the
// total, dilute and at every sigma0 (the flux-weighted total is the sum of the classes' shielded
// averages), the factors are 1 at the largest sigma0 (infinite dilution), the current-weighted
// total lies below the flux-weighted one.
void check_group(const Words& w, const ShieldGroup& g, std::size_t ns) {
  const double t = g.dil[5];
  double sum = 0;
  for (int x = 0; x < 5; ++x) sum += g.dil[x];
  if (!(std::fabs(sum - t) <= 1e-4 * t))
    w.fault("the dilute classes sum to " + fmt_g(sum) + " b, not to the total " + fmt_g(t) + " b");
  if (g.f[5].empty() || g.f[6].empty()) w.fault("no factors of the totals (f t, f c)");
  for (int x = 0; x < 5; ++x)
    if (g.dil[x] > 0 && g.f[x].empty())
      w.fault(std::string("no factors of class ") + kClassNames[x] + " (dilute " + fmt_g(g.dil[x]) +
              " b)");
  for (std::size_t k = 0; k < ns; ++k) {
    double s = 0;
    for (int x = 0; x < 5; ++x) s += g.dil[x] * (g.f[x].empty() ? 1 : g.f[x][k]);
    if (!(std::fabs(s - g.f[5][k] * t) <= 1e-3 * t))
      w.fault("at sigma0 number " + std::to_string(k + 1) + " the shielded classes sum to " +
              fmt_g(s) + " b, the shielded total is " + fmt_g(g.f[5][k] * t) + " b");
    if (!(g.f[6][k] <= g.f[5][k] + 1e-5))
      w.fault("at sigma0 number " + std::to_string(k + 1) +
              " the current-weighted total's factor " + fmt_g(g.f[6][k]) +
              " exceeds the flux-weighted one's " + fmt_g(g.f[5][k]));
  }
  for (int x = 0; x < 7; ++x)
    if (!g.f[x].empty() && !(std::fabs(g.f[x][0] - 1) <= 1e-3))
      w.fault(std::string("the factor of class ") + kClassNames[x] + " at the largest sigma0 is " +
              fmt_g(g.f[x][0]) + ", not 1");
}

// Reads the file's text, keeping the nuclides in wanted alone; with header_only it stops at the
// first nuclide (the header and the media come first).  Every value of the lines read is
// checked; a fault stops the run.
void read_file(const std::string& path, const std::string& text, ShieldFile& sf,
               const std::vector<std::string>& wanted, bool header_only) {
  sf.path = path;
  ShieldNuclide* cur = nullptr;
  ShieldGroup* grp = nullptr;
  ShieldGroup scratch; // the groups of a nuclide not wanted, checked and let go
  std::string nuc_name;
  int last_group = 0;
  bool ended = false;
  std::size_t pos = 0;
  int line_no = 0;
  // The group read before is complete when the next group, nuclide or the end comes.
  std::unique_ptr<Words> held;
  auto close_group = [&]() {
    if (grp && held) check_group(*held, *grp, sf.sigma0.size());
    grp = nullptr;
  };
  while (pos < text.size() && !ended) {
    const std::size_t nl = text.find('\n', pos);
    const std::string_view line(text.data() + pos,
                                (nl == std::string::npos ? text.size() : nl) - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    ++line_no;
    if (line.empty() || line[0] == '#') continue;
    auto w = std::make_unique<Words>(path, line_no, line);
    if (!w->more()) continue;
    const std::string key = w->word("key");
    if (!nuc_name.empty())
      w->at("nuclide " + nuc_name + (grp ? " group " + std::to_string(grp->group) : ""));
    if (key == "sigma0") {
      if (!sf.sigma0.empty()) w->fault("a second sigma0 grid");
      const int n = w->integer("number of sigma0", 2, 100);
      sf.sigma0.resize(static_cast<std::size_t>(n));
      // positive and falling: the factors are interpolated in their logarithm
      for (std::size_t k = 0; k < sf.sigma0.size(); ++k) {
        sf.sigma0[k] = w->real("sigma0", 1e-10, 1e30);
        if (k > 0 && !(sf.sigma0[k] < sf.sigma0[k - 1])) w->fault("the sigma0 grid does not fall");
      }
      if (!(sf.sigma0[0] >= 1e6))
        w->fault("the largest sigma0 " + fmt_g(sf.sigma0[0]) + " b is no infinite dilution");
    } else if (key == "classes") {
      for (const char* c : kClassNames)
        if (w->word("class") != c) w->fault("the classes are not el in ab fi mu t c");
    } else if (key == "medium") {
      ShieldMedium m;
      m.name = w->word("medium name");
      m.z = w->integer("Z", 0, 100);
      m.a = w->integer("A", -2, 300);
      const int n = w->integer("number of nuclides", 1, 50);
      double sum = 0;
      for (int k = 0; k < n; ++k) {
        std::string nn = w->word("nuclide name");
        const double f = w->real("nuclide share", 1e-12, 1);
        sum += f;
        m.parts.emplace_back(nn, f);
      }
      if (!(sum <= 1 + 1e-6)) w->fault("the shares of medium " + m.name + " sum to " + fmt_g(sum));
      sf.media.push_back(m);
    } else if (key == "nuclide" || key == "end") {
      close_group();
      if (key == "end") {
        ended = true;
      } else {
        if (sf.sigma0.empty()) w->fault("a nuclide before the sigma0 grid");
        if (header_only) return;
        nuc_name = w->word("nuclide name");
        const int z = w->integer("Z", 0, 100), a = w->integer("A", 0, 300);
        w->integer("number of groups", 0, lowneu.nmgp);
        while (w->more()) w->word("source"); // the evaluation's file name
        last_group = 0;
        cur = nullptr;
        if (std::find(wanted.begin(), wanted.end(), nuc_name) != wanted.end()) {
          if (sf.nuclides.count(nuc_name)) w->fault("nuclide " + nuc_name + " a second time");
          cur = &sf.nuclides[nuc_name];
          cur->name = nuc_name;
          cur->z = z;
          cur->a = a;
        }
      }
    } else if (nuc_name.empty()) {
      w->fault("\"" + key + "\" before the first nuclide");
    } else if (key == "unresolved") {
      // "unresolved lo hi [ladders|dilute error LSSF]"
      ShieldUnresolved u;
      u.lo = w->real("unresolved range's lower end", 0, 1e8);
      u.hi = w->real("unresolved range's upper end", 0, 1e8);
      if (!(u.hi > u.lo)) w->fault("the unresolved range is empty");
      if (w->more()) {
        const std::string method = w->word("method");
        if (method != "ladders" && method != "dilute")
          w->fault("unresolved method \"" + method + "\" is neither ladders nor dilute");
        u.ladders = method == "ladders";
        u.error = w->real("statistical error", 0, 0.999);
        w->integer("LSSF", 0, 1);
      }
      if (cur) cur->unresolved.push_back(u);
    } else if (key == "g") {
      close_group();
      if (cur) {
        cur->groups.emplace_back();
        grp = &cur->groups.back();
      } else {
        scratch = ShieldGroup{};
        grp = &scratch;
      }
      grp->group = w->integer("group", 1, lowneu.nmgp);
      w->at("nuclide " + nuc_name + " group " + std::to_string(grp->group));
      if (grp->group <= last_group) w->fault("the groups do not rise");
      last_group = grp->group;
      for (int x = 0; x < 5; ++x) grp->dil[x] = w->real("dilute cross section", 0, kBig);
      grp->dil[5] = w->real("dilute total", 1e-30, kBig);
      grp->prod_in = w->real("neutron production", 0, kBig);
      grp->prod_mu = w->real("neutron production", 0, kBig);
    } else if (grp == nullptr) {
      w->fault("\"" + key + "\" before the first group of the nuclide");
    } else if (key == "f") {
      const std::string c = w->word("class");
      int x = 0;
      while (x < 7 && c != kClassNames[x]) ++x;
      if (x == 7) w->fault("no class \"" + c + "\"");
      auto& v = grp->f[x];
      if (!v.empty()) w->fault("the factors of class " + c + " a second time");
      v.resize(sf.sigma0.size());
      // a total's factor is a shielding (at most 1); a class's shielded value lies within the
      // shielded total (the sum of the classes, checked with the group)
      if (x < kTf && !(grp->dil[x] > 0))
        w->fault("factors of class " + c + ", whose dilute cross section is 0");
      const double hi = x >= kTf ? 1 + 1e-5
                        : grp->dil[x] > 1e-20 * grp->dil[5]
                            ? std::max(1.0, grp->dil[5] / grp->dil[x])
                            : 1e20;
      for (double& f : v) f = w->real("factor", 0, hi);
    } else if (key == "r" || key == "p") {
      const bool r = key == "r";
      const int top = r ? lowneu.nmgp : lownpt.ngrpg;
      const int first = w->integer("first group", 1, std::max(top, 1));
      const int n = w->integer("number of groups", 0, top - first + 1);
      auto& v = r ? grp->row : grp->gam;
      (r ? grp->row_first : grp->gam_first) = first;
      v.resize(static_cast<std::size_t>(n));
      for (double& x : v) x = w->real(r ? "elastic transfer" : "photon production", 0, kBig);
    } else if (key == "k") {
      const std::string c = w->word("kerma class");
      if (c != "el" && c != "ab") w->fault("kerma class \"" + c + "\" is neither el nor ab");
      double* k = c == "el" ? grp->k_el : grp->k_ab;
      for (int i = 0; i < 19; ++i) k[i] = w->real("partial kerma", -kBig, kBig);
    } else if (key == "x") {
      const int n = w->integer("number of residual nuclei", 0, 100);
      for (int i = 0; i < n; ++i) {
        grp->res_a.push_back(w->integer("residue A", 0, 300));
        grp->res_z.push_back(w->integer("residue Z", 0, 100));
        grp->res_sig.push_back(w->real("residue cross section", 0, kBig));
      }
    } else if (key == "l") {
      for (double& v : grp->light) v = w->real("light-particle cross section", 0, kBig);
    } else {
      w->fault("no line \"" + key + "\"");
    }
    w->end();
    held = std::move(w);
  }
  if (sf.sigma0.empty()) data_file_fault("SELF_SHIELD", path, line_no, "no sigma0 grid");
  if (!ended && !header_only)
    data_file_fault("SELF_SHIELD", path, line_no, "the file ends without its \"end\" line");
  // nothing but blanks may follow the end line
  if (ended && text.find_first_not_of(" \t\r\n", pos) != std::string::npos)
    data_file_fault("SELF_SHIELD", path, line_no + 1, "more lines after the \"end\" line");
}

// The file must be the one its hash file beside it names ("selfshield.sha256", a line of the
// digest and the file's name as sha256sum writes it): a damaged, cut or foreign file stops.
void check_hash(const std::string& path, const std::string& text) {
  const std::string dir = path.substr(0, path.rfind('/') + 1);
  const std::string name = path.substr(path.rfind('/') + 1);
  const std::string hash_path = dir + "selfshield.sha256";
  std::ifstream in(hash_path);
  if (!in)
    data_file_fault("SELF_SHIELD", path, "(whole file)",
                    "its hash file " + hash_path + " is missing (make data installs it)");
  std::string line, want;
  while (std::getline(in, line)) {
    const std::size_t sp = line.find(' ');
    if (sp == 64 && line.size() > 66 && line.substr(66) == name) want = line.substr(0, 64);
  }
  if (want.empty())
    data_file_fault("SELF_SHIELD", path, "(whole file)",
                    hash_path + " holds no SHA-256 line of " + name);
  const std::string got = sha256_hex(text);
  if (got != want)
    data_file_fault("SELF_SHIELD", path, "(whole file)",
                    "its SHA-256 " + got + " is not the one of " + hash_path + ", " + want +
                        ": the file is damaged or another one (make data installs it anew)");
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
              "factors are made from the library's own point-wise sections, the resonances of its "
              "groups, for a material at any temperature.");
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
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      all_dilute("no resonance self-shielding factors (" + path + " missing)");
      return;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  check_hash(path, text);
  ShieldFile sf;
  read_file(path, text, sf, {}, true);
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
    read_file(path, text, full, wanted, false);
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
                       pointwise_photons_said(code));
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
        double listed_t = 0, listed_s = 0; // the nuclides' dilute total and scattering
        std::string nuc_names;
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
          // The elastic row gives the shape of the elastic transfer; it carries the nuclide's
          // elastic cross section, so that the row's change is the elastic one.
          double rs = 0;
          for (double v : sg->row) rs += v;
          for (std::size_t j = 0; j < sg->row.size() && rs > 0; ++j) {
            const int to = sg->row_first + static_cast<int>(j);
            const int t = to - g + nupsc; // entry index (0-based) of the outgoing group
            if (t < 0 || t >= len) continue;
            const double r = sg->row[j] / rs * sg->dil[kEl];
            drow[t] += a * (f[kEl] - 1) * r;
            elrow[t] += a * r;
          }
          listed_t += a * sg->dil[5];
          listed_s += a * (sg->dil[kEl] + sg->dil[kIn]);
          if (!nuc_names.empty()) nuc_names += ", ";
          nuc_names += nks[k].nuc->name;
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
        // The factors' dilute data must be those of the medium's own groups (the factors are
        // ratios to them): the nuclides listed hold no more than the medium has, and a medium
        // of one nuclide has just their data.
        {
          const double tol = 5e-3 * sigt;
          const bool alone = q.comp && q.comp->parts.size() == 1;
          const char* what = nullptr;
          double file = 0, lib = 0;
          if (alone ? !(std::fabs(listed_t - sigt) <= tol) : !(listed_t <= sigt + tol))
            what = "total", file = listed_t, lib = sigt;
          else if (!(ab_listed <= ab_med + tol))
            what = "absorption", file = ab_listed, lib = ab_med;
          else if (!(listed_s <= scat + tol))
            what = "scattering", file = listed_s, lib = scat;
          if (what)
            flabrt("SELF_SHIELD",
                   "MATERIAL " + std::string(rt::trim_right(chqvzm.matnam(im).view())) +
                       ", MEDIUM " + std::string(rt::trim_right(chlwnt.titlow(jmed).view())) +
                       ", NUCLIDE " + nuc_names + ", GROUP " + std::to_string(g) + ": " +
                       (alone ? "the " : "the sum of the nuclides' ") + "dilute " + what + " in " +
                       sf.path + " is " + fmt_g(file) + " b, the library's group has " +
                       fmt_g(lib) +
                       " b: the factors were made from other data than the "
                       "library's groups (make them anew, data/neutron_library/README.md)");
        }
        const double fab = ab_med > 0 ? std::max(1 + d[kAb] / ab_med, 0.0) : 1;
        const double fin = in_med > 1e-12 * sigt ? std::max(1 + d[kIn] / in_med, 0.0) : 1;
        const double ffi = pfis > 0 ? std::max(1 + d[kFi] / pfis, 0.0) : 1;
        const double fmu = pxn > 0 ? std::max(1 + d[kMu] / pxn, 0.0) : 1;
        // The flux-weighted total of the shifts the classes take: a factor applies as a ratio
        // to the medium's own class, which it never takes below 0.
        double del = 0;
        for (double v : drow) del += v;
        const double sigt_flux = sigt + del + (fin - 1) * in_med + (fab - 1) * ab_med +
                                 (ffi - 1) * pfis + (fmu - 1) * pxn;
        double sigt_new = sigt + dtc;
        // Transfer row in barn; the elastic part per nuclide, the remainder by its own factor.
        double rsum = 0, elsum = 0;
        for (std::size_t t = 0; t < row.size(); ++t) {
          row[t] *= prod;
          rsum += row[t];
          elsum += elrow[t];
        }
        const double rem = rsum - elsum;
        const double frem = rem > 1e-9 * rsum ? std::max(1 + dprod_in / rem, 0.0) : 1;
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
        const double nonel_new =
            std::max(nonel + (fab - 1) * ab_med + (ffi - 1) * pfis + (fmu - 1) * pxn, 0.0);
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
          double base = nonel - pfis, base_new = nonel_new - pfis * ffi;
          double prev = 0, run = 0;
          if (base > 0 && base_new > 0) {
            // A group with a weight entry holds its values per collision making residues, S
            // base; the shielding changes those by the change of the non-elastic collisions.
            if (from + 1 <= to && word(from) == -1) {
              const double sw = as_float(word(from + 1));
              const double made = sw * base, made_new = made + base_new - base;
              if (made_new > 0) word(from + 1) = as_word(static_cast<float>(made_new / base_new));
              base = made;
              base_new = made_new;
            }
            for (long w = from; w + 1 <= to && base_new > 0; w += 2) {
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
      const std::string least = fmt_g(grid.back()) + " b";
      auto at = [&](int g) {
        const double x = g >= 1 && g <= nmgp ? v[static_cast<std::size_t>(g)] : 1e30;
        return !(x < 1e29)       ? std::string("none")
               : x < grid.back() ? "below " + least
                                 : fmt_g(x) + " b";
      };
      // A nuclide alone in its material has no background besides itself: sigma0 0 in each of
      // its groups, where the factors of the grid's smallest sigma0 apply.
      bool alone = true, some_below = false;
      for (int g = 1; g <= nmgp; ++g) {
        const double x = v[static_cast<std::size_t>(g)];
        if (!(x < 1e29)) continue;
        if (x < grid.back())
          some_below = true;
        else
          alone = false;
      }
      if (!text.empty()) text += ", ";
      if (alone && some_below) {
        text += nks[k].nuc->name +
                " (alone in the material, no background cross section: the "
                "factors of the smallest sigma0, " +
                least + ", apply)";
      } else {
        below = below || some_below;
        text += nks[k].nuc->name + " (" + at(g1mev) + " at 1 MeV, " + at(g1kev) + " at 1 keV)";
      }
    }
    if (text.empty()) continue;
    g_notes[im] = "self-shielded, sigma0: " + text;
    said.push_back(" *** START: " + std::string(rt::trim_right(chqvzm.matnam(im).view())) +
                   ": resonance self-shielding, background cross sections " + text +
                   (below ? " (below " + fmt_g(grid.back()) +
                                " b, the smallest sigma0 of the factors, those of " +
                                fmt_g(grid.back()) + " b apply)"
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
      said.push_back("     the factors are those of the library's own sections, not of the "
                     "material's temperature (MAT-PROP LOWNTEMP)");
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
