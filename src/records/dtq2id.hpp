// Hadrons of the generator's particle table by quark content (dtq2id): pseudoscalar and vector
// mesons of an antiquark-quark pair and the spin-1/2 and spin-3/2 baryons and antibaryons of a
// quark and a diquark. Flavours 1 u, 2 d, 3 s, 4 c, 5 b, 6 t; the diquark index 1..21 numbers
// the unordered pairs (1,1), (1,2), .., (1,6), (2,2), .., (6,6). 0 where no hadron exists.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dtq2id {
  rt::FArray<int, rt::Dim{1, 6}, rt::Dim{1, 6}> imps{};  // (antiquark, quark): pseudoscalar
  rt::FArray<int, rt::Dim{1, 6}, rt::Dim{1, 6}> imve{};  // (antiquark, quark): vector meson
  rt::FArray<int, rt::Dim{1, 6}, rt::Dim{1, 21}> ib08{}; // (quark, diquark): spin-1/2 baryon
  rt::FArray<int, rt::Dim{1, 6}, rt::Dim{1, 21}> ib10{}; // (quark, diquark): spin-3/2 baryon
  rt::FArray<int, rt::Dim{1, 6}, rt::Dim{1, 21}> ia08{}; // antiquark, antidiquark: spin 1/2
  rt::FArray<int, rt::Dim{1, 6}, rt::Dim{1, 21}> ia10{}; // antiquark, antidiquark: spin 3/2
};
inline Dtq2id dtq2id;

} // namespace voran
