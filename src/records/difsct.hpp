// Diffraction parameters of the hadron-nucleon event generators and of hadron-nucleon elastic
// scattering (built-in values, then the defaults of the DPM-PARA card), and the results of the
// last single-diffraction cross-section call: the split by excited side (1 projectile, 2
// target) and by low-mass state (1, 2), with the resonance and continuum shape parameters the
// diffractive event samples from.  mb, GeV, GeV^-2.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Difsct {
  using Tab = rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}>; // (state, side)
  using Side = rt::FArray<double, rt::Dim{1, 2}>;
  double acsgdf = 0, bcsgdf = 0, ccsgdf = 0; // normalisation of the single-diffraction xs
  double b0podf = 0, aprdff = 0, epsdff = 0; // slope constant, slope, intercept excess
  double crvesc = 0.0; // curvature of the elastic diffraction peak (0: none; 7 by the defaults)
  double zbdff0 = 2.0, dfcoml = 2.0;
  int iflgdf = 0; // option word of the diffraction cross section
  int nlwmdf = 0;
  bool lrsdif = false, lscdif = false;
  bool lmcldf = true; // no diffraction inside multiple-collision events
  bool lmndfs = false, lmndft = false;
  // Low-mass states of each transport code (hadron-table index, 0 where none) and their
  // shares; transport code of the charge conjugate of each transport code (0 where none).
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 64}> ijlwmd{};
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 64}> brlwmd{};
  rt::FArray<int, rt::Dim{1, 64}> ijchco{};
  // Results of the last collision.
  double sdftot = 0;       // total single diffraction
  Side sdfprt{}, sdflwm{}; // by excited side; by low-mass state
  Tab sdfres{}, sdfnrs{};  // resonant and continuum parts
  rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}, rt::Dim{1, 2}> sdfrsc{}; // core, tail
  rt::FArray<int, rt::Dim{1, 2}> mlwmdf{};                                  // last state
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 2}> ijdfpt{}; // hadron index of the state
  Tab amdfrs{}, gadfrs{}, adfhlp{}, zbrhlp{}, zbdiff{}, zbmxdf{};
  Tab atzmnd{}, atzmxd{}, atzbdf{}, amdfms{}, almxdf{}, aldmdf{}, exdmdf{}, prdmdf{};
  Tab b0sldf{}, bmaxdf{}, sg0hdf{}, sg0rdf{};
  int ilwmdf = 0, idifpt = 0;                // state and excited side being computed or sampled
  double amdifx = 0, amdfxs = 0, bsldif = 0; // excited mass, its square, t slope
  Difsct();
};
inline Difsct difsct;

// Kinematics of the last single-diffraction cross-section call.
struct Dfxstb {
  double umodff = 0, umsqdf = 0, pcm0df = 0; // sqrt(s), s, centre-of-mass momentum
  double ecmha0 = 0, amdfha = 0;             // energy and mass of the intact hadron
  double ecmhx0 = 0, amdfhx = 0;             // energy and mass of the excited hadron
};
inline Dfxstb dfxstb;

} // namespace voran
