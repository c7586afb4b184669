// Particle table of the photon/hadron generator, codes and names: the PDG code of each row
// (antiparticles share the row of their particle), the hash table from PDG code to row, the
// names and the number of filled rows.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Popar1 {
  static constexpr int nhash = 577;
  rt::Vec<int, 300> id_pdg_list{};
  rt::Vec<int, nhash> id_list{};
  rt::Vec<rt::FixedString<12>, 300> name_list{};
  int id_pdg_max = 0;
};
inline Popar1 popar1;

} // namespace voran
