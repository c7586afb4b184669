// Pauli blocking of a collision or decay product: the occupation of the phase space around an
// outgoing nucleon, estimated from the overlap of phase-space spheres with its neighbouring
// nucleons, refined by counts in cones towards the neighbours' centroid in space and momentum
// and, for a nucleon-meson pair inside cold matter of one nucleus, by the Fermi sphere.
// Alone in its object file so that a test can link its own scripted version instead.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_state.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdcoll.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Per cluster position: occupation contribution, rest-frame distance and relative momentum.
rt::Vec<float, ntotma> con{}, dxvc{}, dpvc{};

double dot(const double a[4], const double b[4]) {
  return a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3];
}

// A four-vector of the neighbour pass as two pairs of components (t, x) and (y, z), each pair in
// one register: element-wise operations round as the scalar ones do, and the products of a
// Minkowski product are summed in the same order.
using D2 = double __attribute__((vector_size(16)));
struct W4 {
  D2 lo, hi;
};
// Each pair of floats converts in one packed instruction straight from memory; float to double
// is exact.
W4 widen(const float* c) {
  const __m128 a = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)));
  const __m128 b = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + 2)));
  return {(D2)_mm_cvtps_pd(a), (D2)_mm_cvtps_pd(b)};
}
W4 load(const double c[4]) {
  W4 v;
  std::memcpy(&v.lo, c, sizeof v.lo);
  std::memcpy(&v.hi, c + 2, sizeof v.hi);
  return v;
}
void store(const W4& v, double c[4]) {
  std::memcpy(c, &v.lo, sizeof v.lo);
  std::memcpy(c + 2, &v.hi, sizeof v.hi);
}

// Two Minkowski products {a.b, c.d} at once, each summed in the order of dot().
D2 dot2(const W4& a, const W4& b, const W4& c, const W4& d) {
  const D2 l1 = a.lo * b.lo, l2 = c.lo * d.lo, h1 = a.hi * b.hi, h2 = c.hi * d.hi;
  const D2 t = __builtin_shufflevector(l1, l2, 0, 2), x = __builtin_shufflevector(l1, l2, 1, 3);
  const D2 y = __builtin_shufflevector(h1, h2, 0, 2), z = __builtin_shufflevector(h1, h2, 1, 3);
  return ((t - x) - y) - z;
}

// The first pass of paulin() on the neighbours at offsets o[0..n-1] of their rows, four at a
// time in 32-byte registers: lane j of a register holds a component of neighbour j, and each
// lane takes the operations of the one-neighbour form (the unguarded neighbour() followed by
// the rest-frame distance) in their order, element-wise operations rounding as the scalar ones
// do (and no fused multiply-add).  The entries up to the next multiple of four repeat a
// neighbour of their group.
constexpr int kChunk = 64;
struct NearChunk {
  int n = 0;         // entries, up to a multiple of four
  int real = 0;      // entries of their own
  int o[kChunk + 8]; // room for a full store of gather8() at the last entries
  double dq[kChunk], r2[kChunk], q[4][kChunk];
  int nnear = 0;    // entries of their own whose squared distance is not beyond radn2 ...
  int near[kChunk]; // ... in ascending order
};
struct NearIn {
  const float* xrow;
  const float* qrow;
  const float* prow;
  double xind[4], pind[4], pindsq, dtp, radn2;
  bool sw23;
};

