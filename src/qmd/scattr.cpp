// Final state of a colliding pair of QMD hadrons, one state machine over its phases: the
// geometric test and the choice between elastic scattering and the inelastic channels; the
// dispatch of the channel to the routine that fixes the outgoing identities and masses; the
// two-body momenta with their angle, formation times and energy check; the three- and four-body
// phase space with its new particle slots; and the string ends and sea chains of the outgoing
// pair. Single precision throughout (GeV, fm, mb).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "numerics/flabrt.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdcoll.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kMaxPhaseSpaceTries = 1000000; // acceptance draws of one many-body final state

// Polar rotation about y by the, then azimuthal rotation about z by phi, as the string
// package turns its records.
void turn(float the, float phi, float v[3]) {
  if (the * the + phi * phi <= 1e-20f) return;
  const float ct = std::cos(the), st = std::sin(the), cp = std::cos(phi), sp = std::sin(phi);
  const float a = v[0], b = v[1], c = v[2];
  v[0] = ct * cp * a - sp * b + st * cp * c;
  v[1] = ct * sp * a + cp * b + st * sp * c;
  v[2] = -st * a + ct * c;
}

// Where a phase of the state machine hands over.
enum class Next { Return, Elastic, Products, Final };

// One call of the driver: its arguments and the working quantities shared by the phases.
struct Pair {
  // arguments
  float srt, p0tot, p1tot, p2tot, p3tot, enlrge, p0i1, px1, py1, pz1;
  float &em1, &em2;
  float pi1sqo, pi2sqo;
  float &dtau1, &dtau2, &prbhd1, &prbhd2;
  float dtceff;
  int &ityp1, &npid1, &ityp2, &npid2;
  int iqsq, icltyp;
  int &iexpn1, &iexpn2, &itagdl, &itag1, &itag2;
  int i1, i2;
  int &i3, &i4, &idcid1, &idcid2, &isubr1, &isubr2, &kdiffr, &nchain, &ichanl, &ibbban, &nop;
  bool& absrb;
  // pair frame
  float bx = 0, by = 0, bz = 0, gam = 1, b2 = 0;
  float pxr = 0, pyr = 0, pzr = 0, pr = 0;
  float x0 = 0, x1 = 0, x2 = 0, x3 = 0, x01 = 0, x02 = 0;
  int ident1 = 0, ident2 = 0, itdt31 = 0, itdt32 = 0;
  float cost = 0, s = 0;
  // cross sections and channel
  float sig = 0, sigel = 0, sigqsq = 0, sigbas = 0, xssum = 0;
  rt::Vec<float, 99> sigin{};
  int ic = 0, icnum = 0, nscop = 0, nonstr = 0;
  // flags
  int ilmass = 0, ikmass = 0, immass = 0, jesant = 0, intmod = 0, iswave = 0, iflvch = 0;
  int idecis = 0, iabsrb = 0, ipin = 0;
  float emsto1 = 0, emsto2 = 0;
  // entrance copies
  int ityp1o = 0, ityp2o = 0, npid1o = 0, npid2o = 0;
  float em1old = 0, em2old = 0, pxrold = 0, pyrold = 0, pzrold = 0;
  // further products
  int ityp3 = 0, npid3 = 0, ityp4 = 0, npid4 = 0;
  float em3 = 0, em4 = 0;
  // quark contents and multiplets
  int istra1 = 0, istra2 = 0, imeso1 = 0, imeso2 = 0, ibry1 = 0, ibry2 = 0, iann = 0;
  int kmult1 = 0, ltyp1 = 0, kmult2 = 0, ltyp2 = 0;
  // kinematics
  float pi1sq = 0, pi2sq = 0, cthet = 0, phisc = 0, emda = 0, emdb = 0;
  float emn1_ = 0, emn2_ = 0; // string masses of the two partners

  Next gate();
  Next elastic();
  Next choose_channel();
  Next dispatch();
  void two_body();
  void many_body();
  bool energy_check();
  void strings();
  void string_of(int part);
  void sea_chains();
  void final_stores();
  int new_cluster_slot(int k);
};

// ---- Part: decision tree -------------------------------------------------------------------

