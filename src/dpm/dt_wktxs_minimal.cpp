// Cross sections and elastic slope of the photon/hadron generator for the Glauber set-up.
#include <algorithm>
#include <cmath>

#include "dpm/glauber.hpp"
#include "records/dtglgp.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

// Minimal version: only the elastic slope 8.5 (1 + 0.065 ln s) is returned (the cross sections
// are zero); the interpolation in the photon/hadron generator's tables and the
// Donnachie-Landshoff parametrisation replace this file.
void dt_wktxs(int kproj, int ktarg, double& ecm, double plab, double& stot, double& sine,
              double& sdif1, double& bel, int mode) {
  if (dtmodl.mcgene != 2 && mode != 1) {
    if (dtqvza.lpri > 4) rt::write_l(dtqvza.lout, " DT_WKTXS: MCGENE = ", dtmodl.mcgene);
    rt::stop_error(" DT_WKTXS: the photon/hadron generator is not the selected model");
  }
  if (ecm <= 0.0) {
    const double m1 = dtpart.aam(kproj), m2 = dtpart.aam(ktarg);
    const double e = std::sqrt(plab * plab + m1 * m1);
    ecm = std::sqrt(m1 * m1 + m2 * m2 + 2.0 * m2 * e);
  }
  stot = sine = sdif1 = 0.0;
  bel = 8.5 * (1.0 + 0.065 * std::log(ecm * ecm));
}

} // namespace voran
