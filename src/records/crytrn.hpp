// Crystal channelling state of the particle being transported.
#pragma once
namespace voran {
struct Crytrn {
  bool lchnnl = false; // channelling active
  double dechnl = 0;   // channelling state carried with the particle
};
inline Crytrn crytrn;
} // namespace voran
