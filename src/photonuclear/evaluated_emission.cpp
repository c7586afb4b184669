// Photonuclear events from the evaluations' emission tables.  The channel (the residue and how
// its difference in Z and A from the target splits into n, p, d, t, 3-He and alpha) is drawn
// from its share of the cross section at the photon's energy; each light particle's energy and
// angle in the centre of mass from its evaluated law at that energy (Kalbach-Mann or isotropic;
// two-body reactions to a level by their kinematics and Legendre angular distribution); the
// residue takes the remaining momentum, and its excitation (the energy left over) is released by
// the gamma cascade of the de-excitation.  A channel without residue (a break-up into light
// particles only: Be-9's n + 2 alpha, He-3's p + d, C-12's three alphas) draws all but its two
// heaviest particles from their laws, one after the other within the energy the ones before
// left, and the two share the rest as a two-body decay, isotropic in their own frame.  Energy,
// momentum, charge and baryon number close in every event.  When the drawn energies leave no room
// for the residue they are drawn again (at most kMaxRedraws times, counted); past the bound the
// event goes back to the model.
#include "photonuclear/evaluated_emission.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "nuclear/deexcitation_driver.hpp"
#include "nuclear/gamma_deexcitation.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/environment.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/chcmpt.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr double kAmu = 0.9312389069362119;
constexpr int kTypes = 6;    // n, p, d, t, 3-He, alpha
constexpr int kMaxEmit = 40; // light particles of one event
constexpr int kMaxRedraws = 1000;
constexpr int kRelaxAfter = 300;       // draws before the residue's excitation bound is dropped
constexpr double kGammaWidth = 0.0003; // GeV, fall-off of the excitation kept above the bound
constexpr int kMaxLegendre = 64;       // Legendre orders of a two-body angular distribution
constexpr int kMaxZ = 120;
constexpr int kMaxTrials = 100000; // bound of the angular rejection
// Mass number and charge of the light particles.
constexpr int kLightA[kTypes] = {1, 1, 2, 3, 3, 4};
constexpr int kLightZ[kTypes] = {0, 1, 1, 1, 2, 2};

// The law of one particle type: per incident energy a tabulated spectrum (centre of mass).
struct Law {
  std::vector<double> ein;
  std::vector<int> lang, lep, off, nep;
  std::vector<double> ep, cdf, pdf, r;
  bool empty() const { return ein.empty(); }
};

struct Channel {
  int z = 0, a = 0, set = -1, two = 0;
  int donor = 0; // mass number of the isotope whose law stands in (0: the nuclide's own)
  double ex = 0; // level energy of a two-body channel, MeV
  std::vector<double> leg_e;
  std::vector<int> leg_off, leg_n;
  std::vector<double> leg_c;
  std::vector<double> share; // per grid energy
  int ndec = 0;
  std::vector<int> counts; // kTypes per decomposition
  std::vector<double> w;   // ng per decomposition
};

struct Nuclide {
  int z = 0, a = 0;
  double emin = 0, emax = 0; // MeV
  std::vector<double> grid, sigma;
  std::vector<std::array<Law, kTypes>> sets;
  std::vector<Channel> ch;
};

std::vector<Nuclide> tables;
EvaluatedEmissionCounts counts_;

// ---- reading -----------------------------------------------------------------------------------

struct Input {
  std::ifstream in;
  std::string name;
  [[noreturn]] void fault(const char* what) const {
    rt::write(iounit::lunout, "(A,A,A,A)", " *** Photonuclear emission tables ", name.c_str(), ": ",
              what);
    flabrt("PHEMLD", "DAMAGED PHOTONUCLEAR EMISSION FILE");
  }
  template <typename T>
  T get() {
    T v{};
    in.read(reinterpret_cast<char*>(&v), sizeof v);
    if (!in) fault("ends early");
    return v;
  }
  int count(int lo, int hi, const char* what) {
    const int n = get<std::int32_t>();
    if (n < lo || n > hi) fault(what);
    return n;
  }
  void doubles(std::vector<double>& v, int n) {
    const std::size_t k = v.size();
    v.resize(k + static_cast<std::size_t>(n));
    if (n > 0) in.read(reinterpret_cast<char*>(v.data() + k), sizeof(double) * n);
    if (!in) fault("ends early");
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(v[k + i])) fault("holds a value that is not a number");
  }
};

constexpr int kMaxCount = 1000000;

void read_law(Input& f, Law& l) {
  const int nin = f.count(0, kMaxCount, "has a bad count of incident energies");
  for (int i = 0; i < nin; ++i) {
    l.ein.push_back(f.get<double>());
    l.lang.push_back(f.count(1, 2, "has an angular law other than 1 or 2"));
    l.lep.push_back(f.count(1, 2, "has an energy interpolation other than 1 or 2"));
    const int nep = f.count(2, kMaxCount, "has a spectrum of fewer than two points");
    l.off.push_back(static_cast<int>(l.ep.size()));
    l.nep.push_back(nep);
    f.doubles(l.ep, nep);
    f.doubles(l.cdf, nep);
    f.doubles(l.pdf, nep);
    f.doubles(l.r, nep);
    if (i > 0 && l.ein[i] < l.ein[i - 1]) f.fault("has incident energies out of order");
  }
}

