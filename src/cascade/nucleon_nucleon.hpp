// Elastic nucleon-nucleon collisions inside the nucleus: the collision handler, and the
// rescaling of a momentum to a new modulus along a chosen transfer direction.
#pragma once

#include "cascade/collision_helpers.hpp"

namespace voran {

// Collision of the current nucleon with the struck nucleon of the current nucleus (flag
// lelstc): in-medium angle, charge exchange of a neutron-proton pair, exit potentials, level
// thresholds and Pauli blocking; the two outgoing nucleons join the particle list.
void nucnuc(VORAN_HANDLER_ARGS);

// Changes the modulus of (pxnucl, pynucl, pznucl) to pratio times pnucl by a transfer along
// the direction chosen by jopt (mod 100: toward the centre from the position (xstnuc, ystnuc,
// zstnuc) of radius rstnuc, the unit pair direction (uptot, vptot, wptot), or mixtures with
// the projectile direction (uproj, vproj, wproj)); (jopt mod 10^4)/100 chooses how a modulus
// out of reach along it is reached.  pfract is not used.
void cptmch(double pratio, double pfract, double& pnucl, double& pxnucl, double& pynucl,
            double& pznucl, double rstnuc, double xstnuc, double ystnuc, double zstnuc,
            double uptot, double vptot, double wptot, double uproj, double vproj, double wproj,
            int jopt);

} // namespace voran
