// Resonance formation and meson collisions of the QMD generator: the in-medium absorption of
// pions and Deltas on two nucleons of the local medium, the fusion of meson-baryon pairs into
// baryon resonances, hyperons and cascades, and the meson-meson cross sections, channel choice,
// s-channel annihilation and final states. Energies, masses and momenta in GeV, cross
// sections in mb, isospins doubled; hadrons by QMD type and sub-code or by string-package code.
#pragma once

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
// Delta produced with a nucleon in a nucleon-nucleon collision: imsed with the free width as
// bound, or thinned by 1/enhcnd when not eligible; ichanl = 0 restores both particles from
// save slots 1 and 2.
void ndmed(int i1, int i2, int& i3, int& i4, int& nop, float srt, int idcid1, int idcid2, int itag1,
           int itag2, int icltyp, int ityp1, int npid1, int ityp2, int npid2, float em1, float em2,
           int& ichanl);

// --- Resonance formation ---
// Fusion of meson ipi with hadron id at invariant mass cme into one hadron in slot id
// (iann 1 non-strange meson-baryon, 2 hyperon, 3 cascade, 4 omega-type): ichanl 0 no formation,
// 1 elastic background, 2 formed; jesant = 1 when iqqst and isoan hold the outcome codes.
void absorb(int ipi, int id, int& i3, int& i4, int& nop, int& itagdl, int& jesant, int iann,
            int& iqqst, int& isoan, int ityp1, int npid1, int ityp2, int npid2, int itag1,
            int iqid1, int itag2, int iqid2, int& ichanl, int icltyp, int ltype1, int kmult1,
            int ltype2, int kmult2, float sigqsq, float xstot, float em1, float em2, float prel,
            float pi1sq, float pi2sq, float cme);

// --- Meson resonance maps and coherent sums ---
// Multiplet and string-package code of meson resonance index ires (0..28) with doubled
// projection m; kf = 0 when it is not produced as a particle.
void mescon(int ires, int m, int& kmult, int& kf);
// Inelastic strength of a resonance of identifier 10, then the coherent strength of the pair
// with identifier 17 (same entrance class iclcod); rewrites the branchings of cohebk.
void cohere(int iclcod, int lcha, int idtres, float srt, float pr, float emres, float gamt,
            float& sumtsq);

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
// Meson-meson cross section and, with iswi = 1, final state (masses, multiplets, codes).
void mesmes(int& jesant, float srt, float prel, float& xsect, float& em1, float& em2, int& ic,
            int kmulo1, int ltypo1, int kmulo2, int ltypo2, int& kmuln1, int& ltypn1, int& kmuln2,
            int& ltypn2, int& iswave, int iswi);
// Charge conjugate of a string-package code.
int kfcrev(int kl2);

// --- Services of neighbouring issues used here (stand-ins until they land) ---
// Meson-resonance model: formation cross section resxs (s-wave part reswav) of a pair, with
// iswi = 1 a chosen resonance k1n, k2n; iswi = -1 only multiplet identr.
void mesres(int iswi, int identr, int i1, int i31, int i2, int i32, int& k1n, int& k2n, int iclcod,
            int isobre, int istrin, float s, float& resxs, float& reswav);
// Puts two four-momenta on the mass shells em1, em2 at fixed total four-momentum.
void onshel(int iwoher, int& isccss, float em1, float em2, float& p0i1, float& px1, float& py1,
            float& pz1, float& p0i2, float& px2, float& py2, float& pz2);
// Rotation by (the, phi) and boost by (bex, bey, bez) of the momenta (idec = 1) or positions
// of slots imin..imax.
void trobo(int idec, int imin, int imax, float the, float phi, float bex, float bey, float bez);
// Squared coefficient of two isospin-1/2 projections coupled to isospin 1.
float cgksq1(int im1, int im2);
// Projections of an outgoing pair (j1new, j2new) at total isospin jin, projection min.
void isonew(int jin, int min, int j1new, int j2new, int& m1new, int& m2new, int& itag);
// Decay-class tag of a formed Delta* (idn 1) or N* (idn 2) state jentry at mass srt.
int mbtage(int idn, int jentry, float srt, int& jesant);
// Pole mass and width of the hadron of code ltype at level kmult (emin its actual mass).
void hprop(int kmult, int ltype, float emin, float& em, float& gamma);
// Excited level of baryon family ibar formed at mass em, or -3.
int mbafnd(int ibar, float em);
// Antikaon-nucleon formation cross sections of isospin 0 and 1 carried over to another pair.
void hyper(float s, float pr, float em1, float em2, float& sig0, float& sig2, int ityp1, int npid1,
           int ityp2, int npid2);
// Continuum, resonance and Xi(1530) cross sections of a cascade-forming pair (baryon first).
void casca(float srt, float pr, float em1, float em2, float& sigstr, float& sigres, float& xs1530,
           int& inchan, int ltp1, int kmul1, int ltp2, int kmul2);
// Threshold factor of a two-hadron channel.
float clphh(float srt, float pr, float em1, float em2, int ika1, int ika2);
// Suppression of an outgoing meson-baryon pair relative to the incoming one.
float regsup(int ida55, int kfms, int kfbr, int klmold, int klbold, int mfld, int& kex, float prnew,
             float prold, float emstr, float& pr0reg, float& spower, int& iscons);
// Strangeness class times 10 plus spin class of a meson code.
int imspin(int kfin);
// Diquark of hadron (ityp, npidec) holding flavours iflb3, iflc3.
int iqqsto(int ityp, int npidec, int iflb3, int iflc3);

} // namespace voran
