// State that the USRYIELD card reader keeps between cards and for the set-up (the reader,
// set-up usyset, listing usypro and writer usyend are declared with the other estimators'
// entries), and the names of the yield variables.
#pragma once
#include <string_view>

namespace voran {

struct Uylsav {
  bool lfirst = true;  // no reader call yet: the estimator record still needs its defaults
  int nylast = 0;      // estimator waiting for its continuation card, 0 none
  bool lusdef = false; // the projectile momentum was given
  double ekusyl = 0;   // projectile kinetic energy of the cross section
};
inline Uylsav uylsav;

// The name of yield variable code 1..37, 30 characters (a blank, the name, blanks).
std::string_view yield_variable_name(int code);

} // namespace voran
