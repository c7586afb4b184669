// Vector-meson-dominance states of the photon (rho0, omega, phi, pi+pi- continuum): masses, widths,
// sampled mass range, elastic slopes and coupling factors.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Posvdm {
  rt::Vec<double, 4> vmas{};
  rt::Vec<double, 4> gamm{};
  rt::Vec<double, 4> rmin{};
  rt::Vec<double, 4> rmax{};
  rt::Vec<double, 4> vmsl{};
  rt::Vec<double, 4> vmfa{};
};
inline Posvdm posvdm;

} // namespace voran
