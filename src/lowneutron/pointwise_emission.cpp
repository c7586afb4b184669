// Emission of neutrons and charged particles in point-wise reactions: inelastic scattering to a
// level or the continuum, reactions emitting one particle (from the evaluation's spectrum or
// two-body to the residual's mean excitation, else to its ground state) or two (the first with a
// tabulated energy; the second neutron of (n,2n) from the same spectrum, a charged particle from
// its own spectrum where the evaluation gives one, else two-body), the secondary-energy
// distributions and the conversion of a tabulated energy into a full emission, in the frame the
// tabulation is given in.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "lowneutron/data_helpers.hpp"
#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/pointwise_kinematics.hpp"
#include "lowneutron/pointwise_photons.hpp"
#include "lowneutron/pointwise_xsec.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/legendre_sampling.hpp"
#include "numerics/random.hpp"
#include "numerics/variates.hpp"
#include "records/blnkcm.hpp"
#include "records/cmblnc.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/isotop.hpp"
#include "records/lchpwx.hpp"
#include "records/lwnpwx.hpp"
#include "records/paprop.hpp"
#include "records/pwxang.hpp"
#include "records/resnuc.hpp"

namespace voran {

namespace {

constexpr int kMaxDraws = 1000;
constexpr int kPairDraws = 32; // draws of a pair of (n,2n) neutrons before the two-body rule
constexpr int kMaxPar = 40;    // parameters of a secondary-energy distribution

double siggtt(long k) { return blnkcm.fget(k); }

// Energy of level n of the table after pool word kstart.
double level_energy(long kstart, int n) { return siggtt(kstart + isotop.nsum1n(n - 1) + 1); }

// The break-up flag of level n of the table after pool word kstart: the reaction MT = LR whose
// particles the level emits, from its first branching word -LR (2: marked without products); 0
// for a level that is not marked.
int breakup_flag(long kstart, int n) {
  const double word = siggtt(kstart + isotop.nsum1n(n - 1) + 2);
  return word < -1.5 ? static_cast<int>(std::lround(-word)) : 0;
}

// True when level n of the table after pool word kstart is marked as breaking up: its first
// branching word is below -1.5 (-1 marks a decay to the ground state).
bool level_marked_unbound(long kstart, int n) { return breakup_flag(kstart, n) != 0; }

// Two-body emission of mass am from the system in resnuc leaving mass amr, in the direction
// (nx, ny, nz) of the system's rest frame: the particle's lab momentum (qx, qy, qz), the rest in
// resnuc.
void two_body_along(double am, double amr, double nx, double ny, double nz, double& qx, double& qy,
                    double& qz) {
  Resnuc& r = resnuc;
  const double umo = pwk::residual_mass();
  const double es = (umo * umo + am * am - amr * amr) / (2 * umo);
  // Below the two-body threshold (not expected from the data) the particle is left at rest in
  // the system's frame.
  const double ps = std::sqrt(std::max(0.0, (es - am) * (es + am)));
  pwk::Boost bst;
  bst.set(r.eres, r.pxres, r.pyres, r.pzres, umo);
  bst.lab(es, ps * nx, ps * ny, ps * nz, qx, qy, qz);
  const double s = ps * (bst.ex * nx + bst.ey * ny + bst.ez * nz);
  const double ers = umo - es;
  const double f = ers - s / (bst.gam + 1);
  r.eres = bst.gam * ers - s;
  r.pxres = bst.ex * f - ps * nx;
  r.pyres = bst.ey * f - ps * ny;
  r.pzres = bst.ez * f - ps * nz;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  r.ekres = r.eres - pwk::residual_mass();
}

// The same, isotropic in the system's rest frame.
void two_body(double am, double amr, double& qx, double& qy, double& qz) {
  double nx, ny, nz;
  raco(nx, ny, nz);
  two_body_along(am, amr, nx, ny, nz, qx, qy, qz);
}

// The centre-of-mass direction of the neutron of level icurlv (2..41) of set kpwxs at incident
// energy ekneu from the level's angular law, about the system's motion; false when the set has
// no law for the level (the neutron then goes isotropically).
bool level_direction(int kpwxs, int icurlv, double ekneu, double& nx, double& ny, double& nz) {
  const auto s = static_cast<std::size_t>(kpwxs);
  const int j = icurlv - 2;
  if (s >= pwxang.nang.size() || j < 0 || j >= Pwxang::kLevels) return false;
  const auto uj = static_cast<std::size_t>(j);
  const int ne = pwxang.nang[s][uj], nl = pwxang.nlang[s][uj];
  if (ne < 1) return false;
  double cost = 2;
  if (!cspwlv(kpwxs, j, ekneu, cost)) {
    // A law without its inverse distributions: the series of the interpolated coefficients.
    double coef[Pwxang::kMaxLeg + 1] = {0.5};
    intpwx(ekneu, pwxang.data.data() + pwxang.first[s][uj], nl + 1, ne, 0, coef + 1);
    cost = cslgnd(nl, std::span<double>(coef, static_cast<std::size_t>(nl) + 1));
  }
  const Cmblnc& c = cmblnc;
  pwk::about_axis(cost, c.pxttot, c.pyttot, c.pzttot, c.pttot, nx, ny, nz);
  return true;
}

// The row of continuum channel ch of set kpwxs in the angular-law file, interpolated at the
// incident energy: the nq + 1 quantiles of the secondary energy, then nb bands of nl
// coefficients.  n 0 when the set has none for the channel (the secondary-energy block's moments
// then give the energy).
struct ContinuumRow {
  int nq = 0, nb = 0, nl = 0;
  bool cm = false;             // energies and cosines of the emitting system's rest frame
  bool model = false;          // two-body energies to the residual's levels (a model's rows)
  const float* prob = nullptr; // the cumulative probabilities of the quantiles
  double v[1 + Pwxang::kMaxQuant + Pwxang::kMaxBand * Pwxang::kMaxLegCont];
  bool found() const { return nq > 0; }
};
void continuum_row(int kpwxs, int ch, double ekproj, ContinuumRow& r) {
  r.nq = 0;
  const auto s = static_cast<std::size_t>(kpwxs);
  const int k = Pwxang::slot(ch);
  if (s >= pwxang.ncang.size() || k < 0) return;
  const auto uk = static_cast<std::size_t>(k);
  const int ne = pwxang.ncang[s][uk], nl = pwxang.ncleg[s][uk], nb = pwxang.nband[s];
  const int nq = pwxang.nquant[s];
  if (ne < 1 || nb < 1 || nq < nb) return;
  intpwx(ekproj, pwxang.data.data() + pwxang.cfirst[s][uk], 2 + nq + nb * nl, ne, 0, r.v);
  r.nq = nq;
  r.nb = nb;
  r.nl = nl;
  r.prob = pwxang.prob[s].data();
  r.cm = pwxang.cframe[s][uk] == Pwxang::kCm || pwxang.cframe[s][uk] == Pwxang::kModel;
  r.model = pwxang.cframe[s][uk] == Pwxang::kModel;
}

// A neutron from a continuum row: its secondary energy t drawn from the quantiles (uniform
// between the two about p, the tails' quantiles closer in probability), and the law of its
// centre-of-mass cosine, that of the band of equal probability p falls in: coef[0] = 1/2,
// coef[1..nlaw] the density coefficients (nlaw 0: uniform in the cosine).  The draw at the
// cumulative probability p of the spectrum.
// The secondary energy of row r at the cumulative probability p, linear between its quantiles.
double row_energy_at(const ContinuumRow& r, double p) {
  int j = 0, hi = r.nq;
  while (hi - j > 1) {
    const int mid = (j + hi) / 2;
    if (r.prob[mid] <= p)
      j = mid;
    else
      hi = mid;
  }
  const double f = (p - r.prob[j]) / (r.prob[j + 1] - r.prob[j]);
  return r.v[j] + std::clamp(f, 0.0, 1.0) * (r.v[j + 1] - r.v[j]);
}
void continuum_draw_at(const ContinuumRow& r, double p, double& t, int& nlaw, double* coef) {
  t = row_energy_at(r, p);
  const int b = std::min(static_cast<int>(p * r.nb), r.nb - 1);
  nlaw = r.nl;
  coef[0] = 0.5;
  for (int l = 1; l <= r.nl; ++l) coef[l] = r.v[r.nq + 1 + b * r.nl + l - 1];
}
void continuum_draw(const ContinuumRow& r, double& t, int& nlaw, double* coef) {
  continuum_draw_at(r, flrndm(), t, nlaw, coef);
}

// The direction (nx, ny, nz) of an emission whose cosine about the momentum (px, py, pz) of
// length pt is drawn from the series law[0..nlaw] (uniform without one), at a uniform azimuth.
void law_direction(int nlaw, double* law, double px, double py, double pz, double pt, double& nx,
                   double& ny, double& nz) {
  const double cost = nlaw >= 1
                          ? cslgnd(nlaw, std::span<double>(law, static_cast<std::size_t>(nlaw) + 1))
                          : 2 * flrndm() - 1;
  pwk::about_axis(cost, px, py, pz, pt, nx, ny, nz);
}

// The rest of an emission, of total energy er, momentum (rx, ry, rz) (its square pr2) and mass
// amr, into resnuc.
void rest_to_resnuc(double er, double rx, double ry, double rz, double pr2, double amr) {
  Resnuc& r = resnuc;
  r.eres = er;
  r.ekres = er - amr;
  r.pxres = rx;
  r.pyres = ry;
  r.pzres = rz;
  r.ptres2 = pr2;
  r.ptres = std::sqrt(pr2);
}

// Emission of mass am with kinetic energy t in the rest frame of the system of the balance
// record (cmblnc), its cosine about the system's motion from the series law[0..nlaw] (uniform
// without one): the particle's lab momentum (qx, qy, qz), the rest in resnuc and its mass in amr;
// ierr = 1, nothing changed, when the rest would be lighter than amr.
void cm_emission(double t, double am, double& qx, double& qy, double& qz, double& amr, int& ierr,
                 int nlaw, double* law) {
  const Cmblnc& c = cmblnc;
  Resnuc& r = resnuc;
  ierr = 1;
  const double rs = c.umoini, es = t + am;
  const double ps = std::sqrt(std::max(0.0, t * (t + 2 * am)));
  const double ers = rs - es;
  if (!(ers > 0)) return;
  const double m2sq = (ers - ps) * (ers + ps);
  if (!(m2sq >= amr * amr)) return;
  ierr = 0;
  double nx, ny, nz;
  law_direction(nlaw, law, c.pxttot, c.pyttot, c.pzttot, c.pttot, nx, ny, nz);
  pwk::Boost bst;
  bst.set(c.ettot, c.pxttot, c.pyttot, c.pzttot, rs);
  bst.lab(es, ps * nx, ps * ny, ps * nz, qx, qy, qz);
  const double s = ps * (bst.ex * nx + bst.ey * ny + bst.ez * nz);
  const double f = ers - s / (bst.gam + 1);
  amr = std::sqrt(m2sq);
  r.eres = bst.gam * ers - s;
  r.ekres = r.eres - amr;
  r.pxres = bst.ex * f - ps * nx;
  r.pyres = bst.ey * f - ps * ny;
  r.pzres = bst.ez * f - ps * nz;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
}

// Stores a product in genstk entry k with kinetic energy t, its momentum recomputed, and the
// direction of (qx, qy, qz) (the direction n when that is zero).
void store(int k, int kp, double t, double qx, double qy, double qz, double wei, int* igsec) {
  const double q = std::sqrt(qx * qx + qy * qy + qz * qz);
  double cx, cy, cz;
  if (q > 0) {
    cx = qx / q;
    cy = qy / q;
    cz = qz / q;
  } else {
    raco(cx, cy, cz);
  }
  pwk::genstk_set(igsec, k, kp, t, pwk::momentum(t, paprop.am(kp)), cx, cy, cz, wei);
}

// The light particles (paprop ids: 8 n, 1 p, -3 d, -4 t, -5 3He, -6 alpha) of a level that breaks
// up with flag LR, the reaction MT = LR whose particles it emits besides the neutron already out.
struct BreakupProducts {
  int lr, n, id[3];
};
constexpr BreakupProducts kBreakups[] = {
    {22, 1, {-6, 0, 0}}, {23, 3, {-6, -6, -6}}, {24, 2, {8, -6, 0}},   {25, 3, {8, 8, -6}},
    {28, 1, {1, 0, 0}},  {29, 2, {-6, -6, 0}},  {30, 3, {8, -6, -6}},  {32, 1, {-3, 0, 0}},
    {33, 1, {-4, 0, 0}}, {34, 1, {-5, 0, 0}},   {35, 3, {-3, -6, -6}}, {36, 3, {-4, -6, -6}}};

// The excited residual in resnuc breaks up as a level of flag lr does: its particles in turn, each
// two-body and isotropically in the rest frame of what is left, that rest at its ground-state
// mass where it is one body (the last particle, or the residual) and otherwise at those masses
// plus a uniform share of the energy above them (a model); the particles to genstk with weight
// wgout.  The residual is left at the energy exphot the level's photons carry (as much of it as
// the energy allows), which the cascade's one photon takes and the level's photon table then
// replaces, so that the photons of the evaluation, given for the level, do not come on top of
// the break-up's energy.  False, nothing changed, for a flag without products or a residual too
// light for them.
// The products of flag lr; nullptr for a flag without them.
const BreakupProducts* breakup_products(int lr) {
  for (const BreakupProducts& k : kBreakups)
    if (k.lr == lr) return &k;
  return nullptr;
}

bool break_up_level(int lr, double wgout, int* igsec, double exphot) {
  const BreakupProducts* b = breakup_products(lr);
  if (b == nullptr) return false;
  Resnuc& r = resnuc;
  int ia = r.ibres, iz = r.icres;
  double m[3];
  double sum = 0; // the masses of all the bodies
  for (int i = 0; i < b->n; ++i) {
    m[i] = paprop.am(b->id[i]);
    sum += m[i];
    ia -= paprop.ibarch(b->id[i]);
    iz -= paprop.ichrge(b->id[i]);
  }
  if (ia < 0 || iz < 0 || (ia == 0) != (iz == 0)) return false;
  double amres = 0, amares = 0;
  if (ia > 0) pointwise_masses(ia, iz, amres, amares);
  sum += amres;
  if (!(pwk::residual_mass() > sum)) return false;
  // the residual's excitation: the photons' energy, within what the break-up leaves
  const double x = ia > 0 ? std::clamp(exphot, 0.0, 0.999 * (pwk::residual_mass() - sum)) : 0.0;
  sum += x;
  Genstk& g = genstk;
  if (g.np + b->n > pwk::mxp)
    pwk::genstk_full(" **** Nipwxs: overflow of Genstk common",
                     " during a level's break-up !!! **** ");
  // Without a residual the last particle is the rest of the one before.
  const int emitted = ia > 0 ? b->n : b->n - 1;
  double left = sum;
  for (int i = 0; i < emitted; ++i) {
    left -= m[i];
    const bool one = i == b->n - 1 || (ia == 0 && i == b->n - 2);
    const double rest = one ? left : left + flrndm() * (pwk::residual_mass() - m[i] - left);
    double qx, qy, qz;
    two_body(m[i], rest, qx, qy, qz);
    store(++g.np, b->id[i], pwk::kinetic(std::sqrt(qx * qx + qy * qy + qz * qz), m[i]), qx, qy, qz,
          wgout, igsec);
  }
  if (ia == 0) {
    const int id = b->id[b->n - 1];
    store(++g.np, id, pwk::kinetic(r.ptres, m[b->n - 1]), r.pxres, r.pyres, r.pzres, wgout, igsec);
    pwk::residual_gone();
  } else {
    r.ibres = ia;
    r.icres = iz;
    r.amnres = amres;
    r.ammres = amares;
    r.ekres = r.eres - pwk::residual_mass();
    xxgmma(wgout, igsec, x > 0 ? 0 : 1, -1, -1, -1);
  }
  g.tv = g.tvheav = 0;
  return true;
}

// The largest momentum with which mass am can leave the system of the balance record (cmblnc)
// along the unit direction (nx, ny, nz) with the rest at least as heavy as amr; -1 when no
// momentum along it allows that.  With W and P the system's energy and momentum, k = P.n and
// S = W^2 - P^2 + am^2 - amr^2 the rest has mass amr where W e - k p = S/2, e^2 = p^2 + am^2.
double largest_momentum(double am, double amr, double nx, double ny, double nz) {
  const Cmblnc& c = cmblnc;
  const double w = c.ettot, k = c.pxttot * nx + c.pyttot * ny + c.pzttot * nz;
  const double s = (w - c.pttot) * (w + c.pttot) + (am - amr) * (am + amr);
  const double a = (w - k) * (w + k);
  const double d = s * s * k * k - a * (2 * w * am - s) * (2 * w * am + s);
  if (!(a > 0) || !(d >= 0) || !(s > 0)) return -1;
  const double p = (s * k + std::sqrt(d)) / (2 * a);
  return p >= 0 && s / 2 + k * p > 0 ? p : -1;
}

// Emission of mass am with the laboratory kinetic energy t and its laboratory cosine about the
// axis (ax, ay, az) (the incident direction) from the series law[0..nlaw], out of the system of
// the balance record (cmblnc): the particle's lab momentum (qx, qy, qz), the rest in resnuc and
// its mass in amr.  A laboratory law need not respect the kinematics where the spectrum ends (a
// spectrum given up to its forward limit, with angles at all its energies): a draw that would
// leave the rest lighter than amr keeps its direction and is lowered to the largest energy that
// direction allows, so that the law's cosines stay as the evaluation gives them and the energy
// moves by no more than the spread of the kinematic limit over the angles.  ierr = 1, nothing
// changed, when the direction allows no emission at all; on success t is the energy emitted.
void lab_emission(double& t, double am, double ax, double ay, double az, double& qx, double& qy,
                  double& qz, double& amr, int& ierr, int nlaw, double* law) {
  const Cmblnc& c = cmblnc;
  ierr = 1;
  const double cost = cslgnd(nlaw, std::span<double>(law, static_cast<std::size_t>(nlaw) + 1));
  double nx, ny, nz;
  pwk::about_axis(cost, ax, ay, az, std::sqrt(ax * ax + ay * ay + az * az), nx, ny, nz);
  double p = pwk::momentum(t, am);
  double rx = c.pxttot - p * nx, ry = c.pyttot - p * ny, rz = c.pzttot - p * nz;
  double er = c.ettot - t - am, pr2 = rx * rx + ry * ry + rz * rz;
  if (!(er > 0) || !(er * er - pr2 >= amr * amr)) {
    p = largest_momentum(am, amr, nx, ny, nz);
    if (p < 0) return;
    t = pwk::kinetic(p, am);
    rx = c.pxttot - p * nx;
    ry = c.pyttot - p * ny;
    rz = c.pzttot - p * nz;
    er = c.ettot - t - am;
    pr2 = rx * rx + ry * ry + rz * rz;
  }
  const double pr = std::sqrt(pr2);
  ierr = 0;
  qx = p * nx;
  qy = p * ny;
  qz = p * nz;
  // (at the limit the rest has mass amr to rounding)
  amr = std::max(amr, std::sqrt(std::max(0.0, (er - pr) * (er + pr))));
  rest_to_resnuc(er, rx, ry, rz, pr2, amr);
}

// The emission of mass am with the energy t drawn from a continuum row, as the row's frame says:
// t and the cosine of the emitting system's rest frame (cm_emission); a laboratory energy and
// cosine about the incident direction (ax, ay, az) where the row has a laboratory law
// (lab_emission); a laboratory energy without an angular law, uniform in the system's
// rest-frame cosines that energy allows (el2cms).  On success t is the particle's lab kinetic
// energy.
void row_emission(const ContinuumRow& row, double& t, double am, double ax, double ay, double az,
                  double& qx, double& qy, double& qz, double& amr, int& ierr, int nlaw,
                  double* law) {
  if (row.cm) {
    cm_emission(t, am, qx, qy, qz, amr, ierr, nlaw, law);
    if (ierr == 0) t = pwk::kinetic(std::sqrt(qx * qx + qy * qy + qz * qz), am);
  } else if (nlaw >= 1) {
    lab_emission(t, am, ax, ay, az, qx, qy, qz, amr, ierr, nlaw, law);
  } else {
    double elab = t + am, pc, pcx, pcy, pcz;
    el2cms(elab, am, qx, qy, qz, pc, pcx, pcy, pcz, amr, ierr, nlaw, law);
  }
}

// The secondary-energy distribution of channel irslct of set kpwxs: energies, words per energy,
// descriptor and start; all 0 (and start -1) without one.
struct Dist {
  int ne = 0, nd = 0, desc = 0, start = -1;
};
Dist distribution(int kpwxs, int irslct) {
  const Lwnpwx& l = lwnpwx;
  if (kpwxs < 1 || kpwxs > l.nmpwxs) return {};
  switch (irslct) {
  case kpwx2n: return {l.n2nenr(kpwxs), l.n2nden(kpwxs), l.kn2ndt(kpwxs), l.k2npwx(kpwxs)};
  case kpwxna: return {l.nnaenr(kpwxs), l.nnaden(kpwxs), l.knnadt(kpwxs), l.knapwx(kpwxs)};
  case kpwxnp: return {l.nnpenr(kpwxs), l.nnpden(kpwxs), l.knnpdt(kpwxs), l.knppwx(kpwxs)};
  case kpwxnd: return {l.nndenr(kpwxs), l.nndden(kpwxs), l.knnddt(kpwxs), l.kndpwx(kpwxs)};
  case kpwxnt: return {l.nntenr(kpwxs), l.nntden(kpwxs), l.knntdt(kpwxs), l.kntpwx(kpwxs)};
  case kpwxn3: return {l.nn3enr(kpwxs), l.nn3den(kpwxs), l.knn3dt(kpwxs), l.kn3pwx(kpwxs)};
  default: return {};
  }
}

// The particle code of the residual in resnuc when it is a light nucleus (1H, 2H, 3H, 3He, 4He),
// else 0.
int light_residual_code() {
  const Resnuc& r = resnuc;
  if (r.ibres == 1 && r.icres == 1) return 1;
  if (r.ibres == 2 && r.icres == 1) return -3;
  if (r.ibres == 3 && r.icres == 1) return -4;
  if (r.ibres == 3 && r.icres == 2) return -5;
  if (r.ibres == 4 && r.icres == 2) return -6;
  return 0;
}

// The totals of the emitting system (energy, momentum, invariant mass) of the balance record,
// kept while a particle is drawn in the system of the residual and put back after.
struct SystemTotals {
  double ettot, pttot, pxttot, pyttot, pzttot, umoini;
  explicit SystemTotals(const Cmblnc& c)
      : ettot(c.ettot), pttot(c.pttot), pxttot(c.pxttot), pyttot(c.pyttot), pzttot(c.pzttot),
        umoini(c.umoini) {}
  void restore(Cmblnc& c) const {
    c.ettot = ettot;
    c.pttot = pttot;
    c.pxttot = pxttot;
    c.pyttot = pyttot;
    c.pzttot = pzttot;
    c.umoini = umoini;
  }
};

// Emission of mass am with kinetic energy t in the rest frame of the whole system w of the
// reaction (the frame of an evaluation's centre-of-mass law, the incident neutron and the
// target), its cosine about w's motion from the series law[0..nlaw] (uniform without one), out
// of what is left of it after the particles emitted before, the system of the balance record
// (cmblnc): the particle's lab momentum (qx, qy, qz), the rest in resnuc and its mass in amr;
// ierr = 1, nothing changed, when the rest would be lighter than amr.  Drawn in the frame of the
// rest instead, a light nucleus's second and third neutrons took the rest's recoil on top
// (6Li's (n,2np): 3 % above the evaluation's mean).
void whole_cm_emission(const SystemTotals& w, double t, double am, double& qx, double& qy,
                       double& qz, double& amr, int& ierr, int nlaw, double* law) {
  const Cmblnc& c = cmblnc;
  ierr = 1;
  const double es = t + am;
  const double ps = std::sqrt(std::max(0.0, t * (t + 2 * am)));
  double nx, ny, nz;
  law_direction(nlaw, law, w.pxttot, w.pyttot, w.pzttot, w.pttot, nx, ny, nz);
  pwk::Boost bst;
  bst.set(w.ettot, w.pxttot, w.pyttot, w.pzttot, w.umoini);
  double ax, ay, az;
  const double el = bst.lab(es, ps * nx, ps * ny, ps * nz, ax, ay, az);
  const double er = c.ettot - el, rx = c.pxttot - ax, ry = c.pyttot - ay, rz = c.pzttot - az;
  const double pr2 = rx * rx + ry * ry + rz * rz;
  if (!(er > 0) || !(er * er - pr2 >= amr * amr)) return;
  ierr = 0;
  qx = ax;
  qy = ay;
  qz = az;
  amr = std::sqrt(er * er - pr2);
  rest_to_resnuc(er, rx, ry, rz, pr2, amr);
}

} // namespace

// Each interval of the row's quantiles at its middle energy, weighted by its probability (the
// draws are uniform within it, and the excitation is close to linear in the energy across it).
// A centre-of-mass energy t leaves the rest the invariant mass of the system less the particle's
// four-momentum, as cm_emission makes it; a laboratory energy is first taken less the energy the
// particle has moving with the system, which is its centre-of-mass energy on average over
// centre-of-mass cosines symmetric about 90 degrees (off by twice the cross term, under 0.1 MeV
// at 14 MeV for the nuclei here). Energies the kinematics reject are redrawn by the events and
// are left out here.
double mean_row_excitation(int kpwxs, int ich, double ekproj, double am, double amr0, double rs,
                           double et, bool ground_overrun) {
  ContinuumRow row;
  continuum_row(kpwxs, ich, ekproj, row);
  if (!row.found()) return 0;
  const double shift = row.cm || !(rs > 0) ? 0.0 : am * (et / rs - 1);
  double sum = 0, weight = 0;
  for (int j = 0; j < row.nq; ++j) {
    const double t = std::max(0.0, 0.5 * (row.v[j] + row.v[j + 1]) - shift);
    const double es = t + am, ps2 = t * (t + 2 * am), ers = rs - es;
    const double m2sq = ers * ers - ps2;
    if (!(ers > 0) || !(m2sq >= amr0 * amr0)) {
      // a model's two-body energy to the ground state above what the masses allow is taken at
      // their limit: the residual left in its ground state
      if (ground_overrun && row.model) weight += row.prob[j + 1] - row.prob[j];
      continue;
    }
    const double p = row.prob[j + 1] - row.prob[j];
    sum += p * (std::sqrt(m2sq) - amr0);
    weight += p;
  }
  return weight > 0 ? sum / weight : 0.0;
}

int breakup_particles(int lr) {
  const BreakupProducts* b = breakup_products(lr);
  return b == nullptr ? 0 : b->n;
}

int inelastic_breakup_flag(int kpwxs, int n) {
  if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs) return 0;
  const long kstart = lwnpwx.kinpwx(kpwxs);
  if (kstart < 1 || n < 2 || n > lwnpwx.ninlev(kpwxs)) return 0;
  return breakup_flag(kstart, n);
}

