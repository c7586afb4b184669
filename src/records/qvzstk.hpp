// The main particle stack. Entries 1..npqvza wait to be transported, the top being npqvza;
// entry 0 holds a copy of the particle being transported, made when it was popped. Units: GeV,
// GeV/c, cm, s; directions as direction cosines.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Qvzstk {
  static constexpr rt::Dim ent{0, dimpar::mfstck};

  rt::FArray<double, ent> xqvz{}, yqvz{}, zqvz{};    // position
  rt::FArray<double, ent> txqvz{}, tyqvz{}, tzqvz{}; // direction
  // Polarisation; txpol = -2 (any magnitude above 1.000000000000001) means unpolarised.
  rt::FArray<double, ent> txpol{}, typol{}, tzpol{};
  rt::FArray<double, ent> txnor{}, tynor{}, tznor{}; // a direction carried with the entry
  rt::FArray<double, ent> wtqvz{};                   // statistical weight
  rt::FArray<double, ent> pmoqvz{};                  // momentum
  rt::FArray<double, ent> tkeqvz{};                  // kinetic energy
  rt::FArray<double, ent> dfnear{}; // distance to the nearest boundary at the origin (0: unknown)
  rt::FArray<double, ent> agestk{}; // age since the start of the history
  rt::FArray<double, ent> aknshr{}; // K-short amplitude of a neutral kaon; -2: not set
  // Delay after the decay of a radioactive-decay product, or -d for decay-chain member d.
  rt::FArray<double, ent> raddly{};
  rt::FArray<double, ent> cmpath{}; // cumulative path length carried from the parent
  rt::FArray<double, ent> frcphn{}; // forced-interaction length (valid with lfrphn)
  rt::FArray<double, ent> dchqvz{}; // channelling state of the parent
  rt::FArray<double, rt::Dim{1, 11}, ent> sparek{}; // user attributes
  rt::FArray<int, rt::Dim{1, 11}, ent> ispark{};    // user flags
  // Particle code, or an ion identifier (below -6: fragment table; |code| > 99999: a nucleus).
  rt::FArray<int, ent> iloqvz{};
  rt::FArray<int, ent> igroup{};  // low-energy neutron group; radioactive nucleus: -(generation..)
  rt::FArray<int, ent> loqvz{};   // generation number
  rt::FArray<int, ent> louse{};   // user flag
  rt::FArray<int, ent> nrgqvz{};  // region; positive sign: step-length reduction in force
  rt::FArray<int, ent> nlattc{};  // lattice cell
  rt::FArray<int, ent> nhspnt{};  // geometry-history pointer
  rt::FArray<int, ent> nevent{};  // interaction of the history that produced the particle
  rt::FArray<int, ent> numpar{};  // running number of the particle in the history
  rt::FArray<bool, ent> lraddc{}; // product of radioactive decay
  rt::FArray<bool, ent> lfrphn{}; // a forced interaction is pending
  rt::FArray<bool, ent> lchqvz{}; // channelling flag of the parent
  int nparma = 0;                 // particles numbered in the history
  int nstmax = 0;                 // highest npqvza reached in the run
  int npqvza = 0;                 // stack pointer
  int nstaol = 0;                 // entry holding the copy of the current particle
  int igroun = 0;                 // group of the particle being transported

  // A light nucleus already counted as a residual nucleus at the reaction that made it (a
  // product of a point-wise low-energy-neutron event), or a recoil of such an event, which is no
  // product: it is not counted where it stops.
  rt::FArray<bool, ent> lcntrk{};
};
inline Qvzstk qvzstk;

} // namespace voran