Next Pair::gate() {
  Bl1& b = bl1;
  Bl4& r = bl4;
  const Cvalbk& cv = cvalbk;
  const Iounits& io = iounits;
  isubr1 = -isubr1;
  isubr2 = -isubr2;
  dtau1 = dtau2 = 0;
  emda = emdb = 0;
  iabsrb = 0;
  kdiffr = 0;
  nchain = 0;
  seabk.kchain = 0;
  nop = 2;
  itagdl = 0;
  // Pair frame and particle 1 in it.
  bx = p1tot / p0tot;
  by = p2tot / p0tot;
  bz = p3tot / p0tot;
  const float bb = bx * bx + by * by + bz * bz;
  gam = 1.0f / std::sqrt(1.0f - bb);
  b2 = std::max(bb, cv.cvalu7);
  {
    const float pb = bx * px1 + by * py1 + bz * pz1;
    const float gg = (gam - 1.0f) * pb / b2 - gam * p0i1;
    pxr = px1 + gg * bx;
    pyr = py1 + gg * by;
    pzr = pz1 + gg * bz;
    pr = std::sqrt(pxr * pxr + pyr * pyr + pzr * pzr);
  }
  if (pr < 0.001f) {
    ichanl = -1;
    return Next::Return;
  }
  const float dtp = timbl.dtprop;
  float xa[4], xb[4];
  for (int k = 0; k <= 3; ++k) {
    xa[k] = r.x(k, i1) + dtp * r.qdot(k, i1);
    xb[k] = r.x(k, i2) + dtp * r.qdot(k, i2);
  }
  x01 = xa[0];
  x02 = xb[0];
  x0 = xa[0] - xb[0];
  x1 = xa[1] - xb[1];
  x2 = xa[2] - xb[2];
  x3 = xa[3] - xb[3];
  ident1 = b.issn(i1);
  ident2 = b.issn(i2);
  iexpn1 = b.itdth(2, ident1);
  iexpn2 = b.itdth(2, ident2);
  itag1 = iexpn1 != 0 && r.tdtg(ident1) > x01 ? 1 : 0;
  itag2 = iexpn2 != 0 && r.tdtg(ident2) > x02 ? 1 : 0;
  cost = pzr / pr;
  iswave = ibbban = intmod = 0;
  itdt31 = b.itdth(3, ident1);
  itdt32 = b.itdth(3, ident2);
  // Total cross section against the disk of the c.m. separation.
  const int icltp = std::min(icltyp, 121);
  cross1(1, srt, pr, icltp, sig, em1, em2, ityp1, ityp2, npid1, npid2);
  if (resampling.lresamp) return Next::Return;
  {
    const float xb0 = bx * x1 + by * x2 + bz * x3;
    const float gg = (gam - 1.0f) * xb0 / b2 - gam * x0;
    const float t = gam * (x0 - xb0);
    x1 += gg * bx;
    x2 += gg * by;
    x3 += gg * bz;
    x0 = t;
  }
  const float qsqcms = x1 * x1 + x2 * x2 + x3 * x3;
  sigqsq = 10.0f * prtpar.pi * qsqcms;
  if (enlrge > 0) sigqsq /= enlrge;
  if (iqsq == 1) sigqsq = 0;
  if (sigqsq > sig) {
    ichanl = 0;
    return Next::Return;
  }
  seabk.emsmb = em1 + em2;
  seabk.isoan = seabk.iqqst = 0;
  ipin = icltyp > 3 || itag1 != 0 || itag2 != 0 ? 2 : 0;
  // The partners must still be what the collision step classified.
  oldnew(1, ityp1, npid1, em1, kmult1, ltyp1);
  oldnew(1, ityp2, npid2, em2, kmult2, ltyp2);
  const Prpsto& ps = prpsto;
  if (kmult1 > 0 && kmult1 != ps.kmulo1) errex("scattr:kmulo1.ne.kmult1");
  if (kmult1 < 0 && ps.kmulo1 == 0) errex("scattr:kmulo1.eq.0");
  if (kmult1 == 0 && ps.kmulo1 != 0) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8-", b.ityp(i1), b.npidec(i1), r.em(i1));
      rt::write_l(io.iou, "-8-", ityp1, npid1, em1, kmult1, ps.ltypo1, ps.kmulo1);
    }
    errex("scattr:kmulo1.ne.0");
  }
  if (kmult2 > 0 && kmult2 != ps.kmulo2) errex("scattr:kmulo2.ne.kmult2");
  if (kmult2 < 0 && ps.kmulo2 == 0) errex("scattr:kmulo2.eq.0");
  if (kmult2 == 0 && ps.kmulo2 != 0) errex("scattr:kmulo2.ne.0");
  if (std::abs(ltyp1) != std::abs(ps.ltypo1) || std::abs(ltyp2) != std::abs(ps.ltypo2)) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", ltyp1, ps.ltypo1, ltyp2, ps.ltypo2);
    errex("scattr:ltyp.ne.ltypo");
  }
  if (resampling.lresamp) return Next::Return;
  contnt(ltyp1, ltyp2, istra1, istra2, imeso1, imeso2, ibry1, ibry2, iann);
  if (iann > 0) {
    if (iann > 4) {
      errex("scattr:unexpected iann");
      return Next::Return;
    }
    cross1(3, srt, pr, icltp, sigbas, em1, em2, ityp1, ityp2, npid1, npid2);
    const float old = sig;
    if (ranf(0) > (sig > 0 ? sigbas / sig : 0.0f)) {
      absrb = true;
      sig = sig - sigbas;
    } else {
      sig = sigbas;
    }
    if (old > 0) sigqsq *= sig / old;
  }
  if (icltyp > 120 && !(icltyp >= 4754 && icltyp <= 4950)) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", " invalid type in  scattr  : ", icltyp);
    errex("fatal error");
    return Next::Return;
  }
  idecis = 1;
  ityp1o = ityp1;
  ityp2o = ityp2;
  npid1o = npid1;
  npid2o = npid2;
  em1old = em1;
  em2old = em2;
  pxrold = pxr;
  pyrold = pyr;
  pzrold = pzr;
  jesant = 0;
  ++bl3.ievntn;
  b.lastcl(i1) = b.lastcl(i2) = bl3.ievntn;
  s = srt;
  // Elastic share.
  const Nlist2& nl = nlist2;
  if (iqsq == 1) {
    sigel = sig;
  } else if (absrb) {
    sigel = 0;
  } else if (nl.n1 == 1 && nl.iz1 == 1 && nl.n2 == 1 && countb.ncollt == 0 && countb.ncoll == 0) {
    // The first collision of one nucleon on one nucleon is made inelastic.
    if (io.ioflag) {
      if (sig < 0.1f)
        rt::write_l(io.iou, "-8-", "sig seems to be 0?????", sig);
      else if (b.irun <= 10)
        rt::write_l(io.iou, "-8-", "warning:hd. ncln. coll.,only inel. scattering");
    }
    cross1(0, srt, pr, icltyp, sigel, em1, em2, ityp1, ityp2, npid1, npid2);
    const float old = sig;
    sig -= sigel;
    if (old > 0) sigqsq *= sig / old;
    sigel = 0;
  } else {
    cross1(0, srt, pr, icltp, sigel, em1, em2, ityp1, ityp2, npid1, npid2);
  }
  if (resampling.lresamp) return Next::Return;
  // Hadrons in formation interact with their reduced cross section.
  if (!absrb && (itag1 == 1 || itag2 == 1)) {
    float redcqf = 1;
    if (itag1 == 1) redcqf *= redcqi(imeso1, iexpn1);
    if (itag2 == 1) redcqf *= redcqi(imeso2, iexpn2);
    if (ranf(0) > redcqf) {
      ichanl = 0;
      return Next::Return;
    }
  }
  // Without any cross section left only a flagged pair scatters (elastically).
  if (ranf(0) <= (sig > 0 ? sigel / sig : (iqsq == 1 ? 1.0f : 0.0f))) return Next::Elastic;
  return choose_channel();
}

Next Pair::elastic() {
  ichanl = 1;
  if (nlist2.switch_(15)) return Next::Return;
  if (itag1 != 0 || itag2 != 0 || em1 + em2 >= srt) {
    ichanl = -1;
    return Next::Return;
  }
  auto unmark = [](int t, int& np) {
    if (((t >= 3 && t <= 6) || t == 10 || t == 11) && np < -100) np = -((-np) % 100);
  };
  unmark(ityp1, npid1);
  unmark(ityp2, npid2);
  ic = 1;
  return Next::Products;
}