double inelastic_level_energy(int kpwxs, int n, bool& unbound) {
  unbound = false;
  if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs) return 0;
  const long kstart = lwnpwx.kinpwx(kpwxs);
  if (kstart < 1 || n < 1 || n > lwnpwx.ninlev(kpwxs)) return 0;
  unbound = level_marked_unbound(kstart, n);
  return level_energy(kstart, n);
}

double espwxs(double ekproj, int nyzenr, int nyzden, int knyzdt, int kyzpwx, int /*irslct*/) {
  if (nyzenr < 1) return ekproj / 10;
  const int nextre = knyzdt % 10;
  const int nxcum = (knyzdt / 10) % 100;
  const int law = (knyzdt / 10000000) % 10 - 1;
  const int npar = nyzden - 1;
  if (npar < 2 || npar > kMaxPar || (nxcum >= 13 && (nextre < 1 || nextre + 5 > npar)))
    flabrt("ESPWXS", "SECONDARY-ENERGY TABLE LAYOUT");
  const auto* table =
      static_cast<const float*>(blnkcm.words(kyzpwx + 1, static_cast<long>(nyzenr) * nyzden));
  double p[kMaxPar + 1];
  if (nyzenr == 1) {
    for (int i = 1; i <= npar; ++i) p[i] = table[i];
  } else {
    intpwx(ekproj, table, nyzden, nyzenr, law, p + 1);
  }
  if (nxcum <= 12) return p[1] + flrndm() * (p[2] - p[1]);
  // Moments of t = ln((1 + e)/(1 - e)), e the energy mapped onto [-1, 1]: Cornish-Fisher.
  const double mean = p[nextre], var = p[nextre + 1];
  double tt = mean;
  if (var > 0) {
    const double sig = std::sqrt(var);
    const std::array<double, 6> cum{0,
                                    0,
                                    p[nextre + 2] / (sig * var),
                                    p[nextre + 3] / (var * var),
                                    p[nextre + 4] / (sig * var * var),
                                    p[nextre + 5] / (var * var * var)};
    double z = 0, rg = 0;
    int tries = 0;
    do {
      if (++tries > kMaxDraws) flabrt("ESPWXS", "GAUSSIAN RESAMPLING DOES NOT END");
      z = flnrrn(rg);
    } while (std::fabs(z) > 4.5);
    tt = xsitox(z, cum, 4) * sig + mean;
  }
  // (e^t - 1)/(e^t + 1), without overflow for a large t.
  const double eps = std::tanh(0.5 * tt);
  return ((p[2] - p[1]) * eps + p[1] + p[2]) / 2;
}

