// The formation-zone intranuclear cascade of the dual-parton-model generator: one hadron
// followed through one nucleus (formation, collision partner, elastic or inelastic collision or
// absorption, Pauli blocking and the event record), the absorption of cascade hadrons on
// nucleons, and the pion absorption cross section.  The driver dt_fozoca and the low-energy
// hadron-nucleus event dt_hadcol are declared with the event stages (dpm/event_stages.hpp).
#pragma once

namespace voran {

// Follows the hadron at event-record entry idxcas through the projectile (ncas 1) or target
// (ncas -1) nucleus of mass numbers ip, it.  lcas (in/out): false on the first nucleus; true on
// return when the hadron left the nucleus without an accepted collision.  irej 1: failure, the
// event is rejected.
void dt_inucas(int it, int ip, int idxcas, bool& lcas, int ncas, int& irej);

// Absorption cross section (mb) of a pion of class idp (13, 14, 23 of the low-energy model) on
// a nucleon pair, the nucleon class idt (1, 8), at pion momentum plab (GeV/c) in the nucleon
// rest frame; 0 for any other hadron and outside 0.001 < T < 400 MeV.
void dt_sihnab(int idp, int idt, double plab, double& sigabs);

// Absorption of hadron idcas (four-momentum and mass pcas(5) in the rest frame of the nucleus
// ncas: 1 projectile, -1 target): mode 0 a slow antiproton, pi- or K- on the first suitable
// nucleons of the event record (found here), mode 1 a pion on the given pair.  nspe, idspe(2),
// idxspe(2): count, particle indices (1 p, 8 n) and entries of the nucleons; nspe 0 when the
// absorption is impossible.  Final state in dtcapa; irej 1 a failure.
void dt_absorp(int idcas, const double* pcas, int ncas, int& nspe, int* idspe, int* idxspe,
               int mode, int& irej);

} // namespace voran