Next Pair::choose_channel() {
  nscop = 0;
  cross2(srt, pr, em1, em2, npid1, npid2, icltyp, istra1, istra2, imeso1, imeso2, ibry1, ibry2,
         ityp1, ityp2, sig, sigel, sigin, icnum, nscop, nonstr);
  if (resampling.lresamp) return Next::Return;
  if (icnum < 2) {
    ichanl = 0;
    return Next::Return;
  }
  xssum = 0;
  for (int k = 1; k <= icnum - 1; ++k) {
    if (sigin(k) < 0) {
      if (iounits.ioflag)
        rt::write_l(iounits.iou, "-8-", i1, i2, bl1.ityp(i1), bl1.ityp(i2), k, sigin(k));
      errex("negative cross section in channel ic");
      return Next::Return;
    }
    xssum += sigin(k);
  }
  // A list of zeros, or rounding at the end of the running sum, leaves the collision elastic.
  if (!(xssum > 0)) return Next::Elastic;
  const float rand = ranf(0);
  float sum = 0;
  ic = 0;
  for (int k = 1; k <= icnum - 1; ++k) {
    sum += sigin(k);
    if (rand <= sum / xssum) {
      ic = k;
      break;
    }
  }
  if (ic == 0) return Next::Elastic;
  return dispatch();
}

// ---- Part: channel dispatch ------------------------------------------------------------------

Next Pair::dispatch() {
  const Nlist2& nl = nlist2;
  const Iounits& io = iounits;
  Bl1& b = bl1;
  if (absrb && ic > 2) absrb = false;
  ilmass = ikmass = immass = 0;
  const float board = tboard(ityp1, ityp2);
  float cmeff = srt;
  const Prpsto& ps = prpsto;
  int kmuln1 = 0, ltypn1 = 0, kmuln2 = 0, ltypn2 = 0;
  auto call_lmass = [&]() {
    lmass(kdiffr, itag1, itag2, iexpn1, iexpn2, nchain, ipin, sig, sigel, srt, pr, em1, em2, cmeff,
          ityp1, ityp2, iann, ps.kmulo1, ps.kmulo2, istra1, istra2, imeso1, imeso2, ibry1, ibry2,
          ltyp1, ltyp2, iflvch, idecis, npid1, npid2, ic, pi1sqo, pi2sqo);
  };
  if (!absrb) {
    const bool direct = icltyp <= 3 && srt <= board && (itag1 == 1 || itag2 == 1) && ic <= nscop;
    const bool route_l =
        nl.switch_(15) || (icltyp > 3 && (ic == 2 || srt > board)) || (icltyp <= 3 && srt > board);
    if (direct) {
      ic = 2;
      call_lmass();
      ilmass = 1;
    } else if (route_l) {
      if (!nl.switch_(6)) {
        delten(1, p0tot, p1tot, p2tot, p3tot, em1, em2, cmeff);
        cmeff = std::min(cmeff, srt);
      }
      ic = 2;
      call_lmass();
      ilmass = 1;
    } else if (ic <= nonstr) {
      if (srt < prtpar.snnlim || icltyp > 3) {
        cmass(srt, pr, em1, em2, ityp1, ityp2, b.iqcnvt, icltyp, npid1, npid2, ic);
        if (resampling.lresamp) return Next::Return;
      } else {
        call_lmass();
        if (ic > 0) ic = 2;
        ilmass = 1;
      }
    } else if (imeso1 == 1 && imeso2 == 1) {
      immass = 1;
      float xsect = 0;
      if (itag1 != 1 && itag2 != 1) {
        int idum = 0;
        mesmes(jesant, srt, pr, xsect, em1, em2, idum, ps.kmulo1, ltyp1, ps.kmulo2, ltyp2, kmuln1,
               ltypn1, kmuln2, ltypn2, iswave, 0);
        if (resampling.lresamp) return Next::Return;
      }
      sigqsq = sig > 0 ? sigqsq * sigin(3) / sig : 0.0f;
      if (xsect > sigqsq && parmbl.ida(48) == 1) {
        if (io.ioflag && xsect > sigin(3)) {
          rt::write_l(io.iou, "-8- sig,sigel,sigin(2),sigin(3),xsect");
          rt::write_l(io.iou, "-8-", sig, sigel, sigin(2), sigin(3), xsect);
          rt::write_l(io.iou, "-8-", srt, pr, xsect, em1, em2, ityp1, npid1, ityp2, npid2);
          rt::write_l(io.iou, "-8-", " scattr:xsect.gt.sigin(3)");
        }
        mesmes(jesant, srt, pr, xsect, em1, em2, ic, ps.kmulo1, ltyp1, ps.kmulo2, ltyp2, kmuln1,
               ltypn1, kmuln2, ltypn2, iswave, 1);
        if (resampling.lresamp) return Next::Return;
        if (ic != 0) {
          oldnew(0, ityp1, npid1, em1, kmuln1, ltypn1);
          oldnew(0, ityp2, npid2, em2, kmuln2, ltypn2);
        }
      } else {
        ic = 0;
      }
    } else {
      kmass(srt, pr, em1, em2, em3, em4, ityp1, ityp2, ityp3, ityp4, icnum, npid1, npid2, npid3,
            npid4, ic, icltyp, nop, nscop, nonstr);
      ikmass = 1;
    }
    if (resampling.lresamp) return Next::Return;
    // Special codes of the channel routines.
    if (ic == -1) return Next::Elastic;
    if (ic == -2) {
      if (ilmass == 1) {
        errex("scattr error:ilmass=1,ic=-2 disabled");
        return Next::Return;
      }
      if (immass == 1) {
        jesant = 1;
      } else {
        errex("scattr error:ilmass.ne.1 and immass.ne.1");
        return Next::Return;
      }
      ic = 2;
      intmod = 2;
    } else if (ic == -3) {
      if (ilmass != 1) {
        errex("ic=-3,scattr error:ilmass.ne.1");
        return Next::Return;
      }
      // The antibaryon goes first.
      if (ibry1 < 0) {
        antibb(ic, ityp1, ityp2, npid1, npid2, em1, em2, s);
      } else {
        antibb(ic, ityp2, ityp1, npid2, npid1, em2, em1, s);
        std::swap(ityp1, ityp2);
        std::swap(npid1, npid2);
        std::swap(em1, em2);
      }
      if (resampling.lresamp) return Next::Return;
      if (ic == -3) {
        jesant = 1;
        ic = 1;
        intmod = 3;
      }
    }
  }
  // Partners in formation.
  if (itag1 == 1 || itag2 == 1) {
    if (absrb && intmod == 0) intmod = 1;
    if (ikmass == 1 || immass == 1) intmod = 2;
    int iqid1 = 0, iqid2 = 0;
    if (!(ilmass == 1 && intmod == 0 && iflvch == 0)) {
      if (intmod == 1) {
        auto code = [&](int e) {
          const int sg = (b.iqcnvt % 2 == 0 ? 1 : -1) * (e < 0 ? -1 : 1);
          return sg * (std::abs(e) % 100);
        };
        if (itag1 == 1) iqid1 = code(iexpn1);
        if (itag2 == 1) iqid2 = code(iexpn2);
        if ((itag1 == 1 && imeso1 == 1 && iqid1 > 0) || (itag2 == 1 && imeso2 == 1 && iqid2 > 0)) {
          ic = 0;
          absrb = false;
          ichanl = 0;
          return Next::Return;
        }
      } else if (intmod == 2) {
        ic = 0;
        ichanl = 0;
        return Next::Return;
      } else if (intmod == 0) {
        if (ic == 0) {
          ichanl = 0;
          return Next::Return;
        }
        const int jqcnvt = b.iqcnvt;
        if (itag1 == 1) newcqe(ityp1, npid1, iexpn1, jqcnvt);
        if (itag2 == 1) newcqe(ityp2, npid2, iexpn2, jqcnvt);
      } else if (intmod == 3) {
        iexpn1 = iexpn2 = 0;
      }
    }
    if (absrb) {
      // Resonance formation of a tagged pair: quark codes handed on below.
      (void)iqid1;
      (void)iqid2;
    }
  }
  if (ic == 0 && !absrb) {
    ichanl = 0;
    return Next::Return;
  }
  if (absrb) {
    nop = 1;
    ichanl = 2;
    ic = 1;
    sigqsq = sig > 0 ? sigin(2) * sigqsq / sig : 0.0f;
    float strt = 0, tend = 0, dummy = 0;
    ierdum.ierr = systim(strt, dummy);
    const bool m1 = imeso1 == 1;
    if (!m1 && imeso2 != 1) {
      errex("scattr: absorb is called without m ingoing");
      return Next::Return;
    }
    Seabk& sb = seabk;
    const int sgn = b.iqcnvt % 2 == 0 ? 1 : -1;
    auto code = [&](int e) { return sgn * (e < 0 ? -1 : 1) * (std::abs(e) % 100); };
    const int q1 = itag1 == 1 ? code(iexpn1) : 0, q2 = itag2 == 1 ? code(iexpn2) : 0;
    if (m1) {
      absorb(i1, i2, i3, i4, nop, itagdl, jesant, iann, sb.iqqst, sb.isoan, ityp1, npid1, ityp2,
             npid2, itag1, q1, itag2, q2, ichanl, icltyp, ltyp1, ps.kmulo1, ltyp2, ps.kmulo2,
             sigqsq, sig, em1, em2, pr, pi1sqo, pi2sqo, srt);
    } else {
      absorb(i2, i1, i3, i4, nop, itagdl, jesant, iann, sb.iqqst, sb.isoan, ityp2, npid2, ityp1,
             npid1, itag2, q2, itag1, q1, ichanl, icltyp, ltyp2, ps.kmulo2, ltyp1, ps.kmulo1,
             sigqsq, sig, em2, em1, pr, pi2sqo, pi1sqo, srt);
    }
    ierdum.ierr = systim(tend, dummy);
    cputim.tmabsr += tend - strt;
    if (resampling.lresamp) return Next::Return;
    sb.iqqst *= sgn;
    if (nop == 1) {
      if (ichanl <= 1) {
        rstifo(i1, 1);
        rstifo(i2, 2);
      } else if (ichanl == 2) {
        emsto1 = bl4.em(i1);
        emsto2 = bl4.em(i2);
        iabsrb = 1;
        // The formed resonance first, the meson's place emptied.
        if (m1)
          fill12(ityp2, ityp1, npid2, npid1, b.ityp(i2), b.npidec(i2), em2, em1, srt);
        else
          fill12(ityp1, ityp2, npid1, npid2, b.ityp(i1), b.npidec(i1), em1, em2, srt);
      }
    }
    if (intmod == 1) {
      if (itag2 == 1 && b.ityp(i1) == -9999)
        iexpn2 = sgn * q2 + 100 * (iexpn2 / 100);
      else if (itag1 == 1 && b.ityp(i2) == -9999)
        iexpn1 = sgn * q1 + 100 * (iexpn1 / 100);
    }
    if (jesant != 1) {
      if (ichanl == 1) return Next::Elastic;
      if (ichanl == 0) return Next::Return;
      if (nop == 1 && ichanl == 2) {
        jesant = 1;
      } else {
        isubr1 = -isubr1;
        isubr2 = -isubr2;
        return Next::Return;
      }
    }
  }
  return Next::Products;
}

