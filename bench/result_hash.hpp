// FNV-1a checksum over 64-bit words, by which a benchmark shows that a change of the code leaves
// every result it computes bit for bit the same.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace voran::bench {

struct ResultHash {
  std::uint64_t h = 1469598103934665603ull;
  void word(std::uint64_t w) { h = (h ^ w) * 1099511628211ull; }
  void real(double d) { word(std::bit_cast<std::uint64_t>(d)); }
  // Every byte of a record: eight at a time, the bytes after the last whole word one by one.
  template <class T>
  void record(const T& r) {
    const auto* b = reinterpret_cast<const unsigned char*>(&r);
    std::size_t i = 0;
    for (; i + 8 <= sizeof(T); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, b + i, 8);
      word(w);
    }
    for (; i < sizeof(T); ++i) word(b[i]);
  }
};

} // namespace voran::bench
