// Isospin of two-body states in the QMD generator: the squared Clebsch-Gordan coefficients of
// the coefficient table, the isospin of a QMD hadron, and the draw of the outgoing charge
// states of a pair that conserves its total isospin and projection. Isospins and projections
// are doubled (j = 2I, m = 2I3).
#include <cstdlib>

#include "qmd/qmd_decay.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "qmd/resonance_services.hpp"
#include "records/aludat.hpp"
#include "records/cgkblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdxs.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Table entry of (j1, j2, j, m1, m2) counted from 1 (isospins 1..3, allowed combination).
int cgk_entry(int j1, int j2, int j, int m1, int m2) {
  const int iofs1 = (j - std::abs(j1 - j2)) * (j1 + 1) * (j2 + 1) / 2;
  const int iofs2 = (j2 + 1) * (j1 + m1) / 2;
  const int iofs3 = (j2 + m2) / 2;
  return Cgkblk::ivek[j2 + 3 * j1 - 4] + iofs1 + iofs2 + iofs3 + 1;
}

bool allowed(int j1, int j2, int j, int m1, int m2) {
  if (j > j1 + j2 || j < std::abs(j1 - j2)) return false;
  if (std::abs(m1) > j1 || std::abs(m2) > j2) return false;
  if ((j1 + m1) % 2 != 0 || (j2 + m2) % 2 != 0) return false;
  return (j1 + j2 + j) % 2 == 0;
}

// Isospin j and projection m of a QMD hadron; false when the type is not known.
bool hadron_isospin(int it, int np, int& j, int& m) {
  if (it >= 16) {
    const int a = std::abs(np);
    if (a < 1 || a > 70) errex("retcgk:wrong input");
    if (a < 1 || a > 120) return false;
    j = aludat.isosp(a);
    m = (np < 0 ? -1 : 1) * aludat.isosp3(a);
    return true;
  }
  if (it == 15) {
    j = 2, m = 2 * np;
  } else if (it == 14) {
    j = 1, m = (np < 0 ? -1 : 1) * (2 * std::abs(np) - 3);
  } else if (it == 12 || it == 13) {
    j = 0, m = 0;
  } else if (it >= 7 && it <= 9) {
    j = 2, m = 2 * it - 16;
  } else if (it >= 3 && it <= 6) {
    j = 3, m = 2 * it - 9;
  } else if (it >= 1 && (it % 9 == 1 || it % 9 == 2)) {
    j = 1, m = 2 * (it % 9) - 3;
  } else {
    return false;
  }
  return true;
}

// State shared by the probability step and the projection draw.
struct IsoState {
  int m = 0, jtot = 0, jmin = 0, jmax = 0, nj = 0;
  int m1out[7] = {}, m1pos = 0;
  float prbout[7] = {};
};
IsoState iso;

// The normalised total-isospin weights of a pair coupled from the table (isospins 1..3 in,
// 0..3 out), kept once computed: they depend only on the isospins and projections, and the
// table of coefficients is built once.  Only weights that came out without a fault are kept.
struct IsoWeights {
  bool known = false;
  int nj = 0;
  float w[4] = {};
};
IsoWeights kept_weights[3][3][4][4][4][4];

// The slot of (j1, m1, j2, m2, j1new, j2new), or none for a combination outside the kept range.
IsoWeights* weights_slot(int m1, int j1, int m2, int j2, int j1new, int j2new) {
  const unsigned a = static_cast<unsigned>(j1 - 1), b = static_cast<unsigned>(j2 - 1);
  const unsigned c = static_cast<unsigned>(j1 + m1), d = static_cast<unsigned>(j2 + m2);
  const unsigned e = static_cast<unsigned>(j1new), f = static_cast<unsigned>(j2new);
  // Each of j1 - 1, j2 - 1 in 0..2, j1new, j2new in 0..3, j1 + m1 in 0..2 j1 and even.
  if (a > 2 || b > 2 || e > 3 || f > 3 || c > 2 * a + 2 || d > 2 * b + 2 || ((c | d) & 1) != 0)
    return nullptr;
  return &kept_weights[a][b][c / 2][d / 2][e][f];
}

