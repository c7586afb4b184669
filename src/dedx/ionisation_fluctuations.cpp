// Ionisation-loss fluctuations of charged hadrons, muons and ions over one sub-step.
//
// The mean restricted loss rate of the sub-step is split into hard collisions (sampled one by
// one from the 1/T^2 spectrum with an acceptance for spin, Mott and charge corrections), soft
// close collisions above the lowest continuous energy eta (one by one when few, else through
// the cumulants of a compound Poisson distribution mapped by a Cornish-Fisher expansion), and
// distant collisions: Poisson numbers of transfers to discrete levels n I, to the inner shells
// of the material's atoms and to one lowest level that takes the rest. In materials with
// explicit deposition points, hard collisions and primary-ionisation clusters become points
// of the alldlt list. The charge of an ion whose effective charge differs from its bare charge
// fluctuates along the sub-step in segments of a mean free path for charge exchange.
#include "dedx/ionisation_fluctuations.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "dedx/effective_charge.hpp"
#include "dedx/loss_poisson.hpp"
#include "dedx/mott.hpp"
#include "numerics/chained_rejection.hpp"
#include "numerics/count_cumulants.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/grid_log.hpp"
#include "numerics/kept_value.hpp"
#include "numerics/poisson_rows.hpp"
#include "numerics/random.hpp"
#include "numerics/special_functions.hpp"
#include "numerics/variates.hpp"
#include "records/alldlt.hpp"
#include "records/dpdxcm.hpp"
#include "records/eleinp.hpp"
#include "records/mttbjk.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/rtflgs.hpp"
#include "records/wydmat.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

