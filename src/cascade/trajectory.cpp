// Frame, Coulomb approach, shell limits and shell stepping of a particle in the cascade nucleus.
// Inside the nucleus the potential is a step function of the radius, so a particle moves on
// straight chords between shell boundaries, in the plane normal to its orbital angular momentum;
// at a boundary its radial momentum changes (refraction) or reverses (reflection) while its
// tangential momentum is kept.
#include "cascade/trajectory.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cascade/cascade_pool.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/currpt.hpp"
#include "records/ioprcm.hpp"
#include "records/iounit.hpp"
#include "records/lbrctr.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucpot.hpp"
#include "records/nucpwi.hpp"
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/pntflg.hpp"
#include "records/potart.hpp"
#include "runtime/io.hpp"

namespace voran {
using iounit::lunerr;
using iounit::lunout;

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kE2 = 1.4399651731164017e-3; // e^2, GeV fm

double angle(double a) { return std::fmod(a + kTwoPi, kTwoPi); }
double sqrt0(double x) { return x > 0 ? std::sqrt(x) : 0.0; }
} // namespace

namespace cascade {
void renormalise(const char* label, double thr, double& u, double& v, double* w) {
  const double t = u * u + v * v + (w ? *w * *w : 0.0) - 1;
  if (std::abs(t) > thr) {
    if (w)
      rt::write(lunerr, "(A,1P,4G23.15)", label, std::sqrt(t + 1), u, v, *w);
    else
      rt::write(lunerr, "(A,1P,3G23.15)", label, std::sqrt(t + 1), u, v);
  }
  if (std::abs(t) > 2e-15) {
    const double f = 1 - t / 2 + 3 * t * t / 8;
    u *= f;
    v *= f;
    if (w) *w *= f;
  }
}
} // namespace cascade

using cascade::renormalise;

// ---- Frame of the trajectory plane --------------------------------------------------------

namespace {
// Rotation with the reference z axis along (u, v, w).
void set_rotation(double u, double v, double w) {
  auto& l = lbrctr;
  l.uangmo = u;
  l.vangmo = v;
  l.wangmo = w;
  l.sinta2 = u * u + v * v;
  if (l.sinta2 < 2.5e-31) {
    l.rrlf11 = w, l.rrlf12 = 0, l.rrlf13 = 0;
    l.rrlf21 = 0, l.rrlf22 = 1, l.rrlf23 = 0;
    l.rrlf31 = 0, l.rrlf32 = 0, l.rrlf33 = w;
    return;
  }
  l.sintha = std::sqrt(l.sinta2);
  l.sinpha = v / l.sintha;
  l.cospha = u / l.sintha;
  l.rrlf11 = l.cospha * w, l.rrlf12 = -l.sinpha, l.rrlf13 = u;
  l.rrlf21 = l.sinpha * w, l.rrlf22 = l.cospha, l.rrlf23 = v;
  l.rrlf31 = -l.sintha, l.rrlf32 = 0, l.rrlf33 = w;
}
} // namespace

namespace {
// Frame of cascade particle ikpmx from L = r x p of its stored position and momentum.
void cascade_particle_frame(int ikpmx) {
  const auto& n = parnuc;
  const double x = n.xstnuc(ikpmx), y = n.ystnuc(ikpmx), z = n.zstnuc(ikpmx);
  const double px = n.pxnucl(ikpmx), py = n.pynucl(ikpmx), pz = n.pznucl(ikpmx);
  double u = y * pz - z * py, v = z * px - x * pz, w = x * py - y * px;
  double el = std::sqrt(u * u + v * v + w * w);
  lbrctr.angmom = el;
  if (el < 2e-15) {
    rt::write(lunerr, "(A,1P,3G15.7)", " *** Rcfset: Angmom, Rstnuc, Pnucl", el, n.rstnuc(ikpmx),
              n.pnucl(ikpmx));
    if (el < 1e-30) {
      // Radial motion: a random direction normal to the position (to the momentum at the
      // centre).
      double ax = x, ay = y, az = z;
      double an = std::sqrt(ax * ax + ay * ay + az * az);
      if (an < 1e-30) ax = px, ay = py, az = pz, an = std::sqrt(ax * ax + ay * ay + az * az);
      for (int guard = 0;; ++guard) {
        if (guard > 1000) flabrt("RCFSET", "NO DIRECTION AFTER 1000 TRIALS");
        raco(u, v, w);
        if (an > 1e-30) {
          const double d = (u * ax + v * ay + w * az) / (an * an);
          u -= d * ax, v -= d * ay, w -= d * az;
        }
        el = std::sqrt(u * u + v * v + w * w);
        if (el > 1e-6) break;
      }
    } else {
      u *= 1e10, v *= 1e10, w *= 1e10;
      el = std::sqrt(u * u + v * v + w * w);
    }
  }
  set_rotation(u / el, v / el, w / el);
}

// The state of the particle at the end of its step, into parnuc entry ikpmx.
void store_particle_state(int ikpmx) {
  auto& n = parnuc;
  const auto& l = lbrctr;
  const auto& x = nucsfx;
  n.pnucl(ikpmx) = l.pgiven;
  n.rstnuc(ikpmx) = l.rgiven;
  n.xstnuc(ikpmx) = x.xcursf, n.ystnuc(ikpmx) = x.ycursf, n.zstnuc(ikpmx) = x.zcursf;
  n.pxnucl(ikpmx) = l.pgiven * x.ucursf;
  n.pynucl(ikpmx) = l.pgiven * x.vcursf;
  n.pznucl(ikpmx) = l.pgiven * x.wcursf;
  n.isfnuc(ikpmx) = nucsft.isfint;
}
} // namespace

