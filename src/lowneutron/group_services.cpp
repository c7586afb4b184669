// Services of the group-wise neutron collisions.
#include "lowneutron/group_services.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kAmu = 0.93149432; // atomic mass unit, GeV

} // namespace

void igsttn_above(double ekin) {
  for (const int lu : {iounit::lunerr, iounit::lunout})
    rt::write_l(lu, " **** Kasneu: above max. en. neutron", ekin);
}

// The law within the bin keeps the bin (its probability is that of the discrete cosine it
// replaces) and the bin's mean cosine m.  With the bin of width h about its centre c0 and
// d = m - c0: where |d| <= h/6 the law is linear in the cosine, 1/h + 12 d (mu - c0) / h^3,
// non-negative over the bin; it is drawn as the uniform law with probability 1 - q and the
// triangle rising to the end on the side of d with probability q = 6 |d| / h.  Where the mean
// lies nearer an end than that (a bin cut by the edge of a forward peak), no linear law keeps it:
// with x the distance from the far end over h and s = the mean's such fraction (2/3 < s <= 1),
// the law is n x^(n-1), n = s / (1 - s), whose mean is s; it rises to the near end as the
// triangle does, which it continues at s = 2/3, and tends to the point of the mean as s -> 1.
double cosine_in_bin(double lo, double hi, double mean, double r) {
  const double h = hi - lo;
  if (!(h > 0)) return mean;
  const double d = mean - 0.5 * (lo + hi);
  const double q = 6 * std::fabs(d) / h;
  double x; // distance from the far end (the low end for d >= 0), over h
  if (q <= 1) {
    if (r < q)
      x = std::sqrt(r / q); // the triangle: density 2x
    else
      return lo + h * ((r - q) / (1 - q)); // the uniform part
  } else {
    const double s = std::fabs(d) / h + 0.5;
    x = s >= 1 ? 1 : std::pow(r, (1 - s) / s);
  }
  const double c = d >= 0 ? lo + h * x : hi - h * x;
  return std::min(hi, std::max(lo, c));
}

double cosine_in_cells(double lo, double hi, const float* cum, const float* mean, int ncell,
                       double r1, double r2) {
  int c = 0;
  while (c < ncell - 1 && !(r1 < static_cast<double>(cum[c]))) ++c;
  const double w = (hi - lo) / ncell;
  const double clo = lo + c * w, chi = c == ncell - 1 ? hi : lo + (c + 1) * w;
  const double m = std::min(chi, std::max(clo, static_cast<double>(mean[c])));
  return cosine_in_bin(clo, chi, m, r2);
}

int igsttn_library(double ekin) {
  const long base = lowneu.idxsec;
  return igsttn(ekin, 1, lowneu.nmgp, [base](int g) { return blnkcm.dget(base + g); });
}

int igsttn_library_near(double ekin, int ig0) {
  // The group is the last g with ekin <= engmax(g) (engmax decreasing): g0 - 1, g0 or g0 + 1 when
  // it is one of them, else the search.
  const long base = lowneu.idxsec;
  const int nmgp = lowneu.nmgp;
  auto below = [base, ekin](int g) { return ekin <= blnkcm.dget(base + g); };
  if (nmgp >= 4)
    for (int g = ig0 - 1; g <= ig0 + 1; ++g)
      if (g >= 1 && g <= nmgp && below(g) && (g == nmgp || !below(g + 1))) return g;
  return igsttn_library(ekin);
}

namespace {

// First and last pool word of the entries of group ig in the residual table at klnrnc.
void residual_entries(long klnrnc, int ig, long& kazig0, long& kazig1) {
  const int nazrsd = blnkcm.iget(klnrnc + 2);
  const long kazgrp = klnrnc + 2 * static_cast<long>(nazrsd) + 2;
  const int nmgp = lowneu.nmgp;
  kazig0 = kazgrp + nmgp + (ig > 1 ? blnkcm.iget(kazgrp + ig - 1) : 0);
  kazig1 = kazgrp + nmgp + blnkcm.iget(kazgrp + ig);
}

} // namespace

