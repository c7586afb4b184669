// Final direction of a multiply scattered step and its two-segment path.
//
// The step algorithm samples the deflection (uprime, vprime, costhe) in the frame of the initial
// direction. For a straight chord it is turned into the laboratory frame. After a chord bent by a
// magnetic field the deflection is re-expressed around the direction the field produced: the
// component along the field does not change, and the angle to the chord is kept.
#include "dedx/scattered_direction.hpp"

#include <cmath>

#include "numerics/random.hpp"
#include "records/emgtrn.hpp"
#include "records/mcshlp.hpp"
#include "records/mulbou.hpp"

namespace voran {

namespace {

// (a, b, c) in the frame of the initial direction, turned into the laboratory frame.
void to_lab(double a, double b, double c, double& u, double& v, double& w) {
  const Mcshlp& h = mcshlp;
  if (h.lsmpan) {
    u = a;
    v = b;
    w = c * h.wold;
    return;
  }
  u = a * h.cosph0 * h.wold - b * h.sinph0 + c * h.uold;
  v = a * h.sinph0 * h.wold + b * h.cosph0 + c * h.vold;
  w = c * h.wold - a * h.sinth0;
}

} // namespace

void mcsfan([[maybe_unused]] bool llda, double& uu, double& vv, double& ww) {
  if (emgtrn.lmcsmg) {
    uu = emgtrn.umcsmg;
    vv = emgtrn.vmcsmg;
    ww = emgtrn.wmcsmg;
    return;
  }
  to_lab(mcshlp.uprime, mcshlp.vprime, mcshlp.costhe, uu, vv, ww);
}

void mcsfam(bool llda, double& uu, double& vv, double& ww) {
  const Mcshlp& h = mcshlp;
  if (emgtrn.lmcsmg) {
    uu = emgtrn.umcsmg;
    vv = emgtrn.vmcsmg;
    ww = emgtrn.wmcsmg;
    return;
  }
  const double tx = uu, ty = vv, tz = ww;
  if (!llda) {
    // The deflection applied around the direction at the end of the field step.
    const double s2 = tx * tx + ty * ty;
    if (s2 < 2.5e-31) {
      uu = h.uprime;
      vv = h.vprime;
      ww = tz * h.costhe;
      return;
    }
    const double s = std::sqrt(s2);
    const double cpsi = tx / s, spsi = ty / s;
    uu = h.uprime * cpsi * tz - h.vprime * spsi + tx * h.costhe;
    vv = h.uprime * spsi * tz + h.vprime * cpsi + ty * h.costhe;
    ww = tz * h.costhe - s * h.uprime;
    return;
  }
  double fx, fy, fz;
  to_lab(h.uprime, h.vprime, h.costhe, fx, fy, fz);
  const double bx = lomgel.btx, by = lomgel.bty, bz = lomgel.btz;
  const double cosa = bx * tx + by * ty + bz * tz;
  const double sin2a = (1.0 - cosa) * (1.0 + cosa);
  double nx = fx, ny = fy, nz = fz;
  if (sin2a >= 5e-16) {
    // sigf: component along the field; sig: cosine between chord and final direction, which the
    // result keeps relative to t.
    const double sigf = fx * bx + fy * by + fz * bz;
    const double sig = h.uiprim * h.uprime + h.viprim * h.vprime + h.coseta * h.costhe;
    const double hh = sigf * sigf + sig * sig - 2.0 * sig * sigf * cosa;
    if (hh < sin2a) {
      const double sina = std::sqrt(sin2a);
      const double rh = std::sqrt(hh);
      double c = std::sqrt((sina - rh) * (sina + rh)) / sin2a;
      const double b = (sigf - cosa * sig) / sin2a;
      const double a = (sig - cosa * sigf) / sin2a;
      const double wx = ty * bz - tz * by, wy = tz * bx - bz * tx, wz = tx * by - ty * bx;
      if (flrndm() < 0.5) c = -c;
      nx = a * tx + b * bx + c * wx;
      ny = a * ty + b * by + c * wy;
      nz = a * tz + b * bz + c * wz;
    } else {
      double b = std::sqrt(std::max(0.0, (1.0 + sig) * (1.0 - sig) / sin2a));
      if (sigf - cosa * sig < 0) b = -b;
      const double a = sig - cosa * b;
      nx = a * tx + b * bx;
      ny = a * ty + b * by;
      nz = a * tz + b * bz;
    }
  }
  const double d = nx * nx + ny * ny + nz * nz - 1.0;
  const double f = 1.0 - 0.5 * d + 0.375 * d * d;
  uu = nx * f;
  vv = ny * f;
  ww = nz * f;
}

void splgnl(double ttstep, double pstep, double sstep, double txx, double tyy, double tzz) {
  Mulbou& b = mulbou;
  b.lplgnl = true;
  const double den = ttstep - sstep;
  // Called only with S < P < T; a degenerate step keeps the whole length on the first leg.
  b.pstep1 = den > 0 ? 0.5 * (ttstep + sstep - (pstep + sstep) * (pstep - sstep) / den) : ttstep;
  b.xmiddl = b.xold + b.pstep1 * b.uold;
  b.ymiddl = b.yold + b.pstep1 * b.vold;
  b.zmiddl = b.zold + b.pstep1 * b.wold;
  const double dx = b.xold + pstep * txx - b.xmiddl;
  const double dy = b.yold + pstep * tyy - b.ymiddl;
  const double dz = b.zold + pstep * tzz - b.zmiddl;
  b.pstep2 = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (b.pstep2 > 0) {
    b.umiddl = dx / b.pstep2;
    b.vmiddl = dy / b.pstep2;
    b.wmiddl = dz / b.pstep2;
  } else {
    b.umiddl = b.uold;
    b.vmiddl = b.vold;
    b.wmiddl = b.wold;
  }
}

} // namespace voran
