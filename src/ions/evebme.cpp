// The event call of the master-equation model: the BME card, and one low-energy ion collision
// run by the model and converted into transport records through the generators' shared
// conversion with the master equation's rules: final nucleons become secondaries, nuclei
// residual slots (light ones particles, the untouched target stays at rest), the products are
// closed exactly on the initial four-momentum, and every nucleus is de-excited and stored as a
// heavy fragment named "bme  AZ ".
#include "ions/bme.hpp"
#include "ions/event_conversion.hpp"
#include "numerics/flabrt.hpp"
#include "records/bme.hpp"
#include "records/cmblnc.hpp"
#include "records/genthr.hpp"
#include "records/iounit.hpp"
#include "records/part.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include <cmath>

namespace voran {

namespace {
constexpr double amuc12 = 0.9312389069362119;
} // namespace

void evbmei(const double* what, std::string_view /*sdum*/) {
  Genthr& t = genthr;
  if (t.bmeiot >= 9.99999999999999e29 || std::isnan(t.bmeiot) || t.bmeiot < 0.001) t.bmeiot = 0.001;
  // The BME card's units, refused there beyond the unit numbers; rounded without overflow.
  outmer.lunbme = rt::nint(what[0]);
  outmer.lprbme = outmer.lunbme > 0;
  outmer.luncfe = rt::nint(what[1]);
}

void evebme(int ijij, double /*pooo*/, double /*ekee*/, double txi, double tyi, double tzi,
            double we, int /*imat*/) {
  Cmblnc& c = cmblnc;
  Evtcnv& s = evtcnv;
  // 1. Projectile frame and balances.
  event_frame(ijij, txi, tyi, tzi, we);
  s.iap = part.ibar(s.ij);
  s.izp = part.ich(s.ij);
  // 2. Only nuclei.
  if (s.ij >= 0) {
    rt::write_l(iounit::lunout, " ---> Evebme called for a particle");
    rt::write_l(iounit::lunout, " ---> Evebme only implemented for A>1", s.iap, s.iat);
    rt::write_l(iounit::lunerr, " ---> Evebme only implemented for A>1", s.iap, s.iat);
    flabrt("EVEBME", "EVEBME: A=<1");
  }
  // 3. Energy and momentum per atomic mass unit.
  const double epernu = c.ekprct * amuc12 / s.amprct;
  s.ppernu = c.ptprct * amuc12 / s.amprct;
  s.epsys = epernu;
  // 4. The model's event.
  zrbmcm();
  bool lbmerj = false;
  runbme(epernu, s.iap, s.izp, s.iat, s.izt, lbmerj);
  // 5-10. Conversion, warnings, closure, de-excitation and fragments.
  event_attempt_start();
  if (event_convert(evebme_conversion) != EventWalk::done) return;
  event_checks(evebme_conversion);
  event_closure(evebme_rules);
}

} // namespace voran
