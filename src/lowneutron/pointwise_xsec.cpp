// Point-wise neutron cross sections at run time.
#include "lowneutron/pointwise_xsec.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "lowneutron/data_helpers.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/interpolation.hpp"
#include "numerics/legendre_sampling.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/h1pwxs.hpp"
#include "records/li6pwx.hpp"
#include "records/lwnpwx.hpp"
#include "records/pwxang.hpp"
#include "records/pwxcos.hpp"
#include "records/pwxelm.hpp"
#include "records/pwxhnt.hpp"

namespace voran {

namespace {

// A cosine drawn from the kBins + 1 cosines m of a tabulated inverse distribution: a bin of equal
// probability, the density flat within it.
double binned_cosine(const float* m) {
  const double u = flrndm() * Pwxcos::kBins;
  const int k = std::min(static_cast<int>(u), Pwxcos::kBins - 1);
  return std::clamp(m[k] + (u - k) * (m[k + 1] - m[k]), -1.0, 1.0);
}

// The bin of the search hints of energy ekeneu.
int hint_bin(double ekeneu) {
  if (!(ekeneu > 0)) return 0;
  const double x = (std::log(ekeneu) - Pwxhnt::kLnLo) * Pwxhnt::kPerBin;
  return x <= 0 ? 0 : x >= Pwxhnt::kBins - 1 ? Pwxhnt::kBins - 1 : static_cast<int>(x);
}

// The count of the total's points of set us at or below ekeneu: kept from the set's last
// search when the energy is the same, else searched for within the energy's fine bin.
[[gnu::always_inline]] inline int total_count(std::size_t us, double ekeneu, const float* tot,
                                              int nt) {
  Pwxhnt& p = pwxhnt;
  if (ekeneu == p.elast[us]) return p.clast[us];
  int c;
  if (!(ekeneu >= tot[0])) {
    c = 0;
  } else if (ekeneu >= tot[2 * (nt - 1)]) {
    c = nt;
  } else {
    const long b = fine_pattern(ekeneu) - p.fbase[us];
    const int* f = p.fine.data() + p.ffirst[us] + b;
    int lo = f[0], hi = f[1]; // the count is within lo..hi
    while (lo < hi) {
      const int m = static_cast<int>(static_cast<unsigned>(lo + hi) >> 1); // lo, hi >= 0
      if (tot[2 * m] <= ekeneu)
        lo = m + 1;
      else
        hi = m;
    }
    c = lo;
  }
  p.elast[us] = ekeneu;
  p.clast[us] = c;
  return c;
}

// The line of interval c (points c - 1 and c) of the table of (energy, value) pairs pts at
// ekeneu, as intpwx takes it.
[[gnu::always_inline]] inline double line_of(double ekeneu, const float* pts, int c) {
  const double ea = pts[2 * (c - 1)], eb = pts[2 * c];
  const double wa = (eb - ekeneu) / (eb - ea);
  const double wb = 1 - wa;
  const float fa = pts[2 * c - 1], fb = pts[2 * c + 1];
  return fa * wa + fb * wb;
}

// intpwx's value at ekeneu in the table of npoine (energy, value) pairs pts, from its own search.
[[gnu::noinline]] double searched_value(double ekeneu, const float* pts, int npoine) {
  double s = 0;
  intpwx(ekeneu, pts, 2, npoine, 0, &s);
  return s;
}

// intpwx's linear-linear value at ekeneu in the table of npoine (energy, value) pairs pts, with c
// the count of its energies at or below ekeneu; where c does not bracket the energy, intpwx's own
// search.
[[gnu::always_inline]] inline double linear_at(double ekeneu, const float* pts, int npoine, int c) {
  if (ekeneu <= pts[0] || npoine == 1) return pts[1];
  if (ekeneu >= pts[2 * (npoine - 1)]) return pts[2 * npoine - 1];
  if (c < 1 || c >= npoine || !(pts[2 * (c - 1)] <= ekeneu && ekeneu < pts[2 * c])) [[unlikely]]
    return searched_value(ekeneu, pts, npoine);
  return line_of(ekeneu, pts, c);
}

// The block of points of set kpwxs (pool word k0, nrc directory entries) when the set has its
// search hints, else nullptr.
const float* hinted_block(int kpwxs, long k0, int nrc) {
  const auto us = static_cast<std::size_t>(kpwxs);
  if (us >= pwxhnt.kbg.size() || pwxhnt.kbg[us] != k0 || k0 <= 0) return nullptr;
  return static_cast<const float*>(blnkcm.words(k0 + 3L * nrc + 4, pwxhnt.nwords[us]));
}

// The value at ekeneu of directory entry r of set us (its npoine points pts) from the points
// about the energy's bin of the set's search hints (b: the bin, found on first need, -1 before).
[[gnu::noinline]] double hint_value(double ekeneu, std::size_t us, const float* pts, int npoine,
                                    int r, int& b) {
  const Pwxhnt& p = pwxhnt;
  if (b < 0) b = hint_bin(ekeneu);
  const int* h = p.hint.data() + p.first[us] + (r - 1) * (Pwxhnt::kBins + 1);
  double s = 0;
  intpwx_within(ekeneu, pts, 2, npoine, 0, &s, h[b], h[b + 1] + 1);
  return s;
}

// The cross section of directory entry r of set us at ekeneu from the set's search hints: its
// map onto the total's points (ct: the total's count, found on first need, -1 before), or the
// points about the energy's bin (b: the bin, found on first need, -1 before).
[[gnu::always_inline]] inline double hinted_value(double ekeneu, std::size_t us, const float* block,
                                                  const Pwxhnt::Chmap* maps, int r, int& ct,
                                                  int& b) {
  const Pwxhnt& p = pwxhnt;
  const Pwxhnt::Chmap& m = maps[r - 1];
  const float* pts = block + m.off;
  const int rt = p.total[us];
  if (rt >= 1 && p.nfine[us] > 0 && (r == rt || m.first >= 0)) {
    // linear_at, its interval from the total's only for an energy inside the table.
    const int np = m.npoine;
    if (ekeneu <= pts[0] || np == 1) return pts[1];
    if (ekeneu >= pts[2 * (np - 1)]) return pts[2 * np - 1];
    if (ct < 0) {
      const Pwxhnt::Chmap& t = maps[rt - 1];
      ct = total_count(us, ekeneu, block + t.off, t.npoine);
    }
    // Outside lo..hi the energy is at or beyond an end of the channel's table.
    int c = ct;
    if (r != rt)
      c = ct >= m.lo && ct <= m.hi ? p.map[static_cast<std::size_t>(m.first + ct - m.lo)] : 0;
    // Every point of the entry is a point of the total: the total's count ct at an energy inside
    // the table gives the entry's own, 1..np - 1, which brackets the energy (other counts only
    // for an energy that is not a number).
    if (c >= 1 && c < np) [[likely]]
      return line_of(ekeneu, pts, c);
    return linear_at(ekeneu, pts, np, c);
  }
  return hint_value(ekeneu, us, pts, m.npoine, r, b);
}

// The cross sections of the channels kr..lr that have a directory entry in set us, from its
// search hints, each handed to put(channel, value) in channel order.
template <typename Put>
[[gnu::always_inline]] inline void hinted_channels(double ekeneu, std::size_t us, int nrc,
                                                   const float* block, int kr, int lr, Put put) {
  const Pwxhnt& p = pwxhnt;
  const Pwxhnt::Chmap* maps = p.chmap.data() + p.mbase[us];
  int ct = -1, b = -1;
  for (int r = p.from[us][static_cast<std::size_t>(kr)]; r <= nrc; ++r) {
    const int ch = maps[r - 1].ch;
    if (ch > lr) break;
    put(ch, hinted_value(ekeneu, us, block, maps, r, ct, b));
  }
}

// The coarse bin of energy e (Pwxhnt).
[[gnu::always_inline]] inline int active_bin(double e) {
  if (!(e > 0)) return 0;
  const long b =
      static_cast<long>(std::bit_cast<std::uint64_t>(e) >> Pwxhnt::kActShift) - Pwxhnt::kActLo;
  return b <= 0 ? 0 : b >= Pwxhnt::kActBins - 1 ? Pwxhnt::kActBins - 1 : static_cast<int>(b);
}

// The row of a table of ne increasing energies energy(0..ne-1) whose law serves energy e: the
// first or the last beyond the ends, else one of the two about e chosen by its interpolation
// weight; hint(ia, ib) may narrow the bracket 0..ne-1 that the bisection starts from.
template <class Energy, class Hint>
int row_by_weight(const Energy& energy, int ne, double e, const Hint& hint) {
  if (ne < 2 || !(e > energy(0))) return 0;
  if (e >= energy(ne - 1)) return ne - 1;
  int ia = 0, ib = ne - 1; // energy(ia) <= e < energy(ib)
  hint(ia, ib);
  while (ia + 1 < ib) {
    const int im = (ia + ib) / 2;
    if (e >= energy(im))
      ia = im;
    else
      ib = im;
  }
  const double ea = energy(ia), eb = energy(ib);
  return flrndm() < (eb - e) / (eb - ea) ? ia : ib;
}

} // namespace

void sgpwxs(double ekeneu, int kpwxs, PwxSigma& sigpwx, int krcpwx, int lrcpwx) {
  if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs) flabrt("SGPWXS", "KPWXS=<0 OR >NMPWXS");
  const long k0 = lwnpwx.kbgpwx(kpwxs);
  const int nrc = lwnpwx.nrcpwx(kpwxs);
  const long kpts = k0 + 3L * nrc + 3; // word before the first energy-cross-section pair
  if (const float* block = hinted_block(kpwxs, k0, nrc)) {
    const int kr = std::max(krcpwx, 1), lr = std::min(lrcpwx, mxrpwx);
    if (kr > lr) return;
    for (int ir = kr; ir <= lr; ++ir) sigpwx(ir) = 0;
    hinted_channels(ekeneu, static_cast<std::size_t>(kpwxs), nrc, block, kr, lr,
                    [&sigpwx](int ch, double s) { sigpwx(ch) = s; });
    return;
  }
  int irlst = 1;
  for (int ir = krcpwx; ir <= lrcpwx; ++ir) {
    int jr = irlst;
    bool found = false;
    for (; jr <= nrc; ++jr) {
      const long kdir = k0 + 3L * jr;
      const int ichan = blnkcm.iget(kdir + 1);
      if (ichan == ir) {
        const int npoine = blnkcm.iget(kdir + 2);
        const int ncumue = blnkcm.iget(kdir + 3);
        const long first = kpts + 2L * (ncumue - npoine) + 1;
        const auto* pts = static_cast<const float*>(blnkcm.words(first, 2L * npoine));
        double s = 0;
        intpwx(ekeneu, pts, 2, npoine, 0, &s);
        sigpwx(ir) = s;
        irlst = jr;
        found = true;
        break;
      }
      if (ichan > ir) break;
    }
    if (!found) {
      sigpwx(ir) = 0;
      // the next channel is looked for from the entry before the one that stopped the scan
      irlst = jr > nrc ? nrc : jr - 1;
      if (irlst < 1) irlst = 1;
    }
  }
}

