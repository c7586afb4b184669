// Gamma cascade of the residual nucleus of a point-wise reaction.
//
// The excited nucleus in resnuc goes down a triangular level table, one photon per transition,
// each isotropic in the rest frame of the moving nucleus; the final nucleus becomes a heavy
// fragment. Row n of a table after pool word kstart starts at kstart + n(n-1)/2 + 1 and holds
// the level energy and the cumulative branchings to the levels below.
#include <algorithm>
#include <cmath>

#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/pointwise_kinematics.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/cmblnc.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/isotop.hpp"
#include "records/lwnpwx.hpp"
#include "records/resnuc.hpp"

namespace voran {

namespace {

// State kept between the two entries and across calls.
int kstart = -1;
int icurlv = 0;
int ilvlst = 1;

double siggtt(long k) { return blnkcm.fget(k); }
long row(int n) { return kstart + isotop.nsum1n(n - 1); } // word before row n

// Final level of a transition from icurlv.
int final_level() {
  const double xi = flrndm();
  const long j = row(icurlv);
  if (siggtt(j + 2) < -5e-16) return 1;
  double prev = 0;
  for (int jl = 1; jl <= icurlv - 1; ++jl) {
    const double cum = siggtt(j + 1 + jl);
    if (cum - prev >= 1e-6) ilvlst = jl;
    if (cum > xi) return jl;
    prev = cum;
  }
  // Rounding: the last level with a branching of its own (the ground state when the kept one
  // does not lie below the current level).
  return ilvlst >= 1 && ilvlst < icurlv ? ilvlst : 1;
}

void cascade(double wgout, int* igsec) {
  Resnuc& r = resnuc;
  Genstk& g = genstk;
  // An unbound residue (8Be) emits no photon: it breaks up whole.
  if (unbound_residue_breakup(wgout)) return;
  double umo = pwk::residual_mass();
  if (kstart < 1 && icurlv >= 2) icurlv = 0; // no table: straight to the ground state
  if (icurlv != 1) {
    if (icurlv > isotopdim::mxnsum) flabrt("XXGMMA", "LEVEL ABOVE THE LEVEL TABLE LIMIT");
    do {
      int ifin = 1;
      double efinlv = 0;
      if (icurlv >= 2) {
        ifin = final_level();
        efinlv = siggtt(row(ifin) + 1);
      }
      const double mf = r.amnres + efinlv;
      if (umo > mf) {
        if (g.np + 1 > pwk::mxp)
          pwk::genstk_full(" **** Ngpwxs: overflow of Genstk common",
                           " during gamma generation !!! **** ");
        const int k = ++g.np;
        pwk::Boost bst;
        bst.set(r.eres, r.pxres, r.pyres, r.pzres, umo);
        const double pst = (umo - mf) * (umo + mf) / (2 * umo);
        const double ers = umo - pst;
        double nx, ny, nz;
        raco(nx, ny, nz);
        double qx, qy, qz;
        bst.lab(pst, pst * nx, pst * ny, pst * nz, qx, qy, qz);
        const double pl = std::sqrt(qx * qx + qy * qy + qz * qz);
        pwk::genstk_set(igsec, k, 7, pl, pl, qx / pl, qy / pl, qz / pl, wgout);
        const double s = pst * (bst.ex * nx + bst.ey * ny + bst.ez * nz);
        r.eres = bst.gam * ers - s;
        const double f = ers - s / (bst.gam + 1);
        r.pxres = bst.ex * f - pst * nx;
        r.pyres = bst.ey * f - pst * ny;
        r.pzres = bst.ez * f - pst * nz;
        r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
        r.ptres = std::sqrt(r.ptres2);
        umo = pwk::residual_mass();
      }
      icurlv = ifin;
    } while (icurlv >= 2);
  }

  // The de-excited nucleus becomes a heavy fragment.
  Fheavy& h = fheavy;
  if (h.npheav >= dimpar::mxheav) flabrt("XXGMMA", "FHEAVY FULL");
  const int n = ++h.npheav;
  h.kheavy(n) = 7;
  h.infhea(n) = 0;
  h.icheav(7) = r.icres;
  h.ibheav(7) = r.ibres;
  h.imheav(7) = 0;
  h.ihheav(7) = 0;
  h.amnhea(7) = r.amnres;
  h.amheav(7) = r.ammres;
  const double tk = std::max(0.0, r.eres - r.amnres);
  h.tkheav(n) = tk;
  h.pheavy(n) = pwk::momentum(tk, r.amnres);
  const double pr = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
  if (pr > 0) {
    h.cxheav(n) = r.pxres / pr;
    h.cyheav(n) = r.pyres / pr;
    h.czheav(n) = r.pzres / pr;
  } else {
    h.cxheav(n) = h.cyheav(n) = 0;
    h.czheav(n) = 1;
  }
  h.agheav(n) = 0;
  h.wheavy(n) = wgout;
  pwk::residual_gone();
  genstk.tv = genstk.tvheav = 0;
}

} // namespace

void ngpwxs(double ekneu, double planeu, double u, double v, double w, double wgout, int* igsec,
            bool levtin, int kpwxs) {
  if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs) flabrt("NGPWXS", "KPWXS=<0 OR >NMPWXS");
  if (levtin) pwk::set_up_target(kpwxs, ekneu, planeu, u, v, w, pwk::amntrn, 1, 0);
  kstart = lwnpwx.kngpwx(kpwxs);
  icurlv = lwnpwx.nnglev(kpwxs);
  cascade(wgout, igsec);
}

void xxgmma(double wgout, int* igsec, int jcurlv, int jstart, int /*jstflg*/, int /*jstspp*/) {
  kstart = jstart;
  icurlv = jcurlv;
  cascade(wgout, igsec);
}

} // namespace voran
