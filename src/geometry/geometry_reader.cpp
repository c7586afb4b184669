#include "geometry/geometry_reader.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/body_directives.hpp"
#include "geometry/body_input.hpp"
#include "geometry/expr_normalise.hpp"
#include "geometry/expr_tokens.hpp"
#include "geometry/geometry_area.hpp"
#include "geometry/lattices.hpp"
#include "geometry/names.hpp"
#include "geometry/nearest_boundary.hpp"
#include "geometry/normalised_records.hpp"
#include "geometry/region_expr.hpp"
#include "geometry/region_input.hpp"
#include "geometry/region_volumes.hpp"
#include "geometry/voxel_check.hpp"
#include "geometry/voxel_input.hpp"
#include "geometry/voxel_regions.hpp"
#include "input/formats.hpp"
#include "input/preprocessor.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/input_line.hpp"
#include "numerics/strings.hpp"
#include "records/blnkcm.hpp"
#include "records/ci7frm.hpp"
#include "records/comeps.hpp"
#include "records/comlio.hpp"
#include "records/ctitle.hpp"
#include "records/global.hpp"
#include "records/gltloc.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/parem.hpp"
#include "records/vxlgcm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/stop_report.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr int kLineLength = 132;
constexpr int kFixedLength = 80;   // fixed-format cards are read in 80 columns
constexpr int mxexel = 100000;     // elements of one region expression
constexpr int kMaxParameters = 30; // parameters of the largest body (ARB)
constexpr int kStoredValues = 100; // parameters kept of a card list (more are only counted)
constexpr int kMaxHeld = 30;       // lines held while a body may still continue
constexpr int kMaxComments = 20;   // comment lines held while a region is open
constexpr int kLineFields = 66;    // free-format fields of a 132-column line
constexpr int kRegionTokens = 200; // tokens of a region line, "+" insertions included

using Line = rt::FixedString<kLineLength>;

// A value that no element of a region expression can take: elements still holding it after the
// expansion into zones were never written.
const Token kJunk(std::string_view("\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f"));

// Region expressions: the tokens as read and the zone list that the expansion writes.
std::array<Token, mxexel> tx;
std::array<Token, mxexel> txnew;

// A body whose cards are being read.
struct Body {
  bool open = false;
  int t = 0;               // type index 1..20
  rt::FixedString<8> name; // name-based input
  int number = 0;          // number-based input
  int npar = 0;            // parameters given so far
  std::array<double, kStoredValues> par{};
};

// State of one reading of the geometry.
struct Reader {
  int lingeo = 0;
  int lougeo = 0;
  int lout = iounit::lungeo; // the scratch unit
  bool lokinp = true;        // the preprocessor lets lines through
  Line acard;                // the current line
  Line bcard;                // the previous body card
  // Directive state of the user's cards.
  bool lexfct = false, ltrans = false, lrottr = false;
  double expfct = 1.0, xtrans = 0.0, ytrans = 0.0, ztrans = 0.0;
  int irottr = 0;
  // Counters of the bodies: the body number that the next record takes, the next free word of
  // ma, the fpd window of the next record and the last fpd word of the bodies so far.
  int ll3 = 0;
  int n = 1;
  int l1 = 5, l2 = 10;
  int lused = 4;
  // Sum of the neighbour counts of the regions.
  int nazt = 0;
  // Lines held back until the body before them is complete.
  std::array<Line, kMaxHeld> held;
  int nheld = 0;
  // Comment lines held back while a region is open.
  std::array<Line, kMaxComments> ccard;
  int ncomment = 0;
};
Reader rd;

// ---- Lines ----------------------------------------------------------------------------------

// Reads the next line that the preprocessor lets through into `card`.  At the end of an
// included file reading goes on in the file that included it; at the end of the geometry input
// the run stops with the code of the section being read.
// A line that holds data beyond its 132 columns stops the run at that line: the rest of a body
// or a region expression would otherwise be lost without a word.  A "#" directive is measured
// as among the cards of the deck: the text after its "!" is a comment and may run on.
void next_line(Line& card, std::string_view eofcode) {
  static std::string rec;
  for (;;) {
    if (rt::read_record(rd.lingeo, rec) != 0) {
      card.blank();
      if (lflpri(card.view(), rd.lingeo)) continue;
      flabrt("QVZCGI", eofcode);
    }
    card = std::string_view(rec);
    const int length = data_length(rec);
    if (card(1) == '#') {
      check_line_width("QVZCGI", rd.lingeo, card.view(),
                       data_length(std::string_view(rec).substr(0, rec.find('!'))), kLineLength,
                       "a preprocessor line", "Write the directive in 132 columns.");
      rd.lokinp = lflprp(card.view(), rd.lingeo);
      continue;
    }
    if (!rd.lokinp) continue;
    if (card(1) == '*' || card(1) == '!') return;
    // A TAB hides the columns of a number-form card and the words of a name-form line: the
    // line would be read as another than the one meant, or stop at a later line.
    check_line_tabs("QVZCGI", rd.lingeo, rec, "a line of the geometry");
    check_line_width("QVZCGI", rd.lingeo, card.view(), length, kLineLength, "a geometry line",
                     global.lnmgeo
                         ? "Go on over further lines: a line that begins with a number continues "
                           "the body before it, and a line that does not begin with a name and a "
                           "number continues the region expression before it."
                         : "Go on over further lines: a body on its continuation cards, a region "
                           "on cards whose region field is blank.");
    rt::note_card(card.view());
    return;
  }
}

bool is_comment(const Line& card) { return card(1) == '*' || card(1) == '!'; }

