// Stage bookkeeping of the QMD time evolution: the pre-equilibrium rule of a nucleon pair,
// the placement of the spectators, the row reservation and observer-time start of a stage,
// the history records of a step, and the merging of the clusters with the feedback of the next
// stage's spectators at the end of a stage.
#include <algorithm>
#include <cmath>

#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_run.hpp"
#include "records/dtevt.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

int nint(float v) { return static_cast<int>(std::lround(v)); }

bool is_baryon_type(int t) { return t <= 6 || t == 10 || t == 11 || t == 13 || t == 15; }
bool is_meson_type(int t) {
  return t == 7 || t == 8 || t == 9 || t == 12 || t == 14 || (t >= 85 && t <= 99);
}

void copy_spectator(int to, int from);

} // namespace

// Class of a nucleon for the pre-equilibrium rule: 10/20 untouched projectile/target
// nucleon, 11/21 and 12/22 below the low and high threshold in the projectile/target frame,
// 30 free. A struck nucleon that is slow in both frames (below the same threshold in the
// projectile and in the target frame) sits between the two nuclei in velocity: it is a
// participant of neither Fermi sea, as at mid-rapidity in collisions of some 0.1-0.3 GeV per
// nucleon, and is classed free, so that its collisions go on as without the rule. Regenerating
// the event instead would drop the events with such participants, nearly every central one at
// those energies.
int qmd_nucleon_class(int i) {
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  const Qmdevt& ev = qmdevt;
  const int id = b.issn(i);
  if (id >= 1 && id <= ev.improj + ev.imtg &&
      std::fabs(double(r.p(0, i)) - dtevt1.phkk(4, id)) < 1.0e-6)
    return id <= ev.improj ? 10 : 20;
  const float g = nnccss.gamtra, bt = nnccss.bettra;
  const float e1lab = g * (r.p(0, i) + bt * r.p(3, i));
  const float pz1lab = g * (r.p(3, i) + bt * r.p(0, i));
  const float pippa = g * (pz1lab - bt * e1lab);
  const float e1prs = g * (g * (e1lab - bt * pz1lab) - bt * pippa);
  const float t1 = e1lab - r.em(i), t2 = e1prs - r.em(i);
  const float threl = qmdkeep.threl, threh = qmdkeep.threh;
  if (t1 < threl) return t2 < threl ? 30 : 21;
  if (t2 < threl) return 11;
  if (t1 < threh) return t2 < threh ? 30 : 22;
  return t2 < threh ? 12 : 30;
}

int qmd_preequilibrium_iforb(int i1, int i2) {
  const int c1 = qmd_nucleon_class(i1), c2 = qmd_nucleon_class(i2);
  auto col = [](int c) {
    switch (c) {
    case 10:
    case 11: return 0;
    case 12: return 1;
    case 20:
    case 21: return 2;
    case 22: return 3;
    default: return 4;
    }
  };
  static constexpr int table[5][5] = {
      {1, 2, 0, 0, 0}, {2, 2, 0, 0, 0}, {0, 0, 1, 2, 0}, {0, 0, 2, 2, 0}, {0, 0, 0, 0, 0}};
  return table[col(c1)][col(c2)];
}

// Places every spectator at the time at which it has crossed the other nucleus.
void qmd_place_spectators() {
  Bl1& b = bl1;
  Bl4& r = bl4;
  const Nucloc& n = nucloc;
  const Iounits& io = iounits;
  const float betdif = n.betapr - n.betata;
  for (int l = ntotma + 1 - b.nspect; l <= ntotma; ++l) {
    const int lc = b.lastcl(l);
    if (lc >= -199999 && lc <= -100000) {
      const float tnew = (n.zmxta + n.betapr * r.x(0, l) - r.x(3, l)) / betdif;
      if (r.x(0, l) > tnew) {
        if (io.ioflag)
          rt::write_l(io.iou, "-8-", b.issn(l), l, tnew, r.x(0, l), r.x(1, l), r.x(2, l),
                      r.x(3, l));
        errex("1 wrong tnew in event???????");
      } else {
        const float x0old = r.x(0, l);
        r.x(0, l) = tnew;
        r.x(3, l) += (tnew - x0old) * n.betapr;
      }
    } else if (lc >= -299999 && lc <= -200000) {
      const float tnew = (r.x(3, l) - n.betata * r.x(0, l) - n.zmnpr) / betdif;
      if (r.x(0, l) > tnew) {
        if (io.ioflag) rt::write_l(io.iou, "-8-", tnew, r.x(0, l), r.x(1, l), r.x(2, l), r.x(3, l));
        errex("2 wrong tnew in event???????");
      } else {
        const float x0old = r.x(0, l);
        r.x(0, l) = tnew;
        r.x(3, l) += (tnew - x0old) * n.betata;
      }
    } else {
      if (io.ioflag) rt::write_l(io.iou, "-8-", l, "lastcl=", lc);
      errex("lastcl not correct for spectator in event");
    }
    r.tlast(l) = r.x(0, l);
    for (int mu = 0; mu <= 3; ++mu) r.qdot(mu, l) = 0;
  }
}