namespace {

constexpr double kMe = 0.00051099906;          // electron mass, GeV
constexpr double kTwoMe = 0.00102199812;       // twice the electron mass
constexpr double kGammaE = 0.5772156649015329; // Euler's constant
constexpr double kExpGammaE = 1.781072417990198;
constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kQuarterPi = std::numbers::pi / 4;
constexpr double kSqrt2Pi = 2.5066282746310007;
constexpr int kBatch = 500;    // uniform numbers drawn at once
constexpr int kSegments = 500; // charge segments kept in the cache
constexpr int kInversion = 50; // largest mean counted by inversion (e^nu must stay finite)
constexpr double kBelowOne = 1 - 0x1p-50; // a margin of a few roundings below 1

// Lowest continuous energy for n distant levels, in units of I / exp(gamma_E).
constexpr std::array<double, 7> exerml = {0,
                                          1,
                                          2.718281828459045,
                                          4.48168907033806,
                                          6.25470095193633,
                                          8.03119499606726,
                                          9.80932371951871};
constexpr std::array<double, 7> oneovn = {0, 1, 0.5, 1.0 / 3, 0.25, 0.2, 1.0 / 6};

// The number of discrete levels below the largest transfer tcdlta (at most nermil, at least one)
// and the energy eta of the highest of them, exerml(n) I / exp(gamma_E).
int discrete_levels(int nermil, double ip, double tcdlta, double& eta) {
  int n = std::clamp(nermil, 1, 6);
  for (;;) {
    eta = exerml[n] * ip / kExpGammaE;
    if (tcdlta >= eta || n == 1) return n;
    --n;
  }
}

// The inner shells of a shower medium read once: the entries 1..n, the outer level, the
// plasma energy, (I/plasma energy)^2 and, by shell, ln I - ln I_s.
// twome is the 2 m of ln(2 m beta^2 gamma^2) in the units of the medium (shower units for
// electrons, GeV for hadrons).
struct ShellSet {
  int n = 0;
  double edge[7] = {}, lnexc[7] = {}, osc[7] = {}, lvl[7] = {}, lnrat[7] = {};
  double outer = 0, plasma = 0, ipl2 = 0, twome = 0;
};

// The inner shells of the hadron materials read once (by material; n = -1: read from the
// records), made with the electron tables once the shells of the run are known and dropped with
// them.
std::vector<ShellSet> hadron_shells;

// Quantities of the current call.
struct Fl {
  int ij = 0, z = 0, m = 0, k = 0, ilvl = 1, nermlv = 1, nrsubs = 1;
  double am = 0, zeff = 0, t0 = 0, dx = 0;
  double avipot = 0, ekeff = 0, etot = 0, pp2 = 0, gamsq = 0, beta2 = 0, beta = 0;
  double rededx = 0, temax = 0, t0dlta = 0, tcdlta = 0, d0dedx = 0, d0effc = 0;
  double avionr = 0, etadst = 0, fcdide = 1, fcdidn = 1;
  double chrge2 = 0, zffrat = 1, zeffmx = 0, zbar = 0, sigz = 0, zkmax = 0, savera = 0;
  double tdmax = 0, tdmin = 0, timax = 0, t0max = 0, frejmx = 1, xsixsi = 0, avedsc = 0;
  double dsdedx = 0, dsloss = 0, dhloss = 0, dhdedx = 0, dcloss = 0, d2loss = 0;
  double epsfmx = 0, alnepx = 0, avenu0 = 0;
  bool spin = false, lmottc = false, lmttsu = false, lzffrn = false, ltcdmx = false;
  bool shells = false;
  // Electrons (Moller spectrum, shower units): the flag, the shape constants g1 = (2 gamma -
  // 1)/gamma^2 and g2 = ((gamma - 1)/gamma)^2, the shower medium and the unit of the points.
  bool electron = false;
  double g1 = 0, g2 = 0, gs2gm1 = 1, eunit = 1;
  int medium = 0;
  // The two grid nodes around the mid-step energy in the medium's table (null without a
  // table or between nodes of different keys), the node row length and the weight of the
  // upper node; the key of both nodes.
  const double* tab = nullptr;
  int tabstride = 0, tabkey = 0;
  double tabw = 0;
  // The medium's inner shells read once (electrons with a table; null otherwise).
  const ShellSet* shellset = nullptr;
  // Inner shells.
  int nshell = 0;
  std::array<double, 7> tkdedx{}, dkdedx{}, aveknc{}, avknmx{};
  // Distant levels.
  std::array<double, 7> tndedx{}, avennc{}, avnnmx{};
  // Explicit points and clusters.
  bool lprep = false;
  int nalld0 = 0, naldcl = 0, jfldst = 0;
  double avechk = 0, frsief = 0, dedmip = 0, tpicho = 0, tpimax = 0, dedxnw = 0, dedxid = 0;
  double redrrs = 0, avedsd = 0, avdsds = 0, dersmn = 0, dersmx = 0, dersex = 0, averrs = 0;
  double fxrsrj = 0, fxprio = 0, taudmn = 0, aiaeff = 0, attaia = 0, attmia = 0;
  double tsmpla = 0, tsmplb = 0, tsmpba = 0, tsmpbb = 0, hlphlp = 0, hlphlb = 0;
  double dadedx = 0, daloss = 0, reddst = 1;
  // Cumulants.
  std::array<double, 6> escumr{}, dccumr{}, elleix{};
};
Fl f;

struct ElectronTable;
// The set-up of the last electron call that found a table: the medium and options it was asked
// for and the table. While it stands, the quantities of the call that depend on the medium and
// the options alone are still in f (nothing but these entries writes them); the hadron entry and
// the tables' rebuild drop it.
struct ElectronSetup {
  const ElectronTable* tb = nullptr;
  int mediu0 = 0, ilvl = 0, nermil = 0, nkedge = 0;
};
ElectronSetup last_setup;
// The entries of f an electron set-up with a table writes, as it wrote them, with the set-up
// they belong to: a hadron's call overwrites them and drops last_setup, and the next electron
// call for the same medium and options puts them back instead of making them again from the
// records. Dropped with the tables.
struct ElectronFields {
  ElectronSetup setup;
  int medium = 0, m = 0, ij = 0, z = 0, ilvl = 1, nrsubs = 1, nshell = 0;
  double eunit = 1, zeff = 0, am = 0, chrge2 = 0, zffrat = 1, zeffmx = 0;
  double t0dlta = 0, d0dedx = 0, avipot = 0, fcdide = 1, fcdidn = 1;
  bool electron = false, spin = false, lmottc = false, lmttsu = false, lzffrn = false;
  bool shells = false;
  const ShellSet* shellset = nullptr;
};
ElectronFields held_setup;
// The electron set-up's fields of the sampler record and of the held copy, which carry the
// same names, from one to the other.
template <class To, class From>
void copy_electron_fields(To& to, const From& from) {
  to.medium = from.medium, to.m = from.m, to.ij = from.ij, to.z = from.z, to.ilvl = from.ilvl;
  to.nrsubs = from.nrsubs, to.nshell = from.nshell;
  to.eunit = from.eunit, to.zeff = from.zeff, to.am = from.am, to.chrge2 = from.chrge2;
  to.zffrat = from.zffrat, to.zeffmx = from.zeffmx, to.t0dlta = from.t0dlta;
  to.d0dedx = from.d0dedx, to.avipot = from.avipot, to.fcdide = from.fcdide;
  to.fcdidn = from.fcdidn;
  to.electron = from.electron, to.spin = from.spin, to.lmottc = from.lmottc;
  to.lmttsu = from.lmttsu, to.lzffrn = from.lzffrn, to.shells = from.shells;
  to.shellset = from.shellset;
}
void hold_electron_fields() {
  held_setup.setup = last_setup;
  copy_electron_fields(held_setup, f);
}
void restore_electron_fields() {
  last_setup = held_setup.setup;
  copy_electron_fields(f, held_setup);
}

// ln(1 + y) without a library call for y >= 0: the series to y^10 below 1/64 (remainder below
// 1e-19 of the result), else the grid logarithm of 1 + y (relative error below 1e-14 there);
// the library's for a negative y (a band that is empty at a table node) or not a number.
inline double log1p_positive(double y) {
  if (!(y >= 0)) return std::log1p(y);
  if (y >= 0x1p-6) return grid_log(1 + y);
  double p = -0.1;
  p = p * y + 1.0 / 9;
  p = p * y - 0.125;
  p = p * y + 1.0 / 7;
  p = p * y - 1.0 / 6;
  p = p * y + 0.2;
  p = p * y - 0.25;
  p = p * y + 1.0 / 3;
  p = p * y - 0.5;
  p = p * y + 1;
  return p * y;
}
// ln((1 - x1)/(1 - x2)), without cancellation for a narrow band (x1 <= x2 < 1).
double moller_ly(double x1, double x2) { return log1p_positive((x2 - x1) / (1 - x2)); }
// Energy integral of f(eps)/eps over [x1, x2].
double moller_f1(double x1, double x2) {
  const double d = x2 - x1;
  return std::log(x2 / x1) + d / ((1 - x1) * (1 - x2)) - f.gs2gm1 * moller_ly(x1, x2) +
         f.g2 * d * (x2 + x1) / 2;
}
// The count integral of f(eps)/eps^2 over the band [x1, x2], with l = ln(x2/x1) given: the first
// of moller_band.
[[gnu::always_inline]] inline double moller_count(double x1, double x2, double l) {
  const double d = x2 - x1, ly = moller_ly(x1, x2), q = d / ((1 - x1) * (1 - x2));
  return d / (x1 * x2) + q - f.g1 * (l + ly) + f.g2 * d;
}
// The count integral of f(eps)/eps^2 and the energy integral of f(eps)/eps over the band
// [x1, x2], with l = ln(x2/x1) given: one logarithm for the two.
std::pair<double, double> moller_band(double x1, double x2, double l) {
  const double d = x2 - x1, ly = moller_ly(x1, x2), q = d / ((1 - x1) * (1 - x2));
  return {d / (x1 * x2) + q - f.g1 * (l + ly) + f.g2 * d,
          l + q - f.gs2gm1 * ly + f.g2 * d * (x2 + x1) / 2};
}

// Key bits of a table node: the continuous spectrum is open (temax above the lowest continuous
// energy), it ends at the delta-ray threshold rather than at temax, the density effect acts on
// the inner shells; the number of distant levels above them.
constexpr int kKeyOpen = 1, kKeyThreshold = 2, kKeyDensity = 4, kKeyLevels = 8;

// Column c of the current table row, interpolated linearly in ln T between the two nodes.
inline double tab_value(int c) {
  const double a = f.tab[c];
  return a + f.tabw * (f.tab[c + f.tabstride] - a);
}

// The energy integral of the Moller spectrum from the lowest continuous energy to the top of the
// fluctuating spectrum, in units of d0effc: from the table when the sub-step lies between two
// nodes of its key.
inline double moller_eta_top() {
  if (f.tab) return tab_value(0);
  return moller_f1(f.avionr / f.ekeff, f.tdmax / f.ekeff);
}

// Charge-state cache: the charge of segment i and the call that drew it.
int ievflc = 0;
bool lfirst = true;
std::array<int, kSegments + 1> izffsu{};
std::array<double, kSegments + 1> zffsub{};

double rndvec[kBatch];

void clear_cache() {
  izffsu.fill(0);
  zffsub.fill(-1e30);
}

// Charge of segment i (1..500) of the current call, drawn once and kept.
double segment_charge(int i) {
  if (izffsu[i] != ievflc) {
    izffsu[i] = ievflc;
    zffsub[i] = zffrnd(f.zbar, f.sigz, f.zkmax);
  }
  return zffsub[i];
}

// Charge of a random segment (or a fresh one when there are too many segments to keep).
double random_segment_charge() {
  if (f.nrsubs > kSegments) return zffrnd(f.zbar, f.sigz, f.zkmax);
  const int i = std::min(static_cast<int>(flrndm() * f.nrsubs) + 1, kSegments);
  return segment_charge(i);
}

// A mean count computed with chrge2, weighted with the charges sampled along the sub-step.
double charge_weighted(double nu) {
  if (!f.lzffrn) return nu;
  double zz2;
  if (f.nrsubs > kSegments) {
    const double zp = zffrnd(f.zbar, f.sigz, f.zkmax);
    const double zz = f.zbar + (zp - f.zbar) / std::sqrt(static_cast<double>(f.nrsubs));
    zz2 = zz * zz;
  } else {
    const int r = nu > 1 ? std::max(1, rt::nint(f.nrsubs / nu)) : std::max(1, f.nrsubs);
    double sum = 0;
    int n = 0;
    for (int i = 1; i <= f.nrsubs; i += r) {
      const double zp = segment_charge(i);
      sum += zp * zp;
      ++n;
    }
    zz2 = sum / n;
  }
  return nu * zz2 / f.chrge2;
}

// Mott integrals over [a, b], l = ln(b/a), with the coefficients set up at the first evaluation
// of the call; later evaluations store the interval themselves.
void mott_interval(double a, double b, double l) {
  if (f.lmttsu) return;
  mttbjk.sqrtt0 = a > 5e-16 ? std::sqrt(2 * a / f.temax) : 0.0;
  mttbjk.sqrtt1 = b < 0.999999999999999 * f.temax ? std::sqrt(2 * b / f.temax) : std::sqrt(2.0);
  mttbjk.alt1t0 = l;
}
// The first evaluation of the call with both ends positive: the coefficients are set up at the
// call's velocity alone (emottc sets up nothing else), and the interval is stored with the
// caller's l, which is the ln(b/a) the integral would take itself: one logarithm fewer. (An
// interval with an end at zero is set up by the integral, which marks the open end.)
void mott_first_interval(double a, double b, double l, double amin) {
  if (f.lmttsu && a > amin && b > 0) {
    emottc(f.beta, 0.0, f.z, true, true);
    f.lmttsu = false;
  }
  mott_interval(a, b, l);
}
double mott_tsd(double a, double b, double l) {
  mott_first_interval(a, b, l, 1e-30);
  const double r = tsdmtc(a, b, f.temax, f.beta, f.z, true, f.lmttsu);
  f.lmttsu = false;
  return r;
}
double mott_sgd(double a, double b, double l) {
  mott_first_interval(a, b, l, 0.0);
  const double r = sgdmtc(a, b, f.temax, f.beta, f.z, true, f.lmttsu);
  f.lmttsu = false;
  return r;
}

// Energy integral of the close-collision spectrum of a hadron or an ion between a and b, in
// units of d0effc, with l = ln(b/a).
double closs_hadron(double a, double b, double l) {
  if (f.lmottc) return mott_tsd(a, b, l) + l;
  double c = l - f.beta2 * (b - a) / f.temax;
  if (f.spin) c += (b - a) * (b + a) / (4 * f.etot * f.etot);
  return c;
}
// Energy integral of the close-collision spectrum between a and b, in units of d0effc. A
// hadron's ln(b/a) is kept while the ratio stays the same: a fast particle's spectrum runs from
// the lowest continuous energy to the delta-ray threshold, the same ratio sub-step after sub-step.
double closs(double a, double b) {
  if (f.electron) return moller_f1(a / f.ekeff, b / f.ekeff);
  static KeptValue ln_ratio;
  return closs_hadron(a, b, ln_ratio(b / a, [](double q) { return std::log(q); }));
}

// Acceptance of a sampled transfer t against the 1/T^2 majorant.
double acceptance(double t) {
  double a;
  if (f.electron) {
    a = moller_shape(t, f.ekeff, f.etot, f.g1) / f.frejmx;
  } else if (f.lmottc) {
    a = emottc(f.beta, std::sqrt(t / f.temax), f.z, true, f.lmttsu) / f.frejmx;
    f.lmttsu = false;
  } else {
    a = 1 - f.beta2 * t / f.temax;
    if (f.spin) a += 0.5 * (t / f.etot) * (t / f.etot);
  }
  if (f.lzffrn) {
    const double zp = random_segment_charge() / f.zeffmx;
    a *= zp * zp;
  }
  return a;
}

// The cumulative probabilities of the mean number of hard collisions of most sub-steps (2:
// the lower bound of the hard collisions is half the mean count's energy scale).
const PoissonCdf kTwoCollisions(2.0);

// Poisson count by inversion of one uniform number (ipoids beyond the range of e^nu).
int poisson_inversion(double nu) {
  if (!(nu > 1e-30)) return 0;
  if (nu > kInversion) return ipoids(nu);
  // u e^nu < 1 holds for every u below 1 - nu (a lower bound of e^-nu, with a margin for the
  // rounding): most draws of a small mean end here without the exponential.
  const double u = flrndm();
  if (u < (1 - nu) * kBelowOne) return 0;
  if (nu == kTwoCollisions.mean()) return kTwoCollisions(u);
  // The kept rows first, as the scaled inversion itself does.
  if (nu <= kSmallMeanTop) {
    const int k = small_mean_count(nu, u);
    if (k >= 0) return k;
  }
  return poisson_scaled_inversion(nu, u);
}
// poisson_inversion with the mean of most sub-steps, 2, counted in line: its count of the same
// uniform number, without the call.
inline int hard_count(double nu) {
  return nu == kTwoCollisions.mean() ? kTwoCollisions(flrndm()) : poisson_inversion(nu);
}

// Appends an explicit point of energy e (beyond the last slot, to the last slot's energy).
void add_point(double e) {
  Alldlt& a = alldlt;
  // Beyond the table every point joins the last slot; the count goes on, held below the
  // integer limit.
  if (a.nalldl < std::numeric_limits<int>::max()) ++a.nalldl;
  if (a.nalldl <= Alldlt::mxalld)
    a.talldl(a.nalldl) = e * f.eunit;
  else
    a.talldl(Alldlt::mxalld) += e * f.eunit;
}

// Shell entry j of the material (hadrons) or of the shower medium (electrons).
struct Shell {
  double edge, lnexc, osc, lvl;
};
Shell shell_entry(int j) {
  if (f.electron) {
    const Wydcmp& w = wydcmp;
    return {w.ehowyd(j), w.elnhem(j), w.foswyd(j), w.eliwyd(j)};
  }
  const Qvzcmp& c = qvzcmp;
  return {c.ehovru(j), c.elnhfl(j), c.fosvru(j), c.elivru(j)};
}
// The factor of a shell's rate with the density effect (tautau > 0; alnbga = ln(2 m beta^2
// gamma^2)): the rate is the shell's share fostef times this.
double shell_density_factor(const Shell& sh, double tautau, double alnbga) {
  const double arg = 1 + f.gamsq * f.beta2 * tautau / sh.lvl;
  double d = arg > 0 ? -f.d0effc * (std::log(arg) - f.beta2 * tautau) : 0.0;
  if (!(d <= 0)) d = 0;
  return (alnbga - sh.lnexc - f.beta2 - kGammaE) * f.d0effc + d;
}
int shell_base() { return f.electron ? wydcmp.jc0wyd(f.medium) : qvzcmp.jc0vru(f.m); }

// Inner shells of the material: rates, counts and energies with the factor fac on the rates;
// w is the distant rate before the shells.
// Returns the energy of the outermost level.
//
// The rate of shell s is fostef ((ln(2 m beta^2 gamma^2) - ln I_s - beta^2 - gamma_E) d0effc +
// delta_s). Below the onset of the density effect (tautau <= 0) delta_s is the distant rate w
// less the same Bethe term with the material's ln I, so the logarithm of 2 m beta^2 gamma^2
// cancels: the rate is fostef (w + d0effc (ln I - ln I_s)), and that logarithm is taken only
// above the onset.
double inner_shells_read(double w, double fac);

// inner_shells on the shell constants of the medium read once: the same terms in the same
// order.
double inner_shells(double w, double fac) {
  if (!f.shellset) return inner_shells_read(w, fac);
  const ShellSet& c = *f.shellset;
  const double tautau = c.plasma > 0 ? 1 - c.ipl2 / (f.beta2 * f.gamsq) : -1.0;
  const bool density = tautau > 0;
  const bool tabbed = density && f.tab && (f.tabkey & kKeyDensity);
  double alnbga = 0;
  if (density && !tabbed) alnbga = std::log(c.twome * f.beta2 * f.gamsq);
  f.dhdedx = 0;
  for (int s = 1; s <= f.nshell; ++s) {
    const double es = c.edge[s];
    f.tkdedx[s] = es;
    if (!(es < f.temax) || !(es > 0)) {
      f.dkdedx[s] = f.aveknc[s] = 0;
      continue;
    }
    const double r = (f.temax - es) / (f.temax - 0.5 * es);
    const double fostef = r * r * c.osc[s];
    double rate;
    if (tabbed) {
      rate = fac * fostef * tab_value(s);
    } else if (density) {
      rate = fac * fostef *
             shell_density_factor({c.edge[s], c.lnexc[s], c.osc[s], c.lvl[s]}, tautau, alnbga);
    } else {
      rate = fac * fostef * (w + f.d0effc * c.lnrat[s]);
    }
    if (!(rate >= 0)) rate = 0;
    f.dkdedx[s] = rate;
    f.dhdedx += rate;
    f.aveknc[s] = rate * f.dx / es;
  }
  return c.outer;
}

// inner_shells reading the shell entries of the records.
double inner_shells_read(double w, double fac) {
  // ln I of the material, kept while I stays the same (one material along a track).
  // (Both entries return before the shells when I is not positive.)
  static KeptValue ln_ipot;
  const double alnion = ln_ipot(f.avipot, [](double i) { return std::log(i); });
  const double pl = f.electron ? wydcmp.pliwyd(f.medium) : qvzcmp.plivru(f.m);
  const double tautau = pl > 0 ? 1 - (f.avipot / pl) * (f.avipot / pl) / (f.beta2 * f.gamsq) : -1.0;
  const bool density = tautau > 0;
  // Between two nodes of the table where the density effect acts, its shell factors come from
  // the table.
  const bool tabbed = density && f.tab && (f.tabkey & kKeyDensity);
  double alnbga = 0;
  if (density && !tabbed) {
    const double twome = f.electron ? 2 * wydswt.amewyd : kTwoMe;
    alnbga = std::log(twome * f.beta2 * f.gamsq);
  }
  f.dhdedx = 0;
  const int j0 = shell_base();
  for (int s = 1; s <= f.nshell; ++s) {
    const Shell sh = shell_entry(j0 + s);
    const double es = sh.edge;
    f.tkdedx[s] = es;
    if (!(es < f.temax) || !(es > 0)) {
      f.dkdedx[s] = f.aveknc[s] = 0;
      continue;
    }
    const double r = (f.temax - es) / (f.temax - 0.5 * es);
    const double fostef = r * r * sh.osc;
    double rate;
    if (tabbed) {
      rate = fac * fostef * tab_value(s);
    } else if (density) {
      rate = fac * fostef * shell_density_factor(sh, tautau, alnbga);
    } else {
      rate = fac * fostef * (w + f.d0effc * (alnion - sh.lnexc));
    }
    if (!(rate >= 0)) rate = 0;
    f.dkdedx[s] = rate;
    f.dhdedx += rate;
    f.aveknc[s] = rate * f.dx / es;
  }
  // The outermost level, taken by the lowest distant level: the entry after the inner shells.
  const int jo = j0 + f.nshell + 1;
  return f.electron ? wydcmp.ehowyd(jo) : qvzcmp.ehovru(jo);
}

// Preparation of explicit points and primary-ionisation clusters.
void prepare_points() {
  const Dpdxcm& d = dpdxcm;
  Alldlt& a = alldlt;
  f.lprep = true;
  f.nalld0 = f.naldcl = a.nalldl;
  f.tdmin = std::min(f.avionr, f.tcdlta);
  f.avedsc = f.xsixsi / f.tdmin;
  f.fxprio = 0;
  if (!(d.anpicm(f.m) > 1e-30)) {
    f.k = 0;
    a.tallmn = f.avionr;
    f.avdsds = 0;
    f.frsief = 0;
    f.fxprio = 1;
    return;
  }
  f.avechk = f.xsixsi / f.tdmin;
  a.tallmn = f.d0dedx / d.anpicm(f.m);
  if (d.gaspfl(f.m) > 1e-30) a.tallmn /= d.gaspfl(f.m);
  // The relativistic rise of fast particles, beyond the minimum-ionising loss.
  // Electrons work in shower units, with the plasma energy of their medium.
  const double unit = f.electron ? wydswt.gv2wyd : 1.0;
  const double plasma = f.electron ? wydcmp.pliwyd(f.medium) : qvzcmp.plivru(f.m);
  f.dedxid = 0;
  if (f.gamsq * f.beta2 > 9) {
    const int ipok = d.ijdpdx(f.electron ? 3 : f.ij);
    if (ipok != 0 && d.dedxmp(ipok, f.m) > 0) {
      f.dedmip = unit * d.dedxmp(ipok, f.m);
      if (f.ij == -2 && !f.electron) f.dedmip *= f.chrge2 / 4;
      f.tpicho = unit * d.tmxmip(ipok, f.m);
      f.tpimax = std::min(f.tpicho, f.temax);
      f.dedxnw = f.rededx + f.d0effc * closs(f.tcdlta, f.tpimax);
      f.dedxid = f.dedxnw - 0.8999999999999999 * f.dedmip / f.beta2;
      f.redrrs = std::exp(-5 * plasma / f.avipot);
    }
  }
  f.frsief = std::min(a.tallmn, f.tdmin);
  a.tallmn = f.frsief;
  const double ff = unit * d.frstip(f.m), t = f.tdmin, e0 = f.frsief;
  // Share of the rise by mode (hadrons, electrons).
  constexpr double rise[2][5] = {{0, 0.91, 0.78, 0.83, 0.81}, {0, 1.02, 0.88, 0.94, 0.92}};
  double factor = 0;
  bool with_dersex = false;
  f.avdsds = 0;
  f.avedsd = e0;
  switch (f.k) {
  case 1:
  case 2:
    if (t - e0 > 1e-6 * t && e0 > 0) {
      const double l = std::log(t / e0);
      if (f.k == 1) {
        f.avedsd = e0 * t / (t - e0) * l;
      } else {
        f.frsief = ff;
        f.avedsd = e0 * t / (t - e0) * (l * (1 - ff / (t - e0)) + ff / e0);
      }
      f.avdsds = ((t - e0) * f.xsixsi / (e0 * t * f.frejmx) + f.avedsc - f.avechk) * f.fcdide;
    }
    factor = rise[f.electron][f.k];
    if (f.k == 1) {
      f.dersmn = e0;
      f.dersex = std::max(0.0, std::max(ff, std::max(e0, 2e-8 * unit)) - e0);
      f.dersmx = 2 * t + f.dersmn;
      with_dersex = true;
    } else {
      f.dersmn = ff;
      f.dersmx = 2 * t + ff;
    }
    break;
  case 3:
  case 4: {
    const double ang = f.k == 3 ? kHalfPi : kQuarterPi;
    f.frsief = ff;
    f.taudmn = t - ff;
    const double td = f.taudmn;
    if (td > 0 && t * t - e0 * ff > 0) {
      const double q0 = e0 * ang * td * td / (t * t - e0 * ff);
      const double q = q0 / td;
      f.aiaeff = (1 + q * q - q * q * q / ang) * q0;
      const double aa = f.aiaeff;
      f.attaia = std::atan(td / aa);
      if (f.k == 3) {
        a.tallmn = 0;
        f.attmia = 0;
        f.avedsd = 0.5 * aa / f.attaia * std::log((td / aa) * (td / aa) + 1) + ff;
        f.avdsds = ((aa * aa + td * td) * f.xsixsi / (t * t * f.frejmx * aa) * f.attaia + f.avedsc -
                    f.avechk) *
                   f.fcdide;
      } else {
        a.tallmn = aa;
        f.attmia = kQuarterPi;
        f.avedsd =
            0.5 * aa / (f.attaia - kQuarterPi) * std::log((td * td + aa * aa) / (2 * aa * aa)) + ff;
        f.avdsds =
            ((td * td + aa * aa) * f.xsixsi / (t * t * aa) * (f.attaia - kQuarterPi) / f.frejmx +
             f.avedsc - f.avechk) *
            f.fcdide;
      }
      if (!(f.avdsds > 0) || !(f.avedsd > 0)) f.avdsds = 0;
    }
    factor = rise[f.electron][f.k];
    f.dersmn = ff;
    f.dersmx = 2 * t + ff;
    break;
  }
  default:
    // No cluster model for this mode: clusters cannot be sampled.
    flabrt(f.electron ? "EDEDXF" : "DEDXFL", "UNKNOWN IFLDST");
  }
  if (f.dedxid > 5e-16 && f.avdsds > 0 && f.dersmn > 0) {
    const double den = f.dedxnw - std::log(f.tpimax / t) * f.d0effc - f.dedxid;
    double r = den != 0 ? f.dedxid * f.avdsds * f.avedsd / den * factor : 0.0;
    if (!(r >= 0)) r = 0;
    f.dedxid = r * f.redrrs;
    const double aa = std::log(f.dersmx / f.dersmn);
    const double ff2 = (f.dersmx - f.dersmn) / f.dersmx;
    const double gden = f.dersmx - f.dersmn - f.dersmn * aa;
    const double g = gden != 0 ? f.dersmn * f.dersmx / gden : 0.0;
    f.averrs = (aa - ff2) * g;
    f.fxrsrj = ff2 * g / f.dersmn;
    const double denom = with_dersex ? f.dersex + f.averrs : f.averrs;
    f.fxprio = denom > 0 ? f.dedxid / denom / f.avdsds : 0.0;
    f.avdsds *= 1 + f.fxprio;
    f.avedsd = (f.fxprio * f.averrs + f.avedsd) / (1 + f.fxprio);
  } else {
    f.fxprio = 0;
  }
}

// Primary-ionisation clusters of the distant share, for a particle of kinetic energy t0.
void sample_clusters(double t0) {
  Alldlt& a = alldlt;
  const double d = f.rededx - f.dsdedx;
  f.naldcl = a.nalldl;
  f.daloss = 0;
  f.dadedx = 0;
  f.reddst = 1;
  if (!(d > 0) || !(f.avdsds > 0) || !(f.avedsd > 0)) return;
  f.dadedx = f.avdsds * f.avedsd / f.dx;
  if (f.dadedx > 0.8 * d) {
    f.dadedx = 0.8 * d;
    f.avdsds = f.dx * 0.8 * d / f.avedsd;
  }
  f.reddst = (d - f.dadedx) / d;
  if (f.fxprio > 1e-30) {
    const double fp = f.fxrsrj * f.fxprio;
    f.avdsds = (1 + fp) * f.avdsds / (1 + f.fxprio);
    f.fxprio = fp;
  } else {
    f.fxprio = 0;
  }
  const int n = ipoids(f.avdsds * f.zffrat);
  if (n <= 0) return;
  if (f.fxprio > 1e-30) {
    f.tsmpbb = f.dersmx;
    f.tsmpba = f.dersmn;
    f.hlphlb = (f.dersmx - f.dersmn) / f.dersmx;
  }
  if (f.k > 4) flabrt(f.electron ? "EDEDXF" : "DEDXFL", "UNKNOWN IFLDST");
  if (f.k >= 3) {
    f.tsmpla = a.tallmn;
    f.tsmplb = f.taudmn;
  } else {
    f.tsmpla = a.tallmn;
    f.tsmplb = f.tdmin;
    f.hlphlp = (f.tdmin - a.tallmn) / f.tdmin;
  }
  f.fxprio = f.fxprio / (1 + f.fxprio);
  // The clusters are drawn in the batches sample_chained draws anyway (each batch starts with a
  // fresh number, so the sequence is the same), and no further batch once the clusters alone
  // carry the whole kinetic energy: the particle then stops whatever the rest would add. This
  // bounds the work of one sub-step by its energy as well as by the count.
  for (int left = n; left > 0 && f.daloss < t0; left -= kBatch - 1)
    sample_chained(
        std::min(left, kBatch - 1), rndvec,
        [](double u) {
          if (f.fxprio > u) {
            f.jfldst = 0;
            return f.dersmn / (1 - u / f.fxprio * f.hlphlb);
          }
          const double up = (u - f.fxprio) / (1 - f.fxprio);
          f.jfldst = f.k;
          if (f.k >= 3) return std::tan((f.attaia - f.attmia) * up + f.attmia) * f.aiaeff;
          return alldlt.tallmn / (1 - up * f.hlphlp);
        },
        [](double t) {
          double acc = f.jfldst == 0 ? 1 - t / f.tsmpbb : 1.0;
          if (f.lzffrn) {
            const double zp = random_segment_charge() / f.zeffmx;
            acc *= zp * zp;
          }
          return acc;
        },
        [](double t) { distant_deposit(f, f.jfldst, t, add_point); });
}

// Mixing of the hard-collision points among the cluster points and the final reference energy.
void finish_points() {
  Alldlt& a = alldlt;
  if (f.nalld0 < f.naldcl && f.naldcl < a.nalldl && a.nalldl <= Alldlt::mxalld &&
      dpdxcm.liopos(f.m)) {
    const int n = a.nalldl - f.nalld0, mm = f.naldcl - f.nalld0;
    int i = 1;
    while (i <= mm) {
      const int nb = std::min(mm - i + 1, kBatch);
      flrnlp(rndvec, nb);
      for (int b = 0; b < nb; ++b, ++i) {
        const int j = f.nalld0 + std::clamp(rt::nint(rndvec[b] * n + 0.5), 1, n);
        std::swap(a.talldl(j), a.talldl(f.nalld0 + i));
      }
    }
  }
  if (f.k == 1) a.tallmn -= f.frsief;
  a.tallmn *= f.eunit;
}

// dflrin, with for the Mott factor the integral tsdmtc + alnepx over the interval the Mott
// integrals stored last when the caller has it in mott_band (not a number: dflrin takes it).
void soft_moments(int ilvl, double avenum, double beta2, double epsfmx, double alnepx,
                  double epsmax, std::span<double, 6> escumr, int izz, bool lbeta2, bool lmottc,
                  bool lmttsu, double mott_band);

// Loss of the soft collisions and distant levels through their cumulants.
double cumulant_loss() {
  const double eta = f.avionr;
  const double epsmax = f.temax / eta;
  // The energy integral up to the top of the spectrum. A hadron's band without hard collisions
  // ends there (timax = tdmax): ln(tdmax/eta) is then alnepx, the logarithm of the same ratio.
  const double ctop = f.electron           ? moller_eta_top()
                      : f.timax == f.tdmax ? closs_hadron(eta, f.tdmax, f.alnepx)
                                           : closs(eta, f.tdmax);
  const double dddedx = f.d0effc * ctop * f.fcdide;
  const bool lbeta2 = 0.5 * f.beta2 * (f.timax + eta) / f.temax > 0.02;
  const double x = f.epsfmx, l = f.alnepx, nu0 = f.avenu0;
  double didedx = 0, avenum = 0;
  // ln(timax/eta) of a hadron: alnepx when timax/eta is the ratio epsfmx it was taken of.
  const auto ln_timax = [eta] {
    const double q = f.timax / eta;
    return q == f.epsfmx ? f.alnepx : std::log(q);
  };
  // A hadron's energy integral over the soft band [eta, timax] with ln(timax/eta) = lt. Without
  // hard collisions the band ends at tdmax, and lt is alnepx, the logarithm that the integral
  // over [eta, tdmax] above took: that integral is the one asked for, with the Mott interval it
  // stored the one this would store.
  const auto band_closs = [eta, ctop](double lt) {
    return f.timax == f.tdmax ? ctop : closs_hadron(eta, f.timax, lt);
  };
  double lt = 0;
  // The Mott factor's integral over the band, tsdmtc + ln(timax/eta), when it is known here
  // with the logarithm alnepx that dflrin adds (not a number otherwise).
  double mott_band = std::numeric_limits<double>::quiet_NaN();
  if (f.electron) {
    // Moller: the soft band's mean and moments from the Moller spectrum itself.
    const double t = f.ekeff;
    const double xmin = eta / t, xmax = f.timax / t;
    const auto [f0, f1] = moller_band(xmin, xmax, f.alnepx);
    didedx = f.d0effc * f1;
    f.dsdedx = dddedx - didedx;
    edflin(f.ilvl, nu0, f.g2, f.g1, 0, xmin, xmax, 0, 0, 0, 0, 0, 0, f0, f1, t / eta, f.escumr);
  } else if (lbeta2) {
    if (f.lmottc) {
      lt = ln_timax();
      const double c = band_closs(lt);
      if (lt == l) mott_band = c;
      didedx = f.d0effc * c * f.fcdide;
      avenum = nu0;
    } else {
      const double g = l - f.beta2 * (f.timax - eta) / f.temax;
      if (!f.spin) {
        didedx = f.d0effc * g * f.fcdide;
        avenum = nu0;
      } else {
        const double h = (g + (f.timax - eta) * (f.timax + eta) / (4 * f.etot * f.etot)) * f.d0effc;
        didedx = h * f.fcdide;
        avenum = (h / g) * nu0 / f.d0effc;
      }
    }
  } else {
    lt = ln_timax();
    const double b = band_closs(lt);
    if (f.lmottc && lt == l) mott_band = b;
    didedx = f.d0effc * b * f.fcdide;
    const double d0efbr = f.d0effc * b / l;
    avenum = d0efbr * f.dx / f.timax * (x - 1) * f.fcdide;
  }
  if (!f.electron) {
    f.dsdedx = dddedx - didedx;
    // The Mott moments take the interval [eta, timax] with ln(timax/eta): the last integral
    // above, over the same interval, stored it so, unless it set the interval up itself with an
    // end at zero.
    if (f.lmottc && !(eta > 1e-30 && f.timax > 0)) {
      mott_interval(eta, f.timax, lt);
      mott_band = std::numeric_limits<double>::quiet_NaN();
    }
    soft_moments(f.ilvl, avenum, f.beta2, x, l, epsmax, f.escumr, f.z, lbeta2, f.lmottc, f.lmttsu,
                 mott_band);
    f.lmttsu = false;
  }

  // Distant levels and inner shells.
  double r = f.rededx - didedx - f.dsdedx;
  for (int n = 2; n <= f.nermlv; ++n) {
    const double share = f.d0effc * f.fcdidn * oneovn[n - 1];
    f.tndedx[n] = n * f.avipot;
    f.avennc[n] = share * f.dx / (n * f.avipot);
    f.avnnmx[n] = n * f.avipot / eta;
    r -= share;
  }
  f.dhloss = 0;
  f.tndedx[1] = f.avipot;
  for (int s = 1; s <= 6; ++s) f.aveknc[s] = f.avknmx[s] = 0;
  if (f.shells) {
    const double outer = inner_shells(r, 1.0);
    for (int s = 1; s <= f.nshell; ++s) {
      if (f.aveknc[s] < 2) {
        double nu = f.aveknc[s];
        if (f.lzffrn && nu > 0) {
          const double zp = random_segment_charge();
          nu *= zp * zp / f.chrge2;
        }
        f.dhloss += poisson_count(nu) * f.tkdedx[s];
        f.aveknc[s] = f.avknmx[s] = 0;
      } else {
        f.avknmx[s] = f.tkdedx[s] / eta;
      }
    }
    r -= f.dhdedx;
    f.tndedx[1] = outer;
  }
  // The lowest level takes the rest (nothing when the other parts already exceed the mean).
  f.avennc[1] = std::max(r * f.dx / f.tndedx[1], 0.0);
  f.avnnmx[1] = f.tndedx[1] / eta;

  // Cumulants of the distant collisions: the counts times the powers of their energies in
  // units of eta.
  poisson_sum_cumulants(f.ilvl + 2, f.nshell, f.aveknc, f.avknmx, f.nermlv, f.avennc, f.avnnmx,
                        f.dccumr);
  const double aveusr = f.escumr[0] + f.dccumr[0];
  double sigma2 = f.escumr[1] + f.dccumr[1];

  if (f.lzffrn) {
    // Widening by the fluctuation of the ion's charge, the distribution cut at 1 and at |z|.
    double crs2zf = 1;
    if (f.zkmax < 3 && f.sigz > 0) {
      const double a = (std::abs(f.z) - f.zbar) / f.sigz, b = (f.zbar - 1) / f.sigz;
      if (a < 3) crs2zf -= erfcfn(a / std::sqrt(2.0)) / 2 + std::exp(-a * a / 2) * a / kSqrt2Pi;
      if (b < 3) crs2zf -= erfcfn(b / std::sqrt(2.0)) / 2 + std::exp(-b * b / 2) * b / kSqrt2Pi;
    }
    const double s2 = f.sigz * f.sigz * crs2zf;
    const double sgzsq2 = 2 * s2 * (s2 + 2 * f.zbar * f.zbar);
    const double z2 = f.zeff * f.zeff;
    const double zhlfct = sgzsq2 / (z2 * z2);
    double savfct = 5 * sigma2;
    if (f.savera > 0 && aveusr * aveusr / f.savera < savfct) {
      savfct = aveusr * aveusr / f.savera;
    } else if (sigma2 > 0) {
      f.savera = aveusr * aveusr / (5 * sigma2);
    }
    sigma2 += (savfct + sigma2) * zhlfct;
  }

  const double diclos =
      cumulant_variate(aveusr, sigma2, f.escumr, f.dccumr, f.elleix, f.ilvl, "DEDXFL") * eta;
  rtflgs.lrtcml = true;
  double de = diclos + f.dsloss + f.dhloss + f.daloss;
  if (!(de >= 0)) de = 0;
  return de;
}

// The distant collisions of an electron sub-step between two nodes of its medium's table,
// without explicit points, once the close collisions have lost dsloss and left the rate dsdedx
// to the soft ones: the levels n I above the lowest, the inner shells, and the lowest level with
// the rest of the mean loss, each a Poisson number, on local quantities with the operations and
// random numbers of core. Returns the loss of the sub-step. In line in the electron sub-steps
// that end here (nearly all of them): the call's register saves cost more than its body's
// share of the sub-step.
[[gnu::always_inline]] inline double electron_distant(double dsloss, double dsdedx) {
  const double d0effc = f.d0effc, dx = f.dx, ip = f.avipot;
  // The loop bounds in registers: the counts' draws store the generator's integers, which the
  // compiler cannot tell from these.
  const int nermlv = f.nermlv, nshell = f.nshell;
  double r = f.rededx - dsdedx, w = r;
  double d2loss = 0;
  // (An electron's rates carry no low-velocity or charge factors: fcdidn = fcdide = zffrat = 1
  // here and in the electron samplers below.)
  for (int lv = 2; lv <= nermlv; ++lv) {
    const double sn = d0effc * oneovn[lv - 1];
    d2loss += poisson_count(sn * dx / (lv * ip)) * lv * ip;
    r -= sn;
    w -= sn;
  }
  double dhloss = 0, lowest = ip;
  if (f.shells) {
    // The inner shells' rates as inner_shells gives them (the medium's shells are read once
    // whenever a table serves the sub-step), each counted as soon as it is known: the same
    // counts from the same uniform numbers. The density effect acts on the shells above its
    // onset, where beta^2 gamma^2 exceeds (I / plasma energy)^2; beta^2 gamma^2 rises with the
    // energy, so between two nodes of one key it acts where it acts at the nodes, and the key
    // says so without the onset's test at the sub-step's energy (the two differ only for an
    // energy within a rounding of a node at the onset itself).
    const ShellSet& c = *f.shellset;
    const bool density = f.tabkey & kKeyDensity;
    const double temax = f.temax;
    double dhdedx = 0;
    for (int s = 1; s <= nshell; ++s) {
      const double es = c.edge[s];
      if (!(es < temax) || !(es > 0)) continue;
      const double q = (temax - es) / (temax - 0.5 * es);
      const double fostef = q * q * c.osc[s];
      double rate = density ? fostef * tab_value(s) : fostef * (w + d0effc * c.lnrat[s]);
      if (!(rate >= 0)) rate = 0;
      dhdedx += rate;
      dhloss += poisson_count(rate * dx / es) * es;
    }
    r -= dhdedx;
    lowest = c.outer;
  }
  // The lowest level's mean is above the rows of small means in most sub-steps: its count
  // from the normal numbers of ipoids in line.
  const double nulow = r * dx / lowest;
  const int nlow = nulow > kSmallMeanTop ? poisson_normal_count(nulow) : poisson_count(nulow);
  const double dcloss = nlow * lowest;
  return dcloss + dsloss + d2loss + dhloss;
}

// The close collisions of an electron sub-step without explicit points, on local copies of the
// constants, with the operations and random numbers of core: nh candidates tdmin/(1 - u) (above
// tdmax dropped) accepted with the Moller shape over the majorant frejmx; returns
// their energy. The chained rejection of sample_chained in line (chained_sum_below, on the
// uniform numbers read in place in the generator's block): the same batches of uniform numbers, a
// dropped candidate (above tdmax) handing the next one a fresh number, an accepted or rejected one
// its acceptance number rescaled. (A fresh number taken for a candidate the batch does not have is
// drawn already and left unused.) The chained rejection also drops a negative candidate; every
// caller's tdmin is positive (at least the lowest continuous energy), so that none is. In line, as
// the soft collisions' sampler below: its callers keep their quantities in registers across it.
[[gnu::always_inline]] inline double electron_hard(int nh, double tdmin, double tdmax,
                                                   double frejmx) {
  const double g1 = f.g1, ekeff = f.ekeff, etot = f.etot;
  return chained_sum_below(
      nh, rndvec, tdmax, [tdmin](double u) { return tdmin / (1 - u); },
      [=](double t) { return moller_shape(t, ekeff, etot, g1) / frejmx; }, 0.0);
}
// ns candidates tdmin/(1 - u cut) accepted with the Moller shape over frejmx, their energies
// added to dsloss in turn: the chained rejection of sample_chained (the same batches of uniform
// numbers, read in place, each acceptance number rescaled into the next candidate's), without its
// test for a dropped candidate: with 0 <= u < 1 and 0 <= cut < 1 no candidate is negative, and a
// candidate that is not a number is not dropped by that test either, so every candidate reaches its
// acceptance.
[[gnu::always_inline]] inline double electron_soft(int ns, double tdmin, double cut, double frejmx,
                                                   double dsloss) {
  const double g1 = f.g1, ekeff = f.ekeff, etot = f.etot;
  return chained_sum(
      ns, rndvec, [=](double u) { return tdmin / (1 - u * cut); },
      [=](double t) { return moller_shape(t, ekeff, etot, g1) / frejmx; }, dsloss);
}

void collisions(double t0, double& deltae, bool& ldextr, bool discrete_only);

// Steps common to hadrons, ions and electrons once the particle, the material and the charge
// are set up: the limits of the spectrum, hard and soft close collisions, and the distant
// collisions, all discrete or through the cumulants.
void core(double t0, double& deltae, bool& ldextr) {
  const double ip = f.avipot;
  // 4: upper limit of the fluctuating spectrum and the low-velocity factors.
  bool discrete_only = false;
  if (f.temax > f.t0dlta) {
    f.tdmax = f.t0dlta;
  } else if (f.temax <= f.avionr) {
    if (!f.electron && t0 > 20 * ip) {
      f.tdmax = f.avionr;
      f.k = 0;
      discrete_only = true;
    } else if (t0 > 5 * ip) {
      deltae = ipoids(deltae / ip) * ip;
      if (deltae >= 0.999999999999999 * t0) {
        deltae = t0;
        ldextr = true;
      }
      return;
    } else {
      return;
    }
  } else {
    f.tdmax = f.temax;
    if (!f.electron && 5 * (2e-7 + ip) > 2 * kMe * f.beta2) {
      const double dstlss =
          f.d0effc * (std::log(2 * kMe * f.beta2 * f.gamsq * f.etadst / (ip * ip)) - f.beta2);
      const double dcllss = f.d0effc * closs(f.etadst, f.temax);
      const double dsthlp = std::max(0.4 * dcllss, dstlss);
      const double ss = dcllss + dsthlp;
      if (ss > 0 && ss - f.rededx > 0.1 * ss) f.fcdide = 1.1 * f.rededx / ss;
      f.fcdidn = f.fcdide;
      const double top = (f.nermlv + 0.5) * ip;
      if (f.temax < top)
        f.fcdidn = f.fcdide * std::log(f.temax / f.etadst) / std::log(top / f.etadst);
    }
  }

  if (!discrete_only) {
    // 5: Mott majorant and the collision scale.
    f.frejmx = 1;
    if (f.electron) {
      f.frejmx = std::max(1.0, moller_shape(f.tdmax, f.ekeff, f.etot, f.g1));
    } else if (f.lmottc) {
      const int zm = std::min(std::abs(f.z), 100);
      const double x = std::max(mttbjk.bmnbjk(zm), std::min(f.beta, 0.997)) / 0.024925;
      const int i = std::clamp(static_cast<int>(x), 1, 39);
      const double w = x - i;
      const double c = (1 - w) * mttbjk.cmttmx(i, zm) + w * mttbjk.cmttmx(i + 1, zm);
      f.frejmx = c >= 1 ? 1.1 * c : 1.1;
    }
    f.xsixsi = f.frejmx * f.d0effc * f.dx;
  }
  collisions(t0, deltae, ldextr, discrete_only);
}

// How the soft close collisions of a band of upper ratio x = timax/avionr (ln x = alnepx) and
// mean count avenu0 are sampled: one by one from avionr when the count is small or no reduction
// is possible, through the cumulants over the whole band when the count is large enough for
// them, else the band is cut at the reduced ratio xp: one by one above xp avionr and, unless
// the reduced count is too small (reduced_band_one_by_one), through the cumulants below it.
struct SoftBand {
  bool one_by_one; // one by one from avionr
  double xp;       // the reduced upper ratio, or 0 when the band is not cut
};
[[gnu::always_inline]] inline SoftBand soft_band(double x, double alnepx, double avenu0, int ilvl) {
  if (avenu0 < 5 / (1 - 0.5 / x)) return {true, 0};
  const double avemnm = std::max(8.0, ((10.5 - ilvl - alnepx) / x + 0.6) * x);
  if (!(avenu0 < avemnm)) return {false, 0};
  const double fx = std::max(1.2 * avemnm / avenu0, 1.5);
  const double delta = x * x - 4 * (x - 1) * fx;
  const double xreduc = delta < 0 ? 2 / x : (std::sqrt(delta) + x) / (2 * fx * (x - 1));
  const double xp = x * xreduc;
  if (xreduc >= 0.999999999999999 || xp <= 1.000000000000001) return {true, 0};
  return {false, xp};
}
// True when the mean count avenu0 of the band cut at ratio x is too small for its cumulants: the
// whole band is then taken one by one from avionr.
[[gnu::always_inline]] inline bool reduced_band_one_by_one(double x, double alnepx, double avenu0,
                                                           int ilvl) {
  return avenu0 < std::max(8.0, ((10 - ilvl - alnepx) / x + 0.5) * x);
}

// Steps 6 to 11 of core, from the top of the fluctuating spectrum tdmax and, unless only the
// distant collisions are sampled (discrete_only), the majorant frejmx and the scale xsixsi.
void collisions(double t0, double& deltae, bool& ldextr, bool discrete_only) {
  Alldlt& al = alldlt;
  const double ip = f.avipot;
  f.dsloss = f.dhloss = f.d2loss = f.daloss = f.dcloss = 0;
  f.dsdedx = 0;
  f.ltcdmx = false;
  f.lprep = false;
  bool cumulants = false;
  if (!discrete_only) {
    // 6: lower bound of the hard collisions.
    if (al.lalldl) {
      prepare_points();
    } else {
      f.avedsc = 2;
      f.tdmin = f.xsixsi / 2;
    }

    // 7: hard collisions above timax.
    if (f.tdmin >= f.tdmax) {
      f.tdmin = f.timax = f.tdmax;
      f.dsdedx = 0;
    } else {
      double nu;
      if (f.avionr > f.tdmin) {
        f.tdmin = f.timax = f.avionr;
        nu = f.xsixsi / f.avionr * f.zffrat;
      } else {
        nu = f.avedsc * f.zffrat;
        f.timax = f.tdmin;
        if (al.lalldl && nu > 20 && f.tcdlta < 0.1 * f.xsixsi) {
          f.ltcdmx = true;
          f.avedsc = (f.tcdlta - f.tdmin) * f.xsixsi / (f.tcdlta * f.tdmin);
          nu = f.avedsc * f.zffrat;
        }
      }
      const int nh = hard_count(nu);
      if (f.electron && !al.lalldl) {
        f.dsloss = electron_hard(nh, f.tdmin, f.tdmax, f.frejmx);
      } else {
        const double cut = 1 - f.tdmin / f.tcdlta;
        sample_chained(
            nh, rndvec,
            [cut](double u) {
              const double t = f.ltcdmx ? f.tdmin / (1 - u * cut) : f.tdmin / (1 - u);
              return t > f.tdmax ? -1.0 : t;
            },
            [](double t) {
              return (f.electron ? moller_shape(t, f.ekeff, f.etot, f.g1) / f.frejmx
                                 : acceptance(t)) *
                     f.fcdide;
            },
            [](double t) {
              f.dsloss += t;
              if (alldlt.lalldl) {
                const double alpred =
                    f.k == 2 || !(f.tcdlta > f.tdmin) ? 0.0 : (f.tcdlta - t) / (f.tcdlta - f.tdmin);
                add_point(t - alpred * f.frsief);
                f.naldcl = alldlt.nalldl;
              }
            });
      }
    }

    // 8: soft close collisions between avionr and timax.
    if (f.timax > 1.000000000000001 * f.avionr) {
      // The mean count up to timax, with x = timax/avionr and its logarithm l as asked for.
      const auto soft_count = [](double timax, const auto& x_and_log) {
        if (f.electron) {
          const double x1 = f.avionr / f.ekeff, x2 = timax / f.ekeff;
          return moller_count(x1, x2, x_and_log().second) * f.d0effc * f.dx / f.ekeff;
        }
        // ln(timax/avionr) for the interval.
        if (f.lmottc)
          return f.dx * f.d0effc / f.avionr * mott_sgd(f.avionr, timax, x_and_log().second) *
                 f.fcdide;
        const auto [x, l] = x_and_log();
        return f.dx * f.d0effc / timax * (x - 1 - timax * f.beta2 * l / f.temax) * f.fcdide;
      };
      // Electrons take the logarithm without a library call (within a few roundings of it).
      f.epsfmx = f.timax / f.avionr;
      f.alnepx = f.electron ? grid_log(f.epsfmx) : std::log(f.epsfmx);
      f.avenu0 = soft_count(f.timax, [] { return std::pair{f.epsfmx, f.alnepx}; });
      f.t0max = f.timax;
      const SoftBand band = soft_band(f.epsfmx, f.alnepx, f.avenu0, f.ilvl);
      bool one_by_one = band.one_by_one;
      if (one_by_one) {
        f.tdmin = f.avionr;
      } else if (band.xp > 0) {
        const double xp = band.xp;
        f.epsfmx = xp;
        f.alnepx = f.electron ? grid_log(xp) : std::log(xp);
        f.timax = xp * f.avionr;
        f.avenu0 = soft_count(f.timax, [] {
          const double x = f.timax / f.avionr;
          return std::pair{x, f.electron ? grid_log(x) : std::log(x)};
        });
        one_by_one = true;
        f.tdmin = reduced_band_one_by_one(xp, f.alnepx, f.avenu0, f.ilvl) ? f.avionr : f.timax;
      }
      if (one_by_one) {
        if (f.electron) f.frejmx = std::max(1.0, moller_shape(f.t0max, f.ekeff, f.etot, f.g1));
        const double nu =
            f.d0effc * f.dx * (1 / f.tdmin - 1 / f.t0max) * f.frejmx * f.fcdide * f.zffrat;
        const int ns = poisson_count(nu);
        const double cut = 1 - f.tdmin / f.t0max;
        if (f.electron)
          f.dsloss = electron_soft(ns, f.tdmin, cut, f.frejmx, f.dsloss);
        else
          sample_chained(
              ns, rndvec, [cut](double u) { return f.tdmin / (1 - u * cut); },
              [](double t) {
                return f.electron ? moller_shape(t, f.ekeff, f.etot, f.g1) / f.frejmx
                                  : acceptance(t);
              },
              [](double t) { f.dsloss += t; });
      }
    }
    if (f.tdmin > 1.000000000000001 * f.avionr) {
      cumulants = true;
    } else {
      // Nothing is left between avionr and tdmax when the spectrum ends below avionr.
      const double c = f.electron ? moller_eta_top() : closs(f.avionr, f.tdmax);
      f.dsdedx = std::max(f.d0effc * f.fcdide * c, 0.0);
    }
  }

  if (cumulants) {
    deltae = cumulant_loss();
  } else if (f.electron && f.tab && !al.lalldl) {
    deltae = electron_distant(f.dsloss, f.dsdedx);
  } else {
    // 9: all-discrete combination.
    if (al.lalldl && f.k > 0 && f.lprep) {
      sample_clusters(t0);
    } else {
      f.dadedx = f.daloss = 0;
      f.reddst = 1;
    }
    double r = (f.rededx - f.dsdedx) * f.reddst;
    double w = f.rededx - f.dsdedx;
    f.d2loss = 0;
    for (int lv = 2; lv <= f.nermlv; ++lv) {
      const double sn = f.d0effc * f.fcdidn * oneovn[lv - 1] * f.reddst;
      f.tndedx[lv] = lv * ip;
      f.avennc[lv] = charge_weighted(sn * f.dx / (lv * ip));
      f.d2loss += poisson_count(f.avennc[lv]) * lv * ip;
      r -= sn;
      w -= f.d0effc * f.fcdidn * oneovn[lv - 1];
    }
    f.dhloss = 0;
    f.tndedx[1] = ip;
    if (f.shells) {
      const double outer = inner_shells(w, f.reddst);
      for (int s = 1; s <= f.nshell; ++s) {
        double nu = f.aveknc[s];
        if (f.lzffrn && nu > 1e-9 * f.nrsubs) nu = charge_weighted(nu);
        f.dhloss += poisson_count(nu) * f.tkdedx[s];
      }
      r -= f.dhdedx;
      f.tndedx[1] = outer;
    }
    f.avennc[1] = charge_weighted(r * f.dx / f.tndedx[1]);
    f.dcloss = poisson_count(f.avennc[1]) * f.tndedx[1];
    deltae = f.dcloss + f.dsloss + f.d2loss + f.dhloss + f.daloss;
  }

  // 11: final limit.
  if (deltae >= 0.999999999999999 * t0) {
    deltae = t0;
    ldextr = true;
  }
  if (!cumulants && f.lprep) finish_points();
}

// The number of hard collisions of mean 2 for the uniform number u, as kTwoCollisions counts
// it: the kept rows of small means first (the row of mean 2 and the next; a look-up of their
// guide settles most uniforms), kTwoCollisions for the others. kTwoCollisions counts as
// poisson_scaled_inversion does, which starts from the same rows, so the count is the same.
inline int two_collisions(double u) {
  const int k = small_mean_count_unit(2.0, u);
  return k >= 0 ? k : kTwoCollisions(u);
}

// The counts of two_collisions by cells of the unit interval: the count of a cell in which
// two_collisions takes one value throughout, -1 for the few cells that hold a step of the
// distribution (or before the cells are made). two_collisions is an inversion, so it never falls
// as u grows: a cell whose two ends have the same count has that count everywhere. With 4096
// cells all but about one in three hundred uniforms are counted by a single look-up.
struct TwoCollisionCells {
  static constexpr int kCells = 4096;
  signed char count[kCells];
  constexpr TwoCollisionCells() : count() {
    for (signed char& c : count) c = -1;
  }
};
constinit TwoCollisionCells two_cells;

// Makes the cells of two_collisions (once: they depend on nothing that a run sets).
void two_collision_cells_make() {
  static bool made = false;
  if (made) return;
  constexpr int n = TwoCollisionCells::kCells;
  for (int i = 0; i < n; ++i) {
    const int k = two_collisions(static_cast<double>(i) / n);
    const bool one = k == two_collisions(std::nextafter(static_cast<double>(i + 1) / n, 0.0));
    two_cells.count[i] = static_cast<signed char>(one && k < 128 ? k : -1);
  }
  made = true;
}

// two_collisions of a uniform number of the generator (0 <= u < 1) from its cell where the cell
// settles it: the same count of the same number.
[[gnu::always_inline]] inline int two_collisions_cell(double u) {
  const int k = two_cells.count[static_cast<int>(u * TwoCollisionCells::kCells)];
  return k >= 0 ? k : two_collisions(u);
}

// The sub-step of an electron between two nodes of its medium's table, without explicit points,
// whose hard collisions start at tdmin = xsixsi/2 above the lowest continuous energy (and below
// tdmax): the hard collisions, the soft close collisions between the lowest continuous energy
// and tdmin (one by one, or through the cumulants from a reduced band), and the distant
// collisions, with the operations and random numbers of collisions on local quantities. Only a
// sub-step that ends in the cumulants hands its quantities to f for them.
void electron_continuous(double t0, double tdmin, double tdmax, double frejmx, double xsixsi,
                         double& deltae, bool& ldextr) {
  const double ekeff = f.ekeff, avionr = f.avionr, d0effc = f.d0effc, dx = f.dx;
  // 7: hard collisions above timax = tdmin (a mean count of 2).
  double timax = tdmin;
  double dsloss = electron_hard(two_collisions_cell(flrndm()), tdmin, tdmax, frejmx);
  // 8: soft close collisions between avionr and timax (timax is above avionr).
  double epsfmx = timax / avionr;
  const double t0max = timax;
  // The majorant of the Moller shape over the band and the count of the whole band one by one
  // from avionr under it. The shape is convex in eps = T'/T on [0, 1/2] and 1 at eps = 0, so
  // max(1, shape(x2)) bounds it over [x1, x2] and this count bounds the band's mean count
  // avenu0 (the exact integral of the shape over the band). When the count lies below the
  // threshold of the cumulants by more than the roundings of both and the errors of the two
  // logarithms in avenu0 (all far below a billionth of the count's scale d0effc dx / avionr),
  // so does avenu0: the band goes one by one from avionr, as soft_band finds, without them.
  const double frejms = std::max(1.0, moller_shape(t0max, ekeff, f.etot, f.g1));
  const double nuall = d0effc * dx * (1 / avionr - 1 / t0max) * frejms;
  bool one_by_one = nuall + 1e-9 * frejms * d0effc * dx / avionr < 5 / (1 - 0.5 / epsfmx);
  bool from_avionr = one_by_one;
  double alnepx = 0, avenu0 = 0;
  if (!one_by_one) {
    const double x1 = avionr / ekeff;
    alnepx = grid_log(epsfmx);
    avenu0 = moller_count(x1, timax / ekeff, alnepx) * d0effc * dx / ekeff;
    const SoftBand band = soft_band(epsfmx, alnepx, avenu0, f.ilvl);
    one_by_one = from_avionr = band.one_by_one;
    if (!one_by_one && band.xp > 0) {
      const double xp = band.xp;
      epsfmx = xp;
      alnepx = grid_log(xp);
      timax = xp * avionr;
      // ln(timax/avionr): the logarithm just taken when the ratio comes back as xp itself.
      const double ratio = timax / avionr;
      const double lratio = ratio == xp ? alnepx : grid_log(ratio);
      avenu0 = moller_count(x1, timax / ekeff, lratio) * d0effc * dx / ekeff;
      one_by_one = true;
      from_avionr = reduced_band_one_by_one(xp, alnepx, avenu0, f.ilvl);
    }
  }
  if (one_by_one) {
    frejmx = frejms;
    tdmin = from_avionr ? avionr : timax;
    const double nu = from_avionr ? nuall : d0effc * dx * (1 / tdmin - 1 / t0max) * frejmx;
    const int ns = poisson_count(nu);
    const double cut = 1 - tdmin / t0max;
    dsloss = electron_soft(ns, tdmin, cut, frejmx, dsloss);
  }
  if (tdmin > 1.000000000000001 * avionr) {
    // The soft band through its cumulants, from the quantities collisions would leave in f.
    f.dsloss = dsloss;
    f.dhloss = f.d2loss = f.daloss = f.dcloss = 0;
    f.dsdedx = 0;
    f.ltcdmx = f.lprep = false;
    f.avedsc = 2;
    f.tdmin = tdmin;
    f.tdmax = tdmax;
    f.timax = timax;
    f.t0max = t0max;
    f.frejmx = frejmx;
    f.xsixsi = xsixsi;
    f.epsfmx = epsfmx;
    f.alnepx = alnepx;
    f.avenu0 = avenu0;
    deltae = cumulant_loss();
  } else {
    // Nothing is left between avionr and tdmin: the distant collisions take the rest.
    const double dsdedx = std::max(d0effc * moller_eta_top(), 0.0);
    deltae = electron_distant(dsloss, dsdedx);
  }
  // 11: final limit.
  if (deltae >= 0.999999999999999 * t0) {
    deltae = t0;
    ldextr = true;
  }
}

// The sub-step of an electron whose hard collisions start at the lowest continuous energy (or
// at most a rounding above it), so that no soft close collisions are left between the two: the
// hard collisions one by one and every distant level and inner shell as a Poisson number. This
// is the most frequent sub-step of electrons with low production thresholds; it runs on local
// quantities the same operations, in the same order and on the same random numbers, as core
// does for it. A sub-step with soft close collisions (or none) goes on in collisions from the
// limits found here, as core would find them; one whose spectrum ends below the lowest
// continuous energy returns false before drawing any random number, for core to sample.
bool electron_discrete(double t0, double& deltae, bool& ldextr) {
  const double ekeff = f.ekeff, avionr = f.avionr, d0effc = f.d0effc, dx = f.dx;
  double tdmax;
  if (f.temax > f.t0dlta)
    tdmax = f.t0dlta;
  else if (f.temax <= avionr)
    return false;
  else
    tdmax = f.temax;
  const double frejmx = std::max(1.0, moller_shape(tdmax, ekeff, f.etot, f.g1));
  const double xsixsi = frejmx * d0effc * dx;
  double tdmin = xsixsi / 2;
  if (tdmin < tdmax && tdmin > 1.000000000000001 * avionr) {
    electron_continuous(t0, tdmin, tdmax, frejmx, xsixsi, deltae, ldextr);
    return true;
  }
  if (tdmin >= tdmax || (avionr <= tdmin && tdmin > 1.000000000000001 * avionr)) {
    // Soft close collisions up to tdmax, or none at all: the rest of core from the same limits.
    f.tdmax = tdmax;
    f.frejmx = frejmx;
    f.xsixsi = xsixsi;
    collisions(t0, deltae, ldextr, false);
    return true;
  }
  double nu;
  if (avionr > tdmin) {
    tdmin = avionr;
    nu = xsixsi / avionr;
  } else {
    nu = 2;
  }
  // Hard collisions from tdmin up to tdmax.
  const double dsloss = electron_hard(poisson_inversion(nu), tdmin, tdmax, frejmx);
  const double dsdedx = std::max(d0effc * moller_eta_top(), 0.0);
  deltae = electron_distant(dsloss, dsdedx);
  if (deltae >= 0.999999999999999 * t0) {
    deltae = t0;
    ldextr = true;
  }
  return true;
}

} // namespace

