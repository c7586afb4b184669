// Services of the nuclear de-excitation used by the nuclear data and the nuclear-model set-up.
#include "nuclear/deexcitation_services.hpp"

#include <cmath>

#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmshpr.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/nucdat.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

namespace {

constexpr double kMp = 0.93827231;     // GeV
constexpr double kMn = 0.93956563;     // GeV
constexpr double kMe = 0.00051099906;  // GeV
constexpr double kAmu = 0.93149432;    // GeV
constexpr double kDeltaN = 8.07131;    // neutron mass excess, MeV
constexpr double kDeltaH = 7.28898906; // hydrogen-atom mass excess, MeV

// A^(1/3) from the table where it is filled.
double a13(int ia) {
  if (ia >= 1 && ia <= 400 && evapix.a21o3(ia) > 0.0) return evapix.a21o3(ia);
  return std::cbrt(static_cast<double>(ia));
}

double electrons(int iz) {
  if (iz >= 0 && iz <= 130) return nucdat.elbnde(iz);
  return 1.433e-8 * std::pow(static_cast<double>(iz), 2.39);
}

// State of the Cameron formula: its first call stores the hydrogen and neutron excesses.
struct EnrgState {
  bool first = true;
  double exhydr = 0, exneut = 0, bndeut = 0;
};
EnrgState es;

// The liquid drop with tabulated shell (s) and pairing (p) terms by Z (98 rows) and N (150).
double liquid_drop(double a, double z, const rt::FArray<double, rt::Dim{1, 98}>& sz,
                   const rt::FArray<double, rt::Dim{1, 150}>& sn,
                   const rt::FArray<double, rt::Dim{1, 98}>& pz,
                   const rt::FArray<double, rt::Dim{1, 150}>& pn) {
  int iz = rt::nint(z);
  int in = rt::nint(a - z);
  const int ia = rt::nint(a);
  if (iz > 98) iz = iz % 2 == 0 ? 98 : 97;
  if (in < 1) return z * kDeltaH;
  if (in > 150) in = in % 2 == 0 ? 150 : 149;
  const double n = a - z;
  const double r = a13(ia);
  const double i = (a - 2 * z) / a;
  const double t = 1.3275806190244692 / r, t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  const double q = 1 - t2 / 3;
  const double evs = -16.95381 * a * (1 - (1.4861166899947564 / r) * q * q) *
                     std::exp(-2.0575970828975905 * i * i);
  const double ec =
      (z * z * 0.85466 / 1.11078 / r) *
      (1 - 0.8333333333333334 * t2 + 0.5 * t3 + 0.4444444444444444 * t4 - 0.35714285714285715 * t5);
  const double ex = (-0.63264 * std::pow(z, 4.0 / 3.0) / 1.11078 / r) *
                    (1 - t + 1.3333333333333333 * t2 - 0.8666666666666667 * t3 +
                     1.1111111111111112 * t4 - 0.6 * t5);
  const double szv = iz >= 1 ? sz(iz) : 0.0, pzv = iz >= 1 ? pz(iz) : 0.0;
  return kDeltaN * n + kDeltaH * z + evs + ec + ex - pzv - pn(in) + szv + sn(in);
}

} // namespace

// ---- Masses ---------------------------------------------------------------------------------

double amaamn(double ama, int ia, int iz) {
  if (ia == iz) return ia * kMp;
  if (iz == 0) return ia * kMn;
  // The neutron and hydrogen-atom masses of the fragment table once the nuclear models are set
  // up, the values of the atomic mass excesses before.
  const double mn = fheavy.amheav(1) > 0.0 ? fheavy.amheav(1) : kAmu + 0.008071309999999986;
  const double mh = fheavy.amheav(2) > 0.0 ? fheavy.amheav(2) : kAmu + 0.00728898905999988;
  const double free = mn * (ia - iz) + mh * iz - 1e-11 * ia;
  if (ama < free) return ama - iz * kMe + electrons(iz);
  return iz * kMp + (ia - iz) * kMn;
}

