// Final state of one neutrino-nucleon (or nucleon-decay) interaction: entry 0 the incoming
// projectile, entries 1..ncdcsc the final-state particles, identified by hadron-table codes;
// the decay products of an outgoing tau in its rest frame. GeV, GeV/c.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int mxndni = 100; // final-state entries
inline constexpr int mxnitd = 10;  // tau decay products

struct Ndnicm {
  using Entry = rt::FArray<double, rt::Dim{0, mxndni}>;
  using Tau = rt::FArray<double, rt::Dim{1, mxnitd}>;
  Entry etndni, amndni, pxndni, pyndni, pzndni; // energy, mass, momentum
  Tau etnitd, pxnitd, pynitd, pznitd;           // tau decay products (tau rest frame)
  rt::FArray<double, rt::Dim{1, 3}> pollpt;     // space part of the lepton polarisation
  double po0lpt = 0;                            // its time part
  double polprl = 0;                            // longitudinal polarisation of the lepton
  int ndnitr = 0;                               // struck nucleon (1 proton, 8 neutron)
  int nuproj = 0;                               // projectile of a nucleon-decay event
  int nuclid = 0;                               // flag word of the request; -1 external
  int ncdcsc = 0;                               // final-state entries (0: no event)
  int nnitdc = 0;                               // tau decay products
  rt::FArray<int, rt::Dim{0, mxndni}> kncdcs;   // hadron-table code of each entry
  rt::FArray<int, rt::Dim{1, mxndni}> irndni;   // hadronisation tag of each entry
  rt::FArray<int, rt::Dim{1, mxnitd}> knitdc;   // codes of the tau decay products
  bool lnitdc = false;                          // tau decay products present
  bool lnditp = false;                          // event from an external source
  bool lndixg = false;                          // external events from the attached generator
  int jntpcl = 0;                               // number of the external event used
};
inline Ndnicm ndnicm;

} // namespace voran
