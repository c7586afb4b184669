// N-body phase-space decay at rest by sequential two-body decays: the invariant masses of the
// growing subsystems (1, 2), (1, 2, 3), ... are drawn from sorted uniform numbers and accepted
// against the product of their normalised two-body momentum factors, then the momenta are built
// from the top down by isotropic two-body decays and boosts.
#include "nuclear/explod.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr int kMaxParticles = 12;
constexpr int kMaxCycles = kMaxParticles - 2;
constexpr double kOneMinus = 0.999999999999999;
constexpr double kRoundingCheck = 2.0000000000000003e-14;

// Momentum factor 2 Q p / P^2 of a parent P decaying into a subsystem Q and a particle m, as a
// function of z = (Q/P)^2 and u = m/P.
double fmom(double z, double u) {
  const double u2 = u * u;
  const double x = ((z - 2 - 2 * u2) * z + (1 - u2) * (1 - u2)) * z;
  return x > 0 ? std::sqrt(x) : 0.0;
}

// Largest factor over z in [zlo, zhi].
double fmom_max(double zlo, double zhi, double u) {
  const double u2 = u * u;
  double z = (1 - u2) * (1 - u2) / (2 + 2 * u2 + std::sqrt(u2 * u2 + 14 * u2 + 1));
  if (z < zlo) z = zlo;
  if (z > zhi) z = zhi;
  return fmom(z, u);
}

// The current Lorentz boost of the subsystem being decayed.
struct Boost {
  bool on = false;
  double gamma = 1, etax = 0, etay = 0, etaz = 0;
  void apply(double& e, double& px, double& py, double& pz) const {
    if (!on) return;
    const double ep = etax * px + etay * py + etaz * pz;
    const double f = ep / (gamma + 1) + e;
    px += etax * f;
    py += etay * f;
    pz += etaz * f;
    e = gamma * e + ep;
  }
};

void write_masses(int unit, int npexpl, const double* amexpl) {
  rt::write_l(unit, std::span<const double>(amexpl, static_cast<std::size_t>(npexpl)));
}

} // namespace

