// Formation-time check of collision products: a product still being formed that has a later
// collision pending with a descendant of the other nucleus inside its formation time may block
// the present collision, with the ratio of the asymptotic to the stored cross section.
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// +1 target nucleon, -1 projectile nucleon, 0 anything else.
int ancestry_class(int j) {
  const int n1 = bl3.n1old, n2 = bl3.n2old;
  if (j > n1 && j <= n1 + n2) return 1;
  if (j > 0 && j <= n1) return -1;
  return 0;
}

// The first entry from k on (0-based) of the n list entries (a, b) that holds i1 or i2; n when
// none does.  The list is long and few entries hold the pair, so four entries are compared at
// once.
// The first block of eight entries from k on that holds i1 or i2, with AVX2: its first entry
// (the last k + 8 * j with k + 8 * j + 8 > n when no block holds them).
__attribute__((target("avx2"))) int next_block8(const int* a, const int* b, int k, int n, int i1,
                                                int i2) {
  using I8 = int __attribute__((vector_size(32)));
  const I8 v1 = {i1, i1, i1, i1, i1, i1, i1, i1}, v2 = {i2, i2, i2, i2, i2, i2, i2, i2};
  for (; k + 8 <= n; k += 8) {
    I8 x, y;
    std::memcpy(&x, a + k, sizeof x);
    std::memcpy(&y, b + k, sizeof y);
    const I8 h = (x == v1) | (x == v2) | (y == v1) | (y == v2);
    if (!_mm256_testz_si256((__m256i)h, (__m256i)h)) break;
  }
  return k;
}

const bool avx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}();

int next_holder(const int* a, const int* b, int k, int n, int i1, int i2) {
  if (avx2) k = next_block8(a, b, k, n, i1, i2);
  using I4 = int __attribute__((vector_size(16)));
  const I4 v1 = {i1, i1, i1, i1}, v2 = {i2, i2, i2, i2};
  for (; k + 4 <= n; k += 4) {
    I4 x, y;
    std::memcpy(&x, a + k, sizeof x);
    std::memcpy(&y, b + k, sizeof y);
    const I4 h = (x == v1) | (x == v2) | (y == v1) | (y == v2);
    std::uint64_t w[2];
    std::memcpy(w, &h, sizeof w);
    if ((w[0] | w[1]) != 0) break;
  }
  for (; k < n; ++k)
    if (a[k] == i1 || b[k] == i1 || a[k] == i2 || b[k] == i2) return k;
  return n;
}

} // namespace

