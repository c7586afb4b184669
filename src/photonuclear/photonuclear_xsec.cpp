// Photonuclear cross section of nuclei by energy region, and the electromagnetic-dissociation
// cross section of one nucleus in the Coulomb field of another (equivalent photons).
#include "photonuclear/photonuclear_xsec.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/flabrt.hpp"
#include "numerics/polynomials.hpp"
#include "photonuclear/giant_dipole.hpp"
#include "photonuclear/photoabsorption.hpp"
#include "records/blnkcm.hpp"
#include "records/cmelds.hpp"
#include "records/evapix.hpp"
#include "records/gdrdcm.hpp"
#include "records/isotop.hpp"
#include "records/phnccm.hpp"

namespace voran {
namespace {

constexpr double kDeuteronBinding = 2.2259; // MeV

// Quasi-deuteron absorption of the free deuteron (mb, E in MeV): the photodisintegration
// continuum and the Delta bump of the two nucleons.
double deuteron_term(double e) {
  if (e <= kDeuteronBinding) return 0.0;
  const double g = (e - 250.0) / 81.37044;
  return 62.4 * std::pow(e - kDeuteronBinding, 1.5) / (e * e * e) + 0.053 * std::exp(-0.5 * g * g);
}

} // namespace

double xtgnuc(double egamma, int numa, int numz) {
  Phnccm& p = phnccm;
  gdrdcm.igdrmt = 0;
  gdrdcm.fgdrxp(1) = -1.0e30;
  const double e = 1000.0 * egamma;
  double qd = 0.0, gd = 0.0, de = 0.0, hi = 0.0;
  if (numz == 0) {
    if (numa != 1) flabrt("XTGNUC", "Z=0,A!=1");
    if (e >= 60.0) hi = gamhig(e, 1, 0);
  } else if (numz == 1 && numa == 1) {
    if (e >= 60.0) hi = gamhig(e, 1, 1);
  } else if (numz == 1 && numa == 2) {
    if (e < 600.0) qd = deuteron_term(e);
    if (e >= 60.0) hi = gamhig(e, 1, 1) + gamhig(e, 1, 0);
  } else if (numz == 1 && numa == 0) {
    // Natural hydrogen: the deuteron's share of the low-energy absorption, and the free
    // proton plus the deuteron's two nucleons above it.
    const Isotop& t = isotop;
    if (e < 600.0) qd = deuteron_term(e) * t.abuiso(2);
    if (e >= 60.0) {
      const double sp = gamhig(e, 1, 1), sn = gamhig(e, 1, 0);
      hi = sp * t.abuiso(1) + (sp + sn) * t.abuiso(2);
    }
  } else {
    const auto giant_dipole = [&] {
      return gdrdcm.lgdrld ? gdrtld(e, numa, numz) : gdrtot(e, numa, numz);
    };
    if (e < 60.0) {
      qd = quadeu(e, numa, numz);
      gd = giant_dipole();
    } else if (e < 600.0) {
      qd = quadeu(e, numa, numz);
      gd = giant_dipole();
      de = gdelta(e, numa, numz);
      if (e > 465.0) hi = gamhig(e, numa, numz);
    } else {
      hi = gamhig(e, numa, numz);
      if (e < 720.0) de = gdelta(e, numa, numz);
    }
  }
  p.squade = p.wquade * qd;
  p.sgdrtt = p.wgdrtt * gd;
  p.sgdelt = p.wgdelt * de;
  p.sgamhg = p.wgamhg * hi;
  p.sgamtt = p.squade + p.sgdrtt + p.sgdelt + p.sgamhg;
  return p.sgamtt;
}

double xtgthr(double egev, double ethr, double eth0, int numa) {
  if (egev <= ethr) return 0.0;
  if (numa < 1 || numa > 400) flabrt("XTGTHR", "MASS NUMBER OUT OF RANGE");
  // Width of the ramp: 5 MeV over A^(1/3), at least half the threshold, and at most twice the
  // distance to the lower reference threshold.
  const double de = std::min(std::max(0.005 / evapix.a21o3(numa), 0.5 * ethr), 2.0 * (ethr - eth0));
  if (egev >= ethr + de) return 1.0;
  const double x = (egev - ethr - de) / de;
  return 1.0 - x * x;
}

double xedbzr(int idiss, int iemit, double& etxeld) {
  Cmelds& c = cmelds;
  etxeld = 0.0;
  if (!c.leldss) flabrt("XEDBZR", ".NOT.LELDSS");
  const double omemin = c.omedmn(idiss);
  const double omemax = c.omedmx(iemit);
  if (omemin >= omemax) return 0.0;
  const int jdiss = idiss >= 1 ? idiss : 1 - iemit;
  const int ia = c.iaelds(idiss), is = c.izweld(idiss);
  if (ia < 1 || ia > isotopdim::namsmx || is < 1 || is > isotopdim::nzgvax ||
      isotop.ngxbzr(ia, is) < 1)
    flabrt("XEDBZR", "NO PHOTOABSORPTION TABLE OF THE NUCLEUS");
  // Equivalent-photon spectrum 2 alpha Z^2 / pi * ln(omemax / omega) / omega of the emitter.
  const double zem = c.izelds(iemit);
  const double cnst = zem * zem * 0.0145947061583457 / std::numbers::pi * c.crreld;
  const int ngx = isotop.ngxbzr(ia, is);
  long ioffst = isotop.kgxbzr(ia, is) + 1L;
  double omega1 = blnkcm.fget(ioffst);
  c.nbzeld(jdiss) = 0;
  c.ebzeld(0, jdiss) = omega1;
  double sum = 0.0;
  const auto next_interval = [&] {
    const int w = c.nbzeld(jdiss) + 1;
    if (w > emd::nxelds) flabrt("XEDBZR", "MORE THAN 50 INTERVALS FOR PBZELD");
    c.nbzeld(jdiss) = w;
    return w;
  };
  for (int k = 1; k <= ngx; ++k) {
    const int w = next_interval();
    for (int v = 0; v <= 4; ++v) c.pbzeld(v, w, jdiss) = cnst * blnkcm.fget(ioffst + 1 + v);
    const double omega0 = omega1;
    omega1 = blnkcm.fget(ioffst + 6);
    c.ebzeld(w, jdiss) = omega1;
    ioffst += 6;
    const double* pb = &c.pbzeld(0, w, jdiss);
    if (omemin >= omega1) {
      c.xselbz(w, jdiss) = 0.0;
    } else {
      const double om = std::min(omega1, omemax * 0.999999999999999);
      double xs = bezlni(om, omemax, omega1, omega0, pb, 0);
      etxeld += bezlni(om, omemax, omega1, omega0, pb, 1);
      if (w == 1 && omemin - omega0 > 2.0e-5) {
        // The part of the first interval below the lowest energy of interest.
        xs -= bezlni(omemin, omemax, omega1, omega0, pb, 0);
        etxeld -= bezlni(omemin, omemax, omega1, omega0, pb, 1);
      }
      c.xselbz(w, jdiss) = xs;
    }
    sum += c.xselbz(w, jdiss);
    if (omemax <= omega1) return sum;
  }

  // Closing interval up to the highest photon energy: flat at the full photonuclear cross
  // section there.
  Phnccm& p = phnccm;
  const double saved[4] = {p.wquade, p.wgdrtt, p.wgdelt, p.wgamhg};
  p.wquade = p.wgdrtt = p.wgdelt = p.wgamhg = 1.0;
  const int w = next_interval();
  const double omega0 = omega1;
  omega1 = omemax * 0.999999999999999;
  c.ebzeld(w, jdiss) = omega1;
  const double flat = cnst * xtgnuc(omega1, c.iaelds(idiss), c.izelds(idiss));
  for (int v = 0; v <= 3; ++v) c.pbzeld(v, w, jdiss) = flat;
  c.pbzeld(4, w, jdiss) = flat / omega0;
  const double* pb = &c.pbzeld(0, w, jdiss);
  c.xselbz(w, jdiss) = bezlni(omega1, omemax, omega1, omega0, pb, 0);
  etxeld += bezlni(omega1, omemax, omega1, omega0, pb, 1);
  p.wquade = saved[0];
  p.wgdrtt = saved[1];
  p.wgdelt = saved[2];
  p.wgamhg = saved[3];
  return sum + c.xselbz(w, jdiss);
}

} // namespace voran