// ---- Part: two-body kinematics ---------------------------------------------------------------

void Pair::two_body() {
  const Iounits& io = iounits;
  Bl4& r = bl4;
  const Prtpar& c = prtpar;
  Parmbl& pm = parmbl;
  if (em1 + em2 > srt) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- scattr: icltyp,ityp1,ityp2,ic,s,em1,em2");
      rt::write_l(io.iou, "-8-", icltyp, ityp1, ityp2, ic, s, em1, em2);
    }
    if (nchain != 0) {
      errex("too large masses after scattering");
      return;
    }
    if (io.ioflag) rt::write_l(io.iou, "-8- too large masses after scattering");
  }
  if (ichanl == 1 && pm.ida(3) == 0) {
    pi1sq = pi1sqo;
    pi2sq = pi2sqo;
  } else {
    pi1sq = em1 * em1;
    pi2sq = em2 * em2;
  }
  const float prold = pr;
  const float ema = std::sqrt(std::max(pi1sq, 0.0f)), emb = std::sqrt(std::max(pi2sq, 0.0f));
  pr = pcmsr(srt, ema, emb);
  int ida37 = 0;
  if (iswave == 1) {
    ida37 = pm.ida(37);
    pm.ida(37) = 1;
  }
  for (int icthmx = 0;;) {
    if (ichanl == 1) {
      angel(sig, em1 + em2, s, pr, icltyp, phisc, cthet);
      if (std::fabs(cthet) == 1.0f) {
        if (iswave == 1) pm.ida(37) = ida37;
        ichanl = -1;
        return;
      }
    } else if (jesant == 1) {
      cthet = 1;
      phisc = 0;
    } else {
      angin(s, pr, prold, icltyp, phisc, cthet);
    }
    if (nlist2.switch_(19)) cthet = 1;
    nop = 2;
    if (iqsq != 1) break;
    const float w = dtceff * pr * c.pi2 / c.hc;
    float cthmax = 2.0f * w * w;
    if (cthmax > 1) {
      cthmax = std::sqrt(1.0f - 1.0f / cthmax);
    } else {
      if (io.ioflag) rt::write_l(io.iou, "-8- scattr warning:dtceff", dtceff, cthmax, w);
      cthmax = 1;
    }
    if (std::fabs(cthet) <= cthmax) break;
    if (++icthmx > 49) break;
  }
  if (iswave == 1) {
    pm.ida(37) = ida37;
    phisc = c.pi;
  }
  // Incoming direction and the plane of the separation.
  const float thetr = std::acos(std::clamp(cost, -cvalbk.cvalu1, cvalbk.cvalu1));
  const float phir = (pxr == 0 && pyr == 0) ? cvalbk.cvalu0 : std::atan2(pyr, pxr);
  if (lujets.nlund + 1 > Lujets::mxlund) {
    errex("scattr abort:nlund");
    return;
  }
  float v[3] = {x1, x2, x3};
  turn(0, -phir, v);
  turn(-thetr, 0, v);
  const float phib = (v[0] == 0 && v[1] == 0) ? cvalbk.cvalu0 : std::atan2(v[1], v[0]);
  phisc += phib;
  const float sthet = std::sqrt(std::max(0.0f, 1.0f - cthet * cthet));
  v[0] = std::cos(phisc) * sthet * pr;
  v[1] = std::sin(phisc) * sthet * pr;
  v[2] = cthet * pr;
  turn(thetr, phir, v);
  pxr = v[0];
  pyr = v[1];
  pzr = v[2];
  r.p(1, i1) = pxr;
  r.p(2, i1) = pyr;
  r.p(3, i1) = pzr;
  r.p(0, i1) = std::sqrt(pi1sq + pr * pr);
  r.p(1, i2) = -pxr;
  r.p(2, i2) = -pyr;
  r.p(3, i2) = -pzr;
  r.p(0, i2) = std::sqrt(pr * pr + pi2sq);
  trobo(1, i1, i1, cvalbk.cvalu0, cvalbk.cvalu0, bx, by, bz);
  trobo(1, i2, i2, cvalbk.cvalu0, cvalbk.cvalu0, bx, by, bz);
  // Formation times from the change of the light-cone momentum.
  if (nop == 2 && ema != 0 && emb != 0 && std::min(ema, emb) < 2.0f) {
    const float prz = std::fabs(cthet) * pr;
    const float hbarc = c.hc / c.pi2;
    auto tau = [&](float pisqo, float em, const char* warn) {
      const float eold = std::sqrt(prold * prold + pisqo);
      float dplz = std::fabs((eold - prold) - (std::sqrt(em * em + pr * pr) - prz));
      if (dplz < 1e-10f) {
        if (io.ioflag) {
          rt::write_l(io.iou, "-8-", warn);
          rt::write_l(io.iou, "-8-", ichanl, eold, prold, prz, em);
        }
        dplz = 1e-10f;
      }
      return (0.5f / dplz) * pm.da(15) / eold * std::sqrt(std::max(pisqo, 0.0f)) * hbarc;
    };
    dtau1 = tau(pi1sqo, ema, "scattr warning:dplz1=0");
    dtau2 = tau(pi2sqo, emb, " scattr warning:dplz2=0");
    prbhd1 = prbhd2 = 1;
  }
}

