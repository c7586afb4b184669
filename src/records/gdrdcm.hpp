// Giant-dipole-resonance data of the photonuclear model: which data set is used, and the
// per-nuclide index of the GDR section of the storage pool read from the nuclear data file.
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
};
inline Gdrdcm gdrdcm;

} // namespace voran
