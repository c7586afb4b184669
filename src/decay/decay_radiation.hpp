// Radiation of one decay of a radioactive nucleus at rest, into genstk.
#pragma once

namespace voran {

// Conversion electrons, gamma lines and one beta particle with its neutrino of nuclide (ia, iz,
// isomer is) at table index kindx; lbcmcr: the corrected beta spectrum instead of the allowed
// shape.  8Li and 8B go to spdcev.
void slgmbt(int ia, int iz, int is, int kindx, double tdelay, double wee, bool lbcmcr);
// Beta decay of 8Li or 8B into the lepton, its neutrino and two alphas from the 8Be break-up.
void spdcev(int ia, int iz, int is, double pla, double ekin, double txi, double tyi, double tzi,
            double we, double tdelay);

} // namespace voran
