// The preparation of a step spread along its track and the amount of each of its pieces,
// shared by the step paths of the Cartesian and cylindrical meshes (binning_cartesian.cpp,
// binning_cylinder.cpp) and inline in them: both run for every binning a step reaches.
#pragma once
#include <algorithm>

#include "geometry/apply_transform.hpp"
#include "numerics/flabrt.hpp"
#include "records/dimpar.hpp"
#include "records/flgsco.hpp"
#include "records/scexfl.hpp"
#include "records/trackr.hpp"
#include "records/uscsav.hpp"
#include "records/usrbn.hpp"
#include "scoring/binning_scoring.hpp"
#include "scoring/quenching.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

inline constexpr double kStepTiny = 1e-30; // a factor below this gives nothing

// Preparation for binning nb: the track copied (and moved by the user hook with hooks),
// transformed, the apportioning mode and the quenching of a length-shared step. False: the
// binning gets nothing. With in_place, a path that reads the points without changing them, the
// copy is made only when the user hook or the binning's transformation moves them.
[[gnu::always_inline]] inline bool usb_step_prepare(UsbStep& st, bool hooks, bool in_place) {
  Usbscr& s = usbscr;
  const Trackr& t = trackr;
  const Usrbn& b = usrbn;
  const int n = s.nb;
  if (t.ntrack < 1) flabrt("USRSCO", hooks ? "NTRACK=<0" : "RZ-NTRACK");
  const int np = std::min(t.ntrack, dimpar::mxtrck);
  s.ntruck = np;
  const bool user_moves = hooks && ((uscsav.ltrksc && flgsco.luffld) || scexfl.lufded);
  if (in_place && !user_moves && b.krtnbn(n) < 1) {
    st.x = t.xtrack.data();
    st.y = t.ytrack.data();
    st.z = t.ztrack.data();
  } else {
    for (int k = 0; k <= np; ++k) {
      s.xtruck[k] = t.xtrack(k);
      s.ytruck[k] = t.ytrack(k);
      s.ztruck[k] = t.ztrack(k);
    }
    st.x = s.xtruck.data();
    st.y = s.ytruck.data();
    st.z = s.ztruck.data();
  }
  if (user_moves) {
    // The user may move the points of this binning's copy: the transport's points stay.
    if (uscsav.ltrksc && flgsco.luffld) {
      const double pla = -s.econtr, zero = 0.0;
      const int iolreg = 0;
      fldscp(s.ij, pla, zero, zero, zero, s.ntruck, s.xtruck.data(), s.ytruck.data(),
             s.ztruck.data(), s.mreg, iolreg, s.llo, s.icall);
    } else if (scexfl.lufded) {
      endscp(s.ij, s.ntruck, s.xtruck.data(), s.ytruck.data(), s.ztruck.data(), s.mreg, s.llo,
             s.icall);
    }
  }
  if (b.krtnbn(n) >= 1)
    dotrsf(np + 1, s.xtruck.data(), s.ytruck.data(), s.ztruck.data(), b.krtnbn(n));

  double total = 0, deposits = 0;
  for (int i = 1; i <= np; ++i) {
    total += t.ttrack(i);
    deposits += t.dtrack(i);
  }
  st.weighted = false;
  st.dedadj = 0;
  st.length = t.mtrack < t.ntrack || uscsav.ltrksc;
  // A charge spread by deposits: shared in proportion to the pieces' deposits (the charge of
  // the call is not an energy, so the deposits cannot simply be rescaled by it).
  if (!st.length && uscsav.lchrsc) {
    const double scale = deposits * t.wscrng;
    if (scale > kStepTiny)
      st.facadj = s.rulll / scale;
    else
      st.length = true;
  } else if (!st.length) {
    if (s.rull == 0) return false;
    st.facadj = s.rulll / s.rull;
  }
  if (st.length) {
    if (!(total > 0)) return false;
    st.facadj = s.rulll / total;
  }

  s.akbirk = 1;
  if (s.lbirks) {
    const double path = t.ctrack > 0 ? t.ctrack : total;
    if (st.length) { // the path is positive: the pieces have a length
      const double w = t.wscrng > 0 ? t.wscrng : 1.0;
      s.akbirk =
          fkbirk(s.itrack, st.facadj * total / path / w, s.mreg, s.icall, b.bkusbn(n), b.b2usbn(n));
      if (s.akbirk < kStepTiny) return false;
    } else {
      st.dedadj = path > 0 ? st.facadj * total / path : 0.0;
    }
  }
  return usb_aux_filter();
}

// usb_step_prepare for a plain step (usb_cartesian_step, usb_cylinder_step): the same
// apportioning, with the points read in place. False: the binning gets nothing.
[[gnu::always_inline]] inline bool usb_plain_prepare(UsbStep& st, bool hooks) {
  Usbscr& s = usbscr;
  const Trackr& t = trackr;
  if (t.ntrack < 1) flabrt("USRSCO", hooks ? "NTRACK=<0" : "RZ-NTRACK");
  const int np = std::min(t.ntrack, dimpar::mxtrck);
  s.ntruck = np;
  st.x = t.xtrack.data();
  st.y = t.ytrack.data();
  st.z = t.ztrack.data();
  st.weighted = true; // nothing is deferred
  st.dedadj = 0;
  st.length = t.mtrack < t.ntrack || uscsav.ltrksc;
  s.akbirk = 1;
  if (!st.length) {
    // Shared by the deposits of the pieces: the length of the track is not needed.
    if (s.rull == 0) return false;
    st.facadj = s.rulll / s.rull;
  } else {
    double total = 0;
    for (int i = 1; i <= np; ++i) total += t.ttrack(i);
    if (!(total > 0)) return false;
    st.facadj = s.rulll / total;
  }
  return true;
}

// usb_piece_amount for a plain step: no deferred weight, quenching factor 1.
[[gnu::always_inline]] inline double usb_plain_amount(const UsbStep& st, int i, double l) {
  const Trackr& t = trackr;
  if (st.length) return st.facadj * l;
  return t.dtrack(i) * (t.wscrng * (l / t.ttrack(i)) * st.facadj);
}

// Amount r of piece i of which the length l lies inside the mesh; the deferred weights are
// applied at the first piece that reaches this point. False: the binning gets nothing.
[[gnu::always_inline]] inline bool usb_piece_amount(UsbStep& st, int i, double l, double& r) {
  Usbscr& s = usbscr;
  if (!st.weighted) {
    st.weighted = true;
    if (!usb_deferred_weights(&st.facadj)) return false;
  }
  const Trackr& t = trackr;
  if (st.length) {
    r = st.facadj * l * s.akbirk;
  } else {
    const double share = t.wscrng * (l / t.ttrack(i)) * st.facadj * s.akbirk;
    const int c = s.ij - 230;
    r = (uscsav.lmomsc && c >= 1 && c <= 3 ? t.dptrck(c, i) : t.dtrack(i)) * share;
  }
  return true;
}

} // namespace voran
