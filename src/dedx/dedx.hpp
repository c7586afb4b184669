// Stopping power of a charged hadron, muon or ion at run time, from the tables built at START.
#pragma once

namespace voran {

// Restricted momentum loss rate dp/dx (GeV/c per cm, negative, density of material mmat
// included) of particle ij (codes -6..64, or -7..-30 for the heavy fragment kinds) at momentum
// p. With luniel the unrestricted non-ionising energy loss dedxnl, and with lrniel and lredpa
// its part from recoils above the damage threshold dedxnr and the damage energy dedxdp, are
// returned (GeV per cm, negative or zero); otherwise they are 0. An ion without a table of its
// own is scaled from the 4-HELIUM table at the same velocity with its effective charge zfftrk.
double dedx(int ij, double p, int mmat, bool luniel, bool lrniel, bool lredpa, double& dedxnl,
            double& dedxnr, double& dedxdp);

// Called by the set-up of new tables (dpdx). dedx keeps nothing from one call to the next
// (every step asks at new momenta, and the charged step hands the rates it has to the energy
// loss), so there is nothing to forget.
void dedx_forget();

} // namespace voran
