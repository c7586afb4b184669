// Readers of the cards that define and qualify materials: MATERIAL (a material of the table
// qvzmat), MAT-PROP (gas pressure, density ratio, ionisation potential, metal flag, user medium
// hook, low-energy neutron temperatures and the displacement-damage threshold of a range of
// materials) and STERNHEI (density-effect parameters of one material).
//
// what is the card's WHAT(1..6), sdum the first eight characters of its SDUM.
#pragma once
#include <string_view>

namespace voran {

// MATERIAL: WHAT(1) atomic number, WHAT(2) atomic weight, WHAT(3) density (g/cm3), WHAT(4)
// material number (0: the next free one, or the material of that name), WHAT(5) alternate
// material of the stopping powers, WHAT(6) mass number; SDUM the name.
void matcrd(const double* what, std::string_view sdum);
// MAT-PROP: WHAT(4..6) first, last and step of the material range; SDUM chooses the set of
// properties ("USERDIRE", "LOWNTEMP", "DPA-ENER", anything else: pressure, density ratio,
// ionisation potential and "METAL"/"NOMETAL").
void mtpcrd(const double* what, std::string_view sdum);
// STERNHEI: WHAT(1..6) -C, X0, X1, a, m, delta0; SDUM the material number written as a number.
void strncr(const double* what, std::string_view sdum);

} // namespace voran
