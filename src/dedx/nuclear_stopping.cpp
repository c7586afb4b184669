// Nuclear stopping with the universal (Ziegler-Biersack-Littmark) reduced stopping s_n(eps),
// relativistic kinematics for the largest recoil energy, and the Lindhard partition of each
// recoil's energy between ionisation and damage in the Robinson parametrisation. The
// non-ionising shares integrate the damage fraction over the recoil spectrum, whose cumulative
// form follows from eps s_n(eps) at the reduced energy of each recoil energy.
#include "dedx/nuclear_stopping.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "records/evapix.hpp"
#include "records/qvzmat.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

namespace {

constexpr double kAmu = 0.93149432;                        // GeV
constexpr double kElectronMass = 0.00051099906;            // GeV
constexpr double kElectronRadius = 2.8179409183694874e-13; // cm
constexpr double kAvogadro = 6.0221367e23;
constexpr double kScreeningUnit = 4.685017905412135e-9; // 0.8854 Bohr radii, cm
constexpr double kPi = 3.141592653589793;

// One projectile - target pair at kinetic energy t: screening length, largest recoil energy
// and reduced energy.
struct Pair {
  double a, tmax, eps;
};

// z^0.23 of the universal screening length. The charges are whole numbers, so the powers of
// the first ones are kept once computed: the stopping asks for the same few at every step.
double screening_power(double z) {
  static double kept[128] = {}; // 0 until computed (the power of z >= 1 is positive)
  if (z >= 1 && z < 128 && z == static_cast<double>(static_cast<int>(z))) {
    double& k = kept[static_cast<int>(z)];
    if (k == 0) k = std::pow(z, 0.23);
    return k;
  }
  return std::pow(z, 0.23);
}

Pair pair_of(double z1, double a1, double z2, double a2, double t, bool table_root) {
  Pair r{};
  const double alpha = z1 == 1 ? (table_root ? evapix.a21o3(rt::nint(z2)) : std::cbrt(z2))
                               : screening_power(z1) + screening_power(z2);
  r.a = kScreeningUnit / alpha;
  const double p2 = (2 * a1 * kAmu + t) * t;
  const double s = 2 * t * a2 * kAmu + (a1 + a2) * kAmu * (a1 + a2) * kAmu;
  const double pcm2 = a2 * kAmu * a2 * kAmu * p2 / s;
  r.tmax = 2 * pcm2 / (a2 * kAmu);
  r.eps = 0.5 * r.a / (z1 * z2) / kElectronMass / kElectronRadius * p2 * a2 * kAmu /
          (a1 * kAmu + t) / std::sqrt(s);
  return r;
}

// eps s_n(eps); above elimit the high-energy form 0.5 ln eps; with lseries the logarithm is
// taken from its series below eps = 1e-5.
double eps_sn(double eps, double elimit, bool lseries) {
  if (!(eps > 0)) return 0.0;
  if (eps >= elimit) return 0.5 * std::log(eps);
  const double x = 1.1383 * eps;
  const double l =
      (lseries && eps < 1e-5) ? x * (1 - x * (0.5 - x * (1.0 / 3 - 0.25 * x))) : std::log(1 + x);
  return 0.5 * eps * l / (eps + 0.01321 * std::pow(eps, 0.21226) + 0.1959 * std::sqrt(eps));
}

// Stopping (GeV/cm) by one element of partial density rho.
double element_stopping(const Pair& p, double esn, double rho, double a2) {
  return kPi * p.a * p.a * p.tmax * (esn / (p.eps * p.eps)) * rho * kAvogadro / a2;
}

// Efficiency of a recoil of t GeV for displacements, at most 2.
double displacement_efficiency(double t) {
  const double x = 0.02 * 1e9 * t;
  const double e = x + 0.3 / std::sqrt(x);
  const double e3 = std::cbrt(e), e34 = e3 * e3 * e3 * e3;
  return std::min(0.3 - 1.3 * (-9.57 / e + 17.1 / e34 - 8.81 / (e34 * e3)), 2.0);
}

// Lindhard constants of the last fnniel call.
double lindhard_el = 1, lindhard_kl = 0;

} // namespace

double denudx(double aproj, int ichpro, int imat, double ekin, int iunit) {
  const double z1 = std::abs(ichpro);
  double sum = 0;
  if (z1 > 0 && ekin > 0) {
    auto add = [&](double z2, double a2, double rho) {
      if (!(z2 > 0) || !(a2 > 0)) return;
      const Pair p = pair_of(z1, aproj, z2, a2, ekin, false);
      sum += element_stopping(p, eps_sn(p.eps, 30, false), rho, a2);
    };
    if (qvzmat.icomp(imat) < 1) {
      add(qvzmat.ztar(imat), qvzmat.amss(imat), qvzmat.rho(imat));
    } else {
      const int i0 = qvzmat.icomp(imat);
      for (int i = i0; i < i0 + qvzcmp.icompl(imat); ++i) {
        const int e = qvzcmp.matnum(i);
        add(qvzmat.ztar(e), qvzmat.amss(e), qvzcmp.contnt(i));
      }
    }
  }
  double r = -sum;
  if (iunit == 1) {
    r = qvzmat.rho(imat) > 0 ? r / qvzmat.rho(imat) : 0.0;
  } else if (iunit <= 0) {
    r *= qvzmat.amss(imat) / kAvogadro / 1e-24;
  }
  return r;
}

