// The user source of primaries, selected by the SOURCE card; a user may replace it.
//
// The version in the library samples pencil beamlets.  At the first call it reads the beamlet
// file "../sobp.dat" (relative to the working directory), one beamlet per line in five fields
// of ten columns, "(F10.0,F10.0,F10.0,F10.0,E10.0)", each number taken as written (no implied
// decimals: "150" is 150): kinetic energy (multiplied by 12 on
// reading), spot centre x and y (cm), spot FWHM (cm) and number of particles.  Every call puts
// one primary on the main stack: a beamlet drawn with equal probability, a Gaussian spot of
// that FWHM around its centre at the BEAMPOS z, direction +z, the BEAM card's particle and
// momentum spread (a FWHM), and the beamlet's particle number as weight.  With an isotope beam
// the primary is the radioactive nucleus of HI-PROPE at rest, as the default beam makes it, at
// the sampled spot; the beamlet energy is then not used.  A missing, empty or
// unreadable file, a negative energy or particle number, and more than 65000 beamlets stop the
// run with a message.
#pragma once

namespace voran {

// Puts the primaries of one history on the main stack; nomore = 1 asks the event loop to end
// the run (the beamlet sampler never does).
void source(int& nomore);

} // namespace voran
