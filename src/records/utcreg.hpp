// Per-region lists of the track-length and collision estimators, built at START (utcset) so
// that a step or a collision walks only the estimators of its region: for each kind (1 track
// length, 2 collision) the estimators on every region and, region by region, those on one
// region. Entries are positions in the card-order lists iustrk / iuscll of usrtc, ascending, so
// that merging the two lists of a region gives the estimators in card order.
#pragma once
#include "records/dimpar.hpp"
#include "records/usrtc.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Utcreg {
  static constexpr int mxreg = dimpar::mxxrgn;
  using Pos = rt::FArray<int, rt::Dim{1, Usrtc::mxustc}>;
  using First = rt::FArray<int, rt::Dim{1, mxreg + 1}>;
  Pos kalltc[2]{};   // positions of the estimators on every region
  int nalltc[2]{};   // their number
  Pos kregtc[2]{};   // positions of the estimators on one region, grouped by region
  First kfsttc[2]{}; // region r's entries are kregtc(kfsttc(r)) .. kregtc(kfsttc(r + 1) - 1)
  int mxrgtc[2]{};   // highest region with an estimator of its own (0: none)
  int nbldtc = -1;   // estimators defined (nusrtc) when the lists were built; -1 not built
};
inline Utcreg utcreg;

} // namespace voran