// Minimal version: the mass formulas are complete, but the shell and pairing tables they read
// (cmpspp, cmnspp from the data file and the built-in table sets of cmshpr) are still zero, so
// their results are those of the smooth liquid drop; the dispatcher and the first-call protocol
// of enrg are final.
double enrgxx(double a, double z) {
  const Cmshpr& c = cmshpr;
  switch (evaflg.imssfr) {
  case 1: return enrg(a, z);
  case 2: return liquid_drop(a, z, c.szgica, c.sngica, c.pzgica, c.pngica);
  case 3: return liquid_drop(a, z, c.szcook, c.sncook, c.pzcook, c.pncook);
  case 4:
  case 5: return liquid_drop(a, z, c.szgiex, c.sngiex, c.pzgiex, c.pngiex);
  case 6: return enrgms(a, z);
  default: flabrt("ENRGXX", "UNKNOWN MASS FORMULA");
  }
}

void enrg_reset() { es = EnrgState{}; }

double enrg(double a, double z) {
  if (es.first) {
    es.first = false;
    es.exhydr = a;
    es.exneut = z;
    es.bndeut = es.exneut + es.exhydr - 13.1357;
    return -1e30;
  }
  const int iz = rt::nint(z), ia = rt::nint(a), in = rt::nint(a - z);
  if (iz < 1) return a * es.exneut;
  if (in < 1) return z * es.exhydr;
  const double r = a13(ia), am13 = 1 / r, am2 = am13 * am13;
  const double i = (a - 2 * z) / a, i2 = i * i;
  const double ev = -17.0354 * a * (1 - 1.84619 * i2);
  const double esf = 25.8357 * (1 - 1.712185 * i2) * (1 - 0.62025 * am2) * (r * r - 0.62025);
  const double ec =
      0.799 * z * (z - 1) * am13 * (1 - 1.5849 * am2 + 1.2273 * am2 * am13 + 1.5772 * am2 * am2);
  const double ex = -0.4323 * am13 * std::pow(z, 1.3333333) *
                    (1 - 0.57811 * am13 - 0.14518 * am2 + 0.49597 * am2 * am13);
  const double sp = iz <= 130 ? cmshpr.cmpspp(iz) : 0.0;
  const double sn = in <= 200 ? cmshpr.cmnspp(in) : 0.0;
  const double m =
      (8.367 * a - 0.783 * z + ev + esf + ec + ex + sp + sn + 931.145 * a) * 1.0000571983955238 -
      931.5775473776818 * a;
  const double f = z * es.exhydr + (a - z) * es.exneut;
  double r1 = std::isnan(m) ? f : std::min(f, m);
  if (iz + in > 4) {
    if (in == 1)
      r1 = (iz - 2) * es.exhydr + 14.9312 + 0.5 * es.bndeut;
    else if (iz == 1)
      r1 = (in - 2) * es.exneut + 14.9498 + 0.5 * es.bndeut;
  }
  return r1;
}

double enrgnw(double a, double z) {
  const Cmshpr& c = cmshpr;
  return liquid_drop(a, z, c.szgiex, c.sngiex, c.pzgiex, c.pngiex);
}

