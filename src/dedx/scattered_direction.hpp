// Final direction of a step scattered by multiple scattering, for a straight chord and for a
// chord bent by a magnetic field, and the two-segment path of a laterally displaced step.
#pragma once

namespace voran {

// Final direction after a straight chord: the pending direction of emgtrn when set, else the
// sampled deflection turned from the frame of the initial direction. llda is not used.
void mcsfan(bool llda, double& uu, double& vv, double& ww);
// Final direction after a chord bent by a field; (uu, vv, ww) in: the direction at the end of
// the field step; llda: a lateral displacement was applied.
void mcsfam(bool llda, double& uu, double& vv, double& ww);
// Replaces the laterally displaced step of true length ttstep, chord pstep (projection sstep on
// the initial direction, direction txx, tyy, tzz) by a first leg along the initial direction and
// a straight second leg to the chord's end, stored in mulbou.
void splgnl(double ttstep, double pstep, double sstep, double txx, double tyy, double tzz);

} // namespace voran
