// Independent fragmentation of a jet system with conservation: the jets fragment one by one in
// the system's rest frame, then the hadrons are corrected so that the system keeps its flavour
// content, its momentum and its energy; a failed attempt starts again from a saved copy.
#include <algorithm>
#include <cmath>

#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"

namespace voran {

namespace {

constexpr int kMaxAttempts = 200;
// Draws of the flavours of one rebuilt hadron before the attempt is given up.
constexpr int kMaxFlavourDraws = 1000;

struct ConsState {
  int ntry = 0, in = 0, njet = 0, nsys = 0, nsav = 0;
  float ps1[5] = {};
  float ecm = 0;
  float phi = 0, the = 0, chi = 0;
  int nfl[4] = {};
  int ifet[4] = {};
  int iflf[4] = {};
  // Per-jet accumulators of the transverse balance, indexed by the jet's line.
  int cnt[Lujets::mxlund + 1] = {};
  float tsum[Lujets::mxlund + 1][3] = {};
  float esum[Lujets::mxlund + 1] = {};
  float lsum[Lujets::mxlund + 1] = {};
};
ConsState cs;

bool is_jet(int i) { return lujets.k(i, 1) < 20000 && std::abs(lujets.k(i, 2)) >= 500; }
bool is_flavour_line(int i) { return lujets.k(i, 1) >= 60000 && lujets.k(i, 1) <= 69999; }

int isign(int v) { return v < 0 ? -1 : 1; }

void rotate_range(int first, int last, float the, float phi) {
  ludat1.mst(1) = first;
  ludat1.mst(2) = last;
  lurobo(the, phi, 0, 0, 0);
}
void boost_range(int first, int last, float bx, float by, float bz) {
  ludat1.mst(1) = first;
  ludat1.mst(2) = last;
  lurobo(0, 0, bx, by, bz);
}

float pabs2(int i) {
  const auto& p = lujets.plund;
  return p(i, 1) * p(i, 1) + p(i, 2) * p(i, 2) + p(i, 3) * p(i, 3);
}
void put_energy(int i) {
  const auto& p = lujets.plund;
  lujets.plund(i, 4) = std::sqrt(pabs2(i) + p(i, 5) * p(i, 5));
}

int required_hadrons(const int* nfl) {
  const int s = nfl[1] + nfl[2] + nfl[3];
  return (std::abs(nfl[1]) + std::abs(nfl[2]) + std::abs(nfl[3]) - std::abs(s)) / 2 +
         std::abs(s) / 3;
}

// Solves td x = te by elimination in the order 1, 2, 3; false for a vanishing pivot.
bool solve3(double td[3][3], double te[3], double x[3]) {
  for (int c = 0; c < 3; ++c) {
    if (td[c][c] == 0) return false;
    for (int r = c + 1; r < 3; ++r) {
      const double f = td[r][c] / td[c][c];
      for (int m = c; m < 3; ++m) td[r][m] -= f * td[c][m];
      te[r] -= f * te[c];
    }
  }
  for (int r = 2; r >= 0; --r) {
    double s = te[r];
    for (int m = r + 1; m < 3; ++m) s -= td[r][m] * x[m];
    x[r] = s / td[r][r];
  }
  return true;
}

enum class Step { Done, Retry, Return };

// Boosts the system until the weighted jet directions balance.
Step balance_jets(int ip) {
  auto& mst = ludat1.mst;
  auto& par = ludat1.par;
  auto& p = lujets.plund;
  auto& st = cs;
  st.phi = ulangl(p(ip, 1), p(ip, 2));
  rotate_range(ip, st.in, 0, -st.phi);
  st.the = ulangl(p(ip, 3), p(ip, 1));
  rotate_range(ip, st.in, -st.the, 0);
  st.chi = ulangl(p(ip + 1, 1), p(ip + 1, 2));
  rotate_range(ip, st.in, 0, -st.chi);
  for (int nbal = 1;; ++nbal) {
    double te[3] = {}, td[3][3] = {};
    for (int i = ip; i <= st.in; ++i) {
      if (!is_jet(i)) continue;
      const double pa = std::sqrt(double(pabs2(i)));
      if (pa <= 0) continue;
      double ten = std::min(1.0, pa / par(18));
      if (std::abs(lujets.k(i, 2)) == 500) ten *= par(17);
      for (int a = 0; a < 3; ++a) {
        te[a] += ten * p(i, a + 1) / pa;
        for (int b = 0; b < 3; ++b)
          td[a][b] +=
              ten * (p(i, 4) / pa) * ((a == b ? 1.0 : 0.0) - p(i, a + 1) * p(i, b + 1) / (pa * pa));
      }
    }
    if (te[0] * te[0] + te[1] * te[1] + te[2] * te[2] < 0.001) return Step::Done;
    if (nbal >= mst(13)) return Step::Retry;
    double d[3] = {};
    if (!solve3(td, te, d)) return Step::Retry;
    const double ter = 1 + std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    boost_range(ip, st.in, float(-d[0] / ter), float(-d[1] / ter), float(-d[2] / ter));
  }
}

// Returns the jets to their orientation before the balancing; the hadrons follow them.
void undo_balance(int ip) {
  auto& p = lujets.plund;
  auto& st = cs;
  float ps2[5] = {};
  for (int i = ip; i <= st.in; ++i)
    if (lujets.k(i, 1) > 99999)
      for (int m = 1; m <= 4; ++m) ps2[m] += p(i, m);
  const int h1 = st.nsav + 1;
  auto both_boost = [&](float bx, float by, float bz) {
    boost_range(ip, st.in, bx, by, bz);
    boost_range(h1, 0, bx, by, bz);
  };
  auto both_rotate = [&](float the, float phi) {
    rotate_range(ip, st.in, the, phi);
    rotate_range(h1, 0, the, phi);
  };
  if (ps2[4] > 0) both_boost(-ps2[1] / ps2[4], -ps2[2] / ps2[4], -ps2[3] / ps2[4]);
  const float phir = ulangl(p(ip, 1), p(ip, 2));
  both_rotate(0, -phir);
  const float ther = ulangl(p(ip, 3), p(ip, 1));
  both_rotate(-ther, 0);
  const float chir = ulangl(p(ip + 1, 1), p(ip + 1, 2));
  both_rotate(0, -chir);
  both_rotate(0, st.chi);
  both_rotate(st.the, st.phi);
  ludat1.mst(1) = ludat1.mst(2) = 0;
}

// Takes out the softest hadrons that can carry the flavour left over and rebuilds them.
Step repair_flavour() {
  auto& k = lujets.k;
  auto& p = lujets.plund;
  auto& st = cs;
  const int nlund = lujets.nlund;
  int fa = 0, fb = 0, fc = 0, ksp = 0;
  for (int h = st.nsav + 1; h <= nlund; ++h) {
    luiflv(k(h, 2), fa, fb, fc, ksp);
    for (int f : {fa, fb, fc})
      if (f != 0 && std::abs(f) <= 3) st.nfl[std::abs(f)] -= isign(f);
  }
  int nreq = required_hadrons(st.nfl);
  if (nreq == 0) return Step::Done;
  int nrem = 0;
  const float ecm2 = st.ecm * st.ecm;
  while (nrem < nreq) {
    int best = 0;
    float p2min = ecm2;
    for (int h = st.nsav + 1; h <= nlund; ++h) {
      if (k(h, 1) > 99999) continue;
      const float p2 = pabs2(h);
      if (p2 < p2min) {
        p2min = p2;
        best = h;
      }
    }
    if (best == 0) return Step::Retry;
    k(best, 1) += 100000;
    luiflv(k(best, 2), fa, fb, fc, ksp);
    if (std::abs(fa) > 3) {
      k(best, 1) += 100000; // heavy flavour: passed over
      continue;
    }
    for (int f : {fa, fb, fc})
      if (f != 0 && std::abs(f) <= 3) st.nfl[std::abs(f)] += isign(f);
    nrem += 1;
    nreq = required_hadrons(st.nfl);
  }
  for (int h = st.nsav + 1; h <= nlund; ++h)
    if (k(h, 1) >= 200000) k(h, 1) -= 200000;

  auto random_flavour = [] { return 1 + int((2 + ludat1.par(2)) * rlu(0)); };
  while (nrem > 0) {
    auto& nfl = st.nfl;
    const int sum = nfl[1] + nfl[2] + nfl[3];
    const int asum = std::abs(nfl[1]) + std::abs(nfl[2]) + std::abs(nfl[3]);
    int nfet = sum != 0 ? 3 : 2;
    if (nreq < nrem) nfet = 1;
    if (asum == 0) nfet = 0;
    int kf = 0, idmp = 0;
    for (int draw = 0; kf == 0; ++draw) {
      if (draw >= kMaxFlavourDraws) return Step::Retry;
      bool redo = false;
      for (int j = 1; j <= nfet; ++j) {
        st.ifet[j] = 1 + int(asum * rlu(0));
        st.iflf[j] = isign(nfl[1]);
        if (st.ifet[j] > std::abs(nfl[1])) st.iflf[j] = 2 * isign(nfl[2]);
        if (st.ifet[j] > std::abs(nfl[1]) + std::abs(nfl[2])) st.iflf[j] = 3 * isign(nfl[3]);
      }
      if (nfet == 2) redo = st.ifet[1] == st.ifet[2] || st.iflf[1] * st.iflf[2] > 0;
      if (nfet == 3)
        redo = st.ifet[1] == st.ifet[2] || st.ifet[1] == st.ifet[3] || st.ifet[2] == st.ifet[3] ||
               st.iflf[1] * st.iflf[2] < 0 || st.iflf[1] * st.iflf[3] < 0 || st.iflf[1] * sum < 0;
      if (redo) continue;
      if (nfet == 0) {
        st.iflf[1] = random_flavour();
        st.iflf[2] = -st.iflf[1];
      } else if (nfet == 1) {
        st.iflf[2] = -isign(st.iflf[1]) * random_flavour();
      }
      if (nfet <= 2) st.iflf[3] = 0;
      luifld(st.iflf[1], st.iflf[3], st.iflf[2], idmp, kf);
    }
    for (int j = 1; j <= std::max(2, nfet); ++j)
      if (st.iflf[j] != 0) nfl[std::abs(st.iflf[j])] -= isign(st.iflf[j]);
    const int npos = std::min(1 + int(rlu(0) * nrem), nrem);
    int seen = 0;
    for (int h = st.nsav + 1; h <= nlund; ++h) {
      if (k(h, 1) < 100000) continue;
      if (++seen != npos) continue;
      k(h, 1) -= 100000;
      k(h, 2) = kf;
      p(h, 5) = ulmass(1, kf);
      put_energy(h);
      break;
    }
    nrem -= 1;
    nreq = required_hadrons(nfl);
  }
  return Step::Done;
}

void shift_momenta(int opt) {
  auto& p = lujets.plund;
  const int h1 = cs.nsav + 1, h2 = lujets.nlund;
  double ps[3] = {};
  for (int h = h1; h <= h2; ++h)
    for (int m = 0; m < 3; ++m) ps[m] += p(h, m + 1);
  const double pp2 = ps[0] * ps[0] + ps[1] * ps[1] + ps[2] * ps[2];
  if (pp2 <= 0) return; // nothing to share out
  auto weight = [&](int h) {
    if (opt == 1) return double(p(h, 4));
    if (opt == 3) return 1.0;
    const double pl = p(h, 1) * ps[0] + p(h, 2) * ps[1] + p(h, 3) * ps[2];
    return std::sqrt(double(p(h, 5)) * p(h, 5) + pl * pl / pp2);
  };
  double pds = 0;
  for (int h = h1; h <= h2; ++h) pds += weight(h);
  if (pds <= 0) return;
  for (int h = h1; h <= h2; ++h) {
    const double w = weight(h) / pds;
    for (int m = 0; m < 3; ++m) p(h, m + 1) = float(p(h, m + 1) - w * ps[m]);
    put_energy(h);
  }
}

void balance_per_jet(int ip) {
  auto& k = lujets.k;
  auto& p = lujets.plund;
  auto& st = cs;
  const int h1 = st.nsav + 1, h2 = lujets.nlund;
  for (int j = ip; j <= st.in; ++j) {
    st.cnt[j] = 0;
    st.tsum[j][0] = st.tsum[j][1] = st.tsum[j][2] = 0;
    st.esum[j] = st.lsum[j] = 0;
  }
  auto share = [&](int h, int j) {
    const float pj2 = pabs2(j);
    return pj2 > 0 ? (p(h, 1) * p(j, 1) + p(h, 2) * p(j, 2) + p(h, 3) * p(j, 3)) / pj2 : 0.0f;
  };
  auto parent = [&](int h) {
    const int j = k(h, 1) % 10000;
    return (j >= ip && j <= st.in) ? j : 0;
  };
  for (int h = h1; h <= h2; ++h) {
    const int j = parent(h);
    if (j == 0) continue;
    const float x = share(h, j);
    st.cnt[j] += 1;
    for (int m = 0; m < 3; ++m) st.tsum[j][m] += p(h, m + 1) - x * p(j, m + 1);
    st.esum[j] += p(h, 4);
    st.lsum[j] += x;
  }
  double hss = 0;
  for (int j = ip; j <= st.in; ++j)
    if (st.cnt[j] != 0) hss += st.esum[j] / (st.ecm * (0.2 + 0.8 * st.lsum[j]));
  for (int h = h1; h <= h2; ++h) {
    const int j = parent(h);
    if (j == 0 || hss <= 0 || st.lsum[j] == 0) continue;
    const float x = share(h, j);
    const float scale = float(1.0 / (hss * st.lsum[j]) - 1.0);
    for (int m = 0; m < 3; ++m)
      p(h, m + 1) = p(h, m + 1) - st.tsum[j][m] / st.cnt[j] + scale * x * p(j, m + 1);
    put_energy(h);
  }
}

// Scales all momenta so that the energies add up to ecm; false when the masses alone exceed it.
bool scale_energy() {
  auto& p = lujets.plund;
  const int h1 = cs.nsav + 1, h2 = lujets.nlund;
  const float ecm = cs.ecm;
  double pms = 0, pes = 0, pqs = 0;
  auto sums = [&] {
    pes = pqs = 0;
    for (int h = h1; h <= h2; ++h) {
      pes += p(h, 4);
      if (p(h, 4) > 0) pqs += double(p(h, 5)) * p(h, 5) / p(h, 4);
    }
  };
  for (int h = h1; h <= h2; ++h) pms += p(h, 5);
  if (pms >= ecm) return false;
  sums();
  for (int neco = 1; neco <= 10; ++neco) {
    if (pes - pqs <= 0) return false; // every hadron at rest: nothing to scale
    const float fac = float((ecm - pqs) / (pes - pqs));
    for (int h = h1; h <= h2; ++h) {
      for (int m = 1; m <= 3; ++m) p(h, m) *= fac;
      put_energy(h);
    }
    sums();
    if (std::fabs(ecm - pes) <= 2e-6 * ecm) break;
  }
  return true;
}

} // namespace

void lucons(int ip) {
  auto& mst = ludat1.mst;
  auto& k = lujets.k;
  auto& p = lujets.plund;
  auto& st = cs;
  const int d = mst(6) % 10;
  const int dm = d % 5;
  const bool balance = mst(6) >= 10;

  for (st.ntry = 1;; ++st.ntry) {
    if (st.ntry > kMaxAttempts) {
      // Not enough energy for the hadrons in any attempt.
      mst(24) += 1;
      mst(25) = 4;
      return;
    }
    for (int f = 0; f < 4; ++f) st.nfl[f] = st.ifet[f] = st.iflf[f] = 0;

    if (st.ntry == 1) {
      st.njet = 0;
      for (int m = 1; m <= 4; ++m) st.ps1[m] = 0;
      const int limit = std::min(lujets.nlund, mst(30) - mst(31));
      for (st.in = ip;; ++st.in) {
        if (st.in > limit) {
          mst(24) += 1;
          mst(25) = 2;
          if (mst(23) >= 1) return;
          st.in = limit;
          break;
        }
        if (!is_jet(st.in)) continue;
        st.njet += 1;
        for (int m = 1; m <= 4; ++m) st.ps1[m] += p(st.in, m);
        const bool goes_on =
            k(st.in, 1) >= 10000 || (mst(6) <= 4 && st.in < lujets.nlund &&
                                     k(st.in + 1, 1) >= 10000 && k(st.in + 1, 1) <= 19999);
        if (!goes_on) break;
      }
      st.nsys = st.in - ip + 1;
      if (st.ps1[4] > 0)
        boost_range(ip, st.in, -st.ps1[1] / st.ps1[4], -st.ps1[2] / st.ps1[4],
                    -st.ps1[3] / st.ps1[4]);
      mst(1) = mst(2) = 0;
      if (lujets.nlund + st.nsys >= mst(30) - mst(31) - 5) {
        mst(24) += 1;
        mst(25) = 1;
        return; // no room for the copy: the system stays in its rest frame
      }
      st.ecm = 0;
      for (int i = ip; i <= st.in; ++i)
        if (is_jet(i)) st.ecm += p(i, 4);
      for (int i = ip; i <= st.in; ++i)
        for (int m = 1; m <= 5; ++m) p(lujets.nlund + i - ip + 1, m) = p(i, m);
      lujets.nlund += st.nsys;
      st.nsav = lujets.nlund;
    } else {
      lujets.nlund = st.nsav;
      for (int i = ip; i <= st.in; ++i) {
        if (k(i, 1) > 99999) k(i, 1) -= 120000;
        for (int m = 1; m <= 5; ++m) p(i, m) = p(st.nsav - st.nsys + i - ip + 1, m);
      }
    }

    const bool balanced = balance && st.ntry == 1 && st.njet >= 3;
    if (balanced && balance_jets(ip) == Step::Retry) continue;

    mst(1) = mst(2) = 0;
    int kfsum = 0;
    for (int i = ip; i <= st.in; ++i) {
      if (!is_jet(i)) continue;
      const int kf = k(i, 2);
      if (std::abs(kf) != 500) {
        kfsum += kf * (510 - std::abs(kf)) >= 0 ? 1 : -1;
        for (int f : {std::abs(kf) % 10, (std::abs(kf) / 10) % 10})
          if (f >= 1 && f <= 3) st.nfl[f] += isign(kf);
      }
      if (i < lujets.nlund && is_flavour_line(i + 1)) {
        const int f = std::abs(k(i + 1, 2)) % 10;
        if (f != 0) {
          kfsum += 1;
          if (f <= 3) st.nfl[f] += isign(k(i + 1, 2));
        }
      }
      luonej(i);
      k(i, 1) += 100000;
    }
    if (kfsum != 0) {
      mst(24) += 1;
      mst(25) = 2;
      if (mst(23) >= 1) return;
    }
    if (dm != 0 && lujets.nlund - st.nsav <= 1) continue;
    if (balanced) undo_balance(ip);

    if (d != 0 && repair_flavour() == Step::Retry) continue;
    if (dm >= 1 && dm <= 3) shift_momenta(dm);
    if (dm == 4) balance_per_jet(ip);
    if (dm != 0 && !scale_energy()) continue;
    break;
  }

  for (int i = ip; i <= st.in; ++i)
    if (k(i, 1) > 99999) k(i, 1) -= 100000;
  if (st.ps1[4] > 0) {
    const float e = st.ps1[4];
    boost_range(ip, st.in, st.ps1[1] / e, st.ps1[2] / e, st.ps1[3] / e);
    boost_range(st.nsav + 1, 0, st.ps1[1] / e, st.ps1[2] / e, st.ps1[3] / e);
  }
  mst(1) = mst(2) = 0;
  for (int h = st.nsav + 1; h <= lujets.nlund; ++h) {
    for (int j = 1; j <= 2; ++j) k(h - st.nsys, j) = k(h, j);
    for (int m = 1; m <= 5; ++m) p(h - st.nsys, m) = p(h, m);
  }
  lujets.nlund -= st.nsys;
}

} // namespace voran
