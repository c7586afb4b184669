// Colour reconnection between the parton systems of two resonances that decayed in the same
// event into quark pairs.  The space-time models (1 flux-tube overlap, 2 string crossing,
// 3 crossing that shortens the strings, 5 shortest strings) prepare both systems as chains of
// string pieces in the rest frame of the two resonances, decide on one pair of pieces and
// join the chains crosswise through that pair; the rejoin-and-reshower models (11, 12) always
// join the four primary quarks crosswise and shower them again.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pyint1.hpp"
#include "records/pyjets.hpp"
#include "records/pypars.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int kmaxsys = 50;   // partons of one system's chain list
constexpr int kmaxjoin = 100; // partons of one rejoined chain
constexpr int kmaxcross = 20; // crossings kept by the crossing models

// One system of partons in chain order, with its decay time and point.
struct System {
  int np = 0;
  int in[kmaxsys + 1] = {};
  double t = 0;
  double x[3] = {};
  // A piece k joins in(k) and in(k+1); it exists unless in(k) is an antiquark or antidiquark,
  // which ends one chain before the next begins.
  bool piece(int kp) const { return pyjets.k(in[kp], 2) >= 0; }
};

double four_product(int a, int b) {
  const auto& p = pyjets.p;
  return p(a, 4) * p(b, 4) - p(a, 1) * p(b, 1) - p(a, 2) * p(b, 2) - p(a, 3) * p(b, 3);
}

