// Strings from colliding hadrons: whether a QMD particle is a string to be fragmented, the two
// massless ends of such a string in the string record with the sea-quark chains split off it,
// and the interacted-quark code of a hadron in formation kept consistent with its valence quarks.
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/qmdcoll.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kStringLabel = 400000; // 4 * 100000: string entry of the string record

// Boost (or rotate and boost) record lines lo..hi with the string package's tool.
void robo(int lo, int hi, float the, float phi, float bx, float by, float bz) {
  ludat1.mst(1) = lo;
  ludat1.mst(2) = hi;
  lurobo(the, phi, bx, by, bz);
  ludat1.mst(1) = 0;
  ludat1.mst(2) = 0;
}

} // namespace

bool jets(int ityp1, int npid1, float em1, int ipot) {
  const Prtpar& c = prtpar;
  const int npida = std::abs(npid1);
  const int npidr = npid1 % 1000;
  const bool cand = (ityp1 <= 11 && (npid1 == 3 || npid1 == 4)) ||
                    ((ityp1 == 10 || ityp1 == 11) && npidr == -10) ||
                    (ityp1 >= 3 && ityp1 <= 6 && -npidr >= 6 && -npidr <= 9);
  if (cand) {
    if (ipot == 1 && ((ityp1 >= 3 && ityp1 <= 6) || ityp1 == 10 || ityp1 == 11) && em1 < c.emstrm)
      return false;
    return npid1 >= -1000;
  }
  if (ityp1 <= 15) {
    if (ityp1 == 12 || ityp1 == 14) return em1 > c.emkdec;
    if (ityp1 == 13 || ityp1 == 15) return em1 > c.emlamb + c.empion;
    return false;
  }
  if (ityp1 == 98) return true;
  if (ityp1 < 85 || ityp1 > 97) return false;
  const int k = ityp1 - 84;
  if (npida == 41 || npida == 42) return k == 10;
  if (npida >= 43 && npida <= 45) return true;
  if (npida == 46 || npida == 47) return k == 1 || (k >= 5 && k <= 8);
  if (npida == 57) return k != 1;
  if (npida >= 61 && npida <= 64) return k >= 6 && k <= 8;
  if (npida >= 65 && npida <= 67) return true;
  if (npida == 68 || npida == 69) return k != 4;
  if (npida == 70) return k >= 1 && k <= 10;
  return false;
}

