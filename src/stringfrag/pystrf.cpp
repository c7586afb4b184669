// String fragmentation of one colour-singlet parton system: the system is collected, brought
// into a working frame, nearly collinear neighbours are merged, junction legs are fragmented
// towards the junction, a closed gluon loop is cut open in a piece chosen by its squared mass,
// and the ordinary string is broken into hadrons from both ends and closed by a two-hadron join.
// The string pieces, their light-like vectors, the transverse bases, the remainder and the new
// hadrons live in scratch rows above N until the hadrons are stored in rank order.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

int sgn(int x) { return x >= 0 ? 1 : -1; }
double sq(double x) { return x * x; }
// Redraws of a flavour or a light-cone fraction before the attempt is given up.
constexpr int kMaxDraws = 1000;

// Retained local state of one string fragmentation, with its restart points as labels of run().
class StringFragmenter {
public:
  void run(int ip);

private:
  // Record shorthands.
  rt::FArray<int, Pyjets::rows, Pyjets::cols>& k = pyjets.k;
  rt::FArray<double, Pyjets::rows, Pyjets::cols>& p = pyjets.p;
  double fp(int a, int b) const {
    return p(a, 4) * p(b, 4) - p(a, 1) * p(b, 1) - p(a, 2) * p(b, 2) - p(a, 3) * p(b, 3);
  }
  static double fd(const double* a, const double* b) {
    return a[4] * b[4] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3];
  }
  bool lightlike(int in1, bool massless);
  void basis(int t);
  bool kinematics(int i, int jt, bool leg, int limit);
  void end_update(int jt);
  void use_up(int side, int jt, int js, double frac_col);

  int n = 0, nr = 0, np = 0, ns = 0;
  double dp[6][6]{};
  int in[10]{};
  int kfl[4]{};
  double px[4]{}, py[4]{}, gam[4]{}, pr[3]{}, pmq[4]{};
  double z = 0;
};

// Light-like vectors of the string piece whose end vectors are in DP(1), DP(2).
bool StringFragmenter::lightlike(int in1, bool massless) {
  double m1 = fd(dp[1], dp[1]), m2 = fd(dp[2], dp[2]);
  double dhkc = fd(dp[1], dp[2]);
  if (m1 + 2 * dhkc + m2 <= 0) {
    for (int a = 1; a <= 2; ++a) {
      const double p3 = sq(dp[a][1]) + sq(dp[a][2]) + sq(dp[a][3]);
      dp[a][4] = massless ? std::sqrt(p3) : std::sqrt(p3 + sq(dp[a][5]));
    }
    m1 = massless ? 0 : sq(dp[1][5]);
    m2 = massless ? 0 : sq(dp[2][5]);
    dhkc = fd(dp[1], dp[2]);
  }
  const double w2 = m1 + 2 * dhkc + m2;
  const double dhks2 = dhkc * dhkc - m1 * m2;
  if (w2 <= 0 || dhks2 <= 0) return false;
  const double dhks = std::sqrt(dhks2);
  const double dhk1 = 0.5 * ((m2 + dhkc) / dhks - 1);
  const double dhk2 = 0.5 * ((m1 + dhkc) / dhks - 1);
  p(in1, 5) = std::sqrt(w2);
  for (int j = 1; j <= 4; ++j) {
    p(in1, j) = (1 + dhk1) * dp[1][j] - dhk2 * dp[2][j];
    p(in1 + 1, j) = (1 + dhk2) * dp[2][j] - dhk1 * dp[1][j];
  }
  return true;
}

// Transverse basis orthogonal to the light-like pair in DP(1), DP(2) (energies already set to
// the three-momentum lengths) into rows T, T+1.
void StringFragmenter::basis(int t) {
  for (int j = 1; j <= 4; ++j) dp[3][j] = dp[4][j] = 0;
  for (int j = 1; j <= 3; ++j) dp[5][j] = dp[1][j] / dp[1][4] - dp[2][j] / dp[2][4];
  if (sq(dp[5][1]) <= sq(dp[5][2]) + sq(dp[5][3]))
    dp[3][1] = 1;
  else
    dp[3][3] = 1;
  if (sq(dp[5][2]) <= sq(dp[5][1]) + sq(dp[5][3]))
    dp[4][2] = 1;
  else
    dp[4][3] = 1;
  const double dhc12 = fd(dp[1], dp[2]);
  const double dhcx1 = fd(dp[3], dp[1]) / dhc12, dhcx2 = fd(dp[3], dp[2]) / dhc12;
  const double dhcxx = 1 / std::sqrt(1 + 2 * dhcx1 * dhcx2 * dhc12);
  const double dhcy1 = fd(dp[4], dp[1]) / dhc12, dhcy2 = fd(dp[4], dp[2]) / dhc12;
  const double dhcyx = dhcxx * (dhcx1 * dhcy2 + dhcx2 * dhcy1) * dhc12;
  const double dhcyy = 1 / std::sqrt(1 + 2 * dhcy1 * dhcy2 * dhc12 - dhcyx * dhcyx);
  for (int j = 1; j <= 4; ++j) {
    dp[3][j] = dhcxx * (dp[3][j] - dhcx2 * dp[1][j] - dhcx1 * dp[2][j]);
    p(t, j) = dp[3][j];
    p(t + 1, j) = dhcyy * (dp[4][j] - dhcy2 * dp[1][j] - dhcy1 * dp[2][j] - dhcyx * dp[3][j]);
  }
}

// The vector of SIDE (1 or 2) of the hadron under construction is used up; the end moves on.
void StringFragmenter::use_up(int side, int jt, int js, double frac_col) {
  p(in[side] + 2, 4) = p(in[side] + 2, 3);
  p(in[side] + 2, jt) = frac_col;
  in[side] += 4 * js;
}

