// Polarisation of a secondary handed from the cascade to the transport, and the baryon number
// and charge of a particle of the resonance model's table.
#pragma once

namespace voran {

// Polarisation of genstk entry kp from its kind and the projectile kproj (hadron-table code):
// the leptons of a neutrino projectile are polarised along or against their direction, every
// other secondary is unpolarised.
void fixpol(int kp, int kproj);

// Baryon number and charge of code kp (-6..120) of the resonance model's particle table.
int ibablt(int kp);
int icablt(int kp);

} // namespace voran
