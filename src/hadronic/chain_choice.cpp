// Species choice and momentum sampling of chain hadrons as the chain steps use them.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "hadronic/chain_choice.hpp"
#include "hadronic/pt_sampling.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/crqrks.hpp"
#include "records/finpar.hpp"
#include "records/hdslcm.hpp"
#include "records/iounit.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {
// The listing of a hadron drawn by hdsmpl (out of the draw's path: it is rarely asked for).
[[gnu::cold, gnu::noinline]] void list_choice(int i, int c) {
  const Finpar& f = finpar;
  rt::write(iounit::lunout, "(1H0,I3,6H=INDEX)", c);
  rt::write(iounit::lunout, "((1X,A7,1X,F6.3,1X,4(I3,1X),'NAME,MASS,Q,BQ,NR'))", chfnpr.anf(i),
            f.amf(i), f.ichf(i), f.ibarf(i), c);
}
} // namespace

void hdsmpl(int i, int lt, int icrr, bool& lmnmss) {
  Hdslcm& h = hdslcm;
  const int n = h.nidsel(icrr);
  // An empty list has no hadron to give: writing one would put a massless code-0 entry in finpar.
  if (n < 1) flabrt("HDSMPL", "NO CANDIDATE HADRON");
  int j = 0;
  if (!lmnmss) {
    // Running sums once: the last is the total, the first above r the choice.
    double cum[Hdslcm::mxdsel];
    double s = 0.0;
    for (int k = 1; k <= n; ++k) {
      s += h.pidsel(k, icrr);
      cum[k - 1] = s;
    }
    const double r = flrndm() * s;
    for (int k = 1; k <= n; ++k)
      if (cum[k - 1] > r) {
        j = k;
        break;
      }
    if (j == 0) lmnmss = true;
  }
  if (lmnmss) {
    j = 1;
    for (int k = 2; k <= n; ++k)
      if (h.aidsel(k, icrr) < h.aidsel(j, icrr)) j = k;
  }
  h.jidsel(icrr) = j;
  Finpar& f = finpar;
  f.noqrk(i) = h.nqdsel(icrr);
  f.hef(i) = h.atdsel(j, icrr);
  f.pxf(i) = h.pxdsel(j, icrr);
  f.pyf(i) = h.pydsel(j, icrr);
  f.pzf(i) = h.pzdsel(j, icrr);
  f.amf(i) = h.aidsel(j, icrr);
  const int c = h.kidsel(j, icrr);
  f.nref(i) = c;
  chfnpr.anf(i) = chpart.aname(c);
  f.ichf(i) = part.ich(c);
  f.ibarf(i) = part.ibar(c);
  if (lt != 0) list_choice(i, c);
}

void hklass(int& it, int lt, int la, int ll, const KorvI& kfr1, const KorvI& kfr2, int& kr1r,
            int& kr2r, int& kr1l, int& kr2l, bool& loqr1r, bool& loqr2r, bool& loqr1l, bool& loqr2l,
            const KorvI& iv, const Inpdat::MesonTable& imps, const Inpdat::MesonTable& imve,
            const Inpdat::BaryonTable& ib08, const Inpdat::BaryonTable& ia08,
            const Inpdat::BaryonTable& ib10, const Inpdat::BaryonTable& ia10, double as, double b8,
            double p1b, double p2m, double e2m, double estar, int /*iopt*/, bool lmnmss,
            int& noqvtx, int kmxjcm) {
  Crqrks& q = crqrks;
  Hdslcm& h = hdslcm;
  qrstvx(it, la, ll, kfr1, kfr2, kr1r, kr2r, kr1l, kr2l, loqr1r, loqr2r, loqr1l, loqr2l, iv,
         q.iqurk1, q.iqurk2, q.iqurk3, 2, h.nqdsel, h.ibdsel, 2, q.nprtst, noqvtx, kmxjcm);
  for (int icrr = 1; icrr <= q.nprtst; ++icrr) {
    h.nidsel(icrr) = 0;
    if (icrr >= 2) {
      if (la < 1) rt::stop_error("HKLASS-ICRR-LA");
      ++it;
    }
    hdslct(q.iqurk1(icrr), q.iqurk2(icrr), q.iqurk3(icrr), imps, imve, ib08, ia08, ib10, ia10, b8,
           as, p1b, p2m, e2m, estar, h.nidsel(icrr), &h.pidsel(1, icrr), &h.aidsel(1, icrr),
           &h.atdsel(1, icrr), &h.pxdsel(1, icrr), &h.pydsel(1, icrr), &h.pzdsel(1, icrr),
           &h.kidsel(1, icrr));
    bool f = lmnmss;
    hdsmpl(it, lt, icrr, f);
    h.midsel = icrr;
  }
}

namespace {
// Transverse jet carried from one hadron to the next by impuls: the counter and side of the
// previous hadron (side -1: no jet), and the transverse vector its break point left for the
// next hadron, as magnitude and unit direction.
struct ImpulsJet {
  int iprjet = 0, llpjet = 0;
  double pprjet = 0.0, uprjet = 0.0, vprjet = 0.0;
};
ImpulsJet impuls_jet;
} // namespace

