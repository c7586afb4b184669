// Decay-direction biasing: the card's parameter and direction, the per-particle switches and
// the state of the current decay.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Dcdrbs {
  double aldcdr = 0.25; // biasing parameter; ~0: the user routine supplies it per decay
  double udcdrb = 0, vdcdrb = 0, wdcdrb = 1; // biasing direction
  double sdcdrb = 0;                         // sqrt(u^2 + v^2)
  double spdcdr = 0, cpdcdr = 1;             // sine and cosine of the direction's azimuth
  double aldcdc = 0;                         // parameter of the current decay (2: not biased)
  double sth0dc = 0, cth0dc = 0, sph0dc = 0, cph0dc = 0; // biasing axis in the rest frame
  int k12ddb = 0; // preferred neutrinos of three-body decays, k1 + 1000 k2
  int kpdcdr = 0; // product biased in the current decay
  rt::FArray<bool, rt::Dim{-6, 64}> ldcdrb{}; // decays of the particle may be biased
  bool ldcdbc = false;                        // the current decay is biased
  bool l3bddb = false;                        // three-body decays may be biased
};
inline Dcdrbs dcdrbs;

} // namespace voran