void explod(int npexpl, const double* amexpl, double etotex, double* etexpl, double* pxexpl,
            double* pyexpl, double* pzexpl) {
  using iounit::lunerr;
  using iounit::lunout;
  if (npexpl < 2) flabrt("EXPLOD", "STOP:EXPLOD-NPEXPL-BELOW-2");
  const int n = npexpl;
  // Arrays indexed from 1 like the particles.
  const double* m = amexpl - 1;
  double* et = etexpl - 1;
  double* px = pxexpl - 1;
  double* py = pyexpl - 1;
  double* pz = pzexpl - 1;

  double amtot = 0;
  for (int i = 1; i <= n; ++i) amtot += m[i];
  if (amtot >= etotex) {
    if (amtot * kOneMinus > etotex) {
      for (int unit : {lunerr, lunout}) {
        rt::write(unit, "(A,1P,2G22.15,0P,I5)", " *** Explod: total energy < mass !!", etotex,
                  amtot, npexpl);
        write_masses(unit, n, amexpl);
      }
      flabrt("EXPLOD", "STOP:EXPLOD-AMTOT-ETOTEX");
    }
    if (n > 2) {
      for (int i = 1; i <= n; ++i) {
        et[i] = m[i];
        px[i] = py[i] = pz[i] = 0;
      }
      return;
    }
  } else if (n > kMaxParticles) {
    rt::write_l(lunout, " *** Explod: too many particles!!", npexpl, kMaxParticles);
    flabrt("EXPLOD", "STOP:EXPLOD-NPEXPL-NCYCMX");
  }

  const double ekavai = etotex - amtot;
  const double ekncmn = std::min(2e-15 * amtot, 0.05 * ekavai / n);
  Boost bst;
  double ecmcur = etotex; // mass of the current parent
  int j1 = 1, j2 = 2;     // the last pair

  // Energy and momentum balance of the result.
  const auto check = [&]() {
    double echck = etotex, pxchck = 0, pychck = 0, pzchck = 0;
    for (int i = 1; i <= n; ++i) {
      echck -= et[i];
      pxchck -= px[i];
      pychck -= py[i];
      pzchck -= pz[i];
    }
    if (std::fabs(echck) + std::fabs(pxchck) + std::fabs(pychck) + std::fabs(pzchck) >
        kRoundingCheck * etotex) {
      rt::write_l(lunerr, " *** Explod:energy or momentum conservation failure:");
      rt::write_l(lunerr, " NPEXPL,ETOTEX,ECHCK,PXCHCK,PYCHCK,PZCHCK", npexpl, etotex, echck,
                  pxchck, pychck, pzchck);
    }
  };
  // Decays the current parent into the pair (i1, i2); false when the pair lies below its
  // threshold beyond rounding (reported).
  const auto last_pair = [&](int i1, int i2) {
    const double m1 = m[i1], m2 = m[i2];
    double e1 = ((m1 - m2) * (m1 + m2) / ecmcur + ecmcur) * 0.5;
    double e2 = ecmcur - e1;
    double p = 0;
    if (m2 <= e2) {
      // The momentum from the product with the larger kinetic energy, the lighter one. Both
      // energies carry the rounding of the parent mass, and e - m of the heavier product can lie
      // many orders below it (a slow nucleon beside a soft neutrino): a momentum taken from it
      // would not match the light product's energy, and a massless product, whose momentum is
      // later taken as its energy, would break the momentum balance of the decay.
      const double q = m1 <= m2 ? (e1 - m1) * (e1 + m1) : (e2 - m2) * (e2 + m2);
      p = q > 0 ? std::sqrt(q) : 0.0;
    } else if (m2 * kOneMinus > e2) {
      for (int unit : {lunout, lunerr})
        rt::write_l(unit, " *** Explod:Npexpl,Ecms2,Amexpl(j2),Ecmcur", npexpl, e2, m2, ecmcur);
      return false;
    }
    double u, v, w;
    raco(u, v, w);
    double ax = p * u, ay = p * v, az = p * w;
    double bx = -ax, by = -ay, bz = -az;
    bst.apply(e1, ax, ay, az);
    bst.apply(e2, bx, by, bz);
    et[i1] = e1;
    px[i1] = ax;
    py[i1] = ay;
    pz[i1] = az;
    et[i2] = e2;
    px[i2] = bx;
    py[i2] = by;
    pz[i2] = bz;
    return true;
  };

  if (n > 2 && ekavai < 2e-15 * amtot) {
    // Almost no kinetic energy: one neighbouring pair moves, the others stay at rest.
    const double r = flrndm();
    j1 = static_cast<int>(std::lround(r * n));
    if (j1 < 1) j1 = n;
    j2 = j1 + 1;
    if (j2 > n) j2 = 1;
    for (int i = 1; i <= n; ++i) {
      if (i == j1 || i == j2) continue;
      et[i] = m[i];
      px[i] = py[i] = pz[i] = 0;
      ecmcur -= m[i];
    }
  } else if (n > 2) {
    const int ncycle = n - 2;
    double amcumu[kMaxCycles + 1]; // sum of the first k+1 masses, k = 0..ncycle
    double amcymx[kMaxCycles + 2]; // largest mass of the first k+1 particles, 1..ncycle+1
    double amcycl[kMaxCycles + 2]; // sampled mass of the first k+1 particles
    double xr2zmx[kMaxCycles + 1]; // largest momentum factor of step k
    double rnexpl[kMaxCycles + 1]; // acceptance number and sorted kinetic fractions
    amcumu[0] = m[1];
    for (int k = 1; k <= ncycle; ++k) amcumu[k] = amcumu[k - 1] + m[k + 1];
    amcymx[1] = ekavai + m[1] + m[2];
    for (int k = 1; k <= ncycle - 1; ++k) amcymx[k + 1] = amcymx[k] + m[k + 2];
    for (int k = 1; k <= ncycle - 1; ++k) {
      const double u = m[k + 2] / amcymx[k + 1];
      const double zlo = (amcumu[k] / amcymx[k + 1]) * (amcumu[k] / amcymx[k + 1]);
      xr2zmx[k] = fmom_max(zlo, (1 - u) * (1 - u), u);
    }
    amcymx[ncycle + 1] = amcycl[ncycle + 1] = etotex;
    const double utop = m[n] / etotex;
    {
      const double zlo = (amcumu[ncycle] / etotex) * (amcumu[ncycle] / etotex);
      xr2zmx[ncycle] = fmom_max(zlo, (1 - utop) * (1 - utop), utop);
    }
    const auto pair_factor = [&](double mm) {
      const double a = (m[1] + m[2]) * (m[1] - m[2]) / (mm * mm);
      const double x = a * a + 1 - 2 * (m[1] * m[1] + m[2] * m[2]) / (mm * mm);
      return x > 0 ? std::sqrt(x) : 0.0;
    };
    const double xr2m12 = pair_factor(amcymx[1]);
    // Ratio f/fmax, accepting outright where the bound vanishes.
    const auto ratio = [](double f, double fmax) { return fmax > 0 ? f / fmax : 1.0; };

    for (;;) {
      // Intermediate masses.
      bool accepted = false;
      while (!accepted) {
        flrnlp(rnexpl, ncycle + 1);
        double r0 = rnexpl[0];
        for (int i = 1; i < ncycle; ++i)
          for (int j = i + 1; j <= ncycle; ++j)
            if (rnexpl[j] < rnexpl[i]) std::swap(rnexpl[i], rnexpl[j]);
        double ekin = rnexpl[ncycle] * ekavai;
        if (ekin < ekncmn) continue;
        amcycl[ncycle] = amcumu[ncycle] + ekin;
        double f = ratio(fmom((amcycl[ncycle] / etotex) * (amcycl[ncycle] / etotex), utop),
                         xr2zmx[ncycle]);
        if (r0 >= f) continue;
        r0 /= f;
        bool again = false;
        for (int k = ncycle - 1; k >= 1; --k) {
          if (rnexpl[k] > rnexpl[k + 1]) flabrt("EXPLOD", "STOP:EXPLOD-ORDER");
          ekin = rnexpl[k] * ekavai;
          if (ekin < ekncmn) {
            again = true;
            break;
          }
          amcycl[k] = amcumu[k] + ekin;
          const double u = m[k + 2] / amcycl[k + 1];
          const double z = (amcycl[k] / amcycl[k + 1]) * (amcycl[k] / amcycl[k + 1]);
          f = ratio(fmom(z, u), xr2zmx[k]) * amcycl[k + 1] / amcymx[k + 1];
          if (r0 >= f) {
            again = true;
            break;
          }
          r0 /= f;
        }
        if (again) continue;
        f = ratio(pair_factor(amcycl[1]), xr2m12);
        accepted = r0 < f;
      }
      // Momenta from the top down.
      bst = Boost{};
      ecmcur = etotex;
      bool rounding = false;
      for (int k = ncycle; k >= 1; --k) {
        const double mk = m[k + 2];
        const double r = amcycl[k];
        double e1, e2, p;
        if (mk + r >= ecmcur) {
          if ((mk + r) * kOneMinus >= ecmcur) {
            for (int unit : {lunout, lunerr}) {
              rt::write_l(unit, " *** Probable rounding problem in Explod ***");
              rt::write_l(unit, " Ecmcur,Ncurr,Amcycl(icycle),Amexpl(icycle+2),Npexpl", ecmcur,
                          k + 2, r, mk, npexpl, " Ekavai,Ekncmn,Icycle,Amexpl(k)", ekavai, ekncmn,
                          k, std::span<const double>(amexpl, static_cast<std::size_t>(n)));
            }
            rounding = true;
            break;
          }
          p = 0;
          e1 = mk;
          e2 = r;
        } else {
          e1 = ((mk - r) * (mk + r) / ecmcur + ecmcur) * 0.5;
          e2 = ecmcur - e1;
          p = std::sqrt((e1 - mk) * (e1 + mk));
        }
        double u, v, w;
        raco(u, v, w);
        double ax = p * u, ay = p * v, az = p * w;
        double bx = -ax, by = -ay, bz = -az;
        bst.apply(e1, ax, ay, az);
        bst.apply(e2, bx, by, bz);
        et[k + 2] = e1;
        px[k + 2] = ax;
        py[k + 2] = ay;
        pz[k + 2] = az;
        const double msq = e2 * e2 - (bx * bx + by * by + bz * bz);
        ecmcur = msq > 0 ? std::sqrt(msq) : r;
        bst.on = true;
        bst.gamma = e2 / ecmcur;
        bst.etax = bx / ecmcur;
        bst.etay = by / ecmcur;
        bst.etaz = bz / ecmcur;
      }
      if (rounding) continue;
      if (last_pair(1, 2)) {
        check();
        return;
      }
    }
  }

  // Two particles, or a pair at the threshold: the pair cannot be resampled.
  if (!last_pair(j1, j2)) {
    if (n == 2) flabrt("EXPLOD", "STOP:EXPLOD-2-BODY-BELOW-MASS");
    // Within rounding of the threshold: the pair stays at rest in its parent.
    for (int i : {j1, j2}) {
      et[i] = m[i];
      px[i] = py[i] = pz[i] = 0;
    }
  }
  check();
}

} // namespace voran
