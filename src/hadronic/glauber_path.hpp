// The driver's road for a hadron above its momentum threshold on a nucleus heavier than
// hydrogen: the multiple-collision configuration, the knock-on (grey) nucleons, the last
// collision of a nearly exhausted target and the multiple-collision event.
#pragma once

namespace voran {

enum class GlauberEnd {
  residual,    // products stored: the residual nucleus stage follows
  complete,    // the last-nucleon stage ended the interaction, no residual nucleus
  restart,     // the attempt is repeated
  older_model, // too little momentum left: the intermediate-energy model takes over
};

// ij: hadron index of the projectile with kinetic energy eke, momentum poo and direction
// (txi, tyi, tzi); we the weight; (bbtar, zztar) the target; ichtot, ibtot the system's charge
// and baryon number; amshft the mass shift of the reserved code 30.
GlauberEnd glauber_path(int ij, double eke, double poo, double txi, double tyi, double tzi,
                        double we, double bbtar, double zztar, int ichtot, int ibtot,
                        double amshft);

} // namespace voran
