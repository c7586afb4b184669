// Gamma cascade of a residual nucleus below its particle thresholds.  Where the level data of
// the nucleus have branchings the photons follow them; above the known levels statistical E1/M1
// and E2 emission is sampled from the Fermi-gas temperature (photon spectrum e^n e^(-e/T) with
// n = 3 for dipoles and 5 for quadrupoles, weighted by the strengths of the multipoles); near the
// ground state the estimated first and second excited levels stand in for missing data, and a
// large excitation with no level to go to is released by a stretched E2 cascade in a rigid-rotor
// band.  Each photon is isotropic in the rest frame of the nucleus; the nucleus recoils.
#include "nuclear/gamma_deexcitation.hpp"

#include <algorithm>
#include <cmath>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/discrete_levels.hpp"
#include "nuclear/level_density.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/dimpar.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/resnuc.hpp"
#include "records/rsnclv.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kMaxSteps = 100000; // bound of the cascade's steps and of the photon sampling

using Branches = rt::FArray<double, rt::Dim{1, 50}>;
using Finals = rt::FArray<int, rt::Dim{1, 50}>;

[[noreturn]] void genstk_overflow() {
  for (int unit : {iounit::lunout, iounit::lunerr})
    rt::write(unit, "(A,A)", " **** Genstk overflow in Evdeex,", " program stopped ****");
  flabrt("EVDEEX", "GENSTK OVERFLOW");
}

// The cascade of one nucleus.
struct Cascade {
  int ia = 0, iz = 0;
  double wee = 0;
  double m0 = 0;    // ground-state mass
  double estar = 0; // running excitation
  double mass = 0;  // mass of the excited nucleus
  double gam = 1;   // its Lorentz factor
  double eta[3]{};  // its momentum over its mass
  double echck = 0; // energy account
  int lev = -1;     // current level, -1 none
  int nfin = -1;    // branches of the current level (0 none, -1 no level)
  double ecr = 0;
  Branches efin{}, brgm{};
  Finals ifin{};
  // Level scheme in use (empty without the level data).
  int nrn = 0, mxg = 0, mxs = 0;
  double eg = 0, el = 0, dl = 0;
  // Estimated levels, band and rotor.
  double e1 = 0, e2 = 0, pb = 0, db = 0;
  int cls = 1, offset = 0;
  double eps = 0, emin = 0;
  double fm1 = 0, fe2 = 0;

  double ern(int k) const { return rsnclv.ernclv(k); }
  // 2J + 1 of level k for the choice between neighbouring levels; an unknown spin counts 1.
  double mult(int k) const { return std::max(rsnclv.jsrnlv(1, k) + 1, 1); }

  void fetch(int l) {
    if (l >= 2) {
      gtlvgm(ia, iz, l, ecr, nfin, efin, brgm, ifin);
    } else {
      nfin = 0;
    }
  }

  // Places the excitation enew, reached from e0, on a known level (inside the level scheme).
  double place(double e0, double enew) {
    if (lev == 2) {
      lev = 1;
    } else {
      const int s = lev >= 1 ? std::min(std::max(lev - 2, 1), nrn) : nrn;
      int k = s;
      while (k > 1 && ern(k) > enew) --k;
      if (k == s) {
        lev = lev < 1 ? k : std::max(std::min(lev - 1, k + 1), 1);
      } else {
        const double d0 = (enew - ern(k)) / mult(k);
        const double d1 = (ern(k + 1) - enew) / mult(k + 1);
        lev = d0 < d1 ? k : k + 1;
      }
      if (e0 - ern(lev) < std::max(0.5 * dl, 9.999999999999999e-6)) lev = std::max(lev - 1, 1);
    }
    fetch(lev);
    return ern(lev);
  }

