// At the first event of a run of carbon ions in water, with the run's START state (the nuclear
// masses of the data file, evaporation on), 2000 scripted records of each nucleus-nucleus
// generator for 12C and 56Fe projectiles on oxygen and lead go through their event calls: every
// event that is not given up must carry the initial energy and momentum within 1e-10, conserve
// baryon number and charge, leave its products on their mass shells and count them right.
// Then ions heavier than, as heavy as and lighter than their targets go through the
// nuclear-interaction dispatcher at the energies of the dual-parton-model and QMD generators
// (scripted), of the master equation and, on hydrogen, of the cascade: every interaction, with
// the exchange of projectile and target undone, closes in the laboratory within 1e-10 and names
// its own target in resnuc. Deuterons, tritons and helium-3 that have a cross section for the
// rate must reach a model. The records the checks use are put back afterwards and the
// generators' entries handed back to the generators themselves, so that the run goes on as it
// would: tritons on oxygen in the QMD generator's band (where the run's own histories send them)
// must then get a closed, conserving event from the QMD generator itself.
#include <cmath>
#include <cstdio>
#include <memory>

#include "hadronic/hadronic_xsec.hpp"
#include "hadronic/interaction_driver.hpp"
#include "ions/eventd.hpp"
#include "ions/precll.hpp"
#include "nuclear/heavy_ions.hpp"
#include "numerics/random.hpp"
#include "records/cmblnc.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/thrscm.hpp"
#include "support/event_balance.hpp"
#include "support/generator_doubles.hpp"
#include "support/saved.hpp"
#include "support/scripted_events.hpp"
#include "user/event_hooks.hpp"

