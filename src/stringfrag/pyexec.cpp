// The fragmentation and decay driver: prepares the colour singlets of the record, fragments
// them by strings or independently, decays resonances and unstable particles (with an optional
// Bose-Einstein pass between short- and long-lived decays), and checks that four-momentum and
// charge are the same before and after.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pydat3.hpp"
#include "records/pyint4.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void pyexec() {
  auto& mstu = pydat1.mstu;
  auto& mstj = pydat1.mstj;
  auto& paru = pydat1.paru;
  const auto& parj = pydat1.parj;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  const int top = std::min(mstu(4), Pyjets::mxrows);

  mstu(24) = 0;
  if (mstu(12) >= 1) pylist(0);
  ++mstu(31);
  mstu(1) = 0;
  mstu(2) = 0;
  mstu(3) = 0;
  if (mstu(17) <= 0) mstu(90) = 0;
  int mcons = 1;

  // Initial sums of four-momentum and three times the charge.
  const int nsav = pyjets.n;
  double ps[2][6] = {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  auto sums = [&](double* s) {
    for (int j = 0; j < 6; ++j) s[j] = 0;
    for (int i = 1; i <= pyjets.n; ++i) {
      if (k(i, 1) <= 0 || k(i, 1) > 10) continue;
      for (int j = 1; j <= 4; ++j) s[j] += p(i, j);
      s[5] += pychge(k(i, 2));
    }
  };
  sums(ps[0]);
  paru(21) = ps[0][4];

  pyprep(0);

  for (int mbe = 1; mbe <= 2; ++mbe) {
    if (mbe == 2) {
      if (mstj(51) < 1) break;
      pyboei(nsav);
    }
    for (int ip = 1; ip <= pyjets.n; ++ip) {
      const int kc = k(ip, 1) >= 1 && k(ip, 1) <= 10 ? pycomp(k(ip, 2)) : 0;
      if (kc != 0) {
        const int colour = pydat2.kchg(kc, 2);
        if (pyint4.mwid(kc) != 0) {
          // A resonance: decayed, then the range around it prepared again.
          int ibeg = ip;
          if (colour != 0 && k(ip, 1) != 3) {
            if (k(ip, 1) != 2) {
              ibeg = ip + 1;
            } else {
              ibeg = ip;
              while (ibeg > 1 && k(ibeg - 1, 1) == 2) --ibeg;
            }
          }
          pyresd(ip);
          pyprep(ibeg);
        } else if (colour == 0) {
          if (mstj(21) >= 1 && pydat3.mdcy(kc, 1) >= 1 &&
              (mstj(51) <= 0 || mbe == 2 || pydat2.pmas(kc, 2) >= parj(91) ||
               std::abs(k(ip, 2)) == 311))
            pydecy(ip);
          if (mstj(92) > 0) {
            const int ip1 = mstj(92);
            double q[5] = {0, 0, 0, 0, 0};
            for (int j = 1; j <= 4; ++j) q[j] = p(ip1, j) + p(ip1 + 1, j);
            const double qmax =
                std::sqrt(std::max(0.0, q[4] * q[4] - q[1] * q[1] - q[2] * q[2] - q[3] * q[3]));
            pyshow(ip1, ip1 + 1, qmax);
            pyprep(ip1);
            mstj(92) = 0;
          } else if (mstj(92) < 0) {
            const int ip1 = -mstj(92);
            pyshow(ip1, -3, p(ip, 5));
            pyprep(ip1);
            mstj(92) = 0;
          }
        } else if (k(ip, 1) == 1 || k(ip, 1) == 2) {
          int mfrag = mstj(1);
          if (mfrag >= 1 && k(ip, 1) == 1) mfrag = 2;
          if (mstj(21) >= 2 && k(ip, 1) == 2 && ip < pyjets.n && k(ip + 1, 1) == 1 &&
              k(ip + 1, 3) == k(ip, 3) && k(ip, 3) > 0 && k(ip, 3) < ip) {
            const int kcm = pycomp(k(k(ip, 3), 2));
            if (kcm != 0 && pydat2.kchg(kcm, 2) == 0) mfrag = std::min(1, mfrag);
          }
          if (mfrag == 1) pystrf(ip);
          if (mfrag == 2) {
            pyindf(ip);
            if (k(ip, 1) == 1) mcons = 0;
            if (mstj(3) <= 0 || mstj(3) % 5 == 0) mcons = 0;
          }
        }
      }
      if (mstu(24) != 0 && mstu(21) >= 2) break;
      if (ip < pyjets.n && pyjets.n >= top - mstu(32) - 20) {
        pyerrm(11, "(PYEXEC:) no more memory left in PYJETS");
        break;
      }
    }
  }

  // Conservation checks.
  sums(ps[1]);
  const double pdev = (std::abs(ps[1][1] - ps[0][1]) + std::abs(ps[1][2] - ps[0][2]) +
                       std::abs(ps[1][3] - ps[0][3]) + std::abs(ps[1][4] - ps[0][4])) /
                      (1 + std::abs(ps[1][4]) + std::abs(ps[0][4]));
  if (mcons == 1 && pdev > paru(11)) pyerrm(15, "(PYEXEC:) four-momentum was not conserved");
  if (mcons == 1 && std::abs(ps[1][5] - ps[0][5]) > 0.1)
    pyerrm(15, "(PYEXEC:) charge was not conserved");
}

} // namespace voran