// Momentum of the hadron in row I made at end JT across the string regions; false is a fail.
bool StringFragmenter::kinematics(int i, int jt, bool leg, int limit) {
  const int jr = 3 - jt, js = 3 - 2 * jt;
  const double m2 = sq(p(i, 5));
  for (int j = 1; j <= 3; ++j) in[j] = in[3 * jt + j];
  auto beyond = [&] { return leg ? in[2] > limit : js * in[jr] > js * in[4 * jr]; };
  auto use_up_jr = [&] {
    use_up(jr, jt, js, 1);
    if (beyond()) return false;
    if (fp(in[1], in[2]) <= 0.01) use_up(jt, jt, js, 0);
    return true;
  };
  if (in[1] + 1 == in[2]) {
    const double area = p(in[1] + 2, 3) * p(in[2] + 2, 3) * sq(p(in[1], 5));
    if (z * area >= pr[jt]) {
      p(in[jt] + 2, 4) = z * p(in[jt] + 2, 3);
      const double den = p(in[jt] + 2, 4) * sq(p(in[1], 5));
      if (den <= 0) return false;
      p(in[jr] + 2, 4) = pr[jt] / den;
      for (int j = 1; j <= 4; ++j)
        p(i, j) = (px[jt] + px[3]) * p(in[3], j) + (py[jt] + py[3]) * p(in[3] + 1, j);
      goto momentum;
    }
    if (!use_up_jr()) return false;
  }
  for (int guard = 0; guard < 4 * Pyjets::mxrows; ++guard) {
    // New region.
    if (leg) {
      if (in[1] > limit || in[2] > limit || in[1] > in[2]) return false;
    } else if (js * in[1] > js * in[3 * jr + 1] || js * in[2] > js * in[3 * jr + 2] ||
               in[1] > in[2]) {
      return false;
    }
    if (in[1] != in[3 * jt + 1] || in[2] != in[3 * jt + 2]) {
      for (int j = 1; j <= 4; ++j) {
        dp[1][j] = p(in[1], j);
        dp[2][j] = p(in[2], j);
      }
      dp[1][4] = std::sqrt(sq(dp[1][1]) + sq(dp[1][2]) + sq(dp[1][3]));
      dp[2][4] = std::sqrt(sq(dp[2][1]) + sq(dp[2][2]) + sq(dp[2][3]));
      if (fd(dp[1], dp[2]) <= 0.01) {
        use_up(jt, jt, js, 0);
        continue;
      }
      in[3] = n + nr + 4 * ns + 5;
      basis(in[3]);
      const int t = in[3 * jt + 3];
      const double x1 = fp(t, in[3]), y1 = fp(t + 1, in[3]);
      const double x2 = fp(t, in[3] + 1), y2 = fp(t + 1, in[3] + 1);
      const double pxp = -(px[3] * x1 + py[3] * y1), pyp = -(px[3] * x2 + py[3] * y2);
      if (std::abs(pxp * pxp + pyp * pyp - px[3] * px[3] - py[3] * py[3]) < 0.01) {
        px[3] = pxp;
        py[3] = pyp;
      }
    }
    // Known part of the hadron: transverse momenta and the regions passed on the way.
    double dhg[5] = {0, 0, 0, 0, 0};
    for (int j = 1; j <= 4; ++j) {
      const int t = in[3 * jt + 3];
      double s =
          px[jt] * p(t, j) + py[jt] * p(t + 1, j) + px[3] * p(in[3], j) + py[3] * p(in[3] + 1, j);
      for (int r = in [3 * jt + 1]; js * r <= js * (in[1] - 4 * js); r += 4 * js)
        s += p(r + 2, 3) * p(r, j);
      for (int r = in [3 * jt + 2]; js * r <= js * (in[2] - 4 * js); r += 4 * js)
        s += p(r + 2, 3) * p(r, j);
      p(i, j) = s;
    }
    const double dhm[5] = {0, fp(i, i), 2 * fp(i, in[1]), 2 * fp(i, in[2]), 2 * fp(in[1], in[2])};
    for (int r2 = in[1] + 1; r2 <= in[2]; r2 += 4) {
      for (int r1 = in[1]; r1 <= r2 - 1; r1 += 4) {
        const double dhc = 2 * fp(r1, r2);
        dhg[1] += p(r1 + 2, jt) * p(r2 + 2, jt) * dhc;
        if (r1 == in[1]) dhg[2] -= js * p(r2 + 2, jt) * dhc;
        if (r2 == in[2]) dhg[3] += js * p(r1 + 2, jt) * dhc;
        if (r1 == in[1] && r2 == in[2]) dhg[4] -= dhc;
      }
    }
    // Fractions of the two current vectors from the mass shell and the break's Gamma.
    const double dhs1 = dhm[jr + 1] * dhg[4] - dhm[4] * dhg[jr + 1];
    if (std::abs(dhs1) < 1e-4) return false;
    const double dhs2 = dhm[4] * (gam[3] - dhg[1]) - dhm[jt + 1] * dhg[jr + 1] -
                        dhg[4] * (m2 - dhm[1]) + dhg[jt + 1] * dhm[jr + 1];
    const double dhs3 = dhm[jt + 1] * (gam[3] - dhg[1]) - dhg[jt + 1] * (m2 - dhm[1]);
    p(in[jr] + 2, 4) =
        0.5 *
        (std::sqrt(std::max(0.0, dhs2 * dhs2 - 4 * dhs1 * dhs3)) / std::abs(dhs1) - dhs2 / dhs1);
    const double den = dhm[jt + 1] + dhm[4] * p(in[jr] + 2, 4);
    if (den <= 0) return false;
    p(in[jt] + 2, 4) = (m2 - dhm[1] - dhm[jr + 1] * p(in[jr] + 2, 4)) / den;
    if (p(in[jr] + 2, 4) > p(in[jr] + 2, 3)) {
      if (!use_up_jr()) return false;
      continue;
    }
    if (p(in[jt] + 2, 4) > p(in[jt] + 2, 3)) {
      use_up(jt, jt, js, 0);
      continue;
    }
    goto momentum;
  }
  return false;
momentum:
  for (int j = 1; j <= 4; ++j)
    p(i, j) += p(in[1] + 2, 4) * p(in[1], j) + p(in[2] + 2, 4) * p(in[2], j);
  return true;
}

// The end takes over the break of the accepted hadron.
void StringFragmenter::end_update(int jt) {
  const int js = 3 - 2 * jt;
  kfl[jt] = -kfl[3];
  px[jt] = -px[3];
  py[jt] = -py[3];
  gam[jt] = gam[3];
  if (in[3] != in[3 * jt + 3]) {
    for (int j = 1; j <= 4; ++j) {
      p(in[3 * jt + 3], j) = p(in[3], j);
      p(in[3 * jt + 3] + 1, j) = p(in[3] + 1, j);
    }
  }
  for (int jq = 1; jq <= 2; ++jq) {
    in[3 * jt + jq] = in[jq];
    p(in[jq] + 2, 3) -= p(in[jq] + 2, 4);
    p(in[jq] + 2, jt) -= js * (3 - 2 * jq) * p(in[jq] + 2, 4);
  }
}

