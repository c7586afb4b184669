// Scripted photon-nucleon inputs of the Glauber calculation: a fixed fluctuation cross section
// and a fixed point-like fraction, set by the tests. They replace the library's versions in
// this program.
#include "photon_standins.hpp"
#include "dpm/glauber.hpp"

namespace voran {

PhotonScript photon_script;

double dt_sigvp(double /*x*/, double /*q2*/) {
  ++photon_script.sigvp_calls;
  return photon_script.sigvp;
}

void dt_poilik(int /*nb*/, int /*ntarg*/, double /*ecm*/, double /*virt*/, int& ipnt, double& rpnt,
               int mode) {
  ++photon_script.poilik_calls;
  photon_script.poilik_mode = mode;
  ipnt = 0;
  rpnt = photon_script.rpnt;
}

} // namespace voran
