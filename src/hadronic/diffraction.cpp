// Single diffraction of hadron-nucleon collisions: the cross section split by excited side, by
// low-mass state and into resonance and continuum, its differential forms in the excited mass
// and the momentum transfer, the diffraction probability, and the diffractive event (the
// excited system decays as a resonance or hadronises as one or two chains, the other hadron
// leaves intact with a small momentum transfer).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "decay/hadron_decay.hpp"
#include "hadronic/chain_models.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/hadron_nucleon_events.hpp"
#include "hadronic/particle_lists.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/lorentz.hpp"
#include "numerics/polynomials.hpp"
#include "numerics/random.hpp"
#include "records/auxpar.hpp"
#include "records/chncmm.hpp"
#include "records/cmblnc.hpp"
#include "records/corinc.hpp"
#include "records/decayc.hpp"
#include "records/difsct.hpp"
#include "records/finpar.hpp"
#include "records/genthr.hpp"
#include "records/hadpar.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double kSlopeUnit = 19.57235639143533; // 16 pi (hbar c)^2, mb GeV^2
constexpr double kExpLimit = 69.07755278982137;
constexpr double kAtan15 = 0.982793723247329;
constexpr long kMaxDraws = 1000000; // draws of one sampling loop of the diffractive event
constexpr int kMaxReturns = 10000;  // returns of one event to its channel choice

double sqrt0(double x) { return x > 0 ? std::sqrt(x) : 0.0; }
double expm(double a) { return a >= kExpLimit ? 0.0 : std::exp(-a); }

struct DiffractionWork {
  double bd = 0; // slope at the reference point of the older variants
};
DiffractionWork dw;

struct Digits {
  int j, k, l, m;
};
Digits digits(int iflgdf) {
  return {iflgdf % 10, iflgdf % 100 / 10, iflgdf % 1000 / 100, iflgdf % 10000 / 1000};
}

// The elastic slope correction of the curvature of the diffraction peak.
double curvature_factor(double b) {
  const double cr = difsct.crvesc;
  if (!(cr > 5e-16)) return 1.0;
  const double c = cr / (b * b);
  double x[3] = {-1e30, -1e30, -1e30}, x0 = 1.0;
  int nrad = 0;
  radcub(1.0, -1.0, 0.0, -2.0 * c * (1.0 + c), x, x0, nrad);
  double r = -1e30;
  for (double v : x) r = std::max(r, v);
  return r > 0 ? r : 1.0;
}

// Cross sections of the hadron-nucleon pair and of the proton-proton reference.
struct Elastic {
  double sin = 0, stot = 0, sel = 0, rho = 0, b = 0;
};

Elastic hadron_nucleon(int kp, int c, int kt, double plab, double rs, bool curv) {
  Elastic e;
  if (kt == 8) {
    if (kp == 30) {
      e.stot = corinc.stvmdn, e.sin = corinc.sivmdn, e.rho = 0;
    } else {
      e.sin = shnine(c, plab), e.stot = shntot(c, plab);
      e.rho = rhoapx(kp, 8, plab, rs, e.stot);
    }
  } else {
    if (kp == 30) {
      e.stot = corinc.stvmdp, e.sin = corinc.sivmdp, e.rho = 0;
    } else {
      e.sin = shpine(c, plab), e.stot = shptot(c, plab);
      e.rho = rhoapx(kp, 1, plab, rs, e.stot);
    }
  }
  e.sel = e.stot - e.sin;
  e.b = e.sel > 0 ? (1 + e.rho * e.rho) * e.stot * e.stot / e.sel / kSlopeUnit : 0.0;
  if (curv && e.b > 0) e.b *= curvature_factor(e.b);
  return e;
}

void zero_results() {
  Difsct& d = difsct;
  for (int i = 1; i <= 2; ++i) {
    for (int ilw = 1; ilw <= 2; ++ilw) {
      d.sdfres(ilw, i) = d.sdfnrs(ilw, i) = 0;
      d.sdfrsc(1, ilw, i) = d.sdfrsc(2, ilw, i) = 0;
    }
    d.sdfprt(i) = 0;
    d.sdflwm(i) = 0;
  }
  d.sdftot = 0;
}

void report_negative(const char* head, double total, int kp, int kt, double umo, double extra,
                     bool with_extra) {
  const Difsct& d = difsct;
  if (with_extra)
    rt::write_l(lunerr, head, total, d.sdfres(1, 1), d.sdfres(2, 1), d.sdfres(1, 2), d.sdfres(2, 2),
                d.sdfnrs(1, 1), d.sdfnrs(2, 1), d.sdfnrs(1, 2), d.sdfnrs(2, 2), kp, kt, umo, extra);
  else
    rt::write_l(lunerr, head, total, d.sdfres(1, 1), d.sdfres(2, 1), d.sdfres(1, 2), d.sdfres(2, 2),
                d.sdfnrs(1, 1), d.sdfnrs(2, 1), d.sdfnrs(1, 2), d.sdfnrs(2, 2), kp, kt, umo);
}

// Momentum-transfer limits of an excited system of mass squared m2 (excess over the ground
// state dx) with the intact hadron of mass mha.
void t_limits(double m2, double dx, double& tmin, double& tmax) {
  const Dfxstb& f = dfxstb;
  const double rs = f.umodff, p0 = f.pcm0df, mha = f.amdfha;
  const double ehx1 = ((m2 - mha * mha) / rs + rs) / 2;
  const double eha1 = rs - ehx1;
  const double p1 = sqrt0(eha1 * eha1 - mha * mha);
  const double a = f.ecmha0 / p0, bb = (mha / p0) * (mha / p0);
  const double r = dx / (2 * rs * p0);
  const double e = 1 - (2 * a - r) * r;
  const double g = e >= 1e-30 ? std::sqrt(e) : 0.0;
  const double o3 =
      -r * r * r * f.ecmha0 * bb * (1 + bb * r / (4 * a)) / (1 + g - a * r - bb * r * r / 2);
  tmin = (r * mha) * (r * mha) - 2 * p0 * o3;
  tmax = tmin + 4 * p0 * p1;
}

// Shared part of the differential distributions: mass, slope and momentum-transfer limits.
struct DiffPoint {
  double d = 0, z = 0, zmin = 0, tmin = 0, tmax = 0;
  bool open = false;
};

