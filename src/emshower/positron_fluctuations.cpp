// Ionisation energy-loss fluctuations of positrons over one sub-step.
//
// The mean restricted loss of the sub-step is split by energy transfer E. Close collisions on
// electrons taken as free, from the lowest free-collision energy avionr up to the delta-ray
// threshold, follow the Bhabha spectrum: 1/E^2 times the polynomial P(E/T), which is the
// acceptance of a transfer drawn from 1/E^2. Above a cut they are sampled one by one; below
// it they are sampled one by one too when few, else represented by the cumulants of their
// compound Poisson distribution, turned into one variate by a Cornish-Fisher expansion
// (cumulant mode). The rest of the mean (distant collisions) goes to Poisson numbers of quanta
// on up to six outer levels and six inner shells. In media with explicit deposition points,
// part of the distant loss is sampled as single deposits from one of four spectral shapes, and
// every deposit is recorded in alldlt for the scoring.
#include "emshower/positron_fluctuations.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "dedx/ionisation_fluctuations.hpp"
#include "dedx/loss_poisson.hpp"
#include "numerics/chained_rejection.hpp"
#include "numerics/count_cumulants.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/grid_log.hpp"
#include "numerics/kept_value.hpp"
#include "numerics/poisson_rows.hpp"
#include "numerics/random.hpp"
#include "numerics/variates.hpp"
#include "records/alldlt.hpp"
#include "records/dpdxcm.hpp"
#include "records/eleinp.hpp"
#include "records/rtflgs.hpp"
#include "records/wydmat.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

