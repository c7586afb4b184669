// Width treatment of the resonances: MWID(KC) non-zero hands a particle of compressed code KC
// to the resonance decays instead of the particle decays (1 standard resonances, 2 the
// supersymmetric partners).  WIDS(KC,J) is the open fraction of a particle's decays that a
// channel with KC among its products may use (J = 1 particle-antiparticle pair, 2 one
// particle, 3 one antiparticle, 4 two identical particles, 5 two identical antiparticles);
// all 0 at start, so channels into resonances are closed unless a caller opens them.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pyint4 {
  rt::FArray<int, rt::Dim{1, 500}> mwid{};
  rt::FArray<double, rt::Dim{1, 500}, rt::Dim{1, 5}> wids{};
  Pyint4(); // start values (src/stringfrag/pydat1_defaults.cpp)
};
inline Pyint4 pyint4;

} // namespace voran
