// Entry of a projectile into the cascade nucleus.  One body with two entries (bimsel for a new
// projectile, bimnxt for the same projectile after its collision was refused) sharing all
// their values.  Each impact parameter drawn is a trial; the trial counts give the opacity of
// the nucleus, so that siggeo * opacty is its reaction cross section for the projectile.
#include "cascade/entry.hpp"

#include <algorithm>
#include <cmath>

#include "cascade/cascade_bookkeeping.hpp"
#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/collision_channel.hpp"
#include "cascade/entry_services.hpp"
#include "cascade/trajectory.hpp"
#include "cascade/unfolding.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/chnglb.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/iounit.hpp"
#include "records/lbrctr.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucpwi.hpp"
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/pnldcm.hpp"
#include "records/pntflg.hpp"
#include "records/potart.hpp"
#include "records/resnuc.hpp"
#include "records/tmpnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kHbarc = 0.197327053;
constexpr double kPi = 3.14159265358979323846;

// Values shared by the two entries; they keep their values between calls.
struct EntryState {
  int kproj = 0, kpsav = 0, jptype = 0;
  bool lqeint = false;
  int jftflg = 0, junrhf = 0, jrhfl1 = 0, krhfl1 = 0, mrhfl1 = 0, nrhfl1 = 0;
  bool lrheff = false;
  double pdebro = 0, almpro = 0;
  bool lbrblw = false;
  double vbarmx = 0;
  double gllnc0 = 0, gllncr = 0;
  double bslohp = 0, curvhp = 0, rhofhp = 0, bslohn = 0, curvhn = 0, rhofhn = 0;
  double sgunfl[2] = {}, sgsvpi[2] = {};
  int ntrial = 0;
  double wtrial = 0, wpacty = 1;
  bool lwpcty = false;
  int nnpaul = 0, inpaul = 1;
  double rhobim = -1e30, pathfr = 0, bfcmax = 0;
  double rhrusf = 1;
  int ilincl = -1;
  int restarts = 0;    // restarts of the potential set-up for a too small bimmax
  bool headon = false; // the near head-on approach of trial 100 was tried
  long segments = 0;   // shell segments of the current trial
  double ekfunr = 0, parmfp = 0;
  double sigmp0 = 0, sigmn0 = 0, sigdc0 = 0, sigms0 = 0;
  double anmfp = 0, sbmfp = 0;
  // Path through the shells.
  double sbbin = 0, sdbin = 0, dcurbn = 0, sbcom = 0, sdcom = 0;
  double betgvn = 1, etagvn = 1;
  double dcurac = 0, dcurab = 0, dcuhlp = 0, dcuuse = 0, sacom = 0, sabcm = 0;
  int itfrmi = 1, isfrtt = 0, isfrtc = 0;
  double sigmsa = 0, freje = 0, frejet = 0, rndpau = 0, felcrr = 1;
  int isfsav = 0, isfcl0 = 0;
  // Struck nucleons.
  double almeff = 0, sigmhl = 0;
  int isfrun = 0, isfhlp = 0;
  double ximhlp = 0, yimhlp = 0, zimhlp = 0, rimhlp = 0;
  int itfrm2 = 0, itfrm3 = 0, iswave = 0;
  double ekesig = 0, pprsig = 0, umo2 = 0, sigmar = 1, rndrej = 0, rndint = 0;
};
EntryState st;

enum class Go { Setup, Trial, NewPaths, RestSegment, NextSegment, Collision, Done };

double mass() { return part.am(nucge3.kprin); }
double sqrt0(double x) { return x > 0 ? std::sqrt(x) : 0.0; }

const double* radii() {
  const int s = currpt.iptcur;
  return pool_table(ncsfta.isfrat(s), ncsfta.mcsfbn(s) + 1);
}
const double* table(int origin) { return pool_table(origin, ncsfta.mvsfbn(currpt.iptcur) + 1); }

// The slot's density tables of the selected profile, for the in-medium cross sections.
const double* rho_p() { return pool_table(ncsfta.isfrpp(currpt.iptcur), 1); }
const double* rho_n() { return pool_table(ncsfta.isfrnp(currpt.iptcur), 1); }

// Effective proton and neutron density of shell k.
double rhop(int k) { return nucpot.rhoeff(k, 1); }
double rhon(int k) { return nucpot.rhoeff(k, 2); }

// The trial ends without a collision: a new impact parameter, or under the time cut none.
Go trial_ends() {
  if (nucflg.lftcac) {
    nucgeo.ntargt(currpt.iptcur) = -1000;
    return Go::Done;
  }
  return Go::Trial;
}

// Ends the entry of a projectile that makes no progress (one that never reaches the nucleus).
Go stuck(bool& lblwbr) {
  rt::write(iounit::lunerr, "(A,I6,1P,G15.7,0P,2I6)",
            " BIMSEL:K0/K+ STUCK,KPROJ,EKECON,IBCUR,ICHCUR", st.kproj, nucge2.ekecon, currpt.ibcur,
            currpt.ichcur);
  lblwbr = true;
  nucge2.opacty = nucge3.opnopa = 2;
  nucpwi.lllact = 0;
  return Go::Done;
}

// Projectile at rest, below its own barrier, a neutrino or a nucleon decay.
void at_rest() {
  auto& f = nucflg;
  if (pntflg.lntrno)
    f.lnusct = true;
  else if (st.kproj == 30)
    f.lncdcy = true;
  else
    f.labrst = true;
  auto& g2 = nucge2;
  g2.radpro = 0;
  nucpwi.lllact = 0;
  nucge3.debrlm = 0;
  nucge3.opnopa = g2.opacty = 2;
  g2.radmax = nucgeo.radtot(currpt.iptcur);
  g2.radsig = g2.radmax * nucge3.bfclmb;
  rstsel(st.kproj);
}

// ---- Potentials, dispatch and entry frame ---------------------------------------------------

