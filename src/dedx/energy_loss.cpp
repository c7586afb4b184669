// Multiple scattering of charged hadrons, muons and ions.
//
// Minimal versions throughout: no scattering.
#include "dedx/energy_loss.hpp"

#include <cmath>
#include <cstdlib>

#include "dedx/dedx.hpp"
#include "dedx/range_tables.hpp"
#include "records/paprop.hpp"

namespace voran {

void mulhad(int iarg, [[maybe_unused]] double eusplc, [[maybe_unused]] int medium,
            [[maybe_unused]] int ipartj, [[maybe_unused]] double& uu, [[maybe_unused]] double& vv,
            [[maybe_unused]] double& ww, [[maybe_unused]] double zpffct, double& ttstep,
            double& pstep, double& sstep, [[maybe_unused]] double rhof,
            [[maybe_unused]] double dedx, bool& lmscat, bool& llda, bool& lagain, bool& lstnew,
            [[maybe_unused]] bool lemagn) {
  // Minimal version: no multiple scattering; the path is the true step along the unchanged
  // direction.
  if (iarg != 1) return;
  pstep = ttstep;
  sstep = 1.0;
  lmscat = false;
  llda = false;
  lagain = false;
  lstnew = false;
}

void splgnl([[maybe_unused]] double ttstep, [[maybe_unused]] double pstep,
            [[maybe_unused]] double sstep, [[maybe_unused]] double& txx,
            [[maybe_unused]] double& tyy, [[maybe_unused]] double& tzz) {
  // Minimal version: no path-length correction.
}

} // namespace voran
