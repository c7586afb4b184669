// Test printout of the parton densities of one particle: the density table on a grid in x,
// for a photon the comparison with the point-like density, the quark-number and momentum sum
// rules and the structure function F2.
#include <cmath>

#include "photohadron/densities.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pocons.hpp"
#include "records/poinou.hpp"
#include "records/poppdf.hpp"
#include "runtime/io.hpp"

namespace voran {

void wkt_pdftst(int idpdg, double scale2, double p2mass) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  wkt_actpdf(idpdg, 1);
  rt::FixedString<8> name;
  double ala = 0, q2mi = 0, q2ma = 0, xmi = 0, xma = 0;
  wkt_getpdf(1, name, ala, q2mi, q2ma, xmi, xma);
  const auto& p = poppdf;
  static constexpr const char* kEq61 =
      " ============================================================";
  static constexpr const char* kEq45 = " =============================================";
  if (talk) {
    rt::write(lo, "(/,A)", " *** Structure Function Test Utility ***");
    rt::write(lo, "(A)", " =======================================");
    rt::write(lo, "(/,A,3I10)", " used structure function:", p.itype(1), p.igrp(1), p.iset(1));
    rt::write(lo, "(2A)", " corresponds to ", name);
    rt::write(lo, "(A,E12.3)", "  used squared scale (GeV**2):", scale2);
    rt::write(lo, "(A,E12.3)", " particle virtuality (GeV**2):", p2mass);
    rt::write(lo, "(/,1X,A)", "x times parton densities");
    rt::write(lo, "(1X,A)", "    X         PD(-4 - 4)");
    rt::write(lo, "(A)", kEq61);
  }
  PdArray pd;
  const double x0 = 1.0e-4;
  const double dl = std::log(0.9999 / x0) / 49.0;
  for (int i = 0; i < 50; ++i) {
    const double x = x0 * std::exp(dl * i);
    wkt_pdf(1, x, scale2, p2mass, pd);
    if (talk)
      rt::write(lo, "(1X,10E11.4)", x, pd(-4), pd(-3), pd(-2), pd(-1), pd(0), pd(1), pd(2), pd(3),
                pd(4));
  }
  if (idpdg == 22) {
    if (talk) {
      rt::write(lo, "(/,1X,A)", "comparison PDF to contribution due to box diagram");
      rt::write(lo, "(1X,A)", "    X   PD(1),PB(1), .... ,PD(4),PB(4)");
      rt::write(lo, "(A)", kEq61);
    }
    for (int i = 0; i < 50; ++i) {
      const double x = x0 * std::exp(dl * i);
      wkt_pdf(1, x, scale2, p2mass, pd);
      double pb[5] = {};
      for (int k = 1; k <= 4; ++k) wkt_qpmpdf(k, x, scale2, 0.0, p2mass, pb[k]);
      if (talk)
        rt::write(lo, "(1X,9E11.4)", x, pd(1), pb[1], pd(2), pb[2], pd(3), pb[3], pd(4), pb[4]);
    }
  }
  // Sum rules by the rectangle rule on x = i/5000 (the last point just below 1).
  double mom[13] = {}, num[13] = {};
  constexpr int kN = 5000;
  for (int i = 1; i <= kN; ++i) {
    double x = static_cast<double>(i) / kN;
    if (i == kN) x = 0.999999;
    wkt_pdf(1, x, scale2, p2mass, pd);
    for (int k = -6; k <= 6; ++k) {
      mom[k + 6] += pd(k);
      num[k + 6] += pd(k) / x;
    }
  }
  double sum = 0.0;
  for (int k = 0; k < 13; ++k) {
    mom[k] /= kN;
    num[k] /= kN;
    sum += mom[k];
  }
  if (talk) {
    rt::write(lo, "(/,1X,A)", "WKT_PDFTST: estimate of quark sum rules");
    rt::write(lo, "(1X,A)", "Table: parton-ID, dx-integral over Q(X,Q**2), X*Q(X,Q**2)");
    for (int k = -6; k <= 6; ++k) rt::write(lo, "(9X,I3,3X,2E15.4)", k, num[k + 6], mom[k + 6]);
    rt::write(lo, "(1X,A)", "WKT_PDFTST: valence flavours");
    for (int k = 1; k <= 6; ++k) rt::write(lo, "(9X,I3,F12.4)", k, num[k + 6] - num[6 - k]);
    rt::write(lo, "(1X,A,F12.4)", "momentum sum rule", sum);
    rt::write(lo, "(A,/)", kEq45);
    rt::write(lo, "(/,1X,A,F12.4)", "WKT_PDFTST: TABLE OF X, F2(X,Q**2) FOR Q**2", scale2);
    rt::write(lo, "(1X,A)", "-----------------------------------------------------");
  }
  for (int i = 1; i <= 100; ++i) {
    double x = i / 100.0;
    if (i == 100) x = 0.9999;
    wkt_pdf(1, x, scale2, p2mass, pd);
    double f2 = 0.0;
    for (int k = 1; k <= 6; ++k) f2 += pocons.q_ch2(k) * pd(k) + pocons.q_ch2(-k) * pd(-k);
    if (talk) rt::write(lo, "(5X,2E14.5)", x, f2);
  }
  if (talk) rt::write(lo, "(A,/)", kEq45);
}

} // namespace voran
