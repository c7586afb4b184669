// Levels and masses of excited hadrons in the QMD generator: a level of a baryon or meson
// family between two bounds, accepted with a weight proportional to its number of spin
// states, and its mass from a Breit-Wigner cut to [mmin, 2.8 GeV], optionally corrected by
// rejection against the mass-dependent total width; the mass of a hadron code at a fixed
// level; and the level rule of a baryon made at a string break.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_decay.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_relham.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd/resonance_services.hpp"
#include "records/bresbk.hpp"
#include "records/ludat1.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr float kMassCap = 2.8f; // upper end of every sampled resonance mass (GeV)
constexpr int kLevelTries = 100;
constexpr int kWidthTries = 30;
// Draws of a meson mass whose width is not positive before the search gives up.
constexpr int kMesonRedraws = 1000;

// Random level between minv and maxv.
int draw_level(int minv, int maxv) {
  if (minv == maxv) return maxv;
  const float span = static_cast<float>(maxv + 1 - minv);
  int level = minv + static_cast<int>(ranf(0) * span);
  return std::min(level, maxv);
}

// Breit-Wigner of pole m0 and width g0 cut to [mmin, kMassCap], by inversion.
struct CutBreitWigner {
  float m0 = 0, g0 = 0, c = 0, a2 = 0, xmax = 1;
  CutBreitWigner(float pole, float width, float mmin) : m0(pole), g0(width) {
    const float pi = ludat1.par(71);
    c = 2.0f * (mmin - m0) / g0;
    const float a1 = std::atan(c);
    a2 = pi / 2.0f - a1;
    const float q = (std::atan(2.0f * (kMassCap - m0) / g0) - a1) / a2;
    xmax = std::isnan(q) ? 1.0f : std::min(1.0f, q);
  }
  float draw() const {
    const float x = ranf(0) * xmax;
    const float u = std::tan(x * a2);
    return m0 + 0.5f * g0 * (u + c) / (1.0f - u * c);
  }
  // Envelope of the rejection against the mass-dependent width.
  float envelope(float m) const { return 3.0f * g0 / (g0 * g0 / 4.0f + (m - m0) * (m - m0)); }
};

} // namespace

int kresb(int igfix, int idn, int minv, int maxv, int kfbar, float& embar) {
  const Bresbk& br = bresbk;
  const Iounits& io = iounits;
  if (idn < 1 || idn > 8) {
    errex("kresb: wrong input idn");
    return 0;
  }
  if (maxv < minv) {
    errex("kresb: minv>maxv");
    return 0;
  }
  int level = 0;
  for (int itry = 1;; ++itry) {
    level = draw_level(minv, maxv);
    if (level < minv || level < 0 || level > std::min(br.mxbsta(idn), maxv)) {
      errex("kresb: wrong kmult");
      return 0;
    }
    const float w = static_cast<float>(br.jspbar(level, idn) + 1) * 0.125f;
    if (ranf(0) <= w) break;
    if (itry + 1 > kLevelTries) {
      errex("kresb abort: itry>100");
      return level;
    }
  }
  if (level == 0) {
    embar = ulmass(1, kfbar);
    return level;
  }
  const float m0 = br.embarr(level, idn), g0 = br.gambar(level, idn);
  const float mmin = std::max(br.embmin(idn), m0 - 2.0f * g0);
  if (mmin > kMassCap) {
    errex("too low maximum b mass in kresb");
    return level;
  }
  const CutBreitWigner bw(m0, g0, mmin);
  float m = bw.draw();
  if (igfix == 1) {
    for (int mtry = 1;; ++mtry) {
      const float g = dcr(level, kfbar, m);
      if (!(g > 0.0f)) {
        errex("kresb:dcr abort");
        return level;
      }
      if (mtry == kWidthTries) {
        if (io.ioflag) rt::write_l(io.iou, "-8- warning:mtry=30,kresb");
        break;
      }
      const float a = g / (g * g / 4.0f + (m - m0) * (m - m0));
      if (ranf(0) <= a / bw.envelope(m)) break;
      m = bw.draw();
    }
  }
  embar = m;
  return level;
}

