// Explicit electron-pair production by a muon, charged hadron or heavy ion above the pair
// threshold (hvpair): the pair energy and the electron-positron sharing sampled from the double
// differential cross section under a piecewise envelope in v and rho (heavy ions: from the
// heavy-ion pair spectrum), the lepton angles, and the momentum balance given to the nucleus.
#include <algorithm>
#include <array>
#include <cmath>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/variates.hpp"
#include "photonuclear/em_interactions.hpp"
#include "photonuclear/hadron_radiation.hpp"
#include "photonuclear/radiation_kinematics.hpp"
#include "records/atffac.hpp"
#include "records/brprhv.hpp"
#include "records/cmpair.hpp"
#include "records/dpdxcm.hpp"
#include "records/genstk.hpp"
#include "records/hvtemp.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {
namespace {

constexpr double kMe = 0.00051099906;
constexpr double kTwoMe = 0.00102199812;
constexpr double kFourMe = 0.00204399624;
constexpr double kLowestT2 = 0.4121116559023781; // GeV^2: below, no explicit pair
constexpr double kLn4 = 1.3862943611198908;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kPi = 3.141592653589793;
constexpr double kDegree = 0.017453292519943295;
constexpr int kMaxTrials = 1000000; // bound of the (v, rho) rejection loop

// Reference fractions per stopping-power class, first row (times 1.6) and second row (times 4),
// with the envelope factor of the class.
struct Reference {
  std::array<double, 34> v1{}, v2{}, v1h{}, v2p{}, factor{};
  Reference() {
    for (int i = 1; i <= 33; ++i) {
      double a = 0.00015, b = 0.005;
      if (i <= 2) {
        a = 0.00015;
      } else if (i <= 4) {
        a = 0.0015;
      } else if (i <= 6) {
        a = 0.0018;
      } else if (i <= 8) {
        a = 0.0003;
      } else if (i <= 12) {
        a = 8e-05;
      } else if (i <= 14) {
        a = 7e-05;
      } else if (i <= 28) {
        a = 3e-05;
      }
      if (i >= 3 && i <= 6) {
        b = 0.02;
      } else if (i <= 8 && i >= 7) {
        b = 0.008;
      } else if (i >= 15 && i <= 28) {
        b = 0.004;
      }
      const auto k = static_cast<std::size_t>(i);
      v1[k] = a * 1.6;
      v2[k] = b * 4;
      v1h[k] = std::sqrt(v1[k]);
      v2p[k] = std::pow(v2[k], 1.5);
      factor[k] = i <= 6 ? 2.3 : (i <= 16 ? 2.7 : 3.0);
    }
  }
};
const Reference ref;

// Height of the heavy-ion pair spectrum hippsw(w) ln(wmax / w) over ln w.
double heavy_ion_peak(double x, double gamma) {
  const double l = std::log(gamma);
  const bool low = l < 2;
  if (std::fabs(x - 0.681085) < 0.2)
    return low ? gamma / 30 - 0.15 + 0.0009 * gamma * gamma : 4.4 - 3.5 * l + 0.777 * l * l;
  if (x < 1.4) {
    const double c1 = x > 1.01 ? 1 + (x - 1.01) / 3 : 1;
    return (low ? gamma / 20 - 0.16 + 0.002 * gamma * gamma : 2 - 2.3 * l + 0.765 * l * l) * c1;
  }
  if (x < 2) {
    const double c2 = x > 1.7 ? 1 + (x - 1.7) / 3 : 1;
    return (low ? gamma / 10 - 0.2 + 0.004 * gamma * gamma : 2 - 2.165 * l + 0.7785 * l * l) * c2;
  }
  return low ? -0.017 - 0.11547 * gamma + 0.010425 * gamma * gamma
             : 2.5 - 2.52 * l + 0.7776 * l * l;
}

// Pair energy eps (GeV) and electron share u of a heavy ion of Lorentz factor gamma, from the
// heavy-ion spectrum; the electron's and the positron's total energies.
void heavy_ion_pair(double gamma, double& eps, double& eel, double& epo) {
  const double x0 = cmpair.xracah;
  const double wmax = x0 * gamma, lwmax = std::log(wmax);
  const double pmax = heavy_ion_peak(x0, gamma);
  double u = 0.5;
  bool even = true;
  eps = 0.0010219981200000011;
  if (pmax > 0) {
    double x = flrndm(), f = 0;
    for (int n = 0; n < 999; ++n) {
      const double uu = (x - f) / (1 - f);
      const double w = std::exp((lwmax - kLn2) * uu + kLn2);
      f = hippsw(w) * std::log(wmax / w) / pmax;
      x = flrndm();
      if (x < f) {
        eps = kMe * w;
        even = false;
        break;
      }
    }
  }
  if (!even) {
    const double bound0 =
        (2.0 / 3.0) * eps * eps * std::log(eps / kTwoMe) *
        (eps < 0.01 ? 1.01 : 1 + 0.42 * (1 - std::exp(-0.08 * (std::log(1000 * eps) - 2))));
    if (bound0 > 0) {
      double x = flrndm(), f = 0;
      bool found = false;
      for (int n = 0; n < 999; ++n) {
        const double uu = (x - f) / (1 - f);
        const double em = uu * eps + (1 - 2 * uu) * kMe;
        const double ep = (1 - uu) * eps - (1 - 2 * uu) * kMe;
        f = (eps * eps - (4.0 / 3.0) * em * ep) * std::log(2 * em * ep / (kMe * eps)) / bound0;
        x = flrndm();
        if (x < f) {
          u = uu;
          found = true;
          break;
        }
      }
      if (!found) u = 0.5;
    }
  }
  eel = kMe + u * (eps - kTwoMe);
  epo = kMe + (1 - u) * (eps - kTwoMe);
  cmpair.rr = u;
}

} // namespace

