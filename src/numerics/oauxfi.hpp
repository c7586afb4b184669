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

} // namespace voran
