// Group transport of neutrons below the transport threshold.
//
// One pass of the main loop is one flight: the distance to the next collision is sampled in
// mean free paths of the group total cross section, the flight is cut into geometry steps at
// region boundaries (the remaining mean free paths carry over a boundary, so no new random
// number is needed there), every step is scored, and the flight ends in a collision or a decay.
// The collision goes to eveneu; its products are booked and stacked here.
#include "lowneutron/kasneu.hpp"

#include <array>
#include <cmath>

#include "dedx/nuclear_stopping.hpp"
#include "geometry/geometry_services.hpp"
#include "geometry/geometry_step.hpp"
#include "hadronic/interaction_driver.hpp"
#include "input/run_cards.hpp"
#include "lowneutron/eveneu.hpp"
#include "lowneutron/group_services.hpp"
#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/xtlwnt.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmtime.hpp"
#include "records/evtflg.hpp"
#include "records/fheavy.hpp"
#include "records/flgsco.hpp"
#include "records/genstk.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "records/ltclcm.hpp"
#include "records/mgddcm.hpp"
#include "records/mulbou.hpp"
#include "records/paprop.hpp"
#include "records/parem.hpp"
#include "records/parevt.hpp"
#include "records/prvsdc.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/resnuc.hpp"
#include "records/rrcoun.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "records/wwindw.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "scoring/scoring_dispatch.hpp"
#include "scoring/stprnc.hpp"
#include "transport/stack_utilities.hpp"
#include "transport/transport_services.hpp"
#include "user/mgdraw.hpp"
#include "user/stack_hooks.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

constexpr int kNeutron = 8;
constexpr int kEnergyCode = 208;
constexpr double kClight = 2.99792458e10;
constexpr double kWttrgt = 2.5000000000000004e-15; // roulette target of very small weights
constexpr int kMaxComponents = 80;
constexpr int kStackTop = 40000;

// State of the loop, kept between calls.
struct State {
  int ig = 0, igold = 0, igxsec = 0, mreg = 0, newreg = 0, mmat = 0, jmat = 0, jmed = 0;
  int iprodc = 1, nsurf = 0, idisc = 0, ihsint = -1, npsecn = 0;
  double eklwnt = 0, vspeed = 0, sigmcd = 0, cijmfp = 0, xmfp = 0, ustep = 0, ustep0 = 0;
  double sfrhio = 1, sfrhot = 1, sfrhld = 1, rrfact = 0, spfact = 1e30, wratio = 1;
  bool lcnene = false, lcnint = false;
  bool lcnxsc = false; // lcnene of the cross sections of group igxsec
  std::array<double, kMaxComponents + 1> sigtot{}, sigabs{}, pnab{};
  std::array<bool, kMaxComponents + 1> lcnmat{};
};
State k;

NeutronStackOverflow overflow_site;

// Notes where the stack overflowed: a multiplying medium fills it with the neutrons of a fission
// chain that does not end.
void note_overflow(bool fission) {
  note_stack_overflow(k.mreg, k.mmat, kNeutron);
  // A chain counts as a fission chain at a fission or in a medium with fission neutrons; a
  // medium without them cannot multiply without end.
  bool fissile = fission;
  if (k.jmed >= 1 && k.jmed <= dimpar::mxxmdf && lownpt.jxffst(k.jmed) > 0)
    for (int g = 1; g <= lowneu.nmgp && !fissile; ++g)
      fissile = blnkcm.fget(lownpt.jxffst(k.jmed) + lownpt.jfsspg(k.jmed) + g) > 0;
  overflow_site.fission = fissile;
}

// Groups of the secondaries of one collision, parallel to genstk (entry 0 not used).
std::array<int, dimpar::mxp + 1> igsec{};

int production_kind() { return rdcycm.lrddcy ? 2 : 1; }

// A material of the run that the library could not supply (itself, or a constituent when its
// data are those of its constituents): neutrons below the group threshold end in it.
bool lacks_group_data(int m) {
  if (m <= 2) return false;
  if (!lowneu.lcompn(m)) return lowneu.neumed(m) <= 0;
  const int first = qvzmat.icomp(m);
  for (int i = first; i < first + qvzcmp.icompl(m); ++i)
    if (lowneu.neumed(qvzcmp.matnum(i)) <= 0) return true;
  return false;
}

bool below_cutoff(int ig, int mreg) {
  int cut = lowneu.ngctff;
  if (addrcm.kgcbgn > 0) cut = std::min(cut, blnkcm.iget(addrcm.kgcbgn + mreg));
  return ig >= cut;
}

void momentum_entry(double txx, double tyy, double tzz) {
  trackr.dptrck(1, 1) = txx * trackr.ptrack;
  trackr.dptrck(2, 1) = tyy * trackr.ptrack;
  trackr.dptrck(3, 1) = tzz * trackr.ptrack;
}

