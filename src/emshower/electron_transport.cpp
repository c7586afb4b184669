// Transport of the electron or positron on top of the shower stack: set-up and checks of a
// particle, the step loop with continuous loss, multiple or single scattering and the approach
// to boundaries, scoring of every step, crossing and end, and the exits by time, energy, loss
// or escape; the discrete interactions with their biasing and the positron's annihilation at
// rest.
#include "emshower/electron_transport.hpp"

#include <algorithm>
#include <cmath>

#include "dedx/nuclear_stopping.hpp"
#include "dedx/scattered_direction.hpp"
#include "emshower/annihilation.hpp"
#include "emshower/bremsstrahlung_sampling.hpp"
#include "emshower/electron_eloss.hpp"
#include "emshower/electron_step.hpp"
#include "emshower/em_scattering.hpp"
#include "emshower/moller_bhabha.hpp"
#include "emshower/shower_lookup.hpp"
#include "emshower/shower_services.hpp"
#include "emshower/shower_transport.hpp"
#include "geometry/boundary_normals.hpp"
#include "geometry/geometry_services.hpp"
#include "input/run_cards.hpp"
#include "numerics/random.hpp"
#include "optical/optical_transport.hpp"
#include "records/blnkcm.hpp"
#include "records/cmtime.hpp"
#include "records/crytrn.hpp"
#include "records/eleinp.hpp"
#include "records/emgtrn.hpp"
#include "records/evtflg.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mgddcm.hpp"
#include "records/mulbou.hpp"
#include "records/opphcm.hpp"
#include "records/opphst.hpp"
#include "records/prvsdc.hpp"
#include "records/rdcycm.hpp"
#include "records/resnuc.hpp"
#include "records/rrcoun.hpp"
#include "records/stepsz.hpp"
#include "records/trackr.hpp"
#include "records/usplc.hpp"
#include "records/wwindw.hpp"
#include "records/wydbcm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "transport/stack_utilities.hpp"
#include "transport/trapped_particles.hpp"
#include "user/stack_hooks.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

constexpr double kClight = 2.99792458e10;         // cm/s
constexpr double kAmeAmu = 0.0005485798990164535; // electron mass, atomic mass units
constexpr double kAlmost1 = 0.999999999999999;

// Saved state of the transport between steps and particles.
struct ElectrState {
  int np = 0, iesgn = 0, jtrack = 3, ircur = 0, mmat = 0, miat = 0, lelke = 0;
  int jopsns = 1, ihsint = -1, irnew0 = 0, iarex = 0;
  int mat = 0; // material of shower medium mmat (when mmat >= 1)
  bool lhlsnt = false, lmscat = false;
  double etele = 0, thrmul = 0, demfp = 0, sig0 = 0, sig = 0;
  double ecut = 0; // kinetic energy at which a track of the current region ends (below_cut)
  double dedx0 = 0, dedxn0 = 0, dedxr0 = 0, dedxd0 = 0;
  double tmxs = 0, trange = 0, denear = 0, tmxsef = 0;
  double edep0 = 0, tudedx = 0, eusplc = 0, sstep = 0, cossct = 1;
  double ustep0 = 0, ddsave = 0, uplold = 0, vplold = 0, wplold = 0;
  double deniel = 0, denire = 0, derdpa = 0;
  double dedxck = 0, dedxsc = 0, avddsc = 0; // energies given to optical photons by the step, MeV
  long nsteps = 0; // steps of the current particle, against the limit of a trapped one
  GridPoint point; // the particle's energy on the grid of medium pointm
  int pointm = 0;
  BoundaryFlagKeep dnflag; // the nearest-boundary permission of the region, for one call
  LossMedium loss;         // what the continuous loss reads of the medium, for one call
};
ElectrState es;

// The particle's energy (wydaux.elke) on the grid of medium m: found once per energy and
// medium, and shared by every table look-up of the step there.
[[gnu::always_inline]] inline const GridPoint& energy_point(int m) {
  if (es.pointm != m || es.point.aloge != wydaux.elke) {
    es.point = electron_grid_point(wydaux.elke, m);
    es.pointm = m;
  }
  return es.point;
}

[[gnu::always_inline]] inline double medium_table(long ptr, int m) {
  return gtwydf(energy_point(m), ptr);
}

void set_medium() {
  es.mmat = wydrgn.medwyd(es.ircur, trackr.iprodc);
  // The cut of the region for the particle's production kind, found with the medium (the
  // region and the kind change only where the medium is looked up again).
  const auto set_cut = [] {
    es.ecut = (wydrgn.elethr(es.ircur) - wydswt.amewyd) * prvsdc.emctml(trackr.iprodc) * es.thrmul;
  };
  if (es.mmat < 1) {
    es.miat = es.mmat;
    es.thrmul = 0;
    set_cut();
    return;
  }
  es.miat = wydmat.malwyd(es.mmat) > 0 ? wydmat.malwyd(es.mmat) : es.mmat;
  es.mat = wydmat.metofl(es.mmat);
  es.lhlsnt = usplc.lesnth && wydthr.ecutme(es.mmat) <= 2e15;
  es.thrmul = 1;
  set_cut();
}

// The energy bin of medium mmat (the particle's medium es.mmat; the step loop passes the copy
// it holds, whose index is checked already).
[[gnu::always_inline]] inline void set_energy_bin(int mmat) {
  wydaux.eke = es.etele - wydswt.amewyd;
  // A stopped particle ends at the cut; a step that ended where sgdedx put it reuses its log.
  wydaux.elke = end_energy_log(std::max(wydaux.eke, 1e-300));
  if (mmat >= 1) es.lelke = static_cast<int>(eleinp.eke1(mmat) * wydaux.elke + eleinp.eke0(mmat));
}

[[gnu::always_inline]] inline bool below_cut() { return es.ecut >= es.etele - wydswt.amewyd; }

void pop_entry() {
  Wydstk& w = wydstk;
  w.lrdwyd(w.npwyd) = false;
  w.rdlyem(w.npwyd) = 0;
  --w.npwyd;
}

// Common first part of every exit: the whole momentum is handed to the medium.
void exit_common() {
  const Wydstk& w = wydstk;
  const int t = w.npwyd;
  trackr.ntrack = trackr.mtrack = 0;
  trackr.lt1trk = ltclcm.mlattc;
  trackr.wtrack = trackr.wscrng = w.wtwyd(t);
  const double pold = w.pmwyd(t) * wydswt.wyd2gv;
  trackr.dptrck(1, 1) = w.uwyd(t) * pold;
  trackr.dptrck(2, 1) = w.vwyd(t) * pold;
  trackr.dptrck(3, 1) = w.wwyd(t) * pold;
}

// Kinetic energy, plus the annihilation energy of a positron.
double remaining_energy() { return es.etele + es.iesgn * wydswt.amewyd; }

void time_exit() {
  exit_common();
  wydtrn.edep = remaining_energy();
  wydsco(-1);
  pop_entry();
}

void discard_exit() {
  exit_common();
  trackr.wcinou = es.iesgn * wydstk.wtwyd(wydstk.npwyd);
  wydtrn.edep = remaining_energy();
  wydsco(3);
  pop_entry();
}

// End of a track below the region's cut. The stopped positron annihilates at rest, or, when its
// photons would be below the photon cut, deposits its kinetic energy and both rest masses on the
// spot.
void cut_exit() {
  exit_common();
  const Wydstk& w = wydstk;
  const int t = w.npwyd;
  const int iarg = es.etele > wydthr.eepmin(es.mmat) ? 1 : 2;
  trackr.wcinou = es.iesgn * w.wtwyd(t);
  mulbou.uold = w.uwyd(t);
  mulbou.vold = w.vwyd(t);
  mulbou.wold = w.wwyd(t);
  if (flgsco.lniels) {
    trackr.tkniel = trackr.tkrnie = trackr.tkedpa = fmniel(
        kAmeAmu, es.iesgn, wydmat.metofl(es.miat), (es.etele - wydswt.amewyd) * wydswt.wyd2gv);
  }
  if (es.iesgn > 0) {
    // The positron annihilates at rest when its photons are above the photon cut of the
    // regions of its last step.
    const double pccut = es.irnew0 == wydtrn.irold
                             ? wydrgn.phothr(es.ircur)
                             : std::min(wydrgn.phothr(wydtrn.irold), wydrgn.phothr(es.irnew0));
    if (wydswt.amewyd > pccut && w.etwyd(t) >= wydthr.ueannh(wydmat.metofl(es.mmat))) {
      wydtrn.edep = es.etele - wydswt.amewyd;
      wydsco(iarg);
      if (flgsco.lumomb) wydsco(6);
      if (flgsco.lntchr) wydsco(es.iarex * iarg + 8);
      positron_at_rest(es.ircur, wydtrn.irold, es.irnew0, es.ihsint);
      return;
    }
  }
  wydtrn.edep = remaining_energy();
  wydsco(iarg);
  if (flgsco.lumomb) wydsco(6);
  if (flgsco.lntchr) wydsco(es.iarex * iarg + 8);
  pop_entry();
}