double lnrsnw(int ig, int imat) {
  const long klnrnc = lowneu.klnrnc(imat);
  if (klnrnc <= 0) return 1;
  long kazig0 = 0, kazig1 = 0;
  residual_entries(klnrnc, ig, kazig0, kazig1);
  if (kazig0 + 1 < kazig1 && blnkcm.iget(kazig0 + 1) == -1) return blnkcm.fget(kazig0 + 2);
  return 1;
}

int sampled_count(double x, double xi) {
  const double fl = std::floor(x);
  return static_cast<int>(fl) + (xi < x - fl ? 1 : 0);
}

void lnrsnc(int ig, int imat, bool& lrsncs, double& wrsnc) {
  Resnuc& r = resnuc;
  r.ievneu = r.ievpro = r.ievdeu = r.ievtri = r.iev3he = r.iev4he = 0;
  r.icres = r.ibres = r.istres = r.ismres = r.ihyres = 0;
  higfis.nfiss = 0;
  r.lrnfss = r.lfragm = false;
  const long klnrnc = lowneu.klnrnc(imat);
  const long kazrnc = klnrnc + 2;
  long kazig0 = 0, kazig1 = 0;
  residual_entries(klnrnc, ig, kazig0, kazig1);
  double rnsamp = flrndm();
  for (long i = kazig0 + 1; i < kazig1; i += 2) {
    const int idrsdl = blnkcm.iget(i);
    const double brnchn = blnkcm.fget(i + 1);
    if (idrsdl >= 1) {
      if (brnchn > rnsamp) {
        r.ibres = blnkcm.iget(kazrnc + 2L * idrsdl - 1);
        r.icres = blnkcm.iget(kazrnc + 2L * idrsdl);
        rnsamp = 1e30;
      }
    } else if (idrsdl == -1) {
      // The weight entry (the reader allows it only as the group's first pair).
      wrsnc *= brnchn;
    } else if (idrsdl < 0) {
      const double xi = flrndm();
      const int n = brnchn > 1 ? sampled_count(brnchn, xi) : (xi < brnchn ? 1 : 0);
      switch (idrsdl) {
      case -2: r.ievpro += n; break;
      case -3: r.ievdeu += n; break;
      case -4: r.ievtri += n; break;
      case -5: r.iev3he += n; break;
      case -6: r.iev4he += n; break;
      default: break; // drawn and dropped
      }
    }
  }
  r.ievaph = r.ievdeu + r.ievtri + r.iev3he + r.iev4he;
  lrsncs = r.ievaph > 0 || r.ibres > 0;
}

void stfspr(int ig, double /*ekneu*/, double planeu, bool /*lcnene*/, int iatrgt, int iztrgt,
            int imed, double trsclf, double& probel, double pronel, double probxn, double profis,
            double tv, double tvelsc, double& tvfiss, double& tvnxn, double& tvoine,
            double /*anuprm*/, double& anudly, double* /*cstdly*/, int& ncsdly) {
  constexpr int kfskrm = 6, kdikrm = 11;
  anudly = 0;
  if (lowneu.lexnnu && lownpt.jnnuch(imed) > 0) {
    const long idx = lownpt.jnnuch(imed) + static_cast<long>(ig - 1) * lowneu.nnuchi;
    anudly = blnkcm.fget(idx + 2);
  }
  ncsdly = 0;
  const double pronon = pronel - probxn;
  if (lowneu.lexkrp) {
    const int med = lowneu.imd2nr(imed);
    const long kp = lowneu.ikpbgn + static_cast<long>(lowneu.npkerm) *
                                        (ig - 1 + static_cast<long>(lownpt.ngrpn) * (med - 1));
    tvfiss = profis > 0 ? blnkcm.fget(kp + kfskrm) * trsclf / profis : 0;
    tvoine = pronon > 0 ? blnkcm.fget(kp + kdikrm) * trsclf / pronon : 0;
    tvnxn = probxn > 5e-16
                ? std::max(0.0, (tv - profis * tvfiss - pronon * tvoine - probel * tvelsc) / probxn)
                : 0;
  } else {
    probel = 1 - profis - pronel;
    const double ma = iatrgt * kAmu;
    tvnxn = ma > 0 ? planeu * planeu / (8 * ma) : 0;
    tvoine = ma > 0 ? (planeu + 0.008) * (planeu + 0.008) / (2 * ma) : 0;
    tvfiss = profis > 0 ? (tv - probel * tvelsc - tvnxn * probxn - tvoine * pronon) / profis : 0;
  }
  if (!(tvfiss >= 0.11 && tvfiss <= 0.23)) {
    rt::write_l(iounit::lunerr, " *** Unphysical Tvfiss: ", tvfiss, iatrgt, iztrgt, ig, " ***");
    tvfiss = (iztrgt - 92) * 0.004 + 0.168;
    double tvnel = 5e-16;
    if (pronel > 0) {
      const double t = (tv - probel * tvelsc - profis * tvfiss) / pronel;
      if (t > tvnel) tvnel = t;
    }
    tvnel = std::min(tvfiss / 10, tvnel);
    tvnxn = tvoine = tvnel;
  }
}

