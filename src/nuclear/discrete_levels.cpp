#include "nuclear/discrete_levels.hpp"

#include <algorithm>

#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/rsnclv.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kNexmxb = isotopdim::nexmxb; // transition slots of a level beyond the 50th

// The level block of one nuclide in the pool.  Level k has a sub-block of min(k, 51) words: the
// level word, then one word per transition slot.  The real part holds the energies, the
// branchings and, after all sub-blocks, the width of each level; the integer part the level
// words, the final levels with a second branching, and the spin-parity code of each level.
struct LevelBlock {
  int n = 0;     // stored levels (0: no block)
  long kd = 0;   // pool word before the block
  long slen = 0; // words of all sub-blocks

  // Offset of level k's sub-block.
  static long off(int k) {
    return isotop.nsum1n(std::min(k - 1, kNexmxb)) + 51L * std::max(k - 51, 0);
  }
  float energy(int k) const { return blnkcm.fget(kd + 1 + off(k)); }
  float branching(int k, int j) const { return blnkcm.fget(kd + 1 + off(k) + j); }
  float width(int k) const { return blnkcm.fget(kd + 1 + slen + k - 1); }
  int transition(int k, int j) const { return blnkcm.iget(kd + slen + n + 1 + off(k) + j); }
  int spin_parity(int k) const { return blnkcm.iget(kd + slen + n + 1 + slen + k - 1); }
};

// Spin codes (twice the spin; 99 in the file, -1 here, when unknown) and parity code (+1, -1,
// 0 unknown) of a spin-parity code.
inline void decode_spin_parity(int v, int& j1, int& j2, int& p) {
  constexpr int kUnknown = 99;
  j1 = v % 100;
  j2 = (v / 100) % 100;
  if (j1 == kUnknown) j1 = -1;
  if (j2 == kUnknown) j2 = -1;
  p = v / 10000 - 1;
}

// Grid slot of (ia, iz), 0 when outside the nuclide grid.
int grid_slot(int ia, int iz) {
  if (ia < 1 || ia > isotopdim::namsmx) return 0;
  const int slot = iz - isotop.inwaps(ia) + 1;
  return slot >= 1 && slot <= isotopdim::nzgvax ? slot : 0;
}

// The level block of (ia, slot).  A nuclide whose pointer lies before the level section has no
// block, and then no levels, whatever its level count says.
LevelBlock level_block(int ia, int slot) {
  LevelBlock b;
  const long kd = isotop.kdxnuc(ia, slot);
  const int n = isotop.nexlev(ia, slot);
  if (n < 1 || kd < addrcm.klvbgn) return b;
  b.n = n;
  b.kd = kd;
  b.slen = LevelBlock::off(n + 1);
  return b;
}

// Loading of rsnclv for (ia, iz), the cache key already checked.
void load_scheme(int ia, int iz) {
  auto& r = rsnclv;
  r.nrnclv = 0;
  r.iarnlv = ia;
  r.izrnlv = iz;
  r.mxgrnl = 0;
  r.mxsrnl = 0;
  r.ernclv(1) = 0.0;
  const int slot = grid_slot(ia, iz);
  if (slot == 0) return;
  const LevelBlock b = level_block(ia, slot);
  if (b.n == 0) return;
  r.nrnclv = std::min(b.n, Rsnclv::mxrnlv);
  const int nmxclv = isotop.nmxclv(ia, slot);
  if (nmxclv > Rsnclv::mxrnlv) {
    rt::write_l(iounit::lunout, " *** Mxrnlv too small: ", ia, iz, b.n, " ***");
    rt::write_l(iounit::lunerr, " *** Mxrnlv too small: ", ia, iz, b.n, " ***");
  }
  r.mxgrnl = std::min(nmxclv, Rsnclv::mxrnlv);
  r.mxsrnl = std::min(isotop.nmxslv(ia, slot), Rsnclv::mxrnlv);
  for (int k = 1; k <= r.nrnclv; ++k) {
    r.ernclv(k) = k == 1 ? 0.0 : b.energy(k);
    // A value below -1e-30 codes a half-life T (s): the width is hbar ln2 / T.
    double v = b.width(k);
    if (v < -1e-30) v = 4.562379298919951e-25 / v;
    r.wrnclv(k) = v;
    decode_spin_parity(b.spin_parity(k), r.jsrnlv(1, k), r.jsrnlv(2, k), r.iprnlv(k));
  }
}

} // namespace

