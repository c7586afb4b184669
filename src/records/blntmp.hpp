// Region limit of the card input and the word bases of the temporary region-wise biasing areas
// that the biasing cards build at the top of the storage pool while the deck is read.
#pragma once

namespace voran {

struct Blntmp {
  int kihbtm = 0; // hadron importances (integers, nxxrgn words)
  int kinbtm = 0; // low-energy-neutron importances (integers)
  int kiebtm = 0; // electromagnetic importances (integers)
  int krrbtm = 0; // Russian-roulette factors (doubles, 2*nxxrgn words)
  int kglbtm = 0; // non-analogue absorption group limits (integers)
  int knabtm = 0; // non-analogue absorption factors (doubles)
  int kgcbtm = 0; // cut-off groups (integers)
  int kgdwtm = 0; // biased-downscattering groups (integers)
  int kbdwtm = 0; // biased-downscattering factors (doubles)
  int kwlotm = 0; // lower weight-window limits (doubles)
  int kwhitm = 0; // upper weight-window limits (doubles)
  int kwmutm = 0; // weight-window multiplication factors (doubles)
  int kwshtm = 0; // weight-window group-profile indices (integers)
  int kexttm = 0; // further integer members, kept at 0
  int kstxtm = 0;
  int kstntm = 0;
  int kecttm = 0;
  int kpcttm = 0;
  int klpbtm = 0;
  // Largest region number that the cards may address: 1000 at start-up, set by GLOBAL
  // WHAT(1), at most mxxrgn.
  int nxxrgn = 1000;
};
inline Blntmp blntmp;

} // namespace voran
