#include "neutrino/lepton_nucleon.hpp"

#include <cmath>

#include "neutrino/final_states.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "records/likncm.hpp"
#include "records/ndnicm.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr int kPi0 = 23, kLambdaC = 137;
// Trials of the Q^2 acceptance before the sampling is given up; the weight is at least
// 1 - beta^2, so this bound is reached only by a lepton of beta 1 at the backward limit.
constexpr int kMaxTrials = 10000000;

double root(double x) { return x > 0 ? std::sqrt(x) : 0.0; }

} // namespace

void liknst(int kproj, int ktarg, int idint, double ehelp, double phelp, bool /*llabfr*/,
            bool& lblwth) {
  Likncm& k = likncm;
  k.kplikn = kproj;
  k.ktlikn = ktarg;
  k.idlikn = idint;
  lblwth = false;
  k.iplikn = part.kptoip(kproj);
  k.amplik = part.am(kproj);
  k.amtlik = part.am(ktarg);
  k.eneilk = ehelp + k.amplik;
  k.plbilk = phelp;
  k.umlksq = k.amtlik * k.amtlik + k.amplik * k.amplik + 2 * k.amtlik * k.eneilk;
  k.umlikn = std::sqrt(k.umlksq);
  k.pcmilk = k.amtlik * k.plbilk / k.umlikn;
  k.ecmilk = std::sqrt(k.pcmilk * k.pcmilk + k.amplik * k.amplik);
  k.betlik = k.eneilk > 0 ? k.plbilk / k.eneilk : 0.0;
  k.kllikn = k.kplikn;
  k.kblikn = k.ktlikn;
  k.amllik = part.am(k.kllikn);
  switch (idint) {
  case 1: k.amblik = part.am(k.kblikn); break;
  case 2:
  case 3: k.amblik = part.am(k.kblikn) + part.am(kPi0) + 0.02; break;
  case 4: k.amblik = part.am(kLambdaC) + 0.06; break;
  default:
    rt::write(iounit::lunout, "(A)", " *** Unknown lepton interaction ***");
    flabrt("LIKNST", " STOP:LIKNST-UNKNOWN-LEPTON-INTERACTION");
  }
  const double thr = k.amllik + k.amblik;
  // A lepton at rest sits exactly on the threshold; it is closed, whatever the rounding of s.
  if (thr * thr >= k.umlksq || !(ehelp > 0)) {
    lblwth = true;
    return;
  }
  if (idint == 1) {
    k.q2mnlk = 0;
    k.pcmolk = k.pcmilk;
    k.ecmlik = k.ecmilk;
    k.w2mnlk = k.w2mxlk = k.amblik * k.amblik;
    k.q2mxlk = 4 * k.pcmilk * k.pcmilk;
    return;
  }
  const double s = k.umlksq, mb = k.amblik, ml = k.amllik;
  k.ecmlik = (s - mb * mb + ml * ml) / (2 * k.umlikn);
  k.pcmolk = root((k.ecmlik - ml) * (k.ecmlik + ml));
  k.w2mnlk = mb * mb;
  k.w2mxlk = (k.umlikn - ml) * (k.umlikn - ml);
  const double ei = k.ecmilk, pi = k.pcmilk, eo = k.ecmlik, po = k.pcmolk;
  k.q2mnlk =
      2 * ((eo - po) * (ei - pi) + (ei - pi) * po + (eo - po) * pi) - k.amplik * k.amplik - ml * ml;
  k.q2mxlk = k.q2mnlk + 4 * pi * po;
}

double xslept(double /*qsmax*/) {
  const Likncm& k = likncm;
  const double b2 = k.betlik * k.betlik;
  const double xmin = asqlct * k.q2mnlk, xmax = asqlct * k.q2mxlk;
  if (!(b2 > 0) || !(xmax > 0)) return 0;
  const double c = b2 / xmax;
  const double norm = cstlik * asqlct / b2;
  return norm * ((1 + c) * (xmax - xmin) / ((1 + xmax) * (1 + xmin)) -
                 c * std::log((1 + xmax) / (1 + xmin)));
}

void doqelp(int& /*ismpln*/, bool& llprej) {
  Likncm& k = likncm;
  llprej = false;
  const double xmin = asqlct * k.q2mnlk, xmax = asqlct * k.q2mxlk;
  double q2 = 0;
  for (int trial = 1;; ++trial) {
    if (trial > kMaxTrials) flabrt("DOQELP", "Q2 SAMPLING DOES NOT ACCEPT");
    const double r1 = flrndm();
    const double x = (1 + xmin) * (1 + xmax) / ((1 + xmax) - r1 * (xmax - xmin)) - 1;
    q2 = x / asqlct;
    const double f = 1 - k.betlik * k.betlik * q2 / k.q2mxlk;
    if (flrndm() < f) break;
  }
  k.q2likn = q2;
  k.omcslk = (q2 - k.q2mnlk) * 0.5 / (k.pcmilk * k.pcmolk);
}

void dorslp(int& /*ismpln*/, bool& llprej) { llprej = true; }
void dochlp(int& /*ismpln*/, bool& llprej) { llprej = true; }
void dodslp(int& /*ismpln*/, bool& llprej) { llprej = true; }