namespace {

constexpr double kGammaE = 0.5772156649015329;
constexpr double kExpGammaE = 1.781072417990198;
constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kQuarterPi = 0.7853981633974483;
constexpr int kBatch = 500;     // uniform numbers drawn at once
constexpr int kInversion = 50;  // largest mean counted by inversion (e^nu must stay finite)
constexpr double kBmipsq = 0.9; // beta^2 at the ionisation minimum, beta gamma = 3

// exp(H(n - 1)), H the harmonic numbers: the lowest free-collision energy for n outer levels
// is exerml(n) I / exp(gamma_E).
constexpr std::array<double, 7> exerml = {0,
                                          1,
                                          2.718281828459045,
                                          4.48168907033806,
                                          6.25470095193633,
                                          8.03119499606726,
                                          9.80932371951871};
constexpr std::array<double, 7> oneovn = {0, 1, 0.5, 1.0 / 3, 0.25, 0.2, 1.0 / 6};

double rndvec[kBatch];

// The inner shells of a shower medium read once: edges, oscillator shares and ln I - ln I_s of
// the entries 1..nshell, the outer level, the plasma energy and (I/plasma energy)^2.
struct ShellSet {
  double edge[7] = {}, osc[7] = {}, lnrat[7] = {};
  double outer = 0, plasma = 0, ipl2 = 0;
};

// Quantities of the current call; indices 1..6 of the level and shell arrays are used.
struct Pf {
  int medium = 0, mmat = 0, ifldst = 0, ilvl = 1, nermlv = 1, nshell = 0;
  bool shells = false;
  double tstep = 0, ekeff = 0, temax = 0, etot = 0, gammm1 = 0, gamma = 0, betasq = 0, ybhabh = 0;
  std::array<double, 5> cibhbh{};
  double rededx = 0, avipot = 0, d0dedx = 0, d0effc = 0, xsixsi = 0, t0dlta = 0, tcdlta = 0;
  double avionr = 0, tdmax = 0, tdmin = 0, timax = 0, t0max = 0, avedsc = 0;
  double dsloss = 0, dhloss = 0, d2loss = 0, dcloss = 0, daloss = 0;
  double dsdedx = 0, didedx = 0, dcdedx = 0, dcded0 = 0, dhdedx = 0, dadedx = 0, reddst = 1;
  // Deposits.
  int nalld0 = 0, naldcl = 0;
  double frsief = 0, dedxnw = 0, dedxid = 0, tpimax = 0, redrrs = 0, avedsd = 0, avdsds = 0;
  double taudmn = 0, aiaeff = 0, attaia = 0, attmia = 0, dersmn = 0, dersmx = 0, dersex = 0;
  double averrs = 0, fxrsrj = 0, fxprio = 0;
  double tsmpla = 0, tsmplb = 0, tsmpba = 0, tsmpbb = 0, hlphlp = 0, hlphlb = 0;
  // Levels and shells.
  std::array<double, 7> tndedx{}, dndedx{}, avennc{}, avnnmx{};
  std::array<double, 7> tkdedx{}, dkdedx{}, aveknc{}, avknmx{};
  // Cumulant band and cumulants.
  double xmin = 0, xmax = 0, xmn2 = 0, xmx2 = 0, xmxxmn = 0, alnxox = 0, epsfmx = 0;
  double f0bhbh = 0, f1bhbh = 0, avenu0 = 0;
  std::array<double, 9> xxixni{};
  std::array<double, 6> escumr{}, dccumr{}, elleix{};
  // The two grid nodes around the mid-step energy in the medium's table (null without a table
  // or between nodes of different keys), the row length, the weight of the upper node and the
  // key of both nodes.
  const double* tab = nullptr;
  int tabstride = 0, tabkey = 0;
  double tabw = 0;
  const ShellSet* shellset = nullptr; // the medium's shells read once (null: from the records)
};
Pf p;

// Key bits of a table node: the spectrum ends at the delta-ray threshold, free collisions have
// room (avionr below the kinetic energy), the density effect acts on the inner shells; the
// number of outer levels above them.
constexpr int kKeyThreshold = 1, kKeyOpen = 2, kKeyDensity = 4, kKeyLevels = 8;

// Column c of the current table row, interpolated linearly in ln T between the two nodes.
inline double tab_value(int c) {
  const double a = p.tab[c];
  return a + p.tabw * (p.tab[c + p.tabstride] - a);
}

// Bhabha polynomial with coefficients c at the energy fraction x (Horner).
inline double bhabha(const std::array<double, 5>& c, double x) {
  return c[0] + x * (c[1] + x * (c[2] + x * (c[3] + x * c[4])));
}
double bhabha(double x) { return bhabha(p.cibhbh, x); }
// Zeroth and first moments of P(x)/x^2 over [a, b].
// l = ln(b/a), when the caller has it.
double f0(double a, double b, double l) {
  const auto& c = p.cibhbh;
  return c[0] * (1 / a - 1 / b) + c[1] * l + c[2] * (b - a) + c[3] * (b * b - a * a) / 2 +
         c[4] * (b * b * b - a * a * a) / 3;
}
double f1(double a, double b, double l) {
  const auto& c = p.cibhbh;
  return c[0] * l + c[1] * (b - a) + c[2] * (b * b - a * a) / 2 +
         c[3] * (b * b * b - a * a * a) / 3 + c[4] * (b * b * b * b - a * a * a * a) / 4;
}
double f1(double a, double b) { return f1(a, b, std::log(b / a)); }

// The Bhabha energy integral from avionr to the top of the spectrum tdmax, in units of d0effc:
// from the table between two nodes of the same key.
inline double bhabha_eta_top() {
  if (p.tab) return tab_value(0);
  return f1(p.avionr / p.ekeff, p.tdmax / p.ekeff);
}

// The density-effect factor of shell entry j (rate = reddst x fostef x this), for tautau > 0
// and alnbga = ln(2 m beta^2 gamma^2).
double shell_density_factor(int j, double tautau, double alnbga) {
  const Wydcmp& w = wydcmp;
  const double b2 = p.betasq, g2 = p.gamma * p.gamma;
  double dk = -(std::log(1 + g2 * b2 * tautau / w.eliwyd(j)) - tautau * b2) * p.d0effc;
  if (!(dk <= 0)) dk = 0; // min(0, .), 0 for not a number
  return (alnbga - w.elnhem(j) - b2 - kGammaE) * p.d0effc + dk;
}

// Appends a deposit of e MeV (beyond the last slot, to the last slot's energy).
void add_point(double e) {
  Alldlt& a = alldlt;
  // Beyond the table every point joins the last slot; the count goes on, held below the
  // integer limit.
  if (a.nalldl < std::numeric_limits<int>::max()) ++a.nalldl;
  if (a.nalldl <= Alldlt::mxalld)
    a.talldl(a.nalldl) = e * wydswt.wyd2gv;
  else
    a.talldl(Alldlt::mxalld) += e * wydswt.wyd2gv;
}

// The cumulative probabilities of the mean number of close collisions of most sub-steps (2:
// the lower bound of those sampled one by one is half the mean count's energy scale).
const PoissonCdf kTwoCollisions(2.0);
// The count of kTwoCollisions for the uniform number u: the kept rows of small means first (the
// row of mean 2 and the next; a look-up of their guide settles most uniforms), kTwoCollisions
// for the others. kTwoCollisions counts as poisson_scaled_inversion does, which starts from the
// same rows, so the count is the same.
inline int two_collisions(double u) {
  const int k = small_mean_count_unit(2.0, u);
  return k >= 0 ? k : kTwoCollisions(u);
}

// Poisson number of mean nu by inversion of one uniform number; ipoids where e^nu would not
// stay finite.
int poisson_inversion(double nu) {
  if (nu > kInversion) return ipoids(nu);
  // u e^nu < 1 holds for every u below 1 - nu (a lower bound of e^-nu, with a margin for the
  // rounding): most draws of a small mean end here without the exponential.
  const double u = flrndm();
  if (u < (1 - nu) * (1 - 0x1p-50)) return 0;
  if (nu == kTwoCollisions.mean()) return kTwoCollisions(u);
  // The kept rows first, as the scaled inversion itself does.
  if (nu <= kSmallMeanTop) {
    const int k = small_mean_count(nu, u);
    if (k >= 0) return k;
  }
  return poisson_scaled_inversion(nu, u, 100000);
}

// Deposit set-up: the lowest deposit energy, the relativistic rise and the regular and
// resonance distant spectra.
void deposit_setup() {
  const Dpdxcm& d = dpdxcm;
  Alldlt& a = alldlt;
  const double g2w = wydswt.gv2wyd, me = wydswt.amewyd;
  const int m = p.mmat;
  if (!(d.anpicm(m) > 1e-30)) {
    p.ifldst = 0;
    a.tallmn = p.avionr;
    p.avdsds = 0;
    p.frsief = 0;
    p.fxprio = 0;
    return;
  }
  a.tallmn = p.d0dedx / d.anpicm(m);
  if (d.gaspfl(m) > 1e-30) a.tallmn /= d.gaspfl(m);
  // Relativistic rise: the restricted loss extended by the Bhabha collisions up to the cut of
  // the minimum-ionising tables, beyond the minimum-ionising loss scaled by 1/beta^2.
  p.dedxid = 0;
  const double bg2 = p.gamma * p.gamma * p.betasq;
  const int ipok = d.ijdpdx(4);
  if (bg2 > 9 && ipok != 0 && d.tmxmip(ipok, m) > 0 && p.tcdlta > 0) {
    const double tpicho = g2w * d.tmxmip(ipok, m);
    const double dedmip = g2w * d.dedxmp(ipok, m);
    p.tpimax = std::min(p.temax, tpicho);
    const double tau = p.gammm1, y = p.ybhabh, b2 = p.betasq;
    const double tl = p.tcdlta / me, tu = p.tpimax / me;
    const double br = std::log(tu / tl) -
                      (b2 / tau) * (2 * (tu - tl) - 1.5 * y * (tu * tu - tl * tl) -
                                    y * y * ((1 - tu * tu / 3) * tu - (1 - tl * tl / 3) * tl) -
                                    y * y * y *
                                        ((0.5 - tu * tau / 3 + tu * tu / 4) * tu * tu -
                                         (0.5 - tl * tau / 3 + tl * tl / 4) * tl * tl));
    p.dedxnw = p.rededx + p.d0effc * br;
    p.dedxid = p.dedxnw - kBmipsq * dedmip / b2;
    const double pl = wydcmp.pliwyd(p.medium);
    p.redrrs = std::exp(-5 * pl / p.avipot);
  }
  a.tallmn = std::min(a.tallmn, p.tdmin);
  const double t = p.tdmin, e0 = a.tallmn, xi = p.xsixsi;
  p.avdsds = 0;
  p.avedsd = e0;
  double share = 0;
  switch (p.ifldst) {
  case 1:
  case 2:
    if (t - e0 > 1e-6 * t && e0 > 0) {
      const double l = std::log(t / e0);
      if (p.ifldst == 1) {
        p.frsief = e0;
        p.avedsd = t * e0 / (t - e0) * l;
      } else {
        p.frsief = g2w * d.frstip(m);
        p.avedsd = t * e0 / (t - e0) * (l * (1 - p.frsief / (t - e0)) + p.frsief / e0);
      }
      p.avdsds = xi * (t - e0) / (e0 * t);
    } else {
      p.frsief = p.ifldst == 1 ? e0 : g2w * d.frstip(m);
    }
    share = p.ifldst == 1 ? 0.91 : 0.78;
    break;
  case 3:
  case 4: {
    const double ang = p.ifldst == 3 ? kHalfPi : kQuarterPi;
    p.frsief = g2w * d.frstip(m);
    p.taudmn = t - p.frsief;
    const double td = p.taudmn;
    if (td > 0 && t * t - e0 * p.frsief > 0) {
      const double c = e0 * ang * td * td / (t * t - e0 * p.frsief);
      const double s = c / td;
      p.aiaeff = (s * s + 1 - s * s * s / ang) * c;
      const double aa = p.aiaeff;
      p.attaia = std::atan(td / aa);
      if (p.ifldst == 3) {
        p.attmia = 0;
        a.tallmn = 0;
        p.avedsd = aa / (2 * p.attaia) * std::log(1 + (td / aa) * (td / aa)) + p.frsief;
        p.avdsds = xi * (aa * aa + td * td) * p.attaia / (t * t * aa);
      } else {
        a.tallmn = aa;
        p.attmia = kQuarterPi;
        p.avedsd =
            aa / (2 * (p.attaia - kQuarterPi)) * std::log((td * td + aa * aa) / (2 * aa * aa)) +
            p.frsief;
        p.avdsds = xi * (td * td + aa * aa) * (p.attaia - kQuarterPi) / (t * t * aa);
      }
      if (!(p.avdsds > 0) || !(p.avedsd > 0)) p.avdsds = 0;
    }
    share = p.ifldst == 3 ? 0.83 : 0.81;
    break;
  }
  default: break; // no spectrum: sampling distant deposits stops the run
  }
  // Resonance collisions: (1/E^2)(1 - E/dersmx) on [dersmn, dersmx].
  p.fxprio = 0;
  p.dersmn = p.ifldst == 1 ? a.tallmn : p.frsief;
  p.dersmx = 2 * t + p.dersmn;
  if (p.dedxid > 5e-16 && p.avdsds > 0 && p.dersmn > 0) {
    const double den = p.dedxnw - p.d0effc * std::log(p.tpimax / t) - p.dedxid;
    double r = den != 0 ? p.dedxid * p.avdsds * p.avedsd / den * share : 0.0;
    if (!(r >= 0)) r = 0;
    p.dedxid = r * p.redrrs;
    const double l = std::log(p.dersmx / p.dersmn), dd = p.dersmx - p.dersmn;
    const double cden = dd - p.dersmn * l;
    const double c = cden != 0 ? p.dersmn * p.dersmx / cden : 0.0;
    p.averrs = (l - dd / p.dersmx) * c;
    p.fxrsrj = (dd / p.dersmx) / p.dersmn * c;
    double denom;
    if (p.ifldst == 1) {
      p.dersex = std::max(0.0, std::max({g2w * d.frstip(m), 2e-8 * g2w, a.tallmn}) - a.tallmn);
      denom = (p.dersex + p.averrs) * p.avdsds;
    } else {
      denom = p.averrs * p.avdsds;
    }
    p.fxprio = denom > 0 ? p.dedxid / denom : 0.0;
    p.avdsds *= 1 + p.fxprio;
    p.avedsd = (p.averrs * p.fxprio + p.avedsd) / (1 + p.fxprio);
  }
}

// Inner shells (cumulant variant when cumul): rates, counts and energies; d is the rate that
// the density-effect term of a shell falls back on.  Below the onset of the density effect
// (tautau <= 0) that term is d less the Bethe distant term with the medium's ln I, so the
// logarithm of 2 m beta^2 gamma^2 cancels from the rate, which is then
// fostef (d + d0effc (ln I - ln I_s)); the logarithm is taken only above the onset.
void inner_shells(double d, bool cumul) {
  const Wydcmp& w = wydcmp;
  const ShellSet* c = p.shellset;
  const double me = wydswt.amewyd, b2 = p.betasq, g2 = p.gamma * p.gamma;
  const int joffst = w.jc0wyd(p.medium);
  // ln I of the medium, kept while I stays the same (one medium along a track).
  static KeptValue ln_ipot;
  const double alnion = c ? 0.0 : ln_ipot(p.avipot, [](double i) { return std::log(i); });
  const double pl = c ? c->plasma : w.pliwyd(p.medium);
  const double tautau =
      pl > 0 ? 1 - (c ? c->ipl2 : (p.avipot / pl) * (p.avipot / pl)) / (b2 * g2) : -1.0;
  const bool density = tautau > 0;
  // Between two nodes of the table where the density effect acts, the shells' factors come from
  // the table.
  const bool tabbed = density && p.tab && (p.tabkey & kKeyDensity);
  const double alnbga = density && !tabbed ? std::log(2 * me * b2 * g2) : 0.0;
  p.dhdedx = 0;
  for (int k = 1; k <= p.nshell; ++k) {
    const int j = joffst + k;
    p.tkdedx[k] = c ? c->edge[k] : w.ehowyd(j);
    if (p.tkdedx[k] < p.temax) {
      const double r = (p.temax - p.tkdedx[k]) / (p.temax - p.tkdedx[k] / 2);
      const double fostef = r * r * (c ? c->osc[k] : w.foswyd(j));
      const double lnrat = c ? c->lnrat[k] : alnion - w.elnhem(j);
      double rate = tabbed    ? p.reddst * fostef * tab_value(k)
                    : density ? p.reddst * fostef * shell_density_factor(j, tautau, alnbga)
                              : p.reddst * fostef * (d + p.d0effc * lnrat);
      if (!(rate >= 0)) rate = 0;
      p.dkdedx[k] = rate;
      p.dhdedx += rate;
      p.aveknc[k] = rate * p.tstep / p.tkdedx[k];
      if (!cumul) {
        p.dhloss += poisson_count(p.aveknc[k]) * p.tkdedx[k];
      } else if (p.aveknc[k] < 2) {
        p.dhloss += poisson_count(p.aveknc[k]) * p.tkdedx[k];
        p.aveknc[k] = p.avknmx[k] = 0;
      } else {
        p.avknmx[k] = p.tkdedx[k] / p.avionr;
      }
    } else {
      p.dkdedx[k] = p.aveknc[k] = p.avknmx[k] = 0;
    }
  }
  p.dcdedx -= p.dhdedx;
  p.tndedx[1] = c ? c->outer : w.ehowyd(joffst + w.jchwyd(p.medium));
}

// inner_shells(d, false) on the medium's shells read once (p.shellset set): the same rates in the
// same order, each shell counted as soon as its rate is known, on local sums; of the shells'
// quantities only what the direct mode reads afterwards is left in p (dhloss, dcdedx and the
// outermost level's energy tndedx[1]).
void inner_shells_direct(double d) {
  const ShellSet& c = *p.shellset;
  const double b2 = p.betasq, g2 = p.gamma * p.gamma;
  const double tautau = c.plasma > 0 ? 1 - c.ipl2 / (b2 * g2) : -1.0;
  const bool density = tautau > 0;
  const bool tabbed = density && p.tab && (p.tabkey & kKeyDensity);
  const double alnbga = density && !tabbed ? std::log(2 * wydswt.amewyd * b2 * g2) : 0.0;
  const int joffst = wydcmp.jc0wyd(p.medium);
  const double temax = p.temax, reddst = p.reddst, d0effc = p.d0effc, tstep = p.tstep;
  double dhdedx = 0, dhloss = p.dhloss;
  for (int k = 1; k <= p.nshell; ++k) {
    const double es = c.edge[k];
    if (!(es < temax)) continue;
    const double r = (temax - es) / (temax - es / 2);
    const double fostef = r * r * c.osc[k];
    double rate = tabbed    ? reddst * fostef * tab_value(k)
                  : density ? reddst * fostef * shell_density_factor(joffst + k, tautau, alnbga)
                            : reddst * fostef * (d + d0effc * c.lnrat[k]);
    if (!(rate >= 0)) rate = 0;
    dhdedx += rate;
    dhloss += poisson_count(rate * tstep / es) * es;
  }
  p.dhloss = dhloss;
  p.dcdedx -= dhdedx;
  p.tndedx[1] = c.outer;
}

// Distant deposits sampled one by one (direct mode).
void distant_deposits() {
  Alldlt& a = alldlt;
  // A deposit model without a spectrum cannot be sampled.
  if (p.ifldst >= 5) flabrt("PDEDXF", "UNKNOWN IFLDST");
  p.daloss = 0;
  p.naldcl = a.nalldl;
  p.dadedx = 0;
  p.reddst = 1;
  if (!(p.dcdedx > 0) || !(p.avdsds > 0) || !(p.avedsd > 0)) return;
  p.dadedx = p.avdsds * p.avedsd / p.tstep;
  if (0.8 * p.dcdedx < p.dadedx) {
    p.dadedx = 0.8 * p.dcdedx;
    p.avdsds = p.tstep * p.dadedx / p.avedsd;
  }
  p.reddst = (p.dcdedx - p.dadedx) / p.dcdedx;
  p.dcdedx -= p.dadedx;
  double q = 0;
  if (p.fxprio > 1e-30) {
    q = p.fxrsrj * p.fxprio;
    p.avdsds = (q + 1) * p.avdsds / (p.fxprio + 1);
  }
  p.fxprio = q;
  const int ndiscr = ipoids(p.avdsds);
  if (ndiscr < 1) return;
  if (q > 1e-30) {
    p.tsmpbb = p.dersmx;
    p.tsmpba = p.dersmn;
    p.hlphlb = (p.dersmx - p.dersmn) / p.dersmx;
  }
  if (p.ifldst < 3) {
    p.tsmplb = p.tdmin;
    p.tsmpla = a.tallmn;
    p.hlphlp = (p.tdmin - a.tallmn) / p.tdmin;
  } else {
    p.tsmpla = a.tallmn;
    p.tsmplb = p.taudmn;
  }
  const double pres = q / (q + 1);
  static int kind = 0; // of the current candidate: 0 resonance, else ifldst
  sample_chained(
      ndiscr, rndvec,
      [pres](double r) {
        if (r < pres) {
          kind = 0;
          return p.dersmn / (1 - r / pres * p.hlphlb);
        }
        const double u = (r - pres) / (1 - pres);
        kind = p.ifldst;
        if (p.ifldst >= 3) return p.aiaeff * std::tan((p.attaia - p.attmia) * u + p.attmia);
        return alldlt.tallmn / (1 - u * p.hlphlp);
      },
      [](double e) { return kind == 0 ? 1 - e / p.tsmpbb : 1.0; },
      [](double e) { distant_deposit(p, kind, e, add_point); });
}

// Mixing of the close-collision deposits among the distant ones of the sub-step.
void mix_points() {
  Alldlt& a = alldlt;
  if (!(p.naldcl < a.nalldl && p.nalld0 < p.naldcl && a.nalldl <= Alldlt::mxalld &&
        dpdxcm.liopos(p.mmat)))
    return;
  const int nrfull = a.nalldl - p.nalld0, nmix = p.naldcl - p.nalld0;
  int i = 1;
  while (i <= nmix) {
    const int nb = std::min(nmix - i + 1, kBatch);
    flrnlp(rndvec, nb);
    for (int b = 0; b < nb; ++b, ++i) {
      const int j =
          p.nalld0 + std::clamp(static_cast<int>(std::floor(rndvec[b] * nrfull + 1.0)), 1, nrfull);
      std::swap(a.talldl(p.nalld0 + i), a.talldl(j));
    }
  }
}

// The band [xmin, xmax] of the cumulant range: powers, moments and expected count.
void band(double timax) {
  p.xmax = timax / p.ekeff;
  p.xmx2 = p.xmax * p.xmax;
  p.xmxxmn = p.xmax * p.xmin;
  p.xxixni[0] = p.xmax - p.xmin;
  p.xxixni[1] = p.xmx2 - p.xmn2;
  p.xxixni[2] = p.xmx2 * p.xmax - p.xmn2 * p.xmin;
  p.alnxox = grid_log(p.xmax / p.xmin); // within a few roundings of the library's logarithm
  p.f0bhbh = f0(p.xmin, p.xmax, p.alnxox);
  p.avenu0 = p.f0bhbh * p.xsixsi / p.ekeff;
}

// The band from avionr up to timax: its lower end and band(timax).
void band_from_avionr() {
  p.xmin = p.avionr / p.ekeff;
  p.xmn2 = p.xmin * p.xmin;
  band(p.timax);
}

// True when the mean count avenu0 of the band [avionr, timax] is provably below few, the count
// under which the band goes one by one, without the band's logarithm and moments. avenu0 is the
// exact integral of P(x)/x^2 over [x1, x2] (x = T'/T) times xsixsi/T, and P(x) = 1 + x g(x) with
// g(x) = c1 + c2 x + c3 x^2 + c4 x^3, c1 < 0, c3 <= 0 and c2, c4 >= 0: when c1 + c2 x2 + c4 x2^3
// is below c1/2, g is negative on [0, x2], P below 1 and avenu0 below the count of the whole
// band under 1, xsixsi (1/avionr - 1/timax). A margin of a billionth of the count's scale
// xsixsi/avionr covers the roundings of both and the error of the logarithm in avenu0.
bool whole_band_is_few(double few) {
  const auto& c = p.cibhbh;
  const double x2 = p.timax / p.ekeff;
  if (!(c[1] + x2 * (c[2] + x2 * x2 * c[4]) < 0.5 * c[1])) return false;
  return p.xsixsi * (1 / p.avionr - 1 / p.timax) + 1e-9 * p.xsixsi / p.avionr < few;
}

// ns candidates tdmin/(1 - u cut) accepted with the Bhabha polynomial c at the fraction
// t/ekeff, their energies added to dsloss in turn: the chained rejection of sample_chained (the
// same batches of uniform numbers, read in place, each acceptance number rescaled into the next
// candidate's), without its test for a dropped candidate. Every number u it passes on lies in [0,
// 1] or is not a number, so with tdmin >= 0 and cut <= 1 (the caller's condition) no candidate is
// negative, and one that is not a number is not dropped by that test either.
[[gnu::always_inline]] inline double positron_soft(int ns, double tdmin, double cut,
                                                   const std::array<double, 5>& c, double ekeff,
                                                   double dsloss) {
  return chained_sum(
      ns, rndvec, [=](double u) { return tdmin / (1 - u * cut); },
      [&c, ekeff](double t) { return bhabha(c, t / ekeff); }, dsloss);
}
// nh candidates tdmin/(1 - u) (above tdmax dropped) accepted with the Bhabha polynomial c at
// t/ekeff, their energies added to dsloss: the chained rejection of sample_chained in line
// (chained_sum_below, on numbers read in place) (the same batches, a dropped candidate handing the
// next one a fresh number, an accepted or rejected one its acceptance number rescaled; a fresh
// number taken for a candidate the batch does not have is drawn already and left unused). The
// chained rejection also drops a negative candidate: with tdmin >= 0 (the caller's condition) there
// is none.
[[gnu::always_inline]] inline double positron_hard(int nh, double tdmin, double tdmax,
                                                   const std::array<double, 5>& c, double ekeff,
                                                   double dsloss) {
  return chained_sum_below(
      nh, rndvec, tdmax, [tdmin](double u) { return tdmin / (1 - u); },
      [&c, ekeff](double t) { return bhabha(c, t / ekeff); }, dsloss);
}

// Collisions in [tdmin, t0max] one by one (no deposit points).
void one_by_one(double tdmin, double t0max) {
  const double avenum = p.xsixsi * (1 / tdmin - 1 / t0max);
  const int ndiscr = poisson_count(avenum);
  const double cut = 1 - tdmin / t0max;
  // The polynomial and energy as local copies, so that the candidates' loop reads no record.
  const std::array<double, 5> c = p.cibhbh;
  const double ekeff = p.ekeff;
  double dsloss = p.dsloss;
  if (tdmin >= 0 && cut <= 1) {
    dsloss = positron_soft(ndiscr, tdmin, cut, c, ekeff, dsloss);
  } else {
    sample_chained(
        ndiscr, rndvec, [tdmin, cut](double r) { return tdmin / (1 - r * cut); },
        [&c, ekeff](double e) { return bhabha(c, e / ekeff); },
        [&dsloss](double e) { dsloss += e; });
  }
  p.dsloss = dsloss;
}

// Loss of the cumulant range, the distant levels and the inner shells through their cumulants.
double cumulant_mode() {
  const double avionr = p.avionr;
  const double dddedx = p.d0effc * bhabha_eta_top();
  p.xxixni[3] = p.xmx2 * p.xmx2 - p.xmn2 * p.xmn2;
  p.f1bhbh = f1(p.xmin, p.xmax, p.alnxox);
  p.didedx = p.d0effc * p.f1bhbh;
  p.dsdedx = dddedx - p.didedx;
  const double epseff = p.ekeff / avionr;
  pdflin(p.ilvl, p.avenu0, p.cibhbh, p.alnxox, p.xmin, p.xmax, p.xmn2, p.xmx2, p.xxixni, p.f0bhbh,
         p.f1bhbh, epseff, p.escumr);
  p.dadedx = p.daloss = 0;
  p.reddst = 1;
  double d2dedx = 0;
  for (int k = 2; k <= p.nermlv; ++k) {
    p.tndedx[k] = k * p.avipot;
    p.dndedx[k] = p.d0effc / (k - 1);
    p.avennc[k] = p.dndedx[k] * p.tstep / p.tndedx[k];
    p.avnnmx[k] = p.tndedx[k] / avionr;
    d2dedx += p.dndedx[k];
  }
  p.dcdedx = p.rededx - p.didedx - p.dsdedx - d2dedx;
  p.tndedx[1] = p.avipot;
  for (int k = 1; k <= 6; ++k) p.aveknc[k] = p.avknmx[k] = 0;
  if (p.shells) inner_shells(p.dcdedx, true);
  p.avennc[1] = p.dcdedx * p.tstep / p.tndedx[1];
  p.avnnmx[1] = p.tndedx[1] / avionr;
  // The counts times the powers of their energies in units of avionr.
  poisson_sum_cumulants(p.ilvl + 2, p.nshell, p.aveknc, p.avknmx, p.nermlv, p.avennc, p.avnnmx,
                        p.dccumr);
  const double aveusr = p.escumr[0] + p.dccumr[0];
  const double sigma2 = p.escumr[1] + p.dccumr[1];
  const double diclos =
      cumulant_variate(aveusr, sigma2, p.escumr, p.dccumr, p.elleix, p.ilvl, "PDEDXF") * avionr;
  rtflgs.lrtcml = true;
  return diclos + p.dsloss + p.dhloss + p.daloss;
}

// Loss as an exact sum of sampled quanta.
double direct_mode() {
  Alldlt& a = alldlt;
  // The free-collision range is empty when the spectrum ends below avionr.
  p.dsdedx = p.tdmax > p.avionr ? p.d0effc * bhabha_eta_top() : 0.0;
  p.dcdedx = p.rededx - p.dsdedx;
  if (a.lalldl && p.ifldst >= 1) {
    distant_deposits();
  } else {
    p.dadedx = p.daloss = 0;
    p.reddst = 1;
  }
  double d2dedx = 0;
  p.d2loss = 0;
  for (int k = 2; k <= p.nermlv; ++k) {
    p.tndedx[k] = k * p.avipot;
    p.dndedx[k] = oneovn[k - 1] * p.d0effc * p.reddst;
    p.avennc[k] = p.dndedx[k] * p.tstep / p.tndedx[k];
    p.d2loss += poisson_count(p.avennc[k]) * p.tndedx[k];
    d2dedx += oneovn[k - 1] * p.d0effc;
  }
  p.dcded0 = p.rededx - p.dsdedx - d2dedx;
  d2dedx *= p.reddst;
  p.dcdedx -= d2dedx;
  p.tndedx[1] = p.avipot;
  if (p.shells) {
    if (p.shellset)
      inner_shells_direct(p.dcded0);
    else
      inner_shells(p.dcded0, false);
  }
  p.avennc[1] = p.dcdedx * p.tstep / p.tndedx[1];
  // The lowest level's mean is above the rows of small means in most sub-steps: its count from
  // the normal numbers of ipoids in line.
  const double nulow = p.avennc[1];
  p.dcloss =
      (nulow > kSmallMeanTop ? poisson_normal_count(nulow) : poisson_count(nulow)) * p.tndedx[1];
  return p.dcloss + p.dsloss + p.d2loss + p.dhloss + p.daloss;
}

} // namespace

