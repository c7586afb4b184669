// Readers of the cards that attach settings to regions or estimators: ASSIGNMA (material of a
// range of regions, the material of their radioactive-decay products and the fields acting
// there), CORRFACT (density-scaling factors per region), AUXSCORE (particle filter and
// conversion set of a range of estimators), MGNFIELD and ELCFIELD (uniform fields and the
// precision of tracking in fields).
//
// what is the card's WHAT(1..6), sdum the first eight characters of its SDUM (AUXSCORE: all ten).
// Names in the numeric fields have already been turned into numbers by the card splitter.
#pragma once
#include <string_view>

#include "runtime/fstring.hpp"

namespace voran {

// ASSIGNMA: WHAT(1) material, WHAT(2..4) first region, last region, step, WHAT(5) field flag
// 0..9, WHAT(6) material of the radioactive-decay products (1 or 2; 0 or less: WHAT(1)).
void asmcrd(const double* what, std::string_view sdum);
// CORRFACT: WHAT(1) ionisation factor, WHAT(2) factor of all other processes, WHAT(4..6) range
// of regions.
void crfcrd(const double* what, std::string_view sdum);
// AUXSCORE: WHAT(1) estimator kind (1 USRBDX, 2 USRBIN, 3 USRTRACK, 4 USRCOLL, 5 USRYIELD),
// WHAT(2) particle filter, WHAT(4..6) range of estimators, SDUM the conversion-set name.
void auxcrd(const double* what, std::string_view sdum10);
// MGNFIELD: WHAT(1) largest deflection angle (degrees), WHAT(2) boundary precision, WHAT(3)
// smallest step, WHAT(4..6) the uniform magnetic field.
void mfdcrd(const double* what, std::string_view sdum);
// ELCFIELD: the same for the uniform electric field.
void efdcrd(const double* what, std::string_view sdum);

// State kept by the AUXSCORE reader for the whole run.
struct Auxsav {
  bool lfrdsc = true; // no AUXSCORE card read yet: the estimator tables still need setting up
  int ietype = 0;     // estimator kind of the last card
  int je = 0;         // last estimator index written
  rt::FixedString<10> cardi;
};
inline Auxsav auxsav;

} // namespace voran
