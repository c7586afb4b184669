// The scoring of a step into the track-length estimators (usrsct) and of a collision into the
// collision estimators (usrscc).  Alone in their object, like the other scoring entries, so
// that a test program can put recording versions in their place.
//
// The equivalence weights and the dose coefficient are computed at most once per call, at their
// first need, and shared by all estimators; the bin is found by direct index computation.
#include <cmath>

#include "records/blnkcm.hpp"
#include "records/flgsco.hpp"
#include "records/scohlp.hpp"
#include "records/trackr.hpp"
#include "records/usrtc.hpp"
#include "scoring/auxiliary_weights.hpp"
#include "scoring/estimator_common.hpp"
#include "scoring/scoring_entries.hpp"

namespace voran {

namespace {

constexpr int kTrackKind = 3, kCollisionKind = 4;
constexpr double kTiny = 1e-30;

template <typename Rows>
void score_rows(int kind, const Rows& rows, int nrows, int ij, double xb, double yb, double zb,
                int kreg, double rul0, int icall, int llo, double ekcont) {
  const Usrtc& t = usrtc;
  reset_call_caches();
  const int g = trackr.ktrack;
  // The decimal logarithm of the energy, once per energy (a user hook may change it).
  double logged_e = -1, log_e = 0;
  for (int k = 1; k <= nrows; ++k) {
    const int i = rows(k);
    // The region first, since it rejects most estimators at no cost; with the early user
    // weighting on, the hook still sees every estimator in turn.
    const bool region = t.nrustc(i) == kreg || t.nrustc(i) < 0;
    if (!region && !flgsco.lufflu) continue;
    scohlp.iscrng = kind;
    scohlp.jscrng = i;
    double e = ekcont;
    double w = rul0;
    if (flgsco.lufflu &&
        !fluence_user_weight(ij, e, 0, 0, 0, rul0, xb, yb, zb, kreg, 0, llo, icall, w))
      continue;
    if (!region) continue;
    const int id = t.idustc(i);
    if (!fluence_particle_taken(ij, id, llo, e, g, w)) continue;
    if (!ldcyok(t.kdcyut(i), w)) continue;
    if (t.jdustc(i) != 0 && !lauxid(ij, llo, t.jdustc(i), ltrue)) continue;
    if (flgsco.lufflo &&
        !fluence_user_weight(ij, e, 0, 0, 0, rul0, xb, yb, zb, kreg, 0, llo, icall, w))
      continue;
    if (id == 240 && !dose_equivalent_weight(ij, e, llo, ustch.dequtc(i), w)) continue;
    const double a = (id == 208 || id == 211) ? w * e : w;
    long cell;
    if (g <= 0) {
      // An estimator whose energy bins all went to the groups takes nothing here.
      if (t.netcbn(i) <= 0) continue;
      double en = e;
      if (t.itustc(i) <= 0) {
        if (e != logged_e) {
          logged_e = e;
          log_e = e < kTiny || std::isnan(e) ? -30.0 : std::log10(e);
        }
        en = log_e;
      }
      if (!(en >= t.etclow(i) && en <= t.etchgh(i))) continue;
      int b = static_cast<int>((en - t.etclow(i)) / t.detcbn(i));
      if (b > t.netcbn(i) - 1) b = t.netcbn(i) - 1;
      cell = t.kbustc(i) + b;
    } else {
      if (!t.llnutc(i) || g > t.igmutc(i)) continue;
      cell = long(t.kbustc(i)) + t.netcbn(i) + g - 1;
    }
    blnkcm.dset(cell, blnkcm.dget(cell) + a);
  }
  scohlp.iscrng = 0;
  scohlp.jscrng = 0;
}

} // namespace

void usrsct(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont) {
  score_rows(kTrackKind, usrtc.iustrk, usrtc.nustrk, ij, xb, yb, zb, kreg, rul0, icall, llo,
             ekcont);
}

void usrscc(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont) {
  score_rows(kCollisionKind, usrtc.iuscll, usrtc.nuscll, ij, xb, yb, zb, kreg, rul0, icall, llo,
             ekcont);
}

} // namespace voran