// Comment lines travel to the scratch unit with their first 80 columns, directive lines whole.
void copy_comment(const Line& card) {
  rt::write(rd.lout, "(A)", rt::trim_right(card.sub(1, kFixedLength)));
}
void copy_line(const Line& card) {
  if (card(1) == '$')
    rt::write(rd.lout, "(A)", card.trimmed());
  else
    copy_comment(card);
}

// Holds a comment or directive line met while the body before it may still continue.
void hold(const Line& card) {
  if (rd.nheld >= kMaxHeld) flabrt("QVZCGI", "TOO MANY LINES AMONG THE CARDS OF ONE BODY");
  rd.held[static_cast<std::size_t>(rd.nheld++)] = card;
}
void flush_held() {
  for (int i = 0; i < rd.nheld; ++i) copy_line(rd.held[static_cast<std::size_t>(i)]);
  rd.nheld = 0;
}

// Carries out a "$" directive line with the reader's own directive state; false when the line
// is not a directive.
bool directive(const Line& card) {
  return card(1) == '$' && lextrt(card.view(), rd.lexfct, rd.ltrans, rd.lrottr, rd.expfct,
                                  rd.xtrans, rd.ytrans, rd.ztrans, rd.irottr, rd.lougeo);
}

// Free-format fields of a line.
struct Fields {
  std::array<rt::FixedString<mxfrln>, kLineFields> text;
  std::array<int, kLineFields> len{};
  int n = 0;
  std::string_view operator[](int i) const { // field i, 1-based, without trailing blanks
    return rt::trim_right(text[static_cast<std::size_t>(i - 1)].view());
  }
  int length(int i) const { return len[static_cast<std::size_t>(i - 1)]; }
};
Fields split(const Line& card) {
  Fields f;
  parse(card.view(), f.text, f.n, f.len, kLineLength);
  return f;
}

// ---- Title card -----------------------------------------------------------------------------

// Position (0-based) where field k (1-based) of `f` begins on the line.
std::size_t field_start(std::string_view line, const Fields& f, int k) {
  std::size_t pos = 0;
  for (int i = 1; i <= k; ++i) {
    const std::string_view word = f[i];
    if (word.empty()) continue;
    const std::size_t at = line.find(word, pos);
    if (at == std::string_view::npos) return line.size();
    if (i == k) return at;
    pos = at + static_cast<std::size_t>(f.length(i));
  }
  return line.size();
}

int integer_field(std::string_view text) {
  int v = 0;
  if (text.empty()) return 0;
  if (!lnumch(text) || rt::read_internal_list(text, v) != 0)
    flabrt("QVZCGI", "UNREADABLE GEOMETRY TITLE CARD");
  return v;
}

// What the title card says besides the title.
struct TitleCard {
  int ivlflg = 0;              // volume flag: 0 all volumes 1, 3 volumes on cards
  bool high_precision = false; // number-based bodies with three values of 22 columns a card
};

// Stops the run at a fixed-column card of the geometry (`what`, as "the title card" or "body RPP
// 3") whose integer field in columns from..to (`field`, as "the volume option") holds two
// words: the field is read with its blanks dropped, so "  1 2" would be read as 12.
void check_integer_field(std::string_view card, int from, int to, std::string_view what,
                         std::string_view field, std::string_view reason) {
  std::string text(
      card.substr(0, std::min<std::size_t>(card.size(), static_cast<std::size_t>(to))));
  text.resize(static_cast<std::size_t>(to), ' ');
  const std::string_view word =
      rt::trim(std::string_view(text).substr(static_cast<std::size_t>(from - 1)));
  if (word.find(' ') == std::string_view::npos) return;
  const std::array<std::string, 2> why{
      " *** Line " + std::to_string(rt::records_read(rd.lingeo)) + " of " + line_source(rd.lingeo) +
          ", " + std::string(what) + ": columns " + std::to_string(from) + "-" +
          std::to_string(to) + ", " + std::string(field) + ", hold two words, \"" +
          std::string(word) + "\": a field holds one number, whose blanks would be dropped ***",
      " *** keep each number within its columns ***"};
  flabrt("QVZCGI", reason, why);
}

// Reads the title card; sets the geometry title, the debug level and the layout of the
// number-based region cards, and prints the title page.
TitleCard read_title() {
  TitleCard tc;
  int idbg = 0;
  rt::FixedString<60> title;
  if (global.lnmgeo) {
    for (;;) {
      next_line(rd.acard, "1000: EOF");
      if (rd.acard == "") continue;
      if (rd.acard(1) == '*') {
        copy_comment(rd.acard);
        continue;
      }
      break;
    }
    const Fields f = split(rd.acard);
    if (f.n >= 1) tc.ivlflg = integer_field(f[1]);
    if (f.n >= 2) idbg = integer_field(f[2]);
    if (f.n >= 3) {
      const std::size_t at = field_start(rd.acard.view(), f, 3);
      if (at < rd.acard.view().size()) title = rd.acard.view().substr(at, 60);
    }
  } else {
    for (;;) {
      next_line(rd.acard, "1000: EOF");
      if (rd.acard(1) != '*') break;
    }
    check_integer_field(rd.acard.view(), 1, 5, "the title card", "the volume option",
                        "AMBIGUOUS GEOMETRY TITLE CARD");
    check_integer_field(rd.acard.view(), 6, 10, "the title card", "the print option",
                        "AMBIGUOUS GEOMETRY TITLE CARD");
    if (rt::read_internal(rd.acard.sub(1, kFixedLength), "(2I5, 10X, A60)", tc.ivlflg, idbg,
                          title) > 0)
      flabrt("QVZCGI", "UNREADABLE GEOMETRY TITLE CARD");
  }
  ctitle.rungeo = title;
  // A negative debug word asks for high-precision body cards, one above 99 for region cards of
  // seven fields of seven digits; its units digit is the debug level.
  tc.high_precision = idbg < 0;
  if (tc.high_precision) idbg = -idbg;
  ci7frm.li7frm = idbg > 99;
  parem.idbg = idbg % 10;
  rt::write(rd.lougeo, "(1H1,/,/,10X,A60,/,/,20X,'IVLFLG=',I2,10X,'IDBG =',I2,/)", title, tc.ivlflg,
            parem.idbg);
  return tc;
}

