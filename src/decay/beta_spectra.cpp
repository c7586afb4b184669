// Beta spectra: the allowed shape without Coulomb correction (smbnai), the spectrum with Fermi
// function, screening and the A = 8 shape correction (smbtpm), and the two weighting functions
// of the latter (frfunc, rccrbt).
#include "decay/beta_spectra.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/gamma.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {

using iounit::lunerr;
using iounit::lunout;

namespace {
constexpr double amelct = 0.00051099906;
constexpr double twoame = 0.00102199812;
constexpr double amel2 = 2.6112003932088364e-7;
constexpr double alpfsc = 0.00729735307917286;
constexpr double amugev = 0.93149432;
constexpr double pi = std::numbers::pi;
constexpr int kMaxTrials = 10000000; // bound of the rejection loops
} // namespace

// Fermi function of a lepton of total energy encrme and momentum pmcrme (electron masses) in
// the field of a daughter of signed charge izdgh (-Z for an electron, +Z for a positron).
double frfunc(double encrme, double pmcrme, int izdgh, int iadgh, bool lrltvs) {
  double beta = encrme > 0 ? pmcrme / encrme : 0.0;
  if (beta > 2e-15) {
    const double eta = -izdgh * alpfsc / beta;
    if (std::fabs(eta) < 5e-16) return 1.0;
    if (!lrltvs) return 2 * pi * eta / (1 - std::exp(-2 * pi * eta));
    const double az = std::abs(izdgh) * alpfsc;
    const double gamma = std::sqrt((1 - az) * (1 + az));
    const double rho = 1.2 * std::cbrt(static_cast<double>(iadgh)) / 386.15932679015106;
    const double phi = pi / 2 - std::atan(eta / gamma);
    const double pp = std::max(pmcrme, 5e-16);
    const double e = std::min(69.07755278982137, 2 * phi * eta - 2 * gamma +
                                                     gamma / (6 * (gamma * gamma + eta * eta)));
    const double g = gamfun(2 * gamma + 1);
    return 4 * pi * (1 + gamma) / (g * g) * std::pow(2 * pp * rho, 2 * gamma - 2) *
           std::pow(gamma * gamma + eta * eta, gamma - 0.5) * std::exp(e);
  }
  if (!(beta >= 5e-16)) beta = 5e-16; // also a NaN
  const double eta = -izdgh * alpfsc / beta;
  return izdgh < 0 ? 2 * pi * eta : 0.0;
}

// Shape correction of the A = 8 beta decays to 8Be (1 for every other decay).
double rccrbt(double ekine, double /*pmome*/, double endpnt, int izdgh, int iadgh) {
  if (iadgh != 8 || (izdgh != 4 && izdgh != -4)) return 1.0;
  static constexpr double bovcex[10] = {0.0,   0.001, 0.002,  0.003, 0.004,
                                        0.007, 0.010, 0.0147, 0.018, 0.020};
  static constexpr double bovcft[10] = {105, 96, 75, 57.5, 54, 34, 19, 0, 0, 0};
  int izz0 = 0;
  auto atomic = [&](int z) { return 8 * amugev + 0.001 * exmsaz(8.0, z, false, izz0); };
  const double mbe = atomic(4);
  const double e0gs = izdgh == 4 ? atomic(5) - mbe - twoame : atomic(3) - mbe;
  double eexcur = e0gs - endpnt;
  if (!(eexcur >= 0)) eexcur = 0;
  if (eexcur > bovcex[9])
    flabrt("RCCRBT", izdgh == 4 ? "100:INVALID EEXCUR" : "300:INVALID EEXCUR");
  int i = 1;
  while (i < 9 && eexcur > bovcex[i]) ++i;
  const double b = bovcft[i - 1] + (bovcft[i] - bovcft[i - 1]) * (eexcur - bovcex[i - 1]) /
                                       (bovcex[i] - bovcex[i - 1]);
  const double am = 8 * amugev, h = (2.0 / 3.0) / am;
  const double e0 = endpnt + amelct, e = ekine + amelct;
  return 1 - h * e0 * (11.5 - b) + h * e * (5 - 2 * b) -
         (8.704001310696121e-8 / am) / e * (12.5 - 2 * b);
}

