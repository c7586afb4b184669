// Per-Z tables for stopped negative muons.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Constants of the capture-rate formula of bound muons.
inline constexpr double g1prmk = 261.0;
inline constexpr double g2prmk = -0.04;
inline constexpr double g3prmk = -0.26;
inline constexpr double g4prmk = 3.24;

// The effective nuclear charge seen by a muon bound in the atom of charge Z (Z = 1..100), and
// the factor hufffc by which the decay rate of the bound muon is reduced: the relativistic
// time dilation and binding of the 1s orbit, max(0.5, 1 - 2.5 (alpha Z)^2) for Z >= 2 and 1 for
// hydrogen (N. C. Mukhopadhyay, Phys. Rep. 30 (1977) 1).
struct Cmabrs {
  rt::FArray<double, rt::Dim{1, 100}> zeffmu{};
  rt::FArray<double, rt::Dim{1, 100}> hufffc{};
  Cmabrs() {
    constexpr double z[100] = {
        1,     1.98,  2.94,  3.89,  4.81,  5.72,  6.61,  7.49,  8.32,  9.14,  9.95,  10.69, 11.48,
        12.22, 12.9,  13.64, 14.24, 14.89, 15.53, 16.15, 16.77, 17.38, 18.04, 18.49, 19.06, 19.59,
        20.13, 20.66, 21.12, 21.61, 22.02, 22.43, 22.84, 23.24, 23.65, 24.06, 24.47, 24.85, 25.23,
        25.61, 25.99, 26.37, 26.69, 27.01, 27.32, 27.63, 27.95, 28.2,  28.42, 28.64, 28.79, 29.03,
        29.27, 29.51, 29.75, 29.99, 30.22, 30.36, 30.53, 30.69, 30.85, 31.01, 31.18, 31.34, 31.48,
        31.62, 31.76, 31.9,  32.05, 32.19, 32.33, 32.47, 32.61, 32.76, 32.94, 33.11, 33.29, 33.46,
        33.64, 33.81, 34.21, 34.18, 34,    34.11, 34.21, 34.31, 34.42, 34.52, 34.63, 34.73, 34.84,
        34.94, 35.05, 35.16, 35.27, 35.37, 35.48, 35.58, 35.69, 35.79};
    for (int i = 1; i <= 100; ++i) zeffmu(i) = z[i - 1];
    constexpr double alpha = 1 / 137.035999084; // fine-structure constant (CODATA 2018)
    hufffc(1) = 1.0;
    for (int i = 2; i <= 100; ++i) {
      const double az = alpha * i;
      const double f = 1 - 2.5 * az * az;
      hufffc(i) = f > 0.5 ? f : 0.5;
    }
  }
};
inline Cmabrs cmabrs;

} // namespace voran
