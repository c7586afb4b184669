// Kinematic helpers shared by the point-wise neutron events.
#include "lowneutron/pointwise_kinematics.hpp"

#include <algorithm>
#include <cmath>

#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/cmblnc.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/lwnpwx.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran::pwk {

void disc_azimuth(double& cphi, double& sphi) {
  // Acceptance pi/4 per trial: a thousand failures do not happen with a working generator.
  for (int tries = 0; tries < 1000; ++tries) {
    const double r1 = 2 * flrndm() - 1;
    const double r2 = 2 * flrndm() - 1;
    const double r = r1 * r1 + r2 * r2;
    if (r <= 1 && r > 0) {
      cphi = (r1 * r1 - r2 * r2) / r;
      sphi = 2 * r1 * r2 / r;
      return;
    }
  }
  flabrt("DISC_AZIMUTH", "NO POINT IN THE UNIT DISC IN 1000 DRAWS");
}

double maxwell_x(double xmin, double xmax, const char* routine) {
  const auto cdf = [](double x) { return 1 - (1 + x) * std::exp(-x); };
  const auto dens = [](double x) { return x * std::exp(-x); };
  if (cdf(xmax) - cdf(xmin) >= 0.05) {
    for (int tries = 0; tries < 1000; ++tries) {
      const double x = -std::log((1 - flrndm()) * (1 - flrndm()));
      if (x >= xmin && x <= xmax) return x;
    }
  } else {
    const double bound = dens(std::clamp(1.0, xmin, xmax));
    for (int tries = 0; tries < 1000; ++tries) {
      const double x = xmin + flrndm() * (xmax - xmin);
      if (flrndm() * bound <= dens(x)) return x;
    }
  }
  flabrt(routine, "MAXWELLIAN ENERGY NOT FOUND IN THE GROUP IN 1000 DRAWS");
}

void genstk_full(const char* who, const char* during) {
  rt::write_l(iounit::lunout, who, during);
  rt::stop({}, rt::kExitError);
}

void genstk_set(int* igsec, int k, int kpart, double tki, double plr, double cx, double cy,
                double cz, double wei, int igs) {
  genstk.set(k, kpart, tki, plr, cx, cy, cz, wei);
  igsec[k] = igs;
}

int genstk_append(int* igsec, int kpart, double tki, double plr, double cx, double cy, double cz,
                  double wei, int igs) {
  const int k = ++genstk.np;
  genstk_set(igsec, k, kpart, tki, plr, cx, cy, cz, wei, igs);
  return k;
}

// Target of set kpwxs and the totals of the projectile (mass amp) on it at rest; the residual
// (ia + da, iz + dz) takes the whole system. Returns the residual's nuclide column (-1: none).
int set_up_target(int kpwxs, double ek, double p, double u, double v, double w, double amp, int da,
                  int dz) {
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  g.np = g.np0 = 0;
  fheavy.npheav = 0;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = 0;
  const int code = lwnpwx.iazpwx(kpwxs);
  const int ia = (code % 10000) / 10, iz = code / 10000;
  int izz0 = 0;
  r.ibtar = ia;
  r.ichtar = iz;
  r.amntar = ia * pwk::amuc12 + exmsaz(ia, iz, true, izz0) / 1000;
  r.ammtar = amnama(r.amntar, ia, iz);
  c.ettot = amp + r.amntar + ek;
  c.pttot = p;
  c.pxttot = p * u;
  c.pyttot = p * v;
  c.pzttot = p * w;
  c.umoini = std::sqrt((c.ettot - c.pttot) * (c.ettot + c.pttot));
  r.ibres = ia + da;
  r.icres = iz + dz;
  if (da == 0 && dz == 0) {
    r.amnres = r.amntar;
    r.ammres = r.ammtar;
    izz0 = 1;
  } else {
    r.amnres = r.ibres * pwk::amuc12 + exmsaz(r.ibres, r.icres, true, izz0) / 1000;
    r.ammres = amnama(r.amnres, r.ibres, r.icres);
  }
  residual_takes_totals();
  r.ptres2 = c.pttot * c.pttot;
  r.ekres = c.ettot - r.amnres;
  return izz0;
}

void residual_gone() {
  Resnuc& r = resnuc;
  r.ibres = r.icres = 0;
  r.ekres = 0;
  r.pxres = r.pyres = r.pzres = 0;
  r.ptres = r.ptres2 = 0;
}

void residual_takes_totals() {
  Resnuc& r = resnuc;
  const Cmblnc& c = cmblnc;
  r.eres = c.ettot;
  r.ptres = c.pttot;
  r.pxres = c.pxttot;
  r.pyres = c.pyttot;
  r.pzres = c.pzttot;
}

double residual_mass() {
  const Resnuc& r = resnuc;
  return std::sqrt(std::max(0.0, (r.eres - r.ptres) * (r.eres + r.ptres)));
}

} // namespace voran::pwk
