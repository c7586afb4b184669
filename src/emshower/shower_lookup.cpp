#include "emshower/shower_lookup.hpp"

#include <algorithm>
#include <cmath>

#include "emshower/fluorescence.hpp"
#include "emshower/shower_data.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/trackr.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// The bin search and interpolation shared by the two table views; f(k) gives node k.
template <typename F>
inline double interpolate(double aloge, F f, double etab1, double etab0, int mxtb) {
  // The factor puts a position lying exactly on node n into the bin that ends there.
  const double x = (etab1 * aloge + etab0) * 0.999999999999999;
  int i = static_cast<int>(x) + 1;
  if (i > mxtb) flabrt("GTWYDF", "I > MXTB");
  if (i - 1 < 0) {
    if (!wydspc.lblthr) flabrt("GTWYDF", "I =< 0");
    i = 1;
  }
  const double x0 = (i - 1 - etab0) / etab1;
  const double f0 = f(i - 1);
  const double v = f0 + (f(i) - f0) * etab1 * (aloge - x0);
  return v >= 0.0 ? v : 0.0; // also 0 for not-a-number
}

inline double pool(long p) { return blnkcm.dget(p); }

} // namespace

double gtwydf(double aloge, const double* ftabvl, double etab1, double etab0, int mxtb) {
  return interpolate(
      aloge, [ftabvl](int k) { return ftabvl[k]; }, etab1, etab0, mxtb);
}

double gtwydf_checked(double aloge, long ptr, double etab1, double etab0, int mxtb) {
  return interpolate(
      aloge, [ptr](int k) { return pool(ptr + k); }, etab1, etab0, mxtb);
}

// A total cross section asked outside the medium's tables: message and stop.
void sgttep_outside(int ij) {
  const char* text = ij != 0 ? " *** e+/e-: have you got the right mat. data set?"
                             : " *** Photon: have you got the right mat. data set?";
  rt::write_l(iounit::lunout, text);
  rt::write_l(iounit::lunerr, text);
  flabrt("SGTTEP", ij != 0 ? "IETAB > MXTBEK" : "IETAB > MXTBGE");
}

double sgttep(int ij, double /*eke*/, double elke, int mmat, int /*lenold*/, double srhemi,
              double srhemo) {
  double sig;
  if (ij != 0) {
    const double e1 = eleinp.eke1(mmat), e0 = eleinp.eke0(mmat);
    const int mx = wydmat.mxtbek(mmat);
    const int ietab = static_cast<int>(e1 * elke + e0);
    if (ietab > mx || ietab <= 0) sgttep_outside(ij);
    sig = gtwydf_checked(elke, ij < 0 ? eleinp.iesigt(mmat) : eleinp.ipsigt(mmat), e1, e0, mx);
    if (std::fabs(srhemi - srhemo) > 2e-15)
      sig += (srhemi / srhemo - 1.0) *
             gtwydf_checked(elke, ij < 0 ? eleinp.ieinst(mmat) : eleinp.ipinst(mmat), e1, e0, mx);
  } else {
    const double g1 = phoinp.ge1(mmat), g0 = phoinp.ge0(mmat);
    const int mx = wydmat.mxtbge(mmat);
    const int ietab = static_cast<int>(g1 * elke + g0);
    if (ietab > mx || ietab <= 0) sgttep_outside(ij);
    sig = gtwydf_checked(elke, phoinp.igsigt(mmat), g1, g0, mx);
  }
  return sig >= 0.0 ? sig : 0.0;
}

double phxsec(int mreg, double egev, double& rdnlng) {
  const double e = egev * wydswt.gv2wyd;
  const int m = wydrgn.medwyd(mreg, trackr.iprodc == 2 ? 2 : 1);
  if (m == 0) {
    rdnlng = 0;
    return 0;
  }
  const double g = std::log(e);
  const int lgle = static_cast<int>(phoinp.ge1(m) * g + phoinp.ge0(m));
  double gmfp = 1.0 / sgttep(0, e, g, m, 0, 1.0, 1.0);
  if (lgle < wydmat.iekedg(m)) {
    // Below the bin after the highest K edge the table cannot follow the edges: the exact
    // photoelectric cross section replaces the tabulated one.
    const double petab =
        gtwydf(g, phoinp.igphet(m), phoinp.ge1(m), phoinp.ge0(m), wydmat.mxtbge(m));
    double pe = 0;
    for (int c = wydcmp.ic0wyd(m) + 1; c <= wydcmp.ic0wyd(m) + wydcmp.iclwyd(m); ++c)
      pe += sigpho(e, static_cast<int>(std::lround(wydcmp.zetwyd(c)))) * wydcmp.aocmbe(c);
    gmfp = gmfp / ((pe - petab) * gmfp + 1.0);
  }
  rdnlng = 1.0 / wydmat.rlcwyd(m);
  return 1.0 / gmfp;
}

double emdedx(int iwyd, int mreg, double enkwyd) {
  const int m = wydrgn.medwyd(mreg, trackr.iprodc == 2 ? 2 : 1);
  // A region without shower medium or a run without shower tables has no restricted loss.
  if (m < 1 || (iwyd <= 0 ? eleinp.ieddxt(m) : eleinp.ipddxt(m)) < 1) return 0;
  const double tmin = wydthr.eepmin(m) - wydswt.amewyd;
  double alog;
  if (enkwyd > 0.95 * tmin) {
    alog = std::log(enkwyd);
    wydspc.lblthr = false;
  } else {
    alog = std::log(std::max(enkwyd, 0.6 * tmin));
    wydspc.lblthr = true;
  }
  const double v = gtwydf(alog, iwyd <= 0 ? eleinp.ieddxt(m) : eleinp.ipddxt(m), eleinp.eke1(m),
                          eleinp.eke0(m), wydmat.mxtbek(m));
  wydspc.lblthr = false;
  return v / wydmat.rhowyd(m);
}

} // namespace voran
