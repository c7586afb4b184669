// The time evolution of a QMD event: the preamble, up to three stages of ndt steps
// (participants, then projectile and target spectators fed back from the spectator region),
// inside each step the propagation and the collisions and decays of every cluster in time
// order, and the conservation check at the end. Alone in its object file so that a test can
// link its own scripted version instead.
#include <algorithm>
#include <cmath>
#include <span>

#include "numerics/flabrt.hpp"
#include "oldstring/oldstring.hpp"
#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_state.hpp"
#include "records/dtevt.hpp"
#include "records/kstorbk.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Values the evolution keeps from one event to the next.
struct Keep {
  int iruact = 0, itprn = 0;
  bool iclrst = false;
  int irest = 0, iresto = 0, itimdt = 0, itimx = 0;
};
Keep keep;

float stamp() {
  float t = 0, dum = 0;
  ierdum.ierr = systim(t, dum);
  return t;
}

void preamble_listing() {
  const Iounits& io = iounits;
  const int u = io.iou;
  const Parmbl& pm = parmbl;
  const Nlist2& l2 = nlist2;
  rt::write_l(u, "-8- input complete");
  const char* plus = "-8- ++++++++++++++++++++++++++++++++++++++++++++++";
  rt::write_l(u, plus);
  rt::write_l(u, "-8- switches :", l2.switch_);
  rt::write_l(u, "-8- ida(58):");
  rt::write(u, "(' -8- ',20i5)", pm.ida);
  rt::write_l(u, "-8- da(22):");
  rt::write(u, "(' -8- ',11f11.6)", pm.da);
  rt::write_l(u, plus);
}

// Collisions and decays of cluster kclst in the current step; false when the event must end.
bool collisions_and_decays() {
  Bl1& b = bl1;
  Timbl& tb = timbl;
  const Parmbl& pm = parmbl;
  const Nlist2& l2 = nlist2;
  Dnsblk& d = dnsblk;
  Cputim& ct = cputim;
  Keep& kp = keep;
  tb.tlstev = tb.time;
  float strt = stamp();
  const int nttot = b.nrbar(b.kclst) + b.nrmes(b.kclst);
  if (nttot < 2) {
    cbk.nument = 0;
  } else {
    coload();
    if (b.ierror == 1) return false;
  }
  ct.tmcoll += stamp() - strt;
  // Each pass executes one collision or decay; the list and the decays are finite, but a
  // fault that returns the same entry again must not hang the run.
  for (long pass = 0;; ++pass) {
    if (pass > 100000000L) flabrt(" devo-start", " no end of the collisions of one time step");
    if (pm.ida(36) > 1 && b.kclst == b.itripl) {
      if (l2.switch_(23)) {
        if (kp.itprn <= 40 && tb.tlstev >= d.timpri) d.jokall = 1;
      } else if (kp.itprn > 40) {
        d.jokall = 2;
      }
      if (d.jokall == 1) {
        const float dtpr = tb.tlstev - (tb.time + nlist3.dt);
        pribd(dtpr);
        ++kp.itprn;
        d.jokall = 0;
        d.timpri = static_cast<float>(kp.itprn);
      }
    }
    int ind = 0, iwhat = 0;
    fndnxt(ind, iwhat);
    if (pm.ida(24) == 1) {
      kp.irest = jrtime();
      if (kp.irest <= 1) errex("no cpu time left");
    }
    if (b.ierror == 1) return false;
    if (iwhat == 0) break;
    if (iwhat == 1) {
      const int i1 = cbk.i1c(ind), i2 = cbk.i2c(ind);
      const int ident1 = b.issn(i1), ident2 = b.issn(i2);
      int iforb = 0;
      const auto nuc = [&b](int i) { return b.ityp(i) == 1 || b.ityp(i) == 2; };
      if (qmdkeep.preequi && nuc(i1) && nuc(i2)) iforb = qmd_preequilibrium_iforb(i1, i2);
      coll(ind, iforb);
      if (resampling.lresamp) return false;
      if (iforb == 3) {
        b.ireli(ident1) = 1;
        b.ireli(ident2) = 1;
      }
    } else if (iwhat == 2) {
      rqmdec(ind);
      if (resampling.lresamp) return false;
    }
    if (b.ierror == 1) return false;
    b.ntclst = b.nrbar(b.kclst) + (pm.ida(11) == 1 ? 0 : b.nrmes(b.kclst));
  }
  return true;
}

} // namespace

