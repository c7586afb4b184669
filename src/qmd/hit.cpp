// Covariant collision test of two members of a cluster: closest approach of the world lines in
// the pair's rest frame against the total cross section, and the cross-section factor of pairs
// with a nucleon still frozen in its nucleus.
#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qmd/collision_list_detail.hpp"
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

// A frame moving with velocity b (b2 = |b|^2 > 0) and its gamma factor g.
struct Frame {
  float bx = 0, by = 0, bz = 0, b2 = 0, g = 0;
};

// Speed |p'|/p'0 of four-vector v seen from frame f.
float speed_in(const V4& v, const Frame& f) {
  const float g = f.g, bx = f.bx, by = f.by, bz = f.bz, b2 = f.b2;
  const float bp = bx * v.x + by * v.y + bz * v.z;
  const float e = g * (v.t - bp);
  const float h = (g - 1) * bp / b2 - g * v.t;
  const float px = v.x + h * bx, py = v.y + h * by, pz = v.z + h * bz;
  if (!(e > 0)) return 1;
  return std::sqrt(px * px + py * py + pz * pz) / e;
}

// The frame of the member that moves (four-momentum p, p0 > 0) and the speed of comparison
// vcomp of frzcor's case kind: 1 the relative speed of the two nuclei, 2 (3) the speed in
// the frame of a point moving with the target (projectile).  The last result is kept with
// the bits of everything it is computed from: the collision search asks for the frame of one
// member with all its partners.
struct FrozenFrame {
  std::uint32_t key[8] = {}; // kind, p, cvalu7, betata, betapr
  bool known = false;
  Frame f;
  float vcomp = 0;
};
FrozenFrame kept_frame;

const FrozenFrame& frozen_frame(int kind, const float* p) {
  const float cvalu7 = cvalbk.cvalu7, betata = nucloc.betata, betapr = nucloc.betapr;
  std::uint32_t key[8];
  key[0] = static_cast<std::uint32_t>(kind);
  std::memcpy(key + 1, p, 4 * sizeof(float));
  std::memcpy(key + 5, &cvalu7, sizeof(float));
  std::memcpy(key + 6, &betata, sizeof(float));
  std::memcpy(key + 7, &betapr, sizeof(float));
  FrozenFrame& k = kept_frame;
  if (k.known && std::memcmp(key, k.key, sizeof key) == 0) return k;
  const float e = p[0];
  Frame& f = k.f;
  f.bx = p[1] / e;
  f.by = p[2] / e;
  f.bz = p[3] / e;
  f.b2 = std::max(f.bx * f.bx + f.by * f.by + f.bz * f.bz, cvalu7);
  f.g = 1 / std::sqrt(1 - f.b2);
  if (kind == 1)
    k.vcomp = std::fabs(betata - betapr) / (1 - betata * betapr);
  else
    k.vcomp = speed_in(V4{1, 0, 0, kind == 2 ? betata : betapr}, f);
  std::memcpy(k.key, key, sizeof key);
  k.known = true;
  return k;
}

} // namespace

void frzcor(float& enlrge, int i1, int i2) {
  enlrge = 1.0f;
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  const int n1 = nlist2.n1, nt = b.nt;
  // The two rows are checked once and read in place: the collision search runs this for every
  // pair with a frozen nucleon within its cut.
  rt::check_bounds("frzcor row", i1, 1, ntotma, std::source_location::current());
  rt::check_bounds("frzcor row", i2, 1, ntotma, std::source_location::current());
  const int* const issn = b.issn.data();
  int ia = i1, ib = i2;
  if (issn[ia - 1] > issn[ib - 1]) std::swap(ia, ib);
  int sa = issn[ia - 1], sb = issn[ib - 1];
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
  sa = issn[ia - 1];
  sb = issn[ib - 1];
  const float* const pa = r.p.data() + 4 * (ia - 1);
  const float* const pb = r.p.data() + 4 * (ib - 1);
  const Cvalbk& cv = cvalbk;
  auto clamp = [&](float v) { return std::min(std::max(v, cv.cvalu0), cv.cvalu1); };
  float veff = 0, vcomp = 0;
  if (uncoll(sb) && sb > n1 + 1 && sb <= nt) {
    if (!(pa[0] > 0)) return;
    const FrozenFrame& k = frozen_frame(uncoll(sa) && proj(sa) ? 1 : 2, pa);
    veff = speed_in(V4{pb[0], pb[1], pb[2], pb[3]}, k.f);
    vcomp = k.vcomp;
  } else if (uncoll(sa) && proj(sa)) {
    if (!(pb[0] > 0)) return;
    const FrozenFrame& k = frozen_frame(3, pb);
    veff = speed_in(V4{pa[0], pa[1], pa[2], pa[3]}, k.f);
    vcomp = k.vcomp;
  } else {
    return;
  }
  veff = clamp(veff);
  vcomp = clamp(vcomp);
  if (vcomp > 0) enlrge = veff / vcomp;
}

