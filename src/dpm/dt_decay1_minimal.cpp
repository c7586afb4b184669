// Decays of final particles by the low-energy model.
#include "dpm/chains.hpp"

namespace voran {

// Minimal version: no particle is decayed here yet; the cascade stage's decays replace this.
void dt_decay1() {}

} // namespace voran
