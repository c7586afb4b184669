// The copies of shower particles that the importance biasing makes, and the least versions of the
// region-importance biasing and of the photonuclear cross section of shower photons.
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

// Minimal version: photonuclear interactions are off, the cross section is 0.
void pphwyd(double /*ekin*/, int /*matvru*/, double& sigma, int /*mode*/, double& bias,
            bool& lbias) {
  sigma = 0;
  bias = 1;
  lbias = false;
}

} // namespace voran
