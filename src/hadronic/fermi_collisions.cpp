// One hadron-nucleon collision of a multiple-collision event inside the nucleus: the valence
// projectile or one sea pair hits a nucleon that moves with its Fermi momentum in the well, the
// residual nucleus is kept on its mass shell, the collision mass and the nucleon's rest frame
// are worked out, the event kind is chosen (two chains, one chain, diffraction, the resonance
// model, or a two-body state when the mass is too small for chains), and the products are
// brought back to the laboratory.
#include <algorithm>
#include <cmath>

#include "decay/hadron_decay.hpp"
#include "hadronic/chain_models.hpp"
#include "hadronic/driver_models.hpp"
#include "hadronic/glauber.hpp"
#include "hadronic/hadron_nucleon_events.hpp"
#include "hadronic/hadron_selection.hpp"
#include "hadronic/pt_sampling.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/lorentz.hpp"
#include "numerics/random.hpp"
#include "numerics/variates.hpp"
#include "records/cmblnc.hpp"
#include "records/corinc.hpp"
#include "records/depnuc.hpp"
#include "records/finlsp.hpp"
#include "records/finpar.hpp"
#include "records/genthr.hpp"
#include "records/hadpar.hpp"
#include "records/inpdat.hpp"
#include "records/iounit.hpp"
#include "records/nucdat.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double kAmu = 0.9312389069362119;
constexpr double kElectron = 0.00051099906;
// Restarts of a sea collision whose projectile energy in the nucleon frame stays below its
// mass: each draws a new Fermi momentum, so this many mean the pair cannot interact.
constexpr int kMaxSeaRestarts = 1000;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// What one collision needs besides its arguments.
struct Coll {
  bool lseacl = false;
  int iseafl = 0, ivflag = 0;
  double amproj = 0, amtar = 0, espent = 0, pspent = 0, esptot = 0, psptot = 0, urmin2 = 0;
  double ekm = 0, pm = 0;
};

double two_body_momentum(double u, double m1, double m2) {
  const double a = (u - m1 - m2) * (u + m1 + m2) * (u - m1 + m2) * (u + m1 - m2);
  return a > 0 ? std::sqrt(a) / (2 * u) : 0.0;
}

// Two hadrons k1 (along +z of the collision frame) and k2 at mass umo, boosted along z into the
// nucleon rest frame (projectile momentum plabs, energy elabs), decayed, into hadpar.
void two_body_state(int& nhad, int k1, int k2, double umo, double plabs, double elabs,
                    double amtar) {
  Finpar& f = finpar;
  const Inpdat& ip = inpdat;
  const double m1 = part.am(k1), m2 = part.am(k2);
  const double pcms = two_body_momentum(umo, m1, m2);
  const double ml = std::min(m1, m2);
  double ptmin = 0, ptmax = pcms, plong = 0;
  double pt = pcms > 0 ? ptintr(ip.b3korv, ip.e3korv, ml, std::sqrt(pcms * pcms + ml * ml), ptmin,
                                ptmax, plong, std::abs(ip.iptkxv) % 10)
                       : 0.0;
  for (int k = 0; k < 200 && pt >= 0.999 * pcms && pcms > 0; ++k) pt *= 0.75;
  if (pt >= 0.999 * pcms) pt = 0;
  double sfe = 0, cfe = 1;
  sfecfe(sfe, cfe);
  const double pl = std::sqrt(std::max(0.0, pcms * pcms - pt * pt));
  const double gam = (elabs + amtar) / umo, bg = plabs / umo;
  const int k[2] = {k1, k2};
  const double m[2] = {m1, m2};
  for (int j = 0; j < 2; ++j) {
    const double s = j == 0 ? 1.0 : -1.0;
    const double e = std::sqrt(pcms * pcms + m[j] * m[j]);
    const int n = j + 1;
    f.pxf(n) = s * pt * cfe;
    f.pyf(n) = s * pt * sfe;
    f.pzf(n) = gam * s * pl + bg * e;
    f.hef(n) = gam * e + bg * s * pl;
    f.amf(n) = m[j];
    f.nref(n) = k[j];
    f.ichf(n) = part.ich(k[j]);
    f.ibarf(n) = part.ibar(k[j]);
    f.noqrk(n) = 0;
    chfnpr.anf(n) = chpart.aname(k[j]);
    f.ichnf(1, n) = -10;
    f.ichnf(2, n) = std::abs(f.ibarf(n)) + 2;
    f.ichnf(3, n) = 0;
  }
  int ihad = 2;
  for (int j = 1; j <= 2; ++j) {
    const int kc = part.kptoip(k[j - 1]);
    if (kc < 1 || kc > 64) rt::write_l(lunerr, " Ferevv: Ijnrea = 0, > 64 !!", k[j - 1], kc);
  }
  decay(ihad, parevt.lchdcy ? 3 : 2);
  Hadpar& h = hadpar;
  for (int j = 1; j <= ihad; ++j) {
    h.pxh(j) = f.pxf(j);
    h.pyh(j) = f.pyf(j);
    h.pzh(j) = f.pzf(j);
    h.heph(j) = f.hef(j);
    h.amh(j) = f.amf(j);
    h.ichh(j) = f.ichf(j);
    h.ibarh(j) = f.ibarf(j);
    h.nreh(j) = f.nref(j);
    chhdpr.anh(j) = chfnpr.anf(j);
    for (int i = 1; i <= 3; ++i) h.ichnh(i, j) = f.ichnf(i, j);
  }
  nhad = ihad;
}

