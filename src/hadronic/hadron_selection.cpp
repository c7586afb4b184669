#include "hadronic/hadron_selection.hpp"

#include <cstdlib>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/inpdat.hpp"

namespace voran {

void index2(int ka, int kb, int& ind) {
  const int p = ka * kb;
  const int s = ka + kb;
  ind = -1;
  switch (p) {
  case 1: ind = 1; break;
  case 2: ind = 2; break;
  case 3: ind = 3; break;
  case 4: ind = s == 5 ? 4 : s == 4 ? 7 : -1; break;
  case 5: ind = 5; break;
  case 6: ind = s == 7 ? 6 : s == 5 ? 8 : -1; break;
  case 8: ind = 9; break;
  case 9: ind = 12; break;
  case 10: ind = 10; break;
  case 12: ind = s == 8 ? 11 : s == 7 ? 13 : -1; break;
  case 15: ind = 14; break;
  case 16: ind = 16; break;
  case 18: ind = 15; break;
  case 20: ind = 17; break;
  case 24: ind = 18; break;
  case 25: ind = 19; break;
  case 30: ind = 20; break;
  case 36: ind = 21; break;
  default: break;
  }
  if (ind < 0) flabrt("INDEX2", "NO RECOGNIZED DIQUARK COMBINATION");
}

namespace {

// The tables hold flavours 1..6 only; anything else is a caller's fault.
void flavour_in_range(int f) {
  if (f < 1 || f > 6) flabrt("HSELEC", "FLAVOUR CODE OUTSIDE 1..6");
}

} // namespace

void hselec(int i, int j, int k, int& i8, int& i10, int& i2nd8, bool lmnmss) {
  const Inpdat& d = inpdat;
  const int ai = std::abs(i), aj = std::abs(j), ak = std::abs(k);
  flavour_in_range(ai);
  flavour_in_range(aj);
  if (k != 0) {
    flavour_in_range(ak);
    // Baryon or antibaryon: the uud and udd contents have the N(1440) as third candidate.
    const bool anti = k < 0;
    int ind = 0;
    index2(aj, ak, ind);
    i8 = anti ? d.ia08(ai, ind) : d.ib08(ai, ind);
    i10 = anti ? d.ia10(ai, ind) : d.ib10(ai, ind);
    const int q = i * i + j * j + k * k;
    i2nd8 = q == 6 ? (anti ? 184 : 208) : q == 9 ? (anti ? 185 : 209) : i10;
    if (i8 <= 0) {
      i8 = i10;
      return;
    }
    const int sigma0 = anti ? 100 : 22, lambda = anti ? 18 : 17;
    if (lmnmss) {
      if (i8 == sigma0) i8 = lambda;
      return;
    }
    const double z = flrndm();
    if (i8 == sigma0) {
      if (z <= d.p1korv) i8 = lambda;
    } else if (z <= 1.0 - d.p1korv) {
      // Charmed Lambda- and Xi-type states give way to their Sigma-type partners.
      static constexpr int from[2][3] = {{137, 138, 139}, {149, 150, 151}};
      static constexpr int to[2][3] = {{141, 143, 144}, {153, 155, 156}};
      for (int n = 0; n < 3; ++n)
        if (i8 == from[anti][n]) {
          i8 = to[anti][n];
          break;
        }
    }
    return;
  }
  // Meson of antiquark |i| and quark |j|.
  i8 = d.imps(ai, aj);
  i10 = d.imve(ai, aj);
  if (!lmnmss) {
    const double z1 = flrndm();
    if (i10 == 33 && z1 <= d.p2korv) i10 = 35;
  }
  // The excited pions are third candidates only for codes passed with the same sign; callers
  // pass the antiquark negative, which leaves the vector meson.
  const int s = 10 * i + j;
  i2nd8 = s == 12 ? 186 : (s == 11 || s == 22) ? 187 : s == 21 ? 188 : i10;
  if (i8 <= 0) {
    i8 = i10;
    return;
  }
  if (lmnmss) return;
  const double z2 = flrndm();
  const double peta = d.p2korv * d.e2korv;
  if (i8 == 23) {
    if (z2 <= peta) i8 = z2 <= peta * d.estkxv ? 95 : 31;
  } else if (i8 == 31 && z2 <= 1.0 / 3.0) {
    i8 = 95;
  }
}

} // namespace voran
