// Silicon-damage weighting tables: whether they are loaded, and whether a load found no
// low-energy-neutron group structure.
#pragma once

namespace voran {

struct Sidmcm {
  bool lsidmi = false; // tables loaded
  bool lclsdi = false; // a load found no neutron group structure and loaded nothing
};
inline Sidmcm sidmcm;

} // namespace voran
