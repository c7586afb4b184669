// Hadrons from quark content: the diquark index of an unordered flavour pair, and the
// ground-state hadron, its spin-excited partner and a third candidate of a quark-antiquark or
// three-quark content, with the mixing choices between hadrons of equal content.
#pragma once

namespace voran {

// ind: the index 1..21 of the unordered pair {ka, kb} of flavours 1..6 (1 uu, 2 ud, ...,
// 7 dd, ..., 21 tt).  Any other pair stops the run.
void index2(int ka, int kb, int& ind);

// k > 0: baryon of quark i and diquark (j, k); k < 0: antibaryon of the antiquarks i, j, k
// (negative codes); k = 0: meson of antiquark i (negative code) and quark j.  i8 is the
// pseudoscalar meson or octet baryon (the decuplet member where no octet member exists),
// i10 the vector meson or decuplet baryon, i2nd8 the third candidate.  With lmnmss the
// lightest state is taken and no random number is drawn.
void hselec(int i, int j, int k, int& i8, int& i10, int& i2nd8, bool lmnmss);

} // namespace voran
