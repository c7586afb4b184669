// Nuclear form-factor correction of elastic electron and positron scattering: the finite size of
// the nucleus (a dipole form factor, a Gaussian for hydrogen) and the nuclear recoil, mixed with
// the point-like scattering on the atomic electrons.
#include <cmath>

#include "emshower/em_scattering.hpp"
#include "numerics/random.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

double formfe(int mediu, double e, double beta2, double anu) {
  const Wydcmp& c = wydcmp;
  const double g = wydswt.gv2wyd;
  const double plarcm = 0.197327053 * g; // hbar c times fm
  const double amuwyd = 0.93149432 * g;  // atomic mass unit
  const double ampwyd = 0.93827231 * g;  // proton mass
  const double plahlp = 4 / (plarcm * plarcm);

  // Target element: drawn by the cumulative Z (Z + atomic-electron term) shares.
  int j = c.ic0wyd(mediu) + 1;
  if (c.iclwyd(mediu) >= 2) {
    const double rndfor = flrndm();
    const int last = c.ic0wyd(mediu) + c.iclwyd(mediu);
    j = 0;
    for (int i = c.ic0wyd(mediu) + 1; i <= last; ++i) {
      if (rndfor < c.sumzme(i)) {
        j = i;
        break;
      }
    }
    if (j == 0) {
      for (int lu : {iounit::lunout, iounit::lunerr})
        rt::write_l(lu, " ****Formfe:mediu,rndfor,sumzme", mediu, rndfor, c.sumzme(last));
      j = last;
    }
  }
  const double zmediu = c.zetwyd(j), amediu = c.atwwyd(j);
  const double qu2 = plahlp * anu * anu * beta2 * e * e; // momentum transfer squared, fm^-2
  const double q2u = qu2 * wydswt.wyd2gv * wydswt.wyd2gv;
  const double user = formfu(3, q2u, zmediu, amediu);
  if (user >= -5e-16) return user;

  double f = 0, frecl = 0;
  if (amediu > 1.2) {
    const double rueff = 0.24 * c.cnea13(j) * c.cnea13(j);
    const double fcohe = 1 / (1 + rueff * qu2);
    f = fcohe * fcohe;
    const double r = plarcm / (amediu * amuwyd);
    frecl = 1 + 0.5 * qu2 * r * r;
  } else {
    f = std::exp(-0.21333333333333337 * qu2); // proton rms radius 0.8 fm
    const double r = plarcm / ampwyd;
    frecl = 1 + 0.5 * qu2 * r * r;
  }
  const double fud = mults.fudwyd(mediu);
  const double corr = (zmediu * f * frecl + fud) / (zmediu + fud);
  if (corr > 1)
    rt::write_l(iounit::lunerr, " *** Formfe,Qu2,Mediu,Zmediu", corr, qu2, mediu, zmediu);
  return corr;
}

} // namespace voran
