// Ages of radioactive nuclei made during an irradiation: the times of the irradiation profile
// (IRRPROFI) at which the beam delivered them.
#pragma once

namespace voran {

// A time in seconds from the start of the irradiation, drawn from the cumulative beam delivered
// by the profile of rdcycm: the intervals are chosen in proportion to the beam they deliver and
// the time is uniform inside an interval.  0 without a profile or for a profile that delivers
// no beam.  The argument is not used.
double rntirr(double tdummy = 0.0);

// Turns the top entry of the main stack into the radioactive nucleus (iares, izres, iisres) at
// rest waiting to decay: identifier 100 A + 100000 Z + 10000000 m, the table index as -igroup,
// minus the half-life as kinetic energy, the mass excess (GeV) as momentum, and with
// event-by-event decays an age drawn from the irradiation profile.  Stops the run for a beam
// that is not an isotope beam and for a nucleus the tables do not hold.
void stisbm(int iares, int izres, int iisres);

} // namespace voran
