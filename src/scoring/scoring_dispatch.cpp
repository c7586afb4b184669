// Scoring dispatch: the eight hooks through which the transport loops report energy deposits,
// stars, track segments, boundary crossings, collisions, momentum and charge deposits and
// residual nuclei. Each hook hands the event to the estimators that the run has (by the
// switches of the estimator records) and the deposit-like events to the per-region score table.
//
// This object holds the hooks only, so that a test program can replace the whole dispatch with
// recording versions.
#include "scoring/scoring_dispatch.hpp"

#include <cmath>

#include "records/detct.hpp"
#include "records/flgsco.hpp"
#include "records/gdnsav.hpp"
#include "records/iounit.hpp"
#include "records/qvzmat.hpp"
#include "records/rsnccm.hpp"
#include "records/scohlp.hpp"
#include "records/trackr.hpp"
#include "records/usrbn.hpp"
#include "records/usrbx.hpp"
#include "records/usrsnc.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "runtime/io.hpp"
#include "scoring/gensco.hpp"
#include "scoring/scoring_entries.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr int kKerma = 1004; // low-energy-neutron kerma, the one legitimate negative deposit
constexpr int kVacuum = 2;   // material number of vacuum
constexpr int kMaxVacuumWarnings = 10;

// A region of the geometry. A particle that the transport found in no region (a source particle
// placed outside every region counts as entering the black hole) brings an event without
// region: the meshes, which bin by position, still see it; the per-region parts cannot.
bool in_geometry(int mreg) { return mreg >= 1 && mreg <= qvzmat.nregs; }

void reset_hand_over() {
  scohlp.iscrng = 0;
  scohlp.jscrng = 0;
}

[[gnu::cold, gnu::noinline]] void report_negative_energy(int ij, int mreg, int icall,
                                                         double econtr) {
  rt::write(lunerr,
            "(/,'   GEODEN: negative Econtr: ',G15.5,'   Icall = ',I5,'  Ij = ',I4,"
            "'  Mreg,Newreg = ',2I8,'   Iest  = ',I3,/)",
            econtr, icall, ij, mreg, gdnsav.newreg, gdnsav.iest);
}

// A negative energy is reported on the error unit and the event dropped: true when dropped.
[[gnu::always_inline]] inline bool negative_energy(int ij, int mreg, int icall, double econtr) {
  if (econtr >= 0.0) [[likely]]
    return false;
  report_negative_energy(ij, mreg, icall, econtr);
  return true;
}

[[gnu::cold, gnu::noinline]] void report_vacuum(bool momentum, int ij, double xa, double ya,
                                                double za, int mreg, double wtsc, int icall,
                                                int llo, double econtr, int icntr) {
  ++gdnsav.ivcerr;
  for (int unit : {lunout, lunerr}) {
    if (!momentum)
      rt::write_l(unit, "  *** Energy deposition in vacuum !!! ");
    else if (unit == lunout)
      rt::write_l(unit, "  MOM. DEPOSIT. IN VACUUM HERE");
    else
      rt::write_l(unit, "  DEPOSIT. IN VACUUM HERE");
    rt::write_l(unit, "  IJ,XA,YA,ZA,MREG,WTSC,ICALL,LLO,ECONTR,ICNTR", ij, xa, ya, za, mreg, wtsc,
                icall, llo, econtr, icntr);
  }
}

// A deposit in a vacuum region is reported (at most ten times in the run) and still scored.
[[gnu::always_inline]] inline void vacuum_warning(bool momentum, int ij, double xa, double ya,
                                                  double za, int mreg, double wtsc, int icall,
                                                  int llo, double econtr, int icntr) {
  const int k = trackr.iprodc == 2 ? 2 : 1;
  if (!in_geometry(mreg) || qvzmat.medqvz(mreg, k) != kVacuum ||
      gdnsav.ivcerr >= kMaxVacuumWarnings) [[likely]]
    return;
  report_vacuum(momentum, ij, xa, ya, za, mreg, wtsc, icall, llo, econtr, icntr);
}

// The per-region score table, with the amount of the call.
void region_table(int ij, double wtsc, int mreg, int llo) {
  reset_hand_over();
  gdnsav.wtsco = wtsc;
  if (in_geometry(mreg)) gensco(ij, gdnsav.wtsco, gdnsav.lgeodn, mreg, gdnsav.iest, llo);
}

} // namespace

