#include "collision_doubles.hpp"

#include "qmd/qmd_scatter.hpp"

namespace voran {

test::ChannelScript& test::channel_script() {
  static ChannelScript s;
  return s;
}

void kmass(float, float, float&, float&, float& em3, float& em4, int&, int&, int& ityp3, int& ityp4,
           int, int&, int&, int& npid3, int& npid4, int& ic, int, int& nop, int, int) {
  test::ChannelScript& s = test::channel_script();
  ++s.kmass_calls;
  if (!s.three_bodies) {
    ic = 0;
    return;
  }
  nop = 3;
  em3 = s.em3;
  ityp3 = s.ityp3;
  npid3 = s.npid3;
  em4 = 0;
  ityp4 = npid4 = 0;
}

int mmefnd(int, float) { return test::channel_script().mmefnd_result; }

} // namespace voran
