// Properties of the particles that the transport follows, by particle code -6..64, and the
// names of the generalised particles 201..260 that the estimators score.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

inline constexpr int mxgnpr = 60; // generalised particles, codes 201..260

struct Paprop {
  using PerCodeD = rt::FArray<double, rt::Dim{-6, 64}>;
  using PerCodeI = rt::FArray<int, rt::Dim{-6, 64}>;
  using PerCodeL = rt::FArray<bool, rt::Dim{-6, 64}>;

  PerCodeD am;     // rest mass (GeV), copied from the hadron table at start-up
  PerCodeD amdisc; // rest energy released when the particle disappears at rest (GeV)
  PerCodeD tmnlf;  // mean life (s); 1e18 marks a stable particle
  PerCodeD biasdc; // decay biasing: 0 none, >0 life reduction or maximum decay length (cm),
                   // <0 the same with Russian roulette
  PerCodeD biasin; // inelastic-length biasing: 0 none, >0 reduction, <0 with Russian roulette
  PerCodeI ichrge; // electric charge (units of e)
  PerCodeI ibarch; // baryon number
  PerCodeI ijdisc; // 1: particles of this code are discarded instead of transported
  PerCodeI jspinp; // twice the spin
  PerCodeI iparty; // intrinsic parity +1, -1, or 0 where none is defined
  PerCodeI iparid; // family class (copy of iptype of the hadron table)
  PerCodeL lhadro; // hadron or light nucleus handled by the hadronic models
  PerCodeL lbsdcy; // biasdc holds a maximum decay length rather than a factor
  rt::FArray<int, rt::Dim{1, 12}> iscore; // particles whose stars and energy are scored
  bool lprbsd = false;                    // decay biasing for primaries only
  bool lprbsi = false;                    // inelastic-length biasing for primaries only
  bool lsclwf = false; // some binning scores generalised particle 219 or 221 (fissions)
  bool lscnbl = false; // some binning scores generalised particle 222 (neutron balance)

  Paprop(); // build-time values: ijdisc, lhadro, iscore
};
inline Paprop paprop;

struct Chpprp {
  rt::FArray<rt::FixedString<8>, rt::Dim{-6, 64}> prname;    // names of the transport list
  rt::FArray<rt::FixedString<8>, rt::Dim{1, mxgnpr}> gnname; // generalised particles 201..

  Chpprp(); // build-time names
};
inline Chpprp chpprp;

} // namespace voran
