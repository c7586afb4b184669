// External tau decays of the string-fragmentation package; a user may replace the routine.
#pragma once

namespace voran {

// Decays the tau in row ITAU (moving along +z in the rest frame of its production system):
// writes NDECAY products with codes and momenta after the last row of the record.  IORIG and
// KFORIG are the row and code of the tau's origin (0 when not recorded).  The default says
// that no routine was linked and stops the run.
void pytaud(int itau, int iorig, int kforig, int& ndecay);

} // namespace voran
