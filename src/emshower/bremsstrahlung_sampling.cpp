// Bremsstrahlung emission by a shower electron or positron.
//
// Photon energy: the sampling tables of the medium hold, for a ladder of electron energies
// (nodes) at which the photon cut falls on a point of the fraction grid k/T, the integral of the
// spectrum over every grid interval, the spectrum at the grid points and a shape exponent per
// interval (the density is linear in the variable ((k/k_lo)^eta - 1) / (rho^eta - 1) across the
// interval). The particle's energy lies between two nodes; the interval of its cut is split at
// the cut, the nodes are mixed linearly in ln T, and the chosen node's spectrum is inverted.
//
// Photon angle: the variable xsi = (E - p) / (E - p cos theta) (1 forward, about 1 / (1 + l)
// with l = (E theta / m)^2 at small angles) is sampled from the double-differential cross section
// (1 + eps^2 - 4 eps xsi (1 - xsi)) (phi(y) + gamma) + norm, where eps = E' / E, y the minimum
// momentum transfer times the Thomas-Fermi radius, phi the screening function and gamma carries
// the unscreened logarithm and the Coulomb correction; a two-piece majorant (constant below the
// point where screening sets in, logarithmic above) and rejection.
#include "emshower/bremsstrahlung_sampling.hpp"
#include "emshower/shower_services.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/atffac.hpp"
#include "records/blnkcm.hpp"
#include "records/breang.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/resnuc.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "runtime/array.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double kAlmost1 = 0.999999999999999;
constexpr long kMaxTrials = 1000000; // bound of the angle rejection loop
constexpr double kTwoPiAlpha = 0.04585062164836062;

// Moliere's representation of the Thomas-Fermi atom: 1 - F(q) = sum a_i s / (s + b_i), s the
// squared momentum transfer in units of the inverse Thomas-Fermi radius, b_i the squared
// screening wave numbers.
constexpr std::array<double, 3> kMolA{0.10, 0.55, 0.35};
constexpr std::array<double, 3> kMolB{36.0, 1.44, 0.09};

// phi(y) - ln y - 1/2 as the half-sum over the pairs of screening terms, at c = y^2: the
// integral of (1 - F)^2 (s - c) / s^2 from c to infinity with its logarithm removed.
double screening_pairs(double c) {
  double sum = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      const double bi = kMolB[i], bj = kMolB[j];
      double v;
      if (i == j) {
        v = -std::log(c + bi) - 1.0;
      } else {
        v = -((bi + c) * std::log(c + bi) - (bj + c) * std::log(c + bj)) / (bi - bj);
      }
      sum += kMolA[i] * kMolA[j] * v;
    }
  }
  return 0.5 * sum;
}

// Cumulative element weights of the current medium (at most 80 components).
rt::FArray<double, rt::Dim{1, 80}> zhelp{};

// Unit-disc azimuth: cos and sin of a uniform angle.
void disc_azimuth(double& cphi, double& sphi) {
  for (long n = 0;; ++n) {
    if (n > kMaxTrials) flabrt("BREMNW", "AZIMUTH NOT SAMPLED");
    const double r1 = 2.0 * flrndm() - 1.0, r2 = 2.0 * flrndm() - 1.0;
    const double r1s = r1 * r1, r2s = r2 * r2, rs = r1s + r2s;
    if (rs <= 1.0 && rs > 0.0) {
      cphi = (r1s - r2s) / rs;
      sphi = 2.0 * r1 * r2 / rs;
      return;
    }
  }
}

// Pool base of the interval integrals (i), spectrum values (j) and exponents (l) of a node: the
// bases of the particle's tables in the medium (medium_bases) plus the node's offsets.
struct NodeBases {
  long i, j, l;
};
NodeBases medium_bases(int il, int mmat) {
  const Wydbrm& b = wydbrm;
  return {b.ind0br(il, mmat), b.jnd0br(il, mmat), b.lnd0br(il, mmat)};
}
NodeBases node_bases(int n, const NodeBases& m) {
  const Wydbrm& b = wydbrm;
  const long s = b.indsum(n);
  return {s + m.i, b.jndsum(n) + m.j, s + m.l};
}