int qmd_rows_before(int k) {
  int o = 0;
  for (int j = 1; j < k; ++j) o += bl1.iclusz(j);
  return o;
}

// Rows reserved for the cluster of stage k, the observer-time start and the initial history
// records.
void qmd_stage_setup(int k) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  const Potblk& pb = potblk;
  const Nlist2& l2 = nlist2;
  const Parmbl& pm = parmbl;
  const Qmdevt& ev = qmdevt;
  const Iounits& io = iounits;
  if (k == 1) {
    const float s = std::pow(float(std::max(l2.n1, 25)) * float(std::max(l2.n2, 25)), 0.6666f);
    int a = static_cast<int>(s * 4.0f * 0.95f * std::log(9.0f + pb.elab));
    if (a <= 89) a = 90;
    int iaddit = static_cast<int>((0.3f * std::log(1.0f + pb.elab) + 1.0f) * float(a));
    const int used = b.nrbar(1) + b.nrmes(1);
    if (used + iaddit >= ntotma - b.nspect) {
      const int res = std::max(10, nint(float(iaddit) / 10.0f));
      iaddit = std::max(0, ntotma - b.nspect - used - res);
    }
    b.iclusz(1) = iaddit + used;
  } else {
    // ln(elab) <= 0 at or below 1 GeV leaves the floor of 90 rows.
    const float lg = pb.elab > 0 ? std::log(pb.elab) : -1.0f;
    const int iaddit = std::max(90, static_cast<int>(float(b.nrbar(k)) * 3.2f * lg));
    const int iclz = b.nrbar(k) + b.nrmes(k);
    b.iclusz(k) = iaddit + iclz;
    if (b.iclusz(k) + b.iclusz(1) >= ntotma + 1 - b.nspect) {
      const int idif = std::max(0, nint(0.4f * float(ntotma - b.nspect - b.iclusz(1) - iclz)));
      b.iclusz(k) = iclz + idif;
    }
  }
  b.lmax = qmd_rows_before(k);
  qmd_rows_used(b.lmax + b.iclusz(k));
  b.nonrel(k) = false;
  b.kclst = k;
  const int o = qmd_rows_before(k);
  const int nrow = b.nrbar(k) + b.nrmes(k);
  if (pm.ida(23) != 0) {
    const float u0 = pb.pnorm(0), u3 = pb.pnorm(3);
    const bool sw23 = l2.switch_(23);
    Bl2& b2 = bl2;
    b2.tbegin = 1.0e30f;
    float tmxobs = -1.0e30f;
    for (int l = o + 1; l <= o + nrow; ++l) {
      float tl = r.x(0, l), zl = r.x(3, l);
      if (sw23 && r.qdot(0, l) != 0) {
        tl = r.tlast(l);
        zl = r.x(3, l) + r.qdot(3, l) / r.qdot(0, l) * (r.tlast(l) - r.x(0, l));
      }
      const float tilobs = u0 * tl - u3 * zl;
      b2.tbegin = std::min(b2.tbegin, tilobs);
      tmxobs = std::max(tmxobs, tilobs);
    }
    tmxobs = std::max({tmxobs, 8.0f * nucloc.rr1, 8.0f * nucloc.rr2});
    float dt = ev.dtold;
    if (sw23) {
      if (k > 1) {
        const Nucloc& n = nucloc;
        for (int l = o + 1; l <= o + nrow; ++l) {
          if (r.qdot(0, l) > 0) {
            const float s = (r.tlast(l) - r.x(0, l)) / r.qdot(0, l);
            for (int mu = 0; mu <= 3; ++mu) r.x(mu, l) += r.qdot(mu, l) * s;
          }
          const float tilobs = u0 * r.x(0, l) - u3 * r.x(3, l);
          const float dtl = b2.tbegin - tilobs;
          const int id = b.issn(l);
          if (b.nclcnt(id) != 0 || id > b.nt) {
            const float pilobs = u0 * r.p(0, l) - u3 * r.p(3, l);
            for (int mu = 0; mu <= 3; ++mu) r.x(mu, l) += r.p(mu, l) / pilobs * dtl;
          } else {
            const float pz = r.p(0, l) * (id > l2.n1 ? n.betata : n.betapr);
            const float pilobs = u0 * r.p(0, l) - u3 * pz;
            r.x(3, l) += pz / pilobs * dtl;
            r.x(0, l) += r.p(0, l) / pilobs * dtl;
          }
        }
      }
      if (tmxobs > float(l2.ndt) * ev.dtold + b2.tbegin) {
        dt = tmxobs + 10.0f - b2.tbegin;
        if (io.ixflag)
          rt::write_l(io.ioe, " DT,DTOLD,TMXOBS,TBEGIN", dt, ev.dtold, tmxobs, b2.tbegin);
        if (io.ioflag) {
          rt::write_l(io.iou, "-8- dt has been modified dt,tmxobs,tbegin");
          rt::write_l(io.iou, "-8-", dt, tmxobs, b2.tbegin, "irun,itripl=", b.irun, b.itripl);
        }
      }
    }
    nlist3.dt = dt;
    b.nonrel(k) = true;
  } else {
    nlist3.dt = ev.dtold;
  }
  if (l2.nprint <= l2.ndt || pm.ida(42) == 1)
    for (int l = o + 1; l <= o + b.nrbar(k); ++l) history_particle(l, true);
}

