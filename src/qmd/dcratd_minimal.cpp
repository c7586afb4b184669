// Branching ratio of a decay channel of an excited Delta state.
#include "qmd/qmd_channels.hpp"
#include "records/bresbk.hpp"
#include "records/qmdchan.hpp"
#include "records/qmdcoll.hpp"

namespace voran {

// Minimal version: the state decays only through its pion-baryon channel 1 (ratio 1, every
// other channel 0) with its nominal width at every mass; the mass-dependent partial widths of
// the resonance package replace it.
float dcratd(int i, int j, float /*em*/) {
  gamrbk.gamres = j >= 1 && j <= 9 ? bresbk.gambar(j, 1) : 0.0f;
  return i == 1 ? 1.0f : 0.0f;
}

} // namespace voran
