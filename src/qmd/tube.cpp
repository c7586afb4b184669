// Colour-rope formation: a string run due to decay gets its two massless end momenta, its
// overlapping neighbours of the same cluster join it into a rope, the rope is broken (or a light
// two-particle string becomes one meson) and the hadrons go into the QMD arrays.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_ropes.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "records/ropes.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// End momenta of one string: origin, quark end, antiquark end and whether it is usable.
struct Ends {
  float xactl[4];
  float pql[4];
  float pqbarl[4];
  bool ignore;
};

// Fills one scratch line of lujets with a four-vector (time or energy last) that lurobo moves.
void put_line(int n, const float v[4]) {
  Lujets& e = lujets;
  e.k(n, 1) = 0;
  e.k(n, 2) = 0;
  for (int i = 1; i <= 3; ++i) e.plund(n, i) = v[i];
  e.plund(n, 4) = v[0];
  e.plund(n, 5) = 0;
}

void get_line(int n, float v[4]) {
  const Lujets& e = lujets;
  for (int i = 1; i <= 3; ++i) v[i] = e.plund(n, i);
  v[0] = e.plund(n, 4);
}

void boost_lines(int n1, int n2, float bex, float bey, float bez) {
  ludat1.mst(1) = n1;
  ludat1.mst(2) = n2;
  lurobo(0, 0, bex, bey, bez);
}

float mass2(const float v[4]) { return v[0] * v[0] - v[1] * v[1] - v[2] * v[2] - v[3] * v[3]; }

// The string from QMD index mb to me; false after a failure exit that returned.
bool end_momenta(int mb, int me, Ends& s) {
  const Bl1& b1 = bl1;
  const Bl4& b4 = bl4;
  const Cvalbk& cv = cvalbk;
  Lujets& e = lujets;
  const int identb = b1.issn(mb), idente = b1.issn(me);
  float veloc[4] = {0, 0, 0, 0};
  if (b4.qdot(0, mb) > 1e-20f)
    for (int i = 0; i <= 3; ++i) veloc[i] = b4.qdot(i, mb) / b4.qdot(0, mb);
  s.ignore = false;
  for (int i = 0; i <= 3; ++i) s.xactl[i] = b4.frfp(i, identb);
  const int nsave = e.nlund;
  if (mb < me) {
    for (int i = 0; i <= 3; ++i) s.pql[i] = b4.frfp(i, idente);
    s.pql[0] = std::abs(s.pql[0]);
  } else {
    // One-particle string: the quark end points from the string origin to the particle, seen
    // in the particle's rest frame, and carries half its mass.
    const int n = nsave + 1;
    if (n > Lujets::mxlund) {
      errex("tube:nlund>2000");
      return false;
    }
    float r[4];
    for (int i = 0; i <= 3; ++i)
      r[i] = b4.x(i, mb) + veloc[i] * (b4.tlast(mb) - b4.x(0, mb)) - b4.frfp(i, identb);
    put_line(n, r);
    const float bex = -b4.p(1, mb) / b4.p(0, mb), bey = -b4.p(2, mb) / b4.p(0, mb),
                bez = -b4.p(3, mb) / b4.p(0, mb);
    boost_lines(n, n, bex, bey, bez);
    const float rx = e.plund(n, 1), ry = e.plund(n, 2), rz = e.plund(n, 3);
    const float len = std::sqrt(rx * rx + ry * ry + rz * rz);
    float ct = cv.cvalu1;
    if (len > 0) ct = std::clamp(rz / len, -cv.cvalu1, cv.cvalu1);
    const float thet = std::acos(ct);
    const float phi = (rx == cv.cvalu0 && ry == cv.cvalu0) ? cv.cvalu0 : std::atan2(ry, rx);
    float emmb = b4.p(0, mb) * b4.p(0, mb) - b4.p(1, mb) * b4.p(1, mb) - b4.p(2, mb) * b4.p(2, mb) -
                 b4.p(3, mb) * b4.p(3, mb);
    if (emmb <= 0) {
      errex("tube:emmb**2<0");
      return false;
    }
    emmb = std::sqrt(emmb);
    const float eq = 0.5f * emmb;
    const float q[4] = {eq, eq * std::sin(thet) * std::cos(phi),
                        eq * std::sin(thet) * std::sin(phi), eq * std::cos(thet)};
    put_line(n, q);
    boost_lines(n, n, -bex, -bey, -bez);
    get_line(n, s.pql);
  }
  float ptotl[4] = {0, 0, 0, 0};
  for (int l = mb; l <= me; ++l)
    for (int i = 0; i <= 3; ++i) ptotl[i] += b4.p(i, l);
  for (int i = 0; i <= 3; ++i) s.pqbarl[i] = ptotl[i] - s.pql[i];

  // In the string's rest frame the antiquark end is projected on the quark direction so that
  // both ends are massless and back to back.
  const int n1 = nsave + 1, n2 = nsave + 2;
  if (n2 > Lujets::mxlund) {
    errex("tube:nlund>2000");
    return false;
  }
  put_line(n1, s.pql);
  put_line(n2, s.pqbarl);
  const float bx = -ptotl[1] / ptotl[0], by = -ptotl[2] / ptotl[0], bz = -ptotl[3] / ptotl[0];
  boost_lines(n1, n2, bx, by, bz);
  float pqpqb = 0, pqsq = 0;
  for (int i = 1; i <= 3; ++i) {
    pqpqb += e.plund(n1, i) * e.plund(n2, i);
    pqsq += e.plund(n1, i) * e.plund(n1, i);
  }
  if (pqsq > 0) {
    const float f = pqpqb / pqsq;
    for (int i = 1; i <= 3; ++i) e.plund(n2, i) = f * e.plund(n1, i);
    e.plund(n2, 4) = std::abs(pqpqb) / std::sqrt(pqsq);
    boost_lines(n1, n2, -bx, -by, -bz);
    get_line(n2, s.pqbarl);
  }
  e.nlund = nsave;
  // A quark end at rest in the string frame has no direction: the string is unusable.
  if (pqpqb >= 0 || !(pqsq > 0)) {
    s.ignore = true;
    return true;
  }
  const float emqsq = mass2(s.pql), emqbsq = mass2(s.pqbarl);
  if (std::abs(emqsq) > 0.004f || std::abs(emqbsq) > 0.004f) {
    s.ignore = true;
    const Iounits& io = iounits;
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- tube:wrong quark momenta");
      rt::write_l(io.iou, "-8- tube mb/me=", mb, me, b1.issn(mb), b1.issn(me));
      rt::write_l(io.iou, "-8- pqbarl=", s.pqbarl[0], s.pqbarl[1], s.pqbarl[2], s.pqbarl[3]);
      rt::write_l(io.iou, "-8- pql=", s.pql[0], s.pql[1], s.pql[2], s.pql[3]);
      rt::write_l(io.iou, "-8-", emqsq, emqbsq);
    }
  }
  return true;
}

