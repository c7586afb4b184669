// Final state of one hadron-nucleon collision or absorption inside a nucleus (dtcapa): up to
// ten particles with px, py, pz, E, m in the caller's frame and their generator indices.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dtcapa {
  rt::FArray<double, rt::Dim{1, 5}, rt::Dim{1, 10}> pfsp{};
  rt::FArray<int, rt::Dim{1, 10}> idfsp{};
  int nfsp = 0;
};
inline Dtcapa dtcapa;

} // namespace voran
