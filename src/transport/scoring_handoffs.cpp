#include "transport/scoring_handoffs.hpp"

#include <cmath>

#include "records/flgsco.hpp"
#include "records/mgddcm.hpp"
#include "records/paprop.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "scoring/scoring_dispatch.hpp"
#include "transport/kaskad_state.hpp"
#include "user/mgdraw.hpp"

namespace voran {

void add_count(int& n, int& m) {
  ++n;
  if (n > 999999999) {
    ++m;
    n -= 999999999;
  }
}

double handoff_local_deposit(int jgen, int kreg, int row, int icall, int icode, int icntr) {
  const KaskadState& s = kst;
  const double enwg = (paprop.amdisc(s.ij) + s.ekin) * s.wee;
  trackr.dptrck(1, 1) = s.txx * s.pla;
  trackr.dptrck(2, 1) = s.tyy * s.pla;
  trackr.dptrck(3, 1) = s.tzz * s.pla;
  trackr.wcinou = paprop.ichrge(s.ij) * s.wee;
  sumcou.edpsco(row, trackr.iprodc) += enwg;
  geoden(jgen, s.xx, s.yy, s.zz, kreg, enwg, icall, s.llo, enwg, icntr);
  if (mgddcm.ledraw) endraw(icode, kreg, enwg, s.xx, s.yy, s.zz);
  if (flgsco.lumomb) {
    for (int k = 1; k <= 3; ++k)
      geomom(kMomentCode + k - 1, s.xx, s.yy, s.zz, kreg, trackr.dptrck(k, 1) * s.wee, icall, s.llo,
             enwg, icntr);
  }
  if (flgsco.lntchr && std::fabs(trackr.wcinou) >= 1e-30)
    geochr(s.ij, s.xx, s.yy, s.zz, kreg, trackr.wcinou, icall, s.llo, s.ekin, icntr);
  return enwg;
}

namespace {
// A step of a charged particle scored at its midpoint: track length with itrk, the energy lost
// edep x weight with iden, the trajectory dump, the momentum transfer with iden.
void handoff_midpoint_step(double xm, double ym, double zm, double step, double edep, double ekmid,
                           int itrk, int iden) {
  const KaskadState& s = kst;
  if (flgsco.ltrflx) geotrk(s.ij, xm, ym, zm, s.mreg, s.wee * step, itrk, s.llo, ekmid);
  geoden(kEnergyCode, xm, ym, zm, s.mreg, edep * s.wee, iden, s.llo, ekmid, 0);
  if (mgddcm.lddraw) mgdraw(1, s.mreg);
  if (flgsco.lumomb) {
    const int mt = trackr.mtrack > 0 ? trackr.mtrack : 1;
    for (int k = 1; k <= 3; ++k)
      geomom(kMomentCode + k - 1, xm, ym, zm, s.mreg, trackr.dptrck(k, mt) * s.wee, iden, s.llo,
             ekmid, 0);
  }
}
} // namespace

void handoff_charged_step(double xm, double ym, double zm, double step, double edep, double ekmid) {
  handoff_midpoint_step(xm, ym, zm, step, edep, ekmid, 121, 131);
}

void handoff_straight_step_calls(double step, int icall) {
  const KaskadState& s = kst;
  if (icall == 601) {
    if (flgsco.ltrflx) geotrk(s.ij, s.xx, s.yy, s.zz, s.mreg, s.wee * step, icall, s.llo, s.ekin);
    if (mgddcm.lddraw) mgdraw(1, s.mreg);
    return;
  }
  if (mgddcm.lddraw) mgdraw(1, s.mreg);
  if (flgsco.ltrflx) geotrk(s.ij, s.xx, s.yy, s.zz, s.mreg, s.wee * step, icall, s.llo, s.ekin);
}

void handoff_rangeout_step(double xm, double ym, double zm, double step, double edep,
                           double ekmid) {
  handoff_midpoint_step(xm, ym, zm, step, edep, ekmid, 607, 606);
}

void handoff_boundary_calls() {
  const KaskadState& s = kst;
  if (mgddcm.lddraw || mgddcm.ledraw) bxdraw(19, s.mreg, s.newreg, s.xx, s.yy, s.zz);
  if (flgsco.lbxflx)
    geobdx(s.ij, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.mreg, s.newreg, s.wee, 201, s.llo,
           s.ekin);
}

void handoff_energy_begin() {
  trackr.j0trck = trackr.jtrack;
  trackr.jtrack = kEnergyCode;
}

void handoff_energy_end() {
  trackr.jtrack = trackr.j0trck;
  trackr.j0trck = 0;
}

} // namespace voran
