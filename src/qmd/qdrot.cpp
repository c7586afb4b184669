// Re-alignment of the formation path of a hadron still in formation: in the frame moving with
// a given velocity, the remaining formation path and the formation velocity are turned onto
// the direction of the hadron's present momentum with their lengths kept, and the formation
// time follows from the turned path.
#include <algorithm>
#include <cmath>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_decay.hpp"
#include "qmd/qmd_run.hpp"
#include "records/kstorbk.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

void qdrot(int ind, int ident, float bx, float by, float bz) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  Lujets& lj = lujets;
  Ludat1& l1 = ludat1;
  if (nlist2.switch_(19) || b.itdth(2, ident) == 0 || r.tlast(ind) >= r.tdtg(ident)) return;
  const int idecha = r.tdtg(ident) == r.decay(ind) ? 1 : 0;
  const float bsq = bx * bx + by * by + bz * bz;
  if (bsq >= 1.0f) {
    if (iounits.ioflag) rt::write_l(iounits.iou, "-8-", bx, by, bz, bsq);
    errex("qdrot:velocities out of range");
    return;
  }
  if (r.qdot(0, ind) == 0.0f || b.ityp(ind) == -9999) return;
  if (lj.nlund + 3 > Lujets::mxlund) {
    errex("n2dec:nlund>2000");
    return;
  }
  lj.nlund += 3;
  const int e1 = lj.nlund - 2, e2 = lj.nlund - 1, e3 = lj.nlund;
  const float q0 = r.qdot(0, ind);
  const float path = r.tdtg(ident) - r.tlast(ind);
  for (int e : {e1, e2, e3}) lj.k(e, 1) = 0; // scratch entries the rotation must not skip
  for (int j = 1; j <= 3; ++j) {
    lj.plund(e1, j) = r.p(j, ind);
    lj.plund(e2, j) = r.qdot(j, ind) / q0 * path;
    lj.plund(e3, j) = r.qdot(j, ind);
  }
  lj.plund(e1, 4) = r.p(0, ind);
  lj.plund(e2, 4) = path;
  lj.plund(e3, 4) = q0;
  l1.mst(1) = e1;
  l1.mst(2) = e3;
  lurobo(0, 0, -bx, -by, -bz);
  const auto length = [&lj](int e) {
    return std::sqrt(lj.plund(e, 1) * lj.plund(e, 1) + lj.plund(e, 2) * lj.plund(e, 2) +
                     lj.plund(e, 3) * lj.plund(e, 3));
  };
  const float psq = length(e1), xsq = length(e2), qdotsq = length(e3);
  lj.plund(e2, 1) = lj.plund(e2, 2) = 0;
  lj.plund(e2, 3) = xsq;
  lj.plund(e3, 1) = lj.plund(e3, 2) = 0;
  lj.plund(e3, 3) = qdotsq;
  const float px = lj.plund(e1, 1), py = lj.plund(e1, 2), pz = lj.plund(e1, 3);
  const float phi = (px == 0.0f && py == 0.0f) ? prtpar.pi2 * ranf(0) : std::atan2(py, px);
  const float c = psq > 0.0f ? std::clamp(pz / psq, -cvalbk.cvalu1, cvalbk.cvalu1) : 1.0f;
  const float theta = std::acos(c);
  l1.mst(1) = e2;
  l1.mst(2) = e3;
  lurobo(theta, phi, bx, by, bz);
  for (int j = 1; j <= 3; ++j) r.qdot(j, ind) = lj.plund(e3, j);
  r.qdot(0, ind) = lj.plund(e3, 4);
  r.tdtg(ident) = r.tlast(ind) + lj.plund(e2, 4);
  if (idecha == 1) r.decay(ind) = r.tdtg(ident);
  const int mode = parmbl.ida(38);
  if ((mode == 3 || mode == 4) && r.qdot(0, ind) != 0.0f) {
    for (int j = 0; j <= 3; ++j)
      kstorbk.stork(ident, 1 + j) =
          r.x(j, ind) + (r.qdot(j, ind) / r.qdot(0, ind)) * (r.tdtg(ident) - r.x(0, ind));
  }
  l1.mst(1) = l1.mst(2) = 0;
  lj.nlund -= 3;
}

} // namespace voran
