// Atomic subshell data of the photoelectric effect and the fluorescence that follows it: the
// reader of "fluodt.dat" and the photoelectric cross sections per subshell and per atom.
#pragma once

namespace voran {

// Reads "fluodt.dat" on unit 13 into fluoxr and chfluo and checks its subshell counts against
// the ground-state occupation table.
void fluoin();
// Photoelectric cross section (barns) of element izeta at photon energy energ (MeV), summed over
// the subshells the photon can ionise; leaves the subshell terms in sgphpa and the first
// subshell counted in idmin.
double sigpho(double energ, int izeta);
// Photoelectric cross section (barns) of subshell id of element iz whose edge is eio (MeV).
double sphoto(double energ, double eio, int iz, int id);

} // namespace voran
