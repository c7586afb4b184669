#include "input/cncprs.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/formats.hpp"
#include "input/known_compounds.hpp"
#include "input/nmwprs.hpp"
#include "input/preprocessor.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/input_line.hpp"
#include "numerics/strings.hpp"
#include "records/cdwrch.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr int mxelem = 66;      // free-layout fields kept per card
constexpr int mxskln = 1000000; // lines passed over inside an inactive section
constexpr int kLineLength = 132;

constexpr std::string_view kAmbiguousFormat =
    "(' *** The ',A,' field ',A10,' of the ','following input card ***',/,1X,A80,/,"
    "' *** does not contain a valid formatted real number!!! ***',/,"
    "' *** It is ambiguous and it could be read differently by different number readers ***',"
    "/,1X,'*** depending whether it defaults or ','not to the blank=0 formatted input rule ***')";
constexpr std::string_view kNumberExpectedFormat =
    "(' *** The ',A,' field ',A10,' of the ','following input card ***',/,1X,A80,/,"
    "' *** does not contain a valid formatted real number    ***',/,"
    "' *** when one is expected ***')";
// The same, with a line for a card whose region fields take numbers only.
constexpr std::string_view kRegionNumberExpectedFormat =
    "(' *** The ',A,' field ',A10,' of the ','following input card ***',/,1X,A80,/,"
    "' *** does not contain a valid formatted real number    ***',/,"
    "' *** when one is expected ***',/,"
    "' *** EXPTRANS by region takes region numbers, not region names,',"
    "' in WHAT(4) to WHAT(6) ***')";

void both_units(std::string_view fmt, auto const&... items) {
  rt::write(lunout, fmt, items...);
  rt::write(lunerr, fmt, items...);
}

// The lines that explain a fixed-format card whose text does not keep to its fields (see
// fixed_layout_slip), for the messages of the card being split; empty in free format.
std::vector<std::string>& layout_slip() {
  static std::vector<std::string> lines;
  return lines;
}

// The message of a card that stops the run: on the listing, the error unit and standard
// output, where the reason of every stop is shown; then the explanation of a fixed-format card
// whose text crosses its fields, if it does.
[[noreturn]] void card_stop(std::string_view fmt, auto const&... items) {
  both_units(fmt, items...);
  rt::write(iounit::lunstd, fmt, items...);
  for (const std::string& line : layout_slip()) {
    both_units("(A)", line);
    rt::write(iounit::lunstd, "(A)", line);
  }
  rt::stop_error("");
}

// A field that ends in "&" on a card whose SDUM is blank: the "&" of a continuation card stands
// in SDUM (column 71 on in fixed format), so the card was read as a first card (an "&" in
// column 70 lies in WHAT(6)).  Puts the line that says so first among the lines a stop of the
// card adds to its message.
void continuation_hint(std::string_view text, std::string_view sdum, bool lfree) {
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos || text[last] != '&' || lnnbln(sdum) != 0) return;
  layout_slip().insert(
      layout_slip().begin(),
      lfree ? " *** SDUM, the 8th field, is blank, so this card is no continuation card and was "
              "read as a first one: the \"&\" that marks a continuation is its 8th field ***"
            : " *** SDUM (columns 71-80) is blank, so this card is no continuation card and was "
              "read as a first one: the \"&\" that marks a continuation goes in column 71 ***");
}

[[noreturn]] void field_error(std::string_view fmt, int field, std::string_view text,
                              const rt::FixedString<kLineLength>& card) {
  const rt::FixedString<10> shown(text);
  const rt::FixedString<80> line(card.view());
  if (!global.lfrfmt) continuation_hint(text, card.sub(71, 80), false);
  card_stop(fmt, ordinal(field), shown, line);
}

// ---- Numbers --------------------------------------------------------------------------------

