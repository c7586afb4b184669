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

// A file name read on its own line from `unit`, without the blanks and TABs after it (as an
// editor leaves them); a TAB before or inside the name stops the run through check_line_tabs,
// naming what the name is (`what`): a name holding a TAB is hardly the one meant, and it cannot
// be told from blanks on the listing.
std::string file_name_line(std::string_view routine, int unit, std::string_view line,
                           std::string_view what);

// Whether `word`, a text without blanks, is one number as a field of fixed columns holds it:
// an optional sign, digits with at most one decimal point (one digit at least), an optional
// exponent (E, e, D or d, an optional sign, one digit at least).  A number cut inside its
// exponent ("1.0E", "1.0E+") is none.
bool number_word(std::string_view word);

// Whether two fields of fixed columns whose texts touch at their common edge each read by
// themselves, as the layout reads them: then they are two numbers (or a number and a name),
// and their touching is no slip ("       -21" before "1.0000E+01", as a writer of "%10d%10.4E"
// makes them; "      1000" before "5.0"; "      -22." before the name "D1").  `before` and
// `after` are the whole texts of the two fields.  Each must hold one word; the word before the
// edge must be a number; the word after it a number that fills its field to its last column,
// or a plain decimal with a point and no exponent, not beginning with the point, or, where the
// field takes a name (`after_name`), a word that is no number.  Any other word after the edge
// ("5", "00", ".0", "6       10.") reads differently whether the blanks after it count as
// zeros or not, or is the tail of the number before the edge cut off by a shift: a slip.
bool fields_read_apart(std::string_view before, std::string_view after, bool after_name);

// Where the numbers of a card of fixed fields do not keep to them.  The card holds `total`
// fields of `width` columns, the first one after column `offset`; its first `used` fields are
// read, each as one number with its blanks dropped.  So a number that runs across the edge
// after a field read would be read as two other numbers ("2.0" in columns 9-11 gives 2 and,
// with "3.0" in columns 19-21 after it, 0.03), and two numbers in one field as one.  Texts
// that touch at an edge count as such a number unless the two fields read apart (see
// fields_read_apart), or the part before the edge is a number that the whole text is not (a
// number followed at once by a word, which is refused as no number where it is read).
// Returns what is wrong, as "a number runs from column 10 into column 11, across the edge of
// field 1 (columns 1-10) and field 2 (columns 11-20): it is ambiguous ..." or "field 3
// (columns 21-30) holds two words, ...", or an empty text when the numbers keep to their fields.
std::string field_slip(std::string_view card, std::size_t offset, std::size_t width,
                       std::size_t used, std::size_t total);

} // namespace voran
