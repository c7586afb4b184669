#include "geometry/geometry_input.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "geometry/body_input.hpp"
#include "geometry/debug_scan.hpp"
#include "geometry/geometry_reader.hpp"
#include "geometry/zone_index.hpp"
#include "input/formats.hpp"
#include "input/option_range.hpp"
#include "input/preprocessor.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/input_line.hpp"
#include "records/blnkcm.hpp"
#include "records/comeps.hpp"
#include "records/geodeb.hpp"
#include "records/global.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/scexfl.hpp"
#include "records/stepsz.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/stop_report.hpp"
#include "user/user_routine.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr int kCardLength = 80;
constexpr int kCardFields = 66;
// Lines that the skipping pass looks through for GEOEND at most.
constexpr long kMaxSkippedLines = 1000000000;

// A card read after the geometry: its text, keyword, six numeric fields and SDUM.
struct Card {
  rt::FixedString<kCardLength> text;
  int length = 0; // last column of the line that holds data (before an inline comment)
  int unit = 0;   // the unit it was read from
  rt::FixedString<8> cdword;
  std::array<double, 6> what{};
  rt::FixedString<8> sdum;
};

// State of the block driver between its steps.
struct Driver {
  rt::FixedString<80> filgeo; // geometry input file, blank when the geometry is in the deck
  rt::FixedString<80> fougeo; // geometry output file as read
  int lingeo = 0;             // unit the geometry is read from
  int lougeo = 0;             // unit of the geometry printout
  int luiori = 0;             // input unit at entry
  bool lokinp = true;         // the preprocessor lets lines through
};
Driver gd;

constexpr std::string_view kOutputName = "the geometry output file name of the GEOBEGIN card";

// Reads the next line of `luinpt` that is not a directive and lies in an active block, as the
// file-name lines after GEOBEGIN are read (`what` names the file for a stop).  False on a read
// error; the end of the whole input stops the run.  The name is read as the OPEN card's
// (file_name_line).
bool read_name_line(int& luinpt, rt::FixedString<80>& line, std::string_view routine,
                    std::string_view what) {
  for (;;) {
    int length = 0;
    const int ios = rt::read_line(luinpt, line, length);
    if (ios < 0) {
      if (lflpri(line.view(), luinpt)) continue;
      flabrt(routine, "EOF WHILE READING INPUT");
    }
    if (ios > 0) return false;
    if (line(1) == '#') {
      check_line_width(routine, luinpt, line.view(), length, 80, "a preprocessor line here",
                       "Write the directive in 80 columns.");
      gd.lokinp = lflprp(line.view(), luinpt);
      continue;
    }
    if (!gd.lokinp) continue;
    check_line_width(routine, luinpt, line.view(), length, 80, "a file name",
                     "Give a file name of at most 80 characters (a shorter path, or a link).");
    line = file_name_line(routine, luinpt, line.view(), what);
    return true;
  }
}

// The geometry input file named after GEOBEGIN when WHAT(3) gives a unit of its own.
void read_input_file_name(int& luinpt, std::string_view routine) {
  gd.filgeo.blank();
  if (gd.lingeo > 0 && gd.lingeo != gd.luiori &&
      read_name_line(luinpt, gd.filgeo, routine,
                     "the geometry input file name of the GEOBEGIN card") &&
      gd.filgeo != "")
    return;
  gd.filgeo.blank();
  gd.lingeo = luinpt;
}

// Opens the geometry input file as an input level of its own and makes it the baseline, so
// that the reader cannot read past its end into the deck.
void open_input_file(std::string_view routine) {
  if (gd.filgeo == "") return;
  if (!lflpro(gd.filgeo.view(), gd.lingeo))
    flabrt(routine, "IMPOSSIBLE TO OPEN GEOMETRY INPUT FILE");
  if (!lflprb(gd.filgeo.view(), gd.lingeo)) flabrt(routine, "IMPOSSIBLE TO SET BASELINE I/O");
}

void set_baseline(int level, std::string_view routine, std::string_view reason) {
  int lu = level;
  if (!lflprb("", lu)) flabrt(routine, reason);
}

// A "!" starts a comment that runs to the end of the card, as on every other card of the deck.
void blank_comment(rt::FixedString<kCardLength>& text) {
  if (const int bang = text.index("!"); bang > 0) text.set(bang, kCardLength, "");
}