void lpncsc(int kproj, int ktarg, double eleptn, double pleptn, double txi, double tyi, double tzi,
            bool llabfr, bool /*lxsini*/, bool& llprej) {
  static constexpr const char* kBelow[4] = {
      " STOP:LPNCSC-QE-BELOW-THRESHOLD", " STOP:LPNCSC-RES-BELOW-THRESHOLD",
      " STOP:LPNCSC-DIS-BELOW-THRESHOLD", " STOP:LPNCSC-CHA-BELOW-THRESHOLD"};
  Ndnicm& d = ndnicm;
  Likncm& k = likncm;
  llprej = false;
  d.ndnitr = ktarg;
  d.ncdcsc = 0;
  const int itarg = ktarg / 8 + 1;
  // The cross section belongs to the kinematics likncm holds on entry (the last set-up of the
  // lepton's cross section); only whether it is positive matters, the other channels being 0.
  double sgqenc[2] = {10 * xslept(0), 0};
  const double sgmtot = sgqenc[itarg - 1];
  const double rndchn = flrndm() * sgmtot;
  int idint = sgqenc[itarg - 1] > rndchn ? 1 : 4;
  bool lblwth = false;
  liknst(kproj, ktarg, idint, eleptn, pleptn, llabfr, lblwth);
  if (lblwth) {
    // An impossible channel: the run ends with an error status.
    rt::write_l(iounit::lunout, kBelow[idint - 1]);
    rt::stop_error(kBelow[idint - 1]);
  }
  int ismpln = 0;
  if (idint != 1) {
    dochlp(ismpln, llprej);
    d.ncdcsc = 0;
    return;
  }
  doqelp(ismpln, llprej);
  const double cth = 1 - k.omcslk, sth = root(k.omcslk * (1 + cth));
  double sfe = 0, cfe = 0;
  sfecfe(sfe, cfe);
  two_body_final_state(k.kllikn, k.ecmlik, k.pcmolk, cth, sth, cfe, sfe, k.kblikn, k.umlikn);
  const double st2 = txi * txi + tyi * tyi;
  const double gam = (k.eneilk + part.am(ktarg)) / k.umlikn;
  const double ex = k.plbilk * txi / k.umlikn, ey = k.plbilk * tyi / k.umlikn,
               ez = k.plbilk * tzi / k.umlikn;
  double sx = -k.plbilk * txi, sy = -k.plbilk * tyi, sz = -k.plbilk * tzi;
  double se = -(k.eneilk + part.am(ktarg));
  int icchck = -part.ich(kproj) - part.ich(ktarg);
  int ibchck = -part.ibar(kproj) - part.ibar(ktarg);
  for (int i = 1; i <= 2; ++i) {
    double px = d.pxndni(i), py = d.pyndni(i), pz = d.pzndni(i);
    if (st2 > 2.5e-31) {
      const double s0 = std::sqrt(st2), c0 = txi / s0, f0 = tyi / s0;
      const double x = px, y = py, z = pz;
      px = x * c0 * tzi - y * f0 + txi * z;
      py = x * f0 * tzi + y * c0 + tyi * z;
      pz = -x * s0 + z * tzi;
    } else {
      pz *= tzi;
    }
    const double ep = ex * px + ey * py + ez * pz;
    const double e = gam * d.etndni(i) + ep;
    const double h = ep / (gam + 1) + d.etndni(i);
    px += ex * h;
    py += ey * h;
    pz += ez * h;
    const double m = d.amndni(i);
    const double p2 = px * px + py * py + pz * pz;
    if (p2 > 0) {
      const double f = root((e * e - m * m) / p2);
      px *= f;
      py *= f;
      pz *= f;
    }
    d.etndni(i) = e;
    d.pxndni(i) = px;
    d.pyndni(i) = py;
    d.pzndni(i) = pz;
    se += e;
    sx += px;
    sy += py;
    sz += pz;
    icchck += part.ich(d.kncdcs(i));
    ibchck += part.ibar(d.kncdcs(i));
  }
  d.etndni(0) = k.eneilk;
  d.amndni(0) = part.am(k.kllikn);
  d.pxndni(0) = k.plbilk * txi;
  d.pyndni(0) = k.plbilk * tyi;
  d.pzndni(0) = k.plbilk * tzi;
  const double pmax = 1e-10 * std::max(k.umlikn, k.eneilk);
  const double emax = 1e-10 * (k.eneilk + part.am(ktarg));
  if (!(std::abs(sx) < pmax) || !(std::abs(sy) < pmax) || !(std::abs(sz) < pmax) ||
      !(std::abs(se) < emax) || icchck != 0 || ibchck != 0) {
    const int l = iounit::lunerr;
    rt::write_l(l, " *** Lpncsc: failure!!!: NCDCSC, KPROJ, KTARG, UMLIKN: ", d.ncdcsc, kproj,
                ktarg, k.umlikn);
    rt::write_l(l, "  ICCHCK, IBCHCK: ", icchck, ibchck);
    rt::write_l(l, "  PXCHCK, PYCHCK, PZCHCK: ", sx, sy, sz);
    rt::write_l(l, "  ETCHCK: ", se);
  }
}

} // namespace voran
