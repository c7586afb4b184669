// The per-material cross-section tables: positioning on their energy grid, the energy of a
// grid point, and the photon muon-pair cross section they tabulate for photons.
#pragma once
#include "records/sgtbcm.hpp"

namespace voran {

// Positions the kinetic energy per nucleon ekin (ln of the total kinetic energy elke, alamup =
// ln A for an ion of mass number A >= 2, else 0) on the grid: fills npsgmn, npsgmx, elke0,
// elke1, essgtb, iesgtb and desgtb of sgtbcm.  Outside the grid the first or last interval of
// the segment is kept and desgtb falls below 0 or above 1 (linear extrapolation).
inline void sgtpos(double ekin, double elke, double alamup) {
  using namespace sgtbcn;
  Sgtbcm& t = sgtbcm;
  int g;
  if (ekin < eksig1) {
    t.npsgmn = 0, t.npsgmx = npsig0, t.elke0 = elkeg0, t.elke1 = asgrt0, g = npsig0;
  } else if (ekin < eksig2) {
    t.npsgmn = npsig0, t.npsgmx = npsig0 + npsig1, t.elke0 = elkeg1, t.elke1 = asgrt1, g = npsig1;
  } else if (ekin < eksig3) {
    t.npsgmn = npsig0 + npsig1, t.npsgmx = npsig0 + npsig1 + npsig2, t.elke0 = elkeg2;
    t.elke1 = asgrt2, g = npsig2;
  } else {
    t.npsgmn = npsig0 + npsig1 + npsig2, t.npsgmx = t.npsgmn + t.npsig3, t.elke0 = elkeg3;
    t.elke1 = asgrt3, g = t.npsig3 - 1;
  }
  t.essgtb = (elke - t.elke0 - alamup) / t.elke1;
  // Truncation toward zero; far outside the grid the value is clamped before the conversion.
  int k = t.essgtb >= g ? g : (t.essgtb > -1 ? static_cast<int>(t.essgtb) : 0);
  if (k < g)
    k = k < 0 ? 0 : k;
  else
    k = g - 1;
  t.iesgtb = t.npsgmn + k;
  t.desgtb = t.essgtb - k;
}

// Kinetic energy per nucleon (GeV) of grid point ie (1 .. 67 + npsig3).
double sgtgrd(int ie);
// Ratio of the energy of grid point ie to that of the next point.
double sgtrat(int ie);

// Macroscopic cross section phmpsg (1/cm) of muon-pair production by a photon of energy ekin
// (GeV) in material mmat, summed over the material's nuclei.
void sgmupr(double ekin, int mmat, double& phmpsg);
// The photon muon-pair cross section (mb) of the nucleus (numa, numz).
double xgphmu(double egamma, int numa, int numz);

} // namespace voran

namespace voran::sgmupr_detail {
// sgmupr with the per-nucleus cross section xs(egamma, A, Z) in mb given.
void sgmupr_sum(double ekin, int mmat, double& phmpsg, double (*xs)(double, int, int));
} // namespace voran::sgmupr_detail
