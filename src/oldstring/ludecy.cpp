// Decay of one particle through the decay table: channel choice by branching ratio, products
// as particles or parton pairs (merged into a hadron when too light for a string), the
// statistical multiplicity model for partonic channels, the spectator share of heavy-flavour
// weak decays, n-body phase space with the three-pion, vector-meson and weak matrix elements.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"
#include "records/ludat2.hpp"
#include "records/ludta3.hpp"
#include "records/lujets.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

namespace {

// Working storage, kept between calls: the decaying system and the remaining subsystems of the
// phase-space chain, and the code of the previous product (read by the antiparton code 592).
struct LudecyState {
  float pv[11][6] = {};
  float rord[11] = {};
  int iflo[5] = {};
  int ifl1[7] = {};
  int kfp = 0;
  int nm = 0;
};
LudecyState ds;

// Bound on the unweighted phase-space and matrix-element rejections of one channel; reaching
// it counts as a failed try of the channel choice.
constexpr int kMaxRejections = 100000;

float two_body(float a, float b, float c) {
  const float v = (a * a - (b + c) * (b + c)) * (a * a - (b - c) * (b - c));
  return v > 0.0f ? std::sqrt(v) / (2.0f * a) : 0.0f;
}

float four_product(int i, int j) {
  const Lujets& e = lujets;
  return e.plund(i, 4) * e.plund(j, 4) - e.plund(i, 1) * e.plund(j, 1) -
         e.plund(i, 2) * e.plund(j, 2) - e.plund(i, 3) * e.plund(j, 3);
}

// Boost of lines i1..i2 by beta = p/E, gamma = E/m of the four-vector p (5 components).
void boost_lines(int i1, int i2, const float* p) {
  Lujets& e = lujets;
  const float bx = p[0] / p[3], by = p[1] / p[3], bz = p[2] / p[3];
  const float ga = p[3] / p[4];
  for (int i = i1; i <= i2; ++i) {
    const float b = bx * e.plund(i, 1) + by * e.plund(i, 2) + bz * e.plund(i, 3);
    const float f = ga * (ga * b / (1.0f + ga) + e.plund(i, 4));
    e.plund(i, 1) += f * bx;
    e.plund(i, 2) += f * by;
    e.plund(i, 3) += f * bz;
    e.plund(i, 4) = ga * (e.plund(i, 4) + b);
  }
}

int hadron_of(int f1, int f3) {
  int dum = 0, kf = 0;
  luifld(f1, 0, f3, dum, kf);
  return kf;
}

} // namespace

