// Moliere multiple scattering of electrons and positrons over one transport step: the deflection
// with the Mott and nuclear-size corrections, the path-length correction and the lateral
// displacement of the straight segment, the recomputation when the straight segment is cut
// short, and the check that a deflection near a boundary does not cross straight back.
#include <cmath>

#include "dedx/moliere.hpp"
#include "dedx/scattered_direction.hpp"
#include "emshower/em_scattering.hpp"
#include "geometry/boundary_normals.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/grid_log.hpp"
#include "numerics/random.hpp"
#include "numerics/small_angle.hpp"
#include "records/eleinp.hpp"
#include "records/emgtrn.hpp"
#include "records/iounit.hpp"
#include "records/mcshlp.hpp"
#include "records/usplc.hpp"
#include "records/wydrgn.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr double kOmegaB4 = 13.64953750828606; // Omega0 at which B = 4
constexpr double kBlcB4 = 2.613705638880109;   // its logarithm
constexpr long kMaxSamples = 10000000;         // bound of the resampling loops

// State kept between calls.
struct MulState {
  double omega0 = 0, blc = 0, buc = 0, xr = 0, xr2 = 0, xccc2 = 0, blccc = 0, blccrc = 0;
  double efblcc = 0, tcreff = 0, alcc = 0, alcc2 = 0, asstep = 0, sindo = 0, cosdo = 1, rho = 0.5;
  double p0u = 0, p1u = 0, p2u = 0, theta = 0, coskap = 1;
  double rms1 = 0, rmstmn = 0, rflip = 0, rndfmt = 0, fmtot = 0, srcrmx = 1;
  double pstorg = 0, sstorg = 0, ttstld = 0, eussav = 0, be2sav = 0, bet02 = 0, omegao = 0;
  double bucold = 0, xrold = 0, redps = 0;
  bool lsamp = false, lsamph = false, lmolld = false, lfmrej = false, lsrcrr = false;
  bool lbethc = true;
  int istnew = 0;
  // The mean straight length asstep of a step of many collisions is needed only when the step
  // is cut short (mode 4): the entry keeps its inputs, the table place of b and the true
  // length, and asstep is formed from them on first use.
  bool asstep_due = false;
  int asi = 0;
  double asdi = 0, astt = 0;
};
MulState ms;

// Arguments of the current call that the steps share.
struct Call {
  int medium, icproj;
  double* eusplc;
  double* beta2;
  double *uu, *vv, *ww;
  double *ttstep, *pstep, *sstep;
  double rhof, dedx;
  bool *lmscat, *llda, *lagain, *lstnew;
  bool lemagn;
  int nldrgn, nnwrgn;
};

// Moliere's normalisation: the Moliere function at x = 0.
double norm_b(double b) { return 2 + 0.8455686701969428 / b + 2.492929991902718 / (b * b); }

// Table interpolation at b = ln Omega0 (tables uniform in 1/b, extrapolated past the last
// interval).
struct Lookup {
  int i;
  double di;
  explicit Lookup(double b) {
    const Usplc& u = usplc;
    const double x = u.dblc / b;
    i = x < 299 ? static_cast<int>((1 / b) / u.dblci) : 299;
    if (i > 299) i = 299;
    di = x - i;
  }
  Lookup(int i0, double di0) : i(i0), di(di0) {}
  template <class T>
  double operator()(const T& q) const {
    return di * q(i + 1) + (1 - di) * q(i);
  }
};

// The mean straight length of the entry's step: the mean longitudinal length, kept at most the
// length that the mean lateral deflection leaves.
double asstep() {
  if (ms.asstep_due) {
    const Usplc& u = usplc;
    const Lookup l(ms.asi, ms.asdi);
    const double rho2 = ms.rho * ms.rho;
    const double tau1 = l(u.tau1nt), tau2 = l(u.tau2nt);
    double acseta = 1 - rho2 * ms.alcc / 2 + rho2 * (rho2 + 1) * ms.alcc2 / 12;
    if (!(acseta <= 1)) acseta = 1;
    ms.asstep = ms.astt * (1 - tau1 * ms.alcc / 2 + 0.166666666666667 * tau2 * ms.alcc2);
    if (!(ms.asstep <= acseta * ms.astt)) ms.asstep = acseta * ms.astt;
    ms.asstep_due = false;
  }
  return ms.asstep;
}

