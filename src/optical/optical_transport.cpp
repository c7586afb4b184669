// Transport of the optical photons on the stack: steps, absorption with wavelength shifting,
// Rayleigh diffusion, fates and the save and restore of the charged particle's records.
#include "optical/optical_transport.hpp"

#include <algorithm>
#include <cmath>

#include "geometry/boundary_normals.hpp"
#include "geometry/geometry_step.hpp"
#include "input/run_cards.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "optical/optical_constants.hpp"
#include "optical/optical_properties.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmtime.hpp"
#include "records/dimpar.hpp"
#include "records/evtflg.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mgddcm.hpp"
#include "records/mulbou.hpp"
#include "records/opphst.hpp"
#include "records/parem.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/rrcoun.hpp"
#include "records/sgtbcm.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "runtime/array.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/scoring_dispatch.hpp"
#include "transport/stack_utilities.hpp"
#include "transport/trapped_particles.hpp"
#include "user/mgdraw.hpp"
#include "user/optical_hooks.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr int kMxwsph = 10; // re-emitted photons one absorption may give

// The charged particle's state that the photon transport overwrites.
struct Saved {
  bool lkaon0, lkaosl;
  int jtrack, ktrack, ltrack, llouse, iprodc;
  double etrack, ptrack, zfftrk, zfrttk, wtrack, cmtrck, atrack, akshrt, wscrng;
  rt::FArray<double, rt::Dim{1, 11}> spausr;
  rt::FArray<int, rt::Dim{1, 11}> ispusr;
  int mlattc, newlat, mlatm1;
  double ddnear;
  int nulttc;
  rt::FArray<double, rt::Dim{0, Mulbou::mxlttc}> tslttc;
  rt::FArray<int, rt::Dim{0, Mulbou::mxlttc}> multtc;
  int nrgbef, nrgaft;
  bool lnorml;
  double unorml, vnorml, wnorml;
  bool lartef, llda, lagain, lstnew, lsense, lsnsct, lplgnl, lmgnmv, lbndrx;
  bool lrddcy;
  // Also overwritten by the photons and read by the charged step after its photons: the time
  // cut-off, the direction at the step's start and the cell before the step.
  double tcutof, uold, vold, wold;
  int mlatld;
  // With lsvall: the step itself.
  int lt1trk, lt2trk;
  bool lfsssc;
  double wninou, ctrack, cxtrck, cytrck, cztrck, cxtrpl, cytrpl, cztrpl;
  int ntrack, mtrack;
  rt::FArray<double, rt::Dim{0, dimpar::mxtrck}> xtrack, ytrack, ztrack;
  rt::FArray<double, rt::Dim{1, dimpar::mxtrck}> ttrack, dtrack;
};
Saved saved; // static: the track arrays are large

// The particle's own words of the track record, from one record to the other (the saved copy and
// trackr have them under the same names).
template <class From, class To>
void copy_particle(const From& f, To& t) {
  t.jtrack = f.jtrack;
  t.ktrack = f.ktrack;
  t.etrack = f.etrack;
  t.ptrack = f.ptrack;
  t.zfftrk = f.zfftrk;
  t.zfrttk = f.zfrttk;
  t.wtrack = f.wtrack;
  t.cmtrck = f.cmtrck;
  t.atrack = f.atrack;
  t.akshrt = f.akshrt;
  t.ltrack = f.ltrack;
  t.llouse = f.llouse;
  t.wscrng = f.wscrng;
  t.iprodc = f.iprodc;
  t.spausr = f.spausr;
  t.ispusr = f.ispusr;
}

// The step's flags, its regions before and after and its direction at the start (mulbou), from
// one record to the other.
template <class From, class To>
void copy_step_flags(const From& f, To& t) {
  t.nrgbef = f.nrgbef;
  t.nrgaft = f.nrgaft;
  t.lartef = f.lartef;
  t.llda = f.llda;
  t.lagain = f.lagain;
  t.lstnew = f.lstnew;
  t.lsense = f.lsense;
  t.lsnsct = f.lsnsct;
  t.lplgnl = f.lplgnl;
  t.lmgnmv = f.lmgnmv;
  t.lbndrx = f.lbndrx;
  t.uold = f.uold;
  t.vold = f.vold;
  t.wold = f.wold;
}

