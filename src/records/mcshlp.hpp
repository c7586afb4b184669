// Work state of the multiple scattering of the current step, shared by the hadron and muon step
// and the electron step: the initial direction and its frame, the sampled deflection and the
// chord direction in that frame.
#pragma once

namespace voran {

struct Mcshlp {
  double uold = 0, vold = 0, wold = 1; // direction at the start of the step
  double sint02 = 0;                   // uold^2 + vold^2
  double sinth0 = 0;                   // sine of the polar angle of the initial direction
  double cosph0 = 1, sinph0 = 0;       // its azimuth
  double costhe = 1, sinthe = 0;       // sampled polar scattering angle
  double cosphi = 1, sinphi = 0;       // scattering azimuth
  double coseta = 1, sineta = 0;       // angle between the initial direction and the chord
  double uprime = 0, vprime = 0;       // final direction in the frame of the initial direction
  double uiprim = 0, viprim = 0;       // chord direction in the same frame
  bool lsmpan = false;                 // initial direction along z: no frame rotation
  bool lstmn = false;                  // the step was treated with the Moliere distribution
  bool lplc = false;                   // the chord is shorter than the true step
  bool laclda = false;                 // a kept angle was re-sampled after a shortened step
};
inline Mcshlp mcshlp;

} // namespace voran
