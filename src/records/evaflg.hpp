// Options of the evaporation of excited residual nuclei: the choice between the current and the
// old model, the emission of heavy fragments, the level-density, mass-formula, pairing, shell
// and fission options, and the switches that the evaporation's first call forces.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Evaflg {
  double fdscst = 1.0; // factor of the discrete-level widths
  rt::FArray<double, rt::Dim{0, 2}> brpnfr{}, ebrpfr{}, emvbrp{}; // barrier-penetration constants
  int mxzhev = 1000;    // largest charge of an evaporated heavy fragment
  int mxahev = 1000;    // largest mass number of an evaporated heavy fragment
  int ievfss = 2;       // fission competition: 0 none, 1 probability, 2+ statistical channel
  int ifsbcr = 6000100; // Coulomb-barrier reduction by the fission barrier
  int imssfr = 0;       // mass formula (1..6; not positive: chosen at START)
  int jmssfr = 0;       // pairing formula of the level estimates (units digit) and mixing mode
  int ilvmod = 6;       // level-density formula at zero excitation (1..6)
  int jlvmod = 9;       // excitation-energy dependence of the level density
  int jsipfl = 0;       // spin-parity tracking option
  int ifkymx = 0;
  int mpmode = -13;    // pairing option
  int msmode = 13;     // shell option
  int mumode = 1;      // pairing use in the level density
  int mfmode = 17;     // saddle option
  int memode = 0;      // saddle pairing option
  int mrmode = 0;      // fission-fragment options
  int itmcrr = 0;      // temperature-correction mode
  int iasycr = 0;      // Coulomb-barrier asymmetry correction
  int ifssbr = 202;    // fission-barrier options
  bool loldev = false; // the old evaporation model is used
  bool lhvevp = false; // heavy fragments are evaporated
  bool lifkey = false, ltmcrr = false;
  bool lufull = false, lasmen = false, ldsclv = false, lndsld = false, lbrpen = false;
  bool lnwbrp = false, lqvzco = false, lhvcal = false, lhvral = false;
  bool lnwlow = false, lgmcmp = false, lgdrft = false, ldscgm = false, loldsm = false;
  bool lnaipr = false, lguspr = false, lhvsgf = false, lbzzcr = false, lmnjpr = false;
  bool leexlv = true;  // use the discrete level lists of the residuals
  bool lgexlv = false; // use the discrete-level data in the gamma cascade
};
inline Evaflg evaflg;

} // namespace voran