double enrgms(double a, double z) {
  const int iz = rt::nint(z), ia = rt::nint(a), in = rt::nint(a - z);
  if (iz < 1) return kDeltaN * a;
  const int jz = iz > 130 ? 130 - iz % 2 : iz;
  if (in < 1) return kDeltaH * z;
  const int jn = in > 200 ? 200 - in % 2 : in;
  const double r = a13(ia);
  const double x = 0.59 / r;
  const double bsurf = 1 - 3 * x * x + (1 + 1 / x) * (2 + 3 * x + 3 * x * x) * std::exp(-2 / x);
  const double y = 0.6 / r;
  const double bcoul =
      1 - 5 * y * y *
              (1 - 1.875 * y + 2.625 * y * y * y -
               0.75 * (1 + 4.5 * y + 7 * y * y + 3.5 * y * y * y) * std::exp(-2 / y));
  double d = std::abs(static_cast<double>(in - iz) / ia);
  double cs, cv, econg;
  if (!(d <= 0.5)) {
    d = 0.5;
    cs = 6.7534191725;
    cv = -8.408563286200001;
    econg = -1.5585793377743635;
  } else {
    cs = 18.96362 * (1 - 2.5755 * d * d);
    cv = -15.97288 * (1 - 1.89429 * d * d);
    econg = -10.83189 * std::exp(-3.877439671193116 * d);
  }
  const double kf = 1.14938 * std::cbrt(2.25 * z / a);
  const double k2 = (0.8 * kf) * (0.8 * kf);
  const double terms =
      cv * a + cs * bsurf * r * r + 15.35912 * r - 13.7039758863 +
      z * z * 0.863979103869841 / 1.14938 / r * bcoul -
      0.6597420658583878 * std::pow(z, 4.0 / 3.0) / r + econg -
      1.433e-5 * std::pow(static_cast<double>(iz), 2.39) -
      0.07586667799944058 * (z * z / a) *
          (3.0208333333333335 - 0.11354166666666667 * k2 + 0.0012624007936507936 * k2 * k2);
  double pairing = 0;
  const bool zodd = iz % 2 != 0, nodd = in % 2 != 0;
  if (zodd && !nodd) pairing = 4.8 / a13(iz);
  if (!zodd && nodd) pairing = 4.8 / a13(in);
  if (zodd && nodd) {
    pairing = 4.8 / a13(iz) + 4.8 / a13(in) - 6.6 / (r * r);
    if (iz == in) pairing += 30 / a;
  }
  const double h = r * r / 1.5874010519681996;
  const double az = a13(iz), an = a13(in);
  const double shell = (az * az / h) * cmshpr.szmysw(jz) + (an * an / h) * cmshpr.snmysw(jn);
  return kDeltaN * (a - z) + kDeltaH * z + terms + pairing + shell;
}

double enknow(double a, double z, int& izz0) {
  const int ia = rt::nint(a), iz = rt::nint(z);
  const double d = exmsaz(a, z, true, izz0);
  const double base = d - 0.2554130637881215 * a + 0.51099906 * z;
  if (iz >= ia) return base - 1000 * z * nucdat.elbnde(1);
  return base - 1000 * electrons(iz);
}

// ---- Pairing, shell and level estimates -----------------------------------------------------

// Minimal version: the systematics of the pairing option of jmssfr for every nucleus; the
// built-in measured first and second levels, the level data and the mixing are not used yet.
void eexlvl(int ja, int jz, double& eex1st, double& eex2nd, double& eexcon) {
  const int jn = ja - jz;
  if (ja < 2) {
    eex1st = eex2nd = eexcon = 2e15;
    return;
  }
  eex1st = eex2nd = eexcon = 0;
  if (jn < 1 || jz < 1) return;
  auto threshold = [](int a, int b, int c) {
    return std::max(fheavy.amheav(a) + fheavy.amheav(b) - fheavy.amheav(c),
                    fheavy.amnhea(a) + fheavy.amnhea(b) - fheavy.amnhea(c)) +
           1e-6;
  };
  if (ja <= 4) {
    if (ja == 2) eex1st = threshold(1, 2, 3);
    if (ja == 3 && jz == 1) eex1st = threshold(1, 3, 4);
    if (ja == 3 && jz == 2) eex1st = threshold(2, 3, 5);
    if (ja == 4 && jz == 2) eex1st = threshold(2, 4, 6);
    eex2nd = eexcon = eex1st;
    return;
  }
  const Cmshpr& c = cmshpr;
  const int k = evaflg.jmssfr % 100;
  const bool big = jz > 98 || jn > 150;
  const bool zeven = jz % 2 == 0, neven = jn % 2 == 0;
  double delta = 0;
  if (k == 1 || (big && k <= 5)) {
    delta = (jz <= 130 && jn <= 200) ? (c.cmppae(jz) + c.cmnpae(jn)) / 1000 : 0.0;
  } else if (k == 2) {
    delta = (c.pzgica(jz) + c.pngica(jn)) / 1000;
  } else if (k == 3) {
    delta = (c.pzcook(jz) + c.pncook(jn)) / 1000;
  } else if (k == 4) {
    delta = (c.pzginw(jz) + c.pnginw(jn)) / 1000;
  } else if (k == 5) {
    delta = (c.pzgiex(jz) + c.pngiex(jn)) / 1000;
  } else if (k == 6) {
    if (zeven && neven) delta = 0.0048 / a13(jz) + 0.0048 / a13(jn);
    if (!zeven && neven) delta = 0.0048 / a13(jz);
    if (zeven && !neven) delta = 0.0048 / a13(jn);
    if (!zeven && !neven) {
      delta = 0.0066 / (a13(ja) * a13(ja));
      if (jz == jn) delta = std::max(delta - 0.03 / ja, 0.0);
    }
  } else if (k == 7) {
    const double s = std::sqrt(static_cast<double>(ja));
    delta = zeven && neven ? 0.024 / s : (zeven != neven ? 0.012 / s : 0.0);
  } else {
    flabrt("EEXLVL", "UNKNOWN MASS FORMULA OPTION");
  }
  eexcon = delta;
  const double s = std::sqrt(static_cast<double>(ja));
  if (zeven && neven) {
    eex1st = 0.012 / s;
    eex2nd = std::max(eexcon, 0.024 / s);
  } else if (zeven != neven) {
    eex1st = 0;
    eex2nd = std::max(eexcon, std::max(eex1st, 0.012 / s));
  }
}