// The four-vectors of the four rows at word offsets o[0..3] of base as the components of the
// four lanes.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
columns4(const float* base, const int* o, __m256d (&v)[4]) {
  const __m256d a = _mm256_cvtps_pd(_mm_loadu_ps(base + o[0]));
  const __m256d b = _mm256_cvtps_pd(_mm_loadu_ps(base + o[1]));
  const __m256d c = _mm256_cvtps_pd(_mm_loadu_ps(base + o[2]));
  const __m256d d = _mm256_cvtps_pd(_mm_loadu_ps(base + o[3]));
  const __m256d t0 = _mm256_unpacklo_pd(a, b), t1 = _mm256_unpackhi_pd(a, b);
  const __m256d t2 = _mm256_unpacklo_pd(c, d), t3 = _mm256_unpackhi_pd(c, d);
  v[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
  v[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
  v[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
  v[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
}

// The Minkowski product of lanes a and b, summed in the order of dot().
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
dot_lanes(const __m256d (&a)[4], const __m256d (&b)[4], __m256d& r) {
  r = _mm256_sub_pd(
      _mm256_sub_pd(_mm256_sub_pd(_mm256_mul_pd(a[0], b[0]), _mm256_mul_pd(a[1], b[1])),
                    _mm256_mul_pd(a[2], b[2])),
      _mm256_mul_pd(a[3], b[3]));
}

// For each mask of eight lanes, the lanes set in it in ascending order, one per byte.
struct LanePacks {
  std::uint64_t lanes[256];
};
constexpr LanePacks make_lane_packs() {
  LanePacks t{};
  for (int m = 0; m < 256; ++m) {
    std::uint64_t v = 0;
    int n = 0;
    for (int l = 0; l < 8; ++l)
      if ((m >> l) & 1) v |= std::uint64_t(l) << (8 * n++);
    t.lanes[m] = v;
  }
  return t;
}
constexpr LanePacks kLanePacks = make_lane_packs();

// The selection of the first pass over the eight positions kk .. kk + 7 (rows off + kk ..):
// clears their occupation contributions (and relative momenta when every), and appends the
// positions holding a nucleon (|ityp| < 3) other than the product's row ind to pos, with their
// word offsets 4 * (row - 1) to o; both get eight words written.  Returns the count appended.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline int
gather8(const int* ityp, int off, int kk, int ind, bool every, float* conp, float* dpvp, int* pos,
        int* o) {
  const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ityp + off + kk - 1));
  const __m256i k =
      _mm256_add_epi32(_mm256_set1_epi32(kk), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const __m256i nucleon = _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(3), t),
                                           _mm256_cmpgt_epi32(t, _mm256_set1_epi32(-3)));
  const __m256i take =
      _mm256_andnot_si256(_mm256_cmpeq_epi32(k, _mm256_set1_epi32(ind - off)), nucleon);
  const int m = _mm256_movemask_ps(_mm256_castsi256_ps(take));
  const __m256 zero = _mm256_setzero_ps();
  _mm256_storeu_ps(conp + kk - 1, zero);
  if (every) _mm256_storeu_ps(dpvp + kk - 1, zero);
  const __m256i lanes =
      _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(kLanePacks.lanes[m])));
  const __m256i sel = _mm256_permutevar8x32_epi32(k, lanes);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(pos), sel);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o),
                      _mm256_slli_epi32(_mm256_add_epi32(sel, _mm256_set1_epi32(off - 1)), 2));
  return __builtin_popcount(static_cast<unsigned>(m));
}

// gather8() from position kk on while eight more positions of the nrb and eight more entries of
// the chunk (n so far) fit; returns the next position.
__attribute__((target("avx2"))) int gather_chunk(const int* ityp, int off, int kk, int nrb, int ind,
                                                 bool every, float* conp, float* dpvp, int* pos,
                                                 int* o, int& n) {
  int m = n;
  for (; kk + 7 <= nrb && m <= kChunk - 8; kk += 8)
    m += gather8(ityp, off, kk, ind, every, conp, dpvp, pos + m, o + m);
  n = m;
  return kk;
}

