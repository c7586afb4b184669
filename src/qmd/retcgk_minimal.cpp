// Isospin of a QMD hadron and the squared isospin coupling of two of them.
#include <cstdlib>

#include "oldstring/resonance_services.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"

namespace voran {

// Minimal version: isospin and projection (doubled) by QMD type for the ground-state types
// 1..15 and, for type 99, by the string-package code (its level in the hundreds ignored, an
// antiparticle with the opposite projection); the coupling from the squared Clebsch-Gordan
// coefficients; excited hadrons of types 85..98 are not classified. The isospin services of
// the resonance package replace it.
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
  case 99: {
    const int k = std::abs(np1) % 100, sg = np1 < 0 ? -1 : 1;
    switch (k) {
    case 17: iso = 2, m = 2; break;
    case 23:
    case 33: iso = 2, m = 0; break;
    case 27: iso = 2, m = 2; break;
    case 18:
    case 28:
    case 41:
    case 46:
    case 68: iso = 1, m = 1; break;
    case 19:
    case 29:
    case 42:
    case 47:
    case 69: iso = 1, m = -1; break;
    case 24:
    case 25:
    case 34:
    case 35:
    case 57:
    case 70: iso = 0, m = 0; break;
    case 43:
    case 65: iso = 2, m = 2; break;
    case 44:
    case 66: iso = 2, m = 0; break;
    case 45:
    case 67: iso = 2, m = -2; break;
    case 61: iso = 3, m = 3; break;
    case 62: iso = 3, m = 1; break;
    case 63: iso = 3, m = -1; break;
    case 64: iso = 3, m = -3; break;
    default: errex("retcgk:wrong input"); return;
    }
    m *= sg;
    break;
  }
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
