// Per-element nuclear data read at START before any compound is set up: the natural isotopes
// of each element with their abundances, the standard atomic weights and the metal flags with
// the conduction electrons per atom.
#pragma once
#include "runtime/array.hpp"

namespace voran {

namespace isotopdim {
inline constexpr int mxzisn = 100; // elements Z = 1..100
inline constexpr int mxisnt = 304; // natural isotopes of all elements together
} // namespace isotopdim

struct Isotop {
  static constexpr rt::Dim elem{1, isotopdim::mxzisn};
  static constexpr rt::Dim natiso{1, isotopdim::mxisnt};

  rt::FArray<double, natiso> abuiso{}; // natural abundance of the isotope, a fraction
  rt::FArray<double, elem> amssst{};   // standard atomic weight of element Z, g/mol
  // First and last entry of element Z in the list of natural isotopes; an element without
  // natural isotopes has its first entry after its last.
  rt::FArray<int, rt::Dim{1, 2}, elem> isondx{};
  rt::FArray<int, natiso> isomnm{}; // mass number of the natural isotope
  rt::FArray<int, elem> izmetl{};   // conduction electrons per atom of a metal element
  rt::FArray<bool, elem> lzmetl{};  // the element is a metal
};
inline Isotop isotop;

} // namespace voran