Go setup(bool lbchck, bool& lblwbr) {
  auto& g2 = nucge2;
  auto& g3 = nucge3;
  const int s = currpt.iptcur;
  setvpi(st.kproj, st.vbarmx, st.sgsvpi, lblwbr, st.lbrblw, st.jptype, true);
  if (lblwbr) return Go::Done;
  nclvin();
  if (g2.ekecon < 2e-6) {
    g3.agepri = 0;
    g2.ekecon = g2.pnucco = 0;
    at_rest();
    return Go::Done;
  }
  if (st.lbrblw || pntflg.lntrno) {
    g3.agepri = 0;
    at_rest();
    return Go::Done;
  }
  if (lbchck) {
    const int mr = ncsfta.mrsfbn(s);
    sigfer(part.kptoip(st.kproj), g2.ekecon, g2.pnucco, false, rho_p(), rho_n(), mr, mr, st.lrheff,
           lbchck);
    st.sigmp0 = g2.sigmap;
    st.sigmn0 = g2.sigman;
    st.sigdc0 = st.sigms0 = 0;
    const double rs = rhop(1) + rhon(1);
    g2.sigmaa = rs > 0 ? (rhop(1) * g2.sigmap + rhon(1) * g2.sigman) / rs : 0.0;
    st.rhobim = nucgeo.rhocen(s);
  }
  g2.radmax = (incpot.lrhfl2(s) || st.jrhfl1 >= 5) ? nucpot.radeff : nucgeo.radtot(s) + g2.radpro;
  // Azimuth of the impact parameter, by rejection in the unit disc.
  double r1, r2, q;
  int guard = 0;
  do {
    if (++guard > 1000) flabrt("BIMSEL", "NO AZIMUTH AFTER 1000 TRIALS");
    r1 = 2 * flrndm() - 1;
    r2 = 2 * flrndm() - 1;
    q = r1 * r1 + r2 * r2;
  } while (q > 1 || q == 0);
  const double cph = (r1 * r1 - r2 * r2) / q, sph = 2 * r1 * r2 / q;
  const double s2 = g2.cximpc * g2.cximpc + g2.cyimpc * g2.cyimpc;
  if (s2 < 2.5e-31) {
    g3.ubimpc = cph, g3.vbimpc = sph, g3.wbimpc = 0;
  } else {
    const double sn = std::sqrt(s2);
    const double c0 = g2.cximpc / sn, s0 = g2.cyimpc / sn;
    g3.ubimpc = cph * c0 * g2.czimpc - sph * s0;
    g3.vbimpc = sph * c0 + cph * s0 * g2.czimpc;
    g3.wbimpc = -cph * sn;
  }
  const double t = g3.ubimpc * g3.ubimpc + g3.vbimpc * g3.vbimpc + g3.wbimpc * g3.wbimpc - 1;
  if (std::abs(t) > 2e-11)
    rt::write(iounit::lunerr, "(A,1P,5G23.15)", " Bimsel, TXYZ:", std::sqrt(t + 1), g3.ubimpc,
              g3.vbimpc, g3.wbimpc, s2);
  const double fn = 1 - t / 2 + 3 * t * t / 8;
  g3.ubimpc *= fn, g3.vbimpc *= fn, g3.wbimpc *= fn;
  if (g3.kprin != st.kpsav) g3.kprin = st.kpsav;
  rcfset(true, false, 0, st.bfcmax);
  if (g3.kprin != st.kproj) g3.kprin = st.kproj;
  if (nucsft.ravpot(s) * st.bfcmax < 0.05) {
    // The Coulomb field keeps the projectile away: judge it against a barrier just above its
    // energy.  A second time it cannot get in at all.
    if (++st.restarts >= 2) return stuck(lblwbr);
    st.vbarmx = g2.ekecon + 0.001;
    return Go::Setup;
  }
  auto& w = nucpwi;
  w.lllmax = static_cast<int>(w.bimmax / w.almbar);
  g2.radsig = (w.lllmax + 1) * w.almbar;
  w.siggeo = kPi * g2.radsig * g2.radsig;
  return Go::Trial;
}

// ---- Impact-parameter trial ----------------------------------------------------------------

Go trial(bool lbchck, bool& lblwbr) {
  auto& g2 = nucge2;
  auto& g3 = nucge3;
  auto& l = lbrctr;
  auto& w = nucpwi;
  const int s = currpt.iptcur;
  parevt.lmlccr = false;
  if (nucflg.lftcac) {
    nucgeo.ntargt(s) = -1000;
    return Go::Done;
  }
  st.gllncr = st.gllnc0;
  chnglb.lglnow = chnglb.lglcur && st.gllncr > 0;
  if (st.ntrial == 100 && !st.headon) {
    st.headon = true;
    l.biat00 = 0.01;
    couini();
    if (l.rgiven > nucsft.ravpot(s) * (1 + 1e-15)) {
      st.vbarmx = g2.ekecon + 0.001;
      return Go::Setup;
    }
  }
  if (st.ntrial >= 20000) return stuck(lblwbr);
  if (st.ntrial >= 2000 && st.ntrial % 100 == 0) {
    ++st.ntrial;
    st.wtrial += st.wpacty;
    st.vbarmx = g2.ekecon + 0.001;
    return Go::Setup;
  }
  g2.sbused = g2.sbtot = 0;
  st.segments = 0;
  g3.agepri = 0;
  st.pathfr = 0;
  if (st.ntrial != st.nnpaul) {
    ++st.inpaul;
    st.nnpaul = st.ntrial;
  }
  ++st.nnpaul;
  ++st.ntrial;
  st.wtrial += st.wpacty;
  // Impact parameter uniform over the disc of radius radsig: the larger of two uniform numbers
  // times lllmax + 1 wavelengths.
  const double allmax = w.lllmax + 1;
  const double rndlll = std::max(flrndm(), flrndm()) * allmax;
  w.lllact = static_cast<int>(rndlll);
  l.biat00 = g2.bimmem = rndlll * w.almbar;
  if (!(incpot.lrhfl2(s) || st.jrhfl1 >= 5) && g2.radpro > 5e-16) {
    // Smearing by the projectile's size: a distance with density r^2 exp(-r/almpro) up to
    // radpro, along a random line.
    const double radext = cascade::projectile_size(st.almpro, g2.radpro);
    const double cosext = 2 * flrndm() - 1;
    l.biat00 = std::abs(l.biat00 + cosext * radext);
  }
  if (l.biat00 > nucsft.ravpot(s) * st.bfcmax) return Go::Trial;
  couini();
  if (chnglb.lglcur) glaadj(st.gllncr);
  if (!nucflg.lpnprj()) stiopr(st.kpsav);
  auto& pa = potart;
  pa.angact = l.angmom;
  pa.angasq = l.angmom * l.angmom;
  pa.rdvvpo = 0;
  pa.lrlbar = pa.lpoart = pa.ltrart = pa.lbrpen = pa.lbimmn = false;
  pa.nsfart = pa.nsfpen = 0;
  if (nucsfx.rcursf > nucsft.ravpot(s) * (1 + 1e-15)) return Go::Trial;
  const auto& t = ncsfta;
  g2.bimptr = bimcal(t.mrsfbn(s), t.mvsfbn(s), t.mcsfbn(s), radii(), nullptr, nullptr);
  if (g2.bimptr >= nucpot.radeff * 0.999999999999999) return Go::Trial;
  g2.bimpct = g2.bimptr;
  if (!lbchck) {
    const int ib = nucsft.ibsfmn;
    const double rb = rhop(ib) + rhon(ib);
    if (rb != st.rhobim) {
      st.rhobim = rb;
      int ibshlp = ib;
      if (incpot.lrhfl2(s) || incpot.lrhfl1(s) || st.jrhfl1 >= 5)
        ibshlp = std::max(1, ib - static_cast<int>(nucpot.rmseff(ib) / nucsft.dradsf(s)) - 1);
      const int kn = nucgeo.itncmx(s);
      nucgeo.pfrbim(s) = fpfrnc(ibshlp, kn);
      nucgeo.ekfbim(s) = fekfnc(ibshlp, kn);
      const double am = nucdat.amnucl(kn);
      if (incpot.lunrnf) {
        const double f = nucpot.funrnf * 0.0986635265;
        st.ekfunr = f * f * 0.5 / am;
        nucgeo.ekfbim(s) = std::max(0.0, 4 * st.ekfunr + nucgeo.ekfbim(s));
        nucgeo.pfrbim(s) = std::sqrt((2 * am + nucgeo.ekfbim(s)) * nucgeo.ekfbim(s));
      } else {
        nucgeo.ekfbim(s) = nucgeo.ekfbim(s) > 0 ? nucgeo.ekfbim(s) : 0.0;
      }
      // The bound-mode cross sections work with the in-well energy at the entry point; the
      // projectile keeps its own.
      const double ekewll = g2.ekewll, pprwll = g2.pprwll;
      sigfer(part.kptoip(st.kproj), g2.ekecon, g2.pnucco, true, rho_p(), rho_n(), 1, 1, st.lrheff,
             lbchck);
      g2.ekewll = ekewll;
      g2.pprwll = pprwll;
      if (!st.lqeint) {
        g2.sigmap -= 0.1 * g3.sigmpe();
        g2.sigman -= 0.1 * g3.sigmne();
        g3.sigmpe() = g3.sigmne() = 0;
      }
      const double rs = rhop(1) + rhon(1);
      g2.sigmaa = rs > 0 ? (g2.sigmap * rhop(1) + g2.sigman * rhon(1)) / rs : 0.0;
      if (!st.lwpcty) {
        const double den = g2.sigmap * rhop(1) + g2.sigman * rhon(1);
        if (!(den > 5e-16)) {
          // Nothing to interact with at the centre: no interaction.
          nucgeo.ntargt(s) = -1000;
          g2.opacty = g3.opnopa = 2;
          return Go::Done;
        }
        st.parmfp = 1 / den;
        const double gg = st.parmfp / g2.radsig;
        st.wpacty = gg > 100 ? gg / 100 : 1.0;
        st.lwpcty = true;
      }
      st.sigmp0 = g2.sigmap;
      st.sigmn0 = g2.sigman;
      st.sigdc0 = g3.sigmdc;
      st.sigms0 = g3.sigmpa() + g3.sigmna();
    }
  }
  st.anmfp = -std::log(1 - flrndm());
  st.sbmfp = st.anmfp / st.wpacty;
  return Go::NextSegment;
}