// The sea pair's quarks joined with the nucleon's valence quarks into a meson and a baryon.
// False: no assignment fits the mass (the attempt is resampled).
bool sea_two_body(int& nhad, int iseafl, int ktt, double umo, double plabs, double elabs,
                  double amtar) {
  int q = iseafl;
  const int dbl = ktt == 1 ? 1 : 2, sgl = ktt == 1 ? 2 : 1;
  for (int flavour_try = 0; flavour_try < 4; ++flavour_try) {
    const bool first_double = flrndm() < 2.0 / 3.0;
    for (int swap = 0; swap < 2; ++swap) {
      const bool dbl_val = (swap == 0) == first_double;
      const int v = dbl_val ? dbl : sgl;
      const int d1 = dbl, d2 = dbl_val ? sgl : dbl;
      int m8 = 0, m10 = 0, m2 = 0, b8 = 0, b10 = 0, b2 = 0;
      hselec(-q, v, 0, m8, m10, m2, false);
      hselec(q, d1, d2, b8, b10, b2, false);
      if (m8 != 0 && b8 != 0 && part.am(m8) + part.am(b8) < umo) {
        two_body_state(nhad, m8, b8, umo, plabs, elabs, amtar);
        return true;
      }
    }
    if (q >= 3) {
      rt::write_l(lunerr, " Ferevv: insufficient Umo for", " charm/strange sea quarks", umo);
      q = q == 4 ? 3 : (flrndm() < 0.5 ? 1 : 2);
      continue;
    }
    break;
  }
  for (int u : {lunout, lunerr})
    rt::write_l(u, " Ferevv: insufficient Umo for va", "lence-sea interaction, resampling", umo);
  return false;
}

enum class Entry { valence, sea_split, sea };

