// Atomic weights of element materials from the nuclear mass table, and radiation lengths of
// elements and compounds.
#pragma once

namespace voran {

// Default atomic weight (g/mol) of element material imat: the atomic mass of its single isotope
// when the material names a mass number, else the abundance-weighted mean over the natural
// isotopes of its element (0 for an element without natural isotopes); 0 for the black hole
// and vacuum (imat <= 2).  A compound stops the run.
double dfatwg(int imat);

// Radiation length (cm) of material mediu.  With lforel true the element formula is used with
// the material's own (for a compound: mean) atomic number and atomic weight 1, so that the
// radiation length divided by this value is an effective atomic weight.  A compound whose
// partial densities do not add up to its density, or whose atom fractions do not add up to 1,
// stops the run.
double flrdln(int mediu, bool lforel);

namespace matdat {
// Relative tolerance of the test that a compound's partial densities add up to its density:
// wide enough for the rounding of the sum over up to 80 components, narrow enough to catch a
// composition that is actually wrong.
inline constexpr double rhotol = 5e-13;

// Radiation length (cm) of a medium of density rho (g/cm3) with atomic weight w (g/mol) per
// atom and the per-atom screening sum bmf = sum over its atoms of Z (Z + xi) (L_rad - f_c);
// 1e30 for a medium without density.
double radlen(double rho, double w, double bmf);

// The per-atom sum Z (Z + xi) (L_rad - f_c) of an atom of atomic number z (1..100).
double bmfatm(double z);
} // namespace matdat

} // namespace voran
