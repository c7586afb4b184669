// The START notice of the electromagnetic shower left off by the set of defaults: a shielding
// or neutron run that chose its DEFAULTS set for the hadrons and neutrons transports no photon,
// electron or positron, which the listing says only in passing. A WYD card with WYD-OFF is the
// user's own choice and gets no notice.
#include "input/shower_off_notice.hpp"

#include <string>

#include "records/iounit.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"

namespace voran {

void shower_off_notice() {
  const Wydswt& w = wydswt;
  if (w.lwydon || w.wydoff == "" || w.wydoff == "WYD-OFF") return;
  const std::string set(w.wydoff.trimmed());
  const std::string lines[] = {
      " *** DEFAULTS " + set +
          " leaves the electromagnetic shower off: photons, electrons and positrons are not "
          "transported ***",
      " ***   in a material their energy is deposited on the spot, where they are made ***",
      " ***   a WYD card with a blank SDUM after the DEFAULTS card transports them ***"};
  for (int unit : {iounit::lunout, iounit::lunstd}) {
    rt::write(unit, "(/,A)", lines[0]);
    for (int i = 1; i < 3; ++i) rt::write(unit, "(A)", lines[i]);
  }
}

} // namespace voran
