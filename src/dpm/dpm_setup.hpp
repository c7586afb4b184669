// Set-up entries of the dual-parton-model generator (once per run).
#pragma once

namespace voran {

// Fills the flavour-content-to-hadron record dtq2id (mesons and baryon multiplets by quark
// content) from fixed data.
void dt_ddatar();

} // namespace voran
