// The event-by-event mesh estimators, called by the event loop when such binnings exist.
#pragma once

namespace voran {

// Opens the output of the event-by-event binnings before the first history.
void usevst();
// Reserves the units the event-by-event binnings write (after usevst), so that no other
// estimator writes its results there.
void usevst_units();
// Writes and resets the event-by-event binnings after each history.
void usevpr();

} // namespace voran
