// The Glauber configuration of one event of the dual-parton-model generator: impact parameter
// (from the generator's own tables or the host's), nucleon positions and the colliding
// nucleon pairs; and the conversion between an impact-parameter window and its share of the
// production cross section.
#pragma once
#include "dpm/event_stages.hpp"

namespace voran {

// The configuration itself, dt_glaube, is declared with the event's other stages in
// dpm/event_stages.hpp.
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
