#include "input/assignment.hpp"

#include <cmath>

#include "input/option_range.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/cmwydl.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/usrbn.hpp"
#include "records/usrbx.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/estimator_cards.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

// The highest index that first, first + step, ... up to last reaches (first - 1 when empty).
int highest(int first, int last, int step) {
  return last < first ? first - 1 : first + (last - first) / step * step;
}

// A card that would write past a fixed table: the message names the card and the limit, then
// the run stops.
[[noreturn]] void beyond_limit(const char* card, const char* what, long value, long limit,
                               const char* routine, const char* reason) {
  for (int unit : {lunout, lunerr})
    rt::write(unit, "(/,1X,'*** ',A,' card: ',A,1X,I0,' exceeds the limit of ',I0,' ***')", card,
              what, value, limit);
  flabrt(routine, reason);
}

// Field switches of ASSIGNMA by flag 1..9: magnetic and electric in column 1, then in column 2.
constexpr bool kFields[10][4] = {{false, false, false, false}, {true, false, true, false},
                                 {false, true, false, true},   {true, true, true, true},
                                 {true, false, false, false},  {false, true, false, false},
                                 {true, true, false, false},   {false, false, true, false},
                                 {false, false, false, true},  {false, false, true, true}};

// Sets the uniform field, and the tracking precision shared by both field kinds.
void field_card(const double* what, double& magnitude, double& u, double& v, double& w,
                const char* card, const char* routine) {
  // The components are squared here and the field scales every step in it.
  for (int k = 4; k <= 6; ++k) optcrd::check_magnitude(what, k, 1e30, card, routine);
  if (what[0] > 5e-16) cmwydl.anglmg = what[0] * 0.017453292519943295; // degrees to radians
  if (what[1] > 5e-16) cmwydl.delfld = what[1];
  if (what[2] > 5e-16) cmwydl.dstpmg = what[2];
  magnitude = std::sqrt(what[3] * what[3] + what[4] * what[4] + what[5] * what[5]);
  if (magnitude > 5e-16) {
    u = what[3] / magnitude;
    v = what[4] / magnitude;
    w = what[5] / magnitude;
  }
}

// Generalised particles that describe deposits, counts or moments rather than particles, and so
// cannot filter an estimator.
bool excluded_filter(int p) {
  return p == 208 || p == 211 || (p >= 219 && p <= 222) || (p >= 228 && p <= 243);
}

} // namespace

void asmcrd(const double* what, std::string_view /*sdum*/) {
  int mat = rt::nint(what[0]);
  if (mat < 1) mat = 1;
  int first = optcrd::range_index(what[1]);
  if (first < 1) first = 2;
  int last = optcrd::range_index(what[2]);
  if (last < 1) last = first;
  int step = optcrd::range_index(what[3]);
  if (step < 1) step = 1;
  if (highest(first, last, step) > dimpar::mxxrgn)
    beyond_limit("ASSIGNMA", "region", highest(first, last, step), dimpar::mxxrgn, "ASMCRD",
                 "REGION INDEX ABOVE 20000");
  const int decay = rt::nint(what[5]);
  const int flag = rt::nint(what[4]);
  for (int r = first; r <= last; r += step) {
    qvzmat.medqvz(r, 1) = mat;
    if (decay > 0) {
      if (decay > 2) {
        for (int unit : {lunout, lunerr})
          rt::write(unit, "(2A)", " *** Vacuum and Blackhole only permitted as alternate",
                    " radioactive product material ***");
        flabrt("ASMCRD", "RAD. DECAY MAT NOT 1/2");
      }
      qvzmat.medqvz(r, 2) = decay;
    } else {
      qvzmat.medqvz(r, 2) = mat;
    }
    if (flag == 0) continue;
    if (flag > 9) {
      for (int unit : {lunout, lunerr}) {
        rt::write(unit, "(A)", "");
        rt::write_l(unit, " *** Unknown EM field flag in ASSIGNMAt card ***");
        rt::write_l(unit, " *** Execution terminated ***");
      }
      rt::stop(" STOP: ASMCRD INVALID EM FLAG", rt::kExitError);
    }
    const bool* f = kFields[flag < 0 ? 0 : flag];
    cmwydl.lmgfon(r, 1) = f[0];
    cmwydl.lelfon(r, 1) = f[1];
    cmwydl.lmgfon(r, 2) = f[2];
    cmwydl.lelfon(r, 2) = f[3];
  }
}

