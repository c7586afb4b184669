// Ages of radioactive nuclei made during an irradiation: the times of the irradiation profile
// (IRRPROFI) at which the beam delivered them.
#pragma once

namespace voran {

// A time in seconds from the start of the irradiation, drawn from the cumulative beam delivered
// by the profile of rdcycm: the intervals are chosen in proportion to the beam they deliver and
// the time is uniform inside an interval.  0 without a profile or for a profile that delivers
// no beam.  The argument is not used.
double rntirr(double tdummy = 0.0);

} // namespace voran
