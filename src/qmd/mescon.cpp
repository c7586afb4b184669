// Index maps of the meson resonances of the resonance model: the multiplet and the
// string-package code that a resonance index stands for.
#include <cstdlib>

#include "qmd/qmd_medium.hpp"
#include "qmd/qmd_run.hpp"

namespace voran {

namespace {

// Multiplet produced by each resonance index (-1: not produced as a particle) and its code
// family: 1 pion-like, 2 eta, 3 eta', 4 kaon-like, 5 rho-like, 6 omega, 7 phi, 8 K*-like.
constexpr int kmcon[29] = {0,  3, 3,  -1, -1, 2, 0,  0, -1, -1, 2,  2,  3,  -1, -1,
                           -1, 2, -1, 2,  -1, 2, -1, 2, -1, 3,  -1, -1, -1, -1};
constexpr int idncon[29] = {5,  1, 3,  -1, -1, 5, 7,  8, -1, -1, 6,  1,  2,  -1, -1,
                            -1, 2, -1, 7,  -1, 4, -1, 8, -1, 4,  -1, -1, -1, -1};

int pion_like(int m) { return 17 * (m / 2) + (46 - 23 * std::abs(m)) / 2; }

} // namespace

void mescon(int ires, int m, int& kmult, int& kf) {
  if (ires < 0 || ires > 28) {
    errex("mescon: ires input out of range");
    kmult = -1;
    kf = 0;
    return;
  }
  kmult = kmcon[ires];
  kf = 0;
  if (kmult < 0) return;
  const int fam = idncon[ires];
  const int am = std::abs(m);
  bool bad = false;
  switch (fam) {
  case 1:
  case 5: bad = am > 2 || m % 2 != 0; break;
  case 2:
  case 3:
  case 6:
  case 7: bad = m != 0; break;
  default: bad = am != 1; break;
  }
  if (bad) errex("mescon abort");
  switch (fam) {
  case 1: kf = pion_like(m); break;
  case 5: {
    const int p = pion_like(m);
    kf = p < 0 ? p - 10 : p + 10;
    break;
  }
  case 2: kf = 24; break;
  case 3: kf = 25; break;
  case 6: kf = 34; break;
  case 7: kf = 35; break;
  case 4: kf = (37 - m) / 2; break;
  default: kf = (37 - m) / 2 + 10; break;
  }
}

} // namespace voran
