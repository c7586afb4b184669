// Breaking of a colour rope.  The rope's strings are put into the rope's rest frame with the
// axis along z; every string's ends are oriented, leading particles at shared parents are cut
// off, and strings whose end flavours do not rebuild their particles are left out.  Each try
// then adds the strings one by one to an SU(3) colour multiplet (with diquark merges and
// colour-singlet annihilations), lets the ends run out against the field of the shrinking
// multiplet, samples pair creations in the light cone with the field of their region, pairs
// the quarks into hadrons, completes baryons, gives the hadrons light-cone momenta from the
// field and formation points, and puts them on their mass shells in pairs.  A successful try
// leaves the hadrons and their formation points in lujets.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_ropes.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/resonance_services.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/luopt1.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "records/ropes.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int mxs = mxsrop;    // strings and pieces
constexpr int mxh = 376;       // hadrons
constexpr int mxb = mxbrop;    // break points
constexpr int kDead = 1 << 30; // second rank of a dropped break point

// Working state of the rope breaking (static storage, no allocation per rope).
struct Strist {
  bool ttvers = true;
  float gprd = 0;
  float para11 = 0.15f, par2 = 0, par11 = 0, atre = 0;
  float ssupp = 0, qsupp = 0;
  int nsupp = 0;
  bool failed = false; // a failure exit returned during this call

  int kstar[mxs + 1], kende[mxs + 1];
  float pqt[mxs + 1][4];
  int iorient[mxs + 1][3]; // orientation (+1 quark end towards +z) and its uncertainty
  int jflv[mxs + 1][3], korsto[mxs + 1];
  float plcone[mxs + 1][3], ptstor[mxs + 1][3];
  int iflstr[mxs + 1][3]; // reference marks of the peeling, then flavours of singlet entries
  float xw[mxs + 1][3];   // random weights of the transverse-momentum sharing
  // Per try, per string (compacted after the walk).
  int iflv[mxs + 1][3], mqflav[mxs + 1][3], iqqkf[mxs + 1][3], jqpart[mxs + 1];
  int jetstr[mxs + 1][3];
  float plc[mxs + 1][3], pt[mxs + 1][3], dqs[3][mxs + 1];
  int isingl[mxs + 1], nsingl = 0;
  float zwalk[mxb + 1];
  int iord[3][mxs + 1];
  int ipdgr[3][mxs + 2], iqdgr[3][mxs + 2];
  float psingl[3];
  // Per hadron.
  float xhad[mxh + 1][5];
  bool onshell[mxh + 1];
  // Per break point.
  int jetzhd[mxb + 1][3];
  bool newbp[mxb + 1], icross[mxb + 1][3];
  int tried[mxb + 1]; // stamp of the last search that tried a break point
  // Break point of each rank in the first light-cone coordinate, and its rank in the second
  // (kDead once the point is dropped): the searches of the hadron formation run over ranks.
  int byrank1[mxb + 1], rank2of[mxb + 1];
  int stamp = 0;

  // Rope totals.
  float psum[4], ptot[4], xbang[4];
  int kbaryo, kstran, kcharg, nacc, nmult, ipmax, iqmax;
  float ppltot, pmitot, ptsum[3], emtrue;
  float thetr, phir, betax, betay, betaz;
  int nsave;
  float xlcrop[3], plcrop[3], embang, ps[3];
  int ibpfor, ibptru, ibptot, kbreak, iposi;
  float qqspin;
  int mlinit;
  int nhstri, kadel, nbqstr, nbsstr, nbqrop, nbsrop;
};
Strist st;

bool fail(const char* msg) {
  errex(msg);
  st.failed = true;
  return false;
}

int isign(int v) { return v < 0 ? -1 : 1; }

// Field tension of the multiplet (p, q) relative to one string.
float tension(int p, int q) {
  const float fp = static_cast<float>(p), fq = static_cast<float>(q);
  return 0.75f * ((fp - fq) * (fp - fq) * 0.333333f + fp + fq + fp * fq);
}

float dim(int p, int q) { return 0.5f * (p + 1) * (q + 1) * (p + q + 2); }

int row_of(int p, int q) {
  p = std::min(16, p);
  q = std::min(16, q);
  const int a = std::min(p, q), b = std::max(p, q);
  return std::min(152, a + b * (b + 1) / 2);
}

// Lines n1..n2 through rotations and boosts, in the order of the calls.
void robo(int n1, int n2, float the, float phi, float bx, float by, float bz) {
  ludat1.mst(1) = n1;
  ludat1.mst(2) = n2;
  lurobo(the, phi, bx, by, bz);
}

// Into the rope frame: boost by -beta, rotation -phir about z, then -thetr about y.
void to_rope(int n1, int n2) {
  robo(n1, n2, 0, 0, -st.betax, -st.betay, -st.betaz);
  robo(n1, n2, 0, -st.phir, 0, 0, 0);
  robo(n1, n2, -st.thetr, 0, 0, 0, 0);
}

void put(int n, float e, float px, float py, float pz) {
  Lujets& l = lujets;
  l.k(n, 1) = 0;
  l.k(n, 2) = 0;
  l.plund(n, 1) = px;
  l.plund(n, 2) = py;
  l.plund(n, 3) = pz;
  l.plund(n, 4) = e;
  l.plund(n, 5) = 0;
}

int word_flavour(int w) { return w > 100 ? -(w - 100) : w; }

void give_up() {
  Rop1bk& r1 = rop1bk;
  for (int iro = 2; iro <= r1.iroin; ++iro) rop3bk.manip(iro) = false;
  r1.iroout = r1.iroin;
}

// ---------------------------------------------------------------- preparation