DiffPoint diff_point(double x) {
  Difsct& d = difsct;
  const Dfxstb& f = dfxstb;
  const int i = d.idifpt, k = d.ilwmdf;
  const int m = digits(d.iflgdf).m;
  DiffPoint p;
  const double s = f.umsqdf, mg = d.adfhlp(k, i);
  p.d = x * s;
  d.amdfxs = mg * mg + p.d;
  d.amdifx = sqrt0(d.amdfxs);
  if (f.umodff <= d.amdifx + f.amdfha) return p;
  p.open = true;
  const double mr = d.amdfrs(k, i), gr = d.gadfrs(k, i), zr = d.zbrhlp(k, i);
  const double zx = d.zbmxdf(k, i);
  p.zmin = std::tan(d.atzmnd(k, i));
  p.z = p.d / (gr * mr) - zr;
  if (m <= 1 || p.d > d.amdfms(k, i))
    d.bsldif = d.b0sldf(k, i) - 2 * d.aprdff * std::log(x);
  else if (p.z <= zx)
    d.bsldif = d.bmaxdf(k, i);
  else
    d.bsldif = d.bmaxdf(k, i) * (1 + zx * zx) / (1 + p.z * p.z) * (zr + p.z) / (zx + zr);
  const double mhx = f.amdfhx;
  t_limits(d.amdfxs, d.amdfxs - mhx * mhx, p.tmin, p.tmax);
  return p;
}

// Factor of the smallest momentum transfer and the damping on the continuum (variants 2..5).
double continuum_factor(int m) {
  const Difsct& d = difsct;
  const Dfxstb& f = dfxstb;
  const int i = d.idifpt, k = d.ilwmdf;
  const double rb = d.amdfms(k, i) / (2 * f.umodff * f.pcm0df);
  const double mha = f.amdfha;
  const double h = mha * mha * d.bsldif * rb * rb * (1 + f.ecmha0 * rb / (2 * f.pcm0df));
  if (m == 2) return (1 - h * d.exdmdf(k, i)) / (1 - h);
  if (m >= 3 && m <= 5)
    return 1 - d.bsldif * d.exdmdf(k, i) * std::pow(d.amdfms(k, i) / f.umsqdf, m);
  return 1.0;
}

} // namespace

