// One-collision-per-particle mode: the uncollided target as a continuous medium of
// Woods-Saxon density. A collision of a particle with the medium in this step is sampled from
// density, cross section, speed and step length; a target nucleon is then put at rest at a
// sampled impact point beside the particle's path and the ordinary test times the collision.
#include <algorithm>
#include <cmath>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

float mdot(const float* a, const float* b) {
  return a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3];
}

} // namespace

void hit34(int iorig, int i1, int& i2, float& sig, float& thit, int& iclyes) {
  iclyes = 0;
  i2 = 0;
  const Iounits& io = iounits;
  const Parmbl& pm = parmbl;
  if (iorig != 0) {
    if (io.ioflag) rt::write_l(io.iou, "-8- iorig=", iorig);
    errex("iorig not allowed in hit34");
    return;
  }
  if (pm.ida(34) != 2) {
    if (io.ioflag) rt::write_l(io.iou, "-8- ida(34)=", pm.ida(34));
    errex("ida(34).ne.2 not allowed in hit34");
    return;
  }
  Bl1& b = bl1;
  Bl4& r = bl4;
  if (b.ichbig(i1) == 3 || r.qdot(0, i1) == 0) return;
  const float dt = nlist3.dt;
  const Nucloc& nl = nucloc;
  const Prtpar& pp = prtpar;
  // Start-of-step point and momentum of i1 in the target rest frame.
  const float gam = 1 / std::sqrt(1 - nl.betata * nl.betata);
  float xs[4], pl[4];
  for (int k = 0; k <= 3; ++k) {
    xs[k] = r.x(k, i1) - r.qdot(k, i1) * dt;
    pl[k] = r.p(k, i1);
  }
  const float z3 = gam * (xs[3] - nl.betata * xs[0]);
  const float pz = gam * (pl[3] - nl.betata * pl[0]), pe = gam * (pl[0] - nl.betata * pl[3]);
  const float zc = gam * 0.5f * (nl.zmxta + nl.zmnta);
  const float dr2 = (xs[1] + nl.bplus) * (xs[1] + nl.bplus) + xs[2] * xs[2] + (z3 - zc) * (z3 - zc);
  const float dr = std::sqrt(dr2);
  const float vlab = pe > 0 ? std::sqrt(pl[1] * pl[1] + pl[2] * pl[2] + pz * pz) / pe : 0.0f;
  const float arg = (dr - nl.rr2) / pm.da(2);
  const float rhoeff = arg > 80 ? 0.0f : pp.rho0 / (1 + std::exp(arg));
  if (rhoeff < 0.05f * pp.rho0) return;
  const float dpmax = rhoeff * 40.0f * dt * vlab;
  if (dpmax < ranf(0)) return;
  // Provisional partner: the uncollided target nucleon whose stored radius is closest to dr.
  const int first = b.iofset + 1, last = b.iofset + b.nrbar(b.kclst) + b.nrmes(b.kclst);
  const int n1 = nlist2.n1, nt = b.nt;
  auto target_uncollided = [&](int ib) {
    const int sn = b.issn(ib);
    return sn > n1 && sn <= nt && b.nclcnt(sn) == 0;
  };
  float best = 10000.0f;
  for (int ib = first; ib <= last; ++ib) {
    if (b.prop(ib) || ib == i1 || b.ichbig(ib) == 3) continue;
    if (b.lastcl(ib) == b.lastcl(i1) && b.lastcl(i1) != 0) continue;
    if (!target_uncollided(ib)) continue;
    const float d = std::fabs(r.datsto(b.issn(ib)) - dr);
    if (d < best) {
      best = d;
      i2 = ib;
    }
  }
  if (i2 == 0) return;
  const int t1 = b.ityp(i1), t2 = b.ityp(i2);
  if (t1 == -9999 || t2 == -9999) {
    i2 = 0;
    return;
  }
  const int lo = std::min(t1, t2), hi = std::max(t1, t2);
  int icltyp = lo + hi * (hi - 1) / 2;
  if (hi >= 85 && hi <= 99) icltyp = 121;
  if (icltyp < 1 || icltyp > 121) {
    errex("wrong icltyp in hit34");
    return;
  }
  float ptot[4], p1[4], p2[4];
  for (int k = 0; k <= 3; ++k) {
    p1[k] = r.p(k, i1);
    p2[k] = r.p(k, i2);
    ptot[k] = p1[k] + p2[k];
  }
  const float s = mdot(ptot, ptot);
  if (pm.ida(2) == 1 && s < 16.0f) {
    i2 = 0;
    return;
  }
  const bool frozen = nt > 2;
  const float emsum = r.em(i1) + r.em(i2) + pp.ekinmi;
  if (!(s > 0) || emsum * emsum > s) {
    i2 = 0;
    return;
  }
  const float srt = std::sqrt(s);
  const float a1 = mdot(p1, p1), a2 = mdot(p2, p2);
  const float m1 = a1 > 0 ? std::sqrt(a1) : 0.0f, m2 = a2 > 0 ? std::sqrt(a2) : 0.0f;
  const float prel = pcmsr(srt, m1, m2);
  cross1(1, srt, prel, icltyp, sig, r.em(i1), r.em(i2), t1, t2, b.npidec(i1), b.npidec(i2));
  float enlrge = 1.0f;
  if (frozen) frzcor(enlrge, i1, i2);
  sig *= enlrge;
  float sigmax = 400.0f;
  if (dpmax > 1) sigmax /= dpmax;
  if (sig <= sigmax) {
    if (ranf(0) > sig / sigmax) {
      i2 = 0;
      return;
    }
  } else if (io.ioflag) {
    rt::write_l(io.iou, "-8- hit34 warning:sig>sigmax");
  }
  // The target nucleon with the smallest transverse distance to i1 takes i2's place.
  int i3 = 0;
  float dmin = 0;
  for (int ib = first; ib <= last; ++ib) {
    if (b.prop(ib) || ib == i1 || b.ichbig(ib) == 3 || !target_uncollided(ib)) continue;
    float q[4], pt[4];
    for (int k = 0; k <= 3; ++k) {
      q[k] = (r.x(k, i1) - r.x(k, ib)) - (r.qdot(k, i1) - r.qdot(k, ib)) * dt;
      pt[k] = r.p(k, i1) + r.p(k, ib);
    }
    const float p2t = mdot(pt, pt);
    if (!(p2t > 0)) continue;
    const float qp = mdot(q, pt);
    const float d2 = -(mdot(q, q) - qp * qp / p2t);
    const float d = d2 > 0 ? std::sqrt(d2) : 0.0f;
    if (i3 == 0 || d < dmin) {
      dmin = d;
      i3 = ib;
    }
  }
  if (i3 == 0) {
    if (io.ioflag) rt::write_l(io.iou, "-8- i3=0 in hit34");
    i2 = 0;
    return;
  }
  for (int k = 0; k <= 3; ++k) r.x(k, i3) = r.x(k, i2);
  for (int k = 0; k <= 3; ++k) r.qdot(k, i2) = 0;
  r.tlast(i2) = 0;
  r.tlast(i1) = r.x(0, i1) - r.qdot(0, i1) * dt - 0.1f;
  // Path of i1 in the pair rest frame through two scratch lines of the string record.
  Lujets& lj = lujets;
  Ludat1& ld = ludat1;
  if (lj.nlund > 1998) {
    errex("nsave too large in hit34");
    return;
  }
  const int nsave = lj.nlund, ms1 = ld.mst(1), ms2 = ld.mst(2);
  const int la = nsave + 1, lb = nsave + 2;
  const float bx = ptot[1] / ptot[0], by = ptot[2] / ptot[0], bz = ptot[3] / ptot[0];
  for (int k = 1; k <= 3; ++k) {
    lj.plund(la, k) = r.qdot(k, i1);
    lj.plund(lb, k) = r.x(k, i1) - 0.5f * dt * r.qdot(k, i1);
  }
  lj.plund(la, 4) = r.qdot(0, i1);
  lj.plund(lb, 4) = r.x(0, i1) - 0.5f * dt * r.qdot(0, i1);
  lj.nlund = lb;
  ld.mst(1) = la;
  ld.mst(2) = lb;
  lurobo(0, 0, -bx, -by, -bz);
  const float ct = 1 - 2 * ranf(0);
  const float phi = pp.pi2 * ranf(0);
  const float st = std::sqrt(std::max(0.0f, 1 - ct * ct));
  float n[3] = {ct, st * std::sin(phi), st * std::cos(phi)};
  const float u[3] = {lj.plund(la, 1), lj.plund(la, 2), lj.plund(la, 3)};
  const float uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
  if (uu > 0) {
    const float nu = (n[0] * u[0] + n[1] * u[1] + n[2] * u[2]) / uu;
    for (int k = 0; k < 3; ++k) n[k] -= nu * u[k];
  }
  const float sc = cbk.seacut(icltyp);
  const float sigt = std::min(10 * pp.pi * sc * sc, sig);
  const float bb2 = 0.99f * sigt / pp.pi * 0.1f * std::sqrt(ranf(0));
  const float nl2 = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const float scale = nl2 > 0 ? std::sqrt(std::max(0.0f, bb2)) / nl2 : 0.0f;
  for (int k = 0; k < 3; ++k) lj.plund(lb, k + 1) += scale * n[k];
  lurobo(0, 0, bx, by, bz);
  for (int k = 1; k <= 3; ++k) r.x(k, i2) = lj.plund(lb, k);
  r.x(0, i2) = lj.plund(lb, 4);
  lj.nlund = nsave;
  ld.mst(1) = ms1;
  ld.mst(2) = ms2;
  float srt2 = 0, sigel = 0;
  if (!hit(0, i1, i2, srt2, sig, sigel, thit)) {
    errex("hit=f in hit34");
    return;
  }
  iclyes = 1;
}

} // namespace voran
