// What the knock-on nucleon sampler of the Glauber path leaves for its caller. GeV, GeV/c.
#pragma once

namespace voran {

struct Casfer {
  double pkfrmi = 0; // Fermi momentum of the last sampled knock-on nucleon
  double costh = 0;  // cosine between that Fermi momentum and the momentum given to it
  double pkin = 0;   // kinetic energy given to it
};
inline Casfer casfer;

} // namespace voran
