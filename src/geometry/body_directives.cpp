#include "geometry/body_directives.hpp"

#include <array>
#include <cmath>
#include <string>

#include "geometry/body_input.hpp"
#include "input/formats.hpp"
#include "input/nmwprs.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/strings.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "runtime/fstring.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr int kCardLength = 132;

// The nine accepted spellings of a directive word: "Start"/"End" and the second part each in
// lower case, upper case or with a capital first letter.
using Spellings = std::array<std::string_view, 9>;

constexpr Spellings kStartExpansion = {"$Start_expansion", "$START_EXPANSION", "$START_expansion",
                                       "$start_EXPANSION", "$START_Expansion", "$Start_EXPANSION",
                                       "$start_expansion", "$start_Expansion", "$Start_Expansion"};
constexpr Spellings kStartTranslat = {"$Start_translat", "$START_TRANSLAT", "$START_translat",
                                      "$start_TRANSLAT", "$START_Translat", "$Start_TRANSLAT",
                                      "$start_translat", "$start_Translat", "$Start_Translat"};
constexpr Spellings kStartTransform = {"$Start_transform", "$START_TRANSFORM", "$START_transform",
                                       "$start_TRANSFORM", "$START_Transform", "$Start_TRANSFORM",
                                       "$start_transform", "$start_Transform", "$Start_Transform"};
constexpr Spellings kEndExpansion = {"$End_expansion", "$END_EXPANSION", "$END_expansion",
                                     "$end_EXPANSION", "$END_Expansion", "$End_EXPANSION",
                                     "$end_expansion", "$end_Expansion", "$End_Expansion"};
constexpr Spellings kEndTranslat = {"$End_translat", "$END_TRANSLAT", "$END_translat",
                                    "$end_TRANSLAT", "$END_Translat", "$End_TRANSLAT",
                                    "$end_translat", "$end_Translat", "$End_Translat"};
constexpr Spellings kEndTransform = {"$End_transform", "$END_TRANSFORM", "$END_transform",
                                     "$end_TRANSFORM", "$END_Transform", "$End_TRANSFORM",
                                     "$end_transform", "$end_Transform", "$End_Transform"};

// True when the line begins with one of the spellings (all of one length).
bool starts_with_any(const rt::FixedString<kCardLength>& card, const Spellings& words) {
  const std::string_view head = card.sub(1, static_cast<int>(words[0].size()));
  for (std::string_view w : words)
    if (head == w) return true;
  return false;
}

// Writes one message on the directive unit, again on the listing when that differs, and on
// the error unit; then ends the run.
template <typename... A>
[[noreturn]] void report_and_stop(int lougeo, std::string_view fmt, const A&... items) {
  rt::write(lougeo, fmt, items...);
  if (lougeo != lunout) rt::write(lunout, fmt, items...);
  rt::write(lunerr, fmt, items...);
  rt::stop({}, rt::kExitError);
}

constexpr std::string_view kUnclosedStart =
    "(' *** Start_',A,' directive without corresponding',               ' End_',A,', "
    "execution terminated *** ' )";
constexpr std::string_view kUnmatchedEnd =
    "(' *** End_',A,' directive without corresponding',                 ' Start_',A,', "
    "execution terminated *** ' )";
constexpr std::string_view kBadTransform =
    "(' *** Start_transform directive with ununderstandable',           ' name/numder, "
    "execution terminated *** ',/,A )";
// Arguments of an expansion or a translation that cannot be used: the directive, what is
// wrong with it, and the line.
constexpr std::string_view kBadArguments =
    "(' *** Start_',A,' directive with ',A,', execution terminated *** ',/,A )";

// The line up to its last non-blank character.
std::string_view text_of(const rt::FixedString<kCardLength>& card) {
  return card.sub(1, lnnbln(card.view()));
}

void start_expansion(const rt::FixedString<kCardLength>& card, bool& lexfct, double& expfct,
                     int lougeo) {
  if (lexfct) report_and_stop(lougeo, kUnclosedStart, "expansion", "expansion");
  lexfct = true;
  double factor = expfct;
  const int ios = rt::read_internal_list(card.sub(17, 56), factor);
  if (ios != 0 || !std::isfinite(factor))
    report_and_stop(lougeo, kBadArguments, "expansion", "an unreadable factor", text_of(card));
  // A factor of zero collapses every body (and a quadric would be divided by it); a negative
  // one turns lower and upper limits round.
  if (!(factor > 0.0))
    report_and_stop(lougeo, kBadArguments, "expansion", "a factor that is not positive",
                    text_of(card));
  if (factor > kLargestParameter)
    report_and_stop(lougeo, kBadArguments, "expansion", "a factor beyond 1.0E+30", text_of(card));
  expfct = factor;
}

