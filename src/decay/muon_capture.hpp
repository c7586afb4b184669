// Nuclear capture rate of negative muons bound in the atom.
#pragma once

namespace voran {

// Capture rate (1/s) of a stopped negative muon by the nucleus of charge iz (1..100) and mass
// number ia.
double gprmkf(int iz, int ia);

} // namespace voran