// A card of the geometry block taken as read in its 80 columns must hold nothing beyond them
// (a card given back to the card loop is read there again, in 132 columns).
void check_card_width(const Card& c, std::string_view routine) {
  check_line_width(routine, c.unit, c.text.view(), c.length, kCardLength, "a geometry card",
                   "Write the card in 80 columns: shorter fields, or a comment on a line of its "
                   "own that begins with \"*\".");
}

// Reads the next card of `luinpt`: directives go to the preprocessor, inactive lines, comment
// lines, blank lines and FREE/FIXED cards are passed over.  At the end of the input returns
// false when `eof_ends`, else stops with `eofmsg`.
bool read_card(int& luinpt, Card& c, std::string_view routine, std::string_view eofmsg,
               bool eof_ends) {
  for (;;) {
    int& length = c.length;
    c.unit = luinpt;
    if (rt::read_line(luinpt, c.text, length, true) != 0) {
      if (lflpri(c.text.view(), luinpt)) continue;
      if (eof_ends) return false;
      flabrt(routine, eofmsg);
    }
    if (c.text(1) == '#') {
      check_line_width(routine, luinpt, c.text.view(), length, 80, "a preprocessor line here",
                       "Write the directive in 80 columns.");
      gd.lokinp = lflprp(c.text.view(), luinpt);
      continue;
    }
    if (!gd.lokinp || c.text(1) == '*') continue;
    blank_comment(c.text);
    rt::note_card(c.text.view());
    int lnxcrd = 0;
    frfxfm(c.text.view(), lnxcrd, true, luinpt, "a card of the geometry block");
    if (lnxcrd == 1) continue;
    return true;
  }
}

[[noreturn]] void invalid_what(int i, std::string_view text) {
  const std::string_view fmt = "(A,I1,A,A)";
  for (int lun : {lunout, lunerr, iounit::lunstd})
    rt::write(lun, fmt, " Invalid value on GEOEND card WHAT=", i, " Value=", text);
  flabrt("GEOINP", "Invalid WHAT value.");
}

// Splits a card into keyword, WHATs and SDUM.  With `check`, a numeric field that is not a
// finite number stops the run; without, it reads as 0.  Infinities and NaN are refused here,
// once, so that nothing after the card has to guard its arithmetic against them.
void decode(Card& c, bool check) {
  c.cdword.blank();
  c.what.fill(0.0);
  c.sdum.blank();
  if (global.lfrfmt) {
    std::array<rt::FixedString<mxfrln>, kCardFields> tok;
    std::array<int, kCardFields> len{};
    int nelem = 0;
    parse(c.text.view(), tok, nelem, len, kCardLength);
    const auto field = [&](int i) {
      return rt::trim_right(tok[static_cast<std::size_t>(i - 1)].view());
    };
    if (nelem >= 1) c.cdword = field(1).substr(0, std::min<std::size_t>(8, field(1).size()));
    for (int i = 1; i <= 6 && i + 1 <= nelem; ++i) {
      if (len[static_cast<std::size_t>(i)] == 0) continue;
      double v = 0.0;
      if (len[static_cast<std::size_t>(i)] > mxfrln ||
          rt::read_internal_list(field(i + 1), v) != 0 || !std::isfinite(v)) {
        if (check) invalid_what(i, field(i + 1));
        v = 0.0;
      }
      c.what[static_cast<std::size_t>(i - 1)] = v;
    }
    if (nelem >= 8) c.sdum = field(8).substr(0, std::min<std::size_t>(8, field(8).size()));
    return;
  }
  // The fields are read with their blanks dropped: a number across the edge of two of them, or
  // two numbers in one, would be read as other numbers without a word.
  if (check) {
    const std::string slip = field_slip(c.text.view(), 10, 10, 6, 6);
    if (!slip.empty()) {
      const std::array<std::string, 2> why{
          " *** Line " + std::to_string(rt::records_read(c.unit)) + " of " + line_source(c.unit) +
              ", the GEOEND card: " + slip + " ***",
          " *** keep each number within its 10 columns: WHAT(1) to WHAT(6) are the fields of "
          "columns 11-20 to 61-70 ***"};
      flabrt("GEOINP", "AMBIGUOUS GEOEND CARD", why);
    }
  }
  std::span<double> what(c.what.data(), 6);
  if (rt::read_internal(c.text.view(), "(A8,2X,6F10.0,A8)", c.cdword, what, c.sdum) == 0 &&
      std::all_of(what.begin(), what.end(), [](double v) { return std::isfinite(v); }))
    return;
  // Find the field that does not read, and keep the others.
  rt::read_internal(c.text.view(), "(A8)", c.cdword);
  rt::read_internal(c.text.view(), "(70X,A8)", c.sdum);
  for (int i = 1; i <= 6; ++i) {
    const std::string_view text = c.text.sub(11 + 10 * (i - 1), 10 + 10 * i);
    double v = 0.0;
    if (rt::read_internal(text, "(F10.0)", v) != 0 || !std::isfinite(v)) {
      if (check) invalid_what(i, text);
      v = 0.0;
    }
    c.what[static_cast<std::size_t>(i - 1)] = v;
  }
}

