// Readers of the source selection cards.  SOURCE hands the primaries to the user source routine,
// SPECSOUR to one of the built-in special sources (colliding beams, cosmic rays, solar particle
// events).  A card whose SDUM holds "&" continues the previous card of its kind: its WHATs
// become WHAT(7..12) ("&") or WHAT(13..18) ("&&") of sourcm's whasou.
//
// what is the card's WHAT(1..6), sdum the first eight characters of its SDUM.
#pragma once
#include <string_view>

namespace voran {

// SOURCE: selects the user source (isourc 0) and keeps the WHATs and the word for it.  A
// continuation after a SPECSOUR card stops the run.
void srccrd(const double* what, std::string_view sdum);

// SPECSOUR: "CROSSASY", "CROSSSYM", "PPSOURCE" (also lower case) select colliding beams
// (isourc 1); "GCR-..." and "SPE-..." words the cosmic-ray and solar-particle source (isourc 2).
// Other words abort the run; a continuation after a SOURCE card stops it.
void spscrd(const double* what, std::string_view sdum);

} // namespace voran
