// The intranuclear-cascade event: the driver tesmur and the routines of its stages that other parts
// of the event reach: the release of cascade particles into the secondaries, the final-state
// closure, the de-excitation of light fragments and the photon absorption point.
#pragma once

namespace voran {

// Intranuclear cascade: whole interaction of projectile kproj (kinetic energy eke, momentum
// poo, direction txi, tyi, tzi, weight we) with the target of resnuc, residual de-excited and
// closed; cmblnc.lresmp asks for the interaction to be sampled again.
void tesmur(int kproj, double eke, double poo, double txi, double tyi, double tzi, double we);
// Releases the live particles of the cascade list into genstk with weight wee: st2par accepts
// at most two, stnpar any number up to 28.
void st2par(double wee);
void stnpar(double wee);
// Releases every live particle on a free-nucleon target and checks the balance.
void ponfin(double wee);
// No interaction: the projectile is the one product, the target the residual.
void pnotin(int kproj, double eke, double pproj, double cxx, double cyy, double czz, double wee);

// Final-state closure of the pending products, the current particle ikpmx (0: none) and the
// residual of ground-state mass amnrsd; ltrppd: the closure failed.  iumtri 0: only report.
void umfnst(int ikpmx, double& amnrsd, bool& ltrppd, int iumtri);
// Check made when cascade particle ikpmx leaves the nucleus.
void umofin(int ikpmx, bool& ltrppd);

// De-excites the light fragment genstk entry kp and files what is left in fheavy.
void hvfrev(int kp, double we);

// Absorption point of a photon drawn from the nucleon densities, with the angular momentum it
// brings in.
void phanmo(double brprot, double powpro, double brneut, double powneu);

} // namespace voran
