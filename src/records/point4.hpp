// Unitarised amplitudes at the last impact parameter: elastic, quasi-elastic vector-meson
// states of both sides, single cut soft and hard, low- and high-mass single and double
// diffraction, double-pomeron scattering of the four ground/excited combinations.
#pragma once
#include <complex>

#include "runtime/array.hpp"

namespace voran {

struct Point4 {
  using C = std::complex<double>;
  C ampel{};
  rt::FArray<C, rt::Dim{1, 4}, rt::Dim{1, 4}> ampvm{};
  C ampsof{};
  C amphar{};
  rt::Vec<C, 2> amlmsd{};
  rt::Vec<C, 2> amhmsd{};
  C amlmdd{};
  C amhmdd{};
  rt::Vec<C, 4> ampdp{};
};
inline Point4 point4;

} // namespace voran
