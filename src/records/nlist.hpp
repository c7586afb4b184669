// Input parameters of the QMD generator (the parameter-file group): run label and frame, the
// reaction, the time stepping, the equation-of-state choice and the 24 logical switches.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Nlist1 {
  rt::FixedString<4> header{"devo"}; // run label
  rt::FixedString<3> ref{" nn"};     // frame: " nn"/"nn " c.m., "lab", "cld" collider
};
inline Nlist1 nlist1;

struct Nlist2 {
  int n1 = 2, iz1 = 2;         // projectile mass number and charge (iz1 < 0: hadron of code n1)
  int n2 = 2, iz2 = 2;         // target mass number and charge
  int ndt = 500;               // time steps of the evolution
  int nprint = 0;              // interval of the intermediate event-state output
  int nruns = 9999999;         // nominal number of events
  int inttyp = 0;              // interaction type, four decimal digits
  int ieos = 2;                // equation of state: 1 stiff, 2 soft
  int iseed = 0;               // seed word of the restart input
  int idtcl = -1;              // time step after which clusters evolve separately
  rt::Vec<bool, 24> switch_{}; // logical options
};
inline Nlist2 nlist2;

struct Nlist3 {
  float elgev = 1.0f;  // beam energy per nucleon (GeV)
  float b = -100.0f;   // impact parameter (fm); negative: sampled
  float dt = 0.2f;     // time step (fm/c)
  float sepfp = 1.0f;  // when not 1, copied into da(4)
  float sepft = 1.0f;  // when not 1, copied into da(9)
  float cutfct = 1.0f; // factor of the collision-search cut-offs
};
inline Nlist3 nlist3;

} // namespace voran
