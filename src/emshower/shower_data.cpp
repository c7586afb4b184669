// Data of the electromagnetic shower that other subsystems read.
#include "emshower/shower_data.hpp"

namespace voran {

// Minimal version: a constant 2 MeV cm2/g for electrons and positrons in every material and at
// every energy (the minimum-ionising value), 0 for a neutral particle; replaced by the
// stopping-power tables of the shower set-up.
double emdedx(int iwyd, int /*mreg*/, double /*enkwyd*/) {
  constexpr double kMinimumIonising = 2.0; // MeV cm2/g
  return iwyd == -1 || iwyd == 1 ? kMinimumIonising : 0.0;
}

} // namespace voran