// Allowed beta spectrum W p (W0 - W)^2 without Coulomb correction, by rejection in the fraction
// of the endpoint, reusing the rejected number.
void smbnai(double& ekine, double& pmome, double endpnt) {
  const double eend = endpnt / amelct;
  auto f = [eend](double x) {
    return (1 / eend + x) * std::sqrt((2 / eend + x) * x) * (1 - x) * (1 - x);
  };
  const double xnow0 = 0.305 * eend / (2.2 + eend) + 0.195;
  const double frejmx = 1.05 * f(xnow0);
  double x = flrndm();
  for (int n = 0;; ++n) {
    if (n >= kMaxTrials) flabrt("SMBNAI", "REJECTION LOOP DID NOT CONVERGE");
    const double frejec = f(x) / frejmx;
    const double rndbet = flrndm();
    if (rndbet < frejec) break;
    x = (rndbet - frejec) / (1 - frejec);
  }
  ekine = x * eend * amelct;
  pmome = std::sqrt((twoame + ekine) * ekine);
}

namespace {
// Set-up of smbtpm, kept between calls.
struct SmbtpmState {
  double endold = -1, ekmnld = -1;
  int izdold = -1;
  bool lrlold = false, lscold = false, lrcold = false;
  double zdgh = 0, v0beta = 0, eendme = 0, w0beta = 0, p0beta = 0, pmin = 0, emin = 0;
  double ekmaxm = 0, ekhelp = 0, pmaxsq = 0, ppmmax = 0, etovme = 0, wpmmax = 0;
};
SmbtpmState sm;

// Screening, Fermi function and shape correction at total energy w and momentum p (electron
// masses); ekine, pmome in GeV for the shape correction.
double corrected(double w, double p, double ekine, double pmome, double endpnt, int izdgh,
                 int iadgh, bool lrltvs, bool lscrcr, bool lrclcr) {
  double enecor = w, scrcor = 1, pmcorr = p;
  if (lscrcr) {
    enecor = std::max(w + sm.v0beta, std::min(w, 1.001));
    if (std::fabs(enecor - w) <= 2e-15)
      scrcor = 1;
    else if (std::fabs(w - 1) <= 2e-15)
      scrcor = 1e-30;
    else
      scrcor = (enecor / w) * std::sqrt((enecor + 1) * (enecor - 1) / ((w + 1) * (w - 1)));
    pmcorr = std::fabs(enecor - 1) > 5e-16 ? std::sqrt((enecor + 1) * (enecor - 1)) : p;
  }
  const double rclcrr = lrclcr ? rccrbt(ekine, pmome, endpnt, izdgh, iadgh) : 1.0;
  return frfunc(enecor, pmcorr, izdgh, iadgh, lrltvs) * scrcor * rclcrr;
}
} // namespace

