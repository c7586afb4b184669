// State kept by the biasing unit between the card reader (blnini), the storage set-up at START
// (blnset) and the biasing printout (blnpro): which temporary region areas the cards created and
// in what order, the double bases of some of them, and the values the user hook left in the
// arguments that do not refer to stored values.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Arguments of the user biasing hook ubsset, in its order.  Those that a call does not tie to a
// stored value keep what the previous call left in them.
struct Ubsarg {
  double rrhadr = 0;
  int imphad = 0, implow = 0, impwyd = 0;
  int igcuto = 0, ignona = 0;
  double pnonan = 0;
  int igdwsc = 0;
  double fdowsc = 0;
  int jwshpp = 0;
  double wwlow = 0, wwhig = 0, wwmul = 0;
  double exptr = 0;
  double elecut = 0, gamcut = 0;
  int lpwyd = 0;
  double elpwyd = 0, plpwyd = 0;
};

struct Blnsav {
  // Kinds of temporary areas, in creation order.
  static constexpr int kHadronImportance = 1;
  static constexpr int kEmImportance = 2;
  static constexpr int kLowNeutronImportance = 3;
  static constexpr int kRoulette = 4;
  static constexpr int kWeightWindow = 6;
  static constexpr int mxtmpl = 7;

  int ntmpls = 0;                               // temporary areas created
  rt::FArray<int, rt::Dim{1, mxtmpl}> itmpls{}; // their kinds
  bool lwwtmp = false;                          // weight-window temporaries exist
  long krr0 = 0;                                // double base of the roulette factors
  long kna0 = 0;                                // double base of the non-analogue factors
  long kdw0 = 0;                                // double base of the downscattering factors
  int jwshpp = 0;                               // profile index of the last WW-FACTO card
  int imp = 0;                                  // importance x 10000 of the last card
  double rrpar = 0;                             // roulette factor of the last card
  int jwshmx = 0;                               // largest window profile index listed
  Ubsarg scratch;                               // hook arguments not tied to stored values
};
inline Blnsav blnsav;

} // namespace voran
