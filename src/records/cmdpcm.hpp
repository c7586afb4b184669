// Atomic-shell Compton data of the elements, read from the nuclear data file.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Cmdpcm {
  rt::FArray<double, rt::Dim{1, 9}, rt::Dim{1, 28}, rt::Dim{1, 102}> cstfit{};
  rt::FArray<double, rt::Dim{1, 28}, rt::Dim{1, 102}> cumel{};
  rt::FArray<int, rt::Dim{1, 28}, rt::Dim{1, 102}> numrel{};
  rt::FArray<int, rt::Dim{1, 102}> numshl{}; // shells per element
  bool lcmdpr = false;                       // the data are present
};
inline Cmdpcm cmdpcm;

} // namespace voran
