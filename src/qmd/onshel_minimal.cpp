// Two particles put on given mass shells at fixed total four-momentum.
#include <cmath>

#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_medium.hpp"
#include "qmd/qmd_run.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

// Minimal version: the relative momentum rescaled in the pair's rest frame as the mass-shell
// service of the generator's propagation does it; that service replaces this file.
void onshel(int /*iwoher*/, int& isccss, float em1, float em2, float& p0i1, float& px1, float& py1,
            float& pz1, float& p0i2, float& px2, float& py2, float& pz2) {
  const float pt[4] = {p0i1 + p0i2, px1 + px2, py1 + py2, pz1 + pz2};
  const float s = pt[0] * pt[0] - pt[1] * pt[1] - pt[2] * pt[2] - pt[3] * pt[3];
  isccss = 0;
  if (s <= (em1 + em2) * (em1 + em2)) return;
  const float srt = std::sqrt(s);
  const float bx = pt[1] / pt[0], by = pt[2] / pt[0], bz = pt[3] / pt[0];
  const float bb = bx * bx + by * by + bz * bz;
  const float g = 1 / std::sqrt(1 - bb);
  const float b2 = std::fmax(1.0e-6f, bb);
  const float pb = px1 * bx + py1 * by + pz1 * bz;
  const float f = (g - 1) * pb / b2 - p0i1 * g;
  float k[3] = {px1 + bx * f, py1 + by * f, pz1 + bz * f};
  const float kl = std::sqrt(k[0] * k[0] + k[1] * k[1] + k[2] * k[2]);
  if (kl < 1e-9f) return;
  const float q = pcmsr(srt, em1, em2);
  for (float& c : k) c *= q / kl;
  const float kb = k[0] * bx + k[1] * by + k[2] * bz;
  const float d1 = kb * (g - 1) / b2 + g * std::sqrt(em1 * em1 + q * q);
  const float d2 = -kb * (g - 1) / b2 + g * std::sqrt(em2 * em2 + q * q);
  const float e0 = pt[0], z0 = pt[3];
  px1 = bx * d1 + k[0], py1 = by * d1 + k[1], pz1 = bz * d1 + k[2];
  px2 = bx * d2 - k[0], py2 = by * d2 - k[1], pz2 = bz * d2 - k[2];
  p0i1 = std::sqrt(px1 * px1 + py1 * py1 + pz1 * pz1 + em1 * em1);
  p0i2 = std::sqrt(px2 * px2 + py2 * py2 + pz2 * pz2 + em2 * em2);
  const float r = e0 / (p0i1 + p0i2);
  if (r >= 0.99f && r <= 1.01f) {
    isccss = 1;
    return;
  }
  if (iounits.ioflag) {
    rt::write_l(iounits.iou, "-8-", p0i1 + p0i2, e0, "energy after and before coll.");
    rt::write_l(iounits.iou, "-8-", pz1 + pz2, z0, "z-mom. after and before coll.");
  }
  errex("no energy conservation in onshel");
}

} // namespace voran