// ---- Path to the collision point -----------------------------------------------------------

// The Fermi-momentum phases of a stretch of length d in the collision shell, under the time cut.
void add_phases(double d) {
  if (!nucflg.lftcac) return;
  tmpnuc.pafrft = st.pathfr;
  const double c = d / kHbarc;
  tmpnuc.crrftp += fpfrnc(nucge3.isfcol, 1) * c;
  tmpnuc.crrftn += fpfrnc(nucge3.isfcol, 2) * c;
}

// The part of a stretch of length dseg holding sb mean free paths that lies in the formation
// zone: no absorption is possible before frpmby from its end, no interaction at all without an
// absorption cross section.
void formation_split(double dseg, double sb) {
  st.sacom = st.sabcm = st.dcurac = st.dcurab = 0;
  if (st.pathfr > 5e-16 && sb > 5e-16 && dseg > 0) {
    st.dcurac = std::min(dseg, st.pathfr);
    st.dcurab = std::min(dseg, std::max(0.0, st.pathfr - parnuc.frpmby));
    if (st.sigms0 > 5e-16) {
      st.sacom = st.dcurac * sb / dseg;
      st.sabcm = (st.dcurac - st.dcurab) * sb / dseg;
    } else {
      st.sbmfp += st.dcurac * sb / dseg;
    }
  }
}

void set_glauber_active() { chnglb.lglnow = chnglb.lglcur && st.gllncr > 0; }

// The projectile moves on by d (fm): the Glauber length left and the age go with it.  True
// when the age reaches the time of the cascade's next stop outside the Glauber stage: the
// target time is kept just below the age and the slot marked (ntargt -1000).
bool advance_age(double d) {
  st.gllncr -= d;
  set_glauber_active();
  nucge3.agepri += d / st.betgvn;
  if (!(nucflg.lftcac && nucge3.agepri >= tmpnuc.agtrgt && !chnglb.lglnow)) return false;
  tmpnuc.agtrgt = std::min(tmpnuc.agtrgt, 0.999999999999999 * nucge3.agepri);
  nucgeo.ntargt(currpt.iptcur) = -1000;
  return true;
}

Go rest_segment() {
  auto& g2 = nucge2;
  st.sbcom = g2.sbres * st.rhrusf;
  st.dcuhlp = st.sbbin > 0 ? g2.sbres / st.sbbin * st.dcurbn : 0.0;
  formation_split(st.dcuhlp, g2.sbres > 5e-16 ? st.sbcom : 0.0);
  if (st.sbcom > st.sbmfp) return Go::Collision;
  if (incpot.mesfbn < nucsft.isfint) return trial_ends();
  st.sbmfp -= st.sbcom;
  st.gllncr -= st.dcuhlp;
  set_glauber_active();
  nucge3.agepri += st.dcuhlp / st.betgvn;
  st.pathfr -= st.dcurac;
  add_phases(st.dcuhlp);
  return Go::NextSegment;
}

Go next_segment() {
  auto& g2 = nucge2;
  const int s = currpt.iptcur;
  const auto& t = ncsfta;
  // Guard against a particle that never leaves: no trial crosses a million shell boundaries.
  if (++st.segments > 1000000) flabrt("BIMSEL", "TOO MANY SHELL SEGMENTS");
  sbcomp(st.dcurbn, st.sbbin, st.sdbin, t.mrsfbn(s), t.mvsfbn(s), t.mcsfbn(s), t.nsfrht(s),
         st.sigmp0, st.sigmn0, st.sigdc0, radii(), nullptr, nullptr, nullptr, nullptr, false);
  st.isfsav = nucge3.isfcol;
  const double m = mass();
  if (m < 5e-16) {
    st.betgvn = st.etagvn = 1;
  } else {
    st.betgvn = nucsfx.pcursf / nucsfx.ecursf;
    st.etagvn = nucsfx.pcursf / m;
  }
  st.sacom = st.sabcm = 0;
  g2.sbtot += st.sbbin;
  g2.sbused = 0; // the mean free paths used are counted from the start of each segment
  st.sdcom = st.sdbin;
  st.sbcom = (st.sbbin - st.sdbin) * st.rhrusf + st.sdbin;
  if (incpot.iflgnc >= 1 && st.pathfr >= 5e-16) {
    // The formation path scales with the local density of the matter it is formed in.
    if (!nucflg.lftcac) flabrt("BIMSEL", "STOP:BIMSEL-LFTCAC-RHEXFT");
    const double rhoold = tmpnuc.rhexft;
    const int ic = nucge3.isfcol;
    const double rho = rhop(ic) + rhon(ic);
    const int nh = nucgii.nncexi(st.ilincl, s);
    const double n = nh > 1 ? nh : 1;
    tmpnuc.rhexft = std::cbrt(std::max(tmpnuc.rhmnft, rho * n));
    if (tmpnuc.rhexft > 0) st.pathfr = st.pathfr * rhoold / tmpnuc.rhexft;
  }
  formation_split(st.dcurbn, st.sbcom);
  if (st.sbcom > st.sbmfp) return Go::Collision;
  // The segment is crossed.
  if (!nucsfx.lingng) {
    if (incpot.mesfbn < nucsft.isfint) return trial_ends();
    if (nucsft.isfint == nucsft.ibsfmn + 1 && st.sbmfp >= g2.sbtot * st.rhrusf) return trial_ends();
  }
  st.sbmfp -= st.sbcom;
  if (advance_age(st.dcurbn)) return Go::Done;
  st.pathfr = std::max(0.0, st.pathfr - st.dcurac);
  add_phases(st.dcurbn);
  return Go::NextSegment;
}

// ---- Position of the struck nucleons --------------------------------------------------------

// Smears centre (isc, xc, yc, zc, rc) into struck-nucleon slot j with range almeff over the
// density table at origin itab.
void smear(int j, int isc, double xc, double yc, double zc, double rc, double almeff, int itab) {
  auto& g = nucgeo;
  const int s = currpt.iptcur;
  int isfnew = 0;
  double xn, yn, zn, rn;
  unfldg(isc, isfnew, xc, yc, zc, rc, xn, yn, zn, rn, almeff, ncsfta.mrsfbn(s), radii(),
         nucsft.dradsf(s), table(itab), 0.0, nucpwi.almbar, st.junrhf);
  g.isftaj(j, s) = isfnew;
  g.ximpcj(j, s) = xn, g.yimpcj(j, s) = yn, g.zimpcj(j, s) = zn, g.rimpcj(j, s) = rn;
}

// The range of the smearing by the projectile's cross section on a nucleon of kind kind.
double lrhfl1_width(int kind) {
  if (st.jrhfl1 < 1) return 0.25043961347997645;
  const auto& g2 = nucge2;
  double sig;
  if (st.mrhfl1 < 1)
    sig = st.sgunfl[kind - 1];
  else if (g2.fexnuc(kind) > 0)
    sig = (kind == 1 ? g2.sigmap : g2.sigman) / g2.fexnuc(kind);
  else
    sig = 10; // no factor: the largest range
  if (!(sig <= 10)) sig = 10;
  st.sigmhl = sig;
  return std::sqrt(sig / (2 * kPi) + 0.06272);
}

