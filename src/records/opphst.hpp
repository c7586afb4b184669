// The stack of optical photons, entries 1..mostck; the top is entry lstopp.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Opphst {
  static constexpr rt::Dim ent{1, dimpar::mostck};

  rt::FArray<double, ent> wtopph{};                     // statistical weight
  rt::FArray<double, ent> poptph{};                     // photon energy, GeV
  rt::FArray<double, ent> xoptph{}, yoptph{}, zoptph{}; // position, cm
  rt::FArray<double, ent> txopph{}, tyopph{}, tzopph{}; // direction cosines
  // Polarisation unit vector; txpopp = -2 (any magnitude above 1) marks it as not yet chosen.
  rt::FArray<double, ent> txpopp{}, typopp{}, tzpopp{};
  rt::FArray<double, ent> donear{}; // distance to the nearest boundary known to be free, cm
  rt::FArray<double, ent> agopph{}; // age since the start of the history, s
  rt::FArray<double, ent> tpropp{}; // kinetic energy of the parent at the producing step, GeV
  rt::FArray<double, ent> apropp{}; // age of the parent at the production point, s
  rt::FArray<double, ent> cmpopp{}; // path length travelled so far, cm
  rt::FArray<double, rt::Dim{1, 11}, ent> sparok{}; // user attributes copied from the parent
  rt::FArray<int, rt::Dim{1, 11}, ent> ispork{};    // user flags copied from the parent
  rt::FArray<int, ent> loopph{};                    // generation number
  rt::FArray<int, ent> louopp{};                    // user flag
  rt::FArray<int, ent> nregop{};                    // region
  rt::FArray<int, ent> nlatop{};                    // lattice cell
  rt::FArray<int, ent> ipropp{}; // particle code of the parent (-1: re-emitted photon)
  rt::FArray<int, ent> lpropp{}; // generation of the parent
  rt::FArray<int, ent> npropp{}; // re-emission counter
  int lstopp = 0;                // photons on the stack
  int lmxopp = 0;                // high-water mark of lstopp
};
inline Opphst opphst;

} // namespace voran
