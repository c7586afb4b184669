// A light two-particle string left unbroken by the rope breaking becomes one meson (code 24 of
// multiplet 1) at the mean decay point of its two particles, when its mass is at most 1 GeV.
#include <cmath>

#include "qmd/qmd_ropes.hpp"
#include "qmd/qmd_run.hpp"
#include "records/lujets.hpp"
#include "records/qmdtab.hpp"
#include "records/ropes.hpp"

namespace voran {

void sigkan() {
  Rop1bk& r1 = rop1bk;
  const Bl4& b4 = bl4;
  Lujets& e = lujets;
  if (r1.lstar(1) == 0) {
    errex("sigkan abort, input");
    return;
  }
  if (r1.lende(1) - r1.lstar(1) >= 2) return;
  if (e.nlund > Lujets::mxlund - 2) {
    errex("sigkan:array problem");
    return;
  }
  const int l2[2] = {r1.lstar(1), r1.lende(1)};
  const int nm = e.nlund + 1, np = e.nlund + 2;
  e.k(nm, 2) = 124;
  for (int i = 1; i <= 3; ++i) e.plund(nm, i) = b4.p(i, l2[0]) + b4.p(i, l2[1]);
  e.plund(nm, 4) = b4.p(0, l2[0]) + b4.p(0, l2[1]);
  const float eminv = e.plund(nm, 4) * e.plund(nm, 4) - e.plund(nm, 1) * e.plund(nm, 1) -
                      e.plund(nm, 2) * e.plund(nm, 2) - e.plund(nm, 3) * e.plund(nm, 3);
  float q0[2];
  for (int j = 0; j < 2; ++j) {
    const int l = l2[j];
    q0[j] = b4.qdot(0, l);
    if (q0[j] == 0) {
      q0[j] = 1;
      if (std::abs(b4.decay(l) - b4.x(0, l)) > 1e-4f) {
        errex("sigkan:qdot=0,decay.ne.x(0)");
        return;
      }
    }
  }
  float pt[4] = {0, 0, 0, 0};
  for (int j = 0; j < 2; ++j) {
    const int l = l2[j];
    for (int i = 0; i <= 3; ++i)
      pt[i] += 0.5f * (b4.x(i, l) + b4.qdot(i, l) / q0[j] * (b4.decay(l) - b4.x(0, l)));
  }
  for (int i = 1; i <= 3; ++i) e.plund(np, i) = pt[i];
  e.plund(np, 4) = pt[0];
  // A string below the two-particle mass shell has no meson to become.
  if (!(eminv >= 0)) return;
  e.plund(nm, 5) = std::sqrt(eminv);
  if (e.plund(nm, 5) > 1.0f) return;
  e.nlund += 2;
  rop3bk.manip(1) = true;
}

} // namespace voran