// History records of the clusters itripl..nrclst after a step.
void qmd_step_history() {
  Bl1& b = bl1;
  int o = b.itripl == 1 ? 0 : b.iclusz(1);
  for (int kcl = b.itripl; kcl <= b.nrclst; ++kcl) {
    const int n = b.nrbar(kcl) + b.nrmes(kcl);
    if (n == 1) {
      if (b.ichbig(o + 1) != 5) {
        b.ichbig(o + 1) = 5;
        history_particle(o + 1, true);
      }
    } else {
      for (int l = o + 1; l <= o + n; ++l) history_particle(l, true);
    }
    o += b.iclusz(kcl);
  }
}

namespace {
// Copies the fields of a spectator row that travel with it back into the table.
void copy_spectator(int to, int from) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  b.ityp(to) = b.ityp(from);
  for (int mu = 0; mu <= 3; ++mu) {
    r.x(mu, to) = r.x(mu, from);
    r.qdot(mu, to) = r.qdot(mu, from);
    r.p(mu, to) = r.p(mu, from);
  }
  r.em(to) = r.em(from);
  r.decay(to) = r.decay(from);
  r.tlast(to) = r.tlast(from);
  b.issn(to) = b.issn(from);
  b.npidec(to) = b.npidec(from);
}
} // namespace