void rcfset(bool lfirst, bool /*lmmdbr*/, int ikpmx, double& bfcmax) {
  auto& l = lbrctr;
  const auto& g2 = nucge2;
  const auto& g3 = nucge3;
  if (!lfirst) {
    cascade_particle_frame(ikpmx);
    return;
  }
  // L along b x c, b the impact direction and c the projectile's.
  double u = g3.vbimpc * g2.czimpc - g3.wbimpc * g2.cyimpc;
  double v = g3.wbimpc * g2.cximpc - g3.ubimpc * g2.czimpc;
  double w = g3.ubimpc * g2.cyimpc - g3.vbimpc * g2.cximpc;
  renormalise(" Rcfset, TXYZ:", 4e-12, u, v, &w);
  set_rotation(u, v, w);

  const int kp = g3.kprin;
  const int i = currpt.iptcur;
  const double m = part.am(kp);
  const int z = part.ich(kp);
  l.epat00 = g2.ekecon + m;
  l.ppat00 = g2.pnucco;
  const double vpredg = nucpot.vprnuc + nucpot.bnddff + z * nucsft.v0ccou(i);
  l.csph00 = l.rlrf11() * g2.cximpc + l.rlrf12() * g2.cyimpc + l.rlrf13() * g2.czimpc;
  l.snph00 = l.rlrf21() * g2.cximpc + l.rlrf22() * g2.cyimpc + l.rlrf23() * g2.czimpc;
  l.phpa00 = angle(std::atan2(l.snph00, l.csph00));
  l.phia00 = angle(l.phpa00 - kPi);
  l.ppha00 = 0;
  l.ppra00 = -l.ppat00;
  const bool nucleus = std::abs(part.ibar(kp)) > 1;
  // Largest impact parameter of a hadron: the nuclear radius scaled by the momentum in the
  // well, widened by the projectile's size and half its wavelength.
  const double bhadr = nucgeo.radtot(i) * sqrt0(std::pow(l.epat00 - vpredg, 2) - m * m) / l.ppat00 +
                       g2.radpro + g3.debrlm;
  if (z == 0) {
    l.coulpt = 0;
    bfcmax = 1;
    nucpwi.bimmax = bhadr;
    return;
  }
  l.coulpt = z * kE2 * nucsft.zvpcou(i);
  const double r = nucsft.ravpot(i) + (nucleus ? nucgeo.radtot(1) : 0.0);
  const double vr = l.coulpt / r;
  bfcmax = 1 + vr * (vr - 2 * l.epat00) / (l.ppat00 * l.ppat00);
  double b1 = 0;
  if (bfcmax < 0) {
    for (int lun : {lunout, lunerr})
      rt::write(lun, "(A,I6,1P,4G15.7)", " *** Rcfset:kprin,bfcmax,epat00,ppat00,ravpot", kp,
                bfcmax, l.epat00, l.ppat00, nucsft.ravpot(i));
    bfcmax = 0;
  } else {
    bfcmax = std::sqrt(bfcmax);
    b1 = r * bfcmax;
  }
  if (nucleus) {
    nucpwi.bimmax = b1;
    return;
  }
  nucpwi.bimmax = bhadr;
  if (z > 0) {
    const double radbar = pool_double(ncsfta.isfrat(i) + nucsft.ivcomx(i) - 1);
    const double e = l.epat00 - nucsft.vcoumx(i);
    double b2 = 0;
    if (e - m > 0) {
      b2 = radbar * std::sqrt(e * e - m * m) / l.ppat00;
    } else if (e - m < -5e-16) {
      for (int lun : {lunerr, lunout})
        rt::write(lun, "(A,1P,3G15.7,0P,I6)", " ***RCFSET:EPAT00,VCOUMX,AM(KPRIN),KPRIN", l.epat00,
                  nucsft.vcoumx(i), m, kp);
    }
    nucpwi.bimmax = std::min(nucpwi.bimmax, b2 + g2.radpro + g3.debrlm);
  }
}

// ---- Coulomb approach -----------------------------------------------------------------------