// Flux-tube overlap: the reconnection probability from the sampled space-time overlap of the
// two systems' pieces, and the pair of pieces in proportion to its share of the overlap.
void overlap_choice(const System& sp, const System& sm, double tfrag, double rhad, double fact,
                    double blowr, double blowt, double pi, int& iacc, int& iip, int& iim) {
  const auto& p = pyjets.p;
  const double gtmax = std::max(sp.t, sm.t);
  struct Tube {
    bool ok = false;
    double bet[4] = {};
    double dir[3] = {};
  };
  std::array<Tube, kmaxsys + 1> tp{}, tm{};
  auto frames = [&](const System& s, std::array<Tube, kmaxsys + 1>& tube) {
    for (int kp = 1; kp < s.np; ++kp) {
      tube[kp].ok = false;
      if (!s.piece(kp)) continue;
      const int i1 = s.in[kp], i2 = s.in[kp + 1];
      const double a1 = std::sqrt(p(i1, 1) * p(i1, 1) + p(i1, 2) * p(i1, 2) + p(i1, 3) * p(i1, 3));
      const double a2 = std::sqrt(p(i2, 1) * p(i2, 1) + p(i2, 2) * p(i2, 2) + p(i2, 3) * p(i2, 3));
      if (a1 <= 0 || a2 <= 0) continue; // no direction of flight
      double b2 = 0, d2 = 0;
      for (int j = 0; j < 3; ++j) {
        const double u1 = p(i1, j + 1) / a1, u2 = p(i2, j + 1) / a2;
        tube[kp].bet[j] = 0.5 * (u1 + u2);
        tube[kp].dir[j] = u1 - u2;
        b2 += tube[kp].bet[j] * tube[kp].bet[j];
        d2 += tube[kp].dir[j] * tube[kp].dir[j];
      }
      if (b2 >= 1 || d2 <= 0) continue; // collinear ends: no rest frame, no direction
      tube[kp].bet[3] = 1 / std::sqrt(1 - b2);
      const double d = std::sqrt(d2);
      for (double& c : tube[kp].dir) c /= d;
      tube[kp].ok = true;
    }
  };
  frames(sp, tp);
  frames(sm, tm);

  // Densest piece of one system at a point.
  auto densest = [&](const System& s, const std::array<Tube, kmaxsys + 1>& tube, double x, double y,
                     double z, double t, double& wmax) {
    const double xd[4] = {x - s.x[0], y - s.x[1], z - s.x[2], t - s.t};
    int imax = 0;
    wmax = 1e-10;
    for (int kp = 1; kp < s.np; ++kp) {
      if (!s.piece(kp) || !tube[kp].ok) continue;
      const double* b = tube[kp].bet;
      const double g = b[3];
      const double bed = b[0] * xd[0] + b[1] * xd[1] + b[2] * xd[2];
      const double bedg = g * (g * bed / (1 + g) - xd[3]);
      double xb[4];
      for (int j = 0; j < 3; ++j) xb[j] = xd[j] + bedg * b[j];
      xb[3] = g * (xd[3] - bed);
      const double sr2 = xb[0] * xb[0] + xb[1] * xb[1] + xb[2] * xb[2];
      const double* dr = tube[kp].dir;
      const double sz = dr[0] * xb[0] + dr[1] * xb[1] + dr[2] * xb[2];
      const double sz2 = sz * sz;
      double w = 0;
      if (xb[3] >= std::sqrt(sr2))
        w = std::exp(-(sr2 - sz2) / (2 * rhad * rhad)) *
            std::exp(-(xb[3] * xb[3] - sz2) / (tfrag * tfrag));
      if (w > wmax) {
        wmax = w;
        imax = kp;
      }
    }
    return imax;
  };

  int nacc = 0;
  int iap[101] = {}, iam[101] = {};
  double wta[101] = {};
  double sum = 0;
  const double rs = blowr * rhad, ts = blowt * tfrag;
  for (int ipt = 1; ipt <= 100; ++ipt) {
    double r = std::sqrt(-std::log(pyr(0)));
    double phi = 2 * pi * pyr(0);
    const double x = rs * r * std::cos(phi);
    const double y = rs * r * std::sin(phi);
    r = std::sqrt(-std::log(pyr(0)));
    phi = 2 * pi * pyr(0);
    const double z = rs * r * std::cos(phi);
    const double t = gtmax + std::sqrt(0.5) * ts * r * std::abs(std::sin(phi));
    const double wtsmp = std::exp(-(x * x + y * y + z * z) / (rs * rs)) *
                         std::exp(-2 * (t - gtmax) * (t - gtmax) / (ts * ts));
    double wtmaxp = 0, wtmaxm = 0;
    const int imaxp = densest(sp, tp, x, y, z, t, wtmaxp);
    const int imaxm = densest(sm, tm, x, y, z, t, wtmaxm);
    if (imaxp != 0 && imaxm != 0) {
      const double wt = wtmaxp * wtmaxm / wtsmp;
      sum += wt;
      ++nacc;
      iap[nacc] = imaxp;
      iam[nacc] = imaxm;
      wta[nacc] = wt;
    }
  }
  const double res = blowr * blowr * blowr * blowt * sum / 100;
  const double prec = 1 - std::exp(-fact * res);
  iacc = 0;
  if (prec > pyr(0)) {
    double rsum = pyr(0) * sum;
    for (int ia = 1; ia <= nacc; ++ia) {
      iacc = ia;
      rsum -= wta[ia];
      if (rsum <= 0) break;
    }
    iip = iap[iacc];
    iim = iam[iacc];
  }
}