double sdfxsc(int iproj, int itarg, double umo, double omxdmx, double& prbdff) {
  Difsct& d = difsct;
  Dfxstb& f = dfxstb;
  int kp = 0, c = 0;
  if (iproj > 9000) {
    c = iproj - 10000;
    kp = part.iptokp(c);
  } else {
    kp = iproj;
    c = part.kptoip(kp);
  }
  const int kt = itarg;
  const double mp = part.am(kp), mt = part.am(kt);
  const double s = umo * umo;
  const double elab = (s - mp * mp - mt * mt) / (2 * mt);
  const double tkin = elab - mp;
  const double plab = sqrt0(tkin * (tkin + 2 * mp));
  const bool code_ok = c >= 1 && c <= 64;
  if (!code_ok || plab < genthr.pthdff(c) || (d.lmcldf && parevt.lmlccr)) {
    zero_results();
    prbdff = 0;
    return 0.0;
  }
  // Proton-proton reference at the same excess over threshold near threshold.
  const double mn = part.am(1);
  double tpp = (s - 2 * mn * mn) / (2 * mn) - mn;
  double rspp = umo;
  if (tpp < 1.0 && std::fabs(tpp - tkin) > 1e-6 * tkin) {
    const double w = tpp > 0 ? tpp : 0.0;
    const double rsthr = sqrt0(s - (mp + mt) * (mp + mt) + 4 * mn * mn);
    rspp = w * umo + (1 - w) * rsthr;
    tpp = (rspp * rspp - 2 * mn * mn) / (2 * mn) - mn;
  }
  const double ppp = sqrt0(tpp * (tpp + 2 * mn));
  Elastic pp;
  pp.sin = shpine(1, ppp);
  pp.stot = shptot(1, ppp);
  pp.sel = pp.stot - pp.sin;
  pp.rho = rhoapx(1, 1, ppp, rspp, pp.stot);
  pp.b = pp.sel > 0 ? (1 + pp.rho * pp.rho) * pp.stot * pp.stot / pp.sel / kSlopeUnit : 0.0;
  if (pp.b > 0) pp.b *= curvature_factor(pp.b);
  const Elastic hn = kp == kt ? pp : hadron_nucleon(kp, c, kt, plab, umo, true);
  const double rhopp = std::clamp(pp.rho, -0.8, 0.8), rho = std::clamp(hn.rho, -0.8, 0.8);
  const Digits dg = digits(d.iflgdf);
  const int lg = dg.m >= 2 ? dg.l : 0;
  dw.bd = d.b0podf + 2 * d.aprdff * 2.995732273553991;
  double sg0 = d.acsgdf * (1 + d.bcsgdf / s) * dw.bd;
  if (umo > 10.0) {
    double m1sq = part.am(d.ijlwmd(1, 1)) * part.am(d.ijlwmd(1, 1));
    double big = 0;
    if (dg.m <= 1) {
      big = 2 * sg0 * std::log(0.15 * s / m1sq) / dw.bd;
    } else {
      if (dg.l >= 1) m1sq -= mn * mn;
      const double beta = d.b0podf / (2 * d.aprdff);
      big = sg0 / d.aprdff *
            (std::log(std::log(s / m1sq) + beta) - std::log(1.8971199848858813 + beta));
    }
    const double lp = std::log(ppp);
    const double sfit = 38.4 + 77.6 * std::pow(ppp, -0.64) + 0.26 * lp * lp - 1.2 * lp;
    double x = 1.0;
    const double arg = umo / 2 - 5;
    if (arg > 0) {
      const double t = std::log(arg) / 6.80239476332431;
      x = t * t;
      if (x > 1) x = 1;
    }
    const double w = 1 - (x - 1) * (x - 1);
    sg0 *= 0.12 * w * sfit / big + (1 - w);
  }
  if (part.ibar(kp) == 0) sg0 *= (1 + d.ccsgdf / s) / (1 + d.bcsgdf / s);
  for (int ilw = 1; ilw <= 2; ++ilw) {
    d.adfhlp(ilw, 1) = lg >= 1 ? mp : 0.0;
    d.adfhlp(ilw, 2) = lg >= 1 ? mt : 0.0;
  }
  double r[3] = {0, hn.stot / pp.stot, 0};
  if (dg.j == 1)
    r[2] = r[1];
  else if (dg.j == 2)
    r[2] = dg.m >= 2 ? (1 + rho * rho) / (1 + rhopp * rhopp) * r[1] * r[1]
                     : (1 + rho * rho) / (1 + rhopp * rhopp) * r[1] * r[1] * dw.bd /
                           (dw.bd + hn.b - pp.b);
  else if (dg.j == 3)
    r[2] = hn.sel / pp.sel;
  else
    rt::stop_error(" STOP:SDFXSC-UNKNOWN_SCALING_OPTION");
  const double db[3] = {0, 0, dg.k != 0 ? hn.b - pp.b : 0.0};
  f.umodff = umo;
  f.umsqdf = s;
  const double e1 = (s + mp * mp - mt * mt) / (2 * umo), e2 = umo - e1;
  const double p0 = sqrt0(e1 * e1 - mp * mp);
  f.pcm0df = p0;
  for (int ilw = 1; ilw <= d.nlwmdf; ++ilw) d.sdflwm(ilw) = 0;
  const double mpi = part.am(13);
  for (int i = 1; i <= 2; ++i) {
    d.idifpt = i;
    d.sdfprt(i) = 0;
    d.mlwmdf(i) = 0;
    const double eha = i == 1 ? e2 : e1, ehx = i == 1 ? e1 : e2;
    const double mha = i == 1 ? mt : mp, mhx = i == 1 ? mp : mt;
    f.ecmha0 = eha, f.ecmhx0 = ehx, f.amdfha = mha, f.amdfhx = mhx;
    const int ci = i == 1 ? c : kt;
    const double m2kin = (umo - mha) * (umo - mha);
    double m2max = m2kin;
    if (omxdmx < 1) {
      const double p1 = (1 - omxdmx) * p0;
      const double eha1 = std::sqrt(mha * mha + p1 * p1), ehx1 = umo - eha1;
      m2max = (ehx1 - p1) * (ehx1 + p1);
    }
    for (int ilw = 1; ilw <= d.nlwmdf; ++ilw) {
      d.ilwmdf = ilw;
      double beta = d.brlwmd(ilw, ci);
      const int rr = d.ijlwmd(ilw, ci);
      auto nothing = [&] {
        d.sg0rdf(ilw, i) = d.sg0hdf(ilw, i) = d.sdfnrs(ilw, i) = d.sdfres(ilw, i) = 0;
        d.sdfrsc(1, ilw, i) = d.sdfrsc(2, ilw, i) = 0;
      };
      if (d.nlwmdf == 1) {
        beta = 1.0;
        // A particle without a low-mass state has nothing to excite.
        if (rr < 1) {
          nothing();
          continue;
        }
      } else if (beta < 5e-16 || rr < 1) {
        nothing();
        continue;
      } else {
        d.mlwmdf(i) = ilw;
      }
      const double mg = d.adfhlp(ilw, i);
      const double xix = (m2max - mg * mg) / s;
      d.sg0hdf(ilw, i) = r[i] * sg0 * beta;
      double b0 = d.b0podf + db[i];
      if (!(b0 >= 1.5)) b0 = 1.5;
      d.b0sldf(ilw, i) = b0;
      if (!parevt.ldiffr(ci)) {
        d.sdfrsc(1, ilw, i) = d.sdfrsc(2, ilw, i) = d.sdfres(ilw, i) = d.sdfnrs(ilw, i) = 0;
        continue;
      }
      double aldm = (m2kin - mg * mg) / s;
      if (dg.m >= 2) {
        const double q = 1 / (4 * p0 * b0);
        const double m2q =
            (umo - std::sqrt(mha * mha + q * q)) * (umo - std::sqrt(mha * mha + q * q));
        aldm = (m2q - mg * mg) / s;
      }
      double almx = mpi / mha + (mhx * mhx - mg * mg) / s;
      d.ijdfpt(ilw, i) = rr;
      const double mr = part.am(rr), gr = part.ga(rr);
      d.amdfrs(ilw, i) = mr;
      d.gadfrs(ilw, i) = gr;
      if (!(gr > 0)) {
        d.sdfres(ilw, i) = d.sdfnrs(ilw, i) = 0;
        continue;
      }
      const double zr = (mr * mr - mg * mg) / (mr * gr);
      d.zbrhlp(ilw, i) = zr;
      double xir = ((mr + 2 * gr) * (mr + 2 * gr) - mg * mg) / s;
      if (std::isnan(xir)) xir = 0.8 * aldm;
      xir = std::min({0.5, 0.8 * aldm, xir});
      double zb = 0, zx = 0;
      if (dg.m >= 2) {
        zb = d.zbdff0;
        almx = std::max(almx, xir);
        d.sg0rdf(ilw, i) = d.sg0hdf(ilw, i) * (1 + zb * zb) / (zb + zr);
        zx = 1 / (zr + std::sqrt(1 + zr * zr));
        d.zbmxdf(ilw, i) = zx;
        d.atzmxd(ilw, i) = std::atan(zx);
      } else {
        d.sg0hdf(ilw, i) /= dw.bd;
        const double g = gr / mr;
        zb = (std::sqrt(1 + g * g) - 1) / g;
        almx = std::max(xir, std::min(aldm / 3, almx));
      }
      d.zbdiff(ilw, i) = zb;
      d.almxdf(ilw, i) = almx;
      d.aldmdf(ilw, i) = aldm;
      const double zmin = std::min(part.zmnabs(rr), 1.5);
      d.atzmnd(ilw, i) = part.zmnabs(rr) > 1.5 ? kAtan15 : part.atnmna(rr);
      const double m2lo = (mr - gr * zmin) * mr;
      d.atzbdf(ilw, i) = std::atan(zb);
      const double amdfms = mr * gr * (zb + zr);
      d.amdfms(ilw, i) = amdfms;
      double& sres = d.sdfres(ilw, i);
      double& snrs = d.sdfnrs(ilw, i);
      double& core = d.sdfrsc(1, ilw, i);
      double& tail = d.sdfrsc(2, ilw, i);
      core = tail = 0;
      if (amdfms > s * almx || m2lo >= m2kin) {
        sres = snrs = 0;
      } else if (dg.m >= 2) {
        const double zxx = s * xix / (gr * mr) - zr;
        const double x0 = std::min({almx * d.dfcoml, aldm, 1.0});
        aldm = x0;
        const double h = f.ecmha0 / p0;
        const double amom = (1 + h * x0 / 2) * x0 * x0;
        for (int guard = 0; guard < 1000; ++guard) {
          const double rm = aldm * umo / (2 * p0);
          const double bm = b0 - 2 * d.aprdff * std::log(aldm);
          const double hm = bm * mha * mha * rm * rm * (1 + h * rm / 2);
          if (!(hm > 1)) break;
          double xs[3] = {-1e30, -1e30, -1e30}, xsc = 1.0;
          int nrad = 0;
          radcub(h / 2 * bm * mha * mha, bm * mha * mha, 0.0, -1.0, xs, xsc, nrad);
          double root = 1e30;
          for (double v : xs)
            if (v > 5e-16 && v < root) root = v;
          if (root > 1) rt::stop_error(" STOP:SDFXSC-RSMMAX-NOT-DEFINED");
          aldm = std::min(x0, 1.98 * (p0 / umo) * root);
        }
        d.aldmdf(ilw, i) = aldm;
        const double xd = aldm;
        double& exd = d.exdmdf(ilw, i);
        if (dg.m == 2)
          exd = 1 / (mha * mha * amom * (b0 + 2 * d.aprdff * std::log(umo / (2 * p0 * xd))));
        else if (dg.m >= 3 && dg.m <= 5)
          exd = 1 / (std::pow(xd, dg.m) * (b0 - 2 * d.aprdff * std::log(xd))) -
                (umo / (2 * p0)) * (umo / (2 * p0)) * mha * mha * std::pow(xd, 2 - dg.m) *
                    (1 + f.ecmha0 * umo * xd / (4 * p0 * p0));
        else if (dg.m == 6)
          exd = 1;
        const double bbz = b0 + 2 * d.aprdff * std::log(s / amdfms);
        d.bmaxdf(ilw, i) = bbz * (1 + zb * zb) / (1 + zx * zx) * (zx + zr) / (zb + zr);
        const double nn = d.sg0rdf(ilw, i) / d.bmaxdf(ilw, i);
        if (zxx <= -zmin) {
          core = tail = sres = snrs = 0;
        } else if (zx >= zxx) {
          core = nn * (std::atan(zxx) + d.atzmnd(ilw, i));
          tail = snrs = 0;
        } else if (zb >= zxx) {
          core = nn * (d.atzmxd(ilw, i) + d.atzmnd(ilw, i));
          tail = nn * (zx + zr) / (1 + zx * zx) * std::log((zxx + zr) / (zx + zr));
          snrs = 0;
        } else {
          core = nn * (d.atzmxd(ilw, i) + d.atzmnd(ilw, i));
          tail = nn * (zx + zr) / (1 + zx * zx) * std::log((zb + zr) / (zx + zr));
          const double xib = amdfms / s, xiu = std::min(xd, xix);
          const double bp = b0 / (2 * d.aprdff), k2 = s / (4 * p0 * p0);
          const double pp3 = xiu + xib + (h * umo / (6 * p0)) * (xiu * xiu + xib * xib + xiu * xib);
          const double sg = d.sg0hdf(ilw, i);
          const double sc = sg / (2 * d.aprdff) *
                            (std::log(std::log(s / amdfms) + bp) - std::log(bp - std::log(xiu)));
          if (dg.m == 2 || dg.m == 6)
            snrs = sc - exd * sg * mha * mha * k2 * (xiu - xib) * pp3 / 2;
          else if (dg.m >= 3 && dg.m <= 5)
            snrs = sc - sg * mha * mha * k2 * (xiu - xib) * pp3 / 2 -
                   sg * exd * (std::pow(xiu, dg.m) - std::pow(xib, dg.m)) / dg.m;
          else
            snrs = sc;
        }
        const double rb = amdfms / (2 * umo * p0);
        const double hh = mha * mha * bbz * rb * rb * (1 + h * rb / 2);
        double tau = 1 - hh;
        if (dg.m == 2 || dg.m == 6) {
          core *= tau, tail *= tau;
          d.sg0rdf(ilw, i) *= tau;
          const double tp = tau / (1 - hh * exd);
          d.sg0hdf(ilw, i) *= tp;
          snrs *= tp;
        } else if (dg.m >= 3 && dg.m <= 5) {
          tau -= bbz * exd * std::pow(amdfms / s, dg.m);
          core *= tau, tail *= tau;
          d.sg0rdf(ilw, i) *= tau;
        }
        sres = core + tail;
      } else {
        const double zxx = s * xix / (gr * mr) - zr;
        const double hp = (aldm - almx) / almx;
        d.exdmdf(ilw, i) = expm(hp);
        const double sg = d.sg0hdf(ilw, i);
        if (zxx <= -zmin) {
          sres = snrs = 0;
          d.prdmdf(ilw, i) = 0;
        } else if (zb >= zxx) {
          sres = (std::atan(zxx) + d.atzmnd(ilw, i)) * sg * gr * mr * (1 + zxx * zxx) / (xix * s);
          snrs = d.prdmdf(ilw, i) = 0;
        } else {
          sres = (d.atzbdf(ilw, i) + d.atzmnd(ilw, i)) * sg * gr * mr * (1 + zb * zb) / amdfms;
          double el = 0, e = 0;
          if (xix <= almx) {
            el = std::log(s * xix / amdfms);
          } else if (xix < aldm) {
            el = std::log(s * almx / amdfms);
            const double u = (xix - almx) / almx;
            e = u >= kExpLimit ? 1.0 : 1 - std::exp(-u);
          } else {
            el = std::log(s * almx / amdfms);
            e = 1 - d.exdmdf(ilw, i);
          }
          d.prdmdf(ilw, i) = e / (el + e);
          snrs = sg * (el + e);
        }
      }
      d.sdfprt(i) += sres + snrs;
      d.sdflwm(ilw) += sres + snrs;
    }
  }
  d.sdftot = d.sdfprt(1) + d.sdfprt(2);
  if (d.sdftot < 0) {
    report_negative(" *** Sdfxsc:sdfxsc,sdfres,sdfnrs,kproj,ktarg,umo,omxdmx", d.sdftot, kp, kt,
                    umo, omxdmx, true);
    d.sdftot = 0;
  }
  prbdff = hn.sin > 0 ? d.sdftot / hn.sin : 0.0;
  return d.sdftot;
}

