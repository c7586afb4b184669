// Neighbour test of two rope strings: in the rest frame of the reference string, with its quark
// end along +z, the other string must come within the rope radius of the axis (or, for strings
// of a common parent nucleon, pass a random test with the geometric over the inelastic cross
// section) and its space-time extent must meet the reference string's light-cone region.
#include <algorithm>
#include <cmath>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_ropes.hpp"
#include "qmd/qmd_run.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/parmbl.hpp"
#include "records/ropes.hpp"

namespace voran {

namespace {

bool light_cone_test(int nsave, float p0tot, float b2) {
  const Lujets& e = lujets;
  float x0 = e.plund(nsave + 4, 4), x3 = e.plund(nsave + 4, 3);
  const float xplu0 = x0 + x3, xminu0 = x0 - x3;
  x0 += e.plund(nsave + 3, 4) + e.plund(nsave + 2, 4);
  x3 += e.plund(nsave + 3, 3) + e.plund(nsave + 2, 3);
  const float xplus = x0 + x3, xminus = x0 - x3;
  if (xplu0 > 0 && xminu0 > 0) {
    // Origin inside the reference string's forward light cone: within its yo-yo region.
    const float gamk = 1 / std::sqrt(1 - b2);
    const float emk = p0tot / gamk * prtpar.tprd;
    return std::sqrt(2.0f) * std::max(xplu0, xminu0) <= emk;
  }
  if (xplu0 > 0) return xplus <= 0 || xminus >= 0;
  if (xminu0 > 0) return xplus >= 0 || xminus <= 0;
  return xplus >= 0 && xminus >= 0;
}

} // namespace

bool nghbor(int iron, int irok, int jsingl) {
  const Rop1bk& r1 = rop1bk;
  const Rop2bk& r2 = rop2bk;
  const Cvalbk& cv = cvalbk;
  Lujets& e = lujets;
  if (std::max(iron, irok) > r1.iroin + 1 || std::max(iron, irok) > mxsrop) {
    errex("nghbor:max(iron,irok).gt.iroin+1");
    return false;
  }
  if (std::min(iron, irok) <= 0) {
    errex("nghbor:min(iron,irok).le.0");
    return false;
  }
  float ptot[4], ptotn[4];
  for (int i = 0; i <= 3; ++i) {
    ptot[i] = r2.pqu(i, irok) + r2.pqb(i, irok);
    ptotn[i] = r2.pqu(i, iron) + r2.pqb(i, iron);
  }
  const float emksq = ptot[0] * ptot[0] - ptot[1] * ptot[1] - ptot[2] * ptot[2] - ptot[3] * ptot[3];
  const float emnsq =
      ptotn[0] * ptotn[0] - ptotn[1] * ptotn[1] - ptotn[2] * ptotn[2] - ptotn[3] * ptotn[3];
  int jrok = iron, jron = irok;
  if (jsingl == 1 || (jsingl == 0 && emksq > emnsq)) {
    jrok = irok;
    jron = iron;
  }
  if (jrok == iron)
    for (int i = 0; i <= 3; ++i) ptot[i] = ptotn[i];
  const float p0tot = ptot[0];
  if (!(p0tot > 0)) return false;
  const float bxnew = ptot[1] / p0tot, bynew = ptot[2] / p0tot, bznew = ptot[3] / p0tot;
  const float b2 = bxnew * bxnew + bynew * bynew + bznew * bznew;
  if (b2 >= 1) return false;

  // Four scratch lines above nlund; no room means no rope.
  const int nsave = e.nlund;
  if (nsave + 4 > Lujets::mxlund) return false;
  e.nlund = nsave + 4;
  const float tprd = prtpar.tprd;
  for (int n = nsave + 1; n <= nsave + 4; ++n) {
    e.k(n, 1) = 0;
    e.k(n, 2) = 0;
    e.plund(n, 5) = 0;
  }
  for (int i = 1; i <= 3; ++i) {
    e.plund(nsave + 1, i) = r2.pqu(i, jrok);
    e.plund(nsave + 2, i) = tprd * r2.pqu(i, jron);
    e.plund(nsave + 3, i) = tprd * r2.pqb(i, jron);
    e.plund(nsave + 4, i) = r2.xori(i, jron) - r2.xori(i, jrok);
  }
  e.plund(nsave + 1, 4) = r2.pqu(0, jrok);
  e.plund(nsave + 2, 4) = tprd * r2.pqu(0, jron);
  e.plund(nsave + 3, 4) = tprd * r2.pqb(0, jron);
  e.plund(nsave + 4, 4) = r2.xori(0, jron) - r2.xori(0, jrok);
  Ludat1& d1 = ludat1;
  d1.mst(1) = nsave + 1;
  d1.mst(2) = nsave + 4;
  lurobo(0, 0, -bxnew, -bynew, -bznew);

  const float px = e.plund(nsave + 1, 1), py = e.plund(nsave + 1, 2), pz = e.plund(nsave + 1, 3);
  const float pabs = std::sqrt(px * px + py * py + pz * pz);
  const float ct = pabs > 0 ? std::clamp(pz / pabs, -cv.cvalu1, cv.cvalu1) : cv.cvalu1;
  const float thet = std::acos(ct);
  const float phi = (px == 0 && py == 0) ? cv.cvalu0 : std::atan2(py, px);
  d1.mst(1) = nsave + 2;
  d1.mst(2) = nsave + 4;
  lurobo(0, -phi, 0, 0, 0);
  lurobo(-thet, 0, 0, 0, 0);

  // Nearest point of the other string's transverse segment A..B to the reference axis.
  float x1[2], x2[2];
  for (int i = 0; i < 2; ++i) {
    x1[i] = e.plund(nsave + 4, i + 1) + e.plund(nsave + 3, i + 1);
    x2[i] = e.plund(nsave + 4, i + 1) + e.plund(nsave + 2, i + 1) - x1[i];
  }
  const float e2sq = x2[0] * x2[0] + x2[1] * x2[1];
  const float e1e2 = x1[0] * x2[0] + x1[1] * x2[1];
  const float smin = e2sq > 1e-10f ? std::max(cv.cvalu0, std::min(cv.cvalu1, -e1e2 / e2sq)) : 0;
  const float dx = x1[0] + smin * x2[0], dy = x1[1] + smin * x2[1];
  dropbk.distnk = std::sqrt(dx * dx + dy * dy);

  const float radtr = parmbl.da(17);
  bool near;
  if (dropbk.kprta == 1) {
    const float r = ranf(0);
    // r > sigma_geo / sigma_inel, written without the division.
    near = !(r * dropbk.xsprta > 10 * prtpar.pi * radtr * radtr);
  } else {
    near = dropbk.distnk * dropbk.distnk <= radtr * radtr;
  }
  const bool result = near && light_cone_test(nsave, p0tot, b2);
  e.nlund = nsave;
  return result;
}

} // namespace voran
