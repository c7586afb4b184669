// Species choice and momentum sampling of chain hadrons as the chain steps use them.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "hadronic/chain_choice.hpp"
#include "records/crqrks.hpp"
#include "records/finpar.hpp"
#include "records/hdslcm.hpp"
#include "records/part.hpp"
#include "run/random.hpp"
#include "runtime/stop.hpp"

namespace voran {

void hdsmpl(int i, int /*lt*/, int icrr, bool& lmnmss) {
  // Minimal version: the draw without its test printout.
  Hdslcm& h = hdslcm;
  const int n = h.nidsel(icrr);
  int j = 0;
  if (!lmnmss) {
    double s = 0.0;
    for (int k = 1; k <= n; ++k) s += h.pidsel(k, icrr);
    const double r = flrndm() * s;
    double sum = 0.0;
    for (int k = 1; k <= n; ++k) {
      sum += h.pidsel(k, icrr);
      if (sum > r) {
        j = k;
        break;
      }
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
}

void hklass(int& it, int lt, int la, int ll, const KorvI& kfr1, const KorvI& kfr2, int& kr1r,
            int& kr2r, int& kr1l, int& kr2l, bool& loqr1r, bool& loqr2r, bool& loqr1l, bool& loqr2l,
            const KorvI& iv, const Inpdat::MesonTable& imps, const Inpdat::MesonTable& imve,
            const Inpdat::BaryonTable& ib08, const Inpdat::BaryonTable& ia08,
            const Inpdat::BaryonTable& ib10, const Inpdat::BaryonTable& ia10, double as, double b8,
            double p1b, double p2m, double e2m, double estar, int /*iopt*/, bool lmnmss,
            int& noqvtx, int kmxjcm) {
  // Minimal version: the plain choice without its test printout.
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

void hdstin(int& it, int lt, int la, int /*iak*/, int ll, int& ie00, const KorvI& kfr1,
            const KorvI& kfr2, int& kr1r, int& kr2r, int& kr1l, int& kr2l, bool& loqr1r,
            bool& loqr2r, bool& loqr1l, bool& loqr2l, const KorvI& iv,
            const Inpdat::MesonTable& imps, const Inpdat::MesonTable& imve,
            const Inpdat::BaryonTable& ib08, const Inpdat::BaryonTable& ia08,
            const Inpdat::BaryonTable& ib10, const Inpdat::BaryonTable& ia10, double /*b3ptfl*/,
            double /*e3ptfl*/, double /*f3ptfl*/, double /*q3ptfl*/, double /*t3ptfl*/,
            double /*p3ptfl*/, double /*r3ptfl*/, double /*s3ptfl*/, double /*ch3pfl*/,
            int /*i3ptfl*/, int /*iptflg*/, double& /*rnptbf*/, double& /*rnphbf*/,
            double& /*b3ptbf*/, double& /*q3ptbf*/, double as, double b8, double p1b, double p2m,
            double e2m, double estar, int iopt, double /*rx*/, double& /*rxmnm*/,
            double& /*cplght*/, double& /*cmlght*/, double& /*cxlght*/, double& /*cylght*/,
            double& /*rm0par*/, double& /*em0par*/, double /*anb*/, double /*anm*/, double /*bzb*/,
            double /*bzm*/, double /*epcpop*/, double /*rmxpop*/, int /*ifrflg*/, int /*ippflg*/,
            bool lmnmss, int& noqvtx, bool /*lctsqs*/, int kmxjcm) {
  // Minimal version: the species are drawn from the candidate lists by their priors, as the
  // plain choice does; no fragmentation weights and no transverse momenta.
  ie00 = 0;
  hklass(it, lt, la, ll, kfr1, kfr2, kr1r, kr2r, kr1l, kr2l, loqr1r, loqr2r, loqr1l, loqr2l, iv,
         imps, imve, ib08, ia08, ib10, ia10, as, b8, p1b, p2m, e2m, estar, iopt, lmnmss, noqvtx,
         kmxjcm);
}

void impuls(double he, double hma, double& hps, double& hpx, double& hpy, double& hpz, int ll,
            double /*b3*/, double /*e3*/, double /*q3*/, double /*t3*/, double /*p3*/, bool lctsqs,
            int iptkxv, int /*icrrpt*/, int /*icrjet*/, bool /*lswpll*/) {
  // Minimal version: a given transverse momentum is completed by the longitudinal momentum
  // the energy leaves; otherwise the longitudinal share of the momentum is uniform.  No
  // transverse-momentum law and no correlation between hadrons.
  const double y = ll == 0 ? 1.0 : -1.0;
  const double p2 = std::max(0.0, (he - hma) * (he + hma));
  if (iptkxv < -999) {
    const double mt2 = hma * hma + hps * hps;
    if (mt2 >= he * he) {
      hps = std::sqrt(p2);
      hpz = 0.0;
    } else {
      const double s = std::signbit(hpz) ? -1.0 : 1.0;
      hpz = s * std::sqrt(he * he - mt2) * y;
    }
    if (lctsqs) return;
  } else {
    const double p = std::sqrt(p2);
    hpz = (1.0 - flrndm()) * p * y;
    hps = std::sqrt(std::max(0.0, p2 - hpz * hpz));
  }
  const double phi = std::numbers::pi * (2.0 * flrndm() - 1.0);
  hpx = hps * std::cos(phi);
  hpy = hps * std::sin(phi);
}

} // namespace voran
