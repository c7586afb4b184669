// Scoring hand-shake with the user weighting hooks and the services that depend on the
// estimator being scored (the fluence-to-dose conversion finds its set through it): on whose
// behalf a hook is called, and its request to drop the contribution.
#pragma once

namespace voran {

struct Scohlp {
  int iscrng = 0;      // kind of estimator on whose behalf a hook or service is called; 0 none
  int jscrng = 0;      // number of the binning, detector or estimator within its kind; 0 none
  bool lsczer = false; // a user weighting hook set the current contribution to zero
};
inline Scohlp scohlp;

} // namespace voran
