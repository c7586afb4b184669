#include "runtime/stop.hpp"
#include "runtime/stop_report.hpp"

#include <array>
#include <cstdio>

#include "runtime/io.hpp"

namespace voran::rt {

namespace {

struct Report {
  int listing = -1;
  int errors = -1;
  std::string card;
  bool card_known = false;
  bool histories = false;                      // the input is over
  std::array<std::string, kReportLines> lines; // ring of the last listing lines
  int next = 0;                                // slot the next line goes to
  int kept = 0;                                // lines in the ring, at most kReportLines
};

Report& report() {
  static Report r;
  return r;
}

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\f'))
    s.remove_suffix(1);
  return s;
}

} // namespace

void stop(std::string_view message, int status) { throw Stop{std::string(message), status}; }

void set_report_units(int listing, int errors) {
  Report& r = report();
  r = Report{};
  r.listing = listing;
  r.errors = errors;
}

void note_card(std::string_view card) {
  Report& r = report();
  r.card.assign(trim_blanks(card));
  r.card_known = !r.card.empty();
  r.histories = r.card.empty();
  r.next = 0;
  r.kept = 0;
}

std::string_view noted_card() { return report().card; }

void reason_follows() {
  Report& r = report();
  r.next = 0;
  r.kept = 0;
}

void keep_listing_text(int unit, std::string_view text) {
  Report& r = report();
  if (unit != r.listing) return;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    const std::string_view line = trim_blanks(text.substr(0, eol));
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (line.find_first_not_of(' ') == std::string_view::npos) continue;
    r.lines[r.next].assign(line);
    r.next = (r.next + 1) % kReportLines;
    if (r.kept < kReportLines) ++r.kept;
  }
}

std::string stop_report(const Stop& s) {
  const Report& r = report();
  std::string out =
      " *** VORAN stopped with an error (exit status " + std::to_string(s.status) + ")";
  if (r.card_known)
    out += " at the input card:\n " + r.card + "\n";
  else if (r.histories)
    out += " while the histories ran.\n";
  else
    out += ".\n";
  const std::string_view message = trim_blanks(s.message);
  if (r.kept > 0 || !message.empty()) {
    out += " *** Reason:\n";
    for (int i = 0; i < r.kept; ++i) {
      const int slot = (r.next - r.kept + i + kReportLines) % kReportLines;
      out += r.lines[slot] + "\n";
    }
    if (!message.empty()) out += (message.front() == ' ' ? "" : " ") + std::string(message) + "\n";
  } else {
    out += " *** No reason was written; the listing (fort.11) shows how far the run went.\n";
  }
  return out;
}

int finish_stop(const Stop& s) {
  flush_all_units();
  if (s.status != kExitOk) {
    const std::string text = stop_report(s);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    const int errors = report().errors;
    if (errors >= 0) {
      // A unit that cannot be written must not turn the report into a second stop.
      try {
        std::string_view rest = text;
        while (!rest.empty()) {
          const std::size_t eol = rest.find('\n');
          rt::write(errors, "(A)", rest.substr(0, eol));
          rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
        }
      } catch (const Stop&) {}
    }
  }
  flush_all_units();
  close_all_units();
  if (!s.message.empty()) std::fprintf(stderr, "%s\n", s.message.c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  return s.status;
}

} // namespace voran::rt
