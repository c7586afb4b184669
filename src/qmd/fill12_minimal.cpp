// Identities after a resonance formation into one particle.
#include "qmd/qmd_scatter.hpp"

namespace voran {

// Minimal version: the contract of the services of the two-body scattering (first particle the
// resonance of mass srt, second removed); the final-state helpers replace it.
void fill12(int& ityp1, int& ityp2, int& npid1, int& npid2, int itypi, int npidi, float& em1,
            float& em2, float srt) {
  ityp1 = itypi;
  npid1 = npidi;
  em1 = srt;
  ityp2 = -9999;
  npid2 = 0;
  em2 = 0;
}

} // namespace voran