// A cosine from the series law[0..nlaw] within [clo, chi]; uniform there when the series gives
// none in a thousand draws (a window far out in its tail).
double cosine_within(int nlaw, double* law, double clo, double chi) {
  for (int tries = 0; tries < kMaxDraws; ++tries) {
    const double c = cslgnd(nlaw, std::span<double>(law, static_cast<std::size_t>(nlaw) + 1));
    if (c >= clo && c <= chi) return c;
  }
  return clo + (chi - clo) * flrndm();
}

void el2cms(double& elab1, double amprt1, double& pxlab1, double& pylab1, double& pzlab1,
            double& pcms, double& pcmsx, double& pcmsy, double& pcmsz, double& amprt2, int& ierr,
            int nlaw, double* law) {
  const Cmblnc& c = cmblnc;
  Resnuc& r = resnuc;
  ierr = 0;
  const double m1 = amprt1;
  const double m2min = std::max(amprt2, r.amnres);
  const double rs = c.umoini;
  const double esmax = ((m1 - m2min) * (m1 + m2min) / rs + rs) / 2;
  if (esmax < m1) {
    ierr = 1;
    return;
  }
  const double psmax = std::sqrt((esmax - m1) * (esmax + m1));
  const double gam = c.ettot / rs;
  const double eta = c.pttot / rs;
  const double d = elab1 * elab1 - m1 * m1 * gam * gam;
  const bool one = elab1 >= m1 * gam;
  double clo = -1, chi = 1;
  if (one) {
    const double num = elab1 - gam * esmax, den = eta * psmax;
    const double cmin = den > 0 ? num / den : (num > 0 ? 2.0 : -1.0);
    if (cmin >= 1) {
      ierr = 1;
      return;
    }
    clo = std::max(cmin, -1.0);
  } else {
    const double cmax = eta > 0 ? -std::sqrt(-d) / (eta * m1) : -2.0;
    if (cmax < -1) {
      ierr = 1;
      return;
    }
    chi = cmax;
  }
  double ps = 0, es = 0, m2 = 0, cost = 1;
  bool found = false;
  for (int tries = 0; tries < kMaxDraws; ++tries) {
    cost = nlaw >= 1 ? cosine_within(nlaw, law, clo, chi) : clo + (chi - clo) * flrndm();
    const double a = eta * cost;
    const double g2 = gam * gam - a * a;
    const double h = std::sqrt(std::max(0.0, elab1 * elab1 - g2 * m1 * m1));
    if (one) {
      if (a >= 0) {
        const double den = gam * h + a * elab1;
        ps = den > 0 ? d / den : 0;
      } else {
        ps = (gam * h - a * elab1) / g2;
      }
    } else {
      const double pplus = (gam * h - a * elab1) / g2;
      const double dm = gam * h - a * elab1;
      const double pminus = dm != 0 ? -d / dm : -1;
      auto consistent = [&](double p) {
        if (!(p >= 0)) return false;
        const double e = std::sqrt(p * p + m1 * m1);
        return std::fabs((elab1 - a * p) / gam - e) < 1e-10 * e;
      };
      if (consistent(pplus)) {
        const double xi = flrndm();
        ps = consistent(pminus) && xi < 0.5 ? pminus : pplus;
      } else {
        ps = pminus;
      }
    }
    ps = std::max(ps, 0.0);
    es = std::sqrt(ps * ps + m1 * m1);
    const double m2sq = (rs - es) * (rs - es) - ps * ps;
    m2 = m2sq > 0 ? std::sqrt(m2sq) : 0;
    if (m2 >= m2min) {
      found = true;
      break;
    }
  }
  if (!found) {
    ierr = 1;
    return;
  }

  // The centre-of-mass momentum about the direction of the system's motion.
  double sphi, cphi;
  sfecfe(sphi, cphi);
  const double sint = std::sqrt(std::max(0.0, (1 - cost) * (1 + cost)));
  const double up = sint * cphi, vp = sint * sphi, wp = cost;
  double nx, ny, nz;
  const double st0 = eta > 0 ? std::sqrt(c.pxttot * c.pxttot + c.pyttot * c.pyttot) / c.pttot : 0;
  if (st0 <= 5e-16) {
    double sf0, cf0;
    sfecfe(sf0, cf0);
    const double ct0 = eta > 0 && c.pzttot < 0 ? -1.0 : 1.0;
    pwk::turn(up, vp, wp, ct0, 0, cf0, sf0, nx, ny, nz);
  } else {
    const double pt = c.pttot;
    const double ptr = st0 * pt;
    pwk::turn(up, vp, wp, c.pzttot / pt, st0, c.pxttot / ptr, c.pyttot / ptr, nx, ny, nz);
  }
  pwk::Boost bst;
  bst.set(c.ettot, c.pxttot, c.pyttot, c.pzttot, rs);
  pcms = ps;
  pcmsx = ps * nx;
  pcmsy = ps * ny;
  pcmsz = ps * nz;
  elab1 = bst.lab(es, pcmsx, pcmsy, pcmsz, pxlab1, pylab1, pzlab1);
  const double s = bst.ex * pcmsx + bst.ey * pcmsy + bst.ez * pcmsz;
  const double ers = rs - es;
  const double f = ers - s / (bst.gam + 1);
  r.eres = bst.gam * ers - s;
  r.ekres = r.eres - m2;
  r.pxres = bst.ex * f - pcmsx;
  r.pyres = bst.ey * f - pcmsy;
  r.pzres = bst.ez * f - pcmsz;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  amprt2 = m2;
}