// The neutron stops in a group at or beyond the region's cut-off: its group mean energy stays.
// own: the neutron keeps its own kinetic energy (in a material without group data) rather
// than its group's mean energy.
void below_cut_end(double xx, double yy, double zz, double txx, double tyy, double tzz, int llo,
                   double wate, bool own = false) {
  const int ip = k.iprodc;
  sumcou.westop(kNeutron, ip) += wate;
  double amount = 0, ambind = 0, delage = 0;
  lowres(k.ig, k.mreg, -1, amount, ambind, delage);
  if (own) amount = k.eklwnt;
  amount *= wate;
  sumcou.edpsco(4, ip) += amount;
  sumcou.edpsco(11, ip) += ambind * wate;
  trackr.mtrack = trackr.ntrack = 0;
  trackr.lt1trk = ltclcm.mlattc;
  momentum_entry(txx, tyy, tzz);
  geoden(kEnergyCode, xx, yy, zz, k.mreg, amount, 1007, llo, amount, 0);
  if (mgddcm.ledraw) endraw(31, k.mreg, amount, xx, yy, zz);
  if (flgsco.lumomb)
    for (int i = 1; i <= 3; ++i)
      geomom(230 + i, xx, yy, zz, k.mreg, trackr.dptrck(i, 1) * wate, 1007, llo, amount, 0);
}

void escape_end(double ekin, double xx, double yy, double zz, double txx, double tyy, double tzz,
                int llo, double wate, int reg) {
  const double amount = (ekin + paprop.amdisc(kNeutron)) * wate;
  momentum_entry(txx, tyy, tzz);
  sumcou.edpsco(5, k.iprodc) += amount;
  geoden(kEnergyCode, xx, yy, zz, reg, amount, 1006, llo, amount, 1);
  if (mgddcm.ledraw) endraw(32, reg, amount, xx, yy, zz);
}

// The library medium a material's neutrons see: its self-shielded copy where START made one,
// else the medium it takes; the same for the constituent in compound slot i (material mc).
[[gnu::always_inline]] inline int material_medium(int m) {
  return lowneu.jshmat(m) > 0 ? lowneu.jshmat(m) : lowneu.neumed(m);
}
int slot_medium(int i, int mc) {
  return lowneu.jshcmp(i) > 0 ? lowneu.jshcmp(i) : lowneu.neumed(mc);
}

// Material cross sections of the current group (again only when the group or material
// changed), the decay rate and the mean free path. Inline, as the lookup of the medium: they
// are on the path of every flight.
[[gnu::always_inline]] inline void cross_sections(double pla) {
  const double am = paprop.am(kNeutron);
  const double biaabs = std::fabs(paprop.biasdc(kNeutron));
  double dmnlf = kClight * paprop.tmnlf(kNeutron) * pla / am;
  if (paprop.lbsdcy(kNeutron))
    dmnlf = std::min(biaabs, dmnlf);
  else if (biaabs > 5e-16)
    dmnlf *= biaabs;
  k.sigmcd = dmnlf > 0 ? 1 / dmnlf : 0;
  if (k.mmat > 2) {
    // Group or point-wise totals are those of this flight's choice (lcnene).
    if (k.ig != k.igxsec || k.lcnene != k.lcnxsc) {
      k.igxsec = k.ig;
      k.lcnxsc = k.lcnene;
      const int m = k.mmat;
      const int ig = k.ig;
      if (!lowneu.lcompn(m)) {
        const int jmed = material_medium(m);
        double st = 0;
        xtlwnt(ig, k.eklwnt, k.lcnene, jmed, st, k.pnab[0], k.lcnmat[0]);
        st *= lowneu.atolow(jmed);
        double corrected = st;
        const int it = ig - lowneu.igtmrt(m) + 1;
        if (it >= 1 && it <= dimpar::mxgthn) corrected = st * lowneu.stlnth(it, m);
        k.sigtot[0] = corrected;
        k.sigabs[0] = corrected - k.pnab[0] * st;
      } else {
        k.sigtot[0] = k.sigabs[0] = 0;
        const int first = qvzmat.icomp(m);
        const int n = qvzcmp.icompl(m);
        if (n > kMaxComponents) flabrt("KASNEU", "COMPOUND WITH MORE THAN 80 COMPONENTS");
        for (int j = 1; j <= n; ++j) {
          const int i = first + j - 1;
          const int mc = qvzcmp.matnum(i);
          const int jmed = slot_medium(i, mc);
          double st = 0;
          xtlwnt(ig, k.eklwnt, k.lcnene, jmed, st, k.pnab[j], k.lcnmat[j]);
          st *= qvzcmp.aocmbc(i);
          double corrected = st;
          const int it = ig - lowneu.igtmrt(mc) + 1;
          if (it >= 1 && it <= dimpar::mxgthn) corrected = st * lowneu.stlnth(it, mc);
          k.sigtot[j] = corrected;
          k.sigabs[j] = corrected - k.pnab[j] * st;
          k.sigtot[0] += k.sigtot[j];
          k.sigabs[0] += k.sigabs[j];
        }
      }
    }
    trackr.sttrck = k.sigtot[0];
    trackr.satrck = k.sigabs[0];
    const double macro = k.sigtot[0] * k.sfrhot + k.sigmcd;
    k.cijmfp = macro > 0 ? 1 / macro : 1e30;
  } else {
    k.igxsec = 0;
    k.sigtot[0] = k.sigabs[0] = 0;
    k.cijmfp = k.sigmcd > 0 ? 1 / k.sigmcd : 1e30;
  }
}

