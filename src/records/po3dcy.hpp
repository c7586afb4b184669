// Products of the last two- or three-body decay in the rest frame of the decaying particle:
// energy, momentum modulus, polar cosine and azimuth (cosine, sine) of each product.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Po3dcy {
  rt::Vec<double, 3> ecm{};
  rt::Vec<double, 3> pcm{};
  rt::Vec<double, 3> cod{};
  rt::Vec<double, 3> cof{};
  rt::Vec<double, 3> sif{};
};
inline Po3dcy po3dcy;

} // namespace voran