bool Pair::energy_check() {
  const Bl4& r = bl4;
  float p0out = r.p(0, i1) + r.p(0, i2);
  if (nop > 2) p0out += r.p(0, i3);
  if (nop == 4) p0out += r.p(0, i4);
  const float ratio = p0out > 0 ? p0tot / p0out : 0.0f;
  if (ratio > 1.01f || ratio < 0.99f) {
    const float a = srt * srt - pi1sq - pi2sq;
    const float d = a * a - 4 * pi1sq * pi2sq;
    const float prel = d > 0 ? 0.5f / srt * std::sqrt(d) : 0.0f;
    if (iounits.ioflag) rt::write_l(iounits.iou, "-8-", p0tot, p0out, prel);
    errex("no energy conservation in collision");
    return false;
  }
  return true;
}

// ---- Part: three- and four-body final states ----------------------------------------------

int Pair::new_cluster_slot(int k) {
  Bl1& b = bl1;
  if (b.nrbar(k) + b.nrmes(k) < b.iclusz(k)) {
    ++b.nrmes(k);
    qmd_rows_used(b.iofset + b.nrbar(k) + b.nrmes(k));
    return b.iofset + b.nrbar(k) + b.nrmes(k);
  }
  if (b.nrbar(k) + b.nrmes(k) > b.iclusz(k)) {
    errex("nrbar+nrmes.gt.iclusz  ????");
    return 0;
  }
  if (k == b.itripl && b.kdt < nlist2.idtcl && iounits.ioflag)
    rt::write_l(iounits.iou, "-8- warning scattr: iclusz(itripl) too low");
  int io = 0;
  for (int kcl = 1; kcl <= b.nrclst; ++kcl) io += b.iclusz(kcl);
  if (b.nrclst + 1 > ntotma) {
    errex("particle number too large,abend in scattr");
    return 0;
  }
  ++b.nrclst;
  b.nrbar(b.nrclst) = 0;
  b.nrmes(b.nrclst) = 1;
  b.iclusz(b.nrclst) = 1;
  b.nonrel(b.nrclst) = false;
  const int l = io + 1;
  b.lmax = l;
  qmd_rows_used(l);
  if (l >= 90001 - b.nspect) {
    errex("particle number too large,abend in scattr");
    return 0;
  }
  return l;
}

