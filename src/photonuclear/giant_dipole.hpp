// Low-energy photoabsorption of nuclei: the giant-dipole resonance (tabulated curves, measured
// Lorentzians of isotopes and elements, a systematic Lorentzian) and the quasi-deuteron
// absorption. Photon energies in MeV, cross sections in mb; numa = 0 asks for the natural
// element of charge numz.
#pragma once

namespace voran {

// Quasi-deuteron cross section.
double quadeu(double egam, int numa, int numz);
// Giant-dipole cross section less the quasi-deuteron part (at least 0): from the nuclide's
// curve when it has one, else from Lorentzians, else from the systematics; records the source
// and the Lorentzian parameters used in gdrdcm.
double gdrtot(double egam, int numa, int numz);
// Older giant-dipole cross section: Lorentzians and systematics only, nothing subtracted,
// nothing recorded.
double gdrtld(double egam, int numa, int numz);

namespace gdr {
// One Lorentzian: peak energy and width (MeV), peak cross section (mb).
struct Lorentzian {
  double elor, glor, xlor;
};
// Entry j (1..141) of the parameter table; an entry without data has xlor = 0.
const Lorentzian& entry(int j);
// Element index (Z = 1..100) and isotope-slot index (1..350): number of Lorentzians and first
// entry.
int nellor(int z);
int iellor(int z);
int nislor(int js);
int iislor(int js);
} // namespace gdr

} // namespace voran