void jetcon(int& inew, int& nchain, float ema, float emb, float& px, float& py, float& pz,
            float& emj, int itp, int npid, int identj, float bxj, float byj, float bzj) {
  Lujets& e = lujets;
  Seabk& sb = seabk;
  const Iounits& io = iounits;
  int ilist = e.nlund + 1, ijet = 0;
  for (int i = 1; i <= e.nlund; ++i)
    if (e.k(i, 1) / 100000 == 4 && e.k(i, 1) % 100000 == identj) {
      ilist = i;
      ijet = 1;
    }
  const int nlu = e.nlund;
  int t = itp, np = npid, kl2 = 0;
  transl(-1, t, np, kl2);
  if (bl1.iqcnvt % 2 != 0) kl2 = -kl2;
  if (ijet == 0) {
    if (e.nlund + 2 > 1999) {
      errex("lund storage too small, abort in string");
      return;
    }
    e.nlund += 2;
  }
  const float p = std::sqrt(px * px + py * py + pz * pz);
  e.plund(ilist, 5) = ema;
  e.plund(ilist + 1, 5) = emb;
  // The line status is cleared before the boosts; the labels follow at the end.
  e.k(ilist, 1) = e.k(ilist + 1, 1) = 0;
  if (inew % 2 != 0) {
    const float f = p > 0 ? emj / (2 * p) : 0.0f;
    const float q[3] = {px * f, py * f, pz * f};
    for (int j = 1; j <= 3; ++j) {
      e.plund(ilist, j) = q[j - 1];
      e.plund(ilist + 1, j) = -q[j - 1];
    }
    e.plund(ilist, 4) = e.plund(ilist + 1, 4) = emj / 2;
  } else {
    const float l = p > 0 ? (std::sqrt(emj * emj / (p * p) + 1) + 1) / 2 : 0.5f;
    const float q[3] = {px, py, pz};
    for (int j = 1; j <= 3; ++j) {
      e.plund(ilist, j) = l * q[j - 1];
      e.plund(ilist + 1, j) = (1 - l) * q[j - 1];
    }
    e.plund(ilist, 4) = l * p;
    e.plund(ilist + 1, 4) = std::fabs(1 - l) * p;
  }
  if (nchain < 0) {
    e.nlund -= 2;
    --sb.kchain;
    ++nchain;
  } else if (nchain > 0) {
    if (inew % 2 != 0) errex("jetcon:nchain/inew.ne.0 conflict");
    const int n0 = sb.iofcha == 0 ? 1 : 10;
    int kncha = 0;
    float zqsum = 0, zqbsum = 0;
    for (int n = n0; n < n0 + 9; ++n)
      if (sb.isea(n) != 0) {
        ++kncha;
        zqsum += sb.psea(0, n);
        zqbsum += sb.psea(3, n);
      }
    if (std::fabs(zqsum) > 1 || std::fabs(zqbsum) > 1) errex("jetcon: wrong zqsum/zqbsum");
    const float emstcq = std::sqrt(std::fmax(0.0f, (1 - zqsum) * (1 - zqbsum))) * emj;
    int kt = -1, iz1 = 0, iz2 = 0;
    float d1 = 0, d2 = 0;
    torsts(emstcq, kl2, iz1, iz2, d1, d2, kt);
    if (kt == -1) {
      nchain -= kncha;
      for (int n = n0; n < n0 + 9; ++n) sb.isea(n) = 0;
    } else {
      zqsum = zqbsum = 1;
      int nstrin = 0;
      for (int n = n0; n < n0 + 9; ++n) {
        if (sb.isea(n) == 0) continue;
        const float zq = sb.psea(0, n), zqbar = sb.psea(3, n);
        if (zq < 0 || zq > 1) errex("jetcon: wrong zq ");
        if (zqbar < 0 || zqbar > 1) errex("jetcon: wrong zqbar ");
        const int iliup = std::max(nlu, ilist + 1) + 2 * nstrin + 1;
        if (iliup + 1 > 1999) {
          errex("lund storage too small, abort in string");
          return;
        }
        float s4[4];
        for (int j = 1; j <= 4; ++j) {
          e.plund(iliup, j) = zq * e.plund(ilist, j);
          e.plund(iliup + 1, j) = zqbar * e.plund(ilist + 1, j);
          s4[j - 1] = e.plund(iliup, j) + e.plund(iliup + 1, j);
        }
        e.plund(iliup, 5) = e.plund(iliup + 1, 5) = 0;
        const float m2 = s4[3] * s4[3] - s4[0] * s4[0] - s4[1] * s4[1] - s4[2] * s4[2];
        const float emsea = m2 > 0 ? std::sqrt(m2) : 0.0f;
        if (emsea > 0.28f) {
          ++nstrin;
          ++sb.kchain;
          sb.psea(0, n) = s4[3];
          for (int j = 1; j <= 3; ++j) sb.psea(j, n) = s4[j - 1];
          e.nlund += 2;
          zqsum -= zq;
          zqbsum -= zqbar;
          // The chain turned in its rest frame towards small angles to its axis.
          const float b[3] = {s4[0] / s4[3], s4[1] / s4[3], s4[2] / s4[3]};
          const float phi = prtpar.pi2 * ranf(0);
          const float c = 0.1f / emsea;
          const float c4 = 1.0f / (c * c * c * c), d4 = 1.0f / std::pow(1 + c, 4.0f);
          const float u4 = c4 - ranf(0) * (c4 - d4);
          const float sth = 1.0f / std::pow(u4, 0.25f) - c;
          float ct = cvalbk.cvalu1;
          if (sth < 0 || sth > 1) {
            if (io.ioflag) rt::write_l(io.iou, "-8- sthet unclear in jetcon", sth);
          } else {
            ct = std::sqrt(1 - sth);
          }
          float the = std::acos(std::fmin(1.0f, ct));
          if (nlist2.switch_(19)) the = 0;
          e.k(iliup, 1) = e.k(iliup + 1, 1) = 0;
          robo(iliup, iliup + 1, 0, 0, -b[0], -b[1], -b[2]);
          robo(iliup, iliup + 1, the, phi, b[0], b[1], b[2]);
          robo(iliup, iliup + 1, 0, 0, bxj, byj, bzj);
          e.k(iliup, 1) = kStringLabel + bl1.nprtcl + sb.kchain;
          e.k(iliup, 2) = 40;
          e.k(iliup + 1, 1) = kStringLabel;
          e.k(iliup + 1, 2) = 0;
        } else {
          sb.isea(n) = 0;
          --nchain;
        }
      }
      if (nstrin > 0) {
        for (int j = 1; j <= 4; ++j) {
          e.plund(ilist, j) *= zqsum;
          e.plund(ilist + 1, j) *= zqbsum;
        }
        emj *= std::sqrt(std::fmax(0.0f, zqsum * zqbsum));
        px = e.plund(ilist, 1) + e.plund(ilist + 1, 1);
        py = e.plund(ilist, 2) + e.plund(ilist + 1, 2);
        pz = e.plund(ilist, 3) + e.plund(ilist + 1, 3);
      }
    }
  }
  robo(ilist, ilist + 1, 0, 0, bxj, byj, bzj);
  if (identj > 99999) {
    errex("jetcon:identj>100000 not allowed");
    return;
  }
  e.k(ilist, 1) = kStringLabel + identj;
  e.k(ilist, 2) = sb.iqqst;
  int flag = 0;
  if (sb.isoan != 0)
    flag = sb.isoan;
  else if (inew == 1)
    flag = 2;
  else if (inew == 2 || ijet == 1)
    flag = 3;
  else if (inew == 4)
    flag = 1;
  e.k(ilist + 1, 1) = kStringLabel;
  e.k(ilist + 1, 2) = flag;
  inew = ijet;
}