void ludecy(int ip) {
  Lujets& e = lujets;
  auto& mst = ludat1.mst;
  const auto& par = ludat1.par;
  const auto& dpar = ludta3.dpar;
  auto& pv = ds.pv;

  const int nsav = e.nlund;
  // Products and scratch lines need up to eleven lines behind the record.
  if (nsav + 11 > Lujets::mxlund) {
    mst(24) += 1;
    mst(25) = 1;
    return;
  }
  const int kf = e.k(ip, 2);
  const int kfa = std::abs(kf);
  const int kfs = kf >= 0 ? 1 : -1;
  int ifla = 0, iflb = 0, iflc = 0, ksp = -1;
  int kc = kfa;
  if (kfa > 100) {
    luiflv(kfa, ifla, iflb, iflc, ksp);
    kc = 76 + 5 * ifla + ksp;
  }
  if (kc < 1 || kc > 120 || ludta3.idb(kc) <= 0) return;
  const int idcold = ludta3.idb(kc) - 1;
  const float mpar = e.plund(ip, 5);

  int ntry = 0;
  // One more counted try; false when the routine must give up (error type 5).
  auto count_try = [&]() {
    ntry += 1;
    if (ntry > 1000) {
      mst(24) += 1;
      mst(25) = 5;
      if (mst(23) >= 1) return false;
    }
    return true;
  };

  for (;;) {
    // Channel choice.
    if (!count_try()) return;
    int idc = idcold;
    const float r = rlu(0);
    do { ++idc; } while (idc < 400 && r > ludta3.cbr(idc));
    int mmat = std::abs(ludta3.kdp(4 * idc - 3)) / 1000;

    // Products.
    int n = e.nlund;
    int i = n, np = 0, nq = 0;
    const int mbst = (mmat >= 5 && e.plund(ip, 4) > 20.0f * mpar) ? 1 : 0;
    for (int j = 1; j <= 4; ++j) pv[1][j] = mbst == 0 ? e.plund(ip, j) : 0.0f;
    if (mbst == 1) pv[1][4] = mpar;
    pv[1][5] = mpar;
    float ps = 0.0f, psq = 0.0f;
    ds.nm = 0;
    bool redraw = false;
    for (int jw = 4 * idc - 3; jw <= 4 * idc; ++jw) {
      const int w = ludta3.kdp(jw);
      const int kp = (std::abs(w) % 1000) * (w < 0 ? -1 : 1);
      if (kp == 0) continue;
      const int akp = std::abs(kp);
      int kfp;
      if (akp <= 100) {
        kfp = ludat2.ktyp(akp) % 10 == 0 ? kp : kfs * kp;
      } else if (akp <= 589) {
        kfp = kp == 500 ? 500 : kfs * kp;
      } else if (akp == 590) {
        if (ksp <= 1)
          kfp = kfs * (iflb - 500);
        else if (ksp == 3)
          kfp = kfs * (500 + 10 * iflc + iflb);
        else
          kfp = kfs * (500 + 10 * iflb + iflc);
      } else if (akp == 591) {
        const int q = -kfs * (static_cast<int>(rlu(0) * (2.0f + par(2))) + 1);
        int f = 0, kdump = 0;
        luifld(q, 0, 0, f, kdump);
        if (pv[1][5] < par(22) + 2.0f * ulmass(2, f)) {
          redraw = true;
          break;
        }
        kfp = rt::isign(500, f) + f % 100;
      } else {
        kfp = -ds.kfp;
      }
      ds.kfp = kfp;
      if (mmat >= 6 && mmat <= 8 && std::abs(kfp) >= 500) {
        nq += 1;
        ds.iflo[nq] = kfp % 500;
        psq += ulmass(3, ds.iflo[nq]);
      } else if (mmat >= 12 && np == 3) {
        nq -= 1;
        ps -= e.plund(i, 5);
        e.k(i, 1) = ip;
        e.k(i, 2) = hadron_of(kfp % 500, e.k(i, 2) % 500);
        e.plund(i, 5) = ulmass(1, e.k(i, 2));
        ps += e.plund(i, 5);
      } else {
        i += 1;
        np += 1;
        if (std::abs(kfp) >= 500) nq += 1;
        e.k(i, 1) = ip + 10000 * (nq % 2);
        e.k(i, 2) = kfp;
        e.plund(i, 5) = ulmass(1 + 2 * (std::abs(kfp) / 500), kfp);
        ps += e.plund(i, 5);
      }
    }
    if (redraw) continue;

    int nd = np;
    float pqt = 0.0f;
    float pmr = 0.0f;
    int step = (mmat >= 6 && mmat <= 8) ? 4 : 5;
    int rejections = 0;
    bool done = false;
    while (!redraw && !done) {
      switch (step) {
      case 4: { // multiplicity model
        const float psp = ps;
        float cnde = dpar(11) * std::log(std::max((pv[1][5] - ps - psq) / dpar(12), 1.1f));
        if (mmat == 8) cnde += dpar(13);
        for (;;) {
          if (!count_try()) return;
          const float r1 = std::max(rlu(0), 1e-35f);
          const float r2 = rlu(0);
          const float gauss = std::sqrt(-2.0f * cnde * std::log(r1)) * std::sin(par(72) * r2);
          nd = static_cast<int>(0.5f + 0.5f * np + 0.25f * nq + cnde + gauss);
          if (nd < np + nq / 2 || nd < 2 || nd > 10 || (mmat == 7 && nd == 2)) continue;
          for (int j = 1; j <= 4; ++j) ds.ifl1[j] = ds.iflo[j];
          for (int il = n + np + 1; il <= n + nd - nq / 2; ++il) {
            const int jt = 1 + static_cast<int>((nq - 1) * rlu(0));
            int ifl2 = 0;
            luifld(ds.ifl1[jt], 0, 0, ifl2, e.k(il, 2));
            ds.ifl1[jt] = -ifl2;
          }
          const int jt = 2 + 2 * (nq / 4) * static_cast<int>(rlu(0) + 0.5f);
          const auto& f = ds.ifl1;
          if (std::min(std::abs(f[1]), std::abs(f[jt])) > 10 ||
              (nq == 4 && std::min(std::abs(f[3]), std::abs(f[6 - jt])) > 10) ||
              std::max(std::abs(f[1]), std::abs(f[jt])) > 100 ||
              (nq == 4 && std::max(std::abs(f[3]), std::abs(f[6 - jt])) > 100))
            continue;
          e.k(n + nd - nq / 2 + 1, 2) = hadron_of(f[1], f[jt]);
          if (nq == 4) e.k(n + nd, 2) = hadron_of(f[3], f[6 - jt]);
          ps = psp;
          for (int il = n + np + 1; il <= n + nd; ++il) {
            e.k(il, 1) = ip;
            e.plund(il, 5) = ulmass(1, e.k(il, 2));
            ps += e.plund(il, 5);
          }
          if (ps + dpar(14) > pv[1][5]) continue;
          break;
        }
        step = 8;
        break;
      }
      case 5: // mass check
        if (mmat != 5 && mmat != 11 && np >= 2 && ps + dpar(14) > pv[1][5]) {
          redraw = true;
          break;
        }
        nd = np;
        step = (mmat == 5 || mmat == 11) ? 6 : 7;
        break;
      case 6: { // spectator share
        const int is = n + np;
        const float ms = e.plund(is, 5);
        ps -= ms;
        pqt = (ms + dpar(15)) / pv[1][5];
        for (int j = 1; j <= 5; ++j) {
          e.plund(is, j) = pqt * pv[1][j];
          pv[1][j] = (1.0f - pqt) * pv[1][j];
        }
        nd = np - 1;
        if (pv[1][5] < ps) { // no room for the other products: another channel
          redraw = true;
          break;
        }
        step = 7;
        break;
      }
      case 7:
        if (nd == 1) {
          for (int j = 1; j <= 4; ++j) e.plund(n + 1, j) = e.plund(ip, j);
          step = 14;
        } else {
          step = 8;
        }
        break;
      case 8: { // masses of the phase-space chain
        pv[nd][5] = e.plund(n + nd, 5);
        if (nd > 2) {
          float wtmax = 1.0f / dpar(nd - 2);
          float pmax = pv[1][5] - ps + e.plund(n + nd, 5), pmin = 0.0f;
          for (int il = nd - 1; il >= 1; --il) {
            pmax += e.plund(n + il, 5);
            pmin += e.plund(n + il + 1, 5);
            wtmax *= two_body(pmax, pmin, e.plund(n + il, 5));
          }
          for (;;) {
            if (++rejections > kMaxRejections) break;
            ds.rord[1] = 1.0f;
            for (int il1 = 2; il1 <= nd - 1; ++il1) {
              const float rsav = rlu(0);
              int il2 = il1;
              for (; il2 >= 3 && rsav > ds.rord[il2 - 1]; --il2) ds.rord[il2] = ds.rord[il2 - 1];
              ds.rord[il2] = rsav;
            }
            ds.rord[nd] = 0.0f;
            float wt = 1.0f;
            for (int il = nd - 1; il >= 1; --il) {
              pv[il][5] = pv[il + 1][5] + e.plund(n + il, 5) +
                          (ds.rord[il] - ds.rord[il + 1]) * (pv[1][5] - ps);
              wt *= two_body(pv[il][5], pv[il + 1][5], e.plund(n + il, 5));
            }
            if (wt >= rlu(0) * wtmax) break;
          }
          if (rejections > kMaxRejections) {
            redraw = true;
            break;
          }
        }
        step = 9;
        break;
      }
      case 9: { // momenta in each subsystem's rest frame, then boosted back
        for (int il = 1; il <= nd - 1; ++il) {
          const float m = e.plund(n + il, 5);
          const float pa = two_body(pv[il][5], pv[il + 1][5], m);
          const float ct = 2.0f * rlu(0) - 1.0f;
          const float phi = par(72) * rlu(0);
          const float st = std::sqrt(std::max(0.0f, 1.0f - ct * ct));
          const float u[3] = {st * std::cos(phi), st * std::sin(phi), ct};
          for (int j = 1; j <= 3; ++j) {
            e.plund(n + il, j) = pa * u[j - 1];
            pv[il + 1][j] = -pa * u[j - 1];
          }
          e.plund(n + il, 4) = std::sqrt(pa * pa + m * m);
          pv[il + 1][4] = std::sqrt(pa * pa + pv[il + 1][5] * pv[il + 1][5]);
        }
        for (int j = 1; j <= 4; ++j) e.plund(n + nd, j) = pv[nd][j];
        for (int il = nd - 1; il >= 1; --il) boost_lines(n + il, n + nd, &pv[il][1]);
        step = 10;
        break;
      }
      case 10: { // matrix elements
        int next = mmat == 5 || mmat == 11 ? 11 : (mmat >= 11 ? 12 : 14);
        if (mmat == 1) {
          const float m1 = e.plund(n + 1, 5), m2 = e.plund(n + 2, 5), m3 = e.plund(n + 3, 5);
          const float p12 = four_product(n + 1, n + 2), p13 = four_product(n + 1, n + 3),
                      p23 = four_product(n + 2, n + 3);
          const float wt = (m1 * m2 * m3) * (m1 * m2 * m3) - (m1 * p23) * (m1 * p23) -
                           (m2 * p13) * (m2 * p13) - (m3 * p12) * (m3 * p12) +
                           2.0f * p12 * p13 * p23;
          const float m6 = std::pow(mpar, 6.0f);
          if (rlu(0) > std::max(wt * dpar(9) / m6, 0.001f)) next = 8;
        } else if (mmat == 3) {
          if (ds.nm != 2) {
            const int im = e.k(ip, 1) % 10000;
            if (im != 0) {
              int cnt = 0;
              for (int il = std::max(ip - 2, im + 1); il <= std::min(ip + 2, e.nlund); ++il)
                cnt += e.k(il, 1) % 10000 == im;
              ds.nm = cnt;
              int a, b, c, kspm;
              luiflv(e.k(im, 2), a, b, c, kspm);
              if (!(ds.nm == 2 && kspm == 0)) ds.nm = 0;
            }
          }
          if (ds.nm == 2) {
            const int im = e.k(ip, 1) % 10000;
            const float ha = four_product(im, ip), hb = four_product(im, n + 1),
                        hc = four_product(ip, n + 1);
            const float mim = e.plund(im, 5), m1 = e.plund(n + 1, 5);
            const float wt = (hb * mpar * mpar - ha * hc) * (hb * mpar * mpar - ha * hc);
            if (wt < rlu(0) * (ha * ha - (mim * mpar) * (mim * mpar)) *
                         (hc * hc - (mpar * m1) * (mpar * m1)))
              next = 9;
            else
              ds.nm = 0;
          }
        } else if (mmat >= 11) {
          float p[4];
          for (int j = 0; j < 4; ++j) p[j] = mbst == 0 ? e.plund(ip, j + 1) : 0.0f;
          if (mbst == 1) p[3] = mpar;
          const float p1 = p[3] * e.plund(n + 1, 4) - p[0] * e.plund(n + 1, 1) -
                           p[1] * e.plund(n + 1, 2) - p[2] * e.plund(n + 1, 3);
          const float wt = p1 * four_product(n + 2, n + 3);
          const float m = pv[1][5];
          if (wt < rlu(0) * mpar * m * m * m / dpar(10)) next = 8;
        }
        if ((next == 8 || next == 9) && ++rejections > kMaxRejections) {
          redraw = true;
          break;
        }
        step = next;
        break;
      }
      case 11: { // spectator with the quark next to it: string or one hadron
        for (int j = 1; j <= 5; ++j) pv[1][j] /= (1.0f - pqt);
        nd += 1;
        const int a = mmat == 5 ? n + 2 : n + 3, b = a + 1;
        const float ma = e.plund(a, 5), mb = e.plund(b, 5);
        const float lim = par(22) + ulmass(0, e.k(a, 2)) + ulmass(0, e.k(b, 2));
        if (ma * ma + mb * mb + 2.0f * four_product(a, b) >= lim * lim) {
          step = mmat == 5 ? 14 : 12;
          break;
        }
        e.k(a, 1) = ip;
        e.k(a, 2) = hadron_of(e.k(a, 2) % 500, e.k(b, 2) % 500);
        e.plund(a, 5) = ulmass(1, e.k(a, 2));
        if (mmat == 5) {
          ps = e.plund(n + 1, 5) + e.plund(n + 2, 5);
          if (ps >= pv[1][5]) { // the merged hadron leaves no room: another channel
            redraw = true;
            break;
          }
          pv[2][5] = e.plund(n + 2, 5);
          mmat = 0;
          nd = 2;
          step = 9;
          break;
        }
        // Weak decay: the merged hadron takes the pair's momentum; the leptons or quarks of
        // lines n+1, n+2 are corrected along their difference to close the energy.
        for (int j = 1; j <= 3; ++j) e.plund(n + 3, j) += e.plund(n + 4, j);
        {
          const float p2 = e.plund(n + 3, 1) * e.plund(n + 3, 1) +
                           e.plund(n + 3, 2) * e.plund(n + 3, 2) +
                           e.plund(n + 3, 3) * e.plund(n + 3, 3);
          e.plund(n + 3, 4) = std::sqrt(p2 + e.plund(n + 3, 5) * e.plund(n + 3, 5));
        }
        const float ea = pv[1][4] - e.plund(n + 3, 4);
        const float e1 = e.plund(n + 1, 4), e2 = e.plund(n + 2, 4);
        const float m1 = e.plund(n + 1, 5), m2 = e.plund(n + 2, 5);
        float d[3];
        for (int j = 0; j < 3; ++j) d[j] = e.plund(n + 1, j + 1) - e.plund(n + 2, j + 1);
        const float ha = e1 * e1 - e2 * e2;
        const float hb = ha - (m1 * m1 - m2 * m2);
        const float hc = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        const float hd = ea * ea;
        const float he = ha * ha - 2.0f * hd * (e1 * e1 + e2 * e2) + hd * hd;
        const float hf = hd * hc - hb * hb;
        const float hg = hd * hc - ha * hb;
        const float disc = hg * hg + he * hf;
        if (ea <= 0.0f || hf == 0.0f || disc < 0.0f) {
          redraw = true;
          break;
        }
        const float hh = (std::sqrt(disc) - hg) / (2.0f * hf);
        for (int j = 1; j <= 3; ++j) {
          e.plund(n + 1, j) += hh * d[j - 1];
          e.plund(n + 2, j) -= hh * d[j - 1];
        }
        for (int il : {n + 1, n + 2}) {
          const float q2 = e.plund(il, 1) * e.plund(il, 1) + e.plund(il, 2) * e.plund(il, 2) +
                           e.plund(il, 3) * e.plund(il, 3);
          e.plund(il, 4) = std::sqrt(q2 + e.plund(il, 5) * e.plund(il, 5));
        }
        nd -= 1;
        step = 12;
        break;
      }
      case 12: { // quark pair of a weak decay: string, two hadrons, or one hadron
        if (std::abs(e.k(n + 1, 2)) < 500) {
          step = mmat == 13 ? 13 : 14;
          break;
        }
        const float m1 = e.plund(n + 1, 5), m2 = e.plund(n + 2, 5);
        pmr = std::sqrt(std::max(0.0f, m1 * m1 + m2 * m2 + 2.0f * four_product(n + 1, n + 2)));
        const int k1 = e.k(n + 1, 2), k2 = e.k(n + 2, 2);
        if (pmr > par(22) + ulmass(0, k1) + ulmass(0, k2)) {
          step = mmat == 13 ? 13 : 14;
          break;
        }
        const int kf1 = hadron_of(k1 % 500, -rt::isign(1, k1));
        const int kf2 = hadron_of(k2 % 500, -rt::isign(1, k2));
        const float psm = ulmass(0, kf1) + ulmass(0, kf2);
        if (mmat <= 12 && pmr > 0.2f * par(22) + psm) {
          step = 14;
          break;
        }
        if (mmat == 13 && pmr > dpar(14) + psm) {
          step = 13;
          break;
        }
        if (nd == 4 || kfa == 11) {
          redraw = true;
          break;
        }
        e.k(n + 1, 1) = ip;
        e.k(n + 1, 2) = hadron_of(k1 % 500, k2 % 500);
        e.plund(n + 1, 5) = ulmass(1, e.k(n + 1, 2));
        e.k(n + 2, 1) = ip;
        e.k(n + 2, 2) = e.k(n + 3, 2);
        e.plund(n + 2, 5) = e.plund(n + 3, 5);
        ps = e.plund(n + 1, 5) + e.plund(n + 2, 5);
        if (ps >= pv[1][5]) { // no room for the two-body decay: another channel
          redraw = true;
          break;
        }
        pv[2][5] = e.plund(n + 2, 5);
        mmat = 0;
        nd = 2;
        step = 9;
        break;
      }
      case 13: { // the heavy quark pair decays as a cluster by the multiplicity model
        ds.iflo[1] = e.k(n + 1, 2) % 500;
        ds.iflo[2] = e.k(n + 2, 2) % 500;
        for (int j = 1; j <= 4; ++j) pv[1][j] = e.plund(n + 1, j) + e.plund(n + 2, j);
        pv[1][5] = pmr;
        e.k(n + 1, 1) = e.k(n + 3, 1);
        e.k(n + 1, 2) = e.k(n + 3, 2);
        for (int j = 1; j <= 5; ++j) e.plund(n + 1, j) = e.plund(n + 3, j);
        e.nlund += 1;
        n = e.nlund; // the cluster's hadrons follow the moved line
        np = 0;
        nq = 2;
        ps = 0.0f;
        psq = ulmass(3, ds.iflo[1]) + ulmass(3, ds.iflo[2]);
        mmat = 6;
        step = 4;
        break;
      }
      case 14: // completion
        done = true;
        break;
      }
    }
    if (redraw) {
      e.nlund = nsav;
      continue;
    }
    e.nlund += nd;
    if (mbst == 1) {
      float p[5];
      for (int j = 0; j < 5; ++j) p[j] = e.plund(ip, j + 1);
      boost_lines(nsav + 1, e.nlund, p);
    }
    e.k(ip, 1) += 20000;
    return;
  }
}

} // namespace voran
