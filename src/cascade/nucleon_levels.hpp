// The single-particle levels of the target nucleons: the level scheme of a nucleus slot, its
// per-event occupation, the level, Fermi energy and Fermi momentum of each struck nucleon with
// its tentative hole, the commitment of the holes of an accepted collision and the direction of
// the Fermi momentum that balances what the event has already taken from the nucleus.
#pragma once

namespace voran {

// Level scheme of the nucleus (mass number na, charge nz) just tabulated into slot iptcur.
void nclvst(int na, int nz);
// Resets the level occupation of slot iptcur for a new event.
void nclvin();
// Level, Fermi energy and Fermi momentum (the result, GeV/c) of the next struck nucleon of kind
// inc (1 proton, 2 neutron) at the collision point the caller prepared in nucgeo; linnew for
// the first nucleon of a new collision.  -1e30 when no nucleon can be taken there, -200 when the
// nucleons already struck in this collision exhaust the choice.
double pfnclv(int inc, bool linnew);
// Commits the tentative holes of the accepted collision to the event's level occupation;
// returns pi.
double fxnclv(double dummy);
// Direction of the Fermi momentum of struck nucleon |jjnuc|, against the momentum already taken
// out of the nucleus (or isotropic with a share of that recoil).
void pfcscr(int jjnuc);

} // namespace voran
