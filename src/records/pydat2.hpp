// Particle data of the string-fragmentation package per compressed code KC = 1..500:
// KCHG(KC,1) three times the charge, (KC,2) colour class, (KC,3) 1 with a distinct
// antiparticle, (KC,4) particle code; PMAS(KC,1..4) mass, width, largest Breit-Wigner deviation
// (GeV) and c*tau (mm); PARF flavour parameters; VCKM squared quark-mixing elements.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pydat2 {
  static constexpr rt::Dim kc{1, 500};
  rt::FArray<int, kc, rt::Dim{1, 4}> kchg{};
  rt::FArray<double, kc, rt::Dim{1, 4}> pmas{};
  rt::FArray<double, rt::Dim{1, 2000}> parf{};
  rt::FArray<double, rt::Dim{1, 4}, rt::Dim{1, 4}> vckm{};
  Pydat2(); // start values (src/stringfrag/pydat_data.cpp)
};
inline Pydat2 pydat2;

} // namespace voran
