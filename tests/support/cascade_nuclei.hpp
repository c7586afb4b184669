// The cascade tables of a few nuclei tabulated into the storage pool, as START leaves them for
// the materials of a run, for tests that run cascade events.
#pragma once
#include <vector>

#include "nuclear/incini.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "records/blnkcm.hpp"
#include "records/evaflg.hpp"
#include "records/frbkcm.hpp"
#include "records/isotop.hpp"
#include "records/parevt.hpp"
#include "support/nuclear_data.hpp"

namespace voran::test {

struct CascadeNucleus {
  int a, z, index; // mass number, charge and isotope index of its tables
};

// The nuclear data and the nuclear-model start-up that the cascade needs for the nuclei it
// meets (their tables are then made when an event first reaches them).
// The switches of the test's own set-up are kept.
inline void start_nuclear_models() {
  load_nuclear_data();
  const Parevt pe = parevt;
  const Evaflg ef = evaflg;
  const Frbkcm fb = frbkcm;
  incini();
  parevt = pe;
  evaflg = ef;
  frbkcm = fb;
}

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

// Tabulates every natural isotope of the elements z high in the pool (above the nuclear data),
// for fixtures whose own pool layout leaves no room below its top; the pool bounds are kept.
inline void tabulate_natural_isotopes(const std::vector<int>& elements) {
  const Addrcm keep = addrcm;
  addrcm.kblnkl = 70000000;
  addrcm.ktmbgn = addrcm.mblnmx;
  std::vector<CascadeNucleus> v;
  for (int z : elements)
    for (int i = isotop.isondx(1, z); i >= 1 && i <= isotop.isondx(2, z); ++i)
      if (isotop.isomnm(i) > 1) v.push_back({isotop.isomnm(i), z, i});
  tabulate_cascade_nuclei(v);
  addrcm = keep;
}

} // namespace voran::test
