#include "numerics/data_checks.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "numerics/flabrt.hpp"
#include "runtime/io.hpp"

namespace voran {

void data_file_fault(std::string_view routine, std::string_view file, std::string_view record,
                     std::string_view what) {
  std::string m = "DATA FILE ";
  m.append(file);
  m += " RECORD ";
  m.append(record);
  m += ": ";
  m.append(what);
  flabrt(routine, m);
}

void data_file_fault(std::string_view routine, std::string_view file, int record,
                     std::string_view what) {
  data_file_fault(routine, file, std::to_string(record), what);
}

namespace {

// What the bit pattern of a stored real is. The pattern is tested as an integer: converting a
// signalling NaN from 4 to 8 bytes, or comparing it, raises the invalid-operation exception,
// which the enabled floating-point traps turn into a signal before the fault could be reported.
enum class Bits { finite, nan, plus_inf, minus_inf };

template <typename T>
Bits bits_of(const T& x) {
  if constexpr (std::is_same_v<T, float>) {
    const auto u = std::bit_cast<std::uint32_t>(x);
    if ((u & 0x7f800000u) != 0x7f800000u) return Bits::finite;
    if ((u & 0x007fffffu) != 0) return Bits::nan;
    return (u >> 31) != 0 ? Bits::minus_inf : Bits::plus_inf;
  } else if constexpr (std::is_same_v<T, double>) {
    const auto u = std::bit_cast<std::uint64_t>(x);
    constexpr std::uint64_t exp = 0x7ff0000000000000ull;
    if ((u & exp) != exp) return Bits::finite;
    if ((u & 0x000fffffffffffffull) != 0) return Bits::nan;
    return (u >> 63) != 0 ? Bits::minus_inf : Bits::plus_inf;
  } else {
    return Bits::finite;
  }
}

} // namespace

void check_data_items(std::string_view routine, std::string_view file, std::string_view record,
                      std::span<const rt::IoItem> items) {
  std::size_t first = 0; // number of the item's first value within the record
  for (const rt::IoItem& it : items) {
    const auto n = static_cast<std::size_t>(it.n);
    for (std::size_t i = 0; i < n; ++i) {
      Bits b = Bits::finite;
      if (it.kind == rt::IoItem::Kind::R8)
        b = bits_of(static_cast<const double*>(it.ptr)[i]);
      else if (it.kind == rt::IoItem::Kind::R4)
        b = bits_of(static_cast<const float*>(it.ptr)[i]);
      if (b != Bits::finite)
        data_file_fault(routine, file, record,
                        "VALUE " + std::to_string(first + i + 1) +
                            (b == Bits::nan ? " IS NaN" : " IS INFINITE"));
    }
    first += n;
  }
}

void data_read_fault(std::string_view routine, std::string_view file, int record, int iostat) {
  data_file_fault(routine, file, record,
                  iostat == rt::kIoEnd
                      ? "END OF FILE (TRUNCATED FILE)"
                      : "RECORD CUT OFF, OF THE WRONG LENGTH OR UNREADABLE (DAMAGED FILE)");
}

namespace {

// A value for a message, with six significant digits.
std::string shown(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6g", v);
  return b;
}

// The message for value i (from 1) of n: not finite (b), or v outside [lo, hi].
[[noreturn]] void value_fault(std::string_view routine, std::string_view file,
                              std::string_view record, std::string_view quantity, std::size_t i,
                              std::size_t n, Bits b, double v, double lo, double hi) {
  std::string m(quantity);
  if (n > 1) m += " VALUE " + std::to_string(i) + " OF " + std::to_string(n);
  m += " IS ";
  if (b == Bits::nan) {
    m += "NaN";
  } else if (b != Bits::finite) {
    m += b == Bits::plus_inf ? "+INFINITY" : "-INFINITY";
  } else {
    m += shown(v) + ", OUTSIDE [" + shown(lo) + ", " + shown(hi) + "]";
  }
  data_file_fault(routine, file, record, m);
}

} // namespace

template <typename T>
void check_data_values(std::string_view routine, std::string_view file, std::string_view record,
                       std::span<const T> v, double lo, double hi, std::string_view quantity,
                       std::size_t stride) {
  if (stride == 0) stride = 1;
  const std::size_t n = (v.size() + stride - 1) / stride;
  for (std::size_t i = 0; i < n; ++i) {
    const T& raw = v[i * stride];
    const Bits b = bits_of(raw);
    if (b != Bits::finite) value_fault(routine, file, record, quantity, i + 1, n, b, 0, lo, hi);
    // Only a finite value is converted and compared.
    const double x = static_cast<double>(raw);
    if (x < lo || x > hi) value_fault(routine, file, record, quantity, i + 1, n, b, x, lo, hi);
  }
}

template void check_data_values<float>(std::string_view, std::string_view, std::string_view,
                                       std::span<const float>, double, double, std::string_view,
                                       std::size_t);
template void check_data_values<double>(std::string_view, std::string_view, std::string_view,
                                        std::span<const double>, double, double, std::string_view,
                                        std::size_t);
template void check_data_values<int>(std::string_view, std::string_view, std::string_view,
                                     std::span<const int>, double, double, std::string_view,
                                     std::size_t);

void check_data_values(std::string_view routine, std::string_view file, int record,
                       std::span<const float> v, double lo, double hi, std::string_view quantity,
                       std::size_t stride) {
  check_data_values<float>(routine, file, std::to_string(record), v, lo, hi, quantity, stride);
}

void check_data_values(std::string_view routine, std::string_view file, int record,
                       std::span<const double> v, double lo, double hi, std::string_view quantity) {
  check_data_values<double>(routine, file, std::to_string(record), v, lo, hi, quantity, 1);
}

void check_data_values(std::string_view routine, std::string_view file, int record,
                       std::span<const int> v, int lo, int hi, std::string_view quantity) {
  check_data_values<int>(routine, file, std::to_string(record), v, lo, hi, quantity, 1);
}

} // namespace voran
