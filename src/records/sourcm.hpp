// The data of the SOURCE and SPECSOUR cards and the hand-shake between a source and the event
// loop (sourcm), and the card's word (chsocm).
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Sourcm {
  rt::FArray<double, rt::Dim{1, 18}> whasou{}; // WHATs of the card (1..6) and continuations
  double tkesum = 0;   // energy brought by the primaries of a source that keeps it (GeV)
  bool lussrc = false; // the source keeps tkesum
  bool lsouit = false; // the source wants to be called again within the same history
};
inline Sourcm sourcm;

struct Chsocm {
  rt::FixedString<8> sdusou; // SDUM of the last SOURCE or SPECSOUR card
};
inline Chsocm chsocm;

} // namespace voran
