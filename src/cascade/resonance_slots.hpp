// A transport code lent for a while to a resonance that has none of its own: its table
// entries are saved in one of two slots, overwritten with the resonance's, and given back.
#pragma once

namespace voran {

// Lends transport code ijtmp (1..30) to resonance kpori (hadron-table code) of mass amtmp and
// width gatmp (either <= 5e-16: the table's value); iqtmp is the flavour of a neutral meson
// (< 1: drawn).  ikpmx must not be positive.
void stprsn(int ikpmx, int ijtmp, int kpori, double amtmp, double gatmp, int iqtmp);

// Gives code ijtmp back: its saved entries are restored and its slot freed (nothing happens
// when no slot holds it).
void unsrsn(int ijtmp);

} // namespace voran
