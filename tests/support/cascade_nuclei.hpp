// The cascade tables of a few nuclei tabulated into the storage pool, as START leaves them for
// the materials of a run, for tests that run cascade events.
#pragma once
#include <vector>

#include "nuclear/isotope_tabulation.hpp"
#include "records/blnkcm.hpp"

namespace voran::test {

struct CascadeNucleus {
  int a, z, index; // mass number, charge and isotope index of its tables
};

// Tabulates the nuclei into the pool above word 2000 (or the pool's current end).
inline void tabulate_cascade_nuclei(const std::vector<CascadeNucleus>& nuclei) {
  if (addrcm.kblnkl < 2000) addrcm.kblnkl = 2000;
  addrcm.kisbgn = addrcm.kislst = 0;
  std::vector<int> ia, iz, ii;
  for (const CascadeNucleus& n : nuclei) {
    ia.push_back(n.a);
    iz.push_back(n.z);
    ii.push_back(n.index);
  }
  bool lrdhlp = true;
  wstoap(static_cast<int>(ia.size()), ia.data(), iz.data(), ii.data(), false, lrdhlp, true, -15);
}

} // namespace voran::test
