// Electron and positron transport, geometry step, scoring and biasing services of the shower
// particles, and the routines that perform photon interactions. Energies in MeV.
#pragma once
#include "records/trackr.hpp"
#include "records/wydstk.hpp"

namespace voran {

// Transports the electron or positron on top of wydstk.
void electr();
// Transports the photon on top of wydstk and every photon its interactions leave on top.
void photon();
// Geometry step of the top entry: ustep of wydaux in and out, irnew and idisc of wydtrn.
void wydgeo();
// Forgets the boundary the last step ended on, before a new particle is stepped.
void wydgeo_reset();
// Probability that a charged particle of kinetic energy ekegev (GeV) arriving at a boundary with
// direction cosine dotpro to its normal ends on the old side (media of effective charges zoldmt,
// znewmt).
double peprfl(double ekegev, double dotpro, double zoldmt, double znewmt);
// Scoring of the top shower entry; iarg selects what is scored.
void wydsco(int iarg);
// Scoring after a shower interaction: its products, net charge and the momentum left to the
// medium (resnuc).
void score_products();
// User interaction dump with the interaction code icode.
void wydusr(int icode);
// Direction and polarisation of the track record from shower entry t (inline: every electron
// step takes it twice).
[[gnu::always_inline]] inline void track_direction_from_entry(int t) {
  const Wydstk& w = wydstk;
  trackr.cxtrck = w.uwyd(t);
  trackr.cytrck = w.vwyd(t);
  trackr.cztrck = w.wwyd(t);
  trackr.cxtrpl = w.upol(t);
  trackr.cytrpl = w.vpol(t);
  trackr.cztrpl = w.wpol(t);
}
// The same from the top shower entry.
[[gnu::always_inline]] inline void track_direction_from_entry() {
  track_direction_from_entry(wydstk.npwyd);
}
// Copies every field of shower entry from onto entry to.
void copy_shower_entry(int from, int to);
// A product of an interaction at entry to starts where its parent at entry from is: position,
// weight, distance to the nearest boundary, age, delay of the producing decay, region, lattice cell
// and the radioactive-decay flag.
inline void inherit_place(Wydstk& w, int from, int to) {
  w.xwyd(to) = w.xwyd(from);
  w.ywyd(to) = w.ywyd(from);
  w.zwyd(to) = w.zwyd(from);
  w.wtwyd(to) = w.wtwyd(from);
  w.dnear(to) = w.dnear(from);
  w.agwyd(to) = w.agwyd(from);
  w.rdlyem(to) = w.rdlyem(from);
  w.irwyd(to) = w.irwyd(from);
  w.irlatt(to) = w.irlatt(from);
  w.lrdwyd(to) = w.lrdwyd(from);
}
// Region-importance biasing of the top entry after a step from wydtrn.irold into wydtrn.irnew:
// Russian roulette (weight 0 when killed) or splitting into at most five particles.
void doeimb();
// Pushes ncopy copies of the top entry with weight wtnew, region irclon and lattice cell ltclon;
// with lrsign the region of each entry a copy is made from changes sign (far from boundaries).
void emnwnp(int ncopy, double wtnew, int irclon, int ltclon, bool lrsign);

// Photon interactions of the top photon in shower medium mmat.
void pair(int mmat, int iprflg, bool& lrejec);
void pairmu(int mmat, int iprflg, bool& lrejec);
void comptn(int lsqzif, bool& lrejec, int mmat);
// Rayleigh scattering of the top photon: new direction, same energy.
void raylgh(int mmat);

} // namespace voran
