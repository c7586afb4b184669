// The later stages of the isotope tabulation for the intranuclear cascade: the potential of
// unbound nucleons, its test tables, the radial shells with their densities, potentials and
// Fermi momenta, the shell totals and Fermi averages, the single-particle levels with their
// radii, and the potential tests that close an isotope.  Every stage works on the nucleus in
// slot iptcur of currpt and on the tables of isotope_tables.  GeV, fm.
#pragma once
#include "nuclear/isotope_stages_density.hpp"
#include "nuclear/isotope_tabulation.hpp"

namespace voran {

// The stages, in the order of the tabulation.  lout >= 1: listing on that unit; warnings go to
// wstoap_state.lerr.
void wstoap_unbound_potential(int lout); // unbound parameter set, then its test tables
void wstoap_radial_shells(int lout);
void wstoap_shell_totals(bool ltrasp, int lout);
void wstoap_levels(int lout);
// After the record is stored: the nucleon-potential tests on the stored tables and the reset of
// the slot; lfirst: the first tabulation call of the run.
void wstoap_final_tests(bool lfirst, int lout);
// Folding radius of the test nucleon of those tests for slot s: 0.875 fm with folded densities,
// 1.75 fm otherwise.
double wstoap_test_radius(int s);

// Test tables of the listing: the bound-nucleon potential (written at the end of the bound
// stage), the unbound potential with the potential ratio, and the pion potentials at 20 and
// 140 MeV.
void wstoap_bound_potential_test(int lout);
void wstoap_unbound_potential_test(int lout);
void wstoap_pion_potential_test(int lout);

// Nuclear potential (GeV, negative = attractive) of an unbound nucleon of kind ip at radius r,
// from the unbound parameter set; the selectors it changes are put back on every path.
double fvpesf(double r, int ip);
// The form of fvpesf for the options 400..499 of kind ip (density set jrhodn, or the point set
// 5 and its radius with lnptun); stops the run for a density without a centre.
FermiDepthPotential unbound_fermi_depth(int ip);
// Means over [ra, rb] of the bound (vpo) and unbound (vpe) potentials of kind ipwell: the
// values of flgaus of fvvpsf and fvvesf to 1e-8 over rb - ra, scaled by 1e-5.  When both are
// the density-depth forms (options 400..499) of the same density, the unbound integral takes
// the density roots of the bound one at the abscissae both visit.
void shell_line_means(double ra, double rb, double& vpo, double& vpe);
// 1e-5 flgaus(fllspn, ra, rb, 1e-10, 2, 0) (squared) or of fllppn for kind jnrhvp and set
// jrhodn: the same values, with the terms of both densities taken once per abscissa.
double shell_laplacian_integral(double ra, double rb, bool squared);
// Ratio of the unbound to the bound potential of kind ip at r; 1 without an own unbound set.
double ftmrad(double r, int ip);
// Laplacian of the total density, of rho_j * rho and of rho^2 for the profile jrhodn.
double flapsf(double r);
double flpspn(double r, int j);
double flpssf(double r);
// Outer radius of the outermost density shell where a nucleon of kind inc with energy ekcjnc
// relative to the Fermi level has positive kinetic energy; none stops the run.
double frdpft(double ekcjnc, int inc, const rt::FArray<double, IsotopeTables::shl>& radsft,
              const rt::FArray<double, IsotopeTables::shl, IsotopeTables::kind>& vposft,
              const rt::FArray<double, IsotopeTables::shl>& vcosft,
              const rt::FArray<double, IsotopeTables::shl, IsotopeTables::kind>& vpesft);

// Radial integrands of the shell tables, scaled by 1e5 (the quadratures multiply by 1e-5).
// W(r) = 1e5 when lexphl of cmws is set (line means), 4 pi 1e5 r^2 otherwise (volume means).
double frrhsf(double& r); // 4 pi 1e5 r^2 rho(r)
double fvvcou(double& r); // W(r) Coulomb potential
double fvvpsf(double& r); // W(r) bound potential of kind ipwell
double fvvesf(double& r); // W(r) unbound potential of kind ipwell
double fllppn(double& r); // W(r) Laplacian of rho_jnrhvp
double fllspn(double& r); // W(r) Laplacian of rho_jnrhvp * rho
double fcolsf(double& r); // 1e5 rho(r)
double fpfcav(double& r); // 1e5 p_F(rho(r)) / radtot
double fefcav(double& r); // 1e5 Ek_F(rho(r)) / radtot
double frhave(double& r); // 4 pi 1e5 r^2 rho^2 / A
double fpfrav(double& r); // 4 pi 1e5 r^2 rho p_F(rho) / A
double fekfav(double& r); // 4 pi 1e5 r^2 rho Ek_F(rho) / A
double frhinc(double& r); // nucleons inside r of the density cut at the kind radii

} // namespace voran
