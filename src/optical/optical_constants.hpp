// Constants of the optical-photon subsystem.
#pragma once

namespace voran::optc {

inline constexpr double kClight = 2.99792458e10;        // speed of light, cm/s
inline constexpr double kGevomg = 1.519266889370714e24; // rad/s per GeV of photon energy
inline constexpr double kTwoPiC = 188365156730.8853;    // 2 pi c: wavelength = kTwoPiC / omega
inline constexpr double kCrnkc0 = 369810071977.6781;    // alpha / (hbar c): photons / GeV / cm
inline constexpr double kOnepls = 1.000000000000001;
inline constexpr double kOnemns = 0.999999999999999;
inline constexpr double kMetalIndex = -2e15; // refraction index marking a metal

// Wavelength (cm) of the angular frequency omega (rad/s).
inline double wavelength(double omega) { return kTwoPiC / omega; }

} // namespace voran::optc