double dsdfdm(double xapprx) {
  Difsct& d = difsct;
  const DiffPoint p = diff_point(xapprx);
  if (!p.open) return 0.0;
  const int i = d.idifpt, k = d.ilwmdf;
  const int m = digits(d.iflgdf).m;
  const double emin = expm(d.bsldif * p.tmin), emax = expm(d.bsldif * p.tmax);
  const double mr = d.amdfrs(k, i), gr = d.gadfrs(k, i), zr = d.zbrhlp(k, i), zx = d.zbmxdf(k, i);
  const double eps = d.epsdff;
  if (m >= 2) {
    if (p.d <= d.amdfms(k, i)) {
      if (p.z <= -p.zmin) return 0.0;
      const double g = d.sg0rdf(k, i) / d.bmaxdf(k, i);
      if (p.z <= zx) return g / ((1 + p.z * p.z) * gr * mr);
      return g / (1 + zx * zx) * (zx + zr) / (zr + p.z) / (gr * mr);
    }
    if (xapprx > d.aldmdf(k, i)) return 0.0;
    return d.sg0hdf(k, i) / (d.bsldif * std::pow(p.d, 1 + eps)) * (emin - emax) *
           continuum_factor(m);
  }
  return d.sg0hdf(k, i) * dw.bd / (d.bsldif * std::pow(p.d, 1 + eps)) * (emin - emax);
}

double dsdftm(double xapprx, double ttrans) {
  Difsct& d = difsct;
  const DiffPoint p = diff_point(xapprx);
  if (!p.open) return 0.0;
  if (ttrans > p.tmax || ttrans < p.tmin) return 0.0;
  const int i = d.idifpt, k = d.ilwmdf;
  const int m = digits(d.iflgdf).m;
  const double et = expm(d.bsldif * ttrans);
  const double eps = d.epsdff;
  if (m <= 1) return d.sg0hdf(k, i) * dw.bd * et / std::pow(p.d, 1 + eps);
  if (p.d <= d.amdfms(k, i)) {
    if (p.z <= -p.zmin) return 0.0;
    return d.sg0rdf(k, i) * et / ((1 + p.z * p.z) * d.gadfrs(k, i) * d.amdfrs(k, i));
  }
  if (xapprx > d.aldmdf(k, i)) return 0.0;
  return d.sg0hdf(k, i) * et / std::pow(p.d, 1 + eps) * (m <= 5 ? continuum_factor(m) : 1.0);
}

