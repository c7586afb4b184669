#include "scoring/result_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "numerics/flabrt.hpp"
#include "records/caslim.hpp"
#include "records/cexpck.hpp"
#include "records/ctitle.hpp"
#include "records/iounit.hpp"
#include "records/sumcou.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr int kTrials = 10;

long held_values = 0; // values real32 held at the single-precision limit since the last pass

// Why the unit numbers tried for one estimator could not be used.
struct Refusals {
  int exists = 0;   // its default file exists already
  int form = 0;     // connected in the other form, or for reading only
  int beyond = 0;   // beyond the unit table
  int system = 0;   // the system refused the file
  int other = 0;    // another card of the run writes on it
  int scratch = 0;  // connected to a scratch file, which the end of the run deletes
  int standard = 0; // the standard input, the standard output or the listing, not the card's
  long first = 0;   // first and last unit number tried
  long last = 0;
};

// One line per estimator given up since the start of the run: which one and why.
std::vector<std::string> unwritten;

// The units settled before the first history: the searches of the result writers are made in
// advance, in the writers' order, without opening anything, so that the run knows where every
// estimator will write, and stops before its histories when one would find no unit.
struct Settled {
  std::string estimator; // "<card> <words><number>", as the messages name it
  std::string name;      // the name on its card
  long asked = 0;        // unit of the card
  int lout = 0;          // unit settled
  std::string file;      // what is behind it
  std::string stepped;   // the earlier files passed over
};
// A unit that another card of the run writes with records of its own.
struct Other {
  int unit = 0;
  std::string writer;  // the card and what it writes, as the unit list names it
  std::string file;    // what is behind the unit
  bool shared = false; // one of the writers of one pass that share the unit
  bool listed = true;  // named in the list of the settled units
};
// An estimator's name on the unit it writes, for the check of names at START.
struct Named {
  std::string family; // its numbers and names: "binning n." (USRBIN and EVENTBIN), "bdrx n.", ...
  std::string label;  // the estimator as the lists name it, its name included
  std::string name;
  int lout = 0;
};
struct Settling {
  bool active = false;       // the searches only predict
  std::vector<Other> others; // units written by other cards, never given to an estimator
  std::vector<long> created; // default files that the settled passes create
  std::vector<int> closed;   // connected units that a settled pass takes over and so closes
  std::vector<int> claimed;  // entries of the OPEN-card units claimed by a settled pass
  std::vector<Settled> units;
  std::vector<Named> named;      // the estimators with a name, and their units
  std::vector<std::string> lost; // estimators that would find no unit
  Refusals refused;              // why their units could not be used, summed over them
  std::string stepped;           // files passed over by the search under way
  std::string name;              // name of the estimator under way (the SDUM of its card)
};
Settling settling;

