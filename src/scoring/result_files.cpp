#include "scoring/result_files.hpp"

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
  int exists = 0; // its default file exists already
  int form = 0;   // connected in the other form, or for reading only
  int beyond = 0; // beyond the unit table
  int system = 0; // the system refused the file
  long first = 0; // first and last unit number tried
  long last = 0;
};

// One line per estimator given up since the start of the run: which one and why.
std::vector<std::string> unwritten;

// The unit is connected in the other form, or cannot be written.
void refused(const ResultWords& w, long lout, int nb) {
  rt::write(lunout,
            "(/,5X,'***** I/O unit ',I4,' cannot be opened to write',' formatted (unformatted) "
            "data for ',A,' ',I3,' *****',/,5X,'***** it is ',' already opened in unformatted "
            "(formatted) I/O mode ',' *****',/,5X,'***** try with unit ',I4,' *****')",
            lout, w.estimator, nb, lout + 1);
}

// The name of the default file of a unit that nothing connected.
std::string default_file(long lout) { return "fort." + std::to_string(lout); }

// The open of a new default file failed: its file exists already (a new file never replaces
// one), the unit number lies beyond the unit table, or the system refused the file.
void not_opened(const ResultWords& w, long lout, int nb, int err) {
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

// The results went to another unit than the card asked for: the user is told which file holds
// them, on the standard output as well as on the listing.
void moved(const ResultWords& w, int nb, long asked, int lout) {
  std::string file;
  if (lout == iounit::lunstd) {
    file = "the standard output";
  } else if (lout == lunout) {
    file = "the listing";
  } else {
    const std::string name = rt::unit_name(lout);
    file = "file " + (name.empty() ? default_file(lout) : name);
  }
  for (int unit : {lunout, iounit::lunstd})
    rt::write(unit,
              "(/,1X,'*** The results of ',A,I4,' go to unit ',I4,' (',A,') instead of unit ',I4,"
              "' ***')",
              w.estimator, nb, lout, file, asked);
}

// After ten unit numbers the estimator is given up; the end of the run names it again with the
// reasons (unwritten_results_stop).
void given_up(const ResultWords& w, int nb, const Refusals& why) {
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
  std::string line = rt::format("(A,' ',A,I4)", w.card, w.estimator, nb);
  line += ": units " + std::to_string(why.first) + " to " + std::to_string(why.last) +
          " tried, none usable (" + reasons + ")";
  unwritten.push_back(line);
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
    if (cexpck.ioutun(k) == lout) return k;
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
    if (u != asked) moved(words, nb, asked, u);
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
    const int u = static_cast<int>(lout);
    if (rt::unit_opened(u)) {
      const bool formatted = rt::unit_form(u) == "FORMATTED";
      if (formatted == pass.binary || !rt::unit_writable(u)) {
        refused(words, lout, nb);
        ++why.form;
        continue;
      }
      if (const int k = open_card_entry(lout); k > 0) {
        cexpck.ioutun(k) = -u;
        take_over(pass, words, u);
        header(u);
        return got(u, true);
      }
      // Connected by another part of the run: written to, but neither headed nor closed here.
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
  return {};
}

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
