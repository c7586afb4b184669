// Low-mass-chain tables (cphsps): the hadron slots that a low-mass chain may break up into,
// the multi-hadron combinations of those slots with their thresholds and phase-space
// coefficients, the chain class of every set of end flavours and, per class, the list of its
// combinations.  Filled once at set-up; read-only afterwards.
//
// A combination member is coded slot + 10000 x (mass point - 1).
// ifphsp(1..4, n): net u, d, s, c content; (5, n): first member of a two-body combination, or
// minus the combination of the first N-1 members; (6, n): the last member; (7, n): N (2..6);
// (8, n): number of broad members.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Cphsps {
  static constexpr int mxslot = 35;    // hadron slots
  static constexpr int mxpnts = 6;     // mass points per slot
  static constexpr int mxcomb = 80000; // combinations
  static constexpr int mxclss = 14;    // chain classes
  static constexpr rt::Dim slot{1, mxslot};
  static constexpr rt::Dim comb{1, mxcomb};
  static constexpr rt::Dim clss{1, mxclss};
  static constexpr rt::Dim flav{-4, 4};

  rt::FArray<double, rt::Dim{1, mxpnts}, slot> amphsp{}; // mass points of each slot, GeV
  rt::FArray<double, rt::Dim{1, mxpnts}, slot> wephsp{}; // weight of each mass point
  double dmphsp = 0.0;               // width of one mass-point bin of the cumulative shape
  rt::FArray<double, slot> gaphsp{}; // width of the slot's hadron, GeV
  rt::FArray<double, comb> sdphsp{}; // phase-space coefficient of a combination
  rt::FArray<double, comb> afphsp{}; // threshold: sum of the member masses, GeV
  rt::FArray<double, comb> bfphsp{}; // mass factor (product / sum of the masses)^1.5
  rt::FArray<int, rt::Dim{1, 3}, rt::Dim{1, 2}, slot> iqphsp{}; // quark content, 2 forms
  rt::FArray<int, rt::Dim{1, 8}, comb> ifphsp{};                // combination record
  rt::FArray<int, slot> lmphsp{};                               // number of mass points
  rt::FArray<int, slot> ibphsp{};                               // baryon number
  rt::FArray<int, slot> icphsp{};                               // charge
  rt::FArray<int, slot> jsphsp{};                               // 2J
  rt::FArray<int, slot> ipphsp{};                               // parity
  rt::FArray<int, slot> kpphsp{};                   // hadron-table code of the slot's hadron
  rt::FArray<int, slot> kcphsp{};                   // hadron-table code of its antiparticle
  rt::FArray<int, clss> k0phsp{};                   // first position of a class in mcphsp
  rt::FArray<int, clss> k1phsp{};                   // last position (k0phsp - 1 when empty)
  rt::FArray<int, comb> mcphsp{};                   // combination lists of all classes
  rt::FArray<int, flav, flav, flav, flav> idphsp{}; // class of a set of end flavours
  rt::FArray<int, rt::Dim{1, 4}, clss> iqcphs{};    // defining flavours of each class
};
inline Cphsps cphsps;

} // namespace voran