namespace {

// The four-vectors of the pair test, each in one register: element-wise operations round as
// the scalar ones do, and the products of a Minkowski product are summed in the same order.
using F4 = float __attribute__((vector_size(16)));
F4 load4(const float* c) {
  F4 v;
  std::memcpy(&v, c, sizeof v);
  return v;
}
float dot(F4 a, F4 b) {
  const F4 m = a * b;
  return m[0] - m[1] - m[2] - m[3];
}
// The Minkowski products a0.b0, a1.b1, a2.b2, a3.b3 at once, lane k holding ak.bk: the products
// are transposed so that each lane sums its own in the order of dot().
F4 dot4(F4 a0, F4 b0, F4 a1, F4 b1, F4 a2, F4 b2, F4 a3, F4 b3) {
  using I4 = int __attribute__((vector_size(16)));
  const F4 m0 = a0 * b0, m1 = a1 * b1, m2 = a2 * b2, m3 = a3 * b3;
  const F4 l01 = __builtin_shuffle(m0, m1, I4{0, 4, 1, 5});
  const F4 h01 = __builtin_shuffle(m0, m1, I4{2, 6, 3, 7});
  const F4 l23 = __builtin_shuffle(m2, m3, I4{0, 4, 1, 5});
  const F4 h23 = __builtin_shuffle(m2, m3, I4{2, 6, 3, 7});
  const F4 c0 = __builtin_shuffle(l01, l23, I4{0, 1, 4, 5});
  const F4 c1 = __builtin_shuffle(l01, l23, I4{2, 3, 6, 7});
  const F4 c2 = __builtin_shuffle(h01, h23, I4{0, 1, 4, 5});
  const F4 c3 = __builtin_shuffle(h01, h23, I4{2, 3, 6, 7});
  return c0 - c1 - c2 - c3;
}

// Run settings the collision test reads, taken once per test or per scan of a member's pairs.
struct Settings {
  int iorig = 0;
  bool window = false;      // formation points of the pair must lie close in (z, y)
  bool need_rate = false;   // members whose clock stands still do not collide
  bool heavy = false;       // only pairs above s = 16 GeV^2
  bool geometric = false;   // the geometric cross section instead of the tabulated one
  bool frozen_rule = false; // pairs with a nucleon frozen in its nucleus get a wider cut
  bool sw6 = false;
  bool ioflag = false;
  float da8 = 0, dt = 0, time = 0, tlstev = 0, ekinmi = 0;
};

Settings settings(int iorig) {
  const Parmbl& pm = parmbl;
  const Nlist2& nl2 = nlist2;
  const Bl1& b = bl1;
  Settings c;
  c.iorig = iorig;
  c.window = pm.ida(40) % 2 == 1;
  c.need_rate = pm.ida(23) != 0;
  c.heavy = pm.ida(2) == 1;
  c.geometric = pm.ida(40) == 2 || pm.ida(40) == 3;
  c.frozen_rule = b.nt > 2 && ((b.itripl == 1 && !nl2.switch_(17)) || pm.ida(34) > 0 ||
                               nl2.switch_(23) || nl2.switch_(6));
  c.sw6 = nl2.switch_(6);
  c.ioflag = iounits.ioflag;
  c.da8 = pm.da(8);
  c.dt = nlist3.dt;
  c.time = timbl.time;
  c.tlstev = timbl.tlstev;
  c.ekinmi = prtpar.ekinmi;
  return c;
}

// What the test needs of one member: its row, its type and code (excited string-package
// hadrons as their ground states), serial number, last collision and formation point, and
// where its point, momentum and rate are stored.
struct Member {
  int i = 0, o = 0, t = 0, n = 0, s = 0, lastcl = 0;
  float zlast = 0, ylast = 0;
  const float* x = nullptr;
  const float* p = nullptr;
  const float* qd = nullptr;
};

// Reads member i (a row checked by the caller); false when it can collide with nothing: a
// removed row, a member kept out of collisions, one whose clock stands still when that
// matters, or a hadron the string package does not let collide.
[[gnu::always_inline]] inline bool member(const Settings& c, int i, Member& m) {
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  const int o = i - 1;
  int t = b.ityp.data()[o];
  if (t == -9999) return false;
  if (b.ichbig.data()[o] == 3) return false;
  const float* const qd = r.qdot.data() + 4 * o;
  if (c.need_rate && qd[0] == 0) return false;
  int n = b.npidec.data()[o];
  if (t >= 85 && t <= 99) {
    if (t <= 97) substi(t, n);
    if (t >= 98) {
      const int k = std::abs(n);
      if (!(k >= 1 && k <= 70 && icoll(k) != 0)) return false;
    }
  }
  m.i = i;
  m.o = o;
  m.t = t;
  m.n = n;
  m.s = b.issn.data()[o];
  m.lastcl = b.lastcl.data()[o];
  if (c.window) {
    m.zlast = r.zlast(m.s);
    m.ylast = r.ylast(m.s);
  }
  m.x = r.x.data() + 4 * o;
  m.p = r.p.data() + 4 * o;
  m.qd = qd;
  return true;
}

// The four-vectors of a pair: momenta, their sum, the separation at the end and at the start
// of the step, and the difference of the rates.
struct PairVec {
  F4 p1, p2, pt, q0, u, q;
};

[[gnu::always_inline]] inline PairVec pair_vec(const Settings& c, const Member& a,
                                               const Member& m) {
  PairVec v;
  v.p1 = load4(a.p);
  v.p2 = load4(m.p);
  v.pt = v.p1 + v.p2;
  v.q0 = load4(a.x) - load4(m.x);
  v.u = load4(a.qd) - load4(m.qd);
  v.q = v.q0 - c.dt * v.u;
  return v;
}

// The cheapest rejections, which need nothing of the four-vectors.
[[gnu::always_inline]] inline bool pair_gate(const Settings& c, const Member& a, const Member& m) {
  if (c.window) {
    const float dz = a.zlast - m.zlast, dy = a.ylast - m.ylast;
    if (dz * dy > 3.0f || std::min(dz, dy) > 1.0f || std::max(dz, dy) < -1.0f) return false;
  }
  return !(a.lastcl == m.lastcl && a.lastcl != 0);
}

// The impact-parameter cut of a pair: its collision class, whether the class is known, the
// masses and the largest squared impact parameter xm2 that can collide (wider near the
// threshold and with a nucleon still frozen in its nucleus).  It reads the table only.
struct Cut {
  int icltyp = 0;
  bool known = false, frozen = false;
  float em1 = 0, em2 = 0, xm2 = 0;
};

// What the cut needs of the first member besides its type: its mass and, when the frozen
// rule is on, whether it has collided yet.
struct CutMember {
  int t = 0;
  float em = 0;
  bool uncoll = false;
};

CutMember cut_member(const Settings& c, const Member& a) {
  return {a.t, bl4.em(a.i), c.frozen_rule && bl1.nclcnt(a.s) == 0};
}

// Partner of type t2 in row i2 (a row the caller has checked) with serial number s2.
[[gnu::always_inline]] inline Cut pair_cut(const Settings& c, const CutMember& a, int t2, int i2,
                                           int s2, float s, float srt) {
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  Cut k;
  const int lo = std::min(a.t, t2), hi = std::max(a.t, t2);
  k.icltyp = lo + hi * (hi - 1) / 2;
  if (hi >= 85 && hi <= 99) k.icltyp = 121;
  const int icltyp = k.icltyp;
  k.known = icltyp >= 1 && icltyp <= 121;
  if (!k.known) return k;
  k.em1 = a.em;
  k.em2 = r.em.data()[i2 - 1];
  float xm2 = s > 25.0f ? 1.6f : cbk.seacut(icltyp) * cbk.seacut(icltyp);
  if (icltyp > 3 && icltyp != 79 && icltyp != 80 && icltyp != 91 && icltyp != 92) {
    const float qex = srt - k.em1 - k.em2;
    if (qex < 0.4f) xm2 = xm2 * 3.0f * 0.4f / std::max(qex, 0.5f * cvalbk.cvalu3);
  }
  if (c.frozen_rule && (a.uncoll || b.nclcnt(s2) == 0)) {
    xm2 *= 1.5f;
    k.frozen = true;
  }
  k.xm2 = xm2;
  return k;
}

// The rejections that read nothing but the pair's rows and times: a member whose last
// interaction lies after its point of the collision, and, in the plain collision mode, a pair
// too far apart to meet within the step whatever its approach.  s, rs = sqrt(s) and the time
// dtau of closest approach from the step start as the head of the test computes them; arg is
// the squared start distance when the warnings are on.
[[gnu::always_inline]] inline bool apart(const Settings& c, const Member& a, const Member& m,
                                         const PairVec& v, float s, float rs, float dtau,
                                         float arg) {
  const Bl4& r = bl4;
  const F4 pt = v.pt, q0 = v.q0;
  const float dt = c.dt;
  const float tl1 = r.tlast.data()[a.o], tl2 = r.tlast.data()[m.o];
  const float tcol1 = a.x[0] + a.qd[0] * (dtau - dt);
  const float tcol2 = m.x[0] + m.qd[0] * (dtau - dt);
  if (tl1 != 0 && tl1 > tcol1) return true;
  if (tl2 != 0 && tl2 > tcol2) return true;
  if (c.iorig == 0) {
    if (!c.ioflag) {
      const float qp0 = dot(q0, pt);
      arg = (qp0 * qp0 / s - dot(q0, q0)) * c.da8;
      if (arg < 0) arg = 0;
    }
    const float dtmax1 = std::min(a.x[0] - tl1, a.qd[0] * dt);
    const float dtmax2 = std::min(m.x[0] - tl2, m.qd[0] * dt);
    const float pabs = std::sqrt(pt[1] * pt[1] + pt[2] * pt[2] + pt[3] * pt[3]);
    if (std::sqrt(arg) - (pabs + pt[0]) / rs * (dtmax1 + dtmax2) > 5.5f) return true;
  }
  return false;
}

// The rest of the test of a pair of known class within its impact-parameter cut k: the
// rejections of apart(), then those below threshold and off the cross section; bsq is the
// squared impact parameter as the head of the test computes it.
[[gnu::always_inline]] inline bool pair_rest(const Settings& c, const Member& a, const Member& m,
                                             const PairVec& v, float s, float rs, float dtau,
                                             float ttrue, float arg, float bsq, const Cut& k,
                                             float& srt, float& sig, float& thit) {
  const int i1 = a.i, i2 = m.i;
  const F4 p1 = v.p1, p2 = v.p2;
  srt = rs;
  if (apart(c, a, m, v, s, rs, dtau, arg)) return false;
  const int icltyp = k.icltyp;
  const float em1 = k.em1, em2 = k.em2;
  const float ekinmi = c.ekinmi;
  if (icltyp <= 3 && (em1 + em2 + ekinmi) * (em1 + em2 + ekinmi) > s) return false;
  const float m1 = sqrt0(dot(p1, p1)), m2 = sqrt0(dot(p2, p2));
  if (m1 + m2 >= srt) {
    if (c.ioflag) {
      rt::write_l(iounits.iou, "-8- hit warning: sqrt(s)<em1+em2(eff)");
      rt::write_l(iounits.iou, "-8- hit", a.s, srt, m1);
      rt::write_l(iounits.iou, "-8- hit", m.s, srt, m2);
    }
    return false;
  }
  const float prel = pcmsr(srt, m1, m2);
  if (em1 + em2 + ekinmi > srt) return false;
  float enlrge = 1.0f;
  if (k.frozen)
    frzcor(enlrge, i1, i2);
  else if (!c.sw6 && prel > 0)
    enlrge = pcmsr(srt, em1, em2) / prel;
  if (!(enlrge > 0)) return false;
  const float sigact = 10.0f * prtpar.pi * bsq;
  if (c.geometric) {
    sig = sigact / enlrge;
  } else {
    cross1(1, srt, prel, icltyp, sig, em1, em2, a.t, m.t, a.n, m.n);
    if (sig == 0) return false;
    if (sigact / enlrge > sig) return false;
  }
  thit = ttrue;
  return true;
}

// The rest of the test of a pair whose closest approach lies ahead within the step: s, the
// time dtau of closest approach from the step start and the collision time ttrue as the head
// of the test computes them; arg is the squared start distance when the warnings are on.
// The impact-parameter cut rejects most pairs; it and the rejections of apart() have no side
// effects, so the cheaper comes first.  A pair of unknown class meets the failure exit only
// when the rejections of apart() let it through.
[[gnu::always_inline]] inline bool pair_tail(const Settings& c, const Member& a, const Member& m,
                                             const PairVec& v, float s, float dtau, float ttrue,
                                             float arg, float& srt, float& sig, float& thit) {
  const F4 pt = v.pt, u = v.u, q = v.q;
  const float rs = std::sqrt(s);
  // The closest-approach point, qc.pt and qc.qc.
  const F4 qc = q + dtau * u;
  const float qp = dot(qc, pt);
  const float bsq = -(dot(qc, qc) - qp * qp / s) * c.da8;
  srt = rs;
  const Cut k = pair_cut(c, cut_member(c, a), m.t, m.i, m.s, s, rs);
  if (!k.known) {
    if (apart(c, a, m, v, s, rs, dtau, arg)) return false;
    errex("wrong icltyp in hit");
    return false;
  }
  if (bsq > k.xm2) return false;
  return pair_rest(c, a, m, v, s, rs, dtau, ttrue, arg, bsq, k, srt, sig, thit);
}

// The test of two members that each can collide.  The rejections come cheapest first where
// they depend on nothing computed later; every value kept is computed as the original
// sequence does it.
[[gnu::always_inline]] inline bool pair_hit(const Settings& c, const Member& a, const Member& m,
                                            float& srt, float& sig, float& thit) {
  if (!pair_gate(c, a, m)) return false;
  const PairVec v = pair_vec(c, a, m);
  const F4 p1 = v.p1, p2 = v.p2, pt = v.pt, q0 = v.q0, u = v.u, q = v.q;
  // s = pt.pt, u.pt, u.u and q.pt together.
  const F4 d = dot4(pt, pt, u, pt, u, u, q, pt);
  const float s = d[0];
  if (!(s > 0)) return false;
  if (c.heavy && s < 16.0f) return false;
  float arg = 0;
  if (c.ioflag) {
    // Squared distance of the pair at the step start in its rest frame, with the warning of a
    // space-like separation.
    const float qp0 = dot(q0, pt);
    arg = (qp0 * qp0 / s - dot(q0, q0)) * c.da8;
    if (arg < 0) {
      const int unit = iounits.iou;
      rt::write_l(unit, "-8- hit: arg=", arg, "  ???????????");
      rt::write_l(unit, "-8-", dot(q0, q0), dot(q0, pt), s);
      rt::write_l(unit, "-8-", a.s, m.s);
      rt::write_l(unit, "-8-", p1[0], p1[1], p1[2], p1[3], a.x[0], a.x[1], a.x[2], a.x[3]);
      rt::write_l(unit, "-8-", p2[0], p2[1], p2[2], p2[3], m.x[0], m.x[1], m.x[2], m.x[3]);
      arg = 0;
    }
  }
  const float qp = d[3];
  const F4 qt = q - (qp / s) * pt;
  const float uqt = dot(u, qt);
  if (uqt < 0) return false;
  const float up = d[1];
  const float denum = up * up / s - d[2];
  if (denum < 1.0e-5f) return false;
  const float dtau = uqt / denum;
  if (dtau > c.dt && c.iorig == 0) return false;
  const float ttrue = c.time + dtau;
  if (ttrue <= c.tlstev) return false;
  return pair_tail(c, a, m, v, s, dtau, ttrue, arg, srt, sig, thit);
}

// The head of the test of member a with four partners at once, lane k for partner k: the
// values of each lane are those of pair_hit (the same operations in the same order), and the
// lanes whose closest approach is behind, at an infinite time or beyond the step are marked.
struct Head4 {
  F4 s, dtau, ttrue;
  F4 bsq;       // squared impact parameter of the lanes that pass (set when one does)
  int pass = 0; // bit k: lane k goes on to the rest of the test
};

void transpose(F4& r0, F4& r1, F4& r2, F4& r3) {
  using I4 = int __attribute__((vector_size(16)));
  const F4 t0 = __builtin_shuffle(r0, r1, I4{0, 4, 1, 5});
  const F4 t1 = __builtin_shuffle(r0, r1, I4{2, 6, 3, 7});
  const F4 t2 = __builtin_shuffle(r2, r3, I4{0, 4, 1, 5});
  const F4 t3 = __builtin_shuffle(r2, r3, I4{2, 6, 3, 7});
  r0 = __builtin_shuffle(t0, t2, I4{0, 1, 4, 5});
  r1 = __builtin_shuffle(t0, t2, I4{2, 3, 6, 7});
  r2 = __builtin_shuffle(t1, t3, I4{0, 1, 4, 5});
  r3 = __builtin_shuffle(t1, t3, I4{2, 3, 6, 7});
}

[[gnu::always_inline]] inline Head4 head4(const Settings& c, const PairVec (&v)[4]) {
  using I4 = int __attribute__((vector_size(16)));
  F4 pt0 = v[0].pt, pt1 = v[1].pt, pt2 = v[2].pt, pt3 = v[3].pt;
  F4 u0 = v[0].u, u1 = v[1].u, u2 = v[2].u, u3 = v[3].u;
  F4 q0 = v[0].q, q1 = v[1].q, q2 = v[2].q, q3 = v[3].q;
  transpose(pt0, pt1, pt2, pt3); // ptk: component k of the four lanes
  transpose(u0, u1, u2, u3);
  transpose(q0, q1, q2, q3);
  const F4 s = pt0 * pt0 - pt1 * pt1 - pt2 * pt2 - pt3 * pt3;
  const F4 up = u0 * pt0 - u1 * pt1 - u2 * pt2 - u3 * pt3;
  const F4 uu = u0 * u0 - u1 * u1 - u2 * u2 - u3 * u3;
  const F4 qp = q0 * pt0 - q1 * pt1 - q2 * pt2 - q3 * pt3;
  // Each division of a lane happens as in pair_hit only where the pair test comes to it; the
  // lanes rejected before it divide by one instead, so that no lane raises a trap the pair
  // test does not raise.  (The lane comparisons, unlike the scalar ones, signal on a NaN; the
  // state holds none, as the floating-point traps stop a run where a NaN would arise.)
  const F4 one = {1, 1, 1, 1};
  auto pick = [](I4 m, F4 a, F4 b) { return (F4)(((I4)a & m) | ((I4)b & ~m)); };
  I4 rej = ~(s > 0.0f);
  if (c.heavy) rej |= s < 16.0f;
  const F4 f = qp / pick(rej, one, s);
  const F4 qt0 = q0 - f * pt0, qt1 = q1 - f * pt1, qt2 = q2 - f * pt2, qt3 = q3 - f * pt3;
  const F4 uqt = u0 * qt0 - u1 * qt1 - u2 * qt2 - u3 * qt3;
  rej |= uqt < 0.0f;
  const F4 denum = up * up / pick(rej, one, s) - uu;
  rej |= denum < 1.0e-5f;
  Head4 h;
  h.s = s;
  h.dtau = uqt / pick(rej, one, denum);
  h.ttrue = c.time + h.dtau;
  if (c.iorig == 0) rej |= h.dtau > c.dt;
  rej |= h.ttrue <= c.tlstev;
  h.pass = ~_mm_movemask_ps((__m128)rej) & 0xF; // the lanes are all ones or all zeros
  if (h.pass == 0) return h;
  // The squared impact parameter at the closest approach, as pair_tail computes it, in the
  // lanes that pass; the others take the start point in a frame of s = 1, which raises no
  // trap either.
  const F4 zero = {0, 0, 0, 0};
  const F4 dtau = pick(rej, zero, h.dtau);
  const F4 qc0 = q0 + dtau * u0, qc1 = q1 + dtau * u1, qc2 = q2 + dtau * u2, qc3 = q3 + dtau * u3;
  const F4 qcp = qc0 * pt0 - qc1 * pt1 - qc2 * pt2 - qc3 * pt3;
  const F4 qcqc = qc0 * qc0 - qc1 * qc1 - qc2 * qc2 - qc3 * qc3;
  h.bsq = -(qcqc - qcp * qcp / pick(rej, one, s)) * c.da8;
  return h;
}

// The plain scan of the partners first..last of member a, one pair test after the other.
bool scan_plain(const Settings& c, const Member& a, bool live, int ic, int first, int last,
                int skip, bool count, const char* overflow) {
  float srt = 0, sig = 0, thit = 0;
  for (int i3 = first; i3 <= last; ++i3) {
    if (i3 == ic || i3 == skip) continue;
    Member m;
    if (live && member(c, i3, m) && pair_hit(c, a, m, srt, sig, thit)) {
      if (!collision_list::append(ic, i3, thit, sig, count, overflow)) return false;
    } else if (resampling.lresamp) {
      return false;
    }
  }
  return true;
}

// The rejections of member() and pair_gate() for the four partners in rows r..r+3 at once, bit k
// of the result set when row r + k goes on to the head of the test; -1 when the rows take the
// test one by one instead: when one of them is a string-package hadron, whose code member()
// resolves first, or when the serial number of one that reads its formation point lies off the
// table, for the checked read of member() to stop the run.  The formation point of a partner is
// read only when the partner passes its own rejections, as member() reads it.
struct Gate4 {
  using I4 = int __attribute__((vector_size(16)));
  I4 lastcl;
  F4 zlast, ylast;
  bool by_lastcl;
};

[[gnu::always_inline]] inline int gate4(const Settings& c, const Gate4& g, int ic, int skip,
                                        int r) {
  using I4 = Gate4::I4;
  const Bl1& b = bl1;
  const Bl4& f = bl4;
  const int o = r - 1;
  auto load_i4 = [](const int* p) {
    I4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  const I4 t = load_i4(b.ityp.data() + o);
  const I4 rows = I4{r, r + 1, r + 2, r + 3};
  I4 ok = (t != -9999) & (load_i4(b.ichbig.data() + o) != 3) & (rows != ic) & (rows != skip);
  if (c.need_rate) {
    const float* const qd = f.qdot.data() + 4 * o;
    const F4 q0 = {qd[0], qd[4], qd[8], qd[12]};
    ok &= q0 != 0.0f;
  }
  const I4 special = ok & (t >= 85) & (t <= 99);
  if (_mm_movemask_ps((__m128)special) != 0) return -1;
  if (c.window) {
    // The formation points of the partners that pass so far; the others read that of the
    // first serial number, which no rejection below depends on.
    const I4 sn = load_i4(b.issn.data() + o);
    const I4 off = ok & ((sn < 1) | (sn > ntotma));
    if (_mm_movemask_ps((__m128)off) != 0) return -1;
    const I4 j = (sn & ok) | (I4{1, 1, 1, 1} & ~ok);
    const float* const zt = f.zlast.data() - 1;
    const float* const yt = f.ylast.data() - 1;
    const F4 zl = {zt[j[0]], zt[j[1]], zt[j[2]], zt[j[3]]};
    const F4 yl = {yt[j[0]], yt[j[1]], yt[j[2]], yt[j[3]]};
    const F4 dz = g.zlast - zl, dy = g.ylast - yl;
    const I4 lo =
        dy < dz; // std::min(dz, dy) is dy where dy < dz, std::max(dz, dy) dy where dz < dy
    const I4 hi = dz < dy;
    const F4 mn = (F4)(((I4)dy & lo) | ((I4)dz & ~lo));
    const F4 mx = (F4)(((I4)dy & hi) | ((I4)dz & ~hi));
    ok &= ~((dz * dy > 3.0f) | (mn > 1.0f) | (mx < -1.0f));
  }
  if (g.by_lastcl) ok &= load_i4(b.lastcl.data() + o) != g.lastcl;
  return _mm_movemask_ps((__m128)ok);
}

// How the scan goes on after the rest of the test of one lane.
enum class Lane { next, stop, plain };

// Type and code of a lane to be read from its row when the head passes it (the rows that
// member() resolved carry their own).
constexpr int kFromRow = INT_MIN;

// The rest of the test of partner row (type typ, code cod, each kFromRow when read from the
// row) of a live member a with the values s, dtau, ttrue and bsq of the head of the test: the
// impact-parameter cut first, which most lanes end at before the rest reads their rows (a lane
// rejected there changes nothing, and no resampling request is pending at it), then the rest of
// the pair test and the append of a pair that collides.  pa, xa and qa are the four-vectors of
// a; the pair's four-vectors are formed as the head formed them.
[[gnu::always_inline]] inline Lane lane_rest(const Settings& c, const Member& a,
                                             const CutMember& ca, F4 pa, F4 xa, F4 qa, int ic,
                                             int row, int typ, int cod, float s, float dtau,
                                             float ttrue, float bsq, bool count,
                                             const char* overflow) {
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  Member m;
  m.i = row;
  m.o = row - 1;
  m.t = typ == kFromRow ? b.ityp.data()[m.o] : typ;
  m.s = b.issn.data()[m.o];
  const float rs = std::sqrt(s);
  const Cut cut = pair_cut(c, ca, m.t, m.i, m.s, s, rs);
  if (cut.known && bsq > cut.xm2) return Lane::next;
  m.n = cod == kFromRow ? b.npidec.data()[m.o] : cod;
  m.x = r.x.data() + 4 * m.o;
  m.p = r.p.data() + 4 * m.o;
  m.qd = r.qdot.data() + 4 * m.o;
  PairVec w;
  w.p1 = pa;
  w.p2 = load4(m.p);
  w.pt = pa + w.p2;
  w.u = qa - load4(m.qd);
  w.q0 = xa - load4(m.x);
  w.q = w.q0 - c.dt * w.u;
  float srt = 0, sig = 0, thit = 0;
  const bool hit = cut.known
                       ? pair_rest(c, a, m, w, s, rs, dtau, ttrue, 0, bsq, cut, srt, sig, thit)
                       : pair_tail(c, a, m, w, s, dtau, ttrue, 0, srt, sig, thit);
  if (hit) {
    if (!collision_list::append(ic, m.i, thit, sig, count, overflow)) return Lane::stop;
  } else if (resampling.lresamp) {
    return Lane::stop;
  }
  // An accepted pair that asked for resampling: the plain scan stops at the next rejected
  // partner.
  return resampling.lresamp ? Lane::plain : Lane::next;
}

// The scan of the partners first..last of a live member a with the warnings off and no
// resampling asked: the partners that pass the cheap rejections are taken four at a time
// through the head of the test, and the rest of the test runs lane by lane in row order.  A
// pair test that asks for resampling hands the remaining partners to the plain scan.  The cheap
// rejections themselves run on four rows at once where they can.
bool scan4(const Settings& c, const Member& a, int ic, int first, int last, int skip, bool count,
           const char* overflow) {
  // The rows of the lanes, and the type and code of those that member() resolved (the others
  // are read from their rows when the head passes them: the pair tests change no row).
  int row[4], typ[4], cod[4];
  PairVec v[4];
  const F4 pa = load4(a.p), xa = load4(a.x), qa = load4(a.qd);
  const CutMember ca = cut_member(c, a);
  const Bl4& r = bl4;
  Gate4 g;
  g.lastcl = Gate4::I4{a.lastcl, a.lastcl, a.lastcl, a.lastcl};
  g.by_lastcl = a.lastcl != 0;
  g.zlast = F4{a.zlast, a.zlast, a.zlast, a.zlast};
  g.ylast = F4{a.ylast, a.ylast, a.ylast, a.ylast};
  int i3 = first;
  int pend = 0, base = 0; // rows base + k of the block that passed and wait for a lane
  for (;;) {
    int nl = 0;
    while (nl < 4) {
      int i = 0;
      if (pend != 0) {
        i = base + __builtin_ctz(pend);
        pend &= pend - 1;
        row[nl] = i;
        typ[nl] = cod[nl] = kFromRow;
      } else if (i3 > last) {
        break;
      } else {
        if (i3 + 3 <= last) {
          const int m = gate4(c, g, ic, skip, i3);
          if (m >= 0) {
            pend = m;
            base = i3;
            i3 += 4;
            continue;
          }
        }
        // One row the way member() and pair_gate() take it.
        i = i3++;
        if (i == ic || i == skip) continue;
        Member m;
        if (!member(c, i, m) || !pair_gate(c, a, m)) continue;
        row[nl] = i;
        typ[nl] = m.t;
        cod[nl] = m.n;
      }
      const int o = i - 1;
      PairVec& w = v[nl];
      w.pt = pa + load4(r.p.data() + 4 * o);
      w.u = qa - load4(r.qdot.data() + 4 * o);
      w.q = (xa - load4(r.x.data() + 4 * o)) - c.dt * w.u;
      ++nl;
    }
    if (nl == 0) break;
    for (int k = nl; k < 4; ++k) v[k] = v[0];
    const Head4 h = head4(c, v);
    for (int left = h.pass & ((1 << nl) - 1); left != 0; left &= left - 1) {
      const int k = __builtin_ctz(left);
      const Lane l = lane_rest(c, a, ca, pa, xa, qa, ic, row[k], typ[k], cod[k], h.s[k], h.dtau[k],
                               h.ttrue[k], h.bsq[k], count, overflow);
      if (l == Lane::stop) return false;
      if (l == Lane::plain)
        return scan_plain(c, a, true, ic, row[k] + 1, last, skip, count, overflow);
    }
  }
  return true;
}

// The same scan eight rows and eight lanes at a time with the 256-bit registers of AVX2 (which
// fuse no multiply with an add): each lane computes what the four-lane scan computes, in the
// same order, and the lanes go to the rest of the test in row order.  The rows the eight-row
// rejections hand back are taken four at a time, and then one by one, as in the four-lane scan.
using F8 = float __attribute__((vector_size(32)));
using I8 = int __attribute__((vector_size(32)));

struct Gate8 {
  I8 lastcl;
  F8 zlast, ylast;
  bool by_lastcl;
};

[[gnu::always_inline]] __attribute__((target("avx2"))) inline I8 load_i8(const int* p) {
  I8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline int mask8(I8 v) {
  return _mm256_movemask_ps((__m256)v);
}

// The floats at base[k[l]] in lane l.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline F8 gather8(const float* base, I8 k) {
  return (F8)_mm256_i32gather_ps(base, (__m256i)k, 4);
}

// The ints at base[k[l]] in lane l.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline I8 gather8i(const int* base, I8 k) {
  return (I8)_mm256_i32gather_epi32(base, (__m256i)k, 4);
}

// The float v in every lane.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline F8 bcast8(float v) {
  return (F8)_mm256_set1_ps(v);
}

