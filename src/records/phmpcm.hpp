// Muon-pair production by photons: the cumulative cross section of the last call and the
// per-material switches and biasing.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Phmpcm {
  rt::FArray<double, rt::Dim{0, 10000}> cmphmp{};          // cumulative cross section, mb
  rt::FArray<double, rt::Dim{1, 200}> delsql{};            // angle-bin width per energy bin
  rt::FArray<double, rt::Dim{1, dimpar::mxxmdf}> biphmp{}; // biasing factor (0: none)
  double emupmn = 0, emupmx = 0;                           // muon-energy range of the grid, GeV
  double dltmup = 0;                                       // energy-bin width
  rt::FArray<int, rt::Dim{1, dimpar::mxxmdf}> ifphmp{};    // 1: enabled in the material
  bool lprbmp = false; // the biasing applies to primary photons only
};
inline Phmpcm phmpcm;

} // namespace voran
