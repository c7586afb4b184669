// Readers of the binning cards: USRBIN and EVENTBIN define a binning over two cards (the first
// card opens it, a card whose SDUM holds "&" completes it); TCQUENCH and ROTPRBIN qualify a
// range of binnings with a time cut, Birks quenching, a calibration factor, the storage
// precision, reduced-memory storage and a coordinate transformation.
#include <algorithm>
#include <cmath>

#include "numerics/flabrt.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/binning.hpp"
#include "scoring/estimator_cards.hpp"

namespace voran {

namespace {

constexpr double kZero = 5.0e-16; // card fields between -kZero and kZero leave a member alone
constexpr double kNoCut = 1.0e30; // time cut that cuts nothing

// Energy-like quantities: a "+10" type asks for deposits along the tracks, not track length.
bool energy_like(int q) {
  switch (q) {
  case 208:
  case 211:
  case 228:
  case 238:
  case 239:
  case 241:
  case 242:
  case 243:
  case 244: return true;
  default: return false;
  }
}

// Fission, neutron-balance, activity and net-charge quantities cannot be track-length.
bool never_track_length(int q) {
  return (q >= 219 && q <= 222) || q == 234 || q == 235 || q == 242;
}

// Silicon-damage, high-energy-hadron and dose-equivalent quantities are track-length only.
bool track_length_only(int q) { return q == 236 || q == 237 || q == 240 || q == 249 || q == 250; }

// Gives every binning its defaults; done once, at the first call of any reader.
void first_call() {
  if (!usbsav.lfirst) return;
  usbsav.lfirst = false;
  Usrbn& b = usrbn;
  for (int n = 1; n <= Usrbn::mxusbn; ++n) {
    b.idusbn(n) = b.jdusbn(n) = b.ipusbn(n) = b.itusbn(n) = 0;
    b.kbusbn(n) = b.kausbn(n) = b.krtnbn(n) = b.kdcyub(n) = 0;
    b.nxbin(n) = b.nybin(n) = b.nzbin(n) = b.nusdbn(n) = 0;
    b.xlow(n) = b.xhigh(n) = b.ylow(n) = b.yhigh(n) = b.zlow(n) = b.zhigh(n) = 0;
    b.dxusbn(n) = b.dyusbn(n) = b.dzusbn(n) = 0;
    b.bkusbn(n) = b.b2usbn(n) = b.xaxusb(n) = b.yaxusb(n) = 0;
    b.tcusbn(n) = kNoCut;
    b.clusbn(n) = 1.0;
    usrch.titusb(n).blank();
    usrch.dequsb(n).blank();
    b.levtbn(n) = b.lntzer(n) = b.ltrkbn(n) = b.lsngbn(n) = b.lrmabn(n) = b.lmombn(n) = false;
  }
}

bool ini_only(std::string_view sdum) { return rt::FixedString<10>(sdum) == "INI-ONLY"; }

// Both units get the message; the run then ends without a further message.
[[noreturn]] void refuse(std::string_view fmt) {
  rt::write(iounit::lunout, fmt);
  rt::write(iounit::lunerr, fmt);
  rt::stop("", rt::kExitError);
}

// The first card of a binning.
void open_binning(double* what, std::string_view sdum, bool levt) {
  Usrbn& b = usrbn;
  b.lusbin = true;
  if (b.nusrbn >= Usrbn::mxusbn) {
    rt::write(iounit::lunout,
              "(1X,'*** The maximum number of binnings is ',I4,', card ignored!!!')",
              Usrbn::mxusbn);
    usbsav.nblast = 0;
    return;
  }
  const char* card = levt ? "EVENTBIN" : "USRBIN";
  check_estimator_values(what, {4, 5, 6}, kLargestEstimatorValue, card, card);
  if (levt) b.lusevt = true;
  const int n = ++b.nusrbn;
  usbsav.nblast = n;
  b.levtbn(n) = levt;
  if (levt && what[0] < -kZero) b.lntzer(n) = true;
  what[0] = std::fabs(what[0]);

  const int t = rt::nint(what[0]);
  b.itusbn(n) = rt::mod(t, 10) == 9 ? 1 : (t < 20 ? t : 0);
  int q = rt::nint(what[1]);
  if (q == 0) q = 208;
  b.idusbn(n) = q;
  b.lusact = b.lusact || q == 234 || q == 235;
  b.luschr = b.luschr || q == 242;
  b.lusqlt = b.lusqlt || q == 243;

  if (!energy_like(q)) {
    if (b.itusbn(n) >= 10) {
      b.lustkb = true;
      b.ltrkbn(n) = true;
    } else {
      if (q == 219 || q == 221) paprop.lsclwf = true;
      if (q == 222) paprop.lscnbl = true;
      if (q == 246) flabrt("USRBIN", "GEN. PART. 246 NOT ALLOWED");
      if (q == 247) flabrt("USRBIN", "GEN. PART. 247 NOT ALLOWED");
    }
  }
  if (q >= 231 && q <= 233) {
    // Momentum transfer is scored at points, never along tracks.
    b.lmombn(n) = true;
    b.ltrkbn(n) = false;
    flgsco.lumomb = true;
    if (q == 231) b.lusmxb = true;
    if (q == 232) b.lusmyb = true;
    if (q == 233) b.lusmzb = true;
  }

  const int unit = rt::nint(what[2]);
  b.ipusbn(n) = unit == 0 ? 11 : unit;
  b.xhigh(n) = what[3];
  b.yhigh(n) = what[4];
  b.zhigh(n) = what[5];
  usrch.titusb(n) = sdum;

  if (never_track_length(q) && b.ltrkbn(n))
    refuse("(1X,'*** Activity/fission/neutron balance binnings',' cannot be track-length!!!')");
  if (track_length_only(q) && !b.ltrkbn(n))
    refuse("(1X,'*** Si 1 MeV n eq. or hadrons > 20 MeV binnings',' must be track-length!!!')");

  Flgsco& f = flgsco;
  if (q == 238 || q == 239 || q == 244) f.lniels = true;
  if (q == 244) f.lrniel = true;
  if (q == 239) f.lredpa = true;
  if (q == 238 || f.lrniel || f.lredpa) f.luniel = true;
}

// The continuation card: lower limits and bin counts of the binning just opened.
void continue_binning(const double* what, bool levt) {
  Usrbn& b = usrbn;
  const int n = usbsav.nblast;
  if (n == 0 || b.levtbn(n) != levt) {
    rt::write(iounit::lunout, "(1X,'*** No user defined binning card to be continued',"
                              "' or previous binning incompatible, card ignored!!!')");
    usbsav.nblast = 0;
    return;
  }
  const char* card = levt ? "EVENTBIN" : "USRBIN";
  check_estimator_values(what, {1, 2, 3}, kLargestEstimatorValue, card, card);
  b.xlow(n) = what[0];
  b.ylow(n) = what[1];
  b.zlow(n) = what[2];
  b.nxbin(n) = rt::nint(what[3]);
  b.nybin(n) = rt::nint(what[4]);
  b.nzbin(n) = rt::nint(what[5]);
  usbsav.nblast = 0;
}

void binning_card(double* what, std::string_view sdum, bool levt) {
  first_call();
  usb_deposit_lists_changed();
  if (ini_only(sdum)) return;
  if (sdum.find('&') != std::string_view::npos)
    continue_binning(what, levt);
  else
    open_binning(what, sdum, levt);
}

// TCQUENCH for binning nb.
void time_cut_quenching(int nb, const double* what, std::string_view sdum) {
  Usrbn& b = usrbn;
  if (rt::FixedString<8>(sdum) == "CALIBRAT") {
    if (what[0] < -kZero) b.clusbn(nb) = 1.0;
    if (what[0] > kZero) b.clusbn(nb) = what[0];
  } else {
    if (what[0] < -kZero) b.tcusbn(nb) = kNoCut;
    if (what[0] > kZero) b.tcusbn(nb) = what[0];
  }
  // The card gives the Birks coefficients per MeV; they are stored per GeV.
  if (what[1] < -kZero) b.bkusbn(nb) = b.b2usbn(nb) = 0;
  if (what[1] > kZero) {
    b.bkusbn(nb) = 1000 * what[1];
    b.b2usbn(nb) = 1.0e6 * what[2];
  }
}

// ROTPRBIN for binning nb.
void storage_rotation(int nb, const double* what) {
  Usrbn& b = usrbn;
  const int p = rt::nint(what[0]);
  if (p < 0) {
    b.lsngbn(nb) = false;
    b.lrmabn(nb) = false;
  } else {
    if (rt::mod(p, 100) != 0) b.lsngbn(nb) = true;
    if (p >= 100) {
      b.lrmabn(nb) = true;
      b.lntzer(nb) = true;
      b.narmbn(nb) = p / 100;
    }
  }
  const int r = rt::nint(what[1]);
  if (r < 0) b.krtnbn(nb) = 0;
  if (r > 0) b.krtnbn(nb) = r;
}

} // namespace

void usrbin(double* what, std::string_view sdum10) { binning_card(what, sdum10, false); }

void evtbin(double* what, std::string_view sdum10) { binning_card(what, sdum10, true); }

void extpar(int iprflg, double* what, std::string_view sdum) {
  first_call();
  usb_deposit_lists_changed();
  if (ini_only(sdum) || (iprflg != 1 && iprflg != 2)) return;
  int k1 = rt::nint(what[3]);
  if (k1 <= 0) {
    what[3] = 1;
    k1 = 1;
  }
  int k2 = rt::nint(what[4]);
  if (k2 <= 0) {
    what[4] = what[3];
    k2 = k1;
  }
  int s = rt::nint(what[5]);
  if (s == 0) {
    what[5] = 1;
    s = 1;
  }
  // The binnings are stored for numbers 1..400 only: a range reaching beyond is refused whole.
  if (k1 > Usrbn::mxusbn || k2 > Usrbn::mxusbn) {
    rt::write(iounit::lunout,
              "(1X,'*** ',A,' card: binnings ',I0,' to ',I0,' in step of ',I0,"
              "' reach outside 1..',I3,', card ignored!!!')",
              iprflg == 1 ? "TCQUENCH" : "ROTPRBIN", k1, k2, s, Usrbn::mxusbn);
    return;
  }
  for (long nb = k1; s > 0 ? nb <= k2 : nb >= k2; nb += s) {
    if (iprflg == 1)
      time_cut_quenching(static_cast<int>(nb), what, sdum);
    else
      storage_rotation(static_cast<int>(nb), what);
  }
}

// The card loop and the other estimator cards hand their fields read-only: the readers work on
// a copy, the default values they write back staying with the copy.
void usrbin(const double* what, std::string_view sdum10) {
  double w[6];
  std::copy_n(what, 6, w);
  usrbin(w, sdum10);
}

void evtbin(const double* what, std::string_view sdum10) {
  double w[6];
  std::copy_n(what, 6, w);
  evtbin(w, sdum10);
}

void extpar(int iprflg, const double* what, std::string_view sdum) {
  double w[6];
  std::copy_n(what, 6, w);
  extpar(iprflg, w, sdum);
}

} // namespace voran
