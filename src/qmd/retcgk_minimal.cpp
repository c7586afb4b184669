// Isospin of a QMD hadron and the squared isospin coupling of two of them.
#include "oldstring/resonance_services.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"

namespace voran {

// Minimal version: isospin and projection (doubled) by QMD type for the ground-state types
// 1..15, the coupling from the squared Clebsch-Gordan coefficients; excited hadrons of types
// 85..99 are not classified. The isospin services of the resonance package replace it.
void retcgk(int it1, int np1, int& it2, int& np2, int j, float& cgk2) {
  int iso = 0, m = 0;
  switch (it1) {
  case 1:
  case 2: iso = 1, m = 2 * it1 - 3; break;
  case 3:
  case 4:
  case 5:
  case 6: iso = 3, m = 2 * it1 - 9; break;
  case 7:
  case 8:
  case 9: iso = 2, m = 2 * (it1 - 8); break;
  case 10:
  case 11: iso = 1, m = 2 * (it1 - 10) - 1; break;
  case 12:
  case 13: iso = 0, m = 0; break;
  case 14:
    iso = 1;
    m = (np1 == 2 || np1 == -1) ? 1 : -1; // K+ and anti-K0 up, K0 and K- down
    break;
  case 15: iso = 2, m = 2 * np1; break;
  default: errex("retcgk:wrong input"); return;
  }
  if (j < 0) {
    it2 = iso;
    np2 = m;
    return;
  }
  int iso2 = 0, m2 = 0;
  float dum = 0;
  retcgk(it2, np2, iso2, m2, -1, dum);
  cgk2 = cgks(iso, iso2, j, m, m2);
}

} // namespace voran
