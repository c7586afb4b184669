#include "user/stack_hooks.hpp"

#include "records/evtflg.hpp"
#include "records/qvzstk.hpp"
#include "records/trackr.hpp"
#include "records/wydstk.hpp"
#include "user/user_routine.hpp"

namespace voran {

VORAN_USER_ROUTINE void stuprf(const int& /*ij*/, const int& /*mreg*/, const double& /*xx*/,
                               const double& /*yy*/, const double& /*zz*/, const int& npsecn,
                               const int& npprmr) {
  const int k = qvzstk.npqvza;
  qvzstk.louse(k) = trackr.llouse;
  for (int i = 1; i <= 11; ++i) {
    qvzstk.ispark(i, k) = trackr.ispusr(i);
    qvzstk.sparek(i, k) = trackr.spausr(i);
  }
  if (npsecn > npprmr) {
    evtflg.ntrcks = next_track_number(evtflg.ntrcks);
    qvzstk.ispark(11, k) = evtflg.ntrcks;
  }
}

VORAN_USER_ROUTINE void stupre() {
  Wydstk& w = wydstk;
  const int first = w.npstrt, top = w.npwyd;
  if (top < first) return;

  // Which of the new entries start a track, by the kind of the interaction: every product of a
  // pair production, photoelectric effect or annihilation; the electron of a Compton
  // scattering; the photon of a bremsstrahlung; the electron of a Bhabha scattering (the two
  // top entries of opposite charge); the top entry of a Moller scattering.
  enum class Rule { All, Charged, Neutral, Negative, Top, None };
  const Evtflg& f = evtflg;
  Rule rule = Rule::None;
  if (f.lpairp || f.lphoel || f.lannfl || f.lannrs) {
    rule = Rule::All;
  } else if (f.lcmptn) {
    rule = Rule::Charged;
  } else if (f.lbrmsp) {
    rule = Rule::Neutral;
  } else if (f.ldltry) {
    const bool bhabha = top >= 2 && w.ichwyd(top) * w.ichwyd(top - 1) < 0;
    rule = bhabha ? Rule::Negative : Rule::Top;
  }

  // Every entry inherits the parent's user variables; one that starts a track then gets the
  // next track number in place of the inherited one. One pass over the entries does both.
  const Trackr& tr = trackr;
  const int base = f.ntrcks == 2000000000 ? -2000000000 : f.ntrcks;
  int n = 0;
  for (int k = first; k <= top; ++k) {
    w.louwyd(k) = tr.llouse;
    for (int i = 1; i <= 11; ++i) {
      w.iespak(i, k) = tr.ispusr(i);
      w.espark(i, k) = tr.spausr(i);
    }
    bool starts = false;
    switch (rule) {
    case Rule::All: starts = true; break;
    case Rule::Charged: starts = w.ichwyd(k) != 0; break;
    case Rule::Neutral: starts = w.ichwyd(k) == 0; break;
    case Rule::Negative: starts = w.ichwyd(k) < 0; break;
    case Rule::Top: starts = k == top; break;
    case Rule::None: break;
    }
    if (starts) w.iespak(11, k) = base + ++n;
  }
  if (n > 0) evtflg.ntrcks = base + n;
}

} // namespace voran
