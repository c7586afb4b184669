// Lorentz boosts and direction rotations.
#include "numerics/lorentz.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"

namespace voran {

namespace {

// Keeps a momentum component inside [-1e30, 1e30]; a value that is not a number goes to the
// lower bound.  std::isnan is tested first because an ordered comparison with a NaN raises
// the invalid-operation trap.
inline double clamp_component(double v) {
  if (std::isnan(v) || v <= -1e30) return -1e30;
  if (v >= 1e30) return 1e30;
  return v;
}

// gamma and eta = p/M of a system of four-momentum p4.  A system without positive invariant
// mass has no rest frame.
inline void boost_of(const double p4[4], const char* routine, double& gam, double eta[3]) {
  const double pabs = std::sqrt(p4[0] * p4[0] + p4[1] * p4[1] + p4[2] * p4[2]);
  const double m2 = (p4[3] - pabs) * (p4[3] + pabs);
  if (!(m2 > 0.0)) flabrt(routine, "SYSTEM WITHOUT REST FRAME");
  const double rm = 1.0 / std::sqrt(m2);
  eta[0] = p4[0] * rm;
  eta[1] = p4[1] * rm;
  eta[2] = p4[2] * rm;
  gam = p4[3] * rm;
}

} // namespace

void lorntz(double gamcm, double etax, double etay, double etaz, double pcmsx, double pcmsy,
            double pcmsz, double ecms, double& po, double& pxo, double& pyo, double& pzo,
            double& eo, bool lintr) {
  // The inputs are values, so outputs that share storage with them are safe.
  const double etap = etax * pcmsx + etay * pcmsy + etaz * pcmsz;
  double e, px, py, pz;
  if (lintr) {
    e = gamcm * ecms + etap;
    const double h = etap / (gamcm + 1.0) + ecms;
    px = pcmsx + h * etax;
    py = pcmsy + h * etay;
    pz = pcmsz + h * etaz;
  } else {
    e = gamcm * ecms - etap;
    const double h = ecms - etap / (gamcm + 1.0);
    px = pcmsx - h * etax;
    py = pcmsy - h * etay;
    pz = pcmsz - h * etaz;
  }
  px = clamp_component(px);
  py = clamp_component(py);
  pz = clamp_component(pz);
  pxo = px;
  pyo = py;
  pzo = pz;
  eo = e;
  po = std::sqrt(px * px + py * py + pz * pz);
}

void lrnitr(const double p4syst[4], const double pin[4], double pout[4]) {
  double gam, eta[3];
  boost_of(p4syst, "LRNITR", gam, eta);
  const double px = pin[0], py = pin[1], pz = pin[2], e = pin[3];
  const double etap = eta[0] * px + eta[1] * py + eta[2] * pz;
  const double h = etap / (gam + 1.0) + e;
  pout[0] = px + h * eta[0];
  pout[1] = py + h * eta[1];
  pout[2] = pz + h * eta[2];
  pout[3] = gam * e + etap;
}

void lrndtr(const double p4syst[4], const double pin[4], double pout[4]) {
  double gam, eta[3];
  boost_of(p4syst, "LRNDTR", gam, eta);
  const double px = pin[0], py = pin[1], pz = pin[2], e = pin[3];
  const double etap = eta[0] * px + eta[1] * py + eta[2] * pz;
  const double h = e - etap / (gam + 1.0);
  pout[0] = px - h * eta[0];
  pout[1] = py - h * eta[1];
  pout[2] = pz - h * eta[2];
  pout[3] = gam * e - etap;
}

void ttrans(double xo, double yo, double zo, double cde, double sde, double sfe, double cfe,
            double& x, double& y, double& z) {
  // Deflection in the frame whose z axis is the old direction.
  const double up = sde * cfe;
  const double vp = sde * sfe;
  const double wp = cde;
  const double s2 = xo * xo + yo * yo;
  if (s2 < 2.5e-31) {
    // Old direction along the z axis: the azimuth is measured from the x axis.
    x = up;
    y = vp;
    z = wp * zo;
    return;
  }
  const double s = std::sqrt(s2);
  const double cph = xo / s;
  const double sph = yo / s;
  const double cth = zo;
  x = up * cph * cth - vp * sph + wp * cph * s;
  y = up * sph * cth + vp * cph + wp * sph * s;
  z = wp * cth - s * up;
}

void trans(double xo, double yo, double zo, double de, double sfe, double cfe, double& x, double& y,
           double& z) {
  const double cde = std::cos(de);
  const double sde = std::sqrt((1.0 - cde) * (1.0 + cde));
  ttrans(xo, yo, zo, cde, sde, sfe, cfe, x, y, z);
}

} // namespace voran
