#include "input/preprocessor.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "input/formats.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "numerics/strings.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

Lflpst& st = lflpst;

// The directive in hand, for the messages of its stops.
std::string_view directive_in_hand;

// Stops the run for a directive the preprocessor cannot take: the reason (kept as the abort
// reason), then the directive as read and what to do, on the listing, the error unit and the
// standard output.
[[noreturn]] void refuse(std::string_view reason, std::string_view cure) {
  const std::string lines[] = {" *** Preprocessor directive: " +
                                   std::string(rt::trim_right(directive_in_hand)),
                               " *** " + std::string(cure) + " ***"};
  flabrt("LFLPRP", reason, lines);
}

// Starts the state of a pass afresh (the caller's unit is not touched here).
void initialise() {
  st.luntio.fill(0);
  st.luntio(0) = 5;
  st.chioun.fill(rt::FixedString<80>{});
  st.ncnest = 0;
  st.ndefin = 0;
  st.ncurio = 0;
  st.nbslio = 0;
  st.cwdefi.fill(rt::FixedString<40>{});
  st.lengcw.fill(0);
  st.ldefnd.fill(false);
  st.ndfnst.fill(0);
  st.idfnst.fill(0);
  st.lcurrn = true;
  st.lfirst = false;
}

// The file name of a directive or an opener call: from `first` (1-based) to the end of the
// line, cut to 80 characters and before the first "!" and "*", trailing blanks dropped.
rt::FixedString<80> file_name(std::string_view card, int first) {
  std::string_view name;
  if (first <= static_cast<int>(card.size())) name = card.substr(first - 1);
  name = name.substr(0, std::min<std::size_t>(name.size(), 80));
  name = name.substr(0, name.find('!'));
  name = name.substr(0, name.find('*'));
  return rt::FixedString<80>(rt::trim_right(name));
}

// Index of the code word (appended undefined when new).
int lookup(std::string_view word) {
  for (int i = 1; i <= st.ndefin; ++i)
    if (st.lengcw(i) == static_cast<int>(word.size()) && st.cwdefi(i).sub(1, st.lengcw(i)) == word)
      return i;
  if (st.ndefin >= Lflpst::mxcwdf)
    refuse("TOO MANY CODEWORDS INVOLVED",
           "a deck (with its included files) names at most 100 different code words in #define, "
           "#undef, #if and #elif: use fewer code words, e.g. one word for lines that go together");
  ++st.ndefin;
  st.cwdefi(st.ndefin) = word;
  st.lengcw(st.ndefin) = static_cast<int>(word.size());
  st.ldefnd(st.ndefin) = false;
  return st.ndefin;
}

// Appends a condition to the current level.
void append_condition(int idx) {
  int& n = st.ndfnst(st.ncnest);
  if (n >= Lflpst::mxcond)
    refuse("TOO MANY #ELIF AT ONE LEVEL: IDFNST FULL",
           "an #if block takes at most 99 #elif lines: split it into blocks that follow one "
           "another");
  ++n;
  st.idfnst(n, st.ncnest) = idx;
}

// Activity of the current section, from the current definitions of every open level.
bool activity() {
  st.lcurrn = false;
  for (int k = st.ncnest; k >= 1; --k) {
    if (st.ndfnst(k) <= 0) flabrt("LFLPRP", "NDFNST(IN)=<0");
    for (int j = 1; j <= st.ndfnst(k); ++j) {
      const int c = st.idfnst(j, k);
      const int i = std::abs(c);
      if (i < 1 || i > st.ndefin) flabrt("LFLPRP", "IDCUR NONSENSE");
      if ((c > 0) != st.ldefnd(i)) return false;
    }
  }
  st.lcurrn = true;
  return true;
}

enum class Directive { If, Elif, Ifndef, Else, Endif, Define, Undef, Include };

} // namespace