void record_string(int iro, const Ends& s) {
  Rop2bk& r = rop2bk;
  for (int i = 0; i <= 3; ++i) {
    r.xori(i, iro) = s.xactl[i];
    r.pqb(i, iro) = s.pqbarl[i];
    r.pqu(i, iro) = s.pql[i];
  }
}

void first_call() {
  TubeKeep& k = tube_keep;
  qmd_version_report("module: t u b e                               ",
                     "version  devo 2.4 -- 30-jan-98   ");
  k.istrpr = 0;
  k.imespr = 0;
  if (bl3.iz1old < 0) {
    int ifla = 0, iflb = 0, iflc = 0, ksp = 0;
    luiflv(bl3.ityppr, ifla, iflb, iflc, ksp);
    k.istrpr += (std::abs(ifla) == 3) + (std::abs(iflb) == 3);
    if (ksp <= 1) {
      k.imespr = 1;
    } else {
      k.istrpr += std::abs(iflc) == 3;
    }
  }
  dropbk.xsprta = sigasy(1, k.imespr, k.istrpr, 0, 0) - sigasy(0, k.imespr, k.istrpr, 0, 0);
  k.ttvers = false;
}

// Rope breaking and hand-over; nlund back to its value on entry.
void break_rope(bool kansig) {
  Rop1bk& r1 = rop1bk;
  Lujets& e = lujets;
  r1.iroout = r1.iroin;
  const int nsave = e.nlund;
  strist();
  if (kansig && e.nlund == nsave) sigkan();
  intfac(nsave);
  e.nlund = nsave;
}

} // namespace