void crfcrd(const double* what, std::string_view /*sdum*/) {
  const double fion = what[0] < 0 ? 1.0 : what[0];
  const double foth = what[1] < 0 ? 1.0 : what[1];
  int first = optcrd::range_index(what[3]);
  if (first < 1) first = 2;
  int last = optcrd::range_index(what[4]);
  if (last < 1) last = first;
  int step = optcrd::range_index(what[5]);
  if (step < 1) step = 1;
  // Region r owns the double words k + 2r - 1 and k + 2r of the density-scaling area.
  const long k = addrcm.krfbgn / 2;
  const long regions = addrcm.krflst < 1 ? 0 : (addrcm.krflst / 2 - k) / 2;
  if (highest(first, last, step) > regions)
    beyond_limit("CORRFACT", "region", highest(first, last, step), regions, "CRFCRD",
                 "REGION OUTSIDE THE DENSITY-SCALING AREA");
  for (int r = first; r <= last; r += step) {
    if (fion > 5e-16) blnkcm.dset(k + 2L * r - 1, fion);
    if (foth > 5e-16) blnkcm.dset(k + 2L * r, foth);
  }
}

void auxcrd(const double* what, std::string_view sdum10) {
  Auxsav& s = auxsav;
  if (s.lfrdsc) {
    // Every estimator family sets its tables up before a filter is written into them.
    s.cardi = "INI-ONLY  ";
    usrbin(what, s.cardi.view());
    usrbdx(what, s.cardi.view());
    usrtrk(what, s.cardi.view());
    usryld(what, s.cardi.view());
    s.lfrdsc = false;
  }
  s.ietype = rt::nint(what[0]);
  if (s.ietype < 1 || s.ietype > 5) s.ietype = 2;
  int p = rt::nint(what[1]);
  if (p >= -99 && p <= -7) p = 0;
  if (excluded_filter(p)) {
    rt::write(lunout,
              "(/,1X,'!!!!! Generalized particle n. ',I5,'(',A8,') ',"
              "'cannot be used with the AUXSCORE card, ignored !!!!!',/)",
              p, chpprp.gnname(p - 200));
    p = 0;
  }
  int first = optcrd::range_index(what[3]);
  if (first < 1) first = 1;
  int last = optcrd::range_index(what[4]);
  if (last < 1) last = first;
  int step = optcrd::range_index(what[5]);
  if (step < 1) step = 1;
  static constexpr int kSize[6] = {
      0, Usrbx::mxusbx, Usrbn::mxusbn, Usrtc::mxustc, Usrtc::mxustc, Usryl::mxusyl};
  static constexpr const char* kReason[6] = {"",
                                             "ESTIMATOR INDEX ABOVE 1100",
                                             "ESTIMATOR INDEX ABOVE 400",
                                             "ESTIMATOR INDEX ABOVE 400",
                                             "ESTIMATOR INDEX ABOVE 400",
                                             "ESTIMATOR INDEX ABOVE 1000"};
  if (highest(first, last, step) > kSize[s.ietype])
    beyond_limit("AUXSCORE", "estimator", highest(first, last, step), kSize[s.ietype], "AUXCRD",
                 kReason[s.ietype]);
  const rt::FixedString<10> name(sdum10);
  for (int j = first; j <= last; j += step) {
    s.je = j;
    switch (s.ietype) {
    case 1:
      usrbx.jdusbx(j) = p;
      usxch.dequsx(j) = name;
      break;
    case 2:
      usrbn.jdusbn(j) = p;
      usrch.dequsb(j) = name;
      break;
    case 3:
    case 4:
      usrtc.jdustc(j) = p;
      ustch.dequtc(j) = name;
      break;
    default:
      usryl.jdusyl(j) = p;
      usych.dequyl(j) = name;
      break;
    }
  }
}

void mfdcrd(const double* what, std::string_view /*sdum*/) {
  field_card(what, cmwydl.bifuni, cmwydl.umgfld, cmwydl.vmgfld, cmwydl.wmgfld, "MGNFIELD",
             "MFDCRD");
}

void efdcrd(const double* what, std::string_view /*sdum*/) {
  field_card(what, cmwydl.elfuni, cmwydl.uelfld, cmwydl.velfld, cmwydl.welfld, "ELCFIELD",
             "EFDCRD");
}

} // namespace voran
