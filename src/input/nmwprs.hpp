// Names written in the numeric fields of a card: one name of one kind turned into the number
// that the card's reader expects.
#pragma once
#include <string_view>

namespace voran {

// Resolves the name held in the first `lnwhat` characters of `chwhat` (no leading blanks, no
// sign) for the name kind `kpcode`:
//   1  particle names -> particle code (-6..64); "@LASTPAR" -> 64
//   2  material names -> material index; "@LASTMAT" -> 710
//   3  region names -> region number; "@LASTREG" -> number of regions; "@ALLREGS" -> -1;
//      then lattice-cell names -> cell number
//   4  particle names, then generalised-particle names -> 200 + k (201..260)
//   5  mesh-estimator names; 16 boundary-crossing, 26 track-length and collision, 36 yield,
//      46 residual-nuclei estimator names; 6 those four families in that order -> index
//   7  transformation names -> transformation index
//   8  estimator-type words: "USRBDX"* 1, "USRBIN"* and "EVENTBIN" 2, "USRTRACK" 3,
//      "USRCOLL"* 4, "USRYIELD" 5 (* the word followed by anything)
// Particle, material, region and cell names compare on 8 characters, estimator and
// transformation names on 10.  On success `what` receives the number and lnmwok is true; on
// failure `what` is unchanged and lnmwok is false.  Any other kind accepts no name.
void nmwprs(int kpcode, std::string_view chwhat, int lnwhat, double& what, bool& lnmwok);

} // namespace voran
