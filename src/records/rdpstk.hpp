// Radioactive residual nuclei waiting for the transport loop to put them on the main stack and
// make them decay.  Units: s, GeV, cm.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Rdpstk {
  static constexpr int mxrdpr = 1200; // entries
  static constexpr rt::Dim ent{1, mxrdpr};

  rt::FArray<double, ent> t12rdp{};                     // half-life of the state
  rt::FArray<double, ent> exmrdp{};                     // mass excess of the state
  rt::FArray<double, ent> xrdprd{}, yrdprd{}, zrdprd{}; // production point
  rt::FArray<double, ent> wtrdpr{};                     // weight
  rt::FArray<double, ent> dnrdpr{};                     // distance to the nearest boundary there
  rt::FArray<double, ent> agrdpr{};                     // age at production
  rt::FArray<double, rt::Dim{1, 11}, ent> sprdpr{};     // user reals of the producing track
  rt::FArray<int, rt::Dim{1, 11}, ent> isprdp{};        // user integers of the producing track
  rt::FArray<int, ent> iardpr{}, izrdpr{}, imrdpr{};    // A, Z, isomeric state
  rt::FArray<int, ent> kgrdpr{};                        // interaction kind of the producing track
  rt::FArray<int, ent> lordpr{};                        // generation of the producing track
  rt::FArray<int, ent> lourdp{};                        // user flag of the producing track
  rt::FArray<int, ent> nrgrdp{};                        // region
  rt::FArray<int, ent> nltrdp{};                        // lattice cell
  rt::FArray<int, ent> nhsrdp{};                        // geometry-history pointer
  rt::FArray<int, ent> nevrdp{};                        // interaction count at production
  rt::FArray<int, ent> numrdp{};                        // running particle count at production
  rt::FArray<int, ent> indrdp{};                        // index of the state in the isomer tables
  int nprdpr = 0;                                       // entries in use
};
inline Rdpstk rdpstk;

} // namespace voran