void dedxfl_reset() {
  lfirst = true;
  ievflc = 0;
  hadron_shells.clear();
}

double t0zffc([[maybe_unused]] int izproj, double zeffab, double hldedx, double beta2, int m) {
  return zeffab * zeffab * zeffab * 0.015738771048000002 * dpdxcm.d0dpdx(m) * qvzmat.rho(m) /
         (hldedx * hldedx) * beta2 / (beta2 + 1e-4);
}

void dedxfl(int ij, double zeff, double t0, double& deltae, double deltax, int imat, int ilvl,
            int nermil, int nkedge, bool& ldextr) {
  const Dpdxcm& d = dpdxcm;
  Alldlt& al = alldlt;
  // 1: entry; the electron set-up kept in f no longer stands.
  last_setup.tb = nullptr;
  f.tab = nullptr;
  f.shellset = nullptr;
  f.electron = false;
  f.eunit = 1;
  rtflgs.lrtcml = false;
  ldextr = false;
  if (deltae > t0 / 3) return;
  if (!(deltax > 0) || !(deltae > 0)) return;
  f.m = d.maltmt(imat) > 0 ? d.maltmt(imat) : imat;
  f.k = rt::mod(d.msdpdx(f.m), 10);
  al.lalldl = f.k > 0;
  if (lfirst || ievflc % 2000000000 == 0) {
    lfirst = false;
    clear_cache();
    ievflc = 1;
  } else {
    ++ievflc;
  }
  f.ij = ij;
  f.zeff = zeff;
  f.t0 = t0;
  f.dx = deltax;
  f.ilvl = std::clamp(ilvl, 1, 4);
  f.am = paprop.am(ij);
  f.z = paprop.ichrge(ij);
  f.spin = paprop.jspinp(ij) > 0;
  f.t0dlta = d.t0dpdx(f.m) > 0 ? d.t0dpdx(f.m) : 1e30;
  f.d0dedx = d.d0dpdx(f.m) * qvzmat.rho(f.m);
  f.avipot = 1e-9 * d.avionp(f.m);
  if (!(f.avipot > 0) || !(f.d0dedx > 0)) return;
  f.lmottc = f.lmttsu = d.lhmott && f.z >= 3;
  f.ekeff = t0 - deltae / 2;
  f.etot = f.am + f.ekeff;
  f.pp2 = (2 * f.am + f.ekeff) * f.ekeff;
  f.gamsq = f.etot * f.etot / (f.am * f.am);
  f.beta2 = f.pp2 / (f.etot * f.etot);
  f.beta = std::sqrt(f.beta2);
  f.rededx = deltae / deltax;
  f.temax = 2 * f.pp2 / (f.am * f.am / kMe + 2 * f.etot + kMe);
  f.tcdlta = std::min(f.t0dlta, f.temax);
  const double ip = f.avipot;

  // 2: discrete levels and the lowest continuous energy.
  double eta;
  const int n = discrete_levels(nermil, ip, f.tcdlta, eta);
  f.nermlv = n;
  f.avionr = eta;
  if (n == 1 && f.temax < 2 * ip) {
    if (f.temax <= ip)
      f.avionr = ip;
    else
      f.avionr += (ip - f.avionr) * (2 * ip - f.temax) / ip;
  }
  f.etadst = std::min(ip, f.avionr);

  // 3: charge.
  f.fcdide = f.fcdidn = 1;
  f.lzffrn = false;
  f.nrsubs = 1;
  f.savera = 0;
  if (std::abs(f.z) > 1 && f.am > 1.87561339) {
    f.chrge2 = zeff * zeff;
    f.d0effc = f.d0dedx * f.chrge2 / f.beta2;
    if (0.002 * std::abs(f.z) > std::abs(zeff - f.z)) {
      f.zeffmx = f.z;
      f.zffrat = 1;
    } else {
      f.sigz = zffsgm(std::abs(f.z), std::abs(zeff), f.zbar, f.zkmax);
      f.zeffmx = f.zbar + std::min(f.zkmax, 4.0) * f.sigz;
      f.zffrat = f.zeffmx * f.zeffmx / f.chrge2;
      const double trezff = std::min(50 * ip, f.temax);
      const double hldedx = f.rededx - f.d0effc * (std::log(f.tcdlta / trezff) -
                                                   f.beta2 * (f.tcdlta - trezff) / f.temax);
      // Without a positive rate of small transfers the charge keeps one state per sub-step.
      if (hldedx > 0) {
        const double t0zeff = t0zffc(f.z, std::abs(zeff), hldedx, f.beta2, f.m);
        f.savera = t0zeff > 0 ? deltax / t0zeff : 0.0;
      }
      f.nrsubs = ipoids(f.savera) + 1;
      f.lzffrn = true;
      segment_charge(1);
    }
  } else {
    f.chrge2 = static_cast<double>(f.z) * f.z;
    f.zffrat = 1;
    f.zeffmx = f.z;
    f.d0effc = f.d0dedx * f.chrge2 / f.beta2;
  }

  f.nshell = 0;
  f.shells = false;
  if (nkedge >= 1 && qvzcmp.jchvru(f.m) >= 1) {
    f.nshell = qvzcmp.jchvru(f.m) - 1;
    if (f.nshell > 6) flabrt("DEDXFL", "MORE THAN 6 INNER SHELLS FOR DKDEDX");
    f.shells = true;
    // The material's shells read once, when they were read for these records.
    if (static_cast<std::size_t>(f.m) < hadron_shells.size()) {
      const ShellSet& c = hadron_shells[static_cast<std::size_t>(f.m)];
      if (c.n == f.nshell) f.shellset = &c;
    }
  }
  core(t0, deltae, ldextr);
}

