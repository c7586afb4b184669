// The QMD event call. Final nucleons of the QMD generator may come out below their mass shell,
// in the laboratory or in the projectile's rest frame: such nucleons are still bound, and are
// collected into a projectile-side and a target-side group that join the matching residual
// nucleus. The excitation of the residues is limited by what the event can give them, the phi
// meson is decayed here, and the event is then closed like every generator event.
#include <algorithm>
#include <cmath>

#include "decay/hadron_decay.hpp"
#include "ions/event_conversion.hpp"
#include "ions/eventd.hpp"
#include "ions/particle_maps.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "qmd/qmd_events.hpp"
#include "records/cmblnc.hpp"
#include "records/dimpar.hpp"
#include "records/dtevt.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/nucdat.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

// Energy per emitted particle and the least excitation of the excitation limit (GeV).
constexpr double kEmitted = 0.007680063063788101;
constexpr double kExcMin = 0.030720252255152403;

// Bound nucleons of the projectile side (1) and of the target side (2).
struct BoundGroups {
  int ibions[3], icions[3], count[3];
  double amions[3], etions[3], pxions[3], pyions[3], pzions[3];
  void clear(int k) {
    ibions[k] = icions[k] = count[k] = 0;
    amions[k] = etions[k] = pxions[k] = pyions[k] = pzions[k] = 0;
  }
};

struct QmdFrame {
  double epernu, gamprc, etaprc;
};

void too_many(const char* line) {
  rt::write_l(iounit::lunerr, line);
  rt::write_l(iounit::lunerr, "      should ignore this event");
  cmblnc.lresmp = true;
}

void negative_notice(const char* text, double t, int ifid, double m) {
  if (t < -0.026) rt::write_l(iounit::lunout, text, t, ifid, m, " ***");
  if (t < -0.016) rt::write_l(iounit::lunerr, text, t, ifid, m, " ***");
}

// Residual k (the k-th residual entry, or a group left without one): slot masses, the bound
// group added, the excitation limits and the laboratory momentum. (a, z, px, py, pz, e, m) is
// the entry in the generator frame; without an entry they are zero and the group is the nucleus.
bool qmd_residual(int k, bool entry, int a, int z, double px, double py, double pz, double e,
                  double m, BoundGroups& grp, const QmdFrame& q) {
  Evtcnv& s = evtcnv;
  const Cmblnc& c = cmblnc;
  const Genstk& g = genstk;
  const int n = ++s.nresnc;
  if (n > 2) flabrt("EVEQMD", "NRESNC.GT.2");
  const bool laddnc = k <= 2 && grp.count[k] > 0;
  if (laddnc) {
    double gx, gy, gz;
    event_from_lab(grp.pxions[k], grp.pyions[k], grp.pzions[k], gx, gy, gz);
    if (!entry) {
      a = grp.ibions[k];
      z = grp.icions[k];
      px = gx;
      py = gy;
      pz = gz;
      e = grp.etions[k];
    } else {
      a += grp.ibions[k];
      z += grp.icions[k];
      px += gx;
      py += gy;
      pz += gz;
      e += grp.etions[k];
    }
    m = std::sqrt(std::max((e - std::sqrt(px * px + py * py + pz * pz)) *
                               (e + std::sqrt(px * px + py * py + pz * pz)),
                           0.0));
    grp.clear(k);
  }
  event_slot_masses(n, a, z);
  s.ersnc(n) = e;
  s.ekrsnc(n) = e - m;
  s.tvrsnc(n) = m - s.anrsnc(n);
  if (laddnc && s.tvrsnc(n) < 0) {
    s.tvrsnc(n) = 0;
    if (z < 1 || z == a) s.tvrsnc(n) = (a - 1) * 0.001 * flrndm();
    s.ersnc(n) = s.ekrsnc(n) + s.anrsnc(n) + s.tvrsnc(n);
  }
  // Excitation limit: a share of what the event leaves after the products' masses.
  const double exglob = c.umoini - resnuc.amntar - s.amprct - (g.np - g.np0) * kEmitted;
  double excmax = exglob * 0.5 * a / s.ibtot + kExcMin;
  excmax = std::min(excmax, (k == 1 ? s.iat : s.iap) * nucdat.aefrmx);
  // The limit concerns positive excitations; a nucleus below its ground state keeps its own.
  if (s.tvrsnc(n) + kEmitted > 0) {
    const double redctn = ((excmax + kEmitted) / (s.tvrsnc(n) + kEmitted)) *
                          (1 + (q.epernu / 0.2) * (q.epernu / 0.2));
    if (redctn < 1) {
      s.tvrsnc(n) *= redctn;
      s.ersnc(n) = s.ekrsnc(n) + s.anrsnc(n) + s.tvrsnc(n);
    }
  }
  const double mm = s.anrsnc(n) + s.tvrsnc(n);
  const double ek = std::max(s.ekrsnc(n), 0.0);
  const double p = std::sqrt(ek * (2 * mm + ek));
  const double pr = std::sqrt(px * px + py * py + pz * pz);
  double gx = 0, gy = 0, gz = 0;
  if (pr > 0) {
    gx = px / pr * p;
    gy = py / pr * p;
    gz = pz / pr * p;
  }
  event_to_lab(gx, gy, gz, s.pxrsnc(n), s.pyrsnc(n), s.pzrsnc(n));
  // Second reduction, by the share of the excitation in the nucleus' energy of motion: in the
  // projectile's rest frame for the projectile-side residue, in the laboratory for the other.
  double ekrest = s.ekrsnc(n);
  if (k == 1) {
    ekrest = q.gamprc * s.ersnc(n) -
             (c.pxprct * s.pxrsnc(n) + c.pyprct * s.pyrsnc(n) + c.pzprct * s.pzrsnc(n)) / s.amprct -
             s.anrsnc(n) - s.tvrsnc(n);
  }
  if (s.tvrsnc(n) > 0 && ekrest + s.tvrsnc(n) > 0) {
    double redctn = s.tvrsnc(n) / (ekrest + s.tvrsnc(n));
    if (redctn > 5e-16) redctn = std::sqrt(redctn);
    s.tvrsnc(n) *= redctn;
  }
  const double pl2 =
      s.pxrsnc(n) * s.pxrsnc(n) + s.pyrsnc(n) * s.pyrsnc(n) + s.pzrsnc(n) * s.pzrsnc(n);
  const double mt = s.anrsnc(n) + s.tvrsnc(n);
  s.ersnc(n) = std::sqrt(mt * mt + pl2);
  s.ekrsnc(n) = s.ersnc(n) - mt;
  return event_light_residual(n, "DEVO");
}

} // namespace

