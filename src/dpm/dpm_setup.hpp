// Set-up entries of the dual-parton-model generator (once per run).
#pragma once

namespace voran {

// Fills the flavour-content-to-hadron record dtq2id (mesons and baryon multiplets by quark
// content) from fixed data.
void dt_ddatar();
// Set-up of the photon/hadron generator for the projectile, target and c.m. energy of dtltra.
void dt_wktini();

} // namespace voran