void dflrin(int ilvl, double avenum, double beta2, double epsfmx, double alnepx, double epsmax,
            std::span<double, 6> escumr, int izz, bool lbeta2, bool lmottc, bool lmttsu) {
  soft_moments(ilvl, avenum, beta2, epsfmx, alnepx, epsmax, escumr, izz, lbeta2, lmottc, lmttsu,
               std::numeric_limits<double>::quiet_NaN());
}

namespace {
void soft_moments(int ilvl, double avenum, double beta2, double epsfmx, double alnepx,
                  double epsmax, std::span<double, 6> escumr, int izz, bool lbeta2, bool lmottc,
                  bool lmttsu, double mott_band) {
  const int nord = std::clamp(ilvl, 1, 4) + 2;
  const double x = epsfmx, l = alnepx;
  std::array<double, 7> mr{};
  if (lmottc) {
    const double beta = lmttsu ? std::sqrt(beta2) : 0.0;
    const double g = sgdmtc(1, x, epsmax, beta, izz, true, lmttsu);
    // The energy integral of the band: the caller's when it has it (after a set-up here the
    // interval is the one the set-up stored, which the caller's integral did not see).
    const bool known = !lmttsu && !std::isnan(mott_band);
    mr[1] = (known ? mott_band : tsdmtc(1, x, epsmax, beta, izz, true, false) + l) / g;
    const double s0 = mttbjk.sqrtt0, s1 = mttbjk.sqrtt1;
    // The powers 2 .. 2 nord + 2 of the two bounds, each taken once as a running product (the
    // moments share them; a product per power instead of a library power changes the moments by
    // a few roundings at most, far below any statistical weight they carry).
    // The differences of the powers 2 .. 2 nord + 2 of the two bounds, each power taken once as
    // a running product (the moments share them; a product per power instead of a library
    // power changes the moments by a few roundings at most, far below any statistical weight
    // they carry), and twice the five coefficients: the moments read both several times.
    std::array<double, 15> dp;
    double p0 = s0, p1 = s1;
    for (int e = 2; e <= 2 * nord + 2; ++e) {
      p0 *= s0;
      p1 *= s1;
      dp[e] = p1 - p0;
    }
    double a2[5];
    for (int j = 0; j <= 4; ++j) a2[j] = 2 * mttbjk.acfbjk(j);
    const double half = epsmax / 2;
    double scale = 1; // (epsmax/2)^(r-1)
    for (int r = 2; r <= nord; ++r) {
      double sum = 0;
      for (int j = 0; j <= 4; ++j) {
        const int e = 2 * r - 2 + j;
        sum += a2[j] * dp[e] / e;
      }
      scale *= half;
      mr[r] = scale / g * sum;
    }
  } else if (lbeta2) {
    const double a = epsmax, b = beta2;
    const double q = a * (x - 1) - b * x * l;
    mr[1] = x * (a * l - b * (x - 1)) / q;
    double s2 = 1, s1 = 1 + x; // 1 + x + .. + x^(r-2) and 1 + x + .. + x^(r-1) for r = 2
    double xp = x;
    for (int r = 2; r <= nord; ++r) {
      mr[r] = x * (x - 1) * (r * a * s2 - (r - 1) * b * s1) / (r * (r - 1) * q);
      xp *= x;
      s2 = s1;
      s1 += xp;
    }
  } else {
    const double x2 = x * x;
    mr[1] = x * l / (x - 1);
    mr[2] = x;
    mr[3] = x * (x + 1) / 2;
    mr[4] = x * (x2 + x + 1) / 3;
    mr[5] = x * (x + 1) * (x2 + 1) / 4;
    mr[6] = x * (x2 * x2 + x2 * x + x2 + x + 1) / 5;
  }
  for (int r = 1; r <= nord; ++r) escumr[r - 1] = avenum * mr[r];
}

// The electron sampler's tables of one shower medium (see ededxf_tables), with the medium's
// constants of the sampler read once.
struct ElectronTable {
  int nermil = -1, nkedge = -1; // the options the table was made for (-1: no table)
  int nodes = 0, stride = 0, nshell = 0;
  bool shells = false;
  double e1 = 0, e0 = 0, t0dlta = 0, d0dedx = 0, avipot = 0;
  // The energies of the highest of n discrete levels, exerml(n) I / exp(gamma_E), n = 1..6.
  std::array<double, 7> level_eta{};
  std::vector<int> key;  // by node, 1..nodes
  std::vector<double> v; // by node: the Moller integral, then the shell factors 1..nshell
  ShellSet shells_read;
};
std::vector<ElectronTable> etab;

// Fills hadron_shells from the material records: every material with inner shells and a
// positive excitation energy.
void hadron_shells_fill() {
  const Qvzcmp& q = qvzcmp;
  hadron_shells.assign(static_cast<std::size_t>(dimpar::mxxmdf) + 1, ShellSet{-1});
  for (int m = 1; m <= dimpar::mxxmdf; ++m) {
    const int n = q.jchvru(m) - 1;
    const double ip = 1e-9 * dpdxcm.avionp(m);
    if (n < 0 || n > 6 || !(ip > 0)) continue;
    ShellSet& c = hadron_shells[static_cast<std::size_t>(m)];
    const int j0 = q.jc0vru(m);
    c.n = n;
    for (int sh = 1; sh <= n; ++sh) {
      c.edge[sh] = q.ehovru(j0 + sh);
      c.lnexc[sh] = q.elnhfl(j0 + sh);
      c.osc[sh] = q.fosvru(j0 + sh);
      c.lvl[sh] = q.elivru(j0 + sh);
      c.lnrat[sh] = std::log(ip) - c.lnexc[sh];
    }
    c.outer = q.ehovru(j0 + n + 1);
    c.plasma = q.plivru(m);
    if (c.plasma > 0) c.ipl2 = (ip / c.plasma) * (ip / c.plasma);
    c.twome = kTwoMe;
  }
}

// The medium constants of the electron sampler for shower medium f.medium; false when the
// medium has no positive excitation energy or loss constant.
bool electron_medium() {
  const Wydswt& sw = wydswt;
  const double t0d = wydthr.eepmin(f.medium) - sw.amewyd;
  f.t0dlta = t0d > 0 ? t0d : 1e30;
  f.d0dedx = wydmat.d0dwyd(f.medium) * wydmat.rhowyd(f.medium);
  f.avipot = sw.gv2wyd * 1e-9 * wydmat.aipwyd(f.medium);
  return f.avipot > 0 && f.d0dedx > 0;
}

// The kinematics of an electron of kinetic energy t in the medium of f (MeV), the number of
// distant levels (up to nermil) and the lowest continuous energy.
void electron_energy(double t, int nermil, const ElectronTable* tb = nullptr) {
  const double am = f.am;
  f.ekeff = t;
  f.etot = am + t;
  const double gam = 1 + t / am;
  f.gamsq = gam * gam;
  f.beta2 = (1 - am / f.etot) * (1 + am / f.etot);
  f.g1 = (2 * gam - 1) / f.gamsq;
  f.g2 = (gam - 1) / gam * ((gam - 1) / gam);
  f.gs2gm1 = 1 + f.g1;
  f.temax = t / 2;
  f.tcdlta = std::min(f.t0dlta, f.temax);
  // Discrete levels (no adjustment of the lowest continuous energy towards I).
  double eta;
  int n;
  if (tb) {
    // The level energies of the medium's table: the same products, computed once.
    n = std::clamp(nermil, 1, 6);
    for (;;) {
      eta = tb->level_eta[n];
      if (f.tcdlta >= eta || n == 1) break;
      --n;
    }
  } else {
    n = discrete_levels(nermil, f.avipot, f.tcdlta, eta);
  }
  f.nermlv = n;
  f.avionr = eta;
  f.d0effc = f.d0dedx / f.beta2;
}

const ElectronTable* ededxf_setup(double eke0, double tstep, int mediu0, int ilvl, int nermil,
                                  int nkedge);

// The key of the current energy and, in row, the functions of the energy alone: the Moller
// integral from the lowest continuous energy to the top of the spectrum and the density-effect
// factors of the inner shells (at energies without the density effect, their continuation).
int electron_node(double* row) {
  int key = f.nermlv * kKeyLevels;
  f.tdmax = f.temax;
  if (f.temax > f.t0dlta) {
    key |= kKeyThreshold;
    f.tdmax = f.t0dlta;
  }
  if (f.tdmax > f.avionr) key |= kKeyOpen;
  row[0] = moller_f1(f.avionr / f.ekeff, f.tdmax / f.ekeff);
  const double pl = wydcmp.pliwyd(f.medium);
  const double tautau = pl > 0 ? 1 - (f.avipot / pl) * (f.avipot / pl) / (f.beta2 * f.gamsq) : -1.0;
  if (tautau > 0) key |= kKeyDensity;
  const double alnbga = std::log(2 * wydswt.amewyd * f.beta2 * f.gamsq);
  const int j0 = wydcmp.jc0wyd(f.medium);
  for (int s = 1; s <= f.nshell; ++s)
    row[s] = shell_density_factor(shell_entry(j0 + s), tautau, alnbga);
  return key;
}

} // namespace

