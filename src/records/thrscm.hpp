// Transport thresholds per particle code (kinetic energy in GeV and the equivalent momentum in
// GeV/c), interaction thresholds and the transport switches of light ions, heavy ions and
// low-energy neutrons.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Thrscm {
  static constexpr rt::Dim code{-6, 64};

  double glbthr = 0.05;              // global default kinetic-energy threshold
  rt::FArray<double, code> ethrij{}; // kinetic-energy threshold; 0 or less: not set by a card
  rt::FArray<double, code> pthrij{}; // momentum threshold
  double ethstr = 0;                 // threshold of star scoring (THRESHOL WHAT(6))
  double ethrel = 0;                 // kinetic-energy threshold of elastic interactions
  double ethrin = 0;                 // kinetic-energy threshold of inelastic interactions
  double pthneu = 0;   // neutron momentum at the upper limit of the low-energy treatment
  double ennmax = 0;   // highest energy of the low-energy neutron group treatment
  int khvtrn = 6;      // light ions -3 down to -khvtrn are transported as such
  bool lhvtrn = true;  // light ions are transported
  bool liontr = false; // ions heavier than 4-He are transported
  bool llownt = false; // low-energy neutrons are transported by the group treatment
  bool lextnl = false; // link to an external low-energy neutron code requested
};
inline Thrscm thrscm;

} // namespace voran
