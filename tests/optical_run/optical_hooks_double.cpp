#include "optical_run/optical_hooks_double.hpp"

#include "optical/optical_properties.hpp"
#include "records/opphst.hpp"
#include "records/qvzmat.hpp"
#include "records/trackr.hpp"
#include "user/optical_hooks.hpp"

namespace voran {

using test::optical_hooks;

void wvlnsh(const double& ekphot, const double& /*wvlngt*/, const int& /*mreg*/,
            const int& /*mmat*/, int& nwvshp, double* wvshph, double* dwvshp, const int& mxwsph) {
  // The photon being absorbed was the top entry before it was popped.
  optical_hooks.absorbed.push_back(
      {ekphot, trackr.atrack, trackr.ltrack, opphst.ipropp(opphst.lstopp + 1)});
  nwvshp = 0;
  for (const auto& [e, dt] : optical_hooks.reemit) {
    if (nwvshp >= mxwsph) break;
    wvshph[nwvshp] = e;
    dwvshp[nwvshp] = dt;
    ++nwvshp;
  }
  optical_hooks.reemit.clear();
}

void ophbdx(const double& omgpho, const double& wvlngt, const int& mreg, const int& newreg,
            double& siganw, double& sigdnw, double& rfndpr, double& vgrpnw, bool& lphkll) {
  optical_hooks.special.emplace_back(mreg, newreg);
  lphkll = optical_hooks.kill;
  cmoppr(omgpho, wvlngt, qvzmat.medqvz(newreg, trackr.iprodc), siganw, sigdnw, rfndpr, vgrpnw);
}

void pshckp(const double& /*pxcr*/, const double& /*pycr*/, const double& /*pzcr*/,
            const double& ephsmp, const double& /*xtrkcr*/, const double& /*ytrkcr*/,
            const double& /*ztrkcr*/, const double& /*atrkcr*/, const double& /*poxcr*/,
            const double& /*poycr*/, const double& /*pozcr*/, const double& /*wtrack*/,
            const int& /*itfl*/) {
  ++optical_hooks.pushed;
  optical_hooks.pushed_energy += ephsmp;
}

void ustckv(const int& nprod, const int& /*mreg*/, const double& /*xtrkcr*/,
            const double& /*ytrkcr*/, const double& /*ztrkcr*/) {
  ++optical_hooks.ustckv_calls;
  optical_hooks.last_nprod = nprod;
}

double rfrndx(const double& /*wvlngt*/, const double& /*omgpho*/, const int& /*mmat*/) {
  return optical_hooks.user_index;
}

} // namespace voran
