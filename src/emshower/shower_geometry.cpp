// Geometry step of the shower particle on top of the stack: how far it may go before it meets a
// boundary, straight through the geometry or along its curved path in a field region.
#include <cmath>

#include "emshower/shower_services.hpp"
#include "geometry/geometry_step.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmwydl.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/parem.hpp"
#include "records/qvzmat.hpp"
#include "records/trackr.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "transport/field_tracking.hpp"

namespace voran {
namespace {

constexpr int kBlackHole = 1; // material of the region outside the geometry

// State kept between calls.
struct WydgeoState {
  int ncoun = 0;     // calls so far
  double ustold = 0; // step wanted at entry
  double encur = 0;  // total energy, GeV
  double txyz = 0;   // direction defect, then its correction factor
  int nreg = 0, newreg = 0, nsurf = 0, nfrom = 0;
  double p = 0, dpdx = 0, zchr = 0; // momentum (GeV/c), its loss per cm, charge
};
WydgeoState gs;

[[gnu::cold, gnu::noinline]] void report_direction(int t) {
  const Wydstk& w = wydstk;
  const Wydtrn& tr = wydtrn;
  rt::write(iounit::lunerr,
            "(A,I10,A,1P,G23.15,A,G15.7,0P,I3,/,A,1P,3G23.15,/,                 "
            "A,3G23.15,/,A,G23.15,0P,I10)",
            " WYDGEO, NCOUN:", gs.ncoun, " TXYZ:", 1 + gs.txyz, " ETWYD, ICHWYD:", gs.encur,
            w.ichwyd(t), " X,Y,Z", tr.xwydld, tr.ywydld, tr.zwydld, " U,V,W", w.uwyd(t), w.vwyd(t),
            w.wwyd(t), " USTEP,NREG", wydaux.ustep, w.irwyd(t));
  const Mulbou& mb = mulbou;
  rt::write(iounit::lunerr, "(A,5L3)", " LAGAIN,LSNSCT,LLDA,LSTNEW,LSENSE", mb.lagain, mb.lsnsct,
            mb.llda, mb.lstnew, mb.lsense);
}

// A safety distance larger than the step that the boundary search allowed contradicts it.
[[gnu::cold]] void report_safety(std::string_view who, int t) {
  const Wydstk& w = wydstk;
  rt::write_l(iounit::lunerr, who, "Ustep, Dnear, Nreg, Newreg, Ichwyd(npwyd), X, Y, Z, Ddnear",
              wydaux.ustep, w.dnear(t), gs.nreg, gs.newreg, w.ichwyd(t), w.xwyd(t), w.ywyd(t),
              w.zwyd(t), cmmdnr.ddnear);
}

// The call counter wrapped: reported and started again.
[[gnu::cold, gnu::noinline]] void report_counter_wrap() {
  rt::write_l(iounit::lunerr, " *** Wydgeo: Ncoun", gs.ncoun);
  gs.ncoun = 1;
}

// The geometry returned a step longer than the one asked for.
[[gnu::cold, gnu::noinline]] void report_longer_step() {
  rt::write_l(iounit::lunerr, " *** Wydgeo: Ustep,Ustold", wydaux.ustep, gs.ustold);
}

// Region entered by a step that the geometry reports as a boundary into the black hole (newreg
// below 1): the region itself, with idisc = -1 when nothing is transported in it.
int region_entered(int newreg) {
  if (newreg >= 1) return newreg;
  const int r = parem.irnext;
  if (r >= 1 && r <= qvzmat.nregs) {
    if (qvzmat.medqvz(r, trackr.iprodc) == kBlackHole) wydtrn.idisc = -1;
    return r;
  }
  wydtrn.idisc = 1;
  return gs.nreg;
}

// The step that may reach a boundary: the curved path in a field, or the straight search of the
// geometry. Out of line, so that the common step inside the safety sphere does not pay for the
// registers of these calls.
[[gnu::noinline]] void boundary_step(int t, bool field) {
  Wydstk& w = wydstk;
  Wydtrn& tr = wydtrn;
  Mulbou& mb = mulbou;
  gs.zchr = w.ichwyd(t);
  gs.nfrom = 5000 + w.ichwyd(t);
  if (field) {
    // Curved step in a field.
    tr.wwydld = w.wwyd(t);
    tr.uwydld = w.uwyd(t);
    tr.vwydld = w.vwyd(t);
    tr.lemagn = true;
    gs.dpdx = w.etwyd(t) * tr.dedxem / w.pmwyd(t) * wydswt.wyd2gv;
    gs.p = w.pmwyd(t) * wydswt.wyd2gv;
    if (w.dnear(t) > wydaux.ustep) {
      // The whole step lies inside the safety sphere.
      mageas(tr.xwydld, tr.ywydld, tr.zwydld, tr.uwydld, tr.vwydld, tr.wwydld, wydaux.ustep,
             gs.nreg, gs.p, gs.dpdx, gs.zchr);
    } else {
      magnew(tr.xwydld, tr.ywydld, tr.zwydld, tr.uwydld, tr.vwydld, tr.wwydld, wydaux.ustep,
             gs.nreg, tr.idisc, gs.newreg, gs.p, gs.dpdx, gs.zchr, gs.nfrom);
      if (w.dnear(t) > wydaux.ustep) {
        report_safety(" *** Wydgeo_mag: ", t);
        w.dnear(t) = 0;
        cmmdnr.ddnear = 0;
        mb.ddsens = 0;
      }
      w.dnear(t) = cmmdnr.ddnear;
    }
    tr.irnew = region_entered(gs.newreg);
    tr.demelf = cmwydl.denelf;
    tr.intrck = 0;
    return;
  }
  tr.lemagn = false;
  tr.demelf = 0;
  tr.uwydld = w.uwyd(t);
  tr.vwydld = w.vwyd(t);
  tr.wwydld = w.wwyd(t);
  gs.nsurf = tr.intrck;
  geofar(tr.xwydld, tr.ywydld, tr.zwydld, tr.uwydld, tr.vwydld, tr.wwydld, gs.nreg, wydaux.ustep,
         tr.idisc, gs.newreg, gs.nsurf, gs.nfrom);
  tr.irnew = tr.idisc > 0 ? gs.nreg : region_entered(gs.newreg);
  tr.intrck = gs.nsurf;
  if (w.dnear(t) > wydaux.ustep) {
    report_safety(" *** Wydgeo: ", t);
    w.dnear(t) = 0;
    cmmdnr.ddnear = 0;
  }
  w.dnear(t) = cmmdnr.ddnear;
}

} // namespace

void wydgeo_reset() { wydtrn.intrck = 0; }

void wydgeo() {
  Wydstk& w = wydstk;
  Wydtrn& tr = wydtrn;
  Mulbou& mb = mulbou;
  const int t = w.npwyd;
  if (t < 1 || t > dimpar::mestck) flabrt("WYDGEO", "NPWYD OUT OF RANGE");

  gs.ustold = wydaux.ustep;
  if (gs.ncoun > 1999999999) [[unlikely]]
    report_counter_wrap();
  else
    ++gs.ncoun;
  tr.xwydld = w.xwyd(t);
  tr.ywydld = w.ywyd(t);
  tr.zwydld = w.zwyd(t);

  // Direction kept normalised by the second-order expansion of 1/sqrt(1 + txyz).
  gs.txyz = w.uwyd(t) * w.uwyd(t) + w.vwyd(t) * w.vwyd(t) + w.wwyd(t) * w.wwyd(t) - 1;
  if (std::fabs(gs.txyz) > 2e-15) [[unlikely]] {
    if (std::fabs(gs.txyz) > 1e-12) {
      gs.encur = w.etwyd(t) * wydswt.wyd2gv;
      report_direction(t);
    }
    gs.txyz = 1 - 0.5 * gs.txyz + 0.375 * gs.txyz * gs.txyz;
    w.uwyd(t) *= gs.txyz;
    w.vwyd(t) *= gs.txyz;
    w.wwyd(t) *= gs.txyz;
  }

  gs.nreg = gs.newreg = w.irwyd(t);
  const int k = trackr.iprodc;
  if (gs.nreg < 1 || gs.nreg > dimpar::mxxrgn) flabrt("WYDGEO", "REGION OUT OF RANGE");
  if (k < 1 || k > 2) flabrt("WYDGEO", "IPRODC OUT OF RANGE");

  const bool field = w.ichwyd(t) != 0 && (cmwydl.lmgfon(gs.nreg, k) || cmwydl.lelfon(gs.nreg, k));
  if (field || wydaux.ustep >= w.dnear(t)) {
    boundary_step(t, field);
  } else {
    // The step cannot reach any boundary: only the lattice bookkeeping.
    tr.lemagn = false;
    tr.irnew = gs.nreg;
    mb.tslttc(mb.nulttc) += wydaux.ustep;
    tr.intrck = 0;
    Ltclcm& lt = ltclcm;
    lt.newlat = lt.mlatld = lt.mlatm1 = lt.mltsen = lt.mltsm1 = lt.mlattc;
  }
  mb.lnorml = false;
  if (wydaux.ustep > 1.000000000000001 * gs.ustold) [[unlikely]]
    report_longer_step();
}

} // namespace voran
