// Set-ups of the older string package: one particle or parton on a line, a two-parton system
// back to back along z (optionally with colour-flow lines), and a quark-gluon-antiquark system
// in the x-z plane; each can hand the record to the driver at once.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/qmdrun.hpp"

namespace voran {

namespace {

// Parton code of a flavour argument: 500 + ifl, the antiparton negative.
int parton_code(int ifl) { return ifl >= 0 ? 500 + ifl : -(500 + std::abs(ifl)); }

// Quark and antiquark, quark and diquark of the same sign, antiquark and antidiquark, diquark
// and antidiquark, or two gluons form a colour singlet; anything else is an unphysical set-up.
bool unphysical_pair(int ifl1, int ifl2) {
  if (std::abs(ifl1) > 100 || std::abs(ifl2) > 100) return true;
  if ((ifl1 == 0) != (ifl2 == 0)) return true;
  if (ifl1 != 0 && ifl2 != 0 &&
      static_cast<long>(ifl1) * ifl2 * (10 - std::abs(ifl1)) * (10 - std::abs(ifl2)) > 0)
    return true;
  return false;
}

} // namespace

void lupart(int ip, int kf, float pe, float the, float phi) {
  Lujets& e = lujets;
  auto& mst = ludat1.mst;
  if (mst(19) > 0) lulist(-1);
  if (ip >= mst(30) - mst(31) - 5) mst(26) = 1;
  const int ir = std::max(1, ip);
  e.k(ir, 1) = 0;
  e.k(ir, 2) = kf;
  if (mst(9) == 0) e.plund(ir, 5) = ulmass(1, kf);
  e.plund(ir, 4) = std::max(pe, e.plund(ir, 5));
  const float pa =
      std::sqrt(std::max(0.0f, e.plund(ir, 4) * e.plund(ir, 4) - e.plund(ir, 5) * e.plund(ir, 5)));
  e.plund(ir, 1) = pa * std::sin(the) * std::cos(phi);
  e.plund(ir, 2) = pa * std::sin(the) * std::sin(phi);
  e.plund(ir, 3) = pa * std::cos(the);
  e.nlund = ir;
  if (ip == 0) luexec();
}

void lu2jet(int ip, int ifl1, int ifl2, float ecm) {
  Lujets& e = lujets;
  auto& mst = ludat1.mst;
  if (unphysical_pair(ifl1, ifl2)) mst(26) = 2;
  const int ir = ip != 0 ? std::abs(ip) : 1;
  if (mst(9) == 0) {
    e.plund(ir, 5) = ulmass(2, ifl1);
    e.plund(ir + 1, 5) = ulmass(2, ifl2);
  }
  if (e.plund(ir, 5) + e.plund(ir + 1, 5) >= ecm) mst(26) = 4;
  const float m1 = e.plund(ir, 5), m2 = e.plund(ir + 1, 5);
  const float pe1 = 0.5f * (ecm + (m1 * m1 - m2 * m2) / ecm);
  mst(9) += 1;
  lupart(ir, parton_code(ifl1), pe1, 0.0f, 0.0f);
  if (resampling.lresamp) return;
  e.k(e.nlund, 1) = 10000;
  lupart(ir + 1, parton_code(ifl2), ecm - pe1, ludat1.par(71), 0.0f);
  if (resampling.lresamp) return;
  mst(9) -= 1;
  if (ip == 0) {
    luexec();
    if (resampling.lresamp) return;
  }
  if (ip >= 0) return;
  // Colour-flow lines: the second parton moves to ir + 2, each parton is followed by its line.
  for (int j = 1; j <= 2; ++j) e.k(ir + 2, j) = e.k(ir + 1, j);
  for (int j = 1; j <= 5; ++j) e.plund(ir + 2, j) = e.plund(ir + 1, j);
  for (int il : {ir + 1, ir + 3}) {
    const int parton = il - 1;
    const int partner = parton == ir ? ir + 2 : ir;
    e.k(il, 1) = 70000 + parton;
    e.k(il, 2) = 1000 + parton;
    e.plund(il, 1) = e.plund(il, 2) = static_cast<float>(partner);
    e.plund(il, 3) = e.plund(il, 4) = e.plund(il, 5) = 0.0f;
  }
  e.nlund += 2;
}

void lu3jet(int ip, int ifl1, int ifl3, float ecm, float x1, float x3) {
  Lujets& e = lujets;
  auto& mst = ludat1.mst;
  if (unphysical_pair(ifl1, ifl3)) mst(26) = 2;
  const int ir = std::max(1, ip);
  if (mst(9) == 0) {
    e.plund(ir, 5) = ulmass(2, ifl1);
    e.plund(ir + 1, 5) = ulmass(2, 0);
    e.plund(ir + 2, 5) = ulmass(2, ifl3);
  }
  const float en[3] = {x1 * ecm / 2, (2.0f - x1 - x3) * ecm / 2, x3 * ecm / 2};
  float pa[3];
  for (int j = 0; j < 3; ++j) {
    const float m = e.plund(ir + j, 5);
    if (en[j] <= m) mst(26) = 4;
    // An energy below the mass leaves the parton without momentum; the warning stays set.
    pa[j] = std::sqrt(std::max(0.0f, en[j] * en[j] - m * m));
  }
  // Cosines of the gluon's and the third parton's angles to the first; outside the triangle the
  // cosine is clipped and the warning is set.
  auto cosine = [&](float num, float den) {
    float c = den > 0.0f ? num / den : 1.0f;
    if (std::fabs(c) >= 1.001f || den <= 0.0f) mst(26) = 4;
    return std::clamp(c, -1.0f, 1.0f);
  };
  const float c2 = cosine(pa[2] * pa[2] - pa[0] * pa[0] - pa[1] * pa[1], 2.0f * pa[0] * pa[1]);
  const float c3 = cosine(pa[1] * pa[1] - pa[0] * pa[0] - pa[2] * pa[2], 2.0f * pa[0] * pa[2]);
  const float the2 = -std::acos(c2), the3 = std::acos(c3);
  mst(9) += 1;
  lupart(ir, parton_code(ifl1), en[0], 0.0f, 0.0f);
  if (resampling.lresamp) return;
  e.k(e.nlund, 1) = 10000;
  lupart(ir + 1, 500, en[1], the2, 0.0f);
  if (resampling.lresamp) return;
  e.k(e.nlund, 1) = 10000;
  lupart(ir + 2, parton_code(ifl3), en[2], the3, 0.0f);
  if (resampling.lresamp) return;
  mst(9) -= 1;
  if (ip == 0) luexec();
}

} // namespace voran
