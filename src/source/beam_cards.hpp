// Readers of the beam definition cards: BEAM (particle, momentum, spreads, divergence, spot,
// weight), BEAMPOS (starting point and direction, or a flood or volume source), BEAMAXES (the
// beam frame) and HI-PROPE (the nucleus of a heavy-ion or isotope beam).  They write the records
// beamcm and ioiocm; a field left at zero keeps what an earlier card set, so repeated cards
// override each other field by field.
//
// what is the card's WHAT(1..6), sdum the first eight characters of its SDUM.
#pragma once
#include <string_view>

namespace voran {

// BEAM: WHAT(1) momentum (GeV/c) or minus the kinetic energy (GeV); WHAT(2) momentum spread
// (negative: Gaussian FWHM); WHAT(3) divergence in mrad (negative: Gaussian FWHM); WHAT(4),
// WHAT(5) x and y spot (negative: Gaussian FWHM; no WHAT(5) with WHAT(6) >= 0 copies x);
// WHAT(6) weight, which must be 1 (negative: flat annular spot); SDUM the particle name, blank
// for a proton, "ISOTOPE" for a radioactive isotope at rest.  An unknown name aborts the run.
void beacrd(const double* what, std::string_view sdum);

// BEAMPOS: blank or "NEGATIVE": starting point WHAT(1..3) and direction cosines WHAT(4..5), the
// third cosine negative with "NEGATIVE"; "FLOOD" (radius WHAT(1)), "CART-VOL", "CYLI-VOL",
// "SPHE-VOL" (inner/outer dimension pairs): the flood and volume sources.  Bad dimensions or an
// unknown word abort the run; WHAT(6) >= 0.5 (old interaction forcing) stops it.
void bmpcrd(const double* what, std::string_view sdum);

// BEAMAXES: WHAT(1..3) the x axis, WHAT(4..6) the z axis of the beam frame in geometry
// coordinates; the frame is made orthonormal and right-handed.
void bmacrd(const double* what, std::string_view sdum);

// HI-PROPE: WHAT(1) atomic number, WHAT(2) mass number, WHAT(3) excitation energy (positive) or
// minus the isomer number.  Nuclei up to the alpha particle stop the run.
void hipcrd(const double* what, std::string_view sdum);

} // namespace voran
