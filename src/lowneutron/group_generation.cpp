// Group-wise photon and neutron generation for the point-wise events: photons from the medium's
// gamma-production row of the neutron's group, and outgoing neutrons from its downscattering
// row with the discrete scattering cosines, unbiased, without recoil bookkeeping.
#include <algorithm>
#include <cmath>

#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/pointwise_kinematics.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "records/paprop.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kMxgmgn = 50; // photons of one call

double siggtt(long k) { return blnkcm.fget(k); }
int nstor(long k) { return blnkcm.iget(k); }
double gmstor(long k) { return blnkcm.dget(k); }
double upper(int g) { return gmstor(lowneu.idxsec + g); }

// The incoming direction and the frame that turns a direction about it, the x axis as the
// polar axis.
struct Frame {
  double uold = 0, vold = 0, wold = 1, s = 0, cphi = 1, sphi = 0;
  void set(double u, double v, double w) {
    uold = u;
    vold = v;
    wold = w;
    const double s2 = v * v + w * w;
    if (s2 >= 2.5e-31) {
      s = std::sqrt(s2);
      cphi = v / s;
      sphi = w / s;
    } else {
      s = 0;
      cphi = 1;
      sphi = 0;
    }
  }
  void turn(double cpsi, double& u, double& v, double& w) const {
    const double spsi = std::sqrt(std::max(0.0, (1 - cpsi) * (1 + cpsi)));
    double seta, ceta;
    sfecfe(seta, ceta);
    u = uold * cpsi - spsi * ceta * s;
    v = vold * cpsi + spsi * (uold * cphi * ceta - sphi * seta);
    w = wold * cpsi + spsi * (uold * sphi * ceta + cphi * seta);
  }
};

// Transfer of a row of ndsk probabilities after word igsc: the first whose single-precision
// running sum reaches a single-precision uniform number, else the last one.
int transfer(long igsc, int ndsk, bool report, int igpr) {
  const float r = static_cast<float>(flrndm());
  float cusngl = 0;
  for (int k = 1; k <= ndsk; ++k) {
    cusngl += static_cast<float>(siggtt(igsc + k));
    if (cusngl >= r) return k;
  }
  if (report)
    for (const int lu : {iounit::lunout, iounit::lunerr})
      rt::write_l(lu, " *** Grngen: no downsc. group selected", ", cusngl, rsngl, igpr ***", cusngl,
                  r, igpr);
  return ndsk;
}

// Direction of transfer t = ndwsum + kdw: a tabulated cosine turned from the incoming direction,
// or isotropic.
void direction(int imed, int t, int igpr, int igout, const Frame& fr, double& u, double& v,
               double& w) {
  const int nansct = lownpt.nansct;
  const long jx = lownpt.jxffst(imed);
  const long base = static_cast<long>(nansct) * (t - 1);
  if (nansct <= 0 || siggtt(jx + lownpt.jangpr(imed) + base + 1) < 0) {
    raco(u, v, w);
    return;
  }
  const float r = static_cast<float>(flrndm());
  int jsel = 0;
  for (int j = 1; j <= nansct; ++j)
    if (static_cast<float>(siggtt(jx + lownpt.jangpr(imed) + base + j)) >= r) {
      jsel = j;
      break;
    }
  if (jsel == 0) {
    for (const int lu : {iounit::lunout, iounit::lunerr})
      rt::write(lu,
                "(1X,'In grp=',I3,4X,'Out grp=',I3,4X,'J=',I3,4X,'Prob=',              "
                "F9.6,4X,5X,'Rndm=',F9.6 )",
                igpr, igout, nansct, siggtt(jx + lownpt.jangpr(imed) + base + nansct),
                static_cast<double>(r));
    jsel = 1;
  }
  fr.turn(siggtt(jx + lownpt.janmtx(imed) + base + jsel), u, v, w);
  const double tt = u * u + v * v + w * w - 1;
  if (std::fabs(tt) > 2e-15) {
    if (std::fabs(tt) > 1e-11)
      rt::write_l(iounit::lunerr, " GRNGEN:", " TXYZ:", 1 + tt, " IGOLD, IG:", igpr, igout,
                  " U,V,W", u, v, w);
    const double f = 1 - 0.5 * tt + 0.375 * tt * tt;
    u *= f;
    v *= f;
    w *= f;
  }
}

} // namespace