// The step itself (its track segments, lengths and energy deposits), from one record to the other.
template <class From, class To>
void copy_step(const From& f, To& t) {
  t.lt1trk = f.lt1trk;
  t.lt2trk = f.lt2trk;
  t.lfsssc = f.lfsssc;
  t.wninou = f.wninou;
  t.ctrack = f.ctrack;
  t.cxtrck = f.cxtrck;
  t.cytrck = f.cytrck;
  t.cztrck = f.cztrck;
  t.cxtrpl = f.cxtrpl;
  t.cytrpl = f.cytrpl;
  t.cztrpl = f.cztrpl;
  t.ntrack = f.ntrack;
  for (int i = 0; i <= f.ntrack; ++i) {
    t.xtrack(i) = f.xtrack(i);
    t.ytrack(i) = f.ytrack(i);
    t.ztrack(i) = f.ztrack(i);
    if (i >= 1) t.ttrack(i) = f.ttrack(i);
  }
  t.mtrack = f.mtrack;
  for (int i = 1; i <= f.mtrack; ++i) t.dtrack(i) = f.dtrack(i);
}

void save_state(bool lsvall) {
  Saved& s = saved;
  const Trackr& t = trackr;
  const Mulbou& mb = mulbou;
  s.lkaon0 = sgtbcm.lkaon0;
  s.lkaosl = sgtbcm.lkaosl;
  sgtbcm.lkaon0 = sgtbcm.lkaosl = false;
  copy_particle(t, s);
  s.mlattc = ltclcm.mlattc;
  s.newlat = ltclcm.newlat;
  s.mlatm1 = ltclcm.mlatm1;
  s.ddnear = cmmdnr.ddnear;
  s.nulttc = mb.nulttc;
  for (int i = 0; i <= mb.nulttc; ++i) {
    s.tslttc(i) = mb.tslttc(i);
    s.multtc(i) = mb.multtc(i);
  }
  copy_step_flags(mb, s);
  s.lnorml = mb.lnorml;
  s.unorml = mb.unorml;
  s.vnorml = mb.vnorml;
  s.wnorml = mb.wnorml;
  s.lrddcy = rdcycm.lrddcy;
  s.tcutof = cmtime.tcutof;
  s.mlatld = ltclcm.mlatld;
  if (lsvall) copy_step(t, s);
}

void restore_state(bool lsvall) {
  const Saved& s = saved;
  Trackr& t = trackr;
  Mulbou& mb = mulbou;
  sgtbcm.lkaon0 = s.lkaon0;
  sgtbcm.lkaosl = s.lkaosl;
  copy_particle(s, t);
  ltclcm.mlattc = s.mlattc;
  ltclcm.newlat = s.newlat;
  ltclcm.mlatm1 = s.mlatm1;
  cmmdnr.ddnear = s.ddnear;
  mb.nulttc = s.nulttc;
  for (int i = 0; i <= s.nulttc; ++i) {
    mb.tslttc(i) = s.tslttc(i);
    mb.multtc(i) = s.multtc(i);
  }
  copy_step_flags(s, mb);
  mb.lnorml = s.lnorml;
  if (s.lnorml) {
    mb.unorml = s.unorml;
    mb.vnorml = s.vnorml;
    mb.wnorml = s.wnorml;
  }
  rdcycm.lrddcy = s.lrddcy;
  cmtime.tcutof = s.tcutof;
  ltclcm.mlatld = s.mlatld;
  if (lsvall) copy_step(s, t);
}

int column() { return trackr.iprodc == 2 ? 2 : 1; }

int material(int reg) { return qvzmat.medqvz(reg, column()); }

// Refreshes the track record with the photon.
void refresh_track() {
  const Kasoph& k = kasoph_state;
  Trackr& t = trackr;
  t.jtrack = k.ij;
  t.ltrack = k.llo;
  t.etrack = k.ekin;
  t.ptrack = k.pla;
  t.cxtrck = k.txx;
  t.cytrck = k.tyy;
  t.cztrck = k.tzz;
  t.wtrack = t.wscrng = k.wee;
}

// ---- Fates ----------------------------------------------------------------------------------

void escape() {
  Kasoph& k = kasoph_state;
  const int c = column();
  sumcou.wophsc(3, c) += k.wee;
  trackr.lt1trk = ltclcm.mlattc;
  if (k.idisc > 0) mulbou.lnorml = false;
  const double enwg = k.wee * k.ekin;
  sumcou.edpsco(5, c) += enwg;
  const int reg = k.newreg >= 1 ? k.newreg : k.mreg;
  geoden(211, k.xx, k.yy, k.zz, reg, enwg, 20701, k.llo, enwg, 1);
  if (mgddcm.ledraw) endraw(51, reg, enwg, k.xx, k.yy, k.zz);
}