// Places struck nucleon j of kind kind (density tables itt, itc) as the unfolding options ask;
// nucleon 1 keeps its intermediate point for the partners.
void place(int j, int kind, int itt, int itc) {
  auto& g = nucgeo;
  const auto& g2 = nucge2;
  const int s = currpt.iptcur;
  const int ic = nucge3.isfcol;
  const bool l1 = incpot.lrhfl1(s), l2 = incpot.lrhfl2(s);
  const int irun = st.krhfl1 < 1 ? itt : itc;
  if (j == 1) {
    if (l2) {
      smear(1, ic, g2.ximptr, g2.yimptr, g2.zimptr, g2.rimptr,
            nucpot.rmseff(ic) / 3.4641016151377544, itt);
      if (l1) {
        st.isfhlp = g.isftaj(1, s);
        st.ximhlp = g.ximpcj(1, s), st.yimhlp = g.yimpcj(1, s), st.zimhlp = g.zimpcj(1, s);
        st.rimhlp = g.rimpcj(1, s);
        smear(1, st.isfhlp, st.ximhlp, st.yimhlp, st.zimhlp, st.rimhlp, lrhfl1_width(kind), irun);
      }
    } else if (l1) {
      smear(1, ic, g2.ximptr, g2.yimptr, g2.zimptr, g2.rimptr, lrhfl1_width(kind), irun);
    } else {
      g.isftaj(1, s) = ic;
      g.ximpcj(1, s) = g2.ximptr, g.yimpcj(1, s) = g2.yimptr, g.zimpcj(1, s) = g2.zimptr;
      g.rimpcj(1, s) = g2.rimptr;
    }
    st.isfrun = irun;
    return;
  }
  if (l2 && l1) {
    smear(j, st.isfhlp, st.ximhlp, st.yimhlp, st.zimhlp, st.rimhlp, lrhfl1_width(kind), irun);
  } else if (l2) {
    g.isftaj(j, s) = g.isftaj(1, s);
    g.ximpcj(j, s) = g.ximpcj(1, s), g.yimpcj(j, s) = g.yimpcj(1, s);
    g.zimpcj(j, s) = g.zimpcj(1, s), g.rimpcj(j, s) = g.rimpcj(1, s);
  } else if (l1) {
    smear(j, ic, g2.ximptr, g2.yimptr, g2.zimptr, g2.rimptr, lrhfl1_width(kind), irun);
  } else {
    g.isftaj(j, s) = ic;
    g.ximpcj(j, s) = g2.ximptr, g.yimpcj(j, s) = g2.yimptr, g.zimpcj(j, s) = g2.zimptr;
    g.rimpcj(j, s) = g2.rimptr;
  }
}

// Distance-averaged Fermi momentum between radii ra < rb over the shells from isf0 to isf1 and
// the hard-core length carried along, for the correlation of a struck nucleon with a hole.
struct Walk {
  double pfr = 0, harhlp = 0;
};

// Correlation of the struck nucleon with the holes of the entry excitation; false when it is
// refused.
bool hole_correlation() {
  auto& g = nucgeo;
  const auto& h = nucgii;
  const int s = currpt.iptcur;
  const int nh = h.nncexi(0, s);
  if (!(nucflg.lftcac && nh > 1 && st.felcrr > 5e-16 && st.jftflg != 0)) return true;
  st.frejet = 1;
  const int kpnuc = nucge3.kprin;
  const double rhoc = rhop(1) + rhon(1);
  const double rhomin = 0.005 * rhoc;
  const double* rad = radii();
  const int j1 = g.isftaj(1, s);
  double harcrr[32] = {};
  bool blocked = false;
  for (int n = 1; n <= nh && !blocked; ++n) {
    const int is = h.isexin(n, 0, s);
    double rhonow = rhop(is) + rhon(is);
    harcrr[n] = rnccrr(kpnuc, rhonow, rhoc, 0.0, false);
    rhonow = std::max(rhonow, rhomin);
    const double dx = g.ximpcj(1, s) - h.xexpin(n, 0, s);
    const double dy = g.yimpcj(1, s) - h.yexpin(n, 0, s);
    const double dz = g.zimpcj(1, s) - h.zexpin(n, 0, s);
    const double d2 = dx * dx + dy * dy + dz * dz;
    const bool same = h.ncexpi(n, 0, s) == g.knucij(1, s);
    if (same || incpot.iflgnc >= 1) {
      const int isfd = j1 >= is ? 1 : -1;
      const double xh = h.xexpin(n, 0, s), yh = h.yexpin(n, 0, s), zh = h.zexpin(n, 0, s);
      const double rimexi = std::sqrt(xh * xh + yh * yh + zh * zh);
      const double ra = std::min(g.rimpcj(1, s), rimexi), rb = std::max(g.rimpcj(1, s), rimexi);
      const double dst = std::sqrt(d2);
      const bool equal = !(rb - ra > 0);
      const double curcor = equal ? 1.0 : dst / (rb - ra);
      double pfr = 0, harhlp = 0, rhorat = 1, harhl2 = harcrr[n];
      for (int isf = is;; isf += isfd) {
        const double r0 = std::max(ra, rad[isf - 1]), r1 = std::min(rb, rad[isf]);
        const double dr = r1 - r0;
        pfr += dr * fpfrnc(isf, st.itfrmi);
        if (incpot.iflgnc >= 1) {
          const double drhelp = dr * curcor;
          if (harhl2 * rhorat > drhelp) {
            harhl2 = harhl2 * rhorat - drhelp;
            harhlp += drhelp;
            if (isf == j1) {
              harhlp += harhl2;
            } else {
              const double rhoold = rhonow;
              const int nx = isf + isfd;
              rhonow = std::max(rhop(nx) + rhon(nx), rhomin);
              rhorat = std::cbrt(rhoold / rhonow);
            }
          } else {
            harhlp += harhl2 * rhorat;
            harhl2 = 0;
          }
        }
        if (isf == j1) break;
      }
      if (incpot.iflgnc >= 1) harcrr[n] = harhlp;
      if (same) {
        // Equal radii: the Fermi momentum of the shell itself.
        pfr = equal ? fpfrnc(j1, st.itfrmi) : pfr / (rb - ra);
        const double crr = dst / kHbarc * pfr;
        if (st.jftflg != 2) st.frejet *= fpauco(crr);
      }
    }
    if (harcrr[n] * harcrr[n] >= d2 && st.jftflg != 3) {
      st.frejet = 0;
      blocked = true;
    }
  }
  if (!blocked && st.jftflg != 3) {
    double xb = 0, yb = 0, zb = 0, harcor = 0;
    for (int n = 1; n <= nh; ++n) {
      xb += h.xexpin(n, 0, s), yb += h.yexpin(n, 0, s), zb += h.zexpin(n, 0, s);
      harcor += harcrr[n] * harcrr[n] * harcrr[n];
    }
    const double ahelp = 1.0 / nh;
    xb *= ahelp, yb *= ahelp, zb *= ahelp;
    bool inside = true;
    for (int n = 1; n <= nh && inside; ++n) {
      const double dx = h.xexpin(n, 0, s) - xb, dy = h.yexpin(n, 0, s) - yb;
      const double dz = h.zexpin(n, 0, s) - zb;
      if (std::sqrt(dx * dx + dy * dy + dz * dz) >= harcrr[n]) inside = false;
    }
    if (inside) {
      const double dx = g.ximpcj(1, s) - xb, dy = g.yimpcj(1, s) - yb, dz = g.zimpcj(1, s) - zb;
      const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (d * d * d <= harcor) st.frejet = 0;
    }
  }
  if (st.rndpau < st.frejet) {
    st.felcrr = 1;
  } else {
    if (st.sigmsa < 5e-16) return false;
    st.felcrr = 0;
  }
  return true;
}