// The collision body shared by both entries.
void collide(int& nhad, int& kpp, int ktt, double& pm, double& eekm, double& txx, double& tyy,
             double& tzz, double atemp, double ztemp, int ivvflg, Entry entry, double eeqsea,
             double eeqbse, int /*kprim*/, double eprim, double pprim, double eprold,
             double pprold) {
  Cmblnc& c = cmblnc;
  Nucdat& nd = nucdat;
  Depnuc& dp = depnuc;
  Resnuc& r = resnuc;
  Inpdat& ip = inpdat;
  const Genthr& gt = genthr;
  nhad = 0;
  Coll cl;
  int restarts = 0;
  for (;;) {
    // 1. Entry set-up.
    cl.amtar = part.am(ktt);
    if (entry == Entry::valence) {
      cl.amproj = part.am(kpp);
      cl.pspent = pm;
      cl.espent = eekm + cl.amproj;
      cl.iseafl = 0;
      cl.ivflag = ivvflg;
      cl.ekm = eekm;
      cl.pm = pm;
    } else if (entry == Entry::sea_split) {
      const int i = -ivvflg;
      cl.amproj = part.am(kpp);
      cl.espent = corinc.xesea(1, i) + corinc.xesea(2, i);
      cl.pspent = corinc.xpsea(1, i) + corinc.xpsea(2, i);
      cl.ekm = cl.espent - cl.amproj;
      cl.pm = pm;
      cl.iseafl = kpp == 122 ? 4 : (kpp == 29 ? 3 : (kpp - 23) / 3 + 1);
      cl.ivflag = 0;
    } else {
      cl.ekm = eeqsea + eeqbse;
      cl.lseacl = true;
      cl.ivflag = 0;
      cl.amproj = part.am(kpp);
      cl.psptot = pprold;
      cl.esptot = eprold;
      cl.pspent = pprold - pprim;
      cl.espent = cl.ekm + cl.amproj;
    }
    if (entry != Entry::sea) {
      cl.psptot = cl.pspent;
      cl.esptot = cl.espent;
      cl.lseacl = false;
      const double afact = cl.amproj < 1 ? 2.8 : 1.8;
      cl.urmin2 =
          (cl.ivflag * afact + 1.2) * cl.amtar + (cl.amproj + cl.amtar) * (cl.amproj + cl.amtar);
      if (cl.iseafl == 4) {
        const double mm = part.am(118) + part.am(142);
        cl.urmin2 = std::max(cl.urmin2, mm * mm + 0.2 * part.am(142));
      }
    } else {
      auto pairmin = [](int a, int b) {
        const double mm = part.am(a) + part.am(b);
        return mm * mm + 0.2 * part.am(b);
      };
      if (kpp == 122) {
        cl.iseafl = 4;
        cl.urmin2 = pairmin(118, 142);
      } else if (kpp == 29) {
        cl.iseafl = 3;
        cl.urmin2 = pairmin(24, 20);
      } else if (kpp == 26 && ktt == 8) {
        cl.iseafl = 2;
        cl.urmin2 = pairmin(13, 56);
      } else if (kpp == 23 && ktt == 1) {
        cl.iseafl = 1;
        cl.urmin2 = pairmin(14, 53);
      } else {
        cl.iseafl = (kpp - 23) / 3 + 1;
        cl.urmin2 = (cl.amproj + cl.amtar) * (cl.amproj + cl.amtar) + 1.2 * cl.amtar;
      }
    }
    const int itj = ktt == 1 ? 1 : 2;
    // 2. Copies for a restart.
    const double b1 = ip.b1korv, b2 = ip.b2korv, b3 = ip.b3korv;
    const double efrm0 = c.efrm, pxf0 = c.pxfrm, pyf0 = c.pyfrm, pzf0 = c.pzfrm, tveuz0 = c.tveuz;
    const double tx0 = txx, ty0 = tyy, tz0 = tzz;
    auto put_back = [&] {
      ip.b1korv = b1;
      ip.b2korv = b2;
      ip.b3korv = b3;
      c.efrm = efrm0;
      c.pxfrm = pxf0;
      c.pyfrm = pyf0;
      c.pzfrm = pzf0;
      c.tveuz = tveuz0;
      txx = tx0;
      tyy = ty0;
      tzz = tz0;
    };
    double t[3] = {txx, tyy, tzz};
    // 3. The struck nucleon.
    double pnuc[3] = {0, 0, 0}, efer = 0, v0weff = 0, ekrecl = 0, p = 0;
    double echck = 0, pchck[3] = {0, 0, 0}, umo2 = 0;
    const bool from_split = dp.llastn;
    if (from_split) {
      double ek = 0;
      if (!dp.llast1) {
        ek = dp.eklast;
        pnuc[0] = dp.pxlast;
        pnuc[1] = dp.pylast;
        pnuc[2] = dp.pzlast;
        dp.llast1 = true;
      } else {
        ek = dp.ekinc;
        pnuc[0] = dp.pxxinc;
        pnuc[1] = dp.pyyinc;
        pnuc[2] = dp.pzzinc;
      }
      efer = ek + cl.amtar;
      c.pxfrm += pnuc[0];
      c.pyfrm += pnuc[1];
      c.pzfrm += pnuc[2];
      c.efrm += efer - nd.amnucl(itj) + nd.ebndng(itj);
      v0weff = nd.v0well(itj);
      const double ep = entry == Entry::sea ? cl.espent : cl.ekm + cl.amproj;
      const double pp = entry == Entry::sea ? cl.pspent : cl.pm;
      echck = efer + ep;
      for (int k = 0; k < 3; ++k) pchck[k] = pp * t[k] + pnuc[k];
      umo2 = echck * echck - dot(pchck, pchck);
    } else {
      p = nd.pfrmmx(itj) * nd.frmrfc * std::max({flrndm(), flrndm(), flrndm()});
      double cth = 0, sth = 0, sfe = 0, cfe = 0;
      udplth(cth, sth);
      sfecfe(sfe, cfe);
      pnuc[0] = p * sth * cfe;
      pnuc[1] = p * sth * sfe;
      pnuc[2] = p * cth;
      c.pxfrm += pnuc[0];
      c.pyfrm += pnuc[1];
      c.pzfrm += pnuc[2];
      efer = std::sqrt(p * p + nd.amnusq(itj));
      v0weff = nd.frmrfc * nd.frmrfc * nd.efrmmx(itj) + nd.ebndng(itj);
      const double amtemp = kAmu * atemp;
      ekrecl = amtemp > 0 ? 0.5 * p * p / amtemp * (1 - 0.25 * p * p / (amtemp * amtemp)) : 0.0;
      const bool skip =
          entry == Entry::sea && r.ibtar > 0 && r.anow / r.ibtar >= 0.66 && atemp >= 40;
      if (!skip && atemp >= 0.5) {
        // 4. Residual on its mass shell.
        const int ia = rt::nint(atemp), iz = rt::nint(ztemp);
        int kk = 0;
        r.amnres = kAmu * atemp + 0.001 * exmsaz(atemp, ztemp, true, kk);
        r.ammres = amnama(r.amnres, ia, iz);
        double amtres = r.amnres, deleft = 0;
        if (parevt.latmss) {
          amtres = r.ammres;
          deleft = r.ammtar - r.amntar - (r.ichtar - ztemp) * kElectron;
        }
        const double amtre2 = amtres * amtres;
        ekrecl = std::sqrt(p * p + amtre2) - amtres;
        double plast[3];
        plast[0] = c.pxttot - c.pxintr - c.pux - cl.psptot * t[0] - pnuc[0];
        plast[1] = c.pyttot - c.pyintr - c.puy - cl.psptot * t[1] - pnuc[1];
        plast[2] = c.pzttot - c.pzintr - c.puz - cl.psptot * t[2] - pnuc[2];
        double eleft =
            c.ettot - c.eintr - c.euz - cl.esptot - efer + ekrecl + v0weff + nd.ebndng(itj);
        int iumo = 0;
        double deltu2 = 0, um2 = 0;
        for (;;) {
          const double ee = eleft + deleft;
          um2 = ee * ee - dot(plast, plast);
          deltu2 = amtre2 - um2;
          // A residual left with no energy by the collisions before this one has no mass to
          // adjust: the energy step 0.5 deltu2 / ee would have the wrong sign and drive its
          // energy further down until its square passed for a mass, and the step after the loop
          // would then charge hundreds of GeV to the recoil (a collision mass squared of
          // -1e6 GeV^2 at 1 TeV).  The interaction is sampled again.
          if (ee <= 0) {
            for (int u : {lunout, lunerr})
              rt::write_l(u, " Ferevv: no energy left for the residual nucleus", ia, iz, ee,
                          std::sqrt(dot(plast, plast)), ", resampling");
            c.lresmp = true;
            return;
          }
          if (deltu2 <= 0) break;
          const double deltae = 0.5 * deltu2 / ee;
          ++iumo;
          if (entry == Entry::sea) {
            if (iumo > 3) break;
            if (deltae < 2 * ekrecl) {
              ekrecl += deltae;
              eleft += deltae;
            } else {
              eleft += ekrecl;
              ekrecl *= 2;
              const double e2 = eleft + deleft, pl = std::sqrt(dot(plast, plast));
              const double u2 = e2 * e2 - pl * pl;
              double q = 0.51 * (amtre2 - u2) / (pl - e2 * dot(plast, pnuc) / (efer * pl));
              q = std::clamp(q, -0.5 * p, 0.5 * p);
              const double f = pl > 0 ? q / pl : 0.0;
              dp.pxxinc = f * plast[0];
              dp.pyyinc = f * plast[1];
              dp.pzzinc = f * plast[2];
              const double tr[3] = {dp.pxxinc, dp.pyyinc, dp.pzzinc};
              for (int k = 0; k < 3; ++k) {
                plast[k] -= tr[k];
                pnuc[k] += tr[k];
              }
              c.pxfrm += tr[0];
              c.pyfrm += tr[1];
              c.pzfrm += tr[2];
              const double enew = std::sqrt(dot(pnuc, pnuc) + nd.amnusq(itj));
              eleft += efer - enew;
              efer = enew;
            }
          } else {
            if (iumo > 4) {
              for (int u : {lunout, lunerr})
                rt::write_l(u, " Ferevv: valence call,", " impossible to get",
                            " enough invariant mass for the residual", " nucleus!!", ia, iz, amtre2,
                            um2, std::sqrt(std::max(um2, 0.0)), deltae);
              break;
            }
            if (deltae < 3 * ekrecl) {
              ekrecl += deltae;
              eleft += deltae;
            } else {
              eleft += 2 * ekrecl;
              ekrecl += 2 * ekrecl;
              const double e2 = eleft + deleft, pl = std::sqrt(dot(plast, plast));
              const double u2 = e2 * e2 - pl * pl;
              const double pp[3] = {cl.pm * t[0], cl.pm * t[1], cl.pm * t[2]};
              double q =
                  0.51 * (amtre2 - u2) / (pl - e2 * dot(plast, pp) / ((cl.ekm + cl.amproj) * pl));
              const double qmax = std::min(0.3 * cl.pm, 0.8 * pl);
              q = std::clamp(q, -qmax, qmax);
              const double f = pl > 0 ? q / pl : 0.0;
              double np[3], tr[3];
              for (int k = 0; k < 3; ++k) {
                tr[k] = f * plast[k];
                plast[k] -= tr[k];
                np[k] = pp[k] + tr[k];
              }
              c.pxfrm += tr[0];
              c.pyfrm += tr[1];
              c.pzfrm += tr[2];
              cl.pm = std::sqrt(dot(np, np));
              for (int k = 0; k < 3; ++k) t[k] = np[k] / cl.pm;
              const double ekn = std::sqrt(cl.pm * cl.pm + cl.amproj * cl.amproj) - cl.amproj;
              c.efrm -= cl.ekm - ekn;
              eleft += cl.ekm - ekn;
              cl.ekm = ekn;
              cl.espent = cl.ekm + cl.amproj;
              cl.pspent = cl.pm;
            }
          }
        }
        if (entry != Entry::sea && iumo >= 1 && deltu2 < 0) {
          const double ee = eleft + deleft;
          const double de = std::sqrt(ee * ee + deltu2) - ee + 5e-15 * amtres;
          ekrecl += de;
          eleft += de;
        }
        dp.pxlast = plast[0];
        dp.pylast = plast[1];
        dp.pzlast = plast[2];
        const double ec = cl.espent + efer - v0weff - ekrecl - nd.ebndng(itj);
        double pc[3];
        for (int k = 0; k < 3; ++k) pc[k] = cl.pspent * t[k] + pnuc[k];
        const double test = ec * ec - dot(pc, pc);
        if (test < cl.urmin2)
          for (int u : {lunout, lunerr})
            rt::write_l(u, " Ferevv: impossible to get", " enough invariant mass for interaction",
                        ia, iz, amtre2, um2, test);
      }
    }
    // 5. Invariant mass of the collision.
    const double ekfer = efer - nd.amnucl(itj);
    if (!from_split) {
      if (entry == Entry::sea) {
        echck = efer + eprold;
        for (int k = 0; k < 3; ++k) pchck[k] = pprold * t[k] + pnuc[k];
        umo2 = echck * echck - dot(pchck, pchck);
        if (umo2 < 0) {
          rt::write_l(lunerr, " FEREVV: SEA INT. UMO2 < 0 ", umo2);
          c.lresmp = true;
          return;
        }
        const double umo = std::sqrt(umo2);
        const double gamcm = echck / umo;
        const double pc = std::sqrt(dot(pchck, pchck));
        const double axis[3] = {pchck[0] / pc, pchck[1] / pc, pchck[2] / pc};
        const double eta = pc / umo;
        const double estar = gamcm * eprim - eta * pprim;
        const double r2 = 1 + (eprim * eprim - pprim * pprim) / umo2 - 2 * estar / umo;
        if (r2 <= cl.urmin2 / umo2)
          rt::write_l(lunerr, " Ferevv: R2 < Rmin2 for Pt", r2, cl.urmin2 / umo2, cl.urmin2);
        for (int k = 0; k < 3; ++k) t[k] = axis[k];
        echck = echck - eprim - v0weff - ekrecl - nd.ebndng(itj);
        for (int k = 0; k < 3; ++k) pchck[k] -= pprim * axis[k];
        umo2 = echck * echck - dot(pchck, pchck);
        if (umo2 < 0) {
          rt::write_l(lunerr, " FEREVV: SEA INT. UMO2 < 0 ", umo2);
          c.lresmp = true;
          return;
        }
      } else {
        const double em = cl.ekm + cl.amproj - v0weff - ekrecl - nd.ebndng(itj);
        echck = efer + em;
        for (int k = 0; k < 3; ++k) pchck[k] = cl.pm * t[k] + pnuc[k];
        umo2 = echck * echck - dot(pchck, pchck);
        if (umo2 < 0) {
          for (int u : {lunout, lunerr}) rt::write_l(u, " *** Ferevv: Umo < 0 ", std::sqrt(-umo2));
          c.lresmp = true;
          nhad = 0;
          return;
        }
      }
      c.efrm += ekfer - v0weff - ekrecl;
      c.tveuz += v0weff - ekfer + ekrecl;
    }
    const double eprojx = (umo2 - cl.amproj * cl.amproj - cl.amtar * cl.amtar) / (2 * cl.amtar);
    if (eprojx <= cl.amproj) {
      if (entry == Entry::sea && cl.iseafl == 4) {
        put_back();
        kpp = 29;
        if (++restarts > kMaxSeaRestarts) flabrt("FERSEA", "NO FERMI MOMENTUM GIVES THE MASS");
        continue;
      }
      for (int u : {lunout, lunerr})
        rt::write_l(u, " Ferevv: Eprojx < Amproj after kin. sel. !", eprojx, cl.amproj, cl.lseacl,
                    cl.ivflag, cl.iseafl);
      put_back();
      if (entry != Entry::sea) {
        c.lresmp = true;
        nhad = 0;
        return;
      }
      if (++restarts > kMaxSeaRestarts) flabrt("FERSEA", "NO FERMI MOMENTUM GIVES THE MASS");
      continue;
    }
    // 6. Rest frame of the struck nucleon.
    const double e = echck;
    const double ptosca = dot(pchck, t);
    const double ptr[3] = {pchck[0] - t[0] * ptosca, pchck[1] - t[1] * ptosca,
                           pchck[2] - t[2] * ptosca};
    const double ptrasq = dot(ptr, ptr);
    const double amtrsq = cl.amtar * cl.amtar + ptrasq;
    const double umotr = std::sqrt(umo2 + ptrasq);
    const double ppartt =
        std::copysign(std::sqrt(std::max(0.0, (e - umotr) * (e + umotr))), ptosca);
    const double gamcms = e / umotr, etacms = ppartt / umotr;
    const double eprcms = (umotr * umotr + cl.amproj * cl.amproj - amtrsq) / (2 * umotr);
    if (eprcms < cl.amproj) {
      for (int u : {lunerr, lunout})
        rt::write_l(u, " Ferevv: insufficient energy for interactions", ",resampling", cl.lseacl,
                    eprcms, cl.amproj);
      c.lresmp = true;
      return;
    }
    const double pprcms = std::sqrt(eprcms * eprcms - cl.amproj * cl.amproj);
    const double eprlab = std::max(cl.amproj, gamcms * eprcms + etacms * pprcms);
    const double pprlab = std::sqrt(eprlab * eprlab - cl.amproj * cl.amproj);
    const double etrlab = std::max(cl.amtar, e - eprlab);
    double ptarg[3] = {pchck[0] - t[0] * pprlab, pchck[1] - t[1] * pprlab,
                       pchck[2] - t[2] * pprlab};
    {
      const double l2 = std::max(dot(ptarg, ptarg), 5e-16);
      const double f = std::sqrt((etrlab * etrlab - cl.amtar * cl.amtar) / l2);
      for (double& v : ptarg) v *= f;
    }
    const double gamtrg = etrlab / cl.amtar;
    const double ettrg[3] = {ptarg[0] / cl.amtar, ptarg[1] / cl.amtar, ptarg[2] / cl.amtar};
    const double pproj[3] = {pchck[0] - ptarg[0], pchck[1] - ptarg[1], pchck[2] - ptarg[2]};
    const double ep = dot(ettrg, pproj);
    const double elabs = gamtrg * eprlab - ep;
    const double h = eprlab - ep / (gamtrg + 1);
    const double q[3] = {pproj[0] - ettrg[0] * h, pproj[1] - ettrg[1] * h, pproj[2] - ettrg[2] * h};
    const double plabs = std::sqrt(std::max(0.0, elabs * elabs - cl.amproj * cl.amproj));
    const double ql = std::sqrt(dot(q, q));
    const double uu = ql > 0 ? q[0] / ql : 0, vv = ql > 0 ? q[1] / ql : 0,
                 ww = ql > 0 ? q[2] / ql : 1;
    const double s2 = uu * uu + vv * vv;
    const bool lsmpan = s2 <= 2.5e-31;
    const double sinth0 = lsmpan ? 0.0 : std::sqrt(s2);
    const double cosph0 = lsmpan ? 1.0 : uu / sinth0, sinph0 = lsmpan ? 0.0 : vv / sinth0;
    const double umo = std::sqrt(umo2);
    // 7. Too little mass for chains.
    bool made = false;
    if (umo2 < cl.urmin2) {
      const bool pbar_close = part.ibar(kpp) < 0 && cl.urmin2 - umo2 < 0.1 * cl.urmin2;
      const bool fast_valence = entry == Entry::valence && plabs > 2;
      if (!pbar_close && !fast_valence) {
        rt::write_l(lunerr, " Ferevv: Umo2 < Urmin2 !!", umo2, cl.urmin2, kpp, ktt, cl.amproj,
                    cl.amtar, cl.lseacl, cl.iseafl);
        if (umo2 < 0.8 * cl.urmin2)
          rt::write_l(lunout, " Ferevv: Umo2 < Urmin2 !!", umo2, cl.urmin2, kpp, ktt, cl.amproj,
                      cl.amtar, cl.lseacl, cl.iseafl);
        if (entry == Entry::valence) {
          if (part.am(kpp) + cl.amtar >= umo) {
            c.lresmp = true;
            return;
          }
          two_body_state(nhad, kpp, ktt, umo, plabs, elabs, cl.amtar);
        } else if (!sea_two_body(nhad, cl.iseafl, ktt, umo, plabs, elabs, cl.amtar)) {
          c.lresmp = true;
          nhad = 0;
          return;
        }
        made = true;
      }
    }
    // 8. Choice of the event.
    if (!made) {
      parevt.lmlccr = corinc.nsea >= 1;
      const double prdiff = difpro(kpp, ktt, plabs, elabs, umo);
      const double prscha = pschhn(kpp, ktt, plabs);
      if (entry != Entry::valence) {
        hdhdev(nhad, kpp, ktt, plabs, elabs, umo, 0.0, true, false, true);
      } else {
        double rnddif = 0;
        if (parevt.rn1gsc >= 0) {
          const double rr = flrndm();
          if (rr < 0.5) {
            rnddif = parevt.rn1gsc;
            parevt.rn1gsc = 2 * rr;
          } else {
            rnddif = parevt.rn2gsc;
            parevt.rn2gsc = 2 * (rr - 0.5);
          }
        } else {
          rnddif = flrndm();
        }
        const int kc = part.kptoip(kpp);
        const bool reso =
            kc >= 1 && kc <= 64 && kpp != 122 && gt.ijnucr(kc) * 0.8 * gt.pthrsh(kc) > plabs;
        if (rnddif < prdiff) {
          difevv(nhad, kpp, ktt, plabs, elabs, umo, true);
          c.levdif = true;
          c.lschai = parevt.ltosku = false;
        } else if (reso) {
          if (kpp == 26) kpp = 23;
          hevhin(nhad, kpp, ktt, plabs, elabs, umo);
          parevt.ltosku = true;
          c.levdif = c.lschai = false;
        } else if (rnddif < prdiff + prscha) {
          schevv(nhad, kpp, ktt, plabs, elabs, umo, true);
          c.lschai = true;
          c.levdif = parevt.ltosku = false;
        } else {
          hdhdev(nhad, kpp, ktt, plabs, elabs, umo, 0.0, true, true, true);
          c.lschai = false;
        }
      }
      if (c.lresmp) {
        for (int u : {lunout, lunerr})
          rt::write_l(u, " *** Ferevv: something went wrong into ...evv: resample ", kpp, ktt, umo,
                      " ***");
        return;
      }
    }
    // 9. Products to the laboratory.
    Hadpar& hp = hadpar;
    for (int j = 1; j <= nhad; ++j) {
      double px = hp.pxh(j), py = hp.pyh(j), pz = hp.pzh(j);
      if (!lsmpan) {
        const double x = cosph0 * ww * px - sinph0 * py + uu * pz;
        const double y = sinph0 * ww * px + cosph0 * py + vv * pz;
        const double z = ww * pz - sinth0 * px;
        px = x;
        py = y;
        pz = z;
      } else {
        pz *= ww;
      }
      double po = 0, ox = 0, oy = 0, oz = 0, eo = 0;
      lorntz(gamtrg, ettrg[0], ettrg[1], ettrg[2], px, py, pz, hp.heph(j), po, ox, oy, oz, eo,
             true);
      hp.pxh(j) = ox;
      hp.pyh(j) = oy;
      hp.pzh(j) = oz;
      hp.heph(j) = eo;
    }
    ip.b1korv = b1;
    ip.b2korv = b2;
    ip.b3korv = b3;
    txx = t[0];
    tyy = t[1];
    tzz = t[2];
    pm = cl.pm;
    eekm = cl.ekm;
    return;
  }
}

} // namespace

