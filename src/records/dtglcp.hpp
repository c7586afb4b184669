// Per-event results of the dual-parton-model generator's Glauber stage: radii, impact parameter
// and the sampled and accepted numbers of collisions and wounded nucleons (dtglcp), the nucleon
// positions of projectile and target (dtnuco), and the counts of interacting nucleons and chain
// systems handed between the stages of one event (dtsta3).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dtglcp {
  double rproj = 0, rtarg = 0; // radii of projectile and target nucleus (fm)
  double bimpac = 0;           // impact parameter (fm)
  int nwtsam = 0;              // sampled nucleon-nucleon collisions
  int nwasam = 0, nwbsam = 0;  // sampled wounded projectile and target nucleons
  int nwtacc = 0;              // accepted: the larger of the two wounded counts
  int nwaacc = 0, nwbacc = 0;  // accepted wounded projectile and target nucleons
};
inline Dtglcp dtglcp;

// Nucleon coordinates x, y, z (fm) of projectile and target: column n is nucleon n.
struct Dtnuco {
  rt::FArray<double, rt::Dim{1, 3}, rt::Dim{1, 260}> pkoo{}, tkoo{};
};
inline Dtnuco dtnuco;

struct Dtsta3 {
  int icwpg = 0, icwtg = 0, icig = 0; // wounded projectile, target nucleons and collisions of
                                      // the last Glauber sampling
  int ipglb = 0, itglb = 0;           // their sums over the samplings
  int nglb = 0;                       // Glauber samplings
  int icwp = 0, icwt = 0;             // interacting projectile and target nucleons of the event
  int ncsy = 0;                       // chain systems of the event
};
inline Dtsta3 dtsta3;

} // namespace voran