// ---- Bodies ---------------------------------------------------------------------------------

// Type index of a three-letter type (1..21, END included; RAW is another name of WED); 0 when
// the type is unknown.
int type_index(std::string_view type3) {
  if (type3 == "RAW") return body::wed;
  for (int k = 1; k <= kBodyTypes + 1; ++k)
    if (type3 == chety[static_cast<std::size_t>(k - 1)]) return k;
  return 0;
}

int given_parameters(int t) { return 6 + ibias[static_cast<std::size_t>(t - 1)]; }

[[noreturn]] void unknown_type(std::string_view type3, std::string_view fmt) {
  std::array<rt::FixedString<3>, kBodyTypes + 1> names;
  for (std::size_t k = 0; k < names.size(); ++k) names[k] = chety[k];
  rt::write(rd.lougeo, fmt, rt::FixedString<3>(type3), std::span<const rt::FixedString<3>>(names));
  rt::stop({}, rt::kExitError);
}
constexpr std::string_view kTypeFixed =
    "(' ITYPE = ',A3,'  does not equal any of the following:',          /,2X,21(A3,2X)  )";

// The fpd words and the body record of a body of type t: its parameters take the current
// window onwards, the next record's window starts four words after its last parameter.
void reserve(int t) {
  const int words = 6 + std::max(0, ibias[static_cast<std::size_t>(t - 1)]);
  const long last = static_cast<long>(rd.l1) + words - 1;
  if (last + 10 > INT_MAX || rd.n > INT_MAX - 8)
    flabrt("QVZCGI", "BODY TABLES BEYOND THE STORAGE POOL");
  rd.lused = static_cast<int>(last);
  rd.l1 = rd.lused + 5;
  rd.l2 = rd.lused + 10;
  rd.n += 8;
}

// Stops the run on a body parameter that cannot be used: the body, the parameter's place and
// its text, and what is wrong with it, on the listing, the error unit and standard output.
[[noreturn]] void bad_parameter(std::string_view body, int place, std::string_view text,
                                std::string_view why, std::string_view reason) {
  text = rt::trim_right(text);
  for (int lun : {lunout, lunerr, iounit::lunstd})
    rt::write(lun, "(' *** Body ',A,': parameter ',I2,' (',A,') ',A,' ***')", body, place,
              text.substr(std::min(text.find_first_not_of(' '), text.size())), why);
  flabrt("QVZCGI", reason);
}

// Checks the value read for parameter `place` of a body.  Infinities, NaN and magnitudes that
// describe no geometry are refused here, once: the tracer squares and multiplies parameters,
// and nothing after the input guards that arithmetic.
void check_parameter(std::string_view body, int place, std::string_view text, double v) {
  if (!std::isfinite(v))
    bad_parameter(body, place, text, "is not a finite number", "BODY PARAMETER NOT FINITE");
  if (std::fabs(v) > kLargestParameter)
    bad_parameter(body, place, text, "is beyond 1.0E+30 in magnitude",
                  "BODY PARAMETER OUT OF RANGE");
}

// Appends the numbers of fields first..f.n to the body's parameters.
void add_parameters(Body& b, const Fields& f, int first) {
  for (int i = first; i <= f.n; ++i) {
    if (f.length(i) == 0) continue; // an empty field between two separators
    double v = 0.0;
    const int ios = f.length(i) > mxfrln ? rt::kIoBadValue : rt::read_internal_list(f[i], v);
    if (ios == rt::kIoOverflow)
      bad_parameter(b.name.trimmed(), b.npar + 1, f[i], "is beyond the range of numbers",
                    "BODY PARAMETER OUT OF RANGE");
    if (ios != 0)
      bad_parameter(b.name.trimmed(), b.npar + 1, f[i], "is not a number",
                    "UNREADABLE BODY PARAMETER");
    check_parameter(b.name.trimmed(), b.npar + 1, f[i], v);
    if (b.npar < kStoredValues) b.par[static_cast<std::size_t>(b.npar)] = v;
    ++b.npar;
  }
}

// Writes a name-based body once all its parameters are known, then the lines held after it.
void finish_named(Body& b) {
  if (!b.open) return;
  b.open = false;
  const rt::FixedString<3> type(chety[static_cast<std::size_t>(b.t - 1)]);
  const int given = given_parameters(b.t);
  if (b.npar > kMaxParameters) {
    rt::write(rd.lougeo,
              "(' For the body = ',A8,1X,' type = ',A3,2X,I2,                     ' numeric "
              "parameters were given (max: 30)')",
              b.name, type, b.npar);
    rt::stop({}, rt::kExitError);
  }
  if (b.npar != given) {
    rt::write(rd.lougeo,
              "(' For the body = ',A8,1X,' type = ',A3,2X,I2,                     ' numeric "
              "parameters were given',' instead of ',I2)",
              b.name, type, b.npar, given);
    rt::stop_error(" INCONSISTENT BODY NUMERICAL INPUT");
  }
  geoscr::write_body_named(rd.lout, type.view(), b.name, rd.ll3,
                           std::span<const double>(b.par.data(), static_cast<std::size_t>(given)));
  reserve(b.t);
  flush_held();
}

