// Frame change between a photon and the hadron that stands in for it. The hadronic event
// generators take an on-shell projectile on a target at rest; a photon of energy E and momentum
// p is replaced by a hadron of mass m with the same invariant mass and the same centre-of-mass
// direction, seen from the frame where the target is at rest. Each change is one level of a
// small stack (the photon event, the interaction driver and the nucleus-nucleus dispatcher may
// each push one), undone in reverse order after the event.
#include "photonuclear/photon_frame.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/resnuc.hpp"

namespace voran {
namespace {

constexpr int kLevels = 3; // the three callers push at most one level each

struct Level {
  double gamcms = 1, etcms[3] = {0, 0, 0}; // centre of mass seen from the laboratory
  double gamlab = 1, etlab[3] = {0, 0, 0}; // substitute frame seen from the centre of mass
};

struct Stack {
  Level lv[kLevels + 1];
  int ntrns = 0;
  bool lasqzr = false; // the last request had a zero mass and changed nothing
  double umo0 = 0;     // invariant mass when the first level was pushed
  double ephtt0 = 0;   // photon energy plus target mass then
} st;

// Boost of (e, p) by the frame moving with gamma g and gamma*beta eta (p' = p + eta (a/(g+1)
// + e), e' = g e + a, a = eta.p).
void boost(double g, const double* eta, double& e, double* p) {
  const double a = eta[0] * p[0] + eta[1] * p[1] + eta[2] * p[2];
  const double f = a / (g + 1.0) + e;
  e = g * e + a;
  for (int k = 0; k < 3; ++k) p[k] += eta[k] * f;
}

// Back from the substitute frame to the laboratory through every level, last first.
void to_laboratory(double& e, double* p) {
  for (int n = st.ntrns; n >= 1; --n) {
    const Level& l = st.lv[n];
    boost(l.gamlab, l.etlab, e, p);
    boost(l.gamcms, l.etcms, e, p);
  }
}

// Direction, kinetic energy and momentum (from the kinetic energy) of a transformed particle.
void store(double m, double e, const double* p, double& cx, double& cy, double& cz, double& tk,
           double& pl) {
  const double pp = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  if (pp > 0.0) {
    cx = p[0] / pp;
    cy = p[1] / pp;
    cz = p[2] / pp;
  }
  tk = e - m;
  if (tk < 0.0) tk = 0.0;
  pl = std::sqrt(tk * (tk + 2.0 * m));
}

} // namespace

int vph2xx_levels() { return st.ntrns; }

void vph2xx(double& enphnc, double& pnphnc, double avmdsq, double& ttx, double& tty, double& ttz) {
  if (std::fabs(avmdsq) < 1e-30) {
    st.lasqzr = true;
    return;
  }
  Parevt& pe = parevt;
  const double am = resnuc.amntar;
  const double e = enphnc, p = pnphnc;
  const double w = e + am;
  const double s = (w + p) * (w - p);
  if (!(s > 0.0) || !(am > 0.0)) flabrt("VPH2XX", "NO INVARIANT MASS");
  const double sqs = std::sqrt(s);
  if (!pe.lvp2xx) {
    pe.lvp2xx = true;
    st.lasqzr = false;
    st.umo0 = sqs;
    st.ephtt0 = w;
    st.ntrns = 1;
  } else {
    if (st.ntrns >= kLevels) flabrt("VPH2XX", "MORE THAN THREE FRAME LEVELS");
    ++st.ntrns;
  }
  Level& l = st.lv[st.ntrns];
  const double t[3] = {ttx, tty, ttz};
  l.gamcms = w / sqs;
  for (int k = 0; k < 3; ++k) l.etcms[k] = p * t[k] / sqs;
  // Photon momentum in the centre of mass.
  const double etap = l.etcms[0] * p * t[0] + l.etcms[1] * p * t[1] + l.etcms[2] * p * t[2];
  const double f = e - etap / (l.gamcms + 1.0);
  double q[3];
  for (int k = 0; k < 3; ++k) q[k] = p * t[k] - l.etcms[k] * f;
  const double q0 = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  // Substitute and target at the same invariant mass.
  const double et = (am * am + s - avmdsq) / (2.0 * sqs);
  const double eh = sqs - et;
  const double ph2 =
      (eh - std::sqrt(avmdsq > 0 ? avmdsq : 0.0)) * (eh + std::sqrt(avmdsq > 0 ? avmdsq : 0.0));
  if (!(ph2 > 0.0) || !(q0 > 0.0)) flabrt("VPH2XX", "SUBSTITUTE BELOW ITS THRESHOLD");
  const double ph = std::sqrt(ph2);
  double kv[3];
  for (int k = 0; k < 3; ++k) kv[k] = q[k] * ph / q0;
  // Frame of the target at rest.
  l.gamlab = et / am;
  for (int k = 0; k < 3; ++k) l.etlab[k] = -kv[k] / am;
  const double a = l.etlab[0] * kv[0] + l.etlab[1] * kv[1] + l.etlab[2] * kv[2];
  const double e1 = l.gamlab * eh - a;
  const double g = eh - a / (l.gamlab + 1.0);
  double p1[3];
  for (int k = 0; k < 3; ++k) p1[k] = kv[k] - l.etlab[k] * g;
  const double pm = std::sqrt(p1[0] * p1[0] + p1[1] * p1[1] + p1[2] * p1[2]);
  enphnc = e1;
  pnphnc = pm;
  ttx = p1[0] / pm;
  tty = p1[1] / pm;
  ttz = p1[2] / pm;
}

void xx2vph() {
  Parevt& pe = parevt;
  if (!pe.lvp2xx || st.ntrns <= 0) {
    if (!st.lasqzr) flabrt("VPH2XX", "LVP2XX=FALSE || NTRNS<=0");
    st.ntrns = 0;
    pe.lvp2xx = false;
    return;
  }
  Genstk& g = genstk;
  const Paprop& pp = paprop;
  Fheavy& fh = fheavy;
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    const int k = g.kpart(i);
    double m;
    if (k >= -6 && k <= 64)
      m = pp.am(k);
    else if (k < -6 && -k >= Fheavy::typ.lo && -k <= Fheavy::typ.hi)
      m = fh.amnhea(-k);
    else
      flabrt("XX2VPH", "PRODUCT CODE OUT OF RANGE");
    double p[3] = {g.plr(i) * g.cxr(i), g.plr(i) * g.cyr(i), g.plr(i) * g.czr(i)};
    double e = g.tki(i) + m;
    to_laboratory(e, p);
    store(m, e, p, g.cxr(i), g.cyr(i), g.czr(i), g.tki(i), g.plr(i));
  }
  for (int i = 1; i <= fh.npheav; ++i) {
    const double m = fh.amnhea(fh.kheavy(i));
    double p[3] = {fh.pheavy(i) * fh.cxheav(i), fh.pheavy(i) * fh.cyheav(i),
                   fh.pheavy(i) * fh.czheav(i)};
    double e = fh.tkheav(i) + m;
    to_laboratory(e, p);
    store(m, e, p, fh.cxheav(i), fh.cyheav(i), fh.czheav(i), fh.tkheav(i), fh.pheavy(i));
  }
  Resnuc& r = resnuc;
  if (r.ibres > 0) {
    const double m = r.amnres + g.tvcms;
    double p[3] = {r.pxres, r.pyres, r.pzres};
    double e = r.ekres + m;
    to_laboratory(e, p);
    const double pp3 = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    double t = e - m;
    if (t < 0.0) t = 0.0;
    r.ekres = t;
    g.tvrecl = t;
    r.ptres = std::sqrt(t * (t + 2.0 * m));
    r.ptres2 = r.ptres * r.ptres;
    if (pp3 > 0.0) {
      r.pxres = r.ptres * p[0] / pp3;
      r.pyres = r.ptres * p[1] / pp3;
      r.pzres = r.ptres * p[2] / pp3;
    }
    r.eres = e;
  }
  st.ntrns = 0;
  pe.lvp2xx = false;
}

void sm12xx() {
  if (st.ntrns > 0) --st.ntrns;
  parevt.lvp2xx = st.ntrns >= 1;
}

void rst2xx() {
  st.lasqzr = false;
  st.ntrns = 0;
  parevt.lvp2xx = false;
  st.umo0 = 0;
  st.ephtt0 = 0;
}

} // namespace voran
