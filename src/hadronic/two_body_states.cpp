// Two-body final states of the low-energy resonance model in the centre-of-mass frame and the
// sampling of their four-momentum transfer: measured nucleon-nucleon and pion-nucleon angular
// distributions, time-reversed pion absorption for nucleon-nucleon to pion-deuteron, slopes
// from the lab momentum for nucleon-resonance production, and slope tables by resonance mass.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/resonance_model.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/legendre_sampling.hpp"
#include "numerics/random.hpp"
#include "records/cmpisg.hpp"
#include "records/iounit.hpp"
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

bool nucleon(int k) { return k == 1 || k == 8; }
bool pion(int k) { return k == 13 || k == 14 || k == 23; }
bool delta1232(int k) { return k >= 53 && k <= 56; }

} // namespace

void tsampl(double& t, double& costhe, double pncm, double p1cm, double encm, double e1cm, int i,
            int ii, int n, [[maybe_unused]] int itta, double am1, double am2, bool lsyman) {
  const Abltis& ab = abltis;
  const double ma = ab.am(n);
  auto tof = [&](double c) { return ma * ma + am1 * am1 - 2 * (encm * e1cm - pncm * p1cm * c); };
  const double tmax = tof(1.0);
  const double dtmax = 4 * pncm * p1cm;
  const double r0 = flrndm();
  double b = 0.0, plegen = 0.0, omc = 0.0;
  std::array<double, 3> coef = {0.5, 0.0, 0.0};
  int order = 0;

  if (nucleon(n) && nucleon(i) && nucleon(ii)) {
    // Nucleon-nucleon elastic: the measured angular distribution of the projectile's kind.
    int ktarg;
    if (n == i) {
      ktarg = ii;
    } else if (n == ii) {
      ktarg = i;
    } else {
      rt::write(iounit::lunout, "(A)", " STOP:TSAMPL-NN-ELA-N.NE.I.AND.N.NE.II");
      rt::stop(" STOP:TSAMPL-NN-ELA-N.NE.I.AND.N.NE.II", rt::kExitError);
    }
    const double sqrts = e1cm + std::sqrt(ab.am(ii) * ab.am(ii) + p1cm * p1cm);
    const double amt = ab.am(ktarg);
    const double pla = p1cm * sqrts / amt;
    const double ekin = (sqrts - ab.am(n) - amt) * (sqrts + ab.am(n) + amt) / (2 * amt);
    ssncnc(n, ktarg, ekin, pla, costhe, omc);
    double delta = 0.0;
    if (n != i) {
      costhe = -costhe;
      omc = 2 - omc;
      delta = ma * ma - am1 * am1 + 2 * e1cm * (e1cm - encm);
    }
    t = delta - 2 * p1cm * p1cm * omc;
    return;
  }
  if (nucleon(n) && pion(i) && ii == -3) {
    // Nucleon-nucleon to pion-deuteron: pion absorption on a nucleon pair, time-reversed.
    const double amtwob = ab.am(-3);
    const double sqrts = std::sqrt(amtwob * amtwob + p1cm * p1cm) + e1cm;
    const int ichlp = ab.ich(-3) + ab.ich(i) - ab.ich(n);
    costhe = cstabs(i, 7 * ichlp + 1, 8 - 7 * ichlp, n, sqrts, amtwob);
    t = tof(costhe);
    return;
  }
  bool generic = true;
  if (nucleon(n)) {
    generic = false;
    if (delta1232(i) != delta1232(ii)) {
      // Nucleon-nucleon to nucleon-Delta: slope from the projectile's lab momentum.
      const double ec1 = std::sqrt(am1 * am1 + p1cm * p1cm);
      const double ec2 = std::sqrt(am2 * am2 + p1cm * p1cm);
      const double amt = ab.ich(ii) + ab.ich(i) - ab.ich(n) > 0 ? ab.am(1) : ab.am(8);
      const double plab = (ec1 + ec2) * pncm / amt;
      b = plab < 1.4 ? 5.287 / (1 + std::exp(1.3 - plab)) : 4.567 + 0.706 * (plab - 1.4);
      plegen = 0.0;
    } else {
      // Nucleon-nucleon to other resonances: a Legendre series or an energy-dependent slope,
      // both from a nucleon and a Delta(1232) at the final momentum.
      const double sq = std::sqrt(ab.am(n) * ab.am(n) + p1cm * p1cm) +
                        std::sqrt(ab.am(53) * ab.am(53) + p1cm * p1cm);
      const double s = sq * sq;
      double rho = 0.0;
      if (sq > 2.4) {
        rho = 0.8695652173913043;
      } else if (sq > 2.14) {
        const double a1 = 29.033 - 23.747 * sq + 4.865 * s;
        const double a3 = 25.527 * sq - 30.333 - 5.3013 * s;
        rho = a3 / (a1 + a3);
      }
      const double h = std::pow(3.65 * (sq - ab.am(n) - ab.am(53)), 6);
      const double w = std::exp(-(s - 4) * (s - 4) * 8 / 100);
      const double aeff = 14.74230509872966 * w + 0.35;
      const double beff = std::pow(1 - w, 1.5);
      const double sl = std::log(s * s / 100 + 1) * aeff + 9.611809565095832 * beff;
      b = 15.0;
      if (pncm > 0) {
        const double bb = h * sl / (h + 1) * p1cm / pncm;
        if (bb <= 15.0) b = bb;
      }
      plegen = 0.5;
      order = 2;
      coef = {0.5, 0.0, rho};
    }
  } else if (pion(n) && pion(i) && nucleon(ii)) {
    // Pion-nucleon elastic scattering and charge exchange from the pion-nucleon tables, up to
    // 1.3 times their highest momentum; above, the generic law.
    cmpisg.prrsdl = -1.0;
    const int ktarg = n == i ? ii : 7 * (ii / 8) - 8;
    const double amt = ab.am(std::abs(ktarg));
    const double et = std::sqrt(amt * amt + pncm * pncm);
    const double pla = (et + encm) * pncm / amt;
    if (pla < 1.3 * cmpisg.pmxpis) {
      const double algpla = pla > 1e-30 ? std::log(pla) : -69.07755278982137;
      costhe = pinccs(n, ktarg, pla, algpla, omc);
      t = tof(costhe);
      return;
    }
  }
  if (generic) {
    // Isotropic, or exponential with a slope by the mass of the reference resonance.
    const bool first = i > 30 && (ii <= 30 || am2 < am1);
    const int r = first ? i : ii;
    const double amr = first ? am1 : am2;
    const double x = std::clamp((amr - 0.75) / 0.05, 1.0, 25.0);
    const int k = static_cast<int>(x);
    b = ab.ibar(r) != 0 ? slhdcm.bbbhad(k) : slhdcm.bbmhad(k);
    plegen = 0.2;
    order = 0;
  }
  // Common sampling.
  if (plegen > r0) {
    costhe = cslgnd(order, std::span<double>(coef.data(), static_cast<std::size_t>(order) + 1));
    t = tof(costhe);
  } else if (dtmax > 0) {
    // exp(b (t - tmax)) truncated to the kinematic range tmin..tmax
    const double bt = b * dtmax;
    const double e = bt <= 35.23192357547063 ? std::exp(-bt) : 0.0;
    const double u = flrndm();
    const double delta = std::log(1 - u * (1 - e)) / b;
    costhe = 1 + delta / (2 * p1cm * pncm);
    t = tmax + delta;
  } else {
    // No momentum: every direction has the same t.
    costhe = 2 * flrndm() - 1;
    t = tmax;
  }
  if (lsyman) {
    const double u = flrndm();
    if (u < 0.5) {
      costhe = -costhe;
      t = tof(costhe);
    }
  }
}

