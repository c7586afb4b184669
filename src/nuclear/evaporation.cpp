// The evaporation chain of one excited nucleus: statistical emission of nucleons, light ions
// and heavier fragments (Weisskopf-Ewing widths with Dostrovsky inverse cross sections and a
// Fermi-gas level density of the residual), the few-nucleon rules of light systems, and the
// matching of residuals to their discrete levels.  Energies and masses in MeV, momenta in MeV/c,
// angular momenta in MeV fm/c.
#include <algorithm>
#include <array>
#include <cmath>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/discrete_levels.hpp"
#include "nuclear/evaporation.hpp"
#include "nuclear/evaporation_setup.hpp"
#include "nuclear/explod.hpp"
#include "nuclear/fermi_breakup.hpp"
#include "nuclear/fission.hpp"
#include "nuclear/fission_competition.hpp"
#include "nuclear/level_density.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/interpolation.hpp"
#include "numerics/random.hpp"
#include "numerics/special_functions.hpp"
#include "particles/particles.hpp"
#include "records/cmblnc.hpp"
#include "records/cmshpr.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/frbkcm.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/part.hpp"
#include "records/rsnclv.hpp"
#include "runtime/array.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kBig = 1e30;
constexpr double kZero = 5e-16;
constexpr double kExpCut = 69.07755278982137;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHbar = 6.582121989206279e-22; // MeV s
constexpr double kHbarc2 = 38937.9658456648;    // (hbar c)^2, MeV^2 fm^2
constexpr double kPiR2 = 7.0685834705770345;    // pi 1.5^2
constexpr double kPi2 = 9.869604401089358;
constexpr double kSm = 2.5;                 // matching point of the level density in s
constexpr double kExpSm = 12.1824939607035; // e^2.5
constexpr double kCm = 1.2327817119062041;  // e^2.5 / 2.5^2.5
constexpr double kG0Sm = 4.33724507892703;  // G0(2.5)
constexpr double kHSm = 14.325460129095793; // H(2.5)
constexpr double kSpinUnit = 98.6635265;    // hbar c / 2
constexpr int kFirstCh = -1;

using ChD = rt::FArray<double, rt::Dim{-1, evapdim::mxevpr}>;
using ChI = rt::FArray<int, rt::Dim{-1, evapdim::mxevpr}>;
using ChB = rt::FArray<bool, rt::Dim{-1, evapdim::mxevpr}>;
using SubD = rt::FArray<double, rt::Dim{1, 5}, rt::Dim{-1, evapdim::mxevpr}>;
using SubI = rt::FArray<int, rt::Dim{1, 5}, rt::Dim{-1, evapdim::mxevpr}>;

// Options and constants of the first call.
struct Setup {
  bool lfirst = true;
  int jevprd = 6;
  int ilvflg[2] = {0, 0};
  int jfssbr = 0, kfssbr = 0, lfssbr = 0, jtmcrr = 0;
  double hbomep = 6, hbomh3 = 6, hbome3 = 7, hbomea = 6, hbomeh = 5;
  int ievevp = 0;
};
Setup su;

// Working state of one call of the chain.
struct Work {
  // The nucleus being evaporated (the evprtn arguments).
  int ia = 0, iz = 0, in = 0;
  double amresd = 0, uexres = 0, ekstar = 0, prstar = 0, px = 0, py = 0, pz = 0;
  double anstar = 0, ax = 0, ay = 0, az = 0;
  int istres = 0, ismres = 0;
  int iacmp0 = 0, izcmp0 = 0, kproj0 = 0, npemi0 = 0, lproj0 = -1;
  int ihyres = 0;
  const int* khyres = nullptr;
  const double* bhyres = nullptr;
  // Kinematics of the emitter.
  double amrstr = 0, umo = 0, umo2 = 0, erstar = 0, gamcm = 1, etacm = 0;
  double etax = 0, etay = 0, etaz = 0, rgires = 0;
  double exmres = 0;
  int igrcur = 0;
  // Spin and levels.
  bool lmgivn = false, lorcmp = false, lhecrr = false, lgtgam = false, lcfrbk = false;
  int jjscur = -1, jjsmin = -1, jjsmax = -1;
  int nlnclv = 0;
  double elcmpl = 0, decmpl = 0;
  // Per-pass values.
  double asmres = 0, asmxrs = 0, delprs = -kBig, excres = 0, tmpres = 0, tmccou = 1, tmcmlt = 1;
  double cwidth = 1, cwidt1 = 1, efbrat = 1;
  int jevstr = 0, levprd = 6, ievprd = 0;
  bool ljspip = false, lfswdt = false, lfscur = false, lsubfs = false, lokfbk = false;
  bool ltmdpn = false;
  double gwdtot = 0, gwdncl = 0, semimx = 0, soffst = 0, expsof = 1;
  double tmevpr = -kBig, tctoff = 0, gwdnrm = 0, gwdncn = 0;
  double subfis = 0, fstran = 0, agoes = 1;
  int ifreje = 0, nesmpl = 0;
  FissionPass fp;
  double rndchn = 0;
  // Channel table.
  ChI iaaftr, izaftr, inaftr, igrsta;
  ChD aafter, zafter, coumlt, qvzcou, ccoul, hbomeg, coubrr, etainv, epsmin, akainv, f1sgxi;
  ChD exmaft, qevprt, amrdcd, thremn, eex1st, eex2nd, delpai, tm2dcy;
  ChB l2beus, lopen;
  SubD thresh, qtilde, semiss, argexp, asmumx, asmumn, akfctr, gwidth, safety;
  SubD e0widj, e1widj, e0blwj, e1blwj, semixx, expsem;
  SubI jjsnew, jjsnmx;
};
Work w;

double a13(int a) {
  if (a >= 1 && a <= 400) return evapix.a21o3(a);
  return std::cbrt(static_cast<double>(std::max(a, 0)));
}

double excess(int a, int z, int& izz0) { return exmsaz(a, z, frbkcm.lncmss, izz0); }

bool not_a_number(double x) { return x != x; }

// Ground-state 2J of (a, slot k of the mass table), or a mod 2 when unknown.
int ground_spin(int a, int k) {
  if (a >= 1 && a <= isotopdim::namsmx && k >= 1 && k <= isotopdim::nzgvax) {
    const int j = isotop.jspnuc(a, k);
    if (j >= 0) return j;
  }
  return a % 2;
}

// 2J of a residual level of unknown spin, from the reference 2J (the residual's ground state).
int unknown_level_spin(int a, int z, int ref, int isub) {
  const int n = a - z;
  if (a % 2 == 1) return ref < 4 ? 1 : ref - 2;
  if (z % 2 == 1 && n % 2 == 1) return ref < 3 ? 0 : ref - 2;
  return isub == 2 ? 4 : 0;
}

// ---- Discrete levels of the current nucleus ---------------------------------------------------

// 2J of level lev of the loaded scheme of (a, z); a level of unknown spin refers to the ground
// state's 2J (the ground state itself takes it, an excited level the estimate from it).
int level_spin(int a, int z, int lev) {
  const int j = rsnclv.jsrnlv(1, lev);
  if (j >= 0) return j;
  const int slot = a >= 1 && a <= isotopdim::namsmx ? z - isotop.inwaps(a) + 1 : 0;
  const int gs = ground_spin(a, slot);
  return lev == 1 ? gs : unknown_level_spin(a, z, gs, 2);
}

void level_list(int a, int z) {
  w.nlnclv = 0;
  w.elcmpl = 0;
  w.decmpl = 0;
  if (!evaflg.leexlv) return;
  gtrnls(a, z);
  const Rsnclv& r = rsnclv;
  if (r.mxgrnl < 2) {
    if (r.mxsrnl < 2) return;
    w.nlnclv = std::min(r.mxsrnl, r.nrnclv);
    if (w.nlnclv < 2) {
      w.nlnclv = 0;
      return;
    }
    w.elcmpl = r.ernclv(w.nlnclv);
    w.decmpl = 0.5 * (w.elcmpl - r.ernclv(w.nlnclv - 1));
    return;
  }
  w.nlnclv = std::min(std::max(r.mxsrnl, r.mxgrnl), r.nrnclv);
  if (w.nlnclv < 2) {
    w.nlnclv = 0;
    return;
  }
  w.elcmpl = r.ernclv(w.nlnclv);
  double d = w.elcmpl - r.ernclv(w.nlnclv - 1);
  if (std::abs(d) < kZero && w.nlnclv > 2) d = w.elcmpl - r.ernclv(w.nlnclv - 2);
  w.decmpl = 0.5 * d;
}

// The discrete level matched to excitation u (MeV), and in kbelow the highest level below u;
// 0 when the nucleus lies above its discrete scheme.
int match_level(double u, int& kbelow) {
  kbelow = 0;
  if (w.nlnclv < 2 || u > 1000.0 * (w.elcmpl + w.decmpl)) return 0;
  const Rsnclv& r = rsnclv;
  const double e = u / 1000.0;
  int k = w.nlnclv;
  while (k > 1 && r.ernclv(k) > e) --k;
  kbelow = k;
  if (k == r.nrnclv) return k;
  // Distances weighted with the degeneracies (a level of unknown spin counts once).
  const double d1 = (e - r.ernclv(k)) / (std::max(r.jsrnlv(1, k), 0) + 1);
  const double d2 = (r.ernclv(k + 1) - e) / (std::max(r.jsrnlv(1, k + 1), 0) + 1);
  return d1 < d2 ? k : k + 1;
}

// Whether level lev of (a, z) is left to gamma emission.
bool gamma_decays(int a, int z, int lev) {
  double ecrlev = 0;
  int nfinlv = 0;
  static rt::FArray<double, rt::Dim{1, 50}> efinlv, brgmlv;
  static rt::FArray<int, rt::Dim{1, 50}> ifinlv;
  gtlvgm(a, z, lev, ecrlev, nfinlv, efinlv, brgmlv, ifinlv);
  if (nfinlv < 1) return false;
  const double b = brgmlv(std::min(nfinlv, 50));
  if (b > 0.999997) return true;
  return b > 1e-30 && flrndm() < b;
}

void angular_momentum_to_spin() {
  const int n = w.jjscur;
  const double old = w.anstar;
  if (n < 1) {
    w.anstar = 0;
    w.ax = w.ay = w.az = 0;
    return;
  }
  w.anstar = std::sqrt(static_cast<double>(n) * (n + 2)) * kSpinUnit;
  if (old > 1e-30) {
    const double f = w.anstar / old;
    w.ax *= f;
    w.ay *= f;
    w.az *= f;
  } else {
    w.ax = w.ay = 0;
    w.az = w.anstar;
  }
}

// ---- Product records ------------------------------------------------------------------------

void record_product(int j, double t, double p, const double c[3]) {
  Evaprd& v = evaprd;
  const int k = j > 6 ? 7 : j;
  if (v.npevap >= evapdim::mxemev || v.nprtev(k) >= evapdim::mxprev)
    flabrt("EVPRTN", "EVAPRD PRODUCT LISTS FULL");
  ++v.npevap;
  v.ioprev(v.npevap) = j;
  v.smevpe(k) += t;
  const int n = ++v.nprtev(k);
  v.iprtev(n, k) = j;
  v.eprtev(n, k) = t;
  v.pprtev(n, k) = p;
  for (int l = 1; l <= 3; ++l) v.cosevp(l, n, k) = c[l - 1];
  // A heavy fragment is also a piece for the caller to de-excite further.
  if (j > 6) fragment_entry(j, t, p, c[0], c[1], c[2], v.amumev, frbkcm.lncmss);
}

