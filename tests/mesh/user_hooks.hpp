// User weighting and position hooks of the mesh tests: they replace the library's defaults and
// act as each test sets them (by default as the defaults do), recording their calls.
#pragma once

namespace voran::test {

struct UserHooks {
  double deposit_factor = 1; // comscw result
  double fluence_factor = 1; // fluscw result
  bool drop = false;         // the hooks ask for the contribution to be dropped
  double shift_x = 0;        // fldscp and endscp move every point by this in x
  int comscw_calls = 0, fluscw_calls = 0, move_calls = 0;
  int last_iscrng = 0, last_jscrng = 0; // hand-over seen by the last weighting call
};
inline UserHooks user_hooks;

} // namespace voran::test
