// Boost of decay products to the laboratory, the genstk room check and the spin renormalisation
// shared by the decay routines.
#include "decay/decay_kinematics.hpp"

#include <cctype>
#include <string>

#include "numerics/flabrt.hpp"
#include "records/dcdrbs.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
constexpr double kTinyAxis = 5e-16; // below it the axis is taken along z
} // namespace

void decay_boost_to_lab(double m, const DecayBoost& b, double e, double px, double py, double pz,
                        double ux, double uy, double uz, double& t, double& p, double& cx,
                        double& cy, double& cz) {
  if (b.ldcrst) {
    t = e - m;
  } else {
    const double q = px * b.etax + py * b.etay + pz * b.etaz;
    t = e * b.gamcms + q - m;
    const double f = q / (b.gamcms + 1) + e;
    px += b.etax * f;
    py += b.etay * f;
    pz += b.etaz * f;
  }
  if (t < 0) t = 0;
  const double plen = std::sqrt(px * px + py * py + pz * pz);
  if (!(m > 1e-30))
    p = t;
  else
    p = b.ldcrst ? plen : std::sqrt((2 * m + t) * t);
  if (plen > 0) {
    cx = px / plen;
    cy = py / plen;
    cz = pz / plen;
  } else {
    cx = ux;
    cy = uy;
    cz = uz;
  }
}

void decay_to_lab(int k, double m, const DecayBoost& b) {
  Genstk& g = genstk;
  decay_boost_to_lab(m, b, g.tki(k), g.cxr(k), g.cyr(k), g.czr(k), 0, 0, 1, g.tki(k), g.plr(k),
                     g.cxr(k), g.cyr(k), g.czr(k));
}

void decay_genstk_room(const char* routine, int n) {
  if (genstk.np + n <= dimpar::mxp) return;
  std::string name(routine);
  rt::write_l(iounit::lunout, " **** " + name + ": overflow of Genstk common");
  rt::write_l(iounit::lunout, " during decay product generation !!! **** ");
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  flabrt(name, "GENSTK OVERFLOW");
}

void decay_spin_renorm(const char* name, double& sx, double& sy, double& sz) {
  const double t = sx * sx + sy * sy + sz * sz;
  if (std::fabs(t - 1) > 2e-13)
    rt::write_l(iounit::lunerr, std::string(" ") + name + ": cosine troubles!! TXYZ", t, sx, sy,
                sz);
  const double f = 1 - 0.5 * (t - 1) + 0.375 * (t - 1) * (t - 1);
  sx *= f;
  sy *= f;
  sz *= f;
}

void decay_bias_axis_to_spin_frame(bool along_z, double tzzpol, double sinth, double costh,
                                   double sinph, double cosph) {
  Dcdrbs& d = dcdrbs;
  if (!along_z) {
    const double u = d.sth0dc * d.cph0dc, v = d.sth0dc * d.sph0dc, w = d.cth0dc;
    const double wp = u * cosph * sinth + v * sinph * sinth + w * costh;
    const double up = u * cosph * costh + v * sinph * costh - w * sinth;
    const double vp = v * cosph - u * sinph;
    d.cth0dc = wp;
    const double s = (1 - wp) * (1 + wp);
    d.sth0dc = s > 0 ? std::sqrt(s) : 0.0;
    if (d.sth0dc > kTinyAxis) {
      d.sph0dc = vp / d.sth0dc;
      d.cph0dc = up / d.sth0dc;
    } else {
      d.sph0dc = 0;
      d.cph0dc = 1;
    }
  } else if (tzzpol < 0) {
    d.cth0dc = -d.cth0dc;
    d.sph0dc = -d.sph0dc;
    d.cph0dc = -d.cph0dc;
  }
}

} // namespace voran