// Determinant of the 3x3 matrix with rows a, b, c.
double det3(const double* a, const double* b, const double* c) {
  return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
         a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// String crossing: the earliest crossing of a piece of each system at which neither string
// has fragmented (model 3: and the exchange shortens the strings).
void crossing_choice(const System& sp, const System& sm, double tfrag, int model, int& iacc,
                     int& iip, int& iim) {
  const auto& p = pyjets.p;
  const double gtmax = std::max(sp.t, sm.t);
  int ncross = 0;
  int ipc[kmaxcross + 1] = {}, imc[kmaxcross + 1] = {};
  double tc[kmaxcross + 1] = {}, tpc[kmaxcross + 1] = {}, tmc[kmaxcross + 1] = {};
  iacc = 0;
  if (sp.np <= 1) return;
  for (int jp = 1; jp < sp.np; ++jp) {
    if (!sp.piece(jp)) continue;
    const int i1p = sp.in[jp], i2p = sp.in[jp + 1];
    for (int jm = 1; jm < sm.np; ++jm) {
      if (!sm.piece(jm)) continue;
      const int i1m = sm.in[jm], i2m = sm.in[jm + 1];
      double v1p[3], v2p[3], v1m[3], v2m[3], q[4][3];
      for (int j = 0; j < 3; ++j) {
        v1p[j] = p(i1p, j + 1) / p(i1p, 4);
        v2p[j] = p(i2p, j + 1) / p(i2p, 4);
        v1m[j] = p(i1m, j + 1) / p(i1m, 4);
        v2m[j] = p(i2m, j + 1) / p(i2m, 4);
        q[0][j] = v2p[j] - v1p[j];
        q[1][j] = -(v2m[j] - v1m[j]);
        q[2][j] = sp.x[j] - sm.x[j] - sp.t * v1p[j] + sm.t * v1m[j];
        q[3][j] = v1p[j] - v1m[j];
      }
      const double d124 = det3(q[0], q[1], q[3]);
      if (d124 == 0) continue; // parallel pieces: no crossing time
      const double t = -det3(q[0], q[1], q[2]) / d124;
      const double s11 = q[0][0] * (t - sp.t), s12 = q[1][0] * (t - sm.t);
      const double s13 = q[2][0] + q[3][0] * t;
      const double s21 = q[0][1] * (t - sp.t), s22 = q[1][1] * (t - sm.t);
      const double s23 = q[2][1] + q[3][1] * t;
      const double den = s11 * s22 - s12 * s21;
      if (den == 0) continue;
      const double alp = (s12 * s23 - s13 * s22) / den;
      const double bet = (s13 * s21 - s11 * s23) / den;
      int iansw = 1;
      if (t < gtmax) iansw = 0;
      if (alp < 0 || alp > 1) iansw = 0;
      if (bet < 0 || bet > 1) iansw = 0;
      double xpp[3], xmm[3], d2pm = 0, d2p = 0, d2m = 0;
      for (int j = 0; j < 3; ++j) {
        xpp[j] = sp.x[j] + (v1p[j] + alp * (v2p[j] - v1p[j])) * (t - sp.t);
        xmm[j] = sm.x[j] + (v1m[j] + bet * (v2m[j] - v1m[j])) * (t - sm.t);
        d2pm += (xpp[j] - xmm[j]) * (xpp[j] - xmm[j]);
        d2p += xpp[j] * xpp[j];
        d2m += xmm[j] * xmm[j];
      }
      if (d2pm > 1e-4 * (d2p + d2m)) iansw = -1;
      if (iansw != 1 || ncross >= kmaxcross) continue;
      double ap = 0, am = 0;
      for (int j = 0; j < 3; ++j) {
        ap += (xpp[j] - sp.x[j]) * (xpp[j] - sp.x[j]);
        am += (xmm[j] - sm.x[j]) * (xmm[j] - sm.x[j]);
      }
      const double taup = std::sqrt(std::max(0.0, (t - sp.t) * (t - sp.t) - ap));
      const double taum = std::sqrt(std::max(0.0, (t - sm.t) * (t - sm.t) - am));
      ++ncross;
      for (int i1 = ncross; i1 >= 1; --i1) {
        if (i1 == 1 || t > tc[i1 - 1]) {
          ipc[i1] = jp;
          imc[i1] = jm;
          tc[i1] = t;
          tpc[i1] = taup;
          tmc[i1] = taum;
          break;
        }
        ipc[i1] = ipc[i1 - 1];
        imc[i1] = imc[i1 - 1];
        tc[i1] = tc[i1 - 1];
        tpc[i1] = tpc[i1 - 1];
        tmc[i1] = tmc[i1 - 1];
      }
    }
  }
  for (int ic = 1; ic <= ncross; ++ic) {
    const double pnfrag = std::exp(-(tpc[ic] * tpc[ic] + tmc[ic] * tmc[ic]) / (tfrag * tfrag));
    if (pnfrag <= pyr(0)) continue;
    if (model == 2) {
      iacc = ic;
      iip = ipc[ic];
      iim = imc[ic];
      return;
    }
    const int i1p = sp.in[ipc[ic]], i2p = sp.in[ipc[ic] + 1];
    const int i1m = sm.in[imc[ic]], i2m = sm.in[imc[ic] + 1];
    const double elold = four_product(i1p, i2p) * four_product(i1m, i2m);
    const double elnew = four_product(i1p, i2m) * four_product(i1m, i2p);
    if (elnew < elold) {
      iacc = ic;
      iip = ipc[ic];
      iim = imc[ic];
      return;
    }
  }
}

// Shortest strings: the pair of pieces whose exchange lowers the four-product measure most.
void length_choice(const System& sp, const System& sm, int& iacc, int& iip, int& iim) {
  iacc = 0;
  double elmin = 1;
  for (int jp = 1; jp < sp.np; ++jp) {
    if (!sp.piece(jp)) continue;
    const int i1p = sp.in[jp], i2p = sp.in[jp + 1];
    for (int jm = 1; jm < sm.np; ++jm) {
      if (!sm.piece(jm)) continue;
      const int i1m = sm.in[jm], i2m = sm.in[jm + 1];
      const double elold = four_product(i1p, i2p) * four_product(i1m, i2m);
      const double elnew = four_product(i1p, i2m) * four_product(i1m, i2p);
      const double eldif = elnew / std::max(1e-10, elold);
      if (eldif < elmin) {
        iacc = jp + jm;
        elmin = eldif;
        iip = jp;
        iim = jm;
      }
    }
  }
}

// Invariant mass of two entries.
double pair_mass(int a, int b) {
  const auto& p = pyjets.p;
  double s = std::pow(p(a, 4) + p(b, 4), 2);
  for (int j = 1; j <= 3; ++j) s -= std::pow(p(a, j) + p(b, j), 2);
  return std::sqrt(std::max(0.0, s));
}

} // namespace

