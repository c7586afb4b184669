// Capture-gamma cascades of cadmium-113 and the stable xenon isotopes, photon by photon through
// the level scheme of the compound nucleus.
#pragma once

namespace voran {

// Cascade of 113Cd(n,gamma)114Cd: ekntrn, plntrn kinetic energy (GeV) and momentum (GeV/c) of the
// captured neutron, (txx, tyy, tzz) its direction, wgout the photons' weight; the photons are
// appended to genstk, igsec parallel to its entries.
void cd113a(double ekntrn, double plntrn, double txx, double tyy, double tzz, double wgout,
            int* igsec);

// The same for a xenon target of mass number iisot.
void xengam(double ekntrn, double plntrn, double txx, double tyy, double tzz, double wgout,
            int* igsec, int iisot);

} // namespace voran
