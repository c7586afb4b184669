// The cascade's view of the nucleus tables in the storage pool: double word i, and the tables
// starting at a double word as plain arrays (entry k of a table with origin o is double word
// o + k).
#pragma once
#include "records/blnkcm.hpp"

namespace voran {

inline double pool_double(long i) { return blnkcm.dget(i); }

// The double words from origin o on, as an array indexed from 0 (o + 0 is entry 0); n entries
// are checked to lie inside the pool.
inline const double* pool_table(long o, long n) {
  return static_cast<const double*>(blnkcm.words(2 * o - 1, 2 * n));
}

} // namespace voran
