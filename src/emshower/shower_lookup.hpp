// Lookups in the per-medium shower tables of the storage pool: interpolation on a logarithmic
// energy grid, total macroscopic cross sections of electrons, positrons and photons, the photon
// cross section of a region, and the restricted stopping powers of electrons and positrons.
#pragma once

#include <cmath>

#include "records/blnkcm.hpp"
#include "records/eleinp.hpp"
#include "records/wydmat.hpp"

namespace voran {

// Linear interpolation at ln E = aloge in the table f(0..mxtb) whose node k lies at
// ln E = (k - etab0) / etab1; never negative.  The first form reads a table in memory, the pool
// forms (below) the pool table whose entry 0 is the double word ptr.
double gtwydf(double aloge, const double* ftabvl, double etab1, double etab0, int mxtb);
// The pool form with its checks, out of line: the in-line forms below hand it the positions
// outside the grid.
double gtwydf_checked(double aloge, long ptr, double etab1, double etab0, int mxtb);
// The bin of ln E = aloge on a grid (etab1, etab0, mxtb) and the position in it, found once and
// shared by the look-ups of every table on that grid at that energy: gtwydf(point, ptr) gives
// what the interpolation at aloge gives, bit for bit. A position outside the grid is kept as
// such: its look-ups go through gtwydf_checked, which stops or extrapolates as it must.
struct GridPoint {
  double aloge = 0, etab1 = 0, etab0 = 0;
  double d = 0; // aloge less the log energy of the bin's lower node
  int i = -1;   // upper node of the bin; -1 outside the grid
  int mxtb = 0;
};
inline GridPoint gtwydp(double aloge, double etab1, double etab0, int mxtb) {
  GridPoint g;
  g.aloge = aloge;
  g.etab1 = etab1;
  g.etab0 = etab0;
  g.mxtb = mxtb;
  // The same bin and position as the interpolation finds; not-a-number stays outside.
  const double x = (etab1 * aloge + etab0) * 0.999999999999999;
  if (!(x >= 0.0 && x < mxtb)) return g;
  g.i = static_cast<int>(x) + 1;
  g.d = aloge - (g.i - 1 - etab0) / etab1;
  return g;
}
[[gnu::always_inline]] inline double gtwydf(const GridPoint& g, long ptr) {
  if (g.i < 0) return gtwydf_checked(g.aloge, ptr, g.etab1, g.etab0, g.mxtb);
  const double f0 = blnkcm.dget(ptr + g.i - 1);
  const double v = f0 + (blnkcm.dget(ptr + g.i) - f0) * g.etab1 * g.d;
  return v >= 0.0 ? v : 0.0; // also 0 for not-a-number
}
inline double gtwydf(double aloge, long ptr, double etab1, double etab0, int mxtb) {
  return gtwydf(gtwydp(aloge, etab1, etab0, mxtb), ptr);
}
// The point of ln E = aloge on the electron and positron grid of shower medium mmat, and on
// its photon grid (always in line: the step-length control and the continuous loss take them
// at every step).
[[gnu::always_inline]] inline GridPoint electron_grid_point(double aloge, int mmat) {
  return gtwydp(aloge, eleinp.eke1(mmat), eleinp.eke0(mmat), wydmat.mxtbek(mmat));
}
inline GridPoint photon_grid_point(double aloge, int mmat) {
  return gtwydp(aloge, phoinp.ge1(mmat), phoinp.ge0(mmat), wydmat.mxtbge(mmat));
}
// Total macroscopic cross section (1/cm, nominal density) of an electron (ij < 0), positron
// (ij > 0) or photon (ij = 0) at ln energy elke in shower medium mmat; for e+/e- the ionisation
// part is rescaled by srhemi/srhemo.
double sgttep(int ij, double eke, double elke, int mmat, int lenold, double srhemi, double srhemo);
// The same at the point g of ln energy on the grid of the particle's kind in medium mmat.
// sgttep_outside: the message and stop of an energy outside the medium's tables.
[[noreturn]] void sgttep_outside(int ij);
inline double sgttep(int ij, const GridPoint& g, int mmat, double srhemi, double srhemo) {
  double sig;
  const double elke = g.aloge;
  if (ij != 0) {
    const int ietab = static_cast<int>(eleinp.eke1(mmat) * elke + eleinp.eke0(mmat));
    if (ietab > wydmat.mxtbek(mmat) || ietab <= 0) sgttep_outside(ij);
    sig = gtwydf(g, ij < 0 ? eleinp.iesigt(mmat) : eleinp.ipsigt(mmat));
    if (std::fabs(srhemi - srhemo) > 2e-15)
      sig +=
          (srhemi / srhemo - 1.0) * gtwydf(g, ij < 0 ? eleinp.ieinst(mmat) : eleinp.ipinst(mmat));
  } else {
    const int ietab = static_cast<int>(phoinp.ge1(mmat) * elke + phoinp.ge0(mmat));
    if (ietab > wydmat.mxtbge(mmat) || ietab <= 0) sgttep_outside(ij);
    sig = gtwydf(g, phoinp.igsigt(mmat));
  }
  return sig >= 0.0 ? sig : 0.0;
}
// Photon macroscopic cross section (1/cm) of region mreg at egev (GeV), with the photoelectric
// part exact below the K edges; rdnlng the inverse radiation length of its medium.
double phxsec(int mreg, double egev, double& rdnlng);
// Path length (cm) along which a positron of kinetic energy eke in grid bin lelke of medium
// `medium` loses deltae, the stopping power being dedxem at eke and srhemi times the table.
double fpdedx(int lelke, int medium, double eke, double dedxem, double deltae, double srhemi);

} // namespace voran
