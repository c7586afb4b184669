// Positron annihilation into two photons, in flight and at rest.
#include "emshower/annihilation.hpp"

#include <cmath>
#include <numbers>

#include "decay/direction_biasing.hpp"
#include "emshower/moller_bhabha.hpp"
#include "emshower/shower_services.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/dcdrbs.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "records/resnuc.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

constexpr long kMaxTrials = 1000000; // bound of the rejection loop
constexpr int kPositron = 4, kPhoton = 7;

// A full stack ends the run with the message naming the caller.
void check_room(int np, const char* message) {
  if (np > dimpar::mestck - 1) {
    rt::write_l(iounit::lunout, message);
    rt::stop_error(message);
  }
}

// Entry nn takes over the bookkeeping of entry np (position, weight, age, region, lattice cell,
// generation, path, decay delay and origin).
void copy_bookkeeping(int np, int nn) {
  Wydstk& w = wydstk;
  inherit_place(w, np, nn);
  w.llowyd(nn) = w.llowyd(np);
  w.cmpwyd(nn) = w.cmpwyd(np);
}

// Polar angle of the photons in the centre-of-mass system, cos in [0, 1] about the positron's
// direction (the second photon covers the other half), for the centre-of-mass velocity beta of
// the positron and electron: drawn from 1/(1 - beta^2 cos^2) and corrected by rejection to the
// two-photon annihilation cross section
//   (1 + 2 beta^2 sin^2 - beta^4 - beta^4 sin^4) / (1 - beta^2 cos^2)^2,
// the refused number reused. athb = atanh(beta), given precisely near beta = 1 by the caller.
void annihilation_angle(double beta, double athb, double& costhe, double& sinthe) {
  const double betasq = beta * beta;
  const double fmax = 2.0 * betasq / (betasq + 1.0) + 1.0;
  double xi = flrndm();
  double freje = 0.0;
  for (long n = 0; n < kMaxTrials; ++n) {
    const double r = (xi - freje) / (1.0 - freje);
    // The inverse of the integral of 1/(1 - beta^2 c^2): tanh(r atanh(beta)) / beta, which
    // tends to r (uniform) as beta goes to 0.
    costhe = beta > 1e-8 ? std::tanh(r * athb) / beta : r;
    if (costhe > 1.0) costhe = 1.0;
    sinthe = std::sqrt((1.0 - costhe) * (1.0 + costhe));
    const double cb = costhe * beta;
    freje =
        (betasq * costhe * costhe + 1.0 +
         2.0 * betasq * sinthe * sinthe * (1.0 - beta) * (1.0 + beta) / ((1.0 - cb) * (1.0 + cb))) /
        fmax;
    xi = flrndm();
    if (xi < freje) return;
  }
  flabrt("ANNFLG", "PHOTON ANGLE NOT SAMPLED");
}

} // namespace

void annflg(int /*mmat*/) {
  Wydstk& w = wydstk;
  const int np = w.npwyd;
  const double m = wydswt.amewyd;
  const double etot = w.etwyd(np) + m;
  const double ptot = w.pmwyd(np);
  const double umo = std::sqrt((etot - ptot) * (etot + ptot));
  const double gamcms = etot / umo;
  const double etacms = ptot / umo;
  const double dx = w.uwyd(np), dy = w.vwyd(np), dz = w.wwyd(np);
  const double etax = etacms * dx, etay = etacms * dy, etaz = etacms * dz;
  const double betaps = etacms / gamcms;
  const double ecms = 0.5 * umo;
  // atanh(beta) = ln((E + p) / M), free of the cancellation in 1 - beta near beta = 1.
  const double athb = betaps < 0.5 ? std::atanh(betaps) : std::log((etot + ptot) / umo);
  double costhe, sinthe;
  annihilation_angle(betaps, athb, costhe, sinthe);
  double cosphi, sinphi;
  unit_disc_azimuth(cosphi, sinphi, "ANNFLG");
  double px = dx, py = dy, pz = dz;
  turn_direction(costhe, sinthe, cosphi, sinphi, px, py, pz);
  px *= ecms;
  py *= ecms;
  pz *= ecms;

  // Boost to the laboratory.
  const double etapcm = etax * px + etay * py + etaz * pz;
  const double k1 = gamcms * ecms + etapcm;
  const double k2 = gamcms * ecms - etapcm;
  const double f1 = etapcm / (1.0 + gamcms) + ecms;
  const double f2 = -etapcm / (1.0 + gamcms) + ecms;
  const double q1x = etax * f1 + px, q1y = etay * f1 + py, q1z = etaz * f1 + pz;
  const double q2x = etax * f2 - px, q2y = etay * f2 - py, q2z = etaz * f2 - pz;
  const double l1 = std::sqrt(q1x * q1x + q1y * q1y + q1z * q1z);
  const double l2 = std::sqrt(q2x * q2x + q2y * q2y + q2z * q2z);

  // The photon of energy e along (qx, qy, qz) / l in stack slot j, its polarisation not set.
  const auto photon = [&](int j, double e, double qx, double qy, double qz, double l) {
    w.etwyd(j) = w.pmwyd(j) = e;
    w.uwyd(j) = qx / l;
    w.vwyd(j) = qy / l;
    w.wwyd(j) = qz / l;
    w.ichwyd(j) = 0;
    w.upol(j) = -2;
    w.vpol(j) = w.wpol(j) = 0;
  };
  photon(np, k1, q1x, q1y, q1z, l1);
  ++w.llowyd(np);
  w.cmpwyd(np) = 0;
  check_room(np, " WYD stack too small! Stop in Annflg");
  const int nn = np + 1;
  w.npwyd = nn;
  copy_bookkeeping(np, nn);
  photon(nn, k2, q2x, q2y, q2z, l2);

  resnuc.ichbln = 1;
  resnuc.pxres = resnuc.pyres = resnuc.pzres = 0;
}

