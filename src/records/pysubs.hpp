// Kinematic limits of the string-fragmentation package.  The resonance decays read the product
// mass limits: CKIN(45..48) lower and upper mass of the first and second product of a first
// decay step (an upper limit not above the lower one means none), CKIN(49), CKIN(50) the lower
// limits of the two products in later steps.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pysubs {
  int msel = 0;
  int mselpd = 0;
  rt::FArray<int, rt::Dim{1, 500}> msub{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{-40, 40}> kfin{};
  rt::FArray<double, rt::Dim{1, 200}> ckin{};
  Pysubs(); // start values (src/stringfrag/pydat1_defaults.cpp)
};
inline Pysubs pysubs;

} // namespace voran