void nipwxs(double& ekneu, double& planeu, double& u, double& v, double& w, double& wnout,
            double wgout, int* igsec, bool levtin, int icurlv, int kpwxs, bool& lrejec) {
  if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs) flabrt("NIPWXS", "KPWXS=<0 OR >NMPWXS");
  const double amn = paprop.am(8);
  if (levtin) pwk::set_up_target(kpwxs, ekneu, planeu, u, v, w, amn, 0, 0);
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  const long kstart = lwnpwx.kinpwx(kpwxs);
  const int ninlev = lwnpwx.ninlev(kpwxs);
  const double ekin = ekneu; // the incident energy, for the level's photons
  lrejec = false;
  if (g.np + 1 > pwk::mxp)
    pwk::genstk_full(" **** Nipwxs: overflow of Genstk common",
                     " during neutron generation !!! **** ");
  const int k = ++g.np;
  double qx = 0, qy = 0, qz = 0, t = 0;
  if (icurlv == kpwxco - 5) {
    // Continuum: the neutron's energy from the evaluation's spectrum whole, the rest left down
    // to its ground state (an evaluation's continuum spectrum may reach above the energy its
    // threshold leaves, as Na-23's does: a rest bound to its highest level rejected those
    // energies, and took 0.74 MeV from the mean neutron at 14 MeV); its excitation goes to
    // the highest level below it and down from there, without one to one photon.
    const Dist dist{lwnpwx.nincen(kpwxs), lwnpwx.ninden(kpwxs), lwnpwx.knincd(kpwxs),
                    lwnpwx.kicpwx(kpwxs)};
    ContinuumRow row;
    continuum_row(kpwxs, kpwxco, ekneu, row);
    int ierr = 1;
    double amr = r.amnres;
    for (int tries = 0; tries < kMaxDraws && ierr != 0; ++tries) {
      amr = r.amnres;
      double law[Pwxang::kMaxLegCont + 1];
      int nlaw = 0;
      if (row.found())
        continuum_draw(row, t, nlaw, law);
      else
        t = espwxs(ekneu, dist.ne, dist.nd, dist.desc, dist.start, kpwxco);
      const Cmblnc& c = cmblnc;
      row_emission(row, t, amn, c.pxttot, c.pyttot, c.pzttot, qx, qy, qz, amr, ierr, nlaw, law);
    }
    if (ierr != 0) flabrt("NIPWXS", "NO CONTINUUM ENERGY ALLOWED IN 1000 DRAWS");
    icurlv = 0;
    if (kstart >= 1) {
      // (the table's last row, the continuum's start, may lie below levels before it)
      const double ex = amr - r.amnres;
      double best = 0;
      for (int n = 2; n <= ninlev; ++n) {
        const double el = level_energy(kstart, n);
        if (el <= ex && el > best) {
          best = el;
          icurlv = n;
        }
      }
    }
  } else {
    if (kstart < 1 || icurlv < 2 || icurlv > ninlev)
      flabrt("NIPWXS", "LEVEL NOT IN THE INELASTIC LEVEL TABLE");
    const double amr = r.amnres + level_energy(kstart, icurlv);
    const double umo = pwk::residual_mass();
    if (umo <= amr + amn) {
      --g.np;
      lrejec = true;
      return;
    }
    double nx, ny, nz;
    if (!level_direction(kpwxs, icurlv, ekneu, nx, ny, nz)) raco(nx, ny, nz);
    two_body_along(amn, amr, nx, ny, nz, qx, qy, qz);
    t = pwk::kinetic(std::sqrt(qx * qx + qy * qy + qz * qz), amn);
  }
  store(k, 8, t, qx, qy, qz, wnout, igsec);
  if (levtin) {
    ekneu = planeu = wnout = 0;
  } else {
    ekneu = g.tki(k);
    planeu = g.plr(k);
    u = g.cxr(k);
    v = g.cyr(k);
    w = g.czr(k);
    --g.np;
  }
  // A level the set marks (first branching word below -1.5) breaks up, as the evaluation says:
  // lithium's and carbon-12's by their own models, the others into the particles of its flag.
  const int flag = kstart >= 1 && icurlv >= 2 ? breakup_flag(kstart, icurlv) : 0;
  if (!residual_breakup(kpwxs, wgout, igsec, flag != 0) &&
      !(flag != 0 && icurlv + 5 < kpwxco &&
        break_up_level(flag, wgout, igsec, photon_mean_energy(kpwxs, icurlv + 5, ekin))))
    xxgmma(wgout, igsec, icurlv, static_cast<int>(kstart), -1, -1);
}

