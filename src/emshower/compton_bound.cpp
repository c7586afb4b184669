// Compton scattering on bound electrons with Doppler broadening, polarisation and the
// relaxation of the vacancy.
#include "emshower/compton_bound.hpp"

#include <algorithm>
#include <cmath>

#include "emshower/atomic_deexcitation.hpp"
#include "emshower/compton_free.hpp"
#include "emshower/compton_profiles.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/lorentz.hpp"
#include "numerics/random.hpp"
#include "records/cmdpcm.hpp"
#include "records/eleinp.hpp"
#include "records/fluoxr.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr double kAlpha = 0.00729735307917286; // fine-structure constant
constexpr double kSqrtPi2 = 1.2533141373155001;
constexpr int kMaxTries = 1000000; // bound of every rejection loop

struct Vec {
  double x, y, z;
};
Vec operator*(double a, Vec v) { return {a * v.x, a * v.y, a * v.z}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Brings a nearly unit vector back to length 1.
Vec touch_up(Vec v) {
  const double t = dot(v, v) - 1;
  return std::abs(t) > 2e-15 ? (1 - 0.5 * t + 0.375 * t * t) * v : v;
}

void too_many(const char* routine) { flabrt(routine, "REJECTION LOOP WITHOUT END"); }

// A point (x, y) uniform in the unit disc; cos and sin of twice its azimuth.
void azimuth(double& cphi, double& sphi, const char* routine) {
  for (int n = 0; n < kMaxTries; ++n) {
    const double x = 2 * flrndm() - 1, y = 2 * flrndm() - 1;
    const double r2 = x * x + y * y;
    if (r2 <= 1 && r2 > 0) {
      cphi = (x * x - y * y) / r2;
      sphi = 2 * x * y / r2;
      return;
    }
  }
  too_many(routine);
}

// Direction at polar angle (ct, st) and azimuth (cphi, sphi) about w.
Vec rotate(Vec w, double ct, double st, double cphi, double sphi) {
  const double s2 = w.x * w.x + w.y * w.y;
  if (s2 < 2.5e-31) return {cphi * st, sphi * st, w.z * ct};
  const double s0 = std::sqrt(s2), cp0 = w.x / s0, sp0 = w.y / s0;
  return {cp0 * cphi * st * w.z - sp0 * sphi * st + cp0 * ct * s0,
          sp0 * cphi * st * w.z + cp0 * sphi * st + sp0 * ct * s0, w.z * ct - cphi * st * s0};
}

// Copies the bookkeeping columns of stack entry from onto entry to.
void copy_columns(int from, int to) {
  Wydstk& s = wydstk;
  s.xwyd(to) = s.xwyd(from);
  s.ywyd(to) = s.ywyd(from);
  s.zwyd(to) = s.zwyd(from);
  s.wtwyd(to) = s.wtwyd(from);
  s.dnear(to) = s.dnear(from);
  s.agwyd(to) = s.agwyd(from);
  s.rdlyem(to) = s.rdlyem(from);
  s.irwyd(to) = s.irwyd(from);
  s.irlatt(to) = s.irlatt(from);
  s.llowyd(to) = s.llowyd(from);
  s.lrdwyd(to) = s.lrdwyd(from);
}

void set_entry(int j, int ich, double et, double pm, Vec d) {
  Wydstk& s = wydstk;
  s.ichwyd(j) = ich;
  s.etwyd(j) = et;
  s.pmwyd(j) = pm;
  s.cmpwyd(j) = 0;
  s.uwyd(j) = d.x;
  s.vwyd(j) = d.y;
  s.wwyd(j) = d.z;
}

Vec momentum(int j) {
  const Wydstk& s = wydstk;
  return s.pmwyd(j) * Vec{s.uwyd(j), s.vwyd(j), s.wwyd(j)};
}

} // namespace

