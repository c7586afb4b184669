// Records of the generator's neutrino channels: the lepton and nucleon masses with the
// quasi-elastic thresholds per neutrino type (qnmass), and the polarisation of the last
// charged lepton in its rest frame (qnpol).
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Index k of the per-type members is the neutrino type 1..6: electron neutrino, electron
// antineutrino, muon neutrino, muon antineutrino, tau neutrino, tau antineutrino.
struct Qnmass {
  rt::Vec<double, 6> eml{};    // charged-lepton mass (GeV)
  rt::Vec<double, 6> emlsq{};  // its square
  rt::Vec<double, 6> emn1{};   // initial nucleon mass
  rt::Vec<double, 6> emn2{};   // final nucleon mass
  rt::Vec<double, 6> etqe{};   // quasi-elastic threshold energy on a nucleon at rest
  rt::Vec<double, 6> emn1sq{}; // not used
  rt::Vec<double, 6> emn2sq{}; // not used
  double emprot = 0, emneut = 0, emn = 0;
  double emprotsq = 0, emneutsq = 0, emnsq = 0;
};
inline Qnmass qnmass;

struct Qnpol {
  rt::Vec<double, 4> polarx{}; // polarisation vector, components 1..3 (4 unused)
  double pmodul = 0;           // its squared length
};
inline Qnpol qnpol;

} // namespace voran