void couini() {
  auto& l = lbrctr;
  auto& g2 = nucge2;
  const auto& g3 = nucge3;
  auto& x = nucsfx;
  const int kp = g3.kprin;
  const int i = currpt.iptcur;
  const double m = part.am(kp);
  l.angmom = g2.pnucco * l.biat00;
  const double rdgoal = nucsft.ravpot(i) + (nucflg.lpnprj() ? 0.0 : nucgeo.radtot(1));
  if (part.ich(kp) != 0) {
    // r^2 p_r^2 = r^2 ceq - 2 r beq + aeq along the relativistic Coulomb orbit.
    const double c = l.coulpt, el = l.angmom, e = l.epat00, p = g2.pnucco;
    double aeq = (c - el) * (c + el);
    const double beq = e * c, ceq = p * p;
    const double qeq = aeq * ceq - beq * beq;
    double xcheck = rdgoal * rdgoal * ceq - 2 * rdgoal * beq + aeq;
    double sqxchk = 0, bimcou = 0;
    if (xcheck >= 0) {
      l.rgiven = rdgoal;
      sqxchk = std::sqrt(xcheck);
    } else {
      // It turns before the goal radius: start at the turning point.
      xcheck = 0;
      bimcou = (sqrt0(-qeq) + beq) / ceq;
      l.rgiven = bimcou;
    }
    const double r = l.rgiven;
    double dphi = 0;
    if (aeq >= 0) {
      const double sqaeq = std::sqrt(aeq);
      if (sqaeq > 1e-30 * (std::abs(c) + el)) {
        // Both terms of the ratio have the sign of -C; rounding at the turning point could
        // leave it at zero.
        const double ratio = (sqaeq * sqxchk - beq * r + aeq) / ((p * sqaeq - beq) * r);
        dphi = ratio > 0 ? std::abs(el / sqaeq * std::log(ratio)) : 0.0;
      } else if (beq != 0) {
        // |C| = L: the limit of the logarithmic form.
        dphi = std::abs(el * (p * r - sqxchk) / (beq * r));
      }
    } else {
      aeq = el * el - c * c;
      const double sqaeq = std::sqrt(aeq);
      const double sqqeq = std::sqrt(-qeq);
      const double s0 = std::asin(std::clamp(beq / sqqeq, -1.0, 1.0));
      if (r > bimcou * 1.000000000000001)
        dphi = el / sqaeq * (std::asin(std::clamp((beq * r + aeq) / (sqqeq * r), -1.0, 1.0)) - s0);
      else
        dphi = el / sqaeq * (kPi / 2 - s0);
    }
    l.phigvn = angle(l.phia00 + dphi);
    l.vgiven = c / r;
    l.egiven = e - l.vgiven;
    l.pgiven = sqrt0((l.egiven - m) * (l.egiven + m));
    l.pphgvn = el / r;
    l.cosgvn = std::cos(l.phigvn);
    l.singvn = std::sin(l.phigvn);
    if (sqxchk > 0) {
      l.pprgvn = r <= 2.24e-15 ? 0.0 : -sqxchk / r;
      const double ppx = l.pprgvn * l.cosgvn - l.pphgvn * l.singvn;
      const double ppy = l.pprgvn * l.singvn + l.pphgvn * l.cosgvn;
      l.cspgvn = ppx / l.pgiven;
      l.snpgvn = ppy / l.pgiven;
      l.phpgvn = angle(std::atan2(l.snpgvn, l.cspgvn));
    } else {
      l.pprgvn = 0;
      l.phpgvn = angle(l.phigvn + kPi / 2);
      l.cspgvn = -l.singvn;
      l.snpgvn = l.cosgvn;
    }
    x.ucursf = l.rrlf11 * l.cspgvn + l.rrlf12 * l.snpgvn;
    x.vcursf = l.rrlf21 * l.cspgvn + l.rrlf22 * l.snpgvn;
    x.wcursf = l.rrlf31 * l.cspgvn + l.rrlf32 * l.snpgvn;
    renormalise(" Couini, TXYZ:", 4e-12, x.ucursf, x.vcursf, &x.wcursf);
    double px = l.rrlf11 * l.cosgvn + l.rrlf12 * l.singvn;
    double py = l.rrlf21 * l.cosgvn + l.rrlf22 * l.singvn;
    double pz = l.rrlf31 * l.cosgvn + l.rrlf32 * l.singvn;
    renormalise(" Couini2, TXYZ:", 4e-12, px, py, &pz);
    x.xcursf = r * px;
    x.ycursf = r * py;
    x.zcursf = r * pz;
  } else {
    l.pgiven = l.ppat00;
    l.egiven = l.epat00;
    l.vgiven = 0;
    l.phpgvn = l.phpa00;
    l.rgiven = std::max(rdgoal, l.biat00);
    const double r = l.rgiven;
    l.pphgvn = l.angmom / r;
    l.phigvn = angle(l.phia00 + std::asin(std::min(1.0, l.biat00 / r)));
    const double distbi = sqrt0((r - l.biat00) * (r + l.biat00));
    g2.xbimpc = l.biat00 * g3.ubimpc;
    g2.ybimpc = l.biat00 * g3.vbimpc;
    g2.zbimpc = l.biat00 * g3.wbimpc;
    x.xcursf = g2.xbimpc - distbi * g2.cximpc;
    x.ycursf = g2.ybimpc - distbi * g2.cyimpc;
    x.zcursf = g2.zbimpc - distbi * g2.czimpc;
    l.cosgvn = (l.rlrf11() * x.xcursf + l.rlrf12() * x.ycursf + l.rlrf13() * x.zcursf) / r;
    l.singvn = (l.rlrf21() * x.xcursf + l.rlrf22() * x.ycursf + l.rlrf23() * x.zcursf) / r;
    l.cspgvn = l.csph00;
    l.snpgvn = l.snph00;
    l.pprgvn = (l.cosgvn * l.csph00 + l.singvn * l.snph00) * l.pgiven;
    x.ucursf = g2.cximpc;
    x.vcursf = g2.cyimpc;
    x.wcursf = g2.czimpc;
  }
  nucsft.isfint = ncsfta.mvsfbn(i) + 1;
  nucsfx.rcursf = l.rgiven;
  x.vpcrsf = l.vgiven;
  x.ecursf = l.egiven;
  x.pcursf = l.pgiven;
  x.lingng = true;
}

void couset(int ikpmx) {
  auto& l = lbrctr;
  auto& x = nucsfx;
  const auto& n = parnuc;
  const auto& g2 = nucge2;
  const double m = part.am(nucge3.kprin);
  nucsft.isfint = n.isfnuc(ikpmx);
  l.rgiven = n.rstnuc(ikpmx);
  l.vgiven = x.vpcrsf;
  l.egiven = g2.ekecon + m - x.vpcrsf + (n.bstnuc(ikpmx) - nucge3.bndpot) * g2.wllred;
  l.pgiven = sqrt0((l.egiven - m) * (l.egiven + m));
  if (n.pnucl(ikpmx) > 0) l.angmom = l.pgiven * l.angmom / n.pnucl(ikpmx);
  const double xp = n.xstnuc(ikpmx), yp = n.ystnuc(ikpmx), zp = n.zstnuc(ikpmx);
  l.cosgvn = (l.rlrf11() * xp + l.rlrf12() * yp + l.rlrf13() * zp) / l.rgiven;
  l.singvn = (l.rlrf21() * xp + l.rlrf22() * yp + l.rlrf23() * zp) / l.rgiven;
  {
    const double t = l.cosgvn * l.cosgvn + l.singvn * l.singvn - 1;
    if (std::abs(t) > 1e-11)
      rt::write(lunerr, "(A,1P,3(G23.15))", " COUSET, TXYZ:", std::sqrt(t + 1), l.cosgvn, l.singvn);
    if (std::abs(t) > 2e-15) {
      const double f = 1 - t / 2 + 3 * t * t / 8;
      l.cosgvn *= f, l.singvn *= f;
    }
  }
  l.cspgvn = l.rlrf11() * g2.cximpc + l.rlrf12() * g2.cyimpc + l.rlrf13() * g2.czimpc;
  l.snpgvn = l.rlrf21() * g2.cximpc + l.rlrf22() * g2.cyimpc + l.rlrf23() * g2.czimpc;
  {
    const double t = l.cspgvn * l.cspgvn + l.snpgvn * l.snpgvn - 1;
    if (std::abs(t) > 1e-11)
      rt::write_l(lunerr, " COUSET, TXYZ2:", std::sqrt(t + 1), l.cspgvn, l.snpgvn);
    if (std::abs(t) > 2e-15) {
      const double f = 1 - t / 2 + 3 * t * t / 8;
      l.cspgvn *= f, l.snpgvn *= f;
    }
  }
  l.pphgvn = (l.cosgvn * l.snpgvn - l.singvn * l.cspgvn) * l.pgiven;
  l.pprgvn = (l.cosgvn * l.cspgvn + l.singvn * l.snpgvn) * l.pgiven;
  x.rcursf = l.rgiven;
  x.vpcrsf = l.vgiven;
  x.ecursf = l.egiven;
  x.pcursf = l.pgiven;
  x.lingng = l.pprgvn < 0;
}

