// Hard parton-parton scattering of the photon/hadron generator: pT cut-offs and scales of the
// particle combinations, integrated leading-order cross sections above the cut-off, the
// normalisation and weight maxima of each process, the weight of one trial scattering and the
// sampling of its kinematics.
#pragma once
#include "photohadron/cross_sections.hpp"
#include <complex>

#include "photohadron/densities.hpp"
#include "runtime/array.hpp"

namespace voran {

// Cross sections of the hard processes 0..16 (mb, or mb/GeV for dsigma/dpT): real part the
// cross section, imaginary part the cross section times the eikonal phase factor of each point.
using HardXsec = rt::FArray<std::complex<double>, rt::Dim{0, 16}>;
// dsigma/dpT at the cut-off of the processes 0..16 (mb/GeV).
using HardDpt = rt::FArray<double, rt::Dim{0, 16}>;

// ---- Cut-offs and scales ----------------------------------------------------------------
// pT cut-off (GeV) of particle combination ip (1..4) at c.m. energy ecm.
double wkt_ptcut(double ecm, int ip);
// wkt_harini (the set-up of combination ip for the pair idp1, idp2) is declared with the
// generator's set-up routines in photohadron.hpp.

// ---- Integrated hard cross sections -----------------------------------------------------
// Cross sections above the resolved and direct cut-offs and dsigma/dpT at them.
void wkt_harxto(double ecmh, double ptcutr, double ptcutd, HardXsec& dsigmc, HardDpt& dsdptc);
// dsigma/dpT at pt; ipro 1 resolved only, 2 direct only, otherwise both.
void wkt_harxpt(double ecmh, double pt, int ipro, HardXsec& dsigmc);
// Resolved dsigma/(dpT detac), entries 1..9.
void wkt_harxr2(double ecmh, double pt, double etac, HardXsec& dsigmc);
// Resolved dsigma/(dpT detac detad) at one point, entries 1..9.
void wkt_harxr3(double ecmh, double pt, double etac, double etad, HardXsec& dsigmc);
// Direct dsigma/(dpT detac) at one point, entries 10..13 and 15.
void wkt_harxd2(double ecmh, double pt, double etac, HardXsec& dsigmc);

// ---- Tables over energy and their interpolation ------------------------------------------
// Builds the tables of combination ip (its negative: slot 0 with a fixed cut-off) on the
// energy grid from 2.05 times the cut-off up to emaxf.
void wkt_harmci(int ip, double emaxf);
// Cut-offs, scales and (for processes i1..i2) the tabulated values of combination ipp at ecm;
// i2 < -1 the cut-offs and scales only; k1 <= 2 < k2 also the soft/hard matching.
void wkt_harint(int ipp, double ecm, double p2v1, double p2v2, int i1, int i2, int k1, int k2,
                int mspom);

// ---- Normalisation factors and weight maxima ----------------------------------------------
// hfac(-1..16) of record pohrcs at cut-off ptcut and energy ecmi.
void wkt_harfac(double ptcut, double ecmi);
// hwgx(-1..16) of record pohrcs from hfac at the same cut-off and energy.
void wkt_harwgx(double ptcut, double ecm);
// Luminosity-coupling product of parton configuration nkon (1..10) at point z of the unit cube:
// 0 outside the cube, -1 when the configuration needs a direct side the pair lacks.
void wkt_harwgi(double ecmx, double ptcut, int nkon, const double* z, double& fdis);

// ---- Weight and kinematics of one trial scattering ----------------------------------------
// Weight hfac(mspr)·alpha1·alpha2·luminosity of the trial in pockin; pda, pdb the densities of
// the resolved sides.
void wkt_harwgh(double& pds, PdArray& pda, PdArray& pdb, double& fdistr);
// Samples momentum fractions and scattering variable of process mspr of pockin.
void wkt_harkin(int& irej);
// Both momentum fractions (dx/x within the ranges of pockin, x1·x2 >= ah).
void wkt_harx12();
// The fraction of the resolved side of a single-direct process (x2 = 1).
void wkt_hardx1();

// ---- Sampling of accepted scatterings -------------------------------------------------------
// imode 2 one resolved, 1 one direct or single-resolved scattering of combination ip, with
// flavours and momenta in pockin; -1 resets and lists, -2 completes and prints the statistics.
void wkt_harsca(int imode, int ip);

// ---- Initial-state radiation --------------------------------------------------------------
// Radiation of hard scattering |ihpom| (negative: the first of the interaction, lists afresh;
// 0 nothing): outgoing partons p1, p2 (codes ipf1, ipf2) of the entering partons ipa1, ipa2
// (valence flags iv1, iv2, fractions xh1, xh2 up to xhmax1, xhmax2) at hard scale q2h; gives the
// partons taken out of the particles (ipb, ivo, xisr) and the outgoing partons in popisr.
void wkt_harisr(int ihpom, const double* p1, const double* p2, int ipf1, int ipf2, int ipa1,
                int ipa2, int iv1, int iv2, double q2h, double xh1, double xh2, double xhmax1,
                double xhmax2, int& ipb1, int& ipb2, int& ivo1, int& ivo2, double& xisr1,
                double& xisr2, int& irej);
// Splitting variable z in (zmin, zmax) of parent ifla into daughter iflb (nfsh flavours).
void wkt_harzsp(int ifla, int iflb, int nfsh, double zmin, double zmax, double& zz);

// ---- Direct hard scattering of a parton configuration --------------------------------------
// The direct process of combination ii with radiation and spectators into pohslt entry 1 and
// posoft; irej 0 done, 1 no success in the attempts, 50 the interaction cannot carry it.
void wkt_hardir(int ii, int& ival1, int& ival2, int& mspar1, int& mspar2, int& mhpar1, int& mhpar2,
                int& irej);
// Spectators of a particle (internal code iflb) after a hard scattering took a gluon (two) or a
// sea quark (three): fractions into xsoft1[0..], xs1 raised by all but the first; irej 1 failed.
void wkt_hadsp2(int iflb, double& xs1, double xmax, double* xsoft1, int& irej);
void wkt_hadsp3(int iflb, double& xs1, double xmax, double* xsoft1, int& irej);

// ---- Soft transverse momenta ----------------------------------------------------------------
// isoft -1 matches the soft spectrum to the hard one at ptcut (record point3), -2 ends the run,
// 0 or 1 draws one parton, n >= 2 a balanced set of n partons; xv, iv their momentum fractions
// and valence flags, ptsof(0..2, 1..isoft) laid out three per parton (|pT|, px, py).
void wkt_softpt(int isoft, double ptcut, double ptmax, const double* xv, const int* iv,
                double* ptsof);

} // namespace voran