void time_kill() {
  Kasoph& k = kasoph_state;
  const int c = column();
  sumcou.wophsc(4, c) += k.wee;
  const double enwg = k.ekin * k.wee;
  sumcou.edpsco(9, c) += enwg;
  sumcou.wekill(k.ij, c) += k.wee;
  if (mgddcm.ledraw) endraw(52, k.mreg, enwg, k.xx, k.yy, k.zz);
}

void user_kill() {
  Kasoph& k = kasoph_state;
  const int c = column();
  sumcou.wophsc(1, c) += k.wee;
  sumcou.edpsco(2, c) += k.wee * k.ekin;
}

// One more optical photon generated (two-word counter).
void count_generated() {
  Sumcou& s = sumcou;
  if (++s.numoph > 1000000000) {
    ++s.mumoph;
    s.numoph -= 1000000000;
  }
}

// ---- Interactions ---------------------------------------------------------------------------

// Rayleigh diffusion: a new direction from (1 + cos^2) / 2, the polarisation forgotten.
void diffuse() {
  Kasoph& k = kasoph_state;
  Trackr& t = trackr;
  sumcou.wophsc(2, column()) += k.wee;
  t.mtrack = t.ntrack = 0;
  t.lt1trk = ltclcm.mlattc;
  t.xtrack(0) = k.xx;
  t.ytrack(0) = k.yy;
  t.ztrack(0) = k.zz;
  for (int n = 0;; ++n) {
    if (n > 1000000) flabrt("KASOPH", "DIFFUSION DIRECTION NOT SAMPLED");
    double u, v, w;
    raco(u, v, w);
    const double c = u * k.txx + v * k.tyy + w * k.tzz;
    if (flrndm() < (1 + c * c) / 2) {
      k.txx = u;
      k.tyy = v;
      k.tzz = w;
      break;
    }
  }
  t.cxtrpl = -2;
  t.cytrpl = t.cztrpl = 0;
  k.nsurf = 0;
}

// Absorption: the wavelength shifter may re-emit photons; the rest is deposited.
void absorb() {
  Kasoph& k = kasoph_state;
  Trackr& t = trackr;
  Opphst& st = opphst;
  const int c = column();
  sumcou.wophsc(1, c) += k.wee;
  t.lt1trk = ltclcm.mlattc;
  t.xtrack(0) = k.xx;
  t.ytrack(0) = k.yy;
  t.ztrack(0) = k.zz;
  t.ntrack = t.mtrack = 0;
  int nwvshp = 0;
  double wvshph[kMxwsph] = {}, dwvshp[kMxwsph] = {};
  wvlnsh(k.ekin, k.wvlngt, k.mreg, k.mmat, nwvshp, wvshph, dwvshp, kMxwsph);
  if (nwvshp < 0 || nwvshp > kMxwsph) flabrt("KASOPH", "WVLNSH RETURNED MORE THAN 10 PHOTONS");
  if (st.lstopp + nwvshp > dimpar::mostck) {
    const int room = dimpar::mostck - st.lstopp - nwvshp;
    const char* fmt = "(/,1X,' *** Optical photon stack overflow in absorption by ',I8,"
                      "', execution terminated ***',/)";
    rt::write(lunout, fmt, room);
    rt::write(lunerr, fmt, room);
    rt::stop_error(" *** Optical photon stack overflow in absorption");
  }
  for (int kp = 0; kp < nwvshp; ++kp) {
    // A positive entry is an energy (GeV); a negative one a wavelength |w| (cm).
    double e = wvshph[kp];
    if (e == 0) flabrt("KASOPH", "WVSHPH ENTRY IS ZERO");
    if (e < 0) e = optc::kTwoPiC / -e / optc::kGevomg;
    count_generated();
    const int i = ++st.lstopp;
    st.poptph(i) = e;
    st.wtopph(i) = k.wee;
    st.xoptph(i) = k.xx;
    st.yoptph(i) = k.yy;
    st.zoptph(i) = k.zz;
    raco(st.txopph(i), st.tyopph(i), st.tzopph(i));
    st.txpopp(i) = -2;
    st.typopp(i) = st.tzpopp(i) = 0;
    st.cmpopp(i) = 0;
    st.agopph(i) = t.atrack + dwvshp[kp];
    st.donear(i) = cmmdnr.ddnear;
    st.nlatop(i) = ltclcm.mlattc;
    st.nregop(i) = k.mreg;
    st.loopph(i) = t.ltrack + 1;
    st.louopp(i) = t.llouse;
    for (int j = 1; j <= 11; ++j) {
      st.sparok(j, i) = t.spausr(j);
      st.ispork(j, i) = t.ispusr(j);
    }
    st.apropp(i) = t.atrack;
    st.tpropp(i) = k.ekin;
    st.ipropp(i) = -1;
    st.lpropp(i) = t.ltrack;
    st.npropp(i) = k.npropp;
    k.ekin -= e;
  }
  if (k.ekin < 0) flabrt("KASOPH", "SECONDARY E > INITIAL E");
  st.lmxopp = std::max(st.lmxopp, st.lstopp);
  const double enwg = k.ekin * k.wee;
  sumcou.edpsco(2, c) += enwg;
  k.ekin = k.pla = 0;
  evtflg.loppsc = true;
  if (enwg > 0) geoden(211, k.xx, k.yy, k.zz, k.mreg, enwg, 20131, k.llo, enwg, 0);
  if (mgddcm.ledraw) endraw(50, k.mreg, enwg, k.xx, k.yy, k.zz);
}

