// Centre-of-mass angle of pion absorption on a two-nucleon system (pi N1 N2 -> N'1 N'2): a
// Legendre series whose coefficients are fits in the pion kinetic energy in the pair's rest
// frame.  Identical outgoing nucleons are emitted symmetrically about 90 degrees; an unlike
// pair from a charged pion is asymmetric forward-backward by the pion's charge.
#include <array>
#include <cmath>

#include "hadronic/resonance_model.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/legendre_sampling.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "runtime/io.hpp"

namespace voran {

double cstabs(int kp, int /*kt1*/, int kt2, int ko1, double umo, double amtwob) {
  const double m = paprop.am(kp);
  const double tkin = (umo * umo - m * m - amtwob * amtwob) / (2 * amtwob) - m;
  if (tkin < 5e-16) return 2 * flrndm() - 1;
  if (kp != 13 && kp != 14 && kp != 23) {
    for (int lun : {iounit::lunout, iounit::lunerr}) {
      rt::write_l(lun, " *** Two body absorption angular distribution", " not yet implementd ***");
      rt::write_l(lun, " *** for particle ", chpprp.prname(kp).view(), " ***");
    }
    flabrt("CSTABS", " STOP:CSTABS-UNKNOWN-PARTICLE");
  }
  const double e = 1000 * tkin;
  const double e2 = e * e;
  std::array<double, 6> acoleg{0.5, 0, 0, 0, 0, 0};
  int nlgndr;
  if (ko1 == kt2) {
    nlgndr = 4;
    acoleg[2] = 0.5 * std::exp(-4.29261 / e) * (1 - 0.0003615744 * e + 4.816534e-05 * e2) /
                (1 - 0.005648556 * e + 8.332091e-05 * e2);
    acoleg[4] = 0.5 * (0.001278065 - 1.42897e-05 * e) * e2 /
                (1 + 3.428446 * e - 0.03232367 * e2 + 0.0001109683 * e2 * e);
  } else {
    nlgndr = 2;
    if (kp != 23) {
      double a1 =
          0.5 * std::exp(-1.0004403762 / e) * (1 + 1.583565e-10 * e2) / (1 + 2.83579e-05 * e2);
      if (kp == 14) a1 = -a1;
      if (ko1 != 1) a1 = -a1;
      acoleg[1] = a1;
    }
    acoleg[2] = 0.5 * std::exp(-1.00000500021 / e) * (1 + 0.3386752 * e2) / (1 + 0.2177982 * e2);
  }
  return cslgnd(nlgndr, acoleg);
}

} // namespace voran
