// Cascade parameters of the intermediate-energy model: the Fermi gas of the target (kept while
// the target stays the same), the mean multiplicities and energy spectra of the knocked-on
// nucleons, the sampling of the cascade energy and of the grey nucleons it makes, and the store
// of pre-sampled knock-on nucleons that the event later emits first.
#include <algorithm>
#include <cmath>

#include "hadronic/grey_fractions.hpp"
#include "hadronic/intermediate_model.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/cmblnc.hpp"
#include "records/corinc.hpp"
#include "records/nucdat.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/array.hpp"

namespace voran {

namespace {

constexpr double kAmu = 0.9312389069362119;
constexpr double kMinCascade = 0.007680063063788101;
constexpr int kStore = 50;
// Draws of one knock-on nucleon: the window moves up after at most 19 bound draws, so this
// many mean a broken set-up.
constexpr int kMaxDraws = 100000;

struct Cascade {
  double frac = 0, frac0 = 0;
  bool lstop = false;
  double v0wsav[3] = {0, 0, 0}, vewsav[3] = {0, 0, 0};
};
Cascade cs;

struct KnockOnStore {
  int nini[3] = {0, 0, 0};
  rt::FArray<double, rt::Dim{1, kStore}, rt::Dim{1, 2}> pfinit{}, tkinit{}, tsinit{}, trinit{};
  double pkfrmi = 0;
};
KnockOnStore ks;

// A fresh knock-on nucleon of kind it that escapes the nucleus.
void fresh_sample(int it, double* exsop, double& tkin, double& tstrck, double arecl,
                  double& tkrecl) {
  const Nucdat& nd = nucdat;
  double eslpff = nd.eslope(it), exupff = nd.exupnu(it), ekupff = nd.ekupnu(it);
  double exdwff = nd.exmnnu(it), ekdwff = nd.ekmnnu(it), erclff = nd.erclav(it);
  int irecnt = 0;
  exsop[it - 1] = 0;
  for (int draw = 0;; ++draw) {
    if (draw >= kMaxDraws) flabrt("RBKEKV", "KNOCK-ON NUCLEON NEVER ESCAPES");
    ks.pkfrmi = nd.pfrmmx(it) * std::max({flrndm(), flrndm(), flrndm()});
    const double p2 = ks.pkfrmi * ks.pkfrmi;
    tkin = -eslpff * std::log(exdwff - flrndm() * (exdwff - exupff));
    const double mr = kAmu * arecl;
    tkrecl = 0.5 * p2 / mr * (1 - 0.25 * p2 / (arecl * arecl * 0.8672059017917507));
    tstrck = tkin + std::sqrt(p2 + nd.amnusq(it)) - nd.amnucl(it) - nd.v0well(it) - tkrecl -
             nd.ebndng(it);
    if (tstrck > nd.veffnu(it) - nd.v0well(it)) return;
    exsop[it - 1] += tkin;
    ++irecnt;
    const double d = tkrecl - erclff, w = ekupff - ekdwff;
    if (irecnt <= 10) continue;
    if (d > w && irecnt <= 19) {
      erclff = tkrecl;
      continue;
    }
    if (d <= w && irecnt <= 15) continue;
    // The window moves up by the recoil.
    const double r = std::isnan(tkrecl) ? erclff : std::max(erclff, tkrecl);
    const double old = erclff;
    erclff += r;
    ekupff -= old;
    ekdwff -= old;
    const double f = std::exp(-r / eslpff);
    exupff *= f;
    exdwff *= f;
  }
}

} // namespace

void corrin(double zztar, double bbtar, int kproj, double /*pproj*/, double /*eke*/) {
  Nucdat& nd = nucdat;
  Nucold& no = nucold;
  cs.lstop = false;
  corinc.anuav = 1;
  resnuc.ancoll = 1;
  corinc.nsea = 0;
  const double a = bbtar, z = zztar;
  const int ib = resnuc.ibtar;
  if (part.ibar(kproj) != 0) {
    cs.frac = ib <= 107 ? grey::fra(1, ib) : (ib <= 206 ? 0.00126 * a + 0.739 : 1.0);
  } else if (ib <= 63) {
    cs.frac = (1 + std::max(a - 35, 0.0) * 0.1333 / 28) * grey::fra(2, ib);
  } else if (ib <= 107) {
    cs.frac = 0.85 * grey::fra(1, ib);
  } else {
    cs.frac = ib <= 206 ? 0.001077 * a + 0.6279 : 0.85;
  }
  cs.frac0 = cs.frac;
  if (a == no.bbold && z == no.zzold) {
    for (int i = 1; i <= 2; ++i) {
      cs.v0wsav[i] = nd.v0well(i);
      cs.vewsav[i] = nd.veffnu(i);
    }
    return;
  }
  nd.ato1o3 = std::cbrt(a);
  const double hkap = a * a / (z * z + (a - z) * (a - z));
  no.hhlpcr(1) = std::cbrt(z * hkap) / nd.ato1o3;
  no.hhlpcr(2) = std::cbrt((a - z) * hkap) / nd.ato1o3;
  nd.rdsnuc = 1.12 * nd.ato1o3;
  const double rc = 1.7 * nd.ato1o3;
  nd.veffnu(1) = bpdost(1, z) * 0.0014399651731164017 * z / rc;
  nd.veffnu(2) = 0;
  if (a - 2 > 1) {
    nd.amrcav = (a - 2) * kAmu;
    nd.amrcsq = nd.amrcav * nd.amrcav;
  } else {
    nd.amrcav = kAmu;
    nd.amrcsq = 0.8672059017917507;
  }
  for (int i = 1; i <= 2; ++i) {
    const double pf = no.hhlpcr(i) * nd.apfrmx, p2 = pf * pf;
    const double m = nd.amnucl(i), m2 = nd.amnusq(i), b = nd.ebndng(i);
    nd.pfrmmx(i) = pf;
    nd.efrmmx(i) = std::sqrt(p2 + m2) - m;
    nd.v0well(i) = nd.efrmmx(i) + b;
    cs.v0wsav[i] = nd.v0well(i);
    nd.veffnu(i) += nd.v0well(i);
    cs.vewsav[i] = nd.veffnu(i);
    nd.ekmxnu(i) = nd.veffnu(i) + b;
    nd.efrmav(i) = 0.3 * p2 / m * (1 - p2 / (5.6 * m2));
    nd.erclav(i) = 0.3 * p2 / nd.amrcav * (1 - p2 / (5.6 * nd.amrcsq));
    nd.eswell(i) = nd.v0well(i) + b - nd.efrmav(i) + nd.erclav(i);
    nd.ekmnav(i) = nd.veffnu(i) + b - nd.efrmav(i) + nd.erclav(i);
    nd.ekmnnu(i) =
        0.5 * p2 / nd.amrcav * (1 - 0.25 * p2 / nd.amrcsq) + nd.veffnu(i) + b - nd.efrmmx(i);
    no.ftvth(i) = 0.4 * std::sqrt(std::pow(nd.ekmnnu(i) / nd.efrmmx(i), 3));
  }
  no.bbold = a;
  no.zzold = z;
  no.sqrold = std::sqrt(a);
}

void pcsprm(int incln, double ekeff, double atweig, double sqatwe, double& avnmlt, double& avneke,
            double& emencl) {
  const double a = incln - 1;
  double d = 0, c = 0;
  if (ekeff <= 0.1) {
    d = 0.0625 * a + 0.5;
    c = 0.11 - 0.01 * a + 0.01 * ekeff;
  } else if (ekeff < 10) {
    const double l = std::log10(ekeff) + 1;
    d = (0.3 * a + 1) * l * l + 0.5;
    c = 0.11 - 0.01 * a + 0.01 * ekeff;
  } else {
    d = 1.2 * a + 4.5;
    c = 0.21 - 0.01 * a;
  }
  avnmlt = (0.01 * a + 0.03) * d * sqatwe;
  emencl = (1 - 0.001 * atweig) * c;
  const double x = ekeff / emencl, h = std::exp(-x);
  avneke = emencl * emencl * (1 - (1 + x) * h) / (1 - h);
}

namespace {

// Mean cascade energies and spectra, common to corstp and corrnc.
void cascade_means(double ekeff, double& ekmax) {
  Nucdat& nd = nucdat;
  Nucold& no = nucold;
  Cmblnc& c = cmblnc;
  const double w1 = std::min(0.25 * ekeff, 1.0);
  cs.frac = ((1 - w1) + 2.5 * w1) * cs.frac0;
  const double framax = 5;
  no.fspred = parevt.fsprd0 * std::min({std::sqrt((0.2 + ekeff) / 6), ekeff / 0.8, 1.0});
  double avmult[3] = {0, 0, 0};
  for (int i = 1; i <= 2; ++i) {
    pcsprm(i, ekeff, no.bbold, no.sqrold, avmult[i], nd.ekupnu(i), nd.fincup(i));
    avmult[i] *= cs.frac;
  }
  ekmax = ekeff - kMinCascade;
  const double half = 0.5 * ekmax;
  for (int i = 1; i <= 2; ++i) {
    const double f0 = nd.fincup(i);
    nd.fincup(i) = std::min(f0, half);
    no.ekpold(i) = nd.ekupnu(i) * cs.frac * std::min(half / f0, 1.0);
    nd.ekupnu(i) = std::min(std::max(framax * nd.fincup(i), 1.5 * nd.ekmxnu(i)), 0.7 * ekeff);
    const double s = std::max(nd.fincup(i), 0.02);
    no.fincx(i) = (nd.eswell(i) + s) / s * no.fspred;
    nd.eslope(i) = std::min(no.fincx(i) * s, ekmax);
    nd.exmnav(i) = std::exp(-nd.ekmnav(i) / nd.eslope(i));
    nd.exmnnu(i) = std::exp(-nd.ekmnnu(i) / nd.eslope(i));
    nd.exupnu(i) = std::exp(-nd.ekupnu(i) / nd.eslope(i));
    nd.ekinav(i) = (nd.ekmnav(i) * nd.exmnav(i) - nd.ekupnu(i) * nd.exupnu(i)) /
                       (nd.exmnav(i) - nd.exupnu(i)) +
                   nd.eslope(i);
    nd.fincup(i) = no.ekpold(i) != 0 ? nd.ekinav(i) * avmult[i] / no.ekpold(i) : 0.0;
  }
  c.eincp = no.ekpold(1);
  c.eincn = no.ekpold(2);
}

} // namespace

void corstp(double ekeff) {
  cs.lstop = true;
  double ekmax = 0;
  cascade_means(ekeff, ekmax);
}

void corrnc(double ekeff) {
  Nucdat& nd = nucdat;
  const Nucold& no = nucold;
  Cmblnc& c = cmblnc;
  double ekmax = 0;
  cascade_means(ekeff, ekmax);
  if (cs.lstop) return;
  const double a13sq = nd.ato1o3 * nd.ato1o3;
  const double percor = a13sq / (a13sq - 1);
  const double eincp0 = no.ekpold(1) * nd.fincup(1) * percor;
  const double eincn0 = no.ekpold(2) * nd.fincup(2) * percor;
  double einct = eincp0 + eincn0;
  const double d = nd.av0wel - nd.aefrma;
  const double eincmx = ekeff - kMinCascade - d / (4 * d / ekeff + 1);
  const double eiuse = 0.5 * (ekmax + eincmx);
  const bool power = eincmx > 2.1 * einct;
  const double einfin = std::min(7 * einct, 0.95 * eincmx);
  const double alfa = einct > 0 ? einfin / einct - 2 : 0.0;
  int counter = eincmx <= 0.0019200157659470252 ? 50 : 0;
  bool accepted = false;
  double cc = 0;
  if (einct > 0) {
    for (;;) {
      ++counter;
      const double xi = flrndm();
      cc = power ? einfin * (1 - std::pow(xi, 1 / (1 + alfa))) : xi * eincmx;
      c.eincp = eincp0 * cc / einct;
      c.eincn = eincn0 * cc / einct;
      double tv = 0;
      for (int i = 1; i <= 2; ++i) {
        const double x = nd.ekmnnu(i) / nd.eslope(i);
        tv += no.ftvth(i) * x * (i == 1 ? c.eincp : c.eincn) * (1 + x / 3) / (1 - nd.exupnu(i));
      }
      c.tvgre0 = tv;
      if (counter > 49) break;
      c.tvgre0 *= parevt.fsprd0;
      if (c.tvgre0 + cc < eiuse) {
        accepted = true;
        break;
      }
    }
  }
  if (!accepted) {
    const double pr = std::max({flrndm(), flrndm(), flrndm()});
    c.tvgre0 = std::max(nd.av0wel - pr * pr * nd.aefrmx - kMinCascade, 0.0);
    c.eincp = c.eincn = c.tvgrey = 0;
    return;
  }
  c.tvgrey = 0;
  corinc.frainc = cc / einct * cs.frac;
  const double np = c.eincp / nd.ekinav(1), nn = c.eincn / nd.ekinav(2);
  int kp = static_cast<int>(np);
  if (flrndm() < np - kp) ++kp;
  int kn = static_cast<int>(nn);
  if (flrndm() < nn - kn) ++kn;
  const int n = kp + kn;
  const double pprocs = n > 0 ? np / (np + nn) : 0.0;
  c.ngreyp = c.ngreyn = 0;
  c.eincp = c.eincn = 0;
  if (n >= 1) {
    double ar = std::max(no.bbold - 2, 1.0);
    double exsop[2] = {0, 0}, tkin = 0, tstrck = 0, pstrck = 0, tkrecl = 0;
    rbkini(1, true, exsop, tkin, tstrck, pstrck, ar, tkrecl);
    double v0[3], ve[3];
    for (int i = 1; i <= 2; ++i) {
      v0[i] = nd.v0well(i);
      ve[i] = nd.veffnu(i);
      nd.v0well(i) = cs.v0wsav[i];
      nd.veffnu(i) = cs.vewsav[i];
    }
    int retries = 0;
    for (int k = 0; k < n; ++k) {
      const double xi = flrndm();
      ar = std::max(ar - 1, 1.0);
      const int kind = xi < pprocs ? 1 : 2;
      for (;;) {
        int& count = kind == 1 ? c.ngreyp : c.ngreyn;
        double& einc = kind == 1 ? c.eincp : c.eincn;
        ++count;
        rbkini(kind, false, exsop, tkin, tstrck, pstrck, ar, tkrecl);
        einc += tkin;
        if (c.eincp + c.eincn > eincmx && retries <= 7) {
          // Taken back: only the nucleons kept are counted.
          einc -= tkin;
          rbkmin(kind);
          --count;
          ++retries;
          continue;
        }
        break;
      }
    }
    for (int i = 1; i <= 2; ++i) {
      nd.v0well(i) = v0[i];
      nd.veffnu(i) = ve[i];
    }
  }
  einct = c.eincp + c.eincn;
  if (c.tvgre0 + einct > eiuse) {
    c.tvgre0 = 0;
    const double f = einct > 0 ? std::min(eincmx / einct, 1.0) : 1.0;
    c.eincp *= f;
    c.eincn *= f;
  }
}

void rbkini(int it, bool lzeroi, double* exsop, double& tkin, double& tstrck, double& /*pstrck*/,
            double arecl, double& tkrecl) {
  if (lzeroi) {
    ks.nini[1] = ks.nini[2] = 0;
    return;
  }
  fresh_sample(it, exsop, tkin, tstrck, arecl, tkrecl);
  // A full store keeps its samples: the nucleon is then drawn afresh when it is emitted.
  if (ks.nini[it] >= kStore) return;
  const int n = ++ks.nini[it];
  ks.pfinit(n, it) = ks.pkfrmi;
  ks.tkinit(n, it) = tkin;
  ks.tsinit(n, it) = tstrck;
  ks.trinit(n, it) = tkrecl;
}

void rbkmin(int it) {
  if (ks.nini[it] > 0) --ks.nini[it];
}

int rbkstored(int it) { return ks.nini[it]; }

void rbkekv(int it, double* exsop, double /*to*/, double /*amss*/, double& tkin, double& tstrck,
            double& pstrck, double arecl, double& tkrecl, double& cod, double& sid) {
  const Nucdat& nd = nucdat;
  if (ks.nini[it] > 0) {
    const int n = ks.nini[it];
    ks.pkfrmi = ks.pfinit(n, it);
    tkin = ks.tkinit(n, it);
    tstrck = ks.tsinit(n, it);
    tkrecl = ks.trinit(n, it);
    ks.nini[it] = n - 1;
    exsop[it - 1] = 0;
  } else {
    fresh_sample(it, exsop, tkin, tstrck, arecl, tkrecl);
  }
  pstrck = std::sqrt((2 * nd.amnucl(it) + tstrck) * tstrck);
  // Forward peak of width set by ade, truncated at 90 degrees, and a uniform backward half.
  const double ade = (1 + 0.081 * nd.ato1o3) * 0.09 / tkin;
  const double dex = std::exp(-2.4674011002723395 / ade);
  const double an2 = dex * 1.5707963267948966;
  const double a1 = (1 - dex) * ade * 0.5;
  const double an1 = a1 / (an2 + a1);
  if (flrndm() <= an1) {
    double th = 0;
    for (int k = 0;; ++k) {
      if (k >= kMaxDraws) flabrt("RBKEKV", "FORWARD ANGLE NEVER BELOW 90 DEGREES");
      th = std::sqrt(-ade * std::log(1 - flrndm() * (1 - dex)));
      if (th <= 1.5707963267948966) break;
    }
    cod = std::cos(th);
    sid = std::sin(th);
  } else {
    const double x = flrndm();
    cod = -x;
    sid = std::sqrt((1 - x) * (1 + x));
  }
}

} // namespace voran
