// Set-up entries of the dual-parton-model generator (once per run).
#pragma once

namespace voran {

// Fills the flavour-content-to-hadron record dtq2id (mesons and baryon multiplets by quark
// content) from fixed data.
void dt_ddatar();

} // namespace voran

namespace voran {

// Hadron and decay data, decay-channel weights and reaction channels with thresholds of the
// low-energy hadron-nucleon model and of low-mass chains (once per run, after dt_ddatar).
void dt_dhadde();
void dt_dchant();
void dt_dchanh();
// Fermi momenta, binding energies and potentials of a projectile (ipz, ip) and a target
// (itz, it) into dtnpot; scales aferp, afert of zero or below are replaced by fermod.
void dt_nclpot(int ipz, int ip, int itz, int it, double aferp, double afert, int mode);
// Makes the next dt_nclpot call write its summary listing again, as at the start of a run.
void dt_nclpot_new_run();
// Lists the string-package parameters that differ from their first-call values.
void dt_jspara(int mode);
// Forgets the reference copy, so that the next call takes it again (a new run).
void dt_jspara_reset();

} // namespace voran
