// Level of a meson family formed at a given mass, by the Breit-Wigner weights of its excited
// levels; alone in its object file so that a test program can link a scripted version.
#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_run.hpp"
#include "records/bresbk.hpp"
#include "records/parmbl.hpp"

namespace voran {

namespace {
// Representative string-package code of each meson family.
constexpr int kMesCode[8] = {17, 24, 25, 18, 27, 34, 35, 28};
} // namespace

int mmefnd(int imes, float em) {
  if (imes < 1 || imes > 8) {
    errex("mmefnd abort: wrong imes input");
    return 9999;
  }
  const Bresbk& bb = bresbk;
  const int n = bb.mxmsta(imes);
  float limit = 1.6f;
  if (imes == 4 || imes == 8) limit = 1.75f;
  if (imes == 3 || imes == 7) limit = 1.9000001f;
  if (em > limit) return -1;
  float prob[12] = {};
  float probs = 0;
  for (int i = 1; i <= n; ++i) {
    if (bb.jspmes(i, imes) >= 0 && em > bb.emmmin(imes)) {
      const float g = widr(i, kMesCode[imes - 1], em);
      if (g > cvalbk.cvalu0) {
        const float d = em - bb.emmesr(i, imes);
        prob[i] = float(bb.jspmes(i, imes) + 1) * g / (d * d + 0.25f * g * g);
        probs += prob[i];
      }
    }
  }
  if (probs == cvalbk.cvalu0) return 9999;
  const float z = ranf(0);
  float sum = 0;
  for (int i = 1; i <= n; ++i) {
    sum += prob[i] / probs;
    if (sum > z) return i;
  }
  return n;
}

} // namespace voran