// ---- One photon -----------------------------------------------------------------------------

// Samples the distance to the next interaction in the current material.
void sample_interaction() {
  Kasoph& k = kasoph_state;
  evtflg.loppsc = false;
  k.sigmct = k.sigmab + k.sigmdf;
  if (k.mmat != 2 && k.sigmct > 1e-30 && k.sfrhot > 0) {
    k.amfprs = -std::log(1 - flrndm());
    k.rcm = k.amfprs / k.sigmct / k.sfrhot;
    k.rcmeps = 5.000000000000001e-15 * k.rcm;
  } else {
    k.amfprs = 1e30;
    k.rcm = 1e8;
    k.rcmeps = 5.000000000000001e-7;
  }
  k.rcmres = k.rcm;
}

// Places the photon of a step that was not positive in newreg at the step's start.
void repair_step() {
  Kasoph& k = kasoph_state;
  Trackr& t = trackr;
  Mulbou& mb = mulbou;
  if (k.tustep < -1e-4) {
    rt::write(lunerr, "(' Negative tustep=',G20.10)", k.tustep);
    rt::write(lunerr,
              "(' Kasoph: negative tustep!!:',' IJ,MREG=',2I5,5X,'E=',E15.5,/,"
              "'     Position = ',3E15.5,' Direction = ',3E15.5)",
              -k.ij, k.mreg, k.ekin, t.xtrack(0), t.ytrack(0), t.ztrack(0), k.txx, k.tyy, k.tzz);
  }
  k.xx = t.xtrack(0);
  k.yy = t.ytrack(0);
  k.zz = t.ztrack(0);
  k.txx = mb.uold;
  k.tyy = mb.vold;
  k.tzz = mb.wold;
  k.tustep = 0;
  cmmdnr.ddnear = 0;
  t.ntrack = 0;
  mb.nrgbef = mb.nrgaft = k.newreg;
  mb.lbndrx = false;
  k.mreg = k.newreg;
  ltclcm.mlattc = ltclcm.mlatld = ltclcm.mlatm1 = ltclcm.newlat;
  k.mmat = material(k.mreg);
  gtrhsc(k.mreg, k.sfrhio, k.sfrhot);
  k.nsurf = 0;
}

// Result of one geometry step of the photon.
enum class Step { next, resample, resample_known, end };

