// Lorentz boosts of four-momenta and rotation of a deflection into absolute direction cosines.
// Four-momenta are (px, py, pz, E) with c = 1, in the caller's units.
#pragma once
#include <cmath>

namespace voran {

// (pcx, pcy, pcz, ec), given where a system with gamma ga and gamma*beta (bgx, bgy, bgz) is at
// rest, into the frame in which it moves: (px, py, pz, e) and p = |(px, py, pz)|.
inline void boost_out_of_rest(double ga, double bgx, double bgy, double bgz, double pcx, double pcy,
                              double pcz, double ec, double& p, double& px, double& py, double& pz,
                              double& e) {
  const double ep = pcx * bgx + pcy * bgy + pcz * bgz;
  const double pe = ep / (ga + 1.0) + ec;
  px = pcx + bgx * pe;
  py = pcy + bgy * pe;
  pz = pcz + bgz * pe;
  p = std::sqrt(px * px + py * py + pz * pz);
  e = ga * ec + ep;
}

// Boosts (pcmsx, pcmsy, pcmsz, ecms) by gamma = gamcm and eta = gamma*beta = (etax, etay,
// etaz).  lintr true: from the frame where the system rests to the frame where it moves with
// eta; false: the reverse.  Result (pxo, pyo, pzo, eo), each momentum component clamped to
// [-1e30, 1e30], and po = |(pxo, pyo, pzo)|.  The outputs may share storage with the inputs.
void lorntz(double gamcm, double etax, double etay, double etaz, double pcmsx, double pcmsy,
            double pcmsz, double ecms, double& po, double& pxo, double& pyo, double& pzo,
            double& eo, bool lintr);
// pout = pin carried from the rest frame of the system p4syst into the frame in which the
// system has four-momentum p4syst.  pout may be the same array as pin or p4syst.
void lrnitr(const double p4syst[4], const double pin[4], double pout[4]);
// The reverse of lrnitr: pin, given where the system has p4syst, into the system's rest frame.
void lrndtr(const double p4syst[4], const double pin[4], double pout[4]);
// Rotates a deflection (polar cosine cde and sine sde, azimuth sine sfe and cosine cfe)
// relative to the unit direction (xo, yo, zo) into the absolute direction (x, y, z).
void ttrans(double xo, double yo, double zo, double cde, double sde, double sfe, double cfe,
            double& x, double& y, double& z);
// As ttrans with the polar deflection given as the angle de in radians.
void trans(double xo, double yo, double zo, double de, double sfe, double cfe, double& x, double& y,
           double& z);

} // namespace voran