void set_hevsum() {
  const Evaprd& v = evaprd;
  evaprd.hevsum = v.smevpe(3) + v.smevpe(4) + v.smevpe(5) + v.smevpe(6);
}

void clear_residual() {
  w.ekstar = w.uexres = w.prstar = 0;
  w.px = w.py = w.pz = 0;
  w.amresd = 0;
  w.ia = w.iz = w.in = 0;
}

// The residual left at the end of a chain that also emitted heavy fragments joins them in the
// fragment list.
void residual_to_fragments(int istfis, double u) {
  Higfis& h = higfis;
  if (h.nfiss >= Higfis::mxfiss) flabrt("EVPRTN", "HIGFIS FRAGMENT LIST FULL");
  const int f = ++h.nfiss;
  h.ppfis(f) = w.prstar;
  h.ekfis(f) = w.ekstar;
  h.afiss(f) = w.ia;
  h.zfiss(f) = w.iz;
  h.amfis(f) = w.amresd;
  h.ufiss(f) = (u < 0 || not_a_number(u)) ? 0.0 : u;
  if (w.prstar > kZero) {
    h.coslff(1, f) = w.px / w.prstar;
    h.coslff(2, f) = w.py / w.prstar;
    h.coslff(3, f) = w.pz / w.prstar;
  } else {
    double cx, cy, cz;
    raco(cx, cy, cz);
    h.coslff(1, f) = cx;
    h.coslff(2, f) = cy;
    h.coslff(3, f) = cz;
  }
  h.ismfis(f) = 0;
  h.ihyfis(f) = 0;
  h.istfis(f) = istfis;
  clear_residual();
}

// ---- Two-body emission --------------------------------------------------------------------------

// Emits the particle of channel j from the current emitter (total mass umo), the residual
// having total mass amrstr; erncm and eepcm are the rest-frame total energies of residual and
// particle.  The residual becomes the emitter.
void two_body(int j, double erncm, double eepcm) {
  const Evaprd& v = evaprd;
  double ux, uy, uz;
  raco(ux, uy, uz);
  const double m = v.amevpr(j);
  const double p2 = (eepcm - m) * (eepcm + m);
  const double pcms = p2 > 0 ? std::sqrt(p2) : 0.0;
  const double p[3] = {pcms * ux, pcms * uy, pcms * uz};
  const double eta[3] = {w.etax, w.etay, w.etaz};
  const double g = w.gamcm;
  const double etapcm = eta[0] * p[0] + eta[1] * p[1] + eta[2] * p[2];
  const double ekemis = g * eepcm + etapcm - m;
  double pl[3];
  for (int l = 0; l < 3; ++l) pl[l] = p[l] + eta[l] * (eepcm + etapcm / (1 + g));
  const double pemiss = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
  double c[3] = {0, 0, 1};
  if (pemiss > 0)
    for (int l = 0; l < 3; ++l) c[l] = pl[l] / pemiss;
  // The residual.
  const double phelp = erncm - etapcm / (1 + g);
  w.erstar = g * erncm - etapcm;
  w.ekstar = w.erstar - w.amrstr;
  w.px = eta[0] * phelp - p[0];
  w.py = eta[1] * phelp - p[1];
  w.pz = eta[2] * phelp - p[2];
  w.prstar = std::sqrt(w.px * w.px + w.py * w.py + w.pz * w.pz);
  if (w.ekstar <= 0) {
    w.ekstar = 0;
    w.px = w.py = w.pz = w.prstar = 0;
    w.erstar = w.amrstr;
  }
  w.umo = w.amrstr;
  w.umo2 = w.amrstr * w.amrstr;
  w.gamcm = w.erstar / w.amrstr;
  w.etacm = w.prstar / w.amrstr;
  w.etax = w.px / w.amrstr;
  w.etay = w.py / w.amrstr;
  w.etaz = w.pz / w.amrstr;
  record_product(j, ekemis, pemiss, c);
}

// A nucleus of more than eight protons and no neutron, or of neutrons alone, has no bound state
// (its mass is that of its free nucleons) and no break-up channel: it comes apart into its free
// nucleons.  The nucleons are dealt into at most eight groups that share the excitation by
// phase space; each nucleon moves with its group (a k-th of the energy and momentum of a group
// of k nucleons is on the nucleon's mass shell), so energy and momentum close exactly.  Eight
// is the largest bag the break-up explodes nucleon by nucleon: the acceptance of the n-body
// phase-space sampler falls steeply with n (about 2 ms a call for eight bodies, seconds for
// twelve).  Below 1e-4 MeV of excitation they leave in back-to-back pairs sharing it equally.
void dissolve_bag() {
  const Evaprd& v = evaprd;
  constexpr int kGroups = 8;
  const int j = w.in == 0 ? 2 : 1;
  const double m = v.amevpr(j);
  const int a = w.ia;
  const double etot = w.amrstr;
  std::array<double, kGroups> gm{}, ge{}, gx{}, gy{}, gz{};
  std::array<int, kGroups> size{};
  const int ng = std::min(a, kGroups);
  for (int i = 0; i < ng; ++i) {
    size[i] = a / ng + (i < a % ng ? 1 : 0);
    gm[i] = size[i] * m;
    ge[i] = gm[i];
  }
  const double u = etot - a * m;
  if (u >= 1e-4) { explod(ng, gm.data(), etot, ge.data(), gx.data(), gy.data(), gz.data()); }
  const int npair = u >= 1e-4 ? 0 : (u > 0 ? a / 2 : 0);
  const double ekpair = npair > 0 ? u / (2 * npair) : 0.0;
  const double ppair = std::sqrt(ekpair * (ekpair + 2 * m));
  const double eta[3] = {w.etax, w.etay, w.etaz};
  const double g = w.gamcm;
  int group = 0, left = size[0];
  double pair[3] = {0, 0, 0};
  for (int n = 0; n < a; ++n) {
    double e = 0, p[3];
    if (npair > 0 || u < 1e-4) {
      // Pairs back to back, an odd nucleon at rest.
      if (n < 2 * npair) {
        if (n % 2 == 0) raco(pair[0], pair[1], pair[2]);
        const double sg = n % 2 == 0 ? ppair : -ppair;
        for (int l = 0; l < 3; ++l) p[l] = sg * pair[l];
        e = m + ekpair;
      } else {
        p[0] = p[1] = p[2] = 0;
        e = m;
      }
    } else {
      if (left == 0) left = size[++group];
      --left;
      const double k = size[group];
      e = ge[group] / k;
      p[0] = gx[group] / k;
      p[1] = gy[group] / k;
      p[2] = gz[group] / k;
    }
    const double ep = eta[0] * p[0] + eta[1] * p[1] + eta[2] * p[2];
    double pl[3];
    for (int l = 0; l < 3; ++l) pl[l] = p[l] + eta[l] * (e + ep / (1 + g));
    const double t = std::max(g * e + ep - m, 0.0);
    const double pm = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
    double c[3] = {0, 0, 1};
    if (pm > 0)
      for (int l = 0; l < 3; ++l) c[l] = pl[l] / pm;
    record_product(j, t, pm, c);
  }
  clear_residual();
}

// The current nucleus (A, Z) with total mass amrstr becomes the emitter of the next pass.
void residual_is_emitter(int a, int z) {
  w.ia = a;
  w.iz = z;
  w.in = a - z;
  w.exmres = excess(a, z, w.igrcur);
  w.amresd = a * evaprd.amumev + w.exmres;
  w.uexres = w.amrstr - w.amresd;
  w.umo = w.amrstr;
  w.umo2 = w.amrstr * w.amrstr;
  w.erstar = w.amrstr + w.ekstar;
  w.gamcm = w.erstar / w.amrstr;
  w.etax = w.px / w.amrstr;
  w.etay = w.py / w.amrstr;
  w.etaz = w.pz / w.amrstr;
  w.etacm = w.prstar / w.amrstr;
}

// ---- End rules -----------------------------------------------------------------------------

// A nucleus that is itself the particle of channel j: recorded as a product when cold.  Returns
// true when the chain is over.
bool light_particle_rule(int j) {
  if (w.uexres > kZero) return false;
  double c[3] = {1, 0, 0};
  if (w.prstar > kZero) {
    c[0] = w.px / w.prstar;
    c[1] = w.py / w.prstar;
    c[2] = w.pz / w.prstar;
  }
  Evaprd& v = evaprd;
  if (v.npevap >= evapdim::mxemev || v.nprtev(j) >= evapdim::mxprev)
    flabrt("EVPRTN", "EVAPRD PRODUCT LISTS FULL");
  ++v.npevap;
  v.ioprev(v.npevap) = j;
  v.smevpe(j) += w.ekstar;
  const int n = ++v.nprtev(j);
  v.iprtev(n, j) = j;
  v.eprtev(n, j) = w.ekstar;
  v.pprtev(n, j) = w.prstar;
  for (int l = 1; l <= 3; ++l) v.cosevp(l, n, j) = c[l - 1];
  clear_residual();
  return true;
}

// Beryllium-8 into two helium-4, back to back in its rest frame.
void be8_rule() {
  Evaprd& v = evaprd;
  const double m = v.amevpr(6);
  const double ecms = 0.5 * w.umo;
  const double p2 = (ecms - m) * (ecms + m);
  const double pcms = p2 > 0 ? std::sqrt(p2) : 0.0;
  double ux, uy, uz;
  raco(ux, uy, uz);
  const double eta[3] = {w.etax, w.etay, w.etaz};
  const double g = w.gamcm;
  for (const double sgn : {1.0, -1.0}) {
    const double p[3] = {sgn * pcms * ux, sgn * pcms * uy, sgn * pcms * uz};
    const double ep = eta[0] * p[0] + eta[1] * p[1] + eta[2] * p[2];
    const double t = g * ecms + ep - m;
    double pl[3];
    for (int l = 0; l < 3; ++l) pl[l] = p[l] + eta[l] * (ecms + ep / (1 + g));
    const double pm = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
    double c[3] = {0, 0, 1};
    if (pm > 0)
      for (int l = 0; l < 3; ++l) c[l] = pl[l] / pm;
    record_product(6, t, pm, c);
  }
  clear_residual();
}

// ---- Few-nucleon rules ----------------------------------------------------------------------

enum class Pass { Next, End, Return };

// After a two-body emission: the residual of channel jresid (A ar, Z zr) carries on cold, or is
// itself the emitted kind (jresid 0) and is recorded so; a cold light particle ends the chain.
Pass settle_residual(int jresid, int ar, int zr) {
  if (jresid == 0) {
    residual_is_emitter(ar, zr);
    return Pass::Next;
  }
  w.ia = ar;
  w.iz = zr;
  w.in = ar - zr;
  w.amresd = evaprd.amevpr(jresid);
  w.uexres = 0;
  return light_particle_rule(jresid) ? Pass::Return : Pass::Next;
}

