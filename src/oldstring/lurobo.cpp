// Rotation and Lorentz boost of a range of lines of the older string package's event record.
#include <cmath>

#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"

namespace voran {

void lurobo(float the, float phi, float bex, float bey, float bez) {
  Lujets& e = lujets;
  const int imin = ludat1.mst(1) > 1 ? ludat1.mst(1) : 1;
  const int imax = ludat1.mst(2) > 0 ? ludat1.mst(2) : e.nlund;
  if (imin > imax) return;
  // Lines whose status digit modulo 10 is 6 to 9 hold flavours or colour partners, no momenta.
  auto moves = [&e](int i) { return (e.k(i, 1) / 10000) % 10 <= 5; };

  if (the * the + phi * phi > 1e-20f) {
    const float ct = std::cos(the), st = std::sin(the);
    const float cp = std::cos(phi), sp = std::sin(phi);
    const float rot[3][3] = {{ct * cp, -sp, st * cp}, {ct * sp, cp, st * sp}, {-st, 0.0f, ct}};
    for (int i = imin; i <= imax; ++i) {
      if (!moves(i)) continue;
      const float pv[3] = {e.plund(i, 1), e.plund(i, 2), e.plund(i, 3)};
      for (int j = 0; j < 3; ++j)
        e.plund(i, j + 1) = rot[j][0] * pv[0] + rot[j][1] * pv[1] + rot[j][2] * pv[2];
    }
  }

  if (bex * bex + bey * bey + bez * bez > 1e-20f) {
    const double bx = bex, by = bey, bz = bez;
    const double ga = 1.0 / std::sqrt(1.0 - bx * bx - by * by - bz * bz);
    for (int i = imin; i <= imax; ++i) {
      if (!moves(i)) continue;
      const double px = e.plund(i, 1), py = e.plund(i, 2), pz = e.plund(i, 3), pe = e.plund(i, 4);
      const double bp = bx * px + by * py + bz * pz;
      const double gbp = ga * (ga * bp / (1.0 + ga) + pe);
      e.plund(i, 1) = static_cast<float>(px + gbp * bx);
      e.plund(i, 2) = static_cast<float>(py + gbp * by);
      e.plund(i, 3) = static_cast<float>(pz + gbp * bz);
      e.plund(i, 4) = static_cast<float>(ga * (pe + bp));
    }
  }
}

} // namespace voran