// Name-based bodies: a card holds the type, the name and parameters; cards whose first field
// starts like a number continue the parameters of the body before them, also across comment
// and directive lines, which are held back and written after that body.
void read_named_bodies() {
  Body b;
  for (;;) {
    next_line(rd.acard, b.open ? "3600: EOF" : "1400: EOF");
    if (rd.acard == "") continue;
    if (is_comment(rd.acard) || directive(rd.acard)) {
      if (b.open && rd.nheld < kMaxHeld)
        hold(rd.acard);
      else {
        finish_named(b);
        copy_line(rd.acard);
      }
      continue;
    }
    const Fields f = split(rd.acard);
    if (b.open && f.n >= 1 && lalnum(f[1])) {
      add_parameters(b, f, 1);
      rd.bcard = rd.acard;
      continue;
    }
    finish_named(b);
    const std::string_view word = f.n >= 1 ? f[1] : std::string_view{};
    const std::string_view type3 = word.substr(0, std::min<std::size_t>(3, word.size()));
    const int t = type_index(type3);
    if (t == 0) unknown_type(type3, kTypeFixed);
    if (t == body::end) return;
    ++rd.ll3;
    b = Body{};
    b.open = true;
    b.t = t;
    const std::string_view name = f.n >= 2 ? f[2] : std::string_view{};
    if (name.empty()) {
      rt::write(lunerr, "(/,1X,'Null body name for type: ',A,/,1X,A131)", type3,
                rd.acard.sub(1, 131));
      rt::write(lunerr, "(/,1X,'Previous card:',/,1X,A131)", rd.bcard.sub(1, 131));
      rt::stop_error(" QVZCGI:NULL BODY NAME");
    }
    b.name = name.substr(0, std::min<std::size_t>(8, name.size()));
    add_parameters(b, f, 3);
    rd.bcard = rd.acard;
  }
}

// Stops the run at a body card of the number form whose fields do not hold one number each, as
// the deck's cards do (see field_slip): the stop names the line, its file, the body, the columns
// and the fields.
void check_fields(std::string_view card, std::size_t width, std::size_t fields,
                  const std::string& label) {
  const std::string slip = field_slip(card, 10, width, fields, fields);
  if (slip.empty()) return;
  const std::array<std::string, 2> why{
      " *** Line " + std::to_string(rt::records_read(rd.lingeo)) + " of " + line_source(rd.lingeo) +
          ", body " + label + ": " + slip + " ***",
      " *** keep each number within its " + std::to_string(width) + " columns: a body card holds " +
          std::to_string(fields) + " fields of " + std::to_string(width) +
          " columns from column 11 ***"};
  flabrt("QVZCGI", "AMBIGUOUS BODY CARD", why);
}

// Reads the values of a fixed-column body card, whose fields of `width` columns begin in
// column 11, and takes them as the body's next parameters, up to the number its type needs.
// A number is taken as written, with or without its decimal point ("10" is 10 cm).  A field
// that does not read, or reads as a value that cannot be used, stops the run naming the body
// and the field; so does a card that holds data beyond its last field or in a field after the
// body's last parameter, which would be lost, and one whose numbers do not keep to their fields.
void take_values(Body& b, std::string_view format, std::size_t width, std::span<double> v) {
  const int last_column = 10 + static_cast<int>(width * v.size());
  check_line_width("QVZCGI", rd.lingeo, rd.acard.view(), data_length(rd.acard.view()), last_column,
                   "a body card of the number form",
                   "A body card holds " + std::to_string(v.size()) + " fields of " +
                       std::to_string(width) +
                       " columns from column 11: give further "
                       "parameters on a continuation card, from column 11.");
  const std::string_view card = rd.acard.sub(1, kFixedLength);
  const std::string label =
      std::string(chety[static_cast<std::size_t>(b.t - 1)]) + " " + std::to_string(b.number);
  const int given = given_parameters(b.t);
  check_fields(card, width, v.size(), label);
  // The fields after the body's last parameter must be blank.
  const std::size_t used = static_cast<std::size_t>(std::max(0, given - b.npar));
  for (std::size_t k = used; k < v.size(); ++k) {
    const std::size_t at = 10 + k * width;
    const std::string_view text =
        rt::trim_right(card.substr(at, std::min(width, card.size() - at)));
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) continue;
    const std::string type(chety[static_cast<std::size_t>(b.t - 1)]);
    const std::array<std::string, 2> why{
        " *** Line " + std::to_string(rt::records_read(rd.lingeo)) + " of " +
            line_source(rd.lingeo) + ", body " + label + ": field " + std::to_string(k + 1) +
            " (columns " + std::to_string(at + 1) + "-" + std::to_string(at + width) +
            ") holds \"" + std::string(text.substr(first)) + "\", but a " + type + " takes " +
            std::to_string(given) +
            " parameters, all given before this field: it would be lost ***",
        " *** give a body's parameters in the fields from column 11 on, " +
            std::to_string(v.size()) + " a card, and no more than its type takes ***"};
    flabrt("QVZCGI", "INCONSISTENT BODY NUMERICAL INPUT", why);
  }
  std::fill(v.begin(), v.end(), 0.0);
  const int ios = rt::read_internal(card, format, v);
  for (std::size_t k = 0; k < v.size() && b.npar < given; ++k) {
    const std::size_t at = 10 + k * width;
    const std::string_view text = card.substr(at, std::min(width, card.size() - at));
    if (ios != 0) {
      // Find the field that does not read.
      const std::string one = "(D" + std::to_string(width) + ".0)";
      double x = 0.0;
      const int rc = rt::read_internal(text, one, x);
      if (rc == rt::kIoOverflow)
        bad_parameter(label, b.npar + 1, text, "is beyond the range of numbers",
                      "BODY PARAMETER OUT OF RANGE");
      if (rc != 0)
        bad_parameter(label, b.npar + 1, text, "is not a number", "UNREADABLE BODY CARD");
    }
    check_parameter(label, b.npar + 1, text, v[k]);
    b.par[static_cast<std::size_t>(b.npar++)] = v[k];
  }
  if (ios != 0) flabrt("QVZCGI", "UNREADABLE BODY CARD");
}

