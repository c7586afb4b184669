// Covariant collision test of two members of a cluster: closest approach of the world lines in
// the pair's rest frame against the total cross section, and the cross-section factor of pairs
// with a nucleon still frozen in its nucleus.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

struct V4 {
  float t, x, y, z;
};
float dot(const V4& a, const V4& b) { return a.t * b.t - a.x * b.x - a.y * b.y - a.z * b.z; }
V4 operator+(const V4& a, const V4& b) { return {a.t + b.t, a.x + b.x, a.y + b.y, a.z + b.z}; }
V4 operator-(const V4& a, const V4& b) { return {a.t - b.t, a.x - b.x, a.y - b.y, a.z - b.z}; }
V4 operator*(float f, const V4& a) { return {f * a.t, f * a.x, f * a.y, f * a.z}; }

V4 col(const rt::FArray<float, Bl4::mu, Bl4::row>& a, int i) {
  return {a(0, i), a(1, i), a(2, i), a(3, i)};
}

V4 load(const float* c) { return {c[0], c[1], c[2], c[3]}; }

float sqrt0(float a) { return a > 0 ? std::sqrt(a) : 0.0f; }

// Which string-package codes may collide: 1 mesons, 2 baryons.
constexpr int icoll(int k) {
  switch (k) {
  case 17:
  case 18:
  case 19:
  case 23:
  case 24:
  case 25:
  case 27:
  case 28:
  case 29:
  case 33:
  case 34:
  case 35:
  case 37:
  case 38: return 1;
  case 57: return 2;
  default: return (k >= 41 && k <= 47) || (k >= 61 && k <= 70) ? 2 : 0;
  }
}

// Speed |p'|/p'0 of four-vector v seen from a frame moving with velocity b (b2 = |b|^2 > 0).
float speed_in(const V4& v, float bx, float by, float bz, float b2) {
  const float g = 1 / std::sqrt(1 - b2);
  const float bp = bx * v.x + by * v.y + bz * v.z;
  const float e = g * (v.t - bp);
  const float f = (g - 1) * bp / b2 - g * v.t;
  const float px = v.x + f * bx, py = v.y + f * by, pz = v.z + f * bz;
  if (!(e > 0)) return 1;
  return std::sqrt(px * px + py * py + pz * pz) / e;
}

} // namespace

void frzcor(float& enlrge, int i1, int i2) {
  enlrge = 1.0f;
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  const int n1 = nlist2.n1, nt = b.nt;
  int ia = i1, ib = i2;
  if (b.issn(ia) > b.issn(ib)) std::swap(ia, ib);
  int sa = b.issn(ia), sb = b.issn(ib);
  auto proj = [&](int s) { return s >= 1 && s <= n1; };
  auto targ = [&](int s) { return s > n1 && s <= nt; };
  auto uncoll = [&](int s) { return b.nclcnt(s) == 0; };
  if (sa > nt && sb > nt) return;
  if (sa <= nt && sb > nt) {
    if (targ(sa)) std::swap(ia, ib);
  } else if (sa <= nt && sb <= nt) {
    if (proj(sa) == proj(sb)) {
      // Two nucleons still frozen in the same nucleus move together.
      if (uncoll(sa) && uncoll(sb)) return;
      if (targ(sa) && uncoll(sa)) std::swap(ia, ib);
      if (proj(sa) && uncoll(sb)) std::swap(ia, ib);
    }
  }
  sa = b.issn(ia);
  sb = b.issn(ib);
  const Cvalbk& cv = cvalbk;
  const Nucloc& nl = nucloc;
  // Speed in the frame of c of a point moving along z with velocity bz.
  auto moving_point = [&](float bx, float by, float bzf, float b2, float vz) {
    return speed_in(V4{1, 0, 0, vz}, bx, by, bzf, b2);
  };
  auto clamp = [&](float v) { return std::min(std::max(v, cv.cvalu0), cv.cvalu1); };
  float veff = 0, vcomp = 0;
  if (uncoll(sb) && sb > n1 + 1 && sb <= nt) {
    const float e = r.p(0, ia);
    if (!(e > 0)) return;
    const float bx = r.p(1, ia) / e, by = r.p(2, ia) / e, bz = r.p(3, ia) / e;
    const float b2 = std::max(bx * bx + by * by + bz * bz, cv.cvalu7);
    veff = speed_in(col(r.p, ib), bx, by, bz, b2);
    if (uncoll(sa) && proj(sa))
      vcomp = std::fabs(nl.betata - nl.betapr) / (1 - nl.betata * nl.betapr);
    else
      vcomp = moving_point(bx, by, bz, b2, nl.betata);
  } else if (uncoll(sa) && proj(sa)) {
    const float e = r.p(0, ib);
    if (!(e > 0)) return;
    const float bx = r.p(1, ib) / e, by = r.p(2, ib) / e, bz = r.p(3, ib) / e;
    const float b2 = std::max(bx * bx + by * by + bz * bz, cv.cvalu7);
    veff = speed_in(col(r.p, ia), bx, by, bz, b2);
    vcomp = moving_point(bx, by, bz, b2, nl.betapr);
  } else {
    return;
  }
  veff = clamp(veff);
  vcomp = clamp(vcomp);
  if (vcomp > 0) enlrge = veff / vcomp;
}

