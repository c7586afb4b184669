#include "numerics/input_line.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "numerics/flabrt.hpp"
#include "runtime/io.hpp"
#include "runtime/stop_report.hpp"

namespace voran {

int data_length(std::string_view line) {
  const std::size_t last = line.find_last_not_of(' ');
  return last == std::string_view::npos
             ? 0
             : static_cast<int>(std::min<std::size_t>(last + 1, 1 << 30));
}

std::string line_source(int unit) {
  const std::string name = rt::unit_name(unit);
  return name.empty()           ? "unit " + std::to_string(unit)
         : name == "/dev/stdin" ? std::string("the standard input")
                                : "file " + name;
}

void check_line_width(std::string_view routine, int unit, std::string_view line, int length,
                      int width, std::string_view what, std::string_view cure) {
  if (length <= width) return;
  const std::string file = line_source(unit);
  rt::note_card(line);
  const std::array<std::string, 2> why{" Line " + std::to_string(rt::records_read(unit)) + " of " +
                                           file + " holds characters up to column " +
                                           std::to_string(length) + "; " + std::string(what) +
                                           " is read in its first " + std::to_string(width) +
                                           " columns, and the rest of the line would be lost.",
                                       " " + std::string(cure)};
  flabrt(routine, "INPUT LINE LONGER THAN " + std::to_string(width) + " COLUMNS", why);
}

void check_line_tabs(std::string_view routine, int unit, std::string_view line,
                     std::string_view what, std::string_view cure) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return;
  rt::note_card(line);
  const std::array<std::string, 3> why{
      " *** There is a TAB inside the following input line, please remove it !!! ***",
      " " + std::string(line.substr(0, 80)),
      " Line " + std::to_string(rt::records_read(unit)) + " of " + line_source(unit) + ", " +
          std::string(what) + ", holds a TAB in column " + std::to_string(tab + 1) + ": " +
          std::string(cure)};
  flabrt(routine, "TAB IN AN INPUT LINE", why);
}

} // namespace voran
