// Next-interaction selection of a cascade particle.  One body with two entries over one saved
// state (next_interaction.hpp): nwisel takes a particle of the cascade list up, smears its
// position over its de Broglie length, builds its orbit through the potential of the shells and
// steps it from bin to bin until the sampled number of mean free paths runs out, it leaves the
// nucleus, it is trapped or the time cut stops it; at the collision point the partner, the
// acceptance against the true in-medium cross sections and the correlations with the earlier
// excitations decide, and the struck nucleons get their levels and Fermi motion.  nwinxt resumes
// the same search after the cascade loop refused the collision.  A particle at rest (picked up)
// gets a capture point instead of a free path.
#include "cascade/next_interaction.hpp"

#include <algorithm>
#include <cmath>

#include "cascade/cascade_bookkeeping.hpp"
#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/coalescence.hpp"
#include "cascade/collision_channel.hpp"
#include "cascade/entry.hpp"
#include "cascade/entry_services.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/trajectory.hpp"
#include "cascade/unfolding.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/chnglb.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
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
#include "records/nucsft.hpp"
#include "records/nucsfx.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/pntflg.hpp"
#include "records/potart.hpp"
#include "records/resnuc.hpp"
#include "records/tmpnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace cascade {
void decode_unfolding_options(int irhfl1, int& j, int& k, int& m, int& n) {
  j = irhfl1 % 10;
  k = irhfl1 / 10 % 10;
  m = irhfl1 / 100 % 10;
  n = irhfl1 % 100000 / 1000;
}
// Beyond a phase of 2 the factor fpauco(x) = 1 - a^2 / 2 has |a| <= 3 (1 + 1/x) / x^2: a
// uniform below that bound (less a margin far above the rounding of the factor) passes whatever
// the factor, which then is not computed.
double correlation_factor(double x, double u) {
  if (x > 2) {
    const double a = 3 * (1 + 1 / x) / (x * x);
    if (u < 1 - 0.5 * a * a - 1e-12) return 1;
  }
  return fpauco(x);
}
} // namespace cascade

