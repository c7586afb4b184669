// Elastic scattering and charge exchange of antinucleons, kaons and antikaons on one nucleon of
// the cascade nucleus (the handlers ancnuc, kaonuc, kbanuc are declared with the other
// collision handlers).
#pragma once

namespace voran {

// True when the scattering angle of projectile kprin (an antinucleon, kaon or antikaon) comes
// from the low-energy tables rather than the momentum-transfer sampler, at the equivalent
// free-nucleon kinetic energy ekesam and momentum plasam, with r the uniform number that
// places the boundary.  The antikaon's boundary also serves its strangeness exchange.
bool two_body_uses_tables(int kprin, double ekesam, double plasam, double r);

} // namespace voran
