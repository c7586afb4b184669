// Giant-dipole-resonance data of the photonuclear model: which data set is used, the per-nuclide
// index of the GDR section of the storage pool read from the nuclear data file, and what the last
// giant-dipole cross section used.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Gdrdcm {
  static constexpr rt::Dim ent{1, 350};
  bool lgdrld = false;              // use the older giant-dipole-resonance data
  bool ltgdrt = false;              // flag read from the file
  rt::FArray<int, ent> ngdrpn{};    // count of each entry
  rt::FArray<int, ent> igdrpn{};    // pool pointer of each entry
  rt::FArray<double, ent> egdrth{}; // threshold of each entry
  // Source of the last giant-dipole cross section: the slot of the curve used, slot + 100000
  // when the energy lay outside its curve, -n when n Lorentzians were used, 0 for the
  // systematics or nothing; and the peak energies, widths (MeV) and peak cross sections (mb) of
  // the Lorentzians used (fgdrxp(1) = -1e30: nothing recorded).
  int igdrmt = 0;
  rt::FArray<double, rt::Dim{1, 2}> fgdrpk{}, fgdrgm{}, fgdrxp{};
};
inline Gdrdcm gdrdcm;

} // namespace voran
