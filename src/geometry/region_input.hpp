// Region input of the combinatorial geometry: the region section of the geometry scratch unit
// turned into code zones.
#pragma once
#include "geometry/geometry_area.hpp"

namespace voran {

// Reads the region section from unit `in` (after `icread` records), fills the zone tables, the
// region names and the nearest-boundary flags, prints the region listing on `iout` and appends
// the interpreted body and region echo to `in`.  `n` is the first free word of `ma` on entry
// and the end of the zone data on return.  `i1` is not used.
void regngn(const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
            const PoolInts& numbod, const PoolInts& iror, const PoolInts& mriz,
            const PoolInts& mrcz, const PoolInts& mmiz, const PoolInts& mmcz, const PoolInts& ir1,
            const PoolInts& ir2, const PoolInts& mrdn, const PoolNames& rgnm, int ltmabd, int& n,
            int icread, int i1, int iout, int in);

} // namespace voran