[[gnu::always_inline]] inline void set_efblcc(const Call& c) {
  const double s = mults.lmlrge(c.icproj) ? 1.0 : std::sqrt(1 - wydswt.amewyd / *c.eusplc);
  ms.efblcc = ms.blccc / (1 + ms.blccrc / *c.beta2 * s);
}
double omega_of(const Call& c, double t) { return ms.efblcc * t / *c.beta2; }
double width2(const Call& c, double t, double b) {
  const double eb = *c.eusplc * *c.beta2;
  return ms.xccc2 * t * b / (eb * eb);
}
void restore_direction(const Call& c) {
  *c.uu = mcshlp.uold;
  *c.vv = mcshlp.vold;
  *c.ww = mcshlp.wold;
}
// Mid-step energy moved along with a change of the true length; beta^2 follows at fixed mass.
void rescale_beta2(const Call& c) {
  const double r = ms.eussav / *c.eusplc;
  *c.beta2 = 1 - (1 - ms.be2sav) * r * r;
}

void no_scattering(const Call& c) {
  Mcshlp& h = mcshlp;
  h.sinthe = 0;
  h.costhe = 1;
  h.uprime = h.vprime = 0;
  ms.theta = 0;
  wydrgn.noscat += 1;
  *c.lmscat = false;
  emgtrn.lmcsmg = false;
}

// S: the polar deflection with the Mott and nuclear-size rejection (in line in the entry of a
// step, out of line elsewhere).
[[gnu::always_inline]] inline void sample_polar_body(const Call& c) {
  Mcshlp& h = mcshlp;
  const double beta2 = *c.beta2, eusplc = *c.eusplc;
  ms.lfmrej = ms.lfmrej && !ms.lsamp;
  double fcmul = 1, beta = 0, alztle = 0;
  if (!mults.lsrcre(c.medium)) {
    ms.lsrcrr = false;
    ms.lbethc = true;
    ms.srcrmx = 1;
  } else {
    alztle = mults.alztle(c.medium);
    beta = std::sqrt(beta2);
    if (c.icproj > 0 || alztle <= 0) {
      ms.srcrmx = 1;
      ms.lsrcrr = true;
      ms.lbethc = false;
    } else {
      const double anusrm = 0.5 / (beta / alztle + 1);
      if (anusrm < 15 * ms.xr) {
        ms.lsrcrr = true;
        ms.lbethc = false;
        ms.srcrmx = 1 + 0.5 * alztle * beta * anusrm;
      } else {
        ms.lsrcrr = false;
        ms.lbethc = true;
        ms.srcrmx = 1;
      }
    }
  }
  wydrgn.emsamp += ms.srcrmx;
  double anu = 0;
  for (long n = 0;; ++n) {
    if (n >= kMaxSamples) flabrt("MULWYD", "NO MOLIERE ANGLE ACCEPTED IN 10000000 SAMPLES");
    ms.theta =
        themol(ms.lsamp, c.icproj, eusplc, beta2, ms.buc, ms.xr, ms.xr2, h.sinthe, ms.lbethc);
    anu = small_angle_sin(0.5 * ms.theta);
    ms.lmolld = false;
    double fsrcr = 1;
    if (ms.lsrcrr) {
      const double st = ms.theta > 0 ? h.sinthe / ms.theta : 1.0;
      const double mott = 1 - anu * anu * beta2 - c.icproj * alztle * beta * anu * (1 - anu);
      if (anu > 5e-16) {
        const double r = 0.5 * ms.theta / anu;
        fsrcr = r * r * r * r * st * mott / ms.srcrmx;
      } else {
        fsrcr = 1 / ms.srcrmx;
      }
      fcmul = std::sqrt(st) / ms.srcrmx;
    }
    double fcorr = 1, fcmin = 0.95;
    if (eusplc > wydthr.ethnsz(c.medium)) {
      fcorr = formfe(c.medium, eusplc, beta2, anu);
      fcmin = 0.9999;
    }
    fcorr *= fsrcr;
    if (!(fcorr >= 0)) fcorr = 0;
    const double fchck = std::min(fcmul, fcorr);
    const double thrdcd = ms.theta / ms.xr;
    bool accept = false;
    if (fchck < fcmin && thrdcd > 0.7915417192231876) {
      // Single-scattering tail: the corrections of the two regimes mixed by the tail's share.
      double freje = 1;
      const double thrmax = 5 * (1 + (ms.buc - ms.blc) / 184);
      if (thrdcd < thrmax) {
        const double psingl = 1 / (thrdcd * thrdcd);
        const double ftwosc = 1 - (1 - 0.5 * psingl * (1 - psingl / 3)) * psingl;
        ms.fmtot = fmolie(thrdcd, ms.buc);
        ms.lmolld = true;
        const double d = 0.8569023337737541 / (ms.omega0 * ms.buc) + thrdcd * thrdcd;
        freje = 2 * ftwosc / (ms.fmtot * ms.buc * d * d);
        if (!(freje <= 1)) freje = 1;
      }
      const double reje = fcmul * (1 - freje) + fcorr * freje;
      accept = ms.rms1 <= reje;
    } else {
      accept = ms.lbethc || ms.rms1 <= fcmul;
    }
    if (accept) break;
    wydrgn.emreje += 1;
    ms.rms1 = flrndm();
    ms.lsamp = true;
  }
  h.costhe = 1 - 2 * anu * anu;
}
[[gnu::noinline]] void sample_polar(const Call& c) { sample_polar_body(c); }

