// Collision of a low-energy neutron on a medium with point-wise data: the dispatch to the
// hydrogen-1, lithium-6 and general events, and the general event, which chooses the reaction
// channel from the channel cross sections and builds its final state: elastic scattering (free
// gas in the thermal range), inelastic scattering with its gamma cascade, capture, and the
// reactions emitting one or two particles.
#include <algorithm>
#include <array>
#include <cmath>

#include "lowneutron/data_helpers.hpp"
#include "lowneutron/pointwise.hpp"
#include "lowneutron/pointwise_elements.hpp"
#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/pointwise_kinematics.hpp"
#include "lowneutron/pointwise_photons.hpp"
#include "lowneutron/pointwise_xsec.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/legendre_sampling.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/cmblnc.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/isotop.hpp"
#include "records/lchpwx.hpp"
#include "records/lowneu.hpp"
#include "records/lwnpwx.hpp"
#include "records/paprop.hpp"
#include "records/pwxelm.hpp"
#include "records/resnuc.hpp"
#include "records/thrscm.hpp"

namespace voran {

namespace {

constexpr double kAnorm = 0.16844867497713667; // 25 e^-5
constexpr double kSixE5 = 0.0404276819945128;  // 6 e^-5
constexpr int kMaxLeg = 64;                    // Legendre coefficients of the elastic table

PwxSigma sigpwx;
PwxRun chrun; // the channels with data and their running sum

// Energy of a neutron standing for group ig: 1/E above 5 kT, the flux Maxwellian below, the two
// joined continuously in a group that straddles 5 kT.
double group_energy(int ig, double tempcr) {
  const double ekgmax = blnkcm.dget(lowneu.idxsec + ig);
  const double ekgmin = blnkcm.dget(lowneu.idxsec + ig + 1);
  const double akt = pwk::bltzmn * tempcr;
  const double lmin = std::log(ekgmin), lmax = std::log(ekgmax);
  if (!(akt > 0) || ekgmin > 5 * akt) return std::exp(lmin + flrndm() * (lmax - lmin));
  const double xmin = ekgmin / akt, xmax = ekgmax / akt;
  if (xmax <= 5) return akt * pwk::maxwell_x(xmin, xmax, "EVPWXS");
  const double l5 = std::log(5 * akt);
  const double p1 = kAnorm * (lmax - l5);
  const double pm = (xmin + 1) * std::exp(-xmin) - kSixE5;
  const double r = flrndm() * (p1 + pm);
  if (r < p1) return std::exp(l5 + r / p1 * (lmax - l5));
  return akt * pwk::maxwell_x(xmin, 5, "EVPWXS");
}

struct KeptMasses {
  int ia = -1, iz = -1;
  bool listrd = false;
  double mn = 0, mh = 0, amn = 0, ama = 0;
};
std::array<KeptMasses, 8> kept_masses;

// The masses of (ia, iz) from the mass tables, kept in k. Out of line: the kept masses serve
// nearly every call, and their look-up then needs no registers saved for this one.
[[gnu::noinline]] void new_masses(KeptMasses& k, int ia, int iz, double mn, double mh, double& amn,
                                  double& ama) {
  int izz0 = 0;
  amn = ia * pwk::amuc12 + exmsaz(ia, iz, true, izz0) / 1000;
  ama = amnama(amn, ia, iz);
  k = KeptMasses{ia, iz, isotop.listrd, mn, mh, amn, ama};
}

} // namespace

void channel_residue(int ich, int ia, int iz, int& ib, int& ic) {
  ib = paprop.ibarch(8) + ia;
  ic = paprop.ichrge(8) + iz;
  for (int j = 1; j <= 4; ++j) {
    const int kp = lwnpwx.kscpwx(j, ich);
    if (kp == 0) continue;
    ib -= paprop.ibarch(kp);
    ic -= paprop.ichrge(kp);
  }
}

// Nuclear and atomic masses of (ia, iz), kept for a few nuclei: the same while the mass tables
// and the fragments' nucleon masses that they come from stay as they are.
void pointwise_masses(int ia, int iz, double& amn, double& ama) {
  KeptMasses& k = kept_masses[static_cast<std::size_t>(ia) & 7];
  const double mn = fheavy.amheav(1), mh = fheavy.amheav(2);
  if (k.ia == ia && k.iz == iz && k.listrd == isotop.listrd && k.mn == mn && k.mh == mh) {
    amn = k.amn;
    ama = k.ama;
    return;
  }
  new_masses(k, ia, iz, mn, mh, amn, ama);
}

namespace {

// The residual (ia, iz) in its ground state takes the whole system.
void whole_system(int ia, int iz) {
  Resnuc& r = resnuc;
  const Cmblnc& c = cmblnc;
  r.ibres = ia;
  r.icres = iz;
  if (ia == r.ibtar && iz == r.ichtar) {
    r.amnres = r.amntar;
    r.ammres = r.ammtar;
  } else {
    pointwise_masses(ia, iz, r.amnres, r.ammres);
  }
  pwk::residual_takes_totals();
  r.ptres2 = c.pttot * c.pttot;
  r.ekres = c.ettot - r.amnres;
}

void clear_residual() {
  Resnuc& r = resnuc;
  r.icres = 0;
  r.ekres = 0;
  r.pxres = r.pyres = r.pzres = 0;
  r.ptres = 0;
}

// The centre-of-mass direction of elastic scattering on set kpwxs at ekneu from its Legendre
// table (isotropic without one), about the total momentum.
void legendre_direction(double ekneu, int kpwxs, double& nx, double& ny, double& nz) {
  const Cmblnc& c = cmblnc;
  const int nl = std::min(lwnpwx.nellcf(kpwxs), kMaxLeg);
  const int ne = lwnpwx.nelsen(kpwxs);
  double coeflg[kMaxLeg + 1] = {0.5};
  if (lwnpwx.nellcf(kpwxs) > kMaxLeg) flabrt("EVPWXS", "TOO MANY ELASTIC LEGENDRE TERMS");
  if (ne >= 1 && nl >= 1) {
    const auto* table = static_cast<const float*>(
        blnkcm.words(lwnpwx.kelpwx(kpwxs) + 1, static_cast<long>(ne) * (nl + 1)));
    if (ne >= 2) {
      intpwx(ekneu, table, nl + 1, ne, 0, coeflg + 1);
    } else {
      for (int l = 1; l <= nl; ++l) coeflg[l] = table[l];
    }
  }
  if (nl < 1 || std::fabs(coeflg[1]) + std::fabs(nl >= 2 ? coeflg[2] : 0.0) < 1e-30) {
    raco(nx, ny, nz);
  } else {
    const double cost = cslgnd(nl, std::span<double>(coeflg, nl + 1));
    pwk::about_axis(cost, c.pxttot, c.pyttot, c.pzttot, c.pttot, nx, ny, nz);
  }
}

// Elastic scattering; the recoil ends in fheavy or, below half its threshold, in resnuc.
void elastic(double& ekneu, double& planeu, double& u, double& v, double& w, double wate, int imed,
             int imat, int kpwxs, bool& lrsncs) {
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  Fheavy& h = fheavy;
  Genstk& g = genstk;
  const double amn = pwk::amntrn, am = r.amntar;
  const int ia = r.ibtar, iz = r.ichtar;
  const double ek0 = ekneu;
  lrsncs = false;
  if (h.npheav >= dimpar::mxheav) flabrt("EVPWXS", "FHEAVY FULL");
  const int n = ++h.npheav;
  int kh = 7;
  if (iz == 1 && ia == 2)
    kh = 3;
  else if (iz == 1 && ia == 3)
    kh = 4;
  else if (iz == 2 && ia == 3)
    kh = 5;
  else if (iz == 2 && ia == 4)
    kh = 6;
  h.kheavy(n) = kh;
  if (kh == 7) {
    h.ibheav(7) = ia;
    h.icheav(7) = iz;
    h.imheav(7) = 0;
    h.ihheav(7) = 0;
    h.amnhea(7) = am;
    h.amheav(7) = r.ammtar;
  }
  const double tmp = lwnpwx.tmppwx(kpwxs);
  const double akt = pwk::bltzmn * tmp;
  double ekthrm = 0, ptarg = 0, costhr = 0;
  bool done = false;
  if (ekneu < (845.609067 / am + 5) * akt) {
    if (ekneu < 0.02) {
      nthrsc(ekneu, planeu, u, v, w, imed, imat, tmp, sigpwx(kpwxel), ekthrm);
      h.pheavy(n) = r.ptres;
      if (r.ptres > 0) {
        h.cxheav(n) = r.pxres / r.ptres;
        h.cyheav(n) = r.pyres / r.ptres;
        h.czheav(n) = r.pzres / r.ptres;
      } else {
        h.cxheav(n) = h.cyheav(n) = 0;
        h.czheav(n) = 1;
      }
      h.tkheav(n) = r.ekres;
      r.icres = r.ibres = 0;
      done = true;
    } else {
      // The target with a Maxwellian momentum.
      const double sg = std::sqrt(akt * am);
      double gx, gy, gz;
      flnrr2(gx, gy);
      flnrrn(gz);
      gx *= sg;
      gy *= sg;
      gz *= sg;
      c.pxttot += gx;
      c.pyttot += gy;
      c.pzttot += gz;
      c.pttot = std::sqrt(c.pxttot * c.pxttot + c.pyttot * c.pyttot + c.pzttot * c.pzttot);
      ptarg = std::sqrt(gx * gx + gy * gy + gz * gz);
      const double x = ptarg * ptarg / (2 * am * am);
      ekthrm = am * x * (1 - 0.5 * x * (1 - x));
      c.ettot += ekthrm;
      costhr = ptarg > 0 ? (gx * u + gy * v + gz * w) / ptarg : 0;
    }
  }
  if (!done) {
    const double umo = std::sqrt((c.ettot - c.pttot) * (c.ettot + c.pttot));
    pwk::Boost bst;
    bst.set(c.ettot, c.pxttot, c.pyttot, c.pzttot, umo);
    // Centre-of-mass angle from the set's inverse distributions or else its Legendre table,
    // about the total momentum.
    double nx, ny, nz, cost = 0;
    if (cspwxs(kpwxs, ekneu, cost)) {
      pwk::about_axis(cost, c.pxttot, c.pyttot, c.pzttot, c.pttot, nx, ny, nz);
    } else {
      legendre_direction(ekneu, kpwxs, nx, ny, nz);
    }
    // Two-body kinematics in the centre-of-mass system.
    const double a = amn * ekthrm + ekneu * am + ekneu * ekthrm - planeu * ptarg * costhr;
    const double pcms = std::sqrt(std::max(0.0, a * (a + 2 * amn * am))) / umo;
    const double es = pwk::kinetic(pcms, amn) + amn;
    double qx, qy, qz;
    bst.lab(es, pcms * nx, pcms * ny, pcms * nz, qx, qy, qz);
    planeu = std::sqrt(qx * qx + qy * qy + qz * qz);
    u = qx / planeu;
    v = qy / planeu;
    w = qz / planeu;
    ekneu = pwk::kinetic(planeu, amn);
    const double s = pcms * (bst.ex * nx + bst.ey * ny + bst.ez * nz);
    const double ers = std::max(am + pwk::kinetic(pcms, am), umo - es);
    const double f = ers - s / (bst.gam + 1);
    const double rx = bst.ex * f - pcms * nx, ry = bst.ey * f - pcms * ny,
                 rz = bst.ez * f - pcms * nz;
    const double pr = std::sqrt(rx * rx + ry * ry + rz * rz);
    h.pheavy(n) = pr;
    if (pr > 0) {
      h.cxheav(n) = rx / pr;
      h.cyheav(n) = ry / pr;
      h.czheav(n) = rz / pr;
    } else {
      h.cxheav(n) = h.cyheav(n) = 0;
      h.czheav(n) = 1;
    }
    h.tkheav(n) = pwk::kinetic(pr, h.amnhea(kh));
  }

  // Fragment or residual nucleus.
  h.infhea(n) = 0;
  h.agheav(n) = 0;
  h.wheavy(n) = wate;
  double thr;
  if (kh < 7) {
    thr = thrscm.ethrij(-kh);
  } else {
    const double p = thrscm.pthrij(-6) * h.amnhea(7) / paprop.am(-6);
    thr = pwk::kinetic(p, h.amnhea(7));
  }
  // The residual's momentum is set below in either case; its energy is what the two bodies
  // leave of the system when the recoil leaves as a fragment.
  if (h.tkheav(n) > 0.5 * thr) {
    if (!done) r.eres = c.ettot - ekneu - amn - h.tkheav(n) - h.amnhea(kh);
    r.icres = r.ibres = 0;
    r.ekres = 0;
    r.ptres = 0;
    r.pxres = r.pyres = r.pzres = 0;
    g.tv = ek0 - ekneu - h.tkheav(n);
  } else {
    r.ptres = h.pheavy(n);
    r.pxres = h.pheavy(n) * h.cxheav(n);
    r.pyres = h.pheavy(n) * h.cyheav(n);
    r.pzres = h.pheavy(n) * h.czheav(n);
    r.ekres = h.tkheav(n);
    r.ibres = h.ibheav(kh);
    r.icres = h.icheav(kh);
    r.amnres = h.amnhea(kh);
    r.ammres = h.amheav(kh);
    r.eres = r.amnres + r.ekres;
    r.ptres2 = r.ptres * r.ptres;
    g.tvrecl = h.tkheav(n);
    g.tv = ek0 - ekneu;
    --h.npheav;
  }
}

} // namespace

// The general event and its helpers are built into this dispatch (flatten): the collision's
// references then stay those of the caller, with no second passing of the event's arguments.
[[gnu::flatten]] void evepwn(int& ig, double& ekneu, double& planeu, double& u, double& v,
                             double& w, double& wate, int imed, int imat, int nreg, int* igsec,
                             double& wratio, double& weiref, double& wninou, double& wcinou,
                             double& wfiss, double& wrsnc, double& tkniel, double& tkrnie,
                             double& tkedpa, bool& lfsslw, bool& lrsncs, bool& lexplc, bool& lcnene,
                             bool& lcnint) {
  Resnuc& r = resnuc;
  fheavy.npheav = 0;
  genstk.np = 0;
  r.ievpro = r.ievdeu = r.ievtri = r.iev3he = r.iev4he = 0;
  r.icres = r.ibres = r.istres = r.ismres = r.ihyres = 0;
  r.lrnfss = r.lfragm = false;
  r.ibrfrg = r.icrfrg = 0;
  r.pxres = r.pyres = r.pzres = 0;
  lrsncs = lrsncs && lowneu.klnrnc(imed) > 0;
  int kpwxs = lowneu.icnmed(imed) / 1000;
  const int kind = lowneu.icnmed(imed) % 1000;
  if (kind == Pwxelm::kElement) {
    // A natural element: the isotope first, by its share of the total at this energy.
    const int e = kpwxs;
    if (e < 1 || e > pwxelm.nelem || ekneu < pwxelm.emin[static_cast<std::size_t>(e - 1)] ||
        ekneu > pwxelm.emax[static_cast<std::size_t>(e - 1)]) {
      lcnint = false;
      return;
    }
    kpwxs = pointwise_element_isotope(e, ekneu, flrndm());
  } else if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs || ekneu < lwnpwx.emnpwx(kpwxs) ||
             ekneu > lwnpwx.emxpwx(kpwxs)) {
    lcnint = false;
    return;
  }
  // A material without a temperature of its own takes that of the data.
  const double tempcr = lowneu.tmnmln(imat) > 0 ? lowneu.tmnmln(imat) : lwnpwx.tmppwx(kpwxs);
  switch (kind) {
  case 1:
    ev1hpw(ig, ekneu, planeu, u, v, w, wate, imed, imat, tempcr, nreg, igsec, wratio, weiref,
           wninou, wcinou, wfiss, wrsnc, tkniel, tkrnie, tkedpa, lfsslw, lrsncs, lexplc, lcnene,
           kpwxs);
    break;
  case 6:
    e6lipw(ig, ekneu, planeu, u, v, w, wate, imed, imat, tempcr, nreg, igsec, wratio, weiref,
           wninou, wcinou, wfiss, wrsnc, tkniel, tkrnie, tkedpa, lfsslw, lrsncs, lexplc, lcnene,
           kpwxs);
    break;
  default:
    pwxelm.kcur = kpwxs;
    evpwxs(ig, ekneu, planeu, u, v, w, wate, imed, imat, tempcr, nreg, igsec, wratio, weiref,
           wninou, wcinou, wfiss, wrsnc, tkniel, tkrnie, tkedpa, lfsslw, lrsncs, lexplc, lcnene);
    pwxelm.kcur = 0;
    break;
  }
}