void newcqe(int ityp1, int npid1, int& iexpn1, int iqcn) {
  int t = ityp1, np = npid1, kf1 = 0;
  transl(-1, t, np, kf1);
  int ifa = 0, ifb = 0, ifc = 0, ksp = 0;
  luiflv(kf1, ifa, ifb, ifc, ksp);
  const int iqid1 = iexpn1 % 100;
  const int iabiq = std::abs(iqid1);
  const int if1 = iabiq / 10, if2 = iabiq % 10;
  const int conj = iqcn % 2 == 0 ? 1 : -1;
  if (iabiq <= 10) {
    const int q = conj * (iqid1 < 0 ? -1 : 1) * if2;
    if (q == ifa || q == ifb || q == ifc) return;
    if (ifa + ifb + ifc == 0 && std::abs(q) != 3) return;
  } else {
    const int f[3] = {std::abs(ifa), std::abs(ifb), std::abs(ifc)};
    for (int i = 0; i < 3; ++i)
      if (if1 == f[i])
        for (int j = 0; j < 3; ++j)
          if (j != i && if2 == f[j]) return;
  }
  int ifla = 0, iflb = 0;
  bele(ifla, iflb, kf1);
  ifla *= conj;
  iflb *= conj;
  const int base = 100 * (iexpn1 / 100);
  if (iabiq > 10) {
    iexpn1 = base + iflb;
    return;
  }
  auto same_sign = [](int a, int b) { return (a < 0) == (b < 0); };
  if (same_sign(ifla, iqid1)) {
    iexpn1 = base + ifla;
  } else if (same_sign(iflb, iqid1)) {
    if (std::abs(iflb) > 10) {
      if (iounits.ioflag) rt::write_l(iounits.iou, "-8-", iexpn1, ifla, iflb, iqcn, kf1);
      errex("unclear situation in newcqe");
      return;
    }
    iexpn1 = base + iflb;
  } else {
    if (iounits.ioflag) rt::write_l(iounits.iou, "-8-", iexpn1, ifla, iflb, iqcn, kf1);
    errex("garbage in newcqe");
  }
}

} // namespace voran
