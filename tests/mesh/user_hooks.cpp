#include "mesh/user_hooks.hpp"

#include "records/scohlp.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

using test::user_hooks;

double comscw(const int&, const double&, const double&, const double&, const int&, const double&,
              const int&, const int&) {
  ++user_hooks.comscw_calls;
  user_hooks.last_iscrng = scohlp.iscrng;
  user_hooks.last_jscrng = scohlp.jscrng;
  scohlp.lsczer = user_hooks.drop;
  return user_hooks.deposit_factor;
}

double fluscw(const int&, const double&, const double&, const double&, const double&, const double&,
              const double&, const double&, const double&, const int&, const int&, const int&,
              const int&) {
  ++user_hooks.fluscw_calls;
  user_hooks.last_iscrng = scohlp.iscrng;
  user_hooks.last_jscrng = scohlp.jscrng;
  scohlp.lsczer = user_hooks.drop;
  return user_hooks.fluence_factor;
}

void fldscp(const int&, const double&, const double&, const double&, const double&,
            const int& ntruck, double* xtruck, double*, double*, const int&, const int&, const int&,
            const int&) {
  ++user_hooks.move_calls;
  for (int k = 0; k <= ntruck; ++k) xtruck[k] += user_hooks.shift_x;
}

void endscp(const int&, const int& ntruck, double* xtruck, double*, double*, const int&, const int&,
            const int&) {
  ++user_hooks.move_calls;
  for (int k = 0; k <= ntruck; ++k) xtruck[k] += user_hooks.shift_x;
}

} // namespace voran
