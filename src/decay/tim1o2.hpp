// Half-lives and decay data of the nuclides of the radioactive-decay tables.
#pragma once

namespace voran {

// Called with isomer = -1: returns in isomer the number of isomers of the nuclide of mass number
// ia and atomic number iz (0 when it has none).
void tim1o2(int ia, int iz, int& isomer);

} // namespace voran
