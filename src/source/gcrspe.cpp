#include "source/gcrspe.hpp"

namespace voran {

// Minimal version: no cosmic-ray spectra are loaded yet, so it has no primaries.
void gcrspe(int& nomore) { nomore = 1; }

} // namespace voran