void evpwxs(int& ig, double& ekneu, double& planeu, double& u, double& v, double& w, double& wate,
            int imed, int imat, double tempcr, int /*nreg*/, int* igsec, double& /*wratio*/,
            double& /*weiref*/, double& wninou, double& wcinou, double& wfiss, double& wrsnc,
            double& tkniel, double& tkrnie, double& tkedpa, bool& lfsslw, bool& lrsncs,
            bool& lexplc, bool& lcnene) {
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  const double amn = pwk::amntrn;
  g.np = g.np0 = 0;
  fheavy.npheav = 0;
  r.ibrfrg = r.icrfrg = 0;
  g.tv = 0;
  lexplc = true;
  lfsslw = false;
  wfiss = tkniel = tkrnie = tkedpa = 0;
  wrsnc = wate;
  wninou = -wate;
  const bool lcnen0 = lcnene;

  if (!lcnene) {
    ekneu = group_energy(ig, tempcr);
    planeu = std::sqrt(ekneu * (ekneu + pwk::twomn));
  }
  const int kpwxs = pointwise_collision_set(imed);
  if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs) flabrt("EVPWXS", "KPWXS=<0 OR >NMPWXS");
  const int code = lwnpwx.iazpwx(kpwxs);
  const int iz = code / 10000, ia = (code % 10000) / 10;
  r.ichtar = iz;
  r.ichbln = -iz;
  r.ibtar = ia;
  pointwise_masses(ia, iz, r.amntar, r.ammtar);
  c.ettot = r.amntar + amn + ekneu;
  c.pttot = planeu;
  c.pxttot = planeu * u;
  c.pyttot = planeu * v;
  c.pzttot = planeu * w;
  c.umoini = std::sqrt((c.ettot - c.pttot) * (c.ettot + c.pttot));
  // A collision without effect (below the threshold of the level or reaction chosen): the
  // neutron goes on as it came, nothing is made.
  auto no_effect = [&]() {
    r.ibres = 0;
    r.ichbln = 0;
    wninou = 0;
    lcnene = lcnen0;
    clear_residual();
    wcinou = 0;
  };
  // A reaction of one or two particles whose products (mass products) and ground-state residual
  // outweigh the system in these masses (an evaluation's threshold a little below theirs, as
  // Na-23's (n,2n) by 4 keV) cannot happen here: the collision is one without effect, as for a
  // level or a reaction of more particles below its threshold.
  auto below_threshold = [&r](double products) {
    return !(pwk::residual_mass() - products - r.amnres >= 0);
  };
  // Channel choice over the channels with data; the level channels are part of the inelastic
  // channel.
  // The elastic channel comes first and is chosen most often: where the set keeps the sum of
  // the channels as a table, the elastic cross section alone decides whether it is chosen, and
  // the others are looked up only when it is not (the same choice, to rounding).  For a
  // built-in set's other reactions the channels its tables took are left out of the choice, and
  // the sum of the whole set does not serve.
  const int nbuilt = static_cast<int>(pwxelm.kbuilt.size());
  const bool partial = pwxelm.kbuilt[0] != 0;
  const double sall = partial ? -1 : sgpwch(ekneu, kpwxs);
  double uin = 0;
  int ich = 0;
  chrun.n = 0;
  double xch = 0;
  if (sall > 0) {
    sigpwx(kpwxel) = sgpwone(ekneu, kpwxs, kpwxel);
    xch = flrndm();
    if (xch * sall < sigpwx(kpwxel)) ich = kpwxel;
  }
  if (ich == 0) {
    sgpwrn(ekneu, kpwxs, sigpwx, kpwxel, mxrpwx, chrun, kpwx1s, kpwxco);
    if (partial) pwxomit(chrun, pwxelm.kbuilt.data(), nbuilt);
    if (!(sall > 0)) xch = flrndm();
    const double rr = xch * chrun.cum[static_cast<std::size_t>(chrun.n)];
    ich = pwxpick(chrun, rr, uin);
  }
  if (ich == 0) flabrt("EVPWXS", "NO CHANNEL SELECTED");

  const int id1 = lwnpwx.kscpwx(1, ich), id2 = lwnpwx.kscpwx(2, ich);
  const int nheavy0 = fheavy.npheav; // the heavy fragments before the event's
  // The incident energy, direction and weight, for the photons of the evaluation's photon
  // production (taken here, where the channel is known: elastic scattering makes none).
  const double ekin = ekneu, wgam = wate, udir = u, vdir = v, wdir = w;
  int ichgam = ich; // the channel whose photon table replaces the cascade's photons
  if (ich == kpwxel) {
    elastic(ekneu, planeu, u, v, w, wate, imed, imat, kpwxs, lrsncs);
    ig = -1;
    wninou = 0;
    lcnene = true;
  } else if (ich == kpwxin) {
    chrun.n = 0;
    sgpwrn(ekneu, kpwxs, sigpwx, kpwx1s, kpwxco, chrun);
    const double rl = chrun.cum[static_cast<std::size_t>(chrun.n)] * uin;
    double ul = 0;
    const int il = pwxpick(chrun, rl, ul);
    if (il == 0) flabrt("EVPWXS", "NO INELASTIC CHANNEL SELECTED");
    ichgam = il;
    whole_system(ia, iz);
    double wnout = wate;
    bool lrejec = false;
    nipwxs(ekneu, planeu, u, v, w, wnout, wate, igsec, false, il - 5, kpwxs, lrejec);
    if (lrejec) {
      // Below the level's threshold.
      no_effect();
      return;
    }
    // A residual that broke up (gone, and not as the de-excited heavy fragment the cascade
    // makes of it) has no excitation left for the channel's photon table.
    if (r.ibres == 0 && (fheavy.npheav < 1 || fheavy.kheavy(fheavy.npheav) != 7)) ichgam = 0;
    wate = wnout;
    wninou = 0;
    ig = -1;
    lcnene = wnout > 1e-30;
  } else if (ich == kpwxfs) {
    flabrt("EVPWXS", "POINTWISE FISSION NOT YET IMPLEMENTED");
  } else if (ich == kpwxcp) {
    whole_system(ia + 1, iz);
    ngpwxs(ekneu, planeu, u, v, w, wate, igsec, false, kpwxs);
    ekneu = planeu = 0;
    wate = 0;
    ig = -1;
    lcnene = false;
  } else if (ich >= kpwxpr && ich <= kpwxal) {
    whole_system(paprop.ibarch(8) + ia - paprop.ibarch(id1),
                 paprop.ichrge(8) + iz - paprop.ichrge(id1));
    if (below_threshold(paprop.am(id1))) {
      no_effect();
      return;
    }
    double wnout = wate;
    xypwxs(ekneu, planeu, u, v, w, 8, id1, wnout, wate, igsec, false, kpwxs, ich,
           photon_mean_energy(kpwxs, ich, ekin));
    ig = -1;
    wate = wnout;
    wninou += wnout;
    lcnene = wnout > 1e-30;
  } else if (ich == kpwx2n || ich == kpwxna || ich == kpwxnp || ich == kpwxnd || ich == kpwxnt ||
             ich == kpwxn3) {
    whole_system(paprop.ibarch(8) + ia - paprop.ibarch(id1) - paprop.ibarch(id2),
                 paprop.ichrge(8) + iz - paprop.ichrge(id1) - paprop.ichrge(id2));
    if (below_threshold(paprop.am(id1) + paprop.am(id2))) {
      no_effect();
      return;
    }
    double wnout = wate;
    yzpwxs(ekneu, planeu, u, v, w, 8, id1, id2, wnout, wate, igsec, false, kpwxs, ich);
    wate = wnout;
    // The neutron balance counts every neutron made: (n,2n) adds one.
    wninou = id2 == 8 ? wnout : 0;
    ig = -1;
    lcnene = wnout > 1e-30;
  } else if (ich == kpw2na || ich == kpw3na || ich == kpw2np || ich == kpwx3n) {
    // More than two particles: the residual is what the listed ones leave.
    int ib = 0, ic = 0;
    channel_residue(ich, ia, iz, ib, ic);
    whole_system(ib, ic);
    int nneut = 0;
    bool lrejec = false;
    mlpwxs(ekneu, planeu, u, v, w, wate, igsec, kpwxs, ich, nneut, lrejec);
    if (lrejec) {
      // Below the reaction's threshold.
      no_effect();
      return;
    }
    // The neutron balance counts every neutron made beyond the incident one.
    wninou = (nneut - 1) * wate;
    ig = -1;
    lcnene = true;
  } else if (charged_pair_channel(ich)) {
    // Two charged particles and no neutron: the neutron is absorbed, as in capture.
    whole_system(paprop.ibarch(8) + ia - paprop.ibarch(id1) - paprop.ibarch(id2),
                 paprop.ichrge(8) + iz - paprop.ichrge(id1) - paprop.ichrge(id2));
    bool lrejec = false;
    ccpwxs(ich, wate, igsec, lrejec, photon_mean_energy(kpwxs, ich, ekin));
    if (lrejec) {
      // Below the reaction's threshold.
      no_effect();
      return;
    }
    ekneu = planeu = 0;
    wate = 0;
    ig = -1;
    lcnene = false;
  }
  // Other channels have no final state here: the charge check below stops the run.
  // The evaluation's photons of the channel, then the light nuclei of the final state counted.
  if (ich != kpwxel) {
    // The evaluation's photons replace the cascade's, drawn apart from the excitation they
    // replace: energy closes on average, not event by event. Where they carry less than it on
    // average (Na-23: its summed reaction's photons shared over the partials), the share they
    // leave goes to the kerma, as the evaluation's balance gives it; a deposit of the difference
    // to the photons drawn would follow their spread (0.3-0.8 of the excitation) and, never
    // negative, doubled iron-56's kerma at 14 MeV.
    gmpwxs(kpwxs, ichgam, ekin, udir, vdir, wdir, wgam, igsec, nheavy0);
    pwlcnt();
  }

  if (r.ibres != 0) {
    r.ptres = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
  } else {
    clear_residual();
    r.ievaph = r.ievpro + r.ievdeu + r.ievtri + r.iev3he + r.iev4he;
    lrsncs = lrsncs && (r.ievaph > 0 || r.ibrfrg > 0);
  }
  int icharge = r.icres;
  for (int k = 1; k <= g.np; ++k) icharge += paprop.ichrge(g.kpart(k));
  for (int k = 1; k <= fheavy.npheav; ++k) icharge += fheavy.icheav(fheavy.kheavy(k));
  if (icharge != r.ichtar) flabrt("EVPWXS", "CHARGE BALANCE");
  wcinou = (r.icres + r.ichbln) * wrsnc;
}

