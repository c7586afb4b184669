// Constant tables of the photoelectron's polar angle: the inverse cumulative distribution of
// mu = cos(theta) at probabilities i/30 and its derivative, column j for beta^2 = 0.07 (j - 1).
#pragma once
#include "runtime/array.hpp"

namespace voran {

extern const rt::FArray<double, rt::Dim{0, 30}, rt::Dim{1, 15}> umuphe;
extern const rt::FArray<double, rt::Dim{0, 30}, rt::Dim{1, 15}> dumphe;

} // namespace voran
