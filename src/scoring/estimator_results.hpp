// Result writers of the estimators, run once after the event loop of a run.
#pragma once

namespace voran {

// Writes the results of every estimator family, in the order of the writers below.
void newplo();
// Mesh estimators (USRBIN binnings); also closes the units of the event-by-event binnings.
void usbend();
// Boundary-crossing estimators.
void usxend();
// Track-length and collision estimators.
void utcend();
// Yield estimators.
void usyend();
// Residual-nuclei estimators.
void rsnend();
// Event-by-event energy-deposition detectors.
void detend();

} // namespace voran
