// Cross-section sums of the event driver, weights of the current event and the user cuts (values
// and switches).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Powght {
  rt::Vec<double, 4> siggen{};
  rt::FArray<double, rt::Dim{0, 10}> hswght{};
  rt::Vec<double, 20> hswcut{};
  rt::FArray<double, rt::Dim{0, 10}> evwght{};
  rt::FArray<int, rt::Dim{0, 10}> ipowgc{};
  rt::Vec<int, 20> iswcut{};
  rt::FArray<int, rt::Dim{0, 10}> ivwght{};
};
inline Powght powght;

} // namespace voran