  // One photon from the current mass to the mass of excitation enew.
  void emit(double enew) {
    Genstk& g = genstk;
    Resnuc& r = resnuc;
    if (g.np >= dimpar::mxp) genstk_overflow();
    const double m = enew + m0;
    double ux, uy, uz;
    raco(ux, uy, uz);
    const double er = (mass * mass + m * m) / (2.0 * mass);
    const double q = mass - er;
    const double t = q * (eta[0] * ux + eta[1] * uy + eta[2] * uz);
    const double egam = gam * q + t;
    const double f = q + t / (gam + 1.0);
    const double px = q * ux + eta[0] * f, py = q * uy + eta[1] * f, pz = q * uz + eta[2] * f;
    const double fr = er - t / (gam + 1.0);
    r.eres = gam * er - t;
    r.ekres = r.eres - m;
    r.pxres = eta[0] * fr - q * ux;
    r.pyres = eta[1] * fr - q * uy;
    r.pzres = eta[2] * fr - q * uz;
    echck -= egam;
    ++r.ideexg;
    const int k = ++g.np;
    g.kpart(k) = 7;
    g.tki(k) = g.plr(k) = egam;
    if (egam > 0.0) {
      g.cxr(k) = px / egam;
      g.cyr(k) = py / egam;
      g.czr(k) = pz / egam;
    } else {
      g.cxr(k) = ux;
      g.cyr(k) = uy;
      g.czr(k) = uz;
    }
    g.cxrpol(k) = -2.0;
    g.cyrpol(k) = g.czrpol(k) = 0.0;
    g.agesec(k) = 0.0;
    g.wei(k) = wee;
    mass = m;
    estar = enew;
    g.tvcms = estar;
    gam = r.eres / m;
    eta[0] = r.pxres / m;
    eta[1] = r.pyres / m;
    eta[2] = r.pzres / m;
  }
};

} // namespace

