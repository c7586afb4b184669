// Parton densities of the photon/hadron generator: the flavour array, the dispatcher's parts
// (set routines, shape functions, point-like photon density, pomeron grid) and the empty
// entries of the external density libraries.
#pragma once
#include <string_view>

#include "photohadron/pdf_tables.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

// x times the parton densities, flavours -6..6: 1 d, 2 u, 3 s, 4 c, 5 b, 6 t, 0 gluon,
// negative the antiquarks.
using PdArray = rt::FArray<double, rt::Dim{-6, 6}>;

// ---- Dispatcher and point-like density ----------------------------------------------------
// Densities of side npar (1, 2) for its active set at x, Q^2 = scale2 and virtuality p2vir.
void wkt_pdf(int npar, double x, double scale2, double p2vir, PdArray& pd);
// Point-like (box-diagram) density of flavour |iq| in a photon of virtuality pvirt at scale2,
// with the quark mass raised to at least ptref.
void wkt_qpmpdf(int iq, double x, double scale2, double ptref, double pvirt, double& fxp);
// Catalogue entry of the CKMT sets (2212 or 990).
void wkt_ckmtpa(int ipa, double& xmi, double& xma, double& ala, double& q2mi, double& q2ma,
                rt::FixedString<8>& pdfna);

// ---- Analytic GRV sets -----------------------------------------------------------------
// Coefficients of density `dens` of a closed-form set at the evolution variable s, in the
// argument order of the density's shape function.
void grv_coefficients(const pdf_tables::GrvSet& t, int dens, double s, double* a);
// Charm and bottom of a GRV92 set (its threshold shapes) at 0 < x < 1 and evolution variable s.
void grv_heavy_quarks(const pdf_tables::GrvSet& t, double x, double s, double& cb, double& bb);
void wkt_dor94lo(double x, double q2, double& uv, double& dv, double& del, double& udb, double& sb,
                 double& gl);
double wkt_dor94fv(double x, double n, double ak, double bk, double a, double b, double c,
                   double d);
double wkt_dor94fw(double x, double s, double al, double be, double ak, double bk, double a,
                   double b, double c, double d, double e, double es);
double wkt_dor94fs(double x, double s, double al, double be, double ak, double ag, double b,
                   double d, double e, double es);
void wkt_dor94ho(double x, double q2, double& uv, double& dv, double& del, double& udb, double& sb,
                 double& gl);
void wkt_dor94di(double x, double q2, double& uv, double& dv, double& del, double& udb, double& sb,
                 double& gl);
void wkt_dor92lo(double x, double q2, double& udv, double& dv, double& gl, double& udb, double& sb,
                 double& cb, double& bb);
double wkt_dor92fv(double x, double n, double ak, double ag, double b, double d);
double wkt_dor92fw(double x, double s, double al, double be, double ak, double bk, double ag,
                   double bg, double c, double d, double e, double es);
void wkt_dorplo(double x, double q2, double& vap, double& glp, double& qbp, double& cbp,
                double& bbp);
void wkt_dorglo(double x, double q2, double& ul, double& dl, double& sl, double& cl, double& bl,
                double& gl);
void wkt_dorgho(double x, double q2, double& uh, double& dh, double& sh, double& ch, double& bh,
                double& gh);
void wkt_dorgh0(double x, double q2, double& u0, double& d0, double& s0, double& c0, double& b0,
                double& g0);
void wkt_dorpho(double x, double q2, double& vap, double& glp, double& qbp, double& cbp,
                double& bbp);
void wkt_dor92ho(double x, double q2, double& udv, double& dv, double& gl, double& udb, double& sb,
                 double& cb, double& bb);
double wkt_dorfvp(double x, double n, double ak, double ag, double d);
double wkt_dorfgp(double x, double s, double al, double be, double ak, double bk, double ag,
                  double bg, double c, double d, double e, double es);
double wkt_dorfqp(double x, double s, double st, double al, double be, double ak, double ag,
                  double b, double d, double e, double es);
double wkt_dorgf(double x, double s, double al, double be, double ak, double bk, double ag,
                 double bg, double c, double d, double e, double es);
double wkt_dorgfs(double x, double s, double sf, double al, double be, double ak, double bk,
                  double ag, double bg, double c, double d, double e, double es);
double wkt_dor92fs(double x, double s, double st, double al, double be, double ak, double ag,
                   double b, double d, double e, double es);

// ---- GRS virtual-photon set ---------------------------------------------------------------
void wkt_dorglv(double x, double q2, double p2, double& ugam, double& dgam, double& sgam,
                double& ggam);
void wkt_grscalc(double x, double q2, double p2, double& ugam, double& dgam, double& sgam,
                 double& ggam);
double wkt_grsf1(double x, double s, double alp, double bet, double a, double b, double ga,
                 double gb, double gc, double gd, double ge, double gep);
double wkt_grsf2(double x, double s, double alp, double bet, double a, double b, double ga,
                 double gb, double gc, double gd, double ge, double gep);

// ---- Grid sets ---------------------------------------------------------------------------
double wkt_dbfint(int narg, const double* arg, const int* na, const double* ent,
                  const double* table);
// GRV98 leading order: x u_v, x d_v, x ubar, x dbar, x s, x g.
void wkt_dor98lo(double xinp, double q2inp, double& uv, double& dv, double& us, double& ds,
                 double& ss, double& gl);
// AGL-G leading-order photon: x f of the flavours -6..6, the electromagnetic coupling included.
void wkt_phgal(double x, double q2, PdArray& xpdf);

// ---- CKMT pomeron grid -------------------------------------------------------------------
void wkt_ckmtpd(int ipar, double x, double scale2, PdArray& pd);
void wkt_ckmtpo(float x, float s, float* qq);
float wkt_ckmtfv(float x, const float* fvl);
// Whether the pomeron grid "ckmt_pomeron.grid" is present (read on the first call).
bool wkt_ckmt_grid_available();
// Forgets the grid read so far and reads the next one from `path` (tests), empty: the default.
void wkt_ckmt_grid_use(std::string_view path);

// ---- External density libraries (not linked: the entries do nothing) -----------------------
void pdfset(const rt::FixedString<20>* param, const double* value);
void structm(double x, double scale, double& uv, double& dv, double& us, double& ds, double& ss,
             double& cs, double& bs, double& ts, double& gl);
void structp(double x, double scale2, double p2, int ip2, double& uv, double& dv, double& us,
             double& ds, double& ss, double& cs, double& bs, double& ts, double& gl);
void phval(int igrp, int iset, double x, double scale2, PdArray& pd, int& iret);

} // namespace voran
