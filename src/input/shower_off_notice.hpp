// The START notice of the electromagnetic shower left off by the set of defaults.
#pragma once

namespace voran {

// Writes, on standard output and in the listing, that the DEFAULTS set of the run (SHIELDIN,
// NEUTRONS, EET-TRAN or OLD-DEFA) left the shower transport off, what becomes of electrons,
// positrons and photons then, and the card that switches the transport on. Nothing when the
// shower is on, or when a WYD card with WYD-OFF switched it off.
void shower_off_notice();

} // namespace voran