void gtexlv(int ia, int iz, int& nlevel, double* elevel, int* jsplev, int* iprlev, int mxlevl,
            int& nlevcm, int icmplt) {
  nlevel = 0;
  const int slot = grid_slot(ia, iz);
  if (slot == 0) return;
  nlevcm = isotop.nmxclv(ia, slot);
  const LevelBlock b = level_block(ia, slot);
  if (b.n == 0) return;
  nlevel = b.n;
  int l;
  switch (icmplt) {
  case 0: l = std::min(mxlevl, b.n); break;
  case 1: l = std::min({mxlevl, b.n, std::max(nlevcm, isotop.nmxslv(ia, slot))}); break;
  case 2: l = std::min({mxlevl, nlevcm, b.n}); break;
  default: flabrt("GTEXLV", "UNKNOWN ICMPLT OPTION");
  }
  for (int k = 1; k <= l; ++k) {
    elevel[k - 1] = b.energy(k);
    decode_spin_parity(b.spin_parity(k), jsplev[2 * k - 2], jsplev[2 * k - 1], iprlev[k - 1]);
  }
  nlevel = std::max(l, 0);
}

void gtmxlv(int ia, int iz, double& emxlev, int& jsp1lx, int& jsp2lx, int& iprlmx) {
  emxlev = 0.0;
  jsp1lx = -1;
  jsp2lx = -1;
  iprlmx = 0;
  const int slot = grid_slot(ia, iz);
  if (slot == 0) return;
  const LevelBlock b = level_block(ia, slot);
  if (b.n == 0) return;
  emxlev = b.energy(b.n);
  decode_spin_parity(b.spin_parity(b.n), jsp1lx, jsp2lx, iprlmx);
}

void gtlvgm(int ia, int iz, int ilevel, double& ecrlev, int& nfinlv,
            rt::FArray<double, rt::Dim{1, 50}>& efinlv, rt::FArray<double, rt::Dim{1, 50}>& brgmlv,
            rt::FArray<int, rt::Dim{1, 50}>& ifinlv) {
  ecrlev = -1.0;
  nfinlv = 0;
  ifinlv(1) = -1;
  brgmlv(1) = -1.0;
  rsnclv.lrnclv = false;
  const int slot = grid_slot(ia, iz);
  if (slot == 0 || ilevel < 1) return;
  const LevelBlock b = level_block(ia, slot);
  if (ilevel > b.n) return; // no such level stored (also: no block)
  const int m = ilevel;
  ecrlev = b.energy(m);
  double sum = 0.0;
  for (int j = 1; j <= std::min(m - 1, kNexmxb); ++j) {
    // Two branching values per transition: the real word and a coarse one in the integer word.
    const int t = b.transition(m, j);
    const int f = t % 10000;
    const double x = b.branching(m, j);
    const double y = (t / 10000) * 1e-5;
    const double br = std::max(x, y);
    if (f > b.n) continue; // a final level outside the block: not a usable transition
    if (br > 1e-30) {
      ++nfinlv;
      sum += br;
      efinlv(nfinlv) = f <= 1 ? 0.0 : b.energy(f);
      ifinlv(nfinlv) = f;
      brgmlv(nfinlv) = sum;
    }
  }
  if (nfinlv <= 49) {
    ifinlv(nfinlv + 1) = -1;
    efinlv(nfinlv + 1) = -1.0;
    brgmlv(nfinlv + 1) = -1.0;
  }
  rsnclv.lrnclv = true;
  if (ia != rsnclv.iarnlv || iz != rsnclv.izrnlv) load_scheme(ia, iz);
}

void gtrnls(int ia, int iz) {
  rsnclv.lrnclv = true;
  if (ia == rsnclv.iarnlv && iz == rsnclv.izrnlv) return;
  load_scheme(ia, iz);
}

} // namespace voran
