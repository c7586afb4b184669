// Capture of a stopped negative muon in the cascade nucleus (the handler muoabs is declared
// with the other collision handlers).
#pragma once

namespace voran {

// Atomic 1s binding energy (GeV) of a muon of mass amu (GeV) around a point nucleus of charge z.
double muon_binding(double z, double amu);

} // namespace voran
