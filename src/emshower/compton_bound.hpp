// Compton scattering of the photon on top of the shower stack on an electron bound in an atom:
// shell and electron momentum from the shell's Compton profile, Klein-Nishina scattering with
// polarisation in the electron's rest frame, binding energy and de-excitation. Energies in MeV.
#pragma once

namespace voran {

// One scattering in shower medium mmat. lfluor: de-excitation of the vacancy (else its binding
// energy is deposited); flpcut, flecut: photon and electron total-energy cuts; lrejec true: the
// event is rejected and the photon goes on unchanged.
void compdp(int lfluor, double flpcut, double flecut, bool& lrejec, int mmat);
// Chooses the target isotope of element material mmat and fills the target fields of resnuc.
void slctti(int mmat);
// Shell weight and momentum acceptance functions of cmpdop.
using Fwgtsh = double (*)(int iz, int kshell, double zelcur, double eshell);
using Fmdfct = double (*)(int iz, int isash, double enshll, const double* pel);
// Chooses the shell of element iz and its electron's momentum pel (units of m c); enshll the
// shell's binding energy and ekhole the electron's kinetic energy, in units of m; isash the
// shell id of the vacancy.
void cmpdop(int iz, bool lwgtsh, Fwgtsh fwgtsh, bool lmdfct, Fmdfct fmdfct, double* pel,
            double& enshll, double& ekhole, int& isash);
// A momentum magnitude (atomic units) from the profile of profile shell ishell of element iz.
double oepsmp(int iz, int ishell, bool lpdist);

} // namespace voran