// Draws m1new, m2new of the outgoing pair from the state's jtot and m.
void projection_draw(int j1new, int j2new, int& m1new, int& m2new) {
  IsoState& s = iso;
  if (j1new == 0 || j2new == 0) {
    if (j1new + j2new != s.jtot) errex("isocgk:j1/2new=0,jtot different");
    if (j1new == 0) {
      m1new = 0, m2new = s.m;
    } else {
      m1new = s.m, m2new = 0;
    }
    return;
  }
  s.m1pos = 0;
  const bool in_table = j1new >= 1 && j1new <= 3 && j2new >= 1 && j2new <= 3;
  for (int a = -j1new; in_table && a <= j1new; a += 2) {
    const int b = s.m - a;
    if (std::abs(b) > j2new || (j2new + b) % 2 != 0) continue;
    if (s.m1pos >= 7) break;
    s.m1out[s.m1pos] = a;
    s.prbout[s.m1pos] = cgks(j1new, j2new, s.jtot, a, b);
    ++s.m1pos;
  }
  if (s.m1pos == 0) errex("in isocgk: m1pos=0 error");
  float prbsum = 0;
  for (int k = 0; k < s.m1pos; ++k) prbsum += s.prbout[k];
  m1new = -1000;
  if (!(prbsum > 0.0f)) {
    if (s.m1pos > 0) errex("error in isocgk:prbsum.le.0.");
    m2new = s.m - m1new;
    return;
  }
  for (int k = 0; k < s.m1pos; ++k) s.prbout[k] /= prbsum;
  float r = ranf(0);
  int last = -1;
  for (int k = 0; k < s.m1pos; ++k) {
    if (s.prbout[k] > 0.0f) last = k;
    if (r <= s.prbout[k]) {
      m1new = s.m1out[k];
      break;
    }
    r -= s.prbout[k];
  }
  // A draw past the last bin through rounding takes the last bin of non-zero weight.
  if (m1new == -1000 && last >= 0) m1new = s.m1out[last];
  m2new = s.m - m1new;
}

} // namespace

float cgks(int j1, int j2, int j, int m1, int m2) {
  if (!allowed(j1, j2, j, m1, m2)) return 0.0f;
  if (j1 == 0 || j2 == 0) return 1.0f;
  const int k = j2 + 3 * j1 - 3;
  if (k < 1 || k > 9 || j1 > 3 || j2 > 3) {
    errex("wrong input in cgks");
    return 0.0f;
  }
  const int e = cgk_entry(j1, j2, j, m1, m2);
  if (e < 1 || e > 227) {
    errex("wrong index in cgks");
    return 0.0f;
  }
  return cgkblk.cgksq(e);
}

float cgksq1(int im1, int im2) {
  if (std::abs(im1) > 1 || std::abs(im2) > 1) return 0.0f;
  return std::abs(im1 + im2) == 2 ? 1.0f : 0.5f;
}

void retcgk(int it1, int np1, int& it2, int& np2, int j, float& cgk2) {
  // The last isospins found per position stand in for a type that is not known.
  static int j1s = 0, m1s = 0, j2s = 0, m2s = 0;
  int jj = 0, mm = 0;
  if (hadron_isospin(it1, np1, jj, mm)) {
    j1s = jj, m1s = mm;
  } else if (it1 < 16) {
    errex("retcgk:wrong input");
  }
  if (j < 0) {
    it2 = j1s;
    np2 = m1s;
    return;
  }
  if (hadron_isospin(it2, np2, jj, mm)) {
    j2s = jj, m2s = mm;
  } else if (it2 < 16) {
    errex("retcgk:wrong input");
  }
  cgk2 = cgks(j1s, j2s, j, m1s, m2s);
}

namespace {

// The normalised weights pjin(1..nj) of the total isospins jmin, jmin + 2, ... of the state
// for a pair of isospins from the table, kept in slot kept (when there is one) unless a fault
// showed; false after the fault of weights that sum to nothing.
[[gnu::noinline]] bool couple_weights(int m1, int j1, int m2, int j2, int j1new, int j2new,
                                      IsoWeights* kept) {
  IsoState& s = iso;
  Pjbk& pj = pjbk;
  const Iounits& io = iounits;
  const auto print_state = [&] {
    if (!io.ioflag) return;
    rt::write_l(io.iou, "-8- j1,m1,j2,m2,j1new,j2new");
    rt::write_l(io.iou, "-8-", j1, m1, j2, m2, j1new, j2new);
    rt::write_l(io.iou, "-8- jmin,jmax,ifind,nj");
  };
  // The table holds isospins 1..3 only; at most four total isospins couple.
  int ifind = 0;
  const bool in_table = j1 >= 1 && j1 <= 3 && j2 >= 1 && j2 <= 3;
  for (int jj = s.jmin; in_table && jj <= s.jmax && ifind < 4; jj += 2)
    pj.pjin(++ifind) = cgks(j1, j2, jj, m1, m2);
  const bool fault = ifind != s.nj;
  if (fault) {
    print_state();
    if (io.ioflag) rt::write_l(io.iou, "-8-", s.jmin, s.jmax, ifind, s.nj);
    errex("error in isocgk ifind.ne.nj");
    s.nj = ifind;
  }
  float prbsum = 0;
  for (int k = 1; k <= s.nj; ++k) prbsum += pj.pjin(k);
  if (!(prbsum > 0.0f)) {
    print_state();
    if (io.ioflag) {
      rt::write_l(io.iou, "-8-", s.jmin, s.jmax, ifind, s.nj);
      rt::write_l(io.iou, "-8-", pj.pjin(1), pj.pjin(2), pj.pjin(3), pj.pjin(4), "pjin");
    }
    errex("error in isocgk 30:prbsum.le.0.");
    return false;
  }
  for (int k = 1; k <= s.nj; ++k) pj.pjin(k) /= prbsum;
  if (kept != nullptr && !fault) {
    kept->known = true;
    kept->nj = s.nj;
    for (int k = 1; k <= s.nj; ++k) kept->w[k - 1] = pj.pjin(k);
  }
  return true;
}

} // namespace

