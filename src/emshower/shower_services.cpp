// Least versions of the electron and positron transport and of the photon interactions, and the
// copies of shower particles that the importance biasing makes.
#include "emshower/shower_services.hpp"

#include <cmath>

#include "geometry/geometry_step.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmmdnr.hpp"
#include "records/eleinp.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/parem.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "run/random.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/scoring_dispatch.hpp"

namespace voran {
namespace {

// Copies every field of shower entry from onto entry to.
void copy_all(int from, int to) {
  Wydstk& w = wydstk;
  w.etwyd(to) = w.etwyd(from);
  w.pmwyd(to) = w.pmwyd(from);
  w.xwyd(to) = w.xwyd(from);
  w.ywyd(to) = w.ywyd(from);
  w.zwyd(to) = w.zwyd(from);
  w.uwyd(to) = w.uwyd(from);
  w.vwyd(to) = w.vwyd(from);
  w.wwyd(to) = w.wwyd(from);
  w.dnear(to) = w.dnear(from);
  w.usnrml(to) = w.usnrml(from);
  w.vsnrml(to) = w.vsnrml(from);
  w.wsnrml(to) = w.wsnrml(from);
  w.wtwyd(to) = w.wtwyd(from);
  w.agwyd(to) = w.agwyd(from);
  w.irwyd(to) = w.irwyd(from);
  w.ichwyd(to) = w.ichwyd(from);
  w.louwyd(to) = w.louwyd(from);
  for (int i = 1; i <= 11; ++i) {
    w.iespak(i, to) = w.iespak(i, from);
    w.espark(i, to) = w.espark(i, from);
  }
  w.llowyd(to) = w.llowyd(from);
  w.nhpwyd(to) = w.nhpwyd(from);
  w.irlatt(to) = w.irlatt(from);
  w.upol(to) = w.upol(from);
  w.vpol(to) = w.vpol(from);
  w.wpol(to) = w.wpol(from);
  w.cmpwyd(to) = w.cmpwyd(from);
  w.rdlyem(to) = w.rdlyem(from);
  w.dchwyd(to) = w.dchwyd(from);
  w.lrdwyd(to) = w.lrdwyd(from);
  w.lchwyd(to) = w.lchwyd(from);
}

// Sets entry k to a particle of charge ich, total energy et (MeV) moving along (u, v, w).
void set_particle(int k, int ich, double et, double u, double v, double ww) {
  Wydstk& w = wydstk;
  const double m = ich != 0 ? wydswt.amewyd : 0.0;
  w.ichwyd(k) = ich;
  w.etwyd(k) = et;
  w.pmwyd(k) = std::sqrt(std::max(0.0, (et - m) * (et + m)));
  w.uwyd(k) = u;
  w.vwyd(k) = v;
  w.wwyd(k) = ww;
  w.upol(k) = -2;
  w.vpol(k) = w.wpol(k) = 0;
  w.dnear(k) = w.dnear(k);
}

// Opens room for n more entries above the photon at npstrt, copies of it.
void make_room(int n, const char* routine, const char* message) {
  Wydstk& w = wydstk;
  if (w.npwyd + n > dimpar::mestck) {
    rt::write_l(iounit::lunout, message);
    flabrt(routine, "SHOWER STACK WYDSTK FULL");
  }
  for (int i = 1; i <= n; ++i) copy_all(w.npstrt, w.npwyd + i);
  w.npwyd += n;
}

// Direction at polar cosine ct and azimuth phi from (u, v, w).
void rotate(double ct, double phi, double& u, double& v, double& w) {
  const double st = std::sqrt(std::max(0.0, (1 - ct) * (1 + ct)));
  const double cp = std::cos(phi), sp = std::sin(phi);
  const double s0 = std::sqrt(u * u + v * v);
  if (s0 < 1e-15) {
    u = st * cp;
    v = st * sp;
    w = w < 0 ? -ct : ct;
    return;
  }
  const double cp0 = u / s0, sp0 = v / s0;
  const double a = w * cp * st + s0 * ct;
  const double un = cp0 * a - sp0 * sp * st;
  const double vn = sp0 * a + cp0 * sp * st;
  const double wn = w * ct - s0 * cp * st;
  u = un;
  v = vn;
  w = wn;
}

void clear_recoil(int ichbln) {
  resnuc.pxres = resnuc.pyres = resnuc.pzres = 0;
  resnuc.ichbln = ichbln;
  resnuc.ibres = 0;
}

} // namespace

// Minimal version: no importance biasing of shower particles.
void doeimb() {}

void emnwnp(int ncopy, double wtnew, int irclon, int ltclon, int /*lrsign*/) {
  Wydstk& w = wydstk;
  if (w.npwyd + ncopy > dimpar::mestck) flabrt("EMNWNP", " STOP: EMNWNP-INSUFFICIENT-WYD-STACK");
  const int t = w.npwyd;
  w.wtwyd(t) = wtnew;
  for (int i = 1; i <= ncopy; ++i) {
    copy_all(t, t + i);
    w.irwyd(t + i) = irclon;
    w.irlatt(t + i) = ltclon;
  }
  w.npwyd += ncopy;
}

// Minimal version: the pair shares the photon energy less two electron masses uniformly and
// goes on along the photon direction; the target takes no energy.
void pair(int /*mmat*/, int /*iprflg*/, bool& lrejec) {
  Wydstk& w = wydstk;
  const int t = w.npstrt;
  const double e = w.etwyd(t), m = wydswt.amewyd;
  lrejec = false;
  make_room(1, "PAIR", " WYD stack too small! Stop in Pair");
  const double tkin = e - 2 * m;
  const double te = flrndm() * tkin;
  const double u = w.uwyd(t), v = w.vwyd(t), ww = w.wwyd(t);
  set_particle(t, 1, tkin - te + m, u, v, ww);
  set_particle(t + 1, -1, te + m, u, v, ww);
  clear_recoil(0);
}

// Minimal version: muon pairs are not produced; the event is rejected.
void pairmu(int /*mmat*/, int /*iprflg*/, bool& lrejec) { lrejec = true; }

// Minimal version: Klein-Nishina scattering on a free electron at rest.
void comptn(int /*lsqzif*/, bool& lrejec, int /*mmat*/) {
  Wydstk& w = wydstk;
  const int t = w.npstrt;
  const double e = w.etwyd(t), m = wydswt.amewyd;
  const double k = e / m;
  const double eps0 = 1.0 / (1.0 + 2.0 * k);
  const double a1 = -std::log(eps0), a2 = 0.5 * (1.0 - eps0 * eps0);
  double eps = 1, ct = 1;
  for (int n = 0;; ++n) {
    if (n > 100000) flabrt("COMPTN", "RESAMPLING");
    if (flrndm() * (a1 + a2) < a1) {
      eps = std::exp(-a1 * flrndm());
    } else {
      eps = std::sqrt(eps0 * eps0 + (1 - eps0 * eps0) * flrndm());
    }
    const double onecos = (1.0 - eps) / (eps * k);
    const double st2 = onecos * (2.0 - onecos);
    ct = 1.0 - onecos;
    if (flrndm() <= 1.0 - eps * st2 / (1.0 + eps * eps)) break;
  }
  lrejec = false;
  make_room(1, "COMPTN", " WYD stack too small! Stop in Comptn");
  const double phi = 2.0 * M_PI * flrndm();
  const double eg = eps * e;
  double u = w.uwyd(t), v = w.vwyd(t), ww = w.wwyd(t);
  const double pu = e * u, pv = e * v, pw = e * ww;
  rotate(ct, phi, u, v, ww);
  // The electron takes the momentum the photon lost.
  double eu = pu - eg * u, ev = pv - eg * v, ew = pw - eg * ww;
  const double pe = std::sqrt(eu * eu + ev * ev + ew * ew);
  if (pe > 0) {
    eu /= pe;
    ev /= pe;
    ew /= pe;
  } else {
    eu = w.uwyd(t);
    ev = w.vwyd(t);
    ew = w.wwyd(t);
  }
  set_particle(t, 0, eg, u, v, ww);
  set_particle(t + 1, -1, e - eg + m, eu, ev, ew);
  clear_recoil(1);
}

// Minimal version: Compton scattering on a free electron, as comptn.
void compdp(int /*lfluor*/, double /*flpcut*/, double /*flecut*/, bool& lrejec, int mmat) {
  comptn(0, lrejec, mmat);
}

// Minimal version: the photoelectron takes the whole photon energy along the photon direction.
void photo(int /*mmat*/, double /*flecut*/, int& iblobe) {
  Wydstk& w = wydstk;
  const int t = w.npstrt;
  set_particle(t, -1, w.etwyd(t) + wydswt.amewyd, w.uwyd(t), w.vwyd(t), w.wwyd(t));
  iblobe = 0;
  clear_recoil(1);
}

// Minimal version: no shell choice and no fluorescence, as photo.
void photfl(bool /*lsgphe*/, double /*sgphea*/, double flecut, double /*flpcut*/, int mmat,
            int& iblobe) {
  photo(mmat, flecut, iblobe);
}

// Minimal version: photonuclear interactions are off, the cross section is 0.
void pphwyd(double /*ekin*/, int /*matvru*/, double& sigma, int /*mode*/, double& bias,
            bool& lbias) {
  sigma = 0;
  bias = 1;
  lbias = false;
}

} // namespace voran
