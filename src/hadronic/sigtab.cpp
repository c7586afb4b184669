// Tabulation at START of the macroscopic total, elastic, inelastic, bremsstrahlung and
// pair-production cross sections of every particle class in every material that fills a
// region, on the logarithmic grid of sgtbcm, into REAL*4 words of the storage pool.  Elements
// are computed from the nuclear and electromagnetic cross sections; compounds are summed from
// their components' tables, which are made first.  The delta-ray threshold and maximum of each
// class and material are kept for the run-time correction of the interpolated values.
#include "hadronic/sigtab.hpp"

#include <algorithm>
#include <cmath>

#include "dedx/delta_rays.hpp"
#include "dedx/dpdx.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "hadronic/xsec_tables.hpp"
#include "photonuclear/em_losses.hpp"
#include "photonuclear/photon_muon_pairs.hpp"
#include "photonuclear/pphcho.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/brprhv.hpp"
#include "records/cmphnu.hpp"
#include "records/dpdxcm.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/phmpcm.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/sgtbcm.hpp"
#include "records/thrscm.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

using namespace sgtbcn;

namespace {

constexpr double kMe = 0.00051099906; // electron mass, GeV

struct SigtabState {
  double ekbeam = 0; // highest kinetic energy per nucleon transport can meet
  int mpsgmh = 0;    // ion classes switched off
  int npsgmh = 0;    // the first code tabulated is npsgmh - 6
  long j0 = 0;       // last pool word in use
  long j0save = 0;   // j0 before the current material
};
SigtabState st;

inline int points() { return sgtbcm.npsig3 + 67; }
inline void store(long k, int ie, double v) { blnkcm.fset(k + ie, static_cast<float>(v)); }
inline double word(long k, int ie) { return blnkcm.fget(k + ie); }

// Kinetic energy per nucleon above which beam and secondaries stay.
void beam_bound() {
  const Paprop& p = paprop;
  const int ij = beamcm.ijbeam;
  if (ij != 0) {
    const int a = std::abs(p.ibarch(ij));
    const double am = p.am(ij);
    if (a >= 2) {
      const double pb = beamcm.pbmmax * a;
      st.ekbeam = 2 * (std::sqrt(pb * pb + am * am) - am + p.amdisc(ij)) / a;
    } else {
      st.ekbeam = std::sqrt(beamcm.pbmmax * beamcm.pbmmax + am * am) - am + p.amdisc(ij);
    }
  } else {
    const double am = p.am(0);
    st.ekbeam = 1.2 * (std::sqrt(beamcm.pbeam * beamcm.pbeam + am * am) - am);
  }
}

// Top segment: at least two ratios above the grid point nearest to the beam energy.
void grid_top() {
  Sgtbcm& t = sgtbcm;
  if (!(st.ekbeam >= eksig3)) {
    t.npsig3 = 3;
    t.eksig4 = eksig3 * sigrt3 * sigrt3;
    return;
  }
  const int n = rt::nint(std::log(st.ekbeam / eksig3) / asgrt3);
  t.npsig3 = n + 3;
  t.eksig4 = eksig3 * std::pow(sigrt3, n + 2);
}

// Ion classes: those of ions that are not transported are switched off at the top of every
// class list.
void ion_classes() {
  Sgtbcm& t = sgtbcm;
  const Thrscm& th = thrscm;
  if (!th.lhvtrn) {
    st.mpsgmh = 5;
    st.npsgmh = 7;
  } else {
    st.mpsgmh = st.npsgmh = 6 - th.khvtrn;
    const int iaz = dpdxcm.iazmdp;
    if (th.liontr && iaz > 0) {
      stiodp((iaz % 100000) / 100, (iaz % 10000000) / 100000, (iaz % 1000000000) / 10000000, 0);
    } else {
      st.mpsgmh = 7 - th.khvtrn;
    }
  }
  for (int ip = 1; ip <= st.mpsgmh; ++ip) {
    for (int c = -6; c <= 64; ++c) {
      if (t.ijsige(c) == mpsige + 1 - ip) t.ijsige(c) = 0;
      if (t.ijsigi(c) == mpsigi + 1 - ip) t.ijsigi(c) = 0;
      if (t.ijsigt(c) == mpsigt + 1 - ip) t.ijsigt(c) = 0;
      if (t.ijsigb(c) == mpsigb + 1 - ip) t.ijsigb(c) = 0;
    }
  }
}

// Muon photonuclear switches, requests of compounds handed to their elements, and the
// per-material delta-ray data reset.
void material_switches() {
  Cmphnu& c = cmphnu;
  c.phnord = 1;
  c.phnexo = c.phnexo > 5e-16 ? 1 : 0;
  c.phnstr = c.phnstr > 5e-16 ? 1 : 0;
  c.phnexs = c.phnstr > 0 ? c.phnexo : 0;
  const Qvzmat& q = qvzmat;
  for (int ir = 1; ir <= q.nregs; ++ir) {
    const int m = q.medqvz(ir, 1);
    if (m < 1 || m > dimpar::mxxmdf) continue;
    if (q.icomp(m) > 0 && qvzcmp.icompl(m) > 0 && c.jflphn(m) > 0) {
      for (int i = q.icomp(m); i < q.icomp(m) + qvzcmp.icompl(m); ++i) {
        const int j = qvzcmp.matnum(i);
        if (j > 0) c.jflphn(j) = std::max(c.jflphn(j), c.jflphn(m));
      }
      c.jflphn(m) = -c.jflphn(m);
    }
  }
  Sgtbcm& t = sgtbcm;
  for (int m = 1; m <= q.nmat; ++m) {
    phnccm.rhphnc(m) = q.rho(m);
    c.jflphn(m) = std::abs(c.jflphn(m));
    for (int ib = 1; ib <= mpsigb; ++ib) {
      t.eksdth(ib, m) = t.eksdmx(ib, m) = -1.0e30;
      t.sgdlmx(ib, m) = 0;
      t.sgdlix(ib, m) = t.sgdljx(ib, m) = t.sgdlke(ib, m) = 0;
      t.sgdlie(ib, m) = t.sgdlje(ib, m) = t.sgdlme(ib, m) = 0;
      t.kdltie(ib, m) = -1000000000;
      t.kdltix(ib, m) = 1000000000;
    }
  }
}

// Sets the tables of material m aside, checks the pool, lists the area and clears it (not for
// a compound, whose every word is then written).
void set_aside(int m, int ir, bool lbremh, bool lpairh, bool compound, bool component) {
  Sgtbcm& t = sgtbcm;
  st.j0save = st.j0;
  const int full = points(), upper = t.npsig3 + 13;
  for (int ip = 1; ip <= mpsigt - st.mpsgmh; ++ip, st.j0 += full)
    t.ktsigt(ip, m) = static_cast<int>(st.j0);
  for (int ip = 1; ip <= mpsige - st.mpsgmh; ++ip, st.j0 += full)
    t.kesigt(ip, m) = static_cast<int>(st.j0);
  for (int ip = 1; ip <= mpsigi - st.mpsgmh; ++ip, st.j0 += full)
    t.kisigt(ip, m) = static_cast<int>(st.j0);
  if (lbremh)
    for (int ip = 1; ip <= mpsigb - st.mpsgmh; ++ip, st.j0 += upper)
      t.kbsigt(ip, m) = static_cast<int>(st.j0 - 54);
  if (lpairh) {
    for (int ip = 1; ip <= mpsigb - st.mpsgmh; ++ip, st.j0 += upper)
      t.kpsigt(ip, m) = static_cast<int>(st.j0 - 54);
  } else if (!compound && t.ijsigb(-2) >= 1 && (!component || brprhv.lhvipr)) {
    // The heavy ion's own pair table.
    t.kpsigt(t.ijsigb(-2), m) = static_cast<int>(st.j0 - 54);
    st.j0 += upper;
  }
  addrcm.kblnkl = st.j0;
  if (st.j0 >= addrcm.mblnmx) {
    rt::write(iounit::lunout,
              "(/,1X,'***** Insufficient residual storage in blank',"
              "' common for Xsec tabulations *****',/,"
              "1X,'***** Voran stopped in sigtab at material n. : ',I3,', region n. :',I5,"
              "' *****')",
              m, ir);
    rt::stop_error("");
  }
  rt::write(iounit::lunout, "(//,1X,'*****  Sigtab : material number ',I3,' \"',A8,'\"    *****')",
            m, chqvzm.matnam(m));
  const int jf = cmphnu.jflphn(m);
  if (jf <= 0)
    rt::write(iounit::lunout,
              "(/,1X,'*****  Muon photonuclear interac. not requested','   *****')");
  else if (jf == 1)
    rt::write(iounit::lunout,
              "(/,1X,'*****  Muon photonuclear interac. requested    ','   *****')");
  else
    rt::write(iounit::lunout,
              "(/,1X,'*****  Muon photonuc. inter. without hadron prod.',' *****')");
  rt::write(iounit::lunout,
            "(/,1X,'*****  Xsec tabulations in blank common start at',' location ',I9,"
            "' *****',/,1X,'*****  end at location ',I9,' (I*4 addresses) for this medium "
            "*****')",
            static_cast<long>(t.ktsigt(1, m)) + 1, st.j0);
  if (!compound) blnkcm.zero_words(st.j0save + 1, addrcm.kblnkl);
}

// Delta-ray threshold and maximum data of class ib in material m at grid point ie.
void delta_data(int ij, int ib, int m, int ie, double eke, double pla, double eksgrt) {
  Sgtbcm& t = sgtbcm;
  if (ie == 1 && t.eksdth(ib, m) < -5.0e29) {
    double tdelta = dpdxcm.t0dpdx(m);
    mxsgdl(ij, tdelta, m, t.eksdmx(ib, m), t.sgdlmx(ib, m), t.eksdth(ib, m));
  }
  if (eke <= t.eksdth(ib, m) && t.eksdth(ib, m) < eke * eksgrt && t.kdltie(ib, m) < 1)
    t.kdltie(ib, m) = ie + 2;
  if (eke <= t.eksdmx(ib, m) && t.eksdmx(ib, m) < eke * eksgrt && t.kdltix(ib, m) > 999999999)
    t.kdltix(ib, m) = ie + 1;
  auto sg = [&]() { return static_cast<float>(deltas(ij, eke, pla, m)); };
  if (t.kdltix(ib, m) == ie + 1 && t.sgdljx(ib, m) < 1.0e-30f)
    t.sgdljx(ib, m) = sg();
  else if (ie == t.kdltix(ib, m) && t.sgdlix(ib, m) < 1.0e-30f)
    t.sgdlix(ib, m) = sg();
  const int e = t.kdltie(ib, m);
  if (e == ie + 1 && t.sgdlje(ib, m) < 1.0e-30f)
    t.sgdlje(ib, m) = sg();
  else if (ie == e && t.sgdlie(ib, m) < 1.0e-30f)
    t.sgdlie(ib, m) = sg();
  else if (ie == e + 1 && t.sgdlke(ib, m) < 1.0e-30f)
    t.sgdlke(ib, m) = sg();
  else if (ie == e + 2 && t.sgdlme(ib, m) < 1.0e-30f)
    t.sgdlme(ib, m) = sg();
}

// Photonuclear cross section of photons at eke, raised for the table's coarse low-energy grid.
double photon_inelastic(int m, double eke, bool three_points) {
  double s = 0;
  pphcho(eke, m, s, false);
  if (three_points) {
    double s1 = 0, s2 = 0;
    pphcho(eke * 1.0322801154563672, m, s1, false);
    pphcho(eke * 1.0656022367666107, m, s2, false);
    s = std::max({s, s1, s2});
  }
  s *= 1.25;
  if (eke <= 0.012) s *= 1.25;
  return s;
}

struct Point {
  int ie;
  double ekin, eksgrt;
  bool lgtek2;
  int ipbold, ippold;
  double sigbld, sigpld;
};

// Particle kinematics at a grid point.
inline void kinematics(int ij, double ekin, double& eke, double& pla) {
  const int a = std::abs(paprop.ibarch(ij));
  eke = a < 2 ? ekin : a * ekin;
  pla = std::sqrt((2 * paprop.am(ij) + eke) * eke);
}

// Fills the tables of element (or component) m.
void fill_element(int m, bool lbremh, bool lpairh) {
  const Sgtbcm& t = sgtbcm;
  const Qvzmat& q = qvzmat;
  const Brprhv& b = brprhv;
  const double rhom = q.rho(m);
  for (int ie = 1; ie <= points(); ++ie) {
    Point pt{ie, sgtgrd(ie), sgtrat(ie), ie >= 55, -1, -1, 0, 0};
    for (int ij = st.npsgmh - 6; ij <= 64; ++ij) {
      const double am = paprop.am(ij);
      const double zfac = q.ztar(m) > 0 ? std::sqrt(2000 / q.ztar(m)) * am : 0;
      const double ethbre = lbremh ? std::max(zfac, eksig2) : 1.0e30;
      const double ethpai = lpairh ? std::max(zfac, eksig2) : 1.0e30;
      const double ethphi = b.lhvipr ? eksig2 : 1.0e30;
      double eke, pla;
      kinematics(ij, pt.ekin, eke, pla);
      const int ib = t.ijsigb(ij);
      if (ib >= 1) delta_data(ij, ib, m, ie, eke, pla, pt.eksgrt);
      const bool reach_el = thrscm.ethrel < pt.ekin * pt.eksgrt;
      const bool reach_in = thrscm.ethrin < pt.ekin * pt.eksgrt;
      // Elastic (for the photon: muon-pair production).
      double sel = 0;
      const int ipe = t.ijsige(ij);
      if (ipe >= 1 && ij != 12 && ij != 19 && reach_el) {
        if (ij == 7) {
          if (phmpcm.ifphmp(m) >= 1) {
            sgmupr(eke, m, sel);
            if (sel < 5e-16) sel = 0;
          }
        } else {
          double s = 0, length = 0;
          sigelm(ij, m, eke, pla, s, length);
          sel = s < 5e-16 || !(length > 0) ? 0 : rhom / length;
        }
      }
      if (ipe >= 1) store(t.kesigt(ipe, m), ie, sel);
      // Inelastic (for electrons, photons and positrons: photonuclear).
      double sin = 0;
      const int ipi = t.ijsigi(ij);
      if (ipi >= 1 && ij != 12 && ij != 19 && reach_in) {
        if (ij == 7) {
          if (phnccm.ifphnc(m) >= 1) sin = photon_inelastic(m, eke, ie <= 40 && eke < 0.04);
          if (sin < 5e-16) sin = 0;
        } else if ((ij == 10 || ij == 11) && cmphnu.jflphn(m) > 0 && pt.ekin > 0.77) {
          phncvr(-ij, m, eke, pla, sin);
          if (sin < 5e-16) sin = 0;
        } else {
          double s = 0, length = 0;
          siginm(ij, m, eke, pla, s, length);
          sin = s < 5e-16 || !(length > 0) ? 0 : rhom / length;
        }
        const double bi = std::fabs(paprop.biasin(ij));
        if (bi > 5e-16 && q.libsnm(m)) sin /= bi;
      }
      if (ipi >= 1) store(t.kisigt(ipi, m), ie, sin);
      // Bremsstrahlung, cached per stopping-power class (equal masses).
      double sbr = 0;
      if (ib >= 1 && pt.lgtek2 && lbremh && t.kbsigt(ib, m) != 0) {
        if (pt.ekin > ethbre) {
          if (dpdxcm.ijdpdx(ij) == pt.ipbold) {
            sbr = pt.sigbld;
          } else {
            heabre(ij >= 0 ? -ij : ij - 1000, m, eke, sbr, b.t0brem(m));
            pt.ipbold = dpdxcm.ijdpdx(ij);
            pt.sigbld = sbr;
          }
        }
        store(t.kbsigt(ib, m), ie, sbr);
      }
      // Direct pair production; the heavy ion's own table when ion pair production is on.
      double spa = 0;
      const bool pair_on = ij == -2 ? b.lhvipr : lpairh;
      if (ib >= 1 && pt.lgtek2 && pair_on && t.kpsigt(ib, m) != 0) {
        if (pt.ekin > (ij == -2 ? ethphi : ethpai)) {
          if (dpdxcm.ijdpdx(ij) == pt.ippold) {
            spa = pt.sigpld;
          } else {
            heapai(ij, m, eke, spa, b.t0pair(m), rhom, false);
            pt.ippold = dpdxcm.ijdpdx(ij);
            pt.sigpld = spa;
          }
        }
        store(t.kpsigt(ib, m), ie, spa);
      }
      // Total (decay is added at lookup).
      const int ipt = t.ijsigt(ij);
      if (ipt >= 1) {
        const double del = dpdxcm.ldelta(m) && paprop.ichrge(ij) != 0 ? deltas(ij, eke, pla, m) : 0;
        store(t.ktsigt(ipt, m), ie, del + sel + sin + sbr + spa);
      }
    }
  }
}

// Fills the tables of compound m from those of its components.
void fill_compound(int m, bool lbremh, bool lpairh) {
  const Sgtbcm& t = sgtbcm;
  const Qvzmat& q = qvzmat;
  const Brprhv& b = brprhv;
  const int first = q.icomp(m), last = first + qvzcmp.icompl(m) - 1;
  const double ethbre = lbremh ? eksig2 : 1.0e30, ethpai = lpairh ? eksig2 : 1.0e30;
  // A component contributes through its tables only when it has them.
  auto share = [&](int i) {
    const int j = qvzcmp.matnum(i);
    return j > 2 && j <= dimpar::mxxmdf && t.ktsigt(1, j) > 0 && q.rho(j) > 0
               ? qvzcmp.contnt(i) / q.rho(j)
               : 0.0;
  };
  for (int ie = 1; ie <= points(); ++ie) {
    const double ekin = sgtgrd(ie), eksgrt = sgtrat(ie);
    const bool lgtek2 = ie >= 55;
    for (int ij = st.npsgmh - 6; ij <= 64; ++ij) {
      double eke, pla;
      kinematics(ij, ekin, eke, pla);
      const int ib = t.ijsigb(ij);
      if (ib >= 1) delta_data(ij, ib, m, ie, eke, pla, eksgrt);
      double sel = 0;
      const int ipe = t.ijsige(ij);
      if (ipe >= 1) {
        for (int i = first; i <= last; ++i) {
          const double c = share(i);
          if (c > 0) sel += c * word(t.kesigt(ipe, qvzcmp.matnum(i)), ie);
        }
        store(t.kesigt(ipe, m), ie, sel);
      }
      double sin = 0;
      const int ipi = t.ijsigi(ij);
      const double bi = std::fabs(paprop.biasin(ij));
      if (ipi >= 1) {
        if (ij == 7) {
          if (phnccm.ifphnc(m) >= 1) sin = photon_inelastic(m, eke, false);
        } else {
          for (int i = first; i <= last; ++i) {
            const double c = share(i);
            if (!(c > 0)) continue;
            const int j = qvzcmp.matnum(i);
            double s = c * word(t.kisigt(ipi, j), ie);
            if (bi > 5e-16 && q.libsnm(j)) s *= bi;
            sin += s;
          }
        }
        if (bi > 5e-16 && q.libsnm(m)) sin /= bi;
        store(t.kisigt(ipi, m), ie, sin);
      }
      double sbr = 0;
      if (ib >= 1 && lgtek2 && lbremh && t.kbsigt(ib, m) != 0) {
        if (ekin > ethbre) {
          // Each component's table carried over to the compound's screening.
          const double v = b.t0brem(m) / eke;
          const double vm = kMe * b.vcr0br(m) / paprop.am(ij);
          const double lm = std::log((vm / v) * (vm / v) + 1);
          const int cls = dpdxcm.ijdpdx(ij);
          for (int i = first; i <= last; ++i) {
            const double c = share(i);
            const int j = qvzcmp.matnum(i);
            if (!(c > 0) || t.kbsigt(ib, j) == 0) continue;
            const double s = word(t.kbsigt(ib, j), ie);
            double d = 0;
            if (s > 5e-16 && cls >= 1 && cls <= dimpar::nallwp) {
              const double vj = kMe * b.vcr0br(j) / paprop.am(ij);
              d = -0.5 * b.pcbrem(cls, j) * (std::log((vj / v) * (vj / v) + 1) - lm);
            }
            sbr += c * (s + d);
          }
        }
        store(t.kbsigt(ib, m), ie, sbr);
      }
      double spa = 0;
      if (ib >= 1 && lgtek2 && lpairh && t.kpsigt(ib, m) != 0) {
        if (ekin > ethpai) {
          for (int i = first; i <= last; ++i) {
            const double c = share(i);
            const int j = qvzcmp.matnum(i);
            if (c > 0 && t.kpsigt(ib, j) != 0) spa += c * word(t.kpsigt(ib, j), ie);
          }
        }
        store(t.kpsigt(ib, m), ie, spa);
      }
      const int ipt = t.ijsigt(ij);
      if (ipt >= 1) {
        const double del = dpdxcm.ldelta(m) && paprop.ichrge(ij) != 0 ? deltas(ij, eke, pla, m) : 0;
        store(t.ktsigt(ipt, m), ie, del + sel + sin + sbr + spa);
      }
    }
  }
}

void tabulate_element(int m, int ir, bool lbremh, bool lpairh, bool component) {
  set_aside(m, ir, lbremh, lpairh, false, component);
  fill_element(m, lbremh, lpairh);
}

} // namespace

