// Parameter cards of the hadron-nucleon event generators (KORVET, DPM-PARA), reserved for
// developers: each accepts only the build's developer code word and (re)applies the defaults;
// their initialisation entries resolve the dependent defaults once the models are set up.
#pragma once
#include <string_view>

#include "records/difsct.hpp"
#include "records/inpdat.hpp"

namespace voran {

// Parameters of the chain model and of the multiple-collision configuration.
struct Chncmm {
  double gammes = 0, unomes = 0, gambar = 0, unobar = 0, gamstr = 0, unostr = 0;
  double gamsea = 0, unosea = 0; // exponents of the valence and sea x-fraction distributions
  double seamtr = 0;             // sea-quark mass scale, GeV
  double fslmtr = 0;
  double ecutrf = 0, ucutrf = 0, acutrf = 0, bcutrf = 0; // cut-off of the sea x fractions
  double dfscml = 0, dfscrs = 0, gaext0 = 0, gaexwd = 0, wdalwm = 0, wdblwm = 0;
  int imnxfr = 0, ilwmjv = 0;
  bool ldfscv = false, lxflip = false, lpcons = false, lmnxch = false, lsuxkn = false;
  bool lrealx = false, l2ndmp = false, lchspn = false, lmcons = false, lsqgsm = false;
  bool lchinc = false; // the DPM-PARA defaults have been applied
  bool llwmjv = false; // low-mass chains on
};
inline Chncmm chncmm;

// Pomeron parameters from which the diffraction slopes are taken.
struct Pmrncm {
  double b0popp = 0, aprpom = 0, epspom = 0; // slope constant and slope (GeV^-2), intercept - 1
  bool lmclsn = false;
};
inline Pmrncm pmrncm;

// KORVET card (what: six values, not read) and its initialisation entry.
void hdrinp(const double* what, std::string_view sdum);
void hdrini();
// DPM-PARA card (what not read) and its initialisation entry.
void chninp(const double* what, std::string_view sdum);
void chnini();
// Applies the defaults of both cards unless the cards were given.
void heegdf();

} // namespace voran
