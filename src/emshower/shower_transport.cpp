// Entries of the electromagnetic shower transport used by the main transport loop.
#include "emshower/shower_transport.hpp"

#include <cstdlib>

#include "records/paprop.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "scoring/scoring_dispatch.hpp"

namespace voran {
namespace {

constexpr int kEmEnergyCode = 211;  // generalised particle "EM-ENRGY"
constexpr double kLowDeposit = 0.2; // GeV: deposits below it are handed over with 504
constexpr int kEdEmOnTheSpot = 2;   // edpsco row of electromagnetic energy left on the spot

} // namespace

// Minimal version: the electron, positron or photon and its whole shower deposit their energy
// on the spot; replaced by the electromagnetic shower transport.
void kaswyd(int ij, double eo, double /*po*/, double xx, double yy, double zz, double /*txi*/,
            double /*tyi*/, double /*tzi*/, double wee, double /*age*/, int mreg, int /*mlattc*/,
            int llo) {
  const double energy = eo - paprop.am(ij) + paprop.amdisc(ij);
  const double amount = energy * wee;
  const int icall = energy < kLowDeposit ? 504 : 502;
  geoden(kEmEnergyCode, xx, yy, zz, std::abs(mreg), amount, icall, llo, amount, 0);
  sumcou.edpsco(kEdEmOnTheSpot, trackr.iprodc) += amount;
}

// Minimal version: the shower stack is always empty, nothing to move; replaced by the
// electromagnetic shower transport.
void em2fls() {}

} // namespace voran
