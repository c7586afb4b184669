// Multiple Coulomb scattering of charged hadrons, muons and light ions over one step.
//
// Moliere's theory with the number of collisions Omega0 = b_c t / beta^2 of the step: the
// reduced thickness B (B - ln B = ln Omega0) and the width theta0^2 = chi_c^2 B give the angle,
// sampled from the Moliere distribution with rejection for the spin-relativistic factor, the
// nuclear form factor and the screened single-scattering tail. The chord to track and the
// lateral displacement follow the tabulated model of usplc: the chord makes the angle
// eta = theta / (2 cos delta) with the initial direction at the azimuth phi + delta, its length
// is p0 + p1 A + p2 A^2 + (1 - p0) cos kappa times the true step. Steps with too few collisions
// are scattered with probability Omega0 / Omega0(B = 4) at B = 4, without displacement. When a
// boundary cuts the chord, the true step, its energy and the angle are re-evaluated for the
// shorter step (the reduced angle is kept when the new density allows it), or the caller is
// asked to restart the step shorter or to redo it straight.
#include "dedx/multiple_scattering.hpp"

#include <algorithm>
#include <cmath>

#include "dedx/moliere.hpp"
#include "dedx/scattered_direction.hpp"
#include "geometry/boundary_normals.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/small_angle.hpp"
#include "records/cmwydl.hpp"
#include "records/dpdxcm.hpp"
#include "records/emgtrn.hpp"
#include "records/iounit.hpp"
#include "records/mcshlp.hpp"
#include "records/mulhd.hpp"
#include "records/paprop.hpp"
#include "records/usplc.hpp"
#include "runtime/io.hpp"
#include "transport/single_scattering.hpp"