// ---- Representative radii of the shells ---------------------------------------------------

void setrbm(const double* radsft, int n) {
  auto& r = nucpot.rdbnmd;
  for (int k = 1; k <= n; ++k) r(k) = (radsft[k - 1] + radsft[k]) / 2;
  r(0) = 0;
  // The first mid-point stays above the mirror image of the second about the first boundary.
  if (n >= 2) r(1) = std::max(r(1), 2 * radsft[1] - r(2));
  r(n + 1) = radsft[n] + (radsft[n] - radsft[n - 1]) / 2;
}

// ---- Turning limits ------------------------------------------------------------------------

namespace {
// Momentum squared of the current particle (total energy e, mass m) in shell k.
double psq(double e, double m, int k) {
  const double t = e - nucpot.vptbpr(k);
  return t * t - m * m;
}
} // namespace

double bimstr(int mrsfbn, int /*mvsfbn*/, int /*mcsfbn*/, const double* radsft,
              const double* /*vcosft*/, const double* /*vposft*/) {
  auto& l = lbrctr;
  auto& t = nucsft;
  const double m = part.am(nucge3.kprin);
  const double e = l.egiven + l.vgiven;
  potart.lbimmn = false;
  if (nucsfx.lingng) {
    const double b2 = l.angmom * l.angmom / (l.pgiven * l.pgiven);
    for (int k = t.isfint; k >= 1; --k) {
      if (psq(e, m, k) < 0) {
        t.ibsfmn = k + 1;
        nucge2.vprbim = -nucpot.vptbpr(k + 1);
        return radsft[k];
      }
      if (b2 >= radsft[k - 1] * radsft[k - 1]) {
        t.ibsfmn = k;
        nucge2.vprbim = -nucpot.vptbpr(k);
        return std::sqrt(b2);
      }
    }
    flabrt("BIMSTR", "BIMSTR-100");
  }
  nucge2.vprbim = -l.vgiven;
  for (int k = t.isfint + 1; k <= mrsfbn + 2; ++k) {
    if (psq(e, m, k) < 5e-16) {
      t.ibsfmx = k - 1;
      return radsft[k - 1];
    }
  }
  t.ibsfmx = mrsfbn + 2;
  return radsft[mrsfbn + 2];
}

namespace {

// Linearised potential between mid-points ka and ka+1: slope vs, intercept v0.  Returns false
// when the slope is not positive.
bool linearise(int ka, double& vs, double& v0) {
  const auto& p = nucpot;
  vs = (p.vptbpr(ka + 1) - p.vptbpr(ka)) / (p.rdbnmd(ka + 1) - p.rdbnmd(ka));
  v0 = p.vptbpr(ka) - p.rdbnmd(ka) * vs;
  return vs > 0;
}

// Whether the linearised potential of mid-points ka, ka+1 stops a particle of total energy e
// and critical angular momentum squared angasq, judged at the reference radius with cmp the
// factor on angasq of the centrifugal test.
bool linear_barrier(int ka, double e, double m, double vs, double v0, double cmp) {
  const auto& p = nucpot;
  const double angasq = potart.angasq;
  const double ra = p.rdbnmd(ka), rb = p.rdbnmd(ka + 1);
  double rho, eps;
  if (ra >= potart.rdvvpo) {
    rho = ra;
    eps = e - p.vptbpr(ka);
  } else {
    rho = potart.rdvvpo;
    eps = e - v0 - vs * potart.rdvvpo;
  }
  if (rho * rho * (eps * eps - m * m) <= cmp * angasq) return true;
  const double r0 = (e - v0 - m) / vs;
  if (r0 >= ra && r0 <= rb) return true;
  if (rb >= (e - v0) / vs) {
    const double ev = e - v0;
    const double rbm = (3 * ev + std::sqrt(8 * m * m + ev * ev)) / (4 * vs);
    const double tk = e - v0 - vs * rbm;
    if (rbm >= ra && rbm <= rb && rbm * rbm * (tk * tk - m * m) <= 1.000000000000001 * angasq)
      return true;
  }
  return false;
}

} // namespace