void sgpwrn(double ekeneu, int kpwxs, PwxSigma& sigpwx, int krcpwx, int lrcpwx, PwxRun& run,
            int kskip, int lskip) {
  if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs) flabrt("SGPWXS", "KPWXS=<0 OR >NMPWXS");
  const int kr = std::max(krcpwx, 1), lr = std::min(lrcpwx, mxrpwx);
  if (kr > lr) return;
  // The parts of kr..lr asked for: kr..k1 and l2..lr (all of it without a range left out).
  const bool skip = kskip <= lskip && kskip <= lr && lskip >= kr;
  const int k1 = skip ? std::min(lr, kskip - 1) : lr, l2 = skip ? std::max(kr, lskip + 1) : lr + 1;
  auto in = [kr, k1, l2, lr](int ch) { return (ch >= kr && ch <= k1) || (ch >= l2 && ch <= lr); };
  // A channel's value joins the run.  (The hints are kept only for a directory in increasing
  // channel order: a channel comes once.)
  auto add = [&run, &sigpwx](int ch, double s) {
    sigpwx(ch) = s;
    const auto j = static_cast<std::size_t>(++run.n);
    run.ch[j] = ch;
    run.cum[j] = run.cum[j - 1] + s;
  };
  const long k0 = lwnpwx.kbgpwx(kpwxs);
  const int nrc = lwnpwx.nrcpwx(kpwxs);
  if (const float* block = hinted_block(kpwxs, k0, nrc)) {
    for (int ir = kr; ir <= k1; ++ir) sigpwx(ir) = 0;
    for (int ir = l2; ir <= lr; ++ir) sigpwx(ir) = 0;
    const auto us = static_cast<std::size_t>(kpwxs);
    const Pwxhnt& p = pwxhnt;
    if (p.afirst[us] < 0) {
      auto put = [&add, &in](int ch, double s) {
        if (in(ch)) add(ch, s);
      };
      hinted_channels(ekeneu, us, nrc, block, kr, lr, put);
      return;
    }
    // Only the entries that can be other than 0 at this energy: the others add 0 to the sum
    // (+0 to a sum of cross sections leaves it as it is) and are not chosen.
    const Pwxhnt::Chmap* maps = p.chmap.data() + p.mbase[us];
    const int* off = p.aoff.data() + p.afirst[us] + active_bin(ekeneu);
    const std::uint8_t* e = p.aentry.data() + off[0];
    const std::uint8_t* const end = p.aentry.data() + off[1];
    int ct = -1, b = -1;
    for (; e < end; ++e) {
      const int r = *e;
      const int ch = maps[r - 1].ch;
      if (ch > lr) break;
      if (in(ch)) add(ch, hinted_value(ekeneu, us, block, maps, r, ct, b));
    }
    return;
  }
  if (kr <= k1) sgpwxs(ekeneu, kpwxs, sigpwx, kr, k1);
  if (l2 <= lr) sgpwxs(ekeneu, kpwxs, sigpwx, l2, lr);
  for (int ir = kr; ir <= lr; ++ir)
    if (in(ir)) add(ir, sigpwx(ir));
}

