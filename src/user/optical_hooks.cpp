#include "user/optical_hooks.hpp"

#include "optical/optical_properties.hpp"
#include "records/opphcm.hpp"
#include "records/qvzmat.hpp"
#include "records/trackr.hpp"
#include "user/user_routine.hpp"

namespace voran {

VORAN_USER_ROUTINE double rfrndx(const double& /*wvlngt*/, const double& /*omgpho*/,
                                 const int& /*mmat*/) {
  return 1.0;
}

VORAN_USER_ROUTINE double abscff(const double& /*wvlngt*/, const double& /*omgpho*/,
                                 const int& /*mmat*/) {
  return 0.0;
}

VORAN_USER_ROUTINE double dffcff(const double& /*wvlngt*/, const double& /*omgpho*/,
                                 const int& /*mmat*/) {
  return 0.0;
}

VORAN_USER_ROUTINE double rflctv(const double& /*wvlngt*/, const double& /*omgpho*/,
                                 const int& /*mmat*/) {
  return 1.0;
}

VORAN_USER_ROUTINE double queffc(const double& wvlngt, const double& /*omgpho*/) {
  if (wvlngt >= opphcm.wvmnsn && wvlngt <= opphcm.wvmxsn) return opphcm.opsnmx;
  return 0.0;
}

VORAN_USER_ROUTINE double frghns(const double& /*txx*/, const double& /*tyy*/,
                                 const double& /*tzz*/, const double& /*uxsrfc*/,
                                 const double& /*uysrfc*/, const double& /*uzsrfc*/,
                                 const int& /*mreg*/, const int& /*newreg*/, const int& /*mmat*/,
                                 const int& /*mmatnw*/) {
  return 0.0;
}

VORAN_USER_ROUTINE void ophbdx(const double& omgpho, const double& wvlngt, const int& /*mreg*/,
                               const int& newreg, double& siganw, double& sigdnw, double& rfndpr,
                               double& vgrpnw, bool& lphkll) {
  lphkll = false;
  const int mmatnw = qvzmat.medqvz(newreg, trackr.iprodc);
  cmoppr(omgpho, wvlngt, mmatnw, siganw, sigdnw, rfndpr, vgrpnw);
}

VORAN_USER_ROUTINE void wvlnsh(const double& /*ekphot*/, const double& /*wvlngt*/,
                               const int& /*mreg*/, const int& /*mmat*/, int& nwvshp,
                               double* /*wvshph*/, double* /*dwvshp*/, const int& /*mxwsph*/) {
  nwvshp = 0;
}

VORAN_USER_ROUTINE void pshckp(const double& /*pxcr*/, const double& /*pycr*/,
                               const double& /*pzcr*/, const double& /*ephsmp*/,
                               const double& /*xtrkcr*/, const double& /*ytrkcr*/,
                               const double& /*ztrkcr*/, const double& /*atrkcr*/,
                               const double& /*poxcr*/, const double& /*poycr*/,
                               const double& /*pozcr*/, const double& /*wtrack*/,
                               const int& /*itfl*/) {}

VORAN_USER_ROUTINE void ustckv(const int& /*nprod*/, const int& /*mreg*/, const double& /*xtrkcr*/,
                               const double& /*ytrkcr*/, const double& /*ztrkcr*/) {}

} // namespace voran