void geoden(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr, int icntr) {
  gdnsav.iest = 0;
  gdnsav.lgeodn = true;
  gdnsav.newreg = mreg;
  if (icall != kKerma && negative_energy(ij, mreg, icall, econtr)) return;
  vacuum_warning(false, ij, xa, ya, za, mreg, wtsc, icall, llo, econtr, icntr);
  gdnsav.icontr = icntr;
  if (usrbn.lusbin && icntr == 0) usrsco(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  const bool inside = in_geometry(mreg);
  if (detct.ldtctr && inside && detct.idtreg(mreg) != 0) detect(mreg, wtsc, ij);
  // The loops fill the non-ionising shares again before the next deposit that needs them.
  trackr.tkniel = 0;
  trackr.tkrnie = 0;
  trackr.tkedpa = 0;
  reset_hand_over();
  gdnsav.wtsco = wtsc;
  if (inside) gensco(ij, gdnsav.wtsco, gdnsav.lgeodn, mreg, gdnsav.iest, llo);
}

void geostr(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr) {
  gdnsav.iest = 0;
  gdnsav.lgeodn = false;
  gdnsav.newreg = mreg;
  if (negative_energy(ij, mreg, icall, econtr)) return;
  if (usrbn.lusbin) usrscs(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  region_table(ij, wtsc, mreg, llo);
}

void geotrk(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr) {
  gdnsav.iest = 1;
  gdnsav.newreg = mreg;
  if (negative_energy(ij, mreg, icall, econtr)) return;
  if (usrbn.lustkb) usrstb(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  if (usrtc.lustrk) usrsct(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  reset_hand_over();
}

void geobdx(int ij, double xa, double ya, double za, double txx, double tyy, double tzz, int mreg,
            int nwreg, double wtsc, int icall, int llo, double econtr) {
  gdnsav.iest = 2;
  gdnsav.newreg = nwreg;
  if (negative_energy(ij, mreg, icall, econtr)) return;
  if (usrbx.lusbdx)
    usrscx(ij, xa, ya, za, txx, tyy, tzz, mreg, gdnsav.newreg, wtsc, icall, llo, econtr);
  reset_hand_over();
  if (usryl.lusryl) {
    gdnsav.pcontr = trackr.ptrack;
    usrscy(ij, xa, ya, za, txx, tyy, tzz, mreg, gdnsav.newreg, wtsc, icall, llo, econtr,
           gdnsav.pcontr);
  }
  reset_hand_over();
}

void geocll(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr) {
  gdnsav.iest = 3;
  gdnsav.newreg = mreg;
  if (negative_energy(ij, mreg, icall, econtr)) return;
  if (usrtc.luscll) usrscc(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  reset_hand_over();
}

void geomom(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr, int icntr) {
  if (std::fabs(wtsc) < 1e-30) return;
  gdnsav.iest = 0;
  gdnsav.lgeodn = true;
  gdnsav.newreg = mreg;
  // Momentum components may be negative: no check of the sign.
  vacuum_warning(true, ij, xa, ya, za, mreg, wtsc, icall, llo, econtr, icntr);
  gdnsav.icontr = icntr;
  const auto sq = [](int i) {
    return trackr.dptrck(1, i) * trackr.dptrck(1, i) + trackr.dptrck(2, i) * trackr.dptrck(2, i) +
           trackr.dptrck(3, i) * trackr.dptrck(3, i);
  };
  gdnsav.dp2 = sq(1);
  if (trackr.ntrack > 1) gdnsav.dp2 += sq(trackr.ntrack);
  if (icntr == 0 && gdnsav.dp2 > 5e-16 && usrbn.lusbin) {
    const bool mesh =
        (ij == 231 && usrbn.lusmxb) || (ij == 232 && usrbn.lusmyb) || (ij == 233 && usrbn.lusmzb);
    if (mesh) usrsmb(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  }
  region_table(ij, wtsc, mreg, llo);
}

void georsn(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr) {
  if (rsnccm.nprsdl == 0) return; // no residual nucleus stored for this event
  gdnsav.iest = 4;
  if (usrsnc.lursnc) usrsrn(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  if (usrbn.lusact) usract(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  reset_hand_over();
}

void geochr(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr, int icntr) {
  gdnsav.iest = -5;
  gdnsav.icontr = icntr;
  if (usrbn.luschr && icntr == 0) usrchr(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  gdnsav.lgeodn = false;
  region_table(ij, wtsc, mreg, llo);
}

} // namespace voran