// The rejections of gate4() for the eight rows r..r+7.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline int
gate8(const Settings& c, const Gate8& g, int ic, int skip, int r) {
  const Bl1& b = bl1;
  const Bl4& f = bl4;
  const int o = r - 1;
  const I8 t = load_i8(b.ityp.data() + o);
  const I8 rows = I8{r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6, r + 7};
  I8 ok = (t != -9999) & (load_i8(b.ichbig.data() + o) != 3) & (rows != ic) & (rows != skip);
  if (c.need_rate) {
    const float* const qd = f.qdot.data() + 4 * o;
    const F8 q0 = gather8(qd, I8{0, 4, 8, 12, 16, 20, 24, 28});
    ok &= q0 != 0.0f;
  }
  const I8 special = ok & (t >= 85) & (t <= 99);
  if (mask8(special) != 0) return -1;
  if (c.window) {
    const I8 sn = load_i8(b.issn.data() + o);
    const I8 off = ok & ((sn < 1) | (sn > ntotma));
    if (mask8(off) != 0) return -1;
    const I8 one = {1, 1, 1, 1, 1, 1, 1, 1};
    const I8 j = (sn & ok) | (one & ~ok);
    const float* const zt = f.zlast.data() - 1;
    const float* const yt = f.ylast.data() - 1;
    const F8 zl = gather8(zt, j), yl = gather8(yt, j);
    const F8 dz = g.zlast - zl, dy = g.ylast - yl;
    const I8 lo = dy < dz, hi = dz < dy;
    const F8 mn = (F8)(((I8)dy & lo) | ((I8)dz & ~lo));
    const F8 mx = (F8)(((I8)dy & hi) | ((I8)dz & ~hi));
    ok &= ~((dz * dy > 3.0f) | (mn > 1.0f) | (mx < -1.0f));
  }
  if (g.by_lastcl) ok &= load_i8(b.lastcl.data() + o) != g.lastcl;
  return mask8(ok);
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline F8 pick(I8 m, F8 a, F8 b) {
  return (F8)(((I8)a & m) | ((I8)b & ~m));
}

struct Head8 {
  F8 s, dtau, ttrue, bsq;
  int pass = 0;
};

// head4() for the eight partner rows row[0..7] of the member with four-vectors pa, xa, qa:
// the pair four-vectors are formed here, component by component, as the four-lane scan forms
// them.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline Head8
head8(const Settings& c, F4 pa, F4 xa, F4 qa, const int (&row)[8]) {
  const Bl4& r = bl4;
  const float* const p = r.p.data();
  const float* const x = r.x.data();
  const float* const qd = r.qdot.data();
  // Component k of the eight rows at once: the pair four-vectors come out transposed.
  I8 ri;
  std::memcpy(&ri, row, sizeof ri);
  const I8 at = (ri - 1) * 4;
  F8 pt[4], u[4], q[4];
  for (int k = 0; k < 4; ++k) {
    pt[k] = bcast8(pa[k]) + gather8(p + k, at);
    u[k] = bcast8(qa[k]) - gather8(qd + k, at);
    q[k] = (bcast8(xa[k]) - gather8(x + k, at)) - c.dt * u[k];
  }
  const F8 pt0 = pt[0], pt1 = pt[1], pt2 = pt[2], pt3 = pt[3];
  const F8 u0 = u[0], u1 = u[1], u2 = u[2], u3 = u[3];
  const F8 q0 = q[0], q1 = q[1], q2 = q[2], q3 = q[3];
  const F8 s = pt0 * pt0 - pt1 * pt1 - pt2 * pt2 - pt3 * pt3;
  const F8 up = u0 * pt0 - u1 * pt1 - u2 * pt2 - u3 * pt3;
  const F8 uu = u0 * u0 - u1 * u1 - u2 * u2 - u3 * u3;
  const F8 qp = q0 * pt0 - q1 * pt1 - q2 * pt2 - q3 * pt3;
  // The divisions of rejected lanes are by one, as in head4().
  const F8 one = {1, 1, 1, 1, 1, 1, 1, 1};
  I8 rej = ~(s > 0.0f);
  if (c.heavy) rej |= s < 16.0f;
  const F8 f = qp / pick(rej, one, s);
  const F8 qt0 = q0 - f * pt0, qt1 = q1 - f * pt1, qt2 = q2 - f * pt2, qt3 = q3 - f * pt3;
  const F8 uqt = u0 * qt0 - u1 * qt1 - u2 * qt2 - u3 * qt3;
  rej |= uqt < 0.0f;
  const F8 denum = up * up / pick(rej, one, s) - uu;
  rej |= denum < 1.0e-5f;
  Head8 h;
  h.s = s;
  h.dtau = uqt / pick(rej, one, denum);
  h.ttrue = c.time + h.dtau;
  if (c.iorig == 0) rej |= h.dtau > c.dt;
  rej |= h.ttrue <= c.tlstev;
  h.pass = ~mask8(rej) & 0xFF;
  if (h.pass == 0) return h;
  const F8 zero = {0, 0, 0, 0, 0, 0, 0, 0};
  const F8 dtau = pick(rej, zero, h.dtau);
  const F8 qc0 = q0 + dtau * u0, qc1 = q1 + dtau * u1, qc2 = q2 + dtau * u2, qc3 = q3 + dtau * u3;
  const F8 qcp = qc0 * pt0 - qc1 * pt1 - qc2 * pt2 - qc3 * pt3;
  const F8 qcqc = qc0 * qc0 - qc1 * qc1 - qc2 * qc2 - qc3 * qc3;
  h.bsq = -(qcqc - qcp * qcp / pick(rej, one, s)) * c.da8;
  return h;
}

// The impact-parameter cut of pair_cut() on the lanes of pass whose types typ[k] (those of
// their rows, or as member() resolved them) give a known class: the mask of pass less the
// lanes that the cut rejects, which lane_rest() would end at without a side effect.  Every
// operation of a lane is that of pair_cut() in its order; the lanes that do not take an
// operation there take one that raises no trap.  All of pass comes back when a lane whose
// collision count the cut reads has a serial number off the table, for the checked read of
// pair_cut() to stop the run.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline int
cut8(const Settings& c, const CutMember& ca, const Head8& h, const int (&row)[8],
     const int (&typ)[8], int pass) {
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  const I8 bit = {1, 2, 4, 8, 16, 32, 64, 128};
  const I8 on = (bit & pass) != 0;
  I8 t2;
  std::memcpy(&t2, typ, sizeof t2);
  const I8 ta = I8{} + ca.t;
  const I8 less = ta < t2;
  const I8 lo = (ta & less) | (t2 & ~less), hi = (t2 & less) | (ta & ~less);
  I8 icl = lo + hi * (hi - 1) / 2;
  const I8 str = (hi >= 85) & (hi <= 99);
  icl = ((I8{} + 121) & str) | (icl & ~str);
  const I8 need = on & (icl >= 1) & (icl <= 121);
  if (mask8(need) == 0) return pass;
  const I8 k = (icl & need) | ((I8{} + 1) & ~need); // a class of the table in every lane
  I8 ri;
  std::memcpy(&ri, row, sizeof ri);
  const F8 sk = gather8(cbk.seacut.data() - 1, k);
  const F8 em2 = gather8(r.em.data() - 1, ri);
  const F8 one = bcast8(1.0f);
  const F8 s = pick(need, h.s, one);
  F8 xm2 = pick(s > 25.0f, bcast8(1.6f), sk * sk);
  const F8 rs = (F8)_mm256_sqrt_ps((__m256)s);
  const F8 qex = rs - ca.em - em2;
  const I8 wide =
      need & (icl > 3) & (icl != 79) & (icl != 80) & (icl != 91) & (icl != 92) & (qex < 0.4f);
  if (mask8(wide) != 0) {
    const float h0 = 0.5f * cvalbk.cvalu3;
    const F8 den = pick(qex < h0, bcast8(h0), qex); // std::max(qex, h0)
    xm2 = pick(wide, xm2 * 3.0f * 0.4f / pick(wide, den, one), xm2);
  }
  if (c.frozen_rule) {
    I8 frz = need;
    if (!ca.uncoll) {
      const I8 s2 = gather8i(b.issn.data() - 1, ri);
      if (mask8(need & ((s2 < 1) | (s2 > ntotma))) != 0) return pass;
      const I8 j = (s2 & need) | ((I8{} + 1) & ~need);
      const I8 n2 = gather8i(b.nclcnt.data() - 1, j);
      frz &= n2 == 0;
    }
    xm2 = pick(frz, xm2 * 1.5f, xm2);
  }
  const F8 bsq = pick(need, h.bsq, bcast8(0.0f));
  return pass & ~mask8(need & (bsq > xm2));
}

// The head, the cut and the rest of the test of the lanes of mask in rows row[0..7] (types
// typ, codes cod as lane_rest() takes them): Lane::plain with the first row of the plain scan
// in from.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline Lane
lanes8(const Settings& c, const Member& a, const CutMember& ca, F4 pa, F4 xa, F4 qa, int ic,
       const int (&row)[8], const int (&typ)[8], const int (&cod)[8], int mask, bool count,
       const char* overflow, int& from) {
  const Head8 h = head8(c, pa, xa, qa, row);
  const int pass = h.pass & mask;
  for (int left = pass == 0 ? 0 : cut8(c, ca, h, row, typ, pass); left != 0; left &= left - 1) {
    const int k = __builtin_ctz(left);
    const Lane l = lane_rest(c, a, ca, pa, xa, qa, ic, row[k], typ[k], cod[k], h.s[k], h.dtau[k],
                             h.ttrue[k], h.bsq[k], count, overflow);
    if (l == Lane::plain) from = row[k] + 1;
    if (l != Lane::next) return l;
  }
  return Lane::next;
}

// Rows waiting for lanes: row, type and code as lane_rest() takes them, nl of them.
struct Waiting {
  int row[8], typ[8], cod[8];
  int nl = 0;
  // Adds a row; true when the eight lanes are full.
  bool add(int i, int t, int n) {
    row[nl] = i;
    typ[nl] = t;
    cod[nl] = n;
    return ++nl == 8;
  }
};

// The waiting rows through lanes8() (the free lanes padded with the first), none left waiting.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline Lane
flush8(const Settings& c, const Member& a, const CutMember& ca, F4 pa, F4 xa, F4 qa, int ic,
       Waiting& w, bool count, const char* overflow, int& from) {
  for (int k = w.nl; k < 8; ++k) {
    w.row[k] = w.row[0];
    w.typ[k] = w.typ[0];
    w.cod[k] = w.cod[0];
  }
  const int mask = (1 << w.nl) - 1;
  w.nl = 0;
  return lanes8(c, a, ca, pa, xa, qa, ic, w.row, w.typ, w.cod, mask, count, overflow, from);
}

// A block of eight rows whose rejections gate8() took goes through the test as it stands, the
// lanes it rejected masked (a rejected row holds the finite values of a particle all the same,
// a removed row those of its last one, and the divisions of its lane are by one where the test
// stops before them, so it raises no trap); the rows taken four at a time or one by one gather
// in lanes until eight wait or a block comes, so that the lanes reach the rest of the test in
// row order.
__attribute__((target("avx2"))) bool scan8(const Settings& c, const Member& a, int ic, int first,
                                           int last, int skip, bool count, const char* overflow) {
  const F4 pa = load4(a.p), xa = load4(a.x), qa = load4(a.qd);
  const CutMember ca = cut_member(c, a);
  Gate8 g8;
  g8.lastcl = I8{a.lastcl, a.lastcl, a.lastcl, a.lastcl, a.lastcl, a.lastcl, a.lastcl, a.lastcl};
  g8.by_lastcl = a.lastcl != 0;
  g8.zlast = F8{a.zlast, a.zlast, a.zlast, a.zlast, a.zlast, a.zlast, a.zlast, a.zlast};
  g8.ylast = F8{a.ylast, a.ylast, a.ylast, a.ylast, a.ylast, a.ylast, a.ylast, a.ylast};
  Gate4 g4;
  g4.lastcl = Gate4::I4{a.lastcl, a.lastcl, a.lastcl, a.lastcl};
  g4.by_lastcl = g8.by_lastcl;
  g4.zlast = F4{a.zlast, a.zlast, a.zlast, a.zlast};
  g4.ylast = F4{a.ylast, a.ylast, a.ylast, a.ylast};
  const int from_row[8] = {kFromRow, kFromRow, kFromRow, kFromRow,
                           kFromRow, kFromRow, kFromRow, kFromRow};
  Waiting w;
  int from = 0;
  Lane l = Lane::next;
  int i3 = first;
  while (i3 <= last && l == Lane::next) {
    if (i3 + 7 <= last) {
      const int m = gate8(c, g8, ic, skip, i3);
      if (m >= 0) {
        if (w.nl > 0) {
          l = flush8(c, a, ca, pa, xa, qa, ic, w, count, overflow, from);
          if (l != Lane::next) break;
        }
        if (m != 0) {
          int brow[8], btyp[8];
          for (int k = 0; k < 8; ++k) brow[k] = i3 + k;
          std::memcpy(btyp, bl1.ityp.data() + i3 - 1, sizeof btyp);
          l = lanes8(c, a, ca, pa, xa, qa, ic, brow, btyp, from_row, m, count, overflow, from);
        }
        i3 += 8;
        continue;
      }
    }
    if (i3 + 3 <= last) {
      int m = gate4(c, g4, ic, skip, i3);
      if (m >= 0) {
        for (; m != 0 && l == Lane::next; m &= m - 1) {
          const int i = i3 + __builtin_ctz(m);
          if (w.add(i, bl1.ityp.data()[i - 1], kFromRow))
            l = flush8(c, a, ca, pa, xa, qa, ic, w, count, overflow, from);
        }
        i3 += 4;
        continue;
      }
    }
    // One row the way member() and pair_gate() take it.
    const int i = i3++;
    if (i == ic || i == skip) continue;
    Member m;
    if (!member(c, i, m) || !pair_gate(c, a, m)) continue;
    if (w.add(i, m.t, m.n)) l = flush8(c, a, ca, pa, xa, qa, ic, w, count, overflow, from);
  }
  if (l == Lane::next && w.nl > 0) l = flush8(c, a, ca, pa, xa, qa, ic, w, count, overflow, from);
  if (l == Lane::stop) return false;
  if (l == Lane::plain) return scan_plain(c, a, true, ic, from, last, skip, count, overflow);
  return true;
}

// Lanes of the scan: 8 where the processor has AVX2, else 4.
int scan_lanes_available() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? 8 : 4;
}
int scan_lanes = scan_lanes_available();

} // namespace

