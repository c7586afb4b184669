// Diffractive event selection: single-diffraction cross sections parametrised in the
// laboratory momentum, the diffractive fraction of the inelastic cross section, and the choice
// of side and mass class of a diffractive hadron-nucleon collision.
#include <algorithm>
#include <cmath>

#include "dpm/diffraction.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/glauber.hpp"
#include "dpm/kinematics.hpp"
#include "dpm/partons.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void dt_shndif(double ecm, int kproj, int ktarg, double& sigdif, double& sigdih) {
  const double amp = dtpart.aam(kproj), amt = dtpart.aam(ktarg);
  const double elab = (ecm * ecm - amp * amp - amt * amt) / (2.0 * amt);
  const double plab = std::sqrt((elab - amp) * (elab + amp));
  const double xl = std::log(plab);
  const double sdiapp = 4.201483727 + 0.4324148297 * xl - 0.004763103556 * xl * xl;
  const double shmsd = 0.8519297242 + 0.4014954567 * xl - 0.01443076599 * xl * xl;
  const double frac = shmsd / sdiapp;
  switch (kproj) {
  case 2:
  case 9:
  case 12:
  case 13:
  case 14:
  case 15:
  case 16:
  case 18:
  case 19:
  case 23:
  case 24:
  case 25: {
    // Antibaryons and mesons: the antiproton-proton value scaled by the total cross sections.
    double sapp = 0, sela = 0, sk = 0;
    dt_xshn(2, 1, 0.0, ecm, sapp, sela);
    dt_xshn(kproj, 1, 0.0, ecm, sk, sela);
    sigdif = sdiapp * sk / sapp;
    sigdih = sigdif * frac;
    return;
  }
  case 3:
  case 4:
  case 5:
  case 6:
  case 7:
  case 10:
  case 11:
    sigdif = 1.0e-10;
    sigdih = 1.0e-10;
    return;
  default:
    sigdif = 6.00447607 + 0.244733572 * xl - 0.0001257784606 * xl * xl;
    sigdih = sigdif * frac;
    return;
  }
}

void dt_difevt(int ifp1, int ifp2, const double* pp, int mop, int ift1, int ift2, const double* pt,
               int mot, int& jdiff, int& ncsy, int& irej) {
  static bool lfirst = true;
  Dtflg3& g = dtflg3;
  irej = 0;
  jdiff = 0;
  g.iflagd = 0;
  double s = 0;
  for (int k = 0; k < 3; ++k) s -= (pp[k] + pt[k]) * (pp[k] + pt[k]);
  s += (pp[3] + pt[3]) * (pp[3] + pt[3]);
  const double ecm = std::sqrt(s);
  const int kproj = idt_icihad(dtevt1.idhkk(mop)), ktarg = idt_icihad(dtevt1.idhkk(mot));
  double sdtot = 0, sdhm = 0;
  dt_shndif(ecm, kproj, ktarg, sdtot, sdhm);
  const double ddtot = 0.0; // no double diffraction
  double sigto = 0, sigel = 0;
  dt_xshn(kproj, ktarg, 0.0, ecm, sigto, sigel);
  const double sigin = std::max(0.0, sigto - sigel);
  // A collision without an inelastic cross section is never diffractive by its rate.
  const double fradif = sigin > 0.0 ? (sdtot + ddtot) / sigin : 0.0;
  if (lfirst) {
    lfirst = false;
    if (dtqvza.lpri > 4)
      rt::write(dtqvza.lout,
                "(1X,'DIFEVT: single diffraction requested at E_cm = ',F5.1,' GeV',/,9X,"
                "'sigma_sd = ',F4.1,' mb, sigma_in = ',F5.1,' mb',/)",
                ecm, sdtot, sigin);
  }
  if (!(dt_rndm(0.0) <= fradif || g.isingd > 1 || g.idoubd > 1)) return;
  const double fraddh = 1.0;
  const double frasdh = sdtot > 0.0 ? sdhm / sdtot : 0.0;
  const double frasd = sdtot + ddtot > 0.0 ? sdtot / (ddtot + sdtot) : 1.0;
  int kp = 0, kt = 0;
  const int kdiff = dt_rndm(0.0) <= frasd || g.isingd > 1 ? 1 : -1;
  if (kdiff == 1) {
    const int cls = dt_rndm(0.0) <= frasdh ? 2 : 1;
    bool proj = false;
    if (g.isingd != 4) proj = dt_rndm(0.0) < 0.5 || g.isingd == 3;
    (proj ? kp : kt) = cls;
  } else {
    kp = kt = dt_rndm(0.0) <= fraddh ? 2 : 1;
  }
  int irej1 = 0;
  dt_diffki(ifp1, ifp2, pp, mop, kp, ift1, ift2, pt, mot, kt, ncsy, irej1);
  if (irej1 != 0) {
    irej = 1;
    return;
  }
  g.iflagd = kp == 1 || kt == 1 ? kdiff : 2 * kdiff;
  jdiff = g.iflagd;
}

} // namespace voran