void xypwxs(double& ekproj, double& pproj, double& u, double& v, double& w, int idin, int idout,
            double& wnout, double wgout, int* igsec, bool levtin, int kpwxs, int irslct,
            double exphot) {
  Resnuc& r = resnuc;
  Genstk& g = genstk;
  int iz = -1;
  if (levtin) {
    if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs) flabrt("XYPWXS", "KPWXS=<0 OR >NMPWXS");
    iz = pwk::set_up_target(kpwxs, ekproj, pproj, u, v, w, paprop.am(idin),
                            paprop.ibarch(idin) - paprop.ibarch(idout),
                            paprop.ichrge(idin) - paprop.ichrge(idout));
  } else if (r.ibres >= 1 && r.ibres <= isotopdim::namsmx) {
    iz = r.icres - isotop.inwaps(r.ibres) + 1;
    if (iz > isotopdim::nzgvax) iz = -1;
  }
  // The residual is left in its ground state, the first row of the nuclide's level table.
  long kstart = -1;
  if (iz >= 1 && iz <= isotopdim::nzgvax && r.ibres >= 1 && r.ibres <= isotopdim::namsmx) {
    const long kd = isotop.kdxnuc(r.ibres, iz);
    if (kd >= addrcm.klvbgn && kd >= 1 && isotop.nexlev(r.ibres, iz) >= 1) kstart = kd;
  }
  const double elev = kstart >= 1 ? level_energy(kstart, 1) : 0;
  if (g.np + 1 > pwk::mxp)
    pwk::genstk_full(" **** Xypwxs: overflow of Genstk common", " during Y generation !!! **** ");
  const int k = ++g.np;
  const double am = paprop.am(idout);
  double qx, qy, qz;
  ContinuumRow row;
  if (irslct > 0) continuum_row(kpwxs, irslct, ekproj, row);
  int ierr = 1;
  if (row.found()) {
    // The particle's energy from the evaluation's spectrum of the reaction: the residual keeps
    // the excitation that is left, which goes to one photon.
    Cmblnc& c = cmblnc;
    const SystemTotals whole(c);
    c.ettot = r.eres;
    c.pxttot = r.pxres;
    c.pyttot = r.pyres;
    c.pzttot = r.pzres;
    c.pttot = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
    c.umoini = std::sqrt(std::max(0.0, (c.ettot - c.pttot) * (c.ettot + c.pttot)));
    double t = 0;
    // A model's two-body energy to the ground state, made with the evaluation's Q, may lie a
    // little above the one these masses allow: it is that one (drawn again, such draws were
    // lost, and O-16's (n,alpha) alphas went to its excited levels four times too often).
    const double amg = r.amnres + elev, rs = c.umoini;
    const double tmax = rs > 0 ? (rs * rs + am * am - amg * amg) / (2 * rs) - am : 0.0;
    for (int tries = 0; tries < kMaxDraws && ierr != 0; ++tries) {
      double amr = amg, law[Pwxang::kMaxLegCont + 1];
      int nlaw = 0;
      continuum_draw(row, t, nlaw, law);
      if (row.model && t > tmax && tmax > 0) t = tmax * (1 - 1e-12);
      row_emission(row, t, am, whole.pxttot, whole.pyttot, whole.pzttot, qx, qy, qz, amr, ierr,
                   nlaw, law);
    }
    whole.restore(c);
    if (ierr == 0) {
      store(k, idout, t, qx, qy, qz, wnout, igsec);
      xxgmma(wgout, igsec, 0, -1, -1, -1);
    }
  }
  if (ierr != 0) {
    // No spectrum, or none of its energies fits (just above the threshold): two-body.  Where
    // the reaction's photons carry energy (exphot), the residual keeps that excitation, as much
    // of it as the energy allows, for them to replace: left in its ground state, the particle
    // took that energy too, and the photons made it again (iron-54's and calcium-40's (n,np)
    // at 19 MeV 1.8-2.1 MeV an event).
    const double umo = pwk::residual_mass();
    const double room = umo - am - r.amnres - elev;
    const double x = exphot > 0 && room > 0 ? std::min(exphot, room) : 0.0;
    two_body(am, r.amnres + elev + x, qx, qy, qz);
    store(k, idout, pwk::kinetic(std::sqrt(qx * qx + qy * qy + qz * qz), am), qx, qy, qz, wnout,
          igsec);
    if (x > 0)
      xxgmma(wgout, igsec, 0, -1, -1, -1);
    else
      xxgmma(wgout, igsec, 1, static_cast<int>(kstart), -1, -1);
  }
  ekproj = pproj = wnout = 0;
}

