// Decays of the QMD generator: decay times and total widths, the partial widths of the
// resonance families, the isospin services of two-body states, the level and mass draws of
// excited hadrons, the resonance decay with its placement of the products, the re-alignment of
// formation paths, and the string services that the decays call. Masses, widths
// and momenta in GeV, times and lengths in fm (c = 1); isospins doubled.
#pragma once

namespace voran {

// --- Decay times and total widths ---
// Samples the decay time decay(ind) of slot ind from its total width, starting at startt.
void dupdat(int ind, float startt);
// Total width of type itp1, sub-code npid1, table mass em1, invariant mass emeff; kerr -100
// when the width of an excited hadron is not positive.
float gamind(int& kerr, int itp1, int npid1, int lfin, float em1, float emeff);
// Laboratory lifetime (fm) of a particle of width widgev, mass em and momentum (px, py, pz).
float timelf(float widgev, float em, float px, float py, float pz);
// Width of strings, clusters and light states of invariant mass emeff.
float gamcon(float emeff);
// Width of the Delta(1232) at mass em.
float dwidth(float em);

// --- Partial widths ---
// Branching ratio of channel i of resonance j at mass em; gamres holds the total width.
float dcratn(int i, int j, float em); // excited nucleons
float dcratd(int i, int j, float em); // excited Deltas
float dcratc(int i, int j, float em); // excited cascades
float dcrato(int i, int j, float em); // excited Omega
// Total width of the hadron of multiplet kmult and code npid at mass em.
float widr(int kmult, int npid, float em);
float dcr(int kmult, int kf, float em);
// Total width of an excited meson through the meson-resonance model.
float dcrm(int kmult, int kf, float em);
// Resonance number of the meson-resonance model of multiplet kmult of code kf (0: error).
int idtmes(int kmult, int kf);

// --- Isospin services ---
// Squared coefficient of two isospin-1/2 projections coupled to isospin 1.
float cgksq1(int im1, int im2);
// Projections of an outgoing pair (j1new, j2new) for total isospin jin and projection min
// (itag -50), or for the state left by the last isocgk call.
void isonew(int jin, int min, int j1new, int j2new, int& m1new, int& m2new, int& itag);

// --- Levels and masses of excited hadrons ---
// Level between minv and maxv and mass embar of an excited baryon of family idn.
int kresb(int igfix, int idn, int minv, int maxv, int kfbar, float& embar);
// The same for a meson family; jqqb = 0 mixes the isoscalar partners (kfmes, idn in place).
int kresm(int jqqb, int igfix, int& idn, int minv, int maxv, int& kfmes, float& emmes);

// --- Resonance decay and formation paths ---
// Two-body decay of the resonance in slot ind; lmes the second product's slot, ntag -1 when
// the decay did not happen.
void resdec(int ind, int& lmes, int& ntag);
// Turns the remaining formation path of slot ind (serial ident) onto its momentum in the frame
// moving with (bx, by, bz).
void qdrot(int ind, int ident, float bx, float by, float bz);

// --- Services of the string steps that the decays call ---
// Decays the string particle in slot ind into hadrons at its decay time; ntag 0 from the decay
// step, otherwise the products are neither propagated nor counted in the local density.
void jetdec(int ind, int ntag);

} // namespace voran
