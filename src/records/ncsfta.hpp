// Per-isotope pointers to the intranuclear-cascade tables in the storage pool.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Ncsfta {
  rt::FArray<int, rt::Dim{1, 2480}> kasftb{}; // pointer of each isotope's tables (-1: not built)
  int nextis = 0;                             // isotope tables built so far
  // Per slot (1 projectile nucleus, 2 target nucleus): counts of radial shells, potential bins
  // and Coulomb bins, and the double-word origins of the record's tables in the pool.
  using S = rt::FArray<int, rt::Dim{1, 2}>;
  S mrsfbn{}, mvsfbn{}, mcsfbn{};
  S isfaut{}, isfrat{}, isfrpt{}, isfrnt{}, nsfrht{}, isfrit{}, isfvpt{}, isfcot{}, isfpft{};
  S isflvt{}, isfrlt{}, isfret{}, isfeet{}, isflpt{}, isfvet{};
  S isfrpp{}, isfrnp{}, isfrpc{}, isfrnc{}; // columns of density flavours 6 and 5
  S icriso{};                               // isotope index of the nucleus in the slot (-1: none)
  int isfpon = 0; // origin of the six zero double words of a point-nucleon target
};
inline Ncsfta ncsfta;

} // namespace voran