double dedxnu(double aproj, int ichpro, int mmat, double ekin, bool laccry, double& snniel,
              double& srniel, double& srenuc) {
  snniel = srniel = srenuc = 0;
  const double z1 = std::abs(ichpro);
  if (!(z1 > 0) || !(ekin > 0)) return 0.0;
  const double growth = laccry ? 1.4 : 2, largest = laccry ? 5 : 8;
  const double tol = laccry ? 1e-4 : 1e-3;
  const int maxsteps = laccry ? 15 : 10, nbelow = laccry ? 2 : 1;
  const bool compound = qvzmat.icomp(mmat) >= 1;
  double total = 0;

  auto add = [&](double z2, double a2, double rho) {
    if (!(z2 > 0) || !(a2 > 0)) return;
    const Pair p = pair_of(z1, aproj, z2, a2, ekin, true);
    const double esn = eps_sn(p.eps, 3e11, true);
    if (!(esn > 0)) return;
    const double si = element_stopping(p, esn, rho, a2);
    total += si;
    // Share of the stopping from recoils below tr, damage fraction and displacement efficiency.
    auto share = [&](double tr) {
      return tr >= p.tmax ? 1.0 : eps_sn(p.eps * std::sqrt(tr / p.tmax), 3e11, true) / esn;
    };
    auto damage = [&](double tr) {
      if (!(tr > 0)) return 1.0;
      if (compound) return fmniel(a2, rt::nint(z2), mmat, tr) / tr;
      return fnniel(1e9 * tr, a2, z2, a2, z2, 0);
    };
    // A threshold of zero is taken as one millielectronvolt, so that the recoil spectrum
    // above it can be stepped through geometrically.
    const double ed = std::min(std::max(qvzmat.dmgene(mmat), 1e-12), p.tmax);
    double ac = 0, ah = 0, ar = 0;
    double fprev = 0, pprev = 1;
    for (int k = 1; k <= nbelow; ++k) {
      const double t = ed * k / nbelow;
      const double f = share(t), pd = damage(t);
      ac += 0.5 * (pprev + pd) * (f - fprev);
      fprev = f;
      pprev = pd;
    }
    if (ed < p.tmax) {
      const double fed = fprev;
      double t = ed, gprev = displacement_efficiency(ed);
      double factor = 1;
      bool early = false;
      for (int step = 1; step <= maxsteps; ++step) {
        factor = std::min(factor * growth, largest);
        const double ratio = t / p.tmax * factor;
        if (ratio > 1) break;
        const double tn = ratio * p.tmax;
        const double f = share(tn), pd = damage(tn), g = displacement_efficiency(tn);
        const double df = f - fprev;
        const double dc = 0.5 * (pd + pprev) * df;
        const double dr = 0.5 * (pd * g + pprev * gprev) * df;
        ac += dc;
        ah += dc;
        ar += dr;
        const double tprev = t;
        t = tn;
        fprev = f;
        pprev = pd;
        gprev = g;
        if (step >= 2 && (tol > (p.tmax - t) * dr / (fed * tprev) || df < 1e-8)) {
          early = true;
          break;
        }
      }
      if (!early) {
        const double pd = damage(p.tmax), g = displacement_efficiency(p.tmax);
        const double df = 1 - fprev;
        ac += 0.5 * (pd + pprev) * df;
        ah += 0.5 * (pd + pprev) * df;
        ar += 0.5 * (pd * g + pprev * gprev) * df;
      }
    }
    snniel += ac * si;
    srniel += ah * si;
    srenuc += ar * si;
  };

  if (!compound) {
    add(qvzmat.ztar(mmat), qvzmat.amss(mmat), qvzmat.rho(mmat));
  } else {
    const int i0 = qvzmat.icomp(mmat);
    for (int i = i0; i < i0 + qvzcmp.icompl(mmat); ++i) {
      const int e = qvzcmp.matnum(i);
      add(qvzmat.ztar(e), qvzmat.amss(e), qvzcmp.contnt(i));
    }
  }
  return total;
}

double fmniel(double aproj, int ichpro, int mmat, double ekin) {
  const double w = 1e9 * ekin;
  const double z1 = std::abs(ichpro);
  double p = 0;
  if (qvzmat.icomp(mmat) < 1) {
    p = fnniel(w, aproj, z1, qvzmat.amss(mmat), qvzmat.ztar(mmat), 0);
  } else if (qvzmat.rho(mmat) > 0) {
    const int i0 = qvzmat.icomp(mmat);
    for (int i = i0; i < i0 + qvzcmp.icompl(mmat); ++i) {
      const int e = qvzcmp.matnum(i);
      p += fnniel(w, aproj, z1, qvzmat.amss(e), qvzmat.ztar(e), 0) * qvzcmp.contnt(i) /
           qvzmat.rho(mmat);
    }
  }
  return p * ekin;
}

double fnniel(double w, double aa1, double zz1, double aa2, double zz2, double ed) {
  if (w < ed) return 0.0;
  // Without a charge on either side there is no electronic loss to share with.
  if (!(zz1 > 0) || !(zz2 > 0) || !(aa1 > 0) || !(aa2 > 0)) {
    lindhard_el = 1;
    lindhard_kl = 0;
    return 1.0;
  }
  const double z123 = std::pow(zz1, 2.0 / 3.0), z223 = std::pow(zz2, 2.0 / 3.0);
  lindhard_el =
      30.724 * zz1 * zz2 * std::sqrt(z123 + z223) * (aa1 + aa2) / aa2 * 0.011507 / 0.01014;
  lindhard_kl = 0.0793 * z123 * std::sqrt(zz2) * std::pow(aa1 + aa2, 1.5) /
                (std::pow(z123 + z223, 0.75) * std::pow(aa1, 1.5) * std::sqrt(aa2));
  return flniel(w);
}

double flniel(double w) {
  const double e = std::max(w, 0.0) / lindhard_el;
  const double g = 3.4008 * std::pow(e, 1.0 / 6.0) + 0.40244 * std::pow(e, 0.75) + e;
  return 1 / (1 + lindhard_kl * g);
}

} // namespace voran