void tube() {
  if (tube_keep.ttvers) first_call();
  Rop1bk& r1 = rop1bk;
  if (r1.iroin == 0) return;
  Rop2bk& r2 = rop2bk;
  Bl1& b1 = bl1;
  const Bl4& b4 = bl4;
  const Parmbl& pm = parmbl;
  const Iounits& io = iounits;
  Lujets& e = lujets;
  const int nentry = e.nlund;

  r1.iroin = 1;
  const int l1b = r1.lstar(1), l1e = r1.lende(1);
  bool kansig = false;
  Ends s{};
  if (!end_momenta(l1b, l1e, s)) {
    e.nlund = nentry;
    return;
  }
  if (s.ignore) {
    break_rope(false);
    return;
  }
  record_string(1, s);
  const int wordn = b1.itdth(3, b1.issn(l1e));
  const int npar2 = wordn / 100000, npar1 = wordn - 100000 * npar2;
  if (npar2 == 0) {
    if (io.ioflag)
      rt::write_l(io.iou, "-8-", b1.issn(l1e), b1.itdth(1, b1.issn(l1e)), npar1, npar2);
    errex("tube:npar2=0");
    return;
  }
  r2.kparnt(1, 1) = npar1;
  r2.kparnt(2, 1) = npar2;
  float xtrans = 1;
  const float zl1 = b4.zlast(b1.issn(l1b));
  if (zl1 != 0) {
    kansig = pm.ida(15) == 0 && l1e - l1b == 1;
    r2.kparnt(3, 1) = 40;
    xtrans = std::max(0.0f, zl1 / pm.da(17));
  } else {
    r2.kparnt(3, 1) = 0;
  }

  if (pm.ida(47) != 0) {
    const int kc = b1.kclst;
    const int nmin = b1.nrbar(kc) + b1.iofset + 1;
    const int nmax = b1.nrbar(kc) + b1.iofset + b1.nrmes(kc);
    const int nnuc = bl3.n1old + bl3.n2old;
    int kmin = 0;
    for (int m = nmin; m <= nmax; ++m) {
      if ((m >= l1b && m <= l1e) || m <= kmin) continue;
      kmin = m;
      const int identm = b1.issn(m);
      if (identm < 1 || identm > ntotma) {
        if (io.ioflag) {
          rt::write_l(io.iou, "-8-");
          rt::write_l(io.iou, m, "identm,issn(m),iofset,nrbar(kclst),nrmes(kclst)");
          rt::write_l(io.iou, identm, b1.issn(m), b1.iofset, b1.nrbar(kc), b1.nrmes(kc));
        }
        errex("tube:no particle at position m????");
        return;
      }
      if (b1.itdth(2, identm) != 0 || b1.itdth(1, identm) == 0) continue;
      const int ktdt1 = std::abs(b1.itdth(1, identm));
      if (b1.nprtcl > 99999) {
        errex("tube:nprtcl>100000,itdth-storage overflow");
        return;
      }
      const int wordm = b1.itdth(3, identm);
      const int mpar2 = wordm / 100000;
      if (mpar2 == 0) {
        if (io.ioflag) rt::write_l(io.iou, "-8-", m, identm, b1.itdth(1, identm), wordm, mpar2);
        errex("tube:mpar2=0");
        return;
      }
      const int mpar1 = wordm - 100000 * mpar2;
      int kstart = m, kend = m;
      if (b1.itdth(1, identm) > 0) {
        const int ident2 = std::clamp(b1.issn(std::min(m + 1, nmax)), 1, ntotma);
        if (b1.itdth(1, ident2) != ktdt1) {
          if (io.ioflag) {
            const int i1 = std::clamp(b1.issn(std::min(m + 1, ntotma)), 1, ntotma);
            rt::write_l(io.iou, "-8- kmin=", kmin);
            rt::write_l(io.iou, "-8-", identm, m, b1.itdth(1, identm), b1.itdth(2, identm),
                        b1.itdth(3, identm));
            rt::write_l(io.iou, "-8-", b1.issn(std::min(m + 1, ntotma)), m + 1, b1.itdth(1, i1),
                        b1.itdth(2, i1), b1.itdth(3, i1));
            rt::write_l(io.iou, "-8-", ident2, b1.itdth(1, ident2), b1.itdth(2, ident2),
                        b1.itdth(3, ident2));
            rt::write_l(io.iou, "-8- tube56: string particle without partner?");
          }
          continue;
        }
        kend = m + 1;
        while (kend + 1 <= nmax) {
          const int id = b1.issn(kend + 1);
          if (id < 1 || id > ntotma || b1.itdth(1, id) != ktdt1 || b1.itdth(2, id) != 0) break;
          ++kend;
        }
      }
      kmin = kend;
      const int iron = 1;
      if (!end_momenta(kstart, kend, s)) {
        e.nlund = nentry;
        return;
      }
      if (s.ignore) continue;
      const int irok = r1.iroin + 1;
      if (irok > mxsrop) {
        if (io.ioflag) rt::write_l(io.iou, "-8- tube56:irok>mxs");
        continue;
      }
      record_string(irok, s);
      const int jsingl = (kend > kstart && l1b == l1e) ? 1 : 0;
      const bool shared = std::max(npar1, npar2) <= nnuc && std::max(mpar1, mpar2) <= nnuc &&
                          (npar1 == mpar1 || npar1 == mpar2 || npar2 == mpar1 || npar2 == mpar2);
      dropbk.kprta = shared ? 1 : 0;
      if (!nghbor(iron, irok, jsingl)) continue;
      const float zlk = b4.zlast(b1.issn(kstart));
      const float xtrtst = zlk != 0 ? std::min(xtrans, std::max(0.0f, zlk / pm.da(17))) : xtrans;
      if (xtrtst <= 0) {
        if (io.ioflag) {
          rt::write_l(io.iou, "-8- xtrtst,xtrans,zlast(issn(l1b))", "zlast(issn(kstart))");
          rt::write_l(io.iou, "-8-", xtrtst, xtrans, zl1, zlk);
        }
        errex("tube:neg. xtrtst");
        continue;
      }
      if (xtrtst != 1 && !(xtrtst * xtrtst > ranf(0))) continue;
      r1.iroin += 1;
      r1.lstar(r1.iroin) = kstart;
      r1.lende(r1.iroin) = kend;
      r2.kparnt(1, r1.iroin) = mpar1;
      r2.kparnt(2, r1.iroin) = mpar2;
      r2.kparnt(3, r1.iroin) = zlk != 0 ? 40 : 0;
    }
  }
  break_rope(kansig);
}

} // namespace voran