void ededxf_tables() {
  const Wydswt& sw = wydswt;
  last_setup.tb = nullptr;
  held_setup.setup.tb = nullptr;
  hadron_shells_fill();
  two_collision_cells_make();
  const int nmed = wydmat.nmdwyd;
  etab.assign(static_cast<std::size_t>(std::max(nmed, 0)) + 1, ElectronTable{});
  const int nermil = wydmat.nerwyd, nkedge = wydmat.nkdgem;
  const Fl saved = f;
  f.electron = true;
  f.am = sw.amewyd;
  for (int m = 1; m <= nmed; ++m) {
    // Every medium that is not an alias: an alias with fluctuations samples in its target.
    if (wydmat.malwyd(m) > 0) continue;
    const int nodes = wydmat.mxtbek(m);
    if (nodes < 2 || !(eleinp.eke1(m) > 0)) continue;
    f.medium = m;
    if (!electron_medium()) continue;
    ElectronTable& tb = etab[static_cast<std::size_t>(m)];
    f.nshell = 0;
    tb.shells = nkedge >= 1 && wydcmp.jchwyd(m) >= 1;
    if (tb.shells) {
      f.nshell = wydcmp.jchwyd(m) - 1;
      if (f.nshell > 6) flabrt("EDEDXF", "MORE THAN 6 INNER SHELLS FOR DKDEDX");
    }
    tb.nshell = f.nshell;
    tb.stride = 1 + f.nshell;
    tb.nodes = nodes;
    tb.e1 = eleinp.eke1(m);
    tb.e0 = eleinp.eke0(m);
    tb.t0dlta = f.t0dlta;
    tb.d0dedx = f.d0dedx;
    tb.avipot = f.avipot;
    for (int n = 1; n <= 6; ++n) tb.level_eta[n] = exerml[n] * f.avipot / kExpGammaE;
    tb.key.assign(static_cast<std::size_t>(nodes) + 2, -1);
    tb.v.assign(static_cast<std::size_t>(tb.stride) * (nodes + 2), 0.0);
    for (int j = 1; j <= nodes; ++j) {
      electron_energy(std::exp((j - tb.e0) / tb.e1), nermil);
      tb.key[static_cast<std::size_t>(j)] =
          electron_node(&tb.v[static_cast<std::size_t>(tb.stride) * j]);
    }
    ShellSet& c = tb.shells_read;
    const int j0 = wydcmp.jc0wyd(m);
    c.n = f.nshell;
    for (int sh = 1; sh <= f.nshell; ++sh) {
      const Shell e = shell_entry(j0 + sh);
      c.edge[sh] = e.edge;
      c.lnexc[sh] = e.lnexc;
      c.osc[sh] = e.osc;
      c.lvl[sh] = e.lvl;
      c.lnrat[sh] = std::log(f.avipot) - e.lnexc;
    }
    if (tb.shells) c.outer = wydcmp.ehowyd(j0 + f.nshell + 1);
    c.plasma = wydcmp.pliwyd(m);
    if (c.plasma > 0) c.ipl2 = (f.avipot / c.plasma) * (f.avipot / c.plasma);
    c.twome = 2 * wydswt.amewyd;
    tb.nermil = nermil;
    tb.nkedge = nkedge;
  }
  f = saved;
}

