// Jet and particle set-ups.
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"

namespace voran {

// Minimal version: stores the particle or partons without the driver call, the record-size
// warning and the colour-flow lines; the set-ups with their checks replace these.
void lupart(int ip, int kf, float pe, float the, float phi) {
  const int ir = ip > 1 ? ip : 1;
  lujets.k(ir, 1) = 0;
  lujets.k(ir, 2) = kf;
  if (ludat1.mst(9) == 0) lujets.plund(ir, 5) = ulmass(1, kf);
  const float m = lujets.plund(ir, 5);
  lujets.plund(ir, 4) = pe > m ? pe : m;
  const float pa = std::sqrt(lujets.plund(ir, 4) * lujets.plund(ir, 4) - m * m);
  lujets.plund(ir, 1) = pa * std::sin(the) * std::cos(phi);
  lujets.plund(ir, 2) = pa * std::sin(the) * std::sin(phi);
  lujets.plund(ir, 3) = pa * std::cos(the);
  lujets.nlund = ir;
}

void lu2jet(int ip, int ifl1, int ifl2, float ecm) {
  const int ir = ip != 0 ? std::abs(ip) : 1;
  auto code = [](int ifl) { return ifl >= 0 ? 500 + ifl : -(500 + std::abs(ifl)); };
  lujets.plund(ir, 5) = ulmass(2, ifl1);
  lujets.plund(ir + 1, 5) = ulmass(2, ifl2);
  const float m1 = lujets.plund(ir, 5), m2 = lujets.plund(ir + 1, 5);
  const float pe1 = 0.5f * (ecm + (m1 * m1 - m2 * m2) / ecm);
  ludat1.mst(9) += 1;
  lupart(ir, code(ifl1), pe1, 0.0f, 0.0f);
  lujets.k(ir, 1) = 10000;
  lupart(ir + 1, code(ifl2), ecm - pe1, ludat1.par(71), 0.0f);
  ludat1.mst(9) -= 1;
}

void lu3jet(int ip, int ifl1, int ifl3, float ecm, float /*x1*/, float /*x3*/) {
  lu2jet(ip, ifl1, ifl3, ecm);
}

} // namespace voran
