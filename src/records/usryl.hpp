// The yield estimators of the USRYIELD card (usryl): per estimator the two kinematic variables,
// the regions or the interaction products counted, the kind of yield and its cross section,
// and the reference collision that fixes the centre-of-mass frame; their names and conversion
// sets (usych).
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Usryl {
  static constexpr int mxusyl = 1000; // yield estimators
  using Real = rt::FArray<double, rt::Dim{1, mxusyl}>;
  using Int = rt::FArray<int, rt::Dim{1, mxusyl}>;
  Real eyllow{}, eylhgh{}; // first-variable limits (decimal logarithms when logarithmic)
  Real deylbn{};           // first-variable bin width (logarithmic: log10 of the edge ratio)
  Real usnryl{};           // user normalisation, divides the results
  Real sgusyl{};           // cross section (mb) that multiplies the results, 1 when none
  Real ayllow{}, aylhgh{}; // second-variable window
  // The reference collision.
  double pusryl = 0, pusryt = 0; // projectile momentum (a proton's of the same velocity for an
                                 // ion beam by default) and as defined
  double pcmuyl = 0;             // projectile momentum in the centre-of-mass frame
  double eusryl = 0, eusryt = 0; // total energies belonging to pusryl and pusryt
  double uusryl = 0, vusryl = 0, wusryl = 0; // projectile direction
  double etxuyl = 0, etyuyl = 0, etzuyl = 0; // centre-of-mass velocity as beta x gamma
  double gamuyl = 0;                         // its Lorentz factor
  double sqsuyl = 0;                         // centre-of-mass energy sqrt(s)
  double ucmuyl = 0, vcmuyl = 0, wcmuyl = 0; // projectile direction in the centre-of-mass frame
  int ijusyl = 0, jtusyl = 0;                // projectile and target particle codes
  Int neylbn{};                              // first-variable bins
  Int nr1uyl{}, nr2uyl{}; // region left and entered; -1 and -2: interaction products
  Int ixusyl{};           // kind of yield + 100 x material
  Int itusyl{};           // first-variable code + 100 x second-variable code
  Int idusyl{};           // particle or generalised particle (below -80: -100 - code of products)
  Int jdusyl{};           // auxiliary particle filter, 0 none
  Int kbusyl{};           // base double word: bin b at kbusyl + b, group g after the bins
  Int ipusyl{};           // output unit: negative binary, positive formatted
  Int igmuyl{};           // low-energy-neutron groups scored (1..igmuyl)
  Int ieusyl{};           // first-variable code, negative for logarithmic binning
  Int iausyl{};           // second-variable code
  Int jmtuyl{};           // material of the cross section and of the LET
  Int kdcyuy{};           // cooling-time index, 0 none
  rt::FArray<bool, rt::Dim{1, mxusyl}> llnuyl{}; // low-energy neutrons are scored by group
  int nusryl = 0;                                // estimators defined
  bool lusryl = false;                           // some USRYIELD estimator is defined
  bool lscuyl = false; // the yield hook usrscy receives the final state of every interaction
};
inline Usryl usryl;

struct Usych {
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usryl::mxusyl}> tituyl; // estimator names
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usryl::mxusyl}> dequyl; // conversion-set names
};
inline Usych usych;

} // namespace voran
