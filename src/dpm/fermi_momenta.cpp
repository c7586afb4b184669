// Fermi momenta of nucleons: a magnitude from the filled Fermi sphere (density p^2 up to the
// Fermi momentum) and an isotropic direction.
#include <cmath>

#include "dpm/kinematics.hpp"
#include "dpm/partons.hpp"
#include "records/dtnpot.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void dt_dfermi(double& gpart) {
  const double r1 = dt_rndm(0.0), r2 = dt_rndm(0.0), r3 = dt_rndm(0.0);
  gpart = std::fmax(r1, std::fmax(r2, r3));
}

void dt_dpoli(double& cs, double& si) {
  const double u = dt_rndm(0.0);
  cs = dt_rndm(0.0);
  if (u < 0.5) cs = -cs;
  si = std::sqrt(1.0 - cs * cs + 1e-10);
}

void dt_fer4m(double pferm, double /*pbind*/, double& pxt, double& pyt, double& pzt, double& et,
              int kt) {
  static bool first = true;
  const double am = dtpart.aam(kt);
  if (!dtnpot.lfermi) {
    pxt = pyt = pzt = 0;
    et = am;
    return;
  }
  if (first) {
    first = false;
    if (dtqvza.lpri > 4)
      rt::write(dtqvza.lout, "(/,1X,'FER4M:   sampling of Fermi-momenta activated')");
  }
  double g = 0, cs = 0, si = 0, sfe = 0, cfe = 0;
  dt_dfermi(g);
  const double p = pferm * g;
  dt_dpoli(cs, si);
  dt_dsfecf(sfe, cfe);
  pxt = p * si * cfe;
  pyt = p * si * sfe;
  pzt = p * cs;
  et = std::sqrt(p * p + am * am);
}

} // namespace voran