void pyreco(int iw1, int iw2, int nsd1, int naft1) {
  auto& mstu = pydat1.mstu;
  auto& mstj = pydat1.mstj;
  const auto& paru = pydat1.paru;
  const auto& mstp = pypars.mstp;
  const auto& parp = pypars.parp;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  int& n = pyjets.n;
  const int model = mstp(115);

  if (model == 5 || model == 11 || model == 12) {
    if (pyr(0) > parp(120)) return;
  }

  if (model == 11 || model == 12) {
    pyint1.mint(32) = 1;
    n = nsd1 + 4;
    const int m52 = mstu(5) * mstu(5);
    for (int i = nsd1 + 1; i <= nsd1 + 4; ++i) {
      k(i, 1) = 3;
      k(i, 4) %= m52;
      k(i, 5) %= m52;
    }
    const int iq1 = nsd1 + 1, iq2 = nsd1 + 2;
    int iq3 = nsd1 + 3;
    if (k(iq1, 2) * k(iq3, 2) < 0) iq3 = nsd1 + 4;
    const int iq4 = 2 * nsd1 + 7 - iq3;
    const int j14[2] = {iq1, iq4}, j32[2] = {iq3, iq2};
    pyjoin(2, j14);
    pyjoin(2, j32);
    if (mstp(71) < 1) return;
    if (model == 11) {
      const int mstj50 = mstj(50);
      mstj(50) = 0;
      pyshow(iq1, iq2, p(iw1, 5));
      pyshow(iq3, iq4, p(iw2, 5));
      mstj(50) = mstj50;
    } else {
      pyshow(iq1, iq4, pair_mass(iq1, iq4));
      pyshow(iq3, iq2, pair_mass(iq3, iq2));
    }
    return;
  }
  if (model != 1 && model != 2 && model != 3 && model != 5) return;

  const double tfrag = parp(115), rhad = parp(116), fact = parp(117), blowr = parp(118),
               blowt = parp(119);
  const double pi = paru(1), hbar = paru(3);
  const double pmw = pydat2.pmas(24, 1), pgw = pydat2.pmas(24, 2);

  // Which mothers belong to which system.
  const int jt = k(iw1, 2) > 0 ? 1 : 2;
  const int jr = 3 - jt;
  int nbeg[3], nend[3];
  if (naft1 > nsd1 + 4) {
    nbeg[jt] = nsd1 + 5;
    nend[jt] = naft1;
  } else {
    nbeg[jt] = nsd1 + 1;
    nend[jt] = nsd1 + 2;
  }
  if (n > naft1) {
    nbeg[jr] = naft1 + 1;
    nend[jr] = n;
  } else {
    nbeg[jr] = nsd1 + 3;
    nend[jr] = nsd1 + 4;
  }

  const int nold = n;
  pyprep(nsd1 + 1);

  // The two systems as chains of string pieces.
  System s[3];
  int isg[3] = {0, 0, 0};
  bool full = false;
  for (int i = nold + 1; i <= n && !full; ++i) {
    if ((k(i, 1) != 1 && k(i, 1) != 2) || std::abs(k(i, 2)) > 21) continue;
    int js = 0;
    if (k(i, 3) >= nbeg[1] && k(i, 3) <= nend[1])
      js = 1;
    else if (k(i, 3) >= nbeg[2] && k(i, 3) <= nend[2])
      js = 2;
    if (js == 0) continue;
    System& sy = s[js];
    if (sy.np >= kmaxsys) {
      full = true;
      break;
    }
    if (isg[js] == 0) isg[js] = k(i, 2) > 0 ? 1 : -1;
    ++sy.np;
    if (isg[js] == 1) {
      sy.in[sy.np] = i;
    } else {
      for (int j = sy.np; j >= 2; --j) sy.in[j] = sy.in[j - 1];
      sy.in[1] = i;
    }
    if (k(i, 1) == 1) isg[js] = 0;
  }
  if (s[1].np + s[2].np > kmaxjoin) full = true;

  int iacc = 0, iip = 0, iim = 0;
  double beww[3] = {0, 0, 0};
  const bool boosted = !full;
  if (boosted) {
    const double esum = p(iw1, 4) + p(iw2, 4);
    for (int j = 0; j < 3; ++j) beww[j] = (p(iw1, j + 1) + p(iw2, j + 1)) / esum;
    pyrobo(iw1, iw1, 0, 0, -beww[0], -beww[1], -beww[2]);
    pyrobo(iw2, iw2, 0, 0, -beww[0], -beww[1], -beww[2]);
    pyrobo(nold + 1, n, 0, 0, -beww[0], -beww[1], -beww[2]);

    // Decay times and points of the two resonances in their common rest frame.
    auto decay = [&](int iw, System& sy) {
      const double m2 = p(iw, 5) * p(iw, 5);
      sy.t = hbar * (-std::log(pyr(0))) * p(iw, 4) /
             std::sqrt(std::pow(m2 - pmw * pmw, 2) + std::pow(m2 * pgw / pmw, 2));
      for (int j = 0; j < 3; ++j) sy.x[j] = sy.t * p(iw, j + 1) / p(iw, 4);
    };
    // The decay of iw1 goes with the positive system's list, that of iw2 with the other.
    decay(iw1, s[1]);
    decay(iw2, s[2]);

    if (model == 1)
      overlap_choice(s[1], s[2], tfrag, rhad, fact, blowr, blowt, pi, iacc, iip, iim);
    else if (model == 2 || model == 3)
      crossing_choice(s[1], s[2], tfrag, model, iacc, iip, iim);
    else
      length_choice(s[1], s[2], iacc, iip, iim);
  }

  if (iacc != 0) {
    pyint1.mint(32) = 1;
    const System& sp = s[1];
    const System& sm = s[2];
    int ijoin[kmaxjoin] = {};
    int njoin = 0;
    for (int is = 1; is <= sp.np + sm.np; ++is) {
      int i;
      if (is <= iip)
        i = sp.in[is];
      else if (is <= iip + sm.np - iim)
        i = sm.in[is - iip + iim];
      else if (is <= iip + sm.np)
        i = sm.in[is - iip - sm.np + iim];
      else
        i = sp.in[is - sm.np];
      ijoin[njoin++] = i;
      if (k(i, 2) < 0) {
        pyjoin(njoin, std::span<const int>(ijoin, njoin));
        njoin = 0;
      }
    }
  } else {
    const int m52 = mstu(5) * mstu(5);
    for (int i = nsd1 + 1; i <= nold; ++i) {
      if (k(i, 1) == 13 || k(i, 1) == 14) {
        k(i, 4) %= m52;
        k(i, 5) %= m52;
      }
    }
    for (int i = nold + 1; i <= n; ++i) k(k(i, 3), 1) = 3;
    n = nold;
  }

  if (boosted) {
    pyrobo(iw1, iw1, 0, 0, beww[0], beww[1], beww[2]);
    pyrobo(iw2, iw2, 0, 0, beww[0], beww[1], beww[2]);
    if (n > nold) pyrobo(nold + 1, n, 0, 0, beww[0], beww[1], beww[2]);
  }
}

} // namespace voran