// One step along the current direction, and what follows it.
Step photon_step() {
  Kasoph& k = kasoph_state;
  Trackr& t = trackr;
  Mulbou& mb = mulbou;
  Ltclcm& lt = ltclcm;
  k.tustep = k.rcmres;
  t.ntrack = t.mtrack = 0;
  t.lt1trk = lt.mlattc;
  mb.lbndrx = false;
  mb.nrgbef = mb.nrgaft = k.mreg;
  t.xtrack(0) = k.xx;
  t.ytrack(0) = k.yy;
  t.ztrack(0) = k.zz;
  k.newreg = k.mreg;
  lt.newlat = lt.mlatld = lt.mlattc;
  mb.uold = k.txx;
  mb.vold = k.tyy;
  mb.wold = k.tzz;
  k.idisc = 0;
  mb.nulttc = 0;
  mb.multtc(0) = lt.mlattc;
  mb.tslttc(0) = 0;
  if (k.tustep < cmmdnr.ddnear) {
    mb.tslttc(0) = k.tustep;
    lt.mlatm1 = lt.mlattc;
    k.nsurf = 0;
  } else {
    geofar(k.xx, k.yy, k.zz, k.txx, k.tyy, k.tzz, k.mreg, k.tustep, k.idisc, k.newreg, k.nsurf,
           20021);
    if (k.idisc > 0) {
      escape();
      return Step::end;
    }
    if (k.newreg < 1) {
      // A boundary into the black hole: the region beyond is the one the tracer found.
      const int r = parem.irnext;
      if (r >= 1 && r <= qvzmat.nregs) {
        k.newreg = r;
      } else {
        k.idisc = 1;
        escape();
        return Step::end;
      }
    }
  }
  prtstp(k.xx, k.yy, k.zz, k.txx, k.tyy, k.tzz, k.tustep, false, false);
  t.lt2trk = lt.mlatm1;
  if (k.tustep <= 0) {
    repair_step();
    if (k.mmat == 1) {
      escape();
      return Step::end;
    }
    return Step::resample;
  }
  cmmdnr.ddnear -= k.tustep;
  t.mtrack = 1;
  t.dtrack(1) = 0;
  t.ctrack = k.tustep;
  mb.nrgaft = k.newreg;
  mb.lbndrx = k.newreg != k.mreg;
  t.atrack += k.vgroup > 0 ? k.tustep / k.vgroup : k.tustep / optc::kClight;
  t.cmtrck += k.tustep;
  refresh_track();
  if (flgsco.ltrflx) geotrk(k.ij, k.xx, k.yy, k.zz, k.mreg, k.tustep * k.wee, 20120, k.llo, k.ekin);
  if (mgddcm.lddraw) mgdraw(5, k.mreg);

  if (k.newreg != k.mreg) {
    switch (ophbnd()) {
    case OphBoundary::stay: lt.mlattc = lt.mlatm1; return Step::resample_known;
    case OphBoundary::cross: return Step::resample_known;
    case OphBoundary::escape: escape(); return Step::end;
    case OphBoundary::time_kill: time_kill(); return Step::end;
    case OphBoundary::killed: user_kill(); return Step::end;
    case OphBoundary::dropped: return Step::end;
    }
  }
  if (t.atrack >= cmtime.tcutof) {
    time_kill();
    return Step::end;
  }
  if (k.idisc < 0) {
    escape();
    return Step::end;
  }
  k.rcmres -= k.tustep;
  k.amfprs -= k.tustep * k.sigmct * k.sfrhot;
  if (k.amfprs < 5e-14) {
    if (flrndm() * k.sigmct < k.sigmab) {
      absorb();
      return Step::end;
    }
    diffuse();
    if (k.mmat == 1) {
      escape();
      return Step::end;
    }
    return Step::resample;
  }
  if (k.rcmres <= k.rcmeps) {
    if (k.sigmct > 1e-30 && k.sfrhot > 0) {
      k.rcm = k.amfprs / k.sigmct / k.sfrhot;
      k.rcmeps = 5.000000000000001e-15 * k.rcm;
    } else {
      k.rcm = 1e8;
      k.rcmeps = 5.000000000000001e-7;
    }
    k.rcmres = k.rcm;
  }
  return Step::next;
}

