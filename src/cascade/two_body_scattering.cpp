// Elastic scattering and charge exchange of antinucleons, kaons and antikaons on one nucleon of
// the cascade nucleus.  The three handlers share one body: the pair is formed inside the
// nuclear well, scattered in its centre-of-mass frame, and both particles are put back into
// their potentials with the total energy and momentum of the pair kept; a closed, blocked or
// impossible final state is rejected and leaves the particle list as it was.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/collision_angles.hpp"
#include "cascade/collision_helpers.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/hadron_potentials.hpp"
#include "cascade/two_body_scattering.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/resonance_model.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpot.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

namespace {

constexpr double hbarc = 0.197327053; // GeV fm

enum class Family { antinucleon, kaon, antikaon };

// What sets the three families apart.
struct FamilyForm {
  const char* name;         // routine name of the stops
  const char* not_flags;    // reason: neither channel flag set
  const char* bad_exchange; // reason: the pair cannot exchange charge
  int exchange_charge;      // charge the pair must carry to exchange it
  bool clear_defnuc;        // charge exchange clears the Pauli shifts of the nucleus
  bool blend_binding;       // slow charge exchange blends the binding towards the masses
  bool energy_floor;        // the outgoing projectile keeps a minimum kinetic energy
  bool hadron_densities;    // the potential reads the hadron density columns
  bool energy_dependent;    // the potential energy is shared by the kinetic energies
  bool keep_directions;     // after the potentials only the momenta's lengths change
};

FamilyForm form_of(Family f) {
  const Incpot& o = incpot;
  switch (f) {
  case Family::antinucleon:
    return {"ANCNUC",
            "ANCNUC-NOT-LELSTC-LCHEXC",
            "ANCNUC-IREACT_CHX",
            0,
            true,
            true,
            true,
            false,
            o.lanedp,
            o.linvan};
  case Family::kaon:
    return {"KAONUC",
            "KAONUC-NOT-LELSTC-LCHEXC",
            "KAONUC-IREACT_CHX",
            1,
            true,
            true,
            false,
            true,
            o.lkaedp,
            o.linvka};
  case Family::antikaon: break;
  }
  return {"KBANUC",
          " STOP:KBANUC-NOT-LELSTC-LCHEXC",
          "STOP:KBANUC-IREACT_CHX",
          0,
          false,
          false,
          false,
          true,
          o.lkaedp,
          o.linvka};
}

// Codes of the outgoing projectile and nucleon and the nucleon's kind after charge exchange.
void exchanged(Family f, int kprin, int& kpo, int& kpn, int& io) {
  switch (f) {
  case Family::antinucleon:
    if (kprin == 2) {
      kpo = 9, kpn = 8, io = 2;
    } else {
      kpo = 2, kpn = 1, io = 1;
    }
    return;
  case Family::kaon:
    if (kprin == 15) {
      kpo = 24, kpn = 1, io = 1;
    } else {
      kpo = 15, kpn = 8, io = 2;
    }
    return;
  case Family::antikaon:
    if (kprin == 16) {
      kpo = 25, kpn = 8, io = 2;
    } else {
      kpo = 16, kpn = 1, io = 1;
    }
    return;
  }
}

// Centre-of-mass cosine of the scattering: the tabulated low-energy distributions of the
// family below its threshold (one uniform number places the boundary), the momentum-transfer
// sampler of the hadron-nucleon generator above.
double scattering_cosine(Family f, bool elastic, int kprin, int kt, int kpo, int kpn, double ekesam,
                         double plasam, double umo2, double pcms, double ecmspr) {
  const double r = flrndm();
  const int target = elastic ? kt : -kt;
  if (two_body_uses_tables(kprin, ekesam, plasam, r)) {
    switch (f) {
    case Family::antinucleon: return csannc(kprin, target, plasam, ekesam);
    case Family::kaon: {
      double omcsth = 0;
      return cskanc(kprin, target, plasam, ekesam, omcsth);
    }
    case Family::antikaon: return cskbnc(kprin, target, plasam, ekesam);
    }
  }
  double e1 = ecmspr, p1 = pcms;
  if (!elastic) {
    const double umo = std::sqrt(umo2);
    const double m1 = part.am(kpo), m2 = part.am(kpn);
    e1 = (m1 * m1 + umo2 - m2 * m2) / (2 * umo);
    p1 = std::sqrt(std::max(0.0, e1 * e1 - m1 * m1));
  }
  double t = 0, costhe = 0;
  tsampl(t, costhe, pcms, p1, ecmspr, e1, kpo, kpn, kprin, kt, part.am(kpo), part.am(kpn), false);
  return costhe;
}

// The two-body collision of the current particle on the struck nucleon of slot 1.
void two_body(Family fam, int ikpmx, int krflin, double& erecmn, bool& lbimpc, int& icycl,
              int& nhole, int nprot, int nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  Nucgeo& g = nucgeo;
  Nucflg& fl = nucflg;
  Parnuc& pn = parnuc;
  Resnuc& rs = resnuc;
  const Ncsfta& tb = ncsfta;
  const int j = currpt.iptcur;
  if (g3.ievpre == -1) pstfdm();
  const FamilyForm ff = form_of(fam);
  ltrnxt = false;
  const int npncld = pn.npnuc;
  const int isfsav = g3.isfcol;
  EntryCopy saved;
  saved.keep(npncld);
  auto reject = [&] {
    ltrnxt = true;
    pn.npnuc = npncld;
    saved.restore();
  };

  rs.ptres = std::sqrt(rs.ptres2);
  const double umo2 = (rs.eres - rs.ptres) * (rs.eres + rs.ptres);
  const int kprin = g3.kprin;
  const int kt = g.knucij(1, j);
  const int it = kt / 8 + 1;
  const bool elastic = fl.lelstc;
  double emnabc = -1e30;
  if (ff.energy_floor) {
    emnabc = 0.005;
    int nproac = 0, nneuac = 0;
    double efmsmn = 0, efhymn = 0, efahmn = 0;
    const int kncusd[1] = {kt};
    nnucac(nproac, nneuac, kncusd, 1, emnabc, efmsmn, efhymn, efahmn);
  }

  // Channel.
  int kpo = kprin, kpn = kt, io = it;
  double ekfout = g.ekfimj(1, j);
  double bnddec = 0;
  if (elastic) {
    fl.lelstc = false;
  } else if (fl.lchexc) {
    fl.lchexc = false;
    if (ff.clear_defnuc) g.defnuc(1, j) = g.defnuc(2, j) = 0;
    if (part.ich(kprin) + part.ich(kt) != ff.exchange_charge) flabrt(ff.name, ff.bad_exchange);
    exchanged(fam, kprin, kpo, kpn, io);
    ekfout = fekfnc(g.isftaj(1, j), io);
    const double ms = part.am(kpo) + part.am(kpn);
    if (ms * ms >= umo2) return reject();
    bnddec = g.bnenrg(io, j) - g.bnenrg(it, j);
  } else {
    flabrt(ff.name, ff.not_flags);
  }
  const double mpo = part.am(kpo), mpn = part.am(kpn), mpr = part.am(kprin), mt = part.am(kt);
  const int s = g.isftaj(1, j);
  const int c = g3.isfcol;
  const int mv = tb.mvsfbn(j);
  auto vc = [&](int shell) { return pool_double(tb.isfcot(j) + shell); };
  const double vcprji = -part.ich(kprin) * vc(c);
  const double vcoloc = vc(s);
  const double vctrgi = kt == 1 ? -vcoloc : 0.0;
  const double vtrwll = g.ekfexj(1, j) - vponuc(it, nucpot.efabun(1, j), g.ekfimj(1, j), vcoloc,
                                                pool_double(tb.isfvet(j) + (it - 1) * mv + s));

  // Potential energy of the incoming pair and the memory of the entry point.
  const double vprncl = g2.vprwll - vcprji;
  const double vtrncl = vtrwll - vctrgi;
  g2.potinc = incpot.lsacou ? vprncl + vtrncl : vtrwll + g2.vprwll;
  remember_entry_point(lbimpc);

  // Thresholds.
  const double umo = std::sqrt(umo2);
  if (mpo + mpn >= umo) return reject();
  if (emnabc >= g2.ekewll - g2.vprwll) return reject();
  erecmn = 0;

  // Pauli threshold of the outgoing nucleon.
  double defrnu = 0;
  if (nucgii.nuscin(j) != 0) {
    defrnu = g.defnuc(it, j);
  } else if (elastic) {
    const double d = 0.5 * g3.eexany + nucpot.efabun(1, j);
    defrnu = std::isnan(g.defnuc(it, j)) ? d : std::max(g.defnuc(it, j), d);
  } else {
    if (ff.blend_binding && g2.ekewll <= 0.03) {
      const double zaft = rs.znow + part.ich(kprin) - part.ich(kpo);
      int izz0 = 0;
      const double amm = 0.93149432 * rs.anow + 0.001 * exmsaz(rs.anow, zaft, false, izz0);
      const double amnaft = amaamn(amm, rt::nint(rs.anow), rt::nint(zaft));
      double w = (0.03 - g2.ekewll) / 0.022;
      w = std::isnan(w) ? 1.0 : std::min(w, 1.0);
      bnddec = std::min(bnddec, (1 - w) * bnddec + w * (amnaft - rs.amntar));
      bnddec = std::max(bnddec, 0.0);
    }
    defrnu = std::max(-bnddec, 0.0) + g.defnuc(io, j);
  }

  // Centre-of-mass frame of the pair.
  double gamcm = rs.eres / umo;
  double eta[3] = {rs.pxres / umo, rs.pyres / umo, rs.pzres / umo};
  double etaeta = rs.ptres / umo;
  const double elbpr = mpr + g2.ekewll;
  const double p0[3] = {g2.pxproj, g2.pyproj, g2.pzproj};
  auto dot = [](const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  double ecmspr = gamcm * elbpr - dot(eta, p0);
  double pst[3];
  {
    const double h = elbpr - dot(eta, p0) / (1 + gamcm);
    for (int k = 0; k < 3; ++k) pst[k] = p0[k] - eta[k] * h;
  }
  double pcms = std::sqrt(dot(pst, pst));
  const double elbnuc = mt + g.ekferj(1, j);
  const double pf[3] = {g.pxferj(1, j), g.pyferj(1, j), g.pzferj(1, j)};
  double ecmsnu = gamcm * elbnuc - dot(eta, pf);
  const double ekesam = (umo2 - mpr * mpr - mt * mt) / (2 * mt) - mpr;
  const double plasam = std::sqrt(std::max(0.0, ekesam * (ekesam + 2 * mpr)));
  // Without a centre-of-mass momentum there is no direction to scatter.
  if (!(pcms > 0)) return reject();

  const double costhe =
      scattering_cosine(fam, elastic, kprin, kt, kpo, kpn, ekesam, plasam, umo2, pcms, ecmspr);

  // Formation lengths from the momentum transfer.
  double taucms[5];
  const double q2 = 2 * pcms * pcms;
  double cosfmx = 1e30;
  if (g3.eexany > 5e-16) {
    const double d = etaeta * pcms;
    if (!(d > 0)) return reject(); // a pair at rest cannot transfer any energy by its angle
    double costan = 1 - g3.eexany / d;
    if (costan <= -1) {
      costan = 1 - 0.5 * g3.eexany / d;
      if (costan <= -1) return reject();
    }
    cosfmx = hbarc / ((1 - costan) * q2);
  }
  const double qsqcur = (1 - costhe) * q2;
  const double cosfac =
      std::min(cosfmx, qsqcur < 1e-30 || std::isnan(qsqcur) ? 1.97327053e29 : hbarc / qsqcur);
  taucms[2] = cosfac;
  taucms[3] = 1e30;
  taucms[4] = 0.04933176325 / (pcms * pcms);

  // New direction in the centre-of-mass frame.
  const double sinthe = std::sqrt((1 + costhe) * (1 - costhe));
  double a = 0, b = 0, rsq = 0;
  do {
    a = 2 * flrndm() - 1;
    b = 2 * flrndm() - 1;
    rsq = a * a + b * b;
  } while (rsq > 1 || rsq <= 0);
  const double cfi = (a * a - b * b) / rsq, sfi = 2 * a * b / rsq;
  double dir[3];
  {
    const double cx = pst[0] / pcms, cy = pst[1] / pcms, cz = pst[2] / pcms;
    const double u = cfi * sinthe, v = sfi * sinthe;
    if (1 - cz * cz < 2.5e-31) {
      dir[0] = u, dir[1] = v, dir[2] = cz * costhe;
    } else {
      const double s0 = std::sqrt(1 - cz * cz);
      dir[0] = (cx / s0) * cz * u - (cy / s0) * v + cx * costhe;
      dir[1] = (cy / s0) * cz * u + (cx / s0) * v + cy * costhe;
      dir[2] = cz * costhe - s0 * u;
    }
  }
  double qlen = pcms;
  if (!elastic) {
    ecmspr = (mpo * mpo + umo2 - mpn * mpn) / (2 * umo);
    ecmsnu = umo - ecmspr;
    qlen = std::sqrt(std::max(0.0, ecmspr * ecmspr - mpo * mpo));
  }
  double q[3] = {qlen * dir[0], qlen * dir[1], qlen * dir[2]};

  // The outgoing projectile.
  const int ip = npncld + 1;
  if (ip + 1 > parnucdim::mxnuc) flabrt(ff.name, "PARNUC LIST FULL");
  pn.npnuc = ip;
  pn.kpnucl(ip) = kpo;
  pn.krsnce(ip) = pn.kionpr(ip) = 0;
  pn.krfnuc(ip) = krflin + 1;
  boost_pair_first(ip, eta, gamcm, ecmspr, ecmsnu, q);
  const double vcprjo = -part.ich(kpo) * vc(c);
  const double vctrgo = -part.ich(kpn) * vc(s);

  // Local densities at the projectile's shell.
  double rhploc = 0, rhnloc = 0, rlploc = 0, rlsloc = 0;
  if (c <= mv) {
    const int bp = ff.hadron_densities ? tb.isfrpp(j) : tb.isfrpt(j);
    const int bn = ff.hadron_densities ? tb.isfrnp(j) : tb.isfrnt(j);
    rhploc = pool_double(bp + c);
    rhnloc = pool_double(bn + c);
    rlploc = pool_double(tb.isflpt(j) + c);
    rlsloc = pool_double(tb.isflpt(j) + mv + c);
  }

  // Kinetic energies at which the outgoing potentials are taken.
  const double ekepo = pn.ennuc(ip) - mpo, ekencl = pn.ennuc(ip + 1) - mpn;
  double ekefra = 0, ekabfe = 0;
  if (ff.energy_dependent) {
    if (!(ekepo + ekencl > 0)) return reject(); // nothing to share the potential energy by
    const double h = (g2.potinc + bnddec) / (ekepo + ekencl);
    ekefra = ekepo * (1 - h);
    ekabfe = ekencl * (1 - h) + g.bnenrg(io, j);
    if (incpot.lsacou) {
      ekefra -= vcprjo;
      ekabfe -= vctrgo;
    }
  } else if (incpot.lsacou) {
    ekefra = ekepo - vprncl - vcprjo;
    ekabfe = ekencl - vtrncl - vctrgo + g.bnenrg(io, j) - bnddec;
  } else {
    ekefra = ekepo - g2.vprwll;
    ekabfe = ekencl - vtrwll + g.bnenrg(io, j) - bnddec;
  }

  // The projectile in its potential.
  double vpot = 0;
  switch (fam) {
  case Family::antinucleon:
    vpot = vpoanc(kpo, ekefra, rhploc, rhnloc, vc(c), rlploc, rlsloc);
    break;
  case Family::kaon: vpot = vpokao(kpo, ekefra, rhploc, rhnloc, vc(c), rlploc, rlsloc); break;
  case Family::antikaon: vpot = vpokba(kpo, ekefra, rhploc, rhnloc, vc(c), rlploc, rlsloc); break;
  }
  const double vprnew = -vpot;
  pn.ennuc(ip) = mpo + ekefra - vpot;
  if (mpo > pn.ennuc(ip)) return reject();
  if (ff.energy_floor && emnabc > ekefra) return reject();
  g2.potout = incpot.lsacou ? vprnew - vcprjo : vprnew;
  double phelpp = 0;
  {
    const double tk = pn.ennuc(ip) - mpo;
    phelpp = pn.pnucl(ip) > 0 ? std::sqrt(tk * (tk + 2 * mpo)) / pn.pnucl(ip) : 0.0;
  }
  pn.bstnuc(ip) = g.bnenrg(3, j);
  pn.ekfnuc(ip) = vprnew - g.bnenrg(3, j);
  pn.xstnuc(ip) = g2.ximptr;
  pn.ystnuc(ip) = g2.yimptr;
  pn.zstnuc(ip) = g2.zimptr;
  pn.rstnuc(ip) = std::abs(g2.rimptr);
  pn.isfnuc(ip) = c;
  pn.rhnucl(ip, 1) = g3.rhonct(1);
  pn.rhnucl(ip, 2) = g3.rhonct(2);
  taucms[0] = mpo * cosfac;

  // The outgoing nucleon in its potential, and the Pauli test.
  const int in = ip + 1;
  pn.npnuc = in;
  pn.kpnucl(in) = kpn;
  pn.krsnce(in) = pn.kionpr(in) = 0;
  pn.krfnuc(in) = krflin + 1;
  g2.potout -= bnddec;
  const double vn =
      vponuc(io, ekabfe, ekfout, vc(s), pool_double(tb.isfvet(j) + (it - 1) * mv + s));
  const double vtrnew = -vn;
  g2.potout -= vn;
  if (incpot.lsacou) g2.potout -= vctrgo;
  pn.ennuc(in) = ekabfe - vn - g.bnenrg(io, j) + mpn;
  if (mpn >= pn.ennuc(in)) return reject();
  pn.bstnuc(in) = g.bnenrg(io, j);
  taucms[1] = mpn * cosfac;
  if (ekabfe <= defrnu) return reject();
  pn.ekfnuc(in) = vtrnew - g.bnenrg(io, j);
  {
    const double h = ecmsnu - dot(eta, q) / (1 + gamcm);
    pn.pxnucl(in) = eta[0] * h - q[0];
    pn.pynucl(in) = eta[1] * h - q[1];
    pn.pznucl(in) = eta[2] * h - q[2];
    pn.pnucl(in) = std::hypot(pn.pxnucl(in), pn.pynucl(in), pn.pznucl(in));
  }
  const double phelpt =
      pn.pnucl(in) > 0 ? std::sqrt(pn.ennuc(in) * pn.ennuc(in) - mpn * mpn) / pn.pnucl(in) : 0.0;
  pn.xstnuc(in) = g.ximpcj(1, j);
  pn.ystnuc(in) = g.yimpcj(1, j);
  pn.zstnuc(in) = g.zimpcj(1, j);
  pn.rstnuc(in) = std::abs(g.rimpcj(1, j));
  pn.isfnuc(in) = s;
  pn.rhnucl(in, 1) = g.rhoncj(1, 1, j);
  pn.rhnucl(in, 2) = g.rhoncj(2, 1, j);

  // Momenta consistent with the new energies.
  if (ff.keep_directions) {
    pn.pxnucl(ip) *= phelpp, pn.pynucl(ip) *= phelpp, pn.pznucl(ip) *= phelpp;
    pn.pnucl(ip) *= phelpp;
    pn.pxnucl(in) *= phelpt, pn.pynucl(in) *= phelpt, pn.pznucl(in) *= phelpt;
    pn.pnucl(in) *= phelpt;
  } else {
    const double e = pn.ennuc(ip) + pn.ennuc(in);
    const double m2 = (e - rs.ptres) * (e + rs.ptres);
    if (!(m2 > 0)) return reject();
    const double m = std::sqrt(m2);
    if (mpo + mpn >= m) return reject();
    gamcm = e / m;
    eta[0] = rs.pxres / m, eta[1] = rs.pyres / m, eta[2] = rs.pzres / m;
    etaeta = rs.ptres / m;
    // The projectile's momentum across the pair's motion gives the plane of the new momenta.
    const double pp[3] = {pn.pxnucl(ip), pn.pynucl(ip), pn.pznucl(ip)};
    double u[3];
    {
      const double f = rs.ptres2 > 0 ? dot(eta, pp) * m2 / rs.ptres2 : 0.0;
      for (int k = 0; k < 3; ++k) u[k] = pp[k] - eta[k] * f;
    }
    const double ul = std::sqrt(dot(u, u));
    if (ul > 5e-16) {
      for (double& x : u) x /= ul;
    } else {
      raco(u[0], u[1], u[2]);
    }
    ecmspr = (mpo * mpo - mpn * mpn + m2) / (2 * m);
    ecmsnu = m - ecmspr;
    pcms = std::sqrt(std::max(0.0, ecmspr * ecmspr - mpo * mpo));
    const double lo = gamcm * ecmspr - etaeta * pcms, hi = gamcm * ecmspr + etaeta * pcms;
    if (!(pn.ennuc(ip) >= lo && pn.ennuc(ip) <= hi)) return reject();
    // The projectile keeps its energy: the angle to the pair's motion follows.
    const double den = etaeta * pcms;
    if (!(den > 0)) return reject();
    const double cth = std::clamp((pn.ennuc(ip) - gamcm * ecmspr) / den, -1.0, 1.0);
    const double sth = std::sqrt((1 - cth) * (1 + cth));
    for (int k = 0; k < 3; ++k) q[k] = (pcms * cth / etaeta) * eta[k] + pcms * sth * u[k];
    const double eq = dot(eta, q);
    const double hp = eq / (1 + gamcm) + ecmspr;
    const double hn = ecmsnu - eq / (1 + gamcm);
    pn.pxnucl(ip) = q[0] + eta[0] * hp;
    pn.pynucl(ip) = q[1] + eta[1] * hp;
    pn.pznucl(ip) = q[2] + eta[2] * hp;
    pn.pnucl(ip) = std::hypot(pn.pxnucl(ip), pn.pynucl(ip), pn.pznucl(ip));
    pn.pxnucl(in) = eta[0] * hn - q[0];
    pn.pynucl(in) = eta[1] * hn - q[1];
    pn.pznucl(in) = eta[2] * hn - q[2];
    pn.pnucl(in) = std::hypot(pn.pxnucl(in), pn.pynucl(in), pn.pznucl(in));
  }

  g2.potout = (pn.ennuc(ip) - mpo) + (pn.ennuc(in) - mpn) - g2.ekecon;

  // Formation lengths shortened by the actual four-momentum transfers.
  if (incpot.jflgft(4, 1) != 0) {
    auto transfer = [&](const double* pin, double ein, int k) {
      const double dx = pin[0] - pn.pxnucl(k), dy = pin[1] - pn.pynucl(k),
                   dz = pin[2] - pn.pznucl(k);
      const double de = ein - pn.ennuc(k);
      return std::abs(dx * dx + dy * dy + dz * dz - de * de);
    };
    const double qp = transfer(p0, elbpr, ip);
    if (qp > qsqcur) taucms[0] *= qsqcur / qp;
    const double qn = transfer(pf, elbnuc, in);
    if (qn > qsqcur) taucms[1] *= qsqcur / qn;
  }

  // The hole of the struck nucleon.
  record_single_hole(ikpmx, lbimpc, icycl, nhole, 1000 * kprin + kt);
  g.amcrea(j) += mpo + mpn - mt - mpr;

  // Formation times of the two new particles.
  const double rhocmp = nucpot.rhoeff(1, 1) + nucpot.rhoeff(1, 2);
  const double rhonow = s <= 100 ? nucpot.rhoeff(s, 1) + nucpot.rhoeff(s, 2) : 0.0;
  for (int jp = 1; jp <= 2; ++jp) {
    const int kp = npncld + jp;
    pn.xlcnuc(kp) = pn.xstnuc(kp);
    pn.ylcnuc(kp) = pn.ystnuc(kp);
    pn.zlcnuc(kp) = pn.zstnuc(kp);
    pn.slcnuc(kp) = kt == 1 ? g2.sigmap : g2.sigman;
    pn.agenuc(kp) = nucgii.agexin(nucgii.nuscin(j), j);
    pn.freepa(kp) = rnccrr(pn.kpnucl(kp), rhonow, rhocmp, 0, false);
    const int code = jp == 1 ? pn.kpnucl(kp) : -pn.kpnucl(kp);
    double ptttra = 0;
    if (etaeta > 0) {
      const double cx = eta[1] * pn.pznucl(kp) - eta[2] * pn.pynucl(kp);
      const double cy = eta[2] * pn.pxnucl(kp) - eta[0] * pn.pznucl(kp);
      const double cz = eta[0] * pn.pynucl(kp) - eta[1] * pn.pxnucl(kp);
      ptttra = std::sqrt(cx * cx + cy * cy + cz * cz) / etaeta;
    }
    const double am = part.am(pn.kpnucl(kp));
    const double tau =
        rtaufr(code, am, rhonow, pn.pnucl(kp), pn.taufor, taucms[jp - 1], ptttra, pn.amrsft, false);
    if (it == 1) {
      pn.crrpap(kp) = 0, pn.crrpan(kp) = 100;
    } else {
      pn.crrpan(kp) = 0, pn.crrpap(kp) = 100;
    }
    const double mm = am > 5e-16 ? am : pn.pnucl(kp);
    pn.taufpa(kp) = pn.pnucl(kp) > 0 ? mm * tau / pn.pnucl(kp) : 0.0;
    pn.ilinuc(kp, j) = nucgii.nuscin(j);
    pn.latauf(kp) = false;
  }

  g2.wllred = 1;
  finish_collision(icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, isfsav, 0, 0, 0, 0,
                   taucms);
}

} // namespace

bool two_body_uses_tables(int kprin, double ekesam, double plasam, double r) {
  switch (std::abs(part.iptype(kprin))) {
  case 2: return ekesam < 0.02 + 0.08 * r;
  case 4: return plasam <= 1.5 + 0.3 * (r - 0.5);
  default: return plasam <= 1.8 + 0.3 * (r - 0.5);
  }
}

void ancnuc(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  two_body(Family::antinucleon, ikpmx, krflin, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0,
           nneu0, ltrnxt);
}

void kaonuc(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  two_body(Family::kaon, ikpmx, krflin, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0,
           ltrnxt);
}

void kbanuc(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  two_body(Family::antikaon, ikpmx, krflin, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0,
           nneu0, ltrnxt);
}

} // namespace voran
