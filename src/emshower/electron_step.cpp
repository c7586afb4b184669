// Step length of electrons and positrons and their approach to boundaries.
#include "emshower/electron_step.hpp"

#include <algorithm>
#include <cmath>

#include "emshower/electron_eloss.hpp"
#include "emshower/em_scattering.hpp"
#include "geometry/boundary_normals.hpp"
#include "numerics/random.hpp"
#include "records/eleinp.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/trackr.hpp"
#include "records/wydmat.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

double elstmx_general(Elbapp& s, int iesgn, int mmat, double etele, double eke, double tmxs,
                      double dedxem, double srhemo, double denear, double trange, double x,
                      double y, double z) {
  const double amewyd = wydswt.amewyd;
  double tmxsef = tmxs;
  if (mulbou.lsnsct && wydthr.ecutme(mmat) <= 2e15) {
    mulbou.llda = mulbou.lstnew = mulbou.lagain = false;
    wydaux.beta2 = (1 - amewyd / etele) * (1 + amewyd / etele);
    smlwyd(iesgn, mmat, etele, wydaux.beta2, s.sigmlr, true);
    s.sigmlr *= srhemo;
    // Without a cross section the next single scattering never comes.
    s.tmxssn = s.sigmlr > 0 ? -std::log(1 - flrndm()) / s.sigmlr : 1e30;
    tmxsef = std::min(tmxs, s.tmxssn);
    if (s.lrhalf) {
      s.lrhalf = false;
      s.rhalf = omegae(eke, tmxs, dedxem, mmat, srhemo);
      s.nsense = 3;
    } else {
      s.rhalf *= 1.2;
      if (s.rhalf > 1 || std::isnan(s.rhalf)) s.rhalf = 1.2;
      s.nsense = std::min(s.nsense + 1, 5);
    }
    return tmxsef;
  }
  mulbou.lsnsct = false;
  if (s.lbndry) {
    const double dbndry = std::max(
        std::abs((x - s.xbndry) * s.ubndry + (y - s.ybndry) * s.vbndry + (z - s.zbndry) * s.wbndry),
        denear);
    // A recent boundary within reach of the step: the reduction is recomputed.
    if (tmxs >= 1.2 * dbndry) s.lrhalf = true;
  }
  if (denear > trange + tmxs || s.rhalf >= 0.6) {
    s.lrhalf = false;
    s.rhalf = 1;
    tmxsef = tmxs;
    s.nsense = std::min(s.nsense + 1, 5);
  } else if (s.rhalf <= 0.0156) {
    s.lrhalf = false;
    const double f = omegae(eke, tmxs, dedxem, mmat, srhemo);
    tmxsef = f * tmxs;
    s.rhalf = 1.5 * f;
    s.nsense = 3;
  } else if (s.lrhalf) {
    s.lrhalf = false;
    const double f = std::max(omegae(eke, tmxs, dedxem, mmat, srhemo), s.rhalf);
    tmxsef = f * tmxs;
    s.rhalf = 1.5 * f;
    s.nsense = 5;
  } else {
    tmxsef = s.rhalf * tmxs;
    s.rhalf *= 1.5;
    s.nsense = std::min(s.nsense + 1, 5);
  }
  return tmxsef;
}

double elsext(double ustep, double trange, double tmxs, int nsense, int iopsns, bool lrepet,
              double& trexac, double& rtreac) {
  const int row = electron_option_row(iopsns % 10);
  const int col = std::clamp(nsense, 0, 5);
  const double trextr = kTrextr[row][col];
  double ushlp = 0;
  if (iopsns > 10) {
    double em = std::min(trange, (trextr - 1) * tmxs + ustep);
    if (lrepet) em = std::min(em, 10 * ustep);
    ushlp = std::max(1.1 * ustep, em);
    trexac = ushlp / ustep;
    rtreac = 0.5 * (trexac - 1) / trexac;
    return ushlp;
  }
  ushlp = trextr * ustep;
  if (trange > ushlp) {
    trexac = trextr;
    rtreac = 0.5 * (1 - 1 / trextr);
  } else {
    ushlp = std::max(trange, 1.1 * ustep);
    trexac = ushlp / ustep;
    rtreac = 0.5 * (trexac - 1) / trexac;
  }
  return ushlp;
}

double elsbnd(Elbapp& s, double tustep, double ustep0, double dtobdx, double eke, double dedxem,
              int mmat, double srhemo, double tmxs) {
  const double rhnew = omegae(eke, tustep, dedxem, mmat, srhemo);
  double tmxsef = 0;
  const double rtrhlp = rhnew < 0.999999999999999 ? dtobdx / ustep0 : 0;
  if (rhnew < 0.999999999999999 && rtrhlp > rhnew) {
    s.nsense = 5;
    tmxsef = rtrhlp * tustep;
  } else {
    s.nsense = 3;
    mulbou.lsense = false;
    tmxsef = rhnew * tustep;
  }
  s.rhalf = tmxsef / tmxs;
  mulbou.lnorml = false;
  return tmxsef;
}

double elfdtb(int nssens, int ntrack, double un, double vn, double wn) {
  if (nssens < 0) return 0;
  const Trackr& t = trackr;
  const double proj = (t.xtrack(ntrack) - t.xtrack(nssens)) * un +
                      (t.ytrack(ntrack) - t.ytrack(nssens)) * vn +
                      (t.ztrack(ntrack) - t.ztrack(nssens)) * wn;
  return std::max(-proj, 0.0);
}

int elnsns(double sigmlr, double tustep, int mesnsc) {
  const int n = rt::nint(sigmlr * tustep);
  return std::max(1, std::min(10 * mesnsc, std::max(2 * mesnsc, n)));
}

bool elbkdf(int irold, double u, double v, double w) {
  Wydtrn& tr = wydtrn;
  Mulbou& mb = mulbou;
  if (tr.irnew == irold || (tr.lemagn && !mb.lmgnor)) return false;
  const bool back = lbxrfl(tr.irnew, irold, u, v, w);
  if (!tr.lemagn) tr.lrflbx = back;
  if (!back) return false;
  tr.irnew = irold;
  mb.lbndrx = false;
  tr.idisc = 0;
  mb.nrgbef = mb.nrgaft = irold;
  ltclcm.newlat = ltclcm.mlatm1;
  return true;
}

void elcrsd(Elbapp& s, double x, double y, double z, double u, double v, double w) {
  s.lbndry = true;
  s.ibndry = 1;
  s.xbndry = x;
  s.ybndry = y;
  s.zbndry = z;
  s.ubndry = u;
  s.vbndry = v;
  s.wbndry = w;
}

} // namespace voran
