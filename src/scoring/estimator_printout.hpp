// Listing blocks of the estimators, written by the pre-run printout: one entry per estimator
// family, each describing the detectors the cards defined.
#pragma once

namespace voran {

// Binning estimators.
void usbpro();
// Boundary-crossing estimators.
void usxpro();
// Track-length estimators.
void utcpro();
// Yield estimators.
void usypro();
// Residual-nuclei estimators.
void rsnpro();
// Event-by-event energy-deposition detectors.
void detpro();

} // namespace voran
