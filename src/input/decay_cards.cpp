#include "input/decay_cards.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/option_range.hpp"
#include "numerics/flabrt.hpp"
#include "records/dcdrbs.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/prvsdc.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/usrbn.hpp"
#include "records/usrbx.hpp"
#include "records/usrsnc.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/estimator_cards.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;
using optcrd::has;
using optcrd::is;
using optcrd::out_of_table;
using optcrd::starts;

constexpr double kGiven = 5e-16;             // a real value counts as given above this
constexpr double kUnity = 0.999999999999999; // a biasing factor this large means no biasing

// Largest magnitude of a time (irradiation interval or cooling time) in s: longer than the age
// of the universe.  Sums of 2500 intervals and a cooling time stay far inside the double range.
constexpr double kLongestTime = 1e18;
// Largest beam intensity in particles/s: the number delivered over the longest profile stays
// finite.
constexpr double kHighestIntensity = 1e30;
// Largest maximum decay length ("GDECAY") in cm: beyond any geometry; the pre-run listing adds
// the lengths of all particles.
constexpr double kLongestDecayLength = 1e30;

// ---------------------------------------------------------------------------------------------
// LAM-BIAS

// Decay-direction biasing: the preferred direction, renormalised, and its parameter.
void decay_direction(const double* w) {
  const double u = w[0], v = w[1], c = w[2];
  if (std::fabs(u) + std::fabs(v) + std::fabs(c) > kGiven) {
    const double t = u * u + v * v + c * c - 1;
    if (!(std::fabs(t) <= 1e-4)) {
      rt::write(lunout, "(A)", " *** LAM-BIAS: badly normalized cosines for decay biasing ***");
      rt::stop_error(" STOP:VORAN-LAM-BIAS-BAD-COSINES");
    }
    // 1/sqrt(1 + t) to second order, enough for |t| <= 1e-4.
    const double f = 1 - t / 2 + 3 * t * t / 8;
    dcdrbs.udcdrb = u * f;
    dcdrbs.vdcdrb = v * f;
    dcdrbs.wdcdrb = c * f;
    dcdrbs.sdcdrb = std::sqrt(dcdrbs.udcdrb * dcdrbs.udcdrb + dcdrbs.vdcdrb * dcdrbs.vdcdrb);
    if (dcdrbs.sdcdrb > kGiven) {
      dcdrbs.cpdcdr = dcdrbs.udcdrb / dcdrbs.sdcdrb;
      dcdrbs.spdcdr = dcdrbs.vdcdrb / dcdrbs.sdcdrb;
    } else {
      dcdrbs.cpdcdr = 1;
      dcdrbs.spdcdr = 0;
    }
  }
  dcdrbs.aldcdr = w[3] > kGiven ? w[3] : w[3] < -kGiven ? 0.25 : 0;
}

// Particle codes from, from + step, ... towards to (downwards for a negative step).
struct Codes {
  int first, last, step;
  template <typename F>
  void each(F&& f) const {
    for (int ip = first; step > 0 ? ip <= last : ip >= last; ip += step)
      if (ip != -1 && ip != 0) f(ip);
  }
};

Codes particle_codes(double* w) {
  Codes r{optcrd::range_index(w[3]), optcrd::range_index(w[4]), optcrd::range_index(w[5])};
  if (r.first == 0) {
    r.first = 1;
    w[3] = 1;
    if (r.last == 0) {
      r.last = 64;
      w[4] = 64;
    }
  } else if (r.last == 0) {
    r.last = r.first; // taken before the first code is raised to -6
    w[4] = r.first;
  }
  r.first = std::max(r.first, -6);
  if (r.step == 0) {
    r.step = 1;
    w[5] = 1;
  }
  // The particle tables hold the codes -6..64: a range may not run past either end.
  r.last = std::min(r.last, 64);
  if (r.step < 0) r.last = std::max(r.last, -6);
  if (r.first > 64)
    out_of_table("LAM-BIAS", "particle code", r.first, "-6..64", "LMBSIN",
                 "PARTICLE CODE OUT OF RANGE");
  return r;
}

