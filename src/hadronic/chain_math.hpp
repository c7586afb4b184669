// The exponential of the chain fragmentation's weights and deviates, inline: e^x = 2^(k/64) e^r
// with k the nearest integer to 64 x / ln 2, 2^(j/64) from a table and e^r, |r| <= ln 2 / 128,
// from its fifth-order series (truncation below 3e-17).  Within two units in the last place of
// the library's exp; outside (-708, 709), and for not a number, the library's exp itself.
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
  // The series in two halves computed side by side (a shorter chain of dependent operations).
  const double r2 = r * r;
  const double q =
      (r + r2 * (0.5 + r * (1.0 / 6.0))) + (r2 * r2) * (1.0 / 24.0 + r * (1.0 / 120.0));
  const double t = kTable.t[k & (kSize - 1)];
  const double scale = std::bit_cast<double>(static_cast<std::uint64_t>((k >> kBits) + 1023) << 52);
  return (t + t * q) * scale;
}

} // namespace voran
