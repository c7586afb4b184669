// Corrections of the step approximation of the potential for the particle being followed: the
// crossings that a reduced angular momentum lets through, the angular momenta imposed on
// entering and leaving the innermost shell, and the holding of a particle inside a shell.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Potart {
  using Row = rt::FArray<double, rt::Dim{1, 20}>;
  Row epxart{}; // per crossing: total energy less the linearised potential at the boundary
  Row vpxart{}; // per crossing: the linearised potential at the boundary
  Row anmxar{}; // per crossing: angular momentum with which the particle crosses
  double angact = 0;
  rt::FArray<double, rt::Dim{1, 2}> anbimn{}; // entering (1) and leaving (2) the innermost shell
  double angasq = 0; // squared critical angular momentum of the linearised barrier test
  double rdvvpo = 0; // radius below which the linearised potential is not evaluated
  double fbrpen = 0;
  int iflgpn = 0;
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 20}> isfpen{};
  int nsfpen = 0;
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 20}> isfart{}; // boundary pair (k-1, k) per crossing
  int nsfart = 0;                                          // crossings in the table (at most 20)
  bool lrlbar = false;                                     // a real barrier was found
  bool lpoart = false;                                     // the crossing table is in use
  bool ltrart = false;                                     // the particle is held inside ibsfmx
  bool lbrpen = false;                                     // skip the holding test
  bool lbimmn = false;                                     // anbimn is in force
};
inline Potart potart;

} // namespace voran