// User medium hook; false when the hook removed the particle.
bool user_medium(int irold, int irnew, bool region_change) {
  Wydstk& w = wydstk;
  const int t = w.npwyd;
  double wee = w.wtwyd(t);
  double u = w.uwyd(t), v = w.vwyd(t), ww = w.wwyd(t);
  double ek = trackr.etrack - wydswt.amewyd * wydswt.wyd2gv, pl = trackr.ptrack;
  int nreg = irnew;
  usrmed(es.jtrack, ek, pl, wee, irold, nreg, w.xwyd(t), w.ywyd(t), w.zwyd(t), u, v, ww);
  if (wee < 1e-30) {
    pop_entry();
    return false;
  }
  w.wtwyd(t) = trackr.wtrack = trackr.wscrng = wee;
  if (!region_change) return true;
  if (nreg != irnew) {
    wydtrn.intrck = 0;
    es.ircur = w.irwyd(t) = mulbou.nrgaft = wydtrn.irnew = nreg;
    set_medium();
  }
  if (u != w.uwyd(t) || v != w.vwyd(t) || ww != w.wwyd(t)) {
    wydtrn.intrck = 0;
    w.uwyd(t) = trackr.cxtrck = u;
    w.vwyd(t) = trackr.cytrck = v;
    w.wwyd(t) = trackr.cztrck = ww;
  }
  return true;
}

// Loads the top entry into the track record.
void load_particle() {
  Wydstk& w = wydstk;
  const int t = es.np = w.npwyd;
  es.iesgn = w.ichwyd(t);
  es.jtrack = es.iesgn < 0 ? 3 : 4;
  trackr.jtrack = es.jtrack;
  es.etele = w.etwyd(t);
  const double m = wydswt.amewyd;
  w.pmwyd(t) = std::sqrt((es.etele - m) * (es.etele + m));
  trackr.etrack = es.etele * wydswt.wyd2gv;
  trackr.ptrack = w.pmwyd(t) * wydswt.wyd2gv;
  track_direction_from_entry();
  trackr.wtrack = trackr.wscrng = w.wtwyd(t);
  trackr.atrack = w.agwyd(t);
  trackr.cmtrck = w.cmpwyd(t);
  rdcycm.dlrdcy = w.rdlyem(t);
  rdcycm.lrddcy = w.lrdwyd(t);
  trackr.ltrack = w.llowyd(t);
  trackr.llouse = w.louwyd(t);
  trackr.zfftrk = trackr.zfrttk = es.iesgn;
  for (int i = 1; i <= 11; ++i) {
    trackr.spausr(i) = w.espark(i, t);
    trackr.ispusr(i) = w.iespak(i, t);
  }
  trackr.iprodc = rdcycm.lrddcy ? 2 : 1;
}

void restore_start_direction() {
  Wydstk& w = wydstk;
  const int t = w.npwyd;
  w.uwyd(t) = mulbou.uold;
  w.vwyd(t) = mulbou.vold;
  w.wwyd(t) = mulbou.wold;
  w.upol(t) = trackr.cxtrpl = es.uplold;
  w.vpol(t) = trackr.cytrpl = es.vplold;
  w.wpol(t) = trackr.cztrpl = es.wplold;
}

// The optical photons waiting on their stack are transported. They keep the particle's
// bookkeeping of the track record but move the geometry tracer, whose ray is started anew.
void flush_optical() {
  kasoph(false);
  wydtrn.intrck = 0;
}

// After a curved step in a field the entry takes the direction at the end of the path and the
// polarisation turned along with it.
void field_direction_to_entry() {
  Wydstk& w = wydstk;
  const int t = w.npwyd;
  w.uwyd(t) = wydtrn.uwydld;
  w.vwyd(t) = wydtrn.vwydld;
  w.wwyd(t) = wydtrn.wwydld;
  w.upol(t) = trackr.cxtrpl;
  w.vpol(t) = trackr.cytrpl;
  w.wpol(t) = trackr.cztrpl;
}

// A field step that sensed beyond its nominal length ends at the sense point: its track
// points, direction and safety there.
void field_sense_result() {
  Wydstk& w = wydstk;
  const Mulbou& mb = mulbou;
  const int t = w.npwyd;
  if (mb.nssens < 0) {
    w.dnear(t) = 0;
    return;
  }
  trackr.ntrack = mb.nssens;
  wydtrn.uwydld = mb.usense;
  wydtrn.vwydld = mb.vsense;
  wydtrn.wwydld = mb.wsense;
  w.dnear(t) = mb.ddsens;
}

// The boundary just reached is remembered with the normal that lbxrfl found: on a curved path
// at the point the normal refers to, on a straight one at the end of the step.
void crossed_boundary(bool field) {
  const Mulbou& mb = mulbou;
  const Trackr& tr = trackr;
  const int n = tr.ntrack;
  if (field)
    elcrsd(elbapp, mb.xnorml, mb.ynorml, mb.znorml, mb.unorml, mb.vnorml, mb.wnorml);
  else
    elcrsd(elbapp, tr.xtrack(n), tr.ytrack(n), tr.ztrack(n), mb.unorml, mb.vnorml, mb.wnorml);
}

void reset_lattice_list(int t) {
  const Wydstk& w = wydstk;
  ltclcm.mlattc = ltclcm.newlat = ltclcm.mlatld = w.irlatt(t);
  mulbou.nulttc = 0;
  mulbou.multtc(0) = w.irlatt(t);
  mulbou.tslttc(0) = 0;
}

// Geometry step of the top entry t from its position with wydaux.ustep.
void geometry_step(int t) {
  const Wydstk& w = wydstk;
  es.ddsave = w.dnear(t);
  mulbou.lbndrx = false;
  mulbou.nrgbef = mulbou.nrgaft = wydtrn.irold = wydtrn.irnew = w.irwyd(t);
  reset_lattice_list(t);
  wydtrn.idisc = 0;
  es.ustep0 = wydaux.ustep;
  trackr.ntrack = trackr.mtrack = 0;
  trackr.lt1trk = ltclcm.mlattc;
  trackr.xtrack(0) = w.xwyd(t);
  trackr.ytrack(0) = w.ywyd(t);
  trackr.ztrack(0) = w.zwyd(t);
  wydgeo();
  if (mulbou.lsense) {
    // The cells come from the sense point: the step may end there.
    wydtrn.intrck = 0;
    ltclcm.newlat = ltclcm.mltsen;
    ltclcm.mlatm1 = ltclcm.mltsm1;
  }
  trackr.lt2trk = ltclcm.mlatm1;
}

// End point of a straight step of length s of the top entry t.
[[gnu::always_inline]] inline void straight_end(int t, double s) {
  const Wydstk& w = wydstk;
  trackr.ntrack = 1;
  trackr.ttrack(1) = s;
  trackr.xtrack(1) = w.xwyd(t) + s * w.uwyd(t);
  trackr.ytrack(1) = w.ywyd(t) + s * w.vwyd(t);
  trackr.ztrack(1) = w.zwyd(t) + s * w.wwyd(t);
}

void negative_step_messages() {
  const Wydstk& w = wydstk;
  const int t = w.npwyd;
  rt::write(iounit::lunout, "(' Negative USTEP=',G20.10)", wydaux.ustep);
  rt::write(iounit::lunout,
            "(' ELECTR - NEGATIVE USTEP:',                                   ' ICHWYD,IRWYD=',  "
            "      2I5, 5X, 'ETWYD=',                       E15.5, / ,'     POSITION = ', "
            "3E15.5,                             'DIRECTION = ', 3E15.5 )",
            w.ichwyd(t), w.irwyd(t), w.etwyd(t), w.xwyd(t), w.ywyd(t), w.zwyd(t), w.uwyd(t),
            w.vwyd(t), w.wwyd(t));
}

