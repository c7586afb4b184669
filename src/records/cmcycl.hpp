// Emission cycles of the grey neutrons (column 1) and protons (column 2) of the event: 0 for a
// nucleon emitted by the cascade, the collision count at its emission for one of the exciton
// stage (negative for a trapped cascade nucleon).
#pragma once
#include "runtime/array.hpp"

namespace voran {

namespace cmcycldim {
inline constexpr int mxgrey = 450; // grey nucleons of each kind
} // namespace cmcycldim

struct Cmcycl {
  rt::FArray<int, rt::Dim{1, cmcycldim::mxgrey}, rt::Dim{1, 2}> npcycl{};
  int ievt = 0; // -100000 prints the state of the exciton stage
  int lout = 0; // unit of that print
};
inline Cmcycl cmcycl;

} // namespace voran