bool lflprp(std::string_view card, int& luinpt) {
  directive_in_hand = card;
  if (st.lfirst) {
    initialise();
    luinpt = 5;
  }
  const rt::FixedString<132> cardhl(card);
  const int lrcl = std::min<int>(static_cast<int>(card.size()), 132);
  std::array<rt::FixedString<40>, Lflpst::mxhelp> chelp;
  std::array<int, Lflpst::mxhelp> lqhelp{};
  int nhelp = 0;
  parse(cardhl.view(), chelp, nhelp, lqhelp, lrcl);
  go2lcs(chelp[0]);

  Directive d;
  const rt::FixedString<40>& word = chelp[0];
  if (word == "#if" || word == "#ifdef")
    d = Directive::If;
  else if (word == "#elif")
    d = Directive::Elif;
  else if (word == "#ifndef")
    d = Directive::Ifndef;
  else if (word == "#else")
    d = Directive::Else;
  else if (word == "#endif")
    d = Directive::Endif;
  else if (word == "#define")
    d = Directive::Define;
  else if (word == "#undef")
    d = Directive::Undef;
  else if (word == "#include")
    d = Directive::Include;
  else
    refuse("UNKNOWN DIRECTIVE",
           "a line beginning with # is a directive: #define, #undef, #if, #ifdef, #elif, "
           "#else, #endif or #include; correct the word, or write a comment line with * "
           "in column 1");

  // The code word: field 2 exactly as written, at most 40 characters.
  auto code_word = [&]() -> std::string_view {
    if (nhelp < 2 || lqhelp[1] <= 0)
      refuse("DIRECTIVE WITHOUT CODEWORD",
             "#define, #undef, #if, #ifdef and #elif take a code word after a blank: add it");
    return chelp[1].view().substr(0, std::min(lqhelp[1], 40));
  };

  switch (d) {
  case Directive::If:
    if (st.ncnest >= Lflpst::mxnest)
      refuse("MAX NESTING LEVEL EXCEEDED",
             "#if blocks nest at most 10 deep: close a block with #endif before the next #if, "
             "or join the conditions of nested blocks in one code word");
    ++st.ncnest;
    if (st.ndfnst(st.ncnest) != 0) flabrt("LFLPRP", "NONSENSE NDFNST");
    append_condition(lookup(code_word()));
    break;
  case Directive::Elif: {
    if (st.ncnest < 1)
      refuse("ELIF IN 1ST POSITION",
             "#elif without an open #if block: add the #if it belongs to, or remove it");
    const int n = st.ndfnst(st.ncnest);
    if (n < 1 || st.idfnst(n, st.ncnest) <= 0)
      refuse("MISPLACED ELIF",
             "#elif after the #else of its block: the #elif lines of a block come before its "
             "#else");
    st.idfnst(n, st.ncnest) = -st.idfnst(n, st.ncnest);
    append_condition(lookup(code_word()));
    break;
  }
  case Directive::Ifndef:
    refuse("#ifndef not implemented",
           "#ifndef is not available: write #if with the code word, an empty section, then "
           "#else and the lines");
  case Directive::Else: {
    if (st.ncnest < 1)
      refuse("ELSE IN 1ST POSITION",
             "#else without an open #if block: add the #if it belongs to, or remove it");
    const int n = st.ndfnst(st.ncnest);
    if (n < 1 || st.idfnst(n, st.ncnest) <= 0)
      refuse("MISPLACED ELSE", "a second #else in one block: a block has at most one #else");
    st.idfnst(n, st.ncnest) = -st.idfnst(n, st.ncnest);
    break;
  }
  case Directive::Endif:
    if (st.ncnest < 1)
      refuse("ENDIF IN 1ST POSITION",
             "#endif without an open #if block: add the #if it belongs to, or remove it");
    for (int j = 1; j <= st.ndfnst(st.ncnest); ++j) st.idfnst(j, st.ncnest) = 0;
    st.ndfnst(st.ncnest) = 0;
    --st.ncnest;
    break;
  default: break;
  }

  if (!activity()) return false;

  switch (d) {
  case Directive::Define:
  case Directive::Undef: st.ldefnd(lookup(code_word())) = d == Directive::Define; break;
  case Directive::Include: {
    if (st.ncurio >= Lflpst::mxiolv)
      refuse("Too many nested #include cards",
             "included files nest at most 5 deep: put the lines of the deepest file into the "
             "file that includes it");
    ++st.ncurio;
    // Columns 1 to 8 hold "#include"; the name starts at the first non-blank after them.
    const std::string_view rest = cardhl.view().substr(8, static_cast<std::size_t>(lrcl) - 8);
    const rt::FixedString<80> name = file_name(cardhl.view(), 8 + lfnbln(rest));
    st.chioun(st.ncurio) = name;
    st.luntio(st.ncurio) = 100 - st.ncurio;
    luinpt = st.luntio(st.ncurio);
    int ierr = 0;
    oauxfi(name.trimmed(), luinpt, "OLD", ierr);
    if (ierr != 0)
      refuse("Included file not found",
             "the file \"" + std::string(name.trimmed()) +
                 "\" cannot be opened: the name is the rest of the line up to a ! or *; give "
                 "the path of an existing file, relative to the folder the run starts in");
    break;
  }
  default: break;
  }
  return true;
}

