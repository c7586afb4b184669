#include "input/global_open.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "numerics/flabrt.hpp"
#include "numerics/input_line.hpp"
#include "numerics/oauxfi.hpp"
#include "numerics/strings.hpp"
#include "records/blntmp.hpp"
#include "records/cexpck.hpp"
#include "records/chcmpt.hpp"
#include "records/dimpar.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

void glbcrd(const double* what, std::string_view, bool& lgbare) {
  const int nregn = rt::nint(what[0]);
  if (nregn > 0) blntmp.nxxrgn = std::min(nregn, dimpar::mxxrgn);

  const int kbias = rt::nint(what[1]);
  if (kbias >= 2) {
    global.lgbias = true;
    global.lgbana = false;
    lgbare = false;
  } else if (kbias == 1) {
    global.lgbias = false;
    global.lgbana = false;
    lgbare = false;
  } else if (kbias < 0) {
    global.lgbias = false;
    global.lgbana = true;
    lgbare = true;
  }

  global.kfldnr = std::clamp(rt::nint(what[2]), -2, 1);

  const int kinput = rt::nint(what[3]);
  if (kinput == 1 || kinput < 0) {
    global.lnminp = true;
    global.lfrfmt = false;
  } else if (kinput == 2) {
    global.lnminp = false;
    global.lfrfmt = true;
  } else if (kinput == 3) {
    global.lnminp = true;
    global.lfrfmt = true;
  } else if (kinput >= 4) {
    global.lnminp = false;
    global.lfrfmt = false;
  }

  const int kgeo = rt::nint(what[4]);
  if (kgeo > 0)
    global.lnmgeo = true;
  else if (kgeo < 0)
    global.lnmgeo = false;
}

namespace {
// Local state of the OPEN reader, kept between cards.
rt::FixedString<80> filnam;
rt::FixedString<132> chstts;
int lch = 0;

bool reserved_unit(int u) {
  return u == 5 || u == 9 || u == 11 || u == 12 || u == 13 || u == 14 || u == 15;
}
} // namespace

void opncrd(const double* what, std::string_view sdum_in) {
  using iounit::lunerr;
  using iounit::lunin;
  using iounit::lunout;
  const int n = rt::nint(what[0]);
  const int u =
      n == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(n);
  rt::FixedString<8> sdum(sdum_in);
  const bool blank = lnnbln(sdum.view()) == 0;

  if (reserved_unit(u)) {
    if (u != 11 && (blank || sdum == "READONLY" || sdum == "OLD")) {
      sdum = "READONLY";
    } else {
      rt::write(lunout, "(/,' *********************************************************',/,"
                        "' **** Attempt to open incorrectly a reserved I/O unit ****',/,"
                        "' ****     VORAN stopped in main: check your input!    ****',/,"
                        "' *********************************************************')");
      rt::stop_error("");
    }
  } else if (blank) {
    sdum = "NEW";
  }
  const bool scratch = sdum == "SCRATCH";
  const bool readonly = sdum == "READONLY";

  // The file name comes first: when the unit to connect is the input unit itself, the name
  // line must be read before that unit is closed.
  filnam.blank();
  if (!scratch) {
    std::string line;
    const int ios = rt::read_record(lunin, line);
    if (ios != rt::kIoOk) flabrt("OPNCRD", "NO FILE NAME AFTER THE OPEN CARD");
    // TABs after the name are blanks; a TAB before or inside it stops the run.
    line = file_name_line("OPNCRD", lunin, line,
                          "the file name of the OPEN card of unit " + std::to_string(n) + " (" +
                              std::string(sdum.trimmed()) + ")");
    // A longer name would open another file than the one meant.
    check_line_width("OPNCRD", lunin, line, data_length(line), 80, "the file name of an OPEN card",
                     "Give a file name of at most 80 characters (a shorter path, or a link).");
    filnam = line;
    rt::write(lunout, "(10X,'File to be opened: ',A80)", filnam);
  }

  const bool valid_unit = u >= 1 && u <= comput.mxftnu;
  if (valid_unit && rt::unit_opened(u)) rt::close_unit(u);

  chstts.blank();
  lch = 0;
  if (!readonly && lnnbln(sdum.view()) > 0) {
    lch = lnnbln(sdum.view()) + 1;
    chstts.set(1, lch, sdum.view().substr(0, static_cast<std::size_t>(lch - 1)));
  }
  if (n < 0) {
    chstts.set(lch + 1, lch + 12, "UNFORMATTED ");
    lch += 12;
  }

  if (!readonly && !scratch) {
    if (cexpck.iopout >= dimpar::mxoutu) flabrt("OPNCRD", "TOO MANY OPEN UNITS: IOUTUN FULL");
    ++cexpck.iopout;
    cexpck.ioutun(cexpck.iopout) = u;
  }

  int ierr = 1;
  if (valid_unit) oauxfi(filnam.trimmed(), u, chstts.sub(1, std::max(lch, 1)), ierr);
  if (ierr != 0) {
    const std::string_view fmt = "(/,/,' **** Error opening unit: ',I6,' file: ',/,1X,A80,/,"
                                 "' **** Run terminated ****' )";
    rt::write(lunout, fmt, u, filnam);
    rt::write(lunerr, fmt, u, filnam);
    rt::stop_error("");
  }
}

} // namespace voran
