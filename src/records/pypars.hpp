// Process-level switches and parameters of the string-fragmentation package.  MSTP(181..185)
// hold the version, subversion and date of the last change that the banner prints.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pypars {
  static constexpr rt::Dim idx{1, 200};
  rt::FArray<int, idx> mstp{};
  rt::FArray<double, idx> parp{};
  rt::FArray<int, idx> msti{};
  rt::FArray<double, idx> pari{};
  Pypars(); // start values (src/stringfrag/pydat1_defaults.cpp)
};
inline Pypars pypars;

} // namespace voran
