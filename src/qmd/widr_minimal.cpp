// Total width of a hadron level.
#include <cstdlib>

#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "records/bresbk.hpp"

namespace voran {

// Minimal version: the nominal width of the level from the family tables at every mass (-1 for
// a stable ground state or an absent level); the mass-dependent widths of the resonance
// package replace it.
float widr(int kmult, int npid, float /*em*/) {
  const int a = std::abs(npid) % 100;
  const int ib = idnbar(a);
  if (kmult < 0 || kmult > 11) return -99.0f;
  if (ib > 0) return bresbk.gambar(kmult, ib);
  const bool meson = a == 17 || a == 23 || a == 24 || a == 25 || a == 18 || a == 19 || a == 27 ||
                     a == 33 || a == 34 || a == 35 || a == 28 || a == 29;
  if (!meson) {
    errex("wrong input in widr: npida unknown");
    return -99.0f;
  }
  return bresbk.gammes(kmult, idnmes(a));
}

} // namespace voran
