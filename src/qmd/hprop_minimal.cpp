// Pole mass and width of a hadron.
#include "qmd/qmd_medium.hpp"

namespace voran {

// Minimal version: every hadron is taken as stable at its actual mass (gamma 0), so no
// correction for unstable incoming hadrons is made; the family tables replace this file.
void hprop(int /*kmult*/, int /*ltype*/, float emin, float& em, float& gamma) {
  em = emin;
  gamma = 0;
}

} // namespace voran