// Densities and Fermi quantities of struck nucleon j at its shell.
void dress(int j, int kind) {
  auto& g = nucgeo;
  const int s = currpt.iptcur;
  const int is = g.isftaj(j, s);
  g.rhoncj(1, j, s) = rhop(is);
  g.rhoncj(2, j, s) = rhon(is);
  g.rhoimj(j, s) = rhop(is) + rhon(is);
  g.pfrimj(j, s) = fpfrnc(is, kind);
  g.ekfimj(j, s) = fekfnc(is, kind);
}

// Places and dresses absorption partner j of kind kind; false when it cannot be placed.
bool partner(int j, int kind) {
  auto& g = nucgeo;
  const int s = currpt.iptcur;
  const auto& t = ncsfta;
  const int itt = kind == 1 ? t.isfrpt(s) : t.isfrnt(s);
  const int itc = kind == 1 ? t.isfrpc(s) : t.isfrnc(s);
  for (int attempt = 1; attempt <= 3; ++attempt) {
    place(j, kind, itt, itc);
    if (incpot.lrhfla) {
      // Around nucleon 1, outside the hard core of the pair.
      const double exclrd = rnccrr(7 * kind - 6, 1.0, 1.0, 0.0, false);
      int isfnew = 0;
      double xn, yn, zn, rn;
      unfldg(g.isftaj(1, s), isfnew, g.ximpcj(1, s), g.yimpcj(1, s), g.zimpcj(1, s), g.rimpcj(1, s),
             xn, yn, zn, rn, 0.408047375243358, t.mrsfbn(s), radii(), nucsft.dradsf(s),
             table(st.isfrtt), exclrd, nucpwi.almbar, 1);
      g.isftaj(j, s) = isfnew;
      g.ximpcj(j, s) = xn, g.yimpcj(j, s) = yn, g.zimpcj(j, s) = zn, g.rimpcj(j, s) = rn;
    } else {
      attempt += 3;
    }
    dress(j, kind);
    const double pf = pfnclv(kind, false);
    g.pnfrmj(j, s) = pf;
    if (pf >= -100) {
      pfcscr(j);
      g.ekfimj(j, s) = std::max(g.ekfimj(j, s), g.ekferj(j, s) - g.ekfexj(j, s));
      return true;
    }
    if (pf < -300) return false;
  }
  return false;
}

// ---- First collision -------------------------------------------------------------------------

Go first_collision(bool lbchck);

Go collision(bool lbchck) {
  auto& g2 = nucge2;
  auto& g = nucgeo;
  const int s = currpt.iptcur;
  const auto& t = ncsfta;
  // Point of the collision on the segment.
  st.dcuuse = st.sbbin > 0 ? (st.sbmfp / st.rhrusf) / st.sbbin * st.dcurbn : 0.0;
  if (advance_age(st.dcuuse)) return Go::Done;
  st.pathfr -= st.dcuuse;
  add_phases(st.dcuuse);
  g2.sbused += st.sbmfp / st.rhrusf;
  g2.sbres = st.sbbin - g2.sbused;
  // Kind of the struck nucleon.
  const int ic = nucge3.isfcol;
  const double rp = rhop(ic), rn = rhon(ic);
  const double wp = rp * st.sigmp0, wn = rn * st.sigmn0;
  g2.sigmaa = rp + rn > 0 ? (wp + wn) / (rp + rn) : 0.0;
  const double prcolp = wp + wn > 0 ? wp / (wp + wn) : rp / std::max(rp + rn, 1e-30);
  auto& g3 = nucge3;
  if (flrndm() < prcolp) {
    st.itfrmi = 1;
    st.sigmsa = g3.sigmpa();
    g.knucij(1, s) = 1;
    st.isfrtt = t.isfrpt(s);
    st.isfrtc = t.isfrpc(s);
    nucgii.iprtyp = st.kproj * 1000 + 1;
  } else {
    st.itfrmi = 2;
    st.sigmsa = g3.sigmna();
    g.knucij(1, s) = 8;
    st.isfrtt = t.isfrnt(s);
    st.isfrtc = t.isfrnc(s);
    nucgii.iprtyp = st.kproj * 1000 + 8;
  }
  // Acceptance against the formation zone and the Pauli correlation along the path.
  if (st.sacom > st.sbmfp)
    st.freje = 0;
  else if (!nucflg.lftcac)
    st.freje = 1;
  else
    st.freje = fpauco(st.itfrmi == 1 ? tmpnuc.crrftp : tmpnuc.crrftn);
  st.rndpau = flrndm();
  if (st.rndpau < st.freje) {
    st.felcrr = 1;
  } else {
    if (st.sigmsa < 5e-16) return Go::NewPaths;
    st.felcrr = 0;
    if (st.freje < 5e-16 && st.sacom - st.sabcm > st.sbmfp) return Go::NewPaths;
  }
  rscomp(st.sbbin, st.dcurbn);
  st.isfcl0 = nucge3.isfcol;
  place(1, st.itfrmi, st.isfrtt, st.isfrtc);
  if (!hole_correlation()) return Go::NewPaths;
  return first_collision(lbchck);
}