// Uniform azimuth by the unit-disc method; the two coordinates of a point are drawn as one
// pair.
[[gnu::always_inline]] inline void sample_azimuth() {
  Mcshlp& h = mcshlp;
  double r1 = 0, r2 = 0, s = 0;
  do {
    double r[2];
    flrnlp(r, 2);
    r1 = 2 * r[0] - 1;
    r2 = 2 * r[1] - 1;
    s = r1 * r1 + r2 * r2;
  } while (s > 1 || s == 0);
  h.cosphi = (r1 * r1 - r2 * r2) / s;
  h.sinphi = 2 * r1 * r2 / s;
}

// (a, b, c) in the frame of the initial direction, in the laboratory.
void to_lab(double a, double b, double cz, double& u, double& v, double& w) {
  const Mcshlp& h = mcshlp;
  if (h.lsmpan) {
    u = a;
    v = b;
    w = cz * h.wold;
    return;
  }
  u = a * h.cosph0 * h.wold - b * h.sinph0 + h.uold * cz;
  v = a * h.sinph0 * h.wold + b * h.cosph0 + h.vold * cz;
  w = cz * h.wold - a * h.sinth0;
}

// L: azimuth, straight length and lateral displacement of a step of mode 1 (in line in the entry
// of a step, out of line after the forced scattering of a step with few collisions).
[[gnu::always_inline]] inline void lateral_body(const Call& c) {
  Mcshlp& h = mcshlp;
  const double ttstep = *c.ttstep;
  if (ms.lsamph) {
    sample_azimuth();
    h.sint02 = h.uold * h.uold + h.vold * h.vold;
    h.lsmpan = h.sint02 < 2.5e-31;
    if (!h.lsmpan) {
      h.sinth0 = std::sqrt(h.sint02);
      h.cosph0 = h.uold / h.sinth0;
      h.sinph0 = h.vold / h.sinth0;
      if (h.wold < 0) h.cosphi = -h.cosphi;
    }
  }
  h.uprime = h.sinthe * h.cosphi;
  h.vprime = h.sinthe * h.sinphi;
  if (!h.lstmn) {
    h.uiprim = h.viprim = 0;
    emgtrn.lmcsmg = false;
    ms.sstorg = *c.sstep;
    ms.pstorg = *c.pstep;
    return;
  }
  small_angle_sincos(ms.rho * ms.theta, h.sineta, h.coseta);
  ms.coskap = h.costhe * h.coseta + h.sinthe * h.sineta * ms.cosdo;
  double pstep =
      ttstep * ((1 - ms.p0u) * ms.coskap + ms.p0u + ms.p1u * ms.alcc + ms.p2u * ms.alcc2);
  const double ppepsi = 0.01 * ttstep;
  if (pstep <= ppepsi) {
    // Very short chords are compressed logarithmically, never below 0.1 % of the true length.
    pstep = ppepsi * std::pow(10.0, (pstep - ppepsi) / ttstep);
    if (!(pstep >= 0.1 * ppepsi)) pstep = 0.1 * ppepsi;
  }
  if (!(pstep <= ttstep)) pstep = ttstep;
  double rstep = pstep * h.sineta;
  double sstep = pstep * h.coseta;
  const double ttepsi = 1e-4 * ttstep;
  if (rstep < ttepsi) {
    *c.llda = false;
    emgtrn.lmcsmg = false;
    h.coseta = 1;
    h.sineta = 0;
    h.uiprim = h.viprim = 0;
    if (ttstep - pstep < ttepsi) {
      pstep = ttstep;
      h.lplc = false;
    } else {
      h.lplc = true;
    }
    *c.pstep = pstep;
    *c.sstep = ms.sstorg = ms.pstorg = pstep;
    return;
  }
  if (ttstep - sstep < ttepsi) {
    pstep = ttstep;
    rstep = ttstep * h.sineta;
    sstep = ttstep * h.coseta;
    h.lplc = false;
  } else {
    h.lplc = true;
  }
  *c.llda = true;
  emgtrn.lmcsmg = true;
  if (ms.lsamph) ms.rflip = flrndm();
  if (ms.rflip >= 0.5) ms.sindo = -ms.sindo;
  if (!h.lsmpan && h.wold < 0) ms.sindo = -ms.sindo;
  const double cosomg = h.cosphi * ms.cosdo - h.sinphi * ms.sindo;
  const double sinomg = h.sinphi * ms.cosdo + ms.sindo * h.cosphi;
  h.uiprim = cosomg * h.sineta;
  h.viprim = sinomg * h.sineta;
  to_lab(h.uprime, h.vprime, h.costhe, emgtrn.umcsmg, emgtrn.vmcsmg, emgtrn.wmcsmg);
  to_lab(h.uiprim, h.viprim, h.coseta, *c.uu, *c.vv, *c.ww);
  *c.pstep = pstep;
  *c.sstep = sstep;
  ms.sstorg = sstep;
  ms.pstorg = pstep;
}
[[gnu::noinline]] void lateral(const Call& c) { lateral_body(c); }

