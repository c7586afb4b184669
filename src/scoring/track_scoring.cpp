// The scoring of a step into the track-length estimators (usrsct) and of a collision into the
// collision estimators (usrscc).  Alone in their object, like the other scoring entries, so
// that a test program can put recording versions in their place.
//
// A call walks only the estimators of its region, from the per-region lists built at START
// (utcreg), unless the user weighting is called at once for every estimator. The equivalence
// weights and the dose coefficient are computed at most once per call, at their first need, and
// shared by all estimators; the bin is found by direct index computation.
#include <cmath>

#include "records/blnkcm.hpp"
#include "records/flgsco.hpp"
#include "records/rdcycm.hpp"
#include "records/scohlp.hpp"
#include "records/trackr.hpp"
#include "records/usrtc.hpp"
#include "records/utcreg.hpp"
#include "scoring/auxiliary_weights.hpp"
#include "scoring/estimator_common.hpp"
#include "scoring/scoring_entries.hpp"

namespace voran {

namespace {

constexpr int kTrackKind = 3, kCollisionKind = 4;
constexpr double kTiny = 1e-30;
constexpr int kHeavyIon = -2;

// One call offered to the estimators: what every estimator of the walk starts from.
struct Offer {
  int kind, ij, kreg, icall, llo, g;
  double xb, yb, zb, rul0, ekcont;
  // The decimal logarithm of the energy, once per energy (a user hook may change it).
  double logged_e = -1, log_e = 0;
};

// Estimator i takes its share of the offer; region tells whether the estimator is on the
// offer's region (an estimator of another region is offered only to the early user weighting).
[[gnu::always_inline]] inline void score_estimator(Offer& o, int i, bool region) {
  const Usrtc& t = usrtc;
  scohlp.iscrng = o.kind;
  scohlp.jscrng = i;
  double e = o.ekcont;
  double w = o.rul0;
  if (flgsco.lufflu && !fluence_user_weight(o.ij, e, 0, 0, 0, o.rul0, o.xb, o.yb, o.zb, o.kreg, 0,
                                            o.llo, o.icall, w))
    return;
  if (!region) return;
  const int id = t.idustc(i);
  // The particle itself needs no selection (nor weight): the common case goes without a call.
  if (id != o.ij && !fluence_particle_taken(o.ij, id, o.llo, e, o.g, w)) return;
  if ((t.kdcyut(i) != 0 || rdcycm.lrddcy) && !ldcyok(t.kdcyut(i), w)) return;
  if (t.jdustc(i) != 0 && !lauxid(o.ij, o.llo, t.jdustc(i), ltrue)) return;
  if (flgsco.lufflo && !fluence_user_weight(o.ij, e, 0, 0, 0, o.rul0, o.xb, o.yb, o.zb, o.kreg, 0,
                                            o.llo, o.icall, w))
    return;
  if (id == 240 && !dose_equivalent_weight(o.ij, e, o.llo, ustch.dequtc(i), w)) return;
  const double a = (id == 208 || id == 211) ? w * e : w;
  long cell;
  if (o.g <= 0) {
    // An estimator whose energy bins all went to the groups takes nothing here.
    if (t.netcbn(i) <= 0) return;
    double en = e;
    if (t.itustc(i) <= 0) {
      if (e != o.logged_e) {
        o.logged_e = e;
        o.log_e = e < kTiny || std::isnan(e) ? -30.0 : std::log10(e);
      }
      en = o.log_e;
    }
    if (!(en >= t.etclow(i) && en <= t.etchgh(i))) return;
    int b = static_cast<int>((en - t.etclow(i)) / t.detcbn(i));
    if (b > t.netcbn(i) - 1) b = t.netcbn(i) - 1;
    cell = t.kbustc(i) + b;
  } else {
    if (!t.llnutc(i) || o.g > t.igmutc(i)) return;
    cell = long(t.kbustc(i)) + t.netcbn(i) + o.g - 1;
  }
  blnkcm.dset(cell, blnkcm.dget(cell) + a);
}

// Whether an estimator of particle id cannot take particle ij at all: a plain particle other
// than ij (a heavy ion counts as the heavy-ion row). Rejects at no cost what most estimators of
// another particle would reject only in the selection of score_estimator.
inline bool other_particle(int ij, int id) {
  return id <= 200 && id != ij && !(ij < -6 && id == kHeavyIon);
}

// The estimators of one kind (rows: their numbers in card order) offered a step or a
// collision in region kreg. Without the early user weighting, which sees every estimator in
// turn, only those of the region are walked: the per-region list of the region merged in card
// order with the list of the estimators on every region.
template <typename Rows>
void score_rows(int kind, const Rows& rows, int nrows, int ij, double xb, double yb, double zb,
                int kreg, double rul0, int icall, int llo, double ekcont) {
  const Usrtc& t = usrtc;
  const Utcreg& r = utcreg;
  reset_call_caches();
  Offer o{kind, ij, kreg, icall, llo, trackr.ktrack, xb, yb, zb, rul0, ekcont};
  const int c = kind - kTrackKind;
  if (flgsco.lufflu || r.nbldtc != t.nusrtc) {
    for (int k = 1; k <= nrows; ++k) {
      const int i = rows(k);
      // The region first, since it rejects most estimators at no cost; with the early user
      // weighting on, the hook still sees every estimator in turn.
      const bool region = t.nrustc(i) == kreg || t.nrustc(i) < 0;
      if (!region && !flgsco.lufflu) continue;
      score_estimator(o, i, region);
    }
  } else {
    const int na = r.nalltc[c];
    int a = 1, p = 0, pend = 0;
    if (kreg >= 1 && kreg <= r.mxrgtc[c]) {
      p = r.kfsttc[c](kreg);
      pend = r.kfsttc[c](kreg + 1);
    }
    for (;;) {
      // Both lists hold ascending card positions: the smaller goes first.
      int i;
      if (p < pend && (a > na || r.kregtc[c](p) < r.kalltc[c](a)))
        i = rows(r.kregtc[c](p++));
      else if (a <= na)
        i = rows(r.kalltc[c](a++));
      else
        break;
      if (!other_particle(ij, t.idustc(i))) score_estimator(o, i, true);
    }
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
