// Chain-model parameters (chncmm), set to their defaults by the DPM-PARA card entry; the
// low-mass chain values start at those defaults so that the chain steps can run without it.
#pragma once

namespace voran {

struct Chncmm {
  double gammes = 0, unomes = 0, gambar = 0, unobar = 0, gamstr = 0, unostr = 0;
  double gamsea = 0, unosea = 0; // exponents of the valence and sea x-fraction distributions
  double seamtr = 0;             // sea-quark mass scale, GeV
  double fslmtr = 0;
  double ecutrf = 0, ucutrf = 0, acutrf = 0, bcutrf = 0; // cut-off of the sea x fractions
  double dfscml = 0, dfscrs = 0, gaext0 = 0, gaexwd = 0;
  double wdalwm = 0.2; // energy scale (GeV) of the leading-baryon mirroring of low-mass chains
  double wdblwm = 0.5; // energy scale (GeV) of the leading-meson mirroring of low-mass chains
  int imnxfr = 0;
  // Option word of the low-mass chains: units digit 1 switches the transverse-momentum
  // rejection of their decay off, 2 takes its square root; sixth digit the leading-particle
  // options.
  int ilwmjv = 500;
  bool ldfscv = false, lxflip = false, lpcons = false, lmnxch = false, lsuxkn = false;
  bool lrealx = false, l2ndmp = false, lchspn = false, lmcons = false, lsqgsm = false;
  bool lchinc = false; // the DPM-PARA defaults have been applied
  bool llwmjv = true;  // low-mass chains in use
};
inline Chncmm chncmm;

} // namespace voran
