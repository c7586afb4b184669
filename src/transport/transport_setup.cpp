#include "transport/transport_setup.hpp"

#include <algorithm>
#include <cmath>

#include "records/paprop.hpp"
#include "records/thrscm.hpp"
#include "records/wydswt.hpp"

namespace voran {

namespace {

constexpr int kProton = 1, kElectron = 3, kPositron = 4, kPhoton = 7, kAlpha = -6, kIon = -2;

bool is_neutrino(int ij) {
  return ij == 5 || ij == 6 || ij == 27 || ij == 28 || ij == 43 || ij == 44;
}

// Threshold of code ij at the momentum per unit mass of code iref.
void scale_from(int ij, int iref) {
  const double am = paprop.am(ij);
  thrscm.pthrij(ij) = thrscm.pthrij(iref) * am / paprop.am(iref);
  const double p = thrscm.pthrij(ij);
  // Kinetic energy without the cancellation of sqrt(p^2 + m^2) - m at small momentum.
  thrscm.ethrij(ij) = p > 0 ? p * p / (std::sqrt(p * p + am * am) + am) : 0.0;
}

} // namespace

void thrini() {
  Thrscm& t = thrscm;
  // Thresholds that no card set take the global default; neutrinos are followed to the end.
  for (int ij = -t.khvtrn; ij <= 64; ++ij) {
    if (ij < kIon) paprop.ijdisc(ij) = paprop.ijdisc(kProton);
    if (ij >= kIon && ij <= 0) continue; // heavy ion, optical photon, RAY
    if (wydswt.lwydon && (ij == kElectron || ij == kPositron || ij == kPhoton)) continue;
    if (t.ethrij(ij) > 0) continue;
    if (is_neutrino(ij)) {
      t.ethrij(ij) = 0;
      t.pthrij(ij) = 0;
    } else {
      t.ethrij(ij) = t.glbthr;
      t.pthrij(ij) = std::sqrt(t.glbthr * (t.glbthr + 2 * paprop.am(ij)));
    }
  }
  // Light ions that are not transported as particles of their own stop at the proton's
  // momentum per unit mass, whatever a card gave them.
  for (int ij = kAlpha; ij <= std::min(-3, -t.khvtrn - 1); ++ij) scale_from(ij, kProton);
  // Heavy ions stop at the alpha particle's momentum per unit mass.
  if (t.liontr) scale_from(kIon, kAlpha);
  if (t.ethstr < 5e-16) t.ethstr = -1;
}

} // namespace voran