void twopar(double& e1, double& e2, double& p1, double& p2, double& cod1, double& cod2,
            double& cof1, double& cof2, double& sif1, double& sif2, double& qqreso, double& uureso,
            int& it1, int& it2, double umoo, double ecm, double pcm, int n, int itta, double& am1,
            double& am2, bool lsyman) {
  const double dm2 = (am1 * am1 - am2 * am2) / umoo;
  e1 = (umoo + dm2) / 2;
  e2 = (umoo - dm2) / 2;
  if (1.000000000000001 * am1 > e1) {
    // At threshold: both products at rest, a direction for form's sake.
    e1 = am1;
    e2 = am2;
    p1 = p2 = 0.0;
    sfecfe(cof1, sif1);
    cof2 = -cof1;
    sif2 = -sif1;
    cod1 = 1 - 2 * flrndm();
    cod2 = -cod1;
    return;
  }
  p1 = p2 = std::sqrt((e1 - am1) * (e1 + am1));
  sfecfe(cof1, sif1);
  cof2 = -cof1;
  sif2 = -sif1;
  double t = 0.0;
  tsampl(t, cod1, pcm, p1, ecm, e1, it1, it2, n, itta, am1, am2, lsyman);
  const Abltis& ab = abltis;
  const double u =
      ab.am(n) * ab.am(n) + ab.am(itta) * ab.am(itta) + am1 * am1 + am2 * am2 - t - umoo * umoo;
  qqreso = -t;
  uureso = u;
  if (std::abs(cod1) > 1) cod1 = std::copysign(1.0, cod1);
  cod2 = -cod1;
  if (it2 != -3 && n == itta && cod1 < 0) {
    // Identical incoming particles: product 1 is the one moving forward.
    std::swap(it1, it2);
    std::swap(e1, e2);
    std::swap(am1, am2);
    std::swap(cod1, cod2);
    std::swap(cof1, cof2);
    std::swap(sif1, sif2);
    qqreso = -u;
    uureso = t;
  }
}

} // namespace voran