void Pair::many_body() {
  static constexpr float dpar[8] = {2, 5, 15, 60, 250, 1500, 12000, 120000};
  float pv[10][5] = {}, pl[10][5] = {};
  float rord[10] = {};
  const int nd = nop;
  if (nd < 3 || nd > 4) {
    errex("scattr: three or four bodies expected");
    return;
  }
  pv[0][0] = p1tot;
  pv[0][1] = p2tot;
  pv[0][2] = p3tot;
  pv[0][3] = p0tot;
  pv[0][4] = srt;
  const float m[4] = {em1, em2, em3, em4};
  float ps = 0;
  for (int j = 0; j < nd; ++j) {
    pl[j][4] = m[j];
    ps += m[j];
  }
  const Iounits& io = iounits;
  if (ps > srt - prtpar.ekinmi) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- nop=", nop);
      rt::write_l(io.iou, "-8- ps=", ps, em1, em2, em3, em4);
      rt::write_l(io.iou, "-8- srt-ekinmi=", srt - prtpar.ekinmi);
      rt::write_l(io.iou, "-8-", ityp1, npid1, ityp2, npid2, ityp3, npid3, ityp4, npid4);
    }
    errex("too high mass sum in scattr");
    return;
  }
  pv[nd - 1][4] = pl[nd - 1][4];
  float wtmax = 1.0f / dpar[nd - 3];
  {
    float pmax = pv[0][4] - ps + pl[nd - 1][4], pmin = 0;
    for (int il = nd - 2; il >= 0; --il) {
      pmax += pl[il][4];
      pmin += pl[il + 1][4];
      wtmax *= pcmsr(pmax, pmin, pl[il][4]);
    }
  }
  bool accepted = false;
  for (int tries = 1; tries <= kMaxPhaseSpaceTries && !accepted; ++tries) {
    rord[0] = 1;
    for (int il1 = 1; il1 < nd - 1; ++il1) {
      const float rsav = ranf(0);
      int il2 = il1 - 1;
      for (; il2 >= 0 && rsav > rord[il2]; --il2) rord[il2 + 1] = rord[il2];
      rord[il2 + 1] = rsav;
    }
    rord[nd - 1] = 0;
    float wt = 1;
    for (int il = nd - 2; il >= 0; --il) {
      pv[il][4] = pv[il + 1][4] + pl[il][4] + (rord[il] - rord[il + 1]) * (pv[0][4] - ps);
      wt *= pcmsr(pv[il][4], pv[il + 1][4], pl[il][4]);
    }
    pv[0][4] = srt;
    accepted = ranf(0) * wtmax <= wt;
  }
  if (!accepted) {
    errex("scattr: no phase-space configuration accepted");
    return;
  }
  for (int il = 0; il < nd - 1; ++il) {
    const float pa = pcmsr(pv[il][4], pv[il + 1][4], pl[il][4]);
    float ue[3];
    ue[2] = 2.0f * ranf(0) - 1.0f;
    const float phi = prtpar.pi2 * ranf(0);
    const float st = std::sqrt(std::max(0.0f, 1.0f - ue[2] * ue[2]));
    ue[0] = st * std::cos(phi);
    ue[1] = st * std::sin(phi);
    for (int j = 0; j < 3; ++j) {
      pl[il][j] = pa * ue[j];
      pv[il + 1][j] = -pa * ue[j];
    }
    pl[il][3] = std::sqrt(pa * pa + pl[il][4] * pl[il][4]);
    pv[il + 1][3] = std::sqrt(pa * pa + pv[il + 1][4] * pv[il + 1][4]);
  }
  for (int j = 0; j < 4; ++j) pl[nd - 1][j] = pv[nd - 1][j];
  for (int il = nd - 2; il >= 0; --il) {
    const float be[3] = {pv[il][0] / pv[il][3], pv[il][1] / pv[il][3], pv[il][2] / pv[il][3]};
    const float ga = pv[il][3] / pv[il][4];
    for (int i = il; i < nd; ++i) {
      const float bep = be[0] * pl[i][0] + be[1] * pl[i][1] + be[2] * pl[i][2];
      for (int j = 0; j < 3; ++j) pl[i][j] += ga * (ga * bep / (1 + ga) + pl[i][3]) * be[j];
      pl[i][3] = ga * (pl[i][3] + bep);
    }
  }
  Bl4& r = bl4;
  Bl1& b = bl1;
  for (int j = 1; j <= 3; ++j) {
    r.p(j, i1) = pl[0][j - 1];
    r.p(j, i2) = pl[1][j - 1];
  }
  r.p(0, i1) = pl[0][3];
  r.p(0, i2) = pl[1][3];
  for (int lloop = 3; lloop <= nop; ++lloop) {
    ++b.npion;
    const int l = new_cluster_slot(b.kclst);
    if (l == 0) return;
    if (b.nprtcl >= 90000) {
      errex("SCATTR: serial numbers of the particle table exhausted");
      return;
    }
    ++b.nprtcl;
    b.issn(l) = b.nprtcl;
    r.decay(l) = 1e35f;
    if (lloop == 3) i3 = l;
    if (lloop == 4) i4 = l;
    r.x(0, l) = 0;
    for (int j = 1; j <= 3; ++j) r.p(j, l) = pl[lloop - 1][j - 1];
    r.p(0, l) = pl[lloop - 1][3];
    r.em(l) = pl[lloop - 1][4];
    b.ichbig(l) = 0;
  }
  b.ityp(i3) = ityp3;
  b.npidec(i3) = npid3;
  r.em(i3) = em3;
  b.lastcl(i3) = bl3.ievntn;
  if (nop == 4) {
    b.ityp(i4) = ityp4;
    b.npidec(i4) = npid4;
    r.em(i4) = em4;
    b.lastcl(i4) = bl3.ievntn;
  }
}

// ---- Part: strings and sea chains of the outgoing pair ---------------------------------------