// Number-based bodies in fixed columns: type in columns 3-5, number in 6-10, six values of ten
// columns (three of 22 with high precision) from column 11, continuation cards from column 11.
// The fields take no implied decimals: a number without a point is read as written.
void read_fixed_bodies(bool high_precision) {
  const std::string_view values_fmt = high_precision ? "(10X,3D22.0)" : "(10X,6D10.0)";
  const std::size_t per_card = high_precision ? 3 : 6;
  const std::size_t width = high_precision ? 22 : 10;
  std::array<double, 6> v{};
  const std::span<double> vals(v.data(), per_card);
  for (;;) {
    next_line(rd.acard, "4000: EOF");
    if (rd.acard == "") continue;
    if (is_comment(rd.acard) || directive(rd.acard)) {
      copy_line(rd.acard);
      continue;
    }
    rt::FixedString<3> type;
    int number = 0;
    if (rt::read_internal(rd.acard.sub(1, kFixedLength), "(2X,A3,I5)", type, number) > 0)
      flabrt("QVZCGI", "UNREADABLE BODY CARD");
    const int t = type_index(type.view());
    if (t == 0) unknown_type(type.view(), kTypeFixed);
    if (t == body::end) return;
    check_integer_field(rd.acard.view(), 6, 10, "body " + std::string(type.view()),
                        "the body number", "AMBIGUOUS BODY CARD");
    ++rd.ll3;
    Body b;
    b.t = t;
    b.number = number > 0 ? number : rd.ll3;
    const int given = given_parameters(t);
    take_values(b, values_fmt, width, vals);
    while (b.npar < given) {
      for (;;) {
        next_line(rd.acard, high_precision ? "4900: EOF" : "4400: EOF");
        if (is_comment(rd.acard) || directive(rd.acard)) {
          hold(rd.acard);
          continue;
        }
        break;
      }
      take_values(b, values_fmt, width, vals);
    }
    geoscr::write_body_numbered(
        rd.lout, chety[static_cast<std::size_t>(t - 1)], b.number,
        std::span<const double>(b.par.data(), static_cast<std::size_t>(given)), "QVZCGI");
    reserve(t);
    flush_held();
  }
}

// A directive opened among the bodies and never closed.
void check_directives_closed() {
  const char* word = rd.lexfct   ? "expansion"
                     : rd.ltrans ? "translat"
                     : rd.lrottr ? "transform"
                                 : nullptr;
  if (word == nullptr) return;
  const std::string_view fmt = "(' *** Start_',A,' directive without corresponding',               "
                               "' End_',A,', execution terminated *** ' )";
  const std::string_view w(word);
  if (rd.lougeo != lunout) rt::write(rd.lougeo, fmt, w, w);
  rt::write(lunout, fmt, w, w);
  rt::write(lunerr, fmt, w, w);
  rt::stop({}, rt::kExitError);
}

// ---- Regions --------------------------------------------------------------------------------

// The region being collected from name-based lines.
struct Region {
  bool open = false;
  rt::FixedString<8> name;
  int naz = 0;
  int lastel = 0; // elements of the expression in tx
};

bool one_of(const Token& t, std::initializer_list<std::string_view> ops) {
  for (std::string_view op : ops)
    if (t == op) return true;
  return false;
}

// Adds one region's share of the zone data: a header word per zone, four words per body
// reference, and its neighbour count (0 counts as 5).
void count_region(int naz, int zones, int bodies) {
  const long nazt = static_cast<long>(rd.nazt) + std::abs(naz == 0 ? 5 : naz);
  const long n = static_cast<long>(rd.n) + zones + 4L * bodies;
  if (nazt > INT_MAX / 2 || n > INT_MAX) flabrt("QVZCGI", "ZONE DATA BEYOND THE STORAGE POOL");
  rd.nazt = static_cast<int>(nazt);
  rd.n = static_cast<int>(n);
  ++gomloc.irtru;
  parem.ir += zones;
}

// Writes the comment lines held while the region was open.
void flush_comments() {
  for (int i = 0; i < rd.ncomment; ++i) copy_comment(rd.ccard[static_cast<std::size_t>(i)]);
  rd.ncomment = 0;
}