// Rope frame, orientation, peeling, end-flavour check, transverse sharing; false: return.
bool prepare() {
  Rop1bk& r1 = rop1bk;
  Rop2bk& r2 = rop2bk;
  Rop3bk& r3 = rop3bk;
  const Bl1& b1 = bl1;
  const Bl4& b4 = bl4;
  Lujets& e = lujets;
  const Iounits& io = iounits;
  const int n = r1.iroin;
  const int nnuc = bl3.n1old + bl3.n2old;
  const int ns = st.nsave;
  // 1. Frame.
  const float bx = st.psum[1] / st.psum[0], by = st.psum[2] / st.psum[0],
              bz = st.psum[3] / st.psum[0];
  st.betax = bx;
  st.betay = by;
  st.betaz = bz;
  for (int iro = 1; iro <= n; ++iro) {
    put(ns + 2 * iro - 1, r2.pqu(0, iro), r2.pqu(1, iro), r2.pqu(2, iro), r2.pqu(3, iro));
    put(ns + 2 * iro, r2.pqb(0, iro), r2.pqb(1, iro), r2.pqb(2, iro), r2.pqb(3, iro));
  }
  robo(ns + 1, ns + 2 * n, 0, 0, -bx, -by, -bz);
  int iwo = 1;
  float pabmax = -1;
  for (int iro = 1; iro <= n; ++iro) {
    const int a = ns + 2 * iro - 1, b = a + 1;
    float m2 = 0;
    const float E = e.plund(a, 4) + e.plund(b, 4);
    m2 = E * E;
    for (int i = 1; i <= 3; ++i)
      m2 -= (e.plund(a, i) + e.plund(b, i)) * (e.plund(a, i) + e.plund(b, i));
    const float m = std::sqrt(std::max(0.0f, m2));
    if (m > pabmax) {
      pabmax = m;
      iwo = iro;
    }
  }
  float axis[4] = {0, 0, 0, 0};
  const int qw = ns + 2 * iwo - 1;
  for (int iro = 1; iro <= n; ++iro) {
    const int a = ns + 2 * iro - 1, b = a + 1;
    float s1 = 1, s2 = -1;
    if (iro != iwo) {
      float dq = 0, dqb = 0, lq = 0, lqb = 0;
      for (int i = 1; i <= 3; ++i) {
        dq += e.plund(a, i) * e.plund(qw, i);
        dqb += e.plund(b, i) * e.plund(qw, i);
        lq += e.plund(a, i) * e.plund(a, i);
        lqb += e.plund(b, i) * e.plund(b, i);
      }
      const float den1 = pabmax * std::sqrt(lq), den2 = pabmax * std::sqrt(lqb);
      const float c1 = den1 > 0 ? dq / den1 : 0, c2 = den2 > 0 ? dqb / den2 : 0;
      if (!(c1 > c2)) {
        s1 = -1;
        s2 = 1;
      }
    }
    for (int i = 1; i <= 3; ++i) axis[i] += s1 * e.plund(a, i) + s2 * e.plund(b, i);
  }
  const Cvalbk& cv = cvalbk;
  const float al = std::sqrt(axis[1] * axis[1] + axis[2] * axis[2] + axis[3] * axis[3]);
  st.thetr = std::acos(al > 0 ? std::clamp(axis[3] / al, -cv.cvalu1, cv.cvalu1) : cv.cvalu1);
  st.phir = (axis[1] == 0 && axis[2] == 0) ? cv.cvalu0 : std::atan2(axis[2], axis[1]);

  // 2. Orientation.
  for (int iro = 1; iro <= n; ++iro) {
    put(ns + 1, r2.pqb(0, iro), r2.pqb(1, iro), r2.pqb(2, iro), r2.pqb(3, iro));
    put(ns + 2, r2.pqu(0, iro), r2.pqu(1, iro), r2.pqu(2, iro), r2.pqu(3, iro));
    put(ns + 3, st.pqt[iro][0], st.pqt[iro][1], st.pqt[iro][2], st.pqt[iro][3]);
    to_rope(ns + 1, ns + 3);
    const float zqb = e.plund(ns + 1, 3), zq = e.plund(ns + 2, 3);
    int iturn;
    if ((zq > 0 && zqb < 0) || (zq < 0 && zqb > 0)) {
      iturn = zq > 0 ? 1 : -1;
      st.iorient[iro][2] = st.kstar[iro] >= st.kende[iro] ? 1 : 0;
    } else {
      iturn = zqb < zq ? 1 : -1;
      st.iorient[iro][2] = 1;
    }
    st.iorient[iro][1] = iturn;
    if (iturn == -1) {
      r2.kparnt(1, iro) = -r2.kparnt(1, iro);
      r2.kparnt(2, iro) = -r2.kparnt(2, iro);
    }
    st.ptstor[iro][1] = e.plund(ns + 3, 1);
    st.ptstor[iro][2] = e.plund(ns + 3, 2);
    st.plcone[iro][1] = e.plund(ns + 3, 4) + e.plund(ns + 3, 3);
    st.plcone[iro][2] = e.plund(ns + 3, 4) - e.plund(ns + 3, 3);
  }
  auto parents = [&](int iro, int& p1, int& p2) {
    p1 = r2.kparnt(1, iro);
    p2 = r2.kparnt(2, iro);
    if (p1 < 0 || p2 < 0) {
      const int t = p1;
      p1 = -p2;
      p2 = -t;
    }
  };
  // 3. Orientation by parents: +1 projectile, -1 target, 0 neither.
  auto side_of = [&](int pn) { return pn <= bl3.n1old ? 1 : (pn <= nnuc ? -1 : 0); };
  for (int iro = 1; iro <= n; ++iro) {
    if (st.iorient[iro][2] == 0) continue;
    int p1, p2;
    parents(iro, p1, p2);
    if (p1 > nnuc && p2 > nnuc) continue;
    int jdir = 0;
    for (int m = 1; m <= n; ++m) {
      if (m == iro || st.iorient[m][2] != 0) continue;
      int q1, q2;
      parents(m, q1, q2);
      const int s1 = side_of(p1), s2 = side_of(p2), t1 = side_of(q1), t2 = side_of(q2);
      // A target parent votes -1 for a projectile Q1 and +1 for a target Q1, the reverse for Q2.
      if (s1 != 0) {
        const int f = s1 == -1 ? 1 : -1;
        if (t1 != 0) jdir += f * (t1 == 1 ? -1 : 1);
        if (t2 != 0) jdir += f * (t2 == 1 ? 1 : -1);
      }
      if (s2 != 0) {
        const int f = s2 == -1 ? 1 : -1;
        if (t2 != 0) jdir += f * (t2 == 1 ? -1 : 1);
        if (t1 != 0) jdir += f * (t1 == 1 ? 1 : -1);
      }
    }
    if (jdir < 0) {
      st.iorient[iro][1] = -st.iorient[iro][1];
      r2.kparnt(1, iro) = -r2.kparnt(1, iro);
      r2.kparnt(2, iro) = -r2.kparnt(2, iro);
    }
  }
  // 4. Peeling at shared parents.
  for (int iro = 1; iro <= mxs; ++iro) st.iflstr[iro][1] = st.iflstr[iro][2] = 0;
  for (int iro = 1; iro <= n; ++iro) {
    if (r2.kparnt(3, iro) == -1) continue;
    int p1, p2;
    parents(iro, p1, p2);
    int nfrgn1 = 0, nfrgn2 = 0, ifrgn1 = 0, ifrgn2 = 0;
    for (int igo = 1; igo <= 2; ++igo) {
      int nyes1 = 0, nyes2 = 0, nno1 = 0, nno2 = 0, kdabei = 0;
      float pyes1 = 0, pyes2 = 0, pno1 = 0, pno2 = 0;
      for (int m = 1; m <= n; ++m) {
        if (m == iro || r2.kparnt(3, m) == -1) continue;
        int q1, q2;
        parents(m, q1, q2);
        const bool shared = p1 == q1 || p1 == q2 || p2 == q1 || p2 == q2;
        bool same = false;
        if (shared && p1 + p2 == q1 + q2) {
          same = true;
          ++nyes1;
          ++nyes2;
          pyes1 += st.plcone[m][1];
          pyes2 += st.plcone[m][2];
        } else if (shared) {
          kdabei = 1;
          (p1 == q1 ? pyes1 : pno1) += st.plcone[m][1];
          (p2 == q2 ? pyes2 : pno2) += st.plcone[m][2];
        } else {
          kdabei = 1;
          pno1 += st.plcone[m][1];
          pno2 += st.plcone[m][2];
        }
        if (same) continue;
        if (st.iflstr[m][1] != 0) {
          ++nyes1;
        } else {
          ++nno1;
          if (igo == 2 && nno1 == nfrgn1) ifrgn1 = m;
        }
        if (st.iflstr[m][2] != 0) {
          ++nyes2;
        } else {
          ++nno2;
          if (igo == 2 && nno2 == nfrgn2) ifrgn2 = m;
        }
      }
      if (igo == 1) {
        if (kdabei == 1) {
          nfrgn1 = std::min(nno1, static_cast<int>(ranf(0) * nno1) + 1);
          nfrgn2 = std::min(nno2, static_cast<int>(ranf(0) * nno2) + 1);
          continue;
        }
        r2.kparnt(3, iro) = -1;
        break;
      }
      if (pyes1 + pno1 == cv.cvalu0 || pyes2 + pno2 == cv.cvalu0) {
        r2.kparnt(3, iro) = -1;
        break;
      }
      int jcut1 = ranf(0) > pno1 / (pyes1 + pno1) ? 1 : 0;
      int jcut2 = ranf(0) > pno2 / (pyes2 + pno2) ? 1 : 0;
      if (jcut1 == 0 && jcut2 == 0) break;
      if (ifrgn1 > n || ifrgn2 > n) {
        fail("strist:ifrgn problem");
        return false;
      }
      if (ifrgn1 == 0 || ifrgn2 == 0) {
        r2.kparnt(3, iro) = -1;
        break;
      }
      const float plcmx1 = st.plcone[ifrgn1][1], plcmx2 = st.plcone[ifrgn2][2];
      int lb = st.kstar[iro], le = st.kende[iro];
      bool whole_gone = false;
      for (int guard = 0; guard <= ntotma; ++guard) {
        if (plcmx1 >= st.plcone[iro][1]) jcut1 = 0;
        if (plcmx2 >= st.plcone[iro][2]) jcut2 = 0;
        if (jcut1 == 0 && jcut2 == 0) break;
        int side = jcut1 == 1 ? 1 : 2;
        if (jcut1 == 1 && jcut2 == 1) side = ranf(0) > 0.5f ? 1 : 2;
        st.iflstr[side == 1 ? ifrgn1 : ifrgn2][side] = 1;
        const bool first =
            (side == 1 && r2.kparnt(1, iro) > 0) || (side == 2 && r2.kparnt(2, iro) < 0);
        if (le < lb) {
          r2.kparnt(3, iro) = -1;
          whole_gone = true;
          break;
        }
        const int l = first ? lb : le;
        // Scratch line above the record's last line.
        put(ns + 1, b4.p(0, l), b4.p(1, l), b4.p(2, l), b4.p(3, l));
        to_rope(ns + 1, ns + 1);
        const float pp = e.plund(ns + 1, 4) + e.plund(ns + 1, 3);
        const float pm = e.plund(ns + 1, 4) - e.plund(ns + 1, 3);
        if (plcmx1 >= st.plcone[iro][1] - pp) jcut1 = 0;
        if (plcmx2 >= st.plcone[iro][2] - pm) jcut2 = 0;
        if (jcut1 == 0 && jcut2 == 0) break;
        st.plcone[iro][1] -= pp;
        st.plcone[iro][2] -= pm;
        st.ptstor[iro][1] -= e.plund(ns + 1, 1);
        st.ptstor[iro][2] -= e.plund(ns + 1, 2);
        if (first)
          ++lb;
        else
          --le;
      }
      if (whole_gone) break;
      if (lb != st.kstar[iro] || le != st.kende[iro]) {
        if (lb != st.kstar[iro]) {
          if (r1.iroout + 1 > mxs) return fail("strist48-abort");
          ++r1.iroout;
          st.kstar[r1.iroout] = st.kstar[iro];
          st.kende[r1.iroout] = lb - 1;
          r3.manip(r1.iroout) = false;
        }
        if (le != st.kende[iro]) {
          if (r1.iroout + 1 > mxs) return fail("strist48-abort");
          ++r1.iroout;
          st.kstar[r1.iroout] = le + 1;
          st.kende[r1.iroout] = st.kende[iro];
          r3.manip(r1.iroout) = false;
        }
        if (r2.kparnt(3, iro) == 40) r2.kparnt(3, iro) = 0;
        st.kstar[iro] = lb;
        st.kende[iro] = le;
      }
    }
  }
  // 5. Early return.
  if (r2.kparnt(3, 1) == -1) {
    if (io.ioflag) rt::write_l(io.iou, "-8- early return");
    r1.iroout = r1.iroin;
    return false;
  }
  // 6. End-flavour check.
  for (int i = 0; i <= 3; ++i) st.xbang[i] = 0;
  st.kbaryo = st.kstran = st.kcharg = 0;
  st.nacc = 0;
  const Parmbl& pm = parmbl;
  for (int iro = 1; iro <= n; ++iro) {
    st.jflv[iro][1] = st.jflv[iro][2] = 0;
    if (r2.kparnt(3, iro) == -1) continue;
    const int ks = st.kstar[iro], ke = st.kende[iro];
    int itp = b1.ityp(ks), npd = b1.npidec(ks), kf = 0;
    transl(-1, itp, npd, kf);
    int kqr = 0, istat = 0;
    fndq(kf, kqr, word_flavour(b1.nclcnt(b1.issn(ks))), istat);
    const int kql = word_flavour(b1.nclcnt(b1.issn(ke)));
    int iqend = 0, istend = 0, ibend = 0, istras = 0, ichrgs = 0, ibarys = 0;
    bool ok = istat == 0;
    if (ok) {
      for (const int f : {kqr, kql}) {
        iqend += lchar(f);
        const int a = std::abs(f);
        if (a % 10 == 3) istend += isign(f);
        if (a / 10 == 3) istend += isign(f);
        ibend += a > 10 ? 2 * isign(f) : isign(f);
      }
      for (int l = ks; l <= ke; ++l) {
        int it = b1.ityp(l), np = b1.npidec(l), k = 0;
        transl(-1, it, np, k);
        const int kk = isign(k) * (std::abs(k) % 100);
        if (std::abs(kk) >= 91) return fail("strist:unidentified hadron");
        int f1, f2, f3, ksp;
        luiflv(kk, f1, f2, f3, ksp);
        for (const int f : {f1, f2, f3})
          if (std::abs(f) == 3) istras += isign(f);
        ichrgs += luchge(kk);
        if (kk != 0 && pm.kspin(std::abs(kk)) > 1) ibarys += 3 * isign(kk);
      }
      ok = istras == istend && ichrgs == iqend && ibarys == ibend;
    }
    if (ok) {
      st.kstran += istras;
      st.kcharg += ichrgs;
      st.kbaryo += ibarys;
      ++st.nacc;
      r3.manip(iro) = true;
      st.jflv[iro][1] = st.iorient[iro][1] == 1 ? kqr : kql;
      st.jflv[iro][2] = st.iorient[iro][1] == 1 ? kql : kqr;
      st.korsto[iro] = r2.kparnt(3, iro);
      for (int i = 0; i <= 3; ++i) st.xbang[i] += r2.xori(i, iro);
      continue;
    }
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- kqr/kql=", kqr, kql);
      rt::write_l(io.iou, "-8- charge:", ichrgs, iqend);
      rt::write_l(io.iou, "-8- baryno:", ibarys, ibend);
      rt::write_l(io.iou, "-8- strang:", istras, istend);
      rt::write_l(io.iou, "-8- strist:flavor does not add up correctly");
    }
    for (int k = n + 1; k <= r1.iroout; ++k)
      if (st.kstar[k] >= r1.lstar(iro) && st.kende[k] <= r1.lende(iro))
        st.kstar[k] = st.kende[k] = 0;
    st.kstar[iro] = r1.lstar(iro);
    st.kende[iro] = r1.lende(iro);
  }
  // 7. Enough strings?
  if (st.nacc < 2) {
    give_up();
    return false;
  }
  for (int i = 0; i <= 3; ++i) st.xbang[i] /= static_cast<float>(st.nacc);
  for (int iro = 1; iro <= r1.iroout; ++iro) {
    if (r3.manip(iro) || st.kstar[iro] == 0) continue;
    for (int l = st.kstar[iro]; l <= st.kende[iro]; ++l)
      for (int i = 0; i <= 3; ++i) st.psum[i] -= b4.p(i, l);
  }
  // 8. Transverse momentum shared anew.
  float ransm1 = 0, ransm2 = 0;
  st.ppltot = st.pmitot = 0;
  st.ptsum[1] = st.ptsum[2] = 0;
  for (int iro = 1; iro <= n; ++iro) {
    if (!r3.manip(iro)) continue;
    st.xw[iro][1] = ranf(0);
    st.xw[iro][2] = ranf(0);
    ransm1 += st.xw[iro][1];
    ransm2 += st.xw[iro][2];
    st.ppltot += st.plcone[iro][1];
    st.pmitot += st.plcone[iro][2];
    st.ptsum[1] += st.ptstor[iro][1];
    st.ptsum[2] += st.ptstor[iro][2];
  }
  for (int iro = 1; iro <= n; ++iro) {
    if (!r3.manip(iro)) continue;
    st.ptstor[iro][1] = ransm1 > 0 ? st.xw[iro][1] / ransm1 * st.ptsum[1] : 0;
    st.ptstor[iro][2] = ransm2 > 0 ? st.xw[iro][2] / ransm2 * st.ptsum[2] : 0;
  }
  // 9. Conservation check.
  put(ns + 1, 0.5f * (st.ppltot + st.pmitot), st.ptsum[1], st.ptsum[2],
      0.5f * (st.ppltot - st.pmitot));
  st.emtrue = std::sqrt(std::max(0.0f, st.ppltot * st.pmitot));
  robo(ns + 1, ns + 1, st.thetr, st.phir, st.betax, st.betay, st.betaz);
  st.ptot[0] = e.plund(ns + 1, 4);
  for (int i = 1; i <= 3; ++i) st.ptot[i] = e.plund(ns + 1, i);
  bool bad = false;
  for (int i = 0; i <= 3; ++i) bad = bad || std::abs(st.ptot[i] - st.psum[i]) > 0.015f;
  if (bad) {
    if (io.ioflag) {
      rt::write(io.iou, "(1x,a6,i4,1x,a6,1x,4(f8.4,1x))", "-8-", r1.iroin, "psum=", st.psum[0],
                st.psum[1], st.psum[2], st.psum[3]);
      rt::write(io.iou, "(1x,a6,i4,1x,a6,1x,4(f8.4,1x))", "-8-", r1.iroin, "ptot=", st.ptot[0],
                st.ptot[1], st.ptot[2], st.ptot[3]);
    }
    return fail("strist:72 no energy/mom. conservation");
  }
  // 10. Statistics.
  st.nhstri = st.kadel = st.nbqstr = st.nbsstr = 0;
  for (int iro = 1; iro <= n; ++iro) {
    if (!r3.manip(iro)) continue;
    for (int l = st.kstar[iro]; l <= st.kende[iro]; ++l) {
      ++st.nhstri;
      if (l != st.kende[iro]) {
        const int w = std::abs(word_flavour(b1.nclcnt(b1.issn(l))));
        if (w <= 2) ++st.nbqstr;
        if (w == 3) ++st.nbsstr;
      }
      int it = b1.ityp(l), np = b1.npidec(l), k = 0;
      transl(-1, it, np, k);
      const int a = std::abs(k);
      if (a == 18 || a == 19 || a == 28 || a == 29) ++st.kadel;
    }
  }
  return true;
}

