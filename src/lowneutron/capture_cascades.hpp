// Capture-gamma cascades of cadmium-113 and the stable xenon isotopes, photon by photon through
// the level scheme of the compound nucleus.
#pragma once

namespace voran {

// Cascade of 113Cd(n,gamma)114Cd: ekntrn, plntrn kinetic energy (GeV) and momentum (GeV/c) of the
// captured neutron, (txx, tyy, tzz) its direction, wgout the photons' weight; the photons are
// appended to genstk, and igsec[k] = 0 for each new entry k (igsec parallel to genstk, entry k at
// igsec[k]).
void cd113a(double ekntrn, double plntrn, double txx, double tyy, double tzz, double wgout,
            int* igsec);

// The same for a xenon target of mass number iisot (124, 126, 128, 129, 130, 131, 132, 134, 136).
void xengam(double ekntrn, double plntrn, double txx, double tyy, double tzz, double wgout,
            int* igsec, int iisot);

// Makes the next call of each routine prepare its tables again (tests).
void capture_cascades_reset();

} // namespace voran
