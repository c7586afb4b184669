// Search hints of the point-wise cross sections (pwxhnt): for a set read from a file, where each
// channel's table holds the energies of a fixed grid of kBins bins in ln E (1e-14 to 0.02 GeV),
// so that a look-up bisects a few points instead of the whole table; and the directory entry of
// each channel.  Built when the set is read; a set made otherwise (kbg not its pool word) has
// none and its look-ups bisect the whole table.  The results are the same either way.
#pragma once
#include <array>
#include <vector>

namespace voran {

struct Pwxhnt {
  static constexpr int kSets = 711;
  static constexpr int kBins = 1024;
  static constexpr double kLnLo = -32.236191301916641; // ln 1e-14
  static constexpr double kLnHi = -3.912023005428146;  // ln 0.02
  static constexpr double kPerBin = kBins / (kLnHi - kLnLo);

  std::array<long, kSets> kbg{};                    // pool word of the set the hints are of
  std::array<int, kSets> first{};                   // its first hint
  std::array<std::array<short, 77>, kSets> entry{}; // directory entry of channel 1..76, 0 none
  // per set and directory entry the kBins + 1 counts of the table's energies at or below the
  // bins' edges
  std::vector<int> hint;
};
inline Pwxhnt pwxhnt;

} // namespace voran