void ferevv(int& nhad, int& kpp, int ktt, double& pm, double& eekm, double& txx, double& tyy,
            double& tzz, double atemp, double ztemp, int ivvflg) {
  collide(nhad, kpp, ktt, pm, eekm, txx, tyy, tzz, atemp, ztemp, ivvflg,
          ivvflg >= 1 ? Entry::valence : Entry::sea_split, 0, 0, 0, 0, 0, 0, 0);
}

void fersea(int& nhad, int& kpp, int ktt, double eeqsea, double eeqbse, double /*ppqsea*/,
            double /*ppqbse*/, double& txx, double& tyy, double& tzz, double atemp, double ztemp,
            int kprim, double eprim, double pprim, double eprold, double pprold) {
  double pm = 0, ekm = 0;
  collide(nhad, kpp, ktt, pm, ekm, txx, tyy, tzz, atemp, ztemp, 0, Entry::sea, eeqsea, eeqbse,
          kprim, eprim, pprim, eprold, pprold);
}

void hevhin(int& nhad, int kproj, int ktarg, double pproj, double eproj, double /*umo*/) {
  toskuv(kproj, pproj, eproj, 0, 0, 1, ktarg);
  Hadpar& h = hadpar;
  const Finlsp& f = finlsp;
  if (f.ih > Hadpar::mxhad) flabrt("HEVHIN", "HADPAR FULL");
  for (int j = 1; j <= f.ih; ++j) {
    const int k = f.ith(j);
    h.pxh(j) = f.cxh(j) * f.plh(j);
    h.pyh(j) = f.cyh(j) * f.plh(j);
    h.pzh(j) = f.czh(j) * f.plh(j);
    h.heph(j) = f.elh(j);
    h.nreh(j) = k;
    h.amh(j) = part.am(k);
    h.ichh(j) = part.ich(k);
    h.ibarh(j) = part.ibar(k);
    chhdpr.anh(j) = chpart.aname(k);
    h.ichnh(1, j) = -10000;
    h.ichnh(2, j) = -10;
    h.ichnh(3, j) = -10000;
  }
  nhad = f.ih;
}

} // namespace voran
