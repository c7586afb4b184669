// Frames of the generator's nucleon-nucleon kinematics and the collider beams.
#include <algorithm>
#include <cmath>

#include "dpm/kinematics.hpp"
#include "records/dtevt.hpp"
#include "records/dtglgp.hpp"
#include "records/dtltra.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"

namespace voran {

namespace {

bool is_lepton(int id) { return id == 3 || id == 4 || id == 10 || id == 11; }

// sqrt of the two-body function of s and two squared masses, divided by 2 sqrt(s): the c.m.
// momentum; zero for a pair at or below threshold.
double cm_momentum(double s, double m1s, double m2s) {
  const double lam =
      s * s - 2.0 * m1s * s - 2.0 * m2s * s - 2.0 * m1s * m2s + m1s * m1s + m2s * m2s;
  if (lam <= 0.0 || s <= 0.0) return 0.0;
  return std::sqrt(lam / (4.0 * s));
}

// The squared c.m. energy from the inputs of dt_ltini, with the rule of the photon and lepton
// set-up; `last` is kept when neither energy nor momentum alone was given.
double photon_s(double m1s, double mts, double mt, double epn0, double ppn0, double ecm0,
                double last) {
  if (ecm0 > 0.0) return ecm0 * ecm0;
  if (epn0 != 0.0 && ppn0 == 0.0) return m1s + mts + 2.0 * mt * std::abs(epn0);
  if (ppn0 > 0.0) return m1s + mts + 2.0 * mt * std::sqrt(std::max(0.0, ppn0 * ppn0 + m1s));
  return last;
}

struct BeamFrame {
  bool defined = false;
  double gbx = 0, gby = 0, gbz = 0, gam = 1; // c.m. boost in the collider frame
  double cod = 1, sid = 0, cof = 1, sif = 0; // direction of beam 1 in the c.m. frame
};
BeamFrame beam_frame;

} // namespace

void dt_ltini(int idpr, int idta, double& epn0, double& ppn0, double& ecm0, int mode) {
  static double s_last = 0.0;
  Dtltra& f = dtltra;
  double q2 = dtgpro.virt;
  int p = idpr;
  if (dtmodl.mcgene != 3 && (is_lepton(p) || p == 5 || p == 6)) {
    p = 7;
    q2 = 0.0;
  }
  const double mp = dtpart.aam(p) - std::sqrt(std::abs(q2));
  const double mt = dtpart.aam(idta);
  const double mp2 = mp * std::abs(mp);
  const double mt2 = mt * mt;

  double e = epn0, pl = ppn0, sq = ecm0;
  auto mom = [&](double en) {
    return mp2 > 0.0 ? std::sqrt(std::max(0.0, (en + mp) * (en - mp)))
                     : std::sqrt(std::max(0.0, en * en - mp2));
  };
  if (sq > 0.0) {
    e = (sq * sq - mp2 - mt2) / (2.0 * mt);
    pl = mom(e);
  } else if (e != 0.0 && pl == 0.0) {
    if (p == 7) e = std::abs(e);
    if (e < 0.0) e = std::abs(e) + mp;
    pl = mom(e);
    sq = std::sqrt(mp2 + mt2 + 2.0 * mt * e);
  } else if (e == 0.0 && pl > 0.0) {
    e = mp2 > 0.0 ? pl * std::sqrt(1.0 + (mp / pl) * (mp / pl)) : std::sqrt(pl * pl + mp2);
    sq = std::sqrt(mp2 + mt2 + 2.0 * mt * e);
  } else {
    sq = std::sqrt(std::max(0.0, mp2 + mt2 + 2.0 * mt * e));
  }
  const double s = sq * sq;
  f.umo = sq;
  f.eproj = e;
  f.pproj = pl;

  double et = 1.0e-10, pt = 1.0e-10;
  if (mp2 > 0.0) {
    et = (s - mp2 - mt2) / (2.0 * mp);
    pt = -std::sqrt(std::max(0.0, (et + mt) * (et - mt)));
  }

  if (p == 7) {
    const double sg = photon_s(mp2, mt2, mt, epn0, ppn0, ecm0, s_last);
    s_last = sg;
    dtgpro.pgamm(1) = 0.0;
    dtgpro.pgamm(2) = 0.0;
    dtgpro.pgamm(3) = cm_momentum(sg, mp2, mt2);
    dtgpro.pgamm(4) = std::sqrt(std::max(0.0, dtgpro.pgamm(3) * dtgpro.pgamm(3) + mp2));
    if (mode == 1) {
      dtgpro.pnucl(1) = 0.0;
      dtgpro.pnucl(2) = 0.0;
      dtgpro.pnucl(3) = -dtgpro.pgamm(3);
      dtgpro.pnucl(4) = std::sqrt(sg) - dtgpro.pgamm(4);
    }
  }
  if (is_lepton(idpr)) {
    const double sl = photon_s(0.0, mt2, mt, epn0, ppn0, ecm0, s_last);
    s_last = sl;
    dtgpro.plept0(1) = 0.0;
    dtgpro.plept0(2) = 0.0;
    dtgpro.plept0(3) = cm_momentum(sl, 0.0, mt2);
    dtgpro.plept0(4) = dtgpro.plept0(3);
    dtgpro.pnucl(1) = 0.0;
    dtgpro.pnucl(2) = 0.0;
    dtgpro.pnucl(3) = -dtgpro.plept0(3);
    dtgpro.pnucl(4) = std::sqrt(sl) - dtgpro.plept0(4);
  }

  if (p == 7 || mp < 1.0e-10) {
    f.galab = f.bglab = f.blab = 1.0e-10;
  } else {
    f.galab = e / mp;
    f.bglab = pl / mp;
    f.blab = f.bglab / f.galab;
  }
  if (p == 7) {
    f.gacms(1) = f.bgcms(1) = 1.0e-10;
  } else {
    f.gacms(1) = (et + mp) / sq;
    f.bgcms(1) = pt / sq;
  }
  f.gacms(2) = (e + mt) / sq;
  f.bgcms(2) = pl / sq;
  f.ppcm = f.gacms(2) * pl - f.bgcms(2) * e;
  epn0 = e;
  ppn0 = pl;
  ecm0 = sq;
}

void dt_beampr(const double* what, double& plab, int& mode) {
  BeamFrame& b = beam_frame;
  if (mode == 1) {
    const Dtprta& c = dtprta;
    double e1 = what[0], e2 = what[1];
    if (e1 < 0.0) e1 = std::abs(e1) * c.ipz / c.ip;
    if (e2 < 0.0) e2 = std::abs(e2) * c.itz / c.it;
    const double m1 = dtpart.aam(c.ijproj), m2 = dtpart.aam(c.ijtarg);
    const double p1 = std::sqrt(std::max(0.0, (e1 + m1) * (e1 - m1)));
    const double p2 = std::sqrt(std::max(0.0, (e2 + m2) * (e2 - m2)));
    const double th = 0.5e-6 * what[2];
    const double ph = what[3] * 0.017453292519444445;
    const double st = std::sin(th), ct = std::cos(th), sp = std::sin(ph), cp = std::cos(ph);
    Dtbeam& bm = dtbeam;
    bm.p1(1) = p1 * st * cp;
    bm.p1(2) = p1 * st * sp;
    bm.p1(3) = p1 * ct;
    bm.p1(4) = e1;
    bm.p2(1) = p2 * st * cp;
    bm.p2(2) = p2 * st * sp;
    bm.p2(3) = -p2 * ct;
    bm.p2(4) = e2;
    const double tx = bm.p1(1) + bm.p2(1), ty = bm.p1(2) + bm.p2(2), tz = bm.p1(3) + bm.p2(3),
                 te = bm.p1(4) + bm.p2(4);
    const double s = (te - std::sqrt(tx * tx + ty * ty + tz * tz)) *
                     (te + std::sqrt(tx * tx + ty * ty + tz * tz));
    const double sq = std::sqrt(s);
    const double elab = (s - m1 * m1 - m2 * m2) / (2.0 * m2);
    plab = std::sqrt(std::max(0.0, (elab + m1) * (elab - m1)));
    b.gbx = tx / sq;
    b.gby = ty / sq;
    b.gbz = tz / sq;
    b.gam = te / sq;
    double pp = 0, px = 0, py = 0, pz = 0, pe = 0;
    dt_daltra(b.gam, -b.gbx, -b.gby, -b.gbz, bm.p1(1), bm.p1(2), bm.p1(3), bm.p1(4), pp, px, py, pz,
              pe);
    b.cod = pp > 0.0 ? pz / pp : 1.0;
    b.sid = pp > 0.0 ? std::sqrt(px * px + py * py) / pp : 0.0;
    b.cof = 1.0;
    b.sif = 0.0;
    if (pp * b.sid > 1.0e-10) {
      b.cof = px / (pp * b.sid);
      b.sif = py / (pp * b.sid);
      const double n = std::sqrt(b.cof * b.cof + b.sif * b.sif);
      b.cof /= n;
      b.sif /= n;
    }
    b.defined = true;
    return;
  }
  if (mode != 2) return;
  if (!b.defined) {
    mode = -1;
    return;
  }
  const int first = dtevt2.npoint(4);
  const int last = dtevt1.nhkk;
  if (first == 0 || first > last) return;
  for (int i = first; i <= last; ++i) {
    const int st = dtevt1.isthkk(i);
    if (std::abs(st) != 1 && st != 1000 && st != 1001) continue;
    double x = 0, y = 0, z = 0;
    dt_mytran(1, dtevt1.phkk(1, i), dtevt1.phkk(2, i), dtevt1.phkk(3, i), b.cod, b.sid, b.cof,
              b.sif, x, y, z);
    double pp = 0, px = 0, py = 0, pz = 0, pe = 0;
    dt_daltra(b.gam, b.gbx, b.gby, b.gbz, x, y, z, dtevt1.phkk(4, i), pp, px, py, pz, pe);
    dtevt1.phkk(1, i) = px;
    dtevt1.phkk(2, i) = py;
    dtevt1.phkk(3, i) = pz;
    dtevt1.phkk(4, i) = pe;
  }
}

} // namespace voran