void hvpair(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol,
            double tyypol, double tzzpol, double wee, int mmat, double sigpai) {
  Genstk& g = genstk;
  Resnuc& res = resnuc;
  Cmpair& c = cmpair;
  Hvtemp& h = hvtemp;
  const Qvzmat& q = qvzmat;
  g.np = g.np0 = 0;
  g.tv = g.tvrecl = g.tvheav = 0;
  res.ibres = res.ichbln = 0;
  res.pxres = res.pyres = res.pzres = res.ptres = 0;
  const auto unchanged = [&] {
    g.np = 1;
    g.set(1, ij, ekin, pla, txx, tyy, tzz, wee, txxpol, tyypol, tzzpol);
  };
  const double m = paprop.am(ij);
  const double e = ekin + m;
  double eel = 0, epo = 0, eps = 0, gamma = 1;
  if (ij == -2) {
    if (!(m > 0)) return unchanged();
    gamma = ekin / m + 1;
    if (!(c.xracah * gamma > 2)) return unchanged();
    c.amproj = m;
    c.eproj = e;
    heavy_ion_pair(gamma, eps, eel, epo);
    c.vv = eps / e;
  } else {
    const double z = q.ztar(mmat);
    const int ip = dpdxcm.ijdpdx(ij);
    if (!(z > 0) || !(m > 0) || ip < 1) return unchanged();
    const double tlow = std::max(2000 * m * m / z, kLowestT2);
    const double t2 = ekin * ekin;
    if (t2 < tlow) return unchanged();
    const double fs = t2 < 1.5625 * tlow ? 1.5625 * tlow / t2 : 1;
    if (!brprhv.lhpair(mmat)) flabrt("HVPAIR", "HVPAIR-MMAT");
    // Without a positive cross section of the element there is nothing to normalise to.
    if (!(sigpai > 0)) return unchanged();
    const int iz = std::clamp(rt::nint(z), 1, 100);
    const int charge = paprop.ichrge(ij);
    c.z = z;
    c.z2 = z * (z + 1);
    c.dens = q.rho(mmat);
    c.atomw = q.amss(mmat);
    c.ichrg2 = charge * charge;
    c.z13 = 121 * atffac.gmoliz(iz);
    c.amproj = m;
    c.eproj = e;
    c.amsqrt = (kMe / m) * (kMe / m);
    c.cost = c.dens * 5.403858578835126e-7 / c.atomw * c.z2 / sigpai / fs * c.ichrg2;
    const double kt = std::max(brprhv.t0pair(mmat), 0.0);
    const double vmin = kFourMe / e;
    const double gg = 1 - 1.2365409530250961 * (m / e) * c.z13;
    const double hh = std::max(vmin, (kTwoMe + kt) / e);
    c.vthres = hh;
    if (vmin > gg) flabrt("HVPAIR", "VVMIN");
    if (hh > gg) flabrt("HVPAIR", "VVMAX");

    // Envelope in v: up to four regions with densities 1, r0/v, K2 v^-1.5 and K3 v^-3.
    const auto k = static_cast<std::size_t>(ip);
    const double v1 = ref.v1[k], v2 = ref.v2[k];
    double r0 = 0.0102199812 * gg / e;
    if (r0 > gg) r0 = gg;
    double p0 = 0, p1 = 0, p2 = 0, p3 = 0, k2 = 0, k3 = 0, b0 = hh, b1 = hh, b2 = hh, ff = 1;
    if (r0 > hh) {
      p0 = r0 - hh;
      b0 = r0;
    }
    double vu = 0;
    if (r0 < v1) {
      const double a = 1 + r0 / (2 * v1);
      if (v1 <= hh) {
        const double b = v1 / hh < 0.5 ? 1 + v1 / hh : 1.5;
        b1 = hh;
        k2 = r0 * ref.v1h[k];
        if (v2 <= hh) {
          b2 = hh;
          ff = a * b * (1 + v2 / (3 * hh)) * (1 + 5 * hh / gg);
        } else {
          ff = a * b * (1 + hh / (3 * v2));
          b2 = std::min(v2, gg);
          p2 = 2 * k2 * (1 / std::sqrt(hh) - 1 / std::sqrt(b2));
        }
      } else {
        const double b = hh / v1 < 0.5 ? 1 + hh / v1 : 1.5;
        const double cc = 0.25 * hh / r0 < 0.7 ? 1 + 0.25 * hh / r0 : 1.7;
        ff = a * b * cc;
        if (gg > v1) {
          b1 = v1;
          p1 = r0 * std::log(v1 / b0);
          b2 = std::min(v2, gg);
          k2 = r0 * ref.v1h[k];
          p2 = 2 * k2 * (1 / ref.v1h[k] - 1 / std::sqrt(b2));
        } else {
          b1 = gg;
          ff *= 1.5;
          p1 = r0 * std::log(gg / b0);
          b2 = v2;
        }
      }
      vu = std::max(hh, v1);
    } else {
      ff = (1.5 + 0.2 * r0 / v1) * (1 + v2 / (3 * hh));
      b1 = b0;
      k2 = r0 * std::sqrt(r0);
      if (v2 <= hh) {
        b2 = hh;
        ff *= 1 + 5 * hh / gg;
      } else {
        b2 = std::min(v2, gg);
        p2 = 2 * k2 * (1 / std::sqrt(b0) - 1 / std::sqrt(b2));
      }
      vu = std::max(hh, r0);
    }
    if (v2 >= gg) {
      ff *= 1.5;
    } else if (hh < v2) {
      k3 = k2 * ref.v2p[k];
      p3 = (k3 / 2) * (1 / (b2 * b2) - 1 / (gg * gg));
    } else {
      p3 = 1;
      k3 = 2 / (1 / (b2 * b2) - 1 / (gg * gg));
    }
    const double total = p0 + p1 + p2 + p3;
    if (!(total > 0)) return unchanged();
    const double kappa = 1 / total;
    ff *= ref.factor[k];
    const double m_e = m / e;

    double v = 0, rho = 0;
    for (int trial = 1;; ++trial) {
      if (trial > kMaxTrials) flabrt("HVPAIR", "NO PAIR AFTER 1000000 TRIALS");
      ++h.ismpef;
      const double s = flrndm() * total;
      double env = 0;
      if (s < p0) {
        h.ivint = 0;
        v = hh + s;
        env = kappa;
      } else if (s < p0 + p1) {
        h.ivint = 1;
        v = b0 * std::exp((s - p0) / r0);
        env = kappa * r0 / v;
      } else if (s < p0 + p1 + p2) {
        h.ivint = 2;
        const double u = 1 / (1 / std::sqrt(b1) - (s - p0 - p1) / (2 * k2));
        v = u * u;
        env = kappa * k2 / (v * u);
      } else {
        if (!(p3 > 0)) continue;
        h.ivint = 3;
        v = 1 / std::sqrt(1 / (b2 * b2) - 2 * (s - p0 - p1 - p2) / k3);
        env = kappa * k3 / (v * v * v);
      }
      if (!(v > 0 && v < 1)) continue;
      const double rm = 1 - kTwoMe / (e * v);
      const double arg = 1 - kFourMe / (e * v);
      const double rb = arg >= 0 ? (1 - 6 * m_e * m_e / (1 - v)) * std::sqrt(arg) : rm;
      const double rmax = std::min(rb, rm);
      if (h.ivint <= 1 || v < vu) {
        rho = flrndm();
      } else {
        const double d06 = dsdvdr(v, 0.6);
        const double d09 = dsdvdr(v, 0.9);
        double beta = 0.99;
        bool steep = true;
        if (d06 > 0) {
          const double ratio = d09 / d06;
          if (ratio < 1.3) {
            steep = false;
          } else {
            const double cv = 1.9 - 0.78 * (v - 1) * (v - 1);
            beta = std::min(std::log(ratio * cv) / kLn4, 0.99);
          }
        }
        if (!steep) {
          rho = flrndm();
        } else {
          const double a = (1 - beta) / (1 - 0.6 * beta);
          const double r = flrndm();
          if (r <= 0.6 * a) {
            rho = r / a;
            env *= a;
          } else {
            const double y = 1 - ((1 - beta) / 0.4) * (r / a - 0.6);
            const double zeta = y > 0 ? std::pow(y, 1 / (1 - beta)) : 0;
            rho = 1 - 0.4 * zeta;
            if (rho > rmax || !(zeta > 0)) continue;
            env *= a * y / zeta;
          }
        }
      }
      if (rho > rmax) continue;
      env *= 0.5 * ff;
      const double f = dsdvdr(v, rho) / env;
      h.fwrngm = std::max(h.fwrngm, f);
      if (f > 1) ++h.iwrngr;
      if (f < h.frejmx) {
        h.frejmx = f;
        h.vvrjmx = v;
        h.rrrjmx = rho;
      }
      if (flrndm() < f) break;
    }
    eps = v * e;
    c.vv = v;
    if (flrndm() < 0.5) {
      epo = eps * (1 + rho) / 2;
      eel = eps - epo;
      c.rr = (1 - rho) / 2;
    } else {
      eel = eps * (1 + rho) / 2;
      epo = eps - eel;
      c.rr = (1 + rho) / 2;
    }
  }

  // Leptons: entry 2 the more energetic (the positron on a tie), entry 3 the other.
  const bool pos2 = epo >= eel;
  const double me3 = paprop.am(3), me4 = paprop.am(4);
  g.kpart(2) = pos2 ? 4 : 3;
  g.kpart(3) = pos2 ? 3 : 4;
  g.tki(2) = pos2 ? epo - me4 : eel - me3;
  g.tki(3) = pos2 ? eel - me3 : epo - me4;
  for (int n = 2; n <= 3; ++n) {
    const double ml = g.kpart(n) == 3 ? me3 : me4;
    g.tki(n) = std::max(g.tki(n), 0.0);
    g.plr(n) = std::sqrt((2 * ml + g.tki(n)) * g.tki(n));
    g.wei(n) = wee;
    g.agesec(n) = 0;
    g.infext(n) = 0;
    g.cxrpol(n) = -2;
    g.cyrpol(n) = g.czrpol(n) = 0;
  }
  const double p2 = g.plr(2), p3 = g.plr(3);
  // Polar angle of entry 3: exponential in theta (sin theta exp(-theta/w)) or Student-t tails.
  double theta = 0, sint = 0, cost = 1;
  if (p3 > 0 && p2 > 0) {
    double x = flrndm(), wgt;
    const double q32 = p3 / p2;
    if (x < q32) {
      x *= p2 / p3;
      wgt = 1 - p2 / 0.08;
    } else {
      x = (x - q32) / (1 - q32);
      wgt = 1 - p3 / 0.08;
    }
    if (!(wgt > 0)) wgt = 0;
    const double wth = 48 / (1000 * p3 + 3) * kDegree;
    bool fixed_sin = false;
    if (x < wgt) {
      double xp = x / wgt, f = 0;
      for (int n = 0;; ++n) {
        if (n >= 100000) flabrt("HVPAIR", "NO LEPTON ANGLE AFTER 100000 TRIALS");
        const double t = 1 - (xp - f) / (1 - f);
        const double rt_ = (1 - flrndm()) * t;
        theta = rt_ > 0 ? -wth * std::log(rt_) : kPi;
        fixed_sin = false;
        if (!(theta <= kPi)) {
          theta = kPi;
          fixed_sin = true;
        }
        const double st = fixed_sin ? 1.2246467991473532e-16 : std::sin(theta);
        f = theta > 0 ? st / theta : 1;
        xp = flrndm();
        if (xp < f) break;
      }
    } else {
      for (int n = 0;; ++n) {
        if (n >= 100000) flabrt("HVPAIR", "NO LEPTON ANGLE AFTER 100000 TRIALS");
        theta = std::fabs(smstud(3)) / (2.78 * 1000 * p3);
        if (theta <= kPi) break;
      }
    }
    sint = fixed_sin ? 1.2246467991473532e-16 : std::sin(theta);
    cost = fixed_sin ? -1 : std::cos(theta);
  }
  double cphi, sphi;
  radiation::disc_azimuth("HVPAIR", cphi, sphi);
  double u3[3] = {cphi * sint, sphi * sint, cost};
  const double sint2 = p2 > 0 ? std::min(sint * p3 / p2, 1.0) : 0;
  const double cost2 = std::sqrt((1 - sint2) * (1 + sint2));
  double u2[3] = {-cphi * sint2, -sphi * sint2, cost2};
  if (ij == -2 && flrndm() < 0.5) {
    // The pair taken as made in the ion's rest frame: reversed along z and boosted with it.
    const double eta = pla / m;
    eps = 0;
    for (int n = 2; n <= 3; ++n) {
      double* u = n == 2 ? u2 : u3;
      const double ml = g.kpart(n) == 3 ? me3 : me4;
      const double pl = g.plr(n), es = g.tki(n) + ml;
      const double px = pl * u[0], py = pl * u[1], pz = -pl * u[2];
      const double ee = gamma * es + eta * pz;
      const double pzz = eta * es + gamma * pz;
      const double pp = std::sqrt(px * px + py * py + pzz * pzz);
      if (pp > 0) {
        u[0] = px / pp;
        u[1] = py / pp;
        u[2] = pzz / pp;
      }
      g.tki(n) = std::max(ee - ml, 0.0);
      g.plr(n) = std::sqrt((2 * ml + g.tki(n)) * g.tki(n));
      eps += ee;
    }
  }
  radiation::turn_to_lab(txx, tyy, tzz, u3[0], u3[1], u3[2], g.cxr(3), g.cyr(3), g.czr(3),
                         " Hvpair TXYZ-3:", 2e-13);
  radiation::turn_to_lab(txx, tyy, tzz, u2[0], u2[1], u2[2], g.cxr(2), g.cyr(2), g.czr(2),
                         " Hvpair TXYZ-2:", 2e-13);
  const double t1 = ekin - eps;
  g.np = 3;
  g.kpart(1) = ij;
  g.tki(1) = t1;
  g.plr(1) = t1 > 0 ? std::sqrt((2 * m + t1) * t1) : 0;
  g.cxr(1) = txx;
  g.cyr(1) = tyy;
  g.czr(1) = tzz;
  g.wei(1) = wee;
  g.agesec(1) = 0;
  g.infext(1) = 0;
  if (std::fabs(txxpol) > 1 || flrndm() < eps / ekin) {
    g.cxrpol(1) = -2;
    g.cyrpol(1) = g.czrpol(1) = 0;
  } else {
    g.cxrpol(1) = txxpol;
    g.cyrpol(1) = tyypol;
    g.czrpol(1) = tzzpol;
  }
  res.pxres = pla * txx;
  res.pyres = pla * tyy;
  res.pzres = pla * tzz;
  for (int n = 1; n <= 3; ++n) {
    res.pxres -= g.plr(n) * g.cxr(n);
    res.pyres -= g.plr(n) * g.cyr(n);
    res.pzres -= g.plr(n) * g.czr(n);
  }
}

} // namespace voran
