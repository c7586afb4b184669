// Decay-direction biasing: choice of the biased product and of the biasing axis in the parent
// rest frame, sampling of the biased direction with its weight, and the rigid turn of a decay
// configuration onto the sampled direction.
#include "decay/direction_biasing.hpp"

#include <cmath>
#include <numbers>

#include "numerics/random.hpp"
#include "records/dcdrbs.hpp"
#include "user/transport_hooks.hpp"

namespace voran {
namespace {

constexpr double kTiny = 5e-16;
constexpr double kSinSqZero = 2.5e-31;
constexpr double kOnePlus = 1.000000000000001;
constexpr double kOneMinus = 0.999999999999999;

// Neutrino flavour of a particle code (sign: particle or antiparticle), 0 for the others.
int nutrno(int kp) {
  switch (kp) {
  case 5: return 1;
  case 6: return -1;
  case 27: return 2;
  case 28: return -2;
  case 43: return 3;
  case 44: return -3;
  default: return 0;
  }
}

bool is_neutrino(int kp) { return kp >= -6 && kp <= 64 && nutrno(kp) != 0; }

// No biasing for this decay: an isotropic axis is left in the record.
void refuse() {
  Dcdrbs& d = dcdrbs;
  d.ldcdbc = false;
  d.cth0dc = 2 * flrndm() - 1;
  d.sth0dc = std::sqrt((1 - d.cth0dc) * (1 + d.cth0dc));
  sfecfe(d.sph0dc, d.cph0dc);
  d.aldcdc = 2;
}

} // namespace

void stdcdb(int kpa, int /*kp1*/, int kp2, int kp3, double etax, double etay, double etaz,
            double gamcms, bool ldcrst) {
  Dcdrbs& d = dcdrbs;
  bool neutrino = false;
  int ndcy = 2;
  if (kp3 <= 0) {
    d.kpdcdr = 2;
    neutrino = kpa == 4 || is_neutrino(kp2);
  } else {
    ndcy = 3;
    const bool nu2 = is_neutrino(kp2), nu3 = is_neutrino(kp3);
    if (nu2 && !nu3) {
      d.kpdcdr = 2;
      neutrino = true;
    } else if (!nu2) {
      d.kpdcdr = 3;
      neutrino = nu3;
    } else {
      neutrino = true;
      const int k1 = d.k12ddb % 1000, k2 = d.k12ddb / 1000;
      const bool pref2 = kp2 == k1 || kp2 == k2;
      const bool pref3 = kp3 == k1 || kp3 == k2;
      if (pref2 != pref3) {
        d.kpdcdr = pref2 ? 2 : 3;
      } else {
        d.kpdcdr = flrndm() < 0.5 ? 2 : 3;
      }
    }
  }
  const bool known = kpa >= -6 && kpa <= 64;
  if (!neutrino || !known || !d.ldcdrb(kpa) || (ndcy == 3 && !d.l3bddb)) {
    refuse();
    return;
  }
  d.ldcdbc = true;
  if (d.aldcdr > kTiny) {
    d.aldcdc = d.aldcdr;
  } else {
    d.aldcdc = udcdrl(kpa, d.kpdcdr, ndcy, d.udcdrb, d.vdcdrb, d.wdcdrb);
    if (std::fabs(d.udcdrb) > kOnePlus || !(d.aldcdc >= kTiny)) {
      refuse();
      return;
    }
    d.sdcdrb = std::sqrt(d.udcdrb * d.udcdrb + d.vdcdrb * d.vdcdrb);
    if (d.sdcdrb < kTiny) {
      d.spdcdr = 0;
      d.cpdcdr = 1;
    } else {
      d.spdcdr = d.vdcdrb / d.sdcdrb;
      d.cpdcdr = d.udcdrb / d.sdcdrb;
    }
  }
  if (ldcrst) {
    d.sth0dc = d.sdcdrb;
    d.cth0dc = d.wdcdrb;
    d.sph0dc = d.spdcdr;
    d.cph0dc = d.cpdcdr;
    return;
  }
  // The parent's motion in the frame whose z axis is the biasing direction.
  double ex, ey, ez;
  if (d.sdcdrb < kTiny) {
    const double s = d.wdcdrb > 0 ? 1.0 : -1.0;
    ex = s * etax;
    ey = s * etay;
    ez = s * etaz;
  } else {
    ex = etax * d.cpdcdr * d.wdcdrb + etay * d.spdcdr * d.wdcdrb - etaz * d.sdcdrb;
    ey = etay * d.cpdcdr - etax * d.spdcdr;
    ez = etax * d.cpdcdr * d.sdcdrb + etay * d.spdcdr * d.sdcdrb + etaz * d.wdcdrb;
  }
  const double etapar = ez;
  const double etaprp = std::sqrt(ex * ex + ey * ey);
  // Rest-frame direction of a massless product that the boost turns into the biasing direction.
  const double phi0 = etaprp < kTiny ? -std::numbers::pi : std::atan2(ey, ex) - std::numbers::pi;
  const double t = etaprp / (gamcms + 1 - etapar);
  const double sth = 2 * t / (1 + t * t);
  const double cth = (1 - t) * (1 + t) / (1 + t * t);
  const double sph = std::sin(phi0), cph = std::cos(phi0);
  if (d.sdcdrb < kTiny) {
    if (d.wdcdrb > 0) {
      d.sth0dc = sth;
      d.cth0dc = cth;
      d.sph0dc = sph;
      d.cph0dc = cph;
    } else {
      d.sth0dc = sth;
      d.cth0dc = -cth;
      d.sph0dc = -sph;
      d.cph0dc = -cph;
    }
    return;
  }
  const double u = cph * sth, v = sph * sth, w = cth;
  const double up = u * d.cpdcdr * d.wdcdrb - v * d.spdcdr + w * d.cpdcdr * d.sdcdrb;
  const double vp = u * d.spdcdr * d.wdcdrb + v * d.cpdcdr + w * d.spdcdr * d.sdcdrb;
  d.cth0dc = w * d.wdcdrb - u * d.sdcdrb;
  d.sth0dc = std::sqrt(up * up + vp * vp);
  if (d.sth0dc < kTiny) {
    d.sph0dc = 0;
    d.cph0dc = 1;
  } else {
    d.sph0dc = vp / d.sth0dc;
    d.cph0dc = up / d.sth0dc;
  }
}

void dodcdb(double& cxcms, double& cycms, double& czcms, double& wcrrtn) {
  const Dcdrbs& d = dcdrbs;
  const double lambda = d.aldcdc;
  double sfe, cfe;
  sfecfe(sfe, cfe);
  const double e = std::exp(-2 / lambda);
  const double g = 1 - flrndm() * (1 - e);
  const double a = lambda * std::log(g);
  const double cth = 1 + a;
  const double s2 = (2 + a) * (-a);
  const double sth = s2 > 0 ? std::sqrt(s2) : 0.0;
  const double cx = cfe * sth, cy = sfe * sth, cz = cth;
  if (d.sth0dc > kTiny) {
    cxcms = cx * d.cph0dc * d.cth0dc - cy * d.sph0dc + cz * d.cph0dc * d.sth0dc;
    cycms = cx * d.sph0dc * d.cth0dc + cy * d.cph0dc + cz * d.sph0dc * d.sth0dc;
    czcms = cz * d.cth0dc - cx * d.sth0dc;
  } else {
    cxcms = cx;
    cycms = cy;
    czcms = d.cth0dc <= -kOneMinus ? -cz : cz;
  }
  wcrrtn = 0.5 * lambda * (1 - e) / g;
}

DecayTurn::DecayTurn(double px, double py, double pz, double nx, double ny, double nz) {
  const double p2 = px * px + py * py + pz * pz;
  const double s20 = p2 > 0 ? (px * px + py * py) / p2 : 0.0;
  if (s20 < kSinSqZero) {
    axis0 = true;
    flip0 = pz < 0;
  } else {
    const double p = std::sqrt(p2);
    sth0 = std::sqrt(s20);
    cth0 = pz / p;
    cph0 = px / (p * sth0);
    sph0 = py / (p * sth0);
  }
  const double s21 = nx * nx + ny * ny;
  if (s21 < kSinSqZero) {
    axis1 = true;
    flip1 = nz < 0;
  } else {
    sth1 = std::sqrt(s21);
    cth1 = nz;
    cph1 = nx / sth1;
    sph1 = ny / sth1;
  }
}

void DecayTurn::apply(double& x, double& y, double& z) const {
  double u, v, w;
  if (axis0) {
    const double s = flip0 ? -1.0 : 1.0;
    u = s * x;
    v = s * y;
    w = s * z;
  } else {
    u = x * cph0 * cth0 + y * sph0 * cth0 - z * sth0;
    v = y * cph0 - x * sph0;
    w = x * cph0 * sth0 + y * sph0 * sth0 + z * cth0;
  }
  if (axis1) {
    const double s = flip1 ? -1.0 : 1.0;
    x = s * u;
    y = s * v;
    z = s * w;
  } else {
    x = u * cph1 * cth1 - v * sph1 + w * cph1 * sth1;
    y = u * sph1 * cth1 + v * cph1 + w * sph1 * sth1;
    z = w * cth1 - u * sth1;
  }
}

} // namespace voran