void StringFragmenter::run(int ip) {
  auto& mstu = pydat1.mstu;
  auto& mstj = pydat1.mstj;
  auto& paru = pydat1.paru;
  const auto& parj = pydat1.parj;
  auto& v = pyjets.v;
  const int top = std::min(mstu(4), Pyjets::mxrows) - mstu(32);

  mstj(91) = 0;
  n = pyjets.n;
  int nsav = n;
  const int mstu90 = mstu(90);
  np = 0;
  int kqsum = 0;
  double dps[6] = {0, 0, 0, 0, 0, 0};
  int mju[5] = {0, 0, 0, 0, 0};
  int iju[4] = {0, 0, 0, 0};
  double pju[6][6]{};
  double tju[5] = {0, 0, 0, 0, 1};
  int njs[3] = {0, 0, 0}, kfjh[3] = {0, 0, 0}, kfjs[3] = {0, 0, 0};
  double pjs[5][5]{};
  int ie[3] = {0, 0, 0}, irank[3] = {0, 0, 0};
  int i = 0, isav = 0, ista = 0, irankj = 0, mstu91 = 0;
  int nb = 0, ntry = 0, ntryr = 0, nrs = 0, mbst = 0;
  double hhbz = 1, paru12 = 0, paru13 = 0;
  int mstu9t[9] = {0};
  double paru9t[9] = {0};
  // Popcorn bookkeeping.
  int nrvmo = 0, imo = 0, kflmo = 0, irmo = 0, inmo[10] = {0};
  double xbmo = 1, gbmo = 0, pmmo = 0, pgmo = 0, pmqmo = 0, pxmo = 0, pymo = 0, gammo = 0;
  double xmo = 0, xtmo[3] = {0, 1, 1}, pm2qmo[3] = {0, 0, 0}, xtmo3 = 0;
  int jt = 1, jr = 2, js = 1, mu90mo = 0, nflav = 0;
  double parjst = 0, wrem2 = 0;
  // Retry budget: 0 go on, 1 widen the merging cuts, 2 give up.
  auto count_try = [&]() {
    ++ntry;
    if (ntry <= 100) return 0;
    if (ntryr <= 4) {
      paru12 *= 4;
      paru13 *= 2;
      return 1;
    }
    pyerrm(14, "(PYSTRF:) caught in infinite loop");
    return 2;
  };
  auto heavy_digit = [&] {
    const int a = std::abs(kfl[1]), b = std::abs(kfl[2]);
    return std::max({a % 10, (a / 1000) % 10, b % 10, (b / 1000) % 10});
  };
  auto record_z = [&](int row) {
    if (mstu(90) < 8) {
      ++mstu(90);
      mstu(90 + mstu(90)) = row;
      paru(90 + mstu(90)) = z;
    }
  };

  // Collect the system: copies of its partons in rows N+1..N+NP.
  for (int ii = ip;; ++ii) {
    if (ii > std::min(n, top) || ii < 1) {
      pyerrm(12, "(PYSTRF:) failed to reconstruct jet system");
      return;
    }
    const int kc = pycomp(k(ii, 2));
    const int kq = kc == 0 ? 0 : pydat2.kchg(kc, 2) * sgn(k(ii, 2));
    if ((k(ii, 1) != 1 && k(ii, 1) != 2 && k(ii, 1) != 41) || kq == 0) continue;
    if (n + 5 * np + 11 > top - 5) {
      pyerrm(11, "(PYSTRF:) no more memory left in PYJETS");
      return;
    }
    ++np;
    for (int j = 1; j <= 5; ++j) {
      k(n + np, j) = k(ii, j);
      p(n + np, j) = p(ii, j);
    }
    k(n + np, 3) = ii;
    for (int j : {1, 2, 3, 5}) dps[j] += p(ii, j);
    dps[4] += std::sqrt(sq(p(ii, 1)) + sq(p(ii, 2)) + sq(p(ii, 3)) + sq(p(ii, 5)));
    if (kq != 2) kqsum += kq;
    if (k(ii, 1) == 41) {
      kqsum += 2 * kq;
      if (kqsum == kq)
        mju[1] = n + np;
      else
        mju[2] = n + np;
    }
    if (k(ii, 1) == 1) break;
  }
  if (kqsum != 0) {
    pyerrm(12, "(PYSTRF:) unphysical flavour combination");
    if (mstu(21) >= 1) return;
  }

  // Working frame: the rest frame, or a longitudinal rescaling for a very fast system.
  if (std::abs(dps[3]) < 0.99 * dps[4]) {
    mbst = 0;
    mstu(33) = 1;
    pyrobo(n + 1, n + np, 0, 0, -dps[1] / dps[4], -dps[2] / dps[4], -dps[3] / dps[4]);
  } else {
    mbst = 1;
    hhbz = std::sqrt(std::max(1e-6, dps[4] + dps[3]) / std::max(1e-6, dps[4] - dps[3]));
    for (int ii = n + 1; ii <= n + np; ++ii) {
      const double mt2 = sq(p(ii, 1)) + sq(p(ii, 2)) + sq(p(ii, 5));
      if (p(ii, 3) > 0) {
        const double ep = (p(ii, 4) + p(ii, 3)) / hhbz;
        p(ii, 3) = 0.5 * (ep - mt2 / ep);
        p(ii, 4) = 0.5 * (ep + mt2 / ep);
      } else {
        const double em = (p(ii, 4) - p(ii, 3)) * hhbz;
        p(ii, 3) = -0.5 * (em - mt2 / em);
        p(ii, 4) = 0.5 * (em + mt2 / em);
      }
    }
  }
  ntryr = 0;
  paru12 = paru(12);
  paru13 = paru(13);
  mju[3] = mju[1];
  mju[4] = mju[2];
  nr = np;

merge:
  // Merging of nearly collinear neighbours.
  while (nr >= 3) {
    double pdrmin = 2 * paru12;
    int ir = 0;
    for (int ii = n + 1; ii <= n + nr; ++ii) {
      if (ii == n + nr && std::abs(k(n + 1, 2)) != 21) continue;
      const int i1 = ii == n + nr ? n + 1 : ii + 1;
      if (k(ii, 1) == 41 || k(i1, 1) == 41) continue;
      if (mju[1] != 0 && i1 < mju[1] && std::abs(k(i1, 2)) != 21) continue;
      if (mju[2] != 0 && ii > mju[2] && std::abs(k(ii, 2)) != 21) continue;
      const double pap = std::sqrt((sq(p(ii, 1)) + sq(p(ii, 2)) + sq(p(ii, 3))) *
                                   (sq(p(i1, 1)) + sq(p(i1, 2)) + sq(p(i1, 3))));
      const double pvp = p(ii, 1) * p(i1, 1) + p(ii, 2) * p(i1, 2) + p(ii, 3) * p(i1, 3);
      const double pdr =
          4 * sq(pap - pvp) / std::max(1e-6, paru13 * paru13 * pap + 2 * (pap - pvp));
      if (pdr < pdrmin) {
        ir = ii;
        pdrmin = pdr;
      }
    }
    if (pdrmin >= paru12) break;
    const int into = ir == n + nr ? n + 1 : ir;
    const int from = ir == n + nr ? n + nr : ir + 1;
    for (int j = 1; j <= 4; ++j) p(into, j) += p(from, j);
    p(into, 5) =
        std::sqrt(std::max(0.0, sq(p(into, 4)) - sq(p(into, 1)) - sq(p(into, 2)) - sq(p(into, 3))));
    if (ir != n + nr) {
      for (int ii = ir + 1; ii <= n + nr - 1; ++ii) {
        k(ii, 2) = k(ii + 1, 2);
        for (int j = 1; j <= 5; ++j) p(ii, j) = p(ii + 1, j);
      }
      if (ir == n + nr - 1) k(ir, 2) = k(n + nr, 2);
      for (int jj : {1, 2})
        if (mju[jj] > ir) --mju[jj];
    }
    --nr;
  }
  ++ntryr;
  nrs = std::max(5 * nr + 11, np);
  ntry = 0;
  goto junction_restart_first;

junction_restart:
  switch (count_try()) {
  case 1: goto merge;
  case 2: return;
  default: break;
  }
junction_restart_first:
  ++ntry;
  i = n + nrs;
  mstu(90) = mstu90;
  if (mju[1] == 0 && mju[2] == 0) goto ordinary;
  if (mstj(12) >= 4)
    pyerrm(29, "(PYSTRF:) sorry, junction strings not handled by MSTJ(12)>3 options");
  for (jt = 1; jt <= 2; ++jt) {
    njs[jt] = 0;
    if (mju[jt] == 0) continue;
    js = 3 - 2 * jt;
    // Branches seen from end JT: first quark, second quark, the junction and the rest.
    for (int a = 0; a <= 5; ++a)
      for (int b = 0; b <= 5; ++b) pju[a][b] = 0;
    int iu = 0;
    iju[1] = iju[2] = iju[3] = 0;
    for (int i1 = jt == 1 ? n + 1 : n + nr; i1 >= n + 1 && i1 <= n + nr; i1 += js) {
      if (std::abs(k(i1, 2)) != 21 && iu < 3) iju[++iu] = i1;
      for (int j = 1; j <= 4; ++j) pju[std::max(iu, 1)][j] += p(i1, j);
    }
    for (int a = 1; a <= 3; ++a)
      pju[a][5] = std::sqrt(sq(pju[a][1]) + sq(pju[a][2]) + sq(pju[a][3]));
    const int kd = k(iju[3], 2) / 100;
    if (iu < 3 ||
        (kd != 10 * k(iju[1], 2) + k(iju[2], 2) && kd != 10 * k(iju[2], 2) + k(iju[1], 2))) {
      pyerrm(12, "(PYSTRF:) unphysical flavour combination");
      if (mstu(21) >= 1 || iu < 3) return;
    }
    // Junction rest frame, or the junction at rest when the frame is not found.
    {
      auto cosang = [&](int a, int b) {
        const double d = pju[a][5] * pju[b][5];
        return d > 0 ? (pju[a][1] * pju[b][1] + pju[a][2] * pju[b][2] + pju[a][3] * pju[b][3]) / d
                     : 1.0;
      };
      const double t12 = cosang(1, 2), t13 = cosang(1, 3), t23 = cosang(2, 3);
      bool ok = t12 < 1 && t13 < 1 && t23 < 1 && t12 > -1;
      double t11 = 0, t22 = 0, tsq2 = -1;
      if (ok) {
        t11 = std::sqrt((2.0 / 3.0) * (1 - t12) * (1 - t13) / (1 - t23));
        t22 = std::sqrt((2.0 / 3.0) * (1 - t12) * (1 - t23) / (1 - t13));
        tsq2 = (2 * t11 * t22 + t12 - 1) * (1 + t12);
        ok = tsq2 >= 0;
      }
      bool at_rest = !ok;
      if (ok) {
        const double tsq = std::sqrt(tsq2);
        const double t1f = (tsq - t22 * (1 + t12)) / (1 - t12 * t12);
        const double t2f = (tsq - t11 * (1 + t12)) / (1 - t12 * t12);
        for (int j = 1; j <= 3; ++j)
          tju[j] = -(t1f * pju[1][j] / pju[1][5] + t2f * pju[2][j] / pju[2][5]);
        tju[4] = std::sqrt(1 + sq(tju[1]) + sq(tju[2]) + sq(tju[3]));
        for (int a = 1; a <= 3; ++a) pju[a][5] = fd(tju, pju[a]);
        at_rest = pju[1][5] + pju[2][5] > pju[1][4] + pju[2][4];
      }
      if (at_rest) {
        tju[1] = tju[2] = tju[3] = 0;
        tju[4] = 1;
        for (int a = 1; a <= 3; ++a) pju[a][5] = pju[a][4];
      }
    }
    ista = i;
    for (iu = 1; iu <= 2; ++iu) {
      // Leg IU from its quark towards the junction; for the junction near the last parton
      // the leg runs downwards through the copies.
      ns = std::abs(iju[iu + 1] - iju[iu]);
      for (int is = 1; is <= ns; ++is) {
        const int is1 = iju[iu] + js * (is - 1), is2 = is1 + js;
        for (int j = 1; j <= 5; ++j) {
          dp[1][j] = is == 1 ? p(is1, j) : 0.5 * p(is1, j);
          dp[2][j] = 0.5 * p(is2, j);
        }
        if (is == ns) {
          for (int j = 1; j <= 4; ++j) dp[2][j] = -pju[iu][j];
          dp[2][4] = std::sqrt(sq(pju[iu][1]) + sq(pju[iu][2]) + sq(pju[iu][3]));
          dp[2][5] = 0;
        }
        if (!lightlike(n + nr + 4 * is - 3, true)) goto junction_restart;
      }
      isav = i;
      mstu91 = mstu(90);
    leg_restart:
      switch (count_try()) {
      case 1: goto merge;
      case 2: return;
      default: break;
      }
      i = isav;
      mstu(90) = mstu91;
      irankj = 0;
      ie[1] = k(n + 1 + (jt / 2) * (np - 1), 3);
      in[4] = n + nr + 1;
      in[5] = in[4] + 1;
      in[6] = n + nr + 4 * ns + 1;
      for (int is = 1; is <= ns; ++is) {
        const int r = n + nr + 4 * is - 1;
        p(r, 1) = 1, p(r, 2) = 0, p(r, 3) = 1, p(r, 4) = 0;
        p(r + 1, 1) = 0, p(r + 1, 2) = 1, p(r + 1, 3) = 1, p(r + 1, 4) = 0;
      }
      kfl[1] = k(iju[iu], 2);
      px[1] = py[1] = gam[1] = 0;
      for (int j = 1; j <= 5; ++j) pju[iu + 3][j] = 0;
      for (int j = 1; j <= 4; ++j) {
        dp[1][j] = p(in[4], j);
        dp[2][j] = p(in[5], j);
      }
      dp[1][4] = std::sqrt(sq(dp[1][1]) + sq(dp[1][2]) + sq(dp[1][3]));
      dp[2][4] = std::sqrt(sq(dp[2][1]) + sq(dp[2][2]) + sq(dp[2][3]));
      basis(in[6]);
    leg_next:
      ++i;
      if (2 * i - nsav >= top - 5) {
        pyerrm(11, "(PYSTRF:) no more memory left in PYJETS");
        return;
      }
      ++irankj;
      k(i, 1) = 1;
      k(i, 3) = ie[1];
      k(i, 4) = k(i, 5) = 0;
      for (nflav = 0;; ++nflav) {
        if (nflav >= kMaxDraws) goto leg_restart;
        pykfdi(kfl[1], 0, kfl[3], k(i, 2));
        if (k(i, 2) == 0) goto leg_restart;
        if (irankj == 1 && std::abs(kfl[1]) <= 10 && std::abs(kfl[3]) > 10 && pyr(0) > parj(19))
          continue;
        break;
      }
      p(i, 5) = pymass(k(i, 2));
      pyptdi(kfl[1], px[3], py[3]);
      pr[1] = sq(p(i, 5)) + sq(px[1] + px[3]) + sq(py[1] + py[3]);
      pyzdis(kfl[1], kfl[3], pr[1], z);
      if (std::abs(kfl[1]) >= 4 && std::abs(kfl[1]) <= 8) record_z(i);
      gam[3] = (1 - z) * (gam[1] + pr[1] / z);
      if (!kinematics(i, 1, true, n + nr + 4 * ns)) goto leg_restart;
      for (int j = 1; j <= 4; ++j) pju[iu + 3][j] += p(i, j);
      if (p(i, 5) > p(i, 4)) goto leg_restart;
      pju[iu + 3][5] = fd(tju, pju[iu + 3]);
      if (pju[iu + 3][5] < pju[iu][5]) {
        end_update(1);
        goto leg_next;
      }
      if (std::abs(kfl[1]) > 10) goto leg_restart;
      --i;
      kfjh[iu] = kfl[1];
      for (int j = 1; j <= 4; ++j) pju[iu + 3][j] -= p(i + 1, j);
    }
    njs[jt] = i - ista;
    kfjs[jt] = k(k(mju[jt + 2], 3), 2);
    int kfls = 2 * static_cast<int>(pyr(0) + 3 * parj(4) / (1 + 3 * parj(4))) + 1;
    if (kfjh[1] == kfjh[2]) kfls = 3;
    if (i != ista) {
      const int a = std::abs(kfjh[1]), b = std::abs(kfjh[2]);
      kfjs[jt] = sgn(kfjh[1]) * (1000 * std::max(a, b) + 100 * std::min(a, b) + kfls);
    }
    for (int j = 1; j <= 4; ++j) {
      pjs[jt][j] = pju[1][j] + pju[2][j] + p(mju[jt], j);
      pjs[jt + 2][j] = pju[4][j] + pju[5][j];
    }
  }

ordinary:
  // The ordinary string: its pieces and the parton it starts at.
  if (mju[1] != 0) {
    ns = mju[2] != 0 ? mju[2] - mju[1] : n + nr - mju[1];
    nb = mju[1] - n;
  } else if (mju[2] != 0) {
    // Pieces from the first parton up to the junction row.
    ns = mju[2] - n - 1;
    nb = 1;
  } else if (std::abs(k(n + 1, 2)) != 21) {
    ns = nr - 1;
    nb = 1;
  } else {
    ns = nr + 1;
    double w2sum = 0;
    for (int is = 1; is <= nr; ++is) {
      const int nxt = is == nr ? n + 1 : n + is + 1;
      p(n + nr + is, 1) = 0.5 * fp(n + is, nxt);
      w2sum += p(n + nr + is, 1);
    }
    const double w2ran = pyr(0) * w2sum;
    nb = 0;
    do {
      ++nb;
      w2sum -= p(n + nr + nb, 1);
    } while (w2sum > w2ran && nb < nr);
  }
  for (int is = 1; is <= ns; ++is) {
    const int is1 = n + is + nb - 1 - nr * ((is + nb - 2) / nr);
    const int is2 = n + is + nb - nr * ((is + nb - 1) / nr);
    for (int j = 1; j <= 5; ++j) {
      dp[1][j] = p(is1, j) * (std::abs(k(is1, 2)) == 21 ? 0.5 : 1.0);
      dp[2][j] = p(is2, j) * (std::abs(k(is2, 2)) == 21 ? 0.5 : 1.0);
    }
    if (is1 == mju[1]) {
      for (int j = 1; j <= 4; ++j) dp[1][j] = pjs[1][j] - pjs[3][j];
      dp[1][5] = 0;
    }
    if (is2 == mju[2]) {
      for (int j = 1; j <= 4; ++j) dp[2][j] = pjs[2][j] - pjs[4][j];
      dp[2][5] = 0;
    }
    if (!lightlike(n + nr + 4 * is - 3, false)) goto junction_restart;
  }
  isav = i;
  mstu91 = mstu(90);

string_restart:
  switch (count_try()) {
  case 1: goto merge;
  case 2: return;
  default: break;
  }
  i = isav;
  mstu(90) = mstu91;
  for (int j = 1; j <= 4; ++j) {
    double s = 0;
    for (int ii = n + 1; ii <= n + nr; ++ii) s += p(ii, j);
    p(n + nrs, j) = s;
  }
  for (jt = 1; jt <= 2; ++jt) {
    irank[jt] = 0;
    if (mju[jt] != 0) irank[jt] = njs[jt];
    if (ns > nr) irank[jt] = 1;
    ie[jt] = k(n + 1 + (jt / 2) * (np - 1), 3);
    in[3 * jt + 1] = n + nr + 1 + 4 * (jt / 2) * (ns - 1);
    in[3 * jt + 2] = in[3 * jt + 1] + 1;
    in[3 * jt + 3] = n + nr + 4 * ns + 2 * jt - 1;
  }
  for (int is = 1; is <= ns; ++is) {
    const int r = n + nr + 4 * is - 1;
    p(r, 1) = 1, p(r, 2) = 0, p(r, 3) = 1, p(r, 4) = 0;
    p(r + 1, 1) = 0, p(r + 1, 2) = 1, p(r + 1, 3) = 1, p(r + 1, 4) = 0;
  }
  nrvmo = 0;
  xbmo = 1;
  mstu(121) = 0;
  mstu(122) = 0;
  if (nr > ns) {
    px[1] = py[1] = 0;
    if (ns == 1 && mju[1] + mju[2] == 0) pyptdi(0, px[1], py[1]);
    px[2] = -px[1];
    py[2] = -py[1];
    for (jt = 1; jt <= 2; ++jt) {
      kfl[jt] = mju[jt] != 0 ? kfjs[jt] : k(ie[jt], 2);
      mstj(93) = 1;
      pmq[jt] = pymass(kfl[jt]);
      gam[jt] = 0;
    }
  } else {
    // Closed loop: the first break, never a diquark.
    const double r1 = pyr(0), r2 = pyr(0);
    kfl[3] =
        static_cast<int>(1 + (2 + parj(2)) * r1) * (static_cast<int>(r2 + 0.5) % 2 == 1 ? -1 : 1);
    int ibmo = 0, kdump = 0;
    for (nflav = 0;; ++nflav) {
      if (nflav >= kMaxDraws) goto string_restart;
      pykfdi(kfl[3], 0, kfl[1], kdump);
      if (std::abs(kfl[1]) <= 10) break;
      ibmo = 1;
      mstu(121) = 0;
    }
    if (ibmo == 1) mstu(121) = -1;
    kfl[2] = -kfl[1];
    pyptdi(kfl[1], px[1], py[1]);
    px[2] = -px[1];
    py[2] = -py[1];
    const double w2 = sq(p(n + nr + 1, 5));
    const double pr3 = std::min(25.0, 0.1 * w2);
    double zr = 1;
    for (nflav = 0;; ++nflav) {
      if (nflav >= kMaxDraws || w2 <= 0) goto string_restart;
      pyzdis(kfl[1], kfl[2], pr3, z);
      zr = pr3 / (z * w2);
      if (zr < 1) break;
    }
    for (jt = 1; jt <= 2; ++jt) {
      mstj(93) = 1;
      pmq[jt] = pymass(kfl[jt]);
      gam[jt] = pr3 * (1 - z) / z;
      const int in1 = n + nr + 3 + 4 * (jt / 2) * (ns - 1);
      p(in1, jt) = 1 - z;
      p(in1, 3 - jt) = jt - 1;
      p(in1, 3) = (2 - jt) * (1 - z) + (jt - 1) * z;
      p(in1 + 1, jt) = zr;
      p(in1 + 1, 3 - jt) = 2 - jt;
      p(in1 + 1, 3) = (2 - jt) * (1 - zr) + (jt - 1) * zr;
    }
  }
  for (jt = 1; jt <= 2; ++jt) {
    xtmo[jt] = 1;
    pm2qmo[jt] = std::abs(kfl[jt]) > 10 ? 0 : sq(pmq[jt]);
  }
  for (jt = 1; jt <= 2; ++jt) {
    if (jt == 1 || ns == nr - 1) {
      for (int j = 1; j <= 4; ++j) {
        dp[1][j] = p(in[3 * jt + 1], j);
        dp[2][j] = p(in[3 * jt + 1] + 1, j);
      }
      dp[1][4] = std::sqrt(sq(dp[1][1]) + sq(dp[1][2]) + sq(dp[1][3]));
      dp[2][4] = std::sqrt(sq(dp[2][1]) + sq(dp[2][2]) + sq(dp[2][3]));
      basis(in[3 * jt + 3]);
    } else {
      for (int j = 1; j <= 4; ++j) {
        p(in[9], j) = p(in[6], j);
        p(in[9] + 1, j) = p(in[6] + 1, j);
      }
    }
  }
  for (int j = 1; j <= 4; ++j) {
    if (njs[1] != 0) p(n + nrs, j) -= pjs[3][j];
    if (njs[2] != 0) p(n + nrs, j) -= pjs[4][j];
  }

hadron:
  // A new hadron from one of the two ends.
  ++i;
  if (2 * i - nsav >= top - 5) {
    pyerrm(11, "(PYSTRF:) no more memory left in PYJETS");
    return;
  }
  if (mstu(121) <= 0) {
    jt = static_cast<int>(1.5 + pyr(0));
    if (std::abs(kfl[3 - jt]) > 10) jt = 3 - jt;
    if (std::abs(kfl[3 - jt]) >= 4 && std::abs(kfl[3 - jt]) <= 8) jt = 3 - jt;
  }
  jr = 3 - jt;
  js = 3 - 2 * jt;
  ++irank[jt];
  k(i, 1) = 1;
  k(i, 3) = ie[jt];
  k(i, 4) = k(i, 5) = 0;
  nflav = 0;
flavour:
  if (++nflav > kMaxDraws) goto string_restart;
  pykfdi(kfl[jt], 0, kfl[3], k(i, 2));
  if (k(i, 2) == 0) goto string_restart;
  mu90mo = mstu(90);
  if (mstu(121) == -1) goto restart_check;
  if (irank[jt] == 1 && std::abs(kfl[jt]) <= 10 && std::abs(kfl[3]) > 10 && pyr(0) > parj(19))
    goto flavour;
  p(i, 5) = pymass(k(i, 2));
  pyptdi(kfl[jt], px[3], py[3]);
  pr[jt] = sq(p(i, 5)) + sq(px[jt] + px[3]) + sq(py[jt] + py[3]);
  // Stopping test: is the remainder small enough for the final two hadrons?
  {
    mstj(93) = 1;
    pmq[3] = pymass(kfl[3]);
    parjst = mstj(11) == 2 ? parj(34) : parj(33);
    double wmin = parjst + pmq[1] + pmq[2] + parj(36) * pmq[3];
    if (std::abs(kfl[jt]) > 10 && std::abs(kfl[3]) > 10) wmin -= 0.5 * parj(36) * pmq[3];
    wrem2 = fp(n + nrs, n + nrs);
    if (wrem2 < 0.1) goto string_restart;
    const double smeared = wmin * (1 + (2 * pyr(0) - 1) * parj(37));
    if (wrem2 < sq(std::max(smeared, parj(32) + pmq[1] + pmq[2]))) goto final_two;
    pyzdis(kfl[jt], kfl[3], pr[jt], z);
    if (std::abs(kfl[jt]) >= 4 && std::abs(kfl[jt]) <= 8) record_z(i);
    if (heavy_digit() >= 4) {
      pr[jr] = sq(pmq[jr] + pmq[3]) + sq(px[jr] - px[3]) + sq(py[jr] - py[3]);
      const double pw12 = std::sqrt(std::max(0.0, sq(wrem2 - pr[1] - pr[2]) - 4 * pr[1] * pr[2]));
      z = (wrem2 + pr[jt] - pr[jr] + pw12 * (2 * z - 1)) / (2 * wrem2);
      pr[jr] = sq(pmq[jr] + parjst) + sq(px[jr] - px[3]) + sq(py[jr] - py[3]);
      if (z <= 0 || (1 - z) * (wrem2 - pr[jt] / z) < pr[jr]) goto final_two;
    }
    gam[3] = (1 - z) * (gam[jt] + pr[jt] / z);
    xtmo3 = (1 - z) * xtmo[jt];
    if (std::abs(kfl[3]) <= 10) nrvmo = 0;
  }
  // Popcorn acceptance of a new diquark.
  if (std::abs(kfl[3]) > 10 && mstj(12) >= 4) {
    double gtstmo = 1, ptstmo = 1;
    const double rtstmo = pyr(0);
    const double parf192 = pydat2.parf(192);
    if (std::abs(kfl[jt]) <= 10) {
      xbmo = std::min(xtmo3, 0.9999999998);
      gbmo = gam[3];
      pmmo = 0;
      pgmo = gbmo + std::log(1 - xbmo) * pm2qmo[jt];
      gtstmo = 1 - std::pow(parf192, pgmo);
    } else {
      if (irank[jt] == 1) {
        gbmo = gam[jt];
        pmmo = 0;
        xbmo = 1;
      }
      if (xbmo < 0.9999999999) {
        const double pgnmo = gbmo * xtmo3 / xbmo + pm2qmo[jt] * std::log(1 - xtmo3);
        const double den = 1 - std::pow(parf192, pgmo);
        gtstmo = den != 0 ? (1 - std::pow(parf192, pgnmo)) / den : 1;
        pgmo = pgnmo;
      }
      if (mstj(12) >= 5) {
        const double a = (xbmo - xtmo3) * (gam[3] / xtmo3 - gbmo / xbmo);
        const double pmnmo = std::sqrt(std::max(0.0, a));
        const int kc = pycomp(k(i, 2));
        ptstmo =
            std::exp((pydat2.pmas(kc, 1) + pmmo - pydat2.pmas(kc, 3) - pmnmo) * pydat2.parf(193));
        pmmo = pmnmo;
      }
    }
    if (ptstmo * gtstmo > rtstmo) {
      if (irank[jt] == 1 || std::abs(kfl[jt]) <= 10) {
        nrvmo = i - n - nr;
        if (i + nrvmo >= top - 4) {
          pyerrm(11, "(PYSTRF:) no more memory left in PYJETS");
          return;
        }
        imo = i;
        kflmo = kfl[jt];
        pmqmo = pmq[jt];
        pxmo = px[jt];
        pymo = py[jt];
        gammo = gam[jt];
        irmo = irank[jt];
        xmo = xtmo[jt];
        for (int line = 1; line <= nrvmo; ++line)
          for (int j = 1; j <= 5; ++j) {
            k(top - line, j) = k(n + nr + line, j);
            p(top - line, j) = p(n + nr + line, j);
          }
        for (int a = 1; a <= 9; ++a) inmo[a] = in[a];
      }
    } else {
      mstu(121) = ptstmo > rtstmo ? 0 : -1;
      goto rollback;
    }
  }
  if (mstu(121) < 0) {
    if (mstu(121) == -2) mstu(121) = 0;
    goto rollback;
  }
  xtmo[jt] = xtmo3;
  // Kinematics of the hadron and the end update.
  if (!kinematics(i, jt, false, 0)) goto string_restart;
  for (int j = 1; j <= 4; ++j) p(n + nrs, j) -= p(i, j);
  if (p(i, 4) < p(i, 5)) goto string_restart;
  end_update(jt);
  pmq[jt] = pmq[3];
  goto hadron;

rollback:
  mstu(90) = mu90mo;
  nrvmo = 0;
restart_check:
  if (irank[jt] == 1 || std::abs(kfl[jt]) <= 10 || imo == 0) goto flavour;
  i = imo;
  kfl[jt] = kflmo;
  pmq[jt] = pmqmo;
  px[jt] = pxmo;
  py[jt] = pymo;
  gam[jt] = gammo;
  irank[jt] = irmo;
  xtmo[jt] = xmo;
  for (int line = 1; line <= i - n - nr; ++line)
    for (int j = 1; j <= 5; ++j) {
      k(n + nr + line, j) = k(top - line, j);
      p(n + nr + line, j) = p(top - line, j);
    }
  for (int a = 1; a <= 9; ++a) in[a] = inmo[a];
  goto flavour;

final_two:
  // The last two hadrons share the remainder.
  {
    ++i;
    k(i, 1) = 1;
    k(i, 3) = ie[jr];
    k(i, 4) = k(i, 5) = 0;
    int kfldmp = 0;
    pykfdi(kfl[jr], -kfl[3], kfldmp, k(i, 2));
    if (k(i, 2) == 0) goto string_restart;
    p(i, 5) = pymass(k(i, 2));
    pr[jr] = sq(p(i, 5)) + sq(px[jr] - px[3]) + sq(py[jr] - py[3]);
    int jq = 1;
    if (p(in[4] + 2, 3) * p(in[5] + 2, 3) * fp(in[4], in[5]) <
        p(in[7] + 2, 3) * p(in[8] + 2, 3) * fp(in[7], in[8]))
      jq = 2;
    const double dhc12 = fp(in[3 * jq + 1], in[3 * jq + 2]);
    if (dhc12 <= 0) goto string_restart;
    const double dhr1 = fp(n + nrs, in[3 * jq + 2]) / dhc12;
    const double dhr2 = fp(n + nrs, in[3 * jq + 1]) / dhc12;
    if (in[4] != in[7] || in[5] != in[8]) {
      px[3 - jq] = -fp(n + nrs, in[3 * jq + 3]) - px[jq];
      py[3 - jq] = -fp(n + nrs, in[3 * jq + 3] + 1) - py[jq];
      pr[3 - jq] = sq(p(i + (jt + jq - 3) * (jt + jq - 3) - 1, 5)) +
                   sq(px[3 - jq] + (2 * jq - 3) * js * px[3]) +
                   sq(py[3 - jq] + (2 * jq - 3) * js * py[3]);
    }
    wrem2 += sq(px[1] + px[2]) + sq(py[1] + py[2]);
    if (wrem2 <= 0) goto string_restart;
    const double fdr = (std::sqrt(pr[1]) + std::sqrt(pr[2])) / std::sqrt(wrem2);
    if (mju[1] + mju[2] != 0 && i == isav + 2 && fdr >= 1) goto junction_restart;
    if (fdr >= 1 || fdr <= 0) goto string_restart;
    const double fa = wrem2 + pr[jt] - pr[jr];
    const double prev =
        mstj(11) != 2
            ? 0.5 * std::exp(std::max(-50.0, std::log(fdr) * parj(38) * sq(pr[1] + pr[2])))
            : 0.5 * std::pow(fdr, parj(39));
    double fb = std::sqrt(std::max(0.0, fa * fa - 4 * wrem2 * pr[jt]));
    const double sign = heavy_digit() >= 6 ? js : js * (pyr(0) - prev);
    if (sign < 0) fb = -fb;
    const int b = in[3 * jq + 3];
    for (int j = 1; j <= 4; ++j) {
      p(i - 1, j) =
          (px[jt] + px[3]) * p(b, j) + (py[jt] + py[3]) * p(b + 1, j) +
          0.5 *
              (dhr1 * (fa + fb) * p(in[3 * jq + 1], j) + dhr2 * (fa - fb) * p(in[3 * jq + 2], j)) /
              wrem2;
      p(i, j) = p(n + nrs, j) - p(i - 1, j);
    }
    if (p(i - 1, 4) < p(i - 1, 5) || p(i, 4) < p(i, 5)) goto string_restart;
  }

  // Store the hadrons behind a summary row, in rank order, back in the event frame.
  {
    n = i - nrs + 1;
    const int mstu16 = mstu(16);
    for (int ii = nsav + 1; ii <= nsav + np; ++ii) {
      const int im = k(ii, 3);
      k(im, 1) += 10;
      if (mstu16 != 2) {
        k(im, 4) = k(im, 5) = nsav + 1;
      } else {
        k(im, 4) = nsav + 2;
        k(im, 5) = n;
      }
    }
    ++nsav;
    k(nsav, 1) = 11;
    k(nsav, 2) = 92;
    k(nsav, 3) = ip;
    k(nsav, 4) = nsav + 1;
    k(nsav, 5) = n;
    for (int j = 1; j <= 4; ++j) {
      p(nsav, j) = dps[j];
      v(nsav, j) = v(ip, j);
    }
    p(nsav, 5) = std::sqrt(std::max(0.0, sq(dps[4]) - sq(dps[1]) - sq(dps[2]) - sq(dps[3])));
    v(nsav, 5) = 0;
    for (int ii = nsav + 1; ii <= n; ++ii)
      for (int j = 1; j <= 5; ++j) {
        k(ii, j) = k(ii + nrs - 1, j);
        p(ii, j) = p(ii + nrs - 1, j);
        v(ii, j) = 0;
      }
    const int mstu91s = mstu(90);
    for (int iz = mstu90 + 1; iz <= mstu91s; ++iz) {
      mstu9t[iz] = mstu(90 + iz) - nrs + 1 - nsav + n;
      paru9t[iz] = paru(90 + iz);
    }
    mstu(90) = mstu90;
    for (int ii = nsav + 1; ii <= n; ++ii)
      for (int j = 1; j <= 5; ++j) {
        k(ii - nsav + n, j) = k(ii, j);
        p(ii - nsav + n, j) = p(ii, j);
      }
    int i1 = nsav;
    auto take = [&](int ii) {
      ++i1;
      for (int j = 1; j <= 5; ++j) {
        k(i1, j) = k(ii, j);
        p(i1, j) = p(ii, j);
      }
      if (mstu16 != 2) k(i1, 3) = nsav;
      for (int iz = mstu90 + 1; iz <= mstu91s; ++iz) {
        if (mstu9t[iz] == ii && mstu(90) < 8) {
          ++mstu(90);
          mstu(90 + mstu(90)) = i1;
          paru(90 + mstu(90)) = paru9t[iz];
        }
      }
    };
    for (int ii = n + 1; ii <= 2 * n - nsav; ++ii)
      if (k(ii, 3) == ie[1]) take(ii);
    for (int ii = 2 * n - nsav; ii >= n + 1; --ii)
      if (k(ii, 3) != ie[1]) take(ii);
    if (mbst == 0) {
      mstu(33) = 1;
      pyrobo(nsav + 1, n, 0, 0, dps[1] / dps[4], dps[2] / dps[4], dps[3] / dps[4]);
    } else {
      for (int ii = nsav + 1; ii <= n; ++ii) {
        const double mt2 = sq(p(ii, 1)) + sq(p(ii, 2)) + sq(p(ii, 5));
        if (p(ii, 3) > 0) {
          const double ep = (p(ii, 4) + p(ii, 3)) * hhbz;
          p(ii, 3) = 0.5 * (ep - mt2 / ep);
          p(ii, 4) = 0.5 * (ep + mt2 / ep);
        } else {
          const double em = (p(ii, 4) - p(ii, 3)) / hhbz;
          p(ii, 3) = -0.5 * (em - mt2 / em);
          p(ii, 4) = 0.5 * (em + mt2 / em);
        }
      }
    }
    for (int ii = nsav + 1; ii <= n; ++ii)
      for (int j = 1; j <= 4; ++j) v(ii, j) = v(ip, j);
    pyjets.n = n;
  }
}

} // namespace

void pystrf(int ip) {
  static StringFragmenter frag;
  frag.run(ip);
}

} // namespace voran
