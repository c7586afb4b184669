// Tables of the hard processes over a logarithmic energy grid per particle combination
// (normalisation, weight maxima, cross sections above the cut-off, dsigma/dpT at it), and
// their interpolation to the energy of a sub-collision together with its cut-offs and scales.
#include <cmath>

#include "photohadron/hard.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pockin.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/podgl1.hpp"
#include "records/pogcms.hpp"
#include "records/pohpro.hpp"
#include "records/pohrcs.hpp"
#include "records/pohscl.hpp"
#include "records/pohtab.hpp"
#include "records/poinou.hpp"
#include "records/point3.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "records/potabl.hpp"
#include "records/powght.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
bool photon_like(int id) { return id == 22 || id == 990; }
} // namespace

void wkt_harint(int ipp, double ecm, double p2v1, double p2v2, int i1, int i2, int k1, int k2,
                int mspom) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const int deb = podebg.ideb(58);
  if (talk && deb > 24) {
    rt::write(lo, "(1X,2A)", "WKT_HARINT: called with ", "IPP,ECM,P2V1,P2V2,I1,I2,K1,K2,MSPOM");
    rt::write(lo, "(1X,I3,3E12.4,5I5)", ipp, ecm, p2v1, p2v2, i1, i2, k1, k2, mspom);
  }
  const int ip = std::abs(ipp);
  if (ip < 1 || ip > 4) {
    if (talk) rt::write(lo, "(/,1X,A,I4)", "WKT_HARINT:ERROR: invalid combination (IPP)", ipp);
    wkt_abort();
  }
  auto& c = pocut1;
  c.ptcut(ip) = ipp >= 1 ? wkt_ptcut(ecm, ip) : powght.hswcut(4 + ip);
  pockin.ptwant = c.ptcut(ip);
  const auto& pm = pomdls.parmdl;
  const auto& im = pomdls.ipamdl;
  const double q2cut = std::min(c.ptcut(ip) * c.ptcut(ip), pm(125 + ip));
  podgl1.q2misr(1) = std::max(p2v1, q2cut);
  podgl1.q2misr(2) = std::max(p2v2, q2cut);
  c.ptano(ip) = std::min(c.ptcut(ip), pm(129 + ip));
  auto& h = pohscl;
  h.aqqal = pm(109 + ip);
  h.aqqali = pm(113 + ip);
  h.aqqalf = pm(117 + ip);
  h.aqqpd = pm(121 + ip);
  h.nqqal = im(64 + ip);
  h.nqqali = im(68 + ip);
  h.nqqalf = im(72 + ip);
  h.nqqpd = im(76 + ip);
  if (talk && deb > 14)
    rt::write(lo, "(1X,A,4I3,4E12.4)", "WKT_HARINT: scales:", h.nqqal, h.nqqali, h.nqqalf, h.nqqpd,
              h.aqqal, h.aqqali, h.aqqalf, h.aqqpd);
  if (i2 < -1) return;

  const int l = ipp < 0 ? 0 : ip;
  const int lo_m = std::max(i1, -1), hi_m = std::min(i2, 16);
  auto& r = pohrcs;
  if (ecm < 2.1 * c.ptcut(ip)) {
    for (int m = lo_m; m <= hi_m; ++m) {
      r.hfac(m) = 0.0;
      r.hwgx(m) = 0.0;
      r.hsig(m) = 0.0;
      r.hdpt(m) = 0.0;
    }
  } else {
    const auto& t = pohtab;
    const int n = t.ih_ecm_up(l);
    if (n < 2 || n > 20 || !(t.hecm_tab(1, l) > 1.0)) {
      if (talk) rt::write(lo, "(/,1X,A,I3)", "WKT_HARINT:ERROR: hard tables not built for slot", l);
      wkt_abort();
    }
    int i = 2;
    while (ecm > t.hecm_tab(i, l) && i < n) ++i;
    const double e1 = t.hecm_tab(i - 1, l), e2 = t.hecm_tab(i, l);
    const double g = std::log(ecm / e1) / std::log(e2 / e1);
    pockin.ia = 1;
    pockin.ib = 1;
    // Power law in energy between the two points (linear in ln y against ln E).
    const auto interp = [&](double ya, double yb) {
      const double a = ya + 1e-15, b = yb + 1e-15;
      const double y = a * std::pow(b / a, g);
      return y < 2e-15 ? 0.0 : y;
    };
    for (int m = lo_m; m <= hi_m; ++m) {
      r.hfac(m) = interp(t.hfac_tab(m, i - 1, 1, 1, l), t.hfac_tab(m, i, 1, 1, l));
      r.hwgx(m) = 1.2 * interp(t.hwgx_tab(m, i - 1, 1, 1, l), t.hwgx_tab(m, i, 1, 1, l));
      r.hsig(m) = interp(t.hsig_tab(m, i - 1, 1, 1, l), t.hsig_tab(m, i, 1, 1, l));
      r.hdpt(m) = interp(t.hdpt_tab(m, i - 1, 1, 1, l), t.hdpt_tab(m, i, 1, 1, l));
    }
  }

  if (k1 <= 2 && k2 > 2) {
    if ((i1 > 9 || i2 <= 8) && talk)
      rt::write(lo, "(1X,2A,2I4)", "WKT_HARINT: ", "hard cross section not calculated ", i1, i2);
    auto& p = point3;
    p.sigh = r.hsig(9);
    p.dsighp = r.hdpt(9);
    // Soft cross section at this energy from the tables of the combination: linear in ln E,
    // constant below the first energy and extrapolated above the last.
    const auto& st = potabl;
    const int n = st.isimax;
    if (n < 1 || n > 20 || !(st.sigecm(ip, 1) > 0.0)) {
      if (talk) rt::write(lo, "(/,1X,A,I3)", "WKT_HARINT:ERROR: soft tables not built for IP", ip);
      wkt_abort();
    }
    int l1 = 1, l2 = 1;
    double f2 = 0.0;
    if (ecm > st.sigecm(ip, 1) && n >= 2) {
      if (ecm < st.sigecm(ip, n)) {
        l2 = 2;
        while (ecm > st.sigecm(ip, l2)) ++l2;
      } else {
        if (talk)
          rt::write(lo, "(1X,A,I3,2E12.4)", "WKT_HARINT: energy too high (IP,Ecm,Emax)", ip, ecm,
                    st.sigecm(ip, n));
        wkt_prevnt(-1);
        l2 = n;
      }
      l1 = l2 - 1;
      f2 = std::log(ecm / st.sigecm(ip, l1)) / std::log(st.sigecm(ip, l2) / st.sigecm(ip, l1));
    }
    const double f1 = 1.0 - f2;
    p.fs = c.fps(ip);
    p.fh = c.fph(ip);
    p.sigs = f2 * (st.sigtab(ip, 56, l2) + st.sigtab(ip, 57, l2)) +
             f1 * (st.sigtab(ip, 56, l1) + st.sigtab(ip, 57, l1));
    double ptsof[3] = {0.0, 0.0, 0.0};
    const double xv = 0.0;
    const int iv = 0;
    wkt_softpt(-1, pockin.ptwant, pockin.ptwant, &xv, &iv, ptsof);
  }

  if (talk && deb >= 15) {
    rt::write(lo, "(1X,A,4I4,2E12.4)", "WKT_HARINT: weights EV,IP,K1/2,ECM,PTC", podebg.kevent, ip,
              k1, k2, ecm, c.ptcut(ip));
    for (int m = lo_m; m <= hi_m; ++m)
      rt::write(lo, "(1X,2I4,4E12.4)", m, r.mh_pro_on(m, ip), r.hfac(m), r.hwgx(m), r.hsig(m),
                r.hdpt(m));
  }
}

