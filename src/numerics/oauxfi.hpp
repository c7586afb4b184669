// Opening a file by name on a numbered unit.
#pragma once
#include <string_view>

namespace voran {

// Opens `file` on unit `ionumb` with the mode words found in `chstts` (NEW, UNKNOWN, SCRATCH,
// else OLD; UNFORMATTED; DIRECT or APPEND; READONLY: an OLD file opened for reading only; upper
// or lower case).  An existing file (status OLD)
// is looked for as named, then under the working, installation and home directories.
// ierr = 0 when the file is open, 1 when it could not be opened (a message is listed).
void oauxfi(std::string_view file, int ionumb, std::string_view chstts, int& ierr);

// True when an existing file of that name would be found by oauxfi (the same places, in the
// same order); nothing is opened or listed.
bool auxfile_exists(std::string_view file);

// Lists " *** <what> data file: <path>" with the absolute path of the file open on `ionumb`, so
// that the listing shows which copy of a data file a run read.
void list_data_file(std::string_view what, int ionumb);

} // namespace voran
