// Photons of point-wise reactions from the evaluations' photon production (the set's photon
// tables, record pwxgam).
#pragma once

namespace voran {

// Replaces the photons in genstk of a collision of incident energy ekin (GeV) in channel ich of
// point-wise set kpwxs by those of the set's photon table of the channel, of weight wgout,
// isotropic in the laboratory: of each line and of the continuum a number whose mean is the
// table's, interpolated linearly in the incident energy between its two rows (the first or last
// row beyond them), the continuum's energies linear between its quantiles.  Returns false, leaving
// genstk as it is, when the channel has no table.
bool gmpwxs(int kpwxs, int ich, double ekin, double wgout, int* igsec);

} // namespace voran
