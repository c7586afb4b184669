// Validity of the two exponential tail fits that finter keeps between calls.  The caller clears
// both flags whenever it passes a different table (or a different number of entries).
#pragma once

namespace voran {

struct Expexp {
  bool lexnp = false;  // the fit through the last three entries is stored
  bool lxnpm1 = false; // the fit through entries np - 3, np - 2, np - 1 is stored
};
inline Expexp expexp;

} // namespace voran
