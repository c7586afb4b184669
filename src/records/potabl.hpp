// Tabulated cross sections per particle combination 1..4, quantity 1..80 and energy index 1..20,
// the energies of the columns and the index of the last column written.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Potabl {
  rt::FArray<double, rt::Dim{1, 4}, rt::Dim{1, 80}, rt::Dim{1, 20}> sigtab{};
  rt::FArray<double, rt::Dim{1, 4}, rt::Dim{1, 20}> sigecm{};
  int isimax = 0;
};
inline Potabl potabl;

} // namespace voran
