// Chain systems of one dual-parton-model event: the skip table of the chain pairs (99 withdraws
// pair i of chain-pair type k) and the event-record entries of the projectile and target
// nucleons.
#pragma once
#include "records/dtdpmx.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Dtchsy {
  rt::FArray<int, rt::Dim{1, 8}, rt::Dim{1, dpm_maxsqu}> iskpch{};
  rt::Vec<int, dpm_maxvqu> iposp{}, ipost{}; // entry of projectile / target nucleon n
};
inline Dtchsy dtchsy;

} // namespace voran
