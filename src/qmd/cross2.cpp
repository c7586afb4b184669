// Inelastic channel cross sections of a pair of QMD hadrons: resonance excitation and
// de-excitation of baryon pairs, the rest as string excitation, strangeness and pair-production
// channels, kaon-nucleon charge exchange and Delta production, the meson-meson split; and the
// eta-nucleon to Lambda-kaon conversion.
#include <algorithm>
#include <cmath>

#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdxs.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr float kEdge = 5.1038747f; // upper edge of the tables
// Offsets of the channel tables of the cross-section record.
constexpr int kSnnnd = 600, kSppnn2 = 800, kSnpnn2 = 900, kSppdd = 1000, kS0dd = 1100,
              kSppdn2 = 1200, kSpp2n2 = 1300, kSnp2n2 = 1400, kSdndd = 2300, kSkpnce = 3800,
              kSkpd1 = 4000, kSkpd2 = 4100, kSkpd3 = 4200;

float tab(float s, float shift, int off) {
  float v = 0;
  crss2hl(s, shift, off, v);
  return v;
}

bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }
bool in_list(int v, std::initializer_list<int> l) {
  return std::find(l.begin(), l.end(), v) != l.end();
}

} // namespace

void cross2(float srt, float pr, float em1, float em2, int npid1, int npid2, int icltyp, int istra1,
            int istra2, int imeso1, int imeso2, int ibry1, int ibry2, int ityp1, int ityp2,
            float sig, float sigel, rt::Vec<float, 99>& sigin, int& icnum, int& nscop,
            int& nonstr) {
  if (qmdfirst.cross2) {
    qmdfirst.cross2 = false;
    qmd_version_report("module: c r o s s 2                           ",
                       "version devo 1.09 -- 14-jul-93   ");
  }
  const Prtpar& c = prtpar;
  const Parmbl& pm = parmbl;
  const Iounits& io = iounits;
  nscop = 0;
  nonstr = 2;
  const float s =
      icltyp <= 66 ? std::sqrt(em1 * em1 + pr * pr) + std::sqrt(em2 * em2 + pr * pr) : srt;
  const float inel = sig - sigel;
  if (in(icltyp, 4754, 4950)) {
    if (imeso1 == 1 && imeso2 == 1) goto meson_pair;
    sigin(1) = 0;
    sigin(2) = inel;
    icnum = 3;
    return;
  }
  if (ityp1 >= 16 || ityp2 >= 16) {
    errex("wrong ityp in cross2");
    icnum = 1;
    return;
  }
  {
    const bool b1 = ibry1 >= 1, b2 = ibry2 >= 1;
    int it = 0, m1 = 0, m2 = 0;
    float dum = 0;
    retcgk(ityp1, npid1, it, m1, -1, dum);
    retcgk(ityp2, npid2, it, m2, -1, dum);
    if (b1 && b2) {
      int k = 0;
      auto warn_detbal = [&](float db) {
        if (db > inel + 1 && io.ioflag) {
          rt::write_l(io.iou, "-8- delta + delta");
          rt::write_l(io.iou, "-8- warning from cross2: sigdb>sig-sigel");
          rt::write_l(io.iou, "-8-", s, pr, icltyp, ityp1, npid1, ityp2, npid2);
          rt::write_l(io.iou, "-8-", em1, em2, db, sig, sigel);
        }
      };
      auto rest = [&](float r) {
        if (r < -2 && io.ioflag)
          rt::write_l(io.iou, "-8- warning from cross2: sum(inelastic channels) > siginel");
        return std::max(0.0f, r);
      };
      if (icltyp == 1 || icltyp == 3 || icltyp == 2) {
        if (s < 2 * c.emnuc + c.empion + c.ekinmi) {
          icnum = 1;
          return;
        }
        if (s >= kEdge) {
          sigin(1) = inel;
          icnum = 2;
          return;
        }
        float snd = tab(s, 0, kSnnnd);
        if (s < c.snnlim && pm.ida(4) > 0) snd *= c.enhcnd;
        const float sdd = tab(s, 0, kSppdd), sdn2 = tab(s, 0, kSppdn2);
        if (icltyp != 2) {
          sigin(1) = 0.25f * snd;
          sigin(2) = 0.75f * snd;
          sigin(3) = tab(s, 0, kSppnn2);
          sigin(4) = 0.6f * sdd;
          sigin(5) = 0.4f * sdd;
          sigin(6) = 0.25f * sdn2;
          sigin(7) = 0.75f * sdn2;
          sigin(8) = tab(s, 0, kSpp2n2);
          k = 8;
        } else {
          const float s0 = tab(s, 0, kS0dd), snp = tab(s, 0, kSnpnn2);
          sigin(1) = sigin(2) = 0.25f * snd;
          sigin(3) = sigin(4) = 0.5f * snp;
          sigin(5) = 0.05f * sdd + 0.25f * s0;
          sigin(6) = 0.45f * sdd + 0.25f * s0;
          sigin(7) = sigin(8) = 0.25f * sdn2;
          sigin(9) = tab(s, 0, kSnp2n2);
          sigin(10) = sigin(11) = 0;
          k = 11;
        }
      } else if (in_list(icltyp, {4, 5, 7, 8, 11, 12, 16, 17})) {
        float sum = 0;
        if (s < kEdge && in(npid1, -1, 1) && in(npid2, -2, 2)) {
          float sigeno = 0, sigel1 = 0, sigel2 = 0, sigdd1 = 0, sigdd2 = 0, sigdb = 0;
          wqdnch(icltyp, ityp1, ityp2, npid1, npid2, s, pr, em1, em2, sigeno, sigel1, sigel2,
                 sigdd1, sigdd2, sigdb);
          sigin(1) = sigdb;
          sigin(3) = sigel1;
          sigin(4) = sigel2;
          sigin(5) = sigdd1;
          sigin(6) = sigdd2;
          k = 6;
          sum = sigdb + sigel1 + sigel2 + sigdd1 + sigdd2;
        } else {
          float db = 0;
          detbal(s, pr, icltyp, ityp1, npid1, ityp2, npid2, em1, em2, db);
          sigin(1) = db;
          k = 2;
          sum = db;
        }
        if (sum > 1 + inel && io.ioflag) {
          rt::write_l(io.iou, "-8- cross2-warning: sum of channels> sigtot for d n");
          rt::write_l(io.iou, "-8-", sigin(1), sigin(3), sigin(4), sigin(5), sigin(6), sig, sigel,
                      icltyp, s);
        }
        sigin(2) = std::max(0.0f, inel - sum);
      } else if (in_list(icltyp, {6, 9, 10, 13, 14, 15, 18, 19, 20, 21})) {
        sigin(3) = sigin(4) = 0;
        k = 2;
        if (s < kEdge) {
          float db = 0;
          detbal(s, pr, icltyp, ityp1, npid1, ityp2, npid2, em1, em2, db);
          warn_detbal(db);
          sigin(1) = std::min(db, inel);
          if (in(npid1, -1, 1) && in(npid2, -1, 1)) {
            k = 4;
            const float md = c.emdelt, gd = c.widdlt;
            const float emmxd = s - std::max(em1, em2);
            const float open =
                std::atan(2 * (emmxd - md) / gd) - std::atan(2 * (c.empion + c.emnuc - md) / gd);
            const float v = open > 0 ? c.pi / open : 0.0f;
            const float t = tab(s, 0, kSdndd) * v * pm.da(12);
            const float pout = s > c.emnuc + md ? pcmsr(s, c.emnuc, md) : 0.0f;
            const float q = pr > 0 ? 0.5f * pout * pout / (pr * pr) * t : 0.0f;
            const int d1 = 2 * ityp1 - 9, d2 = 2 * ityp2 - 9;
            int m1n = 0, m2n = 0, itag = -100;
            isocgk(d1, 3, d2, 3, 3, 3, m1n, m2n, itag);
            const rt::Vec<float, 4>& pj = pjbk.pjin;
            for (int imt = std::abs(d1 + d2), kk = 0; imt <= 6; imt += 2, ++kk) {
              if (imt == 2) {
                sigin(3) = 0.44444f * q * pj(kk + 1);
                sigin(4) = 0.8f * q * pj(kk + 2);
                break;
              }
              if (imt == 4) {
                sigin(3) = 0;
                sigin(4) = 0.8f * q * pj(kk + 1);
                break;
              }
            }
          }
        } else {
          sigin(1) = 0;
        }
        sigin(2) = rest(inel - sigin(1) - sigin(3) - sigin(4));
      } else if (in(icltyp, 46, 51) || in(icltyp, 55, 61) || icltyp == 65 || icltyp == 66) {
        sigin(1) = 0;
        if (s < kEdge) {
          float db = 0;
          detbal(s, pr, icltyp, ityp1, npid1, ityp2, npid2, em1, em2, db);
          warn_detbal(db);
          sigin(1) = std::min(db, inel);
        }
        sigin(2) = rest(inel - sigin(1));
        k = 2;
      } else if (in(icltyp, 79, 84) || in_list(icltyp, {88, 89, 91}) || in(icltyp, 106, 111) ||
                 in_list(icltyp, {115, 116, 118, 120})) {
        sigin(1) = 0;
        sigin(2) = inel;
        icnum = 3;
        return;
      } else {
        if (io.ioflag)
          rt::write_l(io.iou, "-8- icltyp invalid in cross2(bb) ", icltyp, ibry1, ibry2);
        errex("fatal error");
        icnum = 1;
        return;
      }
      nonstr = k;
      icnum = k + 1;
      if (s > c.snnlim && pm.ida(26) > 0) return;
      nscop = k;
      int it1 = 0, it2 = 0, it3 = 0, np1 = 0, np2 = 0, np3 = 0;
      float e1 = 0, e2 = 0, e3 = 0, vkkb = 0, arat = 0;
      getbb(s, sigin, k, ityp1, ityp2, npid1, npid2, em1, em2, it1, it2, it3, np1, np2, np3, e1, e2,
            e3, 0, 0, vkkb, arat);
      if (icltyp > 3 && pm.ida(26) > 0)
        for (int j = nscop + 1; j <= k; ++j) sigin(j) = 0;
      // The kaon-pair channels take their strength and isospin-0 ratio from the last
      // associated-production channel that getbb evaluated.
      int it4 = 0, np4 = 0;
      float e4 = 0;
      gpair(icltyp, ityp1, npid1, em1, ityp2, npid2, em2, it1, np1, e1, it2, np2, e2, it3, np3, e3,
            it4, np4, e4, 0, 0, sigin, k, nscop, s, vkkb, arat);
      if (icltyp > 3) {
        float a = 0;
        for (int j = nscop + 1; j <= k; ++j) a += sigin(j);
        sigin(2) = a > sigin(2) ? 0.0f : sigin(2) - a;
      }
      icnum = k + 1;
      return;
    }
    if (b1 || b2) {
      sigin(1) = 0;
      sigin(2) = inel;
      int k = 2;
      if (in_list(icltyp, {67, 68, 76, 77, 104})) {
        int ic = 0, t1 = ityp1, t2 = ityp2, n1 = npid1, n2 = npid2;
        float ea = em1, eb = em2;
        enlk(icltyp, t1, n1, t2, n2, ea, eb, s, pr, ic);
        if (ic != 0) sigin(++k) = 10.0f * (1.5f / s) * (1.5f / s);
      } else if (icltyp == 92 || icltyp == 93) {
        const float sl = s < 1.4364808f ? 1.44f : s;
        const int nk = ityp1 == 14 ? npid1 : npid2;
        if (nk > 0) {
          if (m1 + m2 != 0) {
            sigin(++k) = tab(sl, 0.46f, kSkpd1);
            sigin(++k) = tab(sl, 0.46f, kSkpd2);
            sigin(++k) = tab(sl, 0.46f, kSkpd3);
          } else {
            sigin(++k) = tab(sl, 0.46f, kSkpnce);
          }
        } else if (nk == 0) {
          errex("wrong  type in cross2");
        }
      } else if (in(icltyp, 85, 87) || icltyp == 90 || in(icltyp, 94, 97) || icltyp == 101 ||
                 icltyp == 102 || in(icltyp, 112, 114) || icltyp == 117 || icltyp == 119 ||
                 icltyp <= 75) {
      } else {
        if (io.ioflag) rt::write_l(io.iou, "-8- icltyp invalid in cross2(mb)", icltyp);
        errex("fatal error");
      }
      float a = 0;
      for (int j = 3; j <= k; ++j) a += sigin(j);
      if (a > sigin(2)) {
        const float f = a > 0 ? sigin(2) / a : 0.0f;
        for (int j = 3; j <= k; ++j) sigin(j) *= f;
        sigin(2) = 0;
      } else {
        sigin(2) -= a;
      }
      icnum = k + 1;
      return;
    }
  }
meson_pair : {
  sigin(1) = 0;
  nscop = 2;
  nonstr = 2;
  const float a =
      sigasy(1, imeso1, istra1, imeso2, istra2) - sigasy(0, imeso1, istra1, imeso2, istra2);
  const float r = std::min(1.0f, 1.6f / s);
  sigin(2) = (1 - r) * a;
  sigin(3) = sig - sigin(2);
  if (sigin(3) < 0) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8-", a, r, istra1, imeso1, istra2, imeso2);
      rt::write_l(io.iou, "-8- sigadd,rlimit,istra1,imeso1,istra2,imeso2");
      rt::write_l(io.iou, "-8-", a, r, istra1, imeso1, istra2, imeso2);
      rt::write_l(io.iou, "-8- sigel,sig,sigin(2),sigin(3)");
      rt::write_l(io.iou, "-8-", sigel, sig, sigin(2), sigin(3));
    }
    errex("cross2:mm-sigin(3)<0");
  }
  icnum = 4;
}
}