int kresm(int jqqb, int igfix, int& idn, int minv, int maxv, int& kfmes, float& emmes) {
  const Bresbk& br = bresbk;
  const Iounits& io = iounits;
  if (idn < 1 || idn > 8) {
    errex("kresm: wrong input idn");
    return 0;
  }
  if (maxv < 0 || maxv > br.mxmsta(idn)) {
    errex("kresm: wrong input maxv");
    return 0;
  }
  if (maxv < minv) {
    errex("kresm: minv>maxv");
    return 0;
  }
  int level = 0;
  for (int itry = 1;; ++itry) {
    level = std::max(0, draw_level(minv, maxv));
    const float f = idn <= 4 ? 0.2f : 0.333333f;
    const float w = static_cast<float>(br.jspmes(level, idn) + 1) * f;
    if (ranf(0) <= w) break;
    if (itry + 1 > kLevelTries) {
      if (io.ioflag) rt::write_l(io.iou, "-8-", jqqb, igfix, idn, minv, maxv, kfmes);
      errex("kresm abort: itry>100");
      return level;
    }
  }
  if (jqqb == 0) {
    // Isoscalar flavour mixing of the eta/eta' and omega/phi partners.
    const float t = br.anglmx(level, idn <= 4 ? 1 : 2) / 180.0f * ludat1.par(71);
    float p = -1.0f;
    if (kfmes == 24 || kfmes == 25) {
      const float s = std::sin(t) / 1.4142135f + std::cos(t);
      p = 0.66667f * s * s;
    } else if (kfmes == 34 || kfmes == 35) {
      const float s = std::sin(t) - std::cos(t) / 1.4142135f;
      p = 0.66667f * s * s;
    }
    if (p >= 0.0f && ranf(0) < p) {
      kfmes = (kfmes == 24 || kfmes == 25) ? 49 - kfmes : 69 - kfmes;
      idn = kfmes == 24 ? 2 : kfmes == 25 ? 3 : kfmes == 34 ? 6 : 7;
    }
  }
  if (level == 0) {
    emmes = ulmass(1, kfmes);
    return level;
  }
  const float m0 = br.emmesr(level, idn), g0 = br.gammes(level, idn);
  const float mmin = br.emmmin(idn);
  if (mmin > kMassCap) {
    errex("too low maximum m mass in kresm");
    return level;
  }
  const CutBreitWigner bw(m0, g0, mmin);
  float m = bw.draw();
  if (igfix == 1) {
    int mtry = 0, redraws = 0;
    for (;;) {
      const float g = dcrm(level, kfmes, m);
      if (resampling.lresamp) return level;
      if (!(g > 0.0f)) {
        if (++redraws > kMesonRedraws) {
          errex("kresm: no mass with a positive width");
          return level;
        }
        m = bw.draw();
        continue;
      }
      if (++mtry == kWidthTries) {
        if (io.ioflag) rt::write_l(io.iou, "-8- warning:mtry=30,kresm");
        break;
      }
      const float a = g / (g * g / 4.0f + (m - m0) * (m - m0));
      if (ranf(0) <= a / bw.envelope(m)) break;
      m = bw.draw();
    }
  }
  emmes = m;
  return level;
}

float getms4(int mltp, int kf, int igfix, float emmax) {
  int k = std::abs(kf);
  int level = mltp;
  if (k > 100) {
    level = k / 100;
    k = k % 100;
  }
  constexpr int kTries = 50;
  for (int itry = 1; itry <= kTries; ++itry) {
    float m = 0;
    if (level == 0) {
      m = ulmass(1, k);
    } else if (k <= 39) {
      int idn = idnmes(k), kfm = k;
      kresm(1, igfix, idn, level, level, kfm, m);
    } else {
      kresb(igfix, idnbar(k), level, level, k, m);
    }
    if (resampling.lresamp) return -1000.0f;
    if (emmax <= 0.0f || m < emmax) return m;
  }
  return -1000.0f;
}

float getmas(int mltp, int kf, int igfix, float emmax) {
  static float emmaxs = 0;
  emmaxs = emmax;
  return getms4(mltp, kf, igfix, emmaxs);
}

int mlt810(int& kfbar, float& embar) {
  const int k = std::abs(kfbar);
  const int idn = idnbar(k);
  int level = 0;
  if (k <= 60) {
    level = static_cast<int>(ranf(0) * (1.0f + ludat1.par(77)));
    if (idn == 3 && level == 1) level = 2;
  } else if (idn == 6 && ranf(0) > ludat1.par(78)) {
    // A Sigma(1385) that is not kept: the neutral one becomes the low-lying Lambda.
    if (kfbar != 66) return -1;
    kfbar = 57;
    level = 1;
  }
  embar = getms4(level, std::abs(kfbar), 1, -1.0f);
  return level;
}

} // namespace voran
