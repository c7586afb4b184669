// Neutron collisions on hydrogen-1 with point-wise data: radiative capture n + p -> d + gamma,
// free-gas scattering in the thermal range and elastic scattering with the tabulated
// centre-of-mass angle above it; the recoil proton is transported or, below a twentieth of its
// transport threshold, deposited, and never counted among the residual nuclei.
#include <algorithm>
#include <cmath>

#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/pointwise_kinematics.hpp"
#include "lowneutron/pointwise_xsec.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/cmblnc.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/lwnpwx.hpp"
#include "records/paprop.hpp"
#include "records/resnuc.hpp"
#include "records/thrscm.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kAmpn = 1.87783794; // proton plus neutron mass

// Appends the recoil proton to genstk and clears the residual.
void recoil_proton(double ekepro, double plapro, double cx, double cy, double cz, double weight,
                   int* igsec, double& wcinou, bool& lrsncs) {
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  if (g.np >= pwk::mxp)
    pwk::genstk_full(" **** Ev1hpw: overflow of Genstk common",
                     " during proton (n,p) generation !!! **** ");
  r.ibres = r.icres = 0;
  r.ekres = 0;
  r.ptres = r.pxres = r.pyres = r.pzres = 0;
  r.ichbln = -1;
  lrsncs = false;
  pwk::genstk_append(igsec, 1, ekepro, plapro, cx, cy, cz, weight);
  wcinou = -weight;
}

} // namespace

void elsckn(double& ekproj, double& pproj, double& u, double& v, double& w, double amproj,
            double& ektarg, double& ptarg, double& utarg, double& vtarg, double& wtarg,
            double amtarg, double omcost, bool llabfr) {
  const double mp = amproj, mt = amtarg;
  double cost = 1 - omcost;
  double sint = std::sqrt(std::max(0.0, (2 - omcost) * omcost));
  double ptx, pty, ptz; // total momentum
  double pnew;
  if (llabfr) {
    const double t = ekproj, p = pproj;
    ptx = p * u;
    pty = p * v;
    ptz = p * w;
    const double umo = std::sqrt(2 * t * mt + (mt + mp) * (mt + mp));
    const double pcms = mt * p / umo;
    ektarg = omcost * pcms * pcms / mt;
    if (!(ektarg <= t)) ektarg = t; // also a value that is not a number
    const double tnew = t - ektarg;
    pnew = std::sqrt((2 * mp + tnew) * tnew);
    ptarg = std::sqrt((2 * mt + ektarg) * ektarg);
    const double etacm = p / umo, gamcm = (t + mt + mp) / umo;
    const double plproj =
        std::min(gamcm * pcms * cost + etacm * std::sqrt(mp * mp + pcms * pcms), pnew);
    if (pnew > 5e-16) {
      const double sl = std::min(pcms * sint / pnew, 1.0);
      const double cl = std::sqrt((1 - sl) * (1 + sl));
      sint = sl;
      cost = plproj >= 0 ? cl : -cl;
    } else {
      cost = 0;
      sint = 1;
    }
    ekproj = tnew;
    pproj = pnew;
  } else {
    ptx = pty = ptz = 0;
    pnew = pproj;
    ptarg = pproj;
    ektarg = std::sqrt(mt * mt + pproj * pproj) - mt;
  }

  // Azimuth and turn of the direction.
  double cphi, sphi;
  pwk::disc_azimuth(cphi, sphi);
  double un, vn, wn;
  const double s2 = u * u + v * v;
  if (s2 < 2.5e-31) {
    un = cphi * sint;
    vn = sphi * sint;
    wn = w * cost;
  } else {
    const double s = std::sqrt(s2);
    un = sint * cphi * (u / s) * w - sint * sphi * (v / s) + u * cost;
    vn = sint * sphi * (u / s) + sint * cphi * (v / s) * w + v * cost;
    wn = w * cost - sint * cphi * s;
  }
  const double t = un * un + vn * vn + wn * wn - 1;
  if (std::fabs(t) > 2e-15) {
    if (std::fabs(t) > 1e-11)
      rt::write_l(iounit::lunerr, " ELSCKN:", " TXYZ:", 1 + t, " COSTHE,SINT02", cost, s2, " U,V,W",
                  un, vn, wn);
    const double f = 1 - 0.5 * t + 0.375 * t * t;
    un *= f;
    vn *= f;
    wn *= f;
  }
  u = un;
  v = vn;
  w = wn;

  // The target takes the rest of the momentum.
  const double tx = ptx - pnew * u, ty = pty - pnew * v, tz = ptz - pnew * w;
  const double tl = std::sqrt(tx * tx + ty * ty + tz * tz);
  if (tl < 5e-16) {
    utarg = -u;
    vtarg = -v;
    wtarg = -w;
  } else {
    utarg = tx / tl;
    vtarg = ty / tl;
    wtarg = tz / tl;
  }
}