[[noreturn]] void unknown_card(std::string_view who, const rt::FixedString<8>& cdword) {
  const std::string_view fmt = "(A,A,A8,A)";
  rt::write(lunout, fmt, " *** ", who, cdword, " ***");
  rt::write(lunerr, fmt, " *** ", who, cdword, " ***");
  rt::stop({}, rt::kExitError);
}

// After a GEOEND card asking for a debugging scan: takes the continuation card with "&" in its
// SDUM when it follows, or gives any other card back to the card loop.  Returns the step counts
// and the error limit (defaults 20 and 500).
void debug_continuation(int& luinpt, bool echo, std::array<int, 4>& steps) {
  steps = {20, 20, 20, 500};
  Card c;
  if (!read_card(luinpt, c, "GEOINP", "", true)) return;
  decode(c, false);
  if (c.cdword != "GEOEND" || !c.sdum.contains("&")) {
    rt::backspace_unit(luinpt);
    return;
  }
  check_card_width(c, "GEOINP");
  if (echo) {
    decode(c, true);
    rt::write(lunout, "(A80)", c.text);
  }
  for (int k = 0; k < 4; ++k) {
    const int v = rt::nint(c.what[static_cast<std::size_t>(k)]);
    if (v >= 1) steps[static_cast<std::size_t>(k)] = v;
  }
}

// Pool exhausted by the area named `word` (with its trailing blank).
[[noreturn]] void no_room(std::string_view word, long needed, long available) {
  rt::write(lunout,
            "(/,1X,'***** Insufficient space for ',A,'allocation in the blank common *****',/,"
            "1X,I11,' cells needed ',I11,' available')",
            word, needed, available);
  rt::stop({}, rt::kExitError);
}

// A per-region double-word array of `words` words after word `after`: returns the even word
// before it (its elements are words first+1 .. last, so that double word first/2 + i is element
// i) and its last word.  Stops the run when the pool's usable part cannot hold it.
long allocate(long after, long words, std::string_view word, std::string_view banner, long& last) {
  long first = after + 2;
  if (first % 2 != 0) ++first;
  last = first + words;
  if (last >= addrcm.ktmbgn) no_room(word, last - first + 1, addrcm.ktmbgn - first);
  rt::write(lunout, banner, first + 1, last);
  addrcm.kblnkl = last + 1;
  if (words > 0) blnkcm.zero_words(first + 1, last);
  return first;
}

// Whether a line is the GEOEND card: "GEOEND" and two blanks in columns 1-8, or in free format
// "GEOEND" as the first field from column 1.
bool geoend_line(const rt::FixedString<132>& line) {
  if (line.sub(1, 8) == "GEOEND  ") return true;
  if (!global.lfrfmt || line.sub(1, 6) != "GEOEND") return false;
  std::array<rt::FixedString<mxfrln>, 2> tok;
  std::array<int, 2> len{};
  int nelem = 0;
  parse(line.view(), tok, nelem, len, 132);
  return nelem >= 1 && tok[0] == "GEOEND";
}

} // namespace

