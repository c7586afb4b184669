// Neutral-kaon state of the particle being transported, shared with the cross-section routines.
#pragma once
namespace voran {
struct Sgtbcm {
  bool lkshrt = false; // the K0 / anti-K0 mixture is currently treated as K-short
  bool lk0bar = false; // a K-short or K-long interacts as anti-K0
  bool lkaon0 = false; // the particle is a K0 or anti-K0 transported as a mixture
  bool lkaosl = false; // the particle is a K-short or a K-long
};
inline Sgtbcm sgtbcm;
} // namespace voran
