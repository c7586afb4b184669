// Fermi momenta of the projectile and target nuclei.
#include <cmath>

#include "dpm/dpm_setup.hpp"
#include "records/dtnpot.hpp"

namespace voran {

// Minimal version: only the Fermi momenta of protons and neutrons are filled (a Fermi gas of
// the nucleus' proton and neutron densities); the full routine with binding energies and
// potentials replaces this one.
void dt_nclpot(int ipz, int ip, int itz, int it, double aferp, double afert, int /*mode*/) {
  Dtnpot& np = dtnpot;
  const int a[2] = {ip, it}, z[2] = {ipz, itz};
  const double scale[2] = {aferp > 0.0 ? aferp : np.fermod, afert > 0.0 ? afert : np.fermod};
  for (int k = 0; k < 2; ++k) {
    np.pfermp(k + 1) = np.pfermn(k + 1) = 0.0;
    if (a[k] <= 1 || !np.lfermi) continue;
    const double aa = a[k];
    np.pfermp(k + 1) = 0.4 * scale[k] * std::pow(z[k] / aa, 0.333333);
    np.pfermn(k + 1) = 0.4 * scale[k] * std::pow((aa - z[k]) / aa, 0.33333);
  }
}

} // namespace voran
