// Hadron-nucleon total and elastic cross sections of the generator's particles.
#include <algorithm>
#include <cmath>

#include "dpm/glauber.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

// Minimal version: the transport's hadron-nucleon fits stand in for the generator's own tables
// with their high-energy continuation, which replace this file. The generator's particle
// indices 1..25 coincide with the transport's particle codes; leptons, photons and particles
// without data get zero.
void dt_xshn(int ip, int it, double pl, double ecm, double& stot, double& sela) {
  if (ip <= 0 || (it != 1 && it != 8) || (pl <= 0.0 && ecm <= 0.0)) {
    if (dtqvza.lpri > 4)
      rt::write(dtqvza.lout, "(1X,'XSHN:    inconsistent input ',2I4,1P,2E12.4)", ip, it, pl, ecm);
    rt::stop_error(" XSHN: inconsistent input (projectile, target, momentum or energy)");
  }
  stot = 0.0;
  sela = 0.0;
  const bool hadron = ip == 1 || ip == 2 || ip == 8 || ip == 9 || (ip >= 12 && ip <= 25);
  if (!hadron) return;
  double plab = pl;
  if (plab <= 0.0) {
    const double m = dtpart.aam(ip), mt = dtpart.aam(it);
    const double e = (ecm * ecm - m * m - mt * mt) / (2.0 * mt);
    plab = std::sqrt(std::max(0.0, (e - m) * (e + m)));
    if (plab <= 0.0) return;
  }
  if (it == 1) {
    stot = shptot(ip, plab);
    sela = shpela(ip, plab);
  } else {
    stot = shntot(ip, plab);
    sela = shnela(ip, plab);
  }
}

} // namespace voran
