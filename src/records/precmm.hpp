// Store of the events an attached neutrino generator leaves in memory: up to ten events of up
// to 300 entries each, with their momenta (GeV/c) and coded identities.  The generator fills
// it through the storing hook and raises lupqor; extgni unpacks and hands out the events.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int mxqore = 10;  // stored events
inline constexpr int mxqorp = 300; // entries per stored event

struct Precmm {
  using PerEvent = rt::FArray<float, rt::Dim{0, mxqore}>;
  using PerEntry = rt::FArray<float, rt::Dim{1, mxqorp}, rt::Dim{0, mxqore}>;
  PerEvent xxxqor, yyyqor, qq2qor, ww2qor; // event kinematics kept by the generator
  PerEntry xr1qor, xr2qor, xr3qor;         // momentum components of each entry
  PerEntry pppqor;                         // per-entry value kept by the generator
  // sign * (100000 * flag + |code|), code in the published Monte Carlo particle numbering
  rt::FArray<int, rt::Dim{1, mxqorp}, rt::Dim{0, mxqore}> icoqor;
  rt::FArray<bool, rt::Dim{0, mxqore}> lusqor;        // the event has been handed out or discarded
  rt::FArray<int, rt::Dim{0, mxqore}> icuqor, itrqor; // per-event values kept by the generator
  rt::FArray<int, rt::Dim{0, mxqore}> nouqor; // entries other than documentation and tau decays
  rt::FArray<bool, rt::Dim{0, mxqore}> lueqor, ltaqor; // per-event switches of the generator
  int nevqor = 0;                                      // stored events
  bool lupqor = false;                                 // newly stored events wait to be unpacked
  int nokqor = 0; // stored position of the event last handed out among the unused ones
};
inline Precmm precmm;

} // namespace voran