int ededxf_two_collisions(double u) { return two_collisions_cell(u); }

void ededxf_tables_clear() {
  last_setup.tb = nullptr;
  held_setup.setup.tb = nullptr;
  etab.clear();
  hadron_shells.clear();
}

void ededxf(double eke0, double& eloss, double tstep, int mediu0, int ilvl, int nermil, int nkedge,
            bool& ldextr) {
  Alldlt& al = alldlt;
  // 1: entry, in shower units.
  rtflgs.lrtcml = false;
  ldextr = false;
  if (eloss > eke0 / 3) return;
  if (!(tstep > 0) || !(eloss > 0)) return;
  const ElectronSetup& ls = last_setup;
  const ElectronTable* tb = nullptr;
  const auto same = [&](const ElectronSetup& s) {
    return s.tb && mediu0 == s.mediu0 && ilvl == s.ilvl && nermil == s.nermil && nkedge == s.nkedge;
  };
  bool kept = same(ls);
  if (!kept && same(held_setup.setup)) {
    // The set-up a hadron's call dropped, for this medium and these options: put back.
    restore_electron_fields();
    kept = true;
  }
  if (kept) {
    // The same medium and options as the last call: only what changes from call to call (the
    // electron's flag, unit and shells stay set until a hadron's call, which drops the set-up).
    tb = ls.tb;
    // The fluctuation model's digit of the material word, kept with the word it comes from (the
    // word changes when a sub-step switches the primary ionisations on or off).
    static int kept_word = 0, kept_k = 0;
    const int word = dpdxcm.msdpdx(f.m);
    if (word != kept_word) {
      kept_word = word;
      kept_k = rt::mod(word, 10);
    }
    f.k = kept_k;
    al.lalldl = f.k > 0;
    f.t0 = eke0;
    f.dx = tstep;
  } else {
    tb = ededxf_setup(eke0, tstep, mediu0, ilvl, nermil, nkedge);
    if (!f.electron) return;
  }
  electron_energy(eke0 - eloss / 2, nermil, tb);
  f.rededx = eloss / tstep;
  // 2: the two grid nodes around the mid-step energy, when both have the same key.
  f.tab = nullptr;
  if (tb) {
    const double pos = tb->e1 * grid_log(f.ekeff) + tb->e0;
    if (pos >= 1 && pos < tb->nodes) {
      const int j = static_cast<int>(pos);
      const int key = tb->key[static_cast<std::size_t>(j)];
      if (key == tb->key[static_cast<std::size_t>(j) + 1]) {
        f.tab = &tb->v[static_cast<std::size_t>(tb->stride) * j];
        f.tabstride = tb->stride;
        f.tabkey = key;
        f.tabw = pos - j;
      }
    }
  }
  if (!f.tab || al.lalldl || !electron_discrete(eke0, eloss, ldextr)) core(eke0, eloss, ldextr);
}

