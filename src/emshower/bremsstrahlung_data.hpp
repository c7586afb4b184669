// The bremsstrahlung data file of the shower: element tables of electrons and positrons.
#pragma once

namespace voran {

// Reads the bremsstrahlung data file that the flags lbrslf and lpored choose ("brems_fin.bin"
// when both are true) into rslbrm.
void bersel();

} // namespace voran