void grggen(int ig, double wgout, int imed, int /*imat*/, int* igsec, int mggam,
            double /*amggam*/) {
  if (mggam < 1) return;
  if (mggam > kMxgmgn) flabrt("GRGGEN", "MORE PHOTONS THAN THE GROUP LIST HOLDS");
  Genstk& g = genstk;
  const int ngrpg = lownpt.ngrpg, ngrpn = lownpt.ngrpn;
  const long iggoff = lownpt.jxffst(imed) + lownpt.jtpn2g(imed) + static_cast<long>(ig - 1) * ngrpg;
  if (g.np + mggam > pwk::mxp)
    pwk::genstk_full(" **** Grggen: overflow of Genstk common",
                     " during gamma generation !!! **** ");
  int groups[kMxgmgn];
  for (int n = 0; n < mggam; ++n) {
    const float r = static_cast<float>(flrndm());
    float sum = 0;
    int ibin = ngrpg;
    for (int i = 1; i <= ngrpg; ++i) {
      sum += static_cast<float>(siggtt(iggoff + i));
      if (sum >= r) {
        ibin = i;
        break;
      }
    }
    groups[n] = ibin;
  }
  for (int n = 0; n < mggam; ++n) {
    double cx, cy, cz;
    raco(cx, cy, cz);
    const long ioffst = lowneu.idxsec + ngrpn + groups[n] + 1;
    const double eg = gmstor(ioffst + 1) + flrndm() * (gmstor(ioffst) - gmstor(ioffst + 1));
    pwk::genstk_append(igsec, 7, eg, eg, cx, cy, cz, wgout);
  }
}

void grngen(int& ig, double& u, double& v, double& w, double& ekneu, double& planeu, double wate,
            double& wninou, int imed, int imat, int* igsec, int noutgo, bool& lcnene) {
  Genstk& g = genstk;
  lcnene = false;
  const int igpr = ig;
  Frame fr;
  fr.set(u, v, w);
  const int igthrm = igpr - lowneu.igtmrt(imat) + 1;
  const int ndsk = nstor(lownpt.jndwg(imed) + igpr);
  const int ndwsum = nstor(lownpt.jsdwv(imed) + igpr);
  const long igsc = lownpt.jxffst(imed) + lownpt.jpdwpm(imed) + ndwsum;
  const int nupsc = lownpt.nupsc;
  if (g.np + noutgo > pwk::mxp)
    pwk::genstk_full(" **** Grngen: overflow of Genstk common",
                     " during neutron generation !!! **** ");
  // The outgoing group of transfer k (a row without transfers keeps the group).
  auto group_of = [&](int k) {
    const int go = igpr + k - 1 - nupsc;
    return go >= 1 && go <= lowneu.nmgp ? go : igpr;
  };
  const double amn = paprop.am(8);

  // The continuing neutron.
  const int igdw = transfer(igsc, ndsk, true, igpr);
  ig = group_of(igdw);
  const int igthou = ig - lowneu.igtmrt(imat) + 1;
  if (igthrm < 1 && igthou > 0) {
    ekneu = upper(ig + 1) + flrndm() * (upper(ig) - upper(ig + 1));
    planeu = std::sqrt((2 * amn + ekneu) * ekneu);
    lcnene = true;
  }
  wninou += wate;
  direction(imed, ndwsum + igdw, igpr, ig, fr, u, v, w);

  // Further neutrons.
  for (int n = 2; n <= noutgo; ++n) {
    const int kdw = transfer(igsc, ndsk, false, igpr);
    const int igout = group_of(kdw);
    double tki, plr;
    if (igthrm < 1 && igout - lowneu.igtmrt(imat) + 1 >= 1) {
      tki = upper(igout + 1) + flrndm() * (upper(igout) - upper(igout + 1));
      plr = std::sqrt((tki + pwk::twomn) * tki);
    } else {
      tki = gmstor(lowneu.isenav + igout);
      plr = gmstor(lowneu.ispnav + igout);
    }
    wninou += wate;
    double cx, cy, cz;
    direction(imed, ndwsum + kdw, igpr, igout, fr, cx, cy, cz);
    pwk::genstk_append(igsec, 8, tki, plr, cx, cy, cz, wate, igout);
  }

  if (wate > 1e-30) {
    if (!lcnene) {
      ekneu = gmstor(lowneu.isenav + ig);
      planeu = gmstor(lowneu.ispnav + ig);
    }
  } else {
    ig = -1;
    ekneu = planeu = 0;
    lcnene = false;
  }
}

} // namespace voran
