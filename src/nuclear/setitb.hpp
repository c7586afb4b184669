// Intranuclear-cascade isotope tables of the nuclei in use, built at START and on demand.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// At START: collects the nuclei of the materials in use and the natural light ions and has them
// tabulated.  Later (a run-time call): tabulates the one nucleus handed over in material 710
// (Z in ztar(710), A in mssnum(710)); a further nucleus gets the isotope index nextis + 350.
void setitb();

// The isotope list of the latest call and the state kept between calls.
struct SetitbState {
  static constexpr int mxiso = 500;
  int niso = 0;
  rt::FArray<int, rt::Dim{1, mxiso}> iaiso{}, iziso{}, iiiso{};
  bool lfirst = true;  // the START collection has not run yet
  int iisext = 0;      // further nuclei counted at START
  int iwstop = 0;      // nuclei to tabulate in this call
  bool lpontr = false; // a hydrogen-1 target is in use
  long kjsbgn = 0, kjslst = 0;
};
inline SetitbState setitb_state;

} // namespace voran