// Rule 3: one of the six light particles, chosen with weights of the energy left to each.
Pass energy_weighted_choice() {
  Evaprd& v = evaprd;
  const int a = w.ia, z = w.iz;
  const double u = w.uexres;
  int izz0 = 0;
  const double energ0 = excess(a, z, izz0);
  double q[7] = {0, 0, 0, 0, 0, 0, 0};
  double exr[7] = {0, 0, 0, 0, 0, 0, 0};
  for (int k = 1; k <= 6; ++k) {
    const int ar = a - v.iaevpr(k), zr = z - v.izevpr(k);
    if (zr < 0 || ar - zr < 0) {
      q[k] = q[k - 1];
      continue;
    }
    int iz0 = 0;
    exr[k] = ar > 0 ? excess(ar, zr, iz0) : 0.0;
    q[k] = q[k - 1] + std::max(0.0, u + energ0 - exr[k] - v.exmsev(k));
  }
  if (q[6] <= 0) return Pass::End;
  const double r = flrndm();
  int je = 0;
  for (int k = 1; k <= 6; ++k)
    if (r < q[k] / q[6]) {
      je = k;
      break;
    }
  if (je == 0) {
    rt::write_l(iounit::lunout, " **** Error in Evprtn, few nucleon treatment ****");
    rt::write_l(iounit::lunerr, " **** error in Evprtn, few nucleon treatment ****");
    return Pass::End;
  }
  const int ar = a - v.iaevpr(je), zr = z - v.izevpr(je);
  int jresid = 0;
  for (int k = 1; k <= 6; ++k)
    if (v.iaevpr(k) == ar && v.izevpr(k) == zr) jresid = k;
  double erncm, eepcm;
  if (jresid > 0) {
    w.amrstr = v.amevpr(jresid);
    erncm = (v.amevsq(jresid) + w.umo2 - v.amevsq(je)) / (2 * w.umo);
    eepcm = w.umo - erncm;
  } else {
    const double m0 = exr[je] + ar * v.amumev;
    const double d = q[je] - q[je - 1];
    double fact = 1;
    bool ok = false;
    // Shares of the energy left for the residual's excitation, shrinking until the particle
    // can be emitted.
    for (int it = 0; it < 1000; ++it) {
      fact *= static_cast<double>(ar) / a;
      const double mm = m0 + fact * d;
      erncm = (mm * mm + w.umo2 - v.amevsq(je)) / (2 * w.umo);
      if (v.amevpr(je) < w.umo - erncm) {
        w.amrstr = mm;
        eepcm = w.umo - erncm;
        ok = true;
        break;
      }
      if (d < 1e-6) break;
    }
    if (!ok) {
      w.amrstr = 1.0000000000000011 * m0;
      eepcm = 1.0000000000000011 * v.amevpr(je);
      erncm = 1.0000000000000011 * w.amrstr;
    }
  }
  w.lorcmp = false;
  two_body(je, erncm, eepcm);
  return settle_residual(jresid, ar, zr);
}

// Rules 1 and 2 (A <= 4), falling through to rule 3 for systems not in the list.
Pass few_nucleon() {
  Evaprd& v = evaprd;
  const int a = w.ia, z = w.iz;
  if (a > 4) return energy_weighted_choice();
  int jemiss = 0, jresid = 0;
  double erncm = 0, eepcm = 0;
  bool kin = false; // erncm and eepcm already set
  if (a == 2 && (z == 0 || z == 2)) {
    jemiss = jresid = z / 2 + 1;
    const double m = v.amevpr(jemiss);
    w.uexres = 0;
    w.amrstr = m;
    const double deltu = w.umo - 2 * m;
    if (deltu <= 0) {
      if (deltu < -1e-15 * w.umo)
        rt::write_l(iounit::lunerr, " ***Evprtn: insufficient Umo for a nucleon couple", w.umo,
                    2 * m);
      w.umo = 2 * m * 1.0000000000000004;
      w.umo2 = w.umo * w.umo;
    }
  } else {
    int j = 0;
    for (int k = 6; k >= 1; --k)
      if (v.iaevpr(k) == a && v.izevpr(k) == z) {
        j = k;
        break;
      }
    if (j == 0) return energy_weighted_choice();
    const double u = w.uexres;
    switch (j) {
    case 3:
      if (v.bnmass(3) < u) {
        jemiss = 1;
        jresid = 2;
        w.uexres = 0;
        w.amrstr = v.amevpr(2);
      } else {
        rt::write_l(iounit::lunerr, " ***Evprtn: energy too low to split a deuteron! A,Z", a, z);
        return Pass::End;
      }
      break;
    case 4:
    case 5: {
      const int jn = j == 4 ? 1 : 2; // the nucleon emitted
      const double pn = std::max(0.0, u - v.bnmass(j));
      const double dn = std::max(0.0, v.bnmass(3) + u - v.bnmass(j));
      const double qn = pn + dn;
      if (qn <= 0) return Pass::End;
      jemiss = jn;
      if (flrndm() < dn / qn) {
        jresid = 3;
        w.amrstr = v.amevpr(3);
        w.uexres = 0;
      } else {
        // An unbound neutron-proton pair, its excitation shrinking until the nucleon can go.
        double fact = 1;
        double uu = 0, mm = 0;
        for (int it = 0;; ++it) {
          if (it >= 1000) flabrt("EVPRTN", "NO ENERGY FOR THE NUCLEON-PAIR SPLIT");
          fact *= 2.0 / 3.0;
          uu = fact * pn + v.bnmass(3);
          mm = uu + v.amevpr(3);
          erncm = (mm * mm + w.umo2 - v.amevsq(jn)) / (2 * w.umo);
          eepcm = w.umo - erncm;
          if (eepcm > v.amevpr(jn)) break;
        }
        jresid = 0;
        w.amrstr = mm;
        kin = true;
      }
      break;
    }
    case 6: {
      const double dd = std::max(0.0, 2 * v.bnmass(3) + u - v.bnmass(6));
      const double pt = std::max(0.0, v.bnmass(4) + u - v.bnmass(6));
      const double nh = std::max(0.0, u + v.bnmass(5) - v.bnmass(6));
      const double qn = dd + pt + nh;
      if (qn <= 0) return Pass::End;
      const double r = flrndm();
      if (r < dd / qn) {
        jemiss = jresid = 3;
      } else if (r < (dd + pt) / qn) {
        jemiss = 2;
        jresid = 4;
      } else {
        jemiss = 1;
        jresid = 5;
      }
      w.uexres = 0;
      w.amrstr = v.amevpr(jresid);
      break;
    }
    default: return Pass::End; // a single nucleon
    }
  }
  if (!kin) {
    erncm = (w.amrstr * w.amrstr + w.umo2 - v.amevsq(jemiss)) / (2 * w.umo);
    eepcm = w.umo - erncm;
  }
  w.lorcmp = false;
  two_body(jemiss, erncm, eepcm);
  const int ar = a - v.iaevpr(jemiss), zr = z - v.izevpr(jemiss);
  return settle_residual(jresid, ar, zr);
}

// ---- Channel table --------------------------------------------------------------------------

// Whether the current nucleus may fission in this pass, and as which kind of channel.
void pass_fission_conditions() {
  fission_conditions(w.ia, w.iz, w.uexres, w.anstar, w.rgires, frbkcm.lncmss, w.fp);
  w.lfswdt = w.fp.lfswdt;
  w.lfscur = w.fp.lfscur;
  w.lsubfs = false;
  w.subfis = w.fp.subfis;
  w.agoes = 1;
}

void pairing_and_level_density() {
  if (w.delprs < -kZero) {
    double e1, e2, d;
    eexlvl(w.ia, w.iz, e1, e2, d);
    d *= 1000.0;
    if (evaflg.mpmode > 0) d = pairng(w.iz, w.in, evaflg.mpmode);
    w.delprs = (d < 0 || not_a_number(d)) ? 0.0 : d;
  }
  w.excres = w.uexres - w.delprs;
  if (w.asmres == 0) {
    double asminf, asmzer;
    w.asmres = geta(w.uexres, w.iz, w.in, su.ilvflg, 0, asminf, asmzer);
    w.asmxrs = asminf;
  }
}

// Closes every later state of the particle of channel j.
int group_end(int j) {
  const Evaprd& v = evaprd;
  if (j < 1) return j;
  const int n = v.iaevpr(j) - v.izevpr(j), z = v.izevpr(j);
  if (n >= 0 && n <= 18 && z >= 0 && z <= 16 && v.inzevp(n, z, 2) >= j) return v.inzevp(n, z, 2);
  return j;
}

