// Mass of a hadron of a given multiplet.
#include "oldstring/oldstring.hpp"
#include "oldstring/resonance_services.hpp"

namespace voran {

// Minimal version: the mass of the string package (ulmass, with its Breit-Wigner spread) for
// every multiplet; the resonance mass draws of the QMD generator replace this.
float getms4(int /*mltp*/, int kf, int /*igfix*/, float /*emmax*/) { return ulmass(1, kf); }

} // namespace voran
