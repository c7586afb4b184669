// Work record of the break-up of a low-mass string into a baryon and a meson: the weights of the
// baryon families. (The sea chains and the last total width are in records/qmdcoll.hpp.)
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Acceptance weight of each baryon family in the flavour choice of a low-mass string break.
struct Wghblk {
  rt::Vec<float, 8> flvwgh{};
};
inline Wghblk wghblk;

} // namespace voran
