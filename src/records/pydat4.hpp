// Names of the string-fragmentation package: CHAF(KC,1) particle, CHAF(KC,2) antiparticle,
// 16 characters each, blank where there is none.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Pydat4 {
  rt::FArray<rt::FixedString<16>, rt::Dim{1, 500}, rt::Dim{1, 2}> chaf{};
  Pydat4(); // start values (src/stringfrag/pydat_data.cpp)
};
inline Pydat4 pydat4;

} // namespace voran