void Pair::string_of(int part) {
  const bool one = part == 1;
  Bl4& r = bl4;
  Seabk& sb = seabk;
  const Cvalbk& cv = cvalbk;
  int& ityp = one ? ityp1 : ityp2;
  int& npid = one ? npid1 : npid2;
  float& em = one ? em1 : em2;
  int& idcid = one ? idcid1 : idcid2;
  int& isubr = one ? isubr1 : isubr2;
  const int slot = one ? i1 : i2;
  const int ident = one ? ident1 : ident2;
  const int ibry = one ? ibry1 : ibry2;
  const int kmulo = one ? prpsto.kmulo1 : prpsto.kmulo2;
  const float sgn = one ? 1.0f : -1.0f;
  float emn = one ? emn1_ : emn2_;
  const bool string = jets(ityp, npid, em, 0);
  if (string) idcid = 1;
  if (!string && nchain <= 0) return;
  int inew = 0;
  if (jesant != 0) {
    emda = em1old;
    emdb = em2old;
    inew = 1;
    float qx = sgn * pxrold, qy = sgn * pyrold, qz = sgn * pzrold;
    jetcon(inew, nchain, emda, emdb, qx, qy, qz, em, ityp, npid, ident, bx, by, bz);
    if (inew == 1 && string) idcid = 2;
    return;
  }
  float prel[3] = {sgn * pxr, sgn * pyr, sgn * pzr};
  float frp[4] = {0, 0, 0, 0};
  int k2 = 0;
  transl(-1, ityp, npid, k2);
  if (isubr == -1) {
    int kt = -1, idum1 = 0, idum2 = 0;
    float dum1 = 0, dum2 = 0;
    torsts(emn, k2, idum1, idum2, dum1, dum2, kt);
    if (kt == -1) {
      emn = em;
      isubr = 1;
    } else {
      const float ptb = bx * r.frfp(1, ident) + by * r.frfp(2, ident) + bz * r.frfp(3, ident);
      const float gg = (gam - 1.0f) * ptb / b2 - gam * r.frfp(0, ident);
      for (int j = 1; j <= 3; ++j) {
        const float bj = j == 1 ? bx : (j == 2 ? by : bz);
        frp[j] = r.frfp(j, ident) + gg * bj;
        prel[j - 1] -= frp[j];
      }
      if (nchain >= 1) {
        const float p0old = std::sqrt(pr * pr + em * em);
        const float p0new =
            std::sqrt(emn * emn + prel[0] * prel[0] + prel[1] * prel[1] + prel[2] * prel[2]);
        frp[0] = p0old - p0new;
      }
    }
  }
  sb.iofcha = one ? 0 : 1;
  int iback = 0;
  float pon[3] = {0, 0, 0}, p0on = 0;
  const int lo = one ? 1 : 10;
  for (int loop = 0; loop < 20; ++loop) {
    const float emstor = emn;
    if (one)
      inew = kdiffr % 2 == 1 ? 4 : (parmbl.ida(20) == 0 && ibry != 0 && kmulo != 0 ? 2 : 0);
    else
      inew = kdiffr > 1 ? 4 : (parmbl.ida(20) == 0 && ibry != 0 && kmulo != 0 ? 2 : 0);
    jetcon(inew, nchain, emda, emdb, prel[0], prel[1], prel[2], emn, ityp, npid, ident, bx, by, bz);
    if (iback == -1) nchain = -nchain;
    if (nchain == 0) break;
    const float p2 = prel[0] * prel[0] + prel[1] * prel[1] + prel[2] * prel[2];
    if (emn == emstor || isubr != -1) {
      for (int j = 0; j < 3; ++j) pon[j] = prel[j];
      p0on = std::sqrt(emn * emn + p2);
      if (isubr == -1) {
        for (int j = 0; j < 3; ++j) pon[j] += frp[j + 1];
        p0on += frp[0];
      } else {
        em = emn;
      }
      break;
    }
    for (int j = 0; j < 3; ++j) pon[j] = frp[j + 1] + prel[j];
    p0on = frp[0] + std::sqrt(emn * emn + p2);
    const float emsq = p0on * p0on - (pon[0] * pon[0] + pon[1] * pon[1] + pon[2] * pon[2]);
    if (emsq > 0) {
      int kt = -1, idum1 = 0, idum2 = 0;
      float dum1 = 0, dum2 = 0;
      torsts(std::sqrt(emsq), k2, idum1, idum2, dum1, dum2, kt);
      if (kt != -1) {
        em = std::sqrt(emsq);
        break;
      }
    }
    // A sea chain goes back to the string.
    iback = -1;
    nchain = -nchain;
    int n = 0;
    for (int j = lo + 8; j >= lo; --j)
      if (sb.isea(j) != 0) {
        n = j;
        break;
      }
    if (n == 0) {
      errex(one ? "abend in scattr at 402-loop" : "abend in scattr at 404-loop");
      return;
    }
    sb.isea(n) = 0;
    const float p0new = std::sqrt(emn * emn + p2) + sb.psea(0, n);
    for (int j = 0; j < 3; ++j) prel[j] += sb.psea(j + 1, n);
    const float q2 = p0new * p0new - (prel[0] * prel[0] + prel[1] * prel[1] + prel[2] * prel[2]);
    if (emsq > q2 || !(q2 > 0)) {
      errex("scattr: string mass < after adding chain");
      return;
    }
    emn = std::sqrt(q2);
    const float e = sb.psea(0, n) + p0on;
    const float qx = sb.psea(1, n) + pon[0], qy = sb.psea(2, n) + pon[1],
                qz = sb.psea(3, n) + pon[2];
    em = std::sqrt(std::max(0.0f, e * e - qx * qx - qy * qy - qz * qz));
    if (loop == 19) errex("scattr: sea chains of one string not settled");
  }
  if (nchain != 0) {
    for (int j = 1; j <= 3; ++j) r.p(j, slot) = pon[j - 1];
    r.p(0, slot) = p0on;
    trobo(1, slot, slot, cv.cvalu0, cv.cvalu0, bx, by, bz);
  }
  if (inew == 1 && string) idcid = 2;
  if (one)
    emn1_ = emn;
  else
    emn2_ = emn;
}

void Pair::strings() {
  Bl4& r = bl4;
  auto emoff = [&](int slot, int ident) {
    float d[4];
    for (int mu = 0; mu <= 3; ++mu) d[mu] = r.p(mu, slot) - r.frfp(mu, ident);
    return d[0] * d[0] - d[1] * d[1] - d[2] * d[2] - d[3] * d[3];
  };
  if (nop > 2) {
    if (isubr1 == -1 && emoff(i1, ident1) < em1 * em1) isubr1 = 1;
    if (isubr2 == -1 && emoff(i2, ident2) < em2 * em2) isubr2 = 1;
    return;
  }
  if (nop != 2) return;
  if (jesant == 1) {
    if (isubr1 == -1) isubr1 = 1;
    if (isubr2 == -1) isubr2 = 1;
  }
  emn1_ = em1;
  emn2_ = em2;
  if (isubr1 == -1) {
    const float e = emoff(i1, ident1);
    if (e < emn1_ * emn1_)
      isubr1 = 1;
    else
      emn1_ = std::sqrt(e);
  }
  if (isubr2 == -1) {
    const float e = emoff(i2, ident2);
    if (e < emn2_ * emn2_)
      isubr2 = 1;
    else
      emn2_ = std::sqrt(e);
  }
  auto fix = [&](int t, int& np) {
    if (t <= 11 && t % 10 <= 6 && np == 3 && idecis == 0) np = 4;
  };
  fix(ityp1, npid1);
  fix(ityp2, npid2);
  if (parmbl.ida(50) == 1) {
    int istor = 0;
    plasto(em1, jesant, ityp1, npid1, istor);
    if (istor == 1) {
      int inew = jesant != 0 ? 1 : 0, nchan = 0;
      float qx = pxrold, qy = pyrold, qz = pzrold;
      emda = em1old;
      emdb = em2old;
      jetcon(inew, nchan, emda, emdb, qx, qy, qz, em1, ityp1, npid1, ident1, bx, by, bz);
    }
    plasto(em2, jesant, ityp2, npid2, istor);
    if (istor == 1) {
      int inew = jesant != 0 ? 1 : 0, nchan = 0;
      float qx = -pxrold, qy = -pyrold, qz = -pzrold;
      emda = em1old;
      emdb = em2old;
      jetcon(inew, nchan, emda, emdb, qx, qy, qz, em2, ityp2, npid2, ident2, bx, by, bz);
    }
  }
  if (resampling.lresamp) return;
  string_of(1);
  if (resampling.lresamp) return;
  string_of(2);
  if (resampling.lresamp) return;
  sea_chains();
}

