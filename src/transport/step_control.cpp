// Step-length control of charged hadrons and muons.
//
// The step combines four limits: the largest fractional momentum loss, the validity range of the
// Moliere treatment (at least atmnm collisions, and at most the path where chi_c^2 B reaches 1),
// the nuclear size, and a reduction near boundaries which doubles on each following step after
// the particle has entered a region.
#include "transport/step_control.hpp"

#include <algorithm>
#include <cmath>

#include "dedx/multiple_scattering.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/dpdxcm.hpp"
#include "records/iounit.hpp"
#include "records/mulbou.hpp"
#include "records/mulhd.hpp"
#include "records/multmp.hpp"
#include "records/paprop.hpp"
#include "records/thrscm.hpp"
#include "records/usplc.hpp"
#include "runtime/io.hpp"
#include "transport/single_scattering.hpp"

namespace voran {

namespace {

constexpr double atmnm = 6.695178974395889; // e^3/3: B = 3
constexpr double betg35 = 0.9583148474999099;
constexpr double be2g35 = 0.9183673469387755;
constexpr double dbetac = 0.02;
constexpr double e1m2eu = 0.8569023337737541;
constexpr double plabrc = 0.197327053;
constexpr double amelct = 0.00051099906;
constexpr double parnsi = 0.6708203932499368;
constexpr double r0ncms = 1.2;
constexpr double e45 = 90.01713130052181;
constexpr int kMaxIter = 100; // rounds of the smallest-step iteration

// Velocity factor 1/x(beta) of the screening without the 1/beta^2 model.
double cbeta(double beta) {
  if (beta < betg35) {
    const double u = beta / dbetac;
    int i = static_cast<int>(u - 2e-15);
    i = std::clamp(i, 0, 49);
    const double w = u - i;
    return beta * (w * usplc.etrncr(i + 1) + (1.0 - w) * usplc.etrncr(i));
  }
  const double gi = std::sqrt(std::max(0.0, 1.0 - beta * beta));
  return 1.0 + 0.5 * gi * (1.0 - 1.25 * gi - 0.375 * gi * gi);
}

// Expansion form of the velocity factor at Lorentz factor gamma.
double cgamma(double gam) {
  const double gi = 1.0 / gam;
  return 1.0 + 0.5 * gi * (1.0 - 1.25 * gi - 0.375 * gi * gi);
}

// ln tau_max of the Fano factor: for all the faster particles tau_max is the medium's delta-ray
// threshold, the same argument step after step.
KeptLog fano_log;

double fano(int mmat, double am, double e, double beta2) {
  if (!mulhd.lhfano(mmat) || am <= 0) return 1.0;
  const double gam = e / am, r = amelct / am;
  const double taum = std::min(0.5 * dpdxcm.t0dpdx(mmat) / amelct,
                               beta2 * gam * gam / (2.0 * gam * r + 1.0 + r * r));
  if (!(taum > 0) || !(mulhd.zdfano(mmat) > 0)) return 1.0;
  const double a = (fano_log.log(taum) + mulhd.fanolc(mmat) - 0.5 * beta2) / mulhd.zdfano(mmat);
  if (a < 0) return 1.0;
  return std::max(std::exp(std::min(a, 700.0)), 1.0);
}

} // namespace

// Whether the upper limit of the Moliere treatment, max(c / ln z, tmin) for z > 1, is surely
// at least trange, judged without the logarithm: ln z < 2 sqrt z, so c / ln z > c / (2 sqrt z),
// taken 1% short against the rounding.  The step then takes trange whatever the limit is.
bool moliere_limit_beyond(double trange, double z, double c) {
  if (!(z > 1.000001) || !(z < 1e300) || !(c > 0)) return false;
  return 0.99 * c / (2 * std::sqrt(z)) >= trange;
}

// Whether the nuclear-size limit beta2 e^b / (efblcc b) / sfrhot, with b = max(2 ln y, 4.5) and
// y = 2 pm sqrt(efblcc) asin(anubar) / (d chi), is surely longer than `shortest`, judged from
// x = 2 pm sqrt(efblcc) anubar / (d chi) <= y.  For b >= 4.5, e^b / b = y^2 / (2 ln y) is at
// least e^4.5 / 4.5 > 20, at least e y / 2 (ln y <= y / e) and at least y^1.5 / 4
// (ln y < 2 sqrt y); below, b is raised to 4.5.  The bound is taken 1% short, far beyond the
// rounding of the limit's own evaluation, so that a limit it clears is never the shortest and
// the step comes out the same.  (x below 1e100 keeps b below the 700 where e^b is capped.)
bool nuclear_limit_beyond(double shortest, double x, double beta2, double efblcc, double sfrhot) {
  if (!(efblcc > 0) || !(sfrhot > 0) || !(x >= 0) || !(x < 1e100)) return false;
  const double ratio = std::max({20.0, 1.35 * x, x * std::sqrt(x) / 4.01});
  return 0.99 * beta2 * ratio / efblcc / sfrhot >= shortest;
}

double stepop(int ij, double zeffct, int mmat, int jprsec, double pla, double ekin, double dpdx0,
              double tstep, double sfrhot, double& tmxs, double& tmxsef, double& tmxssn,
              double& sigmlr, double& rhalf, bool& lrhalf) {
  Mulhd& h = mulhd;
  Mulbou& mb = mulbou;
  Multmp& mt = multmp;
  const double am = paprop.am(ij);
  const double z = zeffct;
  const double e = am + ekin;
  const double p = pla;

  if (dpdx0 <= 0) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " Stepop, dp/dx=<0!!", " ij, z, a, mmat, ekin, pthrmx, dpdx0", ij,
                  paprop.ichrge(ij), paprop.ibarch(ij), mmat, ekin, dpdxcm.pthrmx, dpdx0);
    flabrt("STEPOP", "dp/dx=<0");
  }
  if (thrscm.pthrij(ij) > p)
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " Stepop, Pla < Pthrij!!", " ij, mmat, ekin, Pla, Pthrij", ij, mmat, ekin,
                  p, thrscm.pthrij(ij));

  const double estepf = h.estepf(mmat);
  const double estep =
      std::min(estepf * (2.0 / p + 13.33333333333333 + h.heesli(mmat) * p) / (20.0 + p), estepf);
  const double deltap = std::min(estep * p, p - 0.999 * thrscm.pthrij(ij));
  const double trange = deltap / dpdx0;
  const double trnabs = p / (3.0 * dpdx0);
  if (trange <= 0) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " *** Stepop: Trange < 0, Ij,Pla,Pthr", ij, p, thrscm.pthrij(ij));
    tmxs = tmxsef = 5e-16;
    mb.lsnsct = false;
    return 5e-16;
  }

  if (ij == -2) {
    // Generic heavy ion: the proton's cut scaled to the same kinetic energy per unit mass.
    const double kref = h.ecutm(mmat, 1, jprsec), mref = paprop.am(1);
    h.ecutm(mmat, -2, jprsec) = (kref - mref) * am / mref + am;
  }
  const double kcut = h.ecutm(mmat, ij, jprsec);
  const double beta = p / e;
  double beta2 = beta * beta;
  const double dedx0 = beta * dpdx0;
  const double chrge2 = z * z;

  if (mb.lsnsct && kcut < 2e15) {
    mb.llda = mb.lagain = mb.lstnew = false;
    smlhad(ij, zeffct, mmat, e, beta2, sigmlr, true);
    const double xi = flrndm();
    tmxssn = sigmlr > 0 && sfrhot > 0 ? -std::log(1.0 - xi) / sigmlr / sfrhot : 1e30;
    const double chi = std::fabs(z) * h.xcc(mmat);
    const double tmin = sigmlr > 0 && sfrhot > 0 ? usplc.omemnm / sigmlr / e1m2eu / sfrhot : 0.0;
    double tmax = tmin;
    const double lg = chi > 0 ? std::log(e * e * beta2 * mt.efblcc / (chi * chi)) : 0.0;
    if (lg > 0) tmax = std::max(beta2 * beta2 * e * e / (lg * chi * chi) / sfrhot, tmin);
    tmxs = std::min(trange, tmax);
    tmxsef = std::min({tstep, trange, tmxssn});
    if (lrhalf) {
      lrhalf = false;
      rhalf = omegah(ij, zeffct, ekin, p, tmxs, dpdx0, mmat, sfrhot);
    } else {
      rhalf = std::min(1.2 * rhalf, 1.0);
    }
    mt.lmltmp = false;
    return tmxsef;
  }
  mb.lsnsct = false;
  // Below the cut, or in a material without scattering constants: energy loss only.
  if (e < kcut || !(h.blcc(mmat) > 0) || !(h.xcc(mmat) > 0)) {
    tmxs = tmxsef = std::min(trange, tstep);
    return tmxs;
  }
  sigmlr = 1e-30;
  tmxssn = 1e30;
  const double blccrc = chrge2 * h.blccra(mmat);
  double blccc = chrge2 * h.blcc(mmat);
  const double f = fano(mmat, am, e, beta2);
  mt.fanouc = f;
  blccc *= f;
  const double chi = std::fabs(z) * h.xcc(mmat);

  // Smallest step: atmnm collisions, corrected for the energy lost on the way.
  double tmin;
  bool iterate;
  if (h.lmlrgh) {
    mt.efblcc = blccc / (blccrc / beta2 + 1.0);
    const double bhelp = am * am * atmnm * dedx0 / sfrhot;
    const double ahelp = e * e * e * blccc;
    iterate = !(bhelp < 0.3 * ahelp);
    tmin = iterate ? 0.0 : e * e * e * atmnm * (beta2 + blccrc) / (bhelp + ahelp) / sfrhot;
  } else {
    const double c = cbeta(beta);
    mt.efblcc = blccc / (blccrc / c + 1.0);
    const double bhelp =
        dedx0 * atmnm / sfrhot * (am / blccc) * (am / (e * e * e) + 0.25 * blccrc * c / (p * p));
    iterate = !(bhelp < 0.3);
    tmin = iterate ? 0.0 : beta2 * atmnm / mt.efblcc / (bhelp + 1.0) / sfrhot;
  }
  if (iterate) {
    double t = beta2 * atmnm / mt.efblcc / sfrhot;
    if (t > 0.5 * ekin / dedx0) {
      tmxs = tmxsef = std::min(trange, tstep);
      return tmxs;
    }
    double tn = t, efn = mt.efblcc;
    for (int it = 0; it < kMaxIter; ++it) {
      const double ep = ekin + am - 0.5 * dedx0 * t;
      const double b2p = std::max((1.0 - am / ep) * (1.0 + am / ep), 1e-30);
      if (h.lmlrgh)
        efn = blccc / (blccrc / b2p + 1.0);
      else if (b2p < be2g35)
        efn = blccc / (blccrc * std::sqrt(std::max(0.0, 1.0 - am / ep)) / b2p + 1.0);
      else
        efn = blccc / (blccrc / cgamma(ep / am) + 1.0);
      tn = b2p * atmnm / efn / sfrhot;
      if (std::fabs(tn - t) <= 0.03 * t) break;
      t = tn;
    }
    tmin = tn;
    mt.efblcc = efn;
  }
  tmin *= 1.05;

  double sstep;
  if (h.ltopt(mmat)) {
    const double topt = usplc.tmsopt * tmin;
    sstep = std::max(tmin, std::min(trange, topt));
    rhalf = 1;
    lrhalf = false;
  } else {
    sstep = std::max(tmin, trange);
  }
  double em = am + ekin - 0.5 * dedx0 * sstep;
  if (em <= am + 0.9994 * thrscm.ethrij(ij)) {
    sstep = trange;
    em = am + ekin - 0.5 * dedx0 * trange;
  } else if (em < kcut) {
    tmxs = tmxsef = trange;
    return std::min(tstep, trange);
  }
  em = std::max(em, am * (1.0 + 1e-12));
  beta2 = (1.0 - am / em) * (1.0 + am / em);
  const double betam = std::sqrt(beta2);
  mt.efblcc = h.lmlrgh ? blccc / (blccrc / beta2 + 1.0) : blccc / (blccrc / cbeta(betam) + 1.0);

  // Upper limit of the Moliere treatment, where it matters: the step is at most trange anyway.
  double tmax = tmin;
  if (chi > 0) {
    const double z = beta2 * em * em * mt.efblcc / (chi * chi);
    if (moliere_limit_beyond(trange, z, beta2 * beta2 * em * em / (chi * chi) / sfrhot)) {
      tmax = trange;
    } else {
      const double lg = std::log(z);
      if (lg > 0) tmax = std::max(beta2 * beta2 * em * em / (lg * chi * chi) / sfrhot, tmin);
    }
  }

  tmxs = std::min(trange, tmax);
  if (rhalf >= 0.6) {
    rhalf = 1;
    lrhalf = false;
    tmxsef = tmxs;
  } else if (lrhalf || rhalf < 0.0156) {
    mt.lmltmp = true;
    lrhalf = false;
    const double r = omegah(ij, zeffct, em - am, betam * em, tmxs, dpdx0, mmat, sfrhot);
    if (r < 0.125) {
      tmxsef = 0.125 * tmxs;
      rhalf = 0.25;
    } else {
      tmxsef = r * tmxs;
      rhalf = std::min(2.0 * r, 1.0);
    }
    mt.lmltmp = false;
  } else if (rhalf < 0.125) {
    tmxsef = 0.125 * tmxs;
    rhalf = 0.25;
  } else {
    tmxsef = rhalf * tmxs;
    rhalf = std::min(2.0 * rhalf, 1.0);
  }

  // Nuclear-size limit: needed only when it can be the shortest of the limits, which a bound
  // from below, with no transcendental function, rules out on most steps.
  const double shortest = std::min({sstep, tmxsef, tstep, trnabs});
  const double pm = betam * em;
  const double q = h.lnscrh(mmat) ? parnsi : h.parnsr(mmat);
  const double a13 = h.ae1o3(mmat);
  const double anubar = pm > 0 && a13 > 0 ? 0.5 * q * plabrc / (r0ncms * pm * a13) : 1.0;
  if (!(anubar < 1.0 && chi > 0)) return std::min(shortest, 1e30);
  const double d = h.lnscrh(mmat) ? 2.0 : 1.5;
  if (nuclear_limit_beyond(shortest, 2.0 * pm * std::sqrt(mt.efblcc) * anubar / (d * chi), beta2,
                           mt.efblcc, sfrhot))
    return shortest;
  double bnsmax = 2.0 * std::log(2.0 * pm * std::sqrt(mt.efblcc) * std::asin(anubar) / (d * chi));
  double ebn;
  if (!(bnsmax >= 4.5)) {
    bnsmax = 4.5;
    ebn = e45;
  } else {
    ebn = std::exp(std::min(bnsmax, 700.0));
  }
  const double tmxnsh = beta2 * ebn / (mt.efblcc * bnsmax) / sfrhot;
  return std::min({sstep, tmxsef, tmxnsh, tstep, trnabs});
}

