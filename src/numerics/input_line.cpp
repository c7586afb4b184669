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
      " " + std::string(rt::trim_right(line.substr(0, 80))),
      " Line " + std::to_string(rt::records_read(unit)) + " of " + line_source(unit) + ", " +
          std::string(what) + ", holds a TAB in column " + std::to_string(tab + 1) + ": " +
          std::string(cure)};
  flabrt(routine, "TAB IN AN INPUT LINE", why);
}

std::string file_name_line(std::string_view routine, int unit, std::string_view line,
                           std::string_view what) {
  std::string name(line);
  const std::size_t last = name.find_last_not_of(" \t");
  name.resize(last == std::string::npos ? 0 : last + 1);
  check_line_tabs(routine, unit, name, what,
                  "a file name holds no TAB, which cannot be told from blanks on the listing "
                  "(TABs after the name count as blanks); remove it.");
  return name;
}

bool number_word(std::string_view word) {
  std::size_t p = 0;
  const auto digits = [&] {
    const std::size_t from = p;
    while (p < word.size() && word[p] >= '0' && word[p] <= '9') ++p;
    return p - from;
  };
  if (p < word.size() && (word[p] == '+' || word[p] == '-')) ++p;
  std::size_t mantissa = digits();
  if (p < word.size() && word[p] == '.') {
    ++p;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (p == word.size()) return true;
  const char e = word[p++];
  if (e != 'E' && e != 'e' && e != 'D' && e != 'd') return false;
  if (p < word.size() && (word[p] == '+' || word[p] == '-')) ++p;
  return digits() > 0 && p == word.size();
}

bool fields_read_apart(std::string_view before, std::string_view after, bool after_name) {
  const std::string_view left = rt::trim(before);
  const std::string_view right = rt::trim(after);
  if (right.empty() || !number_word(left)) return false;
  if (!number_word(right)) return after_name && right.find(' ') == std::string_view::npos;
  if (after.back() != ' ') return true; // the number fills its field
  return right.front() != '.' && right.find('.') != std::string_view::npos &&
         right.find_first_of("EeDd") == std::string_view::npos;
}

std::string field_slip(std::string_view card, std::size_t offset, std::size_t width,
                       std::size_t used, std::size_t total) {
  std::string c(card);
  c.resize(offset + width * total, ' ');
  const auto text_at = [&](std::size_t column) { return c[column - 1] != ' '; };
  const auto field_name = [&](std::size_t k) {
    return "field " + std::to_string(k) + " (columns " +
           std::to_string(offset + (k - 1) * width + 1) + "-" + std::to_string(offset + k * width) +
           ")";
  };
  for (std::size_t k = 1; k <= used && k < total; ++k) {
    const std::size_t edge = offset + k * width; // last column of field k
    if (!text_at(edge) || !text_at(edge + 1)) continue;
    std::size_t from = edge;
    while (from > offset + (k - 1) * width + 1 && text_at(from - 1)) --from;
    std::size_t to = edge + 1;
    while (to < c.size() && text_at(to + 1)) ++to;
    const std::string_view all(c);
    if (fields_read_apart(all.substr(edge - width, width), all.substr(edge, width), false))
      continue;
    if (number_word(all.substr(from - 1, edge - from + 1)) &&
        !number_word(all.substr(from - 1, to - from + 1)))
      continue;
    return "a number runs from column " + std::to_string(edge) + " into column " +
           std::to_string(edge + 1) + ", across the edge of " + field_name(k) + " and " +
           field_name(k + 1) +
           ": it is ambiguous and it could be read differently by different number readers";
  }
  for (std::size_t k = 1; k <= used && k <= total; ++k) {
    const std::string_view f = std::string_view(c).substr(offset + (k - 1) * width, width);
    const std::size_t first = f.find_first_not_of(' ');
    if (first == std::string_view::npos) continue;
    const std::string_view word = f.substr(first, f.find_last_not_of(' ') - first + 1);
    if (word.find(' ') == std::string_view::npos) continue;
    return field_name(k) + " holds two words, \"" + std::string(word) +
           "\": a field holds one number, whose blanks would be dropped";
  }
  return {};
}

} // namespace voran