bool lflprs(std::string_view, int&) { return st.lcurrn || st.lfirst; }

bool lflpri(std::string_view, int& luinpt) {
  if (st.ncurio <= st.nbslio) return false;
  if (luinpt != st.luntio(st.ncurio)) flabrt("LFLPRI", "INPUT FILE UNIT MISMATCH");
  rt::close_unit(luinpt);
  st.luntio(st.ncurio) = 0;
  --st.ncurio;
  luinpt = st.luntio(st.ncurio);
  return true;
}

bool lflpro(std::string_view card, int& luinpt) {
  // A geometry file opened before any directive of the pass starts the state here, so that a
  // directive read later does not discard the level opened now.
  if (st.lfirst) initialise();
  if (st.ncurio >= Lflpst::mxiolv) flabrt("LFLPRO", "Already too many I/O levels");
  ++st.ncurio;
  const rt::FixedString<80> name = file_name(card, lfnbln(card));
  const int unit = luinpt != 0 ? std::abs(luinpt) : 100 - st.ncurio;
  int ierr = 0;
  oauxfi(name.trimmed(), unit, luinpt > 0 ? "OLD" : "UNFORMATTED OLD", ierr);
  if (ierr != 0) flabrt("LFLPRO", "New I/O file not found");
  st.chioun(st.ncurio) = name;
  st.luntio(st.ncurio) = unit;
  luinpt = unit;
  return true;
}

bool lflprb(std::string_view, int& luinpt) {
  if (luinpt == 0) {
    st.nbslio = 0;
  } else if (luinpt > 0) {
    if (luinpt != st.luntio(st.ncurio)) flabrt("LFLPRB", "Baseline I/O unit mismatch");
    st.nbslio = st.ncurio;
  } else {
    int level = -1;
    for (int k = st.ncurio; k >= 0; --k)
      if (st.luntio(k) == -luinpt) {
        level = k;
        break;
      }
    if (level < 0) flabrt("LFLPRB", "Requested baseline I/O not found");
    st.nbslio = level;
  }
  return true;
}

bool lflprr(std::string_view, int&) {
  if (!st.lfirst) {
    if (st.ncnest > 0) {
      const std::string lines[] = {" *** " + std::to_string(st.ncnest) +
                                   " #if block(s) not closed by #endif at the end of the input "
                                   "(or of the geometry): add the #endif lines ***"};
      flabrt("LFLPRR", "UNCLOSED PREPROCESSOR DIRECTIVE", lines);
    }
    if (st.ncurio > 0) flabrt("LFLPRR", "UNCLOSED INCLUDED FILE");
    if (st.nbslio > 0) flabrt("LFLPRR", "I/O BASELINE > 0");
  }
  st.lfirst = true;
  return true;
}

} // namespace voran
