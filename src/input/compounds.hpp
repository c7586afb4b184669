// The COMPOUND card and the list of compounds that it saves until START, where the compound
// set-up (compound_setup.hpp) matches every saved compound with its material and works out its
// composition.
#pragma once
#include <string_view>

#include "records/dimpar.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

// The saved compound list, shared by the COMPOUND reader and the set-up at START. The
// component slots of one compound are contiguous and in the order of its pairs over all its
// cards; the blocks follow the order in which the compounds first appeared.
struct Cmpsav {
  static constexpr rt::Dim cmp{1, dimpar::mxxmdf};
  static constexpr rt::Dim slot{1, dimpar::icomax};

  bool lfirst = true;                         // no COMPOUND card read yet
  int ncmpsv = 0;                             // compounds in the list
  int kcmcsv = 0;                             // component slots in use
  rt::FArray<rt::FixedString<8>, cmp> cmnmsv; // name of each compound
  rt::FArray<int, cmp> ic0csv{};              // first slot of each compound
  rt::FArray<int, cmp> iclcsv{};              // number of components of each compound
  rt::FArray<double, slot> frcmsv{};          // fraction of each slot, with its sign
  rt::FArray<int, slot> mtcmsv{};             // component material of each slot, with its sign
  rt::FArray<int, cmp> mtcmpn{};              // material of each compound (set at START)
};
inline Cmpsav cmpsav;

// COMPOUND: up to three pairs (fraction WHAT(2k-1), material WHAT(2k)) for the compound named
// in sdummy. The signs of a compound's first pair tell atom (+,+), mass (-,+) or volume (-,-)
// fractions. A rejected card sets lexit, after which the caller ends the run.
void cmpcrd(const double* what, std::string_view sdummy, bool& lexit);

} // namespace voran
