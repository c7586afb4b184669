// Working state of the cascade driver tesmur, kept between its stages and from one call to
// the next (every member is static, as the driver's own variables).  Tests reach a stage
// through this record and the stage entries below.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct TesmurState {
  // Kept across calls: the event last seen, the Pauli-blocked and tried neutrino interactions
  // of that event, and whether the option words have been decoded in this run.
  int ievpau = 0, inupau = 0, inutri = 0;
  bool ldflgf = false;
  // Projectile direction, thresholds and the transition test.
  double txx = 0, tyy = 0, tzz = 0, txyz = 0;
  double uthrab = 0, umthre = 0;
  bool lctfex = false, lexplc = false;
  int jexctf = 0, mexctf = 0;
  double aneqin = 0, anexin = 0, tvcini = 0;
  double qvzcou = 0, clmhlp = 0, weigh1 = 0;
  // Balance of the event and identities.
  double eotest = 0, eteps = 0, amproj = 0, bbtar = 0, zztar = 0, bbres = 0, zzres = 0;
  int ichtot = 0, ibtot = 0, ibpres = 0, icpion = 0, iptori = 0;
  // Cascade loop.
  int ikpmx = 0, kpnuc = 0, iptnuc = 0, ipprin = 0, krflin = 0;
  double erecmn = 0, erecld = 0, bnprev = 0;
  int icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0, ncrhl = 0;
  bool lbimpc = false, lbimsv = false, ltrnxt = false, lbchck = false, lblwbr = false;
  bool ltrppd = false, ltrhlp = false, lprcyc = false;
  double ethres = 0, ethmnm = 0, ethrei = 0, ektrex = 0;
  int ic2300 = 0, irefmn = 0, irfmn0 = 0, irfmin = 0, ilive = 0, nactot = 0;
  bool lassor = false, ltnnou = false, lnoinm = false, lsprsd = false, lprblm = false;
  rt::FArray<int, rt::Dim{1, 2}> ireint{}, jnucts{}, npemtt{};
  rt::FArray<double, rt::Dim{1, 2}> ekfrei{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}> rhorei{};
  int npsave = -1, ikpnwi = 0, icnucl = 0;
  double ekinvm = 0, ekivmx = 0;
  // Transition test, preparation and escape of the selected particle.
  double rndpre = 0, prbcur = 1, eknnuc = 0, ekfpre = 0, bndgen = 0;
  double amnaft = 0, ammaft = 0, vcouse = 0, wllpro = 0;
  int iaaft = 0, izaft = 0;
  rt::FArray<double, rt::Dim{0, 500}, rt::Dim{1, 2}> qrcpre{};
  // End of the cascade and the tail.
  double umo2 = 0, umo = 0;
  int npcscd = 0;
  bool lgdhsv = false, lhlfsv = false;
  // Times in a row a trapped lepton or photon has been sent back to the selection.
  int nresnd = 0;
};
inline TesmurState tesmur_state;

// Marks of the stages of one cascade interaction, for the tallies of tools and tests: the
// residual the cascade stage leaves (A, Z, excitation in GeV, or -1 when it has none) with the
// products of that stage (genstk entries from np0 + 1) and the holes it made in the target, and
// the products counted when the tail begins (after the exciton stage). The driver clears them
// when it sets up an interaction; the program itself never reads them.
struct CascadeMarks {
  bool ended = false, exciton = false, tail = false;
  int a = 0, z = 0, nprod = 0, nholes = 0;
  double u = -1, ehole = 0;
  int nprod_tail = 0, a_tail = 0, z_tail = 0;
  // Collisions of the cascade stage: those recorded in the target at its end; those of a particle
  // that still carried more than half the projectile's kinetic energy (the leading particle) and
  // the target nucleons they struck; the handler calls for the leading particle (collisions
  // tried, blocked ones included); the collisions of pions; the point of the first collision
  // tried by the leading particle and its direction there (nucleus frame, fm).
  int ncoll = 0, nlead = 0, nlead_struck = 0, nlead_tried = 0, npion_coll = 0;
  double first[3] = {}, dir[3] = {};
};
inline CascadeMarks cascade_marks;

// Stages of the cascade event that tests reach directly.  Each continues the event from that
// point to its end, as tesmur does: the fate of list particle ikpmx at its new point, the
// particle ikpmx come back trapped from its selection, the release of the live particles at the
// end of the cascade, and the tail with the residual.
void tesmur_fate(double wee);
void tesmur_trapped(double wee);
void tesmur_end_of_cascade(double wee);
void tesmur_tail(double wee);

} // namespace voran