namespace {

using cascade::nwisel_state;

constexpr double kHbarc = 0.197327053;
constexpr double kPi = 3.14159265358979323846;

// Bounds of loops that would otherwise have none.
constexpr long kMaxSmearDraws = 1000000;
constexpr long kMaxGhostMoves = 100000;
constexpr long kMaxBins = 10000000;
constexpr int kMaxTrials = 10000000;
constexpr long kMaxCaptureDraws = 1000000;
// Capture points of a particle at rest whose partners are all refused before it is taken to
// have none.
constexpr long kMaxCapturePoints = 20000;
constexpr long kMaxPoints = 10000000;

enum class Go {
  Smear,      // binding-corrected energies and whether the start point is smeared
  SmearLoop,  // the smearing of the start point
  Access,     // accessibility check of the start point
  Frame,      // formation paths and frame of the orbit
  Coulomb,    // Coulomb set-up and orbit
  Orbit,      // orbit through the shells and its decision
  Step,       // stepping loop: a new selection
  Bin,        // bin loop
  GhostPlace, // position test of a ghost or escape-mode particle out of formation path
  Exit,       // end of the stepping without collision
  Top,        // loop top of the search
  Retry,      // retry point
  Capture,    // capture point of a particle at rest
  Collision,  // collision inside the bin
  Done
};

auto& S = nwisel_state;

// A particle that no radial move brings to an allowed point (a slow meson bound below its mass
// in every shell of a nucleus that the cascade has emptied of its absorption partners) cannot
// end its step: the event is resampled, with a note on the error unit.
Go no_ghost_move() {
  rt::write_l(iounit::lunerr,
              " *** Nwisel: no allowed point for a bound particle, the event is resampled ***",
              nucge3.kprin);
  cmblnc.lresmp = true;
  return Go::Done;
}

// Accessors of the current slot's tables, read several times per partner choice: kept inline.
[[gnu::always_inline]] inline int slot() { return currpt.iptcur; }
[[gnu::always_inline]] inline double mass() { return part.am(nucge3.kprin); }
double sqrt0(double x) { return x > 0 ? std::sqrt(x) : 0.0; }
[[gnu::always_inline]] inline double rhop(int k) { return nucpot.rhoeff(k, 1); }
[[gnu::always_inline]] inline double rhon(int k) { return nucpot.rhoeff(k, 2); }
[[gnu::always_inline]] inline const double* radii() {
  return pool_table(ncsfta.isfrat(slot()), ncsfta.mcsfbn(slot()) + 1);
}
[[gnu::always_inline]] inline double radius(int k) {
  return pool_double(ncsfta.isfrat(slot()) + k);
}
[[gnu::always_inline]] inline const double* rho_p() { return pool_table(ncsfta.isfrpp(slot()), 1); }
[[gnu::always_inline]] inline const double* rho_n() { return pool_table(ncsfta.isfrnp(slot()), 1); }
[[gnu::always_inline]] inline const double* table(int origin) {
  return pool_table(origin, ncsfta.mvsfbn(slot()) + 1);
}
[[gnu::always_inline]] inline int mrs() { return ncsfta.mrsfbn(slot()); }
[[gnu::always_inline]] inline int mvs() { return ncsfta.mvsfbn(slot()); }
[[gnu::always_inline]] inline int mcs() { return ncsfta.mcsfbn(slot()); }
[[gnu::always_inline]] inline double vpot(int k) { return nucpot.vptbpr(std::clamp(k, 0, 50)); }

// Binding correction of the particle: its separation energy against the reference well.
double binding() { return nucge2.wllred * (parnuc.bstnuc(S.ikpmx) - nucge3.bndpot); }
// Total energy of the particle in shell k.
double energy_in(int k) { return nucge2.ekecon + mass() - vpot(k) + binding(); }

void update_age() {
  parnuc.agenuc(S.ikpmx) = S.dltage + nucgii.agexin(parnuc.ilinuc(S.ikpmx, slot()), slot());
}

void set_velocity(double p, double e) {
  const double m = mass();
  if (m < 5e-16) {
    S.betgvn = S.etagvn = 1;
  } else {
    S.betgvn = std::max(1e-15, p / e);
    S.etagvn = std::max(1e-15, p / m);
  }
}

void set_outer_radius() {
  S.isfout = part.ich(nucge3.kprin) != 0 ? mcs() : mvs();
  S.radout = radius(S.isfout);
}

// ---- Coalescence records ---------------------------------------------------------------------

bool free_slot() {
  const int m = clsccm.npclsc + 1;
  return m <= clsccmdim::mxclsc && clsccm.eclscn(m) < -1;
}

void record_candidate(double x, double y, double z, double px, double py, double pz, double e) {
  auto& c = clsccm;
  const int m = c.npclsc + 1;
  if (m > clsccmdim::mxclsc) flabrt("NWISEL", "COALESCENCE TABLE CLSCCM FULL");
  c.iclscn(m) = S.ikpmx;
  c.kclscn(m) = 0;
  c.jclscn(m) = 1;
  c.kpclsc(m) = S.kproj;
  c.bclscn(m) = c.wclscn(m) = 0;
  c.xclscn(m) = x, c.yclscn(m) = y, c.zclscn(m) = z;
  c.aclscn(m) = parnuc.agenuc(S.ikpmx);
  c.pxclsc(m) = px, c.pyclsc(m) = py, c.pzclsc(m) = pz;
  c.eclscn(m) = e;
  S.mpclsc = m;
  if (S.jptype == 1) clscsm(S.mpclsc);
}

void record_particle() {
  const auto& p = parnuc;
  const int k = S.ikpmx;
  record_candidate(p.xstnuc(k), p.ystnuc(k), p.zstnuc(k), p.pxnucl(k), p.pynucl(k), p.pznucl(k),
                   p.ennuc(k));
}

// Coalescence record of a particle leaving through the surface.
void exit_record() {
  if (!clsccm.lclscn) return;
  const bool neutral = part.ich(nucge3.kprin) == 0;
  if (!(neutral || free_slot())) return;
  if (clsccm.l121cl || S.jptype == 1)
    record_particle();
  else
    clsccm.astkcl = parnuc.agenuc(S.ikpmx);
}

// The particle leaves through the surface at the end of a bin.
Go leave_surface() {
  if (nucflg.lftcac) {
    nucgeo.ntargt(slot()) = -1000;
    return Go::Done;
  }
  nucge2.bimpct = nucpot.radeff + nucge2.radpro + 1e-4;
  if (S.lfscmp) fscomp(S.ikpmx, true);
  exit_record();
  return Go::Done;
}

// ---- Set-up (call contract) ------------------------------------------------------------------

void relaxation_and_densities() {
  const int s = slot();
  const auto& h = nucgii;
  S.ilincl = parnuc.ilinuc(S.ikpmx, s);
  S.rhocmp = rhop(1) + rhon(1);
  S.rhoexi = 0;
  const int nn = h.nncexi(S.ilincl, s);
  S.nsc = 0;
  S.itcexi = 0;
  for (int n = 1; n <= std::min(nn, nucgiidim::mxexci); ++n) {
    const int b = std::clamp(h.isexin(n, S.ilincl, s), 1, 100);
    S.rhoexi += rhop(b) + rhon(b);
    if (n > 1) S.rhocmp += rhop(1) + rhon(1);
    S.itcexi = h.ncexpi(n, S.ilincl, s) / 8 + 1;
    S.nsc = n;
  }
  S.rhomin = 0.005 * S.rhocmp;
  S.rhoexi = std::cbrt(std::max(S.rhoexi, S.rhomin));
  const auto& g = nucgeo;
  const double amnave = 0.5 * (part.am(1) + part.am(8));
  const double ra = g.rhoave(s) > 0 ? g.rhocen(s) / g.rhoave(s) : 1.0;
  const double c =
      g.pfrave(s) > 0 ? std::cbrt(ra) * (amnave + g.ekfave(s)) * 2.24 / g.pfrave(s) : g.radtot(s);
  S.trelax =
      std::min(std::max(std::min(c, g.radtot(s)), 0.01 * parnuc.freepa(S.ikpmx)), 50 * g.radtot(s));
  // A relaxation time of zero relaxes at once.
  if (!(S.trelax > 0)) S.trelax = 1e-30;
  S.lrelax = false;
}

// Returns false when the particle left at once (a neutral lepton standing outside).
bool setup(int ikn, bool lbchck, bool& ltrppd, double ethres) {
  auto& f = nucflg;
  auto& g2 = nucge2;
  auto& p = parnuc;
  auto& pf = pntflg;
  const int s = slot();
  if (nucge3.ievpre == -1)
    pstfdm(nucpot.rhoeff(1, 1) + nucpot.rhoeff(1, 2), pool_double(ncsfta.isfrpt(s) + 1),
           pool_double(ncsfta.isfrnt(s) + 1));
  if (s == 1) setrbm(radii(), mcs());
  S.lnwnxt = S.lg4700 = S.lrcfst = false;
  S.lfscmp = true;
  S.ic2000 = S.ic2100 = S.ntrial = S.ntripf = 0;
  S.jftflg = std::abs(f.iftflg % 100);
  S.junrhf = incpot.iunrhf % 10;
  cascade::decode_unfolding_options(incpot.irhfl1, S.jrhfl1, S.krhfl1, S.mrhfl1, S.nrhfl1);
  S.lrheff = S.nrhfl1 < 10;
  S.lfrmck = ikn < 0;
  S.ikpmx = std::abs(ikn);
  if (S.ikpmx < 1 || S.ikpmx > parnucdim::mxnuc) flabrt("NWISEL", "PARTICLE INDEX OUT OF RANGE");
  S.ekthrs = ethres;
  S.nactot = nuclev.nacnuc(1, s) + nuclev.nacnuc(2, s);
  S.kproj = p.kpnucl(S.ikpmx);
  f.lftcac = f.lprabs = f.lqecur = false;
  tmpnuc.nsavin = 0;
  tmpnuc.pafrft = 0;
  tmpnuc.crrftp = tmpnuc.crrftn = 1e30;
  chnglb.lglcur = chnglb.lglnow = chnglb.lcronn = false;
  S.gllncr = 0;
  parevt.lmlccr = false;
  potart.lbimmn = false;
  g2.pcmsbg = g2.ecmsbg = g2.sbres = -1e30;
  S.bins = S.moves = S.draws = S.captures = S.points = 0;
  const int k = S.ikpmx;
  const int kpt = part.kptoip(S.kproj);
  pf.llepph = (S.kproj >= 3 && S.kproj <= 7) || S.kproj == 10 || S.kproj == 11 || S.kproj == 27 ||
              S.kproj == 28 || (kpt >= 41 && kpt <= 44);
  pf.lneulp = pf.llepph && part.ich(S.kproj) == 0;
  if (S.jftflg >= 4) S.jftflg -= 3;
  if (p.pnucl(k) > 0) {
    g2.cximpc = p.pxnucl(k) / p.pnucl(k);
    g2.cyimpc = p.pynucl(k) / p.pnucl(k);
    g2.czimpc = p.pznucl(k) / p.pnucl(k);
  }
  S.dltage = std::max(0.0, p.agenuc(k) - nucgii.agexin(p.ilinuc(k, s), s));
  S.ltrprc = ltrppd;
  ltrppd = false;
  S.lpicpt = S.lescfr = S.lstrtr = S.lprblm = S.ltnnou = S.lghost = S.lclsav = S.lnopar = false;
  S.ighost = 0;
  S.steptt = 0;
  S.sdres = -1e30;
  S.lcblob = incpot.liblob;
  S.jptype = part.iptype(kpt);
  // Coalescence record of a particle taken up outside the nucleus.
  if (clsccm.lclscn) {
    const int m = clsccm.npclsc + 1;
    if (p.isfnuc(k) < mvs()) {
      if (m <= clsccmdim::mxclsc) clsccm.eclscn(m) = -2;
      clsccm.astkcl = -1e30;
    } else if (clsccm.l121cl || S.jptype == 1) {
      record_particle();
    } else {
      clsccm.astkcl = p.agenuc(k);
    }
  }
  // Channel switches of a bound particle: only its absorption-like channel stays open.
  const double m = part.am(S.kproj);
  const int j = S.jptype;
  S.felcxi = S.fstexc = S.fannhl = 1;
  if ((j == 3 || j == 5 || j == 2) && (g2.ekecon < 0 || p.ennuc(k) < m)) {
    p.freepa(k) = p.taufpa(k) = 0;
    S.felcxi = 0;
    S.fstexc = j == 5 ? 1 : 0;
    S.fannhl = j == 2 ? 1 : 0;
  }
  set_outer_radius();
  S.ekenwi = g2.ekecon;
  S.rhrusf = 1;
  if (m >= 5e-16) {
    S.betgvn = std::max(1e-15, g2.pnucco / (g2.ekecon + m));
    S.etagvn = std::max(1e-15, g2.pnucco / m);
  } else {
    S.betgvn = S.etagvn = 1;
  }
  S.rhobim = -1e30;
  S.pdebro = g2.pnucco >= 0.01 ? g2.pnucco : 0.01;
  S.almbro = kHbarc / S.pdebro;
  if (part.ibar(S.kproj) != 0 || S.jptype != 0) {
    S.rpronu = 1;
    S.almbrs = std::min(S.almbro, 0.5 * radius(mrs()));
    S.debrls = 0.5 * S.almbrs;
    S.almpro = 0.2525907427704613;
    g2.radpro = (incpot.lrhfl2(s) || incpot.lrhfl1(s) || S.jrhfl1 >= 5) ? 0.875 : 1.75;
  } else {
    S.rpronu = 0;
    g2.radpro = 0;
    S.llmdbr = false;
    S.debrls = S.almbrs = S.almpro = 0;
  }
  S.debrl0 = S.debrls;
  // Reference cross sections of the unfolding widths, at zero density.
  if (incpot.lrhfl1(s) && S.jrhfl1 >= 1) {
    const double ekf = nucgeo.ekfave(s);
    const double ekesig = std::sqrt(g2.ekecon * g2.ekecon + ekf * ekf);
    const double pprsig = std::sqrt(ekesig * (ekesig + 2 * m));
    nucpot.rhoeff(1, 1) = nucpot.rhoeff(1, 2) = 0;
    nucgeo.isftaj(1, s) = 1;
    nucge3.isfcol = 1;
    sigfer(kpt, ekesig, pprsig, false, nullptr, nullptr, 1, 1, S.lrheff, false);
    S.sgunfl[0] = g2.sigmap, S.sgunfl[1] = g2.sigman;
    S.sgsvpi[0] = S.jrhfl1 >= 5 ? g2.sigmap : 0.0;
    S.sgsvpi[1] = S.jrhfl1 >= 5 ? g2.sigman : 0.0;
  } else {
    S.sgunfl[0] = S.sgunfl[1] = S.sgsvpi[0] = S.sgsvpi[1] = 0;
  }
  bool ldummy = false, ldumm2 = false;
  setvpi(S.kproj, S.vbarmx, S.sgsvpi, ldummy, ldumm2, S.jptype, false);
  // The binding-corrected energies (read by the runaway test of every particle).
  S.ekat00 = g2.ekecon + binding();
  lbrctr.egiven = energy_in(p.isfnuc(k));
  // A neutral lepton or photon standing in the outermost shell with a long free path leaves.
  if (pf.lneulp && p.isfnuc(k) == mcs() && p.freepa(k) > 100) {
    auto& x = nucsfx;
    x.vpcrsf = 0;
    x.ecursf = p.ennuc(k);
    x.xcursf = p.xstnuc(k), x.ycursf = p.ystnuc(k), x.zcursf = p.zstnuc(k);
    if (p.pnucl(k) > 0) {
      x.ucursf = p.pxnucl(k) / p.pnucl(k);
      x.vcursf = p.pynucl(k) / p.pnucl(k);
      x.wcursf = p.pznucl(k) / p.pnucl(k);
    }
    g2.bimpct = radius(p.isfnuc(k)) + 0.001;
    lbrctr.egiven = p.ennuc(k);
    lbrctr.vgiven = 0;
    lbrctr.pgiven = p.pnucl(k);
    return false;
  }
  relaxation_and_densities();
  if (lbchck) {
    const int is = p.isfnuc(k);
    sigfer(kpt, S.ekenwi, g2.pnucco, false, rho_p(), rho_n(), is, is, S.lrheff, lbchck);
    S.sigmp0 = g2.sigmap, S.sigmn0 = g2.sigman;
    S.sigdc0 = S.sigms0 = S.sigpa0 = S.signa0 = S.sigps0 = S.signs0 = S.sigph0 = S.signh0 = 0;
    const double rs = rhop(1) + rhon(1);
    g2.sigmaa = rs > 0 ? (g2.sigmap * rhop(1) + g2.sigman * rhon(1)) / rs : 0.0;
    S.rhobim = nucgeo.rhocen(s);
  }
  return true;
}

// ---- Smeared position, sub-barrier particles and trapping -----------------------------------

void pick_up() {
  S.lpicpt = true;
  S.llmdbr = false;
  S.lrelax = true;
  S.dltage += S.trelax;
  update_age();
}

int accessible_shells(int last) {
  int n = 0;
  const double m = mass();
  for (int isf = 1; isf <= std::min(last, 50); ++isf) {
    lbrctr.egiven = energy_in(isf);
    if (lbrctr.egiven > m) ++n;
  }
  return n;
}

// Puts the particle just outside the nucleus, moving outward with its binding-corrected
// kinetic energy.
Go put_outside() {
  auto& p = parnuc;
  auto& x = nucsfx;
  auto& l = lbrctr;
  const int k = S.ikpmx;
  const double m = mass();
  S.dltage += 2 * S.trelax;
  update_age();
  const double r = radius(mcs()) + 1e-4;
  const double pp = std::sqrt(S.ekat00 * (S.ekat00 + 2 * m));
  double u = nucge2.cximpc, v = nucge2.cyimpc, w = nucge2.czimpc;
  if (p.pnucl(k) > 0)
    u = p.pxnucl(k) / p.pnucl(k), v = p.pynucl(k) / p.pnucl(k), w = p.pznucl(k) / p.pnucl(k);
  double tx, ty, tz;
  raco(tx, ty, tz);
  if (tx * u + ty * v + tz * w <= 0) tx = -tx, ty = -ty, tz = -tz;
  p.xstnuc(k) = r * tx, p.ystnuc(k) = r * ty, p.zstnuc(k) = r * tz;
  p.rstnuc(k) = r;
  p.pnucl(k) = pp;
  p.pxnucl(k) = pp * u, p.pynucl(k) = pp * v, p.pznucl(k) = pp * w;
  p.ennuc(k) = S.ekat00 + m;
  p.isfnuc(k) = mcs() + 1;
  x.xcursf = p.xstnuc(k), x.ycursf = p.ystnuc(k), x.zcursf = p.zstnuc(k);
  x.ucursf = u, x.vcursf = v, x.wcursf = w;
  x.ecursf = p.ennuc(k), x.pcursf = pp, x.vpcrsf = 0, x.rcursf = r;
  l.pgiven = pp, l.egiven = p.ennuc(k), l.vgiven = 0, l.rgiven = r;
  nucge2.bimpct = nucpot.radeff + nucge2.radpro + 1e-4;
  exit_record();
  return Go::Done;
}

Go smear() {
  auto& p = parnuc;
  auto& g2 = nucge2;
  auto& l = lbrctr;
  const auto& pf = pntflg;
  const int s = slot(), k = S.ikpmx;
  const double m = mass();
  // 1. Binding-corrected energies; a slow pion without a partner cannot be absorbed.
  l.egiven = energy_in(p.isfnuc(k));
  S.ekat00 = g2.ekecon + binding();
  if (pf.lpions && S.ekat00 < 0.01) {
    const bool partner = S.nactot >= 2 && (S.kproj == 13   ? nuclev.nacnuc(2, s) >= 1
                                           : S.kproj == 14 ? nuclev.nacnuc(1, s) >= 1
                                                           : true);
    S.lprblm = !partner;
  }
  if (S.lprblm) S.felcxi = S.fstexc = 1;
  // 2. A particle trapped before.
  bool decided = false;
  if (S.ltrprc && (pf.lancls || pf.lpions || pf.lkbars)) {
    if (m > l.egiven) {
      S.isfgoo = accessible_shells(mvs());
      if (S.isfgoo >= 2) {
        S.llmdbr = true;
      } else {
        pick_up();
      }
      decided = true;
    } else if ((pf.lpions && S.ekat00 > 0 && S.ekat00 < 0.01) ||
               (pf.lancls && S.ekat00 > 0 && S.ekat00 < 0.04 && S.nactot >= 1)) {
      S.isfgoo = 0;
      pick_up();
      decided = true;
    }
  }
  // 3. Whether the start point is smeared.
  if (!decided) {
    if (S.ltnnou)
      S.llmdbr = true;
    else if (incpot.lrhfl2(s))
      S.llmdbr = false;
    else if (part.ibar(S.kproj) != 0)
      S.llmdbr = S.ekat00 <= 0 || m >= l.egiven || ((pf.lnclns || pf.lancls) && potart.iflgpn < 1);
    else
      S.llmdbr = S.ekat00 <= 0 || m >= l.egiven || g2.ekecon <= 0;
  }
  nucsft.isfint = p.isfnuc(k);
  nucsfx.vpcrsf = vpot(nucsft.isfint);
  nucpot.bnddff = binding();
  return S.llmdbr ? Go::SmearLoop : Go::Access;
}

// 4. Smearing loop: points drawn around the start until one is inside and allowed.
Go smear_loop(bool& ltrppd) {
  auto& p = parnuc;
  auto& g2 = nucge2;
  auto& l = lbrctr;
  const int k = S.ikpmx;
  const double m = mass();
  const double rmax = radius(mcs());
  for (;;) {
    bool widen = true;
    if (S.ic2100 >= 1001) {
      const bool keep = std::abs(S.jptype) < 4 && (S.jptype != 2 || S.nactot > 0) && !S.lprblm;
      if (!keep) {
        S.isfgoo = accessible_shells(mcs());
        if (S.isfgoo >= 2) {
          S.llmdbr = true;
          widen = S.ic2100 >= 2000;
        } else {
          if (S.ekat00 < 5e-16) {
            ltrppd = true;
            return Go::Done;
          }
          return put_outside();
        }
      }
    }
    if (widen && S.ic2100 > 0 && S.ic2100 % 200 == 0) {
      S.debrls = std::min(2 * S.debrls, rmax / 2);
      S.almbrs = std::min(2 * S.almbrs, rmax / 4);
    }
    // Draw points until one lies inside the nucleus.
    int isf = 0;
    double xn = 0, yn = 0, zn = 0, rn = 0;
    for (;;) {
      if (++S.draws > kMaxSmearDraws)
        flabrt("NWISEL", "NO ALLOWED START POINT AFTER 1000000 DRAWS");
      double g1, gg2;
      flnrrn(g1);
      flnrrn(gg2);
      const double delong = g1 * S.debrls, detran = gg2 * S.almbrs;
      double radext = 0;
      if (g2.radpro > 5e-16) {
        double u3[3];
        flrnlp(u3, 3);
        radext = -S.almpro * std::log((1 - u3[0]) * (1 - u3[1]) * (1 - u3[2]));
      }
      const double pn = p.pnucl(k) > 0 ? p.pnucl(k) : 1.0;
      const double ux = p.pnucl(k) > 0 ? p.pxnucl(k) / pn : g2.cximpc;
      const double uy = p.pnucl(k) > 0 ? p.pynucl(k) / pn : g2.cyimpc;
      const double uz = p.pnucl(k) > 0 ? p.pznucl(k) / pn : g2.czimpc;
      g2.cximpc = ux, g2.cyimpc = uy, g2.czimpc = uz;
      double x, y, q;
      int guard = 0;
      do {
        if (++guard > 1000) flabrt("NWISEL", "NO AZIMUTH AFTER 1000 TRIALS");
        x = 2 * flrndm() - 1;
        y = 2 * flrndm() - 1;
        q = x * x + y * y;
      } while (q > 1 || q == 0);
      const double cph = (x * x - y * y) / q, sph = 2 * x * y / q;
      auto& g3 = nucge3;
      if (1 - uz * uz < 2.5e-31) {
        g3.ubimpc = cph, g3.vbimpc = sph, g3.wbimpc = 0;
      } else {
        const double sn = std::sqrt(1 - uz * uz);
        g3.ubimpc = uz * cph * ux / sn - sph * uy / sn;
        g3.vbimpc = sph * ux / sn + uz * cph * uy / sn;
        g3.wbimpc = -sn * cph;
      }
      double nx, ny, nz;
      raco(nx, ny, nz);
      xn = p.xstnuc(k) + radext * nx + detran * g3.ubimpc + delong * ux;
      yn = p.ystnuc(k) + radext * ny + detran * g3.vbimpc + delong * uy;
      zn = p.zstnuc(k) + radext * nz + detran * g3.wbimpc + delong * uz;
      rn = std::sqrt(xn * xn + yn * yn + zn * zn);
      isf = std::clamp(p.isfnuc(k), 1, mcs() + 1);
      if (rn <= p.rstnuc(k)) {
        while (isf > 1 && rn <= radius(isf - 1)) --isf;
      } else {
        while (isf <= mcs() && rn >= radius(isf)) ++isf;
      }
      if (isf <= mcs()) break;
    }
    ++S.ic2100;
    l.vgiven = vpot(isf);
    l.egiven = energy_in(isf);
    if (m >= l.egiven) continue;
    // Accepted: the particle moves there with the momentum of the local potential.
    p.xstnuc(k) = xn, p.ystnuc(k) = yn, p.zstnuc(k) = zn;
    p.rstnuc(k) = rn;
    p.isfnuc(k) = isf;
    S.lrcfst = false;
    l.egiven = g2.ekecon + m - vpot(isf);
    const double pnew = l.egiven > m ? std::sqrt(l.egiven * l.egiven - m * m) : 1e-5;
    S.pnsave = p.pnucl(k) > 0 ? pnew / p.pnucl(k) : 1.0;
    if (p.pnucl(k) > 0) {
      p.pxnucl(k) *= S.pnsave, p.pynucl(k) *= S.pnsave, p.pznucl(k) *= S.pnsave;
    } else {
      p.pxnucl(k) = pnew * g2.cximpc, p.pynucl(k) = pnew * g2.cyimpc;
      p.pznucl(k) = pnew * g2.czimpc;
    }
    p.pnucl(k) = pnew;
    break;
  }
  return Go::Access;
}

// Radial moves longer than this bring no new radius: from any point inside they reach every
// shell and the outside.
double move_span(double rcur) {
  const double rmax = radius(mcs());
  return std::max(2 * rmax, rmax + rcur);
}

// Whether some radius takes the particle on a ghost move: a shell (only those not beyond the
// start when inward is the only way) or the outside.
bool ghost_move_possible(bool inward_only) {
  const auto& x = nucsfx;
  const auto& g2 = nucge2;
  const double m = mass();
  for (int kk = 1; kk <= mcs() + 1; ++kk) {
    const double vh = kk <= mcs() ? vpot(kk) : 0.0;
    const double eh = m + g2.ekecon - vh + binding(), eg = x.ecursf + x.vpcrsf - vh;
    if (!inward_only) {
      if (!(eg < m || (g2.ekecon >= 0 && m >= eh))) return true;
    } else if (kk > mcs()) {
      return eg > m;
    } else if (m < eh && (g2.ekecon >= 0 || radius(kk - 1) <= x.rcursf)) {
      return true;
    }
  }
  return false;
}

// Ghost moves of the point search: random radial steps until the point is allowed.  Returns the
// next state.
Go ghost_moves() {
  auto& p = parnuc;
  auto& x = nucsfx;
  auto& l = lbrctr;
  auto& g2 = nucge2;
  const int k = S.ikpmx;
  const double m = mass();
  const auto& pf = pntflg;
  ++S.ighost;
  S.ighext = (pf.llepph || pf.lkaons || pf.lhyper) ? 100 : 40;
  x.rcursf = p.rstnuc(k);
  x.ecursf = l.egiven;
  x.pcursf = p.pnucl(k);
  S.icount = 0;
  S.radout = radius(mcs());
  S.isfin0 = p.isfnuc(k);
  // A slow pion without absorption partner moves for as long as it takes: when no radius takes
  // it, no move ends, and its moves stop growing once they span the nucleus.
  if (S.lprblm && S.debrls > 5e-16 && !ghost_move_possible(false)) return no_ghost_move();
  const double span = move_span(x.rcursf);
  // A particle without smearing length cannot be moved.
  while (S.debrls > 5e-16 && ((S.debrls <= 10 * S.debrl0 && S.ighost <= S.ighext) || S.lprblm)) {
    if (++S.moves > kMaxGhostMoves) return no_ghost_move();
    if (++S.icount >= 21) {
      S.icount = 0;
      if (!S.lprblm || S.debrls < span) S.debrls *= 2;
    }
    const double d = (2 * flrndm() - 1) * S.debrls;
    S.dltage += std::abs(d) / S.betgvn;
    update_age();
    const double r = std::abs(x.rcursf + d);
    int kk = 1;
    while (kk <= mcs() && r >= radius(kk)) ++kk;
    const double vh = kk <= mcs() ? vpot(kk) : 0.0;
    const double eg = x.ecursf + x.vpcrsf - vh;
    const double eh = m + g2.ekecon - vh + binding();
    if (eg < m || (g2.ekecon >= 0 && m >= eh)) continue;
    const double pold = p.pnucl(k);
    const double pnew = eh > m ? std::sqrt(eh * eh - m * m) : g2.pnucco;
    const double fr = p.rstnuc(k) > 0 ? r / p.rstnuc(k) : 1.0;
    p.xstnuc(k) *= fr, p.ystnuc(k) *= fr, p.zstnuc(k) *= fr;
    p.rstnuc(k) = r;
    const double fp = pold > 0 ? pnew / pold : 1.0;
    p.pxnucl(k) *= fp, p.pynucl(k) *= fp, p.pznucl(k) *= fp;
    p.pnucl(k) = pnew;
    p.ennuc(k) = eh;
    x.vpcrsf = vh;
    x.pcursf = pold;
    S.lghost = false;
    if (m < eh) S.ighost = 0;
    l.egiven = eg;
    if (kk <= mcs()) {
      p.isfnuc(k) = kk;
      return Go::Access;
    }
    p.isfnuc(k) = mcs() + 1;
    if (std::abs(eg - eh) > 1e-12 * eg) flabrt("NWISEL", "EHHELP!=EGIVEN");
    if (std::abs(eg - S.ekat00 - m) > 1e-12 * eg) flabrt("NWISEL", "EHHELP!=EKAT00+AM");
    l.rgiven = p.rstnuc(k);
    l.vgiven = 0;
    x.lingng = false;
    l.pgiven = p.pnucl(k);
    g2.bimpct = 1e30;
    return Go::Exit;
  }
  // No more moves: back to the start.
  const double fr = p.rstnuc(k) > 0 ? x.rcursf / p.rstnuc(k) : 1.0;
  p.xstnuc(k) *= fr, p.ystnuc(k) *= fr, p.zstnuc(k) *= fr;
  p.rstnuc(k) = x.rcursf;
  p.isfnuc(k) = S.isfin0;
  l.egiven = x.ecursf;
  return Go::Top; // marker: handled by the caller
}

void send_out() {
  S.lescfr = false;
  S.ltnnou = true;
  S.pathfr = S.pablob = S.pabltt = 1e30;
  parnuc.taufpa(S.ikpmx) = parnuc.freepa(S.ikpmx) = 1e30;
}

// Cross sections at rest in the central shell of a particle picked up.
void at_rest_cross_sections() {
  const int s = slot();
  S.ekesig = S.pprsig = 0;
  nucgeo.ekfimj(1, s) = nucgeo.ekfcen(nucgeo.itncmx(s), s);
  nucgeo.isftaj(1, s) = 1;
  nucge3.isfcol = 1;
  sigfer(part.kptoip(S.kproj), 0.0, 0.0, false, rho_p(), rho_n(), 1, 1, S.lrheff, true);
}

// A pion, antikaon or antinucleon that cannot reach an allowed point is taken at rest, with
// only its absorption-like channel open (a slow pion without partner keeps all of them).
void pick_up_at_rest() {
  const auto& pf = pntflg;
  S.lpicpt = !S.lprblm;
  if (S.lprblm) ++S.ighost;
  S.dltage += S.trelax;
  update_age();
  S.llmdbr = true;
  S.pathfr = S.pablob = 0;
  parnuc.freepa(S.ikpmx) = parnuc.taufpa(S.ikpmx) = 0;
  S.felcxi = S.lpicpt ? 0 : 1;
  if (pf.lpions) {
    S.fstexc = S.fannhl = 0;
  } else if (pf.lkbars) {
    S.fannhl = 0;
    S.fstexc = S.felcrr = 1;
  } else {
    S.fstexc = 0;
    S.fannhl = S.felcrr = 1;
  }
}

Go access(bool& ltrppd) {
  auto& p = parnuc;
  auto& l = lbrctr;
  const auto& pf = pntflg;
  const int k = S.ikpmx;
  const double m = mass();
  for (;;) {
    ++S.ic2000;
    if (S.ic2000 > 20 && !S.ltnnou) {
      if (pf.lpions && S.nactot < 2) {
        send_out();
        return S.lrcfst ? Go::Step : Go::Frame;
      }
      if (pf.lpions || pf.lkbars || pf.lancls) pick_up_at_rest();
    }
    nucsft.isfint = nucge3.isfcol = p.isfnuc(k);
    nucsfx.vpcrsf = vpot(nucsft.isfint);
    l.egiven = energy_in(nucsft.isfint);
    if (S.lpicpt) {
      at_rest_cross_sections();
      return Go::Capture;
    }
    if (m > l.egiven || S.ighost >= 21) {
      const Go g = ghost_moves();
      if (g == Go::Access) continue;
      if (g != Go::Top) return g;
      // No more moves allowed: a pion, antikaon or antinucleon is taken at rest.
      if (pf.lpions || pf.lkbars || pf.lancls) {
        pick_up_at_rest();
        if (S.lpicpt) continue;
      }
      S.lpicpt = false;
      p.pnucl(k) = l.pgiven = nucsfx.pcursf;
      if (m >= l.egiven) {
        if (S.ekat00 > 0 && !pf.lnclns) {
          S.ic2100 = std::max(S.ic2100, 1001);
          S.lprblm = true;
          // A particle without extent cannot be smeared: it is set outside.
          return S.rpronu > 5e-16 ? Go::SmearLoop : put_outside();
        }
        ltrppd = true;
        return Go::Done;
      }
      if (!pf.lnclns) {
        send_out();
        return S.lrcfst ? Go::Step : Go::Frame;
      }
      ltrppd = true;
      return Go::Done;
    }
    return Go::Frame;
  }
}

// ---- Formation paths, frame and orbit --------------------------------------------------------

Go frame() {
  auto& p = parnuc;
  auto& g2 = nucge2;
  const int k = S.ikpmx;
  if (p.pnucl(k) > 0) {
    g2.cximpc = p.pxnucl(k) / p.pnucl(k);
    g2.cyimpc = p.pynucl(k) / p.pnucl(k);
    g2.czimpc = p.pznucl(k) / p.pnucl(k);
  }
  S.pathfr = p.freepa(k);
  nucsfx.lingng =
      p.xstnuc(k) * p.pxnucl(k) + p.ystnuc(k) * p.pynucl(k) + p.zstnuc(k) * p.pznucl(k) < 0;
  if (!S.lcblob || S.lghost || S.ltrprc) {
    S.pablob = 0;
  } else {
    S.pablob = S.pathfr * nucpot.frblob;
    const double c = std::cbrt(S.rhocmp);
    if (incpot.iflgnc <= 0 && incpot.lrhblb && S.rhoexi > 0)
      S.pablob *= c / S.rhoexi;
    else if (incpot.iflgnc > 0 && !incpot.lrhblb && c > 0)
      S.pablob *= S.rhoexi / c;
  }
  rcfset(false, S.llmdbr, k, S.bfcmax);
  S.lrcfst = true;
  for (int guard = 0; lbrctr.angmom < 2e-15; ++guard) {
    if (guard > 1000) flabrt("NWISEL", "NO DISPLACEMENT OFF THE CENTRE LINE");
    const int is = std::clamp(p.isfnuc(k), 1, mcs());
    double cx, cy, cz;
    double xn, yn, zn, rn;
    int tries = 0;
    do {
      if (++tries > 100000) flabrt("NWISEL", "NO DISPLACEMENT INSIDE THE SHELL");
      raco(cx, cy, cz);
      xn = p.xstnuc(k) + 1e-10 * cx;
      yn = p.ystnuc(k) + 1e-10 * cy;
      zn = p.zstnuc(k) + 1e-10 * cz;
      rn = std::sqrt(xn * xn + yn * yn + zn * zn);
    } while (p.isfnuc(k) <= mcs() && !(rn < radius(is) && rn > radius(is - 1)));
    p.xstnuc(k) = xn, p.ystnuc(k) = yn, p.zstnuc(k) = zn;
    p.rstnuc(k) = rn;
    nucsfx.lingng = xn * p.pxnucl(k) + yn * p.pynucl(k) + zn * p.pznucl(k) < 0;
    rcfset(false, S.llmdbr, k, S.bfcmax);
  }
  return Go::Coulomb;
}

Go coulomb() {
  const auto& p = parnuc;
  const auto& l = lbrctr;
  const int k = S.ikpmx;
  couset(k);
  set_velocity(l.pgiven, l.egiven);
  if (mass() <= 5e-16) S.betgvn = S.etagvn = 1;
  S.pabltt = std::max(S.pablob, S.etagvn * p.taufpa(k) * nucpot.ftblob);
  const double R = radius(mvs()), r = l.rgiven;
  if (!pntflg.llepph &&
      ((nucsfx.lingng && S.pabltt > R + r) || (!nucsfx.lingng && S.pabltt > R - r)))
    S.lcblob = true;
  potart.lbimmn = false;
  return Go::Orbit;
}

void clear_barrier_flags() {
  auto& pa = potart;
  pa.lrlbar = pa.lpoart = pa.ltrart = pa.lbrpen = false;
  pa.nsfart = pa.nsfpen = 0;
}

// Turning radii of the orbit for an inward or outward particle.
template <typename F>
void turning_radii(F call, int limit) {
  auto& g2 = nucge2;
  auto& x = nucsfx;
  if (x.lingng) {
    g2.bimpct = call();
    x.lingng = false;
    g2.bimptr = call();
    x.lingng = true;
  } else {
    g2.bimptr = call();
    if (limit < nucsft.ibsfmx) {
      g2.bimpct = parnuc.rstnuc(S.ikpmx);
      nucsft.ibsfmn = nucsft.isfint;
    } else {
      x.lingng = true;
      g2.bimpct = call();
      x.lingng = false;
    }
  }
  S.lclsav = clsccm.lclscn && g2.bimpct >= S.radout && free_slot();
}

void build_orbit() {
  auto& g2 = nucge2;
  auto& pa = potart;
  auto& l = lbrctr;
  const auto& t = ncsfta;
  const int s = slot();
  const int k = S.ikpmx;
  const double m = mass();
  const double* rad = radii();
  const double wshift = g2.wllred * (nucge3.bndnuc - nucge3.bndpot);
  S.lstrtr = false;
  if (S.pabltt > 5e-16 && (S.lcblob || S.ltnnou) && !S.lpicpt && !S.lghost &&
      nucsft.isfint <= mrs() && !S.lrelax) {
    nucsft.ibsfmn = 0;
    clear_barrier_flags();
    nucsft.ibsfmx = mcs() + 1;
    auto call = [&] {
      return bimstr(t.mrsfbn(s), t.mvsfbn(s), t.mcsfbn(s), rad, nullptr, nullptr);
    };
    if (nucsfx.lingng) {
      g2.bimpct = call();
      S.vprsav = g2.vprbim;
      nucsfx.lingng = false;
      g2.bimptr = call();
      nucsfx.lingng = true;
    } else {
      g2.bimptr = call();
      S.vprsav = g2.vprbim;
      if (mrs() + 1 < nucsft.ibsfmx) {
        g2.bimpct = parnuc.rstnuc(k);
        nucsft.ibsfmn = nucsft.isfint;
      } else {
        nucsfx.lingng = true;
        g2.bimpct = call();
        nucsfx.lingng = false;
      }
    }
    S.lclsav = clsccm.lclscn && g2.bimpct >= S.radout && free_slot();
    g2.vprbim = std::max(g2.vprbim, S.vprsav) + wshift;
    S.mssfbn = std::min(nucsft.ibsfmx - 1, mrs() + 1);
    if (nucsft.ibsfmn < S.mssfbn) {
      S.lstrtr = true;
      return;
    }
    S.mssfbn = 0;
    S.pabltt = 0;
  }
  // Curved orbit.
  S.pablob = 0;
  S.lstrtr = false;
  const int is = std::clamp(nucsft.isfint, 1, 49);
  const int kb = is - 1 + (l.rgiven >= nucpot.rdbnmd(is) ? 1 : 0);
  const double dr = nucpot.rdbnmd(kb + 1) - nucpot.rdbnmd(kb);
  const double slope = dr != 0 ? (vpot(kb + 1) - vpot(kb)) / dr : 0.0;
  const double vactua = vpot(kb) + (l.rgiven - nucpot.rdbnmd(kb)) * slope;
  const double eactua = vpot(is) + l.egiven - vactua;
  // The orbit's corrections are made at the particle's own radius: the linearised potential
  // and the holding test of the smooth potential concern only the way out from there.
  pa.rdvvpo = l.rgiven;
  if (eactua > m && l.pgiven > 0) {
    pa.angact = std::sqrt(eactua * eactua - m * m) * l.angmom / l.pgiven;
    pa.lrlbar = S.ltrprc;
  } else {
    pa.angact = l.angmom;
    pa.lrlbar = true;
  }
  for (int pass = 0; pass < 2; ++pass) {
    pa.angasq = pa.angact * pa.angact;
    const bool keep = pa.lrlbar;
    pa.lpoart = pa.ltrart = pa.lbrpen = false;
    pa.nsfart = pa.nsfpen = 0;
    pa.lrlbar = keep;
    nucsft.ibsfmn = 0;
    nucsft.ibsfmx = mcs() + 1;
    auto call = [&] {
      return bimcal(t.mrsfbn(s), t.mvsfbn(s), t.mcsfbn(s), rad, nullptr, nullptr);
    };
    turning_radii(call, mcs());
    if (pass == 0 && (pa.lpoart || pa.lbrpen)) {
      pa.angact = l.angmom;
      pa.lrlbar = true;
      continue;
    }
    break;
  }
  g2.vprbim = g2.vprbim + wshift;
}

Go orbit(bool& ltrppd) {
  auto& p = parnuc;
  auto& g2 = nucge2;
  const auto& pf = pntflg;
  const int s = slot(), k = S.ikpmx;
  for (int rebuild = 0;; ++rebuild) {
    if (rebuild > 10) flabrt("NWISEL", "ORBIT REBUILT WITHOUT END");
    build_orbit();
    g2.sbused = g2.sbtot = 0;
    set_outer_radius();
    S.radncl = std::max(nuclev.rusnuc(1, s), nuclev.rusnuc(2, s));
    if (S.ltrprc && pf.lpions) S.radncl = std::min(nuclev.rusnuc(1, s), nuclev.rusnuc(2, s));
    if (S.isfout < nucsft.ibsfmn && nucsft.ibsfmn == nucsft.ibsfmx && nucsfx.lingng)
      nucsft.ibsfmx = nucsft.ibsfmn + 1;
    const double eps = S.radout * 1.000000000000001;
    const bool no_partner = S.nactot < 1 || S.lprblm;
    auto escape_rule = [&] {
      return !S.ltnnou && no_partner && S.ekat00 > 0 && !S.ltrprc && !S.lpicpt && !pf.lnclns;
    };
    if (S.ltnnou) {
      const bool far = S.lstrtr ? mrs() < nucsft.ibsfmx : g2.bimptr >= eps;
      if (!far && S.rpronu > 5e-16) {
        S.llmdbr = true;
        S.pathfr = S.pablob = 0;
        S.debrls *= 1.5;
        p.taufpa(k) = p.freepa(k) = 0;
        return Go::Step;
      }
    } else if (g2.bimptr <= eps && escape_rule()) {
      send_out();
      S.lescfr = false;
      continue;
    }
    if (g2.bimpct < 0.99999 * S.radncl || (S.lstrtr && S.ltnnou)) {
      if (g2.bimptr < S.radout && (S.kproj == 1 || S.kproj == 8) && g2.ekecon <= S.ekthrs &&
          !S.lnwnxt) {
        ltrppd = true;
        return Go::Done;
      }
      S.lescfr = S.lghost = false;
      return Go::Step;
    }
    if (g2.bimptr > eps) {
      S.lescfr = true;
      S.lghost = false;
      return Go::Step;
    }
    if (escape_rule()) {
      send_out();
      S.lescfr = false;
      continue;
    }
    // A ghost: its orbit never reaches the occupied levels and cannot leave.
    S.lghost = true;
    S.pathfr = (1 + flrndm()) * kPi * (g2.bimpct + g2.bimptr);
    S.steptt = std::min(S.steptt, 5 * radius(mcs()) - S.pathfr);
    S.pablob = 0;
    ++S.ighost;
    p.taufpa(k) = p.freepa(k) = 0;
    S.ekrcmp = S.ekthrs + flrndm() * (std::max(S.ekthrs, 0.05) - S.ekthrs);
    if (pf.lnclns) {
      S.ekcmpr = S.nactot < 1 ? (g2.ekecon + std::min(S.ekat00, g2.ekecon)) / 2 : g2.ekecon;
      if (S.ekrcmp >= S.ekcmpr) {
        ltrppd = true;
        return Go::Done;
      }
    }
    if (S.nactot < 3) S.felcxi = 1;
    return Go::Step;
  }
}

// ---- Stepping loop ---------------------------------------------------------------------------

// Renews the cross sections when the density at the orbit's inner shell changes.  Returns
// false when nothing can happen on this orbit and the particle is trapped.
bool renew_cross_sections(bool& ltrppd) {
  auto& g2 = nucge2;
  auto& g3 = nucge3;
  auto& g = nucgeo;
  const int s = slot();
  S.rhosav = S.rhobim;
  int ibsbim = nucsft.ibsfmn;
  if (mrs() < ibsbim) ibsbim = mrs() - 2;
  ibsbim = std::clamp(ibsbim, 1, 100);
  S.rhobim = rhop(ibsbim) + rhon(ibsbim);
  if (S.rhobim == S.rhosav) return true;
  int ibshlp = ibsbim;
  if (incpot.lrhfl2(s) || incpot.lrhfl1(s) || S.jrhfl1 >= 5) {
    const int n = static_cast<int>(nucpot.rmseff(ibsbim) / nucsft.dradsf(s));
    ibshlp = std::min(ibsbim, std::max(1, nucsft.ibsfmn - n - 1));
  }
  const int kn = g.itncmx(s);
  g.pfrbim(s) = fpfrnc(ibshlp, kn);
  g.ekfbim(s) = fekfnc(ibshlp, kn);
  if (incpot.lunrnf) {
    const double am = nucdat.amnucl(kn);
    const double f = nucpot.funrnf * 0.0986635265;
    const double ekfunr = f * f / (2 * am);
    g.ekfbim(s) = std::max(0.0, g.ekfbim(s) + 4 * ekfunr);
    g.pfrbim(s) = std::sqrt(g.ekfbim(s) * (g.ekfbim(s) + 2 * am));
  } else {
    g.ekfbim(s) = std::max(0.0, g.ekfbim(s));
  }
  S.ekesig = S.ekenwi;
  S.pprsig = g2.pnucco;
  sigfer(part.kptoip(S.kproj), S.ekesig, S.pprsig, true, rho_p(), rho_n(), 1, 1, S.lrheff, false);
  constexpr double one = 0.999999999999999;
  if (S.felcxi < one) {
    g2.sigmap =
        std::max(0.0, g2.sigmap - (1 - S.felcxi) * (g3.sigmpe() + g3.sigmpc() + g3.sigmpi()) * 0.1);
    g2.sigman =
        std::max(0.0, g2.sigman - (1 - S.felcxi) * (g3.sigmne() + g3.sigmnc() + g3.sigmni()) * 0.1);
  }
  if (S.fstexc < one && pntflg.lkbars) {
    g2.sigmap = std::max(0.0, g2.sigmap - (1 - S.fstexc) * g3.sigmps() * 0.1);
    g2.sigman = std::max(0.0, g2.sigman - (1 - S.fstexc) * g3.sigmns() * 0.1);
  }
  if (S.fannhl < one && pntflg.lancls) {
    g2.sigmap = std::max(0.0, g2.sigmap - (1 - S.fannhl) * g3.sigmph() * 0.1);
    g2.sigman = std::max(0.0, g2.sigman - (1 - S.fannhl) * g3.sigmnh() * 0.1);
  }
  S.sigmp0 = g2.sigmap, S.sigmn0 = g2.sigman, S.sigdc0 = g3.sigmdc;
  S.sigpa0 = g3.sigmpa(), S.signa0 = g3.sigmna();
  S.sigps0 = g3.sigmps(), S.signs0 = g3.sigmns();
  S.sigph0 = g3.sigmph(), S.signh0 = g3.sigmnh();
  S.sigms0 = g3.sigmpa() + g3.sigmna();
  const double rs = rhop(1) + rhon(1);
  g2.sigmaa = rs > 0 ? (g2.sigmap * rhop(1) + g2.sigman * rhon(1)) / rs : 0.0;
  if (!(g3.sigmdc + g2.sigmaa > 0)) {
    if (S.lghost && S.nactot < 5) {
      ltrppd = true;
      return false;
    }
    S.lescfr = S.lghost ? false : !S.ltrprc;
    g2.sigmap = g2.sigman = g3.sigmdc = 0;
    S.sigmp0 = S.sigmn0 = S.sigdc0 = 0;
    S.anmfp = S.sbmfp = 10;
    return true;
  }
  S.lg4700 = false;
  S.anmfp = S.sbmfp = -std::log(1 - flrndm());
  return true;
}

Go step(bool lbchck, bool& ltrppd) {
  const auto& g2 = nucge2;
  if (!(g2.bimpct < S.radout || nucsfx.lingng)) return Go::Exit;
  if (!S.lescfr && !S.lg4700) {
    if (lbchck) flabrt("NWISEL", "NWISEL:RADOUT");
    const double before = S.rhobim;
    if (!renew_cross_sections(ltrppd)) return Go::Done;
    if (S.rhobim == before) {
      S.lg4700 = false;
      S.anmfp = S.sbmfp = -std::log(1 - flrndm());
    }
  }
  return Go::Bin;
}

// Correlation phases over a path d in the collision shell.
void add_phases(double d) {
  const double c = d / kHbarc;
  parnuc.crrpap(S.ikpmx) += c * fpfrnc(nucge3.isfcol, 1);
  parnuc.crrpan(S.ikpmx) += c * fpfrnc(nucge3.isfcol, 2);
}

// Formation time run over a path d: once the particle is formed its formation time stays 0, so
// the path beyond the formation zone does not drive it negative.
void consume_formation_time(double d) {
  double& t = parnuc.taufpa(S.ikpmx);
  t = std::max(0.0, t - d / S.etagvn);
}

// Formation-zone parts of an opacity sb over a path d.
void formation_split(double d, double sb, double sd) {
  auto& p = parnuc;
  S.dcurac = S.dcurab = 0;
  if (S.patftt <= 5e-16) return;
  S.dcurac = std::min(S.patftt, d);
  S.dcurab = p.latauf(S.ikpmx) ? S.dcurac : std::min(std::max(0.0, S.patftt - p.frpmby), d);
  if (d < 1e-30) {
    S.sacom = S.sabcm = sb;
  } else if (S.sigms0 > 5e-16) {
    S.sacom = S.dcurac * sb / d;
    S.sabcm = sb * (S.dcurac - S.dcurab) / d;
  } else if (S.sigdc0 > 5e-16) {
    S.sacom = S.dcurac * sb / d;
  } else {
    S.sbmfp += S.dcurac * (sb - sd) / d;
  }
}

Go bin(bool& ltrppd) {
  auto& p = parnuc;
  auto& g2 = nucge2;
  auto& x = nucsfx;
  const auto& t = ncsfta;
  const int s = slot(), k = S.ikpmx;
  const double R = radius(mcs());
  for (;;) {
    if (++S.bins > kMaxBins) flabrt("NWISEL", "TOO MANY BINS IN ONE SELECTION");
    S.lg4700 = false;
    g2.sbused = 0;
    g2.sbres = S.sdres = -1e30;
    S.pablob = std::max(0.0, S.pablob);
    S.pathfr = std::max(0.0, S.pathfr);
    p.taufpa(k) = std::max(0.0, p.taufpa(k));
    // Relaxation of the excited nucleus since the particle's configuration.
    if ((S.pathfr + S.pablob) * S.dltage > 5e-16 && !S.ltnnou) {
      const double expage = std::exp(-S.dltage / S.trelax);
      if (expage <= flrndm()) {
        S.pathfr = S.pablob = p.freepa(k) = 0;
        p.crrpap(k) = p.crrpan(k) = 100;
        S.lrelax = true;
      }
    }
    S.pabltt = std::max(S.pablob, p.taufpa(k) * nucpot.ftblob);
    if (S.lstrtr && (S.pabltt <= 5e-16 || nucsft.isfint >= S.mssfbn || S.lrelax)) {
      S.lstrtr = false;
      g2.sbres = S.sdres = -1e30;
      S.pablob = 0;
      S.lrelax = true;
      fscomp(k, true);
      g2.cximpc = x.ucursf, g2.cyimpc = x.vcursf, g2.czimpc = x.wcursf;
      nucsft.isfint = p.isfnuc(k);
      return Go::Coulomb;
    }
    // Crossing record of a charged particle entering the first shell outside the potential.
    if (clsccm.lclscn && part.ich(nucge3.kprin) != 0 && !x.lingng && nucsft.isfint - 1 == mvs()) {
      if (clsccm.l121cl || S.jptype == 1) {
        fscomp(k, false);
        record_candidate(x.xcursf, x.ycursf, x.zcursf, x.pcursf * x.ucursf, x.pcursf * x.vcursf,
                         x.pcursf * x.wcursf, x.ecursf);
      } else {
        clsccm.astkcl = p.agenuc(k);
      }
    }
    sbcomp(S.dcurbn, S.sbbin, S.sdbin, t.mrsfbn(s), t.mvsfbn(s), t.mcsfbn(s), t.nsfrht(s), S.sigmp0,
           S.sigmn0, S.sigdc0, radii(), nullptr, nullptr, nullptr, nullptr, S.lstrtr);
    S.isfsav = nucge3.isfcol;
    S.steptt += S.dcurbn;
    if (S.steptt > 6 * R) {
      S.lghost = S.llmdbr = true;
      if (pntflg.lpions || pntflg.lkbars || (pntflg.lancls && S.ighost < 3))
        p.agenuc(k) = std::min(p.agenuc(k), 200 * R);
      if (p.agenuc(k) > 1000 * R && S.ekat00 > 0 && !S.lnwnxt && (S.ighost >= 1 || S.nactot < 6)) {
        ltrppd = true;
        return Go::Done;
      }
      if (S.ltnnou && !S.lnwnxt) {
        ltrppd = true;
        return Go::Done;
      }
      // A bound particle that can never leave and has nothing to hit is trapped at last.
      if (p.agenuc(k) > 1000 * R && !(S.sigmp0 + S.sigmn0 + S.sigdc0 > 0)) {
        ltrppd = true;
        return Go::Done;
      }
      ++S.ighost;
      if (S.lnwnxt && pntflg.lnclns && S.ighost >= 11) S.ltnnou = true;
    }
    set_velocity(x.pcursf, x.ecursf);
    if (!S.lescfr) {
      S.sbcom = S.sdbin + S.rhrusf * (S.sbbin - S.sdbin);
      S.sdcom = S.sdbin;
      S.sacom = S.sabcm = 0;
      g2.sbtot += S.sbbin;
      if ((incpot.iflgnc >= 1 || incpot.lrhblb) && std::max(S.pathfr, S.pablob) >= 5e-16 &&
          !S.lghost) {
        const double rhoold = S.rhoexi;
        const int is = std::clamp(S.isfsav, 1, 100);
        const int nn = std::max(1, nucgii.nncexi(S.ilincl, s));
        S.rhoexi = std::cbrt(std::max(S.rhomin, nn * (rhop(is) + rhon(is))));
        if (S.rhoexi > 0) {
          if (incpot.iflgnc >= 1) S.pathfr *= rhoold / S.rhoexi;
          if (incpot.lrhblb) S.pablob *= rhoold / S.rhoexi;
        }
      }
      S.patftt = std::max(S.etagvn * p.taufpa(k), S.pathfr);
      S.dcuhlp = S.dcurbn;
      formation_split(S.dcurbn, S.sbcom, S.sdcom);
      if (S.patftt <= 5e-16 && (S.lghost || S.ltnnou)) return Go::GhostPlace;
      if (S.sbcom > S.sbmfp) return Go::Collision;
      S.pathfr -= S.dcurac;
      S.pablob -= S.dcurbn;
      consume_formation_time(S.dcurac);
      add_phases(S.dcurbn);
    }
    chnglb.lglnow = false;
    S.dltage += S.dcurbn / S.betgvn;
    update_age();
    if (nucflg.lftcac && p.agenuc(k) >= tmpnuc.agtrgt) {
      tmpnuc.agtrgt = std::min(tmpnuc.agtrgt, 0.999999999999999 * p.agenuc(k));
      nucgeo.ntargt(s) = -1000;
      return Go::Done;
    }
    if (!x.lingng && nucsft.isfint > S.isfout) return leave_surface();
    S.sbmfp -= S.sbcom;
    if (lbrctr.rgiven > S.radncl && g2.bimptr > S.radout && !S.lstrtr && !x.lingng && !S.ltrprc)
      S.lescfr = true;
  }
}

Go ghost_place(bool& ltrppd) {
  auto& p = parnuc;
  auto& x = nucsfx;
  auto& l = lbrctr;
  auto& g2 = nucge2;
  const int k = S.ikpmx;
  const double m = mass();
  const double R = radius(mcs());
  // A ghost past the age at which the runaway test traps a particle is trapped here too: each
  // new place would shorten its path again (below), so that with every collision point refused
  // (a slow nucleon in a nucleus left without partners it can strike) the test would never
  // come.
  if (p.agenuc(k) > 1000 * R && S.ekat00 > 0 && !S.lnwnxt && (S.ighost >= 1 || S.nactot < 6)) {
    ltrppd = true;
    return Go::Done;
  }
  fscomp(k, true);
  const double pp = std::max(p.pnucl(k), 0.001);
  S.almbrs = kHbarc / pp;
  S.debrls = S.debrl0 = S.almbrs / 2;
  S.isfin0 = nucsft.isfint;
  S.icount = 0;
  // Without the pick-up (a slow pion without partner, or a particle in escape mode) only a taken
  // move ends the search: none can be when no radius takes the particle, and the moves stop
  // growing once they span the nucleus.
  const bool no_pick_up = S.lprblm || S.ltnnou;
  if (no_pick_up && !ghost_move_possible(true)) return no_ghost_move();
  const double span = move_span(x.rcursf);
  for (;;) {
    if (++S.moves > kMaxGhostMoves) return no_ghost_move();
    if ((S.debrls > 10 * S.debrl0 || S.ltrprc) && !no_pick_up) {
      S.lpicpt = S.lrelax = true;
      S.dltage += S.trelax;
      const double fr = p.rstnuc(k) > 0 ? x.rcursf / p.rstnuc(k) : 1.0;
      p.xstnuc(k) *= fr, p.ystnuc(k) *= fr, p.zstnuc(k) *= fr;
      p.rstnuc(k) = x.rcursf;
      p.isfnuc(k) = S.isfin0;
      l.egiven = x.ecursf;
      update_age();
      nucsft.isfint = nucge3.isfcol = S.isfin0;
      at_rest_cross_sections();
      return Go::Capture;
    }
    if (++S.icount > 20) {
      S.icount = 0;
      if (!no_pick_up || S.debrls < span) S.debrls *= 2;
    }
    const double d = (2 * flrndm() - 1) * S.debrls;
    S.dltage += std::abs(d) / S.betgvn;
    S.lrcfst = false;
    const double r = std::abs(x.rcursf + d);
    const double fr = p.rstnuc(k) > 0 ? r / p.rstnuc(k) : 1.0;
    int kk = 1;
    while (kk <= mcs() && r >= radius(kk)) ++kk;
    if (kk <= mcs()) {
      const double vh = vpot(kk);
      const double eh = binding() + g2.ekecon + m - vh;
      if (m < eh && (g2.ekecon >= 0 || r <= x.rcursf)) {
        p.xstnuc(k) *= fr, p.ystnuc(k) *= fr, p.zstnuc(k) *= fr;
        p.rstnuc(k) = r;
        update_age();
        const double pnew = std::sqrt(eh * eh - m * m);
        const double fp = p.pnucl(k) > 0 ? pnew / p.pnucl(k) : 1.0;
        p.pxnucl(k) *= fp, p.pynucl(k) *= fp, p.pznucl(k) *= fp;
        p.pnucl(k) = l.pgiven = pnew;
        p.ennuc(k) = l.egiven = eh;
        l.vgiven = x.vpcrsf = vh;
        p.crrpap(k) = p.crrpan(k) = 100;
        p.isfnuc(k) = kk;
        S.lghost = false;
        S.betgvn = std::max(1e-15, pnew / eh);
        const double q = (S.ighost - 1.0) / (S.ighost + 1.0);
        S.steptt = std::min(0.5 * (1 + q * q) * S.steptt, 5 * R);
        return Go::Access;
      }
    } else {
      const double eh = x.ecursf + x.vpcrsf;
      if (eh > m) {
        p.xstnuc(k) *= fr, p.ystnuc(k) *= fr, p.zstnuc(k) *= fr;
        p.rstnuc(k) = r;
        update_age();
        l.egiven = eh;
        l.pgiven = std::sqrt(eh * eh - m * m);
        l.vgiven = 0;
        x.lingng = false;
        nucsft.isfint = mcs() + 1;
        p.isfnuc(k) = mcs() + 1;
        g2.bimpct = 1e30;
        return Go::Exit;
      }
    }
  }
}

Go exit_no_collision() {
  auto& p = parnuc;
  auto& x = nucsfx;
  auto& l = lbrctr;
  const int k = S.ikpmx;
  if (nucflg.lftcac) {
    nucgeo.ntargt(slot()) = -1000;
    return Go::Done;
  }
  const double pold = p.pnucl(k);
  if (pold > 0) {
    x.ucursf = p.pxnucl(k) / pold, x.vcursf = p.pynucl(k) / pold, x.wcursf = p.pznucl(k) / pold;
  }
  p.pnucl(k) = x.pcursf = l.pgiven;
  x.vpcrsf = 0;
  l.rgiven = x.rcursf = p.rstnuc(k);
  p.ennuc(k) = x.ecursf = l.egiven;
  x.xcursf = p.xstnuc(k), x.ycursf = p.ystnuc(k), x.zcursf = p.zstnuc(k);
  const double ph = pold > 0 ? p.pnucl(k) / pold : 0.0;
  p.pxnucl(k) *= ph, p.pynucl(k) *= ph, p.pznucl(k) *= ph;
  if (clsccm.lclscn && nucge2.bimpct >= S.radout && free_slot()) {
    S.lclsav = true;
    if (clsccm.l121cl || S.jptype == 1)
      record_particle();
    else
      clsccm.astkcl = p.agenuc(k);
  } else {
    S.lclsav = false;
  }
  return Go::Done;
}

// ---- Continuation of the search --------------------------------------------------------------

void make_ghost(int& counter) {
  S.lescfr = false;
  S.lghost = true;
  S.pathfr = S.pablob = 0;
  ++S.ighost;
  counter = 250;
  parnuc.taufpa(S.ikpmx) = parnuc.freepa(S.ikpmx) = 0;
}

Go top() {
  ++S.ntrial;
  if (S.ntrial > kMaxTrials) flabrt("NWISEL", "TOO MANY TRIALS FOR ONE PARTICLE");
  if (S.lpicpt) return Go::Capture;
  if (S.radout > nucge2.bimptr && S.ntrial >= 401) make_ghost(S.ntrial);
  return Go::Retry;
}

Go retry() {
  auto& p = parnuc;
  auto& g2 = nucge2;
  auto& tm = tmpnuc;
  const int s = slot(), k = S.ikpmx;
  if (S.lpicpt) return Go::Capture;
  if (S.radout > g2.bimptr && S.ntripf >= 501) make_ghost(S.ntripf);
  S.sbmfp = S.anmfp = S.rhobim > 5e-16 ? -std::log(1 - flrndm()) : 1e30;
  S.sacom = S.sabcm = 0;
  S.sdcom = S.sdres;
  S.sbcom = S.sdres + S.rhrusf * (g2.sbres - S.sdres);
  set_velocity(nucsfx.pcursf, nucsfx.ecursf);
  S.patftt = std::max(S.etagvn * p.taufpa(k), S.pathfr);
  S.dcurac = S.dcurab = 0;
  S.dcuhlp = S.sbbin > 0 ? S.dcurbn * g2.sbres / S.sbbin : 0.0;
  if (S.patftt > 5e-16 && g2.sbres > 5e-16) {
    S.dcurac = std::min(S.patftt, S.dcuhlp);
    S.dcurab = p.latauf(k) ? S.dcurac : std::min(std::max(S.patftt - p.frpmby, 0.0), S.dcuhlp);
    if (S.sigms0 > 5e-16) {
      S.sacom = S.sbcom * S.dcurac / S.dcuhlp;
      S.sabcm = S.sbcom * (S.dcurac - S.dcurab) / S.dcuhlp;
    } else if (S.sigdc0 > 5e-16) {
      S.sacom = S.sbcom * S.dcurac / S.dcuhlp;
    } else {
      S.sbmfp += S.sbcom * S.dcurac / S.dcuhlp;
    }
  }
  if (S.sbmfp < S.sbcom) return Go::Collision;
  // No collision in the rest of the bin.
  S.gllncr -= S.dcuhlp;
  chnglb.lglnow = chnglb.lglcur && S.gllncr > 0;
  S.dltage += S.dcuhlp / S.betgvn;
  update_age();
  if (nucflg.lftcac && p.agenuc(k) >= tm.agtrgt && !chnglb.lglnow) {
    tm.agtrgt = std::min(tm.agtrgt, 0.999999999999999 * p.agenuc(k));
    nucgeo.ntargt(s) = -1000;
    return Go::Done;
  }
  if (S.isfout < nucsft.isfint) return leave_surface();
  S.sbmfp -= S.sbcom;
  S.pathfr -= S.dcurac;
  S.pablob -= S.dcuhlp;
  consume_formation_time(S.dcurac);
  add_phases(S.dcuhlp);
  S.lg4700 = true;
  return Go::Bin;
}

Go partner(bool lbchck, bool& ltrppd);

Go collision(bool lbchck, bool& ltrppd) {
  if (++S.points > kMaxPoints) flabrt("NWISEL", "TOO MANY REFUSED COLLISION POINTS");
  auto& p = parnuc;
  auto& g2 = nucge2;
  const int s = slot(), k = S.ikpmx;
  if (!S.lpicpt) {
    const double den = S.sdbin + S.rhrusf * (S.sbbin - S.sdbin);
    S.dcuuse = den > 0 ? S.sbmfp / den * S.dcurbn : 0.0;
    S.pathfr -= S.dcuuse;
    S.pablob -= S.dcuuse;
    S.gllncr -= S.dcuuse;
    chnglb.lglnow = chnglb.lglcur && S.gllncr > 0;
    S.dltage += S.dcuuse / S.betgvn;
    update_age();
    if (nucflg.lftcac && p.agenuc(k) >= tmpnuc.agtrgt && !chnglb.lglnow) {
      nucgeo.ntargt(s) = -1000;
      return Go::Done;
    }
    consume_formation_time(S.dcuuse);
    add_phases(S.dcuuse);
    if (S.sdcom > 0 && S.sbcom > 0) {
      const double xr = S.sdcom / S.sbcom;
      g2.sbused += S.sbmfp * (xr + (1 - xr) / S.rhrusf);
    } else {
      g2.sbused += S.sbmfp / S.rhrusf;
    }
    g2.sbres = S.sbbin - g2.sbused;
    S.sdres = S.sdbin * g2.sbres / std::max(S.sbbin, 1e-30);
  }
  S.rndint = flrndm();
  return partner(lbchck, ltrppd);
}

// ---- Capture point of a particle at rest -----------------------------------------------------

Go capture(bool& ltrppd) {
  auto& p = parnuc;
  auto& g2 = nucge2;
  auto& g3 = nucge3;
  auto& g = nucgeo;
  const int s = slot(), k = S.ikpmx;
  const auto& pf = pntflg;
  // A particle that comes to rest while its search goes on under the time cut gives way at
  // once, as one at rest does on entering the continuation: the collision kept under the cut
  // comes first, and the nucleons that it holds are not offered to the capture.
  if (nucflg.lftcac) {
    g.ntargt(s) = -1000;
    return Go::Done;
  }
  // Every partner refused at every point: the nucleons left cannot absorb the particle (a pion
  // in the remnant of a light nucleus whose last two nucleons of the needed kind share one
  // level).  It is reported trapped without partner, and the cascade lets it go.
  if (++S.captures > kMaxCapturePoints) {
    S.lnopar = ltrppd = true;
    return Go::Done;
  }
  S.radout = 1e30;
  S.isfout = 10000;
  g2.bimpct = 0;
  nucpot.radeff = 1e30;
  const int n = mrs();
  const long rit = ncsfta.isfrit(s);
  if (n < 1) flabrt("NWISEL", "NWISEL_RHISFT");
  int isf = 0;
  for (long draws = 0;; ++draws) {
    if (draws > kMaxCaptureDraws) flabrt("NWISEL", "NO CAPTURE POINT AFTER 1000000 DRAWS");
    const double r = pool_double(rit + n) * flrndm();
    isf = 0;
    for (int kk = 1; kk <= n; ++kk)
      if (r < pool_double(rit + kk)) {
        isf = kk;
        break;
      }
    if (isf == 0) flabrt("NWISEL", "NWISEL_RHISFT");
    const double r0 = isf == 1 ? 0.0 : pool_double(rit + isf - 1);
    const double r1 = pool_double(rit + isf);
    const double frac = r1 > r0 ? (r1 - r) / (r1 - r0) : 0.0;
    g2.rimptr = radius(isf - 1) + (radius(isf) - radius(isf - 1)) * frac;
    if (S.kproj == 13 && rhon(isf) < 1e-30) continue;
    if (S.kproj == 14 && rhop(isf) < 1e-30) continue;
    break;
  }
  g3.isfcol = nucsft.isfint = isf;
  raco(g2.cximpc, g2.cyimpc, g2.czimpc);
  p.isfnuc(k) = isf;
  p.agenuc(k) += S.trelax;
  g2.ximptr = g2.rimptr * g2.cximpc;
  g2.yimptr = g2.rimptr * g2.cyimpc;
  g2.zimptr = g2.rimptr * g2.czimpc;
  S.rimhlp = g2.rimptr;
  S.sbbin = S.sdbin = S.sbmfp = 0;
  g2.sbused = 0;
  g.isftaj(1, s) = S.isfhlp = isf;
  g.rimpcj(1, s) = g2.rimptr;
  g.ximpcj(1, s) = S.ximhlp = g2.ximptr;
  g.yimpcj(1, s) = S.yimhlp = g2.yimptr;
  g.zimpcj(1, s) = S.zimhlp = g2.zimptr;
  S.felcxi = 0;
  S.sigpa0 = g3.sigmpa(), S.signa0 = g3.sigmna();
  S.sigms0 = g3.sigmpa() + g3.sigmna();
  S.sigps0 = g3.sigmps(), S.signs0 = g3.sigmns();
  S.sigph0 = g3.sigmph(), S.signh0 = g3.sigmnh();
  nucsfx.vpcrsf = vpot(isf);
  const double rs = rhop(1) + rhon(1);
  g2.sigmaa = rs > 0 ? (g2.sigmap * rhop(1) + g2.sigman * rhon(1)) / rs : 0.0;
  if (pf.lpions) {
    S.fstexc = S.fannhl = 0;
    g3.sigmdc = 0;
    g.ntargt(s) = 2;
  } else if (pf.lkbars || pf.lancls) {
    const bool kbar = pf.lkbars;
    S.fstexc = kbar ? 1 : 0;
    S.fannhl = kbar ? 0 : 1;
    S.felcrr = 1;
    const int keep = kbar ? 5 : 6;
    for (int i = 1; i <= 6; ++i)
      if (i != keep) g3.sigmpr(i) = g3.sigmnu(i) = 0;
    g3.sigmdc = 0;
    if (kbar) {
      g2.sigmap = 0.1 * (S.sigpa0 + S.sigps0);
      g2.sigman = 0.1 * (S.signa0 + S.signs0);
    } else {
      g2.sigmap = 0.1 * S.sigph0;
      g2.sigman = 0.1 * S.signh0;
    }
    g.ntargt(s) = 1;
  } else {
    ltrppd = true;
    return Go::Done;
  }
  S.sigmp0 = g2.sigmap, S.sigmn0 = g2.sigman, S.sigdc0 = 0;
  S.rndint = flrndm();
  return Go::Collision;
}

// ---- Collision partner, target nucleons, Pauli test -----------------------------------------

// Range of the unfolding of a struck nucleon of kind kind.
double unfolding_width(int kind) {
  if (S.jrhfl1 < 1) return 0.25043961347997645;
  const auto& g2 = nucge2;
  double sig;
  if (S.mrhfl1 < 1) {
    sig = S.sgunfl[kind - 1];
  } else {
    const double f = g2.fexnuc(kind);
    sig = f > 0 ? (kind == 1 ? g2.sigmap : g2.sigman) / f : 10.0;
    if (!(sig <= 10)) sig = 10;
  }
  S.sigmhl = sig;
  return std::sqrt(sig / (2 * kPi) + 0.06272);
}

void smear_into(int j, int isc, double xc, double yc, double zc, double rc, double almeff, int itab,
                double exclrd = 0.0, int mode = -1) {
  auto& g = nucgeo;
  const int s = slot();
  int isfnew = 0;
  double xn, yn, zn, rn;
  unfldg(isc, isfnew, xc, yc, zc, rc, xn, yn, zn, rn, almeff, mrs(), radii(), nucsft.dradsf(s),
         table(itab), exclrd, S.almbro, mode < 0 ? S.junrhf : mode);
  g.isftaj(j, s) = isfnew;
  g.ximpcj(j, s) = xn, g.yimpcj(j, s) = yn, g.zimpcj(j, s) = zn, g.rimpcj(j, s) = rn;
}

void copy_point(int j, int isf, double x, double y, double z, double r) {
  auto& g = nucgeo;
  const int s = slot();
  g.isftaj(j, s) = isf;
  g.ximpcj(j, s) = x, g.yimpcj(j, s) = y, g.zimpcj(j, s) = z, g.rimpcj(j, s) = r;
}

// Places target nucleon 1 around the collision point.
void place_first() {
  const auto& g2 = nucge2;
  const int s = slot(), ic = nucge3.isfcol;
  const bool l1 = incpot.lrhfl1(s), l2 = incpot.lrhfl2(s);
  S.almeff = unfolding_width(S.itfrmi);
  S.isfrun = S.krhfl1 < 1 ? S.isfrtt : S.isfrtc;
  if (l2) {
    smear_into(1, ic, g2.ximptr, g2.yimptr, g2.zimptr, g2.rimptr,
               nucpot.rmseff(std::clamp(ic, 1, 100)) / 3.4641016151377544, S.isfrtt);
    if (l1) {
      const auto& g = nucgeo;
      S.isfhlp = g.isftaj(1, s);
      S.ximhlp = g.ximpcj(1, s), S.yimhlp = g.yimpcj(1, s), S.zimhlp = g.zimpcj(1, s);
      S.rimhlp = g.rimpcj(1, s);
      S.almeff = unfolding_width(S.itfrmi);
      smear_into(1, S.isfhlp, S.ximhlp, S.yimhlp, S.zimhlp, S.rimhlp, S.almeff, S.isfrun);
    }
  } else if (l1) {
    smear_into(1, ic, g2.ximptr, g2.yimptr, g2.zimptr, g2.rimptr, S.almeff, S.isfrun);
  } else {
    copy_point(1, ic, g2.ximptr, g2.yimptr, g2.zimptr, g2.rimptr);
  }
}

// Whether target nucleon 1 is to be tested for its correlation with the earlier excitations:
// there are excitations, and the accumulated phase left the collision uncorrelated.
bool correlations_apply() {
  const auto& h = nucgii;
  const int s = slot();
  return (h.nuscin(s) >= 1 || h.nncexi(0, s) >= 2) && S.felcrr > 5e-16;
}

// Cross section sig of a collision with channel cross sections c (mb: 1 elastic, 2 charge
// exchange, 3 inelastic, 4 absorption, 5 strangeness exchange, 6 annihilation) after the
// switches: f1 scales the part that is none of 4-6, fs and fa scale 5 and 6; the absorption
// part stays.
template <class Channels>
double switched(double sig, const Channels& c, double f1, double fs, double fa) {
  return 0.1 * c(4) + 0.1 * fs * c(5) + 0.1 * fa * c(6) +
         f1 * (sig - 0.1 * c(4) - 0.1 * c(5) - 0.1 * c(6));
}

// Share sig / bound accepted by a uniform, at most 1; a share that is not a number takes 1.
double acceptance(double sig, double bound) {
  const double ratio = bound > 0 ? sig / bound : 1.0;
  if (std::isnan(ratio)) return 1;
  return ratio < 1 ? ratio : 1.0;
}

// Correlation of target nucleon 1 with the earlier excitations (when correlations_apply);
// false when refused.
bool correlations() {
  const auto& g = nucgeo;
  const auto& h = nucgii;
  const auto& p = parnuc;
  const int s = slot(), k = S.ikpmx;
  S.frejet = 1;
  const int kpnuc = nucge3.kprin;
  const int first = (nucflg.lftcac && S.jftflg >= 1) ? 0 : 1;
  const double* rad = radii();
  const int mc = mcs();
  const int j1 = g.isftaj(1, s);
  const double rhocmm = rhop(1) + rhon(1);
  const double rhomnm = 0.005 * rhocmm;
  double harcrr[nucgiidim::mxexci + 1]; // entries 1..nn are set before they are read
  bool blocked = false;
  // The test reads the excitation records and the particle's age; it writes neither.
  const int nscin = h.nuscin(s), own = p.ilinuc(k, s);
  const double age = p.agenuc(k);
  for (int isc = first; isc <= nscin && !blocked; ++isc) {
    if (isc != own) {
      const double dlthlp = age - h.agexin(isc, s);
      if (dlthlp < 0) continue;
      if (std::exp(-dlthlp / S.trelax) <= flrndm()) continue;
    } else if (S.lrelax) {
      continue;
    }
    const int nn = std::min(h.nncexi(isc, s), nucgiidim::mxexci);
    for (int n = 1; n <= nn && !blocked; ++n) {
      const int is = std::clamp(h.isexin(n, isc, s), 1, 100);
      double rhonow = rhop(is) + rhon(is);
      harcrr[n] = rnccrr(kpnuc, rhonow, rhocmm, 0.0, false);
      rhonow = std::max(rhonow, rhomnm);
      const double xh = h.xexpin(n, isc, s), yh = h.yexpin(n, isc, s), zh = h.zexpin(n, isc, s);
      const double dx = g.ximpcj(1, s) - xh, dy = g.yimpcj(1, s) - yh, dz = g.zimpcj(1, s) - zh;
      const double d2 = dx * dx + dy * dy + dz * dz;
      const bool same = g.knucij(1, s) == h.ncexpi(n, isc, s);
      if (same || incpot.iflgnc >= 1) {
        const int isfd = j1 >= is ? 1 : -1;
        const double rimexi = std::sqrt(xh * xh + yh * yh + zh * zh);
        const double ra = std::min(g.rimpcj(1, s), rimexi), rb = std::max(g.rimpcj(1, s), rimexi);
        const double dst = std::sqrt(d2);
        const bool equal = !(rb - ra > 0);
        const double curcor = equal ? 1.0 : dst / (rb - ra);
        double pfr = 0, harhlp = 0, rhorat = 1, harhl2 = harcrr[n];
        for (int isf = is, steps = 0;; isf += isfd, ++steps) {
          if (steps > 200 || isf < 1) break;
          const double r0 = std::max(ra, rad[isf - 1]), r1 = std::min(rb, rad[std::min(isf, mc)]);
          const double dr = r1 - r0;
          pfr += dr * fpfrnc(isf, S.itfrmi);
          if (incpot.iflgnc >= 1) {
            const double drhelp = dr * curcor;
            if (harhl2 * rhorat > drhelp) {
              harhl2 = harhl2 * rhorat - drhelp;
              harhlp += drhelp;
              if (isf == j1) {
                harhlp += harhl2;
              } else {
                const double rhoold = rhonow;
                const int nx = std::clamp(isf + isfd, 1, 100);
                rhonow = std::max(rhop(nx) + rhon(nx), rhomnm);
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
          pfr = equal ? fpfrnc(j1, S.itfrmi) : pfr / (rb - ra);
          if (!(isc == 0 && S.jftflg == 2)) S.frejet *= fpauco(dst / kHbarc * pfr);
        }
      }
      if (harcrr[n] * harcrr[n] >= d2 && !(isc == 0 && S.jftflg == 3)) {
        S.frejet = 0;
        blocked = true;
      }
    }
    if (!blocked && nn >= 2 && !(isc == 0 && S.jftflg == 3)) {
      double xb = 0, yb = 0, zb = 0, harcor = 0;
      for (int n = 1; n <= nn; ++n)
        xb += h.xexpin(n, isc, s), yb += h.yexpin(n, isc, s), zb += h.zexpin(n, isc, s);
      const double ahelp = 1.0 / nn;
      xb *= ahelp, yb *= ahelp, zb *= ahelp;
      bool inside = true;
      for (int n = 1; n <= nn && inside; ++n) {
        const double dx = h.xexpin(n, isc, s) - xb, dy = h.yexpin(n, isc, s) - yb;
        const double dz = h.zexpin(n, isc, s) - zb;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) >= harcrr[n]) inside = false;
        harcor += harcrr[n] * harcrr[n] * harcrr[n];
      }
      if (inside) {
        const double dx = g.ximpcj(1, s) - xb, dy = g.yimpcj(1, s) - yb, dz = g.zimpcj(1, s) - zb;
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (harcor >= d * d * d) {
          S.frejet = 0;
          blocked = true;
        }
      }
    }
  }
  if (S.frejet <= S.rndpau) {
    if (S.sigmsa < 5e-16) return false;
    S.felcrr = 0;
  } else {
    S.felcrr = 1;
  }
  return true;
}

void dress(int j, int kind) {
  auto& g = nucgeo;
  const int s = slot();
  const int is = std::clamp(g.isftaj(j, s), 1, 100);
  g.rhoncj(1, j, s) = pool_double(ncsfta.isfrpt(s) + is);
  g.rhoncj(2, j, s) = pool_double(ncsfta.isfrnt(s) + is);
  g.rhoimj(j, s) = g.rhoncj(1, j, s) + g.rhoncj(2, j, s);
  g.pfrimj(j, s) = fpfrnc(is, kind);
  g.ekfimj(j, s) = fekfnc(is, kind);
}

// Target nucleon 1 and the projectile in the well; false when no level can be had.
bool kinematics(bool lbchck) {
  auto& g = nucgeo;
  auto& g2 = nucge2;
  auto& g3 = nucge3;
  auto& r = resnuc;
  auto& x = nucsfx;
  const int s = slot();
  const int ic = g3.isfcol;
  const double m = part.am(S.kproj);
  if (S.itfrmi != 0) dress(1, S.itfrmi);
  g3.rhonct(1) = rhop(ic), g3.rhonct(2) = rhon(ic);
  g2.rhoimt = rhop(ic) + rhon(ic);
  g.pfrpro(s) = fpfrnc(ic, g3.ipwell);
  g.ekfpro(s) = fekfnc(ic, g3.ipwell);
  g2.vprwll = (g3.bndnuc - g3.bndpot) * g2.wllred - x.vpcrsf;
  g2.ekewll = g2.vprwll + S.ekenwi;
  const double epswll = g2.ekewll + m;
  if (lbchck) {
    S.ekesig = g2.ekewll;
    return true;
  }
  if (g2.ekewll >= 0) {
    g2.pprwll = std::sqrt(g2.ekewll * (g2.ekewll + 2 * m));
    g2.pxproj = g2.pprwll * x.ucursf;
    g2.pyproj = g2.pprwll * x.vcursf;
    g2.pzproj = g2.pprwll * x.wcursf;
  } else {
    g2.pprwll = g2.pxproj = g2.pyproj = g2.pzproj = 0;
  }
  if (S.itfrmi == 0) {
    S.ekesig = g2.ekewll;
    r.pxres = g2.pxproj, r.pyres = g2.pyproj, r.pzres = g2.pzproj;
    r.eres = epswll;
    r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
    r.ptres = std::sqrt(r.ptres2);
    S.umo2 = m * m;
  } else {
    const double pf = pfnclv(S.itfrmi, true);
    g.pnfrmj(1, s) = pf;
    if (pf < -100) {
      ++S.ntripf;
      return false;
    }
    pfcscr(1);
    const double m1 = part.am(g.knucij(1, s));
    r.pxres = g.pxferj(1, s) + g2.pxproj;
    r.pyres = g.pyferj(1, s) + g2.pyproj;
    r.pzres = g.pzferj(1, s) + g2.pzproj;
    r.eres = m + g2.ekewll + m1 + g.ekferj(1, s);
    r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
    r.ptres = std::sqrt(r.ptres2);
    S.umo2 = r.eres * r.eres - r.ptres2;
    S.ekesig = (S.umo2 - m * m - m1 * m1) / (2 * m1) - m;
  }
  if (S.ekesig < 0) S.ekesig = 0;
  if (S.itfrmi != 0) g.ekfimj(1, s) = std::max(g.ekfimj(1, s), g.ekferj(1, s) - g.ekfexj(1, s));
  return true;
}

// Places and dresses absorption partner j (2 or 3) of kind kind; false when no level.
bool absorption_partner(int j, int kind) {
  auto& g = nucgeo;
  const auto& g2 = nucge2;
  const int s = slot(), ic = nucge3.isfcol;
  const auto& t = ncsfta;
  const int itt = kind == 1 ? t.isfrpt(s) : t.isfrnt(s);
  const int itc = kind == 1 ? t.isfrpc(s) : t.isfrnc(s);
  const int iru = S.krhfl1 < 1 ? itt : itc;
  const bool l1 = incpot.lrhfl1(s), l2 = incpot.lrhfl2(s);
  for (int it = 1; it <= 3; ++it) {
    S.almeff = unfolding_width(kind);
    if (l2 && l1) {
      smear_into(j, S.isfhlp, S.ximhlp, S.yimhlp, S.zimhlp, S.rimhlp, S.almeff, iru);
    } else if (l2) {
      const int from = j == 3 ? 2 : 1;
      copy_point(j, g.isftaj(from, s), g.ximpcj(from, s), g.yimpcj(from, s), g.zimpcj(from, s),
                 g.rimpcj(from, s));
    } else if (l1) {
      smear_into(j, ic, g2.ximptr, g2.yimptr, g2.zimptr, g2.rimptr, S.almeff, iru);
    } else {
      copy_point(j, ic, g2.ximptr, g2.yimptr, g2.zimptr, g2.rimptr);
    }
    if (incpot.lrhfla) {
      if (j == 3) S.almeff = 0.408047375243358;
      const double exclrd = rnccrr(g.knucij(j, s), 1.0, 1.0, 0.0, false);
      smear_into(j, g.isftaj(1, s), g.ximpcj(1, s), g.yimpcj(1, s), g.zimpcj(1, s), g.rimpcj(1, s),
                 S.almeff, S.isfrtt, exclrd, 1);
    } else {
      it += 3;
    }
    dress(j, kind);
    const double pf = pfnclv(kind, false);
    g.pnfrmj(j, s) = pf;
    if (pf >= -100) {
      pfcscr(j);
      g.ekfimj(j, s) = std::max(g.ekfimj(j, s), g.ekferj(j, s) - g.ekfexj(j, s));
      return true;
    }
    if (pf < -300) break;
  }
  S.ntripf += 5;
  return false;
}

// Channel and partners of an absorption; false when refused (retry point).
bool absorption() {
  auto& g = nucgeo;
  auto& r = resnuc;
  const auto& g2 = nucge2;
  const int s = slot();
  const int kp = nucge3.kprin;
  auto& a = cmpisg.sgabsr;
  if (S.lpicpt && pntflg.lpions) {
    S.rndint = flrndm();
    S.proabs = 1;
    const int i = S.itfrmi;
    a(i, 1, 1) = a(i, 2, 1) = 0;
    if (kp == 14) {
      if (i == 1)
        a(1, 1, 2) = 1.0 / 6, a(1, 2, 2) = 1;
      else
        a(2, 1, 2) = 1, a(2, 2, 2) = 0;
    } else if (kp == 13) {
      if (i == 2)
        a(2, 1, 2) = 5.0 / 6, a(2, 2, 2) = 1;
      else
        a(1, 1, 2) = 0, a(1, 2, 2) = 1;
    } else if (kp == 23) {
      if (i == 1)
        a(1, 1, 2) = 1.0 / 3, a(1, 2, 2) = 1;
      else
        a(2, 1, 2) = 2.0 / 3, a(2, 2, 2) = 1;
    } else {
      flabrt("NWISEL", "NWISEL_UNKNOWN_LPICPT");
    }
  }
  nucflg.lprabs = true;
  S.rndint /= S.proabs;
  int v = 0, w = 0;
  for (int i = 1; i <= 4 && v == 0; ++i)
    for (int jj = 1; jj <= 2; ++jj)
      if (S.rndint < a(S.itfrmi, jj, i)) {
        v = i, w = jj;
        break;
      }
  if (v == 0) flabrt("NWISEL", "NWISEL_PART_ABS_CHAN");
  int& nt = g.ntargt(s);
  if (v <= 2) {
    nt = 2;
    S.iswave = v;
    S.itfrm2 = w;
    g.knucij(2, s) = 7 * w - 6;
  } else {
    nt = 3;
    S.itfrm2 = v - 2;
    S.itfrm3 = w;
    g.knucij(2, s) = 7 * v - 20;
    g.knucij(3, s) = 7 * w - 6;
  }
  if (!absorption_partner(2, S.itfrm2)) return false;
  if (kp == 13 || kp == 14) {
    S.itfrst = 15 - kp;
    S.knfrst = 99 - 7 * kp;
    if (g.knucij(1, s) != S.knfrst && g.knucij(2, s) == S.knfrst) {
      cascade::swap_struck(1, 2);
      S.itfrmi = S.itfrst;
    }
  } else if (kp == 23) {
    S.knfrst = g.knucij(1, s);
  } else {
    flabrt("NWISEL", "NWISEL_KPRIN_ABS_2BODY");
  }
  if (nt == 3) {
    if (!absorption_partner(3, S.itfrm3)) return false;
    if (g.knucij(1, s) != S.knfrst) {
      if (g.knucij(3, s) != S.knfrst) flabrt("NWISEL", "NWISEL_3B_PI+/-_PRO/NEU");
      cascade::swap_struck(1, 3);
      S.itfrmi = S.itfrst;
    }
  } else if (g.knucij(1, s) != S.knfrst) {
    flabrt("NWISEL", "NWISEL_2B_PI+/-_PRO/NEU");
  }
  const double m = part.am(S.kproj);
  r.pxres = g2.pxproj, r.pyres = g2.pyproj, r.pzres = g2.pzproj;
  r.eres = m + g2.ekewll;
  for (int j = 1; j <= nt; ++j) {
    r.pxres += g.pxferj(j, s), r.pyres += g.pyferj(j, s), r.pzres += g.pzferj(j, s);
    r.eres += part.am(g.knucij(j, s)) + g.ekferj(j, s);
  }
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  return true;
}

// Pauli test of the selected collision; true when it passes.
bool pauli(bool lbchck) {
  const auto& g = nucgeo;
  const auto& g2 = nucge2;
  const auto& g3 = nucge3;
  const auto& r = resnuc;
  const int s = slot();
  if (nucgeo.ntargt(s) == 0) return true; // a decay leaves no nucleon to block
  // A pion at rest has no acceptance number of its own.
  const bool at_rest_pion = S.lpicpt && pntflg.lpions;
  const double u = at_rest_pion ? flrndm() : (S.sigmar > 0 ? S.rndrej / S.sigmar : 0.0);
  const int ic = g3.isfcol;
  if (lbchck) {
    if (!(g2.ekewll > 0)) return false;
    const double ekfptr = std::max(-vpot(ic) - g3.bndpot, 5e-16);
    const double zita = (ekfptr + g.ekfimj(1, s)) * 0.5 / g2.ekewll;
    double pz = cascade::pauli_zita(zita);
    if (g3.kprin != g.knucij(1, s)) pz = 1 - paufnp(g2.ekewll, -pz, pz);
    return pz > u;
  }
  const double ekfptr = -vpot(ic) - g3.bndpot;
  const double ekfprj = ekfptr + g.defnuc(g3.ipwell, s);
  const double ekftar = g.ekfimj(1, s) + g.defnuc(S.itfrmi, s) + g.ekfexj(1, s);
  if (g.ekferj(1, s) + g2.ekewll <= ekfprj + ekftar) return false;
  const double qx = g2.pxproj - r.pxres / 2, qy = g2.pyproj - r.pyres / 2,
               qz = g2.pzproj - r.pzres / 2;
  const double pcmssq = qx * qx + qy * qy + qz * qz;
  const double ptarsq = ekftar * (ekftar + 2 * nucdat.amnucl(S.itfrmi));
  const double pprosq = ekfprj * (ekfprj + 2 * part.am(S.kproj));
  const double hlphlp = pcmssq + r.ptres2 / 4;
  const double hlphl2 = pcmssq * r.ptres2;
  if (!(hlphl2 > 0)) return false;
  const double sq = std::sqrt(hlphl2);
  auto clamp1 = [](double c) {
    if (!(c >= -1)) return -1.0; // not a number counts as beyond the clamp
    return std::min(c, 1.0);
  };
  double csthmx = clamp1((hlphlp - ptarsq) / sq);
  double csthmn = clamp1((pprosq - hlphlp) / sq);
  if (csthmn > csthmx) return false;
  double fblckd;
  if (g.knucij(1, s) == g3.kprin) {
    fblckd = (csthmn + 2 - csthmx) * 0.5;
  } else {
    if (g.knucij(1, s) == 8) {
      const double h = csthmx;
      csthmx = -csthmn;
      csthmn = -h;
    }
    constexpr double mn2 = 0.8827835730772969, mn = 0.93956563, mp = 0.93827231;
    const double q = 2 * std::sqrt(pcmssq * (pcmssq + mn2)) / mp;
    const double ekelab = std::sqrt(q * q + mn2) - mn;
    fblckd = paufnp(ekelab, csthmn, csthmx);
  }
  return !(fblckd > u);
}

// Saves the state of an accepted selection and ends the call.
Go accept() {
  auto& tm = tmpnuc;
  tm.rhmnft = S.rhomin;
  tm.rhcmft = S.rhocmp;
  tm.rhexft = S.rhoexi;
  tm.pafrft = S.pathfr;
  tm.crrftp = parnuc.crrpap(S.ikpmx);
  tm.crrftn = parnuc.crrpan(S.ikpmx);
  return Go::Done;
}

Go partner(bool lbchck, bool& ltrppd) {
  auto& g2 = nucge2;
  auto& g3 = nucge3;
  auto& g = nucgeo;
  auto& f = nucflg;
  const auto& pf = pntflg;
  const auto& t = ncsfta;
  const int s = slot(), k = S.ikpmx;
  const Go reject = S.lpicpt ? Go::Capture : Go::Retry;
  bool correlate = false; // the correlations of target nucleon 1 are still to be tested
  // 1. Partner kind.
  const int ic = g3.isfcol;
  const double rp = rhop(ic), rn = rhon(ic), rho = rp + rn;
  double prcolp, prcoln, prdecy;
  if (S.lpicpt) {
    double sp, sn;
    if (pf.lpions)
      sp = S.sigpa0, sn = S.signa0;
    else if (pf.lkbars)
      sp = S.sigps0, sn = S.signs0;
    else if (pf.lancls)
      sp = S.sigph0, sn = S.signh0;
    else
      flabrt("NWISEL", "2: LPICPT NO LPIONS NO LKBARS NO LPNBAR");
    prdecy = 0;
    prcolp = rho > 1e-30 ? rp * sp / rho : 0.0;
    prcoln = rho > 1e-30 ? rn * sn / rho : 0.0;
  } else if (rho > 1e-30) {
    prcolp = rp * S.sigmp0 / rho;
    prcoln = rn * S.sigmn0 / rho;
    prdecy = S.sigdc0 / rho;
  } else {
    // No nucleons at the point: only the decay.
    prcolp = prcoln = 0;
    prdecy = 1;
  }
  const double sum = prcolp + prcoln + prdecy;
  g2.sigmaa = sum;
  if (sum < 5e-16) {
    if (S.lpicpt) {
      ltrppd = true;
      return Go::Done;
    }
    flabrt("NWISEL", "STOP:NWISEL-SIGMAA-LPICPT");
  }
  prcolp /= sum;
  prdecy /= sum;
  prcoln = 1 - prcolp - prdecy;
  const double u = S.rndint;
  if (u < prcolp) {
    S.itfrmi = 1;
    S.isfrtt = t.isfrpt(s), S.isfrtc = t.isfrpc(s);
    S.sigmsa = g3.sigmpa();
    g.knucij(1, s) = 1;
  } else if (u < prcolp + prcoln) {
    S.itfrmi = 2;
    S.isfrtt = t.isfrnt(s), S.isfrtc = t.isfrnc(s);
    S.sigmsa = g3.sigmna();
    g.knucij(1, s) = 8;
  } else {
    S.itfrmi = 0;
    S.isfrtt = -100000000;
    S.sigmsa = 0;
    f.lrsdcy = true;
    g.knucij(1, s) = 0;
    g.isftaj(1, s) = ic;
  }
  if (!S.lpicpt) {
    // 2. Formation zone and accumulated correlation phase.
    S.rndpau = flrndm();
    if (S.itfrmi == 0)
      S.freje = 1;
    else if (S.sacom > S.sbmfp)
      S.freje = 0;
    else
      S.freje = cascade::correlation_factor(S.itfrmi == 1 ? parnuc.crrpap(k) : parnuc.crrpan(k),
                                            S.rndpau);
    if (S.freje <= S.rndpau) {
      if (S.sigmsa < 5e-16) {
        f.lrsdcy = false;
        return reject;
      }
      S.felcrr = 0;
      if (S.freje < 5e-16 && S.sacom - S.sabcm > S.sbmfp) return reject;
    } else {
      S.felcrr = 1;
    }
    // 3. Collision point; 4. target nucleon 1 (its correlations are tested with the
    // acceptance, step 8).
    rscomp(S.sbbin, S.dcurbn);
    S.isfcl0 = g3.isfcol;
    if (S.itfrmi != 0) {
      place_first();
      correlate = correlations_apply();
    }
  }
  // 5. Kinematics.
  if (!kinematics(lbchck)) return reject;
  const double m = part.am(S.kproj);
  if (S.lpicpt && pf.lpions) {
    if (!absorption()) return reject;
  } else {
    // 6. In-medium cross sections.
    S.pprsig = std::sqrt(S.ekesig * (S.ekesig + 2 * m));
    const bool odd = S.nrhfl1 % 2 == 1;
    const int cls = odd ? g3.isfcol : S.isfcl0;
    const int trs = odd ? g.isftaj(1, s) : S.isfcl0;
    sigfer(part.kptoip(S.kproj), S.ekesig, S.pprsig, false, rho_p(), rho_n(), cls, trs, S.lrheff,
           false);
    // 7. Switches.  The correlation test and the acceptance by the true cross section are
    // independent tests, but a refused correlation leaves only the absorption part of the
    // cross section.  With the correlations still to be tested, the uniform of the acceptance
    // is therefore drawn first against the larger of the two switched cross sections; most
    // points fail there, and only those that pass test the correlations (the search through
    // the excitations) and then the cross section their outcome leaves.  A point is accepted
    // with the same probability as with the correlations first, and the uniform divided by
    // the accepted share is again uniform.
    const double sg0 = S.itfrmi == 1 ? S.sigmp0 : S.sigmn0;
    if (correlate) {
      const double sg = S.itfrmi == 1 ? g2.sigmap : g2.sigman;
      const auto& c = S.itfrmi == 1 ? g3.sigmpr : g3.sigmnu;
      const double uncorrelated = acceptance(switched(sg, c, S.felcxi, S.fstexc, S.fannhl), sg0);
      const double correlated = acceptance(switched(sg, c, 0, 0, 0), sg0);
      S.rndrej = flrndm();
      if (std::max(uncorrelated, correlated) <= S.rndrej) {
        f.lrsdcy = false;
        return reject;
      }
      if (!correlations()) return reject;
    }
    const double f1 = S.felcrr * S.felcxi, fs = S.fstexc * S.felcrr, fa = S.fannhl * S.felcrr;
    auto apply = [&](double& sig, auto& c) {
      sig = switched(sig, c, f1, fs, fa);
      c(1) *= f1, c(2) *= f1, c(3) *= f1;
      c(5) *= fs;
      c(6) *= fa;
    };
    apply(g2.sigmap, g3.sigmpr);
    apply(g2.sigman, g3.sigmnu);
    // 8. Acceptance by the true cross section.
    if (S.itfrmi == 0)
      S.sigmar = acceptance(g3.sigmdc, S.sigdc0);
    else
      S.sigmar = acceptance(S.itfrmi == 1 ? g2.sigmap : g2.sigman, sg0);
    if (!correlate) S.rndrej = flrndm();
    if (S.sigmar <= S.rndrej) {
      f.lrsdcy = false;
      return reject;
    }
    // 9. Centre-of-mass kinematics.
    if (!lbchck && !S.lpicpt) {
      const double m1 = mass(), m2 = part.am(g.knucij(1, s));
      const double umo = sqrt0(S.umo2);
      g2.ecmsbg = umo > 0 ? (S.umo2 + m1 * m1 - m2 * m2) / (2 * umo) : -1e30;
      if (g2.ecmsbg > m) {
        g2.pcmsbg = std::sqrt(g2.ecmsbg * g2.ecmsbg - m * m);
      } else {
        g2.ecmsbg = g2.pcmsbg = -1e30;
      }
    }
    // 10. Number of target nucleons.
    S.rndint = S.rndrej / S.sigmar;
    if (S.itfrmi == 0) {
      S.proabs = 0;
      g.ntargt(s) = 0;
      f.lprabs = false;
    } else {
      const double sg = S.itfrmi == 1 ? g2.sigmap : g2.sigman;
      const double sa = S.itfrmi == 1 ? g3.sigmpa() : g3.sigmna();
      S.proabs = sg > 0 ? 0.1 * sa / sg : 0.0;
      if (S.rndint >= S.proabs) {
        g.ntargt(s) = 1;
        f.lprabs = false;
      } else if (!absorption()) {
        return reject;
      }
    }
  }
  // 11. Pauli test.
  if (lbchck || S.lfrmck) {
    if (!pauli(lbchck)) {
      f.lrsdcy = false;
      return Go::Top;
    }
    return accept();
  }
  // 12. Interaction kind.
  if (S.itfrmi != 0) {
    const int nt = g.ntargt(s);
    if (nt == 1) {
      const auto& c = S.itfrmi == 1 ? g3.sigmpr : g3.sigmnu;
      double& sg = S.itfrmi == 1 ? g2.sigmap : g2.sigman;
      const double uu = flrndm();
      if (!single_nucleon_channel(c, sg, uu)) {
        // Only the absorption part, which this draw does not take: the strongest channel left.
        if (c(5) > 0)
          f.lstexc = true;
        else if (c(6) > 0)
          f.lannhl = true;
        else
          f.linels = true;
      }
    } else if (nt == 2) {
      if (S.iswave == 2)
        f.labrst = true;
      else
        f.labsrp = true;
    } else {
      f.labsth = true;
    }
  }
  return accept();
}

void run(Go g, bool lbchck, bool& ltrppd) {
  for (;;) {
    switch (g) {
    case Go::Done: return;
    case Go::Smear: g = smear(); break;
    case Go::SmearLoop: g = smear_loop(ltrppd); break;
    case Go::Access: g = access(ltrppd); break;
    case Go::Frame: g = frame(); break;
    case Go::Coulomb: g = coulomb(); break;
    case Go::Orbit: g = orbit(ltrppd); break;
    case Go::Step: g = step(lbchck, ltrppd); break;
    case Go::Bin: g = bin(ltrppd); break;
    case Go::GhostPlace: g = ghost_place(ltrppd); break;
    case Go::Exit: g = exit_no_collision(); break;
    case Go::Top: g = top(); break;
    case Go::Retry: g = retry(); break;
    case Go::Capture: g = capture(ltrppd); break;
    case Go::Collision: g = collision(lbchck, ltrppd); break;
    }
  }
}

} // namespace

void nwisel(int ikn, bool lbchck, bool& ltrppd, double ethres) {
  if (!setup(ikn, lbchck, ltrppd, ethres)) return;
  run(S.rpronu > 5e-16 ? Go::Smear : Go::Access, lbchck, ltrppd);
}

void nwinxt(bool lbchck, bool& ltrppd) {
  auto& f = nucflg;
  nucge3.isfcol = S.isfsav;
  if (S.lpicpt) {
    if (f.lftcac) {
      nucgeo.ntargt(slot()) = -1000;
      return;
    }
  } else if (f.lftcac) {
    S.pablob = 0;
    S.ilincl = 0;
    S.lstrtr = false;
    S.rhomin = tmpnuc.rhmnft;
    S.rhocmp = tmpnuc.rhcmft;
    S.rhoexi = tmpnuc.rhexft;
    S.pathfr = tmpnuc.pafrft;
  }
  S.lnwnxt = true;
  parevt.lmlccr = false;
  if (S.lescfr) flabrt("NWISEL", "NWINXT_LESCFR");
  run(Go::Top, lbchck, ltrppd);
}

} // namespace voran
