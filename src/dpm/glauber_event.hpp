// The Glauber configuration of one event of the dual-parton-model generator: impact parameter
// (from the generator's own tables or the host's), nucleon positions and the colliding
// nucleon pairs; and the conversion between an impact-parameter window and its share of the
// production cross section.
#pragma once

namespace voran {

// One configuration of projectile (na, ijproj) on target nb from table entry |nidx| (nidx < 0:
// entries over targets, > 0 over projectiles, -2 the host's table): impact parameter b (fm),
// collisions intt, wounded projectile and target nucleons inta, intb, collisions per nucleon
// js(1..na) and jt(1..nb) (js[0] is nucleon 1).
void dt_glaube(int na, int nb, int ijproj, double& b, int& intt, int& inta, int& intb, int* js,
               int* jt, int nidx);
// The sampler of dt_glaube; idirec returns the kind of photon interaction (0 resolved, 1
// direct, 2 anomalous).
void dt_diagr(int na, int nb, int ijproj, double& b, int* js, int* jt, int& jnt, int& inta,
              int& intb, int& idirec, int nidx);
// Impact parameter from table entry |nidx| with the central and window options of dtimpa.
void dt_modb(double& b, int nidx);
// The same from the host's table of the current configuration; y the last uniform draw.
void fl_modb(double& b, int nidx, double& y);
// Forgets the biasing window set up by the first biased call of dt_modb and of fl_modb (a new
// run or test).
void dt_modb_forget();
// xsfrac > 0: blo = 0 and bhi holding the fraction xsfrac; otherwise xsfrac = the fraction
// between blo and bhi. Entry |nidx|, the host's table for nidx = -2.
void dt_getbxs(double& xsfrac, double& blo, double& bhi, int nidx);

} // namespace voran