// A name-based region is complete: its body names are checked, an expression with parentheses
// (or every expression when the option word asks for it) is rewritten as a union of zones, and
// the region goes to the scratch unit.
void finish_region(Region& r) {
  if (!r.open) return;
  r.open = false;
  flush_comments();
  if (r.lastel == 0) {
    rt::write(lunerr, "(' Region ',A8,' has no bodies')", r.name);
    flabrt("QVZCGI", "REGION WITHOUT BODIES");
  }
  const std::span<Token> expr(tx.data(), tx.size());
  bool parentheses = false;
  std::vector<int> rot; // transformations of the bodies, in the order of the expression
  rot.reserve(static_cast<std::size_t>(r.lastel));
  const PoolInts ma = ma_view();
  for (int i = 1; i <= r.lastel; ++i) {
    const Token& t = tokat(expr, i);
    if (t == "(" || t == ")") {
      parentheses = true;
      continue;
    }
    if (one_of(t, {"+", "-", "|"})) continue;
    rt::FixedString<8> bodnam(t.view().substr(0, 8));
    const rt::FixedString<8> asked = bodnam;
    int ibody = 0, ierr = 0;
    nm2bdy(bodnam, ibody, ierr);
    if (ierr != 0) {
      rt::write(rd.lout, "(' Invalid body name: ',A8)", asked);
      rt::write(lunerr, "(' Invalid body name: ',A8)", asked);
      flabrt("QVZCGI", "UNKNOWN BODY NAME");
    }
    rot.push_back(ma.get(8 * ibody));
  }

  std::span<const Token> list(tx.data(), static_cast<std::size_t>(r.lastel));
  if (parentheses || comeps.ipropt > 999) {
    // Bodies in different frames cannot be compared by their boxes: such expressions are
    // optimised with the basic rules only.
    bool mixed = false;
    int later = 0, nlater = 0; // a transformation met further on, and how many distinct ones
    for (auto it = rot.rbegin(); it != rot.rend(); ++it) {
      if (*it != 0 && (nlater > 1 || (nlater == 1 && later != *it))) mixed = true;
      if (nlater == 0) {
        later = *it;
        nlater = 1;
      } else if (*it != later) {
        nlater = 2;
      }
    }
    const int saved = comeps.ipropt;
    int level = saved % 1000;
    comeps.lpropt = false;
    if (mixed) {
      level = std::min(level, 1);
      comeps.lpropt = true;
    }
    comeps.ipropt = level + (saved > 999 ? 1000 : 0);
    int ntx = r.lastel, ntxnew = 0;
    exp2rp(ntx, expr, mxexel);
    rpnorm(ntx, expr, mxexel);
    // The zone list holds at most two tokens per operand and one per product of the normal
    // form (and the leading "|"): as far as it can reach, every element starts as junk.
    const long reach = std::min<long>(mxexel, 3L * ntx + 2);
    std::fill(txnew.begin(), txnew.begin() + reach, kJunk);
    rp2exp(ntx, expr, ntxnew, std::span<Token>(txnew.data(), txnew.size()), mxexel);
    comeps.ipropt = saved;
    for (int i = 0; i < ntxnew; ++i) {
      if (txnew[static_cast<std::size_t>(i)] == kJunk) flabrt("QVZCGI", "7100: TX = JUNK");
      if (txnew[static_cast<std::size_t>(i)] == "") flabrt("QVZCGI", "7100: TX = BLANK");
    }
    list = std::span<const Token>(txnew.data(), static_cast<std::size_t>(ntxnew));
  }

  // The region input opens a zone for the region and for every "|" but a leading one.
  int zones = 1, bodies = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == "|") {
      if (i > 0) ++zones;
    } else if (!one_of(list[i], {"+", "-"})) {
      ++bodies;
    }
  }
  geoscr::write_region_named(rd.lout, r.name, r.naz, list);
  count_region(r.naz, zones, bodies);
}

// Appends a line's tokens from `first` on to the open region's expression.
void append_tokens(Region& r, std::span<const LineToken> tok, int first, int nelem,
                   bool first_card) {
  for (int i = first; i <= nelem; ++i) {
    if (r.lastel >= mxexel) {
      if (first_card) rt::stop_error("More than MXEXEL elements in the zone");
      rt::stop_error(" Qvzcgi: more than MXEXEL elements in the zone");
    }
    tx[static_cast<std::size_t>(r.lastel++)] =
        tok[static_cast<std::size_t>(i - 1)].view().substr(0, 10);
  }
}

bool sign_or_hash(const Token& t) { return t == "+" || t == "-" || t == "#"; }

// Two operators meeting across a line break become one.
Token merge_operators(const Token& a, const Token& b) {
  if (a == "-" && b == "#") rt::stop_error(" NONSENSE - # SEQUENCE");
  if (a == "#" && b == "-") rt::stop_error(" NONSENSE # - SEQUENCE");
  if (a == "#" && b == "#") rt::stop_error(" NONSENSE # # SEQUENCE");
  if (a == "#" || b == "#") return Token("#");
  return Token((a == "-") != (b == "-") ? "-" : "+");
}

