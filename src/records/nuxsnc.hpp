// Resonance, deep-inelastic and charm cross-section tables of neutrino-nucleon scattering,
// read once from the installation's table file: per (energy index 0..160, target 1..2, flavour)
// the decimal logarithm of sigma/E (1e-38 cm^2/GeV), -30 where the file's value is not positive.
// CC flavours 1 nu_e, 2 anti-nu_e, 3 nu_mu, 4 anti-nu_mu, 5 nu_tau, 6 anti-nu_tau; NC 1 nu, 2
// anti-nu.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int mxnuxe = 160; // last energy index of the tables

struct Nuxsnc {
  using TabCc = rt::FArray<double, rt::Dim{0, mxnuxe}, rt::Dim{1, 2}, rt::Dim{1, 6}>;
  using TabNc = rt::FArray<double, rt::Dim{0, mxnuxe}, rt::Dim{1, 2}, rt::Dim{1, 2}>;
  using RowCc = rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 6}>;
  using RowNc = rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}>;
  using IdxCc = rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 6}>;
  using IdxNc = rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, 2}>;
  TabCc xsrscc;
  TabNc xsrsnc;
  TabCc xsdscc;
  TabNc xsdsnc;
  TabCc xschcc;
  TabNc xschnc;
  RowCc e0rscc, a0rscc, darscc; // first grid energy, its log10 and the log10 step
  RowNc e0rsnc, a0rsnc, darsnc;
  RowCc e0dscc, a0dscc, dadscc;
  RowNc e0dsnc, a0dsnc, dadsnc;
  RowCc e0chcc, a0chcc, dachcc;
  RowNc e0chnc, a0chnc, dachnc;
  IdxCc merscc; // lowest energy index with a positive value
  IdxNc mersnc;
  IdxCc medscc;
  IdxNc medsnc;
  IdxCc mechcc;
  IdxNc mechnc;
  IdxCc nerscc; // highest energy index read
  IdxNc nersnc;
  IdxCc nedscc;
  IdxNc nedsnc;
  IdxCc nechcc;
  IdxNc nechnc;
  bool lfrsds = false; // the tables have been read
};
inline Nuxsnc nuxsnc;

} // namespace voran
