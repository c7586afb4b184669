// The initialisation chain run at START.
#pragma once
#include <string_view>

namespace voran {

// Derives the scoring switches from the estimators defined, runs the set-up of every subsystem
// in its fixed order, fixes whether the run is analogue or biased (with its banner) and makes
// the regions of the run those of the geometry. `lgbare`: GLOBAL forced an analogue run.
void flinit(bool lgbare);

// Observer of the chain, for checking its order: called with each set-up's name before the
// set-up; the set-up runs only when it returns true. None in a run.
using FlinitObserver = bool (*)(std::string_view setup);
void set_flinit_observer(FlinitObserver observer);

} // namespace voran