// Name-based regions: a line with a name, a neighbour count and an expression opens a region,
// other lines continue its expression; "END" alone ends the regions.
void read_named_regions() {
  std::array<LineToken, kRegionTokens> tok;
  std::array<int, kRegionTokens> len{};
  Region r;
  for (;;) {
    next_line(rd.acard, r.open ? "6500: EOF" : "6100: EOF");
    if (is_comment(rd.acard)) {
      if (!r.open) {
        copy_comment(rd.acard);
        continue;
      }
      if (rd.ncomment >= kMaxComments) flush_comments();
      rd.ccard[static_cast<std::size_t>(rd.ncomment++)] = rd.acard;
      continue;
    }
    int nelem = 0;
    rparse(rd.acard.view(), tok, nelem, len, kRegionTokens, kLineLength);
    if (nelem == 0) continue;
    const auto t = [&](int i) {
      return rt::trim_right(tok[static_cast<std::size_t>(i - 1)].view());
    };
    if (nelem == 1 && t(1) == "END") {
      finish_region(r);
      break;
    }
    const char c1 = t(1).empty() ? ' ' : t(1)[0];
    const bool region_line =
        nelem >= 2 && std::string_view("#()+-|").find(c1) == std::string_view::npos && lnumch(t(2));
    if (region_line) {
      finish_region(r);
      r = Region{};
      r.open = true;
      r.name = t(1).substr(0, std::min<std::size_t>(8, t(1).size()));
      if (rt::read_internal_list(t(2), r.naz) != 0) flabrt("QVZCGI", "UNREADABLE NEIGHBOUR COUNT");
      append_tokens(r, tok, 3, nelem, true);
      continue;
    }
    if (!r.open) flabrt("QVZCGI", "REGION EXPRESSION BEFORE THE FIRST REGION CARD");
    int first = 1;
    const Token head(t(1).substr(0, std::min<std::size_t>(10, t(1).size())));
    if (r.lastel > 0 && len[0] == 1 && sign_or_hash(head) &&
        sign_or_hash(tx[static_cast<std::size_t>(r.lastel - 1)])) {
      tx[static_cast<std::size_t>(r.lastel - 1)] =
          merge_operators(tx[static_cast<std::size_t>(r.lastel - 1)], head);
      first = 2;
    }
    append_tokens(r, tok, first, nelem, false);
  }
  if (vxlgcm.lvxlgm) vxlrgn(parem.ir, rd.nazt, rd.n, rd.lout);
  geoscr::write_region_end(rd.lout);
}

// Number-based regions: the user's fixed region cards, copied unchanged.
void read_fixed_regions() {
  const bool wide = ci7frm.li7frm;
  const int nfield = wide ? 7 : 9;
  const std::string_view fmt = wide ? geoscr::kRegionWide : geoscr::kRegionNarrow;
  std::array<rt::FixedString<2>, 9> zmark;
  std::array<int, 9> body{};
  rt::FixedString<3> marker;
  int naz = 0;
  int zones = 0, bodies = 0, nazc = 0;
  bool open = false;
  const auto close = [&] {
    if (open) count_region(nazc, zones, bodies);
    open = false;
  };
  for (;;) {
    next_line(rd.acard, "5200: EOF");
    if (is_comment(rd.acard)) {
      copy_comment(rd.acard);
      continue;
    }
    // A card starts in columns 1-73; anything else (a blank line, a sequence number) is none.
    // A card's fields end in column 73: a term beyond them would be lost.
    if (lfnbln(rd.acard.view()) > 73) continue;
    check_line_width("QVZCGI", rd.lingeo, rd.acard.view(), data_length(rd.acard.view()), 73,
                     "a region card of the number form",
                     "A region card holds " + std::to_string(nfield) +
                         " terms in columns 11 to 73: go on over a continuation card whose "
                         "columns 3-5 are blank.");
    std::vector<rt::IoItem> items{rt::io_item(marker), rt::io_item(naz)};
    for (int j = 0; j < nfield; ++j) {
      items.push_back(rt::io_item(zmark[static_cast<std::size_t>(j)]));
      items.push_back(rt::io_item(body[static_cast<std::size_t>(j)]));
    }
    check_integer_field(rd.acard.view(), 6, 10, "a region card", "the neighbour count",
                        "AMBIGUOUS REGION CARD");
    const int term = wide ? 9 : 7; // a zone mark of 2 columns and a body number
    for (int j = 0; j < nfield; ++j)
      check_integer_field(rd.acard.view(), 13 + term * j, 10 + term * (j + 1), "a region card",
                          "the body of term " + std::to_string(j + 1), "AMBIGUOUS REGION CARD");
    if (rt::read_str(rd.acard.view(), fmt, items) > 0) flabrt("QVZCGI", "UNREADABLE REGION CARD");
    if (marker == "END") {
      close();
      if (vxlgcm.lvxlgm) vxlrgn(parem.ir, rd.nazt, rd.n, rd.lout);
      rt::write(rd.lout, "(A)", rd.acard.trimmed());
      return;
    }
    rt::write(rd.lout, "(A)", rd.acard.trimmed());
    int j = 0;
    if (marker != "") {
      close();
      open = true;
      nazc = naz;
      zones = 1;
      bodies = 1;
      j = 1;
    }
    for (; j < nfield; ++j) {
      const auto& zm = zmark[static_cast<std::size_t>(j)];
      if (zm == "OR") {
        ++zones;
        ++bodies;
      } else if (zm != "" || body[static_cast<std::size_t>(j)] == 0) {
        break;
      } else {
        ++bodies;
      }
    }
  }
}

// ---- Storage --------------------------------------------------------------------------------

// The geometry area must end within the usable part of the pool before anything is written into
// it: from the area's first word `first` up to word `last`.
void check_pool(long first, long last) {
  if (last <= addrcm.ktmbgn) return;
  rt::write(lunout,
            "(/,1X,'***** Insufficient space for geometry ','allocation in the blank common "
            "*****',/,1X,I11,' cells needed ',I11,' available')",
            last - first + 1, addrcm.ktmbgn - first);
  rt::stop({}, rt::kExitError);
}

} // namespace

