// Ionisation energy loss, delta rays, ranges, effective charges, non-ionising energy loss and
// multiple scattering of charged hadrons, muons and ions.
//
// Minimal versions throughout: the mean energy loss from the stopping-power tables, without
// fluctuations, delta rays, non-ionising shares or scattering.
#include "dedx/energy_loss.hpp"

#include <cmath>
#include <cstdlib>

#include "dedx/dedx.hpp"
#include "dedx/range_tables.hpp"
#include "records/paprop.hpp"

namespace voran {

void enion(int ij, double zeff, double& pla, double eke, double& step, int imat, double& deke,
           double& deniel, double& denire, double& derdpa) {
  // Minimal version: the mean loss without fluctuations, explicit points or non-ionising
  // shares: dp/dx at the start and at the middle of the step (a second-order integration in
  // momentum), or, for a step longer than a tenth of the residual range, the momentum whose
  // residual range is what is left; a particle whose residual range is shorter than the step
  // stops at its range.
  deniel = 0.0;
  denire = 0.0;
  derdpa = 0.0;
  deke = 0.0;
  if (!(step > 0) || !(pla > 0)) return;
  const double am = paprop.am(ij);
  double nl, nr, dp;
  const double s0 = dedx(ij, pla, imat, false, false, false, nl, nr, dp);
  if (!(s0 < 0)) return; // no loss (a material without density)
  const double z2 = zeff * zeff;
  const double range = z2 > 0 ? rangex(imat, am, pla) / z2 : 1e30;
  double p1 = -1;
  if (step < range) {
    const double pm = pla + 0.5 * step * s0;
    if (pm > 0) p1 = pla + step * dedx(ij, pm, imat, false, false, false, nl, nr, dp);
    if (step > 0.1 * range) {
      // A large share of the range: the momentum whose residual range is the range left.
      double lo = 0, hi = pla;
      for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (rangex(imat, am, mid) / z2 < range - step ? lo : hi) = mid;
      }
      p1 = 0.5 * (lo + hi);
    }
  }
  if (!(p1 > 0)) {
    // The particle stops: within its range, or where the mean loss exhausts its momentum.
    deke = eke;
    step = std::min(step, range);
    pla = 0.0;
    return;
  }
  const double t1 = p1 * p1 / (std::sqrt(p1 * p1 + am * am) + am);
  deke = std::max(eke - t1, 0.0);
  pla = p1;
}

double deltas([[maybe_unused]] int ij, [[maybe_unused]] double eke, [[maybe_unused]] double pla,
              [[maybe_unused]] int imat) {
  // Minimal version: no explicit delta-ray production.
  return 0.0;
}

void deltar([[maybe_unused]] int ij, [[maybe_unused]] double eke, [[maybe_unused]] double pla,
            [[maybe_unused]] double txx, [[maybe_unused]] double tyy, [[maybe_unused]] double tzz,
            [[maybe_unused]] double txxpol, [[maybe_unused]] double tyypol,
            [[maybe_unused]] double tzzpol, [[maybe_unused]] double wee, [[maybe_unused]] int imat,
            bool& lrejec) {
  // Minimal version: every delta-ray event is rejected.
  lrejec = true;
}

} // namespace voran
