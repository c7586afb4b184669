// Single elastic collisions of electrons and positrons: the screened Rutherford cross section
// with the Mott factor (spin and relativity) and the nuclear form factor, sampled by inversion
// and corrected by rejection against a majorant.
#include <cmath>

#include "emshower/em_scattering.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

// 1/(Moliere's screening constant normalisation): the unscreened cross section per collision.
constexpr double kScreen = 0.8569023337737541;
constexpr long kMaxCandidates = 10000000; // candidate collisions of one emsnbk call

// State shared by the three entries.
struct SingleState {
  double costhe = 1, sinthe = 0, cosphi = 1, sinphi = 0;
  double uold = 0, vold = 0, wold = 1, sint02 = 0, sinth0 = 0, cosph0 = 0, sinph0 = 0;
  double uprime = 0, vprime = 0;
  double sighlp = 0, srcrmx = 1, xcaa2 = 0, rndmlr = 0, fsrcr = 1, fnscr = 1, freje = 0;
  double dsosnc = 0, efblcc = 0, chrge2 = 0, beta = 0;
  bool lsrcrr = false;
};
SingleState ss;

// Screening factor, unscreened cross section and Mott majorant (steps common to all entries).
void common(int icproj, int medium, double eusplc, double beta2) {
  ss.chrge2 = static_cast<double>(icproj) * icproj;
  const double blccc = eleinp.blcce(medium) * ss.chrge2;
  const double blccrc = eleinp.blccre(medium) * ss.chrge2;
  ss.efblcc = blccc / (1 + blccrc / beta2 * std::sqrt(1 - wydswt.amewyd / eusplc));
  ss.sighlp = ss.efblcc / beta2 / kScreen;
  if (!mults.lsrcre(medium)) {
    ss.lsrcrr = false;
    ss.srcrmx = 1;
    return;
  }
  ss.lsrcrr = true;
  ss.beta = std::sqrt(beta2);
  const double a = mults.alztle(medium);
  if (icproj > 0 || a <= 0) {
    ss.srcrmx = 1;
  } else {
    const double anusrm = 0.5 / (ss.beta / a + 1);
    ss.srcrmx = 1 + 0.5 * a * ss.beta * anusrm;
  }
}

// Squared screening angle at eusplc.
double screening_angle2(int medium, double eusplc, double beta2) {
  const double x = eleinp.xcce(medium);
  return kScreen * x * x * ss.chrge2 / (ss.efblcc * beta2 * eusplc * eusplc);
}

// Polar angle from the uniform number xi, then the Mott and nuclear-size acceptance; returns
// whether the candidate is accepted (xi' < acceptance, xi' left in rndmlr).
bool candidate(int icproj, int medium, double eusplc, double beta2, double xi, double& ttsq) {
  ttsq = ss.xcaa2 / (4 + ss.xcaa2) * xi / (1 - xi);
  const double anu = std::sqrt(ttsq / (1 + ttsq));
  ss.fsrcr =
      ss.lsrcrr
          ? (1 - anu * anu * beta2 - icproj * mults.alztle(medium) * ss.beta * anu * (1 - anu)) /
                ss.srcrmx
          : 1.0;
  ss.fnscr = eusplc > wydthr.ethnsz(medium) ? formfe(medium, eusplc, beta2, anu) : 1.0;
  ss.rndmlr = flrndm();
  ss.freje = ss.fsrcr * ss.fnscr;
  if (!(ss.freje >= 0)) ss.freje = 0;
  if (ss.freje > 1) rt::write_l(iounit::lunerr, " *** Emsnsc: fsrcr, fnscr", ss.fsrcr, ss.fnscr);
  return ss.rndmlr < ss.freje;
}

