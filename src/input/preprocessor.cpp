#include "input/preprocessor.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "input/formats.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "numerics/strings.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

Lflpst& st = lflpst;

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
  if (st.ndefin >= Lflpst::mxcwdf) flabrt("LFLPRP", "TOO MANY CODEWORDS INVOLVED");
  ++st.ndefin;
  st.cwdefi(st.ndefin) = word;
  st.lengcw(st.ndefin) = static_cast<int>(word.size());
  st.ldefnd(st.ndefin) = false;
  return st.ndefin;
}

// Appends a condition to the current level.
void append_condition(int idx) {
  int& n = st.ndfnst(st.ncnest);
  if (n >= Lflpst::mxcond) flabrt("LFLPRP", "TOO MANY #ELIF AT ONE LEVEL: IDFNST FULL");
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
    flabrt("LFLPRP", "UNKNOWN DIRECTIVE");

  // The code word: field 2 exactly as written, at most 40 characters.
  auto code_word = [&]() -> std::string_view {
    if (nhelp < 2 || lqhelp[1] <= 0) flabrt("LFLPRP", "DIRECTIVE WITHOUT CODEWORD");
    return chelp[1].view().substr(0, std::min(lqhelp[1], 40));
  };

  switch (d) {
  case Directive::If:
    if (st.ncnest >= Lflpst::mxnest) flabrt("LFLPRP", "MAX NESTING LEVEL EXCEEDED");
    ++st.ncnest;
    if (st.ndfnst(st.ncnest) != 0) flabrt("LFLPRP", "NONSENSE NDFNST");
    append_condition(lookup(code_word()));
    break;
  case Directive::Elif: {
    if (st.ncnest < 1) flabrt("LFLPRP", "ELIF IN 1ST POSITION");
    const int n = st.ndfnst(st.ncnest);
    if (n < 1 || st.idfnst(n, st.ncnest) <= 0) flabrt("LFLPRP", "MISPLACED ELIF");
    st.idfnst(n, st.ncnest) = -st.idfnst(n, st.ncnest);
    append_condition(lookup(code_word()));
    break;
  }
  case Directive::Ifndef: flabrt("LFLPRP", "#ifndef not implemented");
  case Directive::Else: {
    if (st.ncnest < 1) flabrt("LFLPRP", "ELSE IN 1ST POSITION");
    const int n = st.ndfnst(st.ncnest);
    if (n < 1 || st.idfnst(n, st.ncnest) <= 0) flabrt("LFLPRP", "MISPLACED ELSE");
    st.idfnst(n, st.ncnest) = -st.idfnst(n, st.ncnest);
    break;
  }
  case Directive::Endif:
    if (st.ncnest < 1) flabrt("LFLPRP", "ENDIF IN 1ST POSITION");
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
    if (st.ncurio >= Lflpst::mxiolv) flabrt("LFLPRP", "Too many nested #include cards");
    ++st.ncurio;
    // Columns 1 to 8 hold "#include"; the name starts at the first non-blank after them.
    const std::string_view rest = cardhl.view().substr(8, static_cast<std::size_t>(lrcl) - 8);
    const rt::FixedString<80> name = file_name(cardhl.view(), 8 + lfnbln(rest));
    st.chioun(st.ncurio) = name;
    st.luntio(st.ncurio) = 100 - st.ncurio;
    luinpt = st.luntio(st.ncurio);
    int ierr = 0;
    oauxfi(name.trimmed(), luinpt, "OLD", ierr);
    if (ierr != 0) flabrt("LFLPRP", "Included file not found");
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
    if (st.ncnest > 0) flabrt("LFLPRR", "UNCLOSED PREPROCESSOR DIRECTIVE");
    if (st.ncurio > 0) flabrt("LFLPRR", "UNCLOSED INCLUDED FILE");
    if (st.nbslio > 0) flabrt("LFLPRR", "I/O BASELINE > 0");
  }
  st.lfirst = true;
  return true;
}

} // namespace voran