int pwxpick(const PwxRun& run, double rr, double& uin) {
  for (int j = 1; j <= run.n; ++j) {
    const auto u = static_cast<std::size_t>(j);
    if (rr < run.cum[u]) {
      uin = (rr - run.cum[u - 1]) / (run.cum[u] - run.cum[u - 1]);
      return run.ch[u];
    }
  }
  return 0;
}

void pwxomit(PwxRun& run, const int* ch, int nch) {
  int m = 0;
  double sum = run.cum[0];
  for (int j = 1; j <= run.n; ++j) {
    const auto u = static_cast<std::size_t>(j);
    const int c = run.ch[u];
    if (std::find(ch, ch + nch, c) != ch + nch) continue;
    sum += run.cum[u] - run.cum[u - 1];
    const auto v = static_cast<std::size_t>(++m);
    run.ch[v] = c;
    run.cum[v] = sum;
  }
  run.n = m;
}

double sgpwtt(double ekeneu, int kpwxs) {
  if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs) flabrt("SGPWXS", "KPWXS=<0 OR >NMPWXS");
  const auto us = static_cast<std::size_t>(kpwxs);
  const Pwxhnt& p = pwxhnt;
  const long k0 = lwnpwx.kbgpwx(kpwxs);
  if (us < p.kbg.size() && p.kbg[us] == k0 && k0 > 0 && p.tpts[us] != nullptr) {
    const float* tot = p.tpts[us];
    const int nt = p.tnpt[us];
    return linear_at(ekeneu, tot, nt, total_count(us, ekeneu, tot, nt));
  }
  static PwxSigma sig{};
  sgpwxs(ekeneu, kpwxs, sig, kpwxtt, kpwxtt);
  return sig(kpwxtt);
}