// A multiple-scattering sampling failed at a boundary, or the energy of a split step fell below
// the threshold of multiple scattering: the step is made again from its start in single
// scatterings, approaching cautiously, with nsnsct of them to come (0: from the collisions
// expected over the step). Leaves the straight step for the geometry.
void single_scattering_restart(int m, int nsnsct) {
  Wydstk& w = wydstk;
  Mulbou& mb = mulbou;
  Elbapp& ba = elbapp;
  const int t = w.npwyd;
  restore_start_direction();
  --wydrgn.noscat;
  es.lmscat = false;
  mb.lsnsct = true;
  smlwyd(es.iesgn, m, es.eusplc, wydaux.beta2, ba.sigmlr, true);
  ba.sigmlr *= wydaux.srhemo;
  // Without a cross section the next single scattering never comes.
  ba.tmxssn = ba.sigmlr > 0 ? -std::log(1 - flrndm()) / ba.sigmlr : 1e30;
  ba.nsnsct =
      nsnsct > 0 ? nsnsct : elnsns(ba.sigmlr, wydaux.tustep, usplc.mesnsc(wydmat.metofl(m)));
  es.tmxsef = std::min(es.tmxs, ba.tmxssn);
  ba.lrhalf = true;
  ba.nsense = 3;
  ba.rhalf = 0.01;
  wydaux.tustep = std::min({wydaux.tstep, es.tmxsef, blnkcm.dget(stepsz.isxbgn + es.ircur)});
  es.edep0 = wydtrn.dedxem * wydaux.tustep;
  es.eusplc = es.etele - 0.5 * es.edep0;
  wydtrn.intrck = wydtrn.idisc = 0;
  w.dnear(t) = es.ddsave;
  mb.lnorml = false;
  wydaux.ustep = wydaux.tustep;
  mb.lplgnl = mb.llda = mb.lagain = mb.lsense = mb.lstnew = false;
  emgtrn.lmcsmg = false;
}

// A straight step that crossed a boundary with its multiple-scattering deflection is pulled back
// short of the boundary by a sampled single-scattering distance (at most two thirds of the
// step): the particle stays in its region and crosses the boundary in single scatterings.
void pull_back_before_boundary(int m) {
  Wydstk& w = wydstk;
  Mulbou& mb = mulbou;
  Elbapp& ba = elbapp;
  const int t = w.npwyd;
  const double me = wydswt.amewyd;
  wydtrn.irnew = w.irwyd(t);
  wydtrn.intrck = wydtrn.idisc = 0;
  w.dnear(t) = 0;
  mb.lnorml = false;
  es.edep0 = wydtrn.dedxem * wydaux.tustep;
  // Cross section at the energy the particle has at the boundary (screened, without margin).
  const double ehelp = es.etele - es.edep0;
  const double beta02 = ehelp > me ? (1 - me / ehelp) * (1 + me / ehelp) : 1e-8;
  smlwyd(es.iesgn, m, ehelp, std::max(beta02, 1e-8), ba.sigmlr, false);
  ba.sigmlr *= wydaux.srhemo;
  ba.tmxssn = ba.sigmlr > 0 ? -std::log(1 - flrndm()) / ba.sigmlr : 1e30;
  const double tmxb = std::min(flrndm() * ba.tmxssn, 2.0 / 3.0 * wydaux.ustep);
  wydaux.tustep -= tmxb;
  es.edep0 = wydaux.tustep * wydtrn.dedxem;
  wydaux.ustep -= tmxb;
  // The cell holding the new end point, from the cells the step passed.
  int k = 0;
  while (k < mb.nulttc && mb.tslttc(k) < wydaux.ustep) ++k;
  ltclcm.newlat = ltclcm.mlatm1 = mb.multtc(k);
  es.ustep0 = wydaux.ustep;
  mb.lsnsct = true;
  ba.nsnsct = std::max(usplc.mesnsc(wydmat.metofl(m)), 1);
  straight_end(t, wydaux.ustep);
}

// Energy of a stack entry for leading-particle biasing: kinetic energy of an electron, kinetic
// energy plus both rest masses of a positron, energy of a photon.
double lpb_energy(int k) { return wydstk.etwyd(k) + wydstk.ichwyd(k) * wydswt.amewyd; }

// Leading-particle biasing of the two products on top of the stack when the region asks for it
// for the process of bit value bit: one survives, chosen with the probability of its share of
// the energy use, its weight raised by the inverse. use <= limit is the energy condition.
void leading_particle(int ircur, int bit, double use, bool applies) {
  Wydstk& w = wydstk;
  elintr.lpbias = false;
  const int bits = wydbcm.lpbwyd(ircur);
  if (bits <= 0 || !prvsdc.lpvdem(2, trackr.iprodc) || bits % (2 * bit) < bit || !applies) return;
  if (w.npwyd <= w.npstrt) return; // a single product: nothing to choose
  elintr.lpbias = true;
  const int top = w.npwyd;
  if (flrndm() < lpb_energy(top) / use) copy_shower_entry(top, top - 1);
  w.npwyd = top - 1;
  const double usenp = lpb_energy(top - 1);
  if (usenp > 0) w.wtwyd(top - 1) *= use / usenp;
}

// Interaction-length biasing at the interaction: the weight is shared between a particle that
// interacts (1/xlbmed of it) and one that goes on without interacting (the rest); with roulette
// the one that goes on keeps the whole weight with the probability of its share. When both
// exist, the interacting copy is pushed on top.
void interaction_split() {
  Wydstk& w = wydstk;
  const Elintr& b = elintr;
  const int np = w.npwyd;
  const double wtold = w.wtwyd(np);
  const double wsnew = wtold / b.xlbmed;
  const double wpnew = (b.xlbmed - 1) * wtold / b.xlbmed;
  double r = 0;
  if (b.lrrmed)
    r = flrndm();
  else
    w.wtwyd(np) = wpnew;
  if (r * w.wtwyd(np) < wpnew)
    emnwnp(1, wsnew, w.irwyd(np), w.irlatt(np), false);
  else
    w.wtwyd(np) = wsnew;
}

// The entry below the top starts its boundary approach relaxed when it is taken up again.
void mark_below_far() {
  Wydstk& w = wydstk;
  if (w.npwyd >= 2) w.irwyd(w.npwyd - 1) = -std::abs(w.irwyd(w.npwyd - 1));
}

void no_room_for_biasing() {
  rt::write_l(iounit::lunerr, "*** Electr: bremss.", "biasing not performed due to missing ",
              "room in Wyd stack ***");
}

// The bremsstrahlung sampling gave up: the particle's energy is deposited on the spot.
void bremsstrahlung_failure(int iesgn, double etele) {
  const double edep = etele + iesgn * wydswt.amewyd;
  for (int unit : {iounit::lunout, iounit::lunerr}) {
    rt::write_l(unit, " *** Problem in Bremnw: a possible oo loop has been ***");
    rt::write_l(unit, " *** detected and the energy deposited on spot      ***");
    rt::write_l(unit, static_cast<float>(edep), " MeV");
  }
  exit_common();
  trackr.wcinou = iesgn * wydstk.wtwyd(wydstk.npwyd);
  wydtrn.edep = edep;
  wydsco(3);
  pop_entry();
}

} // namespace

bool electron_weight_window(int ircur, int jtrack) {
  Wydstk& w = wydstk;
  const Wwindw& ww = wwindw;
  const int r = ircur, j = jtrack;
  if (ww.iwlbgn <= 0 || !prvsdc.lpvdem(3, trackr.iprodc)) return true;
  const double lower = blnkcm.dget(ww.iwlbgn + r);
  if (lower < 0) return true;
  double rrfact = lower * ww.extwwn(j);
  const double ekrrsp =
      (trackr.etrack - wydswt.wyd2gv * wydswt.amewyd) / blnkcm.dget(ww.iwmbgn + r);
  if (ekrrsp >= ww.ethww1(j)) return true;
  double spfact = ww.extwwn(j) * blnkcm.dget(ww.iwhbgn + r);
  const double g = (ekrrsp - ww.ethww2(j)) / (ww.ethww1(j) - ww.ethww2(j));
  const bool interp = ekrrsp > ww.ethww2(j);
  const int t = w.npwyd;
  if (rrfact > w.wtwyd(t)) {
    if (interp) rrfact *= (1.0 / ww.wwexwd(j) - 1) * g + 1;
    if (rrfact <= w.wtwyd(t)) return true;
    rrfact *= 1.3;
    if (flrndm() >= w.wtwyd(t) / rrfact) {
      pop_entry();
      return false;
    }
    w.wtwyd(t) = rrfact;
  } else if (w.wtwyd(t) > spfact) {
    if (interp) spfact *= (ww.wwexwd(j) - 1) * g + 1;
    if (w.wtwyd(t) <= spfact) return true;
    if (w.npwyd > (interp ? 92 : 95)) {
      if (interp)
        rt::write_l(iounit::lunerr, "*** Electr: ", "splitting not performed due to ",
                    "missing room in Wyd stack ***");
      else
        rt::write_l(iounit::lunerr, "*** Electr: ", "splitting not performed due to missing room ",
                    "in Wyd stack ***");
      return true;
    }
    for (int i = 0; i < 3; ++i) {
      const int top = w.npwyd;
      w.wtwyd(top) *= 0.5;
      emnwnp(1, w.wtwyd(top), ircur, w.irlatt(top), elbapp.rhalf >= 0.6 ? 1 : 0);
      if (w.wtwyd(w.npwyd) <= 50 * spfact) break;
    }
  }
  return true;
}

