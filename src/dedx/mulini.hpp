// Multiple-scattering set-up run at START: the Moliere constants of every material in use, the
// bremsstrahlung and suppression constants of its shower medium, and the energy cuts per
// particle below which no multiple scattering is applied.
#pragma once

namespace voran {

// Sets up every material that fills a region, and its alternate material, once.
void mulini();
// Sets up material mediu and prints its block to the listing.
void mulmix(int mediu);
// Total energy (GeV) of particle kpart above which the nuclear finite-size form factor acts in
// material mediu.
double thnszh(int mediu, int kpart);

} // namespace voran
