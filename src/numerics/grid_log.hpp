// The natural logarithm of an energy for the position on a logarithmic table grid, without a
// library call: x = 2^e m with m in [1, 2), ln x = e ln 2 + ln c + ln(1 + (m - c)/c) with c the
// centre of m's 128th of the octave (from a table) and the series of ln(1 + t) to t^6,
// |t| < 1/256 (remainder below 2e-18). The result is within a few roundings of the library's
// logarithm (absolute error below 1e-15 for |ln x| up to 710), which is far inside what a
// linear interpolation between grid nodes resolves. Arguments that are not positive normal
// finite numbers go to the library's logarithm.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace voran {

namespace detail {
struct GridLogTable {
  static constexpr int kCells = 128;
  double lnc[kCells];  // ln of the centre of each cell
  double rinv[kCells]; // 1 / centre
  double centre[kCells];
  GridLogTable() {
    for (int i = 0; i < kCells; ++i) {
      centre[i] = 1 + (i + 0.5) / kCells;
      lnc[i] = std::log(centre[i]);
      rinv[i] = 1 / centre[i];
    }
  }
};
inline const GridLogTable kGridLogTable;
} // namespace detail

inline double grid_log(double x) {
  if (!(x >= std::numeric_limits<double>::min() && x <= std::numeric_limits<double>::max()))
      [[unlikely]]
    return std::log(x);
  const auto b = std::bit_cast<std::uint64_t>(x);
  const int e = static_cast<int>(b >> 52) - 1023;
  const int i = static_cast<int>((b >> 45) & 127);
  const double m = std::bit_cast<double>((b & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
  const detail::GridLogTable& g = detail::kGridLogTable;
  const double t = (m - g.centre[i]) * g.rinv[i];
  const double p = t * (1 + t * (-0.5 + t * (1.0 / 3 + t * (-0.25 + t * (0.2 - t * (1.0 / 6))))));
  return e * 0.6931471805599453 + (g.lnc[i] + p);
}

} // namespace voran
