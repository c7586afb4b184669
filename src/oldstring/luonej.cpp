// Independent fragmentation of one jet: a chain of quark-antiquark breaks along the jet axis,
// each hadron taking a share of the light-cone momentum E + |p| left, with the leading-quark
// options of the QMD generator, then turned into the jet's direction.
#include <algorithm>
#include <cmath>

#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"

namespace voran {

namespace {

// Restarts of one side (a rejected baryon or a leading quark that cannot join) before the jet
// is given up as an unphysical set-up.
constexpr int kMaxSideRestarts = 1000;
// Rounds of added energy for a jet too soft to make any hadron.
constexpr int kMaxEnergyRetries = 1000;

struct OnejState {
  int iflf[4] = {};
  int iflo[3] = {};
  float pxo[3] = {}, pyo[3] = {}, wo[3] = {}, zo[3] = {};
  int ns = 0;
  float wf = 0, zj = 0, zi = 0;
};
OnejState s1;

// Last digit of a signed integer, with its sign.
int last_digit(int k) { return k % 10; }

} // namespace

float ulangl(float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  if (r < 1e-20f) return 0.0f;
  if (std::fabs(x) / r < 0.8f) return std::copysign(std::acos(x / r), y);
  const float a = std::asin(y / r);
  if (x >= 0) return a;
  const float pi = ludat1.par(71);
  return a >= 0 ? pi - a : -pi - a;
}

void luonej(int ip) {
  auto& mst = ludat1.mst;
  auto& par = ludat1.par;
  auto& k = lujets.k;
  auto& p = lujets.plund;
  auto& st = s1;

  mst(1) = lujets.nlund + 1;
  st.iflf[1] = k(ip, 2) % 500;
  st.iflf[2] = st.iflf[3] = 0;
  st.wf = std::sqrt(p(ip, 1) * p(ip, 1) + p(ip, 2) * p(ip, 2) + p(ip, 3) * p(ip, 3)) + p(ip, 4);
  st.zj = st.zi = 0;
  const bool fline = ip < lujets.nlund && k(ip + 1, 1) >= 60000 && k(ip + 1, 1) <= 69999;

  for (int retry = 0;; ++retry) {
    // Set-up of the sides.
    int kdump = 0;
    if (st.iflf[1] != 0) {
      st.ns = 1;
      st.iflo[1] = st.iflf[1];
      luptdi(93, st.pxo[1], st.pyo[1]);
      st.wo[1] = st.wf;
      if (mst(10) % 2 == 1 && std::abs(st.iflf[1]) > 10) {
        const int ifla = st.iflf[1] / 10;
        const int iflb = last_digit(st.iflf[1]);
        st.iflf[2] = ifla + (iflb - ifla) * int(rlu(0) + 0.5f);
        if (fline && std::abs(k(ip + 1, 2)) > 609) st.iflf[2] = (k(ip + 1, 2) / 10) % 10;
        st.iflo[1] = ifla + iflb - st.iflf[2];
        luzdis(0, 1, 0.0f, st.zj);
        if (fline) p(ip + 1, 1) = st.zj;
      }
      if (fline) {
        st.iflf[3] = last_digit(k(ip + 1, 2));
        if (st.iflf[3] != 0) {
          const int n = (std::abs(st.iflf[1]) + 90) / 100 + 2;
          luzdis(0, n, 0.0f, st.zi);
          if (std::abs(st.iflf[1]) > 10 && mst(10) % 2 == 1) st.zi *= st.zj;
          p(ip + 1, 3) = st.zi;
        }
      }
    } else if (mst(5) <= 2) {
      // The gluon splits into two sides with one hadron made at once in the middle.
      st.ns = 2;
      const int i = lujets.nlund + 1;
      k(i, 1) = ip;
      const int q1 = 1 + int((2 + par(2)) * rlu(0));
      luifld(q1, 0, 0, st.iflo[1], kdump);
      const int q2 = 1 + int((2 + par(2)) * rlu(0));
      luifld(-q2, 0, 0, st.iflo[2], kdump);
      if (std::abs(st.iflo[2]) <= 99) {
        st.iflo[2] = -(st.iflo[1] % 100);
      } else if (std::abs(st.iflo[2]) > 100) {
        st.iflo[1] = -(st.iflo[2] % 100);
      }
      int ifl1 = 0;
      luifld(st.iflo[1], 0, 0, ifl1, k(i, 2));
      st.iflo[1] = -ifl1;
      p(i, 5) = ulmass(1, k(i, 2));
      for (int jt = 1; jt <= 2; ++jt) luptdi(st.iflo[jt], st.pxo[jt], st.pyo[jt]);
      const float pxc = st.pxo[1] + st.pxo[2], pyc = st.pyo[1] + st.pyo[2];
      const float pr = p(i, 5) * p(i, 5) + pxc * pxc + pyc * pyc;
      const float prdiv = rlu(0) * pr;
      for (int jt = 1; jt <= 2; ++jt) {
        luzdis(st.iflo[jt], 0, 0.6f * ((2 - jt) * pr + (2 * jt - 3) * prdiv), st.zo[jt]);
        st.wo[jt] = 0.5f * (1 - st.zo[jt]) * st.wf;
      }
      const float sw = (st.zo[1] + st.zo[2]) * st.wf;
      p(i, 1) = -pxc;
      p(i, 2) = -pyc;
      p(i, 3) = 0.25f * sw - pr / sw;
      p(i, 4) = 0.25f * sw + pr / sw;
      lujets.nlund = (mst(5) > 1 && mst(6) >= 0 && p(i, 3) < 0) ? i - 1 : i;
    } else {
      const float r1 = rlu(0);
      const float r2 = rlu(0);
      st.iflo[1] = (1 + int((2 + par(2)) * r1)) * (int(r2 + 0.5f) % 2 == 0 ? 1 : -1);
      luptdi(93, st.pxo[1], st.pyo[1]);
      if (mst(5) <= 4) {
        st.ns = 1;
        st.wo[1] = st.wf;
        if (mst(5) == 4) mst(32) = 1;
      } else {
        st.ns = 2;
        st.iflo[2] = -st.iflo[1];
        st.pxo[2] = -st.pxo[1];
        st.pyo[2] = -st.pyo[1];
        st.wo[1] = std::pow(rlu(0), 1.0f / 3.0f) * st.wf;
        st.wo[2] = st.wf - st.wo[1];
        if (mst(5) == 6) mst(32) = 1;
      }
    }

    for (int jt = 1; jt <= st.ns; ++jt) {
      for (int restart = 0;; ++restart) {
        if (restart > kMaxSideRestarts) {
          mst(24) += 1;
          mst(25) = 2;
          return;
        }
        int i = lujets.nlund;
        int lrk = 0;
        int ifl1 = st.iflo[jt];
        int iflj = st.iflf[2];
        int ifli = st.iflf[3];
        float px1 = 0, py1 = 0, pxj = 0, pyj = 0;
        if (iflj != 0) {
          float pxr = 0, pyr = 0;
          luptdi(94, pxr, pyr);
          px1 = 0.5f * st.pxo[jt] + pxr;
          py1 = 0.5f * st.pyo[jt] + pyr;
          pxj = 0.5f * st.pxo[jt] - pxr;
          pyj = 0.5f * st.pyo[jt] - pyr;
          if (fline) p(ip + 1, 2) = 0;
        } else {
          px1 = st.pxo[jt];
          py1 = st.pyo[jt];
        }
        if (ifli != 0) p(ip + 1, 4) = 0;
        float w = st.wo[jt];
        bool again = false;
        do {
          // One hadron of the chain.
          i += 1;
          if (i >= mst(30) - mst(31) - 5) {
            mst(24) += 1;
            mst(25) = 1;
            if (mst(23) >= 1) return;
            // Without the error return the chain cannot go on past the usable end.
            i -= 1;
            break;
          }
          lrk += 1;
          k(i, 1) = ip;
          float px2 = 0, py2 = 0;
          luptdi(ifl1, px2, py2);
          int mqj = 0, mqi = 0;
          float z = 0;
          float prji = 0;
          if (iflj != 0 || ifli != 0) {
            prji = par(37) * par(37) + (px1 + px2) * (px1 + px2) + (py1 + py2) * (py1 + py2);
            luzdis(ifl1, iflj + ifli, prji, z);
            if (iflj != 0 && st.zj * st.wf >= (1 - z) * w) {
              mqj = 1;
              if (std::abs(ifl1) > 10) {
                again = true;
                break;
              }
              if (lrk == 1) ifl1 = st.iflf[1];
            }
            if (ifli != 0 && st.zi * st.wf >= (1 - z) * w) {
              mqi = 1;
              if (std::abs(ifl1) > 100) {
                again = true;
                break;
              }
            }
          }
          int ifl2 = 0;
          luifld(ifl1, iflj * mqj, ifli * mqi, ifl2, k(i, 2));
          if (k(i, 2) == 0) {
            again = true;
            break;
          }
          const float m = ulmass(1, k(i, 2));
          p(i, 5) = m;
          const float px = px1 + px2 + mqj * pxj;
          const float py = py1 + py2 + mqj * pyj;
          const float pr = m * m + px * px + py * py;
          if (iflj == 0 && ifli == 0) {
            luzdis(ifl1, 0, pr, z);
          } else if (mst(4) == 1 || mst(4) == 3) {
            // The fraction was drawn for the transverse mass of the pair; correct it to the
            // hadron's own.
            const float gamji = (1 + par(35)) / par(36);
            const float zbc = (pr - prji - gamji * z + prji / z) / (2 * gamji);
            z = std::sqrt(pr / gamji + zbc * zbc) - zbc;
          }
          p(i, 1) = px;
          p(i, 2) = py;
          p(i, 3) = 0.5f * (z * w - pr / (z * w));
          p(i, 4) = 0.5f * (z * w + pr / (z * w));
          // A heavy-flavour jet must start with a forward hadron.
          if (mst(6) % 10 != 0 && lrk == 1 &&
              std::max(std::abs(st.iflf[1]) / 10, std::abs(st.iflf[1]) % 10) > 3 &&
              p(i, 3) <= 0.001f) {
            if (w >= 0.5f * par(22) + m) {
              again = true;
              break;
            }
            p(i, 3) = 1e-4f;
            p(i, 4) = std::sqrt(pr);
            z = p(i, 4) / w;
          }
          if (mst(5) > 1 && mst(6) >= 0 && p(i, 3) < 0) i -= 1;
          if (i == lujets.nlund + lrk) {
            if (mqj == 1 && fline) p(ip + 1, 2) = float(i);
            if (mqi == 1) p(ip + 1, 4) = float(i);
          }
          ifl1 = -ifl2;
          if (mqi == 1) {
            const int sgn = int(rlu(0) + 0.5f) % 2 == 0 ? 1 : -1;
            luifld(sgn, 0, 0, ifl1, kdump);
          }
          if (mqj == 1) iflj = 0;
          if (mqi == 1) ifli = 0;
          px1 = -px2;
          py1 = -py2;
          w = (1 - z) * w;
        } while (mst(10) <= 1 ? w > par(21) : (iflj != 0 || ifli != 0));
        if (again) continue;
        lujets.nlund = i;
        break;
      }
    }

    // A jet too soft to make a hadron gets more energy and starts again.
    if (mst(6) % 5 == 4 && lujets.nlund + 1 == mst(1) && retry < kMaxEnergyRetries) {
      st.wf += 0.1f * par(22);
      continue;
    }
    break;
  }

  const float the = ulangl(p(ip, 3), std::sqrt(p(ip, 1) * p(ip, 1) + p(ip, 2) * p(ip, 2)));
  const float phi = ulangl(p(ip, 1), p(ip, 2));
  lurobo(the, phi, 0, 0, 0);
  mst(1) = 0;
  mst(32) = 0;
  k(ip, 1) += 20000;
}

} // namespace voran