template <class T>
bool holds(const std::vector<T>& v, const T& x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// The estimator as the messages and the unit lists name it.
std::string estimator_label(const ResultWords& w, int nb) {
  return rt::format("(A,' ',A,I4)", w.card, w.estimator, nb);
}

// Connected now, and not closed by an earlier settled pass.
bool connected(int u) {
  return rt::unit_opened(u) && !(settling.active && holds(settling.closed, u));
}

// A file of that name exists (a link that leads nowhere included: a new file is not made there
// either).
bool file_exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// A unit passed over while settling: said once, in the list of the settled units.
void passed_over(long lout, std::string_view why) {
  if (!settling.stepped.empty()) settling.stepped += ", ";
  settling.stepped += std::to_string(lout) + " (" + std::string(why) + ")";
}

// The writer that holds a unit of its own; the listing and the standard output, which every
// writer shares, are held by none.
const Other* other_writer(long lout) {
  if (lout == lunout || lout == iounit::lunstd) return nullptr;
  for (const Other& o : settling.others)
    if (o.unit == lout) return &o;
  return nullptr;
}

// The listing's lines of a unit that cannot take an estimator's results: `why` says what holds
// the unit.
void cannot_take(const ResultWords& w, long lout, int nb, const std::string& why) {
  rt::write(lunout,
            "(/,5X,'***** I/O unit ',I4,' cannot be opened to write',' formatted (unformatted) "
            "data for ',A,' ',I3,' *****',/,5X,'***** ',A,' *****',"
            "/,5X,'***** try with unit ',I4,' *****')",
            lout, w.estimator, nb, why, lout + 1);
}

// Another card of the run writes on the unit: its records and the results would be mixed.
void written_elsewhere(const ResultWords& w, long lout, int nb, const Other& o) {
  if (settling.active) return passed_over(lout, "written by " + o.writer);
  cannot_take(w, lout, nb, "it is written by " + o.writer);
}

// The unit is connected in the other form, or cannot be written.
void refused(const ResultWords& w, long lout, int nb) {
  if (settling.active) return passed_over(lout, "connected in the other form or read only");
  cannot_take(w, lout, nb, "it is  already opened in unformatted (formatted) I/O mode ");
}

// The unit is connected to a scratch file (an OPEN card's SCRATCH): results there would vanish
// with it at the end of the run.
void scratch_file(const ResultWords& w, long lout, int nb) {
  if (settling.active) return passed_over(lout, "a scratch file");
  cannot_take(w, lout, nb, "it is connected to a scratch file, deleted at the end of the run");
}

// The standard input, the standard output and the listing, by their unit numbers: they take an
// estimator's results only when its card names them, never as the next unit of a search.
std::string_view standard_stream(long lout) {
  if (lout == iounit::lunin) return "the standard input";
  if (lout == iounit::lunstd) return "the standard output";
  if (lout == lunout) return "the listing";
  return {};
}

void standard_unit(const ResultWords& w, long lout, int nb) {
  const std::string what(standard_stream(lout));
  if (settling.active) return passed_over(lout, what);
  cannot_take(w, lout, nb, "it is " + what + ", which takes results only when the card names it");
}

// The name of the default file of a unit that nothing connected.
std::string default_file(long lout) { return "fort." + std::to_string(lout); }

// The open of a new default file failed: its file exists already (a new file never replaces
// one), the unit number lies beyond the unit table, or the system refused the file.
void not_opened(const ResultWords& w, long lout, int nb, int err) {
  if (settling.active) {
    if (lout > rt::kMaxUnit) return passed_over(lout, "beyond the unit numbers");
    return passed_over(lout, default_file(lout) + " exists");
  }
  std::string why;
  if (lout > rt::kMaxUnit)
    why = "because unit numbers end at " + std::to_string(rt::kMaxUnit);
  else if (err == EEXIST)
    why = "because its file " + default_file(lout) + " already exists";
  else
    why = "because of an unrecognized error";
  rt::write(lunout,
            "(/,5X,'***** I/O unit ',I4,' cannot be opened to write',' formatted (unformatted) "
            "data for ',A,' ',I3,' *****',/,5X,'***** ',A,' ',' *****',"
            "/,5X,'***** try with unit ',I4,' *****')",
            lout, w.estimator, nb, why, lout + 1);
}

// What is behind a unit: the standard output, the listing, or the file it is (or will be, once
// opened as a new default file) connected to.
std::string file_behind(int lout) {
  if (lout == iounit::lunstd) return "the standard output";
  if (lout == lunout) return "the listing";
  const std::string name = rt::unit_name(lout);
  return "file " + (name.empty() || !connected(lout) ? default_file(lout) : name);
}

// The unit this estimator was given before the first history, 0 when none was settled.
int settled_unit(const ResultWords& w, int nb) {
  const std::string label = estimator_label(w, nb);
  for (const Settled& e : settling.units)
    if (e.estimator == label) return e.lout;
  return 0;
}

// The results went to another unit than the card asked for: the user is told which file holds
// them, on the standard output as well as on the listing, unless the list of the units settled
// before the first history said so already.
void moved(const ResultWords& w, int nb, long asked, int lout) {
  if (settled_unit(w, nb) == lout) return;
  for (int unit : {lunout, iounit::lunstd})
    rt::write(unit,
              "(/,1X,'*** The results of ',A,I4,' go to unit ',I4,' (',A,') instead of unit ',I4,"
              "' ***')",
              w.estimator, nb, lout, file_behind(lout), asked);
}

// After ten unit numbers the estimator is given up; the end of the run names it again with the
// reasons (unwritten_results_stop).
void given_up(const ResultWords& w, int nb, const Refusals& why) {
  if (!settling.active)
    for (int unit : {lunout, lunerr, iounit::lunstd})
      rt::write(unit, "(/,1X,'More than 10 unsuccessful attempts to open the ',A,I4,/,1X,A)",
                w.unit_for, nb, w.skipped);
  std::string reasons;
  const auto add = [&](int n, const std::string& text) {
    if (n == 0) return;
    if (!reasons.empty()) reasons += "; ";
    reasons += std::to_string(n) + " " + text;
  };
  add(why.exists, "with an existing file fort.NN, never written over");
  add(why.form, "connected in the other form or for reading only");
  add(why.beyond, "beyond the unit numbers, which end at " + std::to_string(rt::kMaxUnit));
  add(why.system, "whose file the system refused");
  add(why.other, "written by another card of the run");
  add(why.scratch, "connected to a scratch file");
  add(why.standard, "the standard input, the standard output or the listing, which take "
                    "results only when the card names them");
  std::string line = estimator_label(w, nb);
  if (!settling.name.empty()) line += " \"" + settling.name + "\"";
  line += ": units " + std::to_string(why.first) + " to " + std::to_string(why.last) +
          " tried, none usable (" + reasons + ")";
  (settling.active ? settling.lost : unwritten).push_back(line);
  // The per-event binnings, given up as their files are opened at START, join the estimators
  // of the settlement with their reasons.
  Refusals& all = settling.refused;
  all.exists += why.exists;
  all.form += why.form;
  all.beyond += why.beyond;
  all.system += why.system;
  all.other += why.other;
  all.scratch += why.scratch;
  all.standard += why.standard;
}

// What the user can do about the units refused: one cure for each reason met.
std::string cures(const Refusals& why) {
  std::string text;
  const auto add = [&](int n, std::string_view cure) {
    if (n == 0) return;
    text += text.empty() ? "" : "; ";
    text += cure;
  };
  add(why.exists, "move the earlier files fort.NN of these units away from this folder, or run "
                  "in an empty folder");
  add(why.beyond, "give the card a unit number of at most " + std::to_string(rt::kMaxUnit - 9) +
                      ", so that the ten units tried lie within the unit numbers");
  add(why.other, "give the card a unit that no other card of the run writes");
  add(why.form, "give the card a unit that no OPEN card connects in the other form or for "
                "reading only");
  add(why.scratch, "give the card a unit that no OPEN card connects to a scratch file");
  add(why.system, "make the folder writable");
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

bool taken_over(const ResultPass& pass, long lout) {
  for (int i = 1; i <= pass.mio; ++i)
    if (pass.lio(i) == lout) return true;
  return false;
}

void take_over(ResultPass& pass, const ResultWords& w, int lout) {
  if (pass.mio >= ResultPass::mxlio) flabrt(w.routine, "LIO TABLE OF OUTPUT UNITS FULL");
  pass.lio(++pass.mio) = lout;
}

// The entry of the OPEN cards that recorded unit lout and is not claimed yet, 0 when none.
int open_card_entry(long lout) {
  for (int k = 1; k <= cexpck.iopout; ++k)
    if (cexpck.ioutun(k) == lout && !(settling.active && holds(settling.claimed, k))) return k;
  return 0;
}

void write_header(const ResultPass& pass, int lout, bool negated_counts) {
  if (pass.binary)
    write_binary_result_header(lout, negated_counts);
  else
    write_formatted_result_header(lout);
}

} // namespace

ResultUnit result_unit(ResultPass& pass, const ResultWords& words, int nb, int unit,
                       bool negated_counts) {
  const auto header = [&](int u) { write_header(pass, u, negated_counts); };
  return result_unit(pass, words, nb, unit, FileHeader(header));
}

ResultUnit result_unit(ResultPass& pass, const ResultWords& words, int nb, int unit,
                       FileHeader header) {
  const long asked = std::labs(static_cast<long>(unit));
  long lout = asked;
  Refusals why;
  why.first = asked;
  const auto got = [&](int u, bool headed) {
    if (settling.active) {
      settling.units.push_back(
          {estimator_label(words, nb), settling.name, asked, u, file_behind(u), settling.stepped});
      settling.stepped.clear();
      if (!settling.name.empty())
        settling.named.push_back({std::string(words.estimator),
                                  result_unit_label(words, nb, settling.name), settling.name, u});
    } else if (u != asked) {
      moved(words, nb, asked, u);
    }
    return ResultUnit{u, headed};
  };
  for (int itrial = 1; itrial <= kTrials; ++itrial, ++lout) {
    why.last = lout;
    if (taken_over(pass, lout)) return got(static_cast<int>(lout), false);
    // A unit number the unit table does not have cannot be connected or opened.
    if (lout > rt::kMaxUnit) {
      not_opened(words, lout, nb, 0);
      ++why.beyond;
      continue;
    }
    // The standard input, the standard output and the listing are the card's unit or none: a
    // result sent to a file goes to a file.
    if (lout != asked && !standard_stream(lout).empty()) {
      standard_unit(words, lout, nb);
      ++why.standard;
      continue;
    }
    // A unit reserved for this estimator before the first history is its own.
    const Other* o = other_writer(lout);
    if (o && !(!settling.active && settled_unit(words, nb) == lout)) {
      written_elsewhere(words, lout, nb, *o);
      ++why.other;
      continue;
    }
    const int u = static_cast<int>(lout);
    if (connected(u)) {
      const bool formatted = rt::unit_form(u) == "FORMATTED";
      if (formatted == pass.binary || !rt::unit_writable(u)) {
        refused(words, lout, nb);
        ++why.form;
        continue;
      }
      if (u != lunout && u != iounit::lunstd && rt::unit_name(u).empty()) {
        scratch_file(words, lout, nb);
        ++why.scratch;
        continue;
      }
      if (const int k = open_card_entry(lout); k > 0) {
        take_over(pass, words, u);
        if (settling.active) {
          settling.claimed.push_back(k);
          return got(u, false);
        }
        cexpck.ioutun(k) = -u;
        header(u);
        return got(u, true);
      }
      // Connected by another part of the run: written to, but neither headed nor closed here.
      return got(u, false);
    }
    if (settling.active) {
      // The new default file is made unless it exists, or an earlier pass makes it.
      if (holds(settling.created, lout) || file_exists(default_file(lout))) {
        not_opened(words, lout, nb, EEXIST);
        ++why.exists;
        continue;
      }
      take_over(pass, words, u);
      settling.created.push_back(lout);
      return got(u, false);
    }
    take_over(pass, words, u);
    rt::OpenSpec how;
    how.status = rt::Status::New;
    how.form = pass.binary ? rt::Form::Unformatted : rt::Form::Formatted;
    const int err = rt::open_unit(u, how);
    if (err == 0) {
      header(u);
      return got(u, true);
    }
    --pass.mio;
    not_opened(words, lout, nb, err);
    ++(err == EEXIST ? why.exists : why.system);
  }
  given_up(words, nb, why);
  settling.stepped.clear();
  return {};
}

void settle_result_unit(ResultPass& pass, const ResultWords& words, int nb, int unit,
                        std::string_view name) {
  settling.active = true;
  settling.name = std::string(name.substr(0, name.find_last_not_of(' ') + 1));
  result_unit(pass, words, nb, unit, FileHeader([](int) {}));
  settling.name.clear();
  settling.active = false;
}

void settle_result_pass(ResultPass& pass) {
  // The pass closes what it takes over: a later pass finds a connected unit closed, and a new
  // default file made.
  for (int i = 1; i <= pass.mio; ++i)
    if (rt::unit_opened(pass.lio(i))) settling.closed.push_back(pass.lio(i));
  pass.mio = 0;
}

namespace {

void reserve(int unit, std::string_view writer, std::string_view file, bool shared, bool listed) {
  if (unit < 1 || unit > rt::kMaxUnit) return;
  // The listing and the standard output are shared by design: a writer there (a per-event
  // binning printed on 6, say) is named in the list of the settled units and holds nothing.
  if (unit == lunout || unit == iounit::lunstd) {
    if (listed)
      settling.others.push_back({unit, std::string(writer), file_behind(unit), shared, listed});
    return;
  }
  for (const Other& o : settling.others) {
    if (o.unit != unit) continue;
    if (o.writer == writer) return;
    if (shared && o.shared) break;
    for (int u : {lunout, lunerr, iounit::lunstd})
      rt::write(u,
                "(/,1X,'*** Unit ',I0,' is written by ',A,' and by ',A,': their records would "
                "be mixed in one file; give one of them another unit ***')",
                unit, o.writer, writer);
    rt::stop_error("UNIT " + std::to_string(unit) + " WRITTEN BY TWO CARDS");
  }
  settling.others.push_back({unit, std::string(writer),
                             file.empty() ? file_behind(unit) : "file " + std::string(file), shared,
                             listed});
}

} // namespace

void reserve_result_unit(int unit, std::string_view writer, std::string_view file, bool shared) {
  reserve(unit, writer, file, shared, true);
}

void reserve_run_unit(int unit, std::string_view writer) {
  reserve(unit, writer, {}, false, false);
}

int settle_reserved_result_unit(const ResultWords& words, int nb, int unit,
                                std::string_view writer) {
  ResultPass pass(unit < 0);
  settle_result_unit(pass, words, nb, unit, {});
  settle_result_pass(pass);
  const int u = settled_unit(words, nb);
  if (u > 0) reserve(u, writer, {}, false, false);
  return u;
}

void settled_result_name(std::string_view family, std::string label, std::string_view name,
                         int lout) {
  const auto end = name.find_last_not_of(' ');
  if (end == std::string_view::npos || lout == 0) return;
  settling.named.push_back(
      {std::string(family), std::move(label), std::string(name.substr(0, end + 1)), lout});
}

std::string_view unit_writer(int unit) {
  const Other* o = other_writer(unit);
  return o ? std::string_view(o->writer) : std::string_view();
}

std::string result_unit_label(const ResultWords& words, int nb, std::string_view name) {
  std::string label = estimator_label(words, nb);
  const auto end = name.find_last_not_of(' ');
  if (end != std::string_view::npos) label += " \"" + std::string(name.substr(0, end + 1)) + "\"";
  return label;
}

namespace {

// Two estimators of one name in one file cannot be told apart by the readers, which find a
// result by its name in its file: the run stops at START, naming both.  Two of one family (the
// binnings, the boundary estimators, ...) elsewhere, or printed on the listing or the standard
// output, are named: a card that names an estimator (AUXSCORE, DCYSCORE, ...) takes the first
// of that name.
void check_result_names() {
  const std::vector<Named>& v = settling.named;
  std::vector<std::string> clashes;
  for (std::size_t i = 0; i < v.size(); ++i)
    for (std::size_t j = i + 1; j < v.size(); ++j) {
      if (v[i].name != v[j].name) continue;
      const bool shared = v[i].lout == lunout || v[i].lout == iounit::lunstd;
      if (v[i].lout == v[j].lout && !shared) {
        clashes.push_back(v[i].label + " and " + v[j].label + " write one file (unit " +
                          std::to_string(v[i].lout) + ", " + file_behind(v[i].lout) +
                          ") under one name");
      } else if (v[i].family == v[j].family) {
        for (int unit : {lunout, iounit::lunstd})
          rt::write(unit,
                    "(/,1X,'*** ',A,' (unit ',I0,') and ',A,' (unit ',I0,') have one name: a ',"
                    "'card that names it takes the first ***')",
                    v[i].label, v[i].lout, v[j].label, v[j].lout);
      }
    }
  if (clashes.empty()) return;
  for (int unit : {lunout, lunerr, iounit::lunstd}) {
    for (const std::string& c : clashes) rt::write(unit, "(/,1X,'*** ',A,' ***')", c);
    rt::write(unit, "(1X,'*** The readers find a result by its name in its file: give one of ',"
                    "'them another name (the SDUM of its card) or another unit; the run stops ',"
                    "'before its first history ***')");
  }
  rt::stop_error("TWO ESTIMATORS OF ONE NAME ON ONE UNIT");
}

} // namespace

void settled_result_units() {
  // Estimators given up already (the per-event binnings, whose files are opened before the
  // first history) join those that would find no unit.
  for (std::string& l : unwritten) settling.lost.push_back(std::move(l));
  unwritten.clear();
  // The units of the other cards are named with the estimators' that they could clash with.
  // The list is made when the run has estimators: those settled here, or the per-event
  // binnings, whose units are the shared ones among the other writers'.
  const bool per_event = std::any_of(settling.others.begin(), settling.others.end(),
                                     [](const Other& o) { return o.shared; });
  if (!settling.units.empty() || per_event) {
    for (int unit : {lunout, iounit::lunstd}) {
      rt::write(unit, "(/,1X,'*** Result units of the estimators, settled before the first ',"
                      "'history: ***')");
      for (const Other& o : settling.others)
        if (o.listed)
          rt::write(unit, "(1X,'***   ',A,': unit ',I0,', ',A)", o.writer, o.unit, o.file);
      for (const Settled& e : settling.units) {
        std::string line = e.estimator;
        if (!e.name.empty()) line += " \"" + e.name + "\"";
        line += ": unit " + std::to_string(e.lout) + ", " + e.file;
        if (e.lout != e.asked) line += ", instead of unit " + std::to_string(e.asked);
        if (!e.stepped.empty()) line += "; units passed over: " + e.stepped;
        rt::write(unit, "(1X,'***   ',A)", line);
      }
    }
  }
  check_result_names();
  if (settling.lost.empty()) return;
  const std::vector<std::string> lost = std::move(settling.lost);
  settling.lost.clear();
  const std::string cure = cures(settling.refused);
  settling.refused = Refusals{};
  for (int unit : {lunout, lunerr, iounit::lunstd}) {
    rt::write(unit, "(/,1X,'*** ',I0,' estimators would find no unit for their results: ***')",
              static_cast<int>(lost.size()));
    for (const std::string& l : lost) rt::write(unit, "(1X,'***   ',A)", l);
    rt::write(unit, "(1X,'*** ',A,'; the run stops before its first history ***')", cure);
  }
  rt::stop_error("NO RESULT UNIT FOR " + std::to_string(lost.size()) + " ESTIMATORS");
}

void forget_settled_result_units() { settling = Settling{}; }

void unwritten_results_stop() {
  if (unwritten.empty()) return;
  const std::vector<std::string> lines = std::move(unwritten);
  unwritten.clear();
  for (int unit : {lunout, lunerr, iounit::lunstd}) {
    rt::write(unit, "(/,1X,'*** The results of ',I0,' estimators were not written: ***')",
              static_cast<int>(lines.size()));
    for (const std::string& l : lines) rt::write(unit, "(1X,'***   ',A)", l);
  }
  rt::stop_error("RESULTS OF " + std::to_string(lines.size()) + " ESTIMATORS NOT WRITTEN");
}

float real32(double v) {
  constexpr float big = std::numeric_limits<float>::max();
  if (std::fabs(v) > big) {
    ++held_values;
    return v > 0 ? big : -big;
  }
  return static_cast<float>(v);
}

void close_result_pass(ResultPass& pass) {
  for (int i = 1; i <= pass.mio; ++i) rt::close_unit(pass.lio(i));
  pass.mio = 0;
  if (held_values == 0) return;
  rt::write(lunout,
            "(/,1X,'*** ',I0,' result values beyond the single-precision range written as ',1P,"
            "E11.4,' with their sign ***')",
            held_values, double(std::numeric_limits<float>::max()));
  held_values = 0;
}

void write_binary_result_header(int lout, bool negated_counts) {
  const int sign = negated_counts ? -1 : 1;
  const float weight = real32(sumcou.weipri);
  const int ncase = sign * caslim.ncase, mcase = sign * caslim.mcase, flag = 1;
  rt::write_bin(lout, ctitle.runtit, ctitle.runtim, weight, ncase, mcase, flag);
}

void write_formatted_result_header(int lout) {
  // The count is written without exponent as F15.0; its first 14 characters hold the digits
  // right-aligned, without the decimal point that comes last.
  const double histories = caslim.ncase + 1.0e9 * caslim.mcase;
  rt::FixedString<15> chcase;
  rt::write_internal(chcase, "(F15.0)", histories);
  rt::write(lout,
            "(/,1X,'*****',2X,A80,2X,'*****',/,/,10X,A32,/,/,10X,'Total number of particles "
            "followed ',A14,', for a ','total weight of ',1P,E11.4,/)",
            ctitle.runtit, ctitle.runtim, chcase.sub(1, 14), sumcou.weipri);
}

double result_weight(std::string_view results) {
  const double w = sumcou.weipri;
  if (w > 0) return w;
  std::string note = "**** Total primary weight is zero: the ";
  note += results;
  note += " are not per unit primary weight ****";
  rt::write(lunout, "(/,1X,A)", note);
  return 1;
}

} // namespace voran
