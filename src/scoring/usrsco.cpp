// The scoring body of the meshes: the entries through which the scoring hooks hand an event to
// the binnings (usrsco, usrscs, usrstb, usrsmb, usract, usrchr).  The entries of the
// boundary-crossing, track-length, collision and yield estimators have objects of their own.
//
// Each mesh entry first selects its mode and checks the amount it was handed: a zero amount
// scores nothing, a negative one is reported and dropped (except the kerma of low-energy
// neutrons, caller code 1004, which may be negative), and the weighting factors cached for one
// call are reset. The loop over the binnings that follows is in binning_scoring.cpp.
#include <cmath>

#include "records/iounit.hpp"
#include "records/rdcycm.hpp"
#include "records/uscsav.hpp"
#include "runtime/io.hpp"
#include "scoring/binning_scoring.hpp"
#include "scoring/scoring_entries.hpp"

namespace voran {

namespace {

constexpr int kKerma = 1004;      // low-energy-neutron kerma: may be negative
constexpr double kNotYet = -1e30; // a cached factor not computed in this call
constexpr double kTinyAmount = 1e-30;

void select_mode(bool ltrk, bool lmom, bool lact, bool lchr) {
  uscsav.ltrksc = ltrk;
  uscsav.lmomsc = lmom;
  uscsav.lactsc = lact;
  uscsav.lchrsc = lchr;
}

// The report of a negative amount, on the listing and then on the error unit.
void negative_deposit(double rul0, int icall) {
  const float value = static_cast<float>(rul0);
  for (int unit : {iounit::lunout, iounit::lunerr})
    rt::write_l(unit, " *** Usrsco: neg. en. dep.", value, " icall #", icall, " ***");
}

// Whether an energy or track amount is scored: zero is dropped silently, negative with a
// report, except the kerma code when allowed.
bool positive_amount(double rul0, int icall, bool kerma_allowed) {
  if (kerma_allowed && icall == kKerma) return true;
  if (rul0 == 0.0) return false;
  if (rul0 < 0.0) {
    negative_deposit(rul0, icall);
    return false;
  }
  return true;
}

} // namespace

void usrsco(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont) {
  select_mode(false, false, false, false);
  if (!positive_amount(rul0, icall, true)) return;
  uscsav.doseql = kNotYet;
  usb_score_deposits(ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
}

void usrstb(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont) {
  select_mode(true, false, false, false);
  if (!positive_amount(rul0, icall, false)) return;
  uscsav.w1meve = kNotYet;
  uscsav.hehdeq = kNotYet;
  uscsav.thneeq = kNotYet;
  uscsav.doseqc = kNotYet;
  uscsav.doseql = kNotYet;
  uscsav.dsqcsd = "";
  usb_score_binnings(ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
}

void usrsmb(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont) {
  select_mode(false, true, false, false);
  if (std::fabs(rul0) < kTinyAmount) return;
  usb_score_binnings(ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
}

void usract(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont) {
  select_mode(false, false, true, false);
  if (std::fabs(rul0) < kTinyAmount) return;
  // Activity is scored only for the radiation of radioactive decays in the analogue mode.
  if (!rdcycm.lrddcy || rdcycm.lardcy) return;
  usb_score_binnings(ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
}

void usrchr(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont) {
  select_mode(false, false, false, true);
  if (std::fabs(rul0) < kTinyAmount) return;
  usb_score_binnings(ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
}

// Stars: no amount check, every binning that counts stars takes the star's weight.
void usrscs(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont) {
  usb_score_stars(ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
}

} // namespace voran
