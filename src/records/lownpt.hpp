// Addresses of the group-wise neutron library in the storage pool (lownpt): per low-energy medium
// jmed (1..710) the pool positions of its transfer-matrix vectors and the pointers of the items
// of its cross-section table, and the counts of the library's structure.  Item pointers are
// relative: the k-th word of item V of medium jmed is the 4-byte word jV(jmed) + jxffst(jmed) + k.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Lownpt {
  static constexpr rt::Dim med{1, dimpar::mxxmdf};

  rt::FArray<int, med> jndwg{};  // word before the row lengths of the transfer matrix (absolute)
  rt::FArray<int, med> jsdwv{};  // word before the row starts of the transfer matrix (absolute)
  rt::FArray<int, med> jnusct{}; // upscatter probabilities (PNUP)
  rt::FArray<int, med> jgvctg{}; // gamma generation per collision
  rt::FArray<int, med> jnvctg{}; // non-absorption probabilities (PNABS)
  rt::FArray<int, med> janmtx{}; // discrete scattering cosines
  rt::FArray<int, med> jpdwpm{}; // transfer probability matrix
  rt::FArray<int, med> jangpr{}; // probabilities of the discrete cosines
  rt::FArray<int, med> jtpn2g{}; // neutron-to-gamma transfer probabilities
  rt::FArray<int, med> jxstlc{}; // total cross sections
  rt::FArray<int, med> jstrsz{}; // length of the cross-section table, words
  rt::FArray<int, med> jfsspg{}; // NU*FIS per group
  rt::FArray<int, med> jxsslc{}; // scattering cross sections
  rt::FArray<int, med> jxffst{}; // offset turning a relative pointer into a word address
  rt::FArray<int, med> jnnuch{}; // word before the fission data, or -1000000000
  int ngrpn = 0;                 // neutron groups of the library
  int ngrpg = 0;                 // gamma groups
  int nxsmed = 0;                // distinct library media requested by the materials
  int nansct = 0;                // discrete scattering angles per transfer entry
  int nupsc = 0;                 // upscatter entries at the head of each transfer row
};
inline Lownpt lownpt;

} // namespace voran
