// At the first event of a run of carbon ions in water, with the run's START state (the nuclear
// masses of the data file, evaporation on), 2000 scripted records of each nucleus-nucleus
// generator for 12C and 56Fe projectiles on oxygen and lead go through their event calls: every
// event that is not given up must carry the initial energy and momentum within 1e-10, conserve
// baryon number and charge, leave its products on their mass shells and count them right. The
// records the checks use are put back afterwards, so that the run goes on as it would.
#include <cmath>
#include <cstdio>
#include <memory>

#include "hadronic/driver_models.hpp"
#include "records/cmblnc.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "records/thrscm.hpp"
#include "run/heavy_ions.hpp"
#include "run/random.hpp"
#include "support/generator_doubles.hpp"
#include "support/scripted_events.hpp"
#include "user/event_hooks.hpp"

namespace voran {

namespace {

template <typename R>
struct Keep {
  explicit Keep(R& r) : ref(r), copy(std::make_unique<R>(r)) {}
  ~Keep() { ref = *copy; }
  R& ref;
  std::unique_ptr<R> copy;
};

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  bool ok = parevt.levprt;
  {
    Keep<Genstk> k1(genstk);
    Keep<Fheavy> k2(fheavy);
    Keep<Fheavc> k3(fheavc);
    Keep<Resnuc> k4(resnuc);
    Keep<Cmblnc> k5(cmblnc);
    Keep<Part> k6(part);
    Keep<Paprop> k7(paprop);
    Keep<Thrscm> k8(thrscm);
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
          genstk.np0 = genstk.np = 0;
          genstk.tvcms = genstk.tvrecl = 0;
          fheavy.npheav = 0;
          resnuc.ibres = resnuc.icres = 0;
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
    test::generator_doubles.reset();
  }
  std::printf(" EVENTD %s\n", ok ? "PASSED" : "FAILED");
}

} // namespace voran
