// At the first event of a run of carbon ions in water, with the run's START state: the
// dual-parton-model generator was set up inside the transport (its own defaults, no cards of
// its own), and its nuclei are drawn right: 10^4 configurations each of the deuteron, carbon-12
// and lead-208 sit at their centre of mass, keep the hard core between nucleons, come ordered
// along the beam axis when asked, and spread as the densities they sample. Every record the
// checks touch and the random-number state are put back afterwards, so that the run goes on as
// it would.
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "../support/saved.hpp"
#include "dpm/dpm_init.hpp"
#include "dpm/glauber.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglgp.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/dtvdmp.hpp"
#include "records/rm64cm.hpp"
#include "user/event_hooks.hpp"

namespace voran {

namespace {

bool ok = true;

void check(bool good, const char* what, double value) {
  std::printf(" DPMBASE %-58s %12.6g %s\n", what, value, good ? "ok" : "WRONG");
  ok = ok && good;
}

double coord(const std::vector<double>& x, int k, int i) { return x[3 * (i - 1) + (k - 1)]; }

// The defaults the generator holds inside the transport, and those dt_defaul gives back.
void check_defaults() {
  check(dtflg1.itrspt == 1, "inside the transport", dtflg1.itrspt);
  check(dtglgp.ioglb == 100, "Glauber tables interpolated per event (ioglb)", dtglgp.ioglb);
  check(dtevno.icasca == 1, "cascade flag (icasca)", dtevno.icasca);
  check(dtnpot.epot(1, 13) == 0.002 && dtnpot.epot(2, 25) == 0.002,
        "pion and kaon potentials 0.002 GeV", dtnpot.epot(1, 13));
  check(dtnpot.epot(1, 12) == 0.0 && dtnpot.epot(2, 17) == 0.0, "no potential for K0L, Lambda",
        dtnpot.epot(1, 12));
  // dt_defaul again, on copies of everything it sets.
  test::Saved<Dtnpot> k1(dtnpot);
  test::Saved<Hnthre> k2(hnthre);
  test::Saved<Dtimpa> k3(dtimpa);
  test::Saved<Dtprta> k4(dtprta);
  test::Saved<Dtgpro> k5(dtgpro);
  test::Saved<Dtfoti> k6(dtfoti);
  test::Saved<Dtchai> k7(dtchai);
  test::Saved<Dtxcut> k8(dtxcut);
  test::Saved<Dtxsfl> k9(dtxsfl);
  test::Saved<Dtfrpa> k10(dtfrpa);
  test::Saved<Dtdiqb> k11(dtdiqb);
  test::Saved<Dtflg3> k12(dtflg3);
  test::Saved<Dtmodl> k13(dtmodl);
  test::Saved<Dtlcut> k14(dtlcut);
  test::Saved<Dtvdmp> k15(dtvdmp);
  test::Saved<Dtglgp> k16(dtglgp);
  test::Saved<Dthis3> k17(dthis3);
  test::Saved<Dtvare> k18(dtvare);
  test::Saved<Dtdiha> k19(dtdiha);
  test::Saved<Leptoi> k20(leptoi);
  test::Saved<Qneuto> k21(qneuto);
  test::Saved<Dtevno> k22(dtevno);
  double epn = 0, ppn = 0;
  dt_defaul(epn, ppn);
  check(epn == 200.0, "default energy per nucleon (GeV)", epn);
  check(std::abs(ppn - 199.9978) < 5e-5, "its momentum per nucleon (GeV/c)", ppn);
  check(dtglgp.ioglb == 100 && dtevno.icasca == 1, "defaults again inside the transport",
        dtglgp.ioglb);
}

void check_nuclei() {
  constexpr int samples = 10000;
  std::vector<double> x(3 * 260);
  for (const int a : {2, 12, 208}) {
    const double r = dt_rnclus(a);
    double worst_centre = 0, r2 = 0, min_d2 = 1e30;
    int inside = 0, unordered = 0;
    for (int s = 0; s < samples; ++s) {
      const int mode = a == 208 ? 1 : 0;
      dt_conucl(x.data(), a, r, mode);
      double c[3] = {0, 0, 0};
      for (int i = 1; i <= a; ++i) {
        double ri2 = 0;
        for (int k = 1; k <= 3; ++k) {
          c[k - 1] += coord(x, k, i);
          ri2 += coord(x, k, i) * coord(x, k, i);
        }
        r2 += ri2;
        inside += std::sqrt(ri2) < r;
        if (mode == 1 && i > 1 && coord(x, 3, i) < coord(x, 3, i - 1)) ++unordered;
      }
      for (double ck : c) worst_centre = std::max(worst_centre, std::abs(ck / a));
      // The hard core, on every pair of a tenth of the configurations.
      if (a > 4 && s % 10 == 0)
        for (int i = 1; i <= a; ++i)
          for (int j = i + 1; j <= a; ++j) {
            double d2 = 0;
            for (int k = 1; k <= 3; ++k)
              d2 += (coord(x, k, i) - coord(x, k, j)) * (coord(x, k, i) - coord(x, k, j));
            min_d2 = std::min(min_d2, d2);
          }
    }
    char what[80];
    std::snprintf(what, sizeof what, "A = %d: centre of mass at the origin (fm)", a);
    check(worst_centre < 1e-9, what, worst_centre);
    const double msr = r2 / (double(a) * samples);
    if (a == 2) {
      // Each nucleon at half the separation, drawn from three Gaussians of widths 2.09, 0.935
      // and 0.697 fm with shares 0.178, 0.287 and 0.535: <r^2> = 3 sum(share width^2).
      // r^2 is width^2 times a chi-square of three degrees of freedom (mean 3, <chi^4> = 15):
      // the mean of the samples within four standard errors.
      const double w[3] = {2.09, 0.935, 0.697}, share[3] = {0.178, 0.287, 0.535};
      double m2 = 0, m4 = 0;
      for (int k = 0; k < 3; ++k) {
        m2 += share[k] * std::pow(w[k], 2);
        m4 += share[k] * std::pow(w[k], 4);
      }
      const double want = 3.0 * m2, sd = std::sqrt((15.0 * m4 - want * want) / samples);
      check(std::abs(msr - want) < 4.0 * sd, "A = 2: mean squared radius (fm^2)", msr);
    } else {
      std::snprintf(what, sizeof what, "A = %d: no two nucleons within 0.4 fm (closest, fm)", a);
      check(min_d2 > 0.16, what, std::sqrt(min_d2));
    }
    if (a == 12) {
      // Oscillator shell-model density of radius 2.46 fm, less the centre-of-mass motion.
      const double rms = std::sqrt(msr), want = 2.46 * std::sqrt(1.0 - 1.0 / a);
      check(std::abs(rms / want - 1.0) < 0.03, "A = 12: rms radius (fm)", rms);
    }
    if (a == 208) {
      check(unordered == 0, "A = 208: nucleons ordered along z", unordered);
      // Share of the Fermi density (radius R, diffuseness 0.545 fm) inside R, by quadrature.
      double in = 0, all = 0;
      for (int k = 0; k < 20000; ++k) {
        const double rr = (k + 0.5) * 0.001;
        const double w = rr * rr / (1.0 + std::exp((rr - r) / 0.545));
        all += w;
        if (rr < r) in += w;
      }
      const double share = inside / (double(a) * samples);
      check(std::abs(share - in / all) < 0.015, "A = 208: share of nucleons inside R", share);
      check(true, "    (of the density)", in / all);
    }
  }
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  test::Saved<Rm64cm> random_state(rm64cm);
  check_defaults();
  check_nuclei();
  std::printf(" DPMBASE %s\n", ok ? "PASSED" : "FAILED");
}

} // namespace voran
