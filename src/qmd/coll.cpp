// Execution of one entry of the collision list: timing and pair checks, the partners brought to
// the collision point, the final state of the two-body driver, the formation-time and Pauli
// tests, and then either the accepted state (bookkeeping, mass shells, decay times, history
// record, propagation) or the two partners restored exactly as they were.
#include <algorithm>
#include <cmath>
#include <span>

#include "numerics/flabrt.hpp"
#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd/qmd_state.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/lujets.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdcoll.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kNcrit = 600; // string-record fill above which it is purged

// One record per formation point on the history stream.
void formation_record(int slot, int ident) {
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  float pform[4], xform[4];
  const float q0 = r.qdot(0, slot);
  for (int mu = 0; mu <= 3; ++mu) {
    pform[mu] = r.p(mu, slot) + r.frfp(mu, ident);
    xform[mu] = q0 != 0 ? (r.tdtg(ident) - r.x(0, slot)) * r.qdot(mu, slot) / q0 + r.x(mu, slot)
                        : r.x(mu, slot);
  }
  if (!rt::unit_opened(lunqhs)) return;
  const int z = 0;
  rt::write_bin(lunqhs, b.ityp(slot), b.issn(slot), b.npidec(slot),
                std::span<const float>(xform, 4), std::span<const float>(pform, 4), r.em(slot),
                0.0f, z, z);
}

} // namespace

