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
// Silicon-damage weighting tables: sidain loads them once the low-energy neutron groups exist
// and otherwise only records that the load is due; sidain_final loads them whether or not the
// groups exist, when no group structure can come any more (at the end of the set-ups, or when
// a score asks for a weight), without the group table when there are none.
void sidain();
void sidain_final();

} // namespace voran
