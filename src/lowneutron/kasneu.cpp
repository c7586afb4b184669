// Group transport of neutrons below the transport threshold.
#include "lowneutron/kasneu.hpp"

#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "scoring/scoring_dispatch.hpp"

namespace voran {
namespace {

constexpr int kEnergyCode = 208;     // generalised particle "ENERGY"
constexpr int kBelowThreshold = 613; // icall of a particle deposited below its threshold
constexpr int kEdThreshold = 4;      // edpsco row of particles stopped below their threshold

} // namespace

// Minimal version: the neutron is absorbed where it is and its kinetic energy deposited on the
// spot; replaced by the low-energy neutron group transport.
void kasneu(double ekin, double /*pla*/, double wate, double /*txx*/, double /*tyy*/,
            double /*tzz*/, double xx, double yy, double zz, int llo, int mmreg, bool& ldcynt,
            int& ierr) {
  const double amount = ekin * wate;
  geoden(kEnergyCode, xx, yy, zz, mmreg, amount, kBelowThreshold, llo, amount, 0);
  sumcou.edpsco(kEdThreshold, trackr.iprodc) += amount;
  ldcynt = false;
  ierr = 0;
}

} // namespace voran
