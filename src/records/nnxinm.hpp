// Density factor of the in-medium nucleon-nucleon elastic cross section: the factor of the last
// evaluation per target kind (1 proton, 2 neutron) and the density models of the ordinary and
// of the pre-equilibrium evaluations (0: no density dependence).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Nnxinm {
  rt::FArray<double, rt::Dim{1, 2}> fnnxim{};
  int innimf = 0; // model of the cascade's evaluations
  int nnnimf = 0; // model of the pre-equilibrium evaluations

  Nnxinm() { fnnxim.fill(1.0); }
};
inline Nnxinm nnxinm;

} // namespace voran