// X: does the final direction keep clear of the boundary just crossed?
bool boundary_test(const Call& c, const char* label) {
  if (c.nnwrgn == c.nldrgn) rt::write_l(iounit::lunerr, label, c.nnwrgn, c.nldrgn);
  double du = *c.uu, dv = *c.vv, dw = *c.ww;
  if (c.lemagn) {
    mcsfam(*c.llda, du, dv, dw);
  } else {
    mcsfan(*c.llda, du, dv, dw);
  }
  if (lbxrfl(c.nnwrgn, c.nldrgn, du, dv, dw)) return false;
  double un = 0, vn = 0, wn = 0;
  lgtnor(un, vn, wn);
  double su = du, sv = dv, sw = dw, dtosnc = 0;
  emsnbk(c.icproj, c.medium, *c.eusplc, *c.beta2, dtosnc, su, sv, sw, true);
  if (un * su + vn * sv + wn * sw >= 0) return false;
  if (!emgtrn.lmcsmg) {
    emgtrn.lmcsmg = true;
    emgtrn.umcsmg = du;
    emgtrn.vmcsmg = dv;
    emgtrn.wmcsmg = dw;
  }
  return true;
}

// P: after a resampling in mode 4, the azimuth in the frame of the initial direction; with the
// exact boundary treatment the final direction is tested, and both angles drawn again on failure.
void after_resample(const Call& c) {
  Mcshlp& h = mcshlp;
  for (long n = 0;; ++n) {
    if (n >= kMaxSamples)
      flabrt("MULWYD", "NO DEFLECTION CLEAR OF THE BOUNDARY IN 10000000 SAMPLES");
    emgtrn.lmcsmg = false;
    if (ms.lsamph) sample_azimuth();
    h.uprime = h.sinthe * h.cosphi;
    h.vprime = h.sinthe * h.sinphi;
    h.coseta = 1;
    h.sineta = 0;
    if (!usplc.lexmcs) return;
    if (boundary_test(c, " Mulwyd: Nnwrgn,Nldrgn")) return;
    ms.lsamp = ms.lsamph = true;
    sample_polar(c);
  }
}

