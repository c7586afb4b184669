// Group transport of neutrons below the transport threshold.
#pragma once

namespace voran {

// Transports a neutron below the group threshold from collision to collision through the
// geometry until it is absorbed, killed, escapes, decays or falls below its group cut-off; its
// secondaries go on qvzstk. Every argument is the caller's own and is updated in place: ekin
// the kinetic energy (GeV) of the surviving neutron, pla the momentum, wate the weight (0 when
// killed by roulette), the direction, the position (cm), llo the generation, mmreg the region
// (of the decay point when ldcynt). ldcynt: the flight ended in a decay, which the caller makes
// at (xx, yy, zz); ierr = 4 when the main stack overflowed while secondaries were loaded.
void kasneu(double& ekin, double& pla, double& wate, double& txx, double& tyy, double& tzz,
            double& xx, double& yy, double& zz, int& llo, int& mmreg, bool& ldcynt, int& ierr);

// Where the main stack overflowed: the region and material of the interaction whose products
// found no room, its particle, whether a fission chain filled it, and how many of the stack's
// entries were neutrons.  Written once, when the overflow ends the history (the run stops then).
struct NeutronStackOverflow {
  bool seen = false;
  int region = 0, material = 0;
  int particle = 0;     // the particle whose products found no room
  bool fission = false; // at a fission, or in a medium with fission data
  int neutrons = 0, entries = 0;
};
// Notes an overflow of the particle stack outside the neutron groups (the products of a
// particle's interaction in a region and material).
void note_stack_overflow(int region, int material, int particle);
const NeutronStackOverflow& neutron_stack_overflow();

// Energy left behind by a neutron of group ig: ekerma the group's mean energy when noutgo < 0
// (no outgoing neutron), else 0; ewbind and delage 0. nreg is not used.
void lowres(int ig, int nreg, int noutgo, double& ekerma, double& ewbind, double& delage);

// Russian roulette of a weight below 5e-16 to 2.5000000000000004e-15; false when the neutron is
// killed (wate is then 0).
bool kasneu_weight_floor(double& wate);
// Reports a geometry step below -1e-4 cm on the error unit; a shorter one passes silently.
void kasneu_negative_step(double ustep, int mreg, double ekin, double xx, double yy, double zz,
                          double txx, double tyy, double tzz);

} // namespace voran
