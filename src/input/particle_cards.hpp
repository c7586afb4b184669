// Readers of the per-particle transport cards and of the beam polarisation: PART-THR (transport
// threshold of a range of particle codes), IONTRANS (which light and heavy ions are transported)
// and POLARIZA (polarisation direction and polarised fraction of the primary beam).
//
// what is the card's WHAT(1..6), sdum the first eight characters of its SDUM (unused by all
// three).  Particle names in the numeric fields have already been turned into codes by the card
// splitter.  None of the readers prints anything on valid input.
#pragma once
#include <string_view>

namespace voran {

// PART-THR: WHAT(1) threshold, a momentum (> 0) or minus a kinetic energy (<= 0) when WHAT(5)
// rounds to 0, otherwise a momentum over mass (> 0) or minus a Lorentz factor (<= 0); WHAT(2..4)
// first, last and step of the particle codes (defaults 1, first, 1; a first code below -6 is
// raised to -6); WHAT(6) >= 1 changes only the charged codes of the range.  The threshold is
// stored as kinetic energy (thrscm.ethrij) and as momentum (thrscm.pthrij) with the mass that
// paprop.am holds when the card is read.  A range leaving the codes -6..64 stops the run.
void pthcrd(const double* what, std::string_view sdum);
// IONTRANS: WHAT(1) = particle code n: -2 all ions, -3..-6 the light ions from the deuteron down
// to n, -1 no ions, >= 1 no ions and no heavy residual nuclei; 0 or below -6 changes nothing.
void iotcrd(const double* what, std::string_view sdum);
// POLARIZA: WHAT(1..3) direction cosines of the polarisation, WHAT(4) >= 1 polarisation normal
// to each primary's direction, WHAT(5) polarised fraction (1 unless strictly between 0 and 1),
// WHAT(6) >= 1 the unpolarised share is polarised perpendicular to vector and beam.  A direction
// whose squared norm is off 1 by more than 1e-4 leaves the beam unpolarised.
void polcrd(const double* what, std::string_view sdum);

} // namespace voran
