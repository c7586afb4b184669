#include "dedx/dpdx.hpp"

#include "dedx/dpdx_internal.hpp"
#include "dedx/mott.hpp"
#include "dedx/range_tables.hpp"
#include "records/dpdxcm.hpp"
#include "records/qvzmat.hpp"

namespace voran {

void dpdx() {
  // Minimal version: the stopping-power tables are not built yet; every material of the
  // regions gets its stopping constants and its range table.
  mttini();
  dpdx_detail::choose_first_ip();
  for (int ir = 1; ir <= qvzmat.nregs; ++ir) {
    const int m0 = qvzmat.medqvz(ir, 1);
    if (m0 <= 2) continue;
    const int m = dpdxcm.maltmt(m0) > 0 ? dpdxcm.maltmt(m0) : m0;
    if (dpdxcm.kwdpdx(m) == -10000) dpdx_detail::material_constants(m);
    rangin(m0);
  }
}

} // namespace voran