Go first_collision(bool lbchck) {
  auto& g2 = nucge2;
  auto& g3 = nucge3;
  auto& g = nucgeo;
  auto& f = nucflg;
  auto& r = resnuc;
  const int s = currpt.iptcur;
  const auto& t = ncsfta;
  const int ic = g3.isfcol;
  const double m = mass();
  dress(1, st.itfrmi);
  g3.rhonct(1) = rhop(ic), g3.rhonct(2) = rhon(ic);
  g2.rhoimt = rhop(ic) + rhon(ic);
  g.pfrpro(s) = fpfrnc(ic, g3.ipwell);
  g.ekfpro(s) = fekfnc(ic, g3.ipwell);
  // The projectile in the well.
  g2.ekewll = g2.ekecon - nucsfx.vpcrsf;
  g2.vprwll = -nucsfx.vpcrsf;
  const double amn = nucdat.amnucl(st.itfrmi);
  if (lbchck) {
    st.ekesig = g2.ekewll;
  } else {
    g2.pprwll = sqrt0((2 * m + g2.ekewll) * g2.ekewll);
    g2.pxproj = g2.pprwll * nucsfx.ucursf;
    g2.pyproj = g2.pprwll * nucsfx.vcursf;
    g2.pzproj = g2.pprwll * nucsfx.wcursf;
    const double pf = pfnclv(st.itfrmi, true);
    g.pnfrmj(1, s) = pf;
    if (pf < -100) return Go::NewPaths;
    pfcscr(1);
    r.pxres = g2.pxproj + g.pxferj(1, s);
    r.pyres = g2.pyproj + g.pyferj(1, s);
    r.pzres = g2.pzproj + g.pzferj(1, s);
    r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
    r.ptres = std::sqrt(r.ptres2);
    r.eres = g2.ekewll + m + amn + g.ekferj(1, s);
    st.umo2 = r.eres * r.eres - r.ptres2;
    st.ekesig = (st.umo2 - m * m - amn * amn) / (2 * amn) - m;
    g.ekfimj(1, s) = std::max(g.ekfimj(1, s), g.ekferj(1, s) - g.ekfexj(1, s));
  }
  st.pprsig = sqrt0((2 * m + st.ekesig) * st.ekesig);
  // Cross sections on the moving nucleon; a drop against those of the path refuses the
  // candidate in proportion.
  const bool odd = st.nrhfl1 % 2 == 1;
  sigfer(part.kptoip(st.kproj), st.ekesig, st.pprsig, false, rho_p(), rho_n(), odd ? ic : st.isfcl0,
         odd ? g.isftaj(1, s) : st.isfcl0, st.lrheff, lbchck);
  if (!st.lqeint) {
    g2.sigmap -= 0.1 * g3.sigmpe();
    g2.sigman -= 0.1 * g3.sigmne();
    g3.sigmpe() = g3.sigmne() = 0;
  }
  g2.sigmap = (g2.sigmap - 0.1 * g3.sigmpa()) * st.felcrr + 0.1 * g3.sigmpa();
  g2.sigman = (g2.sigman - 0.1 * g3.sigmna()) * st.felcrr + 0.1 * g3.sigmna();
  const double sig = st.itfrmi == 1 ? g2.sigmap : g2.sigman;
  const double sig0 = st.itfrmi == 1 ? st.sigmp0 : st.sigmn0;
  st.sigmar = sig0 > 0 ? std::min(1.0, sig / sig0) : 1.0;
  st.rndrej = flrndm();
  if (st.rndrej >= st.sigmar) return Go::NewPaths;
  st.rndint = st.rndrej / st.sigmar;
  if (!lbchck && st.umo2 > 0) {
    const double umo = std::sqrt(st.umo2);
    const double e = (st.umo2 + m * m - amn * amn) / (2 * umo);
    g2.ecmsbg = e;
    g2.pcmsbg = sqrt0((e - m) * (e + m));
  }
  // Absorption on two or three nucleons.
  const double sa = st.itfrmi == 1 ? g3.sigmpa() : g3.sigmna();
  const double proabs = sig > 0 ? 0.1 * sa / sig : 0.0;
  int& nt = g.ntargt(s);
  if (proabs <= st.rndint) {
    nt = 1;
    f.lprabs = false;
  } else {
    f.lprabs = true;
    st.rndint /= proabs;
    int ia = 0, ja = 0;
    for (int i = 1; i <= 4 && ia == 0; ++i)
      for (int j = 1; j <= 2; ++j)
        if (st.rndint < cmpisg.sgabsr(st.itfrmi, j, i)) {
          ia = i, ja = j;
          break;
        }
    if (ia == 0) flabrt("BIMSEL", "BIMSEL_PART_ABS_CHAN");
    if (ia <= 2) {
      nt = 2;
      st.iswave = ia;
      st.itfrm2 = ja;
      g.knucij(2, s) = 7 * (ja - 1) + 1;
    } else {
      nt = 3;
      st.itfrm2 = ia - 2;
      st.itfrm3 = ja;
      g.knucij(2, s) = 7 * ia - 20;
      g.knucij(3, s) = 7 * (ja - 1) + 1;
    }
    if (!partner(2, st.itfrm2)) return Go::NewPaths;
    if (nt == 3 && !partner(3, st.itfrm3)) return Go::NewPaths;
    const int kp = g3.kprin;
    if (kp == 13 || kp == 14) {
      const int knfrst = 7 * (14 - kp) + 1;
      if (g.knucij(1, s) != knfrst && g.knucij(2, s) == knfrst) {
        cascade::swap_struck(1, 2);
        std::swap(st.itfrmi, st.itfrm2);
      }
      // On three nucleons the kind the pion needs may sit third.
      if (nt == 3 && g.knucij(1, s) != knfrst && g.knucij(3, s) == knfrst) {
        cascade::swap_struck(1, 3);
        std::swap(st.itfrmi, st.itfrm3);
      }
      if (g.knucij(1, s) != knfrst)
        flabrt("BIMSEL", nt == 2 ? "BIMSEL_2B_PI+/-_PRO/NEU" : "BIMSEL_3B_PI+/-_PRO/NEU");
    } else if (kp != 23) {
      flabrt("BIMSEL", "BIMSEL_KPRIN_ABS_2BODY");
    }
    if (nt == 2)
      nucgii.iprtyp = -(100 * kp + 10 * g.knucij(1, s) + g.knucij(2, s));
    else
      nucgii.iprtyp = -(1000 * kp + 100 * g.knucij(1, s) + 10 * g.knucij(2, s) + g.knucij(3, s));
    r.pxres = g2.pxproj, r.pyres = g2.pyproj, r.pzres = g2.pzproj;
    r.eres = m + g2.ekewll;
    for (int j = 1; j <= nt; ++j) {
      r.pxres += g.pxferj(j, s), r.pyres += g.pyferj(j, s), r.pzres += g.pzferj(j, s);
      r.eres += nucdat.amnucl(g.knucij(j, s) == 8 ? 2 : 1) + g.ekferj(j, s);
    }
    r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
    r.ptres = std::sqrt(r.ptres2);
  }
  if (lbchck) {
    // Average Pauli factor of the pre-equilibrium set-up.
    const double ekfptr = std::max(5e-16, -nucpot.vptbpr(ic) - g3.bndpot);
    const double zita = g2.ekewll > 0 ? (ekfptr + g.ekfimj(1, s)) / (2 * g2.ekewll) : 1e30;
    double pzita = cascade::pauli_zita(zita);
    if (g3.kprin != g.knucij(1, s)) pzita = 1 - paufnp(g2.ekewll, -pzita, pzita);
    st.rndrej /= st.sigmar;
    if (st.rndrej >= pzita) {
      ++st.nnpaul;
      st.pathfr = 0;
      tmpnuc.crrftp = tmpnuc.crrftn = 1e30;
      tmpnuc.pafrft = 0;
      return Go::NewPaths;
    }
    if (st.nrhfl1 % 10 < 2) {
      if (st.isfcl0 != ic) {
        g3.rhonct(1) = rhop(st.isfcl0), g3.rhonct(2) = rhon(st.isfcl0);
        g2.rhoimt = rhop(st.isfcl0) + rhon(st.isfcl0);
        g.pfrpro(s) = fpfrnc(st.isfcl0, g3.ipwell);
        g.ekfpro(s) = fekfnc(st.isfcl0, g3.ipwell);
      }
      if (st.isfcl0 != g.isftaj(1, s)) {
        int isfusd = std::min(st.isfcl0, t.mrsfbn(s));
        // The struck nucleon's Fermi energy comes from the outermost shell, at or inside the
        // collision shell, where the well still binds it: in a light nucleus the well may be
        // shallower than the binding over more than one outer shell.
        while (isfusd > 1 && fekfnc(isfusd, st.itfrmi) < 5e-16) --isfusd;
        g.ekfimj(1, s) = fekfnc(isfusd, st.itfrmi);
        g.rhoncj(1, 1, s) = rhop(isfusd), g.rhoncj(2, 1, s) = rhon(isfusd);
        g.rhoimj(1, s) = rhop(isfusd) + rhon(isfusd);
        g.pfrimj(1, s) = fpfrnc(isfusd, st.itfrmi);
      }
    }
    g2.pxproj = st.pprsig * nucsfx.ucursf;
    g2.pyproj = st.pprsig * nucsfx.vcursf;
    g2.pzproj = st.pprsig * nucsfx.wcursf;
  } else if (nt == 1) {
    // Channel of the collision with one nucleon.
    const auto& c = st.itfrmi == 1 ? g3.sigmpr : g3.sigmnu;
    double& sg = st.itfrmi == 1 ? g2.sigmap : g2.sigman;
    const double u = flrndm();
    if (!single_nucleon_channel(c, sg, u)) f.linels = true;
    if (f.linels && st.gllncr > 0)
      stglau(st.kproj, st.ekesig, st.pprsig, st.gllncr, st.bslohp, st.bslohn, st.sgunfl, st.isfsav);
  } else if (nt == 2) {
    if (st.iswave == 2)
      f.labrst = true;
    else
      f.labsrp = true;
  } else {
    f.labsth = true;
  }
  if (f.linels && f.lqenly) {
    f.linels = false;
    return Go::Trial;
  }
  g3.opnopa = st.inpaul / st.wtrial;
  tmpnuc.pafrft = st.pathfr;
  g2.opacty = 1 / st.wtrial;
  return Go::Done;
}

