// Entries of the older string-fragmentation package (old Lund codes, 2000-line record in 4-byte
// reals) and of the QMD generator's string-package settings.  The records are in
// records/lujets.hpp, ludat1.hpp, ludat2.hpp, ludta3.hpp, ludat4.hpp, luopt1.hpp, lupobk.hpp
// and aludat.hpp.
#pragma once
#include <string_view>

#include "runtime/fstring.hpp"

namespace voran {

// --- Code access (event record and particle data) ---
// Flavours (signed; iflc 0 for a meson) and spin class ksp (-1 no hadron, 0 pseudoscalar,
// 1 vector, 2 Sigma-like, 3 Lambda-like, 4 spin 3/2) of code kf; K0S and K0L draw one number.
void luiflv(int kf, int& ifla, int& iflb, int& iflc, int& ksp);
// Three times the electric charge of code kf (0 for code 0 and undefined codes).
int luchge(int kf);
// Mass of code kf (GeV): mmass 0 nominal, 1 with the Breit-Wigner spread when mst(8) = 1,
// 2 constituent and 3 current-algebra mass of a parton (code read modulo 100).
float ulmass(int mmass, int kf);
// Eight-character name of code kf.
void luname(int kf, rt::FixedString<8>& chau);
// One uniform random number from the run's generator (the QMD generator's sequence).
float rlu(int idum);

// --- Record tools ---
// Rotation by polar angle the and azimuth phi, then a boost by (bex, bey, bez), of the lines
// mst(1)..mst(2) (1 and nlund when not positive); status digits 6 to 9 are left alone.
void lurobo(float the, float phi, float bex, float bey, float bez);
// One particle or parton on line max(1, ip); ip = 0 also runs the driver.
void lupart(int ip, int kf, float pe, float the, float phi);
// A two-parton system of flavours ifl1, ifl2 back to back along z with energy ecm on lines
// |ip|, |ip|+1; ip = 0 fragments at once, ip < 0 adds colour-flow lines.
void lu2jet(int ip, int ifl1, int ifl2, float ecm);
// Quark, gluon, antiquark in the x-z plane with energy fractions x1, x3 of the ends.
void lu3jet(int ip, int ifl1, int ifl3, float ecm, float x1, float x3);

// --- Driver ---
// Prepares the record, decays particles and fragments jet systems, with error bookkeeping and a
// conservation check.
void luexec();
// Colour-flow rearrangement, compression and collapse of small-mass systems before fragmenting.
void luprep();
// Decay of line ip through the decay table.
void ludecy(int ip);
// String-system fragmentation of the system that begins at line ip.
void lusysj(int ip);
// Independent fragmentation of the jet on line ip.
void luonej(int ip);
// Azimuth of the point (x, y) in (-pi, pi], accurate near both axes.
float ulangl(float x, float y);
// Independent fragmentation of the jet system at ip with flavour, momentum and energy restored.
void lucons(int ip);
// Listings: -1 the banner, 0..2 and 10..12 the event record (short or extended; 1, 11 with a
// sum line, 2, 12 with the lines after nlund), 3 particle data, 4 parton data, 5 parameters.
void lulist(int mlist);
// Quantity j of line i (i = 0: of the whole event): momenta, masses, charge, angles,
// rapidities and scaled momenta.
float plu(int i, int j);

// --- Samplers ---
// New flavour ifl4 at a break next to ifl1 (ifl3 = 0) and the hadron kf they form; ifl2 != 0
// asks for a baryon weighted by its spin-flavour weight (kf = 0 when rejected).
void luifld(int ifl1, int ifl2, int ifl3, int& ifl4, int& kf);
// Light-cone fraction z of a hadron taken from end flavour ifl1 (ifl1 = 0: two-parameter form
// with pair ifl3); pr is the squared transverse mass.
void luzdis(int ifl1, int ifl3, float pr, float& z);
// Gaussian transverse momentum of a new pair of flavour ifl (selectors 93, 94).
void luptdi(int ifl, float& px, float& py);
// Spin order of a diquark end flavour.
int iqqrnd(int iflqq);

// --- Formation points ---
// Formation point of the hadron on line iact of the current string (lupobk); zact its share
// of the light-cone momentum left at its end, emht its transverse mass.
void lupos(float z, float& zact, float& emht, int iact, int& jt, int mqj, int jfl3, int jfljt);
// Forgets the open string of lupos, as at the start of a run (for tests whose string ends in a
// stop before its last hadron, in a process that places more strings afterwards).
void lupos_reset();

// --- QMD generator settings of the package ---
// Once per run before the first event: package defaults for the QMD generator, decays that the
// generator follows itself, mixing angles, end-break parameters and the saved copies.
void ldinit();
// The same set-up as ldinit.
void string();

} // namespace voran
