// Glauber calculation of one projectile-target configuration into table slot 1, with its
// listing: the exchanged photon's cross sections for a lepton projectile, the cross sections at
// the lower end of the energy range of a run with varying energy, or the cross sections and
// impact-parameter distribution at the current energy.
#include <cmath>

#include "dpm/glauber.hpp"
#include "records/dtchai.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"
#include "records/dtltra.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {
int icout = 0, iveout = 0, ntarg = 1; // listed calls, energy-range run seen, table slot
} // namespace

void dt_trevai_reset() {
  icout = iveout = 0;
  ntarg = 1;
}

void dt_trevai(int& na, int& nca, int& nb, int& ncb, int& ijp, double& /*ppn*/, int& mode) {
  constexpr double amn2 = 0.879844, twoamn = 1.876; // nucleon mass 0.938 squared and doubled
  constexpr int photon = 7;
  const auto& q = dtqvza;
  auto& g = dtglxs;
  const bool counted = dtmodl.mcgene != 4;
  if (mode == 99) ntarg = 1;
  const int nidx = -ntarg;
  if (icout <= 14 && counted) ++icout;
  const bool listing = icout <= 14 && counted && q.lpri > 4;
  if (q.lpri > 4 && icout == 1)
    rt::write(q.lout, "(//,1X,'TREVAI:    Glauber formalism (Trevask et. al) -',"
                      "' initialization',/,12X,'--------------------------',"
                      "'-------------------------',/)");
  const double zero = 0.0;
  if (ijp == 3 || ijp == 4 || ijp == 10 || ijp == 11) {
    // A lepton: the exchanged photon at the lower end of the c.m.-energy range (the current
    // energy when the range has no lower end).
    if (listing)
      rt::write(q.lout,
                "(1X,'variable energy run:     projectile-id:  7','    target A/Z: ',I3,' /',I3,"
                "/,/,1X,8X,'E_cm (GeV)    Q^2 (GeV^2)','    Sigma_tot (mb)     Sigma_in (mb)',/,"
                "1X,7X,'--------------------------------------------------------------')",
                nb, ncb);
    auto& lc = dtlcut;
    const double elo = lc.ecmli > 0 ? std::fmin(dtltra.umo, lc.ecmli) : dtltra.umo;
    if (!(elo > 0)) rt::stop_error(" TREVAI: no c.m. energy for the photon cross sections");
    const double e = std::pow(10.0, std::log10(elo));
    auto real_photon = [&] {
      dt_xsglau(na, nb, photon, 0.0, 0.0, e, 1, 1, nidx);
      if (listing)
        rt::write(q.lout, "(9X,F6.1,9X,F6.2,8X,F8.3,11X,F8.3)", g.ecmnn(1), zero, g.xstot(1, 1, 1),
                  g.xspro(1, 1, 1));
    };
    if (lc.q2hi > 0.1) {
      if (lc.q2li < 0.01) {
        real_photon();
        lc.q2li = 0.01;
      } else {
        g.q2 = std::pow(10.0, std::log10(lc.q2li));
        dt_xsglau(na, nb, photon, 0.0, g.q2, e, 1, 1, nidx);
        if (listing)
          rt::write(q.lout, "(9X,F6.1,9X,F6.2,8X,F8.3,11X,F8.3)", g.ecmnn(1), g.q2g(1),
                    g.xstot(1, 1, 1), g.xspro(1, 1, 1));
      }
    } else {
      real_photon();
    }
    iveout = 1;
  } else if (std::fabs(dtvare.varehi) > 0 && std::fabs(dtvare.varehi) > std::fabs(dtvare.varelo)) {
    // Varying energy: nucleon on nucleon at the lower end of the range (the current energy when
    // the range has no c.m. energy of its lower end).
    if (listing)
      rt::write(q.lout,
                "(1X,'variable energy run:    projectile-id:',I3,'    target A/Z: ',I3,' /',I3,/)",
                ijp, nb, ncb);
    if (q.lpri > 4)
      rt::write(
          q.lout,
          "(1X,'  E_cm (GeV)  E_Lab (GeV)  sig_tot^pp (mb)','  Sigma_tot (mb)  Sigma_prod (mb)',"
          "/,1X,'---------------------------------------------------------------------------')");
    const double elo = dtvare.varclo > 0 ? dtvare.varclo : dtltra.umo;
    if (!(elo > 0)) rt::stop_error(" TREVAI: no c.m. energy for the varying-energy run");
    const double e = std::pow(10.0, std::log10(elo));
    const double elab = (e * e - amn2 - amn2) / twoamn;
    dt_xsglau(na, nb, ijp, 0.0, dtgpro.virt, e, 1, 1, nidx);
    if (listing)
      rt::write(q.lout, "(1X,F9.1,1X,E11.3,1X,F12.2,8X,F10.3,8X,F8.3)", e, elab, dtglam.sigsh,
                g.xstot(1, 1, 1), g.xspro(1, 1, 1));
    iveout = 1;
  } else {
    dt_xsglau(na, nb, ijp, 0.0, dtgpro.virt, dtltra.umo, 1, 1, nidx);
  }
  if (icout <= 14 && iveout == 0 && counted && dtglgp.ioglb != 100 && q.lpri > 4) {
    const double sig = 10.0 * dtglam.sigsh;
    rt::write(q.lout,
              "(38X,'projectile','      target',/,1X,'Mass number / charge',17X,I3,' /',I3,6X,"
              "I3,' /',I3,/,/,1X,'Nucleon-nucleon c.m. energy',9X,F10.2,' GeV',/,/,1X,"
              "'Parameters of elastic scattering amplitude:',/,1X,5X,'sigma =',F7.2,' mb',6X,"
              "'rho = ',F9.4,6X,'slope = ',F4.1,' GeV^-2',/,/,1X,'Number of b-steps',4X,I3,8X,"
              "'statistics at each b-step',4X,I5,/,/,1X,'Prod. cross section  ',5X,F10.4,' mb',/)",
              na, nca, nb, ncb, g.ecmnn(1), sig, dtglam.rosh, g.bslope, dtglam.nsiteb,
              dtglam.nstatb, g.xspro(1, 1, 1));
  }
}

} // namespace voran
