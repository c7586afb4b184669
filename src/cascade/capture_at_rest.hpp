// Working state of the capture of a projectile at rest (negative pions and muons, antikaons,
// antinucleons), of a neutrino interaction and of a nucleon decay inside the cascade nucleus:
// rstsel builds the radial weights of the capture point, rstnxt draws a capture from them.
#pragma once

namespace voran::cascade {

struct CaptureState {
  int kproj = 0;
  double bbtar = 0;
  bool lpions = false, lmuonm = false, lkaonm = false, lpnbar = false, lprest = false;
  double briosw[2][2] = {}; // pair weight [second kind - 1][first kind - 1]
  double brionr = 0;
  double rhotot[101] = {}, rhsqtt[101] = {};
  double sigps0 = 0, signs0 = 0, sigph0 = 0, signh0 = 0;
  double ekesig = 0, pprsig = 0;
  bool lrheff = false;
  int krhfl1 = 0, nrhfl1 = 0, junrhf = 0;
  int itfrmi = 0, itfrm2 = 0, isfrtt = 0, isfrt2 = 0, isfrtc = 0, isfrc2 = 0, isfcl0 = 0;
  double frejec = 0, entrno = 0;
  int ij = 0, idummy = 0;
};
inline CaptureState capture_state;

} // namespace voran::cascade
