// Chain-model hadron-nucleon generators reached by the two-chain front end: diffraction
// probability and events, two-chain events of hadrons and of sea partons, and the
// hadronisation of one chain. Products in hadpar (auxpar for clkxvt); each may set
// cmblnc.lresmp.
#pragma once

namespace voran {

// Probability that the collision of hadron kproj with nucleon ktarg is single-diffractive.
double difpro(int kproj, int ktarg, double pproj, double eproj, double umo);
// Diffractive hadron-nucleon event.
void difevv(int& nhad, int kproj, int ktarg, double pproj, double eproj, double umo, bool llabfr);
// Two-chain event of hadron kkproj on hadron kktarg; with llabfr false the products are in
// the centre of mass with the projectile side along +z.
void hdhdev(int& nhad, int kkproj, int kktarg, double ppproj, double eeproj, double umo,
            double crndst, bool llabfr, bool lvlprj, bool lvltrg);
// The same for a projectile side given by its partons.
void seavev(int& nhad, int iqp1, int iqp2, int iqp3, double eqp1, double eqp2, double eqp3,
            double pqp1, double pqp2, double pqp3, int kktarg, double umo, double crndst,
            bool llabfr, bool lvlprj, bool lvltrg);
// Hadronisation of one chain of mass amchai into auxpar, chain rest frame.
void clkxvt(int& nhad, int jqf1, int jqf2, int jqb1, int jqb2, bool lqvlf1, bool lqvlf2,
            bool lqvlb1, bool lqvlb2, double amchai, bool ltrdec, bool lptint, int& ichtau,
            double pxchai, double pychai, int ilwmch);
// Builds the phase-space tables of the low-mass chains once per run.
void lmchin();

} // namespace voran
