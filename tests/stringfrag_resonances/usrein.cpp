// At the first event, 10^4 each of Z0, W+, h0 and H+ at rest go through the fragmentation and
// decay driver, which hands them to the resonance decays: every resonance decays, and the
// shares of its channels equal its open partial widths at its mass (chi-square).
// " PYRESD PASSED" when every check holds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pyint1.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"
#include "user/event_hooks.hpp"

namespace voran {

namespace {

// Sorted products of channel IDC of a particle (self-conjugate codes without sign).
std::vector<int> channel_products(int idc) {
  std::vector<int> s;
  for (int j = 1; j <= 5; ++j) {
    const int kf = pydat3.kfdp(idc, j);
    if (kf == 0) continue;
    const int kc = pycomp(std::abs(kf));
    s.push_back(kc != 0 && pydat2.kchg(kc, 3) == 0 ? std::abs(kf) : kf);
  }
  std::sort(s.begin(), s.end());
  return s;
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  bool ok = true;
  struct Res {
    int kf;
    const char* name;
  };
  const Res list[] = {{23, "Z0"}, {24, "W+"}, {25, "h0"}, {37, "H+"}};
  constexpr int ndecay = 10000;
  // The hadrons of the fragmented products decay too; their rare counted errors (reported in
  // the listing) do not end this check.
  const int saved_mstu22 = pydat1.mstu(22);
  pydat1.mstu(22) = 1000000;
  const int errors_before = pydat1.mstu(23);
  for (const Res& r : list) {
    const int kc = pycomp(r.kf);
    const double m = pydat2.pmas(kc, 1);
    static double wdtp[201], wdte[201][6];
    pywidt(r.kf, m * m, wdtp, wdte);
    const int first = pydat3.mdcy(kc, 2), nch = pydat3.mdcy(kc, 3);
    std::vector<double> count(nch + 1, 0.0);
    int failed = 0, unmatched = 0;
    for (int ev = 0; ev < ndecay; ++ev) {
      pyjets.n = 1;
      for (int j = 1; j <= 5; ++j) {
        pyjets.k(1, j) = 0;
        pyjets.p(1, j) = 0;
        pyjets.v(1, j) = 0;
      }
      pyjets.k(1, 1) = 1;
      pyjets.k(1, 2) = r.kf;
      pyjets.p(1, 4) = m;
      pyjets.p(1, 5) = m;
      pyint1.mint(51) = 0;
      pyexec();
      if (pyint1.mint(51) != 0 || pyjets.k(1, 1) <= 10) {
        ++failed;
        continue;
      }
      std::vector<int> got;
      for (int i = pyjets.k(1, 4); i >= 1 && i <= pyjets.k(1, 5); ++i)
        got.push_back(pyjets.k(i, 2));
      std::sort(got.begin(), got.end());
      int which = 0;
      for (int i = 1; i <= nch && which == 0; ++i)
        if (channel_products(first + i - 1) == got) which = i;
      if (which == 0) ++unmatched;
      count[which] += 1;
    }
    // Channel shares against the open widths; a closed channel never comes out.
    double total = 0;
    for (int i = 1; i <= nch; ++i) total += wdte[i][1] + wdte[i][2] + wdte[i][4];
    // Channels expected fewer than 5 times are pooled; a pool still below 5 is held to its
    // Poisson tail.
    double c2 = 0, pool_exp = 0, pool_obs = 0;
    int nopen = 0, nbins = 0, closed_seen = 0;
    for (int i = 1; i <= nch; ++i) {
      const double w = wdte[i][1] + wdte[i][2] + wdte[i][4];
      if (w <= 0) {
        if (count[i] > 0) ++closed_seen;
        continue;
      }
      ++nopen;
      const double e = w / (total > 0 ? total : 1) * (ndecay - failed);
      if (e < 5) {
        pool_exp += e;
        pool_obs += count[i];
        continue;
      }
      c2 += (count[i] - e) * (count[i] - e) / e;
      ++nbins;
    }
    bool pool_ok = true;
    if (pool_exp >= 5) {
      c2 += (pool_obs - pool_exp) * (pool_obs - pool_exp) / pool_exp;
      ++nbins;
    } else {
      pool_ok = pool_obs <= pool_exp + 5 * std::sqrt(pool_exp) + 3;
    }
    const int ndf = std::max(1, nbins - 1);
    const double bound = ndf + 7 * std::sqrt(2.0 * ndf) + 10;
    std::printf(" PYRESD %-3s %d decays: %d failed, %d unmatched, %d in closed channels, "
                "%d open channels, chi2 %.1f for %d bins (bound %.1f), rare pool %.0f of %.2f\n",
                r.name, ndecay, failed, unmatched, closed_seen, nopen, c2, nbins, bound, pool_obs,
                pool_exp);
    if (failed != 0 || unmatched != 0 || closed_seen != 0 || nbins < 2 || c2 > bound || !pool_ok)
      ok = false;
  }
  std::printf(" PYRESD %d counted errors of the fragmentation and particle decays\n",
              pydat1.mstu(23) - errors_before);
  pydat1.mstu(22) = saved_mstu22;
  pyjets.n = 0;
  std::printf(ok ? " PYRESD PASSED\n" : " PYRESD FAILED\n");
  std::fflush(stdout);
}

} // namespace voran