void read_nuclide(Input& f, Nuclide& n) {
  n.emin = f.get<double>();
  n.emax = f.get<double>();
  const int ng = f.count(2, kMaxCount, "has a bad energy grid");
  f.doubles(n.grid, ng);
  f.doubles(n.sigma, ng);
  for (int i = 1; i < ng; ++i)
    if (n.grid[i] < n.grid[i - 1]) f.fault("has a grid out of order");
  const int nsets = f.count(0, kMaxCount, "has a bad count of law sets");
  n.sets.resize(static_cast<std::size_t>(nsets));
  for (auto& s : n.sets)
    for (Law& l : s) read_law(f, l);
  const int nch = f.count(1, kMaxCount, "has a bad count of channels");
  n.ch.resize(static_cast<std::size_t>(nch));
  for (Channel& c : n.ch) {
    c.z = f.get<std::int32_t>();
    c.a = f.get<std::int32_t>();
    c.set = f.count(-1, nsets - 1, "names a law set it does not hold");
    c.two = f.count(0, kTypes, "has a bad two-body particle");
    c.ex = f.get<double>();
    c.donor = f.count(0, 999, "has a bad mass number of a stand-in law");
    // A = 0: a break-up into light particles only, no residue.
    if (c.z < 0 || c.a < 0 || c.z > c.a || c.a > n.a || c.z > n.z || (c.a == 0 && c.two != 0))
      f.fault("has a bad residue");
    const int nleg = f.count(0, kMaxCount, "has a bad count of angular distributions");
    for (int i = 0; i < nleg; ++i) {
      c.leg_e.push_back(f.get<double>());
      const int nl = f.count(0, kMaxLegendre, "has too many Legendre coefficients");
      c.leg_off.push_back(static_cast<int>(c.leg_c.size()));
      c.leg_n.push_back(nl);
      f.doubles(c.leg_c, nl);
    }
    f.doubles(c.share, ng);
    c.ndec = f.count(1, kMaxCount, "has a bad count of decompositions");
    for (int k = 0; k < c.ndec; ++k) {
      int da = 0, dz = 0, nemit = 0;
      for (int t = 0; t < kTypes; ++t) {
        const int m = f.count(0, kMaxEmit, "emits too many particles");
        c.counts.push_back(m);
        da += m * kLightA[t];
        dz += m * kLightZ[t];
        nemit += m;
      }
      if (da != n.a - c.a || dz != n.z - c.z || nemit > kMaxEmit)
        f.fault("has a decomposition that does not close charge and baryon number");
      if (c.a == 0 && nemit < 2) f.fault("has a break-up into fewer than two particles");
      f.doubles(c.w, ng);
    }
  }
}

// ---- sampling ---------------------------------------------------------------------------------

// Index i of the grid with g[i] <= x < g[i+1] (clamped to the ends).
int locate(const std::vector<double>& g, double x) {
  const auto it = std::upper_bound(g.begin(), g.end(), x);
  int i = static_cast<int>(it - g.begin()) - 1;
  return std::clamp(i, 0, static_cast<int>(g.size()) - 2);
}

double at(const std::vector<double>& v, std::size_t off, int i, double f) {
  return v[off + i] + f * (v[off + i + 1] - v[off + i]);
}

// Incident table of a law at e (MeV): the neighbour below or above with the linear weights.
int incident_table(const std::vector<double>& ein, double e) {
  const int n = static_cast<int>(ein.size());
  if (n == 1 || e <= ein[0]) return 0;
  if (e >= ein[n - 1]) return n - 1;
  const int i = locate(ein, e);
  const double d = ein[i + 1] - ein[i];
  const double f = d > 0 ? (e - ein[i]) / d : 1.0;
  return flrndm() < f ? i + 1 : i;
}

