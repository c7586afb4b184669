// Coalescence of light clusters in the intranuclear cascade: the switch and the storage mode
// of the candidate nucleons.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

namespace clsccmdim {
inline constexpr int mxclsc = 400; // candidates
} // namespace clsccmdim

struct Clsccm {
  int ndclsc = 100;    // storage depth of the candidates (1 when coalescence is on)
  bool lclscn = false; // coalescence on
  bool laclsc = false; // every cascade nucleon is kept as a candidate
  bool l121cl = false; // the candidate slot is the secondary's own index
  bool lfclsc = false;
  int npclsc = 0; // last candidate slot
  int n0clsc = 0;
  int nsclsc = 0; // secondaries index at the last coalescence step
  int icycls = 0; // cycle of the candidates
  // Distance scale of the age increment and its term per A^(1/3) (fm), the factor of early
  // cycles, the weight of the barrier-corrected proton momentum, and the time mark of the event.
  double dsclcy = 4.0, ddscly = 0.7, ftscly = 1.5, dbscly = 0.0, astkcl = -1e30;
  // Per candidate: cascade particle index (0 or less: none), origin (10 exciton, 11 trapped
  // cascade nucleon, 2 cascade particle), secondaries index, particle code, position, momentum,
  // total energy, age and two working values.
  using C = rt::FArray<int, rt::Dim{1, clsccmdim::mxclsc}>;
  using D = rt::FArray<double, rt::Dim{1, clsccmdim::mxclsc}>;
  C iclscn{}, jclscn{}, kclscn{}, kpclsc{};
  D xclscn{}, yclscn{}, zclscn{}, pxclsc{}, pyclsc{}, pzclsc{}, eclscn{}, aclscn{};
  D bclscn{}, wclscn{};
  // Per secondary: its candidate slot (negative: none) and its age.
  rt::FArray<int, rt::Dim{1, dimpar::mxp}> kp2cls{};
  rt::FArray<double, rt::Dim{1, dimpar::mxp}> aclstk{};
};
inline Clsccm clsccm;

} // namespace voran
