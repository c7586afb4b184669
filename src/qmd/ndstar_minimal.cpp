// Channel set-up of a meson-baryon pair.
#include "qmd/qmd_xsect.hpp"

namespace voran {

// Minimal version: a non-strange channel without string share or resonances (mstr = 0,
// strrat = 0, the other outputs 0); the resonance channel set-up replaces it.
void ndstar(float, float, float, float, int, int, int, int, int, int& icollc, int& mstr, int& ichd,
            int& ichn, int& ireco, int& nscod, float& strrat, float& vfspin) {
  icollc = mstr = ichd = ichn = ireco = nscod = 0;
  strrat = vfspin = 0;
}

} // namespace voran
