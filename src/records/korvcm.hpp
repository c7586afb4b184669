// Work arrays of the chain fragmentation (korvcm), indexed by break number 0..kmxjcm and chain
// side 0 (right) or 1 (left): flavours and vertex kinds of each break and the energy and
// momentum left at the chain end after it.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Korvcm {
  static constexpr int kmxjcm = 100; // highest break number
  static constexpr rt::Dim brk{0, kmxjcm};
  static constexpr rt::Dim side{0, 1};
  using ArrD = rt::FArray<double, brk, side>;
  using ArrI = rt::FArray<int, brk, side>;
  using ArrL = rt::FArray<bool, brk, side>;

  ArrD rpx{}, rpy{}, rpz{}, re{};      // momentum (GeV/c) and energy (GeV) of the chain end
  ArrD rpx1{}, rpx2{}, rpy1{}, rpy2{}; // further momentum components, GeV/c
  ArrI isk12{};
  ArrI kfr1{}, kfr2{}; // flavour codes left at the end after the break (kfr2 0: one quark)
  ArrI iv{};           // vertex kind, 1..5 on side 0 and 6..10 on side 1
  ArrL loq1{}, loq2{};
};
inline Korvcm korvcm;

} // namespace voran
