// Scoring switches: which kinds of scoring the run has and which user weighting hooks the
// estimators call.  Set by the cards and at START, only read during transport.
#pragma once

namespace voran {

struct Flgsco {
  bool lufflu = false; // call fluscw at once for each fluence-type contribution
  bool luffld = false; // call fldscp, which may move the points of a track before binning
  bool lufflo = false; // call fluscw later, once per estimator accepting the contribution
  bool lbnflx = false; // boundary-crossing fluence is scored (USRBDX or USRYIELD)
  bool lbxflx = false; // the same condition, guarding the boundary-crossing calls
  bool ltrflx = false; // track segments are scored (USRTRACK or a track-length mesh)
  bool lclflx = false; // collisions are scored (USRCOLL)
  bool lfluxs = false; // some fluence estimator exists
  bool lfluxe = false; // fluence scoring is needed in the electromagnetic shower
  bool lumomb = false; // momentum-deposit meshes exist
  bool lrnstp = false; // residual nuclei are stored at each interaction
  bool lniels = false; // non-ionising energy loss and damage quantities are computed
  bool luniel = false; // unrestricted non-ionising energy loss is needed
  bool lrniel = false; // restricted non-ionising energy loss is needed
  bool lredpa = false; // damage energy for displacements per atom is needed
  bool lntchr = false; // net charge is scored
};
inline Flgsco flgsco;

} // namespace voran