// Converts the text of a real number: an optional sign, digits with at most one decimal point,
// an optional exponent (E, e, D or d, an optional sign, digits).  Blanks must have been removed.
// A value beyond the double range is refused, one below it reads as zero; the conversion
// raises no floating-point exception either way.
bool convert_real(std::string_view s, double& value) {
  std::size_t p = 0;
  bool negative = false;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
  std::string_view ipart, fpart;
  std::size_t q = p;
  while (q < s.size() && s[q] >= '0' && s[q] <= '9') ++q;
  ipart = s.substr(p, q - p);
  p = q;
  if (p < s.size() && s[p] == '.') {
    q = ++p;
    while (q < s.size() && s[q] >= '0' && s[q] <= '9') ++q;
    fpart = s.substr(p, q - p);
    p = q;
  }
  if (ipart.empty() && fpart.empty()) return false;
  long exponent = 0;
  if (p < s.size()) {
    const char e = s[p];
    if (e != 'E' && e != 'e' && e != 'D' && e != 'd') return false;
    ++p;
    bool eneg = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) eneg = s[p++] == '-';
    if (p >= s.size()) return false;
    for (; p < s.size(); ++p) {
      if (s[p] < '0' || s[p] > '9') return false;
      if (exponent < 100000) exponent = exponent * 10 + (s[p] - '0');
    }
    if (eneg) exponent = -exponent;
  }
  // Decimal magnitude of the leading significant digit: tells overflow from underflow.
  long magnitude = 0;
  bool nonzero = false;
  const std::size_t lead = ipart.find_first_not_of('0');
  if (lead != std::string_view::npos) {
    magnitude = static_cast<long>(ipart.size() - lead);
    nonzero = true;
  } else {
    const std::size_t f = fpart.find_first_not_of('0');
    if (f != std::string_view::npos) {
      magnitude = -static_cast<long>(f);
      nonzero = true;
    }
  }
  if (!nonzero) {
    value = negative ? -0.0 : 0.0;
    return true;
  }
  std::string text;
  text.reserve(ipart.size() + fpart.size() + 12);
  text.append(ipart.empty() ? std::string_view("0") : ipart);
  text.push_back('.');
  text.append(fpart);
  text.push_back('e');
  text.append(std::to_string(exponent));
  double v = 0.0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the largest double: refused; below the smallest: zero.
    if (magnitude + exponent > 0) return false;
    v = 0.0;
  } else if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    return false;
  }
  value = negative ? -v : v;
  return true;
}

// A fixed-layout field read as one number: the blanks before and after it do not count, a
// blank field is 0.  Blanks inside the number are not dropped: "1 5" is refused as no number,
// not read as 15 (the card splitter stops at such a field before, naming its two words).
bool fixed_number(std::string_view field, double& value) {
  const std::string_view word = rt::trim(field);
  if (word.empty()) {
    value = 0.0;
    return true;
  }
  if (word.find(' ') != std::string_view::npos) return false;
  return convert_real(word, value);
}

// A free-form number: the first word of the field (a blank field is not a number).
bool free_number(std::string_view field, double& value) {
  const int lf = lfnbln(field);
  if (lf > static_cast<int>(field.size())) return false;
  std::string_view w = field.substr(static_cast<std::size_t>(lf - 1));
  w = w.substr(0, w.find(' '));
  return convert_real(w, value);
}

// ---- Lines read by the splitter itself ------------------------------------------------------

// The next line of the deck in `buf`; at the end of an included file reading goes on in the
// including one.  The deck must not end here: the card being passed over needs the line.
void next_line(rt::FixedString<kLineLength>& buf, int& luinpt, int& ncread) {
  static std::string rec;
  while (true) {
    const int ios = rt::read_record(luinpt, rec);
    if (ios == rt::kIoOk) break;
    if (ios == rt::kIoEnd) {
      if (lflpri(buf.view(), luinpt)) continue;
      flabrt("CNCPRS", "END OF INPUT INSIDE A SKIPPED CARD");
    }
    flabrt("CNCPRS", "READ ERROR ON THE INPUT DECK");
  }
  buf = rec;
  ++ncread;
}

bool is_keyword(const rt::FixedString<8>& cntcrd, std::string_view word) { return cntcrd == word; }

// Region fields that take region numbers only: WHAT(4) to WHAT(6) of EXPTRANS in its region
// form (WHAT(1), read before them, not negative). Every other card with region fields also
// takes region names there.
bool region_numbers_only(const rt::FixedString<8>& cntcrd, int field, double what1) {
  return is_keyword(cntcrd, "EXPTRANS") && field >= 4 && what1 >= -5e-16;
}

bool starts_with(std::string_view s, std::string_view w) {
  return s.size() >= w.size() && s.substr(0, w.size()) == w;
}

// Splits a two-kind name code: the units digit is tried first, the tens digit second; a units
// digit of 0 leaves the tens kind alone.
void split_kinds(int code, int& k1, int& k2) {
  if (code < 10) {
    k1 = code;
    k2 = 0;
  } else if (code % 10 == 0) {
    k1 = code / 10;
    k2 = 0;
  } else {
    k1 = code % 10;
    k2 = code / 10;
  }
}

