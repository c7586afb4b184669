// Daughters of the current radioactive decay chain.
#pragma once
#include "records/rdcycm.hpp"
#include "runtime/array.hpp"
namespace voran {
struct Rddgtr {
  static constexpr int mxdgtr = 100; // members of one decay chain
  static constexpr rt::Dim dau{1, mxdgtr};
  rt::FArray<double, dau> brctot{}; // cumulative branching of the member
  rt::FArray<int, dau> iadgtr{};    // mass number
  rt::FArray<int, dau> izdgtr{};    // atomic number
  rt::FArray<int, dau> isdgtr{};    // isomeric state
  int ndaugh = 0;                   // members of the chain
  int idausv = 0;                   // member selected last
  // Activity of each member at each cooling time (k, member), from the decay-chain build-up;
  // divided by brctot it gives the time-window weights of the member.
  rt::FArray<double, rt::Dim{1, Rdcycm::mxtrdc}, dau> actxbm{};
};
inline Rddgtr rddgtr;
} // namespace voran
