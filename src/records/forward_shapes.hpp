// The forward shapes of the group-wise neutron library's transfers (fwdshp), loaded at START from
// the companion table "neuxsc_forward.bin" beside the library.  A forward bin of a transfer entry
// whose shape the law of the bin's mean alone misses (the diffraction peaks of elastic scattering
// on heavy nuclei) has a row: kCells cells of equal width cutting the bin, their cumulative
// probabilities given the bin and their mean cosines.  Per low-energy medium, slot(jmed) is 1 +
// the index in row of its entry 0's first forward bin (0: no forward shapes); entry e (from 0) and
// forward bin b (from 0, the library's bin nansct - kBins + 1 + b) have row[slot - 1 + e * kBins +
// b] (-1: none).  The self-shielded copies of a medium share its library medium and its rows.
#pragma once
#include <vector>

#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Fwdshp {
  static constexpr rt::Dim med{1, dimpar::mxxmdf};
  static constexpr int kBins = 2;  // forward bins with cells: the library's last ones
  static constexpr int kCells = 4; // cells per forward bin

  rt::FArray<int, med> libmed{}; // the medium of the library file (from 1), 0: none
  rt::FArray<int, med> slot{};   // see above; 0: no forward shapes
  std::vector<int> row;          // per entry and forward bin its row (from 0), -1: none
  std::vector<float> cum;        // per row kCells cumulative probabilities (the last 1)
  std::vector<float> mean;       // per row kCells mean cosines
  int nrows = 0;                 // rows loaded
};
inline Fwdshp fwdshp;

} // namespace voran