void ev1hpw(int& ig, double& ekneu, double& planeu, double& u, double& v, double& w, double& wate,
            int imed, int imat, double /*tempcr*/, int /*nreg*/, int* igsec, double& /*wratio*/,
            double& /*weiref*/, double& wninou, double& wcinou, double& wfiss, double& wrsnc,
            double& tkniel, double& tkrnie, double& tkedpa, bool& lfsslw, bool& lrsncs,
            bool& lexplc, bool& lcnene, int kpwxs) {
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  Fheavy& h = fheavy;
  const double amp = pwk::amprtn, amn = pwk::amntrn;
  const double watold = wate;
  const bool lrsold = lrsncs;
  tkniel = tkrnie = tkedpa = 0;
  wfiss = 0;
  lfsslw = false;
  lrsncs = false;
  lexplc = true;
  wninou = -wate;
  g.np = 0;
  h.npheav = 0;
  g.tv = 0;

  // Energy: a neutron standing for its group gets one uniform in ln E inside the group.
  if (!lcnene) {
    const double eup = blnkcm.dget(lowneu.idxsec + ig);
    const double elo = blnkcm.dget(lowneu.idxsec + ig + 1);
    ekneu = std::exp(std::log(elo) + flrndm() * (std::log(eup) - std::log(elo)));
    planeu = std::sqrt((ekneu + pwk::twomn) * ekneu);
  }
  const double ek0 = ekneu;
  const double elneu = std::log(ek0);

  int ieofst = 0, ipofst = 0, ithflg = 1000;
  double sgmtot = 0, sgmela = 0, sgmabs = 0;
  sg1hpw(ek0, elneu, ieofst, ipofst, sgmtot, sgmela, sgmabs, ithflg, kpwxs);
  const double rndint = flrndm() * sgmtot;

  if (sgmabs > rndint) {
    // Capture: n + p -> d + gamma.
    if (g.np >= pwk::mxp)
      pwk::genstk_full(" **** Ev1hpw: overflow of Genstk common",
                       " during gamma generation !!! **** ");
    if (h.npheav >= dimpar::mxheav) flabrt("EV1HPW", "FHEAVY FULL");
    const int k = ++g.np;
    const int n = ++h.npheav;
    const double amd = paprop.am(-3);
    const double gamhyd = kAmpn - amd;
    double nx, ny, nz;
    raco(nx, ny, nz);
    if (ek0 > 1e-8) {
      c.ettot = ek0 + amp + amn;
      c.pttot = planeu;
      const double umo = std::sqrt((c.ettot - c.pttot) * (c.ettot + c.pttot));
      pwk::Boost bst;
      bst.set(c.ettot, planeu * u, planeu * v, planeu * w, umo);
      const double pcms = (umo + amd) * (umo - amd) / (2 * umo);
      double qx, qy, qz;
      g.tki(k) = bst.lab(pcms, pcms * nx, pcms * ny, pcms * nz, qx, qy, qz);
      const double pl = std::sqrt(qx * qx + qy * qy + qz * qz);
      g.tki(k) = g.plr(k) = pl;
      g.cxr(k) = qx / pl;
      g.cyr(k) = qy / pl;
      g.czr(k) = qz / pl;
      const double el = pcms * (bst.ex * nx + bst.ey * ny + bst.ez * nz);
      const double f = (umo - pcms) - el / (1 + bst.gam);
      const double dx = bst.ex * f - pcms * nx, dy = bst.ey * f - pcms * ny,
                   dz = bst.ez * f - pcms * nz;
      const double pd = std::sqrt(dx * dx + dy * dy + dz * dz);
      h.pheavy(n) = pd;
      h.cxheav(n) = dx / pd;
      h.cyheav(n) = dy / pd;
      h.czheav(n) = dz / pd;
      if (pd < 0.001 * amd) {
        const double hh = 0.5 * (pd / amd) * (pd / amd);
        h.tkheav(n) = amd * hh * (1 - 0.5 * hh);
      } else {
        h.tkheav(n) = std::sqrt(amd * amd + pd * pd) - amd;
      }
      const double echck = c.ettot - g.tki(k) - h.tkheav(n) - amd;
      if (std::fabs(echck) > 1e-10 * c.ettot)
        rt::write_l(iounit::lunerr, " *** Ev1hpw: Echck, Ettot", echck, c.ettot);
    } else {
      // The neutron momentum is neglected: photon and deuteron back to back.
      const double q = ek0 + gamhyd;
      double eg = q, td = 0;
      for (int it = 0; it < 3; ++it) {
        td = eg * eg / (2 * amd);
        eg = q - td;
      }
      g.tki(k) = g.plr(k) = eg;
      g.cxr(k) = nx;
      g.cyr(k) = ny;
      g.czr(k) = nz;
      h.tkheav(n) = td;
      h.pheavy(n) = pwk::momentum(td, amd);
      h.cxheav(n) = -nx;
      h.cyheav(n) = -ny;
      h.czheav(n) = -nz;
    }
    g.kpart(k) = 7;
    g.cxrpol(k) = -2;
    g.cyrpol(k) = g.czrpol(k) = 0;
    g.agesec(k) = 0;
    g.infext(k) = 0;
    igsec[k] = 0;
    g.wei(k) = watold;
    h.kheavy(n) = 3;
    h.wheavy(n) = watold;
    h.infhea(n) = 0;
    h.agheav(n) = 0;
    wate = 0;
    ekneu = planeu = 0;
    ig = -1;
    lcnene = false;
    g.tv = 0;
    r.ibres = r.icres = 0;
    r.ekres = 0;
    r.ptres = r.pxres = r.pyres = r.pzres = 0;
    r.ichbln = -1;
    // The deuteron is counted at the reaction (the recoil protons of scattering are no products).
    pwlcnt();
    wrsnc = watold;
    lrsncs = lrsold;
    wcinou = -watold;
    return;
  }

  wninou = 0;
  lcnene = true;
  ig = 0;
  const double thresh = 0.5 * thrscm.ethrij(1) / 10;
  if (ithflg == 1) {
    // Thermal range: free-gas scattering on the moving proton.
    r.amntar = amp;
    r.ibtar = 1;
    r.ichtar = 1;
    c.ettot = ek0 + amn + amp;
    c.pttot = planeu;
    c.pxttot = planeu * u;
    c.pyttot = planeu * v;
    c.pzttot = planeu * w;
    c.umoini = std::sqrt((c.ettot - c.pttot) * (c.ettot + c.pttot));
    double ekthrm = 0;
    nthrsc(ekneu, planeu, u, v, w, imed, imat, lwnpwx.tmppwx(kpwxs), sgmela, ekthrm);
    const double ekepro = r.ekres, plapro = r.ptres;
    if (ekepro <= thresh) {
      g.tv = ek0 - ekneu;
      r.ibres = r.icres = 0;
      r.ekres = 0;
      r.pxres = c.pxttot - planeu * u;
      r.pyres = c.pyttot - planeu * v;
      r.pzres = c.pzttot - planeu * w;
      r.ptres = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
      wrsnc = 0;
      lrsncs = false;
      wcinou = r.ichbln * watold;
    } else {
      const double cx = r.pxres / plapro, cy = r.pyres / plapro, cz = r.pzres / plapro;
      g.tv = ek0 - ekneu - ekepro;
      recoil_proton(ekepro, plapro, cx, cy, cz, watold, igsec, wcinou, lrsncs);
    }
    return;
  }

  // Elastic scattering with the tabulated centre-of-mass angle; the proton at rest.
  const double costhe = cs1hpw(ek0, elneu, ieofst, ipofst);
  r.amntar = amp;
  double ekepro = 0, plapro = 0, cx = 0, cy = 0, cz = 1;
  elsckn(ekneu, planeu, u, v, w, amn, ekepro, plapro, cx, cy, cz, r.amntar, 1 - costhe, true);
  if (ekepro <= thresh) {
    // The recoil stops where it was struck: the residual record carries it for its deposit and
    // damage, but a recoil is no reaction product and is not counted among the residual nuclei.
    g.tv = ekepro;
    r.ibres = r.icres = 1;
    r.amnres = amp;
    r.ammres = amnama(r.amnres, 1, 1);
    r.ekres = ekepro;
    r.ptres = plapro;
    r.pxres = plapro * cx;
    r.pyres = plapro * cy;
    r.pzres = plapro * cz;
    lrsncs = false;
    wrsnc = 0;
    wcinou = r.ichbln * watold;
  } else {
    g.tv = 0;
    recoil_proton(ekepro, plapro, cx, cy, cz, watold, igsec, wcinou, lrsncs);
  }
}

} // namespace voran
