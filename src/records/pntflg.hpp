// Family switches of the particle the cascade is following (exactly one of the hadron-family
// switches, or the neutrino switch, is set by the potential set-up; the lepton switches by the
// caller).
#pragma once

namespace voran {

struct Pntflg {
  bool llepph = false; // lepton or photon
  bool lnclns = false, lancls = false, lpions = false, lkaons = false, lkbars = false;
  bool lhyper = false, lahype = false, lchrmd = false; // hyperon, antihyperon, charmed hadron
  bool lntrno = false;                                 // neutrino
  bool lneulp = false;                                 // neutral lepton or photon
  bool lmsres = false, lbrres = false;                 // meson resonance; reserved
};
inline Pntflg pntflg;

} // namespace voran
