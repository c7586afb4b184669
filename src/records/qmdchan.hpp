// Work records of the QMD generator's inelastic channels: the sea chains cut out of the leading
// chains of an inelastic collision, the total width left by the last partial-width call, and the
// baryon-family weights of the break-up of a low-mass string.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Sea chains of the current collision: slots 1..9 belong to the first crossing (hadron 1),
// 10..18 to the second; isea 1 marks a present chain, psea(0, .) and psea(3, .) its two
// light-cone quantities (fractions of the merged leading momenta after the merge).
struct Seabk {
  int kchain = 0;
  int iofcha = 0;
  rt::Vec<int, 18> isea{};
  rt::FArray<float, rt::Dim{0, 3}, rt::Dim{1, 18}> psea{};
  int isoan = 0;
  int iqqst = 0;
  float emsmb = 0;
};
inline Seabk seabk;

// Total width (GeV) at the mass of the last partial-width call.
struct Gamrbk {
  float gamres = 0;
};
inline Gamrbk gamrbk;

// Acceptance weight of each baryon family in the flavour choice of a low-mass string break.
struct Wghblk {
  rt::Vec<float, 8> flvwgh{};
};
inline Wghblk wghblk;

} // namespace voran