// Outgoing energy (MeV, centre of mass) and the Kalbach r of a law at incident energy e (MeV).
// Between two incident energies the table below or above is drawn with the linear weights and
// its outgoing energies are mapped linearly onto the range interpolated between the two tables'
// ranges (unit-base interpolation): the spectrum's end then follows the photon's energy as the
// kinematics do, where the bare table above would reach past the room the photon leaves. Below
// the first incident energy the first table is mapped onto its lowest energy up to lim. An
// interval that reaches past lim (the energy the channel leaves at most to one particle) keeps
// its share but spreads it up to lim only: a histogram wider than the kinematic room is not cut.
// j is the table drawn (its angular law applies).
void sample_spectrum(const Law& l, double e, double lim, int& j, double& eps, double& r) {
  const int nin = static_cast<int>(l.ein.size());
  const auto range = [&](int t, double& lo, double& hi) {
    lo = l.ep[l.off[t]];
    hi = l.ep[l.off[t] + l.nep[t] - 1];
  };
  double lo = 0, hi = 0;
  if (nin == 1 || e <= l.ein[0]) {
    j = 0;
    range(0, lo, hi);
    if (e < l.ein[0]) hi = std::max(lo, std::min(hi, lim));
  } else if (e >= l.ein[nin - 1]) {
    j = nin - 1;
    range(j, lo, hi);
  } else {
    const int i = locate(l.ein, e);
    const double d = l.ein[i + 1] - l.ein[i];
    const double f = d > 0 ? (e - l.ein[i]) / d : 1.0;
    j = flrndm() < f ? i + 1 : i;
    double lo0, hi0, lo1, hi1;
    range(i, lo0, hi0);
    range(i + 1, lo1, hi1);
    lo = lo0 + f * (lo1 - lo0);
    hi = hi0 + f * (hi1 - hi0);
  }
  double tlo, thi;
  range(j, tlo, thi);
  // Table energy x -> lo + (x - tlo) * scale; lim in the table's energies.
  const double scale = thi > tlo ? (hi - lo) / (thi - tlo) : 1.0;
  const double tlim = scale > 0 ? tlo + (lim - lo) / scale : thi;
  const int off = l.off[j], n = l.nep[j];
  const double* c = l.cdf.data() + off;
  const double u = flrndm();
  int k = static_cast<int>(std::upper_bound(c, c + n, u) - c) - 1;
  k = std::clamp(k, 0, n - 2);
  // Skip empty intervals: the last one whose cumulative share is below u.
  const double dc = c[k + 1] - c[k];
  const double v = dc > 0 ? std::clamp((u - c[k]) / dc, 0.0, 1.0) : 0.0;
  const double x0 = l.ep[off + k],
               x1 = x0 < tlim ? std::min(l.ep[off + k + 1], tlim) : l.ep[off + k + 1];
  double x = v;
  if (l.lep[j] == 1) {
    r = l.r[off + k];
  } else {
    const double f0 = l.pdf[off + k], f1 = l.pdf[off + k + 1];
    if (std::abs(f1 - f0) > 1e-10 * std::max(f0, f1)) {
      const double q = f0 * f0 + v * (f1 * f1 - f0 * f0);
      x = (std::sqrt(std::max(q, 0.0)) - f0) / (f1 - f0);
    }
    x = std::clamp(x, 0.0, 1.0);
    r = l.r[off + k] + x * (l.r[off + k + 1] - l.r[off + k]);
  }
  eps = lo + (x0 + x * (x1 - x0) - tlo) * scale;
}

// Kalbach slope a of a photon of energy ea (MeV) emitting particle type t with centre-of-mass
// energy eb and separation energy sb (MeV): the neutron-incident systematics (Ma = 1, Sa = 0)
// with the factor of incident photons, sqrt(ea / 2 m_n) min(4, max(1, 9.3 / sqrt(e_b))).
double kalbach_a(double ea, double eb_cm, double sb, int t) {
  const double eb = std::max(eb_cm + sb, 1e-6);
  const double e = std::max(ea, 1e-6);
  const double x1 = std::min(e, 130.0) * eb / e, x3 = std::min(e, 41.0) * eb / e;
  const double mb = t <= 1 ? 1.0 : (t == 5 ? 2.0 : 0.5);
  const double a = 0.04 * x1 + 1.8e-6 * x1 * x1 * x1 + 6.7e-7 * mb * x3 * x3 * x3 * x3;
  const double f = std::min(4.0, std::max(1.0, 9.3 / std::sqrt(std::max(eb_cm, 1e-6))));
  return a * std::sqrt(e / (2.0 * 939.56542)) * f;
}

// Cosine of the Kalbach-Mann law with slope a and precompound fraction r.
double kalbach_cosine(double a, double r) {
  const double x1 = flrndm(), x2 = flrndm();
  if (a < 1e-8) return 2.0 * x2 - 1.0;
  double mu;
  if (x1 > r) {
    const double t = (2.0 * x2 - 1.0) * std::sinh(a);
    mu = std::asinh(t) / a;
  } else {
    mu = std::log(x2 * std::exp(a) + (1.0 - x2) * std::exp(-a)) / a;
  }
  return std::clamp(mu, -1.0, 1.0);
}

// Cosine of a Legendre angular distribution (coefficients a_1..a_n, a_0 = 1).
double legendre_cosine(const double* c, int n) {
  if (n <= 0) return 2.0 * flrndm() - 1.0;
  double bound = 0.5;
  for (int l = 1; l <= n; ++l) bound += 0.5 * (2 * l + 1) * std::abs(c[l - 1]);
  for (int k = 0; k < kMaxTrials; ++k) {
    const double mu = 2.0 * flrndm() - 1.0;
    double p0 = 1.0, p1 = mu, f = 0.5;
    for (int l = 1; l <= n; ++l) {
      f += 0.5 * (2 * l + 1) * c[l - 1] * p1;
      const double p2 = ((2 * l + 1) * mu * p1 - l * p0) / (l + 1);
      p0 = p1;
      p1 = p2;
    }
    if (flrndm() * bound <= f) return mu;
  }
  return 2.0 * flrndm() - 1.0;
}

double nuclear_mass_of(int a, int z) {
  if (a == 1) return z == 1 ? part.am(1) : part.am(8);
  int k = 0;
  return a * kAmu + 0.001 * exmsaz(a, z, true, k);
}

