// Capture of a negative muon at rest in the cascade nucleus: mu- p -> nu_mu n on the proton
// alone or with a second nucleon, the muon's atomic 1s binding leaving as a photon from the
// nuclear surface.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/collision_helpers.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/muon_capture.hpp"
#include "nuclear/explod.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/cmblnc.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpot.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"

namespace voran {

namespace {

constexpr double amuc12 = 0.9312389069362119;    // nuclear mass unit, GeV
constexpr double coulpr = 0.0014399651731164017; // e^2, GeV fm
constexpr double bohr = 52917.72545476467;       // Bohr radius, fm
constexpr double amelct = 0.00051099906;         // electron mass, GeV

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The lab four-momentum of a centre-of-mass momentum ps with energy es in the frame (gam, eta).
void boost(double gam, const double* eta, double es, const double* ps, double& e, double* p) {
  const double ep = dot(eta, ps);
  e = gam * es + ep;
  const double h = ep / (1 + gam) + es;
  for (int k = 0; k < 3; ++k) p[k] = ps[k] + eta[k] * h;
}

void set_momentum(int k, const double* p) {
  Parnuc& pn = parnuc;
  pn.pxnucl(k) = p[0], pn.pynucl(k) = p[1], pn.pznucl(k) = p[2];
  pn.pnucl(k) = std::sqrt(dot(p, p));
}

void scale_momentum(int k, double f) {
  Parnuc& pn = parnuc;
  pn.pxnucl(k) *= f, pn.pynucl(k) *= f, pn.pznucl(k) *= f;
  pn.pnucl(k) *= f;
}

void start_at_struck(int k, int slot_entry) {
  Parnuc& pn = parnuc;
  const Nucgeo& g = nucgeo;
  const int j = currpt.iptcur;
  pn.xstnuc(k) = g.ximpcj(slot_entry, 2);
  pn.ystnuc(k) = g.yimpcj(slot_entry, 2);
  pn.zstnuc(k) = g.zimpcj(slot_entry, 2);
  pn.rstnuc(k) = std::abs(g.rimpcj(slot_entry, 2));
  pn.isfnuc(k) = g.isftaj(slot_entry, j);
  pn.rhnucl(k, 1) = g.rhoncj(1, slot_entry, 2);
  pn.rhnucl(k, 2) = g.rhoncj(2, slot_entry, 2);
}

void new_entry(int k, int code, int krflin) {
  Parnuc& pn = parnuc;
  if (k > parnucdim::mxnuc) flabrt("MUOABS", "PARNUC LIST FULL");
  pn.npnuc = k;
  pn.kpnucl(k) = code;
  pn.krsnce(k) = pn.kionpr(k) = 0;
  pn.krfnuc(k) = krflin + 1;
}

// The current-particle and pair quantities a capture attempt changes before it can fail.
struct MuonState {
  double eres, pxres, pyres, pzres, ptres2, ekewll, pprwll, pxproj, pyproj, pzproj, potinc;
  void take() {
    const Resnuc& r = resnuc;
    const Nucge2& g = nucge2;
    eres = r.eres, pxres = r.pxres, pyres = r.pyres, pzres = r.pzres, ptres2 = r.ptres2;
    ekewll = g.ekewll, pprwll = g.pprwll, pxproj = g.pxproj, pyproj = g.pyproj;
    pzproj = g.pzproj, potinc = g.potinc;
  }
  void put() const {
    Resnuc& r = resnuc;
    Nucge2& g = nucge2;
    r.eres = eres, r.pxres = pxres, r.pyres = pyres, r.pzres = pzres, r.ptres2 = ptres2;
    g.ekewll = ekewll, g.pprwll = pprwll, g.pxproj = pxproj, g.pyproj = pyproj;
    g.pzproj = pzproj, g.potinc = potinc;
  }
};

} // namespace

double muon_binding(double z, double amu) { return 0.5 * z * z * coulpr / bohr * amu / amelct; }

void muoabs(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  Nucgeo& g = nucgeo;
  Nucflg& fl = nucflg;
  Parnuc& pn = parnuc;
  Resnuc& rs = resnuc;
  Nucgii& h = nucgii;
  const Ncsfta& tb = ncsfta;
  const Nucdat& nd = nucdat;
  const int j = currpt.iptcur;
  if (g3.ievpre == -1) pstfdm();

  // Mass change of the capturing nucleus.
  const double acap = rs.ibres, zcap = rs.icres + 1;
  int izz0 = 0;
  const double mcap = acap * amuc12 + exmsaz(acap, zcap, true, izz0) * 0.001;
  const double qcaptr = mcap - rs.amnres;

  ltrnxt = false;
  const int npncld = pn.npnuc;
  const int isfsav = g3.isfcol;
  if (!fl.labrst) flabrt("MUOABS", " STOP:MUOABS-NOT-LABRST");
  MuonState saved;
  saved.take();
  auto refuse = [&] {
    fl.labrst = fl.labsrp = false;
    pn.npnuc = npncld;
    ltrnxt = true;
    saved.put();
  };

  const int mv = tb.mvsfbn(j);
  auto vc = [&](int s) { return pool_double(tb.isfcot(j) + s); };
  auto vtable = [&](int kind, int s) { return pool_double(tb.isfvet(j) + (kind - 1) * mv + s); };
  auto rho = [](int kind, int s) { return shell_density(kind, s); };
  const int s1 = g.isftaj(1, j);
  const double vtrwll =
      g.ekfexj(1, j) - vponuc(1, nucpot.efabun(1, j), g.ekfimj(1, j), vc(s1), vtable(1, s1));

  // Atomic 1s binding of the muon around a point nucleus.
  const int kprin = g3.kprin;
  const double bind = muon_binding(rs.znow, part.am(kprin));
  rs.eres += qcaptr - bind;
  g2.ekewll = g2.ekecon + g2.vprwll - bind;
  if (g2.ekewll <= 0) return refuse();

  const int ntarg = g.ntargt(j);
  double xi = 1, pordin = 0;
  if (ntarg == 1) {
    xi = flrndm();
    pordin = 1;
  }

  // The muon's momentum follows its new kinetic energy.
  {
    const double mmu = part.am(kprin);
    const double pnew = std::sqrt((2 * mmu + g2.ekewll) * g2.ekewll);
    const double f = g2.pprwll > 0 ? (g2.pprwll - pnew) / g2.pprwll : 0.0;
    const double dx = f * g2.pxproj, dy = f * g2.pyproj, dz = f * g2.pzproj;
    g2.pxproj -= dx, g2.pyproj -= dy, g2.pzproj -= dz;
    rs.pxres -= dx, rs.pyres -= dy, rs.pzres -= dz;
    g2.pprwll = pnew;
    rs.ptres2 = rs.pxres * rs.pxres + rs.pyres * rs.pyres + rs.pzres * rs.pzres;
  }
  const double ekfp = std::isnan(g.ekfpro(j)) ? 0.0 : std::max(0.0, g.ekfpro(j));
  const double pres[3] = {rs.pxres, rs.pyres, rs.pzres};
  const int inu = npncld + 1, ineu = npncld + 2;
  bool pair_neutron = false;

  // The neutrino's share of the muon's well and the residual it leaves.
  auto residual_open = [&](double enu, const double* pnu, double ermvph, double r) {
    const Cmblnc& cb = cmblnc;
    const double dx = cb.pxttot - pnu[0], dy = cb.pyttot - pnu[1], dz = cb.pzttot - pnu[2];
    const double e = cb.ettot - enu + ermvph;
    const double m2 = e * e - r * r * (dx * dx + dy * dy + dz * dz);
    return m2 - rs.amnres * rs.amnres >= 0;
  };
  auto store_neutrino = [&](const double* pnu, double enu) {
    set_momentum(inu, pnu);
    pn.ennuc(inu) = enu;
    pn.ekfnuc(inu) = -1e30;
    pn.pnucl(inu) = enu;
    pn.xstnuc(inu) = g2.ximptr, pn.ystnuc(inu) = g2.yimptr, pn.zstnuc(inu) = g2.zimptr;
    pn.bstnuc(inu) = 0;
    pn.rstnuc(inu) = std::abs(g2.rimptr);
    pn.isfnuc(inu) = g3.isfcol;
    pn.rhnucl(inu, 1) = g3.rhonct(1);
    pn.rhnucl(inu, 2) = g3.rhonct(2);
  };

  if (ntarg == 2) {
    // Capture on the proton and a second nucleon.
    const int k2 = g.knucij(2, j);
    const int itfrm2 = k2 / 8 + 1;
    const int s2 = g.isftaj(2, j);
    pair_neutron = k2 == 8;
    if (lbimpc) {
      g2.rhomem = (g.rhoimj(1, 2) + g2.rhoimt + g.rhoimj(2, 2)) / 3;
      g2.ekfmem = (ekfp + g.ekfimj(1, j) + g.ekfimj(2, j)) / 3;
    }
    const double ekfout = fekfnc(s1, 2);
    const double defrpr = g.defnuc(2, j), defrnu = g.defnuc(itfrm2, j);
    const double vtrwl2 = g.ekfexj(2, j) - vponuc(itfrm2, nucpot.efabun(2, j), g.ekfimj(2, j),
                                                  vc(s2), vtable(itfrm2, s2));
    if (incpot.labvpr) {
      rs.eres -= g2.vprwll;
      g2.potinc = vtrwl2 + vtrwll;
    } else {
      g2.potinc = vtrwl2 + vtrwll + g2.vprwll;
    }
    erecmn = 0;
    rs.ptres = std::sqrt(rs.ptres2);
    const double s = (rs.eres - rs.ptres) * (rs.eres + rs.ptres);
    const double m1 = nd.amnucl(2), m2 = nd.amnucl(itfrm2);
    if (!(s > 0) || m1 + m2 > std::sqrt(s)) return refuse();
    const double rts = std::sqrt(s);
    const double gam = rs.eres / rts;
    const double eta[3] = {pres[0] / rts, pres[1] / rts, pres[2] / rts};
    const double am3[3] = {0.0, part.am(8), part.am(k2)};
    double es[3], px[3], py[3], pz[3];
    double enu = 0, en = 0, e2 = 0, pnu[3], p2s[3], p3s[3];
    double ermvph = 0, ermvnc = 0, ermvn2 = 0, r = 1, efabt1 = 0, efabt2 = 0;
    for (int attempt = 0;; ++attempt) {
      explod(3, am3, rts, es, px, py, pz);
      const double p1s[3] = {px[0], py[0], pz[0]};
      p2s[0] = px[1], p2s[1] = py[1], p2s[2] = pz[1];
      p3s[0] = px[2], p3s[1] = py[2], p3s[2] = pz[2];
      new_entry(inu, 27, krflin);
      boost(gam, eta, es[0], p1s, enu, pnu);
      if (incpot.labvpr) {
        ermvph = ermvnc = ermvn2 = 0;
        r = 1;
      } else {
        const double euse = rs.eres - m1 - m2;
        if (!(enu > 0) || !(euse > 0)) return refuse();
        ermvph = enu * g2.vprwll / euse;
        r = (enu - ermvph) / enu;
        ermvnc = ermvn2 = (g2.vprwll - ermvph) / 2;
      }
      if (!residual_open(enu, pnu, ermvph, r)) return refuse();
      store_neutrino(pnu, enu);
      en = gam * es[1] + dot(eta, p2s);
      e2 = gam * es[2] + dot(eta, p3s);
      if (incpot.lncedp) {
        const double t1 = en - m1, t2 = e2 - m2;
        if (!(t1 + t2 > 0)) return refuse();
        const double hh = (g2.potinc + 2 * ermvnc + qcaptr - ermvph) / (t1 + t2);
        efabt1 = t1 * (1 - hh) + g.bnenrg(2, j);
        efabt2 = t2 * (1 - hh) + g.bnenrg(itfrm2, j);
      } else {
        efabt1 = en - m1 - vtrwll - ermvnc + g.bnenrg(2, j) - qcaptr;
        efabt2 = e2 - m2 - vtrwl2 - ermvn2 + g.bnenrg(itfrm2, j);
      }
      if (!(efabt1 < defrpr || efabt2 < defrnu)) break;
      pn.npnuc = npncld;
      if (!(fl.labsrp && attempt + 1 <= 9)) return refuse();
    }
    fl.labrst = fl.labsrp = false;
    double p[3];
    double e = 0;
    new_entry(ineu, 8, krflin);
    boost(gam, eta, es[1], p2s, e, p);
    set_momentum(ineu, p);
    start_at_struck(ineu, 1);
    pn.bstnuc(ineu) = g.bnenrg(2, j);
    const int i2 = npncld + 3;
    new_entry(i2, k2, krflin);
    boost(gam, eta, es[2], p3s, e, p);
    set_momentum(i2, p);
    start_at_struck(i2, 2);
    pn.bstnuc(i2) = g.bnenrg(itfrm2, j);
    pn.ennuc(inu) -= ermvph;
    const double v2 = vponuc(itfrm2, efabt2, g.ekfimj(2, j), vc(s2), vtable(itfrm2, s2));
    pn.ekfnuc(i2) = -v2 - g.bnenrg(itfrm2, j);
    g2.potout = -v2;
    pn.ennuc(i2) = efabt2 + m2 - v2 - g.bnenrg(itfrm2, j);
    const double v1 = vponuc(2, efabt1, ekfout, vc(s1), vtable(2, s1));
    pn.ekfnuc(ineu) = -v1 - g.bnenrg(2, j);
    g2.potout -= v1;
    pn.ennuc(ineu) = efabt1 + m1 - v1 - g.bnenrg(2, j);
    scale_momentum(inu, r);
    for (int k : {ineu, i2}) {
      const double m = k == ineu ? m1 : m2;
      const double pe = pn.ennuc(k) * pn.ennuc(k) - m * m;
      if (!(pe > 0) || !(pn.pnucl(k) > 0)) return refuse();
      scale_momentum(k, std::sqrt(pe) / pn.pnucl(k));
    }

    // Holes of the two nucleons.
    if (h.nuscin(j) >= nucgiidim::mxscat) flabrt("NUCGII", "SCATTERING TABLE NUSCIN FULL");
    if (h.nhlexp(j) + 2 > nucgiidim::mxhole) flabrt("NUCGII", "HOLE TABLE HOLEXP FULL");
    const int m = ++h.nuscin(j);
    h.nncexi(m, j) = 2;
    for (int e = 1; e <= 2; ++e) {
      h.ncexpi(e, m, j) = g.knucij(e, j);
      h.isexin(e, m, j) = g.isftaj(e, j);
      h.xexpin(e, m, j) = pn.xstnuc(npncld + 1 + e);
      h.yexpin(e, m, j) = pn.ystnuc(npncld + 1 + e);
      h.zexpin(e, m, j) = pn.zstnuc(npncld + 1 + e);
    }
    h.agexin(m, j) = lbimpc ? g3.agepri : pn.agenuc(ikpmx);
    nhole += 2;
    ++icycl;
    h.isctyp(m, j) = -1000 * kprin - 10 * g.knucij(1, j) - k2;
    if (m == 1) h.iprtyp = h.isctyp(1, j);
    ++g.iabcou(j);
    h.holexp(++h.nhlexp(j), j) = -nucpot.efabun(1, j);
    h.holexp(++h.nhlexp(j), j) = -nucpot.efabun(2, j);
    const int c = g3.isfcol;
    for (int kind = 1; kind <= 2; ++kind)
      h.rhoexp(kind, j) += 2.0 / 3.0 * (rho(kind, c) + rho(kind, s1) + rho(kind, s2));
    h.ekfexp(j) += 2.0 / 3.0 * (g.ekfimj(1, j) + g.ekfimj(2, j) + ekfp);
  } else {
    // Capture on the proton alone.
    if (!(xi < pordin)) {
      fl.labrst = fl.labsrp = false;
      flabrt("MUOABS", "STOP:MUON-RMC");
    }
    if (lbimpc) {
      g2.rhomem = (g.rhoimj(1, 2) + g2.rhoimt) / 2;
      g2.ekfmem = (ekfp + g.ekfimj(1, j)) / 2;
    }
    fl.labrst = fl.labsrp = false;
    if (incpot.labvpr) {
      g2.potinc = vtrwll;
      rs.eres -= g2.vprwll;
    } else {
      g2.potinc = vtrwll + g2.vprwll;
    }
    const double ekfout = fekfnc(s1, 2);
    erecmn = 0;
    rs.ptres = std::sqrt(rs.ptres2);
    const double s = (rs.eres - rs.ptres) * (rs.eres + rs.ptres);
    const double mn = nd.amnucl(2);
    if (!(s > 0) || mn > std::sqrt(s)) return refuse();
    const double rts = std::sqrt(s);
    const double gam = rs.eres / rts;
    const double eta[3] = {pres[0] / rts, pres[1] / rts, pres[2] / rts};
    const double esn = (nd.amnusq(2) + s) / (2 * rts);
    const double q = rts - esn;
    double u[3];
    raco(u[0], u[1], u[2]);
    const double pst[3] = {q * u[0], q * u[1], q * u[2]};
    new_entry(inu, 27, krflin);
    double enu = 0, pnu[3];
    boost(gam, eta, q, pst, enu, pnu);
    double ermvph = 0, ermvnc = 0, r = 1;
    if (!incpot.labvpr) {
      ermvph = enu * g2.vprwll / (rs.eres - mn);
      ermvnc = g2.vprwll - ermvph;
      r = (enu - ermvph) / enu;
    }
    if (!residual_open(enu, pnu, ermvph, r)) return refuse();
    store_neutrino(pnu, enu);
    new_entry(ineu, 8, krflin);
    const double ep = dot(eta, pst);
    const double en = gam * esn - ep;
    double p[3];
    for (int k = 0; k < 3; ++k) p[k] = eta[k] * (-ep / (1 + gam) + esn) - pst[k];
    set_momentum(ineu, p);
    const double efabne = en - part.am(8) - vtrwll - ermvnc + g.bnenrg(2, j) - qcaptr;
    if (g.defnuc(2, j) > efabne) return refuse();
    start_at_struck(ineu, 1);
    pn.bstnuc(ineu) = g.bnenrg(2, j);
    pn.ennuc(inu) -= ermvph;
    const double v = vponuc(2, efabne, ekfout, vc(s1), vtable(2, s1));
    pn.ekfnuc(ineu) = -v - g.bnenrg(2, j);
    g2.potout = -v;
    pn.ennuc(ineu) = en - v - vtrwll - ermvnc - qcaptr;
    const double m8 = part.am(8);
    if (incpot.linvpi) {
      scale_momentum(inu, r);
      const double pe = pn.ennuc(ineu) * pn.ennuc(ineu) - m8 * m8;
      if (!(pe > 0) || !(pn.pnucl(ineu) > 0)) return refuse();
      scale_momentum(ineu, std::sqrt(pe) / pn.pnucl(ineu));
    } else {
      // Both energies kept: the pair is solved again at its total momentum.
      const double e = pn.ennuc(inu) + pn.ennuc(ineu);
      const double s2 = (e - rs.ptres) * (e + rs.ptres);
      if (!(s2 > 0) || m8 >= std::sqrt(s2)) return refuse();
      const double rt2 = std::sqrt(s2);
      const double gam2 = e / rt2;
      const double eta2[3] = {pres[0] / rt2, pres[1] / rt2, pres[2] / rt2};
      const double etl = rs.ptres / rt2;
      double t[3] = {pn.pxnucl(inu), pn.pynucl(inu), pn.pznucl(inu)};
      double w[3] = {0, 0, 0};
      if (rs.ptres > 0)
        for (int k = 0; k < 3; ++k) w[k] = pres[k] / rs.ptres;
      unit_across(t, w, rs.ptres > 0);
      const double es = (s2 - m8 * m8) / (2 * rt2);
      const double esn2 = rt2 - es;
      const double lo = gam2 * es - etl * es, hi = gam2 * es + etl * es;
      if (!(pn.ennuc(inu) >= lo && pn.ennuc(inu) <= hi) || !(etl * es > 0)) return refuse();
      const double cth = std::clamp((pn.ennuc(inu) - gam2 * es) / (etl * es), -1.0, 1.0);
      const double sth = std::sqrt((1 - cth) * (1 + cth));
      double ps[3];
      for (int k = 0; k < 3; ++k) ps[k] = es * cth * w[k] + es * sth * t[k];
      const double e2p = dot(eta2, ps);
      double pv[3], pnn[3];
      for (int k = 0; k < 3; ++k) {
        pv[k] = ps[k] + eta2[k] * (e2p / (1 + gam2) + es);
        pnn[k] = eta2[k] * (-e2p / (1 + gam2) + esn2) - ps[k];
      }
      set_momentum(inu, pv);
      set_momentum(ineu, pnn);
    }

    // Hole of the proton.
    if (h.nuscin(j) >= nucgiidim::mxscat) flabrt("NUCGII", "SCATTERING TABLE NUSCIN FULL");
    if (h.nhlexp(j) >= nucgiidim::mxhole) flabrt("NUCGII", "HOLE TABLE HOLEXP FULL");
    const int m = ++h.nuscin(j);
    h.nncexi(m, j) = 1;
    h.ncexpi(1, m, j) = g.knucij(1, j);
    h.isexin(1, m, j) = s1;
    h.xexpin(1, m, j) = pn.xstnuc(ineu);
    h.yexpin(1, m, j) = pn.ystnuc(ineu);
    h.zexpin(1, m, j) = pn.zstnuc(ineu);
    h.agexin(m, j) = lbimpc ? g3.agepri : pn.agenuc(ikpmx);
    ++nhole;
    ++icycl;
    h.isctyp(m, j) = -100 * kprin - g.knucij(1, j);
    if (m == 1) h.iprtyp = h.isctyp(1, j);
    h.holexp(++h.nhlexp(j), j) = -nucpot.efabun(1, j);
    const int c = g3.isfcol;
    for (int kind = 1; kind <= 2; ++kind) h.rhoexp(kind, j) += 0.5 * (rho(kind, c) + rho(kind, s1));
    h.ekfexp(j) += 0.5 * (ekfp + g.ekfimj(1, j));
  }
  g.amcrea(j) +=
      part.am(8) - part.am(g.knucij(1, j)) - part.am(kprin) - g.bnenrg(2, j) + g.bnenrg(1, j);

  // Formation zones of the products.  A single proton leaves no second neutron, so the
  // correlation mark towards neutrons is that of a proton pair.
  fl.labrst = fl.labsrp = false;
  const double crrpan = pair_neutron ? 0.0 : 100.0;
  const double rhon = nucpot.rhoeff(s1, 1) + nucpot.rhoeff(s1, 2);
  const double rho0 = nucpot.rhoeff(1, 1) + nucpot.rhoeff(1, 2);
  const double pl = std::sqrt(dot(pres, pres));
  for (int kp = npncld + 1; kp <= pn.npnuc; ++kp) {
    const int jp = kp - npncld;
    pn.xlcnuc(kp) = pn.xstnuc(kp), pn.ylcnuc(kp) = pn.ystnuc(kp), pn.zlcnuc(kp) = pn.zstnuc(kp);
    pn.slcnuc(kp) = g.knucij(1, j) == 1 ? g2.sigmap : g2.sigman;
    pn.agenuc(kp) = h.agexin(h.nuscin(j), j);
    pn.freepa(kp) = rnccrr(pn.kpnucl(kp), rhon, rho0, 0, false);
    const double pt = momentum_across(kp, pres, pl);
    const double am = part.am(pn.kpnucl(kp));
    const int code = jp == 1 ? pn.kpnucl(kp) : -pn.kpnucl(kp);
    const double tau = rtaufr(code, am, rhon, pn.pnucl(kp), pn.tfrabs, -1, pt, pn.amrsft, false);
    const double mm = am > 5e-16 ? am : pn.pnucl(kp);
    pn.taufpa(kp) = pn.pnucl(kp) > 0 ? tau * mm / pn.pnucl(kp) : 0.0;
    pn.crrpap(kp) = 0;
    pn.crrpan(kp) = crrpan;
    pn.ilinuc(kp, j) = h.nuscin(j);
    pn.latauf(kp) = false;
  }

  // The 1s binding photon, from just inside the outer radius.
  {
    const int k = pn.npnuc + 1;
    new_entry(k, 7, krflin);
    double u[3];
    raco(u[0], u[1], u[2]);
    pn.ennuc(k) = pn.pnucl(k) = bind;
    pn.pxnucl(k) = bind * u[0], pn.pynucl(k) = bind * u[1], pn.pznucl(k) = bind * u[2];
    pn.ekfnuc(k) = -1e30;
    pn.bstnuc(k) = 0;
    const int ms = tb.mcsfbn(j);
    pn.isfnuc(k) = ms;
    pn.rstnuc(k) = 0.999999999999999 * pool_double(tb.isfrat(j) + ms);
    pn.xstnuc(k) = pn.rstnuc(k) * u[0];
    pn.ystnuc(k) = pn.rstnuc(k) * u[1];
    pn.zstnuc(k) = pn.rstnuc(k) * u[2];
    pn.xlcnuc(k) = pn.xstnuc(k), pn.ylcnuc(k) = pn.ystnuc(k), pn.zlcnuc(k) = pn.zstnuc(k);
    pn.rhnucl(k, 1) = pn.rhnucl(k, 2) = 0;
    pn.crrpap(k) = 0;
    pn.crrpan(k) = crrpan;
    pn.freepa(k) = 1e30;
    pn.taufpa(k) = 0;
    pn.slcnuc(k) = 0;
    pn.agenuc(k) = h.agexin(h.nuscin(j), j);
    pn.ilinuc(k, j) = h.nuscin(j);
    pn.latauf(k) = false;
  }

  const double taudum[5] = {-1e30, -1e30, -1e30, -1e30, -1e30};
  finish_collision(icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, isfsav, 0, 0,
                   ntarg == 2 ? fl.dftabs : 0.0, 0, taudum);
}

} // namespace voran