// G: the shortened step cannot keep its deflection: split it or redo it.
enum class From { kTilted, kFew, kBoundary, kKeep };
void give_up(const Call& c, double omerat, double limit, int increment, From from) {
  Mcshlp& h = mcshlp;
  if (omerat < 0.5) {
    *c.lagain = false;
    emgtrn.lmcsmg = false;
    *c.lstnew = true;
    ms.istnew += increment;
    *c.pstep = std::max(omerat, std::min(limit, 0.5));
    *c.sstep = std::max(omerat, ms.redps - *c.pstep);
    if (from == From::kBoundary || from == From::kKeep) *c.ttstep = ms.ttstld;
    return;
  }
  ms.istnew = 0;
  *c.lstnew = false;
  *c.lagain = true;
  *c.llda = false;
  emgtrn.lmcsmg = false;
  if (from != From::kTilted) {
    *c.ttstep = ms.ttstld;
    *c.eusplc = ms.eussav;
    *c.beta2 = ms.be2sav;
  }
  const double r = ms.sstorg >= 0
                       ? ms.sstorg
                       : 0.5 * asstep() * std::min(0.1 * asstep() / std::fabs(ms.sstorg), 1.0);
  *c.sstep = *c.pstep = ms.pstorg = r;
  h.coseta = 1;
  h.sineta = 0;
}

// Few collisions: scatter with B = 4 with probability omega/kOmegaB4, else not at all.
bool forced_b4(double omega) {
  ms.rmstmn = usplc.lesnsc ? 1e30 : flrndm();
  return ms.rmstmn <= omega / kOmegaB4;
}

// The deflection of a step of mode 1 with few collisions scattered with B = 4, out of line.
[[gnu::noinline]] void forced_b4_deflection(const Call& c) {
  sample_polar(c);
  lateral(c);
}

// Mode 1: in line in the entry of every step (mulwyd_start); out of line for the split step
// (mulwyd), where the deflection of modes 2 and 3, called as often, does not pay for the
// registers this one needs. True for a step of few collisions scattered with B = 4, whose
// deflection the caller samples then with forced_b4_deflection: the arguments of the common
// step never have their address taken and stay in registers.
[[gnu::always_inline]] inline bool start_step_body(const Call& c) {
  Mcshlp& h = mcshlp;
  const Usplc& u = usplc;
  h.uold = *c.uu;
  h.vold = *c.vv;
  h.wold = *c.ww;
  const double chrge2 = static_cast<double>(c.icproj) * c.icproj;
  ms.blccc = eleinp.blcce(c.medium) * chrge2;
  ms.blccrc = eleinp.blccre(c.medium) * chrge2;
  ms.xccc2 = eleinp.xcce(c.medium) * eleinp.xcce(c.medium) * chrge2;
  ms.tcreff = *c.ttstep * c.rhof;
  set_efblcc(c);
  ms.omega0 = omega_of(c, ms.tcreff);
  if (ms.omega0 <= u.atmne) {
    h.lstmn = h.lplc = false;
    *c.llda = false;
    *c.pstep = *c.sstep = *c.ttstep;
    h.coseta = 1;
    h.sineta = 0;
    if (forced_b4(ms.omega0)) {
      *c.lmscat = true;
      ms.lsamp = ms.lsamph = true;
      ms.rms1 = flrndm();
      ms.omega0 = kOmegaB4;
      ms.blc = kBlcB4;
      ms.buc = 4;
      ms.asstep = *c.ttstep;
      ms.asstep_due = false;
      ms.xr2 = width2(c, ms.tcreff, 4);
      ms.xr = std::sqrt(ms.xr2);
      return true;
    }
    no_scattering(c);
    ms.lsamp = ms.lsamph = false;
    ms.sstorg = *c.sstep;
    ms.pstorg = *c.pstep;
    return false;
  }
  h.lstmn = true;
  *c.lmscat = true;
  ms.lsamp = ms.lsamph = !*c.lstnew || ms.istnew > 5;
  ms.rms1 = flrndm();
  ms.blc = grid_log(ms.omega0); // b only places Omega0 on the tables and gives B smoothly
  if (ms.blc > u.blcmax) {
    *c.lmscat = false;
    for (int lu : {iounit::lunout, iounit::lunerr})
      rt::write(lu, "(' BLCMAX = ',1P,E8.2,' < BLC = ',1P,E8.2)", u.blcmax, ms.blc);
    return false;
  }
  const Lookup l(ms.blc);
  ms.buc = ms.blc * l(u.bucint);
  ms.sindo = l(u.sindom);
  ms.cosdo = std::sqrt((1 - ms.sindo) * (1 + ms.sindo));
  ms.rho = 0.5 / ms.cosdo;
  ms.p0u = l(u.p0uint);
  ms.p1u = l(u.p1uint);
  ms.p2u = l(u.p2uint);
  ms.alcc = width2(c, ms.tcreff, ms.buc);
  ms.xr2 = ms.alcc;
  ms.xr = std::sqrt(ms.alcc);
  ms.alcc2 = ms.alcc * ms.alcc;
  if (u.jp1cfl == 1 || u.jp1cfl == 2) {
    const double a = std::atan(ms.xr);
    ms.alcc = a * a;
    ms.alcc2 = ms.alcc * ms.alcc;
  }
  ms.asstep_due = true;
  ms.asi = l.i;
  ms.asdi = l.di;
  ms.astt = *c.ttstep;
  sample_polar_body(c);
  lateral_body(c);
  return false;
}
[[gnu::noinline]] void start_step(const Call& c) {
  if (start_step_body(c)) forced_b4_deflection(c);
}