// Start of a try: working copies and refreshed end flavours.
void refresh_flavours() {
  const Rop1bk& r1 = rop1bk;
  const Rop3bk& r3 = rop3bk;
  const int n = r1.iroin;
  auto draw = [](int sgn) { return sgn * (static_cast<int>(ranf(0) * (2 + st.par2)) + 1); };
  for (int iro = 1; iro <= n; ++iro) {
    st.mqflav[iro][1] = st.mqflav[iro][2] = 1;
    if (!r3.manip(iro)) continue;
    st.mqflav[iro][1] = st.mqflav[iro][2] = 0;
    for (int j = 1; j <= 2; ++j) {
      st.pt[iro][j] = st.ptstor[iro][j];
      st.plc[iro][j] = st.plcone[iro][j];
      st.iflv[iro][j] = st.jflv[iro][j];
    }
  }
  for (int iro = 1; iro <= n; ++iro) {
    if (!r3.manip(iro)) continue;
    int* f = st.iflv[iro];
    if (st.korsto[iro] == 40) {
      if (std::abs(f[1]) <= 9) {
        const int nf = draw(isign(f[1]));
        f[1] = nf;
        f[2] = -nf;
      }
      continue;
    }
    for (int iroa = 1; iroa < iro; ++iroa) {
      if (!r3.manip(iroa) || st.korsto[iroa] == 40) continue;
      int* g = st.iflv[iroa];
      if (std::abs(g[1]) > 10 || std::abs(g[2]) > 10 || std::abs(f[1]) > 10 || std::abs(f[2]) > 10)
        continue;
      const int pairs[4][2] = {{1, 1}, {2, 2}, {2, 1}, {1, 2}}; // (end of iroa, end of iro)
      for (const auto& pr : pairs) {
        if (g[pr[0]] == -f[pr[1]]) {
          const int nf = draw(isign(f[pr[1]]));
          f[pr[1]] = nf;
          g[pr[0]] = -nf;
        }
      }
    }
  }
}

// ---------------------------------------------------------------- colour walk

// Annihilation of strings iro and iroa into two singlet hadrons.
bool make_singlet(int iro, int iroa) {
  const int k0 = st.nsingl;
  if (k0 + 2 > mxs) return fail("strist:nsingl>200");
  const int mrop = 2 * rop1bk.iroin;
  st.isingl[k0 + 1] = iro + 1000 * st.jqpart[iro];
  st.isingl[k0 + 2] = iroa + 1000 * st.jqpart[iroa];
  for (int j = 1; j <= 2; ++j) {
    int s1 = st.iflv[iro][j], s2 = st.iflv[iroa][j];
    const bool swapped = (std::abs(s1) > 10 || std::abs(s2) > 10) && std::abs(s1) <= 10;
    if (swapped) std::swap(s1, s2);
    int s2p = s2, xs = 0, xj = 0; // exchange end (string, side)
    for (int tries = 0;; ++tries) {
      const float barw = barwgh(st.para11, s1, s2p);
      if (st.mlinit == 1) {
        st.qqspin *= barw;
        break;
      }
      if (barw >= ranf(0) || tries > 1000) break;
      s2p = s2;
      xs = xj = 0;
      const int t = static_cast<int>(ranf(0) * (mrop + 1));
      for (int k = t + 2; k <= t + mrop + 1; ++k) {
        const int m = (k % mrop) + 1;
        const int sm = m > rop1bk.iroin ? m - rop1bk.iroin : m, side = m > rop1bk.iroin ? 2 : 1;
        if (sm == iro || sm == iroa || st.mqflav[sm][side] != 0) continue;
        if (st.iflv[sm][side] != -s2) continue;
        xs = sm;
        xj = side;
        s2p = isign(s2) * (static_cast<int>(ranf(0) * (2 + st.par2)) + 1);
        break;
      }
    }
    if (xs != 0) st.iflv[xs][xj] = -s2p;
    int ifl4 = 0, kf = 0;
    luifld(s1, 0, s2p, ifl4, kf);
    st.jetstr[iro][j] = kf;
    st.mqflav[iro][j] = st.mqflav[iroa][j] = 1;
    int c_iro = s1, c_iroa = s2p;
    if (swapped) std::swap(c_iro, c_iroa);
    st.iflstr[k0 + 1][j] = c_iro;
    st.iflstr[k0 + 2][j] = c_iroa;
    st.psingl[j] += st.plc[iro][j] + st.plc[iroa][j];
    st.plc[iro][j] = st.plc[iroa][j] = 0;
    st.iflv[iro][j] = st.iflv[iroa][j] = 0;
  }
  st.pt[iro][1] = st.pt[iro][2] = st.pt[iroa][1] = st.pt[iroa][2] = 0;
  st.nsingl += 2;
  return true;
}

// One pass of the colour walk; false when the pass is rejected (or after a failure).
bool colour_walk(int& ip, int& iq) {
  const Rop1bk& r1 = rop1bk;
  const Rop3bk& r3 = rop3bk;
  Ludat1& d1 = ludat1;
  int izr = 0;
  st.qqspin = 1;
  st.nsingl = 0;
  st.psingl[1] = st.psingl[2] = 0;
  ip = iq = 0;
  const float par11s = d1.par(11);
  d1.par(11) = st.para11;
  for (int iro = 1; iro <= r1.iroin; ++iro) {
    if (!r3.manip(iro)) continue;
    st.jqpart[iro] = 0;
    st.jetstr[iro][1] = st.jetstr[iro][2] = 0;
    st.iqqkf[iro][1] = st.iqqkf[iro][2] = 0;
    const int f1 = st.iflv[iro][1], f2 = st.iflv[iro][2];
    const bool trip = (f1 >= 1 && f1 <= 9) || f1 < -10;
    float w1, w2, w3;
    if (trip) {
      if (f1 < -10) st.iqqkf[iro][1] = -1;
      if (f2 > 10) st.iqqkf[iro][2] = -1;
      w1 = dim(ip + 1, iq);
      w2 = (ip >= 1 && f1 >= 1 && f1 <= 9 && f2 < 0) ? dim(ip - 1, iq + 1) : 0;
      w3 = iq >= 1 ? dim(ip, iq - 1) : 0;
    } else {
      if (f1 > 10) st.iqqkf[iro][1] = -1;
      if (f2 < -10) st.iqqkf[iro][2] = -1;
      w1 = dim(ip, iq + 1);
      w2 = (iq >= 1 && f1 < 0 && f2 > 0) ? dim(ip + 1, iq - 1) : 0;
      w3 = ip >= 1 ? dim(ip - 1, iq) : 0;
    }
    ++izr;
    if (izr > mxb) return fail("strist:izr>750");
    if (st.mlinit == 1) st.zwalk[izr] = ranf(0);
    const float r = st.zwalk[izr], W = w1 + w2 + w3;
    int kind = 0; // 0 grow, 1 merge, 2 singlet
    if (w2 / W > r)
      kind = 1;
    else if (r < (w2 + w3) / W)
      kind = 2;
    bool done = false;
    if (kind != 0) {
      const int s = static_cast<int>(ranf(0) * iro);
      // With no earlier string the step falls back to growing.
      for (int k = s + 2; iro > 1 && k <= s + iro && !done; ++k) {
        const int iroa = (k % (iro - 1)) + 1;
        if (!r3.manip(iroa)) continue;
        const int g1 = st.iflv[iroa][1], g2 = st.iflv[iroa][2];
        if (kind == 1) {
          const bool plain = trip ? (g1 >= 1 && g1 <= 9 && g2 >= -9 && g2 <= -1)
                                  : (g1 >= -9 && g1 <= -1 && g2 >= 1 && g2 <= 9);
          if (!plain) continue;
          st.jqpart[iroa] = iro;
          for (int j = 1; j <= 2; ++j) {
            st.plc[iroa][j] += st.plc[iro][j];
            st.pt[iroa][j] += st.pt[iro][j];
            st.plc[iro][j] = 0;
            st.pt[iro][j] = 0;
            const int a = st.iflv[iroa][j], b = st.iflv[iro][j];
            st.iflv[iroa][j] = kqqret(a, b);
            if (a != b) st.qqspin *= 0.6667f;
            st.iflv[iro][j] = 0;
            st.mqflav[iro][j] = st.mqflav[iroa][j] = 1;
          }
          if (trip) {
            --ip;
            ++iq;
          } else {
            ++ip;
            --iq;
          }
          done = true;
        } else {
          if (st.plc[iroa][1] == 0) continue;
          bool pair_ok = true;
          for (int j = 1; j <= 2 && pair_ok; ++j) {
            const int a = st.iflv[iroa][j], b = st.iflv[iro][j];
            if (a == 0 || b == 0) {
              pair_ok = false;
              break;
            }
            pair_ok = itrip(a) * itrip(b) == 10 && a * b >= -99 && a * b <= 99;
          }
          if (!pair_ok) continue;
          if (!make_singlet(iro, iroa)) return false;
          if (trip)
            --iq;
          else
            --ip;
          done = true;
        }
      }
    }
    if (!done) {
      if (trip)
        ++ip;
      else
        ++iq;
    }
  }
  d1.par(11) = par11s;
  st.mlinit = 0;
  return ranf(0) <= st.qqspin;
}

