// Born cross sections (mb) of the graphs of one particle combination: soft pomeron, reggeon,
// hard direct and resolved, triple-pomeron (either side dissociating), loop, double-pomeron, and
// the hard cross sections per process 0..16.
#pragma once
#include <complex>

#include "runtime/array.hpp"

namespace voran {

struct Posbrn {
  using C = std::complex<double>;
  C sigp{};
  C sigr{};
  C sighd{};
  C sighr{};
  rt::Vec<C, 2> sigt1{};
  rt::Vec<C, 2> sigt2{};
  C sigl{};
  rt::Vec<C, 4> sigdp{};
  rt::Vec<C, 2> sigd1{};
  rt::Vec<C, 2> sigd2{};
  rt::FArray<C, rt::Dim{0, 16}> dsigh{};
};
inline Posbrn posbrn;

} // namespace voran
