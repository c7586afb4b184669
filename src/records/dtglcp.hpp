// Per-event Glauber results of the dual-parton-model generator: radii, impact parameter and the
// sampled and accepted collision and wounded-nucleon numbers (dtglcp), the nucleon coordinates
// of projectile and target (dtnuco), and the Glauber counters of the event and the run (dtsta3).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dtglcp {
  double rproj = 0, rtarg = 0;            // radii used for projectile and target (fm)
  double bimpac = 0;                      // impact parameter (fm)
  int nwtsam = 0, nwasam = 0, nwbsam = 0; // sampled collisions, wounded projectile / target
  int nwtacc = 0, nwaacc = 0, nwbacc = 0; // the accepted ones
};
inline Dtglcp dtglcp;

struct Dtnuco {
  rt::FArray<double, rt::Dim{1, 3}, rt::Dim{1, 260}> pkoo{}; // projectile nucleons x, y, z (fm)
  rt::FArray<double, rt::Dim{1, 3}, rt::Dim{1, 260}> tkoo{}; // target nucleons (fm)
};
inline Dtnuco dtnuco;

struct Dtsta3 {
  int icwp = 0, icwt = 0;             // interacting projectile and target nucleons of the event
  int ncsy = 0;                       // chain systems
  int icwpg = 0, icwtg = 0, icig = 0; // wounded nucleons and collisions of the last sampling
  int ipglb = 0, itglb = 0;           // their sums over the run
  int nglb = 0;                       // samplings made
};
inline Dtsta3 dtsta3;

} // namespace voran
