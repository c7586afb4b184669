#include "cascade/pion_medium_xsec.hpp"

#include <algorithm>
#include <cmath>

#include "cascade/delta_width.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "photonuclear/photoabsorption.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/nucdat.hpp"
#include "records/nuclev.hpp"
#include "records/part.hpp"

namespace voran {

namespace {

constexpr double kHbarc = 0.197327053;
constexpr double kMave = 0.93891897;

// ln p for the table routines, refreshed only on the logarithmic part of the grid.
double algpla = 0;
double log_momentum(double p) {
  if (p >= cmpisg.pmmpis) algpla = std::log(p);
  return algpla;
}

// Medium strengths (MeV) and density exponents of the Delta's widths.
struct Strengths {
  double cq, ca2, ca3, alpha, beta, gamma;
};

Strengths strengths_of(double x, double y, double t, double ekecon, double ekfsig, double ekfave,
                       bool photon) {
  Strengths s{};
  if (cmpisg.lnwost) {
    const double x2 = x * x, x3 = x2 * x, x4 = x2 * x2;
    s.alpha = (1 + 0.0021382300809999998 * x - 0.29101 * x2 - 0.33726 * x3 + 0.35238 * x4) /
              (1 + 0.3968419396 * x4);
    s.beta = 1 - (0.011783 / (1 + x2) + 0.36781) * std::exp(-0.5154 * x);
    const double yy = y / (0.8 + y);
    if (photon) {
      const double xx = x / (0.1 + x);
      s.cq = 33.37 * std::sqrt(x) * std::exp(-2.1638 * x + 1.6414 * x2 - 0.43929 * x3) * xx;
      s.ca2 = (4.6044 * x2 + 30.185) * std::exp(-0.61301 * x) * xx;
    } else {
      s.cq =
          122.71 * std::sqrt(x) * std::exp(-3.1316 * x + 2.0388 * x2 - 0.50358 * x3) * yy * yy * yy;
      s.ca2 = (4.7219 * x2 + 262.06) * std::exp(-2.7 * x / (1 + 0.68292 * x)) * yy * yy * yy;
    }
    s.ca3 = (4.5464 * x2 + 53.451 * x4) * std::exp(-1.3334 * x - 0.30388 * x2);
  } else {
    const double ef = nucdat.aefrma;
    const double u1 = std::max(0.0, t - ef) / ef, u2 = std::max(0.0, t - 2 * ef) / ef;
    const double den = ekfsig + t;
    const double e = std::min(0.0, (den != 0 ? -ekecon / den : 0.0) - 0.5 * u1 * u1 - u2 * u2 * u2);
    const double k = 1 - std::exp(e * ekfave / ef);
    s.cq = std::max(0.0, 15.35 * x - 5.19 * x * x + 2.06) * k;
    s.ca2 = x < 3.132075471698113 ? std::max(0.0, 1.06 * x * x - 6.64 * x + 22.26) * k
                                  : 11.861509433962269;
    s.ca3 = std::max(0.0, 46.17 * x - 13.46 * x * x - 20.34);
    s.alpha = std::clamp(0.382 * x * x - 1.322 * x + 1.466, 0.0, 1.0);
    s.beta = x < 2.6 ? std::max(0.0, 0.204 * x - 0.038 * x * x + 0.613)
                     : std::min(1.0, 0.0064 * x + 0.88652);
  }
  s.gamma = 2 * s.beta;
  return s;
}

// The cross sections on protons and on neutrons are asked for one after the other with the same
// pion and densities: the strengths and the widths of the last call are kept and given again
// for the same arguments (they are the values computed, so the results do not change).
struct KeptStrengths {
  bool set = false, photon = false, lnwost = false;
  double in[7] = {};
  Strengths s{};
};
KeptStrengths kept_strengths;

Strengths strengths(double x, double y, double t, double ekecon, double ekfsig, double ekfave,
                    bool photon) {
  auto& k = kept_strengths;
  const double in[7] = {x, y, t, ekecon, ekfsig, ekfave, nucdat.aefrma};
  bool same = k.set && k.photon == photon && k.lnwost == cmpisg.lnwost;
  for (int i = 0; i < 7 && same; ++i) same = k.in[i] == in[i];
  if (!same) {
    k.s = strengths_of(x, y, t, ekecon, ekfsig, ekfave, photon);
    k.set = true, k.photon = photon, k.lnwost = cmpisg.lnwost;
    for (int i = 0; i < 7; ++i) k.in[i] = in[i];
  }
  return k.s;
}

// The Delta's absorption branchings and medium widths, the in-medium resonant cross section and
// its absorption shares (steps shared by pions and photons).
struct Delta {
  double b2[2] = {0, 0}, b3[2][2] = {{0, 0}, {0, 0}}, B2 = 0, B3 = 0;
  double w2[2] = {0, 0}, w3[2][2] = {{0, 0}, {0, 0}}, wq = 0;
  double sigh = 0, g = 0.001;
};

void branchings(Delta& d, int re, int q, int j) {
  const Cmpisg& c = cmpisg;
  const double h = 4.0 / 3.0 * c.brrein(re);
  for (int m = 0; m < 2; ++m) {
    d.b2[m] = h * c.brdeou(m + 1, q);
    for (int n = 0; n < 2; ++n) d.b3[m][n] = h * c.brd3ou(m + 1, n + 1, q);
  }
  d.B2 = d.b2[0] + d.b2[1];
  d.B3 = d.b3[0][0] + d.b3[0][1] + d.b3[1][0] + d.b3[1][1];
  // The struck nucleon is not available as a partner.
  const int i = currpt.iptcur;
  const int np = nuclev.nacnuc(1, i) - (j == 1 ? 1 : 0);
  const int nn = nuclev.nacnuc(2, i) - (j == 2 ? 1 : 0);
  if (np + nn < 1) {
    d.b2[0] = d.b2[1] = 0;
    for (auto& r : d.b3) r[0] = r[1] = 0;
  } else if (np < 1) {
    d.b2[0] = 0;
    d.b3[0][0] = d.b3[0][1] = d.b3[1][0] = 0;
    if (nn < 2) d.b3[1][1] = 0;
  } else if (nn < 1) {
    d.b2[1] = 0;
    d.b3[1][1] = d.b3[0][1] = d.b3[1][0] = 0;
    if (np == 1) d.b3[0][0] = 0;
  } else {
    if (np == 1) d.b3[0][0] = 0;
    if (nn == 1) d.b3[1][1] = 0;
  }
}

void widths(Delta& d, const Strengths& s, double rhopro, double rhoneu, double rhoref) {
  static bool set = false;
  static double in[8] = {}, w2[2] = {}, w3[2][2] = {}, wq = 0;
  const double now[8] = {s.beta, s.alpha, s.ca2, s.ca3, s.cq, rhopro, rhoneu, rhoref};
  bool same = set;
  for (int i = 0; i < 8 && same; ++i) same = in[i] == now[i];
  if (same) {
    for (int m = 0; m < 2; ++m) {
      d.w2[m] = w2[m];
      for (int n = 0; n < 2; ++n) d.w3[m][n] = w3[m][n];
    }
    d.wq = wq;
    return;
  }
  const double rp = std::pow(rhopro / rhoref, s.beta), rn = std::pow(rhoneu / rhoref, s.beta);
  const double r[2] = {rp, rn};
  for (int m = 0; m < 2; ++m) {
    d.w2[m] = 0.001 * s.ca2 * r[m];
    for (int n = 0; n < 2; ++n) d.w3[m][n] = 0.001 * s.ca3 * r[m] * r[n];
  }
  d.wq = 0.001 * s.cq * std::pow(0.5 * (rhopro + rhoneu) / rhoref, s.alpha);
  set = true;
  for (int i = 0; i < 8; ++i) in[i] = now[i];
  for (int m = 0; m < 2; ++m) {
    w2[m] = d.w2[m];
    for (int n = 0; n < 2; ++n) w3[m][n] = d.w3[m][n];
  }
  wq = d.wq;
}

// In-medium resonant cross section (plain mode) or the free one (bound mode), and the scale
// sigh of the resonant shares.
double resonant(Delta& d, double sres_free, double S, double U, bool lfermi) {
  const double am53 = part.am(kpdepp);
  double gden = d.g, sres = sres_free;
  if (!lfermi) {
    double s2 = 0, s3 = 0;
    if (d.B2 > 0)
      for (int m = 0; m < 2; ++m) s2 += d.b2[m] * d.w2[m] / d.B2;
    if (d.B3 > 0)
      for (int m = 0; m < 2; ++m)
        for (int n = 0; n < 2; ++n) s3 += d.b3[m][n] * d.w3[m][n] / d.B3;
    gden = d.g + s2 + s3;
    const double gmed = gden + (d.B2 > 0 ? (d.b2[0] + d.b2[1]) * d.wq / d.B2 : 0.0);
    if (cmpisg.lnwost) gden = gmed;
    const double gg = 4 * am53 * am53 * gmed * gmed;
    sres = gg + U > 0 ? S * gg / (gg + U) : 0;
  }
  d.sigh = gden > 0 ? sres / gden : 0;
  return sres;
}

void delta_shares(const Delta& d, int j) {
  Cmpisg& c = cmpisg;
  for (int m = 0; m < 2; ++m) {
    c.sgabsr(j, m + 1, 1) = d.b2[m] * d.sigh * d.w2[m];
    for (int n = 0; n < 2; ++n) c.sg3brs(j, m + 1, n + 1) = d.b3[m][n] * d.sigh * d.w3[m][n];
  }
}

// Sum of the eight absorption shares, turned into cumulative fractions in the plain mode.
double absorption_total(int j, bool lfermi) {
  Cmpisg& c = cmpisg;
  double t = 0;
  for (int k = 1; k <= 4; ++k)
    for (int m = 1; m <= 2; ++m) t += c.sgabsr(j, m, k);
  if (!lfermi) {
    const double div = t < 5e-16 ? 5e-16 : t;
    double cum = 0;
    for (int k = 1; k <= 4; ++k)
      for (int m = 1; m <= 2; ++m) {
        cum += c.sgabsr(j, m, k);
        c.sgabsr(j, m, k) = cum / div;
      }
    if (t < 5e-16) t = 0;
  }
  return t;
}

} // namespace

double piinsg(int ip, int it, double pla, double algpla_in) {
  const Cmpisg& c = cmpisg;
  int i = 0;
  double d = 0;
  if (pla >= c.pmmpis) {
    if (algpla_in > c.amxpis) return it == 1 ? shpine(ip, pla) : shnine(ip, pla);
    const double x = (algpla_in - c.ammpis) / c.arpisg;
    i = static_cast<int>(x) + 21;
    d = x + 21 - i;
  } else {
    const double p = std::max(pla, c.pmnpis);
    const double a = (p - c.pmnpis) / c.dppisg;
    i = static_cast<int>(a) + 1;
    d = a + 1 - i;
  }
  const int r = c.ipiine(c.kptojs(it), c.kptojs(ip));
  if (i < 15) return 0;
  if (i >= 68) return c.sgpiin(68, r);
  return (1 - d) * c.sgpiin(i, r) + d * c.sgpiin(i + 1, r);
}

double piabhe(int ip, double pprsig, double ekesig, double rhopro, double rhoneu, double* sabhe2,
              double* sabhe3) {
  const double M = kMave, m = part.am(ip), t = ekesig, p = pprsig;
  const double tr = 2 * t / 3, pr = std::sqrt((2 * m + tr) * tr);
  const double s = (t + M + m) * (t + M + m) - p * p;
  const double sr = (tr + M + m) * (tr + M + m) - pr * pr;
  const double ps = p * M / std::sqrt(s);
  const double b = m + t - ps * ps / (2 * M);
  const double q2 = std::sqrt(M * b), q3 = std::sqrt(0.469459485 * b);
  auto average = [](double pp) {
    const Cmpisg& c = cmpisg;
    double s32 = 0, sm = 0;
    if (pp <= c.pmxpis) {
      const double al = log_momentum(pp);
      s32 = piresg(1, pp, al) + piinsg(13, 1, pp, al);
      sm = piresg(2, pp, al) + piresg(3, pp, al) + piinsg(14, 1, pp, al);
    } else {
      s32 = shptot(13, pp);
      sm = shptot(14, pp);
    }
    const double s12 = 1.5 * sm - 0.5 * s32;
    return (2 * s32 + s12) / 3;
  };
  const double sav = average(p), savr = average(pr);
  const double h2 = sav * s * 0.116 / (p * q2);
  sabhe2[0] = 2 * h2 * rhopro;
  sabhe2[1] = 2 * h2 * rhoneu;
  const double h3 = savr * sav * s * sr * 0.00115 / (p * q3 * q3);
  sabhe3[0] = 4 * h3 * rhopro * rhopro;
  sabhe3[1] = 4 * h3 * rhoneu * rhoneu;
  const double rho = rhopro + rhoneu;
  if (!(rho > 0)) return 0;
  return ((sabhe2[0] + sabhe3[0]) * rhopro + (sabhe2[1] + sabhe3[1]) * rhoneu) / rho;
}

double pinusg(int ip, int it, double pprsig, double ekesig, double ekecon, double rhopro,
              double rhoneu, double rhoref, double* piprsg, double ekfsig, double ekfave,
              bool lfermi) {
  Cmpisg& c = cmpisg;
  const double m = part.am(ip), M = part.am(it), t = ekesig, p = pprsig;
  const int j = c.kptojs(it), jp = c.kptojs(ip), tk = it / 8 + 1;
  const int i = currpt.iptcur;
  const double e = t + m + M, s = (e - p) * (e + p), rs = std::sqrt(s);
  const double ps = M * p / rs;
  for (int k = 0; k < 6; ++k) piprsg[k] = 0;
  if (nuclev.nacnuc(j, i) < 1) return 0;
  if (p < c.pmxpis) {
    pincsg(ip, it, p, log_momentum(p), piprsg);
  } else {
    const double el = it == 1 ? shpela(ip, p) : shnela(ip, p);
    const double tot = it == 1 ? shptot(ip, p) : shntot(ip, p);
    piprsg[0] = el;
    piprsg[2] = tot - el;
  }
  const double rho = rhopro + rhoneu;
  if (rho < 1e-30) return piprsg[0] + piprsg[1] + piprsg[2] + piprsg[3] + piprsg[4] + piprsg[5];
  const int q = part.ich(ip) + part.ich(it);
  Delta d;
  double S = 0, f = 1, mdel = part.am(kpdepp);
  if (ps > 5e-16) {
    S = 251.32741228718345 * (kHbarc / ps) * (kHbarc / ps);
    d.g = 0.5 * fgamde(ip, it, ps, f, mdel);
  }
  const double am53 = part.am(kpdepp);
  const double G = 4 * am53 * am53 * d.g * d.g, U = (s - mdel * mdel) * (s - mdel * mdel);
  const double sres0 = G + U > 0 ? S * G / (G + U) * f : 0;
  const int re = c.ipirea(1, j, jp), rc = c.ipirea(2, j, jp);
  const double be = c.brrein(re) * c.brreou(re);
  const double el_nonres = std::max(0.0, piprsg[0] - sres0 * be);
  double bc = 0, cx_nonres = 0;
  if (rc != 0) {
    bc = piprsg[1] < 1e-30 ? 0 : c.brrein(rc) * c.brreou(rc);
    cx_nonres = std::max(0.0, piprsg[1] - sres0 * bc);
  }
  const Strengths st = strengths(std::max(0.0, t) / m, p / m, t, ekecon, ekfsig, ekfave, false);
  branchings(d, re, q, j);
  widths(d, st, rhopro, rhoneu, rhoref);
  resonant(d, sres0, S, U, lfermi);
  delta_shares(d, j);
  // Above about 0.5 GeV/c the absorption comes from the free pion-nucleon estimate.
  const double p1 = 0.52 - 0.01 * rho / rhoref, p0 = 0.48 - 0.065 * rho / rhoref;
  if (p > p0) {
    double s2[2], s3[2];
    piabhe(ip, p, t, rhopro, rhoneu, s2, s3);
    const double wgt = p > p1 ? 1.0 : (p - p0) / (p1 - p0);
    for (int mm = 0; mm < 2; ++mm) {
      const double a2 = d.B2 > 0 ? d.b2[mm] * s2[tk - 1] / d.B2 : 0;
      c.sgabsr(j, mm + 1, 1) = (1 - wgt) * c.sgabsr(j, mm + 1, 1) + wgt * a2;
      for (int n = 0; n < 2; ++n) {
        const double a3 = d.B3 > 0 ? d.b3[mm][n] * s3[tk - 1] / d.B3 : 0;
        c.sg3brs(j, mm + 1, n + 1) = (1 - wgt) * c.sg3brs(j, mm + 1, n + 1) + wgt * a3;
      }
    }
  }
  // s-wave absorption.
  const double w = ekecon > 1e-5 ? m + ekecon : m + 1e-5;
  const double pw = std::sqrt(w * w - m * m);
  const double hm = kHbarc / m;
  const double ss =
      125.66370614359172 * 0.035 * kHbarc * hm * hm * hm * hm * std::sqrt(1 + w / M) / pw;
  c.sgabsw(j, 1) = 3 * d.b2[0] * ss * rhopro;
  c.sgabsw(j, 2) = 3 * d.b2[1] * ss * rhoneu;
  piprsg[0] = el_nonres + be * d.sigh * d.g;
  piprsg[1] = cx_nonres + bc * d.sigh * d.g;
  piprsg[3] = absorption_total(j, lfermi);
  piprsg[4] = piprsg[5] = 0;
  return piprsg[0] + piprsg[1] + piprsg[2] + piprsg[3];
}

double phnusg(int /*jp*/, int it, double pprsig, double ekesig, double ekecon, double rhopro,
              double rhoneu, double rhoref, double* piprsg, double ekfsig, double ekfave,
              bool lfermi) {
  Cmpisg& c = cmpisg;
  const double m = part.am(23), M = part.am(it);
  const int j = c.kptojs(it), jp = c.kptojs(23);
  const int i = currpt.iptcur;
  const double e = ekesig + M, s = (e - pprsig) * (e + pprsig), rs = std::sqrt(s);
  const double tpi = (rs - m - M) * (rs + m + M) / (2 * M);
  const double ppi = tpi > 0 ? std::sqrt((2 * m + tpi) * tpi) : 0;
  const double ps = M * ppi / rs;
  for (int k = 0; k < 6; ++k) piprsg[k] = 0;
  if (nuclev.nacnuc(j, i) < 1) return 0;
  const double sg = 0.001 * sggmpn(ekesig, it == 1 ? 1 : 7);
  const int re = c.ipirea(1, j, jp), rc = c.ipirea(2, j, jp);
  const double be = c.brrein(re) * c.brreou(re);
  const double bc = rc != 0 ? c.brrein(rc) * c.brreou(rc) : 0;
  if (rhopro + rhoneu < 1e-30) {
    piprsg[2] = sg * (be + bc);
    return piprsg[2];
  }
  Delta d;
  double S = 0, f = 1, mdel = 0;
  if (ps > 5e-16) {
    S = 251.32741228718345 * (kHbarc / ps) * (kHbarc / ps);
    d.g = 0.5 * fgamde(23, it, ps, f, mdel);
  }
  const double am53 = part.am(kpdepp);
  const double G = 4 * am53 * am53 * d.g * d.g, U = (s - am53 * am53) * (s - am53 * am53);
  const double sres0 = G + U > 0 ? S * G / (G + U) : 0;
  const Strengths st =
      strengths(std::max(0.0, tpi) / m, ppi / m, tpi, ekecon, ekfsig, ekfave, true);
  branchings(d, re, part.ich(it), j);
  widths(d, st, rhopro, rhoneu, rhoref);
  resonant(d, sres0, S, U, lfermi);
  delta_shares(d, j);
  c.sgabsw(j, 1) = c.sgabsw(j, 2) = 0;
  piprsg[2] = std::max(0.0, sg * be - be * sres0) + bc * d.sigh * d.g;
  piprsg[3] = absorption_total(j, lfermi);
  return piprsg[2] + piprsg[3];
}

} // namespace voran
