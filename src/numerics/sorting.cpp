#include "numerics/sorting.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "records/iounit.hpp"
#include "runtime/check.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Most dimensions an index can be split into.
constexpr int kMaxDims = 100;

template <typename T, typename Less>
void select_sort(std::span<T> v, std::span<int> icorr, int len, Less less) {
#if VORAN_CHECKS
  if (len > static_cast<int>(v.size()) || len > static_cast<int>(icorr.size()))
    rt::bounds_error("sort length", len, 0, static_cast<long>(std::min(v.size(), icorr.size())),
                     std::source_location::current());
#endif
  for (int i = 0; i < len; ++i) icorr[i] = i + 1;
  for (int i = 0; i < len - 1; ++i) {
    for (int j = i + 1; j < len; ++j) {
      if (less(v[j], v[i])) {
        std::swap(v[i], v[j]);
        std::swap(icorr[i], icorr[j]);
      }
    }
  }
}

template <typename... A>
void both_units(const char* fmt, const A&... a) {
  rt::write(iounit::lunout, fmt, a...);
  rt::write(iounit::lunerr, fmt, a...);
}

} // namespace

void iordin(std::span<int> ivect, std::span<int> icorr, int len) {
  select_sort(ivect, icorr, len, [](int a, int b) { return a < b; });
}

void rordin(std::span<double> rvect, std::span<int> icorr, int len) {
  // std::isless is the quiet comparison: a NaN operand gives false without raising the
  // invalid-operation exception that the run traps.
  select_sort(rvect, icorr, len, [](double a, double b) { return std::isless(a, b); });
}

void arrndx(int indx, int nindx, std::span<const int> ndim, std::span<int> idim) {
  auto clear = [&] {
    const int n = std::min(nindx, static_cast<int>(idim.size()));
    for (int i = 0; i < n; ++i) idim[i] = 0;
  };
  if (nindx < 1 || nindx > kMaxDims || indx < 1) {
    both_units("(A,2I8)", " *** Arrndx: Nindx, Indx", nindx, indx);
    clear();
    return;
  }
#if VORAN_CHECKS
  if (nindx > static_cast<int>(ndim.size()) || nindx > static_cast<int>(idim.size()))
    rt::bounds_error("arrndx dimensions", nindx, 1,
                     static_cast<long>(std::min(ndim.size(), idim.size())),
                     std::source_location::current());
#endif
  // ncum[i] = ndim[0] * ... * ndim[i-1].  A product beyond the largest index is capped (in
  // magnitude): it only needs to compare greater than any index, and the cap keeps the
  // products of up to 100 dimensions from overflowing.
  constexpr std::int64_t cap = std::int64_t{1} << 31;
  std::int64_t ncum[kMaxDims + 1];
  ncum[0] = 1;
  for (int i = 1; i <= nindx; ++i) ncum[i] = std::clamp(ndim[i - 1] * ncum[i - 1], -cap, cap);
  if (indx > ncum[nindx]) {
    both_units("(A,3I8)", " *** Arrndx: Ncum, Nindx, Indx", ncum[nindx], nindx, indx);
    clear();
    return;
  }
  // Here ncum[nindx] >= indx >= 1, so no partial product is 0.
  std::int64_t j = indx;
  for (int i = nindx; i >= 2; --i) {
    const std::int64_t k = (j - 1) / ncum[i - 1] + 1;
    idim[i - 1] = static_cast<int>(k);
    j -= (k - 1) * ncum[i - 1];
  }
  idim[0] = static_cast<int>(j);
}

} // namespace voran