void build_element_union(int e) {
  Pwxelm& x = pwxelm;
  const Pwxhnt& p = pwxhnt;
  if (e < 1 || e > x.nelem) return;
  const auto k = static_cast<std::size_t>(e - 1);
  x.unpt[k] = 0;
  const int niso = x.niso[k];
  if (niso < 2) return;
  for (int i = 0; i < niso; ++i) {
    const int s = x.kset[k][static_cast<std::size_t>(i)];
    const auto us = static_cast<std::size_t>(s);
    if (s < 1 || s > lwnpwx.nmpwxs || us >= p.kbg.size() || p.kbg[us] != lwnpwx.kbgpwx(s) ||
        p.kbg[us] <= 0 || p.tpts[us] == nullptr || p.tnpt[us] < 1)
      return;
  }
  // The distinct energies of all the totals, in increasing order.
  std::vector<float> grid;
  for (int i = 0; i < niso; ++i) {
    const auto us = static_cast<std::size_t>(x.kset[k][static_cast<std::size_t>(i)]);
    const float* tot = p.tpts[us];
    for (int j = 0; j < p.tnpt[us]; ++j) grid.push_back(tot[2 * j]);
  }
  std::sort(grid.begin(), grid.end());
  grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
  const int nu = static_cast<int>(grid.size());
  if (nu < 2 || !(grid[0] >= 0)) return;
  x.uefirst[k] = static_cast<long>(x.uen.size());
  x.uen.insert(x.uen.end(), grid.begin(), grid.end());
  const long b0 = fine_pattern(grid[0]);
  x.ufbase[k] = b0;
  x.unfine[k] = static_cast<int>(fine_pattern(grid[static_cast<std::size_t>(nu - 1)]) - b0) + 1;
  x.uffirst[k] = static_cast<long>(x.ufine.size());
  for (int j = 0, b = 0; b <= x.unfine[k]; ++b) {
    while (j < nu && fine_pattern(grid[static_cast<std::size_t>(j)]) - b0 < b) ++j;
    x.ufine.push_back(j);
  }
  // Row u: each total's points at or below the union's energy u - 1 (row 0: none).
  x.ucfirst[k] = static_cast<long>(x.ucount.size());
  x.ucount.resize(x.ucount.size() + static_cast<std::size_t>(nu + 1) * niso, 0);
  for (int i = 0; i < niso; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    const auto us = static_cast<std::size_t>(x.kset[k][ui]);
    const float* tot = p.tpts[us];
    const int nt = p.tnpt[us];
    x.utpts[k][ui] = tot;
    x.utnpt[k][ui] = nt;
    for (int u = 1, c = 0; u <= nu; ++u) {
      const float eu = grid[static_cast<std::size_t>(u - 1)];
      while (c < nt && tot[2 * c] <= eu) ++c;
      x.ucount[static_cast<std::size_t>(x.ucfirst[k] + static_cast<long>(u) * niso + i)] = c;
    }
  }
  x.unpt[k] = nu;
}

