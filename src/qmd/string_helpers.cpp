// The hadron-or-string decision of an excited object (single hadron, two-jet string or
// three-jet string with a hard gluon and its end fractions), the minimum masses of a hadron
// code for the light-cone mass draw, the resonance flag of an outgoing hadron, and the fusion
// of a pair into one object.
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd/resonance_services.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"

namespace voran {

namespace {
// Strange quarks and antiquarks of each string-package code 1..70.
int nssb(int c) {
  switch (c) {
  case 18:
  case 19:
  case 28:
  case 29:
  case 43:
  case 44:
  case 45:
  case 57:
  case 65:
  case 66:
  case 67: return 1;
  case 25:
  case 35:
  case 46:
  case 47:
  case 68:
  case 69: return 2;
  case 70: return 3;
  default: return 0;
  }
}
} // namespace

void emexc(int kf, float em1, float& epdmin, float& epmin, float& em1min) {
  const Prtpar& pp = prtpar;
  const int c = std::abs(kf);
  if (c < 1 || c > 70) {
    errex("wrong kfa in emexc");
    return;
  }
  em1min = getmas(0, c, 1, -1.0f);
  if (c == 17 || c == 23 || c == 24) {
    epdmin = pp.emrhdc;
    epmin = pp.emrhdc - pp.dltmas;
  } else if (c == 18 || c == 19 || c == 25) {
    epdmin = pp.emkdec;
    epmin = pp.emkdec - pp.dltmas;
  } else {
    em1min = std::fmin(em1, em1min);
    epmin = em1min;
    epdmin = pp.dltmas + em1min;
  }
}

void torsts(float w, int id, int& izpl, int& izmi, float& x1, float& x3, int& kt) {
  constexpr float alit = 6.0f; // scale of the gluon transverse momentum (GeV^2)
  const int c = std::abs(id);
  float framin;
  if (c == 40) {
    framin = 1.0f;
  } else if (c > 16 && c <= 70) {
    float epdmin = 0, epmin = 0, em1min = 0;
    emexc(c, 100.0f, epdmin, epmin, em1min);
    if (resampling.lresamp) return;
    framin = std::fmax(epdmin, 1.3f + 0.15f * float(nssb(c)));
  } else {
    errex("torsts input-abort");
    return;
  }
  if (framin >= w) {
    kt = -1;
    return;
  }
  const bool decide_only = kt == -1;
  kt = 2;
  if (decide_only) return;
  // Gluon transverse momentum: pete^2 distributed as 1/(alit + pete^2) up to w^2/16.
  const float r = ranf(0);
  const float pete = std::sqrt(alit * (std::pow(1 + w * w / (16 * alit), r) - 1));
  if (pete < 0.5f) return;
  const float ratio = w / (2 * pete);
  const float y = (2 * ranf(0) - 1) * std::log(ratio + std::sqrt(ratio * ratio - 1));
  x1 = 1 - (pete / w) * std::exp(y);
  x3 = 1 - (pete / w) * std::exp(-y);
  const float mp = ulmass(2, izpl), mm = ulmass(2, izmi);
  const float pa1 = (0.5f * x1 * w) * (0.5f * x1 * w) - mp * mp;
  const float pa3 = (0.5f * x3 * w) * (0.5f * x3 * w) - mm * mm;
  const float pa2 = 0.5f * (2 - x1 - x3) * w;
  if (!(pa1 > 0) || !(pa3 > 0) || !(pa2 > 0)) return;
  const float c1 = (pa3 - pa1 - pa2 * pa2) / (2 * std::sqrt(pa1) * pa2);
  const float c2 = (pa2 * pa2 - pa1 - pa3) / (2 * std::sqrt(pa1 * pa3));
  if (std::fabs(c1) <= 1 && std::fabs(c2) <= 1) kt = 3;
}

void plasto(float em1, int /*jesant*/, int ityp1, int npid1, int& istor) {
  istor = 0;
  if ((ityp1 >= 1 && ityp1 <= 6) || ityp1 == 10 || ityp1 == 11) {
    if (npid1 == 0 || npid1 == 1) return;
    istor = jets(ityp1, npid1, em1, 0) ? 0 : 1;
  } else if (ityp1 >= 7 && ityp1 <= 9) {
    if (npid1 == 2) istor = 1;
  } else if (ityp1 == 99) {
    const int a = std::abs(npid1);
    if (npid1 == 35 || a == 28 || a == 29) istor = 1;
  }
}

void fill12(int& ityp1, int& ityp2, int& npid1, int& npid2, int itypi, int npidi, float& em1,
            float& em2, float srt) {
  ityp1 = itypi;
  npid1 = npidi;
  em1 = srt;
  ityp2 = -9999;
  npid2 = 0;
  em2 = 0;
}

} // namespace voran