namespace {

// Watt parameters of five nuclide sets at three incident energies (GeV^-1).
constexpr double kAatab[5][3] = {{918.44, 901.23, 854.7},
                                 {1023.54, 1023.54, 996.41},
                                 {1012.15, 1012.15, 972.76},
                                 {1134.93, 1117.24, 1035.9},
                                 {1035.2, 1035.2, 947.87}};
constexpr double kBbtab[5][3] = {{1687.1, 1631.6, 1461.0},
                                 {2546.0, 2546.0, 2637.7},
                                 {2249.0, 2249.0, 2084.0},
                                 {3400.5, 3295.3, 2833.0},
                                 {2842.0, 2842.0, 2383.0}};
// ln of 4.14e-10, 0.001 and 0.014 GeV.
constexpr double kEetab[3] = {-21.60515514210323, -6.907755278982137, -4.268697949366878};
constexpr int kMaxWattTrials = 100000;

struct Watt {
  double aawatt = 0, bbwatt = 0, alwatt = 0, amwatt = 0;
};
Watt watt;

double watt_sample() {
  for (int t = 0; t < kMaxWattTrials; ++t) {
    const double x = -std::log(1 - flrndm());
    const double y = -std::log(1 - flrndm());
    const double d = y - watt.amwatt * (x + 1);
    if (d * d <= watt.bbwatt * watt.alwatt * x) return watt.alwatt * x;
  }
  flabrt("FISSPC", "WATT SAMPLING DOES NOT CONVERGE");
}

} // namespace

double fisspc(double e, int iz, int ia) {
  int s = 3; // uranium-238 and every nuclide without a set of its own (0-based: 3)
  if (ia >= 1) {
    switch (10 * (iz % 10) + ia % 10) {
    case 2: s = 0; break;
    case 23: s = 1; break;
    case 25: s = 2; break;
    case 49: s = 4; break;
    default: s = 3; break;
    }
  }
  const double elke = e > 0 ? std::log(e) : kEetab[0];
  if (elke <= kEetab[0]) {
    watt.aawatt = kAatab[s][0];
    watt.bbwatt = kBbtab[s][0];
  } else if (elke >= kEetab[2]) {
    watt.aawatt = kAatab[s][2];
    watt.bbwatt = kBbtab[s][2];
  } else {
    const int ie = elke < kEetab[1] ? 1 : 2; // 0-based upper point
    const double acof = (kEetab[ie] - elke) / (kEetab[ie] - kEetab[ie - 1]);
    const double bcof = 1 - acof;
    watt.aawatt = kAatab[s][ie - 1] * acof + kAatab[s][ie] * bcof;
    watt.bbwatt = kBbtab[s][ie - 1] * acof + kBbtab[s][ie] * bcof;
  }
  const double akwatt = 1 + watt.bbwatt / (8 * watt.aawatt);
  const double root = std::sqrt(akwatt * akwatt - 1);
  watt.alwatt = (akwatt + root) / watt.aawatt;
  watt.amwatt = akwatt + root - 1;
  return watt_sample();
}

double fisdum(double /*e*/) { return watt_sample(); }

void fisspc_parameters(double& a, double& b) {
  a = watt.aawatt;
  b = watt.bbwatt;
}

} // namespace voran