namespace {
// The set-up of an electron call from the records: the medium, its table for the options
// (kept in last_setup when there is one) and every constant of the call. f.electron is false
// on return when the medium has no fluctuation constants.
const ElectronTable* ededxf_setup(double eke0, double tstep, int mediu0, int ilvl, int nermil,
                                  int nkedge) {
  Alldlt& al = alldlt;
  const Wydswt& sw = wydswt;
  last_setup.tb = nullptr;
  f.medium = wydmat.malwyd(mediu0) > 0 ? wydmat.malwyd(mediu0) : mediu0;
  f.m = wydmat.metofl(f.medium);
  f.k = rt::mod(dpdxcm.msdpdx(f.m), 10);
  al.lalldl = f.k > 0;
  f.electron = true;
  f.eunit = sw.wyd2gv;
  f.ij = 3;
  f.z = -1;
  f.zeff = -1;
  f.t0 = eke0;
  f.dx = tstep;
  f.ilvl = std::clamp(ilvl, 1, 4);
  f.am = sw.amewyd;
  f.chrge2 = 1;
  f.spin = false;
  f.lmottc = f.lmttsu = f.lzffrn = false;
  f.zffrat = 1;
  f.zeffmx = 1;
  f.nrsubs = 1;
  // The medium's table, when it was made for these options.
  const ElectronTable* tb = nullptr;
  if (static_cast<std::size_t>(f.medium) < etab.size()) {
    const ElectronTable& e = etab[static_cast<std::size_t>(f.medium)];
    if (e.nermil == nermil && e.nkedge == nkedge) tb = &e;
  }
  if (tb) {
    f.t0dlta = tb->t0dlta;
    f.d0dedx = tb->d0dedx;
    f.avipot = tb->avipot;
  } else if (!electron_medium()) {
    f.electron = false;
    f.eunit = 1;
    return nullptr;
  }
  // 3: no charge fluctuation.
  f.fcdide = f.fcdidn = 1;
  f.shellset = nullptr;
  if (tb) {
    f.nshell = tb->nshell;
    f.shells = tb->shells;
    f.shellset = &tb->shells_read;
  } else {
    f.nshell = 0;
    f.shells = false;
    if (nkedge >= 1 && wydcmp.jchwyd(f.medium) >= 1) {
      f.nshell = wydcmp.jchwyd(f.medium) - 1;
      if (f.nshell > 6) flabrt("EDEDXF", "MORE THAN 6 INNER SHELLS FOR DKDEDX");
      f.shells = true;
    }
  }
  if (tb) {
    last_setup = {tb, mediu0, ilvl, nermil, nkedge};
    hold_electron_fields();
  }
  return tb;
}
} // namespace