void impuls(double he, double hma, double& hps, double& hpx, double& hpy, double& hpz, int ll,
            double b3, double e3, double q3, double /*t3*/, double /*p3*/, bool lctsqs, int iptkxv,
            int icrrpt, int icrjet, bool lswpll) {
  constexpr double pi = std::numbers::pi;
  ImpulsJet& jt = impuls_jet;
  // Jet bookkeeping: a hadron after the first of a jet takes up the vector its quark inherited.
  bool correlated = false;
  if (icrrpt < 1) {
    jt.iprjet = 0;
    jt.llpjet = -1;
  } else if (icrjet < 2) {
    jt.iprjet = icrjet;
    jt.llpjet = ll;
  } else {
    correlated = true;
    if (icrjet != jt.iprjet + 1 || (ll != jt.llpjet && !lswpll))
      rt::write_l(iounit::lunerr, " *** Impuls: Iprjet, Icrjet, Ll, Llpjet", jt.iprjet, icrjet, ll,
                  jt.llpjet);
    jt.iprjet = icrjet;
    jt.llpjet = ll;
  }
  const double y = ll == 0 ? 1.0 : -1.0;
  const double ekin = he - hma;
  const int jlaw = std::abs(iptkxv) % 10;
  if (iptkxv >= -999 && ekin <= 0.05 && jlaw <= 2) {
    // Very low kinetic energy: a nearly isotropic direction.
    const double p = std::sqrt(ekin * (hma + he));
    hpz = (1.0 - flrndm()) * p * y;
    hps = std::sqrt(std::max(0.0, p * p - hpz * hpz));
  } else if (iptkxv >= -999) {
    double pl = 0.0;
    if (correlated || icrrpt != 3) {
      double lo = 0.0, hi = -ekin;
      hps = ptintr(b3, e3, hma, he, lo, hi, pl, iptkxv);
    } else {
      // First hadron of a jet taken as massless with the momentum its kinetic energy allows.
      const double p = std::sqrt((2.0 * hma + ekin) * ekin);
      double lo = 0.0, hi = p;
      hps = ptintr(b3 * q3, e3, 0.0, p, lo, hi, pl, iptkxv);
    }
    hpz = pl * y;
  } else {
    const double mt = std::sqrt(hma * hma + hps * hps);
    if (mt >= he) {
      if (mt > he * (1.0 + 1e-15))
        for (int u : {iounit::lunout, iounit::lunerr})
          rt::write_l(u, " *** IMPULS:EKTRN,HE,HMA,HPS", mt, he, hma, hps);
      hps = std::sqrt(std::max(0.0, (he - hma) * (he + hma)));
      hpz = 0.0;
    } else {
      const double s = std::signbit(hpz) ? -1.0 : 1.0;
      hpz = s * std::sqrt((he - mt) * (he + mt)) * y;
    }
    if (lctsqs) return;
  }
  const bool first2 = !correlated && icrrpt == 2;
  if (correlated) {
    const double pp = std::max(jt.pprjet, 5e-16);
    const double m = hps / pp;
    double nx, ny, q;
    if (m >= 1.0) {
      const double phi = pi * (2.0 * flrndm() - 1.0);
      nx = std::cos(phi);
      ny = std::sin(phi);
      const double c = nx * jt.uprjet + ny * jt.vprjet;
      const double s2 = std::max(0.0, 1.0 - c * c);
      q = std::sqrt(std::max(0.0, hps * hps - s2 * jt.pprjet * jt.pprjet)) - c * jt.pprjet;
    } else {
      const double tb = std::asin(m);
      const double th = pi - tb + 2.0 * tb * flrndm();
      const double c = std::cos(th), s = std::sin(th);
      nx = c * jt.uprjet - s * jt.vprjet;
      ny = s * jt.uprjet + c * jt.vprjet;
      const double r = std::sqrt(std::max(0.0, hps * hps - s * s * jt.pprjet * jt.pprjet));
      q = flrndm() < tb / pi ? r - c * jt.pprjet : -c * jt.pprjet - r;
    }
    const double tx = jt.pprjet * jt.uprjet + q * nx, ty = jt.pprjet * jt.vprjet + q * ny;
    const double t = std::hypot(tx, ty);
    if (t > 0.0) {
      hpx = tx * hps / t;
      hpy = ty * hps / t;
    } else {
      hpx = hps * nx;
      hpy = hps * ny;
    }
    jt.pprjet = q;
    jt.uprjet = -nx;
    jt.vprjet = -ny;
    return;
  }
  if (first2) {
    // First hadron of a jet with its transverse momentum reduced by q3.
    flrndm();
    const double phi = pi * (2.0 * flrndm() - 1.0);
    hps /= q3;
    hpz = std::sqrt(std::max(0.0, he * he - hma * hma - hps * hps)) * y;
    hpx = hps * std::cos(phi);
    hpy = hps * std::sin(phi);
    jt.pprjet = hps;
    jt.uprjet = -std::cos(phi);
    jt.vprjet = -std::sin(phi);
    return;
  }
  const double phi = pi * (2.0 * flrndm() - 1.0);
  hpx = hps * std::cos(phi);
  hpy = hps * std::sin(phi);
  if (icrrpt >= 1) {
    jt.pprjet = hps;
    jt.uprjet = -std::cos(phi);
    jt.vprjet = -std::sin(phi);
  }
}

} // namespace voran
