// Coherent muon-pair production by photons on nuclei: kinematic limits, momentum-transfer
// bounds, the differential cross section of one muon with an elastic nuclear form factor and a
// Coulomb correction, the total cross section integrated on a grid of muon energies and angles
// (kept as a cumulative table), and the event that samples the first muon from that table,
// builds the second from the energy and transverse-momentum balance and pushes both onto the
// main stack.
#include "photonuclear/photon_muon_pairs.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geometry/geometry_services.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/lorentz.hpp"
#include "numerics/random.hpp"
#include "records/atffac.hpp"
#include "records/iounit.hpp"
#include "records/phmpcm.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/resnuc.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

constexpr double kMmu = 0.105658389;           // muon mass, GeV
constexpr double kMmu2 = 0.011163695166075321; // its square
constexpr double kTwoMmu = 0.211316778;
constexpr double kAmu = 0.9312389069362119;     // GeV per mass unit
constexpr double kCross = 7.729181827517777e-4; // 2 alpha^3 (hbar c)^2 / (pi m_mu^4), mb/GeV^2
constexpr double kTwoPi = 6.283185307179586;
constexpr int kNe = 200, kNa = 50, kCells = kNe * kNa;
constexpr int kMaxSamples = 100000; // bound of the resampling of the first muon

int digit(int jmode, int place) { return (std::abs(jmode) / place) % 10; }

// Nuclear mass (GeV) of the nucleus (a, z).
double nuclear_mass(int a, int z) {
  int izz0 = 0;
  return a * kAmu + 0.001 * exmsaz(a, z, true, izz0);
}

} // namespace

void klphmu(double& egamin, double& cthmax, double& pmin, double& pmax, double egam, double xmu,
            double cth, double am, double amf, int jmode, int& irej) {
  egamin = 1e30;
  cthmax = -1;
  pmin = pmax = 0;
  irej = 0;
  const bool warn = jmode > 0;
  const int u = iounit::lunerr;
  const double k = egam, e = xmu * egam;
  if (cth > 1) cth = 1;
  if (e < kMmu) {
    if (warn) rt::write_l(u, " Warning: x < m/k !!!", e, xmu, k);
    irej = 1;
    return;
  }
  const double p = std::sqrt(e * e - kMmu2);
  const double f3 = k + am;
  const double f1 = (amf * amf - am * am) / 2 + kMmu * amf;
  const double f2 = k * am - f1;
  const double f4 = (2 * k + am) * am;
  if (digit(jmode, 1000) == 1) {
    const double k0 = ((amf + kTwoMmu) * (amf + kTwoMmu) - am * am) / (2 * am);
    if (k < k0) {
      if (warn) rt::write_l(u, "Warning: k to small for muon pair prod. !!!", k, k0, am, amf);
      irej = 1;
      return;
    }
  }
  if (digit(jmode, 100) == 1) {
    const double g = am - e + cth * p;
    if (g <= 0) {
      if (warn)
        rt::write_l(u, "Warning: FCHCK < 0 in k_min !!!", am, e, p, std::acos(std::max(cth, -1.0)),
                    g);
      irej = 1;
      return;
    }
    egamin = (am * e + f1) / g;
  }
  if (digit(jmode, 10) == 1) {
    const double num = e * f3 - f2;
    if (p > 0) {
      cthmax = std::max(-1.0, num / (p * k));
    } else if (num > 0) {
      cthmax = 2; // a muon at rest has no allowed direction
    }
    if (cth < cthmax) {
      if (warn)
        rt::write_l(u, "Warning: cos(theta) < cos(theta_max) !!!", cth, cthmax, k, e, xmu, am, amf);
      irej = 1;
      return;
    }
  }
  if (digit(jmode, 1) == 1) {
    const double g = f2 * f2 - kMmu2 * f4;
    if (g <= 0) {
      if (warn)
        rt::write_l(u, "Warning: FCHCK < 0 in p_lim !!!", f2, f4, am, e,
                    std::acos(std::clamp(cth, -1.0, 1.0)), k);
      irej = 1;
      return;
    }
    const double q1 = k * f2 / f4, q2 = f3 * std::sqrt(g) / f4;
    pmin = std::max(0.0, std::min(q1 + q2, q1 - q2));
    pmax = std::max(q1 + q2, q1 - q2);
  }
}

