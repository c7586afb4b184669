// The run driver.
#pragma once
#include <string_view>

namespace voran {

// Runs the whole job: defaults, banner, the card loop over the input deck and the end of run.
// iflgeo = 0 from the process entry; -1 skips the end-of-run calls.
void voranm(int iflgeo);

// The banner on the listing, with the run's date and time.
void print_banner(std::string_view date, std::string_view time);

} // namespace voran
