// Scattering angles of two-body collisions and the Lorentz transformation of particle ranges:
// the exponential momentum-transfer law of inelastic final states, the low-energy
// nucleon-nucleon elastic law, the elastic slope, and rotation plus boost of table rows.
#include <cmath>

#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_run.hpp"
#include "records/parmbl.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

void angin(float s, float pr, float prold, int /*icltyp*/, float& t1, float& c1) {
  if (qmdfirst.angin) {
    qmd_version_report("module: a n g i n                             ",
                       "ver devo 1.07 ---- 09-mar-91     ");
    qmdfirst.angin = false;
  }
  const Cvalbk& cv = cvalbk;
  const float pi2 = prtpar.pi2;
  const float ta = 2 * pr * prold;
  if (parmbl.ida(37) == 1 || !(ta > 0)) {
    // Isotropic: the option, or no momentum transfer scale at all (the A -> 0 limit).
    c1 = 1 - 2 * ranf(0);
  } else {
    const float a = 6 + std::fmax(cv.cvalu0, 0.23f * (std::log(s * s) - 4.6051702f));
    const float aa = a * ta;
    if (aa > 35) {
      // exp(A cos) would underflow at its lower end: the square-root form near cos = 1.
      float v = 0;
      bool found = false;
      for (int n = 1; n <= 100; ++n) {
        const float z = std::fmax(ranf(0), cv.cvalu2);
        v = 1 + (2 / aa) * std::log(z);
        if (v >= 0) {
          c1 = std::sqrt(v);
          found = true;
          break;
        }
      }
      if (!found) {
        c1 = v;
        errex("no cosine theta found in angin");
      }
    } else {
      const float y = ranf(0);
      c1 = 1 + std::log((1 - y) * std::exp(-2 * aa) + y) / aa;
    }
  }
  if (std::fabs(c1) > 1) c1 = std::copysign(cv.cvalu1, c1);
  t1 = ranf(0) * pi2;
}

void angnp(int& iang, float srt, float& c1, float& t1) {
  const Cvalbk& cv = cvalbk;
  const float emnuc = prtpar.emnuc;
  iang = 0;
  // Laboratory kinetic energy of the nucleon-nucleon pair.
  const float t = (srt * srt - 4 * emnuc * emnuc) / (2 * emnuc);
  const float big = std::fmax(1.0f, t);
  const float prob = 1 / (big * big);
  if (ranf(0) > prob) return;
  iang = 1;
  if (t <= 0.02f) {
    c1 = 1 - 2 * ranf(0);
  } else {
    // |cos| = x has the density c + (1 - 0.02/T) x^4 on [0, 1]: its cumulative function
    // (b x + x^5) a is inverted by bisection and one Newton step.
    const float c = t < 0.04f ? 1.0f : 0.04f / t;
    const float a = (1 - 0.02f / t) / 5;
    const float b = c / a;
    const float z = 1 - 2 * ranf(0);
    const float u = std::fabs(z);
    const float sgn = std::copysign(cv.cvalu1, z);
    const float rhs = u * (c + a) / a;
    float x = 0, d = 1;
    for (int k = 1; k <= 25; ++k) {
      x += d / float(1 << k);
      const float lhs = b * x + x * x * x * x * x;
      d = rhs - lhs >= 0 ? 1.0f : -1.0f;
    }
    const float x4 = x * x * x * x;
    x += (rhs - (b * x + x4 * x)) / (5 * x4 + b);
    if (x < 0 || x > 1) {
      if (iounits.ioflag) rt::write_l(iounits.iou, "-8- warning: wrong xstor in angnp", x, u);
      x = std::fmin(std::fmax(x, cv.cvalu0), cv.cvalu1);
    }
    c1 = sgn * x;
  }
  t1 = ranf(0) * prtpar.pi2;
}

float slopet(int icltyp, float pr, float s, float emm, float sig) {
  const float emnuc = prtpar.emnuc;
  const float f = icltyp >= 4 ? sig / 40 : 1.0f;
  float slope;
  if (pr < 0.95f) {
    const float g = std::pow(3.65f * (s - emm), 6.0f);
    slope = 6 * g / (g + 1);
  } else {
    // Laboratory momentum of a nucleon pair with this c.m. momentum.
    const float s2 = 4 * (pr * pr + emnuc * emnuc);
    const float plab = std::sqrt((s2 - 4 * emnuc * emnuc) * s2) / (2 * emnuc);
    slope = 9.2f + 0.27f * std::log(plab) - 5.7f / std::sqrt(plab);
  }
  return slope * f;
}

void trobo(int idec, int imin, int imax, float the, float phi, float bex, float bey, float bez) {
  if (imin < 1 || imax > ntotma) {
    if (iounits.ioflag) rt::write_l(iounits.iou, "-8- wrong imin,imax in trobo", imin, imax);
    errex("stop");
    return;
  }
  if (imin > imax) return;
  Bl4& r = bl4;
  auto& v = idec == 1 ? r.p : r.x;
  if (the * the + phi * phi > cvalbk.cvalu4) {
    const float ct = std::cos(the), st = std::sin(the);
    const float cp = std::cos(phi), sp = std::sin(phi);
    const float rot[3][3] = {{ct * cp, -sp, st * cp}, {ct * sp, cp, st * sp}, {-st, 0, ct}};
    for (int i = imin; i <= imax; ++i) {
      const float w[3] = {v(1, i), v(2, i), v(3, i)};
      for (int j = 0; j < 3; ++j)
        v(j + 1, i) = rot[j][0] * w[0] + rot[j][1] * w[1] + rot[j][2] * w[2];
    }
  }
  const double bx = bex, by = bey, bz = bez;
  const double b2 = bx * bx + by * by + bz * bz;
  if (b2 >= 1) {
    // A boost needs a speed below that of light (the Lorentz factor would not exist).
    if (iounits.ioflag) rt::write_l(iounits.iou, "-8- trobo: boost speed^2 not below 1", b2);
    errex("stop");
    return;
  }
  if (b2 > 1.0e-20) {
    const double g = 1 / std::sqrt(1 - b2);
    for (int i = imin; i <= imax; ++i) {
      const double wx = v(1, i), wy = v(2, i), wz = v(3, i), e = v(0, i);
      const double bp = bx * wx + by * wy + bz * wz;
      const double k = g * (g * bp / (1 + g) + e);
      v(1, i) = static_cast<float>(wx + k * bx);
      v(2, i) = static_cast<float>(wy + k * by);
      v(3, i) = static_cast<float>(wz + k * bz);
      v(0, i) = static_cast<float>(g * (e + bp));
    }
  }
}

} // namespace voran
