// The decay-channel table: for channel c = -6..2000 its weight and up to six daughters.
// Hadron-table entry j owns channels k1(j)..k2(j) of the hadron table.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Decayc {
  static constexpr rt::Dim kChan{-6, dimpar::idmxdc};

  // Branching ratio as built; after the weight check the cumulative weight of the channel
  // within its particle's range (the last channel of each range holds 1).
  rt::FArray<double, kChan> wt;
  // Daughters: each word holds up to two hadron-table indices as 1000 * b + a (a first,
  // 0 = none), so up to six daughters per channel.
  rt::FArray<int, kChan, rt::Dim{1, 3}> nzk;

  Decayc(); // build-time channels
};
inline Decayc decayc;

struct Dcycch {
  rt::FArray<rt::FixedString<8>, Decayc::kChan> zkname; // channel names

  Dcycch(); // build-time names
};
inline Dcycch dcycch;

} // namespace voran
