// The host's fitted Glauber impact-parameter tables (dpm2gl): energy nodes, fit parameters per
// record and node, bin widths, the grid of nuclei, the pair map and the alternative table of
// ready-made distributions; and the unit and print level of their messages (oae).
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int glr_nrec = 740; // records: 703 nucleus pairs and 37 meson rows
inline constexpr int glr_nen = 12;   // energy nodes

struct Dpm2gl {
  rt::Vec<double, glr_nen> ecmnn{}; // log10 sqrt(s) of the nodes
  rt::FArray<float, rt::Dim{1, glr_nrec}, rt::Dim{1, glr_nen}, rt::Dim{1, 12}> fitpar{};
  rt::Vec<double, glr_nrec> bbin{};                        // bin width (fm)
  rt::FArray<int, rt::Dim{-1, 246}> id{};                  // grid index of a mass number
  rt::FArray<int, rt::Dim{-1, 36}, rt::Dim{-1, 36}> map{}; // record of a grid pair
  int ascii = 0;                                           // alternative table loaded
  int nread = 0;                                           // its sets
  rt::FArray<double, rt::Dim{1, 200}, rt::Dim{1, 24}, rt::Dim{1, 10}> bsiten{};
  rt::Vec<double, 10> abmax{}, abstep{}, arproj{}, artarg{};
  rt::Vec<int, 10> mapproj{}, maptarg{};
};
inline Dpm2gl dpm2gl;

struct Oae {
  int iae = 0;   // unit of the messages (0: standard error)
  int ifdpm = 0; // print level: the banner of the tables only when positive
};
inline Oae oae;

} // namespace voran
