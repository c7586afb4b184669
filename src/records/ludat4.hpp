// Name fragments of the older string-fragmentation package: chaf(kf) the four-character name of
// code kf = 1..100, chag(1..50) the pieces from which the other names are built.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Ludat4 {
  rt::Vec<rt::FixedString<4>, 50> chag{};
  rt::Vec<rt::FixedString<4>, 100> chaf{};
  Ludat4();
};
inline Ludat4 ludat4;

} // namespace voran