double light_mass(int t) {
  if (t == 0) return part.am(8);
  if (t == 1) return part.am(1);
  return fheavy.amnhea(t + 1);
}

// Lowest emission threshold of (A, Z), GeV: the neutron separation energy, the proton's and
// the alpha's with their Coulomb barriers (1.44 MeV fm z Z / (1.5 fm (A1^1/3 + A2^1/3))); a
// huge value when the nucleus can emit none of them.
double emission_threshold(int a, int z) {
  const double m = nuclear_mass_of(a, z);
  double best = 1e30;
  const int ta[3] = {1, 1, 4}, tz[3] = {0, 1, 2}, t[3] = {0, 1, 5};
  for (int k = 0; k < 3; ++k) {
    const int ar = a - ta[k], zr = z - tz[k];
    if (ar < 1 || zr < 0 || zr > ar) continue;
    double sep = nuclear_mass_of(ar, zr) + light_mass(t[k]) - m;
    if (tz[k] > 0 && zr > 0)
      sep += 0.001 * 1.44 * tz[k] * zr / (1.5 * (std::cbrt(double(ar)) + std::cbrt(double(ta[k]))));
    best = std::min(best, sep);
  }
  return std::max(best, 0.0);
}

const Nuclide* find(int a, int z) {
  for (const Nuclide& n : tables)
    if (n.a == a && n.z == z) return &n;
  return nullptr;
}

// The number of channels of a nuclide whose particles are drawn from a law set that other
// channels share (an evaluation in one lump: MT5 gives one spectrum per particle type for all
// its reactions); 0 when every channel has laws of its own.
int lumped_channels(const Nuclide& n) {
  int most = 0;
  for (int s = 0; s < static_cast<int>(n.sets.size()); ++s) {
    int k = 0;
    for (const Channel& c : n.ch) k += c.two == 0 && c.set == s;
    if (k >= 2) most += k;
  }
  return most;
}

// A unit vector at cosine mu and a random azimuth about the direction d (e1, e2 complete it).
void turn(const double* d, const double* e1, const double* e2, double mu, double* out) {
  const double s = std::sqrt(std::max(0.0, 1.0 - mu * mu));
  const double phi = 2.0 * 3.141592653589793 * flrndm();
  const double c = std::cos(phi) * s, sn = std::sin(phi) * s;
  for (int i = 0; i < 3; ++i) out[i] = mu * d[i] + c * e1[i] + sn * e2[i];
}

} // namespace

int load_evaluated_emission(const std::string& path, const bool* want_z, int nz) {
  Input f;
  f.name = path;
  f.in.open(path, std::ios::binary);
  if (!f.in) return -1;
  char magic[8];
  f.in.read(magic, 8);
  if (!f.in || std::memcmp(magic, "VRPHNEMI", 8) != 0) f.fault("is not an emission table file");
  if (f.get<std::int32_t>() != 2) f.fault("has an unknown version");
  const int nnuc = f.count(0, kMaxCount, "has a bad count of nuclides");
  int kept = 0;
  for (int i = 0; i < nnuc; ++i) {
    const int z = f.get<std::int32_t>(), a = f.get<std::int32_t>();
    const std::int64_t len = f.get<std::int64_t>();
    if (z < 1 || z > kMaxZ || a < z || len < 0) f.fault("has a bad nuclide header");
    if (z >= nz || !want_z[z] || find(a, z) != nullptr) {
      f.in.seekg(len, std::ios::cur);
      if (!f.in) f.fault("ends early");
      continue;
    }
    const auto start = f.in.tellg();
    Nuclide n;
    n.z = z;
    n.a = a;
    read_nuclide(f, n);
    if (f.in.tellg() - start != len) f.fault("has a nuclide block of the wrong length");
    tables.push_back(std::move(n));
    ++kept;
  }
  return kept;
}

void clear_evaluated_emission() {
  tables.clear();
  counts_ = {};
}