namespace {

// The positron sampler's tables of one shower medium (see pdedxf_tables), with the medium's
// constants of the sampler read once.
struct PositronTable {
  int nermil = -1, nkedge = -1; // the options the table was made for (-1: no table)
  int nodes = 0, stride = 0, nshell = 0;
  bool shells = false;
  double e1 = 0, e0 = 0, t0dlta = 0, d0dedx = 0, avipot = 0;
  // The lowest free-collision energies for n outer levels, exerml(n) I / exp(gamma_E), n = 1..6.
  std::array<double, 7> level_eta{};
  std::vector<int> key;  // by node, 1..nodes
  std::vector<double> v; // by node: the Bhabha integral, then the shell factors 1..nshell
  ShellSet shells_read;
};
std::vector<PositronTable> ptab;

// The set-up of the last call that found a table: the medium and options it was asked for and
// the table. While it stands, the quantities of the call that depend on the medium and the
// options alone are still in p (nothing but the set-up writes them; the tables' rebuild saves
// and restores p and drops the set-up). Also the last deposit word read and its model, kept
// for the value of the word alone.
struct PositronSetup {
  const PositronTable* tb = nullptr;
  int mediu0 = 0, ilvl = 0, nermil = 0, nkedge = 0;
  int msdpdx = 0, ifldst = 0;
};
PositronSetup last_setup;

// The constants of shower medium p.medium: mean excitation energy, loss constant and the
// delta-ray threshold (kinetic energy; none: 1e30).
void positron_medium() {
  p.avipot = 1e-9 * wydswt.gv2wyd * wydmat.aipwyd(p.medium);
  p.d0dedx = wydmat.d0dwyd(p.medium) * wydmat.rhowyd(p.medium);
  p.t0dlta = wydthr.eepmin(p.medium) - wydswt.amewyd;
  if (!(p.t0dlta > 0)) p.t0dlta = 1e30;
}

// The kinematics of a positron of kinetic energy t in the medium of p, the Bhabha polynomial,
// the number of outer levels (up to nermil) and the lowest free-collision energy (from the
// level energies of the medium's table tb when there is one: the same products, made once).
inline void positron_energy(double t, int nermil, const PositronTable* tb = nullptr) {
  const double me = wydswt.amewyd;
  p.ekeff = p.temax = t;
  p.etot = me + p.ekeff;
  p.gammm1 = p.ekeff / me;
  p.gamma = 1 + p.gammm1;
  p.betasq = (1 - me / p.etot) * (1 + me / p.etot);
  const double y = 1 / (p.gamma + 1), y2 = y * y, o = 1 - 2 * y, b2 = p.betasq;
  p.ybhabh = y;
  p.cibhbh = {1, -(2 - y2) * b2, o * (3 + y2) * b2, -(o * o + o * o * o) * b2, o * o * o * b2};
  p.d0effc = p.d0dedx / b2;
  p.tcdlta = std::isnan(p.ekeff) ? p.t0dlta : std::min(p.t0dlta, p.ekeff);
  int n = std::clamp(nermil, 1, 6);
  double eta;
  if (tb) {
    eta = tb->level_eta[n];
    while (eta > p.tcdlta && n > 1) eta = tb->level_eta[--n];
  } else {
    eta = exerml[n] * p.avipot / kExpGammaE;
    while (eta > p.tcdlta && n > 1) {
      --n;
      eta = exerml[n] * p.avipot / kExpGammaE;
    }
  }
  p.nermlv = n;
  p.avionr = eta;
}

// The key of the current energy and, in row, the Bhabha integral from avionr to the top of the
// spectrum and the density-effect factors of the inner shells (at energies without the density
// effect, their continuation).
int positron_node(double* row) {
  int key = p.nermlv * kKeyLevels;
  p.tdmax = p.ekeff;
  if (p.ekeff > p.t0dlta) {
    key |= kKeyThreshold;
    p.tdmax = p.t0dlta;
  }
  if (p.avionr < p.ekeff) key |= kKeyOpen;
  row[0] = f1(p.avionr / p.ekeff, p.tdmax / p.ekeff);
  const Wydcmp& w = wydcmp;
  const double b2 = p.betasq, g2 = p.gamma * p.gamma;
  const double pl = w.pliwyd(p.medium);
  const double tautau = pl > 0 ? 1 - (p.avipot / pl) * (p.avipot / pl) / (b2 * g2) : -1.0;
  if (tautau > 0) key |= kKeyDensity;
  const double alnbga = std::log(2 * wydswt.amewyd * b2 * g2);
  const int joffst = w.jc0wyd(p.medium);
  // The shells' density factors exist only where the density effect acts (tautau > 0); there
  // the run reads them from the table, elsewhere it never does (an interval of the table is used
  // only between nodes of one key).  Below the onset the logarithm's argument
  // 1 + gamma^2 beta^2 tautau / eliwyd turns negative for a shell whose level parameter lies
  // below (I / plasma energy)^2, as the K shell of carbon does for I above about 480 eV.
  for (int k = 1; k <= p.nshell; ++k)
    row[k] = tautau > 0 ? shell_density_factor(joffst + k, tautau, alnbga) : 0.0;
  return key;
}

// The set-up of a call from the records: the medium, its table for the options (kept in
// last_setup when there is one), the medium's constants and its inner shells.
const PositronTable* pdedxf_setup(int mediu0, int ilvl, int nermil, int nkedge) {
  last_setup.tb = nullptr;
  p.medium = wydmat.malwyd(mediu0) > 0 ? wydmat.malwyd(mediu0) : mediu0;
  p.mmat = wydmat.metofl(p.medium);
  p.ilvl = std::clamp(ilvl, 1, 4);
  // The medium's table, when it was made for these options.
  const PositronTable* tb = nullptr;
  if (static_cast<std::size_t>(p.medium) < ptab.size()) {
    const PositronTable& e = ptab[static_cast<std::size_t>(p.medium)];
    if (e.nermil == nermil && e.nkedge == nkedge) tb = &e;
  }
  if (tb) {
    p.avipot = tb->avipot;
    p.d0dedx = tb->d0dedx;
    p.t0dlta = tb->t0dlta;
  } else {
    positron_medium();
  }
  // Inner shells: the medium's shells but the last, the outer level.
  p.shellset = nullptr;
  if (tb) {
    p.nshell = tb->nshell;
    p.shells = tb->shells;
    p.shellset = &tb->shells_read;
  } else {
    p.nshell = 0;
    p.shells = nkedge >= 1 && wydcmp.jchwyd(p.medium) >= 1;
    if (p.shells) {
      p.nshell = wydcmp.jchwyd(p.medium) - 1;
      if (p.nshell > 6) flabrt("PDEDXF", "MORE THAN 6 INNER SHELLS");
    }
  }
  if (tb) {
    PositronSetup& ls = last_setup;
    ls.tb = tb;
    ls.mediu0 = mediu0;
    ls.ilvl = ilvl;
    ls.nermil = nermil;
    ls.nkedge = nkedge;
  }
  return tb;
}

} // namespace