// Low-energy weight window at the start of a flight; returns false when the neutron is killed.
bool weight_window(double& wate, int llo, double xx, double yy, double zz) {
  Trackr& tr = trackr;
  k.rrfact = blnkcm.dget(wwindw.iwlbgn + k.mreg);
  if (k.rrfact < 0) return true;
  const int jwshpp = blnkcm.iget(addrcm.kwsbgn + k.mreg);
  k.rrfact *= lowneu.extwwl;
  const double thmlfc = blnkcm.dget(wwindw.iwmbgn + k.mreg);
  const int igww = static_cast<int>(std::lround(k.ig * thmlfc));
  if (igww < lowneu.iwwlwb || !(llo >= 2 || wwindw.lwwprm)) return true;
  k.spfact = blnkcm.dget(wwindw.iwhbgn + k.mreg) * lowneu.extwwl;
  const double shape = jwshpp >= 1 ? lowneu.wshpln(k.ig, jwshpp) : 1;
  k.rrfact *= shape;
  k.spfact *= shape;
  const double span = static_cast<double>(lowneu.iwwlwb - lowneu.iwwlwt);
  if (wate < k.rrfact) {
    bool act = true;
    if (igww < lowneu.iwwlwt) {
      const double lim = k.rrfact * (1 + (1 / lowneu.wwamfl - 1) * (igww - lowneu.iwwlwt) / span);
      act = wate < lim;
    }
    if (act) {
      if (flrndm() >= wate / (1.3 * k.rrfact)) {
        wate = 0;
        k.spfact = 1e30;
        return false;
      }
      wate = 1.3 * k.rrfact;
    }
    tr.wtrack = tr.wscrng = wate;
  } else if (wate > k.spfact) {
    bool act = true;
    const bool relaxed = igww < lowneu.iwwlwt;
    if (relaxed) {
      const double lim = k.spfact * (1 + (lowneu.wwamfl - 1) * (igww - lowneu.iwwlwt) / span);
      act = wate > lim;
    }
    if (act) {
      if (qvzstk.npqvza > (relaxed ? 39897 : 39900)) {
        rt::write_l(iounit::lunerr, "*** Kasneu: ", "splitting not performed for missing room ",
                    "in Voran stack ***");
      } else {
        for (int n = 0; n < 3; ++n) {
          wate *= 0.5;
          tr.wtrack = tr.wscrng = wate;
          flnwst(1, k.mreg, ltclcm.mlattc, false, k.eklwnt, std::max(cmmdnr.ddnear, 0.0), xx, yy,
                 zz);
          if (!(wate > 50 * k.spfact)) break;
        }
      }
    }
  }
  k.spfact = 1e30;
  return wate > 1e-30;
}

// The explicit pair of a group-wise collision (nitrogen-14 (n,p), boron-10 (n,alpha)) counted as
// residues at the reaction, with the pair's own weight; the residual record of the collision is
// kept as it was for the deposit that follows.
void score_pair(double xx, double yy, double zz, int llo, double ekin) {
  Resnuc& r = resnuc;
  const Resnuc kept = r;
  const double w = r.wpair;
  r.ibres = r.ibpair;
  r.icres = r.icpair;
  r.ismres = r.ihyres = 0;
  r.ekres = r.ptres = r.pxres = r.pyres = r.pzres = 0;
  r.ievpro = r.ievdeu = r.ievtri = r.iev3he = r.iev4he = 0;
  r.ibrfrg = 0;
  r.lrecpt = r.lrnfss = r.lfragm = false;
  if (r.iblpar == 1 && r.iclpar == 1)
    r.ievpro = 1;
  else if (r.iblpar == 4 && r.iclpar == 2)
    r.iev4he = 1;
  ++trackr.ltrack;
  stprnc(xx, yy, zz, k.mreg, w, 1006);
  --trackr.ltrack;
  georsn(kNeutron, xx, yy, zz, k.mreg, w, 1006, llo, ekin);
  r = kept;
}

