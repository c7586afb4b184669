// Sea-quark chains of a light-cone excitation.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: no chain is split off (nchain = 0, masses unchanged); the sea chains of
// inelastic collisions replace it.
void chains(int& nchain, float&, float&, float&, float&, float, float, float, float, float&, float&,
            float&, float&, float) {
  nchain = 0;
}

} // namespace voran
