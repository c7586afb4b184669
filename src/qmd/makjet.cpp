// Hand-over of the hadrons of a fragmented QMD string to the QMD particle arrays: slots and
// serial numbers (the string's own slot, free slots of the cluster, a block reserved for the
// hadrons formed later, or new one-slot clusters), formation points and times, the constituent
// tags of the leading hadrons, decay times and propagation; then the string's jet system leaves
// the string record and excited products get their own (makjet).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/jetdec_state.hpp"
#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_decay.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "records/kstorbk.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/luopt1.hpp"
#include "records/lupobk.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdcoll.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kMaxHadrons = 100;       // rows of the formation-point record
constexpr float kNever = 1.0e35f;      // decay time of a particle that never decays
constexpr float kQ2Min = 0.01f;        // fm^2: smallest displacement from the decay point
constexpr int kFormationPasses = 10;   // passes of the formation-point correction
constexpr float kSphereRadius = 0.3f;  // fm: smearing of a hadron started at the decay point
constexpr float kPromptWidth = 100.0f; // GeV: width of the start-up delay of such a hadron
constexpr int kUnitDebug = 7;          // unit of the debug records (ida(42) = 1)

inline float mink(float a0, float a1, float a2, float a3, float b0, float b1, float b2, float b3) {
  return a0 * b0 - a1 * b1 - a2 * b2 - a3 * b3;
}

inline int sgn(int v) { return v < 0 ? -1 : 1; }

// Break-flavour word of a hadron of the block: last two digits of a code above 100 in
// magnitude, a negative code stored as 100 - code.
inline int break_word(int v) {
  if (std::abs(v) > 100) v = sgn(v) * (std::abs(v) % 100);
  return v < 0 ? 100 - v : v;
}

// The two signed quarks of a diquark code.
inline void diquark_quarks(int c, int& q1, int& q2) {
  q1 = sgn(c) * (std::abs(c) / 10);
  q2 = sgn(c) * (std::abs(c) % 10);
}

bool talk() { return iounits.ioflag; }

} // namespace

void makjet(int ind) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  if (!jets(b.ityp(ind), b.npidec(ind), r.em(ind), 0)) return;
  seabk.isoan = 0;
  seabk.iqqst = 0;
  seabk.emsmb = 0;
  // Direction of the first end parton: uniform in the polar angle.
  const float theta = prtpar.pi * ranf(0);
  const float ph = prtpar.pi2 * ranf(0);
  float px = std::cos(ph) * std::sin(theta);
  float py = std::sin(ph) * std::sin(theta);
  float pz = std::cos(theta);
  int inew = 0, nchain = 0;
  float emj = r.em(ind);
  const float e = r.p(0, ind);
  const float bx = e > 0 ? r.p(1, ind) / e : 0.0f;
  const float by = e > 0 ? r.p(2, ind) / e : 0.0f;
  const float bz = e > 0 ? r.p(3, ind) / e : 0.0f;
  jetcon(inew, nchain, r.em(ind), 0.0f, px, py, pz, emj, b.ityp(ind), b.npidec(ind), b.issn(ind),
         bx, by, bz);
}

