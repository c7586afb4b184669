// The generators' event record: the entries of one nucleus-nucleus event as the event
// generators leave it, shared by the generators and the conversion into transport records.
// Momenta and energies in GeV/c and GeV, in the frame where the target is at rest and the
// projectile moves along +z; the mass of a residual nucleus includes its excitation.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int nmxhkk = 250000; // entries of the event record

struct Dtevt1 {
  int nhkk = 0;                                 // entries in use
  int nevhkk = 0;                               // event number
  rt::FArray<int, rt::Dim{1, nmxhkk}> isthkk{}; // status: 1 final particle, 1000/1001 nucleus
  rt::FArray<int, rt::Dim{1, nmxhkk}> idhkk{};  // particle-data-group code of a particle
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, nmxhkk}> jmohkk{};  // mothers (A, Z of a nucleus)
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, nmxhkk}> jdahkk{};  // daughters
  rt::FArray<double, rt::Dim{1, 5}, rt::Dim{1, nmxhkk}> phkk{}; // px, py, pz, E, mass
  rt::FArray<double, rt::Dim{1, 4}, rt::Dim{1, nmxhkk}> vhkk{}; // production vertex
  rt::FArray<double, rt::Dim{1, 4}, rt::Dim{1, nmxhkk}> whkk{}; // vertex in the target frame
};
inline Dtevt1 dtevt1;

struct Dtevt2 {
  rt::FArray<int, rt::Dim{1, nmxhkk}> idres{};  // mass number of a nucleus entry
  rt::FArray<int, rt::Dim{1, nmxhkk}> idxres{}; // charge of a nucleus entry
  rt::FArray<int, rt::Dim{1, nmxhkk}> nobam{};
  rt::FArray<int, rt::Dim{1, nmxhkk}> idbam{}; // generator hadron index, or 0
  rt::FArray<int, rt::Dim{1, nmxhkk}> idch{};
  rt::FArray<int, rt::Dim{1, 2}, rt::Dim{1, nmxhkk}> ihist{};
  rt::FArray<int, rt::Dim{1, 10}> npoint{}; // section pointers; npoint(4): first final entry
};
inline Dtevt2 dtevt2;

} // namespace voran