void enlk(int icltyp, int& ityp1, int& npid1, int& ityp2, int& npid2, float& em1, float& em2,
          float s, float pr, int& ic) {
  const Prtpar& c = prtpar;
  bool forward = true, excited = false;
  const int kaon = ityp1 == 14 ? 1 : 2;
  const int nkaon = kaon == 1 ? npid1 : npid2;
  if (icltyp == 67 || icltyp == 68) {
  } else if (icltyp == 76 || icltyp == 77) {
    excited = true;
  } else if (icltyp == 104) {
    forward = false;
    const float my = ityp1 == 13 ? em1 : em2;
    excited = my < 1.2f;
  } else {
    errex("enlk:wrong icltyp");
    return;
  }
  if (ic == 0) {
    if (forward || nkaon > 0) ic = 1;
    return;
  }
  if (!forward && nkaon <= 0) {
    ic = 0;
    return;
  }
  const float smax = 10.0f * (1.5f / s) * (1.5f / s);
  float s0 = 0;
  const float arg = s + 0.46f;
  if (s > c.emlamb + c.emka0 && arg > 0) {
    const float x = std::log(arg);
    const int i = static_cast<int>((x - 0.64f) / 0.01f) + 1;
    if (3800 + i > 4800) {
      errex(" index too big in enlk");
      return;
    }
    if (i >= 1 && i <= 99) crss2hl(s, 0.46f, kSkpnce, s0);
  }
  int it = 0, m1 = 0, m2 = 0;
  float dum = 0;
  retcgk(ityp1, npid1, it, m1, -1, dum);
  retcgk(ityp2, npid2, it, m2, -1, dum);
  const int m = m1 + m2;
  const bool meson_first = ityp1 == 12 || ityp1 == 14;
  float& emb_in = meson_first ? em2 : em1;
  float mb = 0, mm = 0;
  bool nstar_out = false;
  if (forward) {
    nstar_out = excited && emb_in + 0.16f >= 1.4f;
    mb = nstar_out ? emb_in + 0.16f : c.emlamb;
    mm = m == 1 ? c.emkap : c.emka0;
  } else {
    nstar_out = excited && emb_in - 0.16f >= 1.3f;
    mb = nstar_out ? emb_in - 0.16f : c.emnuc;
    mm = c.emeta;
  }
  const float pout = s > mb + mm ? pcmsr(s, mb, mm) : 0.0f;
  const float sg = pr > 0 ? pout * pout / (pr * pr) * s0 : 0.0f;
  if (sg > smax && iounits.ioflag) {
    rt::write_l(iounits.iou, "-8- warning:  eta n(*) <==> lambda(*)+kaon");
    rt::write_l(iounits.iou, "-8- sigma>max", ityp1, npid1, ityp2, npid2, s, pr, sg);
  }
  if (!(ranf(0) < sg / smax)) {
    ic = 0;
    return;
  }
  int tb = 0, nb = 0, tm = 0, nm = 0;
  if (forward) {
    tb = nstar_out ? 85 : 13;
    nb = nstar_out ? 57 : 0;
    tm = 14;
    nm = (m + 3) / 2;
  } else {
    tb = (m + 3) / 2;
    nb = nstar_out ? -mbafnd(2, mb) : 0;
    tm = 12;
    nm = 2;
  }
  if (meson_first) {
    ityp1 = tm, npid1 = nm, em1 = mm;
    ityp2 = tb, npid2 = nb, em2 = mb;
  } else {
    ityp1 = tb, npid1 = nb, em1 = mb;
    ityp2 = tm, npid2 = nm, em2 = mm;
  }
}

} // namespace voran