namespace {

// Adds n nuclei (A, Z) of the light ones to the emission counters; false for any other nucleus.
bool count_light(int ia, int iz, int n) {
  Resnuc& r = resnuc;
  if (ia == 1 && iz == 1)
    r.ievpro += n;
  else if (ia == 2 && iz == 1)
    r.ievdeu += n;
  else if (ia == 3 && iz == 1)
    r.ievtri += n;
  else if (ia == 3 && iz == 2)
    r.iev3he += n;
  else if (ia == 4 && iz == 2)
    r.iev4he += n;
  else
    return false;
  return true;
}

// What an unbound residue (A, Z) breaks into: alphas and protons; false for a bound nucleus.
bool unbound(int ia, int iz, int& nalpha, int& nproton) {
  nalpha = nproton = 0;
  if (ia == 8 && iz == 4)
    nalpha = 2;
  else if (ia == 5 && iz == 2)
    nalpha = 1;
  else if (ia == 5 && iz == 3)
    nalpha = nproton = 1;
  else
    return false;
  return true;
}

} // namespace

void pwlcnt() {
  const Genstk& g = genstk;
  Fheavy& h = fheavy;
  for (int k = 1; k <= g.np; ++k) {
    const int kp = g.kpart(k);
    if (kp == 1 || (kp <= -3 && kp >= -6)) count_light(paprop.ibarch(kp), paprop.ichrge(kp), 1);
  }
  for (int n = 1; n <= h.npheav; ++n) {
    const int kh = h.kheavy(n);
    if (kh < 1 || kh > dimpar::kxheav) continue;
    const int ia = h.ibheav(kh), iz = h.icheav(kh);
    if (kh <= 6) {
      count_light(ia, iz, 1);
      continue;
    }
    int na = 0, np = 0;
    if (unbound(ia, iz, na, np)) {
      count_light(4, 2, na);
      count_light(1, 1, np);
    } else if (ia >= 2 && ia <= 4 && count_light(ia, iz, 1)) {
      // A light residue is the fragment of its kind (transported and marked as such).
      const int kind = ia == 2 ? 3 : ia == 4 ? 6 : iz == 1 ? 4 : 5;
      h.kheavy(n) = kind;
      if (h.amnhea(kind) > 0) h.pheavy(n) = pwk::momentum(h.tkheav(n), h.amnhea(kind));
    } else if (ia == 1 && iz == 1) {
      count_light(ia, iz, 1);
    } else if (ia > 4 && !(ia == resnuc.ibtar && iz == resnuc.ichtar)) {
      // The heavy residue of the reaction, counted here; the target's own recoil (elastic or
      // inelastic scattering) is no product and is never counted.
      Resnuc& r = resnuc;
      if (r.ibrfrg != 0) flabrt("EVPWXS", "TWO HEAVY RESIDUES");
      r.ibrfrg = ia;
      r.icrfrg = iz;
    }
  }
}

bool pwlcnd(int kpart) { return kpart != 8 && kpart != 7; }

} // namespace voran