// Minimal version: the pairing energies of the data file's tables for every option.
double pairng(int jz, int jn, int /*mode*/) {
  if (jz <= 0 || jn <= 0) return 0.0;
  const double pz = jz <= 130 ? cmshpr.cmppae(jz) : 0.0;
  const double pn = jn <= 200 ? cmshpr.cmnpae(jn) : 0.0;
  return pz + pn;
}

double pai4fs(int jz, int jn, double delpai) {
  const int m = evaflg.memode;
  if (m <= 0 || m >= 7) return 1.25 * delpai;
  if (m == 1) return 0.2 * ((jz % 2 == 0 ? 1 : 0) + (jn % 2 == 0 ? 1 : 0));
  flabrt("PAI4FS", "SADDLE PAIRING OPTION NOT AVAILABLE");
}

// Minimal version: the shell corrections of the data file's tables for every option, never from
// measured masses.
double shlltr(int jz, int jn, double /*pairus*/, int /*mode*/, bool& lmssdr) {
  lmssdr = false;
  const double sz = jz >= 1 && jz <= 130 ? cmshpr.cmpspp(jz) : 0.0;
  const double sn = jn >= 1 && jn <= 200 ? cmshpr.cmnspp(jn) : 0.0;
  return sz + sn;
}

// ---- Dostrovsky's factors --------------------------------------------------------------------

namespace {
double dostrovsky(const double (&t)[7], double z) {
  if (!(z > 10.0)) return t[0];
  if (z >= 70.0) return t[6];
  const int k = static_cast<int>(z / 10.0) - 1; // 10 <= 10 (k + 1) < z
  const double x0 = 10.0 * (k + 1);
  return t[k] + (t[k + 1] - t[k]) * (z - x0) / 10.0;
}
} // namespace

double bpdost(int i, double z) {
  static constexpr double kp[7] = {0.36, 0.51, 0.60, 0.66, 0.68, 0.69, 0.69};
  static constexpr double ka[7] = {0.77, 0.81, 0.85, 0.89, 0.93, 0.97, 1.00};
  return dostrovsky(i == 1 ? kp : ka, z);
}

double cedost(int i, double z) {
  static constexpr double cp[7] = {0.08, 0.00, -0.06, -0.10, -0.10, -0.10, -0.10};
  static constexpr double ca[7] = {0, 0, 0, 0, 0, 0, 0};
  return dostrovsky(i == 1 ? cp : ca, z);
}

// ---- Fermi break-up and evaporation set-up ---------------------------------------------------

// Minimal version: the state masses and the state index of every nucleus; no break-up channel
// is built yet (every nucleus has an empty channel range).
void frbkin(bool lnchlp, bool /*lprint*/) {
  Frbkcm& f = frbkcm;
  f.lncmss = lnchlp;
  f.ifbchn = -1;
  f.ifbfrb = -1;
  f.amufbk = lnchlp ? 931.238906936212 : 931.49432;
  f.ipsind.fill(0);
  for (int n = 0; n <= frbk::nxnfbk; ++n) {
    for (int z = 0; z <= frbk::nxzfbk; ++z) {
      f.ipsind(n, z, 1) = 1;
      f.ifbind(n, z, 1) = 1;
      f.ifbind(n, z, 2) = 0;
    }
  }
  for (int i = 1; i <= f.iposst; ++i) {
    const int n = f.ifrbkn(i), z = f.ifrbkz(i);
    int izz0 = 0;
    f.eexfbk(i) += exmsaz(n + z, z, lnchlp, izz0);
    f.amfrbk(i) = (n + z) * f.amufbk + f.eexfbk(i);
    if (f.ipsind(n, z, 2) < f.ipsind(n, z, 1)) f.ipsind(n, z, 1) = i;
    f.ipsind(n, z, 2) = i;
  }
  f.iposfb = 0;
}