namespace voran {

namespace {

// An empty event record before the next interaction.
void clear_event() {
  genstk.np0 = genstk.np = 0;
  genstk.tvcms = genstk.tvrecl = 0;
  fheavy.npheav = 0;
  resnuc.ibres = resnuc.icres = 0;
}

// Ions through precll on targets (at, zt): per case 200 interactions in random directions,
// the balance of what they leave (genstk, fheavy, resnuc, tvcms) against the ion and the
// target at rest, and the target's identity and mass in resnuc afterwards.
bool dispatcher_cases(test::EventScript& ev) {
  enum Model { dpm, qmd, bme, cascade };
  struct Case {
    int ap, zp, at, zt;
    double tpn; // kinetic energy per nucleon, GeV
    Model model;
  };
  const Case cases[] = {
      {56, 26, 12, 6, 2.0, dpm},    {56, 26, 56, 26, 2.0, dpm},  {12, 6, 56, 26, 2.0, dpm},
      {56, 26, 12, 6, 1.0, qmd},    {56, 26, 56, 26, 1.0, qmd},  {12, 6, 56, 26, 1.0, qmd},
      {56, 26, 12, 6, 0.08, bme},   {56, 26, 56, 26, 0.08, bme}, {12, 6, 56, 26, 0.08, bme},
      {56, 26, 1, 1, 1.0, cascade}, {12, 6, 1, 1, 0.4, cascade}};
  const char* names[] = {"dual-parton", "QMD", "master-eq", "cascade"};
  const Genthr run_thresholds = genthr;
  test::generator_doubles.dpm = [&ev](const test::DpmCall& c) {
    ev.write(c.npmass, c.npchar, true);
    return 0;
  };
  test::generator_doubles.qmd = [&ev](const test::QmdCall& c) { ev.write(c.inn1, c.inz1, true); };
  bool ok = true;
  for (const Case& k : cases) {
    // Unsmeared thresholds that give each case its model (per nucleon, GeV).
    genthr = run_thresholds;
    genthr.laasmr = genthr.lqqsmr = genthr.lqbsmr = false;
    genthr.qmmiot = 1e30;
    genthr.knxiot = k.model == dpm ? 0.2 : 1e30;
    genthr.qmdiot = 0.2;
    genthr.bmeiot = 0.001;
    int ion = 30 + 100 * k.ap + 100000 * k.zp;
    dcdion(ion);
    setion(ion);
    const double mt = k.at == 1 ? part.am(1) : test::nuclear_mass(k.at, k.zt);
    int bad = 0, named = 0, exchanged = 0;
    const int dpm0 = test::generator_doubles.dpm_calls, qmd0 = test::generator_doubles.qmd_calls;
    double de = 0, dp = 0;
    for (int n = 0; n < 200; ++n) {
      clear_event();
      resnuc.ibtar = k.at;
      resnuc.ichtar = k.zt;
      resnuc.amntar = 0; // what the interaction leaves here is checked
      parevt.levfin = false;
      double u[3];
      raco(u[0], u[1], u[2]);
      const double t = k.ap * k.tpn, m = part.am(-2);
      const double p = std::sqrt(t * (t + 2 * m));
      precll(-2, p, t, u[0], u[1], u[2], 1.0, 0);
      if (parevt.lrvkin) ++exchanged;
      if (resnuc.ibtar != k.at || resnuc.ichtar != k.zt ||
          std::abs(resnuc.amntar - mt) > 1e-12 * mt)
        ++named;
      const test::Balance b = test::event_balance();
      const double e0 = t + m + mt;
      const double ee = std::abs(b.e - e0) / e0;
      const double pp = std::hypot(b.px - p * u[0], b.py - p * u[1], b.pz - p * u[2]) / e0;
      de = std::max(de, ee);
      dp = std::max(dp, pp);
      if (ee > 1e-10 || pp > 1e-10 || b.a != k.ap + k.at || b.z != k.zp + k.zt) ++bad;
    }
    std::printf(" EVENTD dispatcher %-11s %dA%d on %dA%d: %d exchanged, %d failing, %d misnamed,"
                " energy %.2e momentum %.2e\n",
                names[k.model], k.ap, k.zp, k.at, k.zt, exchanged, bad, named, de, dp);
    const bool swaps = k.ap > k.at ? exchanged == 200 : k.ap < k.at ? exchanged == 0 : true;
    // The scripted generators served exactly their own cases.
    const int dpm_calls = test::generator_doubles.dpm_calls - dpm0;
    const int qmd_calls = test::generator_doubles.qmd_calls - qmd0;
    const bool served = (k.model == dpm) == (dpm_calls >= 200) &&
                        (k.model == qmd) == (qmd_calls >= 200) &&
                        (k.model == dpm || dpm_calls == 0) && (k.model == qmd || qmd_calls == 0);
    ok = ok && bad == 0 && named == 0 && swaps && served;
  }
  return ok;
}

// Deuterons, tritons and helium-3 with the run's smeared model thresholds, 100 interactions per
// energy from 0.02 to 0.2 GeV per nucleon, through both dispatchers: the nucleus-nucleus one on
// oxygen and the hadron-nucleus driver in the run's water (which chooses hydrogen or oxygen).
// Where their inelastic cross section in water is not 0, none may leave the interaction as it
// came (the master equation takes no projectile this light), and every interaction conserves
// baryon number, charge, energy and momentum with the target it names; where a model serves
// every interaction (above the lower edge of the QMD generator's smeared boundary), the cross
// section must not be 0.
bool light_ion_cases(test::EventScript& ev, const Genthr& run_thresholds) {
  genthr = run_thresholds;
  test::generator_doubles.qmd = [&ev](const test::QmdCall& c) { ev.write(c.inn1, c.inz1, true); };
  const int water = qvzmat.medqvz(3, 1);
  const double floor = light_ion_model_floor();
  bool ok = true;
  for (const bool driver : {false, true}) {
    for (int ij : {-5, -4, -3}) {
      const int h = part.iptokp(ij);
      const int a = std::abs(part.ibar(h)), zp = part.ich(h);
      int unchanged = 0, counted = 0, missing = 0, bad = 0;
      double de = 0, dp = 0;
      for (int k = 2; k <= 20; ++k) {
        const double tpn = 0.01 * k, t = a * tpn, m = part.am(h);
        double p = std::sqrt(t * (t + 2 * m));
        const bool rated = sgtinl(ij, t, std::log(t), water, false) > 0;
        if (!rated && tpn > floor) ++missing;
        for (int n = 0; n < 100; ++n) {
          clear_event();
          resnuc.ibtar = 16;
          resnuc.ichtar = 8;
          resnuc.amntar = 0;
          parevt.levfin = false;
          double u[3];
          raco(u[0], u[1], u[2]);
          const double p0 = p;
          if (driver) {
            int mat = water;
            eventv(ij, p, t, u[0], u[1], u[2], 1.0, mat);
          } else {
            precll(ij, p, t, u[0], u[1], u[2], 1.0, 0);
          }
          const bool same = genstk.np == 1 && fheavy.npheav == 0 && genstk.kpart(1) == ij &&
                            genstk.tki(1) == t && genstk.plr(1) == p0;
          if (same) ++unchanged;
          if (same && rated) ++counted;
          if (!rated || same) continue;
          const int at = resnuc.ibtar, zt = resnuc.ichtar;
          const double mt = at == 1 ? part.am(zt == 1 ? 1 : 8) : test::nuclear_mass(at, zt);
          const test::Balance bl = test::event_balance();
          const double e0 = t + m + mt;
          const double ee = std::abs(bl.e - e0) / e0;
          const double pp =
              std::hypot(bl.px - p0 * u[0], bl.py - p0 * u[1], bl.pz - p0 * u[2]) / e0;
          de = std::max(de, ee);
          dp = std::max(dp, pp);
          if (ee > 1e-10 || pp > 1e-10 || bl.a != a + at || bl.z != zp + zt) ++bad;
        }
      }
      std::printf(" EVENTD light ion %d A=%d %s: %d of 1900 unchanged, %d of them with a cross"
                  " section, %d energies served without one (lowest model %.4f GeV/n), %d"
                  " failing balance, energy %.2e momentum %.2e\n",
                  ij, a, driver ? "in water (hadron-nucleus driver)" : "on 16O (nucleus-nucleus)",
                  unchanged, counted, missing, floor, bad, de, dp);
      ok = ok && counted == 0 && missing == 0 && bad == 0;
    }
  }
  return ok;
}

// Once the entries are handed back: tritons of 0.111 GeV per nucleon on 16O, in the QMD
// generator's smeared band, through the QMD event call with the generator itself. Each must
// close on its initial state and conserve, as the run's histories need (an interaction that
// never closes stops the run).
bool handed_back_qmd() {
  const int ij = -4, h = part.iptokp(ij);
  const int a = std::abs(part.ibar(h)), z = part.ich(h);
  const int calls0 = test::generator_doubles.qmd_calls;
  int closed = 0, bad = 0;
  double de = 0, dp = 0;
  for (int n = 0; n < 20; ++n) {
    clear_event();
    double u[3];
    raco(u[0], u[1], u[2]);
    test::set_collision(ij, a * 0.11116884008203594, u, 16, 8);
    eveqmd(ij, 0, 0, u[0], u[1], u[2], 1.0, 1);
    if (cmblnc.lresmp) continue;
    ++closed;
    const test::Closure c = test::check_closure();
    de = std::max(de, c.de);
    dp = std::max(dp, c.dp);
    if (c.de > 1e-10 || c.dp > 1e-10 || c.shell > 1e-10 || c.a != a + 16 || c.z != z + 8 ||
        !c.counters)
      ++bad;
  }
  const int calls = test::generator_doubles.qmd_calls - calls0;
  std::printf(" EVENTD QMD generator itself, triton A=%d Z=%d on 16O at 0.111 GeV/n: %d of 20"
              " closed, %d failing, %d calls, energy %.2e momentum %.2e\n",
              a, z, closed, bad, calls, de, dp);
  return a == 3 && z == 1 && closed == 20 && bad == 0 && calls == 20;
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  bool ok = parevt.levprt;
  {
    test::Saved<Genstk> k1(genstk);
    test::Saved<Fheavy> k2(fheavy);
    test::Saved<Fheavc> k3(fheavc);
    test::Saved<Resnuc> k4(resnuc);
    test::Saved<Cmblnc> k5(cmblnc);
    test::Saved<Part> k6(part);
    test::Saved<Paprop> k7(paprop);
    test::Saved<Thrscm> k8(thrscm);
    test::Saved<Genthr> k9(genthr);
    test::EventScript ev(1229);
    for (int gen = 0; gen < 2; ++gen) {
      for (auto [ap, zp] : {std::pair{12, 6}, std::pair{56, 26}}) {
        int ion = 30 + 100 * ap + 100000 * zp;
        dcdion(ion);
        setion(ion);
        int closed = 0, bad = 0;
        double de = 0, dp = 0;
        for (int n = 0; n < 2000; ++n) {
          const int at = n % 2 == 0 ? 16 : 208, zt = n % 2 == 0 ? 8 : 82;
          clear_event();
          double u[3];
          raco(u[0], u[1], u[2]);
          const double tpn = gen == 0 ? 0.5 + 4.5 * ev.uniform() : 0.3 + 0.7 * ev.uniform();
          test::set_collision(-2, ap * tpn, u, at, zt);
          const bool idbam = gen == 1 || n % 4 < 2;
          test::generator_doubles.dpm = [&ev, ap, zp, idbam](const test::DpmCall&) {
            ev.write(ap, zp, idbam);
            return 0;
          };
          test::generator_doubles.qmd = [&ev, ap, zp](const test::QmdCall&) {
            ev.write(ap, zp, true);
          };
          if (gen == 0)
            eventd(-2, 0, 0, u[0], u[1], u[2], 1.0, 1);
          else
            eveqmd(-2, 0, 0, u[0], u[1], u[2], 1.0, 1);
          if (cmblnc.lresmp) continue;
          ++closed;
          const test::Closure c = test::check_closure();
          de = std::max(de, c.de);
          dp = std::max(dp, c.dp);
          if (c.de > 1e-10 || c.dp > 1e-10 || c.shell > 1e-10 || c.a != ap + at || c.z != zp + zt ||
              !c.counters)
            ++bad;
        }
        std::printf(" EVENTD %s %dA%d: %d of 2000 closed, %d failing, energy %.2e momentum %.2e\n",
                    gen == 0 ? "dual-parton" : "QMD", ap, zp, closed, bad, de, dp);
        ok = ok && bad == 0 && closed >= 1980;
      }
    }
    const Genthr run_thresholds = genthr;
    ok = dispatcher_cases(ev) && ok;
    ok = light_ion_cases(ev, run_thresholds) && ok;
    test::generator_doubles.use_generators();
    ok = handed_back_qmd() && ok;
  }
  std::printf(" EVENTD %s\n", ok ? "PASSED" : "FAILED");
}

} // namespace voran
