// Generator calls of the nucleus-nucleus interface and its event calls eventd and eveqmd.
#pragma once

namespace voran {

// Nucleus-nucleus (or hadron-nucleus) events of the dual-parton-model and the QMD generators
// (same arguments as cmfusn): the generator's event turned into products in genstk, remnants in
// fheavy and the counters of resnuc, closed exactly on the initial state of cmblnc; a given-up
// event sets cmblnc.lresmp.
void eventd(int ijij, double pooo, double ekee, double txi, double tyi, double tzi, double we,
            int imat);
void eveqmd(int ijij, double pooo, double ekee, double txi, double tyi, double tzi, double we,
            int imat);
// One dual-parton-model event for the projectile ijdpm (a nucleus when negative, else its
// generator index) of A iap, Z izp on the target (iat, izt) at total energy per nucleon elab
// (GeV); ldpmrj: the generator rejected the event.
void dpmrun(double elab, int ijdpm, int iap, int izp, int iat, int izt, bool& ldpmrj);
// Clear the generators' event record before a dual-parton-model or a QMD event.
void zrdpcm();
void zrrqcm();

} // namespace voran