__attribute__((target("avx2"))) void near_avx2(const NearIn& in, NearChunk& ch) {
  const __m256d dtp = _mm256_set1_pd(in.dtp), pisq = _mm256_set1_pd(in.pindsq);
  const __m256d radn2 = _mm256_set1_pd(in.radn2);
  const __m256d one = _mm256_set1_pd(1.0), zero = _mm256_setzero_pd();
  __m256d xi[4], pi[4];
  for (int c = 0; c < 4; ++c) {
    xi[c] = _mm256_set1_pd(in.xind[c]);
    pi[c] = _mm256_set1_pd(in.pind[c]);
  }
  ch.nnear = 0;
  for (int b = 0; b < ch.n; b += 4) {
    const int* const o = ch.o + b;
    __m256d q[4], qd[4];
    {
      __m256d x[4];
      columns4(in.xrow, o, x);
      columns4(in.qrow, o, qd);
      for (int c = 0; c < 4; ++c)
        q[c] = _mm256_sub_pd(_mm256_add_pd(x[c], _mm256_mul_pd(dtp, qd[c])), xi[c]);
    }
    if (in.sw23) {
      // The direction of the move to equal time: the rate where its time component is not
      // zero, else the momentum (the widened time rate is zero with the float one).
      __m256d pik[4], ps[4];
      columns4(in.prow, o, ps);
      const __m256d rate = _mm256_cmp_pd(qd[0], zero, _CMP_NEQ_UQ);
      for (int c = 0; c < 4; ++c) pik[c] = _mm256_blendv_pd(ps[c], qd[c], rate);
      for (int c = 0; c < 4; ++c) ps[c] = _mm256_add_pd(pi[c], ps[c]);
      __m256d den, num;
      dot_lanes(pik, ps, den);
      dot_lanes(ps, q, num);
      // A lane with den = 0 keeps its separation; it divides by one, which raises no trap.
      const __m256d moved = _mm256_cmp_pd(den, zero, _CMP_NEQ_UQ);
      const __m256d f = _mm256_div_pd(num, _mm256_blendv_pd(one, den, moved));
      if (_mm256_movemask_pd(moved) == 0xF) {
        for (int c = 0; c < 4; ++c) q[c] = _mm256_sub_pd(q[c], _mm256_mul_pd(pik[c], f));
      } else {
        for (int c = 0; c < 4; ++c)
          q[c] = _mm256_blendv_pd(q[c], _mm256_sub_pd(q[c], _mm256_mul_pd(pik[c], f)), moved);
      }
    }
    __m256d dq, qq;
    dot_lanes(pi, q, dq);
    dot_lanes(q, q, qq);
    const __m256d r2 = _mm256_sub_pd(_mm256_div_pd(_mm256_mul_pd(dq, dq), pisq), qq);
    _mm256_storeu_pd(ch.dq + b, dq);
    _mm256_storeu_pd(ch.r2 + b, r2);
    for (int c = 0; c < 4; ++c) _mm256_storeu_pd(ch.q[c] + b, q[c]);
    // The entries not beyond the sphere (a NaN distance among them), of this chunk's own.
    unsigned m = static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(r2, radn2, _CMP_NGT_UQ)));
    if (ch.real - b < 4) m &= (1u << (ch.real - b)) - 1;
    for (; m != 0; m &= m - 1) ch.near[ch.nnear++] = b + __builtin_ctz(m);
  }
}

} // namespace