void run(Go g, bool lbchck, bool& lblwbr) {
  for (;;) {
    switch (g) {
    case Go::Done: return;
    case Go::Setup: g = setup(lbchck, lblwbr); break;
    case Go::Trial: g = trial(lbchck, lblwbr); break;
    case Go::NewPaths:
      st.anmfp = -std::log(1 - flrndm());
      st.sbmfp = st.anmfp / st.wpacty;
      g = Go::RestSegment;
      break;
    case Go::RestSegment: g = rest_segment(); break;
    case Go::NextSegment: g = next_segment(); break;
    case Go::Collision: g = collision(lbchck); break;
    }
  }
}

// Entry on a single-nucleon target: no impact parameter and no path.
void single_nucleon(double txx, double tyy, double tzz, bool lbchck) {
  auto& g2 = nucge2;
  auto& g3 = nucge3;
  auto& g = nucgeo;
  auto& f = nucflg;
  const int s = currpt.iptcur;
  pntflg.lntrno = pntflg.lneulp && st.kproj != 7;
  chnglb.lglcur = false;
  g2.opacty = g3.opnopa = 1;
  g2.rhoimt = 0;
  nucsft.bnvpsf(1, s) = nucsft.bnvpsf(2, s) = 0;
  g.rhoimj(1, s) = g.ekfimj(1, s) = g.ekfpro(s) = 0;
  g.defnuc(1, s) = g.defnuc(2, s) = 0;
  nucpot.rhoeff(1, 1) = nucpot.rhoeff(1, 2) = 0;
  st.gllnc0 = st.gllncr = 0;
  g2.ekewll = g2.ekecon;
  g2.pprwll = g2.pnucco;
  g2.wllred = 1;
  g3.ipwell = (st.kproj == 1 || st.kproj == 8) ? st.kproj / 8 + 1 : g.itncmx(s);
  g3.bndnuc = g3.bndpot = g.bnenrg(g3.ipwell, s);
  if (g2.ekecon < 2e-6 || st.lbrblw || pntflg.lntrno) {
    if (pntflg.lntrno)
      f.lnusct = true;
    else if (st.kproj == 30)
      f.lncdcy = true;
    else
      f.labrst = true;
    g2.opacty = g3.opnopa = 2;
    rstsel(st.kproj);
    return;
  }
  g.isftaj(1, s) = 1;
  g3.isfcol = 1;
  sigfer(part.kptoip(st.kproj), g2.ekecon, g2.pnucco, false, nullptr, nullptr, 1, 1, st.lrheff,
         lbchck);
  g3.sigmpe() = g3.sigmpa() = g3.sigmne() = g3.sigmna() = 0;
  const double z = currpt.ichcur;
  for (int i : {2, 3, 5, 6}) {
    g3.sigmpr(i) *= z;
    g3.sigmnu(i) *= 1 - z;
  }
  g2.sigmap = 0.1 * (g3.sigmpc() + g3.sigmpi() + g3.sigmps() + g3.sigmph());
  g2.sigman = 0.1 * (g3.sigmnc() + g3.sigmni() + g3.sigmns() + g3.sigmnh());
  const double tot = g2.sigmap + g2.sigman;
  if (!(tot > 0)) {
    // No channel is open: no interaction.
    g.ntargt(s) = -1000;
    g2.opacty = g3.opnopa = 2;
    return;
  }
  const double probcx = 0.1 * (g3.sigmpc() + g3.sigmnc()) / tot;
  const double probin = 0.1 * (g3.sigmpi() + g3.sigmni()) / tot;
  const double probsx = 0.1 * (g3.sigmps() + g3.sigmns()) / tot;
  const double u = flrndm();
  if (u < probcx)
    f.lchexc = true;
  else if (u < probcx + probin)
    f.linels = true;
  else if (u < probcx + probin + probsx)
    f.lstexc = true;
  else
    f.lannhl = true;
  g2.radsig = std::sqrt(tot / kPi);
  g.isftaj(1, s) = 1;
  g.knucij(1, s) = 8 - 7 * currpt.ichcur;
  st.itfrmi = currpt.ichcur == 1 ? 1 : 2;
  g.ntargt(s) = 1;
  g.ekferj(1, s) = g.ekfexj(1, s) = g.pxferj(1, s) = g.pyferj(1, s) = g.pzferj(1, s) = 0;
  nucpot.efabun(1, s) = 0;
  g2.vprwll = 0;
  g2.pxproj = g2.pnucco * txx;
  g2.pyproj = g2.pnucco * tyy;
  g2.pzproj = g2.pnucco * tzz;
  auto& r = resnuc;
  r.pxres = g2.pxproj, r.pyres = g2.pyproj, r.pzres = g2.pzproj;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  r.eres = part.am(st.kproj) + g2.ekewll + nucdat.amnucl(st.itfrmi);
}

} // namespace

namespace cascade {
void swap_struck(int a, int b) {
  auto& g = nucgeo;
  const int s = currpt.iptcur;
  std::swap(g.knucij(a, s), g.knucij(b, s));
  std::swap(g.isftaj(a, s), g.isftaj(b, s));
  for (auto* arr : {&g.rimpcj, &g.ximpcj, &g.yimpcj, &g.zimpcj, &g.rhoimj, &g.pfrimj, &g.ekfimj,
                    &g.pnfrmj, &g.pxferj, &g.pyferj, &g.pzferj, &g.ekferj, &g.ekfexj})
    std::swap((*arr)(a, s), (*arr)(b, s));
  std::swap(g.rhoncj(1, a, s), g.rhoncj(1, b, s));
  std::swap(g.rhoncj(2, a, s), g.rhoncj(2, b, s));
  std::swap(nucpot.efabun(a, s), nucpot.efabun(b, s));
}

double projectile_size(double almpro, double radpro) {
  int guard = 0;
  for (;;) {
    if (++guard > 100000) flabrt("BIMSEL", "NO PROJECTILE SIZE AFTER 100000 TRIALS");
    double u[3];
    flrnlp(u, 3);
    const double r = -almpro * std::log((1 - u[0]) * (1 - u[1]) * (1 - u[2]));
    if (r <= radpro) return r;
  }
}

double pauli_zita(double zita) {
  if (zita <= 0.5) return 1 - 1.4 * zita;
  return 1 - 1.4 * zita + 0.4 * zita * std::pow(2 - 1 / zita, 2.5);
}
} // namespace cascade