bool element_union_shares(int e, double ekeneu, double* part, double& total) {
  const Pwxelm& x = pwxelm;
  const auto k = static_cast<std::size_t>(e - 1);
  const int nu = x.unpt[k];
  if (nu < 2) return false;
  // The count of the union's energies at or below ekeneu, searched for as total_count does.
  const float* ue = x.uen.data() + x.uefirst[k];
  int u;
  if (!(ekeneu >= ue[0])) {
    u = 0;
  } else if (ekeneu >= ue[nu - 1]) {
    u = nu;
  } else {
    const int* f = x.ufine.data() + x.uffirst[k] + (fine_pattern(ekeneu) - x.ufbase[k]);
    int lo = f[0], hi = f[1];
    while (lo < hi) {
      const int m = static_cast<int>(static_cast<unsigned>(lo + hi) >> 1); // lo, hi >= 0
      if (ue[m] <= ekeneu)
        lo = m + 1;
      else
        hi = m;
    }
    u = lo;
  }
  const int niso = x.niso[k];
  const int* row = x.ucount.data() + x.ucfirst[k] + static_cast<long>(u) * niso;
  Pwxhnt& p = pwxhnt;
  // Every total's count c brackets ekeneu: with 0 < c < nt above the total's first point,
  // ekeneu lies between its points c - 1 and c (its point c is one of the union's energies
  // above ekeneu), whose line linear_at would take after checking that; every other case (at
  // or below the first point, at or above the last, an energy that is not a number) is
  // linear_at's own.
  double sum = 0;
  for (int i = 0; i < niso; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    const auto us = static_cast<std::size_t>(x.kset[k][ui]);
    const float* tot = p.tpts[us];
    const int nt = p.tnpt[us];
    if (tot != x.utpts[k][ui] || nt != x.utnpt[k][ui]) [[unlikely]]
      return false;
    // No total point lies between the union's energy u - 1 and ekeneu: the count of the total's
    // points at or below ekeneu is that at the union's energy.
    const int c = row[i];
    p.elast[us] = ekeneu;
    p.clast[us] = c;
    const double s = c >= 1 && c < nt && ekeneu > tot[0] ? line_of(ekeneu, tot, c)
                                                         : linear_at(ekeneu, tot, nt, c);
    part[i] = x.frac[k][ui] * s;
    sum += part[i];
  }
  total = sum;
  return true;
}

void build_active_entries(int s, long k0, int nrc) {
  Pwxhnt& p = pwxhnt;
  const auto us = static_cast<std::size_t>(s);
  if (s == 1) {
    p.aoff.clear();
    p.aentry.clear();
    p.ecount.clear();
  }
  p.afirst[us] = -1;
  p.tpts[us] = nullptr;
  p.ekel[us] = 0;
  if (us >= p.kbg.size() || p.kbg[us] != k0 || k0 <= 0 || nrc > 255) return;
  const float* block = hinted_block(s, k0, nrc);
  const Pwxhnt::Chmap* maps = p.chmap.data() + p.mbase[us];
  if (p.total[us] >= 1 && p.nfine[us] > 0) {
    const Pwxhnt::Chmap& t = maps[p.total[us] - 1];
    p.tpts[us] = block + t.off;
    p.tnpt[us] = t.npoine;
  }
  // The elastic table's energies per coarse bin.
  const Lwnpwx& x = lwnpwx;
  const int nl = x.nellcf(s), ne = x.nelsen(s);
  if (ne >= 2 && nl >= 1 && x.kelpwx(s) > 0) {
    const auto* table =
        static_cast<const float*>(blnkcm.words(x.kelpwx(s) + 1, static_cast<long>(ne) * (nl + 1)));
    p.ekel[us] = x.kelpwx(s);
    p.efirst[us] = static_cast<long>(p.ecount.size());
    for (int b = 0, j = 0; b <= Pwxhnt::kActBins; ++b) {
      // the bin's lower edge: the first energy of its pattern (0 for the first bin, every energy
      // for the end past the last)
      const double edge = b == 0 ? 0.0
                          : b == Pwxhnt::kActBins
                              ? 1e300
                              : std::bit_cast<double>(static_cast<std::uint64_t>(Pwxhnt::kActLo + b)
                                                      << Pwxhnt::kActShift);
      while (j < ne && table[static_cast<long>(j) * (nl + 1)] <= edge) ++j;
      p.ecount.push_back(j);
    }
  }
  // Per entry the bins of the energies where its table can be other than +0.
  std::vector<int> lo(static_cast<std::size_t>(nrc) + 1, 1),
      hi(static_cast<std::size_t>(nrc) + 1, 0);
  auto zero = [](float f) { return std::bit_cast<std::uint32_t>(f) == 0; };
  for (int r = 1; r <= nrc; ++r) {
    const Pwxhnt::Chmap& m = maps[r - 1];
    const float* pts = block + m.off;
    const int n = m.npoine;
    int first = 0, last = n - 1; // the first and last points of value other than +0
    while (first < n && zero(pts[2 * first + 1])) ++first;
    if (first == n) continue; // 0 everywhere
    while (zero(pts[2 * last + 1])) --last;
    const auto u = static_cast<std::size_t>(r);
    lo[u] = first == 0 ? 0 : active_bin(pts[2 * (first - 1)]);
    hi[u] = last == n - 1 ? Pwxhnt::kActBins - 1 : active_bin(pts[2 * (last + 1)]);
  }
  p.afirst[us] = static_cast<long>(p.aoff.size());
  for (int b = 0; b < Pwxhnt::kActBins; ++b) {
    p.aoff.push_back(static_cast<int>(p.aentry.size()));
    for (int r = 1; r <= nrc; ++r) {
      const auto u = static_cast<std::size_t>(r);
      if (lo[u] <= b && b <= hi[u]) p.aentry.push_back(static_cast<std::uint8_t>(r));
    }
  }
  p.aoff.push_back(static_cast<int>(p.aentry.size()));
}