// The kinds of name a WHAT field takes, for the message of a name that resolves to nothing
// (or of any kind); empty for a field that takes no name.
std::string name_kinds(bool any_name, int k1, int k2) {
  auto kind = [](int k) -> std::string_view {
    switch (k) {
    case 1: return "particle name";
    case 2: return "material name";
    case 3: return "region or lattice-cell name";
    case 4: return "particle or particle-group name";
    case 5: return "USRBIN mesh name";
    case 6: return "estimator name (USRBDX, USRTRACK, USRCOLL, USRYIELD, RESNUCLE)";
    case 7: return "ROT-DEFI transformation name";
    case 8: return "estimator type (USRBIN, USRBDX, USRTRACK, USRCOLL, USRYIELD)";
    case 16: return "USRBDX estimator name";
    case 26: return "USRTRACK or USRCOLL estimator name";
    case 36: return "USRYIELD estimator name";
    case 46: return "RESNUCLE estimator name";
    default: return {};
    }
  };
  if (any_name) return "particle, material, region, estimator or transformation name";
  if (kind(k1).empty()) return {};
  std::string text(kind(k1));
  if (k2 > 0 && k2 != k1 && !kind(k2).empty()) {
    text += " nor ";
    text += kind(k2);
  }
  return text;
}

// The message of a keyword that is no keyword: the run stops at the card (the card loop ends
// it); the nearest keyword of the table is named, and a fixed-format reading of a free-format
// card (a keyword followed by a blank inside columns 1-8) is told apart.
void unknown_keyword(const rt::FixedString<8>& cntcrd, std::string_view card) {
  const std::string_view typed = cntcrd.trimmed();
  // Keywords are upper case: a keyword typed in lower case is near its upper-case form.
  std::array<char, 8> up{};
  for (std::size_t i = 0; i < typed.size(); ++i)
    up[i] = typed[i] >= 'a' && typed[i] <= 'z' ? static_cast<char>(typed[i] - 'a' + 'A') : typed[i];
  const std::string_view upper(up.data(), typed.size());
  const std::string_view first = card.substr(0, std::min(card.find(' '), card.size()));
  int best = 99;
  std::string_view nearest;
  for (int k = 1; k <= mxkwrd; ++k) {
    const std::string_view keyword = cdwrch.contcd(k).trimmed();
    if (!first.empty() && first.size() < typed.size() && first == keyword) {
      both_units("(/,' *** Unknown control code: ',A8,', the run stops ***',/,"
                 "' *** ',A,' is a keyword: in fixed format the keyword fills columns 1-8; "
                 "a free-format deck needs a line FREE before its first free-format card ***',/)",
                 cntcrd, keyword);
      return;
    }
    const int d = edit_distance(upper, keyword);
    if (d < best) {
      best = d;
      nearest = keyword;
    }
  }
  if (!typed.empty() && best <= std::max<int>(2, static_cast<int>(typed.size()) / 2)) {
    both_units("(/,' *** Unknown control code: ',A8,', the run stops ***',/,"
               "' *** the nearest keyword is ',A,': correct the keyword in columns 1-8 ***',/)",
               cntcrd, nearest);
  } else {
    both_units("(/,' *** Unknown control code: ',A8,', the run stops ***',/,"
               "' *** no keyword is close to it: the keyword fills columns 1-8, in upper case "
               "***',/)",
               cntcrd);
  }
}

// The run of text about the edge between the fixed-format fields k and k + 1 of a card of at
// least 80 columns (from, to: its first and last column, from 1), or {0, 0} where a side of the
// edge is blank.
std::pair<int, int> run_across_edge(const std::string& c, int k) {
  const auto text_at = [&](int column) { return c[static_cast<std::size_t>(column - 1)] != ' '; };
  const int edge = 10 * k + 10; // last column of field k
  if (!text_at(edge) || !text_at(edge + 1)) return {0, 0};
  int from = edge;
  while (from > 10 * k + 1 && text_at(from - 1)) --from;
  int to = edge + 1;
  while (to < 80 && text_at(to + 1)) ++to;
  return {from, to};
}

// Whether WHAT(i) of the keyword isw takes a name where it holds no number; SDUM (i = 7) is a
// word, and where the keyword is not known (isw outside the table) any field may be a name.
bool takes_name(int i, int isw) {
  if (i == 7 || isw < 1 || isw > mxkwrd) return true;
  return global.lnminp && cdwrcm.kpcont(i, isw) != 0;
}

// The text of the 10-column field k of a card of at least 80 columns: WHAT(k), SDUM for k = 7.
std::string_view fixed_field(const std::string& c, int k) {
  return std::string_view(c).substr(static_cast<std::size_t>(10 * k), 10);
}

