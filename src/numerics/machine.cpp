#include "numerics/machine.hpp"

#include <cfloat>
#include <cmath>
#include <limits>

#include "numerics/flabrt.hpp"

namespace voran {

namespace {
using lim = std::numeric_limits<double>;
// IEEE double with rounding to nearest, taken from the platform's description of the type.
constexpr double kBase = lim::radix;
constexpr double kDigits = lim::digits;     // 53
constexpr double kEps = lim::epsilon() / 2; // base^(1-t)/2 when addition rounds
constexpr double kPrec = lim::epsilon();    // eps * base
constexpr double kEmin = lim::min_exponent; // -1021
constexpr double kRmin = lim::min();        // base^(emin-1)
constexpr double kEmax = lim::max_exponent; // 1024
constexpr double kRmax = lim::max();
static_assert(lim::is_iec559 && lim::round_style == std::round_to_nearest);
} // namespace

double dblpri(std::string_view cmach) {
  static double last = 0.0; // a code it does not know returns the previous value
  if (cmach.empty()) return last;
  switch (cmach[0]) {
  case 'B':
  case 'b': last = kBase; break;
  case 'N':
  case 'n': last = kDigits; break;
  case 'R':
  case 'r': last = 1.0; break;
  case 'E':
  case 'e': last = kEps; break;
  case 'P':
  case 'p': last = kPrec; break;
  case 'M':
  case 'm': last = kEmin; break;
  case 'U':
  case 'u': last = kRmin; break;
  case 'L':
  case 'l': last = kEmax; break;
  case 'O':
  case 'o': last = kRmax; break;
  case 'S':
  case 's': {
    // Safe minimum: 1/sfmin must not overflow.
    const double small = 1.0 / kRmax;
    last = small >= kRmin ? small * (1.0 + kEps) : kRmin;
    break;
  }
  default: break;
  }
  return last;
}

double d1mach(int i) {
  if (i < 1 || i > 5) flabrt("D1MACH", "I OUT OF BOUNDS");
  static const double table[5] = {dblpri("U"), dblpri("O"), dblpri("E"), dblpri("P"),
                                  std::log10(dblpri("B"))};
  return table[i - 1];
}

} // namespace voran
