// Working state of the heavy-ion transport loop kashea (declared in transport_services.hpp):
// the fragment being transported, its step and its delta-ray countdown.
#pragma once

namespace voran {

struct KasheaState {
  int ij = 0;     // fragment kind; the particle code reported is -ij
  int ijrff = 0;  // code of the reference particle for thresholds and time cut-off
  int ijref = 0;  // code whose stopping power is used
  int izproj = 0; // charge of the fragment
  int izpref = 0; // charge of ijref
  int llo = 0;    // generation
  int iprodc = 1; // 2 in the radioactive-decay phase
  double ekin = 0, pla = 0, wee = 0;
  double xx = 0, yy = 0, zz = 0, txx = 0, tyy = 0, tzz = 1;
  int mreg = 0, newreg = 0, mmat = 0, miat = 0;
  int nsurf = 0, idisc = 0;
  double sfrhio = 1, sfrhot = 1;             // density factors for ionisation and for the rest
  double ekiref = 0, plaref = 0;             // reference particle at the same velocity
  bool lemagn = false;                       // a field acts in the region
  bool lrange = false;                       // ranging out below the transport threshold
  bool lsigma = false;                       // delta rays are scheduled
  double rangij = 0;                         // remaining range when ranging out
  double amfprs = 0, sigmct = 0, rcmevt = 0; // delta-ray path: mean free paths, majorant, distance
  double rcmres = 0, rcmeps = 0;             // step budget of the segment and its tolerance
  double ekin0 = 0, pla0 = 0;                // energy and momentum of the last majorant
  double tustep = 0, dool = 0;               // step length and energy lost on it
  double zffsqr = 1;                         // square of the effective-charge ratio
  double dpdx0 = 0, dpdx1 = 0, adpdx = 0, adedx = 0;
  double dpdxnc = 0, dpdxnr = 0, dpdxdp = 0, dpxnc1 = 0, dpxnr1 = 0, dpxdp1 = 0;
  double adexnc = 0, adexnr = 0, adexdp = 0;
  double ppxold = 0, ppyold = 0, ppzold = 0;
  double ekinn = 0, plan = 0; // kinetic energy and momentum at the end of the step
  double dedxck = 0, dedxsc = 0, avddsc = 0;
  double enwg = 0, xsco = 0, ysco = 0, zsco = 0;
  int iblckw = 0; // black-hole messages printed in the run
};
inline KasheaState kshst;

} // namespace voran
