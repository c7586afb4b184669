// The partons of a deep-inelastic neutrino event: the flavours open at the event's energy, the
// struck parton and whether it is a valence quark, the outgoing quark, the lowest hadronic mass
// and the primordial transverse momentum of the struck parton.
#pragma once

namespace voran {

void nunpck(int nunevt); // flavour check: mfiprt, enetpf, enetp1, ibreak
void nunpfi(int nunevt); // struck parton npfink
void nunvck(int nunevt); // valence flag lvcknk
void nunpfo(int nunevt); // outgoing quark npfonk
void nunhqk(int nunevt); // lower W^2 limit w2mnhq
void nunptm(int nunevt); // primordial transverse momentum trpmnk
// Flavour code (1 u, 2 d, 3 s, 4 c, 7..10 the antiquarks) of parton-table index indpar.
double fpinun(int indpar);
// Valence or sea fraction of the struck quark.
double fvfnun(int nunevt);

} // namespace voran