void paulin(int ind, int& ntag) {
  Paulbk& pk = paulbk;
  const Prtpar& c = prtpar;
  if (qmdfirst.paulin) {
    qmdfirst.paulin = false;
    qmd_version_report("p a u l i n-no collisions into occupied states",
                       "version devo 1.08 -- 22-apr-92   ");
    pk.aux = (4.0f * c.pi / 3.0f) * (4.0f * c.pi / 3.0f);
    pk.const3 = (4.0f / 9.0f) * c.pi * c.pi * 4.0f / (c.hc * c.hc * c.hc);
    pk.radn = 3.0f;
    pk.padn = (c.hc / 3.0f) / std::pow(pk.aux, 0.333f) / 1.5866677f;
    pk.radn2 = (2 * pk.radn) * (2 * pk.radn);
    pk.padn2 = (2 * pk.padn) * (2 * pk.padn);
    pk.phs = (16.0f / 9.0f) * c.pi * c.pi * 27.0f * pk.padn * pk.padn * pk.padn /
             std::pow(2.0f * c.pi * 0.197f, 3.0f);
  }
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  const Iounits& io = iounits;
  const float dtp = timbl.dtprop;
  const int linepi0 = ntag > 0 ? ntag : 0;
  int linepi = linepi0;
  ntag = 0;
  if (std::abs(b.ityp(ind)) >= 3) return;
  double xind[4], pind[4];
  for (int mu = 0; mu <= 3; ++mu) {
    xind[mu] = double(r.x(mu, ind)) + double(dtp) * r.qdot(mu, ind);
    pind[mu] = r.p(mu, ind);
  }
  const double pindsq = dot(pind, pind);
  if (pindsq < 0) {
    errex("imaginary mass in paulin");
    return;
  }
  if (!(pindsq > 0)) return;
  const double xpind = dot(xind, pind);
  const bool sw23 = nlist2.switch_(23);
  const int k = b.kclst, nrb = b.nrbar(k), off = b.iofset;
  double tcm = 0, xcm = 0, ycm = 0, zcm = 0, ecm = 0, pxcm = 0, pycm = 0, pzcm = 0;
  double ptngb[4] = {0, 0, 0, 0};
  float contrs = 0;
  int nn = 0, nn3 = 0, nn4 = 0, nn5 = 0, nn6 = 0;
  // Neighbour separation, optionally moved along its world line to equal time in the pair frame.
  // The rows off + 1 .. off + nrb are checked once and read in place: this runs for every
  // neighbour of every product tested.
  if (nrb > 0) {
    rt::check_bounds("paulin row", off + 1, 1, ntotma, std::source_location::current());
    rt::check_bounds("paulin row", off + nrb, 1, ntotma, std::source_location::current());
  }
  const float* const xrow = r.x.data();
  const float* const qrow = r.qdot.data();
  const float* const prow = r.p.data();
  const int* const ityp = b.ityp.data();
  auto neighbour = [&](int ik, double qlk[4], double plk[4], bool guarded) {
    const int o = 4 * (ik - 1);
    const float *const xk = xrow + o, *const qk = qrow + o, *const pk4 = prow + o;
    for (int mu = 0; mu <= 3; ++mu) {
      qlk[mu] = double(xk[mu]) + double(dtp) * qk[mu] - xind[mu];
      plk[mu] = pk4[mu];
    }
    if (!sw23) return;
    double pik[4];
    for (int mu = 0; mu <= 3; ++mu) pik[mu] = qk[0] != 0 ? qk[mu] : pk4[mu];
    double ps[4];
    for (int mu = 0; mu <= 3; ++mu) ps[mu] = pind[mu] + plk[mu];
    const double den = dot(pik, ps);
    const double num = dot(ps, qlk);
    for (int mu = 0; mu <= 3; ++mu) {
      if (guarded && !(std::fabs(pik[mu]) + std::fabs(den) > 0)) continue;
      if (den != 0) qlk[mu] -= pik[mu] * (num / den);
    }
  };
  // The first pass over the neighbours, the unguarded form of neighbour() on register pairs.
  const W4 xind4 = load(xind), pind4 = load(pind);
  const D2 dtp2 = {double(dtp), double(dtp)};
  // The second pass reads the distances of a position only when the position contributes, or
  // for a product of a pair (linepi0 > 0) at every position this pass did not skip.
  const bool every = linepi0 > 0;
  // The spheres' bounds in the precision of the comparisons, read once: the stores of the pass
  // could alias the record as far as the compiler knows.
  const double radn2 = pk.radn2, padn2 = pk.padn2;
  // The sum of the neighbours' four-momenta, component by component in their order.
  W4 ngb{D2{0, 0}, D2{0, 0}};
  // What the first pass does with a neighbour at position kk (row ik) past its rest-frame
  // distance: pind.q, the squared distance and the separation q.
  auto near_tail = [&](int kk, int ik, double dqpind, double r2, const double(&q)[4])
      __attribute__((always_inline)) {
    if (r2 > radn2) {
      if (every) dxvc(kk) = static_cast<float>(std::sqrt(r2 > 0 ? r2 : 0.0));
      return;
    }
    dxvc(kk) = static_cast<float>(std::sqrt(r2 > 0 ? r2 : 0.0));
    const W4 pk4 = widen(prow + 4 * (ik - 1));
    const D2 dp = dot2(pind4, pk4, pk4, pk4);
    const double dppind = dp[0];
    double pr2 = dppind * dppind / pindsq - dp[1];
    ngb.lo += pk4.lo;
    ngb.hi += pk4.hi;
    double plk[4];
    store(pk4, plk);
    const float rr = dxvc(kk);
    ++nn3;
    const int id = b.issn(ik);
    if (id <= b.nt && b.nclcnt(id) == 0) {
      if (id > nlist2.n1)
        ++nn6;
      else
        ++nn5;
    }
    if (pr2 > padn2) return;
    if (pr2 < 0) pr2 = 0;
    const float pr = static_cast<float>(std::sqrt(pr2));
    dpvc(kk) = pr;
    const float ahr = pk.radn - rr / 2, ahp = pk.padn - pr / 2;
    con(kk) = pk.const3 * ahr * ahr * (3 * pk.radn - ahr) * ahp * ahp * (3 * pk.padn - ahp);
    tcm += q[0] - pind[0] * dqpind / pindsq;
    xcm += q[1] - pind[1] * dqpind / pindsq;
    ycm += q[2] - pind[2] * dqpind / pindsq;
    zcm += q[3] - pind[3] * dqpind / pindsq;
    ecm += plk[0] - pind[0] * dppind / pindsq;
    pxcm += plk[1] - pind[1] * dppind / pindsq;
    pycm += plk[2] - pind[2] * dppind / pindsq;
    pzcm += plk[3] - pind[3] * dppind / pindsq;
    ++nn;
    contrs += con(kk);
  };
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    // The neighbours in chunks through near_avx2, then each past its distance in order.
    NearIn in{xrow, qrow, prow, {}, {}, pindsq, double(dtp), radn2, sw23};
    for (int mu = 0; mu <= 3; ++mu) {
      in.xind[mu] = xind[mu];
      in.pind[mu] = pind[mu];
    }
    static NearChunk ch;
    static int chkk[kChunk + 8];
    int kk = 1;
    while (kk <= nrb) {
      ch.n = 0;
      kk = gather_chunk(ityp, off, kk, nrb, ind, every, con.data(), dpvc.data(), chkk, ch.o, ch.n);
      for (; kk <= nrb && ch.n < kChunk; ++kk) {
        const int ik = off + kk;
        con(kk) = 0;
        if (every) dpvc(kk) = 0;
        if (std::abs(ityp[ik - 1]) >= 3 || ik == ind) continue;
        chkk[ch.n] = kk;
        ch.o[ch.n++] = 4 * (ik - 1);
      }
      const int n = ch.n;
      if (n == 0) continue;
      for (int j = n; j % 4 != 0; ++j) ch.o[j] = ch.o[j & ~3];
      ch.n = (n + 3) & ~3;
      ch.real = n;
      near_avx2(in, ch);
      if (every) {
        for (int j = 0; j < n; ++j) {
          const int kk0 = chkk[j];
          const double r2 = ch.r2[j];
          if (r2 > radn2) {
            dxvc(kk0) = static_cast<float>(std::sqrt(r2 > 0 ? r2 : 0.0));
            continue;
          }
          const double q[4] = {ch.q[0][j], ch.q[1][j], ch.q[2][j], ch.q[3][j]};
          near_tail(kk0, off + kk0, ch.dq[j], r2, q);
        }
      } else {
        // Entries beyond the sphere leave nothing without every.
        for (int i = 0; i < ch.nnear; ++i) {
          const int j = ch.near[i], kk0 = chkk[j];
          const double q[4] = {ch.q[0][j], ch.q[1][j], ch.q[2][j], ch.q[3][j]};
          near_tail(kk0, off + kk0, ch.dq[j], ch.r2[j], q);
        }
      }
    }
  } else {
    for (int kk = 1; kk <= nrb; ++kk) {
      const int ik = off + kk;
      con(kk) = 0;
      if (every) dpvc(kk) = 0;
      if (std::abs(ityp[ik - 1]) >= 3 || ik == ind) continue;
      const int o = 4 * (ik - 1);
      const W4 xk = widen(xrow + o), qk = widen(qrow + o), pk4 = widen(prow + o);
      W4 q{(xk.lo + dtp2 * qk.lo) - xind4.lo, (xk.hi + dtp2 * qk.hi) - xind4.hi};
      if (sw23) {
        const W4 pik = qk.lo[0] != 0 ? qk : pk4; // the widened time rate is zero with it
        const W4 ps{pind4.lo + pk4.lo, pind4.hi + pk4.hi};
        const D2 dn = dot2(pik, ps, ps, q);
        const double den = dn[0], num = dn[1];
        if (den != 0) {
          const double f = num / den;
          const D2 f2 = {f, f};
          q.lo -= pik.lo * f2;
          q.hi -= pik.hi * f2;
        }
      }
      const D2 dq = dot2(pind4, q, q, q);
      const double dqpind = dq[0];
      double qs[4];
      store(q, qs);
      near_tail(kk, ik, dqpind, dqpind * dqpind / pindsq - dq[1], qs);
    }
  }
  store(ngb, ptngb);
  if (nn == 0) return;
  const Potblk& pb = potblk;
  const float rhosph =
      static_cast<float>(nn3) / ((4.0f / 3.0f) * c.pi * std::pow(pk.radn2, 1.5f)) / c.rho0;
  const float ptn2 = static_cast<float>(dot(ptngb, ptngb));
  const float eexct = std::sqrt(ptn2 > 0 ? ptn2 : 0.0f) / static_cast<float>(nn3);
  float ekcms = eexct > 0 ? static_cast<float>(dot(ptngb, pind)) / (eexct * nn3) -
                                static_cast<float>(std::sqrt(pindsq))
                          : 0.0f;
  if (parmbl.ida(3) == 1 && ekcms < 0.037f) ekcms -= 0.039f;
  const float ectoff =
      c.emnuc - eexct + (0.021611571f / c.emnuc) * std::pow(rhosph, 0.66667f) +
      0.5f * pb.alpha * rhosph +
      (pb.gamma + 1 != 0 ? pb.beta / (pb.gamma + 1) : 0.0f) * std::pow(rhosph, pb.gamma);
  int inucl = 0;
  float emdact = 0, pdact = 0, prel = 0;
  bool pair = false;
  if (linepi > 0) {
    inucl = nn5 > nn6 ? 1 : 0;
    nn5 = std::max(nn5, nn6);
    float xfrac = nn5 > 0 ? static_cast<float>(nn5) / static_cast<float>(nn3) : 0.0f;
    if (xfrac < 0.9f) xfrac = 0;
    if (xfrac > 0 && eexct - c.emnuc < 0.01f) {
      if (linepi > 90000 - b.nspect) {
        errex("linepi out of range in paulin");
        return;
      }
      double pdelt[4];
      for (int mu = 0; mu <= 3; ++mu) pdelt[mu] = double(r.p(mu, linepi)) + pind[mu];
      const float edelt = static_cast<float>(dot(ptngb, pdelt)) / eexct / nn3;
      emdact = static_cast<float>(std::sqrt(std::fmax(0.0, dot(pdelt, pdelt))));
      pdact = std::sqrt(std::fmax(0.0f, edelt * edelt - emdact * emdact));
      prel = pcmsr(emdact, c.emnuc, c.empion);
      pair = true;
    } else {
      linepi = 0;
    }
  }
  float sumf = contrs;
  if (pair || !(ekcms > ectoff)) {
    tcm = tcm / nn - xind[0] + pind[0] * xpind / pindsq;
    xcm = xcm / nn - xind[1] + pind[1] * xpind / pindsq;
    ycm = ycm / nn - xind[2] + pind[2] * xpind / pindsq;
    zcm = zcm / nn - xind[3] + pind[3] * xpind / pindsq;
    const double rarg = xcm * xcm - tcm * tcm + ycm * ycm + zcm * zcm;
    const float rcm = static_cast<float>(std::sqrt(rarg > 0 ? rarg : 0.0));
    ecm /= nn;
    pxcm /= nn;
    pycm /= nn;
    pzcm /= nn;
    const double arg = pxcm * pxcm - ecm * ecm + pycm * pycm + pzcm * pzcm;
    float prcm = 0;
    if (arg < 0) {
      if (arg < -0.001) {
        if (io.ioflag) {
          rt::write_l(io.iou, "-8- ind=", ind, "nn=", nn);
          rt::write_l(io.iou, "-8- paulin: imaginary prcm arg=", static_cast<float>(arg));
        }
        errex("num. error in paulin too large,not corrected");
        return;
      }
    } else {
      prcm = static_cast<float>(std::sqrt(arg));
    }
    float sum = 0, psum = 0;
    const int ntt = b.nt, n1 = nlist2.n1, n2 = nlist2.n2;
    for (int kk = 1; kk <= nrb; ++kk) {
      const int ik = off + kk;
      if (linepi == 0 && con(kk) == 0) continue;
      // Positions the first pass skipped hold no distance of this call: they are not counted.
      if (std::abs(b.ityp(ik)) >= 3 || ik == ind) continue;
      double qlk[4], plk[4];
      neighbour(ik, qlk, plk, true);
      const float dr = dxvc(kk), pdr = dpvc(kk);
      const double drc = double(dr) * rcm;
      const float xcos =
          drc > 1e-4 ? static_cast<float>(
                           (xcm * qlk[1] - tcm * qlk[0] + ycm * qlk[2] + zcm * qlk[3]) / drc)
                     : 1.0f;
      if (xcos > 0.707f) sum += con(kk);
      if (linepi >= 1 && dr * dr <= pk.radn2 && xcos > 0.707f) {
        const int id = b.issn(ik);
        if (b.nclcnt(id) == 0 &&
            ((inucl == 1 && id > 0 && id <= ntt - n2) || (inucl == 0 && id > n1 && id <= ntt)))
          ++nn4;
      }
      const float pxcos =
          pdr != 0 && prcm != 0
              ? static_cast<float>((pxcm * plk[1] - ecm * plk[0] + pycm * plk[2] + pzcm * plk[3]) /
                                   (double(pdr) * prcm))
              : 1.0f;
      if (pxcos > 0.707f) psum += con(kk);
    }
    sum *= 6.83f;
    psum *= 6.83f;
    sumf = std::isnan(sum) ? psum : std::max(psum, sum);
    if (contrs > sumf) sumf = contrs;
    if (linepi >= 1) {
      const float rhodlt =
          static_cast<float>(nn4) / (0.19533332f * c.pi * std::pow(pk.radn2, 1.5f)) / c.rho0;
      const float rhod = std::min(rhodlt, cvalbk.cvalu1);
      const float fpact = 0.27f * std::pow(rhod, 0.3333f);
      float costmn = -1;
      const float den = 2 * eexct * pdact * prel;
      if (den > 0 && emdact > 0) {
        const float pe = pdact * eexct / emdact;
        costmn = emdact * (prel * prel + pe * pe - fpact * fpact) / den;
      }
      costmn = std::clamp(costmn, -1.0f, 1.0f);
      const float pcoll = 0.25f * (2 + costmn + costmn * costmn * costmn);
      const float pblock = 1 - pcoll;
      if (pblock > sumf) sumf = pblock;
    }
  }
  if (ranf(0) < sumf) ntag = -1;
  (void)linepi0;
}

} // namespace voran