double electron_step_sigma(int mmat, int iesgn) {
  Elintr& b = elintr;
  const Wydstk& w = wydstk;
  const int mat = wydmat.metofl(mmat);
  b.ilbmed = 0;
  b.xlbmed = 1;
  b.lrrmed = false;
  if (w.llowyd(w.npwyd) <= wydbcm.nlbwyd(mat, 1) && wydbcm.rlbwyd(mat, 1) > 0) {
    const int code = wydbcm.ilbwyd(mat, 1);
    b.ilbmed = rt::mod(code, 10);
    if (b.ilbmed > 0 && w.npwyd > 94) {
      no_room_for_biasing();
      b.ilbmed = 0;
    } else if (b.ilbmed > 0) {
      b.xlbmed = 1 / wydbcm.rlbwyd(mat, 1);
      b.lrrmed = code > 10;
    }
  }
  const double sig0 = sgttep(iesgn, energy_point(mmat), mmat, wydaux.srhemi, wydaux.srhemo);
  if (b.ilbmed == 1) {
    // Only bremsstrahlung is enhanced: the factor applies to its share of the cross section.
    const double frac = medium_table(iesgn < 0 ? eleinp.iebrst(mmat) : eleinp.ipbrst(mmat), mmat) /
                        std::max(sig0, 1e-30);
    (iesgn < 0 ? b.ebr0 : b.pbr0) = frac;
    if (frac < 5.000000000000001e-15 || w.npwyd > 94) {
      if (frac >= 5.000000000000001e-15) no_room_for_biasing();
      b.ilbmed = 0;
      b.xlbmed = 1;
      b.lrrmed = false;
    } else {
      b.xlbmed = (b.xlbmed - 1) * frac + 1;
    }
  }
  return sig0 * b.xlbmed;
}

ElectronNext electron_interaction(int mmat, int iesgn, double etele, int ircur, double sig0,
                                  int& ihsint) {
  Wydstk& w = wydstk;
  Elintr& b = elintr;
  const int mat = wydmat.metofl(mmat);
  const double m = wydswt.amewyd;

  // Fictitious collision: the majorant of the step exceeds the cross section here.
  b.sigf0 = sgttep(iesgn, energy_point(mmat), mmat, wydaux.srhemi, wydaux.srhemo);
  b.sigf = b.sigf0 * b.xlbmed;
  if (flrndm() * sig0 > b.sigf) return ElectronNext::step;

  {
    const int np = w.npwyd;
    track_direction_from_entry();
    trackr.lt1trk = ltclcm.mlattc;
    trackr.xtrack(0) = w.xwyd(np);
    trackr.ytrack(0) = w.ywyd(np);
    trackr.ztrack(0) = w.zwyd(np);
  }
  if (b.ilbmed == 2) {
    interaction_split();
    trackr.wtrack = trackr.wscrng = w.wtwyd(w.npwyd);
  }
  const bool lsnsav = mulbou.lsnsct;
  w.npstrt = w.npwyd;
  mulbou.lsnsct = usplc.mesnsc(mat) > 1000;
  const auto no_event = [&] {
    mulbou.lsnsct = lsnsav;
    trackr.wtrack = trackr.wscrng = w.wtwyd(w.npwyd);
    return ElectronNext::step;
  };

  // Bremsstrahlung share here; with bremsstrahlung biasing the excess of the enhanced cross
  // section goes to bremsstrahlung alone.
  double br1 = medium_table(iesgn < 0 ? eleinp.iebrst(mmat) : eleinp.ipbrst(mmat), mmat) /
               std::max(b.sigf0, 1e-30);
  double sigref = b.sigf0; // the cross section the other shares refer to
  if (b.ilbmed == 1) {
    const double br0 = iesgn < 0 ? b.ebr0 : b.pbr0;
    if (br0 > 10 * br1) {
      // The enhancement would be out of proportion here: play it back to the physical rate.
      if (flrndm() * b.xlbmed >= 1) return no_event();
      b.ilbmed = 0;
      b.lrrmed = false;
      b.xlbmed = 1;
    } else {
      sigref = b.sigf;
      b.xlbmed = (b.xlbmed - 1 + br1) / br1;
      br1 = br1 * b.xlbmed / ((b.xlbmed - 1) * br1 + 1);
    }
  }

  enum class Kind { brems, moller, bhabha, annihilation } kind;
  const double r = flrndm();
  const double et = w.etwyd(w.npwyd);
  if (iesgn < 0) {
    if (r <= br1)
      kind = Kind::brems;
    else if (et >= wydthr.uebhml(mat) && et > wydthr.thmoll(mmat))
      kind = Kind::moller;
    else
      return no_event();
  } else if (r < br1) {
    kind = Kind::brems;
  } else {
    const double sgbhab = medium_table(eleinp.ipinst(mmat), mmat) * wydaux.srhemi / wydaux.srhemo;
    const double br2 = br1 + sgbhab / std::max(sigref, 1e-30);
    if (r < br2) {
      if (et < wydthr.uebhml(mat)) return no_event();
      kind = Kind::bhabha;
    } else {
      if (et < wydthr.ueannh(mat)) return no_event();
      kind = Kind::annihilation;
    }
  }

  const double rhalf = elbapp.rhalf;
  switch (kind) {
  case Kind::brems: {
    double wtold = 0;
    if (b.ilbmed == 1) {
      wtold = w.wtwyd(w.npwyd);
      interaction_split();
      w.npstrt = w.npwyd;
    } else {
      b.lrrmed = false;
    }
    const double etp = w.etwyd(w.npwyd);
    if (etp <= wydbrm.thbrem(mmat)) {
      rt::write_l(iounit::lunerr, " *** Bremss selected when below threshold", etp,
                  wydbrm.thbrem(mmat), mmat, " ***");
      return no_event();
    }
    if (etp < wydthr.uebrms(mat)) return no_event();
    bremnw(mmat);
    if (wydtrn.idisc > 0) {
      bremsstrahlung_failure(iesgn, etp);
      return ElectronNext::done;
    }
    evtflg.lbrmsp = true;
    stupre();
    leading_particle(ircur, 2, etele + iesgn * m, etele + iesgn * m <= wydbcm.ethlpb(ircur));
    if (!b.lpbias && b.lrrmed) {
      // Roulette of the charged particle that radiated: it goes on with the weight before the
      // split, with the probability of its share.
      b.lrrmed = false;
      const int top = w.npwyd;
      if (flrndm() * wtold >= w.wtwyd(top)) {
        if (w.ichwyd(top) == 0 && top > w.npstrt) copy_shower_entry(top, top - 1);
        w.npwyd = top - 1;
        b.lpbias = true;
      } else {
        w.wtwyd(w.ichwyd(top) != 0 ? top : top - 1) = wtold;
      }
    }
    if (w.npwyd >= w.npstrt) premhs(ihsint, ltclcm.mlattc);
    if (mgddcm.ludraw) wydusr(208);
    if (w.npwyd >= 1 && w.ichwyd(w.npwyd) == 0 && !b.lpbias && rhalf >= 0.6) mark_below_far();
    break;
  }
  case Kind::moller:
  case Kind::bhabha:
    if (kind == Kind::moller)
      moller(mmat);
    else
      bhabha(mmat);
    evtflg.ldltry = true;
    stupre();
    leading_particle(ircur, 32, etele + iesgn * m, etele + iesgn * m <= wydbcm.ethlpb(ircur));
    if (w.npwyd >= w.npstrt) premhs(ihsint, ltclcm.mlattc);
    if (mgddcm.ludraw) wydusr(kind == Kind::moller ? 210 : 212);
    if (!b.lpbias && rhalf >= 0.6) mark_below_far();
    break;
  case Kind::annihilation:
    annflg(mmat);
    evtflg.lannfl = true;
    stupre();
    leading_particle(ircur, 128, etele + m, etele + m <= wydbcm.ethlpb(ircur));
    if (w.npwyd >= w.npstrt) premhs(ihsint, ltclcm.mlattc);
    if (mgddcm.ludraw) wydusr(214);
    break;
  }
  score_products();
  return w.npwyd >= 1 && w.ichwyd(w.npwyd) != 0 ? ElectronNext::particle : ElectronNext::done;
}

