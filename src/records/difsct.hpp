// Diffraction parameters of the hadron-nucleon event generators and of hadron-nucleon elastic
// scattering (built-in values, then the defaults of the DPM-PARA card).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Difsct {
  double acsgdf = 0, bcsgdf = 0, ccsgdf = 0; // normalisation of the single-diffraction xs
  double b0podf = 0, aprdff = 0, epsdff = 0; // slope constant, slope, intercept excess
  double crvesc = 0.0; // curvature of the elastic diffraction peak (0: none; 7 by the defaults)
  double zbdff0 = 2.0, dfcoml = 2.0;
  int iflgdf = 0; // option word of the diffraction cross section
  int nlwmdf = 0;
  bool lrsdif = false, lscdif = false;
  bool lmcldf = true; // no diffraction inside multiple-collision events
  bool lmndfs = false, lmndft = false;
  // Single-diffraction cross sections of the last collision asked about: total and its two
  // parts (projectile and target diffraction).
  double sdftot = 0;
  rt::FArray<double, rt::Dim{1, 2}> sdfprt{};
};
inline Difsct difsct;

} // namespace voran