void setup_evaluated_emission() {
  clear_evaluated_emission();
  bool want[kMaxZ + 1] = {};
  bool any = false;
  for (int m = 3; m <= qvzmat.nmat; ++m) {
    if (phnccm.ifphnc(m) < 1) continue;
    if (qvzmat.icomp(m) == 0) {
      const int z = static_cast<int>(std::lround(qvzmat.ztar(m)));
      if (z >= 1 && z <= kMaxZ) want[z] = any = true;
    } else {
      const int n = qvzcmp.icompl(m), i0 = qvzmat.icomp(m);
      for (int k = i0; k < i0 + n && k >= 1; ++k) {
        const int mc = qvzcmp.matnum(k);
        const int z = static_cast<int>(std::lround(qvzmat.ztar(mc)));
        if (z >= 1 && z <= kMaxZ) want[z] = any = true;
      }
    }
  }
  if (!any) return;
  const std::string dir = comput.kfldir >= 1 ? std::string(chcmpt.hfldir.sub(1, comput.kfldir))
                                             : std::string(default_install_dir());
  const int kept = load_evaluated_emission(dir + "phnemi.bin", want, kMaxZ + 1);
  if (kept < 0) {
    rt::write(iounit::lunout, "(/,A,A)",
              " *** Photonuclear emission tables phnemi.bin not found: every photonuclear",
              " event is made by the model ***");
    return;
  }
  rt::write(iounit::lunout, "(/,A,I4,A)", " *** Photonuclear events of", kept,
            " evaluated nuclides take their channel, residue and emitted n, p, d, t, 3-He and"
            " alphas from the ENDF/B-VIII.1 photonuclear evaluations (phnemi.bin); other"
            " nuclides and energies above an evaluation's range are made by the model ***");
  static const char* const kNames[kTypes] = {"neutron", "proton", "deuteron",
                                             "triton",  "3-He",   "alpha"};
  for (const Nuclide& n : tables) {
    rt::write(iounit::lunout, "(A,I4,A,I3,A,F8.3,A,F8.2,A,I5,A)", "     A =", n.a, " Z =", n.z,
              ": ", n.emin, " to", n.emax, " MeV,", static_cast<int>(n.ch.size()), " channels");
    const int lumped = lumped_channels(n);
    if (lumped > 0)
      rt::write(iounit::lunout, "(A,I4,A)", "       the particles of", lumped,
                " of its channels are drawn from one spectrum per particle type of all its"
                " reactions together (the evaluation gives no spectrum per channel): a"
                " channel's particles keep that mean, not their own");
    // Channels whose evaluation gives their particle no spectrum: a neighbour's stands in.
    for (const Channel& c : n.ch) {
      if (c.donor == 0) continue;
      int t = 0;
      while (t < kTypes - 1 && c.counts[t] == 0) ++t;
      rt::write(iounit::lunout, "(A,I4,A,I3,A,A,A,I4,A)", "       to A =", c.a, " Z =", c.z,
                ": no ", kNames[t], " spectrum in the evaluation; that of A =", c.donor,
                " stands in, at the same energy above the separation energy (not an evaluation)");
    }
  }
}

bool evaluated_emission_covers(int a, int z, double e) {
  const Nuclide* n = find(a, z);
  const double mev = 1000.0 * e;
  return n != nullptr && mev >= n->emin && mev <= n->emax;
}

EvaluatedEmissionCounts evaluated_emission_counts() { return counts_; }

double evaluated_emission_precompound(int a, int z, int t, double e, double eps) {
  const Nuclide* nuc = find(a, z);
  if (nuc == nullptr || t < 0 || t >= kTypes || nuc->sets.empty()) return -1.0;
  const Law& l = nuc->sets[0][t];
  if (l.empty()) return -1.0;
  const double mev = 1000.0 * e;
  int j = 0;
  for (int i = 1; i < static_cast<int>(l.ein.size()); ++i)
    if (std::abs(l.ein[i] - mev) < std::abs(l.ein[j] - mev)) j = i;
  if (l.lang[j] != 2) return -1.0;
  const int off = l.off[j], n = l.nep[j];
  const double* x = l.ep.data() + off;
  int k = static_cast<int>(std::upper_bound(x, x + n, eps) - x) - 1;
  k = std::clamp(k, 0, n - 2);
  const double f = x[k + 1] > x[k] ? std::clamp((eps - x[k]) / (x[k + 1] - x[k]), 0.0, 1.0) : 0.0;
  return l.lep[j] == 1 ? l.r[off + k] : l.r[off + k] + f * (l.r[off + k + 1] - l.r[off + k]);
}

double evaluated_emission_share(int a, int z, double e, int ares, int zres) {
  const Nuclide* n = find(a, z);
  if (n == nullptr) return -1.0;
  const double mev = 1000.0 * e;
  const int ig = locate(n->grid, mev);
  const double dg = n->grid[ig + 1] - n->grid[ig];
  const double fg = dg > 0 ? std::clamp((mev - n->grid[ig]) / dg, 0.0, 1.0) : 0.0;
  double tot = 0, part_ = 0;
  for (const Channel& c : n->ch) {
    const double v = std::max(0.0, at(c.share, 0, ig, fg));
    tot += v;
    if (c.a == ares && c.z == zres) part_ += v;
  }
  return tot > 0 ? part_ / tot : 0.0;
}

bool evaluated_emission_spectrum(int a, int z, int s, int t, double e, int& n, const double*& ep,
                                 const double*& cdf, double& ein) {
  const Nuclide* nuc = find(a, z);
  if (nuc == nullptr || s < 0 || s >= static_cast<int>(nuc->sets.size()) || t < 0 || t >= kTypes)
    return false;
  const Law& l = nuc->sets[s][t];
  if (l.empty()) return false;
  const double mev = 1000.0 * e;
  int best = 0;
  for (int j = 1; j < static_cast<int>(l.ein.size()); ++j)
    if (std::abs(l.ein[j] - mev) < std::abs(l.ein[best] - mev)) best = j;
  n = l.nep[best];
  ep = l.ep.data() + l.off[best];
  cdf = l.cdf.data() + l.off[best];
  ein = 0.001 * l.ein[best];
  return true;
}

