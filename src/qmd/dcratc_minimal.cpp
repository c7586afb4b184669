// Branching ratio of a decay channel of an excited cascade state.
#include "qmd/qmd_channels.hpp"
#include "records/bresbk.hpp"
#include "records/qmdchan.hpp"
#include "records/qmdcoll.hpp"

namespace voran {

// Minimal version: the state decays only through its pion-baryon channel 1 (ratio 1, every
// other channel 0) with its nominal width at every mass; the mass-dependent partial widths of
// the resonance package replace it.
float dcratc(int i, int j, float /*em*/) {
  // The five states are levels 3, 2, 9, 4 of the Xi family and level 4 of the Xi(1530) family.
  static constexpr float width[5] = {0.076f, 0.025f, 0.059f, 0.084f, 0.046f};
  gamrbk.gamres = j >= 1 && j <= 5 ? width[j - 1] : 0.0f;
  return i == 1 ? 1.0f : 0.0f;
}

} // namespace voran
