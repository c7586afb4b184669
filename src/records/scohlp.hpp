// Scoring hand-shake with the user weighting hooks: on whose behalf a hook is called, and its
// request to drop the contribution.
#pragma once

namespace voran {

struct Scohlp {
  int iscrng = 0;      // kind of estimator calling the hook; 0 outside such a call
  int jscrng = 0;      // number of the binning, detector or estimator within its kind
  bool lsczer = false; // a user weighting hook set the current contribution to zero
};
inline Scohlp scohlp;

} // namespace voran
