// Arrays with the index bounds of the physics tables: any lower bound, column-major storage
// (first index fastest) and checked access through operator().
#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <source_location>

#include "runtime/check.hpp"

namespace voran::rt {

// One dimension: inclusive bounds lo..hi.
struct Dim {
  int lo;
  int hi;
  constexpr int extent() const { return hi - lo + 1; }
};

// Dimension 1..n.
constexpr Dim upto(int n) { return Dim{1, n}; }

// An index that remembers where it was written: its implicit conversion from an integer takes
// the source location of the expression that indexes the array.
struct Index {
  int value;
  std::source_location loc;
  template <std::integral V>
  Index(V v, const std::source_location& l = std::source_location::current())
      : value(static_cast<int>(v)), loc(l) {}
};

template <typename T, Dim... D>
class FArray {
  static_assert(sizeof...(D) >= 1 && sizeof...(D) <= 7, "rank 1..7");
  static constexpr std::array<Dim, sizeof...(D)> dims_{D...};
  static constexpr std::size_t total() {
    std::size_t n = 1;
    for (auto d : dims_) n *= static_cast<std::size_t>(d.extent());
    return n;
  }

public:
  using value_type = T;
  static constexpr int rank = sizeof...(D);
  static constexpr std::size_t size() { return total(); }
  static constexpr Dim dim(int k) { return dims_[k]; }
  static constexpr int lbound(int k = 0) { return dims_[k].lo; }
  static constexpr int ubound(int k = 0) { return dims_[k].hi; }

  // The first index carries the caller's source line, so that a bounds violation names it.
  template <typename... I>
  [[gnu::always_inline]] T& operator()(Index i0, I... idx) {
    return data_[offset(i0, idx...)];
  }
  template <typename... I>
  [[gnu::always_inline]] const T& operator()(Index i0, I... idx) const {
    return data_[offset(i0, idx...)];
  }

  // Checked access that names the caller's line (use where the caller's line matters).
  T& at(std::array<int, rank> idx,
        const std::source_location& loc = std::source_location::current()) {
    return data_[offset_arr(idx, loc)];
  }

  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  T* begin() { return data_.data(); }
  T* end() { return data_.data() + size(); }
  const T* begin() const { return data_.data(); }
  const T* end() const { return data_.data() + size(); }
  void fill(const T& v) { data_.fill(v); }

  // Offset of an element from the first one (column-major), without checks.
  template <typename... I>
  static constexpr std::size_t offset_unchecked(I... idx) {
    static_assert(sizeof...(I) == rank, "wrong number of indices");
    const long ix[] = {static_cast<long>(idx)...};
    std::size_t off = 0, stride = 1;
    for (int k = 0; k < rank; ++k) {
      off += static_cast<std::size_t>(ix[k] - dims_[k].lo) * stride;
      stride *= static_cast<std::size_t>(dims_[k].extent());
    }
    return off;
  }

private:
  template <typename... I>
  [[gnu::always_inline]] static std::size_t offset(Index i0, I... idx) {
    static_assert(sizeof...(I) + 1 == rank, "wrong number of indices");
    std::array<int, rank> ix{i0.value, static_cast<int>(idx)...};
    return offset_arr(ix, i0.loc);
  }
  [[gnu::always_inline]] static std::size_t offset_arr(const std::array<int, rank>& ix,
                                                       const std::source_location& loc) {
    std::size_t off = 0, stride = 1;
    for (int k = 0; k < rank; ++k) {
#if VORAN_CHECKS
      check_bounds("array index", ix[k], dims_[k].lo, dims_[k].hi, loc);
#else
      (void)loc;
#endif
      off += static_cast<std::size_t>(ix[k] - dims_[k].lo) * stride;
      stride *= static_cast<std::size_t>(dims_[k].extent());
    }
    return off;
  }

  std::array<T, total()> data_{};
};

// Shorthand for the common 1..n vector.
template <typename T, int N>
using Vec = FArray<T, Dim{1, N}>;

} // namespace voran::rt