// Compaction, end order and multiplet sequence after an accepted walk.
bool after_walk(int ip, int iq) {
  const Rop1bk& r1 = rop1bk;
  const Rop3bk& r3 = rop3bk;
  const Iounits& io = iounits;
  if ((ip > 16 || iq > 16) && io.ioflag) {
    rt::write_l(io.iou, "-8- strist warning:");
    rt::write_l(io.iou, "-8- fieldstrength larger than (ip>iprbr1,iq.le.ip):", ip, iq);
  }
  int nm = 0, nd1 = 0, nd2 = 0;
  for (int iro = 1; iro <= r1.iroin; ++iro) {
    if (!r3.manip(iro)) {
      ++nd1;
      continue;
    }
    if (st.plc[iro][1] == 0) {
      ++nd2;
      continue;
    }
    ++nm;
    for (int j = 1; j <= 2; ++j) {
      st.pt[nm][j] = st.pt[iro][j];
      st.plc[nm][j] = st.plc[iro][j];
      st.mqflav[nm][j] = st.mqflav[iro][j];
      st.iqqkf[nm][j] = st.iqqkf[iro][j];
      st.iflv[nm][j] = st.iflv[iro][j];
    }
  }
  for (int k = 1; k < st.nsingl; k += 2) {
    const int i1 = st.isingl[k] % 1000;
    st.iqqkf[201 - k][1] = st.jetstr[i1][1];
    st.iqqkf[201 - k][2] = st.jetstr[i1][2];
  }
  if (nd1 != r1.iroin - st.nacc) return fail("strist:nd1.ne.ndif1");
  if (nd2 != st.nacc - ip - iq) {
    if (io.ioflag) rt::write_l(io.iou, "-8- nd2=", nd2, "ndif2=", st.nacc - ip - iq);
    return fail("strist:nd2.ne.ndif2");
  }
  if (ip + iq != nm) return fail("strist:nm.ne.ip+iq");
  st.ipmax = ip;
  st.iqmax = iq;
  st.nmult = ip + iq;
  const int nmult = st.nmult;
  for (int j = 1; j <= 2; ++j) {
    int sum = 0;
    for (int a = 1; a <= nmult; ++a) {
      int rank = 1;
      for (int b = 1; b <= nmult; ++b)
        if (b != a && (st.plc[b][j] < st.plc[a][j] || (st.plc[b][j] == st.plc[a][j] && b < a)))
          ++rank;
      if (rank < 1 || rank > nmult) return fail("strist:iord problem");
      st.iord[j][rank] = a;
      sum += rank;
    }
    if (sum != nmult * (nmult + 1) / 2)
      return fail(j == 1 ? "strist 82:iord problem" : "strist 84:iord problem");
  }
  st.ipdgr[1][1] = st.ipmax;
  st.iqdgr[1][1] = st.iqmax;
  st.ipdgr[2][1] = st.iqmax;
  st.iqdgr[2][1] = st.ipmax;
  for (int k = 1; k <= nmult; ++k)
    for (int j = 1; j <= 2; ++j) {
      const int e = st.iflv[st.iord[j][k]][j];
      if (e == 0) return fail("strist:chromoelectric field not confined?");
      const int t = itrip(e);
      st.ipdgr[j][k + 1] = st.ipdgr[j][k] - (t == 10 ? 1 : 0);
      st.iqdgr[j][k + 1] = st.iqdgr[j][k] - (t == 1 ? 1 : 0);
    }
  for (int j = 1; j <= 2; ++j)
    if (st.ipdgr[j][nmult + 1] != 0 || st.iqdgr[j][nmult + 1] != 0) {
      if (io.ioflag)
        for (int jj = 1; jj <= 2; ++jj) {
          rt::write_l(io.iou, jj == 1 ? "-8- ipdgr(1)=" : "-8- ipdgr(2)=");
          for (int k = 1; k <= nmult + 1; ++k) rt::write_l(io.iou, st.ipdgr[jj][k]);
          rt::write_l(io.iou, jj == 1 ? "-8- iqdgr(1)=" : "-8- iqdgr(2)=");
          for (int k = 1; k <= nmult + 1; ++k) rt::write_l(io.iou, st.iqdgr[jj][k]);
        }
      return fail("strist:chromoelectric field not confined?");
    }
  return true;
}

} // namespace

namespace {

// ---------------------------------------------------------------- rope field

float tension_step(int j, int k) { return tension(st.ipdgr[j][k], st.iqdgr[j][k]); }

// Ends running out, rope extent, formal and sampled break points; false after a failure.
bool rope_field() {
  Ropblk& rb = ropblk;
  Ptubeb& tb = ptubeb;
  const Iounits& io = iounits;
  const int nmult = st.nmult;
  // 1. Momentum exchange while the ends run out.
  for (int j = 1; j <= 2; ++j) {
    float plcprv = 0;
    for (int a = 1; a <= nmult; ++a) st.dqs[j][a] = 0;
    for (int k = 1; k <= nmult; ++k) {
      const float tnsave = tension_step(j, k) / static_cast<float>(nmult - k + 1);
      const float xlcfbp = (st.plc[st.iord[j][k]][j] - plcprv) / tnsave;
      if (!(xlcfbp > 0)) return fail("strist91:decreasing series of quark momenta????");
      plcprv = st.plc[st.iord[j][k]][j];
      for (int l = k; l <= nmult; ++l) {
        const float tnsaft = tension_step(j, l) - tension_step(j, l + 1);
        if (!(tnsaft > 0)) return fail("strist91:increasing chromoelectric field????");
        st.dqs[j][st.iord[j][l]] += (tnsaft - tnsave) * xlcfbp;
      }
    }
    float s = 0;
    for (int k = 1; k <= nmult; ++k) {
      st.plc[st.iord[j][k]][j] += st.dqs[j][st.iord[j][k]];
      s += st.dqs[j][st.iord[j][k]];
    }
    if (std::abs(s) > 0.001f) return fail("strist91:plc increments do not add up to 0????");
  }
  // 2. Extent.
  for (int j = 1; j <= 2; ++j) st.xlcrop[j] = nmult > 0 ? st.plc[st.iord[j][nmult]][j] : 0;
  tb.tnsmax = tension(st.ipmax, st.iqmax);
  for (int j = 1; j <= 2; ++j) st.plcrop[j] = st.xlcrop[j] * tb.tnsmax;
  st.embang = std::sqrt(st.plcrop[1] * st.plcrop[2]);
  // 3. Formal break points: the turning points of the ends.
  float pspent[3] = {0, 0, 0};
  st.ibpfor = 0;
  int nstep = 1;
  for (int k = 1; k <= nmult; ++k) {
    ++nstep;
    float ptx = 0, pty = 0;
    luptdi(0, ptx, pty);
    for (int j = 1; j <= 2; ++j) {
      const int jr = 3 - j, e = st.iord[j][k];
      const int b0 = ++st.ibpfor;
      const float s = j == 1 ? 1.0f : -1.0f;
      rb.iquark(j, b0) = 0;
      rb.iquark(jr, b0) = st.iflv[e][j];
      rb.ptr(jr, 1, b0) = 0.5f * st.pt[e][1] + s * ptx;
      rb.ptr(jr, 2, b0) = 0.5f * st.pt[e][2] + s * pty;
      rb.ptr(j, 1, b0) = rb.ptr(j, 2, b0) = 0;
      const float tnsdif = tension_step(j, nstep - 1) - tension_step(j, nstep);
      if (!(tnsdif > 0)) return fail("strist:increasing chromoelectric field????");
      rb.xlcbp(j, b0) = st.plc[e][j] / tnsdif;
      for (int lloop = 0; k > 1 && rb.xlcbp(j, b0) < rb.xlcbp(j, b0 - 2); ++lloop) {
        if (lloop >= 99) return fail("strist89:lloop>100");
        const float f = 0.1f * ranf(0);
        for (int kk = 1; kk < k; ++kk) {
          const int b = 2 * (kk - 1) + j, ek = st.iord[j][kk];
          const float P = st.plc[ek][j];
          st.plc[ek][j] = P * (1 - f);
          pspent[j] += f * P;
          rb.xlcbp(j, b) = P * (1 - f) / (P / rb.xlcbp(j, b));
          rb.xlcmx(j, b) = rb.xlcbp(j, b);
          st.plc[e][j] += f * P;
        }
        rb.xlcbp(j, b0) = st.plc[e][j] / tnsdif;
      }
      if (rb.xlcbp(j, b0) > st.xlcrop[j] + 0.01f) {
        if (io.ioflag) rt::write_l(io.iou, "-8-", rb.xlcbp(j, b0), st.xlcrop[j], j, b0, nstep);
        return fail("strist:wrong quark turning point");
      }
      rb.xlcbp(jr, b0) = 0;
      rb.xlcmx(j, b0) = rb.xlcbp(j, b0);
      rb.xlcmx(jr, b0) = 0;
      st.newbp[b0] = false;
      pspent[j] += (st.xlcrop[j] - rb.xlcbp(j, b0)) * tnsdif;
    }
  }
  bool bad = false;
  for (int j = 1; j <= 2; ++j)
    bad = bad || std::abs(st.plcrop[j] + st.psingl[j] - pspent[j] - st.ps[j]) > 0.05f;
  if (bad) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- ps=", st.ps[1], st.ps[2]);
      rt::write_l(io.iou, "-8- pspent=", pspent[1], pspent[2]);
      rt::write_l(io.iou, "-8- psingl=", st.psingl[1], st.psingl[2]);
      rt::write_l(io.iou, "-8- plcrop=", st.plcrop[1], st.plcrop[2]);
    }
    return fail("strist:wrong formal turning point momentum?");
  }
  // 4. Sampled break points.
  st.ibptru = st.ibpfor;
  Bplibk& bp = bplibk;
  if (st.ipmax + st.iqmax >= 1)
    bplist(st.ipmax, st.iqmax, st.embang, st.emtrue, st.atre);
  else
    bp.libpmx = 0;
  if (st.failed) return false;
  if (st.ibpfor + bp.libpmx > mxb) {
    for (int iro = 1; iro <= rop1bk.iroin; ++iro) rop3bk.manip(iro) = false;
    if (io.ioflag) rt::write_l(io.iou, "-8- libpmx,ibpfor,kbpmax=", bp.libpmx, st.ibpfor, mxb);
    return fail("strist:kbpmax-arrays have too small dimension");
  }
  for (int k = 1; k <= bp.libpmx; ++k) {
    const int b = ++st.ibptru;
    rb.xlcbp(1, b) = rb.xlcmx(1, b) = bp.bpli(1, k) * st.plcrop[1] / st.embang;
    rb.xlcbp(2, b) = rb.xlcmx(2, b) = bp.bpli(2, k) * st.plcrop[2] / st.embang;
    for (int a = 1; a <= 2; ++a) {
      rb.ptr(a, 1, b) = rb.ptr(a, 2, b) = 0;
      rb.iquark(a, b) = 0;
    }
    st.newbp[b] = true;
  }
  // 5. Order by light-cone coordinates.
  const int nb = st.ibptru;
  for (int b = 1; b <= nb; ++b)
    for (int a = 1; a <= 2; ++a) {
      rb.icomb(a, b) = rb.ivlc(a, b) = rb.ipact(a, b) = rb.iqact(a, b) = 0;
      rb.equark(a, b) = 0;
      rb.lord(a, b) = 1;
      // The codes the walk chose were saved with the singlet entries.
      st.jetzhd[b][a] = 0;
    }
  // Ranks by one light-cone coordinate, ties decided by the other.  The coordinates travel with
  // the point through the sort (the same comparisons in the same order as on the indices).
  struct Key {
    float xc, xo;
    int b;
  };
  static Key order[mxb + 1];
  for (int c = 1; c <= 2; ++c) {
    const int o = 3 - c;
    for (int b = 1; b <= nb; ++b) order[b] = Key{rb.xlcbp(c, b), rb.xlcbp(o, b), b};
    std::sort(order + 1, order + nb + 1, [](const Key& a, const Key& b) {
      return a.xc < b.xc || (a.xc == b.xc && a.xo < b.xo);
    });
    for (int r = 1; r <= nb; ++r) {
      const int b = order[r].b;
      if (r > 1 && order[r].xc == order[r - 1].xc && order[r].xo == order[r - 1].xo)
        return fail("strist:two identical break point positions, abort");
      rb.lord(c, b) = r;
      if (c == 1) st.byrank1[r] = b;
    }
  }
  return true;
}

// ---------------------------------------------------------------- hadron formation

// Drops break point b from the formation (its ranks become 0).
void drop_point(int b) {
  Ropblk& rb = ropblk;
  const int r = rb.lord(1, b);
  if (r >= 1 && r <= st.ibptru) st.rank2of[r] = kDead;
  rb.lord(1, b) = rb.lord(2, b) = 0;
}

// The rank tables of the live break points, from their ranks.
void rank_tables() {
  const Ropblk& rb = ropblk;
  const int nb = st.ibptru;
  for (int r = 1; r <= nb; ++r) {
    const int b = st.byrank1[r];
    st.rank2of[r] = rb.lord(1, b) == r ? rb.lord(2, b) : kDead;
  }
}

