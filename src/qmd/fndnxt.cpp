// Choice of the next event of the current cluster in the current time step: the earliest decay
// of a member or the earliest pending collision, and the final-decay phase that moves every
// unstable member to its decay point at the end of the evolution and hands them out one by one.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_run.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdtab.hpp"

namespace voran {

namespace {

constexpr float kStable = 9999.99f; // decay times from here on mean stable

using F4 = float __attribute__((vector_size(16)));
using I4 = int __attribute__((vector_size(16)));

// True when no lane of the comparison holds.  (Lane comparisons, unlike the scalar ones,
// signal on a NaN; the times hold none, as the floating-point traps stop a run where a NaN
// would arise.)
bool none(I4 c) {
  std::uint64_t w[2];
  std::memcpy(w, &c, sizeof w);
  return (w[0] | w[1]) == 0;
}

using F8 = float __attribute__((vector_size(32)));
using I8 = int __attribute__((vector_size(32)));

// The first row j from first on, stepping by eight while j + 7 <= last, whose block of eight
// holds a member at or past its decay time (last + 1 when none does; the rows after the blocks
// are left to the caller): the 256-bit registers of AVX2 compare eight members at once.
__attribute__((target("avx2"))) int next_due8(const float* x, const float* decay, int j, int last) {
  const __m256i stride = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
  for (; j + 7 <= last; j += 8) {
    const int o = j - 1;
    const F8 t = (F8)_mm256_i32gather_ps(x + 4 * o, stride, 4);
    F8 td;
    std::memcpy(&td, decay + o, sizeof td);
    if (_mm256_movemask_ps((__m256)(t >= td)) != 0) return j;
  }
  return j;
}

// The entries 1.. of the collision list eight at a time as the four-lane loop of fndnxt()
// takes them four at a time: lane k keeps the running minimum of its entries (from tmin) and
// the last entry that reached it, and the lanes are merged into the last entry whose time
// equals the least of them.  Returns the first entry not looked at; best and tmin are updated
// when an entry is taken.
__attribute__((target("avx2"))) int least_entry8(const int* i1c, const float* ctime, int nument,
                                                 float& tmin, int& best) {
  int i = 1;
  F8 m = (F8)_mm256_set1_ps(tmin);
  I8 at = {0, 0, 0, 0, 0, 0, 0, 0};
  I8 idx = {1, 2, 3, 4, 5, 6, 7, 8};
  const I8 zero = {0, 0, 0, 0, 0, 0, 0, 0};
  const I8 eight = {8, 8, 8, 8, 8, 8, 8, 8};
  for (; i + 7 <= nument; i += 8) {
    I8 a;
    F8 ct;
    std::memcpy(&a, i1c + i - 1, sizeof a);
    std::memcpy(&ct, ctime + i - 1, sizeof ct);
    const I8 upd = (a > zero) & (ct <= m);
    m = (F8)(((I8)ct & upd) | ((I8)m & ~upd));
    at = (idx & upd) | (at & ~upd);
    idx += eight;
  }
  float least = m[0];
  for (int k = 1; k < 8; ++k)
    if (m[k] < least) least = m[k];
  best = 0;
  for (int k = 0; k < 8; ++k)
    if (at[k] > best && m[k] == least) best = at[k];
  if (best > 0) tmin = ctime[best - 1];
  return i;
}

// 8 where the processor has AVX2 (and not set otherwise), else 4.
int lanes_available() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? 8 : 4;
}
int fndnxt_width = lanes_available();

struct FinalDecay {
  int iloop = 0; // 1 in the final-decay phase
  int iruno = 0, itripo = 0, kclsto = 0;
};
FinalDecay fd;

// Moves every unstable member to its decay point and freezes it there.
void freeze(int first, int last) {
  Bl4& r = bl4;
  for (int j = first; j <= last; ++j) {
    if (!(r.decay(j) < kStable)) continue;
    const float d = r.decay(j) - r.x(0, j);
    const float q0 = r.qdot(0, j), p0 = r.p(0, j);
    float v[4] = {0, 0, 0, 0};
    for (int k = 0; k <= 3; ++k) {
      if (q0 > 0)
        v[k] = r.qdot(k, j) / q0;
      else if (p0 > 0)
        v[k] = r.p(k, j) / p0;
      // A member without a direction stays where it is.
    }
    for (int k = 0; k <= 3; ++k) r.x(k, j) += v[k] * d;
    r.qdot(0, j) = 0;
    r.decay(j) = r.x(0, j);
  }
}

} // namespace

