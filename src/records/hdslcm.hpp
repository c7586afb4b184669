// The hadron-choice record of the chain fragmentation (hdslcm): one candidate list per hadron
// being formed (second index 1..2), each with up to mxdsel candidates of one quark content.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Hdslcm {
  static constexpr int mxdsel = 10; // candidates per list
  static constexpr rt::Dim cand{1, mxdsel};
  static constexpr rt::Dim side{1, 2};
  using ListD = rt::FArray<double, cand, side>;
  using ListI = rt::FArray<int, cand, side>;
  using SideI = rt::FArray<int, side>;
  using SideD = rt::FArray<double, side>;

  ListD aidsel{};                     // candidate mass, GeV
  ListD atdsel{};                     // candidate energy (transverse mass before kinematics), GeV
  ListD pxdsel{}, pydsel{}, pzdsel{}; // candidate momentum, GeV/c
  ListD pidsel{};                     // relative probability
  ListD pxsdsl{}, pysdsl{};           // transverse shift against the previous hadron, GeV/c
  ListD fidsel{};                     // fragmentation weight
  SideD ridsel{};                     // largest mass factor of the side
  double psdslx = 0.0, psdsly = 0.0;  // shift of the hadron chosen at the previous step
  ListI kidsel{};                     // hadron-table code of the candidate
  SideI nidsel{};                     // number of candidates
  SideI ibdsel{};                     // baryon number of the side's quark content
  SideI nqdsel{};                     // chain-end constituents in the side's hadron
  SideI jidsel{};                     // place of the candidate drawn last
  int midsel = 0;                     // the side handled last
};
inline Hdslcm hdslcm;

} // namespace voran