void yzpwxs(double& ekproj, double& pproj, double& u, double& v, double& w, int idin, int idout,
            int idout2, double& wnout, double wgout, int* igsec, bool levtin, int kpwxs,
            int irslct) {
  if (levtin) {
    if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs) flabrt("YZPWXS", "KPWXS=<0 OR >NMPWXS");
    pwk::set_up_target(kpwxs, ekproj, pproj, u, v, w, paprop.am(idin),
                       paprop.ibarch(idin) - paprop.ibarch(idout) - paprop.ibarch(idout2),
                       paprop.ichrge(idin) - paprop.ichrge(idout) - paprop.ichrge(idout2));
  }
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  const double ekin = ekproj; // the incident energy, for the channel's photons
  const Dist dist = distribution(kpwxs, irslct);
  const double am1 = paprop.am(idout);
  double qx = 0, qy = 0, qz = 0, t = 0;
  const double am2 = paprop.am(idout2);
  ContinuumRow row, row2;
  if (idout == 8) continuum_row(kpwxs, irslct, ekproj, row);
  // The charged particle of (n,np), (n,n alpha) ... from its own spectrum where the evaluation
  // gives one.
  if (idout2 != 8) continuum_row(kpwxs, Pwxang::kSecond + irslct, ekproj, row2);
  // Two particles with spectra ((n,2n), and (n,np), (n,n alpha) ... whose charged particle has
  // one): each is drawn from the evaluation's spectrum, the second from the system the first
  // leaves, at the complementary cumulative probability (the pair p, 1 - p: each keeps its
  // spectrum, and a high energy of one goes with a low one of the other, so that the pair fits
  // the energy the reaction leaves).  A pair that does not fit is drawn again whole (a charged
  // second particle first again alone, below).  Without a
  // second spectrum, or where kPairDraws draws find no pair (just above the threshold, where the
  // spectrum is interpolated from rows wider than the energy left), the second particle is
  // emitted two-body below.
  bool both = idout2 == 8 ? row.found() : row2.found();
  const SystemTotals whole(c);
  double q2x = 0, q2y = 0, q2z = 0, t2 = 0;
  int ierr = 1;
  for (int tries = 0; tries < kMaxDraws && ierr != 0; ++tries) {
    if (tries == kPairDraws) both = false;
    double amr = paprop.am(idout2) + r.amnres;
    double law[Pwxang::kMaxLegCont + 1];
    int nlaw = 0;
    const double p1 = flrndm();
    if (row.found())
      continuum_draw_at(row, p1, t, nlaw, law);
    else
      t = espwxs(ekproj, dist.ne, dist.nd, dist.desc, dist.start, irslct);
    row_emission(row, t, am1, whole.pxttot, whole.pyttot, whole.pzttot, qx, qy, qz, amr, ierr, nlaw,
                 law);
    if (ierr != 0 || !both) continue;
    // The rest (mass amr) as the system of the second emission, then the whole system again.
    c.ettot = r.eres;
    c.pxttot = r.pxres;
    c.pyttot = r.pyres;
    c.pzttot = r.pzres;
    c.pttot = r.ptres;
    c.umoini = amr;
    const ContinuumRow& rw2 = idout2 == 8 ? row : row2;
    // A charged particle that does not fit what the neutron leaves is drawn again on its own
    // (the neutron keeps its energy, and so its spectrum): its centre-of-mass energies, drawn at
    // the complementary probability of a low neutron's, overrun the energy left.
    const int again = idout2 == 8 ? 1 : kPairDraws;
    for (int k2 = 0; k2 < again; ++k2) {
      double amr2 = r.amnres;
      continuum_draw_at(rw2, k2 == 0 ? 1 - p1 : flrndm(), t2, nlaw, law);
      row_emission(rw2, t2, am2, whole.pxttot, whole.pyttot, whole.pzttot, q2x, q2y, q2z, amr2,
                   ierr, nlaw, law);
      if (ierr == 0) break;
    }
    whole.restore(c);
  }
  if (ierr != 0) {
    // Just above the threshold no drawn energy fits the little energy there is: the first
    // particle goes two-body, leaving the rest a uniform share of the energy above its lightest
    // mass, and the second follows two-body.
    pwk::residual_takes_totals();
    r.ptres2 = c.pttot * c.pttot;
    const double amin = paprop.am(idout2) + r.amnres;
    const double excess = c.umoini - am1 - amin;
    if (!(excess >= 0)) flabrt("YZPWXS", "REACTION BELOW ITS THRESHOLD");
    two_body(am1, amin + flrndm() * excess, qx, qy, qz);
    t = pwk::kinetic(std::sqrt(qx * qx + qy * qy + qz * qz), am1);
    both = false;
  }
  if (g.np + (both ? 2 : 1) > pwk::mxp)
    pwk::genstk_full(" **** Yzpwxs: overflow of Genstk common",
                     " during neutron generation !!! **** ");
  const int k = ++g.np;
  store(k, idout, t, qx, qy, qz, wnout, igsec);
  if (both) store(++g.np, idout2, t2, q2x, q2y, q2z, wnout, igsec);
  if (levtin) {
    ekproj = pproj = 0;
  } else {
    // The first neutron goes on as the projectile: the second takes its place in genstk.
    ekproj = t;
    pproj = g.plr(k);
    u = g.cxr(k);
    v = g.cyr(k);
    w = g.czr(k);
    if (both) {
      pwk::genstk_set(igsec, k, idout2, g.tki(k + 1), g.plr(k + 1), g.cxr(k + 1), g.cyr(k + 1),
                      g.czr(k + 1), g.wei(k + 1));
    }
    --g.np;
  }
  if (both) {
    // The residual's excitation goes to one photon to its ground state.
    xxgmma(wgout, igsec, 0, -1, -1, -1);
  } else {
    // The second particle two-body, the residual left at the excitation the channel's photons
    // carry.
    double ek2 = 0, p2 = 0, u2 = 0, v2 = 0, w2 = 1;
    double wn2 = wnout;
    xypwxs(ek2, p2, u2, v2, w2, idin, idout2, wn2, wgout, igsec, false, kpwxs, 0,
           photon_mean_energy(kpwxs, irslct, ekin));
  }
  if (levtin) wnout = 0;
}

