// A zone of the zone tables as the tests compare it.
#pragma once
#include <ostream>
#include <vector>

namespace voran::test {

// A zone as the tracking reads it: its region and its signed body numbers.
struct Zone {
  int region;
  std::vector<int> bodies;
  bool operator==(const Zone&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Zone& z) {
  os << "region " << z.region << ":";
  for (int b : z.bodies) os << ' ' << b;
  return os;
}

} // namespace voran::test
