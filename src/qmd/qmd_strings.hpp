// The decay of the QMD generator's strings: the two-hadron split of a string too light for the
// string package.
#pragma once

namespace voran {

// Splits a string of mass emjs with end flavours ifla, iflb into two hadrons back to back in
// its rest frame on lujets lines nsave+1..nsave+4 (nlund = nsave + 4), with their formation
// points in lupobk; iwo = 2 also stores the formation points on lines nsave+5, nsave+6 and
// boosts the six lines by the string's velocity (bxnew, bynew, bznew).  kay = 1 and kt = 2 on
// success, kay = 0 (record untouched) when no pair of hadrons fits the mass after 40 draws.
void twodec(int& kay, int ifla, int iflb, int nsave, int& kt, int iwo, float emjs, float bxnew,
            float bynew, float bznew);

} // namespace voran
