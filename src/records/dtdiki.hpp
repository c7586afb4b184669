// Kinematics of one diffractive hadron-nucleon collision (dtdiki): the momentum fractions of the
// valence partons and of the pomeron's quark and antiquark in high-mass states, the final
// four-momenta of both sides and of the pomeron, the partons of low-mass states, their hadron
// codes and the pomeron flavours (PDG codes). Cleared at the start of every diffractive
// collision; four-momenta (px, py, pz, E) in GeV in the frame of the event record.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dtdiki {
  rt::Vec<double, 2> xph{}, xppo{}, xth{}, xtpo{};
  rt::Vec<double, 4> ppom{}, psc{}, ppf{}, ptf{};
  rt::Vec<double, 4> pplm1{}, pplm2{}, ptlm1{}, ptlm2{};
  int idpr = 0, idxpr = 0, idtr = 0, idxtr = 0;
  rt::Vec<int, 2> ifppo{}, iftpo{};
};
inline Dtdiki dtdiki;

} // namespace voran
