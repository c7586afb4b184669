// Minimal version: the SaS photon densities are not built yet; a call of the driver stops the
// run naming WKT_SASGAM.  The SaS driver with its vector-meson, anomalous, Bethe-Heitler and
// direct parts replaces this file.
#include "photohadron/photohadron.hpp"
#include "photohadron/sas.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"

namespace voran {

void wkt_sasgam(int iset, float /*x*/, float /*q2*/, float /*p2*/, int /*ip2*/, float& f2gm,
                float xpdfgm[13]) {
  f2gm = 0.0f;
  for (int k = 0; k < 13; ++k) xpdfgm[k] = 0.0f;
  rt::write(poinou.lo, "(/,1X,A,I4)", "WKT_SASGAM:ERROR: SaS photon densities not available, set",
            iset);
  wkt_fatal("WKT_SASGAM: SaS photon densities not available");
}

} // namespace voran
