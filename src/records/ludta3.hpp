// Decay table of the older string-fragmentation package: dpar decay parameters; idb(kc) first
// channel of particle class kc (0 stable, negative switched off); cbr cumulative branching ratio
// per channel; kdp(4*idc-3..4*idc) the four products of channel idc, 1000*matrix-element code +
// |product| with the product's sign on the first word.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Ludta3 {
  rt::Vec<float, 20> dpar{};
  rt::Vec<int, 120> idb{};
  rt::Vec<float, 400> cbr{};
  rt::Vec<int, 1600> kdp{};
  Ludta3();
};
inline Ludta3 ludta3;

} // namespace voran
