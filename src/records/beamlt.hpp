// The beamlet table of the linked user source: pencil beamlets read once from the beamlet
// file, each with its kinetic energy, spot centre, spot width and number of particles.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Beamlt {
  static constexpr int mxbeam = 65000; // beamlets the table holds
  static constexpr rt::Dim ent{1, mxbeam};

  rt::FArray<double, ent> energy{}; // kinetic energy (GeV), 12 times the value in the file
  rt::FArray<double, ent> xpos{};   // spot centre x (cm)
  rt::FArray<double, ent> ypos{};   // spot centre y (cm)
  rt::FArray<double, ent> fwhm{};   // full width at half maximum of the spot, x and y (cm)
  rt::FArray<double, ent> part{};   // number of particles: the weight of a primary
  int nweight = 0;                  // beamlets read
  double wsum = 0;                  // sum of part over the beamlets read
  bool lfirst = true;               // the file has not been read yet
};
inline Beamlt beamlt;

} // namespace voran