void zrrqcm() { clear_event_record(); }

void eveqmd(int ijij, double /*pooo*/, double /*ekee*/, double txi, double tyi, double tzi,
            double we, int /*imat*/) {
  Evtcnv& s = evtcnv;
  Cmblnc& c = cmblnc;
  Genstk& g = genstk;
  Dtevt1& e1 = dtevt1;
  const Dtevt2& e2 = dtevt2;
  event_frame(ijij, txi, tyi, tzi, we);
  s.iap = part.ibar(s.ij);
  s.izp = part.ich(s.ij);
  if (s.ij >= 0) {
    rt::write_l(iounit::lunout, " ---> DEVO called for a particle");
    for (int u : {iounit::lunout, iounit::lunerr})
      rt::write_l(u, " ---> DEVO only implemented for A>1", s.iap, s.iat);
    flabrt("EVEQMD", "EVEQMD: A=<1");
  }
  const double ap = s.iap;
  QmdFrame q;
  q.epernu = c.ekprct / ap;
  q.gamprc = (c.ekprct + s.amprct) / s.amprct;
  q.etaprc = c.ptprct / s.amprct;
  s.ppernu = c.ptprct / ap;
  const float elgev = static_cast<float>(0.938 * ap * q.epernu / s.amprct);
  zrrqcm();
  rrqmd(elgev, s.iap, s.izp, s.iat, s.izt);
  event_attempt_start();
  BoundGroups grp;
  grp.clear(1);
  grp.clear(2);
  int ntrsnc = 0;
  bool lastpart = true;
  for (int i = 1; i <= e1.nhkk; ++i) {
    const int st = e1.isthkk(i);
    if (st != 1 && st != 1001) continue;
    double px = e1.phkk(1, i), py = e1.phkk(2, i), pz = e1.phkk(3, i), e = e1.phkk(4, i);
    double p = std::sqrt(px * px + py * py + pz * pz);
    if (st == 1001) {
      lastpart = false;
      const int k = ntrsnc + 1;
      const bool group = k <= 2 && grp.count[k] > 0;
      ntrsnc = k;
      if (e2.idres(i) < 1 && !group) continue;
      if (!qmd_residual(k, e2.idres(i) >= 1, e2.idres(i), e2.idxres(i), px, py, pz, e,
                        e1.phkk(5, i), grp, q))
        return;
      continue;
    }
    if (!lastpart) {
      rt::write_l(iounit::lunout, " <<< Unexpected entry from Devo !!! >>>");
      rt::write_l(iounit::lunerr, " <<< Unexpected entry from Devo !!! >>>");
      flabrt("EVEQMD", "??? ENTRY FROM DEVO ???");
    }
    if (e2.idbam(i) == 96) {
      // The phi meson: decayed here, its products stored.
      if (g.np > dimpar::mxp - 3) {
        too_many(" ---> too many secondaries from DEVO");
        return;
      }
      double cx = 0, cy = 0, cz = 1;
      if (p > 0) {
        cx = px / p;
        cy = py / p;
        cz = pz / p;
      }
      double lx, ly, lz;
      event_to_lab(cx, cy, cz, lx, ly, lz);
      const double mphi = std::sqrt(std::max((e - p) * (e + p), 0.0));
      const int first = g.np + 1;
      chddcy(-96, p, e - mphi, lx, ly, lz, -2, 0, 0, we);
      for (int kp = first; kp <= g.np; ++kp) event_product_sums(kp);
      continue;
    }
    const int jbfid = idd2f(e2.idbam(i));
    const int ifid = part.kptoip(jbfid);
    if (ifid < 1) {
      rt::write_l(iounit::lunerr, " ---> dEVO Voran pid out of range", ifid);
      rt::write_l(iounit::lunerr, "             just ignore this one");
      rt::write_l(iounit::lunerr, "             QMD id", e2.idbam(i), i, e1.nhkk);
      c.lresmp = true;
      return;
    }
    if (g.np > dimpar::mxp - 1) {
      too_many(" ---> too many secondaries from DEVO");
      return;
    }
    const double mg = e1.phkk(5, i), m = part.am(part.iptokp(ifid));
    double ep = q.gamprc * e - q.etaprc * pz;
    double pzp = q.gamprc * pz - q.etaprc * e;
    double pp = std::sqrt(px * px + py * py + pzp * pzp);
    const double t = e - mg, tp = ep - mg;
    const double tkiini = t, tkipin = tp;
    const int np = ++g.np;
    double tki = t, plr;
    if (t < 0) {
      negative_notice(" *** Negative (lab) kin. energy from Devo ", t, ifid, m);
      plr = p;
      tki = std::sqrt(p * p + m * m) - m;
      e = tki + m;
      ep = q.gamprc * e - q.etaprc * pz;
      pzp = q.gamprc * pz - q.etaprc * e;
      pp = std::sqrt(px * px + py * py + pzp * pzp);
    } else if (tp < 0) {
      negative_notice(" *** Negative (prj) kin. energy from Devo ", tp, ifid, m);
      ep = std::sqrt(pp * pp + m * m);
      e = q.gamprc * ep + q.etaprc * pzp;
      pz = q.gamprc * pzp + q.etaprc * ep;
      p = std::sqrt(px * px + py * py + pz * pz);
      tki = std::max(e - m, 0.0);
      plr = std::sqrt((2 * m + tki) * tki);
    } else {
      plr = std::sqrt((2 * m + tki) * tki);
    }
    double cx = 0, cy = 0, cz = 1;
    if (p > 0) {
      cx = px / p;
      cy = py / p;
      cz = pz / p;
    }
    double lx, ly, lz;
    event_to_lab(cx, cy, cz, lx, ly, lz);
    g.set(np, ifid, tki, plr, lx, ly, lz, we);
    // Nucleons below their mass shell are still bound: to the target side when so in the
    // laboratory, otherwise by their laboratory energy.
    const double eth = ifid == 1 || ifid == 8 ? 0.0 : -1e30;
    int k = 0;
    if (tkiini < eth) {
      k = 2;
    } else if (tkipin < eth) {
      k = tki > 0.5 * q.epernu ? 1 : 2;
      if (k == 2) tki = std::min(tki, 0.0);
    }
    if (k == 0) {
      event_product_sums(np);
      continue;
    }
    --g.np;
    const int h = part.iptokp(ifid);
    grp.count[k] += 1;
    grp.amions[k] += m;
    grp.etions[k] += tki + m;
    grp.pxions[k] += p * lx;
    grp.pyions[k] += p * ly;
    grp.pzions[k] += p * lz;
    grp.ibions[k] += part.ibar(h);
    grp.icions[k] += part.ich(h);
  }
  // A group whose residual entry never came is a residual of its own.
  for (int k = ntrsnc + 1; k <= 2; ++k)
    if (grp.count[k] > 0 && !qmd_residual(k, false, 0, 0, 0, 0, 0, 0, 0, grp, q)) return;
  if (g.np == g.np0 && s.nresnc == 0) {
    for (int u : {iounit::lunerr, iounit::lunout})
      rt::write_l(u, " *** No particle out of dEVO !!!", s.izp, s.iap, s.izt, s.iat, q.epernu,
                  " ***");
    c.lresmp = true;
    return;
  }
  event_closure(eveqmd_rules);
}

} // namespace voran