namespace {

// A channel the collision chooses among in its first choice: elastic, inelastic as a whole,
// capture and the rest, not the levels.
bool first_choice_channel(int ch) {
  return ch >= kpwxel && ch <= mxrpwx && (ch < kpwx1s || ch > kpwxco);
}

} // namespace

void build_choice_sums(int s, long k0, int nrc) {
  Pwxhnt& p = pwxhnt;
  const auto us = static_cast<std::size_t>(s);
  if (s == 1) p.csum.clear();
  p.cfirst[us] = -1;
  if (us >= p.kbg.size() || p.kbg[us] != k0 || k0 <= 0 || p.tpts[us] == nullptr) return;
  const float* tot = p.tpts[us];
  const int nt = p.tnpt[us];
  if (nt < 2) return;
  const float* block = hinted_block(s, k0, nrc);
  const Pwxhnt::Chmap* maps = p.chmap.data() + p.mbase[us];
  // Every channel of the choice must lie on the total's points.
  for (int r = 1; r <= nrc; ++r) {
    const Pwxhnt::Chmap& m = maps[r - 1];
    if (first_choice_channel(m.ch) && m.npoine >= 2 && m.first < 0) return;
  }
  std::vector<double> cs(2 * static_cast<std::size_t>(nt + 1), 0.0);
  for (int r = 1; r <= nrc; ++r) {
    const Pwxhnt::Chmap& m = maps[r - 1];
    if (!first_choice_channel(m.ch) || m.npoine < 1) continue;
    const float* pts = block + m.off;
    const int np = m.npoine;
    const double first = pts[1], last = pts[2 * np - 1];
    cs[0] += first;
    cs[1] += first;
    cs[2 * static_cast<std::size_t>(nt)] += last;
    cs[2 * static_cast<std::size_t>(nt) + 1] += last;
    for (int c = 1; c < nt; ++c) {
      // Inside the total's interval c (xa to xb) the look-up holds the channel's first or last
      // value, or takes the line of its interval k, the count of its points at or below xa.
      const double xa = tot[2 * (c - 1)], xb = tot[2 * c];
      double va = first, vb = first;
      if (np >= 2 && xb > pts[0]) {
        if (xa >= pts[2 * (np - 1)]) {
          va = vb = last;
        } else {
          const int k =
              c >= m.lo && c <= m.hi ? p.map[static_cast<std::size_t>(m.first + c - m.lo)] : 0;
          if (k < 1 || k >= np) return; // not a channel on the total's points after all
          const double ea = pts[2 * (k - 1)], eb = pts[2 * k];
          const float fa = pts[2 * k - 1], fb = pts[2 * k + 1];
          const double wa = (eb - xa) / (eb - ea), wb = (eb - xb) / (eb - ea);
          va = fa * wa + fb * (1 - wa);
          vb = fa * wb + fb * (1 - wb);
        }
      }
      cs[2 * static_cast<std::size_t>(c)] += va;
      cs[2 * static_cast<std::size_t>(c) + 1] += vb;
    }
  }
  p.cfirst[us] = static_cast<long>(p.csum.size());
  p.csum.insert(p.csum.end(), cs.begin(), cs.end());
}

namespace {

// sgpwxs's value of channel ich of set kpwxs at ekeneu.
[[gnu::noinline]] double whole_table_value(double ekeneu, int kpwxs, int ich) {
  PwxSigma sig{};
  sgpwxs(ekeneu, kpwxs, sig, ich, ich);
  return sig(ich);
}

} // namespace

