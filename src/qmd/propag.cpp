// Propagation of the particles changed by an event to the end of the time step: the advance
// along the momentum fixed by the time-fixation condition with the neighbours under a
// causality bound, the rate for the rest of the step, and the repair of the collision list.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_run.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Signed propagation class of a row: sign(ichbig)*(|ichbig| mod 1000).
int prop_class(int ichbig) {
  const int c = std::abs(ichbig) % 1000;
  return ichbig < 0 ? -c : c;
}

// Moves particle il with ir as the partner of the same event; false after a stop.
bool move_one(int il, int ir) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  const Timbl& tb = timbl;
  const Parmbl& pm = parmbl;
  const Potblk& po = potblk;
  const Iounits& io = iounits;
  const float dt = nlist3.dt, cvalu0 = cvalbk.cvalu0;
  if (b.ichbig(il) / 1000 != 0) {
    errex("propag:dead end, ichtag.ne.0");
    return false;
  }
  const int c = prop_class(b.ichbig(il));
  if (c == 1 || c == 3) {
    if (r.qdot(0, il) != 0 && io.ioflag) {
      rt::write_l(io.iou, "-8- propa: ichbig=1,qdot(0).ne.0 ", b.irun, b.itripl, b.kdt);
      rt::write_l(io.iou, "-8-", il, b.issn(il), b.ichbig(il), r.qdot(0, il), r.x(0, il),
                  r.tlast(il));
    }
    return true;
  }
  if (b.ityp(il) == -9999) return true;
  const int sn = b.issn(il);
  // Direction of the move: the rate while still being formed, else the momentum.
  const bool forming = b.itdth(2, sn) != 0 && r.tdtg(sn) > r.tlast(il);
  float pil[4];
  for (int k = 0; k <= 3; ++k) pil[k] = forming ? r.qdot(k, il) : r.p(k, il);
  auto pn_dot = [&](const float* v) {
    return po.pnorm(0) * v[0] - po.pnorm(1) * v[1] - po.pnorm(2) * v[2] - po.pnorm(3) * v[3];
  };
  float delts = 0;
  if (pm.ida(23) != 0) {
    const float teprop = static_cast<float>(b.kdt) * dt + bl2.tbegin;
    const float xil[4] = {r.x(0, il), r.x(1, il), r.x(2, il), r.x(3, il)};
    const float tilobs = pn_dot(xil), pilobs = pn_dot(pil);
    if (teprop < tilobs || !(pilobs != 0)) {
      delts = 0;
      for (int k = 0; k <= 3; ++k) r.qdot(k, il) = 0;
    } else {
      delts = (teprop - tilobs) / pilobs;
      for (int k = 0; k <= 3; ++k) r.qdot(k, il) = pil[k] / pilobs;
    }
  } else {
    if (b.ityp(il) == 99 && (b.npidec(il) == 1 || b.npidec(il) == 7 || b.npidec(il) == -7))
      return true;
    float deltsm = 1.0e30f;
    double s1 = 0, s2 = 0;
    const float al = po.al;
    for (int ik = b.iofset + 1; ik <= b.iofset + b.ntclst && deltsm != 0; ++ik) {
      if (ik == ir || ik == il) continue;
      const int ck = prop_class(b.ichbig(ik));
      if (ck == 1 || ck == 3 || b.ityp(ik) == -9999) continue;
      if (b.ityp(ik) == 99 && (b.npidec(ik) == 0 || b.npidec(ik) == 5 || b.npidec(ik) == -5))
        continue;
      float q[4], pp[4], p[4];
      for (int k = 0; k <= 3; ++k) {
        q[k] = r.x(k, il) - r.x(k, ik);
        pp[k] = r.p(k, il) + r.p(k, ik);
        p[k] = r.p(k, il);
      }
      auto dot = [](const float* a, const float* bb) {
        return a[0] * bb[0] - a[1] * bb[1] - a[2] * bb[2] - a[3] * bb[3];
      };
      const float s = dot(pp, pp), q2 = dot(q, q), qp = dot(q, pp), p2 = dot(p, p);
      const float pq = dot(p, q), ppp = dot(p, pp);
      if (q2 <= 0) {
        if (!(p2 > 0)) continue; // a massless direction gives no causality bound
        const float v = pq / p2;
        float a = v * v - q2 / p2;
        if (a < -0.01f) {
          if (io.ioflag) rt::write_l(io.iou, "-8- arg.lt.0 in propag,33  ????????", a);
          errex("numerical problem in propag");
          return false;
        }
        a = std::max(a, 0.0f);
        deltsm = std::min(deltsm, std::sqrt(a) - v);
      } else if (q[0] > 0) {
        deltsm = 0;
      } else {
        continue;
      }
      if (-q2 > po.dstint) continue;
      const float q2c = std::min(q2, -1.0e-6f);
      float w = (al != 0) ? std::exp(q2c / al) * std::fabs(al / q2c) : 0.0f;
      if (pm.da(14) == 1 && s > 0) w = w * r.em(il) * r.em(il) * r.em(ik) * r.em(ik) / std::sqrt(s);
      s1 += double(w) * qp;
      s2 += double(w) * ppp;
    }
    delts = s2 == 0 ? 0.0f : std::max(cvalu0, static_cast<float>(-s1 / s2));
    delts = std::min(delts, deltsm);
    if (deltsm < -0.001f && io.ioflag) {
      rt::write_l(io.iou, "-8- propag:ident=", sn, "deltsm=", deltsm);
      rt::write_l(io.iou, "-8-", b.irun, b.itripl, b.kdt, b.kclst);
    }
    const float deltt = std::max(tb.time + dt - tb.tlstev, cvalu0);
    const float f = std::fabs(deltt) < 0.001f ? delts * 1000.0f : delts / deltt;
    for (int k = 0; k <= 3; ++k) r.qdot(k, il) = r.p(k, il) * f;
    const float pv[4] = {r.p(0, il), r.p(1, il), r.p(2, il), r.p(3, il)};
    const float tjump = pn_dot(pv) * delts;
    if (tjump > 3 * dt) {
      const float g = 3 * dt / tjump;
      delts *= g;
      for (int k = 0; k <= 3; ++k) r.qdot(k, il) *= g;
    }
  }
  if (nlist2.switch_(19)) {
    r.x(0, il) += pil[0] * delts;
    r.x(3, il) += pil[3] * delts;
    r.qdot(1, il) = r.qdot(2, il) = 0;
  } else {
    for (int k = 0; k <= 3; ++k) r.x(k, il) += pil[k] * delts;
  }
  if (pm.ida(23) == 0 && pm.ida(47) == 0) {
    const float deltt = tb.time + dt - tb.tlstev;
    const float tback = r.x(0, il) - deltt * r.qdot(0, il);
    if (r.tlast(il) > tback + 0.01f && io.ioflag) {
      const int u = io.iou;
      rt::write_l(u, "-8- propag: ", il, sn);
      rt::write_l(u, "-8- x=", r.x(0, il), r.x(1, il), r.x(2, il), r.x(3, il));
      rt::write_l(u, "-8- qdot=", r.qdot(0, il), r.qdot(1, il), r.qdot(2, il), r.qdot(3, il));
      rt::write_l(u, "-8- p=", r.p(0, il), r.p(1, il), r.p(2, il), r.p(3, il));
      rt::write_l(u, "-8- tlstev,delts,deltt,tlast(il),tback");
      rt::write_l(u, "-8-", tb.tlstev, delts, deltt, r.tlast(il), tback);
    }
  }
  return true;
}

} // namespace

void propag(int i1, int i2, int iswprp) {
  if (i1 == i2) {
    errex("i1=i2 not allowed in propag");
    return;
  }
  if (i1 > 0 && !move_one(i1, i2)) return;
  if (i2 > 0 && !move_one(i2, i1)) return;
  if (iswprp == 2) return;
  float t0 = 0, t1 = 0, dum = 0;
  ierdum.ierr = systim(t0, dum);
  cupdat(i1, i2);
  ierdum.ierr = systim(t1, dum);
  cputim.tmcoll += t1 - t0;
}

} // namespace voran
