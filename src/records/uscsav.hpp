// Saved state of the scoring body of the estimators (usrsco and its sister entries): the mode
// the current entry selected and the weighting factors computed once per call for all the
// binnings that need them. A cached factor holds -1e30 until it is computed in the call.
#pragma once
#include "runtime/fstring.hpp"

namespace voran {

struct Uscsav {
  bool ltrksc = false;        // track-length call (usrstb)
  bool lmomsc = false;        // momentum-deposit call (usrsmb)
  bool lactsc = false;        // activity call (usract)
  bool lchrsc = false;        // charge-deposit call (usrchr)
  double w1meve = -1e30;      // silicon 1 MeV neutron equivalent weight
  double hehdeq = -1e30;      // high-energy-hadron equivalent weight
  double thneeq = -1e30;      // thermal-neutron equivalent weight
  double doseqc = -1e30;      // dose equivalent from fluence-to-dose coefficients
  double doseql = -1e30;      // dose equivalent from the quality factor
  rt::FixedString<10> dsqcsd; // the coefficient set doseqc was computed for
};
inline Uscsav uscsav;

} // namespace voran
