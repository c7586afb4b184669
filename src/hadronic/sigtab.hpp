// Per-material tables of the macroscopic hadronic and electromagnetic cross sections.
#pragma once

namespace voran {

// Tabulates per material the macroscopic total, elastic, inelastic, pair-production and
// bremsstrahlung cross sections into the storage pool at START.
void sigtab();

} // namespace voran
