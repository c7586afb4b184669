// Mott correction coefficients of the elements, read from the nuclear data file.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Mttbjk {
  rt::FArray<double, rt::Dim{0, 4}, rt::Dim{1, 6}, rt::Dim{1, 100}> bjkmtt{};
  rt::FArray<double, rt::Dim{1, 40}, rt::Dim{1, 100}> cmttmx{};
  rt::FArray<double, rt::Dim{1, 4}, rt::Dim{1, 40}, rt::Dim{1, 100}> rnrmtt{};
  rt::FArray<double, rt::Dim{1, 100}> bmnbjk{};
};
inline Mttbjk mttbjk;

} // namespace voran
