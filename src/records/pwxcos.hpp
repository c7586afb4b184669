// Tabulated inverse distributions of the elastic centre-of-mass cosine of the point-wise sets
// (pwxcos): per set and energy of its elastic Legendre table the kBins + 1 cosines that cut the
// series' density (its negative parts taken as 0, as the rejection from it does) into kBins bins
// of equal probability, the density taken as flat within a bin.  Built when a set is read; a set
// made otherwise (kel not its table's pool word) samples the series itself.
#pragma once
#include <array>
#include <vector>

#include "records/pwxhnt.hpp"

namespace voran {

struct Pwxcos {
  static constexpr int kBins = 128;
  static constexpr int kCells = 4096; // cosine cells of the series' integral

  std::array<long, Pwxhnt::kSets> kel{};   // pool word of the elastic table the cosines are of
  std::array<long, Pwxhnt::kSets> first{}; // the set's first cosine in mu
  std::vector<float> mu;
};
inline Pwxcos pwxcos;

} // namespace voran
