// The exponential and logarithm of the chain fragmentation's weights and deviates, inline.
//
// chain_exp: e^x = 2^(k/64) e^r with k the nearest integer to 64 x / ln 2, 2^(j/64) from a table
// and e^r, |r| <= ln 2 / 128, from its fifth-order series (truncation below 3e-17).  Within two
// units in the last place of the library's exp; outside (-708, 709), and for not a number, the
// library's exp itself.
//
// chain_log: x = 2^e m with m in [1/sqrt 2, sqrt 2), m in one of 128 intervals of width 1/128
// (1/256 below 1) about its centre c: ln x = e ln 2 + ln c + ln(1 + t), t = (m - c)/c, |t| below
// 1/256, ln(1 + t) from its seventh-order series (truncation below 2e-20); within 1/256 of 1,
// ln(1 + t) of t = x - 1 itself.  Within two units in the last place of the library's log; for
// x not positive, not normal, infinite or not a number, the library's log itself.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

namespace voran {

namespace chain_exp_detail {

constexpr int kBits = 6, kSize = 1 << kBits;

struct Table {
  double t[kSize];
};

// 2^(j/64) summed in long double and rounded once.
constexpr Table make_table() {
  Table tb{};
  constexpr long double ln2 = 0.693147180559945309417232121458176568L;
  for (int j = 0; j < kSize; ++j) {
    const long double y = ln2 * j / kSize;
    long double term = 1.0L, sum = 1.0L;
    for (int n = 1; n < 40; ++n) {
      term *= y / n;
      sum += term;
    }
    tb.t[j] = static_cast<double>(sum);
  }
  return tb;
}

inline constexpr Table kTable = make_table();

// ln y for y in [0.7, 1.5], by ln y = 2 atanh((y - 1)/(y + 1)), in long double.
constexpr long double log_near_one(long double y) {
  const long double z = (y - 1.0L) / (y + 1.0L), z2 = z * z;
  long double term = z, sum = 0.0L;
  for (int n = 0; n < 30; ++n) {
    sum += term / (2 * n + 1);
    term *= z2;
  }
  return 2.0L * sum;
}

// Interval i of the mantissa: centre 1 + (i + 1/2)/128 (or half of it below 1), its inverse and
// its logarithm, for the upper (m >= 1) and lower (m < 1) halves.
constexpr int kLogBits = 7, kLogSize = 1 << kLogBits;
struct LogTable {
  double c[2][kLogSize], inv[2][kLogSize], ln[2][kLogSize];
};
constexpr LogTable make_log_table() {
  LogTable tb{};
  constexpr long double ln2 = 0.693147180559945309417232121458176568L;
  for (int h = 0; h < 2; ++h)
    for (int i = 0; i < kLogSize; ++i) {
      const long double c = (1.0L + (i + 0.5L) / kLogSize) * (h == 0 ? 1.0L : 0.5L);
      tb.c[h][i] = static_cast<double>(c);
      tb.inv[h][i] = static_cast<double>(1.0L / c);
      tb.ln[h][i] = static_cast<double>(h == 0 ? log_near_one(c) : log_near_one(2.0L * c) - ln2);
    }
  return tb;
}
inline constexpr LogTable kLogTable = make_log_table();

} // namespace chain_exp_detail

inline double chain_exp(double x) {
  using namespace chain_exp_detail;
  if (!(x > -708.0 && x < 709.0)) [[unlikely]]
    return std::exp(x);
  constexpr double kInvLn2N = 0x1.71547652b82fep0 * kSize; // 64 / ln 2
  // ln 2 / 64 in two parts, the first with 16 trailing zero bits: k times it is exact.
  constexpr double kLn2HiN = 0x1.62e42fefa0000p-1 / kSize;
  constexpr double kLn2LoN = 0x1.cf79abc9e3b3ap-40 / kSize;
  constexpr double kShift = 0x1.8p52; // rounds to the nearest integer when added
  const double kd = (x * kInvLn2N + kShift) - kShift;
  const auto k = static_cast<std::int64_t>(kd);
  const double r = (x - kd * kLn2HiN) - kd * kLn2LoN;
  const double q = r + r * r * (0.5 + r * (1.0 / 6.0 + r * (1.0 / 24.0 + r * (1.0 / 120.0))));
  const double t = kTable.t[k & (kSize - 1)];
  const double scale = std::bit_cast<double>(static_cast<std::uint64_t>((k >> kBits) + 1023) << 52);
  return (t + t * q) * scale;
}

inline double chain_log(double x) {
  using namespace chain_exp_detail;
  if (!(x >= 0x1p-1022 && x < 0x1p1023)) [[unlikely]]
    return std::log(x);
  // ln(1 + t), |t| below 1/256.
  auto l1p = [](double t) {
    return t -
           t * t *
               (0.5 - t * (1.0 / 3.0 - t * (0.25 - t * (0.2 - t * (1.0 / 6.0 - t * (1.0 / 7.0))))));
  };
  if (std::abs(x - 1.0) < 0x1p-8) return l1p(x - 1.0); // x - 1 exact: no cancellation
  constexpr std::uint64_t kMant = (std::uint64_t{1} << 52) - 1;
  constexpr std::uint64_t kSqrt2Mant = 0x6a09e667f3bcdULL; // mantissa bits of sqrt 2
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t mant = bits & kMant;
  const bool lower = mant >= kSqrt2Mant; // m taken in [1/sqrt 2, 1)
  const int e = static_cast<int>(bits >> 52) - 1023 + (lower ? 1 : 0);
  const double m =
      std::bit_cast<double>(mant | (lower ? 0x3fe0000000000000ULL : 0x3ff0000000000000ULL));
  const int h = lower ? 1 : 0;
  const auto i = static_cast<int>(mant >> (52 - kLogBits));
  const double t = (m - kLogTable.c[h][i]) * kLogTable.inv[h][i];
  constexpr double kLn2 = 0x1.62e42fefa39efp-1;
  return (e * kLn2 + kLogTable.ln[h][i]) + l1p(t);
}

} // namespace voran
