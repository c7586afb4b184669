// Data of the QMD generator's two-body cross sections: the nucleon-Delta absorption tables on the
// common ln(sqrt(s)) grid, the pion-nucleon resonance constants and the isospin weights of a
// pair.
#pragma once
#include "records/qmdxs_data.hpp"
#include "runtime/array.hpp"

namespace voran {

// Nucleon-Delta to nucleon-nucleon data: wqnnnd on the 100 grid points (mb), and the mass
// correction on the 53 energy points 8..60 of that grid (dnnnfc) by Delta-mass bin (dsdm).
struct Nnndbk {
  rt::FArray<float, rt::Dim{1, 53}, rt::Dim{1, 20}> dsdm = [] {
    rt::FArray<float, rt::Dim{1, 53}, rt::Dim{1, 20}> v{};
    for (int b = 1; b <= 20; ++b)
      for (int j = 1; j <= 53; ++j) v(j, b) = qmdxs_data::dsdm[b - 1][j - 1];
    return v;
  }();
  rt::Vec<float, 53> dnnnfc = [] {
    rt::Vec<float, 53> v{};
    for (int j = 1; j <= 53; ++j) v(j) = qmdxs_data::dnnnfc[j - 1];
    return v;
  }();
  rt::Vec<float, 100> wqnnnd = [] {
    rt::Vec<float, 100> v{};
    for (int i = 1; i <= 100; ++i) v(i) = qmdxs_data::wqnnnd[i - 1];
    return v;
  }();
};
inline Nnndbk nnndbk;

// Pion-nucleon resonance constants (mb and exponents), set by the first total cross section.
struct Xspibk {
  float xspin1 = 0, xspin3 = 0, wnorm1 = 0, wnorm3 = 0, pow12 = 0, pow32 = 0, xsbgl1 = 0,
        xsbgl3 = 0, xs1218 = 0, xs32pn = 0, xs12pn = 0;
};
inline Xspibk xspibk;

// Normalised squared isospin-coupling weights of the allowed total isospins, lowest first.
struct Pjbk {
  rt::Vec<float, 4> pjin{};
};
inline Pjbk pjbk;

} // namespace voran
