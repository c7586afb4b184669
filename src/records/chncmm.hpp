// Chain-model parameters (chncmm), set to their defaults by the DPM-PARA card entry.
#pragma once

namespace voran {

struct Chncmm {
  double wdalwm = 0.2; // energy scale (GeV) of the leading-baryon mirroring of low-mass chains
  double wdblwm = 0.5; // energy scale (GeV) of the leading-meson mirroring of low-mass chains
  // Option word of the low-mass chains: units digit 1 switches the transverse-momentum
  // rejection of their decay off, 2 takes its square root; sixth digit the leading-particle
  // options.
  int ilwmjv = 500;
  bool llwmjv = true;  // low-mass chains in use
  bool lchinc = false; // the DPM-PARA reader has been initialised
};
inline Chncmm chncmm;

} // namespace voran
