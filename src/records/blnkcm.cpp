#include "records/blnkcm.hpp"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>

namespace voran {

namespace {
constexpr std::size_t kBytes = static_cast<std::size_t>(Blnkcm::kDoubles) * 8;

unsigned char* map_pool() {
  void* p = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    std::fprintf(stderr, "Storage pool: cannot reserve %zu bytes\n", kBytes);
    std::exit(1);
  }
  return static_cast<unsigned char*>(p);
}
} // namespace

unsigned char* Blnkcm::base() {
  static unsigned char* const pool = map_pool();
  return pool;
}

void Blnkcm::zero_words(long first, long last) {
  if (last < first) return;
  if (first < 1) first = 1;
  if (last > kWords) last = kWords;
  std::memset(base() + 4 * (first - 1), 0, static_cast<std::size_t>(last - first + 1) * 4);
}

void Blnkcm::zero_all() { madvise(base(), kBytes, MADV_DONTNEED); }

} // namespace voran