void pdedxf_tables() {
  last_setup.tb = nullptr;
  const int nmed = wydmat.nmdwyd;
  ptab.assign(static_cast<std::size_t>(std::max(nmed, 0)) + 1, PositronTable{});
  const int nermil = wydmat.nerwyd, nkedge = wydmat.nkdgem;
  const Pf saved = p;
  for (int m = 1; m <= nmed; ++m) {
    // Every medium that is not an alias: an alias with fluctuations samples in its target.
    if (wydmat.malwyd(m) > 0) continue;
    const int nodes = wydmat.mxtbek(m);
    if (nodes < 2 || !(eleinp.eke1(m) > 0)) continue;
    p.medium = m;
    positron_medium();
    PositronTable& tb = ptab[static_cast<std::size_t>(m)];
    p.nshell = 0;
    tb.shells = nkedge >= 1 && wydcmp.jchwyd(m) >= 1;
    if (tb.shells) {
      p.nshell = wydcmp.jchwyd(m) - 1;
      if (p.nshell > 6) flabrt("PDEDXF", "MORE THAN 6 INNER SHELLS");
    }
    tb.nshell = p.nshell;
    tb.stride = 1 + p.nshell;
    tb.nodes = nodes;
    tb.e1 = eleinp.eke1(m);
    tb.e0 = eleinp.eke0(m);
    tb.t0dlta = p.t0dlta;
    tb.d0dedx = p.d0dedx;
    tb.avipot = p.avipot;
    for (int n = 1; n <= 6; ++n) tb.level_eta[n] = exerml[n] * p.avipot / kExpGammaE;
    tb.key.assign(static_cast<std::size_t>(nodes) + 2, -1);
    tb.v.assign(static_cast<std::size_t>(tb.stride) * (nodes + 2), 0.0);
    for (int j = 1; j <= nodes; ++j) {
      positron_energy(std::exp((j - tb.e0) / tb.e1), nermil);
      tb.key[static_cast<std::size_t>(j)] =
          positron_node(&tb.v[static_cast<std::size_t>(tb.stride) * j]);
    }
    ShellSet& c = tb.shells_read;
    const int j0 = wydcmp.jc0wyd(m);
    for (int k = 1; k <= p.nshell; ++k) {
      c.edge[k] = wydcmp.ehowyd(j0 + k);
      c.osc[k] = wydcmp.foswyd(j0 + k);
      c.lnrat[k] = std::log(p.avipot) - wydcmp.elnhem(j0 + k);
    }
    if (tb.shells) c.outer = wydcmp.ehowyd(j0 + wydcmp.jchwyd(m));
    c.plasma = wydcmp.pliwyd(m);
    if (c.plasma > 0) c.ipl2 = (p.avipot / c.plasma) * (p.avipot / c.plasma);
    tb.nermil = nermil;
    tb.nkedge = nkedge;
  }
  p = saved;
}

