// Generator calls of the nucleus-nucleus interface; the event calls eventd and eveqmd are
// declared with the other models of the interaction driver (hadronic/driver_models.hpp).
#pragma once

namespace voran {

// One dual-parton-model event for the projectile ijdpm (a nucleus when negative, else its
// generator index) of A iap, Z izp on the target (iat, izt) at total energy per nucleon elab
// (GeV); ldpmrj: the generator rejected the event.
void dpmrun(double elab, int ijdpm, int iap, int izp, int iat, int izt, bool& ldpmrj);
// Clear the generators' event record before a dual-parton-model or a QMD event.
void zrdpcm();
void zrrqcm();

} // namespace voran
