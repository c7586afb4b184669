// Cross sections of the photon/hadron generator: Gauss-Legendre rules, the diffraction formula,
// the enhanced-graph integrals, the Born graphs, the two-channel eikonal, the cross-section
// driver, the cut-probability tables, their interpolation and the Monte Carlo initialisation;
// with them the kinematics and random-number helpers and the hard-scattering entries they call.
#pragma once
#include <complex>

#include "runtime/array.hpp"

namespace voran {

// ---- Kinematics and random-number helpers --------------------------------------------------
// Boost by gamma ga and gamma*beta (bgx, bgy, bgz) of (pcx, pcy, pcz, ec).
void wkt_altra(double ga, double bgx, double bgy, double bgz, double pcx, double pcy, double pcz,
               double ec, double& p, double& px, double& py, double& pz, double& e);
// Boost along the unit direction (cx, cy, cz) of a particle given relative to that direction.
void wkt_ltrans(double gam, double bgam, double cx, double cy, double cz, double cod, double cof,
                double sif, double p, double ecm, double& pl, double& cxl, double& cyl, double& czl,
                double& el);
// Rotation by polar angle (cde, sde) and azimuth (cfe, sfe), and its inverse.
void wkt_trans(double xo, double yo, double zo, double cde, double sde, double cfe, double sfe,
               double& x, double& y, double& z);
void wkt_trani(double xo, double yo, double zo, double cde, double sde, double cfe, double sfe,
               double& x, double& y, double& z);
// Square root of the magnitude of the triangle function.
double wkt_xlam(double x, double y, double z);
// Gamma variate of rate alam and shape eta; beta variate of shapes gam, eta.
double wkt_rndgam(double alam, double eta);
double wkt_rndbet(double gam, double eta);
// Integral of x exp(-bet x) from x2 to x1.
double wkt_betaf(double x1, double x2, double bet);
// Root of f in [a0, b0] (mode 1 or 2), at most maxf calls of f.
double wkt_dzerox(double a0, double b0, double eps, int maxf, double (*f)(double), int mode);
// Sine and cosine of a uniform azimuth.
void wkt_sfecfe(double& sfe, double& cfe);
void wkt_swapd(double& d1, double& d2);
void wkt_swapi(int& i1, int& i2);
// Histogram hook of the beam drivers: no effect.
void wkt_lhist(int i, double x);

// ---- Gauss-Legendre quadrature ------------------------------------------------------------
// nx abscissas z and weights w on [ax, bx].
void wkt_gauset(double ax, double bx, int nx, double* z, double* w);
void wkt_gaudat();

// ---- Diffraction formula and enhanced graphs -------------------------------------------------
void wkt_csdiff(int id1, int id2, double ss, double xi_min, double xi_max, double& sig_sd1,
                double& sig_sd2, double& sig_dd);
void wkt_trireg(double s, double ga, double aa, double gb, double bb, double delta, double alphap,
                double gppp, double bppp, double vir2a, double& sigtr, double& btr);
void wkt_looreg(double s, double ga, double aa, double gb, double bb, double delta, double alphap,
                double gppp, double bppp, double vir2a, double vir2b, double& siglo, double& blo);
void wkt_trxpom(double s, double ga, double aa, double gb, double bb, double delta, double alphap,
                double gppp, double bppp, double& sigdp, double& bdp);
double wkt_expint(double rxm);

// ---- Born graphs and eikonal -------------------------------------------------------------
void wkt_scales(double xm1, double xm2, double xm3, double xm4, double& scg1, double& scg2,
                double& scb1, double& scb2);
void wkt_borncs(int ip, int ifhard, double xm1, double xm2, double xm3, double xm4);
void wkt_eikon(int ip, int ifhard, double b);
void wkt_chan2a(double bb);
// Forget the energy, virtualities and combination of the last Born evaluation (fresh runs and
// tests).
void wkt_eikon_forget();

// ---- Cross sections, tables, interpolation, initialisation -----------------------------------
void wkt_xsect(int ip, int ifhard, double ee);
void wkt_prbdis(int ip, double ecm, int ie);
// Forget the energy and combination of the last cross-section column (fresh runs and tests).
void wkt_prbdis_forget();
void wkt_csint(int ip, int ifpa, int ifpb, int ihla, int ihlb, double ecm, double pvir2a,
               double pvir2b);
void wkt_mcini();

// ---- Hard scattering and colour labels (neighbours) ----------------------------------------
void wkt_harint(int ipp, double ecm, double p2v1, double p2v2, int i1, int i2, int k1, int k2,
                int mspom);
void wkt_harxto(double ecmh, double ptcutr, double ptcutd,
                rt::FArray<std::complex<double>, rt::Dim{0, 16}>& dsigmc,
                rt::FArray<double, rt::Dim{0, 16}>& dsdptc);
void wkt_harmci(int ip, double emax);
void wkt_selcol(int ico1, int ico2, int& icoa1, int& icoa2, int& icob1, int& icob2, int imode);

// ---- Parton densities used by the structure-function matching --------------------------------
// x times the densities, flavours -6..6 (0 the gluon, negative the antiquarks).
using PdArray = rt::FArray<double, rt::Dim{-6, 6}>;
void wkt_pdf(int npar, double x, double scale2, double p2vir, PdArray& pd);
void wkt_qpmpdf(int iq, double x, double scale2, double ptref, double pvirt, double& fxp);

} // namespace voran
