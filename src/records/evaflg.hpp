// Options of the evaporation of excited residual nuclei: the choice between the current and
// the old model, the emission of heavy fragments, and the old model's companion settings
// (level-density, mass-formula and pairing modes).
#pragma once

namespace voran {

struct Evaflg {
  double fdscst = 0;   // scale of the level-density shell correction
  int mxzhev = 1000;   // largest charge of an evaporated heavy fragment
  int mxahev = 1000;   // largest mass number of an evaporated heavy fragment
  int ievfss = 0;      // level-density shell-correction option
  int ifsbcr = 0;      // fission-barrier correction option
  int imssfr = 0;      // mass formula of the fission fragments
  int jmssfr = 0;      // mass formula of the evaporation products
  int ilvmod = 0;      // level-density mode
  int jlvmod = 0;      // level-density mode of the fission products
  int mpmode = 0;      // pairing mode
  int msmode = 0;      // shell mode
  int mumode = 0;      // mode of the level-density parameter
  int mfmode = 0;      // fission mode
  int mrmode = 0;      // residual mode
  int ifssbr = 0;      // fission-barrier option
  bool loldev = false; // the old evaporation model is used
  bool lhvevp = false; // heavy fragments are evaporated
};
inline Evaflg evaflg;

} // namespace voran