void qvzcgi(int& nadd, int& lingeo, int lougeo) {
  rd = Reader{};
  rd.lingeo = lingeo;
  rd.lougeo = lougeo;
  rd.lokinp = lflprs("", rd.lingeo);
  const long first_word = nadd;
  comlio.iout = lougeo;
  gomloc.naad = nadd;

  // A fresh scratch unit for the normalised images.
  if (rt::unit_opened(rd.lout)) rt::close_unit(rd.lout);
  if (rt::open_unit(rd.lout, rt::OpenSpec{{}, rt::Status::Scratch}) != 0)
    flabrt("QVZCGI", "CANNOT OPEN THE GEOMETRY SCRATCH UNIT");

  bool lsuccs = true;
  vxlinp(gomloc.naad, rd.lingeo, lougeo, lsuccs);
  if (!lsuccs) {
    rt::write(lunerr, "(A)", " *** Error while reading the geometry file ***");
    rt::write(lunout, "(A)", " *** Error while reading the geometry file ***");
  }

  const TitleCard tc = read_title();
  if (!lsuccs) flabrt("GEOINP", "ERROR WHILE READING GEOMETRY");

  // Bodies, then the voxel cage and its boxes, then the body end record.
  if (global.lnmgeo)
    read_named_bodies();
  else
    read_fixed_bodies(tc.high_precision);
  ++rd.ll3;
  if (vxlgcm.lvxlgm) vxlbdy(rd.n, rd.ll3, rd.l2, rd.l1, rd.lout);
  geoscr::write_body_end(rd.lout, global.lnmgeo);
  check_directives_closed();
  if (rd.n > 1) rd.lused = rd.l1 - 5;

  // Body tables: fpd on an odd word after whatever the area holds already, then ma.
  gomloc.numb = rd.n / 8;
  gomloc.lfpd = rd.lused;
  gomloc.kfpd = gomloc.naad % 2 == 0 ? gomloc.naad + 1 : gomloc.naad + 2;
  if (gomloc.kfpd % 2 == 0) flabrt("QVZCGI", "INVALID FPD ARRAY ALIGNMENT");
  check_pool(first_word, static_cast<long>(gomloc.kfpd) + 2L * gomloc.lfpd + rd.n - 1);
  gomloc.kma = gomloc.kfpd + 2 * gomloc.lfpd;
  gomloc.ldata = gomloc.ltma = rd.n;
  int nbody = 0, icread = 0, lfpdck = 0;
  bodygn(ma_view(), fpd_view(), nbody, icread, rd.lingeo, lougeo, rd.lout, lfpdck);
  if (gomloc.ltma != rd.n) flabrt("QVZCGI", "LTMA.NE.LTMABD");
  if (lfpdck != gomloc.lfpd) flabrt("QVZCGI", "LFPD.NE.LFPDCK");

  // Regions.
  gomloc.irtru = 0;
  parem.ir = 0;
  rd.nazt = 0;
  if (global.lnmgeo)
    read_named_regions();
  else
    read_fixed_regions();

  // Region tables.
  const int irtru = gomloc.irtru;
  const int numr = parem.ir;
  gomloc.ldata = rd.n;
  gomloc.numr = numr;
  gomloc.ltma = rd.n + 2 * rd.nazt;
  if (vxlgcm.lvxlgm) vxlchk();
  geoarea_layout(numr, irtru);
  // Up to the lattice-cell table, whose length the lattice cards decide.
  check_pool(first_word, gltloc.klat - 1L);
  const PoolInts mriz = mriz_view(), mmiz = mmiz_view();
  for (int i = 1; i <= irtru; ++i) {
    mriz(i) = i;
    mmiz(i) = i;
  }
  const int ltmasv = gomloc.ltma;
  int n = 8 * gomloc.numb + 1;
  regngn(ma_view(), fpd_view(), locreg_view(), numbod_view(), iror_view(), mriz, mrcz_view(), mmiz,
         mmcz_view(), ir1_view(), ir2_view(), mrdn_view(), rgnm_view(), 8 * gomloc.numb, n, icread,
         rd.lingeo, lougeo, rd.lout);
  if (gomloc.ltma != ltmasv) flabrt("QVZCGI", "LTMA.NE.LTMASV");
  if (gomloc.irtru != irtru || gomloc.numr != numr) flabrt("QVZCGI", "REGION COUNTS CHANGED");
  if (vxlgcm.lvxlgm) vxlchk();

  // Distinct region codes before the lattice cards, the zone-search list, the volumes.
  {
    std::vector<int> codes(static_cast<std::size_t>(irtru));
    for (int i = 1; i <= irtru; ++i) codes[static_cast<std::size_t>(i - 1)] = mriz.get(i);
    std::sort(codes.begin(), codes.end());
    gomloc.nir = static_cast<int>(std::unique(codes.begin(), codes.end()) - codes.begin());
  }
  const PoolInts nsor = nsor_view();
  for (int z = 1; z <= numr; ++z) nsor(z) = 0;
  flgvli(gomloc.nir, tc.ivlflg, vol_view(), rd.lingeo, lougeo);

  // Lattice cells, then the nearest-boundary flags.
  const PoolNames latnam = latnam_view();
  for (int i = 1; i <= irtru; ++i) latnam.set(i, "");
  gltloc.kljump = 1;
  latinp(rd.lingeo, lougeo);
  latset();
  dnrset(ma_view(), fpd_view(), locreg_view(), numbod_view(), ir1_view(), ir2_view(), mrdn_view(),
         rd.lingeo, lougeo);

  nadd = gltloc.klat + gltloc.nltcll - nadd;
  gomloc.naad = nadd;
  cmgchk();
  if (vxlgcm.lvxlgm) vxlchk();
  // The normalised images are read back: the scratch unit is given back to the run, whose
  // result files may ask for its number.
  rt::close_unit(rd.lout);
  comlio.iout = lunout;
  lingeo = rd.lingeo;
}

} // namespace voran