// Mode 4.
[[gnu::noinline]] void cut_step(const Call& c) {
  Mcshlp& h = mcshlp;
  const Usplc& u = usplc;
  ms.eussav = *c.eusplc;
  ms.be2sav = *c.beta2;
  ms.redps = *c.pstep / ms.pstorg;
  *c.lagain = *c.lstnew = false;
  if (ms.redps > 0.98 && !u.lexmcs) {
    *c.ttstep *= ms.redps;
    *c.sstep = *c.pstep * h.coseta;
    return;
  }
  if (*c.llda && ms.redps < 100) {
    restore_direction(c);
    give_up(c, 1.5 * u.omemnm / ms.omega0, 0.8 * ms.redps, 1, From::kTilted);
    return;
  }
  double reduc = 0, streff = 0, trtent = 0;
  const double tt = *c.ttstep;
  if (*c.llda) {
    reduc = ms.redps;
    streff = *c.pstep * c.rhof;
    trtent = std::min(tt, *c.pstep + reduc * reduc * (1 + reduc) / 2 * (reduc * tt - *c.pstep));
  } else {
    const double s = *c.pstep * h.coseta;
    reduc = s / asstep();
    streff = s * c.rhof;
    trtent = std::min(tt, std::max(s, s + reduc * reduc * (1 + reduc) / 2 * (reduc * tt - s)));
  }
  *c.sstep = *c.pstep * h.coseta;
  ms.lsamp = ms.lsamph = false;
  ms.ttstld = tt;
  *c.eusplc = ms.eussav + 0.5 * c.dedx * (ms.ttstld - trtent);
  rescale_beta2(c);
  ms.bet02 = ms.be2sav;
  set_efblcc(c);
  const double tcrv1 = trtent * c.rhof;
  const double ds1bar = tcrv1 - streff;
  const double omeg01 = omega_of(c, tcrv1);

  if (omeg01 <= u.atmne) {
    if (*c.llda) {
      restore_direction(c);
      give_up(c, (*c.beta2 / ms.bet02) * u.omemnm / ms.omega0, 0.8 * ms.redps, 1, From::kFew);
      return;
    }
    *c.ttstep = *c.sstep = *c.pstep;
    ms.istnew = 0;
    if (h.lstmn) {
      h.lstmn = h.lplc = false;
      *c.llda = false;
      emgtrn.lmcsmg = false;
      if (forced_b4(omeg01)) {
        *c.lmscat = true;
        ms.omega0 = kOmegaB4;
        ms.blc = kBlcB4;
        ms.buc = 4;
        ms.tcreff = *c.ttstep * c.rhof;
        *c.eusplc += 0.5 * c.dedx * (trtent - *c.ttstep);
        rescale_beta2(c);
        ms.xr2 = width2(c, ms.tcreff, 4);
        ms.xr = std::sqrt(ms.xr2);
        sample_polar(c);
        after_resample(c);
        return;
      }
      no_scattering(c);
      return;
    }
    if (ms.rmstmn <= omeg01 / kOmegaB4) return;
    no_scattering(c);
    return;
  }

  *c.lmscat = h.lstmn = true;
  ms.omegao = ms.omega0;
  if (u.lexmcs && *c.llda && !boundary_test(c, " Mulwyd: Nnwrgn,Nldrgn")) {
    restore_direction(c);
    give_up(c, (*c.beta2 / ms.bet02) * u.omemnm / ms.omegao, 0.8 * trtent / ms.ttstld, 100,
            From::kBoundary);
    return;
  }
  if (h.lplc) {
    const double b1 = grid_log(omeg01);
    const Lookup l(b1);
    const double buc1 = b1 * l(u.bucint);
    const double tau11 = l(u.tau1nt), tau21 = l(u.tau2nt);
    const double alcc1 = width2(c, tcrv1, buc1), alcc21 = alcc1 * alcc1;
    double tcreff = 0;
    if (*c.llda) {
      const double sind1 = l(u.sindom);
      double p0u1 = l(u.p0uint), p1u1 = l(u.p1uint), p2u1 = l(u.p2uint);
      const double cosd1 = std::sqrt(1 - sind1 * sind1);
      const double rho1 = 0.5 / cosd1, rho21 = rho1 * rho1;
      double p1c1 = 0, p2c1 = 0;
      if (u.jp1cfl == 1 || u.jp1cfl == 2) {
        p1c1 = -std::pow(rho1, u.jp1cfl) * (1 - p0u1);
        double delp1c = 0;
        if (alcc1 >= 1) {
          const double spread = p1c1 / alcc1;
          delp1c = p1c1 - spread;
          p1c1 = spread;
          p1u1 += delp1c;
          p2u1 += 0.5 * rho21 * delp1c;
        }
        if (u.jp2cfl == 1) {
          p2u1 -= delp1c * rho1;
          p2c1 = -rho1 * p1c1;
        } else if (u.jp2cfl == 2) {
          p2u1 -= delp1c * rho21;
          p2c1 = -rho21 * p1c1;
        }
      }
      const double ds1 = tcrv1 * (1 - (1 - p0u1 + p1c1 * alcc1 + p2c1 * alcc21) * ms.coskap - p0u1 -
                                  p1u1 * alcc1 - p2u1 * alcc21);
      tcreff = tcrv1 * (1 + (ds1 - ds1bar) / (ms.coskap * tcrv1));
      *c.ttstep = tcreff / c.rhof;
    } else {
      const double ds1 = tcrv1 * (0.5 * tau11 * alcc1 - 0.166666666666667 * tau21 * alcc21);
      const double dden = tcrv1 * (1 - 0.5 * alcc1 + 0.166666666666667 * alcc21);
      tcreff = tcrv1 * (1 + (ds1 - ds1bar) / dden);
      *c.ttstep = tcreff / c.rhof;
      double plcapl = 1;
      if (ms.ttstld > 1.000000000000001 * asstep()) {
        const double a = u.atmne / omeg01;
        plcapl = a + (1 - a) * (ms.ttstld - ms.sstorg) / (ms.ttstld - asstep());
      }
      *c.ttstep = *c.pstep + plcapl * (*c.ttstep - *c.pstep);
    }
    if (!(*c.ttstep <= 0.999999 * ms.ttstld)) *c.ttstep = 0.999999 * ms.ttstld;
    ms.tcreff = *c.ttstep * c.rhof;
    *c.eusplc += 0.5 * c.dedx * (trtent - *c.ttstep);
    rescale_beta2(c);
    set_efblcc(c);
    ms.omega0 = omega_of(c, ms.tcreff);
  } else {
    ms.omega0 = omeg01;
    *c.ttstep = *c.pstep;
    ms.tcreff = *c.pstep * c.rhof;
  }

  // Keep the deflection with the ratio of the new to the old density of the same angle.
  ms.bucold = ms.buc;
  const double b = grid_log(ms.omega0);
  ms.buc = b * Lookup(b)(u.bucint);
  ms.xr2 = width2(c, ms.tcreff, ms.buc);
  if (!ms.lmolld) {
    ms.fmtot = fmolie(ms.theta / ms.xr, ms.bucold);
    ms.lmolld = true;
  }
  ms.xrold = ms.xr;
  ms.xr = std::sqrt(ms.xr2);
  const double fmtotn = fmolie(ms.theta / ms.xr, ms.buc);
  if (!ms.lfmrej) {
    ms.rndfmt = flrndm();
    ms.lfmrej = true;
  }
  const double freje = (fmtotn / norm_b(ms.buc)) / (ms.fmtot / norm_b(ms.bucold));
  if (*c.llda) {
    if (ms.rndfmt < freje) return;
    ms.buc = ms.bucold;
    ms.xr = ms.xrold;
    ms.xr2 = ms.xrold * ms.xrold;
    ms.omega0 = ms.omegao;
    restore_direction(c);
    give_up(c, (*c.beta2 / ms.bet02) * u.omemnm / ms.omegao, 0.8 * *c.ttstep / ms.ttstld, 1,
            From::kKeep);
    return;
  }
  ms.istnew = 0;
  if (ms.rndfmt >= freje) {
    ms.lsamp = true;
    ms.lsamph = false;
    sample_polar(c);
    after_resample(c);
    return;
  }
  if (!u.lexmcs) return;
  if (boundary_test(c, " Mulwyd_2: Nnwrgn,Nldrgn")) return;
  ms.lsamp = ms.lsamph = true;
  sample_polar(c);
  after_resample(c);
}