void pdedxf_tables_clear() {
  last_setup.tb = nullptr;
  ptab.clear();
}

void pdflin(int ilvl, double avenum, std::span<const double, 5> cibhbh,
            [[maybe_unused]] double alnxox, double xmin, double xmax, double xmn2, double xmx2,
            std::span<double, 9> xxixni, double f0bhbh, double f1bhbh, double epseff,
            std::span<double, 6> escumr) {
  // xxixni[n - 1] = xmax^n - xmin^n, each formed as a product with an earlier difference.
  const double xmx3 = xmx2 * xmax, xmx4 = xmax * xmx3, xmn3 = xmn2 * xmin, xmn4 = xmin * xmn3;
  xxixni[4] = (xmx3 * xmin + xmx4 + xmx2 * xmn2 + xmax * xmn3 + xmn4) * xxixni[0];
  xxixni[5] = (xmx3 + xmn3) * xxixni[2];
  const int lv = std::clamp(ilvl, 1, 4);
  if (lv > 1) {
    const double xmx5 = xmx4 * xmax, xmn5 = xmin * xmn4, xmx6 = xmx5 * xmax, xmn6 = xmn5 * xmin;
    xxixni[6] =
        (xmx6 + xmx5 * xmin + xmx4 * xmn2 + xmx3 * xmn3 + xmx2 * xmn4 + xmax * xmn5 + xmn6) *
        xxixni[0];
    if (lv > 2) xxixni[7] = (xmn4 + xmx4) * xxixni[3];
    if (lv > 3) xxixni[8] = (xmn3 * xmx3 + xmax * xmx5 + xmin * xmn5) * xxixni[2];
  }
  // Raw moments of E/(T/epseff) per collision; the n-th cumulant of the compound Poisson sum is
  // the mean count times the n-th raw moment.
  escumr[0] = avenum * f1bhbh / f0bhbh * epseff;
  double en = epseff;
  for (int n = 2; n <= lv + 2; ++n) {
    en *= epseff;
    double s = 0;
    for (int j = 0; j <= 4; ++j) s += cibhbh[j] * xxixni[n + j - 2] / (n + j - 1);
    escumr[n - 1] = avenum * en / f0bhbh * s;
  }
}