void channel_table() {
  const Evaprd& v = evaprd;
  const Evaflg& o = evaflg;
  const int a = w.ia, z = w.iz, n = w.in;
  const double u = w.uexres;
  w.jevstr = w.lfscur ? -1 : 0;
  w.levprd = su.jevprd;
  if (o.lhvevp || w.lfscur) pairing_and_level_density();
  // Width normalisation and the channel range.
  if (o.lhvevp) {
    if (w.excres > 2) {
      const double x = 2 * std::sqrt(w.asmres * w.excres);
      if (x < kExpCut) {
        w.cwidt1 = 1;
        w.cwidth = std::pow(x, 2.5) / (2 * w.asmres * std::exp(x));
      } else {
        const double h = std::min(x - 34.538776394910684, 414.4653167389282);
        w.cwidt1 = std::exp(-(x - h));
        w.cwidth = std::pow(x, 2.5) / (2 * w.asmres * std::exp(h));
      }
      w.levprd = su.jevprd;
    } else {
      w.levprd = 6;
    }
    const double t = std::sqrt(std::max(0.0, w.excres) / w.asmres);
    w.tmpres = t;
    const double b = t < 12 ? (t * t + 225) / (225 - t * t)
                            : (t / 15 - 0.8) * 4 * 15 / 0.1295999999999999 + 4.555555555555557;
    w.tmccou = std::pow(b, 1.25);
    w.tmcmlt = 1 / std::sqrt(w.tmccou);
  } else {
    w.cwidth = w.cwidt1 = w.tmccou = w.tmcmlt = 1;
    w.levprd = su.jevprd;
  }
  // Ratio of the fission barrier to the Coulomb energy.
  const double z2a = static_cast<double>(z) * z / a;
  w.efbrat = 1;
  if (o.ifsbcr >= 1 && z2a >= 20 && z > 34 && a > 0) {
    if (higfis.ebfiss < -5e29) {
      higfis.ebfis0 = fssbrr(z, a, -kBig, higfis.dbfiss, frbkcm.lncmss);
      higfis.ebfiss = higfis.ebfis0;
      if (su.lfssbr >= 1 && w.rgires > 0)
        higfis.ebfiss += 0.5 * w.anstar * w.anstar / 0.7 / w.rgires;
    }
    const double coufis = 0.2205875 * z * z / (2 * a13(a / 2));
    const double r = higfis.ebfiss / coufis;
    w.efbrat = (r > 1 || not_a_number(r)) ? 1.0 : r;
  } else if (higfis.ebfiss < -5e29) {
    higfis.ebfiss = higfis.ebfis0 = kBig;
  }
  // Residuals of the light channels (the Dostrovsky factors need them all).
  for (int j = 1; j <= 6; ++j) {
    w.iaaftr(j) = a - v.iaevpr(j);
    w.izaftr(j) = z - v.izevpr(j);
    w.inaftr(j) = w.iaaftr(j) - w.izaftr(j);
    w.aafter(j) = w.iaaftr(j);
    w.zafter(j) = w.izaftr(j);
    w.coumlt(j) = 1;
  }
  // Residuals and barrier multipliers.
  int jevlst = w.jevstr;
  double ppow = 0;
  const bool reduce = o.ifsbcr >= 1 && w.efbrat < 1;
  for (int j = w.jevstr; j <= w.levprd; ++j) {
    if (v.iaevpr(j) > a / 2) break;
    w.iaaftr(j) = a - v.iaevpr(j);
    w.izaftr(j) = z - v.izevpr(j);
    w.inaftr(j) = w.iaaftr(j) - w.izaftr(j);
    w.aafter(j) = w.iaaftr(j);
    w.zafter(j) = w.izaftr(j);
    const int zr = w.izaftr(j), nr = w.inaftr(j);
    const bool usable =
        zr >= 0 && nr >= 0 && (zr != 0 || (z < 1 && j > 0)) && (nr != 0 || (n < 1 && j > 0));
    w.l2beus(j) = usable;
    if (!usable) continue;
    jevlst = j;
    const int zp = v.izevpr(j);
    double f = zp > 0 ? 1 / (1 + 4.0 * zr * zp / (static_cast<double>(z) * z)) : 1.0;
    double m = 1;
    if (j <= 6) {
      f = 1;
    } else {
      m = w.tmcmlt;
      if (w.lhecrr && zp <= 5) {
        const double s = ((zp - 2) / 4.0) * ((zp - 2) / 4.0);
        f = std::pow(f, s);
        m = std::pow(w.tmcmlt, s);
      }
    }
    w.coumlt(j) = 1 / ((1 / m - 1) / f + 1);
    if (j <= 6 && reduce) {
      const double b = 4.0 * zr * std::abs(zp) / (static_cast<double>(z) * z);
      ppow = o.ifsbcr < 101 ? o.ifsbcr * 0.5
                            : (o.ifsbcr % 10000) / 100 + ((o.ifsbcr / 10000) / 100) * b * b;
      double x = b > 0 ? std::pow(b, ppow) : 0.0;
      if (x < 0 || not_a_number(x)) x = 0;
      const double c = (w.efbrat - 1) * x + 1;
      if (not_a_number(w.coumlt(j)) || c < w.coumlt(j)) w.coumlt(j) = c;
    }
  }
  w.levprd = std::max(6, std::min(w.levprd, jevlst));

  // Barrier penetrability factors of the light charged particles.
  double k[7];
  k[2] = bpdost(1, w.zafter(2));
  k[3] = k[2] + 0.06;
  k[4] = k[2] + 0.12;
  k[6] = bpdost(2, w.zafter(6));
  if (w.zafter(6) > 30) k[6] = 0.95 - (0.95 - bpdost(2, 30)) * std::exp(-(w.zafter(6) - 30) / 25);
  k[5] = k[6] - 0.06;
  for (int j = 2; j <= 4; ++j) {
    const double zr = w.zafter(j);
    if (zr > 30) k[j] = (1 - k[j]) * (zr - 30) * (zr - 30) / ((zr - 3) * (zr - 3)) + k[j];
    if (zr > 35)
      k[j] = std::pow(k[j], 0.9);
    else if (zr > 10)
      k[j] = std::pow(k[j], (35 - zr) * 0.1 / 25 + 0.9);
  }
  for (int j = 2; j <= 6; ++j) {
    const double zr = w.zafter(j);
    double c = 0.5 / (std::pow(zr / 45, 6) + 1) + 0.5;
    c = (1 - c) * 0.5 * (v.izevpr(j) - 1) + c;
    double kk = k[j] > 0 ? std::pow(k[j], c) : 0.0;
    kk = kk / (w.coumlt(j) - kk * w.coumlt(j) + kk);
    w.qvzcou(j) = kk;
  }
  w.qvzcou(1) = 1;
  // Inverse-cross-section factors.
  w.ccoul(0) = w.ccoul(1) = w.tmccou;
  const double cp = cedost(1, w.zafter(2));
  w.ccoul(2) = cp + w.tmccou;
  w.ccoul(3) = cp / 2 + w.tmccou;
  w.ccoul(4) = cp / 3 + w.tmccou;
  const double ca = cedost(2, w.zafter(6));
  w.ccoul(6) = ca + w.tmccou;
  w.ccoul(5) = 4.0 / 3.0 * ca + w.tmccou;
  // Heavy fragments.
  for (int j = 7; j <= w.levprd; ++j) {
    w.ccoul(j) = kBig;
    if (!w.l2beus(j) || w.izaftr(j) < 1 || w.inaftr(j) < 1) continue;
    if (v.iaevpr(j) == v.iaevpr(j - 1) && v.izevpr(j) == v.izevpr(j - 1) && w.l2beus(j - 1)) {
      w.ccoul(j) = w.ccoul(j - 1);
      w.coumlt(j) = w.coumlt(j - 1);
      w.qvzcou(j) = w.qvzcou(j - 1);
      continue;
    }
    const int zp = v.izevpr(j);
    const double zr = w.zafter(j);
    if (reduce) {
      const double b = 4.0 * zr * std::abs(zp) / (static_cast<double>(z) * z);
      ppow = o.ifsbcr < 101 ? o.ifsbcr * 0.5
                            : (o.ifsbcr % 10000) / 100 + ((o.ifsbcr / 10000) / 100) * b * b;
      double x = b > 0 ? std::pow(b, ppow) : 0.0;
      if (x < 0 || not_a_number(x)) x = 0;
      const double c = (w.efbrat - 1) * x + 1;
      if (c < w.coumlt(j)) w.coumlt(j) = c;
    }
    w.qvzcou(j) = 1;
    const double r0 = (0.006103 * zr * zp + 1) * 2.173 / (0.009444 * zr * zp + 1);
    w.coumlt(j) = 1.4399651731164018 * w.coumlt(j) / 0.88235 / r0;
    const double ra = (a13(w.iaaftr(j)) + a13(v.iaevpr(j))) / a13(w.iaaftr(j));
    w.ccoul(j) = (r0 / 1.5) * (r0 / 1.5) * w.tmccou * ra * ra;
    if (w.lhecrr && zp <= 5) {
      const double h = ((zp - 2) / 4.0) * ((zp - 2) / 4.0);
      w.ccoul(j) = std::pow(w.ccoul(j) / w.ccoul(6), h) * w.ccoul(6);
    }
  }

  // Thresholds.
  int leskip = -2;
  for (int j = w.jevstr; j <= w.levprd; ++j) {
    w.qevprt(j) = w.thremn(j) = kBig;
    for (int i = 1; i <= 5; ++i) {
      w.thresh(i, j) = kBig;
      w.qtilde(i, j) = kBig;
      w.gwidth(i, j) = 0;
      w.semiss(i, j) = 0;
      w.argexp(i, j) = 0;
      w.akfctr(i, j) = 0;
      w.safety(i, j) = 0;
      w.jjsnew(i, j) = w.jjsnmx(i, j) = -1;
    }
    w.tm2dcy(j) = 0;
    w.l2beus(j) = false;
    w.lopen(j) = false;
    if (j <= leskip) continue;
    const int pa = v.iaevpr(j), pz = v.izevpr(j);
    const int ar = a - pa, zr = z - pz, nr = ar - zr;
    if (j >= 1) {
      if (ar < zr) {
        leskip = group_end(j);
        continue;
      }
      if (a < 2 * pa) {
        leskip = w.levprd;
        continue;
      }
      if (z < 2 * pz) {
        leskip = group_end(j);
        continue;
      }
      if (zr < 0 || (zr == 0 && (z > 0 || pz > 0)) || (z == 0 && j != 1)) {
        leskip = group_end(j);
        continue;
      }
      if (nr < 0 || (nr == 0 && (n > 0 || j != 2)) || (n == 0 && j != 2)) {
        leskip = group_end(j);
        continue;
      }
    }
    if (j == -1) {
      w.exmaft(-1) = w.exmres;
      w.igrsta(-1) = w.igrcur;
      w.qevprt(-1) = 0;
      w.delpai(-1) = pai4fs(z, n, w.delprs);
      for (int i = 1; i <= 5; ++i) w.thresh(i, -1) = higfis.ebfiss;
      w.thresh(5, -1) = kBig;
      w.qtilde(4, -1) = higfis.ebfiss + w.delpai(-1);
      w.thremn(-1) = higfis.ebfiss;
      w.lopen(-1) = true;
      continue;
    }
    if (j == 0) {
      w.exmaft(0) = w.exmres;
      w.qevprt(0) = 0;
      // The photon channel receives no width: gamma emission is left to the gamma cascade.
      continue;
    }
    w.exmaft(j) = excess(ar, zr, w.igrsta(j));
    w.qevprt(j) = w.exmaft(j) - w.exmres + v.exmsev(j);
    if (u < w.qevprt(j)) {
      leskip = group_end(j);
      continue;
    }
    w.amrdcd(j) = static_cast<double>(pa) * ar / (pa + ar) * v.amevpr(j);
    double vb = 0, lower = kBig;
    if (pz > 0) {
      vb = 0.88235 * w.coumlt(j) * w.qvzcou(j) * pz * w.zafter(j) / (a13(ar) + v.rhoevp(j));
      if (n == 0) {
        vb = std::min(vb, 0.5 * u);
        w.coubrr(j) = vb;
        w.f1sgxi(j) = w.hbomeg(j) = w.etainv(j) = w.akainv(j) = w.epsmin(j) = 0;
      } else {
        double hw;
        if (j <= 3)
          hw = su.hbomep;
        else if (j == 4)
          hw = su.hbomh3;
        else if (j == 5)
          hw = su.hbome3;
        else if (j == 6)
          hw = su.hbomea;
        else {
          const double ww = (pa - 4.0) / pa;
          hw = ww * su.hbomeh + (1 - ww) * su.hbomea;
        }
        hw *= w.coumlt(j) / w.tmccou;
        w.hbomeg(j) = std::min(hw * std::sqrt(2.4 * w.zafter(j) / ar), M_PI * vb);
        const double rho = w.hbomeg(j) / kTwoPi;
        const double t = rho * M_LN2;
        const double d = std::min((1 / w.qvzcou(j) - 1) * vb, t);
        const double e = vb + d;
        w.coubrr(j) = e;
        w.etainv(j) = rho / e;
        vb = e - t;
        w.epsmin(j) = std::max(1 - 5 * w.etainv(j) * std::cbrt(static_cast<double>(pz)),
                               0.5 - 0.3 * (w.zafter(j) + 70) / (70 + w.zafter(j) * w.zafter(j)));
        const double rr = 1.5 * std::cbrt(static_cast<double>(ar)) / 197.327053;
        w.akainv(j) = 2 * rr * rr * w.ccoul(j) * e * w.amrdcd(j);
        const double eps1 = 1 - M_LN2 * w.etainv(j);
        const double e6 = std::pow(eps1, 6);
        const double q = std::cbrt(e6 / (std::pow(2 * w.etainv(j), 6) + e6));
        double f1 = w.etainv(j) * std::log(1.5) / (eps1 - w.epsmin(j)) / std::sqrt(eps1) *
                    (std::sqrt(w.akainv(j) * eps1) + 1) / (1 + std::sqrt(w.akainv(j))) * q;
        if (not_a_number(f1)) f1 = 0;
        w.f1sgxi(j) = std::clamp(f1, 0.0, 0.95);
        lower = w.epsmin(j) * e;
      }
    }
    for (int i = 1; i <= 4; ++i) w.thresh(i, j) = w.qevprt(j) + vb;
    w.thresh(5, j) = w.qevprt(j) + lower;
    w.thremn(j) = std::min(w.thresh(4, j), w.thresh(5, j));
    if (w.thremn(j) > u) {
      leskip = group_end(j);
      continue;
    }
    // Levels of the residual.
    double e1, e2, dp;
    eexlvl(ar, zr, e1, e2, dp);
    if (o.mpmode > 0) dp = pairng(zr, nr, o.mpmode) / 1000;
    w.eex1st(j) = 1000 * e1;
    w.eex2nd(j) = 1000 * e2;
    dp *= 1000;
    w.delpai(j) = (dp < 0 || not_a_number(dp)) ? 0.0 : dp;
    if (w.lorcmp && v.ievtkp(j) == w.kproj0) {
      w.thresh(1, j) = kBig;
      if (w.delpai(j) <= kZero && w.eex1st(j) > kZero) w.delpai(j) = w.eex1st(j);
    }
    if (nr == 4 && zr == 4) {
      const double x = u - w.thresh(5, j);
      w.delpai(j) = x - 6.1 > 0 ? 6.0 : std::max(0.0, x - 0.1);
    }
    w.qtilde(4, j) = w.thresh(4, j) + w.delpai(j);
    w.qtilde(5, j) = w.thresh(5, j) + w.delpai(j);
    if (w.delpai(j) > kZero) {
      w.qtilde(1, j) = w.thresh(1, j);
      w.qtilde(2, j) = (w.eex1st(j) > kZero && w.delpai(j) > 1.000000000000001 * w.eex1st(j))
                           ? w.eex1st(j) + w.thresh(2, j)
                           : kBig;
      w.qtilde(3, j) = (1.000000000000001 * w.eex1st(j) < w.eex2nd(j) &&
                        w.delpai(j) > 1.000000000000001 * w.eex2nd(j))
                           ? w.eex2nd(j) + w.thresh(3, j)
                           : kBig;
    } else {
      w.qtilde(1, j) = w.qtilde(2, j) = w.qtilde(3, j) = kBig;
    }
    w.lopen(j) = true;
  }
}