namespace voran {

namespace {

constexpr double omega4 = 13.64953750828606; // Omega0 of B = 4
constexpr double blc4 = 2.613705638880109;   // ln(e^4/4)
constexpr double e1m2eu = 0.8569023337737541;
constexpr double tailmin = 0.7915417192231876;
constexpr double f1zero = 0.8455686701969428, f2zero = 2.492929991902718;
constexpr double amelct = 0.00051099906;
constexpr double sixth = 0.166666666666667;
constexpr int kMaxRounds = 100000; // bound of the rejection loop
constexpr int kMaxChecks = 100;    // bound of the boundary re-sampling

// Saved state of the step.
struct State {
  double beta2 = 0, esav = 0, b2sav = 0, fano = 1, fanosv = 1;
  double omega0 = 0, omegpr = 0, blc = 0, buc = 0, bucold = 0;
  double sindel = 0, cosdel = 1, rho = 0.5, p0 = 1, p1 = 0, p2 = 0, p1c = 0, p2c = 0, tau1 = 0,
         tau2 = 0;
  double xr2 = 0, xr = 0, theta = 0, sinhlf = 0, cosk = 1;
  double rrej = 0.5, rsign = 0.5, rreev = 0.5, ufew = 1e30;
  bool lreev = false;
  double pstorg = 0, sstorg = 0, asstep = 0, ttstld = 0, trtent = 0;
  int istnew = 0;
  bool lsrcr = false, lbethc = true, lsamp = true, lsamph = true;
  double rmax = 1, vthmax = 5;
  int kpa = 0, icharg = 0;
  double xc2 = 0, b0 = 0, c0 = 0; // X^2, b and c for the particle's charge
};
State s;

// ln tau_max of the Fano factor: tau_max is the medium's delta-ray threshold for all the faster
// particles, so the same argument comes back step after step.
KeptLog fano_log;

// Table values at 1/b.
struct Tab {
  double buc, sind, p0, p1, p2, tau1, tau2;
};
[[gnu::always_inline]] inline Tab tables(double blc) {
  const Usplc& u = usplc;
  int i = static_cast<int>((1.0 / blc) / u.dblci);
  if (i > 298) i = 299;
  if (i < 0) i = 0;
  const double d = u.dblc / blc - i;
  auto at = [&](const auto& t) { return t(i) * (1.0 - d) + t(i + 1) * d; };
  return {blc * at(u.bucint), at(u.sindom), at(u.p0uint), at(u.p1uint),
          at(u.p2uint),       at(u.tau1nt), at(u.tau2nt)};
}

// The pieces of a step below (screening, chord model, corrections, angle, azimuth) run once or
// twice in every scattered step: they are expanded into mulhad, so that a step makes no calls
// for them and keeps its values in registers.

// Screening constant b_c (with the Fano factor) at energy e and beta2; `who` tags the message.
[[gnu::always_inline]] inline double screening(int medium, int ipartj, double e, double beta2,
                                               const char* who) {
  const Mulhd& h = mulhd;
  const double am = paprop.am(ipartj);
  double bc = h.lmlrgh ? s.b0 / (s.c0 / beta2 + 1.0)
                       : s.b0 / (s.c0 / beta2 * std::sqrt(std::max(0.0, 1.0 - am / e)) + 1.0);
  double f = 1.0;
  if (h.lhfano(medium) && am > 0) {
    const double gam = e / am, re = amelct / am;
    const double taum = std::min(beta2 * gam * gam / (1.0 + 2.0 * gam * re + re * re),
                                 dpdxcm.t0dpdx(medium) * 0.5 / amelct);
    if (taum > 0 && h.zdfano(medium) > 0) {
      f = std::exp(std::min(
          (fano_log.log(taum) + h.fanolc(medium) - 0.5 * beta2) / h.zdfano(medium), 700.0));
      if (f < 1.0 && taum > 0.01) rt::write_l(iounit::lunerr, who, f, e, taum, medium, ipartj);
    }
    f = std::max(f, 1.0);
  }
  s.fano = f;
  return bc * f;
}

[[gnu::always_inline]] inline double beta2_of(int ipartj, double e) {
  const double am = paprop.am(ipartj);
  return std::max((1.0 - am / e) * (1.0 + am / e), 1e-8);
}

// The chord model's values at b (table look-up and the options of usplc).
[[gnu::always_inline]] inline void chord_model(double blc, double ttstep) {
  const Tab t = tables(blc);
  s.buc = t.buc;
  s.sindel = t.sind;
  s.cosdel = std::sqrt(std::max(0.0, 1.0 - t.sind * t.sind));
  s.rho = s.cosdel > 0 ? 0.5 / s.cosdel : 0.5;
  s.p0 = t.p0;
  s.p1 = t.p1;
  s.p2 = t.p2;
  s.tau1 = t.tau1;
  s.tau2 = t.tau2;
  (void)ttstep;
}

// Width A and its square of the chord model for theta0^2 (p1c, p2c from the options).
void chord_width(double& a, double& a2) {
  const Usplc& u = usplc;
  a = s.xr2;
  if (u.jp1cfl == 0) {
    s.p1c = s.p2c = 0;
  } else {
    if (u.jp1cfl == 1) s.p1c = -(1.0 - s.p0) * s.rho;
    if (u.jp1cfl == 2) s.p1c = -(1.0 - s.p0) * s.rho * s.rho;
    const double at = std::atan(s.xr);
    a = at * at;
    s.p2c = u.jp2cfl == 1 ? -s.p1c * s.rho : u.jp2cfl == 2 ? -s.p1c * s.rho * s.rho : 0.0;
  }
  a2 = a * a;
}

// Corrections of the angular distribution (spin-relativistic factor and its maximum).
[[gnu::always_inline]] inline void corrections(int medium, int ipartj) {
  const Mulhd& h = mulhd;
  s.kpa = paprop.jspinp(ipartj) & 1;
  s.icharg = paprop.ichrge(ipartj);
  s.rmax = 1;
  if (!h.lsrcrh(medium)) {
    s.lsrcr = false;
    s.lbethc = true;
  } else {
    const double a = h.alpztl(medium, s.kpa);
    if (s.icharg > 0 || a <= 5e-16) {
      s.lsrcr = true;
      s.lbethc = false;
    } else {
      const double beta = std::sqrt(s.beta2);
      const double sstar = 0.5 / (1.0 - beta / (a * s.icharg));
      if (10.0 * s.xr <= sstar) {
        s.lsrcr = false;
        s.lbethc = true;
      } else {
        s.lsrcr = true;
        s.lbethc = false;
        s.rmax = 1.0 - s.icharg * 0.5 * a * beta * sstar;
      }
    }
  }
  s.vthmax = ((s.buc - s.blc) / 184.0 + 1.0) * 5.0;
}

// Samples the angle with the corrections (the rejection number s.rrej is drawn by the caller).
[[gnu::always_inline]] inline void sample_angle(int medium, int ipartj, double e) {
  Mulhd& h = mulhd;
  Mcshlp& m = mcshlp;
  h.hmsamp += 1;
  for (int round = 0; round < kMaxRounds; ++round) {
    // An angle drawn from new random numbers gets a new number for the decision whether a
    // shortened step keeps it (the re-evaluation number, drawn at the next re-evaluation).
    if (s.lsamp) s.lreev = false;
    const double th = themol(s.lsamp, s.icharg, e, s.beta2, s.buc, s.xr, s.xr2, m.sinthe, s.lbethc);
    const double sh = small_angle_sin(0.5 * th);
    double fs = 1, wm = 1;
    if (s.lsrcr) {
      const double beta = std::sqrt(s.beta2);
      const double sinth = th > 0 ? small_angle_sin(th) / th : 1.0;
      if (sh <= 5e-16) {
        fs = 1.0 / s.rmax;
      } else {
        const double q = (0.5 * th) / sh;
        fs = q * q * q * q * sinth *
             (1.0 - sh * sh * s.beta2 -
              s.icharg * h.alpztl(medium, s.kpa) * beta * sh * (1.0 - sh)) /
             s.rmax;
      }
      wm = std::sqrt(sinth) / s.rmax;
    }
    double fn = 1, cmin = 0.95;
    if (e > h.hthnsz(medium, ipartj)) {
      fn = formfh(ipartj, medium, e, s.beta2, sh);
      cmin = 0.9999;
    }
    const double fc = std::max(0.0, fn * fs);
    const double vt = s.xr > 0 ? th / s.xr : 0.0;
    bool accept;
    if (std::min(wm, fc) < cmin && vt > tailmin) {
      double p = 1.0;
      if (vt < s.vthmax) {
        const double x = 1.0 / (vt * vt);
        const double g = 1.0 - (1.0 - (x / 2.0) * (1.0 - x / 3.0)) * x;
        const double d = e1m2eu / (s.omega0 * s.buc) + vt * vt;
        const double den = fmolie(vt, s.buc) * s.buc * d * d;
        p = den > 0 ? std::min(1.0, 2.0 * g / den) : 1.0;
      }
      accept = s.rrej <= wm * (1.0 - p) + fc * p;
    } else {
      accept = s.lbethc || s.rrej <= wm;
    }
    if (accept) {
      s.theta = th;
      s.sinhlf = sh;
      m.costhe = 1.0 - 2.0 * sh * sh;
      return;
    }
    h.hmreje += 1;
    s.rrej = flrndm();
    s.lsamp = true;
  }
  flabrt("MULHAD", "NO ANGLE ACCEPTED");
}

// New azimuth pair.
[[gnu::always_inline]] inline void new_azimuth() {
  Mcshlp& m = mcshlp;
  double r1, r2, q;
  do {
    double r[2];
    flrnlp(r, 2);
    r1 = 2.0 * r[0] - 1.0;
    r2 = 2.0 * r[1] - 1.0;
    q = r1 * r1 + r2 * r2;
  } while (q > 1.0 || q <= 0.0);
  m.cosphi = (r1 * r1 - r2 * r2) / q;
  m.sinphi = 2.0 * r1 * r2 / q;
}

// Frame of the initial direction.
void frame() {
  Mcshlp& m = mcshlp;
  m.sint02 = m.uold * m.uold + m.vold * m.vold;
  m.lsmpan = m.sint02 < 2.5e-31;
  if (!m.lsmpan) {
    m.sinth0 = std::sqrt(m.sint02);
    m.cosph0 = m.uold / m.sinth0;
    m.sinph0 = m.vold / m.sinth0;
    if (m.wold < 0) m.cosphi = -m.cosphi;
  }
}

void to_lab(double a, double b, double c, double& u, double& v, double& w) {
  const Mcshlp& m = mcshlp;
  u = a * m.cosph0 * m.wold - b * m.sinph0 + c * m.uold;
  v = a * m.sinph0 * m.wold + b * m.cosph0 + c * m.vold;
  w = c * m.wold - a * m.sinth0;
}

void restore_direction(double& uu, double& vv, double& ww) {
  uu = mcshlp.uold;
  vv = mcshlp.vold;
  ww = mcshlp.wold;
}

// Outcome of a cut step with a pending displacement: redo it straight (q >= 0.125) or restart it
// with the fractions q and rfac of the true step.
void decide(double q, double rfac, double& pstep, double& sstep, bool& llda, bool& lagain,
            bool& lstnew, int addnew) {
  Mcshlp& m = mcshlp;
  if (q >= 0.125) {
    s.istnew = 0;
    lagain = true;
    llda = false;
    emgtrn.lmcsmg = false;
    double l = s.sstorg;
    if (l < 0)
      l = 0.5 * s.asstep *
          (s.sstorg != 0 ? std::min(1.0, 0.1 * s.asstep / std::fabs(s.sstorg)) : 1.0);
    pstep = sstep = s.pstorg = l;
    m.coseta = 1;
    m.sineta = 0;
  } else {
    s.istnew += addnew;
    emgtrn.lmcsmg = false;
    lstnew = true;
    pstep = std::max(q, std::min(0.5, 0.8 * rfac));
    sstep = std::max(q, 0.5 * pstep);
  }
}

// Boundary check of a re-evaluated step (option lhxmcs): true when the final direction points
// back across the boundary (the call site changes the step); otherwise the undeflected direction
// is stored as pending when no final direction is pending yet.
bool boundary_change(int ipartj, double zpffct, int medium, double e, bool lemagn, bool llda,
                     const double* tdir, int nldrgn, int nnwrgn, const char* tag) {
  if (nnwrgn == nldrgn) rt::write_l(iounit::lunerr, tag, nnwrgn, nldrgn);
  double u = tdir[0], v = tdir[1], w = tdir[2];
  if (lemagn)
    mcsfam(llda, u, v, w);
  else
    mcsfan(llda, u, v, w);
  if (lbxrfl(nnwrgn, nldrgn, u, v, w)) return true;
  double un = 0, vn = 0, wn = 0;
  lgtnor(un, vn, wn);
  double u2 = u, v2 = v, w2 = w, dist = 0;
  hmsnbk(ipartj, zpffct, medium, e, s.beta2, dist, u2, v2, w2, true);
  if (u2 * un + v2 * vn + w2 * wn >= 0) return true;
  if (!emgtrn.lmcsmg) {
    emgtrn.umcsmg = u;
    emgtrn.vmcsmg = v;
    emgtrn.wmcsmg = w;
    emgtrn.lmcsmg = true;
  }
  return false;
}

// Unscattered outcome of a step with too few collisions.
void no_scattering(bool& lmscat) {
  Mcshlp& m = mcshlp;
  m.costhe = 1;
  m.sinthe = 0;
  s.theta = 0;
  mulhd.nfscat += 1;
  lmscat = false;
  emgtrn.lmcsmg = false;
}

} // namespace

void mulhad_final_direction(bool field, bool llda, double& uu, double& vv, double& ww,
                            double& sstep, bool& lagain, bool& lstnew) {
  s.istnew = 0;
  lagain = false;
  lstnew = false;
  if (!llda && mulhd.nfllda <= 1999999999) mulhd.nfllda += 1;
  if (!field) {
    mcsfan(llda, uu, vv, ww);
  } else {
    // The field at the end of the step, for the deflection around the bent chord.
    lomgel.b = cmwydl.bifcur;
    lomgel.btx = cmwydl.umgcur;
    lomgel.bty = cmwydl.vmgcur;
    lomgel.btz = cmwydl.wmgcur;
    mcsfam(llda, uu, vv, ww);
  }
  emgtrn.lmcsmg = false;
  sstep = mcshlp.costhe;
}

void mulhad(int iarg, double& eusplc, int medium, int ipartj, double& uu, double& vv, double& ww,
            double zpffct, double& ttstep, double& pstep, double& sstep, double rhof, double dedx,
            bool& lmscat, bool& llda, bool& lagain, bool& lstnew, bool lemagn, int nldrgn,
            int nnwrgn) {
  Mcshlp& m = mcshlp;
  const Mulhd& h = mulhd;
  const Usplc& u = usplc;
  const double z2 = zpffct * zpffct;

  if (iarg == 2 || iarg == 3) {
    mulhad_final_direction(iarg == 3, llda, uu, vv, ww, sstep, lagain, lstnew);
    return;
  }

  if (iarg == 0) {
    m.coseta = 1;
    m.sineta = 0;
    llda = false;
    emgtrn.lmcsmg = false;
    restore_direction(uu, vv, ww);
    ttstep = s.ttstld;
    pstep = sstep = s.pstorg = s.sstorg = s.asstep;
    s.buc = s.bucold;
    return;
  }

  if (iarg == 1) {
    m.uold = uu;
    m.vold = vv;
    m.wold = ww;
    m.laclda = false;
    s.ttstld = ttstep;
    s.xc2 = h.xcc(medium) * h.xcc(medium) * z2;
    s.b0 = h.blcc(medium) * z2;
    s.c0 = h.blccra(medium) * z2;
    const double e = eusplc;
    s.beta2 = beta2_of(ipartj, e);
    const double teff = ttstep * rhof;
    const double bc =
        screening(medium, ipartj, e, s.beta2, " *** Mulhad: fanouc,eusplc,taumax,medium,ipartj");
    s.omegpr = s.omega0;
    s.omega0 = bc * teff / s.beta2;
    s.bucold = s.buc;
    const double eb2 = e * s.beta2;
    // Width of the chord model; the chord below needs it only for a step with enough
    // collisions, which sets it here (nothing in between changes theta0 or the table values).
    double a = 0, a2 = 0;
    if (s.omega0 <= u.atmnh) {
      m.lstmn = m.lplc = false;
      llda = false;
      pstep = sstep = ttstep;
      m.coseta = 1;
      m.sineta = 0;
      s.ufew = u.lhsnsc ? 1e30 : flrndm();
      if (s.ufew <= s.omega0 / omega4) {
        s.buc = 4;
        s.blc = blc4;
        s.xr2 = s.xc2 * teff * 4.0 / (eb2 * eb2);
        s.xr = std::sqrt(s.xr2);
        s.asstep = ttstep;
        lmscat = true;
        s.lsamp = s.lsamph = true;
        s.rrej = flrndm();
      } else {
        no_scattering(lmscat);
        llda = false;
        s.lsamp = s.lsamph = false;
        s.pstorg = pstep;
        s.sstorg = sstep;
        return;
      }
    } else {
      m.lstmn = true;
      lmscat = true;
      s.lsamp = s.lsamph = !lstnew || s.istnew > 5;
      s.rrej = flrndm();
      s.blc = std::log(s.omega0);
      if (s.blc > u.blcmax) {
        for (int unit : {iounit::lunout, iounit::lunerr})
          rt::write(unit, "(' BLCMAX = ',1P,E8.2,' < BLC = ',1P,E8.2)", u.blcmax, s.blc);
        lmscat = false;
        llda = false;
        emgtrn.lmcsmg = false;
        pstep = sstep = s.pstorg = s.sstorg = s.asstep = ttstep;
        return;
      }
      chord_model(s.blc, ttstep);
      s.xr2 = s.xc2 * teff * s.buc / (eb2 * eb2);
      s.xr = std::sqrt(s.xr2);
      chord_width(a, a2);
      const double r2 = s.rho * s.rho;
      const double psi = std::min(1.0, 1.0 - r2 * a / 2.0 + (r2 / 12.0) * a2 * (r2 + 1.0));
      s.asstep = std::min((1.0 - s.tau1 * a / 2.0 + s.tau2 * sixth * a2) * ttstep, psi * ttstep);
    }
    corrections(medium, ipartj);
    sample_angle(medium, ipartj, e);
    if (s.lsamph && !m.laclda) {
      new_azimuth();
      frame();
    }
    m.uprime = m.sinthe * m.cosphi;
    m.vprime = m.sinthe * m.sinphi;
    if (!m.lstmn) {
      m.uiprim = m.viprim = 0;
      emgtrn.lmcsmg = false;
      s.pstorg = pstep;
      s.sstorg = sstep;
      return;
    }
    // Chord and lateral displacement.
    const double t = ttstep;
    const double eta = s.rho * s.theta;
    small_angle_sincos(eta, m.sineta, m.coseta);
    s.cosk = m.costhe * m.coseta + m.sinthe * m.sineta * s.cosdel;
    double l = ((1.0 - s.p0 + s.p1c * a + s.p2c * a2) * s.cosk + s.p0 + s.p1 * a + s.p2 * a2) * t;
    if (l <= 0.01 * t) l = std::max(0.01 * t * std::pow(10.0, (l - 0.01 * t) / t), 0.001 * t);
    l = std::min(l, t);
    if (l * m.sineta < 1e-4 * t) {
      m.coseta = 1;
      m.sineta = 0;
      llda = false;
      emgtrn.lmcsmg = false;
      m.uiprim = m.viprim = 0;
      if (t - l < 1e-4 * t) l = t;
      m.lplc = t - l >= 1e-4 * t;
      pstep = sstep = l;
    } else {
      const bool full = t - l * m.coseta < 1e-4 * t;
      if (full) l = t;
      m.lplc = !full;
      pstep = l;
      sstep = l * m.coseta;
      llda = true;
      emgtrn.lmcsmg = true;
      if (s.lsamph) s.rsign = flrndm();
      double sd = s.rsign >= 0.5 ? -s.sindel : s.sindel;
      if (!m.lsmpan && m.wold < 0) sd = -sd;
      const double cw = m.cosphi * s.cosdel - m.sinphi * sd;
      const double sw = m.sinphi * s.cosdel + sd * m.cosphi;
      m.uiprim = m.sineta * cw;
      m.viprim = m.sineta * sw;
      if (m.lsmpan) {
        uu = m.uiprim;
        vv = m.viprim;
        ww = m.coseta * m.wold;
        emgtrn.umcsmg = m.uprime;
        emgtrn.vmcsmg = m.vprime;
        emgtrn.wmcsmg = m.wold * m.costhe;
      } else {
        to_lab(m.uiprim, m.viprim, m.coseta, uu, vv, ww);
        to_lab(m.uprime, m.vprime, m.costhe, emgtrn.umcsmg, emgtrn.vmcsmg, emgtrn.wmcsmg);
      }
    }
    s.pstorg = pstep;
    s.sstorg = sstep;
    return;
  }

  if (iarg != 4) return;

  // A boundary cut the chord after pstep.
  s.esav = eusplc;
  s.b2sav = s.beta2;
  s.fanosv = s.fano;
  lagain = false;
  lstnew = false;
  const double r = s.pstorg > 0 ? pstep / s.pstorg : 1e30;
  if (r > 0.98 && !u.lhxmcs) {
    ttstep *= r;
    sstep = pstep * m.coseta;
    return;
  }
  const double tdir0[3] = {uu, vv, ww};
  if (llda && r < 100) {
    restore_direction(uu, vv, ww);
    decide(1.5 * u.omemnm / s.omega0, r, pstep, sstep, llda, lagain, lstnew, 1);
    return;
  }
  // Re-evaluation of the shortened straight step.
  s.lsamp = s.lsamph = false;
  const double tt = ttstep;
  s.ttstld = tt;
  double tp;
  if (!llda) {
    const double sv = pstep * m.coseta;
    sstep = sv;
    const double rs = s.asstep > 0 ? sv / s.asstep : 1.0;
    tp = rs * rs * 0.5 * (1.0 + rs) * (rs * tt - sv) + sv;
    tp = std::clamp(tp, sv, std::max(sv, tt));
  } else {
    const double sv = pstep;
    sstep = pstep * m.coseta;
    tp = std::min(r * r * 0.5 * (1.0 + r) * (r * tt - sv) + sv, tt);
  }
  s.trtent = tp;
  const double e0 = s.esav;
  double ep = e0 + 0.5 * dedx * (tt - tp);
  double b2p = 1.0 - (1.0 - s.beta2) * e0 * e0 / (ep * ep);
  b2p = std::max(b2p, 1e-8);
  eusplc = ep;
  s.beta2 = b2p;
  double bc =
      screening(medium, ipartj, ep, b2p, " *** Mulhad_2: fanouc,eusplc,taumax,medium,ipartj");
  const double omp = bc * tp * rhof / b2p;
  const double omold = s.omega0;
  auto redo_restore = [&]() {
    if (lagain) {
      ttstep = tt;
      eusplc = s.esav;
      s.beta2 = s.b2sav;
      s.fano = s.fanosv;
    }
  };

  if (omp <= u.atmnh) {
    if (llda) {
      restore_direction(uu, vv, ww);
      decide((b2p / s.b2sav) * u.omemnm / omold, r, pstep, sstep, llda, lagain, lstnew, 1);
      redo_restore();
      return;
    }
    s.istnew = 0;
    ttstep = sstep = pstep;
    if (m.lstmn) {
      m.lstmn = m.lplc = false;
      llda = false;
      emgtrn.lmcsmg = false;
      s.ufew = u.lhsnsc ? 1e30 : flrndm();
      if (s.ufew <= omp / omega4) {
        const double e = s.esav + 0.5 * dedx * (tt - ttstep);
        s.beta2 = beta2_of(ipartj, e);
        eusplc = e;
        const double eb2 = e * s.beta2;
        s.omega0 = omp;
        s.buc = 4;
        s.blc = blc4;
        s.xr2 = s.xc2 * ttstep * rhof * 4.0 / (eb2 * eb2);
        s.xr = std::sqrt(s.xr2);
        lmscat = true;
        s.lsamp = true;
        s.rrej = flrndm();
        corrections(medium, ipartj);
        sample_angle(medium, ipartj, e);
        m.uprime = m.sinthe * m.cosphi;
        m.vprime = m.sinthe * m.sinphi;
      } else {
        no_scattering(lmscat);
      }
    } else if (!(s.ufew <= omp / omega4)) {
      no_scattering(lmscat);
    }
    return;
  }

  m.lstmn = true;
  lmscat = true;
  if (u.lhxmcs && llda &&
      boundary_change(ipartj, zpffct, medium, ep, lemagn, llda, tdir0, nldrgn, nnwrgn,
                      " Mulhad: Nnwrgn,Nldrgn")) {
    restore_direction(uu, vv, ww);
    ttstep = tt;
    decide((b2p / s.b2sav) * u.omemnm / omold, tp / tt, pstep, sstep, llda, lagain, lstnew, 100);
    redo_restore();
    return;
  }
  if (u.lhxmcs && llda && !lagain && !lstnew) return;
  if (m.lplc) {
    const double b1 = std::log(omp);
    const Tab t1 = tables(b1);
    const double eb2p = ep * b2p;
    double a1 = s.xc2 * tp * rhof * t1.buc / (eb2p * eb2p);
    double tpp;
    if (!llda) {
      const double del = (t1.tau1 * a1 / 2.0 - t1.tau2 * sixth * a1 * a1) * tp * rhof;
      const double d = (1.0 - a1 / 2.0 + sixth * a1 * a1) * tp * rhof;
      tpp = d != 0 ? ((del - (tp - sstep) * rhof) / d + 1.0) * tp * rhof / rhof : tp;
      double p = 1.0;
      if (tt > 1.000000000000001 * s.asstep)
        p = (tt - s.sstorg) / (tt - s.asstep) * (1.0 - u.atmnh / omp) + u.atmnh / omp;
      ttstep = std::min((tpp - pstep) * p + pstep, 0.999999 * tt);
    } else {
      const double sd1 = t1.sind;
      const double cd1 = std::sqrt(std::max(0.0, 1.0 - sd1 * sd1));
      const double rho1 = cd1 > 0 ? 0.5 / cd1 : 0.5;
      double p1 = t1.p1, p2 = t1.p2, p1c = 0, p2c = 0;
      if (u.jp1cfl != 0) {
        p1c = u.jp1cfl == 1 ? -(1.0 - t1.p0) * rho1 : -(1.0 - t1.p0) * rho1 * rho1;
        if (a1 >= 1.0) {
          const double d = p1c - p1c / a1;
          p1 += d;
          p2 += 0.5 * rho1 * rho1 * d;
          p1c /= a1;
        }
        const double at = std::atan(std::sqrt(a1));
        a1 = at * at;
        p2c = u.jp2cfl == 1 ? -p1c * rho1 : u.jp2cfl == 2 ? -p1c * rho1 * rho1 : 0.0;
      }
      const double del = (1.0 - ((1.0 - t1.p0 + p1c * a1 + p2c * a1 * a1) * s.cosk + t1.p0 +
                                 p1 * a1 + p2 * a1 * a1)) *
                         tp * rhof;
      const double d = s.cosk * tp * rhof;
      tpp = d != 0 ? ((del - (tp - pstep) * rhof) / d + 1.0) * tp * rhof / rhof : tp;
      ttstep = std::min(tpp, 0.999999 * tt);
    }
    const double e = s.esav + 0.5 * dedx * (tt - ttstep);
    eusplc = e;
    s.beta2 = std::max(1.0 - (1.0 - s.b2sav) * e0 * e0 / (e * e), 1e-8);
    bc = screening(medium, ipartj, e, s.beta2, " *** Mulhad_3: fanouc,eusplc,taumax,medium,ipartj");
    s.omega0 = bc * ttstep * rhof / s.beta2;
  } else {
    s.omega0 = omp;
    ttstep = pstep;
  }

  // Keep or re-sample the angle.
  const double bold = s.buc, xrold = s.xr, omb = omold;
  s.blc = std::log(s.omega0);
  chord_model(s.blc, ttstep);
  const double eb2 = eusplc * s.beta2;
  s.xr2 = s.xc2 * ttstep * rhof * s.buc / (eb2 * eb2);
  s.xr = std::sqrt(s.xr2);
  s.vthmax = ((s.buc - s.blc) / 184.0 + 1.0) * 5.0;
  const double vold = xrold > 0 ? s.theta / xrold : 0.0;
  const double vnew = s.xr > 0 ? s.theta / s.xr : 0.0;
  if (!s.lreev || s.lsamp) {
    s.rreev = flrndm();
    s.lreev = true;
  }
  const double fo = fmolie(vold, bold);
  const double norm_old = f1zero / bold + 2.0 + f2zero / (bold * bold);
  const double norm_new = f1zero / s.buc + 2.0 + f2zero / (s.buc * s.buc);
  const double kk = fo > 0 ? (fmolie(vnew, s.buc) / fo) * norm_old / norm_new : 2.0;
  bool resample = false;
  if (llda) {
    if (s.rreev < kk) return;
    if (kk > 2.0) {
      m.laclda = true;
      s.lsamp = true;
      s.lsamph = u.lhxmcs;
      resample = true;
    } else {
      s.buc = bold;
      s.xr = xrold;
      s.xr2 = xrold * xrold;
      s.omega0 = omb;
      const double rfac = ttstep / tt;
      ttstep = tt;
      restore_direction(uu, vv, ww);
      decide((s.beta2 / s.b2sav) * u.omemnm / s.omega0, rfac, pstep, sstep, llda, lagain, lstnew,
             1);
      redo_restore();
      return;
    }
  } else {
    s.istnew = 0;
    if (s.rreev < kk) {
      if (!u.lhxmcs) return;
      if (!boundary_change(ipartj, zpffct, medium, eusplc, lemagn, llda, tdir0, nldrgn, nnwrgn,
                           " Mulhad_2: Nnwrgn,Nldrgn"))
        return;
      s.lsamph = true;
    } else {
      s.lsamph = false;
    }
    s.lsamp = true;
    resample = true;
  }
  for (int check = 0; resample && check < kMaxChecks; ++check) {
    s.rrej = flrndm();
    corrections(medium, ipartj);
    sample_angle(medium, ipartj, eusplc);
    if (llda && !m.laclda) rt::write_l(iounit::lunerr, " Mulhad: iarg,llda!!", iarg, llda);
    emgtrn.lmcsmg = false;
    if (s.lsamph && !m.laclda) new_azimuth();
    m.uprime = m.sinthe * m.cosphi;
    m.vprime = m.sinthe * m.sinphi;
    m.coseta = 1;
    m.sineta = 0;
    resample = false;
    if (u.lhxmcs && boundary_change(ipartj, zpffct, medium, eusplc, lemagn, llda, tdir0, nldrgn,
                                    nnwrgn, " Mulhad_2: Nnwrgn,Nldrgn")) {
      s.lsamp = s.lsamph = true;
      resample = true;
    }
  }
}

} // namespace voran