void Pair::sea_chains() {
  Bl1& b = bl1;
  Bl4& r = bl4;
  Seabk& sb = seabk;
  const int nchast = nchain;
  if (nchast <= 0) return;
  if (nop != 2) {
    errex("scattr:nop=2 expected");
    return;
  }
  const float atsea = parmbl.da(17) * parmbl.da(17) * prtpar.pi / static_cast<float>(nchast);
  const float rtsea = std::sqrt(atsea / prtpar.pi);
  const int k = b.kclst;
  const int lstart = b.iofset + b.nrbar(k) + b.nrmes(k) + 1;
  const int lend = lstart + nchast - 1;
  const float dtp = timbl.dtprop;
  for (int n = 1; n <= 18; ++n) {
    if (sb.isea(n) == 0) continue;
    --nchain;
    ++nop;
    ++b.npion;
    if (!(b.nrbar(k) + b.nrmes(k) < b.iclusz(k))) {
      errex("scattr:no space for sea chain");
      return;
    }
    ++b.nrmes(k);
    const int l = b.iofset + b.nrbar(k) + b.nrmes(k);
    qmd_rows_used(l);
    if (nop == 3) i3 = l;
    if (nop == 4) i4 = l;
    const int ip = n <= 9 ? i1 : i2;
    for (int mu = 0; mu <= 3; ++mu) {
      r.p(mu, l) = sb.psea(mu, n);
      r.x(mu, l) = r.x(mu, ip) + dtp * r.qdot(mu, ip);
      r.qdot(mu, l) = 0;
    }
    r.tlast(l) = r.x(0, l);
    b.ichbig(l) = 0;
    b.lastcl(l) = bl3.ievntn;
    if (b.nprtcl >= 90000) {
      errex("SCATTR: serial numbers of the particle table exhausted");
      return;
    }
    ++b.nprtcl;
    b.issn(l) = b.nprtcl;
    r.tdtg(b.nprtcl) = 0;
    b.itdth(2, b.nprtcl) = b.itdth(4, b.nprtcl) = 0;
    const std::int64_t k31 = itdt31 != 0 ? itdt31 % 100000 : ident1;
    const std::int64_t k32 = itdt32 != 0 ? itdt32 % 100000 : ident2;
    const std::int64_t anc = n <= 9 ? k31 + 100000 * k32 : k32 + 100000 * k31;
    if (anc > INT32_MAX) {
      errex("SCATTR: ancestry word beyond the integer range");
      return;
    }
    b.itdth(3, b.nprtcl) = static_cast<int>(anc);
    b.ityp(l) = 98;
    b.npidec(l) = 40;
    const float e = sb.psea(0, n);
    const float q2 = sb.psea(1, n) * sb.psea(1, n) + sb.psea(2, n) * sb.psea(2, n) +
                     sb.psea(3, n) * sb.psea(3, n);
    r.em(l) = std::sqrt(std::max(0.0f, e * e - q2));
    r.denspp(l) = rtsea;
  }
  trobo(1, lstart, lend, cvalbk.cvalu0, cvalbk.cvalu0, bx, by, bz);
  if (nchain != 0) {
    errex("scattr:nchain.ne.0");
    return;
  }
  nchain = nchast;
}

void Pair::final_stores() {
  Bl1& b = bl1;
  Bl4& r = bl4;
  b.ityp(i1) = ityp1;
  b.npidec(i1) = npid1;
  r.em(i1) = em1;
  b.ityp(i2) = ityp2;
  b.npidec(i2) = npid2;
  r.em(i2) = em2;
  if (iabsrb == 1) {
    r.em(i1) = emsto1;
    r.em(i2) = emsto2;
  }
  if (intmod == 3) ibbban = 1;
  if (parmbl.ida(4) > 0 && icltyp <= 3 && ilmass == 0 && srt < prtpar.snnlim &&
      (ichanl == 2 || ichanl == 3)) {
    ndmed(i1, i2, i3, i4, nop, srt, idcid1, idcid2, itag1, itag2, icltyp, ityp1, npid1, ityp2,
          npid2, em1, em2, ichanl);
    if (ichanl == 0) {
      if (isubr1 == 1) isubr1 = -1;
      if (isubr2 == 1) isubr2 = -1;
    }
  }
  if (nop == 2 && std::min(b.ityp(i1), b.ityp(i2)) == -9999) nop = 1;
}

} // namespace

void scattr(float srt, float p0tot, float p1tot, float p2tot, float p3tot, float enlrge, float p0i1,
            float px1, float py1, float pz1, float /*p0i2*/, float /*px2*/, float /*py2*/,
            float /*pz2*/, float& em1, float& em2, float pi1sqo, float pi2sqo, float& dtau1,
            float& dtau2, float& prbhd1, float& prbhd2, float dtceff, int& ityp1, int& npid1,
            int& ityp2, int& npid2, int iqsq, int icltyp, int& iexpn1, int& iexpn2, int& itagdl,
            int& itag1, int& itag2, int i1, int i2, int& i3, int& i4, int& idcid1, int& idcid2,
            int& isubr1, int& isubr2, int& kdiffr, int& nchain, int& ichanl, int& ibbban, int& nop,
            bool& absrb) {
  if (qmdfirst.scattr) {
    qmdfirst.scattr = false;
    qmd_version_report("module: s c a t t r                           ",
                       "version devo 2.4  -- 30-jan-98   ");
  }
  Pair w{srt,   p0tot,  p1tot,  p2tot,  p3tot,  enlrge, p0i1,   px1,    py1,    pz1,   em1,
         em2,   pi1sqo, pi2sqo, dtau1,  dtau2,  prbhd1, prbhd2, dtceff, ityp1,  npid1, ityp2,
         npid2, iqsq,   icltyp, iexpn1, iexpn2, itagdl, itag1,  itag2,  i1,     i2,    i3,
         i4,    idcid1, idcid2, isubr1, isubr2, kdiffr, nchain, ichanl, ibbban, nop,   absrb};
  Next next = w.gate();
  if (next == Next::Return || resampling.lresamp) return;
  if (next == Next::Elastic) {
    next = w.elastic();
    if (next == Next::Return) return;
  } else {
    // Products of the chosen inelastic channel.
    w.ichanl = w.ic + 1;
  }
  if (w.nop >= 3) {
    w.many_body();
    if (resampling.lresamp) return;
    if (!w.energy_check()) return;
    w.strings();
  } else {
    w.em3 = w.em4 = 0;
    w.npid3 = w.npid4 = w.ityp3 = w.ityp4 = 0;
    w.two_body();
    if (resampling.lresamp || w.ichanl == -1) return;
    if (!w.energy_check()) return;
    w.strings();
  }
  if (resampling.lresamp) return;
  w.final_stores();
}

} // namespace voran
