// Family switches of the particle the cascade is following.
#pragma once

namespace voran {

struct Pntflg {
  bool llepph = false; // lepton or photon
  bool lneulp = false; // neutral lepton or photon
  bool lntrno = false; // neutrino
  bool lnclns = false, lancls = false, lpions = false, lkaons = false, lkbars = false;
  bool lhyper = false; // nucleon, antinucleon, pion, kaon, antikaon, hyperon
};
inline Pntflg pntflg;

} // namespace voran