void coltim(int& ichanl, int ind, int ident1, int ident2, int i1, int i2, int iqsq, int itag1,
            int itag2, int nop, int idcid1, int idcid2, float dtau1, float dtau2, float prbhd1,
            float prbhd2) {
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  const Cbk& c = cbk;
  const Iounits& io = iounits;
  const float zero = cvalbk.cvalu0;
  if (parmbl.ida(57) == 0) return;
  if (idcid1 != 0 && idcid2 != 0) return;
  if (itag1 != 0 && itag2 != 0) return;
  if (b.ityp(i1) == -9999 || b.ityp(i2) == -9999) return;
  if (iqsq == 1 || nop != 2) return;
  const int jpar1 = ancestry_class(itag1 != 0 ? b.itdth(3, ident1) % 100000 : ident1);
  const int jpar2 = ancestry_class(itag2 != 0 ? b.itdth(3, ident2) % 100000 : ident2);
  if (jpar1 == 0 && jpar2 == 0) return;
  int ibeqlc[2] = {0, 0}, iblock[2] = {0, 0};
  // Only entries holding one of the pair can block it: the list is read in place (its length
  // checked once) and the others are skipped.
  rt::check_bounds("coltim entry", c.nument, 0, ncolmx, std::source_location::current());
  const int* const i1c = c.i1c.data();
  const int* const i2c = c.i2c.data();
  for (int jjj = 1; jjj <= c.nument; ++jjj) {
    jjj = next_holder(i1c, i2c, jjj - 1, c.nument, i1, i2) + 1;
    if (jjj > c.nument) break;
    const int a = i1c[jjj - 1], bb = i2c[jjj - 1];
    if (a == i1 && bb == i2) continue;
    for (int ii = 1; ii <= 2; ++ii) {
      const int ia = ii == 1 ? i1 : i2;
      const bool cand =
          ii == 1 ? (a == i1 || bb == i1) : ((a == i2 || bb == i2) && a != i1 && bb != i1);
      if (!cand) continue;
      const int itag = ii == 1 ? itag1 : itag2, idcid = ii == 1 ? idcid1 : idcid2;
      const float dtau = ii == 1 ? dtau1 : dtau2, prbhd = ii == 1 ? prbhd1 : prbhd2;
      const int jpara = ii == 1 ? jpar1 : jpar2;
      if (itag != 0 || idcid != 0 || dtau == zero || jpara == 0 || ibeqlc[ii - 1] == 1 ||
          iblock[ii - 1] == 1 || prbhd == zero)
        continue;
      if (ranf(0) > prbhd) continue;
      const int ib = a + bb - ia;
      if (ib <= 0) continue;
      const int identb = b.issn(ib);
      const int cls =
          ancestry_class(identb > bl3.n1old + bl3.n2old ? b.itdth(3, identb) % 100000 : identb);
      if (cls == 0 || cls * jpara != -1) continue;
      float dtinv2 = r.qdot(0, ia) * r.qdot(0, ia) - r.qdot(1, ia) * r.qdot(1, ia) -
                     r.qdot(2, ia) * r.qdot(2, ia) - r.qdot(3, ia) * r.qdot(3, ia);
      if (dtinv2 <= 0) {
        if (c.ctime(ind) > c.ctime(jjj)) {
          errex("coltim:dtinv2.le.0.0");
          return;
        }
        ibeqlc[ii - 1] = 1;
        if (io.ioflag) {
          rt::write_l(io.iou, "-8- coltim warning:dtinv2.le.0.0");
          rt::write_l(io.iou, "-8-", dtinv2, a, bb);
          rt::write_l(io.iou, "-8-", ia, b.issn(ia), ident1, ident2, jjj, ind);
          rt::write_l(io.iou, "-8- qdot=", r.qdot(0, ia), r.qdot(1, ia), r.qdot(2, ia),
                      r.qdot(3, ia));
          rt::write_l(io.iou, "-8-", c.ctime(jjj), c.ctime(ind));
        }
        continue;
      }
      const float dt = c.ctime(jjj) - c.ctime(ind);
      dtinv2 = dt * dt * dtinv2;
      if (std::sqrt(dtinv2) >= dtau) continue;
      int itola = 0, npola = 0;
      float d0 = 0, d1 = 0, d2 = 0, d3 = 0, dm = 0;
      oldat(ii, itola, npola, d0, d1, d2, d3, dm);
      if (io.ioflag && b.ityp(ib) == 0) {
        rt::write_l(io.iou, "-8-", ib, b.issn(ib), jjj, ia, ident1, ident2, ii);
        rt::write_l(io.iou, "-8-", ii, "coltim:", itola, npola, b.ityp(ib), b.npidec(ib));
      }
      int ltypa = 0, ltypb = 0, tb = b.ityp(ib), nb = b.npidec(ib);
      transl(-1, itola, npola, ltypa);
      transl(-1, tb, nb, ltypb);
      int is1 = 0, is2 = 0, im1 = 0, im2 = 0, ib1 = 0, ib2 = 0, iann = 0;
      contnt(ltypa, ltypb, is1, is2, im1, im2, ib1, ib2, iann);
      const float sighrd = sigasy(1, im1, is1, im2, is2);
      const float cs = c.csig(jjj);
      if ((cs > 0 ? sighrd / cs : 1.0f) > ranf(0)) {
        iblock[ii - 1] = 1;
        ichanl = -2;
        return;
      }
    }
  }
}

} // namespace voran
