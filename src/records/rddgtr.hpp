// Daughters of the current radioactive decay chain.
#pragma once
#include "records/rdcycm.hpp"
#include "runtime/array.hpp"
namespace voran {
struct Rddgtr {
  static constexpr int mxdgtr = 110;     // members of one decay chain (mxidau)
  static constexpr int mxactv = 1100000; // words of the per-interval activity table
  static constexpr rt::Dim dau{1, mxdgtr};
  // Activity of each member by irradiation interval and cooling time, laid out as an array of
  // extents (max(nirrdt, 1), max(ntrdcy, 1), nxidau), first index fastest.
  rt::FArray<double, rt::Dim{1, mxactv}> activr{};
  rt::FArray<double, dau> brctot{};       // cumulative branching of the member
  rt::FArray<int, dau> iadgtr{};          // mass number
  rt::FArray<int, dau> izdgtr{};          // atomic number
  rt::FArray<int, dau> isdgtr{};          // isomeric state
  int ndaugh = 0;                         // members of the chain
  int idausv = 0;                         // member selected last
  int iacact = 0, izcact = 0, iscact = 0; // parent of the chain in hand (-1: none)
  int ndcact = 0;                         // members of that chain
  // Activity of each member at each cooling time (k, member), from the decay-chain build-up;
  // divided by brctot it gives the time-window weights of the member.
  rt::FArray<double, rt::Dim{1, Rdcycm::mxtrdc}, dau> actxbm{};
};
inline Rddgtr rddgtr;

// Directory of the decay-matrix cache in the storage pool.
struct Rddgxb {
  static constexpr int mxactx = 50; // slots
  static constexpr rt::Dim slt{1, mxactx};
  rt::FArray<double, slt> wactxb{}; // use weight of each slot
  double wactmn = 0;                // smallest weight met by the last look-up
  rt::FArray<int, slt> kactxb{};    // even 4-byte word of the pool just before the slot
  rt::FArray<int, slt> ndactx{};    // chain members stored
  rt::FArray<int, slt> iiactx{};    // key of the stored parent, A + 1000 Z + 1000000 isomer
  int nactxb = 0;                   // slots in use
  int mactxb = 0;                   // slots reserved
  int iactmn = 0;                   // slot of the smallest weight met by the last look-up
};
inline Rddgxb rddgxb;
} // namespace voran
