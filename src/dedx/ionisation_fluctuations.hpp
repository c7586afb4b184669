// Ionisation-loss fluctuations of charged hadrons, muons and ions over a sub-step: hard
// collisions sampled one by one from the 1/T^2 spectrum with spin, Mott and charge
// corrections, soft close collisions one by one or through their cumulants, distant
// collisions as Poisson numbers of discrete-level and inner-shell excitations, primary
// ionisation clusters for materials with explicit deposition points, and the fluctuation of
// an ion's charge state along the sub-step. GeV and cm throughout.
#pragma once
#include <span>

namespace voran {

// Moller shape factor 1 + r^2 + g2 eps^2 - g1 r, r = eps/(1 - eps), at eps = t/ekeff for the
// transfer t of an electron of kinetic energy ekeff and total energy etot (g1 = (2 gamma -
// 1)/gamma^2, g2 = ((gamma - 1)/gamma)^2), written in t itself: r = t/(ekeff - t) and g2 eps^2 =
// (t/etot)^2, since (gamma - 1)/gamma = ekeff/etot. Two operations fewer than the form in eps,
// for the acceptance of every sampled close collision.
[[gnu::always_inline]] inline double moller_shape(double t, double ekeff, double etot, double g1) {
  const double r = t / (ekeff - t), q = t / etot;
  return 1 + r * (r - g1) + q * q;
}

// Replaces the mean loss deltae of a sub-step of length deltax, for particle ij of effective
// charge zeff and kinetic energy t0 at the start, in material imat, by a sampled loss. ilvl is
// the number of cumulants beyond the variance (1..4), nermil the largest number of discrete
// distant levels (1..6), nkedge >= 1 switches the inner shells on. ldextr is set when the
// sampled loss reaches t0 (deltae is then t0). A mean loss above t0/3 comes back unchanged.
void dedxfl(int ij, double zeff, double t0, double& deltae, double deltax, int imat, int ilvl,
            int nermil, int nkedge, bool& ldextr);

// Mean free path (cm) of an ion of charge magnitude |zeff| between changes of its charge
// state in material m, from the mean loss rate hldedx (GeV/cm) of its collisions with small
// transfers; beta2 is the squared velocity. izproj is not used.
double t0zffc(int izproj, double zeffab, double hldedx, double beta2, int m);

// Cumulants escumr(1..ilvl+2) = avenum x (raw moments of eps = T/eta over [1, epsfmx]) of the
// normalised single-collision spectrum: 1/eps^2, with the spin term 1 - beta2 eps/epsmax when
// lbeta2, or with the Mott factor of charge izz when lmottc (lmttsu: set the Mott coefficients
// up). alnepx = ln epsfmx.
void dflrin(int ilvl, double avenum, double beta2, double epsfmx, double alnepx, double epsmax,
            std::span<double, 6> escumr, int izz, bool lbeta2, bool lmottc, bool lmttsu);

// The electron counterpart of dedxfl, in shower units (MeV): replaces the mean restricted
// loss eloss of an electron of kinetic energy eke0 over tstep in shower medium mediu0 by a
// sampled loss with the Moller spectrum for the close collisions; ilvl, nermil, nkedge are the
// shower media's options. Explicit points go to alldlt in GeV.
void ededxf(double eke0, double& eloss, double tstep, int mediu0, int ilvl, int nermil, int nkedge,
            bool& ldextr);

// Tabulates for every shower medium (not an alias), on the medium's electron energy grid,
// what ededxf computes from the medium and the mid-step energy alone: the Moller integral from
// the lowest continuous energy to the top of the fluctuating spectrum and the density-effect
// factors of the inner shells, for the media's options wydmat.nerwyd and wydmat.nkdgem. A
// sub-step between two nodes interpolates them linearly in ln T; one between nodes that differ
// in a discrete choice (number of distant levels, end of the spectrum, density effect), outside
// the grid or with other options computes them itself. It also reads the inner shells of every
// hadron material once for dedxfl (the records' shells as they stand at this call), and makes
// once the cells of the unit interval by which the sub-steps count their hard collisions of
// mean 2 (ededxf_two_collisions). Called at
// START once the shower media and their shells are set up; ededxf_tables_clear drops the tables
// and the hadron shells.
void ededxf_tables();
void ededxf_tables_clear();

// The number of hard collisions of mean 2 that an electron sub-step takes for the uniform
// number u (0 <= u < 1): the inversion poisson_scaled_inversion(2, u) counts, from the cells
// of the unit interval made by ededxf_tables where they settle u.
int ededxf_two_collisions(double u);

// Cumulants escumr(1..ilvl+2) = avenum x (raw moments of T/eta) of the Moller spectrum over
// the band [xmin, xmax] (in units of the kinetic energy), with g2 = gm1ogs, g1 = tgm1og, the
// band's integrals f0mllr (count) and f1mllr (energy), and epseff = T/eta. The remaining
// arguments describe the band as well and are not needed for the closed forms.
void edflin(int ilvl, double avenum, double gm1ogs, double tgm1og, double alnyoy, double xmin,
            double xmax, double ymin, double ymax, double deltax, double xx2xn2, double xmxxmn,
            double ymxymn, double f0mllr, double f1mllr, double epseff,
            std::span<double, 6> escumr);

// Restarts the charge-state cache of dedxfl as on the first call and drops the hadron shells
// read by ededxf_tables (for tests).
void dedxfl_reset();

// A distant collision of energy e sampled for the explicit deposition points of the hadron,
// electron or positron fluctuation state s: kind 0 is the resonance level, kinds 1 to 4 the
// distant-deposit model ifldst.  Adds the collision's share to the loss daloss of s and appends
// its point through add_point: a resonance point counts above the lowest resonance energy
// dersmn; model 1 leaves the ionisation energy frsief out of the point; model 2 adds to the loss
// the share of frsief falling linearly from all at tsmpla to none at tsmplb; the models beyond add
// frsief whole.
template <class State, class AddPoint>
inline void distant_deposit(State& s, int kind, double e, const AddPoint& add_point) {
  switch (kind) {
  case 0:
    s.daloss += e;
    add_point(e - s.dersmn);
    break;
  case 1:
    s.daloss += e;
    add_point(e - s.frsief);
    break;
  case 2: {
    const double alpred = (s.tsmplb - e) / (s.tsmplb - s.tsmpla);
    s.daloss += e + alpred * s.frsief;
    add_point(e);
    break;
  }
  default:
    s.daloss += e + s.frsief;
    add_point(e);
    break;
  }
}

} // namespace voran