void compdp(int lfluor, double flpcut, double flecut, bool& lrejec, int mmat) {
  Wydstk& s = wydstk;
  Resnuc& r = resnuc;
  const double m = wydswt.amewyd;
  const int np = s.npwyd;
  r.ichbln = 1;
  lrejec = false;
  const double e0 = s.etwyd(np), k0 = e0 / m;
  const Vec win{s.uwyd(np), s.vwyd(np), s.wwyd(np)};
  const double kin[4] = {k0 * win.x, k0 * win.y, k0 * win.z, k0};

  // Element, weighted by its electrons per molecule.
  int ie = wydcmp.ic0wyd(mmat) + 1;
  const int ncmp = wydcmp.iclwyd(mmat);
  if (ncmp >= 2) {
    const int i0 = wydcmp.ic0wyd(mmat);
    double zlast = 0;
    for (int j = 1; j <= ncmp; ++j) zlast += wydcmp.pzwyd(i0 + j) * wydcmp.zetwyd(i0 + j);
    const double csi8 = flrndm() * zlast;
    double zc = 0;
    int jsel = 0;
    for (int j = 1; j <= ncmp && jsel == 0; ++j) {
      zc += wydcmp.pzwyd(i0 + j) * wydcmp.zetwyd(i0 + j);
      if (csi8 <= zc) jsel = j;
    }
    if (jsel == 0) {
      for (const int unit : {iounit::lunout, iounit::lunerr})
        rt::write_l(unit, " *** Compton: Zcomff, Csi8", zlast, csi8);
      jsel = ncmp;
    }
    ie = i0 + jsel;
  }
  const int iz = rt::nint(wydcmp.zetwyd(ie));
  slctti(wydcmp.mwydmt(ie));

  // Shell and the bound electron's momentum; the photon in the electron's rest frame.
  double q[3], ushell, tkin;
  int isash = 0;
  cmpdop(iz, false, nullptr, false, nullptr, q, ushell, tkin, isash);
  ushell *= m;
  tkin *= m;
  const double eq = std::sqrt(1 + q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  const double qsys[4] = {q[0], q[1], q[2], eq};    // the electron in the laboratory
  const double qinv[4] = {-q[0], -q[1], -q[2], eq}; // the laboratory seen from the electron
  double krest[4];
  lrnitr(qinv, kin, krest);
  const double k = krest[3];
  const Vec omega = touch_up((1 / k) * Vec{krest[0], krest[1], krest[2]});
  const double e = k * m;

  const bool polarised = std::abs(s.upol(np)) <= 1.000000000000001;
  Vec eps{0, 0, 0};
  double pnorm = 0;
  if (polarised) {
    const double pin[4] = {s.upol(np), s.vpol(np), s.wpol(np), 0};
    double prest[4];
    lrnitr(qinv, pin, prest);
    const double g = prest[3] / krest[3];
    const Vec p{prest[0] - g * krest[0], prest[1] - g * krest[1], prest[2] - g * krest[2]};
    pnorm = std::sqrt(dot(p, p));
    eps = touch_up((1 / pnorm) * p);
    const double we = dot(omega, eps);
    if (std::abs(we) > 2e-15) {
      eps = eps - we * omega;
      eps = (1 / std::sqrt(dot(eps, eps))) * eps;
    }
  }

  double x, ct;
  klein_nishina(k, x, ct, "COMPDP");
  const double st = std::sqrt(std::max(0.0, (1 - ct) * (1 + ct)));
  const double ep = k / x * m;
  const double ee = e - ep + m;
  if (ee <= m) flabrt("COMPDP", "ESEHOL < 0");
  double pe = std::sqrt((ee + m) * (ee - m));

  Vec nph, nel, epsout{0, 0, 0};
  if (!polarised) {
    double cphi, sphi;
    azimuth(cphi, sphi, "COMPDP");
    nph = rotate(omega, ct, st, cphi, sphi);
    double cte, ste;
    if (pe > 0) {
      cte = (ee + ep) * (1 - ep / e) / pe;
      ste = -std::sqrt(std::max(0.0, 1 - cte * cte));
    } else {
      cte = 0;
      ste = -1;
      if (pe < 0) {
        for (const int unit : {iounit::lunout, iounit::lunerr})
          rt::write_l(unit, " ***Compton: Pesehl", pe);
      }
      pe = 0;
    }
    nel = rotate(omega, cte, ste, cphi, sphi);
  } else {
    const Vec eta = cross(omega, eps);
    const double c = ct, s2 = st * st;
    const double kappa = e / ep + ep / e - 2;
    const double sperp = kappa, spar = kappa + 2 + 2 * c * c;
    const double t = flrndm() * (sperp + spar);
    double cphi = 1, sphi = 0, rho;
    if (t < spar) {
      const double f = s2 / (0.5 * kappa + 2 * c * c + s2);
      rho = t / spar;
      if (rho < f) {
        // Azimuth about the polarisation following sin^2(phi).
        rho /= f;
        for (int n = 0;; ++n) {
          if (n >= kMaxTries) too_many("COMPDP");
          azimuth(cphi, sphi, "COMPDP");
          const double g = sphi * sphi; // 4 x^2 y^2 / (x^2 + y^2)^2 of the disc point
          if (rho < g) {
            rho /= g;
            break;
          }
          rho = (rho - g) / (1 - g);
        }
      } else {
        rho = (rho - f) / (1 - f);
        azimuth(cphi, sphi, "COMPDP");
      }
      nph = st * cphi * eps + st * sphi * eta + c * omega;
      const double a = st * cphi, d = std::sqrt((1 - a) * (1 + a));
      epsout = (rho < 0.5 ? -1.0 : 1.0) / d * (eps - a * nph);
    } else {
      rho = (t - spar) / sperp;
      azimuth(cphi, sphi, "COMPDP");
      nph = st * cphi * eps + st * sphi * eta + c * omega;
      const double b = st * sphi, d = std::sqrt(b * b + c * c);
      epsout = (rho < 0.5 ? -1.0 : 1.0) / d * (c * eta - b * omega);
    }
    nph = touch_up(nph);
    epsout = touch_up(epsout);
    const double ne = dot(nph, epsout);
    if (std::abs(ne) > 2e-15) epsout = touch_up(epsout - ne * nph);
    const Vec pel = e * omega - ep * nph;
    nel = (1 / std::sqrt(dot(pel, pel))) * pel;
  }

  // Back to the laboratory.
  const double kph[4] = {ep * nph.x, ep * nph.y, ep * nph.z, ep};
  const double pel4[4] = {pe * nel.x, pe * nel.y, pe * nel.z, ee};
  double kout[4], pout[4];
  lrnitr(qsys, kph, kout);
  lrnitr(qsys, pel4, pout);
  const double ef = pout[3] - ushell - tkin;
  const double epp = kout[3];
  if (ef <= m) {
    s.npwyd = np;
    r.ichbln = 0;
    lrejec = true;
    return;
  }
  const double pf = std::sqrt((ef - m) * (ef + m));
  if (epp > e0) {
    rt::write_l(iounit::lunerr, " ESG > Eprim ", epp, e0);
    flabrt("COMPDP", "ESG > EPRIM");
  }
  const double pmod = std::sqrt(pout[0] * pout[0] + pout[1] * pout[1] + pout[2] * pout[2]);
  const Vec del = touch_up((1 / pmod) * Vec{pout[0], pout[1], pout[2]});
  const Vec dph = touch_up((1 / epp) * Vec{kout[0], kout[1], kout[2]});

  // The vacancy: X-rays and Auger electrons above the two products, or a local deposit.
  int nx = 0, na = 0;
  wydtrn.edep = 0;
  if (lfluor != 0) {
    const int room = dimpar::mestck - 1 - np;
    double* energ = room > 0 ? &s.etwyd(np + 2) : s.etwyd.data();
    fldeex(iz, isash, flpcut, flecut, energ, wydtrn.edep, nx, na, std::max(room, 0));
    r.ichbln += na;
  } else {
    wydtrn.edep = ushell;
  }

  // Stacking: the less energetic of the photon and the electron goes on top.
  ++s.llowyd(np);
  s.cmpwyd(np) = 0;
  if (np > dimpar::mestck - 1) {
    rt::write_l(iounit::lunout, " WYD stack too small! Stop in Compton ");
    flabrt("COMPDP", "SHOWER STACK WYDSTK FULL");
  }
  const double pu = s.upol(np), pv = s.vpol(np), pw = s.wpol(np);
  s.npwyd = np + 1;
  copy_columns(np, np + 1);
  const int jel = epp >= ef - m ? np + 1 : np;
  const int jph = jel == np + 1 ? np : np + 1;
  set_entry(jel, -1, ef, pf, del);
  s.upol(jel) = -2;
  s.vpol(jel) = s.wpol(jel) = 0;
  set_entry(jph, 0, epp, epp, dph);
  if (!polarised) {
    s.upol(jph) = pu;
    s.vpol(jph) = pv;
    s.wpol(jph) = pw;
  } else {
    const double p4[4] = {pnorm * epsout.x, pnorm * epsout.y, pnorm * epsout.z, 0};
    double plab[4];
    lrnitr(qsys, p4, plab);
    const double g = plab[3] / kout[3];
    Vec pl = touch_up(Vec{plab[0] - g * kout[0], plab[1] - g * kout[1], plab[2] - g * kout[2]});
    const double dp = dot(dph, pl);
    if (std::abs(dp) > 2e-15) pl = touch_up(pl - dp * dph);
    s.upol(jph) = pl.x;
    s.vpol(jph) = pl.y;
    s.wpol(jph) = pl.z;
  }

  // Recoil of the atom, then the de-excitation products with isotropic directions.
  Vec rec = e0 * win - momentum(np) - momentum(np + 1);
  const int np0 = s.npwyd;
  for (int n = 1; n <= nx + na; ++n) {
    const int j = ++s.npwyd;
    const bool xray = n <= nx;
    const double pm = xray ? s.etwyd(j) : std::sqrt((s.etwyd(j) - m) * (s.etwyd(j) + m));
    copy_columns(np0, j);
    double cphi, sphi;
    azimuth(cphi, sphi, "COMPDP");
    const double cth = 1 - 2 * flrndm();
    const double sth = std::sqrt((1 - cth) * (1 + cth));
    set_entry(j, xray ? 0 : -1, s.etwyd(j), pm, {cphi * sth, sphi * sth, cth});
    s.upol(j) = -2;
    s.vpol(j) = s.wpol(j) = 0;
    rec = rec - momentum(j);
  }
  r.pxres = rec.x;
  r.pyres = rec.y;
  r.pzres = rec.z;
  if (nx + na > 0) {
    r.ptres = std::sqrt(dot(rec, rec));
    r.icres = r.ichtar;
    r.ibres = r.ibtar;
    r.amnres = r.amntar;
    r.ammres = r.ammtar;
    const double xm = r.amntar * wydswt.gv2wyd;
    if (r.ptres < 0.001 * xm) {
      const double h = 0.5 * (r.ptres / xm) * (r.ptres / xm);
      r.ekres = xm * h * (1 - 0.5 * h);
    } else {
      r.ekres = std::sqrt(xm * xm + r.ptres * r.ptres) - xm;
    }
  }
}

void slctti(int mmat) {
  Resnuc& r = resnuc;
  r.ichtar = rt::nint(qvzmat.ztar(mmat));
  if (qvzmat.mssnum(mmat) < 1) {
    const int iz = r.ichtar;
    double rnd = flrndm();
    int isel = 0;
    for (int i = isotop.isondx(1, iz); i <= isotop.isondx(2, iz) && isel == 0; ++i) {
      if (rnd < isotop.abuiso(i)) {
        isel = i;
      } else {
        rnd -= isotop.abuiso(i);
      }
    }
    if (isel == 0) flabrt("SLLCTI", "1000 CONTINUE");
    r.ibtar = isotop.isomnm(isel);
  } else {
    r.ibtar = qvzmat.mssnum(mmat);
  }
  int izz0 = 0;
  r.amntar = r.ibtar * 0.9312389069362119 + exmsaz(r.ibtar, r.ichtar, true, izz0) / 1000;
  r.ammtar = amnama(r.amntar, r.ibtar, r.ichtar);
}

void cmpdop(int iz, bool lwgtsh, Fwgtsh fwgtsh, bool lmdfct, Fmdfct fmdfct, double* pel,
            double& enshll, double& ekhole, int& isash) {
  const Cmdpcm& c = cmdpcm;
  const Fluoxr& f = fluoxr;
  const double m = wydswt.amewyd;
  if (!c.lcmdpr || !c.lcmfla) cmpdin(true, 11);
  const int knshll = f.nflndx(1, iz) - f.nflndx(1, iz - 1);
  auto binding = [&](int s) {
    const double z = f.ziedge(f.ielshl(s, iz) + f.nflndx(3, iz - 1));
    return f.ehydro * z * z / m;
  };
  int ssel = 0;
  if (!lwgtsh) {
    const double xi = flrndm() * iz;
    double sum = 0;
    for (int s = 1; s <= 32 && ssel == 0; ++s) {
      sum += f.zelshl(s, iz);
      if (xi < sum) ssel = s;
    }
    if (ssel == 0) flabrt("CMPDOP", "400 CONTINUE");
  } else {
    double cum[33] = {0};
    double zel = 0;
    int last = 0;
    for (int s = 1; s <= 32; ++s) {
      cum[s] = cum[s - 1];
      if (f.zelshl(s, iz) < 5e-16) continue;
      cum[s] += fwgtsh(iz, s, f.zelshl(s, iz), binding(s));
      zel += f.zelshl(s, iz);
      last = s;
      if (std::abs(zel - iz) <= 2e-15 * iz) break;
    }
    const double target = flrndm() * cum[last];
    for (int s = 1; s <= last && ssel == 0; ++s)
      if (cum[s] > target) ssel = s;
    if (ssel == 0) flabrt("CMPDOP", "400 CONTINUE");
  }
  isash = f.ielshl(ssel, iz);
  if (isash > knshll) flabrt("CMPDOP", "ISASH>KNSHLL");
  enshll = binding(ssel);
  const int j = c.ksh2nu(ssel, iz);
  double p = 0;
  for (int n = 0;; ++n) {
    if (n >= kMaxTries) too_many("CMPDOP");
    p = oepsmp(iz, j, true) * kAlpha;
    double tx, ty, tz;
    raco(tx, ty, tz);
    pel[0] = p * tx;
    pel[1] = p * ty;
    pel[2] = p * tz;
    if (!lmdfct || flrndm() < fmdfct(iz, isash, enshll, pel)) break;
  }
  ekhole = p < 5e-4 ? 0.5 * p * p * (1 - 0.25 * p * p) : std::sqrt(p * p + 1) - 1;
}

double oepsmp(int iz, int ishell, bool lpdist) {
  const Cmdpcm& cm = cmdpcm;
  double c[10], a[4], g[3];
  for (int i = 1; i <= 9; ++i) c[i] = cm.cstfit(i, ishell, iz);
  for (int i = 1; i <= 3; ++i) a[i] = cm.dpfnct(i, ishell, iz);
  for (int i = 1; i <= 2; ++i) g[i] = cm.dpnegi(i, ishell, iz);
  // Term weights; Gaussian terms with a negative part of their momentum density are sampled from
  // their positive part and corrected by rejection.
  double w[4] = {0, c[1], c[4], c[7]};
  bool listed[4] = {false, false, false, false};
  bool correct = false;
  const double cen[4] = {0, 0, c[5], c[8]}, sig[4] = {0, 0, c[6], c[9]};
  double z0[4] = {0, 0, 0, 0};
  for (int i = 2; i <= 3; ++i)
    if (sig[i] > 0) z0[i] = -cen[i] / sig[i];
  if (lpdist && (g[1] < -5e-16 || g[2] < -5e-16)) {
    w[2] = c[4] - g[1];
    w[3] = c[7] - g[2];
    const double sum = w[1] + w[2] + w[3];
    for (int i = 1; i <= 3; ++i) w[i] /= sum;
    listed[2] = g[1] < -5e-16;
    listed[3] = g[2] < -5e-16;
    correct = true;
  }
  const double pmax = 10.7 * iz;
  double kk = flrndm();
  auto term_value = [&](int i, double p) {
    if (i == 1) {
      const double y = p / c[3], t = y - c[2] / c[3];
      if (t > 700) return 0.0;
      const double e = std::exp(t);
      return 2e-15 * e > 1 ? a[1] * y / e : a[1] * y * e / ((1 + e) * (1 + e));
    }
    if (sig[i] == 0) return a[i] * (p / cen[i]) * std::exp(-p / cen[i]);
    const double z = p / sig[i] + z0[i];
    return a[i] * z * (z - z0[i]) * std::exp(-0.5 * z * z);
  };
  for (int trial = 0;; ++trial) {
    if (trial >= kMaxTries) too_many("OEPSMP");
    int it;
    double rho;
    if (kk < w[1]) {
      it = 1;
      rho = kk / w[1];
    } else if (kk < w[1] + w[2]) {
      it = 2;
      rho = (kk - w[1]) / w[2];
    } else {
      it = 3;
      rho = (kk - w[1] - w[2]) / w[3];
    }
    if (!lpdist) flabrt("OEPSMP", "LPDIST=FALSE");
    double p = 0;
    if (it == 1) {
      // Fermi term in y = p/c3: y e^(y-y0)/(1 + e^(y-y0))^2 under the majorant y/4 up to Y and
      // y e^-(y-y0) beyond.
      const double y0 = c[2] / c[3];
      double yy = y0 + std::log(4.0), aa, bb;
      if (yy > 0) {
        aa = yy * yy / 8;
        bb = (1 + yy) / 4;
      } else {
        yy = 0;
        aa = 0;
        bb = std::exp(y0);
      }
      double y = 0;
      for (int n = 0;; ++n) {
        if (n >= kMaxTries) too_many("OEPSMP");
        const double u = rho * (aa + bb);
        double f;
        if (u < aa) {
          y = yy * std::sqrt(u / aa);
          const double e = std::exp(y - y0);
          f = 4 * e / ((1 + e) * (1 + e));
        } else {
          const double v = (u - aa) / bb;
          if (v * (1 + yy) < 1) {
            y = yy - std::log((1 - v * (1 + yy)) * (1 - flrndm()));
          } else {
            y = yy - std::log(1 - (v * (1 + yy) - 1) / yy);
          }
          if (y - y0 > 69.07755278982137) {
            f = 1;
          } else {
            const double e = std::exp(y - y0);
            f = 1 < 2e-15 * e ? 1.0 : (e / (1 + e)) * (e / (1 + e));
          }
        }
        const double r = flrndm();
        if (r < f) break;
        rho = (r - f) / (1 - f);
      }
      p = c[3] * y;
    } else {
      const double cc = cen[it], sg = sig[it];
      if (sg == 0) {
        p = -cc * std::log((1 - flrndm()) * (1 - rho));
      } else if (cc / sg > 0) {
        const double y = cc / sg, pp = y + kSqrtPi2;
        double z;
        if (rho < kSqrtPi2 / pp) {
          double gauss;
          const double gn = flnrrn(gauss);
          z = std::sqrt(gn * gn - 2 * std::log(1 - rho * pp / kSqrtPi2));
        } else {
          z = std::sqrt(-2 * std::log(1 - (rho - kSqrtPi2 / pp) * pp / y));
        }
        p = sg * z + cc;
      } else {
        const double y = cc / sg, pp = kSqrtPi2 - y;
        double sv = 0;
        for (int n = 0;; ++n) {
          if (n >= kMaxTries) too_many("OEPSMP");
          if (rho < kSqrtPi2 / pp) {
            double gauss;
            const double gn = flnrrn(gauss);
            sv = std::sqrt(gn * gn - 2 * std::log(1 - rho * pp / kSqrtPi2));
          } else {
            sv = std::sqrt(-2 * std::log(1 - (rho - kSqrtPi2 / pp) * pp / (-y)));
          }
          const double f = std::exp(sv * y);
          const double r = flrndm();
          if (r < f) break;
          rho = (r - f) / (1 - f);
        }
        p = sg * sv;
      }
    }
    if (correct) {
      // True density over the approximating one where a negative part is hit.
      double tt = 0, dd = 0;
      bool hit = false, done[4] = {false, false, false, false};
      for (int i = 2; i <= 3; ++i) {
        if (!listed[i]) continue;
        const double v = term_value(i, p);
        done[i] = true;
        tt += v;
        if (p / sig[i] + z0[i] < 0) {
          hit = true;
        } else {
          dd += v;
        }
      }
      if (hit) {
        for (int i = 1; i <= 3; ++i) {
          if (done[i] || a[i] <= 5e-16) continue;
          const double v = term_value(i, p);
          tt += v;
          dd += v;
        }
        double f = dd > 0 ? tt / dd : 0.0;
        if (!(f >= 0)) f = 0;
        const double r = flrndm();
        if (r >= f) {
          kk = (r - f) / (1 - f);
          continue;
        }
      }
    }
    if (p > pmax) {
      rt::write_l(iounit::lunout, " Oepsmp: sampling gave unphysical tail: Z=", iz,
                  " shell=", ishell, " Function=", it);
      rt::write_l(iounit::lunout, " Oepsmp: p_sampled/(alpha x elmass)=", p,
                  " p_max/(alpha x elmass)=", pmax);
      rt::write_l(iounit::lunerr, " Oepsmp-> sampling gave unphysical tail: Z=", iz,
                  " shell=", ishell, " Function=", it);
      rt::write_l(iounit::lunerr, " Oepsmp: p_sampled/(alpha x elmass)=", p,
                  " p_max/(alpha x elmass)=", pmax);
      kk = flrndm();
      continue;
    }
    if (p < 0) flabrt("OEPSMP", "OEPSMP<0");
    return p;
  }
}

} // namespace voran
