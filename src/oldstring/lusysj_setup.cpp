// Set-up of a string system for fragmentation: its partons are copied above the event, a fast
// system is boosted to its rest frame, nearly collinear partons are merged, a closed gluon loop
// is cut in one of its pieces (chosen with the pieces' invariant masses as weights), and every
// string piece is spanned by two light-like vectors that sum to its four-momentum.  At every try
// the free fractions of the vectors and the transverse basis of the two end regions are reset.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "oldstring/lusysj_work.hpp"
#include "oldstring/oldstring.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/resonance_services.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/lupobk.hpp"

namespace voran::lusysj_work {

namespace {

// Parton of the working area that is a gluon (its momentum is shared by two pieces).
bool is_gluon(int e) { return std::abs(lujets.k(e, 2)) == 500; }

// Light-like vectors of every string piece, in 8-byte arithmetic.
Flow region_vectors() {
  auto& s = st;
  auto& p = lujets.plund;
  const int n = lujets.nlund;
  for (int is = 1; is <= s.ns; ++is) {
    int is1 = 0, is2 = 0;
    if (s.loop) {
      const int piece = (s.nb + is - 2) % s.nr + 1;
      is1 = n + piece;
      is2 = n + piece % s.nr + 1;
    } else {
      is1 = n + is;
      is2 = n + is + 1;
    }
    double dp[5][6] = {};
    for (int j = 1; j <= 5; ++j) {
      dp[1][j] = p(is1, j);
      dp[2][j] = p(is2, j);
    }
    for (int j = 1; j <= 5; ++j) {
      if (is_gluon(is1)) dp[1][j] *= 0.5;
      if (is_gluon(is2)) dp[2][j] *= 0.5;
    }
    auto fp = [&](int a, int b) {
      return dp[a][4] * dp[b][4] - dp[a][1] * dp[b][1] - dp[a][2] * dp[b][2] - dp[a][3] * dp[b][3];
    };
    dp[3][5] = fp(1, 1);
    dp[4][5] = fp(2, 2);
    double hkc = fp(1, 2);
    if (2.0 * hkc + dp[3][5] + dp[4][5] <= 0.0) {
      dp[3][5] = dp[1][5] * dp[1][5];
      dp[4][5] = dp[2][5] * dp[2][5];
      dp[1][4] =
          std::sqrt(dp[1][1] * dp[1][1] + dp[1][2] * dp[1][2] + dp[1][3] * dp[1][3] + dp[3][5]);
      dp[2][4] =
          std::sqrt(dp[2][1] * dp[2][1] + dp[2][2] * dp[2][2] + dp[2][3] * dp[2][3] + dp[4][5]);
      hkc = fp(1, 2);
    }
    const double hks2 = hkc * hkc - dp[3][5] * dp[4][5];
    // Two partons without relative motion span no string piece: the system cannot be broken.
    if (!(hks2 > 0.0)) {
      count_error(3);
      return Flow::leave;
    }
    const double hks = std::sqrt(hks2);
    const double hk1 = 0.5 * ((hkc + dp[4][5]) / hks - 1.0);
    const double hk2 = 0.5 * ((hkc + dp[3][5]) / hks - 1.0);
    const int in1 = n + s.nr + 4 * is - 3;
    p(in1, 5) = float(std::sqrt(std::max(0.0, dp[3][5] + 2.0 * hkc + dp[4][5])));
    for (int j = 1; j <= 4; ++j) {
      p(in1, j) = float((1.0 + hk1) * dp[1][j] - hk2 * dp[2][j]);
      p(in1 + 1, j) = float((1.0 + hk2) * dp[2][j] - hk1 * dp[1][j]);
    }
  }
  return Flow::next;
}

} // namespace

Flow collect_system() {
  auto& s = st;
  auto& k = lujets.k;
  auto& p = lujets.plund;
  auto& mst = ludat1.mst;
  auto& par = ludat1.par;
  const int n = lujets.nlund;

  // Collection of the partons of the system behind the last entry of the event.
  s.np = 0;
  for (float& v : s.ps) v = 0.0f;
  for (int i = s.ip;; ++i) {
    if (i > std::min(n, mst(30) - s.np - mst(31) - 5)) {
      // The scan cannot go on past the event or the record, whatever the error handling.
      count_error(i > n ? 2 : 1);
      return Flow::leave;
    }
    if (k(i, 1) > 19999 || std::abs(k(i, 2)) < 500) continue;
    // The copy itself must stay inside the record, also for an event that nearly fills it.
    if (n + s.np + 1 > mst(30) - mst(31) - 5) {
      count_error(1);
      return Flow::leave;
    }
    s.np += 1;
    const int c = n + s.np;
    k(c, 1) = i;
    k(c, 2) = k(i, 2);
    for (int j = 1; j <= 5; ++j) {
      p(c, j) = p(i, j);
      s.ps[j] += p(i, j);
    }
    const float pabs2 = p(c, 1) * p(c, 1) + p(c, 2) * p(c, 2) + p(c, 3) * p(c, 3);
    if (pabs2 > p(c, 4) * p(c, 4)) {
      const float eold = p(c, 4);
      p(c, 4) = std::sqrt(p(c, 5) * p(c, 5) + pabs2);
      s.ps[4] += std::max(0.0f, p(c, 4) - eold);
    }
    s.ilast = i;
    if (k(i, 1) <= 9999) break;
  }
  s.ie1 = k(n + 1, 1);
  s.ie2 = k(n + s.np, 1);

  // Rest frame of a fast system.
  const float pabs2 = s.ps[1] * s.ps[1] + s.ps[2] * s.ps[2] + s.ps[3] * s.ps[3];
  if (pabs2 > 0.5f * s.ps[4] * s.ps[4]) {
    s.mbst = 1;
    s.pebst = std::max(s.ps[4], 1.0001f * std::sqrt(pabs2));
    mst(1) = n + 1;
    mst(2) = n + s.np;
    lurobo(0.0f, 0.0f, -s.ps[1] / s.pebst, -s.ps[2] / s.pebst, -s.ps[3] / s.pebst);
    mst(1) = 0;
    mst(2) = 0;
  } else {
    s.mbst = 0;
  }
  for (int j = 1; j <= 4; ++j) luspbk.pall(j) = s.ps[j];
  s.emstr = std::sqrt(std::max(0.0f, s.ps[4] * s.ps[4] - pabs2));

  // Merging of nearly collinear neighbours, the closest pair first.
  s.iflab = -1;
  s.nr = s.np;
  while (s.nr > 2) {
    float drmin = 2.0f * par(59);
    int ir = 0;
    for (int i = n + 1; i <= n + s.nr; ++i) {
      int i1 = i + 1;
      if (i == n + s.nr) {
        if (!is_gluon(n + 1)) continue;
        i1 = n + 1;
      }
      const float pap = std::sqrt(p(i, 1) * p(i, 1) + p(i, 2) * p(i, 2) + p(i, 3) * p(i, 3)) *
                        std::sqrt(p(i1, 1) * p(i1, 1) + p(i1, 2) * p(i1, 2) + p(i1, 3) * p(i1, 3));
      const float pvp = p(i, 1) * p(i1, 1) + p(i, 2) * p(i1, 2) + p(i, 3) * p(i1, 3);
      const float den = par(60) * par(60) * pap + 2.0f * (pap - pvp);
      // A parton at rest has no direction: it counts as collinear with its neighbour.
      const float dr = den > 0.0f ? 4.0f * (pap - pvp) * (pap - pvp) / den : 0.0f;
      if (dr < drmin) {
        drmin = dr;
        ir = i;
      }
    }
    if (ir == 0 || !(drmin < par(59))) break;
    int im = ir;
    if (ir == n + s.nr) {
      im = n + 1;
      for (int j = 1; j <= 4; ++j) p(im, j) += p(n + s.nr, j);
    } else {
      for (int j = 1; j <= 4; ++j) p(ir, j) += p(ir + 1, j);
      for (int i = ir + 2; i <= n + s.nr; ++i) {
        k(i - 1, 2) = k(i, 2);
        for (int j = 1; j <= 5; ++j) p(i - 1, j) = p(i, j);
      }
      if (ir == n + s.nr - 1) k(ir, 2) = k(n + s.nr, 2);
    }
    p(im, 5) = std::sqrt(std::max(0.0f, p(im, 4) * p(im, 4) - p(im, 1) * p(im, 1) -
                                            p(im, 2) * p(im, 2) - p(im, 3) * p(im, 3)));
    s.nr -= 1;
  }
  if (n + 5 * s.nr + 11 >= mst(30) - 5 - mst(31)) {
    count_error(1);
    return Flow::leave;
  }

  // Open string or closed gluon loop, and where a loop is cut.
  s.loop = is_gluon(n + 1);
  if (!s.loop) {
    s.ns = s.nr - 1;
    s.nb = 1;
  } else {
    s.ns = s.nr + 1;
    float w2sum = 0.0f;
    for (int is = 1; is <= s.nr; ++is) {
      const int a = n + is;
      const int b = is < s.nr ? n + is + 1 : n + 1;
      p(n + s.nr + is, 1) = 0.5f * float(four(a, b));
      w2sum += p(n + s.nr + is, 1);
    }
    const float w2ran = ranf(0.0f) * w2sum;
    s.nb = 0;
    float rest = w2sum;
    while (s.nb < s.nr) {
      s.nb += 1;
      rest -= p(n + s.nr + s.nb, 1);
      if (!(rest > w2ran)) break;
    }
  }
  return region_vectors();
}

void start_try_regions() {
  auto& s = st;
  auto& p = lujets.plund;
  const int n = lujets.nlund;
  s.nrs = s.nr + 4 * s.ns + 7;
  for (int j = 1; j <= 5; ++j) {
    float sum = 0.0f;
    for (int is = 1; is <= s.nr; ++is) sum += p(n + is, j);
    p(n + s.nrs, j) = sum;
  }
  s.ie[1] = s.ie1;
  s.ie[2] = s.ie2;
  for (int jt = 1; jt <= 2; ++jt) {
    s.lrk[jt] = 0;
    s.iflj[jt] = 0;
    s.pxj[jt] = 0.0f;
    s.pyj[jt] = 0.0f;
    s.zj[jt] = 0.0f;
    s.zpos[jt] = 1.0f;
    s.zpm[jt] = 1.0f;
    s.in[3 * jt + 1] = n + s.nr + 1 + 4 * (s.ns - 1) * (jt / 2);
    s.in[3 * jt + 2] = s.in[3 * jt + 1] + 1;
    s.in[3 * jt + 3] = n + s.nr + 4 * s.ns + 2 * jt - 1;
  }
  for (int is = 1; is <= s.ns; ++is) {
    const int in1 = n + s.nr + 4 * is - 3;
    p(in1 + 2, 1) = 1.0f;
    p(in1 + 2, 2) = 0.0f;
    p(in1 + 2, 3) = 1.0f;
    p(in1 + 2, 4) = 0.0f;
    p(in1 + 3, 1) = 0.0f;
    p(in1 + 3, 2) = 1.0f;
    p(in1 + 3, 3) = 1.0f;
    p(in1 + 3, 4) = 0.0f;
  }
  // Per-try state of the steps.
  s.iprtno = 0;
  s.ifjsid = 0;
  s.zqq = 0.0f;
  s.icqqop = 0;
  s.jfl1 = -1;
  s.jfl2 = -1;
  s.igpara = 1;
  s.igparb = s.igpar;
  s.mresex = 0;
  s.inol = 0;
  s.ihisbm = 0;
  s.iflstr = 0;
  s.ifl[3] = 0;
  s.px[3] = s.py[3] = s.px[4] = s.py[4] = 0.0f;
  s.gam[3] = 0.0f;
  luspbk.iqqsp = 0;
}

bool region_transverse(int a, int b, int out) {
  auto& p = lujets.plund;
  double dp[5][6] = {};
  for (int j = 1; j <= 3; ++j) {
    dp[1][j] = p(a, j);
    dp[2][j] = p(b, j);
  }
  dp[1][4] = std::sqrt(dp[1][1] * dp[1][1] + dp[1][2] * dp[1][2] + dp[1][3] * dp[1][3]);
  dp[2][4] = std::sqrt(dp[2][1] * dp[2][1] + dp[2][2] * dp[2][2] + dp[2][3] * dp[2][3]);
  if (!(dp[1][4] > 0.0) || !(dp[2][4] > 0.0)) return false;
  double d5[4] = {};
  for (int j = 1; j <= 3; ++j) d5[j] = dp[1][j] / dp[1][4] - dp[2][j] / dp[2][4];
  if (d5[1] * d5[1] <= d5[2] * d5[2] + d5[3] * d5[3]) {
    dp[3][1] = 1.0;
  } else {
    dp[3][3] = 1.0;
  }
  if (d5[2] * d5[2] <= d5[1] * d5[1] + d5[3] * d5[3]) {
    dp[4][2] = 1.0;
  } else {
    dp[4][3] = 1.0;
  }
  auto fp = [&](int u, int v) {
    return dp[u][4] * dp[v][4] - dp[u][1] * dp[v][1] - dp[u][2] * dp[v][2] - dp[u][3] * dp[v][3];
  };
  const double hc12 = fp(1, 2);
  if (!(hc12 > 0.0)) return false;
  const double hcx1 = fp(3, 1) / hc12;
  const double hcx2 = fp(3, 2) / hc12;
  const double xx = 1.0 + 2.0 * hcx1 * hcx2 * hc12;
  if (!(xx > 0.0)) return false;
  const double hcxx = 1.0 / std::sqrt(xx);
  const double hcy1 = fp(4, 1) / hc12;
  const double hcy2 = fp(4, 2) / hc12;
  const double hcyx = (hcx1 * hcy2 + hcx2 * hcy1) * hcxx * hc12;
  const double yy = 1.0 + 2.0 * hcy1 * hcy2 * hc12 - hcyx * hcyx;
  if (!(yy > 0.0)) return false;
  const double hcyy = 1.0 / std::sqrt(yy);
  double tx[5] = {};
  for (int j = 1; j <= 4; ++j) {
    tx[j] = hcxx * (dp[3][j] - hcx2 * dp[1][j] - hcx1 * dp[2][j]);
    p(out, j) = float(tx[j]);
    p(out + 1, j) = float(hcyy * (dp[4][j] - hcy2 * dp[1][j] - hcy1 * dp[2][j] - hcyx * tx[j]));
  }
  return true;
}

Flow end_region_vectors() {
  auto& s = st;
  for (int jt = 1; jt <= 2; ++jt) {
    if (!region_transverse(s.in[3 * jt + 1], s.in[3 * jt + 1] + 1, s.in[3 * jt + 3])) {
      return Flow::retry;
    }
  }
  return Flow::next;
}

} // namespace voran::lusysj_work