double dsdfmi(double alnmsq) {
  const double e = std::exp(alnmsq);
  return 1e5 * e * dsdfdm(e / dfxstb.umsqdf);
}

double difpro(int kproj, int ktarg, double pproj, double /*eproj*/, double umo) {
  Difsct& d = difsct;
  const Digits dg = digits(d.iflgdf);
  double p = 0;
  if (dg.m > 0) {
    d.sdftot = sdfxsc(kproj, ktarg, umo, 1.0, p);
    return p;
  }
  // The older model, computed here.
  const int c = part.kptoip(kproj);
  if (c < 1 || c > 64 || genthr.pthdff(c) > pproj || (d.lmcldf && parevt.lmlccr)) return 0.0;
  const double s = umo * umo, mn = part.am(1);
  const double tpp = (s - 2 * mn * mn) / (2 * mn) - mn;
  const double ppp = sqrt0(tpp * (tpp + 2 * mn));
  Elastic pp;
  pp.sin = shpine(1, ppp);
  pp.stot = shptot(1, ppp);
  pp.sel = pp.stot - pp.sin;
  pp.rho = rhoapx(1, 1, ppp, umo, pp.stot);
  pp.b = pp.sel > 0 ? (1 + pp.rho * pp.rho) * pp.stot * pp.stot / pp.sel / kSlopeUnit : 0.0;
  const Elastic hn = kproj == ktarg ? pp : hadron_nucleon(kproj, c, ktarg, pproj, umo, false);
  const double rhopp = std::clamp(pp.rho, -0.4, 0.4), rho = std::clamp(hn.rho, -0.4, 0.4);
  double sg0 = d.acsgdf * (1 + d.bcsgdf / s);
  if (umo > 10.0) {
    const double m1 = part.am(d.ijlwmd(1, 1));
    const double big = 2 * sg0 * std::log(0.15 * s / (m1 * m1));
    const double lp = std::log(ppp);
    const double sfit = 38.4 + 77.6 * std::pow(ppp, -0.64) + 0.26 * lp * lp - 1.2 * lp;
    double x = 1.0;
    const double arg = umo / 2 - 5;
    if (arg > 0) {
      const double t = std::log(arg) / 6.80239476332431;
      x = std::min(t * t, 1.0);
    }
    const double w = 1 - (x - 1) * (x - 1);
    sg0 *= 0.12 * w * sfit / big + (1 - w);
  }
  double r[3] = {0, hn.stot / pp.stot, 0};
  if (dg.j == 1)
    r[2] = r[1];
  else if (dg.j == 2)
    r[2] = (1 + rho * rho) / (1 + rhopp * rhopp) * r[1] * r[1] * 6.5 / (6.5 + hn.b - pp.b);
  else if (dg.j == 3)
    r[2] = hn.sel / pp.sel;
  else
    rt::stop_error(" STOP:DIFPRO-UNKNOWN_SCALING_OPTION");
  const double db[3] = {0, 0, dg.k != 0 ? hn.b - pp.b : 0.0};
  for (int ilw = 1; ilw <= d.nlwmdf; ++ilw) d.sdflwm(ilw) = 0;
  const double mpi = part.am(13);
  for (int i = 1; i <= 2; ++i) {
    d.idifpt = i;
    const int kpi = i == 1 ? kproj : ktarg, kti = i == 1 ? ktarg : kproj;
    const int ci = i == 1 ? c : ktarg;
    d.sdfprt(i) = 0;
    d.mlwmdf(i) = 0;
    for (int ilw = 1; ilw <= d.nlwmdf; ++ilw) {
      double beta = d.brlwmd(ilw, ci);
      const int rr = d.ijlwmd(ilw, ci);
      if (d.nlwmdf == 1) {
        beta = 1.0;
      } else if (beta < 5e-16 || rr < 1) {
        d.sg0rdf(ilw, i) = d.sg0hdf(ilw, i) = d.sdfnrs(ilw, i) = d.sdfres(ilw, i) = 0;
        continue;
      } else {
        d.mlwmdf(i) = ilw;
      }
      if (rr < 1) {
        d.sg0hdf(ilw, i) = d.sdfnrs(ilw, i) = d.sdfres(ilw, i) = 0;
        continue;
      }
      const double mt = part.am(kti), mr = part.am(rr), gr = part.ga(rr);
      double almx = mpi / mt + part.am(kpi) * part.am(kpi) / s;
      const double aldm = (1 - mt / umo) * (1 - mt / umo);
      const double xir = std::min({0.5, 0.8 * aldm, (mr + 2 * gr) * (mr + 2 * gr) / s});
      almx = std::max(xir, std::min(aldm / 3, almx));
      const double hp = (aldm - almx) / almx;
      d.almxdf(ilw, i) = almx;
      d.aldmdf(ilw, i) = aldm;
      d.exdmdf(ilw, i) = expm(hp);
      d.sg0hdf(ilw, i) = sg0 * r[i] * beta;
      d.b0sldf(ilw, i) = d.b0podf + db[i];
      d.adfhlp(ilw, i) = 0;
      if (!parevt.ldiffr(ci) || !(gr > 0)) {
        d.sdfres(ilw, i) = d.sdfnrs(ilw, i) = 0;
      } else {
        d.ijdfpt(ilw, i) = rr;
        d.amdfrs(ilw, i) = mr;
        d.gadfrs(ilw, i) = gr;
        const double g = gr / mr;
        const double zb = (std::sqrt(1 + g * g) - 1) / g;
        d.zbdiff(ilw, i) = zb;
        d.atzmnd(ilw, i) = part.zmnabs(rr) > 1.5 ? kAtan15 : part.atnmna(rr);
        d.atzbdf(ilw, i) = std::atan(zb);
        const double amdfms = (gr * zb + mr) * mr;
        d.amdfms(ilw, i) = amdfms;
        if (amdfms > s * almx) {
          d.sdfres(ilw, i) = d.sdfnrs(ilw, i) = 0;
        } else {
          const double sg = d.sg0hdf(ilw, i);
          d.sdfres(ilw, i) =
              (d.atzmnd(ilw, i) + d.atzbdf(ilw, i)) * sg * gr * mr * (1 + zb * zb) / amdfms;
          const double el = std::log(s * almx / amdfms);
          const double ex = d.exdmdf(ilw, i);
          d.prdmdf(ilw, i) = (1 - ex) / (el + 1 - ex);
          d.sdfnrs(ilw, i) = sg * (el + 1 - ex);
        }
      }
      d.sdfprt(i) += d.sdfres(ilw, i) + d.sdfnrs(ilw, i);
      d.sdflwm(ilw) += d.sdfres(ilw, i) + d.sdfnrs(ilw, i);
    }
  }
  d.sdftot = d.sdfprt(1) + d.sdfprt(2);
  p = hn.sin > 0 ? d.sdftot / hn.sin : 0.0;
  if (p < 0) {
    report_negative(" *** Difpro:difpro,sdfres,sdfnrs,kproj,ktarg,umo", p, kproj, ktarg, umo, 0,
                    false);
    p = 0;
  }
  return p;
}

