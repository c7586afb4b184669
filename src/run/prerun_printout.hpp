// The pre-run printout on the listing: what the run will do, written once at START before the
// first history.
#pragma once

namespace voran {

// Particles, beam, thresholds, termination conditions, scattering, showers, the biasing and
// estimator blocks, materials with their compositions, regions with fields and step sizes.
// Stops the run for a region without a valid material, for a field in a lattice cell and for
// the old photoproduction option.
void fiprou();

// Beam section: the beam particle, momentum, spatial and angular distribution, beam frame,
// ion, isotope or neutrino options, polarisation and the source that may replace the beam.
void prbmpr();

// Particle-property pages (transport codes and generalised particles) and the decay and
// interaction-length biasing block.  Clears global.lgbana when some biasing is active; stops
// the run for inconsistent neutral-kaon interaction-length biasing.
void prprpr();

} // namespace voran
