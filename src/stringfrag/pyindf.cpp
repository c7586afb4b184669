// Independent fragmentation: every parton of a system fragments on its own along its
// direction in the rest frame of the system, through an iterative chain of hadrons; the
// selected scheme then restores the flavour, momentum and energy of the system.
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

// Re-runs of an empty jet and redraws of a replacement hadron before they give up.
constexpr int kMaxRepeats = 1000;

int required(const int nfl[4]) {
  const int s = nfl[1] + nfl[2] + nfl[3];
  return (std::abs(nfl[1]) + std::abs(nfl[2]) + std::abs(nfl[3]) - std::abs(s)) / 2 +
         std::abs(s) / 3;
}

// Light flavour content of a hadron added to NFL with weight SIGN (+1: give back, -1: take).
void light_content(int kf, int sign, int nfl[4]) {
  const int kfa = std::abs(kf);
  const int s = sgn(kf);
  const int kfla = (kfa / 1000) % 10, kflb = (kfa / 100) % 10, kflc = (kfa / 10) % 10;
  if (kfla == 0) {
    const int par = kflb % 2 == 0 ? 1 : -1;
    if (kflb >= 1 && kflb <= 3) nfl[kflb] += sign * s * par;
    if (kflc >= 1 && kflc <= 3) nfl[kflc] -= sign * s * par;
  } else {
    for (int q : {kfla, kflb, kflc})
      if (q >= 1 && q <= 3) nfl[q] += sign * s;
  }
}

} // namespace

