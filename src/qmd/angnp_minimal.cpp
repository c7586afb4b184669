// Neutron-proton angular distribution at low energy.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: it never supplies the angles (iang = 0), so the exponential slope applies;
// the scattering-angle routines replace it.
void angnp(int& iang, float, float&, float&) { iang = 0; }

} // namespace voran
