// One hadron-nucleon collision of the low-energy model in the caller's frame: the masses are
// checked and put on the shells of the particle table where needed, the projectile is taken
// into the target nucleon's rest frame, the inelastic or elastic generator makes the final
// state there, and every final particle is taken back, its mass checked and, for at most two
// particles, corrected pairwise.  The result is left in dtcapa.
#include <cmath>

#include "dpm/event_record.hpp"
#include "dpm/kinematics.hpp"
#include "dpm/lowenergy.hpp"
#include "records/dtcapa.hpp"
#include "records/dtflg1.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "records/hn_tables.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
bool lmssg = true; // the inconsistent-mass warning is written once per run

double mass2(const double* p) { return p[3] * p[3] - p[0] * p[0] - p[1] * p[1] - p[2] * p[2]; }

void mass_trsf_message() {
  if (dtqvza.lpri > 4) rt::write(dtqvza.lout, "(1X,A)", "TOSKUN:   inconsistent mass trsf.");
}
} // namespace

void dt_toskun_reset() { lmssg = true; }

void dt_toskun(int idpr, double* ppr, int idta, double* pta, int mode, int& irej) {
  Dtcapa& c = dtcapa;
  const Dtpart& d = dtpart;
  const bool check = dtflg1.lemcck;
  const int lout = dtqvza.lout;
  irej = 0;
  int kcorr = 0, imcorr[2] = {0, 0};
  c.nfsp = 0;
  int jrej = 0;
  if (check) {
    dt_evtemc(ppr[0], ppr[1], ppr[2], ppr[3], 1, 0, jrej);
    dt_evtemc(pta[0], pta[1], pta[2], pta[3], 2, 0, jrej);
  }
  // Masses of the incoming pair against the particle table.
  const double amp2 = mass2(ppr), amt2 = mass2(pta);
  const double tp2 = d.aam(idpr) * d.aam(idpr), tt2 = d.aam(idta) * d.aam(idta);
  bool correct =
      amp2 < 0.0 || amt2 < 0.0 || std::abs(amp2 - tp2) > 1e-5 || std::abs(amt2 - tt2) > 1e-5;
  if (correct) {
    if (lmssg && dtflg1.ioulev(3) > 0 && dtqvza.lpri > 4) {
      rt::write(lout, "(1X,A,A)", "TOSKUN:   warning! inconsistent projectile/target", " mass");
      rt::write(lout, "(20X,A,E12.4,A,E12.4)", "AMP2 = ", amp2, ", AAM(IDPR)**2 = ", tp2);
      rt::write(lout, "(20X,A,E12.4,A,E12.4)", "AMT2 = ", amt2, ", AAM(IDTA)**2 = ", tt2);
    }
    lmssg = false;
  }
  int idp = idpr;
  if (idp < 1 || idp > kHnHadrons) {
    idp = 1;
    correct = true;
  }
  if (correct) {
    double p1[4], p2[4];
    int jr = 0;
    dt_mashel(ppr, pta, d.aam(idp), d.aam(idta), p1, p2, jr);
    if (jr != 0) {
      mass_trsf_message();
      irej = 1;
      return;
    }
    for (int k = 0; k < 4; ++k) {
      ppr[k] = p1[k];
      pta[k] = p2[k];
    }
    ppr[4] = std::sqrt(std::abs(mass2(ppr)));
    pta[4] = std::sqrt(std::abs(mass2(pta)));
  }
  // Projectile in the target's rest frame.
  const double bg[4] = {pta[0] / pta[4], pta[1] / pta[4], pta[2] / pta[4], pta[3] / pta[4]};
  double p1 = 0, px = 0, py = 0, pz = 0, e1 = 0;
  dt_daltra(bg[3], -bg[0], -bg[1], -bg[2], ppr[0], ppr[1], ppr[2], ppr[3], p1, px, py, pz, e1);
  const double cx = p1 > 0.0 ? px / p1 : 0.0, cy = p1 > 0.0 ? py / p1 : 0.0;
  const double cz = p1 > 0.0 ? pz / p1 : 1.0;
  if (mode == 1) {
    dt_dtosku(idp, p1, e1, cx, cy, cz, idta);
  } else if (mode == 2) {
    int jst = 0;
    dt_elhain(idp, p1, e1, cx, cy, cz, idta, jst);
  } else {
    if (dtqvza.lpri > 4)
      rt::write(lout, "(1X,A,I4,A,I4,A)", "TOSKUN:   warning! inconsistent interaction mode", mode,
                " (INTHAD =", 0, ")");
    irej = 1;
    return;
  }
  const Hnfspa& f = hnfspa;
  if (f.irh == 1) {
    irej = 2;
    c.nfsp = 0;
    return;
  }
  // Final particles back into the caller's frame.
  for (int i = 1; i <= f.irh; ++i) {
    const int n = ++c.nfsp;
    double pp = 0;
    dt_daltra(bg[3], bg[0], bg[1], bg[2], f.cxrh(i) * f.plrh(i), f.cyrh(i) * f.plrh(i),
              f.czrh(i) * f.plrh(i), f.elrh(i), pp, c.pfsp(1, n), c.pfsp(2, n), c.pfsp(3, n),
              c.pfsp(4, n));
    c.idfsp(n) = f.itrh(i);
    const double q[4] = {c.pfsp(1, n), c.pfsp(2, n), c.pfsp(3, n), c.pfsp(4, n)};
    const double m2 = mass2(q);
    if (m2 < -0.001) {
      if (dtqvza.lpri > 4) {
        rt::write(lout, "(1X,A,I2,A)", "TOSKUN:   warning! final state particle (id = ", c.idfsp(n),
                  ") with negative mass^2");
        rt::write(lout, "(1X,5E12.4)", q[0], q[1], q[2], q[3], m2);
      }
      irej = 1;
      return;
    }
    c.pfsp(5, n) = std::sqrt(std::abs(m2));
    if (std::abs(c.pfsp(5, n) - d.aam(c.idfsp(n))) > 0.1) {
      if (dtqvza.lpri > 4) {
        rt::write(lout, "(1X,A,A,I2,A)", "TOSKUN:   warning! final state particle",
                  " (id = ", c.idfsp(n), ") with inconsistent mass");
        rt::write(lout, "(1X,2E12.4)", d.aam(c.idfsp(n)), c.pfsp(5, n));
      }
      if (++kcorr > 2) {
        irej = 1;
        return;
      }
      imcorr[kcorr - 1] = n;
    }
    if (check) dt_evtemc(-q[0], -q[1], -q[2], -q[3], 2, 0, jrej);
  }
  // Pairwise mass correction.
  if (kcorr > 0) {
    int a = imcorr[0], b = imcorr[1];
    if (kcorr == 1) {
      b = a == 1 ? 2 : a;
      a = 1;
    }
    if (check) {
      dt_evtemc(c.pfsp(1, a), c.pfsp(2, a), c.pfsp(3, a), c.pfsp(4, a), 2, 0, jrej);
      dt_evtemc(c.pfsp(1, b), c.pfsp(2, b), c.pfsp(3, b), c.pfsp(4, b), 2, 0, jrej);
    }
    const double qa[4] = {c.pfsp(1, a), c.pfsp(2, a), c.pfsp(3, a), c.pfsp(4, a)};
    const double qb[4] = {c.pfsp(1, b), c.pfsp(2, b), c.pfsp(3, b), c.pfsp(4, b)};
    double ra[4], rb[4];
    int jr = 0;
    dt_mashel(qa, qb, d.aam(c.idfsp(a)), d.aam(c.idfsp(b)), ra, rb, jr);
    if (jr != 0) {
      mass_trsf_message();
      irej = 1;
      return;
    }
    for (int k = 0; k < 4; ++k) {
      c.pfsp(k + 1, a) = ra[k];
      c.pfsp(k + 1, b) = rb[k];
    }
    c.pfsp(5, a) = std::sqrt(std::abs(mass2(ra)));
    c.pfsp(5, b) = std::sqrt(std::abs(mass2(rb)));
    if (check) {
      dt_evtemc(-ra[0], -ra[1], -ra[2], -ra[3], 2, 0, jrej);
      dt_evtemc(-rb[0], -rb[1], -rb[2], -rb[3], 2, 0, jrej);
    }
  }
  if (check) {
    int kr = 0;
    dt_evtemc(0.01, 0.01, 0.01, 0.01, 4, 102, kr);
    if (kr != 0) irej = 1;
  }
}

} // namespace voran