void fndnxt(int& index, int& iwhat) {
  if (qmdfirst.fndnxt) {
    qmdfirst.fndnxt = false;
    qmd_version_report("fndnxt: find the next event(collision,decay)  ",
                       "version  devo 1.09 -- 07-jul-94  ");
  }
  Bl1& b = bl1;
  const Bl4& r = bl4;
  const Timbl& tb = timbl;
  const Nlist2& nl = nlist2;
  const Cbk& c = cbk;
  const int nttot = b.nrbar(b.kclst) + b.nrmes(b.kclst);
  const int first = b.iofset + 1, last = b.iofset + nttot;
  // At most two passes: the normal search and, when it enters the final-decay phase, the
  // search of that phase.
  for (int pass = 1; pass <= 2; ++pass) {
    if (fd.iloop == 1) {
      if (b.irun == fd.iruno && b.itripl == fd.itripo && b.kclst == fd.kclsto) {
        freeze(first, last);
      } else {
        fd.iloop = 0;
        b.ifndnx = 0;
      }
    }
    const bool final_phase = fd.iloop == 1;
    int imin = 0;
    float tmin = tb.timmax;
    iwhat = 0;
    const float dt = nlist3.dt;
    if ((final_phase || !nl.switch_(18)) && first <= last) {
      // Every member is looked at after each event: the rows are checked once, read in place.
      rt::check_bounds("fndnxt row", first, 1, ntotma, std::source_location::current());
      rt::check_bounds("fndnxt row", last, 1, ntotma, std::source_location::current());
      const bool skip_kept = !final_phase || parmbl.ida(15) == 2;
      const int* const ichbig = b.ichbig.data();
      const float* const x = r.x.data();
      const float* const qdot = r.qdot.data();
      const float* const decay = r.decay.data();
      auto look = [&](int j) {
        const int o = j - 1;
        if (skip_kept && ichbig[o] == 3) return;
        const float t = x[4 * o], td = decay[o];
        if (!(t >= td)) return;
        const float q0 = qdot[4 * o];
        float delts = 0;
        if (q0 > 1.0e-20f)
          delts = (td - t + q0 * dt) / q0;
        else if (q0 == 0 && t == td)
          delts = tb.tlstev - tb.time;
        else
          return;
        if (tb.time + delts < tmin) {
          tmin = tb.time + delts;
          imin = j;
          iwhat = 2;
        }
      };
      // Most members are not yet at their decay time: four of them are compared at once and
      // skipped together (the kept-out test and the comparison both only skip a member).
      int j = first;
      if (fndnxt_width == 8) {
        for (j = next_due8(x, decay, j, last); j + 7 <= last; j = next_due8(x, decay, j, last)) {
          for (int k = 0; k < 8; ++k) look(j + k);
          j += 8;
        }
      }
      for (; j + 3 <= last; j += 4) {
        const int o = j - 1;
        const F4 t = {x[4 * o], x[4 * o + 4], x[4 * o + 8], x[4 * o + 12]};
        F4 td;
        std::memcpy(&td, decay + o, sizeof td);
        if (none(t >= td)) continue;
        for (int k = 0; k < 4; ++k) look(j + k);
      }
      for (; j <= last; ++j) look(j);
    }
    if (!final_phase) {
      const int* const i1c = c.i1c.data();
      const float* const ctime = c.ctime.data();
      const int nument = c.nument;
      rt::check_bounds("fndnxt entry", nument, 0, ncolmx, std::source_location::current());
      // The entries four at a time, lane k taking every fourth as the scalar loop would (its
      // running minimum and the last entry that reached it); the lanes are then merged into
      // the last entry whose time equals the least of them.
      int i = 1;
      if (fndnxt_width == 8 && nument >= 8) {
        int best = 0;
        i = least_entry8(i1c, ctime, nument, tmin, best);
        if (best > 0) {
          imin = best;
          iwhat = 1;
        }
      } else if (nument >= 4) {
        F4 m = {tmin, tmin, tmin, tmin};
        I4 at = {0, 0, 0, 0};
        const I4 zero = {0, 0, 0, 0};
        for (; i + 3 <= nument; i += 4) {
          I4 a;
          F4 ct;
          std::memcpy(&a, i1c + i - 1, sizeof a);
          std::memcpy(&ct, ctime + i - 1, sizeof ct);
          const I4 upd = (a > zero) & (ct <= m);
          m = (F4)(((I4)ct & upd) | ((I4)m & ~upd));
          at = (I4{i, i + 1, i + 2, i + 3} & upd) | (at & ~upd);
        }
        float least = m[0];
        for (int k = 1; k < 4; ++k)
          if (m[k] < least) least = m[k];
        int best = 0;
        for (int k = 0; k < 4; ++k)
          if (at[k] > best && m[k] == least) best = at[k];
        if (best > 0) {
          tmin = ctime[best - 1];
          imin = best;
          iwhat = 1;
        }
      }
      for (; i <= nument; ++i) {
        if (i1c[i - 1] > 0 && ctime[i - 1] <= tmin) {
          tmin = ctime[i - 1];
          imin = i;
          iwhat = 1;
        }
      }
    }
    if (imin == 0)
      iwhat = 0;
    else
      index = imin;
    if (iwhat == 0 && !final_phase && b.kdt == nl.ndt &&
        (b.itripl >= 2 || nl.switch_(17) || nl.switch_(23)) && pass == 1) {
      fd.iloop = 1;
      b.ifndnx = 1;
      fd.iruno = b.irun;
      fd.itripo = b.itripl;
      fd.kclsto = b.kclst;
      continue;
    }
    return;
  }
}

int fndnxt_lanes(int lanes) {
  fndnxt_width = lanes == 8 ? lanes_available() : 4;
  return fndnxt_width;
}

} // namespace voran