void jetdec_handover(JetdecState& s) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  Lujets& J = lujets;
  Luopt1& L = luopt1;
  Ludat1& D = ludat1;
  Lupobk& P = lupobk;
  Tprdbl& T = tprdbl;
  const Parmbl& pm = parmbl;
  const Prtpar& pp = prtpar;
  const int iou = iounits.iou;
  const int ind = s.ind;
  const int nsave = s.nsave;
  const int kt = s.kt;
  const int ida29 = pm.ida(29);
  // Leaves the string record with the other strings' jet systems only.
  auto abandon = [&] { J.nlund = nsave; };

  const int nlund = J.nlund;
  const int nprtno = nlund - nsave - kt;
  if (nprtno < 0 || nprtno > kMaxHadrons) {
    errex("jetdec:stop");
    abandon();
    return;
  }
  // The formation-point block above the hadrons must fit the record.
  if (2 * nlund - nsave - kt > Lujets::mxlund) {
    errex("string:lund storage too small");
    abandon();
    return;
  }

  // 1. Formation points as absolute points of the QMD frame.
  if (ida29 == 3) {
    for (int l = 1; l <= nprtno; ++l) {
      if (J.k(nsave + kt + l, 2) == 1) continue;
      const int f = nlund + l;
      for (int m = 1; m <= 4; ++m) J.plund(f, m) *= pp.tprd;
      for (int m = 1; m <= 3; ++m) P.xpos(m, l) = s.xold(m) + J.plund(f, m);
      P.xpos(0, l) = s.xold(0) + J.plund(f, 4);
    }
  }

  // 2. Counts.  A break tag on a broken diquark (the tagged quark sat inside the diquark end)
  // is dropped before the immediate hadrons are counted: no hadron will carry it, and counting
  // it would leave one immediate hadron expected that never comes.
  if (s.jctvrt == 1) L.ibrtag = 0;
  const int kcl = b.kclst;
  const int iprbcq = L.iprbcq;
  const int icqq = L.icqq;
  s.izcq = 0;
  if (s.kl40 == 0) s.izcq = (iprbcq == 0 ? 2 : 1) + (L.ibrtag != 0 ? 1 : 0);
  s.nstpur = nprtno - s.izcq - (icqq == 1 ? 1 : 0);
  if (s.kmult > 0) s.nstpur = 0;
  if (s.nstpur > 0 && b.iclusz(kcl) < nprtno + b.nrbar(kcl) + b.nrmes(kcl)) s.nstpur = 0;

  // 3. The string package's settings back to the run's values.
  D.mst(10) = ldsave.mst10;
  D.mst(11) = ldsave.mst11;
  D.par(1) = ldsave.par1;
  D.par(2) = ldsave.par2;
  D.par(5) = ldsave.par5;
  D.par(8) = ldsave.par8;
  D.par(12) = ldsave.par12;
  D.par(14) = ldsave.par14;
  D.par(15) = ldsave.par15;
  D.par(51) = ldsave.par51;
  D.par(52) = ldsave.par52;
  L.iopt(2) = pm.ida(16);
  if (!(s.emind > 0) || !(s.ptot(0) > 0)) {
    if (talk()) {
      rt::write_l(iou, "-8-", ind, "p=", r.p(0, ind), r.p(1, ind), r.p(2, ind), r.p(3, ind),
                  "em=", r.em(ind));
      rt::write_l(iou, "-8- type=", s.ltyp, s.kmult);
    }
    errex("unstable photon in string????");
    abandon();
    return;
  }
  const float bv[4] = {0.0f, s.ptot(1) / s.ptot(0), s.ptot(2) / s.ptot(0), s.ptot(3) / s.ptot(0)};
  const float gam = s.ptot(0) / s.emind;
  const float b2 = std::max(bv[1] * bv[1] + bv[2] * bv[2] + bv[3] * bv[3], cvalbk.cvalu7);

  // 4. Slot of the string.
  if (s.kl40 == 1) {
    b.ityp(ind) = -9999;
    r.decay(ind) = kNever;
    s.lindf = 0;
  } else {
    s.lindf = 1;
  }
  s.zplsum = 0;
  const int ibrtag = L.ibrtag;

  // 5. The walk over the products.
  s.kleft = s.kright = 0;
  s.iditag = 0;
  s.irrel = 0;
  s.lstart = 0;
  s.izcqst = s.nmax = s.nmax2 = 0;
  s.nidbeg = 0;
  s.tlastl = 0;
  bool brtag_started = false;
  int nfp1 = 0, nfp2 = 0; // formation-point entries used from each end
  int nbl1 = 0, nbl2 = 0; // delayed hadrons of each end placed in the block
  int nnew_imm = 0;       // immediate hadrons placed outside the string's slot
  int lblkend = 0;        // last slot of the reserved block
  const float emjs2 = s.emjs * s.emjs;
  const int ptop = 2 * nlund - nsave - kt;
  for (int e = nsave + 1; e <= nlund; ++e) {
    if (J.k(e, 1) / 10000 > 1) continue;
    const int rk = e - nsave - kt;
    // 5.1 Parent end parton and quark content.
    const int parent = J.k(e, 1) % 10000;
    if (parent != s.npart1 && parent != s.npart2) {
      if (talk()) rt::write_l(iou, "-8-", nsave, parent);
      errex("unclear parent quark in string decay");
      abandon();
      return;
    }
    const int code = J.k(e, 2);
    int qa = 0, qb = 0, qc = 0, ksp = 0;
    luiflv(code, qa, qb, qc, ksp);
    const int lnbar = qc > 0 ? 1 : (qc < 0 ? -1 : 0);
    const int hend = parent == s.npart1 ? 1 : 2;

    // 5.2 End bookkeeping.
    if (ibrtag == hend && s.iditag == 1) {
      if (--L.idlj == 0) {
        if (hend == 1)
          s.kleft = 0;
        else
          s.kright = 0;
        s.iditag = 2;
      }
    }
    if (s.kleft == 1) s.kleft = 2;
    if (s.kright == 1) s.kright = 2;
    if (parent == s.npart1 && s.kleft == 0) s.kleft = 1;
    if (parent == s.npart2 && s.kright == 0) s.kright = 1;
    if (e == nlund) {
      if (s.kleft == 0)
        s.kleft = 1;
      else if (s.kright == 0)
        s.kright = 1;
    }
    if ((ibrtag == 1 || ibrtag == 2) && ibrtag == hend && !brtag_started && s.iditag == 0 &&
        (hend == 1 ? s.kleft : s.kright) == 1) {
      s.iditag = 1;
      brtag_started = true;
    }

    // 5.3 Immediate or delayed; may the hadron take the string's slot.
    int notdly = 0;
    if (L.iopt(5) == 1) {
      notdly = 1;
    } else if (s.kl40 == 0) {
      notdly = ((s.kleft == 1 && iprbcq != 2) || (s.kright == 1 && iprbcq != 1)) ? 1 : 0;
    }
    bool lfill = s.lindf == 1 && (lnbar == s.ldbar || ind > b.nrbar(kcl) + b.iofset) &&
                 (s.kright >= 1 || (icqq == 2 && s.kleft >= 1));
    if (s.mbcqno == 1) lfill = false;
    if (notdly == 0 && (s.izcq != 0 || s.lstart != 0)) lfill = false;
    if (notdly == 1 && parent == s.npart2) ++s.irrel;

    // 5.4 Break flavour behind the hadron into its formation-point entry.
    const int fpe = hend == 1 ? ptop - nfp1++ : nlund + 1 + nfp2++;
    if (fpe > nlund && fpe <= ptop) J.k(fpe, 1) = L.lbreak(rk);

    // 5.5 Slot and serial number.
    int l = 0;
    if (lfill) {
      l = ind;
      s.lindf = 0;
    } else {
      ++b.npion;
      const int sc = b.nrbar(kcl) + b.nrmes(kcl);
      if (sc == b.iclusz(kcl)) {
        if (kcl == b.itripl && b.kdt < nlist2.idtcl && talk())
          rt::write_l(iou, "-8- warning string:iclusz(itripl) too low");
        int sum = 0;
        for (int c = 1; c <= b.nrclst; ++c) sum += b.iclusz(c);
        l = sum + 1;
        if (l >= ntotma + 1 - b.nspect || b.nrclst + 1 > ntotma) {
          errex("particle number too large,abend in string");
          abandon();
          return;
        }
        const int nc = ++b.nrclst;
        b.iclusz(nc) = 1;
        b.nrbar(nc) = 0;
        b.nrmes(nc) = 1;
        b.nonrel(nc) = false;
        b.lmax = l;
        qmd_rows_used(l);
      } else if (sc < b.iclusz(kcl)) {
        ++b.nrmes(kcl);
        l = b.iofset + sc + 1;
        qmd_rows_used(l);
        if (notdly == 0 && s.lstart == 0 && s.nstpur >= 1) {
          // The reserved block opens at the first delayed hadron.
          s.lstart = l;
          s.izcqst = std::max(s.izcq - s.lindf, 0);
          if (s.mbcqno == 1 && s.izcq == 1) ++s.izcqst;
          s.nmax = nlund - e + 1 - s.izcq;
          // The block proper holds the delayed hadrons still to come; a delayed hadron that
          // took the string's slot before the block opened is not one of them.
          s.nstpur = std::min(s.nstpur, s.nmax);
          s.nmax2 = nlund - e + 1 - s.lindf + (s.mbcqno == 1 ? 1 : 0);
          const int last = s.lstart + s.nmax2 + s.lindf - 1;
          lblkend = last;
          if (last - b.iofset > b.iclusz(kcl) || last > ntotma) {
            errex("string: lstart.ne.0, iclusz problem");
            abandon();
            return;
          }
          qmd_rows_used(last);
          for (int m = s.lstart; m <= last; ++m) b.ityp(m) = 0;
        }
        if (s.lstart != 0) {
          if (notdly == 0 && parent == s.npart2)
            l = s.lstart + s.izcqst + nbl2++;
          else if (notdly == 0)
            l = s.lstart + s.nmax2 - nbl1++ - 1;
          else if (s.izcqst < s.izcq)
            l = s.lstart + s.nmax;
          else
            l = s.lstart + s.izcqst - s.izcq;
          qmd_rows_used(l);
          if (l < s.lstart || l > lblkend) {
            errex("string: lstart.ne.0, l out of range");
            abandon();
            return;
          }
          if (b.ityp(l) != 0) {
            if (talk()) {
              rt::write_l(iou, "-8- notdly,lstart,izcqst,izcq,nmax,nmax2,kh",
                          ",npart2,jright,jleft");
              rt::write_l(iou, "-8-", notdly, s.lstart, s.izcqst, s.izcq, s.nmax, s.nmax2, e,
                          s.npart2, s.kright, s.kleft);
              rt::write_l(iou, "-8- ityp(l),l=", b.ityp(l), l);
            }
            errex("string: lstart.ne.0, ityp(l).ne.0 ");
            abandon();
            return;
          }
        }
        if (l > ntotma - b.nspect) {
          errex("particle number too large,abend in string");
          abandon();
          return;
        }
      } else {
        errex("string:nrbar+nrmes.gt.iclusz  ????");
        abandon();
        return;
      }
      if (b.nprtcl >= ntotma) {
        errex("string:nprtcl>ntotma, abort");
        abandon();
        return;
      }
      ++b.nprtcl;
      b.issn(l) = b.nprtcl;
      b.lastcl(l) = b.lastcl(ind);
    }
    const int n = l == ind ? s.ident : b.nprtcl;
    const bool inblock =
        s.lstart > 0 && l >= s.lstart + s.izcqst && l <= s.lstart + s.izcqst + s.nstpur - 1;

    // 5.6 Four-momentum.
    const float p1[4] = {J.plund(e, 4), J.plund(e, 1), J.plund(e, 2), J.plund(e, 3)};
    const float eml = J.plund(e, 5);
    const float u[4] = {1.0f, p1[1] / p1[0], p1[2] / p1[0], p1[3] / p1[0]};

    int iposit = 0;
    float w = 0;
    float tbst = 0; // time component of the start-up smearing of the hadron
    int kact = 0, iexpon = 0;

    if (notdly == 0) {
      // 5.7 Formation of a delayed hadron.
      iposit = 2;
      ++T.nfrmhd;
      switch (ida29) {
      case 0:
        w = ldsave.gprd;
        T.tfrmhd += pp.hc / (pp.pi2 * w);
        break;
      case 1:
        w = eml > 0 ? ldsave.gprd * pp.empion / eml : ldsave.gprd;
        T.tfrmhd += pp.hc / (pp.pi2 * w);
        break;
      case 2: {
        const float mt = std::sqrt(eml * eml + 0.16f);
        w = ldsave.gprd / (pp.tpar2 * mt + std::sqrt(0.25f * mt * mt + pp.tpar1));
        T.tfrmhd += pp.hc / (pp.pi2 * w);
        break;
      }
      default: {
        const float mt = P.xpos(4, rk);
        if (pp.tpar2 < 1e-30f || !(mt > 0)) {
          iposit = 0;
          w = 1e30f;
        } else {
          w = ldsave.gprd / (pp.tpar2 * mt);
        }
        for (int m = 0; m <= 3; ++m) r.x(m, l) = P.xpos(m, rk);
        if (s.lstart > 0) {
          const float zplus =
              2.0f *
              mink(p1[0], p1[1], p1[2], p1[3], s.pqbar(0), s.pqbar(1), s.pqbar(2), s.pqbar(3)) /
              emjs2;
          s.zplsum += zplus;
          const float zminus = zplus > 0 ? mt * mt / emjs2 / zplus : 0.0f;
          const float deltt =
              L.iopt(2) % 2 != 0 ? 0.5f * pp.tprd * (zplus * s.pq(0) + zminus * s.pqbar(0)) : 0.0f;
          s.tlastl = P.xpos(0, rk) + deltt;
          if (l == s.lstart + s.izcqst && s.nstpur > 1) s.nidbeg = n;
        }
        if (eml > 0)
          T.tfrmhd += (mt / eml) * ((r.x(0, l) - s.xold(0)) / (p1[0] / eml) + pp.hc / (pp.pi2 * w));
        break;
      }
      }
      if (L.iopt(5) == 2) {
        for (int m = 0; m <= 3; ++m) r.x(m, l) = s.xold(m);
        iposit = 1;
      }
    } else {
      // 5.9 Immediate hadron: the constituent it carries.
      kact = s.kleft == 1 ? 1 : 2;
      const int c = s.iflold(kact);
      const bool neutral = qc == 0 && qa == -qb;
      auto in_hadron = [&](int q) { return q != 0 && (q == qa || q == qb || q == qc); };
      int ierr = 0;
      if (s.ldbar == 0) {
        if (in_hadron(c) || neutral) {
          s.iflold(kact) = 0;
          iexpon = c;
        } else {
          ierr = 1;
        }
      } else if (qc == 0) {
        if (std::abs(c) < 10) {
          if (c == 0 || in_hadron(c) || neutral) {
            s.iflold(kact) = 0;
            iexpon = c;
          } else {
            ierr = 2;
          }
        } else {
          int q1 = 0, q2 = 0;
          diquark_quarks(c, q1, q2);
          if (q1 == L.icqbar || q2 == L.icqbar) {
            iexpon = L.icqbar;
            s.iflold(kact) = q1 == L.icqbar ? q2 : q1;
          } else {
            ierr = 2;
          }
        }
      } else if (s.iditag == 1 && ibrtag == kact) {
        iexpon = L.icqbar;
        int q1 = 0, q2 = 0;
        diquark_quarks(c, q1, q2);
        if (!in_hadron(L.icqbar))
          ierr = 3;
        else if (std::abs(c) < 10)
          ierr = 4;
        else if (q1 != L.icqbar && q2 != L.icqbar)
          ierr = 5;
        else
          s.iflold(kact) = q1 == L.icqbar ? q2 : q1;
      } else {
        iexpon = c;
        int q1 = 0, q2 = 0;
        diquark_quarks(c, q1, q2);
        if ((q1 != 0 && !in_hadron(q1)) || !in_hadron(q2))
          ierr = 6;
        else
          s.iflold(kact) = 0;
      }
      if (ierr != 0) {
        if (talk()) {
          rt::write_l(iou, "-8- const. quark cannot be identified:jetdec");
          rt::write_l(iou, "-8- ierr=", ierr);
          rt::write_l(iou, "-8- kleft,kright,iditag,ibrtag,ldbar", s.kleft, s.kright, s.iditag,
                      ibrtag, s.ldbar);
          rt::write_l(iou, "-8- kact,ifla,iflb,iflc,kfm,ltyp,iflold,", "kleft,kright", kact, qa, qb,
                      qc, code, s.ltyp, s.iflold(1), s.iflold(2), s.kleft, s.kright);
          rt::write_l(iou, "-8- if1/2", std::abs(c) / 10, std::abs(c) % 10);
        }
        errex("jetdec- garbage");
        abandon();
        return;
      }
      if (L.iopt(5) > 0) {
        L.iopt(5) = -1;
        s.kleft = s.kright = 1;
        s.iflold(1) = s.iflold(2) = 0;
      }
      --s.izcq;
      if (b.nprtcl > ntotma) {
        if (talk()) {
          rt::write_l(iou, "-8- nprtcl=", b.nprtcl, "in jetdec");
          rt::write_l(iou, "-8- too large nprtcl for array itdth");
        }
        errex("jetdec:ntotma arrays too small");
        abandon();
        return;
      }
      // Formation of the immediate hadron.
      iposit = l == ind ? 0 : (ida29 == 3 ? 0 : 1);
      if (iposit == 1)
        for (int m = 0; m <= 3; ++m) r.x(m, l) = s.xold(m);
      if (ida29 <= 2) {
        w = ldsave.gprd;
        if (ida29 == 2) {
          float gamh =
              eml > 0
                  ? s.gamind * (p1[0] - p1[1] * s.bxnew - p1[2] * s.bynew - p1[3] * s.bznew) / eml
                  : 1.0f;
          if (gamh <= 1.0f) {
            if (talk()) rt::write_l(iou, "-8- string:gamhrs.le.1 ????  gamhrs=", gamh);
            gamh = 1.0f;
          }
          const float pminsm =
              gamh * (1.0f - std::sqrt(std::max(1.0f - 1.0f / (gamh * gamh), 0.0f)));
          w = 2.0f * ldsave.gprd /
              (s.emjs * pminsm + 2.0f * pp.tpar2 * std::sqrt(eml * eml + 0.16f));
        }
        ++T.nfrmcq;
        T.tfrmcq += pp.hc / (pp.pi2 * w);
        const float t = timelf(w, eml, p1[1], p1[2], p1[3]);
        r.tdtg(n) = std::max(s.xold(0), s.xold(0) + t);
      } else {
        const float mt = P.xpos(4, rk);
        float t = 0;
        if (pp.tpar3 >= 1e-30f && mt > 0) {
          w = ldsave.gprd / (mt * pp.tpar3);
          t = timelf(w, eml, p1[1], p1[2], p1[3]);
        }
        if (icqq == 2 && n == s.ident) {
          for (int m = 0; m <= 3; ++m) r.qdot(m, l) = 0.5f * (P.xpos(m, rk) + s.xqj(m)) - s.xold(m);
          r.tdtg(n) = 0.5f * (P.xpos(0, rk) + s.xqj(0)) + t;
        } else {
          for (int m = 0; m <= 3; ++m) r.qdot(m, l) = P.xpos(m, rk) - s.xold(m);
          r.tdtg(n) = P.xpos(0, rk) + t;
        }
        if (l != ind) {
          const int i = ++nnew_imm == 1 ? 1 : 2;
          for (int m = 0; m <= 3; ++m) r.x(m, l) = s.xold(m) + s.dxqb(i, m);
          r.tdtg(n) += s.dxqb(i, 0);
        }
        if ((L.iopt(5) == 0 || s.idfhad != 0) && eml > 0) {
          ++T.nfrmcq;
          T.tfrmcq += (mt / eml) * (r.tdtg(n) - s.xold(0)) / (p1[0] / eml);
        }
      }
    }
    if (s.iditag == 2) s.iditag = 0;

    // 5.8 Position of a hadron that starts at the decay point or is formed later.
    if (iposit == 1) {
      // A random point of a small sphere in the string's rest frame, boosted to the QMD frame.
      const float rr = kSphereRadius * std::sqrt(ranf(0));
      const float ct = 2.0f * ranf(0) - 1.0f;
      const float st = std::sqrt(std::max(1.0f - ct * ct, 0.0f));
      const float ph = prtpar.pi2 * ranf(0);
      const float d[4] = {0.0f, rr * st * std::cos(ph), rr * st * std::sin(ph), rr * ct};
      const float rb = d[1] * bv[1] + d[2] * bv[2] + d[3] * bv[3];
      tbst = gam * rb;
      r.x(0, l) = s.xold(0) + tbst;
      for (int m = 1; m <= 3; ++m) r.x(m, l) = s.xold(m) + d[m] + (gam - 1.0f) * rb * bv[m] / b2;
      w = kPromptWidth;
      if (std::abs(code) <= 10) iposit = 0;
    }
    if (iposit != 0) {
      float t = timelf(w, eml, p1[1], p1[2], p1[3]);
      if (iposit == 1) tbst += t;
      const float P2 = mink(s.ptot(0), s.ptot(1), s.ptot(2), s.ptot(3), s.ptot(0), s.ptot(1),
                            s.ptot(2), s.ptot(3));
      float xnew[4];
      for (int pass = 1; pass <= kFormationPasses; ++pass) {
        if (pass >= 6) {
          if (talk()) rt::write_l(iou, "-8- ixnew>5 in string");
          for (int m = 0; m <= 3; ++m) r.x(m, l) = s.xold(m);
          t = 0.001f * p1[0];
        }
        const bool from_x = iposit == 1 || ida29 == 3 || pass > 1;
        for (int m = 0; m <= 3; ++m) xnew[m] = (from_x ? r.x(m, l) : s.xold(m)) + u[m] * t;
        const float q[4] = {xnew[0] - s.xold(0), xnew[1] - s.xold(1), xnew[2] - s.xold(2),
                            xnew[3] - s.xold(3)};
        const float q2 = mink(q[0], q[1], q[2], q[3], q[0], q[1], q[2], q[3]);
        if (!((q2 <= 0 || q[0] <= 0) && ida29 != 3 && pass < kFormationPasses && P2 > 0)) break;
        // Push the point along the string's four-momentum to a small time-like displacement.
        const float v =
            mink(q[0], q[1], q[2], q[3], s.ptot(0), s.ptot(1), s.ptot(2), s.ptot(3)) / P2;
        float arg = v * v + (kQ2Min - q2) / P2;
        if (arg < 0) {
          if (arg < -0.01f) {
            if (talk()) rt::write_l(iou, "-8- arg.lt.0 in string,33  ????????");
            errex("numerical problem in string");
            abandon();
            return;
          }
          arg = 0;
        }
        const float sp = -v + std::sqrt(arg);
        for (int m = 0; m <= 3; ++m) r.x(m, l) = xnew[m] + sp * s.ptot(m);
        if (iposit == 1) tbst += kQ2Min + sp * s.ptot(0);
        t = kQ2Min;
      }
      for (int m = 0; m <= 3; ++m) r.x(m, l) = xnew[m];
    }

    // 5.10 Last update, rapidity and longitudinal position.
    const bool block_proper = notdly == 0 && inblock;
    r.tlast(l) = block_proper && ida29 == 3 ? s.tlastl : r.x(0, l);
    {
      const float ep = p1[0] + p1[3], em_ = p1[0] - p1[3];
      r.ylast(n) = ep > 0 && em_ > 0 ? 0.5f * std::log(ep / em_) : 0.0f;
    }
    if (block_proper) {
      r.zlast(n) = 0;
      if (s.kl40 == 1) {
        if (!(s.rtsea > 0)) {
          r.zlast(n) = -1;
          errex("0/neg. radius of sea string");
          abandon();
          return;
        }
        r.zlast(n) = s.rtsea;
      }
    } else {
      const Potblk& pb = potblk;
      r.zlast(n) = r.x(3, l) - (pb.pnorm(0) * r.x(0, l) - r.x(3, l) * pb.pnorm(3)) * pb.pnorm(3);
    }

    // 5.11 Identity, mass and momentum.
    b.ichbig(l) = 0;
    {
      int mult = L.mmult(rk);
      int kf = code;
      oldnew(0, b.ityp(l), b.npidec(l), eml, mult, kf);
      if (resampling.lresamp) {
        abandon();
        return;
      }
    }
    r.em(l) = eml;
    for (int m = 0; m <= 3; ++m) r.p(m, l) = p1[m];
    b.itdth(4, n) = 0;
    b.itdth(5, n) = 0;

    // 5.12 Tags and the formation point.
    if (notdly == 1) {
      r.tdtg(n) += tbst;
      const bool own = iprbcq != 0 || (icqq == 2 && kact == 2) || (icqq != 2 && kact == 1);
      b.itdth(3, n) = own ? n : s.ltdt3;
      if (icqq == 2 && kact == 1) iexpon = s.icqend;
      if (L.iopt(7) == 1 && iprbcq == 0) kact = iexpon = 0;
      if (L.iopt(2) >= 2) kact = 2;
      // A hadron with no constituent to follow keeps no tag: a tag of an end with flavour 0
      // would be read back, when the hadron decays as a string, as a tag end on no flavour.
      b.itdth(2, n) = iexpon != 0 ? 100 * kact * sgn(iexpon) + iexpon : 0;
      if (L.iopt(5) == -1 && s.idfhad == 0) {
        r.tdtg(n) = 0;
        for (int m = 1; m <= 3; ++m) b.itdth(m, n) = 0;
      }
      if (pm.ida(10) == 1) {
        // Constituent tags switched off: the hadron is formed at once at its tag time.
        if (l != ind) {
          const float d = r.tdtg(n) - r.x(0, l);
          if (d > 0)
            for (int m = 0; m <= 3; ++m) r.x(m, l) += u[m] * d;
          notdly = 0;
        }
        r.tdtg(n) = 0;
        for (int m = 1; m <= 3; ++m) b.itdth(m, n) = 0;
        iexpon = 0;
      }
    }
    float xform[4];
    if (notdly == 1) {
      const float d = iexpon != 0 ? r.tdtg(n) - r.x(0, l) : 0.0f;
      if (ida29 == 3) {
        const float q0 = r.qdot(0, l);
        for (int m = 0; m <= 3; ++m)
          xform[m] = r.x(m, l) + (q0 != 0 ? r.qdot(m, l) / q0 * d : 0.0f);
      } else {
        for (int m = 0; m <= 3; ++m) xform[m] = r.x(m, l) + r.p(m, l) / r.p(0, l) * d;
      }
    } else {
      for (int m = 0; m <= 3; ++m) xform[m] = r.x(m, l);
      if (l != ind) {
        r.tdtg(n) = 0;
        for (int m = 1; m <= 3; ++m) b.itdth(m, n) = 0;
      }
    }

    // 5.13 Stored data of the QMD output.
    {
      const int ida38 = pm.ida(38);
      const int sn = b.issn(l);
      if (ida38 == 3 || ida38 == 4) {
        kstorbk.kstor(sn, 1) = 2;
        for (int m = 1; m <= 4; ++m)
          kstorbk.stork(sn, m) = b.itdth(2, n) == 0 ? r.x(m - 1, l) : xform[m - 1];
        for (int m = 6; m <= 8; ++m) kstorbk.stork(sn, m) = r.p(m - 5, l);
      } else if (ida38 == 1 || ida38 == 2 || ida38 == 5 || ida38 == 7) {
        const int jeng = ida38 <= 2 ? 1 : 0;
        if (issers(jeng, ida38, b.ityp(l), b.npidec(l), r.em(l)) != 0) {
          for (int m = 1; m <= 8; ++m) {
            kstorbk.kstor(sn, m) = kstorbk.kstor(s.ident, m);
            kstorbk.stork(sn, m) = kstorbk.stork(s.ident, m);
          }
        }
        if (resampling.lresamp) {
          abandon();
          return;
        }
      }
    }

    // 5.14 Leading hadron: the momentum across the string axis is owed to the string's
    // constituent; the hadron keeps the part along the light cone of the two ends.
    if (notdly == 1 && iexpon != 0) {
      // The momentum across the string axis is held apart only while a tag will give it back at
      // its end; a hadron whose tag was cleared keeps its whole momentum.
      if (pm.ida(7) == 1 && b.itdth(2, n) != 0) {
        const float pl2 = mink(r.p(0, l), r.p(1, l), r.p(2, l), r.p(3, l), r.p(0, l), r.p(1, l),
                               r.p(2, l), r.p(3, l));
        if (!(pl2 > 0)) {
          errex("imaginary emlef in string decay");
          abandon();
          return;
        }
        const float emlef = std::sqrt(pl2);
        if (std::abs(emlef - r.em(l)) > 0.001f) {
          if (talk()) {
            rt::write_l(iou, "-8- difference between effective and free mass");
            rt::write_l(iou, "-8- noticed in string:  emlef,em=", emlef, r.em(l));
            rt::write_l(iou, "-8- l,ident=", l, b.issn(l));
          }
          const int ka = std::abs(code);
          if (ka != 17 && ka != 18 && ka != 19 && ka != 23 && ka != 41 && ka != 42) {
            r.em(l) = emlef;
            if (talk()) rt::write_l(iou, "-8-", b.issn(l), " got its new effective mass");
          }
        }
        const float phpq =
            mink(s.pq(0), s.pq(1), s.pq(2), s.pq(3), r.p(0, l), r.p(1, l), r.p(2, l), r.p(3, l)) /
            emjs2;
        const float phpqb = mink(s.pqbar(0), s.pqbar(1), s.pqbar(2), s.pqbar(3), r.p(0, l),
                                 r.p(1, l), r.p(2, l), r.p(3, l)) /
                            emjs2;
        for (int m = 0; m <= 3; ++m) {
          r.frfp(m, n) = r.p(m, l) - 2.0f * (phpq * s.pqbar(m) + phpqb * s.pq(m));
          r.p(m, l) -= r.frfp(m, n);
          bl2.psyst(m) -= r.frfp(m, n);
        }
        const float f2 = mink(r.frfp(0, n), r.frfp(1, n), r.frfp(2, n), r.frfp(3, n), r.frfp(0, n),
                              r.frfp(1, n), r.frfp(2, n), r.frfp(3, n));
        if (f2 > 0.001f) {
          if (talk()) {
            rt::write_l(iou, "-8- string:nidhad=", n, phpq, phpqb);
            rt::write_l(iou, "-8- pq=", s.pq(0), s.pq(1), s.pq(2), s.pq(3));
            rt::write_l(iou, "-8- pqbar=", s.pqbar(0), s.pqbar(1), s.pqbar(2), s.pqbar(3));
            rt::write_l(iou, "-8-", n, "p=", r.p(0, l), r.p(1, l), r.p(2, l), r.p(3, l));
            rt::write_l(iou, "-8- frfp=", r.frfp(0, n), r.frfp(1, n), r.frfp(2, n), r.frfp(3, n));
            rt::write_l(iou, "-8- plor=", f2, "should be nonpositively definite");
          }
          errex("numerical problem in string");
          abandon();
          return;
        }
      }
      // The leading hadron's next event is the end of its tag.  A hadron whose tag was
      // cleared (the constituent of a first rank that carries no tag on) has no such event:
      // it gets a decay time of its own, as every other hadron does, rather than a decay time
      // of 0 that would decay it (or, for an excited string, fragment it) in the past.
      if (b.itdth(2, n) != 0) {
        r.decay(l) = r.tdtg(n);
      } else {
        dupdat(l, r.x(0, l));
        if (resampling.lresamp) {
          abandon();
          return;
        }
      }
    } else if (block_proper) {
      r.decay(l) = r.x(0, l);
    } else {
      dupdat(l, r.x(0, l));
      if (resampling.lresamp) {
        abandon();
        return;
      }
    }

    // 5.15 Propagation.
    int iswprp = 0;
    if (notdly == 0) {
      if (block_proper) {
        iswprp = 2;
      } else if (pm.ida(23) == 0) {
        iswprp = 1;
        for (int m = 0; m <= 3; ++m) r.qdot(m, l) = 0;
        b.ichbig(l) = 1;
        if (pm.ida(15) >= 1) b.ichbig(l) = 3;
      }
    }
    if (pm.ida(42) == 1) {
      rt::write_l(kUnitDebug, b.ityp(l), b.issn(l), b.npidec(l), xform[0], xform[1], xform[2],
                  xform[3], r.p(0, l), r.p(1, l), r.p(2, l), r.p(3, l), r.em(l), b.itdth(1, n),
                  b.itdth(2, n), b.itdth(3, n), r.tdtg(n));
    }
    if (nlist2.ndt < b.kdt || l > b.iclusz(kcl) + b.iofset || s.ntag != 0) {
      for (int m = 0; m <= 3; ++m) r.qdot(m, l) = 0;
    } else {
      propag(l, -2, iswprp);
      if (resampling.lresamp) {
        abandon();
        return;
      }
    }

    // 5.16 The slot, for the final pass.
    J.k(e, 1) = l;
  }

  // 6. After the walk.
  if (pm.ida(25) == 1 && s.ntag == 0 && pm.ida(36) == 1 && b.ifndnx == 0) {
    int i2 = ind, i1 = -1;
    float dens = 0;
    dnscal(1, i2, i1, dens);
  }
  if (s.iditag != 0 && talk())
    rt::write_l(iou, "-8- iditag=", s.iditag, "??????", b.kdt, s.ident, b.itripl);
  if (s.lindf == 1) {
    b.ityp(ind) = -9999;
    r.decay(ind) = kNever;
    propag(ind, -2, 1);
    if (resampling.lresamp) {
      abandon();
      return;
    }
  }
  if (ida29 == 3 && s.izcq != 0) {
    errex("final izcq.ne.0 in string");
    abandon();
    return;
  }
  if (s.kleft == 0 || s.kright == 0) {
    if (talk()) rt::write_l(iou, "-8- kleft,kright=", s.kleft, s.kright);
    errex("error  in subr. string");
    abandon();
    return;
  }
  if (s.lstart > 0 && s.nstpur > 0) {
    const int bp = s.lstart + s.izcqst;
    const int shift = icqq == 1 ? 1 : 0;
    auto word_at = [&](int f) { return f <= ptop ? break_word(J.k(f, 1)) : 0; };
    for (int m = 0; m <= 3; ++m) r.frfp(m, b.issn(bp)) = s.xold(m);
    if (s.nidbeg != 0) {
      for (int j = 0; j < s.nstpur; ++j) {
        const int m = b.issn(bp + j);
        b.itdth(3, m) = s.ltdt3;
        if (b.itdth(1, m) != 0 || b.itdth(2, m) != 0) {
          errex("tdtag.ne.0 for newly formed hadrons in string");
          abandon();
          return;
        }
        b.itdth(1, m) = s.nidbeg;
        b.nclcnt(m) = word_at(nlund + s.irrel + 1 + j + shift);
      }
      if (s.zplsum < 0 || s.zplsum > 1.001f) {
        if (talk()) rt::write_l(iou, "-8- string: strange value for zplsum:", s.zplsum, s.ident);
        s.zplsum = std::clamp(s.zplsum, 0.0f, 1.0f);
      }
      const int ml = b.issn(bp + s.nstpur - 1);
      for (int m = 0; m <= 3; ++m) r.frfp(m, ml) = s.pq(m) * s.zplsum;
    } else {
      const int m = b.issn(bp);
      b.itdth(1, m) = -m;
      b.itdth(3, m) = s.ltdt3;
      b.nclcnt(m) = word_at(nlund + s.irrel + 1 + shift);
    }
  }

  // The products and the string's jet system leave the record; excited products get a jet
  // system of their own, appended behind the other strings' ones.  The slots are read first,
  // since the new jet systems are written over the product lines.
  static int slots[kMaxHadrons];
  int ns = 0;
  for (int e = nsave + kt + 1; e <= nlund; ++e) {
    const int l = J.k(e, 1);
    if (l < 1 || l > ntotma) {
      errex("jetdec30, abort");
      abandon();
      return;
    }
    slots[ns++] = l;
  }
  J.nlund = nsave;
  for (int i = 0; i < ns; ++i) {
    const int l = slots[i];
    int kmult = 0, kf = 0;
    oldnew(1, b.ityp(l), b.npidec(l), r.em(l), kmult, kf);
    if (resampling.lresamp) return;
    if (kmult != 0 && std::abs(kf) > 40) {
      makjet(l);
      if (resampling.lresamp) return;
    }
  }
}

} // namespace voran