void start_translation(const rt::FixedString<kCardLength>& card, bool& ltrans, double& xtrans,
                       double& ytrans, double& ztrans, int lougeo) {
  if (ltrans) report_and_stop(lougeo, kUnclosedStart, "translat", "translat");
  ltrans = true;
  constexpr int kMaxElements = 66;
  std::array<rt::FixedString<mxfrln>, kMaxElements> elem;
  std::array<int, kMaxElements> length{};
  int nelem = 0;
  parse(card.sub(16, kCardLength), elem, nelem, length, kCardLength - 15);
  std::array<double, 3> shift{};
  for (int k = 0; k < 3; ++k) {
    const bool present = k < nelem && length[static_cast<std::size_t>(k)] > 0;
    const int ios = present ? rt::read_internal_list(elem[static_cast<std::size_t>(k)].view(),
                                                     shift[static_cast<std::size_t>(k)])
                            : 1;
    if (ios != 0 || !std::isfinite(shift[static_cast<std::size_t>(k)]))
      report_and_stop(lougeo, kBadArguments, "translat", "no three readable numbers",
                      text_of(card));
    if (std::fabs(shift[static_cast<std::size_t>(k)]) > kLargestParameter)
      report_and_stop(lougeo, kBadArguments, "translat", "a shift beyond 1.0E+30", text_of(card));
  }
  xtrans = shift[0];
  ytrans = shift[1];
  ztrans = shift[2];
}

void start_transformation(const rt::FixedString<kCardLength>& card, bool& lrottr, int& irottr,
                          int lougeo) {
  if (lrottr) report_and_stop(lougeo, kUnclosedStart, "transform", "transform");
  lrottr = true;
  // The word: from column 17, leading blanks dropped, up to the first blank.
  const int last = lnnbln(card.view());
  std::string_view word;
  if (last >= 17) {
    const std::string_view rest = card.sub(17, last);
    const int lf = lfnbln(rest);
    if (lf <= static_cast<int>(rest.size())) {
      word = rest.substr(static_cast<std::size_t>(lf - 1));
      word = word.substr(0, word.find(' '));
    }
  }
  bool ok = !word.empty();
  int number = 0;
  if (ok) {
    if (word.size() > 40) flabrt("LEXTRT", "LQ>40");
    const int lq = static_cast<int>(word.size());
    if (lnumst(word, lq)) {
      ok = rt::read_internal_list(word, number) == 0;
    } else {
      int sign = 1;
      std::string_view name = word;
      if (name.front() == '+') {
        name.remove_prefix(1);
      } else if (name.front() == '-') {
        name.remove_prefix(1);
        sign = -1;
      }
      double value = 0.0;
      bool found = false;
      if (!name.empty()) nmwprs(7, name, static_cast<int>(name.size()), value, found);
      ok = found;
      if (ok) number = sign * rt::nint(value);
    }
  }
  // Slots run from 1 to the size of the transformation table; 0 means no transformation.
  if (!ok || number == 0 || number > dimpar::mxrtdf || number < -dimpar::mxrtdf)
    report_and_stop(lougeo, kBadTransform, text_of(card));
  irottr = number;
}

// Number of parameter words of a body type in input form; stops on a type that does not exist.
int given_count(int itype, int nbdyfe, std::string_view chrout, std::string_view fmt,
                std::string_view stop_text) {
  if (itype < 1 || itype > kBodyTypes) {
    rt::write(lunout, fmt, itype);
    rt::stop_error(stop_text);
  }
  const int need = ibias[static_cast<std::size_t>(itype - 1)] + 6;
  if (nbdyfe < need) flabrt(chrout, "TOO FEW BODY PARAMETERS");
  return need;
}

} // namespace

bool lextrt(std::string_view acard, bool& lexfct, bool& ltrans, bool& lrottr, double& expfct,
            double& xtrans, double& ytrans, double& ztrans, int& irottr, int lougeo) {
  const rt::FixedString<kCardLength> card(acard);
  if (card(1) != '$') return false;
  if (starts_with_any(card, kStartExpansion)) {
    start_expansion(card, lexfct, expfct, lougeo);
  } else if (starts_with_any(card, kStartTranslat)) {
    start_translation(card, ltrans, xtrans, ytrans, ztrans, lougeo);
  } else if (starts_with_any(card, kStartTransform)) {
    start_transformation(card, lrottr, irottr, lougeo);
  } else if (starts_with_any(card, kEndExpansion)) {
    if (!lexfct) report_and_stop(lougeo, kUnmatchedEnd, "expansion", "expansion");
    lexfct = false;
    expfct = 1.0;
  } else if (starts_with_any(card, kEndTranslat)) {
    if (!ltrans) report_and_stop(lougeo, kUnmatchedEnd, "translat", "translat");
    ltrans = false;
    xtrans = ytrans = ztrans = 0.0;
  } else if (starts_with_any(card, kEndTransform)) {
    if (!lrottr) report_and_stop(lougeo, kUnmatchedEnd, "transform", "transform");
    lrottr = false;
    irottr = 0;
  } else {
    return false;
  }
  return true;
}

