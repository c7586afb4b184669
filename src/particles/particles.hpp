// Particle codes and property tables: conversions between hadron-table indices and PDG
// codes, the spin-parity query, and the set-up of the particle records.
#pragma once

namespace voran {

// Hadron-table index of the first entry (1..410, searched upwards) whose PDG code is mcind;
// 410 when no entry holds it.
int mcihad(int mcind);

// PDG code of hadron-table entry mcind (-6..410).
int mpdgha(int mcind);

// Twice the spin, parity, baryon number and charge of hadron-table entry kp.  Entries with a
// particle code take the transport list's values; others give spin -1 (unknown), parity 0
// and the hadron table's baryon number and charge; kp outside -6..450 gives -1, 0, 0, 0.
void spnprt(int kp, int& jjspin, int& iparit, int& ibaryo, int& ielchr);

// Puts the build-time content back into part, chpart, decayc, dcycch, hamcin, paprop and
// chpprp (the records start with it; used to rerun a start-up in the same process).
void reset_particle_tables();

// Start-up derivation of the transport list from the hadron table: the rest energy released
// at rest (amdisc) of every hadron-table entry, then per particle code the mass, amdisc,
// charge, baryon number, mean life, family class, spin, parity and the decay flag 1.
void derive_particle_properties();

// Copies mass, rest energy at rest, mean life, charge, baryon number and family class of
// hadron-table entry idpart into the transport list under its code kptoip(idpart), after the
// entry was redefined for one interaction (and again after its restore).
void prtopp(int idpart);

} // namespace voran