// The collision and its products; returns false when the history must end (stack overflow)
// and sets alive false when the neutron is gone. Built into the flight loop: it ends most of
// the flights.
[[gnu::always_inline]] inline bool collision(double& ekin, double& wate, double& txx, double& tyy,
                                             double& tzz, double xx, double yy, double zz, int llo,
                                             int& ierr, bool& alive) {
  Trackr& tr = trackr;
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  const int ip = k.iprodc;
  k.igold = k.ig;
  tr.xtrack(0) = xx;
  tr.ytrack(0) = yy;
  tr.ztrack(0) = zz;
  bool lrsncs = flgsco.lrnstp;
  const double wbefore = wate;
  if (std::fabs(tr.wscrng - wate) > 1e-10 * wate) flabrt("KASNEU", "WATE!=WSCRNG");
  double weiref = k.spfact, wfiss = 0, wrsnc = 0;
  bool lexplc = false;
  eveneu(k.ig, k.eklwnt, tr.ptrack, txx, tyy, tzz, wate, k.jmed, k.jmat, k.mreg, igsec.data(),
         k.wratio, weiref, tr.wninou, tr.wcinou, wfiss, wrsnc, tr.tkniel, tr.tkrnie, tr.tkedpa, ip,
         tr.lfsssc, lrsncs, lexplc, k.lcnene, k.lcnint);
  k.npsecn = g.np;
  // Non-ionising energy of an explicit recoil.
  if (flgsco.lniels && lexplc) {
    if (r.ibres > 0) {
      if (tr.lfsssc) flabrt("KASNEU", "LEXPLC && LFSSSC");
      tr.tkniel = tr.tkrnie = tr.tkedpa = fmniel(r.ammres / 0.93149432, r.icres, k.mmat, r.ekres);
    } else if (tr.lfsssc) {
      flabrt("KASNEU", "LEXPLC && LFSSSC");
    }
  }
  evtflg.llensc = true;
  tr.mmtrck = k.jmat;
  if (++sumcou.neulow > 999999999) {
    sumcou.neulow -= 1000000000;
    ++sumcou.meulow;
  }
  sumcou.wneulw += wbefore;
  if (mgddcm.ludraw) {
    if (wate > 1e-30 && g.np < dimpar::mxp) {
      const int n = g.np + 1;
      g.np = n;
      g.kpart(n) = kNeutron;
      g.tki(n) = k.eklwnt;
      g.plr(n) = tr.ptrack;
      g.cxr(n) = txx;
      g.cyr(n) = tyy;
      g.czr(n) = tzz;
      g.wei(n) = wate;
      g.cxrpol(n) = -2;
      g.agesec(n) = 0;
    }
    usdraw(300, k.mreg, xx, yy, zz);
    g.np = k.npsecn;
  }
  if (paprop.lsclwf || paprop.lscnbl) {
    double rull = 0;
    if (tr.lfsssc)
      rull = wfiss;
    else
      wfiss = 0;
    geostr(kNeutron, xx, yy, zz, k.mreg, rull, 1002, llo, ekin);
  }
  // Residual nucleus.
  auto light_sum = [&r] {
    return r.ibres + r.ibrfrg + r.ievpro + r.ievdeu + r.ievtri + r.iev3he + r.iev4he;
  };
  if (lexplc) {
    if (r.ibres >= 1) stckrs(3, wrsnc);
    lrsncs = lrsncs && light_sum() > 0;
  } else if (!tr.lfsssc) {
    r.ekres = g.tv;
    double wrmnnt = wbefore;
    if (lrsncs) {
      if (r.ibres >= 1) stckrs(4, wrsnc);
      wrmnnt = wbefore - wrsnc;
      lrsncs = light_sum() > 0;
    }
    if (wrmnnt > 2e-15 * wbefore && fheavy.npheav > 0) {
      const int ib = r.ibres, ic = r.icres;
      r.ibres = r.icres = 0;
      const double px = r.pxres, py = r.pyres, pz = r.pzres, pt = r.ptres;
      stckrs(4, wrmnnt);
      r.pxres = px;
      r.pyres = py;
      r.pzres = pz;
      r.ptres = pt;
      r.ibres = ib;
      r.icres = ic;
    }
    r.ekres = 0;
  }
  if (lrsncs) {
    double amount = wrsnc;
    // The explicit path takes the light nuclei of the emission counters too; a point-wise event
    // has counted its own light products there, whether or not heavy fragments are transported.
    if ((parevt.lheavy || k.lcnint) && lexplc) {
      ++tr.ltrack;
      stprnc(xx, yy, zz, k.mreg, amount, -1006);
      --tr.ltrack;
      georsn(kNeutron, xx, yy, zz, k.mreg, amount, -1006, llo, ekin);
    } else {
      if (tr.lfsssc) amount = wfiss;
      ++tr.ltrack;
      stprnc(xx, yy, zz, k.mreg, amount, 1006);
      --tr.ltrack;
      georsn(kNeutron, xx, yy, zz, k.mreg, amount, 1006, llo, ekin);
    }
  }
  if (flgsco.lrnstp && r.wpair > 0) score_pair(xx, yy, zz, llo, ekin);
  if (flgsco.lntchr && std::fabs(tr.wcinou) >= 1e-30)
    geochr(kNeutron, xx, yy, zz, k.mreg, tr.wcinou, 1003, llo, ekin, 0);
  // Heavy fragments.
  if (parevt.lheavy) {
    if (fheavy.npheav >= 1) hv2stk(k.npsecn, false);
  } else if (fheavy.npheav > 0) {
    if (flgsco.lniels) flabrt("EVENEU", "LNIELS && !LHEAVY");
    double charge = 0;
    for (int j = 1; j <= fheavy.npheav; ++j) {
      g.tv += fheavy.tkheav(j);
      r.pxres += fheavy.cxheav(j) * fheavy.pheavy(j);
      r.pyres += fheavy.cyheav(j) * fheavy.pheavy(j);
      r.pzres += fheavy.czheav(j) * fheavy.pheavy(j);
      const int t = fheavy.kheavy(j);
      if (t >= 1 && t <= 30) charge += fheavy.icheav(t) * fheavy.wheavy(j);
    }
    fheavy.npheav = 0;
    if (flgsco.lntchr) geochr(kNeutron, xx, yy, zz, k.mreg, charge, 1002, llo, ekin, 0);
  }
  // Local deposit.
  if (std::fabs(g.tv) > 1e-30 || (flgsco.lniels && std::fabs(tr.tkniel) > 1e-30) ||
      (flgsco.lumomb && std::fabs(r.ptres) > 1e-30)) {
    if (lrsncs) {
      if (r.ibres == 0) {
        if (r.ievpro > 0) {
          r.ibres = 1;
          r.icres = 1;
        } else if (r.ievdeu > 0) {
          r.ibres = 2;
          r.icres = 1;
        } else if (r.ievtri > 0) {
          r.ibres = 3;
          r.icres = 1;
        } else if (r.iev3he > 0) {
          r.ibres = 3;
          r.icres = 2;
        } else if (r.iev4he > 0) {
          r.ibres = 4;
          r.icres = 2;
        } else if (r.ibrfrg > 0) {
          // A point-wise reaction's heavy residue, which leaves as a fragment.
          r.ibres = r.ibrfrg;
          r.icres = r.icrfrg;
        } else if (higfis.nfiss >= 1) {
          const int f = static_cast<int>(flrndm() * 0.999999999999999 * higfis.nfiss + 1);
          r.ibres = static_cast<int>(std::lround(higfis.afiss(f)));
          r.icres = static_cast<int>(std::lround(higfis.zfiss(f)));
        }
      }
    } else {
      r.ibres = rt::nint(qvzmat.amss(k.jmat));
      r.icres = rt::nint(qvzmat.ztar(k.jmat));
    }
    tr.j0trck = tr.jtrack;
    tr.jtrack = 308;
    const double amount = g.tv * wbefore;
    sumcou.edpsco(8, ip) += amount;
    tr.mtrack = tr.ntrack = 0;
    tr.lt1trk = ltclcm.mlattc;
    tr.dptrck(1, 1) = r.pxres;
    tr.dptrck(2, 1) = r.pyres;
    tr.dptrck(3, 1) = r.pzres;
    geoden(kEnergyCode, xx, yy, zz, k.mreg, amount, 1004, llo, amount, 0);
    if (mgddcm.ledraw) endraw(30, k.mreg, amount, xx, yy, zz);
    if (flgsco.lumomb)
      for (int i = 1; i <= 3; ++i)
        geomom(230 + i, xx, yy, zz, k.mreg, tr.dptrck(i, 1) * wbefore, 1004, llo, amount, 0);
    tr.jtrack = tr.j0trck;
    tr.j0trck = 0;
  }
  if (flgsco.lclflx) {
    const double s = k.sigtot[0] < 5e-16 ? 0 : wbefore / k.sigtot[0] / k.sfrhot;
    geocll(kNeutron, xx, yy, zz, k.mreg, s, 1005, llo, ekin);
  }
  ekin = k.eklwnt;
  // Secondaries, the last one stacked first so that the first ends on top.
  if (k.npsecn > 0) {
    mdstck(3, k.npsecn);
    int lat = ltclcm.mlattc;
    geohsm(k.ihsint, 0, -11, lat);
    Qvzstk& q = qvzstk;
    for (int np = k.npsecn; np >= 1; --np) {
      if (g.tki(np) < 0) {
        rt::write_l(iounit::lunerr, " Kasneu: negative kinetic energy!!!", g.tki(np), g.kpart(np),
                    np);
        if (g.tki(np) <= -0.05) continue;
        g.tki(np) = g.plr(np) = 0;
      }
      const int kind = std::max(g.kpart(np), -6);
      int slot = 0;
      switch (kind) {
      case 8: slot = igsec[static_cast<std::size_t>(np)] > 0 ? 1 : 4; break;
      case 7: slot = 2; break;
      case 1: slot = 3; break;
      case -3: slot = 5; break;
      case -4: slot = 6; break;
      case -5: slot = 7; break;
      case -6: slot = 8; break;
      default: break;
      }
      if (kind <= 64 && paprop.ijdisc(kind) == 1) {
        if (slot > 0) sumcou.wlwnsc(kind == 8 ? 1 : slot, ip) += g.wei(np);
        sumcou.edpsco(6, ip) += (g.tki(np) + paprop.amdisc(kind)) * g.wei(np);
        igsec[static_cast<std::size_t>(np)] = 0;
        g.cxrpol(np) = -2;
        g.agesec(np) = 0;
        continue;
      }
      ++q.nparma;
      if (q.npqvza + 1 > kStackTop) {
        ierr = 4;
        note_overflow(tr.lfsssc);
        return false;
      }
      const int t = ++q.npqvza;
      q.nstmax = std::max(q.nstmax, t);
      q.iloqvz(t) = g.kpart(np);
      if (g.kpart(np) == kNeutron) {
        q.igroup(t) = igsec[static_cast<std::size_t>(np)];
        igsec[static_cast<std::size_t>(np)] = 0;
      } else {
        q.igroup(t) = 0;
      }
      if (slot > 0) sumcou.wlwnsc(slot, ip) += g.wei(np);
      q.numpar(t) = q.nparma;
      q.nevent(t) = sumcou.ntstar + sumcou.numdec + sumcou.neulow;
      q.pmoqvz(t) = g.plr(np);
      q.tkeqvz(t) = g.tki(np);
      q.xqvz(t) = xx;
      q.yqvz(t) = yy;
      q.zqvz(t) = zz;
      q.dfnear(t) = std::max(cmmdnr.ddnear, 0.0);
      q.txpol(t) = tr.cxtrpl;
      q.typol(t) = tr.cytrpl;
      q.tzpol(t) = tr.cztrpl;
      q.aknshr(t) = -2;
      q.cmpath(t) = 0;
      q.nrgqvz(t) = k.mreg;
      q.nlattc(t) = ltclcm.mlattc;
      q.txqvz(t) = g.cxr(np);
      q.tyqvz(t) = g.cyr(np);
      q.tzqvz(t) = g.czr(np);
      q.agestk(t) = g.agesec(np) + tr.atrack;
      q.nhspnt(t) = k.ihsint;
      q.loqvz(t) = llo + 1;
      q.lraddc(t) = rdcycm.lrddcy;
      q.raddly(t) = rdcycm.dlrdcy;
      q.wtqvz(t) = g.wei(np);
      q.lfrphn(t) = false;
      q.lcntrk(t) = pwlcnd(g.kpart(np));
      q.dchqvz(t) = 0;
      int zero = 0;
      geohsm(k.ihsint, 1, 0, zero);
      stuprf(kNeutron, k.mreg, xx, yy, zz, np, 0);
      g.cxrpol(np) = -2;
      g.agesec(np) = 0;
    }
  }
  if (fheavy.npheav > 0) {
    kashea(k.mreg, llo + 1, tr.atrack, cmmdnr.ddnear, xx, yy, zz, false);
    evtflg.llensc = true;
  }
  if (k.ihsint >= 1) {
    int zero = 0;
    geohsm(k.ihsint, 0, 0, zero);
  }
  k.ihsint = -1;
  alive = wate > 1e-30;
  return true;
}

} // namespace