void pyindf(int ip) {
  auto& mstu = pydat1.mstu;
  auto& mstj = pydat1.mstj;
  const auto& parj = pydat1.parj;
  auto& paru = pydat1.paru;
  auto& n = pyjets.n;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  auto& v = pyjets.v;
  const int top = std::min(mstu(4), Pyjets::mxrows);

  if (mstj(12) > 3)
    pyerrm(9, "(PYINDF:) MSTJ(12)>3 options are not treated as expected in independent "
              "fragmentation");
  int nsav = n;
  const int mstu90 = mstu(90);
  int njet = 0, kqsum = 0;
  double dps[5] = {0, 0, 0, 0, 0};

  // Collect the system and copy its partons above the record.
  for (int i = ip;; ++i) {
    if (i > std::min(n, mstu(4) - mstu(32)) || i < 1) {
      pyerrm(12, "(PYINDF:) failed to reconstruct jet system");
      return;
    }
    const int kc = pycomp(k(i, 2));
    const int kq = kc == 0 ? 0 : pydat2.kchg(kc, 2) * sgn(k(i, 2));
    if ((k(i, 1) == 1 || k(i, 1) == 2) && kc != 0 && kq != 0) {
      if (nsav + njet + 1 > top) {
        pyerrm(11, "(PYINDF:) no more memory left in PYJETS");
        return;
      }
      ++njet;
      if (kq != 2) kqsum += kq;
      for (int j = 1; j <= 5; ++j) {
        k(nsav + njet, j) = k(i, j);
        p(nsav + njet, j) = p(i, j);
      }
      for (int j = 1; j <= 4; ++j) dps[j] += p(i, j);
      k(nsav + njet, 3) = i;
    }
    const bool more =
        k(i, 1) == 2 || (mstj(3) <= 5 && i < n && i + 1 <= Pyjets::mxrows && k(i + 1, 1) == 2);
    if (!more) break;
  }
  // A range without any parton has no system to fragment (and no rest frame).
  if (njet == 0) {
    pyerrm(12, "(PYINDF:) failed to reconstruct jet system");
    return;
  }
  if (njet != 1 && kqsum != 0) {
    pyerrm(12, "(PYINDF:) unphysical flavour combination");
    if (mstu(21) >= 1) return;
  }
  if (njet != 1) {
    mstu(33) = 1;
    pyrobo(nsav + 1, nsav + njet, 0, 0, -dps[1] / dps[4], -dps[2] / dps[4], -dps[3] / dps[4]);
  }
  double pecm = 0;
  int nfi[4] = {0, 0, 0, 0};
  for (int i = nsav + 1; i <= nsav + njet; ++i) {
    pecm += p(i, 4);
    const int kfa = std::abs(k(i, 2));
    if (kfa <= 3) nfi[kfa] += sgn(k(i, 2));
    if (kfa > 1000) {
      const int a = (kfa / 1000) % 10, b = (kfa / 100) % 10;
      if (a >= 1 && a <= 3) nfi[a] += sgn(k(i, 2));
      if (b >= 1 && b <= 3) nfi[b] += sgn(k(i, 2));
    }
  }

  int ntry = 0;
  int nfl[4] = {0, 0, 0, 0};
attempt:
  ++ntry;
  if (ntry > 200) {
    pyerrm(14, "(PYINDF:) caught in infinite loop");
    if (mstu(21) >= 1 || ntry > 100000) return;
  }
  n = nsav + njet;
  mstu(90) = mstu90;
  for (int j = 1; j <= 3; ++j) nfl[j] = nfi[j];

  // Each jet on its own.
  for (int ip1 = nsav + 1; ip1 <= nsav + njet; ++ip1) {
    mstj(91) = 0;
    const int nsav1 = n;
    const int mstu91 = mstu(90);
    int kflh = std::abs(k(ip1, 2));
    if (kflh > 10) kflh = (kflh / 1000) % 10;
    if (kflh == 21) kflh = 0;
    int kflo[3] = {0, 0, 0};
    double pxo[3] = {0, 0, 0}, pyo[3] = {0, 0, 0}, wo[3] = {0, 0, 0};
    double wf = p(ip1, 4) +
                std::sqrt(p(ip1, 1) * p(ip1, 1) + p(ip1, 2) * p(ip1, 2) + p(ip1, 3) * p(ip1, 3));
    for (int rerun = 0;; ++rerun) {
      if (rerun > kMaxRepeats) {
        pyerrm(14, "(PYINDF:) caught in infinite loop");
        return;
      }
      int nstr = 1;
      auto random_flavour = [&] {
        const int f = 1 + static_cast<int>((2 + parj(2)) * pyr(0));
        const int s = static_cast<int>(pyr(0) + 0.5) % 2 == 0 ? 1 : -1;
        return s * f;
      };
      if (std::abs(k(ip1, 2)) != 21) {
        kflo[1] = k(ip1, 2);
        pyptdi(0, pxo[1], pyo[1]);
        wo[1] = wf;
      } else if (mstj(2) <= 2) {
        if (mstj(2) == 2) mstj(91) = 1;
        kflo[1] = random_flavour();
        pyptdi(0, pxo[1], pyo[1]);
        wo[1] = wf;
      } else {
        nstr = 2;
        if (mstj(2) == 4) mstj(91) = 1;
        kflo[1] = random_flavour();
        kflo[2] = -kflo[1];
        pyptdi(0, pxo[1], pyo[1]);
        pxo[2] = -pxo[1];
        pyo[2] = -pyo[1];
        wo[1] = wf * std::cbrt(pyr(0));
        wo[2] = wf - wo[1];
      }
      for (int istr = 1; istr <= nstr; ++istr) {
        // One string: a chain of hadrons, restarted as a whole when a step fails.
        int i = 0;
        for (int restart = 0;; ++restart) {
          if (restart > 100000) {
            pyerrm(14, "(PYINDF:) caught in infinite loop");
            return;
          }
          i = n;
          mstu(90) = mstu91;
          int irank = 0;
          int kfl1 = kflo[istr];
          double px1 = pxo[istr], py1 = pyo[istr], w = wo[istr];
          bool again = false;
          for (;;) {
            ++i;
            if (i >= mstu(4) - mstu(32) - njet - 5 || i + njet + 5 > Pyjets::mxrows) {
              pyerrm(11, "(PYINDF:) no more memory left in PYJETS");
              return;
            }
            ++irank;
            k(i, 1) = 1;
            k(i, 3) = ip1;
            k(i, 4) = k(i, 5) = 0;
            int kfl2 = 0;
            for (;;) {
              pykfdi(kfl1, 0, kfl2, k(i, 2));
              if (k(i, 2) == 0) break;
              if (irank == 1 && std::abs(kfl1) <= 10 && std::abs(kfl2) > 10 && pyr(0) > parj(19))
                continue;
              break;
            }
            if (k(i, 2) == 0) {
              again = true;
              break;
            }
            p(i, 5) = pymass(k(i, 2));
            double px2 = 0, py2 = 0;
            pyptdi(kfl1, px2, py2);
            p(i, 1) = px1 + px2;
            p(i, 2) = py1 + py2;
            const double pr = p(i, 5) * p(i, 5) + p(i, 1) * p(i, 1) + p(i, 2) * p(i, 2);
            double z = 0;
            pyzdis(kfl1, kfl2, pr, z);
            int mzsav = 0;
            if (std::abs(kfl1) >= 4 && std::abs(kfl1) <= 8 && mstu(90) < 8) {
              mzsav = 1;
              ++mstu(90);
              mstu(90 + mstu(90)) = i;
              paru(90 + mstu(90)) = z;
            }
            const double zw = std::max(1e-4, z * w);
            p(i, 3) = 0.5 * (z * w - pr / zw);
            p(i, 4) = 0.5 * (z * w + pr / zw);
            if (mstj(3) >= 1 && irank == 1 && kflh >= 4 && p(i, 3) <= 0.001) {
              if (w >= p(i, 5) + 0.5 * parj(32)) {
                again = true;
                break;
              }
              p(i, 3) = 1e-4;
              p(i, 4) = std::sqrt(pr);
              z = p(i, 4) / w;
            }
            kfl1 = -kfl2;
            px1 = -px2;
            py1 = -py2;
            w = (1 - z) * w;
            for (int j = 1; j <= 5; ++j) v(i, j) = 0;
            if (mstj(3) >= 0 && p(i, 3) < 0) {
              --i;
              if (mzsav == 1) --mstu(90);
            }
            if (w <= parj(31)) break;
          }
          if (again) continue;
          n = i;
          break;
        }
      }
      if (mstj(3) % 5 == 4 && n == nsav1) {
        wf += 0.1 * parj(32);
        continue;
      }
      break;
    }
    const double the = pyangl(p(ip1, 3), std::sqrt(p(ip1, 1) * p(ip1, 1) + p(ip1, 2) * p(ip1, 2)));
    const double phi = pyangl(p(ip1, 1), p(ip1, 2));
    mstu(33) = 1;
    if (n > nsav1) pyrobo(nsav1 + 1, n, the, phi, 0, 0, 0);
    const int s = k(ip1, 3);
    k(s, 4) = nsav1 + 1;
    k(s, 5) = n;
  }

  // Flavour, momentum and energy of the system.
  if (njet != 1 && mstj(3) >= 1) {
    const int scheme = mstj(3) % 5;
    if (scheme != 0 && n - nsav - njet < 2) goto attempt;
    for (int i = nsav + njet + 1; i <= n; ++i) light_content(k(i, 2), -1, nfl);
    int nreq = required(nfl);
    if (nreq != 0) {
      int nrem = 0;
      for (;;) {
        int irem = 0;
        double p2min = pecm * pecm;
        for (int i = nsav + njet + 1; i <= n; ++i) {
          const double p2 = p(i, 1) * p(i, 1) + p(i, 2) * p(i, 2) + p(i, 3) * p(i, 3);
          if (k(i, 1) == 1 && p2 < p2min) {
            irem = i;
            p2min = p2;
          }
        }
        if (irem == 0) {
          for (int i = nsav + njet + 1; i <= n; ++i)
            if (k(i, 1) == 7 || k(i, 1) == 8) k(i, 1) = 1;
          goto attempt;
        }
        k(irem, 1) = 7;
        const int kfa = std::abs(k(irem, 2));
        if ((kfa / 1000) % 10 >= 4 || (kfa / 100) % 10 >= 4) {
          k(irem, 1) = 8;
          continue;
        }
        light_content(k(irem, 2), +1, nfl);
        ++nrem;
        nreq = required(nfl);
        if (nreq <= nrem) break;
      }
      for (int i = nsav + njet + 1; i <= n; ++i)
        if (k(i, 1) == 8) k(i, 1) = 1;
      while (nrem > 0) {
        int kflf[4] = {0, 0, 0, 0};
        int nfet = 0, kf = 0;
        int redraw = 0;
        for (;; ++redraw) {
          if (redraw > kMaxRepeats) {
            for (int i = nsav + njet + 1; i <= n; ++i)
              if (k(i, 1) == 7) k(i, 1) = 1;
            goto attempt;
          }
          const int s = nfl[1] + nfl[2] + nfl[3];
          nfet = 2;
          if (s != 0) nfet = 3;
          if (nreq < nrem) nfet = 1;
          if (nfl[1] == 0 && nfl[2] == 0 && nfl[3] == 0) nfet = 0;
          int ifet[4] = {0, 0, 0, 0};
          const int tot = std::abs(nfl[1]) + std::abs(nfl[2]) + std::abs(nfl[3]);
          for (int j = 1; j <= nfet; ++j) {
            ifet[j] = 1 + static_cast<int>(tot * pyr(0));
            kflf[j] = sgn(nfl[1]);
            if (ifet[j] > std::abs(nfl[1])) kflf[j] = 2 * sgn(nfl[2]);
            if (ifet[j] > std::abs(nfl[1]) + std::abs(nfl[2])) kflf[j] = 3 * sgn(nfl[3]);
          }
          if (nfet == 2 && (ifet[1] == ifet[2] || kflf[1] * kflf[2] > 0)) continue;
          if (nfet == 3 && (ifet[1] == ifet[2] || ifet[1] == ifet[3] || ifet[2] == ifet[3] ||
                            kflf[1] * kflf[2] < 0 || kflf[1] * kflf[3] < 0 || kflf[1] * s < 0))
            continue;
          if (nfet == 0) {
            kflf[1] = 1 + static_cast<int>((2 + parj(2)) * pyr(0));
            kflf[2] = -kflf[1];
          } else if (nfet == 1) {
            kflf[2] = (1 + static_cast<int>((2 + parj(2)) * pyr(0))) * -sgn(kflf[1]);
          }
          if (nfet <= 2) kflf[3] = 0;
          int kflfc = kflf[1];
          if (kflf[3] != 0) {
            const int a = std::abs(kflf[1]), c = std::abs(kflf[3]);
            kflfc = sgn(kflf[1]) * (1000 * std::max(a, c) + 100 * std::min(a, c) + 1);
            if (kflf[1] == kflf[3] || (1 + 3 * parj(4)) * pyr(0) > 1) kflfc += 2 * sgn(kflfc);
          }
          int kfldmp = 0;
          pykfdi(kflfc, kflf[2], kfldmp, kf);
          if (kf == 0) continue;
          break;
        }
        for (int j = 1; j <= std::max(2, nfet); ++j) nfl[std::abs(kflf[j])] -= sgn(kflf[j]);
        int npos = std::min(1 + static_cast<int>(pyr(0) * nrem), nrem);
        for (int i = nsav + njet + 1; i <= n; ++i) {
          if (k(i, 1) != 7) continue;
          if (--npos != 0) continue;
          k(i, 1) = 1;
          k(i, 2) = kf;
          p(i, 5) = pymass(kf);
          p(i, 4) = std::sqrt(p(i, 1) * p(i, 1) + p(i, 2) * p(i, 2) + p(i, 3) * p(i, 3) +
                              p(i, 5) * p(i, 5));
          break;
        }
        --nrem;
        nreq = required(nfl);
      }
    }

    auto reset_energy = [&](int i) {
      p(i, 4) =
          std::sqrt(p(i, 1) * p(i, 1) + p(i, 2) * p(i, 2) + p(i, 3) * p(i, 3) + p(i, 5) * p(i, 5));
    };
    if (scheme >= 1 && scheme <= 3) {
      double psi[5] = {0, 0, 0, 0, 0};
      for (int i = nsav + njet + 1; i <= n; ++i)
        for (int j = 1; j <= 3; ++j) psi[j] += p(i, j);
      psi[4] = psi[1] * psi[1] + psi[2] * psi[2] + psi[3] * psi[3];
      auto weight = [&](int i) {
        if (scheme == 1) return p(i, 4);
        if (scheme == 3) return 1.0;
        const double pl = psi[1] * p(i, 1) + psi[2] * p(i, 2) + psi[3] * p(i, 3);
        return std::sqrt(p(i, 5) * p(i, 5) + (psi[4] > 0 ? pl * pl / psi[4] : 0));
      };
      double pws = 0;
      for (int i = nsav + njet + 1; i <= n; ++i) pws += weight(i);
      if (pws > 0) {
        for (int i = nsav + njet + 1; i <= n; ++i) {
          const double pw = weight(i);
          for (int j = 1; j <= 3; ++j) p(i, j) -= psi[j] * pw / pws;
          reset_energy(i);
        }
      }
    } else if (scheme == 4) {
      if (n + njet > Pyjets::mxrows) {
        pyerrm(11, "(PYINDF:) no more memory left in PYJETS");
        return;
      }
      for (int ir2 = n + 1; ir2 <= n + njet; ++ir2) {
        k(ir2, 1) = 0;
        for (int j = 1; j <= 5; ++j) p(ir2, j) = 0;
      }
      auto pls_of = [&](int i, int ir1) {
        const double pp = p(ir1, 1) * p(ir1, 1) + p(ir1, 2) * p(ir1, 2) + p(ir1, 3) * p(ir1, 3);
        return (p(i, 1) * p(ir1, 1) + p(i, 2) * p(ir1, 2) + p(i, 3) * p(ir1, 3)) / pp;
      };
      for (int i = nsav + njet + 1; i <= n; ++i) {
        const int ir1 = k(i, 3), ir2 = n + ir1 - nsav;
        ++k(ir2, 1);
        const double pls = pls_of(i, ir1);
        for (int j = 1; j <= 3; ++j) p(ir2, j) += p(i, j) - pls * p(ir1, j);
        p(ir2, 4) += p(i, 4);
        p(ir2, 5) += pls;
      }
      double pss = 0;
      for (int ir2 = n + 1; ir2 <= n + njet; ++ir2)
        if (k(ir2, 1) != 0) pss += p(ir2, 4) / (pecm * (0.8 * p(ir2, 5) + 0.2));
      for (int i = nsav + njet + 1; i <= n; ++i) {
        const int ir1 = k(i, 3), ir2 = n + ir1 - nsav;
        const double pls = pls_of(i, ir1);
        for (int j = 1; j <= 3; ++j)
          p(i, j) += -p(ir2, j) / k(ir2, 1) + (1 / (p(ir2, 5) * pss) - 1) * pls * p(ir1, j);
        reset_energy(i);
      }
    }
    if (scheme != 0) {
      double pms = 0, pes = 0, pqs = 0;
      for (int i = nsav + njet + 1; i <= n; ++i) {
        pms += p(i, 5);
        pes += p(i, 4);
        pqs += p(i, 5) * p(i, 5) / p(i, 4);
      }
      if (pms >= pecm) goto attempt;
      for (int neco = 1; neco <= 10; ++neco) {
        const double pfac = (pecm - pqs) / (pes - pqs);
        pes = pqs = 0;
        for (int i = nsav + njet + 1; i <= n; ++i) {
          for (int j = 1; j <= 3; ++j) p(i, j) *= pfac;
          reset_energy(i);
          pes += p(i, 4);
          pqs += p(i, 5) * p(i, 5) / p(i, 4);
        }
        if (std::abs(pecm - pes) <= 2e-6 * pecm) break;
      }
    }
  }

  // Bookkeeping: the documentation entry, the hadrons moved down over the copies.
  for (int i = nsav + njet + 1; i <= n; ++i) k(i, 3) = mstu(16) != 2 ? nsav + 1 : k(k(i, 3), 3);
  for (int i = nsav + 1; i <= nsav + njet; ++i) {
    const int s = k(i, 3);
    k(s, 1) += 10;
    if (mstu(16) != 2) {
      k(s, 4) = k(s, 5) = nsav + 1;
    } else {
      k(s, 4) -= njet - 1;
      k(s, 5) -= njet - 1;
      if (k(s, 5) < k(s, 4)) k(s, 4) = k(s, 5) = 0;
    }
  }
  ++nsav;
  k(nsav, 1) = 11;
  k(nsav, 2) = 93;
  k(nsav, 3) = ip;
  k(nsav, 4) = nsav + 1;
  k(nsav, 5) = n - njet + 1;
  for (int j = 1; j <= 4; ++j) p(nsav, j) = dps[j];
  p(nsav, 5) = std::sqrt(
      std::max(0.0, dps[4] * dps[4] - dps[1] * dps[1] - dps[2] * dps[2] - dps[3] * dps[3]));
  for (int j = 1; j <= 4; ++j) v(nsav, j) = v(ip, j);
  v(nsav, 5) = 0;
  for (int i = nsav + njet; i <= n; ++i) {
    const int to = i - njet + 1;
    if (to == i) continue;
    for (int j = 1; j <= 5; ++j) {
      k(to, j) = k(i, j);
      p(to, j) = p(i, j);
      v(to, j) = v(i, j);
    }
  }
  n = n - njet + 1;
  for (int iz = mstu90 + 1; iz <= mstu(90); ++iz) mstu(90 + iz) -= njet - 1;
  if (njet != 1) pyrobo(nsav + 1, n, 0, 0, dps[1] / dps[4], dps[2] / dps[4], dps[3] / dps[4]);
  for (int i = nsav + 1; i <= n; ++i)
    for (int j = 1; j <= 4; ++j) v(i, j) = v(ip, j);
}

} // namespace voran
