// Readers of the decay cards: LAM-BIAS (biasing of decay lengths, inelastic interaction lengths
// and decay directions), RADDECAY (radioactive decay of the residual nuclei), DCYTIMES (cooling
// times), IRRPROFI (irradiation profile) and DCYSCORE (cooling-time index of estimators).
//
// what is the card's WHAT(1..6), sdum the first eight characters of its SDUM; names in the
// numeric fields have already been turned into numbers. The defaults a reader applies to a
// range are written back into `what` when it is writable; the const forms, used by the card
// dispatch, work on a copy.
#pragma once
#include <string_view>

namespace voran {

// LAM-BIAS: SDUM containing "DCY-DIRE" the direction of decay biasing (WHAT(1..3)) and its
// parameter (WHAT(4)); containing "DCDRBIAS" the per-particle switch of direction biasing;
// otherwise the decay biasing WHAT(1), inelastic biasing WHAT(2) and biased material WHAT(3) for
// the particles WHAT(4..6), with "GDECAY", "DECPRI"/"DECALL", "INEPRI"/"INEALL" in SDUM.
// Badly normalised direction cosines stop the run; so does a particle range starting above 64
// or a material above 710.
void lmbsin(double* what, std::string_view sdum);
void lmbsin(const double* what, std::string_view sdum);

// RADDECAY: WHAT(1) decay mode, WHAT(2) isomer production, WHAT(3) replicas, WHAT(4) nine digits
// placing each biasing on prompt and/or decay radiation, WHAT(5) the multipliers of the
// electromagnetic transport thresholds.
void rdycrd(const double* what, std::string_view sdum);

// DCYTIMES: WHAT(1..6) cooling times (s), each added unless already listed. More than 1500
// times stop the run.
void dctcrd(const double* what, std::string_view sdum);

// IRRPROFI: three (duration, intensity) pairs; a positive duration adds an irradiation interval,
// a negative one removes the last. More than 2500 intervals stop the run.
void irpcrd(const double* what, std::string_view sdum);

// DCYSCORE: WHAT(1) cooling-time index of the estimators WHAT(4..6) of the kind named by SDUM.
// The first card of the run first has every estimator family set up its tables. A range beyond
// the estimator table stops the run.
void dsccrd(double* what, std::string_view sdum);
void dsccrd(const double* what, std::string_view sdum);

} // namespace voran
