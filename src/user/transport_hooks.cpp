#include "user/transport_hooks.hpp"

#include "numerics/flabrt.hpp"
#include "records/scohlp.hpp"
#include "user/user_routine.hpp"

namespace voran {

VORAN_USER_ROUTINE void mdstck(const int& /*iflag*/, const int& /*npsecn*/) {}

VORAN_USER_ROUTINE void usimbs(const int& /*mreg*/, const int& /*newreg*/, double& fimp) {
  fimp = 1.0;
}

VORAN_USER_ROUTINE void usimst(const int& /*mreg*/, double& step) {
  if (step > 1.0) step *= 0.5;
}

VORAN_USER_ROUTINE void usrmed(const int& /*ij*/, double& /*eksco*/, double& /*pla*/,
                               double& /*wee*/, const int& /*mreg*/, const int& /*newreg*/,
                               const double& /*xx*/, const double& /*yy*/, const double& /*zz*/,
                               double& /*txx*/, double& /*tyy*/, double& /*tzz*/) {}

VORAN_USER_ROUTINE void usrrnc(const int& /*iz*/, const int& /*ia*/, const int& /*is*/,
                               const double& /*x*/, const double& /*y*/, const double& /*z*/,
                               const int& /*mreg*/, const double& /*wee*/, const int& /*icall*/) {}

VORAN_USER_ROUTINE double comscw(const int& /*ij*/, const double& /*xa*/, const double& /*ya*/,
                                 const double& /*za*/, const int& /*mreg*/, const double& /*rull*/,
                                 const int& /*llo*/, const int& /*icall*/) {
  scohlp.lsczer = false;
  return 1.0;
}

VORAN_USER_ROUTINE double fluscw(const int& /*ij*/, const double& /*pla*/, const double& /*txx*/,
                                 const double& /*tyy*/, const double& /*tzz*/,
                                 const double& /*wee*/, const double& /*xx*/, const double& /*yy*/,
                                 const double& /*zz*/, const int& /*nreg*/, const int& /*iolreg*/,
                                 const int& /*llo*/, const int& /*nsurf*/) {
  scohlp.lsczer = false;
  return 1.0;
}

VORAN_USER_ROUTINE void endscp(const int& /*ij*/, const int& /*ntruck*/, double* /*xtruck*/,
                               double* /*ytruck*/, double* /*ztruck*/, const int& /*mreg*/,
                               const int& /*llo*/, const int& /*icall*/) {}

VORAN_USER_ROUTINE void fldscp(const int& /*ij*/, const double& /*pla*/, const double& /*txx*/,
                               const double& /*tyy*/, const double& /*tzz*/, const int& /*ntruck*/,
                               double* /*xtruck*/, double* /*ytruck*/, double* /*ztruck*/,
                               const int& /*nreg*/, const int& /*iolreg*/, const int& /*llo*/,
                               const int& /*icall*/) {}

VORAN_USER_ROUTINE double fusrbv(const int& /*ij*/, const double& /*pcontr*/, const double& /*xa*/,
                                 const double& /*ya*/, const double& /*za*/, const int& /*mreg*/,
                                 const int& /*icall*/) {
  return 0.0;
}

VORAN_USER_ROUTINE int lusrbl(const int& /*ij*/, const double& /*pcontr*/, const double& /*xa*/,
                              const double& /*ya*/, const double& /*za*/, const int& /*mreg*/,
                              const int& latcll, const int& /*icall*/) {
  return latcll;
}

VORAN_USER_ROUTINE int musrbr(const int& /*ij*/, const double& /*pcontr*/, const double& /*xa*/,
                              const double& /*ya*/, const double& /*za*/, const int& mreg,
                              const int& /*latcll*/, const int& /*icall*/) {
  return mreg;
}

VORAN_USER_ROUTINE double udcdrl(const int& /*ij*/, const int& /*kpb*/, const int& /*ndcy*/,
                                 double& udcdrb, double& vdcdrb, double& wdcdrb) {
  udcdrb = 0.0;
  vdcdrb = 0.0;
  wdcdrb = 1.0;
  return 0.25;
}

VORAN_USER_ROUTINE double formfu(const int& /*ij*/, const double& /*qu2*/, const double& /*zmediu*/,
                                 const double& /*amediu*/) {
  return -1.0;
}

VORAN_USER_ROUTINE void eventu(const int& /*ij*/, const double& /*poo*/, const double& /*eke*/,
                               const double& /*txi*/, const double& /*tyi*/, const double& /*tzi*/,
                               const double& /*we*/, const int& /*imat*/) {
  flabrt("EVENTU", "DUMMY EVENTU CALLED");
}

} // namespace voran
