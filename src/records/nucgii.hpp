// Holes and excitations left in each cascade nucleus (slot 1 projectile, 2 target) by the
// collisions of the current event: up to 520 holes and scatterings 0..260 of up to 31 struck
// nucleons each.  GeV, fm, fm/c, fm^-3.
#pragma once
#include "runtime/array.hpp"

namespace voran {

namespace nucgiidim {
inline constexpr int mxhole = 520; // holes per slot
inline constexpr int mxscat = 260; // last scattering number
inline constexpr int mxexci = 31;  // struck nucleons per scattering
} // namespace nucgiidim

struct Nucgii {
  static constexpr rt::Dim ex{1, nucgiidim::mxexci};
  static constexpr rt::Dim sc{0, nucgiidim::mxscat};
  static constexpr rt::Dim sl{1, 2};
  rt::FArray<double, rt::Dim{1, nucgiidim::mxhole}, sl> holexp{}; // hole energies
  rt::FArray<double, ex, sc, sl> xexpin{}, yexpin{}, zexpin{};   // excitation positions
  rt::FArray<double, sc, sl> agexin{};                           // time of each scattering
  rt::FArray<double, rt::Dim{1, 2}, sl> rhoexp{}; // summed p and n densities at the holes
  rt::FArray<double, sl> ekfexp{};                // summed Fermi energies at the holes
  rt::FArray<double, sl> ehlfix{};                // hole energy fixed by the exciton stage
  rt::FArray<int, sl> nhlexp{};                   // holes
  rt::FArray<int, sl> nhlfix{};                   // holes fixed by the exciton stage
  rt::FArray<int, sc, sl> nncexi{};               // excitations of each scattering
  rt::FArray<int, ex, sc, sl> ncexpi{};           // kind of each struck nucleon
  rt::FArray<int, ex, sc, sl> isexin{};           // its radial shell
  rt::FArray<int, sc, sl> isctyp{};               // code of each scattering
  rt::FArray<int, sl> nuscin{};                   // scatterings recorded
  rt::FArray<int, sl> nexpem{};                   // products of the event so far (np - np0)
  int iprtyp = 0;                                 // code of the first scattering
  int ndeust = 0;                                 // scatterings of deuteron stripping
  int inindx = 0;                                 // collision index of the current collision
};
inline Nucgii nucgii;

} // namespace voran