void positron_at_rest(int ircur, int irold, int irnew0, int& ihsint) {
  Wydstk& w = wydstk;
  Mulbou& mb = mulbou;
  w.npstrt = w.npwyd;
  annrst();
  const int npold = w.npstrt;
  const int top = w.npwyd;
  premhs(ihsint, ltclcm.mlattc);
  if (irnew0 != irold && (!wydtrn.lemagn || mb.lmgnor)) {
    // Stopped right behind a boundary: the photon that heads back over it starts in the old
    // region, the other one in the new.
    if (!mb.lnorml) lbxrfl(irnew0, irold, w.uwyd(top), w.vwyd(top), w.wwyd(top));
    const double dotpro =
        w.uwyd(top) * mb.unorml + w.vwyd(top) * mb.vnorml + w.wwyd(top) * mb.wnorml;
    int ihspld = -1, zero = 0;
    geohsm(ihspld, 1, -11, ltclcm.mlatm1);
    geohsm(ihsint, -1, 0, zero);
    const int inward = dotpro < 0 ? top : npold;
    const int outward = dotpro < 0 ? npold : top;
    w.irwyd(inward) = irnew0;
    w.irwyd(outward) = irold;
    w.nhpwyd(outward) = ihspld;
    w.irlatt(outward) = ltclcm.mlatm1;
  }
  evtflg.lannrs = true;
  stupre();
  const double m = wydswt.amewyd;
  leading_particle(ircur, 8, 2 * m, m <= wydbcm.pthlpb(ircur));
  if (w.npwyd >= w.npstrt) wydsco(7);
  if (mgddcm.ludraw) wydusr(215);
}

