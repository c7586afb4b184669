// Meson-meson collisions of two ground-state mesons: the inelastic cross section and the final
// state (two mesons with drawn masses, or one s-channel state of the full mass), with a lone
// antikaon brought to the kaon orientation of the channel tables and conjugated back.
#include <cstdlib>
#include <utility>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_medium.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/resonance_services.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"

namespace voran {

namespace {

// Net strangeness of a meson code: +1 per s quark, -1 per s antiquark.
int strangeness(int kf) {
  int a = 0, b = 0, c = 0, ksp = 0;
  luiflv(kf, a, b, c, ksp);
  return (a == 3) - (a == -3) + (b == 3) - (b == -3);
}

void split(int kf, int& jesant, int& kmult, int& ltyp) {
  const int a = std::abs(kf);
  if (a >= 6000 && a <= 6099) {
    jesant = 1;
    kmult = -1;
  } else {
    kmult = a / 100;
  }
  ltyp = kf == 0 ? 0 : (kf < 0 ? -(a % 100) : a % 100);
}

} // namespace

int kfcrev(int kl2) {
  switch (kl2) {
  case 23:
  case 24:
  case 25:
  case 33:
  case 34:
  case 35:
  case 36: return kl2;
  default: return -kl2;
  }
}

void mesmes(int& jesant, float srt, float prel, float& xsect, float& em1, float& em2, int& ic,
            int kmulo1, int ltypo1, int kmulo2, int ltypo2, int& kmuln1, int& ltypn1, int& kmuln2,
            int& ltypn2, int& iswave, int iswi) {
  if (kmulo1 != 0 || kmulo2 != 0) {
    if (iswi != 0) {
      errex("mesmes should not be called");
      return;
    }
    xsect = 0;
    return;
  }
  int kf1 = ltypo1, kf2 = ltypo2;
  int istr = strangeness(kf1) + strangeness(kf2);
  const bool conj = istr == 1;
  if (conj) {
    kf1 = kfcrev(kf1);
    kf2 = kfcrev(kf2);
    istr = -1;
  }
  float x = 0;
  {
    int a = kf1, b = kf2;
    pspsv(srt, prel, x, istr, a, b, iswave, 0);
  }
  if (resampling.lresamp) return;
  xsect = x;
  if (iswi != 1) return;

  // Choice of the final state; masses above the available energy are drawn again.
  int k1 = 0, k2 = 0;
  for (int nfail = 0;;) {
    if (xsect == 0) {
      ic = 0;
      return;
    }
    k1 = kf1, k2 = kf2;
    pspsv(srt, prel, x, istr, k1, k2, iswave, iswi);
    if (resampling.lresamp) return;
    if (k2 == 0) {
      em1 = srt;
      em2 = 0;
      ic = -2;
      break;
    }
    em1 = getmas(0, k1, 1, -1.0f);
    em2 = getmas(0, k2, 1, -1.0f);
    if (em1 + em2 <= srt - prtpar.ekinmi) break;
    if (++nfail == 10) {
      ic = 0;
      return;
    }
  }
  if (ranf(0) > 0.5f) {
    swap(em1, em2);
    std::swap(k1, k2);
  }
  split(k1, jesant, kmuln1, ltypn1);
  split(k2, jesant, kmuln2, ltypn2);
  if (conj) {
    ltypn1 = kfcrev(ltypn1);
    ltypn2 = kfcrev(ltypn2);
  }
}

} // namespace voran
