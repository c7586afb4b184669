#include "evolution_doubles.hpp"

#include <cmath>

#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_run.hpp"
#include "records/nlist.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

test::CollisionScript& test::collision_script() {
  static CollisionScript s;
  return s;
}

void coload() {
  test::CollisionScript& s = test::collision_script();
  ++s.loads;
  Cbk& c = cbk;
  const Bl1& b = bl1;
  c.nument = 0;
  if (s.step == 0 || b.kdt != s.step || b.itripl != 1) return;
  const int id2 = s.ident2 != 0 ? s.ident2 : nlist2.n1 + 1;
  // The named partners, or else the first projectile and target nucleons of the cluster.
  int r1 = 0, r2 = 0, f1 = 0, f2 = 0;
  const int n1 = nlist2.n1;
  for (int l = b.iofset + 1; l <= b.iofset + b.nrbar(b.kclst) + b.nrmes(b.kclst); ++l) {
    const int id = b.issn(l);
    if (id == s.ident1) r1 = l;
    if (id == id2) r2 = l;
    if (f1 == 0 && id >= 1 && id <= n1) f1 = l;
    if (f2 == 0 && id > n1 && id <= n1 + nlist2.n2) f2 = l;
  }
  if (r1 == 0 || r2 == 0) {
    r1 = f1;
    r2 = f2;
  }
  if (r1 == 0 || r2 == 0) return;
  c.nument = 1;
  c.i1c(1) = r1;
  c.i2c(1) = r2;
  c.ctime(1) = timbl.time + 0.5f * nlist3.dt;
  c.csig(1) = 4.0f;
  s.pending = true;
}

void fndnxt(int& ind, int& iwhat) {
  const Cbk& c = cbk;
  ind = 0;
  iwhat = 0;
  // The scripted entry is handed out once; entries that the collision's repair of the list
  // adds are not part of the script.
  test::CollisionScript& s = test::collision_script();
  if (s.pending && c.nument >= 1 && c.i1c(1) > 0 && c.ctime(1) <= timbl.timmax) {
    s.pending = false;
    ind = 1;
    iwhat = 1;
    ++s.executed;
  }
}

namespace {

void drop(int ind) { cbk.i1c(ind) = -1; }

} // namespace

