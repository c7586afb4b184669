// Data of the QMD generator's two-body cross sections: the nucleon-Delta absorption tables on the
// common ln(sqrt(s)) grid, the pion-nucleon resonance constants and the isospin weights of a
// pair.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// Nucleon-Delta to nucleon-nucleon data: wqnnnd on the 100 grid points (mb), and the mass
// correction on the 53 energy points 8..60 of that grid (dnnnfc) by Delta-mass bin (dsdm).
struct Nnndbk {
  rt::FArray<float, rt::Dim{1, 53}, rt::Dim{1, 20}> dsdm{};
  rt::Vec<float, 53> dnnnfc{};
  rt::Vec<float, 100> wqnnnd{};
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