void edflin(int ilvl, double avenum, double gm1ogs, double tgm1og, [[maybe_unused]] double alnyoy,
            double xmin, double xmax, [[maybe_unused]] double ymin, [[maybe_unused]] double ymax,
            [[maybe_unused]] double deltax, [[maybe_unused]] double xx2xn2,
            [[maybe_unused]] double xmxxmn, [[maybe_unused]] double ymxymn, double f0mllr,
            double f1mllr, double epseff, std::span<double, 6> escumr) {
  const int nord = std::clamp(ilvl, 1, 4) + 2;
  const double x1 = xmin, x2 = xmax, g1 = tgm1og, g2 = gm1ogs, s = epseff;
  // Remainders L(n) = sum over k >= n of (x2^k - x1^k)/k of the series of ln((1-x1)/(1-x2)),
  // summed directly (x2 <= 1/2), the differences by a recurrence without cancellation.
  std::array<double, 9> rem{};
  {
    constexpr int kTerms = 400;
    double term[kTerms + 1];
    double dk = x2 - x1, p1 = x1;
    int last = kTerms;
    for (int k = 1; k <= kTerms; ++k) {
      term[k] = dk / k;
      if (k > 8 && !(std::abs(term[k]) > 1e-18 * std::abs(term[1]))) {
        last = k;
        break;
      }
      dk = x2 * dk + p1 * (x2 - x1);
      p1 *= x1;
    }
    double tail = 0;
    for (int k = last; k >= 1; --k) {
      tail += term[k];
      if (k <= 8) rem[k] = tail;
    }
  }
  std::array<double, 7> mr{};
  mr[1] = s * f1mllr / f0mllr;
  // x1^(r-1), x2^(r-1) and s^r, carried from one order to the next.
  double p1 = x1, p2 = x2, sr = s * s;
  for (int r = 2; r <= nord; ++r, p1 *= x1, p2 *= x2, sr *= s) {
    const double a1 = p1 * x1 * x1, a2 = p2 * x2 * x2;
    const double i = (p2 - p1) / (r - 1) + a2 / (1 - x2) - a1 / (1 - x1) - r * rem[r + 1] +
                     g2 * (a2 - a1) / (r + 1) - g1 * rem[r];
    mr[r] = sr * i / f0mllr;
  }
  for (int r = 1; r <= nord; ++r) escumr[r - 1] = avenum * mr[r];
}

} // namespace voran