void bimsel(int jproj, double txx, double tyy, double tzz, bool lbchck, bool& lblwbr) {
  auto& g2 = nucge2;
  auto& g3 = nucge3;
  auto& f = nucflg;
  auto& pf = pntflg;
  auto& cg = chnglb;
  if (g3.ievpre == -1) pstfdm();
  st.rhrusf = 1;
  st.kproj = jproj;
  // Class of the projectile.
  const int kpt = part.kptoip(st.kproj);
  pf.llepph = (st.kproj >= 3 && st.kproj <= 7) || st.kproj == 10 || st.kproj == 11 ||
              st.kproj == 27 || st.kproj == 28 || (kpt >= 41 && kpt <= 44);
  pf.lneulp = pf.llepph && part.ich(st.kproj) == 0;
  f.lqecur = false;
  st.lqeint = f.lqecmp || pf.llepph;
  cg.lglcur = cg.lglnow = cg.lglaub && !pf.llepph;
  cg.nse0pr = cg.nseapr = cg.nse0tr = cg.nseatr = cg.nhtprj = cg.nhttrg = 0;
  parevt.lmlccr = false;
  cg.lcronn = false;
  g2.cximpc = txx, g2.cyimpc = tyy, g2.czimpc = tzz;
  st.wtrial = 0, st.wpacty = 1, st.lwpcty = false;
  st.ntrial = st.nnpaul = 0, st.inpaul = 1;
  st.restarts = 0, st.headon = false;
  tmpnuc.nsavin = 0;
  st.ilincl = -1;
  // Option digits.
  st.jftflg = std::abs(f.iftflg % 100);
  st.junrhf = incpot.iunrhf % 10;
  const int ir = incpot.irhfl1;
  st.jrhfl1 = ir % 10;
  st.krhfl1 = ir / 10 % 10;
  st.mrhfl1 = ir / 100 % 10;
  st.nrhfl1 = ir / 1000 % 100;
  st.lrheff = st.nrhfl1 < 10;
  if (cg.lglcur && !f.lftcur) flabrt("BIMSEL", "!LFTCUR&&LGLCUR");
  // Resets.
  tmpnuc.crrftp = tmpnuc.crrftn = tmpnuc.pafrft = tmpnuc.agtrgt = 0;
  st.pathfr = 0;
  st.rhobim = -1e30;
  f.lftcac = false;
  lblwbr = false;
  st.lbrblw = false;
  potart.lbimmn = false;
  f.lprabs = false;
  nucsft.ibsfmn = nucsft.ibsfmx = -1000;
  lbrctr.biat00 = -1e30;
  g2.ecmsbg = g2.pcmsbg = g2.sbres = -1e30;
  st.kpsav = st.kproj;
  // Nucleus slots: 1 a nucleus projectile, 2 the target.
  auto& c = currpt;
  auto set_slot = [&](int slot, int a, int z) {
    c.iptcur = slot;
    c.ibcur = a, c.ichcur = z;
    c.abcur = a, c.zzcur = z;
  };
  if (!f.lpnprj()) {
    if (parnuc.ibori != pnldcm.ibpold || parnuc.ichori != pnldcm.icpold) {
      pnldcm.ibpold = parnuc.ibori;
      pnldcm.icpold = parnuc.ichori;
      set_slot(1, parnuc.ibori, parnuc.ichori);
      rtwstp(parnuc.ibori, parnuc.ichori);
      nclvst(parnuc.ibori, parnuc.ichori);
    }
    st.kpsav = st.kproj;
    st.kproj = g3.kprin = 1;
  }
  const int at = resnuc.ibtar, zt = resnuc.ichtar;
  set_slot(2, at, zt);
  nucgii.nncexi(0, 2) = 0;
  const int s = 2;
  auto& t = ncsfta;
  if (at != pnldcm.ibtold || zt != pnldcm.ictold) {
    pnldcm.ibtold = at;
    pnldcm.ictold = zt;
    if (at < 2) {
      nucsft.vcousv(s) = nucsft.zbourd(s) = 0;
      g2.opacty = g3.opnopa = 1;
      t.mrsfbn(s) = 1, t.mvsfbn(s) = 2, t.mcsfbn(s) = 3;
      t.isfrat(s) = t.isfrpt(s) = t.isfrnt(s) = t.isfvpt(s) = t.isfcot(s) = t.isfvet(s) = t.isfpon;
      nucgeo.itncmx(s) = 1;
      nuclev.nacpro() = zt;
      nuclev.nacneu() = at - zt;
    } else {
      nucsfx.rcursf = nucsfx.rpcrsf = -1e30;
      rtwstp(at, zt);
      nclvst(at, zt);
      setrbm(pool_table(t.isfrat(s), t.mcsfbn(s) + 1), t.mcsfbn(s));
    }
  }
  nucsft.vcoumx(s) = nucsft.vcousv(s);
  st.vbarmx = 0;
  if (jproj == 0) {
    g2.opacty = g3.opnopa = 2;
    nucpwi.lllmax = -1;
    nucpwi.lllact = 0;
    return;
  }
  st.jptype = part.iptype(part.kptoip(st.kproj));
  if (f.lpntrg()) {
    single_nucleon(txx, tyy, tzz, lbchck);
    return;
  }
  // Glauber length.
  if (cg.lglcur) {
    st.gllncr = st.gllnc0 = gllngt(st.kproj, g2.pnucco, st.bslohp, st.curvhp, st.rhofhp, st.bslohn,
                                   st.curvhn, st.rhofhn);
    cg.lglcur = cg.lglnow = st.gllncr > 5e-16;
  }
  if (cg.lglcur) {
    if (st.jftflg >= 4) st.jftflg = 0;
  } else {
    if (st.jftflg >= 4) st.jftflg -= 3;
    st.gllnc0 = st.gllncr = 0;
    cg.lglnow = false;
  }
  // Wavelength and size of the projectile.
  auto& w = nucpwi;
  if (part.ibar(st.kproj) == 0 && pf.llepph) {
    st.pdebro = g2.pnucco >= 0.001 ? g2.pnucco : 0.001;
    w.almbar = kHbarc / st.pdebro;
    st.almpro = 0;
    g3.debrlm = 0;
    g2.radpro = 0;
  } else {
    st.pdebro = g2.pnucco >= 0.01 ? g2.pnucco : 0.01;
    w.almbar = kHbarc / st.pdebro;
    g3.debrlm = w.almbar / 2;
    g2.radpro = (incpot.lrhfl2(s) || incpot.lrhfl1(s) || st.jrhfl1 >= 5) ? 0.875 : 1.75;
    st.almpro = 0.2525907427704613;
  }
  // Free cross sections for the unfolding widths.
  if (incpot.lrhfl1(s) && st.jrhfl1 >= 1 && !(st.kproj == 30 && g2.ekecon <= 2e-6)) {
    const double ekf = nucgeo.ekfave(s);
    const double ekesig = std::sqrt(g2.ekecon * g2.ekecon + ekf * ekf);
    const double m = part.am(st.kproj);
    const double pprsig = std::sqrt((2 * m + ekesig) * ekesig);
    nuclev.nacnuc(1, s) = nuclev.nacnuc(2, s) = 100;
    nucgeo.ekfimj(1, s) = ekf;
    nucpot.rhoeff(1, 1) = nucpot.rhoeff(1, 2) = 0;
    sigfer(kpt, ekesig, pprsig, false, nullptr, nullptr, 1, 1, st.lrheff, lbchck);
    st.sgunfl[0] = g2.sigmap, st.sgunfl[1] = g2.sigman;
    const bool keep = st.jrhfl1 >= 5;
    st.sgsvpi[0] = keep ? g2.sigmap : 0.0;
    st.sgsvpi[1] = keep ? g2.sigman : 0.0;
  } else {
    g2.sigmap = g2.sigman = 0;
    st.sgunfl[0] = st.sgunfl[1] = st.sgsvpi[0] = st.sgsvpi[1] = 0;
  }
  run(Go::Setup, lbchck, lblwbr);
}

void bimnxt(bool lbchck, bool& lblwbr) {
  auto& f = nucflg;
  const int s = currpt.iptcur;
  if (nucgeo.ntargt(s) < -9999) {
    run(Go::Trial, lbchck, lblwbr);
    return;
  }
  nucge3.isfcol = st.isfsav;
  if (nucge2.ekecon < 2e-6 || st.lbrblw || pntflg.lntrno) {
    if (f.lftcac) {
      nucgeo.ntargt(s) = -1000;
      return;
    }
    if (pntflg.lntrno)
      f.lnusct = true;
    else if (st.kproj == 30)
      f.lncdcy = true;
    else
      f.labrst = true;
    rstnxt();
    return;
  }
  parevt.lmlccr = false;
  if (f.lftcac) {
    st.ilincl = 0;
    st.pathfr = tmpnuc.pafrft;
  } else {
    ++st.nnpaul;
    st.pathfr = 0;
    tmpnuc.crrftp = tmpnuc.crrftn = 1e30;
    tmpnuc.pafrft = 0;
  }
  run(Go::NewPaths, lbchck, lblwbr);
}

} // namespace voran
