// Quark and diquark codes of the generator's particles: conversions between its internal quark
// numbering (1 u, 2 d, 3 s, 4 c, 5 b, 6 t; antiquarks negative, or 7..12 in the older
// convention) and PDG codes, valence-quark contents of hadrons, and the baryons of three given
// flavours. The conversions between particle index and PDG code are in dpm/kinematics.hpp.
#pragma once

namespace voran {

// PDG code of the quark id1 (id2 = 0) or of the diquark (id1, id2) in internal numbering;
// mode 1 accepts antiquarks as 7..12. 0 for a quark-antiquark pair or a code outside the table.
int idt_ib2pdg(int id1, int id2, int mode);
// The nn-th quark (internal numbering) of PDG code id (a quark, diquark or hadron code); for a
// negative id mode 1 gives the antiquark as flavour + 6, any other mode the negative flavour.
int idt_ipdg2b(int id, int nn, int mode);

// k-th entry (1..3) of the quark content of particle idkorv (1..210) in the older numbering;
// PI0 and RHO077 take u ubar or d dbar at random, one choice kept over consecutive calls for
// the same particle.
int idt_ibjqua(int k, int idkorv);
// k-th valence quark of particle idkorv as a PDG quark code (negative for an antiquark, 0 none).
int idt_iquark(int k, int idkorv);
// Pair index 1..21 of the unordered flavour pair (ka, kb), each 1..6; ind unchanged otherwise.
void dt_indexd(int ka, int kb, int& ind);
// Spin-1/2 (i8) and spin-3/2 (i10) baryon of flavours i, j, k (i > 0) or antibaryon (i < 0);
// i8 = i10 where the flavours form no spin-1/2 state. Needs dt_ddatar to have filled dtq2id.
void dt_dbklas(int i, int j, int k, int& i8, int& i10);

} // namespace voran
