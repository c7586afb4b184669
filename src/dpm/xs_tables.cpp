// Cross-section tables: the Glauber cross sections of the current projectile on the current
// (or composite) target over a grid of energies and photon virtualities, and the elastic
// hadron-nucleon table of nucleons and pions over laboratory momentum.
#include <algorithm>
#include <cmath>

#include "dpm/glauber.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

// Points of a grid from lo to hi in n steps, equal in value or, when logarithmic, in log10.
double grid_point(double lo, double step, int i, bool logarithmic) {
  return logarithmic ? std::pow(10.0, std::log10(lo) + (i - 1) * step) : lo + (i - 1) * step;
}

constexpr int kPoints = 151;
constexpr int kSlots = 5;
constexpr double kDelta = 0.022006866637759876; // (log10 20 + 2)/150

struct ElasticTable {
  double sigep[kSlots][kPoints] = {};
  double sigen[kSlots][kPoints] = {};
  bool linit = false;
};
ElasticTable etab;

// Projectile slot of particle index 1..23 (0: none): p, n, pi+, pi-, pi0.
int slot_of(int k) {
  switch (k) {
  case 1: return 1;
  case 8: return 2;
  case 13: return 3;
  case 14: return 4;
  case 23: return 5;
  default: return 0;
  }
}

double plab_point(int i) { return std::pow(10.0, -2.0 + (i - 1) * kDelta); }

} // namespace