double sgpwone(double ekeneu, int kpwxs, int ich) {
  if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs) flabrt("SGPWXS", "KPWXS=<0 OR >NMPWXS");
  if (ich < 1 || ich > mxrpwx) return 0;
  const auto us = static_cast<std::size_t>(kpwxs);
  if (const float* block = hinted_block(kpwxs, lwnpwx.kbgpwx(kpwxs), lwnpwx.nrcpwx(kpwxs))) {
    const int r = pwxhnt.entry[us][static_cast<std::size_t>(ich)];
    if (r < 1) return 0;
    int ct = -1, b = -1;
    return hinted_value(ekeneu, us, block, pwxhnt.chmap.data() + pwxhnt.mbase[us], r, ct, b);
  }
  return whole_table_value(ekeneu, kpwxs, ich);
}

double sgpwch(double ekeneu, int kpwxs) {
  const auto us = static_cast<std::size_t>(kpwxs);
  Pwxhnt& p = pwxhnt;
  if (kpwxs < 1 || us >= p.cfirst.size() || p.cfirst[us] < 0 || p.kbg[us] != lwnpwx.kbgpwx(kpwxs))
    return -1;
  const float* tot = p.tpts[us];
  const int nt = p.tnpt[us];
  const int c = total_count(us, ekeneu, tot, nt);
  const double* cs = p.csum.data() + p.cfirst[us] + 2L * c;
  if (c == 0 || c >= nt) return cs[0];
  const double ea = tot[2 * (c - 1)], eb = tot[2 * c];
  const double wa = (eb - ekeneu) / (eb - ea);
  return cs[0] * wa + cs[1] * (1 - wa);
}

namespace {

// Segment of an energy on a grid of nseg segments with lower energies ekeseg and npoint
// intervals each: ipofst the segment, ieofst the points of the segments before it.
template <typename E, typename N>
void find_segment(double ekeneu, const E& ekeseg, const N& npoint, int nseg, int& ieofst,
                  int& ipofst) {
  ieofst = 0;
  int ip = 1;
  for (; ip <= nseg - 1; ++ip) {
    if (ekeseg(ip + 1) > ekeneu) break;
    ieofst += npoint(ip);
  }
  ipofst = ip;
}

} // namespace

void sg1hpw(double ekeneu, double elnneu, int& ieofst, int& ipofst, double& sgmtot, double& sgmela,
            double& sgmabs, int& ithflg, int kpwxs) {
  const auto& h = h1pwxs;
  const bool thermal = kpwxs >= 1 && lwnpwx.nthpwx(kpwxs) >= 1;
  const double ethstr = thermal ? lwnpwx.thmxpw(1, kpwxs) : 0.0;
  if (ekeneu < ethstr) {
    const double thmn = lwnpwx.thmnpw(1, kpwxs);
    double x = elnneu, fac = 1;
    if (ekeneu < thmn) {
      if (std::abs(thmn - lwnpwx.emnpwx(kpwxs)) > 1e-16) {
        ithflg = 1;
        return;
      }
      // 1/v below the table
      x = std::log(thmn);
      fac = std::sqrt(thmn / ekeneu);
    }
    // ln of thermal table j's cross section at x: the grid's first point, then m values
    auto table = [x, kpwxs](int j) {
      const long k = lwnpwx.kthpwx(j, kpwxs);
      const int m = lwnpwx.mthpwx(j, kpwxs);
      const auto* t = static_cast<const double*>(blnkcm.words(2 * k + 1, 4L * m));
      return ye2int(x, lwnpwx.dlthpw(j, kpwxs), t[0], t + m, m);
    };
    if (ithflg > 999) {
      sgmela = std::exp(table(2)) * fac;
      sgmabs = std::exp(table(3)) * fac;
      sgmtot = sgmela + sgmabs;
    } else {
      sgmtot = std::exp(table(1)) * fac;
    }
    ithflg = 1;
    return;
  }
  if (ieofst + ipofst < 1) find_segment(ekeneu, h.ekei1h, h.npoi1h, h.nene1h, ieofst, ipofst);
  const int ip = ipofst;
  double t = 0;
  e4intp(elnneu, t, h.dlni1h(ip), h.elni1h(ip), &h.seln1h(ieofst + 1), h.npoi1h(ip) + 1);
  sgmela = std::exp(t);
  e4intp(elnneu, t, h.dlni1h(ip), h.elni1h(ip), &h.sabn1h(ieofst + 1), h.npoi1h(ip) + 1);
  sgmabs = std::exp(t);
  sgmtot = sgmela + sgmabs;
  ithflg = 0;
}

