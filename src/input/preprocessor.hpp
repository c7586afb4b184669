// The input-deck preprocessor: conditional sections selected by code words ("#define",
// "#undef", "#if"/"#ifdef", "#elif", "#else", "#endif"), inclusion of other files ("#include"),
// and the stack of input units from which deck lines are read.
//
// Every reader of deck lines follows one protocol: a line with "#" in column 1 goes to lflprp;
// any other line is used only while the last answer of the preprocessor says the section is
// active; at the end of the file on the current unit the reader calls lflpri, which closes an
// included file and hands back the unit of the including file.
//
// The six entries share one persistent state (lflpst).  Each takes the deck line `card` (at most
// 132 characters) and the caller's current input unit `luinpt` (in and out) and returns a flag.
// Every failure stops the run through flabrt with the entry's name.
#pragma once
#include <string_view>

#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Lflpst {
  static constexpr int mxcwdf = 100; // code words
  static constexpr int mxnest = 10;  // nesting levels of conditions
  static constexpr int mxiolv = 5;   // input levels above the primary input
  static constexpr int mxhelp = 5;   // fields kept per directive line
  static constexpr int mxcond = 100; // conditions per level ("#if" and its "#elif" lines)

  // Code words: text, length, defined flag; entries are added and never removed.
  rt::FArray<rt::FixedString<40>, rt::Dim{1, mxcwdf}> cwdefi;
  rt::FArray<int, rt::Dim{1, mxcwdf}> lengcw{};
  rt::FArray<bool, rt::Dim{1, mxcwdf}> ldefnd{};
  int ndefin = 0;
  // Condition stack: per level the signed code-word indices (+i: word i defined, -i: not).
  int ncnest = 0;
  rt::FArray<int, rt::Dim{1, mxnest}> ndfnst{};
  rt::FArray<int, rt::Dim{1, mxcond}, rt::Dim{1, mxnest}> idfnst{};
  // Input-unit stack: level 0 is the primary input.
  rt::FArray<int, rt::Dim{0, mxiolv}> luntio{};
  rt::FArray<rt::FixedString<80>, rt::Dim{1, mxiolv}> chioun;
  int ncurio = 0;     // current level
  int nbslio = 0;     // baseline: levels at or below it are never closed by lflpri
  bool lfirst = true; // the next directive starts the state afresh
  bool lcurrn = true; // activity computed at the last directive

  Lflpst() { luntio(0) = 5; }
};
// Persistent state of the preprocessor; assigning Lflpst{} returns it to the start of a run.
inline Lflpst lflpst;

// Executes one directive line; true when the lines that follow are to be read.
bool lflprp(std::string_view card, int& luinpt);
// The current activity: true when lines are let through.
bool lflprs(std::string_view card, int& luinpt);
// End of file on `luinpt`: closes an included level and sets luinpt to the level below (true),
// or false at or below the baseline (the real end of the caller's input).
bool lflpri(std::string_view card, int& luinpt);
// Opens the file named in `card` as a new input level: on unit |luinpt| (100 - level when
// luinpt is 0), formatted for luinpt > 0, unformatted otherwise; luinpt becomes the unit.
bool lflpro(std::string_view card, int& luinpt);
// Sets the baseline: luinpt > 0 the current level (whose unit it must be), luinpt < 0 the
// highest level on unit -luinpt, 0 the primary input.
bool lflprb(std::string_view card, int& luinpt);
// End of a pass over the deck: checks that every condition and included file is closed and the
// baseline is 0, then resets the state so that the next pass redefines its code words.
bool lflprr(std::string_view card, int& luinpt);

} // namespace voran
