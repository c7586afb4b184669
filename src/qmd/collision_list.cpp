// Repair of the collision list of the cluster being evolved for the two changed particles after
// each executed event (the build from all member pairs is in coload.cpp).
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "qmd/collision_list_detail.hpp"
#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_run.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"

namespace voran {

namespace {

// The blocks of eight entries from k on that all stay (active and holding neither i1 nor i2,
// those <= 0 standing for none) moved to kept at once with AVX2, kept advanced: returns the
// first entry of the first block that does not stay, or of the entries after the blocks.
__attribute__((target("avx2"))) int keep_blocks8(int* i1c, int* i2c, float* ctime, float* csig,
                                                 int k, int nument, int i1, int i2, int& kept) {
  using I8 = int __attribute__((vector_size(32)));
  using F8 = float __attribute__((vector_size(32)));
  const I8 zero = {0, 0, 0, 0, 0, 0, 0, 0};
  const I8 v1 = zero + i1, v2 = zero + i2;
  const I8 on1 = i1 > 0 ? ~zero : zero, on2 = i2 > 0 ? ~zero : zero;
  for (; k + 8 <= nument; k += 8) {
    I8 a8, z8;
    std::memcpy(&a8, i1c + k, sizeof a8);
    std::memcpy(&z8, i2c + k, sizeof z8);
    const I8 odd =
        (a8 <= zero) | (on1 & ((a8 == v1) | (z8 == v1))) | (on2 & ((a8 == v2) | (z8 == v2)));
    if (!_mm256_testz_si256((__m256i)odd, (__m256i)odd)) break;
    if (kept != k) {
      F8 t8, s8;
      std::memcpy(&t8, ctime + k, sizeof t8);
      std::memcpy(&s8, csig + k, sizeof s8);
      std::memcpy(i1c + kept, &a8, sizeof a8);
      std::memcpy(i2c + kept, &z8, sizeof z8);
      std::memcpy(ctime + kept, &t8, sizeof t8);
      std::memcpy(csig + kept, &s8, sizeof s8);
    }
    kept += 8;
  }
  return k;
}

const bool avx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}();

} // namespace

using collision_list::append;
using collision_list::collision_mode;

void cupdat(int i1, int i2) {
  if (qmdfirst.cupdat) {
    qmdfirst.cupdat = false;
    qmd_version_report("c u p d a t  -- collision update              ",
                       "version   devo 2.2  -- 28-oct-95 ");
  }
  Bl1& b = bl1;
  Cbk& c = cbk;
  // Compaction: drop the entries of the changed particles and the inactive ones, in order.
  // The list is read in place (its length checked once): this runs after every event.
  int kept = 0;
  const int nument = c.nument;
  rt::check_bounds("cupdat entry", nument, 0, ncolmx, std::source_location::current());
  int* const i1c = c.i1c.data();
  int* const i2c = c.i2c.data();
  float* const ctime = c.ctime.data();
  float* const csig = c.csig.data();
  auto compact = [&](int from, int to) {
    for (int k = from; k < to; ++k) {
      const int a = i1c[k], z = i2c[k];
      if (a <= 0) continue;
      const bool changed = (i1 > 0 && (a == i1 || z == i1)) || (i2 > 0 && (a == i2 || z == i2));
      if (changed) {
        --b.idud(1, b.issn(a));
        --b.idud(1, b.issn(z));
        continue;
      }
      if (kept != k) {
        i1c[kept] = a;
        i2c[kept] = z;
        ctime[kept] = ctime[k];
        csig[kept] = csig[k];
      }
      ++kept;
    }
  };
  // Blocks of eight entries that all stay (active and holding neither particle) are compared
  // and moved at once where the processor has AVX2, blocks of four within a block of eight
  // that does not stay (and everywhere else), and the others entry by entry.
  using I4 = int __attribute__((vector_size(16)));
  const I4 zero = {0, 0, 0, 0};
  const I4 v1 = {i1, i1, i1, i1}, v2 = {i2, i2, i2, i2};
  const I4 on1 = i1 > 0 ? ~zero : zero, on2 = i2 > 0 ? ~zero : zero;
  int k = 0;
  for (;;) {
    if (avx2) k = keep_blocks8(i1c, i2c, ctime, csig, k, nument, i1, i2, kept);
    const int end = avx2 ? std::min(k + 8, nument) : nument;
    for (; k + 4 <= end; k += 4) {
      I4 a4, z4;
      std::memcpy(&a4, i1c + k, sizeof a4);
      std::memcpy(&z4, i2c + k, sizeof z4);
      const I4 odd =
          (a4 <= zero) | (on1 & ((a4 == v1) | (z4 == v1))) | (on2 & ((a4 == v2) | (z4 == v2)));
      std::uint64_t w[2];
      std::memcpy(w, &odd, sizeof w);
      if ((w[0] | w[1]) != 0) {
        compact(k, k + 4);
        continue;
      }
      if (kept != k) {
        float t4[4], s4[4];
        std::memcpy(t4, ctime + k, sizeof t4);
        std::memcpy(s4, csig + k, sizeof s4);
        std::memcpy(i1c + kept, &a4, sizeof a4);
        std::memcpy(i2c + kept, &z4, sizeof z4);
        std::memcpy(ctime + kept, t4, sizeof t4);
        std::memcpy(csig + kept, s4, sizeof s4);
      }
      kept += 4;
    }
    if (k + 4 > nument) break;
  }
  compact(k, nument);
  c.nument = kept;
  if (b.ifndnx == 1 || parmbl.ida(34) == 2) return;
  const int iorig = collision_mode();
  const int off = b.iofset, last = off + b.ntclst;
  const bool baryons_only = parmbl.ida(11) == 1;
  constexpr const char* kFull = "cupdat, collision storage exceeded";
  auto search = [&](int ic, int other) {
    if (ic <= 0 || (baryons_only && ic > last)) return true;
    return hit_scan(iorig, ic, off + 1, last, other, true, kFull);
  };
  if (!search(i1, 0)) return;
  search(i2, i1);
}

} // namespace voran