void geoinp(const double* what, std::string_view sdum, int& luinpt, int& nregs, int& nregcg) {
  const rt::FixedString<8> sdum8(sdum);
  if (sdum8 == "COMBNAME")
    global.lnmgeo = true;
  else if (sdum8.sub(1, 5) == "VRUGG")
    global.kflgeo = 3;
  gd.lokinp = lflprs("", luinpt);
  // The accuracy parameter scales the largest coordinate the tracking trusts: it keeps to the
  // bound of body parameters.
  optcrd::check_magnitude(what, 2, kLargestParameter, "GEOBEGIN", "GEOINP");
  comeps.dsmamx = what[1];

  // Zone-optimisation option word: level 1..3 in its last three digits, 3 when out of range.
  const int m = rt::nint(what[4]);
  if (m < 1)
    comeps.ipropt = 3;
  else if (m % 1000 >= 1 && m % 1000 <= 3)
    comeps.ipropt = m;
  else
    comeps.ipropt = 1000 * (m / 1000) + 3;

  // Where the geometry comes from and where its printout goes.
  gd.luiori = luinpt;
  gd.lingeo = rt::nint(what[2]);
  read_input_file_name(luinpt, "GEOINP");
  if (gd.filgeo != "")
    rt::write(lunout,
              "(/,1X,80('*'),/,1X,'*** Geometry input  unit #',I4,                ' file:',1X,"
              "A80,/,1X,80('*'),/)",
              gd.lingeo, gd.filgeo);
  gd.lougeo = rt::nint(what[3]);
  if (gd.lougeo >= 1 && gd.lougeo != lunout) {
    bool named = read_name_line(luinpt, gd.fougeo, "GEOINP", kOutputName);
    if (!named) gd.lougeo = lunout;
    if (named && gd.fougeo != "") {
      if (rt::unit_opened(gd.lougeo)) rt::close_unit(gd.lougeo);
      if (rt::open_unit(gd.lougeo, rt::OpenSpec{gd.fougeo.trimmed(), rt::Status::New}) != 0) {
        gd.lougeo = lunout; // silently back to the listing
        named = false;
      }
    }
    if (named)
      rt::write(lunout,
                "(/,1X,80('*'),/,1X,'*** Geometry output unit #',I4,                ' file:',1X,"
                "A80,/,1X,80('*'),/)",
                gd.lougeo, gd.fougeo);
  } else {
    gd.lougeo = lunout;
  }
  open_input_file("GEOINP");

  geodeb.igprfl = rt::nint(what[5]);
  addrcm.kgmbgn = addrcm.kblnkl + 2;
  nregs = 0;

  int nadd = 0;
  if (global.lflgeo) {
    if (addrcm.kgmbgn > std::numeric_limits<int>::max())
      no_room("geometry ", 1, addrcm.ktmbgn - addrcm.kgmbgn);
    nadd = static_cast<int>(addrcm.kgmbgn);
    qvzcgi(nadd, gd.lingeo, gd.lougeo);
    set_baseline(-luinpt, "GEOINP", "ERROR SETTING BACK THE BASELINE LEVEL");
    while (gd.lingeo != luinpt)
      if (!lflpri("", gd.lingeo)) flabrt("GEOINP", "ERROR CLOSING THE GEOMETRY INPUT FILE");
  } else {
    int irtrue = 0;
    jomiwr(global.kflgeo, gd.lingeo, gd.lougeo, irtrue);
    gomloc.irtru = irtrue;
  }

  // The geometry area, then the per-region arrays behind it.
  addrcm.kgmlst = addrcm.kgmbgn + nadd;
  if (addrcm.kgmlst > addrcm.ktmbgn)
    no_room("geometry ", addrcm.kgmlst - addrcm.kgmbgn + 1, addrcm.ktmbgn - addrcm.kgmbgn);
  rt::write(lunout, "('0NGEOM=',I10,',   NGLAST=',I10)", addrcm.kgmbgn, addrcm.kgmlst);
  addrcm.kblnkl = addrcm.kgmlst + 1;
  nregs = nregcg = gomloc.irtru;

  addrcm.kcmbgn = allocate(addrcm.kgmlst, 8L * nregs, "Comsco ",
                           "( /,' **** Stars/Energy accumulation arrays start at',                "
                           "' location ',I8,' and end at ',I8,' (I*4 addr.)',                 "
                           "' ****' )",
                           addrcm.kcmlst);
  scexfl.icmbgn = static_cast<int>(addrcm.kcmbgn / 2);
  addrcm.ksmbgn = allocate(addrcm.kcmlst, 2L * nregs + 4, "Stepmn ",
                           "( /,' **** Minimum step size array start at',                         "
                           "' location ',I8,' and end at ',I8,' (I*4 addr.)',                 "
                           "' ****' )",
                           addrcm.ksmlst);
  stepsz.ismbgn = static_cast<int>(addrcm.ksmbgn / 2);
  addrcm.ksxbgn = allocate(addrcm.ksmlst, 2L * nregs + 4, "Stepmx ",
                           "( /,' **** Maximum step size array start at',                         "
                           "' location ',I8,' and end at ',I8,' (I*4 addr.)',                 "
                           "' ****' )",
                           addrcm.ksxlst);
  stepsz.isxbgn = static_cast<int>(addrcm.ksxbgn / 2);

  // The cards after the geometry, up to GEOEND.
  set_baseline(-gd.luiori, "GEOINP", "ERROR SETTING BACK THE STARTING BASELINE LEVEL");
  gd.lokinp = true;
  Card c;
  read_card(luinpt, c, "GEOINP", "EOF WHILE READING INPUT", false);
  check_card_width(c, "GEOINP");
  decode(c, true);
  rt::write(lunout, "(A80)", c.text);
  if (c.cdword != "GEOEND") unknown_card("Geoinp: unknown input card ", c.cdword);
  if (c.sdum.contains("DEBUG")) {
    std::array<int, 4> steps{};
    debug_continuation(luinpt, true, steps);
    geodbg(c.what[3], c.what[4], c.what[5], c.what[0], c.what[1], c.what[2], steps[0], steps[1],
           steps[2], steps[3]);
  }
  set_baseline(0, "GEOINP", "ERROR RESETTING THE I/O BASELINE LEVEL");
  if (luinpt != gd.luiori) flabrt("GEOINP", "MISMATCH BETWEEN INITIAL AND FINAL I/O UNIT");
  // The zone search's index of box zones, built with the geometry rather than on the first step.
  zone_index_prepare();
}

