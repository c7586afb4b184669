// Routines of the QMD generator's resonance and isospin code that the string-system
// fragmentation calls: the baryon-meson break of a low-mass string end, the multiplet and mass
// of a baryon, resonance masses and squared Clebsch-Gordan coefficients.
#pragma once

namespace voran {

// Breaks a low-mass string end into a baryon (possibly a resonance) and a meson; imany = 1 asks
// for ordinary fragmentation instead (kfbar = kfmes = 0). kswi 2 falls back to 1 and ida55 to 0
// (no two-body suppression) when the incoming pair is heavier than the string.
void bresdc(int& imany, int iflfb, int iflfa, int ichobr, int nbfix, int& kswi, int ida53,
            int& ida55, int klbol, int klmol, float emstr, float emda, float emdb, int& kfbar,
            int& kfmes, int& kmltba, int& kmltme, int& iflb, int& ifla, int& ifl3, int& kdfr,
            float& embar, float& emmes, float& ptx, float& pty);
// Multiplet of the baryon kfbar (negative: rejected, draw a new flavour) and its mass embar;
// may change kfbar.
int mlt810(int& kfbar, float& embar);
// Mass of the hadron kf of multiplet mltp (|kf| > 100: multiplet kf/100 of code mod(kf, 100));
// emmax > 0 bounds the mass drawn.
float getms4(int mltp, int kf, int igfix, float emmax);
float getmas(int mltp, int kf, int igfix, float emmax);
// Squared Clebsch-Gordan coefficient of (j1, m1) and (j2, m2) coupled to (j, m1 + m2); every
// argument is twice the isospin or its projection.
float cgks(int j1, int j2, int j, int m1, int m2);

} // namespace voran
