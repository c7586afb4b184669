// The single hard scattering of a direct process inside a parton configuration: sampled
// process, room for the remnant, virtual-photon weight, radiation on the resolved side and the
// spectators left in the resolved particle, entered into the hard-scattering and soft lists.
#include <algorithm>
#include <cmath>

#include "photohadron/hard.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pockin.hpp"
#include "records/podebg.hpp"
#include "records/pohrcs.hpp"
#include "records/pohslt.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "records/posoft.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void wkt_hardir(int ii, int& ival1, int& ival2, int& mspar1, int& mspar2, int& mhpar1, int& mhpar2,
                int& irej) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const int deb = podebg.ideb(25);
  auto& k = pockin;
  auto& h = pohslt;
  auto& so = posoft;
  const auto& pm = pomdls.parmdl;
  const auto& im = pomdls.ipamdl;
  const double e = popcms.ecmp;
  constexpr int ntry = 10;
  int itry = 0;
  h.lsc1hd = 0;
  h.lsidx(1) = 1;
  if (e < 2.0 * k.ptwant + 0.1) {
    irej = 50;
    poloop.ifail(18) += 1;
    return;
  }
  const double ah = std::pow(2.0 * k.ptwant / e, 2), as = std::pow(pm(160 + ii) / e, 2);
  k.ah = ah;
  k.as = as;
  k.alns = std::log(as);
  k.alnh = std::log(ah);
  const double xmax = 1.0 - as > 1e-10 ? 1.0 - as : 1e-10;
  k.z1max = std::log(xmax);
  k.z1dif = k.z1max - k.alnh;
  for (;;) {
    ++itry;
    h.lsc1hd += 1;
    irej = 0;
    if (itry > 1) poloop.ifail(17) += 1;
    if (itry >= ntry) {
      poloop.ifail(16) += 1;
      irej = 1;
      if (deb < 2) return;
      if (talk) {
        rt::write(lo, "(1X,A,3I5)", "WKT_HARDIR: rejection (ITRY,NTRY,IREJ)", itry, ntry, irej);
        rt::write(lo, "(5X,A,E12.4)", "available energy:", e);
      }
      wkt_prevnt(deb > 4 ? 0 : -1);
      return;
    }
    mspar1 = mspar2 = 0;
    h.lscahd = 0;
    wkt_harsca(1, ii);
    double xss[3] = {0.0, k.x1, k.x2};
    const int m = k.mspr;
    if (deb >= 20 && talk) {
      rt::write(lo, "(1X,A,2E12.4,2I5)", "WKT_HARDIR: AS,XMAX,process ID,ITRY", as, xmax, m, itry);
      rt::write(lo, "(1X,A,4E12.4)", "HARD X1,2  SUM X1,2", k.x1, k.x2, xss[1], xss[2]);
    }
    if (m <= 11) {
      if (xss[2] > xmax || as > 1.0 - xss[2]) continue;
    } else if (m <= 13) {
      if (xss[1] > xmax || as > 1.0 - xss[1]) continue;
    }
    h.lscahd = 1;
    h.lsidx(1) = 1;
    h.nprohd(1) = m;
    h.nbrahd(1, 1) = popcms.idpdg1;
    h.nbrahd(1, 2) = popcms.idpdg2;
    h.xhd(1, 1) = h.x0hd(1, 1) = k.x1;
    h.xhd(1, 2) = h.x0hd(1, 2) = k.x2;
    h.vhd(1) = k.v;
    h.etahd(1, 1) = k.etac;
    h.etahd(1, 2) = k.etad;
    h.pthd(1) = k.pt;
    h.q2sca(1, 1) = h.q2sca(1, 2) = k.qqpd;
    for (int c = 1; c <= 4; ++c) {
      h.pph(c, 1) = k.phi1(c);
      h.pph(c, 2) = k.phi2(c);
      h.pph(c + 4, 1) = k.pho1(c);
      h.pph(c + 4, 2) = k.pho2(c);
    }
    ival1 = k.iv1;
    ival2 = k.iv2;
    h.n0ival(1, 1) = k.iv1;
    h.n0ival(1, 2) = k.iv2;
    h.nouthd(1, 1) = k.ic;
    h.nouthd(1, 2) = k.id;
    h.pdfva(1, 1) = h.pdfva(1, 2) = 0.0;
    if (m <= 11) {
      h.ninhd(1, 1) = h.n0inhd(1, 1) = popcms.idpdg1;
      h.ninhd(1, 2) = h.n0inhd(1, 2) = k.ib;
      h.pdfva(1, 2) = k.pdf2(k.ib);
      podebg.khdir = 1;
    } else if (m <= 13) {
      h.ninhd(1, 1) = h.n0inhd(1, 1) = k.ia;
      h.ninhd(1, 2) = h.n0inhd(1, 2) = popcms.idpdg2;
      h.pdfva(1, 1) = k.pdf1(k.ia);
      podebg.khdir = 2;
    } else {
      h.ninhd(1, 1) = h.n0inhd(1, 1) = popcms.idpdg1;
      h.ninhd(1, 2) = h.n0inhd(1, 2) = popcms.idpdg2;
      podebg.khdir = 3;
    }
    if (m != 14 && im(115) > 0) {
      double wgx = 1.0;
      int side = 0, parton = 0;
      if ((m == 10 || m == 11) && popcms.idpdg2 == 22) side = 2, parton = k.ib;
      if ((m == 12 || m == 13) && popcms.idpdg1 == 22) side = 1, parton = k.ia;
      if (side != 0) {
        const double q2 = k.qqpd, p2 = popcms.pvirtp(side), m2 = pm(144);
        if (im(115) == 1) {
          wgx = p2 + m2 <= q2 ? std::log(q2 / (p2 + m2)) / std::log(q2 / m2) : 0.0;
          if (parton == 0) wgx *= wgx;
        } else if (im(115) == 2) {
          PdArray pd{};
          wkt_pdf(side, side == 1 ? k.x1 : k.x2, q2, p2, pd);
          wgx = pd(parton) / h.pdfva(1, side);
        }
      }
      if (deb > 24 && talk) {
        rt::write(lo, "(1X,2A)",
                  "WKT_HARDIR: ", "re-weight with (EVE, MSPR, X1/2, Q2, PV1/2, W1/W2)");
        rt::write(lo, "(5X,I10,I3,6E10.3)", podebg.kevent, m, k.x1, k.x2, k.qqpd, popcms.pvirtp(1),
                  popcms.pvirtp(2), wgx);
      }
      if (dt_rndm(0.0) > wgx) {
        irej = 50;
        return;
      }
      if (wgx > 1.01 && talk)
        rt::write(lo, "(1X,2A,/5X,I10,I3,6E10.3)",
                  "WKT_HARDIR: ", "re-weight >1 (EVE, MSPR, X1/2, Q2, PV1/2, W1/W2)", podebg.kevent,
                  m, k.x1, k.x2, k.qqpd, popcms.pvirtp(1), popcms.pvirtp(2), wgx);
    }
    int ifl1 = h.ninhd(1, 1), ifl2 = h.ninhd(1, 2);
    if (m != 14 && pomdls.iswmdl(8) >= 2) {
      const double q2h = im(109) == 1 ? pm(93) * k.pt * k.pt
                                      : -pm(93) * h.vhd(1) * h.xhd(1, 1) * h.xhd(1, 2) * e * e;
      const double xhmax1 = 1.0 - xss[1] - as + h.xhd(1, 1);
      const double xhmax2 = 1.0 - xss[2] - as + h.xhd(1, 2);
      double p1[4], p2[4];
      for (int c = 0; c < 4; ++c) p1[c] = h.pph(c + 5, 1), p2[c] = h.pph(c + 5, 2);
      // Without radiation results (the radiation gave up for lack of list space) the scattering
      // keeps its partons: the no-radiation outputs.
      double xisr1 = h.x0hd(1, 1), xisr2 = h.x0hd(1, 2);
      int b1 = h.n0inhd(1, 1), b2 = h.n0inhd(1, 2), v1 = h.n0ival(1, 1), v2 = h.n0ival(1, 2),
          rr = 0;
      wkt_harisr(-1, p1, p2, h.nouthd(1, 1), h.nouthd(1, 2), h.n0inhd(1, 1), h.n0inhd(1, 2),
                 h.n0ival(1, 1), h.n0ival(1, 2), q2h, h.x0hd(1, 1), h.x0hd(1, 2), xhmax1, xhmax2,
                 b1, b2, v1, v2, xisr1, xisr2, rr);
      irej = rr;
      ifl1 = b1, ifl2 = b2, ival1 = v1, ival2 = v2;
      h.ninhd(1, 1) = ifl1;
      h.ninhd(1, 2) = ifl2;
      xss[1] += xisr1 - h.xhd(1, 1);
      xss[2] += xisr2 - h.xhd(1, 2);
      h.xhd(1, 1) = xisr1;
      h.xhd(1, 2) = xisr2;
    }
    h.nival(1, 1) = ival1;
    h.nival(1, 2) = ival2;
    const auto xmaxh = [&](int s) { return std::min(pm(44), 1.0 - xss[s] - as); };
    if (ifl2 == 0) {
      wkt_hadsp2(popcms.idbam2, xss[2], xmaxh(2), &so.xs2(1), irej);
      mspar2 = 2;
      ival2 = 1;
      mspar1 = 0;
    } else if (ifl1 == 0) {
      wkt_hadsp2(popcms.idbam1, xss[1], xmaxh(1), &so.xs1(1), irej);
      mspar1 = 2;
      ival1 = 1;
      mspar2 = 0;
    } else if (std::abs(ifl2) <= 12) {
      if (ival2 == 1) {
        so.xs2(1) = 1.0 - xss[2];
        mspar2 = 1;
      } else {
        wkt_hadsp3(popcms.idbam2, xss[2], xmaxh(2), &so.xs2(1), irej);
        mspar2 = 3;
      }
      mspar1 = 0;
    } else if (std::abs(ifl1) <= 12) {
      if (ival1 == 1) {
        so.xs1(1) = 1.0 - xss[1];
        mspar1 = 1;
      } else {
        wkt_hadsp3(popcms.idbam1, xss[1], xmaxh(1), &so.xs1(1), irej);
        mspar1 = 3;
      }
      mspar2 = 0;
    } else if (m == 14) {
      mspar1 = mspar2 = 0;
    } else {
      if (talk)
        rt::write(lo, "(/1X,A,I3,/)", "WKT_HARDIR:ERROR: unsupported hard process (MSPR)", m);
      wkt_abort();
    }
    mhpar1 = mhpar2 = 1;
    if (irej != 0) {
      if (deb > 2 && talk)
        rt::write(lo, "(1X,A,3I5)", "WKT_HARDIR: int. rejection (MSPR,ITRY,NTRY)", m, itry, ntry);
      continue;
    }
    for (int i = 1; i <= mspar1; ++i) {
      so.psoft1(1, i) = so.psoft1(2, i) = 0.0;
      so.psoft1(3, i) = so.psoft1(4, i) = so.xs1(i) * e / 2.0;
    }
    for (int i = 1; i <= mspar2; ++i) {
      so.psoft2(1, i) = so.psoft2(2, i) = 0.0;
      so.psoft2(3, i) = -so.xs2(i) * e / 2.0;
      so.psoft2(4, i) = so.xs2(i) * e / 2.0;
    }
    pohrcs.mh_acc_1(m, ii) += 1;
    podebg.ksoft = std::max(mspar1, mspar2);
    podebg.khard = std::max(mhpar1, mhpar2);
    if (deb >= 10 && talk) {
      rt::write(lo, "(/1X,A,2I3,3I5)", "WKT_HARDIR: accepted IVAL1,IVAL2,MSPR,ITRY,NTRY", ival1,
                ival2, m, itry, ntry);
      rt::write(lo, "(5X,A,I4)", "soft x particle 1:", mspar1);
      for (int i = 1; i <= mspar1; ++i) rt::write(lo, "(10X,I3,E12.3)", i, so.xs1(i));
      rt::write(lo, "(5X,A,I4)", "soft x particle 2:", mspar2);
      for (int i = 1; i <= mspar2; ++i) rt::write(lo, "(10X,I3,E12.3)", i, so.xs2(i));
      for (int s = 1; s <= 2; ++s) {
        rt::write(lo, "(5X,A,I4)",
                  s == 1 ? "ini.hard X/flavor particle 1:" : "ini.hard X/flavour particle 2:",
                  s == 1 ? mhpar1 : mhpar2);
        rt::write(lo, "(10X,I3,E12.3,I8)", 1, h.xhd(1, s), h.ninhd(1, s));
        rt::write(lo, "(5X,A,I4)",
                  s == 1 ? "fin.hard momenta  particle 1:" : "fin.hard momenta  particle 2:",
                  s == 1 ? mhpar1 : mhpar2);
        rt::write(lo, "(10X,I3,4E12.3,I8)", 1, h.pph(5, s), h.pph(6, s), h.pph(7, s), h.pph(8, s),
                  h.nouthd(1, s));
      }
    }
    return;
  }
}

} // namespace voran
