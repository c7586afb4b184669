// Photon transport on the real lead and water tables that START builds: at the first history,
// photons of 0.1, 1, 2 and 10 MeV are started inside the lead and the water region (far from
// every boundary) and followed for a path x, up to their first interaction.
//  - The fraction that arrives uncollided is exp(-x sigma), sigma the sum of the partial cross
//    sections of the tables (the pair kinds below their thresholds left out: they are not
//    converted, the photon goes on).
//  - The first interactions share out as the partial cross sections: Rayleigh, Compton,
//    photoelectric absorption and pair production.
// Every check is a binomial share within 5 standard errors, with fixed seeds.
//
// How the first interaction is recognised: the photon cut of the region is set just below the
// photon's energy, so that every photon an interaction leaves below that energy is removed at
// once; only a Rayleigh-scattered photon comes back with its energy, and the user medium hook
// (called at every start of a photon in the region) removes it and counts it. The other kinds
// leave their flag (pair, photoelectric, Compton with the electron on top) or, for Compton with
// the photon on top, the electron alone on the stack.
#include <cmath>
#include <cstdio>

#include "emshower/fluorescence.hpp"
#include "emshower/shower_lookup.hpp"
#include "emshower/shower_services.hpp"
#include "records/cmtime.hpp"
#include "records/eleinp.hpp"
#include "records/evtflg.hpp"
#include "records/prvsdc.hpp"
#include "records/rrcoun.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "user/event_hooks.hpp"
#include "user/transport_hooks.hpp"

namespace voran {
namespace {

int medium_calls = 0;  // user medium calls for the current photon
bool rayleigh = false; // the photon came back with its energy after an interaction
double e_gev = 0;      // the photon's energy, GeV

bool within(long k, long n, double p, const char* what, int mmat, double e) {
  const double se = std::sqrt(p * (1 - p) / n);
  const double f = static_cast<double>(k) / n;
  const bool ok = std::abs(f - p) <= 5 * se + 1e-12;
  std::printf(" PHOTON-CHECK medium %d E %g MeV %-12s %.5f expected %.5f (%s)\n", mmat, e, what, f,
              p, ok ? "ok" : "OUTSIDE 5 SE");
  return ok;
}

} // namespace

void usrmed(const int& ij, double& eksco, double& /*pla*/, double& wee, const int& /*mreg*/,
            const int& /*newreg*/, const double& /*xx*/, const double& /*yy*/, const double& /*zz*/,
            double& /*txx*/, double& /*tyy*/, double& /*tzz*/) {
  if (ij != 7) return;
  if (++medium_calls > 1 && eksco == e_gev) {
    rayleigh = true;
    wee = 0;
  }
}

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  bool ok = true;
  const double clight = 2.99792458e10;
  const double me = wydswt.amewyd;
  const Cmtime saved_time = cmtime;
  const Wydrgn saved_regions = wydrgn;
  const Sumcou saved_sums = sumcou;
  struct Medium {
    int region, mmat;
  };
  for (const Medium md : {Medium{3, 1}, Medium{4, 2}}) {
    const int m = md.mmat, reg = md.region;
    const int mat = wydmat.metofl(m);
    rrcoun.lmducl(mat) = true;
    wydrgn.iraylr(reg) = 3; // Rayleigh scattering and Compton scattering on free electrons
    wydmat.lxfluo(m) = false;
    for (const double e : {0.1, 1.0, 2.0, 10.0}) {
      const double gle = std::log(e);
      auto table = [&](int ptr) {
        return gtwydf(gle, ptr, phoinp.ge1(m), phoinp.ge0(m), wydmat.mxtbge(m));
      };
      const double sr = table(phoinp.igrayt(m)), sc = table(phoinp.igcmpt(m));
      const double spn = table(phoinp.igprnt(m)), spe = table(phoinp.igpret(m));
      double sph = table(phoinp.igphet(m));
      if (static_cast<int>(phoinp.ge1(m) * gle + phoinp.ge0(m)) < wydmat.iekedg(m)) {
        // Below the highest absorption edge the photoelectric cross section is taken per element.
        sph = 0;
        for (int c = wydcmp.ic0wyd(m) + 1; c <= wydcmp.ic0wyd(m) + wydcmp.iclwyd(m); ++c)
          sph += sigpho(e, static_cast<int>(std::lround(wydcmp.zetwyd(c)))) * wydcmp.aocmbe(c);
      }
      // Pair kinds below their thresholds are not converted.
      const double amass = wydmat.amswyd(m);
      const double nuc = e > 2 * me * (1 + 0.0005485798990164535 / amass) ? spn : 0.0;
      const double ele = e > 4 * me ? spe : 0.0;
      const double sigma = sr + sc + sph + nuc + ele;
      ok = ok && wydthr.uprlgh(mat) <= e && wydthr.upcmpt(mat) <= e && wydthr.upphel(mat) <= e;
      const double x = std::log(2.0) / sigma;
      cmtime.tcutof = x / clight;
      wydrgn.phothr(reg) = e * (1 - 1e-9) / prvsdc.emctml(1);
      const long n = 40000;
      long uncollided = 0, nr = 0, nc = 0, nph = 0, npair = 0;
      for (long i = 0; i < n; ++i) {
        Wydstk& w = wydstk;
        w.npwyd = 1;
        w.etwyd(1) = w.pmwyd(1) = e;
        w.xwyd(1) = w.ywyd(1) = 0;
        w.zwyd(1) = reg == 3 ? 0.5 : 6.0;
        w.uwyd(1) = w.vwyd(1) = 0;
        w.wwyd(1) = 1;
        w.upol(1) = -2;
        w.vpol(1) = w.wpol(1) = 0;
        w.dnear(1) = 1e30; // the path never reaches a boundary
        w.irwyd(1) = reg;
        w.ichwyd(1) = 0;
        w.wtwyd(1) = 1;
        w.agwyd(1) = 0;
        w.llowyd(1) = 1;
        w.lrdwyd(1) = false;
        w.rdlyem(1) = 0;
        trackr.iprodc = 1;
        medium_calls = 0;
        rayleigh = false;
        e_gev = e * wydswt.wyd2gv;
        photon();
        if (rayleigh) {
          ++nr;
        } else if (evtflg.lpairp) {
          ++npair;
        } else if (evtflg.lphoel) {
          ++nph;
        } else if (evtflg.lcmptn || w.npwyd >= 1) {
          ++nc;
        } else {
          ++uncollided;
        }
        w.npwyd = 0;
      }
      const long hit = n - uncollided;
      ok = within(uncollided, n, std::exp(-x * sigma), "uncollided", m, e) && ok;
      ok = within(nr, hit, sr / sigma, "Rayleigh", m, e) && ok;
      ok = within(nc, hit, sc / sigma, "Compton", m, e) && ok;
      ok = within(nph, hit, sph / sigma, "photoelectric", m, e) && ok;
      ok = within(npair, hit, (nuc + ele) / sigma, "pair", m, e) && ok;
    }
    rrcoun.lmducl(mat) = false;
  }
  cmtime = saved_time;
  wydrgn = saved_regions;
  sumcou = saved_sums;
  std::printf(" PHOTON-CHECK %s\n", ok ? "PASSED" : "FAILED");
}

} // namespace voran