// Materials in which the inelastic biasing applies.
void biased_materials(int m) {
  auto all = [](bool on) {
    for (int k = 3; k <= dimpar::mxxmdf; ++k) qvzmat.libsnm(k) = on;
  };
  if (m < 0) {
    all(true);
    qvzmat.nmtibs = dimpar::mxxmdf;
  } else if (m >= 3) {
    if (m > dimpar::mxxmdf)
      out_of_table("LAM-BIAS", "material", m, "1..710", "LMBSIN", "MATERIAL INDEX OUT OF RANGE");
    if (qvzmat.nmtibs == dimpar::mxxmdf) {
      all(false);
      qvzmat.nmtibs = 1;
      qvzmat.libsnm(m) = true;
    } else if (!qvzmat.libsnm(m)) {
      qvzmat.libsnm(m) = true;
      ++qvzmat.nmtibs;
    }
  } else if (qvzmat.nmtibs == 0) {
    all(true);
    qvzmat.nmtibs = dimpar::mxxmdf;
  }
}

// Codes whose decays are never biased: everything below 8 and the neutral kaons 24, 25.
bool decay_unbiased(int ip) { return ip < 8 || ip == 24 || ip == 25; }
// Codes that the inelastic biasing does not reach: the neutrinos and the long- and short-lived
// neutral kaons.
bool inelastic_unbiased(int ip) {
  return ip == 5 || ip == 6 || ip == 12 || ip == 19 || ip == 27 || ip == 28 || ip == 43 || ip == 44;
}

// ---------------------------------------------------------------------------------------------
// Table limits of DCYTIMES and IRRPROFI.

[[noreturn]] void too_many(const char* what, int limit, int count, const char* stop) {
  for (int unit : {lunout, lunerr})
    rt::write(unit,
              "(/,' **** Maximum number of ',A,1X,I6,' exceeded',I6,' ****',/,"
              "' **** Execution terminated ****')",
              what, limit, count);
  rt::stop_error(stop);
}

} // namespace

void lmbsin(double* what, std::string_view sdum) {
  if (has(sdum, "DCY-DIRE")) {
    decay_direction(what);
    return;
  }
  const Codes r = particle_codes(what);
  if (has(sdum, "DCDRBIAS")) {
    if (std::fabs(what[0]) > kGiven) r.each([&](int ip) { dcdrbs.ldcdrb(ip) = what[0] > 0; });
    const int k12 = rt::nint(what[1]);
    if (k12 != 0) dcdrbs.k12ddb = k12 > 0 ? k12 : 0;
    const int l3 = rt::nint(what[2]);
    if (l3 != 0) dcdrbs.l3bddb = l3 > 0;
    return;
  }
  const double u = what[0], au = std::fabs(u);
  bool lifetime = has(sdum, "GDECAY") && au > kGiven;
  if (has(sdum, "DECPRI") || has(sdum, "DECALL")) lifetime = au <= 1;
  if (lifetime) optcrd::check_magnitude(what, 1, kLongestDecayLength, "LAM-BIAS", "LMBSIN");
  biased_materials(rt::nint(what[2]));
  if (has(sdum, "DECPRI"))
    paprop.lprbsd = true;
  else if (has(sdum, "DECALL"))
    paprop.lprbsd = false;
  if (has(sdum, "INEPRI"))
    paprop.lprbsi = true;
  else if (has(sdum, "INEALL"))
    paprop.lprbsi = false;
  const double f = what[1], af = std::fabs(f);
  r.each([&](int ip) {
    if (lifetime) {
      if (au > kGiven) {
        const bool skip = decay_unbiased(ip);
        paprop.biasdc(ip) = skip ? 0 : u;
        paprop.lbsdcy(ip) = !skip;
      }
    } else {
      if (au >= kUnity)
        paprop.biasdc(ip) = 0;
      else if (au > kGiven && !decay_unbiased(ip))
        paprop.biasdc(ip) = u;
      paprop.lbsdcy(ip) = false;
    }
    if (af >= kUnity)
      paprop.biasin(ip) = 0;
    else if (af > kGiven && !inelastic_unbiased(ip))
      paprop.biasin(ip) = f;
  });
}

