#include "cascade/delta_width.hpp"

#include "nuclear/pion_potential.hpp"
#include "records/part.hpp"

namespace voran {

double fgamde(int /*ip*/, int /*it*/, double ppicms, double& delfac, double& amrsdl) {
  delfac = 1.0;
  amrsdl = part.am(kpdepp);
  return fgamgn(ppicms);
}

} // namespace voran
