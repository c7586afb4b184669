// The beam sides and their remnants: collision and sub-collision energies, momentum fractions of
// remnants, the particle standing in for each side and the remnant flavours and valence flags.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pohdfl {
  double ecmn = 0;
  double pcmn = 0;
  double secm = 0;
  double spcm = 0;
  double xpsub = 0;
  double xtsub = 0;
  rt::Vec<int, 2> ideqp{};
  rt::Vec<int, 2> ideqb{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 2}> ihfld{};
  rt::Vec<int, 2> ihfls{};
};
inline Pohdfl pohdfl;

} // namespace voran
