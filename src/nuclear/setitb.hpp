// Intranuclear-cascade isotope tables built at START.
#pragma once

namespace voran {

// Cascade data of the isotopes in use (only with the built-in interaction driver).
void setitb();

} // namespace voran