void event() {
  Bl1& b = bl1;
  Bl3& b3 = bl3;
  Countb& c = countb;
  Timbl& tb = timbl;
  Nlist2& l2 = nlist2;
  const Nlist3& l3 = nlist3;
  const Parmbl& pm = parmbl;
  const Iounits& io = iounits;
  const Qmdevt& ev = qmdevt;
  Keep& kp = keep;
  Cputim& ct = cputim;

  rstall();
  if (io.ioflag) preamble_listing();
  b.iyy = ranfbk.iy;
  if (io.ioflag)
    rt::write_l(io.iou, "-8-", ranfbk.iy,
                "value of iy=input integer random number:", " irun=", b.irun);
  c.idcntd = c.idcntn = c.idcntr = c.iabspi = c.ncollt = c.npaubl = 0;
  b.npion = 0;
  b3.ievntn = 0;
  b.ibrhig = 0;
  if (l2.iz1 < -4) {
    b.idcdif = 0;
    b.inn2df = 0;
    b.ibrhig = 1;
  }
  b.nrclst = 1;
  b.kclst = 1;
  b.iofset = 0;
  tb.dtprop = 0;
  if (b.irun > kp.iruact) kp.itprn = 1;
  if (kp.itprn == 1) {
    kp.iruact = b.irun;
    Dnsblk& d = dnsblk;
    d.timpri = 1.0f;
    d.jokall = 0;
    d.hdcent = 0;
    d.tp11 = d.tp22 = d.tp33 = 0;
  }
  Nucloc& nl = nucloc;
  nl.betann = static_cast<float>(std::sqrt((ev.avirt - 1.0) / (ev.avirt + 1.0)));
  nl.gamnn = 1.0f / std::sqrt(1.0f - nl.betann * nl.betann);
  nnccss.gamtra = nl.gamnn;
  nnccss.bettra = -nl.betann;

  int itrmx = 1, itrmxr = 0, kdtr = 0;
  if (l2.switch_(22)) {
    itrmx = l2.switch_(17) ? 1 : 3;
    if (!open_restart_stream())
      flabrt(" devo-start", " restart stream \"devo.restart\" cannot be opened");
    if (rt::read_bin(lunqrs, itrmxr, kdtr) != rt::kIoOk)
      flabrt(" devo-start", " restart stream cannot be read at R0");
  } else {
    if (io.ioflag) rt::write_l(io.iou, "-8- irun=", b.irun);
    initev();
    if (io.ixflag) {
      rt::write_l(io.ioe, " IRUN,IERROR,IDA(23),B,ISWI17,BMAX17", b.irun, b.ierror, pm.ida(23),
                  l3.b, ev.iswi17, ev.bmax17);
      rt::write_l(io.ioe, " IFLPR,ICLD,SWITCH(17)", ev.iflpr, ev.icld, l2.switch_(17));
    }
    if (ev.iswi17 == 2) l2.switch_(17) = !(l3.b > ev.bmax17);
    if (b.irun == 1 && nlist1.ref != "lab" && ev.icld == 0) {
      const double em = bl2.emproj;
      const float betprl = static_cast<float>(ev.pproj / std::sqrt(em * em + ev.pproj * ev.pproj));
      const float gampl = 1.0f / std::sqrt(1.0f - betprl * betprl);
      const float zmxp = nl.zmxpr * nl.gamnn / gampl, zmnp = nl.zmnpr * nl.gamnn / gampl;
      const float zmxt = nl.zmxta * nl.gamnn, zmnt = nl.zmnta * nl.gamnn;
      if (io.ioflag) {
        const int u = io.iou;
        rt::write_l(u, "-8- zmxpr,zmnpr,zmxta,zmnta in the ref.system");
        rt::write_l(u, "-8-", nl.zmxpr, nl.zmnpr, nl.zmxta, nl.zmnta);
        rt::write_l(u, "-8- betapl=", nl.betapl, "betatl=", nl.betatl);
        rt::write_l(u, "-8- first event in the lab.system: ");
        rt::write_l(u, "-8- proj/target has z coordinates",
                    " between  zmxp>pr.n.>zmnp,zmxt>t.n.>zmnt");
        rt::write_l(u, "-8- zmxp,zmnp,zmxt,zmnt");
        rt::write_l(u, "-8-", zmxp, zmnp, zmxt, zmnt);
      }
    }
    if (b.ierror == 1) return;
    if (l2.iz1 < 0)
      b3.iqtot = luchge(b3.ityppr) / 3 + l2.iz2;
    else
      b3.iqtot = l2.iz1 + l2.iz2;
    if (l2.iz1 < 0 && ev.iflpr <= 0) {
      b.nrmes(1) = 1;
      b.nrbar(1) = b.nt - 1;
      b3.ntbar = ev.iflpr == 0 ? b.nt - 1 : b.nt - 2;
    } else {
      b.nrmes(1) = 0;
      b.nrbar(1) = b.nt;
      b3.ntbar = b.nt;
    }
    b.nspect = b.nsppr = b.nspta = 0;
    if (l2.switch_(17)) {
      itrmx = 1;
    } else {
      spctat(0, 1, false);
      qmd_place_spectators();
      itrmx = 3;
    }
    b.nspnuc = b.nspect;
  }
  const int irestl = b.nt <= 29 ? 2 : (b.nt <= 300 ? 5 : 12);
  if (io.ixflag)
    rt::write_l(io.ioe, " IRESTL,ITRMX,ITRMXR,NRBAR(1),NRMES(1)", irestl, itrmx, itrmxr, b.nrbar(1),
                b.nrmes(1));

  for (int itripl = 1; itripl <= itrmx; ++itripl) {
    b.itripl = itripl;
    if (itripl < itrmxr) continue;
    if (itripl != itrmxr) {
      tb.time = 0;
      tb.tlstev = 0;
      qmd_stage_setup(itripl);
    }
    float timdt = stamp();
    (void)timdt;
    const int ndt = l2.ndt;
    for (int kdt = 1; kdt <= ndt; ++kdt) {
      b.kdt = kdt;
      if (l2.switch_(22)) {
        if (kdt < kdtr) continue;
        if (!kp.iclrst) {
          kp.iclrst = true;
          const int ndtsv = l2.ndt;
          rstart();
          l2.ndt = ndtsv;
        }
      }
      int istop = 0;
      if (pm.ida(24) == 1) {
        kp.iresto = kp.irest;
        kp.irest = jrtime();
        if (!(l2.switch_(23) && itripl > 1)) kp.itimdt = kp.iresto - kp.irest;
        kp.itimx = std::max(kp.itimdt, b.irun != 0 ? kp.itimx : 0);
        if (kp.irest < 2 * kp.itimdt || kp.irest <= irestl ||
            (l2.switch_(23) && kp.irest < 2 * kp.itimx))
          istop = 1;
      } else if (pm.ida(24) == 2) {
        if (!l2.switch_(23) && l2.ndt <= 499 && kdt == l2.ndt && itripl == 1) istop = 2;
      }
      if (istop != 0 && io.ioflag)
        rt::write_l(io.iou, "-rend- would have been called istop=", istop);
      nlist3.dt = (itripl == 1 && kdt <= ev.ikdtsw) ? 0.5f * ev.dtold : ev.dtold;
      const bool empty = itripl > 1 && (l2.switch_(21) || (!l2.switch_(17) && c.ncollt == 0));
      if (!empty) {
        if (kdt == l2.idtcl) {
          clustr();
          if (b.ierror == 1) return;
        }
        c.ncoll = 0;
        tb.timmax = tb.time + nlist3.dt;
        int itrig = (kdt - 1) % 5 == 0 ? 0 : 1;
        b.iofset = qmd_rows_before(itripl);
        const int nrcl = b.nrclst;
        for (int kclst = itripl; kclst <= nrcl; ++kclst) {
          b.kclst = kclst;
          if (b.iofset + b.iclusz(kclst) >= ntotma + 1 - b.nspect) {
            if (io.ioflag) rt::write_l(io.iou, "-8-", b.iofset, b.iclusz(kclst), ntotma, b.nspect);
            errex("ntotma is too low, error in event");
            if (b.ierror == 1) return;
          }
          float strt = stamp();
          const int ntt = b.nrbar(kclst), nrpion = b.nrmes(kclst);
          b.ntclst = pm.ida(11) == 1 ? ntt : ntt + nrpion;
          if (b.ntclst == 0) {
            b.iofset += b.iclusz(kclst);
            continue;
          }
          if (b.ntclst > 1) {
            if (kdt % 10 != 0 && b.nonrel(kclst)) {
              int itrigg = -1;
              relham(itrigg, ntt, nrpion);
            } else {
              relham(itrig, ntt, nrpion);
            }
            if (resampling.lresamp) return;
          }
          ct.tmprop += stamp() - strt;
          if (b.ierror == 1) return;
          if (kdt != l2.idtcl - 1) {
            if (!l2.switch_(12)) {
              if (!collisions_and_decays()) return;
            }
            comprs(0);
            if (b.ierror == 1) return;
            if (!l2.switch_(21) && !l2.switch_(17) && itripl == 1)
              spctat(b.iofset, kclst, l2.switch_(23));
          }
          b.iofset += b.iclusz(kclst);
        }
        c.ncollt += c.ncoll;
        qmdkeep.xcoll += static_cast<float>(c.ncoll);
      }
      int nall = b.nspect;
      for (int k = 1; k <= b.nrclst; ++k) nall += b.nrbar(k) + b.nrmes(k);
      if (nall != b.nt + b.npion) {
        errex("event:wrong particle number in main");
        if (b.ierror == 1) return;
      }
      if (l2.nprint > 0 && kdt % l2.nprint == 0) qmd_step_history();
      tb.time += nlist3.dt;
      timdt = stamp();
    }
    qmd_stage_close(itripl, itrmx);
  }
  cnstst(2);
  if (l2.iz1 == -9 || l2.iz1 == -8 || l2.iz1 == -6) {
    if (c.ncollt == 0) b.inn2df = 1;
    for (int l = 1; l <= b.nrbar(1) + b.nrmes(1); ++l) {
      if (b.issn(l) != 1) continue;
      if (b.nclcnt(1) == 1)
        b.idcdif = 1;
      else
        b.ierror = 1;
      break;
    }
  }
}

} // namespace voran
