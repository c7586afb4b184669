#include "transport/biasing_user_hook.hpp"

#include "runtime/intrinsics.hpp"
#include "user/user_routine.hpp"

namespace voran {

// Default: the importances pass through their real values (importance = stored / 10000) and
// come back as the same integers; nothing else is touched.  A user version typically changes
// the real importances and stores them back the same way.
VORAN_USER_ROUTINE void ubsset(const int& /*ir*/, double& /*rrhadr*/, int& imphad, int& implow,
                               int& impwyd, int& /*igcuto*/, int& /*ignona*/, double& /*pnonan*/,
                               int& /*igdwsc*/, double& /*fdowsc*/, int& /*jwshpp*/,
                               double& /*wwlow*/, double& /*wwhig*/, double& /*wwmul*/,
                               double& /*exptr*/, double& /*elecut*/, double& /*gamcut*/,
                               int& /*lpwyd*/, double& /*elpwyd*/, double& /*plpwyd*/) {
  const double hadron = imphad * 1e-4;
  const double low_neutron = implow * 1e-4;
  const double em = impwyd * 1e-4;
  imphad = rt::nint(1e4 * hadron);
  implow = rt::nint(1e4 * low_neutron);
  impwyd = rt::nint(1e4 * em);
}

} // namespace voran
