// The event-by-event output of the EVENTDAT card, called by the event loop.
#pragma once

namespace voran {

// Opens the event-by-event file before the first history.
void evtset();
// Reserves the unit of the event data (after evtset), so that no estimator writes its results
// there.
void evtset_units();
// Writes the record of the history just finished.
void evtprn();
// Writes the generator state printed with a progress line: the two counts of numbers drawn
// (iseed1, iseed2) and the two saved values of the normal sampler.
void evtsee(int iseed1, int iseed2, double seed1, double seed2);
// Closes the event output at the end of the event loop.
void evtfin();

} // namespace voran
