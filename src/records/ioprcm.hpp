// A nucleus projectile of the cascade: per-nucleon values, its mass and boost, its prefragment,
// and the frame and entry-point state saved when it reached the target's potential edge.
// GeV, GeV/c, fm.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Ioprcm {
  using N = rt::FArray<double, rt::Dim{1, 260}>;
  N rhimio{}, ekfiio{}, pfriio{}, rimpio{}, ximpio{}, yimpio{}, zimpio{}, ekfeio{}, ekfxio{};
  N pnpfio{}, pxfrio{}, pyfrio{}, pzfrio{};
  double amnion = 0, ammion = 0; // nuclear and atomic mass of the ion
  double gamion = 0, etaion = 0, etaiox = 0, etaioy = 0, etaioz = 0; // gamma, gamma beta
  // Prefragment: masses, total and kinetic energy, momentum, excitation.
  double amnprs = 0, ammprs = 0, eprres = 0, ekpres = 0, pxpres = 0, pypres = 0, pzpres = 0;
  double excprs = 0;
  // Saved rotation from the reference frame to the nucleus frame, row by row.
  double prlf11 = 0, prlf12 = 0, prfl13 = 0, prlf21 = 0, prlf22 = 0, prfl23 = 0;
  double prlf31 = 0, prlf32 = 0, prlf33 = 0;
  double rgivep = 0, cosgvp = 0, singvp = 0, cspgvp = 0, snpgvp = 0; // entry point
  double egivep = 0, pgivep = 0, vgivep = 0;
  rt::FArray<int, rt::Dim{1, 260}> kpnuio{}, isftio{};
  int ibion = 0; // mass number of the ion
  int ichionibpres = 0;
  int icpres = 0; // charge of the prefragment
};
inline Ioprcm ioprcm;

} // namespace voran
