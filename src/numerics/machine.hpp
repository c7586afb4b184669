// Parameters of the double-precision arithmetic.
#pragma once
#include <string_view>

namespace voran {

// i = 1..5: smallest positive normalised number, largest number, half the machine epsilon,
// the machine epsilon, log10 of the base.
double d1mach(int i);
// The parameter whose one-letter code (B N R E P M U L O S, either case) begins `cmach`.
double dblpri(std::string_view cmach);

} // namespace voran
