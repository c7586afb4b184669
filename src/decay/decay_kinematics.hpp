// Helpers shared by the decay routines: the parent's boost, the carrying of a rest-frame
// product in genstk to the laboratory, the room check of genstk and the renormalisation of a
// spin vector.
#pragma once
#include <cmath>

#include "records/genstk.hpp"

namespace voran {

// Motion of a decaying parent of mass m, kinetic energy ekin and direction (tx, ty, tz): at
// rest below 5e-16 GeV, else eta = gamma*beta and gamma.
struct DecayBoost {
  bool ldcrst = true;
  double gamcms = 1, etax = 0, etay = 0, etaz = 0;

  DecayBoost() = default;
  DecayBoost(double m, double ekin, double tx, double ty, double tz) {
    if (ekin < 5e-16) return;
    ldcrst = false;
    const double p = std::sqrt(ekin * (ekin + 2 * m));
    etax = p / m * tx;
    etay = p / m * ty;
    etaz = p / m * tz;
    gamcms = (ekin + m) / m;
  }
};

// Carries a decay product of mass m from the parent's rest frame, where it has total energy e and
// momentum (px, py, pz), to the laboratory: kinetic energy t, momentum p and direction cosines
// (cx, cy, cz).  For a massive product the momentum is taken from the kinetic energy so that both
// fit the mass.  A product left without momentum takes the direction (ux, uy, uz).
void decay_boost_to_lab(double m, const DecayBoost& b, double e, double px, double py, double pz,
                        double ux, double uy, double uz, double& t, double& p, double& cx,
                        double& cy, double& cz);

// Entry k of genstk holds a product of mass m with its rest-frame total energy in tki and
// momentum components in cxr, cyr, czr: they become its laboratory kinetic energy, momentum and
// direction cosines.  The momentum is taken from the kinetic energy so that both fit the mass.
void decay_to_lab(int k, double m, const DecayBoost& b);

// Stops the run, naming the routine, when n more products do not fit in genstk.
void decay_genstk_room(const char* routine, int n);

// Renormalises a spin vector of squared length t to unit length to second order in t - 1;
// reports a deviation above 2e-13 with the record " <name>: cosine troubles!! TXYZ" on the
// error unit.
void decay_spin_renorm(const char* name, double& sx, double& sy, double& sz);

// Turns the decay-biasing axis of dcdrbs into the frame of the parent's spin, whose polar angle
// and azimuth are (sinth, costh) and (sinph, cosph); with along_z the spin lies on the z axis
// and the axis only flips when the spin points backwards (tzzpol < 0).
void decay_bias_axis_to_spin_frame(bool along_z, double tzzpol, double sinth, double costh,
                                   double sinph, double cosph);

} // namespace voran
