// Lines of the input that hold more than the columns their reader reads.
#pragma once
#include <string>
#include <string_view>

namespace voran {

// Stops the run when the line just read from `unit` holds data beyond the `width` columns its
// reader reads: `length` is the column of its last character that counts (as rt::read_line
// gives it), `line` the columns that were read.  The stop names the line's number and file, its
// length, the width, what the line is (`what`) and the cure (`cure`), so that no line is cut
// without a word.
// The column of the last character of `line` that counts as data: trailing blanks do not.
int data_length(std::string_view line);

void check_line_width(std::string_view routine, int unit, std::string_view line, int length,
                      int width, std::string_view what, std::string_view cure);

// The file that `unit` reads, as a stop names it: "the standard input", "file NAME" or "unit N".
std::string line_source(int unit);

// Stops the run when `line`, just read from `unit`, holds a TAB, as the deck's cards do: a TAB
// stands for as many blanks as the editor chose, so the columns and words of the line cannot be
// told.  The stop names the line's number and file, the column of the first TAB, what the
// line is (`what`) and the cure (`cure`).
void check_line_tabs(std::string_view routine, int unit, std::string_view line,
                     std::string_view what,
                     std::string_view cure = "a TAB stands for as many blanks as the editor "
                                             "chose, so the fields of the line cannot be told; "
                                             "write blanks instead.");

} // namespace voran
