// Elastic scattering of a point-wise neutron on a nucleus in thermal (free-gas) motion.
//
// With a cross section constant in energy the collision rate on a target of kinetic energy
// x kT is proportional to the relative speed, so the target energy has the Maxwellian density
// sqrt(x) e^-x times the relative speed averaged over directions: with alpha = m_n kT / (M E)
// (target over neutron speed = sqrt(alpha x)) this is, up to 2/sqrt(pi),
//   sqrt(x) e^-x + (alpha/3) x^1.5 e^-x                 for x < 1/alpha,
//   sqrt(alpha) x e^-x + e^-x / (3 sqrt(alpha))         for x > 1/alpha.
// The four terms have closed-form weights; each is sampled on its own. The direction of the
// target relative to the neutron then follows the relative speed, sqrt(1 - b cos), and the
// scattering is isotropic in the centre-of-mass system.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "lowneutron/pointwise_elements.hpp"
#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/pointwise_kinematics.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/special_functions.hpp"
#include "numerics/variates.hpp"
#include "records/cmblnc.hpp"
#include "records/lowneu.hpp"
#include "records/lwnpwx.hpp"
#include "records/pwxelm.hpp"
#include "records/resnuc.hpp"

namespace voran {

namespace {

constexpr double kExpCut = 138.15510557964274;     // e^-x below 1e-60
constexpr double kAlphaCut = 0.007238241365054197; // e^(-1/alpha) below 1e-60
constexpr double kRejMx1 = 0.4288819424803534;     // max of sqrt(x) e^-x, at x = 0.5
constexpr double kRejMx2 = 0.40991627894186006;    // max of x^1.5 e^-x, at x = 1.5
constexpr int kMaxDraws = 1000;

// x from the density x^pw e^-x on [0, xmax] by rejection from a uniform x, the first candidate
// from u; a rejected acceptance number, rescaled, is the next candidate.
double rejection(double u, double xmax, double pw, double bound) {
  for (int tries = 0; tries < kMaxDraws; ++tries) {
    const double x = xmax * u;
    const double ratio = std::pow(x, pw) * std::exp(-x) / bound;
    const double xi = flrndm();
    if (xi < ratio) return x;
    u = (xi - ratio) / (1 - ratio);
  }
  flabrt("NTHRSC", "TARGET ENERGY NOT ACCEPTED IN 1000 DRAWS");
}

// x from a gamma variate of order n + 1/2 restricted to x < xmax (acceptance at least 1/2).
double gamma_below(int n, double xmax) {
  for (int tries = 0; tries < kMaxDraws; ++tries) {
    const double x = flrnxe(n);
    if (x < xmax) return x;
  }
  flabrt("NTHRSC", "TARGET ENERGY NOT ACCEPTED IN 1000 DRAWS");
}

} // namespace

double fadpla(double xxx, double alpha, double& fadpa1, double& fadpa2) {
  if (xxx > kExpCut) {
    fadpa1 = 1;
    fadpa2 = 0.5 * alpha;
  } else {
    const double sx = std::sqrt(xxx);
    const double erfx = erffun(sx);
    const double g = pwk::sqpi2 * sx * std::exp(-xxx);
    fadpa1 = erfx - g;
    fadpa2 = 0.5 * alpha * (erfx - (2 * xxx / 3 + 1) * g);
  }
  return fadpa1 + fadpa2;
}

double fadplb(double /*xxx*/, double alpha, double& fadpb1, double& fadpb2) {
  if (alpha < kAlphaCut) {
    fadpb1 = fadpb2 = 0;
  } else {
    const double c = pwk::sqpi2 * std::exp(-1 / alpha) / std::sqrt(alpha);
    fadpb1 = (1 + alpha) * c;
    fadpb2 = c / 3;
  }
  return fadpb1 + fadpb2;
}

void nthrsc(double& ekneu, double& planeu, double& u, double& v, double& w, int imed, int /*imat*/,
            double tempcr, double /*sgpwel*/, double& ekthrm) {
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  const int kpwxs = pointwise_collision_set(imed);
  if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs) flabrt("NTHRSC", "KPWXS=<0 OR >NMPWXS");
  const double akt = pwk::bltzmn * tempcr;
  const double am = r.amntar;
  const double amn = pwk::amntrn;

