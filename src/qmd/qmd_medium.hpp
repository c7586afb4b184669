// Resonance formation and meson collisions of the QMD generator: the in-medium absorption of
// pions and Deltas on two nucleons of the local medium, the fusion of meson-baryon pairs into
// baryon resonances, hyperons and cascades, and the meson-meson cross sections, channel choice,
// s-channel annihilation and final states. The entries that the collision step calls (absorb,
// ndmed, mesmes, mescon, cohere) are declared with it in qmd_scatter.hpp. Energies, masses and
// momenta in GeV, cross sections in mb, isospins doubled; hadrons by QMD type and sub-code or by
// string-package code.
#pragma once
#include "qmd/qmd_channels.hpp" // the channel services of the baryon collisions
#include "qmd/qmd_scatter.hpp"

namespace voran {

// --- In-medium absorption ---
// In-medium treatment of a pion (icltyp > 3) or a Delta (icltyp <= 3) i1 meeting nucleon i2:
// ichanl = 0 drops the encounter, nop = 3 reports the absorption on i2 and the partner i3,
// otherwise the caller goes on with its own channel. sigsab (pion only): > 0 s-wave bound,
// 0 p-wave, < 0 minus the free Delta formation weight. pimsmx is the caller's bound for the
// in-medium rate pimsed; the Delta entrance rewrites it.
void imsed(float srt, float& pimsed, float& pimsmx, float sigsab, int icltyp, int i1, int i2,
           int& i3, int& i4, int& ichanl, int& nop);
// Pion-nucleon encounter below 1.5 GeV: absorption share to imsed or dropped, Delta formation
// requests to imsed, the rest left to the caller (imixt: 1 pi- n, pi+ p; 2 pi- p, pi+ n;
// 3 pi0 N).
void piweg(int i1, int i2, int& i3, int& i4, int& nop, int imixt, int itag1, int itag2, int& ichanl,
           float srt, int icltyp);

// --- Meson-meson channels ---
// Parametrised channel cross section of unit iunit (1..31) at c.m. energy x.
float fctact(float x, int iunit);
// The same for block iblock, sub-channel ifine.
float spspsv(int iblock, int ifine, float srt);
// Weight punish of the annihilation of two mesons into an s-channel state of type jtype and,
// with iswi = 1, its code kfres (6000 + code, signed).
void mmann(int kl1, int kl2, int i1, int i31, int igp1, int i2, int i32, int igp2, int iswi,
           int jtype, float& punish, int& kfres);
// Recomputes the reference table xsmmcl of record mmclbk from the resonance model.
void fndxsm();
// Inelastic cross section of two ground-state mesons itp1, itp2 (string-package codes); with
// iswi = 1 the codes are replaced by a chosen channel (second code 0: one s-channel state).
void pspsv(float srt, float pin, float& xsect, int istr, int& itp1, int& itp2, int& iswave,
           int iswi);
// Charge conjugate of a string-package code.
int kfcrev(int kl2);

// --- Services of neighbouring code used here (stand-ins until it lands) ---
// Mass-shell service of the propagation (declared with it in qmd_relham.hpp, whose other
// entries clash with the collision step's header): two four-momenta put on the mass shells
// em1, em2 at fixed total four-momentum.
void onshel(int iwoher, int& isccss, float em1, float em2, float& p0i1, float& px1, float& py1,
            float& pz1, float& p0i2, float& px2, float& py2, float& pz2);
// Squared coefficient of two isospin-1/2 projections coupled to isospin 1.
float cgksq1(int im1, int im2);
// Projections of an outgoing pair (j1new, j2new) at total isospin jin, projection min.
void isonew(int jin, int min, int j1new, int j2new, int& m1new, int& m2new, int& itag);

} // namespace voran