namespace {

// The cumulative probability of the i-th of n neutrons drawn as a set from one spectrum, from
// one uniform p: each uniform in 0..1, their sum constant (n/2) for n = 2 (p, 1 - p) and n = 3
// (p; 1 - 2p, p + 1/2 below p = 1/2; 2 - 2p, p - 1/2 above), spread evenly about the circle
// (p + (i-1)/n modulo 1) for more.  A constant sum keeps the set's energy near n times the
// spectrum's mean, so that few sets overrun the energy the reaction leaves and are drawn again:
// for nickel-64's (n,3n) at 20 MeV, whose spectrum gives the three 0.87 of that energy, 8 % of
// the sets against 27 % spread about the circle, which took 12 % off their mean energy.
double set_probability(int i, int n, double p) {
  if (n == 2) return i == 1 ? p : 1 - p;
  if (n == 3) {
    if (i == 1) return p;
    if (i == 2) return p < 0.5 ? 1 - 2 * p : 2 - 2 * p;
    return p < 0.5 ? p + 0.5 : p - 0.5;
  }
  const double q = p + static_cast<double>(i - 1) / n;
  return q < 1 ? q : q - 1;
}

// The rest of the system in resnuc breaks up two-body, isotropically in its rest frame, into
// particle kp (mass am) and the residual of ground-state mass amres, excited by excitation: the
// particle to genstk with weight wnout, the residual too when it is the light particle kres,
// else it stays in resnuc for the cascade, whose one photon takes the excitation.
void break_up_rest(int kp, double am, int kres, double amres, double wnout, int* igsec,
                   double excitation = 0) {
  const Resnuc& r = resnuc;
  Genstk& g = genstk;
  double qx, qy, qz;
  two_body(am, amres + excitation, qx, qy, qz);
  store(++g.np, kp, pwk::kinetic(std::sqrt(qx * qx + qy * qy + qz * qz), am), qx, qy, qz, wnout,
        igsec);
  if (kres != 0) {
    store(++g.np, kres, pwk::kinetic(r.ptres, amres), r.pxres, r.pyres, r.pzres, wnout, igsec);
    pwk::residual_gone();
  } else {
    xxgmma(wnout, igsec, excitation > 0 ? 0 : 1, -1, -1, -1);
  }
}

} // namespace

namespace {

// The mass left of a system of mass m after a particle of mass am and kinetic energy t in its
// rest frame (0 where it does not fit).
double mass_after(double m, double am, double t) {
  const double ers = m - (t + am), m2 = ers * ers - t * (t + 2 * am);
  return ers > 0 && m2 > 0 ? std::sqrt(m2) : 0.0;
}

} // namespace

double mean_pair_excitation(int kpwxs, int ich, double ekproj, double am1, double am2, double amr0,
                            double rs, double et) {
  ContinuumRow row, row2;
  continuum_row(kpwxs, ich, ekproj, row);
  continuum_row(kpwxs, Pwxang::kSecond + ich, ekproj, row2);
  if (!row.found() || !row2.found()) return 0;
  const double shift1 = row.cm || !(rs > 0) ? 0.0 : am1 * (et / rs - 1);
  const double shift2 = row2.cm || !(rs > 0) ? 0.0 : am2 * (et / rs - 1);
  // The events' pairs at kPoints probabilities p of the neutron, the charged particle at 1 - p,
  // drawn again on its own (at kPoints probabilities q) where that does not fit what the neutron
  // leaves.
  constexpr int kPoints = 100;
  double q2[kPoints];
  for (int k = 0; k < kPoints; ++k)
    q2[k] = std::max(0.0, row_energy_at(row2, (k + 0.5) / kPoints) - shift2);
  double sum = 0, weight = 0;
  for (int k = 0; k < kPoints; ++k) {
    const double p = (k + 0.5) / kPoints;
    const double m1 = mass_after(rs, am1, std::max(0.0, row_energy_at(row, p) - shift1));
    if (!(m1 > 0)) continue;
    const double m2 = mass_after(m1, am2, std::max(0.0, row_energy_at(row2, 1 - p) - shift2));
    if (m2 >= amr0) {
      sum += m2 - amr0;
      weight += 1;
      continue;
    }
    double s2 = 0, w2 = 0;
    for (int j = 0; j < kPoints; ++j) {
      const double m = mass_after(m1, am2, q2[j]);
      if (!(m >= amr0)) continue;
      s2 += m - amr0;
      w2 += 1;
    }
    if (w2 > 0) {
      sum += s2 / w2;
      weight += 1;
    }
  }
  return weight > 0 ? sum / weight : 0.0;
}

double mean_set_excitation(int kpwxs, int ich, int nneut, double ekproj, double am, double amr0,
                           double rs, double et) {
  ContinuumRow row;
  continuum_row(kpwxs, ich, ekproj, row);
  if (!row.found() || nneut < 1) return 0;
  const double shift = row.cm || !(rs > 0) ? 0.0 : am * (et / rs - 1);
  // The events' sets at kSetPoints probabilities p of the first neutron, each neutron i at
  // set_probability(i, nneut, p), emitted in turn from the rest the ones before leave.
  constexpr int kSetPoints = 200;
  double sum = 0, weight = 0;
  for (int k = 0; k < kSetPoints; ++k) {
    const double p = (k + 0.5) / kSetPoints;
    double m = rs;
    for (int i = 1; i <= nneut && m > 0; ++i) {
      m = mass_after(m, am,
                     std::max(0.0, row_energy_at(row, set_probability(i, nneut, p)) - shift));
    }
    // a set that does not fit is drawn again in the events: it does not count
    if (!(m >= amr0)) continue;
    sum += m - amr0;
    weight += 1;
  }
  return weight > 0 ? sum / weight : 0.0;
}