// The pair just made at ibp: partner existence and the lowered field of its future.
bool new_pair(int ibp, int k) {
  Ropblk& rb = ropblk;
  const int nb = st.ibptru;
  float bestr = st.xlcrop[1], bestl = st.xlcrop[2];
  int jr = 0, jl = 0;
  // Right partners rank above ibp in the first coordinate and below it in the second, left
  // partners the other way round; of equal distances the lowest index wins.
  const int r0 = rb.lord(1, ibp), l2 = rb.lord(2, ibp);
  for (int r = 1; r < r0; ++r) {
    const int r2 = st.rank2of[r];
    if (r2 < l2 || r2 == kDead) continue;
    const int j = st.byrank1[r];
    if (rb.ivlc(1, j) < k && rb.icomb(1, j) == 0 && rb.iquark(1, j) != 0 &&
        rb.xlcbp(1, ibp) > rb.xlcmx(1, j) && rb.xlcmx(2, ibp) < rb.xlcbp(2, j)) {
      const float d = rb.xlcbp(2, j) - rb.xlcbp(2, ibp);
      if (d < bestl || (jl != 0 && d == bestl && j < jl)) {
        bestl = d;
        jl = j;
      }
    }
  }
  for (int r = r0 + 1; r <= nb; ++r) {
    if (st.rank2of[r] >= l2) continue;
    const int j = st.byrank1[r];
    if (rb.ivlc(2, j) < k && rb.icomb(2, j) == 0 && rb.iquark(2, j) != 0 &&
        rb.xlcbp(2, ibp) > rb.xlcmx(2, j) && rb.xlcmx(1, ibp) < rb.xlcbp(1, j)) {
      const float d = rb.xlcbp(1, j) - rb.xlcbp(1, ibp);
      if (d < bestr || (jr != 0 && d == bestr && j < jr)) {
        bestr = d;
        jr = j;
      }
    }
  }
  if (jr == 0) return fail("strist:no jbpcrl found");
  if (jl == 0) return fail("strist:no jbpcrr found");
  const bool anti = itrip(rb.iquark(1, ibp)) == 1;
  // The live points in the future of ibp (each is changed on its own, so the order is free).
  for (int r = r0 + 1; r <= nb; ++r) {
    const int r2 = st.rank2of[r];
    if (r2 <= l2 || r2 == kDead) continue;
    const int j = st.byrank1[r];
    if (j <= ibp) continue;
    ++rb.ivlc(1, j);
    ++rb.ivlc(2, j);
    if (anti) {
      --rb.ipact(1, j);
      --rb.iqact(2, j);
    } else {
      --rb.iqact(1, j);
      --rb.ipact(2, j);
    }
    if (rb.ivlc(1, j) >= st.nmult) drop_point(j);
  }
  return true;
}

// Fields of the regions, pair creation and quark crossings; false after a failure.
bool form_hadrons() {
  Ropblk& rb = ropblk;
  Ludat1& d1 = ludat1;
  const Iounits& io = iounits;
  const int nmult = st.nmult, nb = st.ibptru;
  st.ibptot = 0;
  rank_tables();
  // Initial fields of all points before any pair lowers the field of its future.
  for (int ibp = 1; ibp <= nb; ++ibp) {
    if (rb.lord(1, ibp) == 0) continue;
    if (ibp > st.ibpfor) {
      for (int j = 1; j <= 2; ++j) {
        rb.ipact(j, ibp) = st.ipdgr[j][1];
        rb.iqact(j, ibp) = st.iqdgr[j][1];
      }
      for (int b = 1; b <= st.ibpfor; ++b) {
        if (!(rb.lord(1, b) < rb.lord(1, ibp) && rb.lord(2, b) < rb.lord(2, ibp))) continue;
        const int j = 2 - b % 2, jr = 3 - j;
        ++rb.ivlc(1, ibp);
        ++rb.ivlc(2, ibp);
        if (itrip(rb.iquark(jr, b)) == 10) {
          --rb.ipact(j, ibp);
          --rb.iqact(jr, ibp);
        } else {
          --rb.iqact(j, ibp);
          --rb.ipact(jr, ibp);
        }
        if (rb.ipact(1, ibp) < 0 || rb.ipact(2, ibp) < 0 || rb.iqact(1, ibp) < 0 ||
            rb.iqact(2, ibp) < 0) {
          drop_point(ibp);
          break;
        }
      }
    } else {
      const int b = ibp, j = 2 - b % 2, jr = 3 - j, s = (b - j) / 2 + 1;
      rb.ivlc(jr, b) = s - 1;
      rb.ivlc(j, b) = nmult;
      rb.ipact(j, b) = rb.iqact(j, b) = 0;
      rb.ipact(jr, b) = st.iqdgr[j][s];
      rb.iqact(jr, b) = st.ipdgr[j][s];
    }
  }
  for (int k = 1; k <= nmult; ++k) {
    for (int ibp = 1; ibp <= nb; ++ibp) {
      if (rb.lord(1, ibp) > nb || rb.lord(1, ibp) < 0 || rb.lord(2, ibp) > nb ||
          rb.lord(2, ibp) < 0)
        return fail("strist:wrong lord value");
      if (rb.lord(1, ibp) == 0) continue;
      if (rb.icomb(1, ibp) != 0 && rb.icomb(2, ibp) != 0) continue;
      const int region = std::min(rb.ivlc(1, ibp), rb.ivlc(2, ibp));
      if (!(st.newbp[ibp] && region < k)) continue;
      if (region < k - 1) return fail("strist conflict:new break point in past field region");
      if (rb.ivlc(1, ibp) != rb.ivlc(2, ibp)) return fail("strist:ambiguous field for break point");
      const int p = rb.ipact(1, ibp), q = rb.iqact(1, ibp);
      rb.ipiq(ibp) = 100 * p + q;
      st.ibptot = std::max(st.ibptot, ibp);
      if (rb.ipact(2, ibp) != q || rb.iqact(2, ibp) != p)
        return fail("strist:field for new break not well defined");
      st.newbp[ibp] = false;
      if (p < 0 || q < 0 || reject(p, q, st.atre)) {
        drop_point(ibp);
        continue;
      }
      int f = 0;
      flavor(p, q, f);
      rb.iquark(1, ibp) = f;
      rb.iquark(2, ibp) = -f;
      if (d1.par(12) > 0) {
        const float save = d1.par(12);
        d1.par(12) = sigptr(p, q, f * (p - q) >= 0 ? 2 : 1);
        luptdi(f, rb.ptr(1, 1, ibp), rb.ptr(1, 2, ibp));
        d1.par(12) = save;
        rb.ptr(2, 1, ibp) = -rb.ptr(1, 1, ibp);
        rb.ptr(2, 2, ibp) = -rb.ptr(1, 2, ibp);
      } else {
        for (int a = 1; a <= 2; ++a) rb.ptr(a, 1, ibp) = rb.ptr(a, 2, ibp) = 0;
      }
      if (!new_pair(ibp, k)) return false;
    }
    // 3. Availability.
    for (int b = 1; b <= nb; ++b)
      for (int j = 1; j <= 2; ++j)
        st.icross[b][j] =
            rb.iquark(j, b) == 0 || rb.icomb(j, b) != 0 || rb.lord(1, b) == 0 || rb.ivlc(j, b) >= k;
    // 4. Crossings.
    for (int ibp = 1; ibp <= nb; ++ibp) {
      if (rb.lord(1, ibp) == 0 || rb.ivlc(1, ibp) >= k || rb.icomb(1, ibp) != 0) continue;
      if (rb.iquark(1, ibp) == 0) {
        if (ibp > st.ibpfor) return fail("strist:breakpoint without rightmoving quark");
        continue;
      }
      int jc = 0;
      float best = 1 + st.xlcrop[1];
      // Only live points ranked above ibp in the first coordinate and below it in the second
      // qualify: they are visited in rank order, and of equal distances the lowest index wins.
      const int l2 = rb.lord(2, ibp);
      for (int r = rb.lord(1, ibp) + 1; r <= nb; ++r) {
        if (st.rank2of[r] >= l2) continue; // dropped, or not below ibp in the second rank
        const int j = st.byrank1[r];
        if (!(rb.ivlc(2, j) < k && rb.icomb(2, j) == 0 && rb.xlcbp(2, ibp) > rb.xlcmx(2, j) &&
              rb.xlcmx(1, ibp) < rb.xlcbp(1, j)))
          continue;
        if (rb.iquark(2, j) == 0) {
          if (j > st.ibpfor) return fail("strist:breakpoint without leftmoving quark");
          continue;
        }
        const float d = rb.xlcbp(1, j) - rb.xlcmx(1, ibp);
        if (d < best || (jc != 0 && d == best && j < jc)) {
          best = d;
          jc = j;
        }
      }
      if (jc == 0) {
        if (io.ioflag) rt::write_l(io.iou, "-8- ibp=", ibp);
        return fail("strist:no jbpcrs found");
      }
      const float dd1 = rb.xlcbp(1, jc) - rb.xlcmx(1, ibp);
      const float dd2 = rb.xlcbp(2, ibp) - rb.xlcmx(2, jc);
      rb.xlcmx(1, ibp) = rb.xlcbp(1, jc);
      rb.xlcmx(2, jc) = rb.xlcbp(2, ibp);
      st.icross[ibp][1] = true;
      if (st.icross[jc][2]) return fail("strist:left jbpcrs quark trajektory used up");
      st.icross[jc][2] = true;
      const int t1 = itrip(rb.iquark(1, ibp)), t2 = itrip(rb.iquark(2, jc));
      const int p1 = rb.ipact(1, ibp), r1 = rb.iqact(1, ibp);
      const int p2 = rb.ipact(2, jc), r2 = rb.iqact(2, jc);
      const float tau1 = tension(p1, r1) - tension(p1 - (t1 == 1), r1 - (t1 != 1));
      const float tau2 = tension(p2, r2) - tension(p2 - (t2 == 1), r2 - (t2 != 1));
      rb.equark(1, ibp) += tau1 * dd1;
      rb.equark(2, jc) += tau2 * dd2;
      const int ivord = rb.ivlc(1, ibp);
      ++rb.ivlc(1, ibp);
      ++rb.ivlc(2, jc);
      int m = 0;
      if (t2 == 10)
        --rb.ipact(1, ibp);
      else
        --rb.iqact(1, ibp);
      if (t1 == 10) {
        --rb.ipact(2, jc);
        m = rb.iqact(1, ibp);
      } else {
        --rb.iqact(2, jc);
        m = rb.ipact(1, ibp);
      }
      m *= t2 == 10 ? rb.iqact(2, jc) : rb.ipact(2, jc);
      bool hadron = false;
      const bool last = ivord == nmult - 1;
      if (last) {
        if (rb.ivlc(1, ibp) != rb.ivlc(2, jc)) return fail("strist:ivord.ne.ivor2");
        hadron = true;
      } else {
        if (t1 * t2 == 10) hadron = m + 1 <= 0 || 1.0f / static_cast<float>(m + 1) >= ranf(0);
        if (!hadron) hadron = t1 == 10 ? rb.iqact(1, ibp) == 0 : rb.ipact(1, ibp) == 0;
        if (!hadron) hadron = t2 == 10 ? rb.iqact(2, jc) == 0 : rb.ipact(2, jc) == 0;
      }
      if (!hadron) continue;
      rb.icomb(1, ibp) = jc;
      rb.icomb(2, jc) = ibp;
      if (t1 * t2 != 10) return fail("strist:two quarks do not match for hadron");
      if (last) continue;
      for (int kb = ibp + 1; kb <= nb; ++kb) {
        if (!(rb.lord(1, jc) < rb.lord(1, kb) && rb.lord(2, ibp) < rb.lord(2, kb))) continue;
        if (std::min(rb.ivlc(1, kb), rb.ivlc(2, kb)) <= k)
          return fail("strist:break point in lc of xpoint,wrong ivlc");
        --rb.ivlc(1, kb);
        --rb.ivlc(2, kb);
        ++(t1 == 10 ? rb.iqact(1, kb) : rb.ipact(1, kb));
        ++(t2 == 10 ? rb.iqact(2, kb) : rb.ipact(2, kb));
      }
    }
    for (int b = 1; b <= nb; ++b)
      if (!st.icross[b][1] || !st.icross[b][2]) return fail("strist:icross=f afterwards");
  }
  return true;
}

// Diquark pairs of rope ends exchange partners; false when none is found (next try).
bool exchange_end_diquarks() {
  Ropblk& rb = ropblk;
  for (int b = 1; b <= st.ibpfor; ++b) {
    const int js = rb.iquark(1, b) != 0 ? 1 : 2;
    const int d = rb.iquark(js, b);
    if (std::abs(d) <= 10) continue;
    const int pb = rb.icomb(js, b);
    if (pb < 1 || pb > st.ibpfor || std::abs(rb.iquark(3 - js, pb)) <= 10) continue;
    ludat1.par(11) = st.para11;
    int found = 0;
    for (int n = 1; n <= st.ibpfor && found == 0; ++n) {
      if (n == b || n % 2 != b % 2 || rb.iquark(js, n) == 0) continue;
      if (itrip(rb.iquark(js, n)) != itrip(d)) continue;
      const int pn = rb.icomb(js, n);
      if (pn >= 1 && std::abs(rb.iquark(3 - js, pn)) > 10) continue;
      found = n;
    }
    ludat1.par(11) = st.par11;
    if (found == 0) return false;
    std::swap(rb.iquark(js, b), rb.iquark(js, found));
  }
  return true;
}

