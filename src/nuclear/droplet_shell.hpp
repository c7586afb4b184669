// Point-nucleon densities (set 5) from which the density set-up of a tabulated nucleus starts:
// the droplet-model sharp radii and central densities of heavier nuclei with a neutron skin, and
// the harmonic-oscillator shell-model densities of light nuclei.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Droplet model for N neutrons and Z protons: stores in set jrhodn of ncdnvp the sharp radii and
// central densities of both kinds, and returns in blcrhn the neutron surface width made from the
// proton width blcrhp with fpnblc and dpnblc (blcrhn = blcrhp (fpnblc + dpnblc t/R_p), t the
// skin).  lout > 0 lists the results on that unit.
void droplt(int jn, int jz, double blcrhp, double& blcrhn, double fpnblc, double dpnblc, int lout);
// Deformation parameter alpha of the droplet model: spherical nuclei, 0.
double adrpmd(int jn, int jz, double ar1o3, double blcrhp, double blcrhn, int lout);

// Shell-model point densities of both kinds in set jrhodn of ncdnvp (Z, N <= 8): s and p shell
// occupations, oscillator widths, central densities, sharp and mean-square radii.  Without
// lpnrho the neutrons follow the proton shape with occupations scaled by N/Z.
void shlmdl(int jn, int jz, bool lpnrho, int lout);
// Point oscillator widths of the s and p shells of each kind (fm) for N neutrons and Z protons;
// lout > 0 lists them with the charge-distribution parameters they correspond to.
void shlmpr(int jn, int jz, rt::FArray<double, rt::Dim{1, 2}>& asshsm,
            rt::FArray<double, rt::Dim{1, 2}>& apshsm, int lout);

} // namespace voran
