// Photonuclear interaction of muons through virtual photons: cross section, energy loss and
// event.
#pragma once

#include "photonuclear/em_losses.hpp"

namespace voran {

// The cross section and loss phncvr are declared with the other losses (em_losses.hpp).
// dsigma/dv (1/cm) at the energy fraction v for the set-up in cmphnu, and its four components
// (first and second vector-meson mass, transverse and longitudinal) before the common factor.
double dsphdv(double v, double& sig1t, double& sig2t, double& sig1l, double& sig2l);
double dspvt1(double v);
double dspvt2(double v);
double dspvl1(double v);
double dspvl2(double v);
// One photonuclear interaction of a muon in element material mmat, with the macroscopic cross
// section sigphn at this energy; biaine splits the weight between a copy of the muon and the
// interaction (negative: the copy survives by Russian roulette; then made positive).
void phnvev(int kproj, double pla, double ekin, double txx, double tyy, double tzz, double txxpol,
            double tyypol, double tzzpol, double wee, int mmat, double sigphn, double& biaine);

} // namespace voran