void mlpwxs(double& ekproj, double& pproj, double& u, double& v, double& w, double wnout,
            int* igsec, int kpwxs, int irslct, int& nneut, bool& lrejec) {
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  const double amn = paprop.am(8);
  // The listed particles: the neutrons, then at most one charged particle.
  nneut = 0;
  int kch = 0;
  for (int j = 1; j <= 4; ++j) {
    const int kp = lwnpwx.kscpwx(j, irslct);
    if (kp == 8)
      ++nneut;
    else if (kp != 0 && kch == 0)
      kch = kp;
    else if (kp != 0)
      flabrt("MLPWXS", "MORE THAN ONE CHARGED PARTICLE");
  }
  if (nneut < 2 && kch == 0) flabrt("MLPWXS", "CHANNEL OF FEWER THAN THREE PARTICLES");
  if (nneut < 1) flabrt("MLPWXS", "CHANNEL WITHOUT NEUTRONS");
  // The residual as the light particle it is (its mass that of the particle), else a nucleus.
  // Without a charged particle the residual is what the last neutron leaves, excited.
  const int kres = kch != 0 ? light_residual_code() : 0;
  const double amres = kres != 0 ? paprop.am(kres) : r.amnres;
  const double amch = kch != 0 ? paprop.am(kch) : 0;
  // Below the reaction's threshold in these masses (the evaluation's a little below it): a
  // collision without effect, as for a level.
  lrejec = !(c.umoini - nneut * amn - amch - amres >= 0);
  if (lrejec) return;
  if (g.np + nneut + 1 > pwk::mxp)
    pwk::genstk_full(" **** Mlpwxs: overflow of Genstk common",
                     " during neutron generation !!! **** ");
  ContinuumRow row;
  continuum_row(kpwxs, irslct, ekproj, row);
  const SystemTotals whole(c);
  const int k1 = g.np + 1;
  // The neutrons at cumulative probabilities of a constant sum (set_probability): each keeps
  // the spectrum, and a high energy of one goes with low ones of the others, so that the set
  // fits the energy the reaction leaves; a set that does not fit is drawn again whole.  After
  // kPairDraws sets (near the threshold) each neutron is drawn on its own until it fits, else
  // two-body.
  for (int attempt = 0; attempt <= kPairDraws; ++attempt) {
    const bool spread = row.found() && attempt < kPairDraws;
    const double p1 = spread ? flrndm() : 0;
    bool fits = true;
    whole.restore(c);
    pwk::residual_takes_totals();
    g.np = k1 - 1;
    for (int i = 1; i <= nneut && fits; ++i) {
      // What is still to come: the other neutrons, the charged particle and the residual.
      const double amin = (nneut - i) * amn + amch + amres;
      double qx = 0, qy = 0, qz = 0, t = 0, amr = amin;
      int ierr = 1;
      for (int tries = 0; row.found() && tries < (spread ? 1 : kPairDraws) && ierr != 0; ++tries) {
        double law[Pwxang::kMaxLegCont + 1];
        int nlaw = 0;
        amr = amin;
        continuum_draw_at(row, spread ? set_probability(i, nneut, p1) : flrndm(), t, nlaw, law);
        if (row.cm) {
          whole_cm_emission(whole, t, amn, qx, qy, qz, amr, ierr, nlaw, law);
          if (ierr == 0) t = pwk::kinetic(std::sqrt(qx * qx + qy * qy + qz * qz), amn);
        } else {
          row_emission(row, t, amn, whole.pxttot, whole.pyttot, whole.pzttot, qx, qy, qz, amr, ierr,
                       nlaw, law);
        }
      }
      if (ierr != 0 && spread) {
        fits = false;
        break;
      }
      if (ierr != 0) {
        // No spectrum, or none of its energies fits (near the threshold): two-body, leaving
        // the rest a uniform share of the energy above its lightest mass.
        pwk::residual_takes_totals();
        const double excess = c.umoini - amn - amin;
        if (!(excess >= 0)) flabrt("MLPWXS", "REACTION BELOW ITS THRESHOLD");
        amr = amin + flrndm() * excess;
        two_body(amn, amr, qx, qy, qz);
        t = pwk::kinetic(std::sqrt(qx * qx + qy * qy + qz * qz), amn);
      }
      store(++g.np, 8, t, qx, qy, qz, wnout, igsec);
      // The rest, of mass amr, emits what follows.
      c.ettot = r.eres;
      c.pxttot = r.pxres;
      c.pyttot = r.pyres;
      c.pzttot = r.pzres;
      c.pttot = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
      c.umoini = amr;
    }
    if (fits) break;
  }
  whole.restore(c);
  if (kch != 0) {
    // The rest breaks up into the charged particle and the residual.
    break_up_rest(kch, amch, kres, amres, wnout, igsec);
  } else {
    // The residual's excitation goes to one photon to its ground state (the channel's photon
    // table, where the evaluation gives one, replaces it).
    xxgmma(wnout, igsec, 0, -1, -1, -1);
  }
  // The first neutron goes on as the projectile; the last product takes its place in genstk.
  ekproj = g.tki(k1);
  pproj = g.plr(k1);
  u = g.cxr(k1);
  v = g.cyr(k1);
  w = g.czr(k1);
  if (g.np > k1) {
    pwk::genstk_set(igsec, k1, g.kpart(g.np), g.tki(g.np), g.plr(g.np), g.cxr(g.np), g.cyr(g.np),
                    g.czr(g.np), g.wei(g.np));
  }
  --g.np;
}

void ccpwxs(int irslct, double wnout, int* igsec, bool& lrejec, double exphot) {
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  const Cmblnc& c = cmblnc;
  const int k1 = lwnpwx.kscpwx(1, irslct), k2 = lwnpwx.kscpwx(2, irslct);
  if (k1 == 0 || k2 == 0 || k1 == 8 || k2 == 8 || lwnpwx.kscpwx(3, irslct) != 0)
    flabrt("CCPWXS", "CHANNEL WITHOUT TWO CHARGED PARTICLES");
  // The residual as the light particle it is (its mass that of the particle), else a nucleus.
  const int kres = light_residual_code();
  const double amres = kres != 0 ? paprop.am(kres) : r.amnres;
  const double am1 = paprop.am(k1), am2 = paprop.am(k2);
  if (g.np + 3 > pwk::mxp)
    pwk::genstk_full(" **** Ccpwxs: overflow of Genstk common",
                     " during charged particle generation !!! **** ");
  // Below the reaction's threshold (the evaluation's threshold a little below the one of these
  // masses): a collision without effect, as for a level.
  const double excess = c.umoini - am1 - am2 - amres;
  lrejec = !(excess >= 0);
  if (lrejec) return;
  pwk::residual_takes_totals();
  // A residual nucleus keeps the excitation the reaction's photons carry (exphot), as much of it
  // as the energy allows, for them to replace; without it the particles took that energy too and
  // the photons made it again.
  const double x = kres == 0 && exphot > 0 ? std::min(exphot, excess) : 0.0;
  // The first particle two-body, leaving the rest a uniform share of the energy above its
  // lightest mass (the second particle and the residual at rest in it).
  const double amr = am2 + amres + x + flrndm() * (excess - x);
  double qx, qy, qz;
  two_body(am1, amr, qx, qy, qz);
  store(++g.np, k1, pwk::kinetic(std::sqrt(qx * qx + qy * qy + qz * qz), am1), qx, qy, qz, wnout,
        igsec);
  // The rest breaks up into the second particle and the residual, excited by x.
  break_up_rest(k2, am2, kres, amres, wnout, igsec, x);
}

} // namespace voran