void tbphmu(double& tmin, double& tmax, double& uu, double egam, double xmu, double ctheta,
            double am, double amf, int& irej) {
  irej = 0;
  tmin = tmax = uu = 0;
  const double k = egam, x = xmu, c = std::clamp(ctheta, -1.0, 1.0);
  const double ai = am / k, af = amf / k, mu = kMmu / k;
  const double theta = std::acos(c);
  const double s2 = std::max(x * x - mu * mu, 0.0);
  const double w1 = (1 - x) * ai;
  const double w3 = c * std::sqrt(s2);
  const double uq = ai * ai + mu * mu + 2 * w1 - 2 * x + 2 * w3;
  if (!(uq > 0)) {
    rt::write_l(iounit::lunerr, " TBOUND-Warning: UQ < 1 !!! ", theta, k, x);
    irej = 1;
    return;
  }
  uu = k * std::sqrt(uq);
  const double es = x - w3 - mu * mu + x * ai;
  const double gs = ai - x + w3;
  const double eps = (mu * mu - af * af + uq) / 2;
  const double h = ai * std::sqrt(std::max(s2 + 1 - 2 * w3, 0.0));
  const double w4 = mu * mu - x + w3 - (eps / uq) * (gs - es);
  const double d = eps * eps - mu * mu * uq;
  const double w5 = d > 0 ? (h / uq) * std::sqrt(d) : 0;
  tmin = -2 * k * k * (w4 + w5);
  tmax = -2 * k * k * (w4 - w5);
  if (tmin >= tmax) {
    rt::write_l(iounit::lunerr, " TBOUND-Warning: t_min > t_max !!! ", tmin, tmax);
    irej = 1;
  }
  if ((tmin <= 0 || k >= 10000) && x < 1) {
    const double l = (theta * x * k / kMmu) * (theta * x * k / kMmu);
    const double t = (1 + l) * kMmu2 / (2 * k * x * (1 - x));
    tmin = t * t;
  }
}

double s2phmu(double egam, double xmu, double theta, double aam, int /*ia*/, int iz, int jproc) {
  if (jproc != 10) flabrt("S2PHMU", "ONLY COHERENT PRODUCTION (JPROC 10) IS AVAILABLE");
  const double k = egam, x = xmu;
  if (x < 1e-30) return 0;
  const double l = (k * theta * x / kMmu) * (k * theta * x / kMmu);
  const double c = std::cos(theta);
  double egamin, cthmax, pmin, pmax;
  int irej = 0;
  klphmu(egamin, cthmax, pmin, pmax, k, x, c, aam, aam, 1111, irej);
  if (irej != 0) return 0;
  double tmin, tmax, uu;
  tbphmu(tmin, tmax, uu, k, x, c, aam, aam, irej);
  if (irej != 0 || !(tmin > 0) || !(tmax > tmin)) return 0;
  const double d = 0.16224458 / std::pow(aam, 2.0 / 3.0);
  const double xmin = tmin / d, xmax = tmax / d;
  const double z2 = static_cast<double>(iz) * iz;
  const double chiel = z2 * ((1 + 2 * xmin) * std::log((xmin + 1) * xmax / (xmin * (xmax + 1))) -
                             (1 - xmin / xmax) * (2 * xmax + 1) / (xmax + 1));
  const double chi = chiel - 2 * z2 * atffac.fclmbz(std::clamp(iz, 1, 100));
  const double opl = 1 + l;
  const double s = kCross * k * x * x * x * x / (opl * opl) *
                   (1 / (x * x) + 2 * (1 - 1 / x) * (1 - 2 * l / (opl * opl))) * chi;
  return s > 0 ? s : 0;
}

