// Debug levels of the photon/hadron generator routines (one fixed index each) and the per-event
// counters of cut graphs, accepted events and selected partons.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Podebg {
  rt::Vec<int, 100> ideb{};
  int kspom = 0;
  int khpom = 0;
  int ksreg = 0;
  int khdir = 0;
  int kaccep = 0;
  int kstrg = 0;
  int khtrg = 0;
  int ksloo = 0;
  int khloo = 0;
  int ksdpo = 0;
  int khdpo = 0;
  int kevent = 0;
  int ksoft = 0;
  int khard = 0;
};
inline Podebg podebg;

} // namespace voran