namespace {

// Turns the entries of the sub-event (hadpar 1..n, cmsres from nres00 + 1) from the frame in
// which the companion pion moves along +z into the hadron-nucleon centre of mass.
struct Turn {
  bool along_z = true;
  double u = 0, v = 0, w = 1, sth = 0, cph = 1, sph = 0;
  double gam = 1, eta[3] = {0, 0, 0};
  void apply(double& px, double& py, double& pz, double& e) const {
    double qx = px, qy = py, qz = pz;
    if (along_z) {
      qz = w * pz;
    } else {
      qx = cph * w * px - sph * py + u * pz;
      qy = sph * w * px + cph * py + v * pz;
      qz = -sth * px + w * pz;
    }
    double po = 0;
    lorntz(gam, eta[0], eta[1], eta[2], qx, qy, qz, e, po, px, py, pz, e, true);
  }
};

int conjugate(int k) { return part.iptokp(difsct.ijchco(part.kptoip(k))); }

// Laboratory momentum of a pion of mass mpi on a hadron of mass mx at rest at invariant mass m.
double pion_lab_momentum(double m, double mpi, double mx) {
  const double t = (m * m - (mpi + mx) * (mpi + mx)) / (2 * mx);
  return sqrt0(t * (t + 2 * mpi));
}

} // namespace