// ---- Widths ---------------------------------------------------------------------------------

// Spin range of the continuum residual of channel j.
void continuum_spins(int j, int i) {
  const int s = evaprd.jjsevp(j);
  if (j < 1 || w.jjscur < 0 || s < 0) {
    w.jjsnew(i, j) = w.jjsnmx(i, j) = -1;
    return;
  }
  w.jjsnmx(i, j) = w.jjsmax + s;
  if (w.jjscur - s >= 0) {
    w.jjsnew(i, j) = w.jjscur - s;
    return;
  }
  int best = std::abs(w.jjscur - s);
  for (int jj = w.jjsmin + 2; jj <= w.jjsmax; jj += 2) best = std::min(best, std::abs(jj - s));
  w.jjsnew(i, j) = best;
}

// Level-density integrals of the continuum sub-channel (i, j), scaled by expsof.
void continuum_integrals(int i, int j) {
  const double smax = w.semiss(i, j), a = w.asmumx(i, j);
  const double eo = w.expsof;
  if (smax <= 2.506) {
    w.e0widj(i, j) = w.e1widj(i, j) = 0;
    w.e0blwj(i, j) = 0.5 * kCm * smax * smax * eo;
    w.e1blwj(i, j) = kCm * smax * smax * smax * smax / (16 * a) * eo;
    w.semixx(i, j) = smax;
    w.expsem(i, j) = std::exp(smax - w.soffst);
    return;
  }
  const double rs = std::sqrt(smax);
  const double d = dawsni(rs);
  const double ex = std::exp(smax - w.soffst);
  w.expsem(i, j) = ex;
  const double g0 = 4 * d - 2 / rs;
  w.e0widj(i, j) = g0 * ex - kG0Sm * eo;
  w.e1widj(i, j) =
      ((smax * smax * g0 - (rs - d)) * ex - (kG0Sm * smax * smax - kHSm) * eo) / (4 * a);
  w.e0blwj(i, j) = 0.5 * kCm * kSm * kSm * eo;
  w.e1blwj(i, j) = kCm * kSm * kSm * (2 * smax * smax - kSm * kSm) / (16 * a) * eo;
  w.semixx(i, j) = kSm;
}

// Width of fission as a statistical channel: the saddle level density above the barrier, the
// barrier transmission below it.
void fission_width() {
  const double tr = fsbrtr(w.ia, w.iz, higfis.ebfiss, higfis.dbfiss, w.uexres);
  double gwdhlp;
  if (su.kfssbr < 2) {
    gwdhlp = tr / kTwoPi;
    w.fstran = 0;
  } else {
    gwdhlp = 1 / kTwoPi;
    w.fstran = tr * w.expsof;
    if (tr < 1e-30) {
      w.lsubfs = false;
      w.semiss(4, -1) = w.gwidth(4, -1) = 0;
    }
  }
  if (w.semiss(4, -1) < kZero) return;
  if (w.lsubfs) {
    w.e0widj(4, -1) = w.e1widj(4, -1) = w.e1blwj(4, -1) = 0;
    w.e0blwj(4, -1) = w.fstran;
  } else {
    continuum_integrals(4, -1);
    const double i0 = w.e0widj(4, -1) + w.e0blwj(4, -1);
    if (w.fstran > i0 * w.akfctr(4, -1)) {
      w.e0widj(4, -1) = 0;
      w.e0blwj(4, -1) = w.fstran / w.akfctr(4, -1);
    }
  }
  double g = (w.e0widj(4, -1) + w.e0blwj(4, -1)) * gwdhlp * w.akfctr(4, -1);
  if (g < 0 || not_a_number(g)) g = 0;
  w.gwidth(4, -1) = g;
  w.safety(4, -1) = 1;
  w.gwdtot += g;
  if (g >= 1e-30) w.ievprd = -1;
}

void widths() {
  const Evaprd& v = evaprd;
  const double u = w.uexres;
  const int z = w.iz, n = w.in;
  w.semimx = 0;
  w.ievprd = 0;
  w.ltmdpn = false;
  for (int j = w.jevstr; j <= w.levprd; ++j) {
    if (!w.lopen(j)) continue;
    const int ar = w.iaaftr(j), zr = w.izaftr(j), nr = w.inaftr(j);
    // Discrete residual levels.
    if (j >= 1) {
      const int gs = w.igrsta(j) > 0 ? ground_spin(ar, w.igrsta(j)) : ar % 2;
      for (int i = 1; i <= 3; ++i) {
        if (u - w.qtilde(i, j) > 0) {
          w.semiss(i, j) = u - w.qevprt(j) - w.qtilde(i, j) + w.thresh(i, j);
          if (w.semiss(i, j) > kZero) w.ljspip = true;
          const int jj = (i == 1 && w.igrsta(j) > 0) ? gs : unknown_level_spin(ar, zr, gs, i);
          w.argexp(i, j) = jj + 1;
          w.jjsnew(i, j) = w.jjsnmx(i, j) = jj;
          if (i == 1 && w.lorcmp && v.ievtkp(j) == w.kproj0) {
            w.gwidth(i, j) = w.argexp(i, j) = w.semiss(i, j) = 0;
            w.thresh(1, j) = kBig;
          }
          w.akfctr(i, j) = 0.5 * evaflg.fdscst;
        } else {
          w.thresh(i, j) = kBig;
          w.jjsnew(i, j) = w.jjsnmx(i, j) = -1;
          w.semiss(i, j) = w.gwidth(i, j) = w.akfctr(i, j) = w.argexp(i, j) = 0;
        }
      }
    }
    // The level continuum above and below the barrier.
    for (int i = 4; i <= 5; ++i) {
      continuum_spins(j, i);
      const double us = u - w.thresh(i, j);
      if (us > 0) {
        double asminf, asmzer;
        w.asmumx(i, j) = j == -1 ? getaf(us, z, n, w.asmres, w.asmxrs, su.ilvflg, 0, asminf, asmzer)
                                 : geta(us, zr, nr, su.ilvflg, 0, asminf, asmzer);
        w.asmumn(i, j) = asmzer;
        w.argexp(i, j) = u - w.qtilde(i, j);
      } else {
        w.argexp(i, j) = -1;
      }
      if (w.argexp(i, j) <= 0) {
        w.gwidth(i, j) = w.semiss(i, j) = 0;
        if (j == -1 && us + w.subfis > 0) {
          // Fission below the barrier.
          w.lsubfs = true;
          w.akfctr(i, -1) = 1;
          w.thresh(i, -1) -= w.subfis;
          w.semiss(i, -1) = w.subfis;
        } else {
          w.thresh(i, j) = kBig;
        }
      } else {
        const double s = 2 * std::sqrt(w.argexp(i, j) * w.asmumx(i, j));
        w.semiss(i, j) = s;
        w.semimx = std::max(w.semimx, s);
        w.akfctr(i, j) = 1;
      }
    }
    double tm = kBig;
    for (int i = 1; i <= 5; ++i) tm = std::min(tm, w.thresh(i, j));
    w.thremn(j) = tm;
    if (tm > u) {
      w.l2beus(j) = false;
      w.tm2dcy(j) = 0;
      continue;
    }
    w.l2beus(j) = true;
    w.ievprd = j;
    if (v.genevp(j) < 1e-30) {
      w.tm2dcy(j) = kBig;
    } else {
      w.ltmdpn = true;
      const double tau = kHbar / v.genevp(j) * w.cwidt1;
      w.tm2dcy(j) = -std::log(1 - flrndm()) * tau;
    }
  }
  // Common scale of the widths.
  w.levprd = std::max(6, w.ievprd);
  const double s = w.semimx;
  // Hundreds of MeV of excitation per nucleon put the largest continuum exponent beyond what the
  // scaled widths can hold (e^(s/2) overflows above s = 1418): no emission is chosen, and the
  // interaction that left such a nucleus is sampled again.
  if (s >= 1400) {
    rt::write_l(iounit::lunerr,
                " *** Evaporation: excitation (MeV) beyond the range of the widths,"
                " the interaction is resampled ***",
                w.uexres, w.ia, w.iz);
    cmblnc.lresmp = true;
    w.gwdtot = w.gwdncl = 0;
    w.ievprd = 0;
    w.ljspip = false;
    return;
  }
  if (s < 207.2326583694641)
    w.soffst = s - 23.025850929940454;
  else if (s < 414.4653167389282)
    w.soffst = s - 207.2326583694641;
  else
    w.soffst = s / 2;
  w.expsof = std::exp(-w.soffst);
  w.gwdtot = w.gwdncl = 0;
  w.ievprd = 0;
  for (int j = w.jevstr; j <= w.levprd; ++j) {
    if (!w.l2beus(j) || j == 0) continue;
    if (j == -1) {
      fission_width();
      continue;
    }
    const int ar = w.iaaftr(j);
    const double ra = a13(ar);
    const double pir2 = kPiR2 * ra * ra;
    double gwdhlp;
    if (j == 1)
      gwdhlp = pir2 * v.gspinj(1) * w.amrdcd(1) / kPi2 / kHbarc2 * evapix.alpdst(ar);
    else
      gwdhlp = pir2 * v.gspinj(j) * w.amrdcd(j) / kPi2 / kHbarc2 * w.ccoul(j);
    const double beta = j == 1 ? evapix.betdst(ar) : 0.0;
    for (int i = 1; i <= 3; ++i) {
      const double eps = w.semiss(i, j);
      if (eps < kZero) continue;
      double f;
      if (j == 1) {
        f = 1 + beta / eps;
      } else {
        f = 1 - (w.thresh(i, j) - w.qevprt(j)) / eps;
        if (not_a_number(f) || f < 0) f = 0;
      }
      w.gwidth(i, j) = eps * gwdhlp * f * w.argexp(i, j) * w.akfctr(i, j) * w.expsof;
      w.safety(i, j) = 1;
    }
    for (int i = 4; i <= 5; ++i) {
      if (w.semiss(i, j) < kZero) continue;
      continuum_integrals(i, j);
      const double i0 = w.e0widj(i, j) + w.e0blwj(i, j);
      const double i1 = w.e1widj(i, j) + w.e1blwj(i, j);
      double g;
      if (j == 1) {
        g = (i1 + i0 * beta) * gwdhlp * w.akfctr(i, j);
      } else {
        const double frac = i == 4 ? 1 - w.f1sgxi(j) : w.f1sgxi(j);
        g = frac * gwdhlp * i1 * w.akfctr(i, j);
      }
      if (g < 0 || not_a_number(g)) g = 0;
      w.gwidth(i, j) = g;
      w.safety(i, j) = 1;
    }
    for (int i = 1; i <= 5; ++i) {
      const double g = w.gwidth(i, j);
      w.gwdtot += g;
      if (j >= 1) w.gwdncl += g;
      if (g >= 1e-30) w.ievprd = j;
    }
    if (j > 6 && v.genevp(j) > 1e-30) w.tm2dcy(j) /= w.expsof;
  }
  w.levprd = std::max(6, w.ievprd);
  // Fission against the neutron continuum.
  w.agoes = 1;
  w.fp.agoes = 1;
  const bool neutrons = w.lopen(1) && w.l2beus(1) && w.gwidth(4, 1) > 0;
  if (w.lfswdt && neutrons && w.iz < 89 && higfis.lagoes) {
    prefission_correction(w.iz, u, w.gwidth(4, 1), w.semiss(4, 1), w.asmumx(4, 1),
                          evapix.betdst(w.iaaftr(1)), w.soffst, w.expsof,
                          w.e0widj(4, 1) + w.e0blwj(4, 1), w.e1widj(4, 1) + w.e1blwj(4, 1), w.fp);
    w.agoes = w.fp.agoes;
  }
  if (w.lfscur) {
    w.lfscur = w.lfswdt = w.gwidth(4, -1) >= 1e-30;
    if (w.lfscur && higfis.lagoes && w.agoes > 0) {
      const double g = w.gwidth(4, -1);
      w.gwidth(4, -1) = g / w.agoes;
      w.gwdtot -= g - w.gwidth(4, -1);
    }
  } else if (w.lfswdt && neutrons) {
    // The fission width from the fission probability relative to neutron emission.
    fission_probability(w.ia, w.iz, u, frbkcm.lncmss, su.ilvflg, w.fp);
    const double pf = w.fp.probfs;
    w.jevstr = -1;
    w.l2beus(-1) = true;
    for (int i = 1; i <= 5; ++i) w.gwidth(i, -1) = 0;
    const double g = w.gwidth(4, 1) * pf / (1 - pf) / w.safety(4, 1);
    w.gwidth(4, -1) = (g > 0 && !not_a_number(g)) ? g : 0.0;
    w.gwdtot += w.gwidth(4, -1);
    w.gwdncl += w.gwidth(4, -1);
  }
}