// Merges the clusters into cluster 1 and feeds the spectators of the next stage back.
void qmd_stage_close(int k, int itrmx) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  const Iounits& io = iounits;
  const Qmdevt& ev = qmdevt;
  int iof = b.iclusz(1);
  int lloop = b.nrbar(1) + b.nrmes(1);
  if (b.nrclst > 1) {
    for (int icl = 2; icl <= b.nrclst; ++icl) {
      for (int il = iof + 1; il <= iof + b.nrbar(icl) + b.nrmes(icl); ++il) {
        ++lloop;
        for (int mu = 0; mu <= 3; ++mu) {
          r.x(mu, lloop) = r.x(mu, il);
          r.p(mu, lloop) = r.p(mu, il);
        }
        r.em(lloop) = r.em(il);
        r.decay(lloop) = r.decay(il);
        r.tlast(lloop) = r.tlast(il);
        b.ityp(lloop) = b.ityp(il);
        b.npidec(lloop) = b.npidec(il);
        b.lastcl(lloop) = b.lastcl(il);
        b.issn(lloop) = b.issn(il);
      }
      b.nrbar(1) += b.nrbar(icl);
      b.nrmes(1) += b.nrmes(icl);
      iof += b.iclusz(icl);
    }
    b.iclusz(1) = b.nrbar(1) + b.nrmes(1);
    b.nrclst = (k % itrmx) + 1;
    if (lloop != b.iclusz(1)) errex("wrong lloop in event");
  } else {
    b.iclusz(1) = lloop;
    b.nrclst = (k % itrmx) + 1;
  }
  const int ntot = b.nt + b.npion;
  if (lloop + b.nspect != ntot) errex("wrong iclusz(1)+nspect in event");
  int ntt = 0, nrpion = 0, idelte = 0;
  const int lowest = ntotma + 1 - b.nspect;
  for (int l = ntotma; l >= lowest; --l) {
    const int ispmod = b.lastcl(l) / (-100000);
    if (ispmod < 0 || ispmod > 2) {
      if (io.ioflag) rt::write_l(io.iou, "-8- ispmod=", ispmod);
      errex("unclear situation for spectat lastcl in event");
    }
    if (ispmod == k && is_baryon_type(b.ityp(l))) {
      ++ntt;
      ++lloop;
      qmd_rows_used(lloop);
      copy_spectator(lloop, l);
      b.lastcl(lloop) = (-b.lastcl(l)) % 100000;
      b.ichbig(lloop) = b.ichbig(l) == 3 ? 3 : 0;
    }
  }
  for (int l = ntotma; l >= lowest; --l) {
    const int ispmod = b.lastcl(l) / (-100000);
    if (ispmod != k) {
      if (idelte > 0) {
        const int to = l + idelte;
        copy_spectator(to, l);
        b.lastcl(to) = b.lastcl(l);
        b.ichbig(to) = b.ichbig(l);
      }
      continue;
    }
    ++idelte;
    if (is_meson_type(b.ityp(l))) {
      ++lloop;
      ++nrpion;
      qmd_rows_used(lloop);
      copy_spectator(lloop, l);
      b.lastcl(lloop) = (-b.lastcl(l)) % 100000;
      b.ichbig(lloop) = b.ichbig(l) == 3 ? 3 : 0;
    }
  }
  if (ntt + nrpion != idelte) {
    if (io.ioflag) rt::write_l(io.iou, "-8- ntt=", ntt, "nrpion=", nrpion, "idelte=", idelte);
    errex("unidentified particle in spect.group");
  }
  b.nspect -= ntt + nrpion;
  if (k == itrmx && parmbl.ida(7) == 1)
    for (int il = 1; il <= b.nrbar(1) + b.nrmes(1); ++il) {
      const int id = b.issn(il);
      if (b.itdth(2, id) != 0) ofshel(8, il, id);
    }
  Potblk& pb = potblk;
  if (k == 1) {
    b.nsppr = 0;
    b.nspta = b.nspect;
    pb.pnorm(0) = ev.gam1;
    pb.pnorm(1) = pb.pnorm(2) = 0;
    pb.pnorm(3) = ev.gam1 * ev.beta1;
    b.nrbar(2) = ntt;
    b.nrmes(2) = nrpion;
  } else if (k == 2) {
    b.nspta = 0;
    pb.pnorm(0) = ev.gam2;
    pb.pnorm(1) = pb.pnorm(2) = 0;
    pb.pnorm(3) = ev.gam2 * ev.beta2;
    b.iclusz(2) = b.nrbar(2) = b.nrmes(2) = 0;
    b.nrbar(3) = ntt;
    b.nrmes(3) = nrpion;
  } else {
    b.iclusz(k) = b.nrbar(k) = b.nrmes(k) = 0;
    if (k + 1 <= ntotma) {
      b.nrbar(k + 1) = ntt;
      b.nrmes(k + 1) = nrpion;
    }
  }
  if (lloop + b.nspect != ntot) errex("error in sorting particl./event");
  if (k == 2 && b.nspect != 0) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- error at end of itripl-loop");
      for (int l = ntotma; l >= ntotma + 1 - b.nspect; --l)
        rt::write_l(io.iou, "-8-", l, "type=", b.ityp(l), b.npidec(l), "ident=", b.issn(l),
                    "lastcl=", b.lastcl(l));
    }
    errex("error:itripl=2 spectators.ne.0/event");
  }
}

} // namespace voran