void pdedxf(double eke0, double& eloss, double tstep, int mediu0, int ilvl, int nermil, int nkedge,
            bool& ldextr) {
  Alldlt& a = alldlt;
  // 1: a large mean loss is left to the caller.
  rtflgs.lrtcml = false;
  if (eloss > eke0 / 3) return;
  // 2: medium, options and deposit model; the kept set-up when the medium and the options are
  // those of the last call (the deposit word is read every call: the loss of a sub-step may
  // switch a model on for that sub-step alone).
  PositronSetup& ls = last_setup;
  const PositronTable* tb;
  if (ls.tb && mediu0 == ls.mediu0 && ilvl == ls.ilvl && nermil == ls.nermil &&
      nkedge == ls.nkedge) {
    tb = ls.tb;
  } else {
    tb = pdedxf_setup(mediu0, ilvl, nermil, nkedge);
  }
  const int msdpdx = dpdxcm.msdpdx(p.mmat);
  if (msdpdx != ls.msdpdx) {
    ls.msdpdx = msdpdx;
    ls.ifldst = rt::mod(msdpdx, 10);
  }
  p.ifldst = ls.ifldst;
  a.lalldl = p.ifldst > 0;
  p.tstep = tstep;
  // 3, 4: the kinematics at the middle of the sub-step, the Bhabha polynomial and the delta-ray
  // threshold.
  positron_energy(eke0 - eloss / 2, nermil, tb);
  p.rededx = eloss / tstep;
  p.xsixsi = p.d0effc * tstep;
  ldextr = false;
  // The two grid nodes around the mid-step energy, when both have the same key.
  p.tab = nullptr;
  if (tb) {
    const double pos = tb->e1 * grid_log(p.ekeff) + tb->e0;
    if (pos >= 1 && pos < tb->nodes) {
      const int j = static_cast<int>(pos);
      const int key = tb->key[static_cast<std::size_t>(j)];
      if (key == tb->key[static_cast<std::size_t>(j) + 1]) {
        p.tab = &tb->v[static_cast<std::size_t>(tb->stride) * j];
        p.tabstride = tb->stride;
        p.tabkey = key;
        p.tabw = pos - j;
      }
    }
  }
  // 6: upper limit of the close collisions.
  if (p.ekeff > p.t0dlta) {
    p.tdmax = p.t0dlta;
  } else if (p.avionr < p.ekeff) {
    p.tdmax = p.ekeff;
  } else {
    // No room for free-electron collisions: whole ionisation potentials.
    if (eke0 <= 5 * p.avipot) return;
    eloss = ipoids(eloss / p.avipot) * p.avipot;
    if (eloss >= 0.999999999999999 * eke0) {
      eloss = eke0;
      ldextr = true;
    }
    return;
  }
  p.dsloss = p.dhloss = p.d2loss = p.dcloss = p.daloss = 0;
  p.dsdedx = p.didedx = 0;
  // 7, 8: lower cut of the one-by-one close collisions, deposit set-up.
  if (!a.lalldl) {
    p.tdmin = p.xsixsi / 2;
    p.avedsc = 2;
  } else {
    p.nalld0 = p.naldcl = a.nalldl;
    p.tdmin = std::min(p.avionr, p.tcdlta);
    p.avedsc = p.xsixsi / p.tdmin;
    deposit_setup();
  }
  // 9: close collisions above tdmin one by one.
  if (p.tdmax > p.tdmin) {
    int ndiscr;
    if (p.avionr > p.tdmin) {
      p.tdmin = p.avionr;
      ndiscr = poisson_inversion(p.xsixsi / p.avionr);
    } else {
      // Without deposit points the mean count avedsc is 2: counted straight from its kept
      // probabilities, as poisson_inversion counts it.
      ndiscr = a.lalldl ? poisson_inversion(p.avedsc) : two_collisions(flrndm());
    }
    p.timax = p.tdmin;
    const double tdmin = p.tdmin;
    if (!a.lalldl) {
      // Without deposit points the collisions only add to the loss: the same candidates on
      // local copies of the call's constants.
      const std::array<double, 5> c = p.cibhbh;
      const double ekeff = p.ekeff, tdmax = p.tdmax;
      double dsloss = p.dsloss;
      if (tdmin >= 0) {
        dsloss = positron_hard(ndiscr, tdmin, tdmax, c, ekeff, dsloss);
      } else {
        sample_chained(
            ndiscr, rndvec,
            [tdmin, tdmax](double r) {
              const double e = tdmin / (1 - r);
              return e > tdmax ? -1.0 : e;
            },
            [&c, ekeff](double e) { return bhabha(c, e / ekeff); },
            [&dsloss](double e) { dsloss += e; });
      }
      p.dsloss = dsloss;
    } else {
      sample_chained(
          ndiscr, rndvec,
          [tdmin](double r) {
            const double e = tdmin / (1 - r);
            return e > p.tdmax ? -1.0 : e;
          },
          [](double e) { return bhabha(e / p.ekeff); },
          [](double e) {
            p.dsloss += e;
            const double alpred = p.ifldst == 2 || !(p.tcdlta > p.tdmin)
                                      ? 0.0
                                      : (p.tcdlta - e) / (p.tcdlta - p.tdmin);
            add_point(e - p.frsief * alpred);
          });
    }
  } else {
    p.tdmin = p.timax = p.tdmax;
    p.dsdedx = 0;
  }
  // 10, 11: direct mode, or the cumulant decision for [avionr, timax].
  bool cumulants = false;
  if (p.timax > 1.000000000000001 * p.avionr) {
    p.epsfmx = p.timax / p.avionr;
    const double few = 5 / (1 - 0.5 / p.epsfmx);
    bool all_one_by_one = whole_band_is_few(few);
    if (!all_one_by_one) {
      band_from_avionr();
      all_one_by_one = p.avenu0 < few;
    }
    if (all_one_by_one) {
      // Too few for cumulants: all one by one.
      p.t0max = p.timax;
      p.tdmin = p.timax = p.avionr;
      one_by_one(p.tdmin, p.t0max);
    } else {
      double avemnm = ((10.5 - p.ilvl - p.alnxox) / p.epsfmx + 0.6) * p.epsfmx;
      if (!(avemnm >= 8)) avemnm = 8;
      if (p.avenu0 >= avemnm) {
        cumulants = true;
      } else {
        // Split: the upper part one by one, the lower part through cumulants if it holds
        // enough collisions.
        p.t0max = p.timax;
        double fextra = 1.2 * avemnm / p.avenu0;
        double aa = 4 * fextra;
        if (fextra <= 1.5) {
          fextra = 1.5;
          aa = 6;
        }
        const double e = p.epsfmx;
        const double delta2 = e * e - aa * (e - 1);
        const double xreduc = delta2 < 0 ? 2 / e : (std::sqrt(delta2) + e) / (2 * fextra * (e - 1));
        bool split = false;
        if (xreduc < 0.999999999999999 && e * xreduc > 1.000000000000001) {
          p.epsfmx = e * xreduc;
          p.timax = p.epsfmx * p.avionr;
          band(p.timax);
          double avemn2 = ((10 - p.ilvl - p.alnxox) / p.epsfmx + 0.5) * p.epsfmx;
          if (!(avemn2 >= 8)) avemn2 = 8;
          split = avemn2 <= p.avenu0;
        }
        if (split) {
          p.tdmin = p.timax;
          one_by_one(p.tdmin, p.t0max);
          cumulants = p.tdmin > 1.000000000000001 * p.avionr;
        } else {
          p.tdmin = p.timax = p.avionr;
          one_by_one(p.tdmin, p.t0max);
        }
      }
    }
  }
  if (cumulants) {
    // 13: cumulant mode.
    eloss = cumulant_mode();
    if (!(eloss >= 0)) eloss = 0;
    if (eloss >= 0.999999999999999 * eke0) {
      eloss = eke0;
      ldextr = true;
    }
    return;
  }
  // 14: direct mode.
  eloss = direct_mode();
  if (eloss >= 0.999999999999999 * eke0) {
    eloss = eke0;
    ldextr = true;
  }
  if (a.lalldl) {
    mix_points();
    a.tallmn = p.ifldst == 1 ? (a.tallmn - p.frsief) * wydswt.wyd2gv : a.tallmn * wydswt.wyd2gv;
  }
}

} // namespace voran
