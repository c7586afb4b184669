// The residual nuclei of the current interaction or decay, stored by stprnc just before the
// transport loop hands them to the residual-nuclei hook georsn.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Rsnccm {
  static constexpr int mxrsdl = 50;
  static constexpr rt::Dim ent{1, mxrsdl};

  rt::FArray<double, ent> wersdl{};                     // weight
  rt::FArray<double, ent> ekrsdl{};                     // kinetic energy, GeV
  rt::FArray<double, ent> pxrsdl{}, pyrsdl{}, pzrsdl{}; // momentum, GeV/c
  rt::FArray<int, ent> iarsdl{};                        // mass number
  rt::FArray<int, ent> izrsdl{};                        // atomic number
  rt::FArray<int, ent> isrsdl{}; // isomeric state: 0 ground state, m the m-th isomer
  rt::FArray<int, ent> ihrsdl{}; // hypernucleus flag
  int nprsdl = 0;                // entries stored, 0 when none
  int iprsdl = 0;                // the entry being scored, for the user routines
};
inline Rsnccm rsnccm;

} // namespace voran
