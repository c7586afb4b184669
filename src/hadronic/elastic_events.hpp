// Elastic scattering events of hadrons and ions in a material: the target nucleus, the angle,
// the two-body kinematics, and the products in genstk (scattered particle first), the recoil
// in resnuc and the collision totals in cmblnc.
#pragma once

namespace voran {

// Elastic collision of particle ip (a hadron, a light ion or the generic heavy ion -2) with
// momentum pproj (GeV/c), kinetic energy ekproj (GeV), direction (cx, cy, cz), polarisation
// (cxpol, cypol, czpol) and weight wee in element material mimat.  On a nucleus ekproj and pproj
// become the scattered particle's; an ion (on hydrogen only) also gets its new direction; the
// polarisation becomes (-2, 0, 0) except on hydrogen through the angular fit.  A recoil above
// its transport threshold is product 2, otherwise it stays in resnuc.
void nucrel(int ip, double& pproj, double& ekproj, double& cx, double& cy, double& cz,
            double& cxpol, double& cypol, double& czpol, int mimat, double wee);

// Elastic scattering of hadron kproj (nucleon, antinucleon, pion, kaon or antikaon) on a proton
// at rest, in the centre-of-mass system with the measured hadron-nucleon angular
// distributions.  genstk holds the hadron and the proton; ekin and plab become the hadron's,
// the polarisation (-2, 0, 0).
void nuprel(int kproj, double& ekin, double& plab, double ctx, double cty, double ctz,
            double& cxpol, double& cypol, double& czpol, double wee);

// Reserved entry of a tabulated nucleon-nucleus elastic model: stops the run.
[[noreturn]] void elnnuc(int kproj, double ekin, double pla, double sigela, double txx, double tyy,
                         double tzz, double txxpol, double tyypol, double tzzpol, double wee,
                         int mmat, bool lelsin);

} // namespace voran
