// Set-up of the low-energy resonance model's tables at initialisation: its particle and decay
// tables from the hadron table plus its own additional states (hadden), and the reaction
// tables turned into channel thresholds and cumulative channel probabilities (rchanv).
#include <algorithm>
#include <array>
#include <cmath>

#include "hadronic/resonance_model.hpp"
#include "numerics/flabrt.hpp"
#include "particles/particle_access.hpp"
#include "records/iounit.hpp"
#include "records/part.hpp"
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kLastShared = 94;   // last resonance index taken from the hadron table
constexpr double kEtaMass = 0.48; // mass of the eta at index 31 in this model, GeV

void stop(const char* why) { flabrt("HADDEN", why); }

int hadden_calls = 0; // calls of hadden since load (or since hadden_reset)

} // namespace

void hadden_reset() { hadden_calls = 0; }

void hadden() {
  if (hadden_calls++ > 0) return;
  Abltis& ab = abltis;
  Namsdc& nm = namsdc;
  Spltcm& sp = spltcm;
  Addhn& an = addhn;
  Addhp& ap = addhp;
  const int kk = igpart(kLastShared, 6, false);
  // 1-2. The shared entries, the eta's lighter mass and the blank slots 26..30.
  for (int ia = -6; ia <= kLastShared; ++ia) {
    nm.aname(ia) = cgpart(ia, 1, false);
    ab.am(ia) = rgpart(ia, 1, false);
    ab.ga(ia) = rgpart(ia, 2, false);
    ab.tau(ia) = rgpart(ia, 3, false);
    ab.ich(ia) = igpart(ia, 1, false);
    ab.ibar(ia) = igpart(ia, 2, false);
    ab.k1(ia) = igpart(ia, 5, false);
    ab.k2(ia) = igpart(ia, 6, false);
  }
  ab.am(31) = kEtaMass;
  for (int ia = 26; ia <= 30; ++ia) ab.k1(ia) = ab.k2(ia) = kk + mxadzk;
  // 3. The hadron table's channels up to the last one of entry 94.
  if (kk + mxadzk > idmxsp - 1) stop(" STOP:HADDEN INCREASE IDMXSP");
  for (int k = -6; k <= kk; ++k) {
    nm.zkname(k) = cgdcyc(k, 1);
    sp.wt(k) = rgdcyc(k, 1);
    for (int j = 1; j <= 3; ++j) sp.nzk(k, j) = igdcyc(k, j);
  }
  // 4-5. Export of the N*(1440), N(1535) and eta states after the last built-in slot.
  int ilast = 0;
  for (int s = 1; s <= mxpadd; ++s)
    if (ap.amz(s) >= 5e-16) ilast = s;
  constexpr std::array<int, 5> kExport = {208, 209, 223, 224, 31};
  for (int j = 1; j <= 5; ++j) {
    const int kp = kExport[j - 1];
    const int s = ilast + j;
    const int l = s + kLastShared;
    if (l > mxpabl || s > mxpadd) stop(" STOP:HADDEN INCREASE MXPABL");
    if (ispart(kp, 9, false, l) != 1) stop("KPTOIA SET FAILURE");
    if (ispart(l, 10, false, kp) != 1) stop("IATOKP SET FAILURE");
    const rt::FixedString<8> name = cgpart(kp, 1, false);
    an.anamz(s) = name == rt::FixedString<8>("ETA550") ? rt::FixedString<8>("ETA547") : name;
    ap.amz(s) = rgpart(kp, 1, false);
    ap.gaz(s) = rgpart(kp, 2, false);
    ap.tauz(s) = rgpart(kp, 3, false);
    ap.ichz(s) = igpart(kp, 1, false);
    ap.ibarz(s) = igpart(kp, 2, false);
    const int c1 = igpart(kp, 5, false), c2 = igpart(kp, 6, false);
    ap.k1z(s) = ap.k2z(s - 1) + 1;
    ap.k2z(s) = ap.k2z(s - 1) + c2 - c1 + 1;
    for (int c = c1; c <= c2; ++c) {
      const int m = c - c1 + ap.k1z(s);
      if (m > mxadzk) stop(" STOP:HADDEN INCREASE MXADZK");
      an.zknamz(m) = cgdcyc(c, 1);
      ap.wtz(m) = rgdcyc(c, 1);
      for (int i = 1; i <= 3; ++i) {
        int p = igdcyc(c, i);
        for (int e = 0; e < 5; ++e)
          if (p == kExport[e]) {
            p = ilast + 95 + e;
            break;
          }
        ap.nzkz(m, i) = p;
      }
    }
  }
  // 6. The additional particles at indices 95..120.
  for (int s = 1; s <= mxpadd; ++s) {
    const int l = kLastShared + s;
    if (l > mxpabl) stop(" STOP:HADDEN INCREASE MXPABL");
    ab.am(l) = ap.amz(s);
    ab.ga(l) = ap.gaz(s);
    ab.tau(l) = ap.tauz(s);
    ab.ich(l) = ap.ichz(s);
    ab.ibar(l) = ap.ibarz(s);
    nm.aname(l) = an.anamz(s);
    ab.k1(l) = kk + ap.k1z(s);
    ab.k2(l) = kk + ap.k2z(s);
  }
  // 7. Their channels after the hadron table's.
  for (int m = 1; m <= mxadzk; ++m) {
    const int l = kk + m;
    if (l > idmxsp - 1) stop(" STOP:HADDEN INCREASE IDMXSP");
    nm.zkname(l) = an.zknamz(m);
    sp.wt(l) = ap.wtz(m);
    for (int i = 1; i <= 3; ++i) sp.nzk(l, i) = ap.nzkz(m, i);
  }
  // 8. The eta' and the annihilation states decay into the exported eta of full mass; the
  // annihilation states' ratios are normalised.
  for (int l = 98; l <= 101; ++l) {
    double sum = 0;
    for (int k = ab.k1(l); k <= ab.k2(l); ++k) sum += sp.wt(k);
    if (ab.k1(l) > ab.k2(l) || std::fabs(sum - 1.0) > 2e-15) stop("WTDCIK != 1");
    for (int k = ab.k1(l); k <= ab.k2(l); ++k) {
      for (int i = 1; i <= 3; ++i)
        if (sp.nzk(k, i) == 31) sp.nzk(k, i) = 112;
      if (l > 98) sp.wt(k) /= sum;
    }
  }
}

