// Coordinate transformations, slots 1..9999 (rtdfcm), and their names (chrtdf). Slot n maps a
// point p to R (p + t) and a direction v to R v. An undefined slot (jaxrtn = 0) holds the
// identity, a zero translation and a blank name.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Rtdfcm {
  static constexpr rt::Dim slot{1, dimpar::mxrtdf};
  static constexpr rt::Dim ax{1, 3};

  rt::FArray<double, ax, ax, slot> rtmtrx{}; // rotation R, element (i, j)
  rt::FArray<double, ax, ax, slot> rimtrx{}; // its inverse (the transpose)
  rt::FArray<double, ax, slot> rtofst{};     // translation t
  rt::FArray<double, slot> thertn{};         // polar angle, degrees
  rt::FArray<double, slot> phirtn{};         // azimuthal angle, degrees
  rt::FArray<int, slot> jaxrtn{};            // axis of the last definition; 0: undefined
};
inline Rtdfcm rtdfcm;

struct Chrtdf {
  rt::FArray<rt::FixedString<10>, rt::Dim{1, dimpar::mxrtdf}> rtname; // slot names
};
inline Chrtdf chrtdf;

} // namespace voran