// The scripted collision itself: the entry's bookkeeping (list counts, time order, step
// interval, forbidden pairs, first collisions inside one nucleus), then the pair scatters
// elastically and isotropically in its own frame at the collision point, so that every scripted
// entry is one executed elastic collision whatever the channel choice of the library's
// collision step would draw.
void coll(int ind, int& iforb) {
  Cbk& c = cbk;
  Bl1& b = bl1;
  Bl4& r = bl4;
  Timbl& tb = timbl;
  const Iounits& io = iounits;
  const int i1 = c.i1c(ind), i2 = c.i2c(ind);
  const int ident1 = b.issn(i1), ident2 = b.issn(i2);
  --b.idud(1, ident1);
  --b.idud(1, ident2);
  Ioutbk& o = ioutbk;
  o.iqsq = 0;
  if (b.itdth(5, ident1) < 0) {
    b.itdth(5, ident1) = b.itdth(5, ident2) = 0;
    o.iqsq = 1;
    const float dtceff = r.datsto(ident1) - r.tlast(i1);
    r.datsto(ident1) = r.datsto(ident2);
    if (dtceff < 0) errex("coll:wrong dtceff");
  }
  tb.tnexev = c.ctime(ind);
  if (tb.tlstev > tb.tnexev) {
    if (io.ioflag) rt::write_l(io.iou, "-8- ??? tlstev>tnexev", tb.tnexev, tb.tlstev);
    return drop(ind);
  }
  tb.tlstev = tb.tnexev;
  if (tb.tnexev > tb.timmax) {
    if (io.ioflag) rt::write_l(io.iou, "-8- coll??? tnexev>timmax", tb.tnexev, tb.timmax);
    return drop(ind);
  }
  tb.dtprop = tb.tnexev - (tb.time + nlist3.dt);
  const int ncoli1 = b.nclcnt(ident1), ncoli2 = b.nclcnt(ident2);
  if (iforb == 1) return drop(ind);
  const int n1o = bl3.n1old, n2o = bl3.n2old;
  auto in_proj = [n1o](int id) { return id >= 1 && id <= n1o; };
  auto in_targ = [n1o, n2o](int id) { return id > n1o && id <= n1o + n2o; };
  if (nlist2.switch_(8) && ncoli1 == 0 && ncoli2 == 0 &&
      ((in_proj(ident1) && in_proj(ident2)) || (in_targ(ident1) && in_targ(ident2)))) {
    countb.xfirst += 1;
    return drop(ind);
  }
  Routbk& ro = routbk;
  for (int mu = 0; mu <= 3; ++mu) {
    ro.xold1(mu) = r.x(mu, i1) + tb.dtprop * r.qdot(mu, i1);
    ro.xold2(mu) = r.x(mu, i2) + tb.dtprop * r.qdot(mu, i2);
  }
  sveifo(i1, 1);
  sveifo(i2, 2);
  // Elastic scattering: the pair's momentum in its own frame turned to a random direction.
  double pt[4];
  for (int mu = 0; mu <= 3; ++mu) pt[mu] = double(r.p(mu, i1)) + r.p(mu, i2);
  const double s = pt[0] * pt[0] - pt[1] * pt[1] - pt[2] * pt[2] - pt[3] * pt[3];
  const double srt = std::sqrt(s > 0 ? s : 0);
  const double m1 = r.em(i1), m2 = r.em(i2);
  if (!(srt > m1 + m2)) return drop(ind);
  const double bx = pt[1] / pt[0], by = pt[2] / pt[0], bz = pt[3] / pt[0];
  const double g = pt[0] / srt;
  const double lam = (s - (m1 + m2) * (m1 + m2)) * (s - (m1 - m2) * (m1 - m2));
  const double pcm = std::sqrt(lam > 0 ? lam : 0) / (2 * srt);
  const double cth = 1.0 - 2.0 * ranf(0);
  const double phi = 2.0 * 3.14159265358979 * ranf(0);
  const double sth = std::sqrt(std::fmax(0.0, 1.0 - cth * cth));
  const double q[3] = {pcm * sth * std::cos(phi), pcm * sth * std::sin(phi), pcm * cth};
  auto boost = [&](double e, const double* k, double* out) {
    const double bp = bx * k[0] + by * k[1] + bz * k[2];
    const double b2 = bx * bx + by * by + bz * bz;
    const double f = b2 > 0 ? (g - 1) * bp / b2 + g * e : g * e;
    out[0] = g * (e + bp);
    out[1] = k[0] + f * bx;
    out[2] = k[1] + f * by;
    out[3] = k[2] + f * bz;
  };
  const double e1 = std::sqrt(m1 * m1 + pcm * pcm), e2 = std::sqrt(m2 * m2 + pcm * pcm);
  const double mq[3] = {-q[0], -q[1], -q[2]};
  double p1[4], p2[4];
  boost(e1, q, p1);
  boost(e2, mq, p2);
  for (int mu = 0; mu <= 3; ++mu) {
    r.p(mu, i1) = static_cast<float>(p1[mu]);
    r.p(mu, i2) = static_cast<float>(p2[mu]);
    r.x(mu, i1) = ro.xold1(mu);
    r.x(mu, i2) = ro.xold2(mu);
  }
  r.tlast(i1) = ro.xold1(0);
  r.tlast(i2) = ro.xold2(0);
  ++countb.ncoll;
  ++b.nclcnt(ident1);
  ++b.nclcnt(ident2);
  ++bl3.ievntn;
  b.lastcl(i1) = b.lastcl(i2) = bl3.ievntn;
  c.i1c(ind) = 0;
  o.i1 = i1;
  o.i2 = i2;
  o.i3 = o.i4 = 0;
  o.nop = 2;
  o.ichanl = 1;
  ro.srt = static_cast<float>(srt);
  ro.bxtot = static_cast<float>(bx);
  ro.bytot = static_cast<float>(by);
  ro.bztot = static_cast<float>(bz);
  output(1);
  // The partners move on to the end of the step and their list entries are renewed.
  propag(i1, i2, 0);
}

} // namespace voran
