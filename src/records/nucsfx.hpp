// Symmetrised-Fermi density of the cascade's nuclei per slot s (1 projectile, 2 target).  fm.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Nucsfx {
  rt::FArray<double, rt::Dim{1, 2}> aparsf{}, cparsf{}, rh0sfx{}; // diffuseness, radius, rho0
  double expcoa = 0;                                              // exp(-c/a) of the slot
  double asfhlf = 0;                                              // half the slot's diffuseness
  double rcursf = -1e30, rpcrsf = -1e30; // cached radii of the density functions (-1e30: none)
  rt::FArray<double, rt::Dim{1, 21}> rhisfx{}; // nucleon counts read beyond the total radius
  // Current point of the particle followed through the shells: position and direction in the
  // nucleus frame (fm), total energy available, momentum and potential there (GeV, GeV/c).
  double xcursf = 0, ycursf = 0, zcursf = 0, ucursf = 0, vcursf = 0, wcursf = 0;
  double ecursf = 0, pcursf = 0, vpcrsf = 0;
  double rhocur = 0, r13cur = 0;
  int isfx = 0;
  bool lingng = false; // moving inward (radial momentum negative)
};
inline Nucsfx nucsfx;

} // namespace voran
