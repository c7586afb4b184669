// Amplitude normalisations (cross section over 8 pi times slope) and slopes (mb) of the Born
// graphs, in the order of the Born cross sections.
#pragma once
#include <complex>

#include "runtime/array.hpp"

namespace voran {

struct Pozbrn {
  using C = std::complex<double>;
  C zigp{};
  C zigr{};
  C zighd{};
  C zighr{};
  rt::Vec<C, 2> zigt1{};
  rt::Vec<C, 2> zigt2{};
  C zigl{};
  rt::Vec<C, 4> zigdp{};
  rt::Vec<C, 2> zigd1{};
  rt::Vec<C, 2> zigd2{};
  C bpom{};
  C breg{};
  C bhar{};
  C bhad{};
  rt::Vec<C, 2> btr1{};
  rt::Vec<C, 2> btr2{};
  C bloo{};
  rt::Vec<C, 4> bdp{};
  rt::Vec<C, 2> bd1{};
  rt::Vec<C, 2> bd2{};
};
inline Pozbrn pozbrn;

} // namespace voran
