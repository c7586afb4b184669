// Numbers of cut soft pomerons, soft reggeons and hard pomerons of one non-diffractive
// interaction: drawn from the run's cumulative cut-probability table interpolated in ln(energy),
// soft cuts partly turned into reggeon cuts, then thinned to fit the photon-virtuality
// suppression and the available energy.
#include <algorithm>
#include <cmath>

#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pocsec.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/pogcms.hpp"
#include "records/pohdfl.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/poprcs.hpp"
#include "records/poprob.hpp"
#include "records/porecu.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {
struct SamprbState {
  rt::Vec<double, 4> ecms1{};
  rt::Vec<double, 4> ecms2{};
  rt::FArray<double, rt::Dim{0, 3}, rt::Dim{1, 4}> averb{};
  rt::FArray<double, rt::Dim{0, 3}, rt::Dim{1, 4}> averc{};
  // Working values of the last call.
  double ecmx = 0, ecmc = 0;
  int imax1 = 0, i1 = 0, i2 = 0, iter = 0;
  double fac1 = 0, fac2 = 0, preg = 0, fsupp = 0, xi = 0, pro = 0, xm = 0, pacc = 0, wgx = 0;
};
SamprbState sb;

void print_statistics() {
  if (poinou.lpri <= 4) return;
  const int lo = poinou.lo;
  rt::write(lo, "(/1X,A,/1X,A)", "WKT_SAMPRB: interaction statistics", std::string(34, '-'));
  for (int ip = 1; ip <= 4; ++ip) {
    if (sb.averb(0, ip) < 2.0) continue;
    const double n = std::max(sb.averb(0, ip), 1.0);
    rt::write(lo, "(/1X,A,I3,1P2E12.3)", "statistics for IP,<Ecm_1>,<Ecm_2>", ip, sb.ecms1(ip) / n,
              sb.ecms2(ip) / n);
    auto row = [&](const char* title, const auto& a) {
      rt::write(lo, "(5X,A)", title);
      rt::write(lo, "(5X,F12.0,1P3E12.4)", a(0, ip), a(1, ip) / a(0, ip), a(2, ip) / a(0, ip),
                a(3, ip) / a(0, ip));
    };
    row("average number of s-pom,h-pom,reg cuts (bare)", sb.averb);
    row("average (with energy/virtuality corrections)", sb.averc);
  }
}
} // namespace