void sigpmu(double engamm, int iznum, int ianum, double& xsgmu) {
  Phmpcm& t = phmpcm;
  Resnuc& r = resnuc;
  xsgmu = 0;
  const double k = engamm;
  const double mass = nuclear_mass(ianum, iznum);
  r.ibtar = ianum;
  r.ichtar = iznum;
  r.amntar = mass;
  r.ammtar = amnama(mass, ianum, iznum);
  double egamin, cthmax, pmin, pmax;
  int irej = 0;
  klphmu(egamin, cthmax, pmin, pmax, k, 1.0, 1.0, mass, mass, 1, irej);
  if (irej > 0) return;
  const double emn = std::sqrt(pmin * pmin + kMmu2), emx = std::sqrt(pmax * pmax + kMmu2);
  const double dlt = (emx - emn) / kNe;
  if (!(dlt > 0)) return;
  t.emupmn = emn;
  t.emupmx = emx;
  t.dltmup = dlt;
  t.cmphmp(0) = 0;
  for (int i = 1; i <= kNe; ++i) {
    const int base = kNa * (i - 1);
    const double emu = emn + (i - 0.5) * dlt;
    const double pmu = std::sqrt(emu * emu - kMmu2);
    const double x = emu / k;
    klphmu(egamin, cthmax, pmin, pmax, k, x, 1.0, mass, mass, 10, irej);
    if (irej != 0) {
      for (int j = 1; j <= kNa; ++j) t.cmphmp(base + j) = t.cmphmp(base);
      continue;
    }
    const double l = std::acos(std::clamp(cthmax, -1.0, 1.0)) * emu / kMmu;
    t.delsql(i) = l < 7 ? l / kNa : 0.14;
    const double dq = t.delsql(i);
    const double jac = (emu / pmu) * dlt * kTwoPi * (kMmu / emu) * (kMmu / emu) * dq;
    for (int j = 1; j <= kNa; ++j) {
      const double u = (j - 0.5) * dq;
      const double theta = u * kMmu / emu;
      double add = 0;
      klphmu(egamin, cthmax, pmin, pmax, k, x, std::cos(theta), mass, mass, 1111, irej);
      if (irej < 1) {
        if (egamin > k) {
          rt::write_l(iounit::lunerr, " SIGPMU: Engamm < Egamin ", k, egamin);
        } else {
          add = std::max(0.0, jac * u * s2phmu(k, x, theta, mass, ianum, iznum, 10));
        }
      }
      t.cmphmp(base + j) = t.cmphmp(base + j - 1) + add;
    }
  }
  xsgmu = t.cmphmp(kCells);
}

