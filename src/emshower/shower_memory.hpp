// Reservation of the per-medium shower tables in the storage pool: permanent tables at the low
// end (double words with maletb, 4-byte reals with malets), temporary double-word tables of the
// shower set-up at the high end (malett).
#pragma once

namespace voran {

// Reserves entries 0..mxtaba of a double-precision table at the low end; returns the double-word
// index of entry 0.
int maletb(int mxtaba);
// Reserves entries 0..mxtaba of a 4-byte real table at the low end; returns the 4-byte word index
// of entry 0 and lists the cells reserved.
int malets(int mxtaba);
// Reserves entries 1..mxtaba of a temporary double-precision table at the high end; returns the
// double-word base (entry k at base + k).
int malett(int mxtaba);

} // namespace voran