void lmbsin(const double* what, std::string_view sdum) {
  double w[6];
  std::copy_n(what, 6, w);
  lmbsin(w, sdum);
}

void rdycrd(const double* what, std::string_view) {
  const int mode = rt::nint(what[0]);
  if (mode == 1) {
    rdcycm.ldordc = true;
    rdcycm.lardcy = false;
    rdcycm.lismpt = true;
  } else if (mode >= 2) {
    rdcycm.ldordc = true;
    rdcycm.lardcy = true;
    rdcycm.lismpt = false;
  } else if (mode < 0) {
    rdcycm.ldordc = false;
  }
  const int iso = rt::nint(what[1]);
  if (iso != 0) rdcycm.lismpt = iso > 0;
  const int nrep = rt::nint(what[2]);
  if (nrep > 0)
    rdcycm.nrpdcy = nrep;
  else if (nrep < 0 || rdcycm.nrpdcy <= 0)
    rdcycm.nrpdcy = !rdcycm.ldordc ? 0 : rdcycm.lardcy ? 1 : 3;

  // Nine digits from the highest: hadrons and muons, shower, low-energy neutrons, each with
  // interaction/decay length, leading particle, importance and weight windows.
  const int digits = rt::nint(what[3]);
  Prvsdc::Pairs* pairs[3] = {&prvsdc.lpvdhm, &prvsdc.lpvdem, &prvsdc.lpvdne};
  if (digits < 0) {
    for (auto* p : pairs) *p = Prvsdc::prompt_only();
  } else if (digits > 0) {
    int scale = 100000000;
    for (int i = 0; i < 9; ++i, scale /= 10) {
      const int d = digits / scale % 10;
      if (d < 1 || d > 3) continue;
      auto& p = *pairs[i / 3];
      p(i % 3 + 1, 1) = d != 2;
      p(i % 3 + 1, 2) = d != 1;
    }
  }

  // Threshold multipliers: five digits of tenths for prompt radiation, the rest for decays.
  const double d = what[4];
  if (std::fabs(d) >= 0.5) {
    if (d < 0) {
      prvsdc.emctml(1) = 1;
      prvsdc.emctml(2) = 1;
    } else {
      const double n = std::round(std::min(d, 1e15));
      const double mult[2] = {std::fmod(n, 100000) / 10, std::floor(n / 100000) / 10};
      for (int k = 0; k < 2; ++k)
        prvsdc.emctml(k + 1) = mult[k] > 9999 ? 1e30 : std::max(mult[k], 1.0);
    }
  }
}

void dctcrd(const double* what, std::string_view) {
  for (int k = 1; k <= 6; ++k) optcrd::check_magnitude(what, k, kLongestTime, "DCYTIMES", "DCTCRD");
  for (int i = 0; i < 6; ++i) {
    const double t = what[i];
    if (std::isnan(t)) continue;
    const double tol = std::fabs(t) < 1e-5 ? 1e-15 : 1e-10 * std::fabs(t);
    bool listed = false;
    for (int k = 1; k <= rdcycm.ntrdcy && !listed; ++k)
      listed = std::fabs(rdcycm.tirdcy(k) - t) <= tol;
    if (listed) continue;
    if (rdcycm.ntrdcy >= Rdcycm::mxtrdc)
      too_many("decay times", Rdcycm::mxtrdc, rdcycm.ntrdcy + 1, " STOP: NTRDCY > MXTRDC");
    rdcycm.tirdcy(++rdcycm.ntrdcy) = t;
  }
}

