// Removal of one struck nucleon from the Glauber configuration of a projectile.
#pragma once

namespace voran {

// Removes the icl-th struck nucleon of the current nucleus from the Glauber configuration of
// projectile iprj: the struck-nucleon slots above it move down by one, ntargt and nhttrg drop
// by one; with lenrgy the two-body energy and momentum (resnuc) lose the nucleon's share.
void shftcl(int icl, int iprj, bool lenrgy);

} // namespace voran
