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
  // Coalescence test: momentum (GeV/c) and position (fm) widths by member baryon number (1..3)
  // and cluster kind (-6 alpha .. -3 deuteron), the largest internal excitation in units of the
  // cluster's binding, the option digits (units: position blurring in the cascade, tens: in
  // the exciton stage, hundreds: Coulomb step of deuteron members, thousands: their momentum
  // kick) and reserved words.
  rt::FArray<double, rt::Dim{1, 3}, rt::Dim{-6, -3}> pclscn{}, rclscn{};
  rt::FArray<double, rt::Dim{-6, -3}> bnclmx{};
  double dclwpk = 0;
  int iclflg = 1233, iclexc = 0;
  bool lwclsc = false;
  Clsccm() {
    constexpr double p[4][3] = {
        {0.37, 0.2, 0.37}, {0.25, 0.2, 0.25}, {0.25, 0.2, 0.25}, {0.26, 0.26, 0.26}};
    constexpr double r[4][3] = {{6, 4, 6}, {6, 4, 6}, {6, 4, 8}, {10, 8, 8}};
    constexpr double b[4] = {3, 3, 3, 8};
    for (int k = -6; k <= -3; ++k) {
      for (int i = 1; i <= 3; ++i) {
        pclscn(i, k) = p[k + 6][i - 1];
        rclscn(i, k) = r[k + 6][i - 1];
      }
      bnclmx(k) = b[k + 6];
    }
  }
};
inline Clsccm clsccm;

} // namespace voran