double bimcal(int /*mrsfbn*/, int /*mvsfbn*/, int mcsfbn, const double* radsft,
              const double* /*vcosft*/, const double* /*vposft*/) {
  auto& l = lbrctr;
  auto& t = nucsft;
  auto& pa = potart;
  const auto& vp = nucpot.vptbpr;
  const double m = part.am(nucge3.kprin);
  const double e = l.egiven + l.vgiven;
  double el2 = l.angmom * l.angmom;
  if (nucsfx.lingng) {
    double value = 0;
    bool lrflec = false;
    bool found = false;
    for (int k = t.isfint; k >= 1; --k) {
      const double pk2 = psq(e, m, k);
      if (pk2 <= 0) {
        // Energetically forbidden: the particle turns at the shell's outer boundary.
        t.ibsfmn = k + 1;
        value = radsft[k];
        nucge2.vprbim = -vp(k + 1);
        lrflec = false;
        found = true;
        break;
      }
      const double rt2 = el2 / pk2;
      if (rt2 >= radsft[k - 1] * radsft[k - 1]) {
        t.ibsfmn = k;
        const double rt = std::sqrt(rt2);
        if (rt > radsft[k]) {
          t.ibsfmn = k + 1;
          value = radsft[k];
          nucge2.vprbim = -vp(k + 1);
          lrflec = true;
        } else {
          value = rt;
          nucge2.vprbim = -vp(k);
          lrflec = false;
        }
        found = true;
        break;
      }
    }
    if (t.isfint < 1 || !found) flabrt("BIMCAL", "BIMCAL-100");
    // Smoothing of a turning close to a potential step: a grazing particle is let through, or
    // turned, with an angular momentum that matches the mean radial momentum over the step.
    pa.lbimmn = false;
    const int kk = t.ibsfmn;
    if (lrflec) {
      const double dv = vp(kk) - vp(kk - 1);
      const double qi2 = el2 / (radsft[kk - 1] * radsft[kk - 1]);
      const double pin2 = psq(e, m, kk);
      const double qr2 = pin2 - qi2;
      if (pin2 > 0 && qi2 > 0 && qr2 / pin2 < 0.04 && qr2 >= 0) {
        const double qi = std::sqrt(qi2), qr = std::sqrt(qr2), pin = std::sqrt(pin2);
        const double d = 2 * (e - vp(kk)) * dv + dv * dv;
        const double qa = std::sqrt(el2) / radsft[kk];
        const double qra = sqrt0((pin - qa) * (pin + qa));
        const double qm = (qa * qra / qi + qr) / 2;
        const double del = qm > 0 ? d / (2 * qm) : 0.0;
        if (qm > 0 && qra > 0 && qr > 2 * std::abs(del) && del + qr > 0.1 * qr) {
          const double pex2 = psq(e, m, kk - 1);
          if (pex2 > 0) {
            pa.lbimmn = true;
            const double w =
                qr > 4 * std::abs(del) ? 1.0 : (qr - 2 * std::abs(del)) / (2 * std::abs(del));
            const double dp = -qr * (del + qr) / qra;
            const double qe = (1 - w) * (-qr) + w * dp + qr;
            const double qh = sqrt0(pex2 - qe * qe);
            pa.anbimn(1) = qh * radsft[kk - 1];
            pa.anbimn(2) = l.angmom;
            const double r = pa.anbimn(1) / std::sqrt(pex2);
            t.ibsfmn = kk - 1;
            value = std::max(radsft[kk - 2], std::min(radsft[kk - 1], r));
          }
        }
      }
    } else {
      const double dv = vp(kk + 1) - vp(kk);
      if (std::abs(dv) > 5e-16) {
        const double qi2 = el2 / (radsft[kk] * radsft[kk]);
        const double pin2 = psq(e, m, kk + 1);
        const double qr2 = pin2 - qi2;
        if (pin2 > 0 && qr2 / pin2 < 0.04 && qr2 >= 0 && kk < t.isfint) {
          const double qr = std::sqrt(qr2), pin = std::sqrt(pin2);
          const double d = 2 * (e - vp(kk + 1)) * dv + dv * dv;
          const double den = qr + sqrt0(qr2 + d);
          const double dpl = den > 0 ? d / den : 0.0;
          const double qi = std::sqrt(qi2);
          const double qa = std::sqrt(el2) / radsft[kk + 1];
          const double qra = sqrt0((pin - qa) * (pin + qa));
          const double qm = qi > 0 ? (qa * qra / qi + qr) / 2 : 0.0;
          const double del = qm > 0 ? d / (2 * qm) : 0.0;
          const double pex2 = psq(e, m, kk);
          if (qm > 0 && qra > 0 && pex2 > 0 && std::abs(dpl) > 2 * std::abs(del)) {
            pa.lbimmn = true;
            const double w = std::abs(dpl) > 4 * std::abs(del)
                                 ? 1.0
                                 : (std::abs(dpl) - 2 * std::abs(del)) / (2 * std::abs(del));
            const double dp = (del + qr) * dpl / qra;
            const double lr = std::sqrt(el2) / radsft[kk];
            const double qo = sqrt0(pex2 - lr * lr);
            const double qe = (1 - w) * (qo - qr) + w * dp + qr;
            const double qh = sqrt0(pex2 - qe * qe);
            pa.anbimn(1) = radsft[kk] * qh;
            pa.anbimn(2) = l.angmom;
            value = pa.anbimn(1) / std::sqrt(pex2);
          }
        }
      }
    }
    return value;
  }

  // Outward motion.
  nucge2.vprbim = -l.vgiven;
  const auto& rd = nucpot.rdbnmd;
  for (int k = t.isfint + 1; k <= mcsfbn + 1; ++k) {
    const double pk2 = psq(e, m, k);
    if (el2 < radsft[k - 1] * radsft[k - 1] * pk2) {
      // It can enter shell k; is it held inside by the smooth potential?  A lepton or photon
      // feels no nuclear potential (at most the Coulomb one): nothing holds it, and a holding
      // test on its nearly flat momentum would turn it at every shell boundary beyond its
      // impact parameter, where it would bounce until trapped.
      if (!pntflg.llepph && rd(k - 1) >= pa.rdvvpo && !pa.lbrpen && !pa.lrlbar) {
        bool held = pa.angasq >= rd(k - 1) * rd(k - 1) * psq(e, m, k - 1);
        double vs, v0;
        if (!held && k - 1 != 1 && linearise(k - 2, vs, v0))
          held = linear_barrier(k - 2, e, m, vs, v0, 0.999999999999999);
        if (held) {
          pa.lrlbar = true;
          pa.ltrart = true;
          t.ibsfmx = k - 1;
          return radsft[k - 1];
        }
      }
      continue;
    }
    // The steps show a barrier: real, or an artefact of the step approximation.
    bool real = pa.lrlbar;
    if (!real) real = pa.angasq >= rd(k) * rd(k) * pk2;
    double vs = 0, v0 = 0;
    if (!real) {
      if (!linearise(k - 1, vs, v0)) flabrt("BIMCAL", "BIMCAL_VFPOTA");
      real = linear_barrier(k - 1, e, m, vs, v0, 1.0);
    }
    if (real) {
      pa.lrlbar = true;
      t.ibsfmx = k - 1;
      return radsft[k - 1];
    }
    if (pa.nsfart >= 20) flabrt("BIMCAL", "BIMCAL_NSFART>20");
    const int n = ++pa.nsfart;
    pa.lpoart = true;
    pa.isfart(1, n) = k - 1;
    pa.isfart(2, n) = k;
    pa.vpxart(n) = v0 + vs * radsft[k - 1];
    pa.epxart(n) = e - pa.vpxart(n);
    const double px2 = pa.epxart(n) * pa.epxart(n) - m * m;
    if (pa.angasq >= radsft[k - 1] * radsft[k - 1] * px2) flabrt("BIMCAL", "BIMCAL_ANGASQ");
    el2 = pa.angasq * pk2 / px2;
    pa.anmxar(n) = std::sqrt(el2);
  }
  t.ibsfmx = mcsfbn + 1;
  return 1e30;
}

