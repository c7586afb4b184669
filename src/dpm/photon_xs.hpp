// Photon projectiles of the dual-parton-model generator: the proton structure function
// (analytic Regge form below Q^2 = 2 GeV^2, evolved grids above), the photon-proton and
// photon-nucleus cross sections of its hadronic fluctuations, the sampling of the fluctuation
// mass and the point-like (direct and anomalous) share. dt_sigvp and dt_poilik are declared in
// dpm/glauber.hpp.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Anomalous photon hard cross section (mb) of the generator's photon projectile (0 for another
// projectile or with the anomalous component off).
double dt_sano(double ecm);

// ---- Proton structure function ------------------------------------------------------------
// Densities (x times the density) and F2 at x and scale = sqrt(Q^2) (GeV) for set ipar (2212 or
// 100).
void dt_ckmt(double x, double scale, double& upv, double& dnv, double& usea, double& dsea,
             double& str, double& chm, double& bot, double& top, double& gl, double& f2, int ipar);
// The analytic form at q2: val(1..2) = u, d valence, sea(1..3) = u, d, s sea; glu is not set.
void dt_pdf0(double q2, double x, double& f2, double* val, double* sea, double& glu, int ipar);
// The three analytic terms: up and down valence and sea.
void dt_ckmtq0(double q2, double x, int ipar, double& valu0, double& vald0, double& sea0);
// Evolved densities pd(-6..6) (pd[k + 6]; 0 the gluon, 1..6 d u s c b t, negative the
// antiquarks) and F2 at q2 from the grids, in single precision.
void dt_ckmtx(int ipar, double x, double q2, float* pd, float& f2);
// Grid function i (1..8) at x and evolution variable s, set 2212 and set 100; ndrv is 0.
void dt_ckmtpr(int i, int ndrv, float x, float s, float& ans);
void dt_ckmtde(int i, int ndrv, float x, float s, float& ans);
// Interpolation in x of 25 values given at the grid's x points.
float dt_ckmtff(float x, const float* f);

// The evolution grid of one set: gf(function 1..8, step 1..20, x point 1..25). No public
// source of the evolved values exists; the grids are empty unless a caller fills them, and a
// call that needs an empty grid stops.
struct CkmtGrid {
  rt::FArray<float, rt::Dim{1, 8}, rt::Dim{1, 20}, rt::Dim{1, 25}> gf{};
  bool filled = false;
};
// The grid of set ipar (2212 or 100).
CkmtGrid& dt_ckmt_grid(int ipar);
// The x points of the grids.
const float* dt_ckmt_xgrid();

// ---- Photon-projectile cross sections -----------------------------------------------------
// Photon-proton cross sections in the model modega: any two of x, q2 and w (or nu) given.
void dt_siggp(double x, double q2, double w, double nu, double& stot, double& sine, double& sdir);
// Photon on nt nucleons through the Glauber calculation; stot0 is not set.
void dt_sigga(int nt, double x, double q2, double w, double nu, double& stot, double& etot,
              double& sin, double& ein, double& stot0);
// A squared fluctuation mass for virtuality q2 at photon-proton energy w.
double dt_sam2(double q2, double w);
// The mass integral with the quark-charge factor, at x and q2.
double dt_rrm2(double x, double q2);
// The mass integral from lo to hi (GeV^2) at virtuality q2, without the charge factor.
double dt_rm2(double lo, double hi, double q2);
// Forgets the energy and virtuality of the last point-like decision (a new run or test).
void dt_poilik_forget();
// The lowest squared fluctuation mass of the current mass-range choice (GeV^2).
double vdm_lowest_mass2();
// The vector-meson form factor of the photon/hadron generator's tables at q2.
double vdm_form_factor(double q2);

} // namespace voran

namespace voran {
// Energy points i1, i2 and logarithmic weights w1, w2 of the photon/hadron generator's tables
// (beam combination 1) at c.m. energy w; above the last point the last one, with the warning
// text head (when the print level is above 4).
void vdm_table_points(double w, const char* head, int& i1, int& i2, double& w1, double& w2);
} // namespace voran