void difevv(int& nhad, int kproj, int ktarg, double pproj, double eproj, double umo, bool llabfr) {
  Difsct& d = difsct;
  Dfxstb& f = dfxstb;
  Cmsres& cr = cmsres;
  Hadpar& h = hadpar;
  Finpar& fp = finpar;
  const Chncmm& cc = chncmm;
  const int m = digits(d.iflgdf).m;
  const double mp = part.am(kproj), mt = part.am(ktarg);
  const int nres00 = cr.nres;
  cr.nres0 = nres00;
  double ptest = 0, etest = umo, gam = 1, bg = 0, ptol = 1e-10 * umo, etol = 1e-10 * umo;
  if (llabfr) {
    ptest = pproj;
    etest = eproj + mt;
    gam = etest / umo;
    bg = ptest / umo;
    ptol = 1e-10 * ptest;
    etol = 1e-10 * etest;
  }
  const double s = umo * umo;
  const double ep0 = ((mp * mp - mt * mt) / umo + umo) / 2;
  const double p0 = sqrt0(ep0 * ep0 - mp * mp);
  const double et0 = umo - ep0;
  double amx = 0, e1 = 0, p1 = 0, tmin = 0, tmax = 0;
  bool lrsold = false;
  int kpi = 23;
  int returns = 0;
  int k = 1, i = 1;
  for (;;) {
    if (++returns > kMaxReturns) {
      rt::write_l(lunerr, " *** Difevv: no kinematically possible mass, resampled ***");
      cmblnc.lresmp = true;
      cr.nres = nres00;
      nhad = 0;
      return;
    }
    // Channel.
    double r = flrndm() * d.sdftot;
    for (int ilw = 1; ilw <= d.nlwmdf; ++ilw) {
      if (d.sdflwm(ilw) > r) {
        d.ilwmdf = ilw;
        break;
      }
      r -= d.sdflwm(ilw);
    }
    k = d.ilwmdf;
    const double xs[4] = {d.sdfres(k, 1), d.sdfnrs(k, 1), d.sdfres(k, 2), d.sdfnrs(k, 2)};
    int ch = -1;
    for (int c = 0; c < 4; ++c) {
      if (xs[c] > r || (c == 3 && r < d.sdftot)) {
        ch = c;
        break;
      }
      r -= xs[c];
    }
    if (ch < 0) rt::stop_error("RNDDIF");
    if (xs[ch] > 0) r /= xs[ch];
    i = ch < 2 ? 1 : 2;
    d.idifpt = i;
    d.lrsdif = ch % 2 == 0;
    const int rr = d.ijdfpt(k, i);
    const double mr = d.amdfrs(k, i), gr = d.gadfrs(k, i), mg = d.adfhlp(k, i);
    const double zr = d.zbrhlp(k, i), zx = d.zbmxdf(k, i), zb = d.zbdiff(k, i);
    double respro = 1, prscha = 0, cmp = 0, dx = 0;
    if (m >= 2) {
      const double mha = i == 1 ? mt : mp, mhx = i == 1 ? mp : mt;
      f.amdfhx = mhx;
      f.amdfha = mha;
      f.ecmhx0 = ((mhx * mhx - mha * mha) / umo + umo) / 2;
      f.ecmha0 = umo - f.ecmhx0;
      const double pc = f.pcm0df, hh = f.ecmha0 / pc;
      if (d.lrsdif) {
        respro = 1;
        if (cc.ldfscv) prscha = 1;
        const double rx = flrndm() * d.sdfres(k, i);
        double z = 0;
        if (rx < d.sdfrsc(1, k, i)) {
          const double u = rx / d.sdfrsc(1, k, i);
          z = std::tan(u * (d.atzmxd(k, i) + d.atzmnd(k, i)) - d.atzmnd(k, i));
          d.bsldif = d.bmaxdf(k, i);
        } else {
          const double u = (rx - d.sdfrsc(1, k, i)) / d.sdfrsc(2, k, i);
          z = (zx + zr) * std::pow((zb + zr) / (zx + zr), u) - zr;
          d.bsldif = d.bmaxdf(k, i) * (1 + zx * zx) / (1 + z * z) * (zr + z) / (zx + zr);
        }
        dx = mr * gr * (z + zr);
        cmp = 0;
      } else {
        const double b0 = d.b0sldf(k, i), ap = d.aprdff;
        const double ce = std::exp(b0 / (2 * ap));
        const double umin = ce * s / d.amdfms(k, i), umax = ce / d.aldmdf(k, i);
        const double xib = d.amdfms(k, i) / s;
        const double rb = d.amdfms(k, i) / (2 * umo * pc);
        const double hb = mha * mha * (b0 - 2 * ap * std::log(xib)) * rb * rb * (1 + hh * rb / 2);
        const double tau = 1 - hb;
        double u = flrndm();
        const double ratio = std::log(umax) / std::log(umin);
        for (long guard = 0;; ++guard) {
          if (guard > kMaxDraws) {
            rt::write_l(lunerr, " *** Difevv: no continuum mass accepted, resampled ***");
            cmblnc.lresmp = true;
            cr.nres = nres00;
            nhad = 0;
            return;
          }
          const double uu = std::pow(umin, std::pow(ratio, u));
          dx = ce * s / uu;
          const double x = dx / s;
          d.bsldif = b0 - 2 * ap * std::log(x);
          const double rxx = dx / (2 * umo * pc);
          const double hx = mha * mha * d.bsldif * rxx * rxx * (1 + hh * rxx / 2);
          double fa = 0;
          if (m == 2 || m == 6)
            fa = (1 - hx * d.exdmdf(k, i)) / tau;
          else if (m >= 3 && m <= 5)
            fa = (1 - hx - d.bsldif * d.exdmdf(k, i) * std::pow(x, m)) / tau;
          else
            rt::stop_error(" STOP:DIFEVV-UNKNOWN-MFLGDF-OPTION");
          const double v = flrndm();
          if (v < fa) break;
          u = (v - fa) / (1 - fa);
        }
        const double z = dx / (gr * mr) - zr;
        const double bb = d.b0sldf(k, i) + 2 * ap * std::log(s / d.amdfms(k, i));
        respro = (1 - (2 * ap / bb) * std::log(dx / d.amdfms(k, i))) / (1 + (z - zb) * (z - zb));
        cmp = flrndm();
      }
      d.amdfxs = dx + mg * mg;
      d.amdifx = amx = std::sqrt(d.amdfxs);
      t_limits(d.amdfxs, dx, tmin, tmax);
    } else {
      double m2 = 0;
      if (d.lrsdif) {
        const double z = std::tan(r * (d.atzmnd(k, i) + d.atzbdf(k, i)) - d.atzmnd(k, i));
        m2 = (z * gr + mr) * mr;
        respro = 1;
        if (cc.ldfscv) prscha = 1;
        cmp = 0;
      } else {
        const double pr = d.prdmdf(k, i), al = d.almxdf(k, i), am = d.amdfms(k, i);
        if (r >= pr) {
          const double rp = (r - pr) / (1 - pr);
          m2 = am * std::pow(s * al / am, rp);
        } else {
          const double rp = r / pr;
          m2 = s * al * (1 - std::log(1 - (1 - d.exdmdf(k, i)) * rp));
        }
        const double z = (m2 - mr * mr) / (mr * gr), g = gr / mr;
        respro = (1 + zb * zb) / (1 + z * z) * (1 + z * g) / (1 + g * zb);
        cmp = flrndm();
      }
      d.amdfxs = m2;
      d.amdifx = amx = sqrt0(m2);
    }
    // Treatment of the excited system.
    if (respro > cmp) {
      d.lrsdif = true;
      if (cc.ldfscv) prscha = 1;
    } else if (cc.ldfscv) {
      prscha = respro < 1
                   ? std::max(0.0, std::min(1.0, 3 * cc.dfscml / amx) - respro) / (1 - respro)
                   : 0.0;
    }
    lrsold = d.lrsdif;
    if (d.lrsdif && part.k1(rr) == part.k2(rr) && decayc.nzk(part.k1(rr), 1) % 1000 == rr)
      d.lrsdif = false;
    const int kx = i == 1 ? kproj : ktarg;
    const double mx = part.am(kx);
    if (d.lrsdif) {
      const double dm = amx - mr;
      double pch = dm > cc.dfscrs * gr ? 1 - cc.dfscrs * gr / dm : 0.0;
      double v = flrndm();
      if (pch > v) {
        v /= pch;
        kpi = v < 0.5 ? 26 : 23;
        if (!cc.ldfscv) {
          int kxa = kx, kpa = kpi;
          if (i == 1 && part.ibar(kx) < 0) {
            kxa = conjugate(kx);
            kpa = conjugate(kpi);
          }
          pch = pschhn(kpa, kxa, pion_lab_momentum(amx, part.am(kpi), mx));
        }
        if (parevt.lschdf) {
          d.lscdif = pch > 5e-16;
          d.lrsdif = !d.lscdif;
        } else {
          prscha = 0;
          d.lscdif = false;
          d.lrsdif = true;
        }
      } else {
        d.lscdif = false;
      }
    } else {
      const double v = flrndm();
      double vp = 0;
      if (v < 0.5) {
        kpi = 26;
        vp = 2 * v;
      } else {
        kpi = 23;
        vp = 2 * (v - 0.5);
      }
      int kxa = kx, kpa = kpi;
      if (part.ibar(kx) < 0) {
        kxa = conjugate(kx);
        kpa = conjugate(kpi);
      }
      if (!cc.ldfscv)
        prscha = cc.dfscml * pschhn(kpa, kxa, pion_lab_momentum(amx, part.am(kpi), mx));
      if (!parevt.lschdf) prscha = 0;
      d.lscdif = lrsold ? prscha > 5e-16 : prscha > vp;
    }
    // Intact hadron.
    const double mi = i == 2 ? mp : mt;
    e1 = ((mi * mi - amx * amx) / umo + umo) / 2;
    if (mi >= e1) continue;
    p1 = std::sqrt(e1 * e1 - mi * mi);
    break;
  }
  cmblnc.lprdif = i == 2;
  const int iidif = i == 2 ? 1 : 2;
  const double e0 = i == 2 ? ep0 : et0;
  const double mi = i == 2 ? mp : mt;
  const int kh = i == 2 ? kproj : ktarg;
  if (m <= 1) {
    const double bel = (part.ibar(kproj) != 0 ? 7.9 : 6.3) + 0.7 * std::log(pproj);
    d.bsldif = lrsold ? 2 * bel : d.b0sldf(k, i) + 2 * d.aprdff * std::log(s / d.amdfxs);
    tmin = 2 * (e0 * e1 - p0 * p1 - mi * mi);
    tmax = tmin + 4 * p0 * p1;
  }
  const double ex = umo - e1;
  // Momentum transfer.
  const double b = d.bsldif;
  const double v = flrndm();
  const double t = tmin - std::log(1 - v * (1 - expm((tmax - tmin) * b))) / b;
  const double tau = std::max(0.0, (t - tmin) / (tmax - t));
  const double cth = (1 - tau) / (1 + tau), sth = 2 * std::sqrt(tau) / (1 + tau);
  double sph = 0, cph = 1;
  sfecfe(sph, cph);
  const double vec[3] = {p1 * sth * cph, p1 * sth * sph, p1 * cth};
  double ph[3], pxv[3];
  for (int j = 0; j < 3; ++j) {
    if (i == 2) {
      ph[j] = vec[j];
      pxv[j] = -vec[j];
    } else {
      pxv[j] = vec[j];
      ph[j] = -vec[j];
    }
  }
  Turn tr;
  tr.gam = ex / amx;
  for (int j = 0; j < 3; ++j) tr.eta[j] = pxv[j] / amx;
  if (d.lrsdif) {
    const int rr = d.ijdfpt(k, i);
    nhad = 1;
    const int n = ++cr.nres;
    chklst("DIFEVV", "cmsres", n, Cmsres::mxres);
    fp.pxf(1) = pxv[0], fp.pyf(1) = pxv[1], fp.pzf(1) = pxv[2];
    fp.hef(1) = ex;
    fp.amf(1) = amx;
    fp.ichf(1) = part.ich(rr);
    fp.ibarf(1) = part.ibar(rr);
    fp.nref(1) = rr;
    chfnpr.anf(1) = chpart.aname(rr);
    fp.ichnf(1, 1) = -10;
    fp.ichnf(2, 1) = std::abs(part.ibar(rr)) + 2;
    fp.ichnf(3, 1) = n;
    cr.pxr(n) = pxv[0], cr.pyr(n) = pxv[1], cr.pzr(n) = pxv[2];
    cr.her(n) = ex;
    cr.amr(n) = amx;
    cr.ichr(n) = part.ich(rr);
    cr.ibarr(n) = part.ibar(rr);
    cr.nrer(n) = rr;
    chcmsr.anr(n) = chpart.aname(rr);
    for (int w = 1; w <= 3; ++w) cr.ichnr(w, n) = fp.ichnf(w, 1);
    decay(nhad, 2);
    chklst("DIFEVV", "hadpar", nhad, Hadpar::mxhad);
    for (int j = 1; j <= nhad; ++j) {
      h.pxh(j) = fp.pxf(j), h.pyh(j) = fp.pyf(j), h.pzh(j) = fp.pzf(j);
      h.heph(j) = fp.hef(j);
      h.amh(j) = fp.amf(j);
      chhdpr.anh(j) = chfnpr.anf(j);
      h.ichh(j) = fp.ichf(j);
      h.ibarh(j) = fp.ibarf(j);
      h.nreh(j) = fp.nref(j);
      for (int w = 1; w <= 3; ++w) h.ichnh(w, j) = fp.ichnf(w, j);
    }
  } else {
    int kx = i == 1 ? kproj : ktarg;
    const int kx0 = kx;
    const bool lchcon = part.ibar(kx) < 0;
    if (lchcon) {
      kx = conjugate(kx);
      if (i == 1) kpi = conjugate(kpi);
    }
    const double mpi = part.am(kpi), mx = part.am(kx);
    const double epi = (mpi * mpi + amx * amx - mx * mx) / (2 * amx);
    const double ppi = sqrt0(epi * epi - mpi * mpi);
    const double pn = std::sqrt(pxv[0] * pxv[0] + pxv[1] * pxv[1] + pxv[2] * pxv[2]);
    tr.u = pn > 0 ? -pxv[0] / pn : 0.0;
    tr.v = pn > 0 ? -pxv[1] / pn : 0.0;
    tr.w = pn > 0 ? -pxv[2] / pn : 1.0;
    if (tr.u * tr.u + tr.v * tr.v > 2.5e-31) {
      tr.along_z = false;
      tr.sth = std::sqrt(tr.u * tr.u + tr.v * tr.v);
      tr.cph = tr.u / tr.sth;
      tr.sph = tr.v / tr.sth;
    } else {
      tr.w = tr.w < 0 ? -1.0 : 1.0;
    }
    if (d.lscdif)
      schevv(nhad, cc.ldfscv ? -kpi : kpi, kx, ppi, epi, amx, false);
    else
      hdhdev(nhad, kpi, kx, ppi, epi, amx, 0.0, false, false, true);
    kx = kx0;
    if (cmblnc.lresmp) {
      const char* head = i == 2 ? "*** Difevv_tar:" : "*** Difevv_pro:";
      rt::write_l(lunout, head, " something went wrong into Hdhdev/Schevv: resample ", kproj, ktarg,
                  amx, d.lscdif, " ***");
      rt::write_l(lunerr, head, " something went wrong into Hdhdev/Schevv: resample ", kproj, ktarg,
                  amx, d.lscdif, " ***");
      cr.nres = nres00;
      return;
    }
    for (int j = 1; j <= nhad; ++j) {
      tr.apply(h.pxh(j), h.pyh(j), h.pzh(j), h.heph(j));
      if (lchcon) {
        h.nreh(j) = conjugate(h.nreh(j));
        h.ichh(j) = -h.ichh(j);
        h.ibarh(j) = -h.ibarh(j);
        chhdpr.anh(j) = chpart.aname(h.nreh(j));
      }
    }
    for (int j = nres00 + 1; j <= cr.nres; ++j) {
      tr.apply(cr.pxr(j), cr.pyr(j), cr.pzr(j), cr.her(j));
      if (lchcon) {
        cr.nrer(j) = part.ichcon(cr.nrer(j));
        cr.ichr(j) = -cr.ichr(j);
        cr.ibarr(j) = -cr.ibarr(j);
        chcmsr.anr(j) = chpart.aname(cr.nrer(j));
      }
    }
  }
  // The intact hadron.
  const int n = ++nhad;
  chklst("DIFEVV", "hadpar", n, Hadpar::mxhad);
  h.pxh(n) = ph[0], h.pyh(n) = ph[1], h.pzh(n) = ph[2];
  h.heph(n) = e1;
  h.amh(n) = mi;
  h.ichh(n) = part.ich(kh);
  h.ibarh(n) = part.ibar(kh);
  chhdpr.anh(n) = chpart.aname(kh);
  h.ichnh(1, n) = -10;
  h.ichnh(2, n) = std::abs(part.ibar(kh)) + 2;
  h.ichnh(3, n) = 0;
  h.nreh(n) = kh == 26 ? 23 : kh;
  if (kh == 30) dechad(nhad, parevt.lchdcy ? 3 : 2);
  if (llabfr) {
    auto boost = [&](double& pz, double& e) {
      const double ee = gam * e + bg * pz;
      pz = gam * pz + bg * e;
      e = ee;
    };
    for (int j = 1; j <= nhad; ++j) boost(h.pzh(j), h.heph(j));
    for (int j = nres00 + 1; j <= cr.nres; ++j) boost(cr.pzr(j), cr.her(j));
  }
  double sx = 0, sy = 0, sz = -ptest, se = -etest;
  int iq = 0, ib = 0;
  for (int j = 1; j <= nhad; ++j) {
    sx += h.pxh(j), sy += h.pyh(j), sz += h.pzh(j), se += h.heph(j);
    iq += h.ichh(j);
    ib += h.ibarh(j);
  }
  const int ichtot = part.ich(kproj) + part.ich(ktarg), ibtot = part.ibar(kproj) + part.ibar(ktarg);
  if (std::fabs(sx) >= ptol || std::fabs(sy) >= ptol || std::fabs(sz) >= ptol ||
      std::fabs(se) >= etol || iq != ichtot || ib != ibtot) {
    rt::write_l(lunerr, " Difevv: failure!!!: NHAD, KPROJ, KTARG, IIDIF, LRSDIF: ", nhad, kproj,
                ktarg, iidif, d.lrsdif);
    rt::write_l(lunerr, "                     ICHTOT, ICUU, IBTOT, IBUU: ", ichtot, iq, ibtot, ib);
    rt::write_l(lunerr, "                     PTEST, PUXX, PUYY, PUZZ: ", ptest, sx, sy, sz);
    rt::write_l(lunerr, "                     ETEST, EUZZ, AMDIFX: ", etest, se, amx);
  }
  if (cmblnc.lresmp) cr.nres = nres00;
}

} // namespace voran