namespace {
bool evprtn_first = true; // the evaporation's one-time set-up is still to be made
} // namespace

void evprtn_reset() { evprtn_first = true; }

// Minimal version: the one-time set-up of the evaporation (forced options, the six light
// channels) is made; evaporating a nucleus stops the run until the evaporation chain exists.
void evprtn(int& iares, int& izres, double& /*amresd*/, double& /*uexres*/, double& /*ekstar*/,
            double& /*prstar*/, double& /*pxstar*/, double& /*pystar*/, double& /*pzstar*/,
            double& /*anstar*/, double& /*axstar*/, double& /*aystar*/, double& /*azstar*/,
            int& /*istres*/, int& /*ismres*/, const int& /*ihyres*/, const int* /*khyres*/,
            const double* /*bhyres*/, int /*jfiss*/, int /*iacmp0*/, int /*izcmp0*/, int /*kproj0*/,
            int /*npemi0*/, int /*lproj0*/) {
  if (evprtn_first) {
    evprtn_first = false;
    Evaflg& e = evaflg;
    e.ifkymx = 1;
    e.lifkey = false;
    e.msmode = std::max(e.msmode, 0);
    e.mfmode = std::max(e.mfmode, 0);
    if (e.mumode < 0) e.mumode = 1;
    e.memode = std::max(e.memode, 0);
    e.mrmode = std::max(e.mrmode, 0);
    e.itmcrr = std::max(e.itmcrr, 0);
    e.iasycr = 1;
    e.ifsbcr = std::max(e.ifsbcr, 0);
    e.ifssbr = std::max(e.ifssbr, 0);
    if (e.ievfss > 1) e.ifssbr = std::max(e.ifssbr, 1);
    e.ltmcrr = e.lhvevp;
    e.lufull = e.lasmen = e.ldsclv = e.lndsld = e.lbrpen = e.lnwbrp = e.lqvzco = e.lhvcal =
        e.lhvral = true;
    e.lnwlow = e.lgmcmp = e.lgdrft = e.ldscgm = e.loldsm = e.lnaipr = e.lguspr = e.lhvsgf =
        e.lbzzcr = false;
    e.lmnjpr = e.jsipfl > 0;
    for (int k = 0; k <= 2; ++k) {
      e.brpnfr(k) = 0.1;
      e.ebrpfr(k) = 0.3;
      e.emvbrp(k) = 3.0;
    }
    if (std::abs(cmshpr.gamfss) < 5e-16) cmshpr.gamfss = 1.0 / 30.0;
    // The six light channels.
    Evaprd& v = evaprd;
    v.amumev = frbkcm.lncmss ? 931.238906936212 : 931.49432;
    for (int j = 1; j <= 6; ++j) {
      int izz0 = 0;
      v.exmsev(j) = exmsaz(v.iaevpr(j), v.izevpr(j), frbkcm.lncmss, izz0);
      v.amevpr(j) = v.iaevpr(j) * v.amumev + v.exmsev(j);
      v.genevp(j) = 0;
    }
    for (int j = 3; j <= 6; ++j) {
      const int z = v.izevpr(j), n = v.iaevpr(j) - z;
      v.bnmass(j) = n * v.amevpr(1) + z * v.amevpr(2) - v.amevpr(j);
    }
    for (int j = 0; j <= 6; ++j) v.amevsq(j) = v.amevpr(j) * v.amevpr(j);
    int izz0 = 0;
    v.qbrbe8 = exmsaz(8, 4, frbkcm.lncmss, izz0) - 2 * v.exmsev(6);
  }
  if (iares < 1 || izres < 0) return;
  flabrt("EVPRTN", "EVAPORATION NOT AVAILABLE");
}

} // namespace voran