// Singlet hadrons on break points of their own, early masses and the light-cone check.
bool singlets_and_check() {
  Ropblk& rb = ropblk;
  Bplibk& bp = bplibk;
  const Iounits& io = iounits;
  for (int k = 1; k < st.nsingl; k += 2) {
    int slot[2] = {0, 0};
    int scan = st.ibptru;
    for (int s = 0; s < 2; ++s) {
      while (scan > st.ibpfor && rb.lord(1, scan) != 0) --scan;
      if (scan > st.ibpfor) {
        slot[s] = scan--;
      } else {
        if (st.ibptru + 1 > mxb) return fail("strist 201 no array element free");
        slot[s] = ++st.ibptru;
      }
      rb.lord(1, slot[s]) = -1;
      rb.lord(2, slot[s]) = -2;
    }
    const int r = slot[0], l = slot[1];
    const int i1 = st.isingl[k] % 1000, i2 = st.isingl[k + 1] % 1000;
    const int m1 = st.isingl[k] / 1000, m2 = st.isingl[k + 1] / 1000;
    for (int j = 1; j <= 2; ++j) {
      rb.equark(j, r) = st.plcone[i1][j] + st.plcone[i2][j] + (m1 > 0 ? st.plcone[m1][j] : 0) +
                        (m2 > 0 ? st.plcone[m2][j] : 0);
      rb.equark(j, l) = 0;
    }
    float x = 0, y = 0;
    luptdi(94, x, y);
    const float kick[3] = {0, x, y};
    for (int c = 1; c <= 2; ++c) {
      rb.ptr(1, c, r) = st.ptstor[i1][c] + kick[c] + (m1 > 0 ? st.ptstor[m1][c] : 0);
      rb.ptr(2, c, r) = st.ptstor[i2][c] - kick[c] + (m2 > 0 ? st.ptstor[m2][c] : 0);
      rb.ptr(1, c, l) = rb.ptr(2, c, l) = 0;
    }
    const float pt1 = std::hypot(rb.ptr(1, 1, r), rb.ptr(1, 2, r));
    const float pt2 = std::hypot(rb.ptr(2, 1, r), rb.ptr(2, 2, r));
    rb.xlcbp(1, r) = rb.xlcmx(1, r) = rb.equark(1, r);
    rb.xlcbp(2, r) = 0;
    rb.xlcmx(2, r) = rb.equark(1, r) > 0 ? pt1 / rb.equark(1, r) : 0;
    rb.xlcbp(2, l) = rb.xlcmx(2, l) = rb.equark(2, r);
    rb.xlcbp(1, l) = 0;
    rb.xlcmx(1, l) = rb.equark(2, r) > 0 ? pt2 / rb.equark(2, r) : 0;
    for (int j = 1; j <= 2; ++j) {
      rb.icomb(j, r) = l;
      rb.icomb(j, l) = r;
      rb.iquark(j, r) = st.iflstr[k][j];
      rb.iquark(3 - j, l) = st.iflstr[k + 1][j];
      st.jetzhd[r][j] = st.jetzhd[l][3 - j] = 0;
      const int code = st.iqqkf[201 - k][j];
      if (std::abs(st.iflstr[k][j]) > 10 || std::abs(st.iflstr[k + 1][j]) > 10) {
        if (std::abs(code) <= 1) return fail("strist:iqqkf  is empty");
        if (std::abs(st.iflstr[k][j]) > 10)
          st.jetzhd[r][j] = code;
        else
          st.jetzhd[l][3 - j] = code;
      }
    }
    rb.ipiq(r) = 100;
    rb.ipiq(l) = 1;
    st.newbp[r] = st.newbp[l] = false;
  }
  for (int b = 1; b <= st.ibpfor; ++b)
    if (rb.iquark(b % 2 == 1 ? 2 : 1, b) == 0) return fail("strist205: empty iquark");
  for (int b = 1; b <= st.ibptru; ++b)
    for (int j = 1; j <= 2; ++j) {
      bp.bpli(j, b) = 0;
      if (!(rb.lord(1, b) < 0 && std::abs(rb.iquark(j, b)) > 10)) st.jetzhd[b][j] = 0;
    }
  for (int b = 1; b <= st.ibptru; ++b) {
    if (rb.lord(1, b) >= 0) continue;
    for (int j = 1; j <= 2; ++j) {
      if (std::abs(rb.iquark(j, b)) <= 10) continue;
      st.jetzhd[rb.icomb(j, b)][3 - j] = -1;
      if (std::abs(st.jetzhd[b][j]) <= 40) return fail("strist204,no baryon");
      bp.bpli(j, b) = getmas(0, st.jetzhd[b][j], 0, -1.0f);
    }
  }
  float s1 = 0, s2 = 0;
  for (int b = 1; b <= st.ibptru; ++b) {
    s1 += rb.equark(1, b);
    s2 += rb.equark(2, b);
  }
  if (std::abs(s1 - st.ps[1]) > 0.003f || std::abs(s2 - st.ps[2]) > 0.003f) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", s1, s2, st.ps[1], st.ps[2]);
    return fail("strist:no energy/mom. conservation, 210");
  }
  return true;
}

} // namespace

namespace {

// ---------------------------------------------------------------- baryons

bool fixed(int b) { return st.jetzhd[b][1] == -1 || st.jetzhd[b][2] == -1; }
void fix(int b) { st.jetzhd[b][1] = st.jetzhd[b][2] = -1; }

// Row and orientation index of a sampled point's field for the new-quark weights.
bool strange_ratio(int b, bool negative_is_one, const char* msg) {
  Ropblk& rb = ropblk;
  const int p = rb.ipiq(b) / 100, q = rb.ipiq(b) % 100;
  const int e = row_of(p, q);
  int f = rb.iquark(1, b);
  if (p < q) f = -f;
  int ike;
  if (negative_is_one)
    ike = f < 0 ? 1 : 2;
  else
    ike = itrip(f) == 1 ? 1 : 2;
  const float c = ptubeb.prbrop(2 * ike - 1, e);
  if (c == 0) {
    if (iounits.ioflag) rt::write_l(iounits.iou, "-8-", rb.ipiq(b), b, ike, rb.iquark(1, b), e);
    return fail(msg);
  }
  ludat1.par(2) = ptubeb.prbrop(2 * ike, e) / c;
  return true;
}

// Rope-end diquark d on side j of formal point b: its baryon.  false: failure or next try.
bool end_baryon(int b, int j) {
  Ropblk& rb = ropblk;
  Ludat1& d1 = ludat1;
  const int d = rb.iquark(j, b);
  d1.par(11) = st.para11;
  const int jbp = rb.icomb(j, b);
  const int g = rb.iquark(3 - j, jbp);
  if (jbp <= st.ibpfor && std::abs(g) > 10) {
    fail("strist:unexpected qq-qbqb configuration");
    return false;
  }
  if (jbp > st.ibpfor && !fixed(jbp)) {
    if (jbp > st.ibptot) return true;
    if (!strange_ratio(jbp, false, "strist abort when generating qqbar")) return false;
    int f = 0, kf = 0;
    luifld(d, 0, 0, f, kf);
    st.jetzhd[b][j] = kf;
    bplibk.bpli(j, b) = getmas(0, kf, 0, -1.0f);
    rb.iquark(3 - j, jbp) = f;
    rb.iquark(j, jbp) = -f;
    fix(jbp);
    d1.par(2) = st.par2;
    return true;
  }
  int D = d, xn = 0, xb = 0;
  const int nmult = st.nmult;
  for (int mtry = 0;; ++mtry) {
    if (mtry >= 100) return fail("strist211:mtry>100");
    if (barwgh(st.para11, D, g) >= ranf(0)) break;
    const int t = static_cast<int>(ranf(0) * (nmult + 1));
    int found = 0;
    for (int m = t + 1; m <= t + nmult && found == 0; ++m) {
      const int n = 2 * (m % nmult) + 2 - (j == 2 ? 1 : 0);
      if (n < 1 || n > st.ibpfor || rb.iquark(j, n) == 0) return fail("strist:loop209 problem");
      const int fq = rb.iquark(j, n);
      if (n == b || std::abs(fq) > 9 || st.jetzhd[n][j] != 0) continue;
      const int sd = isign(d), d10 = std::abs(d) / 10, d1g = std::abs(d) % 10;
      if (fq == -sd * d10 || fq == -sd * d1g) found = n;
    }
    if (found == 0) break;
    const int sd = isign(d), hi = std::abs(d) / 10, lo = std::abs(d) % 10;
    const int fq = rb.iquark(j, found);
    const int a = fq == -sd * hi ? sd * lo : sd * hi;
    int bq = 0;
    for (int k = 0; k < 1000; ++k) {
      bq = isign(a) * (static_cast<int>(ranf(0) * (2 + st.par2)) + 1);
      if (bq == a || ranf(0) < 0.6667f) break;
    }
    D = kqqret(a, bq);
    xn = found;
    xb = bq;
  }
  if (xn != 0) {
    rb.iquark(j, b) = D;
    rb.iquark(j, xn) = -xb;
  }
  int f4 = 0, kf = 0;
  luifld(D, 0, g, f4, kf);
  fix(jbp);
  st.jetzhd[b][j] = kf;
  bplibk.bpli(j, b) = getmas(0, kf, 0, -1.0f);
  return true;
}

// Diquark pair at sampled point b; 0 done, 1 next try, -1 failure.
int pair_baryons(int b) {
  Ropblk& rb = ropblk;
  Ludat1& d1 = ludat1;
  const int e2 = rb.iquark(2, b);
  if (std::abs(e2) <= 9) return 0;
  const int jl = rb.icomb(2, b), jr = rb.icomb(1, b);
  if (rb.lord(1, b) < 0 && rb.lord(2, jl) < 0) return 0;
  if (!(std::abs(rb.iquark(1, jl)) <= 9 && std::abs(rb.iquark(2, jr)) <= 9)) {
    const bool lower = (jl > st.ibpfor && jl < b && std::abs(rb.iquark(1, jl)) > 9) ||
                       (jr > st.ibpfor && jr < b && std::abs(rb.iquark(2, jr)) > 9);
    if (lower) {
      // Nothing at the point would change on a second look: the try is given up.
      errex("strist:lower entry contains diquark");
      return 1;
    }
    const int p = rb.ipiq(b) / 100, q = rb.ipiq(b) % 100;
    int f = 0;
    for (int ltry = 0;; ++ltry) {
      if (ltry >= 100) {
        fail("strist214:ltry>100");
        return -1;
      }
      flavor(p, q, f);
      if (std::abs(f) <= 9 && itrip(f) == itrip(-e2)) break;
    }
    rb.iquark(1, b) = f;
    rb.iquark(2, b) = -f;
    return 0;
  }
  const float s1 = d1.par(1), s3 = d1.par(3), s4 = d1.par(4), s5 = d1.par(5);
  int igolr;
  if (ranf(0) > 0.5f)
    igolr = (jr <= st.ibpfor || fixed(jr)) ? 2 : 1;
  else
    igolr = (jl <= st.ibpfor || fixed(jl)) ? 1 : 2;
  const int g = igolr == 1 ? rb.iquark(1, jl) : rb.iquark(2, jr);
  fix(igolr == 1 ? jl : jr);
  const int p = std::min(16, rb.ipiq(b) / 100), q = std::min(16, rb.ipiq(b) % 100);
  const int iquabr = p >= q ? -e2 : e2;
  if (iquabr < 1) {
    fail("strist: qq attracted to wrong side");
    return -1;
  }
  const int e = row_of(p, q);
  const float c1 = ptubeb.prbrop(1, e), c2 = ptubeb.prbrop(2, e);
  const float nn = 2 * c1 / (c2 + 2 * c1), pqs = 1 - nn, pss = pqs * pqs;
  d1.par(1) = 10;
  d1.par(3) = 1;
  d1.par(4) = 1;
  d1.par(5) = 0;
  d1.par(11) = 1;
  if (jl == jr) {
    fail("strist:ibp has identical partners,l and r");
    return -1;
  }
  for (int rep = 0; rep < 1000; ++rep) {
    int h = 0, kfb = 0;
    for (int ktry = 0;; ++ktry) {
      if (ktry >= 500) {
        fail("strist213:ktry>200");
        return -1;
      }
      d1.par(2) = 1;
      luifld(g, 0, 0, h, kfb);
      if (std::abs(h) < 11) continue;
      const int ns = (std::abs(h) % 10 == 3) + (std::abs(h) / 10 == 3);
      if (ns == 0 || ranf(0) < (ns == 1 ? pqs : pss)) break;
    }
    st.jetzhd[b][3 - igolr] = kfb;
    bplibk.bpli(3 - igolr, b) = getmas(0, kfb, 0, -1.0f);
    rb.iquark(1, b) = igolr == 2 ? h : -h;
    rb.iquark(2, b) = igolr == 2 ? -h : h;
    d1.par(1) = s1;
    d1.par(3) = s3;
    d1.par(4) = s4;
    int f0 = std::abs(h) * isign(e2);
    int kf = 0, fnew = 0;
    int partner = 0, side = 0;
    for (int it = 1; it <= 2; ++it) {
      const int pt = it == 1 ? jl : jr;
      if (it != igolr) {
        partner = pt;
        side = it;
        if (pt <= st.ibpfor || fixed(pt)) {
          int f4 = 0;
          luifld(f0, 0, rb.iquark(it, pt), f4, kf);
          fnew = 0;
          if (kf == 0) {
            fail("strist:luifld didnot generate quark");
            return -1;
          }
        } else {
          if (!strange_ratio(pt, true, "strist215 abort,prbrop=0")) return -1;
          luifld(f0, 0, 0, fnew, kf);
          if (fnew == 0 || kf == 0) {
            fail("strist:luifld didnot generate quark");
            return -1;
          }
        }
      }
      f0 = -f0;
    }
    float w = 1;
    if (std::abs(kfb) > 60) w *= st.para11;
    if (std::abs(kf) > 60) w *= st.para11;
    if (w < ranf(0)) continue;
    if (fnew != 0) {
      rb.iquark(side, partner) = fnew;
      rb.iquark(3 - side, partner) = -fnew;
    }
    st.jetzhd[b][igolr] = kf;
    bplibk.bpli(igolr, b) = getmas(0, kf, 0, -1.0f);
    fix(partner);
    break;
  }
  d1.par(2) = st.par2;
  d1.par(5) = s5;
  d1.par(11) = st.par11;
  return 0;
}

// Baryons at diquark ends and diquark pairs; 0 done, 1 next try, -1 failure.
int baryons() {
  Ropblk& rb = ropblk;
  st.kbreak = 0;
  for (int b = 1; b <= st.ibptru; ++b) {
    if (b <= st.ibpfor) {
      const int j = rb.iquark(1, b) != 0 ? 1 : 2;
      if (std::abs(rb.iquark(j, b)) <= 9) continue;
      if (!end_baryon(b, j)) {
        ludat1.par(11) = st.par11;
        return st.failed ? -1 : 1;
      }
      ludat1.par(11) = st.par11;
      continue;
    }
    if (rb.iquark(1, b) == 0 || rb.lord(1, b) == 0) continue;
    ++st.kbreak;
    if (st.ibpfor / 2 + st.kbreak + lujets.nlund + 1 > Lujets::mxlund) {
      fail("strist:kelset array too small");
      return -1;
    }
    const int r = pair_baryons(b);
    if (r != 0) return r;
  }
  return 0;
}

} // namespace

