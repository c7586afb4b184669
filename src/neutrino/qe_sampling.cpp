#include "neutrino/qe_sampling.hpp"

#include <algorithm>
#include <cmath>

#include "neutrino/qe_xsec.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "records/nikncm.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

// 1e11 dsigma/dQ^2 of the current channel.
double fqe(double q2) { return 1e11 * (nikncm.icnikn == 1 ? qeccds(q2) : qencds(q2)); }

constexpr int kMaxTrials = 1000000; // rejection bound of one event

} // namespace

void apqenc(double& q2qemx, double& fqemax, bool& lq2flt, double& ovrlnr, double& ovrmsq,
            double& qsqmsq, double& sftyqe) {
  const Nikncm& k = nikncm;
  if (k.idnikn != 1) rt::stop_error(" STOP:APQENC-IDNIKN-NE-1");
  if (k.icnikn != 0 && k.icnikn != 1) return;
  // Envelope settings: tau (lepton) middle point, inflation of the maximum, safety factors.
  bool tau = false;
  double c = 0.15, flat = 1.1, tail = 1.3;
  if (k.icnikn == 1) {
    const int kt = k.ktnikn;
    const int kp = k.kpnikn;
    if (kt == 8 || kt == 9) {
      const int kw = kp - (1 - part.ich(kt)) / 2;
      if (kw == 5 || kw == 27 || kw == 135) {
      } else if (kw == 133) {
        tau = true, c = 0.3, flat = 1.2, tail = 1.4;
      } else {
        rt::write_l(iounit::lunout, " *** Unknown (a)nu -(a)nucleon combination for QE CC", kw, kt,
                    " ***");
        rt::stop_error("STOP:APQENC-??"
                       "?-INTRNO-KTNIKN");
      }
    } else if (kt == 1 || kt == 2) {
      const int kw = kp + (1 - part.ich(kt)) / 2;
      if (kw == 6 || kw == 28 || kw == 136) {
        tail = 1.4;
      } else if (kw == 134) {
        tau = true, c = 0.3, flat = 1.2, tail = 1.5;
      } else {
        rt::write_l(iounit::lunout, " *** Unknown (a)nu -(a)nucleon combination for QE CC", kw, kt,
                    " ***");
        rt::stop_error("STOP:APQENC-??"
                       "?-INTRNO-KTNIKN-QE-CC");
      }
    } else {
      rt::write_l(iounit::lunout, " *** Unknown target for QE CC", kp, kt, " ***");
      rt::stop_error("STOP:FQEMAX-UNKNOWN-TARGET-QE-CC");
    }
  } else if (part.ich(k.ktnikn) * k.isnikn >= 1) { // NC antineutrino on a proton
    flat = 1.15;
    tail = 1.35;
  }

  const double qlo = k.q2mnnk, qhi = k.q2mxnk;
  const double flo = fqe(qlo), fhi = fqe(qhi);
  double qm = 0, fm = 0;
  if (!tau) {
    if (fhi < 10 * flo) {
      qm = (qlo * flo * flo + qhi * fhi * fhi) / (flo * flo + fhi * fhi);
      fm = fqe(qm);
    } else {
      qm = qhi;
      fm = fhi;
    }
  } else {
    const double ma2 = k.axlmss * k.axlmss;
    const double a = (k.amlnik * k.amlnik / 40 + 9 * qlo) / ma2;
    qm = ma2 * a / (std::sqrt(3 * a * a + 4) + 2);
    if (qlo < qm && qm < qhi) {
      fm = fqe(qm);
    } else {
      qm = qlo;
      fm = flo;
    }
  }
  const double f = std::max({flo, fm, fhi});
  if (std::abs(f - flo) < 5e-16 * flo)
    q2qemx = qlo;
  else if (std::abs(f - fhi) < 5e-16 * fhi)
    q2qemx = qhi;
  else
    q2qemx = qm;
  fqemax = (1 + c / (1 + 1 / qhi)) * f;
  lq2flt = flo < 5 * fhi;
  if (k.axlmss > 1.0300000000000011) {
    const double r = std::sqrt(k.axlmss / 1.03);
    flat *= r;
    tail *= r;
  } else if (k.axlmss < 1.029999999999999) {
    const double r = std::sqrt(1.03 / k.axlmss);
    flat *= r;
    tail *= r;
  }
  if (lq2flt) {
    sftyqe = flat;
    ovrlnr = fqemax;
    ovrmsq = 0;
    qsqmsq = 0;
    return;
  }
  sftyqe = tail;
  const double fq = q2qemx;
  double q = 0;
  if (qhi < 1)
    q = std::min(2 * fq + std::max(0.0, 0.2 * (qhi - 2 * fq)), qhi);
  else
    q = std::min(
        {2 * fq + std::max(0.0, 0.2 * (qhi - (qhi - 1) / 3 - 2 * fq)), qhi, std::max(2 * fq, 1.0)});
  const double dq = std::max(qlo, fq - qlo) / 3;
  double r = std::sqrt(fqe(q) / fqemax);
  double beta = r * q - fq;
  while (0.05 * q > beta && q - fq > dq) {
    q = fq + 0.9 * (q - fq);
    r = std::sqrt(fqe(q) / fqemax);
    beta = r * q - fq;
  }
  qsqmsq = q;
  ovrmsq = (1 - r) / beta;
  ovrlnr = (1 + fq * ovrmsq) * (1 + fq * ovrmsq) * fqemax;
}

void doqenc(int& ismpln) {
  Nikncm& k = nikncm;
  double q2qemx = 0, fqemax = 0, ovrlnr = 0, ovrmsq = 0, qsqmsq = 0, sftyqe = 0;
  bool lq2flt = false;
  apqenc(q2qemx, fqemax, lq2flt, ovrlnr, ovrmsq, qsqmsq, sftyqe);
  const double qlo = k.q2mnnk, qhi = k.q2mxnk;
  double qe = qhi, af = 0, at = 0, h = 0, b = 0;
  if (lq2flt) {
    af = sftyqe * fqemax * (qhi - qlo);
  } else {
    qe = q2qemx;
    b = ovrmsq;
    h = 1 / (1 + b * qe) - 1 / (1 + b * qhi);
    af = sftyqe * fqemax * (qe - qlo);
    at = ovrlnr * sftyqe * h / b;
  }
  double r = flrndm();
  double q2 = qlo;
  for (int n = 1;; ++n) {
    if (n > kMaxTrials) flabrt("DOQENC", "no Q2 accepted in 1000000 trials");
    ismpln = n;
    const double rho = (af + at) * r;
    double g = 0;
    if (af > rho) {
      q2 = qlo + (rho / af) * (qe - qlo);
      g = sftyqe * fqemax;
    } else {
      const double u = (rho - af) / at * h;
      q2 = ((1 + u) * b * qe + u) / (1 - u - u * b * qe) / b;
      g = sftyqe * ovrlnr / ((1 + b * q2) * (1 + b * q2));
    }
    const double w = fqe(q2) / g;
    const double r2 = flrndm();
    if (r2 < w) break;
    r = (r2 - w) / (1 - w);
  }
  k.q2nikn = q2;
  k.omcsnk = (q2 - qlo) / (2 * k.pcmink * k.pcmonk);
}

} // namespace voran
