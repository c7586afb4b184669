// Optical properties of the materials and the detection sensitivity of the run. Wavelengths in
// cm, angular frequencies in rad/s, energies in GeV. The start-up values are given by the
// start-up defaults; the OPT-PROP and OPT-PROD cards write the rest.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Opphcm {
  static constexpr rt::Dim mat{1, dimpar::mxxmdf};
  static constexpr rt::Dim line{1, 3};

  // Per material: value and first three derivatives of the refraction index (1), absorption
  // (2) and diffusion (3) coefficients at the central point, property i in rows i, i+3, i+6,
  // i+9; a value below -99 hands the property to the user function.
  rt::FArray<double, rt::Dim{1, 12}, mat> opphpr{};
  rt::FArray<double, mat> wvmnop{}, wvcnop{}, wvmxop{}; // wavelength window of validity
  rt::FArray<double, mat> ommnop{}, omcnop{}, ommxop{}; // the same as angular frequencies
  rt::FArray<double, mat> emncer{}, emxcer{};           // Cherenkov photon-energy range
  rt::FArray<double, mat> rmxcer{}; // largest refraction index in that range; < 0: not computed
  rt::FArray<double, mat> emntrd{}, emxtrd{}; // transition-radiation energy range
  rt::FArray<double, line, mat> escint{};     // scintillation line energies
  rt::FArray<double, line, mat> fscint{};     // fraction of the deposited energy per line
  rt::FArray<double, line, mat> sscint{};     // sensitivity per line; < -0.5: not computed
  rt::FArray<double, line, mat> tscint{};     // decay times, s
  rt::FArray<bool, line, mat> ltscnt{};       // decay time in use
  rt::FArray<bool, mat> lopprp{};             // the material has optical properties
  rt::FArray<bool, mat> lopmtl{};             // the material is a metal
  rt::FArray<bool, mat> lwvopp{}; // properties in wavelength (true) or angular frequency
  rt::FArray<bool, mat> lcrnkv{}, lscntl{}, ltrrad{}; // Cherenkov, scintillation, TR production
  rt::FArray<bool, mat> lopphp{};                     // any of the three
  // Sensitivity of the run.
  double wvmnsn = 0, wvcnsn = 0, wvmxsn = 0;
  double ommnsn = 0, omcnsn = 0, ommxsn = 0;
  rt::FArray<double, rt::Dim{1, 4}> opsnpr{}; // value and three derivatives at the centre
  double opsnmx = 0;                          // largest sensitivity
  bool lwvops = false;                        // sensitivity in wavelength
  // Special boundaries (pairs of regions, -1 in m2rgbx: any region).
  int nxopbx = 0;
  rt::FArray<int, rt::Dim{1, 40}> m1rgbx{}, m2rgbx{};
  // Surface roughness between pairs of materials (-1: any).
  int nxoppb = 0;
  rt::FArray<int, rt::Dim{1, 20}> m1rghn{}, m2rghn{};
  rt::FArray<double, rt::Dim{1, 20}> rghnss{};
};
inline Opphcm opphcm;

} // namespace voran
