#include "records/blnkcm.hpp"

#include <sys/mman.h>

namespace voran {

void Blnkcm::zero_words(long first, long last) {
  if (last < first) return;
  if (first < 1) first = 1;
  if (last > kWords) last = kWords;
  std::memset(base() + 4 * (first - 1), 0, static_cast<std::size_t>(last - first + 1) * 4);
}

void Blnkcm::zero_all() { madvise(base(), kBytes, MADV_DONTNEED); }

} // namespace voran
