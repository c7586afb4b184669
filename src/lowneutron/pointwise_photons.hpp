// Photons of point-wise reactions from the evaluations' photon production (the set's photon
// tables, record pwxgam).
#pragma once

namespace voran {

// Replaces the photons in genstk of a collision of incident energy ekin (GeV) and direction
// (u, v, w) in channel ich of point-wise set kpwxs by those of the set's photon table of the
// channel, of weight wgout: of each line and of the continuum a number whose mean is the table's,
// interpolated linearly in the incident energy between its two rows (the first or last row beyond
// them), the continuum's energies linear between its quantiles.  A line the table gives a
// Legendre law has its laboratory cosine about (u, v, w) from it (the coefficients of the two
// rows weighted by the line's numbers in them), a uniform azimuth; the other photons are
// isotropic in the laboratory.  Returns false, leaving genstk as it is, when the channel has no
// table.
bool gmpwxs(int kpwxs, int ich, double ekin, double u, double v, double w, double wgout,
            int* igsec);

} // namespace voran