void isocgk(int m1, int j1, int m2, int j2, int j1new, int j2new, int& m1new, int& m2new,
            int& itag) {
  IsoState& s = iso;
  Pjbk& pj = pjbk;
  if (itag != -100) itag = 0;
  s.m = m1 + m2;
  const int am = std::abs(s.m);
  const int lo_in = std::max(am, std::abs(j1 - j2)), hi_in = j1 + j2;
  const int lo_out = std::max(am, std::abs(j1new - j2new)), hi_out = j1new + j2new;
  s.jmin = std::max(lo_in, lo_out);
  s.jmax = std::min(hi_in, hi_out);
  s.nj = (s.jmax - s.jmin) / 2 + 1;
  if (j1 == 0 || j2 == 0) {
    if (s.jmax != s.jmin) errex("j1(2)=0,jmin.ne.jmax in isocgk");
    pj.pjin(1) = 1.0f;
    s.nj = 1;
  } else {
    if (s.nj < 1) {
      itag = -1;
      return;
    }
    IsoWeights* const kept = weights_slot(m1, j1, m2, j2, j1new, j2new);
    if (kept != nullptr && kept->known && kept->nj == s.nj) {
      for (int k = 1; k <= s.nj; ++k) pj.pjin(k) = kept->w[k - 1];
    } else if (!couple_weights(m1, j1, m2, j2, j1new, j2new, kept)) {
      return;
    }
    if (itag == -100) {
      itag = 0;
      return;
    }
  }
  float r = ranf(0);
  int last = 0;
  bool taken = false;
  for (int k = 1; k <= s.nj; ++k) {
    if (pj.pjin(k) > 0.0f) last = k;
    if (r <= pj.pjin(k)) {
      s.jtot = s.jmin + 2 * (k - 1);
      taken = true;
      break;
    }
    r -= pj.pjin(k);
  }
  // A draw past the last bin through rounding takes the last bin of non-zero weight.
  if (!taken && last > 0) s.jtot = s.jmin + 2 * (last - 1);
  projection_draw(j1new, j2new, m1new, m2new);
}

namespace {

// The outcome of the weights call isocgk(md, 3, mn, 1, 3, 3) with itag -100 of a nucleon-Delta
// pair going to two Deltas, by the Delta projection (md + 3) / 2 and the nucleon projection
// (mn + 1) / 2: the state the call leaves and its weights pjin(1..nj).  An outcome is kept only
// after the general routine gave it without a fault.
struct NdOutcome {
  int m = 0, jmin = 0, jmax = 0, nj = 0;
  float w[4] = {};
  bool known = false;
};
NdOutcome kept_nd[4][2];

// The general routine for the pair, its outcome kept in k (when there is a slot) unless a fault
// showed.
[[gnu::noinline]] void couple_nd(int md, int mn, NdOutcome* k) {
  IsoState& s = iso;
  int m1new = 0, m2new = 0, itag = -100;
  isocgk(md, 3, mn, 1, 3, 3, m1new, m2new, itag);
  // itag 0 and the general routine's own kept weights for the pair: no fault on the way.
  const IsoWeights* const w = weights_slot(md, 3, mn, 1, 3, 3);
  if (k == nullptr || itag != 0 || w == nullptr || !w->known || w->nj != s.nj) return;
  k->m = s.m, k->jmin = s.jmin, k->jmax = s.jmax, k->nj = s.nj;
  for (int i = 1; i <= s.nj; ++i) k->w[i - 1] = pjbk.pjin(i);
  k->known = true;
}

} // namespace

void isocgk_nd(int md, int mn) {
  const unsigned a = static_cast<unsigned>(md + 3), b = static_cast<unsigned>(mn + 1);
  NdOutcome* const k = a <= 6 && b <= 2 && ((a | b) & 1) == 0 ? &kept_nd[a / 2][b / 2] : nullptr;
  if (k == nullptr || !k->known) {
    couple_nd(md, mn, k);
    return;
  }
  IsoState& s = iso;
  s.m = k->m, s.jmin = k->jmin, s.jmax = k->jmax, s.nj = k->nj;
  Pjbk& pj = pjbk;
  for (int i = 1; i <= k->nj; ++i) pj.pjin(i) = k->w[i - 1];
}

void isonew(int jin, int min, int j1new, int j2new, int& m1new, int& m2new, int& itag) {
  if (itag == -50) {
    iso.jtot = jin;
    iso.m = min;
    itag = 0;
  }
  projection_draw(j1new, j2new, m1new, m2new);
}

} // namespace voran
