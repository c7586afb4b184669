// Local potentials of antinucleons, kaons, antikaons, hyperons, antihyperons and resonances in
// the cascade nucleus: the Coulomb term of the particle's charge, an optical term proportional
// to the nucleon density for antinucleons, and for baryon resonances the reduced nucleon well.
#include "cascade/hadron_potentials.hpp"

#include <cmath>

#include "nuclear/nucleon_potential.hpp"
#include "records/currpt.hpp"
#include "records/nucflg.hpp"
#include "records/nucgeo.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"

namespace voran {

namespace {

constexpr double kTiny = 5e-16;
// Antinucleon optical potential per unit nucleon density, GeV fm^3 (-0.09 GeV at 0.17 fm^-3).
constexpr double kAntinucleonOptical = -0.5294117647058822;

// Non-negative part; a value that is not a number counts as 0.
inline double clipped(double x) { return x > 0 ? x : 0.0; }

} // namespace

double vpohyp(int kphyp, double, double, double, double vcolcl, double, double) {
  if (nucflg.lpntrg()) return 0.0;
  return paprop.ichrge(part.kptoip(kphyp)) * vcolcl;
}

double vpoahy(int kpahy, double, double, double, double vcolcl, double, double) {
  if (nucflg.lpntrg()) return 0.0;
  return paprop.ichrge(part.kptoip(kpahy)) * vcolcl;
}

double vpokao(int kpkao, double, double, double, double vcolcl, double, double) {
  if (nucflg.lpntrg()) return 0.0;
  return paprop.ichrge(kpkao) * vcolcl;
}

double vpokba(int kpkba, double, double, double, double vcolcl, double, double) {
  if (nucflg.lpntrg()) return 0.0;
  return paprop.ichrge(kpkba) * vcolcl;
}

double vpoanc(int kpanc, double, double rhploc, double rhnloc, double vcolcl, double, double) {
  if (nucflg.lpnncl(currpt.iptcur)) return 0.0;
  const double rho = rhploc + rhnloc;
  const double uopt = rho >= kTiny ? kAntinucleonOptical * rho : 0.0;
  return paprop.ichrge(kpanc) * vcolcl + uopt;
}

double vpomrs(int kres, double, double, double, double vcolcl, double, double) {
  if (nucflg.lpnncl(currpt.iptcur)) return 0.0;
  return part.ich(kres) * vcolcl;
}

double vpobrs(int kres, double ekefre, double ekfloc, double vcoulc, double rtmloc) {
  const int j = currpt.iptcur;
  if (nucflg.lpnncl(j)) return 0.0;
  const auto& ns = nucsft;
  const auto& np = nucpot;
  const auto& ng = nucgeo;
  // Paired with the proton when positive, with the neutron otherwise.
  const int ch = part.ich(kres);
  const int inc = ch >= 1 ? 1 : 2;
  const int knc = inc == 1 ? 1 : 8;
  const double eabfer = ekefre + ns.bnvpsf(inc, j);
  double bndhlp = ns.bnvpsf(inc, j) - ng.bnenrg(3, j);
  const double vcoloc = ch * vcoulc;
  const double vcolcl = ekefre <= 0 ? vcoloc * ns.zbourd(j) : vcoloc;
  const double v0cedg = part.ich(knc) * ns.v0ccou(j);
  const double vpedge = np.vpedge(inc, j);
  const double scale = ng.bnenrg(inc, j) + ng.ekfcen(inc, j);
  // A nucleus without a well edge or without a Fermi sea gives the Coulomb term alone.
  if (vpedge == 0 || scale == 0) return vcolcl;
  const double vpoloc = ns.bnvpsf(inc, j) + ekfloc + vcolcl;
  const double etm = np.etmrad(inc, j);
  const double rtmhlp =
      etm < kTiny && eabfer <= 0 ? 0.0 : eabfer * eabfer / (etm * etm + eabfer * eabfer);
  const double rtmact = 1 - rtmhlp + rtmhlp * rtmloc;
  const double ekfedg = -vpedge - ns.bnvpsf(inc, j) - v0cedg;
  double vpohlp;
  if (ekfloc < ekfedg) {
    const double fekcop = fednuc(inc, eabfer, clipped(ekfedg), v0cedg);
    const double fbndra = -rtmact * vpoloc / vpedge;
    vpohlp = fbndra * (fekcop * vpedge + bndhlp) + vcolcl;
    bndhlp = fbndra * bndhlp;
  } else {
    const double fekcop = fednuc(inc, eabfer, clipped(ekfloc), vcoloc);
    vpohlp = vcolcl - fekcop * vpoloc * rtmact;
  }
  const double reduct = 0.035 * (ekfloc + ng.bnenrg(inc, j)) / scale;
  return vcolcl + reduct * (vpohlp - vcolcl) + bndhlp;
}

} // namespace voran