bool evaluated_photonuclear_event(double e, double tx, double ty, double tz, double wee) {
  Resnuc& res = resnuc;
  const Nuclide* nuc = find(res.ibtar, res.ichtar);
  const double emev = 1000.0 * e;
  if (nuc == nullptr || !(emev >= nuc->emin && emev <= nuc->emax)) return false;
  const int ig = locate(nuc->grid, emev);
  const double dg = nuc->grid[ig + 1] - nuc->grid[ig];
  const double fg = dg > 0 ? std::clamp((emev - nuc->grid[ig]) / dg, 0.0, 1.0) : 0.0;
  // 1. Channel.
  double tot = 0.0;
  for (const Channel& c : nuc->ch) tot += std::max(0.0, at(c.share, 0, ig, fg));
  if (!(tot > 0.0)) return false;
  double x = flrndm() * tot;
  const Channel* ch = &nuc->ch.back();
  for (const Channel& c : nuc->ch) {
    x -= std::max(0.0, at(c.share, 0, ig, fg));
    if (x < 0.0) {
      ch = &c;
      break;
    }
  }
  ++counts_.drawn;
  counts_.last_a = ch->a;
  counts_.last_z = ch->z;
  if (ch->a == 1) return false;
  // 2. Decomposition into light particles.
  const std::size_t ng = nuc->grid.size();
  double wt = 0.0;
  for (int k = 0; k < ch->ndec; ++k) wt += std::max(0.0, at(ch->w, k * ng, ig, fg));
  int dec = ch->ndec - 1;
  if (wt > 0.0) {
    double y = flrndm() * wt;
    for (int k = 0; k < ch->ndec; ++k) {
      y -= std::max(0.0, at(ch->w, k * ng, ig, fg));
      if (y < 0.0) {
        dec = k;
        break;
      }
    }
  }
  int kind[kMaxEmit];
  int nemit = 0;
  for (int t = 0; t < kTypes; ++t)
    for (int m = 0; m < ch->counts[dec * kTypes + t]; ++m) kind[nemit++] = t;
  if (ch->two == 0 && (ch->set < 0)) {
    ++counts_.no_law;
    return false;
  }
  const std::array<Law, kTypes>* laws = ch->set >= 0 ? &nuc->sets[ch->set] : nullptr;
  // Without a residue the two heaviest particles (the last ones) share what the others leave.
  const bool breakup = ch->a == 0;
  const int from_laws = breakup ? nemit - 2 : nemit;
  if (ch->two == 0)
    for (int i = 0; i < from_laws; ++i)
      if ((*laws)[kind[i]].empty()) {
        ++counts_.no_law;
        return false;
      }
  // 3. Kinematics in the centre of mass, z along the photon.
  const double mt = res.amntar;
  const double etot = e + mt;
  const double s = (etot - e) * (etot + e);
  const double w = std::sqrt(s);
  const double mres = breakup ? 0.0 : nuclear_mass_of(ch->a, ch->z);
  double d[3] = {tx, ty, tz}, e1[3], e2[3];
  {
    const double nd = std::sqrt(tx * tx + ty * ty + tz * tz);
    for (double& v : d) v /= nd;
    if (std::abs(d[2]) < 0.9) {
      e1[0] = -d[1];
      e1[1] = d[0];
      e1[2] = 0.0;
    } else {
      e1[0] = 0.0;
      e1[1] = -d[2];
      e1[2] = d[1];
    }
    const double n1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
    for (double& v : e1) v /= n1;
    e2[0] = d[1] * e1[2] - d[2] * e1[1];
    e2[1] = d[2] * e1[0] - d[0] * e1[2];
    e2[2] = d[0] * e1[1] - d[1] * e1[0];
  }
  double pe[kMaxEmit], pv[kMaxEmit][3];
  double er = 0, pr[3] = {0, 0, 0}, u = 0;
  if (ch->two > 0) {
    const int t = ch->two - 1;
    nemit = 1;
    kind[0] = t;
    const double mb = light_mass(t), mx = mres + 0.001 * ch->ex;
    if (w <= mb + mx) return false;
    const double eb = (s + mb * mb - mx * mx) / (2.0 * w);
    const double pb = std::sqrt(std::max(0.0, (eb - mb) * (eb + mb)));
    double mu;
    if (ch->leg_e.empty()) {
      mu = 2.0 * flrndm() - 1.0;
    } else {
      const int j = incident_table(ch->leg_e, emev);
      mu = legendre_cosine(ch->leg_c.data() + ch->leg_off[j], ch->leg_n[j]);
    }
    double dir[3];
    turn(d, e1, e2, mu, dir);
    pe[0] = eb;
    for (int i = 0; i < 3; ++i) {
      pv[0][i] = pb * dir[i];
      pr[i] = -pv[0][i];
    }
    er = w - eb;
    u = 0.001 * ch->ex;
  } else {
    double sb[kTypes];
    for (int t = 0; t < kTypes; ++t)
      sb[t] = res.ibtar > kLightA[t] && res.ichtar >= kLightZ[t]
                  ? 1000.0 * (nuclear_mass_of(res.ibtar - kLightA[t], res.ichtar - kLightZ[t]) +
                              light_mass(t) - mt)
                  : 0.0;
    // The kinetic energy the channel leaves (MeV, the recoil aside), and the largest excitation
    // the residue may keep: below its lowest emission threshold (neutron, or proton and alpha
    // over their Coulomb barriers), since with more it would emit again. Draws that break this
    // bound are redrawn; after kRelaxAfter draws the bound is dropped.
    double msum = mres;
    for (int i = 0; i < nemit; ++i) msum += light_mass(kind[i]);
    // The most a particle of type t can take: two-body emission against the rest at rest.
    double lim[kTypes] = {};
    for (int t = 0; t < kTypes; ++t) {
      const double mi = light_mass(t), mrest = msum - mi;
      lim[t] = w > msum ? 1000.0 * ((s + mi * mi - mrest * mrest) / (2.0 * w) - mi) : 0.0;
    }
    const double umax = breakup ? 0.0 : emission_threshold(ch->a, ch->z);
    bool ok = false;
    for (int trial = 0; trial < kMaxRedraws && !ok; ++trial) {
      if (trial > 0) ++counts_.redraws;
      double esum = 0, p[3] = {0, 0, 0};
      // A break-up's particles are drawn one after the other from their laws, each below the
      // kinetic energy the ones before it left (two-body against the rest at rest): a draw
      // above it is drawn again with the others.
      double left = w - msum, mleft = msum;
      bool room = true;
      for (int i = 0; i < from_laws && room; ++i) {
        const Law& l = (*laws)[kind[i]];
        int j = 0;
        double eps = 0, r = 0;
        const double mi = light_mass(kind[i]);
        sample_spectrum(l, emev, breakup ? 1e30 : lim[kind[i]], j, eps, r);
        if (breakup) {
          room = eps <= 1000.0 * std::max(0.0, left) * (mleft - mi) / mleft;
          left -= 0.001 * eps;
          mleft -= mi;
        }
        const double mu = l.lang[j] == 2
                              ? kalbach_cosine(kalbach_a(emev, eps, sb[kind[i]], kind[i]), r)
                              : 2.0 * flrndm() - 1.0;
        double dir[3];
        turn(d, e1, e2, mu, dir);
        const double m = light_mass(kind[i]), tk = 0.001 * eps;
        const double pm = std::sqrt(tk * (tk + 2.0 * m));
        pe[i] = tk + m;
        esum += pe[i];
        for (int k = 0; k < 3; ++k) {
          pv[i][k] = pm * dir[k];
          p[k] += pv[i][k];
        }
      }
      if (!room) continue;
      er = w - esum;
      const double p2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
      const double m2 = er * er - p2;
      if (breakup) {
        // The last two particles: a two-body decay, isotropic in the rest frame of what the
        // others leave (invariant mass sqrt(m2), momentum -p), boosted to the centre of mass.
        const int i1 = nemit - 2, i2 = nemit - 1;
        const double m1 = light_mass(kind[i1]), mb = light_mass(kind[i2]);
        if (!(er > 0.0 && m2 > (m1 + mb) * (m1 + mb))) continue;
        const double mm = std::sqrt(m2);
        const double e1 = (m2 + m1 * m1 - mb * mb) / (2.0 * mm);
        const double q = std::sqrt(std::max(0.0, (e1 - m1) * (e1 + m1)));
        const double cth = 2.0 * flrndm() - 1.0, sth = std::sqrt(std::max(0.0, 1 - cth * cth));
        const double phi = 2.0 * 3.141592653589793 * flrndm();
        const double dir[3] = {sth * std::cos(phi), sth * std::sin(phi), cth};
        double ea = e1, eb = mm - e1, pa[3], pb[3];
        for (int k = 0; k < 3; ++k) {
          pa[k] = q * dir[k];
          pb[k] = -q * dir[k];
        }
        // Boost by the system's velocity -p / er.
        const double gs = er / mm;
        const auto boost_rest = [&](double& en, double* pp) {
          double bp = 0.0;
          for (int k = 0; k < 3; ++k) bp -= p[k] * pp[k];
          bp /= er; // beta . p
          const double f = (gs - 1.0) * bp * er * er / std::max(p2, 1e-300) + gs * en;
          const double en2 = gs * (en + bp);
          for (int k = 0; k < 3; ++k) pp[k] += (p2 > 0.0 ? f * (-p[k] / er) : 0.0);
          en = en2;
        };
        boost_rest(ea, pa);
        boost_rest(eb, pb);
        pe[i1] = ea;
        pe[i2] = eb;
        for (int k = 0; k < 3; ++k) {
          pv[i1][k] = pa[k];
          pv[i2][k] = pb[k];
        }
        er = 0.0;
        u = 0.0;
        ok = true;
        break;
      }
      // Above the residue's emission threshold the excitation is kept with the chance
      // exp(-(u - umax) / kGammaWidth) that the photons win over the particle.
      const double ux = m2 > 0 ? std::sqrt(m2) - mres : -1.0;
      if (er > 0.0 && ux > 0.0 &&
          (trial >= kRelaxAfter || ux <= umax || flrndm() < std::exp(-(ux - umax) / kGammaWidth))) {
        u = std::sqrt(m2) - mres;
        for (int k = 0; k < 3; ++k) pr[k] = -p[k];
        ok = true;
      }
    }
    if (!ok) {
      ++counts_.exhausted;
      return false;
    }
  }
  // 4. To the laboratory: the centre of mass moves along d with beta = e / etot.
  const double gam = etot / w, bg = e / w;
  const auto boost = [&](double& en, double* pp) {
    const double pl = pp[0] * d[0] + pp[1] * d[1] + pp[2] * d[2];
    const double pl2 = gam * pl + bg * en;
    en = gam * en + bg * pl;
    for (int k = 0; k < 3; ++k) pp[k] += (pl2 - pl) * d[k];
  };
  Genstk& g = genstk;
  Fheavy& fh = fheavy;
  const Part& pt = part;
  double tvheav = 0.0;
  int nby[kTypes] = {};
  for (int i = 0; i < nemit; ++i) {
    boost(pe[i], pv[i]);
    const int t = kind[i];
    const double m = light_mass(t);
    const double tk = std::max(0.0, pe[i] - m);
    const double pm = std::sqrt(pv[i][0] * pv[i][0] + pv[i][1] * pv[i][1] + pv[i][2] * pv[i][2]);
    const double c[3] = {pm > 0 ? pv[i][0] / pm : d[0], pm > 0 ? pv[i][1] / pm : d[1],
                         pm > 0 ? pv[i][2] / pm : d[2]};
    ++nby[t];
    if (t <= 1) {
      if (g.np >= dimpar::mxp) flabrt("PHNCEV", "GENSTK FULL");
      g.set(++g.np, pt.kptoip(t == 0 ? 8 : 1), tk, pm, c[0], c[1], c[2], wee);
      g.cxrpol(g.np) = -2.0;
      g.cyrpol(g.np) = g.czrpol(g.np) = 0.0;
    } else if (parevt.lheavy) {
      if (fh.npheav >= dimpar::mxheav) flabrt("PHNCEV", "FHEAVY FULL");
      const int k = ++fh.npheav;
      fh.kheavy(k) = t + 1;
      fh.tkheav(k) = tk;
      fh.pheavy(k) = pm;
      fh.cxheav(k) = c[0];
      fh.cyheav(k) = c[1];
      fh.czheav(k) = c[2];
      fh.wheavy(k) = wee;
      fh.agheav(k) = 0.0;
    } else {
      tvheav += tk;
    }
  }
  res.ievneu = nby[0];
  res.ievpro = nby[1];
  res.ievdeu = nby[2];
  res.ievtri = nby[3];
  res.iev3he = nby[4];
  res.iev4he = nby[5];
  res.ievapl = nby[0] + nby[1];
  res.ievaph = nby[2] + nby[3] + nby[4] + nby[5];
  if (breakup) {
    // No residue: the light particles took everything.
    res.ichbln = -res.ichtar;
    res.ibres = res.icres = res.istres = res.ismres = res.ideexg = 0;
    res.amnres = res.ammres = res.ekres = res.eres = 0.0;
    res.pxres = res.pyres = res.pzres = res.ptres2 = res.ptres = 0.0;
    g.tvcms = 0.0;
    g.tvrecl = 0.0;
    g.tvheav = tvheav;
    for (int i = g.np0 + 1; i <= g.np; ++i) {
      g.cxrpol(i) = -2.0;
      g.cyrpol(i) = g.czrpol(i) = 0.0;
    }
    ++counts_.events;
    return true;
  }
  // 5. The residue, excited by u, and its gamma cascade.
  boost(er, pr);
  res.ichbln = -res.ichtar;
  res.ibres = ch->a;
  res.icres = ch->z;
  res.istres = 0;
  res.ismres = 0;
  res.amnres = mres;
  res.ammres = amnama(mres, ch->a, ch->z);
  res.ekres = std::max(0.0, er - mres - u);
  res.pxres = pr[0];
  res.pyres = pr[1];
  res.pzres = pr[2];
  res.ptres2 = pr[0] * pr[0] + pr[1] * pr[1] + pr[2] * pr[2];
  res.ptres = std::sqrt(res.ptres2);
  const bool lncmss = frbkcm.lncmss;
  g.tvcms = u;
  g.tvrecl = res.ekres;
  g.tvheav = tvheav;
  res.eres = res.ekres + (lncmss ? res.amnres : res.ammres) + u;
  // Below 1 keV the cascade would drop the excitation: it stays with the residue (deposited).
  if (parevt.ldeexg && u > 1e-6) evdeex(wee);
  // Back to the nuclear mass, as the de-excitation of the model leaves it.
  if (!lncmss) residue_on_nuclear_mass(res, g.tvcms, res.ptres);
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    g.cxrpol(i) = -2.0;
    g.cyrpol(i) = g.czrpol(i) = 0.0;
  }
  ++counts_.events;
  return true;
}

} // namespace voran
