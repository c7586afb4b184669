// Sea diquarks: one sea quark-antiquark pair of a nucleon becomes a sea diquark-antidiquark
// pair by taking a second quark and antiquark out of the sea. The nucleon's valence diquark and
// the chosen sea pair share their momentum anew (each keeping the diquark cut-off), and the
// attempt stands only when both chains of the new chain pair are heavy enough to make a baryon
// and an antibaryon; strange diquarks need heavier chains.
#include "dpm/partons.hpp"
#include "records/dtchai.hpp"
#include "records/dtchsy.hpp"
#include "records/dtdpmf.hpp"
#include "records/dtdpmx.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void dt_samsdq(double ecm, int idx1, int idx2, int mode, int& irej) {
  // Lowest squared chain masses (GeV^2) by the number of strange quarks of the sea diquark:
  // chain 1 of every mode, chain 2 of the valence modes (1, 2); in the sea modes (3, 4) chain 2
  // has the minimum of chain 1.
  static constexpr double m1min[3] = {5.0, 5.8, 6.6};
  static constexpr double m2val[3] = {13.4, 14.6, 18.0};
  auto& x = dtdpmx;
  auto& o = dtdpm0;
  auto& f = dtdpmf;
  auto& d = dtdpmi;
  if (mode < 1 || mode > 4) mode = 1;
  irej = 0;
  const double xdthr = dtxcut.cdq / ecm, s = ecm * ecm;
  // The diquark side: its sea slot j, its valence set v, their fractions and flavours.
  const bool target_side = mode == 1 || mode == 3;
  const int j = idx2; // the sea slot that becomes a diquark pair
  const int v = target_side ? o.itovt(o.ifrost(j)) : o.itovp(o.ifrosp(j));
  double& xvd = target_side ? x.xtvd(v) : x.xpvd(v);
  double& xsq = target_side ? x.xtsq(j) : x.xpsq(j);
  double& xsa = target_side ? x.xtsaq(j) : x.xpsaq(j);
  double nvd = xvd, nsq = xsq, nsa = xsa;
  const double dx = xvd + xsq + xsa - 3.0 * xdthr;
  if (dx >= 0) {
    const double r1 = dt_rndm(0.0), r2 = dt_rndm(0.0), r3 = dt_rndm(0.0);
    const double sum = r1 + r2 + r3;
    nvd = xdthr + r1 * dx / sum;
    nsq = xdthr + r2 * dx / sum;
    nsa = xdthr + r3 * dx / sum;
  }
  // Second flavour of the sea diquark, kept in the slot even when the attempt fails.
  const int f2 = static_cast<int>(dt_rndm(0.0) * (2.0 + dtchai.seasq)) + 1;
  int f1 = 0;
  if (target_side) {
    f.itsq2(j) = f2;
    f.itsaq2(j) = -f2;
    f1 = f.itsq(j);
  } else {
    f.ipsq2(j) = f2;
    f.ipsaq2(j) = -f2;
    f1 = f.ipsq(j);
  }
  // Partner partons of the two new chains on the other side.
  double xo1 = 0, xo2 = 0;
  switch (mode) {
  case 1: xo1 = x.xpvq(idx1), xo2 = x.xpvd(idx1); break;
  case 2: xo1 = x.xtvq(idx1), xo2 = x.xtvd(idx1); break;
  case 3: xo1 = x.xpsq(idx1), xo2 = x.xpsaq(idx1); break;
  default: xo1 = x.xtsq(idx1), xo2 = x.xtsaq(idx1); break;
  }
  const double m1 = xo1 * nsq * s, m2 = xo2 * nsa * s;
  const int ns = (f1 == 3) + (f2 == 3);
  const double lim2 = mode <= 2 ? m2val[ns] : m1min[ns];
  if (m1 <= m1min[ns] || m2 <= lim2) {
    irej = 1;
    return;
  }
  xvd = nvd;
  xsq = nsq;
  xsa = nsa;
  int k = 0;
  switch (mode) {
  case 1:
    k = ++d.nvd;
    d.intvd1(k) = idx1;
    d.intvd2(k) = j;
    dtchsy.iskpch(7, k) = 0;
    break;
  case 2:
    k = ++d.ndv;
    d.intdv1(k) = j;
    d.intdv2(k) = idx1;
    dtchsy.iskpch(5, k) = 0;
    break;
  case 3:
    k = ++d.nsd;
    d.intsd1(k) = idx1;
    d.intsd2(k) = j;
    dtchsy.iskpch(3, k) = 0;
    break;
  default:
    k = ++d.nds;
    d.intds1(k) = j;
    d.intds2(k) = idx1;
    dtchsy.iskpch(2, k) = 0;
    break;
  }
}

} // namespace voran
