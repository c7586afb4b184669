// Per-region score table: the run sums of the first four SCORE quantities per region.
#pragma once

namespace voran {

// Adds one scoring event to the table: ij the particle or generalised code, wtsco the amount
// (energy x weight, weight for a star, charge x weight), lgeodn true for energy and momentum
// deposits, mreg the region, iest -5 for a charge deposit (0 otherwise), llo the generation.
void gensco(int ij, double wtsco, bool lgeodn, int mreg, int iest, int llo);

} // namespace voran
