#include "cascade/collision_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cascade/cascade_pool.hpp"
#include "cascade/configuration_corrections.hpp"
#include "cascade/nucleon_levels.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/cmblnc.hpp"
#include "records/currpt.hpp"
#include "records/iounit.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"

namespace voran {

void EntryCopy::keep(int entry) {
  k = entry;
  if (k < 1) return;
  const Parnuc& p = parnuc;
  kpnucl = p.kpnucl(k);
  isfnuc = p.isfnuc(k);
  ennuc = p.ennuc(k);
  pnucl = p.pnucl(k);
  pxnucl = p.pxnucl(k);
  pynucl = p.pynucl(k);
  pznucl = p.pznucl(k);
  ekfnuc = p.ekfnuc(k);
  xstnuc = p.xstnuc(k);
  ystnuc = p.ystnuc(k);
  zstnuc = p.zstnuc(k);
  rstnuc = p.rstnuc(k);
  bstnuc = p.bstnuc(k);
  rhnucl1 = p.rhnucl(k, 1);
  rhnucl2 = p.rhnucl(k, 2);
}

void EntryCopy::restore() const {
  if (k < 1) return;
  Parnuc& p = parnuc;
  p.kpnucl(k) = kpnucl;
  p.isfnuc(k) = isfnuc;
  p.ennuc(k) = ennuc;
  p.pnucl(k) = pnucl;
  p.pxnucl(k) = pxnucl;
  p.pynucl(k) = pynucl;
  p.pznucl(k) = pznucl;
  p.ekfnuc(k) = ekfnuc;
  p.xstnuc(k) = xstnuc;
  p.ystnuc(k) = ystnuc;
  p.zstnuc(k) = zstnuc;
  p.rstnuc(k) = rstnuc;
  p.bstnuc(k) = bstnuc;
  p.rhnucl(k, 1) = rhnucl1;
  p.rhnucl(k, 2) = rhnucl2;
}

bool cascade_list_full(const char* routine, int nnew) {
  if (parnuc.npnuc + nnew <= parnucdim::mxnuc) return false;
  rt::write_l(iounit::lunerr, " ***", routine,
              ": cascade particle list full (PARNUC), the event is resampled ***", parnuc.npnuc,
              nnew);
  cmblnc.lresmp = true;
  return true;
}

int append_cascade_entry(const char* routine) {
  if (parnuc.npnuc >= parnucdim::mxnuc) flabrt(routine, "PARTICLE LIST FULL (PARNUC)");
  return ++parnuc.npnuc;
}

void remember_entry_point(bool lbimpc) {
  if (!lbimpc) return;
  const int i = currpt.iptcur;
  const Nucgeo& g = nucgeo;
  nucge2.rhomem = 0.5 * (g.rhoimj(1, i) + nucge2.rhoimt);
  nucge2.ekfmem = 0.5 * (std::max(0.0, g.ekfpro(i)) + g.ekfimj(1, i));
}

double shell_density(int k, int is) {
  const int i = currpt.iptcur;
  const Ncsfta& t = ncsfta;
  if (is < 1 || is > t.mrsfbn(i)) return 0;
  return pool_double((k == 1 ? t.isfrpt(i) : t.isfrnt(i)) + is);
}

void record_single_hole(int ikpmx, bool lbimpc, int& icycl, int& nhole, int isctyp) {
  const int i = currpt.iptcur;
  const Nucgeo& g = nucgeo;
  Nucgii& h = nucgii;
  if (h.nuscin(i) >= nucgiidim::mxscat) flabrt("NUCGII", "TOO MANY COLLISIONS (NUCGII)");
  if (h.nhlexp(i) >= nucgiidim::mxhole) flabrt("NUCGII", "TOO MANY HOLES (NUCGII)");
  const int n = ++h.nuscin(i);
  h.nncexi(n, i) = 1;
  h.ncexpi(1, n, i) = g.knucij(1, i);
  h.isexin(1, n, i) = g.isftaj(1, i);
  h.xexpin(1, n, i) = g.ximpcj(1, i);
  h.yexpin(1, n, i) = g.yimpcj(1, i);
  h.zexpin(1, n, i) = g.zimpcj(1, i);
  h.agexin(n, i) = lbimpc ? nucge3.agepri : parnuc.agenuc(ikpmx);
  h.isctyp(n, i) = isctyp;
  if (n == 1) h.iprtyp = isctyp;
  ++nhole;
  ++icycl;
  const int m = ++h.nhlexp(i);
  h.holexp(m, i) = -nucpot.efabun(1, i);
  const int sc = nucge3.isfcol, st = g.isftaj(1, i);
  h.rhoexp(1, i) += 0.5 * (shell_density(1, sc) + shell_density(1, st));
  h.rhoexp(2, i) += 0.5 * (shell_density(2, sc) + shell_density(2, st));
  h.ekfexp(i) += 0.5 * (std::max(0.0, g.ekfpro(i)) + g.ekfimj(1, i));
}

void finish_collision(int& icycl, int& nhole, int nprot, int nneut, int& npro0, int& nneu0,
                      bool& lbimpc, bool& ltrnxt, int isfsav, double crrftc, double delftc,
                      double decftc, double harftc, const double* taucms) {
  npro0 = std::max(npro0, nprot);
  nneu0 = std::max(nneu0, nneut);
  if (nucflg.lftcur && !nucflg.lpnncl(currpt.iptcur)) {
    crcnfg(icycl, nhole, crrftc, delftc, decftc, harftc, taucms);
    if (nucflg.lftcac) {
      ltrnxt = true;
      nucge3.isfcol = isfsav;
      return;
    }
  }
  fxnclv(0.0);
  lbimpc = false;
}

int nnucac(int& nproac, int& nneuac, const int* kncusd, int nncusd, double& emnabc, double& efmsmn,
           double& efhymn, double& efahmn) {
  const int i = currpt.iptcur;
  if (nucflg.lpnncl(i)) {
    nproac = currpt.ichcur > 0 ? 1 : 0;
    nneuac = 1 - nproac;
    if (kncusd[0] == 1) {
      --nproac;
    } else if (kncusd[0] == 8) {
      --nneuac;
    } else {
      flabrt("NNUCAC", "INVALID KNCUSD");
    }
    emnabc = efmsmn = efhymn = efahmn = 0;
    return nproac + nneuac;
  }
  nproac = nuclev.nacnuc(1, i);
  nneuac = nuclev.nacnuc(2, i);
  for (int k = 0; k < nncusd; ++k) {
    if (kncusd[k] == 1) {
      --nproac;
    } else if (kncusd[k] == 8) {
      --nneuac;
    } else {
      flabrt("NNUCAC", "INVALID KNCUSD");
    }
  }
  efmsmn = efhymn = efahmn = -1e30;
  const int n = nproac + nneuac;
  if (n <= 2) {
    const double r = flrndm();
    emnabc = (r + 1) * emnabc * (3 - n) - 3 * emnabc;
    if (emnabc > 0) efmsmn = emnabc / 3;
  } else {
    emnabc = -1e30;
  }
  return n;
}

double vexfnn(bool ltargt, int nitedv, double efabnn, double efabpi, double efabti, double vexfrm,
              double vexmns) {
  const double efabav = 0.5 * (efabpi + efabti);
  const double span = efabpi - efabti;
  if (nitedv == 0) {
    // Position across the crossing; with equal pair energies it is a step at their mean.
    const double d = efabnn - efabav;
    const double x = span != 0 ? d / span : (d > 0 ? 1.0 : (d < 0 ? -1.0 : 0.0));
    if (std::fabs(x) < 0.5) {
      const double s = std::max(efabav / 5, 0.03);
      const double u = efabnn - efabti;
      return vexfrm * std::exp(-u * u / (2 * s * s)) -
             0.5 * vexmns * (std::sin(std::numbers::pi * x) + 1);
    }
    return x >= 0.5 ? 0.0 : vexfrm;
  }
  if (nitedv == 1) {
    if (span == 0) return ltargt ? vexfrm : 0.0;
    return vexfrm - (efabnn - efabti) * vexfrm / span;
  }
  return ltargt ? vexfrm : 0.0;
}

int quark_flavour_count(int code) {
  const int ip = part.kptoip(code);
  if (ip < 1 || ip > 64) return 0;
  int s = 0;
  for (int q = 1; q <= 3; ++q) s += qquark.mquark(q, ip) / 3;
  return s;
}

int hadron_type(int code) { return part.iptype(part.kptoip(code)); }

void resonance_pair_formation(int kprin, int knucim, double& delre1, double& taure1, double& delre2,
                              double& taure2) {
  constexpr double hbarc = 0.197327053; // GeV fm
  const Nucge2& g2 = nucge2;
  const Hadflg& hf = hadflg;
  const Nucflg& fl = nucflg;
  const Parnuc& pn = parnuc;
  const double eproj = part.am(kprin) + g2.ekewll;
  const double scadot = kprin == knucim ? hf.cmszrj(1) : 1.0;
  const int r = scadot >= 0 ? 1 : 2;
  const double de = hf.eresoj(r) - eproj;
  const double dx = hf.pxresj(r) - g2.pxproj, dy = hf.pyresj(r) - g2.pyproj,
               dz = hf.pzresj(r) - g2.pzproj;
  const double qsqcur = std::fabs(de * de - dx * dx - dy * dy - dz * dz);
  const double tq = qsqcur > 0 ? hbarc / qsqcur : -1.0; // no transfer: no decay time
  if (fl.irsrei % 2 == 1) {
    delre1 = delre2 = -1;
    taure1 = taure2 = tq;
    return;
  }
  double del[2], tau[2];
  for (int k = 0; k < 2; ++k) {
    const double r1 = flrndm();
    const double width = hf.gresoj(k + 1), mass = hf.aresoj(k + 1);
    if (width > 5e-16) {
      del[k] = -std::log(1 - r1) * hbarc * pn.ftfrdc / std::max(width, 0.1) / mass;
      tau[k] = -1;
    } else if (fl.irsrei == 2) {
      del[k] = -1, tau[k] = tq;
    } else {
      del[k] = -std::log(1 - r1) * 0.875 * pn.ftfrdc / mass;
      tau[k] = -1;
    }
  }
  delre1 = del[0], taure1 = tau[0], delre2 = del[1], taure2 = tau[1];
}

void boost_pair_first(int kp, const double* eta, double gam, double e1, double e2,
                      const double* q) {
  Parnuc& pn = parnuc;
  const double eq = eta[0] * q[0] + eta[1] * q[1] + eta[2] * q[2];
  pn.ennuc(kp) = gam * e1 + eq;
  const double h = eq / (1 + gam) + e1;
  pn.pxnucl(kp) = q[0] + eta[0] * h;
  pn.pynucl(kp) = q[1] + eta[1] * h;
  pn.pznucl(kp) = q[2] + eta[2] * h;
  pn.pnucl(kp) = std::hypot(pn.pxnucl(kp), pn.pynucl(kp), pn.pznucl(kp));
  pn.ennuc(kp + 1) = gam * e2 - eq;
}

double momentum_across(int kp, const double* a, double al) {
  if (!(al > 0)) return 0;
  const Parnuc& pn = parnuc;
  const double cx = a[1] * pn.pznucl(kp) - a[2] * pn.pynucl(kp);
  const double cy = a[2] * pn.pxnucl(kp) - a[0] * pn.pznucl(kp);
  const double cz = a[0] * pn.pynucl(kp) - a[1] * pn.pxnucl(kp);
  return std::sqrt(cx * cx + cy * cy + cz * cz) / al;
}

void unit_across(double* t, const double* w, bool with_axis) {
  if (with_axis) {
    const double a = t[0] * w[0] + t[1] * w[1] + t[2] * w[2];
    for (int k = 0; k < 3; ++k) t[k] -= a * w[k];
  }
  const double tl = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
  if (tl > 5e-16) {
    for (int k = 0; k < 3; ++k) t[k] /= tl;
  } else {
    raco(t[0], t[1], t[2]);
  }
}

double potential_share(double potinc, double ekesum, double eksall, bool only_light,
                       const char* routine, const char* message, bool& lvpall) {
  lvpall = false;
  if (ekesum < 1e-30) {
    if (!only_light) flabrt(routine, message);
    lvpall = true;
    return eksall > 0 ? potinc / eksall : 0.0;
  }
  return potinc / ekesum;
}

} // namespace voran
