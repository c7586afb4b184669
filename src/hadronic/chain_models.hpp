// Chain-model hadron-nucleon generators reached by the two-chain front end: diffraction
// probability, cross sections and events, two-chain events of hadrons and of parton systems,
// the hadronisation entry of one chain with its low-mass break-up, and the low-mass-chain
// tables. Products in hadpar (auxpar or finpar for the chain entry); each may set
// cmblnc.lresmp.
#pragma once

namespace voran {

// ---- Single diffraction ----

// Probability that the collision of hadron kproj with nucleon ktarg is single-diffractive;
// leaves the split of the cross section in difsct.
double difpro(int kproj, int ktarg, double pproj, double eproj, double umo);
// Single-diffraction cross section (mb) of iproj (hadron index, or 10000 + transport code) on
// nucleon itarg at sqrt(s) = umo, the intact hadron keeping at least (1 - omxdmx) of its
// momentum; prbdff: its ratio to the inelastic cross section.  Fills difsct and dfxstb.
double sdfxsc(int iproj, int itarg, double umo, double omxdmx, double& prbdff);
// The same model per unit of M^2 - m^2 (mb/GeV^2) at x = (M^2 - m^2)/s for the side and state
// named in difsct; per unit of M^2 - m^2 and |t|; and in y = ln(M^2 - m^2), scaled by 1e5.
double dsdfdm(double xapprx);
double dsdftm(double xapprx, double ttrans);
double dsdfmi(double alnmsq);
// Diffractive hadron-nucleon event, after difpro for the same collision.
void difevv(int& nhad, int kproj, int ktarg, double pproj, double eproj, double umo, bool llabfr);

// ---- Two-chain events ----

// Two-chain event of hadron kkproj on hadron kktarg; with llabfr false the products are in
// the centre of mass with the projectile side along +z.
void hdhdev(int& nhad, int kkproj, int kktarg, double ppproj, double eeproj, double umo,
            double crndst, bool llabfr, bool lvlprj, bool lvltrg);
// The same for a projectile side given by its partons.
void seavev(int& nhad, int iqp1, int iqp2, int iqp3, double eqp1, double eqp2, double eqp3,
            double pqp1, double pqp2, double pqp3, int kktarg, double umo, double crndst,
            bool llabfr, bool lvlprj, bool lvltrg);
// The same for parton systems on both sides.
void seasev(int& nhad, int iqp1, int iqp2, int iqp3, double eqp1, double eqp2, double eqp3,
            double pqp1, double pqp2, double pqp3, int iqt1, int iqt2, int iqt3, double eqt1,
            double eqt2, double eqt3, double pqt1, double pqt2, double pqt3, double umo,
            double crndst, bool llabfr, bool lvlprj, bool lvltrg);
// Probability of the hard alternative of the chain-end scattering, and sin^2(theta/2) of a
// hard scattering for chscsq = (p0/p)^2.
double prhrsc(double bslope, double ptot, double ampt, double amch1, double amch2, double sqrts);
double s2scrh(double chscsq);

// ---- One chain ----

// Hadronisation of one chain of mass amchai: ltrdec false gives finpar in the chain rest
// frame; ltrdec true tilts (lptint), copies to auxpar and cmsres, decays and checks.
void clkxvt(int& nhad, int jqf1, int jqf2, int jqb1, int jqb2, bool lqvlf1, bool lqvlf2,
            bool lqvlb1, bool lqvlb2, double amchai, bool ltrdec, bool lptint, int& ichtau,
            double pxchai, double pychai, int ilwmch);
// The low-mass branch of clkxvt; loklmc false leaves everything untouched.
void cllwmc(int& nhad, int jqf1, int jqf2, int jqb1, int jqb2, bool lqvlf1, bool lqvlf2,
            bool lqvlb1, bool lqvlb2, double amchai, bool ltrdec, bool lptint, int& ichtau,
            double pxkxvt, double pykxvt, bool& loklmc);
// Writes finpar 1..n (one chain in its rest frame) to auxpar from naux on, carried to the chain
// momentum P with the chain axis laid along the relative momentum of its ends (end 1: pend1).
void lrbsch(int n, int naux, double amchai, double pxchai, double pychai, double pzchai,
            double pxend1, double pyend1, double pzend1);
// Sorts three masses upwards, each code staying with its mass.
void mordin(double& amlwa, double& amlwb, double& amlwc, int& icmna, int& icmnb, int& icmnc);
// Decays the unstable hadrons of hadpar 1..nhad (stability class numu).
void dechad(int& nhad, int numu);

// ---- Low-mass chains ----

// Builds the low-mass-chain tables (cphsps) once; later calls return at once.
void lmchin();
// Makes the next lmchin call build the tables again (after the option word changed).
void lmchin_reset();
// True when the chain of end flavours (jqf1, jqf2; jqb1, jqb2), signed codes, and mass amchai
// is to be broken up as a low-mass chain.
bool llwchn(int jqf1, int jqf2, int jqb1, int jqb2, double amchai);

} // namespace voran