inline double pool(long k) { return blnkcm.dget(k); }

// (rho^eta - 1) / eta with al = ln rho, and its limit al at eta = 0: the set-up gives eta = 0
// exactly to intervals where the spectrum falls as 1/k.
inline double powm1_over(double eta, double al) {
  return eta == 0.0 ? al : std::expm1(eta * al) / eta;
}
// ln(1 + eta z) / eta, and its limit z at eta = 0.
inline double log1p_over(double eta, double z) {
  return eta == 0.0 ? z : std::log1p(eta * z) / eta;
}

// The two powers of a grid interval of ln rho = al and shape exponent eta: g = (rho^eta - 1) / eta
// and rho^eta.  They depend on the sampling table only, and the emissions of a shower come back
// to the same intervals again and again, so they are kept in a direct-mapped table indexed by the
// pool entry of the exponent.  An entry is taken only when its eta and al are bit for bit the
// requested ones, so it gives exactly what the computation would, whichever table or run set-up
// it was filled from; the empty entries hold the values of eta = al = 0.
struct IntervalPowers {
  double eta, al, g, rheta;
};
constexpr long kKeptIntervals = 4096; // a power of 2
std::array<IntervalPowers, kKeptIntervals> kept_intervals = [] {
  std::array<IntervalPowers, kKeptIntervals> t{};
  for (IntervalPowers& e : t) e = {0.0, 0.0, 0.0, 1.0};
  return t;
}();

inline const IntervalPowers& interval_powers(long k, double eta, double al) {
  IntervalPowers& e = kept_intervals[static_cast<std::size_t>(k & (kKeptIntervals - 1))];
  if (std::bit_cast<std::uint64_t>(e.eta) != std::bit_cast<std::uint64_t>(eta) ||
      std::bit_cast<std::uint64_t>(e.al) != std::bit_cast<std::uint64_t>(al))
    e = {eta, al, powm1_over(eta, al), std::exp(eta * al)};
  return e;
}

} // namespace

// The screening function of the angular distribution, tabulated once before the first emission.
// It is computed in closed form from Moliere's three-term representation of the Thomas-Fermi
// atom (the radius that gmoliz = Z^(1/3) / 121 of atffac scales), with the upper end of the
// momentum-transfer integral m (1 + l): phi(y) = ln y + 1/2 + (1/2) sum_ij a_i a_j I_ij(y^2).
// Without screening phi would vanish; phi <= 0 and phi - ln y falls with y, so the majorants of
// bremnw hold.
void brmscr() {
  Breang& b = breang;
  b.alymin = std::log(0.1);
  b.yphimx = 100.0;
  b.alyrat = std::log(b.yphimx / 0.1) / 99.0;
  for (int i = 1; i <= 100; ++i) {
    const double aly = b.alymin + (i - 1) * b.alyrat;
    const double y = i == 100 ? b.yphimx : std::exp(aly);
    b.phiytb(i) = std::log(y) + 0.5 + screening_pairs(y * y);
  }
  // Small y: phi = ln y + phic0 + phid0 y^2 + O(y^4).
  double c0 = 0, d0 = 0, bsum = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    bsum += kMolA[i] * kMolB[i];
    for (std::size_t j = 0; j < 3; ++j) {
      const double bi = kMolB[i], bj = kMolB[j], w = kMolA[i] * kMolA[j];
      if (i == j) {
        c0 += w * (-std::log(bi) - 1.0);
        d0 += w * (-1.0 / bi);
      } else {
        c0 += w * -(bi * std::log(bi) - bj * std::log(bj)) / (bi - bj);
        d0 += w * -(std::log(bi) - std::log(bj)) / (bi - bj);
      }
    }
  }
  b.phic0 = 0.5 + 0.5 * c0;
  b.phid0 = 0.5 * d0;
  // Large y: phi = -(sum a_i b_i) / (2 y^2) + O(y^-4).
  b.phib00 = -0.5 * bsum;
}