// Whether the text that touches the edge of the fixed-format fields k and k + 1 reads as one
// number although the two fields do not read apart (fields_read_apart): a number cut in two
// ("1.15374e+06" in columns 51-61, read as 1.15374 and, with the "6" and the blanks dropped,
// another number; "10.0" in columns 19-22, read as 10 and 0), which the run would take without
// a word.  Fields that touch and read apart are two numbers, or a number and a name, as the
// layout reads them ("       -21" before "1.0000E+01"; "      -22." before the region "D1").
bool number_cut_at_edge(const std::string& c, int k, int isw) {
  const auto [from, to] = run_across_edge(c, k);
  if (from == 0) return false;
  double v = 0.0;
  if (!convert_real(std::string_view(c).substr(static_cast<std::size_t>(from - 1),
                                               static_cast<std::size_t>(to - from + 1)),
                    v))
    return false;
  return !fields_read_apart(fixed_field(c, k), fixed_field(c, k + 1), takes_name(k + 1, isw));
}

// Whether a number of a fixed-format card of the keyword isw runs across the edge of two WHAT
// fields (number_cut_at_edge).  WHAT(6) before the word of SDUM is not tested: SDUM is a word
// even where the two would read as one number ("      20.0E1": the estimator E1).
bool number_across_edge(std::string_view card, int isw) {
  std::string c(card.substr(0, std::min<std::size_t>(card.size(), 80)));
  c.resize(80, ' ');
  for (int k = 1; k <= 5; ++k)
    if (number_cut_at_edge(c, k, isw)) return true;
  return false;
}

// The first WHAT field of a fixed-format card that holds two words and passes for a number
// (lnumst counts blanks anywhere in it), as "6      10." in WHAT(6): with the blanks inside
// dropped it would be read as one number, 610, that nobody wrote.  0 when there is none.  A
// field with two words that is no number is a name, which resolves or stops by itself.
int number_of_two_words(std::string_view card) {
  std::string c(card.substr(0, std::min<std::size_t>(card.size(), 80)));
  c.resize(80, ' ');
  for (int k = 1; k <= 6; ++k) {
    const std::string_view f = fixed_field(c, k);
    if (rt::trim(f).find(' ') != std::string_view::npos && lnumst(f, 10)) return k;
  }
  return 0;
}

} // namespace

