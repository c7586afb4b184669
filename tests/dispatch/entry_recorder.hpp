// Recording versions of the estimators' scoring entries for the test program of the scoring
// hooks: each call is kept with its arguments and the hand-over to the user hooks as the
// entry found it. Each entry then marks the hand-over as a real entry leaves it during its
// user-hook calls, so that a test sees whether the hook clears it afterwards.
#pragma once
#include <string_view>
#include <vector>

namespace voran::test {

struct EntryCall {
  std::string_view entry; // "usrsco", ..., "detect"
  int ij = 0;
  int mreg = 0; // kreg, nreg (detect: its region)
  int jreg = 0; // usrscx, usrscy: the region entered
  double amount = 0;
  int icall = 0;
  double energy = 0;
  double momentum = 0; // usrscy
};

const std::vector<EntryCall>& entry_calls();
void clear_entry_calls();
// Names of the entries called, in order.
std::vector<std::string_view> entry_names();

} // namespace voran::test
