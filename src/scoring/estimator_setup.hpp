// Storage set-ups of the estimators run at START.
#pragma once

namespace voran {

// Storage and printout of the mesh estimators.
void usbset();
// Storage and printout of the boundary-crossing estimators.
void usxset();
// Storage and printout of the track-length and collision estimators.
void utcset();
// Storage and printout of the yield estimators.
void usyset();
// Storage and printout of the residual-nuclei estimators.
void rsnset();
// Storage and printout of the detector estimators.
void detset();
// Silicon-damage weighting tables.
void sidain();

} // namespace voran