bool hit(int iorig, int i1, int i2, float& srt, float& sig, float& /*sigel*/, float& thit) {
  if (i1 == i2) return false;
  rt::check_bounds("hit row", i1, 1, ntotma, std::source_location::current());
  rt::check_bounds("hit row", i2, 1, ntotma, std::source_location::current());
  const Settings c = settings(iorig);
  Member a, m;
  if (!member(c, i1, a) || !member(c, i2, m)) return false;
  return pair_hit(c, a, m, srt, sig, thit);
}

bool hit_scan(int iorig, int ic, int first, int last, int skip, bool count, const char* overflow) {
  if (first > last) return true;
  // The collision search runs this after every event for both changed members: the member ic
  // is read once, the rows are checked once and each partner read in place.
  rt::check_bounds("hit row", ic, 1, ntotma, std::source_location::current());
  rt::check_bounds("hit row", first, 1, ntotma, std::source_location::current());
  rt::check_bounds("hit row", last, 1, ntotma, std::source_location::current());
  const Settings c = settings(iorig);
  Member a;
  const bool live = member(c, ic, a);
  if (live && !c.ioflag && !resampling.lresamp)
    return scan_lanes == 8 ? scan8(c, a, ic, first, last, skip, count, overflow)
                           : scan4(c, a, ic, first, last, skip, count, overflow);
  return scan_plain(c, a, live, ic, first, last, skip, count, overflow);
}

int hit_scan_lanes(int lanes) {
  scan_lanes = lanes == 8 ? scan_lanes_available() : 4;
  return scan_lanes;
}

} // namespace voran