double subchannel_sum(int j) {
  double s = 0;
  for (int i = 1; i <= 5; ++i) s += w.gwidth(i, j);
  return s;
}

// Time-dependent emission of unstable fragment states: the channels whose state has decayed
// before the emission are removed from the choice.  False when no channel is left.
bool time_window() {
  if (w.tmevpr < 1e-30) {
    w.ievprd = w.levprd;
    w.tmevpr = 0;
    w.gwdnrm = w.gwdncn = 0;
    for (int j = w.jevstr; j <= 6; ++j) {
      if (!w.l2beus(j)) continue;
      const double s = subchannel_sum(j);
      w.gwdnrm += s;
      if (j >= 0) w.gwdncn += s;
    }
    w.tctoff = 1e-15 * (1 - std::log(1 - flrndm()));
  } else {
    w.ievprd = 6;
    w.gwdtot = w.gwdnrm;
    w.gwdncl = w.gwdncn;
    const double tmchck = w.expsof * w.tmevpr / w.cwidt1;
    if (w.tctoff <= tmchck) {
      w.ievprd = 0;
      w.gwdtot = w.gwdncl = 0;
    } else {
      for (int j = 7; j <= w.levprd; ++j) {
        if (!w.l2beus(j)) continue;
        const double s = subchannel_sum(j);
        if (s <= 1e-30) continue;
        if (w.tmevpr > w.tm2dcy(j)) {
          for (int i = 1; i <= 5; ++i) w.gwidth(i, j) = 0;
        } else {
          w.gwdtot += s;
          w.gwdncl += s;
          w.ievprd = j;
        }
      }
    }
  }
  w.levprd = w.ievprd;
  const double gwdsav = w.gwdtot;
  if (gwdsav > 0) {
    const double tau = kHbar / gwdsav / w.cwidth;
    w.tmevpr -= std::log(1 - flrndm()) * tau;
  }
  return w.gwdncl >= 1e-30 || (w.ljspip && w.gwdtot >= 1e-30);
}

// Draws the channel and sub-channel of the next emission.
void choose(int& jemiss, int& isubch) {
  const double t = flrndm() * w.gwdtot;
  double sum = 0;
  int jl = 0, il = 0;
  jemiss = kFirstCh - 1;
  for (int j = w.jevstr; j <= w.levprd && jemiss < kFirstCh; ++j) {
    if (!w.l2beus(j)) continue;
    for (int i = 1; i <= 5; ++i) {
      const double g = w.gwidth(i, j);
      if (g > 0) {
        jl = j;
        il = i;
      }
      sum += g;
      if (t < sum) {
        jemiss = j;
        isubch = i;
        break;
      }
    }
  }
  if (jemiss < kFirstCh) {
    // Rounding let the walk pass the end: the last sub-channel with a positive width.
    jemiss = jl;
    isubch = il;
  }
  w.rndchn = flrndm();
}

void drop_subchannel(int i, int j) {
  const double g = w.gwidth(i, j);
  w.gwidth(i, j) = 0;
  w.gwdtot -= g;
  w.gwdnrm -= g;
  if (j >= 1) {
    w.gwdncl -= g;
    w.gwdncn -= g;
  }
  w.ifreje = 0;
}

// ---- Emission energy ------------------------------------------------------------------------

// The part of I0 (k = 0, times beta) or of I1 (k = 1) from s_m up to s = ln x + soffst.
double upper_part(int k, double x, double smax, double a, double beta) {
  const double s = std::log(x) + w.soffst;
  const double rs = std::sqrt(std::max(s, 1e-300));
  const double d = dawsni(rs);
  const double g0 = (4 * d - 2 / rs) * x - kG0Sm * w.expsof;
  if (k == 0) return beta * g0;
  return (g0 * smax * smax - ((rs - d) * x - kHSm * w.expsof)) / (4 * a);
}

// Solves upper_part(k, x) = target for s on the part above s_m by successive parabolas.
double solve_upper(int k, double target, double part, double smax, double a, double beta,
                   double xhigh) {
  double xl = kExpSm * w.expsof, fl = -target;
  double xh = xhigh, fh = part - target;
  double xm = xl + 0.25 * target / part * (xh - xl);
  double fm = upper_part(k, xm, smax, a, beta) - target;
  const double epsfun = 2e-5 * part, epssxt = 2e-5 * smax;
  double sprev = std::log(xm) + w.soffst;
  for (int it = 0; it < 100; ++it) {
    // A bracket narrowed to adjacent doubles holds the root as well as it can be resolved.
    if (!(xl < xm && xm < xh)) break;
    // The fit is made on scaled abscissae and values. At excitations where s_max exceeds about
    // a thousand, x reaches 1e240 and the width integrals 1e238: a fixed abscissa scale of 1e-80
    // would still let the products of the fit overflow, so such brackets are fitted on x over
    // the largest abscissa, and values above 1e100 on f over the channel's integral.
    const double big = std::max({xl, xm, xh});
    const double sc = big > 1e100 ? (big < 1e230 ? 1e-80 : 1 / big) : 1.0;
    const double sf = part > 1e100 ? 1 / part : 1.0;
    double aa, bb, cc;
    parabo(aa, bb, cc, xl * sc, xm * sc, xh * sc, fl * sf, fm * sf, fh * sf);
    double xn = -1;
    const double disc = bb * bb - 4 * aa * cc;
    if (std::abs(aa) > 1e-300 && disc >= 0) {
      const double sq = std::sqrt(disc);
      xn = (-bb + sq) / (2 * aa) / sc;
      if (!(xn > xl && xn < xh)) xn = -(bb + sq) / (2 * aa) / sc;
    } else if (std::abs(bb) > 1e-300) {
      xn = -cc / bb / sc;
    }
    if (!(xn > xl && xn < xh)) {
      // The parabola leaves the bracket: a secant step of the bracket instead.
      xn = (fh - fl) != 0 ? xl - fl * (xh - xl) / (fh - fl) : 0.5 * (xl + xh);
      if (!(xn > xl && xn < xh)) xn = 0.5 * (xl + xh);
    }
    const double fn = upper_part(k, xn, smax, a, beta) - target;
    if (fn > fm) {
      xl = xm;
      fl = fm;
    } else {
      xh = xm;
      fh = fm;
    }
    xm = xn;
    fm = fn;
    const double sn = std::log(xn) + w.soffst;
    if (std::abs(fn) <= epsfun && std::abs(sn - sprev) <= epssxt) break;
    sprev = sn;
  }
  return std::log(xm) + w.soffst;
}

// Samples s of the continuum sub-channel (i, j) from its width integrand.
double sample_s(int i, int j, double r) {
  const double smax = w.semiss(i, j), a = w.asmumx(i, j);
  const double beta = j == 1 ? evapix.betdst(w.iaaftr(j)) : 0.0;
  const double e0c = j == 1 ? w.e0widj(i, j) * beta : 0.0;
  const double e1c = w.e1widj(i, j);
  const double e0l = j == 1 ? w.e0blwj(i, j) * beta : 0.0;
  const double e1l = w.e1blwj(i, j);
  const double t = r * (e0c + e1c + e0l + e1l);
  const double sm = w.semixx(i, j);
  if (e0c > t) return solve_upper(0, t, e0c, smax, a, beta, w.expsem(i, j));
  if (e0c + e1c > t) return solve_upper(1, t - e0c, e1c, smax, a, beta, w.expsem(i, j));
  if (e0c + e1c + e0l > t) return std::sqrt((t - e0c - e1c) / e0l) * sm;
  const double r2 = e1l > 0 ? std::min(1.0, (t - e0c - e1c - e0l) / e1l) : 0.0;
  const double q = sm / smax;
  const double y = 1 - std::sqrt(std::max(0.0, (q * q - 2) * r2 * q * q + 1));
  return smax * std::sqrt(std::max(0.0, y));
}