// Modes 2 and 3: the deflection applied (it needs none of the step's other arguments).
void apply(bool field, double& uu, double& vv, double& ww, double& sstep, bool llda, bool& lagain,
           bool& lstnew) {
  ms.istnew = 0;
  lagain = lstnew = false;
  if (!llda && wydrgn.nollda <= 1999999999) wydrgn.nollda += 1;
  if (field) {
    mcsfam(llda, uu, vv, ww);
  } else {
    mcsfan(llda, uu, vv, ww);
  }
  sstep = mcshlp.costhe;
  emgtrn.lmcsmg = false;
}

} // namespace

void mulwyd_start(double& eusplc, double& beta2, int medium, int icproj, double& uu, double& vv,
                  double& ww, double& ttstep, double& pstep, double& sstep, double rhof,
                  bool& lmscat, bool& llda, bool& lagain, bool& lstnew) {
  const Call c{medium, icproj, &eusplc, &beta2, &uu,     &vv,     &ww,   &ttstep, &pstep, &sstep,
               rhof,   0.0,    &lmscat, &llda,  &lagain, &lstnew, false, 0,       0};
  if (start_step_body(c)) [[unlikely]] {
    // A copy of its own: c itself never leaves this function.
    const Call b4{medium, icproj, &eusplc, &beta2, &uu,     &vv,     &ww,   &ttstep, &pstep, &sstep,
                  rhof,   0.0,    &lmscat, &llda,  &lagain, &lstnew, false, 0,       0};
    forced_b4_deflection(b4);
  }
}

double mulwyd_apply(bool field, double& uu, double& vv, double& ww, bool llda, bool& lagain,
                    bool& lstnew) {
  double sstep = 1;
  apply(field, uu, vv, ww, sstep, llda, lagain, lstnew);
  return sstep;
}

void mulwyd(int iarg, double& eusplc, double& beta2, int medium, int icproj, double& uu, double& vv,
            double& ww, double& ttstep, double& pstep, double& sstep, double rhof, double dedx,
            bool& lmscat, bool& llda, bool& lagain, bool& lstnew, bool lemagn, int nldrgn,
            int nnwrgn) {
  if (iarg == 2 || iarg == 3) {
    apply(iarg == 3, uu, vv, ww, sstep, llda, lagain, lstnew);
    return;
  }
  const Call c{medium, icproj, &eusplc, &beta2, &uu,     &vv,     &ww,    &ttstep, &pstep, &sstep,
               rhof,   dedx,   &lmscat, &llda,  &lagain, &lstnew, lemagn, nldrgn,  nnwrgn};
  switch (iarg) {
  case 1: start_step(c); break;
  case 4: cut_step(c); break;
  default: flabrt("MULWYD", "MODE OUT OF RANGE");
  }
}

} // namespace voran