// ---- Shell stepping --------------------------------------------------------------------------

namespace {
struct StepState {
  double cosold = 0, sinold = 0, rold = 0, cspold = 0, snpold = 0;
  double etold = 0, ppold = 0, vpold = 0;
  int isfold = 0;
  double angmld = 0, pprold = 0;
};
StepState ss;

// Position i of the boundary pair (ka, ka+1) in the crossing table, 0 when absent.
int find_pair(int ka) {
  const auto& pa = potart;
  for (int i = 1; i <= pa.nsfart; ++i)
    if (pa.isfart(1, i) == ka && pa.isfart(2, i) == ka + 1) return i;
  return 0;
}

// Direction in the plane from the radial and tangential momenta.
void direction_from_momenta() {
  auto& l = lbrctr;
  l.cspgvn = (l.cosgvn * l.pprgvn - l.singvn * l.pphgvn) / l.pgiven;
  l.snpgvn = (l.singvn * l.pprgvn + l.cosgvn * l.pphgvn) / l.pgiven;
}

// A step of zero length: the particle turns on the spot.
void turn_on_spot(double& dcurbn, double& sbbin, double& sdbin, bool inward_now) {
  auto& l = lbrctr;
  l.pprgvn = -l.pprgvn;
  nucsfx.lingng = inward_now;
  sbbin = sdbin = dcurbn = 0;
  direction_from_momenta();
}
} // namespace