void pmupev(double engamm, double txx, double tyy, double tzz, double /*txxpol*/, double /*tyypol*/,
            double /*tzzpol*/, double xx, double yy, double zz, int mreg, int mmlatt, double& wee,
            double dunear, double agehlp, int llo, int llouhl, const double* spauhl,
            const int* ispuhl, int& ihsptr, double /*sgphnc*/, bool& lpsurv) {
  static int nmssrm = 0; // interactions refused for lack of stack room, over the run
  const Phmpcm& t = phmpcm;
  Resnuc& r = resnuc;
  Qvzstk& q = qvzstk;
  const int mmat = qvzmat.medqvz(mreg, trackr.iprodc);
  const double weeori = wee;
  r.pxres = r.pyres = r.pzres = 0;
  const double b = t.biphmp(mmat), biaabs = std::fabs(b);
  double weprod = wee;
  lpsurv = false;
  if (biaabs > 5e-16) {
    if (t.lprbmp && llo >= 2) {
      // The enhanced cross section is undone for photons that are not primaries.
      if (flrndm() >= biaabs) {
        lpsurv = true;
        return;
      }
    } else if (b > 0) {
      weprod = b * wee;
      wee = (1 - b) * wee;
      lpsurv = true;
    } else {
      weprod = biaabs * wee;
      lpsurv = biaabs <= flrndm();
    }
  }
  if (q.npqvza > 39970) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " **** Photomuon interaction not performed",
                  " because of missing room in VORAN stack ***");
    if (++nmssrm > 1000) rt::stop_error("PMUPEV_NMSSRM");
    wee = weeori;
    lpsurv = true;
    return;
  }
  trackr.wscrng = weprod;
  const double total = t.cmphmp(kCells);
  if (!(total > 0)) {
    wee = weeori;
    lpsurv = true;
    return;
  }
  const double k = engamm, mass = r.amntar;
  double e1 = 0, p1 = 0, sin1 = 0, cos1 = 1, sfe1 = 0, cfe1 = 1;
  double px1 = 0, py1 = 0, pz1 = 0, px2 = 0, py2 = 0, pz2 = 0, e2 = 0, p2 = 0, pt2 = 0;
  for (int sample = 1;; ++sample) {
    if (sample > kMaxSamples) flabrt("PMUPEV", "NO MUON PAIR AFTER 100000 SAMPLES");
    // The cell: the first whose cumulative fraction exceeds r.
    const double rn = flrndm();
    int lo = 1, hi = kCells;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (t.cmphmp(mid) / total > rn)
        hi = mid;
      else
        lo = mid + 1;
    }
    const int e = lo - 1;
    const int ie = e / kNa, ia = e % kNa;
    e1 = t.emupmn + (ie + flrndm()) * t.dltmup;
    const double t1 = e1 - kMmu;
    if (!(t1 > 0)) continue;
    p1 = std::sqrt(t1 * (t1 + kTwoMmu));
    const double c0 = t.cmphmp(e) / total, c1 = t.cmphmp(e + 1) / total;
    const double frac = c1 > c0 ? (rn - c0) / (c1 - c0) : 0.5;
    const double u = (ia + frac) * t.delsql(ie + 1);
    const double th1 = u * kMmu / e1;
    sin1 = std::sin(th1);
    cos1 = std::cos(th1);
    sfecfe(sfe1, cfe1);
    const double x = e1 / k;
    double egamin, cthmax, pmin, pmax, tmin, tmax, uu;
    int irej = 0;
    klphmu(egamin, cthmax, pmin, pmax, k, x, cos1, mass, mass, 100, irej);
    if (k < egamin) {
      rt::write_l(iounit::lunerr, " PMUPEV: k < k_min ! ", k, egamin);
      continue;
    }
    px1 = p1 * sin1 * cfe1;
    py1 = p1 * sin1 * sfe1;
    pz1 = p1 * cos1;
    tbphmu(tmin, tmax, uu, k, x, cos1, mass, mass, irej);
    if (irej >= 1) {
      rt::write_l(iounit::lunerr, " PMUPEV: rejection in Tbphmu ! TMIN,TMAX = ", tmin, tmax);
      continue;
    }
    const double trec = tmin / (2 * mass);
    px2 = -px1;
    py2 = -py1;
    e2 = k - e1 - trec;
    double t2 = e2 - kMmu;
    if (!(t2 > 0)) continue; // no energy left for the second muon
    p2 = std::sqrt(t2 * (t2 + kTwoMmu));
    pt2 = std::sqrt(px2 * px2 + py2 * py2);
    if (p2 < pt2) {
      rt::write_l(iounit::lunerr, " PMUPEV: Ptmuo2 > Pmuo2, PXMUO2,PYMUO2,PTMUO2,PMUO2 ", px2, py2,
                  pt2, p2);
      px2 *= p2 / pt2;
      py2 *= p2 / pt2;
      pt2 = p2;
      pz2 = 0;
    } else {
      pz2 = std::sqrt(p2 * p2 - pt2 * pt2);
    }
    const double er = mass + k - e1 - e2;
    const double tr = std::max(er - mass, 0.0);
    const double pr = std::sqrt(tr * (tr + 2 * mass));
    if (pr > 0.1 || tr > 0.001) {
      const int lu = iounit::lunerr;
      rt::write_l(lu, " PMUPEV: rather large balance ?! ");
      rt::write_l(lu, "         PXRCL,PYRCL,PZRCL ", -px1 - px2, -py1 - py2, k - pz1 - pz2);
      rt::write_l(lu, "         ERCL,EKRCL        ", er, tr);
    }
    // The recoil energy goes to the second muon, so that the muons share the photon's energy.
    e2 += k - e1 - e2;
    t2 = e2 - kMmu;
    p2 = std::sqrt(t2 * (t2 + kTwoMmu));
    pz2 = std::sqrt(std::max(p2 * p2 - pt2 * pt2, 0.0));
    break;
  }
  const bool first_negative = flrndm() > 0.5;
  double u1[3], u2[3];
  ttrans(txx, tyy, tzz, cos1, sin1, sfe1, cfe1, u1[0], u1[1], u1[2]);
  const double sin2 = pt2 / p2, cos2 = pz2 / p2;
  double cfe2 = 1, sfe2 = 0;
  if (sin2 >= 5e-16) {
    cfe2 = px2 / pt2;
    sfe2 = py2 / pt2;
  }
  ttrans(txx, tyy, tzz, cos2, sin2, sfe2, cfe2, u2[0], u2[1], u2[2]);
  const double ek[2] = {e1 - kMmu, e2 - kMmu}, pm[2] = {p1, p2};
  const int code[2] = {first_negative ? 11 : 10, first_negative ? 10 : 11};
  for (int n = 0; n < 2; ++n) {
    const double* u = n == 0 ? u1 : u2;
    ++q.nparma;
    const int s = ++q.npqvza;
    q.nstmax = std::max(q.nstmax, s);
    q.iloqvz(s) = code[n];
    q.numpar(s) = q.nparma;
    q.nevent(s) = sumcou.ntstar + sumcou.numdec + sumcou.neulow;
    q.tkeqvz(s) = ek[n];
    q.pmoqvz(s) = pm[n];
    q.xqvz(s) = xx;
    q.yqvz(s) = yy;
    q.zqvz(s) = zz;
    q.dfnear(s) = dunear;
    q.agestk(s) = agehlp;
    q.txqvz(s) = u[0];
    q.tyqvz(s) = u[1];
    q.tzqvz(s) = u[2];
    q.txpol(s) = -2;
    q.typol(s) = q.tzpol(s) = 0;
    q.loqvz(s) = llo + 1;
    q.wtqvz(s) = weprod;
    q.nrgqvz(s) = mreg;
    q.raddly(s) = rdcycm.dlrdcy;
    q.nlattc(s) = mmlatt;
    q.louse(s) = llouhl;
    q.igroup(s) = 0;
    q.aknshr(s) = -2;
    q.lraddc(s) = rdcycm.lrddcy;
    q.lfrphn(s) = false;
    q.frcphn(s) = 0;
    q.lchqvz(s) = false;
    q.dchqvz(s) = 0;
    q.cmpath(s) = 0;
    for (int i = 1; i <= 11; ++i) {
      q.sparek(i, s) = spauhl[i - 1];
      q.ispark(i, s) = ispuhl[i - 1];
    }
    int lattc = mmlatt;
    geohsm(ihsptr, 1, -11, lattc);
    q.nhspnt(s) = ihsptr;
  }
  const double g = wydswt.gv2wyd;
  r.pxres = (k * txx - p1 * u1[0] - p2 * u2[0]) * g;
  r.pyres = (k * tyy - p1 * u1[1] - p2 * u2[1]) * g;
  r.pzres = (k * tzz - p1 * u1[2] - p2 * u2[2]) * g;
}

} // namespace voran
