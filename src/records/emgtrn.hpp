// Direction that multiple scattering has chosen for the end of the current step, turned along
// with the particle by the field steps; and the field at the end of the step as the scattered
// direction in a field expects it.
#pragma once

namespace voran {

struct Emgtrn {
  double umcsmg = 0, vmcsmg = 0, wmcsmg = 1; // pending final direction
  bool lmcsmg = false;                       // the direction is pending
};
inline Emgtrn emgtrn;

struct Lomgel {
  double e = 0, etx = 0, ety = 0, etz = 0; // electric field strength and direction
  double b = 0, btx = 0, bty = 0, btz = 0; // magnetic field strength (T) and direction
};
inline Lomgel lomgel;

} // namespace voran
