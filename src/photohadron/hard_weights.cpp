// Weight of one trial hard scattering: scales, couplings of both sides, parton densities of the
// resolved sides and the parton luminosity of the process, times its normalisation factor.
#include <cmath>

#include "photohadron/hard.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pockin.hpp"
#include "records/pocons.hpp"
#include "records/podebg.hpp"
#include "records/pohapa.hpp"
#include "records/pohrcs.hpp"
#include "records/pohscl.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
// The couplings of the two sides keep their values between calls: a direct side that is
// neither photon nor pomeron keeps the coupling of the previous call.
double alpha1 = 0.0;
double alpha2 = 0.0;

double scale_of(int mode, double a, double pt2, double shat, double u, double v, double prev) {
  switch (mode) {
  case 1: return a * pt2;
  case 2: return a * shat * u * v / (1.0 + v * v + u * u);
  case 3: return a * shat;
  case 4: return a * shat * std::cbrt(u * v);
  default: return prev;
  }
}
} // namespace

void wkt_harwgh(double& pds, PdArray& pda, PdArray& pdb, double& fdistr) {
  auto& k = pockin;
  fdistr = 0.0;
  const int m = k.mspr;
  const double shat = k.x1 * k.x2 * popcms.ecmp * popcms.ecmp;
  const auto& h = pohscl;
  k.qqal = scale_of(h.nqqal, h.aqqal, k.pt * k.pt, shat, k.u, k.v, k.qqal);
  k.qqpd = scale_of(h.nqqpd, h.aqqpd, k.pt * k.pt, shat, k.u, k.v, k.qqpd);
  const int nf = pohapa.nf;
  const auto& q2 = pocons.q_ch2;
  const int id1 = popcms.idpdg1, id2 = popcms.idpdg2;
  const auto direct = [](int id, double q2s, double keep) {
    if (id == 22) return wkt_alphae(q2s);
    if (id == 990) return pomdls.parmdl(74);
    return keep;
  };
  const auto quark_sums = [&](const PdArray& d, double& s4, double& s6) {
    s4 = 0.0;
    s6 = 0.0;
    for (int i = 1; i <= nf; ++i) {
      s4 += d(i) + d(-i);
      s6 += q2(i) * (d(i) + d(-i));
    }
  };

  if (m >= -1 && m <= 8) {
    alpha1 = wkt_alphas(k.qqal, 3);
    alpha2 = alpha1;
    wkt_pdf(1, k.x1, k.qqpd, 0.0, pda);
    wkt_pdf(2, k.x2, k.qqpd, 0.0, pdb);
    if (m == 1 || m == 4) {
      pds = pda(0) * pdb(0);
    } else {
      double s2 = 0.0, s3 = 0.0, s4 = 0.0, s5 = 0.0;
      for (int i = 1; i <= nf; ++i) {
        s2 += pda(i) * pdb(-i) + pda(-i) * pdb(i);
        s3 += pda(i) * pdb(i) + pda(-i) * pdb(-i);
        s4 += pda(i) + pda(-i);
        s5 += pdb(i) + pdb(-i);
      }
      if (m == 2 || m == 5 || m == 6)
        pds = s2;
      else if (m == 3 || m == -1)
        pds = s5 * pda(0) + s4 * pdb(0);
      else if (m == 7)
        pds = s3;
      else
        pds = s4 * s5 - (s2 + s3);
    }
  } else if (m == 10 || m == 11) {
    alpha2 = wkt_alphas(k.qqal, 2);
    alpha1 = direct(id1, k.qqal, alpha1);
    wkt_pdf(2, k.x2, k.qqpd, 0.0, pdb);
    double s4 = 0.0, s6 = 0.0;
    quark_sums(pdb, s4, s6);
    pds = m == 10 ? (id1 == 990 ? s4 : s6) : pdb(0);
  } else if (m == 12 || m == 13) {
    alpha1 = wkt_alphas(k.qqal, 1);
    alpha2 = direct(id2, k.qqal, alpha2);
    wkt_pdf(1, k.x1, k.qqpd, 0.0, pda);
    double s4 = 0.0, s6 = 0.0;
    quark_sums(pda, s4, s6);
    pds = m == 12 ? (id2 == 990 ? s4 : s6) : pda(0);
  } else if (m == 14) {
    const double ssr = shat;
    alpha1 = direct(id1, ssr, alpha1);
    alpha2 = direct(id2, ssr, alpha2);
    pds = 1.0;
  } else {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(/,1X,A,I4)", "WKT_HARWGH:ERROR: invalid hard process number (MSPR)",
                m);
    wkt_abort();
  }

  fdistr = pohrcs.hfac(m) * alpha1 * alpha2 * pds;
  if (std::isnan(fdistr)) {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(/,1X,A,I4)", "WKT_HARWGH:ERROR: weight not a number (MSPR)", m);
    wkt_abort();
  }
  if (poinou.lpri > 4 && podebg.ideb(15) >= 20) {
    rt::write(poinou.lo, "(1X,A)", "WKT_HARWGH: MSPR,ID1,ID2,AL1,AL2,PDS,FDIS");
    rt::write(poinou.lo, "(1X,3I6,4E12.4)", m, id1, id2, alpha1, alpha2, pds, fdistr);
  }
}

} // namespace voran
