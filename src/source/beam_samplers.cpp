#include "source/beam_samplers.hpp"

#include <cmath>
#include <numbers>

#include "numerics/flabrt.hpp"
#include "numerics/lorentz.hpp"
#include "numerics/random.hpp"
#include "records/beamcm.hpp"
#include "records/qvzstk.hpp"
#include "source/flood_sources.hpp"

namespace voran {

namespace {

constexpr double kFwhm = 2.3548200450309493;  // 2 sqrt(2 ln 2): FWHM over standard deviation
constexpr double kZero = 5e-16;               // momenta, angles and lengths below count as 0
constexpr double kNoPol = 1.000000000000001;  // |ubmpol| from here on: no polarisation
constexpr double kAllPol = 0.999999999999999; // polarised fractions from here on: all
constexpr double kFold = 0.999999999999999;   // keeps a folded angle inside [-pi, pi]
constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoPi = 2 * kPi;
constexpr int kMaxDraws = 1000000; // bound of the rejection loops

// A vector given in the beam frame, in geometry coordinates.
void to_geometry(const Beamcm& b, double& a1, double& a2, double& a3) {
  if (!b.lbaxis) return;
  const double c1 = a1, c2 = a2, c3 = a3;
  a1 = b.bmaxis(1, 1) * c1 + b.bmaxis(1, 2) * c2 + b.bmaxis(1, 3) * c3;
  a2 = b.bmaxis(2, 1) * c1 + b.bmaxis(2, 2) * c2 + b.bmaxis(2, 3) * c3;
  a3 = b.bmaxis(3, 1) * c1 + b.bmaxis(3, 2) * c2 + b.bmaxis(3, 3) * c3;
}

// Adds the offset (dx, dy, dz), given in the beam frame, to the position of stack entry k.
void add_offset(const Beamcm& b, int k, double dx, double dy, double dz) {
  to_geometry(b, dx, dy, dz);
  qvzstk.xqvz(k) += dx;
  qvzstk.yqvz(k) += dy;
  qvzstk.zqvz(k) += dz;
}

double gauss() {
  double g;
  return flnrrn(g);
}

// A projected angle beyond pi brought back into [-pi, pi].
double fold(double t) {
  const double a = std::fabs(t);
  if (a <= kPi) return t;
  // Beyond a million turns the count of turns leaves the integer range, and the angle itself
  // keeps no digit of its phase: the remainder is taken directly.
  if (a > 1e6 * kTwoPi) return std::copysign(std::fmod(a + kPi, kTwoPi) - kPi, t);
  const int m = static_cast<int>((a - kPi) * kFold / kTwoPi) + 1;
  return std::copysign(a - kTwoPi * m, t);
}

} // namespace

void stbmpm() {
  const Beamcm& b = beamcm;
  double p = 0;
  int draws = 0;
  do {
    if (++draws > kMaxDraws) flabrt("STBMPM", "NO POSITIVE BEAM MOMENTUM IN 1000000 DRAWS");
    if (b.ldpgss) {
      double g = gauss();
      // The tail beyond 12 standard deviations is cut; the draws count against the bound too.
      while (std::fabs(g) > 12) {
        if (++draws > kMaxDraws) flabrt("STBMPM", "NO POSITIVE BEAM MOMENTUM IN 1000000 DRAWS");
        g = gauss();
      }
      p = b.pbeam + g * b.dpbeam / kFwhm;
    } else {
      p = b.pbeam - b.dpbeam * (0.5 - flrndm());
    }
  } while (p <= kZero);
  qvzstk.pmoqvz(qvzstk.npqvza) = p;
}

void stbmps(bool& ldirec) {
  const Beamcm& b = beamcm;
  const int k = qvzstk.npqvza;
  qvzstk.xqvz(k) = b.xbeam;
  qvzstk.yqvz(k) = b.ybeam;
  qvzstk.zqvz(k) = b.zbeam;
  if (b.lflood) {
    // A point on the flood sphere with its inward direction, neither rotated nor diverged.
    double px, py, pz;
    sflood(px, py, pz, qvzstk.txqvz(k), qvzstk.tyqvz(k), qvzstk.tzqvz(k));
    qvzstk.xqvz(k) += b.rflood * px;
    qvzstk.yqvz(k) += b.rflood * py;
    qvzstk.zqvz(k) += b.rflood * pz;
    ldirec = true;
    return;
  }
  if (b.lvlcar || b.lvlsph || b.lvlcyl) {
    double dx, dy, dz;
    if (b.lvlcar)
      rncrvl(dx, dy, dz, b.dxvlmn, b.dxvlmx, b.dyvlmn, b.dyvlmx, b.dzvlmn, b.dzvlmx, false);
    else if (b.lvlsph)
      rnspvl(dx, dy, dz, b.rvlmin, b.rvlmax);
    else
      rncyvl(dx, dy, dz, b.rvlmin, b.rvlmax, b.dzvlmn, b.dzvlmx, false);
    add_offset(b, k, dx, dy, dz);
    ldirec = false;
    return;
  }

  if (b.xspot > 0) {
    if (b.lbeamc) {
      // Uniform in area between the inner radius yspot and the outer radius xspot.
      const double r =
          std::sqrt(b.yspot * b.yspot + flrndm() * (b.xspot - b.yspot) * (b.xspot + b.yspot));
      double sfe, cfe;
      sfecfe(sfe, cfe);
      add_offset(b, k, r * cfe, r * sfe, 0);
      return;
    }
    const double dx = b.ldxgss ? gauss() * b.xspot / kFwhm : (flrndm() - 0.5) * b.xspot;
    add_offset(b, k, dx, 0, 0);
  }
  if (b.yspot > 0) {
    const double dy = b.ldygss ? gauss() * b.yspot / kFwhm : (flrndm() - 0.5) * b.yspot;
    add_offset(b, k, 0, dy, 0);
  }
  ldirec = false;
}

void stbmdv(bool ldirec) {
  if (ldirec) return;
  const Beamcm& b = beamcm;
  const int k = qvzstk.npqvza;
  double u = b.ubeam, v = b.vbeam, w = b.wbeam;

  if (b.divbm >= kZero) {
    double cde, sde, sfe, cfe;
    if (b.ldvgss) {
      // Two projected angles; a pair with exactly one of them beyond pi/2 is redrawn.
      double t1 = 0, t2 = 0;
      for (int draws = 1;; ++draws) {
        if (draws > kMaxDraws) flabrt("STBMDV", "NO ACCEPTABLE PROJECTED ANGLES IN 1000000 DRAWS");
        t1 = fold(b.divbm * gauss() / kFwhm);
        t2 = fold(b.divbm * gauss() / kFwhm);
        if ((std::fabs(t1) > kHalfPi) == (std::fabs(t2) > kHalfPi)) break;
      }
      if (std::fabs(std::fabs(t1) - kHalfPi) <= kZero) {
        cde = 0;
        sde = 1;
        sfe = std::copysign(1.0, t1);
        cfe = 0;
      } else if (std::fabs(std::fabs(t2) - kHalfPi) <= kZero) {
        cde = 0;
        sde = 1;
        sfe = 0;
        cfe = std::copysign(1.0, t2);
      } else {
        // Polar angle arctan(s), s = sqrt(tan^2 t1 + tan^2 t2), as cosine and sine.
        const double a1 = std::tan(t1), a2 = std::tan(t2);
        const double s = std::sqrt(a1 * a1 + a2 * a2);
        if (s > 0) {
          const double h = std::sqrt(1 + s * s);
          cde = 1 / h;
          sde = s / h;
          sfe = a1 / s;
          cfe = a2 / s;
        } else { // both angles exactly 0: the beam direction itself
          cde = 1;
          sde = 0;
          sfe = 0;
          cfe = 1;
        }
      }
    } else {
      sfecfe(sfe, cfe);
      if (b.divbm > kTwoPi) {
        cde = 2 * flrndm() - 1;
      } else {
        // Uniform in solid angle inside the cone of half-aperture divbm/2.
        const double c = std::cos(b.divbm / 2);
        cde = (1 - c) * flrndm() + c;
      }
      sde = std::sqrt((1 - cde) * (1 + cde));
    }
    ttrans(b.ubeam, b.vbeam, b.wbeam, cde, sde, sfe, cfe, u, v, w);
  }
  to_geometry(b, u, v, w);
  qvzstk.txqvz(k) = u;
  qvzstk.tyqvz(k) = v;
  qvzstk.tzqvz(k) = w;
}

bool beam_fixed_start(double& x, double& y, double& z, double& u, double& v, double& w) {
  const Beamcm& b = beamcm;
  if (b.lflood || b.lvlcar || b.lvlsph || b.lvlcyl || b.xspot > 0 || b.yspot > 0) return false;
  x = b.xbeam;
  y = b.ybeam;
  z = b.zbeam;
  u = b.ubeam;
  v = b.vbeam;
  w = b.wbeam;
  to_geometry(b, u, v, w);
  return true;
}

void stbmpl() {
  const Beamcm& b = beamcm;
  const int k = qvzstk.npqvza;
  double px = b.ubmpol, py = b.vbmpol, pz = b.wbmpol;
  if (std::fabs(px) >= kNoPol) {
    qvzstk.txpol(k) = px;
    qvzstk.typol(k) = py;
    qvzstk.tzpol(k) = pz;
    return;
  }
  to_geometry(b, px, py, pz);
  const double dx = qvzstk.txqvz(k), dy = qvzstk.tyqvz(k), dz = qvzstk.tzqvz(k);
  if (b.lpperp) {
    const double pd = px * dx + py * dy + pz * dz;
    px -= pd * dx;
    py -= pd * dy;
    pz -= pd * dz;
    const double len = std::sqrt(px * px + py * py + pz * pz);
    if (len < kZero) {
      // A polarisation along the direction has no perpendicular part: unpolarised primary.
      qvzstk.txpol(k) = -2;
      qvzstk.typol(k) = 0;
      qvzstk.tzpol(k) = 0;
      return;
    }
    px /= len;
    py /= len;
    pz /= len;
  }
  if (b.polfra < kAllPol && flrndm() >= b.polfra) {
    if (b.lpfrac) {
      // Outside the polarised fraction: turned by a right angle about the direction.
      const double cx = dy * pz - dz * py, cy = dz * px - dx * pz, cz = dx * py - dy * px;
      px = cx;
      py = cy;
      pz = cz;
    } else {
      px = -2;
    }
  }
  qvzstk.txpol(k) = px;
  qvzstk.typol(k) = py;
  qvzstk.tzpol(k) = pz;
}

} // namespace voran