void irpcrd(const double* what, std::string_view) {
  for (int i = 0; i < 6; i += 2) {
    const double dt = what[i];
    if (dt > 1e-30) {
      optcrd::check_magnitude(what, i + 1, kLongestTime, "IRRPROFI", "IRPCRD");
      if (what[i + 1] > 0) // a negative intensity stands for none
        optcrd::check_magnitude(what, i + 2, kHighestIntensity, "IRRPROFI", "IRPCRD");
      const int n = rdcycm.nirrdt + 1;
      if (n > Rdcycm::mxirrd)
        too_many("irradiation intervals", Rdcycm::mxirrd, n, " STOP: NIRRDT > MXIRRD");
      if (n == 1) {
        rdcycm.tirrdt(0) = 0;
        rdcycm.cirrdt(0) = 0;
      }
      const double b = what[i + 1] >= 0 ? what[i + 1] : 0; // negative or not a number: none
      rdcycm.tirrdt(n) = rdcycm.tirrdt(n - 1) + dt;
      rdcycm.birrdt(n) = b;
      rdcycm.cirrdt(n) = rdcycm.cirrdt(n - 1) + dt * b;
      rdcycm.nirrdt = n;
    } else if (dt < -1e-30 && rdcycm.nirrdt > 0) {
      const int n = rdcycm.nirrdt--;
      rdcycm.tirrdt(n) = 0;
      rdcycm.birrdt(n) = 0;
      rdcycm.cirrdt(n) = 0;
    }
  }
}

void dsccrd(double* what, std::string_view sdum) {
  if (!rdcycm.ldscin) {
    // Every estimator family sets up its tables before cooling-time indices are written into
    // them.
    rdcycm.ldscin = true;
    constexpr std::string_view ini = "INI-ONLY  ";
    usrbin(what, ini);
    usrbdx(what, ini);
    usrtrk(what, ini);
    usryld(what, ini);
    rsncli(what, ini);
  }
  int first = optcrd::range_index(what[3]), last = optcrd::range_index(what[4]),
      step = optcrd::range_index(what[5]);
  if (first <= 0) {
    first = 1;
    what[3] = 1;
  }
  if (last <= 0) {
    last = first;
    what[4] = first;
  }
  if (step <= 0) {
    step = 1;
    what[5] = 1;
  }
  const int index = std::max(rt::nint(what[0]), -1);
  // The index names one of the DCYTIMES cooling times; whether that many are defined is checked
  // at START, when every DCYTIMES card has been read.
  if (index > Rdcycm::mxtrdc) {
    const std::string limits = "-1.." + std::to_string(Rdcycm::mxtrdc);
    out_of_table("DCYSCORE", "cooling-time index", index, limits.c_str(), "DSCCRD",
                 "DCYSCORE COOLING-TIME INDEX OUT OF RANGE");
  }
  auto store = [&](auto& table, int size, const char* kind) {
    if (last < first) return;
    const int top = first + (last - first) / step * step;
    if (top > size) {
      const std::string limits = "1.." + std::to_string(size);
      out_of_table("DCYSCORE", kind, top, limits.c_str(), "DSCCRD", "ESTIMATOR INDEX OUT OF RANGE");
    }
    for (int k = first; k <= last; k += step) table(k) = index;
  };
  if (starts(sdum, "USRBIN") || is(sdum, "EVENTBIN"))
    store(usrbn.kdcyub, Usrbn::mxusbn, "binning");
  else if (starts(sdum, "USRBDX"))
    store(usrbx.kdcyux, Usrbx::mxusbx, "boundary-crossing estimator");
  else if (is(sdum, "USRTRACK") || starts(sdum, "USRCOLL"))
    store(usrtc.kdcyut, Usrtc::mxustc, "track-length or collision estimator");
  else if (is(sdum, "USRYIELD"))
    store(usryl.kdcyuy, Usryl::mxusyl, "yield estimator");
  else if (is(sdum, "RESNUCLE"))
    store(usrsnc.kdcyur, Usrsnc::mxursn, "residual-nuclei estimator");
}

void dsccrd(const double* what, std::string_view sdum) {
  double w[6];
  std::copy_n(what, 6, w);
  dsccrd(w, sdum);
}

} // namespace voran