namespace {

// ---------------------------------------------------------------- kinematics and output

// Hadrons of the paired quarks with formation points; 0 done, 1 next try, -1 failure.
int make_hadrons() {
  Ropblk& rb = ropblk;
  Lujets& e = lujets;
  const Iounits& io = iounits;
  const Parmbl& pm = parmbl;
  const Ludat1& d1 = ludat1;
  float sx = 0, sy = 0;
  for (int b = 1; b <= st.ibptru; ++b) {
    sx += rb.ptr(1, 1, b) + rb.ptr(2, 1, b);
    sy += rb.ptr(1, 2, b) + rb.ptr(2, 2, b);
  }
  if (std::abs(sx - st.ptsum[1]) > 0.001f || std::abs(sy - st.ptsum[2]) > 0.001f) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- px/ysum=", sx, sy);
      rt::write_l(io.iou, "-8- ptsum=", st.ptsum[1], st.ptsum[2]);
    }
    fail("strist:no transv.mom. conservation, 229");
    return -1;
  }
  const int ns = e.nlund;
  st.nsave = ns;
  st.iposi = 0;
  float embum = 0;
  for (int b = 1; b <= st.ibptru; ++b) rb.ipact(1, b) = rb.ipact(2, b) = 0;
  const float tprd = prtpar.tprd;
  for (int ibp = 1; ibp <= st.ibptru; ++ibp) {
    const int a = rb.iquark(1, ibp);
    if (rb.lord(1, ibp) == 0 || a == 0) continue;
    const int jbp = rb.icomb(1, ibp);
    if (jbp < 1 || jbp > st.ibptru) {
      fail("strist 230:quarks not in color singlet");
      return -1;
    }
    const int b = rb.iquark(2, jbp);
    if (b == 0 || itrip(a) * itrip(b) != 10) {
      fail("strist 230:quarks not in color singlet");
      return -1;
    }
    int kf = 0;
    float m = 0;
    if (std::abs(a) <= 10 && std::abs(b) <= 10) {
      int f4 = 0;
      luifld(a, 0, b, f4, kf);
      if (kf != 34 && kf != 35 && kf != 0) m = getmas(0, kf, 1, -1.0f);
    } else if (std::abs(a) > 10) {
      kf = st.jetzhd[ibp][1];
      m = bplibk.bpli(1, ibp);
    } else {
      kf = st.jetzhd[jbp][2];
      m = bplibk.bpli(2, jbp);
    }
    if (kf == 0) {
      fail("strist:kf=0 230");
      return -1;
    }
    if (kf == 25 && ranf(0) > d1.par(80)) {
      kf = 124;
      m = getmas(0, 124, 0, -1.0f);
    }
    if (kf == 34 || kf == 35) {
      if (pm.ida(51) != 0) {
        const float th = su3mix.angmxv;
        const float s = std::sin(th) - std::cos(th) / 1.4142135f;
        const float probch = 0.6667f * s * s;
        if (ranf(0) < probch) kf = kf == 34 ? 35 : 34;
      }
      // Both codes get their own mass (also when their mixing is off).
      m = getmas(0, kf, 1, -1.0f);
    }
    if (st.iposi + 1 > mxh || ns + st.iposi + 1 > Lujets::mxlund) {
      fail("strist:nlund+iposi>2000");
      return -1;
    }
    const int i = ++e.nlund;
    ++st.iposi;
    const int h = st.iposi;
    e.k(i, 1) = 0;
    e.k(i, 2) = kf;
    const float px = rb.ptr(1, 1, ibp) + rb.ptr(2, 1, jbp);
    const float py = rb.ptr(1, 2, ibp) + rb.ptr(2, 2, jbp);
    const float E = 0.5f * (rb.equark(1, ibp) + rb.equark(2, jbp));
    const float pz = 0.5f * (rb.equark(1, ibp) - rb.equark(2, jbp));
    e.plund(i, 1) = px;
    e.plund(i, 2) = py;
    e.plund(i, 3) = pz;
    e.plund(i, 4) = E;
    e.plund(i, 5) = m;
    rb.ipact(1, ibp) = i;
    rb.ipact(2, jbp) = i;
    st.onshell[h] = false;
    embum += std::sqrt(m * m + px * px + py * py);
    // Formation point: the quarks' crossing, moved back by a share of the momenta.
    float xp = rb.xlcmx(1, ibp), xm = rb.xlcmx(2, jbp);
    float v = (pm.ida(16) & 1) != 0 ? 1.0f : 0.5f;
    if (rb.lord(1, ibp) < 0) {
      v = 0;
      if (rb.lord(2, jbp) == -2) xm = rb.xlcmx(2, ibp);
    }
    xp -= v * (E + pz);
    xm -= v * (E - pz);
    const float minp =
        ibp <= st.ibpfor ? rb.xlcbp(1, jbp) : std::min(rb.xlcbp(1, ibp), rb.xlcbp(1, jbp));
    const float minm =
        jbp <= st.ibpfor ? rb.xlcbp(2, ibp) : std::min(rb.xlcbp(2, ibp), rb.xlcbp(2, jbp));
    xp = std::max(xp, minp);
    xm = std::max(xm, minm);
    const float t = 0.5f * (xp + xm) * tprd, z = 0.5f * (xp - xm) * tprd;
    if (t <= std::abs(z)) {
      if (io.ioflag) rt::write_l(io.iou, "-8- t,z=", t, z);
      fail("strist502:produced hadron not in forward lc");
      return -1;
    }
    const float tau = std::sqrt(t * t - z * z);
    float x = 0, y = 0;
    for (int ntri = 1;; ++ntri) {
      const float phi = ranf(0) * prtpar.pi2;
      const float r = std::min(tau, pm.da(17)) * std::sqrt(ranf(0));
      x = r * std::cos(phi) * tprd;
      y = r * std::sin(phi) * tprd;
      if (t * t - x * x - y * y - z * z >= 0) break;
      if (ntri == 30 && io.ioflag) rt::write_l(io.iou, "-8- strist problem: xhad=", x, y, z, t);
      if (ntri > 50) {
        fail("strist:ntri>50");
        return -1;
      }
    }
    st.xhad[h][1] = x;
    st.xhad[h][2] = y;
    st.xhad[h][3] = z;
    st.xhad[h][4] = t;
  }
  if (embum >= st.emtrue) {
    e.nlund = ns;
    return 1;
  }
  if (st.iposi != st.ibpfor / 2 + st.kbreak) {
    if (io.ioflag) rt::write_l(io.iou, "-8- ihad,kbreak,ibpfor", st.iposi, st.kbreak, st.ibpfor);
    fail("strist:wrong no. of final hadrons");
    return -1;
  }
  return 0;
}