void wkt_harmci(int ip, double emaxf) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const int deb = podebg.ideb(8);
  const int i = std::abs(ip);
  if (i < 1 || i > 4) {
    if (talk) rt::write(lo, "(/,1X,A,I4)", "WKT_HARMCI:ERROR: invalid combination (IP)", ip);
    wkt_abort();
  }
  const int l = ip >= 0 ? i : 0;
  auto& t = pohtab;
  const auto& pm = pomdls.parmdl;
  const double ptc = ip >= 0 ? wkt_ptcut(pm(19), i) : powght.hswcut(i + 4);

  if (ptc >= 0.5) {
    t.ih_q2a_up(l) = 1;
    t.ih_q2b_up(l) = 1;
    for (int m = -1; m <= 16; ++m)
      for (int ie = 1; ie <= 20; ++ie)
        for (int a = 1; a <= 10; ++a)
          for (int b = 1; b <= 10; ++b) {
            t.hfac_tab(m, ie, a, b, l) = 0.0;
            t.hwgx_tab(m, ie, a, b, l) = 0.0;
            t.hsig_tab(m, ie, a, b, l) = 0.0;
            t.hdpt_tab(m, ie, a, b, l) = 0.0;
          }
    const int n = t.ih_ecm_up(l);
    if (n > 20) {
      if (talk) rt::write(lo, "(/,1X,A,I6)", "WKT_HARMCI:ERROR: more than 20 energy points", n);
      wkt_abort();
    }
    const double ellow = std::log(2.05 * ptc);
    // A grid needs two points; one or none builds nothing.
    const double delta = n >= 2 ? (std::log(emaxf) - ellow) / (n - 1) : 0.0;
    if (delta > 0.0) {
      const auto& g = pogcms;
      int idp1 = g.ifpap(1), idp2 = g.ifpap(2);
      double pv1 = g.pvirt(1), pv2 = g.pvirt(2);
      if (i == 4) {
        idp1 = idp2 = 990;
        pv1 = pv2 = 0.0;
      } else if (i == 3) {
        idp1 = g.ifpap(2);
        pv1 = g.pvirt(2);
        idp2 = 990;
        pv2 = 0.0;
      } else if (i == 2) {
        idp2 = 990;
        pv2 = 0.0;
      }
      const int cls = 1 + (photon_like(idp1) ? 1 : 0) + (photon_like(idp2) ? 1 : 0);
      pocut1.fps(i) = pm(99 + 2 * cls);
      pocut1.fph(i) = pm(100 + 2 * cls);
      wkt_harini(i, idp1, idp2, pv1, pv2, 6, ip >= 1 ? deb + 1 : deb);
      for (int k = 1; k <= n; ++k) t.hecm_tab(k, l) = std::exp(ellow + (k - 1) * delta);
      t.hq2a_tab(1, l) = 0.0;
      t.hq2b_tab(1, l) = 0.0;
      const auto& on = pohrcs.mh_pro_on;
      HardXsec dsig;
      HardDpt dspt;
      for (int ie = 1; ie <= n; ++ie) {
        for (int ia = 1; ia <= t.ih_q2a_up(l); ++ia)
          for (int ib = 1; ib <= t.ih_q2b_up(l); ++ib) {
            const double e = t.hecm_tab(ie, l);
            wkt_harint(ip, e, 0.0, 0.0, 0, -2, 0, 0, 1);
            const double pt = pocut1.ptcut(i);
            if (talk && deb > 4)
              rt::write(lo, "(1X,A,2E10.3,2I7)", "WKT_HARMCI: initialization PT,ECM,ID1,ID2:", pt,
                        e, popcms.idpdg1, popcms.idpdg2);
            wkt_harfac(pt, e);
            wkt_harwgx(pt, e);
            wkt_harxto(e, pt, pt, dsig, dspt);
            if (talk && deb > 9) {
              rt::write(lo, "(1X,A)", "hard cross sections SIGH(mb),DSIG/DPT(mb/GeV**2)");
              rt::write(lo, "(1X,A)", std::string(48, '-'));
              for (int m = 0; m <= 16; ++m)
                rt::write(lo, "(10X,A,2E14.4)", pohpro.proc(m), dsig(m).real(), dspt(m));
            }
            for (int m = -1; m <= 16; ++m) {
              t.hfac_tab(m, ie, ia, ib, l) = pohrcs.hfac(m);
              t.hwgx_tab(m, ie, ia, ib, l) = pohrcs.hwgx(m);
            }
            for (int m = 0; m <= 16; ++m) {
              t.hsig_tab(m, ie, ia, ib, l) = dsig(m).real() * on(m, i);
              t.hdpt_tab(m, ie, ia, ib, l) = dspt(m) * on(m, i);
            }
            // Sums of the processes switched on.
            double s9 = 0.0, d9 = 0.0, s15 = 0.0, d15 = 0.0;
            for (int m = 1; m <= 8; ++m)
              if (on(m, i) > 0) {
                s9 += t.hsig_tab(m, ie, ia, ib, l);
                d9 += t.hdpt_tab(m, ie, ia, ib, l);
              }
            for (int m = 10; m <= 14; ++m)
              if (on(m, i) > 0) {
                s15 += t.hsig_tab(m, ie, ia, ib, l);
                d15 += t.hdpt_tab(m, ie, ia, ib, l);
              }
            t.hsig_tab(9, ie, ia, ib, l) = s9;
            t.hdpt_tab(9, ie, ia, ib, l) = d9;
            t.hsig_tab(15, ie, ia, ib, l) = s15;
            t.hdpt_tab(15, ie, ia, ib, l) = d15;
            t.hsig_tab(0, ie, ia, ib, l) = s9 + s15;
            t.hdpt_tab(0, ie, ia, ib, l) = d9 + d15;
          }
      }
    }
  }

  if (deb > 4 && talk) {
    rt::write(lo, "(/,1X,A,5X,2I7,SP,I3,SS,F7.2)", "WKT_HARMCI: weights, maxima (ID1/2,IP,PTC)",
              popcms.idpdg1, popcms.idpdg2, ip, pocut1.ptcut(i));
    rt::write(lo, "(1X,A)", std::string(42, '-'));
    for (int m = -1; m <= 16; ++m) {
      if (m == 0 || m == 9 || m == 15) continue;
      rt::write(lo, "(2X,A,I3,2I7)", "WKT_HARMCI: ECM Hfac, HWgx, HSig, Hdpt for MSTR,ID1,ID2", m,
                popcms.idpdg1, popcms.idpdg2);
      for (int k = 1; k <= std::min(t.ih_ecm_up(l), 20); ++k)
        for (int a = 1; a <= std::min(t.ih_q2a_up(l), 10); ++a)
          for (int b = 1; b <= std::min(t.ih_q2b_up(l), 10); ++b)
            rt::write(lo, "(3X,7E10.3)", t.hecm_tab(k, l), t.hq2a_tab(a, l), t.hq2b_tab(b, l),
                      t.hfac_tab(m, k, a, b, l), t.hwgx_tab(m, k, a, b, l),
                      t.hsig_tab(m, k, a, b, l), t.hdpt_tab(m, k, a, b, l));
    }
  }
}

} // namespace voran