bool hit(int iorig, int i1, int i2, float& srt, float& sig, float& /*sigel*/, float& thit) {
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  const Parmbl& pm = parmbl;
  const Nlist2& nl2 = nlist2;
  if (i1 == i2) return false;
  // The collision search calls this for every pair of a cluster after each event, and most
  // pairs fail one of the first tests: the rows and serial numbers are checked once and the
  // table read in place.
  rt::check_bounds("hit row", i1, 1, ntotma, std::source_location::current());
  rt::check_bounds("hit row", i2, 1, ntotma, std::source_location::current());
  const int o1 = i1 - 1, o2 = i2 - 1;
  const int* const ityp = b.ityp.data();
  int t1 = ityp[o1], t2 = ityp[o2];
  if (t1 == -9999 || t2 == -9999) return false;
  const int s1 = b.issn(i1), s2 = b.issn(i2);
  if (pm.ida(40) % 2 == 1) {
    const float dz = r.zlast(s1) - r.zlast(s2), dy = r.ylast(s1) - r.ylast(s2);
    if (dz * dy > 3.0f || std::min(dz, dy) > 1.0f || std::max(dz, dy) < -1.0f) return false;
  }
  const int* const ichbig = b.ichbig.data();
  if (ichbig[o1] == 3 || ichbig[o2] == 3) return false;
  const float* const qd1 = r.qdot.data() + 4 * o1;
  const float* const qd2 = r.qdot.data() + 4 * o2;
  if (pm.ida(23) != 0 && (qd1[0] == 0 || qd2[0] == 0)) return false;
  const int* const lastcl = b.lastcl.data();
  if (lastcl[o1] == lastcl[o2] && lastcl[o1] != 0) return false;
  // Excited string-package hadrons as their ground states; others by the code table.
  int n1 = b.npidec.data()[o1], n2 = b.npidec.data()[o2];
  auto admit = [](int& t, int& n) {
    if (t < 85 || t > 99) return true;
    if (t <= 97) substi(t, n);
    if (t >= 98) {
      const int k = std::abs(n);
      return k >= 1 && k <= 70 && icoll(k) != 0;
    }
    return true;
  };
  if (!admit(t1, n1) || !admit(t2, n2)) return false;
  const float* const x1 = r.x.data() + 4 * o1;
  const float* const x2 = r.x.data() + 4 * o2;
  const V4 p1 = load(r.p.data() + 4 * o1), p2 = load(r.p.data() + 4 * o2);
  const V4 pt = p1 + p2;
  V4 q = load(x1) - load(x2);
  const float s = dot(pt, pt);
  if (!(s > 0)) return false;
  if (pm.ida(2) == 1 && s < 16.0f) return false;
  float qp = dot(q, pt);
  float arg = (qp * qp / s - dot(q, q)) * pm.da(8);
  if (arg < 0) {
    if (iounits.ioflag) {
      const int u = iounits.iou;
      rt::write_l(u, "-8- hit: arg=", arg, "  ???????????");
      rt::write_l(u, "-8-", dot(q, q), qp, s);
      rt::write_l(u, "-8-", s1, s2);
      rt::write_l(u, "-8-", p1.t, p1.x, p1.y, p1.z, r.x(0, i1), r.x(1, i1), r.x(2, i1), r.x(3, i1));
      rt::write_l(u, "-8-", p2.t, p2.x, p2.y, p2.z, r.x(0, i2), r.x(1, i2), r.x(2, i2), r.x(3, i2));
    }
    arg = 0;
  }
  const float dt = nlist3.dt;
  const float rs = std::sqrt(s);
  if (iorig == 0) {
    const float dtmax1 = std::min(x1[0] - r.tlast.data()[o1], qd1[0] * dt);
    const float dtmax2 = std::min(x2[0] - r.tlast.data()[o2], qd2[0] * dt);
    const float pabs = std::sqrt(pt.x * pt.x + pt.y * pt.y + pt.z * pt.z);
    if (std::sqrt(arg) - (pabs + pt.t) / rs * (dtmax1 + dtmax2) > 5.5f) return false;
  }
  const V4 u = load(qd1) - load(qd2);
  q = q - dt * u;
  qp = dot(q, pt);
  const V4 qt = q - (qp / s) * pt;
  const float uqt = dot(u, qt);
  if (uqt < 0) return false;
  const float up = dot(u, pt);
  const float denum = up * up / s - dot(u, u);
  if (denum < 1.0e-5f) return false;
  const float dtau = uqt / denum;
  if (dtau > dt && iorig == 0) return false;
  const Timbl& tb = timbl;
  const float ttrue = tb.time + dtau;
  if (ttrue <= tb.tlstev) return false;
  const float tcol1 = r.x(0, i1) + r.qdot(0, i1) * (dtau - dt);
  const float tcol2 = r.x(0, i2) + r.qdot(0, i2) * (dtau - dt);
  if (r.tlast(i1) != 0 && r.tlast(i1) > tcol1) return false;
  if (r.tlast(i2) != 0 && r.tlast(i2) > tcol2) return false;
  q = q + dtau * u;
  qp = dot(q, pt);
  const float bsq = -(dot(q, q) - qp * qp / s) * pm.da(8);
  srt = rs;
  const int lo = std::min(t1, t2), hi = std::max(t1, t2);
  int icltyp = lo + hi * (hi - 1) / 2;
  if (hi >= 85 && hi <= 99) icltyp = 121;
  if (icltyp < 1 || icltyp > 121) {
    errex("wrong icltyp in hit");
    return false;
  }
  const float em1 = r.em(i1), em2 = r.em(i2);
  float xm2 = s > 25.0f ? 1.6f : cbk.seacut(icltyp) * cbk.seacut(icltyp);
  if (icltyp > 3 && icltyp != 79 && icltyp != 80 && icltyp != 91 && icltyp != 92) {
    const float qex = srt - em1 - em2;
    if (qex < 0.4f) xm2 = xm2 * 3.0f * 0.4f / std::max(qex, 0.5f * cvalbk.cvalu3);
  }
  bool frozen = false;
  if (b.nt > 2 &&
      ((b.itripl == 1 && !nl2.switch_(17)) || pm.ida(34) > 0 || nl2.switch_(23) ||
       nl2.switch_(6)) &&
      (b.nclcnt(s1) == 0 || b.nclcnt(s2) == 0)) {
    xm2 *= 1.5f;
    frozen = true;
  }
  if (bsq > xm2) return false;
  const float ekinmi = prtpar.ekinmi;
  if (icltyp <= 3 && (em1 + em2 + ekinmi) * (em1 + em2 + ekinmi) > s) return false;
  const float m1 = sqrt0(dot(p1, p1)), m2 = sqrt0(dot(p2, p2));
  if (m1 + m2 >= srt) {
    if (iounits.ioflag) {
      rt::write_l(iounits.iou, "-8- hit warning: sqrt(s)<em1+em2(eff)");
      rt::write_l(iounits.iou, "-8- hit", s1, srt, m1);
      rt::write_l(iounits.iou, "-8- hit", s2, srt, m2);
    }
    return false;
  }
  const float prel = pcmsr(srt, m1, m2);
  if (em1 + em2 + ekinmi > srt) return false;
  float enlrge = 1.0f;
  if (frozen)
    frzcor(enlrge, i1, i2);
  else if (!nl2.switch_(6) && prel > 0)
    enlrge = pcmsr(srt, em1, em2) / prel;
  if (!(enlrge > 0)) return false;
  const float sigact = 10.0f * prtpar.pi * bsq;
  if (pm.ida(40) == 2 || pm.ida(40) == 3) {
    sig = sigact / enlrge;
  } else {
    cross1(1, srt, prel, icltyp, sig, em1, em2, t1, t2, n1, n2);
    if (sig == 0) return false;
    if (sigact / enlrge > sig) return false;
  }
  thit = ttrue;
  return true;
}

} // namespace voran
