// What the scripted photon-nucleon inputs return, and how often they were asked.
#pragma once

namespace voran {

struct PhotonScript {
  double sigvp = 0.0; // fluctuation cross section (mb) before the mass factor
  double rpnt = 0.0;  // point-like fraction
  int sigvp_calls = 0, poilik_calls = 0, poilik_mode = 0;
};
extern PhotonScript photon_script;

} // namespace voran
