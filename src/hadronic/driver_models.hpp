// Models reached by the inelastic-interaction driver eventv, with the final-state closure.
#pragma once

namespace voran {

// Restores energy and momentum conservation of the products, fragments and residual against the
// initial system of cmblnc; sets cmblnc.lresmp (moving nothing) when the masses exceed it.
void fixkin();
// Residual stage of eventv on nuclei: the residual nucleus from the balance of cmblnc (system
// charge ichtot, baryon number ibtot, target charge zztar), its mass, recoil and excitation, the
// energy check of eotest against eteps, de-excitation and closure. False: repeat the attempt.
bool residual_stage(int ichtot, int ibtot, double zztar, double& eotest, double eteps, double we);
// The products of a chain-model hadron-nucleon event (hadpar 1..nhad, laboratory) into genstk
// with their share of the cmblnc balance; a product without transport code is decayed in place.
// False when a daughter still has none: the attempt is repeated.
bool store_hadpar_products(int nhad, double txi, double tyi, double tzi, double we);
// Rescales a de-excited residual that kept no excitation and closes the final state again.
void close_cold_residual();
// Capture at rest on a free proton: mu- p -> nu_mu n; pi- p -> pi0 n or gamma n.
void muprab(int kproj, double ekin, double pproj, double txx, double tyy, double tzz, double wee);
void pmprab(int kproj, double ekin, double pproj, double txx, double tyy, double tzz, double wee);
// Hadron-nucleon event below the momentum threshold (products in finlsp, total energies).
void toskuv(int kproj, double poo, double elab, double txi, double tyi, double tzi, int itta);
// Complete fusion of light ion ijij with the target of resnuc; the evaporated remnant becomes a
// heavy fragment.
void cmfusn(int ijij, double pooo, double ekee, double txi, double tyi, double tzi, double we,
            int imat);

} // namespace voran