void evdeex(double wee) {
  Resnuc& r = resnuc;
  Genstk& g = genstk;
  r.ideexg = 0;
  const int ia = r.ibres, iz = r.icres;
  const double e0in = g.tvcms;
  if (ia < 1 || e0in <= 1e-6) {
    if (ia >= 1 && e0in >= 1e-30) {
      // The excitation is dropped: the nucleus keeps its kinetic energy in its ground state.
      const double pold = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
      r.eres = r.amnres + r.ekres;
      r.ptres2 = (2.0 * r.amnres + r.ekres) * r.ekres;
      r.ptres = std::sqrt(std::max(r.ptres2, 0.0));
      if (pold > 0.0) {
        const double f = r.ptres / pold;
        r.pxres *= f;
        r.pyres *= f;
        r.pzres *= f;
      }
    }
    g.tvcms = 0.0;
    return;
  }

  Cascade c;
  c.ia = ia;
  c.iz = iz;
  c.wee = wee;
  c.m0 = frbkcm.lncmss ? r.amnres : r.ammres;
  c.estar = e0in;
  c.mass = c.estar + c.m0;
  c.echck = r.eres - c.m0;
  const double echck0 = c.echck;
  c.gam = r.eres / c.mass;
  c.eta[0] = r.pxres / c.mass;
  c.eta[1] = r.pyres / c.mass;
  c.eta[2] = r.pzres / c.mass;

  // Levels.
  bool on_level = false;
  if (evaflg.lgexlv && r.istres >= 1) {
    if (r.istres > 9999) {
      c.lev = r.istres - 10000;
    } else {
      if (r.istres > frbk::mxpsst) flabrt("EVDEEX", "ISTRES OUTSIDE THE BREAK-UP LEVEL LIST");
      c.lev = frbkcm.ifbklv(r.istres);
    }
    gtrnls(ia, iz);
    if (c.lev >= 1 && c.lev <= rsnclv.nrnclv) {
      c.fetch(c.lev);
      if (c.lev == 1) c.nfin = 0;
    } else {
      c.nfin = 0;
    }
    on_level = c.nfin >= 1;
  } else if (evaflg.lgexlv) {
    gtrnls(ia, iz);
  }
  if (evaflg.lgexlv) {
    c.nrn = rsnclv.nrnclv;
    c.mxg = std::min(rsnclv.mxgrnl, c.nrn);
    c.mxs = std::min(rsnclv.mxsrnl, c.nrn);
  }
  // The discrete scheme ends at el; dl is half the last spacing.
  if (c.mxg >= 2) {
    c.eg = c.ern(c.mxg);
    const int k = std::max(c.mxg, c.mxs);
    c.el = c.ern(k);
    double d = c.ern(k) - c.ern(k - 1);
    if (std::abs(d) < 5e-16 && k > 2) d = c.ern(k) - c.ern(k - 2);
    c.dl = 0.5 * d;
  } else if (c.mxs >= 2) {
    c.el = c.ern(c.mxs);
    c.dl = 0.5 * (c.ern(c.mxs) - c.ern(c.mxs - 1));
  }

  // Estimated first and second levels and the band type.
  eexlvl(ia, iz, c.e1, c.e2, c.pb);
  if (ia % 2 != 0) {
    c.cls = 1;
    c.offset = 1;
    c.db = c.e2;
    c.e2 = c.e1 < 5e-16 ? c.e1 : std::max(c.e1, c.e2);
  } else if (iz % 2 == 0) {
    c.cls = 2;
    c.offset = 0;
    c.db = c.e2;
    c.e2 = std::abs(0.5 * c.e2 - c.e1) < 5e-16 ? c.e1 : std::max(c.e1, c.e2);
  } else {
    c.cls = 1;
    c.offset = 0;
    c.db = c.e1;
    c.e2 = std::max(c.e1, c.e2);
  }
  for (double* v : {&c.e1, &c.e2, &c.db, &c.pb})
    if (std::abs(*v - c.estar) < 1e-6) *v = c.estar;
  // Rigid rotor.
  const double a13 = (ia <= 400) ? evapix.a21o3(ia) : std::cbrt(static_cast<double>(ia));
  const double rr = 1.12 * a13;
  const double moment = 0.24 * c.m0 * rr * rr;
  c.eps = 0.019468982922832404 / moment;
  c.emin = std::max(2.0 * c.eps, c.db);
  // Multipole strengths.
  double cm1, ce2;
  if (ia <= 20) {
    cm1 = 30.6;
    ce2 = 2366.6666666666665;
  } else if (ia <= 44) {
    cm1 = 137.7;
    ce2 = 35500.0;
  } else if (ia <= 90) {
    cm1 = 183.6;
    ce2 = 56800.0;
  } else if (ia <= 150) {
    cm1 = 153.0;
    ce2 = 230750.0;
  } else {
    cm1 = 153.0;
    ce2 = 568000.0;
  }
  const double a23 = a13 * a13;
  c.fm1 = cm1 / a23;
  c.fe2 = ce2 * a23;
  const int lvmode[2] = {evaflg.ilvmod, 0};

  enum class Step { Head, Discrete, Continuum, Low, Band, Finish };
  Step next;
  bool first_on_level = on_level;
  if (on_level)
    next = Step::Discrete;
  else if (c.estar <= 1.1 * c.e2 && c.lev >= 3)
    next = Step::Low;
  else if (c.estar <= c.emin || ia <= 4)
    next = c.lev >= 3 ? Step::Low : Step::Head;
  else
    next = Step::Head;

  bool final_step = false, to_first = false;
  int jj2 = 0, nband = 0; // band: twice the spin and the steps left
  double delta = 0;
  // After a photon of the discrete or continuum step.
  auto after_photon = [&]() {
    if (c.estar > c.emin || (c.lev >= 1 && c.nfin >= 1)) return Step::Head;
    if (g.np >= dimpar::mxp) genstk_overflow();
    return Step::Low;
  };
  // The band's choice (b) of the next excitation when no level is in reach.
  auto band_choice = [&](double e0, double enew) {
    c.lev = -1;
    if (to_first) {
      final_step = true;
      return c.e1;
    }
    if (enew >= 1.1 * c.e2) {
      c.nfin = -1;
      final_step = false;
      return enew;
    }
    if (enew < 0.5 * c.e1 || e0 <= 0.5000000000000006 * (c.e1 + c.e2)) {
      final_step = true;
      return 0.0;
    }
    if (enew < 0.5 * (c.e1 + c.e2) || e0 < 1.1 * c.e2) {
      final_step = true;
      return c.e1;
    }
    const double xi = flrndm();
    if (c.cls != 2 && xi < 0.5)
      final_step = true;
    else if (c.e1 >= 0.999999999999999 * c.e2)
      final_step = true;
    else
      to_first = true;
    return c.e2;
  };

  for (int nstep = 0; next != Step::Finish; ++nstep) {
    if (nstep > kMaxSteps) flabrt("EVDEEX", "CASCADE DOES NOT END");
    switch (next) {
    case Step::Head: next = (c.lev >= 1 && c.nfin >= 1) ? Step::Discrete : Step::Continuum; break;
    case Step::Discrete: {
      const double xi = flrndm();
      const double s = c.brgm(c.nfin);
      double u;
      if (s > 0.999997 || first_on_level) {
        u = xi * s;
      } else if (xi < s) {
        u = xi;
      } else if (c.estar <= 1.000000000000001 * c.eg && s > 1e-30) {
        u = xi * s;
      } else {
        next = Step::Continuum;
        break;
      }
      first_on_level = false;
      int k = 1;
      while (k < c.nfin && !(c.brgm(k) > u)) ++k;
      c.lev = c.ifin(k);
      const double enew = (c.lev >= 1 && c.lev <= c.nrn) ? c.ern(c.lev) : std::max(c.efin(k), 0.0);
      c.fetch(c.lev);
      c.emit(enew);
      next = after_photon();
      break;
    }
    case Step::Continuum: {
      if (c.estar <= 1.1 * c.pb || c.estar <= 1.000000000000001 * c.e1) {
        next = Step::Low;
        break;
      }
      double aogumx = 0, aogumn = 0;
      const double ulev = c.estar - c.pb;
      const double a = geta(ulev * 1000.0, iz, ia - iz, lvmode, 0, aogumx, aogumn);
      if (!(a > 0.0)) {
        next = Step::Low;
        break;
      }
      const double t = std::sqrt(ulev * 0.001 / a);
      const double x = c.estar / t;
      const double ex = std::exp(-x);
      const double i3 = 6.0 - (((x + 3.0) * x + 6.0) * x + 6.0) * ex;
      const double b1 = (1.0 + c.fm1) * i3;
      const double x4 = x * x * x * x;
      const double b2 = (20.0 * i3 - (x4 * x + 5.0 * x4) * ex) * t * t * c.fe2;
      const bool dipole = flrndm() < b1 / (b1 + b2);
      const int n = dipole ? 3 : 5;
      double m0env = dipole ? 1.3442508459323266 : 21.056084372142085;
      if (n > x) m0env = std::pow(x, n) * ex;
      double y = 0.0;
      for (int it = 0;; ++it) {
        if (it > kMaxSteps) flabrt("EVDEEX", "PHOTON ENERGY NOT ACCEPTED");
        y = x * flrndm();
        if (flrndm() * m0env < std::pow(y, n) * std::exp(-y)) break;
      }
      double enew = c.estar - y * t;
      if (enew < c.el + c.dl) {
        enew = c.place(c.estar, enew);
      } else if (enew <= 1.1 * c.e2) {
        if (enew < 0.5 * c.e1 || c.estar < 0.5 * (c.e1 + c.e2))
          enew = 0.0;
        else if (enew < 0.5 * (c.e1 + c.e2) || c.estar < 1.1 * c.e2)
          enew = c.e1;
        else
          enew = c.e2;
        c.lev = -1;
        c.nfin = -1;
      } else {
        c.lev = -1;
        c.nfin = -1;
      }
      c.emit(enew);
      next = after_photon();
      break;
    }
    case Step::Low: {
      if (c.estar <= 5e-16) {
        next = Step::Finish;
        break;
      }
      if (final_step || c.estar <= (2.0 * c.offset + 6.0) * c.eps ||
          c.estar <= 0.5000000000000006 * (c.e1 + c.e2)) {
        c.lev = -1;
        c.emit(0.0);
        next = Step::Finish;
        break;
      }
      const double j = std::sqrt(c.estar / c.eps + 0.25 + 0.75 * c.offset) - 0.5;
      const int fj = static_cast<int>(std::floor(j));
      double head;
      if (c.cls == 2) {
        const int i = 2 * (fj / 2);
        jj2 = 2 * i;
        head = 0.0;
      } else if (c.offset == 1) {
        jj2 = 2 * fj + 1;
        head = (fj % 2 != 0) ? 3.75 * c.eps : 0.75 * c.eps;
      } else {
        jj2 = 2 * fj;
        head = (fj % 2 != 0) ? 2.0 * c.eps : 0.0;
      }
      delta = head + c.estar - 0.25 * c.eps * jj2 * (jj2 + 2.0);
      if (jj2 <= 3) {
        next = Step::Finish;
        break;
      }
      nband = (jj2 - 4) / 4 + 1;
      next = Step::Band;
      break;
    }
    case Step::Band: {
      const double e0 = c.estar;
      double enew;
      if (to_first) {
        enew = band_choice(e0, 0.0);
      } else {
        enew = c.estar - std::min(c.estar, (2.0 * jj2 - 2.0) * c.eps + delta);
        enew = std::max(enew, 0.0);
        delta = 0.0;
        if (enew < c.el + c.dl) {
          enew = c.place(e0, enew);
          to_first = final_step = false;
        } else {
          enew = band_choice(e0, enew);
        }
      }
      c.emit(enew);
      if (c.lev >= 2) {
        next = Step::Head;
      } else if (c.lev == 1) {
        next = Step::Finish;
      } else if (final_step) {
        next = Step::Low;
      } else if (to_first) {
        next = Step::Band;
      } else {
        jj2 -= 4;
        next = --nband > 0 ? Step::Band : Step::Finish;
      }
      break;
    }
    case Step::Finish: break;
    }
  }

  c.echck -= r.ekres;
  if (std::abs(c.echck) > 1e-7 * echck0) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write(unit, "(A,A,1P,E15.7,I8)", " **** No energy conservation in Evdeex", " ****",
                c.echck, r.ideexg);
  }
  g.tvcms = 0.0;
  if (g.np > dimpar::mxp) genstk_overflow();
  g.tvrecl = r.ekres;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
}

} // namespace voran
