// Reads of the tabulated two-body cross sections on the common ln(sqrt(s)) grid and the upper
// edge of that grid for a pair.
#include <cmath>

#include "qmd/qmd_xsect.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
constexpr float kGridLow = 0.64f;  // ln of the first grid point
constexpr float kGridStep = 0.01f; // spacing in ln(sqrt(s))
constexpr int kGridPoints = 100;
} // namespace

void crss1hl(float s, float tblsft, int ioftab, int icltyp, float& sigin) {
  const float arg = s + tblsft;
  float x = kGridLow;
  int i = 1;
  // A non-positive energy is below the grid.
  if (arg > 0) x = grid_log(arg);
  if (x < kGridLow) {
    x = kGridLow;
    i = 1;
  } else {
    i = static_cast<int>((x - kGridLow) / kGridStep) + 1;
    if (i > kGridPoints - 1) {
      if (iounits.ioflag) {
        rt::write_l(iounits.iou, "-8- warning:index.ge.itblsz in cross1 index=", i);
        rt::write_l(iounits.iou, "-8- icltyp,s", icltyp, s);
      }
      i = kGridPoints - 1;
    }
  }
  const float x1 = kGridLow + kGridStep * static_cast<float>(i - 1);
  const float y1 = sigmsx.sigcom(ioftab + i), y2 = sigmsx.sigcom(ioftab + i + 1);
  sigin = y1 + (x - x1) * (y2 - y1) / kGridStep;
}

float tboard(int ityp1, int ityp2) {
  constexpr float kEdge = 5.1038747f;
  auto in = [](int t, int lo, int hi) { return t >= lo && t <= hi; };
  auto pion = [&](int t) { return in(t, 7, 9); };
  auto hyperon = [](int t) { return t == 13 || t == 15; };
  auto nonstrange_baryon = [&](int t) { return in(t, 1, 6) || t == 10 || t == 11; };
  if (ityp1 == 14 || ityp2 == 14 || (hyperon(ityp1) && pion(ityp2)) ||
      (hyperon(ityp2) && pion(ityp1)))
    return 4.6438746f; // kaon and strangeness-exchange tables, shifted by 0.46 GeV
  if ((nonstrange_baryon(ityp1) && (pion(ityp2) || ityp2 == 12)) ||
      (nonstrange_baryon(ityp2) && (pion(ityp1) || ityp1 == 12)))
    return 4.1658745f; // pion-nucleon tables, shifted by the nucleon mass
  return kEdge;
}

} // namespace voran