double brmphi(double y) {
  const Breang& b = breang;
  if (y >= b.yphimx) return b.phib00 / (y * y);
  if (y <= 0.1) return std::log(y) + b.phic0 + b.phid0 * y * y;
  const double p = (std::log(y) - b.alymin) / b.alyrat + 1.0;
  int i = static_cast<int>(p);
  if (i < 1) i = 1;
  if (i > 99) i = 99;
  return b.phiytb(i) + (p - i) * (b.phiytb(i + 1) - b.phiytb(i));
}

void bremnw(int mmat) {
  Wydstk& w = wydstk;
  const Wydbrm& br = wydbrm;
  const double m = wydswt.amewyd;
  const double eke = wydaux.eke, elke = wydaux.elke;
  const int np = w.npwyd;

  // A. Preparation.
  const int llold = w.llowyd(np);
  ++w.llowyd(np);
  resnuc.ichbln = 0;
  if (!br.lnwbrm(mmat)) flabrt("BREMNW", "OLD PWYD DATA NO LONGER SUPPORTED");
  if (np > 99) {
    rt::write_l(iounit::lunout, " WYD stack too small! Stop in Bremnw");
    rt::stop_error(" WYD stack too small! Stop in Bremnw");
  }
  if (breang.yphimx <= 0.0) brmscr();
  const double eprim = w.etwyd(np), pprim = w.pmwyd(np);
  const double uold = w.uwyd(np), vold = w.vwyd(np), wold = w.wwyd(np);
  const double pprix = pprim * uold, ppriy = pprim * vold, ppriz = pprim * wold;
  const int il = (w.ichwyd(np) + 3) / 2;
  resnuc.pxres = resnuc.pyres = resnuc.pzres = 0;
  const int npnew = np + 1;
  w.npwyd = npnew;
  const double bet0sq = 1.0 - (m / eprim) * (m / eprim);
  const double cutk = br.thbrem(mmat) - m;
  const double akctff = cutk / eke;

  bool no_emission = !(akctff < 1.0);
  double esg = 0, ese = eprim;
  if (!no_emission) {
    // A.3 The grid interval of the cut: aktild(iktild) <= akctff < aktild(index). Below
    // aktild(14) the grid is logarithmic; from aktild(14) = 0.1 up to aktild(7) = 0.8 it steps by
    // 0.1; above, the points near 1 are searched. A short walk then brackets the cut exactly
    // whatever the rounding of the grid values.
    int iktild;
    if (akctff < br.aktild(14)) {
      const int g =
          static_cast<int>(kAlmost1 * (br.alktld(14) - br.althbr(mmat) + elke) / br.abrmrt(mmat));
      iktild = g + 15;
    } else {
      const int h = static_cast<int>(kAlmost1 * akctff / 0.1);
      iktild = 15 - h;
      if (iktild <= 7) {
        int index0 = 0;
        for (int k = 6; k >= 1; --k) {
          if (br.aktild(k) > akctff) {
            index0 = k;
            break;
          }
        }
        iktild = index0 + 1;
      }
    }
    while (iktild < 160 && br.aktild(iktild) > akctff) ++iktild;
    while (iktild > 1 && br.aktild(iktild - 1) <= akctff) --iktild;
    const int index = iktild - 1;

    // A.4 The two nodes and their pool bases.
    const double eker1 = cutk / br.aktild(index), eker2 = cutk / br.aktild(iktild);
    const double betasq1 = 1.0 - (m / (m + eker1)) * (m / (m + eker1));
    const double betasq2 = 1.0 - (m / (m + eker2)) * (m / (m + eker2));
    const NodeBases mb = medium_bases(il, mmat);
    const NodeBases n0 = node_bases(index, mb);
    const NodeBases n1 = node_bases(iktild, mb);
    const NodeBases n2 = node_bases(iktild + 1, mb);

    // A.5 Totals above the nodes' cuts.
    double sigtot1 = pool(n0.i + 1), sigtot2 = pool(n1.i + 1);
    if (sigtot2 <= 0.0 && pool(n2.j - 1) <= 0.0 && pool(n2.j) <= 0.0) {
      w.npwyd = np;
      rt::write_l(iounit::lunout, " *** BREMNW:LZZERO,ICHWYD,EPRIM", w.ichwyd(np), eprim);
      rt::write_l(iounit::lunerr, " *** BREMNW:LZZERO,ICHWYD,EPRIM", w.ichwyd(np), eprim);
      return;
    }

    // A.6 The interval of the cut seen from each node, in the linear variable xi: xi = 0 at
    // aktild(iktild), 1 at aktild(index); g = (rho^eta - 1) / eta.
    const double alrho0 = br.alktld(index) - br.alktld(iktild);
    const double alcut = br.althbr(mmat) - elke - br.alktld(iktild); // ln(akctff / aktild(iktild))
    const double eta01 = pool(n1.l), eta02 = pool(n2.l - 1);
    const IntervalPowers& p01 = interval_powers(n1.l, eta01, alrho0);
    const double g01 = p01.g, rhet01 = p01.rheta;
    const IntervalPowers& p02 = interval_powers(n2.l - 1, eta02, alrho0);
    const double g02 = p02.g, rhet02 = p02.rheta;
    const double rho0 = br.aktild(index) / br.aktild(iktild);
    const double xsi01 = powm1_over(eta01, alcut) / g01;
    const double xsi02 = powm1_over(eta02, alcut) / g02;
    const double bhelp1 = eker1 * br.aktild(iktild) * g01;
    const double alpha01 = rho0 * bhelp1 * pool(n1.j - 1) / rhet01;
    const double bbeta01 = bhelp1 * pool(n1.j);
    const double bhelp2 = br.aktild(iktild) * eker2 * g02;
    const double alpha02 = rho0 * bhelp2 * pool(n2.j - 2) / rhet02;
    const double bbeta02 = bhelp2 * pool(n2.j - 1);

    // A.7 Node 1 gains the part of the interval above the cut, node 2 loses the part below.
    const double sigpa01 =
        0.5 * (alpha01 + bbeta01 + (bbeta01 - alpha01) * xsi01 * xsi01) - bbeta01 * xsi01;
    sigtot1 += sigpa01;
    const double tab2 = pool(n2.i);
    double below = ((alpha02 - bbeta02) * 0.5 * xsi02 + bbeta02) * xsi02;
    if (!(below <= tab2)) below = tab2;
    sigtot2 -= below;
    const double sigpa02 = tab2 - below;

    // A.8 Node weights, linear in ln(k/T).
    double weight1 = alcut / alrho0;
    double weight2 = 1.0 - weight1;
    if (weight1 < 1e-15) {
      weight1 = 0;
      weight2 = 1;
    } else if (weight2 < 1e-15) {
      weight1 = 1;
      weight2 = 0;
    }

    // A.9 Mean cross section.
    const double sigave = (weight1 * betasq1 * sigtot1 + weight2 * betasq2 * sigtot2) / bet0sq;
    if (!(sigave > 1e-30)) {
      no_emission = true;
    } else {
      // B. Photon energy: node, interval, position in the interval.
      const double rnprob = flrndm();
      const double weigh1 = weight1 * betasq1 * sigtot1 / (bet0sq * sigave);
      int ieker;
      double rnspec;
      if (rnprob < weigh1) {
        ieker = 1;
        rnspec = rnprob / weigh1 * sigtot1;
      } else {
        ieker = 2;
        rnspec = (rnprob - weigh1) / (1.0 - weigh1) * sigtot2;
      }
      const double sigpa0 = ieker == 1 ? sigpa01 : sigpa02;
      double aktl;
      if (rnspec < sigpa0) {
        const double alphaa = ieker == 1 ? alpha01 : alpha02;
        const double bbetaa = ieker == 1 ? bbeta01 : bbeta02;
        const double etaa = ieker == 1 ? eta01 : eta02;
        const double gg = ieker == 1 ? g01 : g02;
        const double xsista = ieker == 1 ? xsi01 : xsi02;
        const double acoff = alphaa - bbetaa;
        const double ccoff = -2.0 * (bbetaa * xsista + rnspec) - xsista * xsista * acoff;
        const double xsixsi = std::fabs(acoff) <= 5e-16 * bbetaa
                                  ? -ccoff / (2.0 * bbetaa)
                                  : (std::sqrt(bbetaa * bbetaa - ccoff * acoff) - bbetaa) / acoff;
        aktl = br.aktild(iktild) * std::exp(log1p_over(etaa, gg * xsixsi));
      } else {
        rnspec -= sigpa0;
        const NodeBases& nb = ieker == 1 ? n0 : n1;
        const double eker = ieker == 1 ? eker1 : eker2;
        int q = iktild - 1;
        // The interval integrals the search may pass, words nb.i + 2 .. nb.i + iktild, are
        // checked against the pool once as a whole; each read of the walk is then unchecked (a
        // run that fails the check reads them checked and stops at the first word outside).
        const bool inpool = nb.i + 2 >= 1 && nb.i + iktild <= Blnkcm::kDoubles;
        for (; q >= 1; --q) {
          const double s = inpool ? blnkcm.dget_unchecked(nb.i + q + 1) : pool(nb.i + q + 1);
          if (rnspec < s) break;
          rnspec -= s;
        }
        if (q < 1) {
          aktl = 1.0; // every interval passed (rounding): the whole kinetic energy
        } else {
          const double etaa = pool(nb.l + q);
          const double alrhoo = br.alktld(q - 1) - br.alktld(q);
          const double rhoo = br.aktild(q - 1) / br.aktild(q);
          const IntervalPowers& pq = interval_powers(nb.l + q, etaa, alrhoo);
          const double gg = pq.g, rheta = pq.rheta;
          const double bbhlp = br.aktild(q) * eker * gg;
          const double alphaa = rhoo * bbhlp * pool(nb.j + q) / rheta;
          const double bbetaa = bbhlp * pool(nb.j + q + 1);
          const double acoff = alphaa - bbetaa;
          const double ccoff = -2.0 * rnspec;
          const double xsixsi = std::fabs(acoff) <= 5e-16 * bbetaa
                                    ? -ccoff / (2.0 * bbetaa)
                                    : (std::sqrt(bbetaa * bbetaa - ccoff * acoff) - bbetaa) / acoff;
          aktl = br.aktild(q) * std::exp(log1p_over(etaa, gg * xsixsi));
        }
      }
      esg = aktl * eke;
      ese = eprim - esg;
    }
  }

  if (no_emission) {
    // W. No cross section above the cut: a photon of zero energy along the particle.
    rt::write_l(iounit::lunout, " *** Warning: rounding caused an e-/e+ to undergo       ***",
                " ***          bremsstrahlung when cross section is zero ***");
    rt::write_l(iounit::lunerr, " *** Warning: rounding caused an e-/e+ to undergo       ***",
                " ***          bremsstrahlung when cross section is zero ***");
    w.etwyd(npnew) = w.pmwyd(npnew) = 0;
    w.ichwyd(npnew) = 0;
    w.cmpwyd(npnew) = 0;
    w.uwyd(npnew) = uold;
    w.vwyd(npnew) = vold;
    w.wwyd(npnew) = wold;
    w.upol(npnew) = w.upol(np) = -2;
    w.vpol(npnew) = w.vpol(np) = 0;
    w.wpol(npnew) = w.wpol(np) = 0;
    inherit_place(w, np, npnew);
    w.llowyd(npnew) = w.llowyd(np);
    w.llowyd(np) = llold;
    return;
  }

  // C. Target element, weighted by Z (Z + xi(Z)).
  const Wydcmp& c = wydcmp;
  const int nc = c.iclwyd(mmat), ic0 = c.ic0wyd(mmat);
  double zeta = c.zetwyd(ic0 + 1);
  if (nc >= 2) {
    double total = 0;
    for (int i = 1; i <= nc; ++i) {
      const double z = c.zetwyd(ic0 + i);
      total += c.pzwyd(ic0 + i) * z * (atffac.xsielz(rt::nint(z)) + z);
      zhelp(i) = total;
    }
    const double rndzch = flrndm() * total;
    int ie = nc;
    for (int i = 1; i <= nc; ++i) {
      if (rndzch <= zhelp(i)) {
        ie = i;
        break;
      }
    }
    zeta = c.zetwyd(ic0 + ie);
  }
  const int iz = rt::nint(zeta);
  const double ffcoul = atffac.fclmbz(iz), ggmoli = atffac.gmoliz(iz), aalgmo = atffac.algmlz(iz);

  // D. Photon angle.
  const double delesg = 0.5 * m * esg / (eprim * ese);
  const double p0 = std::sqrt((eprim - m) * (eprim + m));
  // The photon may take the whole kinetic energy: the survivor at rest (rounding aside).
  const double pp = ese > m ? std::sqrt((ese - m) * (ese + m)) : 0.0;
  const double beta0 = p0 / eprim;
  const double betaps = ese > m ? 1.0 - (m / ese) * (m / ese) : 0.0;
  const double aldesg = std::log(delesg);
  const double xsmall = (m / eprim) * (m / eprim);
  const double epmnsp =
      xsmall < 0.001 ? 0.5 * eprim * xsmall *
                           (1.0 + 0.25 * xsmall * (1.0 + 0.5 * xsmall * (1.0 + 0.625 * xsmall)))
                     : eprim - p0;
  const double xsimin = epmnsp / (p0 + eprim);
  const double eps = ese / eprim, epsq = eps * eps;
  const double coef0 = 1.5 * epsq + 1.5 - eps;
  const double coef1 = (epsq + 1.0) / coef0;
  const double coef2 = (epsq + 1.0 - eps) / coef0;

  // D.3 Coulomb correction, reduced where the survivor is slow.
  const double epshlp = (0.1 * ese / m) * (0.1 * ese / m);
  const double omeeps = 0.5 * (1.0 + (epshlp - 1.0) / (epshlp + 1.0));
  double fcoulz = omeeps * ffcoul;
  if (betaps < 0.81 * beta0 * beta0) {
    const double a = kTwoPiAlpha * zeta;
    if (betaps > 1e-4) {
      const double betap = std::sqrt(betaps);
      const double red =
          0.75 / coef0 *
          (1.0 - std::exp(-a / beta0) - (betap / beta0) * (1.0 - std::exp(-a / betap)));
      if (red > 0.0) fcoulz -= red;
    } else {
      fcoulz = -0.75 / coef0 * (1.0 - std::exp(-a / beta0));
    }
  }

  // D.4 Envelope: constant on [xsimin, xsitra], logarithmic on [xsitra, 1].
  int iprmx = 0;
  double gamgam = 0, pramax = 0, prbmax = 0, xsitra = 1, deltaa = 0, deltab = 0, proba = 1;
  const auto correct_coulomb = [&] {
    fcoulz = 0.9 * (-0.5 - aldesg - m / eprim);
    if (fcoulz < 0.01) fcoulz = 0.01;
  };
  const auto envelope = [&] {
    for (;;) {
      gamgam = -2.0 - fcoulz - aldesg;
      pramax = gamgam >= 0.0 ? coef1 * gamgam + 1.0 : coef2 * gamgam + 1.0;
      if (pramax < 0.0 && iprmx <= 2) {
        ++iprmx;
        correct_coulomb();
        continue;
      }
      break;
    }
    const double gambar = aldesg + gamgam - aalgmo + breang.phic0;
    const double b =
        gambar >= 0.0 ? (0.5 + gambar) * coef1 + 1.0 : coef2 * gambar + 1.0 + 0.5 * coef1;
    double x = (b - xsimin * pramax) / (b + pramax);
    if (!(x >= delesg / ggmoli)) x = delesg / ggmoli;
    xsitra = x > xsimin ? x : xsimin;
    if (x < 1.0) {
      const double alxstr = std::log(xsitra);
      prbmax =
          gambar >= 0.0 ? (gambar - alxstr) * coef1 + 1.0 : gambar * coef2 + 1.0 - coef1 * alxstr;
      deltab = 1.0 - xsitra;
      if (xsimin < xsitra) {
        deltaa = xsitra - xsimin;
        proba = 1.0 / ((1.0 - xsitra) * prbmax / ((xsitra - xsimin) * pramax) + 1.0);
      } else {
        pramax = deltaa = proba = 0;
      }
    } else {
      xsitra = 1;
      prbmax = 0;
      deltab = 0;
      proba = 1;
      deltaa = 1.0 - xsimin;
    }
  };
  envelope();

  // D.5 Rejection, bounded: a sampling that does not end hands the particle back for a local
  // deposit through idisc.
  double xsi = 1;
  for (long n = 0;; ++n) {
    if (n >= kMaxTrials) {
      w.npwyd = np;
      w.llowyd(np) = llold;
      wydtrn.idisc = 1;
      return;
    }
    const double r = flrndm();
    double promax;
    if (r < proba) {
      xsi = xsimin + deltaa * r / proba;
      promax = pramax;
    } else {
      xsi = xsitra + deltab * (r - proba) / (1.0 - proba);
      promax = prbmax;
    }
    const double yy = delesg / (ggmoli * xsi);
    const double pphiyy = brmphi(yy);
    const double coef3 = (1.0 + epsq - 4.0 * eps * xsi * (1.0 - xsi)) / coef0;
    const double f = (pphiyy + gamgam) * coef3 + 1.0;
    if (!(promax > 0.0)) continue; // a broken envelope only rejects
    const double reje = f / promax;
    if (reje < 0.0) {
      ++iprmx;
      if (iprmx <= 2) {
        correct_coulomb();
        envelope();
      }
      continue;
    }
    if (flrndm() <= reje) break;
  }

  // D.6 Polar angle, precise near the forward direction.
  double costhe = (eprim - epmnsp / xsi) / p0, sinthe;
  if (costhe > 0.9999) {
    const double eppovm = eprim / p0 + 1.0, empovm = eprim / p0 - 1.0;
    double sin2 = (1.0 - xsi) / (xsi * xsi) * empovm * (xsi * eppovm - empovm);
    if (sin2 < 0.0) sin2 = 0.0;
    costhe = std::sqrt(1.0 - sin2);
    sinthe = std::sqrt(sin2);
  } else {
    if (costhe < -1.0) costhe = -1.0;
    sinthe = std::sqrt((1.0 - costhe) * (1.0 + costhe));
  }

  // D.7 Azimuth and rotation about the incident direction.
  double cosphi, sinphi;
  disc_azimuth(cosphi, sinphi);
  double ug, vg, wg;
  const double s0sq = uold * uold + vold * vold;
  if (s0sq < 2.5e-31) {
    ug = sinthe * cosphi;
    vg = sinthe * sinphi;
    wg = costhe * wold;
  } else {
    if (wold < 0.0) cosphi = -cosphi;
    const double sinth0 = std::sqrt(s0sq);
    const double cosph0 = uold / sinth0, sinph0 = vold / sinth0;
    const double uprime = sinthe * cosphi, vprime = sinthe * sinphi;
    ug = cosph0 * uprime * wold - sinph0 * vprime + uold * costhe;
    vg = sinph0 * uprime * wold + cosph0 * vprime + vold * costhe;
    wg = costhe * wold - sinth0 * uprime;
  }

  // E. Products: the faster one stays below.
  inherit_place(w, np, npnew);
  w.llowyd(npnew) = w.llowyd(np);
  w.upol(npnew) = w.upol(np) = -2;
  w.vpol(npnew) = w.vpol(np) = 0;
  w.wpol(npnew) = w.wpol(np) = 0;
  const int ich = w.ichwyd(np);
  const int ngam = esg <= ese ? npnew : np;
  const int nchg = esg <= ese ? np : npnew;
  if (nchg == npnew) w.cmpwyd(npnew) = w.cmpwyd(np);
  w.etwyd(ngam) = w.pmwyd(ngam) = esg;
  w.ichwyd(ngam) = 0;
  w.cmpwyd(ngam) = 0;
  w.uwyd(ngam) = ug;
  w.vwyd(ngam) = vg;
  w.wwyd(ngam) = wg;
  w.etwyd(nchg) = ese;
  w.pmwyd(nchg) = pp;
  w.ichwyd(nchg) = ich;
  w.uwyd(nchg) = uold;
  w.vwyd(nchg) = vold;
  w.wwyd(nchg) = wold;
  resnuc.pxres = pprix - (esg * ug + pp * uold);
  resnuc.pyres = ppriy - (esg * vg + pp * vold);
  resnuc.pzres = ppriz - (esg * wg + pp * wold);
}

} // namespace voran
