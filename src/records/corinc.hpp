// State of the current multiple-collision event: momentum fractions and energies of the
// projectile's valence partons and sea pairs, the struck nucleons, the number of sea collisions,
// and the cross sections of the hadronic photon that the photonuclear event stores for one event.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Corinc {
  static constexpr int mxsea = 30; // sea pairs of one event
  static constexpr rt::Dim sea{1, mxsea};
  double xquark = 0, xqbdiq = 0;           // fractions of the valence quark and its partner
  double xequar = 0, xpquar = 0;           // light-cone energy and momentum of the valence quark
  double xeqbdq = 0, xpqbdq = 0;           // the same of the valence antiquark or diquark
  rt::FArray<double, sea> xsea{}, xasea{}; // fractions of sea quark, antiquark
  rt::FArray<double, rt::Dim{1, 2}, sea> xesea{}, xpsea{}; // their laboratory energies, momenta
  double frainc = 0; // fraction of the projectile energy given to the knock-on cascade
  double anuav = 0;  // mean number of hadron-nucleon collisions
  // Photonuclear event: cross sections of the hadronic photon on the nucleus, a proton and a
  // neutron (inelastic and total), -1e30 outside that event.
  double sgivmd = 0.0, sivmdp = 0.0, sivmdn = 0.0;
  double sgtvmd = 0.0, stvmdp = 0.0, stvmdn = 0.0;
  rt::FArray<int, sea> iqsea{};                    // flavour of each sea pair
  rt::FArray<int, rt::Dim{1, mxsea + 1}> ijtarg{}; // struck nucleon of each collision (1 p, 8 n)
  int nsea = 0;                                    // sea collisions (beyond the first)
  int nsebdf = 0; // sea collisions before the diffractive and soft ones were removed
  int nseald = 0; // sea collisions as first drawn
};
inline Corinc corinc;

} // namespace voran
