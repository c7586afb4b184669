// Meson-resonance model: formation sums, decay pairs and total widths.
#include "qmd/qmd_decay.hpp"
#include "records/bresbk.hpp"
#include "records/qmddec.hpp"

namespace voran {

// Minimal version: no formation cross section (iswi 0, 1, -1 give 0 and choose nothing); the
// width mode gives the nominal width of the family level that the resonance number stands
// for; the decay mode gives two pions (isospin 0 or 1) or a kaon and a neutral pion (isospin
// 1/2) of the resonance's charge. The meson-resonance model of the collision step replaces it.
void mesres(int iswi, int identr, int i1, int i31, int /*i2*/, int /*i32*/, int& k1n, int& k2n,
            int& /*iclcod*/, int& /*isobre*/, int& /*istrin*/, float /*s*/, float& resxs,
            float& reswav) {
  resxs = 0;
  reswav = 0;
  if (iswi == 3) {
    // Resonance number -> (meson family, level).
    struct Row {
      int id, jdn, level;
    };
    constexpr Row rows[] = {{11, 1, 1}, {13, 1, 2}, {30, 1, 3}, {17, 2, 1}, {18, 2, 2},
                            {14, 2, 3}, {10, 3, 1}, {20, 3, 2}, {31, 3, 3}, {25, 4, 1},
                            {22, 4, 2}, {26, 4, 3}, {34, 5, 2}, {12, 6, 2}, {24, 8, 2}};
    gamrbk.gamres = 0;
    for (const Row& r : rows)
      if (r.id == identr) gamrbk.gamres = bresbk.gammes(r.level, r.jdn);
    return;
  }
  k1n = 0;
  k2n = 0;
  if (iswi != 2) return;
  if (i1 == 1) {
    k1n = i31 > 0 ? 18 : 19;
    k2n = 23;
  } else if (i31 == 2) {
    k1n = 17, k2n = 23;
  } else if (i31 == -2) {
    k1n = -17, k2n = 23;
  } else {
    k1n = 17, k2n = -17;
  }
}

} // namespace voran