void wkt_samprb(double ecmi, int ip, int& isam, int& jsam, int& ksam) {
  if (ip == -1) {
    sb.ecms1 = {};
    sb.ecms2 = {};
    sb.averb = {};
    sb.averc = {};
    return;
  }
  if (ip == -2) {
    print_statistics();
    return;
  }
  if (ip < 1) return;

  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const int deb = podebg.ideb(12);
  const auto& t = poprob;
  const auto& pm = pomdls.parmdl;
  const auto& ipm = pomdls.ipamdl;

  // Step 1: energies of the sampling and of the limits.
  sb.ecmx = sb.ecmc = ecmi;
  sb.iter = 0;
  if (ipm(13) > 0 && poprcs.iproce == 1 && porecu.ipoix3 == 0 && ipm(16) == 0)
    sb.ecmc = pohdfl.secm;

  // Step 2: too little energy for the table.
  sb.imax1 = std::min(t.imax, static_cast<int>(0.4 * sb.ecmc / pm(161)));
  if (sb.imax1 < 1) {
    ksam = 0;
    sb.averb(0, ip) += 1.0;
    if (ipm(2) == 1) {
      isam = 0;
      jsam = 1;
      sb.averb(3, ip) += 1.0;
    } else {
      isam = 1;
      jsam = 0;
      sb.averb(1, ip) += 1.0;
    }
  } else {
    // Step 3: bracketing energy points.
    const int n = t.ieemax;
    if (sb.ecmx <= t.eptab(ip, 1)) {
      sb.i1 = sb.i2 = 1;
      sb.fac1 = 1.0;
      sb.fac2 = 0.0;
    } else if (sb.ecmx >= t.eptab(ip, n)) {
      if (talk)
        rt::write(lo, "(1X,A,1P2E12.4)", "WKT_SAMPRB:too high energy", sb.ecmx, t.eptab(ip, n));
      wkt_prevnt(-1);
      sb.i1 = sb.i2 = n;
      sb.fac1 = 1.0;
      sb.fac2 = 0.0;
    } else {
      int i2 = 2;
      while (t.eptab(ip, i2) < sb.ecmx) ++i2;
      sb.i2 = i2;
      sb.i1 = i2 - 1;
      sb.fac2 = std::log(sb.ecmx / t.eptab(ip, sb.i1)) /
                std::log(t.eptab(ip, sb.i2) / t.eptab(ip, sb.i1));
      sb.fac1 = 1.0 - sb.fac2;
    }
    const int i1 = sb.i1, i2 = sb.i2;
    const double f1 = sb.fac1, f2 = sb.fac2;
    auto cum = [&](int i, int k) {
      return f1 * static_cast<double>(t.prob(ip, i1, i, k)) +
             f2 * static_cast<double>(t.prob(ip, i2, i, k));
    };
    // Step 4: share of reggeons among the soft cuts, and the virtuality suppression.
    sb.preg = -cum(0, 0);
    if (ip == 1) {
      const double q = pm(35);
      sb.fsupp = q * q / ((pogcms.pvirt(1) + q) * (pogcms.pvirt(2) + q));
    }
    bool done = false;
    while (!done) {
      // Step 5: the first pair (k outer, i inner) whose cumulative probability exceeds xi.
      ++sb.iter;
      sb.xi = dt_rndm(0.0);
      isam = t.imax;
      ksam = t.kmax;
      bool found = false;
      for (int k = 0; k <= t.kmax && !found; ++k) {
        for (int i = 0; i <= t.imax; ++i) {
          sb.pro = cum(i, k);
          if (sb.pro > sb.xi) {
            isam = i;
            ksam = k;
            found = true;
            break;
          }
        }
      }
      // Step 6: too many rejected draws: one reggeon.
      if (sb.iter > 100) {
        isam = 0;
        jsam = 1;
        ksam = 0;
        if (talk && deb >= 3)
          rt::write(lo, "(1X,A,I10,1PE12.4,I5)", "WKT_SAMPRB: rejection (EV,ECM,ITER)",
                    podebg.kevent, sb.ecmx, sb.iter);
        break;
      }
      // Step 7: soft cuts turned into reggeon cuts.
      jsam = 0;
      if (ipm(2) == 1)
        for (int i = 0; i < isam; ++i)
          if (dt_rndm(0.0) < sb.preg) ++jsam;
      isam -= jsam;
      if (sb.iter == 1) {
        sb.averb(0, ip) += 1.0;
        sb.averb(1, ip) += isam;
        sb.averb(2, ip) += ksam;
        sb.averb(3, ip) += jsam;
      }
      // Step 8.1: a configuration too large for the event record is drawn again.
      if (jsam + 2 * isam + 3 * ksam > 50) continue;
      if (ip == 1) {
        // Step 8.2: configurations without hard pomeron kept with the soft suppression.
        if (ipm(115) > 0 && ksam == 0 && dt_rndm(0.0) > pocsec.fsup(1) * pocsec.fsup(2)) continue;
        // Step 8.3: virtuality suppression of soft cuts.
        if (ipm(114) > 0) {
          for (;;) {
            sb.wgx = std::pow(sb.fsupp, isam + jsam);
            if (dt_rndm(0.0) <= sb.wgx || isam + jsam + ksam <= 1) break;
            if (jsam > 0)
              --jsam;
            else if (isam > 0)
              --isam;
            else
              break;
          }
        }
      }
      // Step 8.4: energy threshold; hard pomerons go only after every soft cut is gone.
      for (;;) {
        const double s = pm(160 + ip);
        sb.xm = (jsam + 2 * isam) * s + 2 * ksam * pocut1.ptcut(ip);
        sb.pacc = std::exp((s - sb.xm) * pm(9) / sb.ecmc);
        if (dt_rndm(0.0) <= sb.pacc || isam + jsam + ksam <= 1) break;
        if (jsam > 0)
          --jsam;
        else if (isam > 0)
          --isam;
        else
          --ksam;
      }
      done = true;
    }
    // Step 9: two reggeon cuts count as one soft pomeron.
    isam += jsam / 2;
    jsam %= 2;
  }

  // Step 10: statistics.
  sb.averc(0, ip) += 1.0;
  sb.averc(1, ip) += isam;
  sb.averc(2, ip) += ksam;
  sb.averc(3, ip) += jsam;
  sb.ecms1(ip) += sb.ecmx;
  sb.ecms2(ip) += sb.ecmc;
  if (talk && deb >= 10)
    rt::write(lo, "(1X,A,1P2E12.4,3I4)", "WKT_SAMPRB: ECM,I,J,K", pogcms.ecm, sb.ecmx, isam, jsam,
              ksam);
}

} // namespace voran
