// Scattering angle of elastic collisions: cos(theta) from an exponential distribution of the
// momentum transfer whose slope depends on the collision class and energy.
#include <cmath>

#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "records/parmbl.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// 1 for pairs of one type (distribution over the forward hemisphere), 2 for the others, 0 for
// an invalid class.
int angle_factor(int icltyp) {
  switch (icltyp) {
  case 1:
  case 3:
  case 6:
  case 10:
  case 15:
  case 21:
  case 28:
  case 36:
  case 45:
  case 66:
  case 78: return 1;
  default: break;
  }
  if ((icltyp >= 2 && icltyp <= 120) || (icltyp >= 4754 && icltyp <= 4950)) return 2;
  return 0;
}

} // namespace

void angel(float sig, float emm, float s, float pr, int icltyp, float& t1, float& c1) {
  if (qmdfirst.angel) {
    qmdfirst.angel = false;
    qmd_version_report("module: a n g e l                             ",
                       "ver devo 1.07 ---- 29-apr-91     ");
  }
  const Cvalbk& cv = cvalbk;
  bool clamp = true;
  if (parmbl.ida(37) == 1) {
    c1 = 1.0f - 2.0f * ranf(0);
  } else {
    float factor = static_cast<float>(angle_factor(icltyp));
    if (icltyp == 2) {
      int iang = 0;
      angnp(iang, s, c1, t1);
      if (iang == 1) return;
      factor = 2;
    } else if (factor == 0) {
      if (iounits.ioflag) rt::write_l(iounits.iou, "-8- icltyp invalid in  angel   ", icltyp);
      errex("fatal error");
      factor = 1;
    }
    const float a = slopet(icltyp, pr, s, emm, sig);
    const float ta = 2.0f * pr * pr;
    const float ata = ta * a;
    if (ata > 35.0f) {
      // sin^2(theta) exponential: forward angles only.
      float arg = -1;
      for (int n = 1; n <= 100; ++n) {
        const float zrand = std::fmax(ranf(0), cv.cvalu2);
        arg = 1.0f + (2.0f / ata) * std::log(zrand);
        if (arg >= 0) break;
        if (n == 100) errex("no cosine theta found in angel");
      }
      c1 = arg >= 0 ? std::sqrt(arg) : arg;
    } else if (ata >= 1.0e-7f) {
      const float y3 = ranf(0);
      c1 = 1.0f + std::log((1.0f - y3) * std::exp(-factor * ata) + y3) / ata;
    } else {
      c1 = 1.0f;
      clamp = false;
    }
  }
  if (clamp && std::fabs(c1) > 1.0f) c1 = std::copysign(cv.cvalu1, c1);
  t1 = ranf(0) * prtpar.pi2;
}

} // namespace voran
