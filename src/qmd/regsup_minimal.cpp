// Suppression of an outgoing meson-baryon pair relative to the incoming one.
#include "qmd/qmd_medium.hpp"

namespace voran {

// Minimal version: no suppression (1, class 1, no parameters), so the string-channel
// enlargement is 1; the suppression classes of the baryon-choice code replace this file.
float regsup(int /*ida55*/, int /*kfms*/, int /*kfbr*/, int /*klmold*/, int /*klbold*/,
             int /*mfld*/, int& kex, float /*prnew*/, float /*prold*/, float /*emstr*/,
             float& pr0reg, float& spower, int& iscons) {
  kex = 1;
  pr0reg = spower = 0;
  iscons = 0;
  return 1.0f;
}

} // namespace voran
