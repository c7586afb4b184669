// Inelastic cross sections of two light pseudoscalar or vector mesons and the choice of one
// outgoing channel: isospin-2 pion-pion scattering, quark-line rearrangement between
// non-strange and strange pairs (each reverse reaction by detailed balance with the same
// parametrisation), resonance formation and, above 1.8 GeV, annihilation into one s-channel
// meson state.
#include <cmath>
#include <cstdlib>

#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_medium.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/ludat2.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdxs.hpp"
#include "runtime/array.hpp"

namespace voran {

namespace {

constexpr int maxcha = 20;

// Reference resonance cross sections (mb) at 1.8 GeV of the annihilation term by s-channel
// type.
constexpr float xsmmcl[9] = {9.15f,   15.632f, 16.386f, 14.408f, 12.476f,
                             20.837f, 0.0f,    4.342f,  1.696f};

// Channel blocks of a pair class.
enum : int { B0 = 1, B1 = 2, B2 = 4, B3 = 8, B5 = 16, B6 = 32, R = 64, A = 128, E = 256 };
constexpr int blocks[46] = {0,
                            B0 | B1 | R,
                            B2 | R,
                            0,
                            E,
                            B1 | B3 | B6 | R,
                            0,
                            B3 | R,
                            B5 | R,
                            E,
                            R,
                            B1 | R,
                            B2 | R,
                            E,
                            B3 | R,
                            B1 | R,
                            R,
                            0,
                            B1 | B3 | B6 | R,
                            R,
                            A,
                            0,
                            E,
                            B1 | B3 | B6 | R,
                            0,
                            E,
                            E,
                            B1 | B3 | A,
                            0,
                            B3 | R,
                            B2 | B5 | R,
                            E,
                            B6 | A,
                            B3 | A,
                            B2 | B5 | A,
                            E,
                            B6 | A,
                            R,
                            B2 | B5 | R,
                            E,
                            B6 | R,
                            B3,
                            B2 | B5 | A,
                            E,
                            B6,
                            B6 | A};

// Type, twice the isospin and its projection, G-parity of a code; false outside the table.
bool meson(int kf, int& t, int& i, int& i3, int& g) {
  switch (kf) {
  case 17: t = 1, i = 2, i3 = 2, g = -1; return true;
  case 23: t = 1, i = 2, i3 = 0, g = -1; return true;
  case -17: t = 1, i = 2, i3 = -2, g = -1; return true;
  case 18: t = 2, i = 1, i3 = 1, g = 0; return true;
  case 19: t = 2, i = 1, i3 = -1, g = 0; return true;
  case -18: t = 3, i = 1, i3 = -1, g = 0; return true;
  case -19: t = 3, i = 1, i3 = 1, g = 0; return true;
  case 24: t = 4, i = 0, i3 = 0, g = 1; return true;
  case 27: t = 5, i = 2, i3 = 2, g = 1; return true;
  case 33: t = 5, i = 2, i3 = 0, g = 1; return true;
  case -27: t = 5, i = 2, i3 = -2, g = 1; return true;
  case 28: t = 6, i = 1, i3 = 1, g = 0; return true;
  case 29: t = 6, i = 1, i3 = -1, g = 0; return true;
  case -28: t = 7, i = 1, i3 = -1, g = 0; return true;
  case -29: t = 7, i = 1, i3 = 1, g = 0; return true;
  case 34: t = 8, i = 0, i3 = 0, g = -1; return true;
  case 35: t = 9, i = 0, i3 = 0, g = -1; return true;
  default: return false;
  }
}

int pi(int p) { return 17 * (p / 2) + (46 - 23 * std::abs(p)) / 2; }
int rho(int p) { return 27 * (p / 2) + (66 - 33 * std::abs(p)) / 2; }
int kk(int p) { return 17 + (3 - p) / 2; }
int kb(int p) { return -17 - (3 + p) / 2; }
int exc(int c) { return c < 0 ? c - 10 : c + 10; }
int dex(int c) { return c < 0 ? c + 10 : c - 10; }

// Channel list of the last call.
struct Channels {
  rt::Vec<float, maxcha> sigcha{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, maxcha}> ktpout{};
  rt::Vec<bool, maxcha> isotro{};
  int kchact = 0;
};
Channels ch;
int isobre = 0; // kaon-antikaon entrance of the latest resonance step

struct Pass {
  float srt, pin;
  int iswi;
  float& xsect;
  void add(float s) { xsect += s; }
  void rec(float s, int c1, int c2) {
    if (iswi != 1) return;
    if (ch.kchact < maxcha) ++ch.kchact;
    ch.sigcha(ch.kchact) = s;
    ch.ktpout(1, ch.kchact) = c1;
    ch.ktpout(2, ch.kchact) = c2;
  }
  void both(float s, int c1, int c2) {
    add(s);
    rec(s, c1, c2);
  }
  float p(float ma, float mb) const { return ma + mb < srt ? prcms(srt, ma, mb) : 0.0f; }
  float f(float ma, float mb) const {
    const float q = p(ma, mb) / pin;
    return q * q;
  }
  float s(int b, int fine) const { return spspsv(b, fine, srt); }
};

float c(int a, int b) { return cgksq1(a, b); }

} // namespace

void pspsv(float srt, float pin, float& xsect, int istr, int& itp1, int& itp2, int& iswave,
           int iswi) {
  xsect = 0;
  ch.kchact = 0;
  int ktp1 = 0, i1 = 0, i31 = 0, igp1 = 0, ktp2 = 0, i2 = 0, i32 = 0, igp2 = 0;
  if (!meson(itp1, ktp1, i1, i31, igp1) || !meson(itp2, ktp2, i2, i32, igp2)) return;
  const int m = i31 + i32;
  const int kmx = ktp1 > ktp2 ? ktp1 : ktp2, kmn = ktp1 > ktp2 ? ktp2 : ktp1;
  const int iclcod = kmn + kmx * (kmx - 1) / 2;
  const int open = blocks[iclcod];
  if (open & E) {
    errex("pspsv:s=-1 ingoing");
    return;
  }
  const auto& pm = ludat2.pmas;
  const float mpi = pm(23), mkp = pm(18), mk0 = pm(19), meta = pm(24), mks0 = pm(29), mrho = pm(33),
              mome = pm(34), mphi = pm(35);
  Pass ps{srt, pin, iswi, xsect};

  if (open & B0) {
    // Isospin-2 pion-pion scattering, phase shift -0.12 p/m_pi.
    const float dl = -0.12f * pin / mpi;
    float sig[3] = {0, 0, 9.787449f / (pin * pin) * std::sin(dl) * std::sin(dl)};
    if (srt > 0.99f) sig[2] *= 0.99f / srt;
    int d1 = 0, d2 = 0, itag = -100;
    isocgk(i31, 2, i32, 2, 2, 2, d1, d2, itag);
    int k = 0;
    for (int jt = std::abs(m); jt <= 4; jt += 2) {
      ++k;
      const float s = pjbk.pjin(k) * sig[jt / 2];
      pjbk.pjin(k) = s;
      ps.add(s);
      if (iswi == 1) {
        int ia = 0, ib = 0, it = -50;
        isonew(jt, m, 2, 2, ia, ib, it);
        ps.rec(s, pi(ia), pi(ib));
      }
    }
  }

  if (open & B1) {
    const bool even = i31 % 2 == 0 && i32 % 2 == 0;
    const bool odd = i31 % 2 != 0 && i32 % 2 != 0;
    const bool same = ktp1 == ktp2 && i31 == i32;
    if (even) {
      int f = 0;
      if (iclcod == 1)
        f = (i31 == i32 || std::abs(m) == 2) ? 2 : 1;
      else if (iclcod == 11)
        f = 3;
      else if (iclcod == 15)
        f = (i31 == i32 || std::abs(m) == 2) ? 5 : 4;
      else
        errex("pspsv:illegal iclcod  in block1");
      // Sub-channel f: direct terms, exchange terms for distinct mesons, then f + 5.
      for (int guard = 0; guard < 4 && f != 0; ++guard) {
        float sf = 4 * ps.s(1, f);
        bool done = false;
        if (sf != 0) {
          if (iclcod == 15) sf *= 0.11111f * ps.f(mk0, mk0);
          for (int l = -1; l <= 1; l += 2) {
            const float wt = c(-l, i32 + l) * c(-(i31 + i32 + l), i32 + l);
            if (wt == 0) continue;
            int c1 = kk(m + l), c2 = kb(-l);
            if (f == 3) {
              if (ktp1 == 5)
                c2 = exc(c2);
              else
                c1 = exc(c1);
            }
            if (f == 6 || f == 7) c1 = exc(c1), c2 = exc(c2);
            ps.both(wt * sf, c1, c2);
          }
          if (!same) {
            if (f == 2) {
              f = 7;
              continue;
            }
            if (f == 5 || f == 7) break;
            for (int j = -1; j <= 1; j += 2) {
              const float wt = c(j, i32 - j) * c(j - m, i32 - j);
              if (wt == 0) continue;
              int c1 = kk(j), c2 = kb(m - j);
              if (f == 3) {
                if (ktp1 == 5)
                  c1 = exc(c1);
                else
                  c2 = exc(c2);
              }
              if (f == 6 || f == 7) c1 = exc(c1), c2 = exc(c2);
              ps.both(wt * sf, c1, c2);
            }
          }
        }
        if (f > 2) done = true;
        if (done) break;
        f += 5;
      }
    } else if (odd) {
      for (int i = -1; i <= 1; i += 2) {
        const float wt = c(i31, i) * c(i32, -i);
        if (wt == 0) continue;
        int c1 = pi(i31 + i), c2 = pi(i32 - i);
        int f = 0;
        float s = 1, ma = mpi, mb = mpi;
        if (iclcod == 5) {
          f = c1 == c2 ? 2 : std::abs(m) == 2 ? 2 : 1;
          s = c1 == c2 ? 0.5f : 1.0f;
        } else if (iclcod == 27) {
          const bool l7 = c1 == c2 || std::abs(m) == 2;
          f = l7 ? 7 : 6;
          s = l7 ? 0.055555f : 0.11111f;
        } else if (iclcod == 18 || iclcod == 23) {
          f = 3, s = 1, ma = mrho, mb = mpi;
        } else {
          errex("pspsv103:illegal iclcod  in block1");
          continue;
        }
        const float sg = 4 * ps.s(1, f) * ps.f(ma, mb) * s * wt;
        if (f == 3) {
          if (ktp1 == 6 || ktp1 == 7)
            c2 = exc(c2);
          else
            c1 = exc(c1);
        }
        ps.both(sg, c1, c2);
        if (iclcod == 5) ps.both(4 * ps.s(1, f + 2) * s, exc(c1), exc(c2));
        if (std::abs(m) == 2 && (iclcod == 5 || iclcod == 27)) break;
      }
    } else {
      errex("pspsv:illegal isospin entrance in block1");
    }
  }

  if (open & B2) {
    if (iclcod == 2 || iclcod == 12) {
      const bool pik = iclcod == 2;
      const int q = (ktp1 == 1 || ktp1 == 5) ? i31 : i32;
      const int k = (ktp1 == 1 || ktp1 == 5) ? i32 : i31;
      const float wt = c(q + k, -k);
      if (wt != 0) {
        const int f = pik ? 1 : 3;
        const int kc = pik ? exc(kk(q + k)) : kk(q + k);
        ps.both(2 * wt * ps.s(2, f) * 0.33391652f, kc, 34);
        ps.both(2 * wt * ps.s(2, f + 1) * 0.6660834f, kc, 35);
      }
    } else {
      const bool om1 = ktp1 == 8 || ktp1 == 9, om2 = ktp2 == 8 || ktp2 == 9;
      if (!om1 && !om2) errex("pspsv:missing omega/phi in omega/k channel");
      const int kt = om1 ? ktp2 : ktp1, ot = om1 ? ktp1 : ktp2;
      if (kt != 2 && kt != 6) errex("pspsv:missing k in omega/k channel");
      const int l = m;
      for (int j = -1; j <= 1; j += 2) {
        const float wt = c(j, l);
        if (wt == 0) continue;
        const bool kst = kt == 6;
        const int f = ot == 9 ? (kst ? 2 : 4) : (kst ? 1 : 3);
        const float g = kst ? 0.1111f : 1.0f, mp = kst ? mpi : mrho;
        const float mix = ot == 9 ? 0.6660834f : 0.33391652f;
        ps.both(ps.s(2, f) * 2 * wt * mix * ps.f(mk0, mp) * g, kk(-j),
                kst ? pi(l + j) : rho(l + j));
      }
    }
  }

  if (open & B3) {
    if (i31 == 0 || i32 == 0) {
      float mix = 0;
      int f = 0;
      switch (iclcod) {
      case 7: mix = 0.9692468f, f = 1; break;
      case 14: mix = 0.9692468f, f = 3; break;
      case 29: mix = 0.33391652f, f = 4; break;
      case 33: mix = 0.33391652f, f = 6; break;
      case 41: mix = 0.6660834f, f = 7; break;
      default: errex("pspsv:illegal iclcod  in block1"); break;
      }
      if (f != 0) {
        const int a = m;
        float sf = 2 * mix * ps.s(3, f);
        const float sp = 2 * mix * ps.s(3, 2);
        if (iclcod == 33 || iclcod == 41) sf *= 0.11111f * ps.f(mk0, mk0);
        for (int l = -1; l <= 1; l += 2) {
          const float wt = c(l, a - l);
          if (wt == 0) continue;
          const float s = wt * sf;
          if (iclcod == 14) {
            ps.both(s, exc(kk(l)), kb(a - l));
            if (iswi == 1) ps.both(s, exc(kb(l)), kk(a - l));
          } else if (iclcod == 29) {
            ps.both(s, kk(l), exc(kb(a - l)));
            if (iswi == 1) ps.both(s, kb(l), exc(kk(a - l)));
          } else {
            ps.both(s, kk(l), kb(a - l));
            if (iclcod == 7) ps.both(wt * sp, exc(kk(l)), exc(kb(a - l)));
          }
        }
      }
    } else {
      if (i31 % 2 == 0 || i32 % 2 == 0) errex("pspsv:wrong input in block3");
      int fl[3] = {0, 0, 0}, nf = 0;
      if (iclcod == 5)
        fl[0] = 6, fl[1] = 7, fl[2] = 1, nf = 3;
      else if (iclcod == 18 || iclcod == 23)
        fl[0] = 3, fl[1] = 4, nf = 2;
      else if (iclcod == 27)
        fl[0] = 2, nf = 1;
      else
        errex("spspv:wrong iclcod in block3,detailed balance");
      const float wt = c(i31, i32);
      const int a = m;
      for (int n = 0; n < nf && wt != 0; ++n) {
        const int f = fl[n];
        int c1 = 24, c2 = pi(a);
        float s = 0.9692468f, ma = meta, mb = mpi;
        switch (f) {
        case 1: break;
        case 2: s = 0.10768332f; break;
        case 3: c2 = rho(a), mb = mrho; break;
        case 4: c1 = 34, s = 0.33391652f, ma = mome; break;
        case 6: c1 = 34, c2 = rho(a), s = 0.33391652f, ma = mome, mb = mrho; break;
        default: c1 = 35, c2 = rho(a), s = 0.6660834f, ma = mphi, mb = mrho; break;
        }
        float sg = wt * s * 2 * ps.s(3, f);
        if (f <= 4) sg *= ps.f(ma, mb);
        ps.both(sg, c1, c2);
      }
    }
  }

  if (open & B5) {
    if (iclcod == 8 || iclcod == 30) {
      const bool k1 = ktp1 == 2 || ktp1 == 3, k2 = ktp2 == 2 || ktp2 == 3;
      if (!k1 && !k2) errex("pspsv:missing k/kbar in fndwq5 channel");
      const int kc = k1 ? itp1 : itp2;
      if (iclcod == 8) {
        ps.both(ps.s(5, 3) * 0.27852586f, exc(kc), 34);
        ps.both(ps.s(5, 4) * 0.33076045f, exc(kc), 35);
      } else {
        ps.both(ps.s(5, 1) * 0.20897205f, kc, 34);
        ps.both(ps.s(5, 2) * 0.24816255f, kc, 35);
      }
    } else {
      const bool om1 = ktp1 == 8 || ktp1 == 9, om2 = ktp2 == 8 || ktp2 == 9;
      if (!om1 && !om2) errex("pspsv:missing phi/ome in fndwq5 channel");
      const int other = om1 ? itp2 : itp1;
      int f = 0, out = 0, c1 = other;
      float mix = 0, g = 0.111111f, mp = meta;
      if (iclcod == 34)
        f = 3, mix = 0.27852586f, out = 24, c1 = dex(other);
      else if (iclcod == 42)
        f = 4, mix = 0.33076045f, out = 24, c1 = dex(other);
      else
        f = 2, mix = 0.24816255f, g = 1.0f, mp = mome, out = 34;
      ps.both(ps.s(5, f) * mix * ps.f(mk0, mp) * g, c1, out);
    }
  }

  if (open & B6) {
    if (iclcod == 5 || iclcod == 18 || iclcod == 23) {
      if (itp1 % 10 + itp2 % 10 == 0) {
        auto term = [&](float s, int c1, int c2) {
          ps.add(s);
          if (s != 0) ps.rec(s, c1, c2);
        };
        if (iclcod == 5) {
          term(ps.s(6, 1) * 0.20897205f, 34, 34);
          term(ps.s(6, 2) * 0.24816255f, 35, 34);
          term(ps.s(6, 3) * 0.29470283f, 35, 35);
        } else {
          term(ps.s(6, 4) * 0.27852586f, 34, 24);
          term(ps.s(6, 5) * 0.33076045f, 35, 24);
        }
      }
    } else {
      int f = 0;
      float mix = 0, g = 1, mb = mks0;
      switch (iclcod) {
      case 32: f = 4, mix = 0.27852586f; break;
      case 36: f = 1, mix = 0.20897205f, g = 0.111111f, mb = mk0; break;
      case 40: f = 5, mix = 0.33076045f; break;
      case 44: f = 2, mix = 0.24816255f, g = 0.111111f, mb = mk0; break;
      case 45: f = 3, mix = 0.29470283f, g = 0.111111f, mb = mk0; break;
      default: errex("pspsv:wrong iclcod in block6,det.balance"); break;
      }
      if (f != 0) {
        const float s = ps.s(6, f) * mix * ps.f(mk0, mb) * g;
        ps.add(s);
        if (f == 4 || f == 5) {
          ps.rec(s, 28, -18);
          ps.rec(s, 29, -19);
          ps.rec(s, -28, 18);
          ps.rec(s, -29, 19);
        } else {
          ps.rec(s, 18, -18);
          ps.rec(s, 19, -19);
        }
      }
    }
  }

  for (int k = 1; k <= ch.kchact; ++k) ch.isotro(k) = false;

  if (open & R) {
    isobre = 0;
    if (iclcod == 5) isobre = std::abs(itp1) == 18 ? 1 : 2;
    int k1n = 0, k2n = 0;
    float resxs = 0, reswav = 0;
    mesres(iswi, 0, i1, i31, i2, i32, k1n, k2n, iclcod, isobre, istr, srt, resxs, reswav);
    if (resampling.lresamp) return;
    ps.add(resxs);
    if (iswi == 1 && k1n != 0) {
      ps.rec(resxs, k1n, k2n);
      ch.isotro(ch.kchact) = reswav > ranf(0) * resxs;
    }
  }
  if ((open & (R | A)) && srt > 1.8f) {
    constexpr int jts[6] = {1, 4, 5, 6, 8, 9};
    for (const int jt : jts) {
      float punish = 0;
      int kfres = 0;
      mmann(itp1, itp2, i1, i31, igp1, i2, i32, igp2, iswi, jt, punish, kfres);
      if (resampling.lresamp) return;
      if (kfres == 0) continue;
      int cls = 0, entry = jt;
      float p = 0;
      if (jt == 1 || jt == 8) {
        cls = 11, p = prcms(srt, mrho, mpi);
      } else if (jt == 4) {
        if (i1 == 0 && i2 == 0)
          cls = 10, p = prcms(srt, meta, meta), entry = 4;
        else if (i1 == 2 && i2 == 2)
          cls = 1, p = prcms(srt, mpi, mpi), entry = 3;
        else if (i1 == 1 && i2 == 1)
          cls = 5, p = prcms(srt, mkp, mkp), entry = 2;
        else
          continue;
      } else if (jt == 5) {
        cls = 1, p = prcms(srt, mpi, mpi);
      } else if (jt == 6) {
        cls = 2, p = prcms(srt, mkp, mpi);
      } else {
        cls = 5, p = prcms(srt, mkp, mkp);
      }
      int k1 = 0, k2 = 0;
      float xsmmac = 0, rw = 0;
      mesres(-1, jt, i1, i31, i2, i32, k1, k2, cls, isobre, istr, srt, xsmmac, rw);
      if (resampling.lresamp) return;
      const float s =
          std::fmax(p * p * punish / (pin * pin) * (1.8f * xsmmcl[entry - 1] / srt - xsmmac), 0.0f);
      ps.add(s);
      if (iswi == 1) {
        ps.rec(s, kfres, 0);
        ch.isotro(ch.kchact) = false;
      }
    }
  }

  if (iswi != 1) return;
  if (ch.kchact > 19) errex("pspsv:kchact.ge.maxcha");
  if (xsect == 0) return;
  iswave = 0;
  const float r = ranf(0);
  float z = 0;
  for (int k = 1; k <= ch.kchact; ++k) {
    z += ch.sigcha(k) / xsect;
    if (r < z) {
      itp1 = ch.ktpout(1, k);
      itp2 = ch.ktpout(2, k);
      iswave = ch.isotro(k) ? 1 : 0;
      break;
    }
  }
}

} // namespace voran