void electr() {
  Wydstk& w = wydstk;
  Mulbou& mb = mulbou;
  Elbapp& ba = elbapp;
  rsevfl();
  es.dnflag = BoundaryFlagKeep{}; // nothing kept from an earlier call (or set-up)
  es.loss.medium = 0;             // the medium read for the continuous loss is read again
  wydtrn.demelf = 0;
  trackr.tkniel = trackr.tkrnie = trackr.tkedpa = 0;
  {
    const int t = w.npwyd;
    rdcycm.lrddcy = w.lrdwyd(t);
    crytrn.lchnnl = false;
    crytrn.dechnl = 0;
    trackr.iprodc = w.lrdwyd(t) ? 2 : 1;
    const bool far = w.irwyd(t) <= 0;
    if (far) w.irwyd(t) = std::abs(w.irwyd(t));
    // The medium of the region, found here for the first particle of the call: its region and
    // production kind stay the same up to its start below.
    es.ircur = w.irwyd(t);
    set_medium();
    ba.nsnsct = es.mmat >= 1 ? usplc.mesnsc(es.mat) : 0;
    if (far) {
      ba.lrhalf = false;
      ba.rhalf = 1;
      ba.nsense = 5;
      mb.lsnsct = ba.nsnsct > 1000;
    } else {
      ba.lrhalf = true;
      ba.rhalf = 0.01;
      ba.nsense = 3;
      mb.lsnsct = usplc.lesnsc && ba.nsnsct > 0;
    }
    ba.ibndry = 0;
    ba.lbndry = false;
    wydtrn.lemagn = wydtrn.lrflbx = false;
    es.ircur = wydtrn.irold = wydtrn.irnew = es.irnew0 = w.irwyd(t);
    geohsm(w.nhpwyd(t), -1, 1, w.irlatt(t));
    gtrhsc(es.ircur, wydaux.srhemi, wydaux.srhemo);
    trackr.ihspnt = es.ihsint = -1;
    ltclcm.mlattc = ltclcm.newlat = w.irlatt(t);
  }
  bool medium_found = true; // the medium of the first particle is found above

particle_start : {
  if (opphst.lstopp > 0) flush_optical();
  mb.lsense = mb.lstnew = mb.lagain = mb.lbndrx = false;
  wydtrn.lrflbx = false;
  mb.nrgbef = mb.nrgaft = w.irwyd(w.npwyd);
  load_particle();
  wydgeo_reset();
  if (trackr.atrack >= cmtime.tcutof) {
    time_exit();
    return;
  }
  es.ircur = wydtrn.irold = wydtrn.irnew = es.irnew0 = w.irwyd(es.np);
  if (!medium_found) set_medium();
  medium_found = false;
  if (below_cut()) {
    es.iarex = 0;
    cut_exit();
    return;
  }
  // The step-length option, needed from the first step on (a track ended at its start has none).
  es.jopsns = usplc.iopsns % 10;
  // The user medium hook may change what the medium depends on: it is then looked up again.
  const bool hook = es.mmat >= 1 && rrcoun.lmducl(wydmat.metofl(es.mmat));
  if (hook && !user_medium(es.ircur, es.ircur, false)) return;
  if (!electron_weight_window(es.ircur, es.jtrack)) return;
  ba.lrhalf = ba.rhalf < 0.6;
  trackr.wtrack = trackr.wscrng = w.wtwyd(w.npwyd);
  mb.lnorml = false;
  if (hook) set_medium();
  wydtrn.intrck = 0;
  es.nsteps = 0;
}

step_loop:
  // A charge circling in a field without reaching a boundary is discarded at the step limit.
  if (++es.nsteps > kMaxStepsOfOneParticle) {
    trapped_particle("ELECTR", es.iesgn < 0 ? "electron" : "positron", es.ircur,
                     kMaxStepsOfOneParticle, w.wtwyd(w.npwyd));
    discard_exit();
    return;
  }
  // Optical photons are flushed long before their stack fills.
  if (opphst.lstopp > 666) flush_optical();
  track_direction_from_entry();
  trackr.dptrck(1, 1) = trackr.dptrck(2, 1) = trackr.dptrck(3, 1) = 0;
  wydtrn.lrflbx = false;
  evtflg.ldltry = evtflg.lannfl = evtflg.lannrs = evtflg.lbrmsp = false;
  if (es.mmat != 0) {
    es.demfp = -std::log(1 - flrndm());
    if (!(es.demfp >= 5e-14)) es.demfp = 5e-14;
    set_energy_bin(es.mmat);
    es.sig0 = electron_step_sigma(es.mmat, es.iesgn);
  } else {
    mb.lsnsct = false;
    wydaux.eke = es.etele - wydswt.amewyd;
  }

inner_step:
  if (es.mmat == 0) {
    // Vacuum: the largest step allowed, no loss and no scattering.
    const int t = w.npwyd;
    wydaux.tstep = wydaux.tustep = wydaux.ustep =
        std::min(blnkcm.dget(stepsz.isxbgn + es.ircur), 1e8);
    wydtrn.dedxem = wydtrn.edep = 0;
    mb.uold = w.uwyd(t);
    mb.vold = w.vwyd(t);
    mb.wold = w.wwyd(t);
    mb.xold = w.xwyd(t);
    mb.yold = w.ywyd(t);
    mb.zold = w.zwyd(t);
    mb.llda = mb.lsense = false;
    geometry_step(t);
    if (wydtrn.idisc > 0) {
      discard_exit();
      return;
    }
    const double s = std::max(wydaux.ustep, 0.0);
    wydaux.tustep = s;
    es.irnew0 = wydtrn.irnew;
    const bool field = wydtrn.lemagn;
    if (field) {
      // The curved path left its points in the track record; an electric field changed the
      // energy.
      if (std::abs(wydtrn.demelf) > 5e-16) {
        es.etele += wydtrn.demelf;
        w.etwyd(t) = es.etele;
        w.pmwyd(t) =
            std::sqrt(std::max((es.etele - wydswt.amewyd) * (es.etele + wydswt.amewyd), 0.0));
        trackr.etrack = es.etele * wydswt.wyd2gv;
        trackr.ptrack = w.pmwyd(t) * wydswt.wyd2gv;
        wydaux.eke = es.etele - wydswt.amewyd;
      }
      field_direction_to_entry();
    } else {
      straight_end(t, s);
    }
    track_direction_from_entry(t);
    trackr.ctrack = s;
    trackr.cmtrck += s;
    trackr.atrack = w.agwyd(t) += s / (kClight * trackr.ptrack / trackr.etrack);
    wydsco(0);
    w.xwyd(t) = trackr.xtrack(trackr.ntrack);
    w.ywyd(t) = trackr.ytrack(trackr.ntrack);
    w.zwyd(t) = trackr.ztrack(trackr.ntrack);
    w.dnear(t) -= s;
    w.irlatt(t) = ltclcm.newlat;
    wydtrn.irold = w.irwyd(t);
    if (wydtrn.irnew != wydtrn.irold) {
      ba.lrhalf = true;
      ba.rhalf = 0.01;
      ba.nsense = 3;
      lbxrfl(wydtrn.irnew, wydtrn.irold, w.uwyd(t), w.vwyd(t), w.wwyd(t));
      crossed_boundary(field);
      w.irwyd(t) = es.ircur = wydtrn.irnew;
      gtrhsc(es.ircur, wydaux.srhemi, wydaux.srhemo);
      set_medium();
      ba.nsnsct = es.mmat >= 1 ? usplc.mesnsc(wydmat.metofl(es.mmat)) : 0;
      mb.lsnsct = usplc.lesnsc && ba.nsnsct > 0;
      es.iarex = 1;
    } else {
      ba.rhalf = 1;
      ba.nsense = std::min(ba.nsense + 1, 5);
      ba.ibndry += 1;
      es.iarex = 0;
    }
    // The end of the step goes to the track-length, fluence and crossing estimators and to the
    // step dump, as after a step in matter: a charge in vacuum is seen by every estimator of
    // the regions it passes and by each boundary it crosses (also into the black hole or into
    // a foil of matter). A zero-length step is scored only when it crosses a boundary.
    if (flgsco.lfluxe && (s > 0 || wydtrn.irnew != wydtrn.irold)) wydsco(5);
    if (wydtrn.idisc < 0) {
      discard_exit();
      return;
    }
    if (trackr.atrack >= cmtime.tcutof) {
      time_exit();
      return;
    }
    if (es.mmat >= 1 && rrcoun.lmducl(wydmat.metofl(es.mmat)) &&
        !user_medium(wydtrn.irold, wydtrn.irnew, wydtrn.irnew != wydtrn.irold))
      return;
    if (below_cut()) {
      cut_exit();
      return;
    }
    goto step_loop;
  }

  {
    // The entry and its medium stay the same over the step (up to the region change at its
    // end): their indices are checked once, at their first use here.
    const int t = w.npwyd;
    const int m = es.mmat;
    if (opphst.lstopp > 1333 && opphcm.lcrnkv(es.mat)) {
      // A Cherenkov step may add many photons: room is made first.
      flush_optical();
      track_direction_from_entry(t);
    }
    es.sig = es.sig0 * wydaux.srhemo;
    wydaux.tstep = es.sig < 5e-16 ? 1e8 : es.demfp / es.sig;
    // The energy stays the same down to the end of the step, also when the step is started
    // again: every table of its start is read at this one point.
    const GridPoint& point = energy_point(m);
    es.dedx0 = gtwydf(point, es.iesgn < 0 ? eleinp.ieddxt(m) : eleinp.ipddxt(m));
    es.dedxn0 = es.dedxr0 = es.dedxd0 = 0;
    if (flgsco.lniels) {
      if (flgsco.luniel)
        es.dedxn0 = gtwydf(point, es.iesgn < 0 ? eleinp.iednxt(m) : eleinp.ipdnxt(m));
      if (flgsco.lrniel)
        es.dedxr0 = gtwydf(point, es.iesgn < 0 ? eleinp.iedrxt(m) : eleinp.ipdrxt(m));
      if (flgsco.lredpa)
        es.dedxd0 = gtwydf(point, es.iesgn < 0 ? eleinp.iedpxt(m) : eleinp.ipdpxt(m));
    }

  restart_step:
    // Maximum step, range and the boundary approach.
    es.tmxs = gtwydf(point, es.iesgn < 0 ? eleinp.itxset(m) : eleinp.itxspt(m));
    double dedx0 = es.dedx0;
    es.tmxs = elmxst(es.tmxs, wydaux.eke, dedx0, m, wydaux.srhemi, wydaux.srhemo);
    wydtrn.dedxem = dedx0;
    es.trange = eltrng(es.etele, dedx0, es.tmxs, m, es.jopsns);
    es.denear = boundary_distance_flag(es.dnflag, es.ircur, ltclcm.mlattc) * w.dnear(t);
    es.tmxsef = elstmx(ba, es.iesgn, m, es.etele, wydaux.eke, es.tmxs, wydtrn.dedxem, wydaux.srhemo,
                       es.denear, es.trange, w.xwyd(t), w.ywyd(t), w.zwyd(t));
    wydaux.tustep = std::min({wydaux.tstep, es.tmxsef, blnkcm.dget(stepsz.isxbgn + es.ircur)});
    sgdedx(m, es.iesgn, es.lelke, dedx0, wydtrn.dedxem, es.sig0, es.sig, es.demfp, elintr.xlbmed);
    es.tudedx = wydaux.tustep;
    es.edep0 = wydtrn.dedxem * wydaux.tustep;
    es.eusplc = es.etele - 0.5 * es.edep0;
    mb.uold = w.uwyd(t);
    mb.vold = w.vwyd(t);
    mb.wold = w.wwyd(t);
    mb.xold = w.xwyd(t);
    mb.yold = w.ywyd(t);
    mb.zold = w.zwyd(t);
    es.uplold = w.upol(t);
    es.vplold = w.vpol(t);
    es.wplold = w.wpol(t);

    // Multiple-scattering hand-shake.
    es.lmscat = false;
    mb.llda = mb.lagain = mb.lstnew = mb.lsense = false;
    if (!mb.lsnsct) {
      if (es.eusplc <= wydthr.ecutme(m)) {
        mb.lplgnl = false;
        if (es.lhlsnt) {
          mb.lsnsct = true;
          ba.nsnsct = 1000;
          goto restart_step;
        }
      } else {
        wydaux.beta2 =
            std::max((1 - wydswt.amewyd / es.eusplc) * (1 + wydswt.amewyd / es.eusplc), 1e-8);
        mulwyd_start(es.eusplc, wydaux.beta2, m, es.iesgn, w.uwyd(t), w.vwyd(t), w.wwyd(t),
                     wydaux.tustep, wydaux.ustep, es.sstep, wydaux.srhemo, es.lmscat, mb.llda,
                     mb.lagain, mb.lstnew);
        wydtrn.intrck = 0;
        if (!es.lmscat) {
          if (usplc.lesnsc) {
            mb.lsnsct = true;
            --wydrgn.noscat;
            ba.nsnsct = std::max(3 * usplc.mesnsc(wydmat.metofl(m)), 1);
            restore_start_direction();
            goto restart_step;
          }
          if (wydaux.tustep >= kAlmost1 * es.tmxsef && es.tmxsef < kAlmost1 * es.tmxs) {
            ba.lrhalf = true;
            ba.rhalf = 0.01;
            mb.lplgnl = false;
            --wydrgn.noscat;
            restore_start_direction();
            goto restart_step;
          }
        }
      }
    } else {
      mb.lplgnl = false;
    }
    if (!es.lmscat) {
      wydaux.ustep = wydaux.tustep;
      mb.llda = mb.lagain = mb.lsense = mb.lstnew = false;
      emgtrn.lmcsmg = false;
    }
    if (usplc.leplgn && mb.llda && wydaux.tustep > wydaux.ustep) {
      splgnl(wydaux.tustep, wydaux.ustep, es.sstep, w.uwyd(t), w.vwyd(t), w.wwyd(t));
    } else {
      mb.lplgnl = false;
    }

    // Sensing extension (straight or curved) and the geometry step.
    double trexac = 0, rtreac = 0;
    bool lrepet = false; // the geometry step repeats one whose straight length was cut
    if (mb.llda && ba.nsense > 0 && es.trange >= es.denear) {
      mb.tsense = wydaux.ustep;
      mb.ddsens = w.dnear(t);
      mb.lsense = true;
      wydaux.ustep =
          elsext(wydaux.ustep, es.trange, es.tmxs, ba.nsense, usplc.iopsns, false, trexac, rtreac);
    } else {
      mb.lsense = false;
    }
  geometry:
    geometry_step(t);
    if (wydtrn.idisc > 0) {
      discard_exit();
      return;
    }
    if (wydaux.ustep <= 0) {
      if (wydaux.ustep < (lrepet ? -1e-8 : -1e-4)) negative_step_messages();
      wydaux.ustep = 0;
      wydtrn.intrck = 0;
      w.dnear(t) = es.denear = es.ddsave = 0;
      restore_start_direction();
      w.irwyd(t) = wydtrn.irnew;
      w.irlatt(t) = ltclcm.newlat;
      wydtrn.irold = es.irnew0 = es.ircur = wydtrn.irnew;
      gtrhsc(es.ircur, wydaux.srhemi, wydaux.srhemo);
      set_medium();
      if (wydtrn.idisc < 0) {
        discard_exit();
        return;
      }
      if (trackr.atrack >= cmtime.tcutof) {
        time_exit();
        return;
      }
      goto step_loop;
    }
    lrepet = false;

    // A straight step ends where the geometry stopped it; a curved one left its points in the
    // track record.
    const bool field = wydtrn.lemagn;
    if (!field) straight_end(t, wydaux.ustep);
    if (wydaux.ustep >= es.ustep0) {
      // No boundary within the step: a sensing step ends at its nominal length.
      if (mb.lsense) {
        wydaux.ustep = mb.tsense;
        if (field)
          field_sense_result();
        else
          straight_end(t, wydaux.ustep);
      }
      if (!mb.lstnew && !mb.lagain) elnobd(ba, mb.lsense, usplc.mesnsc(es.mat));
      if (mb.lsense) {
        wydtrn.irnew = w.irwyd(t);
        mb.lsense = false;
      }
      wydtrn.idisc = 0;
      if (field) field_direction_to_entry();
    } else {
      if (!mb.lartef) {
        lbxrfl(wydtrn.irnew, wydtrn.irold, w.uwyd(t), w.vwyd(t), w.wwyd(t));
        crossed_boundary(field);
      }
      if (mb.lsense && wydaux.ustep / mb.tsense > 1) {
        // The boundary lies only in the extension: the nominal step is made, the next one is
        // shortened to approach the boundary.
        double dtobdx = 0;
        if (mb.lartef) {
          dtobdx = 0;
        } else if (field) {
          if (mb.nssens >= trackr.ntrack && wydaux.ustep > 1.000000000000001 * mb.tsense)
            rt::write_l(iounit::lunerr, " *** ELECTR:", "   NSSENS,NTRACK,USTEP,USTEP0,TSENSE",
                        mb.nssens, trackr.ntrack, wydaux.ustep, es.ustep0, mb.tsense);
          dtobdx = elfdtb(mb.nssens, trackr.ntrack, mb.unorml, mb.vnorml, mb.wnorml);
        } else {
          dtobdx =
              std::abs((w.uwyd(t) * mb.unorml + w.vwyd(t) * mb.vnorml + w.wwyd(t) * mb.wnorml) *
                       (mb.tsense - wydaux.ustep));
        }
        es.tmxsef = elsbnd(ba, wydaux.tustep, es.ustep0, dtobdx, wydaux.eke, wydtrn.dedxem, m,
                           wydaux.srhemo, es.tmxs);
        mb.lsense = false;
        wydaux.ustep = mb.tsense;
        if (field) {
          field_sense_result();
          field_direction_to_entry();
        } else {
          straight_end(t, wydaux.ustep);
        }
        wydtrn.irnew = w.irwyd(t);
        wydtrn.idisc = 0;
      } else {
        // The boundary is crossed within the step; the next step starts cautiously.
        mb.lsense = false;
        ba.lrhalf = true;
        ba.rhalf = 0.01;
        ba.nsense = 3;
        if (field) field_direction_to_entry();
        if (!es.lmscat) {
          wydaux.tustep = wydaux.ustep;
        } else {
          double pstep = wydaux.ustep;
          mulwyd(4, es.eusplc, wydaux.beta2, m, es.iesgn, w.uwyd(t), w.vwyd(t), w.wwyd(t),
                 wydaux.tustep, pstep, es.sstep, wydaux.srhemo, wydtrn.dedxem, es.lmscat, mb.llda,
                 mb.lagain, mb.lstnew, wydtrn.lemagn, wydtrn.irold, wydtrn.irnew);
          wydaux.ustep = pstep;
          if (mb.lstnew) {
            // The step is split: the first part is made now.
            es.tmxsef = es.sstep * wydaux.tustep;
            ba.rhalf = es.tmxsef / es.tmxs;
            wydaux.tustep *= wydaux.ustep;
            es.edep0 = wydtrn.dedxem * wydaux.tustep;
            es.eusplc = es.etele - 0.5 * es.edep0;
            wydtrn.intrck = wydtrn.idisc = 0;
            mb.lnorml = false;
            w.dnear(t) = es.ddsave;
            restore_start_direction();
            mb.lstnew = mb.lagain = mb.lsense = false;
            if (es.eusplc > wydthr.ecutme(m)) {
              wydaux.beta2 =
                  std::max((1 - wydswt.amewyd / es.eusplc) * (1 + wydswt.amewyd / es.eusplc), 1e-8);
              mulwyd(1, es.eusplc, wydaux.beta2, m, es.iesgn, w.uwyd(t), w.vwyd(t), w.wwyd(t),
                     wydaux.tustep, wydaux.ustep, es.sstep, wydaux.srhemo, wydtrn.dedxem, es.lmscat,
                     mb.llda, mb.lagain, mb.lstnew, wydtrn.lemagn, wydtrn.irold, wydtrn.irnew);
              if (es.lmscat && mb.llda && ba.nsense > 0 && es.trange >= es.denear) {
                mb.tsense = wydaux.ustep;
                mb.ddsens = w.dnear(t);
                mb.lsense = true;
                wydaux.ustep = elsext(wydaux.ustep, es.trange, es.tmxs, ba.nsense, usplc.iopsns,
                                      true, trexac, rtreac);
              }
              if (!es.lmscat && usplc.lesnsc) {
                // No scattering for the shortened step: it is made in single scatterings.
                single_scattering_restart(m, 0);
                goto geometry;
              }
            } else if (es.lhlsnt) {
              // Below the multiple-scattering threshold: single scatterings where allowed.
              single_scattering_restart(m, 1000);
              goto geometry;
            } else {
              es.lmscat = false;
            }
            if (!es.lmscat) {
              wydaux.ustep = wydaux.tustep;
              mb.llda = mb.lagain = mb.lsense = mb.lstnew = false;
              emgtrn.lmcsmg = false;
            }
            goto geometry;
          }
          if (mb.lagain) {
            // The geometry is asked again with the new straight length (the sampling put back
            // the direction of the start).
            w.upol(t) = trackr.cxtrpl = es.uplold;
            w.vpol(t) = trackr.cytrpl = es.vplold;
            w.wpol(t) = trackr.cztrpl = es.wplold;
            emgtrn.lmcsmg = false;
            mb.lsense = false;
            wydtrn.intrck = 0;
            w.dnear(t) = es.ddsave;
            mb.lnorml = false;
            lrepet = true;
            goto geometry;
          }
          if (!es.lmscat && usplc.lesnsc) {
            // The sampling failed at the boundary: the step is made again in single scatterings.
            single_scattering_restart(m, 0);
            goto geometry;
          }
          if (es.lmscat && usplc.lesnsc && !field) {
            // Pulled back short of the boundary, which is then crossed in single scatterings.
            pull_back_before_boundary(m);
          }
        }
      }
    }

    // Energy loss of the completed step.
    trackr.ctrack = wydaux.tustep;
    trackr.cmtrck += wydaux.tustep;
    es.deniel = es.dedxn0;
    es.denire = es.dedxr0;
    es.derdpa = es.dedxd0;
    if (wydmat.lwydla(m)) {
      const double tuhelp = wydaux.tustep * wydaux.srhemi;
      if (es.loss.medium != m || es.loss.iq != es.iesgn) es.loss = loss_medium(es.iesgn, m);
      es.edep0 = emenio(es.loss, wydaux.eke, tuhelp, dedx0 / wydaux.srhemi, es.deniel, es.denire,
                        es.derdpa);
      if (es.edep0 > 0.9 * wydaux.eke)
        es.edep0 = 0.9 * wydaux.eke + flrndm() * (es.edep0 - 0.9 * wydaux.eke);
    } else if (std::abs(wydaux.tustep - es.tudedx) > 0.03 * es.tudedx) {
      es.deniel = es.dedxn0 * wydaux.srhemi;
      es.denire = es.dedxr0 * wydaux.srhemi;
      es.derdpa = es.dedxd0 * wydaux.srhemi;
      wydtrn.dedxem = fdedxm(m, es.iesgn, es.lelke, flgsco.luniel, flgsco.lrniel, flgsco.lredpa,
                             dedx0, es.deniel, es.denire, es.derdpa);
      es.tudedx = wydaux.tustep;
      es.edep0 = wydtrn.dedxem * wydaux.tustep;
      es.deniel *= wydaux.tustep;
      es.denire *= wydaux.tustep;
      es.derdpa *= wydaux.tustep;
    } else {
      es.edep0 = wydtrn.dedxem * wydaux.tustep;
      // The non-ionising losses are read only when they are scored.
      if (flgsco.lniels) {
        es.deniel = es.dedxn0 * wydaux.srhemi * wydaux.tustep;
        es.denire = es.dedxr0 * wydaux.srhemi * wydaux.tustep;
        es.derdpa = es.dedxd0 * wydaux.srhemi * wydaux.tustep;
      }
    }
    wydtrn.edep = es.edep0;
    w.dnear(t) -= wydaux.ustep;
    es.irnew0 = wydtrn.irnew;
    mb.nrgaft = wydtrn.irnew;
    trackr.mtrack = 1;
    mb.lbndrx = wydtrn.irnew != w.irwyd(t);
    const double eold = es.etele;
    trackr.dtrack(1) = es.edep0 * wydswt.wyd2gv;
    es.dedxck = es.dedxsc = es.avddsc = 0;
    if (opphcm.lopphp(es.mat)) {
      // Cherenkov and scintillation photons along the step take their energy from the loss;
      // the deposit keeps what is left, the three never more than 99 % of the kinetic energy.
      const long runs = kasoph_state.nruns;
      propph(w.irwyd(t), es.irnew0, w.dnear(t), wydtrn.lemagn, es.dedxck, es.dedxsc, es.avddsc, 0,
             0.0, 0.0, 0.0);
      if (kasoph_state.nruns != runs) wydtrn.intrck = 0; // photons moved the tracer
      es.dedxck *= wydswt.gv2wyd;
      es.dedxsc *= wydswt.gv2wyd;
      es.avddsc *= wydswt.gv2wyd;
      wydtrn.edep -= es.avddsc;
      if (es.dedxck + wydtrn.edep + es.dedxsc > 0.99 * wydaux.eke)
        wydtrn.edep = std::max(0.99 * wydaux.eke - es.dedxck - es.dedxsc, 0.0);
      trackr.dtrack(1) = wydtrn.edep * wydswt.wyd2gv;
    }
    w.xwyd(t) = trackr.xtrack(trackr.ntrack);
    w.ywyd(t) = trackr.ytrack(trackr.ntrack);
    w.zwyd(t) = trackr.ztrack(trackr.ntrack);
    // Energy change in an electric field along a curved step.
    const double demelf = wydtrn.lemagn ? wydtrn.demelf : 0.0;
    const double enew = eold - wydtrn.edep - es.dedxsc - es.dedxck + demelf;

    // Deflection at the end of the step.
    es.cossct = 1;
    if (wydtrn.lemagn) {
      w.upol(t) = trackr.cxtrpl;
      w.vpol(t) = trackr.cytrpl;
      w.wpol(t) = trackr.cztrpl;
    }
    if (es.lmscat) {
      es.cossct = mulwyd_apply(wydtrn.lemagn, w.uwyd(t), w.vwyd(t), w.wwyd(t), mb.llda, mb.lagain,
                               mb.lstnew);
      wydtrn.intrck = 0;
      // A deflection back over the boundary just crossed keeps the particle where it was.
      if (wydtrn.irnew != w.irwyd(t) && elbkdf(w.irwyd(t), w.uwyd(t), w.vwyd(t), w.wwyd(t)))
        es.irnew0 = w.irwyd(t);
    } else if (mb.lsnsct) {
      mb.llda = mb.lstnew = mb.lagain = false;
      wydtrn.lrflbx = false;
      if (wydaux.tustep >= kAlmost1 * ba.tmxssn) {
        double sig = ba.sigmlr / wydaux.srhemo;
        wydaux.beta2 = (1 - wydswt.amewyd / enew) * (1 + wydswt.amewyd / enew);
        bool loksct = false;
        emsnsc(es.iesgn, m, enew, wydaux.beta2, sig, w.uwyd(t), w.vwyd(t), w.wwyd(t), es.cossct,
               loksct);
        if (loksct) {
          wydtrn.intrck = 0;
          --ba.nsnsct;
        }
        mb.lsnsct = ba.nsnsct > 0;
      } else {
        ba.tmxssn -= wydaux.tustep;
      }
    }
    if (std::abs(w.upol(t)) <= 1 && flrndm() >= es.cossct) {
      w.upol(t) = -2;
      w.vpol(t) = w.wpol(t) = 0;
    }

    // New energy, time of flight and the track record.
    const double pold = trackr.ptrack;
    es.etele = enew;
    w.etwyd(t) = es.etele;
    w.pmwyd(t) = std::sqrt(std::max((es.etele - wydswt.amewyd) * (es.etele + wydswt.amewyd), 0.0));
    wydtrn.irold = w.irwyd(t);
    w.irlatt(t) = ltclcm.newlat;
    const double eu = wydtrn.edep + es.dedxck + es.dedxsc - demelf;
    if (eu > 2e-15 * es.etele)
      w.agwyd(t) += wydaux.tustep / eu / kClight * (wydswt.gv2wyd * trackr.ptrack - w.pmwyd(t));
    else
      w.agwyd(t) += wydaux.tustep / (kClight * trackr.ptrack / trackr.etrack);
    trackr.etrack = es.etele * wydswt.wyd2gv;
    trackr.ptrack = w.pmwyd(t) * wydswt.wyd2gv;
    track_direction_from_entry(t);
    trackr.atrack = w.agwyd(t);
    trackr.dptrck(1, trackr.ntrack) = mb.uold * pold - w.uwyd(t) * trackr.ptrack;
    trackr.dptrck(2, trackr.ntrack) = mb.vold * pold - w.vwyd(t) * trackr.ptrack;
    trackr.dptrck(3, trackr.ntrack) = mb.wold * pold - w.wwyd(t) * trackr.ptrack;
    if (flgsco.lniels) {
      trackr.tkniel = es.deniel * wydswt.wyd2gv;
      trackr.tkrnie = es.denire * wydswt.wyd2gv;
      trackr.tkedpa = es.derdpa * wydswt.wyd2gv;
    }
    wydsco(0);
    if (flgsco.lumomb) wydsco(6);

    if (wydtrn.irnew == wydtrn.irold) {
      set_energy_bin(m);
      if (flgsco.lfluxe) wydsco(5);
      mb.lnorml = false;
      if (wydtrn.idisc < 0) {
        discard_exit();
        return;
      }
      if (trackr.atrack >= cmtime.tcutof) {
        time_exit();
        return;
      }
      if (below_cut()) {
        es.iarex = 0;
        cut_exit();
        return;
      }
      ba.nsense = std::min(ba.nsense + 1, 5);
    } else {
      // Region changed.
      const double srhold = wydaux.srhemi / wydaux.srhemo;
      w.irwyd(t) = es.ircur = wydtrn.irnew;
      mb.lbndrx = false;
      mb.nrgbef = wydtrn.irnew;
      gtrhsc(es.ircur, wydaux.srhemi, wydaux.srhemo);
      const int mold = es.mmat;
      set_medium();
      const bool lmdnew =
          es.mmat != mold || std::abs(wydaux.srhemi / wydaux.srhemo - srhold) > 2e-15;
      set_energy_bin(es.mmat);
      ba.lrhalf = true;
      ba.rhalf = 0.01;
      ba.nsnsct = es.mmat >= 1 ? usplc.mesnsc(wydmat.metofl(es.mmat)) : 0;
      mb.lsnsct = usplc.lesnsc && ba.nsnsct > 0;
      if (flgsco.lfluxe) wydsco(5);
      if (wydtrn.idisc < 0) {
        discard_exit();
        return;
      }
      if (trackr.atrack >= cmtime.tcutof) {
        time_exit();
        return;
      }
      if (es.mmat >= 1 && rrcoun.lmducl(wydmat.metofl(es.mmat)) &&
          !user_medium(wydtrn.irold, wydtrn.irnew, true))
        return;
      if (below_cut()) {
        es.iarex = 1;
        wydtrn.rndrfl = flrndm();
        if (flgsco.lntchr && !mb.lnorml && !wydtrn.lemagn)
          lbxrfl(wydtrn.irnew, wydtrn.irold, w.uwyd(t), w.vwyd(t), w.wwyd(t));
        cut_exit();
        return;
      }
      if (wydswt.limpre && prvsdc.lpvdem(3, trackr.iprodc)) {
        doeimb();
        if (w.wtwyd(w.npwyd) < 1e-30) {
          pop_entry();
          return;
        }
      }
      if (lmdnew) goto step_loop;
    }

    // Mean free paths left; when they are used up, the discrete interaction.
    es.demfp -= wydaux.tustep * es.sig;
    if (es.demfp >= 5e-14) {
      if (wydtrn.irnew == wydtrn.irold && rrcoun.limpru && wydswt.limpre &&
          prvsdc.lpvdem(3, trackr.iprodc)) {
        doeimb();
        if (w.wtwyd(w.npwyd) < 1e-30) {
          pop_entry();
          return;
        }
      }
      goto inner_step;
    }
    switch (electron_interaction(es.mmat, es.iesgn, es.etele, es.ircur, es.sig0, es.ihsint)) {
    case ElectronNext::step: goto step_loop;
    case ElectronNext::particle: goto particle_start;
    case ElectronNext::done: return;
    }
  }
  // Not reached: every path above returns or loops.
  goto particle_start;
}

} // namespace voran
