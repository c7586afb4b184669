#include "neutrino/structure_functions.hpp"

#include <cmath>
#include <utility>

#include "neutrino/parton_densities.hpp"
#include "numerics/flabrt.hpp"
#include "records/nikncm.hpp"

namespace voran {

namespace {

constexpr double kCos2c = 0.94809169, kSin2c = 0.05190831;

// Parton table entries (x times the density of the target).
constexpr int kU = 1, kD = 2, kS = 3, kUb = 4, kDb = 5, kSb = 6, kGlu = 7, kC = 15, kCb = 17;
constexpr int kUv = 23, kDv = 24, kDel = 25, kUdb = 26;

// Entries 23 and 24 before the mask, then entries 1..22 masked.
void mask() {
  Nuncom& n = nuncom;
  for (int i = 1; i <= 22; ++i) n.pdfval(i) *= n.mfiprt(i);
}

// F1, F4, F5 from F2.
void f1_f4_f5(const char* routine, double x) {
  Nuncom& n = nuncom;
  const double m = nikncm.amtnik, q2 = nikncm.q2nikn;
  if (n.if1cor == 0) {
    n.f1nund = n.f2nund / (2 * x);
  } else if (n.if1cor == 1) {
    const double r = q2 <= 5 ? 0.15 : 0.0;
    n.f1nund = n.f2nund / (2 * x) * (1 + 4 * m * m * x * x / q2) / (1 + r);
  } else if (n.if1cor == 2) {
    flabrt(routine, "IXCORR=2 not implemented yet");
  } else {
    flabrt(routine, "Invalid choice of IXCORR");
  }
  n.f4nund = 0;
  n.f5nund = n.f2nund / x;
}

// The lower-Q^2 policy of the set: returns the true Q^2 when it was raised to pq2min for the
// evaluation (iq2exp 2), else 0.
double lower_q2() {
  Nikncm& k = nikncm;
  const Nuncom& n = nuncom;
  double q2mild = 0;
  if (k.q2nikn < n.pq2min) {
    if (n.iq2exp == 0) {
      k.q2nikn = n.pq2min;
      if (k.q2mxnk < k.q2mnnk) k.q2mxnk = k.q2mnnk;
    } else if (n.iq2exp == 2) {
      q2mild = k.q2nikn;
      k.q2nikn = n.pq2min;
    }
  }
  return q2mild;
}

// The fixed-x mode and the rescaling of x.
void choose_x(double& x) {
  Nuncom& n = nuncom;
  if (!n.lintpd && (n.isimid == 3 || n.isimid == 5)) x = n.xbfixd;
  n.xbjpur = x;
  if (n.ixcorr == 1) x = fxnnun(n.xbjpur);
  if (n.ixcorr == 2) x = fxtnun(n.xbjpur);
  if (n.ixcorr == 3) x = fxbnun(n.xbjpur);
}

// The structure functions (or the valence checks of the integration modes), their scaling
// below the lowest Q^2 and the restored Q^2.
void finish(const char* routine, int nunevt, double x, double q2mild) {
  Nuncom& n = nuncom;
  if (n.lintpe) {
    n.uvdchk = n.uvdnun / x;
  } else if (n.lintpf) {
    n.dvdchk = n.dvdnun / x;
  } else {
    if (nikncm.icnikn == 1)
      nunscc(nunevt, x);
    else if (nikncm.icnikn == 0)
      nunsnc(nunevt, x);
    else
      flabrt(routine, "Not NC or CC interaction, ICNIKN");
    if (q2mild > 0) {
      const double f = fqsnun(nunevt, q2mild);
      n.f1nund *= f;
      n.f2nund *= f;
      n.f3nund *= f;
      n.f4nund *= f;
      n.f5nund *= f;
    }
  }
  if (q2mild > 0 && q2mild < n.pq2min) nikncm.q2nikn = q2mild;
}

} // namespace

double fqsnun(int /*nunevt*/, double q2mald) {
  return std::sqrt(2 * q2mald / (q2mald + nuncom.pq2min));
}

double fxnnun(double x) {
  const double m = nikncm.amtnik, q2 = nikncm.q2nikn;
  return 2 * x / (1 + std::sqrt(1 + 4 * m * m * x * x / q2));
}

double fxtnun(double x) {
  constexpr double atwist = 1.735, btwist = 0.624;
  const double q2 = nikncm.q2nikn;
  return x * (q2 + btwist) / (q2 + atwist * x);
}

double fxbnun(double x) {
  constexpr double abodek = 0.418, bbodek = 0.222;
  const double m = nikncm.amtnik, q2 = nikncm.q2nikn;
  const double mf2 = nikncm.idnikn == 4 ? 2.25 : 0.0;
  const double r = std::sqrt(1 + 4 * m * m * x * x / q2);
  return 2 * x * (q2 + bbodek + mf2) / (q2 * (1 + r) + 2 * abodek * x);
}

double fdlp94(double xx, double& q2mild) {
  if (std::abs(q2mild) < 1e-30) q2mild = nikncm.q2nikn;
  const double q2 = q2mild;
  const double f2 = 27 * (0.324 * std::pow(xx, -0.0808) * std::pow(q2 / (q2 + 0.36), 1.0808) +
                          0.098 * std::pow(xx, 0.4525) * std::pow(q2 / (q2 + 0.85), 0.5475));
  nuncom.f2nund = f2;
  return f2;
}

void nunst1(int nunevt, double& xbjork) {
  Nuncom& n = nuncom;
  double q2mild = lower_q2();
  choose_x(xbjork);
  const double x = xbjork;
  switch (n.ipdfid) {
  case 1:
  case 2:
  case 3:
    if (x >= 0.99999) {
      n.uvdnun = n.dvdnun = n.delnun = n.udbnun = n.sbdnun = n.glunun = 0;
      n.ubdnun = n.dbdnun = 0;
    } else {
      if (n.ipdfid == 1) lgrv94(x);
      if (n.ipdfid == 2) hgrv94(x);
      if (n.ipdfid == 3) dgrv94(x);
      n.ubdnun = (n.udbnun - n.delnun) / 2;
      n.dbdnun = (n.udbnun + n.delnun) / 2;
    }
    break;
  case 4:
  case 5:
  case 6:
    n.isetun = n.ipdfid - 3;
    pgrv98(x);
    break;
  case 7:
  case 8:
  case 10:
    if (n.ipdfid == 10) {
      fdlp94(x, q2mild);
    } else {
      n.isetun = n.ipdfid - 6;
      gr98f2(x, q2mild);
    }
    if (q2mild > 0 && q2mild < n.pq2min) nikncm.q2nikn = q2mild;
    return;
  default: flabrt("NUNST1", "Not available yet, IPDFID");
  }
  // The parton table of the proton; the structure functions of a neutron exchange u and d.
  auto& p = n.pdfval;
  p.fill(0.0);
  p(kU) = n.uvdnun + n.ubdnun;
  p(kD) = n.dvdnun + n.dbdnun;
  p(kS) = n.sbdnun;
  p(kUb) = n.ubdnun;
  p(kDb) = n.dbdnun;
  p(kSb) = n.sbdnun;
  p(kGlu) = n.glunun;
  p(kUv) = n.uvdnun;
  p(kDv) = n.dvdnun;
  p(kDel) = n.delnun;
  p(kUdb) = n.udbnun;
  mask();
  if (nikncm.icnikn == 1 && n.isimid != 8 && n.isimid != 80) nunprc(nunevt);
  finish("NUNST1", nunevt, x, q2mild);
}

void nunst2(int nunevt, double& xbjork) {
  Nuncom& n = nuncom;
  const double q2mild = lower_q2();
  if (n.lintpc) xbjork = n.xmsrch;
  choose_x(xbjork);
  const double x = xbjork;
  auto& p = n.pdfval;
  for (int j = 1; j <= 6; ++j) {
    n.jbbspd = j;
    p(j) = bbspdf(x);
  }
  for (int j = 7; j <= 14; ++j) p(j) = 0;
  n.jbbspd = 15;
  double c = bbspdf(x);
  if (c < 0) {
    c = 0;
    n.lmozer = true;
  }
  p(kC) = p(kCb) = c;
  p(18) = p(16);
  for (int j = 19; j <= 22; ++j) p(j) = 0;
  p(kUv) = p(kU) - p(kUb);
  p(kDv) = p(kD) - p(kDb);
  p(kDel) = p(kUdb) = 0;
  mask();
  if (nikncm.icnikn == 1) nunprc(nunevt);
  finish("NUNST2", nunevt, x, q2mild);
}

void nunprc(int /*nunevt*/) {
  Nuncom& n = nuncom;
  const Nikncm& k = nikncm;
  if (n.irdcid == 5 || (k.ktnikn != 1 && k.ktnikn != 8)) return;
  auto& p = n.pdfval;
  const bool proton = k.ktnikn == 1;
  if (k.idnikn == 2 || k.idnikn == 3) {
    if (proton) {
      p(kD) *= kCos2c;
      p(kDb) *= kCos2c;
    } else {
      p(kU) *= kCos2c;
      p(kUb) *= kCos2c;
    }
    p(kS) *= kSin2c;
    p(kSb) *= kSin2c;
    if (n.mfiprt(kC) == 1) flabrt("NUNPRC", "c not allowed in DIS");
    if (n.mfiprt(kCb) == 1) flabrt("NUNPRC", "cb not allowed in DIS");
  } else if (k.idnikn == 4) {
    if (proton) {
      if (n.mfiprt(kU) == 1) flabrt("NUNPRC", "u not allowed in CHM");
      p(kD) *= kSin2c;
      p(kS) *= kCos2c;
      if (n.mfiprt(kUb) == 1) flabrt("NUNPRC", "ub not allowed in CHM");
      p(kDb) *= kSin2c;
      p(kSb) *= kCos2c;
    } else {
      if (n.mfiprt(kD) == 1) flabrt("NUNPRC", "u not allowed in CHM");
      p(kU) *= kSin2c;
      p(kS) *= kCos2c;
      p(kUb) *= kSin2c;
      if (n.mfiprt(kDb) == 1) flabrt("NUNPRC", "ub not allowed in CHM");
      p(kSb) *= kCos2c;
    }
  }
}

void nunscc(int /*nunevt*/, double x) {
  Nuncom& n = nuncom;
  const Nikncm& k = nikncm;
  n.f1nund = n.f2nund = n.f3nund = n.f4nund = n.f5nund = 0;
  const auto& p = n.pdfval;
  const double u = p(kU), d = p(kD), s = p(kS), ub = p(kUb), db = p(kDb), sb = p(kSb);
  const double c = p(kC), cb = p(kCb);
  const int ip = k.ipnikn;
  if (ip == 3 || ip == 4 || ip == 10 || ip == 11 || ip == 41 || ip == 42) {
    if (k.ktnikn == 1)
      n.f2nund = (4 * (u + ub + c + cb) + d + db + s + sb) / 9;
    else if (k.ktnikn == 8)
      n.f2nund = (4 * (d + db + c + cb) + u + ub + s + sb) / 9;
    else
      flabrt("NUNSCC", "not l-N");
    n.f3nund = 0;
  } else if (k.isnikn == -1) {
    if (k.ktnikn == 1) {
      n.f2nund = 2 * (d + ub + s + cb);
      n.f3nund = 2 / x * (d - ub + s - cb);
    } else if (k.ktnikn == 8) {
      n.f2nund = 2 * (u + db + s + cb);
      n.f3nund = 2 / x * (u - db + s - cb);
    } else {
      flabrt("NUNSCC", "KTNIKN not correct");
    }
  } else if (k.isnikn == 1) {
    if (k.ktnikn == 1) {
      n.f2nund = 2 * (u + db + sb + c);
      n.f3nund = 2 / x * (u - db - sb + c);
    } else if (k.ktnikn == 8) {
      n.f2nund = 2 * (d + ub + sb + c);
      n.f3nund = 2 / x * (d - ub - sb + c);
    } else {
      flabrt("NUNSCC", "Nucleon is not p,n,N, KTNIKN");
    }
  } else {
    flabrt("NUNSCC", "Unknown neutrino type, IPNIKN");
  }
  f1_f4_f5("NUNSCC", x);
}

void nunsnc(int /*nunevt*/, double x) {
  Nuncom& n = nuncom;
  const Nikncm& k = nikncm;
  n.f1nund = n.f2nund = n.f3nund = n.f4nund = n.f5nund = 0;
  const auto& p = n.pdfval;
  double u = p(kU), d = p(kD), ub = p(kUb), db = p(kDb);
  const double s = p(kS), sb = p(kSb), c = p(kC), cb = p(kCb);
  if (k.ktnikn == 8) {
    std::swap(u, d);
    std::swap(ub, db);
  } else if (k.ktnikn != 1) {
    flabrt("NUNSNC", "Nucleon is not p or n or N, KTNIKN");
  }
  n.f2nund = 2 * (0.14320232 * (u + ub + c + cb) + 0.18465058 * (d + s + db + sb));
  n.f3nund = 2 / x * (0.0954 * (u - ub + c - cb) + 0.1727 * (d + s - db - sb));
  f1_f4_f5("NUNSNC", x);
}

} // namespace voran
