// Width treatment of the resonances: MWID(KC) non-zero hands a particle of compressed code KC
// to the resonance decays instead of the particle decays (1 standard resonances, 2 the
// supersymmetric partners).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pyint4 {
  rt::FArray<int, rt::Dim{1, 500}> mwid{};
  Pyint4(); // start values (src/stringfrag/pydat1_defaults.cpp)
};
inline Pyint4 pyint4;

} // namespace voran
