// Numeric rules of the physics code: rounding to the nearest integer with halves away from
// zero and clamping to the integer range (card fields of 1e30 occur), truncating division and
// remainder, transfer of sign, and counters kept as two words with base 1,000,000,000.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace voran::rt {

// Nearest integer, halves away from zero; values beyond the 4-byte range (and NaN) are clamped
// to its ends (NaN gives 0).
inline int nint(double x) {
  if (!(x == x)) return 0;
  if (x >= 2147483647.0) return std::numeric_limits<int>::max();
  if (x <= -2147483648.0) return std::numeric_limits<int>::min();
  // Truncation and the fraction it leaves (exact for every double in range) instead of a call
  // of the library's round: the same result, in line.
  const int i = static_cast<int>(x);
  const double frac = x - i;
  if (frac >= 0.5) return i + 1;
  if (frac <= -0.5) return i - 1;
  return i;
}
// Truncation toward zero with the same clamping.
inline int itrunc(double x) {
  if (!(x == x)) return 0;
  if (x >= 2147483647.0) return std::numeric_limits<int>::max();
  if (x <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(x);
}
// Remainder with the sign of the dividend (C++ % already truncates toward zero).
inline int mod(int a, int p) { return a % p; }
inline double dmod(double a, double p) { return std::fmod(a, p); }
// |a| with the sign of b (b = -0.0 counts as negative).
inline double sign(double a, double b) { return std::signbit(b) ? -std::fabs(a) : std::fabs(a); }
inline int isign(int a, int b) { return b >= 0 ? (a < 0 ? -a : a) : (a < 0 ? a : -a); }

// A counter that can pass 999,999,999: `lo` holds the units below 1e9, `hi` the count of
// thousand millions.
struct Counter2 {
  static constexpr std::int32_t kBase = 1000000000;
  std::int32_t lo = 0;
  std::int32_t hi = 0;
  void add(std::int32_t n = 1) {
    lo += n;
    while (lo >= kBase) {
      lo -= kBase;
      ++hi;
    }
  }
  double value() const { return static_cast<double>(hi) * kBase + lo; }
  std::int64_t value64() const { return static_cast<std::int64_t>(hi) * kBase + lo; }
};

} // namespace voran::rt