// Fermi-gas level density at u with parameter b, relative to an offset.
double rho_rel(double b, double u, double off) {
  const double s = 2 * std::sqrt(b * u);
  if (s > 2.5) return std::exp(s - off) / std::pow(u * u * u * u * u * b, 0.25);
  return std::exp(2.5 - off) * b / 1.7469281074217107;
}

enum class Sample { Accept, Again, Drop };

// The energy of one emission of sub-channel (i, j): the residual's excitation uexnew and the
// kinetic energy ekemis, with the acceptance tests of continuum samples.
Sample sample_energy(int i, int j, double& uexnew, double& uexmin) {
  const double u = w.uexres;
  if (i <= 3) {
    uexnew = uexmin = i == 1 ? 0.0 : (i == 2 ? w.eex1st(j) : w.eex2nd(j));
    return Sample::Accept;
  }
  const double a = w.asmumx(i, j);
  const double s = sample_s(i, j, w.rndchn);
  double couthr = w.thresh(i, j) - w.qevprt(j);
  if (std::abs(couthr) < 5e-15) couthr = 0;
  uexmin = w.qtilde(i, j) - w.thresh(i, j);
  double ekemis = u - w.qtilde(i, j) - s * s / (4 * a) + couthr;
  uexnew = u - ekemis - w.qevprt(j);
  // The level density at the sampled energy against the one the widths assumed.
  if (evaflg.lasmen && a > w.asmumn(i, j)) {
    const double delnow = w.qtilde(i, j) - w.thresh(i, j);
    if (uexnew <= delnow) return Sample::Again;
    double asminf, asmzer;
    const double anow = geta(uexnew, w.izaftr(j), w.inaftr(j), su.ilvflg, 0, asminf, asmzer);
    const double up = uexnew - delnow;
    const double off = 2 * std::sqrt(a * up) - 23.025850929940454;
    const double ratio = rho_rel(anow, up, off) / rho_rel(a, up, off);
    if (flrndm() >= ratio) {
      ++w.ifreje;
      const double share = w.gwdtot > 0 ? w.gwidth(i, j) / w.gwdtot : 0.0;
      if (w.ifreje <= 5 * static_cast<int>(std::lround(share)) + 10) return Sample::Again;
      return Sample::Drop;
    }
  }
  // Sub-barrier emission of charged particles.
  if (j >= 2 && w.in > 0 && w.coubrr(j) > 0) {
    const double ep = ekemis / w.coubrr(j);
    if (!(ep > 0)) return Sample::Again;
    const double eta = w.etainv(j), ka = w.akainv(j);
    const double ra = a13(w.iaaftr(j));
    const double ww = kPiR2 * w.ccoul(j) * ra * ra;
    const double s0 = ((1 - w.f1sgxi(j)) * std::max(0.0, 1 - (1 - eta * M_LN2) / ep) +
                       (1 - w.epsmin(j) / ep) * w.f1sgxi(j)) *
                      ww;
    if (eta > 0 && ka > 0) {
      const double h = (ep - 1) / eta;
      const double pre = (1 + 1 / std::sqrt(ep * ka)) / (1 + 1 / std::sqrt(ka)) * ww;
      double sg = h > kExpCut ? pre * (ep - 1) / ep : pre * eta / ep * std::log1p(std::exp(h));
      const double e6 = std::pow(ep, 6);
      sg *= std::cbrt(e6 / (std::pow(2 * eta, 6) + e6));
      if (!(s0 > 0) || flrndm() >= sg / s0) return Sample::Again;
    }
  }
  if (uexnew <= 0.001) {
    if (uexnew >= 0.999999999999999 * uexmin) {
      uexmin = std::min(0.0, uexmin);
      if (not_a_number(uexmin)) uexmin = 0;
    }
    uexnew = 0;
  }
  return Sample::Accept;
}

// The matched level of the residual after an emission (or none), its spin and gamma decision.
void residual_levels(int j, int isub, double amrsnw, double& uexnew) {
  w.lgtgam = false;
  level_list(w.ia, w.iz);
  int kbelow = 0;
  int lev = match_level(uexnew, kbelow);
  if (lev == 0) {
    w.istres = 0;
    return;
  }
  const Rsnclv& r = rsnclv;
  const double reach = 1000 * r.ernclv(lev) + amrsnw + evaprd.amevpr(j);
  if (reach * reach >= w.umo2) lev = kbelow;
  uexnew = lev == 1 ? 0.0 : 1000 * r.ernclv(lev);
  w.istres = 10000 + lev;
  w.jjsnew(isub, j) = w.jjsnmx(isub, j) = level_spin(w.ia, w.iz, lev);
  if (w.ia == 8 && w.iz == 4) return;
  if (std::abs(r.wrnclv(lev)) < 1e-30) {
    w.lgtgam = true;
    return;
  }
  w.lgtgam = gamma_decays(w.ia, w.iz, lev);
}

// Emission of sub-channel (i, j) once its energy is accepted.
void emit(int j, int i, double uexnew) {
  const Evaprd& v = evaprd;
  const double amrsnw = v.amumev * w.aafter(j) + w.exmaft(j);
  w.uexres = uexnew;
  w.ia = w.iaaftr(j);
  w.iz = w.izaftr(j);
  w.in = w.ia - w.iz;
  w.lorcmp = false;
  residual_levels(j, i, amrsnw, uexnew);
  w.uexres = uexnew;
  w.amresd = amrsnw;
  const double amold = w.umo;
  w.amrstr = amrsnw + uexnew;
  w.delprs = w.delpai(j);
  w.exmres = w.exmaft(j);
  w.igrcur = w.igrsta(j);
  const double r = 1.18 * a13(w.ia);
  w.rgires = 0.4 * w.amrstr * r * r;
  // Spin of the residual.
  w.jjscur = w.jjsmin = w.jjsnew(i, j);
  w.jjsmax = w.jjsnmx(i, j) >= 0 ? w.jjsnmx(i, j) : w.jjsnew(i, j);
  if (w.lmgivn && w.jjscur >= 0) angular_momentum_to_spin();
  const double erncm = (w.amrstr * w.amrstr + w.umo2 - v.amevsq(j)) / (2 * amold);
  two_body(j, erncm, amold - erncm);
}

// ---- Entry -------------------------------------------------------------------------------

void first_call() {
  su.lfirst = false;
  Evaflg& e = evaflg;
  e.ifkymx = 1;
  e.lifkey = false;
  if (e.msmode < 1) e.msmode = 0;
  if (e.mfmode < 1) e.mfmode = 0;
  if (e.mumode < 0) e.mumode = 1;
  if (e.memode < 1) e.memode = 0;
  if (e.mrmode < 1) e.mrmode = 0;
  if (e.itmcrr < 1) e.itmcrr = 0;
  e.iasycr = 1;
  if (e.ifsbcr < 1) e.ifsbcr = 0;
  if (e.ifssbr < 1) e.ifssbr = 0;
  if (e.ievfss > 1) e.ifssbr = std::max(e.ifssbr, 1);
  e.ltmcrr = e.lhvevp;
  e.lufull = e.lasmen = e.ldsclv = e.lndsld = e.lbrpen = e.lnwbrp = e.lqvzco = e.lhvcal = e.lhvral =
      true;
  e.lnwlow = e.lgmcmp = e.lgdrft = e.ldscgm = e.loldsm = e.lnaipr = e.lguspr = e.lhvsgf = e.lbzzcr =
      false;
  e.lmnjpr = e.jsipfl > 0;
  for (int k = 0; k <= 2; ++k) {
    e.brpnfr(k) = 0.1;
    e.ebrpfr(k) = 0.3;
    e.emvbrp(k) = 3.0;
  }
  if (std::abs(cmshpr.gamfss) < kZero) cmshpr.gamfss = 1.0 / 30.0;
  su.jfssbr = e.ifssbr % 100;
  su.kfssbr = (e.ifssbr % 10000) / 100;
  su.lfssbr = (e.ifssbr % 1000000) / 10000;
  su.jtmcrr = e.itmcrr % 100;
  su.ilvflg[0] = 100 * std::abs(e.mpmode) + e.ilvmod + 10000 * e.msmode + 1000000 * e.mumode +
                 10000000 * e.mfmode;
  su.ilvflg[1] = su.lfssbr;
  su.hbomep = 6;
  su.hbomh3 = 6;
  su.hbome3 = 7;
  su.hbomea = 6;
  su.hbomeh = 5;
  sthvev(su.jevprd);
  Evaprd& v = evaprd;
  for (int j = 0; j <= su.jevprd; ++j) v.amevsq(j) = v.amevpr(j) * v.amevpr(j);
  int izz0 = 0;
  v.qbrbe8 = excess(8, 4, izz0) - 2 * v.exmsev(6);
}

// Spin of the nucleus at entry.
void initial_spin(int istlev) {
  w.jjscur = -1;
  if (w.lorcmp && w.kproj0 == 7) {
    if (w.igrcur < 1) flabrt("EVPRTN", "IGRCUR=<0");
    w.jjscur = ground_spin(w.ia, w.igrcur) == 0 ? 2 : -1;
  } else if (w.lorcmp && w.lproj0 == 0 && w.kproj0 >= -6 && w.kproj0 <= 450) {
    int jjproj, ipar, ibar, ichr;
    spnprt(w.kproj0, jjproj, ipar, ibar, ichr);
    const int at = w.ia - part.ibar(w.kproj0), zt = w.iz - part.ich(w.kproj0);
    if (at >= 1 && zt >= 0) {
      int izz0 = 0;
      (void)enknow(at, zt, izz0);
      const int js = izz0 >= 1 ? ground_spin(at, izz0) : -1;
      if (js == 0 && jjproj >= 0) w.jjscur = jjproj;
    }
  }
  w.jjsmin = w.jjsmax = w.jjscur;
  if (w.lmgivn) {
    if (w.jjscur < 0) {
      const double x = std::sqrt(1 + (w.anstar / 197.327053) * (w.anstar / 197.327053)) - 1;
      int n = static_cast<int>(std::lround(x));
      if ((n - w.ia) % 2 != 0) n = n > x ? n - 1 : n + 1;
      n = std::max(n, 0);
      w.jjscur = n;
      w.jjsmax = n + 2;
      w.jjsmin = n < 2 ? n : n - 2;
    }
    angular_momentum_to_spin();
  }
  if (istlev > 0) {
    w.jjscur = w.jjsmin = w.jjsmax = level_spin(w.ia, w.iz, istlev);
  } else {
    w.istres = 0;
  }
}

// Hands a light nucleus to the Fermi break-up.  True when the chain ends there.
bool breakup_handover() {
  const int istold = w.istres;
  w.istres = 0;
  const int iafbk = w.ia, izfbk = w.iz;
  double excres = w.uexres;
  const int ihy = 0;
  const int khy[4] = {0, 0, 0, 0};
  const double bhy[4] = {0, 0, 0, 0};
  frmbrk(w.ia, w.iz, w.amresd, excres, w.ekstar, w.px, w.py, w.pz, w.prstar, w.istres, w.ismres,
         ihy, khy, bhy, w.lcfrbk);
  w.lokfbk = w.lcfrbk;
  if (w.ia == iafbk && w.iz == izfbk && std::abs(excres - w.uexres) < kZero * w.uexres &&
      w.istres == 0)
    w.lokfbk = false;
  w.uexres = excres;
  if (!w.lcfrbk) return false;
  const int st = w.istres == 0 ? 1 : w.istres;
  if (w.istres < 0 || (st <= frbk::mxpsst && frbkcm.ifbkst(st) != 0)) {
    rt::write(iounit::lunerr, "(A,3(1X,3I5))",
              " *** Evprtn: unstable nucleus out of the Fermi Break up", w.ia, w.iz, w.istres);
    w.lcfrbk = false;
    w.istres = 0;
    return false;
  }
  if (higfis.lfrgmn && w.ia > 0) residual_to_fragments(w.istres, excres);
  set_hevsum();
  if (!w.lokfbk) w.istres = istold;
  return true;
}