void geoskp(const double* what, std::string_view /*sdum*/, int& luinpt) {
  gd.lokinp = lflprs("", luinpt);
  gd.luiori = luinpt;
  gd.lingeo = rt::nint(what[2]);
  if (global.lflgeo) {
    read_input_file_name(luinpt, "GEOSKP");
  } else {
    gd.lingeo = luinpt;
    gd.filgeo.blank();
  }
  gd.lougeo = rt::nint(what[3]);
  if (gd.lougeo >= 1 && gd.lougeo != lunout)
    read_name_line(luinpt, gd.fougeo, "GEOSKP", kOutputName);
  open_input_file("GEOSKP");

  // Look for GEOEND through the geometry (and, after a geometry file, on into the deck).
  rt::FixedString<132> line;
  bool found = false;
  if (global.lflgeo || global.kflgeo == 2) {
    const std::string_view lost = global.lflgeo ? "2700: LUINPT!=LINGEO" : "3300: LUINPT!=LINGEO";
    for (long k = 0; k < kMaxSkippedLines && !found; ++k) {
      line.blank();
      if (rt::read(gd.lingeo, "(A132)", line) != 0) {
        set_baseline(-luinpt, "GEOSKP", "IMPOSSIBLE TO SET STARTING I/O");
        if (lflpri(line.view(), gd.lingeo)) continue;
        if (gd.lingeo != luinpt) flabrt("GEOSKP", lost);
        break;
      }
      if (line(1) == '#') {
        gd.lokinp = lflprp(line.view(), gd.lingeo);
        continue;
      }
      if (!gd.lokinp || line(1) == '*' || line == "") continue;
      // FREE and FIXED switch the layout here as on the pass that reads the geometry.
      if (line.sub(1, 4) == "FREE" || line.sub(1, 5) == "FIXED") {
        int lnxcrd = 0;
        frfxfm(line.view(), lnxcrd, false, gd.lingeo, "a line of the geometry");
        if (lnxcrd == 1) continue;
      }
      found = geoend_line(line);
    }
  }
  if (!found) {
    if (gd.lingeo != luinpt) flabrt("GEOSKP", "4000: LUINPT!=LINGEO");
    set_baseline(-gd.luiori, "GEOSKP", "ERROR SETTING BACK THE STARTING BASELINE LEVEL");
    Card next;
    read_card(luinpt, next, "GEOSKP", "EOF WHILE LOOKING FOR GEOEND", false);
    check_card_width(next, "GEOSKP");
    if (next.text.sub(1, 8) != "GEOEND  ") flabrt("GEOSKP", "UNEXPECTED INPUT CARD");
    line = next.text.view();
  }
  if (luinpt != gd.lingeo) flabrt("GEOSKP", "4500: LUINPT!=LINGEO");
  if (luinpt != gd.luiori) flabrt("GEOSKP", "MISMATCH BETWEEN INITIAL AND FINAL I/O UNIT");
  set_baseline(0, "GEOSKP", "ERROR RESETTING THE I/O BASELINE LEVEL");
  Card c;
  c.text = line.sub(1, kCardLength);
  blank_comment(c.text);
  decode(c, false);
  if (c.cdword != "GEOEND") unknown_card("Geoskp: unknown input card ", c.cdword);
  if (c.sdum.contains("DEBUG")) {
    std::array<int, 4> steps{};
    debug_continuation(luinpt, false, steps);
  }
}

VORAN_USER_ROUTINE void jomiwr(int& /*ngeom*/, int& /*lingeo*/, int& /*lougeo*/, int& /*irtrue*/) {}

} // namespace voran
