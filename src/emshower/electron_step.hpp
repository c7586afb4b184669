// Step length of electrons and positrons and their approach to boundaries: the maximum step of
// the region, the range limit, the choice between multiple and single scattering and the
// shortening of steps near a boundary, the extension of a step that senses a boundary ahead, and
// what a sensing step or a crossing leaves for the next step. Lengths in cm, energies in MeV.
#pragma once

#include <algorithm>
#include <cmath>

#include "geometry/geometry_services.hpp"
#include "records/global.hpp"
#include "records/mulbou.hpp"
#include "records/wydmat.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"

namespace voran {

// Step extension factors of a sensing step by steps since the last boundary (0..5) and option
// (1..4); rtrext = (1 - 1/trextr)/2; the extension factor of the maximum step by option.
inline constexpr double kTrextr[4][6] = {{1.25, 1.5, 2, 3, 5, 9},
                                         {1.2, 1.4, 1.8, 2.4, 3, 4},
                                         {5, 5, 5, 5, 5, 5},
                                         {20, 20, 20, 20, 20, 20}};
inline constexpr double kTmxext[4] = {2, 1.5, 1.5, 2};
// Row 0..3 of the extension tables for option jopsns (1..4, held within).
inline int electron_option_row(int jopsns) { return std::clamp(jopsns, 1, 4) - 1; }

// Boundary-approach state of the particle being stepped, carried from step to step.
struct Elbapp {
  double rhalf = 1;    // reduction of the next step relative to the maximum step
  bool lrhalf = false; // the next reduction is to be recomputed from the collision count
  int nsense = 0;      // steps since the last boundary contact, 0..5
  int ibndry = 0;      // steps since the last crossing
  bool lbndry = false; // a boundary was crossed recently: its plane is known
  double xbndry = 0, ybndry = 0, zbndry = 0; // a point of the last boundary crossed
  double ubndry = 0, vbndry = 0, wbndry = 0; // its normal
  int nsnsct = 0;                            // single scatterings left in single-scattering mode
  double tmxssn = 0;                         // path to the next single scattering
  double sigmlr = 0;                         // its majorant cross section per cm in the region
};
inline Elbapp elbapp;

// The permission to use the distance to the nearest boundary (idnear) in the region of the
// steps, kept by region where the answer depends on the region alone (the GLOBAL card's forcing,
// or the program's own geometry); a user geometry is asked at every step. A keep holds one
// call of the electron transport: it starts empty (region 0) at every call, so nothing passes
// from one geometry set-up to the next.
struct BoundaryFlagKeep {
  int region = 0; // region of the flag kept, 0: none
  double flag = 0;
};
[[gnu::always_inline]] inline double boundary_distance_flag(BoundaryFlagKeep& k, const int& nreg,
                                                            const int& mlat) {
  if (k.region != nreg) {
    k.flag = idnear(nreg, mlat);
    k.region = global.kfldnr != 0 || global.lflgeo ? nreg : 0;
  }
  return k.flag;
}

// Maximum step tmxs of the medium's table brought to the region's density: a region whose
// ionisation density factor srhemi exceeds the scattering one srhemo by more than 0.03 weights
// the correction by the share of the loss in the step. dedx0 (nominal density) comes back
// scaled by srhemi. Returns the maximum step in the region.
inline double elmxst(double tmxs, double eke, double& dedx0, int mmat, double srhemi,
                     double srhemo) {
  const double amewyd = wydswt.amewyd;
  if (srhemi - srhemo > 0.03) {
    const double edep0 = dedx0 * tmxs;
    const double ekend0 = eke - edep0;
    if (eke <= wydthr.ecutme(mmat) || ekend0 < 1.02 * (wydthr.eepmin(mmat) - amewyd)) {
      tmxs *= srhemo / srhemi;
    } else if (edep0 / eke > 0.95 * wydmat.estepe(mmat)) {
      // Share of the step below the multiple-scattering threshold keeps the full length.
      const double x = (wydthr.ecutme(mmat) - amewyd) / eke;
      const double corr =
          (x > 0.5 || std::isnan(x)) ? 0.5 + 0.5 * srhemo / srhemi : (1 - x) * srhemo / srhemi + x;
      tmxs *= corr;
    }
  }
  dedx0 *= srhemi;
  return tmxs / srhemo;
}

// Distance within which the lateral displacement can reach a boundary: the residual range of
// total energy etele with stopping power dedx0, held near tmxext x tmxs, and never above a
// radiation length.
inline double eltrng(double etele, double dedx0, double tmxs, int mmat, int jopsns) {
  const double trtrue = (etele - wydthr.eepmin(mmat)) / dedx0;
  const double tm = kTmxext[electron_option_row(jopsns)] * tmxs;
  const double trange = trtrue < tm ? trtrue : std::max(0.1 * trtrue, tm);
  return std::min(trange, wydmat.rlcwyd(mmat));
}

// Effective maximum step tmxsef of the next step near boundaries; updates the state. In
// single-scattering mode (mulbou.lsnsct with ecutme <= 2e15) the distance to the next single
// scattering is sampled and wydaux.beta2 set from etele; otherwise lsnsct is cleared and the
// reduction grows or is recomputed from the collision count (omegae) with the safety denear,
// the range trange and the position (x, y, z) against the plane of the last boundary.
double elstmx_general(Elbapp& s, int iesgn, int mmat, double etele, double eke, double tmxs,
                      double dedxem, double srhemo, double denear, double trange, double x,
                      double y, double z);
// The common case in line: multiple scattering, no recent boundary, and a step either beyond
// reach of every boundary or with its reduction already relaxed, keeps the maximum step.
[[gnu::always_inline]] inline double elstmx(Elbapp& s, int iesgn, int mmat, double etele,
                                            double eke, double tmxs, double dedxem, double srhemo,
                                            double denear, double trange, double x, double y,
                                            double z) {
  if (!mulbou.lsnsct && !s.lbndry && (denear > trange + tmxs || s.rhalf >= 0.6)) {
    s.lrhalf = false;
    s.rhalf = 1;
    s.nsense = std::min(s.nsense + 1, 5);
    return tmxs;
  }
  return elstmx_general(s, iesgn, mmat, etele, eke, tmxs, dedxem, srhemo, denear, trange, x, y, z);
}

// Straight length asked of the geometry by a sensing step of nominal length ustep; trexac the
// extension factor, rtreac its (1 - 1/trexac)/2. lrepet: after a repeated sampling the
// collision-count limited extension is held within 10 x ustep.
double elsext(double ustep, double trange, double tmxs, int nsense, int iopsns, bool lrepet,
              double& trexac, double& rtreac);

// A sensing step whose boundary lies beyond the nominal length ustep0 (the geometry allowed
// ustep > tsense): the particle makes the nominal step and the next step is shortened, to the
// boundary distance dtobdx left after the nominal step when that exceeds the collision-count
// reduction. Returns tmxsef of the next step; sets rhalf, nsense and mulbou.lsense.
double elsbnd(Elbapp& s, double tustep, double ustep0, double dtobdx, double eke, double dedxem,
              int mmat, double srhemo, double tmxs);

// Distance left to the boundary plane after the sense point of a field step whose extension met
// the boundary: the chord from track point nssens to the end point ntrack projected on the
// boundary normal (un, vn, wn), which points back into the region left; never negative, and 0
// when the sense point was not recorded (nssens < 0).
double elfdtb(int nssens, int ntrack, double un, double vn, double wn);

// Single scatterings to make after a multiple-scattering sampling failed at a boundary: about
// the expected number of collisions sigmlr x tustep, held between 2 and 10 times the material's
// count mesnsc, and at least one.
int elnsns(double sigmlr, double tustep, int mesnsc);

// The deflection at the end of a step that crossed from region irold into wydtrn.irnew turned
// the direction to (u, v, w): when it points back into irold across the boundary, the crossing
// is undone and the particle stays in irold, in the cell before the boundary (wydtrn.irnew,
// idisc, the regions of mulbou and the cell of ltclcm). The test is made after a straight step,
// and after a curved one only when the field step trusts its boundary normal (mulbou.lmgnor);
// after a straight step wydtrn.lrflbx keeps its result. True when the crossing was undone.
bool elbkdf(int irold, double u, double v, double w);

// A boundary was crossed at (x, y, z) with normal (u, v, w): it is remembered for the approach
// of the next steps.
void elcrsd(Elbapp& s, double x, double y, double z, double u, double v, double w);

// A step without boundary contact: after a sensing step the reduction grows by 6 - nsense; the
// plane of the last boundary is dropped mesnsc + 10 steps after the crossing.
inline void elnobd(Elbapp& s, bool lsense, int mesnsc) {
  if (lsense) {
    s.rhalf *= 6 - s.nsense;
    s.nsense = std::min(s.nsense + 1, 5);
  }
  s.ibndry += 1;
  if (s.ibndry > mesnsc + 10) s.lbndry = false;
}

} // namespace voran