// Turns (uu, vv, ww) by the polar angle of tan^2(theta/2) = ttsq and a uniform azimuth.
void rotate(double ttsq, double& uu, double& vv, double& ww) {
  ss.costhe = (1 - ttsq) / (1 + ttsq);
  ss.sinthe = 2 * std::sqrt(ttsq) / (1 + ttsq);
  double r1 = 0, r2 = 0, s = 0;
  do {
    r1 = 2 * flrndm() - 1;
    r2 = 2 * flrndm() - 1;
    s = r1 * r1 + r2 * r2;
  } while (s > 1 || s == 0);
  ss.cosphi = (r1 * r1 - r2 * r2) / s;
  ss.sinphi = 2 * r1 * r2 / s;
  ss.uold = uu;
  ss.vold = vv;
  ss.wold = ww;
  ss.sint02 = uu * uu + vv * vv;
  if (ss.sint02 < 2.5e-31) {
    uu = ss.cosphi * ss.sinthe;
    vv = ss.sinphi * ss.sinthe;
    ww = ss.wold * ss.costhe;
    return;
  }
  if (ss.wold < 0) ss.cosphi = -ss.cosphi;
  ss.uprime = ss.sinthe * ss.cosphi;
  ss.vprime = ss.sinthe * ss.sinphi;
  ss.sinth0 = std::sqrt(ss.sint02);
  ss.cosph0 = ss.uold / ss.sinth0;
  ss.sinph0 = ss.vold / ss.sinth0;
  uu = ss.uprime * ss.cosph0 * ss.wold - ss.vprime * ss.sinph0 + ss.uold * ss.costhe;
  vv = ss.uprime * ss.sinph0 * ss.wold + ss.vprime * ss.cosph0 + ss.vold * ss.costhe;
  ww = ss.wold * ss.costhe - ss.uprime * ss.sinth0;
}

} // namespace

void smlwyd(int icproj, int medium, double eusplc, double beta2, double& sigmlr, bool lextra) {
  common(icproj, medium, eusplc, beta2);
  if (lextra) {
    sigmlr = ss.sighlp * 1.25 * ss.srcrmx * (1 + 0.005 / beta2);
    if (wydmat.lwydla(medium)) sigmlr *= 3 / (2 + beta2);
  } else {
    ss.xcaa2 = screening_angle2(medium, eusplc, beta2);
    sigmlr = ss.sighlp / (1 + 0.25 * ss.xcaa2);
  }
}

void emsnsc(int icproj, int medium, double eusplc, double beta2, double sigmlr, double& uu,
            double& vv, double& ww, double& cossct, bool& loksct) {
  common(icproj, medium, eusplc, beta2);
  ss.xcaa2 = screening_angle2(medium, eusplc, beta2);
  ss.sighlp /= 1 + 0.25 * ss.xcaa2;
  double xi = flrndm();
  ss.freje = ss.sighlp * ss.srcrmx / sigmlr;
  if (ss.freje > 1 && eusplc > wydthr.eepmin(medium))
    rt::write_l(iounit::lunerr, " *** Emsnsc: sighlp,sigmlr,eusplc", ss.sighlp, sigmlr, eusplc);
  cossct = 1;
  loksct = false;
  if (xi >= ss.freje) return; // fictitious collision of the majorant
  xi /= ss.freje;
  double ttsq = 0;
  if (!candidate(icproj, medium, eusplc, beta2, xi, ttsq)) return;
  loksct = true;
  wydrgn.emsngl += 1;
  rotate(ttsq, uu, vv, ww);
  cossct = ss.costhe;
}

void emsnbk(int icproj, int medium, double eusplc, double beta2, double& dtosnc, double& uu,
            double& vv, double& ww, bool loksct) {
  common(icproj, medium, eusplc, beta2);
  ss.xcaa2 = screening_angle2(medium, eusplc, beta2);
  ss.sighlp /= 1 + 0.25 * ss.xcaa2;
  ss.dsosnc = -std::log(1 - flrndm()) / ss.sighlp;
  double xi = flrndm();
  double ttsq = 0;
  for (long n = 0;; ++n) {
    if (n >= kMaxCandidates) flabrt("EMSNBK", "NO REAL COLLISION AMONG 10000000 CANDIDATES");
    if (candidate(icproj, medium, eusplc, beta2, xi, ttsq)) break;
    // Rejected: the next candidate lies further on; the rejected number is reused.
    const double x2 = (ss.rndmlr - ss.freje) / (1 - ss.freje);
    ss.dsosnc -= std::log(1 - x2) / ss.sighlp;
    xi = flrndm();
  }
  dtosnc = ss.dsosnc;
  if (loksct) rotate(ttsq, uu, vv, ww);
}

} // namespace voran