// Beta spectrum with Fermi function, screening and shape correction, sampled uniformly in the
// momentum by rejection against a bound set up at the spectrum's maximum.
void smbtpm(double& ekine, double& pmome, double endpnt, double ekmin, int izdgh, int iadgh,
            bool lrltvs, bool lscrcr, bool lrclcr, bool lcheck) {
  if (std::fabs(endpnt - sm.endold) > 2e-15 || std::fabs(ekmin - sm.ekmnld) > 2e-15 ||
      izdgh != sm.izdold || lrltvs != sm.lrlold || lscrcr != sm.lscold || lrclcr != sm.lrcold) {
    sm.endold = endpnt;
    sm.ekmnld = ekmin;
    sm.izdold = izdgh;
    sm.lrlold = lrltvs;
    sm.lscold = lscrcr;
    sm.lrcold = lrclcr;
    sm.zdgh = izdgh;
    sm.v0beta =
        std::fabs(sm.zdgh) > 5e-16 && lscrcr
            ? std::copysign(6.017403901718838e-5 * std::pow(std::fabs(sm.zdgh), 4.0 / 3.0), sm.zdgh)
            : 0.0;
    const double e0 = endpnt / amelct;
    sm.eendme = e0;
    sm.w0beta = 1 + e0;
    sm.p0beta = std::sqrt((endpnt + twoame) * endpnt) / amelct;
    sm.pmin = std::sqrt((twoame + ekmin) * ekmin) / amelct;
    sm.emin = amelct;
    sm.ekmaxm = (e0 - 3 + std::sqrt(e0 * e0 + 2 * e0 + 9)) / 4;
    if (lscrcr) {
      const double h = sm.v0beta < 0 ? 0.5 * sm.ekmaxm : 0.75 * sm.ekmaxm;
      sm.ekhelp = std::min(e0 * 0.5 * sm.ekmaxm / ((2.0 / 3.0) * e0 + 0.005), h);
      const double av = std::fabs(sm.v0beta);
      if (av < sm.ekhelp) {
        if (e0 > 3 * av + 0.03)
          sm.ekmaxm += sm.v0beta * (1 + 2 * (e0 - 0.03 - 3 * av) / (e0 - sm.v0beta));
        else
          sm.ekmaxm += sm.v0beta;
      } else {
        sm.ekmaxm += std::copysign(sm.ekhelp, sm.v0beta);
      }
    }
    sm.pmaxsq = (2 + sm.ekmaxm) * sm.ekmaxm;
    sm.ppmmax = std::sqrt(sm.pmaxsq);
    sm.etovme = 1 + sm.ekmaxm;
    const double d = sm.w0beta - sm.etovme;
    sm.wpmmax = d * d * sm.pmaxsq;
    sm.wpmmax = 1.22 *
                corrected(sm.etovme, sm.ppmmax, sm.ekmaxm * amelct, sm.ppmmax * amelct, endpnt,
                          izdgh, iadgh, lrltvs, lscrcr, lrclcr) *
                sm.wpmmax;
    if (std::abs(izdgh) > 80) sm.wpmmax *= 1 + 0.003 * std::fabs(sm.zdgh) / (10 * e0 + 1);
    if (lcheck) {
      double wpmax = 0, pmmax = 0, weisum = 0;
      for (int n = 1; n <= 100; ++n) {
        const double etot = (0.01 * n - 0.005) * (sm.w0beta * amelct - sm.emin) + sm.emin;
        const double pm = std::sqrt(std::max(etot * etot - amel2, 0.0));
        const double w = etot / amelct, p = pm / amelct, dw = sm.w0beta - w;
        const double weigh =
            corrected(w, p, etot - amelct, pm, endpnt, izdgh, iadgh, lrltvs, lscrcr, lrclcr) * dw *
            dw * p * p;
        weisum += weigh;
        if (weigh > wpmax) {
          wpmax = weigh;
          pmmax = p;
        }
      }
      if (1.05 * wpmax > sm.wpmmax) {
        for (int lun : {lunerr, lunout}) {
          rt::write_l(lun, lun == lunerr ? " ENDPNT,IZDGH, IADGH" : " ENDPNT,IZDGH,IADGH", endpnt,
                      izdgh, iadgh);
          rt::write_l(lun, " WPMMAX,WPMAX,PPMMAX,PMMAX,EKMAXM,V0BETA,EKHELP,EENDME,P0BETA",
                      sm.wpmmax, wpmax, sm.ppmmax, pmmax, sm.ekmaxm, sm.v0beta, sm.ekhelp,
                      sm.eendme, sm.p0beta);
        }
      }
    }
  }
  sm.emin = ekmin + amelct;
  double freje = flrndm() * sm.wpmmax, weighp = 0;
  for (int n = 0;; ++n) {
    if (n >= kMaxTrials) flabrt("SMBTPM", "REJECTION LOOP DID NOT CONVERGE");
    const double rndcho = (freje - weighp) / (sm.wpmmax - weighp);
    const double p = (sm.p0beta - sm.pmin) * rndcho + sm.pmin;
    pmome = p * amelct;
    const double etot = std::sqrt(pmome * pmome + amel2);
    ekine = etot - amelct;
    const double w = etot / amelct, dw = sm.w0beta - w;
    const double weigh2 = dw * dw * p * p;
    weighp = corrected(w, p, ekine, pmome, endpnt, izdgh, iadgh, lrltvs, lscrcr, lrclcr) * weigh2;
    freje = flrndm() * sm.wpmmax;
    if (weighp > freje) break; // a rejected weight lies below the bound: the rescaling holds
  }
}

} // namespace voran
