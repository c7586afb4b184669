// Front ends of the high-energy hadron-nucleon event: two-chain events of a hadron, of a
// valence quark and quark pair, of a sea pair, and single chains given by their quark
// content; the single-chain probability and chain ends; single-chain and low-mass events.
// Products in hadpar (hadron-table indices, total energies), new resonance entries in cmsres;
// a failure sets cmblnc.lresmp. GeV, GeV/c.
#pragma once

namespace voran {

// Hadron kkproj on hadron kktarg: system momentum psystm, energy esystm, components
// psystx..psystz in the caller's frame, invariant mass umo. llabfr: products in the caller's
// frame, where the target has four-momentum p4targ (px, py, pz, E); otherwise in the centre of
// mass with the collision axis along the system momentum.
void hhflev(int& nhad, int kkproj, int kktarg, double psystm, double esystm, double psystx,
            double psysty, double psystz, double umo, double crndst, bool llabfr,
            const double* p4targ);
// Valence quark iqval1 (eqval, pqval) and quark pair iqval2, iqval3 (eqbdv, pqbdv) of hadron
// kkproj on hadron kktarg.
void vvflev(int& nhad, int iqval1, int iqval2, int iqval3, int kkproj, int kktarg, double eqval,
            double pxqval, double pyqval, double pzqval, double eqbdv, double pxqbdv, double pyqbdv,
            double pzqbdv, double umo, double crndst, bool llabfr, const double* p4targ);
// Sea quark iqsea1 and sea antiquark iqsea2 (0: the antiquark of iqsea1) on hadron kktarg;
// urminn: the lowest invariant mass of the system; lrflct: the chain axis is reversed.
void svflev(int& nhad, int iqsea1, int iqsea2, int kktarg, double eqsea, double pxqsea,
            double pyqsea, double pzqsea, double eqbse, double pxqbse, double pyqbse, double pzqbse,
            double umo, double urminn, double crndst, bool llabfr, bool lrflct,
            const double* p4targ);
// One chain between quark iqval1 and the diquark (iqval2, iqval3), four-momentum (eqval, pqval).
void scflev(int& nhad, int iqval1, int iqval2, int iqval3, double eqval, double pxqval,
            double pyqval, double pzqval, double umo, double urminn, double crndst, bool llabfr,
            bool lrflct, const double* p4targ);

// Probability that hadron kkkp on hadron kkktrg at laboratory momentum ppplab makes a single
// chain; keeps the chain ends for schqua.
double pschhn(int kkkp, int kkktrg, double ppplab);
// The chain ends of the last pschhn call that computed them (forward jqfsc1, jqfsc2; backward
// jqbsc1, jqbsc2); returns 1.
double schqua(int& jqfsc1, int& jqfsc2, int& jqbsc1, int& jqbsc2);

// Single chain of projectile kkproj on target kktarg (ends from schqua), or of the target alone
// (kkproj <= 0); ppproj, eeproj: the projectile on the target at rest.
void schevv(int& nhad, int kkproj, int kktarg, double ppproj, double eeproj, double umo,
            bool llabfr);
// Single chain of forward end iqp1 and backward end (iqp2, iqp3), valence flags lvlqp1..3.
void schqev(int& nhad, int iqp1, int iqp2, int iqp3, bool lvlqp1, bool lvlqp2, bool lvlqp3,
            double umo, bool llabfr);

// Quark iqp1 and antiquark iqp2 (iqp3 = 0) on nucleon ktarg below the chain region: a meson and
// a baryon, or a decuplet resonance; products in the centre of mass.
void lwmsev(int& nhad, int iqp1, int iqp2, int iqp3, double eqp1, double eqp2, double eqp3,
            double pqp1, double pqp2, double pqp3, int ktarg, double umo, bool llabfr);

} // namespace voran