void dt_xstabl(const double* what, int ixsqel, int /*iratio*/) {
  const Dtqvza& q = dtqvza;
  double elo = std::abs(what[0]), ehi = std::abs(what[1]);
  if (elo > ehi) elo = ehi;
  const bool lab = what[0] > 0.0 || what[1] > 0.0;
  int nebins = std::max(1, static_cast<int>(std::abs(what[2])));
  bool elog = what[2] < 0.0;
  // A logarithmic grid needs positive limits; a single point needs no step.
  if (elog && elo <= 0.0) {
    if (elo != ehi) rt::stop_error(" XSTABL: logarithmic energy grid with a limit at or below 0");
    elog = false;
  }
  const double estep = elog ? (std::log10(ehi) - std::log10(elo)) / nebins : (ehi - elo) / nebins;
  double q2lo = what[3], q2hi = what[4];
  if (q2lo > q2hi) q2lo = q2hi;
  int nqbins = std::max(1, static_cast<int>(std::abs(what[5])));
  bool qlog = what[5] < 0.0;
  if (qlog && q2lo <= 0.0) {
    if (q2lo != q2hi) rt::stop_error(" XSTABL: logarithmic Q2 grid with a limit at or below 0");
    qlog = false;
  }
  const double qstep =
      qlog ? (std::log10(q2hi) - std::log10(q2lo)) / nqbins : (q2hi - q2lo) / nqbins;
  if (ehi == elo) nebins = 0;
  if (q2hi == q2lo) nqbins = 0;

  const Dtprta& c = dtprta;
  if (q.lpri > 4) {
    rt::write(
        q.lout,
        "(/,1X,'XSTABL:  E_lo  =',E10.3,' GeV  E_hi  =',E10.3,                      ' GeV     Lab "
        "= ',L1,'  qel: ',I2,/,10X,'Q2_lo =',F10.5,                  ' GeV^2  Q2_hi =',F10.5,' "
        "GeV^2',/,10X,'id_p = ',I2,                      '   A_p = ',I3,'   A_t = ',I3,/)",
        elo, ehi, lab, ixsqel, q2lo, q2hi, c.ijproj, c.ip, c.it);
    rt::write(q.lout, "(1X,A,/)", "(E,STOT,SELA,SQEP,SQET,SQE2,SINE,SPROD)");
  }
  Dtcomp& comp = dtcomp;
  if (comp.ncompo > 0) {
    double sum = 0.0;
    for (int k = 1; k <= comp.ncompo; ++k) sum += comp.emufra(k);
    if (sum > 0.0)
      for (int k = 1; k <= comp.ncompo; ++k) comp.emufra(k) /= sum;
  }
  const Dtglxs& g = dtglxs;
  for (int i = 1; i <= nebins + 1; ++i) {
    const double e = grid_point(elo, estep, i, elog);
    for (int j = 1; j <= nqbins + 1; ++j) {
      const double virt = grid_point(q2lo, qstep, j, qlog);
      dtglxs.q2 = virt;
      double ecm = e;
      if (lab) {
        double en = e, p = 0.0;
        ecm = 0.0;
        dt_ltini(c.ijproj, 1, en, p, ecm, 0);
      }
      const double x = 0.0;
      const double q2i = c.ijproj == 7 ? virt : 0.0;
      if (comp.ncompo > 0) {
        for (int k = 1; k <= comp.ncompo; ++k)
          dt_xsglau(c.ip, comp.iemuma(k), c.ijproj, x, q2i, ecm, 1, 1, -k);
        double s[7] = {};
        for (int k = 1; k <= comp.ncompo; ++k) {
          const double f = comp.emufra(k);
          s[0] += f * g.xstot(1, 1, k);
          s[1] += f * g.xsela(1, 1, k);
          s[2] += f * g.xsqep(1, 1, k);
          s[3] += f * g.xsqet(1, 1, k);
          s[4] += f * g.xsqe2(1, 1, k);
          s[5] += f * g.xspro(1, 1, k);
          s[6] += f * (g.xstot(1, 1, k) - g.xsela(1, 1, k) - g.xsqep(1, 1, k) - g.xsqet(1, 1, k) -
                       g.xsqe2(1, 1, k));
        }
        if (q.lpri > 4) rt::write(q.lout, "(8E9.3)", e, s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
      } else {
        dt_xsglau(c.ip, c.it, c.ijproj, x, q2i, ecm, 1, 1, -1);
        if (q.lpri > 4) {
          const double sine = g.xstot(1, 1, 1) - g.xsela(1, 1, 1) - g.xsqep(1, 1, 1) -
                              g.xsqet(1, 1, 1) - g.xsqe2(1, 1, 1);
          rt::write(q.lout, "(11E10.3)", e, g.xstot(1, 1, 1), g.xsela(1, 1, 1), g.xsqep(1, 1, 1),
                    g.xsqet(1, 1, 1), g.xsqe2(1, 1, 1), g.xspro(1, 1, 1), sine, g.xsdel(1, 1, 1),
                    g.xsdqe(1, 1, 1), g.xsdel(1, 1, 1) + g.xsdqe(1, 1, 1));
        }
      }
    }
  }
}

void dt_sigtbl_reset() { etab = ElasticTable(); }

void dt_sigtbl(int jp, int jt, double ptot, double& sige, int mode) {
  const int ldat = dtqvza.ldat;
  if (mode == 1 || mode == -1) {
    if (mode == 1) {
      rt::OpenSpec how;
      how.file = "outdata0/sigtab.out";
      how.status = rt::Status::Unknown;
      if (rt::open_unit(ldat, how) != 0) rt::stop_error(" SIGTBL: cannot open outdata0/sigtab.out");
    }
    for (int i = 1; i <= kPoints; ++i) {
      const double pl = plab_point(i);
      for (int k = 1; k <= 23; ++k) {
        const int sl = slot_of(k);
        if (sl == 0) continue;
        double stot = 0;
        dt_xshn(k, 1, pl, 0.0, stot, etab.sigep[sl - 1][i - 1]);
        dt_xshn(k, 8, pl, 0.0, stot, etab.sigen[sl - 1][i - 1]);
      }
      if (mode == 1)
        rt::write(ldat, "(F5.1,10F7.2)", pl, etab.sigep[0][i - 1], etab.sigep[1][i - 1],
                  etab.sigep[2][i - 1], etab.sigep[3][i - 1], etab.sigep[4][i - 1],
                  etab.sigen[0][i - 1], etab.sigen[1][i - 1], etab.sigen[2][i - 1],
                  etab.sigen[3][i - 1], etab.sigen[4][i - 1]);
    }
    if (mode == 1) rt::close_unit(ldat);
    etab.linit = true;
    return;
  }
  sige = -1.0;
  if (!etab.linit || jp < 1 || jp > 23 || ptot < 0.01 || ptot > 20.0) return;
  const int sl = slot_of(jp);
  if (sl == 0 || (jt != 1 && jt != 8)) return;
  const double x = std::log10(ptot);
  int i1 = 0, i2 = 0;
  if (x <= -2.0) {
    i1 = i2 = 1;
  } else if (x >= std::log10(20.0)) {
    i1 = i2 = kPoints;
  } else {
    i1 = 1 + static_cast<int>((x + 2.0) / kDelta);
    if (i1 >= kPoints) i1 = kPoints - 1; // rounding just below log10 20
    i2 = i1 + 1;
  }
  const double x1 = -2.0 + (i1 - 1) * kDelta, x2 = -2.0 + (i2 - 1) * kDelta;
  const double r = x2 - x1 > 1.0e-10 ? (x - x1) / (x2 - x1) : 0.0;
  const double* sig = jt == 1 ? etab.sigep[sl - 1] : etab.sigen[sl - 1];
  sige = sig[i1 - 1] + r * (sig[i2 - 1] - sig[i1 - 1]);
}

} // namespace voran