// Hadrons in pairs onto their mass shells; 0 done, 1 next try, -1 failure.
int mass_shell() {
  Ropblk& rb = ropblk;
  Lujets& e = lujets;
  const int ns = st.nsave, n = st.iposi, nb = st.ibptru;
  int& stamp = st.stamp;
  if (n == 0) return 0;
  const int t0 = static_cast<int>(ranf(0) * n);
  // The live break points in index order (no rank changes here), and for each index the place
  // in that list of the first live point at or above it: the scans skip the dropped points.
  static int live[mxb + 1], from[mxb + 1];
  int nlive = 0;
  for (int b = 1; b <= nb; ++b)
    if (rb.lord(1, b) != 0) live[nlive++] = b;
  for (int b = nb, p = nlive; b >= 1; --b) {
    if (rb.lord(1, b) != 0) --p;
    from[b] = p;
  }
  auto order_of = [&](int h) { return ((h - 1 - t0) % n + n) % n; };
  for (int s = t0; s <= t0 + n - 1; ++s) {
    const int h = s % n + 1;
    if (st.onshell[h]) continue;
    const int nl = ns + h;
    const float m1 = e.plund(nl, 5);
    const int first = ranf(0) > 0.5f ? 1 : 2;
    bool done = false;
    for (int dir = 0; dir < 2 && !done; ++dir) {
      const int j = dir == 0 ? first : 3 - first;
      int ibp = 0;
      for (int q = 0; q < nlive && ibp == 0; ++q)
        if (rb.ipact(j, live[q]) == nl) ibp = live[q];
      if (ibp == 0) {
        fail("strist 233:ibp=0");
        return -1;
      }
      if (stamp == 2147483647) {
        for (int b = 1; b <= mxb; ++b) st.tried[b] = 0;
        stamp = 0;
      }
      ++stamp; // break points tried for this hadron and direction
      for (int t = 1; t <= nb && !done; ++t) {
        float best = std::max(6.25f, st.xlcrop[1] * st.xlcrop[2]);
        int nk = 0, jbest = 0;
        const int k0 = static_cast<int>(ranf(0) * nb);
        // Every live point once, from index k0 + 1 round to k0.
        const int start = nlive > 0 ? from[k0 % nb + 1] : 0;
        for (int q = 0; q < nlive; ++q) {
          const int at = start + q < nlive ? start + q : start + q - nlive;
          const int jbp = live[at];
          if (st.tried[jbp] == stamp) continue;
          const bool fut =
              rb.xlcbp(1, jbp) > rb.xlcbp(1, ibp) && rb.xlcbp(2, jbp) > rb.xlcbp(2, ibp);
          if (fut && ((ibp > st.ibpfor && rb.lord(1, ibp) > 0) ||
                      (jbp > st.ibpfor && rb.lord(2, jbp) > 0)))
            continue;
          const float r =
              (rb.xlcbp(1, ibp) - rb.xlcbp(1, jbp)) * (rb.xlcbp(2, jbp) - rb.xlcbp(2, ibp));
          const bool partner = rb.icomb(j, ibp) == jbp;
          if (!(r < best && (partner || r <= 6.25f))) continue;
          int cand = rb.ipact(j, jbp);
          const bool both = rb.iquark(1, jbp) != 0 && rb.iquark(2, jbp) != 0 &&
                            rb.lord(1, jbp) >= 0 && rb.lord(2, jbp) >= 0;
          if (rb.iquark(j, jbp) == 0 || rb.lord(j, jbp) < 0 ||
              (both && !partner && rb.lord(j, ibp) < rb.lord(j, jbp)))
            cand = rb.ipact(3 - j, jbp);
          if (cand == 0 || cand == nl) continue;
          best = r;
          nk = cand;
          jbest = jbp;
        }
        if (nk == 0) break;
        st.tried[jbest] = stamp;
        const float E1 = e.plund(nl, 4), z1 = e.plund(nl, 3), E2 = e.plund(nk, 4),
                    z2 = e.plund(nk, 3);
        const float pt1 = e.plund(nl, 1) * e.plund(nl, 1) + e.plund(nl, 2) * e.plund(nl, 2);
        const float pt2 = e.plund(nk, 1) * e.plund(nk, 1) + e.plund(nk, 2) * e.plund(nk, 2);
        const float m2 = e.plund(nk, 5);
        const float PP = E1 + z1 + E2 + z2, PM = E1 - z1 + E2 - z2;
        const float mu1 = std::sqrt(m1 * m1 + pt1);
        float mu2 = std::sqrt(m2 * m2 + pt2);
        int isccss = 0;
        const int hk = nk - ns;
        if ((mu1 + mu2) * (mu1 + mu2) < PP * PM) {
          isccss = 1;
        } else if (PP * PM < mu1 * mu1) {
          isccss = 0;
        } else if (E1 * E1 - z1 * z1 > mu1 * mu1) {
          const float w = E2 * E2 - z2 * z2;
          mu2 = w > 0 ? std::sqrt(w) : 0;
          isccss = -1;
        } else if (order_of(hk) > order_of(h)) {
          st.onshell[hk] = false;
          mu2 = std::sqrt(PP * PM) - mu1 - 0.001f;
          isccss = -1;
        }
        if (isccss == 0 || mu2 < 0.001f) continue;
        int jdir;
        if (E1 + z1 > E2 + z2 && E2 - z2 > E1 - z1)
          jdir = 1;
        else if (E1 + z1 < E2 + z2 && E2 - z2 < E1 - z1)
          jdir = 2;
        else
          jdir = ranf(0) < 0.5f ? 1 : 2;
        float a1, b1, a2, b2;
        newlcp(PP, PM, mu1, mu2, a1, b1, a2, b2, jdir);
        e.plund(nl, 4) = 0.5f * (a1 + b1);
        e.plund(nl, 3) = 0.5f * (a1 - b1);
        e.plund(nk, 4) = 0.5f * (a2 + b2);
        e.plund(nk, 3) = 0.5f * (a2 - b2);
        st.onshell[h] = true;
        if (isccss == 1) st.onshell[hk] = true;
        done = true;
      }
    }
    if (!done) {
      e.nlund = ns;
      return 1;
    }
  }
  return 0;
}

// Checks, back-transformation, ranges, statistics and formation points of a successful try.
bool output() {
  Ropblk& rb = ropblk;
  Lujets& e = lujets;
  Rop1bk& r1 = rop1bk;
  const Iounits& io = iounits;
  const Parmbl& pm = parmbl;
  const int ns = st.nsave;
  if (io.ioflag && st.nsingl > 0) rt::write_l(io.iou, "-8- singlets involved in decay", st.nsingl);
  int ks = 0, kc = 0, kb = 0;
  for (int i = ns + 1; i <= e.nlund; ++i) {
    const int k = isign(e.k(i, 2)) * (std::abs(e.k(i, 2)) % 100);
    if (std::abs(k) >= 91) return fail("strist:unidentified hadron");
    int f1, f2, f3, ksp;
    luiflv(k, f1, f2, f3, ksp);
    for (const int f : {f1, f2, f3})
      if (std::abs(f) == 3) ks += isign(f);
    kc += luchge(k);
    if (k != 0 && pm.kspin(std::abs(k)) > 1) kb += 3 * isign(k);
  }
  if (ks != st.kstran || kc != st.kcharg || kb != st.kbaryo) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- charge:", kc, st.kcharg);
      rt::write_l(io.iou, "-8- baryno:", kb, st.kbaryo);
      rt::write_l(io.iou, "-8- strange", ks, st.kstran);
    }
    return fail("strist 240:no quantum no. conservation");
  }
  if (e.nlund > ns) robo(ns + 1, e.nlund, st.thetr, st.phir, st.betax, st.betay, st.betaz);
  float pt[4] = {0, 0, 0, 0};
  for (int i = ns + 1; i <= e.nlund; ++i) {
    pt[0] += e.plund(i, 4);
    for (int c = 1; c <= 3; ++c) pt[c] += e.plund(i, c);
  }
  bool bad = false;
  for (int c = 0; c <= 3; ++c) bad = bad || std::abs(pt[c] - st.psum[c]) > 0.005f;
  if (bad) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- psum=", st.psum[0], st.psum[1], st.psum[2], st.psum[3]);
      rt::write_l(io.iou, "-8- ptot=", pt[0], pt[1], pt[2], pt[3]);
    }
    return fail("strist:250 no energy/mom. conservation");
  }
  for (int iro = 1; iro <= r1.iroout; ++iro) {
    r1.lstar(iro) = st.kstar[iro];
    r1.lende(iro) = st.kende[iro];
  }
  st.nbqrop = st.nbsrop = 0;
  for (int b = st.ibpfor + 1; b <= st.ibptru; ++b) {
    if (rb.lord(1, b) <= 0 || rb.icomb(1, b) == 0) continue;
    const int f = std::abs(rb.iquark(1, b));
    if (f == 3)
      ++st.nbsrop;
    else if (f <= 2 && f >= 1)
      ++st.nbqrop;
    else
      continue;
    const int p = rb.ipiq(b) / 100, q = rb.ipiq(b) % 100;
    const int row = std::min(152, std::min(p, q) + std::max(p, q) * (std::max(p, q) + 1) / 2);
    const auto c = [&](int k) { return ptubeb.prbrop(k, row); };
    const float prbt = 2 * c(1) + c(2) + 2 * c(3) + c(4) + 2 * c(5) + c(6) + 4 * c(7) + 2 * c(8) +
                       4 * c(9) + 2 * c(10);
    if (prbt > 0) {
      st.ssupp += (c(2) + c(4)) / prbt;
      st.qsupp += (c(1) + c(3)) / prbt;
      ++st.nsupp;
    }
  }
  if (e.nlund - ns != st.iposi) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", e.nlund - ns, st.iposi);
    return fail("strist:nlund-nsave.ne.iposi");
  }
  if (e.nlund + st.iposi > Lujets::mxlund) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", e.nlund, ns, st.iposi);
    return fail("strist:nlund+iposi>2000");
  }
  const int n0 = e.nlund;
  for (int h = 1; h <= st.iposi; ++h) {
    const int i = n0 + h;
    e.k(i, 1) = 0;
    e.k(i, 2) = 0;
    for (int c = 1; c <= 4; ++c) e.plund(i, c) = st.xhad[h][c];
    e.plund(i, 5) = 0;
  }
  e.nlund += st.iposi;
  if (st.iposi > 0) robo(n0 + 1, e.nlund, st.thetr, st.phir, st.betax, st.betay, st.betaz);
  int kaprod = 0;
  for (int h = 1; h <= st.iposi; ++h) {
    const int i = n0 + h;
    for (int c = 1; c <= 3; ++c) e.plund(i, c) += st.xbang[c];
    e.plund(i, 4) += st.xbang[0];
    const int a = std::abs(e.k(ns + h, 2));
    if (a == 18 || a == 19 || a == 28 || a == 29) ++kaprod;
  }
  if (io.ioflag) {
    rt::write_l(io.iou, "-8- nhstri,nhfina=", st.nhstri, st.iposi);
    rt::write_l(io.iou, "-8- kadel,kaprod=", st.kadel, kaprod);
    rt::write(io.iou, "(4x,9(i4,1x))", st.nhstri, st.kadel, st.nbqstr, st.nbsstr, st.iposi, kaprod,
              st.nbqrop, st.nbsrop);
    if (st.nsupp > 0 && st.qsupp > 0)
      rt::write_l(io.iou, "-8- ssupp=", st.ssupp / st.qsupp, st.nsupp);
    rt::write_l(io.iou, "-8- strist run successfully finished");
  }
  return true;
}

} // namespace

void strist() {
  Rop1bk& r1 = rop1bk;
  Rop3bk& r3 = rop3bk;
  Lujets& e = lujets;
  Ludat1& d1 = ludat1;
  const Iounits& io = iounits;
  if (st.ttvers) {
    const float tprd = prtpar.tprd;
    st.gprd = tprd > 1e-30f ? prtpar.hc / prtpar.pi2 / tprd : 1e29f;
    st.ttvers = false;
  }
  if (r1.iroin == 0 || r1.iroin == 1) return;
  st.failed = false;
  st.nmult = 0;
  if (st.para11 > d1.par(11)) fail("strist problem with para11");
  st.par2 = d1.par(2);
  st.par11 = d1.par(11);
  st.atre = parmbl.da(17) * parmbl.da(17) / 0.49f;
  if (r1.iroin > mxs) {
    errex("iroin>mxs in strist, abort");
    return;
  }
  for (int i = 0; i <= 3; ++i) st.psum[i] = 0;
  for (int iro = 1; iro <= r1.iroin; ++iro) {
    r3.manip(iro) = false;
    st.kstar[iro] = r1.lstar(iro);
    st.kende[iro] = r1.lende(iro);
    for (int i = 0; i <= 3; ++i) {
      st.pqt[iro][i] = 0;
      for (int l = st.kstar[iro]; l <= st.kende[iro]; ++l) st.pqt[iro][i] += bl4.p(i, l);
      st.psum[i] += st.pqt[iro][i];
    }
  }
  st.nsave = e.nlund;
  if (e.nlund + 2 * r1.iroin > Lujets::mxlund - 2) {
    errex("strist:nlund>2000, abort");
    return;
  }
  const int nentry = e.nlund;
  auto restore = [&]() {
    e.nlund = nentry;
    d1.par(2) = st.par2;
    d1.par(11) = st.par11;
  };
  if (!prepare()) {
    restore();
    return;
  }
  st.ps[1] = st.ppltot;
  st.ps[2] = st.pmitot;
  int mloop = 0;
  st.mlinit = 1;
  // Rejected walks do not count as tries; bounded so that a zero weight cannot hang.
  for (int pass = 0; pass < 100000; ++pass) {
    if (st.failed) {
      restore();
      return;
    }
    if (mloop > 30) {
      if (io.ioflag) rt::write_l(io.iou, "-8- strist call no success:mloop.gt.30,return");
      give_up();
      restore();
      return;
    }
    e.nlund = nentry;
    refresh_flavours();
    int ip = 0, iq = 0;
    if (!colour_walk(ip, iq)) continue;
    ++mloop;
    st.mlinit = 1;
    if (!after_walk(ip, iq) || !rope_field() || !form_hadrons()) continue;
    if (!exchange_end_diquarks()) continue;
    if (!singlets_and_check()) continue;
    const int rb = baryons();
    if (rb != 0) continue;
    const int rh = make_hadrons();
    if (rh != 0) continue;
    const int rm = mass_shell();
    if (rm != 0) continue;
    if (!output()) continue;
    d1.par(2) = st.par2;
    d1.par(11) = st.par11;
    return;
  }
  give_up();
  restore();
}

} // namespace voran