void sbcomp(double& dcurbn, double& sbbin, double& sdbin, int mrsfbn, int /*mvsfbn*/,
            int /*mcsfbn*/, int /*nsfrht*/, double sigmp0, double sigmn0, double sigdc0,
            const double* radsft, const double* /*rhosft*/, const double* /*rhisft*/,
            const double* /*vcosft*/, const double* /*vposft*/, bool lstrtr) {
  auto& l = lbrctr;
  auto& t = nucsft;
  auto& pa = potart;
  auto& x = nucsfx;
  const auto& vp = nucpot.vptbpr;
  const double m = part.am(nucge3.kprin);
  ss.angmld = l.angmom;
  ss.pprold = l.pprgvn;
  double vnew = 0, enew = 0, ppnwsq = 0, prnwsq = 0;
  // Energy, momentum and radial momentum squared in shell k at a crossing radius rc; c2 is the
  // squared cosine between momentum and radius vector for the straight mode.
  auto cross = [&](int k, double rc, double c2) {
    vnew = vp(k);
    enew = l.egiven + l.vgiven - vnew;
    ppnwsq = (enew - m) * (enew + m);
    if (lstrtr) {
      prnwsq = ppnwsq * c2;
      l.pphgvn = sqrt0(ppnwsq) * l.pphgvn / l.pgiven;
      l.angmom = rc * l.pphgvn;
    } else {
      prnwsq = ppnwsq - l.pphgvn * l.pphgvn;
    }
  };
  auto accept = [&](bool inward) {
    const double pr = sqrt0(prnwsq);
    l.pprgvn = inward ? -pr : pr;
    l.pgiven = std::sqrt(ppnwsq);
    l.vgiven = vnew;
    l.egiven = enew;
  };
  const int s = t.isfint;
  double rnew = 0;
  int isfnew = 0;
  bool inward_branch = x.lingng;
  if (x.lingng) {
    if (l.rgiven - radsft[s - 1] <= 2e-15 * l.rgiven) {
      if (s <= t.ibsfmn) {
        ss.isfold = s;
        ss.etold = l.egiven, ss.ppold = l.pgiven, ss.vpold = l.vgiven;
        turn_on_spot(dcurbn, sbbin, sdbin, false);
        return;
      }
      t.isfint = s - 1;
      if (s - 1 == t.ibsfmn && pa.lbimmn) {
        l.angmom = pa.anbimn(1);
        if (ss.angmld != 0) l.pphgvn *= pa.anbimn(1) / ss.angmld;
      }
      const double rr = l.pprgvn / l.pgiven;
      cross(s - 1, radsft[s - 1], rr * rr);
      if (prnwsq < 0 && !lstrtr) {
        const int ia = pa.lpoart ? find_pair(s - 2) : 0;
        if (ia > 0) {
          l.angmom = pa.anmxar(ia);
          l.pphgvn = pa.anmxar(ia) / radsft[s - 1];
          prnwsq = ppnwsq - l.pphgvn * l.pphgvn;
          if (prnwsq <= 0) flabrt("SBCOMP", "SBCOMP:LPOART_1000");
        } else {
          t.isfint = s;
          turn_on_spot(dcurbn, sbbin, sdbin, false);
          return;
        }
      }
      accept(true);
      direction_from_momenta();
    }
    const int sc = t.isfint;
    const double rathlp = l.pprgvn / l.pgiven;
    const double b = rathlp * l.rgiven;
    isfnew = sc - 1;
    rnew = radsft[sc - 1];
    const double drrsq = (l.rgiven - rnew) * (l.rgiven + rnew);
    const double deltsq = b * b - drrsq;
    if (deltsq > 0) {
      dcurbn = -b - std::sqrt(deltsq);
      if (sc == t.ibsfmn) {
        x.lingng = false;
        isfnew = sc;
      }
    } else {
      rnew = radsft[sc];
      isfnew = sc + 1;
      if (std::abs(rnew - l.rgiven) < 5e-16) {
        dcurbn = -2 * l.rgiven * rathlp;
        l.pprgvn = -l.pprgvn;
      } else {
        dcurbn = sqrt0(b * b - (l.rgiven - rnew) * (l.rgiven + rnew)) - b;
      }
      x.lingng = false;
    }
  } else {
    if (radsft[s] - l.rgiven <= 2e-15 * l.rgiven) {
      if (pa.ltrart && s == t.ibsfmx) {
        ss.isfold = s;
        ss.etold = l.egiven, ss.ppold = l.pgiven, ss.vpold = l.vgiven;
        turn_on_spot(dcurbn, sbbin, sdbin, true);
        return;
      }
      t.isfint = s + 1;
      const double rr = l.pprgvn / l.pgiven;
      cross(s + 1, radsft[s], rr * rr);
      if (prnwsq < 0 && !lstrtr) {
        const int ia = pa.lpoart ? find_pair(s) : 0;
        if (ia > 0) {
          l.angmom = pa.anmxar(ia);
          l.pphgvn = pa.anmxar(ia) / radsft[s];
          prnwsq = ppnwsq - l.pphgvn * l.pphgvn;
          if (prnwsq <= 0) flabrt("SBCOMP", "SBCOMP:LPOART_3000");
        } else {
          t.isfint = s;
          turn_on_spot(dcurbn, sbbin, sdbin, true);
          return;
        }
      }
      accept(false);
      direction_from_momenta();
    }
    const int sc = t.isfint;
    const double rathlp = l.pprgvn / l.pgiven;
    const double b = rathlp * l.rgiven;
    isfnew = sc + 1;
    rnew = radsft[sc];
    const double arg = b * b - (l.rgiven - rnew) * (l.rgiven + rnew);
    if (arg > 0) {
      dcurbn = std::sqrt(arg) - b;
    } else {
      // Only through rounding: turned towards the inner boundary.
      rnew = radsft[sc - 1];
      isfnew = sc - 1;
      if (std::abs(rnew - l.rgiven) < 5e-16) {
        dcurbn = 2 * l.rgiven * rathlp;
        l.pprgvn = -l.pprgvn;
      } else {
        dcurbn = sqrt0(b * b - (l.rgiven - rnew) * (l.rgiven + rnew)) - b;
      }
      x.lingng = true;
    }
  }

  // End point of the chord.
  double cosnew, sinnew;
  if (std::abs(rnew) > 5e-16) {
    cosnew = (l.rgiven * l.cosgvn + dcurbn * l.cspgvn) / rnew;
    sinnew = (l.rgiven * l.singvn + dcurbn * l.snpgvn) / rnew;
    renormalise(inward_branch ? " Sbcomp1, TXYZ:" : " Sbcomp3, TXYZ:", 1e-12, cosnew, sinnew,
                nullptr);
  } else {
    const double xx = l.rgiven * l.cosgvn + dcurbn * l.cspgvn;
    const double yy = l.rgiven * l.singvn + dcurbn * l.snpgvn;
    rnew = std::sqrt(xx * xx + yy * yy);
    if (rnew < 1e-30) {
      cosnew = 1, sinnew = 0;
    } else {
      cosnew = xx / rnew, sinnew = yy / rnew;
      renormalise(inward_branch ? " Sbcomp1, TXYZ:" : " Sbcomp3, TXYZ:", 1e-12, cosnew, sinnew,
                  nullptr);
    }
  }
  // Angular momentum is conserved along the chord.
  l.pphgvn = rnew > 1e-30 ? l.rgiven * l.pphgvn / rnew : 0.0;
  if (pa.lbimmn) {
    const double old = l.angmom;
    bool set = false;
    if (inward_branch && isfnew == t.ibsfmn) {
      l.angmom = pa.anbimn(1);
      set = true;
    } else if (t.isfint == t.ibsfmn && t.ibsfmn < isfnew) {
      l.angmom = pa.anbimn(2);
      set = true;
    }
    // Scaled by the new angular momentum over the one it replaces.
    if (set && old != 0) l.pphgvn *= l.angmom / old;
  }
  ss.isfold = t.isfint;
  t.isfint = isfnew;
  ss.etold = l.egiven, ss.vpold = l.vgiven, ss.ppold = l.pgiven;
  {
    const double rt = l.pphgvn / l.pgiven;
    cross(isfnew, rnew, 1 - rt * rt);
  }
  const bool lrfart = pa.ltrart && ss.isfold == t.ibsfmx && !x.lingng;
  if (!lrfart && prnwsq >= 0) {
    accept(x.lingng);
  } else if (ss.isfold == t.ibsfmx || !pa.lpoart || lrfart) {
    // Reflection at the boundary: energy, momentum and potential stay those of the old shell.
    enew = l.egiven;
    prnwsq = (l.pgiven - l.pphgvn) * (l.pgiven + l.pphgvn);
    x.lingng = !x.lingng;
    t.isfint = ss.isfold;
    if (!inward_branch) {
      t.ibsfmx = ss.isfold;
      vnew = l.vgiven;
      if (prnwsq < 0) {
        for (int lun : {lunout, lunerr})
          rt::write(lun, "(2A,1P,3G24.15,/,0P,2I10,1P,2G24.15)",
                    " *** Sbcomp:", " prnwsq,pgiven,pphgvn,isfint,isfold,rgiven,rnew", prnwsq,
                    l.pgiven, l.pphgvn, t.isfint, ss.isfold, l.rgiven, rnew);
      }
    }
    const double pr = sqrt0(prnwsq);
    l.pprgvn = x.lingng ? -pr : pr;
  } else {
    const int ia = pa.nsfart >= 1 ? find_pair(isfnew - 1) : 0;
    if (ia == 0) flabrt("SBCOMP", inward_branch ? "SBCOMP_1500" : "SBCOMP_3550");
    ss.angmld = l.angmom;
    l.angmom = pa.anmxar(ia);
    l.pphgvn = pa.anmxar(ia) / rnew;
    prnwsq = ppnwsq - l.pphgvn * l.pphgvn;
    if (prnwsq <= 0) flabrt("SBCOMP", inward_branch ? "SBCOMP:LPOART_2000" : "SBCOMP:LPOART_4000");
    accept(x.lingng);
  }

  // Completion: the start of the step is kept for rscomp, the end becomes current.
  ss.cosold = l.cosgvn, ss.sinold = l.singvn, ss.cspold = l.cspgvn, ss.snpold = l.snpgvn;
  ss.rold = l.rgiven;
  l.cosgvn = cosnew, l.singvn = sinnew, l.rgiven = rnew;
  direction_from_momenta();
  renormalise(" Sbcomp2, TXYZ:", 1e-12, l.cspgvn, l.snpgvn, nullptr);
  nucge3.isfcol = ss.isfold;
  if (ss.isfold <= mrsfbn) {
    sbbin = (nucpot.rhoeff(ss.isfold, 1) * sigmp0 + nucpot.rhoeff(ss.isfold, 2) * sigmn0 + sigdc0) *
            dcurbn;
  } else {
    sbbin = sigdc0 * dcurbn;
  }
  sdbin = sigdc0 * dcurbn;
  x.vpcrsf = ss.vpold, x.ecursf = ss.etold, x.pcursf = ss.ppold;
}

