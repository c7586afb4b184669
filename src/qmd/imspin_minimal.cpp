// Strangeness and spin class of a meson.
#include "qmd/qmd_medium.hpp"

namespace voran {

// Minimal version: every meson in class 0; the classes of the baryon-choice code replace
// this file.
int imspin(int /*kfin*/) { return 0; }

} // namespace voran