void sigtab() {
  Sgtbcm& t = sgtbcm;
  sgttot_forget();
  t.lkshrt = t.lk0bar = t.lkaon0 = t.lkaosl = false;
  beam_bound();
  grid_top();
  addrcm.kblnkl += 2;
  if (addrcm.kblnkl % 2 != 0) addrcm.kblnkl += 1;
  st.j0 = addrcm.kblnkl;
  addrcm.ksgbgn = addrcm.kblnkl + 1;
  ion_classes();
  material_switches();
  const Qvzmat& q = qvzmat;
  const Brprhv& b = brprhv;
  for (int ir = 1; ir <= q.nregs; ++ir) {
    const int m = q.medqvz(ir, 1);
    if (m <= 2 || m > dimpar::mxxmdf || t.ktsigt(1, m) >= 1) continue;
    const bool lbremh = b.lhbrem(m) && st.ekbeam > b.t0brem(m);
    const bool lpairh = b.lhpair(m) && st.ekbeam > b.t0pair(m);
    if (q.icomp(m) < 1) {
      tabulate_element(m, ir, lbremh, lpairh, false);
      continue;
    }
    for (int i = q.icomp(m); i < q.icomp(m) + qvzcmp.icompl(m); ++i) {
      const int j = qvzcmp.matnum(i);
      if (j > 2 && j <= dimpar::mxxmdf && t.ktsigt(1, j) < 1)
        tabulate_element(j, ir, lbremh, lpairh, true);
    }
    set_aside(m, ir, lbremh, lpairh, true, false);
    fill_compound(m, lbremh, lpairh);
  }
  rt::write(iounit::lunout,
            "(//,1X,'***** Total,elastic,inelastic,pair,bremss.',' macroscopic cross',"
            "' sections tabulated in ',I6,' intervals *****')",
            points());
  addrcm.ksglst = addrcm.kblnkl;
  rt::write(iounit::lunout,
            "(/,1X,'*****  Xsec tabulations in blank common start at',' location ',I9,"
            "' *****',/,1X,'*****  end at location ',I9,' (I*4 addresses) *****')",
            addrcm.ksgbgn, addrcm.ksglst);
  rsiodp();
}

} // namespace voran