void annrst() {
  Wydstk& w = wydstk;
  const int np = w.npwyd;
  const double m = wydswt.amewyd;
  w.ichwyd(np) = 0;
  w.etwyd(np) = w.pmwyd(np) = m;

  // The photon axis: the preferred direction of the biasing, else the z axis turned the way the
  // positron went.
  double ax = 0, ay = 0, az = w.wwyd(np) >= 0.0 ? 1.0 : -1.0;
  double costhe, sinthe;
  bool biased = false;
  if (dcdrbs.ldcdrb(kPositron)) {
    stdcdb(kPositron, kPhoton, kPhoton, 0, 0.0, 0.0, 0.0, 1.0, true);
    const Dcdrbs& d = dcdrbs;
    ax = d.cph0dc * d.sth0dc;
    ay = d.sph0dc * d.sth0dc;
    az = d.cth0dc;
    biased = d.ldcdbc;
  }
  if (biased) {
    // 1 - cos(theta) exponential of scale a on [0, 1]; the weight makes the pair of photon
    // directions isotropic on average (either photon may be the one near the axis).
    const double a = dcdrbs.aldcdc;
    const double exphlp = std::exp(-1.0 / a);
    const double exmone = 1.0 - exphlp;
    const double xi = flrndm();
    const double omnrnd = 1.0 - xi + xi * exphlp;
    const double y = xi * exmone;
    const double omc =
        y < 1e-5 ? a * y * (1.0 + y * (0.5 + y * (1.0 / 3.0 + 0.25 * y))) : -a * std::log(omnrnd);
    costhe = 1.0 - omc;
    sinthe = std::sqrt((2.0 - omc) * omc);
    w.wtwyd(np) *= exmone * a / omnrnd;
  } else {
    costhe = 2.0 * flrndm() - 1.0;
    sinthe = std::sqrt((1.0 - costhe) * (1.0 + costhe));
  }
  ++w.llowyd(np);
  w.upol(np) = -2;
  w.vpol(np) = w.wpol(np) = 0;
  w.cmpwyd(np) = 0;
  double cosphi, sinphi;
  unit_disc_azimuth(cosphi, sinphi, "ANNRST");
  turn_direction(costhe, sinthe, cosphi, sinphi, ax, ay, az);
  w.uwyd(np) = ax;
  w.vwyd(np) = ay;
  w.wwyd(np) = az;

  check_room(np, " WYD stack too small! Stop in Electr");
  const int nn = np + 1;
  w.npwyd = nn;
  copy_bookkeeping(np, nn);
  w.ichwyd(nn) = 0;
  w.etwyd(nn) = w.pmwyd(nn) = m;
  const double d2x = -ax, d2y = -ay, d2z = -az;
  w.uwyd(nn) = d2x;
  w.vwyd(nn) = d2y;
  w.wwyd(nn) = d2z;

  // Linear polarisations: the first along q x d2 for a random vector q kept away from the
  // photon axis, the second perpendicular to it and to the axis, with a random sense.
  const double phi = 2.0 * std::numbers::pi * flrndm();
  const double c = std::cos(phi), s = std::sin(phi);
  double qx, qy, qz;
  if (std::abs(ax) > 0.5) {
    qx = 0;
    qy = c;
    qz = s;
  } else if (std::abs(ay) > 0.5) {
    qx = c;
    qy = 0;
    qz = s;
  } else {
    qx = s;
    qy = c;
    qz = 0;
  }
  double p1x = qy * d2z - qz * d2y, p1y = qz * d2x - qx * d2z, p1z = qx * d2y - qy * d2x;
  const double p1 = std::sqrt(p1x * p1x + p1y * p1y + p1z * p1z);
  p1x /= p1;
  p1y /= p1;
  p1z /= p1;
  const double sgn = 2.0 * flrndm() - 1.0 < 0.0 ? -1.0 : 1.0;
  w.upol(np) = p1x;
  w.vpol(np) = p1y;
  w.wpol(np) = p1z;
  w.upol(nn) = sgn * (p1y * d2z - p1z * d2y);
  w.vpol(nn) = sgn * (p1z * d2x - p1x * d2z);
  w.wpol(nn) = sgn * (p1x * d2y - p1y * d2x);

  resnuc.ichbln = 1;
  resnuc.pxres = resnuc.pyres = resnuc.pzres = 0;
}

} // namespace voran
