// Partons of the interacting nucleons of one dual-parton-model event: the momentum fractions of
// every valence set and sea slot (dtdpmx), which nucleon owns each of them (dtdpm0), and the
// chain pairs built from them, counted and listed by type (dtdpmi). One valence set per wounded
// nucleon (at most 260 per side); one sea slot per further collision of a nucleon, so a side
// never needs more sea slots than the event has collisions (at most 5460).
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int dpm_maxvqu = 260;  // valence sets (wounded nucleons) per side
inline constexpr int dpm_maxsqu = 5460; // sea slots per side, the collision limit of an event

struct Dtdpmx {
  rt::Vec<double, dpm_maxvqu> xpvq{}, xpvd{};  // projectile valence quark and diquark (antiquark)
  rt::Vec<double, dpm_maxvqu> xtvq{}, xtvd{};  // target valence quark and diquark
  rt::Vec<double, dpm_maxsqu> xpsq{}, xpsaq{}; // projectile sea quark and antiquark
  rt::Vec<double, dpm_maxsqu> xtsq{}, xtsaq{}; // target sea quark and antiquark
};
inline Dtdpmx dtdpmx;

struct Dtdpm0 {
  rt::Vec<int, dpm_maxvqu> ifrovp{}; // projectile nucleon owning valence set k
  rt::Vec<int, dpm_maxvqu> itovp{};  // valence set of projectile nucleon n
  rt::Vec<int, dpm_maxsqu> ifrosp{}; // projectile nucleon owning sea slot k
  rt::Vec<int, dpm_maxvqu> ifrovt{}, itovt{};
  rt::Vec<int, dpm_maxsqu> ifrost{};
};
inline Dtdpm0 dtdpm0;

// Chain pairs: for pair k of a type, list 1 holds the projectile parton index (valence set or
// sea slot) and list 2 the target one.
struct Dtdpmi {
  int nvv = 0, nsv = 0, nvs = 0, nss = 0, ndv = 0, nvd = 0, nds = 0, nsd = 0;
  int ixpv = 0, ixps = 0, ixtv = 0, ixts = 0; // valence sets and sea slots per side
  rt::Vec<int, dpm_maxvqu> intvv1{}, intvv2{}, intsv1{}, intsv2{}, intvs1{}, intvs2{};
  rt::Vec<int, dpm_maxsqu> intss1{}, intss2{};
  rt::Vec<int, dpm_maxvqu> intdv1{}, intdv2{}, intvd1{}, intvd2{};
  rt::Vec<int, dpm_maxsqu> intds1{}, intds2{}, intsd1{}, intsd2{};
};
inline Dtdpmi dtdpmi;

} // namespace voran