// Pops the top photon and follows it to its fate.
void transport_photon() {
  Kasoph& k = kasoph_state;
  Opphst& st = opphst;
  Trackr& t = trackr;
  Mulbou& mb = mulbou;
  Ltclcm& lt = ltclcm;
  k.ij = -1;
  k.ijref = 7;
  st.lmxopp = std::max(st.lmxopp, st.lstopp);
  const int i = st.lstopp;
  k.ekin = k.pla = st.poptph(i);
  k.mreg = st.nregop(i);
  lt.mlattc = st.nlatop(i);
  k.xx = st.xoptph(i);
  k.yy = st.yoptph(i);
  k.zz = st.zoptph(i);
  k.txx = st.txopph(i);
  k.tyy = st.tyopph(i);
  k.tzz = st.tzopph(i);
  cmmdnr.ddnear = st.donear(i);
  t.cxtrpl = st.txpopp(i);
  t.cytrpl = st.typopp(i);
  t.cztrpl = st.tzpopp(i);
  t.atrack = st.agopph(i);
  t.llouse = st.louopp(i);
  k.llo = st.loopph(i);
  k.wee = st.wtopph(i);
  t.cmtrck = st.cmpopp(i);
  for (int j = 1; j <= 11; ++j) {
    t.spausr(j) = st.sparok(j, i);
    t.ispusr(j) = st.ispork(j, i);
  }
  k.npropp = st.npropp(i);
  t.akshrt = -2;
  --st.lstopp;

  cmtime.tcutof = cmtime.tctffp(k.ijref) + cmtime.tstart + cmtime.tdelap(k.ijref);
  k.omgpho = k.ekin * optc::kGevomg;
  k.wvlngt = optc::kTwoPiC / k.omgpho;
  if (std::fabs(t.cxtrpl) <= 1) {
    const double pt = t.cxtrpl * k.txx + t.cytrpl * k.tyy + t.cztrpl * k.tzz;
    if (pt > 2e-13)
      rt::write(lunerr, "(A,1PG23.15,A)", " *** Kasoph: bad original polarization", pt, " ***");
  }
  k.mmat = material(k.mreg);
  if (rrcoun.lmducl(k.mmat)) {
    usrmed(k.ij, k.ekin, k.pla, k.wee, k.mreg, k.mreg, k.xx, k.yy, k.zz, k.txx, k.tyy, k.tzz);
    if (k.wee < 1e-30) return;
  }
  t.jtrack = k.ij;
  t.ltrack = k.llo;
  t.etrack = k.ekin;
  t.ptrack = k.pla;
  t.cxtrck = k.txx;
  t.cytrck = k.tyy;
  t.cztrck = k.tzz;
  t.wtrack = t.wscrng = k.wee;
  if (k.ekin <= 5e-16) return;
  gtrhsc(k.mreg, k.sfrhio, k.sfrhot);
  mb.lbndrx = false;
  k.nsurf = 0;
  k.idisc = 0;
  mb.nrgbef = mb.nrgaft = k.newreg = k.mreg;
  lt.newlat = lt.mlatld = lt.mlattc;
  mb.lnorml = false;
  if (k.mmat == 1) {
    if (k.iblckw < 10) {
      ++k.iblckw;
      rt::write(lunout, "(A)", "");
      rt::write_l(lunout, " **** Optical photon in the black hole!!", "     Position",
                  static_cast<float>(k.xx), static_cast<float>(k.yy), static_cast<float>(k.zz),
                  " ****");
    }
    escape();
    return;
  }

  bool known = false; // the properties of the current side are known (after a crossing)
  long steps = 0;     // against the limit of a photon reflected for ever
  for (;;) {
    if (t.atrack >= cmtime.tcutof) {
      time_kill();
      return;
    }
    if (!known) cmoppr(k.omgpho, k.wvlngt, k.mmat, k.sigmab, k.sigmdf, k.rfindx, k.vgroup);
    known = false;
    sample_interaction();
    refresh_track();
    if (t.atrack >= cmtime.tcutof) {
      time_kill();
      return;
    }
    Step s = Step::next;
    while (s == Step::next) {
      // Without attenuation a photon held by total reflection never ends: it is discarded at
      // the step limit and booked as a killed one.
      if (++steps > kMaxStepsOfOpticalPhoton) {
        trapped_particle("KASOPH", "optical photon", k.mreg, kMaxStepsOfOpticalPhoton, k.wee);
        time_kill();
        return;
      }
      s = photon_step();
    }
    if (s == Step::end) return;
    known = s == Step::resample_known;
  }
}

} // namespace

void kasoph(bool lsvall) {
  Opphst& st = opphst;
  if (st.lstopp <= 0) return;
  ++kasoph_state.nruns;
  rsevfl();
  save_state(lsvall);
  Trackr& t = trackr;
  Mulbou& mb = mulbou;
  t.ktrack = 0;
  t.zfftrk = t.zfrttk = 0;
  mb.llda = mb.lagain = mb.lstnew = mb.lsense = mb.lsnsct = mb.lplgnl = mb.lmgnmv = false;
  t.lfsssc = false;
  t.iprodc = rdcycm.lrddcy ? 2 : 1;
  while (st.lstopp >= 1) {
    transport_photon();
    kasoph_state.ekin = kasoph_state.wee = 0;
  }
  restore_state(lsvall);
  t.j0trck = 0;
  st.lstopp = 0;
  evtflg.loppsc = false;
}

} // namespace voran