void s6lipw(double ekeneu, double elnneu, int& ieofst, int& ipofst, double& sgmtot, double& sgmela,
            double& sgmabs, double& sgmntr, double& sgmnpr, int /*kpwxs*/) {
  const auto& l = li6pwx;
  if (ieofst + ipofst < 1) find_segment(ekeneu, l.eke6li, l.npo6li, l.nen6li, ieofst, ipofst);
  const int ip = ipofst;
  const int np = l.npo6li(ip) + 1;
  auto interp = [&](const auto& tab) {
    double t = 0;
    e4intp(elnneu, t, l.dln6li(ip), l.eln6li(ip), &tab(ieofst + 1), np);
    return std::exp(t);
  };
  sgmtot = interp(l.stt6li);
  sgmela = interp(l.sel6li);
  sgmabs = interp(l.sab6li);
  sgmntr = interp(l.str6li);
  sgmnpr = ekeneu > l.eli6np + 1e-5 ? interp(l.spr6li) : 0.0;
}

bool cspwxs(int kpwxs, double ekneu, double& cost) {
  const auto& x = lwnpwx;
  const auto us = static_cast<std::size_t>(kpwxs);
  if (kpwxs < 1 || us >= pwxcos.kel.size() || pwxcos.kel[us] <= 0 ||
      pwxcos.kel[us] != x.kelpwx(kpwxs))
    return false;
  const int nl = x.nellcf(kpwxs), ne = x.nelsen(kpwxs);
  const auto* table = static_cast<const float*>(
      blnkcm.words(x.kelpwx(kpwxs) + 1, static_cast<long>(ne) * (nl + 1)));
  auto energy = [table, nl](int j) { return table[static_cast<long>(j) * (nl + 1)]; };
  const int j = row_by_weight(energy, ne, ekneu, [&](int& ia, int& ib) {
    const Pwxhnt& p = pwxhnt;
    if (p.ekel[us] == x.kelpwx(kpwxs) && p.kbg[us] == x.kbgpwx(kpwxs)) {
      // The count of energies at or below E, within those of its coarse bin: ia is one less
      // (the interval is the bisection's: its ends bracket E).
      const int* f = p.ecount.data() + p.efirst[us] + active_bin(ekneu);
      int lo = f[0], hi = f[1];
      while (lo < hi) {
        const int m = static_cast<int>(static_cast<unsigned>(lo + hi) >> 1); // lo, hi >= 0
        if (energy(m) <= ekneu)
          lo = m + 1;
        else
          hi = m;
      }
      ia = lo - 1;
      ib = lo;
    }
  });
  cost = binned_cosine(pwxcos.mu.data() + pwxcos.first[us] +
                       static_cast<long>(j) * (Pwxcos::kBins + 1));
  return true;
}

bool cspwlv(int kpwxs, int j, double ekneu, double& cost) {
  const Pwxang& a = pwxang;
  const auto us = static_cast<std::size_t>(kpwxs);
  if (kpwxs < 1 || us >= a.mun.size() || j < 0 || j >= Pwxang::kLevels) return false;
  const auto uj = static_cast<std::size_t>(j);
  const int ne = a.mun[us][uj];
  if (ne < 1 || ne != a.nang[us][uj]) return false;
  const int stride = a.nlang[us][uj] + 1;
  const float* rows = a.data.data() + a.first[us][uj];
  auto energy = [rows, stride](int i) { return rows[static_cast<long>(i) * stride]; };
  const int i = row_by_weight(energy, ne, ekneu, [](int&, int&) {});
  cost =
      binned_cosine(a.mu.data() + a.mufirst[us][uj] + static_cast<long>(i) * (Pwxcos::kBins + 1));
  return true;
}

double cs1hpw(double ekeneu, double elnneu, int& ieofst, int& ipofst) {
  const auto& h = h1pwxs;
  if (ieofst + ipofst < 1) find_segment(ekeneu, h.ekei1h, h.npoi1h, h.nene1h, ieofst, ipofst);
  const int ip = ipofst;
  if (ip < 1 || ip > 3) flabrt("CS1HPW", "IPOSFT<1 OR IPOSFT>3");
  if (ip == 1) return 2 * flrndm() - 1;
  std::array<double, 15> acoleg{};
  acoleg[0] = 0.5;
  const int nl = h.nlgi1h(ip);
  if (ip == 2)
    e4aint(elnneu, acoleg.data() + 1, h.dlni1h(2), h.elni1h(2), h.clg21h.data(), 101, 6, 1, nl);
  else
    e4aint(elnneu, acoleg.data() + 1, h.dlni1h(3), h.elni1h(3), h.clg31h.data(), 30, 14, 1, nl);
  return cslgnd(nl, acoleg);
}

} // namespace voran
