// The master-equation event driver: completes the entrance channel (masses, energy per
// nucleon, radii, densities), takes the reaction and complete-fusion cross sections, and per
// attempt chooses complete fusion (the composite goes to the pre-equilibrium stage) or a
// peripheral collision at an impact parameter sampled from dsigma/db beyond the fusion radius;
// a failed attempt is resampled, up to five attempts.  With no reaction the unchanged projectile
// and target come back.  The event record is cleared by zrbmcm before each event.
#include "ions/bme.hpp"
#include "ions/event_conversion.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/root_finders.hpp"
#include "records/bme.hpp"
#include "records/dtevt.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include <algorithm>
#include <cmath>

namespace voran {

namespace {
constexpr double u = 0.9312389069362119;

double exms(double a, double z) {
  int izz = 0;
  return exmsaz(a, z, true, izz);
}

// Step 12: the initial state, projectile moving along +z and target at rest.
void initial_state() {
  const Ionpbm& p = ionpbm;
  Dtevt1& e = dtevt1;
  Dtevt2& e2 = dtevt2;
  const double t = p.tlanmu * p.fmproj / u;
  e.nhkk = 2;
  e.isthkk(1) = 1001;
  e.phkk(1, 1) = 0;
  e.phkk(2, 1) = 0;
  e.phkk(3, 1) = std::sqrt((2 * p.fmproj + t) * t);
  e.phkk(4, 1) = p.fmproj + t;
  e.phkk(5, 1) = p.fmproj;
  e.jmohkk(1, 1) = e2.idres(1) = p.iapbme;
  e.jmohkk(2, 1) = e2.idxres(1) = p.izpbme;
  e.isthkk(2) = 1001;
  e.phkk(1, 2) = e.phkk(2, 2) = e.phkk(3, 2) = 0;
  e.phkk(4, 2) = e.phkk(5, 2) = p.fmtarg;
  e.jmohkk(1, 2) = e2.idres(2) = p.iatbme;
  e.jmohkk(2, 2) = e2.idxres(2) = p.iztbme;
}
} // namespace

void zrbmcm() { clear_event_record(); }

void runbme(double epernu, int iap, int izp, int iat, int izt, bool& lbmerj) {
  Ionpbm& p = ionpbm;
  lbmerj = false;
  p.tlanmu = epernu;
  p.aapbme = iap;
  p.zzpbme = izp;
  p.aatbme = iat;
  p.zztbme = izt;
  minima();
}

void minima() {
  Ionpbm& p = ionpbm;
  Outmer& o = outmer;
  Denove& d = denove;
  Kawixs& k = kawixs;
  Predee& pd = predee;
  // 1.
  const bool lms2buf = true;
  o.lcfhap = o.l3body = o.linesc = o.ltrans = o.l3bifu = false;
  // 2.
  const double exp0 = exms(p.aapbme, p.zzpbme);
  p.fmproj = p.aapbme * u + 0.001 * exp0;
  p.fmtarg = p.aatbme * u + 0.001 * exms(p.aatbme, p.zztbme);
  p.elabpn = (1 + 0.001 * exp0 / (p.aapbme * u)) * p.tlanmu * 1000;
  p.izpbme = int(std::lround(p.zzpbme));
  p.iztbme = int(std::lround(p.zztbme));
  p.iapbme = int(std::lround(p.aapbme));
  p.iatbme = int(std::lround(p.aatbme));
  // 3. Projectile geometry.
  double r0 = 0, ratio = 0, rho = 0, thick = 0;
  readr0(p.iapbme, r0, ratio, rho, thick);
  p.r0proj = r0;
  d.sstpro = thick;
  d.rho0pr = rho;
  d.hdrpro = r0 * std::cbrt(p.aapbme);
  d.gerpro = d.hdrpro * ratio;
  // 4. The lightest systems are refused.
  if (p.iapbme <= 4 && p.iatbme <= 4) {
    if (o.lprbme) {
      rt::write_l(o.lunbme, " A = ", p.iapbme, " + A = ", p.iatbme);
      rt::write_l(o.lunbme, " alpha + A=6 is the lightest system accepted by BME");
    }
    rt::write_l(6, " A = ", p.iapbme, " + A = ", p.iatbme);
    rt::write_l(6, " alpha + A=6 is the lightest system accepted by BME");
    rt::stop("", rt::kExitError);
  }
  // 5. Target geometry.
  readr0(p.iatbme, r0, ratio, rho, thick);
  p.r0targ = r0;
  d.ssttar = thick;
  d.rho0tg = rho;
  d.hdrtar = r0 * std::cbrt(p.aatbme);
  d.gertar = d.hdrtar * ratio;
  // 6.
  const double g = 1 + p.tlanmu / u;
  p.betala = std::sqrt(1 - 1 / (g * g));
  // 7.
  sgpbme();
  const double reaccs = sigmrn(0, 0, 0);
  // 8.
  if (reaccs <= 5e-16) {
    if (o.lprbme)
      rt::write_l(o.lunbme, " zero reaction cross section ", "for BME!!  Initial state returned");
    rt::write_l(iounit::lunerr, " zero reaction cross section for BME!! ",
                "no interaction performed");
    initial_state();
    return;
  }
  // 9.
  double flcf = 0;
  critlw(flcf);
  if (flcf < 0 || p.elabpn > 101)
    k.cofucs = 0;
  else
    sigmcf(0, flcf, k.cofucs);
  // 10.
  for (int iresam = 0; iresam <= 4; ++iresam) {
    if (flrndm() >= k.cofucs / reaccs) {
      // b. Peripheral.
      double bmax = 0, pbmax = 0;
      dsrdbm(bmax);
      dsirdb(bmax, pbmax);
      double bcf = 0.001;
      if (sigmrn(1, 0, 0.001) < k.cofucs) {
        double resid = 0;
        dzerof(0.001, 2 * bmax, bcf, resid, 1e-4, 10000, gbrecf);
      }
      if (bcf > bmax) dsirdb(bcf, pbmax);
      for (int irej = 0;; ++irej) {
        if (irej > 500) flabrt("BME/MINIMA", "rejected impact parameters >100");
        const double uu = flrndm();
        d.bimpar = bcf + (2 * bmax - bcf) * uu;
        double pb = 0;
        dsirdb(d.bimpar, pb);
        if (flrndm() <= pb / pbmax) break;
      }
      bool lresampl = false;
      percol(lresampl, lms2buf);
      if (!lresampl) return;
      continue;
    }
    // c. Complete fusion.
    if (o.lprbme) rt::write_l(o.lunbme, " COMPLETE FUSION");
    p.linvpt = p.fmproj > p.fmtarg;
    if (p.linvpt) {
      p.ialigh = p.iatbme, p.izligh = p.iztbme, p.iaheav = p.iapbme, p.izheav = p.izpbme;
    } else {
      p.ialigh = p.iapbme, p.izligh = p.izpbme, p.iaheav = p.iatbme, p.izheav = p.iztbme;
    }
    pd.pxtot0 = pd.pytot0 = 0;
    const double t = p.elabpn * p.aapbme * 0.001;
    pd.pztot0 = std::sqrt((2 * p.fmproj + t) * t);
    pd.eetot0 = t + p.fmproj + p.fmtarg;
    const int a = p.iapbme + p.iatbme, z = p.izpbme + p.iztbme;
    if (a - z > 200 || z > 130) {
      if (o.lprbme) rt::write_l(o.lunbme, " RESAMPLING! ", "Composite nucleus too heavy");
      rt::write_l(iounit::lunerr, " RESAMPLING! MINIMA routine: ", "composite nucleus too heavy");
      continue;
    }
    const double m0 = a * u + 0.001 * exms(a, z);
    const double m = std::sqrt((pd.eetot0 + pd.pztot0) * (pd.eetot0 - pd.pztot0));
    pd.eexccn = m - m0;
    if (pd.eexccn <= 5e-16) {
      if (o.lprbme)
        rt::write_l(o.lunbme, " RESAMPLING! ", "Composite nucleus excitation energy <= 0");
      rt::write_l(iounit::lunerr,
                  " RESAMPLING! MINIMA routine: ", "composite nucleus excitation energy <= 0");
      continue;
    }
    pd.thlacn = pd.phlacn = 0;
    pd.ajs0ms = -1;
    pd.mseqcn = 0;
    dtevt1.nhkk = 0;
    buffal();
    return;
  }
  rt::write_l(iounit::lunerr, " BME resampling too much!! ", "no interaction performed");
  initial_state();
}

} // namespace voran