void rscomp(double sbbin, double dcurbn) {
  auto& g2 = nucge2;
  auto& x = nucsfx;
  const auto& l = lbrctr;
  if (g2.sbused < 0) flabrt("RSCOMP", "RSCOMP:SBUSED<0");
  if (g2.sbused > sbbin) flabrt("RSCOMP", "RSCOMP:SBUSED>SBBIN");
  const double dtoint = g2.sbused * dcurbn / sbbin;
  const double xp = ss.rold * ss.cosold + dtoint * ss.cspold;
  const double yp = ss.rold * ss.sinold + dtoint * ss.snpold;
  g2.rimptr = std::sqrt(xp * xp + yp * yp);
  nucge3.isfcol = ss.isfold;
  x.ucursf = l.rrlf11 * ss.cspold + l.rrlf12 * ss.snpold;
  x.vcursf = l.rrlf21 * ss.cspold + l.rrlf22 * ss.snpold;
  x.wcursf = l.rrlf31 * ss.cspold + l.rrlf32 * ss.snpold;
  renormalise(" Rscomp1, TXYZ:", 1e-12, x.ucursf, x.vcursf, &x.wcursf);
  g2.ximptr = x.xcursf = l.rrlf11 * xp + l.rrlf12 * yp;
  g2.yimptr = x.ycursf = l.rrlf21 * xp + l.rrlf22 * yp;
  g2.zimptr = x.zcursf = l.rrlf31 * xp + l.rrlf32 * yp;
  x.rcursf = g2.rimptr;
  x.vpcrsf = ss.vpold, x.ecursf = ss.etold, x.pcursf = ss.ppold;
}

void fscomp(int ikpmx, bool lfinal) {
  auto& x = nucsfx;
  const auto& l = lbrctr;
  const double xr = l.rgiven * l.cosgvn, yr = l.rgiven * l.singvn;
  x.xcursf = l.rrlf11 * xr + l.rrlf12 * yr;
  x.ycursf = l.rrlf21 * xr + l.rrlf22 * yr;
  x.zcursf = l.rrlf31 * xr + l.rrlf32 * yr;
  x.ucursf = l.rrlf11 * l.cspgvn + l.rrlf12 * l.snpgvn;
  x.vcursf = l.rrlf21 * l.cspgvn + l.rrlf22 * l.snpgvn;
  x.wcursf = l.rrlf31 * l.cspgvn + l.rrlf32 * l.snpgvn;
  renormalise(" Fscomp1, TXYZ:", 1e-12, x.ucursf, x.vcursf, &x.wcursf);
  if (l.rgiven > 0) {
    const double t =
        (x.xcursf * x.xcursf + x.ycursf * x.ycursf + x.zcursf * x.zcursf) / (l.rgiven * l.rgiven) -
        1;
    if (std::abs(t) > 1e-12)
      rt::write(lunerr, "(A,1P,5G23.15)", " Fscomp1, TXYZ:", std::sqrt(t + 1), x.xcursf, x.ycursf,
                x.zcursf, l.rgiven);
    if (std::abs(t) > 2e-15) {
      const double f = 1 - t / 2 + 3 * t * t / 8;
      x.xcursf *= f, x.ycursf *= f, x.zcursf *= f;
    }
  }
  x.rcursf = l.rgiven;
  x.vpcrsf = l.vgiven, x.ecursf = l.egiven, x.pcursf = l.pgiven;
  if (lfinal) store_particle_state(ikpmx);
}

// ---- Nucleus projectile ------------------------------------------------------------------

void stiopr(int /*kproj*/) {
  auto& o = ioprcm;
  const auto& l = lbrctr;
  o.prlf11 = l.rrlf11, o.prlf12 = l.rrlf12, o.prfl13 = l.rrlf13;
  o.prlf21 = l.rrlf21, o.prlf22 = l.rrlf22, o.prfl23 = l.rrlf23;
  o.prlf31 = l.rrlf31, o.prlf32 = l.rrlf32, o.prlf33 = l.rrlf33;
  o.rgivep = l.rgiven, o.cosgvp = l.cosgvn, o.singvp = l.singvn;
  o.cspgvp = l.cspgvn, o.snpgvp = l.snpgvn;
  o.egivep = l.egiven, o.pgivep = l.pgiven, o.vgivep = l.vgiven;
}

} // namespace voran
