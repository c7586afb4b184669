// Impact-parameter profiles of the Born graphs per mass combination (second index 1..4; only
// the first row is used): normalisation Z and slope B (mb) of Z exp(-b^2/(4B)).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Point5 {
  using A = rt::FArray<double, rt::Dim{1, 4}, rt::Dim{1, 4}>;
  A zxp{}, bxp{};
  A zxr{}, bxr{};
  A zxh{}, bxh{};
  A zxd{}, bxd{};
  A zxt1a{}, bxt1a{};
  A zxt1b{}, bxt1b{};
  A zxt2a{}, bxt2a{};
  A zxt2b{}, bxt2b{};
  A zxdpe{}, bxdpe{};
  A zxdpa{}, bxdpa{};
  A zxdpb{}, bxdpb{};
  A zxdpd{}, bxdpd{};
  A zxl{}, bxl{};
};
inline Point5 point5;

} // namespace voran
