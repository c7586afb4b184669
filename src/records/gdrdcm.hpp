// Giant-dipole-resonance data of the photonuclear model: which data set is used.
#pragma once

namespace voran {

struct Gdrdcm {
  bool lgdrld = false; // use the older giant-dipole-resonance data
};
inline Gdrdcm gdrdcm;

} // namespace voran
