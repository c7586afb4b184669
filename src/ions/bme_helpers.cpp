// Helpers of the master-equation reaction mechanisms: the energy balance of two or three
// fragments, the most probable momentum loss and the momentum widths of a fragment, break-up and
// fusion probabilities, the mean emission angle of a slope, and the overlap of the two nuclear
// spheres with the nucleons of each Fermi density profile inside it.
#include "ions/bme.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/quadrature.hpp"
#include "records/bme.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include <cmath>
#include <numbers>

namespace voran {

namespace {
constexpr double pi = std::numbers::pi;
double totpar_last = 0; // the total parameter of the previous feloss call
double dist_b = 0;      // distance of the density centre from the integration centre
} // namespace

double enecon(double& x) {
  const Excsha& s = excsha;
  auto en = [](double m, double p2) { return std::sqrt(m * m + p2); };
  const double e1 = s.eesha1, e2 = s.eesha2;
  switch (s.iicase) {
  case 1: {
    const double epl = en((1 - e2) * (1 - e1) * x + s.fmfirs, s.p2firs);
    const double etl = en((1 - e1) * e2 * x + s.fmseco, s.p2seco);
    const double ems = en(e1 * x + s.fmthir, s.p2thir);
    return s.etotcm - epl - etl - ems;
  }
  case 2: {
    const double ereopf = en((1 - e1) * x + s.fmfirs, s.p2firs);
    const double emsocn = en(e1 * x + s.fmseco, s.p2firs);
    return s.etotcm - ereopf - emsocn;
  }
  case 3: {
    const double epf = en((1 - e1) * x + s.fmfirs, s.p2firs);
    const double esn = en(s.fmseco, s.p2seco);
    const double eun = en(e1 * x + s.fmthir, s.p2thir);
    return s.etotcm - epf - esn - eun;
  }
  default: flabrt("BME/ENECON", "IICASE value not supported");
  }
}

double feloss(double ap, double af, double e, double /*thetpl*/, int imech) {
  double totpar = totpar_last;
  if (imech == 0) {
    totpar = std::lround(ap) == 4 ? 6.2e-4 * e * std::exp(1 - e / 140) + 0.913
                                  : 8.2e-4 * e * std::exp(1 - e / 150) + 0.875;
  } else if (imech == 1) {
    totpar = 0.00705 * e * std::exp(1 - 1.12 * e / 150) + 0.0525;
  } else if (imech == 2) {
    totpar = 0.0049 * e * std::exp(1 - e / 150) + 0.25;
  }
  totpar_last = totpar;
  const double par1 = 0.0053 * e + 0.082;
  const double par2 = totpar - par1;
  const double xf = af / ap;
  return xf * par2 * std::exp(1 - xf) + par1;
}

double fsigma(double ap, double af, double at, double e, int itest) {
  double sigma0;
  switch (itest) {
  case -2:
    sigma0 = 100 * std::exp(-e / 26) + 47.4;
    if (std::lround(ap) == 4) sigma0 *= 6 * std::sqrt(at) - 16.75;
    break;
  case 2: sigma0 = 4.64 + std::exp(-0.5 * e); break;
  case -1: sigma0 = 330 * std::exp(-e / 20) + 23; break;
  case 1: sigma0 = 60 * std::exp(-e / 20) + 42; break;
  default: flabrt("BME/FSIGMA", "option not supported");
  }
  const double w = (ap - af) * af / (ap - 1);
  return std::sqrt(w > 0 ? w : 0.0) * sigma0 * 0.001;
}

void ontpro(double a, double& bupro) {
  bupro = a < 6 ? 100.0
                : std::exp(-(a - 12) * (a - 12) / 20) + 0.1 * std::exp(-(a - 20) * (a - 20) / 9800);
}

void oninfu(double e, double /*a*/, double& fifpro) {
  const double r = e / 40;
  fifpro = std::exp(-0.5 * r * r * r * r);
}

void msinfu(double e, double a1, double a2, double& fifpr1, double& fifpr2) {
  fifpr2 = std::exp(-0.04 * e);
  fifpr1 = fifpr2 * a1 / (a1 + a2);
}

double pangcm(double& x) {
  return pi / (std::exp(pi * x) + 1) - mecman.themea + 2 * x / (x * x + 1);
}

double fnctnx(double& x) {
  const Denove& d = denove;
  const double y = d.yyyyyy;
  const double r2 = y * y + dist_b * dist_b - 2 * dist_b * y * x;
  const double r = std::sqrt(r2 > 0 ? r2 : 0.0);
  const double arg = (r - d.hdrhdr) / d.adiffu;
  return arg > 700 ? 0.0 : 1 / (std::exp(arg) + 1);
}

double fnctny(double& y) {
  Denove& d = denove;
  d.yyyyyy = y;
  if (y <= 0) return 0.0;
  double xa = d.lilcon ? -1.0 : d.bbibbi / y;
  if (xa < -1) xa = -1;
  if (xa >= 1) return 0.0;
  return y * y * flgau2(fnctnx, xa, 1, 1e-4, 3, 0);
}

double fncton(double& z) {
  const Denove& d = denove;
  const double arg = (z - d.hdrhdr) / d.adiffu;
  return arg > 700 ? 0.0 : (z - d.bbibbi) * z / (std::exp(arg) + 1);
}

void midsou() {
  Denove& d = denove;
  const Outmer& o = outmer;
  const double rp = d.gerpro, rt = d.gertar, b = d.bimpar;
  if (d.hdrpro >= d.gerpro)
    rt::write_l(iounit::lunerr, " You are taking into account a projectile",
                " sphere having radius smaller than the half density radius");
  if (d.hdrtar >= d.gertar)
    rt::write_l(iounit::lunerr, " You are taking into account a target sphere",
                " having radius smaller than the half density radius");
  if (b >= rp + rt) {
    if (o.lprbme) rt::write_l(o.lunbme, " no overlapping!");
    d.daproj = d.datarg = -1;
    return;
  }
  const double adif1 = d.sstpro / 4.4, adif2 = d.ssttar / 4.4;
  d.ibigge = 0;
  const double b2 = (b * b + rt * rt - rp * rp) / (2 * b);
  const double b1 = b - b2;
  // Integrates with the density of one nucleus (half-density radius, diffuseness), centred at
  // distance b from the integration centre.
  auto with = [&](double hdr, double adif) {
    d.hdrhdr = hdr;
    d.adiffu = adif;
    dist_b = b;
  };
  const double twopi = 2 * pi;
  if (b < std::max(b1, b2)) {
    double rbig, dbig, hbig, rhobig, abig, rsm, dsm, hsm, rhosm, asm_;
    if (b2 >= b1) {
      d.ibigge = 2;
      rbig = rt, dbig = b2, hbig = d.hdrtar, rhobig = d.rho0tg, abig = adif2;
      rsm = rp, dsm = b1, hsm = d.hdrpro, rhosm = d.rho0pr, asm_ = adif1;
    } else {
      if (o.lprbme) rt::write_l(o.lunbme, " MIDSOU: b1 > b2 ?!");
      d.ibigge = 1;
      rbig = rp, dbig = b1, hbig = d.hdrpro, rhobig = d.rho0pr, abig = adif1;
      rsm = rt, dsm = b2, hsm = d.hdrtar, rhosm = d.rho0tg, asm_ = adif2;
    }
    double nbig, nsmall;
    if (b <= rbig - rsm) {
      with(hbig, abig);
      d.lilcon = true;
      const double i0 = flgaus(fnctny, 0, rsm, 1e-4, 3, 0);
      nbig = i0 * twopi * rhobig;
      nsmall = 1000;
    } else {
      with(hbig, abig);
      d.lilcon = true;
      const double i1 = flgaus(fnctny, 0, -dsm, 1e-4, 3, 0);
      d.lilcon = false;
      d.bbibbi = dsm;
      const double i2 = flgaus(fnctny, -dsm, rsm, 1e-4, 3, 0);
      d.bbibbi = dbig;
      const double i3 = flgaus(fncton, dbig, rbig, 1e-4, 3, 0);
      nbig = (i1 + i2 + i3) * twopi * rhobig;
      with(hsm, asm_);
      d.bbibbi = dbig;
      d.lilcon = false;
      const double i4 = flgaus(fnctny, dbig, rbig, 1e-4, 3, 0);
      d.bbibbi = -dsm;
      const double i5 = flgaus(fncton, -dsm, rsm, 1e-4, 3, 0);
      nsmall = 1000 + (i4 - i5) * twopi * rhosm;
    }
    if (d.ibigge == 2) {
      d.datarg = nbig;
      d.daproj = nsmall;
    } else {
      d.daproj = nbig;
      d.datarg = nsmall;
    }
    return;
  }
  d.lilcon = false;
  with(d.hdrpro, adif1);
  d.bbibbi = b2;
  d.daproj = flgaus(fnctny, b2, rt, 1e-4, 3, 0) * twopi * d.rho0pr;
  with(d.hdrtar, adif2);
  d.bbibbi = b1;
  d.datarg = flgaus(fnctny, b1, rp, 1e-4, 3, 0) * twopi * d.rho0tg;
  d.bbibbi = b2;
  d.datarg += flgaus(fncton, b2, rt, 1e-4, 3, 0) * twopi * d.rho0tg;
  with(d.hdrpro, adif1);
  d.bbibbi = b1;
  d.daproj += flgaus(fncton, b1, rp, 1e-4, 3, 0) * twopi * d.rho0pr;
}

} // namespace voran