void coll(int ind, int& iforb) {
  Cbk& c = cbk;
  Bl1& b = bl1;
  Bl4& r = bl4;
  Timbl& tb = timbl;
  Ioutbk& o = ioutbk;
  Routbk& ro = routbk;
  Prpsto& ps = prpsto;
  Countb& cn = countb;
  const Parmbl& pm = parmbl;
  const Nlist2& nl = nlist2;
  const Iounits& io = iounits;
  auto drop = [&]() { c.i1c(ind) = -1; };
  const int i1 = c.i1c(ind), i2 = c.i2c(ind);
  const int icf1 = i1, icf2 = i2;
  o.i1 = i1;
  o.i2 = i2;
  o.i3 = o.i4 = 0;
  const int ident1 = b.issn(i1), ident2 = b.issn(i2);
  --b.idud(1, ident1);
  --b.idud(1, ident2);
  float dtceff = 0;
  o.iqsq = 0;
  if (b.itdth(5, ident1) < 0) {
    b.itdth(5, ident1) = b.itdth(5, ident2) = 0;
    o.iqsq = 1;
    dtceff = r.datsto(ident1) - r.tlast(i1);
    r.datsto(ident1) = r.datsto(ident2);
    if (dtceff < 0) {
      errex("coll:wrong dtceff");
      if (resampling.lresamp) return;
    }
  }
  tb.tnexev = c.ctime(ind);
  if (tb.tlstev > tb.tnexev) {
    if (io.ioflag) rt::write_l(io.iou, "-8- ??? tlstev>tnexev", tb.tnexev, tb.tlstev);
    return drop();
  }
  tb.tlstev = tb.tnexev;
  if (tb.tnexev > tb.timmax) {
    if (io.ioflag) rt::write_l(io.iou, "-8- coll??? tnexev>timmax", tb.tnexev, tb.timmax);
    return drop();
  }
  tb.dtprop = tb.tnexev - (tb.time + nlist3.dt);
  const float dtprop = tb.dtprop;
  bool absrb = false;
  int ntag12 = 0;
  const int ncoli1 = b.nclcnt(ident1), ncoli2 = b.nclcnt(ident2);
  int itagdl = 0;
  if (iforb == 1) return drop();
  const int n1o = bl3.n1old, n2o = bl3.n2old;
  auto in_proj = [n1o](int id) { return id >= 1 && id <= n1o; };
  auto in_targ = [n1o, n2o](int id) { return id > n1o && id <= n1o + n2o; };
  if (nl.switch_(8) && ncoli1 == 0 && ncoli2 == 0 &&
      ((in_proj(ident1) && in_proj(ident2)) || (in_targ(ident1) && in_targ(ident2)))) {
    cn.xfirst += 1;
    return drop();
  }
  if (pm.ida(47) == 1 && ((b.itdth(1, ident1) != 0 && b.itdth(2, ident1) == 0) ||
                          (b.itdth(1, ident2) != 0 && b.itdth(2, ident2) == 0)))
    return drop();
  for (int mu = 0; mu <= 3; ++mu) {
    ro.xold1(mu) = r.x(mu, i1) + dtprop * r.qdot(mu, i1);
    ro.xold2(mu) = r.x(mu, i2) + dtprop * r.qdot(mu, i2);
  }
  if (pm.ida(15) != 0 && ((ident1 > n1o + n2o && r.tdtg(ident1) <= ro.xold1(0)) ||
                          (ident2 > n1o + n2o && ro.xold2(0) >= r.tdtg(ident2))))
    return drop();
  // Partners still in formation get back the momentum held apart for them.
  int isubr1 = 0, isubr2 = 0;
  if (pm.ida(7) == 1) {
    auto check = [&](int il, int ident, int& isubr) {
      isubr = 0;
      if (b.itdth(2, ident) != 0) {
        if (r.tdtg(ident) <= r.x(0, il) + dtprop * r.qdot(0, il)) {
          isubr = 6;
          dupdat(il, r.tdtg(ident));
          if (resampling.lresamp) return false;
        } else {
          isubr = 1;
        }
      }
      // Only a partner still in formation has a formation to complete: the mass check of ofshel
      // is meant for the hadron formed from a constituent quark, and a bound nucleon that never
      // formed is off its bare shell by its hole energy.
      if (isubr != 0) ofshel(isubr, il, ident);
      return true;
    };
    if (!check(i1, ident1, isubr1)) return;
    if (!check(i2, ident2, isubr2)) return;
  }
  float em1 = r.em(i1), em2 = r.em(i2);
  int npid1 = b.npidec(i1), ityp1 = b.ityp(i1), npid2 = b.npidec(i2), ityp2 = b.ityp(i2);
  oldnew(1, ityp1, npid1, em1, ps.kmulo1, ps.ltypo1);
  oldnew(1, ityp2, npid2, em2, ps.kmulo2, ps.ltypo2);
  int isubs1 = 0, isubs2 = 0;
  if (ityp1 >= 85 && ityp1 <= 97) {
    isubs1 = 1;
    substi(ityp1, npid1);
  }
  if (ityp2 >= 85 && ityp2 <= 97) {
    isubs2 = 1;
    substi(ityp2, npid2);
  }
  int icltyp = ictype(ityp1, ityp2);
  // Kinematics of the pair.
  const float p0i1 = r.p(0, i1), px1 = r.p(1, i1), py1 = r.p(2, i1), pz1 = r.p(3, i1);
  const float p0i2 = r.p(0, i2), px2 = r.p(1, i2), py2 = r.p(2, i2), pz2 = r.p(3, i2);
  const float p0tot = p0i1 + p0i2, p1tot = px1 + px2, p2tot = py1 + py2, p3tot = pz1 + pz2;
  const float pi1sqo = p0i1 * p0i1 - px1 * px1 - py1 * py1 - pz1 * pz1;
  const float pi2sqo = p0i2 * p0i2 - px2 * px2 - py2 * py2 - pz2 * pz2;
  ro.bxtot = p1tot / p0tot;
  ro.bytot = p2tot / p0tot;
  ro.bztot = p3tot / p0tot;
  const float s2 = p0tot * p0tot - p1tot * p1tot - p2tot * p2tot - p3tot * p3tot;
  ro.srt = std::sqrt(s2 > 0 ? s2 : 0.0f);
  const float srt = ro.srt;
  const float prel =
      pcmsr(srt, std::sqrt(pi1sqo > 0 ? pi1sqo : 0.0f), std::sqrt(pi2sqo > 0 ? pi2sqo : 0.0f));
  float enlrge = 1.0f / pm.da(8);
  if (b.nt > 2 && ((b.itripl == 1 && !nl.switch_(17)) || pm.ida(34) >= 1 || nl.switch_(6)) &&
      (ncoli1 == 0 || ncoli2 == 0)) {
    float enlfrz = 1;
    frzcor(enlfrz, i1, i2);
    enlrge *= enlfrz;
  } else if (!nl.switch_(6) && srt > em1 + em2 && prel > 0) {
    const float pfree = pcmsr(srt, em1, em2);
    enlrge = pfree * enlrge / prel;
  }
  if ((pm.ida(40) == 2 || pm.ida(40) == 3) && pm.ida(34) != 2 && o.iqsq == 0) {
    const int icltp = std::min(icltyp, 121);
    float sigt = 0;
    cross1(1, srt, prel, icltp, sigt, em1, em2, ityp1, ityp2, npid1, npid2);
    if (c.csig(ind) > sigt) {
      c.i1c(ind) = -1;
      if (isubr1 == 1)
        for (int mu = 0; mu <= 3; ++mu) r.p(mu, i1) -= r.frfp(mu, ident1);
      if (isubr2 == 1)
        for (int mu = 0; mu <= 3; ++mu) r.p(mu, i2) -= r.frfp(mu, ident2);
      return;
    }
  }
  if (io.ioflag) {
    float deltz = r.zlast(ident1) - r.zlast(ident2), delty = r.ylast(ident1) - r.ylast(ident2);
    if (delty > 1 && deltz > 1)
      rt::write_l(io.iou, "-8-", deltz, delty, deltz * delty, "zy warning");
    if (std::fabs(deltz) <= 3) deltz = 0;
    if (std::fabs(delty) <= 1.6f) delty = 0;
    if (deltz * delty > 3) {
      rt::write_l(io.iou, "-8-", deltz, delty, deltz * delty, "zy warning");
      rt::write_l(io.iou, "-8-", ityp1, ityp2, ident1, ident2);
    }
  }
  sveifo(i1, 1);
  sveifo(i2, 2);
  int istra1 = 0, istra2 = 0, imeso1 = 0, imeso2 = 0, ibry1 = 0, ibry2 = 0, iann = 0;
  contnt(ps.ltypo1, ps.ltypo2, istra1, istra2, imeso1, imeso2, ibry1, ibry2, iann);
  b.iqcnvt = 0;
  if (ibry1 < 0 || ibry2 < 0) {
    if (ibry1 * ibry2 >= 0) {
      // Antibaryons meet mesons or antibaryons: the collision is computed charge-conjugated.
      float e1 = em1, e2 = em2;
      qinvrt(ityp1, npid1, e1);
      qinvrt(ityp2, npid2, e2);
      icltyp = ictype(ityp1, ityp2);
      b.iqcnvt = 1;
    } else {
      if (isubs1 == 1 && ityp1 >= 85 && ityp1 <= 97) ityp1 = 98;
      if (isubs2 == 1 && ityp2 >= 85 && ityp2 <= 97) ityp2 = 98;
      icltyp = ictype(ityp1, ityp2);
    }
  }
  float strt = 0, tend = 0, dummy = 0;
  ierdum.ierr = systim(strt, dummy);
  o.idcid1 = o.idcid2 = 0;
  float dtau1 = 0, dtau2 = 0, prbhd1 = 0, prbhd2 = 0;
  int itag1 = 0, itag2 = 0, kdiffr = 0, nchain = 0, ibbban = 0;
  scattr(srt, p0tot, p1tot, p2tot, p3tot, enlrge, p0i1, px1, py1, pz1, p0i2, px2, py2, pz2, em1,
         em2, pi1sqo, pi2sqo, dtau1, dtau2, prbhd1, prbhd2, dtceff, ityp1, npid1, ityp2, npid2,
         o.iqsq, icltyp, o.iexpn1, o.iexpn2, itagdl, itag1, itag2, o.i1, o.i2, o.i3, o.i4, o.idcid1,
         o.idcid2, isubr1, isubr2, kdiffr, nchain, o.ichanl, ibbban, o.nop, absrb);
  if (resampling.lresamp) return;
  int jcolt = 0;
  float deltt = 0;
  if (o.ichanl > 0) {
    coltim(o.ichanl, ind, ident1, ident2, i1, i2, o.iqsq, itag1, itag2, o.nop, o.idcid1, o.idcid2,
           dtau1, dtau2, prbhd1, prbhd2);
    if (ibbban == 1) {
      if (o.ichanl < 1 || pm.ida(49) != 3) {
        ibbban = 0;
      } else {
        // Delayed annihilation: the pair waits with a common decay time.
        const float pbarpa = 0.05f, pbarpb = 0.6f, srt0 = 2 * prtpar.emnuc;
        const float a = (srt0 * pbarpa) * (srt0 * pbarpa);
        const float d = srt * srt - srt0 * srt0;
        const float rppbbw = a / (a + d * d);
        const float rppbto = rppbbw + pbarpb;
        if (rppbbw / rppbto > ranf(0)) {
          o.ichanl = -3;
          b.itdth(4, ident1) = b.ityp(i1) == -9999 ? -ident2 : ident2;
          b.itdth(4, ident2) = b.ityp(i2) == -9999 ? -ident1 : ident1;
          const float zrand = ranf(0);
          deltt = -std::log(std::fmax(cvalbk.cvalu2, zrand)) /
                  (pm.da(21) * pbarpa * 5.0674f / pm.da(4)) * p0tot / srt;
        } else {
          ibbban = 0;
        }
      }
    }
    if (o.ichanl < 0) jcolt = 1;
    if (o.ichanl > 0) {
      auto settle = [&](int isubr, int slot, int ident) {
        if (isubr == -1)
          for (int mu = 0; mu <= 3; ++mu) r.p(mu, slot) -= r.frfp(mu, ident);
        if (isubr == 1)
          for (int mu = 0; mu <= 3; ++mu) {
            bl2.psyst(mu) += r.frfp(mu, ident);
            r.frfp(mu, ident) = 0;
          }
      };
      settle(isubr1, i1, ident1);
      settle(isubr2, i2, ident2);
    }
  }
  if (b.ierror == 1) return;
  if (o.ichanl <= 0) o.nop = 2;
  if (o.idcid1 != 0 || o.idcid2 != 0 || b.iqcnvt == 1 || o.nop > 2) ntag12 = 10;
  ierdum.ierr = systim(tend, dummy);
  cputim.tmsctr += tend - strt;
  int ntag1 = 0, ntag2 = 0;
  if (nl.switch_(4) || ntag12 > 0 || o.ichanl <= 0) {
    if (iforb == 2 && o.nop > 2) flabrt(" devo-coll", "nop.gt.2");
  } else {
    ierdum.ierr = systim(strt, dummy);
    paulin(i1, ntag1);
    paulin(i2, ntag2);
    if (b.ierror == 1) return;
    if (iforb == 2 && ntag1 + ntag2 == 0) {
      if (i1 != icf1 || i2 != icf2) flabrt(" devo-coll", "change");
      iforb = 3;
    }
    ierdum.ierr = systim(tend, dummy);
    cputim.tmpali += tend - strt;
  }
  ntag12 += ntag1 + ntag2;
  c.i1c(ind) = 0;
  ierdum.ierr = systim(strt, dummy);
  if (ntag12 < 0 || o.ichanl <= 0) {
    o.ichanl = 0;
    if (ntag1 < 0 || ntag2 < 0) {
      cn.ncoll += 1;
      cn.xblock += 1;
      cn.npaubl += 1;
    }
    rstifo(i1, 1);
    rstifo(i2, 2);
    if (ibbban == 1) {
      r.decay(i1) = deltt + ro.xold1(0);
      r.decay(i2) = deltt + ro.xold2(0);
    }
    if (isubr1 == -1 || (isubr1 == 1 && jcolt == 1))
      for (int mu = 0; mu <= 3; ++mu) r.p(mu, i1) -= r.frfp(mu, ident1);
    if (isubr2 == -1 || (isubr2 == 1 && jcolt == 1))
      for (int mu = 0; mu <= 3; ++mu) r.p(mu, i2) -= r.frfp(mu, ident2);
  } else {
    xtupdt();
    if (resampling.lresamp) return;
    auto restore_ident = [&](int k, int isubs, int slot) {
      if (isubs != 1) return;
      int itol = 0, npol = 0;
      float p0 = 0, pxo = 0, pyo = 0, pzo = 0, emol = 0;
      oldat(k, itol, npol, p0, pxo, pyo, pzo, emol);
      int kfb = 0, kfa = 0, t = itol, n = npol, ta = b.ityp(slot), na = b.npidec(slot);
      transl(-1, t, n, kfb);
      transl(-1, ta, na, kfa);
      if (o.ichanl == 1 || (std::fabs(emol - r.em(slot)) < 1e-4f && kfb == kfa)) {
        b.ityp(slot) = itol;
        b.npidec(slot) = npol;
      }
    };
    restore_ident(1, isubs1, i1);
    restore_ident(2, isubs2, i2);
    int isccss = 0;
    if (pm.ida(28) == 0) {
      if (imeso1 != 0)
        mscstr(1, i2, i1, isccss);
      else
        mscstr(1, i1, i2, isccss);
    }
    dupdat(i1, r.x(0, i1));
    if (resampling.lresamp) return;
    dupdat(i2, r.x(0, i2));
    if (resampling.lresamp) return;
    if (nchain >= 1) {
      if (o.idcid1 != 0) r.decay(i1) = r.x(0, i1);
      if (o.idcid2 != 0) r.decay(i2) = r.x(0, i2);
    }
    if ((kdiffr == 2 || o.ichanl == 1) && b.itdth(2, ident1) != 0 && r.tdtg(ident1) > r.tlast(i1))
      r.decay(i1) = r.tdtg(ident1);
    if ((kdiffr == 1 || o.ichanl == 1) && b.itdth(2, ident2) != 0 && r.tdtg(ident2) > r.tlast(i2))
      r.decay(i2) = r.tdtg(ident2);
    if (o.nop >= 3) {
      dupdat(o.i3, r.x(0, o.i3));
      if (resampling.lresamp) return;
      if (o.nop >= 4)
        for (int j = o.i4; j <= o.i4 + o.nop - 4; ++j) {
          dupdat(j, r.x(0, j));
          if (resampling.lresamp) return;
        }
    }
    if (pm.ida(4) == 2 && itagdl == 1) {
      if (b.ityp(i1) >= 3 && b.ityp(i1) <= 6)
        r.decay(i1) = r.x(0, i1);
      else if (b.ityp(i2) >= 3 && b.ityp(i2) <= 6)
        r.decay(i2) = r.x(0, i2);
    }
    output(1);
    int i1a = i1, i2a = i2;
    auto formation = [&](int slot, int ident, int idcid, int& ia) {
      if (idcid != 0 && r.decay(slot) == r.x(0, slot)) {
        ia = -2;
      } else if (b.itdth(2, ident) != 0 && r.tdtg(ident) > r.tlast(slot)) {
        qdrot(slot, ident, ro.bxtot, ro.bytot, ro.bztot);
        if (pm.ida(42) == 1) formation_record(slot, ident);
      }
    };
    formation(i1, ident1, o.idcid1, i1a);
    formation(i2, ident2, o.idcid2, i2a);
    if (i1a > 0 || i2a > 0) propag(i1a, i2a, 0);
    const int end = b.iclusz(b.kclst) + b.iofset;
    if (o.nop == 3 && o.i3 <= end) propag(o.i3, -2, 0);
    if (o.nop > 3) {
      if (o.i3 <= end) {
        if (o.i4 <= end)
          propag(o.i3, o.i4, 0);
        else
          propag(o.i3, -2, 0);
      }
      if (o.nop > 4)
        for (int j = o.i4 + 1; j <= o.i4 + o.nop - 4; ++j) propag(j, -2, 0);
    }
    auto end_formation = [&](int slot, int ident, int ia) {
      if (b.ityp(slot) <= 0 || b.itdth(2, ident) == 0) return;
      if (r.tdtg(ident) > r.tlast(slot)) {
        if (ia < 0)
          for (int mu = 0; mu <= 3; ++mu) r.x(mu, slot) -= dtprop * r.qdot(mu, slot);
      } else {
        r.tdtg(ident) = 0;
        b.itdth(1, ident) = b.itdth(2, ident) = b.itdth(4, ident) = 0;
      }
    };
    end_formation(i1, ident1, i1a);
    end_formation(i2, ident2, i2a);
    const int ibb = std::min(ispect(i1), 1) + std::min(ispect(i2), 1) + 1;
    if (ibb >= 1 && ibb <= 3)
      cn.xcnt(ibb) += 1;
    else if (io.ioflag)
      rt::write_l(io.iou, "-8- wrong ibb=", ibb);
    if (pm.ida(50) == 1) {
      for (int k = 1; k <= 2; ++k) {
        const int slot = k == 1 ? i1 : i2;
        const int lt = std::abs(k == 1 ? ps.ltypo1 : ps.ltypo2);
        if (b.ityp(slot) != -9999) continue;
        if (lt >= 1 && lt <= 90 && pm.kspin(lt) == 1) purglu(b.issn(slot));
        break;
      }
    }
    if (lujets.nlund > kNcrit) purglu(0);
    if (absrb && o.nop > 2) cn.iabspi += 1;
    if (!absrb && icltyp >= 4 && std::abs(b.ityp(i1)) <= 2 && std::abs(b.ityp(i2)) <= 2 &&
        (o.nop == 2 || (o.nop == 3 && std::abs(b.ityp(o.i3)) <= 2)))
      cn.iabspi += 1;
  }
  ierdum.ierr = systim(tend, dummy);
  cputim.tmupdt += tend - strt;
}

} // namespace voran
