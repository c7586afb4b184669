// Electron and positron step tables of a shower medium: maximum steps from the energy-loss
// fraction and the multiple-scattering limits, and the limits themselves.
#pragma once

namespace voran {

// Builds the maximum-step tables itxset/itxspt of medium mmat; estep1 is the largest fractional
// energy loss per step (0: default) and comes back as the value used.
void fixtmx(double& estep1, int mmat, bool lprint);
// Longest (sme, smp) and shortest (tmine, tminp) electron and positron steps of the multiple-
// scattering model from kinetic energy e (el = ln e) with nominal loss de on a grid of ratio er;
// lbethe false below the energy where the model applies.
void tmxmol(int mediu, double e, double el, double& sme, double& tmine, double& smp, double& tminp,
            double de, double er, bool& lbethe, bool lprint);
// Total energy of an electron at the nuclear-size threshold momentum of medium mediu.
double thnsze(int mediu);
// Step limits from the nuclear size and from the spin-relativistic correction at total energy e.
double tmxnse(int mediu, double e, double beta2, int iq);
double tmxsre(int mediu, double e, double beta2, int iq);

} // namespace voran