const NeutronStackOverflow& neutron_stack_overflow() { return overflow_site; }

void note_stack_overflow(int region, int material, int particle) {
  NeutronStackOverflow& o = overflow_site;
  o.seen = true;
  o.region = region;
  o.material = material;
  o.particle = particle;
  o.fission = false;
  o.entries = qvzstk.npqvza;
  o.neutrons = 0;
  for (int t = 1; t <= qvzstk.npqvza; ++t)
    if (qvzstk.iloqvz(t) == kNeutron) ++o.neutrons;
}

bool kasneu_weight_floor(double& wate) {
  if (wate < 5e-16) {
    const double fkilld = flrndm() * kWttrgt / wate;
    if (fkilld >= 1) {
      wate = 0;
      return false;
    }
    wate = kWttrgt;
  }
  return true;
}

void kasneu_negative_step(double ustep, int mreg, double ekin, double xx, double yy, double zz,
                          double txx, double tyy, double tzz) {
  if (!(ustep < -1e-4)) return;
  rt::write(iounit::lunerr, "(' Negative ustep=',G20.10)", ustep);
  rt::write(iounit::lunerr,
            "(' Kasneu: negative ustep!!:',                                     ' ,MREG=',   "
            "     I5, 5X, 'E=', E15.5, / ,                        '     Position = ', 3E15.5, "
            "                                      'Direction = ', 3E15.5 )",
            mreg, ekin, xx, yy, zz, txx, tyy, tzz);
}