void rchanv() {
  Reac& rc = reac;
  Redver& rv = redver;
  Spltcm& sp = spltcm;
  Hadflg& hf = hadflg;
  const Abltis& ab = abltis;
  constexpr int kMaxChan = 40;
  std::array<double, kMaxChan + 1> run{};
  for (int r = 1; r <= 16; ++r) {
    const int ne = rv.ieii(r + 1) - rv.ieii(r), e0 = rv.ieii(r) + 1;
    const int nc = rv.ikii(r + 1) - rv.ikii(r), c0 = rv.ikii(r);
    const int b = rv.irii(r);
    if (nc > kMaxChan) flabrt("RCHANV", "MORE THAN 40 CHANNELS IN A REACTION");
    // 1. Thresholds: two-body channels by their masses, formations by the lightest decay.
    for (int c = 1; c <= nc; ++c) {
      const int p1 = rc.nrk(1, c0 + c), p2 = rc.nrk(2, c0 + c);
      if (p2 > 0) {
        rv.thresh(c0 + c) = ab.am(p1) + ab.am(p2);
        continue;
      }
      const double lo = ab.ga(p1) > 5e-16 ? ab.am(p1) - 5.0 * ab.ga(p1) : 0.0;
      double d = 5.0;
      for (int k = ab.k1(p1); k <= ab.k2(p1); ++k) {
        double m = 0;
        for (int j = 1; j <= 3; ++j) {
          const int p = sp.nzk(k, j);
          if (j < 3 || p > 0) m += ab.am(p) - 2.0 * ab.ga(p);
        }
        d = std::min(d, m);
      }
      rv.thresh(c0 + c) = std::max(rc.umo(e0), std::max(d, lo));
    }
    // 2. Per grid point: close the channels below threshold, sum, make cumulative.
    for (int e = 1; e <= ne; ++e) {
      const int g = e0 + e - 1;
      const double q2 = rc.plabf(g) * rc.plabf(g);
      auto mandelstam = [&](int a, int t) {
        const double ea = std::sqrt(q2 + ab.am(a) * ab.am(a)) + ab.am(t);
        return ea * ea - q2;
      };
      double s = mandelstam(hf.innure(1, 1, r), hf.innure(2, 1, r));
      if (hf.innure(1, 2, r) > 0)
        s = std::min(s, mandelstam(hf.innure(1, 2, r), hf.innure(2, 2, r)));
      double sum = 5.0000000000000005e-17;
      for (int c = 1; c <= nc; ++c) {
        const int w = b + (c - 1) * ne + e;
        const double t = rv.thresh(c0 + c);
        if (s >= t * t)
          sum += rc.si(w);
        else
          rc.si(w) = 0.0;
      }
      rc.siin(g) = sum;
      if (nc < 1) continue;
      double acc = sum <= 5e-16 ? 1.0 : 0.0;
      const double div = sum <= 5e-16 ? 1.0 : sum;
      for (int c = 1; c <= nc; ++c) {
        acc += rc.si(b + (c - 1) * ne + e) / div;
        run[c] = acc;
      }
      for (int c = 1; c <= nc; ++c) rc.si(b + (c - 1) * ne + e) = run[c];
    }
  }
  // 3. Decay ratios into running sums per particle.
  static rt::FArray<double, Spltcm::kChan> cum;
  for (int k = Spltcm::kChan.lo; k <= Spltcm::kChan.hi; ++k) cum(k) = 0.0;
  for (int i = Abltis::kIdx.lo; i <= Abltis::kIdx.hi; ++i) {
    double acc = 0;
    for (int k = ab.k1(i); k <= ab.k2(i); ++k) {
      acc += sp.wt(k);
      cum(k) = acc;
    }
    if (ab.k1(i) > ab.k2(i) || std::fabs(acc - 1.0) > 1e-14) {
      for (int u : {iounit::lunout, iounit::lunerr})
        rt::write(u, "(1X,' Error in Hwt because of false use of rchanw',1P,             G22.15)",
                  acc);
    }
  }
  for (int k = Spltcm::kChan.lo; k <= Spltcm::kChan.hi; ++k) sp.wt(k) = cum(k);
  // 4. Channel switches: elastic and charge exchange reduced, the rest open.
  hf.ielflg = -1;
  hf.icxflg = -1;
  hf.istflg = 0;
  hf.ianflg = 0;
}

} // namespace voran
