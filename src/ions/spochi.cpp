// Product counts of a generator event: the generators' events have no separate fast, pre-
// equilibrium and evaporation stages, so every nucleon counts as grey and every light fragment
// as evaporated.
#include "ions/spochi.hpp"

#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/resnuc.hpp"

namespace voran {

void spochi() {
  const Genstk& g = genstk;
  const Fheavy& f = fheavy;
  Resnuc& r = resnuc;
  r.igreyp = r.igreyn = 0;
  for (int k = g.np0 + 1; k <= g.np; ++k) {
    if (g.kpart(k) == 1) ++r.igreyp;
    if (g.kpart(k) == 8) ++r.igreyn;
  }
  r.iother = g.np - g.np0 - r.igreyp - r.igreyn;
  r.ievdeu = r.ievtri = r.iev3he = r.iev4he = 0;
  for (int k = 1; k <= f.npheav; ++k) {
    switch (f.kheavy(k)) {
    case 3: ++r.ievdeu; break;
    case 4: ++r.ievtri; break;
    case 5: ++r.iev3he; break;
    case 6: ++r.iev4he; break;
    default: break;
    }
  }
  r.ipreeh = r.iprdeu = r.iprtri = r.ipr3he = r.ipr4he = 0;
  r.ievneu = r.ievpro = 0;
  r.ideexg = 0;
}

} // namespace voran
