// Inelastic low-energy hadron-nucleon events.
#include "dpm/lowenergy.hpp"
#include "records/hn_tables.hpp"

namespace voran {

// Minimal version: no inelastic event is made; the projectile comes back alone (the
// no-interaction answer).  The resonance-model generator with its channel choice and decay
// chain replaces this once the full decay table of the particle table is generated.
void dt_dtosku(int& n, double plab, double elab, double cx, double cy, double cz, int /*itta*/) {
  if (n < 1 || n > kHnHadrons) n = 1;
  Hnfspa& f = hnfspa;
  f.itrh(1) = n;
  f.cxrh(1) = cx;
  f.cyrh(1) = cy;
  f.czrh(1) = cz;
  f.elrh(1) = elab;
  f.plrh(1) = plab;
  f.irh = 1;
}

} // namespace voran
