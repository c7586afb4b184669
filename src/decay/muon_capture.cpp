// Capture rate of negative muons bound in the atom: measured rates of a few light nuclei, else
// a fit in the effective nuclear charge seen by the muon with corrections for the neutron
// excess.
#include "decay/muon_capture.hpp"

#include "numerics/flabrt.hpp"
#include "records/cmabrs.hpp"

namespace voran {

double gprmkf(int iz, int ia) {
  struct Measured {
    int z, a;
    double rate;
  };
  static constexpr Measured measured[] = {
      {3, 6, 4680}, {3, 7, 2260}, {5, 10, 27800}, {5, 11, 21900}, {18, 40, 1410000}};
  if (iz == 1) return 420;
  for (const Measured& m : measured)
    if (m.z == iz && m.a == ia) return m.rate;
  if (iz < 1 || iz > 100 || ia < 1) flabrt("GPRMKF", "NUCLEUS OUTSIDE THE ZEFFMU TABLE");
  const double z = iz, a = ia;
  const double zeff = cmabrs.zeffmu(iz);
  const double z4 = zeff * zeff * zeff * zeff;
  return g1prmk * z4 *
         (1 + g2prmk * a / (2 * z) - g3prmk * (a - 2 * z) / (2 * z) -
          g4prmk * ((a - z) / (2 * a) + (a - 2 * z) / (8 * a * z)));
}

} // namespace voran