double omegah(int ipartj, double zeffct, double ekin, double pla, double ttstep, double dpdx0,
              int medium, double rhof) {
  Multmp& mt = multmp;
  const Mulhd& h = mulhd;
  const double am = paprop.am(ipartj);
  const double e = ekin + am;
  const double tcreff = ttstep * rhof;
  const double dedxhd = (pla / e) * dpdx0;
  const double beta2 = std::max(1.0 - (am / e) * (am / e), 1e-30);
  const double ekemul = ekin - 0.5 * ttstep * dedxhd;
  if (!mt.lmltmp) {
    const double z2 = zeffct * zeffct;
    const double blccc = z2 * h.blcc(medium), blccrc = z2 * h.blccra(medium);
    double ef = h.lmlrgh ? blccc / (blccrc / beta2 + 1.0)
                         : blccc / (blccrc * std::sqrt(std::max(0.0, 1.0 - am / e)) / beta2 + 1.0);
    double f = 1.0;
    if (h.lhfano(medium) && am > 0) {
      const double gam = e / am, r = amelct / am;
      const double taum = std::min(0.5 * dpdxcm.t0dpdx(medium) / amelct,
                                   beta2 * gam * gam / (2.0 * gam * r + 1.0 + r * r));
      if (taum > 0 && h.zdfano(medium) > 0) {
        f = std::exp(
            std::min((std::log(taum) + h.fanolc(medium) - 0.5 * beta2) / h.zdfano(medium), 700.0));
        if (f < 1.0 && taum > 0.01)
          rt::write_l(iounit::lunerr, " *** Omegah: fanouc,eusplc,taumax,medium,ipartj", f, e, taum,
                      medium, ipartj);
      }
      f = std::max(f, 1.0);
    }
    ef *= f;
    mt.efblcc = ef;
    mt.fanouc = f;
    mt.lmltmp = true;
  }
  const double omega0 = mt.efblcc * tcreff / beta2;
  if (usplc.omemnm >= omega0) return 1.0;
  const double ahelp = ekemul > 0 ? 0.5 * dedxhd * ttstep / ekemul : 0.0;
  const double r = (1.0 + ahelp) / (omega0 / usplc.omemnm + ahelp);
  return std::max(r, 0.010416666666666666);
}

} // namespace voran
