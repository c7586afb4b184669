// Sampling statistics of the radiative events of muons and charged hadrons (bremsstrahlung, pair
// production, photonuclear); kept for inspection, nothing reads them back.
#pragma once

namespace voran {

struct Hvtemp {
  double fwrngm = 0; // largest rejection value met (above 1: the envelope was too low)
  double frejmx = 0; // smallest rejection value met
  double vvrjmx = 0; // fraction v at which frejmx was last lowered
  double rrrjmx = 0; // asymmetry rho at which frejmx was last lowered (pairs)
  int ivint = 0;     // envelope region of the last pair trial
  int ismpef = 0;    // trials drawn
  int iwrngr = 0;    // trials whose rejection value exceeded 1
};
inline Hvtemp hvtemp;

} // namespace voran
