// Isotropic n-body phase-space decay of a system at rest.
#pragma once

namespace voran {

// Splits a system at rest of total energy etotex into npexpl (2..12) particles of masses
// amexpl[0..npexpl-1], uniformly over n-body phase space with isotropic orientation, by
// sequential two-body decays with sampled intermediate masses.  Returns the total energies and
// momentum components of the particles in etexpl, pxexpl, pyexpl, pzexpl (arrays of npexpl).
// Unit-free: masses and energies share one unit.  Stops the run when the masses exceed the
// energy or more than 12 particles are asked for.
void explod(int npexpl, const double* amexpl, double etotex, double* etexpl, double* pxexpl,
            double* pyexpl, double* pzexpl);

} // namespace voran