  // Target energy in units of kT.
  const double xi0 = flrndm();
  double x = 0;
  if (akt > 0 && ekneu > 0) {
    const double alpha = amn * akt / (am * ekneu);
    const double ononal = 1 / alpha;
    double fa1, fa2, fb1, fb2;
    const double pa = fadpla(ononal, alpha, fa1, fa2);
    const double pb = fadplb(1e30, alpha, fb1, fb2);
    const double rr = xi0 * (pa + pb);
    if (rr < fa1) {
      if (fa1 >= 0.5) {
        x = gamma_below(1, ononal);
      } else {
        const double bound = ononal >= 0.5 ? kRejMx1 : std::sqrt(ononal) * std::exp(-ononal);
        x = rejection(rr / fa1, ononal, 0.5, bound);
      }
    } else if (rr < fa1 + fa2) {
      if (fa2 >= 0.25 * alpha) {
        x = gamma_below(2, ononal);
      } else {
        const double bound = ononal >= 1.5 ? kRejMx2 : std::pow(ononal, 1.5) * std::exp(-ononal);
        x = rejection((rr - fa1) / fa2, ononal, 1.5, bound);
      }
    } else {
      // Above 1/alpha, with y = x - 1/alpha, the two terms are
      //   sqrt(alpha) (y + 1/alpha) e^-y + e^-y / (3 sqrt(alpha))   (times e^(-1/alpha)):
      // a single exponential of weight (4/3)/sqrt(alpha) and the gamma density y e^-y of
      // weight sqrt(alpha). Their sum is fadpb1 + fadpb2; the draw splits it that way.
      const double q = rr - fa1 - fa2;
      const double pexp = pb * (4.0 / 3.0) / (4.0 / 3.0 + alpha);
      if (!(pb > 0)) {
        x = ononal; // rounding at the top of the weights below 1/alpha
      } else if (q < pexp) {
        x = ononal - std::log(std::max(1 - q / pexp, DBL_MIN));
      } else {
        const double t = std::max(1 - (q - pexp) / (pb - pexp), DBL_MIN);
        x = ononal - std::log(t * (1 - flrndm()));
      }
    }
  }

  // Direction of the target relative to the neutron: density sqrt(1 - b cos).
  double cost;
  const double ax = akt > 0 && ekneu > 0 ? amn * akt / (am * ekneu) * x : 0;
  const double b = 2 * std::sqrt(ax) / (ax + 1);
  {
    const double xi = flrndm();
    if (b > 1e-12) {
      const double y =
          1 - std::pow((1 - xi) * std::pow(1 + b, 1.5) + xi * std::pow(1 - b, 1.5), 2.0 / 3.0);
      cost = std::clamp(y / b, -1.0, 1.0);
    } else {
      cost = 2 * xi - 1;
    }
  }
  double cphi, sphi;
  pwk::disc_azimuth(cphi, sphi);
  const double sint = std::sqrt(std::max(0.0, (1 - cost) * (1 + cost)));
  const double up = sint * cphi, vp = sint * sphi, wp = cost;

  // Target momentum turned from the neutron direction.
  ekthrm = x * akt;
  const double pt = std::sqrt((2 * am + ekthrm) * ekthrm);
  double tx, ty, tz;
  pwk::turn_about(up, vp, wp, u, v, w, 1, tx, ty, tz);
  c.pxttot += pt * tx;
  c.pyttot += pt * ty;
  c.pzttot += pt * tz;
  c.pttot = std::sqrt(c.pxttot * c.pxttot + c.pyttot * c.pyttot + c.pzttot * c.pzttot);
  c.ettot += ekthrm;

  // Centre-of-mass motion and momentum.
  const double umo = std::sqrt((c.ettot - c.pttot) * (c.ettot + c.pttot));
  pwk::Boost bst;
  bst.set(c.ettot, c.pxttot, c.pyttot, c.pzttot, umo);
  const double a = amn * ekthrm + ekneu * am + ekneu * ekthrm - cost * pt * planeu;
  const double pcms = std::sqrt(std::max(0.0, a * (a + 2 * amn * am))) / umo;
  const double estar = pwk::kinetic(pcms, amn) + amn;

  // Isotropic scattering; the neutron to the laboratory.
  double nx, ny, nz;
  raco(nx, ny, nz);
  double qx, qy, qz;
  bst.lab(estar, pcms * nx, pcms * ny, pcms * nz, qx, qy, qz);
  planeu = std::sqrt(qx * qx + qy * qy + qz * qz);
  u = qx / planeu;
  v = qy / planeu;
  w = qz / planeu;
  ekneu = pwk::kinetic(planeu, amn);

  // Recoil.
  const double sdot = bst.ex * nx + bst.ey * ny + bst.ez * nz;
  const double ers = std::max(am + pwk::kinetic(pcms, am), umo - estar);
  const double f = ers - pcms * sdot / (bst.gam + 1);
  r.pxres = bst.ex * f - pcms * nx;
  r.pyres = bst.ey * f - pcms * ny;
  r.pzres = bst.ez * f - pcms * nz;
  r.ptres = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
  r.ptres2 = r.ptres * r.ptres;
  r.ekres = pwk::kinetic(r.ptres, am);
  r.eres = am + r.ekres;
  r.ibres = r.ibtar;
  r.icres = r.ichtar;
}

} // namespace voran