// The statistical pass: channels, widths, choice and emission.
Pass statistical_pass() {
  pass_fission_conditions();
  w.tmevpr = -kBig;
  w.gwdnrm = w.gwdncn = 0;
  channel_table();
  widths();
  w.ifreje = 0;
  w.nesmpl = 0;
  int nagain = 0; // choices made again in a row
  for (int guard = 0;; ++guard) {
    if (guard > 10000000) flabrt("EVPRTN", "NO EMISSION ACCEPTED IN 10000000 CHOICES");
    if (w.gwdncl < 1e-30 && (!w.ljspip || w.gwdtot < 1e-30)) return Pass::End;
    if (w.ltmdpn && !time_window()) return Pass::End;
    int j = 0, i = 0;
    choose(j, i);
    if (j == 0 || i == 0) return Pass::End;
    if (j == -1) {
      // The nucleus fissions, unless the fragment generator declines the split.
      w.fp.kfiss = 1;
      higfis.lhefss = true;
      const bool moving = w.prstar > kZero;
      higfis.coslff(1, 0) = moving ? w.px / w.prstar : 0.0;
      higfis.coslff(2, 0) = moving ? w.py / w.prstar : 0.0;
      higfis.coslff(3, 0) = moving ? w.pz / w.prstar : 1.0;
      if (fission_chosen(w.ia, w.iz, w.amresd, w.uexres, w.ekstar, w.prstar, w.px, w.py, w.pz,
                         w.umo, w.gamcm, w.etacm, evaprd.amumev, frbkcm.lncmss, w.ihyres, w.khyres,
                         w.bhyres, w.fp))
        return Pass::Return;
      return Pass::Next;
    }
    if (w.ltmdpn && j >= 7 && w.tmevpr > w.tm2dcy(j)) continue;
    w.asmres = 0;
    w.delprs = -kBig;
    double uexnew = 0, uexmin = 0;
    for (;;) {
      const Sample s = sample_energy(i, j, uexnew, uexmin);
      if (s == Sample::Again) {
        // A sub-channel whose samples keep failing the acceptance tests is given up.
        if (++nagain > 10000) {
          nagain = 0;
          drop_subchannel(i, j);
        }
        break;
      }
      if (s == Sample::Drop) {
        drop_subchannel(i, j);
        break;
      }
      // Mass test: the residual and the particle must fit in the emitter.
      bool fits = false;
      if (uexnew >= 0.999999999999999 * uexmin) {
        const double amrsnw = evaprd.amumev * w.aafter(j) + w.exmaft(j);
        const double m = amrsnw + uexnew + evaprd.amevpr(j);
        fits = w.umo2 > m * m;
      }
      if (fits) {
        w.nesmpl = 0;
        nagain = 0;
        emit(j, i, uexnew);
        return w.lgtgam ? Pass::End : Pass::Next;
      }
      if (++w.nesmpl > 10) {
        w.nesmpl = 0;
        drop_subchannel(i, j);
        break;
      }
      w.rndchn = flrndm();
    }
  }
}

void less_than_z() {
  for (const int u : {iounit::lunout, iounit::lunerr})
    rt::write(u, "('1 Evprtn: cascade residual nucleus has mass no.',"
                 "                ' less than Z!!')");
}

} // namespace

void evprtn_reset() { su = Setup{}; }

void evprtn(int& iares, int& izres, double& amresd, double& uexres, double& ekstar, double& prstar,
            double& pxstar, double& pystar, double& pzstar, double& anstar, double& axstar,
            double& aystar, double& azstar, int& istres, int& ismres, const int& ihyres,
            const int* khyres, const double* bhyres, int jfiss, int iacmp0, int izcmp0, int kproj0,
            int npemi0, int lproj0) {
  if (su.lfirst) first_call();
  if (iares < 1 || izres < 0) return;

  // Checked before the mass lookup of the nucleus, which would stop the run on it.
  if (iares < izres) {
    less_than_z();
    return;
  }
  Evaprd& v = evaprd;
  Higfis& h = higfis;
  w.ia = iares;
  w.iz = izres;
  w.in = iares - izres;
  w.amresd = amresd;
  w.uexres = uexres;
  w.ekstar = ekstar;
  w.prstar = prstar;
  w.px = pxstar;
  w.py = pystar;
  w.pz = pzstar;
  w.anstar = anstar;
  w.ax = axstar;
  w.ay = aystar;
  w.az = azstar;
  w.istres = istres;
  w.ismres = ismres;
  w.iacmp0 = iacmp0;
  w.izcmp0 = izcmp0;
  w.kproj0 = kproj0;
  w.npemi0 = npemi0;
  w.lproj0 = lproj0;
  w.ihyres = ihyres;
  w.khyres = khyres;
  w.bhyres = bhyres;
  fission_call_start(w.fp);
  auto hand_back = [&] {
    iares = w.ia;
    izres = w.iz;
    amresd = w.amresd;
    uexres = w.uexres;
    ekstar = w.ekstar;
    prstar = w.prstar;
    pxstar = w.px;
    pystar = w.py;
    pzstar = w.pz;
    anstar = w.anstar;
    axstar = w.ax;
    aystar = w.ay;
    azstar = w.az;
    istres = w.istres;
    ismres = w.ismres;
  };

  w.lmgivn = anstar > 1e-30 && lproj0 >= 0;
  w.lhecrr = h.lagoes;
  if (!w.lhecrr && flrndm() < 1 - std::exp(-std::min(uexres / 200, kExpCut))) w.lhecrr = true;
  if (evaflg.ievfss > 1 && evaflg.mfmode % 2 == 1) h.lagoes = false;
  h.lhefss = h.lfrgmn = false;
  if (jfiss < 1) {
    ++su.ievevp;
    v.npevap = 0;
    for (int k = 0; k <= 7; ++k) {
      v.nprtev(k) = 0;
      v.smevpe(k) = 0;
    }
  }
  w.amrstr = w.umo = w.amresd + w.uexres;
  w.umo2 = w.umo * w.umo;
  w.exmres = excess(w.ia, w.iz, w.igrcur);
  w.lorcmp = w.ia == iacmp0 && w.iz == izcmp0 && npemi0 == 0 && kproj0 != 0;

  // The discrete level the nucleus sits on, and whether it is left to gamma emission.
  level_list(w.ia, w.iz);
  int kbelow = 0;
  int istlev = match_level(w.uexres, kbelow);
  if (istlev > 0) {
    if (w.uexres > kZero) istlev = std::max(istlev, 2);
    w.istres = 10000 + istlev;
    const bool breakup = w.ia <= 17 && w.in <= 22 && w.iz <= 20 && frbkcm.lfrmbk;
    if (!breakup && !(w.ia == 8 && w.iz == 4) && gamma_decays(w.ia, w.iz, istlev)) {
      set_hevsum();
      hand_back();
      return;
    }
  }
  // The frame of the caller.
  w.erstar = w.amrstr + w.ekstar;
  w.gamcm = w.erstar / w.amrstr;
  w.etacm = w.prstar / w.amrstr;
  w.etax = w.px / w.amrstr;
  w.etay = w.py / w.amrstr;
  w.etaz = w.pz / w.amrstr;
  {
    const double r = 1.18 * a13(w.ia);
    w.rgires = 0.4 * w.amrstr * r * r;
  }
  initial_spin(istlev);
  v.hevsum = 0;
  w.ismres = 0;
  w.lcfrbk = frbkcm.lfrmbk;
  w.asmres = 0;
  w.delprs = -kBig;

  for (;;) {
    w.ljspip = w.lfswdt = w.lfscur = w.lsubfs = w.lokfbk = false;
    if (w.ia < w.iz) {
      less_than_z();
      return;
    }
    if (w.ia == 0) break;
    if (w.ia > 8 && (w.in == 0 || w.iz == 0)) {
      dissolve_bag();
      break;
    }
    if (w.ia <= 17 && w.in <= 22 && w.iz <= 20 && w.lcfrbk) {
      if (breakup_handover()) {
        hand_back();
        return;
      }
      continue;
    }
    Pass p;
    if (w.ia <= 6 || w.iz <= 2) {
      p = few_nucleon();
    } else {
      p = statistical_pass();
      if (p == Pass::End && !w.lgtgam) {
        // No channel left: a light particle or beryllium-8 still comes apart.
        int jl = 0;
        for (int k = 1; k <= 6; ++k)
          if (v.iaevpr(k) == w.ia && v.izevpr(k) == w.iz) jl = k;
        if (jl > 0) {
          if (light_particle_rule(jl)) {
            set_hevsum();
            hand_back();
            return;
          }
          continue;
        }
        if (w.ia == 8 && w.iz == 4) {
          be8_rule();
          set_hevsum();
          hand_back();
          return;
        }
      }
    }
    if (p == Pass::Return) {
      set_hevsum();
      hand_back();
      return;
    }
    if (p == Pass::End) break;
  }
  // End of the chain.
  if (h.lfrgmn && w.ia > 0) residual_to_fragments(-1, w.uexres);
  set_hevsum();
  hand_back();
}

} // namespace voran

namespace voran::evaporation_detail {

void pass_widths(int ia, int iz, double u, std::vector<double>& gw, int& jmax) {
  w = Work{};
  w.ia = ia;
  w.iz = iz;
  w.in = ia - iz;
  w.exmres = excess(ia, iz, w.igrcur);
  w.amresd = ia * evaprd.amumev + w.exmres;
  w.uexres = u;
  w.amrstr = w.umo = w.amresd + u;
  w.umo2 = w.umo * w.umo;
  fission_call_start(w.fp);
  pass_fission_conditions();
  channel_table();
  widths();
  jmax = w.levprd;
  gw.assign(static_cast<std::size_t>(5 * (jmax + 2)), 0.0);
  for (int j = w.jevstr; j <= jmax; ++j)
    if (w.l2beus(j))
      for (int i = 1; i <= 5; ++i)
        gw[static_cast<std::size_t>(5 * (j + 1) + i - 1)] = w.gwidth(i, j);
}

void draw_channel(int& j, int& i) { choose(j, i); }

double continuum_s(double smax, double a, double beta, double r) {
  // A neutron channel of a nucleus of mass number 100 whose continuum exponent is smax.
  w.iaaftr(1) = 100;
  w.semiss(4, 1) = smax;
  w.asmumx(4, 1) = a;
  w.soffst = smax < 207.2326583694641   ? smax - 23.025850929940454
             : smax < 414.4653167389282 ? smax - 207.2326583694641
                                        : smax / 2;
  w.expsof = std::exp(-w.soffst);
  continuum_integrals(4, 1);
  const double keep = evapix.betdst(100);
  evapix.betdst(100) = beta;
  const double s = sample_s(4, 1, r);
  evapix.betdst(100) = keep;
  return s;
}

} // namespace voran::evaporation_detail