void bdexpn(int itype, std::span<double> bdyfea, int nbdyfe, double expfct) {
  const int n = given_count(itype, std::min(nbdyfe, static_cast<int>(bdyfea.size())), "BDEXPN",
                            "( '1',/,                                                         ' "
                            "*** RUN TIME ATTEMPT TO EXPAND A NON EXISTING BODY',            ' "
                            "TYPE',I5,' RUN STOPPED ***' )",
                            " STOP:BDEXPN-NON-EXISTING-BODY-TYPE");
  auto b = [&](int i) -> double& { return bdyfea[static_cast<std::size_t>(i - 1)]; };
  auto scale = [&](int first, int last) {
    for (int i = first; i <= last; ++i) b(i) *= expfct;
  };
  switch (itype) {
  case body::arb: scale(1, 24); break; // vertices only; the face descriptions stay
  case body::pla: scale(4, 6); break;  // the point; the normal keeps its direction
  case body::qua: {
    // Substituting x/E for x: second-order terms scale by 1/E^2, first-order by 1/E.
    if (!(expfct != 0.0) || !std::isfinite(expfct)) flabrt("BDEXPN", "ZERO EXPANSION FACTOR");
    const double e2 = expfct * expfct;
    for (int i = 1; i <= 6; ++i) b(i) /= e2;
    for (int i = 7; i <= 9; ++i) b(i) /= expfct;
    break;
  }
  default: scale(1, n); break; // every other type: all its words are lengths or coordinates
  }
}

void bdtran(int itype, std::span<double> bdyfea, int nbdyfe, double xtrans, double ytrans,
            double ztrans) {
  given_count(itype, std::min(nbdyfe, static_cast<int>(bdyfea.size())), "BDTRAN",
              "( '1',/,                                                         ' *** RUN TIME "
              "ATTEMPT TO TRANSLATE A NON EXISTING BODY',         ' TYPE',I5,' RUN STOPPED ***' )",
              " STOP:BDTRAN-NON-EXISTING-BODY-TYPE");
  auto b = [&](int i) -> double& { return bdyfea[static_cast<std::size_t>(i - 1)]; };
  auto shift_point = [&](int first) {
    b(first) += xtrans;
    b(first + 1) += ytrans;
    b(first + 2) += ztrans;
  };
  switch (itype) {
  case body::arb:
    for (int j = 0; j < 8; ++j) shift_point(3 * j + 1);
    break;
  case body::sph:
  case body::rcc:
  case body::rec:
  case body::trc:
  case body::box:
  case body::wed: shift_point(1); break;
  case body::ell:
    shift_point(1);
    shift_point(4);
    break;
  case body::rpp:
    b(1) += xtrans;
    b(2) += xtrans;
    b(3) += ytrans;
    b(4) += ytrans;
    b(5) += ztrans;
    b(6) += ztrans;
    break;
  case body::zcc:
  case body::zec:
    b(1) += xtrans;
    b(2) += ytrans;
    break;
  case body::xcc:
  case body::xec:
    b(1) += ytrans;
    b(2) += ztrans;
    break;
  case body::ycc:
  case body::yec:
    b(1) += ztrans;
    b(2) += xtrans;
    break;
  case body::xyp: b(1) += ztrans; break;
  case body::xzp: b(1) += ytrans; break;
  case body::yzp: b(1) += xtrans; break;
  case body::pla: shift_point(4); break;
  case body::qua: {
    // Substituting x - X, y - Y, z - Z: the quadratic terms stay, the linear and constant terms
    // take the cross terms of the shift (all from the coefficients before the shift).
    const double axx = b(1), ayy = b(2), azz = b(3), axy = b(4), axz = b(5), ayz = b(6);
    const double ax = b(7), ay = b(8), az = b(9), a0 = b(10);
    const double x = xtrans, y = ytrans, z = ztrans;
    b(7) = ax - 2.0 * axx * x - axy * y - axz * z;
    b(8) = ay - 2.0 * ayy * y - axy * x - ayz * z;
    b(9) = az - 2.0 * azz * z - axz * x - ayz * y;
    b(10) = a0 + axx * x * x + ayy * y * y + azz * z * z + axy * x * y + axz * x * z + ayz * y * z -
            ax * x - ay * y - az * z;
    break;
  }
  default: break;
  }
}

} // namespace voran