void cncprs(std::string_view acard, int ipass, rt::FixedString<8>& cntcrd, double* what,
            rt::FixedString<10>& sdum10, int& isw, bool& lskip, int& ncskip, int& ncread,
            int& luinpt, bool& lokinp) {
  lskip = false;
  const rt::FixedString<kLineLength> card(acard);
  const bool lfree = global.lfrfmt;

  // Working fields: the free-layout elements and the text of each WHAT with its length.
  std::array<rt::FixedString<mxfrln>, mxelem> txelem;
  std::array<int, mxelem> lenel{};
  int nelem = 0;
  std::array<rt::FixedString<mxfrln>, 6> chwhat;
  std::array<int, 6> lnwhat{};

  if (lfree) {
    parse(card.view(), txelem, nelem, lenel, kLineLength);
    cntcrd = txelem[0].sub(1, 8);
  } else {
    cntcrd = card.sub(1, 8);
    for (int i = 1; i <= 6; ++i) {
      chwhat[i - 1] = card.sub(10 * i + 1, 10 * i + 10);
      lnwhat[i - 1] = 10;
    }
  }

  layout_slip().clear();
  check_line_tabs("CNCPRS", luinpt, card.view(), "a card of the deck");
  if (!lfree) layout_slip() = fixed_layout_slip(card.view());

  // Keyword, then the synonyms.
  isw = 0;
  for (int k = 1; k <= mxkwrd; ++k)
    if (cdwrch.contcd(k) == cntcrd) {
      isw = k;
      break;
    }
  if (isw == 0) {
    for (int j = 1; j <= mxkwsy; ++j) {
      const int target = cdwrcm.icodsy(j);
      if (target >= 1 && target <= mxkwrd && cdwrch.codsyn(j) == cntcrd) {
        isw = target;
        rt::write(lunout,
                  "(' ******** !!!!!!!',' OBSOLETE CODEWORD','    !!!!!!! ********',/,"
                  "' ******** !!!!!!!',' USE ',A8,' INSTEAD !!!!!!! ********')",
                  cdwrch.contcd(isw));
        break;
      }
    }
  }
  if (isw == 0) {
    // The obsolete keywords keep their places 100 and 101 of the whole table, so that the
    // card loop can tell them from an unknown keyword; they are ignored, any other word stops.
    for (int j = 1; j <= mxkwob; ++j)
      if (cdwrch.codobs(j) == cntcrd) isw = mxkwrd + mxkwsy + j;
    if (isw > 0)
      both_units("(/,' *** Unknown control code: ',A8,', ignored *** ',/)", cntcrd);
    else
      unknown_keyword(cntcrd, lfree ? std::string_view{} : card.trimmed());
    return;
  }
  // With the keyword known, so are the fields that take names.
  if (!lfree) layout_slip() = fixed_layout_slip(card.view(), isw);

  // ---- Pass and geometry-mode decision ----
  const int kpass = cdwrcm.kpsscd(1, isw);
  if ((global.lnminp && kpass != ipass) || (cdwrcm.kpsscd(3, isw) == 0 && global.kflgeo == -1)) {
    lskip = true;
    const bool later = ipass < kpass;
    if (later) ++ncskip;
    const int iskip = cdwrcm.kpsscd(2, isw);
    rt::FixedString<kLineLength> bcard;

    if (iskip > 0) {
      // Data lines of the card; comment lines, lines blank in columns 1-20 and preprocessor
      // lines do not count, nor do the lines of a section the preprocessor switches off.
      for (int l = 1; l <= iskip; ++l) {
        while (true) {
          bcard.blank();
          next_line(bcard, luinpt, ncread);
          if (bcard(1) == '*' || lnnbln(bcard.sub(1, 20)) == 0) continue;
          if (bcard(1) == '#') {
            lokinp = lflprp(bcard.view(), luinpt);
            int nskip = 0;
            while (!lokinp) {
              if (++nskip > mxskln) flabrt("CNCPRS", "NO END OF INACTIVE SECTION");
              bcard.blank();
              next_line(bcard, luinpt, ncread);
              if (bcard(1) == '#') lokinp = lflprp(bcard.view(), luinpt);
            }
            continue;
          }
          if (later) ++ncskip;
          break;
        }
      }
      return;
    }
    if (iskip == 0) return;
    if (is_keyword(cntcrd, "GEOBEGIN")) {
      // The geometry skip needs the card's numbers (its units); SDUM is not set.
      for (int i = 0; i < 6; ++i) what[i] = 0.0;
      auto read_field = [&](int i, std::string_view text, int len) {
        if (len <= 0 || lnnbln(text) == 0) return;
        text = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(len)));
        if (!free_number(text, what[i - 1])) field_error(kNumberExpectedFormat, i, text, card);
      };
      if (lfree) {
        for (int j = 2; j <= std::min(nelem, 7); ++j)
          read_field(j - 1, txelem[j - 1].view(), lenel[j - 1]);
      } else {
        for (int i = 1; i <= 6; ++i) read_field(i, chwhat[i - 1].view(), 10);
      }
      return;
    }
    if (iskip == -1) return;
    if (iskip >= -99) {
      if (is_keyword(cntcrd, "DETECT")) return;
      flabrt("CNCPRS", "-100 < ISKIP < -1");
    }
    if (is_keyword(cntcrd, "OPEN")) {
      // The file-name line, unless the card asks for a scratch file.
      if (card.sub(1, 80).find("SCRATCH") != std::string_view::npos) return;
      next_line(bcard, luinpt, ncread);
      if (later) ++ncskip;
      return;
    }
    if (is_keyword(cntcrd, "COMMENT")) {
      const std::string_view word = lfree ? txelem[7].sub(1, 5) : card.sub(71, 75);
      int nlines = 1;
      if (word == "MODEL" || word == "INPUT") {
        nlines = kpass == ipass ? 0 : 1;
      } else {
        const std::string_view count =
            lfree ? (nelem >= 2 ? txelem[1].view().substr(
                                      0, static_cast<std::size_t>(std::clamp(lenel[1], 0, 40)))
                                : std::string_view{})
                  : card.sub(11, 20);
        if (lnnbln(count) != 0) {
          double v = 0.0;
          if (!free_number(count, v)) field_error(kNumberExpectedFormat, 1, count, card);
          nlines = rt::nint(v);
        }
      }
      for (int l = 1; l <= nlines; ++l) {
        next_line(bcard, luinpt, ncread);
        if (later) ++ncskip;
      }
      return;
    }
    flabrt("CNCPRS", "UNKNOWN SKIP CARD");
  }

  // ---- A card of this pass: field texts ----
  if (lfree) {
    for (int j = 2; j <= 7; ++j) {
      if (j <= nelem && lenel[j - 1] > 0) {
        if (lenel[j - 1] > mxfrln) {
          both_units("(1X,A)", card.trimmed());
          flabrt("CNCPRS", "FIELD LONGER THAN 40 CHARACTERS");
        }
        chwhat[j - 2] = txelem[j - 1];
        lnwhat[j - 2] = lenel[j - 1];
      } else {
        chwhat[j - 2] = "0.0";
        lnwhat[j - 2] = 3;
      }
    }
    sdum10 = nelem >= 8 ? txelem[7].sub(1, 10) : std::string_view{};
  } else {
    sdum10 = card.sub(71, 80);
    if (is_keyword(cntcrd, "TITLE") || is_keyword(cntcrd, "COMMENT") ||
        is_keyword(cntcrd, "DEFAULTS") || is_keyword(cntcrd, "STOP")) {
      for (auto& t : chwhat) t.blank();
    } else {
      if (number_across_edge(card.view(), isw))
        card_stop("(/,' *** The following fixed-format input card does not keep to its fields: "
                  "a number runs across the edge of two of them and would be read as two "
                  "numbers ***',/,1X,A,/,' *** run stopped ***')",
                  card.trimmed());
      if (const int k = number_of_two_words(card.view()); k > 0) {
        const std::string why =
            " *** The following fixed-format input card does not keep to its fields: WHAT(" +
            std::to_string(k) + ") (columns " + std::to_string(10 * k + 1) + "-" +
            std::to_string(10 * k + 10) + ") holds two words, \"" +
            std::string(rt::trim(chwhat[k - 1].sub(1, 10))) +
            "\", and would be read as one number ***";
        card_stop("(/,A,/,1X,A,/,' *** run stopped ***')", why, card.trimmed());
      }
      // A number that does not fill its field up to column 10 is accepted only as a plain
      // decimal with a point: it reads the same whether trailing blanks count as zeros or not.
      for (int i = 1; i <= 6; ++i) {
        const std::string_view f = chwhat[i - 1].sub(1, 10);
        if (lnnbln(f) == 0 || f[9] != ' ' || !lnumst(f, 10)) continue;
        if (f.find('.') == std::string_view::npos ||
            f.find_first_of("EeDdGg") != std::string_view::npos)
          field_error(kAmbiguousFormat, i, f, card);
      }
    }
  }

  // ---- Numbers and names ----
  const std::string_view sdum8 = sdum10.sub(1, 8);
  for (int i = 1; i <= 6; ++i) {
    const std::string_view text =
        chwhat[i - 1].view().substr(0, static_cast<std::size_t>(std::min(lnwhat[i - 1], 40)));
    if (lnumst(text, lnwhat[i - 1])) {
      const bool ok = lfree ? free_number(text, what[i - 1]) : fixed_number(text, what[i - 1]);
      if (!ok) field_error(kNumberExpectedFormat, i, text, card);
      continue;
    }
    const int code = cdwrcm.kpcont(i, isw);
    if (!global.lnminp || code == 0) {
      if (region_numbers_only(cntcrd, i, what[0]))
        field_error(kRegionNumberExpectedFormat, i, text, card);
      field_error(kNumberExpectedFormat, i, text, card);
    }

    std::string_view name;
    if (const int ll = lnnbln(text); ll > 0) {
      const int lf = lfnbln(text);
      name = text.substr(static_cast<std::size_t>(lf - 1), static_cast<std::size_t>(ll - lf + 1));
    }
    double sign = 1.0;
    if (code < 0 && !name.empty() && (name[0] == '+' || name[0] == '-')) {
      if (name[0] == '-') sign = -1.0;
      name.remove_prefix(1);
    }

    const int acode = std::abs(code);
    int k1 = 0, k2 = 0;
    const bool any_name = acode >= 10000;
    if (any_name) {
      k1 = 1;
      k2 = 2;
    } else if (acode >= 100) {
      split_kinds(sdum8.find('&') != std::string_view::npos ? acode / 100 : acode % 100, k1, k2);
    } else {
      split_kinds(acode, k1, k2);
    }

    if (is_keyword(cntcrd, "DCYSCORE")) {
      // Estimator names of the kind that SDUM names.
      if (starts_with(sdum8, "USRBIN") || sdum8 == "EVENTBIN") {
        if (k2 != 5) flabrt("CNCPRS", "DCYSCORE:5.NEQV.USRBIN");
        k1 = 5;
        k2 = 0;
      } else {
        if (k1 != 6) flabrt("CNCPRS", "DCYSCORE:6.NEQV.ESTIMAT");
        k2 = 0;
        if (starts_with(sdum8, "USRBDX"))
          k1 = 16;
        else if (sdum8 == "USRTRACK" || starts_with(sdum8, "USRCOLL"))
          k1 = 26;
        else if (sdum8 == "USRYIELD")
          k1 = 36;
        else if (sdum8 == "RESNUCLE")
          k1 = 46;
        else
          flabrt("CNCPRS", "DCYSCORE:UNKNOWN EST.");
      }
    } else if (is_keyword(cntcrd, "AUXSCORE") && (i == 4 || i == 5)) {
      // Estimator names of the type given in WHAT(1) of the same card.
      const int n = rt::nint(what[0]);
      if (n == 0 || n == 2) {
        if (k2 != 5) flabrt("CNCPRS", "AUXSCORE:5.NEQV.USRBIN");
        k1 = 5;
        k2 = 0;
      } else {
        if (k1 != 6) flabrt("CNCPRS", "AUXSCORE:6.NEQV.ESTIMAT");
        k2 = 0;
        if (n == 1)
          k1 = 16;
        else if (n == 3 || n == 4)
          k1 = 26;
        else if (n == 5)
          k1 = 36;
        else
          flabrt("CNCPRS", "DEQSCORE:UNKNOWN EST.");
      }
    }

    const int len = static_cast<int>(name.size());
    double value = 0.0;
    bool ok = false;
    nmwprs(k1, name, len, value, ok);
    if (!ok && k2 > 0) nmwprs(k2, name, len, value, ok);
    if (any_name) {
      while (!ok && k2 <= 6) {
        k1 += 2;
        k2 += 2;
        nmwprs(k1, name, len, value, ok);
        if (!ok) nmwprs(k2, name, len, value, ok);
      }
    }
    if (!ok && k1 == 2) {
      const int m = inmkwc(name.substr(0, 8));
      if (m > 0) {
        value = m;
        ok = true;
      }
    }
    if (!ok) {
      continuation_hint(name, sdum10.view(), lfree);
      // A known compound becomes a material of the run at the first card that names it where
      // only a material may stand (inmkwc, above); a field of region or material names does
      // not make one, so that a deck that uses no such material is told so.
      if ((k1 == 2 || k2 == 2 || any_name) && is_known_compound(name.substr(0, 8)))
        card_stop("(/,' *** Unable to resolve name element ',A,' in card ***',/,1X,A,/,"
                  "' *** ',A,' is a known compound, but no material of this run: a known "
                  "compound becomes one at the first card that names it where only a material "
                  "may stand (ASSIGNMA, say) ***',/,"
                  "' *** this deck uses no ',A,' before this card: leave it out of the card, or "
                  "assign it to a region before the card ***',/,"
                  "' *** run stopped ***')",
                  name, card.trimmed(), name, name);
      if (k1 == 2 || k2 == 2)
        card_stop("(/,' *** Unable to resolve name element ',A,' in card ***',/,1X,A,/,"
                  "' *** ',A,' is neither a predefined material nor a known compound, nor a "
                  "material defined by an earlier MATERIAL card (with COMPOUND cards for a "
                  "compound) ***',/,"
                  "' *** define it with MATERIAL (and COMPOUND), or see the predefined materials "
                  "and known compounds in the user guide, section MATERIAL ***',/,"
                  "' *** run stopped ***')",
                  name, card.trimmed(), name);
      const std::string kinds = name_kinds(any_name, k1, k2);
      if (kinds.empty())
        card_stop("(/,' *** Unable to resolve name element ',A,' in card ***',/,1X,A,/,"
                  "' *** this field of the card takes no name: write a number ***',/,"
                  "' *** run stopped ***')",
                  name, card.trimmed());
      card_stop("(/,' *** Unable to resolve name element ',A,' in card ***',/,1X,A,/,"
                "' *** ',A,' is no ',A,' known at this card: check its spelling, and define it "
                "before the card ***',/,"
                "' *** run stopped ***')",
                name, card.trimmed(), name, kinds);
    }
    what[i - 1] = sign * value;
  }

  // ---- STERNHEI: a material name in SDUM becomes the material index ----
  if (global.lnminp && is_keyword(cntcrd, "STERNHEI")) {
    const std::string_view s8 = sdum10.sub(1, 8);
    if (lnnbln(s8) != 0 && !lunust(s8, 8)) {
      const int lf = lfnbln(s8);
      const rt::FixedString<8> left(s8.substr(static_cast<std::size_t>(lf - 1)));
      double value = 0.0;
      bool ok = false;
      nmwprs(2, left.trimmed(), static_cast<int>(left.trimmed().size()), value, ok);
      if (ok) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %5d    ", rt::nint(value));
        sdum10 = std::string_view(buf, 10);
      } else {
        sdum10 = left.view();
      }
    }
  }
}

