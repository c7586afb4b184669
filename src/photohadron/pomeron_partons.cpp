// Partons of the cut pomerons and reggeons of one interaction: the numbers of cuts are fitted to
// the energy of the sub-collision, the hard scatterings of the hard pomerons are sampled, ordered
// by falling transverse momentum and accepted while both sides keep momentum fraction for them
// (with the virtual-photon weight and initial-state radiation), the valence parton of each side
// is placed, and the soft partons get their momentum fractions and light-cone momenta.
#include <algorithm>
#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "photohadron/hard.hpp"
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pockin.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/pohdfl.hpp"
#include "records/pohdrn.hpp"
#include "records/pohrcs.hpp"
#include "records/pohslt.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "records/poprcs.hpp"
#include "records/porecu.hpp"
#include "records/posoft.hpp"
#include "records/powght.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {
constexpr int kNtry = 10;
constexpr double kTiny = 1e-30;
// Photon-virtuality factor of the last side it was computed for: a weight mode without a
// definition of its own keeps the one of the previous scattering.
double wg1_saved = 0.0;
} // namespace

void wkt_pomsca(int ii, int& mspom, int& mhpom, int& msreg, int& ival1, int& ival2, int& mspar1,
                int& mspar2, int& mhpar1, int& mhpar2, int& irej) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const int deb = podebg.ideb(24);
  auto& k = pockin;
  auto& h = pohslt;
  auto& so = posoft;
  auto& fail = poloop.ifail;
  const auto& pm = pomdls.parmdl;
  const auto& im = pomdls.ipamdl;
  const auto& pc = popcms;
  const double ecmp = pc.ecmp;

  if (talk && deb > 20)
    rt::write(lo, "(1X,A,3I5)", "WKT_POMSCA: MSPOM,MHPOM,MSREG", mspom, mhpom, msreg);
  int itry = 0;
  irej = 0;
  const int mhard = mhpom;
  int ihard = 0;

  // The rejection exit of a configuration that found no room in ten passes or no soft partons.
  const auto reject = [&] {
    fail(4) += 1;
    if (deb >= 2) {
      if (talk) {
        rt::write(lo, "(1X,2A,7I5)",
                  "WKT_POMSCA: ", "rejection (MSPOM,MHPOM,IHARD,MHARD,ITRY,NTRY,IREJ)", mspom,
                  mhpom, ihard, mhard, itry, kNtry, irej);
        rt::write(lo, "(1X,A,I3,2E12.4)", "IP,Ecm,PTcut:", ii, ecmp, k.ptwant);
      }
      wkt_prevnt(deb > 4 ? 0 : -1);
    }
  };

  if (mhard > 0) {
    // At least the two outgoing partons of one scattering at the cut-off and a little more.
    const double emin = 2.0 * k.ptwant + 0.2;
    if (ecmp <= emin) {
      fail(6) += 1;
      irej = 50;
      if (talk && deb >= 1)
        rt::write(lo, "(1X,2A,3E12.4)", "WKT_POMSCA: ", "kin. rejection (1) (Ecm,Ptcut,Emin)", ecmp,
                  k.ptwant, emin);
      return;
    }
  }
  // x that one soft chain end and one hard parton need at least.
  const double sas = pm(160 + ii) / ecmp;
  const double sah = 2.0 * k.ptwant / ecmp;
  k.as = sas * sas;
  k.ah = sah * sah;
  const double xmaxp1 = pohdfl.ihfls(1) != 0 ? 1.0 - pm(165) * pohdfl.xpsub : 1.0;
  const double xmaxp2 = pohdfl.ihfls(2) != 0 ? 1.0 - pm(165) * pohdfl.xtsub : 1.0;
  fail(31) += mhard;

  double xss1 = 0, xss2 = 0, xss1_0 = 0, xss2_0 = 0;
  int mscha = 0;
  int msg1 = 0, msg2 = 0;
  for (;;) { // one pass
    ihard = 0;
    h.lsc1hd = 0;
    irej = 0;
    ++itry;
    if (itry > 1) fail(5) += 1;
    if (itry >= kNtry) {
      irej = 1;
      reject();
      return;
    }
    h.lscahd = 0;
    // Only the main non-diffractive sub-collision of the dual-parton-model generator starts its
    // x sums at the fraction the sub-collision leaves; the pending sub-collisions of enhanced
    // graphs inside it (diffraction, pairs of cut pomerons) share the energy of their own pair.
    if (im(13) >= 1 && porecu.ipoix3 == 0 && poprcs.iproce == 1) {
      xss1_0 = std::max(0.0, 1.0 - pohdfl.xpsub);
      xss2_0 = std::max(0.0, 1.0 - pohdfl.xtsub);
    } else {
      xss1_0 = xss2_0 = 0.0;
    }
    xss1 = xss1_0;
    xss2 = xss2_0;

    // Fewer cuts until their chain ends fit into the energy of the sub-collision.
    for (;;) {
      mscha = msreg + 2 * mspom;
      const int mhcha = 2 * mhpom;
      mspar1 = mspar2 = mscha + mhpom;
      mhpar1 = mhpar2 = mhpom;
      podebg.ksoft = mscha;
      podebg.khard = mhcha;
      const double xx = mscha * sas + mhcha * sah * 0.5;
      if (xx < 1.0) break;
      if (talk && deb > 2)
        rt::write(lo, "(1X,2A,/5X,4I4,4E12.4)", "WKT_POMSCA: internal kin. rejection ",
                  "(MSpom,MHpom,MSchain,MHchain,Ecm,AS,AH,XX):", mspom, mhpom, mscha, mhcha, ecmp,
                  k.as, k.ah, xx);
      if (mspom + msreg + mhpom <= 1) {
        fail(6) += 1;
        irej = 50;
        if (talk && deb >= 1)
          rt::write(lo, "(1X,A,2E12.4)", "WKT_POMSCA: kin. rejection (2) (Ecm,Ptcut)", ecmp,
                    k.ptwant);
        return;
      }
      if (msreg > 0)
        --msreg;
      else if (mspom > 0)
        --mspom;
      else if (mhpom > 1)
        --mhpom;
    }
    double xmaxx1 = 1.0 - std::min(mspar1, 1) * k.as - std::min(mhpom, 1) * k.ah;
    if (xmaxx1 <= kTiny) xmaxx1 = kTiny;
    const double xmaxx2 = xmaxx1;
    if (mhard > 0 && k.ah >= xmaxx1 * xmaxx2) {
      fail(6) += 1;
      irej = 50;
      if (talk && deb >= 1)
        rt::write(lo, "(1X,A,2E12.4)", "WKT_POMSCA: kin. rejection (3) (Ecm,Ptcut)", ecmp,
                  k.ptwant);
      return;
    }
    if (pc.pcmp > 0) k.as = std::max(k.as, pocut1.psomin / pc.pcmp);
    k.alns = std::log(k.as);
    k.alnh = std::log(k.ah);
    k.z1max = std::log(xmaxx1);
    k.z2max = std::log(xmaxx2);
    k.z1dif = k.z2dif = k.z1max + k.z2max - k.alnh;
    if (porecu.ipoix3 == 0) powght.ipowgc(ii + 4) = 0;
    if (mhard > Pohslt::mscahd) {
      if (talk)
        rt::write(lo, "(1X,2A,2I4)",
                  "WKT_POMSCA: ", "no space left in /POHSLT/ (MHARD,MSCAHD):", mhard,
                  Pohslt::mscahd);
      irej = 1;
      return;
    }

    // Entry n of the list from the scattering just sampled in POCKIN.
    const auto enter = [&](int n) {
      const int b = 8 * (n - 1);
      for (int c = 1; c <= 4; ++c) {
        h.pph(b + c, 1) = k.phi1(c);
        h.pph(b + c, 2) = k.phi2(c);
        h.pph(b + 4 + c, 1) = k.pho1(c);
        h.pph(b + 4 + c, 2) = k.pho2(c);
      }
      h.pthd(n) = k.pt;
      h.etahd(n, 1) = k.etac;
      h.etahd(n, 2) = k.etad;
      h.q2sca(n, 1) = h.q2sca(n, 2) = k.qqpd;
      h.pdfva(n, 1) = k.pdf1(k.ia);
      h.pdfva(n, 2) = k.pdf2(k.ib);
      h.x0hd(n, 1) = h.xhd(n, 1) = k.x1;
      h.x0hd(n, 2) = h.xhd(n, 2) = k.x2;
      h.vhd(n) = k.v;
      h.n0inhd(n, 1) = h.ninhd(n, 1) = k.ia;
      h.n0inhd(n, 2) = h.ninhd(n, 2) = k.ib;
      h.n0ival(n, 1) = h.nival(n, 1) = k.iv1;
      h.n0ival(n, 2) = h.nival(n, 2) = k.iv2;
      h.nouthd(n, 1) = k.ic;
      h.nouthd(n, 2) = k.id;
      h.nbrahd(n, 1) = pc.idpdg1;
      h.nbrahd(n, 2) = pc.idpdg2;
      h.nprohd(n) = k.mspr;
      h.lsidx(n) = n;
      h.lscahd = n;
    };
    // Sampling of the hard scatterings into the list.
    for (int n = 1; n <= mhard; ++n) {
      if (n == 1 && ii == 1 && powght.hswcut(ii + 4) > k.ptwant) {
        // High-pT option: the leading scattering above a raised cut-off, weighted by the ratio
        // of the cross sections above the two cut-offs.
        const int ms = mspom + mhpom;
        wkt_harint(-1, ecmp, pc.pvirtp(1), pc.pvirtp(2), -1, 16, 1, 4, ms);
        const double ah0 = k.ah, alnh0 = k.alnh, z1dif0 = k.z1dif, z2dif0 = k.z2dif;
        const double xscut = pohrcs.hsig(9);
        k.ah = std::pow(2.0 * k.ptwant / ecmp, 2);
        k.alnh = std::log(k.ah);
        k.z1dif = k.z2dif = k.z1max + k.z2max - k.alnh;
        if (k.z1dif <= 0.01) {
          if (talk && deb >= 1)
            rt::write(lo, "(1X,2A,/5X,4E12.4)", "WKT_POMSCA: kin.rejection, high-pt option ",
                      "(Z1/2max,ALNH,Z1dif):", k.z1max, k.z2max, k.alnh, k.z1dif);
          irej = 5;
          return;
        }
        wkt_harsca(2, ii);
        // Entered before the standard cut-off is restored, which overwrites parts of POCKIN.
        enter(n);
        wkt_harint(1, ecmp, pc.pvirtp(1), pc.pvirtp(2), -1, 16, 1, 4, ms);
        k.ah = ah0;
        k.alnh = alnh0;
        k.z1dif = z1dif0;
        k.z2dif = z2dif0;
        powght.ipowgc(ii + 4) += 1;
        powght.hswght(ii + 4) = pohrcs.hsig(9) > 0 ? xscut / pohrcs.hsig(9) * mhard : 0.0;
      } else {
        wkt_harsca(2, ii);
        enter(n);
      }
    }
    // Falling pT; of equal values the one sampled first stays in front.
    for (int l = 1; l < mhard; ++l) {
      int best = l;
      for (int j = l + 1; j <= mhard; ++j)
        if (h.pthd(h.lsidx(j)) > h.pthd(h.lsidx(best))) best = j;
      if (best != l) wkt_swapi(h.lsidx(l), h.lsidx(best));
    }

    // Acceptance in that order while both sides keep room.
    const auto no_room = [&](double s1, double s2) {
      return s1 > xmaxx1 || s2 > xmaxx2 || k.as > (1.0 - s1) * (1.0 - s2);
    };
    bool new_pass = false;
    for (int l = 1; l <= mhard; ++l) {
      const int n = h.lsidx(l);
      double xsss1 = xss1 + h.xhd(n, 1);
      double xsss2 = xss2 + h.xhd(n, 2);
      if (talk && deb >= 10)
        rt::write(lo, "(1X,A,3I4,3E12.4)", "WKT_POMSCA: NR,LSIDX,MSPR,X1,X2,PT", l, n, h.nprohd(n),
                  h.xhd(n, 1), h.xhd(n, 2), h.pthd(n));
      bool stop = no_room(xsss1, xsss2);
      if (!stop && im(115) > 0) {
        // Virtual photons resolve into partons less often than real ones.
        double wgx = 1.0;
        for (int s = 1; s <= 2; ++s) {
          k.qqpd = h.q2sca(n, s);
          if ((s == 1 ? pc.idpdg1 : pc.idpdg2) != 22) continue;
          const double pv = pc.pvirtp(s);
          if (im(115) == 1) {
            const double q0 = pm(144);
            if (k.qqpd < pv + q0) {
              wg1_saved = 0.0;
            } else {
              const double den = std::log(k.qqpd / q0);
              wg1_saved = den > 0 ? std::log(k.qqpd / (pv + q0)) / den : 1.0;
            }
            if (h.ninhd(n, s) == 0) wg1_saved *= wg1_saved;
          } else if (im(115) == 2) {
            PdArray pd{};
            wkt_pdf(s, h.x0hd(n, s), k.qqpd, pv, pd);
            wg1_saved = h.pdfva(n, s) > 0 ? pd(h.ninhd(n, s)) / h.pdfva(n, s) : 0.0;
          }
          wgx = s == 1 ? wg1_saved : wgx * wg1_saved;
        }
        if (talk && deb > 24) {
          rt::write(lo, "(1X,2A)",
                    "WKT_POMSCA: ", " re-weight with (EVE, MSPR, X1/2, Q2, PV1/2, W1/W2)");
          rt::write(lo, "(5X,I10,I3,6E10.3)", podebg.kevent, h.nprohd(n), h.x0hd(n, 1),
                    h.x0hd(n, 2), k.qqpd, pc.pvirtp(1), pc.pvirtp(2), wgx);
        }
        if (dt_rndm(0.0) > wgx) {
          if (l == 1) {
            irej = 50;
            return;
          }
          break; // keep the scatterings accepted so far
        }
        if (wgx > 1.0 && talk)
          rt::write(lo, "(1X,2A,/5X,I10,I3,6E10.3)",
                    "WKT_POMSCA: ", "weight >1 (EVE, MSPR, X1/2, Q2, PV1/2, W1/W2)", podebg.kevent,
                    h.nprohd(n), h.x0hd(n, 1), h.x0hd(n, 2), k.qqpd, pc.pvirtp(1), pc.pvirtp(2),
                    wgx);
      }
      if (!stop && pomdls.iswmdl(8) >= 2 && (im(101) != 1 || l == 1)) {
        const double q2h = im(109) == 1
                               ? pm(93) * h.pthd(n) * h.pthd(n)
                               : -pm(93) * h.vhd(n) * h.xhd(n, 1) * h.xhd(n, 2) * ecmp * ecmp;
        const double xhmax1 = 1.0 - xsss1 - mscha * k.as + h.xhd(n, 1);
        const double xhmax2 = 1.0 - xsss2 - mscha * k.as + h.xhd(n, 2);
        double p1[4], p2[4];
        for (int c = 0; c < 4; ++c) {
          p1[c] = h.pph(8 * n - 3 + c, 1);
          p2[c] = h.pph(8 * n - 3 + c, 2);
        }
        const int j = l == 1 ? -n : n;
        if (talk && deb >= 10)
          rt::write(lo, "(1X,A,2I4,3E12.4)", "WKT_POMSCA: generate ISR for (L,NN,X1,X2,Q2H)", l, n,
                    h.xhd(n, 1), h.xhd(n, 2), q2h);
        // A radiation that gives up leaves the partons that entered the scattering.
        int ifl1 = h.n0inhd(n, 1), ifl2 = h.n0inhd(n, 2), risr = 0;
        double xisr1 = h.x0hd(n, 1), xisr2 = h.x0hd(n, 2);
        wkt_harisr(j, p1, p2, h.nouthd(n, 1), h.nouthd(n, 2), h.n0inhd(n, 1), h.n0inhd(n, 2),
                   h.n0ival(n, 1), h.n0ival(n, 2), q2h, h.x0hd(n, 1), h.x0hd(n, 2), xhmax1, xhmax2,
                   ifl1, ifl2, h.nival(n, 1), h.nival(n, 2), xisr1, xisr2, risr);
        h.ninhd(n, 1) = ifl1;
        h.ninhd(n, 2) = ifl2;
        xsss1 += xisr1 - h.xhd(n, 1);
        xsss2 += xisr2 - h.xhd(n, 2);
        h.xhd(n, 1) = xisr1;
        h.xhd(n, 2) = xisr2;
      }
      if (!stop) stop = no_room(xsss1, xsss2);
      if (stop) {
        if (ihard == 0) {
          if (pomdls.iswmdl(2) == 1) {
            mspom = 1;
            msreg = 0;
          } else {
            new_pass = true;
          }
        }
        break;
      }
      if (ihard > 0 && (xsss1 > xmaxp1 || xsss2 > xmaxp2)) break;
      ++ihard;
      xss1 = xsss1;
      xss2 = xsss2;
      fail(31) -= 1;
    }
    if (new_pass) continue;

    // Valence partons and soft partons; a soft sampling without room costs a soft pomeron or,
    // when none can go, the accepted hard scattering of lowest pT.
    bool soft_ok = false;
    while (!soft_ok) {
      mhpom = mhpar1 = mhpar2 = ihard;
      ival1 = ival2 = 0;
      int iqua[3] = {0, 0, 0}, ivglu[3] = {0, 0, 0};
      int* ival[3] = {nullptr, &ival1, &ival2};
      const int idpdg[3] = {0, pc.idpdg1, pc.idpdg2};
      for (int l = 1; l <= ihard; ++l) {
        const int n = h.lsidx(l);
        for (int s = 1; s <= 2; ++s)
          if (*ival[s] == 0 && h.nival(n, s) != 0) *ival[s] = n;
      }
      for (int l = 1; l <= ihard; ++l) {
        const int n = h.lsidx(l);
        for (int s = 1; s <= 2; ++s) {
          if ((idpdg[s] == 22 || idpdg[s] == 990) && *ival[s] == 0 && h.ninhd(n, s) != 0) {
            h.nival(n, s) = 1;
            *ival[s] = n;
          }
        }
        for (int s = 1; s <= 2; ++s) {
          if (h.ninhd(n, s) != 0)
            ++iqua[s];
          else if (ivglu[s] == 0)
            ivglu[s] = n;
        }
      }
      int ivq[3] = {0, 0, 0}, ivg[3] = {0, 0, 0};
      for (int s = 1; s <= 2; ++s) {
        const double valpro = ii == 1 ? pohdrn.valprg(s) : 1.0;
        if (*ival[s] > 0) {
          ivq[s] = 1;
        } else if (ivglu[s] != 0 && dt_rndm(0.0) < valpro) {
          ivg[s] = 1;
          *ival[s] = -ivglu[s];
        }
      }
      mspom = std::max(0, mspom - iqua[1] - iqua[2]);
      if (talk && deb >= 5)
        rt::write(lo, "(1X,A,6I4)", "WKT_POMSCA: IVAL1/2,IQUA1/2,IVGLU1/2", ival1, ival2, iqua[1],
                  iqua[2], ivglu[1], ivglu[2]);
      for (;;) {
        int mspar[3] = {0, 0, 0};
        for (int s = 1; s <= 2; ++s) {
          if (mspom > 0)
            mspar[s] = im(18) != 0 ? iqua[s] + msreg + 2 * mspom + 2 * ivg[s]
                                   : msreg + 2 * mspom + 2 * mhpom - iqua[s];
          else
            mspar[s] = im(18) != 0 ? iqua[s] + msreg + 2 - 2 * ivq[s]
                                   : msreg + 2 * mhpom + 2 - iqua[s] - 2 * ivq[s] - 2 * ivg[s];
        }
        mspar1 = mspar[1];
        mspar2 = mspar[2];
        if (talk && deb >= 15)
          rt::write(lo, "(1X,A,9I4)", "WKT_POMSCA: MSP,MSR,MHP,IVQ1/2,IVG1/2,MSPAR1/2", mspom,
                    msreg, mhpom, ivq[1], ivq[2], ivg[1], ivg[2], mspar1, mspar2);
        const double xmaxh1 = std::min(1.0 - std::max(0, mspar1 - 1) * k.as - xss1, pm(44));
        const double xmaxh2 = std::min(1.0 - std::max(0, mspar2 - 1) * k.as - xss2, pm(44));
        const int msdiff =
            (ivq[1] + ivg[1]) * (ivq[2] + ivg[2]) != 0 ? 2 * mspom : 2 * std::max(0, mspom - 1);
        msg1 = mspar1;
        msg2 = mspar2;
        const int msm1 = mspar1 - msdiff, msm2 = mspar2 - msdiff;
        wkt_softxx(pc.nposp(1), pc.nposp(2), msg1, msg2, ivq[1], ivq[2], msm1, msm2, xss1, xss2,
                   xmaxh1, xmaxh2, so.xs1.data(), so.xs2.data(), irej);
        if (irej == 0) {
          soft_ok = true;
          break;
        }
        if (talk && podebg.ideb(48) >= 2)
          rt::write(lo, "(1X,A,4I4)", "WKT_STDPAR: rejection (WKT_SOFTXX): MSPOM,MHPOM,I1,I2",
                    mspom, mhpom, ivq[1], ivq[2]);
        if ((mspom >= 1 && mhpom >= 1) || mspom >= 2) {
          --mspom;
          continue;
        }
        if (mhpom <= 1) {
          irej = 4;
          reject();
          return;
        }
        break;
      }
      if (soft_ok) break;
      // Drop the accepted scattering of lowest pT and count the x of the others afresh.
      --ihard;
      xss1 = xss1_0;
      xss2 = xss2_0;
      for (int l = 1; l <= ihard; ++l) {
        xss1 += h.xhd(h.lsidx(l), 1);
        xss2 += h.xhd(h.lsidx(l), 2);
      }
    }
    mspom -= (mspar1 - msg1) / 2;
    mspar1 = msg1;
    mspar2 = msg2;
    if (talk && deb >= 10) {
      rt::write(lo, "(1X,A,I4)", "WKT_POMSCA: soft x values, ITRY", itry);
      for (int i = 2; i <= std::max(mspar1, mspar2); ++i)
        rt::write(lo, "(5X,I4,2E12.4)", i, i <= mspar1 ? so.xs1(i) : 0.0,
                  i <= mspar2 ? so.xs2(i) : 0.0);
    }
    if (k.as > (1.0 - xss1) * (1.0 - xss2)) continue;
    break;
  }

  so.xs1(1) = 1.0 - xss1;
  so.xs2(1) = 1.0 - xss2;
  for (int n = 1; n <= h.lscahd; ++n) pohrcs.mh_acc_1(h.nprohd(n), ii) += 1;
  if (std::max(mspar1, mspar2) > Posoft::maxsof) {
    if (talk)
      rt::write(lo, "(1X,2A,3I4)", "WKT_POMSCA: no space left in ",
                "/POSOFT/ (MSPAR1/2,MAXSOF):", mspar1, mspar2, Posoft::maxsof);
    irej = 1;
    return;
  }
  const double half = 0.5 * ecmp;
  for (int i = 1; i <= mspar1; ++i) {
    so.psoft1(1, i) = so.psoft1(2, i) = 0.0;
    so.psoft1(3, i) = so.psoft1(4, i) = so.xs1(i) * half;
  }
  for (int i = 1; i <= mspar2; ++i) {
    so.psoft2(1, i) = so.psoft2(2, i) = 0.0;
    so.psoft2(3, i) = -so.xs2(i) * half;
    so.psoft2(4, i) = so.xs2(i) * half;
  }
  podebg.ksoft = std::max(mspar1, mspar2);
  podebg.kspom = mspom;
  podebg.ksreg = msreg;
  podebg.khard = std::max(mhpar1, mhpar2);
  podebg.khpom = mhpom;

  if (deb >= 10 && talk) {
    rt::write(lo, "(/1X,A,4I4)", "WKT_POMSCA: accepted IVAL1,IVAL2,ITRY,NTRY", ival1, ival2, itry,
              kNtry);
    double s1 = 0, s2 = 0;
    if (mspar1 + mspar2 >= 1) {
      rt::write(lo, "(5X,A)", "soft x particle1   particle2:");
      for (int i = 1; i <= std::max(mspar1, mspar2); ++i) {
        const double a = i <= mspar1 ? so.xs1(i) : 0.0, b = i <= mspar2 ? so.xs2(i) : 0.0;
        s1 += a;
        s2 += b;
        rt::write(lo, "(5X,I4,2E12.4)", i, a, b);
      }
      rt::write(lo, "(5X,A,2E12.4)", "sum X1/2 (soft):", s1, s2);
    }
    if (mhpar1 > 0) {
      rt::write(lo, "(5X,A)", "NR  IDX  MSPR hard X / hard X ISR / flavor particle 1,2:");
      for (int l = 1; l <= mhpom; ++l) {
        const int n = h.lsidx(l);
        s1 += h.xhd(n, 1);
        s2 += h.xhd(n, 2);
        rt::write(lo, "(5X,3I4,4E12.4,2I4)", l, n, h.nprohd(n), h.x0hd(n, 1), h.x0hd(n, 2),
                  h.xhd(n, 1), h.xhd(n, 2), h.ninhd(n, 1), h.ninhd(n, 2));
      }
      rt::write(lo, "(5X,A,2E12.4)", "sum X1/2 (soft+hard):", s1, s2);
      for (int s = 1; s <= 2; ++s) {
        rt::write(lo, "(5X,A)", s == 1 ? "hard momenta  particle1:" : "hard momenta  particle2:");
        for (int l = 1; l <= mhpom; ++l) {
          const int n = h.lsidx(l);
          rt::write(lo, "(5X,2I4,4E12.4,I4)", l, n, h.pph(8 * n - 3, s), h.pph(8 * n - 2, s),
                    h.pph(8 * n - 1, s), h.pph(8 * n, s), h.nouthd(n, s));
        }
      }
    }
  }
}

} // namespace voran
