// Local densities of the QMD event.
#include "qmd/qmd_evolve.hpp"
#include "records/potblk.hpp"

namespace voran {

// Minimal version: the density diagnostics are cleared and every density is 0; the Gaussian
// density sums of the generator's propagation replace it.
void dnscal(int iswd, int& i2, int& i1, float& dens) {
  Dnsblk& d = dnsblk;
  d.bdens = d.hdens = d.edens = 0;
  d.t11 = d.t22 = d.t33 = d.tb11 = d.tb22 = d.tb33 = 0;
  if (iswd == 0) i2 = i1 = 0;
  dens = 0;
}

} // namespace voran
