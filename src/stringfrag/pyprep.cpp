// Colour-singlet preparation: partons joined by explicit colour-flow words are traced along
// their colour lines into ordinary systems; systems too light to form a string collapse into
// two hadrons, or into one hadron that exchanges momentum with another entry; finally every
// system is checked for its flavour content and its mass.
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
// Redraws of collapse flavours before the collapse is given up.
constexpr int kMaxFlavourDraws = 1000;

// Signed colour class: quarks and antidiquarks +1, antiquarks and diquarks -1, gluons 2.
int colour_of(int kf) {
  const int kc = pycomp(kf);
  return kc == 0 ? 0 : pydat2.kchg(kc, 2) * sgn(kf);
}

} // namespace

void pyprep(int ip) {
  auto& mstu = pydat1.mstu;
  auto& mstj = pydat1.mstj;
  const auto& parj = pydat1.parj;
  const auto& paru = pydat1.paru;
  auto& n = pyjets.n;
  auto& k = pyjets.k;
  auto& p = pyjets.p;
  auto& v = pyjets.v;
  const int top = std::min(mstu(4), Pyjets::mxrows);
  const int m = mstu(5);
  const int m2 = m * m;
  const int ifirst = std::max(1, ip);
  auto tdig = [&](int w) { return w % m; };
  auto fdig = [&](int w) { return (w / m) % m; };

  // Colour rearrangement: trace status-3 partons into systems of status 2, ..., 2, 1.
  int i1 = n;
  for (int pass = 1; pass <= 2; ++pass) {
    for (int i = ifirst; i <= n; ++i) {
      if (k(i, 1) != 3) continue;
      const int kq = colour_of(k(i, 2));
      if (kq == 0 || (pass == 1 && kq == 2)) continue;
      int ia = i, kcs = kq < 0 ? 5 : 4, nstp = 0, mrev = 0;
      for (;;) {
        if (++nstp > 4 * n) {
          pyerrm(14, "(PYPREP:) caught in infinite loop");
          return;
        }
        if (k(ia, 1) == 3) {
          if (i1 >= top - mstu(32) - 5) {
            pyerrm(11, "(PYPREP:) no more memory left in PYJETS");
            return;
          }
          ++i1;
          const bool last = nstp >= 2 && std::abs(k(ia, 2)) != 21;
          k(i1, 1) = last ? 1 : 2;
          k(i1, 2) = k(ia, 2);
          k(i1, 3) = ia;
          k(i1, 4) = k(i1, 5) = 0;
          for (int j = 1; j <= 5; ++j) {
            p(i1, j) = p(ia, j);
            v(i1, j) = v(ia, j);
          }
          k(ia, 1) += 10;
          if (last) break;
        }
        const int ib = ia;
        const int w = k(ib, kcs);
        if ((w / m2) % 2 == 0 && tdig(w) != 0) {
          ia = tdig(w);
          k(ib, kcs) += m2;
          mrev = 0;
        } else {
          if (w >= 2 * m2 || fdig(w) == 0) kcs = 9 - kcs;
          ia = fdig(k(ib, kcs));
          k(ib, kcs) += 2 * m2;
          mrev = 1;
        }
        if (ia <= 0 || ia > n) {
          pyerrm(12, "(PYPREP:) colour rearrangement failed");
          return;
        }
        if (fdig(k(ia, 4)) == ib || fdig(k(ia, 5)) == ib) {
          if (mrev == 1) kcs = 9 - kcs;
          if (fdig(k(ia, kcs)) != ib) kcs = 9 - kcs;
          k(ia, kcs) += 2 * m2;
        } else {
          if (mrev == 0) kcs = 9 - kcs;
          if (tdig(k(ia, kcs)) != ib) kcs = 9 - kcs;
          k(ia, kcs) += m2;
        }
        if (ia == i) {
          k(i1, 1) = 1;
          break;
        }
      }
    }
  }
  n = i1;
  if (mstj(14) < 0) return;

  // Collapse of systems too light to form a string.
  if (mstj(14) > 0) {
    const int ns = n;
    for (;;) {
      if (n >= top - mstu(32) - 5) break;
      int nsin = n - ns;
      double pdm = 1 + parj(32);
      double dps[6] = {0, 0, 0, 0, 0, 0}, dpc[6] = {0, 0, 0, 0, 0, 0};
      int iopen = 0, ic1 = 0, ic2 = 0;
      for (int i = ifirst; i <= ns; ++i) {
        const int st = k(i, 1);
        if (st != 1 && st != 2) continue;
        const int kc = pycomp(k(i, 2));
        const bool coloured = kc != 0 && pydat2.kchg(kc, 2) != 0;
        if (st == 2 && iopen == 0) {
          iopen = i;
          ++nsin;
          for (int j = 1; j <= 4; ++j) dps[j] = p(i, j);
          mstj(93) = 1;
          dps[5] = pymass(k(i, 2));
        } else if (st == 2) {
          for (int j = 1; j <= 4; ++j) dps[j] += p(i, j);
        } else if (iopen != 0 && coloured) {
          for (int j = 1; j <= 4; ++j) dps[j] += p(i, j);
          mstj(93) = 1;
          dps[5] += pymass(k(i, 2));
          const double pd =
              std::sqrt(std::max(0.0, sq(dps[4]) - sq(dps[1]) - sq(dps[2]) - sq(dps[3]))) - dps[5];
          if (pd < pdm) {
            pdm = pd;
            for (int j = 1; j <= 5; ++j) dpc[j] = dps[j];
            ic1 = iopen;
            ic2 = i;
          }
          iopen = 0;
        } else {
          ++nsin;
        }
      }
      if (pdm >= parj(32)) break;
      const int nsav = n;
      const double pecm =
          std::sqrt(std::max(0.0, sq(dpc[4]) - sq(dpc[1]) - sq(dpc[2]) - sq(dpc[3])));
      k(n + 1, 1) = 11;
      k(n + 1, 2) = 91;
      k(n + 1, 3) = ic1;
      k(n + 1, 4) = n + 2;
      k(n + 1, 5) = n + 3;
      for (int j = 1; j <= 4; ++j) p(n + 1, j) = dpc[j];
      p(n + 1, 5) = pecm;
      for (int r = n + 2; r <= n + 3; ++r) {
        k(r, 1) = 1;
        k(r, 4) = k(r, 5) = 0;
      }
      k(n + 2, 3) = mstu(16) != 2 ? n + 1 : ic1;
      k(n + 3, 3) = mstu(16) != 2 ? n + 1 : ic2;
      const bool gluon1 = std::abs(k(ic1, 2)) == 21;
      // Two hadron codes for the cluster.
      bool drawn = false;
      if (!gluon1) {
        if (pycomp(k(ic1, 2)) == 0 || pycomp(k(ic2, 2)) == 0 ||
            colour_of(k(ic1, 2)) + colour_of(k(ic2, 2)) != 0)
          break;
        const int k1 = std::abs(k(ic2, 2)) > 10 ? k(ic2, 2) : k(ic1, 2);
        for (int t = 0; t < kMaxFlavourDraws && !drawn; ++t) {
          mstu(125) = 0;
          int kfln = 0, kfldmp = 0;
          pydcyk(k1, 0, kfln, k(n + 2, 2));
          pydcyk(k(ic1, 2) + k(ic2, 2) - k1, -kfln, kfldmp, k(n + 3, 2));
          drawn = k(n + 2, 2) != 0 && k(n + 3, 2) != 0;
        }
      } else {
        if (std::abs(k(ic2, 2)) != 21) break;
        mstu(125) = 0;
        for (int t = 0; t < kMaxFlavourDraws && !drawn; ++t) {
          const int kfl1 = 1 + static_cast<int>((2 + parj(2)) * pyr(0));
          int kfln = 0, kflm = 0, kfldmp = 0, kdump = 0;
          pydcyk(kfl1, 0, kfln, kdump);
          pydcyk(kfln, 0, kflm, k(n + 2, 2));
          pydcyk(-kfln, -kflm, kfldmp, k(n + 3, 2));
          drawn = k(n + 2, 2) != 0 && k(n + 3, 2) != 0;
        }
      }
      if (!drawn) {
        pyerrm(2, "(PYPREP:) unphysical flavour combination");
        break;
      }
      p(n + 2, 5) = pymass(k(n + 2, 2));
      p(n + 3, 5) = pymass(k(n + 3, 2));
      bool one_hadron = false;
      if (p(n + 2, 5) + p(n + 3, 5) + parj(64) >= pecm) {
        if (nsin == 1) break;
        one_hadron = true;
      }
      if (!one_hadron) {
        if (pecm >= 0.02 * dpc[4]) {
          const double ma = p(n + 2, 5), mb = p(n + 3, 5);
          const double pa =
              std::sqrt(std::max(0.0, (sq(pecm) - sq(ma + mb)) * (sq(pecm) - sq(ma - mb)))) /
              (2 * pecm);
          const double cth = 2 * pyr(0) - 1, phi = paru(2) * pyr(0);
          const double sth = std::sqrt(std::max(0.0, 1 - cth * cth));
          const double dir[4] = {0, sth * std::cos(phi), sth * std::sin(phi), cth};
          for (int j = 1; j <= 3; ++j) {
            p(n + 2, j) = pa * dir[j];
            p(n + 3, j) = -pa * dir[j];
          }
          p(n + 2, 4) = std::sqrt(pa * pa + ma * ma);
          p(n + 3, 4) = std::sqrt(pa * pa + mb * mb);
          mstu(33) = 1;
          pyrobo(n + 2, n + 3, 0, 0, dpc[1] / dpc[4], dpc[2] / dpc[4], dpc[3] / dpc[4]);
        } else {
          int npart = 0;
          for (int i = ic1; i <= ic2; ++i)
            if (k(i, 1) == 1 || k(i, 1) == 2) ++npart;
          const double ha = p(ic1, 4) * p(ic2, 4) - p(ic1, 1) * p(ic2, 1) - p(ic1, 2) * p(ic2, 2) -
                            p(ic1, 3) * p(ic2, 3);
          const double m1 = p(ic1, 5), m2e = p(ic2, 5), m3 = p(n + 2, 5), m4 = p(n + 3, 5);
          const double hden = ha * ha - sq(m1 * m2e);
          const double hc = m1 * m1 + 2 * ha + m2e * m2e;
          if (npart >= 3 || ha <= 1.25 * m1 * m2e || hden <= 0 || hc <= 0) {
            one_hadron = true;
          } else {
            const double hd1 = (m3 * m3 - m1 * m1) / 2, hd2 = (m4 * m4 - m2e * m2e) / 2;
            const double hr =
                std::sqrt(std::max(0.0, (sq(ha - hd1 - hd2) - sq(m3 * m4)) / hden)) - 1;
            const double hk1 = ((m2e * m2e + ha) * hr + hd1 - hd2) / hc;
            const double hk2 = ((m1 * m1 + ha) * hr + hd2 - hd1) / hc;
            for (int j = 1; j <= 4; ++j) {
              p(n + 2, j) = (1 + hk1) * p(ic1, j) - hk2 * p(ic2, j);
              p(n + 3, j) = (1 + hk2) * p(ic2, j) - hk1 * p(ic1, j);
            }
          }
        }
      }
      if (!one_hadron) {
        for (int j = 1; j <= 4; ++j) {
          v(n + 1, j) = v(n + 2, j) = v(ic1, j);
          v(n + 3, j) = v(ic2, j);
        }
        v(n + 1, 5) = v(n + 2, 5) = v(n + 3, 5) = 0;
        n += 3;
      } else {
        // One hadron; another entry takes the recoil.
        k(n + 1, 5) = n + 2;
        if (std::abs(k(ic1, 2)) > 100 && std::abs(k(ic2, 2)) > 100) break;
        bool got = false;
        for (int t = 0; t < kMaxFlavourDraws && !got; ++t) {
          int kfldmp = 0;
          if (gluon1) {
            const int kfln = 1 + static_cast<int>((2 + parj(2)) * pyr(0));
            pykfdi(kfln, -kfln, kfldmp, k(n + 2, 2));
          } else {
            pykfdi(k(ic1, 2), k(ic2, 2), kfldmp, k(n + 2, 2));
          }
          got = k(n + 2, 2) != 0;
        }
        if (!got) {
          pyerrm(2, "(PYPREP:) unphysical flavour combination");
          break;
        }
        const double mh = pymass(k(n + 2, 2));
        p(n + 2, 5) = mh;
        int ir = 0;
        double ha = 0, hsm = 0;
        for (int mcomb = 1; mcomb <= 3 && ir == 0; ++mcomb) {
          for (int i = ifirst; i <= n; ++i) {
            if (k(i, 1) <= 0 || k(i, 1) > 10) continue;
            if (i >= ic1 && i <= ic2 && (k(i, 1) == 1 || k(i, 1) == 2)) continue;
            const int kc = pycomp(k(i, 2));
            const int kfa = std::abs(k(i, 2));
            if (mcomb == 1 && (kc == 0 || (i <= ns && pydat2.kchg(kc, 2) == 0))) continue;
            if (mcomb == 2 && kfa > 10 && kfa <= 100) continue;
            const double hcr =
                dpc[4] * p(i, 4) - dpc[1] * p(i, 1) - dpc[2] * p(i, 2) - dpc[3] * p(i, 3);
            const double hsr = 2 * hcr + pecm * pecm - mh * mh - 2 * mh * p(i, 5);
            if (hsr > hsm) {
              ir = i;
              ha = hcr;
              hsm = hsr;
            }
          }
        }
        if (ir == 0) {
          pyerrm(3, "(PYPREP:) no match for collapsing cluster");
          return;
        }
        const double mr = p(ir, 5);
        const double hb = pecm * pecm + ha, hc = mh * mh + ha, hd = mr * mr + ha;
        const double hden = ha * ha - sq(pecm * mr);
        if (hden <= 0 || hb + hd <= 0 || hb <= 0) {
          pyerrm(3, "(PYPREP:) no match for collapsing cluster");
          return;
        }
        const double hk2 =
            (hb * std::sqrt(std::max(0.0, (sq(hb + hc) - 4 * (hb + hd) * mh * mh) / hden)) -
             (hb + hc)) /
            (2 * (hb + hd));
        const double hk1 = ((mh * mh - pecm * pecm) / 2 + hd * hk2) / hb;
        for (int j = 1; j <= 4; ++j) {
          p(n + 2, j) = (1 + hk1) * dpc[j] - hk2 * p(ir, j);
          p(ir, j) = (1 + hk2) * p(ir, j) - hk1 * dpc[j];
        }
        for (int j = 1; j <= 4; ++j) v(n + 1, j) = v(n + 2, j) = v(ic1, j);
        v(n + 1, 5) = v(n + 2, 5) = 0;
        n += 2;
      }
      // Mark the collapsed system.
      for (int i = ic1; i <= ic2; ++i) {
        if (k(i, 1) != 1 && k(i, 1) != 2) continue;
        if (colour_of(k(i, 2)) == 0) continue;
        k(i, 1) += 10;
        if (mstu(16) != 2) {
          k(i, 4) = k(i, 5) = nsav + 1;
        } else {
          k(i, 4) = nsav + 2;
          k(i, 5) = n;
        }
      }
      if (n >= top - mstu(32) - 5) break;
    }
  }

  // Checks of flavour content and mass of every system.
  int np = 0, kfn = 0, kqs = 0;
  double dps[6] = {0, 0, 0, 0, 0, 0};
  for (int i = ifirst; i <= n; ++i) {
    if (k(i, 1) <= 0 || k(i, 1) > 10) continue;
    const int kq = colour_of(k(i, 2));
    if (kq == 0) continue;
    ++np;
    if (kq != 2) {
      ++kfn;
      kqs += kq;
      mstj(93) = 1;
      dps[5] += pymass(k(i, 2));
    }
    for (int j = 1; j <= 4; ++j) dps[j] += p(i, j);
    if (k(i, 1) == 1) {
      if (np != 1) {
        if (kfn == 1 || kfn >= 3 || kqs != 0) pyerrm(2, "(PYPREP:) unphysical flavour combination");
        if (sq(dps[4]) - sq(dps[1]) - sq(dps[2]) - sq(dps[3]) < sq(0.9 * parj(32) + dps[5]))
          pyerrm(3, "(PYPREP:) too small mass in jet system");
      }
      np = kfn = kqs = 0;
      for (double& d : dps) d = 0;
    }
  }
}

} // namespace voran