void lowres(int ig, int /*nreg*/, int noutgo, double& ekerma, double& ewbind, double& delage) {
  ewbind = 0;
  delage = 0;
  ekerma = noutgo < 0 ? blnkcm.dget(lowneu.isenav + ig) : 0;
}

void kasneu(double& ekin, double& pla, double& wate, double& txx, double& tyy, double& tzz,
            double& xx, double& yy, double& zz, int& llo, int& mmreg, bool& ldcynt, int& ierr) {
  Trackr& tr = trackr;
  Mulbou& mb = mulbou;
  Ltclcm& lt = ltclcm;
  const double am = paprop.am(kNeutron);
  ierr = 0;
  ldcynt = false;
  tr.cxtrpl = -2;
  tr.cytrpl = tr.cztrpl = 0;
  tr.zfftrk = tr.zfrttk = 0;
  k.mreg = mmreg;
  cmmdnr.ddnear = 0;
  k.igxsec = 0;
  k.iprodc = production_kind();
  tr.iprodc = k.iprodc;
  const int ip = k.iprodc;
  k.mmat = qvzmat.medqvz(k.mreg, ip);
  gtrhsc(k.mreg, k.sfrhio, k.sfrhot);
  k.wratio = 1;
  k.spfact = 1e30;
  tr.lfsssc = false;
  // Whether the neutron carries an energy of its own or stands for its group is decided at each
  // flight from its energy, never from its stack entry: a copy made by splitting carries its
  // group as well as its own energy.
  k.lcnene = false;
  k.ig = qvzstk.igroun;
  rsevfl();
  tr.ihspnt = -1;
  k.ihsint = -1;
  if (k.ig < 1) k.ig = igsttn_library(ekin);
  k.eklwnt = ekin;
  tr.ptrack = pla;
  const bool window = lowneu.llowww && prvsdc.lpvdne(3, ip);
  const bool user_step = rrcoun.limpru && lowneu.limprn && prvsdc.lpvdne(3, ip);
  const bool importance = lowneu.limprn && prvsdc.lpvdne(3, ip);

  bool first_flight = true;
  for (;;) { // one flight
    k.nsurf = 0;
    genstk.np = 0;
    if (!kasneu_weight_floor(wate)) return;
    tr.jtrack = kNeutron;
    tr.j0trck = 0;
    tr.ktrack = k.ig;
    tr.ltrack = llo;
    // Energy within the group: a neutron whose energy is not its group's (a source, high-energy
    // or point-wise neutron, or a copy of one) keeps it, and takes point-wise totals in a
    // point-wise medium for this flight; one at its group's energy stands for the group.
    const int igthrm = k.ig - lowneu.igrthn + 1;
    if (igthrm >= 1 && igthrm <= dimpar::mxgthn) {
      k.vspeed = lowneu.vllnth(igthrm, k.mmat);
      const double v0 = lowneu.vllnth(igthrm, 0);
      const double vratio = v0 > 0 ? k.vspeed / v0 : 1;
      const double ekegrp = lowneu.enlnth(igthrm) * vratio * vratio;
      k.lcnene = std::fabs(k.eklwnt - ekegrp) > 2e-15 * k.eklwnt;
      if (k.lcnene) {
        tr.etrack = k.eklwnt + am;
        k.vspeed = tr.ptrack / tr.etrack * kClight;
      } else {
        k.eklwnt = ekegrp;
        tr.ptrack = std::sqrt((2 * am + ekegrp) * ekegrp);
        tr.etrack = ekegrp + am;
      }
    } else {
      const double emean = blnkcm.dget(lowneu.isenav + k.ig);
      k.lcnene = std::fabs(k.eklwnt - emean) > 2e-15 * k.eklwnt;
      if (k.lcnene) {
        tr.etrack = k.eklwnt + am;
        k.vspeed = tr.ptrack / tr.etrack * kClight;
      } else {
        k.eklwnt = emean;
        tr.etrack = emean + am;
        tr.ptrack = blnkcm.dget(lowneu.ispnav + k.ig);
        k.vspeed = blnkcm.dget(lowneu.isveln + k.ig);
      }
    }
    mb.nrgbef = mb.nrgaft = k.mreg;
    mb.lbndrx = false;
    tr.cxtrck = txx;
    tr.cytrck = tyy;
    tr.cztrck = tzz;
    tr.wtrack = tr.wscrng = wate;
    if (below_cutoff(k.ig, k.mreg) && k.mmat > 2) {
      below_cut_end(xx, yy, zz, txx, tyy, tzz, llo, wate);
      return;
    }
    // The material of a later flight has been checked already: here, or where the neutron
    // entered it.
    if (first_flight && lacks_group_data(k.mmat)) {
      below_cut_end(xx, yy, zz, txx, tyy, tzz, llo, wate, true);
      return;
    }
    first_flight = false;
    if (rrcoun.lmducl(k.mmat)) {
      double ektrck = k.eklwnt, pptrck = tr.ptrack;
      usrmed(kNeutron, ektrck, pptrck, wate, k.mreg, k.mreg, xx, yy, zz, txx, tyy, tzz);
      if (wate <= 1e-30) return;
      tr.wtrack = tr.wscrng = wate;
    }
    if (window && !weight_window(wate, llo, xx, yy, zz)) return;
    k.xmfp = -std::log(1 - flrndm());

    bool need_xs = true;
    for (;;) { // geometry steps of the flight
      if (need_xs) {
        cross_sections(tr.ptrack);
        k.ustep = k.ustep0 = k.cijmfp * k.xmfp;
        if (user_step) {
          double tstusi = k.cijmfp;
          usimst(k.mreg, tstusi);
          k.ustep = std::min(k.ustep, tstusi);
        }
        need_xs = false;
      }
      mb.nrgbef = mb.nrgaft = k.newreg = k.mreg;
      tr.wtrack = tr.wscrng = wate;
      lt.newlat = lt.mlatld = lt.mlattc;
      evtflg.llensc = false;
      tr.xtrack(0) = xx;
      tr.ytrack(0) = yy;
      tr.ztrack(0) = zz;
      k.idisc = 0;
      mb.nulttc = 0;
      mb.multtc(0) = lt.mlattc;
      mb.tslttc(0) = 0;
      tr.ntrack = tr.mtrack = 0;
      tr.lt1trk = lt.mlattc;
      bool stepped = true;
      if (k.ustep >= cmmdnr.ddnear) {
        geofar(xx, yy, zz, txx, tyy, tzz, k.mreg, k.ustep, k.idisc, k.newreg, k.nsurf, kNeutron);
        if (k.idisc > 0) {
          mb.lnorml = false;
          escape_end(ekin, xx, yy, zz, txx, tyy, tzz, llo, wate, k.mreg);
          return;
        }
        if (k.ustep <= 0) stepped = false;
        tr.lt2trk = lt.mlatm1;
      } else {
        mb.tslttc(0) = k.ustep;
        lt.mlatm1 = lt.mlattc;
        k.nsurf = 0;
        tr.lt2trk = lt.mlattc;
      }
      if (!stepped) {
        // Zero or negative step: the neutron is put into the region beyond without moving.
        kasneu_negative_step(k.ustep, k.mreg, ekin, xx, yy, zz, txx, tyy, tzz);
        int nr = k.newreg;
        if (nr < 1 && parem.irnext >= 1 && parem.irnext <= qvzmat.nregs) nr = parem.irnext;
        if (nr < 1) nr = k.mreg;
        k.ustep = 0;
        mb.lbndrx = false;
        cmmdnr.ddnear = 0;
        mb.nrgbef = mb.nrgaft = k.mreg = nr;
        lt.mlattc = lt.mlatld = lt.mlatm1 = lt.newlat;
        k.mmat = qvzmat.medqvz(nr, ip);
        gtrhsc(nr, k.sfrhio, k.sfrhot);
        if (lacks_group_data(k.mmat)) {
          below_cut_end(xx, yy, zz, txx, tyy, tzz, llo, wate, true);
          return;
        }
        k.nsurf = 0;
        k.igxsec = 0;
        need_xs = true;
        continue;
      }
      double sx = xx, sy = yy, sz = zz;
      prtstp(xx, yy, zz, txx, tyy, tzz, k.ustep, true, false);
      mb.nrgaft = k.newreg;
      mb.lbndrx = k.newreg != k.mreg;
      cmmdnr.ddnear -= k.ustep;
      if (k.vspeed > 0) tr.atrack += k.ustep / k.vspeed;
      if (flgsco.ltrflx)
        geotrk(kNeutron, sx + k.ustep * txx, sy + k.ustep * tyy, sz + k.ustep * tzz, k.mreg,
               k.ustep * wate, 1001, llo, ekin);
      if (mgddcm.lddraw) mgdraw(3, k.mreg);
      if (tr.atrack >= cmtime.tcutof) {
        const double amount = (ekin + paprop.amdisc(kNeutron)) * wate;
        sumcou.edpsco(9, ip) += amount;
        sumcou.wekill(kNeutron, ip) += wate;
        momentum_entry(txx, tyy, tzz);
        if (mgddcm.ledraw) endraw(33, k.mreg, amount, xx, yy, zz);
        return;
      }
      if (k.ustep >= k.ustep0) break; // the flight is complete
      if (k.newreg == k.mreg) {
        if (user_step) {
          donimb(k.eklwnt, k.mreg, k.mreg, xx, yy, zz, txx, tyy, tzz, wate);
          if (wate < 1e-30) return;
        }
        k.ustep0 -= k.ustep;
        k.xmfp -= k.sigtot[0] * k.ustep * k.sfrhot;
        k.ustep = k.ustep0;
        continue;
      }
      // Boundary crossed.
      k.xmfp -= k.ustep * k.sigtot[0] * k.sfrhot;
      int entered = k.newreg;
      bool black_hole = k.idisc == -1;
      if (entered < 1) {
        entered = parem.irnext >= 1 && parem.irnext <= qvzmat.nregs ? parem.irnext : k.mreg;
        black_hole = true;
      }
      if (mgddcm.lddraw || mgddcm.ledraw) bxdraw(39, k.mreg, entered, xx, yy, zz);
      if (flgsco.lbxflx)
        geobdx(kNeutron, xx, yy, zz, txx, tyy, tzz, k.mreg, entered, wate, 1003, llo, ekin);
      if (black_hole || qvzmat.medqvz(entered, ip) == 1) {
        tr.lt1trk = lt.mlattc;
        escape_end(ekin, xx, yy, zz, txx, tyy, tzz, llo, wate, entered);
        return;
      }
      const int newmat = qvzmat.medqvz(entered, ip);
      if (rrcoun.lmducl(newmat)) {
        const double u0 = txx, v0 = tyy, w0 = tzz;
        double ektrck = k.eklwnt, pptrck = tr.ptrack;
        usrmed(kNeutron, ektrck, pptrck, wate, k.mreg, entered, xx, yy, zz, txx, tyy, tzz);
        if (wate <= 1e-30) return;
        tr.wtrack = tr.wscrng = wate;
        if (txx != u0 || tyy != v0 || tzz != w0) k.nsurf = 0;
      }
      if (importance && newmat > 1) {
        donimb(k.eklwnt, k.mreg, entered, xx, yy, zz, txx, tyy, tzz, wate);
        if (wate < 1e-30) return;
      }
      k.sfrhld = k.sfrhot;
      mb.lbndrx = false;
      mb.nrgbef = k.mreg = entered;
      lt.mlattc = lt.newlat;
      gtrhsc(k.mreg, k.sfrhio, k.sfrhot);
      if (below_cutoff(k.ig, k.mreg) && newmat > 2) {
        k.mmat = newmat;
        below_cut_end(xx, yy, zz, txx, tyy, tzz, llo, wate);
        return;
      }
      if (lacks_group_data(newmat)) {
        k.mmat = newmat;
        below_cut_end(xx, yy, zz, txx, tyy, tzz, llo, wate, true);
        return;
      }
      if (newmat == k.mmat) {
        k.ustep = k.ustep0 = (k.ustep0 - k.ustep) * k.sfrhld / k.sfrhot;
        continue;
      }
      k.mmat = newmat;
      k.igxsec = 0;
      need_xs = true;
    }

    // End of the flight: decay or collision.
    const double reje = flrndm();
    const double macro = k.sigtot[0] * k.sfrhot + k.sigmcd;
    const double brdecy = macro > 0 ? k.sigmcd / macro : 1;
    if (reje < brdecy) {
      ldcynt = true;
      mmreg = k.mreg;
      ekin = k.eklwnt;
      pla = tr.ptrack;
      return;
    }
    if (k.mmat <= 2) {
      // Nothing to collide with in vacuum: the flight ends in a decay.
      ldcynt = true;
      mmreg = k.mreg;
      return;
    }
    if (lowneu.lcompn(k.mmat)) {
      const double rj = (reje - brdecy) / (1 - brdecy);
      const int first = qvzmat.icomp(k.mmat);
      const int n = qvzcmp.icompl(k.mmat);
      double sum = 0;
      int sel = 0;
      for (int j = 1; j <= n; ++j) {
        sum += k.sigtot[static_cast<std::size_t>(j)] / k.sigtot[0];
        if (sum > rj) {
          sel = j;
          break;
        }
      }
      if (sel == 0) {
        for (const int lu : {iounit::lunerr, iounit::lunout})
          rt::write_l(lu, " Kasneu, compound option: no material", " selected!!!!!", rj, sum);
        flabrt("KASNEU", " STOP;KASNEU-COMPOUND");
      }
      k.jmat = qvzcmp.matnum(first + sel - 1);
      k.jmed = slot_medium(first + sel - 1, k.jmat);
      k.lcnint = k.lcnmat[static_cast<std::size_t>(sel)];
    } else {
      k.jmat = k.mmat;
      k.jmed = material_medium(k.jmat);
      k.lcnint = k.lcnmat[0];
    }
    bool alive = true;
    if (!collision(ekin, wate, txx, tyy, tzz, xx, yy, zz, llo, ierr, alive)) return;
    if (!alive) {
      wate = 0;
      return;
    }
    tr.cmtrck = 0;
    sumcou.wlwnsc(1, ip) += wate;
    ++llo;
    if (k.ig <= 0) {
      k.igxsec = 0;
      k.ig = igsttn_library_near(ekin, k.igold);
    }
  }
}

} // namespace voran
