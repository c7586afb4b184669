// Inelastic channels of the QMD generator's two-body collisions: scattering angles and boosts,
// final states of nucleon and Delta pairs with their resonance masses, strangeness production
// and exchange, flavour-changing final states, the hadron-or-string decision, sea chains,
// resonance-state choice, meson-baryon formation set-up, channel weights of strange formation
// and the break-up of a low-mass string into a baryon and a meson. Energies, masses and momenta
// in GeV, cross sections in mb, isospins doubled.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// ---- scattering angles and boosts ------------------------------------------------------------

// Cosine c1 and azimuth t1 of an inelastic two-body final state from exp(slope t).
void angin(float s, float pr, float prold, int icltyp, float& t1, float& c1);
// Low-energy nucleon-nucleon elastic angles for a share of collisions falling with energy;
// iang 0 leaves the angle to the caller.
void angnp(int& iang, float srt, float& c1, float& t1);
// Slope (1/GeV^2) of the elastic momentum-transfer distribution.
float slopet(int icltyp, float pr, float s, float emm, float sig);
// Rotation then boost of the momenta (idec 1) or positions of particles imin..imax.
void trobo(int idec, int imin, int imax, float the, float phi, float bex, float bey, float bez);

// ---- nucleon and Delta partial cross sections --------------------------------------------------

// Table offset iofs read at ln(s + tblsft): 0 below ln 0.63, the last value above the grid.
void crss2hl(float s, float tblsft, int iofs, float& sintot);

// ---- resonance states ---------------------------------------------------------------------------

// Decay-channel class of a formed heavy N* or Delta* state (jesant = 1 when it tags).
int mbtage(int idn, int jentry, float srt, int& jesant);
// Level of baryon family ibar at mass em, -3 when none is formed.
int mbafnd(int ibar, float em);
// Level of meson family imes at mass em, -1 above the family limit, 9999 when none is open.
int mmefnd(int imes, float em);
// Pole mass and width of code ltype at level kmult (kmult -1: the actual mass emin).
void hprop(int kmult, int ltype, float emin, float& em, float& gamma);

// ---- final states of baryon pairs ------------------------------------------------------------

// Outgoing identities and masses of inelastic channel ic of a nucleon/Delta/N* pair; ic = 0
// when the channel is refused.
void cmass(float srt, float pr, float& em1, float& em2, int& ityp1, int& ityp2, int iqcnvt,
           int icltyp, int& npid1, int& npid2, int& ic);
// Flavour-changing final state of channel ic (slots 3, 4 receive a third and fourth particle).
void kmass(float s, float pr, float& em1, float& em2, float& em3, float& em4, int& ityp1,
           int& ityp2, int& ityp3, int& ityp4, int ichank, int& npid1, int& npid2, int& npid3,
           int& npid4, int& ic, int icltyp, int& nop, int nscop, int nonstr);

// ---- strangeness production and exchange --------------------------------------------------------

// QMD identity and mass of category ikat, species i, projection im.
void getifo(int ikat, int i, int it, int im, int& itp, int& npd, float& em);
// Isospin parameters, phase-space factor, pair strength and isospin-0 ratio of associated
// production with hyperon species iy and kaon species ik.
void getpar(float srt, float& p1, float& p2, float& p3, float& psf, float& vkkq, float& arat,
            int iy, int ik, float em1, float em2, float em3);
// Kaon-antikaon pair channels of a baryon pair appended to sigin (iflg 1: the particles of
// channel ikinp).
void gpair(int icltyp, int ityp1, int npid1, float em1, int ityp2, int npid2, float em2, int& itp1,
           int& npd1, float& e1, int& itp2, int& npd2, float& e2, int& itp3, int& npd3, float& e3,
           int& itp4, int& npd4, float& e4, int ikinp, int iflg, rt::Vec<float, 99>& sigin, int& k,
           int& nscop, float srt, float par, float arat);

// ---- hadron-or-string decision and final-state helpers ------------------------------------------

void torsts(float w, int id, int& izpl, int& izmi, float& x1, float& x3, int& kt);
void emexc(int kf, float em1, float& epdmin, float& epmin, float& em1min);
void plasto(float em1, int jesant, int ityp1, int npid1, int& istor);
void fill12(int& ityp1, int& ityp2, int& npid1, int& npid2, int itypi, int npidi, float& em1,
            float& em2, float srt);

// ---- sea chains ---------------------------------------------------------------------------------

void chains(int& nchain, float& p1plus, float& p1mins, float& p2plus, float& p2mins, float epdmin,
            float etdmin, float pplus, float pminus, float& em1red, float& em2red, float& em1new,
            float& em2new, float srt);
// Weight of the k-fold exchange at c.m. energy srt.
double achain(int k, double srt);
// Light-cone fraction of a leading quark (1) or diquark (2); 1.0 for icho <= 0.
float cqpfrc(int icho);

// ---- channel weights of strange formation
// --------------------------------------------------------

float pssbar(int ida55, float pr);
float clphh(float srt, float pr, float em1, float em2, int ika1 = 0, int ika2 = 0);
void hyper(float s, float pr, float em1, float em2, float& sig0, float& sig2, int ityp1, int npid1,
           int ityp2, int npid2);
void casca(float srt, float pr, float em1, float em2, float& sigstr, float& sigres, float& xs1530,
           int& inchan, int ltp1, int kmul1, int ltp2, int kmul2);
int iqqsto(int ityp, int npidec, int iflb3, int iflc3);

// ---- low-mass string break-up helpers
// -------------------------------------------------------------

void kfindb(int kswi, int& ifla, int& iflb, int& iflc, int& ifld, int& kfbar);
float regsup(int ida55, int kfms, int kfbr, int klmold, int klbold, int mfld, int& kex, float prnew,
             float prold, float emstr, float& pr0reg, float& spower, int& iscons);
int imspin(int kfin);
void notsto(int iswi, int& kfbar, int& kfmes, int& kmltba, int& kmltme, int& iflb, int& ifla,
            int& ifl3, int& kdfr, float& embar, float& emmes);

// ---- services of neighbouring steps (stand-ins until their own code lands)
// -----------------------

// Projections of an outgoing pair (j1new, j2new) of total isospin jin, projection min
// (itag -50 on entry); itag -1 when the pair cannot carry it.
void isonew(int jin, int min, int j1new, int j2new, int& m1new, int& m2new, int& itag);
// Branching ratio of channel i of state j of the excited Delta, nucleon and cascade families
// at mass em; the total width goes to gamrbk.
float dcratd(int i, int j, float em);
float dcratn(int i, int j, float em);
float dcratc(int i, int j, float em);
// Total width of level kmult of code npid at mass em.
float widr(int kmult, int npid, float em);
// Level and mass of a baryon (meson) of family idn between levels minv and maxv.
int kresb(int igfix, int idn, int minv, int maxv, int kfbar, float& embar);
int kresm(int jqqb, int igfix, int& idn, int minv, int maxv, int& kfmes, float& emmes);

} // namespace voran
