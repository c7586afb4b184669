// Flavours and momentum fractions of all partons of an event: sea flavours, then the x
// sampling with its chain pairs, then the valence flavours of the valence sets it made. Alone
// in its object file, so that a test of the event driver can link its own version.
#include "dpm/partons.hpp"
#include "records/dtltra.hpp"

namespace voran {

void dt_splptn(int nn) {
  dt_splfla(nn, 1);
  dt_xksamp(nn, dtltra.umo);
  dt_splfla(nn, 2);
}

} // namespace voran
