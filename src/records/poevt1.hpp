// Event record of the photon/hadron generator (4000 entries, standard layout): status, PDG code,
// mothers, daughters, four-momentum and mass, vertex.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Poevt1 {
  static constexpr int nmxhep = 4000;
  int nevhep = 0;
  int nhep = 0;
  rt::Vec<int, nmxhep> isthep{};
  rt::Vec<int, nmxhep> idhep{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, nmxhep}> jmohep{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, nmxhep}> jdahep{};
  rt::FArray<double, rt::Dim{1, 5}, rt::Dim{1, nmxhep}> phep{};
  rt::FArray<double, rt::Dim{1, 4}, rt::Dim{1, nmxhep}> vhep{};
};
inline Poevt1 poevt1;

} // namespace voran
