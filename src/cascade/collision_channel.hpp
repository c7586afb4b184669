// Channel of a collision of the cascade particle with one nucleon, shared by the entry of the
// projectile and by the tracking to the next collision.
#pragma once
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/pntflg.hpp"

namespace voran {

// Draws the channel of a collision with one nucleon from its channel cross sections c (mb:
// 1 elastic, 2 charge exchange, 4 absorption, 5 strangeness exchange, 6 annihilation, the rest
// inelastic) and the total sg (fm^2), given the uniform number u.  The absorption share is
// taken out of sg: while something remains, sg becomes the rest, exactly one channel switch of
// nucflg is raised (elastic scattering of a charged lepton is its own switch) and the result is
// true; when the absorption share takes the whole cross section nothing is set and the result
// is false.
inline bool single_nucleon_channel(const rt::FArray<double, rt::Dim{1, 6}>& c, double& sg,
                                   double u) {
  Nucflg& f = nucflg;
  const double l = 10 * sg - c(4);
  if (!(l > 0)) return false;
  const double probel = c(1) / l;
  const double probcx = probel + c(2) / l;
  const double probsx = probcx + c(5) / l;
  const double proban = probsx + c(6) / l;
  sg = 0.1 * l;
  if (u < probel) {
    if (pntflg.llepph && !pntflg.lneulp)
      f.llpsct = true;
    else
      f.lelstc = true;
  } else if (u < probcx) {
    f.lchexc = true;
  } else if (u < probsx) {
    f.lstexc = true;
  } else if (u < proban) {
    f.lannhl = true;
  } else {
    f.linels = true;
  }
  return true;
}

} // namespace voran