std::vector<std::string> fixed_layout_slip(std::string_view card, int isw) {
  std::string c(card.substr(0, std::min<std::size_t>(card.size(), kLineLength)));
  if (c.size() < 80) c.resize(80, ' ');
  const auto text_at = [&](int column) { return c[static_cast<std::size_t>(column - 1)] != ' '; };
  const auto field_name = [](int k) { // k = 1..7: WHAT(1)..WHAT(6), SDUM
    return k == 7 ? std::string("SDUM") : "WHAT(" + std::to_string(k) + ")";
  };
  std::vector<std::string> why;
  if (text_at(9) || text_at(10))
    why.push_back(" *** columns 9-10 hold text, but they are not read: the keyword is columns "
                  "1-8 and WHAT(1) begins at column 11 ***");
  // A word across the edge of two fields: a number cut in two (number_cut_at_edge), or a word
  // of which neither part is a number (a name cut in two).  A number that fills its field up to
  // the edge, followed at once by another number or a word ("      10.0Dose"), and a name
  // followed at once by a number keep to their fields.
  for (int k = 1; k <= 6; ++k) {
    const int edge = 10 * k + 10; // last column of field k
    const auto [from, to] = run_across_edge(c, k);
    if (from == 0) continue;
    const std::string_view before = std::string_view(c).substr(
        static_cast<std::size_t>(from - 1), static_cast<std::size_t>(edge - from + 1));
    const std::string_view after = std::string_view(c).substr(static_cast<std::size_t>(edge),
                                                              static_cast<std::size_t>(to - edge));
    double v = 0.0;
    if (number_cut_at_edge(c, k, isw) || (!convert_real(before, v) && !convert_real(after, v)))
      why.push_back(" *** a word runs from column " + std::to_string(edge) + " into column " +
                    std::to_string(edge + 1) + ", across the edge of " + field_name(k) + " and " +
                    field_name(k + 1) + ": it is read as two fields ***");
  }
  for (int k = 1; k <= 6; ++k) {
    const std::string_view f = std::string_view(c).substr(static_cast<std::size_t>(10 * k), 10);
    const std::size_t first = f.find_first_not_of(' ');
    if (first == std::string_view::npos) continue;
    const std::size_t last = f.find_last_not_of(' ');
    if (f.substr(first, last - first + 1).find(' ') != std::string_view::npos)
      why.push_back(" *** " + field_name(k) + " holds two words, \"" +
                    std::string(f.substr(first, last - first + 1)) +
                    "\": a field holds one number or one name ***");
  }
  if (c.size() > 80 && c.find_first_not_of(' ', 80) != std::string::npos)
    why.push_back(" *** text beyond column 80 is not read ***");
  if (why.empty()) return why;

  std::vector<std::string> lines;
  lines.push_back(
      " *** fixed format reads a card in fields of 10 columns: the keyword in columns "
      "1-8, WHAT(1) in 11-20, ..., WHAT(6) in 61-70, SDUM in 71-80; this card as read:");
  std::string shown = " ***   columns 1-8 \"" + c.substr(0, 8) + "\"";
  if (text_at(9) || text_at(10)) shown += ", columns 9-10 \"" + c.substr(8, 2) + "\"";
  for (int k = 1; k <= 7; ++k) {
    const std::string f = c.substr(static_cast<std::size_t>(10 * k), 10);
    if (f.find_first_not_of(' ') == std::string::npos) continue;
    const std::string item = ", " + field_name(k) + " (" + std::to_string(10 * k + 1) + "-" +
                             std::to_string(10 * k + 10) + ") \"" + f + "\"";
    if (shown.size() + item.size() > 130) {
      lines.push_back(shown + ",");
      shown = " ***   " + item.substr(2);
    } else {
      shown += item;
    }
  }
  lines.push_back(shown);
  lines.insert(lines.end(), why.begin(), why.end());
  lines.push_back(" *** keep each number or name within its 10 columns; a free-format deck needs "
                  "a line FREE before its first free-format card ***");
  return lines;
}

} // namespace voran
