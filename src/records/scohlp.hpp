// Scoring hand-shake with the user weighting hooks.
#pragma once

namespace voran {

struct Scohlp {
  bool lsczer = false; // a user weighting hook set the current contribution to zero
};
inline Scohlp scohlp;

} // namespace voran
